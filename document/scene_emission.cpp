#include "document/scene_emission.h"

#include <vector>

#include "document/doc_obj.h"
#include "media/sound_stream_builder.h"
#include "model/scene_obj.h"
#include "model/simple_symbol_obj.h"
#include "script/compiler/scene_lookup.h"
#include "swf/format/swf_media_streams.h"
#include "swf/format/swf_writer.h"

namespace {

std::vector<CSceneObj*> Scenes(CDocObj& root) {
  std::vector<CSceneObj*> scenes;
  const CDorvoObjList& children = root.GetSceneList();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, children.GetNext(pos))) scenes.push_back(scene);
  return scenes;
}

// The movie's soundtrack: the streamed sounds of every scene's top level,
// mixed into one stream along the main timeline.
class CMovieSoundtrack : public CSwfFrameSound {
 public:
  CMovieSoundtrack(CDocObj& root, const std::vector<CSceneObj*>& scenes) : m_builder(SoundtrackFormatOf(&root)) {
    int offset = 0;
    for (CSceneObj* scene : scenes) {
      m_builder.AddTimelineSounds(*scene, offset, true);
      offset += scene->GetFrameCountForExport();
    }
  }
  bool HasSound() const { return m_builder.HasSound(); }
  void WriteFrameSound(CSwf& writer, int movieFrame) override { m_builder.WriteTimelineFrame(&writer, movieFrame); }

 private:
  CSoundStreamBuilder m_builder;
};

// The compiler's scene lookup: the scene of the movie that holds `from`,
// by name (no case) or as the scene after or before the one `from` is in.
// The scene's start is where the movie's export lays it out: after the
// frames of the scenes before it.
bool FindScriptScene(CDorvoObj* from, const CString& name, const CString* label, SScriptSceneInfo& out) {
  auto* root = from ? DYNAMIC_DOWNCAST(CDocObj, from->GetDocObj()) : nullptr;
  if (!root) return false;
  const std::vector<CSceneObj*> scenes = Scenes(*root);
  int current = -1;
  for (CDorvoObj* o = from; o && current < 0; o = o->GetParent())
    for (size_t i = 0; i < scenes.size(); ++i)
      if (scenes[i] == o) current = int(i);
  int index = -1;
  if (name == GetNextSceneLabel()) {
    index = current >= 0 ? current + 1 : -1;
  } else if (name == GetPreviousSceneLabel()) {
    index = current - 1;
  } else {
    for (size_t i = 0; i < scenes.size() && index < 0; ++i)
      if (scenes[i]->GetName().CompareNoCase(name) == 0) index = int(i);
  }
  if (index < 0 || index >= int(scenes.size())) return false;
  out = SScriptSceneInfo();
  for (int i = 0; i < index; ++i) out.exportStartFrame += scenes[size_t(i)]->GetFrameCountForExport();
  CSceneObj* scene = scenes[size_t(index)];
  out.exportFrameCount = scene->IsExcludedOwn() ? 0 : scene->GetFrameCountForExport();
  if (label) out.labelFrame = scene->FindLabelFrame(*label, &out.labelUnique);
  return true;
}

// Movies answer the compiler's scene questions wherever the document is
// part of the program.
const bool g_sceneLookupInstalled = (SetScriptSceneLookup(&FindScriptScene), true);

}  // namespace

int CSceneEmission::GetMovieFrameCount() const {
  int frames = 0;
  for (CSceneObj* scene : Scenes(m_root)) frames += scene->GetFrameCountForExport();
  return frames > 0 ? frames : 1;
}

int CSceneEmission::GetObjectFrameCount(CDorvoObj* object) const {
  if (auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, object)) return timeline->GetFrameCountForExport();
  return 1;
}

bool CSceneEmission::EmitMovie(CSwf& w, int frames, int firstDepth, bool stopAtEnd) const {
  const std::vector<CSceneObj*> scenes = Scenes(m_root);
  // Clips stream the sounds of their own timelines.
  SetTimelineSoundFactory(&MakeTimelineSoundtrack);
  // Every placed object starts the compile with fresh export state.
  CSimpleSymbolObj::AdvanceCompileCounters();
  for (CSceneObj* scene : scenes) {
    scene->ResetExportFlags();
    scene->ResetExportIds();
  }
  int written = 0;
  int swfFrame = 0;
  CMovieSoundtrack soundtrack(m_root, scenes);
  struct SoundGuard {
    CSwf& w;
    ~SoundGuard() { w.SetFrameSound(nullptr); }
  } guard{w};
  if (soundtrack.HasSound()) w.SetFrameSound(&soundtrack);
  // Each scene has a depth of its own (its background); content starts
  // above them.
  const int contentDepth = firstDepth + int(scenes.size());
  for (size_t i = 0; i < scenes.size(); ++i) {
    if (w.IsAborted() || m_root.IsAbortRequested()) return false;
    CSceneObj* scene = scenes[i];
    scene->SetSwfFrame(swfFrame);
    w.SelectBuffer(CSwf::kMainTimeline);
    const bool last = i + 1 == scenes.size();
    if (!scene->WriteTimeline(&w, nullptr, -1, false, contentDepth, firstDepth + int(i), last && stopAtEnd, -1, -1,
                              true))
      return false;
    scene->EndSceneExport(&w);
    const int count = scene->GetFrameCountForExport();
    written += count;
    swfFrame += count;
    // Each scene's definitions load before its frames.
    w.MergeTimelineBuffers();
  }
  // A movie without scenes still has its frames.
  w.SelectBuffer(CSwf::kMainTimeline);
  for (; written < frames; ++written) {
    w.UpdateCurrentFrameIndex();
    w.WriteShowFrame();
  }
  w.WriteEndTag();
  return true;
}

bool CSceneEmission::EmitObject(CSwf& w, CDorvoObj* object, CDorvoObj*, int frames, int firstDepth, int, int) const {
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, object);
  CSimpleSymbolObj::AdvanceCompileCounters();
  int written = 0;
  if (timeline) {
    timeline->SetSwfFrame(0);
    if (!timeline->WriteTimeline(&w, nullptr, -1, false, firstDepth + 1, firstDepth, false, -1, -1, true)) return false;
    written = timeline->GetFrameCountForExport();
  }
  for (; written < frames; ++written) w.WriteShowFrame();
  w.WriteEndTag();
  return true;
}

bool CSceneEmission::EmitStage(CSwf& w, CDorvoObj* object) const {
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, object);
  if (timeline && !timeline->WriteTimeline(&w, nullptr, -1, false, 2, 1, false, -1, -1, true)) return false;
  w.WriteShowFrame();
  return true;
}
