/*
 * Keeps the choice of filters folder in a value object and mirrors it in the page's controls.
 * Opening the page loads the stored settings into m_values; the radio buttons and the browse
 * button change m_values first and then call Push, which redraws the controls from it. Nothing is
 * read back from the controls, so a new control has to write m_values in its own handler. The
 * stored settings stay as they were until OnApply calls Store.
 */
#include "properties/filters/filter_prefs_page.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "controls/dropdown_picker.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNCREATE(CFilterPrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kFilters, CFilterPrefsPage);

namespace {

// Folders compared without regard to letter case or a closing '/'.
bool SameFilterFolder(CString a, CString b) {
  // Both parameters are copies, so the caller's strings keep their case and slashes. The trimming
  // stops at one character, which leaves the root "/" intact; "/Presets/Mine//" and
  // "/presets/mine" compare equal.
  a.MakeLower();
  b.MakeLower();
  while (a.GetLength() > 1 && a.Right(1) == CString(u"/")) a = a.Left(a.GetLength() - 1);
  while (b.GetLength() > 1 && b.Right(1) == CString(u"/")) b = b.Left(b.GetLength() - 1);
  return a == b;
}

}  // namespace

void FilterPrefsValues::Load() {
  CFiltersLocation location;
  mode = location.GetMode() != 0 ? 1 : 0;
  folder = location.GetFolder();
}

CString FilterPrefsValues::ShownFolder() const { return mode ? folder : CFiltersLocation().GetDefaultFolder(); }

bool FilterPrefsValues::ChooseFolder(const CString& chosen) {
  if (chosen.IsEmpty()) return false;
  if (SameFilterFolder(chosen, GetFiltersBuiltInFolder())) {
    AfxMessageBox(LoadString(6335), MB_OK);
    return false;
  }
  // Choosing the present folder again, even in other letter case, keeps the old spelling and
  // returns false, so OnBrowseFolder skips the redraw.
  if (SameFilterFolder(chosen, folder)) return false;
  folder = chosen;
  return true;
}

void FilterPrefsValues::Store() const {
  CFiltersLocation location;
  // The settings go in before the reload, so that the rescan can see them. The folder is stored in
  // mode 0 too, and so is still there when the additional folder is switched on again.
  location.SetMode(mode);
  location.SetFolder(folder);
  ReloadContentTree(EContentTree::kFilters);
}

// ---- the page ----------------------------------------------------------------------------------

void CFilterPrefsPage::CreateControls() {
  SetTitle("Filters");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, " Filters folder ");
  box->Add(new CRadioboxButton(this, kIdDefault, "Use default filters folder", wxDefaultPosition, wxSize(-1, 22)), 0, wxALL, 3);
  box->Add(new CRadioboxButton(this, kIdAdditional, "Specify additional folder", wxDefaultPosition, wxSize(-1, 22)), 0, wxALL, 3);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* edit = new wxTextCtrl(this, kIdFolder, wxString(), wxDefaultPosition, wxSize(360, -1), wxTE_READONLY);
  row->Add(edit, 1, wxALIGN_CENTER_VERTICAL);
  auto* browse = new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxSize(30, -1));
  browse->SetToolTip("Browse for a filter folder");
  row->Add(browse, 0, wxLEFT, 2);
  box->Add(row, 0, wxEXPAND | wxALL, 3);
  top->Add(box, 0, wxEXPAND | wxALL, 6);
  SetSizer(top);
  JoinRadioboxGroup(this, {kIdDefault, kIdAdditional});
  for (int id : {int(kIdDefault), int(kIdAdditional)})
    Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
      m_values.mode = id == kIdAdditional ? 1 : 0;
      Push();
    }, id);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseFolder(); }, kIdBrowse);
}

BOOL CFilterPrefsPage::OnInitDialog() {
  // Loaded before the base class runs, so that a data exchange it starts shows the stored values
  // and not the defaults.
  m_values.Load();
  return CXPropertyPage::OnInitDialog();
}

void CFilterPrefsPage::OnBrowseFolder() {
  const CString chosen = Services().ChooseFolder(CString(u"Browse for a filter folder"), m_values.ShownFolder());
  if (m_values.ChooseFolder(chosen)) Push();
}

void CFilterPrefsPage::Push() {
  if (auto* r = dynamic_cast<CXFlatButton*>(FindWindow(kIdDefault))) r->SetCheck((m_values.mode == 0) ? 1 : 0);
  if (auto* r = dynamic_cast<CXFlatButton*>(FindWindow(kIdAdditional))) r->SetCheck((m_values.mode != 0) ? 1 : 0);
  const CString shown = m_values.ShownFolder();
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kIdFolder))) {
    // ChangeValue, unlike SetValue, sends no text event.
    edit->ChangeValue(ToWx(shown));
    edit->SetToolTip(ToWx(shown));
  }
  if (wxWindow* w = FindWindow(kIdDefault)) w->SetToolTip(ToWx(CFiltersLocation().GetDefaultFolder()));
  EnableItem(kIdBrowse, m_values.mode != 0);
}

void CFilterPrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  if (!pDX->m_bSaveAndValidate) Push();
}

BOOL CFilterPrefsPage::OnApply() {
  m_values.Store();
  return TRUE;
}
