#include "shell/about_box.h"

#include "controls/link_controls.h"
#include "shell/framework/wx_convert.h"

wxWindow* CDorvoAboutDlg::CreateLinkControl(int id, const wxString& label, const wxString& url) {
  return new CHyperLink(this, id, label, FromWx(url));
}

BOOL CDorvoAboutDlg::OnInitDialog() {
  const BOOL result = CXAboutDlg::OnInitDialog();
  // The texts came after the links were made: they take their new size.
  for (int id : {kIdLink, kIdLink2})
    if (auto* link = dynamic_cast<CHyperLink*>(FindWindow(id))) {
      link->SetURL(CString::FromUtf8(kProductAddress));
      link->InvalidateBestSize();
      link->FitToText();
    }
  Layout();
  Fit();
  return result;
}
