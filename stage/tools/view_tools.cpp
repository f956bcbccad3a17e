#include "stage/tools/view_tools.h"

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
  CStageView& view = m_stage.View();
  const double w = std::fabs(m_end.x - m_start.x), h = std::fabs(m_end.y - m_start.y);
  if (!m_out && w >= 4 && h >= 4) {
    // The dragged rectangle fills the window.
    const CDoublePoint centreDoc = m_stage.WindowToDoc((m_start + m_end) / 2.0);
    const double zoom = view.GetZoom() * std::min(view.GetWindowWidth() / w, view.GetWindowHeight() / h);
    m_stage.SetZoom(zoom, CDoublePoint(0, 0));
    const double z = view.GetZoom();
    view.ScrollTo(centreDoc / 20.0 - CDoublePoint(view.GetWindowWidth() / 2.0, view.GetWindowHeight() / 2.0) / z);
    m_stage.SetZoom(z, CDoublePoint(0, 0));
    Done();
    return;
  }
  // Lent for Ctrl+Space, a click zooms by half again (with Alt by two
  // thirds) about the pointer, whatever the zoom; the tool itself steps
  // through the zoom menu's values.
  const bool lent = m_stage.GetTool() != this;
  const double zoom = lent ? view.GetZoom() * (m_out ? 2.0 / 3.0 : 1.5) : CStageView::NextZoomStep(view.GetZoom(), !m_out);
  m_stage.SetZoom(zoom, m_end);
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
