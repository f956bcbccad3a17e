/*
 * Lists the symbol names with the first one selected and, on OK, turns the selected rows back into
 * names by their index, so the rows have to stay in the order of m_names.
 */
#include "dialogs/library_insert_dialog.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dialogs/dialog_values.h"
#include "platform/services.h"

void CLibraryInsertDlg::CreateControls() {
  SetTitle("Insert Library Symbol");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(new wxStaticText(this, wxID_ANY, "&Symbols of the library:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  auto* list = new wxListBox(this, kIdItems, wxDefaultPosition, wxSize(260, 200), 0, nullptr, wxLB_EXTENDED);
  for (const CString& name : m_names) list->Append(wxString::FromUTF8(name.ToUtf8()));
  if (!m_names.empty()) list->SetSelection(0);
  s->Add(list, 1, wxEXPAND | wxALL, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
}

void CLibraryInsertDlg::OnOK() {
  auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdItems));
  // Cleared first because OK can be pressed again after a refusal, and names from the earlier try
  // must not pile up.
  m_picked.clear();
  wxArrayInt chosen;
  if (list) list->GetSelections(chosen);
  for (int i : chosen)
    if (i >= 0 && size_t(i) < m_names.size()) m_picked.push_back(m_names[size_t(i)]);
  // With nothing selected, or no names at all, the method returns before the base OnOK.
  if (m_picked.empty()) {
    AfxMessageBox(CString(u"Pick at least one symbol to insert."), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CXDialog::OnOK();
}
