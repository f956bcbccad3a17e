// Geometry of single shape records: evaluation, point moves under the vertex
// types, transforms, bounds with the per-edge cache, hit tests, splitting
// and interpolation.
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/values/bezier.h"
#include "base/values/scalar.h"
#include "geometry/pending_control_points.h"
#include "geometry/shape_core.h"
#include "geometry/shape_owner.h"
#include "geometry/shape_record.h"
#include "geometry/shape_records.h"
#include "geometry/shape_services.h"

// One function-local instance, built on the first call, serves the whole program. ControlForBounds
// and GetBoundsFromEx both go through it, so a change made to it affects the bounds of edges
// anywhere.
PendingControlPoints& PendingControlPoints::Get() {
  static PendingControlPoints s;
  return s;
}

namespace {

// A null matrix means no transform here, which is why callers first pass their matrix through
// NonIdentity.
CDoublePoint Through(const CMatrix3* m, const CDoublePoint& p) { return m ? m->TransformPointPerspective(p) : p; }

void Extend(CDoubleRect& r, const CDoublePoint& p) { r.UnionWith(CDoubleRect(p)); }

CDoubleRect Span(const CDoublePoint& a, const CDoublePoint& b) {
  CDoubleRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  return r;
}

// Extrema of a quadratic per coordinate, between the ends.
void QuadraticExtrema(CDoubleRect& r, const CDoublePoint& s, const CDoublePoint& c, const CDoublePoint& e) {
  double out[2];
  const double sv[2] = {s.x, s.y}, cv[2] = {c.x, c.y}, ev[2] = {e.x, e.y};
  bool found[2] = {false, false};
  for (int k = 0; k < 2; ++k) {
    // The coordinate is a*t^2 - 2*b*t + s, so its slope vanishes at t = b / a. With s = 0, c = 10,
    // e = 0: a = -20, b = -10, t = 0.5 and the extreme value is 5.
    const double a = sv[k] - 2 * cv[k] + ev[k];
    const double b = sv[k] - cv[k];
    // When a is near zero the control coordinate lies midway between the ends and the coordinate
    // runs evenly from one to the other, so the ends already bound it. The test also keeps the
    // division away from zero.
    if (std::fabs(a) > kGeomTolerance) {
      const double t = b / a;
      if (t > 0 && t < 1) {
        out[k] = t * t * a - 2 * t * b + sv[k];
        found[k] = true;
      }
    }
  }
  // The other coordinate is borrowed from the rectangle itself, so only one axis grows. This
  // relies on r already holding both end points.
  if (found[0]) Extend(r, {out[0], r.top});
  if (found[1]) Extend(r, {r.left, out[1]});
}

// Per coordinate the curve is s + 3Qt + 1.5Bt^2 + At^3, and its slope is 3(At^2 + Bt + Q). With s
// = 0, c0 = c1 = 10, e = 0: A = 0, B = -20, Q = 10, so t = 0.5 and the extreme value is 7.5. As
// with the quadratic, r must already contain the ends.
void CubicExtrema(CDoubleRect& r, const CDoublePoint& s, const CDoublePoint& c0, const CDoublePoint& c1,
                  const CDoublePoint& e) {
  const double sv[2] = {s.x, s.y}, c0v[2] = {c0.x, c0.y}, c1v[2] = {c1.x, c1.y}, ev[2] = {e.x, e.y};
  for (int k = 0; k < 2; ++k) {
    const double A = ev[k] - 3 * c1v[k] + 3 * c0v[k] - sv[k];
    const double B = 2 * (c1v[k] - 2 * c0v[k] + sv[k]);
    const double Q = c0v[k] - sv[k];
    const double disc = B * B - 4 * A * Q;
    // No real root means the coordinate has no turning point, so the ends bound it; the other axis
    // is still examined.
    if (disc < 0) continue;
    double roots[2];
    int n = 0;
    if (std::fabs(A) <= kGeomTolerance) {
      // With A and B both near zero the slope is constant. The 0.0 is a placeholder that the
      // open-interval test below rejects.
      roots[n++] = std::fabs(B) <= kGeomTolerance ? 0.0 : -Q / B;
    } else {
      const double sq = std::sqrt(disc);
      roots[n++] = (sq - B) / (2 * A);
      roots[n++] = (-B - sq) / (2 * A);
    }
    for (int i = 0; i < n; ++i) {
      const double t = roots[i];
      if (!(t > 0 && t < 1)) continue;
      const double v = sv[k] + A * t * t * t + 1.5 * B * t * t + 3 * Q * t;
      if (k == 0) Extend(r, {v, r.top});
      else Extend(r, {r.left, v});
    }
  }
}

}  // namespace

// ============================================================ evaluation

CDoublePoint CEdge::PointAt(double t) const {
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  // An edge stores only its end point (index 0) and its control points (1 and 2). The start comes
  // from elsewhere, so the shape of the curve also depends on the record before it.
  const CDoublePoint s = GetStartPoint();
  const CDoublePoint e = GetPoint(0);
  const double u = 1 - t;
  switch (m_controlCount) {
    case 0:
      return e * t + s * u;
    case 1: {
      const CDoublePoint c = GetPoint(1);
      return e * (t * t) + c * (2 * t * u) + s * (u * u);
    }
    default: {
      const CDoublePoint c0 = GetPoint(1), c1 = GetPoint(2);
      return e * (t * t * t) + c1 * (3 * t * t * u) + c0 * (3 * t * u * u) + s * (u * u * u);
    }
  }
}

bool CEdge::BendThrough(double t, const CDoublePoint& target) {
  // A straight edge has nothing to bend. Near the ends the weight approaches zero and the control
  // points would fly far away; the negated test also turns down a NaN.
  if (m_controlCount == 0 || !(t > 0.01 && t < 0.99)) return false;
  const CDoublePoint d = target - PointAt(t);
  // The curve point at t moves by weight * (the control points' move).
  const double weight = (m_controlCount == 1 ? 2.0 : 3.0) * t * (1 - t);
  // At t = 0.5 the weight is 0.5 for a quadratic and 0.75 for a cubic, so moving the curve by 3
  // takes a control move of 6 or 4.
  const CDoublePoint by = d / weight;
  if (!std::isfinite(by.x) || !std::isfinite(by.y)) return false;
  // One control point after the other, each through MovePoint: across a
  // smooth or symmetrical vertex at either end the handle on the other
  // side turns with the one that moved.
  const CDoublePoint second = m_controlCount == 2 ? GetPoint(2) + by : CDoublePoint();
  MovePoint(1, GetPoint(1) + by);
  // The target was fixed before the first move, so anything that move changed in this point does
  // not carry over into its final position.
  if (m_controlCount == 2) MovePoint(2, second);
  InvalidateBounds();
  return true;
}

// The curve is evaluated first and transformed afterwards. Under a perspective matrix, evaluating
// with transformed control points would give a different point.
CDoublePoint CEdge::PointAtTransformed(double t) const {
  const CMatrix3 m = GetShapeMatrix();
  return m.TransformPointPerspective(PointAt(t));
}

// ============================================================ transforms

void CShapeRecord::Offset(const CPoint& delta) {
  SetEndPoint({AddSaturated(m_x, delta.x), AddSaturated(m_y, delta.y)});
}

// The fields are written directly instead of through MovePoint, so neighbouring handles stay put.
// The start point belongs to the previous record and does not move with this call.
void CEdge::Offset(const CPoint& delta) {
  m_x = AddSaturated(m_x, delta.x);
  m_y = AddSaturated(m_y, delta.y);
  for (int i = 0; i < m_controlCount; ++i)
    m_control[i] = {AddSaturated(m_control[i].x, delta.x), AddSaturated(m_control[i].y, delta.y)};
  InvalidateBounds();
}

// A transform is the perspective step of TransformWithMatrices alone.
void CShapeRecord::Transform(const CMatrix3* matrix) {
  // The qualified call picks this class's version, which handles the end point alone; CEdge does
  // the same with its own version to include the control points.
  if (matrix) CShapeRecord::TransformWithMatrices(nullptr, matrix);
}

void CEdge::Transform(const CMatrix3* matrix) {
  if (matrix) CEdge::TransformWithMatrices(nullptr, matrix);
}

void CShapeRecord::TransformWithMatrices(const CMatrix3* affine, const CMatrix3* perspective) {
  // Perspective comes first, then the affine matrix, and the conversion to integers happens once
  // at the end so that no rounding error enters between the two steps.
  CDoublePoint p = Through(perspective, GetPoint(0));
  if (affine) p = affine->TransformPoint(p);
  const CPoint q = p.ToPoint();
  m_x = q.x;
  m_y = q.y;
  InvalidateBounds();
}

void CEdge::TransformWithMatrices(const CMatrix3* affine, const CMatrix3* perspective) {
  // Point 0 is the end point and point i is m_control[i - 1], hence the inclusive upper limit: a
  // cubic makes three passes.
  for (int i = 0; i <= m_controlCount; ++i) {
    CDoublePoint p = Through(perspective, GetPoint(i));
    if (affine) p = affine->TransformPoint(p);
    const CPoint q = p.ToPoint();
    if (i == 0) {
      m_x = q.x;
      m_y = q.y;
    } else {
      m_control[i - 1] = q;
    }
  }
  InvalidateBounds();
}

// ============================================================ moving points

void CShapeRecord::MovePoint(int index, const CDoublePoint& target) {
  // The neighbours wanted are edges, so a single non-edge record in between is stepped over on
  // either side.
  CShapeRecord* n = GetNext();
  if (n && !n->IsEdge()) n = n->GetNext();
  CShapeRecord* p = GetPrevious();
  if (p && !p->IsEdge()) p = p->GetPrevious();
  // The displacement must be taken before the point is written; the handles attached to a moved
  // vertex are later shifted by the same amount.
  const CDoublePoint d = target - GetPoint(index);
  SetPoint(index, GetPoint(index) + d);

  auto moveControl = [&d](CShapeRecord* r, int i) { r->SetPoint(i, r->GetPoint(i) + d); };
  if (index < 1) {
    CShapeRecord* after = GetNext();
    // A non-edge record directly after this edge shares its position with the edge's end, so it is
    // placed on the moved point to keep the outline joined.
    if (IsEdge() && after && !after->IsEdge()) after->SetPoint(0, GetPoint(0));
    // The last control point is the handle next to the end vertex: index 2 of a cubic, index 1 of
    // a quadratic. It travels with the vertex so the curve keeps its direction there.
    if (GetPointCount() >= 2) {
      moveControl(this, GetPointCount() - 1);
    } else if (!IsEdge() && p) {
      // When a non-edge record is moved, the edge before it ends at the same place and has to
      // follow, together with its last handle.
      p->SetPoint(0, GetPoint(0));
      if (p->GetPointCount() >= 2) moveControl(p, p->GetPointCount() - 1);
    }
    // The following edge starts at the moved vertex, so its first handle goes along. A selected
    // quadratic is left out: its only control point also counts as its last one, and would shift a
    // second time if that edge's own end were moved too.
    if (n && n->GetPointCount() >= 2 && !(n->IsQuadratic() && n->IsSelected())) moveControl(n, 1);
  } else if (index == 1) {
    // Control point 1 belongs to the start vertex, which is the previous edge's end, so that
    // edge's vertex type decides. With the vertex at (0,0), this handle at (3,4) and an opposite
    // handle of length 10, smooth puts the opposite one at (-6,-8) and symmetrical at (-3,-4).
    // SetPoint is used rather than MovePoint, so the adjustment does not bounce back.
    if (p && p->IsCubic()) {
      const CDoublePoint v = p->GetPoint(0);
      CDoublePoint u = GetPoint(1) - v;
      u.Normalize();
      // A handle pulled onto its vertex gives no direction: a smooth
      // vertex's other handle stays as it is.
      if (p->GetVertexType() == kVertexSmooth && !(u.x == 0 && u.y == 0)) {
        const double len = (p->GetPoint(2) - v).Length();
        p->SetPoint(2, v - u * len);
      } else if (p->GetVertexType() == kVertexSymmetrical) {
        p->SetPoint(2, v + (v - GetPoint(1)));
      }
    }
  } else if (index == 2) {
    // Mirror case of the branch above: control point 2 belongs to this edge's own end vertex, so
    // its own vertex type applies and the next edge's first handle turns.
    if (n && n->IsCubic()) {
      const CDoublePoint v = GetPoint(0);
      CDoublePoint u = GetPoint(2) - v;
      u.Normalize();
      if (GetVertexType() == kVertexSmooth && !(u.x == 0 && u.y == 0)) {
        const double len = (n->GetPoint(1) - v).Length();
        n->SetPoint(1, v - u * len);
      } else if (GetVertexType() == kVertexSymmetrical) {
        n->SetPoint(1, v + (v - GetPoint(2)));
      }
    }
  }
}

// ============================================================ bounds

CDoubleRect CShapeRecord::GetBounds() { return CDoubleRect(GetPoint(0)); }
CDoubleRect CShapeRecord::GetBoundsFrom(const CShapeRecord*) { return GetBounds(); }

CDoubleRect CShapeRecord::GetBoundsUnderMatrix(const CMatrix3* matrix) {
  return CDoubleRect(Through(NonIdentity(matrix), GetPoint(0)));
}

CDoubleRect CShapeRecord::GetBoundsFromUnderMatrix(const CShapeRecord*, const CMatrix3* matrix) {
  return GetBoundsUnderMatrix(matrix);
}

// A lone point has neither control points nor a start, so of the flags only endMoves has an
// effect.
CDoubleRect CShapeRecord::GetBoundsEx(const CMatrix3* matrix, bool, const CMatrix3* extra, bool endMoves, bool) {
  CDoublePoint p = Through(NonIdentity(matrix), GetPoint(0));
  extra = NonIdentity(extra);
  if (extra && endMoves) p = extra->TransformPointPerspective(p);
  return CDoubleRect(p);
}

CDoubleRect CShapeRecord::GetBoundsFromEx(const CShapeRecord*, const CMatrix3* matrix, bool withControls,
                                          const CMatrix3* extra, bool endMoves, bool startMoves) {
  return GetBoundsEx(matrix, withControls, extra, endMoves, startMoves);
}

// The bounds methods of an edge all end up in GetBoundsFromEx; those without a start argument take
// the previous record in the list, and get a default rectangle if there is none.
CDoubleRect CEdge::GetBounds() { return GetBoundsFromEx(GetPreviousInList(), nullptr, false, nullptr, false, false); }

CDoubleRect CEdge::GetBoundsFrom(const CShapeRecord* start) {
  return GetBoundsFromEx(start, nullptr, false, nullptr, false, false);
}

CDoubleRect CEdge::GetBoundsUnderMatrix(const CMatrix3* matrix) {
  return GetBoundsFromEx(GetPreviousInList(), matrix, false, nullptr, false, false);
}

CDoubleRect CEdge::GetBoundsFromUnderMatrix(const CShapeRecord* start, const CMatrix3* matrix) {
  return GetBoundsFromEx(start, matrix, false, nullptr, false, false);
}

CDoubleRect CEdge::GetBoundsEx(const CMatrix3* matrix, bool withControls, const CMatrix3* extra, bool endMoves,
                               bool startMoves) {
  return GetBoundsFromEx(GetPreviousInList(), matrix, withControls, extra, endMoves, startMoves);
}

// A pending position for this control point takes precedence over the stored one, so bounds can be
// computed for a change not yet written to the edge. The index is zero-based, while point numbers
// count the end point as 0.
CDoublePoint CEdge::ControlForBounds(int index) {
  CDoublePoint p;
  if (PendingControlPoints::Get().Take(this, index + 1, p)) return p;
  return GetPoint(index + 1);
}

CDoubleRect CEdge::GetBoundsFromEx(const CShapeRecord* start, const CMatrix3* matrix, bool withControls,
                                   const CMatrix3* extra, bool endMoves, bool startMoves) {
  CDoubleRect result;
  if (!start) return result;
  matrix = NonIdentity(matrix);
  extra = NonIdentity(extra);
  PendingControlPoints& pending = PendingControlPoints::Get();
  // An extra matrix that moves neither end does not influence the result, so caching remains
  // allowed. The same flag governs both reading and writing the cache.
  const bool cacheable = (!extra || (!endMoves && !startMoves)) && pending.cursor != PendingControlPoints::kNoCache;
  const CPoint startPoint = start->GetEndPoint();
  // The start point lives in another record, and changing it there does not clear m_boundsValid
  // here. It is therefore part of the key and compared by value, as are the matrix and
  // withControls.
  if (cacheable && m_boundsValid && m_cachedWithControls == withControls && m_cachedStart == startPoint) {
    if (!matrix && !m_hasCachedMatrix) return m_cachedBounds;
    if (matrix && m_hasCachedMatrix && m_cachedMatrix.IsEqual(*matrix)) return m_cachedBounds;
  }

  CDoublePoint s = Through(matrix, start->GetPoint(0));
  if (extra && startMoves) s = extra->TransformPointPerspective(s);
  CDoublePoint e = Through(matrix, GetPoint(0));
  if (extra && endMoves) e = extra->TransformPointPerspective(e);
  // The ends go in first because the extrema helpers add only turning points strictly between
  // them.
  result = Span(s, e);

  CDoublePoint c[kMaxControlPoints];
  for (int i = 0; i < m_controlCount; ++i) {
    c[i] = Through(matrix, ControlForBounds(i));
    bool moves;
    // A quadratic's single control point is tied to both ends and follows if either moves. In a
    // cubic the first follows the start and the second the end.
    if (m_controlCount == 1) moves = startMoves || endMoves;
    else moves = i == 0 ? startMoves : endMoves;
    if (extra && moves) c[i] = extra->TransformPointPerspective(c[i]);
    if (withControls) Extend(result, c[i]);
  }
  if (m_controlCount == 1) QuadraticExtrema(result, s, c[0], e);
  else if (m_controlCount == 2) CubicExtrema(result, s, c[0], c[1], e);

  if (cacheable) {
    m_cachedBounds = result;
    // There is one cache slot, and a new key overwrites the old. This flag tells whether
    // m_cachedMatrix counts; without it, a matrix left from an earlier call could be mistaken for
    // the current one.
    m_hasCachedMatrix = matrix != nullptr;
    if (matrix) m_cachedMatrix = *matrix;
    m_cachedStart = startPoint;
    m_cachedWithControls = withControls;
    m_boundsValid = true;
  }
  return result;
}

CDoubleRect CShapeRecord::GetHandleBounds(bool withStroke) const {
  CDoubleRect r;
  const int extent = withStroke ? GetStrokeExtent() : 0;
  for (int i = 0; i < GetPointCount(); ++i) {
    CDoubleRect one(GetTransformedEndPoint(i));
    // Half the extent goes to each side of the point: an extent of 20 inflates by 10.
    if (extent != 0) one.Inflate(extent / 2.0);
    r.UnionWith(one);
  }
  return r;
}

// ============================================================ hit tests

namespace {

CPoint ToDevice(const CDoublePoint& p, const CMatrix3* shapeMatrix, const CMatrix3& view) {
  // With a shape matrix the point stays in floating point until the final conversion; without one
  // it is made integer first and goes through the view's integer transform.
  if (shapeMatrix) return view.TransformPoint(shapeMatrix->TransformPointPerspective(p)).ToPoint();
  return view.TransformIntPoint(p.ToPoint());
}

bool NearPixel(const CPoint& q, const CPoint& p, int tol) {
  const LONGLONG t = tol;
  // The target is the pixel at q widened by the tolerance on each side. For q.x = 10 and a
  // tolerance of 2, p.x may be 8 to 12.
  return p.x >= q.x - t && p.x < q.x + 1 + t && p.y >= q.y - t && p.y < q.y + 1 + t;
}


}  // namespace

int CShapeRecord::VertexHitTest(const CMatrix3* shapeMatrix, const CPoint& point, const CMatrix3& view,
                                int tolerance) const {
  if (m_vertexType == kVertexNoHit) return kHitNothing;
  return NearPixel(ToDevice(GetPoint(0), NonIdentity(shapeMatrix), view), point, tolerance) ? kHitVertex
                                                                                            : kHitNothing;
}

int CShapeRecord::HitTest(const CShapeRecord*, const CMatrix3* shapeMatrix, const CPoint& point,
                          const CMatrix3& view, double& t, int tolerance, int) const {
  t = 0;
  return VertexHitTest(shapeMatrix, point, view, tolerance);
}

int CEdge::HitTest(const CShapeRecord* start, const CMatrix3* shapeMatrix, const CPoint& point,
                   const CMatrix3& view, double& t, int tolerance, int mode) const {
  t = 0;
  if (!start) return kHitNothing;
  shapeMatrix = NonIdentity(shapeMatrix);
  // The end vertex normally wins over a handle lying on top of it; kHitModeControlsFirst reverses
  // this so that such a handle can still be picked.
  if (mode != kHitModeControlsFirst) {
    if (VertexHitTest(shapeMatrix, point, view, tolerance) == kHitVertex) return kHitVertex;
    if (mode == kHitModeStartVertex && start->VertexHitTest(shapeMatrix, point, view, tolerance) == kHitVertex)
      return kHitVertex;
  }
  if (mode != kHitModeNoControls) {
    // The return value is the control point's index. Counting down lets the second handle win
    // where both coincide.
    for (int i = m_controlCount; i >= 1; --i) {
      if (NearPixel(ToDevice(GetPoint(i), shapeMatrix, view), point, tolerance)) return i;
    }
  }
  if (mode == kHitModeControlsFirst && VertexHitTest(shapeMatrix, point, view, tolerance) == kHitVertex)
    return kHitVertex;
  // A point on the start vertex belongs to the previous record, so the curve does not claim it,
  // although its distance there is close to zero.
  if (start->VertexHitTest(shapeMatrix, point, view, tolerance) == kHitVertex) return kHitNothing;

  auto device = [&](const CDoublePoint& p) { return view.TransformPoint(Through(shapeMatrix, p)); };
  const CDoublePoint p(point.x, point.y);
  const CDoublePoint s = device(start->GetPoint(0));
  const CDoublePoint e = device(GetPoint(0));
  double dist;
  double param = 0;
  if (m_controlCount == 0) {
    dist = DistanceSquaredToSegment(p, s, e, &param);
  } else {
    // A quadratic is raised to the equivalent cubic so that one nearest-point routine serves both.
    // With s = 0, c = 30, e = 0 both inner points become 20, and the middle of either curve is 15.
    CDoublePoint cubic[4] = {s, {}, {}, e};
    if (m_controlCount == 1) {
      const CDoublePoint c = device(GetPoint(1));
      cubic[1] = (s + c * 2.0) / 3.0;
      cubic[2] = (e + c * 2.0) / 3.0;
    } else {
      cubic[1] = device(GetPoint(1));
      cubic[2] = device(GetPoint(2));
    }
    dist = NearestPointOnCubic(p, cubic, &param);
  }
  // The distances are squared, so a tolerance of 3 is compared as 9.
  if (dist <= double(tolerance) * double(tolerance)) {
    t = param;
    return kHitCurve;
  }
  t = 0;
  return kHitNothing;
}

// ============================================================ splitting

bool CEdge::SplitAt(double t, const CDoublePoint* point, bool degenerate) {
  // This edge keeps the part from its start to t, and a new edge placed after it takes the rest up
  // to the old end. The exception is a degenerate split at the start, which leaves this edge's
  // geometry alone.
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  CShapeRecords* list = GetOwnerList();
  CShapeRecord* prev = GetPrevious();
  if (!list || !prev || !GetListPosition()) return false;
  const CDoublePoint s = prev->GetPoint(0);
  const CDoublePoint e = GetPoint(0);
  const double u = 1 - t;
  CEdge* made = nullptr;
  bool selectNew = false;

  if (IsNearZero(t) && degenerate) {
    // The new edge is straight, has zero length and ends at the start point. Inserted in front, it
    // becomes this edge's predecessor without changing the curve.
    made = new CEdge(s.ToPoint(), m_line, m_fill0, m_fill1);
    list->InsertBefore(GetListPosition(), made);
    selectNew = true;
  } else {
    CDoublePoint m;
    CEdge* second = nullptr;
    CDoublePoint newControls[2];
    if (m_controlCount == 0) {
      m = point ? *point : PointAt(t);
      second = new CEdge(e.ToPoint(), m_line, m_fill0, m_fill1);
    } else if (m_controlCount == 1) {
      const CDoublePoint c = GetPoint(1);
      // Repeated linear interpolation: a and b divide the two control legs, and m divides a-b.
      // With s = 0, c = 10, e = 20 and t = 0.5 this gives a = 5, b = 15, m = 10; a controls the
      // first half and b the second.
      const CDoublePoint a = c * t + s * u, b = e * t + c * u;
      m = point ? *point : b * t + a * u;
      second = new CEdge(e.ToPoint(), b.ToPoint(), m_line, m_fill0, m_fill1);
      newControls[0] = a;
    } else {
      const CDoublePoint c0 = GetPoint(1), c1 = GetPoint(2);
      // The same scheme one level deeper: a and g become the first part's control points, h and f
      // those of the second, and m lies between g and h.
      const CDoublePoint a = c0 * t + s * u, b = c1 * t + c0 * u, f = e * t + c1 * u;
      const CDoublePoint g = b * t + a * u, h = f * t + b * u;
      m = point ? *point : h * t + g * u;
      second = new CEdge(e.ToPoint(), h.ToPoint(), f.ToPoint(), m_line, m_fill0, m_fill1);
      // The split shortens the handle at the old end by the factor 1 - t, so it no longer equals
      // the one across the vertex, and the vertex can only stay smooth.
      if (m_vertexType == kVertexSymmetrical) second->SetVertexType(kVertexSmooth, true);
      newControls[0] = a;
      newControls[1] = g;
    }
    const CPoint mr = m.ToPoint();
    // The comparison uses integer coordinates, where a split close to an end would leave a piece
    // of no length. Nothing has been changed yet and the new edge is not in the list, so deleting
    // it undoes everything.
    if (!degenerate && (mr == s.ToPoint() || mr == e.ToPoint())) {
      delete second;
      return false;
    }
    // This overwrites the old end point, so the second edge had to be built beforehand. SetPoint
    // leaves the neighbours' handles alone, which MovePoint would drag along.
    SetPoint(0, m);
    for (int i = 0; i < m_controlCount; ++i) m_control[i] = newControls[i].ToPoint();
    if (m_controlCount == 2) SetVertexType(kVertexSmooth, true);
    list->InsertAfter(GetListPosition(), second);
    made = second;
  }
  InvalidateBounds();
  if (made) {
    CShapeCore* core = list->GetShapeCore();
    CDorvoObj* owner = core ? core->GetOwner() : nullptr;
    if (owner) {
      // The selected record is the one whose end point is the new vertex: this edge after a normal
      // split, the inserted one after a degenerate split.
      if (IShapeRecordSelection* selection = ShapeEditingServices().GetSelectionOf(owner))
        selection->SelectOnlyShapeRecord(selectNew ? static_cast<CShapeRecord*>(made) : this);
    }
  }
  return made != nullptr;
}

bool CEdge::SplitLinked(double t, const CDoublePoint* point, bool degenerate) {
  std::vector<CShapeRecord*> records;
  CShapeCore* core = GetShapeCore();
  if (IShapeCoreOwner* owner = core ? AsShapeCoreOwner(core->GetOwner()) : nullptr)
    owner->GetLinkedRecords(this, records);
  // This edge goes last, so the returned result is its own and not that of a linked record.
  records.push_back(this);
  bool result = true;
  for (CShapeRecord* r : records) {
    if (r && r->IsEdge()) result = static_cast<CEdge*>(r)->SplitAt(t, point, degenerate);
  }
  return result;
}

int CEdge::SplitAtParameters(const std::vector<double>& params, const std::vector<CDoublePoint>& points) {
  std::vector<std::pair<double, size_t>> order;
  // Each parameter keeps its original index, so after sorting it still finds its matching entry in
  // points.
  for (size_t i = 0; i < params.size(); ++i) order.emplace_back(params[i], i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  CEdge* current = this;
  double p0 = 0;
  int count = 0;
  for (const auto& [t, i] : order) {
    // After a split, current covers only the range from p0 to 1, so t is rescaled. For 0.25 and
    // 0.5 the second split happens at 0.25 / 0.75 = 1/3. A duplicate gives 0 and is skipped, and
    // p0 stays below 1 because only values under 1 are accepted.
    const double tt = (t - p0) / (1 - p0);
    if (tt > 0 && tt < 1) {
      const CDoublePoint* point = i < points.size() ? &points[i] : nullptr;
      if (current->SplitLinked(tt, point, false)) {
        ++count;
        // SplitAt puts the remaining part right after the current edge, so the next parameter
        // applies to that record. After a refused split, current and p0 stay as they were.
        CShapeRecord* next = current->GetNextInList();
        if (!next || !next->IsEdge()) break;
        current = static_cast<CEdge*>(next);
        p0 = t;
      }
    }
  }
  return count;
}

// ============================================================ interpolation

bool CShapeRecord::Interpolate(CShapeRecord* from, CShapeRecord* to, double t) {
  if (!from || !to || from->IsEdge() || to->IsEdge()) return false;
  // Both positions are read with their own shape's transform applied, then the blend is handed
  // over in shape space, so the two sources may have different matrices.
  const CDoublePoint a = from->GetTransformedEndPoint(0), b = to->GetTransformedEndPoint(0);
  const CDoublePoint p = b * t + a * (1 - t);
  SetEndPointInShapeSpace(0, p.x, p.y);
  return true;
}

namespace {

// The points of an edge raised to `count` control points (without changing
// it), each through its own shape matrix, as ConvertToQuadratic and
// ConvertToCubic would place them.
void RaisedPoints(const CEdge& edge, int count, CDoublePoint out[3]) {
  const CDoublePoint s = edge.GetStartPoint();
  const CDoublePoint e = edge.GetPoint(0);
  CDoublePoint pts[3] = {e, {}, {}};
  const int have = edge.GetControlPointCount();
  if (have >= count) {
    for (int i = 1; i <= count; ++i) pts[i] = edge.GetPoint(i);
  } else if (count == 1) {
    // A control point at the midpoint keeps a straight edge straight and evenly paced: 0 to 100
    // gets 50.
    pts[1] = CDoublePoint(((s + e) / 2.0).ToPoint());
  } else if (have == 0) {
    // Control points at the thirds do the same for a cubic: 0 to 90 gets 30 and 60.
    pts[1] = CDoublePoint(((s * 2.0 + e) / 3.0).ToPoint());
    pts[2] = CDoublePoint(((s + e * 2.0) / 3.0).ToPoint());
  } else {
    const CDoublePoint q = edge.GetPoint(1);
    // Raising a quadratic to a cubic keeps the curve apart from rounding: s = 0, q = 30, e = 60
    // gives 20 and 40.
    pts[2] = CDoublePoint(((q * 2.0 + e) / 3.0).ToPoint());
    pts[1] = CDoublePoint(((s + q * 2.0) / 3.0).ToPoint());
  }
  const CMatrix3 m = edge.GetShapeMatrix();
  for (int i = 0; i <= count; ++i) out[i] = m.TransformPointPerspective(pts[i]);
}

}  // namespace

bool CEdge::Interpolate(CShapeRecord* from, CShapeRecord* to, double t) {
  if (!from || !to || !from->IsEdge() || !to->IsEdge()) return false;
  const CEdge* a = static_cast<const CEdge*>(from);
  const CEdge* b = static_cast<const CEdge*>(to);
  // Both sources are brought to the larger control count, so that point i of one always has a
  // counterpart in the other.
  const int count = std::max(a->GetControlPointCount(), b->GetControlPointCount());
  // This edge must have the same count before the loop writes its points by index.
  if (count == 1) ConvertToQuadratic();
  else if (count == 2) ConvertToCubic();
  else SetControlCount(0);
  CDoublePoint pa[3], pb[3];
  // Both sets are copied out before the first write, so the blend does not read points the loop
  // has already replaced if this edge is itself one of the sources.
  RaisedPoints(*a, count, pa);
  RaisedPoints(*b, count, pb);
  for (int i = 0; i <= count; ++i) {
    const CDoublePoint p = pb[i] * t + pa[i] * (1 - t);
    SetEndPointInShapeSpace(i, p.x, p.y);
  }
  return true;
}
