// The movie panels' speed goals: painting the timeline of 200 objects over
// 2,000 frames, filling the outline tree of 10,000 objects (the model, the
// tree control and its paint, afresh and after a selection change), the
// content tree's movie mode listing the 30,000 strokes and colours of
// 10,000 shapes, and the shape page reading a selection of 1,000
// shapes (alike, and mixed: at most 20 ms). Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "effects/types/effect_transform.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "panels/content/content_tree_model.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/trees/tree_images.h"
#include "panels/trees/object_tree_model.h"
#include "panels/outline/outline_panel.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "properties/shape/shape_page_model.h"
#include "styles/fill_style_array.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"
#include "styles/fill_style.h"

namespace {

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

CGraphicObj* AddShape(CSymbolObj& parent, int i) {
  auto* g = new CGraphicObj(&parent);
  auto* part = new CShapeWithStyle();
  g->GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(BYTE(i), 20, 30));
  part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0)), 20));
  part->AddRectangle(0, 0, 400, 200, 1, 1, 0);
  parent.AddChildTail(g);
  return g;
}

// A movie of one scene with `count` shapes; with effects, each shape has
// ten effects spread over 2,000 frames.
struct BenchMovie {
  explicit BenchMovie(int count, bool effects) {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->ClearMovie();
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    root->SelectOnly(scene, false);
    for (int i = 0; i < count; ++i) {
      CGraphicObj* g = AddShape(*scene, i);
      shapes.push_back(g);
      if (!effects) continue;
      for (int k = 0; k < 10; ++k) {
        auto* e = new CEffectTransform(static_cast<CDorvoObj*>(&g->GetEffectList()));
        e->SetStartFrame(k * 200 + (i % 7));
        e->SetDuration(200 - (i % 7));
        g->AddEffect(e);
      }
    }
  }
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
  std::vector<CGraphicObj*> shapes;
};

void TimelinePaint(benchmark::State& state) {
  BenchMovie movie(200, true);
  TimelineModel model;
  model.Build(movie.scene);
  TimelineMetrics m;
  m.clientWidth = 1280;
  m.clientHeight = 400;
  m.firstFrame = 900;
  m.firstRow = 40;
  wxBitmap bitmap(m.clientWidth, m.clientHeight);
  wxMemoryDC dc(bitmap);
  TimelinePaintState paint;
  paint.currentFrame = 950;
  // The rows' icons, as the timeline window draws them.
  CObjectImages icons;
  paint.icons = &icons;
  for (auto _ : state) {
    PaintTimeline(dc, m, model, paint);
    benchmark::DoNotOptimize(bitmap);
  }
  state.counters["frames"] = model.GetFrameCount();
}
BENCHMARK(TimelinePaint)->Unit(benchmark::kMillisecond);

// The rows again from the movie, then the paint: what a refresh costs.
void TimelineRefresh(benchmark::State& state) {
  BenchMovie movie(200, true);
  TimelineModel model;
  TimelineMetrics m;
  m.clientWidth = 1280;
  m.clientHeight = 400;
  wxBitmap bitmap(m.clientWidth, m.clientHeight);
  wxMemoryDC dc(bitmap);
  for (auto _ : state) {
    model.Build(movie.scene);
    PaintTimeline(dc, m, model, TimelinePaintState());
  }
}
BENCHMARK(TimelineRefresh)->Unit(benchmark::kMillisecond);

void OutlineFillModel(benchmark::State& state) {
  BenchMovie movie(10000, false);
  ObjectTreeModel tree;
  TreeExpansionState expansion;
  for (auto _ : state) {
    tree.Fill(movie.root, expansion, true);
    benchmark::DoNotOptimize(tree.GetItems().data());
  }
  state.counters["items"] = double(tree.GetItems().size());
}
BENCHMARK(OutlineFillModel)->Unit(benchmark::kMillisecond);

// The content tree in movie mode: every shape's line and fills become
// listed resources, made afresh at each fill (the last fill's are freed).
void ContentMovieModeFill(benchmark::State& state) {
  BenchMovie movie(10000, false);
  ContentTreeModel tree;
  ContentTreeOptions options;
  options.libraryMode = false;
  for (auto _ : state) {
    tree.Fill(movie.root, options, TreeExpansionState());
    CDorvoObj::DeletePendingObjects();
    benchmark::DoNotOptimize(tree.GetItems().data());
  }
  state.counters["items"] = double(tree.GetItems().size());
}
BENCHMARK(ContentMovieModeFill)->Unit(benchmark::kMillisecond);

// The outline panel's fill: the model, the tree's rows and the paint of
// the rows in view (the tree measures only those), as a refresh.
struct OutlineWindow {
  OutlineWindow() {
    frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(300, 700));
    tree = new CXTree(frame, wxID_ANY);
    frame->Show();
  }
  ~OutlineWindow() { frame->Destroy(); }
  void Fill(CDorvoObj* root) {
    model.Fill(root, expansion, true);
    std::vector<XTreeRow> rows;
    rows.reserve(model.GetItems().size());
    for (const TreeItem& item : model.GetItems()) rows.push_back(OutlineRowOf(item));
    tree->SetRows(std::move(rows));
    // The paint that shows them.
    wxBitmap bitmap(tree->GetClientSize());
    wxMemoryDC dc(bitmap);
    tree->PaintRows(dc);
  }
  wxFrame* frame = nullptr;
  CXTree* tree = nullptr;
  ObjectTreeModel model;
  TreeExpansionState expansion;
};

void OutlineFillTree(benchmark::State& state) {
  BenchMovie movie(10000, false);
  OutlineWindow window;
  long long measured = 0;
  for (auto _ : state) {
    // Afresh: a tree that showed nothing.
    window.tree->SetRows({});
    const long long before = window.tree->GetMeasureCount();
    window.Fill(movie.root);
    measured += window.tree->GetMeasureCount() - before;
  }
  state.counters["items"] = double(window.tree->GetCount());
  state.counters["measured"] = double(measured) / double(state.iterations());
}
BENCHMARK(OutlineFillTree)->Unit(benchmark::kMillisecond);

// What most refreshes of the outline are: the same objects with another one
// selected.
void OutlineRefreshSelection(benchmark::State& state) {
  BenchMovie movie(10000, false);
  OutlineWindow window;
  window.Fill(movie.root);
  int next = 0;
  for (auto _ : state) {
    movie.scene->SelectChild(movie.scene->GetChildren().GetAt(movie.scene->GetChildren().FindIndex(next)));
    next = (next + 997) % 10000;
    window.Fill(movie.root);
  }
  state.counters["items"] = double(window.tree->GetCount());
}
BENCHMARK(OutlineRefreshSelection)->Unit(benchmark::kMillisecond);

void ShapePageRead(benchmark::State& state) {
  BenchMovie movie(1000, false);
  for (auto _ : state) {
    const ShapePageValues v = shape_page::Read(movie.shapes);
    benchmark::DoNotOptimize(v.shapeCount);
  }
}
BENCHMARK(ShapePageRead)->Unit(benchmark::kMillisecond);

// The goal of the shape page: loading it for 1,000 shapes whose fills,
// line styles, caps and flags differ (every field ends undetermined).
void ShapePageReadMixed(benchmark::State& state) {
  BenchMovie movie(1000, false);
  for (size_t i = 0; i < movie.shapes.size(); ++i) {
    CShapeWithStyle* part = movie.shapes[i]->GetOwnCore()->GetFirstShape();
    CLineStyle* line = part->GetFirstLineStyle();
    if (i % 3 == 1) {
      const CColor colors[2] = {CColor(255, 0, 0), CColor(0, 0, 255)};
      const BYTE ratios[2] = {0, 255};
      part->GetFillStyles().SetLinearGradientFillAt(0, nullptr, colors, ratios, 2, CMatrix3());
    }
    if (i % 2) {
      line->AddDash(18);
      line->AddDash(6);
    }
    line->SetStartCap(BYTE(i % 3));
    line->SetNoHScale(i % 4 == 0);
    line->SetWidth(WORD(20 + i % 5));
  }
  for (auto _ : state) {
    const ShapePageValues v = shape_page::Read(movie.shapes);
    benchmark::DoNotOptimize(v.shapeCount);
    // What the page works out from it: the enabling, the stop limit (every
    // shape asked for a tween), the preview, and the line's fill read.
    const ShapePageEnabling e = shape_page::EnablingOf(v, shape_page::ConditionsOf(nullptr, movie.shapes, 2, false));
    benchmark::DoNotOptimize(e.fillKind);
    benchmark::DoNotOptimize(shape_page::GradientStopLimit(nullptr, movie.shapes));
    benchmark::DoNotOptimize(shape_page::PreviewPixels(v, 48, 48).size());
    benchmark::DoNotOptimize(shape_page::Read(movie.shapes, FillTarget::kLine).shapeCount);
  }
  state.counters["shapes"] = double(movie.shapes.size());
}
BENCHMARK(ShapePageReadMixed)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "bench_ui_panels needs a display (run it under xvfb-run)\n");
    return 1;
  }
  static char name[] = "bench_ui_panels";
  int wxArgc = 1;
  char* wxArgv[] = {name, nullptr};
  wxApp::SetInstance(new BenchApp());
  if (!wxEntryStart(wxArgc, wxArgv)) return 1;
  wxTheApp->CallOnInit();
  {
    ScopedServices<> services;
    ScopedAppProfile profile;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CDorvoObj::DeletePendingObjects();
  }
  wxEntryCleanup();
  return 0;
}
