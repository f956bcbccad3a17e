// Effects. Goals: the export of a 200-letter text under Explode over 100
// frames within 500 ms; the stage's step of one frame of a 50-letter text
// under 3D Spin within 5 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "effects/types/effect_3d_spin.h"
#include "effects/types/effect_explode.h"
#include "effects/types/effect_factory.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "player/offscreen.h"
#include "player/player.h"
#include "swf/format/swf_writer.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "text/glyph_cache.h"
#include "text/text_obj.h"

namespace {

// n letters in lines of 40 (some 280 px wide at this size).
CString Letters(int n) {
  CString s;
  const char16_t* words = u"Effects animate every letter of a text ";
  for (int i = 0; i < n; ++i) {
    if (i > 0 && i % 40 == 0) s += u"\r\n";
    s += words[i % 39];
  }
  return s;
}

struct TextMovie {
  explicit TextMovie(int letters) {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->ClearMovie();
    root->SetStageSize(800, 600);
    root->SetSwfVersion(8);
    root->SetCompressSwf(0);
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    text = new CTextObj(Letters(letters), nullptr);
    text->fontRuns[0].SetFaceName(u"DejaVu Sans");
    text->fontRuns[0].size = 12;
    text->textDefinedAs = 1;
    text->InvalidateLayout();
    scene->AddChildTail(text);
    // A text stands centred on its position: at the stage's centre every
    // letter starts on the stage. (At 20 px from the left edge, as this
    // movie had it, the first half of each line started off the stage, and
    // the export rightly left those letters out.)
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(400 * 20, 300 * 20));
    text->SetMatrix(m);
  }
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
  CTextObj* text = nullptr;
};

void BM_ExplodeExport200Letters100Frames(benchmark::State& state) {
  LoadTextServices();
  {
    TextMovie movie(200);
    auto* e = new CEffectExplode(&movie.text->GetEffectList());
    e->SetDuration(100);
    movie.text->AddEffect(e);
    std::vector<BYTE> swf;
    for (auto _ : state) {
      swf.clear();
      CString error;
      if (!CompileMovieToSwf(*movie.root, CString(u"/tmp/bench_explode.swf"), swf, &error))
        state.SkipWithError("the export failed");
      benchmark::DoNotOptimize(swf.data());
    }
    state.counters["bytes"] = double(swf.size());
    // What the movie places at its first and middle frames: the letters
    // (those that flew off the stage are left out), against the letters of
    // the text (all on the stage at the first frame).
    CSwfFile file;
    if (file.OpenMemory(swf.data(), swf.size(), CString(u"explode.swf")) && file.GetRootSprite() &&
        file.GetRootSprite()->GetFrames().size() > 50)
    {
      state.counters["placed0"] = double(file.GetRootSprite()->GetFrames()[0]->GetDisplayList().size());
      state.counters["placed50"] = double(file.GetRootSprite()->GetFrames()[50]->GetDisplayList().size());
    }
    const CString letters = Letters(200);
    int visible = 0;
    for (int i = 0; i < letters.GetLength(); ++i)
      if (letters[i] > u' ') ++visible;
    state.counters["letters"] = visible;
  }
  CDorvoObj::DeletePendingObjects();
  ReleaseTextServices();
}
BENCHMARK(BM_ExplodeExport200Letters100Frames)->Unit(benchmark::kMillisecond);

// One frame step of the stage: the movie compiled once as the stage compiles
// it, then the built-in player steps a frame of the 50 turning letters and
// paints the picture.
void BM_Spin50LettersStageStep(benchmark::State& state) {
  LoadTextServices();
  {
    TextMovie movie(50);
    auto* e = new CEffect3dSpin(&movie.text->GetEffectList());
    e->SetDuration(20);
    movie.text->AddEffect(e);
    std::vector<BYTE> swf;
    CString error;
    if (!CompileMovieToSwf(*movie.root, CString(u"/tmp/bench_spin.swf"), swf, &error))
      state.SkipWithError("the compile failed");
    std::vector<uint32_t> pixels(800 * 600);
    SPlayerTarget target;
    target.bits = pixels.data();
    target.width = 800;
    target.height = 600;
    target.stride = 800;
    NativePlayerWnd player;
    player.highQuality = true;
    player.SetLoop(true);
    player.UseVirtualClock();
    player.SetClientRect({0, 800, 0, 600});
    player.target = &target;
    player.LoadMovieFromMemory(swf.data(), swf.size());
    for (auto _ : state) {
      player.DoVirtualFrame();
      player.RenderArea({0, 800, 0, 600});
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  CDorvoObj::DeletePendingObjects();
  ReleaseTextServices();
}
BENCHMARK(BM_Spin50LettersStageStep)->Unit(benchmark::kMillisecond);

}  // namespace
