// SWF output of shapes: DefineShape 1 to 4 byte for byte on small shapes
// whose expected bytes are laid out field by field below, read back through
// the SWF reader; the in-memory shape tag by token; edges, dashes, glyphs.
#include <gtest/gtest.h>

#include <memory>

#include "base/values/color.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "shape_test_util.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "swf/format/swf_codes.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "support/artifacts.h"
#include "support/swf_bits.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_tag_factory.h"

using shapetest::CTestGraphic;
using shapetest::Describe;

namespace {

// Expected bytes, with the shape record parts of these tests.
class BitWriter : public kovrin::test::BasicSwfBits<BitWriter> {
 public:
  // A RECT starts on a byte boundary: five bits give the width n, then come left, right, top and
  // bottom, each signed in n bits. Note the argument order, both x values before both y values.
  // The width must leave room for the sign, so 200 needs 9 bits and 500 needs 10.
  BitWriter& Rect(int n, int l, int r, int t, int b) { return Flush().Bits(n, 5).Bits(l, n).Bits(r, n).Bits(t, n).Bits(b, n); }
  // A straight edge with its NumBits field (bits - 2) given.
  BitWriter& HLine(int bits, int dx) { return Bits(1, 1).Bits(1, 1).Bits(bits - 2, 4).Bits(0, 1).Bits(0, 1).Bits(dx, bits); }
  // Same layout as HLine, except that the second flag after the width is 1 for vertical. The width
  // field holds bits - 2, so 9 bits are stored as 7.
  BitWriter& VLine(int bits, int dy) { return Bits(1, 1).Bits(1, 1).Bits(bits - 2, 4).Bits(0, 1).Bits(1, 1).Bits(dy, bits); }
  // Puts the tag header in front of the body collected so far. The code sits in the upper ten bits
  // of a little-endian word and the length in the lower six: code 83 with 10 bytes is 0x14CA,
  // written as CA 14.
  std::vector<BYTE> Tag(unsigned code) const {
    std::vector<BYTE> out;
    const unsigned n = unsigned(Data().size());
    // 63 in the length field marks the long form, so 62 bytes is the longest body the short header
    // can state.
    if (n < 63) {
      out = {BYTE(((code << 6) | n) & 0xFF), BYTE((code << 6 | n) >> 8)};
    } else {
      // Long form: the six length bits are all set and the real length follows as four bytes, low
      // byte first.
      out = {BYTE(((code << 6) | 0x3F) & 0xFF), BYTE(((code << 6) | 0x3F) >> 8), BYTE(n), BYTE(n >> 8), BYTE(n >> 16),
             BYTE(n >> 24)};
    }
    out.insert(out.end(), Data().begin(), Data().end());
    return out;
  }
};

// A square part from (x, y) with side s, fill 0 = fill.
CShapeWithStyle* Square(CShapeCore& core, int x, int y, int s, int line, int fill) {
  // Styles are not set here: line and fill are one-based indices, 0 for none, into arrays the
  // caller fills through the returned pointer or that an earlier part supplied. The part is handed
  // to the core, so callers must not delete it.
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  part->AddMoveTo(x, y);
  part->AddEdge(x + s, y, line, fill, 0);
  part->AddEdge(x + s, y + s, line, fill, 0);
  part->AddEdge(x, y + s, line, fill, 0);
  // Back to the start point, so the contour is closed; AllContoursClosed and the four-edge
  // expected bytes rely on it.
  part->AddEdge(x, y, line, fill, 0);
  return part;
}

struct Output {
  std::vector<BYTE> bytes;
};

// Runs one shape through a fresh compile and returns the bytes of the header buffer. Pass keep
// when the test needs the writer afterwards, for its tokens or temporaries; otherwise the writer
// is gone when this returns.
std::vector<BYTE> Write(CShapeCore& core, int version, int mode = CSwf::kModeExport, CSwf* keep = nullptr) {
  CSwf local;
  CSwf& w = keep ? *keep : local;
  w.Init(mode);
  w.SetSwfVersion(version);
  // The tag code is chosen per output version, so writing must leave the core's own code as it
  // was. Tests write the same core several times with different versions.
  const WORD codeBefore = core.GetCode();
  core.WriteShape(w);
  EXPECT_EQ(core.GetCode(), codeBefore);
  CSwfBuffer& b = w.GetBuffer(CSwf::kHeader);
  std::vector<BYTE> out(b.Data(), b.Data() + b.GetPosition());
  kovrin::test::WriteArtifact(".tag", out);
  return out;
}

// Reads a single tag and gives the caller ownership of the core, or null when no tag comes out or
// the tag is not a shape. The damaged-data tests count on that null.
std::unique_ptr<CShapeCore> ReadBack(const std::vector<BYTE>& tag) {
  CSwfArchive ar(nullptr, CString(), tag.data(), tag.size());
  std::unique_ptr<CTag> t(ReadSwfTag(ar, nullptr, -1));
  CShapeCore* core = DYNAMIC_DOWNCAST(CShapeCore, t.get());
  // Ownership moves only when the cast succeeds. Without the release two unique_ptrs would delete
  // the same core; with a failed cast t still frees the tag.
  if (core) t.release();
  return std::unique_ptr<CShapeCore>(core);
}

// Holds a core and a graphic that point at each other. Both links matter to the output: without an
// owner the tag choice changes, and when the graphic resolves to another core the stage gets a
// full definition instead of a token.
class ShapeSwf : public testing::Test {
 protected:
  // Declared before the core, so the core is destroyed first, while its owner still exists.
  CTestGraphic m_graphic;
  CShapeCore m_core;
  void SetUp() override {
    m_core.SetOwner(&m_graphic);
    m_graphic.m_core = &m_core;
    // The expected bodies begin with this id as U16(1).
    m_core.SetCharacterId(1);
  }
  // The expected body after id and bounds of a red 200-twip square with
  // one solid fill and no lines, written with RGB or RGBA colours.
  static void SquareRecords(BitWriter& b, int moveBits = 0, int mx = 0, int my = 0) {
    // 0x03 is a style change record with the move and fill 0 flags. A move to (0, 0) has width 0
    // and no coordinate bits at all, which is why moveBits 0 skips them. The single bit after that
    // selects fill 1.
    b.Bits(0x03, 6).Bits(moveBits, 5);
    if (moveBits) b.Bits(mx, moveBits).Bits(my, moveBits);
    b.Bits(1, 1);
    b.HLine(9, 200).VLine(9, 200).HLine(9, -200).VLine(9, -200);
  }
};

TEST_F(ShapeSwf, DefineShapeOfASquare) {
  Square(m_core, 0, 0, 200, 0, 1)->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  // One part, an opaque fill and a style count that fits in a byte: the plain DefineShape is
  // enough.
  EXPECT_EQ(m_core.ChooseShapeTagCode(6), 2);
  BitWriter b;
  b.U16(1).Rect(9, 0, 200, 0, 200);
  b.U8(1).U8(0x00).U8(0xFF).U8(0x00).U8(0x00);  // one solid fill, RGB
  b.U8(0);                                       // no line styles
  // Index widths: one bit for fills, as the highest index is 1, and none for lines, as there are
  // no line styles.
  b.Flush().Bits(1, 4).Bits(0, 4);
  SquareRecords(b);
  // Six zero bits are the end record.
  b.Bits(0, 6);
  const std::vector<BYTE> out = Write(m_core, 6);
  EXPECT_EQ(out, b.Tag(2));

  std::unique_ptr<CShapeCore> back = ReadBack(out);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetCode(), 2);
  EXPECT_EQ(back->GetCharacterId(), 1);
  ASSERT_EQ(back->GetPartCount(), 1);
  const CShapeWithStyle* part = back->GetParts().GetHead();
  EXPECT_EQ(Describe(*part), "M0,0 200,0 200,200 0,200 0,0");
  EXPECT_TRUE(part->GetFillStyles().IsEqual(&m_core.GetParts().GetHead()->GetFillStyles()));
  EXPECT_TRUE(part->IsEqual(m_core.GetParts().GetHead()));
}

TEST_F(ShapeSwf, DefineShape2ForASecondPart) {
  Square(m_core, 0, 0, 200, 0, 1)->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  Square(m_core, 300, 0, 200, 0, 1);
  EXPECT_EQ(m_core.ChooseShapeTagCode(6), 22);
  BitWriter b;
  // The bounds cover both squares, so the right edge is 300 + 200 = 500. Nine signed bits stop at
  // 255, hence 10.
  b.U16(1).Rect(10, 0, 500, 0, 200);
  b.U8(1).U8(0x00).U8(0xFF).U8(0x00).U8(0x00).U8(0);
  b.Flush().Bits(1, 4).Bits(0, 4);
  SquareRecords(b);
  // The second contour: a move only, the styles run on.
  b.Bits(0x01, 6).Bits(10, 5).Bits(300, 10).Bits(0, 10);
  b.HLine(9, 200).VLine(9, 200).HLine(9, -200).VLine(9, -200);
  b.Bits(0, 6);
  const std::vector<BYTE> out = Write(m_core, 6);
  EXPECT_EQ(out, b.Tag(22));
  std::unique_ptr<CShapeCore> back = ReadBack(out);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetPartCount(), 2);
  EXPECT_EQ(Describe(*back->GetParts().GetTail()), "M300,0 500,0 500,200 300,200 300,0");
  // The second part had no styles of its own, and the reader must not invent any: its edges still
  // refer to the first part's arrays.
  EXPECT_FALSE(back->GetParts().GetTail()->HasStyles());
}

TEST_F(ShapeSwf, DefineShape3ForTranslucentFills) {
  Square(m_core, 0, 0, 200, 0, 1)->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 128));
  EXPECT_EQ(m_core.ChooseShapeTagCode(8), 32);
  BitWriter b;
  b.U16(1).Rect(9, 0, 200, 0, 200);
  // DefineShape3 colours have four bytes, with alpha last: 0x80 is the 128 set above.
  b.U8(1).U8(0x00).U8(0xFF).U8(0x00).U8(0x00).U8(0x80).U8(0);
  b.Flush().Bits(1, 4).Bits(0, 4);
  SquareRecords(b);
  b.Bits(0, 6);
  const std::vector<BYTE> out = Write(m_core, 6);
  EXPECT_EQ(out, b.Tag(32));
  std::unique_ptr<CShapeCore> back = ReadBack(out);
  ASSERT_TRUE(back);
  const CFillSolid* fill = DYNAMIC_DOWNCAST(CFillSolid, back->GetParts().GetHead()->GetFillStyle(1));
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->GetFillSolidColor().GetAlpha(), 128);
  // Without a graphic owner the shape goes out as DefineShape3 too.
  CShapeCore alone;
  Square(alone, 0, 0, 200, 0, 1)->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  EXPECT_EQ(alone.ChooseShapeTagCode(6), 32);
}

TEST_F(ShapeSwf, DefineShape4ForSwf8LineStyles) {
  CShapeWithStyle* part = Square(m_core, 0, 0, 200, 1, 1);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  auto* line = new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), 40);
  line->GetStrokeStyle()->SetStartCap(CStrokeStyle::kCapSquare);
  line->GetStrokeStyle()->SetEndCap(CStrokeStyle::kCapSquare);
  part->GetLineStyles().AddStyle(line);
  // Version 7 cannot carry the square caps, so they do not count in the choice there; from version
  // 8 they call for DefineShape4.
  EXPECT_EQ(m_core.ChooseShapeTagCode(7), 2);
  EXPECT_EQ(m_core.ChooseShapeTagCode(8), 83);
  BitWriter b;
  b.U16(1).Rect(9, -20, 220, -20, 220);  // shape bounds with half the stroke
  b.Rect(9, 0, 200, 0, 200);              // edge bounds
  // Five reserved bits, the winding rule flag (off), then two stroke flags of which the lower one
  // says that scaling strokes are present.
  b.Flush().Bits(0, 5).Bits(0, 1).Bits(1, 2);
  // DefineShape4 stores RGBA even for an opaque fill, hence the trailing 0xFF that the DefineShape
  // output lacks.
  b.U8(1).U8(0x00).U8(0xFF).U8(0x00).U8(0x00).U8(0xFF);
  // LINESTYLE2: width, caps square, round join, no flags, black RGBA.
  b.U8(1).U16(40).U8(0x80).U8(0x02).U8(0).U8(0).U8(0).U8(0xFF);
  b.Flush().Bits(1, 4).Bits(1, 4);
  // 0x0B sets the line, fill 0 and move flags. The values follow in the order move, fill 0, line,
  // whatever the order of the flags.
  b.Bits(0x0B, 6).Bits(0, 5).Bits(1, 1).Bits(1, 1);
  b.HLine(9, 200).VLine(9, 200).HLine(9, -200).VLine(9, -200);
  b.Bits(0, 6);
  const std::vector<BYTE> out = Write(m_core, 8);
  EXPECT_EQ(out, b.Tag(83));
  std::unique_ptr<CShapeCore> back = ReadBack(out);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetCode(), 83);
  const CShapeWithStyle* read = back->GetParts().GetHead();
  EXPECT_EQ(Describe(*read), "M0,0 200,0 200,200 0,200 0,0");
  ASSERT_EQ(read->GetLineStyleCount(), 1);
  EXPECT_EQ(read->GetLineStyle(1)->GetStrokeWidth(), 40);
  EXPECT_EQ(read->GetLineStyle(1)->GetStrokeStyle()->GetStartCap(), CStrokeStyle::kCapSquare);
  // A movie of version 7 gets the earlier choice.
  const std::vector<BYTE> seven = Write(m_core, 7);
  // Puts the tag code together again from the top two bits of the first byte and the whole second
  // byte.
  EXPECT_EQ(seven[0] >> 6 | (seven[1] << 2), 2);
}

TEST_F(ShapeSwf, ManyFillsNeedDefineShape2) {
  CShapeWithStyle* part = Square(m_core, 0, 0, 200, 0, 1);
  // A count byte of 255 announces a 16-bit count, which DefineShape does not know. 254 fills would
  // still fit; 255 is the first number that does not.
  for (int i = 0; i < 255; ++i) part->GetFillStyles().AddSolidFill(nullptr, CColor(BYTE(i), 0, 0, 255));
  EXPECT_TRUE(m_core.NeedsExtendedStyleCounts());
  EXPECT_EQ(m_core.ChooseShapeTagCode(6), 22);
}

TEST_F(ShapeSwf, CollinearPiecesAndVanishingEdgesAreMerged) {
  auto* part = new CShapeWithStyle;
  m_core.AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  part->AddMoveTo(0, 0);
  // The top side in three pieces of 50, 70 and 80 twips with equal styles must come out as the one
  // edge of 200 that Square writes.
  part->AddEdge(50, 0, 0, 1, 0);
  part->AddEdge(120, 0, 0, 1, 0);
  part->AddEdge(200, 0, 0, 1, 0);
  part->AddEdge(200, 200, 0, 1, 0);
  part->AddEdge(0, 200, 0, 1, 0);
  part->AddEdge(0, 0, 0, 1, 0);
  const std::vector<BYTE> split = Write(m_core, 6);
  m_core.RemoveAll();
  Square(m_core, 0, 0, 200, 0, 1)->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  EXPECT_EQ(split, Write(m_core, 6));

  // An edge shorter than half a twip after the matrix is dropped.
  m_core.RemoveAll();
  CShapeWithStyle* p = Square(m_core, 0, 0, 200, 0, 1);
  p->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  m_core.SetScaleFactor(4);
  // The reference is taken with the scale already set, so the two outputs can differ only by the
  // tiny edges added next.
  const std::vector<BYTE> scaled = Write(m_core, 6);
  p->AddEdge(1, 1, 0, 1, 0);
  p->AddEdge(0, 0, 0, 1, 0);
  EXPECT_EQ(Write(m_core, 6), scaled);
}

TEST_F(ShapeSwf, NewStylesInASecondPart) {
  Square(m_core, 0, 0, 200, 0, 1)->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  CShapeWithStyle* second = Square(m_core, 300, 0, 200, 0, 3);
  // These three belong to the second part, so its index 3 counts from the start of its own array,
  // not on from the first part's fill.
  for (int i = 0; i < 3; ++i) second->GetFillStyles().AddSolidFill(nullptr, CColor(0, BYTE(i), 255, 255));
  BitWriter b;
  b.U16(1).Rect(10, 0, 500, 0, 200);
  b.U8(1).U8(0x00).U8(0xFF).U8(0x00).U8(0x00).U8(0);
  b.Flush().Bits(1, 4).Bits(0, 4);
  SquareRecords(b);
  // New styles, a move, fill 0 (deferred: 3 needs two bits), fill 1, line.
  b.Bits(0x1D, 6).Bits(10, 5).Bits(300, 10).Bits(0, 10);
  // The selectors of this record are still read with the old widths, one fill bit and no line
  // bits. Index 3 does not fit there, so 0x1D leaves the fill 0 flag out and a later record sets
  // it.
  b.Bits(0, 1).Bits(0, 0);  // fill 1 = 0 with one bit; line = 0 with no bits
  b.U8(3);
  for (int i = 0; i < 3; ++i) b.U8(0x00).U8(0x00).U8(BYTE(i)).U8(0xFF);
  b.U8(0);
  // The new widths apply from here on: two bits for fill indices up to 3, none for lines.
  b.Flush().Bits(2, 4).Bits(0, 4);
  b.Bits(0x02, 6).Bits(3, 2);  // the deferred fill 0 with the new bit count
  b.HLine(9, 200).VLine(9, 200).HLine(9, -200).VLine(9, -200);
  b.Bits(0, 6);
  const std::vector<BYTE> out = Write(m_core, 6);
  EXPECT_EQ(out, b.Tag(22));
  std::unique_ptr<CShapeCore> back = ReadBack(out);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetPartCount(), 2);
  EXPECT_EQ(back->GetParts().GetTail()->GetFillStyleCount(), 3);
  EXPECT_EQ(static_cast<const CEdge*>(back->GetParts().GetTail()->GetTail())->GetFillStyle0(), 3);
}

TEST_F(ShapeSwf, ExportOffsetMovesEverything) {
  Square(m_core, 0, 0, 200, 0, 1)->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  m_core.SetExportOffset(100.4, -50);
  BitWriter b;
  // The offset 100.4 comes out as 100, so x runs from 100 to 300 and y from -50 to 150. 300 needs
  // 10 signed bits.
  b.U16(1).Rect(10, 100, 300, -50, 150);
  b.U8(1).U8(0x00).U8(0xFF).U8(0x00).U8(0x00).U8(0);
  b.Flush().Bits(1, 4).Bits(0, 4);
  // Only the first move changes, as edges are stored as differences. 100 and -50 both fit in 8
  // signed bits.
  SquareRecords(b, 8, 100, -50);
  b.Bits(0, 6);
  EXPECT_EQ(Write(m_core, 6), b.Tag(2));
}

TEST_F(ShapeSwf, StageOutputCarriesATokenNotAnAddress) {
  Square(m_core, 0, 0, 200, 0, 1)->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  m_core.SetExportOffset(1000, 1000);  // ignored by the in-memory tag
  CSwf writer;
  const std::vector<BYTE> out = Write(m_core, 6, CSwf::kModeStage, &writer);
  BitWriter b;
  b.U16(1).Rect(9, 0, 200, 0, 200);
  // After id and bounds the body holds just the four-byte token, low word first, with no styles or
  // records. It has a meaning only together with the writer that issued it.
  b.U16(1).U16(0);  // token 1 of this compile
  EXPECT_EQ(out, b.Tag(SwfTag::kShapeByToken));
  EXPECT_EQ(writer.GetObjectTokens().Resolve(1), &m_core);
  EXPECT_EQ(writer.GetObjectTokens().Resolve(2), nullptr);
  EXPECT_EQ(writer.GetObjectTokens().Resolve(0), nullptr);

  // A library instance whose handle resolves to another core: a full
  // definition even on the stage.
  CShapeCore other;
  m_graphic.m_core = &other;
  const std::vector<BYTE> full = Write(m_core, 6, CSwf::kModeStage);
  EXPECT_EQ(full[0] >> 6 | (full[1] << 2), 2);
}

TEST_F(ShapeSwf, AutoShapesAreWrittenAsTheirOutline) {
  auto* part = new CShapeWithStyle;
  m_core.AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  // An auto shape keeps moves as parameters instead of edges. These two are the corners of its
  // box; the third gives the arrow's proportions: the head starts at x = 600 and the shaft runs
  // from y = 150 to 600 - 150 = 450, with the tip at (1000, 300).
  part->AddMoveTo(0, 0);
  part->AddMoveTo(1000, 600);
  part->AddMoveTo(600, 150, -1);
  m_core.SetAutoShapeKind(kAutoShapeArrow);
  const std::vector<BYTE> out = Write(m_core, 6, CSwf::kModeStage);
  std::unique_ptr<CShapeCore> back = ReadBack(out);
  ASSERT_TRUE(back);
  EXPECT_EQ(Describe(*back->GetParts().GetHead()), "M0,150 600,150 600,0 1000,300 600,600 600,450 0,450 0,150");
}

TEST(ShapeSwfEdges, DashedEdgesAlternateTheLineStyle) {
  CShapeCore core;
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  auto* line = new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), 20);
  // Dash lengths are in points: 10 and 5 become 200 and 100 twips in the output.
  line->GetStrokeStyle()->GetDashes().Add(10);
  line->GetStrokeStyle()->GetDashes().Add(5);
  part->GetLineStyles().AddStyle(line);
  part->AddMoveTo(0, 0);
  CEdge* e = part->AddEdge(700, 0, 1, 0, 0);
  CSwf w;
  w.Init(CSwf::kModeExport);
  // The selected line style, the dash index and the distance run within that dash are passed in
  // and updated by the call, so that a pattern can go on from one edge to the next.
  int current = 1, dash = 0;
  double position = 0;
  e->WriteToSwf(w, 0, 0, nullptr, &part->GetLineStyles(), &current, 1, dash, position, false);
  w.FlushBits();
  BitWriter b;
  // 200 + 100 + 200 + 100 uses 600 of the 700 twips; the fifth piece is a dash cut off at the
  // remaining 100.
  const int pattern[] = {200, 100, 200, 100, 100};
  // Style 1 is already selected on entry, so no style change stands before the first dash.
  int style = 1;
  for (int i = 0; i < 5; ++i) {
    const int need = i % 2 == 0 ? 1 : 0;
    if (need != style) {
      b.Bits(0x08, 6).Bits(need, 1);
      style = need;
    }
    // Eight signed bits reach 127, enough for 100; 200 needs nine.
    const int bits = pattern[i] == 100 ? 8 : 9;
    b.HLine(bits, pattern[i]);
  }
  b.Flush();
  CSwfBuffer& buf = w.GetBuffer(CSwf::kHeader);
  std::vector<BYTE> out(buf.Data(), buf.Data() + buf.GetPosition());
  EXPECT_EQ(out, b.Data());
  EXPECT_EQ(current, 1);
  EXPECT_EQ(dash, 0);
  EXPECT_DOUBLE_EQ(position, 100);  // the last dash ran 100 of its 200 twips
}

// A shape filled by the non-zero rule keeps the rule through the file: only
// a DefineShape4 carries it (flag byte bit 2), so from version 8 it is one;
// read back, the flag comes back.
TEST_F(ShapeSwf, NonZeroFillRuleIsWrittenAsADefineShape4AndReadBack) {
  CShapeWithStyle* part = Square(m_core, 0, 0, 200, 0, 1);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  m_core.SetWindingFill(true);
  EXPECT_EQ(m_core.ChooseShapeTagCode(7), 2);
  EXPECT_EQ(m_core.ChooseShapeTagCode(8), 83);
  BitWriter b;
  b.U16(1).Rect(9, 0, 200, 0, 200).Rect(9, 0, 200, 0, 200);
  // The winding flag is on here, and both stroke flags are off because the shape has no lines. For
  // the same reason the two rectangles above are equal.
  b.Flush().Bits(0, 5).Bits(1, 1).Bits(0, 2);
  b.U8(1).U8(0x00).U8(0xFF).U8(0x00).U8(0x00).U8(0xFF).U8(0);
  b.Flush().Bits(1, 4).Bits(0, 4);
  SquareRecords(b);
  b.Bits(0, 6);
  const std::vector<BYTE> out = Write(m_core, 8);
  EXPECT_EQ(out, b.Tag(83));
  std::unique_ptr<CShapeCore> back = ReadBack(out);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->GetWindingFill());
  // The same shape filled even-odd reads back even-odd.
  m_core.SetWindingFill(false);
  std::unique_ptr<CShapeCore> evenOdd = ReadBack(Write(m_core, 8));
  ASSERT_TRUE(evenOdd);
  EXPECT_FALSE(evenOdd->GetWindingFill());
}

TEST(ShapeSwfGlyphs, GlyphShapesWriteAndReadBack) {
  CShapeRecords glyph;
  // Written coordinates are these divided by 20 and rounded, halves upwards: 2010 gives 100.5 and
  // so 101, -30 gives -1.5 and so -1. Both ends of an edge are rounded before the difference is
  // taken, so 2410 becomes 121 and the edge is exactly 20 long.
  glyph.AddMoveTo(2010, -30);
  glyph.AddEdge(2410, -30, 0, 1, 0);
  glyph.AddEdge(2410, 370, 0, 1, 0);
  glyph.AddMoveTo(0, 0);
  glyph.AddEdge(20, 0, 0, 1, 0);
  CSwf w;
  w.Init(CSwf::kModeExport);
  glyph.WriteToSwf(w, false);
  w.FlushBits();
  BitWriter b;
  // A glyph has no style arrays; the records start directly with the two index widths.
  b.Bits(1, 4).Bits(1, 4);
  b.Bits(0x03, 6).Bits(8, 5).Bits(101, 8).Bits(-1, 8).Bits(1, 1);  // (2010, -30) / 20, FillStyle0 only first
  b.HLine(6, 20).VLine(6, 20);
  b.Bits(0x01, 6).Bits(0, 5);
  // An edge of length 1 needs two signed bits, the smallest width there is, stored as 0.
  b.Bits(1, 1).Bits(1, 1).Bits(0, 4).Bits(0, 1).Bits(0, 1).Bits(1, 2);
  b.Bits(0, 6).Flush();
  CSwfBuffer& buf = w.GetBuffer(CSwf::kHeader);
  const std::vector<BYTE> out(buf.Data(), buf.Data() + buf.GetPosition());
  EXPECT_EQ(out, b.Data());

  CSwfArchive ar(nullptr, CString(), out.data(), out.size());
  CShapeRecords read;
  ASSERT_TRUE(read.ReadFromSwf(ar));
  EXPECT_EQ(Describe(read), "M101,-1 121,-1 121,19 M0,0 1,0");
  // Without the end record the read fails and keeps what it read.
  const std::vector<BYTE> cut(out.begin(), out.end() - 2);
  // The full data has 91 bits in 12 bytes. Ten bytes end at bit 80, in the middle of the last
  // edge, so neither that edge nor the end record is complete.
  CSwfArchive short_ar(nullptr, CString(), cut.data(), cut.size());
  EXPECT_FALSE(read.ReadFromSwf(short_ar));
}

TEST(ShapeSwfImport, DamagedShapesAreRefused) {
  // A fill index beyond the fill array: no shape comes out.
  BitWriter b;
  b.U16(1).Rect(9, 0, 200, 0, 200).U8(0).U8(0);
  b.Flush().Bits(1, 4).Bits(0, 4);
  // The index width allows the value 1 while the fill array is empty, so only a check against the
  // array can catch it.
  b.Bits(0x02, 6).Bits(1, 1);  // fill 0 = 1 of none
  b.HLine(9, 200).Bits(0, 6);
  EXPECT_FALSE(ReadBack(b.Tag(2)));
  // Data that ends before the end record.
  BitWriter c;
  c.U16(1).Rect(9, 0, 200, 0, 200).U8(0).U8(0);
  // 4 + 4 + 16 bits make exactly three bytes. Zero padding after the edge could otherwise pass for
  // the six zero bits of an end record.
  c.Flush().Bits(0, 4).Bits(0, 4).HLine(8, 100);  // ends on a byte: no padding to read as an end
  EXPECT_FALSE(ReadBack(c.Tag(2)));
}

TEST_F(ShapeSwf, FilledShapeAsOneGlyphText) {
  Square(m_core, 0, 0, 200, 0, 1)->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 128));
  m_core.SetFillOverlaps(true);
  EXPECT_TRUE(m_core.AllContoursClosed());
  CSwf w;
  w.Init(CSwf::kModeExport);
  const WORD id = m_core.WriteAsGlyphText(w);
  EXPECT_EQ(id, m_core.GetCharacterId());
  CSwfBuffer& buf = w.GetBuffer(CSwf::kHeader);
  const std::vector<BYTE> out(buf.Data(), buf.Data() + buf.GetPosition());
  ASSERT_GT(out.size(), 4u);
  EXPECT_EQ((out[0] | out[1] << 8) >> 6, 10);  // DefineFont first
  // The lower six bits are the length only in the short header form, so this step to the next tag
  // needs a font body under 63 bytes.
  const size_t fontLength = (out[0] | out[1] << 8) & 0x3F;
  const size_t text = 2 + fontLength;
  ASSERT_GT(out.size(), text + 2);
  EXPECT_EQ((out[text] | out[text + 1] << 8) >> 6, 33);  // DefineText2: the colour has alpha
  // The font's glyph starts with one fill bit and one line bit.
  EXPECT_EQ(out[6], 0x11);
  // A contour that does not close makes the glyph form unusable.
  static_cast<CEdge*>(m_core.GetParts().GetHead()->GetTail())->SetEndPoint({1, 0});
  EXPECT_FALSE(m_core.AllContoursClosed());
}

TEST_F(ShapeSwf, RegeneratedAutoShapeOutlivesItsStageTag) {
  auto* part = new CShapeWithStyle;
  m_core.AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  part->AddMoveTo(0, 0);
  part->AddMoveTo(1000, 600);
  part->AddMoveTo(600, 150, -1);
  m_core.SetAutoShapeKind(kAutoShapeArrow);
  m_core.SetOwner(nullptr);  // not a graphic object's core: the outline goes by token
  // Must stay alive past Write: the generated outline is a temporary kept by the writer, and the
  // token is resolved through it below.
  CSwf writer;
  Write(m_core, 6, CSwf::kModeStage, &writer);
  ASSERT_EQ(writer.GetTemporaryCount(), 1u);
  CShapeCore* outline = DYNAMIC_DOWNCAST(CShapeCore, writer.GetObjectTokens().Resolve(1));
  ASSERT_NE(outline, nullptr);
  EXPECT_NE(outline, &m_core);
  EXPECT_FALSE(outline->IsAutoShape());
  EXPECT_EQ(Describe(*outline->GetParts().GetHead()), "M0,150 600,150 600,0 1000,300 600,600 600,450 0,450 0,150");
}

TEST_F(ShapeSwf, IdenticalShapesAndGlyphTextsAreWrittenOnce) {
  CShapeCore second;
  CTestGraphic secondOwner;
  second.SetOwner(&secondOwner);
  secondOwner.m_core = &second;
  for (CShapeCore* core : {&m_core, &second})
    Square(*core, 0, 0, 200, 0, 1)->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  CSwf w;
  w.SetSwfVersion(6);
  w.WriteDefinition(&m_core, 0xFFFF, nullptr);
  w.WriteDefinition(&second, 0xFFFF, nullptr);
  // The second core matches the first, so it takes over the first one's id and no new one is used
  // up.
  EXPECT_EQ(second.GetCharacterId(), m_core.GetCharacterId());
  EXPECT_EQ(w.GetLastCharacterId(), 1);
  // Marks the end of the shape definition, so that the walk below sees just the font and text
  // tags.
  const LONG shapes = w.GetPosition();

  const WORD first = m_core.WriteAsGlyphText(w);
  const WORD again = second.WriteAsGlyphText(w);
  EXPECT_EQ(first, again);
  EXPECT_EQ(w.GetLastCharacterId(), 3) << "one font and one text";
  // One DefineFont and one DefineText behind the one DefineShape.
  CSwfBuffer& buf = w.GetBuffer(CSwf::kHeader);
  std::vector<int> codes;
  // Steps from header to header by the short length, which holds as long as each body here stays
  // under 63 bytes.
  for (LONG at = shapes; at + 2 <= buf.GetPosition();) {
    const int word = buf.Data()[at] | (buf.Data()[at + 1] << 8);
    codes.push_back(word >> 6);
    at += 2 + (word & 0x3F);
  }
  // 10 is DefineFont and 11 is DefineText. The fill is opaque here, so the text does not need
  // DefineText2 as the translucent one did.
  EXPECT_EQ(codes, (std::vector<int>{10, 11}));
}

}  // namespace
