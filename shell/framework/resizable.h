// The layout engine of resizable dialogs, property pages and sheets: it
// remembers the window's first client and window rectangles (which become
// its minimum size), moves and stretches every child by anchor rules when
// the size changes, draws a size grip and can remember the window's place.
//
// TXResizable<T> mixes it into a window class T: it binds the size, move,
// paint and grip-drag events and calls the engine.
#pragma once

#include <utility>

#include <wx/window.h>

#include "platform/cstring.h"
#include "shell/framework/anchor_layout.h"

class wxDC;
class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;

// Root of the framework's mix-ins: the window the mix-in serves.
class CXWndMultipleInheritance {
 public:
  explicit CXWndMultipleInheritance(wxWindow* w) : m_pWnd(w) {}
  virtual ~CXWndMultipleInheritance() = default;
  wxWindow* GetMixinWnd() const { return m_pWnd; }

 protected:
  wxWindow* m_pWnd;
};

class CXResizable : public CXWndMultipleInheritance {
 public:
  explicit CXResizable(wxWindow* owner) : CXWndMultipleInheritance(owner) {}

  virtual bool IsEnabled() { return true; }
  virtual void SetConstrained(bool on) { m_bConstrained = on; }
  virtual bool IsConstrained() const { return m_bConstrained; }

  // The first client rectangle (taken from the previous one when not set).
  virtual CRect GetInitialClientRect();
  CSize GetInitialClientSize() { return GetInitialClientRect().Size(); }
  virtual CRect GetMinClientRect() { return GetInitialClientRect(); }
  CSize GetMinClientSize() { return GetMinClientRect().Size(); }
  virtual CRect GetInitialWindowRect();
  CSize GetInitialWindowSize() { return GetInitialWindowRect().Size(); }
  virtual CRect GetMinWindowRect() { return GetInitialWindowRect(); }
  CSize GetMinWindowSize() { return GetMinWindowRect().Size(); }
  void SetInitialClientRect(const CRect& r) { m_rcInitialClient = r; }
  void SetInitialWindowRect(const CRect& r) { m_rcInitialWindow = r; }

  // Lays the children out for the change from the previous to the current
  // client rectangle.
  virtual void Relayout();
  // After every size change, laid out or not.
  virtual void OnResized() {}
  virtual CRect GetGripRect();
  virtual void DrawGrip(wxDC& dc);
  virtual bool HasGrip();
  virtual bool RemembersPlacement() { return false; }
  virtual CString GetPlacementSection();
  virtual void SavePlacement();
  // The engine's part of dialog initialisation: constraints on, a remembered
  // placement restored.
  virtual void InitResizable();

  virtual void ArrangeChildren(const CRect& oldClient, const CRect& newClient, const CRect& base);
  virtual CRect PlaceChild(int id, wxWindow* child, const CRect& rect, const anchor::Step& step,
                           const CRect& reference);
  virtual UINT GetAnchorFlags(int id, wxWindow* child, const CRect& rect, const anchor::Step& step,
                              const CRect& reference);
  virtual bool IsReferenceControl(int id, wxWindow* child);

  // Largest size in percent of the minimum size; 0 means no limit.
  int m_nMaxWidthPercent = 0;
  int m_nMaxHeightPercent = 0;

  // Event glue of TXResizable.
  void HandleSize();
  void HandleMove();
  void HandlePaintGrip();
  bool HandleGripMouse(wxMouseEvent& e);
  // The window's size limits from the minimum size and the percents.
  void ApplySizeLimits();

 protected:
  // Records the first rectangles from the window as it is now.
  void CaptureInitialRects();

  bool m_bReady = false;
  bool m_bConstrained = false;
  CRect m_rcClient, m_rcPrevClient, m_rcInitialClient;
  CRect m_rcWindow, m_rcPrevWindow, m_rcInitialWindow;
  // Grip drag in progress: the pointer's offset from the bottom-right corner.
  bool m_bGripDrag = false;
  wxPoint m_gripOffset;
};

template <class T>
class TXResizable : public T, public CXResizable {
 public:
  template <class... A>
  explicit TXResizable(A&&... args) : T(std::forward<A>(args)...), CXResizable(this) {
    this->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
      e.Skip(false);
      HandleSize();
    });
    this->Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
      e.Skip();
      HandleMove();
    });
    this->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      e.Skip(false);
      HandlePaintGrip();
    });
    auto mouse = [this](wxMouseEvent& e) {
      if (!HandleGripMouse(e)) e.Skip();
    };
    this->Bind(wxEVT_LEFT_DOWN, mouse);
    this->Bind(wxEVT_LEFT_UP, mouse);
    this->Bind(wxEVT_MOTION, mouse);
    this->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_bGripDrag = false; });
  }
};
