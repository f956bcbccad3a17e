// Shape records, edges and record lists: construction, comparison,
// neighbours, vertex types, conversions, edge geometry and list queries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/pending_control_points.h"
#include "geometry/shape_services.h"
#include "geometry/shape_records.h"
#include "shape_test_util.h"

using shapetest::Describe;

namespace {

// A closed triangle: move-to (0, 0), edges to (100, 0), (100, 100), (0, 0).
void AddTriangle(CShapeRecords& part, int fill = 1) {
  // The three numbers after the point are line style, fill style 0 and fill style 1, so the
  // triangle has no stroke and carries its fill on side 0. The last edge ends exactly on the
  // move-to's point, which is what makes the four records a closed contour.
  part.AddMoveTo(0, 0);
  part.AddEdge(100, 0, 0, fill, 0);
  part.AddEdge(100, 100, 0, fill, 0);
  part.AddEdge(0, 0, 0, fill, 0);
}

}  // namespace

TEST(ShapeRecords, EqualityComparesPointsAndEdgeFields) {
  CShapeRecords part;
  // The move-to and the edge share the point (10, 20), so the kind of the record is the one thing
  // that can tell them apart. The comparison is therefore not symmetric: the result depends on
  // which record is asked.
  CShapeRecord* move = part.AddMoveTo(10, 20);
  CEdge* edge = part.AddEdge(10, 20, 1, 2, 3);
  EXPECT_TRUE(move->IsEqual(edge));   // only the point is compared
  EXPECT_FALSE(edge->IsEqual(move));  // an edge needs an edge
  CEdge other(10, 21, 1, 2, 3);
  EXPECT_FALSE(edge->IsEqual(&other));
  CEdge same(10, 20, 1, 2, 3);
  EXPECT_TRUE(edge->IsEqual(&same));
  // Fill style 1 goes from 3 to 4 while the point, line style and fill style 0 still match, so one
  // differing style is enough to make two edges unequal.
  same.SetFillStyle1(4);
  EXPECT_FALSE(edge->IsEqual(&same));
}

TEST(ShapeRecords, ConversionsBetweenKinds) {
  CShapeRecords part;
  part.AddMoveTo(0, 0);
  CEdge* e = part.AddEdge(100, 0, 0, 1, 0);
  // A straight edge gets its single control point at its middle, (0 + 100) / 2 = 50, so its form
  // does not change.
  e->ConvertToQuadratic();
  EXPECT_EQ(e->GetControlPoint(0), CPoint(50, 0));
  // Going back to a line first makes the cubic start from a straight edge. Its control points then
  // sit at the thirds, 33.3 and 66.7, which round to the nearest integers 33 and 67.
  e->ConvertToLine();
  e->ConvertToCubic();
  EXPECT_EQ(e->GetControlPoint(0), CPoint(33, 0));
  EXPECT_EQ(e->GetControlPoint(1), CPoint(67, 0));

  CShapeRecords q;
  q.AddMoveTo(0, 0);
  CEdge* quad = q.AddCurveEdge({90, 0}, {30, 60}, 0, 1, 0, false);
  // Raising a quadratic puts each new control point two thirds of the way from an end to the old
  // one. From (0, 0) towards (30, 60) that is (20, 40), and from (90, 0) towards (30, 60) it is
  // (50, 40). The curve itself stays the same.
  quad->ConvertToCubic();
  EXPECT_EQ(quad->GetControlPoint(0), CPoint(20, 40));
  EXPECT_EQ(quad->GetControlPoint(1), CPoint(50, 40));
  // Back to a quadratic through the cubic's midpoint.
  quad->ConvertToQuadratic();
  EXPECT_EQ(quad->GetControlPointCount(), 1);
  // The original quadratic passes through ((0 + 2 * 30 + 90) / 4, 2 * 60 / 4) = (37.5, 30) at its
  // middle. The tolerance of 1 is there because control points are stored as integers.
  EXPECT_NEAR(quad->PointAt(0.5).x, 37.5, 1);
  EXPECT_NEAR(quad->PointAt(0.5).y, 30, 1);
}

TEST(ShapeRecords, NeighboursOfOpenAndClosedContours) {
  CShapeRecords part;
  AddTriangle(part);
  POSITION pos = part.GetHeadPosition();
  // GetNext returns the record at pos and moves pos on, so these four calls must stay in list
  // order for the names to fit the records.
  CShapeRecord* move = part.GetNext(pos);
  CShapeRecord* e1 = part.GetNext(pos);
  CShapeRecord* e2 = part.GetNext(pos);
  CShapeRecord* e3 = part.GetNext(pos);
  // In a closed contour the neighbours wrap round: the move-to and the closing edge stand on the
  // same point, so each leads to the other instead of to null.
  EXPECT_EQ(move->GetPrevious(), e3);  // the closing edge
  EXPECT_EQ(move->GetNext(), e1);
  EXPECT_EQ(e3->GetNext(), move);
  EXPECT_EQ(e1->GetPrevious(), move);
  EXPECT_EQ(e2->GetNext(), e3);
  EXPECT_TRUE(e3->CanMakeSmooth());

  CShapeRecords open;
  open.AddMoveTo(0, 0);
  open.AddEdge(100, 0, 0, 0, 0);
  CShapeRecord* last = open.AddEdge(100, 100, 0, 0, 0);
  // An open contour does not wrap. Its last edge has no next record and its move-to no previous
  // one, so callers must expect null here, and there is no second handle to line up for a smooth
  // vertex.
  EXPECT_EQ(last->GetNext(), nullptr);
  EXPECT_EQ(open.GetHead()->GetPrevious(), nullptr);
  EXPECT_FALSE(last->CanMakeSmooth());
}

TEST(ShapeRecords, VertexTypes) {
  // On the last edge of an open contour only the type changes.
  CShapeRecords open;
  open.AddMoveTo(0, 0);
  // AddCubicEdge takes the end point first, then the two control points, then the styles. Control
  // point 1, here (70, 10), is the handle at the edge's end vertex.
  CEdge* a = open.AddCubicEdge(100, 0, 30, 10, 70, 10, 0, 0, 0);
  a->SetVertexType(kVertexSmooth, false);
  EXPECT_EQ(a->GetVertexType(), kVertexSmooth);
  EXPECT_EQ(a->GetControlPoint(1), CPoint(70, 10));

  // Smooth turns both handles at the vertex onto the chord.
  CShapeRecords part;
  part.AddMoveTo(0, 0);
  CEdge* first = part.AddCubicEdge(100, 0, 30, 0, 70, 20, 0, 0, 0);
  CEdge* second = part.AddCubicEdge(200, 0, 130, 20, 170, 0, 0, 0, 0);
  // The shared vertex is (100, 0). Its handles start at (70, 20) and (130, 20), both on the same
  // side, so the vertex has a visible corner that the change of type must remove.
  first->SetVertexType(kVertexSmooth, false);
  const CPoint c1 = first->GetControlPoint(1), d0 = second->GetControlPoint(0);
  // Collinear through the vertex (100, 0), lengths kept.
  EXPECT_EQ((100 - c1.x) * (d0.y - 0) - (0 - c1.y) * (d0.x - 100), 0);
  // The incoming handle was offset by (-30, 20), about 36.06 long. Turning it lands on integer
  // coordinates, hence the tolerance of one unit.
  EXPECT_NEAR(std::hypot(100 - c1.x, c1.y), std::hypot(30, 20), 1.0);
  first->SetVertexType(kVertexSymmetrical, false);
  const CPoint s1 = first->GetControlPoint(1), t0 = second->GetControlPoint(0);
  // Mirrored handles add up to twice the vertex, here 2 * (100, 0) = (200, 0). This checks
  // direction and length in one go.
  EXPECT_EQ(s1.x + t0.x, 200);
  EXPECT_EQ(s1.y + t0.y, 0);

  // The move-to of a closed contour forwards to the closing edge.
  CShapeRecords closed;
  AddTriangle(closed);
  CShapeRecord* move = closed.GetHead();
  // Setting the type on the move-to has to change the closing edge, and reading it back from the
  // move-to has to give the same value, as both records stand for one vertex.
  move->SetVertexType(kVertexSymmetrical, true);
  EXPECT_EQ(closed.GetTail()->GetVertexType(), kVertexSymmetrical);
  EXPECT_EQ(move->GetVertexType(), kVertexSymmetrical);
}

TEST(ShapeRecords, MakeSharpStraightensBothEdges) {
  CShapeRecords part;
  part.AddMoveTo(0, 0);
  CEdge* a = part.AddCubicEdge(100, 0, 30, 10, 70, 10, 0, 0, 0);
  CEdge* b = part.AddCubicEdge(200, 0, 130, 10, 170, 10, 0, 0, 0);
  EXPECT_TRUE(a->CanMakeSharp());
  // The call is made on the first edge only, yet both edges that meet at its end vertex become
  // lines. With no handles left at the vertex, CanMakeSharp then turns false.
  a->StraightenAtVertex();
  EXPECT_TRUE(a->IsLine());
  EXPECT_TRUE(b->IsLine());
  EXPECT_FALSE(a->CanMakeSharp());
}

TEST(EdgeGeometry, EvaluationClampsItsParameter) {
  CShapeRecords part;
  part.AddMoveTo(10, 10);
  CEdge* e = part.AddCubicEdge(100, 50, 20, 80, 90, -40, 0, 0, 0);
  // Parameters below 0 give the start point, which comes from the preceding move-to, and
  // parameters above 1 give the end point. Without the clamp the cubic would run on past its ends.
  EXPECT_EQ(e->PointAt(-1), CDoublePoint(10, 10));
  EXPECT_EQ(e->PointAt(2), CDoublePoint(100, 50));
}

TEST(EdgeGeometry, BoundsOfCurvesAndTheirCache) {
  CShapeRecords part;
  part.AddMoveTo(0, 0);
  // The curve's lowest point is at t = 0.5, where y = 2 * 0.5 * 0.5 * 100 = 50, half the height of
  // the control point.
  CEdge* q = part.AddCurveEdge({100, 0}, {50, 100}, 0, 1, 0, false);
  CDoubleRect r = q->GetBounds();
  EXPECT_DOUBLE_EQ(r.left, 0);
  EXPECT_DOUBLE_EQ(r.top, 0);
  EXPECT_DOUBLE_EQ(r.right, 100);
  EXPECT_DOUBLE_EQ(r.bottom, 50);
  // Asked this way, the bounds take in the control point at y = 100 as well as the curve.
  r = q->GetBoundsFromEx(part.GetHead(), nullptr, true, nullptr, false, false);
  EXPECT_DOUBLE_EQ(r.bottom, 100);

  // Control points beyond the curve's extremes are not the bounds.
  CShapeRecords c;
  c.AddMoveTo(0, 0);
  // Both control points are at y = 200, but at t = 0.5 the curve reaches only (3 + 3) / 8 * 200 =
  // 150.
  CEdge* cubic = c.AddCubicEdge(100, 0, 0, 200, 100, 200, 0, 1, 0);
  r = cubic->GetBounds();
  EXPECT_DOUBLE_EQ(r.bottom, 150);

  // The cache is keyed by the start point and the matrix.
  c.GetHead()->SetEndPoint({0, 10});
  EXPECT_DOUBLE_EQ(cubic->GetBounds().top, 0);
  // The edge itself was not touched, only its start moved to y = 10, so a cache that watched the
  // edge alone would still answer 150. At t = 0.5 the curve is now at 10 / 8 + 150 = 151.25.
  const double bottom = cubic->GetBounds().bottom;
  EXPECT_GT(bottom, 151);
  CMatrix3 twice;
  twice.SetScale(2, 2);
  EXPECT_NEAR(cubic->GetBoundsUnderMatrix(&twice).bottom, 2 * bottom, 1e-9);
  CMatrix3 almost = twice;
  // The vertical scale differs by one part in two million, which still moves the bottom by about
  // 1.5e-4. A loose comparison of matrices would return the cached box of the first one and fail
  // here.
  almost.SetScale(2, 2.000001);
  EXPECT_GT(cubic->GetBoundsUnderMatrix(&almost).bottom, 2 * bottom + 1e-6);
  EXPECT_DOUBLE_EQ(cubic->GetBoundsFromEx(c.GetHead(), nullptr, true, nullptr, false, false).bottom, 200);
}

TEST(EdgeGeometry, PendingControlPointsAndTheNoCacheCursor) {
  CShapeRecords part;
  part.AddMoveTo(0, 0);
  CEdge* e = part.AddCurveEdge({100, 0}, {50, 100}, 0, 1, 0, false);
  PendingControlPoints& pending = PendingControlPoints::Get();
  // The pending points are one shared object, so entries are cleared before use and again at the
  // end. Otherwise a later test could meet an entry for an edge that no longer exists.
  pending.Clear();
  // Point numbers count the end point as 0, so 1 is the quadratic's control point. The entry
  // overrides it from outside, and the edge keeps its stored (50, 100).
  pending.Add(e, 1, {50, -100});
  pending.cursor = PendingControlPoints::kNoCache;
  // -2: no entries and no cache.
  EXPECT_DOUBLE_EQ(e->GetBounds().bottom, 50);
  pending.Rewind();
  const CDoubleRect moved = e->GetBounds();
  // With the entry in force the control point is at y = -100, so the curve peaks at -50 instead of
  // reaching down to 50.
  EXPECT_DOUBLE_EQ(moved.top, -50);
  EXPECT_EQ(pending.cursor, -1);
  pending.Clear();
}

TEST(EdgeGeometry, HitTestsPreferControlPointsAndLeaveStartVertices) {
  CShapeRecords part;
  CShapeRecord* start = part.AddMoveTo(0, 0);
  CEdge* e = part.AddCurveEdge({200, 0}, {100, 10}, 0, 1, 0, false);
  const CMatrix3 view;
  double t = 0;
  // The control point lies within the tolerance of the curve too.
  EXPECT_EQ(e->HitTest(start, nullptr, {100, 8}, view, t, 3, kHitModeNormal), kHitControl0);
  // The curve passes through (100, 5) at its middle, so this point lies on it and t comes back
  // near 0.5. The control point at (100, 10) is left out of the test in this mode.
  EXPECT_EQ(e->HitTest(start, nullptr, {100, 5}, view, t, 3, kHitModeNoControls), kHitCurve);
  EXPECT_NEAR(t, 0.5, 0.01);
  // An edge answers for its end vertex only. The start belongs to the record before it, and
  // reporting it here too would let two records claim one vertex, so it takes the start vertex
  // mode to get it.
  EXPECT_EQ(e->HitTest(start, nullptr, {0, 0}, view, t, 3, kHitModeNormal), kHitNothing);
  EXPECT_EQ(e->HitTest(start, nullptr, {0, 0}, view, t, 3, kHitModeStartVertex), kHitVertex);
  EXPECT_EQ(e->HitTest(start, nullptr, {200, 1}, view, t, 3, kHitModeNormal), kHitVertex);
  EXPECT_EQ(e->HitTest(start, nullptr, {100, 60}, view, t, 3, kHitModeNormal), kHitNothing);
  // A vertex whose type is -1 is never hit.
  e->SetVertexTypeRaw(kVertexNoHit);
  // Only a vertex hit is ruled out. The point still lies on the curve, so the edge may be hit as a
  // curve.
  EXPECT_NE(e->HitTest(start, nullptr, {200, 0}, view, t, 3, kHitModeNoControls), kHitVertex);
}

TEST(EdgeGeometry, Splitting) {
  CShapeRecords part;
  part.AddMoveTo(0, 0);
  CEdge* e = part.AddEdge(100, 0, 2, 1, 0);
  // The cut would fall at x = 0.1, which rounds to 0 and would leave an edge of no length. The
  // split is refused and the list stays as it was.
  EXPECT_FALSE(e->SplitAt(0.001, nullptr, false));  // rounds onto the start
  EXPECT_EQ(Describe(part), "M0,0 100,0");
  EXPECT_TRUE(e->SplitAt(0.5, nullptr, false));
  EXPECT_EQ(Describe(part), "M0,0 50,0 100,0");
  // The new record follows the old one in the list, so the tail is the second half, and it has
  // taken over line style 2.
  EXPECT_EQ(static_cast<CEdge*>(part.GetTail())->GetLineStyleIndex(), 2);

  // A symmetrical cubic end: both new ends are smooth.
  CShapeRecords c;
  c.AddMoveTo(0, 0);
  CEdge* cubic = c.AddCubicEdge(300, 0, 100, 100, 200, 100, 0, 1, 0);
  cubic->SetVertexTypeRaw(kVertexSymmetrical);
  // The old edge keeps the first half and ends at the cut, (150, 3 / 8 * 200) = (150, 75). The
  // handle at the old end is halved by the cut, so it need no longer mirror the handle beyond that
  // vertex.
  EXPECT_TRUE(cubic->SplitAt(0.5, nullptr, false));
  EXPECT_EQ(cubic->GetVertexType(), kVertexSmooth);
  EXPECT_EQ(c.GetTail()->GetVertexType(), kVertexSmooth);
  EXPECT_EQ(cubic->GetEndPoint(), CPoint(150, 75));

  // Several parameters of the whole edge, in any order.
  CShapeRecords s;
  s.AddMoveTo(0, 0);
  CEdge* line = s.AddEdge(400, 0, 0, 1, 0);
  // The result is the number of cuts made. Both parameters refer to the whole 400 units, giving
  // 100 and 300. Applied unscaled to what remains after the first cut, 0.75 would land at 100 +
  // 0.75 * 300 = 325.
  EXPECT_EQ(line->SplitAtParameters({0.75, 0.25}, {}), 2);
  EXPECT_EQ(Describe(s), "M0,0 100,0 300,0 400,0");

  // Without a start record nothing is split.
  CEdge loose(10, 10, 0, 0, 0);
  EXPECT_FALSE(loose.SplitAt(0.5, nullptr, false));
}

TEST(EdgeGeometry, InterpolationRaisesTheSimplerEdge) {
  CShapeRecords a, b, out;
  a.AddMoveTo(0, 0);
  CEdge* straight = a.AddEdge(300, 0, 0, 1, 0);
  b.AddMoveTo(0, 0);
  CEdge* cubic = b.AddCubicEdge(300, 0, 100, 300, 200, 300, 0, 1, 0);
  out.AddMoveTo(0, 0);
  CEdge* result = out.AddEdge(0, 0, 0, 1, 0);
  // The straight edge is treated as a cubic with control points (100, 0) and (200, 0). Halfway to
  // (100, 300) and (200, 300) that gives (100, 150) and (200, 150), and the result, added as a
  // line, becomes a cubic.
  ASSERT_TRUE(result->Interpolate(straight, cubic, 0.5));
  EXPECT_EQ(result->GetControlPointCount(), 2);
  EXPECT_EQ(result->GetControlPoint(0), CPoint(100, 150));
  EXPECT_EQ(result->GetControlPoint(1), CPoint(200, 150));
  EXPECT_TRUE(straight->IsLine());  // the source keeps its kind
  // A move-to has no counterpart in an edge, so mixing the two kinds fails, whether the move-to is
  // a source or the record that should take the result.
  EXPECT_FALSE(result->Interpolate(a.GetHead(), cubic, 0.5));
  EXPECT_FALSE(out.GetHead()->Interpolate(a.GetHead(), cubic, 0.5));
}

TEST(EdgeGeometry, MovingAVertexCarriesItsHandles) {
  CShapeRecords part;
  part.AddMoveTo(0, 0);
  CEdge* a = part.AddCubicEdge(100, 0, 30, 30, 70, 30, 0, 0, 0);
  CEdge* b = part.AddCubicEdge(200, 0, 130, 30, 170, 30, 0, 0, 0);
  // Point 0 is the end vertex. It moves by (10, 10), and the handles on both sides, one of them
  // owned by the next edge, move by the same amount, which keeps the shape of the corner.
  a->MovePoint(0, {110, 10});
  EXPECT_EQ(a->GetEndPoint(), CPoint(110, 10));
  EXPECT_EQ(a->GetControlPoint(1), CPoint(80, 40));
  EXPECT_EQ(b->GetControlPoint(0), CPoint(140, 40));
  // A symmetrical vertex mirrors the opposite handle.
  a->SetVertexTypeRaw(kVertexSymmetrical);
  // The vertex is now at (110, 10), so the mirror of (90, 0) is (2 * 110 - 90, 2 * 10 - 0) = (130,
  // 20).
  a->MovePoint(2, {90, 0});
  EXPECT_EQ(b->GetControlPoint(0), CPoint(130, 20));
}

TEST(ShapeRecordLists, ClosingAndContours) {
  CShapeRecords empty;
  EXPECT_FALSE(empty.IsClosed());
  CShapeRecords single;
  single.AddMoveTo(5, 5);
  EXPECT_FALSE(single.IsClosed());

  CShapeRecords triangle;
  AddTriangle(triangle);
  EXPECT_TRUE(triangle.IsClosed());
  CShapeRecords almost;
  almost.AddMoveTo(0, 0);
  almost.AddEdge(100, 0, 0, 1, 0);
  almost.AddEdge(100, 100, 0, 1, 0);
  // The contour stops one unit short of its start. Closing is an exact test of points, so a near
  // miss counts as open, and Close adds one more edge instead of moving this one.
  almost.AddEdge(1, 0, 0, 1, 0);
  EXPECT_FALSE(almost.IsClosed());
  EXPECT_TRUE(almost.CanClose());
  almost.Close();
  EXPECT_EQ(Describe(almost), "M0,0 100,0 100,100 1,0 0,0");
  EXPECT_TRUE(almost.IsClosed());

  CShapeRecords line;
  line.AddMoveTo(0, 0);
  line.AddEdge(10, 0, 0, 0, 0);
  // Closing a single straight edge would only run back over it and enclose nothing, while a single
  // curve and its chord do enclose an area.
  EXPECT_FALSE(line.CanClose());
  CShapeRecords curve;
  curve.AddMoveTo(0, 0);
  curve.AddCurveEdge({10, 0}, {5, 5}, 0, 0, 0, false);
  EXPECT_TRUE(curve.CanClose());
}

TEST(ShapeRecordLists, RectangleAndFactories) {
  CShapeRecords part;
  // The corners are given with right and bottom first. They are put in order, so the outline still
  // starts at the top left and goes round by way of the top right.
  part.AddRectangle(10, 40, 0, 20, 1, 2, 0);
  EXPECT_EQ(Describe(part), "M0,20 10,20 10,40 0,40 0,20");
  part.RemoveAll();
  part.AddMoveTo(0, 0);
  CEdge* e = part.AddCurveEdge({90, 0}, {30, 60}, 0, 1, 0, true);
  EXPECT_EQ(e->GetControlPointCount(), 2);
  // Counted are the move-to's point, the edge's end and its two control points. The last argument
  // of AddCurveEdge is what turned the quadratic into a cubic.
  EXPECT_EQ(part.GetTotalPointCount(), 4);
}

TEST(ShapeRecordLists, BoundsCachesFollowEdits) {
  CShapeRecords part;
  AddTriangle(part);
  EXPECT_DOUBLE_EQ(part.GetBounds().right, 100);
  EXPECT_TRUE(part.IsGeometricCacheValid());
  static_cast<CEdge*>(part.GetTail())->SetLineStyleIndex(0);
  // Line styles can change how far the stroke reaches but not where the edges run, so only the
  // stroke cache is dropped. New geometry, as added below, drops the geometric one.
  part.RemapStyles(-1, 3, -1, -1, -1, -1, false);
  EXPECT_TRUE(part.IsGeometricCacheValid());
  EXPECT_FALSE(part.IsStrokeCacheValid());
  part.AddEdge(300, 0, 0, 1, 0);
  EXPECT_FALSE(part.IsGeometricCacheValid());
  EXPECT_DOUBLE_EQ(part.GetBounds().right, 300);
}

TEST(ShapeRecordLists, RemappingStyles) {
  CShapeRecords part;
  part.AddMoveTo(0, 0);
  CEdge* both = part.AddEdge(10, 0, 1, 1, 2);
  CEdge* left = part.AddEdge(10, 10, 1, 1, 0);
  CEdge* none = part.AddEdge(0, 0, 2, 0, 0);
  // The arguments are pairs of old and new index for line, fill 0 and fill 1. Indices that do not
  // match stay: the empty fill 1 of the second edge and line style 2 of the third.
  part.RemapStyles(1, 5, 1, 7, 2, 8, true);
  EXPECT_EQ(both->GetLineStyleIndex(), 5);
  EXPECT_EQ(both->GetFillStyle0(), 7);
  EXPECT_EQ(both->GetFillStyle1(), 8);
  EXPECT_EQ(left->GetFillStyle0(), 7);
  EXPECT_EQ(left->GetFillStyle1(), 0);
  EXPECT_EQ(none->GetLineStyleIndex(), 2);
  // An empty left fill is given one only when asked.
  part.RemapStyles(-1, -1, -1, 9, -1, -1, false);
  EXPECT_EQ(none->GetFillStyle0(), 0);
  // An old index of -1 matches any style and a new index of -1 leaves that style alone. The flag
  // matters with such a match: the call above with old index 1 also passed true and left the empty
  // fill at 0.
  part.RemapStyles(-1, -1, -1, 9, -1, -1, true);
  EXPECT_EQ(none->GetFillStyle0(), 9);
}

TEST(ShapeRecordLists, HitTestPrefersSelectedVertices) {
  struct Selection : IShapeRecordSelection {
    void SelectShapeRecord(CShapeRecord*) override {}
    void DeselectShapeRecord(POSITION) override {}
    void SelectOnlyShapeRecord(CShapeRecord*) override {}
    INT_PTR GetSelectedShapeRecordCount() const override { return 1; }
  } selection;
  CShapeRecords part;
  AddTriangle(part);
  CShapeRecord* closing = part.GetTail();
  int result = 0;
  double t = 0;
  const CMatrix3 view;
  CShapeRecord* hit = part.HitTest(nullptr, {0, 0}, view, result, t, 2, kHitModeNormal);
  EXPECT_EQ(result, kHitVertex);
  EXPECT_EQ(hit, closing);  // the last record is tried first
  // Fake a selection list entry for the closing edge.
  closing->SetSelection(reinterpret_cast<POSITION>(&selection), &selection);
  hit = part.HitTest(nullptr, {0, 0}, view, result, t, 2, kHitModeNormal);
  EXPECT_EQ(hit, closing);
  EXPECT_EQ(result, kHitVertex);
  closing->SetSelection(nullptr, nullptr);
  // The point (50, 50) lies on the diagonal from (100, 100) to (0, 0), which is the closing edge,
  // and is 50 units from the other two edges.
  EXPECT_EQ(part.HitTest(nullptr, {50, 50}, view, result, t, 2, kHitModeNormal), part.GetTail());
  EXPECT_EQ(result, kHitCurve);
}

TEST(ShapeRecordLists, FillCrossings) {
  CShapeRecords part;
  part.AddRectangle(0, 0, 100, 100, 0, 1, 0);
  std::vector<int> counts;
  part.AccumulateCrossings({50, 50}, CMatrix3(), false, counts);
  ASSERT_EQ(counts.size(), 1u);
  // An odd number of crossings means inside under the even-odd rule. The rectangle uses a single
  // fill, so there is a single counter.
  EXPECT_EQ(counts[0] % 2, 1);
  counts.clear();
  part.AccumulateCrossings({150, 50}, CMatrix3(), false, counts);
  // Outside, both an untouched list and an even count are right, depending on whether edges were
  // crossed and cancelled out.
  EXPECT_TRUE(counts.empty() || counts[0] % 2 == 0);
}

TEST(ShapeRecordLists, DeletingVertices) {
  // The only edge of a closed contour goes with its move-to.
  CShapeRecords loop;
  loop.AddMoveTo(0, 0);
  CEdge* only = loop.AddCubicEdge(0, 0, 100, 100, -100, 100, 0, 1, 0);
  loop.DeleteVertex(only, false, true);
  EXPECT_TRUE(loop.IsEmpty());

  CShapeRecords square;
  square.AddRectangle(0, 0, 100, 100, 0, 1, 0);
  POSITION pos = square.GetHeadPosition();
  square.GetNext(pos);
  CShapeRecord* second = square.GetNext(pos);  // the edge to (100, 0)
  // Removing the vertex joins its neighbours directly, so the contour now runs straight from (0,
  // 0) to (100, 100).
  square.DeleteVertex(second, false, true);
  EXPECT_EQ(Describe(square), "M0,0 100,100 0,100 0,0");

  // Deleting the move-to of a closed contour keeps it closed.
  CShapeRecords tri;
  AddTriangle(tri);
  // The next vertex, (100, 0), becomes the start. The closing edge must be moved there too, since
  // its old end was the deleted point.
  tri.DeleteVertex(tri.GetHead(), false, true);
  EXPECT_EQ(Describe(tri), "M100,0 100,100 100,0");
  EXPECT_TRUE(tri.IsClosed());
}

TEST(ShapeRecordLists, CopyAndCompare) {
  CShapeRecords a, b;
  AddTriangle(a);
  b.CopyRecords(a);
  EXPECT_TRUE(a.IsEqual(&b));
  static_cast<CEdge*>(b.GetTail())->SetFillStyle0(2);
  EXPECT_FALSE(a.IsEqual(&b));
  // Copying a list onto itself must not empty it before reading from it, so the four records have
  // to be there afterwards.
  b.CopyRecords(b);
  EXPECT_EQ(b.GetCount(), 4);
  // Each record must name this list as its owner, not the one it was copied from.
  for (POSITION pos = b.GetHeadPosition(); pos;) EXPECT_EQ(b.GetNext(pos)->GetOwnerList(), &b);
}

// Slicing between two vertices of one outline: a closed outline becomes
// two closed ones sharing the cut; an open one gives up the piece between
// the vertices, closed by the cut, and goes on across it. Vertices of
// different outlines, the same vertex, or the two ends of one straight
// edge cut nothing.
TEST(ShapeRecords, SliceCutsAnOutlineBetweenTwoVertices) {
  auto points = [](const CShapeRecords& part) {
    std::string out;
    for (POSITION pos = part.GetHeadPosition(); pos;) {
      const CShapeRecord* r = part.GetNext(pos);
      out += (r->IsEdge() ? "L" : "M") + std::to_string(r->GetX()) + "," + std::to_string(r->GetY()) + " ";
    }
    return out;
  };
  {
    // A square: cut from (0, 0) to (100, 100).
    CShapeRecords part;
    CShapeRecord* start = part.AddMoveTo(0, 0);
    part.AddEdge(100, 0, 1, 1, 0);
    CEdge* corner = part.AddEdge(100, 100, 1, 1, 0);
    part.AddEdge(0, 100, 1, 1, 0);
    part.AddEdge(0, 0, 1, 1, 0);
    // Each half keeps its own two sides of the square and gets the diagonal as its closing edge,
    // once in each direction.
    EXPECT_TRUE(part.Slice(start, corner));
    EXPECT_EQ(points(part), "M100,100 L0,100 L0,0 L100,100 M0,0 L100,0 L100,100 L0,0 ");
    EXPECT_TRUE(part.IsClosed());
  }
  {
    // An open zigzag: the piece between its second and fourth vertices is
    // cut off; the rest goes straight across.
    CShapeRecords part;
    part.AddMoveTo(0, 0);
    CEdge* a = part.AddEdge(100, 0, 1, 0, 0);
    part.AddEdge(100, 100, 1, 0, 0);
    CEdge* b = part.AddEdge(0, 100, 1, 0, 0);
    part.AddEdge(0, 200, 1, 0, 0);
    // The later vertex is passed first, yet the pieces follow the direction of the outline, so the
    // order of the arguments does not matter here.
    EXPECT_TRUE(part.Slice(b, a));
    EXPECT_EQ(points(part), "M100,0 L100,100 L0,100 L100,0 M0,0 L100,0 L0,100 L0,200 ");
  }
  {
    CShapeRecords part;
    CShapeRecord* start = part.AddMoveTo(0, 0);
    CEdge* next = part.AddEdge(100, 0, 1, 1, 0);
    part.AddEdge(100, 100, 1, 1, 0);
    part.AddEdge(0, 0, 1, 1, 0);
    CShapeRecord* other = part.AddMoveTo(500, 500);
    part.AddEdge(600, 500, 1, 1, 0);
    // Kept to show that a refused cut returns false and also leaves the records exactly as they
    // were.
    const std::string before = points(part);
    EXPECT_FALSE(part.Slice(start, next)) << "the ends of one straight edge";
    EXPECT_FALSE(part.Slice(next, next));
    EXPECT_FALSE(part.Slice(start, other)) << "two outlines";
    EXPECT_FALSE(part.Slice(nullptr, next));
    EXPECT_EQ(points(part), before);
  }
}
