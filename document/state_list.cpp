#include "document/state_list.h"

#include <algorithm>
#include <cstring>

#include "document/doc_obj.h"
#include "model/archive_document.h"
#include "model/model_services.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace {

constexpr UINT kUndoText = 7271;
constexpr UINT kRedoText = 7287;
constexpr UINT kArchiveBuffer = 4096;

// Clears the root's capture pointer however the snapshot ends.
class CCaptureScope {
 public:
  CCaptureScope(CDocObj* root, CUndoStateContext* state) : m_root(root) {
    if (m_root) m_root->SetCaptureState(state);
  }
  ~CCaptureScope() {
    if (m_root) m_root->SetCaptureState(nullptr);
  }

 private:
  CDocObj* m_root;
};

}  // namespace

void CUndoMemFile::GrowFile(size_t newLength) {
  // The length before the write that grows the file is compared: a
  // snapshot may end up to one grow step longer than the limit.
  if (m_limit != 0 && GetLength() > m_limit) AfxThrowMemoryException();
  CMemFile::GrowFile(newLength);
}

bool CMemFilePointerAndIndexPosition::HasSameTarget(const CMemFilePointerAndIndexPosition& other) const {
  return path == other.path && GetKind() == other.GetKind() && editing == other.editing && library == other.library;
}

CStateList::CStateList(CUndoListOwner* owner) : m_owner(owner) {}

CStateList::~CStateList() { Clear(); }

size_t CStateList::GetMaxUndoRedoBufferSize() {
  const int megabytes = GetProfileInt(CString(u"Options"), CString(u"MaxUndoRedoBufferSize"), 0);
  return megabytes > 0 ? size_t(megabytes) << 20 : 0;
}

bool CStateList::StatesEqual(const State& a, const State& b) {
  if (!a.HasSameTarget(b) || a.GetLength() != b.GetLength()) return false;
  if (!a.file || !b.file) return !a.file && !b.file;
  return std::memcmp(a.file->GetData(), b.file->GetData(), size_t(a.GetLength())) == 0;
}

void CStateList::Clear() {
  m_states.clear();
  m_current = -1;
  m_total = 0;
  m_largest = 0;
}

const CStateList::State* CStateList::GetCurrentState() const {
  if (m_states.empty() || m_current < 0) return nullptr;
  return m_states[size_t(m_current)].get();
}

const CStateList::State* CStateList::GetFirstState(size_t& pos) const {
  pos = 0;
  return GetNextState(pos);
}

const CStateList::State* CStateList::GetNextState(size_t& pos) const {
  if (pos >= m_states.size()) return nullptr;
  return m_states[pos++].get();
}

void CStateList::GetHistory(std::vector<const State*>& out) const {
  out.clear();
  for (const auto& s : m_states) out.push_back(s.get());
}

bool CStateList::CanUndo(CString* text) const {
  if (m_states.empty() || m_current == 0) return false;
  const State& shown = m_current < 0 ? *m_states.back() : *m_states[size_t(m_current) - 1];
  if (text) *text = FormatString(kUndoText, shown.label);
  return true;
}

bool CStateList::CanRedo(CString* text) const {
  if (m_states.empty() || m_current < 0 || size_t(m_current) + 1 >= m_states.size()) return false;
  if (text) *text = FormatString(kRedoText, m_states[size_t(m_current) + 1]->label);
  return true;
}

void CStateList::DiscardLastState() {
  if (m_current >= 0 || m_states.empty()) return;
  const int modified = m_states.back()->modified;
  m_total -= m_states.back()->GetLength();
  m_states.pop_back();
  if (m_owner) m_owner->SetModifiedFlagRaw(modified != 0);
}

void CStateList::DropRedoStates() {
  if (m_current < 0) return;
  while (int(m_states.size()) > m_current) {
    m_total -= m_states.back()->GetLength();
    m_states.pop_back();
  }
  m_current = -1;
}

bool CStateList::RemoveOldestState() {
  if (m_states.size() <= 1 || m_current == 0) return false;
  m_total -= m_states.front()->GetLength();
  m_states.erase(m_states.begin());
  if (m_current > 0) --m_current;
  return true;
}

bool CStateList::ReleaseHalf() {
  if (m_states.empty()) return true;
  const LONG half = m_total / 2;
  while (m_total > half) {
    if (!RemoveOldestState()) return false;
  }
  return true;
}

void CStateList::CollapseTail() {
  while (!m_states.empty() && m_states.back()->editing) {
    m_current = -1;
    DiscardLastState();
  }
  while (m_states.size() > 1 && StatesEqual(*m_states.back(), *m_states[m_states.size() - 2])) DiscardLastState();
}

void CStateList::Append(std::unique_ptr<State> state) {
  m_total += state->GetLength();
  m_states.push_back(std::move(state));
}

void CStateList::TrimToLimit() {
  const size_t limit = GetMaxUndoRedoBufferSize();
  if (limit == 0) return;
  while (size_t(m_total) > limit) {
    if (!RemoveOldestState()) break;
  }
}

std::unique_ptr<CStateList::State> CStateList::TakeState(const CString& label, bool editing, bool library,
                                                         const int* path, int pathLength, int kind) {
  const LONG grow = m_largest / 2 >= 32767 ? m_largest / 2 : 32767;
  auto state = std::make_unique<State>();
  state->file = std::make_unique<CUndoMemFile>(UINT(grow), GetMaxUndoRedoBufferSize());
  state->label = label;
  state->editing = editing ? 1 : 0;
  state->library = library ? 1 : 0;
  // A path of one negative index is a state of the whole movie.
  if (path && pathLength > 0 && !(pathLength == 1 && path[0] < 0)) state->path.assign(path, path + pathLength);
  state->context.kind = BYTE(kind);
  state->modified = m_owner && m_owner->IsModified() ? 1 : 0;
  CDocObj* root = m_owner ? m_owner->GetUndoRoot() : nullptr;
  try {
    CArchive ar(state->file.get(), CArchive::store, kArchiveBuffer);
    if (root) SetArchiveDocument(ar, root);
    SerializeState(ar, *state);
    ar.Close();
    m_largest = std::max(m_largest, state->GetLength());
  } catch (const CMemoryException&) {
    if (root) root->SetCaptureState(nullptr);
    m_largest = 0;
    ModelServices().FlushImageCaches();
    Clear();
    return nullptr;
  }
  if (root) root->SetCaptureState(nullptr);
  return state;
}

void CStateList::SaveState(const CString& label, bool editing, bool library, const int* path, int pathLength,
                           bool force, int kind) {
  DropRedoStates();
  if (!editing) CollapseTail();
  std::unique_ptr<State> state = TakeState(label, editing, library, path, pathLength, kind);
  if (state) {
    if (!force && !m_states.empty() && StatesEqual(*state, *m_states.back())) {
      state.reset();
    } else {
      Append(std::move(state));
      m_current = -1;
      TrimToLimit();
    }
  }
  m_current = -1;
  if (m_owner) m_owner->SetModifiedFlagRaw(true);
}

bool CStateList::ReplaceCurrent(const State& model) {
  // Copies what TakeState needs before the model may go with the list.
  const CString label = model.label;
  const bool editing = model.editing != 0, library = model.library != 0;
  const std::vector<int> path = model.path;
  const int kind = model.GetKind();
  const size_t at = size_t(m_current);
  m_total -= m_states[at]->GetLength();
  m_states[at].reset();
  std::unique_ptr<State> fresh = TakeState(label, editing, library, path.data(), int(path.size()), kind);
  if (!fresh) {
    // Taking the state failed and cleared the list.
    m_states.clear();
    m_current = -1;
    m_total = 0;
    return false;
  }
  m_total += fresh->GetLength();
  m_states[at] = std::move(fresh);
  return true;
}

void CStateList::Undo() {
  if (!CanUndo()) return;
  if (m_current < 0) {
    const State& newest = *m_states.back();
    const CString label = newest.label;
    const std::vector<int> path = newest.path;
    std::unique_ptr<State> fresh =
        TakeState(label, newest.editing != 0, newest.library != 0, path.data(), int(path.size()), newest.GetKind());
    if (!fresh) return;
    Append(std::move(fresh));
    TrimToLimit();
    m_current = int(m_states.size()) - 1;
  } else {
    const State& current = *m_states[size_t(m_current)];
    const State& previous = *m_states[size_t(m_current) - 1];
    if (!current.HasSameTarget(previous) && !ReplaceCurrent(previous)) return;
  }
  if (m_current <= 0) return;
  --m_current;
  Restore(*m_states[size_t(m_current)], false);
}

void CStateList::Redo() {
  if (!CanRedo()) return;
  const State& current = *m_states[size_t(m_current)];
  const State& next = *m_states[size_t(m_current) + 1];
  if (!current.HasSameTarget(next) && !ReplaceCurrent(next)) return;
  ++m_current;
  Restore(*m_states[size_t(m_current)], true);
  if (m_current >= 0 && !CanRedo()) DropRedoStates();
}

bool CStateList::Restore(State& state, bool redo) {
  CDocObj* root = m_owner ? m_owner->GetUndoRoot() : nullptr;
  const int modified = state.modified;
  bool ok = true;
  try {
    state.file->SeekToBegin();
    CArchive ar(state.file.get(), CArchive::load, kArchiveBuffer);
    if (root) SetArchiveDocument(ar, root);
    CDorvoObj* restored = SerializeState(ar, state);
    ar.Close();
    (void)restored;
    (void)redo;
  } catch (const CMemoryException&) {
    if (root) root->SetCaptureState(nullptr);
    ModelServices().FlushImageCaches();
    Clear();
    ok = false;
  }
  if (root) root->SetCaptureState(nullptr);
  if (m_owner) {
    m_owner->SetModifiedFlagRaw(modified != 0);
    m_owner->AfterUndoRestore();
  }
  return ok;
}

CDorvoObj* CStateList::SerializeState(CArchive& ar, State& state) {
  CDocObj* root = m_owner ? m_owner->GetUndoRoot() : nullptr;
  if (!root) return nullptr;
  try {
    // The symbol-editing mode of the state.
    if (ar.IsLoading()) {
      if (root->IsEditingSymbol() != (state.editing != 0)) {
        if (root->IsEditingSymbol() && !state.editing) CollapseTail();
        root->SetEditingSymbol(state.editing != 0);
      }
    } else {
      state.editing = root->IsEditingSymbol() ? 1 : 0;
    }
    // The target: the path followed from the root; a step that finds no
    // child leaves the object it stands on.
    CDorvoObj* target = nullptr;
    if (!state.path.empty() && !state.library) {
      CDorvoObj* present = root;
      for (int index : state.path) {
        POSITION pos = index >= 0 ? present->FindChildPositionByIndex(index) : nullptr;
        CDorvoObj* child = pos ? present->GetChildAt(pos) : nullptr;
        if (child) {
          present = child;
          target = child;
        }
      }
    }
    if (!target) state.path.clear();

    if (!target || target == root) {
      CCaptureScope capture(root, &state.context);
      // The movie is written and read with its scenes, not the children of
      // an open symbol editor.
      const bool editing = state.editing != 0;
      root->SetEditingSymbol(false);
      root->SerializeBody(ar, state.library != 0);
      root->SetEditingSymbol(editing);
      return nullptr;
    }

    CCaptureScope capture(root, &state.context);
    CDorvoObj* parent = target->GetParentObj();
    if (ar.IsLoading() && parent) parent->SelectChild(target);
    target->Serialize(ar);
    if (ar.IsLoading()) {
      target->Invalidate();
      target->ApplyAndUpdate();
    }
    // The selection chain up from the target.
    for (CDorvoObj *object = target, *up = parent; object && up && !object->GetSelection().IsEmpty();
         object = up, up = up->GetParentObj()) {
      if (up->IsChildObjectSelected(object)) break;
      POSITION pos = up->FindChild(object);
      if (pos) up->AddToSelection(pos, false);
    }
    return target;
  } catch (...) {
    root->SetCaptureState(nullptr);
    throw;
  }
}
