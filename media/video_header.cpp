/*
 * Reads codec set-up data in two ways: a picture's size from the first bits of a video sample, and
 * a decoder's own header from a QuickTime sample description. The size goes through a small bit
 * reader. The header comes from a walk over atoms, each led by its size and type, and an 'esds'
 * body goes on to a recursive walk over MPEG-4 descriptors. A length that runs past its enclosing
 * range ends the walk.
 */
#include "media/video_header.h"

#include <algorithm>

namespace {

// Borrows the bytes, which must outlive the reader, and hands out bits from the top of each byte
// down.
class HeaderBits {
 public:
  HeaderBits(const BYTE* p, size_t n) : m_p(p), m_n(n) {}
  // Running out returns false with the bits so far already consumed, so a caller has to give up at
  // the first failure.
  bool Read(int count, unsigned& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (m_bit >= m_n * 8) return false;
      // Bit 10, for example, is in byte 1, shifted right by 5: the third bit from the top.
      value = (value << 1) | ((m_p[m_bit >> 3] >> (7 - (m_bit & 7))) & 1u);
      ++m_bit;
    }
    return true;
  }

 private:
  const BYTE* m_p;
  size_t m_n;
  size_t m_bit = 0;
};

}  // namespace

// The size is stored only at the very end, so each false return leaves 0 and 0.
bool ReadVideoPictureSize(int codec, const BYTE* data, size_t size, int& width, int& height) {
  width = height = 0;
  if (!data) return false;
  HeaderBits bits(data, size);
  unsigned v = 0, w = 0, h = 0;
  if (codec == 2) {
    // Start code, version, temporal reference, then the size code.
    if (!bits.Read(17, v) || v != 1 || !bits.Read(5, v) || v > 1 || !bits.Read(8, v) || !bits.Read(3, v)) return false;
    // Only rows 2 to 6 are reached: codes 0 and 1 carry the size itself, in 8 or 16 bits a side.
    static const int kSizes[7][2] = {{0, 0}, {0, 0}, {352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};
    if (v == 0 || v == 1) {
      const int n = v == 0 ? 8 : 16;
      if (!bits.Read(n, w) || !bits.Read(n, h)) return false;
    } else if (v == 7) {
      // The code has three bits, so refusing 7 keeps the index within the seven rows.
      return false;
    } else {
      w = unsigned(kSizes[v][0]);
      h = unsigned(kSizes[v][1]);
    }
  } else if (codec == 3) {
    // Four bits are passed over before each 12-bit side: bytes 41 40 00 F0 give 0x140 by 0x0F0,
    // 320 by 240.
    if (!bits.Read(4, v) || !bits.Read(12, w) || !bits.Read(4, v) || !bits.Read(12, h)) return false;
  } else {
    return false;
  }
  if (w == 0 || h == 0) return false;
  width = int(w);
  height = int(h);
  return true;
}

namespace {

WORD ReadBe16(const BYTE* p) { return WORD(p[0] << 8 | p[1]); }
DWORD ReadBe32(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | DWORD(p[3]); }
constexpr DWORD AtomType(char a, char b, char c, char d) {
  return DWORD(BYTE(a)) << 24 | DWORD(BYTE(b)) << 16 | DWORD(BYTE(c)) << 8 | DWORD(BYTE(d));
}

// An MPEG-4 descriptor at `p`: its tag, and its body from `p` on (the
// length's one to four bytes of seven bits); false when it runs past `end`.
bool ReadMpeg4Descriptor(const BYTE*& p, const BYTE* end, BYTE& tag, const BYTE*& bodyEnd) {
  if (end - p < 2) return false;
  tag = *p++;
  size_t length = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    const BYTE b = *p++;
    // Length bytes 81 10 give 1 << 7 | 0x10 = 144; a clear top bit ends the length.
    length = length << 7 | (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  if (length > size_t(end - p)) return false;
  bodyEnd = p + length;
  return true;
}

// The decoder's own header inside an 'esds' atom's body (after its version
// and flags): the decoder-specific information of the decoder
// configuration, inside the elementary stream descriptor or on its own.
std::vector<BYTE> Mpeg4DecoderInfo(const BYTE* p, const BYTE* end, int depth = 0) {
  while (p < end && depth < 4) {
    BYTE tag = 0;
    const BYTE* bodyEnd = nullptr;
    if (!ReadMpeg4Descriptor(p, end, tag, bodyEnd)) break;
    if (tag == 0x05) return std::vector<BYTE>(p, bodyEnd);
    // What comes before the descriptors a descriptor holds.
    const size_t length = size_t(bodyEnd - p);
    // Skipping the whole body means that descriptors of other tags are not entered.
    size_t skip = length;
    if (tag == 0x03 && length >= 3) {
      // Stream id, flags, then what the flags announce.
      const BYTE flags = p[2];
      skip = 3 + ((flags & 0x80) ? 2 : 0);
      // A counted string: its length byte plus that many bytes. The test keeps p[skip] inside the
      // body.
      if ((flags & 0x40) && skip < length) skip += 1 + size_t(p[skip]);
      if (flags & 0x20) skip += 2;
    } else if (tag == 0x04) {
      // Object type, stream type, buffer size and two bit rates.
      skip = 13;
    }
    if (skip < length) {
      std::vector<BYTE> found = Mpeg4DecoderInfo(p + skip, bodyEnd, depth + 1);
      if (!found.empty()) return found;
    }
    p = bodyEnd;
  }
  return {};
}

// The codec header among atoms, or inside a 'wave' atom among them.
std::vector<BYTE> SoundHeaderInAtoms(const BYTE* p, const BYTE* end, int depth = 0) {
  while (end - p >= 8 && depth < 3) {
    size_t size = ReadBe32(p);
    // A size of 0 means that the atom runs to the end of the range.
    if (size == 0) size = size_t(end - p);
    // A size below 8 cannot even cover the atom's own size and type.
    if (size < 8 || size > size_t(end - p)) break;
    const DWORD type = ReadBe32(p + 4);
    const BYTE* body = p + 8;
    const BYTE* bodyEnd = p + size;
    if (type == AtomType('e', 's', 'd', 's') && bodyEnd - body > 4) return Mpeg4DecoderInfo(body + 4, bodyEnd);
    if (type == AtomType('a', 'l', 'a', 'c') && size > 12) return std::vector<BYTE>(p, bodyEnd);
    if (type == AtomType('w', 'a', 'v', 'e')) {
      std::vector<BYTE> found = SoundHeaderInAtoms(body, bodyEnd, depth + 1);
      if (!found.empty()) return found;
    }
    p = bodyEnd;
  }
  return {};
}

}  // namespace

std::vector<BYTE> QuickTimeVideoCodecHeader(const std::vector<BYTE>& description) {
  if (description.size() < 86) return {};
  const DWORD declared = ReadBe32(description.data());
  // The smaller of the stored and the declared size bounds the walk; a declared size below 86 is
  // ignored.
  const size_t end = declared >= 86 ? std::min<size_t>(description.size(), declared) : description.size();
  for (size_t at = 86; at + 8 <= end;) {
    size_t size = ReadBe32(&description[at]);
    if (size == 0) size = end - at;
    if (size < 8 || size > end - at) break;
    const DWORD type = ReadBe32(&description[at + 4]);
    const BYTE* body = description.data() + at + 8;
    const BYTE* bodyEnd = description.data() + at + size;
    if (type == AtomType('a', 'v', 'c', 'C') || type == AtomType('h', 'v', 'c', 'C') || type == AtomType('g', 'l', 'b', 'l'))
      return std::vector<BYTE>(body, bodyEnd);
    if (type == AtomType('e', 's', 'd', 's') && bodyEnd - body > 4) return Mpeg4DecoderInfo(body + 4, bodyEnd);
    if (type == AtomType('S', 'M', 'I', ' ')) return std::vector<BYTE>(description.begin(), description.begin() + std::ptrdiff_t(end));
    at += size;
  }
  return {};
}

std::vector<BYTE> QuickTimeSoundCodecHeader(const std::vector<BYTE>& description) {
  if (description.size() < 36) return {};
  const int version = ReadBe16(&description[16]);
  const size_t start = version == 1 ? 52 : version == 2 ? 72 : 36;
  const DWORD declared = ReadBe32(description.data());
  const size_t end = declared >= start ? std::min<size_t>(description.size(), declared) : description.size();
  // With no bytes after the fixed part there are no atoms to walk.
  if (end <= start) return {};
  return SoundHeaderInAtoms(description.data() + start, description.data() + end);
}

