// The "Custom Keywords" dialog: the user's script keywords in a list with
// Add, Delete, Delete All, Sort, Import and Export; OK hands the edited set
// back to the script editor settings, Cancel leaves them as they were.
#pragma once

#include "shell/framework/dialog_templates.h"

#include "platform/types.h"

#include <set>

#include <wx/dialog.h>

#include "action_editor/keyword_list.h"

class wxButton;
class wxListCtrl;
class wxListEvent;

class CustomScriptKeywordDialog : public wxDialog {
 public:
  // The id that names its texts in a language library.
  static constexpr UINT kTemplateId = dialog_template::kScriptKeywords;
  CustomScriptKeywordDialog(wxWindow* parent, const std::set<CString>& keywords);

  // After OK: the edited keywords.
  std::set<CString> GetKeywords() const { return m_list.GetKeywords(); }
  CKeywordList& GetList() { return m_list; }
  // The list shown again from the model (after a change made without the
  // list control).
  void Refill();
  bool ImportFrom(const CString& path);
  bool ExportTo(const CString& path) const { return m_list.Export(path); }

 private:
  void UpdateButtons();
  void OnEndEdit(wxListEvent& e);

  CKeywordList m_list;
  wxListCtrl* m_view = nullptr;
  wxButton* m_delete = nullptr;
  wxButton* m_deleteAll = nullptr;
  wxButton* m_sort = nullptr;
  wxButton* m_export = nullptr;
};
