/*
 * Takes the target off the display list when RemoveNow is called, with the duration held at one
 * frame by both constructors and by loading.
 */
#include "effects/types/effect_hide.h"

#include <climits>


IMPLEMENT_SERIAL(CEffectHide, CEffectBase, VERSIONABLE_SCHEMA | 1)

CEffectHide::CEffectHide() { m_duration = 1; }

CEffectHide::CEffectHide(CDorvoObj* owner) : CEffectBase(owner) { m_duration = 1; }

// INT_MIN lies below any frame number.
int CEffectHide::GetLastActiveFrame() const { return INT_MIN; }

bool CEffectHide::RemoveNow(CSwf* writer) {
  RemoveTargetFromDisplay(writer);
  return true;
}

void CEffectHide::Serialize(CArchive& ar) {
  m_duration = 1;
  SerializeWithTypeSchema(ar, kSchema);
  // Whatever the record says, it lasts one frame.
  m_duration = 1;
}
