// The Passwords page of the preferences: the user's known passwords with
// their descriptions, edited in place in the list. A password cell shows
// stars; its text shows only in the cell's editor, which opens when the
// user clicks the cell (or presses Add, or Enter in the last row, which
// add a row). The texts come from the user's keyring, read when the page
// opens; Export writes the list with them to the file the user chooses.
// OK or Apply replaces the list, and says so when the keyring could not
// keep the texts.
// PasswordManagerRows holds the rows and their rules without a window.
#pragma once

#include <functional>
#include <vector>

#include "components/known_passwords.h"
#include "shell/framework/list_ctrl.h"
#include "shell/framework/property_page.h"

struct PasswordManagerRows {
  void Load() { rows = GetKnownPasswordRows(); }
  // A new row after the selected one (at the top without one); the new
  // row is selected.
  void Add(const CString& password, const CString& description);
  void Delete();
  void Move(int by);  // -1 up, +1 down
  void Clear();
  // A cell typed in place: column 0 the password, 1 the description. A
  // password left as it was keeps the row's entry.
  void SetCell(int row, int column, const CString& text);
  // Appends the pairs not already shown with the same password and
  // description: the number added.
  int Import(const std::vector<std::pair<CString, CString>>& pairs);
  // The rows whose password text is known (kept in the keyring, typed or
  // imported here), as the export writes them.
  std::vector<std::pair<CString, CString>> Exportable() const;
  bool CanMoveUp() const { return selected > 0 && rows.size() >= 2; }
  bool CanMoveDown() const { return selected >= 0 && selected + 1 < int(rows.size()); }
  void Apply() const { SetKnownPasswordRows(rows); }

  std::vector<KnownPasswordRow> rows;
  int selected = -1;
};

// The page's list: two columns, every cell an edit box. The password
// column shows stars; its editor holds the row's text.
class CKnownPasswordsListCtrl : public CXListCtrl {
 public:
  explicit CKnownPasswordsListCtrl(PasswordManagerRows& rows) : m_rows(rows) {}
  int GetLastColumn() override { return 1; }
  bool IsEditBoxCell(int, int col) override { return col == 0 || col == 1; }
  bool IsComboCell(int, int) override { return false; }
  void FillCombo(int, int, wxComboBox*) override {}
  bool OnBeginEditCell(int row, int col, CString& text, wxRect& cell, UINT keys, const wxPoint* click) override;
  void StoreEdit() override;
  // What a row's password cell shows.
  static wxString ShownPassword(const KnownPasswordRow& row);

 private:
  PasswordManagerRows& m_rows;
  // The text the open editor started with: a cell left as it was is no
  // change.
  CString m_editStart;
};

class CPasswordManagerPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CPasswordManagerPage)

 public:
  static constexpr UINT kTemplateId = 5190;
  enum : int {
    kIdList = 2134, kIdAdd = 2135, kIdDelete = 2136, kIdUp = 2137, kIdDown = 2138, kIdImport = 2139,
    kIdExport = 2140, kIdClearAll = 2141
  };

  CPasswordManagerPage() : CXPropertyPage(kTemplateId) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;
  void OnCancel() override;
  CKnownPasswordsListCtrl* GetList() const { return m_list; }

  PasswordManagerRows m_rows;

 private:
  void ShowRows();
  void ShowButtons();
  void SaveColumnWidths();
  void OnAdd();
  void OnImport();
  void OnExport();
  // Ends an open cell edit (storing it) before a command changes the rows.
  void EndEdit();

  CKnownPasswordsListCtrl* m_list = nullptr;
  bool m_filling = false;
};
