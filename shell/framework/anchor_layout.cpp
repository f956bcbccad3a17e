/*
 * Turns a 12-bit flag word into edge movements for one layout step, and picks such a word from
 * where a control lies against a reference rectangle. ApplyAnchors cuts out the mode of each edge,
 * EdgeShift turns it into a distance through Scale, and the distances are added to the old
 * rectangle. No state is kept between calls.
 */
#include "shell/framework/anchor_layout.h"

namespace anchor {

namespace {

// A coordinate scaled from the old size to the new one at the resolution of
// the base size.
LONG Scale(LONG v, LONG base, LONG oldSize, LONG newSize) {
  // The detour through the base size rounds to whole base units: with base 200, old 400 and new
  // 600, 51 becomes 26 and then 78.
  return MulDiv(MulDiv(v, base, oldSize), newSize, base);
}

LONG EdgeShift(UINT mode, LONG nearV, LONG farV, LONG base, LONG oldSize, LONG newSize, LONG growth) {
  switch (mode) {
    case kNear:
      return Scale(nearV, base, oldSize, newSize) - nearV;
    case kFar:
      return Scale(farV, base, oldSize, newSize) - farV;
    case kCentre: {
      const LONG c = (nearV + farV + 1) / 2;
      return Scale(c, base, oldSize, newSize) - c;
    }
    case kWhole:
      return growth;
    default:
      return 0;
  }
}

}  // namespace

CRect ApplyAnchors(UINT flags, const CRect& rect, const Step& step) {
  if (flags == 0) return rect;
  const CSize g = step.Growth();
  CRect r = rect;
  // Reads the untouched rect, not r, so the order in which the edges are moved below does not
  // matter.
  auto x = [&](UINT shift) {
    return EdgeShift((flags >> shift) & kModeMask, rect.left, rect.right, step.baseSize.cx, step.oldSize.cx,
                     step.newSize.cx, g.cx);
  };
  auto y = [&](UINT shift) {
    return EdgeShift((flags >> shift) & kModeMask, rect.top, rect.bottom, step.baseSize.cy, step.oldSize.cy,
                     step.newSize.cy, g.cy);
  };
  r.left += x(kLeftShift);
  r.right += x(kRightShift);
  r.top += y(kTopShift);
  r.bottom += y(kBottomShift);
  return r;
}

UINT ComputeAnchorFlags(const CRect& q, const CRect& k, bool isStaticIcon) {
  if (q.IsRectEmpty()) return kScaleX;
  // Above and below are tested first, so a control above and to the left scales horizontally
  // instead of taking kLeftOf.
  if (k.bottom <= q.top) return kScaleX;
  if (k.top >= q.bottom) return kBelow;
  if (k.right <= q.left) return kLeftOf;
  if (k.left >= q.right) return kRightOf;
  UINT vertical;
  if (q.top < k.top)
    vertical = q.bottom < k.bottom ? kMoveDown : kScaleY;
  else if (k.bottom >= q.bottom)
    vertical = kStretchDown;
  else if (k.top < q.top)
    vertical = 0;
  else
    vertical = kScaleY;
  UINT horizontal = (q.left < k.left && k.right < q.right) ? kScaleX : kStretchRight;
  if (isStaticIcon) {
    // Under a centre mode both edges get the same shift, which keeps that dimension.
    if (horizontal == kScaleX && vertical != kScaleY)
      horizontal = kCentreX;
    else if (vertical == kScaleY && horizontal != kScaleX)
      vertical = kLeftOf;
  }
  return vertical | horizontal;
}

}  // namespace anchor
