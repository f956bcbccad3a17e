#include "stage/keyframe_tool.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/values/double_point_array.h"
#include "document/doc_obj.h"
#include "effects/effect_base.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/handle_drag.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "stage/stage_controller.h"
#include "stage/select_tool.h"

namespace {

// Window pixels around a keyframe or a handle that still hit it.
constexpr double kPathTolerance = 3;
// A piece is hit-tested and drawn through this many straight steps.
constexpr int kPieceSteps = 32;
// The colour of motion paths and their marks.
constexpr uint32_t kPathColour = 0x4F80FF;
// The speed when the movie holds none (pixels per frame).
constexpr double kDefaultSpeed = 10;

CDoublePoint Bezier(const CDoublePoint* p, int n, double t) {
  CDoublePoint q[4];
  for (int i = 0; i < n; ++i) q[i] = p[i];
  for (int k = n - 1; k > 0; --k)
    for (int i = 0; i < k; ++i) q[i] = q[i] * (1 - t) + q[i + 1] * t;
  return q[0];
}

// The absolute points of a piece: start, its controls, end.
std::vector<CDoublePoint> PiecePoints(const SMotionPiece& piece) {
  std::vector<CDoublePoint> p{piece.start};
  if (piece.controls >= 1) p.push_back(piece.start + piece.control1);
  if (piece.controls >= 2) p.push_back(piece.end + piece.control2);
  p.push_back(piece.end);
  return p;
}

CEffectBase* LastEffectOf(CSymbolObj& object) {
  return dynamic_cast<CEffectBase*>(object.GetEffectList().GetLastEffect());
}

CString ObjectName(CSymbolObj& object) { return object.GetNameOrTypeName(); }

}  // namespace

CDoublePoint SMotionPiece::PointAt(double t) const {
  const std::vector<CDoublePoint> p = PiecePoints(*this);
  return Bezier(p.data(), int(p.size()), std::clamp(t, 0.0, 1.0));
}

std::vector<SMotionPiece> MotionPathOf(CSymbolObj& object) {
  std::vector<SMotionPiece> out;
  const std::vector<CEffectObj*> effects = object.GetEffectList().GetEffects();
  if (effects.empty()) return out;
  // Where the reference point stands before the effects move it.
  const CDoublePoint ref = object.GetCurrentReferencePointPos(-2);
  CDoublePoint at = object.GetPlacementMatrix().TransformPoint(ref);
  for (CEffectObj* e : effects) {
    auto* effect = dynamic_cast<CEffectBase*>(e);
    if (!effect) continue;
    SMotionPiece piece;
    piece.effect = effect;
    piece.start = at;
    // The keyframe is where the effect leaves the reference point.
    CMatrix3 m;
    object.GetMatrixAtFrame(m, effect->GetLastFrame(), nullptr);
    piece.end = m.TransformPoint(object.GetCurrentReferencePointPos(effect->GetLastFrame()));
    if (!std::isfinite(piece.end.x) || !std::isfinite(piece.end.y)) piece.end = at;
    piece.controls = std::clamp(effect->GetMotionPathType(), 0, 2);
    piece.control1 = effect->GetControlPoint(0);
    piece.control2 = effect->GetControlPoint(1);
    out.push_back(piece);
    at = piece.end;
  }
  return out;
}

SMotionHit HitTestMotionPaths(const std::vector<CSymbolObj*>& objects, const CDoublePoint& window, bool handles,
                              bool currentKeysOnly) {
  for (CSymbolObj* object : objects) {
    if (!object) continue;
    const std::vector<SMotionPiece> path = MotionPathOf(*object);
    if (path.empty()) continue;
    CMatrix3 view;
    object->GetParentViewMatrix(view);
    auto toWindow = [&](const CDoublePoint& p) { return view.TransformPoint(p) / 20.0; };
    auto near = [&](const CDoublePoint& p) {
      const CDoublePoint w = toWindow(p);
      return std::fabs(w.x - window.x) <= kPathTolerance && std::fabs(w.y - window.y) <= kPathTolerance;
    };
    // Keyframes: the ends of the pieces, the last one first when several
    // lie together, then the path's first point.
    auto* scene = dynamic_cast<CSceneObj*>(object->GetEnclosingTimeline());
    const int frame = scene ? scene->GetCurrentFrame() : INT_MIN;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      if (near(it->end) && (!currentKeysOnly || (it->effect && it->effect->GetLastActiveFrame() == frame)))
        return {object, it->effect, 0, 1};
    if (near(path.front().start)) return {object, nullptr, 0, 0};
    if (handles) {
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (it->controls >= 2 && near(it->end + it->control2)) return {object, it->effect, 2, 0};
        if (it->controls >= 1 && near(it->start + it->control1)) return {object, it->effect, 1, 0};
      }
    }
    // The pieces themselves.
    double best = kPathTolerance;
    SMotionHit hit;
    for (const SMotionPiece& piece : path) {
      CDoublePoint a = toWindow(piece.start);
      for (int i = 1; i <= kPieceSteps; ++i) {
        const double t1 = double(i) / kPieceSteps;
        const CDoublePoint b = toWindow(piece.PointAt(t1));
        const CDoublePoint ab = b - a;
        const double len2 = ab.x * ab.x + ab.y * ab.y;
        const double u = len2 > 1e-12 ? std::clamp(((window - a).x * ab.x + (window - a).y * ab.y) / len2, 0.0, 1.0) : 0.0;
        const double d = window.Distance(a + ab * u);
        if (d <= best) {
          best = d;
          hit = {object, piece.effect, -2, (i - 1 + u) / kPieceSteps};
        }
        a = b;
      }
    }
    if (hit.object && hit.t > 1e-10) return hit;
  }
  return {};
}

void DrawMotionPath(IStageOverlay& overlay, CSymbolObj& object) {
  const std::vector<SMotionPiece> path = MotionPathOf(object);
  if (path.empty()) return;
  CMatrix3 view;
  object.GetParentViewMatrix(view);
  auto toWindow = [&](const CDoublePoint& p) { return view.TransformPoint(p) / 20.0; };
  // A hidden or locked object's path is in the colour of what cannot be
  // changed.
  const uint32_t colour =
      object.IsHidden() || object.IsLocked() || object.IsLockedOwn() ? StageDisabledRgb() : StageHighlightRgb();
  for (const SMotionPiece& piece : path) {
    std::vector<CDoublePoint> line;
    const int steps = piece.controls > 0 ? kPieceSteps : 1;
    for (int i = 0; i <= steps; ++i) line.push_back(toWindow(piece.PointAt(double(i) / steps)));
    overlay.Polyline(line, false, colour, true);
  }
  // The keyframes: framed in the highlight colour, filled white (a locked
  // object's with the disabled colour); the one the timeline stands on,
  // and the path's start (where the object is placed), 5 pixels wide, the
  // others 3. Keyframes on one pixel show one mark.
  auto* scene = dynamic_cast<CSceneObj*>(object.GetEnclosingTimeline());
  const int frame = scene ? scene->GetCurrentFrame() : INT_MIN;
  const uint32_t fill = object.IsLocked() || object.IsLockedOwn() ? StageDisabledRgb() : 0xFFFFFF;
  std::vector<CPoint> drawn;
  auto mark = [&](const CDoublePoint& at, bool current) {
    const CPoint pixel = at.ToPoint();
    for (const CPoint& p : drawn)
      if (p.x == pixel.x && p.y == pixel.y) return;
    drawn.push_back(pixel);
    overlay.Mark(CDoublePoint(pixel.x, pixel.y), current ? 5 : 3, StageHighlightRgb(), fill);
  };
  mark(toWindow(path.front().start), true);
  for (const SMotionPiece& piece : path)
    mark(toWindow(piece.end), piece.effect && piece.effect->GetLastActiveFrame() == frame);
  // The tangent handles of the curves, which the select tool and the
  // keyframe tool drag.
  for (const SMotionPiece& piece : path) {
    if (piece.controls >= 1) {
      const CDoublePoint c = toWindow(piece.start + piece.control1);
      overlay.Polyline({toWindow(piece.start), c}, false, colour, false);
      overlay.Handle(c, colour, true);
    }
    if (piece.controls >= 2) {
      const CDoublePoint c = toWindow(piece.end + piece.control2);
      overlay.Polyline({toWindow(piece.end), c}, false, colour, false);
      overlay.Handle(c, colour, true);
    }
  }
}

bool MoveMotionKeyframe(CStageController& stage, CSymbolObj& object, CEffectBase* effect, const CDoublePoint& by,
                        bool record) {
  return stage.Edit(CString(u"Move keyframe in motion path of ") + ObjectName(object), [&](CSymbolObj&) {
    const std::vector<SMotionPiece> path = MotionPathOf(object);
    if (!effect) {
      // The first keyframe is where the object itself stands.
      CMatrix3 placement = object.GetPlacementMatrix();
      placement.SetTranslation(placement.GetTranslation() + by);
      object.SetPlacementMatrix(placement);
      if (!path.empty()) path.front().effect->SetPathStartPoint(path.front().start + by);
      object.ResetFrameMatrixCache();
      return true;
    }
    const SMotionPiece* piece = nullptr;
    for (const SMotionPiece& p : path)
      if (p.effect == effect) piece = &p;
    if (!piece) return false;
    CMatrix3 m;
    object.GetMatrixAtFrame(m, effect->GetLastFrame(), nullptr);
    m.SetTranslation(m.GetTranslation() + by);
    effect->ApplyEndMatrix(m, effect->GetPreviousEffect());
    effect->SetPathEndPoint(piece->end + by);
    if (CEffectBase* next = effect->GetNextEffect()) next->SetPathStartPoint(piece->end + by);
    object.ResetFrameMatrixCache();
    return true;
  }, record);
}

bool DeleteMotionVertex(CStageController& stage, CSymbolObj& object, CEffectBase* effect, const CString& label) {
  if (!effect || !object.HasEffectsList() || !object.GetEffectList().FindChild(effect)) return false;
  const bool done = stage.Edit(label + ObjectName(object), [&](CSymbolObj&) {
    POSITION pos = object.GetEffectList().FindChild(effect);
    if (!pos) return false;
    if (CEffectBase* next = effect->GetNextEffect()) {
      // The merged piece starts where the removed one did, and leaves the
      // earlier keyframe the way the removed piece did.
      for (const SMotionPiece& piece : MotionPathOf(object))
        if (piece.effect == effect) next->SetPathStartPoint(piece.start);
      if (next->GetMotionPathType() > 0) {
        effect->UpdateMotionPathControlPoints();
        next->UpdateMotionPathControlPoints();
        next->SetControlPoint(0, effect->GetControlPoint(0));
      }
    }
    object.GetEffectList().DeleteChildAt(pos);
    object.ResetFrameMatrixCache();
    return true;
  });
  if (done) stage.OnDocumentChanged();
  return done;
}

bool SetMotionTangent(CSymbolObj& object, CEffectBase* effect, int part, const CDoublePoint& p) {
  if (!effect || (part != 1 && part != 2)) return false;
  const std::vector<SMotionPiece> path = MotionPathOf(object);
  const SMotionPiece* piece = nullptr;
  for (const SMotionPiece& q : path)
    if (q.effect == effect) piece = &q;
  if (!piece || piece->controls < part) return false;
  // The keyframe the handle leaves, and the piece on its other side whose
  // handle turns with it while the keyframe is smooth or symmetrical.
  const int index = part - 1;
  const CDoublePoint c = p - (part == 1 ? piece->start : piece->end);
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
  effect->SetControlPoint(index, c);
  CEffectBase* partner = part == 1 ? effect->GetPreviousEffect() : effect->GetNextEffect();
  const int type = part == 1 ? (partner ? partner->GetKeyframePathType() : 0) : effect->GetKeyframePathType();
  if (!partner || type == 0 || c.Length() < 1e-10) return true;
  const int other = part == 1 ? 1 : 0;
  // A smooth keyframe keeps the other handle's length, a symmetrical one
  // gives it this handle's length; both point it the opposite way.
  const double keep = partner->GetMotionPathType() == 2 ? partner->GetControlPoint(other).Length() : 0.0;
  partner->UpdateMotionPathControlPoints();
  const double length = type == 2 ? c.Length() : keep > 1e-10 ? keep : partner->GetControlPoint(other).Length();
  const double a = std::atan2(c.y, c.x);
  partner->SetControlPoint(other, CDoublePoint(-std::cos(a) * length, -std::sin(a) * length));
  return true;
}

// ---- the tool ----

void CKeyframeTool::OnActivate() {
  m_pendingTangent = CDoublePoint(0, 0);
  m_hit = {};
}

void CKeyframeTool::OnDeactivate() {
  m_pendingTangent = CDoublePoint(0, 0);
  Cancel();
}

CString CKeyframeTool::GetToolTip() { return CString(u"Motion Path Tool (%1)\nDraws a motion path"); }

CDoublePoint CKeyframeTool::ToParent(CSymbolObj& object, const CDoublePoint& window) const {
  CMatrix3 view;
  object.GetParentViewMatrix(view);
  return view.InverseTransformPoint(window * 20.0);
}

CDoublePoint CKeyframeTool::ToWindow(CSymbolObj& object, const CDoublePoint& parent) const {
  CMatrix3 view;
  object.GetParentViewMatrix(view);
  return view.TransformPoint(parent) / 20.0;
}

void CKeyframeTool::OnPress(const SStageMouse& m) {
  m_press = m_current = m_lastDrag = m.window;
  m_keyMove = CDoublePoint(0, 0);
  m_delegated = m_dragged = m_tangentDrag = m_undoRecorded = false;
  m_altAtPress = m.alt;
  m_hit = {};
  m_pressed = true;
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline) {
    m_pressed = false;
    return;
  }
  // Every press shows the frame the path is plotted at (the objects where
  // their effects put them), and what the tool does.
  if (CDocObj* root = m_stage.GetDocObj(); root && m.clicks != 2) {
    const bool was = root->IsFramePreviewActive();
    root->SetFramePreviewMode(1);
    if (was != root->IsFramePreviewActive()) m_stage.OnDocumentChanged();
  }
  Services().SetStatusText(
      CString(u"Click to add keyframe to motion path, Alt to force straight, Shift to keep 15deg multiples"));
  if (m.clicks == 2) {
    // A double click hands over to the select tool.
    m_pressed = false;
    m_stage.SetTool(EStageTool::kSelect);
    return;
  }
  const std::vector<CSymbolObj*> selected = m_stage.GetSelectedObjects();
  if (selected.empty()) {
    // Nothing to plot a path for: the object under the press is selected,
    // or the select tool's rubber band starts.
    if (CSymbolObj* hit = m_stage.HitObject(m.window)) {
      timeline->SelectChild(hit);
      m_stage.NotifySelectionChanged();
      m_pressed = false;
    } else if (CStageTool* select = m_stage.GetTool(EStageTool::kSelect)) {
      m_delegated = true;
      select->OnPress(m);
    }
    return;
  }
  // With Alt the end of the pending tangent is a handle of its own.
  if (m.alt && !(m_pendingTangent == CDoublePoint(0, 0))) {
    CSymbolObj& first = *selected.front();
    const std::vector<SMotionPiece> path = MotionPathOf(first);
    if (!path.empty() && path.back().effect == LastEffectOf(first)) {
      const CDoublePoint tip = ToWindow(first, path.back().end + m_pendingTangent);
      if (std::fabs(tip.x - m.window.x) <= kPathTolerance && std::fabs(tip.y - m.window.y) <= kPathTolerance) {
        m_hit = {&first, nullptr, 1, 0};
        m_tangentDrag = true;
        return;
      }
    }
  }
  m_hit = HitTestMotionPaths(selected, m.window, m.alt);
  CSymbolObj& object = m_hit.object ? *m_hit.object : *selected.front();
  const std::vector<SMotionPiece> path = MotionPathOf(object);
  CDoublePoint p = ToParent(object, m.window).Round();
  bool constrain = m.shift;
  const bool onPoint = m_hit.object && (m_hit.part == 1 || m_hit.part == 2 || (m_hit.part == 0 && !path.empty()));
  if (onPoint) {
    if (constrain && m_hit.part == 0) {
      // Shift+click on a keyframe adds a new one exactly on it.
      p = m_hit.effect ? (path.end() - 1)->end : path.front().start;
      for (const SMotionPiece& piece : path)
        if (piece.effect == m_hit.effect) p = piece.end;
      constrain = false;
    } else if (m_hit.part == 1 || m_hit.part == 2) {
      m_tangentDrag = true;
      return;
    } else if (m.alt || (m_hit.effect && m_hit.effect == LastEffectOf(object))) {
      // The keyframe is picked: a corner from which the drag shapes its
      // tangents, the press and the drag one undo entry.
      m_undoRecorded = m_stage.Edit(CString(u"Select vertex in motion path of ") + ObjectName(object), [&](CSymbolObj&) {
        if (!PrepareVertexTangent(object, m_hit.effect)) return false;
        object.ResetFrameMatrixCache();
        return true;
      });
      if (m_undoRecorded) m_stage.OnDocumentChanged();
      m_tangentDrag = true;
      return;
    } else if (m_hit.effect) {
      // A keyframe inside the path goes; the pieces beside it merge.
      DeleteMotionVertex(m_stage, object, m_hit.effect, CString(u"Delete effect from "));
      m_hit = {};
      m_pressed = false;
      return;
    } else {
      // The path's first point is where the object stands: nothing to do.
      m_hit = {};
      return;
    }
  }
  if (constrain && m_hit.part == -2 && m_hit.effect) {
    // Shift+click on the path puts the keyframe exactly on it.
    for (const SMotionPiece& piece : path)
      if (piece.effect == m_hit.effect) p = piece.PointAt(m_hit.t).Round();
    constrain = false;
  } else {
    // Snapped to the grid and guides, in the document.
    const CDoublePoint snapped = m_stage.DocToWindow(m_stage.Snap(m_stage.WindowToDoc(m.window)));
    p = ToParent(object, snapped).Round();
  }
  if (constrain) {
    // About the last keyframe (where the object stands without a path).
    const CDoublePoint origin = path.empty()
                                    ? object.GetPlacementMatrix().TransformPoint(object.GetCurrentReferencePointPos(-2))
                                    : path.back().end;
    p = ConstrainTo45(p, origin).Round();
  }
  m_hit = {};
  if (AddKeyframe(object, p)) {
    // A drag from here pulls out the new keyframe's tangent.
    m_hit = {&object, LastEffectOf(object), 0, 0};
  }
}

void CKeyframeTool::OnDrag(const SStageMouse& m) {
  if (m_delegated) {
    if (CStageTool* select = m_stage.GetTool(EStageTool::kSelect)) select->OnDrag(m);
    return;
  }
  if (!m_pressed || !m_hit.object || m_hit.part < 0) return;
  if (m_stage.IsSpaceHeld() && m_hit.part == 0) {
    // Space held during the drag moves the keyframe instead of its
    // tangent (parent twips); the tangent's handle stays where it was.
    m_keyMove = m_keyMove + (ToParent(*m_hit.object, m.window) - ToParent(*m_hit.object, m_lastDrag));
    m_lastDrag = m.window;
    m_stage.InvalidateAllWindow();
    return;
  }
  m_lastDrag = m.window;
  m_current = m.window;
  if (!m_dragged && m_current.Distance(m_press) < 2) return;
  m_dragged = true;
  m_stage.InvalidateAllWindow();
}

bool CKeyframeTool::MoveKeyframe(CSymbolObj& object, CEffectBase* effect, const CDoublePoint& by) {
  // (Joined to the entry of a press that picked the keyframe.)
  return MoveMotionKeyframe(m_stage, object, effect, by, !m_undoRecorded);
}

void CKeyframeTool::OnRelease(const SStageMouse& m) {
  if (m_delegated) {
    m_delegated = false;
    m_pressed = false;
    if (CStageTool* select = m_stage.GetTool(EStageTool::kSelect)) select->OnRelease(m);
    return;
  }
  const bool wasPressed = m_pressed;
  m_pressed = false;
  if (wasPressed && m_hit.object && m_hit.part == 0 && !(m_keyMove == CDoublePoint(0, 0))) {
    // The keyframe moved with Space held (one undo entry); a tangent
    // pulled before goes with it.
    const CDoublePoint by = m_keyMove.Round();
    m_keyMove = CDoublePoint(0, 0);
    if (MoveKeyframe(*m_hit.object, m_hit.effect, by)) {
      m_stage.OnDocumentChanged();
      m_undoRecorded = true;
    }
    if (!m_dragged) return;
  }
  m_keyMove = CDoublePoint(0, 0);
  if (!wasPressed || !m_dragged || !m_hit.object || m_hit.part < 0) {
    m_dragged = false;
    return;
  }
  m_dragged = false;
  m_current = m.window;
  CSymbolObj& object = *m_hit.object;
  CDoublePoint p = m_stage.DocToWindow(m_stage.Snap(m_stage.WindowToDoc(m.window)));
  p = ToParent(object, p).Round();
  if (!m_hit.effect && m_hit.part == 1) {
    // The pending tangent's own handle: the tool's tangent changes, the
    // movie does not.
    const std::vector<SMotionPiece> path = MotionPathOf(object);
    if (!path.empty()) m_pendingTangent = (p - path.back().end).Round();
    m_stage.InvalidateAllWindow();
    return;
  }
  if (m.shift) {
    // About the keyframe the tangent leaves.
    for (const SMotionPiece& piece : MotionPathOf(object))
      if (piece.effect == m_hit.effect) p = ConstrainTo45(p, m_hit.part == 1 ? piece.start : piece.end).Round();
  }
  m_stage.Edit(
      CString(u"Change Tangent in motion path of ") + ObjectName(object),
      [&](CSymbolObj&) {
        SetTangentFromPoint(object, p);
        object.ResetFrameMatrixCache();
        return true;
      },
      !m_undoRecorded);
  m_undoRecorded = false;
  m_stage.InvalidateAllWindow();
}

bool CKeyframeTool::PrepareVertexTangent(CSymbolObj& object, CEffectBase* effect) {
  CEffectBase* next = effect ? effect->GetNextEffect() : dynamic_cast<CEffectBase*>(object.GetEffectList().GetFirstEffect());
  if (effect && effect == LastEffectOf(object)) {
    m_pendingTangent = CDoublePoint(0, 0);
    return false;
  }
  bool changed = false;
  if (effect && effect->GetMotionPathTypeAtKeyframe() != 0) {
    effect->SetKeyframePathType(0);
    changed = true;
  }
  // The tangents on both sides start at the keyframe itself.
  if (next && next->GetMotionPathType() > 0) {
    next->UpdateMotionPathControlPoints();
    next->SetControlPoint(0, CDoublePoint(0, 0));
    changed = true;
  }
  if (effect && effect->GetMotionPathType() > 0) {
    effect->UpdateMotionPathControlPoints();
    effect->SetControlPoint(1, CDoublePoint(0, 0));
    changed = true;
  }
  return changed;
}

void CKeyframeTool::Cancel() {
  if (m_delegated)
    if (CStageTool* select = m_stage.GetTool(EStageTool::kSelect)) select->Cancel();
  m_delegated = m_pressed = m_dragged = false;
  m_stage.InvalidateAllWindow();
}

void CKeyframeTool::ReleaseDeletedObjects() {
  const bool gone = (m_hit.object && m_hit.object->IsPendingDeletion()) || (m_hit.effect && m_hit.effect->IsPendingDeletion());
  if (!gone) return;
  m_hit = {};
  if (m_pressed) Cancel();
}

bool CKeyframeTool::OnKey(int key, bool, bool) {
  if (key != kStageKeyEscape) return false;
  m_stage.SetTool(EStageTool::kSelect);
  return true;
}

void CKeyframeTool::OnHover(const SStageMouse& m) {
  const std::vector<CSymbolObj*> selected = m_stage.GetSelectedObjects();
  if (selected.empty()) {
    m_cursor = m_stage.HitObject(m.window) ? EStageCursor::kArrow : EStageCursor::kCross;
    return;
  }
  const SMotionHit hit = HitTestMotionPaths(selected, m.window, m.alt);
  if (hit.part == 1 || hit.part == 2 || (hit.part == 0 && m.alt)) {
    m_cursor = EStageCursor::kMove;
  } else if (hit.part == 0 && hit.effect && !m.shift) {
    // The last keyframe goes on; one inside the path is deleted.
    m_cursor = hit.effect == LastEffectOf(*hit.object) ? EStageCursor::kPoint : EStageCursor::kNotAllowed;
  } else {
    m_cursor = EStageCursor::kPen;
  }
}

bool CKeyframeTool::AddKeyframe(CSymbolObj& object, CDoublePoint p) {
  CDocObj* root = m_stage.GetDocObj();
  if (!root) return false;
  double speed = root->GetMotionPathVelocity();
  if (!(speed > 0) || !std::isfinite(speed)) speed = kDefaultSpeed;
  const int frame = std::max(0, m_stage.GetCurrentFrame());
  int lastFrame = -1;
  const bool added = m_stage.Edit(CString(u"Add vertex to motion path of") + ObjectName(object), [&](CSymbolObj&) {
    const std::vector<SMotionPiece> before = MotionPathOf(object);
    CEffectObj* created = ::CreateEffectForCommand(kCommandMoveEffect, &object.GetEffectList());
    auto* effect = dynamic_cast<CEffectBase*>(created);
    if (!effect) {
      delete created;
      return false;
    }
    effect->SetStartFrame(frame);
    if (effect->HasDuration()) effect->SetDuration(1);
    object.AddEffect(effect);
    // The new piece ends with the reference point on p.
    const CDoublePoint ref = object.GetCurrentReferencePointPos(-2);
    CMatrix3 m;
    object.GetMatrixAtFrame(m, effect->GetLastFrame(), nullptr);
    CMatrix3 linear = m;
    linear.SetTranslation(CDoublePoint());
    m.SetTranslation(p - linear.TransformPoint(ref));
    CEffectBase* prev = effect->GetPreviousEffect();
    CEffectBase* next = effect->GetNextEffect();
    effect->ApplyEndMatrix(m, prev);
    effect->SetPathEndPoint(p);
    object.ResetFrameMatrixCache();
    // It starts where the piece before it ends, or where the object stands.
    CDoublePoint start = object.GetPlacementMatrix().TransformPoint(ref);
    for (const SMotionPiece& piece : before)
      if (piece.effect == prev) start = piece.end;
    effect->SetPathStartPoint(start);
    if (next) {
      // Put in before later keyframes: the piece bends as the one it
      // splits did at its start, the later piece starts here straight.
      const bool prevSmooth = prev && prev->GetKeyframePathType() != 0;
      if (prevSmooth || next->GetKeyframePathType() != 0) next->UpdateMotionPathControlPoints();
      if (prevSmooth) {
        effect->SetPathControlCount(2);
        effect->SetControlPoint(0, next->GetControlPoint(0));
        effect->SetControlPoint(1, CDoublePoint(0, 0));
      } else {
        effect->SetPathControlCount(0);
      }
      next->SetControlPoint(0, CDoublePoint(0, 0));
      if (next->GetKeyframePathType() == 0) {
        next->SetControlPoint(1, CDoublePoint(0, 0));
        next->SetPathControlCount(0);
      }
      next->SetPathStartPoint(p);
    } else if (!(m_pendingTangent == CDoublePoint(0, 0))) {
      // The tangent pulled from the last keyframe bends the new piece, and
      // the path passes through that keyframe smoothly.
      effect->SetPathControlCount(1);
      effect->SetControlPoint(0, m_pendingTangent);
      if (prev) prev->SetKeyframePathType(2);
    } else {
      effect->SetPathControlCount(0);
      if (prev) prev->SetKeyframePathType(0);
    }
    // As many frames as the piece is long at the tool's speed.
    SMotionPiece piece;
    piece.start = start;
    piece.end = p;
    piece.controls = std::clamp(effect->GetMotionPathType(), 0, 2);
    piece.control1 = effect->GetControlPoint(0);
    piece.control2 = effect->GetControlPoint(1);
    const std::vector<CDoublePoint> points = PiecePoints(piece);
    const CDoublePointArray curve(points.data(), int(points.size()));
    const double frames = std::min(curve.CurveLength(5.0) / 20.0 / speed, 16000.0);
    if (effect->HasDuration()) effect->SetDuration(frames < 2 ? 1 : int(std::lround(frames)));
    object.ResetFrameMatrixCache();
    lastFrame = effect->GetLastActiveFrame();
    // The new effect is the one the Effect panel shows.
    if (POSITION at = object.GetEffectList().FindChild(effect)) object.SelectEffectAt(at);
    return true;
  });
  if (!added) return false;
  m_pendingTangent = CDoublePoint(0, 0);
  // The stage shows where the new keyframe puts the object: it previews
  // the frame, as inserting a keyframe does.
  if (CDocObj* root = m_stage.GetDocObj()) root->SetFramePreviewMode(1);
  if (auto* scene = dynamic_cast<CSceneObj*>(m_stage.GetTimeline())) scene->SetCurrentFrame(lastFrame, true);
  m_stage.SetCurrentFrame(lastFrame);
  m_stage.OnDocumentChanged();
  return true;
}

void CKeyframeTool::SetTangentFromPoint(CSymbolObj& object, const CDoublePoint& p) {
  CEffectBase* effect = m_hit.effect;
  const std::vector<SMotionPiece> path = MotionPathOf(object);
  auto pieceOf = [&](CEffectBase* e) -> const SMotionPiece* {
    for (const SMotionPiece& piece : path)
      if (piece.effect == e) return &piece;
    return nullptr;
  };
  if (m_hit.part == 1 || m_hit.part == 2) {
    const SMotionPiece* piece = pieceOf(effect);
    if (!piece) return;
    if (m_hit.part == 1) {
      if (CEffectBase* prev = effect->GetPreviousEffect()) prev->SetKeyframePathType(0);
      effect->SetControlPoint(0, p - piece->start);
    } else {
      effect->SetKeyframePathType(0);
      effect->SetControlPoint(1, p - piece->end);
    }
    return;
  }
  // A keyframe: the end of `effect`, or with none the path's first point.
  CEffectBase* next = effect ? effect->GetNextEffect() : dynamic_cast<CEffectBase*>(object.GetEffectList().GetFirstEffect());
  const bool last = effect && effect == LastEffectOf(object);
  if (last && m_tangentDrag) {
    if (m_altAtPress) {
      // Alt keeps the last keyframe a corner.
      effect->SetKeyframePathType(0);
      m_pendingTangent = CDoublePoint(0, 0);
      return;
    }
    const SMotionPiece* piece = pieceOf(effect);
    if (piece) m_pendingTangent = (p - piece->end).Round();
    if (effect->GetMotionPathType() > 0) {
      effect->UpdateMotionPathControlPoints();
      effect->SetKeyframePathType(2);
      const CDoublePoint c2 = effect->GetControlPoint(1);
      const double length = c2.Length();
      if (piece && length > 1e-10) {
        const double a = std::atan2(p.y - piece->end.y, p.x - piece->end.x);
        effect->SetControlPoint(1, CDoublePoint(-std::cos(a) * length, -std::sin(a) * length));
      }
    }
    return;
  }
  if (effect) {
    effect->UpdateMotionPathControlPoints();
    effect->SetKeyframePathType(2);
  }
  if (next) {
    // A symmetrical tangent through the keyframe.
    const SMotionPiece* nextPiece = pieceOf(next);
    next->UpdateMotionPathControlPoints();
    const CDoublePoint c1 = p - (nextPiece ? nextPiece->start : p);
    next->SetControlPoint(0, c1);
    if (effect) effect->SetControlPoint(1, -c1);
    return;
  }
  if (const SMotionPiece* piece = pieceOf(effect)) {
    // The last keyframe: the tangent waits for the next keyframe's piece.
    m_pendingTangent = (p - piece->end).Round();
    effect->SetControlPoint(1, -m_pendingTangent);
  }
}

void CKeyframeTool::DrawOverlay(IStageOverlay& overlay) {
  if (m_delegated) {
    if (CStageTool* select = m_stage.GetTool(EStageTool::kSelect)) select->DrawOverlay(overlay);
    return;
  }
  for (CSymbolObj* object : m_stage.GetSelectedObjects()) {
    const std::vector<SMotionPiece> path = MotionPathOf(*object);
    if (path.empty()) continue;
    // The pending tangent of the last keyframe.
    if (!(m_pendingTangent == CDoublePoint(0, 0)) && path.back().effect == LastEffectOf(*object)) {
      const CDoublePoint end = ToWindow(*object, path.back().end);
      const CDoublePoint tip = ToWindow(*object, path.back().end + m_pendingTangent);
      overlay.Polyline({end, tip}, false, kPathColour, false);
      overlay.Handle(tip, kPathColour, true);
    }
  }
  // The tangent being pulled.
  if (m_dragged && m_hit.object && !m_hit.effect && m_hit.part == 1) {
    const std::vector<SMotionPiece> path = MotionPathOf(*m_hit.object);
    if (!path.empty()) {
      overlay.Polyline({ToWindow(*m_hit.object, path.back().end), m_current}, false, 0x000000, true);
      overlay.Handle(m_current, 0x000000, true);
    }
  } else if (m_dragged && m_hit.object) {
    for (const SMotionPiece& piece : MotionPathOf(*m_hit.object)) {
      if (piece.effect != m_hit.effect) continue;
      const CDoublePoint from = ToWindow(*m_hit.object, m_hit.part == 1 ? piece.start : piece.end);
      std::vector<CDoublePoint> line{from, m_current};
      if (m_hit.part == 0) line.insert(line.begin(), from * 2.0 - m_current);
      overlay.Polyline(line, false, 0x000000, true);
      overlay.Handle(m_current, 0x000000, true);
    }
  }
}
