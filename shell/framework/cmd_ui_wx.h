// The toolkit's update events as command updates: an update handler's
// enable, check, radio and text reach the menu item, toolbar button or
// control that asked.
#pragma once

#include "platform/command.h"

class wxMenu;
class wxUpdateUIEvent;

class CXUpdateUICmdUI : public CCmdUI {
 public:
  explicit CXUpdateUICmdUI(wxUpdateUIEvent& e);
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetRadio(BOOL on = TRUE) override;
  void SetText(const CString& text) override;
  bool Touched() const { return m_touched; }

 private:
  wxUpdateUIEvent& m_event;
  bool m_touched = false;
};

// Asks `target` (and its route) for the state of the event's command. True
// when something set the state (then the event is answered).
bool RouteUpdateUI(CCmdTarget* target, wxUpdateUIEvent& e, bool disableIfNoHandler);

// A text that a handler gave a menu item keeps the key the item shows
// (what follows its tab), which is also what makes the key work.
void KeepMenuItemKey(wxMenu* menu, wxUpdateUIEvent& e);
