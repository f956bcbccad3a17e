// Simulated input that reaches the display at once. The simulator's
// requests have been seen to wait in the display connection until its next
// request on a busy machine (a click's release arriving only with the
// test's next move, seconds later); each action here is followed by a move
// to where the test last put the pointer, which sends what went before it.
#pragma once

#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "support/wx_loop.h"

namespace test_support {

class SentInput : public wxUIActionSimulator {
 public:
  bool MouseMove(long x, long y) { return MouseMove(wxPoint(int(x), int(y))); }
  bool MouseMove(const wxPoint& point) {
    m_point = point;
    m_moved = true;
    return wxUIActionSimulator::MouseMove(point);
  }
  bool MouseClick(int button = wxMOUSE_BTN_LEFT) { return Sent(wxUIActionSimulator::MouseClick(button)); }
  bool MouseDown(int button = wxMOUSE_BTN_LEFT) { return Sent(wxUIActionSimulator::MouseDown(button)); }
  bool MouseUp(int button = wxMOUSE_BTN_LEFT) { return Sent(wxUIActionSimulator::MouseUp(button)); }
  bool MouseDblClick(int button = wxMOUSE_BTN_LEFT) { return Sent(wxUIActionSimulator::MouseDblClick(button)); }
  // A key alone is not sent on: keys typed one after another arrive as
  // the one burst a user types, which the script pane applies once. A key
  // the test waits for on its own is sent at once.
  bool CharNow(int key, int modifiers = wxMOD_NONE) { return Sent(wxUIActionSimulator::Char(key, modifiers)); }
  bool Text(const char* text) { return Sent(wxUIActionSimulator::Text(text)); }

 private:
  bool Sent(bool done) {
    wxUIActionSimulator::MouseMove(m_moved ? m_point : wxGetMousePosition());
    return done;
  }

  wxPoint m_point;
  bool m_moved = false;
};

// A click in the middle of a window as a user makes it: the pointer goes
// there, rests, clicks, and the program is given the time to take it.
inline void ClickMiddleOf(SentInput& sim, wxWindow* w) {
  const wxRect r = w->GetScreenRect();
  sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  Pump(0.1);
  sim.MouseClick();
  Pump(0.3);
}

}  // namespace test_support
