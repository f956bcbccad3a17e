// The undo list of a movie: serialized snapshots of the part of the movie a
// change is about to touch (the nearest symbol, or the whole movie), each
// in a size-limited memory file. Undo and redo move a cursor through the
// list and read the snapshot at the new position back into the live tree.
#pragma once

#include <memory>
#include <vector>

#include "model/doc_root.h"
#include "model/media_cache.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/object.h"

class CDocObj;
class CArchive;
class CDorvoObj;
class CUndoListOwner;

// A memory file whose growth fails (with CMemoryException) once it is
// longer than its limit; 0 means no limit.
class CUndoMemFile : public CMemFile {
 public:
  CUndoMemFile(UINT growBytes, size_t limit) : CMemFile(growBytes), m_limit(limit) {}
  size_t GetLimit() const { return m_limit; }

 protected:
  void GrowFile(size_t newLength) override;

 private:
  size_t m_limit;
};

// One undo state.
class CMemFilePointerAndIndexPosition : public CObject {
 public:
  std::unique_ptr<CUndoMemFile> file;
  std::vector<int> path;
  CString label;
  BYTE editing = 0;
  BYTE library = 0;
  CUndoStateContext context;  // the kind and the reset flag serializers read
  int modified = 0;
  // The media cache entries the movie used when the state was taken.
  std::vector<MediaCache::Key> mediaKeys;

  BYTE GetKind() const { return context.kind; }
  LONG GetLength() const { return file ? LONG(file->GetLength()) : 0; }
  // Same path, kind, editing flag and library flag.
  bool HasSameTarget(const CMemFilePointerAndIndexPosition& other) const;
};

// What the list needs of the document that owns it.
class CUndoListOwner {
 public:
  virtual ~CUndoListOwner() = default;
  virtual CDocObj* GetUndoRoot() = 0;
  virtual bool IsModified() const = 0;
  virtual void SetModifiedFlagRaw(bool modified) = 0;
  // Refreshes after a restore (trees, panels, the stage).
  virtual void AfterUndoRestore() {}
};

class CStateList {
 public:
  using State = CMemFilePointerAndIndexPosition;

  explicit CStateList(CUndoListOwner* owner);
  ~CStateList();
  CStateList(const CStateList&) = delete;
  CStateList& operator=(const CStateList&) = delete;

  void Clear();
  // Records a state before a change.
  void SaveState(const CString& label, bool editing, bool library, const int* path, int pathLength, bool force,
                 int kind);
  std::unique_ptr<State> TakeState(const CString& label, bool editing, bool library, const int* path,
                                   int pathLength, int kind);
  void Undo();
  void Redo();
  bool CanUndo(CString* text = nullptr) const;
  bool CanRedo(CString* text = nullptr) const;
  void DiscardLastState();
  void DropRedoStates();
  // The movie was saved as it is shown now: a later undo or redo to any
  // other state marks it as changed, one back to this state as unchanged.
  void MarkSaved();
  bool RemoveOldestState();
  bool ReleaseHalf();
  void CollapseTail();
  // Writes or reads one snapshot; the restored object when there is one.
  CDorvoObj* SerializeState(CArchive& ar, State& state);

  size_t GetCount() const { return m_states.size(); }
  // The index of the current state; -1 at the end.
  int GetCurrentIndex() const { return m_current; }
  const State* GetState(size_t index) const { return index < m_states.size() ? m_states[index].get() : nullptr; }
  const State* GetCurrentState() const;
  // Walks the states from the oldest: GetFirstState starts `pos` over, each
  // call yields the state at `pos` and moves it on; none past the newest.
  const State* GetFirstState(size_t& pos) const;
  const State* GetNextState(size_t& pos) const;
  void GetHistory(std::vector<const State*>& out) const;
  LONG GetTotal() const { return m_total; }
  LONG GetLargest() const { return m_largest; }

  static bool StatesEqual(const State& a, const State& b);
  // The "Options"/"MaxUndoRedoBufferSize" setting in bytes (0: no limit).
  static size_t GetMaxUndoRedoBufferSize();

 private:
  void Append(std::unique_ptr<State> state);
  void TrimToLimit();
  bool Restore(State& state, bool redo);
  // Replaces the state at the current position by a fresh one for `model`'s
  // target (the present content of what the step is about to restore).
  bool ReplaceCurrent(const State& model);

  CUndoListOwner* m_owner;
  std::vector<std::unique_ptr<State>> m_states;
  int m_current = -1;
  // The state whose snapshot a restore is reading, while it reads.
  const State* m_restoring = nullptr;
  LONG m_total = 0;
  LONG m_largest = 0;
};
