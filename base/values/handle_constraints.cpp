/*
 * Moves a dragged point to a permitted place relative to a rectangle. ConstrainAutoShapeHandle
 * decodes an integer code and replaces the point with the result of one of the rectangle's clamps,
 * or leaves it alone when the code matches none. The clamps split a cell number into column (cell
 * % 3) and row (cell / 3). The outline and ellipse variants first pass the point through
 * ClampToCell, and the ellipse ones then go to unit polar coordinates and back. Methods that
 * return a point answer the undefined point for an empty rectangle.
 */
#include "base/values/handle_constraints.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps v into the range between two bounds in either order, so that
// rectangles that are not normalised work too.
double ClampBetween(double v, double a, double b) {
  double lo = std::min(a, b), hi = std::max(a, b);
  return v < lo ? lo : (v > hi ? hi : v);
}

// Negative numbers become the centre cell as well, which keeps cell % 3 and cell / 3 within the
// three-element tables below.
int NormalCell(int cell) { return (cell < 0 || cell > 8) ? 4 : cell; }

}  // namespace

CDoublePoint CDoubleRect::ToUnitPolar(const CDoublePoint& p) const {
  if (IsEmpty()) return CDoublePoint::Undefined();
  // In the rectangle (0, 0, 200, 100) the point (200, 50) becomes (2, 1) - (1, 1) = (1, 0), so
  // radius 1 and angle 0. As y grows downward, the bottom centre has angle pi/2, and a corner has
  // radius sqrt(2).
  CDoublePoint u = (p - TopLeft()) / (Size() * 0.5) - CDoublePoint(1.0, 1.0);
  if (u.IsUndefined()) return u;
  return {std::sqrt(u.x * u.x + u.y * u.y), std::atan2(u.y, u.x)};
}

CDoublePoint CDoubleRect::FromUnitPolar(double r, double a) const {
  if (IsEmpty()) return CDoublePoint::Undefined();
  // Inverse of ToUnitPolar: adding 1 undoes its shift to the centre. In (0, 0, 200, 100), radius 1
  // at pi/2 gives (1, 2) * (100, 50) = (100, 100).
  return CDoublePoint(r * std::cos(a) + 1, r * std::sin(a) + 1) * (Size() * 0.5) + TopLeft();
}

CDoublePoint CDoubleRect::GetAnchorPoint(int cell) const {
  if (IsEmpty()) return CDoublePoint::Undefined();
  cell = NormalCell(cell);
  double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double xs[3] = {left, cx, right};
  const double ys[3] = {top, cy, bottom};
  // Cell 5 has column 2 and row 1, which is the centre of the right side.
  return {xs[cell % 3], ys[cell / 3]};
}

CDoublePoint CDoubleRect::OffsetFromAnchor(const CDoublePoint& p, int cell) const {
  if (IsEmpty()) return CDoublePoint::Undefined();
  return p - GetAnchorPoint(cell);
}

double CDoubleRect::DistanceFromAnchor(const CDoublePoint& p, int cell) const {
  if (IsEmpty()) return kUndefinedCoord;
  return OffsetFromAnchor(p, cell).Length();
}

double CDoubleRect::AngleFromAnchor(const CDoublePoint& p, int cell) const {
  if (IsEmpty()) return kUndefinedCoord;
  return OffsetFromAnchor(p, cell).Angle();
}

CDoublePoint CDoubleRect::ClampToCell(const CDoublePoint& p, int cell) const {
  if (IsEmpty()) return CDoublePoint::Undefined();
  cell = NormalCell(cell);
  double cx = (left + right) / 2, cy = (top + bottom) / 2;
  // Column 0 is the left half, 1 the whole width, 2 the right half; rows
  // likewise. A corner cell thus gets its quarter, a side cell its half.
  const double x0[3] = {left, left, cx}, x1[3] = {cx, right, right};
  const double y0[3] = {top, top, cy}, y1[3] = {cy, bottom, bottom};
  // In (0, 0, 100, 60), cell 2 allows x from 50 to 100 and y from 0 to 30; cell 7 allows every x
  // from 0 to 100 and y from 30 to 60.
  int col = cell % 3, row = cell / 3;
  return {ClampBetween(p.x, x0[col], x1[col]), ClampBetween(p.y, y0[row], y1[row])};
}

CDoublePoint CDoubleRect::ClampToCellOutline(const CDoublePoint& p, int cell) const {
  if (IsEmpty()) return CDoublePoint::Undefined();
  cell = NormalCell(cell);
  CDoublePoint q = ClampToCell(p, cell);
  // Distances are taken from the clamped point, and then one coordinate moves to the nearest outer
  // side. In (0, 0, 100, 60) with cell 1, (30, 20) goes to (30, 0), but (10, 20) goes to (0, 20)
  // because the left side is nearer than the top.
  double dL = std::fabs(q.x - left), dR = std::fabs(q.x - right);
  double dT = std::fabs(q.y - top), dB = std::fabs(q.y - bottom);
  // The strict tests settle ties: equal distances choose left here and top in nearerY. In the
  // switch, corner cells and cells 1 and 7 fall to a left or right side, cells 3 and 5 to the top
  // or bottom.
  auto nearerX = [&] { return dR < dL ? right : left; };
  auto nearerY = [&] { return dB < dT ? bottom : top; };
  switch (cell) {
    case 0: if (dT < dL) q.y = top; else q.x = left; break;
    case 1: if (dT < dL && dT < dR) q.y = top; else q.x = nearerX(); break;
    case 2: if (dT < dR) q.y = top; else q.x = right; break;
    case 3: if (dL < dT && dL < dB) q.x = left; else q.y = nearerY(); break;
    case 5: if (dR < dT && dR < dB) q.x = right; else q.y = nearerY(); break;
    case 6: if (dB < dL) q.y = bottom; else q.x = left; break;
    case 7: if (dB < dL && dB < dR) q.y = bottom; else q.x = nearerX(); break;
    case 8: if (dB < dR) q.y = bottom; else q.x = right; break;
    default: q.x = nearerX(); q.y = nearerY(); break;  // centre: the nearest corner
  }
  return q;
}

CDoublePoint CDoubleRect::ClampToCellInEllipse(const CDoublePoint& p, int cell) const {
  if (IsEmpty()) return CDoublePoint::Undefined();
  CDoublePoint polar = ToUnitPolar(ClampToCell(p, cell));
  // Capping the radius and keeping the angle pulls an outside point toward the centre, so it stays
  // in its cell's region. The corner (0, 0) of (0, 0, 200, 100) has radius 1.414 and lands near
  // (29.3, 14.6).
  return FromUnitPolar(MinDouble(polar.x, 1.0), polar.y);
}

CDoublePoint CDoubleRect::ClampToCellOnEllipse(const CDoublePoint& p, int cell) const {
  if (IsEmpty()) return CDoublePoint::Undefined();
  cell = NormalCell(cell);
  CDoublePoint polar = ToUnitPolar(ClampToCell(p, cell));
  double a = polar.y;
  if (IsNearZero(polar.x)) {
    // At the centre the angle means nothing: pick one that leads out of the cell.
    switch (cell) {
      // In a normalised rectangle cell 0 thus ends at the top centre, cell 3 at the upper left of
      // the ellipse, cell 6 at the bottom centre and the other cells at the right centre.
      case 0: a = std::atan2(-1.0, 0.0); break;
      case 3: a = std::atan2(-1.0, -1.0); break;
      case 6: a = std::atan2(1.0, 0.0); break;
      default: a = 0; break;
    }
  }
  return FromUnitPolar(1.0, a);
}

CDoublePoint CDoubleRect::ClampToSide(const CDoublePoint& p, int cell) const {
  if (IsEmpty()) return CDoublePoint::Undefined();
  cell = NormalCell(cell);
  // Clamping to the whole rectangle, not to the cell, lets a side cell keep the free coordinate.
  // In (0, 0, 100, 60) with cell 1, (30, 50) gives (30, 0), whereas ClampToCellOutline gives (0,
  // 30).
  CDoublePoint q(ClampBetween(p.x, left, right), ClampBetween(p.y, top, bottom));
  double dL = std::fabs(q.x - left), dR = std::fabs(q.x - right);
  double dT = std::fabs(q.y - top), dB = std::fabs(q.y - bottom);
  switch (cell) {
    case 0: if (dT < dL) q.y = top; else q.x = left; break;
    case 1: q.y = top; break;
    case 2: if (dT < dR) q.y = top; else q.x = right; break;
    case 3: q.x = left; break;
    case 5: q.x = right; break;
    case 6: if (dB < dL) q.y = bottom; else q.x = left; break;
    case 7: q.y = bottom; break;
    case 8: if (dB < dR) q.y = bottom; else q.x = right; break;
    default: {
      // The nearest side; ties go to left, then right, then bottom, then top.
      double m = std::min(std::min(dL, dR), std::min(dT, dB));
      // Exact comparison works because m is a copy of one of the four distances.
      if (dL == m) q.x = left;
      else if (dR == m) q.x = right;
      else if (dB == m) q.y = bottom;
      else q.y = top;
      break;
    }
  }
  return q;
}

CDoublePoint CDoubleRect::ClampToCellHalfPlanes(const CDoublePoint& p, int cell) const {
  if (IsEmpty()) return CDoublePoint::Undefined();
  cell = NormalCell(cell);
  double cx = (left + right) / 2, cy = (top + bottom) / 2;
  CDoublePoint q = p;
  int col = cell % 3, row = cell / 3;
  if (cell == 4) return q;
  // In a normalised rectangle this bound is cy, and the outer side does not limit the point: in
  // (0, 0, 100, 60) with cell 0, (-500, 40) becomes (-500, 30). Cells 1, 3, 5 and 7 restrict one
  // axis only.
  if (row == 0) q.y = MinDouble(q.y, MaxDouble(top, cy));
  if (row == 2) q.y = MaxDouble(q.y, MinDouble(cy, bottom));
  if (col == 0) q.x = MinDouble(q.x, MaxDouble(left, cx));
  if (col == 2) q.x = MaxDouble(q.x, MinDouble(cx, right));
  return q;
}

// Named codes are matched first; what remains is read as a negated family and cell. The point is
// both input and result.
void ConstrainAutoShapeHandle(CDoublePoint& point, int code, const CDoubleRect& rect) {
  switch (code) {
    case kHandleTopLeftQuarter: point = rect.ClampToCell(point, 0); return;
    case kHandleTopHalf: point = rect.ClampToCell(point, 1); return;
    case kHandleOnEllipse:
    case kHandleInEllipse: {
      // The whole ellipse applies here, without a cell. A point exactly at the centre has angle 0,
      // so kHandleOnEllipse sends it to the right centre.
      CDoublePoint polar = rect.ToUnitPolar(point);
      if (polar.IsUndefined()) {
        point = polar;
        return;
      }
      double r = code == kHandleOnEllipse ? 1.0 : MinDouble(polar.x, 1.0);
      point = rect.FromUnitPolar(r, polar.y);
      return;
    }
    case kHandleInRect: point = rect.ClampToCell(point, 4); return;
    case kHandleAlongTopLeftCorner: {
      if (rect.IsEmpty()) {
        point.SetUndefined();
        return;
      }
      // The bound across the side is the side itself (the top for a wide
      // rectangle, the left for a tall one), wherever the rectangle lies.
      double w = rect.Width(), h = rect.Height();
      double xb = rect.left, yb = rect.top;
      // The travel is half the shorter dimension, starting at the top-left corner: a 100 by 60
      // rectangle at the origin allows x from 0 to 30 with y = 0. A square takes the other branch
      // and runs down the left side. The sign keeps the bound inside when width or height is
      // negative.
      if (std::fabs(h) < std::fabs(w)) {
        xb = rect.left + (w > 0 ? 1 : -1) * std::fabs(h) * 0.5;
      } else {
        yb = rect.top + (h > 0 ? 1 : -1) * std::fabs(w) * 0.5;
      }
      point.x = ClampBetween(point.x, rect.left, xb);
      point.y = ClampBetween(point.y, rect.top, yb);
      return;
    }
    default: break;
  }
  // From -15 upward the family digit would be 0 or the code is not negative, so unmatched codes
  // leave the point unchanged.
  if (code > -16) return;
  // Negated without overflow, so that the smallest int is a code like any other.
  unsigned m = 0u - unsigned(code);
  // The low hex digit is the cell and the next one the family, so -37 (0x25 negated) is family
  // 0x20, cell 5. Higher bits are ignored, and cells 9 to 15 act as cell 4 through NormalCell.
  int family = int(m & 0xF0), cell = int(m & 0x0F);
  switch (family) {
    case kHandleFamilyCell: point = rect.ClampToCell(point, cell); break;
    case kHandleFamilyCellOutline: point = rect.ClampToCellOutline(point, cell); break;
    case kHandleFamilyCellInEllipse: point = rect.ClampToCellInEllipse(point, cell); break;
    case kHandleFamilyCellOnEllipse: point = rect.ClampToCellOnEllipse(point, cell); break;
    case kHandleFamilySide: point = rect.ClampToSide(point, cell); break;
    case kHandleFamilyAnchor: point = rect.GetAnchorPoint(cell); break;
    case kHandleFamilyHalfPlanes: point = rect.ClampToCellHalfPlanes(point, cell); break;
    default: break;
  }
}
