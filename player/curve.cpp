/*
 * Builds quadratic segments and cuts them by de Casteljau's construction, with straight lines kept
 * in the same record under a flag so that they take shorter paths. Splitting is the shared step:
 * the hit test halves a curve again and again around the point until the pieces can be treated as
 * their chords. Flatness and sharpness both measure how far the control point lies from the
 * chord's middle. The morph functions at the end blend a start and an end value by a 16.16 ratio.
 * Nothing here keeps state between calls.
 */
#include "player/curve.h"

#include <cstdlib>

namespace {
int32_t Abs32(int32_t v) { return v < 0 ? -v : v; }
// The sum is formed in 64 bits, so two large coordinates cannot overflow. The shift rounds down,
// also below zero: -3 and 0 give -2.
int32_t Mid(int32_t a, int32_t b) { return int32_t((int64_t(a) + b) >> 1); }
}  // namespace

SCurve MakeLine(SFixedPoint p1, SFixedPoint p2) {
  SCurve c;
  c.x0 = p1.x;
  c.y0 = p1.y;
  c.x2 = p2.x;
  c.y2 = p2.y;
  c.cx = Mid(p1.x, p2.x);
  c.cy = Mid(p1.y, p2.y);
  c.isLine = true;
  return c;
}

SCurve MakeCurve(SFixedPoint p1, SFixedPoint ctl, SFixedPoint p2) {
  SCurve c;
  c.x0 = p1.x;
  c.y0 = p1.y;
  c.cx = ctl.x;
  c.cy = ctl.y;
  c.x2 = p2.x;
  c.y2 = p2.y;
  c.isLine = false;
  return c;
}

// The control point is included as well as the anchors, so the box holds the whole curve but can
// be larger than it.
SFixedRect CurveBounds(const SCurve& c) {
  SFixedRect r = RectFromCorners(c.x0, c.y0, c.x2, c.y2);
  if (!c.isLine) RectAddPoint({c.cx, c.cy}, r);
  return r;
}

int32_t CurveFlatness(const SCurve& c) {
  if (c.isLine) return 0;
  const int32_t dx = Abs32(c.cx - Mid(c.x0, c.x2));
  const int32_t dy = Abs32(c.cy - Mid(c.y0, c.y2));
  // The larger difference plus half the smaller approximates the length without a square root: dx
  // 8 and dy 6 give 14 - 3 = 11, where the exact value is 10. The curve itself strays half as far
  // from the chord's middle as the control point.
  return dx + dy - (dx < dy ? dx : dy) / 2;
}

void SplitHalf(const SCurve& c, SCurve& a, SCurve& b) {
  if (c.isLine) {
    const SFixedPoint m{Mid(c.x0, c.x2), Mid(c.y0, c.y2)};
    a = MakeLine({c.x0, c.y0}, m);
    b = MakeLine(m, {c.x2, c.y2});
    return;
  }
  const SFixedPoint p01{Mid(c.x0, c.cx), Mid(c.y0, c.cy)};
  const SFixedPoint p12{Mid(c.cx, c.x2), Mid(c.cy, c.y2)};
  const SFixedPoint m{Mid(p01.x, p12.x), Mid(p01.y, p12.y)};
  // The end of c is read again for b after a has been written, so a must not be the same object as
  // c. Both halves take the one point m and therefore meet without a gap.
  a = MakeCurve({c.x0, c.y0}, p01, m);
  b = MakeCurve(m, p12, {c.x2, c.y2});
}

void SplitAt(const SCurve& c, int32_t t, SCurve& a, SCurve& b) {
  auto lerp = [t](int32_t p, int32_t q) { return p + FixedMul(q - p, t); };
  if (c.isLine) {
    const SFixedPoint m{lerp(c.x0, c.x2), lerp(c.y0, c.y2)};
    a = MakeLine({c.x0, c.y0}, m);
    b = MakeLine(m, {c.x2, c.y2});
    return;
  }
  const SFixedPoint p01{lerp(c.x0, c.cx), lerp(c.y0, c.cy)};
  const SFixedPoint p12{lerp(c.cx, c.x2), lerp(c.cy, c.y2)};
  const SFixedPoint m{lerp(p01.x, p12.x), lerp(p01.y, p12.y)};
  a = MakeCurve({c.x0, c.y0}, p01, m);
  b = MakeCurve(m, p12, {c.x2, c.y2});
}

SCurve ReverseCurve(const SCurve& c) {
  SCurve r = c;
  r.x0 = c.x2;
  r.y0 = c.y2;
  r.x2 = c.x0;
  r.y2 = c.y0;
  return r;
}

int CurveCrossings(const SCurve& c, SFixedPoint p, int depth) {
  const SFixedRect b = CurveBounds(c);
  // The row range is half open: a point level with an anchor shared by two segments is counted for
  // one of them, not both.
  if (b.xhi < p.x || p.y < b.ylo || p.y >= b.yhi) return 0;
  // Halving goes on while the point is inside the box, where the chord could put it on the wrong
  // side. Depth and size limits end the recursion.
  if (!c.isLine && RectContains(b, p) && depth < 12 && RectDiagonal(b) > 4) {
    SCurve h1, h2;
    SplitHalf(c, h1, h2);
    return CurveCrossings(h1, p, depth + 1) + CurveCrossings(h2, p, depth + 1);
  }
  // With both ends in one row the curve crosses that row an even number of times, so 0 keeps the
  // parity. It also keeps the division below from a zero divisor.
  if (c.y0 == c.y2) return 0;
  const int32_t ylo = c.y0 < c.y2 ? c.y0 : c.y2;
  const int32_t yhi = c.y0 < c.y2 ? c.y2 : c.y0;
  if (p.y < ylo || p.y >= yhi) return 0;
  // Where the chord crosses the point's row: only a crossing right of the
  // point counts.
  const int64_t x = c.x0 + (int64_t(c.x2) - c.x0) * (int64_t(p.y) - c.y0) / (int64_t(c.y2) - c.y0);
  return x >= p.x ? 1 : 0;
}

bool IsSharp(const SCurve& c) {
  if (c.isLine) return false;
  const int32_t d = ApproxDistance({c.cx, c.cy}, {Mid(c.x0, c.x2), Mid(c.y0, c.y2)});
  // Sharp means the control point is farther from the chord's middle than half the chord's length:
  // with a chord of 100, 60 away is sharp (100 < 120), 40 is not.
  return d > 6 && ApproxDistance({c.x0, c.y0}, {c.x2, c.y2}) < 2 * d;
}

SCurve OffsetCurve(const SCurve& c, SFixedPoint a, SFixedPoint b) {
  const int32_t oldChord = PointDistance({c.x0, c.y0}, {c.x2, c.y2});
  // A closed curve has a chord of length 0 to divide by, so its legs keep their size.
  const int32_t s = oldChord == 0 ? kFixedOne : FixedDiv(PointDistance(a, b), oldChord);
  const SFixedPoint leg0{c.cx - c.x0, c.cy - c.y0};
  const SFixedPoint leg2{c.cx - c.x2, c.cy - c.y2};
  SFixedPoint ctl;
  // The longer leg is scaled, because a control point lying on an anchor leaves the other leg
  // without a direction.
  if (ApproxLength(leg0) > ApproxLength(leg2)) {
    const SFixedPoint v = ScaleVector(leg0, s);
    ctl = {a.x + v.x, a.y + v.y};
  } else {
    const SFixedPoint v = ScaleVector(leg2, s);
    ctl = {b.x + v.x, b.y + v.y};
  }
  return MakeCurve(a, ctl, b);
}

SFixedRect LerpRect(const SFixedRect& s, const SFixedRect& e, int32_t ratio) {
  // An empty rectangle has no usable corners to blend, so the other one is returned whole at any
  // ratio.
  if (s.IsEmpty()) return e;
  if (e.IsEmpty()) return s;
  return {LerpFixed(s.xlo, e.xlo, ratio), LerpFixed(s.xhi, e.xhi, ratio), LerpFixed(s.ylo, e.ylo, ratio),
          LerpFixed(s.yhi, e.yhi, ratio)};
}

// The six terms are blended one by one, not as rotation and scale: halfway from the identity to a
// half turn, a and d are both 0.
SFixedMatrix LerpMatrix(const SFixedMatrix& s, const SFixedMatrix& e, int32_t ratio) {
  return {LerpFixed(s.a, e.a, ratio),  LerpFixed(s.b, e.b, ratio),   LerpFixed(s.c, e.c, ratio),
          LerpFixed(s.d, e.d, ratio),  LerpFixed(s.tx, e.tx, ratio), LerpFixed(s.ty, e.ty, ratio)};
}

SFixedPoint LerpMorphPoint(SFixedPoint s, SFixedPoint e, int32_t ratio) {
  return {LerpFixed(s.x, e.x, ratio), LerpFixed(s.y, e.y, ratio)};
}

void LerpColourBytes(const uint8_t s[4], const uint8_t e[4], int32_t ratio, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) {
    if (ratio <= 0) {
      out[i] = s[i];
    } else if (ratio >= kFixedOne) {
      out[i] = e[i];
    } else {
      out[i] = uint8_t(LerpFixed(s[i], e[i], ratio));
    }
  }
}
