// Break into Pieces: the rectangle's short way, the grid, mesh and random
// ways on other shapes, every cascade order, reproducible seeds, area kept,
// lines kept on the border, cancelling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/values/double_point_array.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "base/values/color.h"
#include "platform/services.h"
#include "shape_test_util.h"
#include "styles/fill_style.h"
#include "styles/line_style.h"

using shapetest::Describe;

namespace {

// Area covered by fill 1 (either side) of every part, curves flattened.
double FilledArea(const CShapeCore& core) {
  double total = 0;
  for (POSITION pp = core.GetParts().GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = core.GetParts().GetNext(pp);
    // Twice the signed area of this part, by the shoelace formula: each flattened chord adds x1 *
    // y2 - x2 * y1. The edges may start at any corner but together have to close. The piece M0,500
    // 1000,500 1000,0 0,0 0,500 adds -500000, -500000, 0 and 0, so its area is 500000.
    double twice = 0;
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      const CShapeRecord* r = part->GetNext(pos);
      if (!r->IsEdge()) continue;
      const CEdge* e = static_cast<const CEdge*>(r);
      // An edge without fill on either side only carries a line. It bounds no area, and an open
      // run of such edges would leave a stray partial sum.
      if (e->GetFillStyle0() == 0 && e->GetFillStyle1() == 0) continue;
      CDoublePointArray curve, flat;
      curve.Add(e->GetStartPoint());
      // Point 0 is the end of the edge and the controls count from 1, so the end is added after
      // them to keep the points in curve order.
      for (int i = 1; i <= e->GetControlPointCount(); ++i) curve.Add(e->GetPoint(i));
      curve.Add(e->GetPoint(0));
      curve.Flatten(flat, 0.5);
      for (int i = 0; i + 1 < flat.GetSize(); ++i) twice += flat[i].x * flat[i + 1].y - flat[i + 1].x * flat[i].y;
    }
    // The absolute value is taken per part, so pieces whose outlines run in opposite directions
    // add up instead of cancelling.
    total += std::fabs(twice) / 2;
  }
  return total;
}

std::string Describe(const CShapeCore& core) {
  std::string s;
  // Parts are written in list order, so comparing two of these strings checks the order of the
  // pieces as well as their outlines.
  for (POSITION pp = core.GetParts().GetHeadPosition(); pp;) s += Describe(*core.GetParts().GetNext(pp)) + " | ";
  return s;
}

// A filled, stroked rectangle.
void MakeRectangle(CShapeCore& core, int l, int t, int r, int b) {
  // The part joins the core while still empty and is filled through the same pointer afterwards.
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(200, 0, 0, 255));
  part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), 20));
  part->AddRectangle(l, t, r, b, 1, 1, 0);
}

// A filled pentagon with one curved side and a line.
void MakePentagon(CShapeCore& core, int scale = 1) {
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 120, 0, 255));
  part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), 20));
  part->AddMoveTo(CPoint(0, 0));
  // After the point come the line style and the fills of the two sides. Styles count from 1 in the
  // order they were added; 0 means none.
  part->AddEdge(CPoint(4000 * scale, 0), 1, 1, 0);
  part->AddEdge(CPoint(5000 * scale, 3000 * scale), 1, 1, 0);
  part->AddCurveEdge(CPoint(2000 * scale, 5000 * scale), CPoint(4500 * scale, 5500 * scale), 1, 1, 0, false);
  part->AddEdge(CPoint(-1000 * scale, 3000 * scale), 1, 1, 0);
  part->AddEdge(CPoint(0, 0), 1, 1, 0);
}

// One choice of the first three arguments of BreakIntoPieces, in the order they are passed.
struct Way {
  const char* name;
  bool randomPolygons, randomMode, regularGrid;
};
// SeedsAndOrders picks entries by index (0 for the grid, 2 and 3 for the random ways), so new
// entries belong at the end.
const Way kWays[] = {
    {"grid", false, false, true},
    {"mesh", false, false, false},
    {"triangles", false, true, false},
    {"polygons", true, true, false},
};

}  // namespace

TEST(BreakIntoPieces, RectangleGrid) {
  ScopedServices<> services;
  CShapeCore core;
  MakeRectangle(core, 0, 0, 2000, 1000);
  ASSERT_TRUE(core.IsAxisAlignedRectangle());
  ASSERT_TRUE(core.BreakIntoPieces(false, false, true, false, 0, 2, 2, 0, 0));
  // A count of 2 cuts each side in two: 2 x 2 cells of 1000 x 500.
  ASSERT_EQ(core.GetPartCount(), 4);
  EXPECT_EQ(Describe(core),
            "M0,500 1000,500 1000,0 0,0 0,500 | M1000,500 2000,500 2000,0 1000,0 1000,500 | "
            "M0,1000 1000,1000 1000,500 0,500 0,1000 | M1000,1000 2000,1000 2000,500 1000,500 1000,1000 | ");
  // Only sides on the border keep the line; every piece has the fill.
  const CShapeWithStyle* first = core.GetParts().GetHead();
  POSITION pos = first->GetHeadPosition();
  // Steps over the opening move record; the cast below is valid only for edges.
  first->GetNext(pos);
  std::vector<int> lines;
  while (pos) lines.push_back(static_cast<const CEdge*>(first->GetNext(pos))->GetLineStyleIndex());
  EXPECT_EQ(lines, (std::vector<int>{0, 0, 1, 1}));  // bottom, right, top, left of the top-left piece
  // Whole-number corners and no curves allow an exact comparison: 4 x 500000.
  EXPECT_DOUBLE_EQ(FilledArea(core), 2000.0 * 1000);
}

TEST(BreakIntoPieces, RectangleMeshOrder) {
  ScopedServices<> services;
  CShapeCore core;
  MakeRectangle(core, 0, 0, 2000, 2000);
  ASSERT_TRUE(core.BreakIntoPieces(false, false, false, false, 0, 2, 2, 0, 0));
  // The same 2 x 2 cells as a grid, each halved into two triangles.
  ASSERT_EQ(core.GetPartCount(), 8);
  // By tags: first row's upper-left triangles left to right, then its
  // lower-right ones, then the second row.
  std::vector<CPoint> firsts;
  // A part opens with its move record, whose end point is the corner the piece starts from.
  // Upper-left triangles start at the bottom left of their cell, lower-right ones at its top
  // right: the first cell gives (0, 1000) and (1000, 0).
  for (POSITION pp = core.GetParts().GetHeadPosition(); pp;)
    firsts.push_back(core.GetParts().GetNext(pp)->GetHead()->GetEndPoint());
  EXPECT_EQ(firsts, (std::vector<CPoint>{{0, 1000}, {1000, 1000}, {1000, 0}, {2000, 0}, {0, 2000}, {1000, 2000},
                                         {1000, 1000}, {2000, 1000}}));
  EXPECT_DOUBLE_EQ(FilledArea(core), 4e6);
}

TEST(BreakIntoPieces, RectangleLinesFollowTheirSides) {
  ScopedServices<> services;
  // The same rectangle started at another corner and run the other way,
  // with a different line on every side.
  CShapeCore core;
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(1, 2, 3, 255));
  // Line style w is 20 * w wide, so the index found on an edge tells which side it came from.
  for (int w = 1; w <= 4; ++w)
    part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), w * 20));
  part->AddMoveTo(CPoint(1000, 1000));
  part->AddEdge(CPoint(0, 1000), 1, 1, 0);  // bottom
  part->AddEdge(CPoint(0, 0), 2, 1, 0);     // left
  part->AddEdge(CPoint(1000, 0), 3, 1, 0);  // top
  part->AddEdge(CPoint(1000, 1000), 4, 1, 0);  // right
  ASSERT_TRUE(core.BreakIntoPieces(false, false, true, false, 0, 1, 1, 0, 0));
  ASSERT_EQ(core.GetPartCount(), 1);
  // The one cell runs bottom, right, top, left.
  std::vector<int> lines;
  const CShapeWithStyle* p = core.GetParts().GetHead();
  for (POSITION pos = p->GetHeadPosition(); pos;) {
    const CShapeRecord* r = p->GetNext(pos);
    if (r->IsEdge()) lines.push_back(static_cast<const CEdge*>(r)->GetLineStyleIndex());
  }
  EXPECT_EQ(lines, (std::vector<int>{1, 4, 3, 2}));
}

TEST(BreakIntoPieces, EveryWayKeepsTheAreaAndRepeats) {
  ScopedServices<> services;
  CShapeCore original;
  MakePentagon(original);
  const double area = FilledArea(original);
  for (const Way& way : kWays) {
    // A count of 0 is part of the contract: the break still succeeds and leaves at least one part.
    for (int count : {0, 1, 3, 12}) {
      SCOPED_TRACE(std::string(way.name) + " " + std::to_string(count));
      CShapeCore a, b;
      // Breaking changes the shape in place, so each run needs a fresh copy of the original.
      a.CopyFrom(&original);
      b.CopyFrom(&original);
      ASSERT_TRUE(a.BreakIntoPieces(way.randomPolygons, way.randomMode, way.regularGrid, false, 0, count, 3, 0, 0));
      ASSERT_TRUE(b.BreakIntoPieces(way.randomPolygons, way.randomMode, way.regularGrid, false, 0, count, 3, 0, 0));
      EXPECT_EQ(Describe(a), Describe(b));
      EXPECT_GE(a.GetPartCount(), 1);
      // The tolerance is 0.2% of the area, because the curved side is cut up and then flattened
      // separately in each piece.
      EXPECT_NEAR(FilledArea(a), area, area * 0.002);
    }
  }
}

TEST(BreakIntoPieces, SeedsAndOrders) {
  ScopedServices<> services;
  CShapeCore original;
  MakePentagon(original);
  auto run = [&](const Way& way, int seed, int order, int orderSeed) {
    CShapeCore c;
    c.CopyFrom(&original);
    // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and this lambda
    // returns a string.
    EXPECT_TRUE(c.BreakIntoPieces(way.randomPolygons, way.randomMode, way.regularGrid, false, 0, 10, seed, order,
                                  orderSeed));
    return Describe(c);
  };
  // Only the random ways are tried with two seeds, as their cuts have to change with the seed.
  for (const Way& way : {kWays[2], kWays[3]}) {
    SCOPED_TRACE(way.name);
    EXPECT_EQ(run(way, 5, 0, 0), run(way, 5, 0, 0));
    EXPECT_NE(run(way, 5, 0, 0), run(way, 6, 0, 0));
  }
  // Every cascade order gives the same pieces, in an order of its own, and
  // the same again for the same seed.
  const std::string unsorted = run(kWays[0], 3, 17, 0);
  // The range takes in both -1 and 17, which leave the pieces in the order they were made.
  for (int order = -1; order <= 17; ++order) {
    SCOPED_TRACE(order);
    const std::string once = run(kWays[0], 3, order, 9);
    EXPECT_EQ(once, run(kWays[0], 3, order, 9));
    // Reordering parts keeps the total length of the text: "A | BB | " and "BB | A | " both have 9
    // characters. A lost or extra piece would normally change it.
    EXPECT_EQ(once.size(), unsorted.size());
  }
  EXPECT_EQ(run(kWays[0], 3, -1, 0), unsorted);
  // Order 16 depends on the order seed: the cuts are the same in both runs, only the sequence
  // differs.
  EXPECT_NE(run(kWays[0], 3, 16, 9), run(kWays[0], 3, 16, 10));
  EXPECT_NE(run(kWays[0], 3, 0, 0), run(kWays[0], 3, 8, 0));
}

TEST(BreakIntoPieces, LargeShapesAreKept) {
  ScopedServices<> services;
  CShapeCore core;
  MakePentagon(core, 20);  // up to 110,000 twips
  // At this scale the product of two coordinates, such as 100000 * 110000, is beyond 32-bit
  // integers; the area is summed in doubles.
  const double area = FilledArea(core);
  ASSERT_TRUE(core.BreakIntoPieces(false, false, true, false, 0, 3, 3, 0, 0));
  EXPECT_GT(core.GetPartCount(), 4);
  EXPECT_NEAR(FilledArea(core), area, area * 0.002);
}

TEST(BreakIntoPieces, LinesOnly) {
  ScopedServices<> services;
  CShapeCore core;
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), 20));
  part->AddMoveTo(CPoint(0, 0));
  part->AddEdge(CPoint(3000, 0), 1, 0, 0);
  part->AddEdge(CPoint(3000, 3000), 1, 0, 0);
  ASSERT_TRUE(core.BreakIntoPieces(false, false, true, false, 0, 2, 2, 0, 0));
  // Without this check an empty result would pass, as the loop below would have nothing to look
  // at.
  ASSERT_GE(core.GetPartCount(), 1);
  for (POSITION pp = core.GetParts().GetHeadPosition(); pp;) {
    const CShapeWithStyle* p = core.GetParts().GetNext(pp);
    // Pieces of an unfilled path must not gain a fill, and each has to bring along the line style
    // its edges refer to.
    EXPECT_EQ(p->GetFillStyleCount(), 0);
    EXPECT_GE(p->GetLineStyleCount(), 1);
  }
}

TEST(BreakIntoPieces, CancellingRestoresTheShape) {
  CShapeCore original;
  MakePentagon(original);
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    int checks = 0;
    {
      // A complete run first, to learn how often this way asks whether to cancel. The services
      // live in their own block so that the counters start afresh for the runs below.
      ScopedServices<> services;
      CShapeCore c;
      c.CopyFrom(&original);
      ASSERT_TRUE(c.BreakIntoPieces(way.randomPolygons, way.randomMode, way.regularGrid, false, 0, 4, 2, 0, 0));
      ASSERT_EQ(services->progress.size(), 1u);
      EXPECT_EQ(services->progress[0]->title, CString(u"Break into Pieces"));
      checks = services->progress[0]->checks;
    }
    // The last check falls in "Generating shapes...", the first in the cuts.
    for (int at : {checks - 1, 0, checks / 2}) {
      ScopedServices<> services;
      // The number of checks that pass before one answers cancel, so 0 stops at the very first.
      // The count and seed below must match the complete run, or its number of checks would not
      // apply here.
      services->cancelProgressAfter = at;
      CShapeCore c;
      c.CopyFrom(&original);
      EXPECT_FALSE(c.BreakIntoPieces(way.randomPolygons, way.randomMode, way.regularGrid, false, 0, 4, 2, 0, 0));
      // A cancelled break has to leave no trace, however far it got: neither in the shape's data
      // nor in the order of its parts.
      EXPECT_TRUE(c.IsEqual(&original));
      EXPECT_EQ(Describe(c), Describe(original));
    }
  }
  // The rectangle's short way too.
  CShapeCore rect, copy;
  MakeRectangle(rect, 0, 0, 100, 100);
  copy.CopyFrom(&rect);
  ScopedServices<> services;
  // Three checks pass before the cancel, so the break is given up after it has begun.
  services->cancelProgressAfter = 3;
  EXPECT_FALSE(rect.BreakIntoPieces(false, false, true, false, 0, 2, 2, 0, 0));
  EXPECT_EQ(Describe(rect), Describe(copy));
}

TEST(BreakIntoPieces, SelfCrossingCurveIsSplitFirst) {
  CShapeCore core;
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  part->AddMoveTo(CPoint(0, 0));
  // A cubic that loops over itself.
  part->AddCubicEdge(CPoint(0, 1000), CPoint(3000, 1500), CPoint(3000, -500), 0, 1, 0);
  part->AddEdge(CPoint(0, 0), 0, 1, 0);
  // Taken before the split, which adds records where the curve meets itself.
  const int before = int(part->GetCount());
  core.SplitAtIntersections();
  // The part is fetched from the core again, so the test does not rely on the old pointer
  // outliving the split.
  EXPECT_GT(int(core.GetParts().GetHead()->GetCount()), before);
}
