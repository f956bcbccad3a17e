// Scalar helpers shared by every geometric computation: rounding to 32-bit
// integers with saturation, the tolerance tests, signs and angles.
//
// Two conventions hold throughout the geometry code:
// - kUndefinedCoord (-2147483648.0, the smallest 32-bit integer as a double)
//   marks a missing coordinate; a point with both coordinates at that value is
//   the undefined point.
// - kGeomTolerance (1e-10) guards every division and every equality of
//   points. IsNearValue is inclusive, IsNearZero is strict; they differ
//   exactly at the tolerance.
#pragma once

#include <cmath>
#include <cstdint>

inline constexpr double kUndefinedCoord = -2147483648.0;
inline constexpr double kGeomTolerance = 1e-10;
// The value that stands for an infinite coordinate.
inline constexpr double kHugeCoord = 1e30;
inline constexpr double kDegreesPerRadian = 57.29577951308232;
inline constexpr double kRadiansPerDegree = 0.017453292519943295;

// floor(x + 0.5) as a 32-bit int: halves round toward plus infinity
// (2.5 -> 3, -2.5 -> -2); saturates at the int range. Every conversion of a
// double coordinate to an integer goes through it. NaN gives the smallest
// int, like any other value that is not inside the range.
inline std::int32_t ClampRound(double x) {
  if (x >= 2147483647.0) return 2147483647;
  if (!(x > -2147483648.0)) return -2147483647 - 1;
  return static_cast<std::int32_t>(std::floor(x + 0.5));
}

// a + b, saturated at the 32-bit int range (hostile coordinates and deltas
// must not wrap round).
inline std::int32_t AddSaturated(std::int32_t a, std::int32_t b) {
  const std::int64_t s = std::int64_t(a) + std::int64_t(b);
  if (s > 2147483647LL) return 2147483647;
  if (s < -2147483648LL) return -2147483647 - 1;
  return static_cast<std::int32_t>(s);
}

// Floor with the same saturation as ClampRound.
inline std::int32_t ClampFloor(double x) {
  if (x >= 2147483647.0) return 2147483647;
  if (!(x > -2147483648.0)) return -2147483647 - 1;
  return static_cast<std::int32_t>(std::floor(x));
}

// Ceiling with the same saturation as ClampRound.
inline std::int32_t ClampCeil(double x) {
  if (x >= 2147483647.0) return 2147483647;
  if (!(x > -2147483648.0)) return -2147483647 - 1;
  return static_cast<std::int32_t>(std::ceil(x));
}

// |a - b| <= tol, inclusive. Written as a range test on b so that a value
// formed as a + tol counts as near (the difference recomputed from it may
// come out a few units in the last place above tol). False for NaN.
inline bool IsNearValue(double a, double b, double tol = kGeomTolerance) {
  return a - tol <= b && b <= a + tol;
}

// -tol < x < tol, strict on both sides. False for NaN.
inline bool IsNearZero(double x, double tol = kGeomTolerance) { return -tol < x && x < tol; }

// x lies anywhere below limit and at most tol above it. False when any
// argument is NaN.
inline bool IsLessOrNear(double x, double limit, double tol = kGeomTolerance) {
  return limit + tol >= x;
}

inline double AbsDouble(double x) { return std::fabs(x); }

// -1, 0 or 1.
inline int DoubleSign(double x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

// 0 for 0, -1e30 for a negative and +1e30 for a positive value.
inline double SignHuge(double x) { return x < 0 ? -kHugeCoord : (x > 0 ? kHugeCoord : 0.0); }

// Angle in degrees brought into (-180, 180]; both 180 and -180 give 180.
inline double NormalizeAngle(double a) {
  double r = std::fmod(a, 360.0);
  if (r > 180.0) r -= 360.0;
  if (r <= -180.0) r += 360.0;
  return r;
}

// Clamps v in place; lo is applied first, so with lo > hi the result is hi.
inline void ClampDouble(double& v, double lo, double hi) {
  if (lo > v) v = lo;
  if (hi < v) v = hi;
}

inline double MinDouble(double a, double b) { return b < a ? b : a; }
inline double MaxDouble(double a, double b) { return b > a ? b : a; }
