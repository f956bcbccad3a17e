/*
 * Lets the user drag a gradient or bitmap fill inside its shape, working in window pixels and
 * writing the result back as a fill matrix or a focal ratio. A press runs the hit test, which
 * picks the mode, and copies the fill's frame; drags then only update the pointer and repaint. The
 * preview transform is worked out from that copied frame, both for the overlay and for the
 * release, which commits it as one edit. The target is looked up from the selection on each call,
 * so no shape pointer outlives a call. Arrow keys skip the drag state and edit directly.
 */
#include "stage/fill_tool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "model/symbol_obj.h"
#include "stage/stage_controller.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"

namespace {

// A press becomes a drag after the pointer has moved this far (pixels).
constexpr double kFillDragThreshold = 3;
// How near a handle a press takes it, and how far outside a handle the
// turn (corners) and skew (edges) zone reaches (pixels).
constexpr double kFillHandleReach = 4;
constexpr double kFillTurnReach = 14;
constexpr uint32_t kFillFrameColour = 0x4F80FF;

// Accepts null and returns null, so callers can pass GetTarget() straight in. A fill that passes
// has a matrix and a reference rectangle of non-zero size, which is why later code reads both
// without checking again.
CFillStyle* ChosenFill(CGraphicObj* g) {
  CShapeCore* core = g ? g->GetOwnCore() : nullptr;
  CFillStyle* fill = core ? core->GetFillStyle(false) : nullptr;
  if (!fill || !fill->GetMatrix() || !(fill->IsGradient() || fill->IsBitmap())) return nullptr;
  CRect ref;
  if (!fill->GetReferenceRect(ref) || ref.Width() == 0 || ref.Height() == 0) return nullptr;
  return fill;
}

// A radial gradient fill (by its class or by its gradient's kind).
CFillGrad* RadialFill(CFillStyle* fill) {
  // The cast gives null for a null fill as well as for another class, so a missing target needs no
  // test of its own.
  auto* grad = dynamic_cast<CFillGrad*>(fill);
  return grad && (fill->IsRadialGradient() || grad->IsRadial()) ? grad : nullptr;
}

// There are 20 twips to a pixel: 200 twips become 10 pixels.
CMatrix3 PixelsFromTwips() { return CMatrix3(1 / 20.0, 0, 0, 0, 1 / 20.0, 0, 0, 0, 1); }

EStageCursor FillHandleCursor(int handle) {
  switch (handle) {
    case 0: case 2: return EStageCursor::kSizeNWSE;
    case 1: case 3: return EStageCursor::kSizeNESW;
    case 4: case 6: return EStageCursor::kSizeNS;
    default: return EStageCursor::kSizeWE;
  }
}

}  // namespace

// Exactly one object must be selected, and it must be an unlocked shape; with two selected there
// is no frame and no drag.
CGraphicObj* CFillTransformTool::GetTarget() const {
  const std::vector<CSymbolObj*> selection = m_stage.GetSelectedObjects();
  if (selection.size() != 1) return nullptr;
  auto* g = dynamic_cast<CGraphicObj*>(selection.front());
  if (!g || g->IsLocked() || !ChosenFill(g)) return nullptr;
  return g;
}

// In these products the left matrix applies first: shape to view, then twips to pixels. The caller
// must pass a shape that has a core.
CMatrix3 CFillTransformTool::ShapeToWindowPixels(CGraphicObj* g) const {
  CMatrix3 view;
  g->GetViewMatrix(view, false);
  return MatMul(MatMul(g->GetOwnCore()->GetScaledMatrix(), view), PixelsFromTwips());
}

bool CFillTransformTool::GetFillFrame(SHandleQuad& out) const {
  CGraphicObj* g = GetTarget();
  CFillStyle* fill = ChosenFill(g);
  if (!fill) return false;
  CRect ref;
  fill->GetReferenceRect(ref);
  const CMatrix3 toWindow = MatMul(*fill->GetMatrix(), ShapeToWindowPixels(g));
  const double l = ref.left, t = ref.top, r = ref.right, b = ref.bottom;
  const double cx = (l + r) / 2, cy = (t + b) / 2;
  // The order is a contract: indices below 4 are corners, 4 to 7 edge midpoints, and 7 to 5 is the
  // gradient's axis. For a rectangle from 0 to 100 both ways, handle 5 is (100, 50).
  const CDoublePoint own[8] = {{l, t}, {r, t}, {r, b}, {l, b}, {cx, t}, {r, cy}, {cx, b}, {l, cy}};
  for (int i = 0; i < 8; ++i) out.h[i] = toWindow.TransformPoint(own[i]);
  return true;
}

bool CFillTransformTool::GetFocalHandle(CDoublePoint& out) const {
  CFillGrad* radial = RadialFill(ChosenFill(GetTarget()));
  if (!radial) return false;
  const CSmartHandle<CGradient> gradient = radial->GetGradient();
  SHandleQuad q;
  if (gradient.IsNull() || !GetFillFrame(q)) return false;
  // Maps the ratio from -1..1 to 0..1 along the line from handle 7 to handle 5: a focal point of
  // 0.5 gives 0.75, three quarters of the way to the right.
  const double t = (gradient->GetFocalPoint() + 1) / 2;
  out = q.h[7] + (q.h[5] - q.h[7]) * t;
  return true;
}

// The order of the tests decides where zones overlap. The handle is set for scale, rotate and
// skew, and stays -1 for the other modes.
CFillTransformTool::Mode CFillTransformTool::HitTest(const CDoublePoint& window, int& handle) const {
  handle = -1;
  SHandleQuad q;
  if (!GetFillFrame(q)) return Mode::kNone;
  CDoublePoint focal;
  // Tested first because at a ratio of 1 or -1 the focal handle lies exactly on an edge handle,
  // which would otherwise take the press.
  if (GetFocalHandle(focal) && window.Distance(focal) <= kFillHandleReach + 1) return Mode::kFocal;
  for (int i = 0; i < 8; ++i) {
    if (window.Distance(q.h[i]) <= kFillHandleReach) {
      handle = i;
      return Mode::kScale;
    }
  }
  // Comes after the handles, whose inner parts lie within the frame, and before the turn and skew
  // zones, so that those count only outside it.
  if (PointInHandleQuad(q, window)) return Mode::kMove;
  for (int i = 0; i < 8; ++i) {
    if (window.Distance(q.h[i]) <= kFillTurnReach) {
      handle = i;
      return i < 4 ? Mode::kRotate : Mode::kSkew;
    }
  }
  return Mode::kNone;
}

// Carries the fill to window pixels, applies the change there and comes back to the shape's
// coordinates. At 20 twips to a pixel, a window move of 10 pixels shifts the fill by 200 units in
// the shape.
CMatrix3 CFillTransformTool::FillMatrixAfter(const CMatrix3& fill, const CMatrix3& shapeToWindowPixels,
                                             const CMatrix3& w) {
  // Without an inverse there is no way back from the window, so the fill stays as it is.
  if (shapeToWindowPixels.IsSingular()) return fill;
  return MatMul(MatMul(MatMul(fill, shapeToWindowPixels), w), shapeToWindowPixels.GetInverse());
}

// Projects the point on the axis and ignores its distance from it. With left (0, 0), right (200,
// 0) and p (150, 40), t is 0.75 and the ratio 0.5; points beyond either end clamp to -1 or 1.
bool CFillTransformTool::FocalRatioAt(const CDoublePoint& left, const CDoublePoint& right, const CDoublePoint& p,
                                      double& ratio) {
  const CDoublePoint axis = right - left;
  const double length2 = axis.x * axis.x + axis.y * axis.y;
  if (length2 <= 1e-10) return false;
  const CDoublePoint d = p - left;
  const double t = (d.x * axis.x + d.y * axis.y) / length2;
  ratio = std::clamp(2 * t - 1, -1.0, 1.0);
  return true;
}

void CFillTransformTool::OnPress(const SStageMouse& m) {
  m_press = m_current = m.window;
  m_constrain = m.shift;
  m_alt = m.alt;
  m_moved = false;
  m_mode = HitTest(m.window, m_handle);
  if (m_mode == Mode::kNone) {
    // Another shape: it is selected, and its fill can be dragged at once.
    CSymbolObj* timeline = m_stage.GetTimeline();
    if (!timeline) return;
    CSymbolObj* hit = m_stage.HitObject(m.window);
    // Skips a hit that is already the sole selected object, so pressing it again sends no
    // selection change.
    if (hit && !(timeline->IsChildObjectSelected(hit) && m_stage.GetSelectedObjects().size() == 1)) {
      timeline->ClearSelection();
      timeline->SelectChild(hit);
      m_stage.NotifySelectionChanged();
      m_mode = HitTest(m.window, m_handle);
    } else if (!hit && timeline->HasSelection()) {
      timeline->ClearSelection();
      m_stage.NotifySelectionChanged();
    }
    // The shape can reach beyond its fill's frame; a press there still moves the fill.
    if (m_mode == Mode::kNone && hit && GetTarget()) m_mode = Mode::kMove;
  }
  // Keeps the frame as it stood at the press. The whole drag is measured from this copy.
  if (m_mode == Mode::kNone || !GetFillFrame(m_quad)) {
    m_mode = Mode::kNone;
    return;
  }
  // The frame's angle on screen at the press, handed to the rotation for its constrained case.
  m_startAngle = MatrixXAngle(MatMul(*ChosenFill(GetTarget())->GetMatrix(), ShapeToWindowPixels(GetTarget())));
}

void CFillTransformTool::OnDrag(const SStageMouse& m) {
  if (m_mode == Mode::kNone) return;
  m_current = m.window;
  m_constrain = m.shift;
  m_alt = m.alt;
  // Once the threshold is passed the drag stays one, even when the pointer returns to within 3
  // pixels of the press.
  if (!m_moved && m_current.Distance(m_press) < kFillDragThreshold) return;
  m_moved = true;
  m_stage.InvalidateAllWindow();
}

// Depends on m_mode, the copied frame and the two pointer positions. A focal drag has no transform
// here; callers deal with it first.
CMatrix3 CFillTransformTool::PreviewMatrix() const {
  const CDoublePoint centre = (m_quad.h[0] + m_quad.h[2]) / 2.0;
  switch (m_mode) {
    case Mode::kMove: {
      CDoublePoint d = m_current - m_press;
      // d is an offset, not a position, so it is constrained about zero.
      if (m_constrain) d = ConstrainTo45(d, CDoublePoint(0, 0));
      return TranslationMatrix(d);
    }
    case Mode::kScale:
      return HandleScaleMatrix(m_quad, m_handle, m_current, m_constrain);
    case Mode::kRotate: {
      // About the fill's centre, or with Alt about the opposite corner.
      const CDoublePoint c = m_alt ? m_quad.h[OppositeHandle(m_handle)] : centre;
      return HandleRotateMatrix(c, m_press, m_current, m_constrain, m_startAngle);
    }
    case Mode::kSkew:
      // About the fill's centre, or with Alt about the opposite edge.
      return HandleSkewMatrix(m_quad, m_handle, m_press, m_current, m_alt ? nullptr : &centre);
    default:
      return CMatrix3();
  }
}

// A press that never became a drag ends here without an edit.
void CFillTransformTool::OnRelease(const SStageMouse& m) {
  if (m_mode == Mode::kNone) return;
  m_current = m.window;
  const Mode mode = m_mode;
  const bool moved = m_moved;
  m_mode = Mode::kNone;
  m_moved = false;
  m_stage.InvalidateAllWindow();
  if (!moved) return;
  if (mode == Mode::kFocal) {
    double ratio = 0;
    if (FocalRatioAt(m_quad.h[7], m_quad.h[5], m_current, ratio)) Commit(nullptr, &ratio);
    return;
  }
  // The mode was cleared above, but PreviewMatrix switches on it, so it is put back just for this
  // call.
  const CMatrix3 w = [&] {
    m_mode = mode;
    const CMatrix3 r = PreviewMatrix();
    m_mode = Mode::kNone;
    return r;
  }();
  CGraphicObj* g = GetTarget();
  CFillStyle* fill = ChosenFill(g);
  if (!fill) return;
  const CMatrix3 next = FillMatrixAfter(*fill->GetMatrix(), ShapeToWindowPixels(g), w);
  Commit(&next, nullptr);
}

// Callers pass either a matrix or a ratio and leave the other null. Each matching fill gets the
// same absolute value, not a relative change.
bool CFillTransformTool::Commit(const CMatrix3* matrix, const double* focal) {
  CGraphicObj* g = GetTarget();
  if (!g) return false;
  const CString label = CString(u"Transform ") + g->GetNameOrTypeName();
  return m_stage.Edit(label, [&](CSymbolObj&) {
    std::vector<CFillStyle*> fills;
    g->GetOwnCore()->CollectMatchingFills(fills, false);
    bool changed = false;
    for (CFillStyle* f : fills) {
      if (matrix && f->GetMatrix() && !f->GetMatrix()->IsEqual(*matrix)) {
        f->SetMatrix(*matrix);
        changed = true;
      }
      if (CFillGrad* grad = focal ? RadialFill(f) : nullptr) {
        const CSmartHandle<CGradient> h = grad->GetGradient();
        if (h.IsNull() || h->GetFocalPoint() == *focal) continue;
        // A fill linked to a library gradient takes a copy of its own first.
        grad->SetGradientCopy(h.GetPointer());
        // Set on the fill's own gradient, not through h, which still refers to the one read before
        // the copy.
        grad->GetOwnGradient()->SetFocalPoint(*focal);
        changed = true;
      }
    }
    // False when each fill already held the value; the shape is then not marked as modified.
    if (!changed) return false;
    g->ResetShapeAtFrameCache();
    g->SetModifiedUp();
    return true;
  });
}

void CFillTransformTool::OnHover(const SStageMouse& m) {
  // A local handle, so that hovering leaves the drag's m_handle alone.
  int handle = -1;
  // The cursor, and the status bar's hint for it as the select tool gives
  // them for its own handles: the focal point moves as the pivot does.
  switch (HitTest(m.window, handle)) {
    case Mode::kMove:
      m_cursor = EStageCursor::kMove;
      m_hint = u"Click-drag-release to move selection";
      break;
    case Mode::kScale:
      m_cursor = FillHandleCursor(handle);
      m_hint = u"Drag to reshape the selection";
      break;
    case Mode::kRotate:
      m_cursor = EStageCursor::kRotate;
      m_hint = u"Click-drag-release to rotate the selection";
      break;
    case Mode::kSkew:
      m_cursor = EStageCursor::kSkew;
      m_hint = u"Click-drag-release to skew the selection";
      break;
    case Mode::kFocal:
      m_cursor = EStageCursor::kMovePivot;
      m_hint = u"Click-drag-release to move the rotation point";
      break;
    default:
      m_cursor = EStageCursor::kArrow;
      // A click selects the shape under the pointer.
      m_hint = m_stage.HitObject(m.window) ? u"Click to select, click-drag-release or ctrl+click to multiselect"
                                           : u"Click an object to select, click-drag-release or ctrl+click to multiselect";
      break;
  }
}

bool CFillTransformTool::OnKey(int key, bool shift, bool control) {
  (void)control;
  CDoublePoint d;
  const double step = shift ? 10 : 1;
  switch (key) {
    case kStageKeyLeft: d.x = -step; break;
    case kStageKeyRight: d.x = step; break;
    case kStageKeyUp: d.y = -step; break;
    case kStageKeyDown: d.y = step; break;
    case kStageKeyEscape:
      // Escape is taken only while a drag is on; otherwise it is left to the caller.
      if (m_mode == Mode::kNone) return false;
      Cancel();
      return true;
    default: return false;
  }
  CGraphicObj* g = GetTarget();
  CFillStyle* fill = ChosenFill(g);
  // Arrow keys are refused during a drag, since its copied frame would no longer match the fill.
  if (!fill || m_mode != Mode::kNone) return false;
  // The step is in window pixels: on a shape shown at twice its size, one press moves the fill
  // half as far in the shape's coordinates.
  const CMatrix3 next = FillMatrixAfter(*fill->GetMatrix(), ShapeToWindowPixels(g), TranslationMatrix(d));
  // A held key moves the fill on within the undo entry of its first press.
  const CString label = CString(u"Transform ") + g->GetNameOrTypeName();
  m_stage.Edit(
      label,
      [&](CSymbolObj&) {
        std::vector<CFillStyle*> fills;
        g->GetOwnCore()->CollectMatchingFills(fills, false);
        for (CFillStyle* f : fills) f->SetMatrix(next);
        g->ResetShapeAtFrameCache();
        g->SetModifiedUp();
        return !fills.empty();
      },
      !m_stage.IsKeyRepeat());
  return true;
}

// Nothing has to be restored, as a drag writes to the fill only on release.
void CFillTransformTool::Cancel() {
  m_mode = Mode::kNone;
  m_moved = false;
  m_stage.InvalidateAllWindow();
}

// The current frame is drawn from the fill itself, which stays unchanged during a drag, so it
// shows the starting place beside the preview.
void CFillTransformTool::DrawOverlay(IStageOverlay& overlay) {
  SHandleQuad q;
  if (!GetFillFrame(q)) return;
  const std::vector<CDoublePoint> frame{q.h[0], q.h[1], q.h[2], q.h[3]};
  overlay.Polyline(frame, true, kFillFrameColour, false);
  for (const CDoublePoint& h : q.h) overlay.Handle(h, kFillFrameColour, false);
  CDoublePoint focal;
  if (GetFocalHandle(focal)) overlay.Handle(focal, kFillFrameColour, true);
  if (!m_moved || m_mode == Mode::kNone) return;
  if (m_mode == Mode::kFocal) {
    double ratio = 0;
    if (FocalRatioAt(q.h[7], q.h[5], m_current, ratio))
      overlay.Handle(q.h[7] + (q.h[5] - q.h[7]) * ((ratio + 1) / 2), 0x000000, true);
    return;
  }
  // The frame where the drag would put it.
  const CMatrix3 w = PreviewMatrix();
  std::vector<CDoublePoint> moved;
  for (const CDoublePoint& p : frame) moved.push_back(w.TransformPoint(p));
  overlay.Polyline(moved, true, 0x000000, true);
}

// Press, pointer and frame shift together, so the drag's offset holds: a press at (100, 50) and
// pointer at (130, 50) stay 30 pixels apart. The next drag event then sets the pointer's real
// position, and the scrolled distance adds to the drag.
void CFillTransformTool::OnViewScrolled(const CDoublePoint& shift) {
  if (m_mode == Mode::kNone) return;
  m_press = m_press + shift;
  m_current = m_current + shift;
  for (CDoublePoint& p : m_quad.h) p = p + shift;
  m_stage.InvalidateAllWindow();
}
