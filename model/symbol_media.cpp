// Media timing of symbols: how many frames their sound and video last,
// where their presence on the timeline ends and whether a sound plays at a
// frame; notifications when their media changes.
#include <algorithm>
#include <cmath>

#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "base/values/scalar.h"
#include "model/media_core.h"
#include "model/doc_root.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"

namespace {

// Combines a symbol's effect list with the frame counts of its media core. The effects, read
// afresh into a vector for each question, tell where the media starts and whether the symbol is
// hidden or gone at its end; the core tells how long the media runs, with 0 when there is none.
// Loops that stop at the first effect past a frame rely on the list being in start order.
// NotifyMediaChanged works the other way, dropping cached media and marking objects modified.
std::vector<CEffectObj*> Effects(const CEffectList& list) {
  std::vector<CEffectObj*> out;
  const CDorvoObjList& effects = list.GetChildren();
  for (POSITION pos = effects.GetHeadPosition(); pos;) {
    if (auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(pos))) out.push_back(e);
  }
  return out;
}

// The frame at which the symbol's media starts: the first effect's start,
// moved on by every place or restarting effect.
int PresenceStart(const std::vector<CEffectObj*>& effects) {
  int start = 0;
  bool first = true;
  for (CEffectObj* e : effects) {
    // The last match wins: plain effects at 5 and 30 around a restarting one at 20 give 20. The
    // first effect counts whatever its kind.
    if (first || e->IsPlaceEffect() || e->IsRestart()) start = e->GetStartFrame();
    first = false;
  }
  return start > 0 ? start : 0;
}

}  // namespace

CSmartHandle<CMediaCore> CSymbolObj::GetMediaCore() const { return {}; }

int CSymbolObj::CountAudioStreams() const {
  CSmartHandle<CMediaCore> core = GetMediaCore();
  return core.GetPointer() && core->HasAudio() ? 1 : 0;
}

bool CSymbolObj::HasAudioStream() const { return CountAudioStreams() > 0; }

int CSymbolObj::GetVideoFrames() const {
  CSmartHandle<CMediaCore> core = GetMediaCore();
  return core.GetPointer() ? ClampCeil(core->GetVideoFrameCount()) : 0;
}

int CSymbolObj::GetAudioFrames() const {
  CSmartHandle<CMediaCore> core = GetMediaCore();
  if (core.GetPointer()) return ClampCeil(core->GetAudioFrameCount());
  // A library instance sounds its master's media (without it a library
  // sound with effects stopped after its first frame).
  if (IsLibraryInstance()) {
    if (auto* master = DYNAMIC_DOWNCAST(CSymbolObj, GetSprite()); master && master != this)
      return master->GetAudioFrames();
  }
  return 0;
}

int CSymbolObj::GetMediaFrames() const {
  if (HasMediaStream()) {
    const CDorvoObjList& children = GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      // The first child that is a media stream settles the length; later ones are not asked.
      auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
      if (c && c->IsMediaStreamObj()) return c->GetMediaFrames();
    }
    // A clip of a library sound or video plays its master's media: its
    // presence lasts as long (without it the clip's timeline ended with its
    // effects, which cut a video short and left a sound without effects
    // unheard).
    auto* master = DYNAMIC_DOWNCAST(CSymbolObj, GetSprite());
    if (master && master != this && master->IsMediaStreamObj()) return master->GetMediaFrames();
    return 0;
  }
  CSmartHandle<CMediaCore> core = GetMediaCore();
  if (!core.GetPointer()) return 0;
  const double v = StreamsMedia() ? core->GetVideoFrameCount() : 0;
  const double a = HasStreamAudio() ? core->GetAudioFrameCount() : 0;
  return ClampCeil(std::max(v, a));
}

int CSymbolObj::GetPresenceEnd() const {
  const std::vector<CEffectObj*> effects = Effects(*m_effects);
  int end = 0;
  for (CEffectObj* e : effects) {
    if (e->GetDuration() > 0) end = std::max(end, e->GetEndFrame());
  }
  if (!effects.empty() && effects.back()->IsRemoveEffect()) {
    // Walks back to the first remove effect of the closing run: place, move, remove, remove takes
    // i from 4 to 2. The last effect is a remove, so effects[i] exists.
    size_t i = effects.size();
    while (i > 0 && effects[i - 1]->IsRemoveEffect()) --i;
    return effects[i]->GetLastFrame() + 1;
  }
  // Only video extends the presence here: a start at 10 with 50 video frames gives 60 even if the
  // effects end at 40.
  return std::max(end, PresenceStart(effects) + GetVideoFrames());
}

int CSymbolObj::GetLastFrame(int* startOut, bool videoOnly, bool ignoreTargetable) {
  const std::vector<CEffectObj*> effects = Effects(*m_effects);
  int end = 0;
  for (CEffectObj* e : effects) end = std::max(end, e->GetEndFrame());
  const int start = PresenceStart(effects);
  CEffectObj* last = effects.empty() ? nullptr : effects.back();
  // Both flags are false without effects, so the media then counts in each branch below, and
  // `last` is dereferenced only where hiddenAtEnd has proved it non-null.
  const bool hiddenAtEnd = last && !last->IsVisibleAtEnd();
  const bool goneAtEnd = last && last->IsGoneAtEnd();
  const bool audio = HasStreamAudio(), video = StreamsMedia();
  bool counts;
  if (videoOnly || !audio) {
    counts = !hiddenAtEnd;
  } else if (!video) {
    counts = !goneAtEnd;
  } else {
    counts = !hiddenAtEnd || !last->IsRemoveEffect();
  }
  if (counts) {
    auto* master = DYNAMIC_DOWNCAST(CSymbolObj, GetSprite());
    const CSymbolObj* who = master ? master : this;
    // The flag is read from the master where there is one. A targetable symbol adds one frame from
    // its start instead of its media's length.
    if (who->IsTargetableFlag() && !ignoreTargetable) {
      end = std::max(end, start + 1);
    } else {
      // A symbol hidden at its end adds only its sound, as its picture no longer shows.
      const int frames = videoOnly ? GetVideoFrames() : hiddenAtEnd ? GetAudioFrames() : GetMediaFrames();
      end = std::max(end, start + frames);
    }
  }
  if (startOut) *startOut = start;
  return end;
}

void CSymbolObj::NotifyMediaChanged(const CSmartHandle<CMediaCore>& core) {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!doc) return;
  doc->RemoveFromMediaCache(0, this);
  doc->RemoveFromMediaCache(1, this);
  SetModified();
  SetModifiedUp();
  // Sound in either the symbol's present core or the one passed in is enough, so the timeline is
  // also told when only one of them has audio.
  if (!IsTimelineObj() && (HasAudioStream() || (core.GetPointer() && core->HasAudio()))) {
    CDorvoObj* target = doc->GetCurrentTimelineOpen();
    if (!target || !target->IsSpriteObj()) target = root;
    target->SetModifiedUp();
    doc->RemoveFromMediaCache(1, target);
  }
}

bool CSymbolObj::HasColourEffectOnMedia() {
  CSmartHandle<CMediaCore> core = GetMediaCore();
  if (!core.GetPointer()) return false;
  for (CEffectObj* e : Effects(*m_effects)) {
    e->ResolveKeys(*this);
    CColorTransform start, end;
    e->GetColorTransformAtOffset(*this, 0, start);
    e->GetEndColorTransform(*this, end);
    if (!start.IsIdentity() || !end.IsIdentity()) return true;
  }
  return false;
}

bool CSymbolObj::GetVolumeRampAt(int frame, bool movieFrame, double ramp[4]) {
  if (movieFrame) {
    if (auto* s = DYNAMIC_DOWNCAST(CSceneObj, GetEnclosingScene())) frame -= s->GetSwfFrame();
  }
  CEffectObj* covering = nullptr;
  CEffectObj* before = nullptr;
  for (CEffectObj* e : Effects(*m_effects)) {
    // Ends the search at the first later effect; of several effects that cover the frame, the last
    // one is used.
    if (e->GetStartFrame() > frame) break;
    if (frame <= e->GetLastFrame()) covering = e;
    else before = e;
  }
  if (covering)
    return covering->GetVolumeRampAtOffset(frame - covering->GetStartFrame(), ramp[0], ramp[1], ramp[2], ramp[3]);
  if (!before || before->GetDuration() <= 0) return false;
  // After its last frame an effect's end volume holds.
  double skip[2];
  if (!before->GetVolumeRampAtOffset(before->GetDuration() - 1, skip[0], skip[1], ramp[2], ramp[3])) return false;
  // The end pair fills the start pair too, which makes the ramp flat: 0.4 and 0.6 give 0.4, 0.6,
  // 0.4, 0.6.
  ramp[0] = ramp[2];
  ramp[1] = ramp[3];
  return true;
}

bool CSymbolObj::IsSoundPlayingAt(int frame) {
  if (CDorvoObj* scene = GetEnclosingScene()) {
    if (auto* s = DYNAMIC_DOWNCAST(CSceneObj, scene)) frame -= s->GetSwfFrame();
  }
  const std::vector<CEffectObj*> effects = Effects(*m_effects);
  // Without effects the answer is true for any frame, whatever the sound's length.
  if (effects.empty()) return true;
  bool playing = false;
  int soundEnd = 0;
  for (CEffectObj* e : effects) {
    // A sound that ran out before the asked frame lets a later effect start it anew: 10 frames of
    // sound, effects at 0 and 45 and frame 50 give a second run up to 55.
    if (playing && soundEnd < frame) playing = false;
    if (e->GetStartFrame() > frame) break;
    if (e->IsRemoveEffect()) {
      playing = false;
      continue;
    }
    if (e->IsRestart() || !playing) {
      playing = true;
      soundEnd = e->GetStartFrame() + GetAudioFrames();
    }
  }
  if (playing && soundEnd < frame) playing = false;
  return playing;
}
