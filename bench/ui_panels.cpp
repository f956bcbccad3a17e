// The movie panels' speed goals: painting the timeline of 200 objects over
// 2,000 frames, filling the outline tree of 10,000 objects (the model and
// the tree control, afresh and after a selection change), and the shape page reading a selection of 1,000
// shapes. Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/treectrl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "effects/types/effect_transform.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/trees/object_tree_model.h"
#include "panels/trees/outline_panel.h"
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

// The outline panel's fill: the model and the tree control, as a refresh.
void OutlineFillTree(benchmark::State& state) {
  BenchMovie movie(10000, false);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(300, 700));
  auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 700),
                              wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT);
  frame->Show();
  ObjectTreeModel model;
  TreeExpansionState expansion;
  std::vector<wxTreeItemId> ids;
  for (auto _ : state) {
    model.Fill(movie.root, expansion, true);
    FillTreeCtrl(*tree, model, ids, true);
  }
  state.counters["items"] = double(ids.size());
  frame->Destroy();
}
BENCHMARK(OutlineFillTree)->Unit(benchmark::kMillisecond);

// What most refreshes of the outline are: the same objects with another one
// selected. The control keeps its items and sets what changed on them.
void OutlineRefreshSelection(benchmark::State& state) {
  BenchMovie movie(10000, false);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(300, 700));
  auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 700),
                              wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT);
  frame->Show();
  ObjectTreeModel model;
  TreeExpansionState expansion;
  std::vector<wxTreeItemId> ids;
  model.Fill(movie.root, expansion, true);
  FillTreeCtrl(*tree, model, ids, true);
  int next = 0;
  for (auto _ : state) {
    movie.scene->SelectChild(movie.scene->GetChildren().GetAt(movie.scene->GetChildren().FindIndex(next)));
    next = (next + 997) % 10000;
    const std::vector<TreeItem> shown = model.GetItems();
    model.Fill(movie.root, expansion, true);
    FillTreeCtrl(*tree, model, ids, true, &shown);
  }
  state.counters["items"] = double(ids.size());
  frame->Destroy();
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
