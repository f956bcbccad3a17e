// The text box on the stage: its three drag handles (first-line indent,
// left margin, box width) and scaling, which resizes the box instead of
// stretching the glyphs.
#include <algorithm>
#include <cmath>

#include "base/values/matrix3.h"
#include "platform/profile.h"
#include "text/text_obj.h"

namespace {

// The field's gutter: two pixels on either side.
constexpr double kFieldGutterPixels = 4.0;
// The same gutter in twips, at 20 to the pixel: 4 * 20 = 80. The two constants must change
// together.
constexpr double kFieldGutterTwips = 80.0;
// Measured in device units, because the hit test compares points after the view matrix. A handle
// zoomed in or out therefore keeps the same reach.
constexpr int kHandleReach = 60;

}  // namespace

// boxHeight is already in pixels, while HeightForLines answers twips, hence the division by 20 on
// one path only.
double CTextObj::GetBoxHeightPixels() {
  if (!IsStaticText() && fixedHeight) return boxHeight;
  return boxLines < 1 ? 0.0 : HeightForLines(boxLines) / 20.0;
}

CDoublePoint CTextObj::GetBoundsPointInParent(int kind) {
  CMatrix3 m;
  GetMatrix(m);
  return m.TransformPoint(GetReferencePointPos(kind, -2));
}

// The cached bounds go first, or the point would be measured on the old box. The difference is
// taken in the parent's coordinates: a point that was at (100, 50) and is now at (110, 50) moves
// the matrix by (-10, 0).
void CTextObj::KeepBoundsPointAt(int kind, const CDoublePoint& where) {
  InvalidateBoundsCache();
  const CDoublePoint now = GetBoundsPointInParent(kind);
  if (now == where) return;
  CMatrix3 m;
  GetMatrix(m);
  m.Translate(where - now);
  SetMatrix(m);
}

void CTextObj::SetTextFlowInPlace(int flow) {
  Relayout();
  // The kind is read once, before the flow changes, so that both measurements use the same point
  // of the box.
  const int kind = GetReferencePointKind();
  const CDoublePoint anchor = GetBoundsPointInParent(kind);
  SetOrientation(flow);
  InvalidateLayout();
  Relayout();
  KeepBoundsPointAt(kind, anchor);
}

int CTextObj::HitTestBoxHandle(const CDoublePoint& devicePoint) {
  CDoublePoint points[3];
  const int count = GetBoxHandlePoints(points, 3);
  CMatrix3 view;
  GetViewMatrix(view, false);
  // The document keeps its select-tool mode in the profile as it changes.
  const bool widthOffered = GetProfileInt(u"Movie", u"SelectToolMode", 0) != 1;
  // Where reaches overlap, the handle with the lower index wins.
  for (int k = 0; k < count; ++k) {
    if (k == 2 && !widthOffered) continue;
    const CDoublePoint p = view.TransformPoint(points[k]);
    const CDoubleRect reach(p.x - kHandleReach, p.y - kHandleReach, p.x + 1 + kHandleReach, p.y + 1 + kHandleReach);
    if (devicePoint.x >= reach.left && devicePoint.x < reach.right && devicePoint.y >= reach.top &&
        devicePoint.y < reach.bottom)
      return k;
  }
  return -1;
}

bool CTextObj::DragBoxHandle(int handle, double x, double y) {
  if (handle < 0 || handle > 2) return false;
  Relayout();
  const int orientation = GetEffectiveOrientation();
  // The distance in twips from the edge the drag is measured from: left by default, top for
  // orientations 1 and 3, right for 2.
  double d = x - bounds.left;
  if (orientation == 1 || orientation == 3) d = y - bounds.top;
  if (orientation == 2) d = bounds.right - x;
  // The corner the box grows away from stays where it is.
  const int anchorKind = orientation == 1 || orientation == 2 ? 3 : 1;
  const CDoublePoint anchor = GetBoundsPointInParent(anchorKind);
  SetMarginsEnabled(true);
  if (handle == 0) {
    SetSelIndent(d / 20 > 0 ? d / 20 : 0);
  } else if (handle == 1) {
    // A left margin is stored as a negative indent: d = 200 twips gives -10. Handles 0 and 1 thus
    // write the same value with opposite signs, and each replaces the other's.
    SetSelIndent(d / 20 > 0 ? -(d / 20) : 0);
  } else {
    resizingBox = true;
    // The stored width excludes a field's gutter: d = 2080 gives (2080 - 80) / 20 = 100 pixels for
    // edit text, and 104 otherwise.
    const double width = (d - (IsEditText() ? kFieldGutterTwips : 0)) / 20;
    SetRightMargin(std::max(0.0, width));
    if (!IsStaticText() && !autoSizeHeight) {
      int height = int(std::lround((y - bounds.top) / 20));
      if (height < 1) height = 0;
      SetBoxHeight(height, false);
    }
  }
  Relayout();
  // The flag has to span the relayout above, so it is cleared only here; an early return in
  // between would leave it set.
  resizingBox = false;
  KeepBoundsPointAt(anchorKind, anchor);
  return true;
}

bool CTextObj::ResizeBoxByMatrix(const CMatrix3& oldMatrix, const CMatrix3& newMatrix, bool apply) {
  Relayout();
  const double gutter = IsEditText() ? kFieldGutterPixels : 0;
  const double oldWidth = boxWidth / 20.0 + gutter;
  const double oldHeight = GetBoxHeightPixels();
  if (oldMatrix.IsSingular()) return false;
  // The change alone, without the old placement. The inverse needs the singular check above.
  const CMatrix3 relative = newMatrix.Multiply(oldMatrix.GetInverse());
  const int kind = GetReferencePointKind();
  // The new matrix is set only long enough to measure where the reference point would land, then
  // the old one returns: the scale goes into the box, not the matrix. Without `apply` the point
  // stays where it is now, but the box is still resized.
  if (apply) SetMatrix(newMatrix);
  const CDoublePoint anchor = GetBoundsPointInParent(kind);
  if (apply) SetMatrix(oldMatrix);

  resizingBox = true;
  const CDoublePoint scale = relative.GetScale();
  // The gutter scales with the box and is then taken off: a 100-pixel field scaled by 1.5 gets 104
  // * 1.5 - 4 = 152. The absolute value keeps a mirrored matrix from giving a negative width.
  SetRightMargin(std::max(0.0, oldWidth * std::fabs(scale.x) - gutter));
  if (!autoSizeHeight) SetBoxHeight(int(std::lround(std::max(0.0, oldHeight * std::fabs(scale.y)))), false);
  Relayout();
  resizingBox = false;

  // Points kept relative to the box follow its new size.
  const double newWidth = boxWidth / 20.0 + gutter;
  const double newHeight = GetBoxHeightPixels();
  // Taken from the box after layout, not from the requested scale, as the two can differ, for
  // instance when the height sizes itself. An empty old side counts as ratio 1, avoiding a
  // division by zero.
  const CDoublePoint ratio(oldWidth > 0 ? newWidth / oldWidth : 1.0, oldHeight > 0 ? newHeight / oldHeight : 1.0);
  const CDoublePoint centre = GetTransformationPointOffset();
  StoreTransformationPointOffset(CDoublePoint(centre.x * ratio.x, centre.y * ratio.y));
  const CDoublePoint reference = GetReferencePointOffset();
  SetReferencePointOffset(CDoublePoint(reference.x * ratio.x, reference.y * ratio.y));
  for (int i = 0; i < GetHandleCount(); ++i) MoveAnchorPoint(i, relative.TransformPoint(GetHandlePoint(i, false)));
  KeepBoundsPointAt(kind, anchor);
  return true;
}

// ---- the box as the property page shows it ------------------------------------------------------

namespace {

CDoublePoint AbsoluteScale(const CTextObj& text) {
  CMatrix3 m;
  text.GetMatrix(m);
  const CDoublePoint s = m.GetScale();
  return CDoublePoint(std::fabs(s.x), std::fabs(s.y));
}

}  // namespace

double CTextObj::GetBoxWidthScaled() {
  double w = boxWidth / 20.0;
  // For a centred field, width 100 gives 2 * round(50.5) - 1 = 101, and 99 stays 99. Edit text for
  // version 7 and up keeps its fraction.
  if (NeedsPixelAlignment() && (!IsEditText() || GetObjectSwfVersion() < 7)) {
    // A centred field of odd width has its centre on a pixel.
    if (GetSelAlignment() == kAlignCenter && !IsStaticText())
      w = 2 * std::round((w + 1) / 2) - 1;
    else
      w = std::round(w);
  }
  return w * AbsoluteScale(*this).x;
}

void CTextObj::SetRightMarginScaled(double width) {
  const double scale = AbsoluteScale(*this).x;
  if (scale == 0) return;
  SetRightMargin(width / scale);
}

void CTextObj::SetBoxWidthInPlace(double width, bool scaled) {
  Relayout();
  const int kind = GetReferencePointKind();
  const CDoublePoint anchor = GetBoundsPointInParent(kind);
  resizingBox = true;
  if (scaled)
    SetRightMarginScaled(width);
  else
    SetRightMargin(width);
  // The layout must be current before the anchor is put back, since that step measures the new
  // box.
  Relayout();
  resizingBox = false;
  KeepBoundsPointAt(kind, anchor);
}

double CTextObj::GetSelIndentScaled() const {
  const double indent = GetSelIndentPixels();
  // The marker value passes through unscaled; multiplied, it would no longer compare equal to
  // kMixedDouble.
  if (indent == kMixedDouble) return indent;
  return indent * AbsoluteScale(*this).x;
}

void CTextObj::SetSelIndentScaled(double indent) {
  if (indent == kMixedDouble) return;
  const double scale = AbsoluteScale(*this).x;
  if (scale == 0) return;
  SetSelIndent(indent / scale);
}

double CTextObj::GetBoxHeightScaled() {
  double h = IsStaticText() ? HeightForLines(boxLines) / 20.0 : double(boxHeight);
  if (NeedsPixelAlignment()) h = std::round(h);
  return h * AbsoluteScale(*this).y;
}

void CTextObj::SetBoxHeightScaled(double height, bool force) {
  const double scale = AbsoluteScale(*this).y;
  if (scale == 0) return;
  // Heights are whole pixels before scaling, so a value may not read back exactly: 45 at scale 2
  // is 22.5, passed on as 23, which shows as 46.
  SetBoxHeight(int(std::lround(height / scale)), force);
}
