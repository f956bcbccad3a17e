// The base of the program's about box: product name and version, company
// and copyright, build, credits, and two links to the product's web site.
#pragma once

#include <array>

#include "shell/framework/dialog.h"

class wxString;
class wxWindow;

class CXAboutDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5900;
  static constexpr int kIdProduct = 4905, kIdLink = 4906, kIdLink2 = 4904;
  // The controls that show the eight texts, in order.
  static constexpr std::array<int, 8> kTextIds{4905, 4906, 4907, 4910, 4909, 4911, 4912, 4913};
  static const char* const kProductAddress;

  explicit CXAboutDlg(wxWindow* parent = nullptr) : CXDialog(kTemplateId, parent) {}
  virtual UINT GetTemplateId() const { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  const CString& GetText(int index) const { return m_texts[size_t(index)]; }

 protected:
  // The two link controls (4906 and 4904) pointing at `url`; the label may
  // change when the dialog opens.
  virtual wxWindow* CreateLinkControl(int id, const wxString& label, const wxString& url);

  std::array<CString, 8> m_texts;
};
