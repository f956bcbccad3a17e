// The pictures of the objects' kinds: every icon id the movie's objects
// and library content name draws a picture of its own, scaled into the
// rectangle asked for; a disabled one is grey; an unknown id draws nothing.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "controls/object_icons.h"
#include "platform/canvas.h"

namespace {

// The picture's pixels as a string, for telling pictures apart.
std::vector<COLORREF> Pixels(const CCanvas& c) {
  std::vector<COLORREF> out;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) out.push_back(c.GetPixel(x, y));
  return out;
}

TEST(ObjectIcons, EveryKindHasAPictureOfItsOwn) {
  const int ids[] = {680, 601, 535, 536, 689, 678, 530, 696, 711, 705, 710, 518, 735, 583, 596,
                     604, 588, 684, 693, 519, 520, 521, 522, 523, 524, 525, 526, 527, 528,
                     // The timeline's: flag columns, frame-event marks, corner buttons.
                     752, 602, 634, 661, 500, 501, 502, 503, 505, 548, 551, 733};
  const COLORREF back = RGB(255, 255, 255);
  std::set<std::vector<COLORREF>> seen;
  for (int id : ids) {
    SCOPED_TRACE(id);
    CCanvas canvas(16, 16, back);
    ASSERT_TRUE(DrawObjectIcon(canvas, id, CRect(0, 0, 16, 16), false));
    int drawn = 0;
    for (COLORREF p : Pixels(canvas)) drawn += p != back;
    EXPECT_GE(drawn, 20) << "a picture, not a speck";
    EXPECT_TRUE(seen.insert(Pixels(canvas)).second) << "the same picture as another kind";
    // Disabled: the same shapes in grey.
    CCanvas grey(16, 16, back);
    DrawObjectIcon(grey, id, CRect(0, 0, 16, 16), true);
    for (COLORREF p : Pixels(grey)) EXPECT_TRUE(GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p));
  }
  CCanvas none(16, 16, back);
  EXPECT_FALSE(DrawObjectIcon(none, 12345, CRect(0, 0, 16, 16), false));
  for (COLORREF p : Pixels(none)) EXPECT_EQ(p, back);
}

TEST(ObjectIcons, APictureScalesIntoItsRectangleAndStaysInside) {
  // Twice the size at an offset, in a canvas larger than the rectangle.
  const COLORREF back = RGB(255, 255, 255);
  CCanvas canvas(60, 60, back);
  ASSERT_TRUE(DrawObjectIcon(canvas, 689, CRect(10, 20, 42, 52), false));
  int inside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      if (canvas.GetPixel(x, y) == back) continue;
      EXPECT_TRUE(x >= 10 && x < 42 && y >= 20 && y < 52) << x << "," << y;
      ++inside;
    }
  EXPECT_GT(inside, 4 * 150) << "the film fills most of its rectangle";
  CCanvas tiny(4, 4, back);
  EXPECT_FALSE(DrawObjectIcon(tiny, 689, CRect(0, 0, 2, 2), false)) << "too small to draw";
}

}  // namespace
