// The tag stream cursor: the readers of SWF records in place on a level's
// buffer. No reader goes beyond the read limit or the end of the data; a read
// past either yields zeros, so a truncated record ends as a zero record.
#pragma once

#include <cstdint>
#include <string_view>

#include "player/color.h"
#include "player/fixed.h"

struct SStreamCursor {
  const uint8_t* data = nullptr;
  uint32_t size = 0;       // bytes that exist at data
  uint32_t pos = 0;        // read position
  uint32_t limit = 0;      // read limit (clamped to size on every read)
  uint32_t bitBuffer = 0;
  int bitCount = 0;
  uint32_t tagStart = 0;
  uint32_t tagEnd = 0;
  int tagCode = -1;

  void Attach(const uint8_t* bytes, uint32_t length, uint32_t position, uint32_t readLimit);
  uint32_t End() const { return limit < size ? limit : size; }
  uint32_t Remaining() const { return pos < End() ? End() - pos : 0; }
  // Bytes left in the current tag (or up to the limit outside a tag).
  uint32_t RemainingInTag() const;

  void FlushBits() { bitCount = 0; }
  uint8_t ReadByte();
  uint16_t ReadU16();
  uint32_t ReadU32();
  int16_t ReadS16() { return int16_t(ReadU16()); }
  // Up to n bytes, at most to the end of the current tag; returns the count.
  uint32_t ReadBytes(uint8_t* out, uint32_t n);
  void Skip(uint32_t n) {
    bitCount = 0;
    pos = (n > Remaining()) ? End() : pos + n;
  }
  // The zero-terminated text at the position; the cursor moves past the
  // terminator. A text cut off by the end stops there.
  std::string_view ReadString();

  uint32_t ReadBits(int n);
  int32_t ReadSignedBits(int n);

  // The code of the next tag, or -1 when it is not complete below limit (the
  // position then stays at the tag's start). Sets tagStart, tagEnd, tagCode
  // and leaves the position after the header.
  int ReadTagHeader(uint32_t tagLimit);

  SFixedRect ReadRect();
  SFixedMatrix ReadMatrix();
  SColorTransform ReadColorTransform(bool withAlpha);
  // Steps over a filter list (PlaceObject3, button records of version 8);
  // a filter of unknown kind ends the tag.
  void SkipFilterList();
  // R, G, B (and A, else 255) into four bytes in that order.
  void ReadColorBytes(uint8_t rgba[4], bool withAlpha);
};
