// Where a program file's own image ends: a movie appended to a projector
// (a Windows executable, or a Linux one made by this program's export)
// starts there.
#pragma once

#include <cstddef>
#include <cstdint>

// The end of the image of a Windows (PE) or Linux (ELF) executable: the
// largest end of its headers, sections and segments; 0 when the bytes are
// not one, or their headers reach beyond `size`.
uint64_t ExecutableImageEnd(const uint8_t* data, size_t size);
