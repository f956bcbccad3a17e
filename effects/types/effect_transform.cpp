#include "effects/types/effect_transform.h"


IMPLEMENT_SERIAL(CEffectTransform, CEffectBase, VERSIONABLE_SCHEMA | 1)

CEffectTransform::CEffectTransform() { m_duration = 10; }

CEffectTransform::CEffectTransform(CDorvoObj* owner) : CEffectBase(owner) { m_duration = 10; }

void CEffectTransform::Serialize(CArchive& ar) { SerializeWithTypeSchema(ar, kSchema); }
