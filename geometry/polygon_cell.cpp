/*
 * Maintains the two-way links between mesh cells and answers geometric questions about a single
 * cell. A link is a neighbour pointer plus the index of the shared edge on the far side, so a
 * change of vertex order must be followed by RelinkNeighbours, as in Rotate, and a dying cell
 * clears the links that lead back to it. LocatePoint and PolygonCellArea share one sign
 * convention, in which the expected vertex order gives positive values. Curved edges count as
 * straight chords except in Offset, which reads their control points.
 */
#include "geometry/polygon_cell.h"

#include <algorithm>
#include <cmath>

#include "base/values/double_point.h"
#include "base/values/scalar.h"

namespace {
// Truncation toward zero with the saturation of ClampRound.
LONG ClampTrunc(double x) {
  if (x >= 2147483647.0) return 2147483647;
  // Written as a negated comparison so that NaN also lands here and never reaches the cast to
  // LONG.
  if (!(x > -2147483648.0)) return -2147483647 - 1;
  return LONG(std::trunc(x));
}
}  // namespace

CPolygon::CPolygon(int n) : m_vertices(size_t(n > 0 ? n : 0)) {}

CPolygon::~CPolygon() {
  for (int i = 0; i < GetCount(); ++i) {
    Vertex& v = m_vertices[size_t(i)];
    CPolygon* other = v.neighbour;
    if (!other || v.neighbourEdge < 0 || v.neighbourEdge >= other->GetCount()) continue;
    Vertex& back = other->m_vertices[size_t(v.neighbourEdge)];
    // The far edge may have been linked to another cell since, so it is cleared only if it still
    // names this one.
    if (back.neighbour == this) back.neighbour = nullptr;
  }
}

void CPolygon::RelinkNeighbours() {
  for (int i = 0; i < GetCount(); ++i) {
    Vertex& v = m_vertices[size_t(i)];
    if (!v.neighbour || v.neighbourEdge < 0 || v.neighbourEdge >= v.neighbour->GetCount()) continue;
    Vertex& back = v.neighbour->m_vertices[size_t(v.neighbourEdge)];
    back.neighbour = this;
    back.neighbourEdge = i;
  }
}

// Only the vertices are tested, which is enough for straight edges because the outer polygon is
// convex. The tolerance is squared once, as IsNearOutline is given a squared distance.
bool CPolygon::IsInside(const CDoublePoint* points, int count, double tolerance) const {
  if (!points || count < 3) return false;
  const double tol2 = tolerance * tolerance;
  for (const Vertex& v : m_vertices) {
    const CDoublePoint p(v.point);
    if (!p.IsInsideConvexPolygon(points, count) && !p.IsNearOutline(points, count, tol2)) return false;
  }
  return true;
}

CPoint CPolygon::GetCentre(bool circumcentreForTriangles) const {
  const int n = GetCount();
  if (n == 0) return CPoint(0, 0);
  if (circumcentreForTriangles && n == 3) {
    const CDoublePoint a(m_vertices[0].point), b(m_vertices[1].point), c(m_vertices[2].point);
    // Dot products at the three corners give the barycentric weights of the circumcentre, and den
    // is their sum. For (0,0), (4,0), (0,2) they are 0, 16 and 4, so den is 128, the weights are
    // 0, 64 and 64, and the centre is (2,1), the middle of the hypotenuse.
    const double d1 = (b - a).Dot(c - a), d2 = (a - b).Dot(c - b), d3 = (a - c).Dot(b - c);
    const double den = 2 * (d1 * d2 + d2 * d3 + d1 * d3);
    // Three collinear corners have no circle; their centre is taken as for
    // any other polygon.
    if (std::fabs(den) >= kGeomTolerance) {
      const double wa = d1 * d3 + d1 * d2, wb = d2 * d3 + d1 * d2, wc = d2 * d3 + d1 * d3;
      const double x = (wa * a.x + wb * b.x + wc * c.x) / den;
      const double y = (wa * a.y + wb * b.y + wc * c.y) / den;
      return CPoint(ClampTrunc(x), ClampTrunc(y));
    }
  }
  double sx = 0, sy = 0, total = 0;
  for (int i = 0; i < n; ++i) {
    const CDoublePoint a(m_vertices[size_t(i)].point), b(m_vertices[size_t(Next(i))].point);
    const double len = a.Distance(b);
    sx += (a.x + b.x) / 2 * len;
    sy += (a.y + b.y) / 2 * len;
    total += len;
  }
  if (total < kGeomTolerance) {
    // All corners coincide: their mean is the centre.
    sx = sy = 0;
    for (const Vertex& v : m_vertices) {
      sx += v.point.x;
      sy += v.point.y;
    }
    total = n;
  }
  return CPoint(ClampRound(sx / total), ClampRound(sy / total));
}

int CPolygon::LocatePoint(const CPoint& p, int& edge) const {
  const int n = GetCount();
  int onEdge = -1;
  for (edge = 0; edge < n; ++edge) {
    const CPoint& v = m_vertices[size_t(edge)].point;
    const CPoint& w = m_vertices[size_t(Next(edge))].point;
    const LONGLONG o = LONGLONG(w.x - LONGLONG(p.x)) * (LONGLONG(v.y) - p.y) -
                       LONGLONG(w.y - LONGLONG(p.y)) * (LONGLONG(v.x) - p.x);
    // A negative cross product puts the point beyond this edge; this relies on a convex cell in
    // the vertex order that gives a positive area.
    if (o < 0) return -3;
    if (o == 0) {
      if (p == v) return -2;
      if (p == w) {
        edge = Next(edge);
        return -2;
      }
      // Zero only means the point is on the edge's infinite line, so the index is kept until the
      // remaining edges have had the chance to report it outside.
      onEdge = edge;
    }
  }
  if (onEdge >= 0) {
    edge = onEdge;
    return onEdge;
  }
  return -1;
}

void CPolygon::Offset(double distance) {
  const int n = GetCount();
  if (n == 0) return;
  // New positions are gathered apart from the vertices, because each one is computed from
  // neighbours that must not have moved yet.
  std::vector<CDoublePoint> moved(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Vertex& v = m_vertices[size_t(i)];
    const Vertex& in = m_vertices[size_t(Prev(i))];
    const CDoublePoint here(v.point);
    CDoublePoint prev(m_vertices[size_t(Prev(i))].point);
    if (in.kind == 2 && in.controls.size() >= 2) prev = CDoublePoint(in.controls[1]);
    else if (in.kind == 1 && !in.controls.empty()) prev = CDoublePoint(in.controls[0]);
    CDoublePoint next(m_vertices[size_t(Next(i))].point);
    if ((v.kind == 1 || v.kind == 2) && !v.controls.empty()) next = CDoublePoint(v.controls[0]);
    CDoublePoint u1 = prev - here, u2 = next - here;
    u1.Normalize();
    u2.Normalize();
    // The step follows the corner's bisector, so `distance` is the vertex's travel and not the gap
    // between old and new edges. A corner at (0,0) with neighbours along +x and +y moved by 5 goes
    // to about (-3.54,-3.54) before rounding.
    CDoublePoint dir = -(u1 + u2);
    dir.Normalize();
    moved[size_t(i)] = here + dir * distance;
  }
  for (int i = 0; i < n; ++i) m_vertices[size_t(i)].point = moved[size_t(i)].ToPoint();
}

bool CPolygon::Rotate(int steps) {
  const int n = GetCount();
  if (n == 0) return false;
  // The remainder keeps the sign of `steps`: with four vertices, -5 becomes -1 and 5 becomes 1.
  const int k = steps % n;
  if (k < 0) std::rotate(m_vertices.begin(), m_vertices.begin() + (-k), m_vertices.end());
  else if (k > 0) std::rotate(m_vertices.begin(), m_vertices.end() - k, m_vertices.end());
  RelinkNeighbours();
  return true;
}

double PolygonCellArea(const CPolygon& cell) {
  double twice = 0;
  const int n = cell.GetCount();
  for (int i = 0; i < n; ++i) {
    const CPoint& a = cell.GetPoint(i);
    const CPoint& b = cell.GetPoint(cell.Next(i));
    // The products are formed in double because they can exceed the range of LONG.
    twice += double(b.x) * a.y - double(a.x) * b.y;
  }
  return twice / 2;
}
