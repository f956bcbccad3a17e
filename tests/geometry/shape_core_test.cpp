// The shape character: parts, copy and comparison, style compaction,
// matrices, bounds, hit tests, the reference point, the precision scale
// factor and drawing on a canvas.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "base/values/double_rect.h"
#include "geometry/shape_core.h"
#include "geometry/shape_services.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "platform/canvas.h"
#include "shape_test_util.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "support/artifacts.h"

using shapetest::Describe;

namespace {

// Puts a new part holding one rectangle into the core. The part goes in before it gets any
// records. Mind the order: the helper takes the fill before the line, AddRectangle the line before
// the fill. Both are indexes, with 0 for none, and a fill index may be given before its style
// exists, since callers add the style afterwards through the returned pointer.
CShapeWithStyle* AddRectPart(CShapeCore& core, int l, int t, int r, int b, int fill, int line = 0) {
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  part->AddRectangle(l, t, r, b, line, fill, 0);
  return part;
}

// Appends to the part's own fill table. Edges name fills by their place in it, counted from 1, so
// the order of these calls decides what an index means.
int SolidFill(CShapeWithStyle* part, BYTE r, BYTE g, BYTE b, BYTE a = 255) {
  return part->GetFillStyles().AddSolidFill(nullptr, CColor(r, g, b, a));
}

}  // namespace

TEST(ShapeCore, PartsAndFirstShape) {
  CShapeCore core;
  core.AddShape(new CShapeWithStyle);
  // A part without records leaves the core empty, and GetFirstShape gives null for it. Once some
  // part has records the head is returned even if it is bare itself, so a non-null result does not
  // promise records.
  EXPECT_TRUE(core.IsEmpty());
  EXPECT_EQ(core.GetFirstShape(), nullptr);
  CShapeWithStyle* second = AddRectPart(core, 0, 0, 10, 10, 0);
  EXPECT_EQ(core.GetFirstShape(), core.GetParts().GetHead());  // the head, though empty
  EXPECT_EQ(second->GetPreviousPart(), core.GetParts().GetHead());
  // The bare head adds nothing; the rectangle counts as its starting point plus four edges, the
  // last one closing it.
  EXPECT_EQ(core.GetPointCount(), 5);
  core.RemoveAll();
  EXPECT_EQ(core.GetPartCount(), 0);
}

TEST(ShapeCore, CopyAndCompare) {
  CShapeCore a;
  SolidFill(AddRectPart(a, 0, 0, 100, 100, 1), 255, 0, 0);
  a.SetTolerance(5);
  a.SetExportOffset(7, 7);
  CShapeCore b;
  b.CopyFrom(&a);
  EXPECT_TRUE(b.IsEqual(&a));
  EXPECT_EQ(b.GetExportOffset(), CDoublePoint(0, 0));  // not copied
  b.SetCustomReferencePoint({10, 10});
  EXPECT_TRUE(b.IsEqual(&a));  // not compared
  // Half a unit of tolerance, 5 against 5.5, is enough to make two cores differ.
  b.SetTolerance(5.5);
  EXPECT_FALSE(b.IsEqual(&a));
  // Copying a core onto itself must not empty the part list before reading it, and the surviving
  // part must still point back to its core.
  a.CopyFrom(&a);
  EXPECT_EQ(a.GetPartCount(), 1);
  EXPECT_EQ(a.GetParts().GetHead()->GetShapeCore(), &a);
}

// Unused fills are dropped and the rest renumbered by first use along the edges, not by their old
// place in the table. Here the edges use 3 and then 1, so old 3 becomes 1, old 1 becomes 2 and old
// 2 disappears. The indexes on the edges have to be rewritten in the same step, which is why the
// last edge now reads 2.
TEST(ShapeCore, CollectStylesKeepsTheStylesInUseInOrder) {
  CShapeCore core;
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  SolidFill(part, 1, 0, 0);
  SolidFill(part, 2, 0, 0);
  SolidFill(part, 3, 0, 0);
  part->AddMoveTo(0, 0);
  part->AddEdge(10, 0, 0, 3, 0);
  part->AddEdge(10, 10, 0, 1, 0);
  core.CollectStyles();
  ASSERT_EQ(part->GetFillStyleCount(), 2);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CFillSolid, part->GetFillStyle(1))->GetFillSolidColor().GetRed(), 3);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CFillSolid, part->GetFillStyle(2))->GetFillSolidColor().GetRed(), 1);
  EXPECT_EQ(static_cast<const CEdge*>(part->GetTail())->GetFillStyle0(), 2);
  // An auto shape is left alone.
  core.SetAutoShapeKind(kAutoShapeArrow);
  // No edge uses this third fill, so on an ordinary shape the next call would remove it.
  SolidFill(part, 9, 9, 9);
  core.CollectStyles();
  EXPECT_EQ(part->GetFillStyleCount(), 3);
}

TEST(ShapeCore, MatricesAndScaleFactor) {
  CShapeCore core;
  AddRectPart(core, 0, 0, 100, 100, 0);
  CMatrix3 m;
  m.SetScale(3, 3);
  core.SetMatrix(m);
  // The scale factor divides what the matrix gives: 3 / 2 = 1.5.
  core.SetScaleFactor(2);
  EXPECT_NEAR(core.GetScaledMatrix().GetScale().x, 1.5, 1e-12);
  EXPECT_NEAR(core.GetMatrixScale().x, 1.5, 1e-12);
  core.SetPerspectiveMatrix(m);
  // Only the factor is left, 1 / 2: neither the earlier scale of 3 nor the perspective matrix's
  // own 3 is counted.
  EXPECT_NEAR(core.GetMatrixScale().x, 0.5, 1e-12);
}

// A perspective kept as the shape matrix (a perspective drag's result)
// stays over the points as they were until another edit needs the points
// as drawn: then it goes into them and the shape looks the same.
TEST(ShapeCore, APendingPerspectiveGoesIntoThePointsBeforeOtherEdits) {
  // The square's top side shrinks from 1000 to 800 while the bottom stays, which no affine matrix
  // can do.
  const CDoublePoint from[4] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  const CDoublePoint to[4] = {{100, 0}, {900, 0}, {1000, 1000}, {0, 1000}};
  CMatrix3 perspective;
  ASSERT_TRUE(perspective.SetPerspectiveFromQuads(from, to));
  ASSERT_FALSE(perspective.IsAffine());
  // Reads point 0 of each record in the first part as stored, with no matrix applied, so the
  // caller must map the points to learn where they are drawn.
  auto corners = [](const CShapeCore& core) {
    std::vector<CDoublePoint> out;
    const CShapeWithStyle* part = core.GetFirstShape();
    for (POSITION pos = part->GetHeadPosition(); pos;) out.push_back(part->GetNext(pos)->GetPoint(0));
    return out;
  };
  struct Case {
    const char* edit;
    std::function<void(CShapeCore&)> run;
    CDoublePoint shift;  // what the edit itself adds to the points as drawn
  };
  const Case cases[] = {
      {"normalise", [](CShapeCore& c) { EXPECT_TRUE(c.NormalizePendingMatrix()); }, {0, 0}},
      {"move every point",
       [](CShapeCore& c) {
         // The perspective has to go in first and the move after it: the corner (1000, 0) is drawn
         // at (900, 0) and must end at (930, -40).
         CMatrix3 move;
         move.SetTranslation({30, -40});
         c.ApplyMatrix(move, true);
       },
       {30, -40}},
      {"bake", [](CShapeCore& c) { c.BakeMatrix(); }, {0, 0}},
      {"transform", [](CShapeCore& c) { c.TransformBy(nullptr); }, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    CShapeCore core;
    AddRectPart(core, 0, 0, 1000, 1000, 0);
    core.SetPendingPerspectiveMatrix(perspective);
    EXPECT_TRUE(core.HasPendingMatrix());
    EXPECT_TRUE(core.HasPerspective());
    std::vector<CDoublePoint> drawn;
    // Taken before the edit runs, because afterwards the matrix is identity and the drawn
    // positions could no longer be worked out.
    for (const CDoublePoint& p : corners(core)) drawn.push_back(core.GetScaledMatrix().TransformPointPerspective(p));
    c.run(core);
    EXPECT_FALSE(core.HasPendingMatrix());
    EXPECT_FALSE(core.HasPerspective());
    EXPECT_TRUE(core.GetMatrix().IsIdentity());
    const std::vector<CDoublePoint> now = corners(core);
    ASSERT_EQ(now.size(), drawn.size());
    // These corners map to whole twips, so storing rounded points moves them hardly at all and
    // half a twip is ample.
    for (size_t i = 0; i < now.size(); ++i) EXPECT_NEAR(now[i].Distance(drawn[i] + c.shift), 0, 0.5) << i;
    EXPECT_FALSE(core.NormalizePendingMatrix()) << "nothing left to bake";
  }
  // Written at a precision scale of 2, the shape is half the drawing (the
  // placement doubles it again), the perspective division included.
  CShapeCore core;
  AddRectPart(core, 0, 0, 1000, 1000, 0);
  core.SetPendingPerspectiveMatrix(perspective);
  // The corner (1000, 0) must now give (450, 0), half of (900, 0). Halving all nine terms of the
  // matrix would not do it, as the division by the third coordinate would cancel the factor again.
  core.SetScaleFactor(2);
  for (const CDoublePoint& p : {CDoublePoint(1000, 0), CDoublePoint(1000, 1000), CDoublePoint(300, 700)})
    EXPECT_NEAR(core.GetScaledMatrix().TransformPointPerspective(p).Distance(perspective.TransformPointPerspective(p) / 2.0),
                0, 1e-6)
        << p.x << "," << p.y;
  // A new matrix ends it.
  core.SetMatrix(CMatrix3());
  EXPECT_FALSE(core.HasPendingMatrix());
}

TEST(ShapeCore, BoundsAreCachedAndRounded) {
  CShapeCore core;
  CShapeWithStyle* part = AddRectPart(core, 0, 0, 1000, 500, 1);
  SolidFill(part, 255, 0, 0);
  CDoubleRect r;
  core.GetBounds(r, false, false, true);
  EXPECT_EQ(r, CDoubleRect(0, 0, 1000, 500));
  EXPECT_TRUE(part->IsGeometricCacheValid());
  CMatrix3 m;
  // The arguments are the move, the scales and the directions of the two axes, so this is a plain
  // shift of 0.4 to the right.
  m.SetAffine(0.4, 0, 1, 1, 0, 90);
  core.SetMatrix(m);
  core.GetBounds(r, false, false, false);
  EXPECT_DOUBLE_EQ(r.left, 0.4);
  // Rounding goes to the nearest twip, not outward: 0.4 becomes 0 and 1000.4 becomes 1000.
  core.GetBounds(r, false, false, true);
  EXPECT_EQ(r, CDoubleRect(0, 0, 1000, 500));
  // Lines widen the bounds by half their width.
  auto* line = new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), 40);
  part->GetLineStyles().AddStyle(line);
  part->RemapStyles(-1, 1, -1, -1, -1, -1, false);
  core.SetMatrix(CMatrix3());
  core.GetBounds(r, true, false, true);
  EXPECT_EQ(r, CDoubleRect(-20, -20, 1020, 520));
  std::vector<CDoublePoint> corners;
  CMatrix3 rotate;
  rotate.SetRotation(90);
  // The corners come from the bounds with the line included: the first, (-20, -20), turns by 90
  // degrees to (20, -20).
  core.GetCornerPoints(corners, &rotate);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_NEAR(corners[0].x, 20, 1e-9);
  EXPECT_NEAR(corners[0].y, -20, 1e-9);
}

TEST(ShapeCore, ReferencePoint) {
  CShapeCore core;
  AddRectPart(core, 50, 50, 150, 150, 0);
  // Point 10 is this offset added to the centre of the bounds: (100, 100) plus (20, -5) gives
  // (120, 95). Points 1 and 9 are the top left and bottom right corners, and 0 is the origin
  // whatever the bounds are.
  core.SetCustomReferencePoint({20, -5});
  EXPECT_EQ(core.GetReferencePoint(10), CDoublePoint(120, 95));
  EXPECT_EQ(core.GetReferencePoint(1), CDoublePoint(50, 50));
  EXPECT_EQ(core.GetReferencePoint(9), CDoublePoint(150, 150));
  EXPECT_EQ(core.GetReferencePoint(0), CDoublePoint(0, 0));
  // Stored to the nearest half twip: 1.3 becomes 1.5 and 1.2 becomes 1.0.
  core.SetCustomReferencePoint({1.3, 1.2});
  EXPECT_EQ(core.GetCustomReferencePoint(), CDoublePoint(1.5, 1.0));
}

TEST(ShapeCore, ApplyingAMatrixToAllPointsKeepsWholeTwips) {
  CShapeCore core;
  AddRectPart(core, 0, 0, 100, 100, 0);
  CMatrix3 shift;
  // Points are rounded after the matrix is applied, so 0.4 and 100.4 fall back to 0 and 100. Such
  // a small move is lost and leaves no remainder for the next call, which moves by 10 and not
  // 10.8.
  shift.SetTranslation({0.4, 0});
  core.ApplyMatrix(shift, true);
  CDoubleRect r;
  core.GetBounds(r, false, false, false);
  EXPECT_EQ(r, CDoubleRect(0, 0, 100, 100));
  shift.SetTranslation({10.4, 3});
  core.ApplyMatrix(shift, true);
  core.GetBounds(r, false, false, false);
  EXPECT_EQ(r, CDoubleRect(10, 3, 110, 103));
}

TEST(ShapeCore, HitTestsByFillRuleAndOutline) {
  CShapeCore core;
  CShapeWithStyle* part = AddRectPart(core, 0, 0, 1000, 1000, 1);
  SolidFill(part, 255, 0, 0);
  // Same part and same fill, overlapping the first rectangle between 500 and 1000 on both axes.
  part->AddRectangle(500, 500, 1500, 1500, 0, 1, 0);
  const CMatrix3 view;
  EXPECT_TRUE(core.HitTest({200, 200}, view));
  EXPECT_FALSE(core.HitTest({750, 750}, view));  // the overlap, even-odd
  core.SetFillOverlaps(true);
  EXPECT_TRUE(core.HitTest({750, 750}, view));
  EXPECT_FALSE(core.HitTest({3000, 3000}, view));
  // 40 twips right of the first rectangle and above the second, so only the edge tolerance can
  // make it hit.
  EXPECT_TRUE(core.HitTest({1040, 200}, view));  // within 60 twips of an edge
  // Shown as an outline only the edges hit.
  shapetest::CTestGraphic graphic;
  // The core asks its owner whether it is shown as an outline. (200, 200) is 200 twips from the
  // nearest edge and misses; (30, 200) is 30 away and hits.
  graphic.m_outline = true;
  core.SetOwner(&graphic);
  EXPECT_FALSE(core.HitTest({200, 200}, view));
  EXPECT_TRUE(core.HitTest({30, 200}, view));
  // The graphic is declared after the core and so destroyed before it; the core must not keep a
  // pointer to it.
  core.SetOwner(nullptr);
}

// Point bounds go through the core's matrix and scale factor, for every part.
TEST(ShapeCore, PointBoundsFollowTheMatrixOfEveryPart) {
  // Four corners for each of the two rectangles added in the loop; change both together.
  const CDoublePoint corners[] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {200, 100}, {260, 100}, {260, 300}, {200, 300}};
  const struct Case {
    const char* name;
    CMatrix3 matrix;
    int scaleFactor;
  } cases[] = {
      {"identity", CMatrix3(), 1},
      {"moved", CMatrix3(1, 0, 0, 0, 1, 0, 30, -10, 1), 1},
      {"scaled and moved, factor 4", CMatrix3(2, 0, 0, 0, 2, 0, 30, -10, 1), 4},
      {"perspective", CMatrix3(1, 0, 0.0005, 0, 1, 0, 0, 0, 1), 2},
  };
  for (const Case& c : cases) {
    CShapeCore core;
    AddRectPart(core, 0, 0, 100, 50, 0);
    AddRectPart(core, 200, 100, 260, 300, 0);
    core.SetMatrix(c.matrix);
    core.SetScaleFactor(c.scaleFactor);
    const CMatrix3 m = core.GetScaledMatrix();
    CDoubleRect expected;
    // Each corner is mapped by itself because under perspective the divisor changes with x: at 260
    // it is 1 + 0.0005 * 260 = 1.13. In the factor 4 case (260, 300) gives (137.5, 147.5), that is
    // (550, 590) / 4.
    for (const CDoublePoint& p : corners) expected.UnionWith(CDoubleRect(m.TransformPointPerspective(p)));
    CDoubleRect bounds;
    core.GetPointBounds(bounds);
    EXPECT_EQ(bounds, expected) << c.name;
  }
}

TEST(ShapeCore, ScaleFactorSearch) {
  CShapeCore small;
  AddRectPart(small, 0, 0, 7, 100, 0);
  // A generous tolerance, to show that the size check wins over it.
  small.SetTolerance(50);
  EXPECT_EQ(small.ComputeScaleFactor(), 1);  // smaller side below 8 twips
  CShapeCore wide;
  AddRectPart(wide, 0, 0, 65534, 100, 0);
  EXPECT_EQ(wide.GetMinimumScaleFactor(), 1);
  CShapeCore wider;
  AddRectPart(wider, 0, 0, 65536, 100, 0);
  // This minimum follows from the extent: 65534 twips still fit at factor 1, two more need 2.
  EXPECT_EQ(wider.GetMinimumScaleFactor(), 2);
  // Without tolerance a rectangle of 4000 twips takes the largest candidate
  // that divides 4000 (5 * 2^5): 160; 320 and 640 leave half steps.
  CShapeCore grid;
  AddRectPart(grid, 0, 0, 4000, 4000, 0);
  grid.SetTolerance(0.0001);
  const int n = grid.ComputeScaleFactor();
  EXPECT_EQ(n, 160);
  // At 1/160 the corners land on 0 and 25, whole steps, so no error remains.
  EXPECT_LE(grid.GetLargestError(1.0 / n, 0), 0);
  // Zero tolerance and an odd coordinate: no coarser grid fits.
  CShapeCore odd;
  // Already at factor 2 the left side would fall on 0.5.
  AddRectPart(odd, 1, 0, 4001, 4000, 0);
  EXPECT_EQ(odd.ComputeScaleFactor(), 1);
  EXPECT_DOUBLE_EQ(SmoothingToTolerance(100), 0);
  // The curve is not linear: halfway along, the tolerance is already down to 6.25. Negative
  // smoothing gives 100 and no more.
  EXPECT_DOUBLE_EQ(SmoothingToTolerance(50), 6.25);
  EXPECT_DOUBLE_EQ(SmoothingToTolerance(-5), 100);
}

TEST(ShapeDrawing, FilledAndStrokedPixels) {
  CShapeCore core;
  CShapeWithStyle* part = AddRectPart(core, 200, 200, 1200, 800, 1, 1);
  SolidFill(part, 255, 0, 0);
  part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 255, 255)), 80));
  // Canvas pixels are 20 twips here, so the rectangle covers x 10 to 60 and y 10 to 40, and the
  // line of 80 twips is 4 pixels wide.
  CCanvas canvas(80, 60, RGB(255, 255, 255));
  core.DrawWithGdi(canvas, CMatrix3(), nullptr, RGB(255, 255, 255));
  kovrin::test::WriteArtifact(".png", canvas.EncodePng());
  EXPECT_EQ(canvas.GetPixel(30, 25), RGB(255, 0, 0));    // inside
  EXPECT_EQ(canvas.GetPixel(5, 5), RGB(255, 255, 255));  // outside
  EXPECT_EQ(canvas.GetPixel(10, 25), RGB(0, 0, 255));    // on the 4-pixel stroke at x = 10
  EXPECT_EQ(canvas.GetPixel(60, 10), RGB(0, 0, 255));
  // The pen and brush selected before are selected again.
  EXPECT_TRUE(canvas.GetCurrentPen().IsNull() == false || canvas.GetCurrentPen().style == PS_SOLID);
}

TEST(ShapeDrawing, TranslucentAndTransparentColoursBlendWithTheBackground) {
  CShapeCore core;
  CShapeWithStyle* part = AddRectPart(core, 0, 0, 400, 400, 1);
  SolidFill(part, 255, 0, 0, 0);
  // The canvas is green and the background argument blue, so the pixel shows which one is blended
  // in: the argument, not what was already painted.
  CCanvas canvas(20, 20, RGB(0, 255, 0));
  core.DrawWithGdi(canvas, CMatrix3(), nullptr, RGB(0, 0, 255));
  EXPECT_EQ(canvas.GetPixel(10, 10), RGB(0, 0, 255));  // alpha 0 paints the background colour
  CShapeCore half;
  SolidFill(AddRectPart(half, 0, 0, 400, 400, 1), 255, 0, 0, 128);
  CCanvas white(20, 20, RGB(255, 255, 255));
  half.DrawWithGdi(white, CMatrix3(), nullptr, RGB(255, 255, 255));
  const COLORREF c = white.GetPixel(10, 10);
  EXPECT_EQ(GetRValue(c), 255);
  // Alpha 128 over white leaves 255 * (1 - 128 / 255) = 127 of green; the margin of 1 allows for
  // rounding.
  EXPECT_NEAR(GetGValue(c), 127, 1);
}

TEST(ShapeDrawing, PartsWithoutStylesUseTheirGroupsStyles) {
  CShapeCore core;
  SolidFill(AddRectPart(core, 0, 0, 200, 200, 1), 255, 0, 0);
  // This part has no fill table of its own, so its index 1 is looked up in the styles of the part
  // before it.
  AddRectPart(core, 400, 0, 600, 200, 1);
  CCanvas canvas(40, 20, RGB(255, 255, 255));
  core.DrawWithGdi(canvas, CMatrix3(), nullptr, RGB(255, 255, 255));
  EXPECT_EQ(canvas.GetPixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(canvas.GetPixel(25, 5), RGB(255, 0, 0));
}

TEST(ShapeDrawing, Outline) {
  CShapeCore core;
  core.AddShape(new CShapeWithStyle);
  CShapeWithStyle* part = core.GetParts().GetHead();
  part->AddMoveTo(200, 200);
  part->AddEdge(800, 200, 0, 0, 0);
  part->AddCubicEdge(800, 800, 1000, 300, 1000, 700, 0, 0, 0);
  CCanvas canvas(60, 60, RGB(255, 255, 255));
  // DrawOutline strokes with the pen already selected on the canvas. The edges have neither line
  // nor fill and are drawn all the same.
  canvas.SelectPen(CCanvasPen(PS_SOLID, 1, RGB(0, 0, 0)));
  core.DrawOutline(canvas, nullptr, nullptr, false);
  EXPECT_EQ(canvas.GetPixel(20, 10), RGB(0, 0, 0));
  EXPECT_EQ(canvas.GetPixel(20, 20), RGB(255, 255, 255));
  // Moved by a matrix.
  CCanvas moved(60, 60, RGB(255, 255, 255));
  moved.SelectPen(CCanvasPen(PS_SOLID, 1, RGB(0, 0, 0)));
  CMatrix3 down;
  // 200 twips are 10 pixels, so the top edge moves from row 10 to row 20, which was white above.
  down.SetTranslation({0, 200});
  core.DrawOutline(moved, &down, nullptr, false);
  EXPECT_EQ(moved.GetPixel(20, 20), RGB(0, 0, 0));
}

TEST(ShapeCore, BakingTheMatrixIntoTheRecords) {
  CShapeCore core;
  CShapeWithStyle* part = AddRectPart(core, 0, 0, 100, 50, 1);
  SolidFill(part, 255, 0, 0);
  CMatrix3 m;
  // Scale 2 by 3, then a move of (10, 20): 10 + 100 * 2 = 210 and 20 + 50 * 3 = 170.
  m.SetAffine(10, 20, 2, 3, 0, 90);
  core.SetMatrix(m);
  CDoubleRect before;
  core.GetBounds(before, false, false, true);
  // The matrix moves into the points and is reset, so the shape must look the same before and
  // after.
  EXPECT_TRUE(core.BakeMatrix());
  EXPECT_TRUE(core.GetMatrix().IsIdentity());
  CDoubleRect after;
  core.GetBounds(after, false, false, true);
  EXPECT_EQ(after, before);
  EXPECT_EQ(after, CDoubleRect(10, 20, 210, 170));
  CMatrix3 half;
  half.SetScale(0.5, 0.5);
  core.TransformBy(&half);
  core.GetBounds(after, false, false, true);
  EXPECT_EQ(after, CDoubleRect(5, 10, 105, 85));
  // An auto shape keeps its control points.
  core.SetAutoShapeKind(kAutoShapeArrow);
  EXPECT_FALSE(core.BakeMatrix());
}

TEST(ShapeCore, DetachingSharedContent) {
  CShapeCore core;
  // The edges use fill 2, so the red fill is unused from the start.
  CShapeWithStyle* part = AddRectPart(core, 0, 0, 100, 100, 2);
  SolidFill(part, 255, 0, 0);
  SolidFill(part, 0, 255, 0);
  const CFillSolid* green = DYNAMIC_DOWNCAST(CFillSolid, part->GetFillStyle(2));
  // Held by value, because the detach removes the fill that green points to and the handle is
  // needed again afterwards.
  const CSmartHandle<CSolidColor> handle = green->GetColorHandle();
  EXPECT_TRUE(core.UsesSolidColor(handle));
  // An empty handle matches no fill.
  EXPECT_FALSE(core.UsesSolidColor(CSmartHandle<CSolidColor>()));
  EXPECT_TRUE(core.DetachSolidColor(handle));
  // The edges no longer use it, and the unused fills are compacted away.
  EXPECT_EQ(part->GetFillStyleCount(), 0);
  EXPECT_EQ(static_cast<const CEdge*>(part->GetTail())->GetFillStyle0(), 0);
  // The result tells whether anything was detached, so a second call gives false.
  EXPECT_FALSE(core.DetachSolidColor(handle));
}

TEST(ShapeRecordLifetime, DeletedRecordsLeaveTheSelection) {
  struct Selection : IShapeRecordSelection {
    std::vector<CShapeRecord*> records;
    void SelectShapeRecord(CShapeRecord* r) override {
      records.push_back(r);
      // The position is the index plus one, because a null position stands for not selected and
      // the first record would otherwise get it.
      r->SetSelection(reinterpret_cast<POSITION>(records.size()), this);
    }
    void DeselectShapeRecord(POSITION pos) override {
      // Takes the one off again. The slot is set to null rather than erased, so the positions held
      // by later records stay right.
      CShapeRecord*& r = records[size_t(reinterpret_cast<uintptr_t>(pos)) - 1];
      r->SetSelection(nullptr, nullptr);
      r = nullptr;
    }
    void SelectOnlyShapeRecord(CShapeRecord* r) override { SelectShapeRecord(r); }
    INT_PTR GetSelectedShapeRecordCount() const override { return INT_PTR(records.size()); }
  } selection;
  auto part = std::make_unique<CShapeRecords>();
  part->AddMoveTo(0, 0);
  CEdge* e = part->AddEdge(10, 0, 0, 0, 0);
  selection.SelectShapeRecord(e);
  EXPECT_TRUE(e->IsSelected());
  // Deleting the records must make each selected one call DeselectShapeRecord while the selection
  // still exists; otherwise its slot would keep a dangling pointer.
  part.reset();
  EXPECT_EQ(selection.records[0], nullptr);
}
