/*
 * Runs the platform's folder chooser in a loop that ends with an existing folder or a cancel; a
 * chosen path that is no folder ends it too, unless the new-folder button is on, when
 * OnValidateFailed offers to create it and the chooser opens again.
 */
#include "shell/framework/folder_dialog.h"

#include <filesystem>
#include <system_error>

#include "platform/resources.h"
#include "platform/services.h"

namespace {
// The error_code overload returns false where the other would throw, so a path that cannot be
// examined counts as no folder.
bool IsFolder(const CString& path) {
  std::error_code ec;
  return std::filesystem::is_directory(std::filesystem::path(path.ToUtf8()), ec);
}
}  // namespace

int CXFolderDialog::OnValidateFailed(const CString& typed) {
  if (!HasNewFolderButton() || IsFolder(typed)) return 1;
  if (AfxMessageBox(FormatString(6901, typed), MB_YESNO | MB_ICONQUESTION) != IDYES) return 1;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(typed.ToUtf8()), ec);
  if (ec || !IsFolder(typed)) AfxMessageBox(FormatString(6900, typed), MB_OK | MB_ICONWARNING);
  return 1;
}

int CXFolderDialog::DoModal() {
  for (;;) {
    const CString start = m_strPath.IsEmpty() ? m_strRoot : m_strPath;
    const CString chosen = Services().ChooseFolder(m_strTitle, start);
    if (chosen.IsEmpty()) return -1;
    if (IsFolder(chosen)) {
      m_strPath = chosen;
      // Trailing slashes go first: "/data/maps/" becomes "/data/maps" and shows as "maps", not as
      // an empty name.
      CString name = chosen;
      while (name.GetLength() > 1 && name[name.GetLength() - 1] == u'/') name = name.Left(name.GetLength() - 1);
      const int slash = name.ReverseFind(u'/');
      m_strDisplayName = slash >= 0 ? name.Mid(slash + 1) : name;
      return IDOK;
    }
    if (!HasNewFolderButton()) {
      m_strPath.Empty();
      return IDCANCEL;
    }
    // A typed folder that is not there: offered for creation, then the
    // browser opens again on the current path.
    OnValidateFailed(chosen);
  }
}
