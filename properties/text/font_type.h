// The render mode button of the text page, with its drop-down of modes,
// and the FlashType dialog for the anti-alias thickness and sharpness.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/tglbtn.h>
#include <wx/window.h>

#include "styles/ui/line_style_controls.h"

class wxSpinCtrl;

// The modes the drop-down offers: 0 and 1, and with all modes the pixel
// modes 2 and 3 and the FlashType modes 4 and 5.
std::vector<int> FontTypeModes(bool allModes);

class CFontTypeButton : public CDropChoiceButton {
 public:
  CFontTypeButton(wxWindow* parent, int id, bool allModes);
  // -1 shows an undetermined mode.
  void SetValue(int mode) override;
  void SetMode(int mode) { SetValue(mode); }
  int GetMode() const { return GetValue(); }
  std::vector<std::pair<int, wxString>> Choices() const override;

 protected:
  void Paint(wxDC& dc, const wxSize& size) override;

 private:
  bool m_allModes;
};

// The advanced anti-alias button: a click turns the setting over (a
// wxEVT_TOGGLEBUTTON, GetInt() the new state), a double click asks for the
// FlashType settings (wxEVT_COMMAND_LEFT_DCLICK). Drawn by the page itself,
// so that the toolkit's own button does not take the second click of a
// double click as another toggle.
class CAntiAliasButton : public wxWindow {
 public:
  CAntiAliasButton(wxWindow* parent, int id);
  bool GetValue() const { return m_checked; }
  void SetValue(bool checked);
  bool AcceptsFocus() const override { return IsEnabled(); }

 private:
  void Send(wxEventType type);
  bool m_checked = false;
};

class CFlashTypeDlg : public wxDialog {
 public:
  enum Id : int { kThickness = 3070, kSharpness = 2684 };
  CFlashTypeDlg(wxWindow* parent, int thickness, int sharpness);
  int GetThickness() const;
  int GetSharpness() const;

 private:
  wxSpinCtrl* m_thickness = nullptr;
  wxSpinCtrl* m_sharpness = nullptr;
};
