// For window tests that open a popup menu: the toolkit's own loop holds
// the test until the menu closes, so what the test does meanwhile runs from
// a timer, and a filter tells whether a menu is open.
#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>

#include <functional>
#include <utility>

namespace test_support {

// Runs an action a moment after the test hands over to a loop of the
// toolkit's own (a popup menu's).
class Later : public wxTimer {
 public:
  void Run(std::function<void()> action, int ms = 600) {
    m_action = std::move(action);
    StartOnce(ms);
  }
  void Notify() override {
    if (auto a = std::move(m_action)) a();
  }

 private:
  std::function<void()> m_action;
};

// Whether a popup menu is open: every window's menus tell as they open and
// close, and the filter sees them all. Sub-menus count too: a menu with
// one of its sub-menus open is open until both have closed.
class MenuWatch : public wxEventFilter {
 public:
  MenuWatch() { wxEvtHandler::AddFilter(this); }
  ~MenuWatch() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_MENU_OPEN) ++m_open;
    if (event.GetEventType() == wxEVT_MENU_CLOSE && m_open > 0) --m_open;
    return Event_Skip;
  }
  bool IsOpen() const { return m_open > 0; }
  // The menu and the sub-menus open now.
  int Depth() const { return m_open; }
  void Reset() { m_open = 0; }

 private:
  int m_open = 0;
};

}  // namespace test_support
