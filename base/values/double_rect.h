// CDoubleRect: the axis-aligned rectangle of doubles (left, top, right,
// bottom) used for bounds of shapes, records and symbols, selection and
// handle rectangles, the frames of auto shapes and the rectangles matrices
// map onto each other.
//
// Its corners are CDoublePoint values and inherit their undefined state: a
// rectangle whose two corners are undefined is empty (the default). Every
// accessor answers 0 or (0, 0) for the empty rectangle, and the compound
// operators leave it unchanged. Operations are written for normalised
// rectangles (left <= right, top <= bottom), which nothing enforces.
//
// The same class answers where a dragged control handle may go: the
// rectangle is divided into a 3x3 grid of cells numbered row by row
//   0 1 2
//   3 4 5
//   6 7 8
// and a cell number above 8 behaves as cell 4. See handle_constraints.h.
#pragma once

#include <type_traits>

#include "base/values/double_point.h"

struct CDoubleRect {
  double left = kUndefinedCoord;
  double top = kUndefinedCoord;
  double right = kUndefinedCoord;
  double bottom = kUndefinedCoord;

  constexpr CDoubleRect() = default;
  // Left, top, right, bottom, from doubles or integers.
  template <class L, class T, class R, class B>
    requires(std::is_arithmetic_v<L> && std::is_arithmetic_v<T> && std::is_arithmetic_v<R> &&
             std::is_arithmetic_v<B>)
  constexpr CDoubleRect(L l, T t, R r, B b) : left(double(l)), top(double(t)), right(double(r)), bottom(double(b)) {}
  constexpr explicit CDoubleRect(const CRect& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
  // A zero-size rectangle at p; empty for the undefined point.
  explicit CDoubleRect(const CDoublePoint& p);
  // From the top-left corner and the size; empty when either is undefined.
  CDoubleRect(const CDoublePoint& topLeft, const CDoublePoint& size);

  void Set(double l, double t, double r, double b) { left = l; top = t; right = r; bottom = b; }
  void SetEmpty() { left = top = right = bottom = kUndefinedCoord; }
  // Both corners undefined.
  bool IsEmpty() const { return TopLeftRaw().IsUndefined() && BottomRightRaw().IsUndefined(); }

  CDoublePoint TopLeft() const { return IsEmpty() ? CDoublePoint() : TopLeftRaw(); }
  CDoublePoint Origin() const { return TopLeft(); }
  CDoublePoint BottomRight() const { return IsEmpty() ? CDoublePoint() : BottomRightRaw(); }
  CDoublePoint TopRight() const { return IsEmpty() ? CDoublePoint() : CDoublePoint(right, top); }
  CDoublePoint BottomLeft() const { return IsEmpty() ? CDoublePoint() : CDoublePoint(left, bottom); }
  // (width, height).
  CDoublePoint Size() const { return IsEmpty() ? CDoublePoint() : BottomRightRaw() - TopLeftRaw(); }
  double Left() const { return IsEmpty() ? 0.0 : left; }
  double Top() const { return IsEmpty() ? 0.0 : top; }
  double Right() const { return IsEmpty() ? 0.0 : right; }
  double Bottom() const { return IsEmpty() ? 0.0 : bottom; }
  double Width() const { return IsEmpty() ? 0.0 : right - left; }
  double Height() const { return IsEmpty() ? 0.0 : bottom - top; }
  CDoublePoint CenterPoint() const {
    return IsEmpty() ? CDoublePoint() : CDoublePoint((right + left) * 0.5, (bottom + top) * 0.5);
  }

  void SetTopLeft(const CDoublePoint& p) { left = p.x; top = p.y; }
  void SetBottomRight(const CDoublePoint& p) { right = p.x; bottom = p.y; }
  // Bottom-right = top-left + size; an undefined size empties the rectangle.
  // On an empty rectangle the top-left stays undefined and the bottom-right
  // becomes the size.
  void SetSize(const CDoublePoint& size);

  // Corners equal within the tolerance.
  bool operator==(const CDoubleRect& r) const {
    return TopLeftRaw() == r.TopLeftRaw() && BottomRightRaw() == r.BottomRightRaw();
  }
  bool operator!=(const CDoubleRect& r) const { return !(*this == r); }

  CDoubleRect& operator*=(double s);
  CDoubleRect& operator/=(double s);
  // Componentwise; an undefined point empties the rectangle.
  CDoubleRect& operator*=(const CDoublePoint& p);
  // Offsets; an undefined point empties the rectangle.
  CDoubleRect& operator+=(const CDoublePoint& p);
  CDoubleRect& operator-=(const CDoublePoint& p);
  CDoubleRect operator*(double s) const { CDoubleRect r(*this); return r *= s; }
  CDoubleRect operator*(const CDoublePoint& p) const { CDoubleRect r(*this); return r *= p; }
  CDoubleRect operator/(double s) const { CDoubleRect r(*this); return r /= s; }
  CDoubleRect operator+(const CDoublePoint& p) const { CDoubleRect r(*this); return r += p; }
  CDoubleRect operator-(const CDoublePoint& p) const { CDoubleRect r(*this); return r -= p; }

  void Inflate(double d) { Inflate(d, d); }
  void Inflate(double dx, double dy);
  // Where right < left: swapped with swap set, else right = left (zero
  // width); the same for bottom and top.
  void Normalize(bool swap = true);
  // Borders are inside; false for the empty rectangle.
  bool PtInRect(const CDoublePoint& p) const;
  // Width or height at most 1e-10 (negative included); the empty rectangle
  // is degenerate.
  bool IsDegenerate() const;
  // p mapped from the rectangle r onto this one; undefined when either is empty.
  CDoublePoint MapPointFrom(const CDoubleRect& r, const CDoublePoint& p) const;

  // An empty operand changes nothing (or is replaced by the other one).
  void UnionWith(const CDoubleRect& r);
  // Rectangles that only touch meet in a zero-width or zero-height
  // rectangle, which is not empty.
  void IntersectWith(const CDoubleRect& r);
  bool Intersects(const CDoubleRect& r) const;
  CDoubleRect& operator|=(const CDoubleRect& r) { UnionWith(r); return *this; }
  CDoubleRect& operator&=(const CDoubleRect& r) { IntersectWith(r); return *this; }
  CDoubleRect operator|(const CDoubleRect& r) const { CDoubleRect c(*this); return c |= r; }
  CDoubleRect operator&(const CDoubleRect& r) const { CDoubleRect c(*this); return c &= r; }

  // Top-left, top-right, bottom-right, bottom-left (clockwise on screen).
  void GetCorners(CDoublePoint out[4]) const;
  // The corners, then, when n >= 8, the top, right, bottom and left centres.
  void GetHandlePoints(CDoublePoint* out, int n) const;

  // Left and top rounded, right and bottom from the rounded size, so a
  // rectangle keeps its rounded size wherever it lies; (0, 0, 0, 0) when
  // empty. Sums are saturated to the int range.
  CRect ToRect() const;
  // Floor of the top-left and ceiling of the bottom-right, grown by n.
  CRect ToEnclosingRect(int n = 0) const;
  // Rounds position and size to whole pixels (20 twips); with centreOnZero
  // the width becomes an odd number of pixels centred on x = 0.
  void SnapToPixelGrid(bool centreOnZero);

  // --- Handle constraints (handle_constraints.cpp) -----------------------
  // Unit polar coordinates: top-left maps to (-1, -1), the centre to (0, 0),
  // bottom-right to (1, 1); the result is (radius, angle in radians), radius
  // 1 being the inscribed ellipse. Undefined when empty.
  CDoublePoint ToUnitPolar(const CDoublePoint& p) const;
  CDoublePoint FromUnitPolar(double r, double a) const;
  // The anchor of a cell (corners, side centres, centre).
  CDoublePoint GetAnchorPoint(int cell) const;
  CDoublePoint OffsetFromAnchor(const CDoublePoint& p, int cell) const;
  // kUndefinedCoord for the empty rectangle.
  double DistanceFromAnchor(const CDoublePoint& p, int cell) const;
  // Degrees in (-180, 180]; kUndefinedCoord for the empty rectangle.
  double AngleFromAnchor(const CDoublePoint& p, int cell) const;
  // Into the cell's region: a corner cell's quarter, a side cell's half,
  // the centre cell's whole rectangle.
  CDoublePoint ClampToCell(const CDoublePoint& p, int cell) const;
  // Into the cell's region, then onto one of its outer sides (the centre
  // cell: the nearest corner).
  CDoublePoint ClampToCellOutline(const CDoublePoint& p, int cell) const;
  CDoublePoint ClampToCellInEllipse(const CDoublePoint& p, int cell) const;
  CDoublePoint ClampToCellOnEllipse(const CDoublePoint& p, int cell) const;
  // Into the rectangle, then onto the cell's side (the centre cell: the
  // nearest side).
  CDoublePoint ClampToSide(const CDoublePoint& p, int cell) const;
  // Only the bounds toward the centre lines apply.
  CDoublePoint ClampToCellHalfPlanes(const CDoublePoint& p, int cell) const;

 private:
  CDoublePoint TopLeftRaw() const { return {left, top}; }
  CDoublePoint BottomRightRaw() const { return {right, bottom}; }
};

// Bounds of n >= 1 points, grown from a zero-size rectangle at pts[0] (empty
// when pts[0] is undefined; later points are not tested for it).
CDoubleRect BoundingRectOfPoints(const CDoublePoint* pts, int n);
