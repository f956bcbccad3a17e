// Simulated input for window tests of dialogs: showing one on screen, and
// pressing a control by its id the way a click would (a radio button is
// chosen, a check box flips, a toggle button goes down, a push button is
// pressed). Header only: the window test programs link the toolkit.
#pragma once

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/tglbtn.h>

#include "shell/framework/flat_controls.h"
#include "support/wx_loop.h"

namespace test_support {

// Shows the dialog and lets it paint.
inline void ShowAndPaint(wxDialog& dlg, double settle = 0.3) {
  dlg.Show();
  PumpUntil([&] { return dlg.IsShownOnScreen(); }, 2);
  Pump(settle);
}

inline void PressControl(wxWindow& parent, int id) {
  wxWindow* w = parent.FindWindow(id);
  ASSERT_NE(w, nullptr) << id;
  const auto send = [&](wxEventType type, int value) {
    wxCommandEvent e(type, id);
    e.SetEventObject(w);
    e.SetInt(value);
    w->GetEventHandler()->ProcessEvent(e);
  };
  auto* flat = dynamic_cast<CXFlat*>(w);
  if (flat && (flat->Has(CXFlat::kCheckBox) || flat->Has(CXFlat::kRadio))) {
    // A flat box flips (a flat radio button is chosen) as a click does.
    // The control posts its notice; it is handled before this returns,
    // as a native box's is. A radio button already chosen tells nobody.
    const int before = flat->GetCheck();
    HandleFlatCheckKey(*flat, ' ');
    if (!flat->NotifiesOnChangeOnly() || flat->GetCheck() != before) w->GetEventHandler()->ProcessPendingEvents();
  } else if (auto* box = dynamic_cast<CFlatCheckBox*>(w)) {
    box->SetValue(!box->GetValue());
    send(wxEVT_CHECKBOX, box->GetValue());
  } else if (auto* toggle = dynamic_cast<wxToggleButton*>(w)) {
    toggle->SetValue(true);
    send(wxEVT_TOGGLEBUTTON, 1);
  } else {
    send(wxEVT_BUTTON, 0);
  }
}

}  // namespace test_support
