/*
 * Computes on 16.16 numbers by widening products to 64 bits, rounding, and narrowing again;
 * divisions and vector lengths are clamped to the int32_t range. Sines and lengths read tables
 * built on first use, while arctangents evaluate a polynomial on 0..1 that FixedAtan and then
 * FixedAtan2 extend to the other slopes and quadrants. Rectangle operations that merge, intersect
 * or inset test for the empty marker before touching the bounds, and inverted results go through
 * RectValidate. Matrix operations are built from FixedMul and these helpers.
 */
#include "player/fixed.h"

#include <cmath>
#include <cstdlib>

namespace {

// Negates in unsigned arithmetic, where INT32_MIN wraps to itself and so comes back still
// negative; FixedAtan replaces that value before calling.
int32_t Abs32(int32_t v) { return v < 0 ? int32_t(0u - uint32_t(v)) : v; }
int32_t Min32(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Max32(int32_t a, int32_t b) { return a > b ? a : b; }

int32_t Saturate(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

// round(2^31 * sin(k/4 degrees)) for k = 0..511 and a closing 0; entry 360
// is 1.0 exactly (0x80000000 as an unsigned value).
struct SineTable {
  uint32_t t[513];
  SineTable() {
    for (int k = 0; k < 512; ++k) {
      const double v = std::sin(double(k) * 3.14159265358979323846 / 720.0) * 2147483648.0;
      t[k] = uint32_t(std::llround(v));
    }
    // Folded angles end at 90 degrees, which is entry 360, so the peak is written as an exact 1.0.
    t[360] = 0x80000000u;
    t[512] = 0;
  }
};
const SineTable& Sines() {
  static const SineTable table;
  return table;
}

// round(2^20 * sqrt(1 + (k/64)^2)) for k = 0..64, the last value repeated.
struct LengthTable {
  int64_t t[66];
  LengthTable() {
    for (int k = 0; k <= 64; ++k) {
      const double r = double(k) / 64.0;
      t[k] = std::llround(std::sqrt(1.0 + r * r) * 1048576.0);
    }
    // VectorLength reads entry i + 1, and equal components give i = 64.
    t[65] = t[64];
  }
};
const LengthTable& Lengths() {
  static const LengthTable table;
  return table;
}

// Brings an angle (inBits fractional bits) into 0..360 degrees.
int64_t ReduceAngle(int32_t angle, int inBits) {
  const int64_t full = int64_t(360) << inBits;
  int64_t a = angle;
  if (a >= full) {
    a %= full;
  } else if (a < 0) {
    a += full * (-a / full + 1);
    // An exact negative multiple of a turn lands on a full turn: -360 becomes -360 + 720 = 360 and
    // is brought to 0 here, whereas -90 is already 270.
    if (a >= full) a -= full;
  }
  return a;
}

// The table value (unsigned 0.31) of a folded angle of 0..90 degrees.
uint64_t SineLookup(int64_t alpha, int inBits) {
  const SineTable& s = Sines();
  const int q = inBits - 2;
  // Two of the fractional bits stay in the index, which therefore counts quarter degrees: 30
  // degrees with 16 fractional bits is 1966080, and shifted right by 14 that is entry 120.
  const int i = int((alpha >> q) & 0x1FF);
  const int64_t f = alpha - (int64_t(i) << q);
  const int64_t t0 = s.t[i];
  const int64_t t1 = s.t[i + 1];
  return uint64_t(t0 + (((t1 - t0) * f) >> (32 - inBits)));
}

// Rounds a 0.31 magnitude to outBits (at most 30) and applies the sign last, so both signs round
// alike: 0x40000000 with 16 bits gives 0x8000, or 0.5.
int32_t SineResult(uint64_t value, int outBits, bool negative) {
  const uint64_t r = (value + (uint64_t(1) << (30 - outBits))) >> (31 - outBits);
  return negative ? -int32_t(r) : int32_t(r);
}

int32_t Degrees(int deg, int outBits) { return FixedRoundShift(deg << 20, 20 - outBits) ; }

// Arctangent of 0 <= x <= 1 (inBits fractional bits) in degrees.
int32_t UnitAtan(int32_t x, int inBits, int outBits) {
  static const int64_t kNodes[10] = {30198988, 23488102, 16777216, 10066329, 3355443, 335544, 33554, 16777, 3355, 0};
  static const int64_t kCoeffs[10] = {-51671014, 172290461,  -174281885, -104783335, 381432251,
                                      4459892,   -640841711, -384492,    1922527331, 0};
  // The polynomial runs with 25 fractional bits, so inBits may not exceed 25.
  const int64_t v = int64_t(x) << (25 - inBits);
  int64_t p = -30088283;
  // Nested evaluation: each step multiplies by the distance to one node and adds the next
  // coefficient. The last node and coefficient are both 0, so x = 0 gives exactly 0 degrees.
  for (int k = 0; k < 10; ++k) p = ((p * (v - kNodes[k])) >> 25) + kCoeffs[k];
  return FixedRoundShift(int32_t(p), 25 - outBits);
}

}  // namespace

int32_t SaturatingRound(double v) {
  const double r = std::floor(v + 0.5);
  // Only NaN differs from itself. It has to be caught here, since it would pass both range tests
  // below and reach the integer conversion.
  if (!(r == r)) return 0;
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return int32_t(r);
}

int32_t FixedDiv(int32_t x, int32_t y) {
  if (y == 0) return 0;
  // The quotient can exceed 32 bits: 0x10000 divided by 1 is 2^32 before Saturate holds it to
  // INT32_MAX.
  return Saturate((int64_t(x) * 65536) / y);
}

int32_t FixedDivShift(int32_t x, int32_t y, int n) {
  // The sign of x picks the limit, and 0 / 0 counts as positive.
  if (y == 0) return x >= 0 ? INT32_MAX : INT32_MIN;
  return Saturate((int64_t(x) * (int64_t(1) << n)) / y);
}

int32_t FixedRoundShift(int32_t x, int n) {
  if (n <= 0) return int32_t(uint32_t(x) << -n);
  // The sum is taken in 64 bits so that adding the half cannot overflow near INT32_MAX.
  return int32_t((int64_t(x) + (int64_t(1) << (n - 1))) >> n);
}

SFixedPoint ScaleVector(SFixedPoint v, int32_t s) { return {FixedMul(v.x, s), FixedMul(v.y, s)}; }

SFixedPoint LerpPoint(SFixedPoint p, SFixedPoint q, int32_t t) {
  return {q.x + FixedMul(p.x - q.x, t), q.y + FixedMul(p.y - q.y, t)};
}

bool PointsNear(SFixedPoint p, SFixedPoint q, int32_t tol) {
  return std::llabs(int64_t(p.x) - q.x) <= tol && std::llabs(int64_t(p.y) - q.y) <= tol;
}

int32_t ApproxLength(SFixedPoint v) {
  const int32_t x = Abs32(v.x), y = Abs32(v.y);
  // The longer side plus half the shorter, without a division or root: (300, 400) gives 550 where
  // the true length is 500.
  return x + y - (Min32(x, y) >> 1);
}

int32_t ApproxDistance(SFixedPoint p, SFixedPoint q) {
  const int32_t dx = Abs32(p.x - q.x), dy = Abs32(p.y - q.y);
  return (dx + dy - Min32(dx, dy)) >> 1;
}

// Scales the longer component by a tabulated sqrt(1 + r^2), where r is the shorter over the
// longer. For (3, 4), r is 0.75, or 49152, which selects entry 48 with weight 0; the factor is
// 1.25 and the result 5.
int32_t VectorLength(SFixedPoint v) {
  // Without this the ratio below would divide by zero.
  if (v.x == 0 && v.y == 0) return 0;
  const int64_t x = std::llabs(int64_t(v.x)), y = std::llabs(int64_t(v.y));
  const int64_t m = x > y ? x : y;
  const int64_t small = x > y ? y : x;
  const int64_t r = (small << 16) / m;
  const LengthTable& t = Lengths();
  const int i = int(r >> 10);
  const int64_t w = r & 0x3FF;
  // Table values carry 20 fractional bits and the weights add 10, so a shift by 14 leaves a 16.16
  // factor.
  const int64_t s = ((1024 - w) * t.t[i] + w * t.t[i + 1]) >> 14;
  return Saturate((m * s + 0x8000) >> 16);
}

int32_t PointDistance(SFixedPoint p, SFixedPoint q) { return VectorLength({p.x - q.x, p.y - q.y}); }

int32_t PointAngle(SFixedPoint p, const SFixedPoint* origin) {
  if (origin) return FixedAtan2(p.y - origin->y, p.x - origin->x, 16, 16);
  return FixedAtan2(p.y, p.x, 16, 16);
}

// The angle is in 16.16 degrees: 90 degrees and radius 100 give (0, 100), then the origin is added
// if there is one.
SFixedPoint PolarPoint(int32_t radius, int32_t angle, const SFixedPoint* origin) {
  SFixedPoint r{FixedMul(FixedCos(angle, 16, 16), radius), FixedMul(FixedSin(angle, 16, 16), radius)};
  if (origin) {
    r.x += origin->x;
    r.y += origin->y;
  }
  return r;
}

void NormalizeVector(SFixedPoint& v, int32_t length) {
  // The squares are summed in 64 bits: a 32-bit sum overflows for vectors
  // longer than 46340 units.
  const double n = std::sqrt(double(int64_t(v.x) * v.x + int64_t(v.y) * v.y));
  if (n <= 0) return;
  auto scale = [&](int32_t c) {
    const double r = std::floor(double(c) * double(length) / n + 0.5);
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return int32_t(r);
  };
  v.x = scale(v.x);
  v.y = scale(v.y);
}

void RectSetEmpty(SFixedRect& r) { r.xlo = r.xhi = r.ylo = r.yhi = kRectEmpty; }

// An inversion on one axis empties the whole rectangle. Equal bounds are kept, because inclusive
// bounds make that a single column or row.
void RectValidate(SFixedRect& r) {
  if (r.xhi < r.xlo || r.yhi < r.ylo) RectSetEmpty(r);
}

SFixedRect RectFromCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {Min32(x1, x2), Max32(x1, x2), Min32(y1, y2), Max32(y1, y2)};
}

SFixedRect RectFromPoint(SFixedPoint p) { return {p.x, p.x, p.y, p.y}; }

// 0 to 3 walk round the corners, 4 to 7 are edge midpoints, and other values give the centre.
// MatrixTransformRect relies on the first four being the corners.
SFixedPoint RectCornerPoint(const SFixedRect& r, int k) {
  const int32_t xm = int32_t((int64_t(r.xlo) + r.xhi) >> 1);
  const int32_t ym = int32_t((int64_t(r.ylo) + r.yhi) >> 1);
  switch (k) {
    case 0: return {r.xlo, r.yhi};
    case 1: return {r.xhi, r.yhi};
    case 2: return {r.xhi, r.ylo};
    case 3: return {r.xlo, r.ylo};
    case 4: return {xm, r.yhi};
    case 5: return {r.xhi, ym};
    case 6: return {xm, r.ylo};
    case 7: return {r.xlo, ym};
    default: return {xm, ym};
  }
}

SFixedRect RectUnion(const SFixedRect& a, const SFixedRect& b) {
  // The marker is the smallest int32_t, so without these tests an empty operand would win both
  // minimums and stretch the union.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {Min32(a.xlo, b.xlo), Max32(a.xhi, b.xhi), Min32(a.ylo, b.ylo), Max32(a.yhi, b.yhi)};
}

void RectAddPoint(SFixedPoint p, SFixedRect& r) {
  if (r.IsEmpty()) {
    r = RectFromPoint(p);
    return;
  }
  if (p.x < r.xlo) {
    r.xlo = p.x;
  } else if (p.x > r.xhi) {
    r.xhi = p.x;
  }
  if (p.y < r.ylo) {
    r.ylo = p.y;
  } else if (p.y > r.yhi) {
    r.yhi = p.y;
  }
}

// Rectangles that share only an edge still intersect: 0..10 and 10..20 leave 10..10. Disjoint ones
// come out inverted and RectValidate empties them.
SFixedRect RectIntersect(const SFixedRect& a, const SFixedRect& b) {
  SFixedRect r;
  if (a.IsEmpty() || b.IsEmpty()) return r;
  r = {Max32(a.xlo, b.xlo), Min32(a.xhi, b.xhi), Max32(a.ylo, b.ylo), Min32(a.yhi, b.yhi)};
  RectValidate(r);
  return r;
}

bool RectsTouch(const SFixedRect& a, const SFixedRect& b) {
  // Only a needs the test. A non-empty a has xlo above INT32_MIN, so an empty b, whose xhi is
  // INT32_MIN, fails the first comparison.
  if (a.IsEmpty()) return false;
  return !(b.xhi < a.xlo || a.xhi < b.xlo || b.yhi < a.ylo || a.yhi < b.ylo);
}

bool RectContains(const SFixedRect& r, SFixedPoint p) {
  return r.xlo <= p.x && p.x <= r.xhi && r.ylo <= p.y && p.y <= r.yhi;
}

// An empty rectangle gives 0, since its four fields are equal.
int32_t RectDiagonal(const SFixedRect& r) { return VectorLength({r.xhi - r.xlo, r.yhi - r.ylo}); }

void RectInset(int32_t d, SFixedRect& r) {
  // Moving the marker would turn an empty rectangle into one that no longer tests as empty.
  if (r.IsEmpty()) return;
  r.xlo += d;
  r.xhi -= d;
  r.ylo += d;
  r.yhi -= d;
  // Insetting 0..8 by 5 gives 5..3, which becomes empty; a negative d grows the rectangle instead.
  RectValidate(r);
}

void MatrixIdentity(SFixedMatrix& m) { m = SFixedMatrix(); }

SFixedMatrix MatrixScale(int32_t sx, int32_t sy) { return {sx, 0, 0, sy, 0, 0}; }

SFixedPoint MatrixTransformPoint(const SFixedMatrix& m, SFixedPoint p) {
  SFixedPoint r;
  r.x = FixedMul(m.a, p.x) + m.tx + (m.c != 0 ? FixedMul(m.c, p.y) : 0);
  r.y = FixedMul(m.d, p.y) + m.ty + (m.b != 0 ? FixedMul(m.b, p.x) : 0);
  return r;
}

SFixedPoint MatrixTransformVector(const SFixedMatrix& m, SFixedPoint p) {
  SFixedPoint r;
  r.x = FixedMul(m.a, p.x) + (m.c != 0 ? FixedMul(m.c, p.y) : 0);
  r.y = FixedMul(m.d, p.y) + (m.b != 0 ? FixedMul(m.b, p.x) : 0);
  return r;
}

// Returns the upright bounding box of the four transformed corners, so under rotation it can be
// larger than the shape itself.
SFixedRect MatrixTransformRect(const SFixedMatrix& m, const SFixedRect& r) {
  SFixedRect out;
  if (r.IsEmpty()) return out;
  for (int k = 0; k < 4; ++k) RectAddPoint(MatrixTransformPoint(m, RectCornerPoint(r, k)), out);
  return out;
}

SFixedMatrix MatrixConcat(const SFixedMatrix& f, const SFixedMatrix& s) {
  SFixedMatrix r;
  // With no rotation or skew in either matrix the cross products are zero, so this path gives the
  // same result with fewer multiplications.
  if (f.b == 0 && f.c == 0 && s.b == 0 && s.c == 0) {
    r.a = FixedMul(f.a, s.a);
    r.d = FixedMul(f.d, s.d);
    r.b = r.c = 0;
    r.tx = FixedMul(f.tx, s.a) + s.tx;
    r.ty = FixedMul(f.ty, s.d) + s.ty;
    return r;
  }
  r.a = FixedMul(f.a, s.a) + FixedMul(f.b, s.c);
  r.b = FixedMul(f.a, s.b) + FixedMul(f.b, s.d);
  r.c = FixedMul(f.c, s.a) + FixedMul(f.d, s.c);
  r.d = FixedMul(f.c, s.b) + FixedMul(f.d, s.d);
  r.tx = FixedMul(f.tx, s.a) + FixedMul(f.ty, s.c) + s.tx;
  r.ty = FixedMul(f.ty, s.d) + FixedMul(f.tx, s.b) + s.ty;
  return r;
}

SFixedMatrix MatrixInvert(const SFixedMatrix& m) {
  SFixedMatrix r;
  if (m.b == 0 && m.c == 0) {
    // A zero scale stays zero here, as FixedDiv answers 0, whereas the general path below returns
    // the identity for a singular matrix. For a = 2.0 and tx = 10 the inverse has a = 0.5 and tx =
    // -5.
    r.a = FixedDiv(0x10000, m.a);
    r.d = FixedDiv(0x10000, m.d);
    r.b = r.c = 0;
    r.tx = -FixedMul(m.tx, r.a);
    r.ty = -FixedMul(m.ty, r.d);
    return r;
  }
  // The OR of the magnitudes has the top bit of the largest entry. The left shift f that brings it
  // to at least 2^29 tells how far the determinant's products must be scaled down.
  uint32_t mag = uint32_t(std::llabs(int64_t(m.a))) | uint32_t(std::llabs(int64_t(m.b))) |
                 uint32_t(std::llabs(int64_t(m.c))) | uint32_t(std::llabs(int64_t(m.d)));
  if (mag == 0) return SFixedMatrix();
  int f = 0;
  while (mag < (1u << 24)) {
    mag <<= 6;
    f += 6;
  }
  while (mag < (1u << 29)) {
    mag <<= 1;
    f += 1;
  }
  int g = 32 - 2 * f;
  int64_t det;
  if (g > 0) {
    // The determinant keeps 32 - g fractional bits. For a quarter turn (b = 1.0, c = -1.0) f is 13
    // and g is 6, so it is 2^26 instead of 2^32.
    det = ((int64_t(m.d) * m.a) >> g) - ((int64_t(m.c) * m.b) >> g);
  } else {
    g = 0;
    det = int64_t(int32_t(uint32_t(m.d) * uint32_t(m.a) - uint32_t(m.c) * uint32_t(m.b)));
  }
  if (det == 0) return SFixedMatrix();
  // Numerators are shifted by 16 - g to match the determinant's scale; in the quarter turn,
  // 0x10000 << 10 over 2^26 gives 1.0 again.
  const int s = 16 - g;
  auto scale = [s](int32_t e) -> int64_t { return s >= 0 ? int64_t(e) << s : int64_t(e) >> -s; };
  auto div = [det](int64_t x) { return Saturate((x * 65536) / det); };
  r.a = div(scale(m.d));
  r.b = -div(scale(m.b));
  r.c = -div(scale(m.c));
  r.d = div(scale(m.a));
  r.tx = 0;
  r.ty = 0;
  // The translation is undone last, through the inverted linear part, so a to d must be final by
  // now.
  const SFixedPoint t = MatrixTransformVector(r, {m.tx, m.ty});
  r.tx = -t.x;
  r.ty = -t.y;
  return r;
}

// One tolerance serves two scales: 16 allows a..d to differ by 16/65536 but tx and ty by 16 whole
// units.
bool MatrixNearlyEqual(const SFixedMatrix& m, const SFixedMatrix& n, int32_t tol) {
  auto near = [tol](int32_t p, int32_t q) { return std::llabs(int64_t(p) - q) <= tol; };
  return near(m.a, n.a) && near(m.b, n.b) && near(m.c, n.c) && near(m.d, n.d) && near(m.tx, n.tx) &&
         near(m.ty, n.ty);
}

// True for an unmirrored scale whose skew terms are at most 16/65536, which shifts a coordinate of
// 10000 by about 2.
bool MatrixIsSimple(const SFixedMatrix& m) {
  return std::abs(m.b) <= 16 && std::abs(m.c) <= 16 && m.a > 0 && m.d > 0;
}

int32_t FixedSin(int32_t angle, int inBits, int outBits) {
  int64_t a = ReduceAngle(angle, inBits);
  const int64_t d90 = int64_t(90) << inBits, d180 = int64_t(180) << inBits;
  bool negative = false;
  if (a >= d180) {
    a -= d180;
    negative = true;
  }
  // The second quadrant mirrors the first. For 210 degrees, the half turn taken off leaves 30 and
  // a negative sign, giving -0.5.
  if (a > d90) a = d180 - a;
  return SineResult(SineLookup(a, inBits), outBits, negative);
}

int32_t FixedCos(int32_t angle, int inBits, int outBits) {
  const int64_t a = ReduceAngle(angle, inBits);
  const int64_t d90 = int64_t(90) << inBits, d180 = int64_t(180) << inBits, d270 = int64_t(270) << inBits;
  if (a < d90) return SineResult(SineLookup(d90 - a, inBits), outBits, false);
  if (a < d270) {
    // Between 90 and 270 degrees the cosine is minus the sine of the angle past 90: 120 degrees
    // looks up 30 and gives -0.5.
    int64_t b = a - d90;
    if (b > d90) b = d180 - b;
    return SineResult(SineLookup(b, inBits), outBits, true);
  }
  return SineResult(SineLookup(a - d270, inBits), outBits, false);
}

int32_t FixedAtan(int32_t x, int inBits, int outBits) {
  const int32_t one = 1 << inBits;
  const int32_t e = x == INT32_MIN ? INT32_MAX : Abs32(x);
  int32_t r;
  if (e > one) {
    // Slopes above 1 use atan(x) = 90 - atan(1/x), which keeps UnitAtan within 0..1; 2.0 is looked
    // up as 0.5.
    r = Degrees(90, outBits) - UnitAtan(FixedDivShift(one, e, inBits), inBits, outBits);
  } else {
    r = UnitAtan(e, inBits, outBits);
  }
  return x < 0 ? -r : r;
}

int32_t FixedAtan2(int32_t y, int32_t x, int inBits, int outBits) {
  if (x != 0) {
    const int32_t q = FixedDivShift(y, x, inBits);
    const bool expectNegative = (y < 0) != (x < 0);
    const bool overflow = y != 0 && q != 0 && ((q < 0) != expectNegative);
    if (!overflow) {
      const int32_t a = FixedAtan(q, inBits, outBits);
      if (x > 0) return a;
      // The quotient loses which side of the y axis the point is on, so a negative x moves the
      // angle by half a turn: (-1, -1) gives 45 - 180 = -135.
      return y < 0 ? a - Degrees(180, outBits) : a + Degrees(180, outBits);
    }
  }
  // On the y axis there is no quotient to take; the zero vector also answers +90.
  return y < 0 ? -Degrees(90, outBits) : Degrees(90, outBits);
}
