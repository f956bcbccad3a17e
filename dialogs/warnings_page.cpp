/*
 * Lists the stored warning answers with a tick for each warning that is shown, and saves the ones
 * the user changes. OnInitDialog loads the entries, DoDataExchange fills the list from them, and
 * the check boxes and buttons change only the entries in memory. OnApply then has Store write the
 * differences.
 */
#include "dialogs/warnings_page.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/numtext.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNCREATE(CHiddenMessagesPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kWarnings, CHiddenMessagesPage);

void HiddenMessages::Load() {
  entries.clear();
  for (const WarningSuppression::Entry& e : WarningSuppression::EnumerateStored()) {
    HiddenMessageEntry m;
    int id = 0;
    // A key that is no positive number, or has no string, keeps id 0. Its entry stays in the
    // vector, but Listed and Store pass over it.
    if (numtext::ToInt(e.key.view(), id) && id > 0 && HasString(UINT(id))) {
      m.id = id;
      m.text = LoadString(UINT(id));
    } else if (id == kStartupScreen) {
      // Not listed, but Enable All and Disable All reach it.
      m.id = id;
    }
    // Both flags start equal, so Store can tell later which answers were changed.
    m.initiallySuppressed = m.suppressed = e.suppressed;
    entries.push_back(m);
  }
}

// Returns positions in `entries`, in order, so that a row of the list can be traced back to its
// entry even when others are left out.
std::vector<size_t> HiddenMessages::Listed() const {
  std::vector<size_t> out;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].id != 0 && entries[i].id != kStartupScreen) out.push_back(i);
  return out;
}

void HiddenMessages::SetAll(bool suppressed) {
  for (HiddenMessageEntry& e : entries) e.suppressed = suppressed;
}

void HiddenMessages::Toggle(size_t entry) {
  if (entry < entries.size()) entries[entry].suppressed = !entries[entry].suppressed;
}

bool HiddenMessages::Store() {
  // Must be read before the loop, which may store a new answer for this very message.
  const bool tipsShown = WarningSuppression::ShouldDisplay(kGripperTips);
  bool any = false;
  for (HiddenMessageEntry& e : entries) {
    if (e.id == 0 || e.suppressed == e.initiallySuppressed) continue;
    WarningSuppression::StoreAnswer(e.id, e.suppressed ? 1 : 2);
    // The written state becomes the new starting point, so applying twice writes nothing the
    // second time.
    e.initiallySuppressed = e.suppressed;
    any = true;
  }
  const bool tipsNow = WarningSuppression::ShouldDisplay(kGripperTips);
  if (tipsNow != tipsShown) SetDockGrippers(tipsNow);
  return any;
}

void CHiddenMessagesPage::CreateControls() {
  SetTitle("Warnings");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(new wxStaticText(this, wxID_ANY, "Warn under following conditions:"), 0, wxALL, 6);
  auto* list = new wxCheckListBox(this, kIdList, wxDefaultPosition, wxSize(420, 240));
  s->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdDisableAll, "Disable All"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdEnableAll, "Enable All"), 0);
  s->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
  SetSizer(s);
  list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& e) {
    const std::vector<size_t> listed = m_messages.Listed();
    const int item = e.GetInt();
    // The row is not the entry's index: if entry 0 is unlisted, row 0 stands for entry 1.
    if (item >= 0 && size_t(item) < listed.size()) m_messages.Toggle(listed[size_t(item)]);
  });
  FindWindow(kIdDisableAll)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_messages.SetAll(true);
    Fill();
  });
  FindWindow(kIdEnableAll)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_messages.SetAll(false);
    Fill();
  });
}

BOOL CHiddenMessagesPage::OnInitDialog() {
  // The entries have to be loaded before Fill can list them.
  m_messages.Load();
  return CXPropertyPage::OnInitDialog();
}

void CHiddenMessagesPage::Fill() {
  auto* list = dynamic_cast<wxCheckListBox*>(FindWindow(kIdList));
  if (!list) return;
  list->Clear();
  for (size_t i : m_messages.Listed()) {
    const int item = list->Append(ToWx(m_messages.entries[i].text));
    // The tick is the opposite of the flag: ticked means not suppressed.
    list->Check(unsigned(item), !m_messages.entries[i].suppressed);
  }
}

void CHiddenMessagesPage::DoDataExchange(CDataExchange* pDX) {
  // Only the direction towards the controls needs work, since each tick has already gone into
  // m_messages through Toggle.
  if (!pDX->m_bSaveAndValidate) Fill();
  CXPropertyPage::DoDataExchange(pDX);
}

BOOL CHiddenMessagesPage::OnApply() {
  m_messages.Store();
  return TRUE;
}
