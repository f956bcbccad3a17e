// Quadratic curve records of the renderer: splitting, flatness, ray
// crossings for hit tests, stroke-offset support and the ratio
// interpolation of morph shapes.
#pragma once

#include <cstdint>

#include "player/fixed.h"

struct SCurve {
  int32_t x0 = 0, y0 = 0;  // first anchor
  int32_t cx = 0, cy = 0;  // control point (the chord midpoint for lines)
  int32_t x2 = 0, y2 = 0;  // second anchor
  bool isLine = false;
};

SCurve MakeLine(SFixedPoint p1, SFixedPoint p2);
SCurve MakeCurve(SFixedPoint p1, SFixedPoint c, SFixedPoint p2);
SFixedRect CurveBounds(const SCurve& c);
int32_t CurveFlatness(const SCurve& c);
void SplitHalf(const SCurve& c, SCurve& a, SCurve& b);
void SplitAt(const SCurve& c, int32_t t, SCurve& a, SCurve& b);
SCurve ReverseCurve(const SCurve& c);
// Crossings of the ray from the point towards +x (0 or 1 per monotonic piece).
int CurveCrossings(const SCurve& c, SFixedPoint p, int depth = 0);
bool IsSharp(const SCurve& c);
// The curve a -> (offset control) -> b of a stroke outline beside c.
SCurve OffsetCurve(const SCurve& c, SFixedPoint a, SFixedPoint b);

// start + FixedMul(end - start, ratio), ratio 16.16 in 0..1.0.
inline int32_t LerpFixed(int32_t start, int32_t end, int32_t ratio) {
  return start + FixedMul(end - start, ratio);
}
SFixedRect LerpRect(const SFixedRect& s, const SFixedRect& e, int32_t ratio);
SFixedMatrix LerpMatrix(const SFixedMatrix& s, const SFixedMatrix& e, int32_t ratio);
SFixedPoint LerpMorphPoint(SFixedPoint s, SFixedPoint e, int32_t ratio);
// R, G, B, A bytes; ratio <= 0 gives the start, >= 1.0 the end.
void LerpColourBytes(const uint8_t s[4], const uint8_t e[4], int32_t ratio, uint8_t out[4]);
