// The effect engine's factory: the effects of the add-effect commands, made
// for the movie model (CreateEffectForCommand). Installed by the document.
#pragma once

class CEffectList;
class CEffectObj;

// Installs the factory into the model (idempotent).
void InstallEffectFactory();
// The effect of a command of the effect menu, owned by `owner`, or null.
CEffectObj* MakeEffectForCommand(int commandId, CEffectList* owner);
// Whether MakeEffectForCommand makes an effect for the command.
bool CanMakeEffectForCommand(int commandId);
