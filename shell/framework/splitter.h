// A splitter bar inside a docked panel, between two of its panes. The user
// drags it (a frame shows where it goes) or clicks its collapse button;
// the owner is told the new position as a fraction of its extent in units
// of 1/16384 and moves its panes. The position is remembered in the
// settings per control id (section "Splitter<id>", value "collPos").
#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/window.h>

#include "platform/types.h"
#include "shell/framework/timer.h"

class CXSplitterWnd;

// Sent to the owner: GetInt() is the new position (0..16384), the event
// object the splitter.
wxDECLARE_EVENT(EVT_SPLITTER_MOVED, wxCommandEvent);

class CXSplitterWnd : public wxWindow, public XTimerBase {
 public:
  static constexpr int kFarEnd = 16384;
  static constexpr int kDefaultPosition = 14000;

  // `owner` receives the moves (usually the panel that holds the splitter).
  CXSplitterWnd(wxWindow* owner, int id, bool movesHorizontally, const wxPoint& pos, const wxSize& size);
  ~CXSplitterWnd() override;

  void SetMargins(int nearMargin, int farMargin) {
    m_nNear = nearMargin;
    m_nFar = farMargin;
  }
  void EnableCollapseButton(bool on) {
    m_bButton = on;
    Refresh();
  }
  int GetSplitPosition() const { return m_nPosition; }
  bool MovesHorizontally() const { return m_bHorizontal; }
  int GetButtonState() const { return m_nButtonState; }

  // The owner's client rectangle less the margins, along the axis.
  CRect GetTrackRect() const;
  CRect GetTrackRect(const CRect& ownerClient) const;
  double PositionFromPoint(int x, int y, const CRect& rect) const;
  CPoint PointFromPosition(double fraction, const CRect& rect) const;
  CRect GetButtonRect() const;
  bool IsAtFarEdge() const;

  // The drag, in owner client coordinates of the pointer (tests drive it
  // like the mouse does).
  void BeginDrag(const wxPoint& ownerPt);
  void DragTo(const wxPoint& ownerPt);
  // Answers the position sent to the owner.
  int EndDrag();
  bool OnTimer() override;
  // The bar's picture, as its paint draws it.
  void Draw(wxDC& dc);

 private:
  // Takes Esc from the whole program while a drag lasts.
  class EscapeFilter : public wxEventFilter {
   public:
    explicit EscapeFilter(CXSplitterWnd& splitter) : m_splitter(splitter) {}
    int FilterEvent(wxEvent& e) override;

   private:
    CXSplitterWnd& m_splitter;
  };
  void OnPaint(wxPaintEvent&);
  void OnMouse(wxMouseEvent&);
  EscapeFilter m_escape{*this};
  wxWindow* m_pOwner;
  bool m_bHorizontal;
  int m_nNear = 0, m_nFar = 0;
  bool m_bButton = false;
  int m_nButtonState = 0;
  int m_nPosition = 2000;
  bool m_bDragging = false;
  wxPoint m_pressOffset;  // pointer minus the splitter's top-left (owner coordinates)
  wxPoint m_last;
  wxWindow* m_pFrame = nullptr;
};
