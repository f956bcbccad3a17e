// The movie object model on a generated movie of 50,000 objects: saving,
// loading, a full undo snapshot and a walk over the whole tree.
// Goals on a 2-core machine: save <= 0.5 s, load <= 1 s, walk <= 5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "components/values/qj_object.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {

// The document root as the movie document will answer: only the state the
// object stream reads.
class BenchRoot : public CDorvoObj, public IDocRoot {
 public:
  bool IsDocObj() const override { return true; }
  IDocRoot* AsDocRoot() override { return this; }
  bool IsLoadAborted() const override { return false; }
  bool IsShowingProgress() const override { return false; }
  bool IsPasting() const override { return false; }
  CUndoStateContext* GetCurrentUndoState() override { return snapshot ? &state : nullptr; }
  CString GetCreatorString() const override { return CString(u"Kovrin (4.0.0)"); }
  CString GetSavedByBuild() const override { return savedBy; }
  void SetSavedByBuild(const CString& s) override { savedBy = s; }
  void SetOldFileBitmap(int, CObject* o) override { delete o; }
  void SetOldFileGradient(int, CObject* o) override { delete o; }
  bool IsRenderingFrames() const override { return false; }
  CDorvoObj* GetLibrary() override { return nullptr; }
  CDorvoObj* FindLibrarySymbol(const CString&) override { return nullptr; }
  CDorvoObj* FindLibraryContent(const CString&, CRuntimeClass*) override { return nullptr; }
  void OnGraphicDeselected(CDorvoObj*) override {}
  void OnSymbolEditorEmptied() override {}
  bool IsApplying() const override { return false; }
  void SetApplying(bool) override {}
  bool IgnoresComponentScripts() const override { return false; }
  void SaveUndoStateForObject(int, const CString&, CDorvoObj*, int, int) override {}
  CObject* GetMovieDocument() override { return document; }
  bool HasDocument() const override { return document != nullptr; }
  bool IsModified() const override { return false; }
  bool SetModifiedFlagQuiet(bool) override { return false; }
  bool SaveCopyAs(const CString&) override { return false; }
  void RemoveFromMediaCache(int, CDorvoObj*) override {}

  bool snapshot = false;
  CUndoStateContext state;
  CString savedBy;
  CObject* document = nullptr;
};

class BenchDocument : public CObject, public IMovieDocument {
 public:
  explicit BenchDocument(BenchRoot* r) : root(r) { r->document = this; }
  CDorvoObj* GetDocRoot() override { return root; }
  BenchRoot* root;
};

constexpr int kScenes = 10;
constexpr int kGroups = 50;
constexpr int kLeaves = 99;  // 10 + 10*50 + 10*50*99 = 50,010 objects below the root

// A movie of 10 scenes with 50 groups of 99 objects each; every group has a
// name, an Update hook and a component parameter with its value, every
// object a name.
std::unique_ptr<BenchRoot> MakeMovie() {
  auto root = std::make_unique<BenchRoot>();
  root->AssignName(CString(u"bench"));
  for (int s = 0; s < kScenes; ++s) {
    auto* scene = new CDorvoObj();
    scene->AssignName(CString(u"Scene") + CString::FromInt(s + 1));
    root->AddChildTail(scene);
    for (int g = 0; g < kGroups; ++g) {
      auto* group = new CDorvoObj();
      group->AssignName(CString(u"group") + CString::FromInt(g));
      group->SetHookText(HOOK_UPDATE, CString(u"this.label = params.title + \" \" + params.count;"));
      CComponentArrays& c = group->GetComponentArraysMutable();
      c.paramNames = {CString(u"title")};
      c.paramTypes = {3};
      c.paramControlKinds = {1};
      group->GetParametersObject(true)->SetProperty(CString(u"title"), CQJValue(u"Group title"), false);
      scene->AddChildTail(group);
      for (int l = 0; l < kLeaves; ++l) {
        auto* leaf = new CDorvoObj();
        leaf->AssignName(CString(u"shape") + CString::FromInt(l));
        group->AddChildTail(leaf);
      }
    }
  }
  root->SelectChild(root->GetFirstChild());
  return root;
}

std::vector<BYTE> Save(BenchRoot* root, BenchDocument* doc) {
  CMemFile file(1 << 20);
  CArchive ar(&file, CArchive::store);
  ar.m_pDocument = doc;
  root->Serialize(ar);
  ar.Close();
  return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

void Load(BenchRoot* root, BenchDocument* doc, std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  ar.m_pDocument = doc;
  root->Serialize(ar);
  ar.Close();
  CDorvoObj::DeletePendingObjects();
}

void BM_Save(benchmark::State& state) {
  auto root = MakeMovie();
  BenchDocument doc(root.get());
  size_t bytes = 0;
  for (auto _ : state) bytes = Save(root.get(), &doc).size();
  state.counters["bytes"] = double(bytes);
  root.reset();
  CDorvoObj::DeletePendingObjects();
}

void BM_Load(benchmark::State& state) {
  auto source = MakeMovie();
  BenchDocument sourceDoc(source.get());
  std::vector<BYTE> bytes = Save(source.get(), &sourceDoc);
  source.reset();
  CDorvoObj::DeletePendingObjects();
  auto root = std::make_unique<BenchRoot>();
  BenchDocument doc(root.get());
  for (auto _ : state) Load(root.get(), &doc, bytes);
  state.counters["objects"] = double(GetRegisteredObjectCount());
  root.reset();
  CDorvoObj::DeletePendingObjects();
}

void BM_SnapshotSave(benchmark::State& state) {
  auto root = MakeMovie();
  BenchDocument doc(root.get());
  root->snapshot = true;
  size_t bytes = 0;
  for (auto _ : state) bytes = Save(root.get(), &doc).size();
  state.counters["bytes"] = double(bytes);
  root.reset();
  CDorvoObj::DeletePendingObjects();
}

void BM_SnapshotRestore(benchmark::State& state) {
  auto root = MakeMovie();
  BenchDocument doc(root.get());
  root->snapshot = true;
  std::vector<BYTE> bytes = Save(root.get(), &doc);
  for (auto _ : state) Load(root.get(), &doc, bytes);
  root.reset();
  CDorvoObj::DeletePendingObjects();
}

void BM_TreeWalk(benchmark::State& state) {
  auto root = MakeMovie();
  size_t count = 0;
  for (auto _ : state) {
    count = 0;
    for (CDorvoObj* o = root.get(); o; o = o->GetNextInTree()) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.counters["objects"] = double(count);
  root.reset();
  CDorvoObj::DeletePendingObjects();
}

}  // namespace

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotRestore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeWalk)->Unit(benchmark::kMillisecond);
