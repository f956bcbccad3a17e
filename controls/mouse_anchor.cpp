/*
 * Lets a middle-button press start hands-free scrolling: a marker appears and a timer scrolls the
 * window until another input event ends it. AttachMouseAnchor keeps one holder per window in a map
 * and binds handlers that look the holder up for each event; an event the holder does not take is
 * skipped on to the window's other handlers. While the anchor is shown the holder has a mark, the
 * mouse capture and a running timer, and End gives up all three. Each tick turns the pointer's
 * distance from the press into steps, which go to the caller's callback or, without one, to the
 * window as scroll events.
 */
#include "controls/mouse_anchor.h"

#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "controls/menu_utils.h"

namespace {

constexpr int kAnchorSize = 32;
constexpr int kStepMs = 50;

// The round marker at the press point.
class CAnchorMark : public wxPopupWindow {
 public:
  CAnchorMark(wxWindow* owner, bool horizontal, bool vertical)
      : wxPopupWindow(owner, wxBORDER_NONE), m_horizontal(horizontal), m_vertical(vertical) {
    SetSize(kAnchorSize, kAnchorSize);
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      dc.SetBrush(*wxWHITE_BRUSH);
      dc.SetPen(*wxBLACK_PEN);
      dc.DrawEllipse(1, 1, kAnchorSize - 2, kAnchorSize - 2);
      // The axes it scrolls along: small triangles.
      const int c = kAnchorSize / 2;
      dc.SetBrush(*wxBLACK_BRUSH);
      if (m_vertical) {
        const wxPoint up[] = {{c, 5}, {c - 4, 10}, {c + 4, 10}};
        const wxPoint down[] = {{c, kAnchorSize - 6}, {c - 4, kAnchorSize - 11}, {c + 4, kAnchorSize - 11}};
        dc.DrawPolygon(3, up);
        dc.DrawPolygon(3, down);
      }
      if (m_horizontal) {
        const wxPoint left[] = {{5, c}, {10, c - 4}, {10, c + 4}};
        const wxPoint right[] = {{kAnchorSize - 6, c}, {kAnchorSize - 11, c - 4}, {kAnchorSize - 11, c + 4}};
        dc.DrawPolygon(3, left);
        dc.DrawPolygon(3, right);
      }
      dc.DrawCircle(c, c, 2);
    });
  }

 private:
  bool m_horizontal, m_vertical;
};

// The anchor state of one window. m_shown decides how each event is treated, so any new way of
// ending the anchor has to go through End, which clears the flag and releases what OnMiddleDown
// set up.
class CMouseAnchorHolder {
 public:
  CMouseAnchorHolder(wxWindow* window, MouseAnchorScroll scroll, MouseAnchorAxes axes)
      : m_window(window), m_scroll(std::move(scroll)), m_axes(std::move(axes)) {
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      // The pointer is polled on each tick, so scrolling goes on while the mouse rests and sends
      // no motion events.
      if (m_shown) Step(m_window->ScreenToClient(wxGetMousePosition()));
    });
  }
  ~CMouseAnchorHolder() { End(); }

  bool IsShown() const { return m_shown; }

  // A middle-button press: shows the anchor, or ends the one shown.
  bool OnMiddleDown(const wxMouseEvent& e) {
    if (m_shown) {
      End();
      return true;
    }
    if (e.ControlDown() || e.ShiftDown()) return false;
    // A drag of another button goes on: the anchor would take the mouse
    // and swallow that button's release, and the drag would never end.
    const wxMouseState buttons = wxGetMouseState();
    if (e.LeftIsDown() || e.RightIsDown() || buttons.LeftIsDown() || buttons.RightIsDown() || m_window->HasCapture())
      return false;
    bool horizontal = false, vertical = false;
    Axes(horizontal, vertical);
    if (!horizontal && !vertical) return false;
    // The axes stay fixed while this anchor is shown; Step does not ask for them again.
    m_horizontal = horizontal;
    m_vertical = vertical;
    m_press = e.GetPosition();
    m_moved = false;
    m_shown = true;
    m_mark = new CAnchorMark(m_window, horizontal, vertical);
    // Half the mark's size is taken off to put its centre on the press point: a press at screen
    // (200, 100) asks for the corner (184, 84).
    m_mark->Position(m_window->ClientToScreen(m_press) - wxPoint(kAnchorSize / 2, kAnchorSize / 2), wxSize(0, 0));
    m_mark->Show();
    // The capture brings in clicks and the middle-button release even when the pointer has left
    // the window.
    if (!m_window->HasCapture()) m_window->CaptureMouse();
    m_timer.Start(kStepMs);
    return true;
  }

  // Anything else that ends it: answers whether the event was taken.
  bool OnOther(wxEvent& e) {
    if (!m_shown) return false;
    const wxEventType type = e.GetEventType();
    if (type == wxEVT_MIDDLE_UP) {
      // A click without a move keeps the anchor (click, then move).
      const wxPoint at = static_cast<wxMouseEvent&>(e).GetPosition();
      const int dx = wxSystemSettings::GetMetric(wxSYS_DCLICK_X), dy = wxSystemSettings::GetMetric(wxSYS_DCLICK_Y);
      // A metric the platform lacks is reported as -1, so at least 4 pixels of movement are
      // tolerated.
      if (std::abs(at.x - m_press.x) <= std::max(dx, 4) && std::abs(at.y - m_press.y) <= std::max(dy, 4)) return true;
    }
    if (type == wxEVT_MOTION) return true;
    // The event that ends the anchor is answered as taken, so the key or click does not also act
    // on the window.
    End();
    return true;
  }

  void Step(const wxPoint& client) {
    if (!m_shown) return;
    const int half = kAnchorSize / 2;
    // Distance past the mark's edge, signed, and 0 over the mark itself. With the press at 100 the
    // quiet zone is 84 to 116: a pointer at 150 gives 34 and so a step of 3, one at 80 gives -4
    // and a step of -1.
    auto beyond = [&](int p, int c) { return p < c - half ? p - (c - half) : p > c + half ? p - (c + half) : 0; };
    const int dx = m_horizontal ? beyond(client.x, m_press.x) : 0;
    const int dy = m_vertical ? beyond(client.y, m_press.y) : 0;
    const int sx = dx ? MouseAnchorStep(dx) : 0, sy = dy ? MouseAnchorStep(dy) : 0;
    if (!sx && !sy) return;
    m_moved = true;
    if (m_scroll) {
      m_scroll(sx, sy);
      return;
    }
    // The window's own scroll bars, as a drag of the thumb moves them.
    auto move = [&](int orient, int step) {
      if (!step || !m_window->HasScrollbar(orient)) return;
      // Nothing is moved here: the window's own handler has to act on the position carried by the
      // event.
      const int pos = m_window->GetScrollPos(orient) + step;
      wxScrollWinEvent event(wxEVT_SCROLLWIN_THUMBTRACK, pos, orient);
      event.SetEventObject(m_window);
      m_window->GetEventHandler()->ProcessEvent(event);
      // The release completes the imitated drag, for handlers that do their work only when the
      // thumb is let go.
      wxScrollWinEvent release(wxEVT_SCROLLWIN_THUMBRELEASE, pos, orient);
      release.SetEventObject(m_window);
      m_window->GetEventHandler()->ProcessEvent(release);
    };
    move(wxHORIZONTAL, sx);
    move(wxVERTICAL, sy);
  }

  void End() {
    if (!m_shown) return;
    // Cleared first, so that a nested call during the cleanup returns at once.
    m_shown = false;
    m_timer.Stop();
    // wxWidgets asserts when a window releases a capture it does not hold, which is the case after
    // the capture was lost.
    if (m_window->HasCapture()) m_window->ReleaseMouse();
    if (m_mark) {
      m_mark->Destroy();
      m_mark = nullptr;
    }
  }

 private:
  void Axes(bool& horizontal, bool& vertical) {
    if (m_axes) m_axes(horizontal, vertical);
    else CanWindowScroll(m_window, horizontal, vertical);
  }

  wxWindow* m_window;
  MouseAnchorScroll m_scroll;
  MouseAnchorAxes m_axes;
  wxTimer m_timer;
  CAnchorMark* m_mark = nullptr;
  bool m_shown = false, m_moved = false;
  bool m_horizontal = false, m_vertical = false;
  wxPoint m_press;
};

std::map<wxWindow*, std::unique_ptr<CMouseAnchorHolder>>& Holders() {
  static std::map<wxWindow*, std::unique_ptr<CMouseAnchorHolder>> holders;
  return holders;
}

CMouseAnchorHolder* HolderOf(wxWindow* window) {
  auto it = Holders().find(window);
  return it == Holders().end() ? nullptr : it->second.get();
}

}  // namespace

// The division truncates toward zero, so both directions run at the same speed: 35 gives 3 and -35
// gives -3. Distances of 1 to 19 still give one step, where the division alone would give 0 below
// 10.
int MouseAnchorStep(int distance) {
  if (distance == 0) return 0;
  if (std::abs(distance) < 20) return distance < 0 ? -1 : 1;
  return distance / 10;
}

void AttachMouseAnchor(wxWindow* window, MouseAnchorScroll scroll, MouseAnchorAxes axes) {
  // A second call for the same window changes nothing: the first callbacks stay and no handler is
  // bound twice.
  if (!window || HolderOf(window)) return;
  Holders()[window] = std::make_unique<CMouseAnchorHolder>(window, std::move(scroll), std::move(axes));
  // The handlers capture the window and not the holder, so once the holder is erased the lookup
  // gives null and events pass on.
  window->Bind(wxEVT_MIDDLE_DOWN, [window](wxMouseEvent& e) {
    CMouseAnchorHolder* holder = HolderOf(window);
    if (!holder || !holder->OnMiddleDown(e)) e.Skip();
  });
  for (auto type : {wxEVT_MIDDLE_UP, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION,
                    wxEVT_MOUSEWHEEL}) {
    window->Bind(type, [window](wxMouseEvent& e) {
      CMouseAnchorHolder* holder = HolderOf(window);
      if (!holder || !holder->OnOther(e)) e.Skip();
    });
  }
  for (auto type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_CHAR}) {
    window->Bind(type, [window](wxKeyEvent& e) {
      CMouseAnchorHolder* holder = HolderOf(window);
      if (!holder || !holder->OnOther(e)) e.Skip();
    });
  }
  window->Bind(wxEVT_MOUSE_CAPTURE_LOST, [window](wxMouseCaptureLostEvent& e) {
    if (CMouseAnchorHolder* holder = HolderOf(window)) holder->End();
    e.Skip();
  });
  window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& e) {
    // Destroy events of child windows propagate up to here as well; only the window's own may drop
    // the holder.
    if (e.GetEventObject() == window) Holders().erase(window);
    e.Skip();
  });
}

wxWindow* AttachListMouseAnchor(wxListCtrl* list) {
  if (!list) return nullptr;
  // The generic list draws its rows (and gets the mouse) in a child beside
  // its header; a native one takes the events itself.
  wxWindow* target = list;
  for (wxWindow* child : list->GetChildren())
    if (child->GetClassInfo() && wxString(child->GetClassInfo()->GetClassName()) == "wxListMainWindow") target = child;
  auto rowHeight = [list] {
    wxRect r;
    // An empty list has no row to measure, so 16 pixels stand in for the row height.
    return list->GetItemCount() > 0 && list->GetItemRect(0, r) && r.height > 0 ? r.height : 16;
  };
  // ScrollList takes pixels, so steps are scaled: 3 steps down with 20-pixel rows scroll by 60,
  // and 3 steps sideways by 24.
  AttachMouseAnchor(
      target, [list, rowHeight](int dx, int dy) { list->ScrollList(dx * 8, dy * rowHeight()); },
      [list](bool& horizontal, bool& vertical) {
        vertical = list->GetItemCount() > list->GetCountPerPage();
        int width = 0;
        if (list->InReportView())
          for (int c = 0; c < list->GetColumnCount(); ++c) width += list->GetColumnWidth(c);
        // Outside report view the width stays 0, so the list does not scroll sideways there.
        horizontal = width > list->GetClientSize().x;
      });
  return target;
}

bool IsMouseAnchorShown(wxWindow* window) {
  CMouseAnchorHolder* holder = HolderOf(window);
  return holder && holder->IsShown();
}

void StepMouseAnchor(wxWindow* window, const wxPoint& client) {
  if (CMouseAnchorHolder* holder = HolderOf(window)) holder->Step(client);
}
