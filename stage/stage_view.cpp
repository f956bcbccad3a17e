#include "stage/stage_view.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
constexpr double kSteps[] = {0.05, 0.08, 0.12, 0.16, 0.25, 0.33, 0.5, 0.66, 1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
}

void CStageView::SetStageSize(double widthPx, double heightPx) {
  m_stageW = std::max(1.0, widthPx);
  m_stageH = std::max(1.0, heightPx);
  Clamp();
}

void CStageView::SetWindowSize(int width, int height) {
  m_windowW = std::max(1, width);
  m_windowH = std::max(1, height);
  if (m_centred) CenterStage();
  else Clamp();
}

void CStageView::SetZoom(double zoom, const CDoublePoint& anchor) {
  if (!std::isfinite(zoom)) return;
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  m_centred = false;
  const CDoublePoint doc = m_scroll + anchor / m_zoom;
  m_zoom = zoom;
  m_scroll = doc - anchor / m_zoom;
  Clamp();
}

double CStageView::NextZoomStep(double zoom, bool in) {
  if (in) {
    for (double s : kSteps)
      if (s > zoom * 1.0001) return s;
    return kMaxZoom;
  }
  for (int i = int(std::size(kSteps)) - 1; i >= 0; --i)
    if (kSteps[i] < zoom * 0.9999) return kSteps[i];
  return kMinZoom;
}

void CStageView::ZoomToFit() {
  const double z = std::min((m_windowW - 20) / m_stageW, (m_windowH - 20) / m_stageH);
  m_centred = false;
  m_zoom = std::clamp(z, kMinZoom, kMaxZoom);
  m_scroll = CDoublePoint(m_stageW / 2 - m_windowW / 2.0 / m_zoom, m_stageH / 2 - m_windowH / 2.0 / m_zoom);
  Clamp();
}

void CStageView::CenterStage() {
  m_zoom = 1.0;
  const double x = m_stageW <= m_windowW ? m_stageW / 2 - m_windowW / 2.0 : -8.0;
  const double y = m_stageH <= m_windowH ? m_stageH / 2 - m_windowH / 2.0 : -8.0;
  m_scroll = CDoublePoint(x, y);
  m_centred = true;
  Clamp();
}

CDoubleRect CStageView::GetScrollRange() const {
  const double vw = m_windowW / m_zoom, vh = m_windowH / m_zoom;
  // Half a window beyond the stage on every side; a stage smaller than the
  // window may sit anywhere inside it.
  const double minX = std::min(-vw / 2, m_stageW - vw), maxX = std::max(m_stageW - vw / 2, 0.0);
  const double minY = std::min(-vh / 2, m_stageH - vh), maxY = std::max(m_stageH - vh / 2, 0.0);
  return CDoubleRect(minX, minY, maxX, maxY);
}

void CStageView::Clamp() {
  const CDoubleRect r = GetScrollRange();
  m_scroll.x = std::clamp(m_scroll.x, r.left, r.right);
  m_scroll.y = std::clamp(m_scroll.y, r.top, r.bottom);
}

void CStageView::ScrollTo(const CDoublePoint& docPixel) {
  if (!std::isfinite(docPixel.x) || !std::isfinite(docPixel.y)) return;
  m_centred = false;
  m_scroll = docPixel;
  Clamp();
}

void CStageView::ScrollByWindowPixels(double dx, double dy) { ScrollTo(m_scroll + CDoublePoint(dx, dy) / m_zoom); }

CDoublePoint CStageView::WindowToDoc(const CDoublePoint& p) const { return (m_scroll + p / m_zoom) * 20.0; }

CDoublePoint CStageView::DocToWindow(const CDoublePoint& t) const { return (t / 20.0 - m_scroll) * m_zoom; }

CDoubleRect CStageView::DocToWindow(const CDoubleRect& r) const {
  CDoubleRect out(DocToWindow(r.TopLeft()), CDoublePoint());
  out.SetBottomRight(DocToWindow(r.BottomRight()));
  out.Normalize();
  return out;
}

CDoubleRect CStageView::WindowToDoc(const CDoubleRect& r) const {
  CDoubleRect out(WindowToDoc(r.TopLeft()), CDoublePoint());
  out.SetBottomRight(WindowToDoc(r.BottomRight()));
  out.Normalize();
  return out;
}

CRect CStageView::EnclosingWindowRect(const CDoubleRect& docTwips, int grow) const {
  if (docTwips.IsEmpty()) return CRect(0, 0, 0, 0);
  const CDoubleRect w = DocToWindow(docTwips);
  return CRect(LONG(std::floor(w.left)) - grow, LONG(std::floor(w.top)) - grow, LONG(std::ceil(w.right)) + grow,
               LONG(std::ceil(w.bottom)) + grow);
}

CMatrix3 CStageView::GetViewMatrix() const {
  CMatrix3 m;
  m.SetValues(m_zoom, 0, 0, 0, m_zoom, 0, -m_scroll.x * 20.0 * m_zoom, -m_scroll.y * 20.0 * m_zoom, 1);
  return m;
}

CDoubleRect CStageView::GetVisibleDocRect() const {
  return WindowToDoc(CDoubleRect(0.0, 0.0, double(m_windowW), double(m_windowH)));
}
