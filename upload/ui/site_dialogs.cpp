#include "upload/ui/site_dialogs.h"

#include <wx/combobox.h>
#include <wx/valnum.h>

#include "upload/engine.h"
#include "upload/messages.h"
#include "upload/ui/main_dialog.h"

namespace upwinch::ui {

int FillSiteList(wxItemContainer& list) {
  for (const CString& name : CFTPSettings::ListSites()) list.Append(Wx(name));
  return int(list.GetCount());
}

int FindPrefix(const wxItemContainer& list, const wxString& prefix) {
  const wxString p = prefix.Lower();
  for (unsigned i = 0; i < list.GetCount(); ++i)
    if (list.GetString(i).Lower().StartsWith(p)) return int(i);
  return -1;
}

// ---------------------------------------------------------------------------
// Site configuration

CDlgSiteConf::CDlgSiteConf(CFTPEngine& engine, CDlgFTP* owner)
    : wxDialog(owner, wxID_ANY, WxStr(1030), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_engine(engine),
      m_owner(owner) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* siteBox = new wxStaticBoxSizer(wxHORIZONTAL, this, WxStr(1031));
  m_sites = new wxChoice(siteBox->GetStaticBox(), IDC_SITE_COMBO, wxDefaultPosition, wxSize(200, -1), 0, nullptr,
                         wxCB_SORT);
  siteBox->Add(m_sites, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  m_test = new wxButton(siteBox->GetStaticBox(), IDC_TEST, WxStr(1032));
  siteBox->Add(m_test, 0, wxALL, 4);
  siteBox->Add(new wxButton(siteBox->GetStaticBox(), IDC_SAVE, WxStr(1033)), 0, wxALL, 4);
  siteBox->Add(new wxButton(siteBox->GetStaticBox(), IDC_SAVE_AS, WxStr(1034)), 0, wxALL, 4);
  m_delete = new wxButton(siteBox->GetStaticBox(), IDC_DELETE_REMOTE, WxStr(1007));
  siteBox->Add(m_delete, 0, wxALL, 4);
  top->Add(siteBox, 0, wxEXPAND | wxALL, 6);

  auto* details = new wxStaticBoxSizer(wxVERTICAL, this, WxStr(1035));
  wxWindow* box = details->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 4, 4);
  grid->AddGrowableCol(1);
  auto label = [&](int id) { grid->Add(new wxStaticText(box, wxID_ANY, WxStr(id)), 0, wxALIGN_CENTER_VERTICAL); };
  label(1036);
  m_hostEdit = new wxTextCtrl(box, IDC_HOST, wxString(), wxDefaultPosition, wxSize(240, -1));
  grid->Add(m_hostEdit, 1, wxEXPAND);
  label(1037);
  m_userEdit = new wxTextCtrl(box, IDC_USER);
  grid->Add(m_userEdit, 1, wxEXPAND);
  label(1038);
  m_passwordEdit = new wxTextCtrl(box, IDC_PASSWORD, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
  grid->Add(m_passwordEdit, 1, wxEXPAND);
  label(1039);
  m_portEdit = new wxTextCtrl(box, IDC_PORT, wxString(), wxDefaultPosition, wxSize(80, -1));
  grid->Add(m_portEdit, 0);
  grid->AddSpacer(0);
  auto* checks = new wxBoxSizer(wxHORIZONTAL);
  m_anonymousCheck = new wxCheckBox(box, IDC_ANONYMOUS, WxStr(1040));
  m_pasvCheck = new wxCheckBox(box, IDC_PASV, WxStr(1041));
  checks->Add(m_anonymousCheck, 0, wxRIGHT, 12);
  checks->Add(m_pasvCheck, 0);
  grid->Add(checks, 0);
  label(1042);
  m_uploadToEdit = new wxTextCtrl(box, IDC_UPLOAD_TO, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  grid->Add(m_uploadToEdit, 1, wxEXPAND);
  details->Add(grid, 1, wxEXPAND | wxALL, 4);
  top->Add(details, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  m_showOffer = new wxCheckBox(this, IDC_SHOW_OFFER, WxStr(1043));
  bottom->Add(m_showOffer, 1, wxALIGN_CENTER_VERTICAL);
  auto* ok = new wxButton(this, wxID_OK, WxStr(1044));
  ok->SetDefault();
  bottom->Add(ok, 0);
  top->Add(bottom, 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);
  SetEscapeId(wxID_CANCEL);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IDC_DELETE_REMOTE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, IDC_SAVE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveAs(wxString()); }, IDC_SAVE_AS);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTest(); }, IDC_TEST);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSiteChange(); }, IDC_SITE_COMBO);

  // Initial values: the engine's site, the owner's remote folder.
  FieldsFromSettings(m_engine.GetSettings());
  if (m_owner) m_uploadPath = m_owner->m_remotePath;
  bool found = false;
  m_showOffer->Show(lib_settings::ReadHideOffer(&found) == 1);
  if (m_owner) {
    for (unsigned i = 0; i < m_owner->m_sites->GetCount(); ++i) m_sites->Append(m_owner->m_sites->GetString(i));
    m_sites->SetSelection(m_owner->m_sites->GetSelection());
  }
  EnableSiteControls(m_sites->GetCount() > 0);
  ControlsFromFields();
  Layout();
}

void CDlgSiteConf::FieldsFromControls() {
  m_host = m_hostEdit->GetValue();
  m_user = m_userEdit->GetValue();
  m_password = m_passwordEdit->GetValue();
  m_uploadPath = m_uploadToEdit->GetValue();
  long port = 0;
  if (m_portEdit->GetValue().Trim().Trim(false).ToLong(&port)) m_port = int(port);
  m_anonymous = m_anonymousCheck->GetValue();
  m_passive = m_pasvCheck->GetValue();
}

void CDlgSiteConf::ControlsFromFields() {
  m_hostEdit->ChangeValue(m_host);
  m_userEdit->ChangeValue(m_user);
  m_passwordEdit->ChangeValue(m_password);
  m_uploadToEdit->ChangeValue(m_uploadPath);
  m_portEdit->ChangeValue(wxString::Format("%d", m_port));
  m_anonymousCheck->SetValue(m_anonymous);
  m_pasvCheck->SetValue(m_passive);
}

void CDlgSiteConf::EnableSiteControls(bool enable) {
  m_sites->Enable(enable);
  m_delete->Enable(enable);
  m_test->Enable(enable);
}

CFTPSettings CDlgSiteConf::SettingsFromFields() const {
  CFTPSettings s;
  s.Set(Cs(m_host), Cs(m_user), Cs(m_password), Cs(m_uploadPath), m_port, m_anonymous, m_passive, m_maxConcurrent);
  return s;
}

void CDlgSiteConf::FieldsFromSettings(const CFTPSettings& s) {
  m_host = Wx(s.m_host);
  m_user = Wx(s.m_user);
  m_password = Wx(s.m_password);
  m_uploadPath = Wx(s.m_uploadPath);
  m_port = s.m_port;
  m_anonymous = s.m_anonymous;
  m_passive = s.m_passive;
  m_maxConcurrent = s.m_maxConcurrent;
}

void CDlgSiteConf::OnSiteChange() {
  FieldsFromControls();
  int index = m_sites->GetSelection();
  if (index == wxNOT_FOUND) return;
  if (m_owner) m_owner->m_sites->SetSelection(index);
  CFTPSettings loaded;
  loaded.Load(Cs(m_sites->GetString(unsigned(index))));
  FieldsFromSettings(loaded);
  ControlsFromFields();
  m_engine.SetSettings(loaded);
}

void CDlgSiteConf::OnTest() {
  // What the user sees is what gets tested.
  FieldsFromControls();
  m_engine.SetSettings(SettingsFromFields());
  wxBusyCursor wait;
  m_engine.TestConnection(false, true);
}

void CDlgSiteConf::OnSave() {
  FieldsFromControls();
  int index = m_sites->GetSelection();
  SaveAs(index == wxNOT_FOUND ? wxString() : m_sites->GetString(unsigned(index)));
}

void CDlgSiteConf::SaveAs(const wxString& name) {
  FieldsFromControls();
  CDlgSave save(name, SettingsFromFields(), this);
  if (RunModal(save) == wxID_OK) {
    m_sites->Clear();
    FillSiteList(*m_sites);
    int index = FindPrefix(*m_sites, save.m_siteName);
    m_sites->SetSelection(index);
    m_delete->Enable(index != -1);
  }
  EnableSiteControls(m_sites->GetCount() > 0);
}

void CDlgSiteConf::OnDelete() {
  int index = m_sites->GetSelection();
  if (index == wxNOT_FOUND) return;
  const wxString name = m_sites->GetString(unsigned(index));
  if (ShowMessage(FormatId(46, {Cs(name)}), LoadStr(1000), kMbYesNo) != kIdYes) return;
  CFTPSettings::DeleteSite(Cs(name));
  m_sites->Delete(unsigned(index));
  EnableSiteControls(m_sites->GetCount() > 0);
}

void CDlgSiteConf::OnOK() {
  if (m_owner) {
    m_owner->m_sites->Clear();
    for (unsigned i = 0; i < m_sites->GetCount(); ++i) m_owner->m_sites->Append(m_sites->GetString(i));
    m_owner->m_sites->SetSelection(m_sites->GetSelection());
  }
  EnableSiteControls(m_sites->GetCount() > 0);
  if (m_showOffer->IsShown() && m_showOffer->GetValue()) lib_settings::WriteHideOffer(0);
  FieldsFromControls();
  if (IsModal()) EndModal(wxID_OK);
  else SetReturnCode(wxID_OK);
}

// ---------------------------------------------------------------------------
// Save

CDlgSave::CDlgSave(const wxString& presetName, const CFTPSettings& settings, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, WxStr(1050), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_siteName(presetName),
      m_settings(settings) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  wxString prompt = WxStr(1051);
  prompt.Replace("\r\n", "\n");
  top->Add(new wxStaticText(this, wxID_ANY, prompt), 0, wxALL, 8);
  m_sites = new wxComboBox(this, IDC_SITE_COMBO, wxString(), wxDefaultPosition, wxSize(260, -1), 0, nullptr,
                           wxCB_SORT | wxCB_DROPDOWN);
  top->Add(m_sites, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  m_savePassword = new wxCheckBox(this, IDC_SAVE_PASSWORD, WxStr(1052));
  top->Add(m_savePassword, 0, wxALL, 8);
  top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);

  FillSiteList(*m_sites);
  if (!presetName.empty()) {
    int index = FindPrefix(*m_sites, presetName);
    if (index != -1) {
      m_sites->SetSelection(index);
      m_sites->Disable();
    }
  }
  m_savePassword->SetValue(true);
}

void CDlgSave::OnOK() {
  int index = m_sites->GetSelection();
  wxString name = index == wxNOT_FOUND ? m_sites->GetValue() : m_sites->GetString(unsigned(index));
  name.Trim().Trim(false);
  if (name.empty()) {
    ShowMessage(LoadStr(45), LoadStr(1000), kMbOk);
    return;
  }
  m_siteName = name;
  m_settings.Save(Cs(name), m_savePassword->GetValue());
  if (IsModal()) EndModal(wxID_OK);
  else SetReturnCode(wxID_OK);
}

}  // namespace upwinch::ui
