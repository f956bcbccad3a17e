// "Point Details": the colour (with its opacity) and the position (0 to
// 255 along the gradient) of one gradient stop, opened from the gradient
// bar's context menu. A position that is no whole number is refused with
// "Enter an integer."; one past the ends is held at them.
#pragma once

#include "shell/framework/dialog_templates.h"

#include "platform/types.h"

#include <wx/dialog.h>

#include "base/values/color.h"

class CColorMenuButton;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class CGradientPointDlg : public wxDialog {
 public:
  // The id that names its texts in a language library.
  static constexpr UINT kTemplateId = dialog_template::kGradientPoint;
  static constexpr int kColor = 2367, kPosition = 2368, kSpin = 2369;
  CGradientPointDlg(wxWindow* parent, const CColor& colour, int position);
  // Runs the dialog (or the test hook): IDOK or IDCANCEL.
  int DoModal();
  CColor GetColor() const { return m_colour; }
  int GetPosition() const { return m_position; }
  // The OK button's step: false (and the dialog stays) when the position
  // does not read.
  bool TakeControls();
  // One step of the spin buttons (+1 or -1), held to 0..255.
  void Step(int delta);

 private:
  CColor m_colour;
  int m_position = 0;
  CColorMenuButton* m_pColor = nullptr;
  wxTextCtrl* m_pPosition = nullptr;
  wxSpinButton* m_pSpin = nullptr;
};
