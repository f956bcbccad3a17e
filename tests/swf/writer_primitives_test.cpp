/*
 * Checks the layers that the SWF records are built on: the bit-width helpers, CSwf's bit, byte and
 * string writers, and the CSwfBuffer storage below them. Bits collect until a byte is full, and a
 * byte writer first closes a partly filled one. The buffer tests play the writer's part
 * themselves: they grow the buffer, store through Data and then move the position. The size for
 * large buffers is static and shared by all buffers, so the growth test sets it at its start and
 * again at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/swf_written.h"
#include "swf/format/swf_bits.h"
#include "swf/format/swf_buffer.h"
#include "swf/format/swf_writer.h"

namespace {

using Bytes = std::vector<BYTE>;

// The bytes the current buffer holds, flushed.
using kovrin::test::Written;

// Signed widths include the sign bit: 1 needs 01, two bits, while -1 is a single 1. 131072 is
// 2^17, so 18 bits plus the sign make 19. Zero needs no bits at all in either form.
TEST(SwfBitsTest, BitCounts) {
  EXPECT_EQ(SBitsNeeded(0), 0);
  EXPECT_EQ(SBitsNeeded(1), 2);
  EXPECT_EQ(SBitsNeeded(-1), 1);
  EXPECT_EQ(SBitsNeeded(-2), 2);
  EXPECT_EQ(SBitsNeeded(131072), 19);
  // The smallest int is written as a difference because 2147483648 does not fit an int literal.
  EXPECT_EQ(SBitsNeeded(-2147483647 - 1), 32);
  EXPECT_EQ(UBitsNeeded(0), 0);
  EXPECT_EQ(UBitsNeeded(0x10000), 17);
  // A pair shares the wider width: 3 needs 3 bits and -9 needs 5.
  EXPECT_EQ(SBitsNeededForPair(3, -9), 5);
}

// 101 followed by seven ones is 1011 1111 11; the flush fills the second byte with zeros, giving
// BF C0.
TEST(SwfWriterTest, BitFieldsPackMostSignificantFirst) {
  CSwf w;
  w.WriteBits(5, 3, false);
  w.WriteBits(-1, 7, true);
  EXPECT_EQ(Written(w), (Bytes{0xBF, 0xC0}));
}

// Values outside the field go to its nearest limit instead of losing their high bits: 200 as
// signed 8 bits is 127, not -56. For negative values in unsigned fields the lower limit is the
// signed one, so -129 becomes -128, which is 0x80; plain truncation would give 0x7F.
TEST(SwfWriterTest, BitFieldsClampToTheirWidth) {
  struct Case { LONGLONG value; int bits; bool isSigned; BYTE want; };
  const Case cases[] = {
      {300, 8, false, 0xFF}, {200, 8, true, 0x7F}, {-200, 8, true, 0x80},
      {-1, 8, false, 0xFF},  // a negative unsigned value keeps its two's-complement bits
      {-129, 8, false, 0x80}, {127, 8, true, 0x7F},
  };
  for (const Case& c : cases) {
    CSwf w;
    w.WriteBits(c.value, c.bits, c.isSigned);
    EXPECT_EQ(Written(w), Bytes{c.want}) << c.value << " in " << c.bits << (c.isSigned ? " signed" : " unsigned");
  }
}

// The single bit takes a whole byte, 0x80, because U16 starts on a byte boundary. Multi-byte
// values are little-endian except where the call says otherwise.
TEST(SwfWriterTest, ByteWritersStartOnTheNextByteAfterBits) {
  CSwf w;
  w.WriteBits(1, 1, false);
  w.WriteU16(0x1234);
  w.WriteU32(0xAABBCCDD);
  w.WriteU32BigEndian(0x01020304);
  EXPECT_EQ(Written(w), (Bytes{0x80, 0x34, 0x12, 0xDD, 0xCC, 0xBB, 0xAA, 1, 2, 3, 4}));
}

TEST(SwfWriterTest, WholeBytesOfBitsAdvanceThePosition) {
  CSwf w;
  w.WriteBits(0xAB, 8, false);
  // With false the position is counted in bits and includes those not yet flushed, so 8 becomes 10
  // after two more bits.
  EXPECT_EQ(w.GetCurrentPosition(false), 8);
  w.WriteBits(0x3, 2, false);
  EXPECT_EQ(w.GetCurrentPosition(false), 10);
  EXPECT_EQ(Written(w), (Bytes{0xAB, 0xC0}));
}

// Action doubles store the high 32-bit half first, each half little-endian. 1.0 is 3FF00000
// 00000000, so 00 00 F0 3F comes ahead of four zeros. A float has no such swap.
TEST(SwfWriterTest, ActionDoubleSwapsItsHalves) {
  CSwf w;
  w.WriteActionDouble(1.0);
  EXPECT_EQ(Written(w), (Bytes{0x00, 0x00, 0xF0, 0x3F, 0, 0, 0, 0}));
  CSwf f;
  f.WriteFloat(1.0f);
  EXPECT_EQ(Written(f), (Bytes{0x00, 0x00, 0x80, 0x3F}));
}

// The color is packed as alpha, red, green, blue from the top byte down. The flag only decides
// whether the alpha byte follows.
TEST(SwfWriterTest, ColorsAreRedGreenBlueThenAlpha) {
  CSwf w;
  w.WriteColor(0x80112233u, false);
  w.WriteColor(0x80112233u, true);
  EXPECT_EQ(Written(w), (Bytes{0x11, 0x22, 0x33, 0x11, 0x22, 0x33, 0x80}));
}

// Texts up to version 5 use one byte per character, from version 6 on UTF-8. A prefixed string has
// a length byte and no terminator; the other form ends in a zero.
TEST(SwfWriterTest, StringsByVersion) {
  struct Case { int version; CString text; bool prefixed; Bytes want; };
  const Case cases[] = {
      {5, CString("abc"), false, {0x61, 0x62, 0x63, 0x00}},
      {5, CString("abc"), true, {0x03, 0x61, 0x62, 0x63}},
      {5, CString(u"\u00E9"), false, {0xE9, 0x00}},           // Latin-1 range: one byte
      {5, CString(u"\u20AC\u00E9"), false, {0x80, 0xE9, 0x00}},  // ANSI code page (Windows-1252)
      {6, CString(u"\u00E9"), false, {0xC3, 0xA9, 0x00}},
      {6, CString(u"a\u0000b"), false, {0x61, 0x00}},           // cut at the first zero
      {8, CString(""), false, {0x00}},
  };
  for (const Case& c : cases) {
    CSwf w;
    w.SetSwfVersion(c.version);
    w.WriteString(c.text, c.prefixed);
    EXPECT_EQ(Written(w), c.want) << "version " << c.version;
  }
}

// The length prefix is one byte, so 255 is the most it can announce. Cutting at a fixed byte count
// could split a letter, so the cut moves back to where the last whole one ends.
TEST(SwfWriterTest, LengthPrefixedStringIsCutAt255BytesOnACharacterBoundary) {
  struct Case {
    int version;
    std::u16string text;
    size_t bytes;
  };
  const Case cases[] = {
      {6, std::u16string(300, u'x'), 255},
      {5, std::u16string(300, u'x'), 255},
      {6, std::u16string(254, u'x') + u"\u00e9", 254},   // the two-byte letter would end at 256
      {6, std::u16string(253, u'x') + u"\u20ac", 253},   // three bytes from 254
      {6, std::u16string(253, u'x') + u"\u00e9", 255},   // fits exactly
  };
  for (const Case& c : cases) {
    CSwf w;
    w.SetSwfVersion(c.version);
    w.WriteString(CString(c.text), true);
    const Bytes out = Written(w);
    ASSERT_EQ(out.size(), c.bytes + 1);
    EXPECT_EQ(out[0], c.bytes);
    // The cut text is still whole UTF-8.
    EXPECT_EQ(CString::FromUtf8(std::string(out.begin() + 1, out.end())).ToUtf8(),
              std::string(out.begin() + 1, out.end()));
  }
}

// The writes, tags and frames made while output is off leave no trace. NewCharacterId returns 0
// then and uses up no id, so the first one afterwards is still 1.
TEST(SwfWriterTest, DisabledOutputWritesNothing) {
  CSwf w;
  w.WriteU8(1);
  w.EnableOutput(false);
  w.WriteU8(2);
  w.WriteU16(3);
  w.WriteBits(1, 3, false);
  w.WriteString(CString("x"));
  w.BeginTag(9);
  w.EndTag();
  w.WriteShowFrame();
  EXPECT_EQ(w.NewCharacterId(), 0);
  w.EnableOutput(true);
  EXPECT_EQ(Written(w), Bytes{1});
  EXPECT_EQ(w.GetMainFrameCount(), 0);
  EXPECT_EQ(w.NewCharacterId(), 1);
}

TEST(SwfWriterTest, PushAndPopPositionPatchEarlierFields) {
  CSwf w;
  w.WriteU16(0);
  w.WriteU8(7);
  // Moves back to the start and remembers the end, so the 16-bit field is overwritten in place.
  // After the pop the next byte lands at offset 3, behind the 7.
  w.PushPosition(0);
  w.WriteU16(0xBEEF);
  w.PopPosition();
  w.WriteU8(8);
  EXPECT_EQ(Written(w), (Bytes{0xEF, 0xBE, 7, 8}));
  w.TruncateAt(1);
  EXPECT_EQ(Written(w), Bytes{0xEF});
  // The byte held 7 before the cut: truncating also clears what lies behind the new end.
  EXPECT_EQ(w.GetBufferData()[2], 0);
}

TEST(SwfBufferTest, GrowthStepsAndTheSharedLargeSize) {
  // Allocate takes its first capacity from this shared size, 32768 bytes here.
  CSwfBuffer::SetLargeBufferSize(0x8000);
  CSwfBuffer b;
  b.Allocate(false, false, 0);
  EXPECT_EQ(b.GetCapacity(), 32768u);
  b.Grow(40000);
  // Half as much again, 32768 x 1.5 = 49152, covers the 40000 asked for. The shared size rises
  // with it, and the added bytes must read as zero.
  EXPECT_EQ(b.GetCapacity(), 49152u);
  EXPECT_EQ(CSwfBuffer::GetLargeBufferSize(), 49152u);
  for (UINT i = 0; i < b.GetCapacity(); ++i) ASSERT_EQ(b.Data()[i], 0);
  // Growth is geometric: many small steps reallocate only a few times.
  int reallocations = 0;
  UINT last = b.GetCapacity();
  // About 8400 requests, up to 8 MiB. Growing by exactly what is asked would reallocate on nearly
  // every one.
  for (LONG need = 0; need < 8 << 20; need += 1000) {
    b.Grow(need);
    if (b.GetCapacity() != last) ++reallocations;
    last = b.GetCapacity();
  }
  EXPECT_LT(reallocations, 40);
  EXPECT_EQ(CSwfBuffer::GetLargeBufferSize(), CSwfBuffer::kLargeSizeLimit);
  // Put back because the loop has driven the shared size to its limit, where other buffers would
  // otherwise begin.
  CSwfBuffer::SetLargeBufferSize(0x8000);
}

TEST(SwfBufferTest, AppendMovesContentAndPositionLists) {
  CSwfBuffer target, source;
  target.Grow(200);
  target.SetPositionRaw(100);
  source.Grow(20);
  source.Data()[0] = 0x42;
  source.SetPositionRaw(20);
  source.PositionList(3).push_back(10);
  target.Append(source);
  EXPECT_EQ(target.GetPosition(), 120);
  ASSERT_EQ(target.PositionList(3).size(), 1u);
  // The entry was 10 in the source, and the source's bytes start at 100 in the target, hence 110.
  // Without the shift, recorded positions would point at the wrong bytes after an append.
  EXPECT_EQ(target.PositionList(3)[0], 110u);
  EXPECT_EQ(target.Data()[100], 0x42);
  // The append empties the source, storage included, so it has to grow again before it is written
  // to.
  EXPECT_EQ(source.Data(), nullptr);
  EXPECT_EQ(source.GetPosition(), 0);
}

TEST(SwfBufferTest, NestedCutsPutInnerContentFirst) {
  CSwfBuffer b;
  b.Allocate(false, false, 0);
  // Growing comes first, since Data may move when the buffer is enlarged.
  auto write = [&b](BYTE v) {
    b.Grow(b.GetPosition() + 1);
    b.Data()[b.GetPosition()] = v;
    b.SetPositionRaw(b.GetPosition() + 1);
  };
  b.CutFromMark();  // outer: sets the mark, parks nothing
  write('A');
  b.CutFromMark();  // inner: cuts A away
  write('B');
  // False means that an outer cut is still open. The buffer now holds "BA", and C goes behind it.
  EXPECT_FALSE(b.RestoreCut());  // puts A back after B
  write('C');
  EXPECT_TRUE(b.RestoreCut());
  EXPECT_EQ(b.GetMark(), -1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.Data()), size_t(b.GetPosition())), "BAC");
  EXPECT_TRUE(b.RestoreCut());  // nothing to restore: harmless
}

TEST(SwfBufferTest, ParkedStorageComesBack) {
  CSwfBuffer b;
  b.Grow(10);
  b.Data()[0] = 9;
  b.SetPositionRaw(1);
  b.PushStorage();
  EXPECT_EQ(b.GetPosition(), 0);
  // Parking hands out fresh zeroed storage at once, so it can be used without another Grow.
  EXPECT_EQ(b.Data()[0], 0);
  b.PopStorage();
  EXPECT_EQ(b.GetPosition(), 1);
  EXPECT_EQ(b.Data()[0], 9);
  b.PopStorage();  // empty stack: nothing happens
  EXPECT_EQ(b.GetPosition(), 1);
}

}  // namespace
