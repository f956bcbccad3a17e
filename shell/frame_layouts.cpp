// The main frame's layout commands: saving the arrangement of the panels in
// a layout file, loading one, the Layouts menu's files, the default layout
// and the preferences' Layouts page.
#include <filesystem>
#include <system_error>

#include "dialogs/layouts_prefs_page.h"
#include "files/file_dialog.h"
#include "files/file_location.h"
#include "files/file_spec.h"
#include "files/file_tree.h"
#include "platform/command.h"
#include "platform/docview.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_manager.h"
#include "shell/preferences.h"

namespace {

constexpr UINT kFolderMissingQuestion = 6002;  // "Directory %1 does not exist.  Create it?"
constexpr UINT kFolderNotMade = 6133;          // "There was an error creating directory %1"
constexpr UINT kLayoutNotSaved = 6144;         // "There was an error saving the layout '%1'"
constexpr UINT kLayoutFilter = 7490;
constexpr UINT kLoadLayoutTitle = 7506;
constexpr UINT kSaveLayoutTitle = 7705;
constexpr UINT kDefaultWord = 7221;            // "Default"

enum class FolderAnswer { kThere, kMade, kRefused, kFailed };

// The folder exists, or the user agreed to make it and it was made; a
// failure to make it has been reported.
FolderAnswer EnsureFolder(const CString& folder) {
  std::error_code ec;
  const std::filesystem::path path(folder.ToUtf8());
  if (folder.IsEmpty() || std::filesystem::is_directory(path, ec)) return FolderAnswer::kThere;
  if (AfxMessageBox(FormatString(kFolderMissingQuestion, folder), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return FolderAnswer::kRefused;
  std::filesystem::create_directories(path, ec);
  if (!ec && std::filesystem::is_directory(path, ec)) return FolderAnswer::kMade;
  AfxMessageBox(FormatString(kFolderNotMade, folder), MB_OK | MB_ICONERROR);
  return FolderAnswer::kFailed;
}

FileChooserRequest LayoutFileRequest(bool save, const CString& folder, const CString& name) {
  FileChooserRequest request;
  request.save = save;
  request.title = LoadString(save ? kSaveLayoutTitle : kLoadLayoutTitle);
  request.filter = LoadString(kLayoutFilter);
  request.folder = folder;
  request.fileName = name;
  request.defaultExtension = CString(u"lyt");
  request.promptOverwrite = true;
  return request;
}

}  // namespace

void CDorvoFrame::OnLayoutFile(UINT id) {
  CFileSpec file;
  if (GetFileForCommand(id, file)) ImportLayoutFile(file.GetFullPath());
}

void CDorvoFrame::OnUpdateLayoutFile(CCmdUI* ui) {
  ui->Enable(TRUE);
  CFileSpec file;
  if (!GetFileForCommand(ui->m_nID, file)) return;
  const CString path = file.GetFullPath();
  const bool current = !GetLayoutPath().IsEmpty() && path.CompareNoCase(GetLayoutPath()) == 0;
  ui->SetCheck(current ? 1 : 0);
  const bool changed = current && IsLayoutChanged();
  // The item's text as the tree gives it, so that "*" is never added twice.
  CString text = file.GetName();
  CLayoutLocation location;
  const CString defaultFile = location.GetDefaultFilePath();
  if (location.GetLayoutMode() && !defaultFile.IsEmpty() && path.CompareNoCase(defaultFile) == 0) {
    text = file.GetFileName();
    if (ExtensionOfPath(text).IsEmpty()) text += u".lyt";
    text += CString(u" (") + LoadString(kDefaultWord) + u")";
  }
  if (changed) text += u"*";
  ui->SetText(text);
}

void CDorvoFrame::OnSaveLayout() {
  // The current layout file is proposed; without one, a new name in the
  // layouts folder.
  CString folder, name;
  const CString current = GetLayoutPath();
  const int slash = current.ReverseFind(u'/');
  if (slash > 0 && slash + 1 < current.GetLength()) {
    folder = current.Left(slash);
    name = current.Mid(slash + 1);
  } else {
    folder = CLayoutLocation().GetActiveFolder();
  }
  if (!name.IsEmpty() && ExtensionOfPath(name).IsEmpty()) name += u".lyt";
  const FolderAnswer there = EnsureFolder(folder);
  if (there == FolderAnswer::kRefused || there == FolderAnswer::kFailed) return;
  const std::vector<CString> chosen =
      ChooseFilesAt(LayoutFileRequest(true, folder, name), CFileDialogEx::kLayouts, 0, true);
  if (chosen.empty()) return;
  if (!SaveLayoutFile(chosen.front())) {
    AfxMessageBox(FormatString(kLayoutNotSaved, chosen.front()), MB_OK | MB_ICONWARNING);
    return;
  }
  if (CustomDockManager* dock = GetDockManager()) dock->ClearLayoutChanged();
  // The Layouts menu lists the new file.
  ReloadContentTree(EContentTree::kLayouts);
}

void CDorvoFrame::OnLoadLayout() {
  CString folder = CLayoutLocation().GetActiveFolder();
  const FolderAnswer there = EnsureFolder(folder);
  if (there == FolderAnswer::kRefused) return;
  if (there == FolderAnswer::kFailed) folder.Empty();
  const std::vector<CString> chosen =
      ChooseFilesAt(LayoutFileRequest(false, folder, CString()), CFileDialogEx::kLayouts, 0, true);
  if (chosen.empty()) return;
  // A file that cannot be used is reported and the default arrangement
  // replaces what it may have left.
  ImportLayoutFile(chosen.front());
}

void CDorvoFrame::OnLayoutPreferences() {
  CToolsOptionsDialog dlg(this, RUNTIME_CLASS(CLayoutsPrefsPage));
  dlg.DoModal();
}

void CDorvoFrame::OnResetToDefaults() {
  if (IsProjectWizardMode()) return;
  CLayoutLocation location;
  const CString defaultFile = location.GetLayoutMode() ? location.GetDefaultFilePath() : CString();
  if (!defaultFile.IsEmpty() && LoadLayoutFile(defaultFile)) return;
  ResetToDefaultLayout();
}

void CDorvoFrame::OnUpdateAlwaysEnabled(CCmdUI* ui) { ui->Enable(TRUE); }
