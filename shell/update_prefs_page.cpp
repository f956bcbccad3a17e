#include "shell/update_prefs_page.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "platform/command.h"
#include "shell/framework/preference_pages.h"
#include "shell/update_check.h"

IMPLEMENT_DYNCREATE(CUpdatePrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kCheckForUpdate, CUpdatePrefsPage);

CUpdatePrefsPage::CUpdatePrefsPage() : CXPropertyPage(kTemplateId) {}

void CUpdatePrefsPage::CreateControls() {
  SetLabel("Check for Update");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Check for Update");
  box->Add(new wxCheckBox(this, kIdAutomated, "Automatically 'Check for Update'"), 0, wxALL, 4);
  const char* names[4] = {"Every run", "Daily", "Weekly", "Monthly"};
  auto* freq = new wxBoxSizer(wxHORIZONTAL);
  for (int i = 0; i < 4; ++i)
    freq->Add(new wxRadioButton(this, kIdFrequency[i], names[i], wxDefaultPosition, wxDefaultSize,
                                i == 0 ? wxRB_GROUP : 0),
              0, wxALL, 4);
  box->Add(freq, 0, wxLEFT, 16);
  box->Add(new wxCheckBox(this, kIdPreReleases, "Report availability of pre-release or test versions"), 0, wxALL, 4);
  box->Add(new wxButton(this, kIdCheckNow, "Check for updates now"), 0, wxALL, 4);
  top->Add(box, 0, wxEXPAND | wxALL, 8);
  SetSizer(top);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnControl(); });
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnControl(); });
  Bind(
      wxEVT_BUTTON,
      [](wxCommandEvent&) {
        // The application's command, as the menu's would be.
        if (auto* app = dynamic_cast<CCmdTarget*>(wxTheApp)) app->ExecuteCommand(kCheckCommand);
      },
      kIdCheckNow);
}

BOOL CUpdatePrefsPage::OnInitDialog() {
  const UpdateSettings s = UpdateSettings::Read();
  m_bAutomated = s.automated;
  m_nFrequency = s.frequency;
  m_bPreReleases = s.preReleases;
  return CXPropertyPage::OnInitDialog();
}

void CUpdatePrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, kIdAutomated, m_bAutomated);
  DDX_Check(pDX, kIdPreReleases, m_bPreReleases);
  for (int i = 0; i < 4; ++i) {
    auto* radio = dynamic_cast<wxRadioButton*>(pDX->Control(kIdFrequency[i]));
    if (!radio) continue;
    if (pDX->m_bSaveAndValidate) {
      if (radio->GetValue()) m_nFrequency = i;
    } else {
      radio->SetValue(m_nFrequency == i);
    }
  }
  // The frequency matters only while the automatic check is on.
  for (int id : kIdFrequency)
    if (wxWindow* w = FindWindow(id)) w->Enable(m_bAutomated);
}

void CUpdatePrefsPage::OnControl() {
  UpdateData(TRUE);
  UpdateData(FALSE);
}

BOOL CUpdatePrefsPage::OnApply() {
  UpdateSettings s = UpdateSettings::Read();
  s.automated = m_bAutomated;
  s.frequency = m_nFrequency;
  s.preReleases = m_bPreReleases;
  s.WriteOptions();
  return TRUE;
}
