// Golden images of fills: the expected pixels are computed here from the
// geometry and the colour formulas, never taken from an earlier rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "support/player_movie.h"
#include "render_util.h"

using namespace playertest;

namespace {

void ExpectNear(Rgba got, Rgba want, int tol, int x, int y) {
  EXPECT_NEAR(got.r, want.r, tol) << "red at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tol) << "green at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tol) << "blue at " << x << "," << y;
  EXPECT_NEAR(got.a, want.a, tol) << "alpha at " << x << "," << y;
}

// Area of [x0, x1) x [y0, y1) inside pixel (px, py).
double Coverage(double x0, double y0, double x1, double y1, int px, int py) {
  const double w = std::max(0.0, std::min(x1, px + 1.0) - std::max(x0, double(px)));
  const double h = std::max(0.0, std::min(y1, py + 1.0) - std::max(y0, double(py)));
  return w * h;
}

TEST(RenderFill, AntiAliasedEdgesCoverExactAreaOfQuarterPixelRectangle) {
  // Edges at 10.5, 60.75 (x) and 20.25, 70 (y) pixels.
  Movie m;
  ShapeRecords r;
  r.Rect(210, 405, 1215, 1400);
  m.Shape(1, 2, {Solid(0x2040C0FF)}, {}, r).Place(1, 1).ShowFrame();
  const Frame f = RenderMovie(m.Bytes(), 100, 100, true);
  f.Save();
  const Rgba fill{0x20, 0x40, 0xC0, 255};
  for (int y = 15; y < 75; ++y) {
    for (int x = 5; x < 66; ++x) {
      const double cov = Coverage(10.5, 20.25, 60.75, 70.0, x, y);
      ExpectNear(f.At(x, y), Over(fill, cov, White()), 2, x, y);
    }
  }
}

// The colour of a gradient ramp entry, from the stops by the ramp rule
// (straight colours; alpha is applied by the caller).
Rgba RampColour(const std::vector<Stop>& stops, int i, bool linearRgb) {
  auto ch = [](uint32_t rgba, int k) { return int((rgba >> (24 - 8 * k)) & 0xFF); };
  int prevRatio = 0, nextIndex = 0;
  uint32_t prev = stops[0].rgba, next = stops[0].rgba;
  int nextRatio = stops[0].ratio;
  while (i > nextRatio) {
    prevRatio = nextRatio;
    prev = next;
    ++nextIndex;
    if (nextIndex < int(stops.size())) {
      next = stops[size_t(nextIndex)].rgba;
      nextRatio = stops[size_t(nextIndex)].ratio;
    } else {
      nextRatio = 256;
      break;
    }
  }
  const int f = nextRatio - i, g = i - prevRatio, h = f + g;
  int c[4];
  for (int k = 0; k < 4; ++k) {
    if (h < 1) {
      c[k] = ch(prev, k);
    } else if (linearRgb && k < 3) {
      auto toLin = [](int v) { return std::floor(std::pow(v / 255.0, 2.2) * 255.0 + 0.5); };
      const int v = int(std::trunc((f * toLin(ch(prev, k)) + g * toLin(ch(next, k))) / h)) & 0xFF;
      c[k] = int(std::floor(std::pow(v / 255.0, 1 / 2.2) * 255.0 + 0.5));
    } else {
      c[k] = (g * ch(next, k) + f * ch(prev, k)) / h;
    }
  }
  return {c[0], c[1], c[2], c[3]};
}

int Spread(int ratio, int spread) {
  if (ratio >= 0 && ratio <= 256) return ratio;
  if (spread == 0) return ratio < 0 ? 0 : 256;
  const int r = ratio & 0xFF;
  if (spread == 1) return (ratio & 0x100) ? 256 - r : r;
  return r == 0 ? 256 : r;
}

struct GradientCase {
  const char* name;
  int type;
  int spread;
  int interpolation;
  int focal;
};

// The ratio of a gradient at device pixel corner (x, y) for a gradient
// square of `size` pixels centred at (cx, cy) on a 1:1 stage.
double GradientRatio(const GradientCase& c, double x, double y, double cx, double cy, double size) {
  const double gx = (x - cx) / size * 32768.0, gy = (y - cy) / size * 32768.0;
  if (c.type == 0x10) return std::floor(gx * 256 / 32768.0) + 128;
  if (c.type == 0x13 && c.focal != 0) {
    double e = c.focal / 256.0;
    const double X = gx / 16384.0 - e, Y = gy / 16384.0;
    const double g = 1 - e * e;
    const double L = Y * Y * g + X * X;
    double m = (std::sqrt(L) + e * X) / g;
    if (m < 0) m = (e * X - std::sqrt(L)) / g;
    return std::trunc(m * 256 + 0.5);
  }
  return std::floor(std::sqrt(gx * gx + gy * gy) * 256 / 16384.0);
}

class GradientFill : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientFill, MatchesRampAtEveryPixel) {
  const GradientCase& c = GetParam();
  // A 40-pixel gradient square centred on a 100 x 100 stage; the shape
  // covers the whole stage so that every spread rule shows.
  const double size = 40, cx = 50, cy = 50;
  FillStyle f;
  f.type = c.type;
  f.a = f.d = int(size * 20 / 32768.0 * 65536);
  f.tx = int(cx * 20);
  f.ty = int(cy * 20);
  f.spread = c.spread;
  f.interpolation = c.interpolation;
  f.focal = c.focal;
  f.stops = {{0, 0xFF0000FF}, {128, 0x00FF00FF}, {255, 0x2020FFFF}};
  Movie m;
  ShapeRecords r;
  r.Rect(-200, -200, 2200, 2200);
  m.Shape(1, 83, {f}, {}, r).Place(1, 1).ShowFrame();
  for (bool aa : {false, true}) {
    const Frame frame = RenderMovie(m.Bytes(), 100, 100, aa);
    frame.Save(aa ? "aa" : "plain");
    int bad = 0;
    for (int y = 0; y < 100; y += 3) {
      for (int x = 0; x < 100; x += 3) {
        const double ratio = GradientRatio(c, x, y, cx, cy, size);
        // Fixed-point inverses may land one ratio step aside.
        bool ok = false;
        for (int d = -1; d <= 1 && !ok; ++d) {
          const Rgba want = RampColour(f.stops, Spread(int(ratio) + d, c.spread), c.interpolation == 1);
          const Rgba got = frame.At(x, y);
          ok = std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 && std::abs(got.b - want.b) <= 3;
        }
        if (!ok && ++bad < 5) ADD_FAILURE() << c.name << (aa ? " aa" : "") << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(bad, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GradientFill,
    ::testing::Values(GradientCase{"linear_pad", 0x10, 0, 0, 0}, GradientCase{"linear_reflect", 0x10, 1, 0, 0},
                      GradientCase{"linear_repeat", 0x10, 2, 0, 0}, GradientCase{"linear_rgb", 0x10, 0, 1, 0},
                      GradientCase{"radial_pad", 0x12, 0, 0, 0}, GradientCase{"radial_reflect", 0x12, 1, 0, 0},
                      GradientCase{"radial_repeat", 0x12, 2, 0, 0}, GradientCase{"radial_linear_rgb", 0x12, 0, 1, 0},
                      GradientCase{"focal_pad", 0x13, 0, 0, 128}, GradientCase{"focal_reflect", 0x13, 1, 0, -100},
                      GradientCase{"focal_repeat", 0x13, 2, 0, 200}),
    [](const ::testing::TestParamInfo<GradientCase>& i) { return std::string(i.param.name); });

TEST(RenderFill, TransparentGradientStopBlendsOverBackground) {
  FillStyle f;
  f.type = 0x10;
  f.a = f.d = int(100 * 20 / 32768.0 * 65536);
  f.tx = f.ty = 1000;
  f.stops = {{0, 0x0000FF00}, {255, 0x0000FFFF}};
  Movie m;
  ShapeRecords r;
  r.Rect(0, 0, 2000, 2000);
  m.Shape(1, 32, {f}, {}, r).Place(1, 1).ShowFrame();
  const Frame frame = RenderMovie(m.Bytes(), 100, 100, false);
  // Left end: alpha 0 shows the white background; right end: opaque blue.
  ExpectNear(frame.At(0, 50), White(), 2, 0, 50);
  ExpectNear(frame.At(99, 50), Rgba{2, 2, 253, 255}, 4, 99, 50);
  const Rgba mid = frame.At(50, 50);
  EXPECT_NEAR(mid.r, 128, 4);
  EXPECT_EQ(mid.b, 255);
}

// A 4 x 4 bitmap of distinct opaque colours (0xAARRGGBB).
std::vector<uint32_t> Checker() {
  std::vector<uint32_t> px;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) px.push_back(0xFF000000u | uint32_t(x * 80) << 16 | uint32_t(y * 80) << 8 | 0x40);
  return px;
}

Rgba Texel(const std::vector<uint32_t>& px, int x, int y) {
  const uint32_t v = px[size_t(y * 4 + x)];
  return {int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), 255};
}

struct BitmapCase {
  const char* name;
  int type;
  bool aa;
};

class BitmapFill : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapFill, SamplesTexelsByRule) {
  const BitmapCase& c = GetParam();
  const std::vector<uint32_t> px = Checker();
  // Each texel 10 x 10 pixels; the bitmap's origin at pixel (20, 20).
  FillStyle f;
  f.type = c.type;
  f.bitmapId = 7;
  f.a = f.d = 200 * 65536;
  f.tx = f.ty = 400;
  Movie m;
  ShapeRecords r;
  r.Rect(0, 0, 2000, 2000);
  m.BitmapLossless2(7, 4, 4, px).Shape(1, 32, {f}, {}, r).Place(1, 1).ShowFrame();
  const Frame frame = RenderMovie(m.Bytes(), 100, 100, c.aa);
  frame.Save();
  const bool clipped = c.type & 1;
  const bool smooth = c.aa && !(c.type & 2);
  int bad = 0;
  for (int y = 0; y < 100; y += 3) {
    for (int x = 0; x < 100; x += 3) {
      // Bitmap coordinates of the pixel corner.
      const double bx = (x - 20) / 10.0, by = (y - 20) / 10.0;
      Rgba want;
      auto wrap = [](int v) { return ((v % 4) + 4) % 4; };
      auto clampi = [](int v) { return v < 0 ? 0 : (v > 3 ? 3 : v); };
      if (!smooth) {
        const int ix = int(std::floor(bx)), iy = int(std::floor(by));
        want = clipped ? Texel(px, clampi(ix), clampi(iy)) : Texel(px, wrap(ix), wrap(iy));
      } else {
        int ix = int(std::floor(bx)), iy = int(std::floor(by));
        int fx = int((bx - ix) * 8), fy = int((by - iy) * 8);
        int ix1 = ix + 1, iy1 = iy + 1;
        if (clipped) {
          if (ix < 0) { ix = ix1 = 0; fx = 0; } else if (ix >= 3) { ix = ix1 = 3; fx = 0; }
          if (iy < 0) { iy = iy1 = 0; fy = 0; } else if (iy >= 3) { iy = iy1 = 3; fy = 0; }
        } else {
          ix = wrap(ix);
          iy = wrap(iy);
          ix1 = wrap(ix + 1);
          iy1 = wrap(iy + 1);
        }
        // The four weights in eighths, rounded, the largest corrected.
        const int raw[4] = {(8 - fx) * (8 - fy), fx * (8 - fy), (8 - fx) * fy, fx * fy};
        int w[4], sum = 0, largest = 0;
        for (int k = 0; k < 4; ++k) {
          w[k] = (raw[k] + 4) / 8;
          sum += w[k];
          if (raw[k] > raw[largest]) largest = k;
        }
        w[largest] += 8 - sum;
        const Rgba t[4] = {Texel(px, ix, iy), Texel(px, ix1, iy), Texel(px, ix, iy1), Texel(px, ix1, iy1)};
        want = {0, 0, 0, 255};
        for (int k = 0; k < 4; ++k) {
          want.r += w[k] * t[k].r;
          want.g += w[k] * t[k].g;
          want.b += w[k] * t[k].b;
        }
        want.r >>= 3;
        want.g >>= 3;
        want.b >>= 3;
      }
      const Rgba got = frame.At(x, y);
      if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 || std::abs(got.b - want.b) > 2) {
        if (++bad < 5)
          ADD_FAILURE() << c.name << " at " << x << "," << y << " got " << got.r << "," << got.g << "," << got.b
                        << " want " << want.r << "," << want.g << "," << want.b;
      }
    }
  }
  EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BitmapFill,
                         ::testing::Values(BitmapCase{"repeat", 0x42, false}, BitmapCase{"clip", 0x43, false},
                                           BitmapCase{"repeat_smooth", 0x40, true},
                                           BitmapCase{"clip_smooth", 0x41, true},
                                           BitmapCase{"clip_unsmoothed_aa", 0x43, true}),
                         [](const ::testing::TestParamInfo<BitmapCase>& i) { return std::string(i.param.name); });

TEST(RenderFill, ColourTransformAppliesToSolidFillsAndBitmaps) {
  const std::vector<uint32_t> px = Checker();
  FillStyle bmp;
  bmp.type = 0x43;
  bmp.bitmapId = 7;
  bmp.a = bmp.d = 200 * 65536;
  Movie m;
  ShapeRecords left, right;
  left.Rect(0, 0, 1000, 2000);
  right.Rect(0, 0, 800, 800);
  // Red halved plus 20, green doubled, blue cleared plus 100, alpha kept.
  const std::vector<int> cx = {128, 512, 0, 256, 20, 0, 100, 0};
  m.BitmapLossless2(7, 4, 4, px)
      .Shape(1, 2, {Solid(0x64321EFF)}, {}, left)
      .Shape(2, 32, {bmp}, {}, right)
      .Place(1, 1, 0, 0, 0x10000, 0x10000, 0, {}, -1, 0, &cx)
      .Place(2, 2, 1200, 0, 0x10000, 0x10000, 0, {}, -1, 0, &cx)
      .ShowFrame();
  for (bool aa : {false, true}) {
    const Frame frame = RenderMovie(m.Bytes(), 100, 100, aa);
    frame.Save(aa ? "aa" : "plain");
    auto apply = [](Rgba c) {
      auto lim = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
      return Rgba{lim(20 + (c.r * 128 >> 8)), lim(c.g * 512 >> 8), lim(100), 255};
    };
    ExpectNear(frame.At(20, 50), apply({0x64, 0x32, 0x1E, 255}), 1, 20, 50);
    for (int ty = 0; ty < 4; ++ty)
      for (int tx = 0; tx < 4; ++tx) ExpectNear(frame.At(62 + tx * 10, 2 + ty * 10), apply(Texel(px, tx, ty)), 2, tx, ty);
  }
}

TEST(RenderFill, AlphaMultiplierZeroMakesBitmapInvisible) {
  FillStyle bmp;
  bmp.type = 0x43;
  bmp.bitmapId = 7;
  bmp.a = bmp.d = 200 * 65536;
  Movie m;
  ShapeRecords r;
  r.Rect(0, 0, 800, 800);
  const std::vector<int> cx = {256, 256, 256, 0, 0, 0, 0, 0};
  m.BitmapLossless2(7, 4, 4, Checker()).Shape(1, 32, {bmp}, {}, r);
  m.Place(1, 1, 0, 0, 0x10000, 0x10000, 0, {}, -1, 0, &cx).ShowFrame();
  const Frame frame = RenderMovie(m.Bytes(), 100, 100, false);
  ExpectNear(frame.At(15, 15), White(), 0, 15, 15);
}

// The blend table for an opaque source S over an opaque destination D.
int BlendLane(int s, int d, int mode) {
  const int sa = 255, k = 256 - sa, dk = d * k >> 8, dp = d * (sa + 1) >> 8;
  int r = d;
  switch (mode) {
    case 3: r = dk + s * d / 255; break;
    case 4: r = dk + sa - (sa - s) * (255 - d) / 255; break;
    case 5: r = dk + std::max(s, dp); break;
    case 6: r = dk + std::min(s, dp); break;
    case 7: r = dk + std::abs(s - dp); break;
    case 8: r = dk + std::min(s + dp, 255); break;
    case 9: r = dk + (dp > s ? dp - s : 0); break;
    case 10: r = 255 - d; break;
    case 13: r = d > 127 ? dk + sa - (sa - s) * (255 - d) * 2 / 255 : dk + s * d * 2 / 255; break;
    case 14: r = (sa >> 1) < s ? dk + sa + (s - sa) * (255 - d) * 2 / 255 : dk + s * d * 2 / 255; break;
    default: r = s; break;
  }
  return std::clamp(r, 0, 255);
}

class BlendModes : public ::testing::TestWithParam<int> {};

TEST_P(BlendModes, OverlapFollowsTheBlendTable) {
  const int mode = GetParam();
  const Rgba d{200, 90, 30, 255}, s{60, 180, 240, 255};
  Movie m;
  ShapeRecords below, above;
  below.Rect(0, 0, 1400, 2000);
  above.Rect(600, 0, 2000, 2000);
  m.Shape(1, 2, {Solid(0xC85A1EFF)}, {}, below).Shape(2, 2, {Solid(0x3CB4F0FF)}, {}, above);
  m.Place(1, 1).Place(2, 2, 0, 0, 0x10000, 0x10000, 0, {}, -1, mode).ShowFrame();
  for (bool aa : {false, true}) {
    const Frame frame = RenderMovie(m.Bytes(), 100, 100, aa);
    frame.Save(aa ? "aa" : "plain");
    const Rgba want{BlendLane(s.r, d.r, mode), BlendLane(s.g, d.g, mode), BlendLane(s.b, d.b, mode), 255};
    ExpectNear(frame.At(50, 50), want, 1, 50, 50);
    ExpectNear(frame.At(10, 50), d, 0, 10, 50);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendModes, ::testing::Values(1, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14));

// Area of the polygon `poly` (pixels) inside pixel (px, py): the polygon
// clipped to the pixel's square, then measured.
double PolygonCoverage(std::vector<std::pair<double, double>> poly, int px, int py) {
  const auto clip = [&](auto inside, auto cross) {
    std::vector<std::pair<double, double>> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto a = poly[i], b = poly[(i + 1) % poly.size()];
      if (inside(a)) out.push_back(a);
      if (inside(a) != inside(b)) out.push_back(cross(a, b));
    }
    poly = out;
  };
  const auto atX = [](double x) {
    return [x](std::pair<double, double> a, std::pair<double, double> b) {
      return std::make_pair(x, a.second + (b.second - a.second) * (x - a.first) / (b.first - a.first));
    };
  };
  const auto atY = [](double y) {
    return [y](std::pair<double, double> a, std::pair<double, double> b) {
      return std::make_pair(a.first + (b.first - a.first) * (y - a.second) / (b.second - a.second), y);
    };
  };
  clip([&](auto p) { return p.first >= px; }, atX(px));
  clip([&](auto p) { return p.first <= px + 1; }, atX(px + 1));
  clip([&](auto p) { return p.second >= py; }, atY(py));
  clip([&](auto p) { return p.second <= py + 1; }, atY(py + 1));
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto a = poly[i], b = poly[(i + 1) % poly.size()];
    area += a.first * b.second - b.first * a.second;
  }
  return std::fabs(area) / 2;
}

TEST(RenderFill, AntiAliasedSlopedEdgesCoverExactArea) {
  // Corners in pixels on the quarter-pixel grid the edges are held on;
  // steep, diagonal and nearly flat edges, where sampling at a few lines per
  // pixel would miss the area by far more than the tolerance.
  const std::vector<std::vector<std::pair<double, double>>> shapes = {
      {{10, 10}, {70, 10}, {10, 50}},                  // diagonal
      {{5.25, 20}, {90, 23.5}, {88.75, 40}, {4, 37}},  // nearly flat top and bottom
      {{40, 2}, {47.5, 90}, {30.25, 92}},              // steep
  };
  for (const auto& shape : shapes) {
    Movie m;
    ShapeRecords r;
    const auto tw = [](double v) { return int(std::lround(v * 20)); };
    r.MoveTo(tw(shape[0].first), tw(shape[0].second), -1, 1);
    for (size_t i = 1; i <= shape.size(); ++i) {
      const auto& a = shape[i - 1];
      const auto& b = shape[i % shape.size()];
      r.LineTo(tw(b.first) - tw(a.first), tw(b.second) - tw(a.second));
    }
    m.Shape(1, 2, {Solid(0x2040C0FF)}, {}, r).Place(1, 1).ShowFrame();
    const Frame f = RenderMovie(m.Bytes(), 100, 100, true);
    f.Save();
    const Rgba fill{0x20, 0x40, 0xC0, 255};
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        ExpectNear(f.At(x, y), Over(fill, PolygonCoverage(shape, x, y), White()), 2, x, y);
      }
    }
  }
}

// A rectangle in pixels painted with a colour (0xRRGGBBAA) and a blend mode.
struct StackLayer {
  double x0, y0, x1, y1;
  uint32_t rgba;
  int blend;
};

struct StackCase {
  const char* name;
  std::vector<StackLayer> layers;
};

class LayerStack : public ::testing::TestWithParam<StackCase> {};

// Whatever hides what, every pixel is its layers composed bottom up: opaque
// layers hide only what they cover whole, and their edge pixels, the layers
// with alpha and those with a blend mode show what lies below. The edges
// cross the renderer's bands of rows.
TEST_P(LayerStack, ComposesEveryPixelBottomUp) {
  const StackCase& c = GetParam();
  Movie m;
  int id = 1;
  for (const StackLayer& l : c.layers) {
    ShapeRecords r;
    r.Rect(int(l.x0 * 20), int(l.y0 * 20), int(l.x1 * 20), int(l.y1 * 20));
    m.Shape(id, 32, {Solid(l.rgba)}, {}, r).Place(id, id, 0, 0, 0x10000, 0x10000, 0, {}, -1, l.blend);
    ++id;
  }
  m.ShowFrame();
  const Frame frame = RenderMovie(m.Bytes(), 100, 100, true);
  frame.Save(c.name);
  int bad = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      Rgba want = White();
      for (const StackLayer& l : c.layers) {
        const Rgba s{int(l.rgba >> 24), int((l.rgba >> 16) & 0xFF), int((l.rgba >> 8) & 0xFF), int(l.rgba & 0xFF)};
        const double cov = Coverage(l.x0, l.y0, l.x1, l.y1, x, y);
        if (l.blend > 1) {
          const Rgba full{BlendLane(s.r, want.r, l.blend), BlendLane(s.g, want.g, l.blend),
                          BlendLane(s.b, want.b, l.blend), 255};
          want = Over(full, cov, want);
        } else {
          want = Over(s, cov, want);
        }
      }
      const Rgba got = frame.At(x, y);
      if (std::abs(got.r - want.r) > 3 || std::abs(got.g - want.g) > 3 || std::abs(got.b - want.b) > 3 ||
          got.a != 255) {
        if (++bad < 5)
          ADD_FAILURE() << c.name << " at " << x << "," << y << " got " << got.r << "," << got.g << "," << got.b
                        << "," << got.a << " want " << want.r << "," << want.g << "," << want.b;
      }
    }
  }
  EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, LayerStack,
    ::testing::Values(
        // A translucent layer under two opaque ones, the top one small.
        StackCase{"opaque_over_translucent",
                  {{5, 5, 95, 95, 0xE0301080, 1}, {10.25, 14.5, 80.75, 70.25, 0x2050C0FF, 1},
                   {30.5, 15.75, 50.25, 33.5, 0x20C040FF, 1}}},
        // Translucent over opaque over opaque: the middle hides the bottom
        // only where it covers whole pixels.
        StackCase{"translucent_over_opaque",
                  {{0, 0, 100, 100, 0x802000FF, 1}, {20.75, 16.25, 70.5, 64.75, 0x10A0F0FF, 1},
                   {40.25, 30.5, 90.5, 90.25, 0xF0E01060, 1}}},
        // A blend mode reads the layer below.
        StackCase{"multiply_over_opaque",
                  {{0, 0, 100, 100, 0xC85A1EFF, 1}, {25.5, 10.25, 75.25, 47.75, 0x3CB4F0FF, 3}}},
        // Many opaque layers, each smaller than the last, and one with
        // alpha on top of them all.
        StackCase{"nested_opaque",
                  {{2, 2, 98, 98, 0x101010FF, 1}, {8.25, 8.25, 92.75, 92.75, 0x404040FF, 1},
                   {16.5, 15.5, 84.5, 84.5, 0x808080FF, 1}, {31.75, 31.75, 68.25, 68.25, 0xC0C0C0FF, 1},
                   {0, 47.5, 100, 49.25, 0xFF000080, 1}}}),
    [](const ::testing::TestParamInfo<StackCase>& i) { return std::string(i.param.name); });

// A bitmap stored with alpha paints as opaque only when every texel is: a
// single clear texel, the last one, still shows the background.
TEST(RenderFill, AlphaBitmapWithOneClearTexelShowsTheBackgroundThere) {
  std::vector<uint32_t> px = Checker();
  px.back() = 0;  // premultiplied: clear
  FillStyle f;
  f.type = 0x43;  // clipped, not smoothed
  f.bitmapId = 7;
  f.a = f.d = 200 * 65536;
  Movie m;
  ShapeRecords r;
  r.Rect(0, 0, 800, 800);
  m.Background(0x00FF00).BitmapLossless2(7, 4, 4, px).Shape(1, 32, {f}, {}, r).Place(1, 1).ShowFrame();
  const Frame frame = RenderMovie(m.Bytes(), 100, 100, true);
  frame.Save();
  ExpectNear(frame.At(35, 35), Rgba{0, 255, 0, 255}, 0, 35, 35);
  ExpectNear(frame.At(5, 5), Texel(px, 0, 0), 0, 5, 5);
  ExpectNear(frame.At(25, 35), Texel(px, 2, 3), 0, 25, 35);
}

}  // namespace
