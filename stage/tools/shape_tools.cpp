#include "stage/tools/shape_tools.h"

#include <algorithm>
#include <cmath>

#include "base/values/double_point_array.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/handle_drag.h"
#include "model/symbol_obj.h"
#include "stage/stage_controller.h"

namespace {

constexpr uint32_t kFeedback = 0x000000;

std::vector<CDoublePoint> ToWindow(const CStageController& stage, const std::vector<CDoublePoint>& doc) {
  std::vector<CDoublePoint> out;
  out.reserve(doc.size());
  for (const CDoublePoint& p : doc) out.push_back(stage.DocToWindow(p));
  return out;
}

// Distance of p from the segment a-b.
double SegmentDistance(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b) {
  const CDoublePoint d = b - a;
  const double len2 = d.x * d.x + d.y * d.y;
  if (len2 <= 0) return p.Distance(a);
  const double t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2, 0.0, 1.0);
  return p.Distance(a + d * t);
}

// Douglas-Peucker: the points that keep the stroke within `tolerance`.
void Thin(const std::vector<CDoublePoint>& in, size_t from, size_t to, double tolerance, std::vector<bool>& keep) {
  if (to <= from + 1) return;
  double worst = -1;
  size_t at = from;
  for (size_t i = from + 1; i < to; ++i) {
    const double d = SegmentDistance(in[i], in[from], in[to]);
    if (d > worst) {
      worst = d;
      at = i;
    }
  }
  if (worst <= tolerance) return;
  keep[at] = true;
  Thin(in, from, at, tolerance, keep);
  Thin(in, at, to, tolerance, keep);
}

}  // namespace

// ---- rectangle, ellipse, line ----

CDoublePoint CBoxShapeTool::Constrained(const CDoublePoint& p, bool constrain) const {
  CDoublePoint q = m_stage.Snap(p);
  if (!constrain) return q;
  CDoublePoint d = q - m_start;
  if (m_kind == kLine) {
    // The nearest multiple of 45 degrees.
    const double angle = std::round(std::atan2(d.y, d.x) / (M_PI / 4)) * (M_PI / 4);
    const double len = d.Length();
    return m_start + CDoublePoint(std::cos(angle), std::sin(angle)) * len;
  }
  const double s = std::max(std::fabs(d.x), std::fabs(d.y));
  return m_start + CDoublePoint(std::copysign(s, d.x), std::copysign(s, d.y));
}

void CBoxShapeTool::OnPress(const SStageMouse& m) {
  m_active = true;
  m_start = m_end = m_stage.Snap(m_stage.WindowToDoc(m.window));
}

void CBoxShapeTool::OnDrag(const SStageMouse& m) {
  if (!m_active) return;
  m_end = Constrained(m_stage.WindowToDoc(m.window), m.shift);
  m_stage.InvalidateAllWindow();
}

void CBoxShapeTool::OnRelease(const SStageMouse& m) {
  if (!m_active) return;
  m_active = false;
  m_end = Constrained(m_stage.WindowToDoc(m.window), m.shift);
  m_stage.InvalidateAllWindow();
  // A click without a drag draws nothing.
  if (m_stage.DocToWindow(m_start).Distance(m_stage.DocToWindow(m_end)) < 2) return;
  const CRect r(LONG(std::lround(std::min(m_start.x, m_end.x))), LONG(std::lround(std::min(m_start.y, m_end.y))),
                LONG(std::lround(std::max(m_start.x, m_end.x))), LONG(std::lround(std::max(m_start.y, m_end.y))));
  const CRect line(LONG(std::lround(m_start.x)), LONG(std::lround(m_start.y)), LONG(std::lround(m_end.x)),
                   LONG(std::lround(m_end.y)));
  static const char16_t* const kLabels[] = {u"Draw rectangle", u"Draw ellipse", u"Draw line"};
  m_stage.Edit(CString(kLabels[m_kind]), [&](CSymbolObj& timeline) {
    switch (m_kind) {
      case kRectangle: return timeline.AddRectangleShape(r) != nullptr;
      case kEllipse: return timeline.AddEllipseShape(r) != nullptr;
      case kLine: return timeline.AddLineShape(line) != nullptr;
    }
    return false;
  });
}

void CBoxShapeTool::DrawOverlay(IStageOverlay& overlay) {
  if (!m_active) return;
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
  if (points.size() < 2) return nullptr;
  CSymbolObj* made = timeline.AddShapeAtPoint(LONG(std::lround(points[0].x)), LONG(std::lround(points[0].y)), !closed,
                                              false);
  auto* g = dynamic_cast<CGraphicObj*>(made);
  if (!g) return made;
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
  for (size_t i = 1; i < points.size(); ++i)
    part->AddEdge(toShape.TransformPoint(points[i]).ToPoint(), line, 0, fill);
  if (closed) part->AddEdge(toShape.TransformPoint(points[0]).ToPoint(), line, 0, fill);
  g->CenterSymbolOnOrigin();
  g->ResetShapeAtFrameCache();
  return made;
}

void CPencilTool::OnPress(const SStageMouse& m) {
  m_points.clear();
  m_points.push_back(m_stage.WindowToDoc(m.window));
}

void CPencilTool::OnDrag(const SStageMouse& m) {
  if (m_points.empty()) return;
  const CDoublePoint p = m_stage.WindowToDoc(m.window);
  if (p.Distance(m_points.back()) * m_stage.View().GetZoom() / 20.0 < 1) return;
  m_points.push_back(p);
  m_stage.InvalidateAllWindow();
}

void CPencilTool::OnRelease(const SStageMouse& m) {
  if (m_points.empty()) return;
  OnDrag(m);
  std::vector<CDoublePoint> stroke;
  stroke.swap(m_points);
  m_stage.InvalidateAllWindow();
  if (stroke.size() < 2) return;
  // Within a window pixel of the stroke as drawn.
  std::vector<bool> keep(stroke.size(), false);
  keep.front() = keep.back() = true;
  Thin(stroke, 0, stroke.size() - 1, 20.0 / m_stage.View().GetZoom(), keep);
  std::vector<CDoublePoint> kept;
  for (size_t i = 0; i < stroke.size(); ++i)
    if (keep[i]) kept.push_back(stroke[i]);
  m_stage.Edit(CString(u"Draw with pencil"), [&](CSymbolObj& timeline) { return AddPathShape(timeline, kept, false) != nullptr; });
}

void CPencilTool::DrawOverlay(IStageOverlay& overlay) {
  if (m_points.size() > 1) overlay.Polyline(ToWindow(m_stage, m_points), false, kFeedback, false);
}

void CPenTool::OnPress(const SStageMouse& m) {
  const CDoublePoint p = m_stage.Snap(m_stage.WindowToDoc(m.window));
  if (m.clicks >= 2) {
    Finish(false);
    return;
  }
  // A click on the first point closes the path.
  if (m_points.size() >= 3 && m_stage.DocToWindow(m_points.front()).Distance(m.window) <= 5) {
    Finish(true);
    return;
  }
  if (!m_points.empty() && m_stage.DocToWindow(m_points.back()).Distance(m.window) < 1) return;
  m_points.push_back(p);
  m_hover = p;
  m_stage.InvalidateAllWindow();
}

void CPenTool::OnHover(const SStageMouse& m) {
  if (m_points.empty()) return;
  m_hover = m_stage.Snap(m_stage.WindowToDoc(m.window));
  m_stage.InvalidateAllWindow();
}

bool CPenTool::OnKey(int key, bool, bool) {
  if (key == kStageKeyReturn && !m_points.empty()) {
    Finish(false);
    return true;
  }
  return false;
}

void CPenTool::Finish(bool closed) {
  std::vector<CDoublePoint> path;
  path.swap(m_points);
  m_stage.InvalidateAllWindow();
  if (path.size() < 2) return;
  m_stage.Edit(CString(u"Draw with pen"), [&](CSymbolObj& timeline) { return AddPathShape(timeline, path, closed) != nullptr; });
}

void CPenTool::DrawOverlay(IStageOverlay& overlay) {
  if (m_points.empty()) return;
  std::vector<CDoublePoint> w = ToWindow(m_stage, m_points);
  for (const CDoublePoint& p : w) overlay.Handle(p, 0x4F80FF, false);
  w.push_back(m_stage.DocToWindow(m_hover));
  overlay.Polyline(w, false, kFeedback, false);
}

// ---- knife ----

void CKnifeTool::OnPress(const SStageMouse& m) {
  m_active = true;
  m_start = m_end = m.window;
}

void CKnifeTool::OnDrag(const SStageMouse& m) {
  if (!m_active) return;
  m_end = m.window;
  m_stage.InvalidateAllWindow();
}

void CKnifeTool::OnRelease(const SStageMouse& m) {
  if (!m_active) return;
  m_active = false;
  m_end = m.window;
  m_stage.InvalidateAllWindow();
  if (m_start.Distance(m_end) < 2) return;
  std::vector<CGraphicObj*> shapes;
  for (CSymbolObj* o : m_stage.GetSelectedObjects())
    if (auto* g = dynamic_cast<CGraphicObj*>(o); g && !g->IsLocked()) shapes.push_back(g);
  if (shapes.empty()) return;
  const CDoublePoint a = m_start * 20.0, b = m_end * 20.0;
  m_stage.Edit(CString(u"Cut with knife"), [&](CSymbolObj&) {
    bool any = false;
    for (CGraphicObj* g : shapes) {
      CMatrix3 view;
      g->GetViewMatrix(view, false);
      CShapeCore* core = g->GetOwnCore();
      const CMatrix3 toShape = MatMul(core->GetScaledMatrix(), view).GetInverse();
      CDoublePointArray cut;
      cut.Add(toShape.TransformPoint(a));
      cut.Add(toShape.TransformPoint(b));
      const int before = core->GetPointCount();
      core->CutAlong(cut);
      g->ResetShapeAtFrameCache();
      any = any || core->GetPointCount() != before;
    }
    return any;
  });
}

void CKnifeTool::DrawOverlay(IStageOverlay& overlay) {
  if (m_active) overlay.Polyline({m_start, m_end}, false, 0xFF0000, true);
}
