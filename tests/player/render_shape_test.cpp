// Golden images of strokes, masks, nested sprites and morph shapes; expected
// pixels come from the geometry of each case.
#include <gtest/gtest.h>

#include "support/player_movie.h"
#include "render_util.h"

using namespace playertest;

namespace {

bool IsColour(Rgba p, Rgba c, int tol = 8) {
  return std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol;
}
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kWhite{255, 255, 255, 255};


// A black line of the given width and DefineShape4 flags along the path.
std::vector<uint8_t> StrokeMovie(int widthTwips, int flags, const std::vector<std::pair<int, int>>& path,
                                 int miter = 0) {
  LineStyle l;
  l.width = widthTwips;
  l.flags = flags;
  l.miter = miter;
  l.rgba = 0x000000FF;
  ShapeRecords r;
  r.MoveTo(path[0].first, path[0].second, -1, -1, 1);
  for (size_t i = 1; i < path.size(); ++i)
    r.LineTo(path[i].first - path[i - 1].first, path[i].second - path[i - 1].second);
  Movie m;
  m.Shape(1, 83, {}, {l}, r).Place(1, 1).ShowFrame();
  return m.Bytes();
}

int InkedRows(const Frame& f, int x) {
  int n = 0;
  for (int y = 0; y < f.height; ++y)
    if (IsColour(f.At(x, y), kBlack, 8)) ++n;
  return n;
}

}  // namespace

TEST(RenderStroke, WidthsCoverThatManyRowsAndThinLinesStayCrisp) {
  for (bool aa : {false, true}) {
    for (int w : {1, 2, 3, 4, 6, 10}) {
      const Frame f = RenderMovie(StrokeMovie(w * 20, 0x0140, {{600, 1000}, {1400, 1000}}), 100, 100, aa);
      f.Save(std::string(aa ? "aa_" : "plain_") + std::to_string(w));
      EXPECT_EQ(InkedRows(f, 50), w) << "width " << w << (aa ? " anti-aliased" : "");
    }
  }
}

TEST(RenderStroke, CapsExtendPastTheEndsByTheirShape) {
  // A 10-pixel line from x = 30 to x = 70 at y = 50.
  struct Case {
    const char* name;
    int flags;
    bool squareCorner;  // (25, 45) inked
    bool beyondEnd;     // (27, 50) inked
  } cases[] = {{"none", 0x0140, false, false}, {"square", 0x0280, true, true}, {"round", 0x0000, false, true}};
  for (const Case& c : cases) {
    for (bool aa : {false, true}) {
      const Frame f = RenderMovie(StrokeMovie(200, c.flags, {{600, 1000}, {1400, 1000}}), 100, 100, aa);
      f.Save(std::string(c.name) + (aa ? "_aa" : ""));
      EXPECT_TRUE(IsColour(f.At(31, 50), kBlack)) << c.name;
      EXPECT_EQ(IsColour(f.At(27, 50), kBlack), c.beyondEnd) << c.name << (aa ? " aa" : "");
      EXPECT_EQ(IsColour(f.At(72, 50), kBlack), c.beyondEnd) << c.name << (aa ? " aa" : "");
      EXPECT_EQ(IsColour(f.At(25, 45), kBlack), c.squareCorner) << c.name << (aa ? " aa" : "");
      EXPECT_TRUE(IsColour(f.At(24, 50), kWhite)) << c.name;
      EXPECT_TRUE(IsColour(f.At(50, 44), kWhite)) << c.name;
    }
  }
}

TEST(RenderStroke, JoinsShapeTheOuterCorner) {
  // A 10-pixel line (20, 70) -> (60, 70) -> (60, 30): the outer corner of
  // the turn is around (65, 75). Joins whose ends lie within two device
  // units (half the larger offset) are plain lines, so the corner shapes
  // show at the anti-aliased resolution.
  struct Case {
    const char* name;
    int flags;
    bool at6474;  // only a miter reaches
    bool at6372;  // miter and round reach, a bevel does not
  } cases[] = {{"miter", 0x0020, true, true}, {"round", 0x0000, false, true}, {"bevel", 0x0010, false, false}};
  for (const Case& c : cases) {
    for (bool aa : {true}) {
      const Frame f =
          RenderMovie(StrokeMovie(200, c.flags | 0x0140, {{400, 1400}, {1200, 1400}, {1200, 600}}, 3 * 256), 100, 100, aa);
      f.Save(std::string(c.name) + (aa ? "_aa" : ""));
      EXPECT_EQ(IsColour(f.At(64, 74), kBlack, 40), c.at6474) << c.name << (aa ? " aa" : "");
      EXPECT_EQ(IsColour(f.At(63, 72), kBlack, 60), c.at6372) << c.name << (aa ? " aa" : "");
      EXPECT_TRUE(IsColour(f.At(60, 70), kBlack)) << c.name;
      EXPECT_TRUE(IsColour(f.At(54, 64), kWhite)) << c.name;
    }
  }
}

TEST(RenderStroke, ClosedPathJoinsItsEndsInsteadOfCapping) {
  // A closed square with square caps would poke out at its start corner.
  const Frame f = RenderMovie(
      StrokeMovie(200, 0x0280 | 0x0020, {{400, 400}, {1600, 400}, {1600, 1600}, {400, 1600}, {400, 400}}, 3 * 256), 100,
      100, true);
  f.Save();
  EXPECT_TRUE(IsColour(f.At(16, 16), kBlack));   // the mitred start corner
  EXPECT_TRUE(IsColour(f.At(50, 50), kWhite));   // the inside
  EXPECT_TRUE(IsColour(f.At(20, 12), kWhite));   // no cap beyond the corner
}

TEST(RenderShape, MaskShowsMaskedLayersOnlyInsideItself) {
  Movie m;
  ShapeRecords maskRect, big, stripe;
  maskRect.Rect(400, 400, 1200, 1200);
  big.Rect(0, 0, 2000, 2000);
  stripe.Rect(0, 1400, 2000, 1800);
  m.Shape(1, 2, {Solid(0x00FF00FF)}, {}, maskRect)
      .Shape(2, 2, {Solid(0xFF0000FF)}, {}, big)
      .Shape(3, 2, {Solid(0x0000FFFF)}, {}, stripe);
  m.Place(1, 1, 0, 0, 0x10000, 0x10000, 2).Place(2, 2).Place(3, 3).ShowFrame();
  for (bool aa : {false, true}) {
    const Frame f = RenderMovie(m.Bytes(), 100, 100, aa);
    f.Save(aa ? "aa" : "plain");
    EXPECT_TRUE(IsColour(f.At(40, 40), kRed));    // masked layer inside the mask
    EXPECT_TRUE(IsColour(f.At(10, 10), kWhite));  // masked layer outside: nothing
    EXPECT_TRUE(IsColour(f.At(80, 40), kWhite));
    EXPECT_TRUE(IsColour(f.At(50, 80), kBlue));   // above the clip depth: unmasked
  }
}

TEST(RenderShape, SpriteMaskClipsWithItsChildren) {
  Movie inner;
  ShapeRecords a, b, big;
  a.Rect(0, 0, 400, 400);
  big.Rect(0, 0, 2000, 2000);
  inner.Place(1, 1).Place(2, 1, 1000, 1000).ShowFrame();
  Movie m;
  m.Shape(1, 2, {Solid(0x00FF00FF)}, {}, a).Sprite(5, inner, 1).Shape(2, 2, {Solid(0xFF0000FF)}, {}, big);
  m.Place(1, 5, 0, 0, 0x10000, 0x10000, 2).Place(2, 2).ShowFrame();
  const Frame f = RenderMovie(m.Bytes(), 100, 100, true);
  f.Save();
  EXPECT_TRUE(IsColour(f.At(10, 10), kRed));
  EXPECT_TRUE(IsColour(f.At(60, 60), kRed));
  EXPECT_TRUE(IsColour(f.At(30, 30), kWhite));
  EXPECT_TRUE(IsColour(f.At(10, 60), kWhite));
}

TEST(RenderShape, NestedSpritesConcatenateTheirMatrices) {
  // Shape: 10 x 10 px at the origin. Sprite 10 places it at (20, 0) px at
  // twice the size; sprite 11 places sprite 10 at (10, 10); the stage puts
  // sprite 11 at (5, 5) at half size. The square lands at
  // 5 + 0.5 * (10 + 20 + 2 * [0, 10]) = [20, 30] horizontally and
  // 5 + 0.5 * (10 + 2 * [0, 10]) = [10, 20] vertically.
  ShapeRecords sq;
  sq.Rect(0, 0, 200, 200);
  Movie s10, s11, m;
  s10.Place(1, 1, 400, 0, 0x20000, 0x20000).ShowFrame();
  s11.Place(1, 10, 200, 200).ShowFrame();
  m.Shape(1, 2, {Solid(0x0000FFFF)}, {}, sq).Sprite(10, s10, 1).Sprite(11, s11, 1);
  m.Place(1, 11, 100, 100, 0x8000, 0x8000).ShowFrame();
  for (bool aa : {false, true}) {
    const Frame f = RenderMovie(m.Bytes(), 100, 100, aa);
    f.Save(aa ? "aa" : "plain");
    for (int y = 5; y < 26; ++y) {
      for (int x = 15; x < 36; ++x) {
        const bool inside = x >= 20 && x < 30 && y >= 10 && y < 20;
        EXPECT_TRUE(IsColour(f.At(x, y), inside ? kBlue : kWhite)) << x << "," << y << (aa ? " aa" : "");
      }
    }
  }
}

TEST(RenderShape, MorphInterpolatesGeometryAndColourByRatio) {
  // Red 0..20 px square morphs into the blue 60..100 px square.
  struct Case {
    int ratio;
    int lo, hi;  // pixel range of the interpolated square
    int red, blue;
  } cases[] = {{0, 0, 20, 255, 0}, {0x8000, 30, 60, 128, 128}, {0x4000, 15, 40, 191, 64}};
  for (const Case& c : cases) {
    Movie m;
    m.MorphRect(1, 0, 0, 400, 400, 0xFF0000FF, 1200, 1200, 2000, 2000, 0x0000FFFF);
    m.Place(1, 1, 0, 0, 0x10000, 0x10000, 0, {}, c.ratio).ShowFrame();
    const Frame f = RenderMovie(m.Bytes(), 100, 100, true);
    f.Save(std::to_string(c.ratio));
    const Rgba want{c.red, 0, c.blue, 255};
    EXPECT_TRUE(IsColour(f.At(c.lo + 1, c.lo + 1), want, 2)) << c.ratio;
    EXPECT_TRUE(IsColour(f.At(c.hi - 1, c.hi - 1), want, 2)) << c.ratio;
    EXPECT_TRUE(IsColour(f.At(c.hi + 1, c.hi + 1), kWhite, 0)) << c.ratio;
    if (c.lo > 1) {
      EXPECT_TRUE(IsColour(f.At(c.lo - 1, c.lo - 1), kWhite, 0)) << c.ratio;
    }
  }
}

// A DefineMorphShape2 draws as its first form does, and its line (whose
// width and colour morph too) is drawn only once the width is positive.
TEST(RenderShape, MorphShape2DrawsItsFillAndLineAtTheRatio) {
  struct Case {
    int ratio;
    int lo, hi;           // pixel range of the interpolated square
    Rgba fill;            // inside
    bool line;            // a green line along the edges
  } cases[] = {{0, 0, 20, {255, 0, 0, 255}, false}, {0x8000, 30, 60, {128, 0, 128, 255}, true},
               {0xFFFF, 60, 100, {0, 0, 255, 255}, true}};
  for (const Case& c : cases) {
    Movie m;
    m.MorphRect2(1, 0, 0, 400, 400, 0xFF0000FF, 1200, 1200, 2000, 2000, 0x0000FFFF, 0, 80, 0x00FF00FF, 0x00FF00FF);
    m.Place(1, 1, 0, 0, 0x10000, 0x10000, 0, {}, c.ratio).ShowFrame();
    const Frame f = RenderMovie(m.Bytes(), 100, 100, true);
    f.Save("morph2_" + std::to_string(c.ratio));
    const int mid = (c.lo + c.hi) / 2;
    EXPECT_TRUE(IsColour(f.At(mid, mid), c.fill, 2)) << c.ratio;
    if (c.line) {
      EXPECT_TRUE(IsColour(f.At(c.lo, mid), {0, 255, 0, 255}, 40)) << c.ratio;
    } else {
      EXPECT_TRUE(IsColour(f.At(c.lo, mid), c.fill, 2)) << c.ratio;
    }
  }
}

// A host whose window changes size: the movie is drawn again, fitted to the
// new size and centred (the default scale mode), and keeps playing there.
TEST(RenderShape, AResizedClientShowsTheMovieFittedToIt) {
  Movie m;
  ShapeRecords square;
  square.Rect(0, 0, 1000, 1000);  // the movie's top-left quarter
  m.Shape(1, 2, {Solid(0xFF0000FF)}, {}, square).Place(1, 1).ShowFrame();
  for (bool aa : {false, true}) {
    SCOPED_TRACE(aa ? "aa" : "plain");
    TestPlayer p(100, 100, aa);
    p.Load(m.Bytes());
    Frame f = p.Render();
    EXPECT_TRUE(IsColour(f.At(25, 25), kRed));
    EXPECT_TRUE(IsColour(f.At(75, 75), kWhite));
    // Twice as wide: the same size, in the middle.
    p.Resize(200, 100);
    f = p.Render();
    ASSERT_EQ(f.width, 200);
    EXPECT_TRUE(IsColour(f.At(75, 25), kRed));
    EXPECT_TRUE(IsColour(f.At(125, 25), kWhite));
    EXPECT_TRUE(IsColour(f.At(175, 75), kWhite));
    // Twice as large: twice the size.
    p.Resize(200, 200);
    p.Player().DoFrame();
    f = p.Render();
    f.Save(aa ? "aa" : "plain");
    EXPECT_TRUE(IsColour(f.At(90, 90), kRed));
    EXPECT_TRUE(IsColour(f.At(110, 110), kWhite));
    // Smaller again.
    p.Resize(50, 50);
    f = p.Render();
    EXPECT_TRUE(IsColour(f.At(20, 20), kRed));
    EXPECT_TRUE(IsColour(f.At(30, 30), kWhite));
  }
}
