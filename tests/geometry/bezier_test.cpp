#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/values/bezier.h"
#include "base/values/double_point_array.h"
#include "platform/canvas.h"

namespace {

// Squared distance from p to the cubic by dense sampling, as a reference.
double SampledDistance(const CDoublePoint c[4], const CDoublePoint& p, double* tBest = nullptr) {
  double best = 1e300;
  for (int i = 0; i <= 20000; ++i) {
    double t = i / 20000.0;
    double d = p.DistanceSquared(CubicBezierPoint(c, t));
    if (d < best) {
      best = d;
      if (tBest) *tBest = t;
    }
  }
  return best;
}

TEST(BezierTest, EvaluationAndDerivatives) {
  const CDoublePoint c[4] = {{0, 0}, {10, 30}, {40, 30}, {50, 0}};
  EXPECT_EQ(CubicBezierPoint(c, 0), c[0]);
  EXPECT_EQ(CubicBezierPoint(c, 1), c[3]);
  EXPECT_EQ(CubicBezierPoint(c, 0.5), CDoublePoint(25, 22.5));
  EXPECT_EQ(CubicBezierDerivative(c, 0), CDoublePoint(30, 90));
  // The derivatives agree with finite differences.
  for (double t : {0.2, 0.5, 0.9}) {
    double h = 1e-6;
    CDoublePoint fd = (CubicBezierPoint(c, t + h) - CubicBezierPoint(c, t - h)) / (2 * h);
    EXPECT_NEAR(fd.x, CubicBezierDerivative(c, t).x, 1e-4);
    EXPECT_NEAR(fd.y, CubicBezierDerivative(c, t).y, 1e-4);
    CDoublePoint fd2 = (CubicBezierDerivative(c, t + h) - CubicBezierDerivative(c, t - h)) / (2 * h);
    EXPECT_NEAR(fd2.x, CubicBezierSecondDerivative(c, t).x, 1e-3);
    EXPECT_NEAR(fd2.y, CubicBezierSecondDerivative(c, t).y, 1e-3);
  }
}

TEST(BezierTest, DistanceToSegment) {
  struct Case { CDoublePoint p; double dist, t; CDoublePoint closest; };
  const CDoublePoint a(0, 0), b(10, 0);
  const Case cases[] = {
      {{15, 0}, 25, 1, {10, 0}},
      {{-3, 4}, 25, 0, {0, 0}},
      {{5, 2}, 4, 0.5, {5, 0}},
      {{10 + 1e-12, 3}, 9, 1, {10, 0}},  // t within the tolerance of 1 counts as 1
  };
  for (const auto& c : cases) {
    double t = -1;
    CDoublePoint q;
    EXPECT_DOUBLE_EQ(DistanceSquaredToSegment(c.p, a, b, &t, &q), c.dist);
    EXPECT_DOUBLE_EQ(t, c.t);
    EXPECT_EQ(q, c.closest);
  }
  double t = -1;
  EXPECT_DOUBLE_EQ(DistanceSquaredToSegment(CDoublePoint(3, 4), a, a, &t), 25);
  EXPECT_EQ(t, 0);
}

TEST(BezierTest, NearestPointOnCubicMatchesSampling) {
  const CDoublePoint cubics[][4] = {
      {{0, 0}, {10, 30}, {40, 30}, {50, 0}},
      {{0, 0}, {100, 100}, {0, 100}, {100, 0}},  // a loop
      {{0, 0}, {0, 0}, {100, 0}, {100, 0}},      // straight, degenerate controls
      {{1000, 2000}, {5000, -300}, {-2000, 800}, {3000, 3000}},
  };
  const CDoublePoint probes[] = {{25, 40}, {25, -10}, {60, 5}, {-20, -20}, {50, 60}, {2000, 1500}, {0, 50}};
  for (const auto& c : cubics) {
    for (const auto& p : probes) {
      double t = -1;
      CDoublePoint q;
      double d = NearestPointOnCubic(p, c, &t, &q);
      double ref = SampledDistance(c, p);
      // The root finder is accurate to half a twip along the curve.
      EXPECT_NEAR(std::sqrt(d), std::sqrt(ref), 0.5) << p.x << "," << p.y;
      EXPECT_NEAR(q.DistanceSquared(p), d, 1e-6 * (1 + d));
      EXPECT_TRUE(q.IsNear(CubicBezierPoint(c, t), 1e-6));
    }
  }
}

TEST(BezierTest, NearestPointOnTheCurve) {
  const CDoublePoint c[4] = {{0, 0}, {10, 30}, {40, 30}, {50, 0}};
  double t = -1;
  CDoublePoint q;
  // The parameter is found to within half a twip of travel.
  EXPECT_LT(NearestPointOnCubic(CubicBezierPoint(c, 0.3), c, &t, &q), 0.25);
  EXPECT_NEAR(t, 0.3, 0.5 / 90);
  // The start point answers without root finding; the end point exactly.
  EXPECT_EQ(NearestPointOnCubic(c[0], c, &t, &q), 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(q, c[0]);
  EXPECT_EQ(NearestPointOnCubic(c[3], c, &t, &q), 0);
  EXPECT_EQ(t, 1);
}

TEST(BezierTest, FindRootsOfADegreeFiveFunction) {
  // The function t - 0.3 written in Bernstein form of degree 5.
  CDoublePoint w[6];
  for (int k = 0; k < 6; ++k) w[k] = CDoublePoint(0.2 * k, 0.2 * k - 0.3);
  std::vector<double> roots;
  EXPECT_EQ(BezierFindRoots(w, roots, 1e-9), 1);
  EXPECT_NEAR(roots[0], 0.3, 1e-9);
  // No sign change: no root.
  for (int k = 0; k < 6; ++k) w[k].y = 1 + k;
  roots.clear();
  EXPECT_EQ(BezierFindRoots(w, roots, 1e-9), 0);
  // A function that is not a number ends at the depth bound instead of recursing forever.
  for (int k = 0; k < 6; ++k) w[k].y = (k % 2) ? -1.0 : std::nan("");
  roots.clear();
  BezierFindRoots(w, roots, std::nan(""));
  SUCCEED();
}

TEST(BezierTest, CubicToQuadraticDepth) {
  struct Case { CDoublePoint p[4]; int min, max; };
  const Case cases[] = {
      {{{0, 0}, {100, 0}, {200, 0}, {300, 0}}, 0, 0},           // straight
      {{{0, 0}, {0, 0}, {300, 0}, {300, 0}}, 0, 0},             // degenerate controls
      {{{0, 0}, {0, -400}, {400, -400}, {400, 0}}, 1, 4},       // an arch: tangents meet beyond the controls
      {{{0, 0}, {200, -300}, {100, 300}, {300, 0}}, 1, 4},      // an S shape
      {{{0, 0}, {20000, -30000}, {-10000, 30000}, {300, 0}}, 1, 4},
  };
  for (const auto& c : cases) {
    int d = CubicToQuadraticDepth(c.p[0], c.p[1], c.p[2], c.p[3]);
    EXPECT_GE(d, c.min);
    EXPECT_LE(d, c.max);
  }
}

TEST(BezierTest, ChordParameters) {
  const CDoublePoint pts[] = {{0, 0}, {3, 4}, {3, 4}, {3, 13}};
  double u[4];
  ASSERT_TRUE(BezierChordParameterize(pts, 4, u, 1.0));
  EXPECT_DOUBLE_EQ(u[0], 0);
  EXPECT_DOUBLE_EQ(u[1], 5.0 / 14);
  EXPECT_DOUBLE_EQ(u[2], 5.0 / 14);  // a repeated point adds nothing
  EXPECT_DOUBLE_EQ(u[3], 1);
  ASSERT_TRUE(BezierChordParameterize(pts, 4, u, 0.5));
  EXPECT_DOUBLE_EQ(u[1], std::sqrt(5.0) / (std::sqrt(5.0) + 3));
  const CDoublePoint same[] = {{7, 7}, {7, 7}, {7, 7}};
  ASSERT_TRUE(BezierChordParameterize(same, 3, u, 0.5));
  EXPECT_EQ(u[2], 0);
  EXPECT_FALSE(BezierChordParameterize(pts, 1, u, 0.5));
}

TEST(BezierTest, FitCubicSegmentThroughTwoPointsDensifies) {
  const CDoublePoint pts[] = {{0, 0}, {90, 30}};
  double u[] = {0, 1};
  CDoublePoint c[4];
  ASSERT_TRUE(FitCubicSegment(pts, 2, u, c));
  EXPECT_EQ(c[0], pts[0]);
  EXPECT_EQ(c[3], pts[1]);
  EXPECT_TRUE(c[1].IsNear(CDoublePoint(30, 10), 1e-6));
  EXPECT_TRUE(c[2].IsNear(CDoublePoint(60, 20), 1e-6));
  EXPECT_EQ(u[1], 1);
  EXPECT_FALSE(FitCubicSegment(pts, 1, u, c));
}

TEST(BezierTest, FitCubicSegmentHonoursEndTangents) {
  std::vector<CDoublePoint> pts;
  for (int i = 0; i <= 20; ++i) {
    double a = M_PI * i / 40;  // a quarter circle
    pts.emplace_back(1000 * std::cos(a), -1000 * std::sin(a));
  }
  std::vector<double> u(pts.size());
  BezierChordParameterize(pts.data(), int(pts.size()), u.data(), 0.5);
  CDoublePoint tStart(0, -1), tEnd(1, 0), c[4];
  ASSERT_TRUE(FitCubicSegment(pts.data(), int(pts.size()), u.data(), c, &tStart, &tEnd));
  EXPECT_NEAR(c[1].x, 1000, 1e-9);  // on the vertical tangent through the start
  EXPECT_NEAR(c[2].y, -1000, 1e-9);
  double worst = 0;
  BezierWorstFitError(pts.data(), int(pts.size()), u.data(), c, worst);
  EXPECT_LT(worst, 4.0);  // a cubic follows a quarter circle within 2 twips
}

TEST(BezierTest, ReparameterizeNeedsFivePoints) {
  const CDoublePoint pts[] = {{0, 0}, {10, 5}, {20, 5}, {30, 0}};
  const CDoublePoint c[4] = {{0, 0}, {10, 10}, {20, 10}, {30, 0}};
  double u[] = {0, 0.2, 0.7, 1};
  EXPECT_FALSE(BezierReparameterize(pts, 4, u, c));
  EXPECT_EQ(u[1], 0.2);
  EXPECT_EQ(u[2], 0.7);
}

TEST(BezierTest, ReparameterizeMovesParametersToTheNearestPoints) {
  const CDoublePoint c[4] = {{0, 0}, {0, -300}, {300, -300}, {300, 0}};
  const double truth[] = {0, 0.15, 0.4, 0.6, 0.85, 1};
  CDoublePoint pts[6];
  for (int i = 0; i < 6; ++i) pts[i] = CubicBezierPoint(c, truth[i]);
  double u[] = {0, 0.2, 0.2, 0.8, 0.8, 1};
  for (int round = 0; round < 5; ++round) ASSERT_TRUE(BezierReparameterize(pts, 6, u, c));
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(u[i], truth[i], 1e-6);
  double worst = -1;
  EXPECT_EQ(BezierWorstFitError(pts, 6, u, c, worst), 0);  // nothing exceeds the tolerance
  EXPECT_EQ(worst, 0);
  EXPECT_NEAR(BezierTotalFitError(pts, 6, u, c), 0, 1e-6);
}

// Rebuilds the fitted outline: pairs of control points (flag 0) make a
// cubic, a flag-1 point ends a piece, a piece without controls is straight.
std::vector<CDoublePointArray> FittedPieces(const CDoublePoint& first, const CDoublePoint& last,
                                            const std::vector<CPoint>& out, const std::vector<BYTE>& flags) {
  std::vector<CDoublePointArray> pieces;
  CDoublePoint start = first;
  size_t i = 0;
  while (true) {
    CDoublePointArray piece;
    piece.Add(start);
    while (i < out.size() && flags[i] == 0 && piece.GetSize() < 3) piece.Add(CDoublePoint(out[i++]));
    bool atEnd = i >= out.size();
    CDoublePoint end = atEnd ? last : CDoublePoint(out[i++]);
    piece.Add(end);
    pieces.push_back(piece);
    start = end;
    if (atEnd) return pieces;
  }
}

// The largest distance from a point to the outline.
double WorstDistance(const CDoublePoint* pts, int n, const std::vector<CDoublePointArray>& pieces) {
  double worst = 0;
  for (int i = 0; i < n; ++i) {
    double best = 1e300;
    for (const auto& piece : pieces) best = std::min(best, piece.DistanceToCurve(pts[i]));
    worst = std::max(worst, best);
  }
  return std::sqrt(worst);
}

TEST(BezierTest, FitCurveOfFewPointsInsertsNothing) {
  const CDoublePoint pts[] = {{0, 0}, {10, 10}};
  std::vector<CPoint> out;
  std::vector<BYTE> flags;
  EXPECT_EQ(FitCurve(pts, 2, out, flags, 0, 1), 0);
  EXPECT_TRUE(out.empty());
}

TEST(BezierTest, FitCurveOfAStraightLineGivesTwoControls) {
  std::vector<CDoublePoint> pts;
  for (int i = 0; i <= 30; ++i) pts.emplace_back(i * 10.0, i * 5.0);
  std::vector<CPoint> out = {CPoint(-1, -1)};
  std::vector<BYTE> flags = {7};
  ASSERT_EQ(FitCurve(pts.data(), int(pts.size()), out, flags, 0, 4), 2);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(flags, (std::vector<BYTE>{0, 0, 7}));  // inserted before what was there
  EXPECT_EQ(out[2], CPoint(-1, -1));
  EXPECT_EQ(out[0], CPoint(100, 50));
  EXPECT_EQ(out[1], CPoint(200, 100));
}

TEST(BezierTest, FitCurveOfADigitizedArcStaysWithinTolerance) {
  // Three quarters of a circle of radius 2000 twips, sampled every 16 twips:
  // exact, with a little pen jitter, and at whole pixels (20 twips) as the
  // mouse delivers it.
  enum Input { kExact, kJitter, kPixels };
  struct Case { Input input; double tol; int maxSplits; };
  const Case cases[] = {
      {kExact, 100, 4}, {kExact, 4, 4}, {kJitter, 100, 20}, {kPixels, 2500, 8}, {kPixels, 400, 15},
  };
  for (const auto& c : cases) {
    std::vector<CDoublePoint> pts;
    for (int i = 0; i <= 600; ++i) {
      double a = 1.5 * M_PI * i / 600;
      double r = 2000 + (c.input == kJitter ? ((i * 7919) % 13 - 6) * 0.3 : 0);
      CDoublePoint p(r * std::cos(a), r * std::sin(a));
      if (c.input == kPixels) p = (p / 20.0).Round() * 20.0;
      pts.push_back(p);
    }
    std::vector<CPoint> out;
    std::vector<BYTE> flags;
    int n = FitCurve(pts.data(), int(pts.size()), out, flags, 0, c.tol);
    ASSERT_EQ(n, int(out.size()));
    ASSERT_EQ(flags.size(), out.size());
    int splits = int(std::count(flags.begin(), flags.end(), BYTE(1)));
    EXPECT_GE(splits, 1) << c.input << " " << c.tol;  // one cubic cannot hold 270 degrees
    EXPECT_LE(splits, c.maxSplits) << c.input << " " << c.tol;
    auto pieces = FittedPieces(pts.front(), pts.back(), out, flags);
    // Within the tolerance, plus the rounding of the output to whole twips
    // and the half twip of the distance measure.
    EXPECT_LE(WorstDistance(pts.data(), int(pts.size()), pieces), std::sqrt(c.tol) + 1.5)
        << c.input << " " << c.tol;
  }
}

TEST(BezierTest, FitCurveWithNegativeToleranceEnds) {
  // Points exactly on a line leave no inner point off the cubic; a negative
  // tolerance must not split at "no point" for ever.
  std::vector<CDoublePoint> pts;
  for (int i = 0; i < 10; ++i) pts.emplace_back(i * 3.0, 0);
  std::vector<CPoint> out;
  std::vector<BYTE> flags;
  EXPECT_EQ(FitCurve(pts.data(), int(pts.size()), out, flags, 0, -1), 2);
}

TEST(BezierTest, FitCurveOfAZigzagSplitsWithoutDeepRecursion) {
  // Every point a corner: the fit splits down to tiny runs.
  std::vector<CDoublePoint> pts;
  for (int i = 0; i < 5000; ++i) pts.emplace_back(i * 20.0, (i % 2) * 400.0);
  std::vector<CPoint> out;
  std::vector<BYTE> flags;
  int n = FitCurve(pts.data(), int(pts.size()), out, flags, 0, 1);
  EXPECT_EQ(n, int(out.size()));
  EXPECT_GT(std::count(flags.begin(), flags.end(), BYTE(1)), 1000);
}

}  // namespace

namespace {

bool SamePixels(const CCanvas& a, const CCanvas& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

TEST(BezierDrawTest, QuadraticIsDrawnAsItsCubic) {
  CCanvas quad(60, 60), cubic(60, 60);
  quad.MoveTo(5, 55);
  DrawQuadraticTo(quad, CDoublePoint(30.4, -10.2), CDoublePoint(54.6, 54.5));
  EXPECT_EQ(quad.GetCurrentPosition(), CPoint(55, 55));
  // Controls (start + 2c) / 3 and (end + 2c) / 3, rounded: (22, 12) and (38, 11).
  cubic.MoveTo(5, 55);
  const CPoint pts[] = {{22, 12}, {38, 11}, {55, 55}};
  cubic.PolyBezierTo(pts, 3);
  EXPECT_TRUE(SamePixels(quad, cubic));
  int top = -1;
  for (int y = 0; y < 60 && top < 0; ++y)
    if (quad.GetPixel(30, y) != RGB(255, 255, 255)) top = y;
  EXPECT_EQ(top, 22);  // the arch peaks at y = 179 / 8
}

TEST(BezierDrawTest, CubicRoundsItsPoints) {
  CCanvas a(40, 40), b(40, 40);
  a.MoveTo(2, 2);
  DrawCubicTo(a, CDoublePoint(2.5, 30.4), CDoublePoint(30.2, 29.6), CDoublePoint(37.5, 3.49));
  EXPECT_EQ(a.GetCurrentPosition(), CPoint(38, 3));
  b.MoveTo(2, 2);
  const CPoint pts[] = {{3, 30}, {30, 30}, {38, 3}};
  b.PolyBezierTo(pts, 3);
  EXPECT_TRUE(SamePixels(a, b));
}

}  // namespace

namespace {

// The anchors (flag 1) of a smoothed path.
std::vector<CPoint> Anchors(const std::vector<CPoint>& path, const std::vector<BYTE>& flags) {
  std::vector<CPoint> out;
  for (size_t i = 0; i < path.size(); ++i)
    if (flags[i]) out.push_back(path[i]);
  return out;
}

}  // namespace

// A drawn stroke is smoothed run by run: each run keeps its first and last
// point as anchors, and the curves between them follow the amount.
TEST(BezierTest, SmoothStrokeRunByRun) {
  std::vector<CDoublePoint> wave;
  for (int i = 0; i < 10; ++i) wave.push_back({i * 200.0, 300 * std::sin(i * 0.9)});
  std::vector<BYTE> lifted(wave.size(), 0);
  lifted[5] = 1;
  struct Case {
    const char* what;
    int count;
    const BYTE* breaks;
    std::vector<CPoint> anchorsAtLeast;  // these anchors, in order, among others
    size_t size;                          // 0: not checked
  } cases[] = {
      {"one point: one anchor", 1, nullptr, {{0, 0}}, 1},
      {"two points: two anchors joined straight", 2, nullptr, {{0, 0}, wave[1].ToPoint()}, 2},
      {"the pen lifted at point 5: two runs", 10, lifted.data(),
       {{0, 0}, wave[4].ToPoint(), wave[5].ToPoint(), wave[9].ToPoint()}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CPoint> path;
    std::vector<BYTE> flags;
    SmoothStroke(wave.data(), c.count, c.breaks, 50, path, flags);
    ASSERT_EQ(path.size(), flags.size());
    if (c.size) { EXPECT_EQ(path.size(), c.size); }
    const std::vector<CPoint> anchors = Anchors(path, flags);
    size_t at = 0;
    for (const CPoint& want : c.anchorsAtLeast) {
      while (at < anchors.size() && !(anchors[at] == want)) ++at;
      EXPECT_LT(at, anchors.size()) << want.x << "," << want.y;
    }
    EXPECT_EQ(path.front(), wave[0].ToPoint());
    EXPECT_EQ(path.back(), wave[size_t(c.count) - 1].ToPoint());
  }

  // Amount 0 keeps the path at the drawn points; a larger amount gives
  // fewer anchors; a negative amount counts as 0.
  std::vector<CDoublePoint> stroke;
  for (int i = 0; i <= 60; ++i) stroke.push_back({i * 40.0, 400 * std::sin(i / 4.0) + 37 * std::sin(i * 1.7)});
  auto anchorsFor = [&](int amount) {
    std::vector<CPoint> path;
    std::vector<BYTE> flags;
    SmoothStroke(stroke.data(), int(stroke.size()), nullptr, amount, path, flags);
    return Anchors(path, flags).size();
  };
  EXPECT_GT(anchorsFor(0), anchorsFor(20));
  EXPECT_GT(anchorsFor(20), anchorsFor(200));
  EXPECT_EQ(anchorsFor(-5), anchorsFor(0));
  // Appended, not replaced.
  std::vector<CPoint> path{{7, 7}};
  std::vector<BYTE> flags{1};
  SmoothStroke(stroke.data(), 2, nullptr, 50, path, flags);
  EXPECT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0], CPoint(7, 7));
}
