// Editing operations of symbols: equivalence, invalidation, inserting and
// grouping children, and the conversions into sprites, buttons and library
// links.
#include <algorithm>
#include <optional>

#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "base/content/style_document.h"
#include "model/button_obj.h"
#include "model/doc_root.h"
#include "model/link_rebind_scope.h"
#include "model/model_services.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_change_guard.h"
#include "model/symbol_obj.h"
#include "model/symbol_conversions.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "model/script_bridge.h"

namespace {

UINT g_wrapGrowth = 4096;

IDocRoot* DocOf(const CDorvoObj* o) {
  CDorvoObj* root = o ? o->GetDocObj() : nullptr;
  return root ? root->AsDocRoot() : nullptr;
}

}  // namespace

// Copies through the object stream: the originals go with this symbol's list.
void CSymbolObj::MoveEffectsTo(CSymbolObj& to) {
  if (!HasEffectsList()) return;
  CDorvoObj holder;
  holder.CopyChildrenFrom(m_effects.get());
  std::vector<CEffectObj*> copies;
  while (holder.HasChildren()) {
    POSITION head = holder.GetChildren().GetHeadPosition();
    CDorvoObj* e = holder.GetChildAt(head);
    holder.RemoveChildAtPosition(head);
    if (auto* effect = DYNAMIC_DOWNCAST(CEffectObj, e)) {
      copies.push_back(effect);
    } else if (e) {
      CDorvoObj::DeleteLater(e);
    }
  }
  to.AddEffects(copies);
  DeleteAllEffects();
}

// ---------------------------------------------------------------------------
// Equivalence

bool CSymbolObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const auto* o = DYNAMIC_DOWNCAST(CSymbolObj, other);
  if (!o || !CSimpleSymbolObj::IsEquivalentTo(other)) return false;
  if (IsHiddenOwn() != o->IsHiddenOwn() || IsLockedOwn() != o->IsLockedOwn()) return false;
  // The flags as stored: a flag whose password is set and not unlocked
  // counts as set.
  if (IsConcealScriptOwn() != o->IsConcealScriptOwn() || IsConcealChildrenOwn() != o->IsConcealChildrenOwn() ||
      IsReadonlyScriptOwn() != o->IsReadonlyScriptOwn() || IsReadonlyChildrenOwn() != o->IsReadonlyChildrenOwn() ||
      IsReadonlyPropertiesOwn() != o->IsReadonlyPropertiesOwn() ||
      IsReadonlyParametersOwn() != o->IsReadonlyParametersOwn() || IsExcludedOwn() != o->IsExcludedOwn() ||
      m_structuredView != o->m_structuredView) {
    return false;
  }
  for (int i = 0; i < kPasswordCount; ++i) {
    if (!m_passwords[i].digest.IsEqual(o->m_passwords[i].digest) ||
        m_passwords[i].unlocked != o->m_passwords[i].unlocked || m_passwords[i].stamp != o->m_passwords[i].stamp) {
      return false;
    }
  }
  if (m_ownAspectScale != o->m_ownAspectScale || m_ownAspectResize != o->m_ownAspectResize ||
      m_forcedAspectScale != o->m_forcedAspectScale || m_forcedAspectResize != o->m_forcedAspectResize) {
    return false;
  }
  if (IsMask() != o->IsMask() || m_trackAsMenu != o->m_trackAsMenu || IsMakeHotspot() != o->IsMakeHotspot() ||
      IsTargetableFlag() != o->IsTargetableFlag() || HasPhysics() != o->HasPhysics() ||
      GetButtonStateKind() != o->GetButtonStateKind() || m_preloadMode != o->m_preloadMode) {
    return false;
  }
  if (m_refKind == 10 && !m_refOffset.IsNear(o->m_refOffset, 1e-10)) return false;
  if (m_refKind != o->m_refKind) return false;
  if (m_handleNames != o->m_handleNames || m_handleStrings2 != o->m_handleStrings2 ||
      m_handleCodes1 != o->m_handleCodes1 || m_handleCodes2 != o->m_handleCodes2 ||
      m_handlePoints.size() != o->m_handlePoints.size()) {
    return false;
  }
  for (size_t i = 0; i < m_handlePoints.size(); ++i) {
    if (!m_handlePoints[i].IsNear(o->m_handlePoints[i], 1e-10)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Invalidation, hooks, script properties

void CSymbolObj::Invalidate() {
  if (IsMarkedOrBeingDeleted()) return;
  InvalidateTimeline();
}

void CSymbolObj::InvalidateTimeline() {
  if (IDocRoot* doc = DocOf(this)) doc->InvalidateSymbol(this);
}

namespace {

// After a hook ran: a script the hook changed is set again (so that its
// events are parsed anew) and, in the simple layout, reformatted.
void ReapplyScript(CSymbolObj& s, const CString& before) {
  const CString after = s.GetScriptText();
  if (after == before) return;
  s.SetScriptText(CString(), true);
  s.SetScriptText(after, true);
  if (ScriptFrontEnd().IsSimpleScriptOn()) s.ReformatScript(false);
}

}  // namespace

bool CSymbolObj::RunUpdateEvent() {
  const CString before = GetScriptText();
  const bool ok = CSimpleSymbolObj::RunUpdateEvent();
  ReapplyScript(*this, before);
  return ok;
}

bool CSymbolObj::ApplyParameterChanges() {
  const CString before = GetScriptText();
  const bool ok = CSimpleSymbolObj::ApplyParameterChanges();
  ReapplyScript(*this, before);
  return ok;
}

// ---------------------------------------------------------------------------
// Inserting and grouping children

void CSymbolObj::InsertChild(CSymbolObj* child, bool noLog) {
  if (!child) return;
  if (!noLog) LogChange(CString(u"Insert ") + child->GetNameOrTypeName());
  const CDoublePoint at = GetReferencePoint();
  if (child->IsButtonObj() || child->IsSpriteObj() || child->IsPlainSymbolObj()) {
    const CDoubleRect b = child->GetBoundsRect(nullptr, true, false, -2);
    const CDoublePoint offset = child->GetCurrentReferencePointPos(-2) - b.CenterPoint();
    CMatrix3 linear = child->GetPlacementMatrix();
    linear.SetTranslation(CDoublePoint());
    child->SetPlacementTranslation(at + linear.TransformPoint(offset));
  } else {
    child->SetPlacementTranslation(at);
  }
  child->ClearSelectionQuiet();
  POSITION pos = AddChildHead(child);
  SelectChildAt(pos);
  RecentreIfAllowed();
}

CSymbolObj* CSymbolObj::GroupSelection(CSymbolObj* group) {
  if (!group || !HasSelection()) {
    if (group) DeleteLater(group);
    return nullptr;
  }
  SymbolChangeGuard guard(this);
  std::vector<CDorvoObj*> selected;
  {
    CDorvoObjList list;
    CollectSelectionInOrder(list);
    for (POSITION p = list.GetHeadPosition(); p;) selected.push_back(list.GetNext(p));
  }
  const bool single = selected.size() == 1;
  CDoublePoint c;
  if (!single) {
    auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, GetEnclosingTimeline());
    const int frame = timeline ? timeline->GetCurrentFrame() : -1;
    if (timeline) timeline->SetCurrentFrame(-1, false);
    CDoubleRect b;
    GetSelectionBounds(b, nullptr);
    if (timeline) timeline->SetCurrentFrame(frame, false);
    c = b.CenterPoint();
    CMatrix3 m = group->GetPlacementMatrix();
    m.SetTranslation(c);
    group->SetMatrix(m);
  }
  group->SetParent(this);
  const int rememberedKind = group->m_refKind;
  group->SetReferencePointKind(0, true);
  ClearSelectionWithHook();
  bool inserted = false, moved = false;
  const bool timelineHere = IsSceneObj() || IsSpriteObj();
  // The group's points are settled once, when every member is in: each
  // member added on its own would measure the growing group again.
  std::optional<SymbolChangeGuard> groupGuard(std::in_place, group);
  for (CDorvoObj* o : selected) {
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o);
    if (!s) continue;
    if (single && s->IsVisualObject()) group->SetPlacementTranslation(s->GetPlacementTranslation());
    POSITION pos = FindChild(s);
    if (!pos) continue;
    if (!inserted) {
      InsertChildBefore(pos, group);
      inserted = true;
    }
    if (timelineHere) {
      const CDorvoObjList& effects = s->GetEffectList().GetChildren();
      for (POSITION ep = effects.GetHeadPosition(); ep;) {
        if (auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(ep))) {
          e->SetStartPosition(e->GetStartPosition() - c);
          e->SetEndPosition(e->GetEndPosition() - c);
        }
      }
    } else {
      s->DeleteAllEffects();
    }
    const CDoublePoint shift = single ? group->GetPlacementTranslation() : c;
    if (s->IsVisualObject()) s->SetPlacementTranslation(s->GetPlacementTranslation() - shift);
    // Only a timeline scrolled down needs the member's row.
    if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, this); scene && scene->GetFirstTimelineRow() > 0)
      scene->OnChildTakenOut(GetChildIndex(FindChild(s)));
    RemoveChild(s);
    group->AddChildTail(s);
    group->InvalidateBoundsCache();
    moved = true;
    if (single) {
      group->m_refKind = s->m_refKind;
      group->SetReferencePointOffset(s->GetReferencePointOffset());
      group->m_transformKind = s->m_transformKind;
      group->m_transformOffset = s->m_transformOffset;
    }
  }
  groupGuard.reset();
  if (!single) group->SetReferencePointKind(rememberedKind, true);
  if (!moved) {
    POSITION p = FindChild(group);
    if (p) RemoveChildAtPosition(p);
    DeleteLater(group);
    return nullptr;
  }
  group->Expand(false, false);
  SelectChildAt(FindChild(group));
  group->InvalidateBoundsCache();
  return group;
}

CSymbolObj* CSymbolObj::GroupSelectionIntoSprite() { return GroupSelection(new CSpriteObj(this, true)); }

// ---------------------------------------------------------------------------
// Conversions

CSymbolObj* CSymbolObj::WrapInSprite(bool keepEffects, bool keepScript, bool onlyWithEffects, bool nest) {
  if (onlyWithEffects && !HasEffectsList()) return this;
  CDorvoObj* parent = GetParentObj();
  POSITION pos = parent ? parent->FindChild(this) : nullptr;
  auto* sprite = new CSpriteObj(parent, true);
  CMatrix3 linear = GetPlacementMatrix();
  linear.SetTranslation(CDoublePoint());
  sprite->SetTransformationPointKind(GetTransformationPointKind());
  sprite->StoreTransformationPointOffset(linear.TransformPoint(m_transformOffset));
  sprite->SetName(GetQuotedName());
  if (parent && pos) parent->ReplaceChildAt(pos, sprite);
  if (nest) sprite->AddChildTail(this);
  if (keepEffects) {
    sprite->SetPlacementTranslation(GetPlacementTranslation());
    const CDoublePoint t = GetPlacementTranslation();
    const CDorvoObjList& effects = m_effects->GetChildren();
    for (POSITION ep = effects.GetHeadPosition(); ep;) {
      if (auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(ep))) {
        e->SetStartPosition(e->GetStartPosition() - t);
        e->SetEndPosition(e->GetEndPosition() - t);
      }
    }
    SetPlacementTranslation(CDoublePoint());
  } else {
    sprite->SetPlacementMatrix(GetPlacementMatrix());
    sprite->SetColorTransform(GetColorTransform());
    sprite->SetBlendMode(GetBlendMode());
    sprite->SetFilterListFrom(GetFilterList());
    MoveEffectsTo(*sprite);
    SetPlacementMatrix(CMatrix3());
    SetColorTransform(CColorTransform());
    SetBlendMode(0);
    SetFilterListFrom(CFilterListHandle());
  }
  if (!keepScript) {
    sprite->SetScriptText(GetScriptText(), true);
    SetScriptText(CString(), false);
  }
  sprite->InvalidateBoundsCache();
  sprite->SetReferencePointOffset(linear.TransformPoint(GetReferencePointOffset()));
  sprite->m_refKind = GetReferencePointKind();
  ModelServices().RefreshAllTrees();
  if (nest) {
    const CDoublePoint stage = sprite->GetCurrentReferencePointOnStage(false);
    sprite->MoveOriginToReferencePoint();
    sprite->m_refKind = 0;
    sprite->MoveReferencePointTo(stage);
  }
  return sprite;
}

CSymbolObj* CSymbolObj::ConvertToButton(bool keepEffects, bool keepScript) {
  CDorvoObj* parent = GetParentObj();
  POSITION pos = parent ? parent->FindChild(this) : nullptr;
  auto* button = new CButtonObj(parent);
  button->SetName(GetName());
  button->SetTargetable(IsTargetableFlag());
  button->m_refKind = 0;
  button->SetAutoOverState(true);
  button->SetAutoDownState(true);
  button->SetAutoHitState(true);
  button->CreateDefaultStates();
  if (keepEffects) {
    button->SetPlacementTranslation(GetPlacementTranslation());
  } else {
    button->SetPlacementMatrix(GetPlacementMatrix());
    button->SetColorTransform(GetColorTransform());
    MoveEffectsTo(*button);
    SetPlacementMatrix(CMatrix3());
    SetColorTransform(CColorTransform());
  }
  if (!keepScript) {
    button->SetScriptText(GetScriptText(), true);
    SetScriptText(CString(), false);
  }
  // Only a symbol that still has effects needs a clip of its own inside
  // the state (the effects play on the clip's timeline); any other goes into
  // the state as it is.
  CSymbolObj* sprite = WrapInSprite(true, true, true, true);
  if (keepEffects && sprite != this) {
    // The wrap moved the clip's origin onto the symbol's reference point:
    // the button stands there, so that the clip at the state's origin shows
    // the content where the symbol showed it.
    button->SetPlacementTranslation(sprite->GetPlacementTranslation());
  }
  {
    CMemFile file(g_wrapGrowth);
    CArchive out(&file, CArchive::store, 4096);
    SetArchiveDocument(out, GetDocObj());
    out.WriteObject(sprite);
    out.Close();
    const ULONGLONG half = file.GetLength() / 2;
    while (g_wrapGrowth < half && g_wrapGrowth < (1u << 30)) g_wrapGrowth *= 2;
  }
  // The sprite took this symbol's place in the parent; the button takes it
  // over, the sprite goes into the up state.
  POSITION spritePos = parent ? parent->FindChild(sprite) : nullptr;
  // The sprite's list node goes with it: the button goes in after the child
  // before it (or first).
  POSITION before = spritePos ? parent->GetChildBefore(spritePos) : nullptr;
  if (spritePos) parent->RemoveChildAtPosition(spritePos);
  const CDorvoObjList& states = button->GetChildren();
  for (POSITION sp = states.GetHeadPosition(); sp;) {
    auto* state = DYNAMIC_DOWNCAST(CSymbolObj, states.GetNext(sp));
    if (!state || state->IsButtonStateKind(kHitState)) continue;
    state->m_refKind = 0;
    sprite->SetPlacementTranslation(CDoublePoint());
    state->AddChildTail(sprite);
    state->SetReferencePointOffset(sprite->GetReferencePointOffset());
    state->m_refKind = sprite->m_refKind;
    state->m_transformOffset = sprite->m_transformOffset;
    state->m_transformKind = sprite->m_transformKind;
    state->InvalidateBoundsCache();
    state->MoveOriginToReferencePoint();
    break;
  }
  button->SetUseBoundingBox(!IsGraphicObj());
  button->Expand(false, false);
  button->SetReferencePointOffset(sprite->GetReferencePointOffset());
  button->m_refKind = sprite->m_refKind;
  button->m_transformOffset = sprite->m_transformOffset;
  button->m_transformKind = sprite->m_transformKind;
  button->InvalidateBoundsCache();
  if (parent) {
    if (spritePos) {
      if (before) {
        parent->InsertChildAfter(before, button);
      } else {
        parent->AddChildHead(button);
      }
    } else if (pos) {
      parent->InsertChildBefore(pos, button);
    } else {
      parent->AddChildHead(button);
    }
  }
  return button;
}

CSymbolObj* NewGroupFromSelection(CSymbolObj& container) {
  return container.GroupSelection(new CSymbolObj(&container));
}

CSymbolObj* NewButtonFromSelection(CSymbolObj& container) {
  CSymbolObj* const self = &container;
  CSymbolObj* group = NewGroupFromSelection(container);
  if (!group) return nullptr;
  auto* button = new CButtonObj(self);
  button->SetAutoOverState(true);
  button->SetAutoDownState(true);
  button->SetAutoHitState(true);
  button->CreateDefaultStates();
  group->MoveEffectsTo(*button);
  button->SetScriptText(group->GetRawScriptText(), true);
  // Buttons inside the group become plain content; the scan starts again
  // after each, as the ungrouped states now stand in its place.
  for (bool again = true; again;) {
    again = false;
    const CDorvoObjList& children = group->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      POSITION here = pos;
      auto* inner = DYNAMIC_DOWNCAST(CButtonObj, children.GetNext(pos));
      if (!inner) continue;
      const CDorvoObjList& states = inner->GetChildren();
      for (POSITION sp = states.GetHeadPosition(); sp;) {
        if (auto* state = DYNAMIC_DOWNCAST(CSymbolObj, states.GetNext(sp))) state->SetButtonStateKind(CSymbolObj::kNoState);
      }
      if (inner->Ungroup(group, here)) {
        if (!inner->GetParentObj()) CDorvoObj::DeleteLater(inner);
        again = true;
        break;
      }
    }
  }
  self->InsertChildBefore(self->FindChild(group), button);
  const CDorvoObjList& states = button->GetChildren();
  for (POSITION sp = states.GetHeadPosition(); sp;) {
    auto* state = DYNAMIC_DOWNCAST(CSymbolObj, states.GetNext(sp));
    if (!state || state->IsButtonStateKind(CSymbolObj::kHitState)) continue;
    state->DeleteChildren();
    state->CopyChildrenFrom(group);
    state->SetReferencePointOffset(group->GetReferencePointOffset());
    state->SetStoredReferencePointKind(group->GetStoredReferencePointKind());
    state->SetTransformationPointKind(group->GetStoredTransformationPointKind());
    state->StoreTransformationPointOffset(group->GetTransformationPointOffset());
    state->InvalidateBoundsCache();
    state->MoveOriginToReferencePoint();
  }
  button->SetUseBoundingBox(true);
  CMatrix3 shown;
  group->GetMatrix(shown);
  button->SetMatrix(shown);
  button->Expand(false, false);
  if (POSITION at = self->FindChild(group)) self->RemoveChildAtPosition(at);
  CDorvoObj::DeleteLater(group);
  self->SelectChild(button);
  button->InvalidateBoundsCache();
  return button;
}

void ReplaceButtonsByStates(CSymbolObj& symbol) {
  const CDorvoObjList& children = symbol.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    POSITION here = pos;
    auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (!child) continue;
    auto* button = DYNAMIC_DOWNCAST(CButtonObj, child);
    POSITION first = button ? button->GetChildren().GetHeadPosition() : nullptr;
    if (auto* state = first ? DYNAMIC_DOWNCAST(CSymbolObj, button->GetChildAt(first)) : nullptr) {
      button->RemoveChildAtPosition(first);
      // The content stands where the button showed it, and is no button
      // state any more.
      state->SetButtonStateKind(CSymbolObj::kNoState);
      state->SetPlacementMatrix(state->GetPlacementMatrix().Multiply(button->GetPlacementMatrix()));
      CColorTransform cx = state->GetColorTransform();
      cx.Concat(button->GetColorTransform());
      state->SetColorTransform(cx);
      state->AssignName(button->GetName());
      symbol.ReplaceChildAt(here, state);
      CDorvoObj::DeleteLater(button);
      child = state;
    }
    child->DeleteOnEvents();
    ReplaceButtonsByStates(*child);
  }
}

namespace {

// Converts each selected symbol (skipping, with `skipReadOnly`, those whose
// children are read-only) and selects what the conversions answered; false
// when a conversion answered nothing.
template <class Convert>
bool ConvertEachSelected(CSymbolObj& container, bool skipReadOnly, Convert convert) {
  std::vector<CSymbolObj*> selected;
  {
    CDorvoObjList list;
    container.CollectSelectionInOrder(list);
    for (POSITION p = list.GetHeadPosition(); p;) {
      if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, list.GetNext(p))) selected.push_back(s);
    }
  }
  container.ClearSelectionWithHook();
  bool all = true;
  std::vector<CSymbolObj*> made;
  for (CSymbolObj* s : selected) {
    if (skipReadOnly && s->IsReadonlyChildren()) continue;
    CSymbolObj* result = convert(*s);
    if (!result) {
      all = false;
      continue;
    }
    made.push_back(result);
  }
  container.ClearSelection();
  for (CSymbolObj* m : made) {
    if (POSITION at = container.FindChild(m)) container.AddToSelection(at, true);
  }
  return all;
}

}  // namespace

bool ConvertSelectionToSprites(CSymbolObj& container, bool keepEffects, bool keepScript, bool skipReadOnly) {
  return ConvertEachSelected(container, skipReadOnly, [&](CSymbolObj& s) {
    return s.WrapInSprite(keepEffects, keepScript, false, true);
  });
}

bool ConvertSelectionToButtons(CSymbolObj& container, bool keepEffects, bool keepScript, bool skipReadOnly) {
  // A button answers itself: it is selected again.
  return ConvertEachSelected(container, skipReadOnly,
                             [&](CSymbolObj& s) { return s.ConvertToButton(keepEffects, keepScript); });
}

CSymbolObj* CSymbolObj::AddToLibraryAsLink(const CString& name) {
  IDocRoot* doc = DocOf(this);
  if (IsLibraryInstance() || !doc) return this;
  // The library copy is the symbol as the wrap below leaves it: untransformed
  // and without effects (they go to the clip). It goes to the library before
  // anything else changes, so that a library that takes nothing leaves the
  // tree as it was.
  CSymbolObj* copy = DuplicateThroughArchive();
  if (!copy) return this;
  copy->SetPlacementMatrix(CMatrix3());
  copy->SetColorTransform(CColorTransform());
  copy->SetBlendMode(0);
  copy->SetFilterListFrom(CFilterListHandle());
  copy->DeleteAllEffects();
  copy->SetName(name);
  CDorvoObj* master = doc->AddSymbolToLibrary(copy, 0);
  if (master != copy) DeleteLater(copy);
  if (!master) return this;
  CSymbolObj* sprite = WrapInSprite(false, true, false, false);
  CDorvoObj* linked = sprite->SetLibraryLink(master->GetName());
  if (auto* m = DYNAMIC_DOWNCAST(CSimpleSymbolObj, master)) m->UpdateCachedPlacement(nullptr, true);
  // The symbol itself no longer stands anywhere: it was wrapped without
  // nesting and its library copy took its content (its parent link still
  // names the list it left).
  CDorvoObj* parent = GetParentObj();
  if (!parent || !parent->FindChild(this)) DeleteLater(this);
  return DYNAMIC_DOWNCAST(CSymbolObj, linked) ? static_cast<CSymbolObj*>(linked) : sprite;
}

namespace {

// The walk of LinkPastedSymbolsToLibrary: the names, the running index and
// the dialog of one paste, and whether its dialog was cancelled.
struct PasteLinkWalk {
  const std::vector<CString>& names;
  size_t& index;
  IPasteInstanceDialog& dialog;
  bool cancelled = false;

  void Walk(CDorvoObj& parent, const CDorvoObj* stopAt) {
    const CDorvoObjList& children = parent.GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      CDorvoObj* child = children.GetNext(pos);
      if (child == stopAt) break;
      auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, child);
      if (!symbol) continue;
      if (symbol->HasChildren()) Walk(*symbol, nullptr);
      // A list shorter than the pasted symbols leaves the rest unnamed.
      const CString name = index < names.size() ? names[index] : CString();
      ++index;
      if (!name.IsEmpty()) Link(*symbol, name);
    }
  }

  // The symbol is replaced in place (the walk's next position stays good).
  void Link(CSymbolObj& symbol, const CString& name) {
    if (!dialog.MakeUniqueName(name, symbol.GetRuntimeClass())) {
      symbol.AddToLibraryAsLink(name);
      return;
    }
    if (cancelled) return;
    if (!dialog.IsApplyToAll() && !dialog.DoModal()) {
      // A cancelled dialog answers every later conflict of the paste.
      cancelled = true;
      return;
    }
    switch (dialog.GetChoice()) {
      case IPasteInstanceDialog::kLinkToExisting:
        symbol.SetLibraryLink(name);
        break;
      case IPasteInstanceDialog::kRenameLibraryContent:
        symbol.AddToLibraryAsLink(dialog.GetNewName());
        break;
      case IPasteInstanceDialog::kLinkToOther:
        if (const CString picked = dialog.GetPickedItemName(); !picked.IsEmpty()) symbol.SetLibraryLink(picked);
        break;
      default:  // a copy that breaks the link: the symbol stays as pasted
        break;
    }
  }
};

}  // namespace

void LinkPastedSymbolsToLibrary(CDorvoObj& container, const std::vector<CString>& names, size_t& index,
                                const CDorvoObj* stopAt, IPasteInstanceDialog& dialog) {
  PasteLinkWalk walk{names, index, dialog};
  walk.Walk(container, stopAt);
}

namespace {

// Deep copies of the source's children join the target's children.
void CopyMasterChildrenInto(CSymbolObj& target, CSymbolObj& source) {
  std::vector<CSymbolObj*> children;
  const CDorvoObjList& list = source.GetChildren();
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, list.GetNext(pos))) children.push_back(s);
  for (CSymbolObj* child : children) {
    CSymbolObj* copy = child->DuplicateThroughArchive();
    if (!copy) continue;
    target.AddChildTail(copy);
    copy->SetParent(&target);
  }
  target.InvalidateBoundsCache();
}

}  // namespace

CDorvoObj* CSymbolObj::AttachToMaster(CDorvoObj* oldMaster, CDorvoObj* newMaster) {
  if (IsMarkedOrBeingDeleted()) return this;
  auto* master = DYNAMIC_DOWNCAST(CSymbolObj, newMaster);
  if (master == this) {
    ClearLibraryLinkRaw();
    return this;
  }
  if (master && IsSpriteObj()) {
    SetReferencePointKind(master->GetReferencePointKind(), false);
    SetReferencePointOffsetKeepingOrigin(master->GetReferencePointOffset(), false);
    DeleteChildren();
    // A clip that becomes an instance drops its script (the master brings
    // its own); an instance bound again to its master keeps the script set
    // on it.
    if (!CLinkRebindScope::IsRebinding(this)) SetScriptText(CString(), false);
    return CSimpleSymbolObj::AttachToMaster(oldMaster, newMaster);
  }
  if (master) {
    const CString linkName = master->GetName();
    CSymbolObj* wrapper = WrapInSprite(false, true, false, false);
    if (wrapper != this) {
      static_cast<CSymbolObj*>(wrapper)->CopyAttributesFrom(*this);
      CSimpleSymbolObj::AttachToMaster(oldMaster, nullptr);
      ClearLibraryLinkRaw();
      wrapper->SetLibraryLink(linkName);
      // Wrapped without nesting: this symbol stands nowhere any more (its
      // parent link still names the list it left).
      CDorvoObj* parent = GetParentObj();
      if (!parent || !parent->FindChild(this)) DeleteLater(this);
      return wrapper;
    }
  }
  // Unlinked from a master it drew: the object keeps the look it had, as
  // an independent copy of the master's children and script.
  auto* former = DYNAMIC_DOWNCAST(CSymbolObj, oldMaster);
  if (!newMaster && former && former != this && !former->IsMarkedOrBeingDeleted() && !HasChildren()) {
    CDorvoObj* result = CSimpleSymbolObj::AttachToMaster(oldMaster, nullptr);
    CopyMasterChildrenInto(*this, *former);
    if (IsSpriteObj() && GetRawScriptText().IsEmpty()) SetScriptText(former->GetRawScriptText(), false);
    return result;
  }
  return CSimpleSymbolObj::AttachToMaster(oldMaster, newMaster);
}

