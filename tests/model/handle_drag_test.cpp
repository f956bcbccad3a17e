// The select tool's handle gestures as matrices: scaling about the opposite
// handle along a quad's own axes, with and without the constrain key,
// rotation about the centre, and skewing an edge.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/handle_drag.h"

namespace {

SHandleQuad Box(double l, double t, double r, double b) {
  SHandleQuad q;
  const double cx = (l + r) / 2, cy = (t + b) / 2;
  const CDoublePoint h[8] = {{l, t}, {r, t}, {r, b}, {l, b}, {cx, t}, {r, cy}, {cx, b}, {l, cy}};
  for (int i = 0; i < 8; ++i) q.h[i] = h[i];
  return q;
}

void ExpectPoint(const CDoublePoint& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(HandleDrag, ScalingMovesTheHandleAndKeepsTheOppositeOne) {
  const SHandleQuad q = Box(0, 0, 100, 50);
  struct Case {
    int handle;
    CDoublePoint to;
    bool constrain;
    CDoublePoint handleGoes;  // where the dragged handle lands
  } cases[] = {
      {2, {200, 100}, false, {200, 100}},
      {2, {150, 50}, false, {150, 50}},
      // Constrained: the larger factor for both axes (x 2.0, y 1.2).
      {2, {200, 60}, true, {200, 100}},
      {0, {-100, 0}, false, {-100, 0}},
      // An edge handle scales one axis: the other coordinate is ignored.
      {5, {300, 999}, false, {300, 25}},
      {6, {0, 100}, false, {50, 100}},
      // Constrained edge: the other axis scales alike about the centre line.
      {5, {200, 25}, true, {200, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    const CMatrix3 m = HandleScaleMatrix(q, c.handle, c.to, c.constrain);
    const int anchor = OppositeHandle(c.handle);
    ExpectPoint(m.TransformPoint(q.h[anchor]), q.h[anchor].x, q.h[anchor].y);
    ExpectPoint(m.TransformPoint(q.h[c.handle]), c.handleGoes.x, c.handleGoes.y);
  }
  // The constrained edge case keeps the proportions.
  const CMatrix3 e = HandleScaleMatrix(q, 5, {200, 25}, true);
  ExpectPoint(e.TransformPoint(q.h[0]), 0, -25);
  ExpectPoint(e.TransformPoint(q.h[2]), 200, 75);
}

TEST(HandleDrag, ARotatedQuadScalesAlongItsOwnSides) {
  // The box turned by 90 degrees: its top edge runs down the y axis.
  SHandleQuad q;
  const CDoublePoint h[8] = {{0, 0}, {0, 100}, {-50, 100}, {-50, 0}, {0, 50}, {-25, 100}, {-50, 50}, {-25, 0}};
  for (int i = 0; i < 8; ++i) q.h[i] = h[i];
  // Dragging the "right" edge handle (5) further along its axis.
  const CMatrix3 m = HandleScaleMatrix(q, 5, {-25, 200}, false);
  ExpectPoint(m.TransformPoint(q.h[5]), -25, 200);
  ExpectPoint(m.TransformPoint(q.h[7]), -25, 0);
  // Width across the axis is unchanged.
  ExpectPoint(m.TransformPoint(q.h[3]), -50, 0);
}

TEST(HandleDrag, RotationAndSkew) {
  const CMatrix3 r = HandleRotateMatrix({50, 50}, {100, 50}, {50, 100}, false);
  ExpectPoint(r.TransformPoint({100, 50}), 50, 100);
  ExpectPoint(r.TransformPoint({50, 50}), 50, 50);
  // Constrained: 30 degrees rounds to 45.
  const double a = 30 * std::numbers::pi / 180;
  const CMatrix3 c = HandleRotateMatrix({0, 0}, {10, 0}, {10 * std::cos(a), 10 * std::sin(a)}, true);
  const CDoublePoint p = c.TransformPoint({10, 0});
  EXPECT_NEAR(std::atan2(p.y, p.x), std::numbers::pi / 4, 1e-9);
  EXPECT_TRUE(HandleRotateMatrix({0, 0}, {0, 0}, {5, 5}, false).IsIdentity());

  const SHandleQuad q = Box(0, 0, 100, 50);
  // The top edge dragged 30 to the right: the bottom edge stays.
  const CMatrix3 s = HandleSkewMatrix(q, 4, {50, 0}, {80, 0});
  ExpectPoint(s.TransformPoint(q.h[0]), 30, 0);
  ExpectPoint(s.TransformPoint(q.h[3]), 0, 50);
  ExpectPoint(s.TransformPoint(q.h[2]), 100, 50);
  // The right edge dragged down 20: the left edge stays.
  const CMatrix3 t = HandleSkewMatrix(q, 5, {100, 25}, {100, 45});
  ExpectPoint(t.TransformPoint(q.h[1]), 100, 20);
  ExpectPoint(t.TransformPoint(q.h[0]), 0, 0);
  // A corner does not skew; a flat quad gives the identity.
  EXPECT_TRUE(HandleSkewMatrix(q, 1, {0, 0}, {9, 9}).IsIdentity());
  EXPECT_TRUE(HandleScaleMatrix(Box(0, 0, 100, 0), 2, {5, 5}, false).IsIdentity());
}

TEST(HandleDrag, UnitsAndQuadHits) {
  const CMatrix3 m = ScaledUnits(TranslationMatrix({3, 4}), 20);
  ExpectPoint(m.TransformPoint({0, 0}), 60, 80);
  const SHandleQuad q = Box(0, 0, 100, 50);
  EXPECT_TRUE(PointInHandleQuad(q, {50, 25}));
  EXPECT_FALSE(PointInHandleQuad(q, {101, 25}));
  EXPECT_FALSE(PointInHandleQuad(q, {-1, -1}));
  EXPECT_EQ(OppositeHandle(0), 2);
  EXPECT_EQ(OppositeHandle(3), 1);
  EXPECT_EQ(OppositeHandle(4), 6);
  EXPECT_EQ(OppositeHandle(7), 5);
  EXPECT_EQ(OppositeHandle(8), -1);
}

}  // namespace

namespace {

TEST(HandleDrag, ConstrainTo45KeepsTheLargerComponentAndSnapsTheSmaller) {
  const CDoublePoint origin(100, 200);
  struct Case {
    CDoublePoint offset, out;
  } cases[] = {
      {{90, 10}, {90, 0}},   // nearly horizontal
      {{-30, 60}, {0, 60}},  // nearly vertical
      {{60, 40}, {60, 0}},   // exactly two thirds stays on the axis
      {{60, 41}, {60, 60}},  // above two thirds takes the diagonal
      {{-50, -45}, {-50, -50}},
      {{40, -70}, {0, -70}},
      {{0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    const CDoublePoint p = ConstrainTo45(origin + c.offset, origin) - origin;
    EXPECT_DOUBLE_EQ(p.x, c.out.x) << c.offset.x << "," << c.offset.y;
    EXPECT_DOUBLE_EQ(p.y, c.out.y) << c.offset.x << "," << c.offset.y;
  }
  EXPECT_TRUE(ConstrainTo45(CDoublePoint::Undefined(), origin).IsUndefined());
}

// A pivot moves what stays: a scale about a point inside the quad, a skew
// about a line through it; a constrained turn rounds the object's angle.
TEST(HandleDrag, PivotsAndConstrainedTurns) {
  SHandleQuad q;
  const CDoublePoint corners[8] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {50, 0}, {100, 25}, {50, 50}, {0, 25}};
  for (int i = 0; i < 8; ++i) q.h[i] = corners[i];
  const CDoublePoint centre(50, 25);
  // The right edge dragged 50 further about the centre: both sides move.
  const CMatrix3 s = HandleScaleMatrix(q, 5, {150, 25}, false, &centre);
  EXPECT_NEAR(s.TransformPoint(CDoublePoint(0, 25)).x, -50, 1e-9);
  EXPECT_NEAR(s.TransformPoint(centre).x, 50, 1e-9);
  // A pivot on the dragged handle itself cannot anchor: the opposite does.
  const CDoublePoint onHandle(100, 25);
  const CMatrix3 t = HandleScaleMatrix(q, 5, {150, 25}, false, &onHandle);
  EXPECT_NEAR(t.TransformPoint(CDoublePoint(0, 25)).x, 0, 1e-9);
  // The right edge dragged down 20 about the centre: the left edge goes up.
  const CMatrix3 k = HandleSkewMatrix(q, 5, {100, 25}, {100, 45}, &centre);
  EXPECT_NEAR(k.TransformPoint(CDoublePoint(0, 25)).y, 5, 1e-9);
  EXPECT_NEAR(k.TransformPoint(centre).y, 25, 1e-9);
  // An object at 10 degrees turned about 40 more with the constraint ends
  // at 45; a turn too small to measure is left alone.
  const CDoublePoint c(0, 0), from(100, 0);
  const double a = 40 * std::numbers::pi / 180;
  const CMatrix3 r = HandleRotateMatrix(c, from, {100 * std::cos(a), 100 * std::sin(a)}, true, 10);
  EXPECT_NEAR(MatrixXAngle(r), 35, 1e-9);
  const CMatrix3 tiny = HandleRotateMatrix(c, from, {100, 1e-8}, true, 10);
  EXPECT_NEAR(MatrixXAngle(tiny), 1e-8 * 180 / std::numbers::pi / 100, 1e-12);
}

}  // namespace
