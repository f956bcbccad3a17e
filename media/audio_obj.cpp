#include "media/audio_obj.h"

#include "base/content/object_stream.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CAudioObj, CMediaStreamObj, VERSIONABLE_SCHEMA | CAudioObj::kSchema)

bool CAudioObj::HasStreamAudio() const {
  CSmartHandle<CMediaCore> core = GetMediaCore(false);
  return core.GetPointer() && core->HasAudio();
}

void CAudioObj::Serialize(CArchive& ar) {
  CMediaStreamObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    ReadSchemaVersion(ar, kSchema);
  }
}
