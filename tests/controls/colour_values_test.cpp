// The values behind the colour controls: the palette's colours and
// geometry, the texts of linked fields, the slider and field axes and the
// picker's typed-value conversions. No display needed.
#include <gtest/gtest.h>

#include <set>

#include "base/values/color.h"
#include "controls/color_button.h"
#include "controls/color_picker.h"
#include "controls/gradient_slider.h"

namespace {

TEST(ColourPalette, GridHoldsEveryWebSafeColourOnce) {
  std::set<COLORREF> seen;
  for (int row = 0; row < 12; ++row) {
    for (int column = 0; column < 18; ++column) {
      const COLORREF c = PaletteGridColor(column, row);
      for (BYTE ch : {GetRValue(c), GetGValue(c), GetBValue(c)}) EXPECT_EQ(ch % 51, 0);
      seen.insert(c);
    }
  }
  EXPECT_EQ(seen.size(), 216u);
  // Red index r, green g, blue b sit at column r + 6 (g mod 3), row 6 (g div 3) + b.
  struct Case {
    int r, g, b;
  } cases[] = {{0, 0, 0}, {5, 0, 0}, {0, 1, 0}, {2, 4, 3}, {5, 5, 5}, {1, 3, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(PaletteGridColor(c.r + 6 * (c.g % 3), 6 * (c.g / 3) + c.b), RGB(51 * c.r, 51 * c.g, 51 * c.b));
  EXPECT_EQ(PaletteSideColor(0), RGB(0, 0, 0));
  EXPECT_EQ(PaletteSideColor(5), RGB(255, 255, 255));
  EXPECT_EQ(PaletteSideColor(6), RGB(255, 0, 0));
  EXPECT_EQ(PaletteSideColor(11), RGB(255, 0, 255));
}

TEST(ColourPalette, SnapSizeMakesSquareCells) {
  struct Case {
    CSize window;
    bool shrink;
    CSize expected;
  } cases[] = {
      {CSize(230, 150), false, CSize(249, 158)},
      {CSize(230, 150), true, CSize(230, 146)},
      {CSize(100, 146), false, CSize(230, 146)},  // already a multiple of 12
      {CSize(10, 2), false, CSize(2, 2)},
      {CSize(10, 0), true, CSize(2, 2)},  // too small: no cells, never negative
  };
  for (const Case& c : cases) {
    const CSize s = SnapPaletteSize(c.window, c.shrink);
    EXPECT_EQ(s.cx, c.expected.cx) << c.window.cx << "x" << c.window.cy << " shrink " << c.shrink;
    EXPECT_EQ(s.cy, c.expected.cy) << c.window.cx << "x" << c.window.cy << " shrink " << c.shrink;
  }
  // On a snapped palette every cell is as wide as it is high.
  const CRect draw(0, 1, 248, 157);
  for (int column = -1; column < 18; ++column) {
    const CRect r = PaletteCellRect(draw, column, 3);
    EXPECT_EQ(r.Width(), r.Height()) << column;
  }
}

TEST(ColourFields, TextsOfLinkedFields) {
  EXPECT_EQ(ColorFieldHex(RGB(0x12, 0xAB, 0x0F)), u"12AB0F");
  EXPECT_EQ(ColorFieldHex(0), u"000000");
  const std::pair<int, const char16_t*> alphas[] = {{0, u"0"}, {1, u"0"}, {2, u"1"}, {128, u"50"}, {255, u"100"}};
  for (auto [a, text] : alphas) EXPECT_EQ(ColorFieldAlpha(a), text) << a;
  EXPECT_EQ(ColorFieldByte(7), u"7");
  EXPECT_EQ(ColorFieldPercent(99.6), u"100");
}

TEST(ColourPicker, TypedValueConversions) {
  const std::pair<const char16_t*, DWORD> hex[] = {
      {u"ff8000", 0xFF8000}, {u" 12 ", 0x12}, {u"1234567", 0x123456}, {u"zz", 0},
      {u"12g4", 0x12},       {u"", 0},        {u"FFFFFFFFFFFF", 0xFFFFFF},
  };
  for (auto [text, v] : hex) EXPECT_EQ(ParseHexColorText(CString(text)), v) << CString(text).ToUtf8();
  EXPECT_EQ(AlphaToPercent(128), 50) << "128 x 100 / 255 + 0.5 truncated";
  EXPECT_EQ(PercentToAlpha(50), 127);
  EXPECT_EQ(AlphaToPercent(255), 100);
  EXPECT_EQ(PercentToAlpha(100), 255);
  EXPECT_EQ(PercentToAlpha(250), 255) << "clamped";
  EXPECT_EQ(PercentToAlpha(-5), 0);
}

// A colour put on the slider or field of each axis comes back from the
// position it is shown at.
TEST(GradientAxes, PositionsLeadBackToTheColour) {
  const CColor colours[] = {CColor(200, 40, 90), CColor(0, 0, 0), CColor(255, 255, 255), CColor(12, 200, 255)};
  for (int mode = 0; mode < 6; ++mode) {
    for (const CColor& c : colours) {
      const CColor s = SliderColor(mode, c, SliderPosition(mode, c));
      EXPECT_NEAR(s.GetRed(), c.GetRed(), 1) << mode;
      EXPECT_NEAR(s.GetGreen(), c.GetGreen(), 1) << mode;
      EXPECT_NEAR(s.GetBlue(), c.GetBlue(), 1) << mode;
      double x = 0, y = 0;
      FieldPosition(mode, c, x, y);
      const CColor f = FieldColor(mode, c, x, y);
      EXPECT_NEAR(f.GetRed(), c.GetRed(), 1) << mode;
      EXPECT_NEAR(f.GetGreen(), c.GetGreen(), 1) << mode;
      EXPECT_NEAR(f.GetBlue(), c.GetBlue(), 1) << mode;
    }
  }
  // The slider's top on the red axis is full red, the other channels kept.
  EXPECT_EQ(SliderColor(kAxisRed, CColor(0, 10, 20), 1.0).GetCOLORREF(), RGB(255, 10, 20));
  // Out-of-range positions are clamped.
  EXPECT_EQ(SliderColor(kAxisBlue, CColor(0, 0, 0), 7.0).GetCOLORREF(), RGB(0, 0, 255));
}

}  // namespace
