#include "effects/types/effect_transform.h"

#include <algorithm>

#include "model/effect_list.h"
#include "model/symbol_obj.h"

IMPLEMENT_SERIAL(CEffectTransform, CEffectBase, VERSIONABLE_SCHEMA | 1)

CEffectTransform::CEffectTransform() { m_duration = 10; }

CEffectTransform::CEffectTransform(CDorvoObj* owner) : CEffectBase(owner) {
  m_duration = 10;
  // On a sound that has no effects yet the move plays the whole sound.
  CSymbolObj* target = GetTarget();
  if (target && target->IsAudioObj() && target->HasStreamAudio() && !target->StreamsMedia() &&
      target->GetEffectList().GetEffects().empty())
    m_duration = std::max(1, target->GetMediaFrames());
}

void CEffectTransform::Serialize(CArchive& ar) { SerializeWithTypeSchema(ar, kSchema); }
