#include "stage/shape_tools.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <memory>

#include "base/values/bezier.h"
#include "base/values/double_point_array.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "model/handle_drag.h"
#include "document/doc_obj.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "stage/stage_controller.h"
#include "model/dorvo_obj.h"
#include "geometry/shape_point_selection.h"
#include "stage/select_tool.h"

namespace {

constexpr uint32_t kFeedback = 0x000000;

std::vector<CDoublePoint> ToWindow(const CStageController& stage, const std::vector<CDoublePoint>& doc) {
  std::vector<CDoublePoint> out;
  out.reserve(doc.size());
  for (const CDoublePoint& p : doc) out.push_back(stage.DocToWindow(p));
  return out;
}

}  // namespace

// ---- rectangle, ellipse, line ----

CSymbolObj* DrawingTarget(const CStageController& stage, CMatrix3* view) {
  CSymbolObj* timeline = stage.GetTimeline();
  if (!timeline) return nullptr;
  CSymbolObj* target = timeline;
  // A symbol inside the timeline only (a clip opened on its own does not
  // hand its shapes up to what holds it).
  if (CSymbolObj* edited = CSymbolObj::GetSelectedSymbolForEdit(timeline); edited && edited != timeline)
    for (CDorvoObj* o = edited->GetParentObj(); o; o = o->GetParentObj())
      if (o == timeline) {
        target = edited;
        break;
      }
  // A group opened for editing with nothing selected inside it yet.
  if (target == timeline && timeline->HasSingleSelection())
    if (auto* opened = dynamic_cast<CSymbolObj*>(timeline->GetFirstSelectedChild());
        opened && opened != timeline && (opened->IsPlainSymbolObj() || opened->IsSpriteObj()) &&
        opened->IsExpanded() && opened->HasChildren() && !opened->IsReadonlyChildren() && !opened->IsEditingSymbol())
      target = opened;
  if (view) {
    if (target == timeline) {
      // The timeline's twips are the document's.
      *view = stage.View().GetViewMatrix();
    } else {
      target->GetViewMatrix(*view, false);
    }
  }
  return target;
}

CDoublePoint CBoxShapeTool::ToWindow(const CDoublePoint& local) const { return m_view.TransformPoint(local) / 20.0; }

CDoublePoint CBoxShapeTool::ToDoc(const CDoublePoint& local) const { return m_stage.WindowToDoc(ToWindow(local)); }

CDoublePoint CBoxShapeTool::Constrained(const CDoublePoint& window, bool constrain) const {
  // Snapped where the movie snaps (its twips), then in the target's own.
  const CDoublePoint snapped = m_stage.DocToWindow(m_stage.Snap(m_stage.WindowToDoc(window)));
  CDoublePoint q = m_view.IsSingular() ? snapped * 20.0 : m_view.InverseTransformPoint(snapped * 20.0);
  if (!constrain) return q;
  // The line keeps its larger offset and goes level, upright or diagonal
  // (the same rule as the pen's), so a near-level drag ends exactly level
  // where the pointer's column is rather than on an arc through it.
  if (m_kind == kLine) return ConstrainTo45(q, m_start).Round();
  const CDoublePoint d = q - m_start;
  const double s = std::max(std::fabs(d.x), std::fabs(d.y));
  // A zero offset counts as positive.
  auto sign = [](double v) { return v < 0 ? -1.0 : 1.0; };
  return (m_start + CDoublePoint(s * sign(d.x), s * sign(d.y))).Round();
}

void CShapeDragMark::Begin(CStageController& stage, const CDoublePoint& window) {
  End();
  // Down to the innermost object under the point: a shape inside a group
  // or a clip is the one marked.
  CSymbolObj* hit = stage.HitObject(window);
  const CDoublePoint t = window * 20.0;
  while (hit && !dynamic_cast<CGraphicObj*>(hit) && !hit->IsTextObj() && hit->HasChildren()) {
    CSymbolObj* inner = hit->FindChildAt(0, t.x, t.y);
    if (!inner || inner == hit) break;
    hit = inner;
  }
  m_graphic = dynamic_cast<CGraphicObj*>(hit);
  if (!m_graphic) return;
  m_graphic->SetToolDragFlag(true);
  stage.InvalidateAllWindow();
}

void CShapeDragMark::End() {
  if (m_graphic) m_graphic->SetToolDragFlag(false);
  m_graphic = nullptr;
}

void CShapeDragMark::ReleaseDeleted() {
  if (m_graphic && m_graphic->IsPendingDeletion()) m_graphic = nullptr;
}

void CShapeDragMark::Draw(IStageOverlay& overlay) const {
  if (!m_graphic || !m_graphic->IsToolDragFlagSet()) return;
  for (const std::vector<CDoublePoint>& line : CSelectTool::ShapeOutline(m_graphic))
    overlay.Polyline(line, false, StageHighlightRgb(), true);
}

void CBoxShapeTool::OnPress(const SStageMouse& m) {
  m_pressWindow = m.window;
  m_mark.End();
  m_active = true;
  m_moved = false;
  m_hasLast = false;
  m_view = CMatrix3();
  DrawingTarget(m_stage, &m_view);
  m_start = m_end = Constrained(m.window, false);
  m_stage.ShowStatusCoordinates(ToDoc(m_start));
  Services().SetStatusText(CString(m_kind == kRectangle ? u"Drag to define rectangle; Hold Shift for square"
                                   : m_kind == kEllipse ? u"Drag to draw ellipse; Hold Shift for circle"
                                                        : u"Drag to draw line; Use Shift to constrain to 45 degree multiples"));
}

void CBoxShapeTool::OnDrag(const SStageMouse& m) {
  if (!m_active) return;
  if (!m_moved && ToWindow(m_start).Distance(m.window) < 3) return;
  if (!m_moved) m_mark.Begin(m_stage, m_pressWindow);
  m_moved = true;
  CDoublePoint current = Constrained(m.window, m.shift);
  if (m_stage.IsSpaceHeld()) {
    // Space held: the drawn shape moves with the pointer instead of
    // growing.
    const CDoublePoint by = current - (m_hasLast ? m_last : m_start);
    m_start = m_start + by;
    m_end = m_end + by;
  } else {
    m_end = current;
  }
  // The size readout (movie pixels) of the step before, as the rubber band
  // shows it.
  if (m_hasLast) {
    const CDoublePoint d = (m_last - m_start) / 20.0;
    char readout[96];
    if (m_kind == kLine) std::snprintf(readout, sizeof readout, "dx=%.1f dy=%.1f len=%.1f", d.x, d.y, d.Length());
    else std::snprintf(readout, sizeof readout, "dx=%.1f dy=%.1f", d.x, d.y);
    m_stage.ShowReadout(CString::FromUtf8(readout));
  }
  m_last = m_stage.IsSpaceHeld() ? current : m_end;
  m_hasLast = true;
  m_stage.ShowDragCoordinates(ToDoc(m_end));
  m_stage.InvalidateAllWindow();
}

void CBoxShapeTool::OnRelease(const SStageMouse& m) {
  if (!m_active) return;
  m_active = false;
  m_mark.End();
  m_stage.InvalidateAllWindow();
  // A plain click picks the style of the shape under the pointer.
  if (!m_moved) {
    TakeTemplateFromShapeAt(m_stage, m.window);
    return;
  }
  if (!m_stage.IsSpaceHeld()) m_end = Constrained(m.window, m.shift);
  m_stage.ShowStatusCoordinates(ToDoc(m_end));
  // A drag that came back to its start still draws: a degenerate shape.
  const CRect r(LONG(std::lround(std::min(m_start.x, m_end.x))), LONG(std::lround(std::min(m_start.y, m_end.y))),
                LONG(std::lround(std::max(m_start.x, m_end.x))), LONG(std::lround(std::max(m_start.y, m_end.y))));
  const CRect line(LONG(std::lround(m_start.x)), LONG(std::lround(m_start.y)), LONG(std::lround(m_end.x)),
                   LONG(std::lround(m_end.y)));
  static const char16_t* const kLabels[] = {u"Add rectangle to ", u"Add ellipse to ", u"Add line to "};
  // Into the group opened for editing, or the timeline.
  CSymbolObj* target = DrawingTarget(m_stage);
  if (!target || target->IsReadonlyChildren()) return;
  if (m_stage.Edit(CString(kLabels[m_kind]) + target->GetNameOrTypeName(), [&](CSymbolObj&) {
    switch (m_kind) {
      case kRectangle: return target->AddRectangleShape(r) != nullptr;
      case kEllipse: return target->AddEllipseShape(r) != nullptr;
      case kLine: return target->AddLineShape(line) != nullptr;
    }
    return false;
  }))
    m_stage.OnOperationDone();
}

bool TakeTemplateFromShapeAt(CStageController& stage, const CDoublePoint& window) {
  CDocObj* movie = stage.GetDocObj();
  CSymbolObj* timeline = stage.GetTimeline();
  if (!movie || !timeline) return false;
  // The shape is looked for inside the group (or other symbol) the user has
  // selected, so a style can be picked up without opening it; with nothing
  // selected, among the timeline's own objects.
  auto* target = dynamic_cast<CSymbolObj*>(timeline->GetSelectedLeafSymbol(true));
  if (!target) target = timeline;
  CDorvoObj* picked = nullptr;
  if (target->HasChildren()) {
    const CDoublePoint t = window * 20.0;
    picked = target->IsSymbolEditor() ? target->GetChildren().GetHead() : target->FindChildAt(0, t.x, t.y);
  }
  auto* g = dynamic_cast<CGraphicObj*>(picked);
  if (g && g != target) movie->TakeTemplateFrom(g);
  // The target stays (or becomes) the selection, and the panels show it.
  if (target != timeline) target->GetParent()->ChangeSelection(target, false, false, false);
  stage.NotifySelectionChanged();
  return g != nullptr && g != target;
}

void CBoxShapeTool::DrawOverlay(IStageOverlay& overlay) {
  if (!m_active) return;
  m_mark.Draw(overlay);
  // In the highlight colour, through the target's matrix (a turned or
  // slanted group shows the box it gets); the ellipse inside its box.
  const uint32_t rgb = StageHighlightRgb();
  const CDoublePoint a = m_start, b = m_end;
  if (m_kind == kLine) {
    overlay.Polyline({ToWindow(a), ToWindow(b)}, false, rgb, false);
    return;
  }
  overlay.Polyline({ToWindow(a), ToWindow({b.x, a.y}), ToWindow(b), ToWindow({a.x, b.y})}, true, rgb, false);
  if (m_kind == kEllipse) {
    std::vector<CDoublePoint> e;
    const CDoublePoint c = (a + b) / 2.0, r = (b - a) / 2.0;
    for (int i = 0; i < 48; ++i) {
      const double t = i * 2 * M_PI / 48;
      e.push_back(ToWindow(c + CDoublePoint(r.x * std::cos(t), r.y * std::sin(t))));
    }
    overlay.Polyline(e, true, rgb, false);
  }
}

// ---- paths ----

CSymbolObj* AddPathShape(CSymbolObj& timeline, const std::vector<CDoublePoint>& points, bool closed) {
  return AddCurvedPathShape(timeline, points, std::vector<BYTE>(points.size(), 1), closed);
}

CSymbolObj* AddCurvedPathShape(CSymbolObj& timeline, const std::vector<CDoublePoint>& points,
                               const std::vector<BYTE>& anchors, bool closed) {
  if (points.size() < 2 || anchors.size() != points.size() || !anchors.front() || !anchors.back()) return nullptr;
  CSymbolObj* made = timeline.AddShapeAtPoint(LONG(std::lround(points[0].x)), LONG(std::lround(points[0].y)), !closed,
                                              false);
  auto* g = dynamic_cast<CGraphicObj*>(made);
  if (!g) return made;
  // The path goes into the shape as placed, not as the previewed frame
  // shows it; the panels keep off it until it is whole.
  CPlacementLockScope drawing(g);
  CShapeCore* core = g->GetOwnCore();
  CShapeWithStyle* part = core->GetFirstShape();
  if (!part) return made;
  int line = part->GetLineStyleCount() > 0 ? 1 : 0;
  // An open stroke without the template's line gets a hairline to be seen
  // by; a closed one shows its fill.
  if (!line && !closed) line = part->GetLineStyles().AddSolid(core->GetStyleDocument(), CColor(0, 0, 0, 255), 0);
  const int fill = closed && part->GetFillStyleCount() > 0 ? 1 : 0;
  // The shape's own coordinates: the new shape's move-to sits at its place.
  CMatrix3 m;
  g->GetMatrix(m);
  const CMatrix3 toShape = MatMul(core->GetScaledMatrix(), m).GetInverse();
  auto at = [&](size_t i) { return toShape.TransformPoint(points[i]).ToPoint(); };
  // Each anchor ends an edge: straight, or curved by the control points
  // before it (one: quadratic, two: cubic).
  std::vector<size_t> controls;
  for (size_t i = 1; i < points.size(); ++i) {
    if (!anchors[i]) {
      controls.push_back(i);
      continue;
    }
    CEdge* edge = part->AddEdge(at(i), line, 0, fill);
    for (size_t c = 0; edge && c < controls.size() && c < 2; ++c) edge->AddControlPoint(at(controls[c]));
    controls.clear();
  }
  if (closed && points.back().Distance(points.front()) > 0.5) part->AddEdge(at(0), line, 0, fill);
  g->CenterSymbolOnOrigin();
  g->ResetShapeAtFrameCache();
  return made;
}

namespace {

// A stroke (document twips) as a new shape in the drawing target: one undo
// entry "Add path to " and the target's name. True when it was added.
bool AddStroke(CStageController& stage, std::vector<CDoublePoint> points, const std::vector<BYTE>& anchors,
               bool closed) {
  CMatrix3 view;
  CSymbolObj* target = DrawingTarget(stage, &view);
  if (!target || target->IsReadonlyChildren() || points.size() < 2) return false;
  if (target != stage.GetTimeline()) {
    // In the coordinates of the group it goes into.
    if (view.IsSingular()) return false;
    for (CDoublePoint& p : points) p = view.InverseTransformPoint(stage.DocToWindow(p) * 20.0);
  }
  return stage.Edit(CString(u"Add path to ") + target->GetNameOrTypeName(), [&](CSymbolObj&) {
    return AddCurvedPathShape(*target, points, anchors, closed) != nullptr;
  });
}

}  // namespace

EStageCursor CPencilTool::GetCursor() const {
  if (m_points.empty()) return EStageCursor::kPencil;
  if (m_alt) return EStageCursor::kPencilClose;
  if (m_points.size() >= 2 && m_stage.DocToWindow(m_points.back()).Distance(m_stage.DocToWindow(m_points.front())) <= 3)
    return EStageCursor::kPencilClose;
  return EStageCursor::kPencil;
}

void CPencilTool::OnPress(const SStageMouse& m) {
  m_pressWindow = m.window;
  m_mark.End();
  m_alt = m.alt;
  m_points.clear();
  m_points.push_back(m_stage.WindowToDoc(m.window));
  m_last = m_points.back();
  m_stage.ShowStatusCoordinates(m_points.back());
  Services().SetStatusText(CString(u"Drag to draw curve; Curve is smoothed on release"));
}

void CPencilTool::OnDrag(const SStageMouse& m) {
  if (m_points.empty()) return;
  m_alt = m.alt;
  const CDoublePoint p = m_stage.WindowToDoc(m.window);
  if (m_stage.IsSpaceHeld()) {
    // Space held: the stroke so far moves with the pointer.
    const CDoublePoint by = p - m_last;
    for (CDoublePoint& q : m_points) q = q + by;
    m_last = p;
    m_stage.InvalidateAllWindow();
    return;
  }
  m_last = p;
  if (p.Distance(m_points.back()) * m_stage.View().GetZoom() / 20.0 < 1) return;
  if (m_points.size() == 1) m_mark.Begin(m_stage, m_pressWindow);
  m_points.push_back(p);
  m_stage.InvalidateAllWindow();
}

void CPencilTool::OnRelease(const SStageMouse& m) {
  if (m_points.empty()) {
    m_mark.End();
    return;
  }
  // Released within 3 pixels of the start, or with Alt held: a closed,
  // filled stroke.
  const bool closed = m_points.size() > 1 && (m.alt || m_stage.DocToWindow(m_points.front()).Distance(m.window) <= 3);
  if (closed) m_points.push_back(m_points.front());
  else OnDrag(m);
  m_mark.End();
  std::vector<CDoublePoint> stroke;
  stroke.swap(m_points);
  m_stage.InvalidateAllWindow();
  // A plain click picks the style of the shape under the pointer.
  if (stroke.size() < 2) {
    TakeTemplateFromShapeAt(m_stage, m.window);
    return;
  }
  CDocObj* movie = m_stage.GetDocObj();
  const int amount = movie ? movie->GetPencilSmoothing() : 50;
  if (stroke.size() > 2 && movie && movie->GetPencilOption() && m_stage.adjustSmoothing) {
    // The dialog opens once the release has been handled.
    if (m_stage.afterInput) m_stage.afterInput([this, stroke, closed] { AdjustAndAdd(stroke, closed); });
    else AdjustAndAdd(stroke, closed);
    return;
  }
  std::vector<CDoublePoint> points;
  std::vector<BYTE> anchors;
  FitStroke(m_stage, stroke, amount, points, anchors);
  if (AddStroke(m_stage, points, anchors, closed)) m_stage.OnOperationDone();
}

void CPencilTool::AdjustAndAdd(const std::vector<CDoublePoint>& stroke, bool closed) {
  CDocObj* movie = m_stage.GetDocObj();
  if (!movie || !m_stage.GetTimeline()) return;
  CStageController::SStrokeSmoothing s;
  for (const CDoublePoint& p : stroke) s.points.push_back(m_stage.DocToWindow(p) * 20.0);
  s.breaks.assign(s.points.size(), 0);
  s.amount = movie->GetPencilSmoothing();
  s.preview = [this](const std::vector<CPoint>& path, const std::vector<BYTE>& flags) {
    m_preview = path;
    m_previewFlags = flags;
    m_stage.InvalidateAllWindow();
  };
  const bool ok = m_stage.adjustSmoothing && m_stage.adjustSmoothing(s);
  m_preview.clear();
  m_previewFlags.clear();
  m_stage.InvalidateAllWindow();
  if (ok && s.result.size() == s.flags.size() && !s.result.empty()) {
    // The amount chosen is the movie's from now on; it is kept before the
    // shape's undo entry, so an undo leaves it.
    movie->SetPencilSmoothing(s.amount);
    AddSmoothed(s.result, s.flags, closed);
    return;
  }
  // Cancelled: smoothed as the movie says.
  std::vector<CPoint> path;
  std::vector<BYTE> flags;
  SmoothStroke(s.points.data(), int(s.points.size()), s.breaks.data(), movie->GetPencilSmoothing(), path, flags);
  AddSmoothed(path, flags, closed);
}

void CPencilTool::AddSmoothed(const std::vector<CPoint>& path, const std::vector<BYTE>& flags, bool closed) {
  std::vector<CDoublePoint> points;
  std::vector<BYTE> anchors;
  for (size_t i = 0; i < path.size() && i < flags.size(); ++i) {
    points.push_back(m_stage.WindowToDoc(CDoublePoint(path[i].x, path[i].y) / 20.0));
    anchors.push_back(flags[i] ? 1 : 0);
  }
  if (AddStroke(m_stage, points, anchors, closed)) m_stage.OnOperationDone();
}

void FitStroke(const CStageController& stage, const std::vector<CDoublePoint>& stroke, int amount,
               std::vector<CDoublePoint>& points, std::vector<BYTE>& anchors) {
  points.clear();
  anchors.clear();
  if (stroke.empty()) return;
  // Fitted in window twips, so that the smoothing is the same on the
  // screen at every zoom.
  std::vector<CDoublePoint> window;
  for (const CDoublePoint& p : stroke) window.push_back(stage.DocToWindow(p) * 20.0);
  std::vector<CPoint> out;
  std::vector<BYTE> flags;
  SmoothStroke(window.data(), int(window.size()), nullptr, amount, out, flags);
  for (size_t i = 0; i < out.size(); ++i) {
    points.push_back(stage.WindowToDoc(CDoublePoint(out[i].x, out[i].y) / 20.0));
    anchors.push_back(flags[i] ? 1 : 0);
  }
}

void CPencilTool::DrawOverlay(IStageOverlay& overlay) {
  m_mark.Draw(overlay);
  if (m_points.size() > 1) overlay.Polyline(ToWindow(m_stage, m_points), false, kFeedback, false);
  if (m_preview.empty()) return;
  // The smoothed path: straight between two anchors, else curved through
  // the control points between them; a small ring on every anchor.
  std::vector<CDoublePoint> line;
  std::vector<CDoublePoint> controls;
  for (size_t i = 0; i < m_preview.size() && i < m_previewFlags.size(); ++i) {
    const CDoublePoint p = CDoublePoint(m_preview[i].x, m_preview[i].y) / 20.0;
    if (!m_previewFlags[i]) {
      controls.push_back(p);
      continue;
    }
    if (!line.empty() && !controls.empty()) {
      CDoublePoint cubic[4] = {line.back(), controls.front(), controls.size() > 1 ? controls[1] : controls.front(), p};
      for (int k = 1; k < 16; ++k) line.push_back(CubicBezierPoint(cubic, k / 16.0));
    }
    controls.clear();
    line.push_back(p);
    overlay.Handle(p, kFeedback, true);
  }
  if (line.size() > 1) overlay.Polyline(line, false, kFeedback, false);
}

namespace {

// A point of a shape's own coordinates for a document point, and back.
CDoublePoint DocToShape(const CStageController& stage, CGraphicObj* g, const CDoublePoint& doc) {
  return ShapeToWindowTwips(g).InverseTransformPoint(stage.DocToWindow(doc) * 20.0);
}
CDoublePoint ShapeToDoc(const CStageController& stage, CGraphicObj* g, const CDoublePoint& p) {
  return stage.WindowToDoc(ShapeToWindowTwips(g).TransformPointPerspective(p) / 20.0);
}

// The graphic's shape is edited in place: its pending placement goes into
// its points first, its cached frames after. Without `record` the change
// joins the undo entry the gesture already made.
bool EditShape(CStageController& stage, CGraphicObj* g, const CString& label,
               const std::function<bool(CSymbolObj& timeline)>& edit, bool record = true) {
  return stage.Edit(
      label,
      [&](CSymbolObj& timeline) {
        g->NormalizePendingShape();
        if (!edit(timeline)) return false;
        g->ResetShapeAtFrameCache();
        return true;
      },
      record);
}

CShapeWithStyle* PartAt(CGraphicObj* g, int index) {
  CShapeCore* core = g ? g->GetOwnCore() : nullptr;
  if (!core || index < 0) return nullptr;
  int i = 0;
  for (POSITION pos = core->GetParts().GetHeadPosition(); pos; ++i) {
    CShapeWithStyle* part = core->GetParts().GetNext(pos);
    if (i == index) return part;
  }
  return nullptr;
}

int PartIndex(CGraphicObj* g, CShapeWithStyle* part) {
  CShapeCore* core = g ? g->GetOwnCore() : nullptr;
  int i = 0;
  for (POSITION pos = core ? core->GetParts().GetHeadPosition() : nullptr; pos; ++i)
    if (core->GetParts().GetNext(pos) == part) return i;
  return -1;
}

// The edge into an anchor (the record itself when it is an edge) and the
// edge out of it (the next record of its outline, when that is an edge).
CEdge* EdgeInto(CShapeRecord* r) { return r && r->IsEdge() ? static_cast<CEdge*>(r) : nullptr; }
CEdge* EdgeOutOf(CShapeRecord* r) {
  CShapeRecords* part = r ? r->GetOwnerList() : nullptr;
  CShapeRecord* next = part ? part->GetRecordAfter(r->GetListPosition()) : nullptr;
  return next && next->IsEdge() ? static_cast<CEdge*>(next) : nullptr;
}

CEdge* AsCubic(CEdge* e) {
  if (e && !e->IsCubic()) e->ConvertToCubic();
  return e;
}

bool IsZero(const CDoublePoint& p) { return std::fabs(p.x) < 1e-10 && std::fabs(p.y) < 1e-10; }

// The graphics the pen may edit: drawn shapes (not auto shapes), unlocked.
bool PenEditable(CGraphicObj* g) { return g && !g->IsAutoShape() && !g->IsLocked() && g->GetOwnCore(); }

// The line of a new edge: the outline's last edge's, or, on an outline
// without edges yet, its first line style.
int LastLineStyle(CShapeWithStyle* part) {
  int line = part->GetLineStyleCount() > 0 ? 1 : 0;
  for (POSITION pos = part->GetHeadPosition(); pos;)
    if (auto* e = dynamic_cast<CEdge*>(part->GetNext(pos))) line = e->GetLineStyleIndex();
  return line;
}

// The outlines that hold `record` of the shape's own core and its
// counterparts in the other key shapes of the same structure; the own
// outline first.
std::vector<CShapeWithStyle*> MatchingParts(CGraphicObj* g, CShapeRecord* record) {
  std::vector<CShapeRecord*> records;
  if (g) g->CollectMatchingRecords(record, records);
  std::vector<CShapeWithStyle*> parts;
  for (CShapeRecord* r : records)
    if (auto* part = dynamic_cast<CShapeWithStyle*>(r->GetOwnerList()); part && part->GetHead())
      parts.push_back(part);
  return parts;
}

}  // namespace

CShapeWithStyle* CPenTool::DrawnPart() const {
  TakeUpLoadedRecord();
  CShapeWithStyle* part = PartAt(m_path, m_part);
  return part && !part->IsEmpty() && !part->IsClosed() ? part : nullptr;
}

CShapeRecord* CPenTool::PathEnd() const {
  CShapeWithStyle* part = DrawnPart();
  if (!part) return nullptr;
  return m_fromStart ? part->GetHead() : part->GetTail();
}

CShapeRecord* CPenTool::GetCurrentRecord() const { return m_current; }

void CPenTool::SetCurrentRecord(CShapeRecord* record) {
  m_current = record;
  m_loadedRecord = record != nullptr;
  if (!record) return;
  // The shape the path was drawn into is the one the load replaced.
  m_path = nullptr;
  m_tangent = CDoublePoint(0, 0);
  m_gesture = kNoGesture;
  m_hit = SPenHit();
}

void CPenTool::TakeUpLoadedRecord() const {
  if (!m_loadedRecord) return;
  m_loadedRecord = false;
  CShapeRecord* r = m_current;
  m_current = nullptr;
  auto* part = r ? dynamic_cast<CShapeWithStyle*>(r->GetOwnerList()) : nullptr;
  CShapeCore* core = part ? part->GetShapeCore() : nullptr;
  auto* g = core ? dynamic_cast<CGraphicObj*>(core->GetOwner()) : nullptr;
  CDocObj* root = m_stage.GetDocObj();
  const int index = PenEditable(g) && g->GetOwnCore() == core ? PartIndex(g, part) : -1;
  const bool end = part && !part->IsClosed() && (r == part->GetHead() || r == part->GetTail());
  if (index < 0 || !end || !root || root->GetCurrentTimelineSymbol() != g) {
    m_tangent = CDoublePoint(0, 0);
    return;
  }
  m_path = g;
  m_part = index;
  m_fromStart = r == part->GetHead() && r != part->GetTail();
  m_current = r;
}

void CPenTool::TrackCurrentRecord() { m_current = PathEnd(); }

void CPenTool::ForgetPath() {
  m_path = nullptr;
  m_current = nullptr;
  m_loadedRecord = false;
  m_tangent = CDoublePoint(0, 0);
  m_gesture = kNoGesture;
  m_hit = SPenHit();
  m_stage.InvalidateAllWindow();
}

void CPenTool::FinishPath(bool close, bool keep) {
  if (!keep) {
    Finish(close);
    return;
  }
  // The path's record is going away with its shape: nothing of the path
  // is read any more.
  ForgetPath();
}

void CPenTool::SetHandleState(const SPathToolHandleState& state) {
  if (!m_current) return;
  m_tangent = CDoublePoint(0, 0);
  if (state.hasHandle) {
    // The handle line runs from the control point to the end; the pending
    // tangent is its continuation beyond the end, in the shape's points.
    const CMatrix3 m = m_current->GetShapeMatrix();
    m_tangent = m.InverseTransformPoint(CDoublePoint(state.lineEnd)) -
                m.InverseTransformPoint(CDoublePoint(state.lineStart));
  }
  m_stage.InvalidateAllWindow();
}

bool CPenTool::IsDrawing() const {
  CSymbolObj* timeline = m_stage.GetTimeline();
  return PathEnd() && timeline && timeline->IsChildObjectSelected(m_path);
}

bool CPenTool::HitPath(const CDoublePoint& window, bool press, bool alt, SPenHit& hit) const {
  hit = SPenHit();
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline || timeline->IsReadonlyChildren()) return false;
  // The pending tangent's handle of the path being drawn.
  if (!(press && !alt) && PathEnd() && !IsZero(m_tangent)) {
    CShapeRecord* end = PathEnd();
    const CDoublePoint handle =
        ShapeToWindowTwips(m_path).TransformPointPerspective(end->GetPoint(0) + m_tangent) / 20.0;
    if (std::fabs(handle.x - window.x) <= 3 && std::fabs(handle.y - window.y) <= 3) {
      hit.shape = m_path;
      hit.part = m_part;
      hit.code = kHitControl0;
      hit.pending = true;
      return true;
    }
  }
  const int mode =
      press ? (alt ? kHitModeStartVertex : kHitModeNoControls) : (alt ? kHitModeNormal : kHitModeStartVertex);
  for (POSITION pos = timeline->GetChildren().GetHeadPosition(); pos;) {
    auto* g = dynamic_cast<CGraphicObj*>(timeline->GetChildren().GetNext(pos));
    if (!PenEditable(g)) continue;
    CShapeRecord* record = nullptr;
    int code = kHitNothing;
    double t = 0;
    CShapeWithStyle* part = g->FindRecordAt(window * 20.0, record, code, t, mode);
    if (!part || !record || code == kHitNothing) continue;
    if (code == kHitCurve && (t <= 1e-10 || !record->IsEdge())) continue;
    hit.shape = g;
    hit.part = PartIndex(g, part);
    hit.record = ShapeRecordIndex(part, record);
    hit.code = code;
    hit.t = t;
    return hit.part >= 0 && hit.record >= 0;
  }
  return false;
}

void CPenTool::OnActivate() {
  Finish(false);
  m_hasAnchor = false;
}

void CPenTool::OnPress(const SStageMouse& m) {
  m_lastDrag = m.window;
  m_gesture = kNoGesture;
  m_tangentUndo = false;
  m_altAtPress = m.alt;
  if (m.clicks >= 2) {
    Finish(false);
    return;
  }
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline) return;
  if (!IsDrawing()) Finish(false);
  CDoublePoint p = m_stage.WindowToDoc(m.window);
  SPenHit hit;
  HitPath(m.window, true, m.alt, hit);
  if (hit.shape && !timeline->IsSymbolEditor() && !timeline->IsChildObjectSelected(hit.shape)) {
    timeline->SelectChild(hit.shape);
    m_stage.NotifySelectionChanged();
    Finish(false);
  }
  CShapeWithStyle* part = PartAt(hit.shape, hit.part);
  CShapeRecord* record = hit.pending ? nullptr : ShapeRecordAt(hit.shape, hit.record);
  bool drawOn = !hit.shape;
  bool constrain = m.shift;
  if (hit.shape && (hit.code >= kHitControl0 || (hit.code == kHitVertex && record))) {
    if (m.shift && record) {
      // Shift puts the new anchor exactly on the vertex.
      p = ShapeToDoc(m_stage, hit.shape, hit.code == kHitVertex ? record->GetPoint(0) : record->GetStartPoint());
      drawOn = true;
      constrain = false;
    } else if (hit.code >= kHitControl0) {
      m_gesture = kControlGesture;
      m_hit = hit;
    } else {
      PressVertex(hit, part, record, m.alt);
    }
  } else if (hit.shape && hit.code == kHitCurve && record) {
    InsertAnchor(hit, record);
  } else {
    drawOn = true;
  }
  // (An anchor put on a vertex stays exactly there.)
  if (drawOn) Draw(constrain || !m.shift ? m_stage.Snap(p) : p, constrain);
  m_anchor = m_stage.Snap(p);
  m_hasAnchor = true;
  TrackCurrentRecord();
  m_stage.InvalidateAllWindow();
}

void CPenTool::PressVertex(const SPenHit& hit, CShapeWithStyle* part, CShapeRecord* record, bool alt) {
  CGraphicObj* g = hit.shape;
  const CString name = g->GetNameOrTypeName();
  const bool closed = part->IsClosed();
  const bool end = !closed && (record == part->GetHead() || record == part->GetTail());
  const bool drawing = IsDrawing();
  const bool isPathEnd = drawing && record == PathEnd();
  if (drawing && g == m_path && hit.part == m_part && end && !isPathEnd) {
    // The other end of the path being drawn: it closes.
    if (EditShape(m_stage, g, CString(u"Close shape for ") + name, [&](CSymbolObj&) { return CloseShape(); })) {
      m_stage.OnOperationDone();
      Finish(false);
    }
    return;
  }
  if (!alt && (closed || !end || (drawing && !isPathEnd))) {
    m_stage.PointSelection().SelectOnlyShapeRecord(record);
    DeleteSelectedVertex(true);
    return;
  }
  (void)record;
  // Selected: Alt makes it a cusp, an open end goes on being drawn; a drag
  // then changes its tangent, in the same undo entry.
  const bool fromStart = record == part->GetHead();
  EditShape(m_stage, g, CString(u"Select vertex in ") + name, [&](CSymbolObj&) {
    if (!drawing && end) {
      Finish(false);
      m_path = g;
      m_part = hit.part;
      m_fromStart = fromStart;
    }
    CShapeRecord* r = ShapeRecordAt(g, hit.record);
    if (r) MakeCusp(r);
    return r != nullptr;
  });
  m_tangentUndo = true;
  m_stage.PointSelection().SelectOnlyShapeRecord(ShapeRecordAt(g, hit.record));
  m_hit = hit;
  m_gesture = kVertexGesture;
  m_tangentFlag = true;
}

void CPenTool::InsertAnchor(const SPenHit& hit, CShapeRecord* record) {
  CGraphicObj* g = hit.shape;
  if (!record->IsEdge()) return;
  bool split = false;
  // (Records are found again inside the edit: recording the undo state
  // may give the graphic a shape of its own.)
  EditShape(m_stage, g, CString(u"Add vertex to ") + g->GetNameOrTypeName(), [&](CSymbolObj&) {
    auto* edge = dynamic_cast<CEdge*>(ShapeRecordAt(g, hit.record));
    split = edge && edge->SplitLinked(hit.t, nullptr, false);
    return split;
  });
  if (!split) return;
  // The first half ends on the new anchor: a drag from here pulls its
  // tangent.
  m_stage.PointSelection().SelectOnlyShapeRecord(ShapeRecordAt(g, hit.record));
  m_hit = hit;
  m_hit.code = kHitVertex;
  m_hit.t = 0;
  m_gesture = kVertexGesture;
  m_tangentFlag = false;
}

void CPenTool::Draw(CDoublePoint p, bool shift) {
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline) return;
  if (IsDrawing()) {
    CGraphicObj* g = m_path;
    if (shift && m_hasAnchor) p = ConstrainTo45(p, m_anchor);
    m_stage.ShowStatusCoordinates(p);
    const CDoublePoint tangent = m_tangent;
    const bool fromStart = m_fromStart;
    const int partIndex = m_part;
    if (!EditShape(m_stage, g, CString(u"Add vertex to ") + g->GetNameOrTypeName(), [&](CSymbolObj&) {
          CShapeWithStyle* own = PartAt(g, partIndex);
          if (!own || own->IsClosed() || !own->GetHead()) return false;
          const CDoublePoint q = DocToShape(m_stage, g, p);
          // The outline and its counterparts in the shape's other key
          // shapes grow together, so that they still morph into each other.
          for (CShapeWithStyle* part : MatchingParts(g, fromStart ? own->GetHead() : own->GetTail())) {
            const int line = LastLineStyle(part);
            if (!fromStart) {
              const CDoublePoint from = part->GetTail()->GetPoint(0);
              if (IsZero(tangent)) part->AddEdge(q.ToPoint(), line, 0, 0);
              else part->AddCubicEdge(q.ToPoint(), (from + tangent).ToPoint(), q.ToPoint(), line, 0, 0);
            } else {
              // Drawn backwards from the start: the new edge runs from the
              // new anchor to the old start, where the outline now begins.
              CShapeRecord* head = part->GetHead();
              const CPoint start = head->GetEndPoint();
              const CPoint control = (head->GetPoint(0) + tangent).ToPoint();
              CEdge* e = IsZero(tangent) ? new CEdge(start, line, 0, 0)
                                         : new CEdge(start, q.ToPoint(), control, line, 0, 0);
              part->InsertAfter(part->GetHeadPosition(), e);
              head->SetEndPoint(q.ToPoint());
            }
            part->InvalidateCaches();
          }
          return true;
        }))
      return;
  } else {
    Finish(false);
    if (timeline->IsSymbolEditor() || timeline->IsReadonlyChildren()) return;
    CGraphicObj* made = nullptr;
    if (!m_stage.Edit(CString(u"Add path to ") + timeline->GetNameOrTypeName(), [&](CSymbolObj& t) {
          const LONG x = LONG(std::lround(p.x)), y = LONG(std::lround(p.y));
          made = dynamic_cast<CGraphicObj*>(t.AddShapeAtPoint(x, y, false, false));
          CShapeWithStyle* part = made && made->GetOwnCore() ? made->GetOwnCore()->GetFirstShape() : nullptr;
          if (!part) return made != nullptr;
          if (part->GetLineStyleCount() == 0)
            part->GetLineStyles().AddSolid(made->GetOwnCore()->GetStyleDocument(), CColor(0, 0, 0, 255), 0);
          made->ResetShapeAtFrameCache();
          return true;
        }) ||
        !made)
      return;
    m_path = made;
    m_part = 0;
    m_fromStart = false;
  }
  m_tangent = CDoublePoint(0, 0);
  if (CShapeRecord* end = PathEnd()) {
    m_stage.PointSelection().SelectOnlyShapeRecord(end);
    m_hit = SPenHit();
    m_hit.shape = m_path;
    m_hit.part = m_part;
    m_hit.record = ShapeRecordIndex(end->GetOwnerList(), end);
    m_hit.code = kHitVertex;
    m_gesture = kVertexGesture;
    m_tangentFlag = false;
  }
}

void CPenTool::OnDrag(const SStageMouse& m) {
  if (m_gesture == kNoGesture || !m_hit.shape) return;
  CGraphicObj* g = m_hit.shape;
  CDoublePoint current = m_stage.Snap(m_stage.WindowToDoc(m.window));
  if (m.shift && m_hasAnchor) current = ConstrainTo45(current, m_anchor);
  m_stage.ShowStatusCoordinates(current);
  const CDoublePoint to = DocToShape(m_stage, g, current);
  const CString name = g->GetNameOrTypeName();
  if (m_stage.IsSpaceHeld()) {
    // Space moves the anchor (with the control points beside it) instead.
    const CDoublePoint by = to - DocToShape(m_stage, g, m_stage.Snap(m_stage.WindowToDoc(m_lastDrag)));
    EditShape(
        m_stage, g, CString(u"Move anchor of ") + name,
        [&](CSymbolObj&) {
          CShapeRecord* r = m_hit.pending ? PathEnd() : ShapeRecordAt(g, m_hit.record);
          if (r && m_gesture == kControlGesture && m_hit.code == kHitControl0 && !m_hit.pending) r = r->GetPrevious();
          if (!r) return false;
          r->SetPoint(0, r->GetPoint(0) + by);
          if (CEdge* in = EdgeInto(r); in && in->IsCubic()) in->SetPoint(2, in->GetPoint(2) + by);
          if (CEdge* out = EdgeOutOf(r); out && out->IsCubic()) out->SetPoint(1, out->GetPoint(1) + by);
          r->InvalidateBounds();
          return true;
        },
        !m_tangentUndo);
    m_tangentUndo = true;
  } else {
    EditShape(
        m_stage, g, CString(u"Change Tangent ") + name, [&](CSymbolObj&) { return SetTangent(to); }, !m_tangentUndo);
    m_tangentUndo = true;
  }
  m_lastDrag = m.window;
  TrackCurrentRecord();
  m_stage.InvalidateAllWindow();
}

bool CPenTool::SetTangent(const CDoublePoint& point) {
  CGraphicObj* g = m_hit.shape;
  if (m_hit.pending) {
    // The handle of the next edge: the path end becomes a cusp.
    CShapeRecord* end = PathEnd();
    if (!end) return false;
    end->SetVertexType(kVertexCusp, true);
    m_tangent = point - end->GetPoint(0);
    return true;
  }
  CShapeRecord* r = ShapeRecordAt(g, m_hit.record);
  if (!r) return false;
  if (m_gesture == kControlGesture) {
    // A control point: its anchor becomes a cusp, the other side stays.
    CShapeRecord* anchor = m_hit.code == kHitControl0 ? r->GetPrevious() : r;
    if (anchor) anchor->SetVertexType(kVertexCusp, true);
    if (m_hit.code >= r->GetPointCount()) return false;
    r->SetPoint(m_hit.code, point);
    r->InvalidateBounds();
    return true;
  }
  // An anchor: the edges beside it curve, symmetrically about it.
  CShapeRecords* part = r->GetOwnerList();
  const bool isEnd = r == PathEnd();
  const bool first = part && r == part->GetHead(), last = part && r == part->GetTail();
  const CDoublePoint v = r->GetPoint(0);
  CEdge* in = first ? nullptr : AsCubic(EdgeInto(r));
  CEdge* out = last ? nullptr : AsCubic(EdgeOutOf(r));
  if (first && part && part->IsClosed()) in = AsCubic(EdgeInto(part->GetTail()));
  r->SetVertexTypeRaw(kVertexSymmetrical);
  // Drawn backwards from the start, the pointer pulls towards the next
  // edge, which comes before the outline's first: the first edge gets the
  // mirror.
  const bool backwards = isEnd && m_fromStart;
  CEdge* along = backwards ? nullptr : out;
  CEdge* against = backwards ? out : in;
  const int againstIndex = backwards ? 1 : 2;
  if (along) along->SetPoint(1, point);
  if (against) {
    CDoublePoint mirror = v * 2.0 - point;
    if (isEnd && m_tangentFlag && !m_altAtPress) {
      // Continued from an end: the edge there keeps its length, turned
      // away from the pointer.
      const CDoublePoint was = against->GetPoint(againstIndex) - v;
      const double length = std::hypot(was.x, was.y);
      const CDoublePoint away = v - point;
      const double d = std::hypot(away.x, away.y);
      mirror = length < 1e-10 || d < 1e-10 ? against->GetPoint(againstIndex) : v + away * (length / d);
    }
    against->SetPoint(againstIndex, mirror);
  }
  if (isEnd || first || last) m_tangent = point - v;
  r->InvalidateBounds();
  return true;
}

void CPenTool::MakeCusp(CShapeRecord* r) {
  if (r == PathEnd()) {
    m_tangent = CDoublePoint(0, 0);
    return;
  }
  r->SetVertexType(kVertexCusp, true);
  const CDoublePoint v = r->GetPoint(0);
  if (CEdge* in = AsCubic(EdgeInto(r))) in->SetPoint(2, v);
  if (CEdge* out = AsCubic(EdgeOutOf(r))) out->SetPoint(1, v);
  r->InvalidateBounds();
}

bool CPenTool::CloseShape() {
  CShapeWithStyle* own = DrawnPart();
  if (!own || own->GetCount() < 2) return false;
  const std::vector<CShapeWithStyle*> parts = MatchingParts(m_path, m_fromStart ? own->GetHead() : own->GetTail());
  for (CShapeWithStyle* part : parts) {
    const int line = LastLineStyle(part);
    CShapeRecord* head = part->GetHead();
    CShapeRecord* tail = part->GetTail();
    const CDoublePoint from = tail->GetPoint(0), to = head->GetPoint(0);
    if (!m_fromStart) {
      if (IsZero(m_tangent)) part->AddEdge(to.ToPoint(), line, 0, 0);
      else part->AddCubicEdge(to.ToPoint(), (from + m_tangent).ToPoint(), to.ToPoint(), line, 0, 0);
    } else {
      // From the start: the closing edge comes first, from the last point.
      CEdge* e = IsZero(m_tangent) ? new CEdge(to.ToPoint(), line, 0, 0)
                                   : new CEdge(to.ToPoint(), from.ToPoint(), (to + m_tangent).ToPoint(), line, 0, 0);
      part->InsertAfter(part->GetHeadPosition(), e);
      head->SetEndPoint(from.ToPoint());
    }
    part->InvalidateCaches();
  }
  // The end drawn from is now the outline's last record.
  m_fromStart = false;
  // (Only an outline with styles of its own takes a fill: the others draw
  // with the styles of an outline before them.)
  std::vector<bool> ownStyles;
  for (CShapeWithStyle* part : parts) ownStyles.push_back(part->HasStyles());
  if (CShapeCore* core = m_path->GetOwnCore()) core->CollectStyles();
  m_path->CenterSymbolOnOrigin();
  // Closed, the outline takes the template's fill as it is now; a gradient
  // or bitmap is fitted to the outline's bounds, as it is on a rectangle
  // drawn with it, not left at the size the template had.
  CDocObj* root = m_stage.GetDocObj();
  auto* shapeTemplate = root ? dynamic_cast<CGraphicObj*>(root->GetShapeTemplate()) : nullptr;
  const CShapeCore* templateCore = shapeTemplate ? shapeTemplate->GetOwnCore() : nullptr;
  const CShapeWithStyle* styles =
      templateCore && !templateCore->GetParts().IsEmpty() ? templateCore->GetParts().GetHead() : nullptr;
  const CFillStyle* fill = styles ? styles->GetFirstFillStyle(false) : nullptr;
  if (!fill) return true;
  for (size_t i = 0; i < parts.size(); ++i) {
    CShapeWithStyle* part = parts[i];
    if (!ownStyles[i]) continue;
    auto* copy = static_cast<CFillStyle*>(fill->Clone(&part->GetFillStyles()));
    if (!copy) continue;
    const CDoubleRect b = part->GetBounds();
    copy->FitMatrixToRect(CRect(LONG(std::lround(b.left)), LONG(std::lround(b.top)), LONG(std::lround(b.right)),
                                LONG(std::lround(b.bottom))));
    const int index = part->GetFillStyles().AddStyle(copy, false);
    if (index <= 0) continue;
    for (POSITION pos = part->GetHeadPosition(); pos;)
      if (auto* e = dynamic_cast<CEdge*>(part->GetNext(pos))) e->SetFillStyle1(index);
    part->InvalidateCaches();
  }
  if (CShapeCore* core = m_path->GetOwnCore()) core->CollectStyles();
  return true;
}

bool CPenTool::DeleteSelectedVertex(bool recordUndo) {
  const std::vector<CShapeRecord*> selected = m_stage.PointSelection().GetRecords();
  if (selected.size() != 1) return false;
  CShapeRecord* record = selected.front();
  CShapeRecords* part = record->GetOwnerList();
  CSymbolObj* timeline = m_stage.GetTimeline();
  CGraphicObj* g = nullptr;
  for (POSITION pos = timeline ? timeline->GetChildren().GetHeadPosition() : nullptr; pos && !g;) {
    auto* c = dynamic_cast<CGraphicObj*>(timeline->GetChildren().GetNext(pos));
    if (c && part && c->GetOwnCore() == part->GetShapeCore()) g = c;
  }
  if (!g || !PenEditable(g)) return false;
  CShapeCore* core = g->GetOwnCore();
  const bool whole = part->GetCount() <= 2 && core->GetParts().GetCount() <= 1;
  const bool wasEnd = record == PathEnd();
  const bool endWasFirst = wasEnd && m_fromStart;
  // The pending tangent of the anchor that becomes the end: its control
  // point towards the deleted one.
  CDoublePoint tangent(0, 0);
  if (wasEnd && !endWasFirst && record->IsCubic()) tangent = record->GetPoint(1) - record->GetStartPoint();
  if (wasEnd && endWasFirst) {
    if (CEdge* out = EdgeOutOf(record); out && out->IsCubic()) tangent = out->GetPoint(2) - out->GetPoint(0);
  }
  const CString label = whole ? CString(u"Delete path from ") + timeline->GetNameOrTypeName()
                              : CString(u"Delete vertex from ") + g->GetNameOrTypeName();
  const int index = ShapeRecordIndex(part, record);
  bool removedAll = false;
  const bool done = EditShape(
      m_stage, g, label,
      [&](CSymbolObj& owner) {
        m_stage.PointSelection().Clear();
        // The pen takes back its own end: the path goes on from the anchor
        // before (below), it does not end with the record.
        if (wasEnd) m_current = nullptr;
        CShapeRecord* r = ShapeRecordAt(g, index);
        CShapeRecords* list = r ? r->GetOwnerList() : nullptr;
        CShapeCore* own = g->GetOwnCore();
        if (!list || !own) return false;
        list->DeleteVertexLinked(r->GetListPosition(), true, true);
        bool edges = false;
        for (POSITION pos = list->GetHeadPosition(); pos && !edges;) edges = list->GetNext(pos)->IsEdge();
        if (!edges) own->RemoveShapeAt(list->GetPartPosition());
        if (own->IsEmpty()) {
          owner.SelectChild(g);
          owner.DeleteSelectedChildren();
          removedAll = true;
          // A group left without content is fitted again (it keeps no
          // bounds of the shape that went).
          if (owner.GetChildren().IsEmpty()) owner.FitToStage();
        }
        return true;
      },
      recordUndo);
  if (!done) return false;
  if (removedAll) {
    m_path = nullptr;
    m_tangent = CDoublePoint(0, 0);
  } else if (wasEnd) {
    if (CShapeRecord* end = PathEnd()) {
      m_tangent = tangent;
      m_stage.PointSelection().SelectOnlyShapeRecord(end);
    } else {
      m_path = nullptr;
    }
  }
  m_gesture = kNoGesture;
  m_hit = SPenHit();
  TrackCurrentRecord();
  m_stage.InvalidateAllWindow();
  return true;
}

void CPenTool::OnRelease(const SStageMouse&) {
  m_gesture = kNoGesture;
  TrackCurrentRecord();
  m_stage.InvalidateAllWindow();
}

void CPenTool::OnHover(const SStageMouse& m) {
  m_hint.Empty();
  SPenHit hit;
  CSymbolObj* timeline = m_stage.GetTimeline();
  const bool drawing = IsDrawing();
  m_cursor = drawing ? EStageCursor::kPenDraw : EStageCursor::kPen;
  if (timeline && timeline->IsSymbolEditor()) m_cursor = EStageCursor::kNotAllowed;
  if (HitPath(m.window, false, m.alt, hit) && timeline && !timeline->IsSymbolEditor()) {
    CShapeWithStyle* part = PartAt(hit.shape, hit.part);
    CShapeRecord* record = hit.pending ? nullptr : ShapeRecordAt(hit.shape, hit.record);
    if (hit.code >= kHitControl0 && m.alt) {
      m_hint = u"Press and drag to move the control point";
      m_cursor = EStageCursor::kPenConvert;
    } else if (hit.code == kHitCurve && !m.shift) {
      m_hint = u"Press to insert a new anchor to the edge; Drag to change the tangent";
      m_cursor = EStageCursor::kPenInsert;
    } else if (hit.code == kHitVertex && part && record && !(m.shift && !m.alt)) {
      const bool end = !part->IsClosed() && (record == part->GetHead() || record == part->GetTail());
      const bool selected = drawing && hit.shape == m_path;
      if (!end) {
        m_hint = u"Click to delete the anchor; ALT+Click to make the anchor a cusp; ALT+Drag to change the tangent";
        m_cursor = m.alt ? EStageCursor::kPenConvert : EStageCursor::kPenDelete;
      } else if (!drawing) {
        m_hint = u"Press to continue the drawing from the end point and drag to change the tangent";
        m_cursor = EStageCursor::kPenContinue;
      } else if (selected && record == PathEnd()) {
        m_hint = u"Press and drag to change the tangent; Click to make the anchor a cusp";
        m_cursor = EStageCursor::kPenConvert;
      } else if (selected && hit.part == m_part) {
        m_hint = u"Press to close the shape and drag to change the tangent";
        m_cursor = EStageCursor::kPenClose;
      } else {
        m_cursor = EStageCursor::kPenJoin;
      }
    }
  }
  // The next edge follows the pointer.
  m_hover = m_stage.Snap(m_stage.WindowToDoc(m.window));
  if (m.shift && m_hasAnchor) m_hover = ConstrainTo45(m_hover, m_anchor);
  if (drawing) m_stage.InvalidateAllWindow();
}

bool CPenTool::OnKey(int key, bool, bool) {
  if ((key == kStageKeyReturn || key == kStageKeyEscape) && IsDrawing()) {
    Finish(false);
    return true;
  }
  if (key == kStageKeyDelete || key == kStageKeyBackspace) return DeleteSelectedVertex(true);
  return false;
}

void CPenTool::ReleaseDeletedObjects() {
  if (ForgetIfDeleted(m_path)) m_tangent = CDoublePoint(0, 0);
  if (ForgetIfDeleted(m_hit.shape)) {
    m_hit = SPenHit();
    m_gesture = kNoGesture;
  }
  // (A record given back waits for the load to be over.)
  if (!m_loadedRecord) TrackCurrentRecord();
}

void CPenTool::Finish(bool closed) {
  CShapeRecord* end = PathEnd();
  if (closed && end && IsDrawing()) {
    CGraphicObj* g = m_path;
    const CString label = CString(u"Close shape for ") + g->GetNameOrTypeName();
    if (EditShape(m_stage, g, label, [&](CSymbolObj&) { return CloseShape(); }))
      m_stage.OnOperationDone();
    end = PathEnd();
  }
  // The end leaves the point selection; the path stays as drawn.
  if (end) m_stage.PointSelection().DeselectShapeRecord(end->GetSelectionPosition());
  ForgetPath();
}

void CPenTool::DrawOverlay(IStageOverlay& overlay) {
  // The anchors of the selected paths, which the pen edits.
  for (CSymbolObj* o : m_stage.GetSelectedObjects())
    if (auto* g = dynamic_cast<CGraphicObj*>(o); PenEditable(g))
      CSelectTool::DrawShapePoints(overlay, g, StageHighlightRgb());
  CShapeRecord* end = PathEnd();
  if (!end) return;
  // The next edge as it would be drawn here, out of the pending tangent.
  const CMatrix3 toWindow = ShapeToWindowTwips(m_path);
  const CDoublePoint e = toWindow.TransformPointPerspective(end->GetPoint(0)) / 20.0;
  const CDoublePoint h = m_stage.DocToWindow(m_hover);
  if (IsZero(m_tangent)) {
    overlay.Polyline({e, h}, false, kFeedback, false);
    return;
  }
  const CDoublePoint c = toWindow.TransformPointPerspective(end->GetPoint(0) + m_tangent) / 20.0;
  overlay.Polyline({e, c}, false, StageHighlightRgb(), false);
  overlay.Handle(c, StageHighlightRgb(), true);
  CDoublePoint cubic[4] = {e, c, h, h};
  std::vector<CDoublePoint> line{e};
  for (int k = 1; k <= 16; ++k) line.push_back(CubicBezierPoint(cubic, k / 16.0));
  overlay.Polyline(line, false, kFeedback, false);
}

// ---- knife ----

void CKnifeTool::OnActivate() {
  Services().SetStatusText(
      CString(u"Press and drag to cut selected object(s); Use Alt to cut a straight line; Shift to constrain to 45 "
              u"degree multiples"));
}

void CKnifeTool::Cancel() {
  m_points.clear();
  m_corners.clear();
  m_stage.InvalidateAllWindow();
}

void CKnifeTool::OnPress(const SStageMouse& m) {
  m_points.clear();
  m_corners.clear();
  m_alt = m.alt;
  if (!m_stage.GetTimeline()) return;
  const CDoublePoint p = m_stage.WindowToDoc(m.window);
  m_stage.ShowStatusCoordinates(p);
  Services().SetStatusText(CString(u"Drag to cut selected object(s); Cut is smoothed on release"));
  m_points.push_back(p);
  m_corners.push_back(0);
}

void CKnifeTool::OnDrag(const SStageMouse& m) {
  m_alt = m.alt;
  if (m_points.empty()) return;
  CDoublePoint q = m_stage.WindowToDoc(m.window);
  // Less than a pixel from the last point on the screen: nothing new.
  const double zoom = m_stage.View().GetZoom() / 20.0;
  if (q.Distance(m_points.back()) * zoom < 0.5) return;
  if (m_stage.IsSpaceHeld()) {
    // The stroke follows the pointer without growing.
    const CDoublePoint d = q - m_points.back();
    for (CDoublePoint& p : m_points) p = p + d;
  } else if (m.alt && m_points.size() > 1) {
    // A straight piece from the point before the last, rubber-banded; the
    // last point stays a corner when Alt is let go.
    if (m.shift) {
      const CDoublePoint from = m_points[m_points.size() - 2];
      CDoublePoint d = q - from;
      const double ax = std::fabs(d.x), ay = std::fabs(d.y);
      const double major = std::max(ax, ay);
      if (std::min(ax, ay) <= major * 2.0 / 3.0) {
        if (ax >= ay) d.y = 0;
        else d.x = 0;
      } else {
        d = CDoublePoint(std::copysign(major, d.x), std::copysign(major, d.y));
      }
      q = from + d;
    }
    m_points.back() = q;
    m_corners.back() = 1;
  } else {
    m_points.push_back(q);
    m_corners.push_back(0);
  }
  m_stage.InvalidateAllWindow();
}

void CKnifeTool::OnRelease(const SStageMouse& m) {
  if (m_points.empty()) return;
  std::vector<CDoublePoint> stroke;
  std::vector<BYTE> corners;
  stroke.swap(m_points);
  corners.swap(m_corners);
  m_stage.InvalidateAllWindow();
  // Released within 3 pixels of the start: the stroke closes exactly.
  CDoublePoint q = m_stage.WindowToDoc(m.window);
  if (m_stage.DocToWindow(stroke.front()).Distance(m.window) <= 3) q = stroke.front();
  if (q.Distance(stroke.back()) > 1e-9 && !m_stage.IsSpaceHeld()) {
    stroke.push_back(q);
    corners.push_back(0);
  }
  if (stroke.size() < 2) return;
  Services().SetStatusText(CString(u"Smoothing"));
  CDocObj* movie = m_stage.GetDocObj();
  if (stroke.size() > 2 && movie && movie->GetPencilOption() && m_stage.adjustSmoothing) {
    // The dialog opens once the release has been handled.
    if (m_stage.afterInput) m_stage.afterInput([this, stroke, corners] { Cut(stroke, corners); });
    else Cut(stroke, corners);
    return;
  }
  Cut(stroke, corners);
}

void CKnifeTool::Cut(const std::vector<CDoublePoint>& stroke, const std::vector<BYTE>& corners) {
  CDocObj* movie = m_stage.GetDocObj();
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!movie || !timeline || timeline->IsReadonlyChildren()) return;
  // Smoothed in window twips, so that it looks the same at every zoom; a
  // corner ends a straight piece, so the next run starts there.
  std::vector<CDoublePoint> window;
  for (const CDoublePoint& p : stroke) window.push_back(m_stage.DocToWindow(p) * 20.0);
  const std::vector<BYTE>& breaks = corners;
  std::vector<CPoint> path;
  std::vector<BYTE> flags;
  if (window.size() > 2 && movie->GetPencilOption() && m_stage.adjustSmoothing) {
    CStageController::SStrokeSmoothing s;
    s.points = window;
    s.breaks = breaks;
    s.amount = movie->GetPencilSmoothing();
    s.preview = [this](const std::vector<CPoint>& preview, const std::vector<BYTE>&) {
      m_points.clear();
      for (const CPoint& p : preview) m_points.push_back(m_stage.WindowToDoc(CDoublePoint(p.x, p.y) / 20.0));
      m_stage.InvalidateAllWindow();
    };
    const bool ok = m_stage.adjustSmoothing(s);
    m_points.clear();
    m_stage.InvalidateAllWindow();
    if (ok && s.result.size() == s.flags.size() && !s.result.empty()) {
      movie->SetPencilSmoothing(s.amount);
      path = s.result;
      flags = s.flags;
    }
  }
  if (path.empty())
    SmoothStroke(window.data(), int(window.size()), breaks.data(), movie->GetPencilSmoothing(), path, flags);
  CutAlong(path, flags);
}

void CKnifeTool::CutAlong(const std::vector<CPoint>& path, const std::vector<BYTE>& flags) {
  if (path.size() < 2 || flags.size() != path.size()) return;
  // The cutting path in the coordinates of the edited timeline: a move to
  // its first point, then an edge to every anchor, straight or curved by
  // the control points before it.
  auto core = std::make_unique<CShapeCore>();
  auto* part = new CShapeWithStyle;
  core->AddShape(part);
  auto at = [&](size_t i) { return m_stage.WindowToDoc(CDoublePoint(path[i].x, path[i].y) / 20.0).ToPoint(); };
  part->AddMoveTo(at(0));
  std::vector<CPoint> controls;
  for (size_t i = 1; i < path.size(); ++i) {
    if (!flags[i]) {
      controls.push_back(at(i));
      continue;
    }
    if (controls.empty()) {
      part->AddEdge(at(i), 0, 0, 0);
    } else if (controls.size() == 1) {
      part->AddCurveEdge(at(i), controls[0], 0, 0, 0, false);
    } else {
      part->AddCubicEdge(at(i), controls[0], controls[1], 0, 0, 0);
    }
    controls.clear();
  }
  CShapeCore* knife = core.get();
  if (m_stage.Edit(CString(u"Cut Shapes"), [&](CSymbolObj&) {
    return m_stage.GetDocObj() && m_stage.GetDocObj()->CutShapesAlongPath(knife, false, true);
  }))
    m_stage.OnOperationDone();
}

void CKnifeTool::DrawOverlay(IStageOverlay& overlay) {
  if (m_points.size() > 1) overlay.Polyline(ToWindow(m_stage, m_points), false, StageHighlightRgb(), false);
}

EStageCursor CKnifeTool::GetCursor() const {
  if (m_points.size() >= 2 && m_stage.DocToWindow(m_points.back()).Distance(m_stage.DocToWindow(m_points.front())) <= 3)
    return EStageCursor::kKnifeClose;
  if (m_alt && m_points.size() > 1) return EStageCursor::kKnifeStraight;
  return EStageCursor::kKnife;
}
