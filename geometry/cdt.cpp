/*
 * Maintains a constrained Delaunay triangulation as a list of linked polygon cells that starts as
 * one square. A vertex stores its point together with the data of the edge leaving it, and the
 * cells on both sides of an edge name each other, so every edit must keep both sides in step.
 * Segments first insert their end points and then become constrained edges. Later passes label
 * regions from the outside inwards, replace triangles by Voronoi cells or merge cells inside an
 * outline.
 */
#include "geometry/cdt.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

#include "base/values/double_point.h"
#include "base/values/double_point_array.h"

namespace {

using Vertex = CPolygon::Vertex;

bool SamePoint(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }

// Copies the edge data of `from` (not its start point) into `to`.
void TakeEdge(Vertex& to, const Vertex& from) {
  to.neighbour = from.neighbour;
  to.neighbourEdge = from.neighbourEdge;
  to.kind = from.kind;
  to.controls = from.controls;
  for (int i = 0; i < 3; ++i) to.lists[i] = from.lists[i];
}

// The same, for a source that is about to go.
void MoveEdge(Vertex& to, Vertex&& from) {
  // The neighbour pointer is copied, not taken away, so the source cell still names its
  // neighbours. Callers clear those pointers before they delete the source.
  to.neighbour = from.neighbour;
  to.neighbourEdge = from.neighbourEdge;
  to.kind = from.kind;
  to.controls = std::move(from.controls);
  for (int i = 0; i < 3; ++i) to.lists[i] = std::move(from.lists[i]);
}

// The neighbour link stays as it was; callers set it separately when the freed edge gets a new
// partner.
void MakeFree(Vertex& v) {
  v.kind = CPolygon::kFree;
  v.controls.clear();
  for (auto& list : v.lists) list.clear();
}

// Sets both directions at once, since an edge linked from one side only would lead later walks
// into the wrong cell.
void Link(CPolygon* a, int ea, CPolygon* b, int eb) {
  a->At(ea).neighbour = b;
  a->At(ea).neighbourEdge = eb;
  b->At(eb).neighbour = a;
  b->At(eb).neighbourEdge = ea;
}

// The curve a, controls..., b split where the chord reaches `at`; the
// control points of both halves (rounded).
void SplitControls(const CPoint& a, const CPoint& b, const std::vector<CPoint>& controls, const CPoint& at,
                   std::vector<CPoint>& first, std::vector<CPoint>& second) {
  first.clear();
  second.clear();
  if (controls.empty()) return;
  CDoublePointArray curve;
  curve.Add(CDoublePoint(a));
  for (const CPoint& c : controls) curve.Add(CDoublePoint(c));
  curve.Add(CDoublePoint(b));
  const CDoublePoint chord = CDoublePoint(b) - CDoublePoint(a);
  const double len2 = chord.LengthSquared();
  // The position of the point along the chord serves as the curve parameter: a (0, 0), b (100, 0)
  // and a point (25, 0) give 0.25. A chord of length 0 has no direction, so the middle is used.
  const double u = len2 > 0 ? (CDoublePoint(at) - CDoublePoint(a)).Dot(chord) / len2 : 0.5;
  CDoublePointArray left, right;
  curve.Split(std::clamp(u, 0.0, 1.0), left, right);
  // The first and last points of each half are the vertices themselves and are left out; only the
  // control points between them are stored.
  for (int i = 1; i + 1 < left.GetSize(); ++i) first.push_back(left[i].ToPoint());
  for (int i = 1; i + 1 < right.GetSize(); ++i) second.push_back(right[i].ToPoint());
}

// Is p strictly between a and b (all three on one line)?
bool Between(const CPoint& a, const CPoint& b, const CPoint& p) {
  // The dot product compares positions along the segment without a division or a root. Both ends
  // are excluded, and for a equal to b the result is false.
  const LONGLONG dx = LONGLONG(b.x) - a.x, dy = LONGLONG(b.y) - a.y;
  const LONGLONG t = (LONGLONG(p.x) - a.x) * dx + (LONGLONG(p.y) - a.y) * dy;
  return t > 0 && t < dx * dx + dy * dy;
}

}  // namespace

// ---------------------------------------------------------------- predicates

LONGLONG CCDT::Orient(const CPoint& p, const CPoint& q, const CPoint& r) {
  // Twice the signed area, positive for the order in which cells store their corners: (0, 0), (0,
  // 2), (2, 2) gives 4. The differences are widened first so that they can't overflow a LONG.
  return (LONGLONG(r.x) - p.x) * (LONGLONG(q.y) - p.y) - (LONGLONG(r.y) - p.y) * (LONGLONG(q.x) - p.x);
}

// Gives 1 when d is strictly inside the circle through a, b and c, 0 on it and -1 outside,
// provided that a, b, c follow the winding of the cells; the opposite winding flips the sign. For
// a (0, 0), b (0, 2), c (2, 2) and d (1, 1) the determinant is 8. The arithmetic is exact, so 0
// really means on the circle.
int CCDT::InCircleSign(const CPoint& d, const CPoint& a, const CPoint& b, const CPoint& c) {
  // The determinant does not change when every point moves by -d, and then
  // the term of d vanishes. Coordinates within +-2^29 keep every product
  // inside 128 bits.
  const CPoint o(0, 0);
  const CPoint A(a.x - d.x, a.y - d.y), B(b.x - d.x, b.y - d.y), C(c.x - d.x, c.y - d.y);
  auto lift = [](const CPoint& p) { return __int128(LONGLONG(p.x) * p.x + LONGLONG(p.y) * p.y); };
  const __int128 det = lift(A) * Orient(B, C, o) - lift(B) * Orient(A, C, o) + lift(C) * Orient(A, B, o);
  return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

// ---------------------------------------------------------------- lifetime

CCDT::CCDT() { Reset(); }

CCDT::CCDT(LONG low, LONG high) { Reset(low, high); }

CCDT::~CCDT() { DeleteAllCells(); }

void CCDT::DeleteAllCells() {
  for (CPolygon* c = m_head; c;) {
    CPolygon* next = c->m_nextInList;
    // Neighbours go too: nobody needs to hear of it.
    for (auto& v : c->GetVertices()) v.neighbour = nullptr;
    // Cells later in the list may still point to this freed one. Each clears its own pointers just
    // before it goes, so none of them is followed.
    delete c;
    c = next;
  }
  m_head = m_tail = nullptr;
  m_count = 0;
  m_hint = nullptr;
}

// Starts again with the extent that is already set.
void CCDT::Reset() { Reset(m_min, m_max); }

void CCDT::Reset(LONG low, LONG high) {
  DeleteAllCells();
  // The side is at least 2 whatever is passed: low 10 and high 5 give 10 and 12.
  m_min = std::clamp(low, -kLargestExtent, kLargestExtent - 2);
  m_max = std::clamp(high, m_min + 2, kLargestExtent);
  // The corners are listed in the winding that makes Orient positive, and the cells made later
  // inherit it. The square itself is not cut into triangles; the first point inside it does that.
  CPolygon* square = new CPolygon(4);
  square->At(0).point = CPoint(m_min, m_min);
  square->At(1).point = CPoint(m_min, m_max);
  square->At(2).point = CPoint(m_max, m_max);
  square->At(3).point = CPoint(m_max, m_min);
  AddCell(square);
}

// The list owns the cell from here on. The newest cell becomes the start of the next search.
CPolygon* CCDT::AddCell(CPolygon* cell) {
  cell->m_prevInList = m_tail;
  cell->m_nextInList = nullptr;
  if (m_tail) m_tail->m_nextInList = cell;
  else m_head = cell;
  m_tail = cell;
  ++m_count;
  m_hint = cell;
  return cell;
}

// The cell is deleted, not just unlinked. A cell that was never in the list is accepted and leaves
// the count alone, and the hint is dropped so that Locate can't start from freed memory.
void CCDT::RemoveCell(CPolygon* cell) {
  if (!cell) return;
  if (cell == m_hint) m_hint = nullptr;
  if (cell->m_prevInList || m_head == cell) {
    if (cell->m_prevInList) cell->m_prevInList->m_nextInList = cell->m_nextInList;
    else m_head = cell->m_nextInList;
    if (cell->m_nextInList) cell->m_nextInList->m_prevInList = cell->m_prevInList;
    else m_tail = cell->m_prevInList;
    --m_count;
  }
  cell->m_prevInList = cell->m_nextInList = nullptr;
  delete cell;
}

// The copy lets callers add and remove cells while they go through the old set.
void CCDT::GetCells(std::vector<CPolygon*>& out) const {
  out.clear();
  out.reserve(size_t(m_count));
  for (CPolygon* c = m_head; c; c = c->m_nextInList) out.push_back(c);
}

// A single corner on the outer square is enough to leave a cell out.
int CCDT::CountInnerCells() const {
  int n = 0;
  for (const CPolygon* cell = m_head; cell; cell = cell->m_nextInList) {
    bool inner = true;
    for (int i = 0; i < cell->GetCount() && inner; ++i) inner = !IsSuperVertex(cell->GetPoint(i));
    if (inner) ++n;
  }
  return n;
}

// ---------------------------------------------------------------- points

CPolygon* CCDT::Locate(const CPoint& p, int& where, int& index) {
  // The result in `where` steers the callers: -3 means outside the cell with `index` as the edge
  // to cross, -2 means on vertex `index`, and 0 or more is the number of the edge that holds the
  // point.
  if (!m_head) return nullptr;
  // Walk across the first edge that has the point beyond it. In a
  // constrained triangulation such a walk may go round in circles; past a
  // generous number of steps every cell is asked instead.
  CPolygon* cell = m_hint ? m_hint : m_head;
  const int limit = m_count * 2 + 64;
  for (int steps = 0; cell && steps < limit; ++steps) {
    where = cell->LocatePoint(p, index);
    if (where != -3) return cell;
    cell = cell->At(index).neighbour;
  }
  // The walk left through an edge without a neighbour, so no cell is searched further.
  if (!cell) return nullptr;
  for (CPolygon* c = m_head; c; c = c->m_nextInList) {
    where = c->LocatePoint(p, index);
    if (where != -3) return c;
  }
  return nullptr;
}

// In the returned cell the point is vertex 0, whichever branch ran; legalising and InsertSegment
// build on that. A point that already exists adds nothing and only has its cell rotated. A point
// outside the domain gives null.
CPolygon* CCDT::InsertPoint(LONG x, LONG y) {
  if (!IsInDomain(x, y)) return nullptr;
  const CPoint p(x, y);
  int where = 0, index = 0;
  CPolygon* cell = Locate(p, where, index);
  if (!cell) return nullptr;
  if (where == -2) {
    cell->Rotate(-index);
  } else if (where >= 0 && cell->At(where).neighbour) {
    cell = SplitEdge(cell, where, p);
  } else {
    cell = SplitCell(cell, p);
  }
  m_hint = cell;
  return cell;
}

// A cell with n corners becomes n triangles around p. In each one edge 1 is the old outer edge,
// while edges 0 and 2 lead to the previous and the next triangle of the fan; for the starting
// square, edge 2 of the first meets edge 0 of the second.
CPolygon* CCDT::SplitCell(CPolygon* cell, const CPoint& p) {
  const int n = cell->GetCount();
  std::vector<CPolygon*> fan(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) fan[size_t(k)] = new CPolygon(3);
  for (int k = 0; k < n; ++k) {
    CPolygon* t = fan[size_t(k)];
    t->At(0).point = p;
    t->At(1).point = cell->GetPoint(k);
    t->At(2).point = cell->GetPoint(cell->Next(k));
    MoveEdge(t->At(1), std::move(cell->At(k)));
    t->At(0).neighbour = fan[size_t((k + n - 1) % n)];
    t->At(0).neighbourEdge = 2;
    t->At(2).neighbour = fan[size_t((k + 1) % n)];
    t->At(2).neighbourEdge = 0;
  }
  // The old cell's neighbours must not be cleared by its destruction.
  for (int k = 0; k < n; ++k) cell->At(k).neighbour = nullptr;
  RemoveCell(cell);
  for (CPolygon* t : fan) {
    AddCell(t);
    t->RelinkNeighbours();
  }
  // Flips change neighbouring triangles as well, so the whole fan has to be listed and linked
  // before the first one is legalised.
  for (CPolygon* t : fan) Legalize(t);
  return fan[0];
}

CPolygon* CCDT::SplitEdge(CPolygon* cell, int e, const CPoint& p) {
  // The point lies inside edge e: both cells that share the edge become
  // fans around it, and the two halves of the edge keep its constraint.
  CPolygon* other = cell->At(e).neighbour;
  const int j = cell->At(e).neighbourEdge;
  // A copy, because the halves are filled from it after the edges of both cells have been handed
  // out.
  const Vertex shared = cell->At(e);
  const CPoint va = cell->GetPoint(e), vb = cell->GetPoint(cell->Next(e));
  std::vector<CPoint> firstHalf, secondHalf;
  SplitControls(va, vb, shared.controls, p, firstHalf, secondHalf);

  auto fanOf = [&p](CPolygon* c, int skip, std::vector<CPolygon*>& out) {
    // Starting one past the shared edge leaves it out and fixes the order of the fan: the first
    // triangle begins at the far end of the edge. Two triangles sharing an edge give two new ones
    // on each side.
    const int n = c->GetCount();
    for (int s = 1; s < n; ++s) {
      const int k = (skip + s) % n;
      CPolygon* t = new CPolygon(3);
      t->At(0).point = p;
      t->At(1).point = c->GetPoint(k);
      t->At(2).point = c->GetPoint(c->Next(k));
      MoveEdge(t->At(1), std::move(c->At(k)));
      out.push_back(t);
    }
  };
  std::vector<CPolygon*> mine, theirs;
  fanOf(cell, e, mine);
  fanOf(other, j, theirs);
  for (size_t k = 0; k + 1 < mine.size(); ++k) Link(mine[k], 2, mine[k + 1], 0);
  for (size_t k = 0; k + 1 < theirs.size(); ++k) Link(theirs[k], 2, theirs[k + 1], 0);
  // mine.front() starts with p -> vb, theirs.back() ends with vb -> p;
  // mine.back() ends with va -> p, theirs.front() starts with p -> va.
  Link(mine.front(), 0, theirs.back(), 2);
  Link(mine.back(), 2, theirs.front(), 0);
  // Each side stores the control points in its own direction of travel, so the side that runs
  // against the original edge gets them reversed. The attribute lists are the same on both halves
  // and both sides.
  auto halfEdge = [&shared](Vertex& v, const std::vector<CPoint>& controls, bool reverse) {
    v.kind = shared.kind;
    v.controls = controls;
    if (reverse) std::reverse(v.controls.begin(), v.controls.end());
    for (int i = 0; i < 3; ++i) v.lists[i] = shared.lists[i];
  };
  halfEdge(mine.front()->At(0), secondHalf, false);
  halfEdge(theirs.back()->At(2), secondHalf, true);
  halfEdge(mine.back()->At(2), firstHalf, false);
  halfEdge(theirs.front()->At(0), firstHalf, true);

  // Cleared first because the outer links now belong to the new triangles, and deleting the old
  // cells must not undo them.
  for (int k = 0; k < cell->GetCount(); ++k) cell->At(k).neighbour = nullptr;
  for (int k = 0; k < other->GetCount(); ++k) other->At(k).neighbour = nullptr;
  RemoveCell(cell);
  RemoveCell(other);
  for (CPolygon* t : mine) {
    AddCell(t);
    t->RelinkNeighbours();
  }
  for (CPolygon* t : theirs) {
    AddCell(t);
    t->RelinkNeighbours();
  }
  for (CPolygon* t : mine) Legalize(t);
  for (CPolygon* t : theirs) Legalize(t);
  return mine.front();
}

// Tests the edge opposite vertex 0, which must be the inserted point. Constrained edges, edges
// without a neighbour and neighbours that aren't triangles are left as they are. A true result
// means that t and `other` were rewritten in place and both still have the point at vertex 0.
bool CCDT::LegalizeOne(CPolygon* t, CPolygon*& other) {
  if (t->GetCount() != 3) return false;
  Vertex& opposite = t->At(1);
  if (opposite.kind != CPolygon::kFree || !opposite.neighbour) return false;
  CPolygon* n = opposite.neighbour;
  if (n->GetCount() != 3) return false;
  const int s = opposite.neighbourEdge;
  const CPoint p = t->GetPoint(0);
  // The shared edge runs from corner s to s + 1 of the neighbour, so s + 2 is the corner across
  // from it.
  const CPoint d = n->GetPoint((s + 2) % 3);
  const int sign = InCircleSign(d, p, t->GetPoint(1), t->GetPoint(2));
  if (sign < 0) return false;
  // Four points on one circle allow both diagonals, and this comparison picks one: p (0, 0) with d
  // (10, 10) flips, p (10, 10) with d (0, 0) doesn't.
  if (sign == 0 && d.x <= p.x && d.y <= p.y) return false;

  // The three outer edges that change their place are taken out before either triangle is
  // overwritten. The fourth, edge 0 of t, stays where it is.
  Vertex t2 = std::move(t->At(2));
  Vertex n1 = std::move(n->At((s + 1) % 3)), n2 = std::move(n->At((s + 2) % 3));
  const CPoint t2p = t2.point;
  // t becomes (p, t1, d) and n becomes (p, d, t2).
  Vertex& a1 = t->At(1);
  Vertex& a2 = t->At(2);
  MoveEdge(a1, std::move(n1));
  a2.point = d;
  MakeFree(a2);
  Vertex& b0 = n->At(0);
  Vertex& b1 = n->At(1);
  Vertex& b2 = n->At(2);
  b0.point = p;
  MakeFree(b0);
  b1.point = d;
  MoveEdge(b1, std::move(n2));
  b2.point = t2p;
  MoveEdge(b2, std::move(t2));
  a2.neighbour = n;
  a2.neighbourEdge = 0;
  b0.neighbour = t;
  b0.neighbourEdge = 2;
  t->RelinkNeighbours();
  n->RelinkNeighbours();
  other = n;
  return true;
}

// A flip exposes two new edges opposite the point, and each has to be tested in turn. The explicit
// stack keeps a long chain of flips off the call stack.
void CCDT::Legalize(CPolygon* triangle) {
  // Depth first, as the recursive form would: a flip legalises its first
  // triangle completely before the second.
  std::vector<CPolygon*> stack{triangle};
  while (!stack.empty()) {
    CPolygon* t = stack.back();
    stack.pop_back();
    CPolygon* n = nullptr;
    if (!LegalizeOne(t, n)) continue;
    stack.push_back(n);
    stack.push_back(t);
  }
}

// ---------------------------------------------------------------- constraints

bool CCDT::InsertConstraint(const CPoint& a, const CPoint& b, DWORD attribute1, DWORD attribute2, DWORD attribute3,
                            int controlCount, const CPoint* controls) {
  // A segment needs two different ends. If the second end can't be inserted, the first one stays
  // in the triangulation although the result is false.
  if (SamePoint(a, b)) return false;
  if (!InsertPoint(a)) return false;
  if (!InsertPoint(b)) return false;
  std::vector<CPoint> points;
  // The control points are given in the direction from a to b. InsertSegment also takes their
  // count as the kind of the edge.
  for (int i = 0; i < controlCount && controls; ++i) points.push_back(controls[i]);
  return InsertSegment(a, b, attribute1, attribute2, attribute3, controlCount, points, 0);
}

void CCDT::MarkExistingEdge(CPolygon* h, int edge, bool bToA, DWORD a1, DWORD a2, DWORD a3, int n,
                            const std::vector<CPoint>& controls) {
  // An edge can carry several segments: every call with attributes appends one entry to each of
  // the three lists on both sides, so that equal indices belong together.
  Vertex& mine = h->At(edge);
  CPolygon* other = mine.neighbour;
  Vertex* sides[2] = {&mine, other ? &other->At(mine.neighbourEdge) : nullptr};
  // sides[0] runs b -> a when bToA, sides[1] the other way.
  for (int s = 0; s < 2; ++s) {
    Vertex* v = sides[s];
    if (!v) continue;
    // The control points come in the direction a to b, so exactly one side needs them reversed,
    // whichever way the edge runs in h.
    const bool reverse = (s == 0) == bToA;
    if (n > 0) {
      v->controls = controls;
      if (reverse) std::reverse(v->controls.begin(), v->controls.end());
    }
    if (a1 == DWORD(-1)) {
      // Without attributes only a free edge changes its kind; an edge that already carries data
      // keeps it.
      if (v->kind == CPolygon::kFree) v->kind = CPolygon::kConstrainedNoData;
    } else {
      v->kind = n;
      v->lists[0].push_back(a1);
      v->lists[1].push_back(a2);
      v->lists[2].push_back(a3);
    }
  }
}

bool CCDT::InsertSegment(const CPoint& a, const CPoint& b, DWORD a1, DWORD a2, DWORD a3, int n,
                         const std::vector<CPoint>& controls, int) {
  // The segment goes in from its end b towards a, one piece at a time: a
  // vertex that lies exactly on it ends a piece.
  CPoint end = b;
  // `curve` holds the control points of the part still to do, from a to `end`. Each finished piece
  // cuts its share off the far end.
  std::vector<CPoint> curve = controls;
  const int ringLimit = m_count * 4 + 64;
  for (int piece = 0; piece < 1 << 24; ++piece) {
    if (SamePoint(a, end)) return true;
    int where = 0, index = 0;
    CPolygon* h = Locate(end, where, index);
    // The end of every piece must already be a vertex; InsertConstraint sees to that for the first
    // piece.
    if (!h || where != -2) return false;
    h->Rotate(-index);

    // Find the triangle at `end` whose corner holds the direction to a.
    bool found = false;
    for (int step = 0; step < ringLimit && h; ++step) {
      if (h->GetCount() == 3) {
        const CPoint h1 = h->GetPoint(1), h2 = h->GetPoint(2);
        // Both values are at least 0 when the direction to a falls between h1 and h2, borders
        // included. With end (0, 0), h1 (0, 2), h2 (2, 2) and a (1, 3) they are 2 and 4.
        const LONGLONG c1 = Orient(a, end, h1), c2 = Orient(a, h2, end);
        if (c1 >= 0 && c2 >= 0) {
          found = true;
          break;
        }
      }
      CPolygon* next = h->At(0).neighbour;
      if (!next) break;
      // Read before the neighbour is rotated, since the index refers to its present order.
      const int k = h->At(0).neighbourEdge;
      // In the neighbour the shared edge runs h1 -> end: end is vertex k + 1.
      next->Rotate(-next->Next(k));
      h = next;
    }
    if (!found) return false;
    const CPoint h1 = h->GetPoint(1), h2 = h->GetPoint(2);
    std::vector<CPoint> first, second;
    if (SamePoint(h1, a)) {
      MarkExistingEdge(h, 0, true, a1, a2, a3, n, curve);
      return true;
    }
    if (SamePoint(h2, a)) {
      MarkExistingEdge(h, 2, false, a1, a2, a3, n, curve);
      return true;
    }
    if (Orient(a, end, h1) == 0 || Orient(a, h2, end) == 0) {
      // A vertex on the segment: the piece up to it is an existing edge.
      const bool viaH1 = Orient(a, end, h1) == 0;
      const CPoint z = viaH1 ? h1 : h2;
      // A vertex in line with the segment can also lie behind `end` or beyond a, and then it can't
      // end a piece.
      if (!Between(a, end, z)) return false;
      SplitControls(a, end, curve, z, first, second);
      // For a (0, 0), end (10, 0) and a vertex at (4, 0), the edge from (4, 0) to (10, 0) is
      // marked with the second part of the curve. The loop goes on with end at (4, 0) and the
      // first part.
      MarkExistingEdge(h, viaH1 ? 0 : 2, viaH1, a1, a2, a3, n, second);
      end = z;
      curve = first;
      continue;
    }

    // Walk the triangles the segment crosses, up to a or to the first vertex
    // on it.
    struct Step {
      CPolygon* cell;
      int entry;
    };
    std::vector<Step> crossed{{h, 1}};
    CPolygon* t = h;
    int crossing = 1;
    CPoint stop;
    bool ok = false;
    for (int step = 0; step < ringLimit; ++step) {
      CPolygon* nb = t->At(crossing).neighbour;
      // The walk only collects cells and changes no links, so giving up here leaves them whole.
      if (!nb || nb->GetCount() != 3) break;
      const int j = t->At(crossing).neighbourEdge;
      const CPoint z = nb->GetPoint((j + 2) % 3);
      crossed.push_back({nb, j});
      if (SamePoint(z, a)) {
        stop = z;
        ok = true;
        break;
      }
      const LONGLONG o = Orient(z, a, end);
      if (o == 0) {
        if (!Between(a, end, z)) break;
        stop = z;
        ok = true;
        break;
      }
      t = nb;
      // If z lies on the side of h1, the segment leaves between z and the right side, edge j + 2;
      // otherwise it leaves through edge j + 1.
      crossing = o > 0 ? (j + 2) % 3 : (j + 1) % 3;
    }
    if (!ok) return false;

    std::vector<CPoint> pieceControls = curve;
    // When a vertex on the segment ends the piece early, this piece takes the second part of the
    // curve and `first` is kept for the next round.
    if (!SamePoint(stop, a)) {
      SplitControls(a, end, curve, stop, first, second);
      pieceControls = second;
    }

    // The cavity: a left cell end, h1, ..., stop and a right cell stop, ...,
    // h2, end.
    CPolygon* left = new CPolygon();
    CPolygon* right = new CPolygon();
    auto& lv = left->GetVertices();
    auto& rv = right->GetVertices();
    {
      Vertex v0 = h->At(0);
      lv.push_back(v0);
      Vertex v1;
      v1.point = h1;
      lv.push_back(v1);
      Vertex r0 = h->At(2);
      rv.push_back(r0);
      Vertex r1;
      r1.point = end;
      rv.push_back(r1);
    }
    CPoint lastLeft = h1;
    for (size_t s = 1; s < crossed.size(); ++s) {
      CPolygon* nb = crossed[s].cell;
      const int j = crossed[s].entry;
      const CPoint z = nb->GetPoint((j + 2) % 3);
      const bool last = s + 1 == crossed.size();
      // The last triangle touches both sides of the segment at `stop` and gives one edge to each
      // cell. Those before it give their outer edge only to the side on which their far corner
      // lies.
      const bool toLeft = !last && Orient(z, a, end) > 0;
      if (last || toLeft) {
        // Edge lastLeft -> z is nb's edge j + 1.
        Vertex& tail = lv.back();
        MoveEdge(tail, std::move(nb->At((j + 1) % 3)));
        Vertex v;
        v.point = z;
        lv.push_back(v);
        lastLeft = z;
      }
      if (last || !toLeft) {
        // Edge z -> first of right is nb's edge j + 2.
        Vertex v = std::move(nb->At((j + 2) % 3));
        v.point = z;
        // The right cell grows at its front, because the walk goes from `end` to `stop` while its
        // corners run the other way.
        rv.insert(rv.begin(), std::move(v));
      }
    }
    // Closing edges: left stop -> end, right end -> stop.
    Vertex& lc = lv.back();
    Vertex& rc = rv.back();
    const bool noData = a1 == DWORD(-1);
    // The closing edge of the left cell runs in the direction from a to b and takes the control
    // points as they are; the right one is its mirror image. As the edge is new, its lists hold
    // exactly one entry, or none without attributes.
    lc.kind = noData ? CPolygon::kConstrainedNoData : n;
    lc.controls = pieceControls;
    rc.kind = lc.kind;
    rc.controls = pieceControls;
    std::reverse(rc.controls.begin(), rc.controls.end());
    for (auto& list : lc.lists) list.clear();
    for (auto& list : rc.lists) list.clear();
    if (!noData) {
      lc.lists[0] = {a1};
      lc.lists[1] = {a2};
      lc.lists[2] = {a3};
      rc.lists[0] = {a1};
      rc.lists[1] = {a2};
      rc.lists[2] = {a3};
    }
    lc.neighbour = right;
    lc.neighbourEdge = right->GetCount() - 1;
    rc.neighbour = left;
    rc.neighbourEdge = left->GetCount() - 1;

    for (const Step& s : crossed) {
      // The outer edges have moved to the two new cells, so the crossed triangles must go without
      // touching the cells around them.
      for (int k = 0; k < 3; ++k) s.cell->At(k).neighbour = nullptr;
      RemoveCell(s.cell);
    }
    // Both halves have to be listed and linked to their surroundings before either is cut up, as
    // the cutting relinks the neighbours again.
    AddCell(left);
    AddCell(right);
    left->RelinkNeighbours();
    right->RelinkNeighbours();
    RetriangulateCavity(left);
    RetriangulateCavity(right);
    if (SamePoint(stop, a)) return true;
    end = stop;
    curve = first;
  }
  return false;
}

// Cuts a polygon into triangles from its closing edge, which runs from the last corner to corner
// 0. The given cell stays in the list as the triangle on that edge, so the constraint on it
// survives; the remaining parts become new cells.
void CCDT::RetriangulateCavity(CPolygon* cell) {
  std::vector<CPolygon*> stack{cell};
  while (!stack.empty()) {
    CPolygon* c = stack.back();
    stack.pop_back();
    const int m = c->GetCount();
    if (m <= 3) continue;
    const CPoint c0 = c->GetPoint(0), cl = c->GetPoint(m - 1);
    int j = 1;
    // Looks for the corner whose circle with the closing edge holds no other candidate, which is
    // the Delaunay choice. A corner exactly on the circle doesn't replace the earlier one.
    for (int i = 2; i <= m - 2; ++i)
      if (InCircleSign(c->GetPoint(i), c0, c->GetPoint(j), cl) > 0) j = i;
    std::vector<Vertex> old = std::move(c->GetVertices());
    CPolygon* first = nullptr;
    CPolygon* second = nullptr;
    // With 5 corners and j = 2 the triangle is (0, 2, 4) and the rest falls into 0 to 2 and 2 to
    // 4. With j = 1, or j at the last corner but one, that side is an original edge and needs no
    // cell.
    if (j > 1) {
      first = new CPolygon();
      auto& v = first->GetVertices();
      v.assign(old.begin(), old.begin() + j + 1);
      MakeFree(v.back());
    }
    if (j < m - 2) {
      second = new CPolygon();
      auto& v = second->GetVertices();
      v.assign(old.begin() + j, old.end());
      MakeFree(v.back());
    }
    auto& tv = c->GetVertices();
    tv.assign(3, Vertex());
    tv[0] = old[0];
    tv[1] = old[size_t(j)];
    tv[2] = old[size_t(m - 1)];
    if (first) {
      // The outer edge data went to the new cell with its corners; what remains here is a free
      // inner edge between the two.
      MakeFree(tv[0]);
      Link(c, 0, first, first->GetCount() - 1);
    }
    if (second) {
      MakeFree(tv[1]);
      Link(c, 1, second, second->GetCount() - 1);
    } else {
      TakeEdge(tv[1], old[size_t(m - 2)]);
    }
    c->RelinkNeighbours();
    if (first) {
      AddCell(first);
      first->RelinkNeighbours();
    }
    if (second) {
      AddCell(second);
      second->RelinkNeighbours();
    }
    if (second) stack.push_back(second);
    if (first) stack.push_back(first);
  }
}

// ---------------------------------------------------------------- regions

namespace {

// Adds the label or removes it if present, so crossing a second border of the same region leaves
// it again: {3, 7} with 7 gives {3}, with 5 gives {3, 5, 7}. The list has to be sorted for the
// search.
void Toggle(std::vector<DWORD>& labels, DWORD v) {
  auto it = std::lower_bound(labels.begin(), labels.end(), v);
  if (it != labels.end() && *it == v) labels.erase(it);
  else labels.insert(it, v);
}

// Reading past the end gives 0 and Put ignores such an index, so the two sides of an edge may have
// lists of different length.
DWORD At(const std::vector<DWORD>& list, size_t j) { return j < list.size() ? list[j] : 0; }
void Put(std::vector<DWORD>& list, size_t j, DWORD v) {
  if (j < list.size()) list[j] = v;
}

}  // namespace

// Spreads region labels from a cell at the outer square, ring by ring. The label -1 stands for the
// outside, and an empty list marks a cell not yet reached, so the cells must come in without
// labels.
void CCDT::ClassifyRegions() {
  CPolygon* start = nullptr;
  for (CPolygon* c = m_head; c && !start; c = c->m_nextInList) {
    for (int i = 0; i < c->GetCount(); ++i)
      if (IsSuperVertex(c->GetPoint(i))) {
        start = c;
        break;
      }
  }
  if (!start) return;
  start->m_labels = {DWORD(-1)};

  struct Entry {
    CPolygon* from;
    int edge;
    CPolygon* to;
  };
  std::vector<Entry> frontier, next;
  auto enqueue = [](std::vector<Entry>& list, CPolygon* from) {
    for (int i = 0; i < from->GetCount(); ++i) {
      CPolygon* q = from->At(i).neighbour;
      if (q && q->m_labels.empty()) list.push_back({from, i, q});
    }
  };
  enqueue(frontier, start);
  while (!frontier.empty()) {
    next.clear();
    for (const Entry& e : frontier) {
      CPolygon* r = e.from;
      CPolygon* q = e.to;
      // Several cells of one ring may have queued the same neighbour; the first one decides its
      // labels.
      if (!q->m_labels.empty()) continue;
      Vertex& re = r->At(e.edge);
      if (re.kind < 0) {
        // An edge of negative kind separates nothing, so the labels pass through unchanged.
        q->m_labels = r->m_labels;
      } else {
        Vertex& qe = q->At(re.neighbourEdge);
        const size_t count = re.lists[0].size();
        if (r->m_labels.size() == 1 && r->m_labels[0] == DWORD(-1)) {
          for (size_t j = 0; j < count; ++j) {
            // Coming from outside, the larger of the two values is the region entered; with 0 and
            // 4 it is 4. It moves to the inner side's list 1, and the outer side is zeroed.
            const DWORD s = std::max(At(re.lists[1], j), At(re.lists[2], j));
            Put(qe.lists[1], j, s);
            Put(qe.lists[2], j, 0);
            Put(re.lists[0], j, 0);
            Put(re.lists[1], j, 0);
            Put(re.lists[2], j, 0);
            Toggle(q->m_labels, s);
          }
        } else {
          // An edge entry that names a label of this cell ends that region, and the far side gets
          // the entry's other value. From {2} across an entry with 2 and 5 the next cell gets {5}.
          // Labels that no entry names carry on.
          for (DWORD g : r->m_labels) {
            if (g == 0) continue;
            bool matched = false;
            for (size_t j = 0; j < count && !matched; ++j) {
              if (At(re.lists[1], j) == g) {
                Put(qe.lists[1], j, At(re.lists[2], j));
                matched = true;
              } else if (At(re.lists[2], j) == g) {
                Put(qe.lists[1], j, At(re.lists[1], j));
                Put(re.lists[1], j, g);
                matched = true;
              }
              if (matched) {
                Put(qe.lists[2], j, 0);
                Put(re.lists[2], j, 0);
                Put(qe.lists[0], j, 0);
              }
            }
            if (!matched) q->m_labels.push_back(g);
          }
          for (size_t i = 0; i < count; ++i) {
            const DWORD s = std::max(At(qe.lists[1], i), At(qe.lists[2], i));
            Put(qe.lists[1], i, s);
            Put(qe.lists[2], i, 0);
            if (s != 0) {
              Toggle(q->m_labels, s);
              // An entry crossed between two regions ends with 0 in list 0 on both sides. Towards
              // the outside s is 0, and the inner side keeps its value.
              Put(re.lists[0], i, 0);
            }
          }
        }
        // An empty list would count as not reached, so a cell with no region left is marked as
        // outside.
        if (q->m_labels.empty()) q->m_labels = {DWORD(-1)};
      }
      enqueue(next, q);
    }
    frontier.swap(next);
  }

  std::vector<CPolygon*> cells;
  GetCells(cells);
  for (CPolygon* c : cells) {
    // Cells that the spread never reached have no link to the outside cell and are dropped.
    if (c->m_labels.empty()) {
      RemoveCell(c);
      continue;
    }
    if (c->m_labels[0] != DWORD(-1)) continue;
    bool keep = false;
    for (int i = 0; i < c->GetCount(); ++i) {
      auto& list = c->At(i).lists[0];
      // Zeros are the entries cancelled above. An outside cell is kept only if one of its edges
      // still has an entry; its labels are then emptied, which tells it apart from the inner
      // cells.
      list.erase(std::remove(list.begin(), list.end(), DWORD(0)), list.end());
      if (!list.empty()) keep = true;
    }
    if (keep) c->m_labels.clear();
    else RemoveCell(c);
  }
}

// ---------------------------------------------------------------- Voronoi cells

CPolygon* CCDT::BuildVoronoiCell(CPolygon* t, int k) {
  const CPoint v = t->GetPoint(k);
  CPolygon* cell = new CPolygon();
  cell->m_labels = t->m_labels;
  auto& out = cell->GetVertices();
  auto halves = [](const Vertex& edge, const CPoint& from, const CPoint& to, CDoublePointArray& l,
                   CDoublePointArray& r) {
    CDoublePointArray curve;
    curve.Add(CDoublePoint(from));
    for (const CPoint& c : edge.controls) curve.Add(CDoublePoint(c));
    curve.Add(CDoublePoint(to));
    curve.Split(0.5, l, r);
  };
  auto boundaryEdge = [](const Vertex& edge, const CDoublePointArray& half, Vertex& into) {
    into.kind = edge.kind;
    into.controls.clear();
    for (int i = 1; i + 1 < half.GetSize(); ++i) into.controls.push_back(half[i].ToPoint());
    if (edge.kind != CPolygon::kFree) into.lists[0] = edge.lists[0];
  };

  const Vertex& startEdge = t->At(k);
  // A constrained edge or one without a neighbour bounds the cell. Then the outline starts at the
  // vertex itself and runs along half of that edge before it turns to the triangle centres.
  const bool fromBoundary = startEdge.kind != CPolygon::kFree || !startEdge.neighbour;
  if (fromBoundary) {
    CDoublePointArray l, r;
    halves(startEdge, v, t->GetPoint(t->Next(k)), l, r);
    Vertex first;
    first.point = v;
    boundaryEdge(startEdge, l, first);
    out.push_back(first);
    Vertex mid;
    mid.point = l[l.GetSize() - 1].ToPoint();
    out.push_back(mid);
  }
  CPolygon* cur = t;
  int vi = k;
  const int limit = m_count + 8;
  for (int step = 0; step < limit; ++step) {
    Vertex centre;
    centre.point = cur->GetCentre(true);
    out.push_back(centre);
    // The edge that arrives at the vertex is the next one to cross. Seen from the neighbour it
    // leaves the vertex, so its index there is also the index of the vertex.
    const int in = cur->Prev(vi);
    const Vertex& e = cur->At(in);
    if (e.kind != CPolygon::kFree || !e.neighbour) {
      // A border met after a start on a free edge means that the walk began in the middle of the
      // fan. The result is null, and BuildVoronoiCells tries the same point again from another
      // triangle.
      if (!fromBoundary) break;
      CDoublePointArray l, r;
      halves(e, cur->GetPoint(in), v, l, r);
      Vertex mid;
      // The last half edge runs from the middle of the border back to the vertex, which closes the
      // outline.
      mid.point = r[0].ToPoint();
      boundaryEdge(e, r, mid);
      out.push_back(mid);
      return cell;
    }
    CPolygon* nb = e.neighbour;
    vi = e.neighbourEdge;
    // Back at the first triangle: the outline of an inner vertex is complete, but one that began
    // at a border never met its second border.
    if (nb == t) {
      if (fromBoundary) break;
      return cell;
    }
    cur = nb;
  }
  delete cell;
  return nullptr;
}

void CCDT::BuildVoronoiCells() {
  std::vector<CPolygon*> old;
  GetCells(old);
  std::vector<CPolygon*> built;
  std::map<std::pair<LONG, LONG>, CPolygon*> byPoint;
  for (CPolygon* c : old) {
    for (int k = 0; k < c->GetCount(); ++k) {
      const CPoint p = c->GetPoint(k);
      if (IsSuperVertex(p)) continue;
      const auto key = std::make_pair(p.x, p.y);
      // A point is a corner of several triangles but gets one cell. Only a success is recorded, so
      // a failed start leaves the other triangles to try.
      if (byPoint.count(key)) continue;
      if (CPolygon* cell = BuildVoronoiCell(c, k)) {
        byPoint[key] = cell;
        built.push_back(cell);
      }
    }
  }
  // The triangles go only after the last cell is built, since building walks their links. The new
  // cells are not linked to each other.
  for (CPolygon* c : old) {
    for (int k = 0; k < c->GetCount(); ++k) c->At(k).neighbour = nullptr;
    RemoveCell(c);
  }
  for (CPolygon* c : built) AddCell(c);
}

// ---------------------------------------------------------------- merging

CPolygon* CCDT::MergeAcross(CPolygon* c, int k) {
  // Absorbs the triangle across edge k into c and returns it cut off from its neighbours but still
  // in the list; the caller has to remove it. Null means that nothing changed.
  Vertex& e = c->At(k);
  if (e.kind != CPolygon::kFree || !e.neighbour) return nullptr;
  CPolygon* n = e.neighbour;
  if (n->GetCount() != 3) return nullptr;
  const int j = e.neighbourEdge;
  const int cn = c->GetCount();
  auto& cv = c->GetVertices();
  const Vertex third1 = n->At((j + 1) % 3);  // c[k] -> x
  const Vertex third2 = n->At((j + 2) % 3);  // x -> c[k + 1]
  const CPoint x = n->GetPoint((j + 2) % 3);
  const int after = c->Next(k), before = c->Prev(k);
  // Here the triangle shares two edges with c, and joining it takes a corner away. In the plain
  // case below c gains the corner x, so a triangle becomes a quadrilateral.
  if (c->At(after).neighbour == n) {
    // n wraps vertex k + 1: it goes, and n's remaining edge c[k] -> x
    // replaces the two shared ones.
    if (c->At(after).kind != CPolygon::kFree) return nullptr;
    TakeEdge(cv[size_t(k)], third1);
    cv.erase(cv.begin() + after);
  } else if (cn > 3 && c->At(before).neighbour == n) {
    // n wraps vertex k the same way from the other side.
    if (c->At(before).kind != CPolygon::kFree) return nullptr;
    TakeEdge(cv[size_t(before)], third2);
    cv.erase(cv.begin() + k);
  } else {
    TakeEdge(cv[size_t(k)], third1);
    Vertex v = third2;
    v.point = x;
    cv.insert(cv.begin() + k + 1, v);
  }
  for (Vertex& v : cv)
    if (v.neighbour == n) v.neighbour = nullptr;
  for (int i = 0; i < 3; ++i) n->At(i).neighbour = nullptr;
  c->RelinkNeighbours();
  return n;
}

void CCDT::MergeInside(const CDoublePoint* outline, int count, int tagA, int tagB) {
  std::vector<CPolygon*> cells;
  GetCells(cells);
  std::unordered_set<CPolygon*> absorbed;
  for (CPolygon* c : cells) {
    // Absorbed cells are still in the snapshot and must not be grown or tagged. Cells that aren't
    // inside the outline keep their tags.
    if (absorbed.count(c) || !c->IsInside(outline, count, 1.0)) continue;
    for (bool merged = true; merged;) {
      merged = false;
      for (int k = 0; k < c->GetCount(); ++k) {
        const Vertex& e = c->At(k);
        if (e.kind != CPolygon::kFree || !e.neighbour || !e.neighbour->IsInside(outline, count, 1.0)) continue;
        if (CPolygon* gone = MergeAcross(c, k)) {
          absorbed.insert(gone);
          merged = true;
          // The merge has shifted the corners and ended the life of `e`, so the search starts
          // again at the first edge.
          break;
        }
      }
    }
    c->m_tagA = tagA;
    c->m_tagB = tagB;
  }
  // Deleting waits until here because the loop above still compares these pointers.
  for (CPolygon* c : cells)
    if (absorbed.count(c)) RemoveCell(c);
}
