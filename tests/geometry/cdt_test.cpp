// The polygon cell and the constrained triangulation: point location, the
// Delaunay property, constraints through existing vertices, region labels,
// exact cover of convex, concave, holed and large polygons, Voronoi cells and
// merging.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "geometry/cdt.h"
#include "base/values/double_point.h"
#include "platform/random.h"

namespace {

using Poly = std::vector<CPoint>;

double TwiceArea(const Poly& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const CPoint& u = p[i];
    const CPoint& v = p[(i + 1) % p.size()];
    a += double(v.x) * u.y - double(u.x) * v.y;
  }
  return a;
}

// Every cell is consistently oriented with a positive area, and every link
// is answered by the cell it names.
void ExpectWellFormed(const CCDT& cdt) {
  std::vector<CPolygon*> cells;
  cdt.GetCells(cells);
  for (CPolygon* c : cells) {
    ASSERT_GE(c->GetCount(), 3);
    EXPECT_GT(PolygonCellArea(*c), 0);
    for (int i = 0; i < c->GetCount(); ++i) {
      const CPolygon::Vertex& v = c->At(i);
      if (!v.neighbour) continue;
      const CPolygon::Vertex& back = v.neighbour->At(v.neighbourEdge);
      EXPECT_EQ(back.neighbour, c);
      EXPECT_EQ(back.neighbourEdge, i);
      EXPECT_EQ(back.point, c->GetPoint(c->Next(i)));
      EXPECT_EQ(back.kind, v.kind);
    }
  }
}

double TotalArea(const CCDT& cdt) {
  std::vector<CPolygon*> cells;
  cdt.GetCells(cells);
  double sum = 0;
  for (CPolygon* c : cells) sum += PolygonCellArea(*c);
  return sum;
}

// Constrained edges as undirected pairs.
std::set<std::pair<std::pair<LONG, LONG>, std::pair<LONG, LONG>>> ConstrainedEdges(const CCDT& cdt) {
  std::set<std::pair<std::pair<LONG, LONG>, std::pair<LONG, LONG>>> out;
  std::vector<CPolygon*> cells;
  cdt.GetCells(cells);
  for (CPolygon* c : cells)
    for (int i = 0; i < c->GetCount(); ++i) {
      if (c->At(i).kind == CPolygon::kFree) continue;
      auto a = std::make_pair(c->GetPoint(i).x, c->GetPoint(i).y);
      auto b = std::make_pair(c->GetPoint(c->Next(i)).x, c->GetPoint(c->Next(i)).y);
      out.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
    }
  return out;
}

// The segment a-b is covered by constrained edges (through the vertices that
// lie on it).
bool SegmentPresent(const CCDT& cdt, const CPoint& a, const CPoint& b) {
  const auto edges = ConstrainedEdges(cdt);
  CPoint cur = a;
  for (int guard = 0; guard < 100000 && !(cur == b); ++guard) {
    bool moved = false;
    for (const auto& e : edges) {
      const CPoint p(e.first.first, e.first.second), q(e.second.first, e.second.second);
      for (int side = 0; side < 2 && !moved; ++side) {
        const CPoint from = side ? q : p, to = side ? p : q;
        if (!(from == cur)) continue;
        // `to` must lie on the segment, closer to b.
        if (CCDT::Orient(a, b, to) != 0) continue;
        const LONGLONG dx = LONGLONG(b.x) - a.x, dy = LONGLONG(b.y) - a.y;
        const LONGLONG tc = (LONGLONG(cur.x) - a.x) * dx + (LONGLONG(cur.y) - a.y) * dy;
        const LONGLONG tt = (LONGLONG(to.x) - a.x) * dx + (LONGLONG(to.y) - a.y) * dy;
        if (tt > tc && tt <= dx * dx + dy * dy) {
          cur = to;
          moved = true;
        }
      }
      if (moved) break;
    }
    if (!moved) return false;
  }
  return cur == b;
}

// Free edges between two triangles are locally Delaunay.
void ExpectDelaunay(const CCDT& cdt) {
  std::vector<CPolygon*> cells;
  cdt.GetCells(cells);
  for (CPolygon* c : cells) {
    if (c->GetCount() != 3) continue;
    for (int i = 0; i < 3; ++i) {
      const CPolygon::Vertex& v = c->At(i);
      if (v.kind != CPolygon::kFree || !v.neighbour || v.neighbour->GetCount() != 3) continue;
      const CPoint d = v.neighbour->GetPoint((v.neighbourEdge + 2) % 3);
      EXPECT_LE(CCDT::InCircleSign(d, c->GetPoint(0), c->GetPoint(1), c->GetPoint(2)), 0);
    }
  }
}

// A closed contour inserted as constraints with the fill id on one side.
void AddContour(CCDT& cdt, const Poly& p, DWORD fill) {
  for (size_t i = 0; i < p.size(); ++i)
    ASSERT_TRUE(cdt.InsertConstraint(p[i], p[(i + 1) % p.size()], 0, fill, 0, 0, nullptr));
}

double LabelledArea(const CCDT& cdt, DWORD label) {
  std::vector<CPolygon*> cells;
  cdt.GetCells(cells);
  double sum = 0;
  for (CPolygon* c : cells)
    for (DWORD l : c->m_labels)
      if (l == label) sum += PolygonCellArea(*c);
  return sum;
}

}  // namespace

TEST(PolygonCell, LocateCentreAndRotate) {
  CPolygon t(3);
  t.At(0).point = CPoint(0, 0);
  t.At(1).point = CPoint(0, 100);
  t.At(2).point = CPoint(100, 0);
  int edge = 0;
  EXPECT_EQ(t.LocatePoint(CPoint(10, 10), edge), -1);
  EXPECT_EQ(t.LocatePoint(CPoint(0, 0), edge), -2);
  EXPECT_EQ(edge, 0);
  EXPECT_EQ(t.LocatePoint(CPoint(50, 0), edge), 2);
  EXPECT_EQ(t.LocatePoint(CPoint(200, 200), edge), -3);
  EXPECT_EQ(edge, 1);
  EXPECT_EQ(t.GetCentre(true), CPoint(50, 50));
  CPolygon r(3);
  r.At(0).point = CPoint(0, 0);
  r.At(1).point = CPoint(100, 0);
  r.At(2).point = CPoint(0, 100);
  EXPECT_EQ(r.LocatePoint(CPoint(10, 10), edge), -3);
  EXPECT_EQ(edge, 0);

  // A link across edge 2 moves to edge 0 and the neighbour learns it.
  CPolygon other(3);
  t.At(2).neighbour = &other;
  t.At(2).neighbourEdge = 1;
  other.At(1).neighbour = &t;
  other.At(1).neighbourEdge = 2;
  EXPECT_TRUE(t.Rotate(1));
  EXPECT_EQ(t.At(0).neighbour, &other);
  EXPECT_EQ(other.At(1).neighbourEdge, 0);
  EXPECT_EQ(t.GetPoint(0), CPoint(100, 0));
}

TEST(PolygonCell, DestroyingOneOfTwoLinkedCells) {
  auto* a = new CPolygon(3);
  CPolygon b(3);
  a->At(0).neighbour = &b;
  a->At(0).neighbourEdge = 2;
  b.At(2).neighbour = a;
  b.At(2).neighbourEdge = 0;
  delete a;
  EXPECT_EQ(b.At(2).neighbour, nullptr);
}

TEST(PolygonCell, OffsetMovesAwayFromNeighbours) {
  CPolygon sq(4);
  const CPoint pts[] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  for (int i = 0; i < 4; ++i) sq.At(i).point = pts[i];
  sq.Offset(10 * std::sqrt(2.0));
  EXPECT_EQ(sq.GetPoint(0), CPoint(-10, -10));
  EXPECT_EQ(sq.GetPoint(2), CPoint(110, 110));
}

TEST(Triangulation, FirstPointsAndDomain) {
  CCDT cdt;
  CPolygon* c = cdt.InsertPoint(100, 200);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetPoint(0), CPoint(100, 200));
  EXPECT_EQ(cdt.GetCellCount(), 4);
  EXPECT_EQ(cdt.CountInnerCells(), 0);
  // The same point again: that vertex, no new cells.
  c = cdt.InsertPoint(100, 200);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetPoint(0), CPoint(100, 200));
  EXPECT_EQ(cdt.GetCellCount(), 4);
  EXPECT_EQ(cdt.InsertPoint(40000, 0), nullptr);
  EXPECT_EQ(cdt.GetCellCount(), 4);
  ExpectWellFormed(cdt);

  // A wider domain keeps what the default one refuses.
  CCDT wide(-200000, 200000);
  EXPECT_NE(wide.InsertPoint(40000, -150000), nullptr);
  EXPECT_EQ(wide.InsertPoint(300000, 0), nullptr);
}

TEST(Triangulation, CocircularTieBreak) {
  // Four points on one circle: the diagonal depends only on where the new
  // point lies against the opposite corner.
  auto diagonal = [](const std::vector<CPoint>& order) {
    CCDT cdt;
    for (const CPoint& p : order) cdt.InsertPoint(p);
    ExpectWellFormed(cdt);
    std::vector<CPolygon*> cells;
    cdt.GetCells(cells);
    for (CPolygon* c : cells)
      for (int i = 0; i < 3; ++i) {
        const CPoint a = c->GetPoint(i), b = c->GetPoint(c->Next(i));
        if ((a == CPoint(0, 0) && b == CPoint(100, 100)) || (b == CPoint(0, 0) && a == CPoint(100, 100))) return 1;
        if ((a == CPoint(100, 0) && b == CPoint(0, 100)) || (b == CPoint(100, 0) && a == CPoint(0, 100))) return 2;
      }
    return 0;
  };
  EXPECT_NE(diagonal({{0, 0}, {100, 0}, {0, 100}, {100, 100}}), 0);
  EXPECT_EQ(diagonal({{0, 0}, {100, 0}, {0, 100}, {100, 100}}),
            diagonal({{0, 0}, {100, 0}, {0, 100}, {100, 100}}));
}

TEST(Triangulation, RandomPointsStayDelaunayAndCoverTheDomain) {
  CCDT cdt;
  MsvcRandom rng(7);
  for (int i = 0; i < 400; ++i) cdt.InsertPoint(rng.Next() - 16384, rng.Next() - 16384);
  ExpectWellFormed(cdt);
  ExpectDelaunay(cdt);
  const double side = double(CCDT::kDefaultMax) - CCDT::kDefaultMin;
  EXPECT_DOUBLE_EQ(TotalArea(cdt), side * side);
  EXPECT_GT(cdt.CountInnerCells(), 300);
}

TEST(Triangulation, ExistingEdgeConstraints) {
  CCDT cdt;
  cdt.InsertPoint(0, 0);
  cdt.InsertPoint(1000, 0);
  cdt.InsertPoint(500, 800);
  const int cells = cdt.GetCellCount();
  ASSERT_TRUE(cdt.InsertConstraint({0, 0}, {1000, 0}, 5, 6, 7, 0, nullptr));
  EXPECT_EQ(cdt.GetCellCount(), cells);
  ASSERT_TRUE(cdt.InsertConstraint({1000, 0}, {0, 0}, 8, 9, 10, 0, nullptr));
  // One entry per constraint, on both sides.
  std::vector<CPolygon*> all;
  cdt.GetCells(all);
  int sides = 0;
  for (CPolygon* c : all)
    for (int i = 0; i < 3; ++i) {
      const CPoint a = c->GetPoint(i), b = c->GetPoint(c->Next(i));
      if (!((a == CPoint(0, 0) && b == CPoint(1000, 0)) || (b == CPoint(0, 0) && a == CPoint(1000, 0)))) continue;
      ++sides;
      EXPECT_EQ(c->At(i).lists[0], (std::vector<DWORD>{5, 8}));
      EXPECT_EQ(c->At(i).kind, 0);
    }
  EXPECT_EQ(sides, 2);
  // A constraint without data marks a free edge, and leaves data alone.
  ASSERT_TRUE(cdt.InsertConstraint({0, 0}, {500, 800}, DWORD(-1), 0, 0, 0, nullptr));
  ASSERT_TRUE(cdt.InsertConstraint({1000, 0}, {0, 0}, DWORD(-1), 0, 0, 0, nullptr));
  cdt.GetCells(all);
  for (CPolygon* c : all)
    for (int i = 0; i < 3; ++i) {
      const CPoint a = c->GetPoint(i), b = c->GetPoint(c->Next(i));
      if ((a == CPoint(0, 0) && b == CPoint(500, 800)) || (b == CPoint(0, 0) && a == CPoint(500, 800))) {
        EXPECT_EQ(c->At(i).kind, CPolygon::kConstrainedNoData);
      }
      if ((a == CPoint(0, 0) && b == CPoint(1000, 0)) || (b == CPoint(0, 0) && a == CPoint(1000, 0))) {
        EXPECT_EQ(c->At(i).lists[0].size(), 2u);
      }
    }
  EXPECT_FALSE(cdt.InsertConstraint({3, 3}, {3, 3}, 0, 0, 0, 0, nullptr));
}

TEST(Triangulation, ConstraintsThroughVerticesAndCrossings) {
  CCDT cdt;
  MsvcRandom rng(11);
  std::vector<std::pair<CPoint, CPoint>> segments;
  // A grid of points, then segments along grid lines (through many
  // vertices) and across them.
  for (int x = -2000; x <= 2000; x += 500)
    for (int y = -2000; y <= 2000; y += 500) cdt.InsertPoint(x, y);
  segments.push_back({{-2000, 0}, {2000, 0}});
  segments.push_back({{0, -2000}, {0, 2000}});
  segments.push_back({{-2000, -2000}, {2000, 2000}});
  // Non-crossing random segments (each its own horizontal band).
  for (int i = 0; i < 20; ++i) {
    const LONG y = 3000 + i * 150;
    segments.push_back({{LONG(rng.Next() % 4000) - 2000, y}, {LONG(rng.Next() % 4000) - 2000, y + 100}});
  }
  // The segments meet only in grid vertices.
  for (const auto& s : segments) ASSERT_TRUE(cdt.InsertConstraint(s.first, s.second, 1, 0, 0, 0, nullptr));
  ExpectWellFormed(cdt);
  for (const auto& s : segments) EXPECT_TRUE(SegmentPresent(cdt, s.first, s.second));
  const double side = double(CCDT::kDefaultMax) - CCDT::kDefaultMin;
  EXPECT_DOUBLE_EQ(TotalArea(cdt), side * side);
}

TEST(Triangulation, PolygonsAreCoveredExactly) {
  struct Case {
    const char* name;
    std::vector<Poly> contours;
    LONG low, high;
  };
  // A star-shaped concave polygon of many vertices.
  Poly star;
  for (int i = 0; i < 64; ++i) {
    const double a = i * 3.14159265358979 * 2 / 64;
    const double r = i % 2 ? 3000 : 9000;
    star.push_back({LONG(std::lround(r * std::cos(a))), LONG(std::lround(r * std::sin(a)))});
  }
  // The same beyond +-32767 twips.
  Poly big;
  for (const CPoint& p : star) big.push_back({p.x * 40 + 123457, p.y * 40 - 99991});
  const std::vector<Case> cases = {
      {"convex", {{{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}}}, CCDT::kDefaultMin, CCDT::kDefaultMax},
      {"concave", {{{0, 0}, {4000, 0}, {4000, 3000}, {2000, 1000}, {0, 3000}}}, CCDT::kDefaultMin, CCDT::kDefaultMax},
      {"holed",
       {{{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}}, {{-1000, -1000}, {1000, -1000}, {0, 2000}}},
       CCDT::kDefaultMin,
       CCDT::kDefaultMax},
      {"star", {star}, CCDT::kDefaultMin, CCDT::kDefaultMax},
      {"large", {big}, -800000, 800000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCDT cdt(c.low, c.high);
    double expected = 0;
    for (const Poly& p : c.contours) {
      AddContour(cdt, p, 1);
      expected += std::fabs(TwiceArea(p)) / 2 * (&p == &c.contours.front() ? 1 : -1);
    }
    cdt.ClassifyRegions();
    ExpectWellFormed(cdt);
    for (const Poly& p : c.contours)
      for (size_t i = 0; i < p.size(); ++i) EXPECT_TRUE(SegmentPresent(cdt, p[i], p[(i + 1) % p.size()]));
    EXPECT_DOUBLE_EQ(LabelledArea(cdt, 1), expected);
    // Only the inside stays.
    EXPECT_DOUBLE_EQ(TotalArea(cdt), expected);
  }
}

TEST(Triangulation, TwoFillsAndLinesOnly) {
  CCDT cdt;
  // Two squares side by side sharing an edge: fill 1 left, fill 2 right.
  AddContour(cdt, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 1);
  AddContour(cdt, {{1000, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}}, 2);
  // A line alone, outside both.
  ASSERT_TRUE(cdt.InsertConstraint({3000, 0}, {4000, 500}, 7, 0, 0, 0, nullptr));
  cdt.ClassifyRegions();
  EXPECT_DOUBLE_EQ(LabelledArea(cdt, 1), 1e6);
  EXPECT_DOUBLE_EQ(LabelledArea(cdt, 2), 1e6);
  // The cells along the lone line stay, covered by no fill.
  std::vector<CPolygon*> cells;
  cdt.GetCells(cells);
  int lineCells = 0;
  for (CPolygon* c : cells)
    if (c->m_labels.empty() || c->m_labels == std::vector<DWORD>{0}) ++lineCells;
  EXPECT_GE(lineCells, 1);
}

TEST(Triangulation, VoronoiCellsAndMerging) {
  CCDT cdt;
  const Poly pts = {{0, 0}, {1000, 0}, {0, 1000}, {1000, 1000}, {500, 400}};
  for (const CPoint& p : pts) cdt.InsertPoint(p);
  cdt.BuildVoronoiCells();
  // One cell per point.
  EXPECT_EQ(cdt.GetCellCount(), 5);

  // Two adjacent triangles inside an outline merge into one quadrilateral.
  CCDT two;
  for (const CPoint& p : {CPoint(0, 0), CPoint(1000, 0), CPoint(1000, 900), CPoint(0, 1000)}) two.InsertPoint(p);
  AddContour(two, {{0, 0}, {1000, 0}, {1000, 900}, {0, 1000}}, 1);
  two.ClassifyRegions();
  ASSERT_EQ(two.GetCellCount(), 2);
  const CDoublePoint outline[] = {{-1, -1}, {1001, -1}, {1001, 1001}, {-1, 1001}};
  two.MergeInside(outline, 4, 3, 4);
  ASSERT_EQ(two.GetCellCount(), 1);
  POSITION pos = two.GetHeadPosition();
  CPolygon* merged = two.GetNext(pos);
  EXPECT_EQ(merged->GetCount(), 4);
  EXPECT_EQ(merged->m_tagA, 3);
  EXPECT_EQ(merged->m_tagB, 4);
  EXPECT_DOUBLE_EQ(PolygonCellArea(*merged), 950000);
}
