/*
 * Pins down the behaviour of CDoublePointArray, which is read either as a polyline (GetLength,
 * PointAtFraction) or as the control points of one Bezier curve (PointAt, Split, Flatten).
 * StoreArray and LoadArray take an array through an archive and back, and EdgeRecorder captures
 * written edges as text. Many checks compare one method with another, such as Flatten with PointAt
 * and CurveLength, so a mistake in PointAt can show up in several tests. The arrays are local to
 * each test, but within a test output arrays and vectors are often reused between calls, so the
 * order of statements matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/values/bezier.h"
#include "base/values/double_point_array.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "support/memory_archive.h"

namespace {

using Pts = CDoublePointArray;

// The refused calls must leave the array untouched, because the later sizes build on it.
// RemoveAt(1, 2) throws since only one element remains from index 1. Inserting two copies at 1
// gives 1, 9, 9, 2, removing them restores 1, 2, and Append returns 2, the index of the first
// element it added.
TEST(DoublePointArrayTest, CheckedAccessAndEditing) {
  Pts a{{1, 1}, {2, 2}};
  EXPECT_THROW(a[2], std::out_of_range);
  EXPECT_THROW(a[-1], std::out_of_range);
  EXPECT_THROW(a.RemoveAt(1, 2), std::out_of_range);
  a.InsertAt(1, CDoublePoint(9, 9), 2);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[2], CDoublePoint(9, 9));
  a.RemoveAt(1, 2);
  EXPECT_EQ(a[1], CDoublePoint(2, 2));
  EXPECT_EQ(a.Append(Pts{{3, 3}}), 2);
  EXPECT_EQ(a.GetSize(), 3);
}

// Taking the array by value lets a test pass a temporary and still gives Serialize a modifiable
// object.
std::vector<BYTE> StoreArray(Pts pts) {
  return kovrin::test::StoreWith([&](CArchive& ar) { pts.Serialize(ar); });
}

// Lets an exception from Serialize travel up to the caller, which the tests for refused data
// depend on.
void LoadArray(const std::vector<BYTE>& bytes, Pts& pts) {
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) { pts.Serialize(ar); });
}

TEST(DoublePointArrayTest, ArchiveFormIsCountAndDoubles) {
  Pts pts{{1.5, -2}, {3, 4}};
  std::vector<BYTE> bytes = StoreArray(pts);
  // Two bytes of count, then two points of two 8-byte doubles each. The first x therefore fills
  // bytes 2 to 9, with its highest byte last.
  ASSERT_EQ(bytes.size(), 2u + 32u);
  EXPECT_EQ(bytes[0], 2);  // the count as a WORD
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[9], 0x3F);  // 1.5 as a little-endian double: 00 .. 00 F8 3F
  EXPECT_EQ(bytes[8], 0xF8);
  // Starts with an element that must be gone afterwards: loading replaces the contents and does
  // not append.
  Pts back{{9, 9}};
  LoadArray(bytes, back);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back[0], CDoublePoint(1.5, -2));
  EXPECT_EQ(back[1], CDoublePoint(3, 4));
  EXPECT_TRUE(back.IsKindOf(RUNTIME_CLASS(CDoublePointArray)));
}

TEST(DoublePointArrayTest, ArchiveCountBeyondTheDataIsRefused) {
  std::vector<BYTE> bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0};
  Pts pts;
  EXPECT_THROW(LoadArray(bytes, pts), CArchiveException);
  // The count still promises two points, but the last double is one byte short, so the load has to
  // throw instead of accepting an incomplete point.
  std::vector<BYTE> cut = StoreArray(Pts{{1, 2}, {3, 4}});
  cut.resize(cut.size() - 1);
  EXPECT_THROW(LoadArray(cut, pts), CArchiveException);
}

TEST(DoublePointArrayTest, LengthBoundsAndConvexity) {
  EXPECT_EQ(Pts().GetLength(), 0);
  // The first leg is a 3-4-5 triangle and the second is 6 long, hence 11.
  EXPECT_EQ((Pts{{0, 0}, {3, 4}, {3, 10}}).GetLength(), 11);
  // An empty array gives an inverted rectangle, left greater than right, made of the limits of a
  // 32-bit signed integer.
  CDoubleRect inverted = Pts().GetBounds();
  EXPECT_EQ(inverted.left, 2147483647.0);
  EXPECT_EQ(inverted.top, 2147483647.0);
  EXPECT_EQ(inverted.right, -2147483648.0);
  EXPECT_EQ(inverted.bottom, -2147483648.0);
  EXPECT_EQ((Pts{{5, 5}, {1, 9}, {7, 2}}).GetBounds(), CDoubleRect(1, 2, 7, 9));

  struct Case { Pts pts; bool strict, want; };
  // Convex means that the turns share one sign. In the third case the cross product is 20 at (10,
  // 0) and -60 at (2, 2), so it fails. A collinear corner has cross product 0, which passes only
  // when strict is false.
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {5, 5}}, true, true},
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, true},
      {{{0, 0}, {10, 0}, {2, 2}, {0, 10}}, false, false},
      {{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, false, true},  // collinear neighbours
      {{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.pts.IsConvex(c.strict), c.want);
}

TEST(DoublePointArrayTest, PointAtFraction) {
  Pts corner{{0, 0}, {10, 0}, {10, 10}};
  CDoublePoint tangent;
  // The path is 20 long, so 0.5 falls exactly on the corner. The tangent there is the sum of the
  // two unit directions, while inside a segment it is the whole segment vector, not normalised.
  EXPECT_EQ(corner.PointAtFraction(0.5, &tangent), CDoublePoint(10, 0));
  EXPECT_EQ(tangent, CDoublePoint(1, 1));  // on the inner vertex: both directions
  EXPECT_EQ(corner.PointAtFraction(0.25, &tangent), CDoublePoint(5, 0));
  EXPECT_EQ(tangent, CDoublePoint(10, 0));
  EXPECT_EQ(corner.PointAtFraction(0, &tangent), CDoublePoint(0, 0));
  EXPECT_EQ(tangent, CDoublePoint(10, 0));
  EXPECT_EQ(corner.PointAtFraction(7), CDoublePoint(10, 10));  // clamped
  std::vector<double> params = {0, 0.8, 1};
  double param = -1;
  // A distance of 15 is halfway along the second segment, so the result is halfway between its
  // parameters 0.8 and 1, which is 0.9.
  corner.PointAtFraction(0.75, nullptr, &params, &param);
  EXPECT_DOUBLE_EQ(param, 0.9);
  EXPECT_EQ(Pts().PointAtFraction(0.5), CDoublePoint());
  EXPECT_EQ((Pts{{3, 4}}).PointAtFraction(0.5), CDoublePoint(3, 4));
  // Coinciding points give a total length of zero, which must not end up as a divisor.
  EXPECT_EQ((Pts{{3, 4}, {3, 4}}).PointAtFraction(0.5), CDoublePoint(3, 4));
}

TEST(DoublePointArrayTest, PointAtAndDerivatives) {
  Pts quad{{0, 0}, {10, 20}, {20, 0}};
  CDoublePoint tangent;
  EXPECT_EQ(quad.PointAt(0.5, &tangent), CDoublePoint(10, 10));
  // This tangent is the last difference of the de Casteljau steps, (15, 10) - (5, 10), without the
  // factor for the degree. The true derivative here would be (20, 0).
  EXPECT_EQ(tangent, CDoublePoint(10, 0));
  EXPECT_EQ(quad.PointAt(-1), CDoublePoint(0, 0));
  EXPECT_EQ(Pts().PointAt(0.5), CDoublePoint());

  Pts cubic{{0, 0}, {10, 30}, {40, 30}, {50, 0}};
  const CDoublePoint c[4] = {{0, 0}, {10, 30}, {40, 30}, {50, 0}};
  for (double t : {0.0, 0.3, 0.5, 1.0}) {
    EXPECT_TRUE(cubic.PointAt(t).IsNear(CubicBezierPoint(c, t), 1e-9));
    EXPECT_TRUE(cubic.DerivativeAt(1, t).IsNear(CubicBezierDerivative(c, t), 1e-9));
    EXPECT_TRUE(cubic.DerivativeAt(2, t).IsNear(CubicBezierSecondDerivative(c, t), 1e-9));
  }
  // Orders above the degree and negative orders give the zero vector, and order 0 is the point
  // itself.
  EXPECT_EQ(cubic.DerivativeAt(4, 0.5), CDoublePoint());
  EXPECT_EQ(cubic.DerivativeAt(-1, 0.5), CDoublePoint());
  EXPECT_EQ(cubic.DerivativeAt(0, 0.5), cubic.PointAt(0.5));
}

TEST(DoublePointArrayTest, SplitSharesTheMidpoint) {
  Pts cubic{{0, 0}, {10, 30}, {40, 30}, {50, 0}};
  Pts left{{-1, -1}}, right{{99, 99}};
  ASSERT_TRUE(cubic.Split(0.5, left, right));
  ASSERT_EQ(left.GetSize(), 5);  // appended after what was there
  ASSERT_EQ(right.GetSize(), 5);  // inserted in front of what was there
  EXPECT_EQ(left[1], CDoublePoint(0, 0));
  EXPECT_EQ(left[4], cubic.PointAt(0.5));
  EXPECT_EQ(right[0], cubic.PointAt(0.5));
  EXPECT_EQ(right[3], CDoublePoint(50, 0));
  EXPECT_EQ(right[4], CDoublePoint(99, 99));
  // Each half traces its part of the curve.
  Pts l, r;
  // The outputs must be empty here, since Split adds to what they hold. Parameters rescale per
  // half: 0.5 on the left is 0.3 * 0.5 = 0.15 of the whole, and 0.5 on the right is 0.3 + 0.5 *
  // 0.7 = 0.65.
  cubic.Split(0.3, l, r);
  EXPECT_TRUE(l.PointAt(0.5).IsNear(cubic.PointAt(0.15), 1e-9));
  EXPECT_TRUE(r.PointAt(0.5).IsNear(cubic.PointAt(0.65), 1e-9));
  EXPECT_FALSE(Pts().Split(0.5, l, r));
}

TEST(DoublePointArrayTest, SubCurve) {
  Pts line{{0, 0}, {8, 0}};
  struct Case { double t0, t1; bool ok; Pts want; };
  // Parameters outside 0..1 are clamped, so -1..2 gives the whole line. An empty or backward range
  // returns false and leaves the output empty.
  const Case cases[] = {
      {0.25, 0.75, true, {{2, 0}, {6, 0}}},
      {0, 0.5, true, {{0, 0}, {4, 0}}},
      {0.5, 1, true, {{4, 0}, {8, 0}}},
      {-1, 2, true, {{0, 0}, {8, 0}}},
      {0.5, 0.5, false, {}},
      {0.7, 0.2, false, {}},
  };
  for (const auto& c : cases) {
    Pts out;
    EXPECT_EQ(line.SubCurve(out, c.t0, c.t1), c.ok);
    ASSERT_EQ(out.GetSize(), c.want.GetSize());
    for (int i = 0; i < out.GetSize(); ++i) EXPECT_EQ(out[i], c.want[i]);
  }
}

TEST(DoublePointArrayTest, FlattenAStraightCubicGivesItsEnds) {
  Pts straight{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  Pts out;
  std::vector<double> params;
  // The return value is the estimated curve length, and params receives one curve parameter for
  // each output point.
  EXPECT_DOUBLE_EQ(straight.Flatten(out, 0.1, &params), 30);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_EQ(out[0], CDoublePoint(0, 0));
  EXPECT_EQ(out[1], CDoublePoint(30, 0));
  EXPECT_EQ(params, (std::vector<double>{0, 1}));
}

TEST(DoublePointArrayTest, FlattenFollowsTheCurve) {
  Pts cubic{{0, 0}, {0, -4000}, {4000, -4000}, {4000, 0}};
  // At each tolerance the parameters must rise strictly, so no point is emitted twice, and the
  // first and last points must equal the control ends exactly.
  for (double tol : {10.0, 1.0, 0.01}) {
    Pts out;
    std::vector<double> params;
    double estimate = cubic.Flatten(out, tol, &params);
    ASSERT_EQ(int(params.size()), out.GetSize());
    EXPECT_EQ(out[0], cubic[0]);
    EXPECT_EQ(out[out.GetSize() - 1], cubic[3]);
    for (int i = 0; i < out.GetSize(); ++i) {
      EXPECT_TRUE(out[i].IsNear(cubic.PointAt(params[i]), 1e-6));  // every point lies on the curve
      if (i) {
        EXPECT_GT(params[i], params[i - 1]);
      }
    }
    double exact = cubic.CurveLength(1e-6);
    EXPECT_NEAR(estimate, exact, tol);
    // Each chord is at most tol shorter than its piece of the curve.
    EXPECT_LT(out.GetLength(), exact);
    EXPECT_GT(out.GetLength(), exact - tol * (out.GetSize() - 1));
  }
}

TEST(DoublePointArrayTest, FlattenWithoutToleranceEnds) {
  Pts cubic{{0, 0}, {0, -400}, {400, -400}, {400, 0}};
  Pts out;
  // With tolerance 0 no chord need ever be good enough, so only a cap on the subdivision ends it.
  // The upper bound matches twenty halvings: 1048576 chords and one more point.
  cubic.Flatten(out, 0);
  EXPECT_GT(out.GetSize(), 1000);
  EXPECT_LE(out.GetSize(), (1 << 20) + 1);
  double nan = std::nan("");
  Pts broken{{0, 0}, {nan, 5}, {10, 10}};
  Pts out2;
  // Comparisons with NaN are false, so a loop that waits for a small error might never stop. The
  // test asks only that the call returns with at least two points.
  broken.Flatten(out2, 1);
  EXPECT_GE(out2.GetSize(), 2);
}

TEST(DoublePointArrayTest, FlattenHonoursTheChordLimit) {
  Pts line{{0, 0}, {50, 1}, {100, 0}};
  Pts coarse, fine;
  line.Flatten(coarse, 100, nullptr);
  // The tolerance alone accepts a single chord about 100 long. With a limit of 30, halving gives
  // chords of about 50 and then 25, which makes four chords and five points.
  line.Flatten(fine, 100, nullptr, 30);
  EXPECT_EQ(coarse.GetSize(), 2);
  EXPECT_GE(fine.GetSize(), 5);
  for (int i = 1; i < fine.GetSize(); ++i) EXPECT_LE(fine[i].Distance(fine[i - 1]), 30);
}

TEST(DoublePointArrayTest, DistanceToCurveByPointCount) {
  double t = -1;
  CDoublePoint q;
  // The result is the squared distance: 2 away gives 4, and below, (10, 13) against the curve
  // point (10, 10) gives 9. Being negative, -1 can't be mistaken for a distance, and it marks
  // point counts that are refused.
  EXPECT_DOUBLE_EQ((Pts{{0, 0}, {10, 0}}).DistanceToCurve(CDoublePoint(5, 2), &t, &q), 4);
  EXPECT_DOUBLE_EQ(t, 0.5);
  Pts quad{{0, 0}, {10, 20}, {20, 0}};
  EXPECT_NEAR(quad.DistanceToCurve(CDoublePoint(10, 13), &t, &q), 9, 1e-6);
  EXPECT_NEAR(t, 0.5, 1e-6);
  EXPECT_EQ((Pts{{0, 0}}).DistanceToCurve(CDoublePoint(1, 1)), -1);
  EXPECT_EQ((Pts{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}).DistanceToCurve(CDoublePoint(1, 1)), -1);
}

TEST(DoublePointArrayTest, IntersectCoincidingAndReversedCurves) {
  Pts cubic{{0, 0}, {10, 30}, {40, 30}, {50, 0}};
  std::vector<double> ta, tb;
  Pts pa, pb;
  // Identical curves meet everywhere, yet only the two shared ends are reported. For the reversed
  // copy the parameters pair up crosswise, 0 with 1 and 1 with 0.
  EXPECT_EQ(cubic.Intersect(cubic, ta, tb, pa, pb, false), 2);
  EXPECT_EQ(ta, (std::vector<double>{0, 1}));
  EXPECT_EQ(tb, (std::vector<double>{0, 1}));
  EXPECT_EQ(pa[1], CDoublePoint(50, 0));
  Pts reversed{{50, 0}, {40, 30}, {10, 30}, {0, 0}};
  ta.clear();
  tb.clear();
  EXPECT_EQ(cubic.Intersect(reversed, ta, tb, pa, pb, false), 2);
  EXPECT_EQ(tb, (std::vector<double>{1, 0}));
}

TEST(DoublePointArrayTest, IntersectFindsCrossings) {
  struct Case { Pts a, b; int count; };
  // In the third case the curve has y = -200t(1 - t), which reaches -20 at t of about 0.113 and
  // 0.887, hence two crossings.
  const Case cases[] = {
      {{{0, 0}, {100, 100}}, {{0, 100}, {100, 0}}, 1},
      {{{0, 0}, {100, 0}}, {{0, 10}, {100, 10}}, 0},
      {{{0, 0}, {50, -100}, {100, 0}}, {{0, -20}, {100, -20}}, 2},
      {{{0, 0}, {0, -100}, {100, -100}, {100, 0}}, {{-10, -50}, {50, 30}, {110, -50}}, 2},
      {{{0, 0}, {200, -300}, {-100, -300}, {100, 0}}, {{-50, -40}, {150, -40}}, 2},
  };
  for (const auto& c : cases) {
    std::vector<double> ta, tb;
    Pts pa, pb;
    int n = c.a.Intersect(c.b, ta, tb, pa, pb, false);
    EXPECT_EQ(n, c.count);
    ASSERT_EQ(int(ta.size()), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_LT(c.a.PointAt(ta[i]).Distance(c.b.PointAt(tb[i])), 0.01);
      EXPECT_LT(pa[i].Distance(c.a.PointAt(ta[i])), 0.01);
      EXPECT_EQ(pa[i], pb[i]);
    }
  }
}

TEST(DoublePointArrayTest, IntersectEndContacts) {
  Pts a{{0, 0}, {10, 0}};
  Pts b{{10, 0.3}, {20, 10}};
  std::vector<double> ta, tb;
  Pts pa, pb;
  // The ends are 0.3 apart and don't cross, so they count only when the last argument is true. The
  // reported point is then the midpoint of the gap, (10, 0.15). A gap of 2 is too wide even so.
  EXPECT_EQ(a.Intersect(b, ta, tb, pa, pb, false), 0);
  int n = a.Intersect(b, ta, tb, pa, pb, true);
  ASSERT_GE(n, 1);
  EXPECT_DOUBLE_EQ(ta[0], 1);
  EXPECT_DOUBLE_EQ(tb[0], 0);
  EXPECT_TRUE(pa[0].IsNear(CDoublePoint(10, 0.15), 1e-9));
  Pts far{{10, 2}, {20, 10}};
  ta.clear();
  EXPECT_EQ(a.Intersect(far, ta, tb, pa, pb, true), 0);
}

TEST(DoublePointArrayTest, IntersectOfOverlappingCurvesReportsNone) {
  // A curve against a slightly shifted copy of a piece of itself: the
  // flattened pieces cross over and over, which means overlap, not crossings.
  Pts cubic{{0, 0}, {0, -4000}, {4000, -4000}, {4000, 0}};
  Pts piece;
  cubic.SubCurve(piece, 0.1, 0.9);
  for (auto& p : piece) p.y += 1e-5;
  // The 42s are markers: candidates found before the overlap is recognised must not remain in the
  // caller's vectors.
  std::vector<double> ta{42}, tb{42};
  Pts pa, pb;
  EXPECT_EQ(cubic.Intersect(piece, ta, tb, pa, pb, true), 0);
  EXPECT_EQ(ta, std::vector<double>{42});  // what the caller had stays
  EXPECT_EQ(tb, std::vector<double>{42});
  EXPECT_EQ(pa.GetSize(), 0);
}

TEST(DoublePointArrayTest, SelfIntersections) {
  Pts loop{{0, 0}, {150, 100}, {-50, 100}, {100, 0}};  // crosses itself at t = 0.5 -+ sqrt(3/28)
  std::vector<double> params;
  Pts points;
  // One crossing counts as two results, because the curve passes the same place at two parameters,
  // about 0.173 and 0.827.
  ASSERT_EQ(loop.SelfIntersections(params, points), 2);
  ASSERT_EQ(params.size(), 2u);
  EXPECT_NEAR(params[0], 0.5 - std::sqrt(3.0 / 28), 1e-3);
  EXPECT_NEAR(params[1], 0.5 + std::sqrt(3.0 / 28), 1e-3);
  EXPECT_LT(loop.PointAt(params[0]).Distance(loop.PointAt(params[1])), 0.01);
  EXPECT_NEAR(points[0].x, 50, 0.01);
  Pts arch{{0, 0}, {0, -100}, {100, -100}, {100, 0}};
  EXPECT_EQ(arch.SelfIntersections(params, points), 0);
}

TEST(DoublePointArrayTest, RayCrossings) {
  struct Case { Pts curve; CDoublePoint from; bool signedCount; int want; };
  // The ray runs towards larger x, so an edge at x = 10 is missed from x = 20. Counting just one
  // of the two ends keeps a joint between consecutive curves from counting twice. Signed counting
  // gives +1 where y grows along the curve and -1 where it falls; in the last case only the
  // crossing near x = 97.6 lies right of the origin.
  const Case cases[] = {
      {{{10, -5}, {10, 5}}, {0, 0}, false, 1},
      {{{10, -5}, {10, 5}}, {0, 5}, false, 0},   // the lower end does not count
      {{{10, -5}, {10, 5}}, {0, -5}, false, 1},  // the upper end does
      {{{10, 5}, {10, -5}}, {0, 0}, true, -1},
      {{{10, -5}, {10, 5}}, {20, 0}, false, 0},
      {{{0, -10}, {20, 10}}, {10, 0}, false, 1},  // through the ray's origin
      {{{0, 10}, {50, -30}, {100, 10}}, {-10, 0}, false, 2},
      {{{0, 10}, {50, -30}, {100, 10}}, {50, 0}, false, 1},
      {{{0, 10}, {0, -30}, {100, -30}, {100, 10}}, {50, 0}, true, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.curve.RayCrossings(c.from, c.signedCount), c.want);
  double nan = std::nan("");
  // A NaN coordinate must yield no crossing.
  EXPECT_EQ((Pts{{nan, 0}, {10, 10}}).RayCrossings(CDoublePoint(0, 5), false), 0);
}

TEST(DoublePointArrayTest, HitTestPath) {
  Pts straight{{0, 0}, {0, 0}, {100, 0}, {100, 0}};
  EXPECT_TRUE(straight.HitTestPath(CDoublePoint(50, 59)));
  EXPECT_TRUE(straight.HitTestPath(CDoublePoint(50, 60)));
  EXPECT_FALSE(straight.HitTestPath(CDoublePoint(50, 61)));
  // Each segment takes four points, so the joint (100, 0) is stored twice. An array of three
  // points holds no full segment and is never hit.
  Pts path{{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 0}, {150, 100}, {50, 200}, {0, 100}};
  EXPECT_TRUE(path.HitTestPath(CDoublePoint(80, 110)));  // inside the second segment's controls
  EXPECT_FALSE(path.HitTestPath(CDoublePoint(300, 110)));
  EXPECT_FALSE((Pts{{0, 0}, {0, 0}, {100, 0}}).HitTestPath(CDoublePoint(50, 0)));
}

TEST(DoublePointArrayTest, PointOnPath) {
  Pts cubic{{0, 0}, {0, -4000}, {4000, -4000}, {4000, 0}};
  CDoublePoint p, t;
  double u = -1;
  cubic.PointOnPath(0, false, true, 1, &p, &t, &u);
  EXPECT_EQ(p, cubic[0]);
  // At the ends the tangent is the bare control leg, and reversing picks the other end without
  // negating it. At the inner point further down it equals DerivativeAt instead.
  EXPECT_EQ(t, CDoublePoint(0, -4000));
  cubic.PointOnPath(0, true, true, 1, &p, &t, &u);  // reversed: the end
  EXPECT_EQ(p, cubic[3]);
  EXPECT_EQ(t, CDoublePoint(0, 4000));
  cubic.PointOnPath(0.3, false, false, 1, &p, &t, &u);
  EXPECT_EQ(u, 0.3);
  EXPECT_EQ(p, cubic.PointAt(0.3));
  // Uniform speed: the point lies at 30 % of the length along the curve.
  cubic.PointOnPath(0.3, false, true, 0.5, &p, &t, &u);
  EXPECT_TRUE(p.IsNear(cubic.PointAt(u), 1e-6));
  Pts head;
  cubic.SubCurve(head, 0, u);
  // With uniform speed, u is the parameter found for 30 % of the length, not 0.3 itself, so the
  // test measures the piece up to u against the whole.
  EXPECT_NEAR(head.CurveLength(0.01) / cubic.CurveLength(0.01), 0.3, 1e-3);
  EXPECT_TRUE(t.IsNear(cubic.DerivativeAt(1, u), 1e-6));
}

// Records the edges a curve writes.
struct EdgeRecorder {
  std::vector<std::string> edges;
  static std::string Fmt(const CDoublePoint& p) { return std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.y))); }
  void WriteLineTo(const CDoublePoint& a, const CDoublePoint& b) { edges.push_back("L " + Fmt(a) + " " + Fmt(b)); }
  void WriteQuadTo(const CDoublePoint& a, const CDoublePoint& c, const CDoublePoint& b) {
    edges.push_back("Q " + Fmt(a) + " " + Fmt(c) + " " + Fmt(b));
  }
};

TEST(DoublePointArrayTest, WriteToSwf) {
  EdgeRecorder rec;
  EXPECT_EQ((Pts{{0, 0}, {10, 0}}).WriteToSwf(rec, 0), 0);
  EXPECT_EQ((Pts{{0, 0}, {5, 5}, {10, 0}}).WriteToSwf(rec, 0), 0);
  // A symmetric cubic becomes one quadratic through its tangents' crossing.
  EXPECT_EQ((Pts{{0, 0}, {0, -40}, {40, -40}, {40, 0}}).WriteToSwf(rec, 0), 0);
  // The control point (20, -60) is (3 * (c1 + c2) - p0 - p3) / 4, which makes the quadratic meet
  // the cubic at its middle, (20, -30).
  EXPECT_EQ(rec.edges, (std::vector<std::string>{"L 0,0 10,0", "Q 0,0 5,5 10,0", "Q 0,0 20,-60 40,0"}));
  rec.edges.clear();
  Pts cubic{{0, 0}, {0, -40}, {40, -40}, {40, 0}};
  // The second argument sets how often the cubic is halved: 2 gives four quadratics, which must
  // still start and end at the cubic's own ends.
  cubic.WriteToSwf(rec, 2);
  ASSERT_EQ(rec.edges.size(), 4u);
  EXPECT_EQ(rec.edges[0].substr(0, 5), "Q 0,0");
  EXPECT_EQ(rec.edges[3].substr(rec.edges[3].size() - 4), "40,0");
  rec.edges.clear();
  // Unsupported point counts return a nonzero code and must write no edge, which is why the
  // recorder is emptied first.
  EXPECT_EQ((Pts{{0, 0}}).WriteToSwf(rec, 1), -3);
  EXPECT_EQ((Pts{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}).WriteToSwf(rec, 0), 1);
  EXPECT_TRUE(rec.edges.empty());
}

}  // namespace
