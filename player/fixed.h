// The player's integer geometry: 16.16 fixed-point matrices, rectangles with
// an empty marker, points, and the small library of operations on them
// (multiply and divide, transforms, rectangle algebra, vector lengths, sine,
// cosine and arctangent in degrees). Placement, bounds, hit tests and
// rasterisation all run on these, so results are the same on every machine.
#pragma once

#include <cstdint>

// Coordinates in twips inside a movie, in device pixels after the device
// matrix, or in quarter pixels while the renderer anti-aliases.
struct SFixedPoint {
  int32_t x = 0;
  int32_t y = 0;
  constexpr bool operator==(const SFixedPoint&) const = default;
};

// Bounds are inclusive. xlo == kRectEmpty marks an empty rectangle; every
// operation that makes an empty one writes the marker into all four fields.
constexpr int32_t kRectEmpty = INT32_MIN;

struct SFixedRect {
  int32_t xlo = kRectEmpty;
  int32_t xhi = kRectEmpty;
  int32_t ylo = kRectEmpty;
  int32_t yhi = kRectEmpty;
  bool IsEmpty() const { return xlo == kRectEmpty; }
  constexpr bool operator==(const SFixedRect&) const = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty; a..d are 16.16, tx and ty plain
// integers in the coordinate unit (the SWF MATRIX convention).
struct SFixedMatrix {
  int32_t a = 0x10000;
  int32_t b = 0;
  int32_t c = 0;
  int32_t d = 0x10000;
  int32_t tx = 0;
  int32_t ty = 0;
  constexpr bool operator==(const SFixedMatrix&) const = default;
};

constexpr int32_t kFixedOne = 0x10000;

// v rounded half up, held to the int32_t range; 0 for not a number. For
// values that come from scripts or floating-point maths, which may lie
// anywhere.
int32_t SaturatingRound(double v);

// (x*y + 0x8000) >> 16 on the 64-bit product.
inline int32_t FixedMul(int32_t x, int32_t y) {
  return int32_t((int64_t(x) * y + 0x8000) >> 16);
}
// (x << 16) / y in 64 bits, truncating; 0 when y is 0.
int32_t FixedDiv(int32_t x, int32_t y);
// (x << n) / y in 64 bits; saturates when y is 0.
int32_t FixedDivShift(int32_t x, int32_t y, int n);
// n <= 0: x << -n; n > 0: (x + 2^(n-1)) >> n.
int32_t FixedRoundShift(int32_t x, int n);

// Points and vectors.
SFixedPoint ScaleVector(SFixedPoint v, int32_t s);
// q + (p - q)*t: t = 0 gives q, t = 1.0 gives p.
SFixedPoint LerpPoint(SFixedPoint p, SFixedPoint q, int32_t t);
bool PointsNear(SFixedPoint p, SFixedPoint q, int32_t tol);
int32_t ApproxLength(SFixedPoint v);
int32_t ApproxDistance(SFixedPoint p, SFixedPoint q);
int32_t VectorLength(SFixedPoint v);
int32_t PointDistance(SFixedPoint p, SFixedPoint q);
// Angle of p around origin (or of p itself), degrees in 16.16.
int32_t PointAngle(SFixedPoint p, const SFixedPoint* origin = nullptr);
SFixedPoint PolarPoint(int32_t radius, int32_t angle, const SFixedPoint* origin = nullptr);
// Scales v to the given length (rounded, saturated); a zero vector stays.
void NormalizeVector(SFixedPoint& v, int32_t length);

// Rectangles.
void RectSetEmpty(SFixedRect& r);
void RectValidate(SFixedRect& r);
SFixedRect RectFromCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
SFixedRect RectFromPoint(SFixedPoint p);
SFixedPoint RectCornerPoint(const SFixedRect& r, int k);
SFixedRect RectUnion(const SFixedRect& a, const SFixedRect& b);
void RectAddPoint(SFixedPoint p, SFixedRect& r);
SFixedRect RectIntersect(const SFixedRect& a, const SFixedRect& b);
bool RectsTouch(const SFixedRect& a, const SFixedRect& b);
bool RectContains(const SFixedRect& r, SFixedPoint p);
int32_t RectDiagonal(const SFixedRect& r);
void RectInset(int32_t d, SFixedRect& r);

// Matrices.
void MatrixIdentity(SFixedMatrix& m);
SFixedMatrix MatrixScale(int32_t sx, int32_t sy);
SFixedPoint MatrixTransformPoint(const SFixedMatrix& m, SFixedPoint p);
SFixedPoint MatrixTransformVector(const SFixedMatrix& m, SFixedPoint p);
SFixedRect MatrixTransformRect(const SFixedMatrix& m, const SFixedRect& r);
// The matrix that applies first, then second.
SFixedMatrix MatrixConcat(const SFixedMatrix& first, const SFixedMatrix& second);
SFixedMatrix MatrixInvert(const SFixedMatrix& m);
bool MatrixNearlyEqual(const SFixedMatrix& m, const SFixedMatrix& n, int32_t tol);
bool MatrixIsSimple(const SFixedMatrix& m);

// Angles in degrees with a caller-chosen number of fractional bits.
int32_t FixedSin(int32_t angle, int inBits, int outBits);
int32_t FixedCos(int32_t angle, int inBits, int outBits);
int32_t FixedAtan(int32_t x, int inBits, int outBits);
int32_t FixedAtan2(int32_t y, int32_t x, int inBits, int outBits);
