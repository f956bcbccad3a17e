// The player's fixed-point geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "player/curve.h"
#include "player/fixed.h"

namespace {
// Converts degrees to 16.16 fixed point, truncating toward zero; the result fits int32_t only
// below 32768 degrees in size.
constexpr int32_t Deg(double d) { return int32_t(d * 65536); }
}  // namespace

TEST(FixedGeometry, SineCosineAtTheQuarters) {
  struct Case {
    double degrees;
    int32_t sin, cos;
  } cases[] = {{0, 0, 0x10000}, {90, 0x10000, 0}, {-90, -0x10000, 0}, {180, 0, -0x10000},
               {270, -0x10000, 0}, {720, 0, 0x10000}, {-450, -0x10000, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(FixedSin(Deg(c.degrees), 16, 16), c.sin, 1) << c.degrees;
    EXPECT_NEAR(FixedCos(Deg(c.degrees), 16, 16), c.cos, 1) << c.degrees;
  }
  // The loop above lets results be one unit off; at the peaks the value must be exact.
  EXPECT_EQ(FixedSin(Deg(90), 16, 16), 0x10000);
  EXPECT_EQ(FixedSin(Deg(-90), 16, 16), -0x10000);
  // Between table entries the value moves a quarter of the way.
  for (double d = 0; d < 360; d += 7.3)
    EXPECT_NEAR(FixedSin(Deg(d), 16, 16) / 65536.0, std::sin(d * M_PI / 180), 0.004) << d;
}

TEST(FixedGeometry, ArcTangents) {
  // Unlike std::atan2, which gives 0 here, the origin answers 90 degrees. The y argument comes
  // first.
  EXPECT_EQ(FixedAtan2(0, 0, 16, 16), Deg(90));
  EXPECT_EQ(FixedAtan2(0, -(1 << 16), 16, 16), Deg(180));
  // One raw unit below the negative x axis flips the result to the other end of the range, near
  // -180.
  EXPECT_NEAR(FixedAtan2(-1, -(1 << 16), 16, 16), -Deg(180), 64);
  EXPECT_NEAR(FixedAtan2(1 << 16, 1 << 16, 16, 16), Deg(45), 8);
  EXPECT_NEAR(FixedAtan2(-(1 << 16), 1 << 16, 16, 16), -Deg(45), 8);
  EXPECT_NEAR(FixedAtan2(3 << 16, -(4 << 16), 16, 16), Deg(180 - 36.8699), 16);
  EXPECT_NEAR(FixedAtan(10 << 16, 16, 16), Deg(84.2894), 64);
}

TEST(FixedGeometry, DivisionByZero) {
  EXPECT_EQ(FixedDiv(5, 0), 0);
  // FixedDiv answers 0 for a zero divisor, but FixedDivShift saturates by the dividend's sign.
  EXPECT_EQ(FixedDivShift(5, 0, 16), INT32_MAX);
  EXPECT_EQ(FixedDivShift(-5, 0, 16), INT32_MIN);
  EXPECT_EQ(FixedMul(0x18000, 0x8000), 0xC000);
  // 1.5 rounds up to 2; a negative shift goes left, so 3 by -2 gives 3 * 4 = 12.
  EXPECT_EQ(FixedRoundShift(3, 1), 2);
  EXPECT_EQ(FixedRoundShift(3, -2), 12);
}

TEST(FixedGeometry, Rectangles) {
  const SFixedRect a{0, 10, 0, 10}, b{10, 20, 0, 10}, empty;
  EXPECT_TRUE(RectsTouch(a, b));
  // Edges are inclusive: a shared edge leaves a zero-width rectangle at x = 10, which is not
  // empty.
  const SFixedRect i = RectIntersect(a, b);
  EXPECT_FALSE(i.IsEmpty());
  EXPECT_EQ(i.xlo, 10);
  EXPECT_EQ(i.xhi, 10);
  EXPECT_TRUE(RectUnion(empty, empty).IsEmpty());
  SFixedRect r;
  RectAddPoint({3, 4}, r);
  EXPECT_EQ(r, (SFixedRect{3, 3, 4, 4}));
  EXPECT_TRUE(RectIntersect(a, SFixedRect{20, 30, 20, 30}).IsEmpty());
  // A negative inset grows the rectangle: x 3..3 becomes 1..5, y 4..4 becomes 2..6.
  RectInset(-2, r);
  EXPECT_EQ(r, (SFixedRect{1, 5, 2, 6}));
}

TEST(FixedGeometry, MatrixInverse) {
  const SFixedMatrix zeroScale{0, 0, 0, 0x10000, 100, 200};
  const SFixedMatrix inv = MatrixInvert(zeroScale);
  // The zero scale stays 0 instead of being divided by, and the other axis still inverts.
  EXPECT_EQ(inv.a, 0);
  EXPECT_EQ(inv.d, 0x10000);
  // A singular rotated matrix inverts to the identity.
  EXPECT_EQ(MatrixInvert(SFixedMatrix{0x10000, 0x10000, 0x10000, 0x10000, 5, 5}), SFixedMatrix());
  // A rotation by 30 degrees and a scale: the inverse undoes it.
  const int32_t c = FixedCos(Deg(30), 16, 16), s = FixedSin(Deg(30), 16, 16);
  const SFixedMatrix m{2 * c, 2 * s, -3 * s, 3 * c, 1000, -500};
  const SFixedMatrix back = MatrixConcat(m, MatrixInvert(m));
  // Rounding in the inverse and the product leaves a few units of error, hence the tolerance.
  EXPECT_TRUE(MatrixNearlyEqual(back, SFixedMatrix(), 4));
  const SFixedPoint p = MatrixTransformPoint(MatrixInvert(m), MatrixTransformPoint(m, {1234, -567}));
  EXPECT_NEAR(p.x, 1234, 2);
  EXPECT_NEAR(p.y, -567, 2);
  EXPECT_EQ(MatrixConcat(m, SFixedMatrix()), m);
}

TEST(FixedGeometry, VectorLengthWithinATenthOfAPercent) {
  for (int x = -5000; x <= 5000; x += 977)
    for (int y = -5000; y <= 5000; y += 1231)
      EXPECT_NEAR(VectorLength({x, y}), std::hypot(x, y), std::hypot(x, y) * 0.001 + 1) << x << "," << y;
  // The grid's steps never land on 0, so the origin needs its own check.
  EXPECT_EQ(VectorLength({0, 0}), 0);
  // Not a Euclidean length: hypot(10, 4) is about 10.8, so don't compare this result with
  // VectorLength's.
  EXPECT_EQ(ApproxDistance({0, 0}, {10, 4}), 5);
}

TEST(Curves, FlatnessSplitsAndCrossings) {
  const SCurve line = MakeLine({10, 0}, {10, 100});
  EXPECT_EQ(CurveFlatness(line), 0);
  // Only crossings to the right of the point count: x = 0 sees the line at x = 10, x = 20 does
  // not.
  EXPECT_EQ(CurveCrossings(line, {0, 50}), 1);
  // The end at y = 100 is left out; if two joined curves both counted their joint, it would count
  // twice.
  EXPECT_EQ(CurveCrossings(line, {0, 100}), 0);
  EXPECT_EQ(CurveCrossings(line, {20, 50}), 0);
  const SCurve onChord = MakeCurve({0, 0}, {50, 50}, {100, 100});
  EXPECT_EQ(CurveFlatness(onChord), 0);
  SCurve a, b;
  SplitHalf(MakeCurve({0, 0}, {100, 0}, {100, 100}), a, b);
  EXPECT_EQ(a.x2, b.x0);
  // Midpoint of the curve: x = (0 + 2 * 100 + 100) / 4 = 75, y = (0 + 0 + 100) / 4 = 25.
  EXPECT_EQ(a.x2, 75);
  EXPECT_EQ(a.y2, 25);
  const uint8_t s[4] = {0, 0, 0, 0}, e[4] = {255, 255, 255, 255};
  uint8_t out[4];
  LerpColourBytes(s, e, 0x8000, out);
  // Halfway is 127.5, which rounds up; truncation would give 127.
  EXPECT_EQ(out[0], 128);
}
