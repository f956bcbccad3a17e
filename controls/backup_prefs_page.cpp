#include "controls/backup_prefs_page.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "controls/dropdown_picker.h"
#include "platform/services.h"
#include "shell/framework/folder_dialog.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNCREATE(DocumentPrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kBackups, DocumentPrefsPage);

namespace {

const CString kSettings(u"Settings");

constexpr const char16_t* kMissingFolder =
    u"The selected document backup folder does not exist\r\n\r\nThis setting will be ignored.";

// Radio groups of flat radio buttons: the index of the checked one, and
// checking by index.
int CheckedIndex(wxWindow* page, std::initializer_list<int> ids, int keep) {
  int i = 0;
  for (int id : ids) {
    if (auto* b = dynamic_cast<CXFlat*>(page->FindWindow(id)); b && b->GetCheck() > 0) return i;
    ++i;
  }
  return keep;
}

void CheckIndex(wxWindow* page, std::initializer_list<int> ids, int index) {
  int i = 0;
  for (int id : ids) {
    if (auto* b = dynamic_cast<CXFlat*>(page->FindWindow(id))) b->SetCheck(i == index ? 1 : 0);
    ++i;
  }
}

}  // namespace

DocumentPrefsPage::DocumentPrefsPage() : CXPropertyPage(kTemplateId) {}

void DocumentPrefsPage::CreateControls() {
  SetTitle("Backups");
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Backup (.qbk) files");
  const wxSize line(-1, 22);
  CXFlat* previous = nullptr;
  auto radio = [&](int id, const char* text, bool first) {
    auto* b = new CRadioboxButton(this, id, text, wxDefaultPosition, line);
    if (!first && previous) b->JoinRadioRing(previous);
    previous = b;
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      UpdateData(TRUE);
      UpdateData(FALSE);
    }, id);
    return b;
  };
  box->Add(radio(kNoBackups, "Do not save document backup files", true), 0, wxEXPAND | wxALL, 2);
  box->Add(radio(kSameFolder, "Save document backups to the same folder as the original", false), 0,
           wxEXPAND | wxALL, 2);
  box->Add(radio(kFolderMode, "Save document backups to the following location:", false), 0, wxEXPAND | wxALL, 2);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* folder = new wxTextCtrl(this, kFolder, "", wxDefaultPosition, wxSize(360, -1));
  folder->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    CheckFolder();
    e.Skip();
  });
  row->Add(folder, 1, wxEXPAND | wxRIGHT, 2);
  auto* browse = new CXFlatButton(this, kBrowse, "...", wxDefaultPosition, wxSize(28, -1));
  browse->SetToolbarLook(false);
  browse->SetNotifyParent(true);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kBrowse);
  row->Add(browse, 0);
  box->Add(row, 0, wxEXPAND | wxALL, 2);
  previous = nullptr;
  box->Add(radio(kBeforeSave, "QBK is a copy of the file prior to the last save", true), 0, wxEXPAND | wxALL, 2);
  box->Add(radio(kAsOpened, "QBK is a copy of the file as it was when it was last opened", false), 0,
           wxEXPAND | wxALL, 2);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(box, 0, wxEXPAND | wxALL, 8);
  SetSizer(s);
}

BOOL DocumentPrefsPage::OnInitDialog() {
  m_nMode = GetQBKMode();
  m_strFolder = GetQBKFolder();
  m_nSaveKind = GetQBKSave() ? 1 : 0;
  CXPropertyPage::OnInitDialog();
  // The stored settings show from the start, before any activation: a
  // sheet's OK reads every created page back.
  UpdateData(FALSE);
  return TRUE;
}

void DocumentPrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate) {
    m_nMode = CheckedIndex(this, {kNoBackups, kSameFolder, kFolderMode}, m_nMode);
    m_nSaveKind = CheckedIndex(this, {kBeforeSave, kAsOpened}, m_nSaveKind);
  } else {
    CheckIndex(this, {kNoBackups, kSameFolder, kFolderMode}, m_nMode);
    CheckIndex(this, {kBeforeSave, kAsOpened}, m_nSaveKind);
  }
  DDX_Text(pDX, kFolder, m_strFolder);
  if (!pDX->m_bSaveAndValidate) {
    if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(kFolder))) t->SetEditable(false);
    EnableItem(kBrowse, m_nMode == 2);
    EnableItem(kBeforeSave, m_nMode != 0);
    EnableItem(kAsOpened, m_nMode != 0);
  }
}

void DocumentPrefsPage::OnBrowse() {
  UpdateData(TRUE);
  CXFolderDialog dlg(CString(u"Choose the folder for document backups"));
  dlg.SetNewFolderButton(true);
  dlg.SetPath(m_strFolder);
  if (dlg.DoModal() == IDOK) m_strFolder = dlg.GetPath();
  UpdateData(FALSE);
}

void DocumentPrefsPage::CheckFolder() {
  UpdateData(TRUE);
  if (m_nMode == 2 && !IsExistingFolder(m_strFolder)) AfxMessageBox(CString(kMissingFolder), MB_OK);
}

bool DocumentPrefsPage::SaveSettings() {
  if (m_nMode == 2 && !IsExistingFolder(m_strFolder)) return false;
  SetQBKMode(m_nMode);
  SetQBKFolder(m_strFolder);
  SetQBKSave(m_nSaveKind > 0);
  return true;
}

BOOL DocumentPrefsPage::OnApply() {
  if (IsInitialised()) UpdateData(TRUE);
  if (SaveSettings()) return TRUE;
  AfxMessageBox(CString(kMissingFolder), MB_OK);
  return FALSE;
}
