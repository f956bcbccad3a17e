/*
 * Lets the user pick the folder and the player used for testing movies. PlayerPrefsValues reads
 * the stored settings into a working copy with Load, its Choose methods change only that copy, and
 * Apply writes it back. The page turns a click into a Choose call and then calls Push, which sets
 * the controls from the values. Load has to run before the first Push, so OnInitDialog starts with
 * it.
 */
#include "dialogs/player_prefs_page.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "controls/dropdown_picker.h"
#include "document/player_programs.h"
#include "files/file_spec.h"
#include "files/temp_files.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNCREATE(CPlayerPrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kPlayer, CPlayerPrefsPage);

namespace {

// The folder a working-folder mode stands for, the documents folder when
// it has none.
CString FolderOfMode(int mode) {
  CString folder = GetWorkingFolder(mode, true);
  if (folder.IsEmpty()) folder = CFileSpec(CFileSpec::kDocuments).GetFullPath();
  return folder;
}

}  // namespace

// ---- values ------------------------------------------------------------------------------------

void PlayerPrefsValues::Load(const CString& programFolder) {
  // A stored mode of 2 gives index 2. A mode outside the table, such as 7, leaves -1: no folder
  // button is checked, the shown folder is empty, and Apply does not touch the stored mode.
  const int mode = GetWorkingFolderMode();
  folderIndex = -1;
  for (int i = 0; i < 4; ++i)
    if (kModes[i] == mode) folderIndex = i;
  customFolder = GetCustomWorkingFolder();
  // Index 3 shows the custom folder as stored, even when it is empty; the documents folder stands
  // in only for the other three modes.
  shownFolder = folderIndex == 3 ? customFolder : folderIndex >= 0 ? FolderOfMode(kModes[folderIndex]) : CString();
  customPlayerInUse = !IsCustomPlayerUnset();
  customPlayer = GetCustomPlayer();
  players = FindPlayerPrograms(programFolder);
  selectedPlayer = -1;
  if (players.empty()) {
    // No player programs: the custom player cannot be chosen.
    customPlayerInUse = false;
    return;
  }
  if (customPlayerInUse) {
    // The stored name has to match a found file name exactly. With "brevlin7" and "brevlin8" found
    // and "brevlin8" stored, the selected index becomes 1.
    auto it = std::find(players.begin(), players.end(), customPlayer);
    // A stored player that is no longer there: back to the export version's.
    if (it == players.end()) customPlayerInUse = false;
    else selectedPlayer = int(it - players.begin());
  }
}

void PlayerPrefsValues::ChooseIndex(int index) {
  if (index < 0 || index > 3) return;
  folderIndex = index;
  shownFolder = index == 3 ? customFolder : FolderOfMode(kModes[index]);
}

// The custom folder is remembered in any mode, but the shown folder follows it only while the
// fourth button is chosen.
void PlayerPrefsValues::ChooseCustomFolder(const CString& folder) {
  customFolder = folder;
  if (folderIndex == 3) shownFolder = folder;
}

// Going back to the version's player keeps the selected entry, so a later switch to the custom
// player can return to it.
void PlayerPrefsValues::ChoosePlayer(bool custom, int listIndex) {
  customPlayerInUse = custom && !players.empty();
  if (!customPlayerInUse) return;
  // A list index of -1 keeps the earlier selection, or takes entry 0 when there was none: max(-1,
  // 0) is 0. The list is not empty at this point, so the lookup below stays in range.
  selectedPlayer = listIndex >= 0 && listIndex < int(players.size()) ? listIndex : std::max(selectedPlayer, 0);
  customPlayer = players[size_t(selectedPlayer)];
}

// The custom folder is stored whichever button is chosen. If Load did not find the stored player
// and the user picks no other, this clears the stored one.
void PlayerPrefsValues::Apply() const {
  if (folderIndex >= 0) SetWorkingFolderMode(kModes[folderIndex]);
  SetCustomWorkingFolder(customFolder);
  if (customPlayerInUse && !customPlayer.IsEmpty()) SetCustomPlayer(customPlayer);
  else ClearCustomPlayer();
}

// ---- the page ----------------------------------------------------------------------------------

void CPlayerPrefsPage::CreateControls() {
  SetTitle("Player");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* folders = new wxStaticBoxSizer(wxVERTICAL, this, " Test/Load movie folder* ");
  wxWindow* box = this;
  const char* labels[4] = {"QMV folder", "SWF export folder", "HTML export folder", "Specify folder"};
  // One index serves the label, the button id and the entry in kModes, so these three arrays must
  // keep the same order.
  for (int i = 0; i < 4; ++i)
    folders->Add(new CRadioboxButton(box, kFolderIds[i], labels[i], wxDefaultPosition, wxSize(-1, 22)), 0,
                 wxEXPAND | wxALL, 3);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxTextCtrl(box, kIdFolder, wxString(), wxDefaultPosition, wxSize(360, -1), wxTE_READONLY), 1,
           wxALIGN_CENTER_VERTICAL);
  row->Add(new wxButton(box, kIdBrowse, "...", wxDefaultPosition, wxSize(30, -1)), 0, wxLEFT, 2);
  folders->Add(row, 0, wxEXPAND | wxALL, 3);
  folders->Add(new wxStaticText(box, wxID_ANY,
                                "* This folder is used by Test in Player and the loadMovie() action for loading files"),
               0, wxALL, 3);
  top->Add(folders, 0, wxEXPAND | wxALL, 6);
  auto* players = new wxStaticBoxSizer(wxVERTICAL, this, " Test Player");
  wxWindow* pbox = this;
  players->Add(new CRadioboxButton(pbox, kIdVersionPlayer, "Use player corresponding to export version setting", wxDefaultPosition, wxSize(-1, 22)),
               0, wxALL, 3);
  auto* custom = new wxBoxSizer(wxHORIZONTAL);
  custom->Add(new CRadioboxButton(pbox, kIdCustomPlayer, "Custom player:", wxDefaultPosition, wxSize(-1, 22)), 0, wxALIGN_CENTER_VERTICAL);
  custom->Add(new wxChoice(pbox, kIdPlayers, wxDefaultPosition, wxSize(260, -1)), 1, wxLEFT, 6);
  players->Add(custom, 0, wxEXPAND | wxALL, 3);
  top->Add(players, 0, wxEXPAND | wxALL, 6);
  SetSizer(top);
  JoinRadioboxGroup(this, {kFolderIds[0], kFolderIds[1], kFolderIds[2], kFolderIds[3]});
  JoinRadioboxGroup(this, {kIdVersionPlayer, kIdCustomPlayer});

  for (int i = 0; i < 4; ++i)
    Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
      m_values.ChooseIndex(i);
      Push();
    }, kFolderIds[i]);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const CString folder = Services().ChooseFolder(LoadString(7507), m_values.customFolder);
    // An empty result means no folder was chosen, and the values stay as they were.
    if (folder.IsEmpty()) return;
    m_values.ChooseCustomFolder(folder);
    Push();
  }, kIdBrowse);
  // One handler serves both player buttons and the list. It looks at the custom button's check
  // rather than at the sender. That also works for the list, which is enabled only while the
  // custom player is in use.
  auto player = [this](wxCommandEvent&) {
    auto* custom = dynamic_cast<CXFlatButton*>(FindWindow(kIdCustomPlayer));
    auto* list = dynamic_cast<wxChoice*>(FindWindow(kIdPlayers));
    m_values.ChoosePlayer(custom && (custom->GetCheck() > 0), list ? list->GetSelection() : -1);
    Push();
  };
  Bind(wxEVT_BUTTON, player, kIdVersionPlayer);
  Bind(wxEVT_BUTTON, player, kIdCustomPlayer);
  Bind(wxEVT_CHOICE, player, kIdPlayers);
}

// The list is filled before the base call, because Push can select a row only after it has been
// added. The rows keep the order of the players vector, so a row number is also an index into it.
BOOL CPlayerPrefsPage::OnInitDialog() {
  m_values.Load(PlayerProgramFolder());
  if (auto* list = dynamic_cast<wxChoice*>(FindWindow(kIdPlayers)))
    for (const CString& name : m_values.players) list->Append(ToWx(name));
  return CXPropertyPage::OnInitDialog();
}

void CPlayerPrefsPage::Push() {
  for (int i = 0; i < 4; ++i)
    if (auto* r = dynamic_cast<CXFlatButton*>(FindWindow(kFolderIds[i]))) {
      // With a folder index of -1 this unchecks all four buttons.
      r->SetCheck((i == m_values.folderIndex) ? 1 : 0);
      // The folder each button stands for, on one line however long.
      if (i < 3) r->SetToolTip(ToWx(FolderOfMode(PlayerPrefsValues::kModes[i])));
    }
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kIdFolder))) {
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    edit->ChangeValue(ToWx(m_values.shownFolder));
    edit->SetToolTip(ToWx(m_values.shownFolder));
  }
  EnableItem(kIdBrowse, m_values.BrowseEnabled());
  if (auto* r = dynamic_cast<CXFlatButton*>(FindWindow(kIdVersionPlayer))) r->SetCheck((!m_values.customPlayerInUse) ? 1 : 0);
  if (auto* r = dynamic_cast<CXFlatButton*>(FindWindow(kIdCustomPlayer))) r->SetCheck((m_values.customPlayerInUse) ? 1 : 0);
  if (auto* list = dynamic_cast<wxChoice*>(FindWindow(kIdPlayers)))
    list->SetSelection(m_values.selectedPlayer >= 0 ? m_values.selectedPlayer : wxNOT_FOUND);
  EnableItem(kIdCustomPlayer, !m_values.players.empty());
  EnableItem(kIdPlayers, m_values.ListEnabled());
}

// Nothing is read when saving, since the handlers have already put each choice into m_values.
void CPlayerPrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  if (!pDX->m_bSaveAndValidate) Push();
}

BOOL CPlayerPrefsPage::OnApply() {
  m_values.Apply();
  return TRUE;
}
