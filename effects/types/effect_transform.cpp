#include "effects/types/effect_transform.h"

#include "base/content/object_stream.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffectTransform, CEffectBase, VERSIONABLE_SCHEMA | 1)

CEffectTransform::CEffectTransform() { m_duration = 10; }

CEffectTransform::CEffectTransform(CDorvoObj* owner) : CEffectBase(owner) { m_duration = 10; }

void CEffectTransform::Serialize(CArchive& ar) {
  CEffectBase::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    ReadSchemaVersion(ar, kSchema);
  }
}
