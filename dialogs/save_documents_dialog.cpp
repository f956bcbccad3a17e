/*
 * Offers one choice for several changed movies and carries it out before they close.
 * OfferToSaveSeveralMovies builds the dialog over the open movies and shows it when at least two
 * are modified. The radio buttons travel through DoDataExchange into m_nChoice, and OnOK hands
 * that to SaveDocumentsChoice::Apply. A failed save is remembered in m_bSaveFailed, which DoModal
 * turns into IDCANCEL so that the caller stops closing.
 */
#include "dialogs/save_documents_dialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"


// Counts changed movies alone, not those NeedsSaving would add: one changed movie beside three
// written by another build gives n = 1 and false. Null entries count as 0.
bool SaveDocumentsChoice::HasSeveralModified(const std::vector<CDorvoDoc*>& docs) {
  int n = 0;
  for (CDorvoDoc* d : docs) n += d && d->IsModified() ? 1 : 0;
  return n > 1;
}

bool SaveDocumentsChoice::NeedsSaving(CDorvoDoc* doc) {
  CDocObj* root = doc ? doc->GetUndoRoot() : nullptr;
  // A document without a root object is skipped by "save all", even if its modified flag is set.
  if (!root) return false;
  return doc->IsModified() || root->GetSavedByBuild() != root->GetCreatorString();
}

bool SaveDocumentsChoice::Apply(int choice, const std::vector<CDorvoDoc*>& docs) {
  if (choice == kSaveAll) {
    for (CDorvoDoc* d : docs) {
      if (!NeedsSaving(d)) continue;
      // Movies saved before the failing one stay saved; those after it are not tried.
      if (!d->DoFileSave()) return false;
      // The file now holds this build's format: a second "save all" need
      // not write it again.
      d->GetDocObj()->SetSavedByBuild(d->GetDocObj()->GetCreatorString());
    }
  } else if (choice == kDiscardAll) {
    // This clears the flag and does not restore the movie's earlier content.
    for (CDorvoDoc* d : docs)
      if (d && d->IsModified()) d->SetModifiedFlag(FALSE);
  }
  // kPromptEach gets here without any work, so the movies are still marked as modified when the
  // caller goes on.
  return true;
}

SaveMultipleOpenDocsDlg::SaveMultipleOpenDocsDlg(wxWindow* parent)
    : SaveMultipleOpenDocsDlg(GetOpenMovieDocuments(MovieDocumentOrder::OpenTime, true), parent) {}

void SaveMultipleOpenDocsDlg::CreateControls() {
  SetTitle("Save Documents");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Several modified files are open");
  box->Add(new CFlatRadioButton(box->GetStaticBox(), kIdSaveAll, "Save all modified files now", wxDefaultPosition,
                             wxDefaultSize, wxRB_GROUP),
           0, wxALL, 4);
  box->Add(new CFlatRadioButton(box->GetStaticBox(), kIdDiscardAll, "Discard all changes"), 0, wxALL, 4);
  box->Add(new CFlatRadioButton(box->GetStaticBox(), kIdPromptEach, "Prompt to save each file"), 0, wxALL, 4);
  s->Add(box, 0, wxEXPAND | wxALL, 8);
  // Cancel (and Escape) leaves every movie as it is and the program open.
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, kIdCancel, "Cancel"), 0);
  s->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(s);
}

void SaveMultipleOpenDocsDlg::DoDataExchange(CDataExchange* pDX) {
  // The position in this array is the value stored in m_nChoice, so the order must match the enum:
  // kIdPromptEach is at index 2, which is kPromptEach.
  const int ids[] = {kIdSaveAll, kIdDiscardAll, kIdPromptEach};
  for (int i = 0; i < 3; ++i)
    if (auto* r = dynamic_cast<CFlatRadioButton*>(FindWindow(ids[i]))) {
      if (pDX->m_bSaveAndValidate) {
        if (r->GetValue()) m_nChoice = i;
      } else {
        r->SetValue(m_nChoice == i);
      }
    }
  CXDialog::DoDataExchange(pDX);
}

void SaveMultipleOpenDocsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The dialog ends with IDOK even after a failed save; the flag carries the failure to DoModal.
  m_bSaveFailed = !SaveDocumentsChoice::Apply(m_nChoice, m_docs);
  EndDialog(IDOK);
}

int SaveMultipleOpenDocsDlg::DoModal() {
  // Cleared on each run so that an earlier failure does not turn a later OK into IDCANCEL.
  m_bSaveFailed = false;
  const int r = CXDialog::DoModal();
  return m_bSaveFailed ? IDCANCEL : r;
}

bool OfferToSaveSeveralMovies(wxWindow* parent) {
  SaveMultipleOpenDocsDlg dlg(parent);
  // With fewer than two changed movies there is no question to ask, and the close may go on.
  if (!dlg.HasSeveralModified()) return true;
  return dlg.DoModal() == IDOK;
}
