#include <gtest/gtest.h>

#include <algorithm>

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "style_test_support.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "support/artifacts.h"
#include "swf/format/swf_archive.h"

namespace {

using namespace styletest;

TEST(SolidColorTest, ArchiveFormAndRoundTrip) {
  CSolidColor color(CColor(10, 20, 30, 40));
  const Bytes stored = StoreObject(&color);
  ArchiveBytes expected;
  expected.NewClass("CSolidColor", 1).RGBA(10, 20, 30, 40).U8(1);
  EXPECT_EQ(stored, expected.b);

  auto loaded = LoadObject<CSolidColor>(stored);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->IsEqual(&color));
}

TEST(SolidColorTest, OldColourRecordAndNewerSchema) {
  // A colour record of version 1 holds the four bytes alone; the HSV values
  // are computed from them.
  ArchiveBytes old;
  old.NewClass("CSolidColor", 1).Child().U8(1).U8(255).U8(0).U8(0).U8(128).U8(1);
  auto loaded = LoadObject<CSolidColor>(old.b);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->GetColor().IsEqual(CColor(255, 0, 0, 128)));

  ArchiveBytes newer;
  newer.NewClass("CSolidColor", 1).RGBA(1, 2, 3, 4).U8(2);
  EXPECT_THROW(LoadObject<CSolidColor>(newer.b), CUserException);
}

TEST(SolidColorTest, SwatchBlendsOverMidGrey) {
  EXPECT_EQ(CSolidColor::SwatchColor(CColor(0, 0, 0, 0)), RGB(192, 192, 192));
  EXPECT_EQ(CSolidColor::SwatchColor(CColor(255, 0, 0, 128)), RGB(224, 96, 96));
  EXPECT_EQ(CSolidColor::SwatchColor(CColor(12, 34, 56, 255)), RGB(12, 34, 56));

  CCanvas canvas(20, 10);
  CSolidColor(CColor(255, 0, 0, 128)).DrawSwatch(canvas, CRect(5, 2, 15, 8));
  EXPECT_EQ(canvas.GetPixel(5, 2), RGB(224, 96, 96));
  EXPECT_EQ(canvas.GetPixel(14, 7), RGB(224, 96, 96));
  EXPECT_EQ(canvas.GetPixel(4, 2), RGB(255, 255, 255));
  EXPECT_EQ(canvas.GetPixel(15, 7), RGB(255, 255, 255));
  kovrin::test::WriteArtifact(".png", canvas.EncodePng());
}

TEST(SolidColorTest, CopyFromAnyColourRecord) {
  CSolidColor a;
  CRGBA record(CColor(1, 2, 3, 4));
  a.CopyFrom(&record);
  EXPECT_TRUE(a.GetColor().IsEqual(CColor(1, 2, 3, 4)));
  EXPECT_TRUE(a.IsEqual(&record));
}

CStrokeStyle MakeStroke() {
  CStrokeStyle s;
  s.SetWidth(300);
  s.SetStartCap(CStrokeStyle::kCapSquare);
  s.SetJoin(CStrokeStyle::kJoinMiter);
  s.SetEndCap(CStrokeStyle::kCapNone);
  s.SetNoHScale(true);
  s.SetPixelHinting(true);
  s.SetMiterLimitFactor(0x0280);
  s.GetDashes().Add(3);
  s.GetDashes().Add(2);
  return s;
}

TEST(StrokeStyleTest, ArchiveFormAndRoundTrip) {
  const CStrokeStyle s = MakeStroke();
  const Bytes stored = StoreObject(&s);
  ArchiveBytes expected;
  expected.NewClass("CStrokeStyle", 1).Child().U8(1);
  expected.U8(2).U8(2).U8(1).U8(0).U8(1).U8(0).U8(1).U16(0x0280).U16(300);
  expected.Count(2).U32(3).U32(2);
  EXPECT_EQ(stored, expected.b);

  auto loaded = LoadObject<CStrokeStyle>(stored);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->IsEqual(&s));

  // Any non-zero flag byte loads as true.
  ArchiveBytes flags;
  flags.NewClass("CStrokeStyle", 1).Child().U8(1).U8(0).U8(0).U8(7).U8(0).U8(0).U8(9).U8(0).U16(0).U16(20).Count(0);
  auto f = LoadObject<CStrokeStyle>(flags.b);
  EXPECT_TRUE(f->GetNoHScale());
  EXPECT_TRUE(f->GetNoClose());
  EXPECT_FALSE(f->GetNoVScale());
}

TEST(StrokeStyleTest, DamagedDashCountIsAnError) {
  ArchiveBytes b;
  b.NewClass("CStrokeStyle", 1).Child().U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U16(0).U16(20);
  b.U16(0xFFFF).U32(0x40000000);  // a count far beyond the data
  EXPECT_THROW(LoadObject<CStrokeStyle>(b.b), CArchiveException);
}

TEST(StrokeStyleTest, EqualityCoversTheDashPattern) {
  CStrokeStyle a = MakeStroke();
  CStrokeStyle b = MakeStroke();
  EXPECT_TRUE(a.IsEqual(&b));
  b.GetDashes()[1] = 4;
  EXPECT_FALSE(a.IsEqual(&b));
  b.CopyFrom(&a);
  EXPECT_TRUE(a.IsEqual(&b));
}

TEST(StrokeStyleTest, WritesWidthOnlyAndLineStyle2Fields) {
  const CStrokeStyle s = MakeStroke();
  {
    CSwf w;
    s.WriteToSwf(w, 1.0, true, false);
    EXPECT_EQ(Written(w), (Bytes{0x2C, 0x01}));
  }
  {
    CSwf w;
    s.WriteToSwf(w, 1.5, false, true);
    // width 450; caps 2, join 2, fill 1, noH 1, noV 0, hinting 1, reserved,
    // noClose 0, end cap 1; miter factor.
    EXPECT_EQ(Written(w), (Bytes{0xC2, 0x01, 0xAD, 0x01, 0x80, 0x02}));
  }
  CStrokeStyle thin;
  thin.SetWidth(20);
  for (auto [scale, width] : {std::pair{1.5, 30}, std::pair{0.026, 1}, std::pair{0.024, 0}}) {
    CSwf w;
    thin.WriteToSwf(w, scale, true, false);
    EXPECT_EQ(Written(w), (Bytes{BYTE(width), 0})) << scale;
  }
}

TEST(StrokeStyleTest, ReadsLineStyle2FieldsAndMiterOnlyForMiterJoins) {
  const Bytes round = {0x64, 0x00, 0x40, 0x06, 0xAA};  // start cap 1, join 0, no close, end cap 2
  CSwfArchive ar(nullptr, CString(), round.data(), round.size());
  CStrokeStyle s;
  bool hasFill = true;
  ASSERT_TRUE(s.ReadFromSwf(ar, false, hasFill));
  EXPECT_FALSE(hasFill);
  EXPECT_EQ(s.GetWidth(), 100);
  EXPECT_EQ(s.GetStartCap(), 1);
  EXPECT_EQ(s.GetJoin(), 0);
  EXPECT_TRUE(s.GetNoClose());
  EXPECT_EQ(s.GetEndCap(), 2);
  EXPECT_EQ(ar.GetPosition(), 4);  // the miter limit is not read

  const Bytes miter = {0x64, 0x00, 0x28, 0x00, 0x00, 0x03};
  CSwfArchive ar2(nullptr, CString(), miter.data(), miter.size());
  ASSERT_TRUE(s.ReadFromSwf(ar2, false, hasFill));
  EXPECT_TRUE(hasFill);
  EXPECT_EQ(s.GetJoin(), CStrokeStyle::kJoinMiter);
  EXPECT_EQ(s.GetMiterLimitFactor(), 0x0300);

  const Bytes shortMiter = {0x64, 0x00, 0x20, 0x00, 0x00};
  CSwfArchive ar3(nullptr, CString(), shortMiter.data(), shortMiter.size());
  EXPECT_FALSE(s.ReadFromSwf(ar3, false, hasFill));

  const Bytes widthOnly = {0x14, 0x00};
  CSwfArchive ar4(nullptr, CString(), widthOnly.data(), widthOnly.size());
  ASSERT_TRUE(s.ReadFromSwf(ar4, true, hasFill));
  EXPECT_EQ(s.GetWidth(), 20);
  EXPECT_EQ(s.GetJoin(), 0);
  EXPECT_EQ(s.GetMiterLimitFactor(), 0);
}

TEST(StrokeStyleTest, MorphFieldsTakeFlagsFromTheStart) {
  CStrokeStyle start = MakeStroke();
  CStrokeStyle end;
  end.SetWidth(40);
  end.SetJoin(CStrokeStyle::kJoinRound);
  CSwf w;
  start.WriteMorphToSwf(w, &end, 1.0, 0.5, false, false);
  EXPECT_EQ(Written(w), (Bytes{0x2C, 0x01, 0x14, 0x00, 0xA5, 0x01, 0x80, 0x02}));
}

TEST(StrokeStyleTest, DashPatternText) {
  CStrokeStyle s;
  s.GetDashes().Add(3);
  s.GetDashes().Add(2);
  s.GetDashes().Add(0);
  EXPECT_EQ(s.FormatDashPattern(), CString("---..-"));

  struct Case {
    const char* text;
    std::vector<DWORD> dashes;
  } cases[] = {
      {"..--", {2, 2}},
      {"-- -", {2, 1, 1}},
      {"", {}},
      {"-x-", {1, 1, 1}},
      {"..", {0, 2}},
  };
  for (const Case& c : cases) {
    s.SetDashPattern(CString(c.text));
    std::vector<DWORD> got(s.GetDashes().begin(), s.GetDashes().end());
    EXPECT_EQ(got, c.dashes) << c.text;
  }
}

TEST(StrokeStyleTest, InterpolateBlendsTheWidthOnly) {
  CStrokeStyle a, b, r = MakeStroke();
  a.SetWidth(10);
  b.SetWidth(30);
  ASSERT_TRUE(r.Interpolate(&a, &b, 0.5));
  EXPECT_EQ(r.GetWidth(), 20);
  EXPECT_EQ(r.GetDashes().GetSize(), 0);
  EXPECT_EQ(r.GetJoin(), CStrokeStyle::kJoinMiter);
  EXPECT_FALSE(r.Interpolate(&a, nullptr, 0.5));
}

TEST(StrokeStyleTest, MiterLimitIsStoredAsFixedPoint) {
  CStrokeStyle s;
  s.SetMiterLimit(3.0);
  EXPECT_EQ(s.GetMiterLimitFactor(), 768);
  s.SetMiterLimit(1e9);
  EXPECT_EQ(s.GetMiterLimitFactor(), 65535);
  s.SetMiterLimit(-2);
  EXPECT_EQ(s.GetMiterLimitFactor(), 0);
}

}  // namespace

namespace {
// Dark pixels of a canvas (the sample line is black on white).
int DarkPixels(const CCanvas& canvas) {
  int n = 0;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x)
      if (const COLORREF c = canvas.GetPixel(x, y); std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) < 100) ++n;
  return n;
}
}  // namespace

// The preview draws a sample line with the stroke: wider for a wider
// stroke, broken by the dash pattern, inside the rectangle only.
TEST(StrokeStyleTest, PreviewDrawsTheSampleLine) {
  struct Case {
    const char* name;
    WORD width;
    const char16_t* dashes;
    BYTE cap;
  };
  const Case cases[] = {{"hairline", 0, u"", CStrokeStyle::kCapRound},
                        {"wide", 80, u"", CStrokeStyle::kCapNone},
                        {"dashed", 80, u"---...", CStrokeStyle::kCapNone}};
  std::vector<int> dark;
  for (const Case& c : cases) {
    CStrokeStyle s;
    s.SetWidth(c.width);
    s.SetDashPattern(CString(c.dashes));
    s.SetStartCap(c.cap);
    s.SetEndCap(c.cap);
    CCanvas canvas(90, 30, RGB(10, 200, 10));
    s.DrawPreview(canvas, CRect(5, 5, 85, 25));
    EXPECT_EQ(canvas.GetPixel(2, 2), RGB(10, 200, 10)) << c.name << ": nothing outside the rectangle";
    EXPECT_EQ(canvas.GetPixel(6, 6), RGB(255, 255, 255)) << c.name << ": on white";
    dark.push_back(DarkPixels(canvas));
    kovrin::test::WriteArtifact(".png", canvas.EncodePng(), std::string("StrokeStyleTest.PreviewDrawsTheSampleLine-") + c.name);
  }
  EXPECT_GT(dark[0], 40) << "a line across the item";
  EXPECT_GT(dark[1], dark[0] * 2) << "four pixels wide";
  EXPECT_LT(dark[2], dark[1] * 4 / 5) << "the gaps of the dashes";
  EXPECT_GT(dark[2], dark[1] / 5);
}
