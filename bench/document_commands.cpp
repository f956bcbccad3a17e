// The document's commands on a movie of 10,000 placed shapes in one scene:
// select all and Group, the Undo of that Group, Copy and Paste of 1,000
// objects, and Find across the 10,000.
// Goals: select all + Group <= 200 ms, its Undo <= 200 ms, Copy + Paste of
// 1,000 <= 300 ms (and linear in the objects pasted), Find <= 50 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/symbol_obj.h"
#include "platform/services.h"

namespace {

constexpr int kObjects = 10000;

struct SBenchMovie {
  std::unique_ptr<CDorvoDoc> doc = std::make_unique<CDorvoDoc>();
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;

  explicit SBenchMovie(int count) {
    doc->OnNewDocument();
    root = doc->GetDocObj();
    while (root->HasChildren()) root->DeleteChildAt(root->GetSceneList().GetHeadPosition());
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    for (int i = 0; i < count; ++i) {
      const double x = (i % 100) * 60, y = (i / 100) * 60;
      CString name = CString(u"shape") + CString::FromInt(i);
      scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(x, y, x + 40, y + 40), CColor(i % 255, 0, 0), name));
    }
    root->SelectChild(scene);
    doc->GetStateList()->Clear();
  }
};

void SelectAllAndGroup(benchmark::State& state) {
  ScopedServices<> services;
  for (auto _ : state) {
    state.PauseTiming();
    SBenchMovie m(kObjects);
    state.ResumeTiming();
    doccmd::RunDocumentCommand(*m.doc, doccmd::kSelectAll);
    doccmd::RunDocumentCommand(*m.doc, doccmd::kGroup);
    state.PauseTiming();
    if (m.scene->GetChildCount() != 1) state.SkipWithError("not grouped");
    m.doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(SelectAllAndGroup)->Unit(benchmark::kMillisecond)->Iterations(3);

void UndoGroup(benchmark::State& state) {
  ScopedServices<> services;
  // As in the application, whose windows let go of replaced objects: the
  // restore frees them before it reads their successors.
  CDorvoObj::SetFreeReplacedDuringRestore(true);
  for (auto _ : state) {
    state.PauseTiming();
    SBenchMovie m(kObjects);
    doccmd::RunDocumentCommand(*m.doc, doccmd::kSelectAll);
    doccmd::RunDocumentCommand(*m.doc, doccmd::kGroup);
    // The snapshot the Group recorded, which the Undo reads back.
    state.counters["snapshot_MB"] = double(m.doc->GetStateList()->GetTotal()) / 1e6;
    state.ResumeTiming();
    m.doc->Undo();
    state.PauseTiming();
    if (m.doc->GetDocObj()->GetCommandTimeline()->GetChildCount() != kObjects) state.SkipWithError("not undone");
    m.doc.reset();
    state.ResumeTiming();
  }
  CDorvoObj::SetFreeReplacedDuringRestore(false);
}
BENCHMARK(UndoGroup)->Unit(benchmark::kMillisecond)->Iterations(3);

void CopyPasteThousand(benchmark::State& state) {
  ScopedServices<> services;
  SBenchMovie m(kObjects);
  for (auto _ : state) {
    state.PauseTiming();
    m.scene->ClearSelection();
    POSITION pos = m.scene->GetChildren().GetHeadPosition();
    for (int i = 0; i < 1000 && pos; ++i) {
      m.scene->AddToSelection(pos, false);
      m.scene->GetChildren().GetNext(pos);
    }
    const int before = m.scene->GetChildCount();
    state.ResumeTiming();
    // As the user copies and pastes: through the document's commands.
    doccmd::RunDocumentCommand(*m.doc, doccmd::kCopy);
    doccmd::RunDocumentCommand(*m.doc, doccmd::kPaste);
    state.PauseTiming();
    if (m.scene->GetChildCount() != before + 1000) state.SkipWithError("not pasted");
    state.ResumeTiming();
  }
}
BENCHMARK(CopyPasteThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same for 1,000 and for 10,000 pasted objects (the whole movie): the
// cost grows with the objects pasted, as the names are gathered once per
// paste.
void CopyPasteMany(benchmark::State& state) {
  ScopedServices<> services;
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    SBenchMovie m(kObjects);
    m.scene->ClearSelection();
    POSITION pos = m.scene->GetChildren().GetHeadPosition();
    for (int i = 0; i < count && pos; ++i) {
      m.scene->AddToSelection(pos, false);
      m.scene->GetChildren().GetNext(pos);
    }
    const int before = m.scene->GetChildCount();
    state.ResumeTiming();
    doccmd::RunDocumentCommand(*m.doc, doccmd::kCopy);
    doccmd::RunDocumentCommand(*m.doc, doccmd::kPaste);
    state.PauseTiming();
    if (m.scene->GetChildCount() != before + count) state.SkipWithError("not pasted");
    m.doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(CopyPasteMany)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void FindAcrossTenThousand(benchmark::State& state) {
  ScopedServices<> services;
  SBenchMovie m(kObjects);
  size_t hits = 0;
  for (auto _ : state) hits = m.root->FindInMovie(CString(u"shape9999"), 0).size();
  if (hits != 1) state.SkipWithError("not found");
}
BENCHMARK(FindAcrossTenThousand)->Unit(benchmark::kMillisecond);

}  // namespace
