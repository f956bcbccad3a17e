/*
 * Gives typed access to the effects among the children that CDorvoObj keeps.
 */
#include "model/effect_list.h"

#include "model/effect_obj.h"
#include "platform/resources.h"

IMPLEMENT_SERIAL(CEffectList, CDorvoObj, VERSIONABLE_SCHEMA | 1)

CString CEffectList::GetTypeDisplayName() const { return LoadString(7183); }

// Null also for a child that is not an effect, which GetFirstEffect and GetLastEffect pass on.
CEffectObj* CEffectList::GetEffectAt(POSITION pos) const {
  return DYNAMIC_DOWNCAST(CEffectObj, GetChildAt(pos));
}

CEffectObj* CEffectList::GetFirstEffect() const {
  return HasChildren() ? GetEffectAt(GetChildren().GetHeadPosition()) : nullptr;
}

CEffectObj* CEffectList::GetLastEffect() const {
  return HasChildren() ? GetEffectAt(GetChildren().GetTailPosition()) : nullptr;
}

// Skips children that are not effects; the vector copies pointers, not the effects.
std::vector<CEffectObj*> CEffectList::GetEffects() const {
  std::vector<CEffectObj*> out;
  const CDorvoObjList& list = GetChildren();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    if (auto* e = DYNAMIC_DOWNCAST(CEffectObj, list.GetNext(pos))) out.push_back(e);
  }
  return out;
}
