#include "model/effect_list.h"

#include "model/effect_obj.h"
#include "platform/resources.h"

IMPLEMENT_SERIAL(CEffectList, CDorvoObj, VERSIONABLE_SCHEMA | 1)

CString CEffectList::GetTypeDisplayName() const { return LoadString(7183); }

CEffectObj* CEffectList::GetEffectAt(POSITION pos) const {
  return DYNAMIC_DOWNCAST(CEffectObj, GetChildAt(pos));
}

CEffectObj* CEffectList::GetFirstEffect() const {
  return HasChildren() ? GetEffectAt(GetChildren().GetHeadPosition()) : nullptr;
}

CEffectObj* CEffectList::GetLastEffect() const {
  return HasChildren() ? GetEffectAt(GetChildren().GetTailPosition()) : nullptr;
}
