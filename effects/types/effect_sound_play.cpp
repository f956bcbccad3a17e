/*
 * Stores a sound's start frame and takes its length from the audio target instead of a saved
 * duration.
 */
#include "effects/types/effect_sound_play.h"

#include <climits>

#include "base/content/object_stream.h"
#include "effects/types/effect_archive_values.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CSoundEffectObj, CEffectBase, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CEffectSoundPlay, CSoundEffectObj, VERSIONABLE_SCHEMA | 1)

void CSoundEffectObj::Serialize(CArchive& ar) { SerializeWithTypeSchema(ar, kSchema); }

// The lowest integer, so a sound never counts as the latest activity in a comparison.
int CSoundEffectObj::GetLastActiveFrame() const { return INT_MIN; }

void CEffectSoundPlay::Serialize(CArchive& ar) {
  CSoundEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << int32_t(m_startFrame);
  } else {
    ReadSchemaVersion(ar, kSchema);
    m_startFrame = effect_archive::ReadInt(ar);
  }
}

// A missing or non-audio target gives 0.
int CEffectSoundPlay::GetDuration() const {
  CSymbolObj* target = GetTarget();
  return target && target->IsAudioObj() ? target->GetMediaFrames() : 0;
}
