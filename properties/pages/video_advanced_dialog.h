// The advanced H.263 compression settings of a video: whether motion
// vectors are searched exhaustively. The caller sets the value, runs the
// dialog and takes the value back after OK; Cancel leaves it alone.
#pragma once

#include "shell/framework/dialog_templates.h"

#include "platform/types.h"

#include <wx/dialog.h>

class CFlatCheckBox;

class CVideoAdvancedDlg : public wxDialog {
 public:
  // The id that names its texts in a language library.
  static constexpr UINT kTemplateId = dialog_template::kVideoAdvanced;
  static constexpr int kExhaustive = 2661;
  explicit CVideoAdvancedDlg(wxWindow* parent);
  // Shows `exhaustive` and answers whether OK ended the dialog with another
  // value, which it then stores there.
  bool Edit(bool& exhaustive);
  bool GetExhaustive() const;
  void SetExhaustive(bool on);

 private:
  CFlatCheckBox* m_pExhaustive = nullptr;
};
