// The Passwords page of the preferences: the user's known passwords with
// their descriptions. Passwords show as stars until "Show passwords" is
// ticked; their texts come from the user's keyring, and Export writes the
// list with them to the file the user chooses. A new one is typed twice in
// the Set Password dialog, or imported from a passwords XML file. OK or
// Apply replaces the list.
// PasswordManagerRows holds the rows and their rules without a window.
#pragma once

#include <vector>

#include "components/known_passwords.h"
#include "shell/framework/property_page.h"

struct PasswordManagerRows {
  void Load() { rows = GetKnownPasswordRows(); }
  // A new row after the selected one (at the top without one); the new
  // row is selected.
  void Add(const CString& password, const CString& description);
  void Delete();
  void Move(int by);  // -1 up, +1 down
  void Clear();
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

class CPasswordManagerPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CPasswordManagerPage)

 public:
  static constexpr UINT kTemplateId = 5190;
  enum : int {
    kIdList = 2134, kIdAdd = 2135, kIdDelete = 2136, kIdUp = 2137, kIdDown = 2138, kIdImport = 2139,
    kIdExport = 2140, kIdClearAll = 2141, kIdShowTexts = 2142
  };

  CPasswordManagerPage() : CXPropertyPage(kTemplateId) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  void OnCancel() override;

  PasswordManagerRows m_rows;

 private:
  void ShowRows();
  void ShowButtons();
  bool m_filling = false;
  bool m_bShowTexts = false;
  void SaveColumnWidths();
  void OnAdd();
  void OnImport();
  void OnExport();
};
