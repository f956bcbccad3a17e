// Screens of fewer colours: the format of each depth, the palette map's
// nearest entries, the conversion into each format and back, the dithers,
// and a rendered gradient reduced for a 16-bit and a 256-colour screen
// against the player's own 32-bit picture of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "player/pixel_formats.h"
#include "render_util.h"
#include "support/player_movie.h"

using namespace playertest;

namespace {

uint32_t Argb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
int Ch(uint32_t p, int k) { return int((p >> (16 - 8 * k)) & 0xFF); }

SPaletteMap Palette(int format) {
  const std::vector<uint32_t> colours = StandardPalette(format);
  SPaletteMap map;
  BuildPaletteMap(map, colours.data(), int(colours.size()));
  return map;
}

// Converted into `format` and read back.
std::vector<uint32_t> RoundTrip(int format, const std::vector<uint32_t>& pixels, int w, int h, int dither,
                                const SPaletteMap* palette) {
  std::vector<uint32_t> out = pixels;
  ReducePixels(format, out.data(), w, 0, 0, w, h, dither, palette);
  return out;
}

}  // namespace

TEST(PixelFormats, ScreenDepthsAndRowSizes) {
  struct Case {
    int depth, format, bits;
  } cases[] = {{1, kPixelIndex8, 8}, {4, kPixelIndex8, 8}, {8, kPixelIndex8, 8}, {15, kPixel555, 16},
               {16, kPixel555, 16},  {24, kPixel24, 24},   {32, kPixel32, 32}};
  for (const Case& c : cases) {
    EXPECT_EQ(PixelFormatForDepth(c.depth), c.format) << c.depth;
    EXPECT_EQ(PixelFormatBits(c.format), c.bits) << c.depth;
  }
  // Rows hold the width rounded up to four pixels.
  struct Row {
    int format, width, bytes;
  } rows[] = {{kPixelIndex1, 1, 1}, {kPixelIndex1, 9, 2},  {kPixelIndex2, 5, 2}, {kPixelIndex4, 5, 4},
              {kPixelIndex8, 5, 8}, {kPixel565, 3, 8},     {kPixel24, 5, 24},    {kPixel32, 1, 16}};
  for (const Row& r : rows) EXPECT_EQ(PixelFormatRowBytes(r.format, r.width), r.bytes) << r.format << " " << r.width;
}

// Every cell of the inverse table names an entry no farther from the cell's
// colour than any other entry, and each entry of the 256-colour palette is
// found again from its own colour.
TEST(PixelFormats, ThePaletteMapFindsTheNearestEntry) {
  for (int format : {kPixelIndex1, kPixelIndex2, kPixelIndex4, kPixelIndex8}) {
    SCOPED_TRACE(format);
    const SPaletteMap map = Palette(format);
    ASSERT_EQ(map.count, 1 << PixelFormatBits(format));
    for (int cell = 0; cell < 4096; ++cell) {
      auto value = [](int i) { return i == 15 ? 255 : i * 16; };
      const int rgb[3] = {value(cell >> 8), value((cell >> 4) & 15), value(cell & 15)};
      auto distance = [&](uint32_t c) {
        return std::abs(Ch(c, 0) - rgb[0]) + std::abs(Ch(c, 1) - rgb[1]) + std::abs(Ch(c, 2) - rgb[2]);
      };
      int best = 1 << 30;
      for (int e = 0; e < map.count; ++e) best = std::min(best, distance(map.colours[e]));
      ASSERT_EQ(distance(map.colours[map.inverse[cell]]), best) << "cell " << cell;
    }
  }
}

// Without dithering each format keeps its channels to its own precision;
// the formats that pack several pixels into a byte keep the neighbours'
// bits.
TEST(PixelFormats, EachFormatKeepsItsPrecision) {
  constexpr int w = 64, h = 4;
  std::vector<uint32_t> pixels(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = Argb(x * 4, 255 - x * 3, (x * 37 + y * 11) & 0xFF);
  struct Case {
    int format;
    int tolerance[3];
  } cases[] = {{kPixel555, {8, 8, 8}}, {kPixel565, {8, 4, 8}}, {kPixel24, {0, 0, 0}}, {kPixel32, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::vector<uint32_t> back = RoundTrip(c.format, pixels, w, h, kDitherNone, nullptr);
    for (size_t i = 0; i < pixels.size(); ++i) {
      for (int k = 0; k < 3; ++k) ASSERT_LE(std::abs(Ch(back[i], k) - Ch(pixels[i], k)), c.tolerance[k]) << i;
      ASSERT_EQ(back[i] >> 24, 0xFFu);
    }
  }
  // Black stays black and white white in the 16-bit formats, dithered
  // or not.
  for (int format : {kPixel555, kPixel565}) {
    const std::vector<uint32_t> back = RoundTrip(format, {Argb(0, 0, 0), Argb(255, 255, 255), 0, 0}, 4, 1,
                                                 kDitherOrdered, nullptr);
    EXPECT_EQ(back[0], Argb(0, 0, 0)) << format;
    EXPECT_EQ(back[1], Argb(255, 255, 255)) << format;
  }
  // Packed palette pixels: a black run written into a white row leaves the
  // pixels around it white.
  for (int format : {kPixelIndex1, kPixelIndex2, kPixelIndex4, kPixelIndex8}) {
    SCOPED_TRACE(format);
    const SPaletteMap map = Palette(format);
    const int rowBytes = PixelFormatRowBytes(format, 16);
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    const std::vector<uint32_t> white(16, Argb(255, 255, 255)), black(3, Argb(0, 0, 0));
    WritePixels(format, white.data(), 16, row.data(), rowBytes, 0, 0, 16, 1, kDitherNone, &map);
    WritePixels(format, black.data(), 3, row.data(), rowBytes, 5, 0, 3, 1, kDitherNone, &map);
    std::vector<uint32_t> back(16);
    ReadPixels(format, row.data(), rowBytes, 0, 0, 16, 1, &map, back.data(), 16);
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(back[size_t(x)], x >= 5 && x < 8 ? Argb(0, 0, 0) : Argb(255, 255, 255)) << x;
  }
}

// A flat colour between two levels of a 16-bit screen: the dither mixes
// the levels around it so that an 8 x 8 tile shows on average the colour
// itself, where the plain conversion is off by up to a level. On the
// 256-colour screen the dither mixes the cube's levels, more coarsely.
TEST(PixelFormats, DitheringAveragesToTheColour) {
  struct Case {
    int format;
    int dither;
    double bound;
  } cases[] = {{kPixel555, kDitherOrdered, 1.25},  {kPixel565, kDitherOrdered, 1.25},
               {kPixelIndex8, kDitherOrdered, 24}, {kPixelIndex8, kDitherDiffusion, 24}};
  const SPaletteMap map = Palette(kPixelIndex8);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " dither " << c.dither);
    double worstPlain = 0, worstDithered = 0;
    for (int v = 0; v < 256; v += 5) {
      const std::vector<uint32_t> flat(64, Argb(v, (v * 3) & 0xFF, 255 - v));
      const std::vector<uint32_t> plain = RoundTrip(c.format, flat, 8, 8, kDitherNone, &map);
      const std::vector<uint32_t> dithered = RoundTrip(c.format, flat, 8, 8, c.dither, &map);
      for (int k = 0; k < 3; ++k) {
        const int want = Ch(flat[0], k);
        double a = 0, b = 0;
        for (size_t i = 0; i < 64; ++i) {
          a += Ch(plain[i], k);
          b += Ch(dithered[i], k);
        }
        worstPlain = std::max(worstPlain, std::fabs(a / 64 - want));
        worstDithered = std::max(worstDithered, std::fabs(b / 64 - want));
      }
    }
    EXPECT_LE(worstDithered, c.bound);
    EXPECT_LT(worstDithered, worstPlain);
  }
  // Error diffusion of a colour that is a palette entry gives that entry
  // everywhere.
  const std::vector<uint32_t> flat(256, Argb(51, 102, 153));
  for (uint32_t p : RoundTrip(kPixelIndex8, flat, 16, 16, kDitherDiffusion, &map)) ASSERT_EQ(p, Argb(51, 102, 153));
}

// The player's picture of a gradient, reduced for a 16-bit and for a
// 256-colour screen: every pixel is one the screen can show, each stays near
// the 32-bit picture and the picture as a whole keeps its brightness; a
// rectangle reduced apart joins its surroundings without a seam (the dither
// follows the screen's coordinates).
TEST(PixelFormats, ARenderedGradientReducedForSmallerScreens) {
  FillStyle f;
  f.type = 0x10;
  f.a = f.d = int(200 * 20 / 32768.0 * 65536);
  f.tx = f.ty = 100 * 20;
  f.stops = {{0, 0x102040FF}, {255, 0xF0C020FF}};
  Movie m;
  ShapeRecords r;
  r.Rect(0, 0, 4000, 4000);
  m.Shape(1, 83, {f}, {}, r).Place(1, 1).ShowFrame();
  const Frame frame = RenderMovie(m.Bytes(), 200, 200, true);
  frame.Save("32");
  struct Case {
    int format;
    int dither;
    int pixelBound;
    double brightness;
    const char* name;
  } cases[] = {{kPixel555, kDitherOrdered, 16, 0.01, "555"}, {kPixelIndex8, kDitherOrdered, 60, 0.03, "256"},
               {kPixelIndex8, kDitherDiffusion, 80, 0.03, "256_diffusion"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SPaletteMap map = Palette(kPixelIndex8);
    Frame reduced = frame;
    ReducePixels(c.format, reduced.pixels.data(), 200, 0, 0, 200, 200, c.dither, &map);
    reduced.Save(c.name);
    std::set<uint32_t> shown;
    double sum32 = 0, sumReduced = 0;
    for (size_t i = 0; i < reduced.pixels.size(); ++i) {
      const uint32_t p = reduced.pixels[i], q = frame.pixels[i];
      for (int k = 0; k < 3; ++k) {
        ASSERT_LE(std::abs(Ch(p, k) - Ch(q, k)), c.pixelBound) << i;
        sum32 += Ch(q, k);
        sumReduced += Ch(p, k);
      }
      shown.insert(p);
    }
    EXPECT_NEAR(sumReduced / sum32, 1.0, c.brightness);
    // Only the screen's colours.
    for (uint32_t p : shown) {
      if (c.format == kPixel555) {
        for (int k = 0; k < 3; ++k) ASSERT_EQ(Ch(p, k), (Ch(p, k) >> 3) << 3 | Ch(p, k) >> 5) << std::hex << p;
      } else {
        bool inPalette = false;
        for (int e = 0; e < map.count && !inPalette; ++e) inPalette = map.colours[e] == p;
        ASSERT_TRUE(inPalette) << std::hex << p;
      }
    }
    if (c.dither == kDitherOrdered) {
      // A rectangle reduced apart is what the whole reduction made there.
      std::vector<uint32_t> piece = frame.pixels;
      ReducePixels(c.format, piece.data(), 200, 37, 53, 61, 45, c.dither, &map);
      for (int y = 53; y < 98; ++y)
        for (int x = 37; x < 98; ++x)
          ASSERT_EQ(piece[size_t(y) * 200 + x], reduced.pixels[size_t(y) * 200 + x]) << x << "," << y;
    }
  }
}

// The zoom outline: the zoom rectangle, where the view puts it, dotted in
// the inverse of the background colour (every other pixel, the dots going
// on around the corners); nothing without the host's flag or while the
// display draws the editor's own movie.
TEST(PixelFormats, TheZoomOutlineDotsTheZoomRectangle) {
  Movie m;
  m.Background(0x3366CC).ShowFrame();
  const uint32_t ink = 0xFFCC9933u;  // the inverse of 0x3366CC, as B, G, R, A
  struct Case {
    bool antialias, outline, directDraw;
    int zoom[4];        // twips: left, top, right, bottom
    int top, bottom;    // the outline's rows (x runs over the whole width)
  } cases[] = {
      {false, true, false, {500, 500, 1500, 1500}, 0, 99},
      {true, true, false, {500, 500, 1500, 1500}, 0, 99},
      {true, true, false, {0, 0, 2000, 1000}, 25, 74},  // wider than the view: centred
      {false, false, false, {500, 500, 1500, 1500}, -1, -1},
      {false, true, true, {500, 500, 1500, 1500}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.antialias << c.outline << c.directDraw << " " << c.zoom[3]);
    TestPlayer p(100, 100, c.antialias);
    p.Load(m.Bytes());
    p.Player().zoomOutline = c.outline;
    p.Player().display.directDraw = c.directDraw;
    p.Player().SetZoomRect(c.zoom[0], c.zoom[1], c.zoom[2], c.zoom[3]);
    const Frame f = p.Render();
    f.Save(std::to_string(&c - cases));
    int inked = 0;
    for (uint32_t px : f.pixels) inked += (px | 0xFF000000u) == ink;
    if (c.top < 0) {
      EXPECT_EQ(inked, 0);
      continue;
    }
    // Top row from the left, right column downwards, bottom row back,
    // left column up: every other pixel of the path.
    const int rows = c.bottom - c.top;
    EXPECT_EQ(inked, (2 * 99 + 2 * rows + 1) / 2);
    for (int x = 0; x < 100; ++x) EXPECT_EQ((f.Raw(x, c.top) | 0xFF000000u) == ink, x % 2 == 0) << "top " << x;
    for (int y = c.top + 1; y <= c.bottom; ++y)
      EXPECT_EQ((f.Raw(99, y) | 0xFF000000u) == ink, (99 + y - c.top) % 2 == 0) << "right " << y;
  }
}
