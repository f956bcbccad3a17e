#include "stage/tools/shape_tools.h"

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
#include "stage/tools/select_tool.h"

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

CDoublePoint CBoxShapeTool::Constrained(const CDoublePoint& p, bool constrain) const {
  CDoublePoint q = m_stage.Snap(p);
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
  m_start = m_end = m_stage.Snap(m_stage.WindowToDoc(m.window));
  m_stage.ShowStatusCoordinates(m_start);
  Services().SetStatusText(CString(m_kind == kRectangle ? u"Drag to define rectangle; Hold Shift for square"
                                   : m_kind == kEllipse ? u"Drag to draw ellipse; Hold Shift for circle"
                                                        : u"Drag to draw line; Use Shift to constrain to 45 degree multiples"));
}

void CBoxShapeTool::OnDrag(const SStageMouse& m) {
  if (!m_active) return;
  if (!m_moved && m_stage.DocToWindow(m_start).Distance(m.window) < 3) return;
  if (!m_moved) m_mark.Begin(m_stage, m_pressWindow);
  m_moved = true;
  CDoublePoint current = Constrained(m_stage.WindowToDoc(m.window), m.shift);
  if (m_stage.IsSpaceHeld()) {
    // Space held: the drawn shape moves with the pointer instead of
    // growing.
    const CDoublePoint by = current - (m_hasLast ? m_last : m_start);
    m_start = m_start + by;
    m_end = m_end + by;
  } else {
    m_end = current;
  }
  // (The pointer's moves update the status bar's coordinates on their
  // own.) The size readout (movie pixels) of the step before, as the
  // rubber band shows it.
  if (m_hasLast) {
    const CDoublePoint d = (m_last - m_start) / 20.0;
    char readout[96];
    if (m_kind == kLine) std::snprintf(readout, sizeof readout, "dx=%.1f dy=%.1f len=%.1f", d.x, d.y, d.Length());
    else std::snprintf(readout, sizeof readout, "dx=%.1f dy=%.1f", d.x, d.y);
    m_stage.ShowReadout(CString::FromUtf8(readout));
  }
  m_last = m_stage.IsSpaceHeld() ? current : m_end;
  m_hasLast = true;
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
  if (!m_stage.IsSpaceHeld()) m_end = Constrained(m_stage.WindowToDoc(m.window), m.shift);
  m_stage.ShowStatusCoordinates(m_end);
  // A drag that came back to its start still draws: a degenerate shape.
  const CRect r(LONG(std::lround(std::min(m_start.x, m_end.x))), LONG(std::lround(std::min(m_start.y, m_end.y))),
                LONG(std::lround(std::max(m_start.x, m_end.x))), LONG(std::lround(std::max(m_start.y, m_end.y))));
  const CRect line(LONG(std::lround(m_start.x)), LONG(std::lround(m_start.y)), LONG(std::lround(m_end.x)),
                   LONG(std::lround(m_end.y)));
  static const char16_t* const kLabels[] = {u"Add rectangle to ", u"Add ellipse to ", u"Add line to "};
  CSymbolObj* target = m_stage.GetTimeline();
  if (!target) return;
  if (m_stage.Edit(CString(kLabels[m_kind]) + target->GetNameOrTypeName(), [&](CSymbolObj& timeline) {
    switch (m_kind) {
      case kRectangle: return timeline.AddRectangleShape(r) != nullptr;
      case kEllipse: return timeline.AddEllipseShape(r) != nullptr;
      case kLine: return timeline.AddLineShape(line) != nullptr;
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
  const CDoublePoint a = m_stage.DocToWindow(m_start), b = m_stage.DocToWindow(m_end);
  if (m_kind == kLine) {
    overlay.Polyline({a, b}, false, kFeedback, false);
  } else if (m_kind == kRectangle) {
    overlay.Polyline({a, {b.x, a.y}, b, {a.x, b.y}}, true, kFeedback, false);
  } else {
    std::vector<CDoublePoint> e;
    const CDoublePoint c = (a + b) / 2.0, r = (b - a) / 2.0;
    for (int i = 0; i < 48; ++i) {
      const double t = i * 2 * M_PI / 48;
      e.push_back(c + CDoublePoint(r.x * std::cos(t), r.y * std::sin(t)));
    }
    overlay.Polyline(e, true, kFeedback, false);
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
  if (!line) line = part->GetLineStyles().AddSolid(core->GetStyleDocument(), CColor(0, 0, 0, 255), 0);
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
  if (m_stage.Edit(CString(u"Add path to ") + m_stage.GetTimeline()->GetNameOrTypeName(), [&](CSymbolObj& timeline) {
    if (timeline.IsReadonlyChildren()) return false;
    return AddCurvedPathShape(timeline, points, anchors, closed) != nullptr;
  }))
    m_stage.OnOperationDone();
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
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline || points.size() < 2) return;
  if (m_stage.Edit(CString(u"Add path to ") + timeline->GetNameOrTypeName(), [&](CSymbolObj& t) {
    if (t.IsReadonlyChildren()) return false;
    return AddCurvedPathShape(t, points, anchors, closed) != nullptr;
  }))
    m_stage.OnOperationDone();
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
// its points first, its cached frames after.
bool EditShape(CStageController& stage, CGraphicObj* g, const CString& label,
               const std::function<bool(CSymbolObj& timeline)>& edit) {
  return stage.Edit(label, [&](CSymbolObj& timeline) {
    g->NormalizePendingShape();
    if (!edit(timeline)) return false;
    g->ResetShapeAtFrameCache();
    return true;
  });
}

// The shapes a press of the pen tool can edit the path of: the selected
// ones first, then the one under the pointer.
std::vector<CGraphicObj*> PathCandidates(const CStageController& stage, const CDoublePoint& window) {
  std::vector<CGraphicObj*> candidates;
  for (CSymbolObj* o : stage.GetSelectedObjects())
    if (auto* g = dynamic_cast<CGraphicObj*>(o)) candidates.push_back(g);
  if (auto* g = dynamic_cast<CGraphicObj*>(stage.HitObject(window))) candidates.push_back(g);
  return candidates;
}

// Where the pointer is on a candidate's own drawn path (an auto shape, a
// locked one or a point off its first path has none to edit).
struct SPathHit {
  CShapeWithStyle* part = nullptr;
  CShapeRecord* record = nullptr;
  int code = kHitNothing;
  double t = 0;
};

bool PathHitAt(CGraphicObj* g, const CDoublePoint& window, SPathHit& hit) {
  if (g->IsAutoShape() || g->IsLocked()) return false;
  hit.part = g->FindRecordAt(window * 20.0, hit.record, hit.code, hit.t, kHitModeNormal);
  return hit.part && hit.record && hit.part == g->GetOwnCore()->GetFirstShape();
}

}  // namespace

bool CPenTool::EditPathAt(const SStageMouse& m) {
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline || timeline->IsReadonlyChildren()) return false;
  for (CGraphicObj* g : PathCandidates(m_stage, m.window)) {
    SPathHit hit;
    if (!PathHitAt(g, m.window, hit)) continue;
    CShapeWithStyle* part = hit.part;
    CShapeRecord* record = hit.record;
    const int code = hit.code;
    const double t = hit.t;
    if (!timeline->IsChildObjectSelected(g)) {
      timeline->SelectChild(g);
      m_stage.NotifySelectionChanged();
    }
    const CString name = g->GetNameOrTypeName();
    const int index = ShapeRecordIndex(part, record);
    if (code == kHitControl0 || code == kHitControl1) {
      // A control point at a selected anchor: the drag moves it.
      m_controlShape = g;
      m_controlRecord = index;
      m_control = code;
      m_controlAt = m.window;
      return true;
    }
    if (code == kHitCurve) {
      auto* edge = dynamic_cast<CEdge*>(record);
      if (!edge || t <= 1e-10) return true;
      EditShape(m_stage, g, CString(u"Add vertex to ") + name,
                [&](CSymbolObj&) { return edge->SplitAt(t, nullptr, false); });
      return true;
    }
    if (code != kHitVertex) continue;
    const bool end = !part->IsClosed() && (record == part->GetHead() || record == part->GetTail());
    if (end && !m.alt) {
      // An open end: drawing goes on from it.
      m_continued = g;
      m_fromStart = record == part->GetHead();
      m_points = {ShapeToDoc(m_stage, g, record->GetPoint(0))};
      m_tangents = {CDoublePoint(0, 0)};
      m_hover = m_points.back();
      m_stage.PointSelection().SelectOnlyShapeRecord(record);
      return true;
    }
    if (m.alt) {
      // A cusp: the control points beside the anchor move onto it.
      EditShape(m_stage, g, CString(u"Select vertex in ") + name, [&](CSymbolObj&) {
        const CDoublePoint v = record->GetPoint(0);
        record->SetVertexType(kVertexCusp, true);
        if (record->IsCubic()) record->SetPoint(2, v);
        CShapeRecord* next = record->GetNext();
        if (next && !next->IsEdge()) next = next->GetNext();
        if (next && next != record && next->IsCubic()) next->SetPoint(1, v);
        record->InvalidateBounds();
        return true;
      });
      return true;
    }
    // Any other anchor goes; the last two of a path take the shape with
    // them.
    const bool whole = part->GetCount() <= 2 && g->GetOwnCore()->GetParts().GetCount() <= 1;
    CShapeCore* core = g->GetOwnCore();
    EditShape(m_stage, g, CString(whole ? u"Delete path from " : u"Delete vertex from ") +
                              (whole ? timeline->GetNameOrTypeName() : name),
              [&](CSymbolObj& owner) {
      m_stage.PointSelection().Clear();
      part->DeleteVertexLinked(record->GetListPosition(), true, true);
      bool edges = false;
      for (POSITION pos = part->GetHeadPosition(); pos && !edges;) edges = part->GetNext(pos)->IsEdge();
      if (!edges) core->RemoveShapeAt(part->GetPartPosition());
      if (core->IsEmpty()) {
        owner.SelectChild(g);
        owner.DeleteSelectedChildren();
      }
      return true;
    });
    return true;
  }
  return false;
}

void CPenTool::OnPress(const SStageMouse& m) {
  m_lastDrag = m.window;
  CDoublePoint p = m_stage.Snap(m_stage.WindowToDoc(m.window));
  if (m.clicks >= 2) {
    Finish(false);
    return;
  }
  if (m_points.empty()) {
    if (EditPathAt(m)) {
      m_stage.InvalidateAllWindow();
      return;
    }
  }
  // A click on the first point closes the path.
  if (!m_continued && m_points.size() >= 3 && m_stage.DocToWindow(m_points.front()).Distance(m.window) <= 5) {
    Finish(true);
    return;
  }
  if (!m_points.empty() && m_stage.DocToWindow(m_points.back()).Distance(m.window) < 1) return;
  // Shift keeps the new edge at a multiple of 45 degrees.
  if (m.shift && !m_points.empty()) p = ConstrainTo45(p, m_points.back());
  m_points.push_back(p);
  m_tangents.emplace_back(0, 0);
  m_hover = p;
  m_stage.ShowStatusCoordinates(p);
  m_stage.InvalidateAllWindow();
}

void CPenTool::OnDrag(const SStageMouse& m) {
  if (m_control > 0) {
    // The control point goes where the snap puts the pointer.
    m_controlAt = m_stage.DocToWindow(m_stage.Snap(m_stage.WindowToDoc(m.window)));
    m_stage.InvalidateAllWindow();
    return;
  }
  if (m_points.empty() || m_tangents.size() != m_points.size()) return;
  if (m_stage.IsSpaceHeld()) {
    // Space moves the new anchor instead.
    m_points.back() = m_points.back() + (m_stage.WindowToDoc(m.window) - m_stage.WindowToDoc(m_lastDrag));
  } else {
    // Dragging from a new anchor pulls out its tangent: the edges on
    // either side of it curve.
    const CDoublePoint anchor = m_points.back();
    const bool pulled = m_stage.DocToWindow(anchor).Distance(m.window) > 2;
    m_tangents.back() = pulled ? m_stage.WindowToDoc(m.window) - anchor : CDoublePoint(0, 0);
  }
  m_hover = m_points.back();
  m_lastDrag = m.window;
  m_stage.InvalidateAllWindow();
}

void CPenTool::OnRelease(const SStageMouse& m) {
  if (m_control <= 0) return;
  CGraphicObj* g = m_controlShape;
  const int index = m_controlRecord, control = m_control;
  m_control = 0;
  m_controlShape = nullptr;
  m_stage.InvalidateAllWindow();
  if (!g || m.window.Distance(m_lastDrag) < 1) return;
  const CDoublePoint to = m_stage.DocToWindow(m_stage.Snap(m_stage.WindowToDoc(m.window))) * 20.0;
  EditShape(m_stage, g, CString(u"Change Tangent ") + g->GetNameOrTypeName(), [&](CSymbolObj&) {
    CShapeRecord* r = ShapeRecordAt(g, index);
    if (!r || control >= r->GetPointCount()) return false;
    // The anchor of the control point becomes a cusp: its other tangent
    // stays.
    CShapeRecord* vertex = control == 2 || r->IsQuadratic() ? r : r->GetPrevious();
    if (vertex && !vertex->IsEdge() && vertex != r) vertex = vertex->GetPrevious();
    if (vertex) vertex->SetVertexType(kVertexCusp, true);
    r->SetPoint(control, ShapeToWindowTwips(g).InverseTransformPoint(to));
    r->InvalidateBounds();
    return true;
  });
}

void CPenTool::OnHover(const SStageMouse& m) {
  m_hint.Empty();
  if (m_points.empty()) {
    // What a press on a path here does.
    for (CGraphicObj* g : PathCandidates(m_stage, m.window)) {
      SPathHit hit;
      if (!PathHitAt(g, m.window, hit)) continue;
      CShapeWithStyle* part = hit.part;
      CShapeRecord* record = hit.record;
      const int code = hit.code;
      if (code == kHitControl0 || code == kHitControl1) {
        m_hint = u"Press and drag to move the control point";
      } else if (code == kHitCurve) {
        m_hint = u"Press to insert a new anchor to the edge; Drag to change the tangent";
      } else if (code == kHitVertex) {
        const bool end = !part->IsClosed() && (record == part->GetHead() || record == part->GetTail());
        if (end && !m.alt) m_hint = u"Press to continue the drawing from the end point and drag to change the tangent";
        else if (m.alt) m_hint = u"Press and drag to change the tangent; Click to make the anchor a cusp";
      }
      if (!m_hint.IsEmpty()) break;
    }
    return;
  }
  // On the first anchor the path closes.
  if (m_points.size() > 2 && m_stage.DocToWindow(m_points.front()).Distance(m.window) <= 3)
    m_hint = u"Press to close the shape and drag to change the tangent";
  m_hover = m_stage.Snap(m_stage.WindowToDoc(m.window));
  if (m.shift) m_hover = ConstrainTo45(m_hover, m_points.back());
  m_stage.InvalidateAllWindow();
}

bool CPenTool::OnKey(int key, bool, bool) {
  if (key == kStageKeyReturn && !m_points.empty()) {
    Finish(false);
    return true;
  }
  if ((key == kStageKeyDelete || key == kStageKeyBackspace) && !m_points.empty()) {
    // The last anchor goes (the first of a continued path stays).
    if (m_points.size() > 1 || !m_continued) {
      m_points.pop_back();
      m_tangents.pop_back();
    }
    if (m_points.empty()) m_continued = nullptr;
    m_stage.InvalidateAllWindow();
    return true;
  }
  return false;
}

void CPenTool::ReleaseDeletedObjects() {
  if (ForgetIfDeleted(m_continued)) {
    m_points.clear();
    m_tangents.clear();
  }
  if (ForgetIfDeleted(m_controlShape)) m_control = 0;
}

void CPenTool::Finish(bool closed) {
  std::vector<CDoublePoint> path, tangents;
  path.swap(m_points);
  tangents.swap(m_tangents);
  CGraphicObj* continued = m_continued;
  const bool fromStart = m_fromStart;
  m_continued = nullptr;
  m_control = 0;
  m_stage.InvalidateAllWindow();
  if (path.size() < 2 || tangents.size() != path.size()) return;
  if (continued) {
    // The new edges join the open outline at the end they started from.
    EditShape(m_stage, continued, CString(u"Add vertex to ") + continued->GetNameOrTypeName(), [&](CSymbolObj&) {
      CShapeWithStyle* part = continued->GetOwnCore()->GetFirstShape();
      if (!part || part->IsClosed() || !part->GetHead()) return false;
      int line = 0;
      for (POSITION pos = part->GetHeadPosition(); pos;)
        if (auto* e = dynamic_cast<CEdge*>(part->GetNext(pos))) line = e->GetLineStyleIndex();
      std::vector<CDoublePoint> pts, tans;
      for (size_t i = 0; i < path.size(); ++i) {
        pts.push_back(DocToShape(m_stage, continued, path[i]));
        tans.push_back(DocToShape(m_stage, continued, path[i] + tangents[i]) - pts.back());
      }
      if (fromStart) {
        // Drawn backwards from the start: the edges run from the last new
        // point to the old start, and the outline starts at that point.
        std::reverse(pts.begin(), pts.end());
        std::reverse(tans.begin(), tans.end());
        for (CDoublePoint& t : tans) t = t * -1.0;
      }
      const CDoublePoint zero(0, 0);
      POSITION at = part->GetHeadPosition();
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const CPoint end = pts[i + 1].ToPoint();
        CEdge* e = !(tans[i] == zero) || !(tans[i + 1] == zero)
                       ? new CEdge(end, (pts[i] + tans[i]).ToPoint(), (pts[i + 1] - tans[i + 1]).ToPoint(), line, 0, 0)
                       : new CEdge(end, line, 0, 0);
        if (fromStart) at = part->InsertAfter(at, e);
        else part->AddTail(e);
      }
      if (fromStart) part->GetHead()->SetEndPoint(pts.front().ToPoint());
      return true;
    });
    return;
  }
  // An edge is cubic where an anchor at either end has a tangent: its
  // controls lie along the tangent out of the first anchor and against the
  // one into the second.
  std::vector<CDoublePoint> points{path.front()};
  std::vector<BYTE> anchors{1};
  const size_t edges = closed ? path.size() : path.size() - 1;
  for (size_t i = 0; i < edges; ++i) {
    const size_t j = (i + 1) % path.size();
    const CDoublePoint zero(0, 0);
    if (!(tangents[i] == zero) || !(tangents[j] == zero)) {
      points.push_back(path[i] + tangents[i]);
      points.push_back(path[j] - tangents[j]);
      anchors.insert(anchors.end(), {0, 0});
    }
    points.push_back(path[j]);
    anchors.push_back(1);
  }
  CSymbolObj* timeline = m_stage.GetTimeline();
  if (!timeline) return;
  if (m_stage.Edit(CString(u"Add path to ") + timeline->GetNameOrTypeName(), [&](CSymbolObj& t) {
    return AddCurvedPathShape(t, points, anchors, closed) != nullptr;
  }))
    m_stage.OnOperationDone();
}

void CPenTool::DrawOverlay(IStageOverlay& overlay) {
  if (m_points.empty()) {
    // The anchors of the selected paths, which the pen edits.
    for (CSymbolObj* o : m_stage.GetSelectedObjects())
      if (auto* g = dynamic_cast<CGraphicObj*>(o); g && !g->IsAutoShape() && !g->IsLocked())
        CSelectTool::DrawShapePoints(overlay, g, StageHighlightRgb());
    if (m_control > 0 && m_controlShape) {
      if (CShapeRecord* r = ShapeRecordAt(m_controlShape, m_controlRecord)) {
        const CDoublePoint vertex = m_control == 1 ? r->GetStartPoint() : r->GetPoint(0);
        overlay.Polyline({ShapeToWindowTwips(m_controlShape).TransformPointPerspective(vertex) / 20.0, m_controlAt}, false,
                         StageHighlightRgb(), false);
        overlay.Handle(m_controlAt, StageHighlightRgb(), true);
      }
    }
    return;
  }
  std::vector<CDoublePoint> w = ToWindow(m_stage, m_points);
  for (size_t i = 0; i < w.size(); ++i) {
    overlay.Handle(w[i], StageHighlightRgb(), false);
    if (i < m_tangents.size() && !(m_tangents[i] == CDoublePoint(0, 0))) {
      // The tangent's two handles, mirrored about the anchor.
      const CDoublePoint out = m_stage.DocToWindow(m_points[i] + m_tangents[i]);
      const CDoublePoint in = m_stage.DocToWindow(m_points[i] - m_tangents[i]);
      overlay.Polyline({in, out}, false, StageHighlightRgb(), false);
      overlay.Handle(in, StageHighlightRgb(), true);
      overlay.Handle(out, StageHighlightRgb(), true);
    }
  }
  w.push_back(m_stage.DocToWindow(m_hover));
  overlay.Polyline(w, false, kFeedback, false);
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
