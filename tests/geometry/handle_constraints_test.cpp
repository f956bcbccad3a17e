/*
 * Checks where ConstrainAutoShapeHandle puts a point for each kind of constraint code, and the
 * CDoubleRect measures for polar coordinates and anchors. Most tests are tables of code, input and
 * wanted point, which ExpectConstrained runs one by one against a frame. The last tests cover
 * flipped and empty rectangles, where the bounds are reversed or no position exists. The tests
 * share just constants, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/values/handle_constraints.h"

namespace {

// Centre (50, 25), with different half extents, so a mix-up of width and height shows in the
// results.
const CDoubleRect kFrame(0, 0, 100, 50);

// The tables fill this by position, so the order of the fields matters. Equal in and want mean
// that the point must stay put.
struct Case {
  int code;
  CDoublePoint in, want;
};

void ExpectConstrained(const CDoubleRect& rect, const Case& c) {
  // The constraint changes its argument in place; the copy keeps c.in intact for the failure
  // message.
  CDoublePoint p = c.in;
  ConstrainAutoShapeHandle(p, c.code, rect);
  EXPECT_NEAR(p.x, c.want.x, 1e-9) << "code " << c.code << " point " << c.in.x << "," << c.in.y;
  EXPECT_NEAR(p.y, c.want.y, 1e-9) << "code " << c.code << " point " << c.in.x << "," << c.in.y;
}

TEST(HandleConstraintTest, SimpleRegions) {
  // The first six codes name no constraint and must leave the point alone. The sixth is the
  // smallest int, written as a subtraction because 2147483648 does not fit an int; negating it
  // would overflow.
  const Case cases[] = {
      {-1, {150, -10}, {150, -10}},
      {5, {150, -10}, {150, -10}},
      {-8, {150, -10}, {150, -10}},
      {-15, {150, -10}, {150, -10}},
      {-128, {150, -10}, {150, -10}},  // family 0x80: none
      {-2147483647 - 1, {150, -10}, {150, -10}},
      {kHandleInRect, {150, -10}, {100, 0}},
      {kHandleTopHalf, {20, 40}, {20, 25}},
      {kHandleTopLeftQuarter, {80, 10}, {50, 10}},
      {kHandleAlongTopLeftCorner, {70, 30}, {25, 0}},  // wide: top side, up to half the height
  };
  for (const auto& c : cases) ExpectConstrained(kFrame, c);
}

TEST(HandleConstraintTest, AlongTheCornerKeepsToTheSideWhereverTheFrameLies) {
  // The limit is half the shorter side, 20 in each frame of this test: x 70 is cut to 20 and y
  // goes to the top side.
  ExpectConstrained(CDoubleRect(0, 0, 100, 40), {kHandleAlongTopLeftCorner, {70, 30}, {20, 0}});
  // A tall frame: the left side, up to half the width down from the corner.
  ExpectConstrained(CDoubleRect(0, 0, 40, 100), {kHandleAlongTopLeftCorner, {30, 70}, {0, 20}});
  // A frame away from the origin keeps the handle on its own top side.
  ExpectConstrained(CDoubleRect(200, 300, 300, 340), {kHandleAlongTopLeftCorner, {270, 330}, {220, 300}});
  // A point beyond the corner on both axes ends on the corner itself.
  ExpectConstrained(CDoubleRect(200, 300, 300, 340), {kHandleAlongTopLeftCorner, {150, 250}, {200, 300}});
}

TEST(HandleConstraintTest, CellFamilies) {
  // Cells count row by row from 0 at the top left to 8 at the bottom right, with 4 in the centre.
  // For a side family the nearest permitted side wins: under cell 4, (10, 20) is 10 from the left
  // and 20 from the top, so it goes to (0, 20).
  const Case cases[] = {
      // 0x10: the cell's region; cell 7 is the bottom half.
      {HandleConstraintCode(kHandleFamilyCell, 7), {10, 40}, {10, 40}},
      {HandleConstraintCode(kHandleFamilyCell, 7), {10, 10}, {10, 25}},
      {HandleConstraintCode(kHandleFamilyCell, 8), {10, 10}, {50, 25}},
      {HandleConstraintCode(kHandleFamilyCell, 15), {-10, 60}, {0, 50}},  // above 8: centre cell
      // 0x60: the anchor point.
      {HandleConstraintCode(kHandleFamilyAnchor, 8), {3, 3}, {100, 50}},
      {HandleConstraintCode(kHandleFamilyAnchor, 4), {3, 3}, {50, 25}},
      {HandleConstraintCode(kHandleFamilyAnchor, 1), {3, 3}, {50, 0}},
      // 0x50: onto a side; the centre cell takes the nearest side.
      {HandleConstraintCode(kHandleFamilySide, 4), {10, 20}, {0, 20}},
      {HandleConstraintCode(kHandleFamilySide, 4), {50, 25}, {50, 50}},  // bottom wins the tie with top
      {HandleConstraintCode(kHandleFamilySide, 4), {90, 25}, {100, 25}},
      {HandleConstraintCode(kHandleFamilySide, 1), {30, 40}, {30, 0}},
      {HandleConstraintCode(kHandleFamilySide, 5), {130, 40}, {100, 40}},
      {HandleConstraintCode(kHandleFamilySide, 0), {30, 10}, {30, 0}},
      {HandleConstraintCode(kHandleFamilySide, 0), {10, 30}, {0, 30}},
      // 0x20: the cell region, then one of its outer sides.
      {HandleConstraintCode(kHandleFamilyCellOutline, 0), {30, 10}, {30, 0}},
      {HandleConstraintCode(kHandleFamilyCellOutline, 0), {10, 20}, {0, 20}},
      {HandleConstraintCode(kHandleFamilyCellOutline, 1), {10, 20}, {0, 20}},
      {HandleConstraintCode(kHandleFamilyCellOutline, 1), {60, 5}, {60, 0}},
      {HandleConstraintCode(kHandleFamilyCellOutline, 4), {60, 30}, {100, 50}},  // nearest corner
      {HandleConstraintCode(kHandleFamilyCellOutline, 8), {90, 30}, {100, 30}},
      {HandleConstraintCode(kHandleFamilyCellOutline, 7), {70, 30}, {70, 50}},
      // 0x70: only the bounds toward the centre lines.
      {HandleConstraintCode(kHandleFamilyHalfPlanes, 0), {80, 40}, {50, 25}},
      {HandleConstraintCode(kHandleFamilyHalfPlanes, 0), {-30, -20}, {-30, -20}},
      {HandleConstraintCode(kHandleFamilyHalfPlanes, 8), {10, 10}, {50, 25}},
      {HandleConstraintCode(kHandleFamilyHalfPlanes, 5), {10, 10}, {50, 10}},
      {HandleConstraintCode(kHandleFamilyHalfPlanes, 4), {-10, 90}, {-10, 90}},
  };
  for (const auto& c : cases) ExpectConstrained(kFrame, c);
}

TEST(HandleConstraintTest, Ellipses) {
  // 45 degrees. Measured in half extents, the corner (100, 50) lies at (1, 1) from the centre, so
  // its angle is 45 degrees although the frame is not square, and it lands near (85.36, 42.68).
  double a = std::atan2(1.0, 1.0);
  // In the cell rows on the ellipse, clamping to the cell first brings the point to the centre,
  // which has no direction, so the cell supplies one. For cell 3, (80, 25) becomes (50, 25) and
  // then goes up and left to about (14.64, 7.32).
  const Case cases[] = {
      {kHandleOnEllipse, {100, 50}, {50 + 50 * std::cos(a), 25 + 25 * std::sin(a)}},
      {kHandleOnEllipse, {50, 25}, {100, 25}},  // the centre goes to angle 0
      {kHandleInEllipse, {60, 30}, {60, 30}},   // inside stays
      {kHandleInEllipse, {100, 50}, {50 + 50 * std::cos(a), 25 + 25 * std::sin(a)}},
      {HandleConstraintCode(kHandleFamilyCellInEllipse, 0), {100, 50}, {50, 25}},
      {HandleConstraintCode(kHandleFamilyCellOnEllipse, 0), {100, 50}, {50, 0}},     // centre: straight up
      {HandleConstraintCode(kHandleFamilyCellOnEllipse, 6), {100, 0}, {50, 50}},     // centre: straight down
      {HandleConstraintCode(kHandleFamilyCellOnEllipse, 2), {0, 50}, {100, 25}},     // centre: to the right
      {HandleConstraintCode(kHandleFamilyCellOnEllipse, 3),
       {80, 25},
       {50 + 50 * std::cos(std::atan2(-1.0, -1.0)), 25 + 25 * std::sin(std::atan2(-1.0, -1.0))}},
  };
  for (const auto& c : cases) ExpectConstrained(kFrame, c);
}

TEST(HandleConstraintTest, UnitPolarRoundTrip) {
  // The result carries the radius in x and the angle in y. The middle of the right side is one
  // half width from the centre, hence radius 1 and angle 0.
  CDoublePoint polar = kFrame.ToUnitPolar(CDoublePoint(100, 25));
  EXPECT_DOUBLE_EQ(polar.x, 1);
  EXPECT_DOUBLE_EQ(polar.y, 0);
  CDoublePoint back = kFrame.FromUnitPolar(polar.x, polar.y);
  EXPECT_EQ(back, CDoublePoint(100, 25));
  // A radius above 1 means outside the ellipse: the corner is (-1, -1) in half extents, so the
  // root of 2.
  CDoublePoint corner = kFrame.ToUnitPolar(CDoublePoint(0, 0));
  EXPECT_DOUBLE_EQ(corner.x, std::sqrt(2.0));
}

TEST(HandleConstraintTest, AnchorMeasures) {
  // Anchor 8 is (100, 50), which leaves (3, 4) and thus the distance 5.
  EXPECT_EQ(kFrame.OffsetFromAnchor(CDoublePoint(103, 54), 8), CDoublePoint(3, 4));
  EXPECT_DOUBLE_EQ(kFrame.DistanceFromAnchor(CDoublePoint(103, 54), 8), 5);
  // Angles are in degrees with y growing downward, so a point straight above the centre gives -90.
  EXPECT_DOUBLE_EQ(kFrame.AngleFromAnchor(CDoublePoint(50, 0), 4), -90);
  EXPECT_DOUBLE_EQ(kFrame.AngleFromAnchor(CDoublePoint(-10, 25), 4), 180);
}

TEST(HandleConstraintTest, UnnormalisedRectanglesClampBetweenTheBounds) {
  CDoubleRect flipped(100, 50, 0, 0);
  ExpectConstrained(flipped, {kHandleInRect, {150, -10}, {100, 0}});
  // Cell 0 lies at the rectangle's own first corner, here (100, 50), and spans x 50 to 100 and y
  // 25 to 50; (20, 20) is therefore raised to (50, 25).
  ExpectConstrained(flipped, {HandleConstraintCode(kHandleFamilyCell, 0), {20, 20}, {50, 25}});
}

TEST(HandleConstraintTest, EmptyRectangleGivesTheUndefinedPoint) {
  const CDoubleRect empty;
  EXPECT_TRUE(empty.ToUnitPolar(CDoublePoint(1, 1)).IsUndefined());
  EXPECT_TRUE(empty.GetAnchorPoint(4).IsUndefined());
  // The undefined value compares equal to itself, so it is an ordinary number and not a NaN.
  EXPECT_EQ(empty.DistanceFromAnchor(CDoublePoint(1, 1), 4), kUndefinedCoord);
  EXPECT_EQ(empty.AngleFromAnchor(CDoublePoint(1, 1), 4), kUndefinedCoord);
  // The simple constraints, then one code from each cell family, the cell in the low hex digit:
  // -0x15 is family 0x10 with cell 5.
  for (int code : {-2, -3, -4, -5, -6, -7, -0x15, -0x24, -0x33, -0x42, -0x51, -0x68, -0x77}) {
    CDoublePoint p(5, 5);
    ConstrainAutoShapeHandle(p, code, empty);
    EXPECT_TRUE(p.IsUndefined()) << code;
  }
  // Code -1 constrains nothing, so the point must survive even an empty rectangle.
  CDoublePoint free(5, 5);
  ConstrainAutoShapeHandle(free, -1, empty);
  EXPECT_EQ(free, CDoublePoint(5, 5));
}

}  // namespace
