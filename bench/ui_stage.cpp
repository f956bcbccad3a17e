// The stage's speed goals on a scene of 1,000 shapes in a 1280 x 720
// window: the repaint after one object moved (the compile and the render
// of the dirty area), the full repaint after a zoom, and the hit test under
// the pointer while it hovers; the repaints again with a drop shadow on
// every tenth shape; the repaint at another frame of a long timeline of
// moving shapes; the recompile of a scene of large photos, the bitmaps
// taken by token from their kept pixels against their tags decoded again
// by a new player. The memory of the cached picture and the compile is
// reported as a counter. No window is made: the controller
// paints into its picture as the stage window's paint does. The overlay of
// a dense shape in the Subselection mode, drawn into an image as the
// window draws it and through the window's own overlay into a bitmap.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "effects/effect_base.h"
#include "effects/types/effect_factory.h"
#include "imaging/filter_kinds.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_point_selection.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "player/player.h"
#include "stage/stage_controller.h"
#include "swf/format/swf_writer.h"
#include "stage/stage_tool.h"
#include "stage/stage_window.h"
#include "stage/shape_tools.h"

namespace {

// A new movie of a 1280 x 720 stage shown whole at 100 % in a window of
// its size.
void ShowNewMovie(CDorvoDoc& doc, CStageController& stage) {
  doc.OnNewDocument();
  doc.GetDocObj()->SetStageSize(1280, 720);
  stage.SetDocument(&doc);
  stage.SetWindowSize(1280, 720);
  stage.SetZoom(1, CDoublePoint(0, 0));
  stage.View().ScrollTo(CDoublePoint(0, 0));
  stage.SyncViewMatrix();
}

struct Scene {
  explicit Scene(bool filtered = false) {
    ShowNewMovie(doc, stage);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 1240), y(0, 690), w(8, 40);
    CSymbolObj* timeline = stage.GetTimeline();
    for (int i = 0; i < 1000; ++i) {
      const int l = x(random), t = y(random);
      if (i % 2) timeline->AddRectangleShape(CRect(l * 20, t * 20, (l + w(random)) * 20, (t + w(random)) * 20));
      else timeline->AddEllipseShape(CRect(l * 20, t * 20, (l + w(random)) * 20, (t + w(random)) * 20));
    }
    if (filtered) {
      // The filter panel's drop shadow as it comes (blur 5, high quality,
      // 5 pixels at 45 degrees).
      CFilterListHandle shadow;
      shadow.SetPointer(new CFilterList());
      shadow->Add(new CDropShadowFilter());
      int i = 0;
      for (POSITION pos = timeline->GetChildren().GetHeadPosition(); pos; ++i) {
        auto* object = dynamic_cast<CSymbolObj*>(timeline->GetChildren().GetNext(pos));
        if (object && i % 10 == 0) object->SetFilterList(shadow);
      }
    }
    timeline->ClearSelection();
    stage.Picture().InvalidateAllContent();
    stage.UpdatePicture();
  }
  ScopedAppProfile profile;
  CDorvoDoc doc;
  CStageController stage;
};

Scene& TheScene() {
  static Scene* scene = new Scene;
  return *scene;
}

Scene& FilteredScene() {
  static Scene* scene = new Scene(true);
  return *scene;
}

void BM_RepaintAfterMovingOneObject(benchmark::State& state) {
  Scene& s = state.range(0) ? FilteredScene() : TheScene();
  auto* object = dynamic_cast<CSymbolObj*>(s.stage.GetTimeline()->GetChildren().GetHead());
  double step = 3;
  for (auto _ : state) {
    state.PauseTiming();
    const CRect before = s.stage.GetObjectWindowRect(object);
    CMatrix3 m;
    object->GetMatrix(m);
    m.Translate(CDoublePoint(step * 20, 0));
    object->SetMatrix(m);
    step = -step;
    const CRect after = s.stage.GetObjectWindowRect(object);
    s.stage.Picture().InvalidateContent(before);
    s.stage.Picture().InvalidateContent(after);
    state.ResumeTiming();
    s.stage.UpdatePicture();
  }
  state.counters["rendered_px"] = double(s.stage.Picture().LastRenderedArea());
  state.counters["memory_MB"] = double(s.stage.Picture().MemoryBytes()) / (1024.0 * 1024.0);
  state.counters["swf_KB"] = double(s.stage.Picture().Swf().size()) / 1024.0;
  // The children the compile of the dirty area left out.
  state.counters["skipped"] = double(s.stage.Picture().LastSkippedCount());
}
// Argument 1: the scene with shadows, the moved object one of them.
BENCHMARK(BM_RepaintAfterMovingOneObject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FullRepaintAfterZoom(benchmark::State& state) {
  Scene& s = state.range(0) ? FilteredScene() : TheScene();
  bool in = true;
  for (auto _ : state) {
    s.stage.SetZoom(in ? 1.5 : 1.0, CDoublePoint(640, 360));
    in = !in;
    s.stage.UpdatePicture();
  }
  s.stage.SetZoom(1.0, CDoublePoint(640, 360));
  state.counters["rendered_px"] = double(s.stage.Picture().LastRenderedArea());
}
BENCHMARK(BM_FullRepaintAfterZoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The pointer moves over the stage without a button: the select tool's
// hover, whose one hit test finds the object under the pointer for the
// cursor (the goal's "hit test during a hover").
void BM_HoverHitTest(benchmark::State& state) {
  Scene& s = TheScene();
  std::mt19937 random(11);
  std::uniform_real_distribution<double> x(0, 1280), y(0, 720);
  int moves = 0;
  for (auto _ : state) {
    SStageMouse m;
    m.window = CDoublePoint(x(random), y(random));
    s.stage.MouseMove(m, false);
    moves += s.stage.GetCursor() == EStageCursor::kMove ? 1 : 0;
  }
  benchmark::DoNotOptimize(moves);
  state.counters["over_objects"] = double(moves) / double(state.iterations());
}
BENCHMARK(BM_HoverHitTest)->Unit(benchmark::kMicrosecond);

// The hit test alone.
void BM_HitObject(benchmark::State& state) {
  Scene& s = TheScene();
  std::mt19937 random(11);
  std::uniform_real_distribution<double> x(0, 1280), y(0, 720);
  int hits = 0;
  for (auto _ : state) hits += s.stage.HitObject(CDoublePoint(x(random), y(random))) ? 1 : 0;
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_HitObject)->Unit(benchmark::kMicrosecond);

// The stage stepping through a long timeline: 200 shapes, each moving
// over 300 frames; the repaint after the current frame changed, with the
// frame preview on (every object at its step of its move) and off (every
// object in its own placement). The compile is one frame whatever the
// frame: its time should not grow with the frame's number.
struct MovingScene {
  MovingScene() {
    ShowNewMovie(doc, stage);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> x(0, 1240), y(0, 690);
    CSymbolObj* timeline = stage.GetTimeline();
    for (int i = 0; i < 200; ++i) {
      const int l = x(random), t = y(random);
      timeline->AddRectangleShape(CRect(l * 20, t * 20, (l + 30) * 20, (t + 30) * 20));
    }
    for (POSITION pos = timeline->GetChildren().GetHeadPosition(); pos;) {
      auto* object = dynamic_cast<CSymbolObj*>(timeline->GetChildren().GetNext(pos));
      if (!object) continue;
      auto* move = dynamic_cast<CEffectBase*>(MakeEffectForCommand(kCommandMoveEffect, &object->GetEffectList()));
      move->SetStartFrame(0);
      move->SetDuration(300);
      move->SetEndPosition({double(x(random)) * 20, double(y(random)) * 20}, false);
      object->AddEffect(move);
    }
    timeline->ClearSelection();
    scene = dynamic_cast<CSceneObj*>(timeline);
  }
  ScopedAppProfile profile;
  CDorvoDoc doc;
  CStageController stage;
  CSceneObj* scene = nullptr;
};

void BM_RepaintAtAnotherFrame(benchmark::State& state) {
  static MovingScene* s = new MovingScene;
  s->doc.GetDocObj()->SetFramePreviewMode(state.range(0) ? 1 : 0);
  // Frames around the one given, so that each repaint is at a new frame.
  const int around = int(state.range(1));
  int step = 0;
  for (auto _ : state) {
    const int frame = around + (step++ % 2);
    s->scene->SetCurrentFrame(frame, false);
    s->stage.SetCurrentFrame(frame);
    s->stage.UpdatePicture();
  }
  state.counters["swf_KB"] = double(s->stage.Picture().Swf().size()) / 1024.0;
}
// Preview on and off, near the first frame and near the last.
BENCHMARK(BM_RepaintAtAnotherFrame)->Args({1, 10})->Args({1, 290})->Args({0, 290})->Unit(benchmark::kMillisecond);

// The overlay drawn into a 1280 x 720 image as the window draws it: lines,
// handle squares and circles, filled points.
class ImageOverlay : public IStageOverlay {
 public:
  ImageOverlay()
      : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720)),
        m_cr(cairo_create(m_surface)),
        m_marks([] { return SPixelBox{0, 0, 1280, 720}; }, [this](const SMarkPicture& p) { DrawMarks(p); }) {
    cairo_set_line_width(m_cr, 1);
  }
  ~ImageOverlay() override {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
  }
  void Polyline(const std::vector<CDoublePoint>& points, bool closed, uint32_t rgb, bool) override {
    Flush();
    if (points.size() < 2) return;
    Colour(rgb);
    // Between whole pixels, as the window's DC draws its lines.
    cairo_move_to(m_cr, std::round(points[0].x) + 0.5, std::round(points[0].y) + 0.5);
    for (size_t i = 1; i < points.size(); ++i)
      cairo_line_to(m_cr, std::round(points[i].x) + 0.5, std::round(points[i].y) + 0.5);
    if (closed) cairo_close_path(m_cr);
    cairo_stroke(m_cr);
  }
  // Marks as the window draws them: the batches that come one after
  // another wait, and their pixels (each batch's wholes in the frame's
  // colour, then its insides white) go as one picture before anything
  // else is drawn.
  void Handle(const CDoublePoint& c, uint32_t rgb, bool round) override {
    Flush();
    Handles({c}, rgb, round);
    Flush();
  }
  void Point(const CDoublePoint& c, uint32_t rgb) override {
    Flush();
    Points({c}, rgb);
    Flush();
  }
  void Handles(const std::vector<CDoublePoint>& centers, uint32_t rgb, bool round) override {
    m_marks.AddHandles(centers, rgb, round);
  }
  void Points(const std::vector<CDoublePoint>& centers, uint32_t rgb) override {
    m_marks.AddPoints(centers, rgb);
  }
  void Segments(const std::vector<CDoublePoint>& ends, uint32_t rgb) override {
    Flush();
    for (size_t i = 0; i + 1 < ends.size(); i += 2) {
      cairo_move_to(m_cr, std::round(ends[i].x) + 0.5, std::round(ends[i].y) + 0.5);
      cairo_line_to(m_cr, std::round(ends[i + 1].x) + 0.5, std::round(ends[i + 1].y) + 0.5);
    }
    Colour(rgb);
    cairo_stroke(m_cr);
  }
  // The marks still waiting at the end of a paint.
  void Flush() { m_marks.Flush(); }

 private:
  void DrawMarks(const SMarkPicture& picked) {
    const SMarkPixels& marks = picked.pixels;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, marks.width, marks.height);
    cairo_surface_flush(picture);
    unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int y = 0; y < marks.height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
      const uint8_t* cells = marks.cells.data() + size_t(y) * size_t(marks.width);
      for (int x = 0; x < marks.width; ++x) row[x] = picked.Argb(cells[x]);
    }
    cairo_surface_mark_dirty(picture);
    cairo_set_source_surface(m_cr, picture, marks.x, marks.y);
    cairo_paint(m_cr);
    cairo_surface_destroy(picture);
  }
  void Colour(uint32_t rgb) {
    cairo_set_source_rgb(m_cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  }
  cairo_surface_t* m_surface;
  cairo_t* m_cr;
  CMarkBatch m_marks;
};

// The reshape mode's overlay of a selected shape of 5,000 vertices (cubic
// edges round a wavy circle filling the window): one paint of the overlay,
// with no vertex selected (argument 0) and with every tenth one selected,
// so that 500 vertices show their tangents (argument 1). Drawn by the
// image overlay above, and again through the window's own overlay into a
// bitmap's DC (that one needs the toolkit, so a display).
struct DenseShape {
  explicit DenseShape(bool someSelected) {
    ShowNewMovie(doc, stage);
    CSymbolObj* timeline = stage.GetTimeline();
    constexpr int kVertices = 5000;
    std::vector<CDoublePoint> points;
    std::vector<BYTE> anchors;
    auto at = [](int i) {
      const double a = 2 * M_PI * i / kVertices, r = 300 + 20 * std::sin(a * 50);
      return CDoublePoint(640 + r * std::cos(a), 360 + r * std::sin(a)) * 20.0;
    };
    points.push_back(at(0));
    anchors.push_back(1);
    for (int i = 0; i < kVertices; ++i) {
      const CDoublePoint a = at(i), b = at(i + 1);
      points.push_back(a + (b - a) / 3.0);
      points.push_back(a + (b - a) * (2.0 / 3.0));
      points.push_back(b);
      anchors.insert(anchors.end(), {0, 0, 1});
    }
    shape = dynamic_cast<CGraphicObj*>(AddCurvedPathShape(*timeline, points, anchors, true));
    if (!shape) return;
    timeline->SelectChild(shape);
    stage.NotifySelectionChanged();
    stage.ChooseSelectMode(ESelectMode::kReshape);
    CShapeWithStyle* part = shape->GetOwnCore()->GetFirstShape();
    int i = 0;
    for (POSITION pos = part->GetHeadPosition(); pos; ++i) {
      CShapeRecord* r = part->GetNext(pos);
      ++records;
      if (someSelected && i % 10 == 0) stage.PointSelection().Toggle(r);
    }
  }
  ScopedAppProfile profile;
  CDorvoDoc doc;
  CStageController stage;
  CGraphicObj* shape = nullptr;
  int records = 0;
};

void BM_ReshapeOverlay5000Vertices(benchmark::State& state) {
  DenseShape s(state.range(0) != 0);
  if (!s.shape) {
    state.SkipWithError("no shape");
    return;
  }
  ImageOverlay overlay;
  for (auto _ : state) {
    s.stage.DrawOverlay(overlay);
    overlay.Flush();
  }
  state.counters["vertices"] = double(s.records);
}
BENCHMARK(BM_ReshapeOverlay5000Vertices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The toolkit, started once for the benchmarks that draw with it; false
// without a display.
class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
bool StartToolkit() {
  static const bool started = [] {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    static char name[] = "bench_ui_stage";
    static int argc = 1;
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new BenchApp());
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }();
  return started;
}

void BM_ReshapeOverlay5000VerticesWindowDC(benchmark::State& state) {
  if (!StartToolkit()) {
    state.SkipWithError("the toolkit did not start (run under xvfb-run)");
    return;
  }
  DenseShape s(state.range(0) != 0);
  if (!s.shape) {
    state.SkipWithError("no shape");
    return;
  }
  wxBitmap bitmap(1280, 720, 24);
  wxMemoryDC dc(bitmap);
  for (auto _ : state) DrawStageOverlay(dc, s.stage);
  state.counters["vertices"] = double(s.records);
}
BENCHMARK(BM_ReshapeOverlay5000VerticesWindowDC)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A rubber band dragged past the window's right edge over the scene of
// 1,000 shapes: each step of the auto-scroll scrolls the view, moves the
// drag on and repaints the picture (the window's timer runs this every
// 50 ms). Its rate must stay above 30 repaints a second.
void BM_AutoScrollDrag(benchmark::State& state) {
  Scene& s = TheScene();
  s.stage.SetTool(EStageTool::kSelect);
  s.stage.View().ScrollTo(CDoublePoint(0, 0));
  SStageMouse m;
  m.window = CDoublePoint(5, 5);
  s.stage.MouseDown(m);
  m.window = CDoublePoint(1300, 400);  // beyond the right edge
  // The step the window's timer takes for a pointer that far out.
  double dx = CStageController::AutoScrollStep(int(m.window.x), s.stage.View().GetWindowWidth());
  for (auto _ : state) {
    // Back and forth within the scroll range, so that each step scrolls.
    const double before = s.stage.View().GetScroll().x;
    s.stage.ScrollBy(dx, 0);
    if (s.stage.View().GetScroll().x == before) {
      dx = -dx;
      s.stage.ScrollBy(dx, 0);
    }
    s.stage.MouseMove(m, true);
    s.stage.UpdatePicture();
  }
  s.stage.MouseUp(m);
  s.stage.View().ScrollTo(CDoublePoint(0, 0));
  s.stage.SyncViewMatrix();
  s.stage.Picture().InvalidateAllContent();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AutoScrollDrag)->Unit(benchmark::kMillisecond);

}  // namespace

// Four photos of 1024 x 768 (noise over a ramp, so that they compress as
// photos do) and a shape; each round moves the shape and compiles the whole
// stage again. Arg 0: the stage's picture, its bitmaps by token. Arg 1: the
// same compile with the bitmaps' own tags, loaded by a new player that
// decodes them, as every recompile did before.
struct PhotoScene {
  PhotoScene() {
    ShowNewMovie(doc, stage);
    CDocObj& root = *doc.GetDocObj();
    CSymbolObj* timeline = stage.GetTimeline();
    std::mt19937 random(3);
    std::uniform_int_distribution<int> noise(0, 40);
    for (int i = 0; i < 4; ++i) {
      const int w = 1024, h = 768;
      std::vector<DWORD> words(size_t(w) * h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          words[size_t(y) * w + x] = 0xFF000000u | DWORD((x / 5 + noise(random)) & 0xFF) << 16 |
                                     DWORD((y / 4 + noise(random)) & 0xFF) << 8 | DWORD((i * 60 + noise(random)) & 0xFF);
      auto* pixels = new CBitsObj();
      pixels->SetPixelData(words.data(), w, h);
      CSmartHandle<CBitsObj> ph;
      ph.SetPointer(pixels);
      CSmartHandle<CBitsJPEG> bits;
      bits.SetPointer(new CBitsJPEG(static_cast<IStyleDocument*>(&root)));
      bits->SetBits(ph);
      auto* graphic = new CGraphicObj(timeline);
      auto* part = new CShapeWithStyle();
      graphic->GetOwnCore()->AddShape(part);
      part->MakeBitmapRectangle(0x41, bits);
      CMatrix3 m(0.6, 0, 0, 0, 0.6, 0, (i % 2) * 12000.0, (i / 2) * 7000.0, 1);
      graphic->SetPlacementMatrix(m);
      graphic->SetParent(timeline);
      timeline->AddChildTail(graphic);
    }
    timeline->AddRectangleShape(CRect(2000, 2000, 4000, 4000));
    timeline->ClearSelection();
    stage.Picture().InvalidateAllContent();
    stage.UpdatePicture();
  }
  ScopedAppProfile profile;
  CDorvoDoc doc;
  CStageController stage;
};

void BM_RecompileStageWithLargePhotos(benchmark::State& state) {
  static PhotoScene* scene = new PhotoScene;
  PhotoScene& s = *scene;
  CSymbolObj* timeline = s.stage.GetTimeline();
  auto* shape = dynamic_cast<CSymbolObj*>(timeline->GetChildren().GetTail());
  std::vector<uint32_t> pixels(size_t(1280) * 720);
  SPlayerTarget target;
  target.bits = pixels.data();
  target.width = 1280;
  target.height = 720;
  target.stride = 1280;
  double step = 3;
  for (auto _ : state) {
    CMatrix3 m;
    shape->GetMatrix(m);
    m.Translate(CDoublePoint(step * 20, 0));
    shape->SetMatrix(m);
    step = -step;
    if (state.range(0) == 0) {
      s.stage.Picture().InvalidateAllContent();
      s.stage.UpdatePicture();
      continue;
    }
    CSwf writer(s.doc.GetDocObj(), timeline, timeline, CRect(0, 0, 1280, 720), false,
                CSwf::kStageBorders | CSwf::kStageDefinitionsAsExported);
    const std::vector<BYTE> swf = writer.GetOutput();
    NativePlayerWnd player;
    player.SetClientRect({0, 1280, 0, 720});
    player.target = &target;
    player.LoadMovieFromBytes(swf.data(), swf.size(), "stage.swf");
    player.RenderArea({0, 1280, 0, 720});
  }
  state.counters["decodes"] = double(s.stage.Picture().Bitmaps().GetDecodeCount());
}
BENCHMARK(BM_RecompileStageWithLargePhotos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
