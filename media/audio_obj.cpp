#include "media/audio_obj.h"

#include <cmath>

#include "base/content/object_stream.h"
#include "media/sound_stream_builder.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "platform/archive.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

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

void CAudioObj::ConvertSoundPlayEffects() {
  CEffectList& list = GetEffectList();
  const POSITION head = list.GetChildren().GetHeadPosition();
  auto* play = head ? DYNAMIC_DOWNCAST(CEffectObj, list.GetChildAt(head)) : nullptr;
  if (!play || !play->IsSoundPlayEffect()) return;
  // Without an effect engine there is no move effect to make: the play
  // effect stays rather than the sound losing its start.
  CEffectObj* move = ::CreateEffectForCommand(kCommandMoveEffect, &list);
  if (!move) return;
  move->SetStartFrame(play->GetStartFrame());
  move->SetDuration(GetMediaFrames());
  list.DeleteChildAt(head);
  list.AddChildTail(move);
}

bool CAudioObj::ExportAtFrame(CSwf* writer, int frame) {
  if (!writer || IsOnDisplayList()) return true;
  return CMediaStreamObj::ExportAtFrame(writer, frame);
}

bool CAudioObj::WriteDefinition(CSwf* writer, bool /*force*/, int /*frame*/) {
  if (!writer) return true;
  if (IsReadyToPlace(writer) || !IsExportTarget(writer)) return true;
  CSmartHandle<CMediaCore> core = GetMediaCore();
  if (!core.GetPointer()) return true;
  const int frames = core->HasAudio() ? AudioFrameCount(*core) : 0;
  return WriteStreamSprite(*writer, frames, true, nullptr);
}
