// A keyboard user of the main frame, for window scenarios: the pointer
// rests on a window (whose window then gets the keys), keys go in, menu
// items are picked by their mnemonics.
#pragma once

#include <wx/uiaction.h>
#include <wx/window.h>

#include <string>

#include "support/wx_loop.h"

namespace app_test {

// The pointer rests on the middle of `w`.
inline void PointAtMiddle(wxUIActionSimulator& sim, wxWindow* w) {
  const wxRect r = w->GetScreenRect();
  sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  test_support::Pump(0.1);
}

// A key (with its modifiers) pressed with the pointer on `frame`.
inline void KeyOn(wxUIActionSimulator& sim, wxWindow* frame, int key, int modifiers = wxMOD_NONE) {
  PointAtMiddle(sim, frame);
  sim.Char(key, modifiers);
  test_support::Pump(0.3);
}

// A menu item of `frame` by its mnemonics: Alt and the first, then the
// others, `between` seconds apart; then `settle` seconds for what the item
// opens (none when 0).
inline void MenuPickByKeys(wxUIActionSimulator& sim, wxWindow* frame, const std::string& keys, double between = 0.4,
                           double settle = 0.3) {
  PointAtMiddle(sim, frame);
  sim.Char(keys[0], wxMOD_ALT);
  test_support::Pump(between);
  for (size_t i = 1; i < keys.size(); ++i) {
    sim.Char(keys[i]);
    test_support::Pump(between);
  }
  if (settle > 0) test_support::Pump(settle);
}

// A text field clicked, focused, its text replaced by `text` (Ctrl+A
// and typing) and Return pressed.
inline void TypeIntoField(wxUIActionSimulator& sim, wxWindow* w, const char* text) {
  const wxRect r = w->GetScreenRect();
  sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  sim.MouseClick();
  test_support::Pump(0.2);
  w->SetFocus();
  sim.Char('A', wxMOD_CONTROL);
  sim.Text(text);
  sim.Char(WXK_RETURN);
  test_support::Pump(0.3);
}

}  // namespace app_test
