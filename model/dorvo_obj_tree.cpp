// The tree of movie objects: parent links and caches, enclosing lookups,
// child access and iteration, changes of the children lists, copies of
// children and lookups by name and class.
#include <algorithm>

#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/link_rebind_scope.h"
#include "model/model_services.h"
#include "model/symbol_change_guard.h"
#include "model/util/script_text.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {

// Growth size of the memory file that copies children; it adapts to what
// the copies need.
UINT g_copyGrowBytes = 4096;

// Doubles the shared growth size until it is at least half of what was written: with 4096 and
// 20000 bytes written it passes 8192 and stops at 16384, since half is 10000. It does not shrink
// again, and the 1 << 30 bound keeps the doubling from overflowing.
void GrowCopySize(ULONGLONG written) {
  while (ULONGLONG(g_copyGrowBytes) < written / 2 && g_copyGrowBytes < (1u << 30)) g_copyGrowBytes *= 2;
}

CDorvoObj* SymbolOrNull(CDorvoObj* o) { return o && o->IsSymbolObj() ? o : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// Parent links and caches

void CDorvoObj::SetParent(CDorvoObj* parent) {
  // A null parent unlinks without a question, while a parent that CanBeChildOf refuses leaves the
  // old link in place. Position and root cache are dropped in both cases.
  if (!parent) {
    m_pParent = nullptr;
  } else if (CanBeChildOf(parent)) {
    m_pParent = parent;
  }
  // The remembered position belongs to a node of the old list. Marked unknown, it makes FindChild
  // search again unless RememberChildPosition fills it in first.
  m_posInParent = PositionUnknown();
  ResetDocRootCache();
}

// Answers from the position cached in the child and searches the list only while that is unknown.
// Unknown and null differ: null means searched and not found, and it is kept like a found position
// until SetParent or a detach resets it.
POSITION CDorvoObj::FindChild(const CDorvoObj* child) const {
  if (!child || child->m_pParent != this) return nullptr;
  if (child->m_posInParent == PositionUnknown()) {
    child->m_posInParent = GetChildren().Find(const_cast<CDorvoObj*>(child));
  }
  return child->m_posInParent;
}

// Climbs to the top through the parents and stores the answer in the objects it passed, so later
// calls return at once. A tree whose top is not a document root gives null, which is not kept as
// an answer, so the climb is repeated once the tree has been attached.
CDorvoObj* CDorvoObj::GetDocObj() const {
  if (!m_pDocRoot) {
    if (m_pParent) {
      m_pDocRoot = m_pParent->GetDocObj();
    } else if (IsDocObj()) {
      m_pDocRoot = const_cast<CDorvoObj*>(this);
    }
  }
  return m_pDocRoot;
}

IDocRoot* CDorvoObj::GetDocRootInterface() const {
  CDorvoObj* root = GetDocObj();
  return root ? root->AsDocRoot() : nullptr;
}

// Descendants hold their own copy of the root, so the reset has to go through the whole subtree.
// SetParent therefore costs time in proportion to the size of the branch.
void CDorvoObj::ResetDocRootCache() {
  m_pDocRoot = nullptr;
  const CDorvoObjList& children = GetChildren();
  POSITION pos = children.GetHeadPosition();
  while (pos) {
    if (CDorvoObj* c = children.GetNext(pos)) c->ResetDocRootCache();
  }
}

void CDorvoObj::SetChildrenParent(CDorvoObj* parent) {
  CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos; pos = children.Next(pos)) {
    CDorvoObj* c = children.GetAt(pos);
    if (!c) continue;
    // SetParent marks the position unknown, so the position is recorded after it. If the parent
    // passed in is not this object, RememberChildPosition finds a foreign parent and records
    // nothing.
    c->SetParent(parent);
    RememberChildPosition(c, pos);
  }
}

// Finding a child's position searches the list; where the position is at
// hand anyway it is kept, so that walks over many children (selecting all
// of them, say) do not search once per child.
void CDorvoObj::RememberChildPosition(CDorvoObj* child, POSITION pos) const {
  // A position is kept only for a child whose parent link points here, the same condition
  // FindChild checks before it trusts the cached value.
  if (!child || !pos || child->m_pParent != this) return;
  child->m_posInParent = pos;
}

// An object counts as its own ancestor, so IsAncestorOf(x, x) is true. The library lookups depend
// on this to reject the object itself along with its containers.
bool CDorvoObj::IsAncestorOf(const CDorvoObj* a, const CDorvoObj* b) {
  if (!a) return false;
  for (const CDorvoObj* o = b; o; o = o->m_pParent) {
    if (o == a) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Enclosing lookups

#define KOVRIN_ENCLOSING(Name, Test)                                   \
  CDorvoObj* CDorvoObj::Name() {                                       \
    for (CDorvoObj* o = this; o; o = o->GetParent()) {                 \
      if (o->Test()) return o;                                         \
    }                                                                  \
    return nullptr;                                                    \
  }

// These searches begin at the object itself, so a button asked for its enclosing button answers
// itself. They return null when the top is passed without a match.
KOVRIN_ENCLOSING(GetEnclosingButton, IsButtonObj)
KOVRIN_ENCLOSING(GetEnclosingEvent, IsEventObj)
KOVRIN_ENCLOSING(GetEnclosingGraphic, IsGraphicObj)
KOVRIN_ENCLOSING(GetEnclosingScene, IsSceneObj)
KOVRIN_ENCLOSING(GetEnclosingTimeline, IsTimelineObj)
KOVRIN_ENCLOSING(GetEnclosingSprite, IsSpriteObj)
KOVRIN_ENCLOSING(GetEnclosingPlacedObject, IsSimpleSymbolObj)
KOVRIN_ENCLOSING(GetEnclosingSymbol, IsSymbolObj)
KOVRIN_ENCLOSING(GetEnclosingText, IsTextObj)
#undef KOVRIN_ENCLOSING

const CDorvoObj* CDorvoObj::GetEnclosingSymbol() const { return const_cast<CDorvoObj*>(this)->GetEnclosingSymbol(); }
const CDorvoObj* CDorvoObj::GetEnclosingScene() const { return const_cast<CDorvoObj*>(this)->GetEnclosingScene(); }

namespace {

// Finds the nearest timeline outwards from start that can be edited in place. A timeline that is
// not a sprite is accepted at once at the head of a step; a sprite must be expanded and, with
// needOwnTimeline, also be edited in its own timeline.
CDorvoObj* EditableTimeline(CDorvoObj* start, bool needOwnTimeline) {
  CDorvoObj* t = start->GetEnclosingTimeline();
  // Each step moves strictly outwards, so the walk ends at the top.
  while (t) {
    if (!t->IsSpriteObj()) break;
    CDorvoObj* e = t->FindExposingAncestor();
    // When another object exposes this sprite, or the sprite exposes itself but has no visible
    // exposed child, the search goes on from the timeline around the exposing object. A sprite
    // with a visible exposed child of its own stays the candidate.
    if (e && (e != t || !t->HasVisibleExposedChild())) {
      t = e->GetEnclosingTimeline();
      if (!t) break;
    }
    if (t->IsExpanded() && (!needOwnTimeline || t->IsEditedInOwnTimeline())) break;
    CDorvoObj* p = t->GetParent();
    t = p ? p->GetEnclosingTimeline() : nullptr;
  }
  return t;
}

}  // namespace

CDorvoObj* CDorvoObj::GetEditableTimeline() { return EditableTimeline(this, false); }
CDorvoObj* CDorvoObj::GetEditableTimelineOpen() { return EditableTimeline(this, true); }

// ---------------------------------------------------------------------------
// Child access

CDorvoObj* CDorvoObj::GetChildAt(POSITION pos) const { return pos ? GetChildren().GetAt(pos) : nullptr; }

// Returns the child at pos and moves pos on to the following one, so pos is null after the last
// child. A null result can also be an empty entry, so loops should test pos.
CDorvoObj* CDorvoObj::GetNextChild(POSITION& pos) const {
  if (!pos) return nullptr;
  return GetChildren().GetNext(pos);
}

CDorvoObj* CDorvoObj::GetPrevChild(POSITION& pos) const {
  if (!pos) return nullptr;
  return GetChildren().GetPrev(pos);
}

// The position goes to the list as it is; callers rule out null first, as MoveChildForward and
// MoveChildBackward do.
POSITION CDorvoObj::GetChildAfter(POSITION pos) const { return GetChildren().Next(pos); }
POSITION CDorvoObj::GetChildBefore(POSITION pos) const { return GetChildren().Prev(pos); }

POSITION CDorvoObj::FindChildPositionByIndex(int index) const { return GetChildren().FindIndex(index); }

// Counts from the head, so the cost grows with the list. It compares positions without reading
// through pos, which lets the removal methods use a result of -1 as the test that pos is not in
// this list.
int CDorvoObj::GetChildIndex(POSITION pos) const {
  if (!pos) return -1;
  const CDorvoObjList& children = GetChildren();
  int i = 0;
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p), ++i) {
    if (p == pos) return i;
  }
  return -1;
}

CDorvoObj* CDorvoObj::GetFirstChild() const {
  const CDorvoObjList& children = GetChildren();
  return children.IsEmpty() ? nullptr : children.GetHead();
}

CDorvoObj* CDorvoObj::GetLastChild() const {
  const CDorvoObjList& children = GetChildren();
  return children.IsEmpty() ? nullptr : children.GetTail();
}

// Follows last children down to a leaf; an object without children is its own last descendant. The
// bound of 1 << 20 steps ends the walk even if the links form a loop.
CDorvoObj* CDorvoObj::GetLastDescendant() {
  CDorvoObj* o = this;
  // Iterative: a deep tree does not deepen the stack.
  for (int guard = 0; guard < 1 << 20; ++guard) {
    CDorvoObj* last = o->GetLastChild();
    if (!last || last == o) return o;
    o = last;
  }
  return o;
}

// Null covers several cases: no children, a child that belongs to another parent, or a child that
// is already the last. With a remembered position no search is needed.
CDorvoObj* CDorvoObj::GetNextChild(const CDorvoObj* child) const {
  const CDorvoObjList& children = GetChildren();
  if (children.IsEmpty()) return nullptr;
  POSITION pos = FindChild(child);
  if (!pos) return nullptr;
  pos = children.Next(pos);
  return pos ? children.GetAt(pos) : nullptr;
}

CDorvoObj* CDorvoObj::GetPrevChild(const CDorvoObj* child) const {
  const CDorvoObjList& children = GetChildren();
  if (children.IsEmpty()) return nullptr;
  POSITION pos = FindChild(child);
  if (!pos) return nullptr;
  pos = children.Prev(pos);
  return pos ? children.GetAt(pos) : nullptr;
}

// A walk reads each node behind a list node of its own, one after the
// other; asking ahead for the nodes it reaches next (the lead child, the
// first child's list node, the next sibling and the list node after it) lets
// those memory fetches overlap. A prefetch never faults and changes nothing;
// the list nodes read here are the ones the walk itself reads next.
void CDorvoObj::PrefetchWalkAhead() const {
  if (m_pLeadChild) __builtin_prefetch(m_pLeadChild);
  const CDorvoObjList& children = GetChildren();
  if (POSITION head = children.GetHeadPosition()) __builtin_prefetch(head);
  const POSITION pos = m_posInParent;
  // The code below reads through the remembered list node, so it is skipped where that node may
  // not exist: at the top of a tree, with an unknown position, or for an object marked for
  // deletion.
  if (!m_pParent || !pos || pos == PositionUnknown() || m_markedForDeletion) return;
  const CDorvoObjList& siblings = m_pParent->GetChildren();
  const POSITION next = siblings.Next(pos);
  if (!next) return;
  const char* sibling = reinterpret_cast<const char*>(siblings.GetAt(next));
  // Its first two cache lines: the tree links and the lead child.
  __builtin_prefetch(sibling);
  __builtin_prefetch(sibling + 64);
  if (const POSITION after = siblings.Next(next)) __builtin_prefetch(after);
}

// Steps in preorder: first child, else next sibling, else the next sibling of the nearest ancestor
// that has one. For root[A[a1, a2], B] the order is root, A, a1, a2, B; from a2 the loop climbs to
// A and finds B. The walk leaves the subtree it began in, so a caller that wants one branch must
// stop it.
CDorvoObj* CDorvoObj::GetNextInTree() {
  PrefetchWalkAhead();
  if (CDorvoObj* first = GetFirstChild()) return first;
  CDorvoObj* cur = this;
  while (CDorvoObj* parent = cur->GetParent()) {
    if (CDorvoObj* next = parent->GetNextChild(cur)) return next;
    cur = parent;
  }
  return nullptr;
}

// The reverse of GetNextInTree. In root[A[a1, a2], B] the step from B goes to A's last descendant
// a2, and the step from A, which has no earlier sibling, goes to root.
CDorvoObj* CDorvoObj::GetPrevInTree() {
  CDorvoObj* parent = GetParent();
  if (!parent) return nullptr;
  if (CDorvoObj* prev = parent->GetPrevChild(this)) return prev->GetLastDescendant();
  return parent;
}

// The search starts at the child and climbs, so for a child that is not a symbol the result can be
// this object or one of its ancestors. GetChildPlacedObjectAt works the same way.
CDorvoObj* CDorvoObj::GetChildSymbolAt(POSITION pos) const {
  CDorvoObj* c = GetChildAt(pos);
  return c ? c->GetEnclosingSymbol() : nullptr;
}

CDorvoObj* CDorvoObj::GetChildPlacedObjectAt(POSITION pos) const {
  CDorvoObj* c = GetChildAt(pos);
  return c ? c->GetEnclosingPlacedObject() : nullptr;
}

CDorvoObj* CDorvoObj::GetChildSymbolByIndex(int index) const {
  return GetChildSymbolAt(FindChildPositionByIndex(index));
}

// ---------------------------------------------------------------------------
// Changing the children

POSITION CDorvoObj::AddChildHead(CDorvoObj* child) {
  // The guard is built before the first change and lives until return, so it spans the whole edit,
  // the refresh included. The other methods that change the list follow the same pattern.
  SymbolChangeGuard guard(SymbolOrNull(this));
  // Must come before RememberChildPosition, because SetParent resets the position and would erase
  // one recorded earlier.
  child->SetParent(this);
  POSITION pos = GetChildren().AddHead(child);
  RememberChildPosition(child, pos);
  RefreshView();
  AfterChildAddedAtHead();
  return pos;
}

POSITION CDorvoObj::AddChildTail(CDorvoObj* child) {
  SymbolChangeGuard guard(SymbolOrNull(this));
  child->SetParent(this);
  POSITION pos = GetChildren().AddTail(child);
  RememberChildPosition(child, pos);
  RefreshView();
  return pos;
}

POSITION CDorvoObj::InsertChildBefore(POSITION at, CDorvoObj* child) {
  SymbolChangeGuard guard(SymbolOrNull(this));
  child->SetParent(this);
  POSITION pos = GetChildren().InsertBefore(at, child);
  RememberChildPosition(child, pos);
  RefreshView();
  return pos;
}

POSITION CDorvoObj::InsertChildAfter(POSITION at, CDorvoObj* child) {
  SymbolChangeGuard guard(SymbolOrNull(this));
  child->SetParent(this);
  POSITION pos = GetChildren().InsertAfter(at, child);
  RememberChildPosition(child, pos);
  RefreshView();
  return pos;
}

// Inserts the objects after the given position in the order of the list and returns the position
// of the last one, or null if nothing was inserted. With a null position the first object goes to
// the tail and the rest follow it.
POSITION CDorvoObj::InsertChildren(const CDorvoObjList& list, POSITION after, bool select) {
  SymbolChangeGuard guard(SymbolOrNull(this));
  if (select) ClearSelectionTree(true);
  POSITION last = nullptr;
  POSITION pos = list.GetHeadPosition();
  while (pos) {
    CDorvoObj* o = list.GetNext(pos);
    if (!o) continue;
    // Moving the anchor to the new node keeps the order: X and Y inserted after A in [A, B] give
    // [A, X, Y, B]. With a fixed anchor they would end up reversed.
    after = after ? InsertChildAfter(after, o) : AddChildTail(o);
    last = after;
    if (select) AddToSelection(after, false);
  }
  if (!list.IsEmpty()) UpdateAllViews();
  return last;
}

void CDorvoObj::ReplaceChildAt(POSITION pos, CDorvoObj* newChild) {
  if (!pos) return;
  SymbolChangeGuard guard(SymbolOrNull(this));
  // While this object is going away only the pointer in the list is exchanged, with no detaching,
  // parent change or refresh.
  const bool live = !IsMarkedOrBeingDeleted();
  if (live) {
    // Has to run before SetAt, since DetachChildAt reads the old child from the position. The old
    // child is not deleted here.
    DetachChildAt(pos, true);
    if (newChild) newChild->SetParent(this);
  }
  GetChildren().SetAt(pos, newChild);
  RememberChildPosition(newChild, pos);
  if (live) RefreshView();
}

namespace {

enum class MoveTo { kBefore, kAfter, kFront, kBack };

}  // namespace

// Moves a child by adding a second list node and removing the first, so the object is not detached
// on the way and stays alive. For kBefore and kAfter the caller supplies ref. If ref equals pos,
// the order stays the same but the result is still true.
static bool MoveChild(CDorvoObj* self, CDorvoObjList& children, CPosList& selection, POSITION pos, POSITION ref,
                      MoveTo where) {
  if (!pos) return false;
  // A child that is already at the wanted end is left alone and reported as not moved, without a
  // refresh.
  if (where == MoveTo::kFront && pos == children.GetHeadPosition()) return false;
  if (where == MoveTo::kBack && pos == children.GetTailPosition()) return false;
  CDorvoObj* child = children.GetAt(pos);
  if (!child) return false;
  child->SetParent(self);
  POSITION newPos = nullptr;
  switch (where) {
    case MoveTo::kBefore:
      newPos = children.InsertBefore(ref, child);
      break;
    case MoveTo::kAfter:
      newPos = children.InsertAfter(ref, child);
      break;
    case MoveTo::kFront:
      newPos = children.AddHead(child);
      break;
    case MoveTo::kBack:
      newPos = children.AddTail(child);
      break;
  }
  // The selection stores list positions, not objects. Its entry is switched to the new node before
  // RemoveAt frees the old one; otherwise it would point to a removed node.
  if (POSITION entry = selection.Find(pos)) selection.SetAt(entry, newPos);
  children.RemoveAt(pos);
  self->RememberChildPosition(child, newPos);
  self->RefreshView();
  return true;
}

bool CDorvoObj::MoveChildBefore(POSITION pos, POSITION before) {
  return MoveChild(this, GetChildren(), GetSelection(), pos, before, MoveTo::kBefore);
}
bool CDorvoObj::MoveChildAfter(POSITION pos, POSITION after) {
  return MoveChild(this, GetChildren(), GetSelection(), pos, after, MoveTo::kAfter);
}
bool CDorvoObj::MoveChildToFront(POSITION pos) {
  return MoveChild(this, GetChildren(), GetSelection(), pos, nullptr, MoveTo::kFront);
}
bool CDorvoObj::MoveChildToBack(POSITION pos) {
  return MoveChild(this, GetChildren(), GetSelection(), pos, nullptr, MoveTo::kBack);
}

// Forward means towards the head: moving C in [A, B, C] gives [A, C, B]. MoveChildBackward goes
// towards the tail.
bool CDorvoObj::MoveChildForward(POSITION pos) {
  if (!pos || pos == GetChildren().GetHeadPosition()) return false;
  return MoveChildBefore(pos, GetChildBefore(pos));
}

bool CDorvoObj::MoveChildBackward(POSITION pos) {
  if (!pos || pos == GetChildren().GetTailPosition()) return false;
  return MoveChildAfter(pos, GetChildAfter(pos));
}

// Takes a child and its branch out of the stage marks and trees but leaves the list node in place.
// The caller removes or refills the node afterwards, so loops over the list can detach as they go.
void CDorvoObj::DetachChildAt(POSITION pos, bool updateViews) {
  // The guard bit belongs to this object, so a nested call on the same parent returns at once
  // while the recursion into children still runs.
  if (IsMarkedOrBeingDeleted() || (m_guards & GUARD_DETACH_CHILD)) return;
  m_guards |= GUARD_DETACH_CHILD;
  CDorvoObj* child = pos ? GetChildren().GetAt(pos) : nullptr;
  if (child) {
    ModelServices().ClearStageMarksFor(child->GetEnclosingSymbol());
    if (updateViews) UpdateAllViews();
    CDorvoObjList& grandChildren = child->GetChildren();
    // Descendants are detached before the child itself, so OnDetached runs from the bottom up.
    // They pass false, which leaves a single view update for the whole branch.
    for (POSITION p = grandChildren.GetHeadPosition(); p; p = grandChildren.Next(p)) child->DetachChildAt(p, false);
    child->OnDetached();
    ModelServices().TreesObjectRemoved(child);
    // The parent link stays, so FindChild still accepts the child but has to search again instead
    // of using a node that may soon be gone.
    child->m_posInParent = PositionUnknown();
  }
  m_guards &= BYTE(~GUARD_DETACH_CHILD);
}

void CDorvoObj::RefreshView() {
  // Stops the recursion if Invalidate or the tree refresh leads back to this object.
  if (m_guards & GUARD_REFRESH_VIEW) return;
  m_guards |= GUARD_REFRESH_VIEW;
  Invalidate();
  ModelServices().TreesRefreshObject(this);
  m_guards &= BYTE(~GUARD_REFRESH_VIEW);
}

void CDorvoObj::RemoveChildAtPosition(POSITION pos) {
  // Ignores null and positions that are not in this list before anything reads through them.
  if (GetChildIndex(pos) < 0) return;
  SymbolChangeGuard guard(SymbolOrNull(this));
  // Deselecting needs the position, so it comes before the node is removed. The child itself is
  // not deleted; DeleteChildAt adds that step.
  if (IsChildSelected(pos)) DeselectPosition(pos);
  DetachChildAt(pos, true);
  GetChildren().RemoveAt(pos);
}

void CDorvoObj::RemoveChild(CDorvoObj* child) {
  POSITION pos = FindChild(child);
  if (!pos) return;
  SymbolChangeGuard guard(SymbolOrNull(this));
  if (IsChildSelected(pos)) DeselectPosition(pos);
  DetachChildAt(pos, true);
  GetChildren().RemoveAt(pos);
}

void CDorvoObj::RemoveAllChildren() {
  SymbolChangeGuard guard(SymbolOrNull(this));
  // Read before the detaching starts, so the selection is cleared if there was one at the outset.
  // The nodes stay until the final RemoveAll because both the loop and the selection use their
  // positions.
  bool hadSelection = HasSelection();
  CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) DetachChildAt(p, true);
  if (hadSelection) ClearSelectionQuiet();
  children.RemoveAll();
}

void CDorvoObj::DeleteChildAt(POSITION pos) {
  if (!pos) return;
  SymbolChangeGuard guard(SymbolOrNull(this));
  CDorvoObj* child = GetChildAt(pos);
  DeselectPosition(pos);
  // Must be asked before the removal, after which the index would be -1 in any case. It makes sure
  // that a child is queued for deletion only if it was in this list.
  const bool inList = GetChildIndex(pos) >= 0;
  RemoveChildAtPosition(pos);
  if (child && inList) DeleteLater(child);
}

void CDorvoObj::DeleteAllChildren() {
  if (!HasChildren()) return;
  SymbolChangeGuard guard(SymbolOrNull(this));
  Invalidate();
  ClearSelectionQuiet();
  CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) DetachChildAt(p, false);
  if (&children == &m_children) {
    DeleteChildren();
    return;
  }
  // A class that answers another list (the document root while it edits a
  // symbol) deletes the children of that list.
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    if (CDorvoObj* c = children.GetAt(p)) c->DeleteContents();
  }
  // The pointers are copied and the shared list is emptied first, so by the time the objects are
  // handed to DeleteLater the list no longer refers to them.
  CDorvoObjList taken(children);
  children.RemoveAll();
  for (POSITION p = taken.GetHeadPosition(); p; p = taken.Next(p)) DeleteLater(taken.GetAt(p));
}

// ---------------------------------------------------------------------------
// Copying children

void CDorvoObj::CopyChildrenFrom(CDorvoObj* source) {
  if (!source || source == this) return;
  CDorvoObj* root = GetDocObj();
  CDorvoObjList& mine = GetChildren();
  CDorvoObjList& theirs = source->GetChildren();
  // With equal counts and matching classes the contents are read into the existing children, which
  // keeps the objects and their positions. [Button, Text] onto [Button, Text] goes this way; onto
  // [Text, Button] the first pair differs and the list is rebuilt.
  bool pairwise = mine.GetCount() == theirs.GetCount();
  if (pairwise) {
    for (POSITION a = mine.GetHeadPosition(), b = theirs.GetHeadPosition(); a && b;
         a = mine.Next(a), b = theirs.Next(b)) {
      CDorvoObj* ca = mine.GetAt(a);
      CDorvoObj* cb = theirs.GetAt(b);
      // The classes must be identical, not merely related, because one object's Serialize reads
      // back what the other's wrote.
      if (ca && cb && ca->GetRuntimeClass() != cb->GetRuntimeClass()) {
        pairwise = false;
        break;
      }
    }
  }
  if (pairwise) {
    for (POSITION a = mine.GetHeadPosition(), b = theirs.GetHeadPosition(); a && b;
         a = mine.Next(a), b = theirs.Next(b)) {
      CDorvoObj* ca = mine.GetAt(a);
      CDorvoObj* cb = theirs.GetAt(b);
      if (!ca || !cb) continue;
      // A file for each pair keeps them apart: bytes that one child leaves unread cannot shift the
      // reading of the next.
      CMemFile file(g_copyGrowBytes);
      {
        // The inner scope ends the storing archive before the file is measured and rewound, so its
        // buffered data has reached the file.
        CArchive ar(&file, CArchive::store);
        SetArchiveDocument(ar, root);
        cb->Serialize(ar);
        ar.Close();
      }
      GrowCopySize(file.GetLength());
      file.SeekToBegin();
      CArchive ar(&file, CArchive::load);
      SetArchiveDocument(ar, root);
      ca->Serialize(ar);
      ar.Close();
    }
  } else {
    CMemFile file(g_copyGrowBytes);
    {
      CArchive ar(&file, CArchive::store);
      SetArchiveDocument(ar, root);
      source->WriteChildrenList(ar);
      ar.Close();
    }
    GrowCopySize(file.GetLength());
    // The source is fully written by now, so the copy does not depend on it any more, even if it
    // lies among the children being deleted.
    DeleteAllChildren();
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    SetArchiveDocument(ar, root);
    ReadChildrenList(ar);
    ar.Close();
    // Gives the children just read their parent link, position and a fresh root cache.
    SetChildrenParent(this);
  }
  ModelServices().ClearLoadNotices();
  NormalizeSelection();
  RefreshView();
}

// ---------------------------------------------------------------------------
// Lookups by name and class

CDorvoObj* CDorvoObj::FindChildByName(const CString& name, const CRuntimeClass* cls) {
  // Despite the name this searches the whole subtree, and library instances do not count as hits.
  return FindDescendantByName(name, true, cls, false);
}

CDorvoObj* CDorvoObj::FindDescendantByName(const CString& name, bool recursive, const CRuntimeClass* cls,
                                           bool includeInstances) {
  // The contents of library instances and texts are not searched; such an object can still be
  // found as a child of its parent.
  if (IsLibraryInstance() || IsTextObj()) return nullptr;
  CDorvoObjList& children = GetChildren();
  // Direct children are checked before any branch is entered: in [A[x], x] the second entry wins
  // over the x inside A. Below that the branches are searched in order, so a deep hit in an early
  // branch beats a shallow one in a later branch.
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (!c || !c->CanBeLibraryItem()) continue;
    if (c->GetName() != name) continue;
    if (cls && !c->IsKindOf(cls)) continue;
    if (!includeInstances && c->IsLibraryInstance()) continue;
    return c;
  }
  if (!recursive) return nullptr;
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (!c) continue;
    if (CDorvoObj* r = c->FindDescendantByName(name, recursive, cls, includeInstances)) return r;
  }
  return nullptr;
}

// Tests the object itself first and then its branches in order. An instance can be the result, but
// its children are not looked at.
CDorvoObj* CDorvoObj::FindDescendantOfClass(const CRuntimeClass* cls) {
  if (IsKindOf(cls)) return this;
  if (IsLibraryInstance()) return nullptr;
  CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (!c) continue;
    if (CDorvoObj* r = c->FindDescendantOfClass(cls)) return r;
  }
  return nullptr;
}

const CDorvoObj* CDorvoObj::FindChildByName(const CString& name, const CRuntimeClass* cls) const {
  return const_cast<CDorvoObj*>(this)->FindChildByName(name, cls);
}

const CDorvoObj* CDorvoObj::FindDescendantByName(const CString& name, bool recursive, const CRuntimeClass* cls,
                                                 bool includeInstances) const {
  return const_cast<CDorvoObj*>(this)->FindDescendantByName(name, recursive, cls, includeInstances);
}

const CDorvoObj* CDorvoObj::FindDescendantOfClass(const CRuntimeClass* cls) const {
  return const_cast<CDorvoObj*>(this)->FindDescendantOfClass(cls);
}

// Looks in the document's library first, then in the timelines from the parent outwards, and last
// under the root. The nearest timeline with an acceptable hit therefore decides between equal
// names.
CDorvoObj* CDorvoObj::FindByNameInScope(const CString& name) {
  if (name.IsEmpty()) return nullptr;
  CDorvoObj* root = GetDocObj();
  if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) {
    CDorvoObj* found = nullptr;
    if (IsSymbolObj()) {
      found = doc->FindLibrarySymbol(name);
    } else if (IsContentObj()) {
      found = doc->FindLibraryContent(name, GetRuntimeClass());
    }
    if (found) return found;
  }
  CDorvoObj* parent = GetParent();
  CDorvoObj* t = parent ? parent->GetEnclosingTimeline() : nullptr;
  while (t) {
    CDorvoObj* r = t->FindChildByName(name, nullptr);
    // An object cannot take itself or a container of itself as its master, so such a hit is passed
    // over. The search then moves to the next timeline outwards, not to a second match in this
    // one.
    if (r && !IsAncestorOf(r, this)) return r;
    CDorvoObj* p = t->GetParent();
    t = p ? p->GetEnclosingTimeline() : nullptr;
  }
  if (root) {
    CDorvoObj* r = root->FindChildByName(name, nullptr);
    if (r && !IsAncestorOf(r, this)) return r;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Library masters

namespace {
// The object whose link is being bound again (one per thread: a binding
// runs within one document's edit).
thread_local const CDorvoObj* t_rebinding = nullptr;
}  // namespace

// The previous object is kept in the scope and put back at the end, so scopes can nest as long as
// they end in reverse order.
CLinkRebindScope::CLinkRebindScope(const CDorvoObj* object) : m_previous(t_rebinding) { t_rebinding = object; }
CLinkRebindScope::~CLinkRebindScope() { t_rebinding = m_previous; }
// The test for null matters because t_rebinding is null outside a scope, and a null object would
// otherwise compare equal.
bool CLinkRebindScope::IsRebinding(const CDorvoObj* object) { return object && object == t_rebinding; }

// Binds the link on first use. A lookup that finds nothing leaves m_pMaster null, so the next call
// tries again and a master added later is picked up.
CDorvoObj* CDorvoObj::GetLibraryMaster() {
  if (m_libraryLink.IsEmpty()) {
    m_pMaster = nullptr;
    return nullptr;
  }
  if (!m_pMaster) {
    CDorvoObj* found = FindByNameInScope(m_libraryLink);
    // Set before AttachToMaster, so a call back into this method during the attaching finds the
    // master and does not bind a second time.
    m_pMaster = found;
    if (found && !IsMarkedOrBeingDeleted()) {
      CLinkRebindScope rebind(this);
      AttachToMaster(nullptr, found);
    }
  }
  // The link text follows a renamed master: once "Ball" has become "Ball2", the next call stores
  // "Ball2", and later lookups by name still reach it.
  if (!IsMarkedOrBeingDeleted() && m_pMaster && m_pMaster->GetName() != m_libraryLink) {
    m_libraryLink = m_pMaster->GetName();
  }
  return m_pMaster;
}

// Follows the links to the first master that is not itself an instance; a link that cannot be
// resolved gives null.
CDorvoObj* CDorvoObj::GetLibraryMasterDeep(int depth) {
  CDorvoObj* m = this;
  for (;; ++depth) {
    CDorvoObj* next = m->GetLibraryMaster();
    if (!next) return nullptr;
    if (!next->IsLibraryInstance()) return next;
    // Catches links that lead back to the current object or to the start. A loop that does not
    // include the start is ended by the depth limit.
    if (next == m || next == this || depth > 512) return nullptr;
    m = next;
  }
}

CDorvoObj* CDorvoObj::SetLibraryLink(const CString& nameIn) {
  CString name = MakeObjectNameOrEmpty(nameIn);
  // Read before m_pMaster is cleared, because AttachToMaster needs the old master. The call also
  // brings m_libraryLink up to date with a renamed master, which the comparison of names below
  // relies on.
  CDorvoObj* remembered = GetLibraryMaster();
  m_pMaster = nullptr;
  CDorvoObj* item = nullptr;
  if (!name.IsEmpty() && GetDocObj()) {
    item = FindByNameInScope(name);
    // FindByNameInScope checks its timeline and root hits for containers, but not what the
    // document's library answers, so the test is made again here.
    if (item && IsAncestorOf(item, this)) item = nullptr;
  }
  const bool sameName = name == m_libraryLink;
  if (!sameName) {
    // An unknown name is turned down and the old link text stays. As m_pMaster is null by now, the
    // next GetLibraryMaster looks the old name up again. An empty name passes and removes the
    // link.
    if (!name.IsEmpty() && !item) return this;
    m_libraryLink = name;
  }
  // The guard is for the parent's symbol, as the change concerns this object as a child of it.
  SymbolChangeGuard guard(SymbolOrNull(GetParent()));
  m_pMaster = item;
  if (!IsMarkedOrBeingDeleted() && item != remembered) {
    // The same name binds again; another name leaves whatever rebinding
    // an outer scope declared.
    CLinkRebindScope rebind(sameName ? this : t_rebinding);
    // The result may be a different object, so callers should go on with the returned pointer. If
    // the master is unchanged, nothing is attached and this object is returned.
    return AttachToMaster(remembered, item);
  }
  return this;
}
