// The movie object model on a generated movie of 50,000 objects: saving,
// loading, a full undo snapshot and a walk over the whole tree; then the
// same on a movie of the real node kinds (scenes, movie clips three deep,
// groups, shapes, buttons), its deletion (closing the document), a hit test
// among 10,000 placed objects and select-all of 10,000 children.
// Goals on a 2-core machine: save <= 0.5 s, load <= 1 s, walk <= 5 ms,
// hit test <= 1 ms, select-all <= 50 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "components/values/qj_object.h"
#include "model/button_obj.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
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

size_t CountObjects(CDorvoObj* root) {
  size_t count = 0;
  for (CDorvoObj* o = root; o; o = o->GetNextInTree()) ++count;
  return count;
}

// Saving and loading one generated movie. A save goes through the
// archive's buffer into a file; here the file is one memory file used again
// for every save, so that the figure is the object stream's and not the
// system's cost of handing out 30 MB of fresh memory.
void RunSave(benchmark::State& state, std::unique_ptr<BenchRoot> root) {
  BenchDocument doc(root.get());
  CMemFile file(1 << 20);
  auto save = [&] {
    file.SetLength(0);
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = &doc;
    root->Serialize(ar);
    ar.Close();
    return size_t(file.GetLength());
  };
  // The first save sizes the file.
  size_t bytes = save();
  for (auto _ : state) bytes = save();
  state.counters["bytes"] = double(bytes);
  state.counters["nodes"] = double(CountObjects(root.get()));
  root.reset();
  CDorvoObj::DeletePendingObjects();
}

void RunLoad(benchmark::State& state, std::unique_ptr<BenchRoot> source) {
  BenchDocument sourceDoc(source.get());
  std::vector<BYTE> bytes = Save(source.get(), &sourceDoc);
  source.reset();
  CDorvoObj::DeletePendingObjects();
  auto root = std::make_unique<BenchRoot>();
  BenchDocument doc(root.get());
  for (auto _ : state) Load(root.get(), &doc, bytes);
  state.counters["nodes"] = double(CountObjects(root.get()));
  root.reset();
  CDorvoObj::DeletePendingObjects();
}

void BM_Save(benchmark::State& state) { RunSave(state, MakeMovie()); }

void BM_Load(benchmark::State& state) { RunLoad(state, MakeMovie()); }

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

// ---------------------------------------------------------------------------
// The node kinds

// A shape as far as the tree sees it: a placed leaf with fixed bounds.
class BenchShape : public CSymbolObj {
  DECLARE_SERIAL_INLINE(BenchShape, CSymbolObj, VERSIONABLE_SCHEMA | 1, "BenchShape")
 public:
  BenchShape() = default;
  explicit BenchShape(CDorvoObj* owner) : CSymbolObj(owner) {}
  void ComputeBounds(CDoubleRect& out, CSwf*, bool, int) override { out = CDoubleRect(0, 0, 400, 300); }
  bool CanHaveChildren() const override { return false; }
  bool KeepsOriginOnReferencePoint() const override { return false; }
};
KOVRIN_REGISTER_CLASS(BenchShape);

template <class T>
T* Place(CDorvoObj* parent, const CString& name, double x, double y) {
  auto* o = new T(parent);
  parent->AddChildTail(o);
  o->AssignName(name);
  CMatrix3 m;
  m.SetTranslation({x, y});
  o->SetPlacementMatrix(m);
  return o;
}

void AddShapes(CDorvoObj* parent, int count) {
  for (int i = 0; i < count; ++i) {
    Place<BenchShape>(parent, CString(u"shape") + CString::FromInt(i), 500.0 * (i % 10), 400.0 * (i / 10));
  }
}

// Per scene: 10 movie clips three deep (10 shapes at each level), 10 groups
// of 10 shapes, 10 buttons with four states of one shape each, 4 shapes:
// 10 x 33 + 10 x 11 + 10 x 9 + 4 = 534 placed objects; 94 scenes make
// 50,196 (the tree also holds each symbol's effect-list node).
constexpr int kNodeScenes = 94;

std::unique_ptr<BenchRoot> MakeNodeMovie() {
  auto root = std::make_unique<BenchRoot>();
  root->AssignName(CString(u"bench"));
  for (int s = 0; s < kNodeScenes; ++s) {
    // Each scene is filled before it joins the movie: a clip in a movie
    // passes its reference point on to every instance of it in the movie,
    // which searches the whole movie once per clip (none has instances
    // here, so the movie comes out the same).
    auto* scene = new CSceneObj();
    scene->AssignName(CString(u"Scene") + CString::FromInt(s + 1));
    for (int i = 0; i < 10; ++i) {
      CDorvoObj* level = scene;
      for (int depth = 0; depth < 3; ++depth) {
        auto* clip = Place<CSpriteObj>(level, CString(u"clip") + CString::FromInt(depth), 100.0 * i, 50.0 * depth);
        // Wrapping, opening and loading leave clips on reference kind 0.
        clip->SetReferencePointKind(0, false);
        clip->SetTransformationPointKind(0);
        level = clip;
        AddShapes(level, 10);
      }
      AddShapes(Place<CSymbolObj>(scene, CString(u"group") + CString::FromInt(i), 0, 3000.0 + 100 * i), 10);
      auto* button = Place<CButtonObj>(scene, CString(u"button") + CString::FromInt(i), 200.0 * i, 6000);
      button->CreateDefaultStates();
      for (int kind = CSymbolObj::kUpState; kind <= CSymbolObj::kHitState; ++kind) {
        if (CSymbolObj* state = button->FindStateChild(kind)) AddShapes(state, 1);
      }
    }
    AddShapes(scene, 4);
    root->AddChildTail(scene);
  }
  return root;
}

void BM_NodeSave(benchmark::State& state) { RunSave(state, MakeNodeMovie()); }

void BM_NodeLoad(benchmark::State& state) { RunLoad(state, MakeNodeMovie()); }

void BM_NodeWalk(benchmark::State& state) {
  auto root = MakeNodeMovie();
  size_t count = 0;
  for (auto _ : state) {
    count = CountObjects(root.get());
    benchmark::DoNotOptimize(count);
  }
  state.counters["objects"] = double(count);
  root.reset();
  CDorvoObj::DeletePendingObjects();
}

// Closing a large document: the node movie, as a file load leaves it,
// taken down and freed.
void BM_NodeDelete(benchmark::State& state) {
  std::vector<BYTE> bytes;
  {
    auto source = MakeNodeMovie();
    BenchDocument doc(source.get());
    bytes = Save(source.get(), &doc);
  }
  CDorvoObj::DeletePendingObjects();
  for (auto _ : state) {
    state.PauseTiming();
    auto root = std::make_unique<BenchRoot>();
    {
      BenchDocument doc(root.get());
      Load(root.get(), &doc, bytes);
      root->document = nullptr;
    }
    state.ResumeTiming();
    root.reset();
    CDorvoObj::DeletePendingObjects();
  }
}

// A scene of 10,000 shapes on a 100 x 100 grid; the point lies on the last
// one, so every child is tried.
std::unique_ptr<BenchRoot> MakeCrowdedScene(CSceneObj*& scene) {
  auto root = std::make_unique<BenchRoot>();
  scene = Place<CSceneObj>(root.get(), CString(u"Scene1"), 0, 0);
  for (int i = 0; i < 10000; ++i) {
    Place<BenchShape>(scene, CString(u"shape") + CString::FromInt(i), 500.0 * (i % 100), 400.0 * (i / 100));
  }
  return root;
}

void BM_HitTest(benchmark::State& state) {
  CSceneObj* scene = nullptr;
  auto root = MakeCrowdedScene(scene);
  // The centre of the last shape on the stage.
  CDoubleRect last;
  static_cast<CSymbolObj*>(scene->GetLastChild())->GetBoundsOnStage(last, nullptr, 0, false);
  const double x = last.CenterPoint().x, y = last.CenterPoint().y;
  CSymbolObj* hit = nullptr;
  for (auto _ : state) {
    hit = scene->FindChildAt(0, x, y);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["found"] = hit ? 1 : 0;
  root.reset();
  CDorvoObj::DeletePendingObjects();
}

void BM_SelectAll(benchmark::State& state) {
  CSceneObj* scene = nullptr;
  auto root = MakeCrowdedScene(scene);
  for (auto _ : state) {
    scene->SelectAllChildren(true);
    state.PauseTiming();
    scene->ClearSelection();
    state.ResumeTiming();
  }
  root.reset();
  CDorvoObj::DeletePendingObjects();
}

}  // namespace

BENCHMARK(BM_NodeSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeDelete)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotRestore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeWalk)->Unit(benchmark::kMillisecond);
