// Playing the movie on the stage: the starters that choose what the
// preview plays (the whole movie, the timeline being edited, the frames the
// selected effects span or the frames selected in the timeline), the
// repeat of the last preview, and the request the stage compiles.
#include <algorithm>
#include <cmath>

#include "document/doc_obj.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "swf/format/swf_writer.h"

// Every starter but PlayMovie and PlayCurrentTimeline goes through here, so a null answer makes
// them, and the frame stepping, refuse.
CSceneObj* CDocObj::GetPlayTimeline() {
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, GetCommandTimeline());
  // The symbol editor is no timeline of the movie: it does not play alone.
  if (!timeline || timeline->IsSymbolEditor()) return nullptr;
  return timeline;
}

// A null start with a range of -1, -1 asks for the whole movie. The mode is stored before Play, so
// a repeat knows what to run again.
bool CDocObj::PlayMovie() {
  m_playMode = kPlayMovie;
  m_rememberedFirst = m_rememberedLast = -1;
  return Play(nullptr, -1, -1);
}

bool CDocObj::PlayCurrentTimeline() {
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, GetCurrentTimelineOpen());
  if (!timeline || timeline->IsSymbolEditor()) return false;
  m_playMode = kPlayCurrentTimeline;
  m_rememberedFirst = m_rememberedLast = -1;
  return Play(timeline, -1, -1);
}

bool CDocObj::PlayTimeline() {
  CSceneObj* timeline = GetPlayTimeline();
  if (!timeline) return false;
  m_playMode = kPlayTimeline;
  m_rememberedFirst = m_rememberedLast = -1;
  // The range is inclusive and never empty: 12 frames give 0 to 11, and a count of 0 still gives
  // frame 0.
  return Play(timeline, 0, std::max(1, timeline->GetFrameCountForExport()) - 1);
}

bool CDocObj::PlayEffect() {
  CSceneObj* timeline = GetPlayTimeline();
  if (!timeline) return false;
  int first = -1, last = -1;
  if (CSymbolObj* owner = GetEffectSelectionOwner()) {
    const CEffectList& list = owner->GetEffectList();
    const CDorvoObjList& effects = list.GetChildren();
    for (POSITION pos = effects.GetHeadPosition(); pos;) {
      // GetNext moves pos on, so the effect's own position is kept for the selection test.
      const POSITION at = pos;
      auto* effect = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(pos));
      if (!effect || !list.IsChildSelected(at)) continue;
      // The range is the union of the selected effects, gaps included: effects over 5 to 10 and 20
      // to 24 play 5 to 24.
      first = first < 0 ? effect->GetStartFrame() : std::min(first, effect->GetStartFrame());
      last = std::max(last, effect->GetLastFrame());
    }
  }
  // With no effect selected the whole timeline plays, and PlayTimeline stores its own mode, so a
  // later repeat plays the timeline too.
  if (first < 0) return PlayTimeline();
  m_playMode = kPlayEffect;
  m_rememberedFirst = m_rememberedLast = -1;
  return Play(timeline, first, std::max(first, last));
}

bool CDocObj::PreviewSelectedFrames(bool repeat) {
  CSceneObj* timeline = GetPlayTimeline();
  if (!timeline) return false;
  int first = -1, last = -1;
  timeline->GetFrameSelection(first, last);
  // The selection may come back reversed: 7, 3 becomes 3, 7.
  if (first > last) std::swap(first, last);
  if (first < 0) {
    // A current selection wins even on a repeat. Without one, a repeat takes the frames played
    // last, while a first preview takes just the current frame.
    if (repeat) {
      first = m_rememberedFirst;
      last = m_rememberedLast;
    } else {
      first = last = timeline->GetCurrentFrame();
    }
  }
  if (first < 0) return PlayEffect();
  m_rememberedFirst = first;
  m_rememberedLast = last;
  m_playMode = kPlayFrames;
  return Play(timeline, first, last);
}

void CDocObj::RepeatLastPreview() {
  if (!m_bPreviewActive) return;
  switch (m_playMode) {
    case kPlayMovie: PlayMovie(); break;
    case kPlayCurrentTimeline: PlayCurrentTimeline(); break;
    case kPlayTimeline: PlayTimeline(); break;
    case kPlayEffect: PlayEffect(); break;
    case kPlayFrames: PreviewSelectedFrames(true); break;
    default: break;
  }
}

// The state is read before StopPlaying, which clears all three flags; setting the restart flag any
// earlier would lose it.
void CDocObj::StopPreviewToRestart() {
  const bool was = m_bPlaying || m_bPreviewActive;
  StopPlaying();
  m_bRestartPreview = was;
}

bool CDocObj::RestartStagePreview() {
  if (!m_bRestartPreview || m_bPlaying) return false;
  // The request is used up before the attempt, so a failed restart is not tried again.
  // RepeatLastPreview does nothing unless the preview counts as active, hence the flag set ahead
  // of it and taken back if nothing started.
  m_bRestartPreview = false;
  m_bPreviewActive = true;
  RepeatLastPreview();
  if (!m_bPlaying) m_bPreviewActive = false;
  return m_bPlaying;
}

bool CDocObj::Play(CDorvoObj* start, int first, int last) {
  if (m_bPlaying) StopPlaying();
  if (!m_pOwner || !SetPlaying(true)) return false;
  // The request lasts while the stage compiles it.
  m_pPlayStart = start;
  m_playFirst = first;
  m_playLast = last;
  // Playing the whole movie closed the symbol editor above; a part of it
  // plays with the editor open.
  SetCompiling(true, false);
  bool started = false;
  try {
    started = m_pOwner->StartPreview();
  } catch (...) {
    // The exception goes on to the caller, but the start pointer must not outlive the compile. The
    // frame range may stay, as it is read only together with a start object.
    SetCompiling(false);
    m_pPlayStart = nullptr;
    throw;
  }
  SetCompiling(false);
  m_pPlayStart = nullptr;
  m_playFirst = m_playLast = -1;
  m_bPlaying = started;
  if (started) m_bPreviewActive = true;
  return started;
}

void CDocObj::StopPlaying() {
  if (m_pOwner) m_pOwner->StopPreview();
  m_bPlaying = false;
  m_bPreviewActive = false;
  // An explicit stop also cancels a pending restart; OnPreviewStopped leaves that request
  // standing.
  m_bRestartPreview = false;
}

void CDocObj::GetPreviewCompile(SSwfExportArgs& args) {
  args.document = this;
  args.localBaseFolder = m_movieFolder;
  args.object = m_pPlayStart;
  // Without a start object the range is forced to -1, whatever the fields hold.
  args.firstFrame = m_pPlayStart ? m_playFirst : -1;
  args.lastFrame = m_pPlayStart ? m_playLast : -1;
}

void CDocObj::OnPreviewStarted() {
  m_bPlaying = true;
  m_bPreviewActive = true;
}

void CDocObj::OnPreviewStopped() {
  m_bPlaying = false;
  m_bPreviewActive = false;
}

void CDocObj::SetFramePreviewMode(int on) {
  if (on == m_framePreview) return;
  m_framePreview = on;
  UpdateAllViews();
}

bool CDocObj::IsFramePreviewActive() {
  // A compile for playing or exporting shows every object as the movie
  // plays it; the stage's own compile draws what the stage shows.
  if (!m_framePreview || m_bCompiling || (m_pActiveWriter && !m_pActiveWriter->IsStage())) return false;
  CSymbolObj* timeline = GetCommandTimeline();
  // Having no timeline at all still counts as active; only the symbol editor rules it out.
  return !(timeline && timeline->IsSymbolEditor());
}

bool CDocObj::MovePreviewFrame(PreviewMove move) {
  CSceneObj* timeline = GetPlayTimeline();
  if (!timeline) return false;
  const int current = timeline->GetCurrentFrame();
  int frame = current;
  switch (move) {
    case kPreviewRewind: frame = 0; break;
    case kPreviewToEnd: frame = std::max(1, timeline->GetFrameCountForExport()) - 1; break;
    case kPreviewStepBack: frame = std::max(0, current - 1); break;
    case kPreviewStepForward: frame = std::max(0, current + 1); break;
  }
  // False also means there was nowhere to go, such as a rewind or a step back at frame 0, and then
  // no view is redrawn.
  if (frame == current) return false;
  timeline->SetCurrentFrame(frame, true);
  UpdateAllViews();
  return true;
}

bool CDocObj::CanZoomIn(double zoom) const {
  // Both sides are compared as whole percents, so a zoom of 1.999 against a limit of 2.0 counts as
  // 200 and cannot grow further.
  return std::lround(zoom * 100.0) < std::lround(GetZoomLimit() * 100.0);
}

bool CDocObj::CanZoomOut(double zoom) const { return std::lround(zoom * 100.0) > 0; }
