// "Edit Guide": the position of a guide line being inserted or edited, in
// movie pixels, whether a new guide goes across all scenes, and for an
// edited guide its direction (turned, it moves to the other ruler). The values
// and rules live in EditGuideValues, which works without a window.
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "platform/types.h"
#include "shell/framework/dialog.h"

struct EditGuideValues {
  double position = 0;  // pixels
  bool acrossAll = false;
  // The caller's choices.
  bool showAcross = false;  // offer "Across all scenes"
  bool keepTitle = false;   // "Edit Guide"; else the insert title of the direction
  bool horizontal = true;
  bool nearCursor = false;  // the window opens by the mouse pointer

  // Shown to two decimals (halves up).
  static double Round2(double pixels);
  // The caption for the caller's choices.
  CString Title() const;
  // The window's place by the pointer: centred on it for an edit, else its
  // right edge 40 pixels right of it and its top 40 above; then kept 20
  // pixels inside the desktop's left and right and 50 inside its top and
  // bottom (left and top win for a window too large).
  CRect PlaceNearCursor(const CRect& window, const CPoint& cursor, const CRect& desktop) const;
  // The position field's text while it is typed: true, taking it, when it
  // is a number (what OK would accept).
  bool TakeTypedPosition(const CString& text);
  // "GuideSettings"/"AcrossScene" of the profile.
  void LoadProfile();
  void SaveProfile() const;
};

class CEditGuideDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5095;
  static constexpr int kIdPosition = 2379, kIdAcross = 2687;
  // The direction of an edited guide (a new one has its command's).
  static constexpr int kIdHorizontal = 2380, kIdVertical = 2381;

  // The caller sets m_values.position (the guide's twips / 20) before
  // running the dialog and reads position, acrossAll and (for an edit)
  // horizontal after OK.
  CEditGuideDlg(wxWindow* parent, bool showAcross, bool keepTitle, bool horizontal, bool nearCursor);
  ~CEditGuideDlg() override;
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  EditGuideValues m_values;
  // Hears the place (pixels) and direction while the user types them.
  std::function<void(bool horizontal, double pixels)> onTyped;

 private:
  void Refresh();
  void OnAcross();
  void OnTyped();
};

// Makes the stage ask for guide positions with this dialog (installed once
// by the application).
void InstallGuideDialog();
