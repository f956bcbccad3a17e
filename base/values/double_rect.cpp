/*
 * Carries out the rectangle arithmetic: scaling, offsetting, union, intersection, point mapping
 * and conversion to integer rectangles. Emptiness is stored as undefined coordinates in the same
 * four fields that hold the edges, so most operations test for it before they compute. The
 * compound operators change the rectangle in place, and the binary ones in the header copy and
 * then call them. Union and intersection compare edges directly and so rely on left <= right and
 * top <= bottom.
 */
#include "base/values/double_rect.h"

#include <cstdint>

namespace {

// Adding in 64 bits keeps the sum of two 32-bit values exact until it is compared: 2147483640 + 20
// gives 2147483647 instead of wrapping.
LONG SaturatedSum(std::int64_t a, std::int64_t b) {
  std::int64_t s = a + b;
  if (s > INT32_MAX) return INT32_MAX;
  if (s < INT32_MIN) return INT32_MIN;
  return LONG(s);
}

}  // namespace

CDoubleRect::CDoubleRect(const CDoublePoint& p) {
  if (!p.IsUndefined()) Set(p.x, p.y, p.x, p.y);
}

CDoubleRect::CDoubleRect(const CDoublePoint& topLeft, const CDoublePoint& size) {
  if (!topLeft.IsUndefined() && !size.IsUndefined())
    Set(topLeft.x, topLeft.y, topLeft.x + size.x, topLeft.y + size.y);
}

void CDoubleRect::SetSize(const CDoublePoint& size) {
  if (size.IsUndefined()) {
    SetEmpty();
    return;
  }
  // TopLeft() answers (0, 0) for an empty rectangle, so the sum is then the bare size; the raw
  // corner would bring the undefined coordinates into it.
  SetBottomRight(TopLeft() + size);
}

CDoubleRect& CDoubleRect::operator*=(double s) {
  if (IsEmpty()) return *this;
  // Both corners scale about the origin, so the position moves too: (10, 10, 20, 30) times 2 is
  // (20, 20, 40, 60). A negative factor reverses the edges.
  SetTopLeft(TopLeftRaw() * s);
  SetBottomRight(BottomRightRaw() * s);
  return *this;
}

CDoubleRect& CDoubleRect::operator/=(double s) {
  if (IsEmpty()) return *this;
  SetTopLeft(TopLeftRaw() / s);
  SetBottomRight(BottomRightRaw() / s);
  return *this;
}

CDoubleRect& CDoubleRect::operator*=(const CDoublePoint& p) {
  if (IsEmpty()) return *this;
  if (p.IsUndefined()) {
    SetEmpty();
    return *this;
  }
  SetTopLeft(TopLeftRaw() * p);
  SetBottomRight(BottomRightRaw() * p);
  return *this;
}

CDoubleRect& CDoubleRect::operator+=(const CDoublePoint& p) {
  if (IsEmpty()) return *this;
  if (p.IsUndefined()) {
    SetEmpty();
    return *this;
  }
  SetTopLeft(TopLeftRaw() + p);
  SetBottomRight(BottomRightRaw() + p);
  return *this;
}

CDoubleRect& CDoubleRect::operator-=(const CDoublePoint& p) {
  if (IsEmpty()) return *this;
  if (p.IsUndefined()) {
    SetEmpty();
    return *this;
  }
  SetTopLeft(TopLeftRaw() - p);
  SetBottomRight(BottomRightRaw() - p);
  return *this;
}

// Negative amounts shrink and are not limited: (0, 0, 10, 10) inflated by -6 ends as (6, 6, 4, 4),
// which is no longer normalised.
void CDoubleRect::Inflate(double dx, double dy) {
  CDoublePoint d(dx, dy);
  SetTopLeft(TopLeftRaw() - d);
  SetBottomRight(BottomRightRaw() + d);
}

void CDoubleRect::Normalize(bool swap) {
  if (right < left) {
    if (swap) {
      double t = left; left = right; right = t;
    } else {
      right = left;
    }
  }
  if (bottom < top) {
    if (swap) {
      double t = top; top = bottom; bottom = t;
    } else {
      bottom = top;
    }
  }
}

bool CDoubleRect::PtInRect(const CDoublePoint& p) const {
  if (IsEmpty()) return false;
  return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

bool CDoubleRect::IsDegenerate() const {
  CDoublePoint s = Size();
  return s.x <= kGeomTolerance || s.y <= kGeomTolerance;
}

CDoublePoint CDoubleRect::MapPointFrom(const CDoubleRect& r, const CDoublePoint& p) const {
  if (IsEmpty() || r.IsEmpty()) return CDoublePoint::Undefined();
  // Takes the fraction of r and applies it here: (5, 5) in (0, 0, 10, 10) mapped onto (100, 100,
  // 300, 200) gives (200, 150). Points outside r extrapolate.
  return (p - r.TopLeft()) / r.Size() * Size() + TopLeft();
}

void CDoubleRect::UnionWith(const CDoubleRect& r) {
  if (r.IsEmpty()) return;
  if (IsEmpty()) {
    *this = r;
    return;
  }
  if (r.left < left) left = r.left;
  if (r.top < top) top = r.top;
  if (r.right > right) right = r.right;
  if (r.bottom > bottom) bottom = r.bottom;
}

void CDoubleRect::IntersectWith(const CDoubleRect& r) {
  if (IsEmpty()) return;
  // Disjoint rectangles must end up empty, not inverted, because Intersects() judges by IsEmpty()
  // alone.
  if (r.IsEmpty() || left > r.right || right < r.left || top > r.bottom || bottom < r.top) {
    SetEmpty();
    return;
  }
  if (r.left > left) left = r.left;
  if (r.top > top) top = r.top;
  if (r.right < right) right = r.right;
  if (r.bottom < bottom) bottom = r.bottom;
}

bool CDoubleRect::Intersects(const CDoubleRect& r) const { return !(*this & r).IsEmpty(); }

void CDoubleRect::GetCorners(CDoublePoint out[4]) const {
  out[0] = TopLeft();
  out[1] = TopRight();
  out[2] = BottomRight();
  out[3] = BottomLeft();
}

void CDoubleRect::GetHandlePoints(CDoublePoint* out, int n) const {
  if (n < 4) return;
  GetCorners(out);
  if (n < 8) return;
  CDoublePoint c = CenterPoint();
  out[4] = CDoublePoint(c.x, Top());
  out[5] = CDoublePoint(Right(), c.y);
  out[6] = CDoublePoint(c.x, Bottom());
  out[7] = CDoublePoint(Left(), c.y);
}

CRect CDoubleRect::ToRect() const {
  if (IsEmpty()) return CRect();
  LONG l = ClampRound(left), t = ClampRound(top);
  // With left 0.4 and right 10.7 the width 10.3 rounds to 10, so the right edge is 10, although
  // 10.7 alone would round to 11.
  return CRect(l, t, SaturatedSum(l, ClampRound(Width())), SaturatedSum(t, ClampRound(Height())));
}

CRect CDoubleRect::ToEnclosingRect(int n) const {
  if (IsEmpty()) return ToRect();
  // n is widened before it is negated, so even the smallest int has a valid negative.
  return CRect(SaturatedSum(ClampFloor(left), -std::int64_t(n)), SaturatedSum(ClampFloor(top), -std::int64_t(n)),
               SaturatedSum(ClampCeil(right), n), SaturatedSum(ClampCeil(bottom), n));
}

void CDoubleRect::SnapToPixelGrid(bool centreOnZero) {
  if (IsEmpty()) return;
  double width = Width();
  double w = ClampRound(width / 20) * 20.0;
  double h = ClampRound(Height() / 20) * 20.0;
  double t = ClampRound(top / 20) * 20.0;
  double l = ClampRound(left / 20) * 20.0;
  if (centreOnZero) {
    // A width of 130 gives n = 4 and w = 140, seven pixels from -70 to 70; the old left is
    // dropped. The middle pixel spans -10 to 10.
    double n = ClampRound((width + 20) / 20 * 0.5);
    w = 40 * n - 20;
    l = -w / 2;
  }
  Set(l, t, l + w, t + h);
}

CDoubleRect BoundingRectOfPoints(const CDoublePoint* pts, int n) {
  CDoubleRect r(pts[0]);
  for (int i = 1; i < n; ++i) {
    const CDoublePoint& p = pts[i];
    // The else is sound because left <= right holds from the first point on, so one point cannot
    // pass both edges.
    if (r.left > p.x) r.left = p.x;
    else if (r.right < p.x) r.right = p.x;
    if (r.top > p.y) r.top = p.y;
    else if (r.bottom < p.y) r.bottom = p.y;
  }
  return r;
}
