/*
 * Checks a colour held both as 8-bit channels and as hue, saturation and value, and the
 * multiply-and-add transform that changes it. Setting one side recomputes the other, but a colour
 * marked undefined lets its channels change alone. A transform scales a channel by mult/256, adds
 * an offset and clamps to a byte, and two transforms can be folded into one with the same
 * arithmetic.
 */
#include <gtest/gtest.h>

#include "base/values/color.h"

namespace {

TEST(CColorTest, DefaultIsOpaqueBlack) {
  CColor c;
  EXPECT_EQ(c.GetAlpha(), 255);
  EXPECT_EQ(c.GetHue(), 0);
  EXPECT_EQ(c.GetValue(), 0);
  EXPECT_EQ(c.GetText(), CString("FF000000"));
  EXPECT_EQ(CColor(255, 0, 0).GetText(), CString("FFFF0000"));
  EXPECT_EQ(CColor(RGB(1, 2, 3), 4).GetARGB(), 0x04010203u);
  EXPECT_EQ(CColor(1, 2, 3).GetCOLORREF(), RGB(1, 2, 3));
}

TEST(CColorTest, HueOfPrimaryAndMixedColours) {
  struct Case { BYTE r, g, b; double hue; };
  const Case cases[] = {{255, 0, 0, 0}, {0, 255, 0, 120}, {0, 0, 255, 240}, {255, 0, 255, 300}, {255, 255, 0, 60}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(CColor(c.r, c.g, c.b).GetHue(), c.hue) << int(c.r) << int(c.g) << int(c.b);
}

TEST(CColorTest, GreyAndHsvRoundTrip) {
  CColor c;
  c.SetRGB(128, 128, 128);
  EXPECT_EQ(c.GetSaturation(), 0);
  EXPECT_EQ(c.GetHue(), 0);
  EXPECT_DOUBLE_EQ(c.GetValue(), 128.0 / 255.0);
  // Half of 255 is 127.5 and rounds up to 128. Without saturation the hue has no effect on the
  // channels, yet SetHSV keeps the 200 it was given.
  c.SetHSV(200, 0, 0.5);
  EXPECT_EQ(c.GetRed(), 128);
  EXPECT_EQ(c.GetGreen(), 128);
  EXPECT_EQ(c.GetBlue(), 128);
  EXPECT_EQ(c.GetHue(), 200);
  CColor a, b, z;
  a.SetHSV(-30, 1, 1);
  b.SetHSV(330, 1, 1);
  EXPECT_EQ(a.GetARGB(), b.GetARGB());
  a.SetHSV(360, 1, 1);
  z.SetHSV(0, 1, 1);
  EXPECT_EQ(a.GetARGB(), z.GetARGB());
}

TEST(CColorTest, UndefinedMarkSurvivesChannelChanges) {
  CColor c(10, 20, 30);
  // A value of -1 is the undefined mark, so SetRGB must not recompute the hue side here or the
  // mark would be lost.
  c.SetHSV(50, 0.5, -1);
  ASSERT_TRUE(c.IsUndefined());
  c.SetRGB(1, 2, 3);
  EXPECT_EQ(c.GetRed(), 1);
  EXPECT_EQ(c.GetHue(), 50);
  EXPECT_TRUE(c.IsUndefined());
}

TEST(CColorTransformTest, ApplyClampsAndTruncates) {
  struct Case { LONG mult, add; BYTE in, out; };
  // Half a unit (128) is added to the product before the division by 256, which drops the fraction
  // toward zero: (-256 * 200 + 128) / 256 is -199, and adding 255 gives 56.
  const Case cases[] = {{256, 0, 200, 200}, {512, 0, 200, 255}, {-256, 255, 200, 56}, {128, 0, 1, 1}, {128, 0, 0, 0}};
  for (const Case& c : cases) {
    CColorTransform t;
    t.SetMult(CColorTransform::kRed, c.mult);
    t.SetAdd(CColorTransform::kRed, c.add);
    CColor color(c.in, 0, 0);
    t.Apply(color);
    EXPECT_EQ(color.GetRed(), c.out) << c.mult << " " << c.add << " " << int(c.in);
  }
  CColor c(10, 20, 30);
  CColorTransform red;
  red.SetAdd(CColorTransform::kRed, 100);
  red.Apply(c);
  EXPECT_EQ(c.GetHue(), CColor(110, 20, 30).GetHue());  // hue follows
}

TEST(CColorTransformTest, ConcatAndSolidColour) {
  CColorTransform a(128, 256, 256, 256, 10, 0, 0, 0), b(128, 256, 256, 256, 5, 0, 0, 0);
  a.Concat(b);
  EXPECT_EQ(a.GetMult(CColorTransform::kAlpha), 64);
  EXPECT_EQ(a.GetAdd(CColorTransform::kAlpha), 10);  // (10*128+128)/256 + 5
  EXPECT_TRUE(CColorTransform().IsIdentity());
  CColorTransform s;
  s.SetSolidColor(CColor(1, 2, 3, 128));
  // Alpha 255 has to become 256, a factor of exactly one; 128 becomes 129.
  EXPECT_EQ(s.GetMult(CColorTransform::kAlpha), 129);
  EXPECT_EQ(s.GetMult(CColorTransform::kRed), 0);
  EXPECT_EQ(s.GetAdd(CColorTransform::kBlue), 3);
  s.SetSolidColor(CColor(1, 2, 3, 255));
  EXPECT_EQ(s.GetMult(CColorTransform::kAlpha), 256);
  EXPECT_EQ(CColorTransform::Combine(CColorTransform(), s), s);
}

}  // namespace
