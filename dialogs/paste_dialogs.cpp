#include "dialogs/paste_dialogs.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dialogs/dialog_values.h"
#include "shell/framework/wx_convert.h"

CString PasteFormatCaption(const CString& format) {
  if (format == CString(u"text/plain") || format == CString(u"text/plain;charset=utf-8")) return CString(u"Text");
  if (format == CString(u"Dorvo.Object")) return CString(u"Movie objects");
  return format;
}

void CPasteSpecialDlg::CreateControls() {
  SetTitle("Paste Special");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(new wxStaticText(this, wxID_ANY, "Paste Clipboard contents as:"), 0, wxALL, 8);
  auto* list = new wxListBox(this, kIdFormats, wxDefaultPosition, wxSize(240, 100));
  for (const CString& f : m_formats) list->Append(ToWx(PasteFormatCaption(f)));
  s->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
}

void CPasteSpecialDlg::DoDataExchange(CDataExchange* pDX) {
  // No item is selected at first: OK without a choice pastes nothing.
  if (auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdFormats))) {
    if (pDX->m_bSaveAndValidate)
      m_nChosen = list->GetSelection() == wxNOT_FOUND ? -1 : list->GetSelection();
    else
      list->SetSelection(m_nChosen >= 0 && m_nChosen < int(list->GetCount()) ? m_nChosen : wxNOT_FOUND);
  }
  CXDialog::DoDataExchange(pDX);
}

CString CPasteSpecialDlg::GetChosenFormat() const {
  return m_nChosen >= 0 && m_nChosen < int(m_formats.size()) ? m_formats[size_t(m_nChosen)] : CString();
}
