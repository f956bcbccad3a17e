// The player's tag stream cursor: fields of whole bytes start on a byte, so
// a bit field that follows them never begins with bits left over from an
// earlier one (a text record's glyph entries after its MATRIX, for one).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player/stream.h"

TEST(StreamCursor, BitFieldsAfterByteFieldsStartOnTheirOwnByte) {
  // Three bits read, then a byte-aligned field, then four bits: the four
  // come from the top of the byte after the field.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    void (*between)(SStreamCursor&);
  } cases[] = {
      {"a byte", {0xE0, 0x2A, 0xB0}, [](SStreamCursor& c) { EXPECT_EQ(c.ReadByte(), 0x2A); }},
      {"a 16-bit number", {0xE0, 0x34, 0x12, 0xB0}, [](SStreamCursor& c) { EXPECT_EQ(c.ReadU16(), 0x1234); }},
      {"a string", {0xE0, 'a', 0, 0xB0}, [](SStreamCursor& c) { EXPECT_EQ(c.ReadString(), "a"); }},
      {"skipped bytes", {0xE0, 0x11, 0x22, 0xB0}, [](SStreamCursor& c) { c.Skip(2); }},
      {"copied bytes", {0xE0, 0x11, 0xB0},
       [](SStreamCursor& c) {
         uint8_t out = 0;
         EXPECT_EQ(c.ReadBytes(&out, 1), 1u);
         EXPECT_EQ(out, 0x11);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SStreamCursor c;
    c.Attach(k.bytes.data(), uint32_t(k.bytes.size()), 0, uint32_t(k.bytes.size()));
    EXPECT_EQ(c.ReadBits(3), 7u);
    k.between(c);
    EXPECT_EQ(c.ReadBits(4), 0xBu);
  }
}

TEST(StreamCursor, TextGlyphEntriesAfterAnIdentityMatrix) {
  // A MATRIX of no scale, no turn and a zero translation takes 7 bits; the
  // glyph and advance bit counts and a record header follow as bytes, then
  // entries of 2 + 11 bits: glyph 0 advancing 534, glyph 1 advancing 406.
  const std::vector<uint8_t> bytes = {0x00, 0x02, 0x0B, 0x05, 0x10, 0xB2, 0x65, 0xA0};
  SStreamCursor c;
  c.Attach(bytes.data(), uint32_t(bytes.size()), 0, uint32_t(bytes.size()));
  const SFixedMatrix m = c.ReadMatrix();
  EXPECT_EQ(m.tx, 0);
  const int glyphBits = c.ReadByte();
  const int advanceBits = c.ReadByte();
  EXPECT_EQ(c.ReadByte(), 5);  // the count
  EXPECT_EQ(c.ReadBits(glyphBits), 0u);
  EXPECT_EQ(c.ReadSignedBits(advanceBits), 534);
  EXPECT_EQ(c.ReadBits(glyphBits), 1u);
  EXPECT_EQ(c.ReadSignedBits(advanceBits), 406);
}
