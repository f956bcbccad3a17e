#include "document/effect_preset_files.h"

#include <filesystem>
#include <system_error>

#include "effects/effect_base.h"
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
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u"/";
  return folder;
}

}  // namespace

CString ProposedPath(const CString& folder, const CString& name) {
  return WithSlash(folder) + MakeValidFileName(name) + u".qfx";
}

bool SaveEffectPreset(CEffectBase& effect, const CString& name) {
  if (name.IsEmpty()) return false;
  const CString folder = GetEffectsFolder();
  std::error_code ec;
  if (!folder.IsEmpty()) std::filesystem::create_directories(std::filesystem::path(folder.ToUtf8()), ec);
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

}  // namespace effect_preset_files
