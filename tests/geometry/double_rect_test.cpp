/*
 * Compares the rectangle of double_rect.h with fixed numbers, from construction through the set
 * operations to the conversions to pixels. The thread through the tests is the empty rectangle,
 * which is a state of its own and not a size of zero: it takes no part in unions, survives scaling
 * and moving, and answers 0 when measured. A rectangle of zero width or height is a real one that
 * can be hit and intersected. The tests share one constant, the undefined point, which makes a
 * rectangle empty when it is used as a corner, an offset or a factor.
 */
#include <gtest/gtest.h>

#include "base/values/double_rect.h"

namespace {

const CDoublePoint Undef = CDoublePoint::Undefined();

TEST(DoubleRectTest, EmptyRectangleAnswersZero) {
  CDoubleRect r;
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.Left(), 0);
  EXPECT_EQ(r.Width(), 0);
  EXPECT_EQ(r.Height(), 0);
  EXPECT_EQ(r.CenterPoint(), CDoublePoint(0, 0));
  EXPECT_EQ(r.Size(), CDoublePoint(0, 0));
  EXPECT_EQ(r.ToRect(), CRect(0, 0, 0, 0));
  EXPECT_EQ(r.ToEnclosingRect(3), CRect(0, 0, 0, 0));
  // Left and Width answer 0, yet the origin is not inside. Zeros from the getters cannot tell an
  // empty rectangle from a single point, so IsEmpty has to be asked first.
  EXPECT_FALSE(r.PtInRect(CDoublePoint(0, 0)));
  EXPECT_TRUE(CDoubleRect(Undef).IsEmpty());
  EXPECT_TRUE(CDoubleRect(CDoublePoint(1, 1), Undef).IsEmpty());
  EXPECT_FALSE(CDoubleRect(CDoublePoint(4, 5)).IsEmpty());
  EXPECT_EQ(CDoubleRect(CDoublePoint(4, 5)).Width(), 0);
}

TEST(DoubleRectTest, CompoundOperatorsLeaveTheEmptyRectangleAlone) {
  CDoubleRect e;
  e *= 2.0;
  e += CDoublePoint(5, 5);
  e.Inflate(3);
  EXPECT_TRUE(e.IsEmpty());

  CDoubleRect r(0, 0, 10, 10);
  EXPECT_EQ(r * 2.0, CDoubleRect(0, 0, 20, 20));
  // Division by zero leaves the rectangle unchanged. Scaling works on the coordinates and so is
  // relative to the origin, not to the rectangle's own corner.
  EXPECT_EQ(r / 0.0, r);
  EXPECT_EQ(r * CDoublePoint(2, 3), CDoubleRect(0, 0, 20, 30));
  EXPECT_EQ(r + CDoublePoint(1, 2), CDoubleRect(1, 2, 11, 12));
  EXPECT_EQ(r - CDoublePoint(1, 2), CDoubleRect(-1, -2, 9, 8));
  EXPECT_TRUE((r + Undef).IsEmpty());
  EXPECT_TRUE((r * Undef).IsEmpty());
  r.Inflate(1, 2);
  EXPECT_EQ(r, CDoubleRect(-1, -2, 11, 12));
}

TEST(DoubleRectTest, SetSize) {
  CDoubleRect r(1, 2, 3, 4);
  r.SetSize(CDoublePoint(10, 20));
  EXPECT_EQ(r, CDoubleRect(1, 2, 11, 22));
  r.SetSize(Undef);
  EXPECT_TRUE(r.IsEmpty());
  CDoubleRect e;
  // The right edge is 7 and not the marker plus 7, and the half-defined result no longer counts as
  // empty.
  e.SetSize(CDoublePoint(7, 8));  // the top-left stays undefined
  EXPECT_EQ(e.right, 7);
  EXPECT_EQ(e.left, kUndefinedCoord);
  EXPECT_FALSE(e.IsEmpty());
}

TEST(DoubleRectTest, UnionWithTheEmptyRectangle) {
  const CDoubleRect box(0, 0, 10, 10);
  CDoubleRect a = box;
  a.UnionWith(CDoubleRect());
  EXPECT_EQ(a, box);
  CDoubleRect b;
  b |= box;
  EXPECT_EQ(b, box);
  EXPECT_EQ(box | CDoubleRect(-5, 3, 2, 20), CDoubleRect(-5, 0, 10, 20));
}

TEST(DoubleRectTest, Intersection) {
  struct Case { CDoubleRect other; CDoubleRect want; };
  const CDoubleRect box(0, 0, 10, 10);
  const Case cases[] = {
      {{10, 0, 20, 10}, {10, 0, 10, 10}},  // touching: zero width, not empty
      {{11, 0, 20, 10}, {}},
      {{5, 5, 20, 20}, {5, 5, 10, 10}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    CDoubleRect r = box & c.other;
    // Emptiness is compared first, and the coordinates only when a real rectangle is expected.
    // Intersects has to agree with the operator in each row, including the touching one.
    EXPECT_EQ(r.IsEmpty(), c.want.IsEmpty());
    if (!c.want.IsEmpty()) {
      EXPECT_EQ(r, c.want);
    }
    EXPECT_EQ(box.Intersects(c.other), !c.want.IsEmpty());
  }
  CDoubleRect e;
  e &= box;
  EXPECT_TRUE(e.IsEmpty());
}

TEST(DoubleRectTest, Normalize) {
  CDoubleRect a(10, 20, 0, 5);
  a.Normalize(true);
  EXPECT_EQ(a, CDoubleRect(0, 5, 10, 20));
  CDoubleRect b(10, 20, 0, 5);
  // With false the edges are not swapped. Right and bottom are pulled to left and top, which
  // leaves a zero size at (10, 20).
  b.Normalize(false);
  EXPECT_EQ(b, CDoubleRect(10, 20, 10, 20));
}

TEST(DoubleRectTest, IsDegenerate) {
  struct Case { CDoubleRect r; bool want; };
  // A side counts as vanished up to 1e-10, and a reversed one such as 10 to 0 does too.
  const Case cases[] = {
      {{}, true},
      {{0, 0, 10, 1e-10}, true},
      {{10, 0, 0, 10}, true},
      {{0, 0, 10, 10}, false},
      {{0, 0, 10, 2e-10}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.r.IsDegenerate(), c.want) << c.r.left << " " << c.r.bottom;
}

// Right and bottom edges belong to the rectangle, unlike in PtInRect of the Windows RECT, so two
// neighbours both contain their common edge.
TEST(DoubleRectTest, PtInRectIncludesBorders) {
  CDoubleRect r(0, 0, 10, 10);
  EXPECT_TRUE(r.PtInRect(CDoublePoint(10, 10)));
  EXPECT_TRUE(r.PtInRect(CDoublePoint(0, 5)));
  EXPECT_FALSE(r.PtInRect(CDoublePoint(10.001, 5)));
}

TEST(DoubleRectTest, MapPointFrom) {
  CDoubleRect to(100, 100, 300, 200);
  // 5 is half of 10, so the result is half of 200 and of 100, added to the corner (100, 100).
  EXPECT_EQ(to.MapPointFrom(CDoubleRect(0, 0, 10, 10), CDoublePoint(5, 5)), CDoublePoint(200, 150));
  // A zero-width source keeps x unscaled rather than dividing by zero.
  EXPECT_EQ(to.MapPointFrom(CDoubleRect(0, 0, 0, 10), CDoublePoint(1, 5)), CDoublePoint(100 + 1 * 200, 150));
  EXPECT_TRUE(to.MapPointFrom(CDoubleRect(), CDoublePoint(5, 5)).IsUndefined());
  EXPECT_TRUE(CDoubleRect().MapPointFrom(to, CDoublePoint(5, 5)).IsUndefined());
}

TEST(DoubleRectTest, CornersAndHandles) {
  CDoubleRect r(0, 0, 10, 20);
  CDoublePoint pts[8];
  // The filler shows which entries were written. Corners run clockwise from the top left, then the
  // edge midpoints clockwise from the top.
  for (auto& p : pts) p = CDoublePoint(-1, -1);
  r.GetHandlePoints(pts, 4);
  EXPECT_EQ(pts[0], CDoublePoint(0, 0));
  EXPECT_EQ(pts[1], CDoublePoint(10, 0));
  EXPECT_EQ(pts[2], CDoublePoint(10, 20));
  EXPECT_EQ(pts[3], CDoublePoint(0, 20));
  EXPECT_EQ(pts[4], CDoublePoint(-1, -1));  // no room: only the corners
  r.GetHandlePoints(pts, 8);
  EXPECT_EQ(pts[4], CDoublePoint(5, 0));
  EXPECT_EQ(pts[5], CDoublePoint(10, 10));
  EXPECT_EQ(pts[6], CDoublePoint(5, 20));
  EXPECT_EQ(pts[7], CDoublePoint(0, 10));
}

TEST(DoubleRectTest, IntegerConversions) {
  CDoubleRect r(0.4, 0.4, 10.6, 10.6);
  // Right is the rounded left plus the rounded width; rounding 10.6 by itself would give 11.
  EXPECT_EQ(r.ToRect(), CRect(0, 0, 10, 10));  // width 10.2 rounds to 10
  EXPECT_EQ(r.ToEnclosingRect(1), CRect(-1, -1, 12, 12));
  // The rounded size is kept wherever the rectangle lies.
  EXPECT_EQ(CDoubleRect(0.5, 0, 10.4, 1).ToRect().Width(), 10);
  // Rounding the edges one by one would give 2 and 11, a width of 9. Going through the width, 9.9
  // becomes 10 here as it does at 0.5.
  EXPECT_EQ(CDoubleRect(1.5, 0, 11.4, 1).ToRect().Width(), 10);
  // Sums stay inside the int range.
  EXPECT_EQ(CDoubleRect(2e9, 0, 4e9, 1).ToRect().right, 2147483647);
  // The edges reach the int limits already, and the margin of 5 must not wrap them around.
  EXPECT_EQ(CDoubleRect(-3e9, -3e9, 3e9, 3e9).ToEnclosingRect(5),
            CRect(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647));
}

TEST(DoubleRectTest, SnapToPixelGrid) {
  struct Case { CDoubleRect in; bool centre; CDoubleRect want; };
  // The grid is 20 units. Right is left plus the rounded size: 15 goes to 20 and the width 10 to
  // 20, giving 40, although 25 alone would go to 20. With the flag set the width becomes an odd
  // number of pixels and is laid around x = 0, so 80 becomes 100, from -50 to 50.
  const Case cases[] = {
      {{3, 7, 203, 107}, false, {0, 0, 200, 100}},
      {{3, 7, 103, 107}, true, {-50, 0, 50, 100}},  // 5 pixels stay 5
      {{0, 0, 80, 20}, true, {-50, 0, 50, 20}},     // 4 pixels become 5
      {{15, 0, 25, 20}, false, {20, 0, 40, 20}},  // half pixels round up
  };
  for (const auto& c : cases) {
    CDoubleRect r = c.in;
    r.SnapToPixelGrid(c.centre);
    EXPECT_EQ(r, c.want) << c.in.left << " " << c.in.right;
  }
  CDoubleRect e;
  e.SnapToPixelGrid(true);
  EXPECT_TRUE(e.IsEmpty());
}

TEST(DoubleRectTest, BoundingRectOfPoints) {
  const CDoublePoint pts[] = {{5, 5}, {1, 9}, {7, 2}, {3, 3}};
  EXPECT_EQ(BoundingRectOfPoints(pts, 4), CDoubleRect(1, 2, 7, 9));
  EXPECT_EQ(BoundingRectOfPoints(pts, 1), CDoubleRect(5, 5, 5, 5));
  const CDoublePoint undefinedFirst[] = {Undef};
  EXPECT_TRUE(BoundingRectOfPoints(undefinedFirst, 1).IsEmpty());
}

}  // namespace
