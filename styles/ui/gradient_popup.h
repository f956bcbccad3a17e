// The gradient popup: a borderless window holding nothing but a gradient
// bar, opened right under a cell of a property grid for a gradient-valued
// property. The user edits the stops on the bar; a click anywhere outside
// the bar (another window, the desktop, the popup's own margin) closes it
// with OK, and Escape closes it with Cancel, after which the opener ignores
// the stops. While a colour menu of the bar is up the popup stays open.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "styles/ui/gradient_bar.h"

class CGradientDlg : public wxDialog {
 public:
  explicit CGradientDlg(wxWindow* parent);
  ~CGradientDlg() override;

  void SetStops(std::vector<GradientBarStop> stops);
  const std::vector<GradientBarStop>& GetStops() { return m_pBar->GetModel().GetStops(); }
  CGradientBar* GetBar() const { return m_pBar; }

  // Opens under `anchor` (screen coordinates: the popup's top-left at its
  // bottom-left), kept inside the work area of the display that holds it,
  // and runs modally: wxID_OK means the stops are to be taken.
  int RunUnder(const wxRect& anchor);
  // Where a popup of `size` under `anchor` goes inside `workArea` (an
  // empty area keeps the place).
  static wxPoint PlaceUnder(const wxRect& anchor, const wxSize& size, const wxRect& workArea);

  // The closing rules, given the pointer in screen coordinates: each tick
  // takes the mouse while the pointer is outside (so that a click there
  // comes here) and gives it back inside; a press on anything but the bar
  // ends the popup with OK.
  void HandleTick(const wxPoint& screen);
  void HandleLeftDown(const wxPoint& screen);
  void Close(int result);

 private:
  CGradientBar* m_pBar = nullptr;
  wxTimer m_timer;
};
