// Outline builders, the rounding error of coarser export grids, and the
// auto shapes: registry, shaded builders and regeneration.
#include <gtest/gtest.h>

#include "base/values/color.h"
#include "base/values/handle_constraints.h"
#include "geometry/auto_shapes.h"
#include "geometry/rounding_error.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "platform/exceptions.h"
#include "shape_test_util.h"
#include "styles/fill_style.h"

using shapetest::Describe;

TEST(ShapeBuilders, Ellipse) {
  CShapeRecords part;
  part.AddEllipse(0, 0, 200, 100, 0, 1, 0);
  ASSERT_EQ(part.GetCount(), 5);
  POSITION pos = part.GetHeadPosition();
  EXPECT_EQ(part.GetNext(pos)->GetEndPoint(), CPoint(200, 50));
  const CShapeRecord* q0 = part.GetNext(pos);
  EXPECT_EQ(q0->GetEndPoint(), CPoint(100, 100));
  EXPECT_EQ(q0->GetControlPoint(0), CPoint(200, 78));
  EXPECT_EQ(q0->GetControlPoint(1), CPoint(155, 100));
  EXPECT_TRUE(part.IsClosed());
}

TEST(ShapeBuilders, ArrowsClampTheirHandle) {
  CShapeRecords arrow;
  arrow.AddArrowOutline(0, 0, 100, 60, 150, 10, 0, 1, 0);
  EXPECT_EQ(Describe(arrow), "M0,10 100,10 100,0 100,30 100,60 100,50 0,50 0,10");
  CShapeRecords notched;
  notched.AddNotchedArrowOutline(0, 0, 100, 60, 50, 10, 0, 1, 0);
  EXPECT_EQ(Describe(notched), "M0,10 50,10 50,0 100,30 50,60 50,50 0,50 33,30 0,10");
  CShapeRecords twoWay;
  twoWay.AddTwoWayArrowOutline(0, 0, 100, 60, 20, 10, 0, 1, 0);
  EXPECT_EQ(Describe(twoWay), "M0,30 20,0 20,10 80,10 80,0 100,30 80,60 80,50 20,50 20,60 0,30");
}

TEST(ShapeBuilders, PolygonsAndStars) {
  CShapeRecords triangle;
  triangle.AddPolygonOutline(0, 0, 100, 100, 0, 2, 0, 1, 0);
  EXPECT_EQ(triangle.GetCount(), 4);  // raised to three sides, closing on its start
  EXPECT_TRUE(triangle.IsClosed());
  CShapeRecords star;
  star.AddStarOutline(0, 0, 100, 100, 0.5, 0, 0.6283185307179586, 5, 0, 1, 0);
  EXPECT_EQ(star.GetCount(), 11);
  EXPECT_EQ(star.GetHead()->GetEndPoint(), CPoint(100, 50));
  EXPECT_TRUE(star.IsClosed());
  // A hostile count is bounded.
  CShapeRecords many;
  many.AddPolygonOutline(0, 0, 100, 100, 0, 2000000000, 0, 1, 0);
  EXPECT_LE(many.GetCount(), 1001);
}

TEST(ShapeBuilders, RoundRectWithACornerHandleHasEmptyCorners) {
  CShapeRecords part;
  part.AddRoundRectOutline(0, 0, 100, 60, 0, 0, 0, 1, 0);
  EXPECT_EQ(part.GetCount(), 13);  // move-to, four sides, eight corner arcs
  int zeroLength = 0;
  for (POSITION pos = part.GetHeadPosition(); pos;) {
    const CShapeRecord* r = part.GetNext(pos);
    if (r->IsCubic() && r->GetEndPoint() == r->GetPreviousInList()->GetEndPoint()) ++zeroLength;
  }
  EXPECT_EQ(zeroLength, 8);
  EXPECT_TRUE(part.IsClosed());
  CShapeRecords round;
  round.AddRoundRectOutline(0, 0, 100, 60, 20, 20, 0, 1, 0);
  EXPECT_EQ(round.GetHead()->GetEndPoint(), CPoint(100, 20));
  EXPECT_TRUE(round.IsClosed());
}

TEST(ShapeBuilders, HeartIsClosed) {
  CShapeRecords heart;
  heart.AddHeartOutline(0, 0, 200, 200, 100, 50, 0, 1, 0);
  EXPECT_EQ(heart.GetCount(), 7);
  EXPECT_TRUE(heart.IsClosed());
}

TEST(ShapeBuilders, MaskOutlines) {
  const BYTE one[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
  CShapeRecords part;
  CDoubleRect bounds;
  part.AddMaskOutlines(one, 3, 3, 0, 0, 1, bounds, false);
  EXPECT_EQ(Describe(part), "M1,1 1,2 2,2 2,1 1,1");
  EXPECT_EQ(bounds, CDoubleRect(1, 1, 2, 2));
  const BYTE empty[4] = {0, 0, 0, 0};
  CShapeRecords none;
  CDoubleRect untouched(5, 5, 6, 6);
  none.AddMaskOutlines(empty, 2, 2, 0, 0, 1, untouched, false);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(untouched, CDoubleRect(5, 5, 6, 6));
}

TEST(RoundingError, PointsAndCurves) {
  EXPECT_DOUBLE_EQ(PointRoundingError({30, 50}, 0.1), 0);
  EXPECT_DOUBLE_EQ(PointRoundingError({35, 50}, 0.1), 25);
  // Control points on the chord: the cubic is written as a straight line.
  EXPECT_DOUBLE_EQ(CubicRoundingError(0.1, {0, 0}, {300, 0}, {700, 0}, {1000, 0}, 1), 0);
  EXPECT_GT(CubicRoundingError(0.1, {0, 0}, {305, 500}, {705, 500}, {1000, 0}, 1), 0);

  CShapeRecords part;
  part.AddMoveTo(0, 0);
  part.AddEdge(35, 50, 0, 1, 0);
  const CShapeRecord* edge = part.GetTail();
  EXPECT_DOUBLE_EQ(edge->GetRoundingError(0.1, 100), 25);
  EXPECT_DOUBLE_EQ(edge->GetRoundingError(0.1, 10), 22);  // above the limit: (10 + 1) * 2
  EXPECT_DOUBLE_EQ(part.GetLargestRoundingError(0.1, 10), 22);
}

TEST(AutoShapes, Registry) {
  EXPECT_EQ(CAutoShaper::Lookup(0), nullptr);
  ASSERT_GE(CAutoShaper::GetRegistrySize(), 11);
  const char* keywords[] = {"",     "RectRounded", "Heart", "Arrow",         "Star",          "Polygon",
                            "ArrowNotched", "Cube", "ButtonRounded", "ArrowTwoWay", "ButtonBevelled"};
  for (int k = 1; k <= kAutoShapeLastKind; ++k) {
    const CAutoShaper* s = CAutoShaper::Lookup(k);
    ASSERT_TRUE(s) << k;
    EXPECT_EQ(s->GetKeyword(), CString(keywords[k]));
    EXPECT_FALSE(s->GetDisplayName().IsEmpty());
  }
  EXPECT_EQ(CAutoShaper::Lookup(kAutoShapeCube)->GetDisplayName(), CString("3D Cube"));
  EXPECT_EQ(CAutoShaper::Lookup(kAutoShapeStar)->GetIconId(), 527);
  EXPECT_THROW(CAutoShaper::Lookup(-1), CInvalidArgException);
  EXPECT_THROW(CAutoShaper::Lookup(CAutoShaper::GetRegistrySize()), CInvalidArgException);
}

namespace {

// An auto shape of a kind with its box and handles; the first part holds a
// red fill and a line style when asked.
std::unique_ptr<CShapeCore> MakeAuto(int kind, std::initializer_list<std::pair<CPoint, int>> points, bool fill = true) {
  auto core = std::make_unique<CShapeCore>();
  auto* part = new CShapeWithStyle;
  core->AddShape(part);
  if (fill) part->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
  for (const auto& [p, code] : points) part->AddMoveTo(p, code);
  core->SetAutoShapeKind(kind);
  return core;
}

}  // namespace

TEST(AutoShapes, EveryKindRegenerates) {
  struct Case {
    int kind;
    std::initializer_list<std::pair<CPoint, int>> points;
  };
  const Case cases[] = {
      {kAutoShapeRoundRect, {{{0, 0}, 0}, {{1000, 600}, 0}, {{100, 100}, -2}}},
      {kAutoShapeHeart, {{{0, 0}, 0}, {{1000, 600}, 0}, {{500, 200}, -1}}},
      {kAutoShapeArrow, {{{0, 0}, 0}, {{1000, 600}, 0}, {{600, 150}, -1}}},
      {kAutoShapeStar, {{{0, 0}, 0}, {{1000, 600}, 0}, {{0, 0}, 5}, {{1000, 300}, -1}, {{600, 400}, -1}}},
      {kAutoShapePolygon, {{{0, 0}, 0}, {{1000, 600}, 0}, {{0, 0}, 6}, {{1000, 300}, -1}}},
      {kAutoShapeNotchedArrow, {{{0, 0}, 0}, {{1000, 600}, 0}, {{600, 150}, -1}}},
      {kAutoShapeCube, {{{0, 0}, 0}, {{1000, 600}, 0}, {{200, 150}, -1}, {{800, 100}, -1}, {{900, 500}, -1}}},
      {kAutoShapeButton, {{{0, 0}, 0}, {{1000, 600}, 0}, {{100, 100}, -1}, {{200, 100}, -1}}},
      {kAutoShapeTwoWayArrow, {{{0, 0}, 0}, {{1000, 600}, 0}, {{200, 150}, -1}}},
      {kAutoShapeBevel, {{{0, 0}, 0}, {{1000, 600}, 0}, {{100, 100}, -1}, {{200, 100}, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<CShapeCore> source = MakeAuto(c.kind, c.points);
    CShapeCore outline;
    ASSERT_TRUE(outline.RegenerateAutoShape(*source));
    EXPECT_FALSE(outline.IsAutoShape());
    EXPECT_TRUE(outline.GetMatrix().IsIdentity());
    ASSERT_GE(outline.GetPartCount(), 1);
    const CShapeWithStyle* first = outline.GetParts().GetHead();
    EXPECT_GT(first->GetCount(), 3);
    EXPECT_TRUE(first->IsClosed());
    EXPECT_TRUE(outline.HasValidStyleIndices());
    CDoubleRect bounds;
    outline.GetBounds(bounds, false, false, true);
    EXPECT_GE(bounds.left, 0);
    EXPECT_GE(bounds.top, 0);
    EXPECT_LE(bounds.right, 1000);
    EXPECT_LE(bounds.bottom, 600);
    // The outline belongs to the same character.
    EXPECT_EQ(outline.GetCharacterId(), source->GetCharacterId());
  }
}

TEST(AutoShapes, RegenerationFollowsTheMatrixScaleAndTheStyles) {
  std::unique_ptr<CShapeCore> source = MakeAuto(kAutoShapeArrow, {{{0, 0}, 0}, {{100, 60}, 0}, {{60, 15}, -1}}, false);
  CMatrix3 m;
  m.SetScale(2, 3);
  source->SetMatrix(m);
  CShapeCore outline;
  ASSERT_TRUE(outline.RegenerateAutoShape(*source));
  CDoubleRect bounds;
  outline.GetBounds(bounds, false, false, true);
  EXPECT_EQ(bounds, CDoubleRect(0, 0, 200, 180));
  for (POSITION pos = outline.GetParts().GetHead()->GetHeadPosition(); pos;) {
    const CShapeRecord* r = outline.GetParts().GetHead()->GetNext(pos);
    if (!r->IsEdge()) continue;
    EXPECT_EQ(static_cast<const CEdge*>(r)->GetFillStyle0(), 0);
    EXPECT_EQ(static_cast<const CEdge*>(r)->GetLineStyleIndex(), 0);
  }
  // A free shape regenerates nothing.
  CShapeCore free;
  free.AddShape(new CShapeWithStyle);
  CShapeCore target;
  EXPECT_FALSE(target.RegenerateAutoShape(free));
  EXPECT_EQ(target.GetPartCount(), 0);
  // Too few points for the kind.
  std::unique_ptr<CShapeCore> bad = MakeAuto(kAutoShapeStar, {{{0, 0}, 0}, {{100, 60}, 0}, {{0, 0}, 5}});
  EXPECT_THROW(target.RegenerateAutoShape(*bad), CInvalidArgException);
}

TEST(AutoShapes, StarPointsAndHandleConstraints) {
  std::unique_ptr<CShapeCore> star =
      MakeAuto(kAutoShapeStar, {{{0, 0}, 0}, {{1000, 1000}, 0}, {{0, 0}, 5}, {{1000, 500}, -1}, {{800, 500}, -1}});
  CShapeCore outline;
  outline.RegenerateAutoShape(*star);
  EXPECT_EQ(outline.GetParts().GetHead()->GetCount(), 11);  // five points: 1 + 2 * 5 records
  // A handle dragged out of the box is pulled back by its code.
  std::unique_ptr<CShapeCore> arrow =
      MakeAuto(kAutoShapeArrow, {{{0, 0}, 0}, {{100, 60}, 0}, {{500, -50}, kHandleInRect}});
  CShapeCore clamped;
  clamped.RegenerateAutoShape(*arrow);
  CDoubleRect bounds;
  clamped.GetBounds(bounds, false, false, true);
  EXPECT_EQ(bounds, CDoubleRect(0, 0, 100, 60));
}

TEST(AutoShapes, ShadedKinds) {
  // A button whose bevel handle lies on the top edge has only its outline.
  std::unique_ptr<CShapeCore> flat =
      MakeAuto(kAutoShapeButton, {{{0, 0}, 0}, {{1000, 600}, 0}, {{100, 0}, -1}, {{200, 100}, -1}});
  CShapeCore a;
  a.RegenerateAutoShape(*flat);
  EXPECT_EQ(a.GetPartCount(), 1);
  // A lit button gets a highlight part with a six-stop gradient.
  std::unique_ptr<CShapeCore> lit =
      MakeAuto(kAutoShapeButton, {{{0, 0}, 0}, {{1000, 600}, 0}, {{100, 100}, -1}, {{200, 100}, -1}});
  CShapeCore b;
  b.RegenerateAutoShape(*lit);
  ASSERT_EQ(b.GetPartCount(), 2);
  EXPECT_EQ(b.GetParts().GetHead()->GetFillStyleCount(), 2);
  EXPECT_TRUE(b.HasGradientFill());
  // Light at the centre: outline only.
  std::unique_ptr<CShapeCore> centre =
      MakeAuto(kAutoShapeButton, {{{0, 0}, 0}, {{1000, 600}, 0}, {{100, 100}, -1}, {{500, 300}, -1}});
  CShapeCore c;
  c.RegenerateAutoShape(*centre);
  EXPECT_EQ(c.GetPartCount(), 1);
  // A bevel without widths draws only its rectangle, lined on all sides.
  std::unique_ptr<CShapeCore> plain =
      MakeAuto(kAutoShapeBevel, {{{0, 0}, 0}, {{1000, 600}, 0}, {{0, 0}, -1}, {{200, 100}, -1}});
  CShapeCore d;
  d.RegenerateAutoShape(*plain);
  EXPECT_EQ(d.GetPartCount(), 1);
  std::unique_ptr<CShapeCore> bevel =
      MakeAuto(kAutoShapeBevel, {{{0, 0}, 0}, {{1000, 600}, 0}, {{100, 100}, -1}, {{200, 100}, -1}});
  CShapeCore e;
  e.RegenerateAutoShape(*bevel);
  EXPECT_EQ(e.GetPartCount(), 5);
  EXPECT_TRUE(e.NeedsTransparency());
  // A bevel lit at its centre without a line style adds no faces.
  std::unique_ptr<CShapeCore> unlit =
      MakeAuto(kAutoShapeBevel, {{{0, 0}, 0}, {{1000, 600}, 0}, {{100, 100}, -1}, {{500, 300}, -1}});
  CShapeCore f;
  f.RegenerateAutoShape(*unlit);
  EXPECT_EQ(f.GetPartCount(), 1);
  // A cube whose front face is the whole box draws only that face.
  std::unique_ptr<CShapeCore> front = MakeAuto(
      kAutoShapeCube, {{{0, 0}, 0}, {{1000, 600}, 0}, {{0, 0}, -1}, {{0, 0}, -1}, {{500, 300}, -1}});
  CShapeCore g;
  g.RegenerateAutoShape(*front);
  EXPECT_EQ(g.GetPartCount(), 1);
  std::unique_ptr<CShapeCore> cube = MakeAuto(
      kAutoShapeCube, {{{0, 0}, 0}, {{1000, 600}, 0}, {{200, 150}, -1}, {{800, 100}, -1}, {{900, 500}, -1}});
  CShapeCore h;
  h.RegenerateAutoShape(*cube);
  EXPECT_EQ(h.GetPartCount(), 5);
}

TEST(AutoShapes, KindsAreValidated) {
  CShapeCore core;
  EXPECT_THROW(core.SetAutoShapeKind(11), CInvalidArgException);
  EXPECT_THROW(core.SetAutoShapeKind(-3), CInvalidArgException);
  EXPECT_EQ(core.GetAutoShapeKind(), 0);
}

// The counter of a polygon (its sides) and of a star (its points) goes up
// and down by one, never below 3; a star's inner point keeps its fraction of
// the step between two outer points, about the counter's point in the box's
// aspect. Other kinds and records have no counter.
TEST(AutoShapes, CountersStepAndTheStarsInnerPointFollows) {
  struct Case {
    const char* what;
    int kind;
    int count;
    bool decrease;
    bool changed;
    int after;
  } cases[] = {
      {"polygon up", kAutoShapePolygon, 6, false, true, 7},
      {"polygon down", kAutoShapePolygon, 6, true, true, 5},
      {"never below three", kAutoShapePolygon, 3, true, false, 3},
      {"star up", kAutoShapeStar, 5, false, true, 6},
      {"star down", kAutoShapeStar, 5, true, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The box 1000 x 600 with the counter in its middle; the outer point
    // straight above, the inner one half a step (of five) further on.
    const double half = 36 * M_PI / 180;
    const CPoint inner(LONG(std::lround(500 + 200 * std::sin(half))), LONG(std::lround(300 - 200 * 0.6 * std::cos(half))));
    std::unique_ptr<CShapeCore> core =
        MakeAuto(c.kind, {{{0, 0}, 0}, {{1000, 600}, 0}, {{500, 300}, c.count}, {{500, 0}, -1}, {inner, -1}});
    EXPECT_EQ(core->ChangeAutoShapeCounter(2, c.decrease), c.changed);
    std::vector<CShapeRecord*> r;
    for (POSITION pos = core->GetFirstShape()->GetHeadPosition(); pos;) r.push_back(core->GetFirstShape()->GetNext(pos));
    EXPECT_EQ(r[2]->GetVertexType(), c.after);
    const CDoublePoint p = r[4]->GetPoint(0);
    if (c.kind == kAutoShapeStar) {
      // Half a step of the new count from the outer point, at the same radius.
      const double a = 180.0 / c.after * M_PI / 180;
      EXPECT_NEAR(p.x, 500 + 200 * std::sin(a), 1.5);
      EXPECT_NEAR(p.y, 300 - 200 * 0.6 * std::cos(a), 1.5);
    } else {
      EXPECT_EQ(p, CDoublePoint(inner.x, inner.y)) << "a polygon's other points stay";
    }
    CShapeCore outline;
    EXPECT_TRUE(outline.RegenerateAutoShape(*core));
  }
  // No counter: another kind, a record below the counter, one past the end.
  std::unique_ptr<CShapeCore> arrow = MakeAuto(kAutoShapeArrow, {{{0, 0}, 0}, {{100, 60}, 0}, {{60, 15}, -1}});
  EXPECT_FALSE(arrow->ChangeAutoShapeCounter(2, false));
  std::unique_ptr<CShapeCore> polygon =
      MakeAuto(kAutoShapePolygon, {{{0, 0}, 0}, {{1000, 600}, 0}, {{500, 300}, 6}, {{1000, 300}, -1}});
  EXPECT_FALSE(polygon->ChangeAutoShapeCounter(1, false));
  EXPECT_FALSE(polygon->ChangeAutoShapeCounter(3, false));
  EXPECT_FALSE(polygon->ChangeAutoShapeCounter(9, false));
}
