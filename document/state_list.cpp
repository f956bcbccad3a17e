#include "document/state_list.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/values/scalar.h"
#include "document/doc_obj.h"
#include "model/archive_document.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/model_services.h"
#include "model/symbol_obj.h"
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

// Moves the start and end places of every effect of `k` by `delta`.
void MoveEffectsBy(CSymbolObj& k, const CDoublePoint& delta) {
  const CDorvoObjList& effects = k.GetEffectList().GetChildren();
  for (POSITION pos = effects.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(pos));
    if (!e) continue;
    CMatrix3 start, end;
    k.GetEffectStartMatrix(e, start);
    k.GetEffectEndMatrix(e, end);
    e->SetStartPosition(start.GetTranslation() + delta);
    e->SetEndPosition(end.GetTranslation() + delta);
  }
}

// The first child symbol of `s` other than `pathChild`.
CSymbolObj* FirstOtherChildSymbol(CSymbolObj& s, const CDorvoObj* pathChild) {
  const CDorvoObjList& children = s.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* c = children.GetNext(pos);
    if (c == pathChild) continue;
    if (auto* k = DYNAMIC_DOWNCAST(CSymbolObj, c)) return k;
  }
  return nullptr;
}

void WritePoint(CArchive& ar, const CDoublePoint& p) { ar << double(p.x) << double(p.y); }
CDoublePoint ReadPoint(CArchive& ar) {
  double x = 0, y = 0;
  ar >> x >> y;
  return {x, y};
}
void WriteIntPoint(CArchive& ar, const CDoublePoint& p) { ar << std::int32_t(ClampRound(p.x)) << std::int32_t(ClampRound(p.y)); }
CDoublePoint ReadIntPoint(CArchive& ar) {
  std::int32_t x = 0, y = 0;
  ar >> x >> y;
  return {double(x), double(y)};
}

// The placement of the symbols around an object snapshot: a change inside
// a group may move the group and its other members (a group keeps its
// reference point where it was), which the object's own record does not
// hold. One record per enclosing symbol, from the object's parent up to the
// open timeline being edited; the count and a flag for the optional member
// translation go first, so that a snapshot reads back whole even when the
// tree around it has changed since.
void SerializeEnclosingSymbols(CArchive& ar, CDorvoObj& target) {
  CDorvoObj* parent = target.GetParentObj();
  CDorvoObj* stop = parent ? parent->GetEditableTimelineOpen() : nullptr;
  std::vector<std::pair<CSymbolObj*, CDorvoObj*>> chain;  // each symbol and its child on the way down
  CDorvoObj* pathChild = &target;
  for (CDorvoObj* s = parent; s && s != stop;) {
    auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, s);
    if (!symbol) break;
    chain.emplace_back(symbol, pathChild);
    pathChild = s;
    s = s->GetParentObj();
  }
  if (ar.IsStoring()) {
    ar << std::int32_t(chain.size());
    for (const auto& [s, child] : chain) {
      const int align = s->GetReferencePointKind();
      const int rotation = s->GetTransformationPointKind();
      ar << std::int32_t(align) << std::int32_t(rotation);
      WritePoint(ar, s->GetPlacementTranslation());
      CSymbolObj* other = align != 0 ? FirstOtherChildSymbol(*s, child) : nullptr;
      ar << std::int32_t(other ? 1 : 0);
      if (other) WritePoint(ar, other->GetPlacementTranslation());
      if (align == 10) WriteIntPoint(ar, s->GetReferencePointOffset());
      if (rotation == 10 || rotation == 0) WriteIntPoint(ar, s->GetTransformationPointOffset());
    }
    return;
  }
  std::int32_t count = 0;
  ar >> count;
  if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t align = 0, rotation = 0, hasOther = 0;
    ar >> align >> rotation;
    const CDoublePoint translation = ReadPoint(ar);
    ar >> hasOther;
    const CDoublePoint otherTranslation = hasOther ? ReadPoint(ar) : CDoublePoint();
    const CDoublePoint alignPoint = align == 10 ? ReadIntPoint(ar) : CDoublePoint();
    const CDoublePoint rotationPoint = rotation == 10 || rotation == 0 ? ReadIntPoint(ar) : CDoublePoint();
    // A record without its symbol any more is read and left.
    if (size_t(i) >= chain.size()) continue;
    CSymbolObj& s = *chain[size_t(i)].first;
    const CDorvoObj* child = chain[size_t(i)].second;
    if (align != s.GetReferencePointKind()) s.SetStoredReferencePointKind(align);
    if (rotation != s.GetTransformationPointKind()) s.SetTransformationPointKind(rotation);
    s.SetPlacementTranslation(translation);
    CDoublePoint delta = s.GetPlacementTranslation() - translation;
    if (align != 0) {
      bool first = true;
      const CDorvoObjList& children = s.GetChildren();
      for (POSITION pos = children.GetHeadPosition(); pos;) {
        CDorvoObj* c = children.GetNext(pos);
        auto* k = c == child ? nullptr : DYNAMIC_DOWNCAST(CSymbolObj, c);
        if (!k) continue;
        if (first && hasOther) delta = delta + (otherTranslation - k->GetPlacementTranslation());
        first = false;
        k->SetPlacementTranslation(k->GetPlacementTranslation() + delta);
        MoveEffectsBy(*k, delta);
      }
    }
    if (align == 10) s.SetReferencePointOffset(alignPoint);
    if (rotation == 10 || rotation == 0) s.StoreTransformationPointOffset(rotationPoint);
  }
}

// Which children the target's parent had selected. It is part of the
// snapshot so that two states of one object taken with different
// selections around it are not mistaken for duplicates (the second would
// be dropped and its selection lost), and so that undo puts that selection
// back. Indexes that no longer name a child are read and left.
void SerializeParentSelection(CArchive& ar, CDorvoObj& parent) {
  const CDorvoObjList& children = parent.GetChildren();
  if (ar.IsStoring()) {
    std::vector<std::int32_t> indexes;
    const CPosList& selection = parent.GetSelection();
    if (!selection.IsEmpty()) {
      std::unordered_map<POSITION, std::int32_t> at;
      std::int32_t i = 0;
      for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) at.emplace(p, i++);
      for (POSITION e = selection.GetHeadPosition(); e; e = selection.Next(e)) {
        const auto found = at.find(selection.GetAt(e));
        if (found != at.end()) indexes.push_back(found->second);
      }
    }
    ar << std::int32_t(indexes.size());
    for (std::int32_t index : indexes) ar << index;
    return;
  }
  std::int32_t count = 0;
  ar >> count;
  if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  ar.EnsureAvailable(ULONGLONG(count) * 4);
  std::vector<POSITION> nodes;
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) nodes.push_back(p);
  std::vector<POSITION> chosen;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t index = 0;
    ar >> index;
    if (index >= 0 && size_t(index) < nodes.size()) chosen.push_back(nodes[size_t(index)]);
  }
  if (chosen.empty()) return;
  // Put back as a load does: the list itself, touching no child's own
  // selection (the target's was just read).
  parent.ClearSelectionQuiet();
  CPosList& selection = parent.GetSelection();
  for (POSITION p : chosen)
    if (!selection.Find(p)) selection.AddTail(p);
}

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

void CStateList::MarkSaved() {
  // Only the state the movie shows now (none at the newest end, where what
  // is shown is newer than every state) equals the saved file.
  for (size_t i = 0; i < m_states.size(); ++i) m_states[i]->modified = m_current >= 0 && size_t(m_current) == i ? 0 : 1;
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
  // The state being restored is never discarded: the archive still reads
  // its file.
  auto discardable = [this] { return !m_states.empty() && m_states.back().get() != m_restoring; };
  while (discardable() && m_states.back()->editing) {
    m_current = -1;
    DiscardLastState();
  }
  // Duplicates go only from the end of the list: with a current position
  // the newest states are the redo steps, which DiscardLastState keeps.
  while (m_current < 0 && m_states.size() > 1 && discardable() &&
         StatesEqual(*m_states.back(), *m_states[m_states.size() - 2]))
    DiscardLastState();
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
  if (root) state->mediaKeys = root->KeepUsedMediaCache();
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
  m_restoring = &state;
  try {
    state.file->SeekToBegin();
    CArchive ar(state.file.get(), CArchive::load, kArchiveBuffer);
    if (root) SetArchiveDocument(ar, root);
    CDorvoObj* restored = SerializeState(ar, state);
    ar.Close();
    if (root) root->RestoreMediaCache(state.mediaKeys);
    if (restored) {
      if (redo) restored->AfterStateRestored2();
      else restored->AfterStateRestored();
    }
  } catch (const CMemoryException&) {
    if (root) root->SetCaptureState(nullptr);
    m_restoring = nullptr;
    ModelServices().FlushImageCaches();
    Clear();
    ok = false;
  } catch (...) {
    m_restoring = nullptr;
    throw;
  }
  m_restoring = nullptr;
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
    // The reduced snapshots of an open movie clip and of an expanded
    // symbol stand alone; every other one carries its surroundings.
    const int kind = state.GetKind();
    if (kind != 1 && kind != 3) SerializeEnclosingSymbols(ar, *target);
    if (parent) SerializeParentSelection(ar, *parent);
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
