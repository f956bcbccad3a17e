#include "stage/view_tools.h"

#include <algorithm>
#include <cmath>

#include "document/doc_obj.h"
#include "stage/stage_controller.h"

void CHandTool::OnDrag(const SStageMouse& m) {
  if (!m_active) return;
  const CDoublePoint d = m_last - m.window;
  m_last = m.window;
  if (d.x != 0 || d.y != 0) m_stage.ScrollBy(d.x, d.y);
}

void CZoomTool::OnPress(const SStageMouse& m) {
  m_active = true;
  m_out = m.alt || m.shift;
  m_start = m_end = m.window;
  m_double = m.clicks >= 2;
}

void CZoomTool::OnDrag(const SStageMouse& m) {
  if (!m_active) return;
  m_end = m.window;
  m_stage.InvalidateAllWindow();
}

void CZoomTool::OnRelease(const SStageMouse& m) {
  if (!m_active) return;
  m_active = false;
  m_end = m.window;
  const CStageView& view = m_stage.View();
  const double w = std::fabs(m_end.x - m_start.x), h = std::fabs(m_end.y - m_start.y);
  if (!m_out && w >= 4 && h >= 4) {
    // The dragged rectangle fills the window, less the fit's 2 % margin.
    CDoubleRect r(m_stage.WindowToDoc(m_start), CDoublePoint());
    r.SetBottomRight(m_stage.WindowToDoc(m_end));
    r.Normalize();
    m_stage.ZoomToRect(r);
    Done();
    return;
  }
  // Lent for Ctrl+Space, a click zooms by half again (with Alt by two
  // thirds) about the pointer, whatever the zoom. The tool itself zooms one
  // step and brings the clicked point to the window's centre.
  // The second click of a double click zooms two steps (three with the
  // first click's), about the same movie point.
  const bool lent = m_stage.GetTool() != this;
  const CDoublePoint at = m_stage.WindowToDoc(m_end);
  for (int step = m_double ? 2 : 1; step > 0; --step) {
    const double zoom = view.GetZoom() * (m_out ? 0.6666666666666666 : CStageView::kZoomStep);
    if (lent) m_stage.ZoomAtWindowPoint(zoom, m_stage.DocToWindow(at));
    else m_stage.ZoomAround(zoom, at);
  }
  m_double = false;
  Done();
}

EStageCursor CZoomTool::GetCursor() const {
  const double zoom = m_stage.View().GetZoom();
  if (m_out) return zoom > CStageView::kMinZoom * 1.0001 ? EStageCursor::kZoomOut : EStageCursor::kNotAllowed;
  double limit = CStageView::kMaxZoom;
  if (CDocObj* root = m_stage.GetDocObj()) limit = std::min(limit, root->GetZoomLimit());
  return zoom < limit * 0.9999 ? EStageCursor::kZoomIn : EStageCursor::kNotAllowed;
}

void CZoomTool::Done() {
  // Lent for Ctrl+Space, the zoom leaves the current tool as it is.
  if (m_stage.GetTool() == this) m_stage.OnOperationDone();
}

void CZoomTool::DrawOverlay(IStageOverlay& overlay) {
  if (!m_active || m_start.Distance(m_end) < 4) return;
  overlay.Polyline({m_start, {m_end.x, m_start.y}, m_end, {m_start.x, m_end.y}}, true, 0x000000, true);
}
