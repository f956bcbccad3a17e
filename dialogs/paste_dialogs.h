// Paste Special: the user picks which of the clipboard's formats to paste.
#pragma once

#include <vector>

#include "shell/framework/dialog.h"

// What the list shows for a clipboard format the movie can paste.
CString PasteFormatCaption(const CString& format);

class CPasteSpecialDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5193;
  static constexpr int kIdFormats = 1835;

  explicit CPasteSpecialDlg(std::vector<CString> formats, wxWindow* parent = nullptr)
      : CXDialog(kTemplateId, parent), m_formats(std::move(formats)) {}
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The chosen format after OK; empty when none was selected.
  CString GetChosenFormat() const;

  int m_nChosen = -1;  // index into the formats

 private:
  std::vector<CString> m_formats;
};
