// Bitmap filters drawn by the player: the expected pixels come from the
// filters' geometry (box widths, offsets, the object's square), computed
// here, never from an earlier rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/filters.h"
#include "player/stream.h"
#include "player/display.h"
#include "render_util.h"
#include "support/artifacts.h"
#include "support/player_movie.h"

using namespace playertest;

namespace {

constexpr double kPi = 3.14159265358979323846;

void Near(Rgba got, Rgba want, int tol, int x, int y, const std::string& what = {}) {
  EXPECT_NEAR(got.r, want.r, tol) << what << " red at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tol) << what << " green at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tol) << what << " blue at " << x << "," << y;
}

// Filter records, field by field.
struct Rec {
  std::vector<uint8_t> b;
  Rec& U8(int v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  Rec& U16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  Rec& U32(uint32_t v) { return U16(int(v & 0xFFFF)).U16(int(v >> 16)); }
  Rec& Fixed(double v) { return U32(uint32_t(int32_t(std::lround(v * 65536)))); }
  Rec& Float(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  // 0xRRGGBBAA.
  Rec& Colour(uint32_t rgba) { return U8(int(rgba >> 24)).U8(int(rgba >> 16) & 0xFF).U8(int(rgba >> 8) & 0xFF).U8(int(rgba & 0xFF)); }
};

std::vector<uint8_t> List(const std::vector<Rec>& filters) {
  std::vector<uint8_t> out{uint8_t(filters.size())};
  for (const Rec& f : filters) out.insert(out.end(), f.b.begin(), f.b.end());
  return out;
}

Rec Blur(double bx, double by, int passes) { return Rec().U8(1).Fixed(bx).Fixed(by).U8(passes << 3); }

struct ShadowFlags {
  bool inner = false, knockout = false, hide = false;
};

int Flags(bool inner, bool knockout, bool composite, int passes) {
  return (inner ? 0x80 : 0) | (knockout ? 0x40 : 0) | (composite ? 0x20 : 0) | passes;
}

Rec Shadow(uint32_t rgba, double blur, double angleDegrees, double distance, double strength, ShadowFlags f,
           int passes = 1) {
  return Rec()
      .U8(0)
      .Colour(rgba)
      .Fixed(blur)
      .Fixed(blur)
      .Fixed(angleDegrees * kPi / 180)
      .Fixed(distance)
      .U16(int(std::lround(strength * 256)))
      .U8(Flags(f.inner, f.knockout, !f.hide, passes));
}

Rec Glow(uint32_t rgba, double blur, double strength, bool inner, int passes = 1) {
  return Rec().U8(2).Colour(rgba).Fixed(blur).Fixed(blur).U16(int(std::lround(strength * 256))).U8(
      Flags(inner, false, true, passes));
}

int BevelFlags(bool inner, bool knockout, bool onTop, int passes) {
  return (inner ? 0x80 : 0) | (knockout ? 0x40 : 0) | 0x20 | (onTop ? 0x10 : 0) | passes;
}

Rec Bevel(double blur, double distance, bool inner, bool onTop) {
  return Rec()
      .U8(3)
      .Colour(0xFFFFFFFF)  // highlight
      .Colour(0x000000FF)  // shadow
      .Fixed(blur)
      .Fixed(blur)
      .Fixed(kPi / 4)
      .Fixed(distance)
      .U16(256)
      .U8(BevelFlags(inner, false, onTop, 1));
}

Rec Gradient(int kind, const std::vector<std::pair<int, uint32_t>>& stops, double blur, double distance, bool inner) {
  Rec r;
  r.U8(kind).U8(int(stops.size()));
  for (const auto& s : stops) r.Colour(s.second);
  for (const auto& s : stops) r.U8(s.first);
  return r.Fixed(blur).Fixed(blur).Fixed(kPi / 4).Fixed(distance).U16(256).U8(BevelFlags(inner, false, false, 1));
}

Rec ColourMatrix(const float m[20]) {
  Rec r;
  r.U8(6);
  for (int i = 0; i < 20; ++i) r.Float(m[i]);
  return r;
}

Rec Convolution(int cols, int rows, const std::vector<float>& k, bool clamp, bool preserveAlpha) {
  Rec r;
  r.U8(5).U8(cols).U8(rows).Float(1).Float(0);
  for (float v : k) r.Float(v);
  return r.Colour(0).U8((clamp ? 2 : 0) | (preserveAlpha ? 1 : 0));
}

// A square of one colour from (x0, y0) to (x1, y1) pixels, its bounds its own.
Movie& Square(Movie& m, int id, int x0, int y0, int x1, int y1, uint32_t rgba) {
  ShapeRecords r;
  r.Rect(x0 * 20, y0 * 20, x1 * 20, y1 * 20);
  return m.Shape(id, 32, {Solid(rgba)}, {}, r, x0 * 20, x1 * 20, y0 * 20, y1 * 20);
}

// One filtered square (40..60 both ways) on white.
Frame RenderFiltered(uint32_t rgba, const std::vector<Rec>& filters, bool aa) {
  Movie m;
  Square(m, 1, 40, 40, 60, 60, rgba).PlaceFiltered(1, 1, 0, 0, List(filters)).ShowFrame();
  return RenderMovie(m.Bytes(), 100, 100, aa);
}

// How much of a box of taps [x - left, x + right] lies in [lo, hi).
double BoxShare(int x, int left, int right, int lo, int hi) {
  int n = 0;
  for (int t = x - left; t <= x + right; ++t) n += (t >= lo && t < hi) ? 1 : 0;
  return double(n) / (left + right + 1);
}

TEST(RenderFilter, BlurSpreadsTheObjectOverItsBoxAndKeepsItsMass) {
  for (bool aa : {false, true}) {
    SCOPED_TRACE(aa ? "anti-aliased" : "plain");
    // Only across: a box of eight taps, three to the left and four to the right.
    const Frame f = RenderFiltered(0xFF0000FF, {Blur(8, 0, 1)}, aa);
    f.Save(aa ? "aa" : "plain");
    double mass = 0;
    for (int x = 30; x < 70; ++x) {
      const double share = BoxShare(x, 3, 4, 40, 60);
      Near(f.At(x, 50), Over({255, 0, 0, 255}, share, White()), 2, x, 50);
      mass += 255 - f.At(x, 50).g;
    }
    EXPECT_NEAR(mass / 255, 20, 0.2);
    // Nothing moves up or down.
    Near(f.At(50, 39), White(), 0, 50, 39);
    Near(f.At(50, 40), {255, 0, 0, 255}, 0, 50, 40);
  }
}

TEST(RenderFilter, PassesOfAnEvenBoxLeanBothWays) {
  // Two passes of four taps: (1, 2) then (2, 1) give the symmetric
  // triangle of seven taps.
  const Frame f = RenderFiltered(0xFF0000FF, {Blur(4, 0, 2)}, false);
  std::vector<double> row(100, 0);
  for (int x = 40; x < 60; ++x) row[size_t(x)] = 1;
  auto pass = [&](int left, int right) {
    std::vector<double> out(100, 0);
    for (int x = 0; x < 100; ++x) {
      double s = 0;
      for (int t = x - left; t <= x + right; ++t) s += (t >= 0 && t < 100) ? row[size_t(t)] : 0;
      out[size_t(x)] = s / (left + right + 1);
    }
    row = out;
  };
  pass(1, 2);
  pass(2, 1);
  for (int x = 34; x < 66; ++x) Near(f.At(x, 50), Over({255, 0, 0, 255}, row[size_t(x)], White()), 3, x, 50);
  for (int d = 0; d < 4; ++d) EXPECT_NEAR(f.At(40 + d, 50).g, f.At(59 - d, 50).g, 1) << d;
}

struct ShadowCase {
  const char* name;
  uint32_t colour;
  double angle;
  ShadowFlags flags;
  // Expected at (45, 50) object only, (55, 50) object and shadow, (65, 50)
  // shadow only (angle 0), (50, 65) below, (75, 50) beyond.
  Rgba at45, at55, at65, below, beyond;
};

const Rgba kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

class DropShadows : public ::testing::TestWithParam<ShadowCase> {};

TEST_P(DropShadows, ShadowFollowsAngleDistanceAndFlags) {
  const ShadowCase& c = GetParam();
  for (bool aa : {false, true}) {
    SCOPED_TRACE(aa ? "anti-aliased" : "plain");
    const Frame f = RenderFiltered(0xFF0000FF, {Shadow(c.colour, 0, c.angle, 10, 1, c.flags)}, aa);
    f.Save(std::string(c.name) + (aa ? "_aa" : ""));
    Near(f.At(45, 50), c.at45, 2, 45, 50);
    Near(f.At(55, 50), c.at55, 2, 55, 50);
    Near(f.At(65, 50), c.at65, 2, 65, 50);
    Near(f.At(50, 65), c.below, 2, 50, 65);
    Near(f.At(75, 50), c.beyond, 0, 75, 50);
    Near(f.At(50, 35), kWhite, 0, 50, 35);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropShadows,
    ::testing::Values(ShadowCase{"right", 0x000000FF, 0, {}, kRed, kRed, kBlack, kWhite, kWhite},
                      ShadowCase{"down", 0x000000FF, 90, {}, kRed, kRed, kWhite, kBlack, kWhite},
                      ShadowCase{"half_blue", 0x0000FF80, 0, {}, kRed, kRed, Rgba{127, 127, 255, 255}, kWhite, kWhite},
                      ShadowCase{"knockout", 0x000000FF, 0, {false, true, false}, kWhite, kWhite, kBlack, kWhite, kWhite},
                      ShadowCase{"hide_object", 0x000000FF, 0, {false, false, true}, kWhite, kBlack, kBlack, kWhite,
                                 kWhite},
                      ShadowCase{"inner", 0x000000FF, 0, {true, false, false}, kBlack, kRed, kWhite, kWhite, kWhite},
                      ShadowCase{"inner_knockout", 0x000000FF, 0, {true, true, false}, kBlack, kWhite, kWhite, kWhite,
                                 kWhite}),
    [](const ::testing::TestParamInfo<ShadowCase>& i) { return std::string(i.param.name); });

TEST(RenderFilter, GlowSpreadsAroundOrInsideTheEdge) {
  // Four taps each way: one to the left (above), two to the right (below).
  for (bool aa : {false, true}) {
    SCOPED_TRACE(aa ? "anti-aliased" : "plain");
    const Frame outer = RenderFiltered(0x000000FF, {Glow(0xFF0000FF, 4, 1, false)}, aa);
    outer.Save(aa ? "outer_aa" : "outer");
    Near(outer.At(50, 50), kBlack, 0, 50, 50);
    for (int x : {37, 38, 39, 60, 61, 62}) {
      const double share = BoxShare(x, 1, 2, 40, 60);
      Near(outer.At(x, 50), Over(kRed, share, kWhite), 2, x, 50, "outer");
    }
    const Frame inner = RenderFiltered(0x000000FF, {Glow(0xFF0000FF, 4, 1, true)}, aa);
    inner.Save(aa ? "inner_aa" : "inner");
    Near(inner.At(39, 50), kWhite, 0, 39, 50);
    Near(inner.At(50, 50), kBlack, 0, 50, 50);
    for (int x : {40, 41, 58, 59}) {
      const double share = 1 - BoxShare(x, 1, 2, 40, 60);
      Near(inner.At(x, 50), Over(kRed, share, kBlack), 2, x, 50, "inner");
    }
  }
}

TEST(RenderFilter, ColourMatrixWorksOnStraightColours) {
  // Red and blue swap; alpha halves.
  const float m[20] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0};
  const Frame f = RenderFiltered(0xFF0000FF, {ColourMatrix(m)}, false);
  f.Save();
  Near(f.At(50, 50), {127, 127, 255, 255}, 2, 50, 50);
  Near(f.At(30, 50), kWhite, 0, 30, 50);
  // An offset brightens: the red square's green and blue rise by 100.
  const float lift[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 100, 0, 0, 1, 0, 100, 0, 0, 0, 1, 0};
  Near(RenderFiltered(0xFF0000FF, {ColourMatrix(lift)}, true).At(50, 50), {255, 100, 100, 255}, 1, 50, 50);
}

TEST(RenderFilter, TheColourTransformAppliesToTheFilteredObject) {
  // Red raised to full: the green square turns yellow, its black shadow
  // red. Half alpha: both at half, the shadow too.
  const std::vector<int> redder{256, 256, 256, 256, 255, 0, 0, 0}, faded{256, 256, 256, 128, 0, 0, 0, 0};
  for (bool aa : {false, true}) {
    SCOPED_TRACE(aa ? "anti-aliased" : "plain");
    for (const auto* cx : {&redder, &faded}) {
      Movie m;
      Square(m, 1, 40, 40, 60, 60, 0x00FF00FF)
          .PlaceFiltered(1, 1, 0, 0, List({Shadow(0x000000FF, 0, 0, 10, 1, {})}), cx)
          .ShowFrame();
      const Frame f = RenderMovie(m.Bytes(), 100, 100, aa);
      if (cx == &redder) {
        Near(f.At(50, 50), {255, 255, 0, 255}, 1, 50, 50);
        Near(f.At(65, 50), kRed, 1, 65, 50);
      } else {
        Near(f.At(50, 50), Over({0, 255, 0, 255}, 0.5, kWhite), 2, 50, 50);
        Near(f.At(65, 50), Over(kBlack, 0.5, kWhite), 2, 65, 50);
      }
    }
  }
}

TEST(RenderFilter, FiltersApplyInTheirOrder) {
  // A shadow of the colour-swapped square is black either way, but a blue
  // glow after a colour matrix that clears alpha shows nothing at all.
  const float clear[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  const Frame glowThenClear = RenderFiltered(0xFF0000FF, {Glow(0x0000FFFF, 4, 1, false), ColourMatrix(clear)}, false);
  const Frame clearThenGlow = RenderFiltered(0xFF0000FF, {ColourMatrix(clear), Glow(0x0000FFFF, 4, 1, false)}, false);
  Near(glowThenClear.At(50, 50), kWhite, 0, 50, 50);
  Near(glowThenClear.At(39, 50), kWhite, 0, 39, 50);
  Near(clearThenGlow.At(50, 50), kWhite, 0, 50, 50);
  Near(clearThenGlow.At(39, 50), kWhite, 0, 39, 50);
  const Frame glowOnly = RenderFiltered(0xFF0000FF, {Glow(0x0000FFFF, 4, 1, false)}, false);
  EXPECT_LT(glowOnly.At(39, 50).r, 250);
}

TEST(RenderFilter, BevelLightsTheEdgeFacingTheLight) {
  for (bool inner : {true, false}) {
    SCOPED_TRACE(inner ? "inner" : "outer");
    const Frame f = RenderFiltered(0x808080FF, {Bevel(4, 2, inner, false)}, false);
    f.Save(inner ? "inner" : "outer");
    Near(f.At(50, 50), {128, 128, 128, 255}, 1, 50, 50);
    if (inner) {
      EXPECT_GT(f.At(41, 50).r, 150);  // the top-left side is lit
      EXPECT_LT(f.At(58, 50).r, 100);  // the bottom-right side is shaded
      Near(f.At(37, 50), kWhite, 0, 37, 50);
      Near(f.At(62, 50), kWhite, 0, 62, 50);
    } else {
      Near(f.At(41, 50), {128, 128, 128, 255}, 1, 41, 50);
      Near(f.At(58, 50), {128, 128, 128, 255}, 1, 58, 50);
      EXPECT_LT(f.At(61, 50).r, 230);  // the shade falls outside
    }
  }
  // Full, drawn on top: both sides of the edge.
  const Frame full = RenderFiltered(0x808080FF, {Bevel(4, 2, false, true)}, false);
  EXPECT_LT(full.At(58, 50).r, 100);
  EXPECT_LT(full.At(61, 50).r, 230);
}

TEST(RenderFilter, GradientFiltersPickTheirColoursFromTheStops) {
  // Glow: the blurred alpha picks a colour from transparent white to blue.
  const Frame glow =
      RenderFiltered(0x000000FF, {Gradient(4, {{0, 0xFFFFFF00}, {255, 0x0000FFFF}}, 4, 0, false)}, false);
  glow.Save("glow");
  Near(glow.At(50, 50), kBlack, 0, 50, 50);
  for (int x : {38, 39, 60, 61}) {
    const double t = BoxShare(x, 1, 2, 40, 60);
    // Straight colour between the stops at t, then over white.
    const Rgba c{int(std::lround(255 * (1 - t))), int(std::lround(255 * (1 - t))), 255, int(std::lround(255 * t))};
    Near(glow.At(x, 50), Over({c.r, c.g, c.b, 255}, t, kWhite), 3, x, 50, "glow");
  }
  Near(glow.At(63, 50), kWhite, 0, 63, 50);
  // Bevel: white where the edge meets the light, black where it turns away.
  const Frame bevel = RenderFiltered(
      0x808080FF, {Gradient(7, {{0, 0xFFFFFFFF}, {128, 0x80808000}, {255, 0x000000FF}}, 4, 2, true)}, false);
  bevel.Save("bevel");
  EXPECT_GT(bevel.At(41, 50).r, 133);
  EXPECT_LT(bevel.At(58, 50).r, 123);
  Near(bevel.At(50, 50), {128, 128, 128, 255}, 1, 50, 50);
}

TEST(RenderFilter, ConvolutionTakesTheKernelsNeighbours) {
  // Each pixel takes its right neighbour: the square moves one pixel left.
  const Frame f = RenderFiltered(0xFF0000FF, {Convolution(3, 1, {0, 0, 1}, true, false)}, false);
  Near(f.At(39, 50), kRed, 0, 39, 50);
  Near(f.At(58, 50), kRed, 0, 58, 50);
  Near(f.At(59, 50), kWhite, 0, 59, 50);
  // Keeping alpha: the colours move, the square stays.
  const Frame kept = RenderFiltered(0xFF0000FF, {Convolution(3, 1, {0, 0, 1}, true, true)}, false);
  Near(kept.At(39, 50), kWhite, 0, 39, 50);
  Near(kept.At(59, 50), kBlack, 0, 59, 50);  // its right neighbour is transparent black
}

TEST(RenderFilter, AFilteredObjectRedrawnInPartLooksAsWhenDrawnWhole) {
  // A blurred shadow; then a small square moves over its edge, so that only
  // a rectangle through the shadow is drawn again.
  const std::vector<uint8_t> shadow = List({Shadow(0x000000FF, 6, 45, 6, 1, {}, 2)});
  Movie m;
  Square(m, 1, 30, 30, 60, 60, 0xFF0000FF);
  Square(m, 2, 0, 0, 6, 6, 0x0000FFFF);
  m.PlaceFiltered(1, 1, 0, 0, shadow).Place(2, 2).ShowFrame().Move(2, 1280, 1300).ShowFrame();
  for (bool aa : {false, true}) {
    SCOPED_TRACE(aa ? "anti-aliased" : "plain");
    TestPlayer p(100, 100, aa);
    p.Load(m.Bytes(2));
    p.Render();
    p.Player().DoFrame();
    SPlayer& player = p.Player();
    player.display.UpdateScreen();
    Movie whole;
    Square(whole, 1, 30, 30, 60, 60, 0xFF0000FF);
    Square(whole, 2, 0, 0, 6, 6, 0x0000FFFF);
    whole.PlaceFiltered(1, 1, 0, 0, shadow).Place(2, 2, 1280, 1300).ShowFrame();
    const Frame want = RenderMovie(whole.Bytes(), 100, 100, aa);
    want.Save(aa ? "whole_aa" : "whole");
    int differing = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        const uint32_t got = player.offscreen.bits[size_t(y) * size_t(player.offscreen.stride) + size_t(x)];
        if (got != want.Raw(x, y)) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(RenderFilter, NewFiltersOnAMoveReplaceTheOldOnes) {
  Movie m;
  Square(m, 1, 40, 40, 60, 60, 0xFF0000FF);
  m.PlaceFiltered(1, 1, 0, 0, List({Shadow(0x000000FF, 0, 0, 10, 1, {})})).ShowFrame();
  m.PlaceFiltered(1, 0, 0, 0, List({Shadow(0x000000FF, 0, 90, 10, 1, {})})).ShowFrame();
  m.PlaceFiltered(1, 0, 0, 0, List({})).ShowFrame();
  TestPlayer p(100, 100, false);
  p.Load(m.Bytes(3));
  Frame f = p.Render();
  Near(f.At(65, 50), kBlack, 0, 65, 50);
  p.Player().DoFrame();
  f = p.Render();
  Near(f.At(65, 50), kWhite, 0, 65, 50);
  Near(f.At(50, 65), kBlack, 0, 50, 65);
  p.Player().DoFrame();
  f = p.Render();
  Near(f.At(50, 65), kWhite, 0, 50, 65);
  Near(f.At(50, 50), kRed, 0, 50, 50);
}

TEST(RenderFilter, AFilteredClipFiltersEverythingInsideIt) {
  // A sprite of two squares with a shadow: both cast it, inner ones drawn
  // with their own filters first.
  Movie inside;
  inside.Place(1, 1).PlaceFiltered(2, 2, 0, 0, List({Glow(0x0000FFFF, 0, 1, false)})).ShowFrame();
  Movie m;
  Square(m, 1, 20, 20, 30, 30, 0xFF0000FF);
  Square(m, 2, 50, 50, 60, 60, 0x00FF00FF);
  m.Sprite(3, inside, 1).PlaceFiltered(1, 3, 0, 0, List({Shadow(0x000000FF, 0, 0, 10, 1, {})})).ShowFrame();
  const Frame f = RenderMovie(m.Bytes(), 100, 100, true);
  f.Save();
  Near(f.At(35, 25), kBlack, 0, 35, 25);
  Near(f.At(65, 55), kBlack, 0, 65, 55);
  Near(f.At(55, 55), {0, 255, 0, 255}, 0, 55, 55);
  Near(f.At(45, 25), kWhite, 0, 45, 25);
}

TEST(RenderFilter, AMaskCutsTheFilteredObject) {
  Movie m;
  Square(m, 1, 0, 0, 50, 100, 0x000000FF);  // the mask: the left half
  Square(m, 2, 30, 40, 45, 60, 0xFF0000FF);
  m.Place(1, 1, 0, 0, 0x10000, 0x10000, 3)
      .PlaceFiltered(2, 2, 0, 0, List({Shadow(0x000000FF, 0, 0, 10, 1, {})}))
      .ShowFrame();
  for (bool aa : {false, true}) {
    const Frame f = RenderMovie(m.Bytes(), 100, 100, aa);
    Near(f.At(40, 50), kRed, 0, 40, 50);
    Near(f.At(48, 50), kBlack, 0, 48, 50);
    Near(f.At(52, 50), kWhite, 0, 52, 50);
  }
}

TEST(FilterRecords, ReadEveryKindAndStopAtAnUnknownOne) {
  const float m[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  std::vector<uint8_t> bytes = List({Shadow(0x11223344, 5, 45, 3, 2, {true, false, true}, 3), Blur(2, 3, 1),
                                     Glow(0xFF0000FF, 4, 1, true), Bevel(4, 2, false, true),
                                     Gradient(4, {{0, 0}, {255, 0x0000FFFF}}, 4, 0, false),
                                     Convolution(3, 1, {0, 0, 1}, false, true), ColourMatrix(m)});
  bytes.push_back(99);  // an unknown kind, said to follow
  bytes[0] = 8;
  SStreamCursor c;
  c.Attach(bytes.data(), uint32_t(bytes.size()), 0, uint32_t(bytes.size()));
  std::vector<SPlayerFilter> filters;
  ReadFilterList(c, filters);
  ASSERT_EQ(filters.size(), 7u);
  EXPECT_EQ(filters[0].kind, SPlayerFilter::kDropShadow);
  EXPECT_TRUE(filters[0].inner);
  EXPECT_FALSE(filters[0].composite);
  EXPECT_EQ(filters[0].passes, 3);
  EXPECT_FLOAT_EQ(filters[0].strength, 2);
  EXPECT_NEAR(filters[0].angle, kPi / 4, 1e-4);
  EXPECT_EQ(filters[0].colour[0], 0x11);
  EXPECT_EQ(filters[0].colour[3], 0x44);
  EXPECT_FLOAT_EQ(filters[1].blurY, 3);
  EXPECT_TRUE(filters[3].onTop);
  EXPECT_EQ(filters[4].stopCount, 2);
  EXPECT_EQ(filters[4].stopRatios[1], 255);
  EXPECT_EQ(filters[5].kernel.size(), 3u);
  EXPECT_FALSE(filters[5].clamp);
  EXPECT_TRUE(filters[5].preserveAlpha);
  EXPECT_FLOAT_EQ(filters[6].matrix[18], 1);
  EXPECT_EQ(c.pos, c.End());

  // Cut short: what is read is kept, nothing is read past the end.
  for (size_t cut = 1; cut < bytes.size(); cut += 7) {
    SStreamCursor s;
    s.Attach(bytes.data(), uint32_t(cut), 0, uint32_t(cut));
    ReadFilterList(s, filters);
    EXPECT_LE(filters.size(), 7u);
  }
}

TEST(FilterRecords, HugeValuesCostABoundedLayer) {
  // Blur and distance at the record's limits, the most passes, a kernel of
  // 255 x 1: drawn without running away (the blur and shift are capped, the
  // kernel too large to apply is left out).
  std::vector<float> wide(255, 1.0f / 255);
  Rec huge = Rec().U8(0).Colour(0x000000FF).Fixed(32767).Fixed(32767).Fixed(0).Fixed(32767).U16(0xFFFF).U8(0x3F);
  const Frame f = RenderFiltered(0xFF0000FF, {huge, Convolution(255, 1, wide, true, false), Blur(32767, 32767, 31)}, false);
  EXPECT_EQ(f.width, 100);
  SPlayerFilter blur;
  blur.passes = 31;
  blur.blurX = blur.blurY = 1e9f;
  const SFilterReach r = FilterListReach({blur}, 1);
  EXPECT_LE(r.x, 15 * 256);
  EXPECT_LE(r.y, 15 * 256);
}

TEST(RenderFilter, TheCorpusMovieOfFiltersShowsThem) {
  const std::string corpus = kovrin::test::CorpusPath("swf");
  if (corpus.empty()) GTEST_SKIP() << "no SWF corpus";
  std::ifstream in(corpus + "/bitmap_filters.swf", std::ios::binary);
  if (!in) GTEST_SKIP() << "no bitmap_filters.swf in the corpus";
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TestPlayer tp(550, 400, true);
  ASSERT_TRUE(tp.LoadFile(bytes));
  const Frame f = tp.Render();
  f.Save();
  // Eight clips carry filters; the first bevel is the one its trace shows:
  // 10 pixels at 45 degrees, green highlight, blue shadow, two passes,
  // strength 1.5, inner.
  int filtered = 0;
  const SPlayerFilter* bevel = nullptr;
  for (SPlacedObject* o = tp.Player().display.root.firstChild; o; o = o->next)
    for (SPlacedObject* c = o->firstChild; c; c = c->next) {
      if (c->filters.empty()) continue;
      ++filtered;
      if (!bevel && c->filters[0].kind == SPlayerFilter::kBevel) bevel = &c->filters[0];
    }
  EXPECT_EQ(filtered, 8);
  ASSERT_NE(bevel, nullptr);
  EXPECT_FLOAT_EQ(bevel->distance, 10);
  EXPECT_NEAR(bevel->angle, kPi / 4, 1e-4);
  EXPECT_FLOAT_EQ(bevel->blurX, 10);
  EXPECT_EQ(bevel->passes, 2);
  EXPECT_FLOAT_EQ(bevel->strength, 1.5f);
  EXPECT_TRUE(bevel->inner);
  EXPECT_EQ(bevel->highlight[1], 255);
  EXPECT_EQ(bevel->colour[2], 255);
}

TEST(RenderFilter, AButtonsRecordsCarryTheirFilters) {
  // A DefineButton2 showing the square in its up state with a drop shadow
  // in the record's filter list (and a blend mode after it).
  Movie m;
  Square(m, 1, 40, 40, 60, 60, 0xFF0000FF);
  BitWriter b;
  b.U16(2).U8(0).U16(0);  // no condition lists
  b.U8(0x01 | 0x10 | 0x20).U16(1).U16(1).Matrix().Cxform(256, 256, 256, 256, 0, 0, 0, 0, true);
  b.Raw(List({Shadow(0x000000FF, 0, 0, 10, 1, {})})).U8(1).U8(0);
  m.Tag(34, b.Bytes()).Place(1, 2).ShowFrame();
  const Frame f = RenderMovie(m.Bytes(), 100, 100, false);
  Near(f.At(50, 50), kRed, 0, 50, 50);
  Near(f.At(65, 50), kBlack, 0, 65, 50);
  Near(f.At(75, 50), kWhite, 0, 75, 50);
}

}  // namespace
