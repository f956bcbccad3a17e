// How much of the calling thread's native stack is left. Interpreters that
// recurse on input (nested expressions, self-referencing properties) stop
// by this as well as by their own counts: frame sizes differ widely between
// builds (an unoptimised or instrumented build uses several times the stack
// an optimised one does), so a count alone either refuses honest scripts or
// lets a hostile one overflow the stack.
#pragma once

#include <cstddef>

// True when less than `reserve` bytes (or an eighth of the stack, whichever
// is more) remain below the caller's frame.
bool NativeStackNearlyFull(std::size_t reserve = 256 * 1024);
