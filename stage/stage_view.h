// CStageView: where the movie's stage lies in the stage window. Document
// coordinates are twips of the movie; window coordinates are pixels of the
// window's client area. The view keeps the zoom (1 = one movie pixel per
// window pixel) and the scroll position (the document pixel at the window's
// top-left corner), clamps scrolling to the stage with a margin of half a
// window on every side, and answers the matrix that the model's hit tests
// and handles are computed under (document twips to window twips).
#pragma once

#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "platform/types.h"

class CStageView {
 public:
  static constexpr double kMinZoom = 0.05;
  static constexpr double kMaxZoom = 64.0;

  void SetStageSize(double widthPx, double heightPx);
  void SetWindowSize(int width, int height);
  int GetWindowWidth() const { return m_windowW; }
  int GetWindowHeight() const { return m_windowH; }
  double GetStageWidth() const { return m_stageW; }
  double GetStageHeight() const { return m_stageH; }

  double GetZoom() const { return m_zoom; }
  // The zoom, clamped, with the document point under `windowAnchor` kept
  // where it is.
  void SetZoom(double zoom, const CDoublePoint& windowAnchor);
  void SetZoom(double zoom) { SetZoom(zoom, CDoublePoint(m_windowW / 2.0, m_windowH / 2.0)); }
  // The next step of the zoom ladder (25, 50, 100, 200, 400 ... percent).
  static double NextZoomStep(double zoom, bool in);
  // The whole stage fits the window, centred.
  void ZoomToFit();
  // The stage at 100 %, centred (or at its top-left when larger). It stays
  // centred while the window changes size (the panels around a new movie
  // are laid out after it is shown) until the view is zoomed or scrolled.
  void CenterStage();
  // The document pixel at the window's top-left.
  CDoublePoint GetScroll() const { return m_scroll; }
  void ScrollTo(const CDoublePoint& docPixel);
  void ScrollByWindowPixels(double dx, double dy);
  // The scroll range in document pixels (minimum and maximum of the
  // top-left corner).
  CDoubleRect GetScrollRange() const;

  CDoublePoint WindowToDoc(const CDoublePoint& windowPx) const;
  CDoublePoint DocToWindow(const CDoublePoint& docTwips) const;
  CDoubleRect DocToWindow(const CDoubleRect& docTwips) const;
  CDoubleRect WindowToDoc(const CDoubleRect& windowPx) const;
  // Window pixels that enclose a document rectangle, grown by `grow`.
  CRect EnclosingWindowRect(const CDoubleRect& docTwips, int grow) const;
  // Document twips to window twips: what the model's hit tests use.
  CMatrix3 GetViewMatrix() const;
  // The document rectangle the window shows (twips).
  CDoubleRect GetVisibleDocRect() const;

 private:
  void Clamp();
  double m_stageW = 550, m_stageH = 400;
  int m_windowW = 1, m_windowH = 1;
  double m_zoom = 1.0;
  CDoublePoint m_scroll{0, 0};
  bool m_centred = false;
};
