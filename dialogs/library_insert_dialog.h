// "Insert Library Symbol": the library's symbols that may be placed in the
// timeline being edited, several of which may be picked; each picked one
// is placed once.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "shell/framework/dialog.h"

class CLibraryInsertDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5043;
  static constexpr int kIdItems = 1320;

  explicit CLibraryInsertDlg(std::vector<CString> names, wxWindow* parent = nullptr)
      : CXDialog(kTemplateId, parent), m_names(std::move(names)) {}
  void CreateControls() override;
  void OnOK() override;

  // The names picked, in library order (filled by OK).
  std::vector<CString> m_picked;

 private:
  std::vector<CString> m_names;
};
