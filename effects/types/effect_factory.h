// The effect engine's factory: the effects of the add-effect commands, made
// for the movie model (CreateEffectForCommand). Installed by the document.
#pragma once

#include <span>

#include "platform/types.h"

class CEffectList;
class CEffectObj;

// Installs the factory into the model (idempotent).
void InstallEffectFactory();
// The effect of a command of the effect menu, owned by `owner`, or null.
CEffectObj* MakeEffectForCommand(int commandId, CEffectList* owner);
// Whether MakeEffectForCommand makes an effect for the command.
bool CanMakeEffectForCommand(int commandId);

// One effect type: the string id of its language-neutral name ("Move",
// "3D Spin", ...) and how a new one is made.
struct EffectTypeEntry {
  UINT typeNameId;
  CEffectObj* (*make)(CEffectList* owner);
};
// Every type the program makes, one entry each.
std::span<const EffectTypeEntry> GetEffectTypeTable();
