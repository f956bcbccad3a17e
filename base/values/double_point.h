// CDoublePoint: a 2-D point or vector of doubles (twips, y downward) that
// carries an undefined state, and CDouble3DPoint: a 3-D point or vector, also
// used as the coefficients (a, b, c) of the 2-D line a*X + b*Y + c = 0.
//
// The undefined point has both coordinates at kUndefinedCoord; operations
// propagate it as documented per operation, and nothing else marks a point as
// missing. Equality and the near-zero guards use kGeomTolerance. Angles are
// degrees, measured with atan2 in the y-down system.
#pragma once

#include "base/values/scalar.h"
#include "platform/types.h"

// A 16.16 fixed value of a glyph outline: unsigned fraction, signed integer.
struct FIXED {
  WORD fract = 0;
  short value = 0;
};
struct POINTFX {
  FIXED x;
  FIXED y;
};

struct CDoublePoint {
  double x = 0.0;
  double y = 0.0;

  constexpr CDoublePoint() = default;
  constexpr CDoublePoint(double px, double py) : x(px), y(py) {}
  constexpr explicit CDoublePoint(CPoint p) : x(p.x), y(p.y) {}

  static constexpr CDoublePoint Undefined() { return {kUndefinedCoord, kUndefinedCoord}; }
  constexpr void SetUndefined() { x = y = kUndefinedCoord; }
  constexpr bool IsUndefined() const { return x == kUndefinedCoord && y == kUndefinedCoord; }
  // Both coordinates strictly within the tolerance of 0; never the undefined point.
  bool IsZero() const { return IsNearZero(x) && IsNearZero(y); }
  bool IsNear(const CDoublePoint& p, double tol) const { return IsNearValue(x, p.x, tol) && IsNearValue(y, p.y, tol); }

  // Tolerance 1e-10; two undefined points are equal.
  bool operator==(const CDoublePoint& p) const { return IsNear(p, kGeomTolerance); }
  bool operator!=(const CDoublePoint& p) const { return !IsNear(p, kGeomTolerance); }

  // Compound operators: an undefined left side stays as it is; an undefined
  // right side makes the left side undefined.
  CDoublePoint& operator+=(const CDoublePoint& p) {
    if (IsUndefined()) return *this;
    if (p.IsUndefined()) { SetUndefined(); return *this; }
    x += p.x; y += p.y;
    return *this;
  }
  CDoublePoint& operator-=(const CDoublePoint& p) {
    if (IsUndefined()) return *this;
    if (p.IsUndefined()) { SetUndefined(); return *this; }
    x -= p.x; y -= p.y;
    return *this;
  }
  CDoublePoint& operator*=(const CDoublePoint& p) {
    if (IsUndefined()) return *this;
    if (p.IsUndefined()) { SetUndefined(); return *this; }
    x *= p.x; y *= p.y;
    return *this;
  }
  // A component whose divisor is within the tolerance of 0 keeps its value.
  CDoublePoint& operator/=(const CDoublePoint& p) {
    if (IsUndefined()) return *this;
    if (p.IsUndefined()) { SetUndefined(); return *this; }
    if (!IsNearZero(p.x)) x /= p.x;
    if (!IsNearZero(p.y)) y /= p.y;
    return *this;
  }
  CDoublePoint& operator*=(double s) {
    if (!IsUndefined()) { x *= s; y *= s; }
    return *this;
  }
  // Skipped for a divisor within the tolerance of 0.
  CDoublePoint& operator/=(double s) {
    if (!IsUndefined() && !IsNearZero(s)) { x /= s; y /= s; }
    return *this;
  }

  CDoublePoint operator+(const CDoublePoint& p) const { CDoublePoint r(*this); return r += p; }
  CDoublePoint operator-(const CDoublePoint& p) const { CDoublePoint r(*this); return r -= p; }
  CDoublePoint operator*(const CDoublePoint& p) const { CDoublePoint r(*this); return r *= p; }
  CDoublePoint operator/(const CDoublePoint& p) const { CDoublePoint r(*this); return r /= p; }
  CDoublePoint operator*(double s) const { CDoublePoint r(*this); return r *= s; }
  CDoublePoint operator/(double s) const { CDoublePoint r(*this); return r /= s; }
  CDoublePoint operator-() const { return IsUndefined() ? *this : CDoublePoint(-x, -y); }
  // s * p, the scalar on the left; an undefined p is returned as it is.
  static CDoublePoint Scale(double s, const CDoublePoint& p) { return p * s; }
  // a (1 - t) + b t, the form the curve splits use everywhere; plain
  // arithmetic, the undefined point is not special.
  static CDoublePoint Lerp(const CDoublePoint& a, const CDoublePoint& b, double t) {
    return {a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t};
  }

  // The smaller of x / p.x and y / p.y; 1 when a component of p is near 0;
  // kUndefinedCoord when either point is undefined.
  double MinRatio(const CDoublePoint& p) const;
  // kUndefinedCoord for the undefined point.
  double LengthSquared() const { return IsUndefined() ? kUndefinedCoord : x * x + y * y; }
  // kUndefinedCoord for the undefined point.
  double Length() const;
  // Unit vector; a vector of near-zero length becomes (0, 0).
  CDoublePoint& Normalize();
  // atan2 in degrees, normalised to (-180, 180]; kUndefinedCoord when undefined.
  double Angle() const;
  // Angle of (this - p).
  double AngleTo(const CDoublePoint& p) const;
  double Distance(const CDoublePoint& p) const;
  double DistanceSquared(const CDoublePoint& p) const;
  double Dot(const CDoublePoint& p) const;
  // (length, angle in degrees).
  CDoublePoint ToPolar() const;
  // Reads x as a radius and y as an angle in degrees.
  CDoublePoint PolarToCartesian() const;
  CDoublePoint Round() const;
  CDoublePoint Floor() const;
  CDoublePoint Ceil() const;
  CDoublePoint Abs() const;
  // Each coordinate through ClampRound; the undefined point is not special.
  CPoint ToPoint() const { return {ClampRound(x), ClampRound(y)}; }
  // From a glyph outline point; y is flipped because outline y grows upward.
  void SetFromPointFx(const POINTFX& pfx);

  // Squared distance to the infinite line through a and b (to a when a and b
  // coincide); kUndefinedCoord when any point is undefined.
  double DistanceSquaredToLine(const CDoublePoint& a, const CDoublePoint& b) const;
  // Sign (-1, 0, 1) of the side of the line a-b this point lies on; 0 when
  // any point is undefined.
  int Side(const CDoublePoint& a, const CDoublePoint& b) const;
  // Points on an edge count as inside; false for fewer than 3 vertices or an
  // undefined vertex.
  bool IsInsideConvexPolygon(const CDoublePoint* pts, int n) const;
  // Within the squared distance tolSquared of an edge of the closed outline.
  bool IsNearOutline(const CDoublePoint* pts, int n, double tolSquared) const;
  // Crossing of the segments a-b and c-d, stored in this point. Returns 0
  // when it lies on both segments (ends included), 1 when the infinite lines
  // cross elsewhere, -1 for collinear segments (this = a), -2 for parallel
  // lines or undefined input (this = undefined).
  int SegmentIntersection(const CDoublePoint& a, const CDoublePoint& b, const CDoublePoint& c,
                          const CDoublePoint& d);
  // Snaps the vector to the nearest multiple of 45 degrees: a component
  // smaller than 2/3 of the other (exactly 2/3 included) becomes 0, a larger
  // one becomes as large as the other.
  void SnapTo45();
  void SnapTo45Around(const CDoublePoint& o);
  // Projects onto the line through o along dir (normalised first).
  void ProjectOntoLine(const CDoublePoint& o, CDoublePoint dir);
  // Projects onto whichever of the two lines through o gives the longer
  // projection; a tie picks d1.
  void ProjectOntoNearerLine(const CDoublePoint& o, CDoublePoint d1, CDoublePoint d2);
};

inline CDoublePoint operator*(double s, const CDoublePoint& p) { return p * s; }

struct CDouble3DPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  CDouble3DPoint() = default;
  // Components that are not finite are stored as 0.
  CDouble3DPoint(double px, double py, double pz) { SetFinite(px, py, pz); }
  // The line through two 2-D points (see SetLineThrough).
  CDouble3DPoint(const CDoublePoint& p, const CDoublePoint& q) { SetLineThrough(p, q); }
  CDouble3DPoint(const CDouble3DPoint& p) = default;

  void SetFinite(double px, double py, double pz);
  CDouble3DPoint& operator=(const CDouble3DPoint& p) { SetFinite(p.x, p.y, p.z); return *this; }
  // (p.x, p.y, 0); an undefined 2-D point is copied as its two coordinates.
  CDouble3DPoint& operator=(const CDoublePoint& p) { SetFinite(p.x, p.y, 0.0); return *this; }

  // The in-place operators do not re-check finiteness.
  CDouble3DPoint& operator+=(const CDouble3DPoint& p) { x += p.x; y += p.y; z += p.z; return *this; }
  CDouble3DPoint& operator-=(const CDouble3DPoint& p) { x -= p.x; y -= p.y; z -= p.z; return *this; }
  CDouble3DPoint& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  CDouble3DPoint operator+(const CDouble3DPoint& p) const { return {x + p.x, y + p.y, z + p.z}; }
  CDouble3DPoint operator-(const CDouble3DPoint& p) const { return {x - p.x, y - p.y, z - p.z}; }
  CDouble3DPoint operator*(double s) const { return {x * s, y * s, z * s}; }

  double LengthSquared() const { return x * x + y * y + z * z; }
  double Length() const;
  double Dot(double ax, double ay, double az) const { return x * ax + y * ay + z * az; }

  // Rotations about the axes, in degrees.
  CDouble3DPoint RotateX(double degrees) const;
  CDouble3DPoint RotateY(double degrees) const;
  CDouble3DPoint RotateZ(double degrees) const;

  // Projection onto the plane z = 0 along the direction d, or, with
  // towardPoint set, toward the camera position d. A ray that runs parallel
  // to the plane or away from it gives a point 1e30 away.
  CDoublePoint ProjectToPlane(CDouble3DPoint d, bool towardPoint) const;
  // The point as seen by a camera at eye looking at target, rolled by roll
  // degrees, with zoom and a central (perspective) or parallel projection.
  CDoublePoint CameraProject(const CDouble3DPoint& eye, const CDouble3DPoint& target, double roll, double zoom,
                             bool perspective) const;
  // A vector perpendicular to the direction toward t, with positive y.
  CDouble3DPoint UpVectorToward(const CDouble3DPoint& t) const;

  // Line operations, reading (x, y, z) as (a, b, c).
  // This becomes the line through p and q with a unit normal, so that
  // a*X + b*Y + c is the signed distance from it. True when p and q coincide.
  bool SetLineThrough(const CDoublePoint& p, const CDoublePoint& q);
  // Crossing with the line a*X + b*Y + c = 0; the lines must not be parallel.
  CDoublePoint LineIntersection(double a, double b, double c) const;
  CDoublePoint LineIntersection(const CDouble3DPoint& line) const { return LineIntersection(line.x, line.y, line.z); }
  CDouble3DPoint ParallelLineThrough(const CDoublePoint& p) const;
  CDouble3DPoint PerpendicularLineThrough(const CDoublePoint& p) const;
};
