// Where a program file's own image ends: a movie appended to a projector
// (a Windows executable, or a Linux one made by this program's export)
// starts there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// The end of the image of a Windows (PE) or Linux (ELF) executable: the
// largest end of its headers, sections and segments; 0 when the bytes are
// not one, or their headers reach beyond `size`.
uint64_t ExecutableImageEnd(const uint8_t* data, size_t size);

// Fills `count` bytes from `offset` of a file into `out`; false when it
// cannot.
using ImageBytesReader = std::function<bool(uint64_t offset, size_t count, uint8_t* out)>;

// The same for a file of `size` bytes read piece by piece: only the headers
// and tables are read, so a program far larger than the movie after it
// need not be held in memory.
uint64_t ExecutableImageEnd(const ImageBytesReader& read, uint64_t size);
