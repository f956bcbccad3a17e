// A drop-down button listing the files of one of the program's content
// trees (the movie templates, the HTML templates): each file an item, each
// sub-folder a submenu, the items numbered from the button's command range.
// The item chosen stands for its file through the trees' command map.
#pragma once

#include <vector>

#include "controls/menu_button.h"
#include "files/file_tree.h"

class CFileTreeButton : public CComboboxButton {
 public:
  CFileTreeButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

  // The tree listed and the commands its files get.
  void SetTree(EContentTree kind, UINT first, UINT last);
  // Builds the menu again from the tree as it is now.
  void RebuildFromTree();
  // Chooses the item of the file; false (nothing chosen) when the menu does
  // not list it.
  bool SelectFile(const CString& path);
  // The file of the item chosen; empty when none is.
  CString GetSelectedFile() const;
  // The files the menu lists, in the menu's order (sub-folders first).
  const std::vector<CString>& GetListedFiles() const { return m_files; }

 private:
  EContentTree m_kind = EContentTree::kMovieTemplates;
  UINT m_first = 0, m_last = 0;
  std::vector<CString> m_files;
};
