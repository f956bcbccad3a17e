// Steps of window scenarios with the export settings sheet: the sheet
// opened from the File menu and worked while it is shown, and a drop-down
// list set as the user's choice is.
#pragma once

#include <wx/choice.h>
#include <wx/timer.h>

#include <functional>

#include "app_env.h"
#include "publish/export_sheet.h"

namespace app_test {

// Runs `open` (the menu pick that opens the sheet), then `steps` once the
// sheet is shown, then presses OK; false when the sheet did not open.
inline bool WithExportSheet(const std::function<void()>& open,
                            const std::function<void(ExportSettingsDialog&)>& steps) {
  bool ran = false;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (test_support::InsideToolkitWait()) return;
    ExportSettingsDialog* sheet = ExportSettingsDialog::Current();
    if (!sheet || ran || !sheet->IsShownOnScreen()) return;
    ran = true;
    timer.Stop();
    Pump(0.3);
    steps(*sheet);
    sheet->PressButton(1);
  });
  timer.Start(100);
  open();
  PumpUntil([&] { return ran && !ExportSettingsDialog::Current(); }, 30);
  timer.Stop();
  return ran;
}

// The entry at `position` of a drop-down list (a menu button of a page),
// with the selection event the list sends.
inline void ChooseInList(wxWindow* w, int position) {
  auto* choice = dynamic_cast<wxChoice*>(w);
  if (!choice) {
    ADD_FAILURE() << "no drop-down list";
    return;
  }
  choice->SetFocus();
  Pump(0.1);
  choice->SetSelection(position);
  wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
  e.SetInt(position);
  e.SetEventObject(choice);
  choice->GetEventHandler()->ProcessEvent(e);
  Pump(0.2);
}

}  // namespace app_test
