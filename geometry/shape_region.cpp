/*
 * Shapes are turned into lists of contours, combined by boolean codes and written back as shape
 * records. A contour is a linked ring of vertices, each holding the edge that leads to the next
 * one; an open contour is a ring cut before its first vertex. Combine nudges the second region,
 * inserts every crossing into both regions as a pair of linked vertices, and has
 * ShapeRegionBoolean walk the rings, changing from one to the other at crossings. The walk depends
 * on marks kept in the vertices, edges and contours, so crossings must be in place before it, and
 * Restore takes them out afterwards. SetFromShapeCore then writes the contours back, one group per
 * call.
 */
#include "geometry/shape_region.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/values/double_point_array.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"

namespace {

// How far a vertex moves off an exact contact.
constexpr double kPerturbation = 0.00001;
// Vertices closer than this are one point when result loops are split.
constexpr double kLoopTouch = 0.01;

// A walk that cannot end on good input ends here on damaged input.
int WalkLimit(const CShapeRegion* a, const CShapeRegion* b) {
  // The limit grows with the input: two squares with two crossings each have 12 vertices in all,
  // which gives (16 + 12) * 4 = 112 steps.
  long n = 16;
  for (const CShapeRegion* c = a; c; c = c->GetNextContour()) n += c->GetVertexCount();
  for (const CShapeRegion* c = b; c; c = c->GetNextContour()) n += c->GetVertexCount();
  return int(std::min(n * 4, 1L << 28));
}

}  // namespace

// ---------------------------------------------------------------- edges and vertices

RegionEdge::RegionEdge(int count, const CDoublePoint* points, CEdge* from) : source(from) {
  // At most two control points are kept, the number a cubic needs.
  controlCount = std::clamp(count, 0, 2);
  for (int i = 0; i < controlCount && points; ++i) controls[i] = points[i];
}

RegionEdge RegionEdge::Reversed() const {
  RegionEdge r = *this;
  // Only a cubic has an order to turn round; a single control point serves both directions.
  if (controlCount == 2) std::swap(r.controls[0], r.controls[1]);
  return r;
}

// Both vertices of a crossing stand for the same point, so both are marked; otherwise the walk
// could start there again from the other ring.
void RegionVertex::SetVisited() {
  visited = true;
  if (neighbour) neighbour->visited = true;
}

// The search includes v itself. Null means that an open contour ended or that the ring holds
// nothing but crossings.
RegionVertex* NextPlainVertex(RegionVertex* v) {
  RegionVertex* start = v;
  for (RegionVertex* p = v; p;) {
    if (!p->intersection) return p;
    p = p->next;
    if (p == start) return nullptr;
  }
  return nullptr;
}

// ---------------------------------------------------------------- construction

CShapeRegion::CShapeRegion() = default;

// Every record becomes a vertex or an edge, with points mapped by the shape's own transform and
// then by `matrix`. The matrix is kept in each contour because control points are later computed
// afresh from the source records, which must therefore outlive the region.
CShapeRegion::CShapeRegion(CShapeCore* core, const CMatrix3* matrix) {
  m_separate = true;
  m_hasMatrix = matrix != nullptr;
  if (matrix) m_matrix = *matrix;
  if (!core) return;
  std::unique_ptr<CShapeCore> plain;
  bool keepSources = true;
  if (core->IsAutoShape()) {
    plain = std::make_unique<CShapeCore>();
    plain->RegenerateAutoShape(*core);
    core = plain.get();
    // The temporary outline goes when the region is built: its records
    // cannot serve as sources later.
    keepSources = false;
  }
  auto image = [&](const CShapeRecord* r, int index) {
    CDoublePoint p = r->GetTransformedEndPoint(index);
    return matrix ? matrix->TransformPoint(p) : p;
  };
  CShapeRegion* current = this;
  RegionVertex* vertex = nullptr;          // the start of the next edge
  const CShapeRecord* startMove = nullptr;  // the contour's move-to
  const CShapeRecord* prev = nullptr;
  auto closeOpen = [&](const CShapeRecord* last) {
    // A contour whose last edge misses its start point stays open.
    if (!last || !last->IsEdge() || !startMove || last->GetEndPoint() == startMove->GetEndPoint()) return;
    const CDoublePoint p = image(last, 0);
    current->AddVertex(p.x, p.y, last->GetVertexType());
    current->Open();
  };
  for (POSITION pp = core->GetParts().GetHeadPosition(); pp;) {
    CShapeWithStyle* part = core->GetParts().GetNext(pp);
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      CShapeRecord* r = part->GetNext(pos);
      if (r->IsEdge()) {
        // The end of an edge becomes a vertex only when another edge follows. The last edge of a
        // closed contour thus adds no second vertex at the start: a move-to and four edges of a
        // square give four vertices.
        if (prev && prev->IsEdge() && vertex) {
          const CDoublePoint p = image(prev, 0);
          vertex = current->AddVertex(p.x, p.y, prev->GetVertexType());
        }
        // This holds only before the first record of the whole core. With no move-to to compare
        // with, closeOpen leaves such a contour closed.
        if (!vertex) {
          // A contour that starts without a move-to starts at the pen.
          const CDoublePoint s = r->GetStartPoint();
          const CMatrix3 m = r->GetShapeMatrix();
          CDoublePoint p = m.TransformPointPerspective(s);
          if (matrix) p = matrix->TransformPoint(p);
          vertex = current->AddVertex(p.x, p.y, 0);
          startMove = nullptr;
        }
        CDoublePoint controls[2];
        const int n = std::min(r->GetControlPointCount(), 2);
        for (int i = 0; i < n; ++i) controls[i] = image(r, i + 1);
        delete vertex->edge;
        vertex->edge = new RegionEdge(n, controls, keepSources ? static_cast<CEdge*>(r) : nullptr);
      } else {
        if (current->m_first && prev && prev->IsEdge()) closeOpen(prev);
        if (current->m_first) {
          if (prev && !prev->IsEdge() && current->m_count == 1) {
            // A move-to right after a move-to: the lone vertex goes.
            current->RemoveVertex(current->m_first);
          } else {
            auto* next = new CShapeRegion();
            next->m_hasMatrix = m_hasMatrix;
            next->m_matrix = m_matrix;
            current->m_next = next;
            current = next;
          }
        }
        const CDoublePoint p = image(r, 0);
        vertex = current->AddVertex(p.x, p.y, r->GetVertexType());
        startMove = r;
      }
      prev = r;
    }
  }
  // The last contour has no following move-to to finish it, so its open end is checked here.
  if (prev && prev->IsEdge()) closeOpen(prev);
}

CShapeRegion::~CShapeRegion() { Clear(); }

// Clearing a contour also destroys every contour after it. Code that wants to delete a single one
// must detach its successors first.
void CShapeRegion::Clear() {
  // This contour's vertices, then the following contours one by one (no
  // recursion: lists can be long).
  auto clearVertices = [](CShapeRegion* c) {
    RegionVertex* v = c->m_first;
    // The ring is cut before the walk, which would otherwise come back to vertices already
    // deleted.
    if (v && v->prev) v->prev->next = nullptr;
    while (v) {
      RegionVertex* n = v->next;
      delete v;
      v = n;
    }
    c->m_first = nullptr;
    c->m_count = 0;
  };
  clearVertices(this);
  CShapeRegion* c = m_next;
  m_next = nullptr;
  while (c) {
    CShapeRegion* n = c->m_next;
    // With its link cleared, the contour's destructor finds no followers and deletes itself alone.
    c->m_next = nullptr;
    delete c;
    c = n;
  }
}

int CShapeRegion::GetContourCount() const {
  int n = 0;
  for (const CShapeRegion* c = this; c; c = c->m_next) ++n;
  return n;
}

// A first vertex without a predecessor is the sign of an open contour. In a closed one the new
// vertex goes between the last and the first, and a lone vertex is linked to itself.
RegionVertex* CShapeRegion::AppendVertex(RegionVertex* v) {
  if (!m_first) {
    m_first = v;
    v->next = v->prev = v;
  } else if (!m_first->prev) {
    // An open contour: after its last vertex.
    RegionVertex* last = m_first;
    while (last->next) last = last->next;
    last->next = v;
    v->prev = last;
    v->next = nullptr;
  } else {
    RegionVertex* last = m_first->prev;
    last->next = v;
    v->prev = last;
    v->next = m_first;
    m_first->prev = v;
  }
  ++m_count;
  return v;
}

RegionVertex* CShapeRegion::AddVertex(double x, double y, int data) {
  auto* v = new RegionVertex(x, y);
  v->vertexData = data;
  return AppendVertex(v);
}

// Besides closing the gap, this clears the partner's link back to the vertex, so that a crossing
// removed from one region leaves no dangling pointer in the other. The partner itself stays in its
// ring.
void CShapeRegion::RemoveVertex(RegionVertex* v) {
  if (!v) return;
  if (v->next == v) {
    m_first = nullptr;
  } else {
    if (v->prev) v->prev->next = v->next;
    if (v->next) v->next->prev = v->prev;
    if (m_first == v) m_first = v->next;
  }
  if (v->neighbour && v->neighbour->neighbour == v) v->neighbour->neighbour = nullptr;
  delete v;
  --m_count;
}

// The ring is cut between its last and first vertices, and the last vertex loses its edge because
// that edge now leads nowhere. Empty and already open contours are left alone.
void CShapeRegion::Open() {
  if (!m_first || !m_first->prev) return;
  RegionVertex* last = m_first->prev;
  last->next = nullptr;
  delete last->edge;
  last->edge = nullptr;
  m_first->prev = nullptr;
}

// Crossings between two plain vertices are kept in order of alpha: 0.5 goes between 0.2 and 0.7.
// The walk would pass them in the wrong order otherwise. The search begins at `start` itself,
// whose alpha must be below that of p, or p would land in front of it.
void CShapeRegion::InsertByAlpha(RegionVertex* p, RegionVertex* start, RegionVertex* end) {
  RegionVertex* cur = start;
  while (cur && cur != end && p->alpha > cur->alpha) cur = cur->next;
  // Before cur (or at the end of an open ring when the walk fell off it).
  RegionVertex* before = cur ? cur->prev : nullptr;
  if (!cur) {
    before = start;
    while (before->next) before = before->next;
  }
  p->prev = before;
  p->next = cur;
  if (before) before->next = p;
  if (cur) cur->prev = p;
  if (cur == m_first && before == nullptr) m_first = p;
  ++m_count;
}

// A whole chain can be appended. This list then owns it and deletes it along with its own
// contours.
void CShapeRegion::AppendContour(CShapeRegion* other) {
  CShapeRegion* last = this;
  while (last->m_next) last = last->m_next;
  last->m_next = other;
}

// Only this contour is searched, not the ones after it. With unvisitedOnly false, the question is
// just whether the contour is crossed at all.
RegionVertex* CShapeRegion::FindUnvisitedIntersection(bool unvisitedOnly) const {
  RegionVertex* v = m_first;
  for (int i = 0; v && i < m_count; ++i, v = v->next)
    if (v->intersection && (!unvisitedOnly || !v->visited)) return v;
  return nullptr;
}

bool CShapeRegion::AllEdgesUsed() const {
  for (const CShapeRegion* c = this; c; c = c->m_next) {
    RegionVertex* v = c->m_first;
    for (int i = 0; v && i < c->m_count; ++i, v = v->next)
      if (v->edge && !v->edge->used) return false;
  }
  return true;
}

// Crossings become plain vertices in the copy, since marks, alphas and neighbours are not taken
// over. The separate flag and the twin are not copied either.
CShapeRegion* CShapeRegion::CopyContour() const {
  auto* copy = new CShapeRegion();
  copy->m_hasMatrix = m_hasMatrix;
  copy->m_matrix = m_matrix;
  RegionVertex* v = m_first;
  for (int i = 0; v && i < m_count; ++i, v = v->next) {
    RegionVertex* c = copy->AddVertex(v->x, v->y, v->vertexData);
    if (v->edge) c->edge = new RegionEdge(*v->edge);
  }
  if (m_first && !m_first->prev) copy->Open();
  return copy;
}

// The shift also goes into the matrix, because curves with a source record are recomputed through
// it; they would jump back to the old place otherwise. All following contours move as well.
void CShapeRegion::ShiftBy(const CDoublePoint& d) {
  CMatrix3 shift;
  shift.SetTranslation(d);
  for (CShapeRegion* c = this; c; c = c->m_next) {
    RegionVertex* v = c->m_first;
    for (int i = 0; v && i < c->m_count; ++i, v = v->next) {
      v->x += d.x;
      v->y += d.y;
      if (v->edge)
        for (int k = 0; k < v->edge->controlCount; ++k) v->edge->controls[k] += d;
    }
    if (c->m_hasMatrix) c->m_matrix *= shift;
    else c->m_matrix = shift;
    c->m_hasMatrix = true;
  }
}

// ---------------------------------------------------------------- geometry

CDoublePoint CShapeRegion::SourcePoint(const CEdge* source, int index) const {
  const CDoublePoint p = source->GetTransformedEndPoint(index);
  return m_hasMatrix ? m_matrix.TransformPoint(p) : p;
}

// The result is the full control polygon of 2 to 4 points. Where there is a source record its
// control points are used, because the stored ones may by now describe only the first part of a
// split curve. So a0 and a1 have to be the ends of the whole source edge in that case.
void CShapeRegion::EdgePolygon(RegionVertex* a0, RegionVertex* a1, std::vector<CDoublePoint>& out) const {
  out.clear();
  out.push_back(a0->Point());
  if (const RegionEdge* e = a0->edge) {
    for (int i = 0; i < e->controlCount; ++i)
      out.push_back(e->source ? SourcePoint(e->source, i + 1) : e->controls[i]);
  }
  out.push_back(a1->Point());
}

// When an edge ends exactly on the other edge, it is unclear whether the contours cross there. One
// end vertex is therefore moved a little into its own edge: for a line from (0, 0) to (10, 0) with
// uA = 1, the end moves to (9.99999, 0). Only the first matching end moves, those of A before
// those of B. On a curve the amount is a step of the parameter, not a distance.
void CShapeRegion::PerturbVertex(RegionVertex* a0, RegionVertex* a1, CShapeRegion* b, RegionVertex* b0,
                                 RegionVertex* b1, double uA, double uB) {
  RegionVertex* moving = nullptr;
  RegionVertex* other = nullptr;
  const CShapeRegion* owner = this;
  bool atStart = true;
  RegionVertex* from = nullptr;
  RegionVertex* to = nullptr;
  if (uA == 0.0) moving = a0, other = a1, from = a0, to = a1;
  else if (uA == 1.0) moving = a1, other = a0, from = a0, to = a1, atStart = false;
  else if (uB == 0.0) moving = b0, other = b1, from = b0, to = b1, owner = b;
  else if (uB == 1.0) moving = b1, other = b0, from = b0, to = b1, owner = b, atStart = false;
  if (!moving || !owner) return;
  std::vector<CDoublePoint> poly;
  owner->EdgePolygon(from, to, poly);
  CDoublePoint p;
  if (poly.size() > 2) {
    CDoublePointArray curve(poly.data(), int(poly.size()));
    p = curve.PointAt(atStart ? kPerturbation : 1 - kPerturbation);
  } else {
    CDoublePoint dir = other->Point() - moving->Point();
    const double len = dir.Length();
    if (!(len > 0)) return;
    p = moving->Point() + dir * (kPerturbation / len);
  }
  moving->x = p.x;
  moving->y = p.y;
}

// The three output lists run in parallel, one entry per crossing, with alphas that count from 0 to
// 1 over the edges as passed in. A contact at an end of either edge yields no crossing; it only
// moves a vertex, so the call can change both regions.
int CShapeRegion::IntersectEdges(RegionVertex* a0, RegionVertex* a1, CShapeRegion* b, RegionVertex* b0,
                                 RegionVertex* b1, std::vector<CDoublePoint>& points, std::vector<double>& alphasA,
                                 std::vector<double>& alphasB) {
  points.clear();
  alphasA.clear();
  alphasB.clear();
  {
    // Boxes of the stored control polygons first: most pairs are far apart.
    auto box = [](const RegionVertex* v0, const RegionVertex* v1, double r[4]) {
      r[0] = std::min(v0->x, v1->x), r[1] = std::min(v0->y, v1->y);
      r[2] = std::max(v0->x, v1->x), r[3] = std::max(v0->y, v1->y);
      if (const RegionEdge* e = v0->edge)
        for (int i = 0; i < e->controlCount; ++i) {
          r[0] = std::min(r[0], e->controls[i].x), r[1] = std::min(r[1], e->controls[i].y);
          r[2] = std::max(r[2], e->controls[i].x), r[3] = std::max(r[3], e->controls[i].y);
        }
    };
    // Stored control points describe the edge only up to the next vertex
    // once a curve has been split at crossings.
    auto exact = [](const RegionVertex* v0, const RegionVertex* v1) {
      return v1 == v0->next || !v0->edge || v0->edge->controlCount == 0;
    };
    if (exact(a0, a1) && exact(b0, b1)) {
      double ra[4], rb[4];
      box(a0, a1, ra);
      box(b0, b1, rb);
      // The slack keeps pairs whose boxes just touch from being rejected because of rounding.
      const double slack = 1e-6;
      if (ra[0] > rb[2] + slack || rb[0] > ra[2] + slack || ra[1] > rb[3] + slack || rb[1] > ra[3] + slack) return 0;
    }
  }
  const bool curvedA = a0->edge && a0->edge->controlCount > 0;
  const bool curvedB = b0->edge && b0->edge->controlCount > 0;
  if (curvedA || curvedB) {
    std::vector<CDoublePoint> pa, pb;
    EdgePolygon(a0, a1, pa);
    b->EdgePolygon(b0, b1, pb);
    const CDoublePointArray ca(pa.data(), int(pa.size())), cb(pb.data(), int(pb.size()));
    const CDoubleRect ra = ca.GetBounds(), rb = cb.GetBounds();
    if (ra.left > rb.right || rb.left > ra.right || ra.top > rb.bottom || rb.top > ra.bottom) return 0;
    std::vector<double> ta, tb;
    CDoublePointArray onA, onB;
    ca.Intersect(cb, ta, tb, onA, onB, false);
    // Going backwards keeps the indices still to come valid while entries are erased. onB is not
    // trimmed, as only the points on A are returned.
    for (size_t i = ta.size(); i-- > 0;) {
      if (ta[i] == 0.0 || ta[i] == 1.0 || tb[i] == 0.0 || tb[i] == 1.0) {
        PerturbVertex(a0, a1, b, b0, b1, ta[i], tb[i]);
        ta.erase(ta.begin() + std::ptrdiff_t(i));
        tb.erase(tb.begin() + std::ptrdiff_t(i));
        onA.RemoveAt(int(i));
      }
    }
    for (size_t i = 0; i < ta.size(); ++i) {
      points.push_back(onA[int(i)]);
      alphasA.push_back(ta[i]);
      alphasB.push_back(tb[i]);
    }
    return int(ta.size());
  }
  const double ax = a1->x - a0->x, ay = a1->y - a0->y;
  const double bx = b1->x - b0->x, by = b1->y - b0->y;
  // A quick rejection by boxes.
  if (std::max(a0->x, a1->x) < std::min(b0->x, b1->x) || std::max(b0->x, b1->x) < std::min(a0->x, a1->x) ||
      std::max(a0->y, a1->y) < std::min(b0->y, b1->y) || std::max(b0->y, b1->y) < std::min(a0->y, a1->y))
    return 0;
  const double den = by * ax - bx * ay;
  // Parallel edges, collinear ones included, report nothing. Combine shifts one region beforehand
  // so that overlapping edges do not lie on one line.
  if (den == 0) return 0;
  // For A from (0, 0) to (10, 0) and B from (4, -5) to (4, 5), den is 100, uA is 40 / 100 = 0.4
  // and uB is 50 / 100 = 0.5, which puts the crossing at (4, 0).
  const double uA = (bx * (a0->y - b0->y) - by * (a0->x - b0->x)) / den;
  const double uB = (ax * (a0->y - b0->y) - ay * (a0->x - b0->x)) / den;
  if (uA == 0.0 || uA == 1.0 || uB == 0.0 || uB == 1.0) {
    PerturbVertex(a0, a1, b, b0, b1, uA, uB);
    return 0;
  }
  if (uA > 0 && uA < 1 && uB > 0 && uB < 1) {
    points.emplace_back(a0->x + uA * ax, a0->y + uA * ay);
    alphasA.push_back(uA);
    alphasB.push_back(uB);
    return 1;
  }
  return 0;
}

// Crossings of a ray that comes from far left and ends at the point are counted over this contour
// and all after it. An odd number means inside, so a point in a hole counts as outside. The method
// cannot be const, because an exact contact moves a vertex.
bool CShapeRegion::Contains(const CDoublePoint& point) {
  CShapeRegion ray;
  RegionVertex* r0 = ray.AddVertex(-10000000.0, point.y, 0);
  RegionVertex* r1 = ray.AddVertex(point.x, point.y, 0);
  std::vector<CDoublePoint> pts;
  std::vector<double> ta, tb;
  int crossings = 0;
  for (CShapeRegion* c = this; c; c = c->m_next) {
    RegionVertex* q = c->m_first;
    for (int i = 0; q && i < c->m_count; ++i, q = q->next) {
      // An edge with a source is tested once in full, from its plain vertex to the next plain one.
      // The crossings on it carry copies of the same edge and would count it again. Edges without
      // a source are tested piece by piece with their stored control points.
      if (q->intersection && q->edge && q->edge->source) continue;
      RegionVertex* to = q->next;
      if (!to) break;
      if (!q->edge || q->edge->source) to = NextPlainVertex(to);
      if (!to) continue;
      crossings += c->IntersectEdges(q, to, &ray, r0, r1, pts, ta, tb);
    }
  }
  return crossings % 2 == 1;
}

// Two contours are the same when their vertices and control points agree from some starting
// vertex, in either direction. Inserted crossings would change the counts, so the comparison
// belongs before any are added.
bool CShapeRegion::IsSameContour(const CShapeRegion* u, const CShapeRegion* w) {
  if (u->m_count != w->m_count) return false;
  if (!u->m_first && !w->m_first) return true;
  if (!u->m_first || !w->m_first) return false;
  auto controlsOf = [](const RegionEdge* e, bool reverse, CDoublePoint out[2]) {
    const int n = e ? e->controlCount : 0;
    for (int i = 0; i < n; ++i) out[i] = e->controls[reverse ? n - 1 - i : i];
    return n;
  };
  RegionVertex* search = w->m_first;
  for (int tries = 0; search && tries < w->m_count; ++tries, search = search->next) {
    if (!(search->Point() == u->m_first->Point())) continue;
    // Forward when the next vertices agree, else w backward.
    const bool forward = u->m_first->next && search->next && u->m_first->next->Point() == search->next->Point() &&
                         (u->m_first->edge ? u->m_first->edge->controlCount : 0) ==
                             (search->edge ? search->edge->controlCount : 0);
    RegionVertex* a = u->m_first;
    RegionVertex* b = search;
    bool same = true;
    for (int k = 0; k < u->m_count; ++k) {
      if (!a || !b || !(a->Point() == b->Point())) {
        same = false;
        break;
      }
      CDoublePoint ca[2], cb[2];
      const int na = controlsOf(a->edge, false, ca);
      // Walked backward, the step from b to its predecessor uses the edge that leads into b, with
      // its control points in reverse order.
      const int nb = forward ? controlsOf(b->edge, false, cb) : controlsOf(b->PrevEdge(), true, cb);
      // Differing control points end the comparison at once, while differing vertices only rule
      // out this starting vertex.
      if (na != nb) return false;
      for (int i = 0; i < na; ++i)
        if (!(ca[i] == cb[i])) return false;
      a = a->next;
      b = forward ? b->next : b->prev;
    }
    if (same) return true;
  }
  return false;
}

// ---------------------------------------------------------------- crossings

void CShapeRegion::InsertIntersections(CShapeRegion* a, CShapeRegion* b) {
  std::vector<CDoublePoint> points;
  std::vector<double> ta, tb;
  for (CShapeRegion* u = a; u; u = u->m_next) {
    if (!u->m_first) continue;
    std::vector<CShapeRegion*> others;
    for (CShapeRegion* w = b; w; w = w->m_next) {
      // Equal contours would touch along their whole length, which gives no usable crossings. They
      // are noted as twins instead, and the boolean step decides about them as a whole.
      if (IsSameContour(u, w)) {
        u->m_twin = w;
        w->m_twin = u;
      } else {
        others.push_back(w);
      }
    }
    RegionVertex* v = u->m_first;
    // The count is read again on each round because the ring grows as crossings are inserted.
    for (int guard = 0; v && guard <= u->m_count; ++guard) {
      // Both ends are plain vertices, so the stretch is the original edge even when crossings
      // already lie on it. That keeps all alphas on one scale, as InsertByAlpha needs.
      RegionVertex* g = v->next ? NextPlainVertex(v->next) : nullptr;
      if (!g) break;
      for (CShapeRegion* w : others) {
        RegionVertex* b0 = w->m_first;
        for (int k = 0; b0 && k < w->m_count; ++k) {
          if (b0->intersection) {
            b0 = b0->next;
            continue;
          }
          RegionVertex* e = b0->next ? NextPlainVertex(b0->next) : nullptr;
          if (!e) break;
          const int n = u->IntersectEdges(v, g, w, b0, e, points, ta, tb);
          for (int i = 0; i < n; ++i) {
            auto* qa = new RegionVertex(points[size_t(i)].x, points[size_t(i)].y);
            auto* qb = new RegionVertex(points[size_t(i)].x, points[size_t(i)].y);
            qa->intersection = qb->intersection = true;
            qa->alpha = ta[size_t(i)];
            qb->alpha = tb[size_t(i)];
            // A crossing starts with a copy of the edge it lies on, so that the rest of the way to
            // the next plain vertex has an edge too. The split below then trims the control
            // points.
            if (v->edge) qa->edge = new RegionEdge(*v->edge);
            if (b0->edge) qb->edge = new RegionEdge(*b0->edge);
            qa->neighbour = qb;
            qb->neighbour = qa;
            u->InsertByAlpha(qa, v, g);
            w->InsertByAlpha(qb, b0, e);
          }
          b0 = e;
          if (e == w->m_first) break;
        }
      }
      v = g;
      if (v == u->m_first) break;
    }
  }
  // Curved edges are split at their crossings.
  for (CShapeRegion* list : {a, b}) {
    for (CShapeRegion* c = list; c; c = c->m_next) {
      RegionVertex* u = c->m_first;
      for (int i = 0; u && i < c->m_count; ++i, u = u->next) {
        if (u->intersection || !u->edge || u->edge->controlCount == 0) continue;
        if (!u->next || !u->next->intersection) continue;
        RegionVertex* end = NextPlainVertex(u->next);
        if (!end) continue;
        CDoublePointArray poly;
        poly.Add(u->Point());
        for (int k = 0; k < u->edge->controlCount; ++k) poly.Add(u->edge->controls[k]);
        poly.Add(end->Point());
        double t0 = 0;
        RegionVertex* cur = u;
        while (cur->next && cur->next->intersection) {
          // After a split only the rest of the curve is left, so the next alpha is rescaled to it.
          // With crossings at 0.25 and 0.625, the second split is at (0.625 - 0.25) / (1 - 0.25) =
          // 0.5.
          const double t = (cur->next->alpha - t0) / (1 - t0);
          CDoublePointArray left, right;
          poly.Split(std::clamp(t, 0.0, 1.0), left, right);
          for (int k = 0; k < cur->edge->controlCount && k + 1 < left.GetSize() - 1; ++k)
            cur->edge->controls[k] = left[k + 1];
          cur = cur->next;
          if (!cur->edge) break;
          if (cur->next && cur->next->intersection) {
            poly = right;
            t0 = cur->alpha;
          } else {
            // After the last crossing, the right-hand part runs on to the plain vertex and belongs
            // to that crossing.
            for (int k = 0; k < cur->edge->controlCount && k + 1 < right.GetSize() - 1; ++k)
              cur->edge->controls[k] = right[k + 1];
          }
        }
      }
    }
  }
}

// Crossings and twins are removed, and split curves get their full control points back from the
// source records through the contour's current matrix.
void CShapeRegion::Restore() {
  for (CShapeRegion* c = this; c; c = c->m_next) {
    RegionVertex* v = c->m_first;
    // Crossings are collected first and removed afterwards, since removal would change the ring
    // and its count during the walk.
    std::vector<RegionVertex*> crossings;
    for (int i = 0; v && i < c->m_count; ++i, v = v->next) {
      if (v->intersection) {
        crossings.push_back(v);
        continue;
      }
      if (v->edge && v->edge->source)
        for (int k = 0; k < v->edge->controlCount; ++k) v->edge->controls[k] = c->SourcePoint(v->edge->source, k + 1);
    }
    for (RegionVertex* x : crossings) c->RemoveVertex(x);
    c->m_twin = nullptr;
  }
}

// ---------------------------------------------------------------- loops

void CShapeRegion::SplitTouchingLoops(CShapeRegion* list, bool separate) {
  for (CShapeRegion* c = list; c; c = c->m_next) {
    if (!c->IsClosed()) continue;
    bool split = true;
    for (int rounds = 0; split && rounds < 100000; ++rounds) {
      split = false;
      RegionVertex* p = c->m_first->next;
      for (int i = 1; p && i < c->m_count; ++i, p = p->next) {
        if (p->joint) continue;
        RegionVertex* r = c->m_first;
        for (; r && r != p; r = r->next) {
          if (r->joint) continue;
          const double dx = r->x - p->x, dy = r->y - p->y;
          if (dx * dx + dy * dy < kLoopTouch * kLoopTouch) break;
        }
        if (!r || r == p) continue;
        // r and p swap their successors and edges: the ring splits in two.
        RegionVertex* rNext = r->next;
        RegionVertex* pNext = p->next;
        // In a ring A B C D E where B and D touch, B now leads to E and D leads to C, which leaves
        // the rings A B E and D C. The edges are swapped along with the links because each belongs
        // to the way out of its vertex.
        std::swap(r->edge, p->edge);
        r->next = pNext;
        pNext->prev = r;
        p->next = rNext;
        rNext->prev = p;
        auto* loop = new CShapeRegion();
        loop->m_separate = separate;
        loop->m_hasMatrix = c->m_hasMatrix;
        loop->m_matrix = c->m_matrix;
        loop->m_first = p;
        int n = 0;
        RegionVertex* q = p;
        do {
          ++n;
          q = q->next;
        } while (q && q != p && n <= c->m_count);
        loop->m_count = n;
        c->m_count -= n;
        if (c->m_first == p || n >= c->m_count + n) c->m_first = r;
        // A degenerate loop is dropped.
        bool degenerate = false;
        // The loop has a single vertex when r and p were neighbours. It encloses something only if
        // its edge is a cubic whose control points are not in line with the vertex.
        if (n == 1) {
          const RegionEdge* e = p->edge;
          if (!e || e->controlCount <= 1) {
            degenerate = true;
          } else {
            const CDoublePoint c0 = e->controls[0];
            degenerate = c0.DistanceSquaredToLine(p->Point(), e->controls[1]) < 0.0001;
          }
        } else if (n == 2) {
          const RegionEdge* e0 = p->edge;
          const RegionEdge* e1 = p->next->edge;
          const int k0 = e0 ? e0->controlCount : 0, k1 = e1 ? e1->controlCount : 0;
          if (k0 == 0 && k1 == 0) degenerate = true;
          else if (k0 == 1 && k1 == 1) degenerate = e0->controls[0].Distance(e1->controls[0]) < kLoopTouch;
          else if (k0 == 2 && k1 == 2)
            degenerate = e0->controls[0].Distance(e1->controls[1]) < kLoopTouch &&
                         e0->controls[1].Distance(e1->controls[0]) < kLoopTouch;
        }
        if (degenerate) {
          delete loop;  // its vertices go with it
        } else {
          loop->m_next = c->m_next;
          c->m_next = loop;
        }
        // The ring changed (and p may have gone with a dropped loop): walk
        // it again from its start.
        split = true;
        break;
      }
    }
  }
}

// ---------------------------------------------------------------- the operation

namespace {

// Marks the crossings of one contour list: entry alternates along each ring.
void MarkContours(CShapeRegion* list, CShapeRegion* other, int code, bool f, bool forA, bool f2, bool otherClosed) {
  for (CShapeRegion* c = list; c; c = c->GetNextContour()) {
    RegionVertex* first = c->GetFirstVertex();
    if (!first) continue;
    bool b;
    bool open = false;
    if (forA) {
      // Codes 6 and 7 ask for no test and start with opposite values, so that together they follow
      // both sides of the cut along the list.
      b = (code == 6 || (code != 7 && other->Contains(first->Point()))) ? !f : f;
    } else {
      open = !first->prev && otherClosed;
      const bool d = other->Contains(first->Point());
      b = (f2 == !d);
    }
    RegionVertex* v = first;
    RegionVertex* firstCrossing = nullptr;
    RegionVertex* lastCrossing = nullptr;
    for (int i = 0; v && i < c->GetVertexCount(); ++i, v = v->next) {
      if (!v->intersection) continue;
      v->entry = b;
      v->visited = false;
      if (!firstCrossing) {
        firstCrossing = v;
        // On an open contour, a walk backward from the first crossing or forward from the last
        // would run off the end. Marking these as visited, partners included, keeps walks from
        // starting there.
        if (open && !v->entry) v->SetVisited();
      }
      lastCrossing = v;
      b = !b;
    }
    if (open && lastCrossing && !lastCrossing->visited && lastCrossing->entry) lastCrossing->SetVisited();
  }
}

bool HasCrossing(const CShapeRegion* c) { return c->FindUnvisitedIntersection(false) != nullptr; }

// The closed outline of a contour as a polygon, curves by their control
// polygons' mid points (enough to tell inside from outside of contours that
// do not cross).
std::vector<CDoublePoint> Outline(const CShapeRegion* c) {
  std::vector<CDoublePoint> out;
  RegionVertex* v = c->GetFirstVertex();
  for (int i = 0; v && i < c->GetVertexCount(); ++i, v = v->next) {
    out.push_back(v->Point());
    if (!v->edge || !v->next) continue;
    CDoublePointArray curve;
    curve.Add(v->Point());
    for (int k = 0; k < v->edge->controlCount; ++k) curve.Add(v->edge->controls[k]);
    curve.Add(v->next->Point());
    // Curves add seven points, at parameters 1/8 to 7/8. A straight edge needs nothing beyond its
    // vertices.
    if (curve.GetSize() > 2)
      for (int k = 1; k < 8; ++k) out.push_back(curve.PointAt(k / 8.0));
  }
  return out;
}

bool InsidePolygon(const std::vector<CDoublePoint>& poly, const CDoublePoint& p) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const CDoublePoint& a = poly[i];
    const CDoublePoint& b = poly[j];
    // One end must lie above the point's height and the other not, so horizontal edges are passed
    // over before the division, and a vertex shared by two edges is not counted twice.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Half the sum of the cross products; its sign depends only on the direction of the outline and is
// dropped. A square with sides of 2 sums to 8 and gives 4.
double PolygonArea(const std::vector<CDoublePoint>& poly) {
  double twice = 0;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    twice += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
  return std::fabs(twice) / 2;
}

// Pieces of a result that are written as separate shapes keep their holes:
// a closed contour that lies inside an odd number of the others is a hole
// and follows the contour right around it, in the same shape.
CShapeRegion* GroupHolesWithOutlines(CShapeRegion* list) {
  std::vector<CShapeRegion*> contours;
  for (CShapeRegion* c = list; c;) {
    // Each contour is detached before the regrouping, as the links are built anew in a different
    // order.
    CShapeRegion* n = c->DetachNext();
    contours.push_back(c);
    c = n;
  }
  const size_t n = contours.size();
  std::vector<std::vector<CDoublePoint>> outlines(n);
  std::vector<double> areas(n);
  for (size_t i = 0; i < n; ++i) {
    outlines[i] = Outline(contours[i]);
    areas[i] = outlines[i].size() >= 3 ? PolygonArea(outlines[i]) : 0;
  }
  std::vector<int> parent(n, -1), depth(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (!contours[i]->IsClosed() || outlines[i].size() < 3) continue;
    // A point of the contour that is on no other outline: the mid points of
    // its first edges in turn.
    for (size_t k = 0; k + 1 < outlines[i].size() && k < 4; ++k) {
      const CDoublePoint p = (outlines[i][k] + outlines[i][k + 1]) * 0.5;
      int d = 0, best = -1;
      for (size_t j = 0; j < n; ++j) {
        if (j == i || !contours[j]->IsClosed() || outlines[j].size() < 3 || !InsidePolygon(outlines[j], p)) continue;
        ++d;
        // The smallest contour around this one is its direct parent. Of three nested squares, the
        // middle has depth 1 and becomes a hole of the outer one, while the innermost has depth 2
        // and starts a shape of its own.
        if (best < 0 || areas[j] < areas[size_t(best)]) best = int(j);
      }
      depth[i] = d;
      parent[i] = best;
      break;
    }
  }
  std::vector<std::vector<size_t>> holes(n);
  std::vector<size_t> outers;
  for (size_t i = 0; i < n; ++i) {
    if (depth[i] % 2 == 1 && parent[i] >= 0) holes[size_t(parent[i])].push_back(i);
    else outers.push_back(i);
  }
  CShapeRegion* head = nullptr;
  CShapeRegion* tail = nullptr;
  auto link = [&](CShapeRegion* c, bool separate) {
    // The flag is what tells SetFromShapeCore where a shape starts: an outline carries it and its
    // holes do not, so they are read as one group.
    c->SetSeparate(separate);
    if (!head) head = c;
    else tail->SetNextContour(c);
    tail = c;
  };
  std::vector<bool> placed(n, false);
  for (size_t o : outers) {
    link(contours[o], true);
    placed[o] = true;
    for (size_t h : holes[o]) {
      link(contours[h], false);
      placed[h] = true;
    }
  }
  // Holes of holes' parents that are themselves holes stay with them.
  for (size_t i = 0; i < n; ++i)
    if (!placed[i]) link(contours[i], false);
  return head;
}

// One code on regions whose crossings are in place.
CShapeRegion* BooleanStep(CShapeRegion* a, CShapeRegion* b, int code, bool separate) {
  bool f2 = false, f = false;
  if (code == 2) f2 = true;
  else if (code == 1 || code == 6 || code == 7) f2 = f = true;
  else if (code != 0) return new CShapeRegion();

  // A is marked before B. Marking clears the visited flags of its own list, so in the other order
  // it would undo what the pass over B sets on A's crossings when an open end is closed off.
  MarkContours(a, b, code, f, true, f2, false);
  MarkContours(b, a, code, f, false, f2, a->IsClosed());

  const int limit = WalkLimit(a, b);
  CShapeRegion* result = nullptr;
  auto append = [&result](CShapeRegion* r) {
    if (!result) result = r;
    else result->AppendContour(r);
  };

  for (CShapeRegion* c = a; c && !c->IsEmpty(); c = c->GetNextContour()) {
    const bool cClosed = c->IsClosed();
    for (int contours = 0; contours < limit; ++contours) {
      // Each round builds one result contour. Starting from A's crossings is enough, since every
      // crossing has one of its two vertices there.
      RegionVertex* x = c->FindUnvisitedIntersection(true);
      if (!x) break;
      auto* r = new CShapeRegion();
      r->SetSeparate(separate);
      RegionVertex* start = x;
      int phase = 0;
      bool closing = false;
      bool openEnd = false;
      int steps = 0;
      for (;;) {
        // Marking the crossing at once, together with its partner, guarantees progress: the search
        // above cannot find it again.
        x->SetVisited();
        if (r->IsEmpty()) start = x;
        RegionVertex* g = x;
        // When the walk arrives at `start` itself instead of its partner, the contour is not
        // finished. It goes on over the partner, and the second stretch after that is walked
        // against its entry mark.
        const bool forward = phase == 2 ? !x->entry : x->entry;
        for (;;) {
          RegionVertex* copy = r->AddVertex(g->x, g->y, g->vertexData);
          if (forward) {
            if (g->edge) {
              copy->edge = new RegionEdge(*g->edge);
              // Code 5 reads this mark later to learn whether a part of A has been left out.
              g->edge->used = true;
            }
            g = g->next;
          } else {
            if (RegionEdge* pe = g->PrevEdge()) {
              // Walking backward, the way to the previous vertex is that vertex's edge, so it is
              // copied in reverse.
              copy->edge = new RegionEdge(pe->Reversed());
              pe->used = true;
            }
            g = g->prev;
          }
          // Without a source the stored control points count. They describe just this piece, while
          // the source record would bring back the whole curve.
          if (copy->edge) copy->edge->source = nullptr;
          if (closing) {
            copy->joint = true;
            r->GetFirstVertex()->joint = true;
            closing = false;
          }
          if (++steps > limit || !g) break;
          if (g->intersection) {
            // A stretch ends at an unvisited crossing, at the one it began with, or at the one
            // whose partner is `start`, which closes the contour. Other visited crossings are
            // passed like plain vertices.
            if (!g->visited || g == x || g->neighbour == start) break;
          }
        }
        if (!g || steps > limit) {
          openEnd = true;
          break;
        }
        if (phase == 1) phase = 2;
        else if (phase == 2) phase = 0;
        else if (g == start) phase = 1;
        // The stretch went all the way round and came back to its own crossing. The meeting
        // vertices are marked as joints, so SplitTouchingLoops does not take the ring apart there.
        if (g == x) closing = true;
        if (cClosed) {
          x = g->neighbour;
          if (!x || x == start) break;
        } else {
          // Pieces of an open contour do not change over to the other region. The end point is
          // added and the piece stays open.
          RegionVertex* copy = r->AddVertex(g->x, g->y, g->vertexData);
          if (closing) {
            copy->joint = true;
            r->GetFirstVertex()->joint = true;
          }
          g->SetVisited();
          openEnd = true;
          break;
        }
      }
      if (openEnd) r->Open();
      append(r);
    }
  }

  // Contours without crossings.
  for (CShapeRegion* c = a; c && !c->IsEmpty(); c = c->GetNextContour()) {
    // An uncrossed contour lies wholly on one side of the other region, so testing its first
    // vertex is enough to decide about it.
    if (HasCrossing(c)) continue;
    bool keep;
    const CDoublePoint p = c->GetFirstVertex()->Point();
    if (code == 1) {
      keep = c->GetTwin() || (b->Contains(p) && !(b->GetFirstVertex() && c->Contains(b->GetFirstVertex()->Point())));
    } else if (code == 7) {
      keep = c->GetTwin() != nullptr;
    } else if (code == 2) {
      // A contour that equals one of B's leaves nothing behind.
      keep = !c->GetTwin() && !b->Contains(p);
    } else if (code == 0) {
      // Inside B it is swallowed by B.
      keep = c->GetTwin() || !b->Contains(p);
    } else {
      // Code 6 keeps every uncrossed contour and code 7 only twins, so code 5, which runs both,
      // does not get the other ones twice.
      keep = true;
    }
    if (keep) {
      CShapeRegion* copy = c->CopyContour();
      copy->SetSeparate(separate);
      append(copy);
    }
  }
  for (CShapeRegion* d = b; d && !d->IsEmpty(); d = d->GetNextContour()) {
    // Twins are left out because A's copy has already been kept or dropped for both.
    if (d->GetTwin() || HasCrossing(d)) continue;
    const bool inside = a->Contains(d->GetFirstVertex()->Point());
    // Joining takes the contours of B outside A, and the other codes take those inside. For code 2
    // these become the holes that B leaves in A.
    if (code == 0 ? inside : !inside) continue;
    CShapeRegion* copy = d->CopyContour();
    copy->SetSeparate(!result ? separate : false);
    append(copy);
  }

  // Empty contours go.
  while (result && result->IsEmpty()) {
    // The rest is detached before the delete, which would take the whole chain otherwise.
    CShapeRegion* n = result->DetachNext();
    delete result;
    result = n;
  }
  for (CShapeRegion* c = result; c && c->GetNextContour();) {
    CShapeRegion* n = c->GetNextContour();
    if (n->IsEmpty()) {
      c->SetNextContour(n->DetachNext());
      delete n;
    } else {
      c = n;
    }
  }
  if (!result) return new CShapeRegion();
  if (code != 0) CShapeRegion::SplitTouchingLoops(result, separate);
  if (separate) result = GroupHolesWithOutlines(result);
  return result;
}

// Appends a partial result to the list so far; empty ones go.
void AppendPartial(CShapeRegion*& list, CShapeRegion* part) {
  if (!part || part->IsEmpty()) {
    delete part;
    return;
  }
  if (!list) list = part;
  else list->AppendContour(part);
}

}  // namespace

// Used marks add up over several steps, so they are cleared once per operation and not in each
// step.
void CShapeRegion::ClearUsedMarks() {
  for (CShapeRegion* c = this; c; c = c->m_next) {
    RegionVertex* v = c->m_first;
    for (int i = 0; v && i < c->m_count; ++i, v = v->next)
      if (v->edge) v->edge->used = false;
  }
}

CShapeRegion* ShapeRegionBoolean(CShapeRegion* a, CShapeRegion* b, int code, bool separate) {
  a->ClearUsedMarks();
  b->ClearUsedMarks();
  CShapeRegion* list = nullptr;
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 6:
    case 7:
      return BooleanStep(a, b, code, separate);
    case 3:
      // Code 3 is A without B plus B without A. The same crossings serve both steps because each
      // step sets the entry and visited marks afresh.
      AppendPartial(list, BooleanStep(a, b, 2, false));
      AppendPartial(list, BooleanStep(b, a, 2, false));
      break;
    case 4:
      a->SetSeparate(true);
      b->SetSeparate(true);
      // Code 4 returns the shared part and both remainders as shapes of their own, so nothing of
      // either region is merged away.
      for (CShapeRegion* part : {BooleanStep(a, b, 1, true), BooleanStep(a, b, 2, true), BooleanStep(b, a, 2, true)}) {
        part->SetSeparate(true);
        AppendPartial(list, part);
      }
      break;
    case 5: {
      AppendPartial(list, BooleanStep(a, b, 6, true));
      // The second side of the cut is followed only when the first left edges of A unused.
      // Contours without crossings are copied without being marked, so they lead here too, and an
      // empty result is then dropped by AppendPartial.
      if (!a->AllEdgesUsed()) {
        CShapeRegion* side = BooleanStep(a, b, 7, true);
        side->SetSeparate(true);
        AppendPartial(list, side);
      }
      break;
    }
    default:
      break;
  }
  return list ? list : new CShapeRegion();
}

CShapeRegion* CShapeRegion::Combine(CShapeRegion* other, int code) {
  // Overlapping collinear edges and vertices on the other's edges have no
  // crossing to insert; a shift of the other region far below a twip puts
  // the two into general position (contours equal to one of this region's
  // stay where they are: they are twins).
  const CDoublePoint shift(kPerturbation * 0.6180339887, kPerturbation * 0.4142135624);
  std::vector<CShapeRegion*> shifted;
  std::vector<std::pair<bool, CMatrix3>> matrices;
  for (CShapeRegion* w = other; w; w = w->m_next) {
    bool twin = false;
    for (CShapeRegion* u = this; u && !twin; u = u->m_next) twin = IsSameContour(u, w);
    if (twin) continue;
    shifted.push_back(w);
    // The matrix is saved as it is, since shifting forth and back would leave rounding errors in
    // it and set the flag on contours that had none.
    matrices.emplace_back(w->m_hasMatrix, w->m_matrix);
    CShapeRegion* rest = w->m_next;
    // ShiftBy moves the whole chain, so the contour is unlinked for the call; its followers may be
    // twins that have to stay in place.
    w->m_next = nullptr;
    w->ShiftBy(shift);
    w->m_next = rest;
  }
  InsertIntersections(this, other);
  CShapeRegion* result = ShapeRegionBoolean(this, other, code, false);
  // Restoring comes before the shift back: the recomputed control points then carry the same shift
  // as the vertices, and both return together. The result is a separate region that the caller
  // owns.
  Restore();
  other->Restore();
  for (size_t i = 0; i < shifted.size(); ++i) {
    CShapeRegion* w = shifted[i];
    CShapeRegion* rest = w->m_next;
    w->m_next = nullptr;
    w->ShiftBy(-shift);
    w->m_next = rest;
    w->m_hasMatrix = matrices[i].first;
    w->m_matrix = matrices[i].second;
  }
  return result;
}

// Writes this contour and those after it up to the next one marked separate, and returns that one,
// so a caller can go on with another core until null comes back. A null core returns null as well.
// The core is cut down to its first part, whose records are replaced while its styles decide the
// numbers below.
CShapeRegion* CShapeRegion::SetFromShapeCore(CShapeCore* core, const CMatrix3* matrix) {
  if (!core) return nullptr;
  while (core->GetPartCount() > 1) core->RemoveShapeAt(core->GetParts().GetTailPosition());
  core->SetAutoShapeKind(kAutoShapeNone);
  if (core->GetPartCount() == 0) core->AddShape(new CShapeWithStyle);
  CShapeWithStyle* part = core->GetParts().GetHead();
  part->RemoveAll();
  // Style numbers count from 1 and 0 means none, so the edges use the first style where the part
  // has one.
  const int fill = part->GetFillStyleCount() > 0 ? 1 : 0;
  const int line = part->GetLineStyleCount() > 0 ? 1 : 0;
  auto place = [matrix](const CDoublePoint& p) { return matrix ? matrix->TransformPoint(p) : p; };
  CShapeRegion* c = this;
  do {
    RegionVertex* s = c->m_first;
    if (s) {
      CShapeRecord* move = new CShapeRecord();
      part->AddTail(move);
      const CDoublePoint sp = place(s->Point());
      move->SetEndPointInShapeSpace(0, sp.x, sp.y);
      if (s->prev && s->PrevEdge() && !s->intersection) move->SetVertexTypeRaw(s->vertexData);
      RegionVertex* v = s;
      // A closed ring of four vertices gives four edges, the last one back to s. An open contour
      // ends at the vertex without a successor, so three vertices give two edges.
      for (int i = 0; v && v->next && i < c->m_count; ++i) {
        RegionVertex* n = v->next;
        auto* edge = new CEdge(0, 0, line, fill, 0);
        part->AddTail(edge);
        const CDoublePoint np = place(n->Point());
        if (v->edge) {
          if (!n->intersection) edge->SetVertexTypeRaw(n->vertexData);
          // The control points are added as placeholders first, because the loop below sets them
          // by index.
          for (int k = 0; k < v->edge->controlCount; ++k) edge->AddControlPoint(CPoint(0, 0));
          for (int k = 0; k < v->edge->controlCount; ++k) {
            const CDoublePoint cp = place(v->edge->controls[k]);
            edge->SetEndPointInShapeSpace(k + 1, cp.x, cp.y);
          }
        }
        edge->SetEndPointInShapeSpace(0, np.x, np.y);
        v = n;
        if (v == s) break;
      }
    }
    c = c->m_next;
  } while (c && !c->m_separate);
  return c;
}
