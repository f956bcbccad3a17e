// The program's about box: the framework's about box on the program's own
// template, its two links drawn and followed by the program's link control.
#pragma once

#include "shell/framework/about_dialog.h"

class CDorvoAboutDlg : public CXAboutDlg {
 public:
  static constexpr UINT kTemplateId = 5219;
  // The line above the OK button.
  static constexpr int kIdDivider = 4920;

  explicit CDorvoAboutDlg(wxWindow* parent = nullptr) : CXAboutDlg(parent) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  BOOL OnInitDialog() override;

 protected:
  wxWindow* CreateLinkControl(int id, const wxString& label, const wxString& url) override;
};
