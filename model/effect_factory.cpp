/*
 * Forwards effect creation to one global factory pointer, which is never deleted here;
 * SetEffectFactory hands back the previous one so that a caller can restore it.
 */
#include "model/effect_factory.h"

namespace {
IEffectFactory* g_factory = nullptr;
}  // namespace

CEffectObj* CreateEffectForCommand(int commandId, CEffectList* owner) {
  return g_factory ? g_factory->CreateEffectForCommand(commandId, owner) : nullptr;
}

bool CanCreateEffectForCommand(int commandId) {
  return g_factory && g_factory->CanCreateEffectForCommand(commandId);
}

IEffectFactory* SetEffectFactory(IEffectFactory* factory) {
  IEffectFactory* old = g_factory;
  g_factory = factory;
  return old;
}
