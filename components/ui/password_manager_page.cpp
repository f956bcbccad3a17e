#include "components/ui/password_manager_page.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

#include "controls/mouse_anchor.h"
#include "files/file_dialog.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNCREATE(CPasswordManagerPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kPasswords, CPasswordManagerPage);

namespace {

constexpr const char16_t* kWidths = u"PwdMgr";
// What a password shows as outside its editor: not its length either.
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

void PasswordManagerRows::SetCell(int row, int column, const CString& text) {
  if (row < 0 || row >= int(rows.size())) return;
  KnownPasswordRow& r = rows[size_t(row)];
  if (column == 1) {
    r.description = text;
  } else if (column == 0 && (text != r.password || (r.textUnknown && !text.IsEmpty()))) {
    // A new text: the row stands for a new entry (an entry known by its
    // hash alone keeps it while its cell is left empty).
    r.password = text;
    r.textUnknown = false;
  }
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

// ---- the list -----------------------------------------------------------------------------------

wxString CKnownPasswordsListCtrl::ShownPassword(const KnownPasswordRow& r) {
  if (r.textUnknown) return wxString::FromUTF8(kTextUnknown);
  return r.password.IsEmpty() ? wxString() : wxString::FromUTF8(kHidden);
}

bool CKnownPasswordsListCtrl::OnBeginEditCell(int row, int col, CString& text, wxRect&, UINT, const wxPoint*) {
  // The password's editor holds its text, not the stars the cell shows.
  if (col == 0 && row >= 0 && row < int(m_rows.rows.size())) text = m_rows.rows[size_t(row)].password;
  m_editStart = text;
  return false;
}

void CKnownPasswordsListCtrl::StoreEdit() {
  const int row = GetCurrentRow(), col = GetCurrentColumn();
  wxTextCtrl* edit = GetEditBox();
  if (!edit || GetActiveEditor() != edit || row < 0 || row >= int(m_rows.rows.size())) return;
  const CString typed = FromWx(edit->GetValue());
  if (typed != m_editStart) {
    m_rows.SetCell(row, col, typed);
    m_editStart = typed;
  }
  const KnownPasswordRow& r = m_rows.rows[size_t(row)];
  SetItem(row, col, col == 0 ? ShownPassword(r) : ToWx(r.description));
  ParentTakesData();
  RedrawCell(row, col);
  SelectItem(row);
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
  } kButtons[] = {{kIdAdd, "Add"}, {kIdDelete, "Delete"}, {kIdUp, "Up"}, {kIdDown, "Down"},
                  {kIdImport, "Import..."}, {kIdExport, "Export..."},
                  {kIdClearAll, "Clear All"}};
  for (const auto& b : kButtons) buttons->Add(new wxButton(this, b.id, b.label), 0, wxRIGHT | wxBOTTOM, 4);
  top->Add(buttons, 0, wxEXPAND | wxALL, 6);
  m_list = new CKnownPasswordsListCtrl(m_rows);
  m_list->Create(this, kIdList, wxDefaultPosition, wxSize(420, 220), wxLC_REPORT | wxLC_SINGLE_SEL);
  AttachListMouseAnchor(m_list);
  m_list->AppendColumn("Password", wxLIST_FORMAT_LEFT, GetProfileInt(kWidths, u"NameW", 75));
  m_list->AppendColumn("Description", wxLIST_FORMAT_LEFT, GetProfileInt(kWidths, u"DescW", 420 - 75));
  top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetSizer(top);

  // The list's own selection (also the one ShowRows makes) moves the page's.
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    e.Skip();
    if (m_filling) return;
    m_rows.selected = int(e.GetIndex());
    ShowButtons();
  });
  Bind(EVT_XLIST_SELCHANGE, [this](wxCommandEvent&) {
    if (m_list && m_list->GetCurrentRow() >= 0 && m_list->GetCurrentRow() < int(m_rows.rows.size()))
      m_rows.selected = m_list->GetCurrentRow();
    ShowButtons();
  });
  // Enter in the last row, or a click below the rows: a new row at the end.
  Bind(EVT_XLIST_AUTOINSERT, [this](wxCommandEvent&) {
    EndEdit();
    m_rows.selected = int(m_rows.rows.size()) - 1;
    OnAdd();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kIdAdd);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    EndEdit();
    m_rows.Delete();
    ShowRows();
  }, kIdDelete);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    EndEdit();
    m_rows.Move(-1);
    ShowRows();
  }, kIdUp);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    EndEdit();
    m_rows.Move(1);
    ShowRows();
  }, kIdDown);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); }, kIdImport);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); }, kIdExport);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    EndEdit();
    m_rows.Clear();
    ShowRows();
  }, kIdClearAll);
}

BOOL CPasswordManagerPage::OnInitDialog() {
  // The user opened the page: now the keyring may be asked for the texts
  // (it may ask to be unlocked).
  ReadKnownPasswordTexts();
  m_rows.Load();
  if (!m_rows.rows.empty()) m_rows.selected = 0;
  CXPropertyPage::OnInitDialog();
  ShowRows();
  return TRUE;
}

void CPasswordManagerPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  ShowButtons();
}

void CPasswordManagerPage::EndEdit() {
  if (m_list) m_list->EndEditIfActive();
}

void CPasswordManagerPage::ShowRows() {
  if (!m_list) return;
  if (m_list->GetActiveEditor()) m_list->CancelEdit();
  m_filling = true;
  m_list->DeleteAllItems();
  for (size_t i = 0; i < m_rows.rows.size(); ++i) {
    const KnownPasswordRow& r = m_rows.rows[i];
    const long at = m_list->InsertItem(long(i), CKnownPasswordsListCtrl::ShownPassword(r));
    m_list->SetItem(at, 1, ToWx(r.description));
  }
  if (m_rows.selected >= int(m_rows.rows.size())) m_rows.selected = int(m_rows.rows.size()) - 1;
  if (m_rows.selected >= 0) {
    m_list->SelectItem(m_rows.selected);
    m_list->EnsureVisible(m_rows.selected);
  }
  m_filling = false;
  ShowButtons();
}

void CPasswordManagerPage::ShowButtons() {
  const bool any = !m_rows.rows.empty();
  const bool selected = m_rows.selected >= 0 && m_rows.selected < int(m_rows.rows.size());
  EnableItem(kIdClearAll, any);
  EnableItem(kIdExport, any);
  EnableItem(kIdDelete, selected);
  EnableItem(kIdUp, m_rows.CanMoveUp());
  EnableItem(kIdDown, m_rows.CanMoveDown());
  EnableItem(kIdImport, TRUE);
}

void CPasswordManagerPage::OnAdd() {
  EndEdit();
  m_rows.Add(CString(), CString());
  ShowRows();
  // The new row's password is typed at once, in place.
  if (m_list && m_rows.selected >= 0) m_list->BeginEdit(m_rows.selected, 0);
}

void CPasswordManagerPage::OnImport() {
  FileChooserRequest request;
  request.title = u"Import passwords";
  request.filter = u"Passwords XML files (*.xml)|*.xml|All files (*.*)|*.*||";
  request.defaultExtension = u"xml";
  const std::vector<CString> chosen = ChooseFilesAt(request, CFileDialogEx::kPasswordLists);
  if (chosen.empty()) return;
  std::vector<std::pair<CString, CString>> pairs;
  // A file that cannot be read adds nothing.
  if (!ReadPasswordsXml(chosen.front(), pairs)) return;
  EndEdit();
  if (m_rows.Import(pairs)) ShowRows();
}

void CPasswordManagerPage::OnExport() {
  EndEdit();
  const std::vector<std::pair<CString, CString>> pairs = m_rows.Exportable();
  FileChooserRequest request;
  request.save = true;
  request.title = u"Export passwords";
  request.filter = u"Passwords XML files (*.xml)|*.xml|All files (*.*)|*.*||";
  request.defaultExtension = u"xml";
  const std::vector<CString> chosen = ChooseFilesAt(request, CFileDialogEx::kPasswordLists);
  if (chosen.empty() || pairs.empty()) return;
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
  if (!m_list) return;
  WriteProfileInt(kWidths, u"NameW", m_list->GetColumnWidth(0));
  WriteProfileInt(kWidths, u"DescW", m_list->GetColumnWidth(1));
}

BOOL CPasswordManagerPage::OnApply() {
  EndEdit();
  m_rows.Apply();
  SaveColumnWidths();
  // Texts the keyring could not keep are not written anywhere else: the
  // user hears of it.
  const CString problem = TakeKnownPasswordsKeyringProblem();
  if (!problem.IsEmpty()) AfxMessageBox(problem, MB_OK | MB_ICONWARNING);
  // The rows now stand for the saved entries.
  const int selected = m_rows.selected;
  m_rows.Load();
  m_rows.selected = selected < int(m_rows.rows.size()) ? selected : int(m_rows.rows.size()) - 1;
  ShowRows();
  return TRUE;
}

void CPasswordManagerPage::OnCancel() { SaveColumnWidths(); }
