/*
 * Measures how far geometry shifts when it is rounded to whole units at another scale and brought
 * back. Curves are first broken into quadratic pieces, whose control points and joints are the
 * points that would be rounded; straight pieces add none. A record gathers its points through
 * CollectRoundingSamples, and GetRoundingError compares them and the stroke width with a limit.
 * Point and stroke errors are squared distances in unscaled units, so limits must be squared too.
 */
#include "geometry/rounding_error.h"

#include <algorithm>
#include <cmath>

#include "geometry/shape_core.h"
#include "geometry/shape_record.h"

// The reference is the point already rounded at scale 1, so only the extra loss counts. With x =
// 13 and scale 0.1, 1.3 rounds to 1, which returns as 10, an error of 9. The scale must not be
// zero.
double PointRoundingError(const CDoublePoint& p, double scale) {
  const CPoint a = p.ToPoint();
  const CPoint q = (p * scale).ToPoint();
  const CDoublePoint b(double(q.x) / scale, double(q.y) / scale);
  return (b - CDoublePoint(a)).LengthSquared();
}

namespace {

double Cross(const CDoublePoint& a, const CDoublePoint& b) { return a.x * b.y - a.y * b.x; }


}  // namespace

void CollectCubicRoundingPoints(const CDoublePoint& s, const CDoublePoint& c0, const CDoublePoint& c1,
                                const CDoublePoint& e, int depth, std::vector<CDoublePoint>& out) {
  const CPoint rs = s.ToPoint(), rc0 = c0.ToPoint(), rc1 = c1.ToPoint(), re = e.ToPoint();
  // In these cases the rounded control points coincide with the ends in such a way that the curve
  // is a straight line.
  if (rs == rc0 && (rc1 == re || rc0 == rc1)) return;
  if (rc0 == rc1 && rc1 == re) return;
  CDoublePoint k;
  if (rs == re && rc0 == rc1) {
    // The curve runs out and back along one line; this is its midpoint at t = 0.5, where it turns.
    k = (s + c0 * 3.0) / 4.0;
    out.push_back(CDoublePoint(k.ToPoint()));
    return;
  }
  if (depth >= 4) {
    // At the depth limit a quadratic is accepted without a test; this control point makes it pass
    // through the cubic's midpoint. Starting from depth 1, the recursion yields at most eight
    // pieces.
    k = ((c0 + c1) * 3.0 - (s + e)) / 4.0;
    out.push_back(CDoublePoint(k.ToPoint()));
    return;
  }
  const CDoublePoint chord = e - s;
  const double w = chord.LengthSquared();
  // The factor is 2^-18, so the allowed distance is 1/512 of the chord but at least 2 units: a
  // chord of 2048 allows 4.
  const double tol = std::max(w * 0.000003814697265625, 4.0);
  // Closeness to the line is not enough, since control points on it but far past an end would make
  // the curve overshoot; hence the four length checks.
  if (c0.DistanceSquaredToLine(s, e) <= tol && c1.DistanceSquaredToLine(s, e) <= tol &&
      (c0 - s).LengthSquared() <= w && (c0 - e).LengthSquared() <= w && (c1 - s).LengthSquared() <= w &&
      (c1 - e).LengthSquared() <= w)
    return;

  double t = 0.5;
  const double side0 = Cross(chord, c0 - s), side1 = Cross(chord, c1 - s);
  // Control points on opposite sides of the chord make an S shape, which no single quadratic can
  // follow, so it is halved at 0.5.
  bool split = side0 != 0 && side1 != 0 && (side0 < 0) != (side1 < 0);
  if (!split) {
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
        const double a = Cross(c1 - s, d1) / den;   // along S -> C0
        const double b = Cross(c1 - s, d0) / den;   // along C1 -> E
        if (a >= 1 && 1 - b >= 1) k = s + d0 * a;  // seen from E, at or beyond C1
        else haveK = false;
      }
    }
    if (!haveK) {
      split = true;
    } else {
      // Deeper pieces are shorter and get fewer steps: 32 at depth 1, 16 at depth 2, 8 at depth 3.
      const int n = 32 >> (depth > 1 ? depth - 1 : 0);
      // The difference of the quadratic S, K, E and the cubic, as one
      // polynomial per coordinate in power form: d(u) = a3 u^3 + a2 u^2 + a1 u.
      const double ax1 = 2 * (k.x - s.x) - 3 * (c0.x - s.x), ay1 = 2 * (k.y - s.y) - 3 * (c0.y - s.y);
      const double ax2 = (s.x - 2 * k.x + e.x) - 3 * (s.x - 2 * c0.x + c1.x);
      const double ay2 = (s.y - 2 * k.y + e.y) - 3 * (s.y - 2 * c0.y + c1.y);
      const double ax3 = -(e.x - s.x + 3 * (c0.x - c1.x)), ay3 = -(e.y - s.y + 3 * (c0.y - c1.y));
      double worst = 0;
      for (int i = 1; i < n; ++i) {
        const double u = double(i) / n;
        const double dx = ((ax3 * u + ax2) * u + ax1) * u, dy = ((ay3 * u + ay2) * u + ay1) * u;
        const double dist = dx * dx + dy * dy;
        if (dist > worst) {
          worst = dist;
          t = u;
        }
      }
      // The tolerance grows with depth. At depth 0 this test can't succeed, so a caller that wants
      // a single quadratic accepted must start at 1. On failure the split falls at the worst
      // sample.
      if (depth * tol > worst) {
        out.push_back(CDoublePoint(k.ToPoint()));
        return;
      }
      split = true;
    }
  }
  // de Casteljau halves at t.
  const double u = 1 - t;
  const CDoublePoint a = s * u + c0 * t, b = c0 * u + c1 * t, c = c1 * u + e * t;
  const CDoublePoint l2 = a * u + b * t, r1 = b * u + c * t;
  const CDoublePoint n = l2 * u + r1 * t;
  // Both halves use the rounded joint, so they meet on the same whole-unit point.
  const CDoublePoint nr(n.ToPoint());
  CollectCubicRoundingPoints(s, a, l2, nr, depth + 1, out);
  out.push_back(n);
  CollectCubicRoundingPoints(nr, r1, c, e, depth + 1, out);
}

double CubicRoundingError(double scale, const CDoublePoint& s, const CDoublePoint& c0, const CDoublePoint& c1,
                          const CDoublePoint& e, int depth) {
  std::vector<CDoublePoint> points;
  CollectCubicRoundingPoints(s, c0, c1, e, depth, points);
  double result = 0;
  for (const CDoublePoint& p : points) result = std::max(result, PointRoundingError(p, scale));
  return result;
}

double StrokeRoundingError(int width, double scale) {
  if (width == 0) return 0;
  // Half the width is what gets rounded: width 25 at scale 0.1 gives 1.25, then 1, then 20, an
  // error of 25.
  const double h = scale / 2;
  const double d = double(ClampRound(double(ClampRound(width * h)) / h)) - width;
  return d * d;
}

void CShapeRecord::CollectRoundingSamples(const CMatrix3& shapeMatrix, const CDoublePoint& offset,
                                          std::vector<CDoublePoint>& points, int& strokeWidth) const {
  strokeWidth = GetStrokeWidth();
  const int count = GetPointCount();
  auto image = [&](int i) { return shapeMatrix.TransformPointPerspective(GetPoint(i)) + offset; };
  for (int i = 0; i < count; ++i) {
    // Point 0 of a cubic edge is its end and was added in the previous pass; points 1 and 2 are
    // the controls. The start belongs to the preceding record.
    if (i == 1 && IsEdge() && IsCubic()) {
      const CShapeRecord* prev = GetPrevious();
      const CDoublePoint start = shapeMatrix.TransformPointPerspective(prev ? prev->GetPoint(0) : GetStartPoint()) + offset;
      CollectCubicRoundingPoints(start, image(1), image(2), image(0), 1, points);
      ++i;  // control point 1 is part of the curve
    } else {
      points.push_back(image(i));
    }
  }
}

double CShapeRecord::GetRoundingError(double scale, double limit) const {
  const CShapeCore* core = GetShapeCore();
  const CDoublePoint offset = core ? core->GetExportOffset() : CDoublePoint();
  std::vector<CDoublePoint> points;
  int width = 0;
  CollectRoundingSamples(GetShapeMatrix(), offset, points, width);
  // For any limit of zero or more this exceeds the limit, so callers can tell a failure while the
  // loop stops at the first offending point. The exact maximum is returned only when everything
  // fits.
  const double over = (limit + 1) * 2;
  double largest = StrokeRoundingError(width, scale);
  if (largest > limit) return over;
  for (const CDoublePoint& p : points) {
    const double err = PointRoundingError(p, scale);
    if (err > limit) return over;
    if (err > largest) largest = err;
  }
  return largest;
}
