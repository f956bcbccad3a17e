// The document's structure operations: scenes, frames and keyframes,
// empty clips and buttons, grouping, conversion and breaking apart, scene
// splitting and merging, effects on the selection, and library symbols
// and their instances.
#include <algorithm>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "model/button_obj.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_conversions.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "text/text_obj.h"

namespace {

CString TimelineName(CSymbolObj* s) { return s ? s->GetNameOrTypeName() : CString(); }

std::vector<CSceneObj*> ScenesOf(CDocObj& root) {
  std::vector<CSceneObj*> out;
  const CDorvoObjList& list = root.GetSceneList();
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (auto* s = DYNAMIC_DOWNCAST(CSceneObj, list.GetNext(pos))) out.push_back(s);
  return out;
}

// The scene the frame commands work in (a movie clip opened in place is a
// scene too).
CSceneObj* FrameTimeline(CDocObj& root) { return DYNAMIC_DOWNCAST(CSceneObj, root.GetCommandTimeline()); }

// Movie clips take their origin as reference and transformation point, as
// every clip read from a file does: a clip a command made then stores as it
// will load (an undo or redo of the command gives it back unchanged).
void SettleClipPoints(CDorvoObj* node, int depth) {
  if (!node || depth > 256) return;
  if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, node); s && s->IsSpriteObj() && !s->IsLibraryInstance()) {
    if (s->GetStoredReferencePointKind() != 0) s->SetReferencePointKind(0, true);
    if (s->GetStoredTransformationPointKind() != 0) s->SetTransformationPointKind(0);
  }
  const CDorvoObjList& children = node->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) SettleClipPoints(children.GetNext(pos), depth + 1);
}

void SettleSelectedClipPoints(CDocObj& root) {
  for (CSymbolObj* s : root.GetSelectedObjects()) SettleClipPoints(s, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Library symbols

CDorvoObj* CDocObj::AddSymbolToLibrary(CDorvoObj* symbol, int) {
  if (!symbol) return nullptr;
  CContentList* library = EnsureLibrary();
  CString name = symbol->GetName();
  if (name.IsEmpty()) name = symbol->GetNameOrTypeName();
  // A name taken by another item becomes "name_Copy", then
  // "name_Copy_2" and on.
  if (library->FindChildByName(name, nullptr)) {
    const CString base = name;
    name = FormatString(CString(u"%1_Copy"), base);
    for (int i = 2; library->FindChildByName(name, nullptr); ++i) name = FormatString(CString(u"%1_Copy_%2!d!"), base, i);
  }
  if (CDorvoObj* parent = symbol->GetParentObj())
    if (POSITION pos = parent->FindChild(symbol)) parent->RemoveChildAtPosition(pos);
  symbol->SetName(name);
  library->AddChildTail(symbol);
  symbol->SetParent(library);
  return symbol;
}

// ---------------------------------------------------------------------------
// Scenes and frames

bool CDocObj::CanInsertScene() { return !IsEditingSymbol() && HasChildren(); }

CSceneObj* CDocObj::InsertScene() {
  if (!CanInsertScene()) return nullptr;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Insert Scene"));
  // After the scene the user works in.
  CDorvoObj* current = GetCommandTimeline();
  while (current && current->GetParentObj() != this) current = current->GetParentObj();
  auto* scene = new CSceneObj(this);
  // A name no other scene has: "Scene n".
  int n = GetChildCount() + 1;
  while (FindChildByName(FormatString(CString(u"Scene %1!d!"), n), nullptr)) ++n;
  scene->SetName(FormatString(CString(u"Scene %1!d!"), n));
  POSITION at = current ? FindChild(current) : nullptr;
  if (at) InsertChildAfter(at, scene);
  else AddChildTail(scene);
  ClearSelectionQuiet();
  SelectChild(scene);
  return scene;
}

bool CDocObj::CanEditFrames() {
  CSceneObj* scene = FrameTimeline(*this);
  return scene && !scene->IsReadonlyChildren();
}

bool CDocObj::InsertFramesAtCursor(int count) {
  CSceneObj* scene = FrameTimeline(*this);
  if (!scene || count <= 0 || scene->IsReadonlyChildren()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Insert frame into ") + TimelineName(scene));
  scene->InsertFrames(count);
  return true;
}

bool CDocObj::DeleteFramesAtCursor(int count) {
  CSceneObj* scene = FrameTimeline(*this);
  if (!scene || count <= 0 || scene->IsReadonlyChildren()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Delete frame from ") + TimelineName(scene));
  scene->DeleteFrames(count);
  return true;
}

bool CDocObj::InsertKeyframeAtCursor() {
  CSceneObj* scene = FrameTimeline(*this);
  if (!scene || scene->IsReadonlyChildren()) return false;
  std::vector<CSymbolObj*> targets = GetSelectedObjects();
  if (targets.empty()) return false;
  const int frame = std::max(scene->GetCurrentFrame(), 0);
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Insert keyframe into ") + TimelineName(scene));
  bool any = false;
  for (CSymbolObj* s : targets) {
    if (s->HasKeyframeAt(frame)) continue;
    CMatrix3 m;
    CColorTransform cx;
    s->GetMatrixAtFrame(m, frame, nullptr);
    s->GetColorTransformAtFrame(cx, frame);
    any = s->AddShowKeyframe(frame, m, cx, true) || any;
  }
  if (!any && group.HasRecorded()) UndoLastState();
  return any;
}

CSymbolObj* CDocObj::InsertEmptyMovieClip() {
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || owner->IsReadonlyChildren()) return nullptr;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Insert movie clip into ") + TimelineName(owner));
  auto* clip = new CSpriteObj(owner, false);
  clip->SetName(CString(u"Movie Clip"));
  // A clip's origin is its reference and transformation point.
  clip->SetStoredReferencePointKind(0);
  clip->SetTransformationPointKind(0);
  owner->ClearSelection();
  owner->InsertChild(clip, true);
  return clip;
}

CSymbolObj* CDocObj::InsertEmptyButton() {
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || owner->IsReadonlyChildren()) return nullptr;
  // A button never holds another button.
  if (owner->IsButtonObj() || owner->GetEnclosingButton()) return nullptr;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Insert button into ") + TimelineName(owner));
  auto* button = new CButtonObj(owner);
  button->SetName(CString(u"Button"));
  button->SetAutoOverState(true);
  button->SetAutoDownState(true);
  button->SetAutoHitState(true);
  button->CreateDefaultStates();
  owner->ClearSelection();
  owner->InsertChild(button, true);
  return button;
}

// ---------------------------------------------------------------------------
// Grouping, conversion, breaking apart

bool CDocObj::HasSelectionInside() { return !GetSelectedObjects().empty(); }

CSymbolObj* CDocObj::GroupSelectionAs(GroupKind kind) {
  if (!CanTransformSelection()) return nullptr;
  CSymbolObj* owner = GetSelectionOwner();
  if (owner->IsButtonObj()) return nullptr;
  static const char16_t* const kLabels[] = {u"Group selection as group within ",
                                             u"Group selection as moveiclip within ",
                                             u"Group selection as button within "};
  CDocEditGroup group(this);
  RecordCommandState(CString(kLabels[kind]) + TimelineName(owner));
  CSymbolObj* made = nullptr;
  switch (kind) {
    case kGroupAsGroup: made = NewGroupFromSelection(*owner); break;
    case kGroupAsMovieClip: made = owner->GroupSelectionIntoSprite(); break;
    case kGroupAsButton: made = NewButtonFromSelection(*owner); break;
  }
  SettleClipPoints(made, 0);
  return made;
}

bool CDocObj::UngroupSelection() {
  if (!CanTransformSelection()) return false;
  CSymbolObj* owner = GetSelectionOwner();
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  // Only groups, clips and buttons have members to stand on their own.
  if (std::none_of(selected.begin(), selected.end(), [](CSymbolObj* s) { return s->HasChildren() && !s->IsLibraryInstance(); }))
    return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Ungroup selection within ") + TimelineName(owner));
  return owner->UngroupSelection(true);
}

bool CDocObj::ConvertSelection(GroupKind kind, bool keepEffects, bool keepEvents) {
  if (!CanTransformSelection()) return false;
  CSymbolObj* owner = GetSelectionOwner();
  static const char16_t* const kLabels[] = {u"Group each as group within ", u"Group each as moveiclip within ",
                                             u"Group each as button within "};
  CDocEditGroup group(this);
  RecordCommandState(CString(kLabels[kind]) + TimelineName(owner));
  switch (kind) {
    case kGroupAsMovieClip: {
      const bool done = ConvertSelectionToSprites(*owner, keepEffects, keepEvents, true);
      SettleSelectedClipPoints(*this);
      return done;
    }
    case kGroupAsButton: {
      const bool done = ConvertSelectionToButtons(*owner, keepEffects, keepEvents, true);
      SettleSelectedClipPoints(*this);
      return done;
    }
    case kGroupAsGroup: {
      // A graphic symbol of each: a plain group holding the object alone.
      std::vector<CSymbolObj*> made;
      for (CSymbolObj* s : GetSelectedObjects()) {
        if (s->IsReadonlyChildren()) continue;
        owner->ClearSelection();
        owner->SelectChild(s);
        if (CSymbolObj* g = NewGroupFromSelection(*owner)) made.push_back(g);
      }
      owner->ClearSelection();
      for (CSymbolObj* g : made) owner->AddChildToSelection(g, true);
      return !made.empty();
    }
  }
  return false;
}

bool CDocObj::BreakSelection(BreakKind kind) {
  if (!CanTransformSelection()) return false;
  CSymbolObj* owner = GetSelectionOwner();
  static const char16_t* const kLabels[] = {u"Break apart within ", u"Split each into shapes within ",
                                             u"Split each into letters within ", u"Split each into pieces within "};
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  CDocEditGroup group(this);
  RecordCommandState(CString(kLabels[kind]) + TimelineName(owner));
  owner->ClearSelection();
  bool any = false;
  for (CSymbolObj* s : selected) {
    if (s->IsReadonlyProperties()) continue;
    bool done = false;
    switch (kind) {
      case kBreakApart: done = s->BreakApart(owner, owner->FindChild(s)); break;
      case kBreakIntoShapes: done = s->BreakIntoShapes(); break;
      case kBreakIntoLetters: done = s->BreakIntoLetters(); break;
      case kBreakIntoPieces:
        if (auto* t = DYNAMIC_DOWNCAST(CTextObj, s)) done = t->BreakIntoPieces(false, false, true, false, 0, 4, 4, 0, 0);
        else done = s->BreakIntoPieces();
        break;
    }
    // A broken text or shape leaves its parent and is the caller's.
    if (done && !s->GetParentObj()) {
      s->DeleteContents();
      CDorvoObj::DeleteLater(s);
    }
    any = done || any;
  }
  if (!any && group.HasRecorded()) UndoLastState();
  return any;
}

// ---------------------------------------------------------------------------
// Splitting and merging scenes

bool CDocObj::CanSplitCurrentScene() {
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, GetCommandTimeline());
  return scene && !scene->IsSpriteObj() && scene->GetParentObj() == this && scene->GetChildCount() >= 2;
}

int CDocObj::SplitCurrentScene() {
  if (!CanSplitCurrentScene()) return 0;
  auto* scene = static_cast<CSceneObj*>(GetCommandTimeline());
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Split into scenes"));
  const int made = scene->SplitScene();
  if (made < 2 && group.HasRecorded()) UndoLastState();
  return made;
}

bool CDocObj::CanMergeSelectedScenes() {
  int selected = 0;
  for (CSceneObj* s : ScenesOf(*this))
    if (IsChildObjectSelected(s)) ++selected;
  return selected >= 2;
}

bool CDocObj::MergeSelectedScenes() {
  if (!CanMergeSelectedScenes()) return false;
  std::vector<CSceneObj*> selected;
  for (CSceneObj* s : ScenesOf(*this))
    if (IsChildObjectSelected(s)) selected.push_back(s);
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Merge scenes"));
  CSceneObj* first = selected.front();
  for (size_t i = 1; i < selected.size(); ++i) {
    CSceneObj* other = selected[i];
    first->AppendScene(other, first->GetFrameCountForExport());
    if (POSITION pos = FindChild(other)) {
      DeselectPosition(pos);
      DeleteChildAt(pos);
    }
  }
  ClearSelectionQuiet();
  SelectChild(first);
  return true;
}

// ---------------------------------------------------------------------------
// Effects

bool CDocObj::CanAddEffectToSelection(int commandId) {
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  return std::any_of(selected.begin(), selected.end(), [&](CSymbolObj* s) { return s->IsAddEffectCommandEnabled(commandId); });
}

bool CDocObj::AddEffectToSelection(int commandId) {
  if (!CanAddEffectToSelection(commandId)) return false;
  CSymbolObj* owner = GetSelectionOwner();
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Add effect within ") + TimelineName(owner));
  bool any = false;
  for (CSymbolObj* s : GetSelectedObjects())
    if (s->IsAddEffectCommandEnabled(commandId)) any = s->AddEffectByCommand(commandId, true) || any;
  return any;
}

// ---------------------------------------------------------------------------
// Library instances

bool CDocObj::AddSelectionToLibrary(const CString& name) {
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || owner->IsReadonlyChildren()) return false;
  std::vector<CSymbolObj*> selected = GetSelectedObjects();
  selected.erase(std::remove_if(selected.begin(), selected.end(), [](CSymbolObj* s) { return s->IsLibraryInstance(); }),
                 selected.end());
  if (selected.empty()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Add to library ") + TimelineName(owner));
  owner->ClearSelection();
  for (CSymbolObj* s : selected) {
    const CString itemName = name.IsEmpty() ? s->GetNameOrTypeName() : name;
    CSymbolObj* linked = s->AddToLibraryAsLink(itemName);
    if (linked && linked->GetParentObj() == owner) owner->AddChildToSelection(linked, true);
  }
  return true;
}

CSymbolObj* CDocObj::InsertLibraryInstance(const CString& name) {
  CSymbolObj* owner = GetSelectionOwner();
  auto* master = DYNAMIC_DOWNCAST(CSymbolObj, FindLibrarySymbol(name));
  if (!owner || !master || owner->IsReadonlyChildren() || CDorvoObj::IsAncestorOf(master, owner)) return nullptr;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Insert ") + name);
  auto* instance = new CSpriteObj(owner, false);
  instance->SetName(name);
  instance->SetStoredReferencePointKind(0);
  instance->SetTransformationPointKind(0);
  owner->ClearSelection();
  owner->InsertChild(instance, true);
  CDorvoObj* linked = instance->SetLibraryLink(name);
  auto* result = DYNAMIC_DOWNCAST(CSymbolObj, linked);
  if (result) result->InvalidateBoundsCache();
  return result;
}

bool CDocObj::BreakSelectionLibraryLinks() {
  std::vector<CSymbolObj*> linked = GetSelectedObjects();
  linked.erase(std::remove_if(linked.begin(), linked.end(), [](CSymbolObj* s) { return !s->IsLibraryInstance(); }),
               linked.end());
  if (linked.empty()) return false;
  CSymbolObj* owner = GetSelectionOwner();
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Break library link within ") + TimelineName(owner));
  for (CSymbolObj* s : linked) {
    CDorvoObj* unlinked = s->SetLibraryLink(CString());
    SettleClipPoints(unlinked ? unlinked : s, 0);
  }
  return true;
}

std::vector<CSymbolObj*> CDocObj::FindLibraryInstances(const CString& name) {
  std::vector<CSymbolObj*> out;
  std::vector<CDorvoObj*> stack;
  const CDorvoObjList& scenes = GetSceneList();
  for (POSITION pos = scenes.GetHeadPosition(); pos;) stack.push_back(scenes.GetNext(pos));
  if (m_pLibrary) stack.push_back(m_pLibrary);
  while (!stack.empty()) {
    CDorvoObj* o = stack.back();
    stack.pop_back();
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o); s && s->GetLibraryLinkName() == name) out.push_back(s);
    const CDorvoObjList& children = o->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) stack.push_back(children.GetNext(pos));
  }
  return out;
}

bool CDocObj::ClearSelectionEffects() {
  std::vector<CSymbolObj*> items = GetSelectedObjects();
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](CSymbolObj* s) { return s->IsLibraryInstance() || !s->HasEffectsList(); }),
              items.end());
  if (items.empty()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Clear Object Effects"));
  for (CSymbolObj* s : items) {
    s->DeleteAllEffects();
    s->ResetFrameMatrixCache();
    s->Invalidate();
  }
  return true;
}

bool CDocObj::ClearSelectionScript() {
  std::vector<CSymbolObj*> items = GetSelectedObjects();
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](CSymbolObj* s) {
                               return s->IsLibraryInstance() || s->IsReadonlyScript() || s->GetRawScriptText().IsEmpty();
                             }),
              items.end());
  if (items.empty()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Clear Object Script"));
  for (CSymbolObj* s : items) s->SetScriptText(CString(), false);
  return true;
}
