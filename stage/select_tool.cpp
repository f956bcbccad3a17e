#include "stage/select_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>

#include "base/values/bezier.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_point_selection.h"
#include "geometry/shape_record.h"
#include "geometry/shape_records.h"
#include "geometry/shape_with_style.h"
#include "document/doc_obj.h"
#include "effects/effect_base.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/cached_options.h"
#include "model/stage_options.h"
#include "model/symbol_component_handles.h"
#include "model/symbol_obj.h"
#include "model/transform_points_choice.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "stage/stage_controller.h"
#include "stage/stage_group_transform.h"
#include "text/text_obj.h"

namespace {

// The select tool's drag marker (one drag runs at a time).
struct SDragMarker {
  bool set = false;
  CMatrix3 change;
  const void* owner = nullptr;
  std::function<void()> observer;
};
SDragMarker& DragMarker() {
  static SDragMarker marker;
  return marker;
}

// A press becomes a drag after the pointer has moved this far.
constexpr double kDragThreshold = 3;

std::vector<CDoublePoint> Quad(const CDoublePoint h[8]) { return {h[0], h[1], h[2], h[3]}; }

EStageCursor HandleCursor(int handle) {
  switch (handle) {
    case 0: case 2: return EStageCursor::kSizeNWSE;
    case 1: case 3: return EStageCursor::kSizeNESW;
    case 4: case 6: return EStageCursor::kSizeNS;
    default: return EStageCursor::kSizeWE;
  }
}

// The resize cursor of a handle as the object lies on the screen: the
// direction from the frame's centre to the handle (a turned object's
// handles turn their cursors too).
EStageCursor HandleCursor(const CDoublePoint h[8], int handle) {
  const CDoublePoint centre = (h[0] + h[2]) / 2.0;
  const CDoublePoint d = h[handle] - centre;
  if (d.Length() < 1e-6) return HandleCursor(handle);
  double a = std::atan2(d.y, d.x) * 180 / M_PI;  // y grows downwards
  if (a < 0) a += 180;
  if (a < 22.5 || a >= 157.5) return EStageCursor::kSizeWE;
  if (a < 67.5) return EStageCursor::kSizeNWSE;
  if (a < 112.5) return EStageCursor::kSizeNS;
  return EStageCursor::kSizeNESW;
}

// Beyond a handle, outside the frame: where a corner turns the selection
// and an edge's middle skews it.
bool InRotateZone(const SHandleQuad& q, int handle, const CDoublePoint& p) {
  return !PointInHandleQuad(q, p) && p.Distance(q.h[handle]) > 4;
}

// A frame without width or height (a straight line) turns by the middle
// handles at its ends: beyond them they act as the corners there.
int FlatFrameHandle(const SHandleQuad& q, int handle, const CDoublePoint& p) {
  if (handle < 4 || !InRotateZone(q, handle, p)) return handle;
  if (std::fabs(q.h[0].x - q.h[2].x) < 1e-6 && (handle == 4 || handle == 6)) return handle == 4 ? 0 : 2;
  if (std::fabs(q.h[0].y - q.h[2].y) < 1e-6 && (handle == 5 || handle == 7)) return handle == 5 ? 2 : 0;
  return handle;
}

// The one selected child of `timeline` when it is a group opened for
// editing (expanded, with children): a rubber band selects inside it.
CSymbolObj* OpenedGroupOf(CSymbolObj* timeline) {
  if (!timeline || !timeline->HasSingleSelection()) return nullptr;
  auto* group = dynamic_cast<CSymbolObj*>(timeline->GetFirstSelectedChild());
  if (!group || group == timeline || !group->IsExpanded() || !group->CanHaveChildren() || !group->HasChildren())
    return nullptr;
  return group;
}

// Window pixels around a text box handle that still take it.
constexpr double kTextBoxReach = 3;

// The records of an auto shape's first part, in order (its box corners,
// then its parameters).
std::vector<CShapeRecord*> AutoShapeRecords(CGraphicObj* g) {
  std::vector<CShapeRecord*> out;
  CShapeCore* core = g ? g->GetOwnCore() : nullptr;
  CShapeWithStyle* part = core && core->IsAutoShape() ? core->GetFirstShape() : nullptr;
  if (!part) return out;
  for (POSITION pos = part->GetHeadPosition(); pos;) out.push_back(part->GetNext(pos));
  return out;
}

// The defining point of an auto shape (a box corner or a parameter, not a
// counter) within reach of a window point, or -1.
int AutoShapePointAt(CGraphicObj* g, const CDoublePoint& window) {
  const std::vector<CShapeRecord*> records = AutoShapeRecords(g);
  if (records.empty()) return -1;
  const CMatrix3 toWindow = ShapeToWindowTwips(g);
  for (int i = int(records.size()) - 1; i >= 0; --i) {
    if (i >= 2 && records[size_t(i)]->GetVertexType() >= 3) continue;
    if ((toWindow.TransformPointPerspective(records[size_t(i)]->GetPoint(0)) / 20.0).Distance(window) <= 4) return i;
  }
  return -1;
}

// The axis of a star's or polygon's angle space: the difference of two
// record points, the longer component made 1.
CDoublePoint AngleAxis(const CDoublePoint& d) {
  if (std::fabs(d.y) < std::fabs(d.x)) return {1, d.y / d.x};
  if (std::fabs(d.y) < 1e-10) return {1, 1};
  return {d.x / d.y, 1};
}

struct SPolar {
  double r = 0, a = 0;  // a in degrees
};

SPolar ToAngleSpace(const CDoublePoint& p, const CDoublePoint& c, const CDoublePoint& axis) {
  const CDoublePoint u((p.x - c.x) / axis.x, (p.y - c.y) / axis.y);
  return {std::hypot(u.x, u.y), std::atan2(u.y, u.x) * 180 / M_PI};
}

CDoublePoint FromAngleSpace(const SPolar& q, const CDoublePoint& c, const CDoublePoint& axis) {
  const double a = q.a * M_PI / 180;
  return {c.x + axis.x * q.r * std::cos(a), c.y + axis.y * q.r * std::sin(a)};
}

// Where an auto shape's defining point `index` goes for a pointer at `p`
// (both in the shape's record coordinates), keeping the constraint of its
// parameter: the constrain key keeps it on 45 degrees about `start` (a
// star's or polygon's angle point on 45 degree angles about the centre);
// Ctrl gives a rounded rectangle equal radii, a star's inner point whole
// steps of angle (with the constrain key too, the radii at which its edges
// line up), and a heart's point the middle of its box. A star's next point
// turns with its angle point: `next` and `nextAt` say where it goes.
CDoublePoint ConstrainAutoShapePoint(int kind, const std::vector<CShapeRecord*>& records, int index, CDoublePoint p,
                                     const CDoublePoint& start, bool constrain, bool control, int& next,
                                     CDoublePoint& nextAt) {
  next = -1;
  const int value = records[size_t(index)]->GetVertexType();
  auto at = [&](int back) { return records[size_t(index - back)]->GetPoint(0); };
  const bool parametric = (kind == kAutoShapeRoundRect || kind == kAutoShapeHeart || kind == kAutoShapeStar ||
                           kind == kAutoShapePolygon) &&
                          value <= -2 && value >= -5;
  if (parametric && kind == kAutoShapeRoundRect && value == -2 && index >= 2) {
    if (control) {
      // Equal radii: each offset from the corner as long as the longer.
      const CDoublePoint d = p - at(2);
      const double m = std::max(std::fabs(d.x), std::fabs(d.y));
      return at(2) + CDoublePoint(d.x < 0 ? -m : m, d.y < 0 ? -m : m);
    }
    return constrain ? ConstrainTo45(p, start) : p;
  }
  if (parametric && (kind == kAutoShapeStar || kind == kAutoShapePolygon) && value == -4 && index >= 3) {
    const CDoublePoint c = at(1), axis = AngleAxis(at(2) - at(3));
    SPolar q = ToAngleSpace(p, c, axis);
    if (constrain) q.a = std::round(q.a / 45) * 45;
    p = FromAngleSpace(q, c, axis);
    if (kind == kAutoShapeStar && size_t(index) + 1 < records.size()) {
      const SPolar was = ToAngleSpace(records[size_t(index)]->GetPoint(0), c, axis);
      SPolar other = ToAngleSpace(records[size_t(index) + 1]->GetPoint(0), c, axis);
      other.a = q.a - was.a + other.a;
      next = index + 1;
      nextAt = FromAngleSpace(other, c, axis).Round();
    }
    return p;
  }
  if (parametric && kind == kAutoShapeStar && value == -5 && control && index >= 4) {
    const CDoublePoint c = at(2), axis = AngleAxis(at(3) - at(4));
    const SPolar ref = ToAngleSpace(at(1), c, axis);
    const int n = records[size_t(index - 2)]->GetVertexType();
    SPolar q = ToAngleSpace(p, c, axis);
    if (n > 0) {
      const long k = std::lround((q.a - ref.a) * n / 180);
      q.a = ref.a + double((k * 180) / n);
      if (constrain && ref.r > q.r) {
        // The radii at which the star's edges line up with others.
        for (int j = n - 2; j > 0; j -= 2) {
          const double theta = j * M_PI / (2.0 * n);
          const double r = ref.r * std::tan(theta) / (std::sin(M_PI / n) + std::cos(M_PI / n) * std::tan(theta));
          if (r <= q.r) {
            q.r = r;
            break;
          }
        }
      }
    }
    return FromAngleSpace(q, c, axis);
  }
  if (parametric && kind == kAutoShapeHeart && value == -3 && control && index >= 2) {
    p.x = (at(1).x + at(2).x) / 2;
    if (constrain) p.y = (at(1).y + 3 * at(2).y) / 4;
    return p;
  }
  return constrain && !control ? ConstrainTo45(p, start) : p;
}

// The stage's point selection made ready for points of `g`: it holds the
// points of one shape at a time, so another shape's points go; `keep` says
// whether the ones of `g` stay.
CShapePointSelection& PointsOfShape(CStageController& stage, CGraphicObj* g, bool keep) {
  CShapePointSelection& points = stage.PointSelection();
  if (!keep) {
    points.Clear();
    return points;
  }
  // Kept: the points of `g` and of the other selected shapes (the
  // Subselection mode edits the points of several shapes at once); those of
  // a shape no longer selected go.
  std::vector<const CShapeCore*> cores{g->GetOwnCore()};
  for (CSymbolObj* o : stage.GetSelectedObjects())
    if (auto* s = dynamic_cast<CGraphicObj*>(o)) cores.push_back(s->GetOwnCore());
  for (CShapeRecord* r : points.GetRecords())
    if (std::find(cores.begin(), cores.end(), r->GetShapeCore()) == cores.end()) points.Toggle(r);
  return points;
}

// The movie lets the select tool turn the selection (not while only a
// perspective may be given to it).
bool MayRotate(CStageController& stage) {
  CDocObj* root = stage.GetDocObj();
  return !(root && root->IsSelectionConstrained());
}

}  // namespace

int AutoShapeCounterAt(CGraphicObj* g, const CDoublePoint& window) {
  CShapeCore* core = g ? g->GetOwnCore() : nullptr;
  CShapeWithStyle* part = core ? core->GetFirstShape() : nullptr;
  if (!part || !g->IsAutoShape()) return -1;
  const CMatrix3 toWindow = ShapeToWindowTwips(g);
  int i = 0;
  for (POSITION pos = part->GetHeadPosition(); pos; ++i) {
    CShapeRecord* r = part->GetNext(pos);
    if (i < 2 || r->GetVertexType() < 3) continue;
    if ((toWindow.TransformPointPerspective(r->GetPoint(0)) / 20.0).Distance(window) <= 4) return i;
  }
  return -1;
}

// The matrix from a shape's own coordinates to window twips (perspective
// terms included: map with TransformPointPerspective).
CMatrix3 ShapeToWindowTwips(CGraphicObj* g) {
  CMatrix3 view;
  g->GetViewMatrix(view, false);
  return MatMul(g->GetOwnCore()->GetScaledMatrix(), view);
}

void CSelectTool::DrawAutoShapeFrame(IStageOverlay& overlay, CGraphicObj* g, uint32_t rgb, bool firstSelected) {
  CShapeCore* core = g ? g->GetOwnCore() : nullptr;
  CShapeWithStyle* part = core ? core->GetFirstShape() : nullptr;
  if (!part || !core->IsAutoShape()) return;
  // The defining points in window pixels with their values: the box's two
  // corners first, then the parameters.
  const CMatrix3 toWindow = ShapeToWindowTwips(g);
  std::vector<std::pair<CDoublePoint, int>> points;
  for (POSITION pos = part->GetHeadPosition(); pos;) {
    CShapeRecord* r = part->GetNext(pos);
    points.emplace_back(toWindow.TransformPointPerspective(r->GetPoint(0)) / 20.0, r->GetVertexType());
  }
  if (points.size() >= 2) {
    const CDoublePoint p0 = points[0].first, p1 = points[1].first;
    const std::vector<CDoublePoint> box = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
    const int kind = core->GetAutoShapeKind();
    if ((kind == kAutoShapeCube || kind == kAutoShapeButton || kind == kAutoShapeBevel) && firstSelected)
      overlay.Polyline(box, true, rgb, true);
    if (kind == kAutoShapeStar || kind == kAutoShapePolygon) {
      // The ellipse inscribed in the box: four cubic quarters from the
      // middles of the sides, their control points 0.5522847498 of the way
      // towards the corner between.
      constexpr double k = 0.5522847498307936;
      std::vector<CDoublePoint> mids(4);
      for (int i = 0; i < 4; ++i) mids[size_t(i)] = (box[size_t(i)] + box[size_t((i + 1) % 4)]) / 2.0;
      std::vector<CDoublePoint> ellipse;
      for (int q = 0; q < 4; ++q) {
        const CDoublePoint a = mids[size_t(q)], b = mids[size_t((q + 1) % 4)], corner = box[size_t((q + 1) % 4)];
        const CDoublePoint c1 = a * (1 - k) + corner * k, c2 = b * (1 - k) + corner * k;
        for (int i = 0; i < 12; ++i) {
          const double t = i / 12.0, u = 1 - t;
          ellipse.push_back(a * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b * (t * t * t));
        }
      }
      overlay.Polyline(ellipse, true, rgb, true);
    }
    if (kind == kAutoShapeCube && points.size() >= 4) {
      const CDoublePoint p3 = points[3].first;
      overlay.Polyline({p3, p1}, false, rgb, true);
      overlay.Polyline({p3, {p3.x, p0.y}}, false, rgb, true);
      overlay.Polyline({p3, {p0.x, p3.y}}, false, rgb, true);
    }
  }
  // The parameters: a round marker for a point that moves, a square one
  // for a counter.
  if (g->GetHandleCount() > 0) return;
  for (size_t i = 2; i < points.size(); ++i) overlay.Handle(points[i].first, StageSpecialHandleRgb(), points[i].second < 0);
}

std::vector<CShapeRecord*> ShapePointRecords(CGraphicObj* g) {
  std::vector<CShapeRecord*> out;
  CShapeCore* core = g ? g->GetOwnCore() : nullptr;
  if (!core) return out;
  const CShapePartList& parts = core->GetParts();
  for (POSITION pp = parts.GetHeadPosition(); pp;) {
    CShapeWithStyle* part = parts.GetNext(pp);
    if (!part) continue;
    for (POSITION pos = part->GetHeadPosition(); pos;) out.push_back(part->GetNext(pos));
  }
  return out;
}

CShapeRecord* ShapeRecordAt(CGraphicObj* g, int index) {
  CShapeCore* core = g ? g->GetOwnCore() : nullptr;
  if (!core || index < 0) return nullptr;
  int i = 0;
  const CShapePartList& parts = core->GetParts();
  for (POSITION pp = parts.GetHeadPosition(); pp;) {
    CShapeWithStyle* part = parts.GetNext(pp);
    if (!part) continue;
    for (POSITION pos = part->GetHeadPosition(); pos; ++i) {
      CShapeRecord* r = part->GetNext(pos);
      if (i == index) return r;
    }
  }
  return nullptr;
}

int ShapeRecordIndex(CShapeRecords* part, CShapeRecord* record) {
  // Numbered through every part of the shape, so that the index finds the
  // record again in whichever part it lies.
  CShapeCore* core = part ? part->GetShapeCore() : nullptr;
  int i = 0;
  if (!core) {
    for (POSITION pos = part ? part->GetHeadPosition() : nullptr; pos; ++i)
      if (part->GetNext(pos) == record) return i;
    return -1;
  }
  const CShapePartList& parts = core->GetParts();
  for (POSITION pp = parts.GetHeadPosition(); pp;) {
    CShapeWithStyle* p = parts.GetNext(pp);
    if (!p) continue;
    for (POSITION pos = p->GetHeadPosition(); pos; ++i)
      if (p->GetNext(pos) == record) return i;
  }
  return -1;
}

bool CSelectTool::MayChangeSelection(const CStageController& stage) {
  CSymbolObj* timeline = stage.GetTimeline();
  if (timeline && timeline->IsReadonlyChildren()) return false;
  CDocObj* root = stage.GetDocObj();
  return !root || root->CanEditSelectionInContext();
}

int CSelectTool::GetSelectionColorKind(const CStageController& stage) {
  CDocObj* root = stage.GetDocObj();
  CSymbolObj* timeline = root ? root->GetCurrentTimeline() : nullptr;
  if (!timeline) return root ? 0 : 1;
  if (timeline->IsReadonlyChildren()) return 0;
  // A symbol edited by itself: its one object is edited as it stands
  // (not by the Transform mode's handles).
  if (timeline->IsEditingCollapsedSymbol()) return stage.GetSelectMode() == ESelectMode::kTransform ? 0 : 1;
  if (timeline->IsEditingSymbol() && !timeline->IsEditingWithSelection()) return 0;
  if (!root->IsFramePreviewActive()) return 1;
  if (root->IsSelectionBetweenKeyframes(timeline)) return 0;
  // Every selected object at its placement (no effect of it has begun by
  // the current frame) is edited as placed; otherwise the edit lands in
  // the keyframe the frame stands on.
  auto* scene = dynamic_cast<CSceneObj*>(timeline);
  const int frame = scene ? scene->GetCurrentFrame() : 0;
  for (CSymbolObj* o : stage.GetSelectedObjects()) {
    if (!o->HasEffectsList()) continue;
    const std::vector<CEffectObj*> effects = o->GetEffectList().GetEffects();
    if (!effects.empty() && effects.front()->GetStartFrame() <= frame) return 2;
  }
  return 1;
}

uint32_t CSelectTool::GetSelectionRgb(const CStageController& stage) {
  switch (GetSelectionColorKind(stage)) {
    case 0: return StageDisabledRgb();
    case 2: return StageKeyFrameRgb();
    default: return StageHighlightRgb();
  }
}

bool CSelectTool::MayUseHandles(const CStageController& stage) {
  CDocObj* root = stage.GetDocObj();
  if (!root) return true;
  if (!MayChangeSelection(stage) || !root->IsInExpandedContextOrNone()) return false;
  // The one copy a symbol editor shows is not placed by its handles where
  // the selection is edited in place.
  CSymbolObj* timeline = root->GetCurrentTimeline();
  return !(timeline && timeline->IsSymbolEditor() && root->IsSelectionEditable());
}

bool CSelectTool::IsCtrlOverStage() const {
  if (!m_stage.IsTemporaryPlainSelect() || m_workMode != ESelectMode::kPlain || !MayChangeSelection(m_stage))
    return false;
  CDocObj* root = m_stage.GetDocObj();
  return root && root->IsEditingInContext();
}

ESelectMode CSelectTool::GetEffectiveMode() const {
  // Held by Ctrl (with the select tool or lent to another tool) it is the
  // plain select tool.
  return m_stage.IsTemporaryPlainSelect() || m_stage.IsSelectToolLent() ? ESelectMode::kPlain : m_workMode;
}

bool CSelectTool::IsReshapeEditable(const CStageController& stage, CSymbolObj* object) {
  auto* g = dynamic_cast<CGraphicObj*>(object);
  if (!g || g->IsAutoShape() || g->IsLocked() || g->ArePropertiesReadonlyOrLinked() || !g->GetOwnCore()) return false;
  return stage.GetToolId() == EStageTool::kSelect && !stage.IsTemporaryPlainSelect() &&
         stage.GetSelectMode() == ESelectMode::kReshape;
}

bool CSelectTool::MayEditPoints() const {
  CDocObj* root = m_stage.GetDocObj();
  if (!root) return true;
  if (!root->CanEditCurrentTimeline()) return false;
  // The subselection mode asks the movie for the point handles; the other
  // modes edit the points of the one selected shape wherever the context
  // is expanded.
  return GetEffectiveMode() == ESelectMode::kReshape ? root->CanUseSelectToolHandles()
                                                     : root->IsInExpandedContextOrNone();
}

void CSelectTool::OnActivate() {
  m_workMode = ESelectMode::kPlain;
  if (CDocObj* root = m_stage.GetDocObj()) root->SetSelectToolMode(CDocObj::kSelectPlain);
}

void CSelectTool::OnPress(const SStageMouse& m) {
  m_press = m_current = m.window;
  m_edgeMove = false;
  m_bandKeepsShape = false;
  m_leaveGroupOnClick = false;
  m_constrain = m.shift;
  m_alt = m.alt;
  m_altAtStart = false;
  m_pointStart = m.window;
  m_moved = false;
  m_duplicate = false;
  m_handle = -1;
  m_primary = nullptr;
  m_snapCandidates.clear();
  m_pointCandidates.clear();
  m_hasReference = false;
  m_group = false;
  m_groupDrag = false;
  m_shape = nullptr;
  m_record = -1;
  m_componentHandle = -1;
  m_textHandle = -1;
  m_motion = {};
  m_corner = -1;
  m_outlines.clear();
  m_shapeOutlines.clear();
  m_pointOverrides.clear();
  // A press in the Subselection mode lets a pending slice go.
  if (GetEffectiveMode() == ESelectMode::kReshape) m_stage.CancelSlice();
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline) return;
  const CDoublePoint twips = m.window * 20.0;

  const std::vector<CSymbolObj*> selection = m_stage.GetSelectedObjects();
  // Handles of any kind only where the movie lets the selection change;
  // Alt in the Subselection mode leaves them all for the points.
  const ESelectMode workMode = GetEffectiveMode();
  const bool reshapeMode = workMode == ESelectMode::kReshape;
  const bool handles = MayUseHandles(m_stage) && !(m.alt && reshapeMode);
  // The Subselection mode where it may edit points has no scaling, turning
  // or skewing handles: a press there goes to the points or the objects.
  CDocObj* root = m_stage.GetDocObj();
  const bool frameHandles = handles && !(reshapeMode && root && root->CanUseSelectToolHandles());
  // A component's own handle comes before the selection's handles.
  for (auto it = selection.rbegin(); it != selection.rend() && handles; ++it) {
    CRect r;
    const int h = (*it)->IsLocked() ? -1 : HitTestComponentHandle(**it, twips, r);
    if (h >= 0) {
      m_shape = *it;
      m_componentHandle = h;
      m_mode = Mode::kComponentHandle;
      return;
    }
  }
  // In the perspective mode a corner of a selected shape's frame.
  if (handles && PressPerspectiveCorner(m.window)) return;
  // The counter of a selected auto shape (a polygon's sides, a star's
  // points): a press adds one, with Alt takes one away (not in the
  // Transform mode, which edits no points).
  for (CSymbolObj* o : selection) {
    if (workMode == ESelectMode::kTransform || !MayEditPoints()) break;
    auto* shape = dynamic_cast<CGraphicObj*>(o);
    const int record = shape && !shape->IsLocked() && !shape->ArePropertiesReadonlyOrLinked()
                           ? AutoShapeCounterAt(shape, m.window)
                           : -1;
    if (record >= 0) {
      m_stage.ChangeAutoShapeCounter(shape, record, m.alt);
      return;
    }
  }
  // A box handle of a selected text field: the press resizes its box (or
  // moves its indent) before a selection handle lying there scales it.
  for (auto it = selection.rbegin(); it != selection.rend() && handles; ++it) {
    CDoublePoint box[3];
    const int n = GetTextBoxHandles(m_stage, *it, box);
    for (int k = 0; k < n; ++k) {
      if (box[k].Distance(m.window) > kTextBoxReach) continue;
      m_shape = *it;
      m_textHandle = k;
      m_mode = Mode::kTextBox;
      return;
    }
  }
  // A box corner or a parameter of the selected auto shape: the drag
  // reshapes it within its kind's constraints.
  for (CSymbolObj* o : selection) {
    if (workMode == ESelectMode::kTransform || !MayEditPoints()) break;
    auto* shape = dynamic_cast<CGraphicObj*>(o);
    const int record = shape && !shape->IsLocked() && !shape->ArePropertiesReadonlyOrLinked() &&
                               shape->GetHandleCount() == 0
                           ? AutoShapePointAt(shape, m.window)
                           : -1;
    if (record >= 0) {
      m_shape = shape;
      m_record = record;
      m_mode = Mode::kAutoPoint;
      return;
    }
  }
  // Several objects transformed as one: the frame around them all.
  const bool group = CGroupTransform::IsActiveFor(m_stage);
  CDoublePoint frame[8];
  // Ctrl held over the stage with the plain select tool while the movie is
  // edited in context: no handle of the selection (nor its reference
  // point) is hit, the press picks objects.
  const bool ctrlOver = IsCtrlOverStage();
  const bool hasFrame = group && handles && !ctrlOver && CGroupTransform::GetFrame(m_stage, frame);
  if (hasFrame && frameHandles) {
    // The group's own reference point: a drag puts it elsewhere, and the
    // group turns and scales about it from then on.
    if (CSymbolObj* pivot = PivotAt(m_stage, m.window)) {
      m_shape = pivot;
      m_mode = Mode::kPivot;
      return;
    }
    bool rotate = false;
    const int h = CGroupTransform::HitHandle(frame, m.window, rotate);
    if (h >= 0 && !(rotate && !MayRotate(m_stage))) {
      for (int i = 0; i < 8; ++i) m_quad.h[i] = frame[i];
      m_handle = h;
      m_group = true;
      m_mode = rotate ? (h >= 4 ? Mode::kSkew : Mode::kRotate) : h >= 4 && m.control ? Mode::kSkew : Mode::kScale;
    }
  }
  // A handle of a selected object: scale, rotate or skew.
  CSymbolObj* handleOwner = nullptr;
  for (auto it = selection.rbegin(); it != selection.rend() && !handleOwner && !group && frameHandles && !ctrlOver;
       ++it) {
    // A shape in the perspective mode has only its corners.
    CDoublePoint corners[4];
    if ((*it)->IsLocked() || GetPerspectiveCorners(m_stage, *it, corners)) continue;
    const int h = (*it)->HitTestHandle(twips, false);
    if (h >= 0 && h < 8 && m_stage.GetObjectHandles(*it, m_quad.h)) {
      handleOwner = *it;
      m_handle = FlatFrameHandle(m_quad, h, m.window);
    }
  }
  // The reference point of the one selected object.
  if (!handleOwner && !hasFrame && !ctrlOver && m_mode == Mode::kNone &&
      !(m.alt && GetEffectiveMode() == ESelectMode::kReshape)) {
    if (CSymbolObj* o = PivotAt(m_stage, m.window)) {
      m_shape = o;
      m_mode = Mode::kPivot;
      return;
    }
  }
  // In the Subselection mode a vertex, a control point at a selected
  // vertex or an edge of a selected shape under the pointer is edited in
  // place (the first selected shape with one there); it wins over a handle
  // lying on it unless the control key asks for the handle.
  for (CSymbolObj* o : selection) {
    if (!reshapeMode || m.control || !MayEditPoints() || m_mode != Mode::kNone) break;
    auto* g = dynamic_cast<CGraphicObj*>(o);
    if (!IsReshapeEditable(m_stage, g)) continue;
    CShapeRecord* record = nullptr;
    int code = kHitNothing;
    double t = 0;
    CShapeWithStyle* part = g->FindRecordAt(twips, record, code, t, kHitModeNormal);
    if (part && record &&
        (code == kHitVertex || code == kHitCurve || code == kHitControl0 || code == kHitControl1)) {
      m_shape = g;
      m_record = ShapeRecordIndex(part, record);
      m_t = t;
      m_control = code == kHitControl0 || code == kHitControl1 ? code : 0;
      m_mode = code == kHitVertex ? Mode::kPoint : m_control ? Mode::kControl : Mode::kCurve;
      {
        const CMatrix3 toWindow = ShapeToWindowTwips(g);
        const auto* edge = dynamic_cast<const CEdge*>(record);
        const CDoublePoint start = m_mode == Mode::kCurve && edge ? edge->PointAt(t)
                                   : m_control && m_control < record->GetPointCount() ? record->GetPoint(m_control)
                                                                                       : record->GetPoint(0);
        m_pointStart = toWindow.TransformPointPerspective(start) / 20.0;
      }
      handleOwner = nullptr;
      m_edgeMove = code == kHitCurve && record->IsLine();
      // A straight edge moves as a whole: once the drag starts its two
      // vertices are selected and the drag moves the selected points (a
      // click leaves the points as they were).
      if (m_edgeMove) m_mode = Mode::kPoint;
      // Alt in the Subselection mode takes every vertex of the selected
      // shapes within 3 pixels of the press (vertices lying on one another
      // move together).
      if (code == kHitVertex && m.alt) SelectPointsNear(m.window, m.shift);
      else if (code == kHitVertex && !SelectPointAt(g, record, m.shift)) {
        // Shift took the point out of the selection: nothing to drag.
        m_mode = Mode::kNone;
        m_shape = nullptr;
        m_stage.InvalidateAllWindow();
        return;
      }
    }
  }
  // A press anywhere else (without Shift) lets the selected points go.
  if (m_mode != Mode::kPoint && !m.shift && !m_stage.PointSelection().IsEmpty()) {
    m_stage.PointSelection().Clear();
    m_stage.InvalidateAllWindow();
  }
  if (handleOwner && m_handle < 4 && InRotateZone(m_quad, m_handle, m.window) && !MayRotate(m_stage)) {
    // Outside a corner only a turn is offered.
    handleOwner = nullptr;
    m_handle = -1;
  }
  if (handleOwner) {
    if (m_handle < 4 && InRotateZone(m_quad, m_handle, m.window)) {
      m_mode = Mode::kRotate;
    } else if (m_handle >= 4 && (m.control || (InRotateZone(m_quad, m_handle, m.window) && MayRotate(m_stage)))) {
      // Outside an edge's middle the drag skews along that edge (so does
      // the control key on the handle).
      m_mode = Mode::kSkew;
    } else {
      m_mode = Mode::kScale;
    }
  } else if (m_mode == Mode::kNone) {
    m_handle = -1;
  }
  const bool groupPress = m_group;
  if (handleOwner && m_mode != Mode::kPoint && m_mode != Mode::kCurve && m_mode != Mode::kControl)
    m_primary = handleOwner;
  // A keyframe or a tangent handle of a selected object's motion path,
  // before the objects under it.
  if (m_mode == Mode::kNone && !handleOwner && !(hasFrame && m_handle >= 0) && PressMotionPoint(m)) return;
  if (m_mode == Mode::kNone) {
    if (CSymbolObj* hit = m_stage.HitObject(m.window)) {
      m_primary = hit;
      const bool wasSelected = timeline->IsChildObjectSelected(hit);
      if (m.shift) {
        timeline->ToggleChildSelection(hit);
        m_stage.NotifySelectionChanged();
        m_mode = timeline->IsChildObjectSelected(hit) ? Mode::kPending : Mode::kNone;
        // The Subselection mode's Shift takes every point of the shape.
        if (m_mode == Mode::kPending && GetEffectiveMode() == ESelectMode::kReshape && !m.alt)
          SelectAllPointsOf(dynamic_cast<CGraphicObj*>(hit));
      } else {
        if (!wasSelected) {
          timeline->SelectChild(hit);
          m_stage.NotifySelectionChanged();
        }
        m_mode = Mode::kPending;
      }
    } else {
      // The reshape mode keeps the selected shapes for a band over their
      // points; a click without a drag lets them go at the release.
      const std::vector<CSymbolObj*> now = m_stage.GetSelectedObjects();
      m_bandKeepsShape = reshapeMode && MayEditPoints() && !now.empty() &&
                         std::any_of(now.begin(), now.end(), [&](CSymbolObj* o) { return IsReshapeEditable(m_stage, o); });
      // A group opened for editing stays selected: the band selects inside
      // it.
      CSymbolObj* opened = OpenedGroupOf(timeline);
      m_leaveGroupOnClick = opened && !m.shift && !opened->HasSelection();
      if (opened && !m.shift && opened->HasSelection()) {
        opened->ClearSelection();
        m_stage.NotifySelectionChanged();
      }
      if (!opened && !m.shift && timeline->HasSelection() && !m_bandKeepsShape) {
        timeline->ClearSelection();
        m_stage.NotifySelectionChanged();
      }
      m_mode = Mode::kRubber;
    }
  }
  for (CSymbolObj* o : m_stage.GetSelectedObjects()) {
    CDoublePoint h[8];
    if (m_stage.GetObjectHandles(o, h)) m_outlines.push_back(Quad(h));
    if (IsShowOriginalPositionOn())
      for (std::vector<CDoublePoint>& line : ShapeOutline(dynamic_cast<CGraphicObj*>(o)))
        m_shapeOutlines.push_back(std::move(line));
  }
  if (hasFrame && (groupPress || (m_mode == Mode::kPending && m_primary && timeline->IsChildObjectSelected(m_primary) &&
                                  CGroupTransform::IsActiveFor(m_stage)))) {
    // The group turns, skews and snaps by its frame and its reference point
    // (the frame's centre unless the user put it elsewhere).
    CDoublePoint f[8];
    CSymbolObj* built = CGroupTransform::GetBuiltGroupObject();
    if (CGroupTransform::GetFrame(m_stage, f) && built) {
      m_reference = built->GetCurrentReferencePointInView(false);
      if (!std::isfinite(m_reference.x) || !std::isfinite(m_reference.y)) m_reference = (f[0] + f[2]) / 2.0;
      m_hasReference = true;
      m_groupDrag = true;
      built->GetMatrix(m_groupStart);
      m_startAngle = 0;
      m_snapCandidates.push_back(m_stage.WindowToDoc(m_reference));
      for (const CDoublePoint& p : f) m_snapCandidates.push_back(m_stage.WindowToDoc(p));
    }
    m_primary = nullptr;
  } else if (m_primary && timeline->IsChildObjectSelected(m_primary)) {
    // The reference point (the pivot of turns) and the frame's handles
    // are the points a move snaps by.
    m_reference = m_primary->GetCurrentReferencePointInView(false);
    CMatrix3 matrix;
    m_primary->GetMatrix(matrix);
    m_startAngle = MatrixXAngle(matrix);
    CDoublePoint h[8];
    if (std::isfinite(m_reference.x) && std::isfinite(m_reference.y))
      m_snapCandidates.push_back(m_stage.WindowToDoc(m_reference));
    else
      m_reference = CDoublePoint((m_quad.h[0] + m_quad.h[2]) / 2.0);
    m_hasReference = true;
    if (m_stage.GetObjectHandles(m_primary, h))
      for (const CDoublePoint& p : h) m_snapCandidates.push_back(m_stage.WindowToDoc(p));
  } else {
    m_primary = nullptr;
  }
}

void CSelectTool::OnDrag(const SStageMouse& m) {
  if (m_mode == Mode::kNone) return;
  m_current = PointerPoint(m);
  m_constrain = m.shift;
  m_alt = m.alt;
  // The pointer, not where the snap puts it, decides when a drag starts.
  if (!m_moved && m.window.Distance(m_press) < kDragThreshold) return;
  if (!m_moved) m_altAtStart = m.alt;
  if (!m_moved && m_edgeMove)
    if (auto* g = dynamic_cast<CGraphicObj*>(m_shape)) SelectEdgeEnds(g, ShapeRecordAt(g, m_record), m.shift);
  if (!m_moved && m_mode == Mode::kPoint) {
    // Several points moved together snap by each of them, the pressed one
    // first.
    const std::vector<CDoublePoint> points = SelectedPointsInWindow();
    auto* g = dynamic_cast<CGraphicObj*>(m_shape);
    CShapeRecord* pressed = g ? ShapeRecordAt(g, m_record) : nullptr;
    if (pressed && (m_edgeMove || points.size() > 1)) {
      m_pointCandidates.push_back(ShapeToWindowTwips(g).TransformPointPerspective(pressed->GetPoint(0)) / 20.0);
      m_pointCandidates.insert(m_pointCandidates.end(), points.begin(), points.end());
      m_current = PointerPoint(m);
    }
  }
  m_moved = true;
  if (m_mode == Mode::kPoint || m_mode == Mode::kCurve || m_mode == Mode::kControl || m_mode == Mode::kMotionTangent ||
      m_mode == Mode::kTextBox || m_mode == Mode::kAutoPoint) {
    // The readout of a point drag: how far the pointer took the point,
    // movie pixels.
    const CDoublePoint d = (m_stage.WindowToDoc(m_current) - m_stage.WindowToDoc(m_press)) / 20.0;
    char readout[96];
    std::snprintf(readout, sizeof readout, "dx=%.1f dy=%.1f len=%.1f", d.x, d.y, d.Length());
    m_stage.ShowReadout(CString::FromUtf8(readout));
  }
  if (m_mode == Mode::kPerspective) DragPerspectiveCorner();
  if (m_mode == Mode::kPending && !MayChangeSelection(m_stage)) {
    // Not here (between two keys of a previewed frame, read-only
    // children): the selection stays where it is.
    m_mode = Mode::kNone;
    m_cursor = EStageCursor::kNotAllowed;
    return;
  }
  if (m_mode == Mode::kPending) {
    m_mode = Mode::kMove;
    // Alt as the move starts drags copies and leaves the originals (not
    // inside a button, whose states hold its objects).
    CSymbolObj* timeline = m_stage.GetTimeline();
    m_duplicate = m.alt && timeline && !timeline->IsButtonObj();
  }
  if (m_mode == Mode::kMove) {
    // The readout of a move: how far the selection goes (snapped and
    // constrained as it will be), movie pixels of whole twips.
    const CDoublePoint to = PreviewMatrix().TransformPoint(m_press);
    const CDoublePoint twips = m_stage.WindowToDoc(to) - m_stage.WindowToDoc(m_press);
    const CDoublePoint d(std::round(twips.x) / 20.0, std::round(twips.y) / 20.0);
    char readout[96];
    std::snprintf(readout, sizeof readout, "dx=%.1f dy=%.1f len=%.1f", d.x, d.y, twips.Length() / 20.0);
    m_stage.ShowReadout(CString::FromUtf8(readout));
  }
  // The status bar's coordinates: where the drag puts what it carries (the
  // snapped place), not the pointer beside it.
  if (m_mode == Mode::kMove)
    m_stage.ShowDragCoordinates(m_stage.WindowToDoc(PreviewMatrix().TransformPoint(m_press)));
  else if (m_mode == Mode::kScale && m_handle >= 0 && m_handle < 8)
    m_stage.ShowDragCoordinates(m_stage.WindowToDoc(m_quad.h[m_handle] + (m_current - m_press)));
  else if (m_mode != Mode::kRubber && m_mode != Mode::kNone)
    m_stage.ShowDragCoordinates(m_stage.WindowToDoc(m_current));
  SetPointDragPreview();
  // The group's frame follows the drag (from where it was at the press).
  if (m_groupDrag && !m_duplicate &&
      (m_mode == Mode::kMove || m_mode == Mode::kScale || m_mode == Mode::kRotate || m_mode == Mode::kSkew))
    MoveGroupBy(PreviewMatrix());
  PublishDrag(true);
  RepaintFeedback();
}

void CSelectTool::OnViewScrolled(const CDoublePoint& shift) {
  if (m_mode == Mode::kNone) return;
  m_press = m_press + shift;
  m_current = m_current + shift;
  m_pointStart = m_pointStart + shift;
  m_reference = m_reference + shift;
  for (CDoublePoint& p : m_quad.h) p = p + shift;
  for (CDoublePoint& p : m_pointCandidates) p = p + shift;
  for (std::vector<std::vector<CDoublePoint>>* lines : {&m_outlines, &m_shapeOutlines})
    for (std::vector<CDoublePoint>& line : *lines)
      for (CDoublePoint& p : line) p = p + shift;
  for (int k = 0; k < 4; ++k) {
    m_perspectiveStart[k] = m_perspectiveStart[k] + shift;
    m_perspectiveQuad[k] = m_perspectiveQuad[k] + shift;
  }
  RepaintFeedback();
}

bool CSelectTool::GetDragChange(CMatrix3& out) {
  if (!DragMarker().set) return false;
  out = DragMarker().change;
  return true;
}

void CSelectTool::SetDragObserver(const void* owner, std::function<void()> observer) {
  DragMarker().owner = owner;
  DragMarker().observer = std::move(observer);
}

void CSelectTool::RemoveDragObserver(const void* owner) {
  if (DragMarker().owner != owner) return;
  DragMarker().owner = nullptr;
  DragMarker().observer = nullptr;
}

void CSelectTool::PublishDrag(bool dragging) {
  SDragMarker& marker = DragMarker();
  const bool was = marker.set;
  const bool pivot = m_mode == Mode::kPivot && m_shape;
  marker.set = dragging && m_moved && !m_duplicate &&
               (m_mode == Mode::kMove || m_mode == Mode::kScale || m_mode == Mode::kRotate || m_mode == Mode::kSkew ||
                pivot);
  if (marker.set) {
    // The window's change taken back to the parent's coordinates, as the
    // release applies it; a dragged reference point goes to the pointer.
    const CMatrix3 window =
        pivot ? TranslationMatrix(m_current - m_shape->GetCurrentReferencePointInView(false)) : PreviewMatrix();
    marker.change = TimelineChange(window);
  }
  if ((was || marker.set) && marker.observer) marker.observer();
}

CMatrix3 CSelectTool::TimelineChange(const CMatrix3& window) const {
  const CMatrix3 view = m_stage.View().GetViewMatrix();
  return MatMul(MatMul(view, ScaledUnits(window, 20.0)), view.GetInverse());
}

void CSelectTool::MoveGroupBy(const CMatrix3& window) {
  CSymbolObj* group = CGroupTransform::GetBuiltGroupObject();
  if (group) group->SetMatrix(MatMul(m_groupStart, TimelineChange(window)));
}

void CSelectTool::CommitGroupDrag(const CMatrix3& window, const CString& label, bool resize) {
  const CMatrix3 change = TimelineChange(window);
  CSymbolObj* group = CGroupTransform::GetBuiltGroupObject();
  if (!group) {
    m_stage.TransformSelection(ScaledUnits(window, 20.0), label, true, resize);
    return;
  }
  const CMatrix3 placed = MatMul(m_groupStart, change);
  group->SetMatrix(placed);
  // The group's reference point where the user put it, on the timeline:
  // the group built again around the objects keeps it there. (Its rotation
  // centre stays on its origin, which is on that point.)
  const bool customReference = group->GetStoredReferencePointKind() == 10;
  const CDoublePoint reference = group->TransformByPlacement(group->GetCurrentReferencePointPos(-2));
  // Every object from what the group kept of it (taken before the edit:
  // the edit's notices may let the group go).
  std::unordered_map<const CSymbolObj*, CMatrix3> targets;
  for (CSymbolObj* o : m_stage.GetSelectedObjects()) {
    CMatrix3 n;
    if (CGroupTransform::GetMemberMatrix(o, placed, n)) targets[o] = n;
  }
  m_stage.PlaceSelection(
      [&](CSymbolObj& o, const CMatrix3& present) {
        const auto it = targets.find(&o);
        return it != targets.end() ? it->second : MatMul(present, change);
      },
      label, resize);
  CGroupTransform::Release(false);
  CSymbolObj* rebuilt = CGroupTransform::GetGroupObject(m_stage);
  if (!rebuilt) return;
  if (customReference) rebuilt->PlaceReferencePointLocal(rebuilt->GetPlacementMatrix().InverseTransformPoint(reference));
  m_stage.InvalidateAllWindow();
}

bool CSelectTool::KeepsProportions() const {
  if (m_constrain) return true;
  CSymbolObj* o = m_primary;
  CDocObj* root = m_stage.GetDocObj();
  if (!o || !root) return false;
  // A shape whose points or perspective the mode edits has no lock of its
  // own here.
  const ESelectMode mode = GetEffectiveMode();
  if (dynamic_cast<CGraphicObj*>(o) && (mode == ESelectMode::kReshape || mode == ESelectMode::kPerspective))
    return false;
  // A text field takes a new box from its handles (it resizes); everything
  // else scales.
  auto* text = dynamic_cast<CTextObj*>(o);
  const bool resizes = text && text->IsEditText() && root->IsSelectionMovable();
  return resizes ? o->IsAspectLockedForResizing() : o->IsAspectLockedForScaling();
}

CMatrix3 CSelectTool::PreviewMatrix() const {
  switch (m_mode) {
    case Mode::kMove: {
      // The selection follows the pointer; its frame and reference point
      // snap where the move puts them.
      CDoublePoint d = m_stage.WindowToDoc(m_current) - m_stage.WindowToDoc(m_press);
      // Shift keeps the move to multiples of 45 degrees before the snap:
      // the snap has the last word, so a frame pulled onto another
      // object's handle stays there.
      if (m_constrain) d = ConstrainTo45(d, CDoublePoint(0, 0));
      if (!m_snapCandidates.empty()) {
        std::vector<CDoublePoint> moved;
        moved.reserve(m_snapCandidates.size());
        for (const CDoublePoint& c : m_snapCandidates) moved.push_back(c + d);
        // The handles of other objects (the movie's setting) come before
        // the grid, guides and pixels on each axis they take.
        bool handleX = false, handleY = false;
        CDocObj* root = m_stage.GetDocObj();
        const CDoublePoint h = root ? root->SnapMoveToObjectHandles(moved, &handleX, &handleY) : CDoublePoint();
        const CDoublePoint g = m_stage.Guides().SnapMove(m_stage.View(), moved);
        d = d + CDoublePoint(handleX ? h.x : g.x, handleY ? h.y : g.y);
      } else {
        const CDoublePoint from = m_stage.WindowToDoc(m_press);
        d = m_stage.Snap(from + d) - from;
      }
      return TranslationMatrix(m_stage.DocToWindow(d) - m_stage.DocToWindow(CDoublePoint(0, 0)));
    }
    case Mode::kScale:
      return HandleScaleMatrix(m_quad, m_handle, m_current, KeepsProportions(),
                               m_alt && m_hasReference ? &m_reference : nullptr);
    case Mode::kRotate: {
      // About the reference point, or with Alt about the opposite corner.
      const CDoublePoint c = m_alt            ? m_quad.h[OppositeHandle(m_handle)]
                             : m_hasReference ? m_reference
                                              : (m_quad.h[0] + m_quad.h[2]) / 2.0;
      return HandleRotateMatrix(c, m_press, m_current, m_constrain, m_startAngle);
    }
    case Mode::kSkew:
      return HandleSkewMatrix(m_quad, m_handle, m_press, m_current, m_alt || !m_hasReference ? nullptr : &m_reference);
    default:
      return CMatrix3();
  }
}

bool CSelectTool::SelectPointAt(CGraphicObj* g, CShapeRecord* record, bool toggle) {
  CShapePointSelection& points = PointsOfShape(m_stage, g, true);
  if (toggle) points.Toggle(record);
  else if (!record->IsSelected()) points.SelectOnlyShapeRecord(record);
  m_stage.InvalidateAllWindow();
  return record->IsSelected();
}

void CSelectTool::SelectPointsNear(const CDoublePoint& window, bool toggle) {
  CShapePointSelection& points = m_stage.PointSelection();
  if (!toggle) points.Clear();
  for (CGraphicObj* g : PointShapes()) {
    const CMatrix3 toWindow = ShapeToWindowTwips(g);
    for (CShapeRecord* r : ShapePointRecords(g)) {
      const CDoublePoint v = toWindow.TransformPointPerspective(r->GetPoint(0)) / 20.0;
      if (std::fabs(v.x - window.x) > 3 || std::fabs(v.y - window.y) > 3) continue;
      if (toggle || !r->IsSelected()) points.Toggle(r);
    }
  }
  m_stage.InvalidateAllWindow();
}

std::vector<CGraphicObj*> CSelectTool::PointShapes() const {
  std::vector<CGraphicObj*> out;
  auto* pressed = dynamic_cast<CGraphicObj*>(m_shape);
  if (pressed && IsReshapeEditable(m_stage, pressed)) out.push_back(pressed);
  for (CSymbolObj* o : m_stage.GetSelectedObjects()) {
    auto* g = dynamic_cast<CGraphicObj*>(o);
    if (g && g != pressed && IsReshapeEditable(m_stage, g)) out.push_back(g);
  }
  return out;
}

bool CSelectTool::SelectPointsInBand(const CDoubleRect& band, bool add) {
  // The vertices of every selected shape inside the band.
  CShapePointSelection& points = m_stage.PointSelection();
  if (!add) points.Clear();
  bool any = false;
  for (CGraphicObj* g : PointShapes()) {
    const CMatrix3 toWindow = ShapeToWindowTwips(g);
    for (CShapeRecord* r : ShapePointRecords(g)) {
      const CDoublePoint p = toWindow.TransformPointPerspective(r->GetPoint(0)) / 20.0;
      if (p.x < band.left || p.x > band.right || p.y < band.top || p.y > band.bottom) continue;
      any = true;
      if (!r->IsSelected()) points.Toggle(r);
    }
  }
  m_stage.InvalidateAllWindow();
  return any;
}

void CSelectTool::SelectAllPointsOf(CGraphicObj* g) {
  if (!g || g->IsAutoShape() || g->IsLocked() || g->ArePropertiesReadonlyOrLinked()) return;
  CShapePointSelection& points = PointsOfShape(m_stage, g, true);
  for (CShapeRecord* r : ShapePointRecords(g))
    if (!r->IsSelected()) points.Toggle(r);
  m_stage.InvalidateAllWindow();
}

void CSelectTool::SelectEdgeEnds(CGraphicObj* g, CShapeRecord* edge, bool add) {
  CShapePointSelection& points = PointsOfShape(m_stage, g, add);
  if (!edge) return;
  for (CShapeRecord* r : {edge->GetPreviousInList(), edge})
    if (r && !r->IsSelected()) points.Toggle(r);
  m_stage.InvalidateAllWindow();
}

std::vector<CDoublePoint> CSelectTool::SelectedPointsInWindow() const {
  std::vector<CDoublePoint> out;
  if (!dynamic_cast<CGraphicObj*>(m_shape)) return out;
  // Those of the pressed shape and, in the Subselection mode, of the other
  // selected shapes.
  std::vector<CGraphicObj*> shapes = PointShapes();
  if (shapes.empty() || shapes.front() != m_shape) shapes = {static_cast<CGraphicObj*>(m_shape)};
  for (CGraphicObj* g : shapes) {
    const CMatrix3 toWindow = ShapeToWindowTwips(g);
    for (CShapeRecord* r : m_stage.PointSelection().GetRecords())
      if (r->GetShapeCore() == g->GetOwnCore()) out.push_back(toWindow.TransformPointPerspective(r->GetPoint(0)) / 20.0);
  }
  return out;
}

std::vector<CGraphicObj*> CSelectTool::ShapesWithSelectedPoints() const {
  // Every selected, unlocked shape that has points selected: the
  // Subselection mode keeps the points of several shapes at once.
  std::vector<CGraphicObj*> out;
  const std::vector<CShapeRecord*> records = m_stage.PointSelection().GetRecords();
  for (CSymbolObj* o : m_stage.GetSelectedObjects()) {
    auto* g = dynamic_cast<CGraphicObj*>(o);
    if (!g || g->IsLocked() || !g->GetOwnCore()) continue;
    if (std::any_of(records.begin(), records.end(), [&](CShapeRecord* r) { return r->GetShapeCore() == g->GetOwnCore(); }))
      out.push_back(g);
  }
  return out;
}

bool CSelectTool::HasSelectedPoints() const { return !ShapesWithSelectedPoints().empty(); }

bool CSelectTool::DeleteSelectedPoints() {
  std::vector<CGraphicObj*> shapes = ShapesWithSelectedPoints();
  if (shapes.empty()) return false;
  // (A read-only or linked shape keeps its points.)
  if (!MayEditPoints()) return true;
  shapes.erase(std::remove_if(shapes.begin(), shapes.end(), [](CGraphicObj* g) { return g->ArePropertiesReadonlyOrLinked(); }),
               shapes.end());
  if (shapes.empty()) return true;
  m_stage.Edit(CString(u"Delete"), [&](CSymbolObj&) {
    std::vector<std::pair<CShapeRecords*, CShapeRecord*>> doomed;
    for (CShapeRecord* r : m_stage.PointSelection().GetRecords())
      for (CGraphicObj* g : shapes)
        if (r->GetShapeCore() == g->GetOwnCore() && r->GetOwnerList()) doomed.emplace_back(r->GetOwnerList(), r);
    m_stage.PointSelection().Clear();
    for (const auto& [list, record] : doomed) {
      // A point an earlier deletion took with it (the move of its outline)
      // is no longer in its list: it is only compared, never touched.
      bool present = false;
      for (POSITION pos = list->GetHeadPosition(); pos && !present;) present = list->GetNext(pos) == record;
      if (present) list->DeleteVertex(record, true, true);
    }
    for (CGraphicObj* g : shapes) g->ResetShapeAtFrameCache();
    return true;
  });
  m_stage.NotifySelectionChanged();
  m_stage.InvalidateAllWindow();
  return true;
}

bool CSelectTool::MoveSelectedPoints(const std::vector<CGraphicObj*>& shapes, const CDoublePoint& by,
                                     const CString& label, bool record) {
  return m_stage.Edit(label, [&](CSymbolObj&) {
    bool moved = false;
    for (CGraphicObj* g : shapes) {
      CMatrix3 view;
      g->GetViewMatrix(view, false);
      if (view.IsSingular()) continue;
      // The distance in each object's own coordinates, where its shape's
      // points are moved.
      const CDoublePoint d = view.InverseTransformPoint(by * 20.0) - view.InverseTransformPoint(CDoublePoint(0, 0));
      g->NormalizePendingShape();
      g->GetOwnCore()->ApplyMatrix(TranslationMatrix(d), false);
      g->ResetShapeAtFrameCache();
      moved = true;
    }
    return moved;
  }, record);
}

bool CSelectTool::PivotMovesTogether(CSymbolObj* o, bool alt) {
  // (Not for an object that stands for a library asset of its own.)
  if (!o || !o->GetAssetName().IsEmpty()) return false;
  if (alt) return true;
  return MoveTransformationPointsTogether() &&
         o->GetCurrentTransformationPoint().IsNear(o->GetCurrentReferencePointPos(-2), 0.5);
}

CSymbolObj* CSelectTool::PivotAt(CStageController& stage, const CDoublePoint& window) {
  // Several objects transformed as one: the group's reference point.
  if (CGroupTransform::IsActiveFor(stage)) {
    CSymbolObj* group = MayUseHandles(stage) ? CGroupTransform::GetGroupObject(stage) : nullptr;
    const CDoublePoint pivot = group ? group->GetCurrentReferencePointInView(false) : CDoublePoint();
    if (!group || !std::isfinite(pivot.x) || !std::isfinite(pivot.y) || pivot.Distance(window) > 3) return nullptr;
    return group;
  }
  const std::vector<CSymbolObj*> selection = stage.GetSelectedObjects();
  // (A shape the Subselection mode reshapes offers its points instead.)
  if (selection.size() != 1 || selection.front()->IsLocked() || CGroupTransform::IsActiveFor(stage) ||
      !MayUseHandles(stage) || IsReshapeEditable(stage, selection.front()))
    return nullptr;
  const CDoublePoint pivot = selection.front()->GetCurrentReferencePointInView(false);
  if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y) || pivot.Distance(window) > 3) return nullptr;
  return selection.front();
}

CDoublePoint CSelectTool::PointerPoint(const SStageMouse& m) const {
  auto snapped = [&](const CDoublePoint& window, CSymbolObj* constraint = nullptr) {
    return m_stage.DocToWindow(m_stage.Snap(m_stage.WindowToDoc(window), constraint));
  };
  // The pivot snaps to the grid, the guides, other objects' handles and
  // whole pixels as a moved object does; with Shift also to the points of
  // its own object (its handles and centre).
  if (m_mode == Mode::kPivot) return snapped(m.window, m_shape);
  // A motion-path keyframe, a text box handle and an auto shape's point
  // snap as a moved object does.
  if (m_mode == Mode::kMotionKey || m_mode == Mode::kTextBox || m_mode == Mode::kAutoPoint) return snapped(m.window);
  if (m_mode == Mode::kMotionTangent && m_motion.object) {
    // A tangent snaps too; the constrain key keeps it on the 45 degree
    // directions about the keyframe it leaves.
    CDoublePoint p = snapped(m.window);
    if (m.shift) {
      CMatrix3 view;
      m_motion.object->GetParentViewMatrix(view);
      for (const SMotionPiece& piece : MotionPathOf(*m_motion.object))
        if (piece.effect == m_motion.effect)
          p = ConstrainTo45(p, view.TransformPoint(m_motion.part == 1 ? piece.start : piece.end) / 20.0);
    }
    return p;
  }
  if (m_mode == Mode::kScale && m_handle >= 0 && m_handle < 8) {
    // The dragged handle, not the pointer beside it, lands where the snap
    // pulls it; the pointer keeps its offset from the handle.
    const CDoublePoint handle = m_quad.h[m_handle] + (m.window - m_press);
    return m.window + (snapped(handle) - handle);
  }
  // A turn or a slant follows the snapped pointer.
  if (m_mode == Mode::kRotate || m_mode == Mode::kSkew) return snapped(m.window);
  if (m_mode == Mode::kPoint && !m_pointCandidates.empty()) {
    // Points moved together: the move is pulled by whichever of them the
    // snap takes (the pointer keeps its offset from the points).
    const CDoublePoint by = m.window - m_press;
    std::vector<CDoublePoint> moved;
    moved.reserve(m_pointCandidates.size());
    for (const CDoublePoint& c : m_pointCandidates) moved.push_back(m_stage.WindowToDoc(c + by));
    const CDoublePoint pull = m_stage.SnapMovedPoints(moved);
    const CDoublePoint p = m.window + (m_stage.DocToWindow(pull) - m_stage.DocToWindow(CDoublePoint(0, 0)));
    // The constrain key (not with Ctrl) keeps the move on 45 degrees.
    return m.shift && !m.control ? ConstrainTo45(p, m_press) : p;
  }
  // A dragged vertex or control point goes to the pointer, and a bent
  // edge passes through it: the snapped pointer, then with the constrain
  // key (not with Ctrl) on 45 degrees about where the point started.
  if (m_mode == Mode::kPoint || m_mode == Mode::kControl || m_mode == Mode::kCurve) {
    const CDoublePoint p = snapped(m.window);
    return m.shift && !m.control ? ConstrainTo45(p, m_pointStart) : p;
  }
  return m.window;
}

int CSelectTool::GetTextBoxHandles(const CStageController& stage, CSymbolObj* object, CDoublePoint out[3]) {
  auto* text = dynamic_cast<CTextObj*>(object);
  if (!text || !text->IsDynamicOrInputText() || text->IsLocked() || text->IsLockedOwn() ||
      text->ArePropertiesReadonlyOrLinked() ||
      text->GetHandleCount() > 0 || stage.GetSelectMode() == ESelectMode::kTransform)
    return 0;
  text->Relayout();
  CDoublePoint points[3];
  const int n = text->GetBoxHandlePoints(points, 3);
  CMatrix3 view;
  text->GetViewMatrix(view, false);
  for (int k = 0; k < n; ++k) out[k] = view.TransformPoint(points[k]) / 20.0;
  return n;
}

bool CSelectTool::PressMotionPoint(const SStageMouse& m) {
  if (!MayChangeSelection(m_stage)) return false;
  std::vector<CSymbolObj*> objects;
  for (CSymbolObj* o : m_stage.GetSelectedObjects())
    if (!o->IsLocked()) objects.push_back(o);
  // The marks drawn last are hit first.
  std::reverse(objects.begin(), objects.end());
  // Only the current keyframes take a press, as only they are drawn large.
  const SMotionHit hit = HitTestMotionPaths(objects, m.window, true, true);
  if (!hit.object || hit.part < 0) return false;
  m_motion = hit;
  m_mode = hit.part == 0 ? Mode::kMotionKey : Mode::kMotionTangent;
  CSymbolObj& object = *hit.object;
  // The keyframe's effect becomes the selected one of the object's effects
  // (the path's first point selects none), and the stage shows its frame.
  CEffectList& effects = object.GetEffectList();
  const POSITION at = hit.effect ? effects.FindChild(hit.effect) : nullptr;
  if (at) object.SelectEffectAt(at);
  else effects.ClearSelection();
  int frame = hit.effect ? hit.effect->GetLastActiveFrame() : object.GetFirstEffectStart() - 1;
  if (hit.part == 1 && hit.effect) {
    // The handle leaving a keyframe belongs to the piece after it: the
    // stage shows the keyframe it leaves.
    if (CEffectBase* prev = hit.effect->GetPreviousEffect()) frame = prev->GetLastActiveFrame();
    else frame = object.GetFirstEffectStart() - 1;
  }
  frame = std::max(0, frame);
  if (frame != m_stage.GetCurrentFrame()) {
    if (auto* scene = dynamic_cast<CSceneObj*>(m_stage.GetTimeline())) scene->SetCurrentFrame(frame, true);
    m_stage.SetCurrentFrame(frame);
  }
  m_stage.NotifySelectionChanged();
  return true;
}

CDoublePoint CSelectTool::MotionPointer(CSymbolObj& object) const {
  CMatrix3 view;
  object.GetParentViewMatrix(view);
  return view.InverseTransformPoint(m_current * 20.0);
}

void CSelectTool::OnRelease(const SStageMouse& m) {
  const Mode mode = m_mode;
  const bool groupDrag = std::exchange(m_groupDrag, false);
  const bool commitsGroup = groupDrag && m_moved && !m_duplicate &&
                            (mode == Mode::kMove || mode == Mode::kScale || mode == Mode::kRotate || mode == Mode::kSkew);
  // The operation on the group ends here: the next look is at a group
  // around the objects where they are now (a drag of the group builds it
  // again as it commits).
  if ((m_group || groupDrag) && !commitsGroup) CGroupTransform::Release(false);
  m_current = PointerPoint(m);
  m_mode = Mode::kNone;
  m_pointOverrides.clear();
  PublishDrag(false);
  RepaintFeedback();
  if (!m_moved) {
    if (mode == Mode::kRubber && m_leaveGroupOnClick) {
      // A click beside an opened group with nothing selected inside it
      // lets the group go.
      if (CSymbolObj* timeline = m_stage.GetTimeline()) timeline->ClearSelection();
      m_stage.NotifySelectionChanged();
    }
    if (mode == Mode::kRubber && m_bandKeepsShape && !m.shift) {
      if (CSymbolObj* timeline = m_stage.GetTimeline()) timeline->ClearSelection();
      m_stage.PointSelection().Clear();
      m_stage.NotifySelectionChanged();
      m_stage.InvalidateAllWindow();
    }
    // A click on a component handle with a counter: one more, with Alt one
    // less.
    if (mode == Mode::kComponentHandle && m_shape) m_stage.ChangeHandleCounter(m_shape, m_componentHandle, m_alt || m.alt);
    return;
  }
  switch (mode) {
    case Mode::kMove:
    case Mode::kScale:
    case Mode::kRotate:
    case Mode::kSkew: {
      m_mode = mode;
      const CMatrix3 w = PreviewMatrix();
      m_mode = Mode::kNone;
      // The undo entry names the object the handle belongs to, or with
      // several objects selected (or transformed as one) their timeline.
      const std::vector<CSymbolObj*> selected = m_stage.GetSelectedObjects();
      CSymbolObj* container = m_stage.GetTimeline();
      CString label;
      if ((m_group || selected.size() > 1) && container)
        label = CString(u"Drag handle within for ") + container->GetNameOrTypeName();
      else if (CSymbolObj* o = m_primary ? m_primary : selected.empty() ? nullptr : selected.front())
        label = CString(u"Drag handle for ") + o->GetNameOrTypeName();
      else
        label = CString(u"Drag handle for ");
      if (mode == Mode::kMove && m_duplicate) {
        // The copies the drag makes go through the clipboard, which keeps
        // them for a later paste.
        if (CDocObj* root = m_stage.GetDocObj()) root->CopySelectionToClipboard();
        CSymbolObj* timeline = m_stage.GetTimeline();
        m_stage.DuplicateSelection(ScaledUnits(w, 20.0),
                                   CString(u"Drag handle within for ") + timeline->GetNameOrTypeName());
      } else if (commitsGroup) {
        CommitGroupDrag(w, label, mode == Mode::kScale);
      } else if (!m_group && m_primary && m_stage.GetSelectedObjects().size() > 1 &&
          (mode == Mode::kScale || mode == Mode::kRotate)) {
        // Not transformed as one: every object scales by the same factors
        // about its own handle, or turns by the same angle about its own
        // reference point (Alt: about the handles opposite the dragged one).
        CDoublePoint factors(1, 1);
        if (mode == Mode::kScale) {
          m_mode = mode;
          HandleScaleMatrix(m_quad, m_handle, m_current, KeepsProportions(), m_alt && m_hasReference ? &m_reference : nullptr,
                            &factors);
          m_mode = Mode::kNone;
        }
        const double angle = MatrixXAngle(w) * M_PI / 180;
        const int handle = m_handle;
        const bool alt = m_alt;
        CSymbolObj* owner = m_primary;
        m_stage.TransformEachSelected(
            [&](CSymbolObj& o) {
              if (&o == owner) return ScaledUnits(w, 20.0);
              SHandleQuad q;
              if (!m_stage.GetObjectHandles(&o, q.h)) return ScaledUnits(w, 20.0);
              const CDoublePoint reference = o.GetCurrentReferencePointInView(false);
              const bool hasReference = std::isfinite(reference.x) && std::isfinite(reference.y);
              if (mode == Mode::kScale)
                return ScaledUnits(
                    QuadScaleMatrix(q, OppositeHandle(handle), factors, alt && hasReference ? &reference : nullptr),
                    20.0);
              const CDoublePoint c = alt || !hasReference ? q.h[OppositeHandle(handle)] : reference;
              return ScaledUnits(
                  HandleRotateMatrix(c, c + CDoublePoint(1, 0), c + CDoublePoint(std::cos(angle), std::sin(angle)), false),
                  20.0);
            },
            label, mode == Mode::kScale);
      } else {
        m_stage.TransformSelection(ScaledUnits(w, 20.0), label, true, mode == Mode::kScale);
      }
      break;
    }
    case Mode::kRubber: {
      CSymbolObj* timeline = m_stage.GetTimeline();
      if (!timeline) break;
      const CDoubleRect band(std::min(m_press.x, m_current.x), std::min(m_press.y, m_current.y),
                             std::max(m_press.x, m_current.x), std::max(m_press.y, m_current.y));
      // The Subselection mode's band takes whatever it touches (the option
      // of whole objects does not count there), then the points of the
      // selected shape inside it: Shift adds them, else they replace the
      // selected points.
      const bool reshape = GetEffectiveMode() == ESelectMode::kReshape;
      const bool whole = !reshape && IsSelectCompletelyWithinOn();
      auto within = [&](CSymbolObj* container) {
        std::vector<CDorvoObj*> inside;
        for (POSITION pos = container->GetChildren().GetHeadPosition(); pos;) {
          auto* c = dynamic_cast<CSymbolObj*>(container->GetChildren().GetNext(pos));
          if (!c || c->IsLocked()) continue;
          const CRect r = m_stage.GetObjectWindowRect(c);
          if (r.right <= r.left) continue;
          const bool all = r.left >= band.left - 4 && r.right <= band.right + 4 && r.top >= band.top - 4 &&
                           r.bottom <= band.bottom + 4;
          const bool touches = r.left <= band.right && r.right >= band.left && r.top <= band.bottom && r.bottom >= band.top;
          if (whole ? all : touches) inside.push_back(c);
        }
        return inside;
      };
      // Inside a group opened for editing; when nothing of it is in the
      // band, in the timeline around it.
      [&] {
        if (CSymbolObj* opened = OpenedGroupOf(timeline)) {
          const std::vector<CDorvoObj*> inside = within(opened);
          if (!inside.empty()) {
            opened->SelectObjects(inside, false, m.shift);
            return;
          }
          if (!m.shift) timeline->ClearSelection();
        }
        const std::vector<CDorvoObj*> inside = within(timeline);
        if (!inside.empty()) timeline->SelectObjects(inside, false, m.shift);
      }();
      if (reshape) SelectPointsInBand(band, m.shift);
      m_stage.NotifySelectionChanged();
      break;
    }
    case Mode::kPerspective:
      // The corner goes where the button came up, which the last motion
      // need not have reached (the toolkit may hold the last pointer move).
      DragPerspectiveCorner();
      CommitPerspective();
      break;
    case Mode::kPivot: {
      CSymbolObj* o = m_shape;
      const CDoublePoint to = m_current;
      const bool together = PivotMovesTogether(o, m_alt || m.alt);
      const auto place = [&](CSymbolObj&) {
        if (!o->PlaceReferencePointInView(to)) return false;
        if (together) {
          // The transformation point goes where the reference point went.
          const int kind = o->GetReferencePointKind();
          if (kind >= 1 && kind <= 9) {
            o->SetTransformationPointKind(kind);
          } else {
            const CDoublePoint at = o->GetCurrentReferencePointPos(-2);
            o->SetTransformationPointKind(0);
            o->StoreTransformationPointOffset(at);
          }
        }
        return true;
      };
      // The group standing for the selection is no part of the movie:
      // its point moves without an undo entry.
      if (o == CGroupTransform::GetBuiltGroupObject()) {
        place(*o);
        m_stage.InvalidateAllWindow();
      } else {
        m_stage.Edit(CString(u"Drag handle for ") + o->GetNameOrTypeName(), place);
      }
      break;
    }
    case Mode::kAutoPoint: {
      auto* g = dynamic_cast<CGraphicObj*>(m_shape);
      const int index = m_record;
      const CMatrix3 toWindow = ShapeToWindowTwips(g);
      if (toWindow.IsSingular()) break;
      const CDoublePoint to = toWindow.InverseTransformPoint(m_current * 20.0);
      const CDoublePoint from = toWindow.InverseTransformPoint(m_press * 20.0);
      const bool constrain = m.shift, control = m.control;
      m_stage.Edit(CString(u"Drag edge for ") + g->GetNameOrTypeName(), [&](CSymbolObj&) {
        const std::vector<CShapeRecord*> records = AutoShapeRecords(g);
        if (index < 0 || size_t(index) >= records.size()) return false;
        int next = -1;
        CDoublePoint nextAt;
        const CDoublePoint p = ConstrainAutoShapePoint(g->GetOwnCore()->GetAutoShapeKind(), records, index, to, from,
                                                       constrain, control, next, nextAt);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        records[size_t(index)]->MovePoint(0, p);
        if (next >= 0) records[size_t(next)]->MovePoint(0, nextAt);
        g->ResetShapeAtFrameCache();
        g->SetModifiedUp();
        return true;
      });
      break;
    }
    case Mode::kMotionKey: {
      // The object moves at the keyframe: the keyframe goes where the drag
      // took it (whole twips, as the keyframe tool places them).
      CSymbolObj& object = *m_motion.object;
      CMatrix3 view;
      object.GetParentViewMatrix(view);
      if (view.IsSingular()) break;
      const CDoublePoint by = (MotionPointer(object) - view.InverseTransformPoint(m_press * 20.0)).Round();
      if (!(by == CDoublePoint(0, 0)) && MoveMotionKeyframe(m_stage, object, m_motion.effect, by))
        m_stage.OnDocumentChanged();
      break;
    }
    case Mode::kMotionTangent: {
      CSymbolObj& object = *m_motion.object;
      CMatrix3 view;
      object.GetParentViewMatrix(view);
      if (view.IsSingular()) break;
      const CDoublePoint to = MotionPointer(object).Round();
      CEffectBase* effect = m_motion.effect;
      const int part = m_motion.part;
      if (m_stage.Edit(CString(u"Drag edge for ") + object.GetNameOrTypeName(), [&](CSymbolObj&) {
            if (!SetMotionTangent(object, effect, part, to)) return false;
            object.ResetFrameMatrixCache();
            return true;
          }))
        m_stage.OnDocumentChanged();
      break;
    }
    case Mode::kTextBox: {
      auto* text = dynamic_cast<CTextObj*>(m_shape);
      if (!text) break;
      const int handle = m_textHandle;
      CMatrix3 view;
      text->GetViewMatrix(view, false);
      if (view.IsSingular()) break;
      const CDoublePoint to = view.InverseTransformPoint(m_current * 20.0);
      // The box handle's index as the text numbers them (a field's second
      // point is its first-line indent again).
      const int boxHandle = handle == 1 && text->IsEditText() ? 0 : handle;
      m_stage.Edit(CString(u"Drag edge for ") + text->GetNameOrTypeName(), [&](CSymbolObj&) {
        if (!text->DragBoxHandle(boxHandle, to.x, to.y)) return false;
        text->SetModifiedUp();
        return true;
      });
      break;
    }
    case Mode::kComponentHandle: {
      CSymbolObj* component = m_shape;
      const int index = m_componentHandle;
      const CDoublePoint to = m_current * 20.0;
      m_stage.Edit(CString(u"Drag handle for ") + component->GetNameOrTypeName(), [&](CSymbolObj&) {
        CMatrix3 view;
        const CDoublePoint target = component->GetViewMatrix(view, true).InverseTransformPoint(to);
        if (!MoveComponentHandle(*component, index, target)) return false;
        // The hook's failure keeps its message on the component; the moved
        // handle stays either way.
        component->RunUpdateEvent();
        return true;
      });
      break;
    }
    case Mode::kControl: {
      auto* g = dynamic_cast<CGraphicObj*>(m_shape);
      const int index = m_record, control = m_control;
      const bool cusp = m_altAtStart;
      const CDoublePoint to = m_current * 20.0;
      m_stage.Edit(CString(u"Drag edge for ") + g->GetNameOrTypeName(), [&](CSymbolObj&) {
        CShapeRecord* r = ShapeRecordAt(g, index);
        if (!r || control < 1 || control >= r->GetPointCount()) return false;
        g->NormalizePendingShape();
        if (cusp) {
          // Alt breaks the tangent at the control point's vertex: the
          // vertex the edge ends at for its second control point, the one
          // it starts at for its first.
          CShapeRecord* vertex = control == 2 || r->IsQuadratic() ? r : r->GetPrevious();
          if (vertex && !vertex->IsEdge()) vertex = vertex->GetPrevious();
          if (vertex) vertex->SetVertexType(kVertexCusp, true);
        }
        r->MovePoint(control, ShapeToWindowTwips(g).InverseTransformPoint(to));
        r->InvalidateBounds();
        g->ResetShapeAtFrameCache();
        return true;
      });
      break;
    }
    case Mode::kPoint:
    case Mode::kCurve: {
      auto* g = dynamic_cast<CGraphicObj*>(m_shape);
      const int index = m_record;
      const double t = m_t;
      const CDoublePoint to = m_current * 20.0;
      // A vertex drag among several selected objects is an edit of the
      // timeline that holds them.
      auto* parent = dynamic_cast<CSymbolObj*>(g->GetParent());
      const CString vertexLabel = m_stage.GetSelectedObjects().size() > 1 && parent
                                      ? CString(u"Drag vertex within ") + parent->GetNameOrTypeName()
                                      : CString(u"Drag vertex for ") + g->GetNameOrTypeName();
      if (mode == Mode::kPoint && (m_edgeMove || SelectedPointsInWindow().size() > 1)) {
        // Every selected point moves by the same distance; points of
        // several shapes are one edit of the timeline that holds them.
        std::vector<CGraphicObj*> shapes;
        for (CGraphicObj* s : PointShapes())
          for (CShapeRecord* r : m_stage.PointSelection().GetRecords())
            if (r->GetShapeCore() == s->GetOwnCore()) {
              shapes.push_back(s);
              break;
            }
        if (shapes.empty()) shapes.push_back(g);
        MoveSelectedPoints(shapes, m_current - m_press, m_edgeMove ? CString(u"Drag edge for ") + g->GetNameOrTypeName()
                                                                   : vertexLabel,
                           true);
        break;
      }
      m_stage.Edit(mode == Mode::kPoint ? vertexLabel : CString(u"Drag edge for ") + g->GetNameOrTypeName(),
                   [&](CSymbolObj&) {
        CShapeRecord* r = ShapeRecordAt(g, index);
        if (!r) return false;
        // The points as drawn: a kept perspective goes into them first.
        g->NormalizePendingShape();
        const CDoublePoint target = ShapeToWindowTwips(g).InverseTransformPoint(to);
        if (mode == Mode::kPoint) {
          r->MovePoint(0, target);
        } else {
          // A curve passes through the release point at the parameter it
          // was taken at (the handles across a smooth or symmetrical vertex
          // at either end turning with it).
          auto* edge = dynamic_cast<CEdge*>(r);
          if (!edge || !edge->BendThrough(t, target)) return false;
        }
        r->InvalidateBounds();
        g->ResetShapeAtFrameCache();
        return true;
      });
      break;
    }
    default:
      break;
  }
}

void CSelectTool::OnHover(const SStageMouse& m) {
  EStageCursor cursor = EStageCursor::kArrow;
  if (CSymbolObj* timeline = m_stage.GetTimeline(); timeline && timeline->HasSelection()) {
    int handle = kNoHandle;
    const CDoublePoint t = m.window * 20.0;
    CSymbolObj* o = nullptr;
    CDoublePoint frame[8];
    CDocObj* root = m_stage.GetDocObj();
    const bool reshapeMode = GetEffectiveMode() == ESelectMode::kReshape;
    const bool handles = MayUseHandles(m_stage) && !(m.alt && reshapeMode) && !IsCtrlOverStage() &&
                         !(reshapeMode && root && root->CanUseSelectToolHandles());
    const bool group = CGroupTransform::IsActiveFor(m_stage) && CGroupTransform::GetFrame(m_stage, frame);
    bool rotate = false;
    const int groupHandle = group && handles ? CGroupTransform::HitHandle(frame, m.window, rotate) : -1;
    if (groupHandle >= 0 && !(rotate && !MayRotate(m_stage))) {
      m_cursor = rotate ? (groupHandle >= 4 ? EStageCursor::kSkew : EStageCursor::kRotate)
                 : groupHandle >= 4 && m.control ? EStageCursor::kSkew
                                                 : HandleCursor(frame, groupHandle);
      return;
    }
    if (GetEffectiveMode() == ESelectMode::kPerspective && handles) {
      for (CSymbolObj* s : m_stage.GetSelectedObjects()) {
        CDoublePoint corners[4];
        if (!GetPerspectiveCorners(m_stage, s, corners)) continue;
        for (int i = 0; i < 4; ++i)
          if (corners[i].Distance(m.window) <= 4) {
            m_cursor = HandleCursor(i);
            return;
          }
      }
    }
    for (CSymbolObj* s : group || !handles ? std::vector<CSymbolObj*>() : m_stage.GetSelectedObjects()) {
      CDoublePoint corners[4];
      if (GetPerspectiveCorners(m_stage, s, corners)) continue;
      const int h = s->HitTestHandle(t, false);
      if (h >= 0 && h < 8) {
        o = s;
        handle = h;
      }
    }
    if (!o) o = timeline->FindSelectedChildAt(t.x, t.y, handle, false);
    SHandleQuad q;
    if (o && !MayChangeSelection(m_stage)) {
      // A press here moves nothing.
      cursor = EStageCursor::kNotAllowed;
    } else if (o && handles && handle >= 0 && handle < 8 && m_stage.GetObjectHandles(o, q.h)) {
      handle = FlatFrameHandle(q, handle, m.window);
      if (handle < 4 && InRotateZone(q, handle, m.window))
        cursor = MayRotate(m_stage) ? EStageCursor::kRotate : EStageCursor::kArrow;
      else if (handle >= 4 && (m.control || (InRotateZone(q, handle, m.window) && MayRotate(m_stage))))
        cursor = EStageCursor::kSkew;
      else cursor = HandleCursor(q.h, handle);
    } else if (o) {
      cursor = EStageCursor::kMove;
    }
  }
  if (!(m.alt && GetEffectiveMode() == ESelectMode::kReshape) && !IsCtrlOverStage() && PivotAt(m_stage, m.window))
    cursor = EStageCursor::kMovePivot;
  // A point of a selected shape that a press in the Subselection mode
  // would drag: the point cursor (a vertex, a control point, an edge).
  const std::vector<CSymbolObj*> selection = m_stage.GetSelectedObjects();
  auto* g = selection.size() == 1 ? dynamic_cast<CGraphicObj*>(selection.front()) : nullptr;
  bool point = false;
  for (CSymbolObj* o : selection) {
    if (point || m.control || cursor == EStageCursor::kMovePivot || cursor == EStageCursor::kNotAllowed ||
        GetEffectiveMode() != ESelectMode::kReshape || !MayEditPoints())
      break;
    auto* s = dynamic_cast<CGraphicObj*>(o);
    if (!IsReshapeEditable(m_stage, s)) continue;
    CShapeRecord* record = nullptr;
    int code = kHitNothing;
    double t = 0;
    CShapeWithStyle* part = s->FindRecordAt(m.window * 20.0, record, code, t, kHitModeNormal);
    point = part && record &&
            (code == kHitVertex || code == kHitCurve || code == kHitControl0 || code == kHitControl1);
    // (It wins over a handle lying there, as the press does.)
    if (point) cursor = EStageCursor::kPoint;
  }
  // A text field's box handle, an auto shape's corner or parameter, and a
  // motion path's keyframe or tangent handle: the point cursor, as the
  // press takes them.
  if (cursor != EStageCursor::kNotAllowed && MayUseHandles(m_stage) &&
      !(m.alt && GetEffectiveMode() == ESelectMode::kReshape)) {
    for (CSymbolObj* s : selection) {
      CDoublePoint box[3];
      const int n = GetTextBoxHandles(m_stage, s, box);
      for (int k = 0; k < n; ++k)
        if (box[k].Distance(m.window) <= kTextBoxReach) cursor = EStageCursor::kPoint;
    }
    if (g && selection.size() == 1 && g->IsAutoShape() && !g->IsLocked() && MayEditPoints() &&
        GetEffectiveMode() != ESelectMode::kTransform && AutoShapePointAt(g, m.window) >= 0)
      cursor = EStageCursor::kPoint;
  }
  bool motionKey = false;
  if ((cursor == EStageCursor::kArrow || cursor == EStageCursor::kMove) && MayChangeSelection(m_stage)) {
    std::vector<CSymbolObj*> objects;
    for (CSymbolObj* o : selection)
      if (!o->IsLocked()) objects.push_back(o);
    const SMotionHit hit = HitTestMotionPaths(objects, m.window, true, true);
    if (hit.object && hit.part >= 0) cursor = hit.part == 0 ? EStageCursor::kMove : EStageCursor::kPoint;
    motionKey = hit.object && hit.part == 0;
  }
  CSymbolObj* under = m_stage.HitObject(m.window);
  if (cursor == EStageCursor::kArrow && under) cursor = EStageCursor::kMove;
  // The status bar's hint for the place.
  const bool reshape = GetEffectiveMode() == ESelectMode::kReshape;
  const bool selected = under && std::find(selection.begin(), selection.end(), under) != selection.end();
  switch (cursor) {
    case EStageCursor::kMovePivot:
      // With Alt (or the panels' choice to move both points together) the
      // transformation point goes with it.
      m_hint = PivotMovesTogether(PivotAt(m_stage, m.window), m.alt)
                   ? u"Click-drag-release to move the rotation point"
                   : u"Click-drag-release to move the anchor point";
      break;
    case EStageCursor::kNotAllowed: m_hint = u"The object under the cursor cannot be selected"; break;
    case EStageCursor::kPoint: m_hint = u"Click-drag-release to reshape"; break;
    case EStageCursor::kRotate: m_hint = u"Click-drag-release to rotate the selection"; break;
    case EStageCursor::kSkew: m_hint = u"Click-drag-release to skew the selection"; break;
    case EStageCursor::kSizeNWSE:
    case EStageCursor::kSizeNESW:
    case EStageCursor::kSizeNS:
    case EStageCursor::kSizeWE: m_hint = u"Drag to reshape the selection"; break;
    case EStageCursor::kMove:
      if (motionKey) {
        m_hint = u"Drag to move keyframe";
        break;
      }
      m_hint = selected  ? (reshape ? u"Drag to reshape the selection" : u"Click-drag-release to move selection")
               : reshape ? u"Click and drag to reshape"
                         : u"Click to select, click-drag-release or ctrl+click to multiselect";
      break;
    default:
      m_hint = reshape ? u"Drag to reshape the selection"
                       : u"Click an object to select, click-drag-release or ctrl+click to multiselect";
      break;
  }
  m_cursor = cursor;
}

bool CSelectTool::OnKey(int key, bool shift, bool) {
  CDoublePoint d;
  switch (key) {
    case kStageKeyLeft: d = {-1, 0}; break;
    case kStageKeyRight: d = {1, 0}; break;
    case kStageKeyUp: d = {0, -1}; break;
    case kStageKeyDown: d = {0, 1}; break;
    case kStageKeyDelete:
    case kStageKeyBackspace:
      if (DeleteSelectedPoints()) return true;
      if (m_stage.GetSelectedObjects().empty()) return false;
      return m_stage.Edit(CString(u"Delete"), [](CSymbolObj& timeline) {
        timeline.DeleteSelectedChildren();
        return true;
      });
    default: return false;
  }
  const std::vector<CSymbolObj*> selected = m_stage.GetSelectedObjects();
  if (selected.empty()) return false;
  // One document pixel (ten with shift) whatever the zoom, twice that while
  // the key repeats; a held key is one undo entry, from its first press.
  const bool repeat = m_stage.IsKeyRepeat() && m_nudgeRecorded;
  const double step = (shift ? 10.0 : 1.0) * (repeat ? 2.0 : 1.0) * 20.0 * m_stage.View().GetZoom();
  // The selected points of the one selected shape move instead of it (in
  // the Subselection mode those of every selected shape).
  std::vector<CGraphicObj*> pointShapes;
  for (CSymbolObj* o : selected) {
    auto* g = dynamic_cast<CGraphicObj*>(o);
    if (!g || g->IsLocked() || g->ArePropertiesReadonlyOrLinked() ||
        (selected.size() > 1 && !IsReshapeEditable(m_stage, g)))
      continue;
    for (CShapeRecord* r : m_stage.PointSelection().GetRecords())
      if (r->GetShapeCore() == g->GetOwnCore()) {
        pointShapes.push_back(g);
        break;
      }
  }
  if (!pointShapes.empty()) {
    if (!MayEditPoints()) return true;
    m_nudgeRecorded = MoveSelectedPoints(pointShapes, d * (step / 20.0), CString(u"Move"), !repeat) || repeat;
    return true;
  }
  // Where the movie lets nothing move (between two keys of a previewed
  // frame) the key changes nothing.
  if (!MayChangeSelection(m_stage)) return true;
  if (m_stage.IsKeyAlt()) {
    // Alt: each object's matrix at the current frame moves (the keyframe
    // there, or its placement without one), by document pixels in its
    // timeline whatever the zoom.
    const CDoublePoint twips = d * ((shift ? 10.0 : 1.0) * (repeat ? 2.0 : 1.0) * 20.0);
    const CString altLabel = selected.size() < 2 ? CString(u"Move") : CString();
    m_nudgeRecorded = m_stage.Edit(
                          altLabel,
                          [&](CSymbolObj&) {
                            bool moved = false;
                            for (CSymbolObj* o : selected) {
                              if (o->IsLocked()) continue;
                              CMatrix3 m;
                              o->GetMatrix(m);
                              m.SetTranslation(m.GetTranslation() + twips);
                              o->SetMatrix(m);
                              o->Invalidate();
                              moved = true;
                            }
                            return moved;
                          },
                          !repeat) ||
                      repeat;
    return true;
  }
  // A nudge of several objects has no name of its own.
  const CString label = selected.size() < 2 ? CString(u"Move") : CString();
  m_nudgeRecorded = m_stage.TransformSelection(TranslationMatrix(d * step), label, !repeat) || repeat;
  return true;
}

void CSelectTool::Cancel() {
  // A group the drag had moved goes back to where it stands for the
  // objects.
  if (std::exchange(m_groupDrag, false)) CGroupTransform::Release(false);
  m_mode = Mode::kNone;
  m_moved = false;
  m_pointOverrides.clear();
  m_shape = nullptr;
  m_primary = nullptr;
  m_group = false;
  m_corner = -1;
  PublishDrag(false);
  RepaintFeedback();
}

void CSelectTool::ReleaseDeletedObjects() {
  if ((m_primary && m_primary->IsPendingDeletion()) || (m_shape && m_shape->IsPendingDeletion()) ||
      (m_motion.object && m_motion.object->IsPendingDeletion()) ||
      (m_motion.effect && m_motion.effect->IsPendingDeletion())) {
    m_motion = {};
    Cancel();
  }
}

void CSelectTool::ForgetObject(const CDorvoObj* object) {
  const bool holds = m_mode != Mode::kNone || m_primary || m_shape || m_motion.object;
  if (!holds) return;
  const auto is = [object](const CDorvoObj* held) { return held && held == object; };
  if (object && !is(m_primary) && !is(m_shape) && !is(m_motion.object) && !is(m_motion.effect)) return;
  m_motion = {};
  Cancel();
}

void CSelectTool::EndGroupGesture() {
  if (m_group || m_groupDrag) Cancel();
}

void CSelectTool::RepaintFeedback() { m_stage.InvalidateAllWindow(); }

namespace {

// An edge given by its points, as a polyline in window pixels.
void DrawEdge(IStageOverlay& overlay, const CMatrix3& toWindow, const CDoublePoint* p, int count, uint32_t rgb) {
  CDoublePoint cubic[4] = {p[0], p[0], p[count - 1], p[count - 1]};
  if (count == 3) {
    // A quadratic curve as the cubic it equals.
    cubic[1] = p[0] + (p[1] - p[0]) * (2.0 / 3.0);
    cubic[2] = p[2] + (p[1] - p[2]) * (2.0 / 3.0);
  } else if (count == 4) {
    cubic[1] = p[1];
    cubic[2] = p[2];
  }
  const int steps = count == 2 ? 1 : 24;
  std::vector<CDoublePoint> line;
  line.reserve(size_t(steps) + 1);
  for (int i = 0; i <= steps; ++i)
    line.push_back(toWindow.TransformPointPerspective(CubicBezierPoint(cubic, double(i) / steps)) / 20.0);
  overlay.Polyline(line, false, rgb, false);
}

}  // namespace

namespace {

// The edge whose end is a record's start vertex (across the move of a
// closed contour) and the one that starts at its end vertex, as the point
// moves see them; null for none.
CShapeRecord* EdgeBefore(const CShapeRecord* r) {
  CShapeRecord* p = r->GetPrevious();
  if (p && !p->IsEdge()) p = p->GetPrevious();
  return p && p->IsEdge() && p != r ? p : nullptr;
}
CShapeRecord* EdgeAfter(const CShapeRecord* r) {
  CShapeRecord* n = r->GetNext();
  if (n && !n->IsEdge()) n = n->GetNext();
  return n && n->IsEdge() && n != r ? n : nullptr;
}

// Where the control point `partner` on the other side of vertex `v` goes
// when the one on this side moves to `c`, for the vertex's type; false
// when it stays (a cusp, or a handle pulled onto its vertex, which gives no
// direction).
bool PartnerPosition(int type, const CDoublePoint& v, const CDoublePoint& c, const CDoublePoint& partner,
                     CDoublePoint& out) {
  if (type == kVertexSymmetrical) {
    out = v - (c - v);
    return true;
  }
  if (type != kVertexSmooth) return false;
  const CDoublePoint d = c - v;
  if (d.Length() < 1e-10) return false;
  const double a = std::atan2(d.y, d.x);
  out = v - CDoublePoint(std::cos(a), std::sin(a)) * (partner - v).Length();
  return true;
}

// Looks up the moved points of a drag step by record.
class COverrideMap {
 public:
  explicit COverrideMap(const std::vector<SPointOverride>& list) {
    for (const SPointOverride& o : list) {
      if (o.index < 0 || o.index > 2) continue;
      SEntry& e = m_map[o.record];
      e.set[o.index] = true;
      e.at[o.index] = o.position;
    }
  }
  bool Has(const CShapeRecord* r) const { return m_map.count(r) != 0; }
  bool Has(const CShapeRecord* r, int index) const {
    auto it = m_map.find(r);
    return it != m_map.end() && it->second.set[index];
  }
  CDoublePoint Get(const CShapeRecord* r, int index) const {
    auto it = m_map.find(r);
    return it != m_map.end() && it->second.set[index] ? it->second.at[index] : r->GetPoint(index);
  }

 private:
  struct SEntry {
    bool set[3] = {false, false, false};
    CDoublePoint at[3];
  };
  std::unordered_map<const CShapeRecord*, SEntry> m_map;
};

// The points a move of one vertex by `d` (shape coordinates) changes, as
// CShapeRecord::MovePoint stores them: the vertex (and the move or closing
// edge that shares it), its incoming control point, and the outgoing one of
// the edge after it.
void VertexMoveOverrides(CShapeRecord* r, const CDoublePoint& d, std::vector<SPointOverride>& out) {
  const CDoublePoint target = r->GetPoint(0) + d;
  out.push_back({r, 0, target});
  CShapeRecord* after = r->GetNext();
  if (r->IsEdge() && after && !after->IsEdge()) out.push_back({after, 0, target});
  if (r->GetPointCount() >= 2) {
    out.push_back({r, r->GetPointCount() - 1, r->GetPoint(r->GetPointCount() - 1) + d});
  } else if (!r->IsEdge()) {
    if (CShapeRecord* p = EdgeBefore(r)) {
      out.push_back({p, 0, target});
      if (p->GetPointCount() >= 2) out.push_back({p, p->GetPointCount() - 1, p->GetPoint(p->GetPointCount() - 1) + d});
    }
  }
  CShapeRecord* n = EdgeAfter(r);
  if (n && n->GetPointCount() >= 2 && !(n->IsQuadratic() && n->IsSelected())) out.push_back({n, 1, n->GetPoint(1) + d});
}

// The points a move of the selected points of `g` by `d` changes, as
// CShapeCore::ApplyMatrix stores them: the selected vertices, and the
// control points next to a moving vertex.
void SelectedPointsMoveOverrides(CGraphicObj* g, const CDoublePoint& d, std::vector<SPointOverride>& out) {
  bool previousMoved = false;
  for (CShapeRecord* r : ShapePointRecords(g)) {
    bool moves = r->IsSelected();
    if (!moves && !r->IsEdge()) {
      const CShapeRecord* prev = r->GetPrevious();
      moves = prev && prev->IsSelected();
    }
    const int controls = r->GetControlPointCount();
    if (controls == 2) {
      if (previousMoved) out.push_back({r, 1, r->GetPoint(1) + d});
      if (moves) out.push_back({r, 2, r->GetPoint(2) + d});
    } else if (controls == 1 && (previousMoved || moves)) {
      out.push_back({r, 1, r->GetPoint(1) + d});
    }
    if (moves) out.push_back({r, 0, r->GetPoint(0) + d});
    previousMoved = moves;
  }
}

// An edge's points with the moved ones in their new places: start,
// control points, end (2 to 4).
int MovedEdgePoints(const CShapeRecord* r, const COverrideMap& moved, CDoublePoint out[4]) {
  const int controls = r->GetPointCount() - 1;
  const CShapeRecord* start = r->GetPreviousInList();
  out[0] = start ? moved.Get(start, 0) : r->GetStartPoint();
  for (int k = 1; k <= controls; ++k) out[k] = moved.Get(r, k);
  out[controls + 1] = moved.Get(r, 0);
  return controls + 2;
}

}  // namespace

std::vector<SPointOverride> CSelectTool::PointDragOverrides(CShapeRecord* record, int which, const CDoublePoint& point,
                                                            bool cusp) {
  std::vector<SPointOverride> out;
  if (!record || !record->IsEdge()) return out;
  const int controls = record->GetControlPointCount();
  if (which < 0 || which > 2 || (which == 0 && controls != 2) || (which > 0 && which > controls)) return out;
  // The control point that leaves the record's start vertex, and its
  // partner there: the second control point of the cubic edge before.
  auto startPartner = [&](const CDoublePoint& c, bool broken) {
    CShapeRecord* prev = EdgeBefore(record);
    if (!prev || !prev->IsCubic() || broken) return;
    CDoublePoint to;
    if (PartnerPosition(prev->GetVertexType(), prev->GetPoint(0), c, prev->GetPoint(2), to)) out.push_back({prev, 2, to});
  };
  // The one that reaches its end vertex, and the first control point of the
  // cubic edge after it.
  auto endPartner = [&](const CDoublePoint& c, bool broken) {
    CShapeRecord* next = EdgeAfter(record);
    if (!next || !next->IsCubic() || broken) return;
    CDoublePoint to;
    if (PartnerPosition(record->GetVertexType(), record->GetPoint(0), c, next->GetPoint(1), to)) out.push_back({next, 1, to});
  };
  if (which == 1) {
    out.push_back({record, 1, point});
    // (A quadratic edge's one control point belongs to both ends; the
    // release turns the handle before it, as here.)
    startPartner(point, cusp);
  } else if (which == 2) {
    out.push_back({record, 2, point});
    endPartner(point, cusp);
  } else {
    const CDoublePoint c1 = record->GetPoint(1) + point, c2 = record->GetPoint(2) + point;
    out.push_back({record, 1, c1});
    startPartner(c1, false);
    out.push_back({record, 2, c2});
    endPartner(c2, false);
  }
  return out;
}

void CSelectTool::SetPointDragPreview() {
  m_pointOverrides.clear();
  auto* g = dynamic_cast<CGraphicObj*>(m_shape);
  CShapeRecord* r = g ? ShapeRecordAt(g, m_record) : nullptr;
  if (!r || !m_moved) return;
  const CMatrix3 toWindow = ShapeToWindowTwips(g);
  if (toWindow.IsSingular()) return;
  const CDoublePoint target = toWindow.InverseTransformPoint(m_current * 20.0);
  if (!std::isfinite(target.x) || !std::isfinite(target.y)) return;
  if (m_mode == Mode::kPoint) {
    if (m_edgeMove || SelectedPointsInWindow().size() > 1) {
      // Every selected point moves by the pointer's move (in each shape's
      // own coordinates).
      for (CGraphicObj* s : PointShapes()) {
        const CMatrix3 w = s == g ? toWindow : ShapeToWindowTwips(s);
        if (w.IsSingular()) continue;
        const CDoublePoint d = w.InverseTransformPoint(m_current * 20.0) - w.InverseTransformPoint(m_press * 20.0);
        SelectedPointsMoveOverrides(s, d, m_pointOverrides);
      }
    } else {
      VertexMoveOverrides(r, target - r->GetPoint(0), m_pointOverrides);
    }
  } else if (m_mode == Mode::kControl) {
    m_pointOverrides = PointDragOverrides(r, m_control, target, m_altAtStart);
  } else if (m_mode == Mode::kCurve && r->IsEdge() && m_t > 0.01 && m_t < 0.99) {
    // As the release bends it: through the pointer at the parameter taken.
    const auto* edge = static_cast<const CEdge*>(r);
    const int controls = r->GetControlPointCount();
    if (controls == 0) return;
    const CDoublePoint by = (target - edge->PointAt(m_t)) / ((controls == 1 ? 2.0 : 3.0) * m_t * (1 - m_t));
    m_pointOverrides = controls == 2 ? PointDragOverrides(r, 0, by) : PointDragOverrides(r, 1, r->GetPoint(1) + by);
  }
}

void CSelectTool::DrawEdgePreview(IStageOverlay& overlay) const {
  auto* pressed = dynamic_cast<CGraphicObj*>(m_shape);
  if (!pressed || !m_moved || m_pointOverrides.empty()) return;
  std::vector<CGraphicObj*> shapes = PointShapes();
  if (std::find(shapes.begin(), shapes.end(), pressed) == shapes.end()) shapes.insert(shapes.begin(), pressed);
  for (CGraphicObj* g : shapes) DrawEdgePreviewOf(overlay, g);
}

void CSelectTool::DrawEdgePreviewOf(IStageOverlay& overlay, CGraphicObj* g) const {
  const CMatrix3 toWindow = ShapeToWindowTwips(g);
  const uint32_t rgb = StageHighlightRgb();
  const COverrideMap moved(m_pointOverrides);
  auto at = [&](const CDoublePoint& p) { return toWindow.TransformPointPerspective(p) / 20.0; };
  CDoublePoint p[4];
  // (Only the shape's records as they are now are looked at: the list is
  // matched against them, never followed.)
  const bool handles = m_mode == Mode::kControl || m_mode == Mode::kCurve;
  for (CShapeRecord* r : ShapePointRecords(g)) {
    if (!r->IsEdge()) continue;
    // Every edge with a point that moves, the edges beside a moving vertex
    // among them.
    const CShapeRecord* start = r->GetPreviousInList();
    if (!moved.Has(r) && !(start && moved.Has(start, 0))) continue;
    const int n = MovedEdgePoints(r, moved, p);
    DrawEdge(overlay, toWindow, p, n, rgb);
    if (!handles) continue;
    // The moved control points, each with its tangent from the vertex it
    // leaves: the one dragged and its partner across a smooth or
    // symmetrical vertex.
    for (int k = 1; k <= n - 2; ++k) {
      if (!moved.Has(r, k)) continue;
      const CDoublePoint c = at(p[k]);
      if (n == 3 || k == 1) overlay.Polyline({at(p[0]), c}, false, rgb, false);
      if (n == 3 || k == 2) overlay.Polyline({at(p[n - 1]), c}, false, rgb, false);
      overlay.Handle(c, rgb, true);
    }
  }
}

// Window points the window draws on one pixel (it draws between whole
// pixels).
static bool SamePixel(const CDoublePoint& a, const CDoublePoint& b) {
  return std::lround(a.x) == std::lround(b.x) && std::lround(a.y) == std::lround(b.y);
}

void CSelectTool::DrawShapePoints(IStageOverlay& overlay, CGraphicObj* g, uint32_t rgb, const CDoubleRect* visible) {
  if (!g || g->IsAutoShape()) return;
  CShapeCore* core = g->GetOwnCore();
  if (!core) return;
  const CMatrix3 toWindow = ShapeToWindowTwips(g);
  auto at = [&](const CDoublePoint& p) { return toWindow.TransformPointPerspective(p) / 20.0; };
  // A mark wholly outside the window shows nothing (its half width is 3
  // pixels; a tangent is kept when either end may show).
  auto shows = [&](const CDoublePoint& p) {
    return !visible || (p.x >= visible->left - 4 && p.x <= visible->right + 4 && p.y >= visible->top - 4 &&
                        p.y <= visible->bottom + 4);
  };
  // The marks go to the overlay in batches of one kind, the tangents under
  // the marks: a shape of thousands of vertices is a few paths to draw.
  std::vector<CDoublePoint> vertices, selected, controls, tangents;
  // A dense outline puts many vertices on one pixel: a vertex on the pixel
  // of the last one drawn adds nothing to see (one a pixel away does: it
  // can be pressed on its own). The end of an outline's closing edge is its
  // start again.
  CDoublePoint last(-1e9, -1e9), lastControl(-1e9, -1e9), outlineStart(-1e9, -1e9);
  const CShapePartList& parts = core->GetParts();
  for (POSITION pp = parts.GetHeadPosition(); pp;) {
    CShapeWithStyle* part = parts.GetNext(pp);
    if (!part) continue;
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      CShapeRecord* r = part->GetNext(pos);
      const CDoublePoint v = at(r->GetPoint(0));
      if (!r->IsEdge()) outlineStart = v;
      if (r->IsSelected()) {
        if (shows(v)) selected.push_back(v);
      } else if (!SamePixel(v, last) && !(r->IsEdge() && SamePixel(v, outlineStart))) {
        // (The last mark counts even when it lies outside, so that the
        // marks in the window do not depend on where it is scrolled.)
        if (shows(v)) vertices.push_back(v);
        last = v;
      }
      if (!r->IsEdge() || r->GetPointCount() < 2) continue;
      // The control points of a curve at a selected vertex, as the press
      // finds them, each with its tangent.
      CShapeRecord* before = r->GetPrevious();
      if (before && !before->IsEdge()) before = before->GetPrevious();
      const bool endSelected = r->IsSelected(), startSelected = before && before->IsSelected();
      if (!endSelected && !startSelected) continue;
      const CDoublePoint start = at(r->GetStartPoint());
      const int count = r->GetPointCount() - 1;
      for (int k = 1; k <= count; ++k) {
        const CDoublePoint c = at(r->GetPoint(k));
        // Like the vertices, a control point within 3 pixels of the last one
        // drawn adds nothing to see, nor does a tangent under a pixel long.
        if (std::fabs(c.x - lastControl.x) < 3 && std::fabs(c.y - lastControl.y) < 3) continue;
        lastControl = c;
        // A cubic's first control point belongs to its start, the second to
        // its end; a quadratic's one to both.
        auto tangent = [&](const CDoublePoint& from) {
          if ((std::fabs(from.x - c.x) >= 1 || std::fabs(from.y - c.y) >= 1) && (shows(from) || shows(c))) {
            tangents.push_back(from);
            tangents.push_back(c);
          }
        };
        if (count == 1 || k == 1) tangent(start);
        if (count == 1 || k == 2) tangent(v);
        if (shows(c)) controls.push_back(c);
      }
    }
  }
  if (!tangents.empty()) overlay.Segments(tangents, rgb);
  if (!vertices.empty()) overlay.Handles(vertices, rgb, false);
  if (!selected.empty()) overlay.Points(selected, rgb);
  if (!controls.empty()) overlay.Handles(controls, rgb, true);
}

std::vector<std::vector<CDoublePoint>> CSelectTool::ShapeOutline(CGraphicObj* g) {
  std::vector<std::vector<CDoublePoint>> lines;
  CShapeCore* core = g ? g->GetOwnCore() : nullptr;
  if (!core) return lines;
  const CMatrix3 toWindow = ShapeToWindowTwips(g);
  auto at = [&](const CDoublePoint& p) { return toWindow.TransformPointPerspective(p) / 20.0; };
  // A curve is drawn in steps of about two pixels along its control
  // polygon (at most eight), and a point on the same pixel as the last one
  // kept adds nothing to see (the window draws lines between whole
  // pixels): a dense outline of thousands of short edges draws as a line
  // of about one point per pixel of its length, not of eight per edge.
  constexpr int kMaxSteps = 8;
  constexpr double kStepPixels = 2;
  std::vector<CDoublePoint> line;
  auto add = [&](const CDoublePoint& p) {
    if (!line.empty() && SamePixel(p, line.back())) return;
    line.push_back(p);
  };
  CDoublePoint lastEnd;
  auto flush = [&] {
    // The run ends where its last edge does.
    if (line.size() >= 2 && SamePixel(lastEnd, line.back())) line.back() = lastEnd;
    else if (!line.empty() && !(line.back() == lastEnd)) line.push_back(lastEnd);
    if (line.size() >= 2) lines.push_back(std::move(line));
    line.clear();
  };
  auto steps = [&](std::initializer_list<CDoublePoint> polygon) {
    double length = 0;
    const CDoublePoint* previous = nullptr;
    for (const CDoublePoint& p : polygon) {
      if (previous) length += previous->Distance(p);
      previous = &p;
    }
    if (!std::isfinite(length)) return kMaxSteps;
    return std::clamp(int(std::ceil(length / kStepPixels)), 1, kMaxSteps);
  };
  const CShapePartList& parts = core->GetParts();
  for (POSITION pp = parts.GetHeadPosition(); pp;) {
    CShapeWithStyle* part = parts.GetNext(pp);
    if (!part) continue;
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      CShapeRecord* r = part->GetNext(pos);
      if (!r->IsEdge()) {
        // A move starts a new run.
        flush();
        continue;
      }
      const CDoublePoint s = r->GetStartPoint(), e = r->GetPoint(0);
      const CDoublePoint ws = at(s), we = at(e);
      if (line.empty()) line.push_back(ws);
      if (r->IsQuadratic()) {
        const CDoublePoint c = r->GetPoint(1);
        const int n = steps({ws, at(c), we});
        for (int k = 1; k < n; ++k) {
          const double t = double(k) / n, u = 1 - t;
          add(at(s * (u * u) + c * (2 * u * t) + e * (t * t)));
        }
      } else if (r->IsCubic()) {
        const CDoublePoint c1 = r->GetPoint(1), c2 = r->GetPoint(2);
        const int n = steps({ws, at(c1), at(c2), we});
        for (int k = 1; k < n; ++k) {
          const double t = double(k) / n, u = 1 - t;
          add(at(s * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + e * (t * t * t)));
        }
      }
      add(we);
      lastEnd = we;
    }
    flush();
  }
  return lines;
}

void CSelectTool::DrawOverlay(IStageOverlay& overlay) {
  // Feedback only while a drag runs (after the release the picture shows
  // the result).
  if (!m_moved || m_mode == Mode::kNone) return;
  constexpr uint32_t kFeedback = 0x000000;
  if (m_mode == Mode::kRubber) {
    overlay.Polyline({m_press, {m_current.x, m_press.y}, m_current, {m_press.x, m_current.y}}, true, kFeedback, true);
    return;
  }
  if (m_mode == Mode::kPoint) {
    // The selected points where the drag puts them.
    const std::vector<CDoublePoint> points = SelectedPointsInWindow();
    DrawEdgePreview(overlay);
    for (const CDoublePoint& p : points) overlay.Point(p + (m_current - m_press), StageHighlightRgb());
    if (points.size() <= 1) overlay.Handle(m_current, StageHighlightRgb(), true);
    return;
  }
  if (m_mode == Mode::kAutoPoint) {
    overlay.Polyline({m_press, m_current}, false, kFeedback, true);
    overlay.Handle(m_current, StageSpecialHandleRgb(), true);
    return;
  }
  if (m_mode == Mode::kCurve || m_mode == Mode::kComponentHandle || m_mode == Mode::kControl) {
    DrawEdgePreview(overlay);
    overlay.Handle(m_current, StageHighlightRgb(), true);
    return;
  }
  if (m_mode == Mode::kPivot) {
    DrawPivot(overlay, m_current, StageHighlightRgb());
    return;
  }
  if ((m_mode == Mode::kMotionKey || m_mode == Mode::kMotionTangent) && m_motion.object) {
    // The keyframe where the drag puts it, with the pieces beside it; a
    // tangent from the keyframe it leaves to the pointer.
    CMatrix3 view;
    m_motion.object->GetParentViewMatrix(view);
    auto toWindow = [&](const CDoublePoint& p) { return view.TransformPoint(p) / 20.0; };
    const std::vector<SMotionPiece> path = MotionPathOf(*m_motion.object);
    for (size_t i = 0; i < path.size(); ++i) {
      const SMotionPiece& piece = path[i];
      if (m_mode == Mode::kMotionTangent) {
        if (piece.effect != m_motion.effect) continue;
        overlay.Polyline({toWindow(m_motion.part == 1 ? piece.start : piece.end), m_current}, false, kFeedback, true);
        continue;
      }
      const bool endsHere = piece.effect == m_motion.effect && m_motion.effect;
      const bool startsHere = m_motion.effect ? i > 0 && path[i - 1].effect == m_motion.effect : i == 0;
      if (endsHere) overlay.Polyline({toWindow(piece.start), m_current}, false, kFeedback, true);
      if (startsHere) overlay.Polyline({m_current, toWindow(piece.end)}, false, kFeedback, true);
    }
    overlay.Handle(m_current, kFeedback, m_mode == Mode::kMotionTangent);
    return;
  }
  if (m_mode == Mode::kTextBox) {
    // The box from its fixed corner to the pointer.
    CDoublePoint box[3];
    CDoublePoint h[8];
    if (GetTextBoxHandles(m_stage, m_shape, box) > 0 && m_stage.GetObjectHandles(m_shape, h)) {
      if (m_textHandle == 2) {
        overlay.Polyline({h[0], {m_current.x, h[0].y}, {m_current.x, m_current.y > h[0].y ? m_current.y : h[2].y},
                          {h[0].x, m_current.y > h[0].y ? m_current.y : h[2].y}},
                         true, kFeedback, true);
      } else {
        overlay.Polyline({{m_current.x, h[0].y}, {m_current.x, h[2].y}}, false, kFeedback, true);
      }
    }
    overlay.Handle(m_current, StageSpecialHandleRgb(), true);
    return;
  }
  if (m_mode == Mode::kPerspective) {
    const CDoublePoint* q = m_perspectiveQuad;
    overlay.Polyline({q[0], q[1], q[2], q[3]}, true, kFeedback, true);
    return;
  }
  const CMatrix3 w = PreviewMatrix();
  for (const auto& q : m_outlines) {
    std::vector<CDoublePoint> moved;
    for (const CDoublePoint& p : q) moved.push_back(w.TransformPoint(p));
    overlay.Polyline(moved, true, kFeedback, true);
  }
  for (const auto& line : m_shapeOutlines) {
    std::vector<CDoublePoint> moved;
    for (const CDoublePoint& p : line) moved.push_back(w.TransformPoint(p));
    overlay.Polyline(moved, false, StageHighlightRgb(), false);
  }
}
