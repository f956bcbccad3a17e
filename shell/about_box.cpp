#include "shell/about_box.h"

#include <wx/sizer.h>

#include "controls/divider.h"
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
  // An etched line sets the OK button apart from the texts.
  if (wxSizer* sizer = GetSizer(); sizer && !FindWindow(kIdDivider))
    if (wxWindow* ok = FindWindow(kIdOk)) {
      const wxSizerItemList& items = sizer->GetChildren();
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->GetWindow() == ok) {
          sizer->Insert(i, new Divider(this, kIdDivider), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
          break;
        }
    }
  Layout();
  Fit();
  return result;
}
