/*
 * Carries the effect options between the stored settings, an EffectPrefsValues and the page's
 * controls. OnInitDialog loads the values and shows them. A click on a box reads the controls back
 * into m_values, and a radio or Browse click then also writes m_values out again, so the folder
 * field follows the choice. Nothing is stored until OnApply, which reads the controls a last time,
 * saves and reloads the effects tree.
 */
#include "effect_editor/effect_prefs_page.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/dropdown_picker.h"
#include "files/file_location.h"
#include "model/cached_options.h"
#include "files/file_tree.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/ddx.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNCREATE(CEffectPrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kEffects, CEffectPrefsPage);

namespace {

const char kDefaultFolderTip[] = "Use the default effect folder";

// Folders compare without regard to case and to a closing separator.
bool SameEffectsFolder(CString a, CString b) {
  // Both strings are copies, so trimming leaves the caller's folders alone. "C:\Fx\" and "c:\fx"
  // compare equal; separators inside the path are not unified, so "C:/Fx" and "C:\Fx" differ.
  a.TrimRight(CString(u"/\\"));
  b.TrimRight(CString(u"/\\"));
  return a.CompareNoCase(b) == 0;
}

}  // namespace

void EffectPrefsValues::Load() {
  allowAuthoring = GetProfileInt(u"Options", u"AllowAuthoring", 0) != 0;
  showSettings = IsShowEffectSettingsOn();
  CEffectsLocation location;
  // The page has two radio buttons, so a stored mode other than 0 is taken as 1; a stored 2 would
  // be written back as 1 by Save.
  folderMode = location.GetMode() != 0 ? 1 : 0;
  folderText = location.GetActiveFolder();
}

bool EffectPrefsValues::ChooseFolder(const CString& folder, CString* message) {
  // False without a message: Browse shows a box just for a refusal that has text, so an empty
  // folder passes silently.
  if (folder.IsEmpty()) return false;
  if (SameEffectsFolder(folder, CEffectsLocation().GetBuiltInFolder())) {
    if (message) *message = LoadString(6335);
    return false;
  }
  // The folder already shown is no change, and folderText keeps its present spelling.
  if (SameEffectsFolder(folder, folderText)) return false;
  folderText = folder;
  return true;
}

bool EffectPrefsValues::Save() const {
  // Compared as yes or no, so a stored 5 and a ticked box count as equal and nothing is written.
  if ((GetProfileInt(u"Options", u"AllowAuthoring", 0) != 0) != (allowAuthoring != 0))
    WriteProfileInt(u"Options", u"AllowAuthoring", allowAuthoring ? 1 : 0);
  SetShowEffectSettings(showSettings != 0);
  CEffectsLocation location;
  // Must be read before the mode and folder are set below, since the result compares it with the
  // active folder afterwards.
  const CString before = location.GetActiveFolder();
  if (location.GetMode() != folderMode) location.SetMode(folderMode);
  // The folder of the user's is kept while the default one is used.
  if (folderMode == 1 && location.GetFolder() != folderText) location.SetFolder(folderText);
  return CEffectsLocation().GetActiveFolder() != before;
}

void CEffectPrefsPage::CreateControls() {
  SetTitle("Effects");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->Add(new wxStaticText(this, 1065, "Effect authoring:"), 0, wxALIGN_CENTER_VERTICAL);
  auto* allow = new CCheckboxButton(this, kIdAllowAuthoring, "Allow effect authoring", wxDefaultPosition, wxSize(-1, 22));
  allow->SetToolTip("Allow custom effects to be authored, with custom pages and formulas for effect setting values");
  grid->Add(allow, 0);
  grid->Add(new wxStaticText(this, wxID_ANY, "Effect settings dialog:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new CCheckboxButton(this, kIdShowSettings, "Show dialog when inserting effect", wxDefaultPosition, wxSize(-1, 22)), 0);
  top->Add(grid, 0, wxALL, 6);
  auto* folders = new wxStaticBoxSizer(wxVERTICAL, this, " Effects folder ");
  auto* useDefault = new CRadioboxButton(this, kIdDefaultFolder, "Use default effects folder", wxDefaultPosition, wxSize(-1, 22));
  useDefault->SetToolTip(kDefaultFolderTip);
  folders->Add(useDefault, 0, wxALL, 3);
  auto* own = new CRadioboxButton(this, kIdOwnFolder, "Specify additional folder", wxDefaultPosition, wxSize(-1, 22));
  own->SetToolTip("Specify an effect folder");
  folders->Add(own, 0, wxALL, 3);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxTextCtrl(this, kIdFolder, wxString(), wxDefaultPosition, wxSize(340, -1), wxTE_READONLY), 1,
           wxALIGN_CENTER_VERTICAL);
  auto* browse = new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxSize(30, -1));
  browse->SetToolTip("Browse for an effect folder");
  row->Add(browse, 0, wxLEFT, 2);
  folders->Add(row, 0, wxEXPAND | wxALL, 3);
  top->Add(folders, 0, wxEXPAND | wxALL, 6);
  SetSizer(top);
  // DoDataExchange asks the two buttons one after the other, so it counts on no more than one of
  // them being checked.
  JoinRadioboxGroup(this, {kIdDefaultFolder, kIdOwnFolder});

  for (int id : {int(kIdDefaultFolder), int(kIdOwnFolder)})
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      // The clicked mode has to be in m_values before the folder text is picked by it. If the
      // user's folder is chosen and none is stored, the field keeps its text.
      UpdateData(TRUE);
      // The default folder shows again; the user's comes back with its
      // choice.
      if (m_values.folderMode == 0) m_values.folderText = CEffectsLocation().GetDefaultFolder();
      else if (!CEffectsLocation().GetFolder().IsEmpty()) m_values.folderText = CEffectsLocation().GetFolder();
      UpdateData(FALSE);
    }, id);
  // The values follow the boxes as they are ticked.
  for (int id : {int(kIdAllowAuthoring), int(kIdShowSettings)})
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UpdateData(TRUE); }, id);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kIdBrowse);
}

BOOL CEffectPrefsPage::OnInitDialog() {
  // The values come first because the exchange to the controls below copies whatever m_values
  // holds.
  m_values.Load();
  // The tip names the folder that choice takes.
  if (wxWindow* w = FindWindow(kIdDefaultFolder))
    w->SetToolTip(wxString(kDefaultFolderTip) + "\n" + ToWx(CEffectsLocation().GetDefaultFolder()));
  CXPropertyPage::OnInitDialog();
  UpdateData(FALSE);
  return TRUE;
}

void CEffectPrefsPage::Browse() {
  // The exchange at the end rewrites the boxes from m_values, so their present state is taken
  // first.
  UpdateData(TRUE);
  const CString chosen = Services().ChooseFolder(LoadString(7311), m_values.folderText);
  CString message;
  if (!m_values.ChooseFolder(chosen, &message) && !message.IsEmpty()) AfxMessageBox(message, MB_OK);
  UpdateData(FALSE);
}

void CEffectPrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, kIdAllowAuthoring, m_values.allowAuthoring);
  DDX_Check(pDX, kIdShowSettings, m_values.showSettings);
  auto radio = [&](int id, int value) {
    auto* r = dynamic_cast<CXFlatButton*>(FindWindow(id));
    if (!r) return;
    // When reading, a button that is not checked leaves folderMode alone; with neither checked the
    // old mode stays.
    if (pDX->m_bSaveAndValidate) {
      if ((r->GetCheck() > 0)) m_values.folderMode = value;
    } else {
      r->SetCheck((m_values.folderMode == value) ? 1 : 0);
    }
  };
  radio(kIdDefaultFolder, 0);
  radio(kIdOwnFolder, 1);
  // The folder goes one way, from m_values to the read-only field; ChooseFolder and the radio
  // handlers are what change it. ChangeValue sends no text event.
  if (!pDX->m_bSaveAndValidate) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kIdFolder))) {
      edit->ChangeValue(ToWx(m_values.folderText));
      edit->SetToolTip(ToWx(m_values.folderText));
    }
    EnableItem(kIdBrowse, m_values.folderMode == 1);
  }
}

// The reload follows Save, so the tree is read with the new folder. Save's result is not asked:
// each apply reloads.
BOOL CEffectPrefsPage::OnApply() {
  UpdateData(TRUE);
  m_values.Save();
  // The effects panel and the effect menus list the folder as it is now
  // (the load menu of the effect panel is built as it drops).
  ReloadContentTree(EContentTree::kEffects);
  return TRUE;
}
