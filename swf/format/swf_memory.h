// The memory exception of the SWF writer: what a failed enlargement of an
// output block raises, caught by the compile's top level.
#pragma once

[[noreturn]] void ThrowSwfMemoryException();
