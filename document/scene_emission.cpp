#include "document/scene_emission.h"

#include "document/doc_obj.h"
#include "swf/format/swf_writer.h"

int CSceneEmission::GetMovieFrameCount() const {
  // Scenes write their own frames once their timelines take part in the
  // compile; until then every movie has one frame.
  return 1;
}

int CSceneEmission::GetObjectFrameCount(CDorvoObj*) const { return 1; }

bool CSceneEmission::EmitMovie(CSwf& w, int frames, int, bool) const {
  for (int n = 0; n < frames; ++n) {
    if (w.IsAborted() || m_root.IsAbortRequested()) return false;
    w.UpdateCurrentFrameIndex();
    w.WriteShowFrame();
  }
  w.WriteEndTag();
  return true;
}

bool CSceneEmission::EmitObject(CSwf& w, CDorvoObj*, CDorvoObj*, int frames, int, int, int) const {
  for (int n = 0; n < frames; ++n) w.WriteShowFrame();
  w.WriteEndTag();
  return true;
}

bool CSceneEmission::EmitStage(CSwf& w, CDorvoObj*) const {
  w.WriteShowFrame();
  return true;
}
