// "Gradient Details" of a library gradient: its kind (linear or radial),
// how it spreads past its ends, linear-RGB interpolation, the focal point
// of a radial one, its colour stops on the gradient bar (a click on a stop
// asks for its colour), and a preview. A movie older than SWF 8 has no spread,
// interpolation or focal point to set (their controls are disabled); the
// focal point is for radial gradients only. The dialog edits a copy (the
// bar edits that copy in place); after OK the caller takes GetGradient()
// and copies it into the shared gradient.
#pragma once

#include <wx/dialog.h>

#include "base/content/smart_handle.h"
#include "platform/cstring.h"

class CGradient;
class CGradientBar;
class CGradientTypeButton;
class CSpreadModeButton;
class CFlatCheckBox;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

class CGradientPropertiesDlg : public wxDialog {
 public:
  static constexpr int kKind = 1888, kSpread = 3244, kBar = 2603, kLinearRgb = 3245,
                       kFocal = 3288, kFocalLabel = 3253, kPreview = 1973;
  CGradientPropertiesDlg(wxWindow* parent, const CGradient& gradient, const CString& name, int swfVersion = 8);
  ~CGradientPropertiesDlg() override;
  // The gradient as the controls now set it.
  const CGradient& GetGradient() const { return *m_gradient; }

 private:
  void TakeFocal();
  // The focal point last read from its field (a text that does not read
  // keeps it).
  double m_focal = 0;
  void Enabling();
  CSmartHandle<CGradient> m_gradient;
  int m_swfVersion = 8;
  CFlatCheckBox* m_pLinearRgb = nullptr;
  wxTextCtrl* m_pFocal = nullptr;
  wxStaticText* m_pFocalLabel = nullptr;
  wxWindow* m_pPreview = nullptr;
  CGradientTypeButton* m_pKind = nullptr;
  CSpreadModeButton* m_pSpread = nullptr;
  CGradientBar* m_pBar = nullptr;
};
