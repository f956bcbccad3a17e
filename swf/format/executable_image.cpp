#include "swf/format/executable_image.h"

#include <algorithm>
#include <cstring>

namespace {

uint64_t Read(const uint8_t* p, int bytes, bool bigEndian) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t(p[bigEndian ? bytes - 1 - i : i]) << (8 * i);
  return v;
}

uint64_t PortableImageEnd(const uint8_t* b, size_t size) {
  const uint64_t pe = Read(b + 60, 4, false);
  if (pe + 26 > size || std::memcmp(b + pe, "PE\0\0", 4) != 0) return 0;
  const uint64_t sections = Read(b + pe + 6, 2, false), magic = Read(b + pe + 24, 2, false);
  if (sections == 0 || (magic != 0x10B && magic != 0x20B)) return 0;
  const uint64_t table = pe + (magic == 0x10B ? 248 : 264);
  if (table + sections * 40 > size) return 0;
  uint64_t end = 0;
  for (uint64_t i = 0; i < sections; ++i) {
    const uint8_t* s = b + table + i * 40;
    end = std::max(end, Read(s + 16, 4, false) + Read(s + 20, 4, false));
  }
  return end;
}

uint64_t ElfImageEnd(const uint8_t* b, size_t size) {
  if (size < 52) return 0;
  const bool wide = b[4] == 2, big = b[5] == 2;
  if ((b[4] != 1 && !wide) || (b[5] != 1 && !big) || (wide && size < 64)) return 0;
  const int word = wide ? 8 : 4;
  const uint64_t phoff = Read(b + (wide ? 32 : 28), word, big), shoff = Read(b + (wide ? 40 : 32), word, big);
  const uint8_t* counts = b + (wide ? 54 : 42);
  const uint64_t phsize = Read(counts, 2, big), phnum = Read(counts + 2, 2, big);
  const uint64_t shsize = Read(counts + 4, 2, big), shnum = Read(counts + 6, 2, big);
  uint64_t end = wide ? 64 : 52;
  // A table, then each of its entries' extents in the file.
  auto table = [&](uint64_t at, uint64_t entrySize, uint64_t count, bool sections) {
    if (count == 0) return true;
    if (entrySize < uint64_t(wide ? (sections ? 64 : 56) : (sections ? 40 : 32)) || at > size ||
        count > (size - at) / entrySize)
      return false;
    end = std::max(end, at + entrySize * count);
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t* e = b + at + i * entrySize;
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

uint64_t ExecutableImageEnd(const uint8_t* data, size_t size) {
  if (!data || size < 64) return 0;
  if (data[0] == 'M' && data[1] == 'Z') return PortableImageEnd(data, size);
  if (std::memcmp(data, "\x7F" "ELF", 4) == 0) return ElfImageEnd(data, size);
  return 0;
}
