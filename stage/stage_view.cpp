/*
 * Maps between document twips and window pixels through two values, the zoom and the scroll
 * position, with 20 twips to a document pixel. A twip position t lands at (t / 20 - scroll) *
 * zoom, and the other conversions and the view matrix follow from that. Methods that move or zoom
 * the view clear the centred and as-opened flags, so that a later window resize leaves the user's
 * view alone. CenterStage sets the centred flag, and SetWindowSize then repeats the centring.
 */
#include "stage/stage_view.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void CStageView::SetStageSize(double widthPx, double heightPx) {
  // At least one pixel, since GetScrollRange divides by the scaled work area's size.
  m_stageW = std::max(1.0, widthPx);
  m_stageH = std::max(1.0, heightPx);
}

void CStageView::SetWorkAreaCentred(bool centred) { m_workCentred = centred; }

CDoubleRect CStageView::GetWorkArea() const {
  const double x = m_workCentred ? -m_stageW / 2 : 0.0, y = m_workCentred ? -m_stageH / 2 : 0.0;
  return CDoubleRect(x, y, x + m_stageW, y + m_stageH);
}

void CStageView::SetWindowSize(int width, int height) {
  m_windowW = std::max(1, width);
  m_windowH = std::max(1, height);
  if (m_centred) {
    // CenterStage clears m_asOpened, but a resize is no zoom or scroll by the user, so the flag is
    // put back.
    const bool opened = m_asOpened;
    CenterStage();
    m_asOpened = opened;
  }
}

void CStageView::SetZoom(double zoom, const CDoublePoint& anchor) {
  // A NaN would pass through std::clamp and spoil both the zoom and the scroll.
  if (!std::isfinite(zoom)) return;
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  m_centred = m_asOpened = false;
  // Must be worked out with the old zoom. With scroll 0, zoom 1 and anchor 100 the point is 100;
  // at zoom 2 the scroll becomes 100 - 50 = 50.
  const CDoublePoint doc = m_scroll + anchor / m_zoom;
  m_zoom = zoom;
  m_scroll = doc - anchor / m_zoom;
}

double CStageView::NextZoomStep(double zoom, bool in) {
  if (!std::isfinite(zoom)) zoom = 1.0;
  // Out is the stored double of two thirds, so that in and out return to
  // the same zoom.
  return std::clamp(in ? zoom * kZoomStep : zoom * 0.6666666666666666, kMinZoom, kMaxZoom);
}

void CStageView::ZoomToFit() {
  const CDoubleRect w = GetWorkArea();
  FitRect(CDoubleRect(w.left * 20.0, w.top * 20.0, w.right * 20.0, w.bottom * 20.0));
}

void CStageView::FitRect(const CDoubleRect& r) {
  const double w = (r.right - r.left) / 20.0, h = (r.bottom - r.top) / 20.0;
  if (!std::isfinite(w) || !std::isfinite(h)) return;
  auto ratio = [](double a, double b) { return std::fabs(b) < 1e-10 ? 1.0 : a / b; };
  double fit;
  if (std::fabs(w) < 1e-10 && std::fabs(h) >= 1e-10) fit = (m_windowH - m_inset) / h;
  else if (std::fabs(h) < 1e-10 && std::fabs(w) >= 1e-10) fit = (m_windowW - m_inset) / w;
  else if (std::fabs(w) < 1e-10 || std::fabs(h) < 1e-10) fit = 1.0;
  else fit = std::min(ratio(m_windowW - m_inset, w), ratio(m_windowH - m_inset, h));
  m_centred = m_asOpened = false;
  // A 550 x 400 stage in a 1000 x 800 window without rulers gives min(1.818, 2) * 0.98, about
  // 1.78.
  m_zoom = std::clamp(fit * 0.98, kMinZoom, kMaxZoom);
  // Centred in the part of the window the rulers leave.
  const CDoublePoint c((r.left + r.right) / 40.0, (r.top + r.bottom) / 40.0);
  // With an inset of 20 in an 800 pixel window the free part runs from 20 to 800, so its middle is
  // (800 + 20) / 2 = 410.
  m_scroll = CDoublePoint(c.x - (m_windowW + m_inset) / 2.0 / m_zoom, c.y - (m_windowH + m_inset) / 2.0 / m_zoom);
}

void CStageView::CenterStage() {
  m_zoom = 1.0;
  const CDoubleRect wa = GetWorkArea();
  // At zoom 1 both pixel units agree: a 550 stage in an 800 window scrolls to 275 - 400 = -125. A
  // larger stage starts 8 pixels in from the edge.
  const double x = m_stageW <= m_windowW || m_workCentred ? (wa.left + wa.right) / 2 - m_windowW / 2.0 : -8.0;
  const double y = m_stageH <= m_windowH || m_workCentred ? (wa.top + wa.bottom) / 2 - m_windowH / 2.0 : -8.0;
  m_scroll = CDoublePoint(x, y);
  m_centred = true;
  m_asOpened = false;
}

CDoubleRect CStageView::GetScrollRange() const {
  // In window pixels: the scaled work area's centre C and size S, the
  // window's origin O. The range reaches the work area's size beyond the
  // farther of the view and the work area: R = (|(W/2 + O - C) / S| + 1) S
  // either side of C.
  const CDoubleRect wa = GetWorkArea();
  double lo[2], hi[2];
  const double tl[2] = {wa.left * m_zoom, wa.top * m_zoom}, br[2] = {wa.right * m_zoom, wa.bottom * m_zoom};
  const double win[2] = {double(m_windowW), double(m_windowH)};
  const double origin[2] = {m_scroll.x * m_zoom, m_scroll.y * m_zoom};
  for (int i = 0; i < 2; ++i) {
    const double c = (tl[i] + br[i]) / 2, size = br[i] - tl[i];
    // For that same view C is 275 and R is 550, so the scroll may run from -275 to 825 - 800 = 25.
    const double r = (std::fabs((win[i] / 2 + origin[i] - c) / size) + 1) * size;
    lo[i] = c - r;
    hi[i] = c + r - win[i];
    // A view that holds the whole range cannot scroll.
    if (hi[i] < lo[i]) lo[i] = hi[i] = origin[i];
    lo[i] /= m_zoom;
    hi[i] /= m_zoom;
  }
  return CDoubleRect(lo[0], lo[1], hi[0], hi[1]);
}

void CStageView::Clamp() {
  const CDoubleRect r = GetScrollRange();
  m_scroll.x = std::clamp(m_scroll.x, r.left, r.right);
  m_scroll.y = std::clamp(m_scroll.y, r.top, r.bottom);
}

bool CStageView::SetViewMatrix(const CMatrix3& m) {
  if (std::fabs(m[8]) < 1e-10) return false;
  const double zoom = std::hypot(m[0], m[1]);
  // Slightly out-of-range scales are accepted here and clamped below; every test comes before the
  // first write, so a refusal leaves the view as it was.
  if (!std::isfinite(zoom) || zoom < kMinZoom / 2 || zoom > kMaxZoom * 2) return false;
  const CDoublePoint t = m.GetTranslation();
  if (!std::isfinite(t.x) || !std::isfinite(t.y)) return false;
  m_centred = m_asOpened = false;
  m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  // Undoes GetViewMatrix: a translation of -2000 at zoom 2 is scroll 50.
  m_scroll = CDoublePoint(-t.x / 20.0 / m_zoom, -t.y / 20.0 / m_zoom);
  return true;
}

void CStageView::ScrollTo(const CDoublePoint& docPixel) {
  if (!std::isfinite(docPixel.x) || !std::isfinite(docPixel.y)) return;
  m_centred = m_asOpened = false;
  // Scrolling goes as far as the range from where the view stands; from
  // there the range has grown again.
  const CDoubleRect r = GetScrollRange();
  // The current scroll can lie outside the range: a 100 pixel stage in a 300 window at scroll -200
  // has the range -150 to -50. Widening the limits to take it in keeps a small scroll from
  // jumping.
  m_scroll.x = std::clamp(docPixel.x, std::min(r.left, m_scroll.x), std::max(r.right, m_scroll.x));
  m_scroll.y = std::clamp(docPixel.y, std::min(r.top, m_scroll.y), std::max(r.bottom, m_scroll.y));
}

void CStageView::CenterOn(const CDoublePoint& docPixel) {
  if (!std::isfinite(docPixel.x) || !std::isfinite(docPixel.y)) return;
  m_centred = m_asOpened = false;
  m_scroll = docPixel - CDoublePoint(m_windowW / 2.0, m_windowH / 2.0) / m_zoom;
}

// The distance shrinks with the zoom: 10 window pixels at zoom 2 are 5 document pixels.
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
  // Returned without the growth, so an empty rectangle stays empty.
  if (docTwips.IsEmpty()) return CRect(0, 0, 0, 0);
  const CDoubleRect w = DocToWindow(docTwips);
  // Rounded outwards to take in partly covered pixels: 10.2 to 20.1 grown by 1 becomes 9 to 22.
  return CRect(LONG(std::floor(w.left)) - grow, LONG(std::floor(w.top)) - grow, LONG(std::ceil(w.right)) + grow,
               LONG(std::ceil(w.bottom)) + grow);
}

// Both sides are twips, so the scale is the bare zoom; results are 20 times those of DocToWindow.
CMatrix3 CStageView::GetViewMatrix() const {
  // (Built whole: SetValues would keep a default matrix's cached scale.)
  return CMatrix3(m_zoom, 0, 0, 0, m_zoom, 0, -m_scroll.x * 20.0 * m_zoom, -m_scroll.y * 20.0 * m_zoom, 1);
}

CDoubleRect CStageView::GetVisibleDocRect() const {
  return WindowToDoc(CDoubleRect(0.0, 0.0, double(m_windowW), double(m_windowH)));
}
