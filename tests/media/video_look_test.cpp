// What a placed video's effects do to each picture before it is coded: the
// background colour under see-through pixels, colour adjustments and
// pixelation into cells of their mean colour.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "media/video_pixels.h"

namespace video_look_test {

namespace {

// A picture whose every pixel differs: blue and green from the place,
// red from their sum, opaque.
std::vector<DWORD> Ramp(int w, int h) {
  std::vector<DWORD> p(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | DWORD(x * 20) | DWORD(y * 20) << 8 | DWORD((x + y) * 9) << 16;
  return p;
}

TEST(VideoLook, BackgroundShowsOnlyUnderSeeThroughPixels) {
  struct Case {
    DWORD pixel, colour, expected;
  };
  for (const Case& c : {
           Case{0x00000000u, 0xFFFFFF, 0xFFFFFFFFu},  // clear over white: white
           Case{0x00123456u, 0x0000FF, 0xFFFF0000u},  // clear over red (a COLORREF): red in blue-green-red order
           Case{0xFF102030u, 0x0000FF, 0xFF102030u},  // opaque: kept
           Case{0x80FF0000u, 0x000000, 0xFF800000u},  // half over black: half the pixel
           Case{0x00000000u, 0x1000000, 0x00000000u},  // no colour: untouched
       }) {
    DWORD p = c.pixel;
    PaintBackgroundUnder(&p, 1, c.colour);
    EXPECT_EQ(p, c.expected) << std::hex << c.pixel << " over " << c.colour;
  }
}

TEST(VideoLook, PixelationPaintsCellsInTheirMeanColour) {
  const int w = 10, h = 10;
  const std::vector<DWORD> ramp = Ramp(w, h);
  auto colours = [](const std::vector<DWORD>& p) { return std::set<DWORD>(p.begin(), p.end()).size(); };
  {
    // Amount 1 keeps every pixel.
    std::vector<DWORD> p = ramp;
    PixelatePixels(w, h, p.data(), 1.0);
    EXPECT_EQ(p, ramp);
  }
  {
    // Amount 0: one cell, the whole picture in its rounded mean.
    std::vector<DWORD> p = ramp;
    PixelatePixels(w, h, p.data(), 0.0);
    EXPECT_EQ(colours(p), 1u);
    // Blue runs 0, 20, ..., 180 across: mean 90.
    EXPECT_EQ(p[0] & 0xFF, 90u);
    EXPECT_EQ(p[0] >> 24, 255u) << "alpha kept";
  }
  {
    // 0.5 on 10 x 10: round(5.5) = 6 cells each way, edges 2, 3, 5, 7, 8, 10.
    std::vector<DWORD> p = ramp;
    PixelatePixels(w, h, p.data(), 0.5);
    EXPECT_EQ(colours(p), 36u);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_NE(p[1], p[2]);
    EXPECT_EQ(p[2], p[w + 2]) << "rows 0 and 1 share a cell";
    EXPECT_NE(p[w + 2], p[w * 2 + 2]);
    EXPECT_EQ(p[0] & 0xFF, 10u) << "mean of 0 and 20";
  }
}

TEST(VideoLook, AdjustmentsChangeOnlyWhenAsked) {
  const std::vector<DWORD> ramp = Ramp(8, 4);
  std::vector<DWORD> p = ramp;
  AdjustPixels(8, 4, p.data(), 0, 0, 0, 0);
  EXPECT_EQ(p, ramp) << "nothing asked";
  AdjustPixels(8, 4, p.data(), 0, 0.5, 0, 0);
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_GE(p[i] & 0xFF, ramp[i] & 0xFF) << "brighter";
    EXPECT_EQ(p[i] >> 24, 255u);
  }
  EXPECT_NE(p, ramp);
  // Saturation -1 leaves grey.
  p = ramp;
  AdjustPixels(8, 4, p.data(), 0, 0, -1, 0);
  for (DWORD q : p) {
    const int b = int(q & 0xFF), g = int((q >> 8) & 0xFF), r = int((q >> 16) & 0xFF);
    EXPECT_LE(std::abs(b - g), 1);
    EXPECT_LE(std::abs(g - r), 1);
  }
  // The whole look: a plain one changes nothing.
  p = ramp;
  ApplyVideoLook(8, 4, p.data(), VideoLook());
  EXPECT_EQ(p, ramp);
  EXPECT_TRUE(VideoLook().IsPlain());
  VideoLook pixelated;
  pixelated.resolution = 0.25;
  EXPECT_FALSE(pixelated.IsPlain());
}

}  // namespace

}  // namespace video_look_test
