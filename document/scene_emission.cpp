#include "document/scene_emission.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "document/doc_obj.h"
#include "media/sound_stream_builder.h"
#include "model/scene_obj.h"
#include "model/simple_symbol_obj.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "script/compiler/scene_lookup.h"
#include "swf/format/swf_media_streams.h"
#include "swf/format/swf_writer.h"
#include "text/swf_font_sharing.h"

namespace {

constexpr UINT kGeneratingSwfText = 7360;
int g_progressDelayMs = 500;

// The progress of a long export: shown once the delay has passed, moved on
// frame by frame.
class CEmissionProgress {
 public:
  CEmissionProgress(bool on, int frames) : m_on(on), m_frames(frames), m_start(std::chrono::steady_clock::now()) {}
  // False once the user cancelled.
  bool Step(int frame) {
    if (!m_on) return true;
    if (!m_display) {
      const auto waited = std::chrono::steady_clock::now() - m_start;
      if (waited < std::chrono::milliseconds(g_progressDelayMs)) return true;
      m_display = Services().BeginProgress(LoadString(kGeneratingSwfText), true);
      if (!m_display) {
        m_on = false;
        return true;
      }
      m_display->SetRange(0, m_frames);
    }
    m_display->SetPos(frame);
    return !m_display->IsCancelled();
  }

 private:
  bool m_on;
  int m_frames;
  std::chrono::steady_clock::time_point m_start;
  std::unique_ptr<ProgressDisplay> m_display;
};

std::vector<CSceneObj*> Scenes(CDocObj& root) {
  std::vector<CSceneObj*> scenes;
  const CDorvoObjList& children = root.GetSceneList();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, children.GetNext(pos))) scenes.push_back(scene);
  return scenes;
}

// Where each scene starts on the main timeline: where the one before it
// ends, less the frames by which that one overlaps the scene after it (as
// splitting a scene leaves them), never before the movie's first frame.
std::vector<int> SceneStarts(const std::vector<CSceneObj*>& scenes) {
  std::vector<int> starts;
  int next = 0;
  for (CSceneObj* scene : scenes) {
    starts.push_back(next);
    const int count = scene->GetFrameCountForExport();
    next = std::max(0, next + count - std::clamp(scene->GetOverlap(), 0, count));
  }
  return starts;
}

// The movie's soundtrack: the streamed sounds of every scene's top level,
// mixed into one stream along the main timeline.
class CMovieSoundtrack : public CSwfFrameSound {
 public:
  CMovieSoundtrack(CDocObj& root, const std::vector<CSceneObj*>& scenes) : m_builder(SoundtrackFormatOf(&root)) {
    m_builder.UseCache(root.GetMediaCache(), root.GetObjectId().GetSerial());
    const std::vector<int> starts = SceneStarts(scenes);
    for (size_t i = 0; i < scenes.size(); ++i) m_builder.AddTimelineSounds(*scenes[i], starts[i], true);
  }
  bool HasSound() const { return m_builder.HasSound(); }
  // Scenes that overlap share their frames: each frame's block is written
  // once.
  void WriteFrameSound(CSwf& writer, int movieFrame) override {
    if (movieFrame == m_lastFrame) return;
    m_lastFrame = movieFrame;
    m_builder.WriteTimelineFrame(&writer, movieFrame);
  }

 private:
  CSoundStreamBuilder m_builder;
  int m_lastFrame = -1;
};

// The library symbols exported under a linkage name. Nothing may place
// them: scripts attach them by that name, so each is written from the frame
// its linkage gives (its first frame by default), whether a scene shows it
// or not.
std::vector<CSymbolObj*> LinkedLibrarySymbols(CDocObj& root, int swfVersion) {
  std::vector<CSymbolObj*> linked;
  CDorvoObj* library = root.GetLibrary();
  if (!library || swfVersion < 5) return linked;
  const CDorvoObjList& items = library->GetChildren();
  for (POSITION pos = items.GetHeadPosition(); pos;) {
    auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, items.GetNext(pos));
    if (symbol && symbol->IsAssetEnabled() && !symbol->GetAssetName().IsEmpty() && !symbol->IsImportEnabled())
      linked.push_back(symbol);
  }
  return linked;
}

// Writes the linked symbols due at `frame` (from 0) of the main timeline;
// the last frame takes those named for later frames. A symbol a scene has
// written already (its instance came first) is not written again.
void WriteLinkedSymbols(CSwf& w, const std::vector<CSymbolObj*>& linked, int frame, bool last) {
  for (CSymbolObj* symbol : linked) {
    const int due = std::max(0, symbol->GetDefineFrame() - 1);
    if (due == frame || (last && due > frame)) {
      w.SelectBuffer(CSwf::kMainTimeline);
      symbol->WriteAssetDefinition(&w, 0);
    }
  }
}

// The texts share the output's fonts: when the first scene with static
// text starts, the fonts of the static texts shared across the movie are
// collected; each scene adds those of its own static texts shared across
// the scene and of its dynamic texts. The fonts are written ahead of every
// frame, before the texts that use them are defined.
void WriteSharedFonts(CSwf& w, const std::vector<CSceneObj*>& scenes, size_t i, bool& staticCollected) {
  CTextContent* owner = nullptr;
  auto keep = [&](CTextContent* first) {
    if (!owner) owner = first;
  };
  if (!staticCollected && HasTextNeedingFonts(*scenes[i], true, false, true)) {
    staticCollected = true;
    for (CSceneObj* scene : scenes) keep(CollectFontsInTree(w, *scene, true, false, true));
  }
  keep(CollectFontsInTree(w, *scenes[i], true, false, false));
  keep(CollectFontsInTree(w, *scenes[i], false, true, false));
  if (!owner) return;
  w.SelectBuffer(CSwf::kHeader);
  WritePendingFonts(w, owner);
  w.SelectBuffer(CSwf::kMainTimeline);
}

// The compiler's scene lookup: the scene of the movie that holds `from`,
// by name (no case), as the scene after or before the one `from` is in, or
// by the markers the frame dialogs' scene menu offers: the current, the
// first and the last scene.
// The scene's start is where the movie's export lays it out: after the
// frames of the scenes before it, less their overlaps.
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
  } else if (name.CompareNoCase(CString(u"<current scene>")) == 0) {
    index = current;
  } else if (name.CompareNoCase(CString(u"<first scene>")) == 0) {
    index = 0;
  } else if (name.CompareNoCase(CString(u"<last scene>")) == 0) {
    index = int(scenes.size()) - 1;
  } else {
    for (size_t i = 0; i < scenes.size() && index < 0; ++i)
      if (scenes[i]->GetName().CompareNoCase(name) == 0) index = int(i);
  }
  if (index < 0 || index >= int(scenes.size())) return false;
  out = SScriptSceneInfo();
  out.exportStartFrame = SceneStarts(scenes)[size_t(index)];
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
  const std::vector<CSceneObj*> scenes = Scenes(m_root);
  const std::vector<int> starts = SceneStarts(scenes);
  int frames = 0;
  for (size_t i = 0; i < scenes.size(); ++i) frames = std::max(frames, starts[i] + scenes[i]->GetFrameCountForExport());
  return frames > 0 ? frames : 1;
}

int CSceneEmission::GetObjectFrameCount(CDorvoObj* object) const {
  // Over its scene the object plays in a clip of its own: the scene shows
  // one frame.
  if (CSceneObj* scene = GetSceneHolding(object); scene && !scene->IsExcluded()) return 1;
  if (auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, object)) return timeline->GetFrameCountForExport();
  return 1;
}

void SetExportProgressDelay(int milliseconds) { g_progressDelayMs = std::max(0, milliseconds); }

bool CSceneEmission::EmitMovie(CSwf& w, int frames, int firstDepth, bool stopAtEnd, bool showProgress) const {
  const std::vector<CSceneObj*> scenes = Scenes(m_root);
  // Clips stream the sounds of their own timelines.
  SetTimelineSoundFactory(&MakeTimelineSoundtrack);
  // Every placed object starts the compile with fresh export state.
  CSimpleSymbolObj::AdvanceCompileCounters();
  for (CSceneObj* scene : scenes) {
    scene->ResetExportFlags();
    scene->ResetExportIds();
  }
  const std::vector<CSymbolObj*> linked = LinkedLibrarySymbols(m_root, w.GetSwfVersion());
  for (CSymbolObj* symbol : linked) {
    symbol->ResetExportFlags();
    symbol->ResetExportIds();
  }
  CMovieSoundtrack soundtrack(m_root, scenes);
  struct SoundGuard {
    CSwf& w;
    ~SoundGuard() { w.SetFrameSound(nullptr); }
  } guard{w};
  if (soundtrack.HasSound()) w.SetFrameSound(&soundtrack);
  // The frames are written in movie order; in each, every scene that shows
  // then writes its part, so that scenes that overlap play together. Each
  // scene has a depth of its own (its background); content starts above
  // them, and above the content of the scenes still showing when a scene
  // starts.
  const std::vector<int> starts = SceneStarts(scenes);
  std::vector<int> ends(scenes.size());
  for (size_t i = 0; i < scenes.size(); ++i) {
    ends[i] = starts[i] + scenes[i]->GetFrameCountForExport() - 1;
    scenes[i]->SetSwfFrame(starts[i]);
  }
  const int baseContentDepth = firstDepth + int(scenes.size());
  std::vector<bool> showing(scenes.size(), false), ended(scenes.size(), false);
  // A scene ends after its last frame: its objects go and its definitions
  // are in place before the frames that follow.
  auto end = [&](size_t i) {
    scenes[i]->EndSceneExport(&w);
    w.MergeTimelineBuffers();
    showing[i] = false;
    ended[i] = true;
  };
  int movieFrames = 0;
  for (size_t i = 0; i < scenes.size(); ++i) movieFrames = std::max(movieFrames, ends[i] + 1);
  bool staticFontsCollected = false;
  // A background scene stays on the stage after its last frame, until the
  // next background scene starts.
  int background = -1;
  CEmissionProgress progress(showProgress, movieFrames);
  // A scene whose emission fails (its script overflows) has said so; the
  // scenes stop there, and the frames that remain are still counted out,
  // so that the file keeps the frames its header gives.
  bool failed = false;
  for (int n = 0; n < movieFrames; ++n) {
    if (!progress.Step(n)) {
      m_root.SetAbortRequested(true);
      return false;
    }
    for (size_t i = 0; i < scenes.size() && !failed; ++i) {
      if (scenes[i]->IsBackgroundScene()) {
        if (n != starts[i]) continue;
        if (background >= 0 && showing[size_t(background)]) end(size_t(background));
        background = int(i);
        continue;
      }
      if (showing[i] && ends[i] < n) end(i);
    }
    if (!failed) WriteLinkedSymbols(w, linked, n, n + 1 == movieFrames);
    for (size_t i = 0; i < scenes.size() && !failed; ++i) {
      if (n < starts[i] || n > ends[i]) continue;
      if (w.IsAborted() || m_root.IsAbortRequested()) return false;
      CSceneObj* scene = scenes[i];
      w.SelectBuffer(CSwf::kMainTimeline);
      int contentDepth = baseContentDepth;
      if (n == starts[i]) {
        for (size_t j = 0; j < scenes.size(); ++j)
          if (showing[j]) contentDepth = std::max(contentDepth, scenes[j]->GetFinalDepth());
        showing[i] = true;
        WriteSharedFonts(w, scenes, i, staticFontsCollected);
      }
      const bool last = i + 1 == scenes.size();
      if (!scene->WriteTimeline(&w, nullptr, n, false, contentDepth, firstDepth + int(i), last && stopAtEnd, -1, -1,
                                true)) {
        if (w.IsAborted() || m_root.IsAbortRequested()) return false;
        failed = true;
      }
    }
    w.SelectBuffer(CSwf::kMainTimeline);
    w.UpdateCurrentFrameIndex();
    w.WriteShowFrame();
  }
  // The scenes still showing end with the movie. When no frame follows,
  // their objects stay: what stood between the last ShowFrame and End would
  // clear the last frame in players that run it.
  const bool framesFollow = movieFrames < frames;
  const bool wasOutput = w.IsOutputEnabled();
  if (!framesFollow) w.EnableOutput(false);
  for (size_t i = 0; i < scenes.size() && !failed; ++i)
    if (showing[i]) end(i);
  w.EnableOutput(wasOutput);
  // A movie without scenes still has its frames.
  w.SelectBuffer(CSwf::kMainTimeline);
  for (int written = movieFrames; written < frames; ++written) {
    w.UpdateCurrentFrameIndex();
    w.WriteShowFrame();
  }
  w.WriteEndTag();
  return !failed;
}

// The scene of the movie that holds `object` below its own level; null for
// a scene itself and for what no scene holds (the library's symbols).
CSceneObj* CSceneEmission::GetSceneHolding(CDorvoObj* object) const {
  if (!object) return nullptr;
  const std::vector<CSceneObj*> scenes = Scenes(m_root);
  for (CDorvoObj* o = object->GetParentObj(); o; o = o->GetParentObj())
    if (std::find(scenes.begin(), scenes.end(), o) != scenes.end()) return static_cast<CSceneObj*>(o);
  return nullptr;
}

bool CSceneEmission::EmitObject(CSwf& w, CDorvoObj* object, CDorvoObj* second, int frames, int firstDepth,
                                int firstFrame, int lastFrame) const {
  CSimpleSymbolObj::AdvanceCompileCounters();
  const int rangeEnd = lastFrame >= 0 && lastFrame >= firstFrame ? lastFrame : -1;
  int written = 0;
  CSceneObj* scene = GetSceneHolding(object);
  if (scene && !scene->IsExcluded()) {
    // Inside a scene the object plays where it stands, over its scene as
    // the scene shows at its current frame: the clips on the way to it play
    // their frames (the object's within the range), the rest stays as it is
    // at that frame. A second object inside the scene is the one shown
    // playing in the object's place.
    CDorvoObj* shown = second && second != object && CDorvoObj::IsAncestorOf(scene, second) ? second : object;
    if (auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, object); symbol && symbol->IsExcluded() && shown == object)
      shown = nullptr;
    scene->ResetExportFlags();
    scene->ResetExportIds();
    scene->SetSwfFrame(0);
    if (!scene->WriteTimeline(&w, shown ? shown : scene, -1, false, firstDepth + 1, firstDepth, false, firstFrame,
                              rangeEnd, true))
      return false;
  } else if (auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, object)) {
    timeline->ResetExportFlags();
    timeline->ResetExportIds();
    timeline->SetSwfFrame(0);
    // A range plays over and over: the frames outside it go to its first.
    if (!timeline->WriteTimeline(&w, nullptr, -1, false, firstDepth + 1, firstDepth, false, firstFrame, rangeEnd,
                                 true))
      return false;
    written = timeline->GetFrameCountForExport();
  } else if (auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, object); symbol && !symbol->IsExcluded()) {
    // Any other object outside the scenes shows alone, at its current frame.
    symbol->ResetExportFlags();
    symbol->ResetExportIds();
    symbol->UpdateCachedPlacement(&w);
    int depth = firstDepth + 1, first = 0, own = 0;
    symbol->AllocateDepths(&w, depth, first, own, nullptr);
    symbol->GetPlaceInfo().firstDepth = symbol->GetPlaceInfo().nextInlineDepth = first;
    if (!symbol->ExportAtFrame(&w, 0) || w.IsAborted()) return false;
  }
  for (; written < frames; ++written) w.WriteShowFrame();
  w.WriteEndTag();
  return true;
}

bool CSceneEmission::EmitStage(CSwf& w, CDorvoObj* object, int firstDepth) const {
  CSimpleSymbolObj::AdvanceCompileCounters();
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, object);
  if (!timeline) {
    w.WriteShowFrame();
    return true;
  }
  timeline->ResetExportFlags();
  timeline->ResetExportIds();
  if (!timeline->WriteTimeline(&w, nullptr, -1, false, firstDepth + 1, firstDepth, false, -1, -1, true)) return false;
  w.WriteShowFrame();
  return true;
}
