// Anchor rules of the resizable layout: how each edge of a child control
// follows a change of its window's size. No window code: the dialogs, pages,
// sheets and docked panels feed it rectangles and move their children by
// the answers.
//
// Flags hold one 3-bit mode per edge: left bits 0-2, right bits 3-5, top
// bits 6-8, bottom bits 9-11. Mode 0 keeps the edge; 1 moves it as the
// scaled near coordinate (left or top) moves; 2 as the scaled far coordinate
// (right or bottom); 3 as the scaled centre; 4 by the whole change of the
// width (or height).
#pragma once

#include <vector>

#include "platform/types.h"

namespace anchor {

inline constexpr UINT kLeftShift = 0, kRightShift = 3, kTopShift = 6, kBottomShift = 9;
inline constexpr UINT kModeMask = 0x7;
inline constexpr UINT kKeep = 0, kNear = 1, kFar = 2, kCentre = 3, kWhole = 4;

constexpr UINT Flags(UINT left, UINT right, UINT top, UINT bottom) {
  return (left << kLeftShift) | (right << kRightShift) | (top << kTopShift) | (bottom << kBottomShift);
}

// Frequent values.
inline constexpr UINT kScaleX = 0x011;       // both horizontal edges scale, vertical fixed
inline constexpr UINT kStretchRight = 0x020;
inline constexpr UINT kStretchDown = 0x800;
inline constexpr UINT kStretchBoth = 0x820;
inline constexpr UINT kMoveDown = 0x900;
inline constexpr UINT kScaleY = 0x440;
inline constexpr UINT kBelow = 0x911;        // scale horizontally, move down
inline constexpr UINT kLeftOf = 0x6C0;       // fixed horizontally, vertical follows the centre
inline constexpr UINT kRightOf = 0x6E4;      // moves right, vertical follows the centre
inline constexpr UINT kCentreX = 0x01B;      // keeps its width, follows the centre

// The sizes of one layout step: the window's client size before and after,
// and the base (design) size at whose resolution coordinates scale.
struct Step {
  CSize newSize, oldSize, baseSize;
  CSize Growth() const { return {newSize.cx - oldSize.cx, newSize.cy - oldSize.cy}; }
};

// `rect` moved by `flags` for the step.
CRect ApplyAnchors(UINT flags, const CRect& rect, const Step& step);

// The default flags of a control by where it lies against the reference
// rectangle (the union of the reference controls; empty when there is
// none). `isStaticIcon` corrects icons so that they keep their size.
UINT ComputeAnchorFlags(const CRect& reference, const CRect& control, bool isStaticIcon);

}  // namespace anchor
