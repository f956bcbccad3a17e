// Speed of the built-in player: span filling, anti-aliased frames of many
// shapes, full-frame gradients, bitmaps and filters, and parsing a large
// movie.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "player/player.h"
#include "player/script_engine.h"
#include "player/sound.h"
#include "script/compiler/compile_script.h"
#include "support/corpus_frames.h"
#include "support/player_actions.h"
#include "support/player_movie.h"

using namespace playertest;

namespace {

constexpr int kW = 1280, kH = 720;

class Stage {
 public:
  Stage(const std::vector<uint8_t>& swf, bool aa) : m_pixels(size_t(kW) * kH) {
    m_target.bits = m_pixels.data();
    m_target.width = kW;
    m_target.height = kH;
    m_target.stride = kW;
    m_player.SetClientRect({0, kW, 0, kH});
    m_player.highQuality = aa;
    m_player.target = &m_target;
    m_player.LoadMovieFromMemory(swf.data(), swf.size());
    Frame(true);
  }
  // A full frame; with `changed` every object recomputes its edges first.
  void Frame(bool changed) {
    if (changed) m_player.display.MarkChanged(&m_player.display.root);
    m_player.RenderArea({0, kW, 0, kH});
  }

 private:
  NativePlayerWnd m_player;
  SPlayerTarget m_target;
  std::vector<uint32_t> m_pixels;
};

// Circles approximated by eight quadratic curves, and rectangles.
ShapeRecords Blob(int cx, int cy, int r, bool round) {
  ShapeRecords s;
  if (!round) return s.Rect(cx - r, cy - r, cx + r, cy + r);
  s.MoveTo(cx + r, cy, -1, 1, -1);
  double px = cx + r, py = cy;
  for (int i = 1; i <= 8; ++i) {
    const double a0 = (i - 1) * 3.14159265 / 4, a1 = i * 3.14159265 / 4, am = (a0 + a1) / 2;
    const double rc = r / std::cos(3.14159265 / 8);
    const double ctlx = cx + rc * std::cos(am), ctly = cy + rc * std::sin(am);
    const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    s.CurveTo(int(ctlx - px), int(ctly - py), int(ex - ctlx), int(ey - ctly));
    px = px + int(ctlx - px) + int(ex - ctlx);
    py = py + int(ctly - py) + int(ey - ctly);
  }
  return s;
}

// `count` shapes at the same density whatever the count: the radii shrink
// as the count grows, so that about five shapes cover a point.
std::vector<uint8_t> ManyShapes(int count) {
  std::mt19937 rng(7);
  const double k = std::sqrt(200.0 / count);
  std::uniform_int_distribution<int> x(0, kW * 20), y(0, kH * 20), r(int(400 * k), int(3000 * k)),
      c(0, 0xFFFFFF);
  Movie m(8, kW, kH);
  for (int i = 0; i < count; ++i) {
    FillStyle f;
    f.rgba = (uint32_t(c(rng)) << 8) | (i % 3 == 0 ? 0x80 : 0xFF);
    std::vector<LineStyle> lines;
    if (i % 4 == 0) lines.push_back(LineStyle{40, 0x000000FF});
    ShapeRecords s = Blob(x(rng), y(rng), r(rng), i % 2 == 0);
    if (!lines.empty()) s.r[0].line = 1;
    m.Shape(i + 1, 32, {f}, lines, s, -40000, 40000, -40000, 40000);
  }
  for (int i = 0; i < count; ++i) m.Place(i + 1, i + 1);
  m.ShowFrame();
  return m.Bytes();
}

void BM_OpaqueSpans(benchmark::State& state) {
  Movie m(8, kW, kH);
  ShapeRecords r;
  r.Rect(0, 0, kW * 20, kH * 20);
  FillStyle f;
  f.rgba = 0x3366CCFF;
  m.Shape(1, 2, {f}, {}, r).Place(1, 1).ShowFrame();
  Stage s(m.Bytes(), false);
  for (auto _ : state) s.Frame(false);
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_OpaqueSpans)->Unit(benchmark::kMillisecond);

void BM_AntialiasedShapes(benchmark::State& state) {
  Stage s(ManyShapes(int(state.range(0))), true);
  for (auto _ : state) s.Frame(true);
}
BENCHMARK(BM_AntialiasedShapes)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_FullFrameGradient(benchmark::State& state) {
  Movie m(8, kW, kH);
  ShapeRecords r;
  r.Rect(0, 0, kW * 20, kH * 20);
  FillStyle f;
  f.type = state.range(0) ? 0x12 : 0x10;
  f.a = f.d = kW * 20 * 2;  // the gradient square across the width
  f.tx = kW * 10;
  f.ty = kH * 10;
  f.stops = {{0, 0xFF0000FF}, {128, 0x00FF00FF}, {255, 0x0000FFFF}};
  m.Shape(1, 32, {f}, {}, r).Place(1, 1).ShowFrame();
  Stage s(m.Bytes(), true);
  for (auto _ : state) s.Frame(false);
}
BENCHMARK(BM_FullFrameGradient)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FullFrameBilinearBitmap(benchmark::State& state) {
  std::vector<uint32_t> px(64 * 64);
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  Movie m(8, kW, kH);
  ShapeRecords r;
  r.Rect(0, 0, kW * 20, kH * 20);
  FillStyle f;
  f.type = 0x40;
  f.bitmapId = 2;
  f.a = f.d = int(20 * 13.3 * 65536);
  m.BitmapLossless2(2, 64, 64, px).Shape(1, 32, {f}, {}, r).Place(1, 1).ShowFrame();
  Stage s(m.Bytes(), true);
  for (auto _ : state) s.Frame(false);
}
BENCHMARK(BM_FullFrameBilinearBitmap)->Unit(benchmark::kMillisecond);

// A shape nearly the size of the frame under filters: argument 0 a blur of
// 10 pixels at high quality (three passes), 1 a drop shadow of the same
// blur, 2 a bevel, 3 a colour matrix.
void BM_FullFrameFilter(benchmark::State& state) {
  std::vector<uint8_t> list{1};
  auto fixed = [&](double v) {
    const uint32_t x = uint32_t(int32_t(v * 65536));
    for (int k = 0; k < 4; ++k) list.push_back(uint8_t(x >> (8 * k)));
  };
  switch (state.range(0)) {
    case 0:
      list.push_back(1);
      fixed(10), fixed(10);
      list.push_back(3 << 3);
      break;
    case 1:
    case 2:
      list.push_back(state.range(0) == 1 ? 0 : 3);
      list.insert(list.end(), {0, 0, 0, 255});
      if (state.range(0) == 2) list.insert(list.end(), {255, 255, 255, 255});
      fixed(10), fixed(10), fixed(0.785), fixed(6);
      list.insert(list.end(), {0, 1, uint8_t(state.range(0) == 1 ? 0x23 : 0x83)});
      break;
    default: {
      list.push_back(6);
      const float m[20] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
      for (float v : m) {
        uint32_t x;
        std::memcpy(&x, &v, 4);
        for (int k = 0; k < 4; ++k) list.push_back(uint8_t(x >> (8 * k)));
      }
    }
  }
  Movie m(8, kW, kH);
  ShapeRecords r;
  r.Rect(kW, kH, kW * 19, kH * 19);
  m.Shape(1, 32, {Solid(0xC83C28FF)}, {}, r, kW, kW * 19, kH, kH * 19).PlaceFiltered(1, 1, 0, 0, list).ShowFrame();
  Stage s(m.Bytes(), true);
  for (auto _ : state) s.Frame(false);
}
BENCHMARK(BM_FullFrameFilter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ParseLargeMovie(benchmark::State& state) {
  // About 5 MB: many shape definitions over many frames.
  Movie m(8, kW, kH);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> v(-2000, 2000);
  int id = 1;
  while (m.TagBytes().size() < size_t(5) << 20) {
    ShapeRecords s;
    s.MoveTo(0, 0, -1, 1, -1);
    for (int i = 0; i < 200; ++i) s.LineTo(v(rng), v(rng));
    FillStyle f;
    m.Shape(id, 2, {f}, {}, s);
    m.Place(1, id, 0, 0).ShowFrame();
    ++id;
  }
  const std::vector<uint8_t> swf = m.Bytes(id);
  // Loading reads the header and the first frame; the seek to the last
  // frame dispatches every tag of the movie.
  for (auto _ : state) {
    NativePlayerWnd p;
    p.LoadMovieFromMemory(swf.data(), swf.size());
    p.rootLevel.GotoFrame(id - 2);
    benchmark::DoNotOptimize(p.rootLevel.currentFrame);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(swf.size()));
}
BENCHMARK(BM_ParseLargeMovie)->Unit(benchmark::kMillisecond);

// Every frame of every movie of the corpus (its swf and avm1 folders) played
// and rendered at the movie's size times 1 and 4, as the stage renders them.
void BM_RenderCorpusEveryFrame(benchmark::State& state) {
  const char* env = std::getenv("KOVRIN_CORPUS");
  const std::filesystem::path root = env && *env ? env : KOVRIN_CORPUS_BESIDE;
  std::vector<std::vector<uint8_t>> movies;
  for (const char* folder : {"swf", "avm1"})
    for (const std::filesystem::path& p : kovrin::test::CorpusMovies(root / folder))
      movies.push_back(kovrin::test::FileBytes(p));
  if (movies.empty()) {
    state.SkipWithError("no corpus (KOVRIN_CORPUS)");
    return;
  }
  int64_t frames = 0;
  for (auto _ : state)
    for (const std::vector<uint8_t>& m : movies) frames += kovrin::test::RenderEveryFrame(m, double(state.range(0)));
  state.counters["movies"] = double(movies.size());
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_RenderCorpusEveryFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

// ---------------------------------------------------------------- actions

namespace {

class NullSink : public SPlayerMessageSink {
 public:
  void Trace(std::string_view) override {}
  void Report(std::string_view, bool, bool) override {}
};

// Keeps the last line a movie traced: what its loop came to.
class LastTrace : public NullSink {
 public:
  void Trace(std::string_view t) override { last = t; }
  std::string last;
};

// A SWF 6 movie of one frame whose script is `a`.
std::vector<uint8_t> FrameScriptMovie(const Actions& a) {
  Movie m(6);
  m.Tag(12, a.Bytes(), true).ShowFrame();
  return m.Bytes();
}

// i = 0; while (i < n) { s = s + i * 3 - 1; i = i + 1 }: arithmetic and
// variables. Returns the movie and the number of actions one run executes.
std::vector<uint8_t> LoopMovie(int n, int64_t& actions) {
  Actions a;
  a.PushString("i").PushInt(0).Op(0x1D).PushString("s").PushInt(0).Op(0x1D);
  a.Label("top");
  a.PushString("i").Op(0x1C).PushInt(n).Op(0x48).Op(0x12).Branch(0x9D, "end");  // 7 actions
  a.PushString("s").PushString("s").Op(0x1C).PushString("i").Op(0x1C).PushInt(3).Op(0x0C).Op(0x47).PushInt(1)
      .Op(0x0B).Op(0x1D);  // 11 actions
  a.PushString("i").PushString("i").Op(0x1C).Op(0x50).Op(0x1D);  // 5 actions
  a.Branch(0x99, "top");  // 1 action
  a.Label("end");
  actions = 6 + int64_t(n) * 24 + 6;
  return FrameScriptMovie(a);
}

void BM_SimpleActions(benchmark::State& state) {
  int64_t perRun = 0;
  const std::vector<uint8_t> swf = LoopMovie(4000, perRun);
  NullSink sink;
  for (auto _ : state) {
    NativePlayerWnd p;
    p.SetMessageSink(&sink);
    p.LoadMovieFromMemory(swf.data(), swf.size());
    benchmark::DoNotOptimize(p.abortFlag);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * perRun);
}
BENCHMARK(BM_SimpleActions)->Unit(benchmark::kMillisecond);

void BM_ActionGuardTrips(benchmark::State& state) {
  Actions a;
  a.Label("top").PushString("x").PushString("x").Op(0x1C).Op(0x50).Op(0x1D).Branch(0x99, "top");
  const std::vector<uint8_t> swf = FrameScriptMovie(a);
  NullSink sink;
  for (auto _ : state) {
    NativePlayerWnd p;
    p.SetMessageSink(&sink);
    p.LoadMovieFromMemory(swf.data(), swf.size());
    benchmark::DoNotOptimize(p.abortFlag);
  }
}
BENCHMARK(BM_ActionGuardTrips)->Unit(benchmark::kMillisecond);

// A loop whose every turn calls methods of the native classes: Array push,
// join and pop, Date getTime and getMonth, Color getRGB on the root clip.
void BM_NativeClassMethods(benchmark::State& state) {
  const int turns = 5000;
  Actions a;
  auto construct = [&](const char* var, const char* cls, int args) {
    a.PushString(var);
    if (args) a.PushString("_root");
    a.PushInt(args).PushString(cls).Op(0x40).Op(0x1D);
  };
  auto call = [&](const char* object, const char* method, bool withTurn) {
    if (withTurn) a.PushString("i").Op(0x1C);
    a.PushInt(withTurn ? 1 : 0).PushString(object).Op(0x1C).PushString(method).Op(0x52).Op(0x17);
  };
  construct("a", "Array", 0);
  construct("d", "Date", 0);
  construct("c", "Color", 1);
  a.PushString("i").PushInt(0).Op(0x1D);
  a.Label("top");
  a.PushString("i").Op(0x1C).PushInt(turns).Op(0x48).Op(0x12).Branch(0x9D, "end");
  call("a", "push", true);
  call("a", "join", false);
  call("a", "pop", false);
  call("d", "getTime", false);
  call("d", "getMonth", false);
  call("c", "getRGB", false);
  a.PushString("i").PushString("i").Op(0x1C).Op(0x50).Op(0x1D);
  a.Branch(0x99, "top");
  a.Label("end");
  a.PushString("i").Op(0x1C).Trace();
  const std::vector<uint8_t> swf = FrameScriptMovie(a);
  LastTrace sink;
  for (auto _ : state) {
    sink.last.clear();
    NativePlayerWnd p;
    p.SetMessageSink(&sink);
    p.Engine()->actionLimit = int64_t(1) << 40;
    p.LoadMovieFromMemory(swf.data(), swf.size());
    if (sink.last != std::to_string(turns)) state.SkipWithError("the loop did not finish");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * turns * 6);
}
BENCHMARK(BM_NativeClassMethods)->Unit(benchmark::kMillisecond);

// s = a text of n characters (one in eight beyond ASCII); then
// for (i = 0; i < s.length; i++) sum += s.charCodeAt(i): a loop over a
// long text's characters, each call a string method of the whole text.
// Ten times the characters should cost about ten times the time.
void BM_StringCharacterLoop(benchmark::State& state) {
  const int want = int(state.range(0));
  int n = 8;
  Actions a;
  a.PushString("s").PushString("abcdefg\xC3\xA9").Op(0x1D);
  for (; n < want; n *= 2)
    a.PushString("s").PushString("s").Op(0x1C).PushString("s").Op(0x1C).Op(0x21).Op(0x1D);
  a.PushString("i").PushInt(0).Op(0x1D).PushString("sum").PushInt(0).Op(0x1D);
  a.Label("top");
  a.PushString("i").Op(0x1C).PushString("s").Op(0x1C).PushString("length").Op(0x4E).Op(0x48).Op(0x12)
      .Branch(0x9D, "end");
  a.PushString("sum").PushString("sum").Op(0x1C).PushString("i").Op(0x1C).PushInt(1).PushString("s").Op(0x1C)
      .PushString("charCodeAt").Op(0x52).Op(0x47).Op(0x1D);
  a.PushString("i").PushString("i").Op(0x1C).Op(0x50).Op(0x1D);
  a.Branch(0x99, "top");
  a.Label("end");
  a.PushString("sum").Op(0x1C).Trace();
  const std::vector<uint8_t> swf = FrameScriptMovie(a);
  LastTrace sink;
  for (auto _ : state) {
    NativePlayerWnd p;
    p.SetMessageSink(&sink);
    p.Engine()->actionLimit = int64_t(1) << 40;
    p.LoadMovieFromMemory(swf.data(), swf.size());
    if (sink.last.empty() || p.abortFlag) state.SkipWithError("the loop did not finish");
    benchmark::DoNotOptimize(sink.last);
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_StringCharacterLoop)->Arg(4096)->Arg(32768)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

// ---------------------------------------------------------------- sound

namespace {

// Eight looping event sounds of every rate and sample size mixed into a
// capture device, one 46 ms buffer an iteration; the share of a core is
// the buffer's mixing time over its playing time.
void BM_MixEightChannels(benchmark::State& state) {
  Movie m(8);
  const int formats[8] = {0x0F, 0x0E, 0x0B, 0x0A, 0x07, 0x06, 0x03, 0x02};
  for (int i = 0; i < 8; ++i) {
    const int f = formats[i];
    const int frames = 44100 >> (3 - ((f >> 2) & 3));
    const int frameSize = ((f & 2) ? 2 : 1) * ((f & 1) ? 2 : 1);
    BitWriter d;
    d.U16(unsigned(i + 1)).U8(unsigned(f)).U32(unsigned(frames));
    std::vector<uint8_t> data(size_t(frames) * size_t(frameSize));
    for (size_t k = 0; k < data.size(); ++k) data[k] = uint8_t(k * 37);
    d.Raw(data);
    m.Tag(14, d.Bytes(), true);
  }
  for (int i = 0; i < 8; ++i) {
    BitWriter st;
    st.U16(unsigned(i + 1)).U8(0x04).U16(65535);  // loops
    m.Tag(15, st.Bytes());
  }
  m.ShowFrame();
  const std::vector<uint8_t> swf = m.Bytes();
  NativePlayerWnd p;
  auto device = std::make_unique<SCaptureSoundDevice>();
  SCaptureSoundDevice* capture = device.get();
  p.SetSoundDevice(std::move(device));
  p.LoadMovieFromMemory(swf.data(), swf.size());
  for (auto _ : state) {
    p.Mixer()->Pump(1);
    capture->samples.clear();
  }
  const double bufferSeconds = double(SSoundMix::kBufferFrames) / SSoundMix::kDeviceRate;
  state.counters["buffer_ms"] = bufferSeconds * 1000;
  // Mixing seconds per second of sound.
  state.counters["core_share"] = benchmark::Counter(
      bufferSeconds, benchmark::Counter::Flags(benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert));
}
BENCHMARK(BM_MixEightChannels)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---------------------------------------------------------------- timelines

namespace {

// Frames of a tree of 2^levels nested clips (all placed, stepped, then
// removed): each frame steps every timeline once.
void BM_NestedClipFrames(benchmark::State& state) {
  const std::vector<uint8_t> swf = NestedClipsMovie(int(state.range(0)), 6, 6);
  for (auto _ : state) {
    NativePlayerWnd p;
    p.LoadMovieFromMemory(swf.data(), swf.size());
    for (int i = 0; i < 5; ++i) p.DoFrame();
    benchmark::DoNotOptimize(p.display.threads);
  }
  state.SetComplexityN(int64_t(1) << state.range(0));
}
BENCHMARK(BM_NestedClipFrames)->DenseRange(11, 15, 2)->Unit(benchmark::kMillisecond)->Complexity();

// Placing and removing many clips in one timeline.
void BM_ManyPlacements(benchmark::State& state) {
  const std::vector<uint8_t> swf = ManyPlacementsMovie(int(state.range(0)));
  for (auto _ : state) {
    NativePlayerWnd p;
    p.LoadMovieFromMemory(swf.data(), swf.size());
    for (int i = 0; i < 3; ++i) p.DoFrame();
    benchmark::DoNotOptimize(p.display.threads);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ManyPlacements)->Arg(7500)->Arg(15000)->Arg(60000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

namespace {

// A movie that appends a line to an auto-sized text field each frame, the
// field in the player's device font: each frame measures and lays the
// field out again and draws it. Only the new line is measured, broken and
// placed, and only the lines on the screen are looked at; what stays linear
// each frame is the script's own work on the whole text (reading it, adding
// to it, setting it), so 1,000 frames cost about twenty times 100, not a
// hundred times. (The field is made narrow by its autoSize before it wraps:
// each character is a line of its own, a thousand lines every 35 frames.)
const char kGrowingFieldScript[] =
    "this.createTextField(\"log\", 1, 10, 10, 300, 20);\n"
    "log.autoSize = \"left\"; log.multiline = true; log.wordWrap = true;\n"
    "var n = 0;\n"
    "onEnterFrame = function () { n++; log.text += \"line \" + n + \" of the growing field\\n\"; };\n";

// The same log in a field that wraps before autoSize fits it, as a log
// window is made: it keeps its width and each frame adds one line, so 1,000
// frames cost ten times 100. (Most of a frame here is drawing the lines on
// the screen, each of a few dozen glyphs.)
const char kGrowingWideFieldScript[] =
    "this.createTextField(\"log\", 1, 10, 10, 300, 20);\n"
    "log.multiline = true; log.wordWrap = true; log.autoSize = \"left\";\n"
    "var n = 0;\n"
    "onEnterFrame = function () { n++; log.text += \"line \" + n + \" of the growing field\\n\"; };\n";

void GrowingFieldFrames(benchmark::State& state, const char* script) {
  std::vector<BYTE> actions;
  if (!CompileScriptActions(CString(script), 6, actions)) {
    state.SkipWithError("the script does not compile");
    return;
  }
  const std::vector<BYTE> swf = BuildScriptMovie(6, actions);
  const int frames = int(state.range(0));
  constexpr int w = 320, h = 240;
  std::vector<uint32_t> pixels(size_t(w) * h);
  for (auto _ : state) {
    SPlayerTarget target;
    target.bits = pixels.data();
    target.width = w;
    target.height = h;
    target.stride = w;
    NativePlayerWnd p;
    p.SetClientRect({0, w, 0, h});
    p.target = &target;
    p.SetLoop(true);
    p.UseVirtualClock();
    p.LoadMovieFromMemory(swf.data(), swf.size());
    for (int i = 0; i < frames; ++i) {
      p.DoVirtualFrame();
      p.RenderArea({0, w, 0, h});
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetComplexityN(frames);
}
// The same log kept as HTML: each frame adds a paragraph to htmlText, so
// the field is given its whole markup again each frame.
const char kGrowingHtmlFieldScript[] =
    "this.createTextField(\"log\", 1, 10, 10, 300, 20);\n"
    "log.multiline = true; log.wordWrap = true; log.html = true; log.autoSize = \"left\";\n"
    "var n = 0;\n"
    "onEnterFrame = function () { n++; log.htmlText += \"<p>line \" + n + \" of the growing field</p>\"; };\n";

void BM_GrowingTextFieldFrames(benchmark::State& state) { GrowingFieldFrames(state, kGrowingFieldScript); }
void BM_GrowingHtmlTextFieldFrames(benchmark::State& state) { GrowingFieldFrames(state, kGrowingHtmlFieldScript); }
BENCHMARK(BM_GrowingHtmlTextFieldFrames)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();
void BM_GrowingWideTextFieldFrames(benchmark::State& state) { GrowingFieldFrames(state, kGrowingWideFieldScript); }
BENCHMARK(BM_GrowingWideTextFieldFrames)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_GrowingTextFieldFrames)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
