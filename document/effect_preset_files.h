// The effect panel's preset commands, without windows of their own:
// "Save..." proposes the effect's name, made a valid file name, as a
// ".qfx" file in its type's folder of the effects folder (made when missing), asks where to save
// through the application's save dialog (which remembers its folder) and
// writes the preset; loading (the panel's Load... and the effect menus'
// Browse...) asks for a preset file in the effects folder.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CEffectBase;

namespace effect_preset_files {

// The save dialog's location (its remembered folder).
inline constexpr int kLocationId = 41015;

// `folder` + the cleaned name + ".qfx".
CString ProposedPath(const CString& folder, const CString& name);
// The folder of the effect's presets: the effects folder, then the effect's
// type name and a slash (a preset's type is the name of its folder); made
// with `create` (an existing folder is no error).
CString PresetFolder(const CEffectBase& effect, bool create);
// The save dialog, then the file; false when the name is empty, the dialog
// was cancelled or the file could not be written (with its message). The
// effect takes the file's title as its name.
bool SaveEffectPreset(CEffectBase& effect, const CString& name);
// The open dialog on the effects folder: the chosen file, empty after
// Cancel.
CString ChoosePresetFile(const CString& title);
// The same for the effect menus' "Browse..." (the document installs it as
// the effect factory's file chooser).
CString ChoosePresetFileToAdd();

// The preset files of the effects folder and its subfolders (folders that
// are links are not entered), by their path below the folder in name
// order: the files of the preset commands, 38000 for the first.
std::vector<CString> ListPresetFiles();
// The file of a preset command (the document installs it into the effect
// factory); empty when there is none.
CString PresetFileOfCommand(int commandId);

}  // namespace effect_preset_files
