// How the movie model makes effects: by the command of the add-effect menus
// (35001-35048 and the preset commands 38000-39999) and from effect preset
// files (".qfx"). The effect engine installs its factory; without one no
// effect can be made and the callers add nothing.
#pragma once

#include "platform/cstring.h"

class CEffectList;
class CEffectObj;

class IEffectFactory {
 public:
  virtual ~IEffectFactory() = default;
  // The effect of a command (owner: the list), or null (an unknown command,
  // a cancelled file choice, a preset that does not load).
  virtual CEffectObj* CreateEffectForCommand(int commandId, CEffectList* owner) = 0;
  // Whether the command can make an effect at all (a command the factory
  // has no effect for answers false; a preset may still fail to load).
  virtual bool CanCreateEffectForCommand(int commandId) = 0;
};

// Command ids of the effects that the model itself adds.
enum : int { kCommandRemoveEffect = 35014, kCommandPlaceEffect = 35021, kCommandMoveEffect = 35045 };

CEffectObj* CreateEffectForCommand(int commandId, CEffectList* owner);
bool CanCreateEffectForCommand(int commandId);
IEffectFactory* SetEffectFactory(IEffectFactory* factory);
