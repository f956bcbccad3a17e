// The effect engine's factory: the effects of the add-effect commands, made
// for the movie model (CreateEffectForCommand). Installed by the document.
#pragma once

#include <span>

#include "platform/cstring.h"
#include "platform/types.h"

class CEffectList;
class CEffectObj;

// Installs the factory into the model (idempotent).
void InstallEffectFactory();
// The effect of a command of the effect menu, owned by `owner`, or null.
CEffectObj* MakeEffectForCommand(int commandId, CEffectList* owner);
// Whether MakeEffectForCommand makes an effect for the command ("Browse..."
// asks for a preset file: it may make one when a chooser is installed).
bool CanMakeEffectForCommand(int commandId);
// "Browse..." (35048): the preset file the user picks, empty after Cancel.
// The document installs the application's dialog; without one Browse makes
// nothing.
inline constexpr int kBrowseEffectCommand = 35048;
void SetEffectFileChooser(CString (*chooser)());

// Commands 38000 to 39999 stand for the preset files of the effects
// folder, in the order the document lists them; the document installs the
// lookup of a command's file (empty: no file). Without it they make nothing.
inline constexpr int kFirstPresetEffectCommand = 38000, kLastPresetEffectCommand = 39999;
void SetPresetEffectFileLookup(CString (*fileOfCommand)(int commandId));

// One effect type: the string id of its language-neutral name ("Move",
// "3D Spin", ...), the add-effect command that makes one, and how a new one
// is made.
struct EffectTypeEntry {
  UINT typeNameId;
  int commandId;
  CEffectObj* (*make)(CEffectList* owner);
};
// Every type the program makes, one entry each.
std::span<const EffectTypeEntry> GetEffectTypeTable();
