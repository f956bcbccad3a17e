// The render mode button of the text page, with its drop-down of modes,
// and the FlashType dialog for the anti-alias thickness and sharpness.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/window.h>

class wxSpinCtrl;

// The modes the drop-down offers: 0 and 1, and with all modes the pixel
// modes 2 and 3 and the FlashType modes 4 and 5.
std::vector<int> FontTypeModes(bool allModes);

class CFontTypeButton : public wxWindow {
 public:
  CFontTypeButton(wxWindow* parent, int id, bool allModes);
  // -1 shows an undetermined mode.
  void SetMode(int mode);
  int GetMode() const { return m_mode; }
  // Picks a mode as the drop-down does (sends wxEVT_BUTTON).
  void Choose(int mode);

 private:
  void OnPaint(wxPaintEvent& e);
  void OnClick(wxMouseEvent& e);
  bool m_allModes;
  int m_mode = 0;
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
