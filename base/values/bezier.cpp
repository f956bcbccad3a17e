/*
 * Measures, splits and fits cubic Bezier curves. Nearest-point search turns the problem into the
 * roots of a degree-five polynomial and lets FindRoots isolate them by halving. Fitting runs in
 * rounds: chord lengths give each point a first parameter, least squares places the two inner
 * controls, and BezierReparameterize moves the parameters before the next solve; FitCurve splits a
 * run at its worst point where one cubic is not enough. SmoothStroke cuts a stroke at its breaks
 * and passes the longer runs to FitCubicBezier. Distances are kept squared throughout, so
 * tolerances compared with them must be squared too.
 */
#include "base/values/bezier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>


namespace {

// The root finder halves at most this often; deeper, a crossing is taken at
// the middle of its interval (the published method's bound).
constexpr int kMaxRootDepth = 64;
// Newton-Raphson steps per parameter; the bracketed iteration converges in
// far fewer, the bound only stops input that is not a number.
constexpr int kMaxNewtonSteps = 100;
// Upper bound on the rounds of solving and reparameterizing for one segment; FitCubicSegment
// leaves sooner when a round does not lower the error.
constexpr int kMaxFitIterations = 50;

inline double Dot(const CDoublePoint& a, const CDoublePoint& b) { return a.x * b.x + a.y * b.y; }
inline double Dist2(const CDoublePoint& a, const CDoublePoint& b) {
  double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Appends the x values where the curve with control points w crosses y = 0, working on ever
// smaller halves. The left half is searched first, so roots come out in rising order when x rises
// along the curve.
void FindRoots(const CDoublePoint w[6], std::vector<double>& roots, double eps, int depth) {
  int changes = 0;
  // Zero counts as not negative. The midpoint shared by two halves is therefore classed the same
  // way in both of them.
  bool neg = w[0].y < 0;
  for (int k = 1; k < 6; ++k) {
    bool n = w[k].y < 0;
    if (n != neg) ++changes;
    neg = n;
  }
  // A Bezier curve crosses the axis no more often than its control polygon does, so no sign change
  // proves that there is no crossing here.
  if (changes == 0) return;
  if (depth >= kMaxRootDepth) {
    roots.push_back((w[0].x + w[5].x) * 0.5);
    return;
  }
  if (changes == 1) {
    // The chord from w[0] to w[5] is the line (w[5].x - w[0].x) * y + a * x + e = 0. The loop
    // finds how far the inner controls stray to either side of it, as f >= 0 and g <= 0.
    double a = w[0].y - w[5].y;
    double e = w[5].y * w[0].x - w[5].x * w[0].y;
    double f = 0, g = 0;
    for (int k = 1; k < 5; ++k) {
      double h = (w[5].x - w[0].x) * w[k].y + a * w[k].x + e;
      if (h > f) f = h;
      if (h < g) g = h;
    }
    // Dividing f - g by |a| gives the width of that band along the x axis; below eps the chord's
    // own crossing is exact enough. The strict comparison also fails when a is 0, so the division
    // cannot meet a zero. With ends (0, -1) and (1, 1), a = -2 and e = 1, which gives the root
    // 0.5.
    if (std::fabs(a) * eps > f - g) {
      roots.push_back(-e / a);
      return;
    }
  }
  // Halve by de Casteljau; the x values halve with the curve.
  CDoublePoint tri[6][6];
  for (int k = 0; k < 6; ++k) tri[0][k] = w[k];
  for (int i = 1; i < 6; ++i)
    for (int k = 0; k < 6 - i; ++k) tri[i][k] = CDoublePoint::Lerp(tri[i - 1][k], tri[i - 1][k + 1], 0.5);
  // The left half is the first entry of each level, the right half the last entry of each level
  // taken backwards. Both contain tri[5][0], so no gap opens between them.
  CDoublePoint left[6], right[6];
  for (int i = 0; i < 6; ++i) {
    left[i] = tri[i][0];
    right[i] = tri[5 - i][i];
  }
  FindRoots(left, roots, eps, depth + 1);
  FindRoots(right, roots, eps, depth + 1);
}

// Tells whether a tangent is usable: given, defined and not of zero length. ProjectOnto divides by
// the squared length, so it may only be called with a tangent that passes here.
bool HasLength(const CDoublePoint* tan) {
  return tan && !tan->IsUndefined() && !IsNearZero(Dot(*tan, *tan));
}

// Moves q onto the line through origin along tan.
CDoublePoint ProjectOnto(const CDoublePoint& q, const CDoublePoint& origin, const CDoublePoint& tan) {
  double s = Dot(q - origin, tan) / Dot(tan, tan);
  return {origin.x + tan.x * s, origin.y + tan.y * s};
}

}  // namespace

// Weights the four controls with the cubic Bernstein polynomials, which sum to 1. At t = 0.5 the
// weights are 0.125, 0.375, 0.375 and 0.125.
CDoublePoint CubicBezierPoint(const CDoublePoint c[4], double t) {
  double mt = 1 - t;
  double b0 = mt * mt * mt, b1 = 3 * t * mt * mt, b2 = 3 * t * t * mt, b3 = t * t * t;
  return {b0 * c[0].x + b1 * c[1].x + b2 * c[2].x + b3 * c[3].x,
          b0 * c[0].y + b1 * c[1].y + b2 * c[2].y + b3 * c[3].y};
}

// Splits by de Casteljau, so both parts trace the original curve exactly and share the point mid.
// The array left must not be c itself: left[3] is written before c[3] is read for the right part.
void SplitCubic(const CDoublePoint c[4], double t, CDoublePoint left[4], CDoublePoint right[4]) {
  CDoublePoint p01 = CDoublePoint::Lerp(c[0], c[1], t), p12 = CDoublePoint::Lerp(c[1], c[2], t);
  CDoublePoint p23 = CDoublePoint::Lerp(c[2], c[3], t);
  CDoublePoint p012 = CDoublePoint::Lerp(p01, p12, t), p123 = CDoublePoint::Lerp(p12, p23, t);
  CDoublePoint mid = CDoublePoint::Lerp(p012, p123, t);
  left[0] = c[0]; left[1] = p01; left[2] = p012; left[3] = mid;
  right[0] = mid; right[1] = p123; right[2] = p23; right[3] = c[3];
}

CDoublePoint CubicBezierDerivative(const CDoublePoint c[4], double t) {
  double mt = 1 - t;
  double a = mt * mt, b = 2 * t * mt, d = t * t;
  return {3 * (a * (c[1].x - c[0].x) + b * (c[2].x - c[1].x) + d * (c[3].x - c[2].x)),
          3 * (a * (c[1].y - c[0].y) + b * (c[2].y - c[1].y) + d * (c[3].y - c[2].y))};
}

CDoublePoint CubicBezierSecondDerivative(const CDoublePoint c[4], double t) {
  double mt = 1 - t;
  return {6 * (mt * (c[2].x - 2 * c[1].x + c[0].x) + t * (c[3].x - 2 * c[2].x + c[1].x)),
          6 * (mt * (c[2].y - 2 * c[1].y + c[0].y) + t * (c[3].y - 2 * c[2].y + c[1].y))};
}

// Projects p on the segment and clamps the result to its ends. For a = (0, 0), b = (10, 0) and p =
// (4, 3), t is 0.4, the closest point (4, 0) and the result 9, the squared distance. A segment of
// no length answers a with t = 0. Both output pointers may be null.
double DistanceSquaredToSegment(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b, double* tOut,
                                CDoublePoint* closestOut) {
  CDoublePoint d(b.x - a.x, b.y - a.y);
  double len = Dot(d, d);
  if (IsNearZero(len)) len = 0;
  double t;
  CDoublePoint closest;
  if (len <= 0) {
    t = 0;
    closest = a;
  } else {
    t = Dot(CDoublePoint(p.x - a.x, p.y - a.y), d) / len;
    if (IsNearZero(t)) t = 0;
    if (IsNearValue(t, 1.0)) t = 1;
    if (t <= 0) {
      t = 0;
      closest = a;
    } else if (t >= 1) {
      t = 1;
      closest = b;
    } else {
      closest = CDoublePoint(a.x + d.x * t, a.y + d.y * t);
    }
  }
  if (tOut) *tOut = t;
  if (closestOut) *closestOut = closest;
  return Dist2(p, closest);
}

// At an inner nearest point the vector from p to the curve is perpendicular to the tangent, so the
// candidates are the roots of (B(t) - p) . B'(t) and the two ends. The result is the squared
// distance; on a tie the candidate tested first stays.
double NearestPointOnCubic(const CDoublePoint& p, const CDoublePoint v[4], double* tOut, CDoublePoint* closestOut) {
  // Weights for multiplying a quadratic by a cubic in Bernstein form: z[i][j] = C(2,i) * C(3,j) /
  // C(5,i+j), for example z[1][1] = 2 * 3 / 10 = 0.6.
  static constexpr double z[3][4] = {{1.0, 0.6, 0.3, 0.1}, {0.4, 0.6, 0.6, 0.4}, {0.1, 0.3, 0.6, 1.0}};
  double best = Dist2(p, v[0]);
  double t = 0;
  CDoublePoint closest = v[0];
  if (!IsNearZero(best)) {
    CDoublePoint c[4], d[3];
    for (int i = 0; i < 4; ++i) c[i] = CDoublePoint(v[i].x - p.x, v[i].y - p.y);
    for (int i = 0; i < 3; ++i) d[i] = CDoublePoint(3 * (v[i + 1].x - v[i].x), 3 * (v[i + 1].y - v[i].y));
    CDoublePoint w[6];
    // Evenly spaced x values make x equal to the curve parameter, so the x of a crossing that
    // FindRoots reports can be used directly as t.
    for (int k = 0; k < 6; ++k) w[k] = CDoublePoint(0.2 * k, 0.0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) w[i + j].y += Dot(d[i], c[j]) * z[i][j];

    // Parameter tolerance: half a twip over the fastest speed along the curve.
    double speed = 0;
    auto consider = [&speed](double value) { speed = std::max(speed, std::fabs(value)); };
    for (int axis = 0; axis < 2; ++axis) {
      // Each axis of the derivative is a quadratic with Bernstein coefficients d0, d1, d2. Its
      // largest magnitude on [0, 1] lies at an end or at the vertex -c1 / (2 * c2), so these are
      // the values considered.
      double d0 = axis ? d[0].y : d[0].x, d1 = axis ? d[1].y : d[1].x, d2 = axis ? d[2].y : d[2].x;
      consider(d0);
      consider(d2);
      double c1 = 2 * (d1 - d0), c2 = d0 - 2 * d1 + d2;
      if (!IsNearZero(c2)) {
        double ts = -c1 / (2 * c2);
        if (ts > 0 && ts < 1) consider(d0 + c1 * ts + c2 * ts * ts);
      }
    }
    // A speed of 600 gives a tolerance of about 0.00083. A curve that hardly moves gets a huge
    // tolerance instead of a division by zero, and the first flatness test then accepts.
    double eps = IsNearZero(speed) ? 2147483647.0 : 0.5 / speed;

    std::vector<double> roots;
    BezierFindRoots(w, roots, eps);
    for (double r : roots) {
      CDoublePoint q = CubicBezierPoint(v, r);
      double dist = Dist2(p, q);
      if (dist < best) {
        best = dist;
        t = r;
        closest = q;
        if (IsNearZero(best)) break;
      }
    }
    double dEnd = Dist2(p, v[3]);
    if (dEnd < best) {
      best = dEnd;
      t = 1;
      closest = v[3];
    }
  }
  if (tOut) *tOut = t;
  if (closestOut) *closestOut = closest;
  return IsNearZero(best) ? 0.0 : best;
}

// Appends to roots without clearing it and returns only the number added by this call.
int BezierFindRoots(const CDoublePoint w[6], std::vector<double>& roots, double eps) {
  size_t before = roots.size();
  FindRoots(w, roots, eps, 0);
  return int(roots.size() - before);
}

// Returns how many times the cubic must be halved, evenly over its length, before one quadratic
// per piece is close enough; depth d means 2^d pieces. The recursion stops at 4, so there are at
// most 16.
int CubicToQuadraticDepth(const CDoublePoint& p0, const CDoublePoint& p1, const CDoublePoint& p2,
                          const CDoublePoint& p3, int depth) {
  CPoint i0 = p0.ToPoint(), i1 = p1.ToPoint(), i2 = p2.ToPoint(), i3 = p3.ToPoint();
  // These tests use rounded points: when the controls coincide with the ends in one of these ways,
  // the piece is settled without further halving.
  if ((i0 == i1 && i2 == i3) || (i0 == i1 && i1 == i2) || (i1 == i2 && i2 == i3) || (i0 == i3 && i1 == i2))
    return depth;
  if (depth >= 4) return depth;

  double e2 = Dist2(p0, p3);
  // The squared tolerance is (chord / 512)^2, but at least 4, a distance of 2. A chord of 2048
  // allows a distance of 4. It is recomputed from the chord of each piece.
  double f = std::max(e2 / 262144.0, 4.0);
  // Nearly straight: both controls are close to the chord's line and no further from either end
  // than the chord is long. The second condition rejects controls that lie on the line but far
  // beyond the ends.
  if (p1.DistanceSquaredToLine(p0, p3) < f && p2.DistanceSquaredToLine(p0, p3) < f && Dist2(p1, p0) <= e2 &&
      Dist2(p1, p3) <= e2 && Dist2(p2, p0) <= e2 && Dist2(p2, p3) <= e2)
    return depth;

  auto split = [&]() {
    CDoublePoint c[4] = {p0, p1, p2, p3}, l[4], r[4];
    SplitCubic(c, 0.5, l, r);
    // The halving is uniform, so the half that needs more decides for both.
    return std::max(CubicToQuadraticDepth(l[0], l[1], l[2], l[3], depth + 1),
                    CubicToQuadraticDepth(r[0], r[1], r[2], r[3], depth + 1));
  };

  CDoublePoint a(p1.x - p0.x, p1.y - p0.y), b(p2.x - p0.x, p2.y - p0.y), c(p3.x - p0.x, p3.y - p0.y),
      e(p3.x - p2.x, p3.y - p2.y);
  // The signs of k and n tell on which side of the chord each control lies. A single quadratic
  // cannot bend both ways, so opposite sides force a split.
  double k = a.x * c.y - a.y * c.x;
  double n = b.x * c.y - b.y * c.x;
  if ((k > 0 && n < 0) || (k < 0 && n > 0)) return split();  // an S shape

  // q is the control of the candidate quadratic: the point where the end tangents meet, p0 + s * a
  // = p3 - u * e. Where a control coincides with its end after rounding, that tangent has no
  // direction and the other control serves.
  CDoublePoint q;
  if (i0 == i1) {
    q = p2;
  } else if (i2 == i3) {
    q = p1;
  } else {
    double den = a.x * e.y - a.y * e.x;
    if (IsNearZero(den)) return split();
    double s = (c.x * e.y - c.y * e.x) / den;
    double u;
    if (!IsNearZero(e.x)) {
      u = (c.x - s * a.x) / e.x;
    } else if (!IsNearZero(e.y)) {
      u = (c.y - s * a.y) / e.y;
    } else {
      return split();
    }
    // The tangents must meet at or beyond both controls. Written as a negation, the test also
    // splits when s or u is not a number.
    if (!(s >= 1 && u >= 1)) return split();
    q = CDoublePoint(p0.x + a.x * s, p0.y + a.y * s);
  }

  // Samples the quadratic minus the cubic at equal t, with the shared end terms already combined
  // in w0 and w3. Deeper pieces are shorter and take fewer samples: 31 at depth 1, 15 at depth 2.
  double errWorst = 0;
  if (depth > 0) {
    int m = 32 >> (depth - 1);
    for (int j = 1; j < m; ++j) {
      double t = double(j) / m, mt = 1 - t;
      double w0 = t * mt * mt, wq = 2 * t * mt, w1 = 3 * t * mt * mt, w2 = 3 * t * t * mt, w3 = t * t * mt;
      double dx = w0 * p0.x + wq * q.x - w1 * p1.x - w2 * p2.x + w3 * p3.x;
      double dy = w0 * p0.y + wq * q.y - w1 * p1.y - w2 * p2.y + w3 * p3.y;
      errWorst = std::max(errWorst, dx * dx + dy * dy);
    }
  }
  // The allowance grows with the depth. At depth 0 both sides are 0 and the test fails, so a curve
  // that gets this far is halved at least once.
  if (depth * f > errWorst) return depth;
  return split();
}

// Gives each point a parameter from 0 to 1 by adding up the distances between neighbours raised to
// power. With power 0.5, distances of 4 and 9 add 2 and 3, giving 0, 0.4 and 1. Repeated points
// share a parameter; if all coincide, every parameter is 0.
bool BezierChordParameterize(const CDoublePoint* p, int n, double* u, double power) {
  if (n < 2) return false;
  u[0] = 0;
  for (int i = 1; i < n; ++i) {
    double d2 = Dist2(p[i], p[i - 1]);
    u[i] = u[i - 1];
    if (p[i] != p[i - 1] && !IsNearZero(d2)) u[i] += std::pow(d2, power / 2);
  }
  double total = u[n - 1];
  if (IsNearZero(total)) {
    std::fill(u, u + n, 0.0);
  } else {
    for (int i = 0; i < n; ++i) u[i] /= total;
  }
  return true;
}

// Returns the index of the inner point furthest from the cubic at its own parameter, with the
// squared distance in worstErr. The ends are left out because the fit pins them; 0 thus means that
// no inner point is off.
int BezierWorstFitError(const CDoublePoint* p, int n, const double* u, const CDoublePoint cubic[4],
                        double& worstErr) {
  worstErr = 0;
  int index = 0;
  for (int i = 1; i < n - 1; ++i) {
    double d = Dist2(CubicBezierPoint(cubic, u[i]), p[i]);
    if (IsNearZero(d)) continue;
    if (d > worstErr) {
      worstErr = d;
      index = i;
    }
  }
  return index;
}

double BezierTotalFitError(const CDoublePoint* p, int n, const double* u, const CDoublePoint cubic[4]) {
  double sum = 0;
  for (int i = 1; i < n - 1; ++i) {
    double d = Dist2(CubicBezierPoint(cubic, u[i]), p[i]);
    if (!IsNearZero(d)) sum += d;
  }
  return sum;
}

// Moves each inner parameter towards the nearest point of the cubic by Newton steps kept inside
// the bracket [lo, hi]. A step that leaves the bracket is replaced by its middle. A parameter is
// written back only on convergence, so a failed search keeps the old value.
bool BezierReparameterize(const CDoublePoint* p, int n, double* u, const CDoublePoint cubic[4]) {
  if (n < 5) return false;
  for (int i = 1; i < n - 1; ++i) {
    double t = u[i], lo = 0, hi = 1;
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
      CDoublePoint b = CubicBezierPoint(cubic, t);
      CDoublePoint q(b.x - p[i].x, b.y - p[i].y);
      CDoublePoint d1 = CubicBezierDerivative(cubic, t);
      CDoublePoint d2 = CubicBezierSecondDerivative(cubic, t);
      double num = Dot(q, d1);
      double speed = Dot(d1, d1);
      if (IsNearZero(speed)) speed = 0;
      double den = speed + Dot(q, d2);
      if (IsNearZero(den)) {
        if (num > 0) hi = t; else lo = t;
        t = (lo + hi) / 2;
      } else {
        double s = num / den;
        if (s > 0) {
          hi = t;
          t -= s;
          if (t <= lo) t = (lo + hi) / 2;
        } else {
          lo = t;
          t -= s;
          if (t >= hi) t = (lo + hi) / 2;
        }
      }
      if (!std::isfinite(t)) break;
      if (IsNearValue(t, lo) || IsNearValue(t, hi)) {
        u[i] = t;
        break;
      }
    }
  }
  return true;
}

// Fits one cubic through the first and last points and near the others, updating u along the way.
// Tangents are optional; unusable ones are ignored.
bool FitCubicSegment(const CDoublePoint* p, int n, double* u, CDoublePoint cubic[4], const CDoublePoint* tanStart,
                     const CDoublePoint* tanEnd) {
  if (n < 2) return false;
  if (n < 4) {
    // Too few points to place two controls: fit thirds of the segments.
    int m = 3 * n - 2;
    // Three points give 3 * 3 - 2 = 7 entries, the largest case; two give 4. The nested call
    // therefore takes the main path and does not recurse again.
    CDoublePoint dense[7];
    double du[7];
    for (int i = 0; i < n; ++i) {
      dense[3 * i] = p[i];
      du[3 * i] = u[i];
      if (i > 0) {
        dense[3 * i - 2] = (2 * p[i - 1] + p[i]) / 3.0;
        dense[3 * i - 1] = (p[i - 1] + 2 * p[i]) / 3.0;
        du[3 * i - 2] = (2 * u[i - 1] + u[i]) / 3;
        du[3 * i - 1] = (u[i - 1] + 2 * u[i]) / 3;
      }
    }
    FitCubicSegment(dense, m, du, cubic, tanStart, tanEnd);
    for (int i = 0; i < n; ++i) u[i] = du[3 * i];
    return true;
  }

  const CDoublePoint& p0 = p[0];
  const CDoublePoint& p3 = p[n - 1];
  cubic[0] = p0;
  cubic[3] = p3;
  bool useStart = HasLength(tanStart), useEnd = HasLength(tanEnd);
  double best = DBL_MAX;
  for (int iter = 0; iter < kMaxFitIterations; ++iter) {
    // Sums of the 2 by 2 least-squares system for the inner controls, with the fixed contribution
    // of the two ends subtracted from each point first. The x and y solutions share the same
    // matrix.
    double c11 = 0, c22 = 0, c12 = 0;
    CDoublePoint x1, x2;
    for (int i = 1; i < n - 1; ++i) {
      double t = u[i], mt = 1 - t;
      double b0 = mt * mt * mt, b1 = 3 * t * mt * mt, b2 = 3 * t * t * mt, b3 = t * t * t;
      CDoublePoint r(p[i].x - b0 * p0.x - b3 * p3.x, p[i].y - b0 * p0.y - b3 * p3.y);
      c11 += b1 * b1;
      c22 += b2 * b2;
      c12 += b1 * b2;
      x1.x += b1 * r.x; x1.y += b1 * r.y;
      x2.x += b2 * r.x; x2.y += b2 * r.y;
    }
    double det = c11 * c22 - c12 * c12;
    double inv = IsNearZero(det) ? 1e30 : 1 / det;
    cubic[1] = CDoublePoint((c22 * x1.x - c12 * x2.x) * inv, (c22 * x1.y - c12 * x2.y) * inv);
    cubic[2] = CDoublePoint((c11 * x2.x - c12 * x1.x) * inv, (c11 * x2.y - c12 * x1.y) * inv);
    if (useStart) cubic[1] = ProjectOnto(cubic[1], p0, *tanStart);
    if (useEnd) cubic[2] = ProjectOnto(cubic[2], p3, *tanEnd);
    double err = BezierTotalFitError(p, n, u, cubic);
    // With four points BezierReparameterize changes nothing, so the second round repeats the same
    // error and ends here.
    if (best <= err) break;
    best = err;
    BezierReparameterize(p, n, u, cubic);
  }
  return true;
}

// Inserts the inner controls (flag 0) and split points (flag 1) into out and flags at index and
// returns their number. The run's own first and last points are not added. The tolerance tol is a
// squared distance.
int FitCurve(const CDoublePoint* points, int n, std::vector<CPoint>& out, std::vector<BYTE>& flags, int index,
             double tol, const CDoublePoint* tanStart, const CDoublePoint* tanEnd) {
  if (n < 3) return 0;
  // The fit splits a run at its worst point and fits both sides, the left
  // one first. An explicit stack keeps deep splits of long strokes off the
  // call stack; the results are collected in order and inserted at once.
  struct Task {
    int first = 0;
    int count = 0;
    bool hasStart = false, hasEnd = false;
    CDoublePoint tanStart, tanEnd;
    int splitAt = -1;  // >= 0: emit that point as a split point
  };
  std::vector<Task> stack;
  Task top;
  top.count = n;
  if (tanStart) { top.hasStart = true; top.tanStart = *tanStart; }
  if (tanEnd) { top.hasEnd = true; top.tanEnd = *tanEnd; }
  stack.push_back(top);

  std::vector<CPoint> pts;
  std::vector<BYTE> fl;
  std::vector<double> u;
  while (!stack.empty()) {
    Task task = stack.back();
    stack.pop_back();
    if (task.splitAt >= 0) {
      pts.push_back(points[task.splitAt].ToPoint());
      fl.push_back(1);
      continue;
    }
    // Two neighbouring points need no controls, so this part of the run adds nothing.
    if (task.count < 3) continue;
    const CDoublePoint* p = points + task.first;
    int m = task.count;
    u.assign(size_t(m), 0.0);
    BezierChordParameterize(p, m, u.data(), 0.5);
    CDoublePoint cubic[4];
    FitCubicSegment(p, m, u.data(), cubic, task.hasStart ? &task.tanStart : nullptr,
                    task.hasEnd ? &task.tanEnd : nullptr);
    double worst = 0;
    int i = BezierWorstFitError(p, m, u.data(), cubic, worst);
    // i == 0 means no inner point is off the cubic; a negative tolerance
    // must not split there (that would repeat the same run forever).
    if (worst > tol && i > 0) {
      // Both sides get the same tangent at the split point, which puts the controls around it on
      // one line through it. If the two neighbours coincide, the tangent has no length and the
      // fits ignore it.
      CDoublePoint tangent = p[i + 1] - p[i - 1];
      Task left, split, right;
      left.first = task.first;
      left.count = i + 1;
      left.hasStart = task.hasStart;
      left.tanStart = task.tanStart;
      left.hasEnd = true;
      left.tanEnd = tangent;
      split.splitAt = task.first + i;
      right.first = task.first + i;
      right.count = m - i;
      right.hasStart = true;
      right.tanStart = tangent;
      right.hasEnd = task.hasEnd;
      right.tanEnd = task.tanEnd;
      // Pushed in reverse, since the last task pushed runs first: left, split point, right. With 7
      // points split at 3, both sides have 4 points and share point 3.
      stack.push_back(right);
      stack.push_back(split);
      stack.push_back(left);
      continue;
    }
    pts.push_back(cubic[1].ToPoint());
    pts.push_back(cubic[2].ToPoint());
    fl.push_back(0);
    fl.push_back(0);
  }
  // The position is clamped to the shorter of the two arrays, so a negative or too large index
  // still inserts at a valid place in both.
  size_t at = std::min(size_t(std::max(index, 0)), std::min(out.size(), flags.size()));
  out.insert(out.begin() + std::ptrdiff_t(at), pts.begin(), pts.end());
  flags.insert(flags.begin() + std::ptrdiff_t(at), fl.begin(), fl.end());
  return int(pts.size());
}

// Appends the smoothed stroke to out and flags without clearing them. A nonzero breaks[i] starts a
// new run at point i, and null breaks mean a single run. A run of one point yields one anchor, a
// longer one its two ends.
void SmoothStroke(const CDoublePoint* points, int count, const BYTE* breaks, int amount, std::vector<CPoint>& out,
                  std::vector<BYTE>& flags) {
  if (!points || count <= 0) return;
  // Squared to match the squared fit errors: an amount of 5 gives 25, and a negative amount counts
  // as 0.
  const double tolerance = double(std::max(amount, 0)) * double(std::max(amount, 0));
  int first = 0;
  while (first < count) {
    int last = first;
    while (last + 1 < count && !(breaks && breaks[last + 1])) ++last;
    const int n = last - first + 1;
    out.push_back(points[first].ToPoint());
    flags.push_back(1);
    if (n >= 2) {
      out.push_back(points[last].ToPoint());
      flags.push_back(1);
    }
    // The fitted points go between the run's two anchors.
    if (n >= 3) FitCubicBezier(points + first, n, out, flags, int(out.size()) - 1, tolerance);
    first = last + 1;
  }
}
