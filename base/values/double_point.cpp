/*
 * Measures, snaps and projects 2-D and 3-D points. Lengths, distances and angles answer
 * kUndefinedCoord when an input is undefined, while the rounding and polar conversions hand the
 * undefined point back. CameraProject ties the 3-D half together: it turns the point into the
 * camera's frame with RotateY, RotateX and RotateZ, then passes it to ProjectToPlane.
 * ParallelLineThrough and PerpendicularLineThrough need a line with a unit normal, as
 * SetLineThrough makes it, because they pick their divisor on that assumption.
 */
#include "base/values/double_point.h"

#include <cmath>

#include "base/values/bezier.h"

// ---------------------------------------------------------------------------
// CDoublePoint

double CDoublePoint::MinRatio(const CDoublePoint& p) const {
  if (IsUndefined() || p.IsUndefined()) return kUndefinedCoord;
  if (IsNearZero(p.x) || IsNearZero(p.y)) return 1.0;
  // The ratios keep their signs: (-10, 30) against (5, 10) gives -2, not 3.
  return MinDouble(x / p.x, y / p.y);
}

double CDoublePoint::Length() const {
  if (IsUndefined()) return kUndefinedCoord;
  return std::sqrt(x * x + y * y);
}

CDoublePoint& CDoublePoint::Normalize() {
  if (IsUndefined()) return *this;
  double len = std::sqrt(x * x + y * y);
  if (IsNearZero(len)) {
    x = y = 0.0;
  } else {
    x /= len;
    y /= len;
  }
  return *this;
}

double CDoublePoint::Angle() const {
  if (IsUndefined()) return kUndefinedCoord;
  return NormalizeAngle(std::atan2(y, x) * kDegreesPerRadian);
}

double CDoublePoint::AngleTo(const CDoublePoint& p) const {
  if (IsUndefined() || p.IsUndefined()) return kUndefinedCoord;
  // The direction runs from p to this point, so (0, 0).AngleTo((10, 0)) is 180 degrees.
  return (*this - p).Angle();
}

double CDoublePoint::Distance(const CDoublePoint& p) const {
  if (IsUndefined() || p.IsUndefined()) return kUndefinedCoord;
  return (*this - p).Length();
}

double CDoublePoint::DistanceSquared(const CDoublePoint& p) const {
  if (IsUndefined() || p.IsUndefined()) return kUndefinedCoord;
  return (*this - p).LengthSquared();
}

double CDoublePoint::Dot(const CDoublePoint& p) const {
  if (IsUndefined() || p.IsUndefined()) return kUndefinedCoord;
  return x * p.x + y * p.y;
}

CDoublePoint CDoublePoint::ToPolar() const {
  if (IsUndefined()) return *this;
  return {Length(), Angle()};
}

CDoublePoint CDoublePoint::PolarToCartesian() const {
  if (IsUndefined()) return *this;
  double a = y * kRadiansPerDegree;
  return {x * std::cos(a), x * std::sin(a)};
}

CDoublePoint CDoublePoint::Round() const {
  if (IsUndefined()) return *this;
  return {double(ClampRound(x)), double(ClampRound(y))};
}

CDoublePoint CDoublePoint::Floor() const {
  if (IsUndefined()) return *this;
  return {double(ClampFloor(x)), double(ClampFloor(y))};
}

CDoublePoint CDoublePoint::Ceil() const {
  if (IsUndefined()) return *this;
  return {double(ClampCeil(x)), double(ClampCeil(y))};
}

CDoublePoint CDoublePoint::Abs() const {
  if (IsUndefined()) return *this;
  return {std::fabs(x), std::fabs(y)};
}

void CDoublePoint::SetFromPointFx(const POINTFX& pfx) {
  // The fraction is unsigned and adds upward even to a negative integer part: value -2 with fract
  // 49152 is -2 + 0.75 = -1.25.
  x = pfx.x.fract / 65536.0 + pfx.x.value;
  y = -(pfx.y.fract / 65536.0 + pfx.y.value);
}

double CDoublePoint::DistanceSquaredToLine(const CDoublePoint& a, const CDoublePoint& b) const {
  if (IsUndefined() || a.IsUndefined() || b.IsUndefined()) return kUndefinedCoord;
  double ux = b.x - a.x, uy = b.y - a.y;
  double vx = x - a.x, vy = y - a.y;
  double uu = ux * ux + uy * uy;
  if (IsNearZero(uu)) return vx * vx + vy * vy;
  // The cross product is the distance times the length of a-b, so its square over uu needs no
  // root. For a = (0, 0), b = (10, 0) and this = (3, 4): (-40)^2 / 100 = 16.
  double cross = vx * uy - vy * ux;
  return cross * cross / uu;
}

int CDoublePoint::Side(const CDoublePoint& a, const CDoublePoint& b) const {
  if (IsUndefined() || a.IsUndefined() || b.IsUndefined()) return 0;
  return DoubleSign((y - a.y) * (b.x - a.x) - (b.y - a.y) * (x - a.x));
}

bool CDoublePoint::IsInsideConvexPolygon(const CDoublePoint* pts, int n) const {
  if (IsUndefined() || n < 3) return false;
  int last = 0;
  for (int i = 0; i < n; ++i) {
    const CDoublePoint& a = pts[i];
    const CDoublePoint& b = pts[(i + 1) % n];
    if (a.IsUndefined() || b.IsUndefined()) return false;
    int side = Side(a, b);
    // A point on the line of this edge is left for the other edges to decide. Sides are compared
    // only with each other, so either winding order works.
    if (side == 0) continue;
    if (last != 0 && side != last) return false;
    last = side;
  }
  return true;
}

bool CDoublePoint::IsNearOutline(const CDoublePoint* pts, int n, double tolSquared) const {
  if (IsUndefined()) return false;
  for (int i = 0; i < n; ++i) {
    const CDoublePoint& a = pts[i];
    const CDoublePoint& b = pts[(i + 1) % n];
    if (a.IsUndefined() || b.IsUndefined()) return false;
    if (DistanceSquaredToSegment(*this, a, b) <= tolSquared) return true;
  }
  return false;
}

int CDoublePoint::SegmentIntersection(const CDoublePoint& a, const CDoublePoint& b, const CDoublePoint& c,
                                      const CDoublePoint& d) {
  if (a.IsUndefined() || b.IsUndefined() || c.IsUndefined() || d.IsUndefined()) {
    SetUndefined();
    return -2;
  }
  double ax = a.x - c.x, ay = a.y - c.y;
  double dx = d.x - c.x, dy = d.y - c.y;
  double bx = b.x - a.x, by = b.y - a.y;
  // Cramer's rule: n1 / den is the position along a-b and n2 / den the one along c-d. For (0,
  // 0)-(10, 0) and (5, -5)-(5, 5), n1 = n2 = 50 and den = 100, so both are 0.5 and the crossing is
  // (5, 0).
  double n1 = dx * ay - ax * dy;
  double n2 = ay * bx - ax * by;
  double den = dy * bx - dx * by;
  if (IsNearZero(den)) {
    // With den near 0 the directions are parallel; a vanishing numerator then puts both on one
    // line. Whether the segments overlap is not tested.
    if (IsNearZero(n1) || IsNearZero(n2)) {
      *this = a;
      return -1;
    }
    SetUndefined();
    return -2;
  }
  double t = n1 / den, s = n2 / den;
  x = a.x + bx * t;
  y = a.y + by * t;
  return (t >= 0 && t <= 1 && s >= 0 && s <= 1) ? 0 : 1;
}

void CDoublePoint::SnapTo45() {
  if (IsUndefined()) return;
  if (IsZero()) {
    x = y = 0.0;
    return;
  }
  double ax = std::fabs(x), ay = std::fabs(y);
  int sx = DoubleSign(x), sy = DoubleSign(y);
  if (ax >= ay) {
    // (9, 5) becomes (9, 0) because 5 is not above 6, and (9, 7) becomes (9, 9). The switch lies
    // about 33.7 degrees from the axis.
    ay = ay > 2.0 * ax / 3.0 ? ax : 0.0;
  } else {
    ax = ax > 2.0 * ay / 3.0 ? ay : 0.0;
  }
  x = sx * ax;
  y = sy * ay;
}

void CDoublePoint::SnapTo45Around(const CDoublePoint& o) {
  // An undefined o leaves this point unchanged; without the test the subtraction would make it
  // undefined.
  if (IsUndefined() || o.IsUndefined()) return;
  *this -= o;
  SnapTo45();
  *this += o;
}

void CDoublePoint::ProjectOntoLine(const CDoublePoint& o, CDoublePoint dir) {
  // A unit dir makes the dot product a signed length along the line. A near-zero dir becomes (0,
  // 0), and the result is then o.
  dir.Normalize();
  *this = o + dir * (*this - o).Dot(dir);
}

void CDoublePoint::ProjectOntoNearerLine(const CDoublePoint& o, CDoublePoint d1, CDoublePoint d2) {
  d1.Normalize();
  d2.Normalize();
  CDoublePoint v = *this - o;
  // With unit directions the longer projection belongs to the line at the smaller angle to v.
  double s1 = v.Dot(d1), s2 = v.Dot(d2);
  *this = std::fabs(s2) <= std::fabs(s1) ? o + d1 * s1 : o + d2 * s2;
}

// ---------------------------------------------------------------------------
// CDouble3DPoint

void CDouble3DPoint::SetFinite(double px, double py, double pz) {
  // Results built with the three-argument constructor, such as sums and rotations, pass through
  // here too, so a NaN or infinity is dropped per component.
  x = std::isfinite(px) ? px : 0.0;
  y = std::isfinite(py) ? py : 0.0;
  z = std::isfinite(pz) ? pz : 0.0;
}

double CDouble3DPoint::Length() const { return std::sqrt(LengthSquared()); }

CDouble3DPoint CDouble3DPoint::RotateX(double degrees) const {
  double a = degrees * kRadiansPerDegree, c = std::cos(a), s = std::sin(a);
  return {x, y * c - z * s, y * s + z * c};
}

CDouble3DPoint CDouble3DPoint::RotateY(double degrees) const {
  double a = degrees * kRadiansPerDegree, c = std::cos(a), s = std::sin(a);
  return {x * c + z * s, y, z * c - x * s};
}

CDouble3DPoint CDouble3DPoint::RotateZ(double degrees) const {
  double a = degrees * kRadiansPerDegree, c = std::cos(a), s = std::sin(a);
  return {x * c - y * s, x * s + y * c, z};
}

CDoublePoint CDouble3DPoint::ProjectToPlane(CDouble3DPoint d, bool towardPoint) const {
  // The camera position becomes the direction from this point to the camera.
  if (towardPoint) d = d - *this;
  // Follows d until z is 0. From (10, 0, -10) to a camera at (0, 0, 10), d is (-10, 0, 20) and x
  // becomes 10 - 100 / 20 = 5.
  if (!IsNearZero(d.z) && d.z > 0) return {x - z * d.x / d.z, y - z * d.y / d.z};
  return {x - SignHuge(z * d.x), y - SignHuge(z * d.y)};
}

CDoublePoint CDouble3DPoint::CameraProject(const CDouble3DPoint& eye, const CDouble3DPoint& target, double roll,
                                           double zoom, bool perspective) const {
  CDouble3DPoint v = target - eye;
  if (zoom == 0) zoom = 1e-30;
  double dist = v.Length() * zoom;
  CDouble3DPoint focal;
  focal = eye + v * zoom;
  CDouble3DPoint w = *this - focal;
  // Yaw brings the view direction to x = 0 and pitch then to y = 0, leaving it along -z. The
  // direction v must be turned by the yaw as well, because the pitch is measured from the turned
  // v.
  double yaw = -std::atan2(-v.x, -v.z) * kDegreesPerRadian;
  w = w.RotateY(yaw);
  v = v.RotateY(yaw);
  double pitch = std::atan2(-v.y, -v.z) * kDegreesPerRadian;
  w = w.RotateX(pitch);
  w = w.RotateZ(roll);
  // Relative to the focal point the camera now sits at (0, 0, dist). In a parallel projection this
  // is a pure z direction, so x and y pass through.
  return w.ProjectToPlane(CDouble3DPoint(0.0, 0.0, dist), perspective);
}

CDouble3DPoint CDouble3DPoint::UpVectorToward(const CDouble3DPoint& t) const {
  CDouble3DPoint d = t - *this;
  if (d.x == 0 && d.z == 0) return {0.0, 0.0, d.y >= 0 ? 1.0 : -1.0};
  if (d.y == 0) return {0.0, 1.0, 0.0};
  double s = d.y < 0 ? -1.0 : 1.0;
  return {s * d.x, s * (d.x * d.x + d.z * d.z) / d.y, s * d.z};
}

bool CDouble3DPoint::SetLineThrough(const CDoublePoint& p, const CDoublePoint& q) {
  double dx = q.x - p.x, dy = q.y - p.y;
  double len = std::sqrt(dx * dx + dy * dy);
  bool coincide = IsNearZero(len);
  // Keeps the division finite for coinciding points; the normal is then not of unit length, which
  // the return value signals.
  if (coincide) len = kGeomTolerance;
  SetFinite(-dy / len, dx / len, (p.x * q.y - p.y * q.x) / len);
  return coincide;
}

CDoublePoint CDouble3DPoint::LineIntersection(double a, double b, double c) const {
  double den = x * b - y * a;
  return {(y * c - z * b) / den, (z * a - x * c) / den};
}

CDouble3DPoint CDouble3DPoint::ParallelLineThrough(const CDoublePoint& p) const {
  // With a unit normal, |y| < 0.5 means |x| > 0.86, so the chosen divisor is never small. The
  // returned normal is generally not of unit length.
  if (std::fabs(y) < 0.5) return {-1.0, -y / x, p.x + p.y * y / x};
  return {-x / y, -1.0, p.y + p.x * x / y};
}

CDouble3DPoint CDouble3DPoint::PerpendicularLineThrough(const CDoublePoint& p) const {
  if (std::fabs(y) < 0.5) return {-y / x, 1.0, p.x * y / x - p.y};
  return {1.0, -x / y, p.y * x / y - p.x};
}
