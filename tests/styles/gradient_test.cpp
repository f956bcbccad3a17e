/*
 * Checks gradients from the stop list up to their stored forms. Tests edit stops and sample
 * colours in memory, then compare SWF records and archive bytes with bytes laid out by hand, and
 * feed damaged stop lists to the loader. The parent host supplies the shape tag and document
 * version that decide how many stops fit, so it is attached before a long list is filled in.
 */
#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "style_test_support.h"
#include "styles/gradient.h"
#include "swf/format/swf_archive.h"

namespace {

using namespace styletest;

// A gradient of n stops of distinct colours, ratios spread over 0..255.
void AddStops(CGradient& g, int n, BYTE alpha = 255) {
  // Integer division spaces the ratios: with n = 12, stop 1 gets 255 / 11 = 23 and the last gets
  // exactly 255. A lone stop gets 0, which avoids dividing by zero. The returned index is ignored,
  // so a refused stop shows only in the record count.
  for (int i = 0; i < n; ++i)
    g.AddColorStop(CColor(BYTE(i * 10), BYTE(i), BYTE(255 - i), alpha), BYTE(n > 1 ? i * 255 / (n - 1) : 0), true);
}

std::vector<int> Ratios(const CGradient& g) {
  std::vector<int> r;
  for (int i = 0; i < g.GetRecordCount(); ++i) r.push_back(g.GetRecord(i)->GetRatio());
  return r;
}

// Eight stops fit under version 7, fifteen under version 8. Ratio 7 is unused in both lists, so
// the -1 comes from the full list and not from a clash of ratios.
TEST(GradientTest, StopLimitFollowsTheDocumentVersion) {
  TestDocument doc7, doc8;
  doc7.swfVersion = 7;
  doc8.swfVersion = 8;
  TestHost host7(32), host8(83);
  host7.document = &doc7;
  host8.document = &doc8;
  CGradient g7, g8;
  g7.SetParent(&host7);
  g8.SetParent(&host8);
  AddStops(g7, 8);
  AddStops(g8, 15);
  EXPECT_EQ(g7.AddColorStop(CColor(), 7, true), -1);
  EXPECT_EQ(g7.GetRecordCount(), 8);
  EXPECT_EQ(g8.AddColorStop(CColor(), 7, true), -1);
  EXPECT_EQ(g8.GetRecordCount(), 15);
}

TEST(GradientTest, EqualRatiosReplaceOrFollow) {
  CGradient g;
  g.AddColorStop(CColor(1, 0, 0), 0, true);
  g.AddColorStop(CColor(2, 0, 0), 128, true);
  g.AddColorStop(CColor(3, 0, 0), 255, true);
  // With false, a stop of equal ratio is overwritten in place; with true, the new one goes in
  // behind it, hence index 1 here and 2 below.
  EXPECT_EQ(g.AddColorStop(CColor(9, 0, 0), 128, false), 1);
  EXPECT_EQ(g.GetRecordCount(), 3);
  EXPECT_EQ(g.GetRecord(1)->GetColor().GetRed(), 9);
  EXPECT_EQ(g.AddColorStop(CColor(7, 0, 0), 128, true), 2);
  EXPECT_EQ(Ratios(g), (std::vector<int>{0, 128, 128, 255}));
  EXPECT_EQ(g.GetRecord(2)->GetColor().GetRed(), 7);
  // A changed ratio moves the stop to keep the list sorted: the one at 0 passes both stops at 128
  // and lands at index 2, so indices held from before are stale.
  EXPECT_EQ(g.SetRecordRatio(0, 200), 2);
  EXPECT_EQ(Ratios(g), (std::vector<int>{128, 128, 200, 255}));
  EXPECT_EQ(g.SetRecordRatio(9, 1), -1);
  EXPECT_FALSE(g.RemoveRecord(4));
  EXPECT_TRUE(g.RemoveRecord(0));
  EXPECT_EQ(g.GetRecordCount(), 3);
  g.SetFocalPoint(3.0);
  EXPECT_EQ(g.GetFocalPoint(), 1.0);
}

TEST(GradientTest, ColourAtPositions) {
  CGradient g;
  CColor c;
  g.GetColorAt(c, 0.5, false);
  EXPECT_TRUE(c.IsEqual(CColor(0, 0, 0, 0)));

  g.AddColorStop(CColor(0, 0, 0, 255), 0, true);
  g.AddColorStop(CColor(255, 255, 255, 255), 255, true);
  g.SetSpreadMode(CGradient::kSpreadReflect);
  g.GetColorAt(c, 1.25, false);  // r 320: odd period, lo 64, so 192 of 256
  EXPECT_EQ(c.GetRed(), 191);
  g.GetColorAt(c, 1.25, true);   // without SWF 8 features: padded
  EXPECT_EQ(c.GetRed(), 255);
  g.SetSpreadMode(CGradient::kSpreadRepeat);
  g.GetColorAt(c, 1.25, false);  // lo 64
  EXPECT_EQ(c.GetRed(), 64);
  // The last argument overrides repeat as well: -0.5 is padded to the first stop instead of
  // wrapping into the ramp.
  g.GetColorAt(c, -0.5, true);
  EXPECT_EQ(c.GetRed(), 0);

  // Linear-RGB interpolation goes through the gamma tables.
  g.SetSpreadMode(CGradient::kSpreadPad);
  g.SetInterpolationMode(CGradient::kInterpolationLinear);
  g.GetColorAt(c, 0.5, false);
  const double p = 128 * 255.0 / 256.0;
  // Mixing happens on expanded values, and the result is cut to a whole table index before
  // compression: 127.5 becomes 127, and (127 / 255) to the power 1 / 2.2, times 255, rounds to
  // 186.
  const int expanded = int(std::min(255.0, (p / 255) * 255));  // E[0] = 0, E[255] = 255
  EXPECT_EQ(c.GetRed(), ClampRound(std::pow(expanded / 255.0, 1 / 2.2) * 255));
  EXPECT_EQ(c.GetAlpha(), 255);
}

TEST(GradientTest, InterpolateTakesTheLongerStopList) {
  CGradient a, b, r;
  AddStops(a, 2);
  b.AddColorStop(CColor(10, 10, 10), 0, true);
  b.AddColorStop(CColor(20, 20, 20), 100, true);
  b.AddColorStop(CColor(30, 30, 30), 200, true);
  // Stop 2 has no partner in a, so one is made up from ratio 255 and the colour of b's stop.
  // Factor 0 shows only that start side, hence 255 and not 200.
  ASSERT_TRUE(r.Interpolate(&a, &b, 0.0));
  ASSERT_EQ(r.GetRecordCount(), 3);
  EXPECT_EQ(r.GetRecord(2)->GetRatio(), 255);
  EXPECT_TRUE(r.GetRecord(2)->GetColor().IsEqual(CColor(30, 30, 30)));
  CGradient radial(true);
  EXPECT_FALSE(r.Interpolate(&a, &radial, 0.5));
}

TEST(GradientTest, Shape4FeaturesAndFillTypes) {
  TestHost host(83);
  CGradient g(true);
  g.SetParent(&host);
  AddStops(g, 2);
  EXPECT_FALSE(g.NeedsShape4Features());
  EXPECT_EQ(g.GetSwfFillType(8), 0x12);
  // An offset this close to the centre counts as none. At 0.5 the focal type 0x13 needs both
  // version 8 and a host tag that allows it; failing either gives 0x12.
  g.SetFocalPoint(0.001);
  EXPECT_FALSE(g.NeedsShape4Features());
  EXPECT_EQ(g.GetSwfFillType(8), 0x12);
  g.SetFocalPoint(0.5);
  EXPECT_TRUE(g.NeedsShape4Features());
  EXPECT_EQ(g.GetSwfFillType(8), 0x13);
  EXPECT_EQ(g.GetSwfFillType(7), 0x12);
  TestHost shape3(32);
  g.SetParent(&shape3);
  EXPECT_EQ(g.GetSwfFillType(8), 0x12);
}

// The host lives only for this call, so the parent is cleared before returning; g would otherwise
// keep a pointer to a destroyed object.
Bytes WriteGradient(CGradient& g, WORD tagCode, int version) {
  TestHost host(tagCode);
  g.SetParent(&host);
  CSwf w;
  w.SetSwfVersion(version);
  g.WriteToSwf(w);
  g.SetParent(nullptr);
  return Written(w);
}

TEST(GradientTest, SwfRecordsByShapeVersion) {
  TestDocument doc8;
  TestHost host(83);
  host.document = &doc8;
  CGradient g;
  g.SetParent(&host);
  AddStops(g, 12, 200);
  {
    const Bytes out = WriteGradient(g, 83, 8);
    ASSERT_EQ(out.size(), 1u + 12u * 5u);
    EXPECT_EQ(out[0], 0x0C);  // spread 0, interpolation 0, 12 stops
    EXPECT_EQ((Bytes(out.begin() + 1, out.begin() + 6)), (Bytes{0, 0, 0, 255, 200}));
  }
  {
    const Bytes out = WriteGradient(g, 32, 8);
    ASSERT_EQ(out.size(), 1u + 8u * 5u);
    EXPECT_EQ(out[0], 8);
  }
  {
    const Bytes out = WriteGradient(g, 22, 8);  // RGB colours
    // Without alpha a stop takes 4 bytes, so bytes 5 to 8 are the second stop: ratio 23, then its
    // red, green and blue.
    ASSERT_EQ(out.size(), 1u + 8u * 4u);
    EXPECT_EQ((Bytes(out.begin() + 5, out.begin() + 9)), (Bytes{23, 10, 1, 254}));
  }
  {
    const Bytes out = WriteGradient(g, 83, 7);  // long form needs SWF 8
    EXPECT_EQ(out[0], 8);
  }
  CGradient radial(true);
  radial.AddColorStop(CColor(255, 0, 0), 0, true);
  radial.SetFocalPoint(0.5);
  radial.SetSpreadMode(CGradient::kSpreadReflect);
  radial.SetInterpolationMode(CGradient::kInterpolationLinear);
  // 0x51 packs spread 1, interpolation 1 and one stop into 2, 2 and 4 bits. The focal point
  // follows the stops as 8.8 fixed point, low byte first: 0.5 is 0x0080.
  EXPECT_EQ(WriteGradient(radial, 83, 8), (Bytes{0x51, 0, 255, 0, 0, 255, 0x80, 0x00}));
}

TEST(GradientTest, ReadsRecordsBack) {
  TestDocument doc8;
  TestHost host(83);
  host.document = &doc8;
  CGradient g(true);
  g.SetParent(&host);
  AddStops(g, 12, 100);
  g.SetSpreadMode(CGradient::kSpreadRepeat);
  g.SetFocalPoint(-0.25);
  CSwf w;
  w.SetSwfVersion(8);
  g.WriteToSwf(w);
  const Bytes out = Written(w);

  CGradient back(true);
  back.SetParent(&host);
  back.SetFocalPoint(1.0);  // the FOCALGRADIENT mark
  CSwfArchive ar(nullptr, CString(), out.data(), out.size());
  ASSERT_TRUE(back.ReadFromSwf(ar));
  EXPECT_TRUE(back.IsEqual(&g));

  // Seven bytes hold the header, the first 5-byte stop and one byte of the second, so the read
  // breaks off inside a stop.
  CSwfArchive shortData(nullptr, CString(), out.data(), 7);
  EXPECT_FALSE(back.ReadFromSwf(shortData));
}

TEST(GradientTest, MorphGradientPairsStops) {
  TestHost host(46);
  CGradient start, end;
  start.SetParent(&host);
  end.SetParent(&host);
  start.AddColorStop(CColor(1, 2, 3, 4), 10, true);
  end.AddColorStop(CColor(5, 6, 7, 8), 20, true);
  end.AddColorStop(CColor(9, 9, 9, 9), 30, true);
  CSwf w;
  // Each pair is written start first. The second has no start stop, so ratio 255 and the end
  // colour stand in for it, as in Interpolate.
  start.WriteToSwfMorph(w, &end);
  EXPECT_EQ(Written(w), (Bytes{2, 10, 1, 2, 3, 4, 20, 5, 6, 7, 8, 255, 9, 9, 9, 9, 30, 9, 9, 9, 9}));
}

// Builds the part that schemas 1 to 3 share, up to the last stop. The schema byte is separate from
// the class schema, which stays 3; callers append the tail.
ArchiveBytes GradientHead(unsigned schema) {
  ArchiveBytes b;
  b.NewClass("CGradient", 3).Child().U8(schema).Count(2);
  b.NewClass("CGradRecord", 1).RGBA(255, 0, 0, 255).U8(1).U8(0);
  b.ClassRef(4).RGBA(0, 0, 255, 128).U8(1).U8(255);
  return b;
}

TEST(GradientTest, ArchiveFormOfEverySchema) {
  CGradient g(true);
  g.AddColorStop(CColor(255, 0, 0, 255), 0, true);
  g.AddColorStop(CColor(0, 0, 255, 128), 255, true);
  g.SetSpreadMode(2);
  g.SetInterpolationMode(1);
  g.SetFocalPoint(0.25);
  const Bytes stored = StoreObject(&g);
  ArchiveBytes current = GradientHead(3);
  current.U32(2).U32(1).U8(1).F64(0.25);
  EXPECT_EQ(stored, current.b);
  auto loaded = LoadObject<CGradient>(stored);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->IsEqual(&g));

  ArchiveBytes schema2 = GradientHead(2);
  // Schema 2 keeps an SWF fill type where schema 3 has a radial flag: 0x13 loads as radial, 0x10
  // as linear. Schema 1 has no tail and loads as linear with spread 0.
  schema2.U32(1).U32(0).U8(0x13).F64(0.5);
  auto focal = LoadObject<CGradient>(schema2.b);
  EXPECT_TRUE(focal->IsRadial());
  EXPECT_EQ(focal->GetSpreadMode(), 1);
  EXPECT_EQ(focal->GetFocalPoint(), 0.5);
  ArchiveBytes linear2 = GradientHead(2);
  linear2.U32(0).U32(0).U8(0x10).F64(0);
  EXPECT_FALSE(LoadObject<CGradient>(linear2.b)->IsRadial());

  auto old = LoadObject<CGradient>(GradientHead(1).b);
  EXPECT_EQ(old->GetRecordCount(), 2);
  EXPECT_FALSE(old->IsRadial());
  EXPECT_EQ(old->GetSpreadMode(), 0);

  ArchiveBytes newer = GradientHead(4);
  EXPECT_THROW(LoadObject<CGradient>(newer.b), CUserException);
}

TEST(GradientTest, DamagedStopListsAreErrors) {
  // More stops than any gradient holds.
  ArchiveBytes many;
  many.NewClass("CGradient", 3).Child().U8(3).Count(16);
  for (int i = 0; i < 16; ++i) many.Null();
  EXPECT_THROW(LoadObject<CGradient>(many.b), CArchiveException);
  // A null stop, and the same stop twice (index 5 is the first stop: 1 the
  // gradient class, 2 the gradient, 3 its own map entry, 4 the stop class).
  ArchiveBytes null;
  null.NewClass("CGradient", 3).Child().U8(3).Count(1).Null().U32(0).U32(0).U8(0).F64(0);
  EXPECT_THROW(LoadObject<CGradient>(null.b), CArchiveException);
  ArchiveBytes twice;
  twice.NewClass("CGradient", 3).Child().U8(3).Count(2);
  twice.NewClass("CGradRecord", 1).RGBA(1, 1, 1, 1).U8(1).U8(0).ObjectRef(5).U32(0).U32(0).U8(0).F64(0);
  EXPECT_THROW(LoadObject<CGradient>(twice.b), CArchiveException);
}

}  // namespace
