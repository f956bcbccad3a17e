/*
 * Builds the page's controls in code and carries three options between them and the stored
 * settings. The member variables sit in between: OnInitDialog fills them from the settings,
 * DoDataExchange moves them to or from the controls, and OnApply writes them back. Clicks on the
 * option controls change only the members, so nothing is stored before OnApply.
 */
#include "shell/update_prefs_page.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "controls/dropdown_picker.h"
#include "platform/command.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/preference_pages.h"
#include "shell/update_check.h"

IMPLEMENT_DYNCREATE(CUpdatePrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kCheckForUpdate, CUpdatePrefsPage);

CUpdatePrefsPage::CUpdatePrefsPage() : CXPropertyPage(kTemplateId) {}

void CUpdatePrefsPage::CreateControls() {
  SetLabel("Check for Update");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Check for Update");
  const wxSize line(-1, 22);
  box->Add(new CCheckboxButton(this, kIdAutomated, "Automatically 'Check for Update'", wxDefaultPosition, line), 0,
           wxEXPAND | wxALL, 2);
  // The index ties three things together: names[i], kIdFrequency[i] and the stored frequency i.
  // Index 2, for example, is "Weekly", id 3132 and frequency 2, so reordering one list means
  // reordering the other.
  const char* names[4] = {"Every run", "Daily", "Weekly", "Monthly"};
  auto* freq = new wxBoxSizer(wxHORIZONTAL);
  for (int i = 0; i < 4; ++i)
    freq->Add(new CRadioboxButton(this, kIdFrequency[i], names[i], wxDefaultPosition, wxSize(90, 22)), 0, wxALL, 2);
  box->Add(freq, 0, wxLEFT, 16);
  box->Add(new CCheckboxButton(this, kIdPreReleases, "Report availability of pre-release or test versions",
                               wxDefaultPosition, line),
           0, wxEXPAND | wxALL, 2);
  box->Add(new wxButton(this, kIdCheckNow, "Check for updates now"), 0, wxALL, 4);
  top->Add(box, 0, wxEXPAND | wxALL, 8);
  SetSizer(top);
  // The flat boxes and radio buttons tell a click (or their key) as a
  // button does.
  for (int id : {kIdAutomated, kIdPreReleases, kIdFrequency[0], kIdFrequency[1], kIdFrequency[2], kIdFrequency[3]})
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnControl(); }, id);
  // If the application object is not a CCmdTarget, the cast gives null and the button does
  // nothing.
  Bind(
      wxEVT_BUTTON,
      [](wxCommandEvent&) {
        // The application's command, as the menu's would be.
        if (auto* app = dynamic_cast<CCmdTarget*>(wxTheApp)) app->ExecuteCommand(kCheckCommand);
      },
      kIdCheckNow);
}

BOOL CUpdatePrefsPage::OnInitDialog() {
  // The members are filled before the base class runs, so it starts from the stored values rather
  // than the defaults.
  const UpdateSettings s = UpdateSettings::Read();
  m_bAutomated = s.automated;
  m_nFrequency = s.frequency;
  m_bPreReleases = s.preReleases;
  return CXPropertyPage::OnInitDialog();
}

void CUpdatePrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  DDX_FlatCheckBool(pDX, kIdAutomated, m_bAutomated);
  DDX_FlatCheckBool(pDX, kIdPreReleases, m_bPreReleases);
  // One ring of four: the place of the one that is on is the frequency
  // (none on keeps the frequency as it was).
  CXFlat* previous = nullptr;
  // Stays -1 when no button is on, as with a stored frequency of 7; the save below then leaves 7
  // in place.
  int chosen = -1;
  for (int i = 0; i < 4; ++i) {
    int on = m_nFrequency == i ? 1 : 0;
    DDX_RadioboxCheck(pDX, kIdFrequency[i], previous, on);
    if (on) chosen = i;
    previous = dynamic_cast<CXFlat*>(FindWindow(kIdFrequency[i]));
  }
  if (pDX->m_bSaveAndValidate && chosen >= 0) m_nFrequency = chosen;
  // The frequency matters only while the automatic check is on.
  for (int id : kIdFrequency)
    if (wxWindow* w = FindWindow(id)) w->Enable(m_bAutomated);
}

void CUpdatePrefsPage::OnControl() {
  // Saving comes first: the other order would overwrite the click with the old members. The second
  // pass shows the result.
  UpdateData(TRUE);
  UpdateData(FALSE);
}

BOOL CUpdatePrefsPage::OnApply() {
  // Read afresh so that the fields this page does not show, such as host and lastCheck, hold
  // current values.
  UpdateSettings s = UpdateSettings::Read();
  s.automated = m_bAutomated;
  s.frequency = m_nFrequency;
  s.preReleases = m_bPreReleases;
  s.WriteOptions();
  return TRUE;
}
