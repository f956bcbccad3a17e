// Test stand-ins for the node kinds and the document that later subsystems
// supply: a document root with its document, scenes, sprites, symbols, a
// library and plain leaves. They answer only the kind tests and keep the
// document state the model asks for.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/content/object_stream.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/model_services.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "support/memory_archive.h"

namespace kovrin::test {

// A plain symbol (a group).
class TSymbol : public CDorvoObj {
  DECLARE_SERIAL(TSymbol)
 public:
  TSymbol() = default;
  explicit TSymbol(CDorvoObj* owner) : CDorvoObj(owner) {}
  TSymbol(const TSymbol& source, CDorvoObj* owner) : CDorvoObj(source, owner) {}
  bool IsSymbolObj() const override { return true; }
  bool IsSimpleSymbolObj() const override { return true; }
  bool IsCompositeObject() const override { return true; }
  bool CanBeLibraryItem() const override { return true; }
  // The argument is ignored: m_target alone decides, so a test can make one symbol a target and
  // leave its neighbour a plain group.
  bool IsTargetCandidate(int) const override { return m_target; }
  CString GetTypeDisplayName() const override { return CString(u"Group"); }
  bool IsLockedOwn() const override { return m_locked; }
  void SetLocked(bool on) override { m_locked = on; }
  bool m_target = false;
  bool m_locked = false;
};

// A scene keeps the symbol and composite answers of TSymbol and adds a timeline of its own.
class TScene : public TSymbol {
  DECLARE_SERIAL(TScene)
 public:
  TScene() = default;
  bool IsSceneObj() const override { return true; }
  bool IsTimelineObj() const override { return true; }
  bool HasOwnTimeline() const override { return true; }
  // Replaces the switchable answer of TSymbol, so scenes and the sprites derived from them are
  // candidates whatever m_target holds.
  bool IsTargetCandidate(int) const override { return true; }
  CString GetTypeDisplayName() const override { return CString(u"Scene"); }
};

// Derives from TScene to inherit its timeline and target answers, then turns IsSceneObj off again
// so that a clip is not taken for the scene that holds it.
class TSprite : public TScene {
  DECLARE_SERIAL(TSprite)
 public:
  TSprite() = default;
  bool IsSceneObj() const override { return false; }
  bool IsSpriteObj() const override { return true; }
  CString GetTypeDisplayName() const override { return CString(u"Movie clip"); }
};

// A leaf that cannot be found by name (like an effect or an action).
class TLeaf : public CDorvoObj {
  DECLARE_SERIAL(TLeaf)
 public:
  TLeaf() = default;
  // Stands in for the name in paths: an unnamed leaf under "s" ends its full path in "s.Leaf".
  CString GetTypeDisplayName() const override { return CString(u"Leaf"); }
};

// A text object.
class TText : public TSymbol {
  DECLARE_SERIAL(TText)
 public:
  TText() = default;
  bool IsTextObj() const override { return true; }
  // A fixed text, so the outline of an unnamed text object can be checked as "Hello".
  CString GetContentText() const override { return CString(u"Hello"); }
  // Counts calls instead of setting a flag, which lets a test tell one notification from several.
  void OnParentNameChanged() override { ++parentRenamed; }
  int parentRenamed = 0;
};

// The library container.
class TLibrary : public CDorvoObj {
  DECLARE_SERIAL(TLibrary)
 public:
  TLibrary() = default;
  bool IsContentList() const override { return true; }
  // Stays null even after AddLibrary calls SetParent, so a walk upwards through GetParent ends at
  // the library.
  CDorvoObj* GetParent() const override { return nullptr; }
};

// A library content item (a solid colour, say).
class TContent : public CDorvoObj {
  DECLARE_SERIAL(TContent)
 public:
  TContent() = default;
  bool IsContentObj() const override { return true; }
  bool CanBeLibraryItem() const override { return true; }
};

// Declared early because the root stores a pointer to its document, while TDocument needs the
// complete root.
class TDocument;

// The document root.
class TDocRoot : public CDorvoObj, public IDocRoot {
  DECLARE_SERIAL(TDocRoot)
 public:
  TDocRoot() = default;
  bool IsDocObj() const override { return true; }
  bool IsCompositeObject() const override { return true; }
  bool KeepsSelectionOnDelete() const override { return true; }
  IDocRoot* AsDocRoot() override { return this; }
  CString GetTypeDisplayName() const override { return CString(u"Movie"); }

  bool IsLoadAborted() const override { return loadAborted; }
  bool IsShowingProgress() const override { return showingProgress; }
  bool IsPasting() const override { return pasting; }
  // Null unless snapshot is set. The undo test keeps it set for both the store and the load, and
  // expects object identities to survive.
  CUndoStateContext* GetCurrentUndoState() override { return snapshot ? &undoState : nullptr; }
  CString GetCreatorString() const override { return CString(u"Kovrin (4.0.0)"); }
  CString GetSavedByBuild() const override { return savedBy; }
  void SetSavedByBuild(const CString& s) override { savedBy = s; }
  // Takes ownership of the bitmap, which is freed with the root. Entries are appended, so a
  // repeated index adds a second entry and replaces nothing.
  void SetOldFileBitmap(int index, CObject* bitmap) override {
    oldBitmaps.emplace_back(index, std::unique_ptr<CObject>(bitmap));
  }
  void SetOldFileGradient(int index, CObject* gradient) override {
    oldGradients.emplace_back(index, std::unique_ptr<CObject>(gradient));
  }
  bool IsRenderingFrames() const override { return rendering; }
  CDorvoObj* GetLibrary() override { return library; }
  // Gives null when no library was added. The class argument restricts the search to symbols, so
  // content items are looked up through FindLibraryContent.
  CDorvoObj* FindLibrarySymbol(const CString& name) override {
    return library ? library->FindDescendantByName(name, false, RUNTIME_CLASS(TSymbol), true) : nullptr;
  }
  CDorvoObj* FindLibraryContent(const CString& name, CRuntimeClass* cls) override {
    return library ? library->FindDescendantByName(name, false, cls, true) : nullptr;
  }
  void OnGraphicDeselected(CDorvoObj*) override {}
  void OnSymbolEditorEmptied() override { ++editorEmptied; }
  bool IsApplying() const override { return applying; }
  void SetApplying(bool on) override { applying = on; }
  bool IgnoresComponentScripts() const override { return false; }
  // Keeps what the tests compare and drops the unnamed number before the flags.
  void SaveUndoStateForObject(int kind, const CString& label, CDorvoObj* object, int, int flags) override {
    undoRecords.push_back({kind, label, object, flags});
  }
  // Defined below TDocument, because converting its pointer to CObject* needs the complete class.
  CObject* GetMovieDocument() override;
  bool HasDocument() const override { return document != nullptr; }
  bool IsModified() const override { return modified; }
  // Returns the previous flag so that a caller can put it back: with modified true, passing false
  // returns true.
  bool SetModifiedFlagQuiet(bool m) override {
    bool old = modified;
    modified = m;
    return old;
  }
  // Writes no file. It notes the path and clears the flag, so a caller that must leave the
  // document unchanged has to restore the flag itself.
  bool SaveCopyAs(const CString& path) override {
    savedCopies.push_back(path);
    modified = false;  // a real save would clear it too
    return true;
  }
  void RemoveFromMediaCache(int kind, CDorvoObj* object) override { mediaCacheDrops.push_back({kind, object}); }

  // The library: a list of the root's own beside its children.
  TLibrary* AddLibrary() {
    auto* lib = new TLibrary();
    library = lib;
    // Sets the parent without joining the child list, so a walk over the root's children does not
    // meet this library. Call this once per root, as the library field holds a single one.
    lib->SetParent(this);
    return lib;
  }
  // The library is not among the children, so it is released here: contents first, then the
  // library itself through the deletion queue. DeletePendingObjects must therefore run after the
  // root is deleted, as Owned and Paths do.
  ~TDocRoot() override {
    if (library) {
      library->DeleteContents();
      CDorvoObj::DeleteLater(library);
    }
  }

  struct UndoRecord {
    int kind;
    CString label;
    // Not owned, and valid just as long as the object itself; the same holds for the pointers in
    // mediaCacheDrops.
    CDorvoObj* object;
    int flags;
  };
  // Tests set these switches directly, and the overrides above hand them to the model.
  bool loadAborted = false;
  bool showingProgress = false;
  bool pasting = false;
  bool snapshot = false;
  bool rendering = false;
  bool applying = false;
  bool modified = false;
  int editorEmptied = 0;
  CUndoStateContext undoState;
  CString savedBy;
  CDorvoObj* library = nullptr;
  // Null until a TDocument is built on this root, which is what HasDocument reports.
  TDocument* document = nullptr;
  std::vector<std::pair<int, std::unique_ptr<CObject>>> oldBitmaps;
  std::vector<std::pair<int, std::unique_ptr<CObject>>> oldGradients;
  std::vector<UndoRecord> undoRecords;
  std::vector<std::pair<int, CDorvoObj*>> mediaCacheDrops;
  std::vector<CString> savedCopies;
};

// The movie document that owns a root.
class TDocument : public CObject, public IMovieDocument {
 public:
  // Links both sides with plain pointers, so r must not be null. Destroying the document leaves
  // the root alive; the test deletes it separately.
  explicit TDocument(TDocRoot* r) : root(r) { r->document = this; }
  CDorvoObj* GetDocRoot() override { return root; }
  TDocRoot* root;
};

inline CObject* TDocRoot::GetMovieDocument() { return document; }

// Records what the model tells the application.
class RecordingServices : public IModelServices {
 public:
  // Installs itself and remembers the services it replaces. Nested recorders must end in reverse
  // order, which local variables do.
  RecordingServices() { m_old = SetModelServices(this); }
  ~RecordingServices() override { SetModelServices(m_old); }
  void TreesObjectSelected(CDorvoObj* o, CDorvoObj*) override { selected.push_back(o); }
  void TreesObjectDeselected(CDorvoObj* o, CDorvoObj*) override { deselected.push_back(o); }
  void TreesObjectRemoved(CDorvoObj* o) override { removed.push_back(o); }
  // Kind 12 is the one location with a folder here; other kinds get an empty text.
  CString GetLocationFolder(int kind) override { return kind == 12 ? componentsFolder : CString(); }
  CString GetProgramFolder() override { return programFolder; }
  CString GetMovieWorkingFolder() override { return movieFolder; }
  void SetMovieWorkingFolder(const CString& f) override { movieFolder = f; }
  std::vector<CDorvoObj*> selected, deselected, removed;
  CString componentsFolder;
  CString programFolder;
  CString movieFolder;

 private:
  IModelServices* m_old;
};

// Frees what tests queued for deletion, and checks that the load-failure
// stack is empty between tests.
class ModelTest : public ::testing::Test {
 protected:
  // Runs the queue before looking at the stack. The check is an EXPECT, so after a failure the
  // lines below still empty the stack for the next test.
  void TearDown() override {
    CDorvoObj::DeletePendingObjects();
    EXPECT_EQ(CLoadFailObjs::GetStackSize(), 0);
    CLoadFailObjs::DeletePartlyLoaded(0);
    // The corrections are shared by all objects, so names from one test would shift the counts and
    // indexes in the next.
    CDorvoObj::ClearNameCorrections();
  }
};

// Owns a tree root and deletes it (and what it queued) at the end.
template <class T>
struct Owned {
  T* p;
  Owned() : p(new T()) {}
  explicit Owned(T* q) : p(q) {}
  // The root goes first because destructors such as the one of TDocRoot put more objects on the
  // queue, which is emptied afterwards.
  ~Owned() {
    delete p;
    CDorvoObj::DeletePendingObjects();
  }
  T* operator->() const { return p; }
  T* get() const { return p; }
  // A copy would delete the same tree twice.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

// Serializes an object into bytes.
inline std::vector<BYTE> StoreObject(CDorvoObj* o, CObject* document = nullptr) {
  // The archive decides the direction: the same Serialize call writes here and reads in
  // LoadObject.
  return StoreWith([&](CArchive& ar) { o->Serialize(ar); }, document);
}

// Loads an object from bytes.
inline void LoadObject(CDorvoObj* o, const std::vector<BYTE>& bytes, CObject* document = nullptr) {
  // Reads into an object that already exists, so the caller picks its class and may pass a tree
  // that already has contents.
  LoadWith(bytes, [&](CArchive& ar) { o->Serialize(ar); }, document);
}

}  // namespace kovrin::test
