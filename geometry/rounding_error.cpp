#include "geometry/rounding_error.h"

#include <algorithm>
#include <cmath>

#include "geometry/shape_core.h"
#include "geometry/shape_record.h"

double PointRoundingError(const CDoublePoint& p, double scale) {
  const CPoint a = p.ToPoint();
  const CPoint q = (p * scale).ToPoint();
  const CDoublePoint b(double(q.x) / scale, double(q.y) / scale);
  return (b - CDoublePoint(a)).LengthSquared();
}

namespace {

double Cross(const CDoublePoint& a, const CDoublePoint& b) { return a.x * b.y - a.y * b.x; }

CDoublePoint CubicAt(const CDoublePoint& s, const CDoublePoint& c0, const CDoublePoint& c1, const CDoublePoint& e,
                     double t) {
  const double u = 1 - t;
  return s * (u * u * u) + c0 * (3 * t * u * u) + c1 * (3 * t * t * u) + e * (t * t * t);
}

}  // namespace

double CubicRoundingError(double scale, const CDoublePoint& s, const CDoublePoint& c0, const CDoublePoint& c1,
                          const CDoublePoint& e, int depth) {
  const CPoint rs = s.ToPoint(), rc0 = c0.ToPoint(), rc1 = c1.ToPoint(), re = e.ToPoint();
  if (rs == rc0 && (rc1 == re || rc0 == rc1)) return 0;
  if (rc0 == rc1 && rc1 == re) return 0;
  CDoublePoint k;
  if (rs == re && rc0 == rc1) {
    k = (s + c0 * 3.0) / 4.0;
    return PointRoundingError(CDoublePoint(k.ToPoint()), scale);
  }
  if (depth >= 4) {
    k = ((c0 + c1) * 3.0 - (s + e)) / 4.0;
    return PointRoundingError(CDoublePoint(k.ToPoint()), scale);
  }
  const double w = (e - s).LengthSquared();
  const double tol = std::max(w * 0.000003814697265625, 4.0);
  if (c0.DistanceSquaredToLine(s, e) <= tol && c1.DistanceSquaredToLine(s, e) <= tol &&
      (c0 - s).LengthSquared() <= w && (c0 - e).LengthSquared() <= w && (c1 - s).LengthSquared() <= w &&
      (c1 - e).LengthSquared() <= w)
    return 0;

  double t = 0.5;
  bool split = false;
  const double side0 = Cross(e - s, c0 - s), side1 = Cross(e - s, c1 - s);
  if (side0 != 0 && side1 != 0 && (side0 < 0) != (side1 < 0)) {
    split = true;
  } else {
    bool haveK = true;
    if (rs == rc0) {
      k = c1;
    } else if (rc1 == re) {
      k = c0;
    } else {
      // Crossing of the line S-C0 with the line C1-E, at or beyond both
      // control points.
      const CDoublePoint d0 = c0 - s, d1 = e - c1;
      const double den = Cross(d0, d1);
      if (std::fabs(den) <= kGeomTolerance) {
        haveK = false;
      } else {
        const double a = Cross(c1 - s, d1) / den;     // along S -> C0
        const double b = Cross(c1 - s, d0) / den;     // along C1 -> E, measured backward from E
        const double fromE = 1 - b;                   // parameter of the crossing seen from E toward C1
        if (a >= 1 && fromE >= 1) k = s + d0 * a;
        else haveK = false;
      }
    }
    if (!haveK) {
      split = true;
    } else {
      const int n = 32 >> (depth - 1 > 0 ? depth - 1 : 0);
      double worst = 0;
      for (int i = 1; i < n; ++i) {
        const double u = double(i) / n;
        const double v = 1 - u;
        const CDoublePoint q = s * (v * v) + k * (2 * u * v) + e * (u * u);
        const double dist = (q - CubicAt(s, c0, c1, e, u)).LengthSquared();
        if (dist > worst) {
          worst = dist;
          t = u;
        }
      }
      if (depth * tol > worst) return PointRoundingError(CDoublePoint(k.ToPoint()), scale);
      split = true;
    }
  }
  if (!split) return 0;
  // de Casteljau halves at t.
  const double u = 1 - t;
  const CDoublePoint a = s * u + c0 * t, b = c0 * u + c1 * t, c = c1 * u + e * t;
  const CDoublePoint l2 = a * u + b * t, r1 = b * u + c * t;
  const CDoublePoint n = l2 * u + r1 * t;
  const CDoublePoint nr(n.ToPoint());
  double result = CubicRoundingError(scale, s, a, l2, nr, depth + 1);
  result = std::max(result, PointRoundingError(n, scale));
  result = std::max(result, CubicRoundingError(scale, nr, r1, c, e, depth + 1));
  return result;
}

double CShapeRecord::GetRoundingError(double scale, double limit) const {
  const CShapeCore* core = GetShapeCore();
  const CDoublePoint offset = core ? core->GetExportOffset() : CDoublePoint();
  const CMatrix3 m = GetShapeMatrix();
  double largest = 0;
  const double over = (limit + 1) * 2;
  const int w = GetStrokeWidth();
  if (w != 0) {
    const double h = scale / 2;
    const double d = double(ClampRound(double(ClampRound(w * h)) / h)) - w;
    const double err = d * d;
    if (err > limit) return over;
    largest = err;
  }
  const int count = GetPointCount();
  for (int i = 0; i < count; ++i) {
    double err;
    if (i == 1 && IsEdge() && IsCubic()) {
      const CShapeRecord* prev = GetPrevious();
      const CDoublePoint start = (prev ? prev->GetTransformedEndPoint(0) : m.TransformPointPerspective(GetStartPoint())) + offset;
      err = CubicRoundingError(scale, start, GetTransformedEndPoint(1) + offset, GetTransformedEndPoint(2) + offset,
                               GetTransformedEndPoint(0) + offset, 1);
      ++i;  // control point 1 is part of the curve
    } else {
      err = PointRoundingError(GetTransformedEndPoint(i) + offset, scale);
    }
    if (err > limit) return over;
    if (err > largest) largest = err;
  }
  return largest;
}
