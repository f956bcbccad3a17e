/*
 * Checks the composite SWF records: rectangles, matrices, color transforms, tag headers, shape
 * edges, placements, sounds, sprites and a whole movie. Short records are compared byte by byte,
 * while bit-packed ones are read back with BitReader, field by field in the order they were
 * written. CSwf keeps the current transform, target buffer and sprite nesting between calls, so
 * the cases mostly work on a writer of their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/values/color.h"
#include "base/values/double_point.h"
#include "base/values/matrix3.h"
#include "bit_reader.h"
#include "support/artifacts.h"
#include "support/swf_written.h"
#include "swf/format/swf_writer.h"
#include "swf_test_util.h"

namespace {

using Bytes = std::vector<BYTE>;
using swftest::BitReader;

using kovrin::test::Written;

// One width serves all four fields. 11000 lies below 2^14, so it needs 14 bits and a sign. 5 + 4 x
// 15 = 65 bits then fill 9 bytes. The fields come as x minimum, x maximum, y minimum, y maximum.
TEST(SwfRecordsTest, RectUsesTheLargestSignedWidth) {
  CSwf w;
  w.WriteRect(0, 0, 11000, 8000);  // twips: x 0..11000, y 0..8000
  const Bytes out = Written(w);
  BitReader r(out);
  const int n = int(r.U(5));
  EXPECT_EQ(n, 15);
  EXPECT_EQ(r.S(n), 0);
  EXPECT_EQ(r.S(n), 11000);
  EXPECT_EQ(r.S(n), 0);
  EXPECT_EQ(r.S(n), 8000);
  EXPECT_EQ(out.size(), 9u);
}

TEST(SwfRecordsTest, MatrixRecords) {
  {
    CSwf w;  // identity: seven zero bits
    w.WriteMatrixRecord(nullptr);
    EXPECT_EQ(Written(w), Bytes{0x00});
  }
  {
    CSwf w;
    SSwfMatrixRecord m;
    // Scales are 16.16 fixed point, so 131072 is 2.0 and 65536 is 1.0. Both are written as soon as
    // one differs from 1, in the 19 bits the larger one needs.
    m.scaleX = 131072;
    w.WriteMatrixRecord(&m);
    const Bytes out = Written(w);
    BitReader r(out);
    EXPECT_EQ(r.U(1), 1u);
    EXPECT_EQ(r.U(5), 19u);
    EXPECT_EQ(r.S(19), 131072);
    EXPECT_EQ(r.S(19), 65536);
    EXPECT_EQ(r.U(1), 0u);
    // A translation of zero has a width of 0 and no value bits after it.
    EXPECT_EQ(r.U(5), 0u);
  }
  {
    CSwf w;  // translation (-1, 0): count 1, then bits 1 and 0
    SSwfMatrixRecord m;
    // -1 fits one signed bit, and the zero for y shares that width.
    m.translateX = -1;
    w.WriteMatrixRecord(&m);
    // 0 0 00001 1 0 -> 0000 0011 0...
    EXPECT_EQ(Written(w), (Bytes{0x03, 0x00}));
  }
}

TEST(SwfRecordsTest, MatrixFromCMatrix3CombinesAndShiftsOrigin) {
  CSwf w;
  CMatrix3 m;
  m.SetScale(2.0, 1.0);
  m.SetTranslation(CDoublePoint(10.4, -3.5));
  SSwfMatrixRecord r = w.MatrixRecordFor(&m, false);
  EXPECT_EQ(r.scaleX, 131072);
  EXPECT_EQ(r.scaleY, 65536);
  EXPECT_EQ(r.rotateSkew0, 0);
  EXPECT_EQ(r.translateX, 10);
  EXPECT_EQ(r.translateY, -3);  // halves round up
  CMatrix3 shift;
  shift.SetTranslation(CDoublePoint(100, 200));
  // The current matrix is applied on top of the given one: 10.4 + 100 rounds to 110, and -3.5 +
  // 200 = 196.5 rounds up to 197.
  w.SetCurrentMatrix(shift);
  r = w.MatrixRecordFor(&m, false);
  EXPECT_EQ(r.translateX, 110);
  EXPECT_EQ(r.translateY, 197);
  r = w.MatrixRecordFor(&m, true);  // alone: the current matrix does not apply
  EXPECT_EQ(r.translateX, 10);
  // The pivot passes through the matrix's scale, so 5 counts as 2 x 5 = 10, while the offset is
  // subtracted unscaled. That leaves -0.6 and -4.5, which round to -1 and -4.
  w.SetOriginPivot(CDoublePoint(5, 0));
  w.SetOriginOffset(CDoublePoint(1, 1));
  r = w.MatrixRecordFor(&m, true);  // T - L*P - O = (10.4 - 10 - 1, -3.5 - 0 - 1)
  EXPECT_EQ(r.translateX, -1);
  EXPECT_EQ(r.translateY, -4);
}

TEST(SwfRecordsTest, CxformWithAlphaTerms) {
  {
    CSwf w;
    CColorTransform identity;
    w.WriteCxformRecord(&identity);
    EXPECT_EQ(Written(w), Bytes{0x00});  // 0, 0, 0000
  }
  {
    CSwf w;
    CColorTransform t;
    // Multiply terms are 8.8 fixed point with 256 as 1.0. 512 needs 10 bits and a sign, so all
    // four terms take 11 bits, though only red differs.
    t.SetMult(CColorTransform::kRed, 512);
    w.WriteCxformRecord(&t);
    const Bytes out = Written(w);
    BitReader r(out);
    EXPECT_EQ(r.U(1), 0u);  // no add terms
    EXPECT_EQ(r.U(1), 1u);  // multiply terms
    EXPECT_EQ(r.U(4), 11u);
    EXPECT_EQ(r.S(11), 512);
    EXPECT_EQ(r.S(11), 256);
    EXPECT_EQ(r.S(11), 256);
    EXPECT_EQ(r.S(11), 256);
    EXPECT_EQ(out.size(), 7u);  // 6 + 44 bits
  }
  {
    CSwf w;  // add terms only; the count covers the multiply terms too
    CColorTransform t;
    t.SetAdd(CColorTransform::kAlpha, -1);
    w.WriteCxformRecord(&t);
    const Bytes out = Written(w);
    BitReader r(out);
    EXPECT_EQ(r.U(1), 1u);
    EXPECT_EQ(r.U(1), 0u);
    // -1 alone would fit one bit. The unwritten multiply terms of 256 still raise the width to 10,
    // so a reader must not derive the width from the add terms.
    EXPECT_EQ(r.U(4), 10u);
    EXPECT_EQ(r.S(10), 0);
    EXPECT_EQ(r.S(10), 0);
    EXPECT_EQ(r.S(10), 0);
    EXPECT_EQ(r.S(10), -1);
  }
}

TEST(SwfRecordsTest, ColorTransformConcatenatesTheCurrentOne) {
  CSwf w;
  // The first factor is alpha, and alpha is written last. The given transform is multiplied with
  // the current one, so 128/256 applied twice leaves 64/256.
  CColorTransform half(128, 256, 256, 256, 0, 0, 0, 0);
  w.SetCurrentColorTransform(half);
  w.WriteColorTransform(&half);  // 128 x 128 -> 64
  const Bytes out = Written(w);
  BitReader r(out);
  EXPECT_EQ(r.U(1), 0u);
  EXPECT_EQ(r.U(1), 1u);
  const int n = int(r.U(4));
  EXPECT_EQ(r.S(n), 256);
  EXPECT_EQ(r.S(n), 256);
  EXPECT_EQ(r.S(n), 256);
  EXPECT_EQ(r.S(n), 64);
}

// A short header holds the code above six bits of length. The length value 63 marks the long form
// with 32 more bits, so 62 is the longest body that fits the short one. 70000 is 0x11170, stored
// low byte first.
TEST(SwfTagFramingTest, ShortAndLongHeaders) {
  struct Case { int body; bool force; Bytes header; };
  const Case cases[] = {
      {0, false, {0x40, 0x00}},                 // ShowFrame
      {62, false, {0x7E, 0x02}},                // 9 << 6 | 62
      {63, false, {0x7F, 0x02, 63, 0, 0, 0}},   // long form
      {5, true, {0x7F, 0x02, 5, 0, 0, 0}},      // forced long form
      {70000, false, {0x7F, 0x02, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    CSwf w;
    const int code = c.body == 0 ? 1 : 9;
    w.BeginTag(code);
    for (int i = 0; i < c.body; ++i) w.WriteU8(BYTE(i));
    // The header's form is settled only here, when the body's length is known. The returned total
    // includes the header.
    const LONG total = w.EndTag(c.force);
    const Bytes out = Written(w);
    ASSERT_EQ(out.size(), c.header.size() + size_t(c.body));
    EXPECT_EQ(total, LONG(out.size()));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + LONG(c.header.size())), c.header) << c.body;
    // Byte i of the body holds i, so its first and last bytes show whether the body came through
    // intact behind either header form.
    if (c.body > 0) {
      EXPECT_EQ(out[c.header.size()], 0);
      EXPECT_EQ(out.back(), BYTE(c.body - 1));
    }
  }
}

// Decodes the straight edge records of a buffer into (dx, dy) deltas.
std::vector<std::pair<int, int>> DecodeStraightEdges(const Bytes& out, int count) {
  // An edge record starts with two bits, 1 for an edge and 1 for straight, then four bits of width
  // minus 2. A set flag after that means both deltas follow; otherwise a second flag picks
  // vertical (1) or horizontal (0). An axis that is not written counts as 0.
  std::vector<std::pair<int, int>> edges;
  BitReader r(out);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(r.U(1), 1u);
    EXPECT_EQ(r.U(1), 1u);
    const int n = int(r.U(4)) + 2;
    if (r.U(1)) {
      // Read in its own statement so that dx is taken from the stream before dy.
      const int dx = r.S(n);
      edges.push_back({dx, r.S(n)});
    } else if (r.U(1)) {
      edges.push_back({0, r.S(n)});
    } else {
      edges.push_back({r.S(n), 0});
    }
  }
  return edges;
}

// Four bits of width minus 2 allow at most 17 bits, which is -65536 to 65535 for a delta. A longer
// edge has to become several records, and clamping it would move everything drawn after it.
TEST(SwfEdgesTest, LongEdgesAreSplitWithoutClamping) {
  {
    CSwf w;
    w.WriteStraightEdge(100000, 0);
    const auto edges = DecodeStraightEdges(Written(w), 2);
    EXPECT_EQ(edges, (std::vector<std::pair<int, int>>{{65535, 0}, {34465, 0}}));
  }
  {
    CSwf w;
    // Each piece takes its share of what is left, rounded: 65535 x 1000 / 200000 gives 328, 65535
    // x 672 / 134465 gives 328 again, then 327. The last piece takes the remaining 3395 and 17, so
    // the sum is exact.
    w.WriteStraightEdge(200000, 1000);
    const auto edges = DecodeStraightEdges(Written(w), 4);
    EXPECT_EQ(edges, (std::vector<std::pair<int, int>>{{65535, 328}, {65535, 328}, {65535, 327}, {3395, 17}}));
  }
  {
    CSwf w;
    // The small dx is spread by rounding too, so the sums are checked here rather than the single
    // pieces.
    w.WriteStraightEdge(-5, -200000);
    const auto edges = DecodeStraightEdges(Written(w), 4);
    int sx = 0, sy = 0;
    for (auto [dx, dy] : edges) {
      sx += dx;
      sy += dy;
      EXPECT_GE(dy, -65536);
    }
    EXPECT_EQ(sx, -5);
    EXPECT_EQ(sy, -200000);
  }
  {
    CSwf w;
    // An edge without length is dropped unless the third argument forces it out.
    w.WriteStraightEdge(0, 0);
    EXPECT_EQ(w.GetCurrentPosition(false), 0);
    w.WriteStraightEdge(0, 0, true);
    EXPECT_GT(w.GetCurrentPosition(false), 0);
  }
}

TEST(SwfEdgesTest, FlatCurvesBecomeStraightEdges) {
  {
    CSwf w;  // control point on the chord
    w.WriteQuadTo(CDoublePoint(0, 0), CDoublePoint(50, 0), CDoublePoint(100, 0));
    const Bytes out = Written(w);
    BitReader r(out);
    EXPECT_EQ(r.U(1), 1u);
    EXPECT_EQ(r.U(1), 1u);  // straight
  }
  {
    CSwf w;  // control point beyond an end: stays a curve
    // The curve runs past x = 100 and comes back, which a straight edge to the end point would
    // lose. The second pair of deltas is relative to the control point: 100 - 150 = -50.
    w.WriteQuadTo(CDoublePoint(0, 0), CDoublePoint(150, 0), CDoublePoint(100, 0));
    const Bytes out = Written(w);
    BitReader r(out);
    EXPECT_EQ(r.U(1), 1u);
    EXPECT_EQ(r.U(1), 0u);  // curved
    const int n = int(r.U(4)) + 2;
    EXPECT_EQ(r.S(n), 150);
    EXPECT_EQ(r.S(n), 0);
    EXPECT_EQ(r.S(n), -50);
    EXPECT_EQ(r.S(n), 0);
  }
  {
    CSwf w;  // cubic with both control points on the chord
    w.WriteCubicTo(CDoublePoint(0, 0), CDoublePoint(30, 0), CDoublePoint(60, 0), CDoublePoint(90, 0));
    const Bytes out = Written(w);
    BitReader r(out);
    EXPECT_EQ(r.U(1), 1u);
    EXPECT_EQ(r.U(1), 1u);
    // One horizontal record for 90 takes 2 + 4 + 2 + 8 = 16 bits, so two bytes prove that the
    // cubic was not split.
    EXPECT_EQ(out.size(), 2u);
  }
}

// Walks the edge records written by the writer and sums their deltas.
CPoint SumEdges(const Bytes& out, size_t bits) {
  BitReader r(out);
  CPoint sum;
  // Six bits are the type, the kind and the width, the least an edge starts with. The limit keeps
  // the loop out of the buffer's padding, and a leading 0 bit ends the walk as well.
  while (r.BitPosition() + 6 <= bits) {
    if (r.U(1) != 1) break;
    const bool straight = r.U(1) == 1;
    const int n = int(r.U(4)) + 2;
    if (straight) {
      if (r.U(1)) {
        sum.x += r.S(n);
        sum.y += r.S(n);
      } else if (r.U(1)) {
        sum.y += r.S(n);
      } else {
        sum.x += r.S(n);
      }
    } else {
      // Both pairs of a curve add up: start to control point, then control point to end.
      sum.x += r.S(n);
      sum.y += r.S(n);
      sum.x += r.S(n);
      sum.y += r.S(n);
    }
  }
  return sum;
}

TEST(SwfEdgesTest, CurvesEndExactlyWhereAsked) {
  struct Case { CDoublePoint p0, c1, c2, p3; };
  const Case cases[] = {
      {{0, 0}, {0, 5000}, {8000, 5000}, {8000, 0}},
      {{10.4, 20.6}, {1000, -3000}, {-2000, 4000}, {300.5, 299.5}},
      {{0, 0}, {300000, 0}, {300000, 300000}, {0, 300000}},  // deltas beyond 16 bits
      {{0, 0}, {100, 100}, {100, 100}, {0, 0}},                // closed loop
  };
  for (const Case& c : cases) {
    CSwf w;
    w.WriteCubicTo(c.p0, c.c1, c.c2, c.p3);
    // Taken before the buffer is flushed, so it is the exact bit count without padding.
    const LONG bits = w.GetCurrentPosition(false);
    const CPoint sum = SumEdges(Written(w), size_t(bits));
    // The expected delta is the difference of the rounded ends, not the rounded difference. Pieces
    // that rounded on their own would drift, and the next edge of the shape would start in the
    // wrong place.
    EXPECT_EQ(sum.x, ClampRound(c.p3.x) - ClampRound(c.p0.x));
    EXPECT_EQ(sum.y, ClampRound(c.p3.y) - ClampRound(c.p0.y));
  }
  CSwf w;
  // The control point lies 200000 units off, beyond the 17-bit limit, so this curve has to be
  // split even though it returns to x = 0.
  w.WriteQuadTo(CDoublePoint(0, 0), CDoublePoint(200000, 90000), CDoublePoint(0, 180000));
  const CPoint sum = SumEdges(Written(w), size_t(w.GetCurrentPosition(false)));
  EXPECT_EQ(sum, CPoint(0, 180000));
}

// The first two bytes are the header: 26 << 6 | 5 is 0x0685. The flags byte then tells which
// fields follow: 0x01 move, 0x02 character, 0x04 matrix, 0x10 ratio, 0x20 name, 0x40 clip depth.
TEST(SwfControlTagsTest, PlaceObjectFlags) {
  {
    CSwf w;  // new character, identity matrix, nothing else: flags 0x02 only
    CMatrix3 identity;
    w.WritePlaceObject(7, &identity, nullptr, 0, nullptr, 3, false, nullptr, 0, 0);
    EXPECT_EQ(Written(w), (Bytes{0x85, 0x06, 0x02, 0x03, 0x00, 0x07, 0x00}));
  }
  {
    CSwf w;  // a move always writes its matrix, even the identity
    CMatrix3 identity;
    // Left out, the matrix would keep its earlier value on the placed object, so a return to the
    // identity has to be written. Flags 0x05 carry no character, and the 7 is not in the output.
    w.WritePlaceObject(7, &identity, nullptr, 0, nullptr, 3, true, nullptr, 0, 0);
    EXPECT_EQ(Written(w), (Bytes{0x84, 0x06, 0x05, 0x03, 0x00, 0x00}));
  }
  {
    CSwf w;  // name, ratio and clip depth
    w.SetSwfVersion(6);
    const CString name("mc");
    // The ratio 70000 does not fit 16 bits and is limited to 0xFFFF. The clip depth 5 comes last,
    // behind the name.
    w.WritePlaceObject(2, nullptr, nullptr, 0, nullptr, 1, false, &name, 5, 70000);
    EXPECT_EQ(Written(w), (Bytes{0x8C, 0x06, 0x72, 0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF, 'm', 'c', 0x00, 0x05, 0x00}));
  }
}

class TwoFilters : public CSwfFilterSource {
 public:
  int GetFilterCount() const override { return 2; }
  void WriteFilter(CSwf& w, int index) const override { w.WriteU8(0xF0 + DWORD(index)); }
};

// PlaceObject2 has no room for filters, so version 7 leaves them out. Version 8 switches to tag 70
// with a second flags byte, 0x03 for filters and blend mode; the filter count, the filters and the
// blend mode 3 follow the character.
TEST(SwfControlTagsTest, FiltersNeedPlaceObject3FromVersion8) {
  TwoFilters filters;
  CSwf v7;
  v7.SetSwfVersion(7);
  v7.WritePlaceObject(1, nullptr, nullptr, 0, &filters, 1, false, nullptr, 0, 0);
  EXPECT_EQ(Written(v7), (Bytes{0x85, 0x06, 0x02, 0x01, 0x00, 0x01, 0x00}));
  CSwf v8;
  v8.SetSwfVersion(8);
  v8.WritePlaceObject(1, nullptr, nullptr, 3, &filters, 1, false, nullptr, 0, 0);
  EXPECT_EQ(Written(v8), (Bytes{0x8A, 0x11, 0x02, 0x03, 0x01, 0x00, 0x01, 0x00, 0x02, 0xF0, 0xF1, 0x03}));
}

// Handlers as a placement's own clip actions: load runs stop(), the
// second record play().
class TwoHandlers : public CSwfClipActionSource {
 public:
  explicit TwoHandlers(DWORD second) : m_second(second) {}
  int GetClipActionCount() const override { return 2; }
  // The first record always handles load (0x1); the test picks the event of the second.
  DWORD GetClipEventFlags(int index) const override { return index == 0 ? 0x1 : m_second; }
  // Only the second record has a key. It reaches the output just for the key press event 0x20000,
  // not for enterFrame.
  BYTE GetClipKeyCode(int index) const override { return index == 1 ? 13 : 0; }
  void WriteClipActions(CSwf& w, int index) const override {
    if (index == 0) w.ActionStop();
    else w.ActionPlay();
  }

 private:
  DWORD m_second;
};

// The list starts with two zero bytes and the union of all event flags, such as 0x1 | 0x20000, and
// ends with flags of zero. Each record holds its flags, a 32-bit length and its actions. For a key
// press the length includes the key byte, which makes it 3 instead of 2.
TEST(SwfControlTagsTest, ClipActionsFollowThePlacementsFields) {
  struct SCase {
    const char* what;
    int version;
    bool move;
    DWORD second;
    Bytes want;
  } cases[] = {
      {"SWF 5: 16-bit event flags", 5, false, 0x2,
       {0x9B, 0x06, 0x82, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00,  // all events: load, enterFrame
        0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00,                     // load: stop
        0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x06, 0x00,                     // enterFrame: play
        0x00, 0x00}},
      {"SWF 6: 32-bit flags, a key press carries its key", 6, false, 0x20000,
       {0xA4, 0x06, 0x82, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00,
        0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x0D, 0x06, 0x00,
        0x00, 0x00, 0x00, 0x00}},
      {"a move carries none", 6, true, 0x2, {0x83, 0x06, 0x01, 0x01, 0x00}},
      {"SWF 4 has none", 4, false, 0x2, {0x85, 0x06, 0x02, 0x01, 0x00, 0x02, 0x00}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TwoHandlers handlers(c.second);
    CSwf w;
    w.SetSwfVersion(c.version);
    w.WritePlaceObject(2, nullptr, nullptr, 0, nullptr, 1, c.move, nullptr, 0, 0, &handlers);
    EXPECT_EQ(Written(w), c.want);
  }
}

TEST(SwfControlTagsTest, StartSoundInfo) {
  SSwfSoundSource sound;
  sound.characterId = 4;
  sound.sampleCount = 1000;
  sound.rateCode = 3;
  {
    CSwf w;
    // Full level, one play and no fades need no optional field, so the info is a single zero byte.
    w.WriteStartSound(sound, true, false, 100, 1, false, false, 0);
    EXPECT_EQ(Written(w), (Bytes{0xC3, 0x03, 0x04, 0x00, 0x00}));
  }
  {
    CSwf w;  // level only: one envelope point
    // 0x1C joins 0x10 (do not start a second copy), 0x08 (envelope) and 0x04 (loops). The
    // envelope's one point sits at 0, and half level is 0x4000 of 0x8000 for both channels.
    w.WriteStartSound(sound, true, true, 50, 3, false, false, 0);
    EXPECT_EQ(Written(w), (Bytes{0xCE, 0x03, 0x04, 0x00, 0x1C, 0x03, 0x00, 0x01, 0, 0, 0, 0, 0x00, 0x40, 0x00,
                                 0x40}));
  }
  {
    CSwf w;
    // Level 0 becomes the stop flag 0x20 rather than a silent envelope.
    w.WriteStartSound(sound, true, false, 0, 1, false, false, 0);
    EXPECT_EQ(Written(w), (Bytes{0xC3, 0x03, 0x04, 0x00, 0x20}));
  }
  {
    CSwf w;  // fade in and out over one play: 0, I/2, I, O, (O+T)/2, T
    w.WriteStartSound(sound, false, false, 100, 1, true, true, 1);
    const Bytes out = Written(w);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[2], 0x0C);  // envelope and loops
    EXPECT_EQ(out[3] | (out[4] << 8), 1);
    const int count = out[5];
    // Six bytes come before the envelope: tag header, sound id, flags and loop count leave the
    // point count at an index the fixed part decides, and each point takes 8 bytes, a 32-bit
    // position and two 16-bit levels.
    EXPECT_EQ(out.size(), 6u + size_t(count) * 8);
    std::vector<DWORD> positions;
    for (int i = 0; i < count; ++i) {
      const BYTE* p = &out[6 + size_t(i) * 8];
      positions.push_back(DWORD(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24)));
    }
    // I = O = T/2 = 500: the second point at 500 with the same levels is skipped.
    EXPECT_EQ(positions, (std::vector<DWORD>{0, 250, 500, 750, 1000}));
  }
}

// A DefineSprite may not contain another definition, and a character must be defined before it is
// placed. Sprite 2 is begun in the middle of sprite 1, yet its complete tag must come out first,
// with the content of sprite 1 whole behind it.
TEST(SwfSpriteTest, NestedSpritesLandAheadOfTheSpriteThatUsesThem) {
  for (int mode : {CSwf::kModeStage, CSwf::kModeExport}) {
    CSwf w;
    w.Init(mode);
    w.SelectBuffer(CSwf::kTimeline);
    w.BeginDeferredOutput();
    w.BeginDefineSprite(1, 1);
    w.WriteRemoveObject2(9);  // some content of the outer sprite
    // Sets the half-written outer sprite aside. Each begin needs its matching end in reverse
    // order, after the sprite inside it has been closed.
    w.BeginDeferredOutput();
    w.BeginDefineSprite(2, 1);
    w.EndDefineSprite(true);
    w.EndDeferredOutput();
    // Passing true closes the sprite's frame: both expected bodies hold a ShowFrame that the test
    // never writes itself.
    w.EndDefineSprite(true);
    w.EndDeferredOutput();
    EXPECT_EQ(w.GetNestingLevel(), 0);
    EXPECT_EQ(w.GetCurrentBufferKind(), CSwf::kTimeline);
    const Bytes out = Written(w);
    const Bytes want = {
        0xC8, 0x09, 0x02, 0x00, 0x01, 0x00, 0x40, 0x00, 0x00, 0x00,              // DefineSprite 2: ShowFrame, End
        0xCC, 0x09, 0x01, 0x00, 0x01, 0x00, 0x02, 0x07, 0x09, 0x00, 0x40, 0x00, 0x00, 0x00};  // DefineSprite 1
    EXPECT_EQ(out, want) << "mode " << mode;
    EXPECT_EQ(w.GetMainFrameCount(), 0);  // frames inside sprites do not count
  }
}

// A sprite has its own coordinates, so the movie's shift must not leak into its content. Ending
// the sprite has to bring the shift back for whatever the timeline writes next.
TEST(SwfSpriteTest, SpritesRestoreTheTransform) {
  CSwf w;
  CMatrix3 shift;
  shift.SetTranslation(CDoublePoint(20, 0));
  w.SetCurrentMatrix(shift);
  w.BeginDefineSprite(1, 1);
  EXPECT_TRUE(w.GetCurrentMatrix().IsIdentity());
  w.EndDefineSprite(false);
  EXPECT_EQ(w.GetCurrentMatrix().GetTranslation(), CDoublePoint(20, 0));
}

// Follows the order a full export needs: file header, frame size, rate and frame count, the
// header's end mark, then the timeline in its own buffer, and assembly last.
TEST(SwfMovieTest, AssembledMovieCarriesItsLength) {
  CSwf w;
  w.SetSwfVersion(6);
  w.WriteFileHeader();
  w.WriteRect(0, 0, 11000, 8000);
  // 8.8 fixed point again: 12 in the high byte is 12 frames per second.
  w.WriteU16(12 << 8);
  w.WriteU16(1);
  w.SetHeaderEnd(w.GetPosition());
  w.SelectBuffer(CSwf::kMainTimeline);
  w.WriteSetBackgroundColor(CColor(255, 0, 0));
  w.WriteShowFrame();
  // The timeline ends the movie: assembly puts it behind the header buffer.
  w.WriteEndTag();
  w.SelectBuffer(CSwf::kHeader);
  w.AssembleMovie();
  const Bytes out = w.GetOutput();
  swftest::CheckProducedSwf(out);
  ASSERT_EQ(LONG(out.size()), w.GetOutputLength());
  EXPECT_EQ(out[0], 'F');
  EXPECT_EQ(out[3], 6);
  // The length field at bytes 4 to 7 counts the whole file, including the header itself, so it can
  // only be right once assembly has joined the buffers.
  EXPECT_EQ(DWORD(out[4] | (out[5] << 8) | (out[6] << 16) | (out[7] << 24)), out.size());
  EXPECT_EQ(w.GetMainFrameCount(), 1);
}

}  // namespace
