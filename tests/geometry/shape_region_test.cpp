// Boolean shape operations, checked against an independent polygon library:
// for every operation code on squares, circles, shapes with holes,
// self-touching contours and collinear edges, the region the result covers
// (each shape's contours filled even-odd, as SWF fills them) agrees with the
// library's answer on the flattened inputs.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/values/double_point_array.h"
#include "geometry/shape_core.h"
#include "geometry/shape_region.h"
#include "geometry/shape_with_style.h"
#include "base/values/color.h"

namespace bg = boost::geometry;

namespace {

using BPoint = bg::model::d2::point_xy<double>;
using BPoly = bg::model::polygon<BPoint>;
using BMulti = bg::model::multi_polygon<BPoly>;
using Ring = std::vector<CDoublePoint>;

// Tolerance for turning curves into line segments. It is tiny beside shapes about a thousand units
// wide, so flattening adds little to the area differences measured below.
constexpr double kFlat = 0.05;

// Appends a curve, given as start, control points and end, to a ring that already ends at the
// curve's start. The first point is skipped for that reason, as it would otherwise appear twice.
// Two points are a straight line and need no flattening.
void AppendCurve(Ring& ring, const CDoublePointArray& curve) {
  CDoublePointArray flat;
  if (curve.GetSize() > 2) curve.Flatten(flat, kFlat);
  else flat = curve;
  for (int i = 1; i < flat.GetSize(); ++i) ring.push_back(flat[i]);
}

// A ring that passes twice through one point is two rings (the library
// wants simple rings).
void SplitAtTouchingPoints(const Ring& ring, std::vector<Ring>& out) {
  // The first pair of equal points cuts the ring into the part between them and the rest. Both are
  // shorter than the ring and neither is empty, so the recursion ends. The bowtie first loses its
  // repeated closing point as a ring of one, then splits at (1000, 1000) into {(1000, 1000),
  // (2000, 2000), (0, 2000)} and {(0, 0), (2000, 0), (1000, 1000)}.
  for (size_t i = 0; i < ring.size(); ++i)
    for (size_t j = i + 1; j < ring.size(); ++j) {
      if (ring[i].Distance(ring[j]) > 0.01) continue;
      Ring loop(ring.begin() + std::ptrdiff_t(i), ring.begin() + std::ptrdiff_t(j));
      Ring rest(ring.begin(), ring.begin() + std::ptrdiff_t(i));
      rest.insert(rest.end(), ring.begin() + std::ptrdiff_t(j), ring.end());
      SplitAtTouchingPoints(loop, out);
      SplitAtTouchingPoints(rest, out);
      return;
    }
  out.push_back(ring);
}

// The even-odd region of closed rings.
BMulti EvenOdd(const std::vector<Ring>& input) {
  std::vector<Ring> rings;
  for (const Ring& r : input) SplitAtTouchingPoints(r, rings);
  BMulti acc;
  for (const Ring& ring : rings) {
    // Splitting leaves rings of one or two points behind, such as the repeated closing point. They
    // enclose nothing and are passed over.
    if (ring.size() < 3) continue;
    BPoly p;
    for (const CDoublePoint& q : ring) bg::append(p.outer(), BPoint(q.x, q.y));
    // The library expects a closed ring with a fixed direction, while the rings here come in
    // either direction, holes included. Spikes are removed next, and what then has no area is left
    // out.
    bg::correct(p);
    bg::remove_spikes(p);
    if (bg::area(p) <= 1e-9) continue;
    BMulti out;
    // Each ring flips the state of the points inside it, which is the even-odd rule whatever the
    // order of the rings. For the square with a hole this gives 9,000,000 - 1,000,000 = 8,000,000.
    bg::sym_difference(acc, p, out);
    acc = out;
  }
  return acc;
}

// The contours of a shape character as flattened rings.
std::vector<Ring> RingsOf(const CShapeCore& core) {
  std::vector<Ring> rings;
  for (POSITION pp = core.GetParts().GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = core.GetParts().GetNext(pp);
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      const CShapeRecord* r = part->GetNext(pos);
      if (!r->IsEdge()) {
        // A move-to opens a new ring, and the edges after it extend the last ring. Each part must
        // therefore begin with a move-to, or its edges would be added to the wrong ring or to
        // none.
        rings.push_back({r->GetPoint(0)});
        continue;
      }
      // Point 0 of a record is its end and the control points are numbered from 1, so the curve
      // has to be put together as start, controls, end.
      CDoublePointArray curve;
      curve.Add(r->GetStartPoint());
      for (int i = 1; i <= r->GetControlPointCount(); ++i) curve.Add(r->GetPoint(i));
      curve.Add(r->GetPoint(0));
      AppendCurve(rings.back(), curve);
    }
  }
  return rings;
}

// The closed contours of a region, grouped by the contours marked separate.
std::vector<std::vector<Ring>> GroupsOf(const CShapeRegion* region) {
  std::vector<std::vector<Ring>> groups;
  for (const CShapeRegion* c = region; c; c = c->GetNextContour()) {
    // A contour marked separate starts a new result shape, and the ones after it, such as holes,
    // belong to the same shape. The first contour always opens a group so that there is one to add
    // to.
    if (groups.empty() || c->IsSeparate()) groups.emplace_back();
    if (!c->IsClosed()) continue;
    Ring ring;
    RegionVertex* v = c->GetFirstVertex();
    ring.push_back(v->Point());
    // The vertices are linked in a circle, so the count ends the walk, not a null pointer. The
    // last step leads back to the first vertex, which closes the ring.
    for (int i = 0; i < c->GetVertexCount(); ++i, v = v->next) {
      CDoublePointArray curve;
      curve.Add(v->Point());
      // A vertex holds the edge that leaves it. No edge, or an edge without control points, gives
      // a straight line to the next vertex.
      for (int k = 0; v->edge && k < v->edge->controlCount; ++k) curve.Add(v->edge->controls[k]);
      curve.Add(v->next->Point());
      AppendCurve(ring, curve);
    }
    groups.back().push_back(ring);
  }
  return groups;
}

double Area(const BMulti& m) { return bg::area(m); }

// Even-odd containment of a point in closed rings.
bool InEvenOdd(const std::vector<Ring>& rings, const CDoublePoint& p) {
  // Counts how often a ray from the point to the right meets the rings. In the holed square, a ray
  // from (1500, 1500) crosses x = 2000 and x = 3000, two crossings, so the point is outside. The
  // test on y passes only if the ends lie on different sides, so level edges never lead to a
  // division by zero.
  bool inside = false;
  for (const Ring& r : rings)
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
      if ((r[i].y > p.y) != (r[j].y > p.y) && p.x < (r[j].x - r[i].x) * (p.y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
        inside = !inside;
  return inside;
}

// The area covered by exactly one of the two regions. Comparing plain areas would miss regions of
// equal size in different places.
double Mismatch(const BMulti& a, const BMulti& b) {
  BMulti d;
  bg::sym_difference(a, b, d);
  return bg::area(d);
}

// ---- shapes

std::unique_ptr<CShapeCore> NewCore() {
  // The core gets one part with one solid fill, so that fill index 1, used by the edges added
  // later, refers to a style that exists.
  auto core = std::make_unique<CShapeCore>();
  auto* part = new CShapeWithStyle;
  core->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(10, 20, 30, 255));
  return core;
}
CShapeWithStyle* Part(CShapeCore& c) { return c.GetParts().GetHead(); }

// Needs at least one point. The edge back to the first point is added here, so callers must not
// repeat that point at the end of their list.
void AddPolygon(CShapeCore& core, const std::vector<CPoint>& pts) {
  CShapeWithStyle* part = Part(core);
  part->AddMoveTo(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i) part->AddEdge(pts[i], 0, 1, 0);
  part->AddEdge(pts[0], 0, 1, 0);
}

std::unique_ptr<CShapeCore> Square(LONG l, LONG t, LONG r, LONG b) {
  auto c = NewCore();
  AddPolygon(*c, {{l, t}, {r, t}, {r, b}, {l, b}});
  return c;
}

std::unique_ptr<CShapeCore> Circle(LONG cx, LONG cy, LONG radius) {
  auto c = NewCore();
  Part(*c)->AddEllipse(cx - radius, cy - radius, cx + radius, cy + radius, 0, 1, 0);
  return c;
}

std::unique_ptr<CShapeCore> Holed() {
  auto c = Square(0, 0, 3000, 3000);
  // The inner square runs in the opposite direction to the outer one. The even-odd rule makes it a
  // hole in either case.
  AddPolygon(*c, {{1000, 1000}, {1000, 2000}, {2000, 2000}, {2000, 1000}});
  return c;
}

// One contour that touches itself in one point: two triangles tip to tip.
std::unique_ptr<CShapeCore> Bowtie() {
  auto c = NewCore();
  // The point (1000, 1000) is listed twice, so a single contour passes through it two times
  // without the sides crossing.
  AddPolygon(*c, {{0, 0}, {2000, 0}, {1000, 1000}, {2000, 2000}, {0, 2000}, {1000, 1000}});
  return c;
}

// A named pair of inputs. The name goes into the failure trace, since the same checks run on each
// pair.
struct Pair {
  const char* name;
  std::unique_ptr<CShapeCore> a, b;
};

std::vector<Pair> Pairs() {
  std::vector<Pair> p;
  p.push_back({"overlapping squares", Square(0, 0, 1000, 1000), Square(500, 300, 1500, 1300)});
  p.push_back({"squares sharing a corner", Square(0, 0, 1000, 1000), Square(1000, 1000, 2000, 2000)});
  p.push_back({"identical squares", Square(0, 0, 1000, 1000), Square(0, 0, 1000, 1000)});
  p.push_back({"B inside A", Square(0, 0, 3000, 3000), Square(1000, 1000, 2000, 2000)});
  p.push_back({"A inside B", Square(1000, 1000, 2000, 2000), Square(0, 0, 3000, 3000)});
  p.push_back({"disjoint", Square(0, 0, 1000, 1000), Square(2000, 0, 3000, 1000)});
  // The shared border is only the stretch of x = 1000 from y = 200 to 800, so the edges overlap
  // without having an end in common. The next two pairs have overlapping edges as well, with the
  // second shape inside or partly outside the first.
  p.push_back({"collinear side by side", Square(0, 0, 1000, 1000), Square(1000, 200, 2000, 800)});
  p.push_back({"collinear inside", Square(0, 0, 1000, 1000), Square(0, 0, 1000, 500)});
  p.push_back({"collinear crossing", Square(0, 0, 1000, 1000), Square(500, 0, 1500, 1000)});
  p.push_back({"circles", Circle(1000, 1000, 800), Circle(1600, 1200, 700)});
  p.push_back({"circle and square", Circle(1000, 1000, 800), Square(1000, 0, 2500, 1000)});
  p.push_back({"holed and square", Holed(), Square(1500, -500, 4000, 2500)});
  p.push_back({"holed and inner square", Holed(), Square(1200, 1200, 1800, 1800)});
  p.push_back({"bowtie and square", Bowtie(), Square(500, 500, 2500, 1500)});
  return p;
}

// What the library gives for a given operation code. Code 4 cuts the union into pieces but covers
// the same area, so its expected region is the plain union.
BMulti Expected(const BMulti& a, const BMulti& b, int code) {
  BMulti out, other;
  switch (code) {
    case 0: bg::union_(a, b, out); break;
    case 1: bg::intersection(a, b, out); break;
    case 2: bg::difference(a, b, out); break;
    case 3: bg::sym_difference(a, b, out); break;
    default: bg::union_(a, b, out); break;
  }
  return out;
}

}  // namespace

TEST(ShapeRegion, BuildsContoursFromRecords) {
  auto holed = Holed();
  CShapeRegion region(holed.get(), nullptr);
  EXPECT_EQ(region.GetContourCount(), 2);
  EXPECT_TRUE(region.IsSeparate());
  EXPECT_TRUE(region.IsClosed());
  // The closing point is not counted again: a square written as a move-to and four edges has four
  // vertices.
  EXPECT_EQ(region.GetVertexCount(), 4);
  EXPECT_TRUE(region.Contains({500, 500}));
  EXPECT_FALSE(region.Contains({1500, 1500}));  // in the hole
  // An open path stays open.
  auto path = NewCore();
  Part(*path)->AddMoveTo(CPoint(0, 0));
  Part(*path)->AddEdge(CPoint(100, 0), 0, 0, 0);
  Part(*path)->AddEdge(CPoint(100, 100), 0, 0, 0);
  CShapeRegion open(path.get(), nullptr);
  EXPECT_FALSE(open.IsClosed());
  // The move-to and the two edge ends each give a vertex, and nothing joins the last one to the
  // first.
  EXPECT_EQ(open.GetVertexCount(), 3);
}

TEST(ShapeRegion, AgreesWithAPolygonLibrary) {
  for (Pair& pair : Pairs()) {
    // Computed before any operation runs, so these also serve as the record of what the inputs
    // looked like at the start.
    const BMulti a = EvenOdd(RingsOf(*pair.a)), b = EvenOdd(RingsOf(*pair.b));
    BMulti both;
    bg::union_(a, b, both);
    bg::model::box<BPoint> box;
    // The box of the union holds the result of each of the codes, so the sample grid can be laid
    // out once for the pair.
    bg::envelope(both, box);
    for (int code = 0; code <= 4; ++code) {
      SCOPED_TRACE(std::string(pair.name) + ", code " + std::to_string(code));
      CShapeRegion ra(pair.a.get(), nullptr), rb(pair.b.get(), nullptr);
      // Combine returns a new list of contours that the caller owns. The two regions it reads are
      // built afresh for each code, so a failure belongs to that code alone.
      std::unique_ptr<CShapeRegion> result(ra.Combine(&rb, code));
      ASSERT_NE(result, nullptr);
      const auto groups = GroupsOf(result.get());
      const BMulti expected = Expected(a, b, code);
      // Sample points over both shapes: each lies in as many result shapes
      // as the library says (the pieces of code 4 cover the union once).
      std::vector<Ring> all;
      for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
      int wrong = 0, samples = 0;
      const int n = 90;
      // The grid reaches beyond the box on all sides, so that area wrongly added outside the
      // shapes is noticed too.
      const double x0 = box.min_corner().x() - 50, y0 = box.min_corner().y() - 50;
      const double w = box.max_corner().x() - x0 + 100, h = box.max_corner().y() - y0 + 100;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          // The odd fractions put the samples inside the grid cells and away from its lines, which
          // makes it unlikely that a point falls exactly on an edge, where the two methods may
          // disagree.
          const CDoublePoint p(x0 + w * (i + 0.377) / n, y0 + h * (j + 0.613) / n);
          const bool want = bg::covered_by(BPoint(p.x, p.y), expected);
          int got = 0;
          // The pieces are tested one by one and the hits added up. An overlap would give 2 and a
          // gap 0, and both count as wrong inside the union. Testing all rings together would hide
          // overlaps, because they cancel out under even-odd.
          if (code == 4) {
            for (const auto& g : groups) got += InEvenOdd(g, p) ? 1 : 0;
          } else {
            got = InEvenOdd(all, p) ? 1 : 0;
          }
          ++samples;
          if (got != (want ? 1 : 0)) ++wrong;
        }
      // With 90 * 90 = 8100 samples, 8100 / 500 + 2 = 18 may differ. That leaves room for points
      // next to a flattened curve or on a border.
      EXPECT_LE(wrong, samples / 500 + 2) << "result " << bg::wkt(EvenOdd(all)) << "\nexpected " << bg::wkt(expected);
      // The inputs come back as they were.
      EXPECT_NEAR(Area(EvenOdd(RingsOf(*pair.a))), Area(a), 1e-6);
    }
  }
}

TEST(ShapeRegion, CutAlongAKnifePath) {
  // An open path across a square cuts it in two; with a curved shape too.
  struct Case {
    const char* name;
    std::unique_ptr<CShapeCore> shape;
  };
  std::vector<Case> cases;
  cases.push_back({"square", Square(0, 0, 1000, 1000)});
  cases.push_back({"circle", Circle(500, 500, 450)});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto knife = NewCore();
    // The path starts and ends well outside both shapes and bends inside them, so it cuts right
    // through and the cut itself has a corner.
    Part(*knife)->AddMoveTo(CPoint(-200, 300));
    Part(*knife)->AddEdge(CPoint(600, 500), 0, 0, 0);
    Part(*knife)->AddEdge(CPoint(1300, 650), 0, 0, 0);
    const BMulti whole = EvenOdd(RingsOf(*c.shape));
    CShapeRegion ra(c.shape.get(), nullptr), rb(knife.get(), nullptr);
    // Code 5 treats the second region as an open path to cut along, not as an area. Each side
    // comes back as a shape of its own.
    std::unique_ptr<CShapeRegion> result(ra.Combine(&rb, 5));
    const auto groups = GroupsOf(result.get());
    ASSERT_EQ(groups.size(), 2u);
    double sum = 0;
    for (const auto& g : groups) {
      const double area = Area(EvenOdd(g));
      // Both pieces must be of real size, as a thin sliver beside a nearly whole shape would also
      // make two groups and pass the sum below.
      EXPECT_GT(area, 0.1 * Area(whole));
      sum += area;
    }
    // The pieces must add up to the uncut shape: nothing lost along the cut and nothing counted
    // twice. For the square the allowance is 2,000 of 1,000,000.
    EXPECT_NEAR(sum, Area(whole), 2e-3 * Area(whole));
    // Its two sides one by one: each one of the halves.
    for (int code : {6, 7}) {
      // The same two regions are used again here, so this also relies on the first Combine having
      // left them fit for another operation.
      std::unique_ptr<CShapeRegion> side(ra.Combine(&rb, code));
      const auto sideGroups = GroupsOf(side.get());
      ASSERT_EQ(sideGroups.size(), 1u);
      const double area = Area(EvenOdd(sideGroups[0]));
      // The side is matched by area against either half from code 5, so no particular order of the
      // two sides is assumed.
      EXPECT_TRUE(std::fabs(area - Area(EvenOdd(groups[0]))) < 1e-3 * sum ||
                  std::fabs(area - Area(EvenOdd(groups[1]))) < 1e-3 * sum);
    }
  }
}

TEST(ShapeRegion, TouchingAndEmptyResults) {
  // Two squares sharing a corner: no zero-length contour comes out.
  auto a = Square(0, 0, 1000, 1000), b = Square(1000, 1000, 2000, 2000);
  CShapeRegion ra(a.get(), nullptr), rb(b.get(), nullptr);
  std::unique_ptr<CShapeRegion> u(ra.Combine(&rb, 0));
  for (const CShapeRegion* c = u.get(); c; c = c->GetNextContour()) EXPECT_GE(c->GetVertexCount(), 3);
  // A code without an operation gives an empty region and not null, so the result can be used
  // without a check.
  std::unique_ptr<CShapeRegion> none(ra.Combine(&rb, 9));
  EXPECT_TRUE(none->IsEmpty());
  std::unique_ptr<CShapeRegion> inter(ra.Combine(&rb, 1));
  // The squares meet in a single point, so an intersection may be empty or a contour of next to no
  // area, but not more.
  for (const auto& g : GroupsOf(inter.get())) EXPECT_LT(Area(EvenOdd(g)), 1.0);
}

TEST(ShapeRegion, CurvesComeBackAfterTheOperation) {
  auto a = Circle(1000, 1000, 800), b = Square(1000, 0, 2500, 1000);
  CShapeRegion ra(a.get(), nullptr), rb(b.get(), nullptr);
  std::vector<CDoublePoint> before;
  // The ring is circular, so the loop has to stop when it is about to return to the first vertex.
  // The null test covers a contour that is open. The circle consists of curves, which is why each
  // edge has a control point to note down.
  for (RegionVertex* v = ra.GetFirstVertex(); v; v = v->next) {
    before.push_back(v->edge->controls[0]);
    if (v->next == ra.GetFirstVertex()) break;
  }
  std::unique_ptr<CShapeRegion> r(ra.Combine(&rb, 2));
  size_t i = 0;
  for (RegionVertex* v = ra.GetFirstVertex(); v; v = v->next) {
    // Vertices marked as intersections belong to the operation and must be gone from the input
    // afterwards, with the curves they divided whole again.
    EXPECT_FALSE(v->intersection);
    ASSERT_LT(i, before.size());
    EXPECT_EQ(v->edge->controls[0], before[i++]);
    if (v->next == ra.GetFirstVertex()) break;
  }
  // The loop above catches extra vertices and changed curves. This line catches a ring that came
  // back with fewer vertices.
  EXPECT_EQ(i, before.size());
}

TEST(ShapeRegion, WritesResultsIntoShapes) {
  auto a = Square(0, 0, 1000, 1000), b = Circle(1000, 1000, 600);
  CShapeRegion ra(a.get(), nullptr), rb(b.get(), nullptr);
  std::unique_ptr<CShapeRegion> r(ra.Combine(&rb, 0));
  // The square and the circle overlap, so their union is one shape and the first group holds all
  // of it.
  const BMulti expected = EvenOdd(GroupsOf(r.get())[0]);
  CShapeCore target;
  target.AddShape(new CShapeWithStyle);
  Part(target)->GetFillStyles().AddSolidFill(nullptr, CColor(1, 2, 3, 255));
  // A second part is added so that the count below shows that writing the result leaves a single
  // part in the target.
  target.AddShape(new CShapeWithStyle);
  EXPECT_EQ(r->SetFromShapeCore(&target, nullptr), nullptr);
  EXPECT_EQ(target.GetPartCount(), 1);
  // Shape records store integer points while a region works in doubles, so the outlines cannot
  // match exactly. Half a percent of the area is allowed.
  EXPECT_LT(Mismatch(EvenOdd(RingsOf(target)), expected), 5e-3 * Area(expected));
  // Every edge carries the part's fill.
  for (POSITION pos = Part(target)->GetHeadPosition(); pos;) {
    const CShapeRecord* rec = Part(target)->GetNext(pos);
    if (rec->IsEdge()) {
      EXPECT_EQ(static_cast<const CEdge*>(rec)->GetFillStyle0(), 1);
    }
  }
}

TEST(ShapeRegion, TraversalEndsOnDegenerateInput) {
  // Contours of zero area, repeated points and a spike.
  auto a = NewCore();
  // All the points lie on y = 0, with (1000, 0) given twice, so there are edges without length and
  // others that lie on top of each other. The second contour goes out to (1000, 0) and back along
  // the same lines.
  AddPolygon(*a, {{0, 0}, {1000, 0}, {1000, 0}, {0, 0}});
  AddPolygon(*a, {{0, 0}, {500, 500}, {1000, 0}, {500, 500}});
  auto b = Square(200, -200, 800, 300);
  // Only a non-null result is asked for. The main point is that the walk along these edges comes
  // to an end for each code.
  for (int code = 0; code <= 9; ++code) {
    CShapeRegion ra(a.get(), nullptr), rb(b.get(), nullptr);
    std::unique_ptr<CShapeRegion> r(ra.Combine(&rb, code));
    EXPECT_NE(r, nullptr);
  }
}

TEST(ShapeRegion, SplitsRingsWhereTheyTouchThemselves) {
  // A ring that passes twice through a point is cut there: a real loop
  // becomes a contour of its own, a spike that goes out and back along
  // itself is dropped, and the walk carries on over what remains.
  struct Case {
    const char* name;
    std::vector<CDoublePoint> ring;
    // In the last case, nine points lose the spike's tip and one copy of (400, 0). The remaining
    // seven split at (1000, 1000) into contours of 4 and 3.
    std::vector<int> contourSizes;  // vertices of each contour, in list order
  };
  const std::vector<Case> cases = {
      {"spike", {{0, 0}, {1000, 0}, {1000, 1000}, {500, 1000}, {500, 1500}, {500, 1000}, {0, 1000}}, {5}},
      {"two triangles tip to tip", {{0, 0}, {2000, 0}, {1000, 1000}, {2000, 2000}, {0, 2000}, {1000, 1000}}, {3, 3}},
      {"spike then loop",
       {{0, 0}, {400, 0}, {400, -300}, {400, 0}, {2000, 0}, {1000, 1000}, {2000, 2000}, {0, 2000}, {1000, 1000}},
       {4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* region = new CShapeRegion();
    // Each vertex gets an edge of its own without control points set, so the ring has straight
    // sides.
    for (const CDoublePoint& p : c.ring) region->AddVertex(p.x, p.y, 0)->edge = new RegionEdge();
    CShapeRegion::SplitTouchingLoops(region, false);
    // The list is taken over only after the split. The region passed in stays at the head, and the
    // contours split off are linked behind it, so this one pointer releases them all.
    std::unique_ptr<CShapeRegion> list(region);
    std::vector<int> sizes;
    for (const CShapeRegion* r = list.get(); r; r = r->GetNextContour()) {
      sizes.push_back(r->GetVertexCount());
      ASSERT_TRUE(r->IsClosed());
      // Each contour is one consistent ring of its own vertex count.
      const RegionVertex* v = r->GetFirstVertex();
      for (int i = 0; i < r->GetVertexCount(); ++i, v = v->next) {
        ASSERT_NE(v->next, nullptr);
        EXPECT_EQ(v->next->prev, v);
        // The walk must return to the first vertex on the last step and not sooner. With five
        // vertices that is i = 4. A count left over from before the split would fail here.
        EXPECT_TRUE(v->next == r->GetFirstVertex() ? i == r->GetVertexCount() - 1 : i < r->GetVertexCount() - 1);
      }
    }
    EXPECT_EQ(sizes, c.contourSizes);
  }
}
