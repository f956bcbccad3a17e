/*
 * Edits the components folder and autoshape subfolder settings in a ComponentPrefsValues copy.
 * OnInitDialog loads the copy, DoDataExchange moves it to and from the controls, and only OnApply
 * writes it to the stored settings. A click on a radio button runs the exchange in both
 * directions, first to read the choice and then to refresh which controls can be used. When the
 * folder setting changes, open component panels are reloaded.
 */
#include "components/ui/components_prefs_page.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "controls/dropdown_picker.h"
#include "components/ui/components_page.h"
#include "files/file_location.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNCREATE(CComponentPrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kComponents, CComponentPrefsPage);

namespace {

constexpr char16_t kInstallationFolder[] =
    u"The selected location is the installation folder and is already included.  Please select another folder.";

// Folders compare without regard to case and to a closing separator.
bool SameFolder(CString a, CString b) {
  // The arguments are copies, so trimming leaves the caller's strings alone. "D:\Parts\" and
  // "d:\parts" count as the same folder; separators inside the path are compared as they stand.
  a.TrimRight(CString(u"/\\"));
  b.TrimRight(CString(u"/\\"));
  return a.CompareNoCase(b) == 0;
}

}  // namespace

void ComponentPrefsValues::Load() {
  CComponentsLocation location;
  folderMode = location.GetMode();
  folderText = location.GetFolder();
  subfolderMode = location.GetStandardComponentMode();
  subfolderText = location.GetStandardComponentSubFolder();
}

// Three cases return false and leave folderText unchanged: an empty choice, the installation
// folder and the folder already set. Only the installation folder sets a message, so the caller
// can tell it from the two silent ones. `message` may be null.
bool ComponentPrefsValues::ChooseFolder(const CString& folder, CString* message) {
  if (folder.IsEmpty()) return false;
  if (SameFolder(folder, GetComponentsBuiltInFolder())) {
    if (message) *message = kInstallationFolder;
    return false;
  }
  // The old spelling is kept when only case or a closing separator differs, so Save does not see
  // such a choice as a change.
  if (SameFolder(folder, folderText)) return false;
  folderText = folder;
  return true;
}

// Compares each value with the stored one and writes only those that differ. Unlike ChooseFolder,
// it compares text exactly, so a subfolder retyped in other case counts as changed. Either result
// pointer may be null.
void ComponentPrefsValues::Save(bool* folderChanged, bool* subfolderChanged) const {
  CComponentsLocation location;
  bool folder = false, subfolder = false;
  if (location.GetMode() != folderMode) {
    location.SetMode(folderMode);
    folder = true;
  }
  if (location.GetFolder() != folderText) {
    location.SetFolder(folderText);
    folder = true;
  }
  if (location.GetStandardComponentMode() != subfolderMode) {
    location.SetStandardComponentMode(subfolderMode);
    subfolder = true;
  }
  if (location.GetStandardComponentSubFolder() != subfolderText) {
    location.SetStandardComponentSubFolder(subfolderText);
    subfolder = true;
  }
  if (folderChanged) *folderChanged = folder;
  if (subfolderChanged) *subfolderChanged = subfolder;
}

void CComponentPrefsPage::CreateControls() {
  SetTitle("Components");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Components folder ");
  folders->Add(new CRadioboxButton(this, kIdDefaultFolder, "Use default components folder", wxDefaultPosition, wxSize(-1, 22)),
               0, wxALL, 3);
  folders->Add(new CRadioboxButton(this, kIdOwnFolder, "Specify additional folder", wxDefaultPosition, wxSize(-1, 22)), 0, wxALL, 3);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxTextCtrl(this, kIdFolder, wxString(), wxDefaultPosition, wxSize(340, -1), wxTE_READONLY), 1,
           wxALIGN_CENTER_VERTICAL);
  row->Add(new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxSize(30, -1)), 0, wxLEFT, 2);
  folders->Add(row, 0, wxEXPAND | wxALL, 3);
  top->Add(folders, 0, wxEXPAND | wxALL, 6);
  auto* autoshapes = new wxStaticBoxSizer(wxVERTICAL, this, "Autoshape tool subfolder");
  autoshapes->Add(new CRadioboxButton(this, kIdDefaultSubfolder, "Use default subfolder", wxDefaultPosition, wxSize(-1, 22)),
                  0, wxALL, 3);
  autoshapes->Add(new CRadioboxButton(this, kIdOwnSubfolder, "Specify subfolder", wxDefaultPosition, wxSize(-1, 22)), 0, wxALL, 3);
  autoshapes->Add(new wxTextCtrl(this, kIdSubfolder, wxString(), wxDefaultPosition, wxSize(340, -1)), 0,
                  wxEXPAND | wxALL, 3);
  top->Add(autoshapes, 0, wxEXPAND | wxALL, 6);
  SetSizer(top);
  JoinRadioboxGroup(this, {kIdDefaultFolder, kIdOwnFolder});
  JoinRadioboxGroup(this, {kIdDefaultSubfolder, kIdOwnSubfolder});

  for (int id : {int(kIdDefaultFolder), int(kIdOwnFolder), int(kIdDefaultSubfolder), int(kIdOwnSubfolder)})
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      // Reads the new choice into m_values, then writes everything back. The second call is what
      // switches the browse button and the subfolder field to suit the mode.
      UpdateData(TRUE);
      UpdateData(FALSE);
    }, id);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // Filling the field during an exchange can raise this event as well; the flag keeps that from
    // starting a nested exchange that would read half-updated controls into m_values.
    if (!m_exchanging) UpdateData(TRUE);
  }, kIdSubfolder);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kIdBrowse);
}

BOOL CComponentPrefsPage::OnInitDialog() {
  // Loaded before any exchange, since UpdateData(FALSE) shows whatever m_values holds.
  m_values.Load();
  if (wxWindow* w = FindWindow(kIdDefaultFolder)) w->SetToolTip(ToWx(CComponentsLocation().GetDefaultFolder()));
  CXPropertyPage::OnInitDialog();
  UpdateData(FALSE);
  return TRUE;
}

void CComponentPrefsPage::Browse() {
  // Takes in the current state of the controls first; otherwise the UpdateData(FALSE) at the end
  // would overwrite them with older values.
  UpdateData(TRUE);
  const CString chosen = Services().ChooseFolder(LoadString(8106), m_values.folderText);
  CString message;
  if (!m_values.ChooseFolder(chosen, &message) && !message.IsEmpty()) AfxMessageBox(message, MB_OK);
  UpdateData(FALSE);
}

void CComponentPrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  m_exchanging = true;
  // Each button stands for one value of the field. When reading, only a checked button writes:
  // with the mode at 0 and kIdOwnFolder checked, the first call leaves the field alone and the
  // second sets 1. If neither is checked, the field keeps its value.
  auto radio = [&](int id, int value, int& field) {
    auto* r = dynamic_cast<CXFlatButton*>(FindWindow(id));
    if (!r) return;
    if (pDX->m_bSaveAndValidate) {
      if ((r->GetCheck() > 0)) field = value;
    } else {
      r->SetCheck((field == value) ? 1 : 0);
    }
  };
  radio(kIdDefaultFolder, 0, m_values.folderMode);
  radio(kIdOwnFolder, 1, m_values.folderMode);
  radio(kIdDefaultSubfolder, 0, m_values.subfolderMode);
  radio(kIdOwnSubfolder, 1, m_values.subfolderMode);
  // The folder path goes only from m_values to its read-only field; new paths come in through
  // Browse. ChangeValue sets the text without raising a text event.
  if (!pDX->m_bSaveAndValidate) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kIdFolder))) {
      edit->ChangeValue(ToWx(m_values.folderText));
      edit->SetToolTip(ToWx(m_values.folderText));
    }
  }
  DDX_Text(pDX, kIdSubfolder, m_values.subfolderText);
  m_exchanging = false;
  if (!pDX->m_bSaveAndValidate) {
    // Both states are worked out again on every write to the controls, so they follow the mode
    // after loading, clicking and browsing alike. Mode 1 is the user's own folder or subfolder.
    EnableItem(kIdBrowse, m_values.folderMode == 1);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kIdSubfolder))) edit->SetEditable(m_values.subfolderMode == 1);
  }
}

BOOL CComponentPrefsPage::OnApply() {
  bool folderChanged = false;
  // Saved before the panels reload, so that their scan meets the new settings. The subfolder flag
  // is not asked for, as only the folder setting leads to a reload here.
  m_values.Save(&folderChanged, nullptr);
  // The components panel lists the new folder at once.
  if (folderChanged)
    for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
      if (auto* page = dynamic_cast<CComponentsPage*>(bar)) page->Reload();
  return TRUE;
}
