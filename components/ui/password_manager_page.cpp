#include "components/ui/password_manager_page.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/wrapsizer.h>

#include "controls/mouse_anchor.h"
#include "dialogs/password_dialogs.h"
#include "files/file_dialog.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNCREATE(CPasswordManagerPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kPasswords, CPasswordManagerPage);

namespace {

constexpr const char16_t* kWidths = u"PwdMgr";
// What a password shows as until the user asks to see the texts: not its
// length either.
constexpr char kHidden[] = "********";
// An entry kept by its hash alone (from a profile of before the keyring):
// it still unlocks what it protects, but has no text to show or export.
constexpr char kTextUnknown[] = "(text not known)";

}  // namespace

// ---- rows --------------------------------------------------------------------------------------

void PasswordManagerRows::Add(const CString& password, const CString& description) {
  const int at = selected >= 0 && selected < int(rows.size()) ? selected + 1 : 0;
  rows.insert(rows.begin() + at, {-1, password, description});
  selected = at;
}

void PasswordManagerRows::Delete() {
  if (selected < 0 || selected >= int(rows.size())) return;
  rows.erase(rows.begin() + selected);
  if (selected >= int(rows.size())) selected = int(rows.size()) - 1;
}

void PasswordManagerRows::Move(int by) {
  if ((by < 0 && !CanMoveUp()) || (by > 0 && !CanMoveDown()) || by == 0) return;
  std::swap(rows[size_t(selected)], rows[size_t(selected + by)]);
  selected += by;
}

void PasswordManagerRows::Clear() {
  rows.clear();
  selected = -1;
}

int PasswordManagerRows::Import(const std::vector<std::pair<CString, CString>>& pairs) {
  int added = 0;
  for (const auto& [password, description] : pairs) {
    bool shown = false;
    for (const KnownPasswordRow& r : rows) {
      // A row of the stored list matches by its digest.
      const bool samePassword = r.entry >= 0 ? FindKnownPasswordText(password) == r.entry : r.password == password;
      if (samePassword && r.description == description) shown = true;
    }
    if (shown) continue;
    rows.push_back({-1, password, description});
    ++added;
  }
  return added;
}

// ---- the page ----------------------------------------------------------------------------------

void CPasswordManagerPage::CreateControls() {
  SetTitle("Passwords");
  auto* top = new wxBoxSizer(wxVERTICAL);
  // The buttons wrap onto a second row in a narrow page.
  auto* buttons = new wxWrapSizer(wxHORIZONTAL);
  const struct {
    int id;
    const char* label;
  } kButtons[] = {{kIdAdd, "Add..."}, {kIdDelete, "Delete"}, {kIdUp, "Up"}, {kIdDown, "Down"},
                  {kIdImport, "Import..."}, {kIdExport, "Export..."},
                  {kIdClearAll, "Clear All"}};
  for (const auto& b : kButtons) buttons->Add(new wxButton(this, b.id, b.label), 0, wxRIGHT | wxBOTTOM, 4);
  top->Add(buttons, 0, wxEXPAND | wxALL, 6);
  auto* list = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(420, 220), wxLC_REPORT | wxLC_SINGLE_SEL);
  AttachListMouseAnchor(list);
  list->AppendColumn("Password", wxLIST_FORMAT_LEFT, GetProfileInt(kWidths, u"NameW", 75));
  list->AppendColumn("Description", wxLIST_FORMAT_LEFT, GetProfileInt(kWidths, u"DescW", 420 - 75));
  top->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  // The texts show only on the user's command.
  auto* show = new wxCheckBox(this, kIdShowTexts, "Show passwords");
  top->Add(show, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
  show->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
    m_bShowTexts = e.IsChecked();
    ShowRows();
  });
  SetSizer(top);

  // The list's own selection (also the one ShowRows makes) moves the page's.
  list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    if (m_filling) return;
    m_rows.selected = int(e.GetIndex());
    ShowButtons();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kIdAdd);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_rows.Delete();
    ShowRows();
  }, kIdDelete);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_rows.Move(-1);
    ShowRows();
  }, kIdUp);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_rows.Move(1);
    ShowRows();
  }, kIdDown);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); }, kIdImport);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); }, kIdExport);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_rows.Clear();
    ShowRows();
  }, kIdClearAll);
}

BOOL CPasswordManagerPage::OnInitDialog() {
  m_rows.Load();
  if (!m_rows.rows.empty()) m_rows.selected = 0;
  CXPropertyPage::OnInitDialog();
  ShowRows();
  return TRUE;
}

void CPasswordManagerPage::ShowRows() {
  auto* list = dynamic_cast<wxListCtrl*>(FindWindow(kIdList));
  if (!list) return;
  m_filling = true;
  list->DeleteAllItems();
  for (size_t i = 0; i < m_rows.rows.size(); ++i) {
    const KnownPasswordRow& r = m_rows.rows[i];
    const bool set = r.entry >= 0 ? KnownPasswordIsSet(r.entry) : !r.password.IsEmpty();
    const wxString shown = !set            ? wxString()
                           : r.textUnknown ? wxString::FromUTF8(kTextUnknown)
                           : m_bShowTexts  ? ToWx(r.password)
                                           : wxString::FromUTF8(kHidden);
    const long at = list->InsertItem(long(i), shown);
    list->SetItem(at, 1, ToWx(r.description));
  }
  if (m_rows.selected >= 0 && m_rows.selected < list->GetItemCount()) {
    list->SetItemState(m_rows.selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(m_rows.selected);
  }
  m_filling = false;
  ShowButtons();
}

void CPasswordManagerPage::ShowButtons() {
  const bool any = !m_rows.rows.empty();
  EnableItem(kIdClearAll, any);
  EnableItem(kIdExport, !m_rows.Exportable().empty());
  EnableItem(kIdDelete, m_rows.selected >= 0 && any);
  EnableItem(kIdUp, m_rows.CanMoveUp());
  EnableItem(kIdDown, m_rows.CanMoveDown());
}

void CPasswordManagerPage::OnAdd() {
  CPasswordSetDlg dlg(this);
  if (dlg.DoModal() != IDOK || dlg.m_strPassword.IsEmpty()) return;
  m_rows.Add(dlg.m_strPassword, dlg.m_strDescription);
  ShowRows();
}

void CPasswordManagerPage::OnImport() {
  FileChooserRequest request;
  request.title = u"Import passwords";
  request.filter = u"Passwords XML files (*.xml)|*.xml|All files (*.*)|*.*||";
  const std::vector<CString> chosen = ChooseFilesAt(request, CFileDialogEx::kPasswordLists);
  if (chosen.empty()) return;
  std::vector<std::pair<CString, CString>> pairs;
  // A file that cannot be read adds nothing.
  if (!ReadPasswordsXml(chosen.front(), pairs)) return;
  if (m_rows.Import(pairs)) ShowRows();
}

void CPasswordManagerPage::OnExport() {
  const std::vector<std::pair<CString, CString>> pairs = m_rows.Exportable();
  if (pairs.empty()) return;
  FileChooserRequest request;
  request.save = true;
  request.title = u"Export passwords";
  request.filter = u"Passwords XML files (*.xml)|*.xml|All files (*.*)|*.*||";
  request.defaultExtension = u"xml";
  const std::vector<CString> chosen = ChooseFilesAt(request, CFileDialogEx::kPasswordLists);
  if (chosen.empty()) return;
  if (!WritePasswordsXml(chosen.front(), pairs))
    AfxMessageBox(CString(u"The passwords could not be written to ") + chosen.front(), MB_OK | MB_ICONERROR);
}

std::vector<std::pair<CString, CString>> PasswordManagerRows::Exportable() const {
  std::vector<std::pair<CString, CString>> out;
  for (const KnownPasswordRow& row : rows)
    if (!row.textUnknown && !row.password.IsEmpty()) out.emplace_back(row.password, row.description);
  return out;
}

void CPasswordManagerPage::SaveColumnWidths() {
  auto* list = dynamic_cast<wxListCtrl*>(FindWindow(kIdList));
  if (!list) return;
  WriteProfileInt(kWidths, u"NameW", list->GetColumnWidth(0));
  WriteProfileInt(kWidths, u"DescW", list->GetColumnWidth(1));
}

BOOL CPasswordManagerPage::OnApply() {
  m_rows.Apply();
  SaveColumnWidths();
  // The rows now stand for the saved entries.
  const int selected = m_rows.selected;
  m_rows.Load();
  m_rows.selected = selected < int(m_rows.rows.size()) ? selected : int(m_rows.rows.size()) - 1;
  ShowRows();
  return TRUE;
}

void CPasswordManagerPage::OnCancel() { SaveColumnWidths(); }
