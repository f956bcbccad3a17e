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
  static constexpr double kMinZoom = 0.001;
  static constexpr double kMaxZoom = 999.99;
  // One step of Zoom In; Zoom Out divides by it.
  static constexpr double kZoomStep = 1.5;

  void SetStageSize(double widthPx, double heightPx);
  // The work area centred on the document origin (a movie clip edited on
  // its own timeline) or starting there (a scene).
  void SetWorkAreaCentred(bool centred);
  bool IsWorkAreaCentred() const { return m_workCentred; }
  // The work area in document pixels.
  CDoubleRect GetWorkArea() const;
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
  // The zoom one step in (x 1.5) or out (x 2/3), within the limits.
  static double NextZoomStep(double zoom, bool in);
  // The whole work area fits the window with a 2 % margin, centred.
  void ZoomToFit();
  // A document rectangle (twips) fits the window the same way; a rectangle
  // without width fits by its height and one without height by its width.
  void FitRect(const CDoubleRect& docTwips);
  // Window pixels along the left and top edges that the rulers cover:
  // fitting and centring keep to the rest of the window.
  void SetRulerInset(int pixels) { m_inset = pixels > 0 && pixels < m_windowW && pixels < m_windowH ? pixels : 0; }
  // The stage at 100 %, centred (or at its top-left when larger). It stays
  // centred while the window changes size (the panels around a new movie
  // are laid out after it is shown) until the view is zoomed or scrolled.
  void CenterStage();
  // The document pixel at the window's top-left.
  CDoublePoint GetScroll() const { return m_scroll; }
  void ScrollTo(const CDoublePoint& docPixel);
  void ScrollByWindowPixels(double dx, double dy);
  // The document pixel `docPixel` at the window's centre, whatever the
  // scroll range (the view is moved, not scrolled).
  void CenterOn(const CDoublePoint& docPixel);
  // The scroll range in document pixels (minimum and maximum of the
  // top-left corner) from where the view is now; empty (both ends at the
  // scroll position) when the view holds more than the range.
  CDoubleRect GetScrollRange() const;
  // Takes up a view stored as a view matrix (document twips to window
  // twips); false, changing nothing, for a matrix never set up (its
  // homogeneous element 0) or one without a usable scale.
  bool SetViewMatrix(const CMatrix3& m);
  // The view as a movie's initial zoom placed it: set by whoever applied
  // it, cleared by every zoom and scroll after that (a change of the
  // window's size keeps it). Such a view may be placed afresh when the
  // movie is shown again.
  void MarkAsOpened() { m_asOpened = true; }
  bool IsAsOpened() const { return m_asOpened; }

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
  bool m_workCentred = false;
  int m_inset = 0;
  int m_windowW = 1, m_windowH = 1;
  double m_zoom = 1.0;
  CDoublePoint m_scroll{0, 0};
  bool m_centred = false;
  bool m_asOpened = false;
};
