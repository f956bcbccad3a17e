// The selection among an object's children: queries, selecting and
// deselecting with their notifications, modifier-key clicks, ranges, sets of
// objects, z-order moves and deletion of the selection.
#include <algorithm>

#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/model_services.h"
#include "model/symbol_change_guard.h"

namespace {

// Whether selection changes may redraw objects now.
bool MayInvalidate(const CDorvoObj* o) {
  IDocRoot* doc = o->GetDocRootInterface();
  return doc && !doc->IsRenderingFrames();
}

void DissolveGroup() { ModelServices().DissolveGroupTransform(); }

}  // namespace

// ---------------------------------------------------------------------------
// Queries

bool CDorvoObj::IsChildSelected(POSITION pos) const { return pos && GetSelection().Find(pos) != nullptr; }

POSITION CDorvoObj::GetFirstSelectedPosition() const {
  const CPosList& sel = GetSelection();
  return sel.IsEmpty() ? nullptr : sel.GetHead();
}

CDorvoObj* CDorvoObj::GetFirstSelectedChild() const { return GetChildAt(GetFirstSelectedPosition()); }

POSITION CDorvoObj::SelectionEntryToChildPosition(const CPosList& list, POSITION entry) {
  return entry ? list.GetAt(entry) : nullptr;
}

CDorvoObj* CDorvoObj::GetSelectedChildAt(POSITION entry) const {
  return GetChildAt(SelectionEntryToChildPosition(GetSelection(), entry));
}

CDorvoObj* CDorvoObj::GetFirstSelectedSymbol() const {
  CDorvoObj* c = GetFirstSelectedChild();
  return c ? c->GetEnclosingSymbol() : nullptr;
}

CDorvoObj* CDorvoObj::GetSelectedSymbolAt(POSITION entry) const {
  CDorvoObj* c = GetSelectedChildAt(entry);
  return c ? c->GetEnclosingSymbol() : nullptr;
}

CDorvoObj* CDorvoObj::GetSelectionContainer(CDorvoObj* start, bool descendIntoUnselected, bool intoSubLists) {
  if (!start) return nullptr;
  CDorvoObj* o = start;
  CDorvoObj* c = nullptr;
  for (;;) {
    c = o->GetFirstSelectedChild();
    if (!c || !c->CanHaveChildren() || !o->HasSingleSelection() || (!descendIntoUnselected && !c->HasSelection())) {
      break;
    }
    o = c;
  }
  if (intoSubLists && c && c->IsSymbolObj()) {
    CDorvoObj* s = c->GetEnclosingSymbol();
    if (CDorvoObj* sub = s ? s->GetSelectedSubList() : nullptr) {
      return GetSelectionContainer(sub, descendIntoUnselected, false);
    }
  }
  return o;
}

CDorvoObj* CDorvoObj::GetSelectedLeafSymbol(bool descendIntoUnselected) {
  CDorvoObj* c = GetSelectionContainer(this, descendIntoUnselected, false);
  return c ? c->GetEnclosingSymbol() : nullptr;
}

void CDorvoObj::CollectSelectedChildren(CDorvoObjList& out) const {
  if (HasSingleSelection()) {
    if (CDorvoObj* c = GetFirstSelectedChild()) out.AddTail(c);
    return;
  }
  const CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (c && IsChildSelected(p)) out.AddTail(c);
  }
}

void CDorvoObj::CollectSelectionInOrder(CDorvoObjList& out) const {
  const CPosList& sel = GetSelection();
  for (POSITION e = sel.GetHeadPosition(); e; e = sel.Next(e)) {
    if (CDorvoObj* c = GetChildAt(sel.GetAt(e))) out.AddTail(c);
  }
}

bool CDorvoObj::CanBringSelectionForward() const {
  return HasChildren() && !IsChildSelected(GetChildren().GetHeadPosition());
}

bool CDorvoObj::CanSendSelectionBackward() const {
  return HasChildren() && !IsChildSelected(GetChildren().GetTailPosition());
}

// ---------------------------------------------------------------------------
// Notifications

void CDorvoObj::NotifySelectedAt(POSITION pos, bool invalidate) {
  if (!pos || (m_guards & GUARD_NOTIFY_SELECTED)) return;
  m_guards |= GUARD_NOTIFY_SELECTED;
  if (CDorvoObj* child = GetChildAt(pos)) {
    child->OnSelected();
    if (invalidate && MayInvalidate(this) && !ModelServices().GetGroupTransformObject()) child->Invalidate();
    ModelServices().TreesObjectSelected(child, this);
  }
  m_guards &= BYTE(~GUARD_NOTIFY_SELECTED);
}

void CDorvoObj::NotifySelected(CDorvoObj* object, bool invalidate) {
  if (!object || (m_guards & GUARD_NOTIFY_SELECTED)) return;
  m_guards |= GUARD_NOTIFY_SELECTED;
  if (POSITION pos = FindChild(object)) {
    m_guards &= BYTE(~GUARD_NOTIFY_SELECTED);
    NotifySelectedAt(pos, invalidate);
    m_guards |= GUARD_NOTIFY_SELECTED;
  } else {
    object->OnSelected();
    if (invalidate && MayInvalidate(this) && !ModelServices().GetGroupTransformObject()) object->Invalidate();
    ModelServices().TreesObjectSelected(object, this);
  }
  object->CheckDeviceFontWarnings(false);
  m_guards &= BYTE(~GUARD_NOTIFY_SELECTED);
}

void CDorvoObj::NotifyDeselectedAt(POSITION pos) {
  if (!pos || (m_guards & GUARD_NOTIFY_DESELECTED)) return;
  m_guards |= GUARD_NOTIFY_DESELECTED;
  if (CDorvoObj* child = GetChildAt(pos)) {
    ModelServices().ClearStageMarksFor(child->GetEnclosingSymbol());
    if (IDocRoot* doc = GetDocRootInterface()) doc->OnGraphicDeselected(child->IsGraphicObj() ? child : nullptr);
    child->OnDeselected();
    if (MayInvalidate(this) && !ModelServices().GetGroupTransformObject()) child->Invalidate();
    ModelServices().TreesObjectDeselected(child, this);
  }
  m_guards &= BYTE(~GUARD_NOTIFY_DESELECTED);
}

void CDorvoObj::NotifyDeselected(CDorvoObj* object) {
  if (!object || (m_guards & GUARD_NOTIFY_DESELECTED)) return;
  if (POSITION pos = FindChild(object)) {
    NotifyDeselectedAt(pos);
    return;
  }
  m_guards |= GUARD_NOTIFY_DESELECTED;
  object->OnDeselected();
  if (MayInvalidate(this) && !ModelServices().GetGroupTransformObject()) object->Invalidate();
  ModelServices().TreesObjectDeselected(object, this);
  m_guards &= BYTE(~GUARD_NOTIFY_DESELECTED);
}

// ---------------------------------------------------------------------------
// Clearing

void CDorvoObj::ClearSelectionQuiet() {
  CPosList& sel = m_contentsDeleted ? m_selection : GetSelection();
  if (sel.IsEmpty()) return;
  DissolveGroup();
  sel.RemoveAll();
  EndForeignTextEditing();
}

void CDorvoObj::EndForeignTextEditing() { ModelServices().EndForeignTextEditing(); }

void CDorvoObj::ClearSelection() {
  if (!HasSelection()) return;
  CPosList nodes = GetSelection();
  ClearSelectionQuiet();
  for (POSITION e = nodes.GetHeadPosition(); e; e = nodes.Next(e)) NotifyDeselectedAt(nodes.GetAt(e));
}

namespace {

// With nothing selected inside it any more, an object shows as selected
// itself again.
void NotifyUp(CDorvoObj* self) {
  CDorvoObj* parent = self->GetParent();
  if (parent && parent->IsChildObjectSelected(self)) parent->NotifySelected(self, true);
}

}  // namespace

void CDorvoObj::DeselectAll(bool notifyUp) {
  if (!HasSelection()) return;
  CPosList nodes = GetSelection();
  for (POSITION e = nodes.GetHeadPosition(); e; e = nodes.Next(e)) {
    if (CDorvoObj* c = GetChildAt(nodes.GetAt(e))) c->ClearSelectionTree(false);
  }
  ClearSelection();
  if (notifyUp) NotifyUp(this);
}

void CDorvoObj::ClearSelectionTree(bool notifyUp) {
  if (m_guards & GUARD_CLEAR_SELECTION_TREE) return;
  m_guards |= GUARD_CLEAR_SELECTION_TREE;
  DeselectAll(false);
  ClearSubListSelection(false);
  if (notifyUp) NotifyUp(this);
  m_guards &= BYTE(~GUARD_CLEAR_SELECTION_TREE);
}

void CDorvoObj::ClearSelectionWithHook() {
  OnBeforeClearSelection();
  if (HasSelection()) ClearSelection();
}

void CDorvoObj::DeselectAllExcept(POSITION pos, bool notifyUp) {
  ClearSubListSelection(notifyUp);
  if (!HasSelection()) return;
  if (!pos || !IsChildSelected(pos)) {
    DeselectAll(notifyUp);
    return;
  }
  if (HasSingleSelection()) return;
  std::vector<POSITION> others;
  const CPosList& sel = GetSelection();
  for (POSITION e = sel.GetHeadPosition(); e; e = sel.Next(e)) {
    POSITION node = sel.GetAt(e);
    if (node == pos) continue;
    if (CDorvoObj* c = GetChildAt(node)) c->ClearSelectionTree(false);
    others.push_back(node);
  }
  for (POSITION node : others) DeselectPosition(node);
}

void CDorvoObj::SelectOnly(CDorvoObj* object, bool notifyUp) {
  if (!object) {
    ClearSelectionTree(notifyUp);
  } else if (POSITION pos = FindChild(object)) {
    DeselectAllExcept(pos, notifyUp);
  } else {
    DeselectAll(notifyUp);
    SelectInSubLists(object, notifyUp);
  }
}

void CDorvoObj::NormalizeSelection() {
  CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (!c) continue;
    if (!IsChildSelected(p)) {
      c->ClearSubListSelection(false);
      if (c->HasSelection()) c->ClearSelectionTree(false);
    }
    c->NormalizeSelection();
  }
}

void CDorvoObj::ClearSelectedChildrenSelection() {
  CPosList nodes = GetSelection();
  for (POSITION e = nodes.GetHeadPosition(); e; e = nodes.Next(e)) {
    if (CDorvoObj* c = GetChildAt(nodes.GetAt(e))) c->ClearSelectionTree(false);
  }
}

void CDorvoObj::NotifyContainerDeselected() {
  CDorvoObj* o = this;
  while (o && !o->HasSelection()) {
    CDorvoObj* p = o->GetParent();
    if (p && p->IsChildObjectSelected(o)) {
      p->NotifyDeselectedAt(p->FindChild(o));
      return;
    }
    o = p;
  }
}

// ---------------------------------------------------------------------------
// Selecting

void CDorvoObj::SelectChildAtEx(POSITION pos, bool keepInner) {
  if (!pos) {
    ClearSelectionTree(true);
    return;
  }
  if (!keepInner) {
    if (CDorvoObj* c = GetChildAt(pos)) c->ClearSelectionTree(false);
  }
  DeselectAllExcept(pos, false);
  if (IsChildSelected(pos)) return;
  DissolveGroup();
  GetSelection().AddHead(pos);
  EndForeignTextEditing();
  if (CDorvoObj* parent = GetParent()) parent->SelectChildKeepInner(this);
  NotifySelectedAt(pos, true);
}

void CDorvoObj::SelectChildEx(CDorvoObj* object, bool keepInner) {
  if (!object) {
    ClearSelectionTree(true);
    return;
  }
  if (!keepInner) object->ClearSelectionTree(false);
  if (POSITION pos = FindChild(object)) {
    SelectChildAtEx(pos, keepInner);
    return;
  }
  SelectOnly(object, false);
  if (CDorvoObj* parent = GetParent()) parent->SelectChildKeepInner(this);
  NotifySelected(object, true);
}

void CDorvoObj::SelectChild(CDorvoObj* object) {
  NotifyContainerDeselected();
  SelectChildEx(object, false);
  if (object) NotifySelected(object, true);
}

void CDorvoObj::SelectChildAt(POSITION pos) {
  NotifyContainerDeselected();
  SelectChildAtEx(pos, false);
  if (pos) NotifySelectedAt(pos, true);
}

void CDorvoObj::AddToSelectionEx(POSITION pos, bool invalidate, bool mayBeSelected) {
  if (!pos) return;
  if (!HasSelection()) {
    SelectChildAt(pos);
    return;
  }
  NotifyContainerDeselected();
  if (CDorvoObj* c = GetChildAt(pos)) c->ClearSelectionTree(false);
  if (HasSingleSelection()) {
    if (CDorvoObj* only = GetFirstSelectedChild()) only->ClearSelectionTree(false);
  }
  if (invalidate && MayInvalidate(this)) UpdateAllViews();
  CPosList& sel = GetSelection();
  POSITION entry = mayBeSelected ? sel.Find(pos) : nullptr;
  if (!entry) {
    DissolveGroup();
    sel.AddHead(pos);
    EndForeignTextEditing();
  } else if (entry != sel.GetHeadPosition()) {
    DissolveGroup();
    sel.RemoveAt(entry);
    sel.AddHead(pos);
    EndForeignTextEditing();
  }
  if (invalidate && MayInvalidate(this)) {
    if (CDorvoObj* group = ModelServices().GetGroupTransformObject()) group->Invalidate();
  }
  NotifySelectedAt(pos, invalidate);
}

void CDorvoObj::ToggleSelectionAt(POSITION pos) {
  if (IsChildSelected(pos)) {
    DeselectPosition(pos);
  } else {
    AddToSelection(pos, true);
  }
}

bool CDorvoObj::DeselectPosition(POSITION pos) {
  if (!pos) return false;
  bool removed = false;
  CPosList& sel = GetSelection();
  POSITION entry = sel.Find(pos);
  CDorvoObj* child = GetChildAt(pos);
  if (entry && child) {
    child->ClearSelectionTree(false);
    CDorvoObj* group = ModelServices().GetGroupTransformObject();
    if (group && MayInvalidate(this)) group->Invalidate();
    // The child's own clearing may have changed our list: find the entry again.
    entry = sel.Find(pos);
    if (entry) {
      const bool wasPrimary = entry == sel.GetHeadPosition();
      DissolveGroup();
      sel.RemoveAt(entry);
      removed = true;
      EndForeignTextEditing();
      if (wasPrimary && !sel.IsEmpty() && MayInvalidate(this) && !ModelServices().GetGroupTransformObject()) {
        if (CDorvoObj* primary = GetFirstSelectedChild()) primary->Invalidate();
      }
      NotifyDeselectedAt(pos);
    }
  }
  if (!HasSelection()) NotifyUp(this);
  return removed;
}

void CDorvoObj::Deselect(CDorvoObj* object) {
  if (!object) return;
  if (POSITION pos = FindChild(object)) {
    DeselectPosition(pos);
    return;
  }
  DeselectInSubLists(object);
  NotifyDeselected(object);
}

void CDorvoObj::SelectRange(CDorvoObj* a, CDorvoObj* b, bool deselectOutside) {
  if (!a || !b) return;
  CDorvoObjList& children = GetChildren();
  int ia = -1, ib = -1, i = 0;
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p), ++i) {
    CDorvoObj* c = children.GetAt(p);
    if (c == a && ia < 0) ia = i;
    if (c == b && ib < 0) ib = i;
  }
  if (ia < 0 || ib < 0) return;
  if (ib < ia) std::swap(a, b);
  bool inRange = false;
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (c == a) inRange = true;
    if (inRange) {
      AddToSelection(p, false);
    } else if (deselectOutside && c && IsChildSelected(p)) {
      Deselect(c);
    }
    if (c == b && inRange) {
      if (!deselectOutside) break;
      inRange = false;
      // Past b nothing is in range any more (a equal to b closes at once).
      a = nullptr;
    }
  }
  if (MayInvalidate(this)) Invalidate();
}

void CDorvoObj::SelectRangeTo(CDorvoObj* object, bool deselectOutside) {
  if (!object) return;
  SelectRange(GetFirstSelectedChild(), object, deselectOutside);
}

void CDorvoObj::SelectAllChildren(bool includeLocked) {
  ClearSelectionTree(false);
  CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (!c) continue;
    if (!includeLocked && c->IsSymbolObj() && c->IsLocked()) continue;
    // Each child once, into a cleared selection: never found there.
    AddToSelectionEx(FindChild(c), false, false);
  }
}

void CDorvoObj::SelectObjects(const std::vector<CDorvoObj*>& objects, bool toggle, bool add) {
  std::vector<CDorvoObj*> work;
  for (CDorvoObj* o : objects) {
    if (o) work.push_back(o);
  }
  CDorvoObj* common = nullptr;
  bool found = !work.empty();
  // Lift the objects until they share one parent. Every step lifts an entry
  // or the common parent one level, so the loop ends; the bound is a guard.
  size_t steps = 0;
  const size_t maxSteps = 1000000;
  for (size_t i = 0; found && i < work.size() && steps < maxSteps; ++i, ++steps) {
    CDorvoObj* p = work[i]->GetParent();
    if (!p) {
      found = false;  // an object without a parent shares none
      break;
    }
    if (!common) {
      common = p;
      continue;
    }
    if (p == common) continue;
    if (!IsAncestorOf(p, common)) {
      work[i] = p;  // lifted one level
    } else {
      common = p;  // a higher parent: everything is lifted to it
    }
    i = size_t(-1);  // scan again from the start
  }
  if (steps >= maxSteps) found = false;
  if (found && common) {
    bool first = true;
    for (CDorvoObj* o : work) {
      if (toggle) {
        common->ToggleChildSelection(o);
      } else if (first && !add) {
        common->SelectChild(o);
      } else {
        common->AddChildToSelection(o, false);
      }
      first = false;
    }
    if (!toggle) common->InvalidateTimeline();
    return;
  }
  if (!toggle && !add) {
    if (CDorvoObj* root = GetDocObj()) root->ClearSelectionTree(true);
  }
}

void CDorvoObj::DecodeSelectionModifiers(UINT keys, bool shiftOnly, bool& toggleOrAdd, bool& add, bool& range) {
  constexpr UINT kShift = 4, kCtrl = 8;
  toggleOrAdd = (keys & (shiftOnly ? kShift : (kShift | kCtrl))) != 0;
  add = false;
  range = !shiftOnly && (keys & kShift) != 0;
}

void CDorvoObj::SelectSetWithModifiers(const std::vector<CDorvoObj*>& objects, UINT keys, bool shiftOnly,
                                       bool shiftAdds) {
  bool toggle = false, add = false, range = false;
  DecodeSelectionModifiers(keys, shiftOnly, toggle, add, range);
  if (shiftOnly && shiftAdds && toggle) {
    toggle = false;
    add = true;
  }
  SelectObjects(objects, toggle, add);
}

void CDorvoObj::ChangeSelection(CDorvoObj* object, bool toggle, bool add, bool range) {
  if (!object) {
    if (!toggle && !add) {
      if (CDorvoObj* root = GetDocObj()) root->ClearSelectionTree(true);
    }
    return;
  }
  CDorvoObj* parent = object->GetParent();
  if (!parent) return;
  if (range) {
    parent->SelectRangeTo(object, false);
  } else if (toggle) {
    parent->ToggleChildSelection(object);
  } else if (add) {
    parent->AddChildToSelection(object, true);
  } else {
    parent->SelectChild(object);
  }
}

void CDorvoObj::SelectWithModifiers(CDorvoObj* object, UINT keys, bool shiftOnly, bool shiftAdds) {
  bool toggle = false, add = false, range = false;
  DecodeSelectionModifiers(keys, shiftOnly, toggle, add, range);
  if (shiftOnly && shiftAdds && toggle) {
    toggle = false;
    add = true;
  }
  ChangeSelection(object, toggle, add, range);
}

void CDorvoObj::CheckDeviceFontWarnings(bool recursive) {
  if (!IsSymbolObj()) return;
  if (IsTextObj()) {
    RunSelectedTextCheck(*this);
    return;
  }
  if (!recursive) return;
  CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* s = GetChildSymbolAt(p);
    if (s && s != this) s->CheckDeviceFontWarnings(true);
  }
}

// ---------------------------------------------------------------------------
// Stacking order and deletion of the selection

bool CDorvoObj::BringSelectionForward(int n) {
  if (n < 0) return SendSelectionBackward(-n);
  if (n > 1) ModelServices().RefreshAllTrees();
  SymbolChangeGuard guard(HasUsableMask() ? this : nullptr);
  bool moved = false;
  for (int i = 0; i < n && CanBringSelectionForward(); ++i) {
    CDorvoObjList selected;
    CollectSelectedChildren(selected);
    for (POSITION p = selected.GetHeadPosition(); p; p = selected.Next(p)) {
      moved = MoveChildForward(FindChild(selected.GetAt(p))) || moved;
    }
  }
  return moved;
}

bool CDorvoObj::SendSelectionBackward(int n) {
  if (n < 0) return BringSelectionForward(-n);
  if (n > 1) ModelServices().RefreshAllTrees();
  SymbolChangeGuard guard(HasUsableMask() ? this : nullptr);
  bool moved = false;
  for (int i = 0; i < n && CanSendSelectionBackward(); ++i) {
    CDorvoObjList selected;
    CollectSelectedChildren(selected);
    for (POSITION p = selected.GetTailPosition(); p; p = selected.Prev(p)) {
      moved = MoveChildBackward(FindChild(selected.GetAt(p))) || moved;
    }
  }
  return moved;
}

bool CDorvoObj::BringSelectionToFront() {
  return BringSelectionForward(GetChildCount() - int(GetSelection().GetCount()));
}

bool CDorvoObj::SendSelectionToBack() {
  return SendSelectionBackward(GetChildCount() - int(GetSelection().GetCount()));
}

void CDorvoObj::DeleteSelectedChildren() {
  if (!HasSelection()) return;
  SymbolChangeGuard guard(IsSymbolObj() ? this : nullptr);
  CDorvoObjList& children = GetChildren();
  std::vector<POSITION> nodes;
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    if (IsChildSelected(p)) nodes.push_back(p);
  }
  ClearSelectionQuiet();
  auto selectSelf = [this]() {
    if (CDorvoObj* parent = GetParent()) parent->SelectChild(this);
    UpdateAllViews();
  };
  if (KeepsSelectionOnDelete() && !nodes.empty()) {
    POSITION behind = GetChildAfter(nodes.back());
    POSITION front = GetChildBefore(nodes.front());
    if (behind) {
      SelectChildAt(behind);
      if (GetChildAt(behind)) NotifySelectedAt(behind, true);
    } else if (front) {
      SelectChildAt(front);
      if (GetChildAt(front)) NotifySelectedAt(front, true);
    } else {
      selectSelf();
    }
  } else {
    selectSelf();
  }
  for (POSITION node : nodes) {
    CDorvoObj* child = children.GetAt(node);
    DetachChildAt(node, true);
    children.RemoveAt(node);
    if (child) DeleteLater(child);
  }
}

// ---------------------------------------------------------------------------
// Library links over the selection

namespace {

// The selected children that are symbols: the single one, or every selected
// one from the back of the stack to the front.
std::vector<CDorvoObj*> SelectedSymbolsForCopy(CDorvoObj* self) {
  std::vector<CDorvoObj*> out;
  if (self->HasSingleSelection()) {
    CDorvoObj* c = self->GetFirstSelectedChild();
    if (c && c->IsSymbolObj()) out.push_back(c);
    return out;
  }
  CDorvoObjList& children = self->GetChildren();
  for (POSITION p = children.GetTailPosition(); p; p = children.Prev(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (c && c->IsSymbolObj() && self->IsChildSelected(p)) out.push_back(c);
  }
  return out;
}

void UnlinkSymbolTree(CDorvoObj* s, std::vector<CString>& names, int depth) {
  names.push_back(s->GetLibraryLinkName());
  if (s->IsLibraryInstance()) {
    CDorvoObj* replaced = s->SetLibraryLink(CString());
    if (replaced) s = replaced;
  }
  if (depth > 1024) return;
  CDorvoObjList& children = s->GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (c && c->IsSymbolObj()) UnlinkSymbolTree(c, names, depth + 1);
  }
}

void RelinkSymbolTree(CDorvoObj* s, const std::vector<CString>& names, size_t& index, int depth) {
  CString name = index < names.size() ? names[index] : CString();
  ++index;
  if (depth <= 1024) {
    CDorvoObjList& children = s->GetChildren();
    for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
      CDorvoObj* c = children.GetAt(p);
      if (c && c->IsSymbolObj()) RelinkSymbolTree(c, names, index, depth + 1);
    }
  }
  if (!name.IsEmpty()) s->SetLibraryLink(name);
}

}  // namespace

void CDorvoObj::UnlinkSelectionForCopy(std::vector<CString>& names) {
  for (CDorvoObj* s : SelectedSymbolsForCopy(this)) UnlinkSymbolTree(s, names, 0);
}

void CDorvoObj::RelinkSelectionAfterCopy(const std::vector<CString>& names) {
  size_t index = 0;
  for (CDorvoObj* s : SelectedSymbolsForCopy(this)) RelinkSymbolTree(s, names, index, 0);
}
