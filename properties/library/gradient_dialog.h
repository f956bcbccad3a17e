// The properties of a library gradient: its kind (linear or radial), how it
// spreads past its ends and its colour stops on the gradient bar, with the
// colour of the selected stop. The dialog edits a copy; after OK the caller
// takes GetGradient() and copies it into the shared gradient.
#pragma once

#include <wx/dialog.h>

#include <memory>

#include "platform/cstring.h"

class CColorMenuButton;
class CGradient;
class CGradientBar;
class wxChoice;

class CGradientPropertiesDlg : public wxDialog {
 public:
  static constexpr int kKind = 2601, kSpread = 2602, kBar = 2603, kStopColor = 2604;
  CGradientPropertiesDlg(wxWindow* parent, const CGradient& gradient, const CString& name);
  ~CGradientPropertiesDlg() override;
  // The gradient as the controls now set it.
  const CGradient& GetGradient() const { return *m_gradient; }

 private:
  void TakeBar();
  std::unique_ptr<CGradient> m_gradient;
  wxChoice* m_pKind = nullptr;
  wxChoice* m_pSpread = nullptr;
  CGradientBar* m_pBar = nullptr;
  CColorMenuButton* m_pStopColor = nullptr;
};
