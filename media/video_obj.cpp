#include "media/video_obj.h"

#include <cmath>
#include <memory>

#include "base/content/object_stream.h"
#include "media/media_character.h"
#include "media/sound_stream_builder.h"
#include "media/video_stream.h"
#include "model/doc_root.h"
#include "model/video_coding_plan.h"
#include "platform/archive.h"
#include "platform/resources.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CVideoObj, CMediaStreamObj, VERSIONABLE_SCHEMA | CVideoObj::kSchema)

void CVideoObj::Serialize(CArchive& ar) {
  CMediaStreamObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << BYTE(m_bStreaming ? 1 : 0);
  } else {
    const BYTE version = ReadSchemaVersion(ar, kSchema);
    BYTE streaming = 1;
    if (version >= 2) ar >> streaming;
    m_bStreaming = streaming != 0;
  }
}

CString CVideoObj::GetTypeDisplayName() const { return LoadString(7850); }

bool CVideoObj::HasVisibleVideo() const {
  const auto* core = dynamic_cast<CMediaCharacter*>(GetMediaCore(false).GetPointer());
  return core && core->HasVideo() && core->GetFrameWidth() > 0 && core->GetFrameHeight() > 0;
}

int CVideoObj::HitTestHandle(const CDoublePoint& point, bool withTransformationPoint) {
  return HasVisibleVideo() ? CMediaStreamObj::HitTestHandle(point, withTransformationPoint) : kNoHandle;
}

bool CVideoObj::HitTest(int option, const CDoublePoint& point, bool withFillHandles) {
  return HasVisibleVideo() && CMediaStreamObj::HitTest(option, point, withFillHandles);
}

void CVideoObj::DrawHandles(CCanvas& dc) {
  if (HasVisibleVideo()) CMediaStreamObj::DrawHandles(dc);
}

void CVideoObj::GetMatrix(CMatrix3& out) const {
  if (HasVisibleVideo()) CMediaStreamObj::GetMatrix(out);
  else out.SetIdentity();
}

bool CVideoObj::HasStreamAudio() const {
  CSmartHandle<CMediaCore> core = GetMediaCore(false);
  return core.GetPointer() && core->HasAudio();
}

bool CVideoObj::StreamsMedia() const {
  const auto* core = dynamic_cast<CMediaCharacter*>(GetMediaCore(false).GetPointer());
  return core && core->HasVideo();
}

void CVideoObj::ComputeBounds(CDoubleRect& out, CSwf*, bool, int) {
  const auto* core = dynamic_cast<CMediaCharacter*>(GetMediaCore(false).GetPointer());
  // The picture's size is in pixels; objects measure in twips (the poster
  // shape and the stream's placement cover 20 twips a pixel).
  out = core ? CDoubleRect(0, 0, 20.0 * core->GetFrameWidth(), 20.0 * core->GetFrameHeight())
             : CDoubleRect(0, 0, 0, 0);
}

bool CVideoObj::ExportAtFrame(CSwf* writer, int frame) {
  // Once placed, the video's sprite plays its pictures by itself; only its
  // effects still change its placement frame by frame.
  // A video placed straight on the timeline is asked every frame: each
  // frame hands the stream its picture and moves the placement's ratio.
  if (!writer || (IsOnDisplayList() && !HasEffectsList() && !writer->IsVideoStreamPlacement(GetPlaceInfo().characterId)))
    return true;
  return CMediaStreamObj::ExportAtFrame(writer, frame);
}

bool CVideoObj::WriteDefinition(CSwf* writer, bool /*force*/, int /*frame*/) {
  // The stream, and the sprite that shows it when the video is not placed
  // straight in its timeline.
  if (!writer || IsReadyToPlace(writer)) return true;
  CSmartHandle<CMediaCore> handle = GetMediaCore();
  auto* core = dynamic_cast<CMediaCharacter*>(handle.GetPointer());
  if (!core) return true;
  // The sprite is placed as the symbol is, its reference point included
  // (a clip that scripts control turns about it): the picture inside moves
  // back by as much, so that it shows where the video stands.
  CDoublePoint shift = -GetRegistrationOffset();
  if (PlacesOriginOnReferencePoint(writer)) shift += GetCurrentReferencePointPos(-2);
  CMatrix3 inside;
  inside.SetTranslation(-shift);
  const CMatrix3* insideMatrix = shift.IsNear(CDoublePoint(), 1e-9) ? nullptr : &inside;
  if (writer->IsStage() || writer->WantsStageBorders()) {
    // The stage's own compiles show the video's poster picture; the video
    // itself is encoded only for the movie and its test runs.
    const int poster = core->WritePosterShape(*writer);
    return WriteStreamSprite(*writer, 1, false, [&](int) {
      if (poster > 0) writer->WritePlaceObject(poster, insideMatrix, nullptr, 0, nullptr, 1, false, nullptr, 0, 0);
    });
  }
  CDorvoObj* root = GetDocObj();
  IDocRoot* document = root ? root->AsDocRoot() : nullptr;
  const double rate = document && document->GetFrameRate() > 0 ? document->GetFrameRate() : 12.0;
  // What the effects ask of the pictures, counted from the first.
  VideoCodingPlan plan(size_t(core->HasVideo() ? CountVideoPictures(core->GetMedia(), rate) : 0));
  PlanVideoCoding(*this, plan);
  // Kept for the object the pictures are coded for: a copy that stands in
  // for a clip during one export keeps them for the clip.
  const ULONGLONG owner = GetExportSource()->GetObjectId().GetSerial();
  const SVideoExport* video =
      core->HasVideo() ? core->GetVideoExport(rate, plan, document ? document->GetMediaCache() : nullptr, owner)
                       : nullptr;
  int frames = video ? int(video->frames.size()) : 0;
  int streamId = 0;
  if (video) {
    writer->WriteDefinition(core, 0xFFFF, this, video->variant);
    streamId = core->GetCharacterId();
    if (streamId == 0 || streamId == 0xFFFF) frames = 0;
  }
  if (core->HasAudio()) frames = std::max(frames, AudioFrameCount(*core));
  const bool streamed = video && streamId;
  // An earlier object's run of the same stream that is still going on in
  // the timeline keeps the stream's writer.
  const auto* running = streamed ? dynamic_cast<CVideoStreamWriter*>(writer->FindMediaStreamWriter(streamId)) : nullptr;
  const bool busy = running && !running->IsFinished();
  // A video shown where it stands (not the library's own item, which all
  // the clips without effects share) is placed straight in the timeline
  // under the stream's id: the timeline's frames hand the stream its
  // pictures through the writer registered here and move the placement's
  // ratio, and its sound streams in the timeline's own blocks, frame by
  // frame beside the pictures. So is the copy that stands in for a clip of
  // a library video, where the clip stands. A video that scripts control as
  // a clip (targetable; for a clip's copy, its library video is) keeps a
  // sprite of its own, whose frames are its pictures and its sound: the
  // timeline gives it one frame, and streams none of its sound.
  if (streamed && !busy && !IsTargetableFlag() && !IsLibraryItem()) {
    writer->RegisterMediaStreamWriter(streamId,
                                      std::make_unique<CVideoStreamWriter>(streamId, *video, rate, m_bStreaming));
    writer->AddVideoStreamPlacement(streamId);
    GetPlaceInfo().characterId = GetPlaceInfo().firstAltId = streamId;
    writer->AddNamedId(streamId, GetName());
    SetExportIds(streamId, GetEventsSpriteId());
    return true;
  }
  // Otherwise the stream's pictures go out through a stream writer for
  // this sprite's run: registered under the stream's id unless another
  // object's run still holds it, each picture once and in order, the run
  // finished with the sprite.
  std::unique_ptr<CVideoStreamWriter> own;
  if (streamed) {
    auto made = std::make_unique<CVideoStreamWriter>(streamId, *video, rate, m_bStreaming);
    if (busy) own = std::move(made);
    else writer->RegisterMediaStreamWriter(streamId, std::move(made));
  }
  CSwfMediaStreamWriter* stream = own ? own.get() : (streamed ? writer->FindMediaStreamWriter(streamId) : nullptr);
  const auto finish = [&]() {
    if (own) {
      if (!own->IsFinished()) own->Finish(*writer);
    } else {
      writer->FinishMediaStreamWriter(streamId);
    }
  };
  const bool written = WriteStreamSprite(*writer, frames, core->HasAudio(), [&](int f) {
    if (!stream || size_t(f) >= video->frames.size()) return;
    // The picture shown is the placement's ratio, the first one's too.
    writer->WritePlaceObject(streamId, f > 0 ? nullptr : insideMatrix, nullptr, 0, nullptr, 1, f > 0, nullptr, 0,
                             f > 0 ? f : CSwf::kRatioZero);
    bool accepted = false;
    stream->WriteVideoFrame(*writer, f, double(f) / rate, GetExportSource(), 0, accepted);
    if (size_t(f) + 1 == video->frames.size()) finish();
  });
  // A sprite cut short (no pictures left to place) still closes its run.
  if (stream) finish();
  return written;
}
