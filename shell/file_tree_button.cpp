/*
 * Fills a drop-down menu from a content tree and translates between its commands and file paths.
 * SetTree stores the command range that rebuilding and both lookups depend on, so it has to come
 * first.
 */
#include "shell/file_tree_button.h"

#include <wx/menu.h>

#include <functional>
#include <vector>

#include "controls/menu_utils.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/wx_convert.h"

namespace {
// The placeholder item the tree's files replace.
constexpr UINT kFilesPlaceholder = 33997;
}  // namespace

CFileTreeButton::CFileTreeButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : CComboboxButton(parent, id, false, pos, size) {}

void CFileTreeButton::SetTree(EContentTree kind, UINT first, UINT last) {
  m_kind = kind;
  m_first = first;
  m_last = last;
  RebuildFromTree();
}

void CFileTreeButton::RebuildFromTree() {
  RebuildMenu();
  m_files.clear();
  // A first command of 0 means that no tree has been set, and the file list stays empty.
  if (!m_first) return;
  SFileMenu model;
  model.Add(CString(u"(files)"), kFilesPlaceholder);
  if (!GetContentTree(m_kind).FillMenu(model, kFilesPlaceholder, m_first, m_last)) return;
  wxMenu* menu = GetPopupMenu();
  if (!menu) return;
  BuildMenuFromModel(*menu, model, [&](wxMenu& into, const SFileMenuItem& item) {
    into.AppendCheckItem(WxIdFromCommand(item.id), ToWx(item.text));
    CFileSpec file;
    // Only items whose command resolves to a file are listed.
    if (GetFileForCommand(item.id, file)) m_files.push_back(file.GetFullPath());
  });
}

bool CFileTreeButton::SelectFile(const CString& path) {
  const int command = path.IsEmpty() ? -1 : FindFileCommandId(path);
  // An empty path gives -1, which lies below any first command. The range test also turns away a
  // file whose command lies outside this button's range.
  if (command < int(m_first) || command > int(m_last) || !SelectById(command)) {
    SelectByPosition(-1);
    return false;
  }
  return true;
}

CString CFileTreeButton::GetSelectedFile() const {
  const int command = GetCurSel();
  CFileSpec file;
  if (command < int(m_first) || command > int(m_last) || !GetFileForCommand(UINT(command), file)) return CString();
  return file.GetFullPath();
}
