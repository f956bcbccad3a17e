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
  wxWindow* ok = FindWindow(kIdOk);
  if (ok && !FindWindow(kIdDivider)) {
    auto* line = new Divider(this, kIdDivider);
    bool placed = false;
    if (wxSizer* sizer = ok->GetContainingSizer()) {
      const wxSizerItemList& items = sizer->GetChildren();
      for (size_t i = 0; i < items.size() && !placed; ++i)
        if (items[i]->GetWindow() == ok) {
          sizer->Insert(i, line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
          placed = true;
        }
    }
    // Laid out by place: across the box, just above the button.
    if (!placed) line->SetSize(8, ok->GetPosition().y - 8, GetClientSize().x - 16, 2);
  }
  Layout();
  Fit();
  return result;
}
