/*
 * Moves the browser settings between the stored state and the page through one BrowserPrefsValues
 * object. OnInitDialog loads it and fits the rows to the browsers found. Each click handler
 * changes m_values first and then calls Push, which sets checks, texts and enabling from the
 * values alone, so the controls cannot drift away from them. Nothing is stored until OnApply
 * passes the values to Apply.
 */
#include "dialogs/browser_prefs_page.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "controls/dropdown_picker.h"
#include "files/browsers.h"
#include "files/file_spec.h"
#include "platform/services.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNCREATE(CBrowserPrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kBrowsers, CBrowserPrefsPage);

// Starts from fresh defaults, so a second call does not add the browsers to rows again. The test
// browser is matched by its command; if there is none, or it is a listed one beyond the fifth row,
// selection stays at -1 and no radio button is checked.
void BrowserPrefsValues::Load() {
  *this = BrowserPrefsValues();
  const BrowserInfo* test = browsers::GetTestBrowser();
  for (const BrowserInfo& b : browsers::GetBrowserList()) {
    // The custom browser gets no row of its own: it fills the "Other" path and name.
    if (b.custom) {
      customPath = b.command;
      customName = b.name;
      if (test && test->command == b.command) selection = kOther;
    } else if (int(rows.size()) < kRows) {
      if (test && test->command == b.command) selection = int(rows.size());
      rows.push_back(b.name);
    }
  }
  if (const BrowserInfo* d = browsers::GetSystemDefaultBrowser()) systemDefaultName = d->name;
  showDialog = GetShowDlgOnTestInBrowser();
  useSystemDefault = GetUseSysDefBrowser();
}

// An empty path changes nothing. The selection is left alone too; it moves only through ChooseRow.
void BrowserPrefsValues::ChooseCustom(const CString& path) {
  if (path.IsEmpty()) return;
  customPath = path;
  customName = CFileSpec(path).GetName();
}

bool BrowserPrefsValues::ChooseRow(int row) {
  if (row == kOther && customPath.IsEmpty()) return false;
  // With three browsers found, rows 0 to 2 and 5 pass, while 3 and 4 are refused as empty rows. A
  // refusal leaves selection as it was.
  if (row < 0 || row > kOther || (row < kOther && row >= int(rows.size()))) return false;
  selection = row;
  return true;
}

CString BrowserPrefsValues::SystemDefaultText() const {
  if (systemDefaultName.IsEmpty()) return CString(u"Use system default browser");
  return CString(u"Use the system default browser (currently ") + systemDefaultName + CString(u")");
}

void BrowserPrefsValues::Apply() const {
  // The custom program is stored even when another row is selected, so the path is kept for later.
  // It is stored before being made the default, because SetDefaultBrowser is given only its name,
  // not its path.
  if (!customPath.IsEmpty()) {
    browsers::SetCustomBrowser(customPath);
    if (selection == kOther) browsers::SetDefaultBrowser(customName);
  }
  if (selection >= 0 && selection < kOther && selection < int(browsers::GetBrowserList().size()))
    browsers::SetDefaultBrowser(browsers::GetBrowserList()[size_t(selection)].name);
  SetShowDlgOnTestInBrowser(showDialog);
  SetUseSysDefBrowser(useSystemDefault);
}

// ---- the page ----------------------------------------------------------------------------------

void CBrowserPrefsPage::CreateControls() {
  SetTitle("Browsers");
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new CCheckboxButton(this, kIdUseSystem, "Use system default browser", wxDefaultPosition, wxSize(-1, 22)), 0, wxALL, 6);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Select browser");
  // The labels are placeholders: OnInitDialog puts in the browsers' names and hides the rows left
  // over.
  for (int i = 0; i < BrowserPrefsValues::kRows; ++i)
    group->Add(new CRadioboxButton(this, kRowIds[i], wxString::Format("Browser%d", i + 1), wxDefaultPosition,
                                   wxSize(-1, 22)),
               0, wxEXPAND | wxALL, 3);
  auto* other = new wxBoxSizer(wxHORIZONTAL);
  other->Add(new CRadioboxButton(this, kIdOther, "Other", wxDefaultPosition, wxSize(-1, 22)), 0, wxALIGN_CENTER_VERTICAL);
  other->Add(new wxTextCtrl(this, kIdPath, wxString(), wxDefaultPosition, wxSize(300, -1), wxTE_READONLY), 1,
             wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
  other->Add(new wxButton(this, kIdBrowse, "Browse..."), 0, wxLEFT, 4);
  group->Add(other, 0, wxEXPAND | wxALL, 3);
  top->Add(group, 0, wxEXPAND | wxALL, 6);
  top->Add(new CCheckboxButton(this, kIdShowDialog, "Show this dialog each time when testing in browser", wxDefaultPosition, wxSize(-1, 22)), 0, wxALL, 6);
  SetSizer(top);
  JoinRadioboxGroup(this, {kRowIds[0], kRowIds[1], kRowIds[2], kRowIds[3], kRowIds[4], kIdOther});

  // Makes the click handler for one row. The index is captured by value because the handler lives
  // on after CreateControls returns.
  auto row = [this](int index) {
    return [this, index](wxCommandEvent&) {
      const int previous = m_values.selection;
      // "Other" without a program asks for one first; still none: the
      // previous choice comes back.
      if (index == BrowserPrefsValues::kOther && m_values.customPath.IsEmpty()) Browse();
      if (!m_values.ChooseRow(index)) m_values.selection = previous;
      // Push runs after a refusal as well: it sets all the checks from selection again, so a
      // refused "Other" does not stay marked.
      Push();
    };
  };
  for (int i = 0; i < BrowserPrefsValues::kRows; ++i) Bind(wxEVT_BUTTON, row(i), kRowIds[i]);
  Bind(wxEVT_BUTTON, row(BrowserPrefsValues::kOther), kIdOther);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Browse();
    Push();
  }, kIdBrowse);
  // Serves both check boxes by reading both, so it need not know which one was clicked. Push then
  // enables or disables the radio buttons to match.
  auto box = [this](wxCommandEvent&) {
    if (auto* b = dynamic_cast<CXFlatButton*>(FindWindow(kIdUseSystem))) m_values.useSystemDefault = (b->GetCheck() > 0);
    if (auto* b = dynamic_cast<CXFlatButton*>(FindWindow(kIdShowDialog))) m_values.showDialog = (b->GetCheck() > 0);
    Push();
  };
  Bind(wxEVT_BUTTON, box, kIdUseSystem);
  Bind(wxEVT_BUTTON, box, kIdShowDialog);
}

bool CBrowserPrefsPage::Browse() {
  FileChooserRequest request;
  request.title = CString(u"Browse");
  request.filter = CString(u"Programs (*)|*|All Files (*.*)|*.*||");
  std::u16string folder(m_values.customPath.c_str());
  const size_t slash = folder.find_last_of(u'/');
  // The chooser opens in the folder of the present program: "/usr/bin/prog" gives "/usr/bin/".
  // Without a slash, as with an empty path, the request names no folder.
  if (slash != std::u16string::npos) request.folder = CString(folder.substr(0, slash + 1).c_str());
  const std::vector<CString> chosen = Services().ChooseFiles(request);
  // A cancelled chooser leaves m_values untouched.
  if (chosen.empty() || chosen.front().IsEmpty()) return false;
  m_values.ChooseCustom(chosen.front());
  return true;
}

BOOL CBrowserPrefsPage::OnInitDialog() {
  // Loaded before the base class runs, so that any exchange it starts shows the stored settings
  // and not the defaults.
  m_values.Load();
  // Rows without a browser are hidden; "Other" follows the last one shown.
  for (int i = 0; i < BrowserPrefsValues::kRows; ++i)
    if (auto* r = dynamic_cast<CXFlatButton*>(FindWindow(kRowIds[i]))) {
      const bool used = i < int(m_values.rows.size());
      if (used) r->SetLabel(ToWx(m_values.rows[size_t(i)]));
      r->Show(used);
      r->Enable(used);
    }
  if (auto* b = dynamic_cast<CXFlatButton*>(FindWindow(kIdUseSystem))) b->SetLabel(ToWx(m_values.SystemDefaultText()));
  // Sizers give hidden windows no room, but only a new layout closes the gaps.
  Layout();
  return CXPropertyPage::OnInitDialog();
}

void CBrowserPrefsPage::Push() {
  for (int i = 0; i < BrowserPrefsValues::kRows; ++i)
    if (auto* r = dynamic_cast<CXFlatButton*>(FindWindow(kRowIds[i]))) {
      r->SetCheck((m_values.selection == i) ? 1 : 0);
      // Rows without a browser were disabled in OnInitDialog and must stay so; only the used ones
      // follow the system default box.
      if (i < int(m_values.rows.size())) r->Enable(m_values.RadiosEnabled());
    }
  if (auto* r = dynamic_cast<CXFlatButton*>(FindWindow(kIdOther))) {
    r->SetCheck((m_values.selection == BrowserPrefsValues::kOther) ? 1 : 0);
    r->Enable(m_values.RadiosEnabled());
  }
  // ChangeValue sets the text without sending a text event, unlike SetValue.
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kIdPath))) edit->ChangeValue(ToWx(m_values.customPath));
  // The path and its button need both "Other" selected and the system default box off.
  EnableItem(kIdPath, m_values.PathEnabled());
  EnableItem(kIdBrowse, m_values.PathEnabled());
  if (auto* b = dynamic_cast<CXFlatButton*>(FindWindow(kIdUseSystem))) b->SetCheck((m_values.useSystemDefault) ? 1 : 0);
  if (auto* b = dynamic_cast<CXFlatButton*>(FindWindow(kIdShowDialog))) b->SetCheck((m_values.showDialog) ? 1 : 0);
}

void CBrowserPrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  // Only the way to the controls does anything. When saving there is nothing to read, as the click
  // handlers have already put each change into m_values.
  if (!pDX->m_bSaveAndValidate) Push();
}

BOOL CBrowserPrefsPage::OnApply() {
  m_values.Apply();
  return TRUE;
}
