// Setting up an edge for the scan lines and stepping it from one line to the
// next: lines by their slope, curves by forward differencing.
#include "player/raster.h"

namespace {

// Steps until y is reached, so one call may take several steps or none; x16 and y16 keep 16
// fraction bits, dx and dy 24.
void StepCurve(SActiveEdge* a, int32_t y) {
  const int64_t target = int64_t(y) << 16;
  if (!a->exact) {
    // The count bounds the loop when rounding leaves y16 short of the target.
    while (a->y16 < target && a->count >= 0) {
      a->y16 += a->dy >> 8;
      a->dy += a->ddy;
      a->x16 += a->dx >> 8;
      a->dx += a->ddx;
      a->count -= 1;
    }
    a->x = int32_t((a->x16 + 0x8000) >> 16);
    return;
  }
  int64_t xprev = a->x16, yprev = a->y16;
  bool stepped = false;
  while (a->y16 < target && a->count >= 0) {
    xprev = a->x16;
    yprev = a->y16;
    a->y16 += a->dy >> 8;
    a->dy += a->ddy;
    a->x16 += a->dx >> 8;
    a->dx += a->ddx;
    a->count -= 1;
    stepped = true;
  }
  // Without a step of some height there is no chord, and the division below would be by zero.
  if (!stepped || a->y16 == yprev) {
    a->x = int32_t((a->x16 + 0x8000) >> 16);
    return;
  }
  // The x of the chord between the last two points at exactly y.
  const int64_t num = (a->x16 - xprev) * (target - a->y16);
  // Stepping from (4, 9.75) to (6, 10.25) with y = 10 gives 6 - 1 = 5.
  const int64_t x = a->x16 + num / (a->y16 - yprev);
  a->x = int32_t((x + 0x8000) >> 16);
}

}  // namespace

void ActivateEdge(SActiveEdge* a, const SRasterEdge* e, int32_t y, bool interpolate) {
  a->yEnd = e->y2;
  a->fill0 = e->fill0;
  a->fill1 = e->fill1;
  a->dir = e->dir;
  a->rule = e->rule;
  a->isLine = e->isLine ? 1 : 0;
  a->exact = interpolate ? 1 : 0;
  if (e->isLine) {
    const int64_t h = int64_t(e->y2) - e->y0;
    a->dx = h > 0 ? ((int64_t(e->x2) - e->x0) << 16) / h : 0;
    // An edge starting above y is moved down to it in one multiplication.
    a->x16 = (int64_t(e->x0) << 16) + (y != e->y0 ? (int64_t(y) - e->y0) * a->dx : 0);
    a->x = int32_t((a->x16 + 0x8000) >> 16);
    return;
  }
  // Two steps per line of height: height 4 gives n = 8, l = 1/8 and o = 1/64, in 24 fraction bits.
  const int64_t n = 2 * (int64_t(e->y2) - e->y0);
  const int64_t l = n > 0 ? (int64_t(1) << 24) / n : 0;
  const int64_t o = (l * l) >> 24;
  a->count = int32_t(n);
  a->dx = l * 2 * (int64_t(e->cx) - e->x0);
  a->dy = l * 2 * (int64_t(e->cy) - e->y0);
  a->ddx = 2 * (int64_t(e->x0) + e->x2 - 2 * int64_t(e->cx)) * o;
  a->ddy = 2 * (int64_t(e->y0) + e->y2 - 2 * int64_t(e->cy)) * o;
  a->x16 = int64_t(e->x0) << 16;
  a->y16 = int64_t(e->y0) << 16;
  a->x = e->x0;
  if (e->y0 < y) StepCurve(a, y);
}

// A line moves by one slope whatever y is, so call this once per scan line.
void StepActiveEdge(SActiveEdge* a, int32_t y) {
  if (a->isLine) {
    a->x16 += a->dx;
    a->x = int32_t((a->x16 + 0x8000) >> 16);
    return;
  }
  StepCurve(a, y);
}
