// The list of the user's script keywords as the keyword dialog edits it:
// items in the order shown, the selection, adding and editing with
// duplicates refused, deleting, sorting without regard to case, and import
// and export of keyword files. No window: the dialog shows it.
#pragma once

#include <set>
#include <vector>

#include "platform/cstring.h"

class CKeywordList {
 public:
  // The keywords sorted without regard to case, the last one selected.
  explicit CKeywordList(const std::set<CString>& keywords);

  const std::vector<CString>& Items() const { return m_items; }
  int GetSelection() const { return m_selection; }
  void Select(int index) { m_selection = (index >= 0 && index < int(m_items.size())) ? index : -1; }

  // A new empty item at the end, selected (its label is then edited).
  int Add();
  // The end of editing item `index`: an empty text deletes the item; a text
  // another item holds (exact comparison) deletes it too and answers the
  // message "Duplicate entries are not allowed". Empty: accepted.
  CString EndEdit(int index, const CString& text);
  // Deletes the selected item; the item that takes its place is selected
  // (the new last one when it was last).
  void DeleteSelected();
  void DeleteAll();
  // The non-empty items sorted without regard to case.
  void Sort();
  // Appends the keywords of the file that no item holds; false when the
  // file could not be read or held none.
  bool Import(const CString& path);
  // Writes the non-empty items; false (and no file) when there are none.
  bool Export(const CString& path) const;
  // The result for the settings: the non-empty items.
  std::set<CString> GetKeywords() const;

  bool CanDelete() const { return m_selection >= 0; }
  bool CanDeleteAll() const { return !m_items.empty(); }
  bool CanSort() const { return m_items.size() > 1; }
  bool CanExport() const { return !m_items.empty(); }

 private:
  std::vector<CString> m_items;
  int m_selection = -1;
};
