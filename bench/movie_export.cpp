// Speed of the movie compiler and the undo list: a whole-movie export of
// 4,000 shape definitions (half of them identical to earlier ones) over
// 1,000 frames, a stage compile of one frame of 1,000 shapes, the undo
// snapshot of a 5,000-object scene, and a movie with a minute of streamed
// MP3 sound compiled first and again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/values/color.h"
#include "base/values/double_point.h"
#include "base/values/matrix3.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "media/audio_obj.h"
#include "media/lame_mp3.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "model/media_cache.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_document.h"
#include "swf/format/swf_tag.h"
#include "swf/format/swf_writer.h"

namespace {

// A shape definition with a body that depends on its seed: a rectangle
// with a solid fill, about 40 bytes like a small drawn shape.
class CBenchShape : public CCharacter {
 public:
  explicit CBenchShape(int seed) : CCharacter(SwfTag::kDefineShape), m_seed(seed) {}
  void WriteToSwf(CSwf& w) const override {
    w.BeginTag(GetCode());
    w.WriteU16(GetCharacterId());
    w.WriteRect(0, 0, 200 + m_seed % 997, 100 + m_seed / 997);
    w.WriteU8(1);
    w.WriteU8(0);
    w.WriteU8(BYTE(m_seed));
    w.WriteU8(BYTE(m_seed >> 8));
    w.WriteU8(BYTE(m_seed >> 16));
    w.WriteU8(0);
    for (int i = 0; i < 24; ++i) w.WriteU8(BYTE(m_seed * 31 + i));
    w.EndTag();
  }

 private:
  int m_seed;
};

// A movie that defines `perFrame` shapes in each of `frames` frames and
// places each of them; every second shape repeats an earlier one.
class CBenchMovie : public ISwfDocument {
 public:
  CBenchMovie(int frames, int perFrame) : m_frames(frames), m_perFrame(perFrame) {}
  int GetSwfVersionForCompile() override { return 8; }
  int GetCompileFrameCount(CDorvoObj*) override { return m_frames; }
  void NoteWriter(CSwf&) override {}
  bool EmitSwf(CSwf& w, bool, CDorvoObj*, CDorvoObj*, int, int) override {
    w.WriteRect(0, 0, 11000, 8000);
    w.WriteU16(25 << 8);
    w.WriteU16(DWORD(m_frames));
    w.SetHeaderEnd(w.GetPosition());
    w.WriteSetBackgroundColor(CColor(255, 255, 255, 255));
    w.RecordFrameStart();
    w.SelectBuffer(CSwf::kMainTimeline);
    int shape = 0;
    for (int f = 0; f < m_frames; ++f) {
      w.UpdateCurrentFrameIndex();
      for (int s = 0; s < m_perFrame; ++s, ++shape) {
        CBenchShape tag(shape % 2 ? shape - 1 : shape);
        w.WriteDefinition(&tag, 0xFFFF, nullptr);
        const int depth = s + 1;
        if (f > 0) {
          w.BeginTag(SwfTag::kRemoveObject2);
          w.WriteU16(DWORD(depth));
          w.EndTag();
        }
        w.BeginTag(SwfTag::kPlaceObject2);
        w.WriteU8(0x06);
        w.WriteU16(DWORD(depth));
        w.WriteU16(tag.GetCharacterId());
        CMatrix3 place;
        place.Translate(CDoublePoint(20.0 * s, 20.0 * (f % 400)));
        w.WriteMatrix(&place);
        w.EndTag();
      }
      w.WriteShowFrame();
    }
    w.WriteEndTag();
    w.SelectBuffer(CSwf::kHeader);
    return true;
  }

 private:
  int m_frames, m_perFrame;
};

void BM_ExportCompile4000Shapes1000Frames(benchmark::State& state) {
  CBenchMovie movie(1000, 4);
  size_t bytes = 0;
  for (auto _ : state) {
    SSwfExportArgs args;
    args.document = &movie;
    CSwf w(args);
    if (!w.GetResult()) state.SkipWithError("the compile failed");
    bytes = size_t(w.GetOutputLength());
  }
  state.counters["swf_bytes"] = double(bytes);
}
BENCHMARK(BM_ExportCompile4000Shapes1000Frames)->Unit(benchmark::kMillisecond);

void BM_StageCompileOneFrame1000Shapes(benchmark::State& state) {
  CBenchMovie movie(1, 1000);
  for (auto _ : state) {
    CSwf w(&movie, nullptr, nullptr, CRect(0, 0, 11000, 8000), false);
    benchmark::DoNotOptimize(w.GetOutputLength());
  }
}
BENCHMARK(BM_StageCompileOneFrame1000Shapes)->Unit(benchmark::kMillisecond);

// A node with a value of its own, like a placed object's stored fields.
class CBenchNode : public CDorvoObj {
  DECLARE_SERIAL(CBenchNode)
 public:
  CBenchNode() = default;
  explicit CBenchNode(CDorvoObj* owner) : CDorvoObj(owner) {}
  bool IsSymbolObj() const override { return true; }
  bool IsCompositeObject() const override { return true; }
  void Serialize(CArchive& ar) override {
    CDorvoObj::Serialize(ar);
    if (ar.IsStoring()) ar << value;
    else ar >> value;
  }
  int value = 0;
};
IMPLEMENT_SERIAL(CBenchNode, CDorvoObj, VERSIONABLE_SCHEMA | 1)

void BM_UndoSnapshot5000ObjectScene(benchmark::State& state) {
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj* root = doc.GetDocObj();
  auto* scene = new CBenchNode(root);
  root->AddChildTail(scene);
  for (int i = 0; i < 5000; ++i) {
    auto* node = new CBenchNode(scene);
    node->value = i;
    node->SetName(CString(u"Object ") + CString::FromInt(i));
    scene->AddChildTail(node);
  }
  int n = 0;
  for (auto _ : state) {
    scene->value = ++n;
    root->SaveUndoStateForObject(0, CString(u"Change "), scene, 0, 1);
  }
}
BENCHMARK(BM_UndoSnapshot5000ObjectScene)->Unit(benchmark::kMillisecond);

// One minute of a 22,050 Hz sound on the main timeline, streamed as MP3:
// compiled with an empty media cache (argument 0: mixed and encoded) and
// compiled again (argument 1: the kept blocks written).
void BM_CompileMinuteOfStreamedMp3(benchmark::State& state) {
  ScopedServices<> services;
  InstallLameMp3();
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  root.SetFrameRate(12);
  root.SetSoundtrackCompression(2);
  root.SetSoundtrackSampleRateKind(3);
  root.SetSoundtrackChannelKind(1);
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  auto* core = new CMediaCharacter(&root);
  std::vector<short> pcm(22050 * 60);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(std::lround(std::sin(double(i) / 9.0) * 6000));
  core->EditMedia().OpenPcm(pcm.data(), int(pcm.size()), 22050, 1, 2);
  core->TakeSettingsFromSource();
  auto* sound = new CAudioObj(scene);
  scene->AddChildTail(sound);
  sound->SetOwnCore(CSmartHandle<CMediaCore>(core));
  std::vector<BYTE> swf;
  CString error;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      state.PauseTiming();
      root.GetMediaCache()->RemoveAll();
      state.ResumeTiming();
    }
    if (!CompileMovieToSwf(root, CString(u"/tmp/kovrin-bench-sound.swf"), swf, &error)) {
      state.SkipWithError(error.ToUtf8().c_str());
      break;
    }
  }
  state.counters["bytes"] = double(swf.size());
}
BENCHMARK(BM_CompileMinuteOfStreamedMp3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// A movie of 50 photos (256 x 192, grainy, quality 80), each a graphic
// filled with its own image: the first export encodes every image
// (argument 0: each image's setting changed before every compile), the
// export after moving one graphic (argument 1) encodes none again. Goal:
// the second at most a tenth of the first.
void BM_ReexportFiftyPhotosAfterOneChange(benchmark::State& state) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  constexpr LONG kW = 256, kH = 192;
  std::vector<CGraphicObj*> graphics;
  std::vector<CShapeWithStyle*> parts;
  unsigned seed = 99;
  for (int i = 0; i < 50; ++i) {
    std::vector<DWORD> pixels(size_t(kW) * kH);
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const DWORD grain = (seed >> 27) & 7;
        pixels[size_t(y * kW + x)] = 0xFF000000u | DWORD((x + i * 5) & 0xFF) << 16 | DWORD((y * 2 + grain) & 0xFF) << 8 |
                                     DWORD((x + y + grain * 3) & 0xFF);
      }
    auto* bits = new CBitsJPEG(&root);
    bits->GetBitsForWrite()->SetPixelData(pixels.data(), kW, kH);
    bits->SetQuality(80);
    CSmartHandle<CBitsJPEG> handle(bits);
    auto* graphic = new CGraphicObj(scene);
    auto* part = new CShapeWithStyle();
    graphic->GetOwnCore()->AddShape(part);
    const CMatrix3 fill(20, 0, 0, 0, 20, 0, kW * 10, kH * 10, 1);
    part->GetFillStyles().AddClippedBitmapFill(&root, handle, fill);
    part->AddRectangle(0, 0, kW * 20, kH * 20, 0, 1, 0);
    scene->AddChildTail(graphic);
    graphics.push_back(graphic);
    parts.push_back(part);
  }
  std::vector<BYTE> swf;
  CString error;
  int n = 0;
  const size_t encodesBefore = CBitsCore::GetEncodeCount();
  if (!CompileMovieToSwf(root, CString(u"/tmp/kovrin-bench-photos.swf"), swf, &error)) {
    state.SkipWithError(error.ToUtf8().c_str());
    return;
  }
  size_t encodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++n;
    if (state.range(0) == 0) {
      // Every image as if never encoded: the fills' own encodings and the
      // shared cache dropped.
      CBitsCore::FlushStaticCache();
      for (CShapeWithStyle* part : parts) {
        const CFillStyleArray& fills = part->GetFillStyles();
        for (int f = 0; f < fills.GetCount(); ++f)
          if (auto* bitmap = DYNAMIC_DOWNCAST(CFillBitmap, fills.GetAt(f)))
            if (!bitmap->GetBits().IsNull()) bitmap->GetBits()->InvalidateCache();
      }
    } else {
      graphics[0]->SetMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 20.0 * (n % 7), 0, 1));
    }
    const size_t before = CBitsCore::GetEncodeCount();
    state.ResumeTiming();
    if (!CompileMovieToSwf(root, CString(u"/tmp/kovrin-bench-photos.swf"), swf, &error)) {
      state.SkipWithError(error.ToUtf8().c_str());
      break;
    }
    encodes += CBitsCore::GetEncodeCount() - before;
  }
  state.counters["bytes"] = double(swf.size());
  state.counters["encodes/export"] = double(encodes) / double(std::max<int64_t>(1, state.iterations()));
  state.counters["first encodes"] = double(CBitsCore::GetEncodeCount() - encodesBefore - encodes);
}
BENCHMARK(BM_ReexportFiftyPhotosAfterOneChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
