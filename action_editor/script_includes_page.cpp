/*
 * Implements the preferences page that chooses between the default script includes folder and one
 * picked by the user. OnInitDialog copies the stored settings into m_mode and m_folder,
 * DoDataExchange carries them between members and controls, and OnApply writes them back. Until
 * then a choice lives only in the members.
 */
#include "action_editor/script_includes_page.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "platform/services.h"
#include "script/frontend/include_options.h"
#include "shell/framework/ddx.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/flat_controls.h"

IMPLEMENT_DYNCREATE(ScriptPrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kScriptIncludes, ScriptPrefsPage);

ScriptPrefsPage::ScriptPrefsPage() : CXPropertyPage(kTemplateId) {}

void ScriptPrefsPage::CreateControls() {
  SetTitle("Script Includes");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Script includes folder");
  auto* useDefault = new CFlatRadioButton(this, kIdUseDefault, "Use default script includes folder", wxDefaultPosition,
                                       wxDefaultSize, wxRB_GROUP);
  useDefault->SetToolTip(ToWx(GetDefaultIncludesFolder()));
  group->Add(useDefault, 0, wxALL, 4);
  group->Add(new CFlatRadioButton(this, kIdSpecify, "Specify folder"), 0, wxALL, 4);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxTextCtrl(this, kIdFolder, wxString(), wxDefaultPosition, wxSize(320, -1), wxTE_READONLY), 1,
           wxEXPAND);
  row->Add(new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxLEFT, 4);
  group->Add(row, 0, wxEXPAND | wxALL, 4);
  top->Add(group, 0, wxEXPAND | wxALL, 8);
  SetSizer(top);
  // Bound without an id, so it serves both radio buttons. The first call reads the choice into
  // m_mode, the second uses it to enable or disable the browse button.
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    UpdateData(TRUE);
    UpdateData(FALSE);
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kIdBrowse);
}

BOOL ScriptPrefsPage::OnInitDialog() {
  // Any stored mode other than 1 counts as the default folder. The members are filled before the
  // base call, so an exchange it starts finds the stored values.
  m_mode = GetIncludesMode() == 1 ? 1 : 0;
  m_folder = GetIncludesFolder();
  return CXPropertyPage::OnInitDialog();
}

void ScriptPrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  auto* useDefault = dynamic_cast<CFlatRadioButton*>(FindWindow(kIdUseDefault));
  auto* specify = dynamic_cast<CFlatRadioButton*>(FindWindow(kIdSpecify));
  // Without both radio buttons the mode could be neither read nor shown, so the members stay
  // untouched.
  if (!useDefault || !specify) return;
  if (pDX->m_bSaveAndValidate) {
    // Only the mode is read back. m_folder survives a switch to the default folder and is there
    // again when the user switches back.
    m_mode = specify->GetValue() ? 1 : 0;
  } else {
    (m_mode == 1 ? specify : useDefault)->SetValue(true);
    if (auto* folder = dynamic_cast<wxTextCtrl*>(FindWindow(kIdFolder))) {
      folder->ChangeValue(ToWx(m_folder));
      folder->SetToolTip(ToWx(m_folder));
    }
    // The folder is only ever filled through the browser.
    if (wxWindow* browse = FindWindow(kIdBrowse)) browse->Enable(m_mode == 1);
  }
}

void ScriptPrefsPage::Browse() {
  // Takes in the current radio choice first; otherwise the refresh at the end could set the
  // buttons back to an older m_mode.
  UpdateData(TRUE);
  const CString chosen = Services().ChooseFolder(CString(u"Script includes folder"), m_folder);
  // An empty answer keeps the folder already chosen.
  if (!chosen.IsEmpty()) m_folder = chosen;
  UpdateData(FALSE);
}

BOOL ScriptPrefsPage::OnApply() {
  // When the exchange fails, neither setting is written.
  if (!UpdateData(TRUE)) return FALSE;
  // Each is written only when it changed.
  SetIncludesMode(m_mode);
  if (m_folder != GetIncludesFolder()) SetIncludesFolder(m_folder);
  return TRUE;
}
