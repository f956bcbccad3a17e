// Where a dragged control handle of an auto shape (a corner radius, an arrow
// head, a star's inner radius) or a symbol's anchor may go, relative to a
// reference rectangle, usually the shape's frame.
//
// The allowed region is chosen by a constraint code that auto shapes store
// with each control vertex:
//   -1 or greater     no constraint
//   -2                inside the top-left quarter
//   -3                inside the top half
//   -4                on the inscribed ellipse (angle kept)
//   -5                inside the inscribed ellipse
//   -6                inside the rectangle
//   -7                along the top-left corner: on the top side up to half
//                     the height from the corner (a wide rectangle), or on
//                     the left side likewise (a tall one)
//   -8 to -15         no constraint
//   -16 and below     m = -code: family m & 0xF0 applied to cell m & 0x0F
// Families: 0x10 ClampToCell, 0x20 ClampToCellOutline, 0x30
// ClampToCellInEllipse, 0x40 ClampToCellOnEllipse, 0x50 ClampToSide, 0x60
// GetAnchorPoint, 0x70 ClampToCellHalfPlanes; 0x80 and above: none.
#pragma once

#include "base/values/double_rect.h"

enum : int {
  kHandleFree = -1,
  kHandleTopLeftQuarter = -2,
  kHandleTopHalf = -3,
  kHandleOnEllipse = -4,
  kHandleInEllipse = -5,
  kHandleInRect = -6,
  kHandleAlongTopLeftCorner = -7,
};

enum : int {
  kHandleFamilyCell = 0x10,
  kHandleFamilyCellOutline = 0x20,
  kHandleFamilyCellInEllipse = 0x30,
  kHandleFamilyCellOnEllipse = 0x40,
  kHandleFamilySide = 0x50,
  kHandleFamilyAnchor = 0x60,
  kHandleFamilyHalfPlanes = 0x70,
};

// The code of a family applied to a cell: -(family + cell).
constexpr int HandleConstraintCode(int family, int cell) { return -(family + cell); }

// Moves point in place into the region the code allows within rect. With an
// empty rectangle the cell functions give the undefined point, which then
// replaces the point.
void ConstrainAutoShapeHandle(CDoublePoint& point, int code, const CDoubleRect& rect);
