/*
 * Walks the headers of a PE or ELF file and returns the furthest file offset they account for. The
 * reader overload looks at the first four bytes and hands over to one of two format walkers, which
 * pull their headers through Fetch, a bounds check around the caller's reader. Any failure on the
 * way gives 0, and the in-memory overload only wraps its pointer in such a reader.
 */
#include "swf/format/executable_image.h"

#include <algorithm>
#include <cstring>

namespace {

// Collects the least significant byte first, so big-endian input is walked from its last byte: the
// bytes 12 34 give 0x1234 big-endian and 0x3412 little-endian.
uint64_t Read(const uint8_t* p, int bytes, bool bigEndian) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t(p[bigEndian ? bytes - 1 - i : i]) << (8 * i);
  return v;
}

// `count` bytes at `at` of the file, when they lie inside it.
bool Fetch(const ImageBytesReader& read, uint64_t size, uint64_t at, size_t count, uint8_t* out) {
  // Comparing with size - at avoids a sum that could wrap, and testing at first keeps that
  // subtraction from going below zero.
  return at <= size && count <= size - at && read(at, count, out);
}

uint64_t PortableImageEnd(const ImageBytesReader& read, uint64_t size) {
  uint8_t head[64], pe[26];
  if (!Fetch(read, size, 0, sizeof head, head)) return 0;
  const uint64_t at = Read(head + 60, 4, false);
  // The 26 bytes are the signature (4), the file header (20) and the magic that opens the optional
  // header (2).
  if (!Fetch(read, size, at, sizeof pe, pe) || std::memcmp(pe, "PE\0\0", 4) != 0) return 0;
  const uint64_t sections = Read(pe + 6, 2, false), magic = Read(pe + 24, 2, false);
  if (sections == 0 || (magic != 0x10B && magic != 0x20B)) return 0;
  // The section table is taken to follow an optional header of 224 bytes (32-bit) or 240 (64-bit),
  // after the 24 bytes of signature and file header.
  const uint64_t table = at + (magic == 0x10B ? 248 : 264);
  if (table + sections * 40 > size) return 0;
  uint64_t end = 0;
  for (uint64_t i = 0; i < sections; ++i) {
    uint8_t s[40];
    if (!Fetch(read, size, table + i * 40, sizeof s, s)) return 0;
    end = std::max(end, Read(s + 16, 4, false) + Read(s + 20, 4, false));
  }
  return end;
}

uint64_t ElfImageEnd(const ImageBytesReader& read, uint64_t size) {
  uint8_t b[64];
  if (size < 52 || !Fetch(read, size, 0, size_t(std::min<uint64_t>(size, sizeof b)), b)) return 0;
  const bool wide = b[4] == 2, big = b[5] == 2;
  if ((b[4] != 1 && !wide) || (b[5] != 1 && !big) || (wide && size < 64)) return 0;
  const int word = wide ? 8 : 4;
  const uint64_t phoff = Read(b + (wide ? 32 : 28), word, big), shoff = Read(b + (wide ? 40 : 32), word, big);
  const uint8_t* counts = b + (wide ? 54 : 42);
  const uint64_t phsize = Read(counts, 2, big), phnum = Read(counts + 2, 2, big);
  const uint64_t shsize = Read(counts + 4, 2, big), shnum = Read(counts + 6, 2, big);
  // Starting from the ELF header's own size gives a file without tables a non-zero end.
  uint64_t end = wide ? 64 : 52;
  // A table, then each of its entries' extents in the file.
  auto table = [&](uint64_t at, uint64_t entrySize, uint64_t count, bool sections) {
    if (count == 0) return true;
    const size_t used = size_t(wide ? (sections ? 64 : 56) : (sections ? 40 : 32));
    // Requiring room for the fields read below also rules out a zero entrySize before the
    // division, and the division keeps entrySize * count from overflowing.
    if (entrySize < used || at > size || count > (size - at) / entrySize) return false;
    end = std::max(end, at + entrySize * count);
    for (uint64_t i = 0; i < count; ++i) {
      uint8_t e[64];
      if (!Fetch(read, size, at + i * entrySize, used, e)) return false;
      uint64_t offset, length;
      if (sections) {
        // Sections that take no room in the file (uninitialised data).
        if (Read(e + 4, 4, big) == 8) continue;
        offset = Read(e + (wide ? 24 : 16), word, big);
        length = Read(e + (wide ? 32 : 20), word, big);
      } else {
        offset = Read(e + (wide ? 8 : 4), word, big);
        length = Read(e + (wide ? 32 : 16), word, big);
      }
      if (offset > size || length > size - offset) return false;
      end = std::max(end, offset + length);
    }
    return true;
  };
  if (!table(phoff, phsize, phnum, false) || !table(shoff, shsize, shnum, true)) return 0;
  return end;
}

}  // namespace

uint64_t ExecutableImageEnd(const ImageBytesReader& read, uint64_t size) {
  uint8_t magic[4];
  if (size < 64 || !Fetch(read, size, 0, sizeof magic, magic)) return 0;
  if (magic[0] == 'M' && magic[1] == 'Z') return PortableImageEnd(read, size);
  if (std::memcmp(magic, "\x7F" "ELF", 4) == 0) return ElfImageEnd(read, size);
  return 0;
}

uint64_t ExecutableImageEnd(const uint8_t* data, size_t size) {
  if (!data) return 0;
  // The copy has no check of its own; Fetch has compared offset and count with size before it
  // calls.
  return ExecutableImageEnd(
      [data](uint64_t offset, size_t count, uint8_t* out) {
        std::memcpy(out, data + offset, count);
        return true;
      },
      size);
}
