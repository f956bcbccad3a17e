/*
 * Reads the bytes and bit fields of SWF data from a buffer it does not own. Attach sets the
 * window, and ReadTagHeader enters a tag and sets the bounds that RemainingInTag and ReadBytes
 * then keep to. Integer and bit reads are bounded by End() instead and give zeros past it, so they
 * never report failure. The caller moves on to the next tag by setting the position to tagEnd.
 */
#include "player/stream.h"

void SStreamCursor::Attach(const uint8_t* bytes, uint32_t length, uint32_t position, uint32_t readLimit) {
  data = bytes;
  size = bytes ? length : 0;
  pos = position;
  limit = readLimit;
  bitBuffer = 0;
  bitCount = 0;
  tagStart = tagEnd = position;
  tagCode = -1;
}

// Until a header has been read there is no tag, and the count runs to End(). A position already
// past the end gives 0 rather than wrapping round.
uint32_t SStreamCursor::RemainingInTag() const {
  uint32_t end = End();
  if (tagCode >= 0 && tagEnd < end) end = tagEnd;
  return pos < end ? end - pos : 0;
}

uint8_t SStreamCursor::ReadByte() {
  // Bytes and the fields made of them start on a byte: bits left over from
  // a bit field before (a MATRIX, a RECT) are dropped, or the next bit field
  // would begin with them.
  bitCount = 0;
  if (pos >= End()) return 0;
  return data[pos++];
}

uint16_t SStreamCursor::ReadU16() {
  // The low byte is read in a statement of its own, because C++ does not fix the order of two
  // reads within one expression: 34 12 (hex) must give 0x1234.
  const uint32_t lo = ReadByte();
  return uint16_t(lo | (uint32_t(ReadByte()) << 8));
}

uint32_t SStreamCursor::ReadU32() {
  const uint32_t lo = ReadU16();
  return lo | (uint32_t(ReadU16()) << 16);
}

uint32_t SStreamCursor::ReadBytes(uint8_t* out, uint32_t n) {
  bitCount = 0;
  const uint32_t avail = RemainingInTag();
  if (n > avail) n = avail;
  for (uint32_t i = 0; i < n; ++i) out[i] = data[pos + i];
  pos += n;
  return n;
}

// The view points into the attached bytes and lives no longer than they do. It leaves out the
// terminator, which is still passed over.
std::string_view SStreamCursor::ReadString() {
  bitCount = 0;
  const uint32_t end = End();
  if (pos >= end) return {};
  const char* start = reinterpret_cast<const char*>(data + pos);
  uint32_t n = 0;
  while (pos + n < end && data[pos + n] != 0) ++n;
  pos += n;
  if (pos < end) ++pos;  // the terminator
  return std::string_view(start, n);
}

// Bits come highest first, across bytes where needed: from 10110100, three bits give 101 (5), and
// a further six take the remaining 10100 and the top bit of the next byte.
uint32_t SStreamCursor::ReadBits(int n) {
  uint32_t v = 0;
  while (n > 0) {
    if (bitCount == 0) {
      bitBuffer = ReadByte();
      bitCount = 8;
    }
    const int take = n < bitCount ? n : bitCount;
    const uint32_t bits = (bitBuffer >> (bitCount - take)) & ((1u << take) - 1);
    v = (take == 32) ? bits : ((v << take) | bits);
    bitCount -= take;
    n -= take;
  }
  return v;
}

int32_t SStreamCursor::ReadSignedBits(int n) {
  if (n <= 0) return 0;
  const uint32_t v = ReadBits(n);
  if (n >= 32) return int32_t(v);
  // Extends the sign: for n = 5, 11101 is 29, 29 ^ 16 is 13, and 13 - 16 gives -3.
  const uint32_t sign = 1u << (n - 1);
  return int32_t((v ^ sign) - sign);
}

// Succeeds only when the whole tag lies below the limit. Otherwise it gives -1 with the position
// back at the header and the tag fields unchanged, so the same tag can be tried again once more
// data is there.
int SStreamCursor::ReadTagHeader(uint32_t tagLimit) {
  FlushBits();
  const uint32_t start = pos;
  const uint32_t end = tagLimit < End() ? tagLimit : End();
  if (pos > end || end - pos < 2) return -1;
  const uint16_t header = uint16_t(data[pos] | (data[pos + 1] << 8));
  pos += 2;
  // The low six bits are the length and the rest the code: 0x0043 is code 1 with 3 bytes. A length
  // of 0x3F means the real one follows in 32 bits.
  uint32_t length = header & 0x3F;
  if (length == 0x3F) {
    if (end - pos < 4) {
      pos = start;
      return -1;
    }
    length = ReadU32();
  }
  // Compared with what is left, since pos + length could overflow.
  if (length > end - pos) {
    pos = start;
    return -1;
  }
  tagStart = start;
  tagEnd = pos + length;
  tagCode = header >> 6;
  return tagCode;
}

SFixedRect SStreamCursor::ReadRect() {
  FlushBits();
  const int n = int(ReadBits(5));
  SFixedRect r;
  r.xlo = ReadSignedBits(n);
  r.xhi = ReadSignedBits(n);
  r.ylo = ReadSignedBits(n);
  r.yhi = ReadSignedBits(n);
  return r;
}

SFixedMatrix SStreamCursor::ReadMatrix() {
  FlushBits();
  SFixedMatrix m;
  // Each of the first two pairs has a presence bit, and an absent pair keeps the defaults of
  // SFixedMatrix. The translation has none; a width of 0 makes it zero.
  if (ReadBits(1)) {
    const int n = int(ReadBits(5));
    m.a = ReadSignedBits(n);
    m.d = ReadSignedBits(n);
  }
  if (ReadBits(1)) {
    const int n = int(ReadBits(5));
    m.b = ReadSignedBits(n);
    m.c = ReadSignedBits(n);
  }
  const int n = int(ReadBits(5));
  m.tx = ReadSignedBits(n);
  m.ty = ReadSignedBits(n);
  return m;
}

SColorTransform SStreamCursor::ReadColorTransform(bool withAlpha) {
  FlushBits();
  SColorTransform cx;
  // The add flag comes before the multiply flag, yet the multiply values come first in the data.
  const bool hasAdd = ReadBits(1) != 0;
  const bool hasMul = ReadBits(1) != 0;
  cx.flags = (hasAdd ? 2 : 0) | (hasMul ? 1 : 0);
  const int n = int(ReadBits(4));
  if (hasMul) {
    cx.redMul = int16_t(ReadSignedBits(n));
    cx.greenMul = int16_t(ReadSignedBits(n));
    cx.blueMul = int16_t(ReadSignedBits(n));
    if (withAlpha) cx.alphaMul = int16_t(ReadSignedBits(n));
  }
  if (hasAdd) {
    cx.redAdd = int16_t(ReadSignedBits(n));
    cx.greenAdd = int16_t(ReadSignedBits(n));
    cx.blueAdd = int16_t(ReadSignedBits(n));
    if (withAlpha) cx.alphaAdd = int16_t(ReadSignedBits(n));
  }
  FlushBits();
  return cx;
}

void SStreamCursor::ReadColorBytes(uint8_t rgba[4], bool withAlpha) {
  rgba[0] = ReadByte();
  rgba[1] = ReadByte();
  rgba[2] = ReadByte();
  rgba[3] = withAlpha ? ReadByte() : 255;
}

void SStreamCursor::SkipFilterList() {
  const int count = ReadByte();
  for (int i = 0; i < count && RemainingInTag() > 0; ++i) {
    uint32_t skip = 0;
    switch (ReadByte()) {
      case 0: skip = 23; break;  // drop shadow
      case 1: skip = 9; break;   // blur
      case 2: skip = 15; break;  // glow
      case 3: skip = 27; break;  // bevel
      case 4:                    // gradient glow
      case 7:                    // gradient bevel
        // Five bytes for each gradient entry and 19 fixed ones: two entries skip 29.
        skip = uint32_t(ReadByte()) * 5 + 19;
        break;
      case 5: {  // convolution
        const uint32_t x = ReadByte(), y = ReadByte();
        // Four bytes for each matrix cell: a 3 by 3 matrix skips 8 + 36 + 5 = 49.
        skip = 8 + 4 * x * y + 4 + 1;
        break;
      }
      case 6: skip = 80; break;  // colour matrix
      default:
        // The length of an unknown filter cannot be told, so the rest of the tag is given up.
        pos = tagCode >= 0 ? tagEnd : End();
        return;
    }
    Skip(skip);
  }
}
