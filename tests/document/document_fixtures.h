// A movie document for tests: owns a root and its undo list, answers what
// they ask of their document, and saves and loads the movie in memory.
#pragma once

#include <memory>
#include <vector>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/state_list.h"
#include "model/doc_root.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "support/memory_archive.h"

namespace kovrin::test {

// A node with a value of its own, for snapshots that must bring it back.
class TValueNode : public CDorvoObj {
  DECLARE_SERIAL(TValueNode)
 public:
  TValueNode() = default;
  explicit TValueNode(CDorvoObj* owner) : CDorvoObj(owner) {}
  bool IsSymbolObj() const override { return true; }
  bool IsCompositeObject() const override { return true; }
  void Serialize(CArchive& ar) override {
    CDorvoObj::Serialize(ar);
    if (ar.IsStoring()) ar << value;
    else ar >> value;
  }
  // The notifications a restore gives the restored object.
  void AfterStateRestored() override {
    CDorvoObj::AfterStateRestored();
    ++undone;
  }
  void AfterStateRestored2() override {
    CDorvoObj::AfterStateRestored2();
    ++redone;
  }
  int value = 0;
  int undone = 0;
  int redone = 0;
};

class TMovieDoc : public CObject, public IMovieDocument, public IDocRootOwner, public CUndoListOwner {
 public:
  TMovieDoc() : root(std::make_unique<CDocObj>(this)), undo(this) {}
  ~TMovieDoc() override { root.reset(); }

  CDorvoObj* GetDocRoot() override { return root.get(); }
  bool IsModified() const override { return modified; }
  void SetModifiedFlag(bool on) override { modified = on; }
  void AddUndoState(const CString& label, bool editing, bool withLibrary, const int* path, int pathLength,
                    bool force, int kind) override {
    undo.SaveState(label, editing, withLibrary, path, pathLength, force, kind);
  }
  void DropLastUndoState() override { undo.DiscardLastState(); }
  void CompactUndoTail() override { undo.CollapseTail(); }
  CObject* AsObject() override { return this; }
  CDocObj* GetUndoRoot() override { return root.get(); }
  void SetModifiedFlagRaw(bool on) override { modified = on; }

  std::vector<BYTE> Save() {
    return StoreWith([&](CArchive& ar) { root->Serialize(ar); }, this);
  }
  void Load(const std::vector<BYTE>& bytes) {
    root->ClearMovie();
    LoadWith(bytes, [&](CArchive& ar) { root->Serialize(ar); }, this);
  }

  std::unique_ptr<CDocObj> root;
  CStateList undo;
  bool modified = false;
};

}  // namespace kovrin::test
