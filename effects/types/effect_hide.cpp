#include "effects/types/effect_hide.h"

#include <climits>

#include "base/content/object_stream.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffectHide, CEffectBase, VERSIONABLE_SCHEMA | 1)

CEffectHide::CEffectHide() { m_duration = 1; }

CEffectHide::CEffectHide(CDorvoObj* owner) : CEffectBase(owner) { m_duration = 1; }

int CEffectHide::GetLastActiveFrame() const { return INT_MIN; }

bool CEffectHide::RemoveNow(CSwf* writer) {
  RemoveTargetFromDisplay(writer);
  return true;
}

void CEffectHide::Serialize(CArchive& ar) {
  m_duration = 1;
  CEffectBase::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    ReadSchemaVersion(ar, kSchema);
    // Whatever the record says, a removal lasts one frame.
    m_duration = 1;
  }
}
