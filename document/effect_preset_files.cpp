/*
 * Finds where effect presets live on disk and runs the dialogs that save and choose them. A save
 * goes through PresetFolder, which names and makes the type's folder, then the dialog, then the
 * file writer. A preset command is an index into the sorted listing of the effects folder, which
 * is read from disk again for each command.
 */
#include "document/effect_preset_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "effects/effect_base.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_presets.h"
#include "files/file_dialog.h"
#include "files/file_location.h"
#include "model/util/text_files.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace effect_preset_files {

namespace {

constexpr int kFilterString = 7777;

CString WithSlash(CString folder) {
  // An empty folder stays empty, so that ProposedPath then yields a bare "Fade.qfx" and not a path
  // at the root.
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u"/";
  return folder;
}

}  // namespace

CString ProposedPath(const CString& folder, const CString& name) {
  return WithSlash(folder) + MakeValidFileName(name) + u".qfx";
}

CString PresetFolder(const CEffectBase& effect, bool create) {
  CString folder = GetEffectsFolder();
  if (folder.IsEmpty()) return folder;
  if (folder[folder.GetLength() - 1] != u'/') folder += u'/';
  folder += effect.GetTypeName() + u"/";
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder.ToUtf8()), ec);
  }
  return folder;
}

bool SaveEffectPreset(CEffectBase& effect, const CString& name) {
  // Tested before PresetFolder runs, so that a refused save makes no folder; a cancelled dialog
  // leaves the folder it made.
  if (name.IsEmpty()) return false;
  const CString folder = PresetFolder(effect, true);
  CFileDialogEx dlg(false, CString(u"qfx"), MakeValidFileName(name) + u".qfx", false, LoadString(kFilterString),
                    CFileDialogEx::kForceExtension, folder);
  dlg.SetLocationId(kLocationId);
  dlg.SetTitle(effect.GetSummaryText());
  if (dlg.DoModal() != IDOK) return false;
  return SaveEffectFile(effect, dlg.GetPathName());
}

CString ChoosePresetFile(const CString& title) {
  CFileDialogEx dlg(true, CString(u"qfx"), CString(), false, LoadString(kFilterString), 0, GetEffectsFolder());
  dlg.SetLocationId(kLocationId);
  dlg.SetTitle(title);
  return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
}

CString ChoosePresetFileToAdd() { return ChoosePresetFile(CString()); }

std::vector<CString> ListPresetFiles() {
  namespace fs = std::filesystem;
  const CString folder = GetEffectsFolder();
  std::vector<std::string> found;
  if (folder.IsEmpty()) return {};
  std::error_code ec;
  const fs::path root(folder.ToUtf8());
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Depth 0 is the effects folder's own entries, so files up to eight folders down are listed.
    if (it.depth() > 8) {
      it.disable_recursion_pending();
      continue;
    }
    // Kept apart from `ec`: an entry whose type cannot be read is skipped, while an error in `ec`
    // ends the walk with what was found so far.
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || typeError) continue;
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".qfx") found.push_back(it->path().lexically_relative(root).generic_string());
    if (found.size() > size_t(kLastPresetEffectCommand - kFirstPresetEffectCommand)) break;
  }
  // Byte order of the relative paths, so "Zoom.qfx" comes before "blur.qfx".
  std::sort(found.begin(), found.end());
  std::vector<CString> out;
  out.reserve(found.size());
  for (const std::string& f : found) out.push_back(CString::FromUtf8((root / f).string()));
  return out;
}

// With the first id at 38000, id 38002 gives files[2]; an id past the end of the list gives an
// empty path.
CString PresetFileOfCommand(int commandId) {
  if (commandId < kFirstPresetEffectCommand || commandId > kLastPresetEffectCommand) return {};
  const std::vector<CString> files = ListPresetFiles();
  const size_t index = size_t(commandId - kFirstPresetEffectCommand);
  return index < files.size() ? files[index] : CString();
}

}  // namespace effect_preset_files
