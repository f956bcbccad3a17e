/*
 * Compares the scalar helpers, the 2-D point and the 3-D point of double_point.h with fixed
 * numbers, in that order. Much of it concerns input without an ordinary answer: NaN, infinities,
 * the undefined point, divisors near zero and coincident points, whose results are set by rule and
 * not left to the arithmetic. The undefined point enters as receiver and as argument, because it
 * has to win from either side. The tests share three constants and build their own points, so they
 * do not depend on their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/values/double_point.h"

namespace {

// The marker has to equal itself, since results are compared with kUndefinedCoord by EXPECT_EQ. A
// NaN could not serve as the coordinate for that reason.
const CDoublePoint U = CDoublePoint::Undefined();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Halves go toward plus infinity and not away from zero, as floor(in + 0.5) does: 2.5 gives 3,
// -2.5 gives -2, and -0.51 gives floor(-0.01) = -1.
TEST(ScalarTest, ClampRoundRoundsHalvesUpAndSaturates) {
  struct Case { double in; int want; };
  // The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus is applied. NaN belongs to this table because it must land on a fixed value, the lowest
  // int, where a plain cast would be undefined behaviour.
  const Case cases[] = {
      {2.5, 3}, {-2.5, -2}, {2.4999, 2}, {-0.5, 0}, {-0.51, -1}, {0.0, 0},
      {3e9, 2147483647}, {-3e9, -2147483647 - 1}, {2147483647.0, 2147483647},
      {2147483646.6, 2147483647}, {-2147483648.0, -2147483647 - 1}, {-2147483647.6, -2147483647 - 1},
      {kInf, 2147483647}, {-kInf, -2147483647 - 1}, {kNaN, -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ClampRound(c.in), c.want) << c.in;
}

TEST(ScalarTest, ClampFloorAndCeilSaturateLikeClampRound) {
  struct Case { double in; int floor, ceil; };
  // 2147483646.5 still lies inside the int range, so floor and ceil differ there. Beyond the range
  // both give the same limit.
  const Case cases[] = {
      {1.5, 1, 2}, {-1.5, -2, -1}, {7.0, 7, 7},
      {5e9, 2147483647, 2147483647}, {-5e9, -2147483647 - 1, -2147483647 - 1},
      {2147483646.5, 2147483646, 2147483647},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClampFloor(c.in), c.floor) << c.in;
    EXPECT_EQ(ClampCeil(c.in), c.ceil) << c.in;
  }
}

TEST(ScalarTest, ToleranceTestsDifferExactlyAtTheTolerance) {
  // In doubles (1 + 1e-10) - 1 is about 1.00000008e-10, slightly over the tolerance. A test
  // written as fabs(a - b) <= tolerance would therefore fail this line and the next; comparing one
  // value with the other shifted by the tolerance passes.
  EXPECT_TRUE(IsNearValue(1, 1 + 1e-10, 1e-10));
  EXPECT_TRUE(IsNearValue(1 + 1e-10, 1, 1e-10));
  EXPECT_FALSE(IsNearValue(1, 1 + 3e-10, 1e-10));
  // IsNearZero leaves out the tolerance itself, while IsNearValue(0, 1e-10, 1e-10) below accepts
  // it. Replacing one call by the other changes the answer at exactly that distance.
  EXPECT_FALSE(IsNearZero(1e-10, 1e-10));
  EXPECT_FALSE(IsNearZero(-1e-10, 1e-10));
  EXPECT_TRUE(IsNearZero(0.99e-10, 1e-10));
  EXPECT_TRUE(IsNearValue(0, 1e-10, 1e-10));
  EXPECT_FALSE(IsNearValue(kNaN, kNaN, 1));
  EXPECT_FALSE(IsNearZero(kNaN, 1));
}

// The rule is value <= limit + tolerance, so 0.5 passes against 0 and 0.51 does not. A NaN in any
// of the three places must give false; the negated form !(value > limit + tolerance) would give
// true.
TEST(ScalarTest, IsLessOrNearAllowsTheToleranceAboveTheLimit) {
  EXPECT_TRUE(IsLessOrNear(-1e9, 0, 0.5));
  EXPECT_TRUE(IsLessOrNear(0.5, 0, 0.5));
  EXPECT_FALSE(IsLessOrNear(0.51, 0, 0.5));
  EXPECT_FALSE(IsLessOrNear(kNaN, 0, 0.5));
  EXPECT_FALSE(IsLessOrNear(0, kNaN, 0.5));
  EXPECT_FALSE(IsLessOrNear(0, 0, kNaN));
}

// The range is -180 < angle <= 180, so a half turn has one spelling: -180, 540 and -540 all become
// 180. Elsewhere whole turns are added or taken away: -181 + 360 = 179 and 190 - 360 = -170.
TEST(ScalarTest, NormalizeAngleGivesHalfOpenRange) {
  struct Case { double in, want; };
  const Case cases[] = {{540, 180}, {-180, 180}, {180, 180}, {-181, 179}, {190, -170}, {-540, 180},
                        {0, 0}, {359, -1}, {-179.5, -179.5}, {720, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NormalizeAngle(c.in), c.want) << c.in;
}

TEST(ScalarTest, SignsClampsAndMinima) {
  EXPECT_EQ(DoubleSign(-0.1), -1);
  EXPECT_EQ(DoubleSign(0.0), 0);
  EXPECT_EQ(DoubleSign(3), 1);
  EXPECT_EQ(SignHuge(0), 0);
  EXPECT_EQ(SignHuge(-2), -1e30);
  EXPECT_EQ(SignHuge(2), 1e30);
  double v = 5;
  ClampDouble(v, 10, 1);  // lo first, then hi: with lo > hi the result is hi
  EXPECT_EQ(v, 1);
  v = -3;
  ClampDouble(v, 0, 4);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(MinDouble(2, -1), -1);
  EXPECT_EQ(MaxDouble(2, -1), 2);
}

// Either operand is enough to make the result undefined, for the compound, binary and unary
// operators and for a scalar on either side.
TEST(DoublePointTest, UndefinedPropagatesThroughArithmetic) {
  CDoublePoint p = U;
  p += CDoublePoint(1, 1);
  EXPECT_TRUE(p.IsUndefined());
  CDoublePoint q(1, 1);
  q += U;
  EXPECT_TRUE(q.IsUndefined());
  // One extreme coordinate does not make a point undefined: x is the lowest int here, but y is an
  // ordinary 5.
  EXPECT_FALSE(CDoublePoint(-2147483648.0, 5).IsUndefined());
  EXPECT_TRUE((U * 3.0).IsUndefined());
  EXPECT_TRUE((-U).IsUndefined());
  EXPECT_TRUE((CDoublePoint(2, 3) / U).IsUndefined());
  EXPECT_TRUE((U / CDoublePoint(2, 3)).IsUndefined());
  EXPECT_TRUE((2.0 * U).IsUndefined());
  EXPECT_TRUE(U == U);
  EXPECT_FALSE(U.IsZero());
}

// The divisor is judged for each axis by itself: with (0, 2), x keeps its 4 and y becomes 6 / 2 =
// 3. A scalar of 1e-11 already counts as zero, so dividing by it leaves the point as it was.
TEST(DoublePointTest, DivisionSkipsNearZeroDivisors) {
  EXPECT_EQ(CDoublePoint(4, 6) / CDoublePoint(0, 2), CDoublePoint(4, 3));
  EXPECT_EQ(CDoublePoint(4, 6) / 0.0, CDoublePoint(4, 6));
  EXPECT_EQ(CDoublePoint(4, 6) / 1e-11, CDoublePoint(4, 6));
  EXPECT_EQ(CDoublePoint(4, 6) / 2.0, CDoublePoint(2, 3));
}

// Functions that return a number pass the marker on, so callers have to test for it before they
// compare or add lengths. Side answers 0 instead, and ToPoint gives the lowest int on both axes.
TEST(DoublePointTest, ScalarResultsOfUndefinedPointsAreTheUndefinedValue) {
  EXPECT_EQ(U.LengthSquared(), kUndefinedCoord);
  EXPECT_EQ(U.Length(), kUndefinedCoord);
  EXPECT_EQ(U.Angle(), kUndefinedCoord);
  EXPECT_EQ(U.Dot(CDoublePoint(1, 1)), kUndefinedCoord);
  EXPECT_EQ(CDoublePoint(1, 1).Distance(U), kUndefinedCoord);
  EXPECT_EQ(CDoublePoint(1, 1).MinRatio(U), kUndefinedCoord);
  EXPECT_EQ(U.DistanceSquaredToLine(CDoublePoint(), CDoublePoint(1, 0)), kUndefinedCoord);
  EXPECT_EQ(CDoublePoint(1, 1).Side(U, CDoublePoint()), 0);
  EXPECT_TRUE(U.ToPolar().IsUndefined());
  EXPECT_TRUE(U.Round().IsUndefined());
  EXPECT_EQ(U.ToPoint(), CPoint(-2147483647 - 1, -2147483647 - 1));
}

TEST(DoublePointTest, MeasuresAndConversions) {
  CDoublePoint p(3, 4);
  EXPECT_EQ(p.Length(), 5);
  EXPECT_EQ(p.LengthSquared(), 25);
  // The smaller of the two quotients counts: min(3 / 1, 4 / 2) = 2.
  EXPECT_EQ(p.MinRatio(CDoublePoint(1, 2)), 2);
  // With a zero component in the divisor the answer is 1, neither an infinite quotient nor the 4 /
  // 2 = 2 of the other axis.
  EXPECT_EQ(p.MinRatio(CDoublePoint(0, 2)), 1);
  EXPECT_DOUBLE_EQ(CDoublePoint(0, 10).Angle(), 90);  // y downward: 90 degrees points down
  EXPECT_DOUBLE_EQ(CDoublePoint(-1, 0).Angle(), 180);
  // The sign fits the direction from the argument to this point: (5, 5) - (5, 6) = (0, -1) points
  // up, which is -90 when y grows downward. Swapping the two points would turn the sign around.
  EXPECT_DOUBLE_EQ(CDoublePoint(5, 5).AngleTo(CDoublePoint(5, 6)), -90);
  // A polar point keeps the length in x and the angle in degrees in y. The way back goes through
  // sine and cosine, so it is compared with a tolerance.
  CDoublePoint polar = CDoublePoint(0, -2).ToPolar();
  EXPECT_DOUBLE_EQ(polar.x, 2);
  EXPECT_DOUBLE_EQ(polar.y, -90);
  CDoublePoint back = polar.PolarToCartesian();
  EXPECT_NEAR(back.x, 0, 1e-12);
  EXPECT_NEAR(back.y, -2, 1e-12);
  EXPECT_EQ(CDoublePoint(2.5, -2.5).ToPoint(), CPoint(3, -2));
  EXPECT_EQ(CDoublePoint(2.5, -2.5).Floor(), CDoublePoint(2, -3));
  EXPECT_EQ(CDoublePoint(2.5, -2.5).Ceil(), CDoublePoint(3, -2));
  EXPECT_EQ(CDoublePoint(-2, 3).Abs(), CDoublePoint(2, 3));
  // A vector this short has no usable direction. Normalize makes x 0 instead of stretching 1e-11
  // to length 1.
  CDoublePoint n(1e-11, 0);
  n.Normalize();
  EXPECT_EQ(n.x, 0.0);
  CDoublePoint m(0, -7);
  m.Normalize();
  EXPECT_EQ(m, CDoublePoint(0, -1));
}

TEST(DoublePointTest, GlyphPointsFlipY) {
  POINTFX pfx;
  pfx.x.value = 3;
  pfx.x.fract = 0x8000;
  // fract counts 1/65536 and is added upward even when value is negative: -2 + 0x4000 / 65536 =
  // -1.75, which the flip turns into 1.75.
  pfx.y.value = -2;
  pfx.y.fract = 0x4000;
  CDoublePoint p;
  p.SetFromPointFx(pfx);
  EXPECT_EQ(p.x, 3.5);
  EXPECT_EQ(p.y, 1.75);  // -(-2 + 0.25)
}

// The line runs on past its two points, so (100, 3) is as near to it as (5, 3): 3 squared is 9.
// When the points coincide there is no line, and the distance to the first point counts: 9 + 16 =
// 25.
TEST(DoublePointTest, DistanceToLineFallsBackToFirstPoint) {
  EXPECT_DOUBLE_EQ(CDoublePoint(5, 3).DistanceSquaredToLine(CDoublePoint(0, 0), CDoublePoint(10, 0)), 9);
  EXPECT_DOUBLE_EQ(CDoublePoint(100, 3).DistanceSquaredToLine(CDoublePoint(0, 0), CDoublePoint(10, 0)), 9);
  EXPECT_DOUBLE_EQ(CDoublePoint(3, 4).DistanceSquaredToLine(CDoublePoint(0, 0), CDoublePoint(0, 0)), 25);
}

TEST(DoublePointTest, SnapTo45) {
  struct Case { CDoublePoint in, want; };
  // The larger component stays. The smaller one becomes 0 up to two thirds of the larger, and
  // above that takes its size with its own sign: for (-7, 10), 7 exceeds 6.67, so x becomes -10.
  // The length of the vector may therefore grow.
  const Case cases[] = {
      {{10, 6}, {10, 0}},  // 6 is not above 2*10/3
      {{10, 7}, {10, 10}},
      {{-3, 10}, {0, 10}},
      {{-7, 10}, {-10, 10}},
      {{0, -4}, {0, -4}},
      {{3, 2}, {3, 0}},  // exactly 2/3 snaps to the axis
      {{1e-11, -1e-11}, {0, 0}},
  };
  for (const auto& c : cases) {
    CDoublePoint p = c.in;
    p.SnapTo45();
    EXPECT_EQ(p, c.want) << c.in.x << "," << c.in.y;
  }
  // The offset from the centre is what snaps: (10, 7) becomes (10, 10), and the centre is added
  // again.
  CDoublePoint p(110, 107);
  p.SnapTo45Around(CDoublePoint(100, 100));
  EXPECT_EQ(p, CDoublePoint(110, 110));
  CDoublePoint u = U;
  u.SnapTo45();
  EXPECT_TRUE(u.IsUndefined());
}

TEST(DoublePointTest, SegmentIntersection) {
  struct Case { CDoublePoint c, d; int code; CDoublePoint at; };
  const CDoublePoint a(0, 0), b(2, 0);
  // Code 0 means the crossing lies on a-b, ends included; 1 means it lies on the line beyond them,
  // and the point is stored all the same. -1 stands for collinear input, -2 for parallel or
  // undefined input, and with -2 the receiver ends up undefined.
  const Case cases[] = {
      {{1, -1}, {1, 1}, 0, {1, 0}},
      {{3, -1}, {3, 1}, 1, {3, 0}},
      {{2, -1}, {2, 1}, 0, {2, 0}},  // the end is included
      {{1, 0}, {3, 0}, -1, {0, 0}},  // collinear: the first point
      {{0, 1}, {2, 1}, -2, U},       // parallel
      {U, {2, 1}, -2, U},
  };
  for (const auto& c : cases) {
    CDoublePoint p;
    EXPECT_EQ(p.SegmentIntersection(a, b, c.c, c.d), c.code);
    EXPECT_EQ(p, c.at);
  }
}

TEST(DoublePointTest, ConvexPolygonAndOutline) {
  const CDoublePoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(CDoublePoint(5, 5).IsInsideConvexPolygon(square, 4));
  EXPECT_TRUE(CDoublePoint(10, 5).IsInsideConvexPolygon(square, 4));  // on an edge
  EXPECT_FALSE(CDoublePoint(11, 5).IsInsideConvexPolygon(square, 4));
  // (1, 1) lies inside the full square, so this refusal comes from the count alone: two points
  // enclose nothing.
  EXPECT_FALSE(CDoublePoint(1, 1).IsInsideConvexPolygon(square, 2));
  EXPECT_FALSE(U.IsInsideConvexPolygon(square, 4));
  const CDoublePoint broken[] = {{0, 0}, U, {10, 10}};
  EXPECT_FALSE(CDoublePoint(5, 2).IsInsideConvexPolygon(broken, 3));

  // The tolerance is a squared distance; the closing edge counts.
  EXPECT_TRUE(CDoublePoint(-2, 5).IsNearOutline(square, 4, 4));
  // The nearest edge runs from the last point (0, 10) back to the first, at distance 2. Squared
  // that is 4, so 4 passes and 3.9 does not.
  EXPECT_FALSE(CDoublePoint(-2, 5).IsNearOutline(square, 4, 3.9));
  // Being inside does not help: the centre is 5 from the edges, and 25 exceeds 4.
  EXPECT_FALSE(CDoublePoint(5, 5).IsNearOutline(square, 4, 4));
}

TEST(DoublePointTest, Projections) {
  CDoublePoint p(3, 7);
  p.ProjectOntoLine(CDoublePoint(0, 0), CDoublePoint(5, 0));
  EXPECT_EQ(p, CDoublePoint(3, 0));
  CDoublePoint q(3, 7);
  // The feet are (3, 0), 7 away, and (0, 7), 3 away, so the second line wins. Both feet lie beyond
  // the given points, hence the lines are not cut off at them.
  q.ProjectOntoNearerLine(CDoublePoint(0, 0), CDoublePoint(1, 0), CDoublePoint(0, 2));
  EXPECT_EQ(q, CDoublePoint(0, 7));
  CDoublePoint tie(4, 4);
  // Both lines are 4 away; on a tie the first one is taken.
  tie.ProjectOntoNearerLine(CDoublePoint(0, 0), CDoublePoint(1, 0), CDoublePoint(0, 1));
  EXPECT_EQ(tie, CDoublePoint(4, 0));
}

TEST(Double3DPointTest, NonFiniteComponentsBecomeZero) {
  CDouble3DPoint p(kNaN, kInf, 5);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.z, 5);
  CDouble3DPoint q;
  q = U;  // the undefined 2-D point is copied as its coordinates
  EXPECT_EQ(q.x, kUndefinedCoord);
  EXPECT_EQ(q.z, 0);
  CDouble3DPoint big(1e308, 0, 0);
  // 2e308 exceeds the largest double, so the sum overflows to infinity. The binary operator turns
  // that into 0, while += keeps it, and code that accumulates in place has to check for itself.
  CDouble3DPoint sum = big + big;  // the value-returning operators check again
  EXPECT_EQ(sum.x, 0);
  big += big;  // the in-place ones do not
  EXPECT_TRUE(std::isinf(big.x));
}

// Angles are in degrees and the turns are right-handed: x goes to y, y to z and z to x. That is
// why RotateY sends x to minus z. The tolerance is needed because the cosine of 90 degrees does
// not come out as exactly 0.
TEST(Double3DPointTest, Rotations) {
  CDouble3DPoint z = CDouble3DPoint(1, 0, 0).RotateZ(90);
  EXPECT_NEAR(z.x, 0, 1e-15);
  EXPECT_NEAR(z.y, 1, 1e-15);
  CDouble3DPoint x = CDouble3DPoint(0, 1, 0).RotateX(90);
  EXPECT_NEAR(x.y, 0, 1e-15);
  EXPECT_NEAR(x.z, 1, 1e-15);
  CDouble3DPoint y = CDouble3DPoint(1, 0, 0).RotateY(90);
  EXPECT_NEAR(y.x, 0, 1e-15);
  EXPECT_NEAR(y.z, -1, 1e-15);
  EXPECT_DOUBLE_EQ(CDouble3DPoint(1, 2, 2).Length(), 3);
  EXPECT_DOUBLE_EQ(CDouble3DPoint(1, 2, 3).Dot(1, 1, 1), 6);
}

TEST(Double3DPointTest, ProjectToPlane) {
  // Along a direction that leaves the plane: the point goes to infinity.
  CDoublePoint away = CDouble3DPoint(10, 0, 5).ProjectToPlane(CDouble3DPoint(1, 0, -1), false);
  // 10 is lost beside 1e30 in a double, so this is simply -1e30, a finite number on the side away
  // from the direction's x.
  EXPECT_EQ(away.x, 10 - 1e30);
  EXPECT_EQ(away.y, 0);
  // With false the argument is a direction: going back 5 / 1 steps of (1, 2, 1) reaches z = 0 at
  // (10 - 5, 4 - 10). With true, as below, it is the camera's position.
  CDoublePoint along = CDouble3DPoint(10, 4, 5).ProjectToPlane(CDouble3DPoint(1, 2, 1), false);
  EXPECT_EQ(along, CDoublePoint(5, -6));
  // Toward a camera at z = 10 straight above the origin: halfway is doubled.
  CDoublePoint central = CDouble3DPoint(2, 3, 5).ProjectToPlane(CDouble3DPoint(0, 0, 10), true);
  EXPECT_EQ(central, CDoublePoint(4, 6));
}

TEST(Double3DPointTest, CameraProject) {
  // A camera on the z axis looking at the origin sees the plane z = 0
  // unchanged with a parallel projection.
  CDouble3DPoint eye(0, 0, 100), target(0, 0, 0);
  CDoublePoint flat = CDouble3DPoint(30, -20, 0).CameraProject(eye, target, 0, 1, false);
  EXPECT_NEAR(flat.x, 30, 1e-9);
  EXPECT_NEAR(flat.y, -20, 1e-9);
  // Rolling by 90 degrees turns x into y.
  CDoublePoint rolled = CDouble3DPoint(30, 0, 0).CameraProject(eye, target, 90, 1, false);
  EXPECT_NEAR(rolled.x, 0, 1e-9);
  EXPECT_NEAR(rolled.y, 30, 1e-9);
  // With perspective a point nearer the camera appears farther out.
  CDoublePoint nearer = CDouble3DPoint(30, 0, 50).CameraProject(eye, target, 0, 1, true);
  // The camera is 100 from the plane and 50 from the point, so 30 grows by 100 / 50. Only the size
  // is checked, not the side.
  EXPECT_NEAR(std::fabs(nearer.x), 60, 1e-9);
  // A zoom of 0 does not divide by zero.
  CDoublePoint zoomed = CDouble3DPoint(30, 0, 0).CameraProject(eye, target, 0, 0, true);
  EXPECT_TRUE(std::isfinite(zoomed.x));
}

TEST(Double3DPointTest, UpVectorIsPerpendicularWithPositiveY) {
  struct Case { CDouble3DPoint t; };
  const Case cases[] = {{{3, 4, 5}}, {{-3, -4, 5}}, {{1, -2, -3}}};
  for (const auto& c : cases) {
    CDouble3DPoint up = CDouble3DPoint().UpVectorToward(c.t);
    EXPECT_GT(up.y, 0);
    // The vector is perpendicular to the target with its y negated, not to the target itself.
    EXPECT_NEAR(up.Dot(c.t.x, -c.t.y, c.t.z), 0, 1e-9);
  }
  // With x and z both 0, no perpendicular vector has a y part, so the rule of a positive y cannot
  // hold. The vector then lies along z, with the sign of the target's y.
  EXPECT_EQ(CDouble3DPoint().UpVectorToward(CDouble3DPoint(0, -5, 0)).z, -1);
  EXPECT_EQ(CDouble3DPoint().UpVectorToward(CDouble3DPoint(0, 5, 0)).z, 1);
  EXPECT_EQ(CDouble3DPoint().UpVectorToward(CDouble3DPoint(1, 0, 1)).y, 1);
}

TEST(Double3DPointTest, LineOperations) {
  CDouble3DPoint line;
  // true reports that the two points coincide, so false is the good result. The coefficients a, b
  // and c are kept in x, y and z.
  EXPECT_FALSE(line.SetLineThrough(CDoublePoint(0, 2), CDoublePoint(10, 2)));
  // A unit normal: a*X + b*Y + c is the signed distance.
  EXPECT_NEAR(line.x * 5 + line.y * 7 + line.z, 5, 1e-12);
  CDouble3DPoint same;
  EXPECT_TRUE(same.SetLineThrough(CDoublePoint(1, 1), CDoublePoint(1, 1)));
  EXPECT_TRUE(std::isfinite(same.x) && std::isfinite(same.z));

  CDouble3DPoint vertical(CDoublePoint(3, 0), CDoublePoint(3, 10));
  CDoublePoint cross = line.LineIntersection(vertical);
  EXPECT_NEAR(cross.x, 3, 1e-12);
  EXPECT_NEAR(cross.y, 2, 1e-12);

  CDouble3DPoint par = line.ParallelLineThrough(CDoublePoint(4, 9));
  EXPECT_NEAR(par.x * 4 + par.y * 9 + par.z, 0, 1e-12);
  // Parallel lines have normals whose cross product is 0, perpendicular ones a dot product of 0.
  // Both a vertical and a horizontal line are tried below, because in each a different coefficient
  // is 0.
  EXPECT_NEAR(par.x * line.y - par.y * line.x, 0, 1e-12);
  CDouble3DPoint perp = vertical.PerpendicularLineThrough(CDoublePoint(4, 9));
  EXPECT_NEAR(perp.x * 4 + perp.y * 9 + perp.z, 0, 1e-12);
  EXPECT_NEAR(perp.x * vertical.x + perp.y * vertical.y, 0, 1e-12);
  CDouble3DPoint perp2 = line.PerpendicularLineThrough(CDoublePoint(4, 9));
  EXPECT_NEAR(perp2.x * 4 + perp2.y * 9 + perp2.z, 0, 1e-12);
  EXPECT_NEAR(perp2.x * line.x + perp2.y * line.y, 0, 1e-12);
}

}  // namespace
