// The document's structure operations: scenes, frames and keyframes,
// empty clips and buttons, grouping, conversion and breaking apart, scene
// splitting and merging, effects on the selection, and library symbols
// and their instances.
#include <algorithm>
#include <string>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "effects/effect_base.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "effects/types/effect_transform.h"
#include "model/button_obj.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "model/symbol_conversions.h"
#include "model/symbol_obj.h"
#include "model/util/script_text.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "text/text_obj.h"

namespace {

// Bounds the number of pieces in a random cut. A grid cut is bounded by kMaxPieceRows instead,
// which applies to columns and rows separately, so a grid yields 100 times 100, or 10000, cells at
// most.
constexpr int kMaxPieces = 2000;
constexpr int kMaxPieceRows = 100;
// Text shown when a library symbol would be placed inside itself, either directly or somewhere
// below one of its own descendants.
constexpr UINT kInstanceOfItself = 6010;
// The library name of an object that has none.
constexpr UINT kUntitledName = 7822;
constexpr UINT kDefaultSceneText = 6303;

// The tail of the undo labels. A null timeline gives an empty string, so a label then ends after
// its fixed words.
CString TimelineName(CSymbolObj* s) { return s ? s->GetNameOrTypeName() : CString(); }

// Copies the scene pointers out of the list in movie order. A caller can then delete scenes while
// going through the copy without losing its place in the list.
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
  // Goes through the whole tree below the node, and stops at null or beyond 256 levels, where the
  // nodes stay as they are. A library instance keeps its own points, but its children are still
  // visited.
  if (!node || depth > 256) return;
  if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, node); s && s->IsSpriteObj() && !s->IsLibraryInstance()) {
    // The stored kinds are compared first, so a clip already at kind 0 gets no setter call.
    if (s->GetStoredReferencePointKind() != 0) s->SetReferencePointKind(0, true);
    if (s->GetStoredTransformationPointKind() != 0) s->SetTransformationPointKind(0);
  }
  const CDorvoObjList& children = node->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) SettleClipPoints(children.GetNext(pos), depth + 1);
}

// Works on the selection as it is at the time of the call, so it has to follow a command that
// leaves its new clips selected.
void SettleSelectedClipPoints(CDocObj& root) {
  for (CSymbolObj* s : root.GetSelectedObjects()) SettleClipPoints(s, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Library symbols

CDorvoObj* CDocObj::AddSymbolToLibrary(CDorvoObj* symbol, int) {
  // Moves the symbol itself into the library; no copy is made. It leaves its old parent's child
  // list before it joins the library's, because one object must not stand in two lists.
  if (!symbol) return nullptr;
  CContentList* library = EnsureLibrary();
  CString name = symbol->GetName();
  if (name.IsEmpty()) name = symbol->GetNameOrTypeName();
  // A name taken by another item becomes "name_Copy", then
  // "name_Copy_2" and on.
  if (library->FindChildByName(name, nullptr)) {
    // The suffixes are put on the first name and not on the last attempt: when "Star" is taken the
    // attempts are "Star_Copy", "Star_Copy_2", "Star_Copy_3", and not "Star_Copy_Copy".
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

// Records the undo state before the first change, as the commands below do, so that an undo
// returns to the movie without the new scene. The call is refused before that point, and a refusal
// leaves no undo step.
CSceneObj* CDocObj::InsertScene() {
  if (!CanInsertScene()) return nullptr;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Insert Scene"));
  // After the scene the user works in.
  CDorvoObj* current = GetCommandTimeline();
  while (current && current->GetParentObj() != this) current = current->GetParentObj();
  auto* scene = new CSceneObj(this);
  scene->SetName(GetDefaultSceneName());
  // The climb ends either at the child of the document that holds the current timeline or at null.
  // With null, or with a child that is not in the list, the scene goes to the end.
  POSITION at = current ? FindChild(current) : nullptr;
  if (at) InsertChildAfter(at, scene);
  else AddChildTail(scene);
  ClearSelectionQuiet();
  SelectChild(scene);
  return scene;
}

// Builds names until one is free, beginning one above the number of scenes: with three scenes it
// tries 4, and if that name is taken, 5. The search ends because the text changes with the number,
// so the resource text must keep its place for it.
CString CDocObj::GetDefaultSceneName() {
  const CDorvoObjList& scenes = CDorvoObj::GetChildren();
  auto named = [&](const CString& name) {
    for (POSITION pos = scenes.GetHeadPosition(); pos;)
      if (scenes.GetNext(pos)->GetName() == name) return true;
    return false;
  };
  CString name;
  for (int n = int(scenes.GetCount()) + 1;; ++n) {
    name = FormatString(kDefaultSceneText, n);
    // The clean-up comes before the test for a taken name, so the text compared is the text that
    // will be stored. A text of "4.a" would become "_4_a": the underscore goes before a leading
    // digit and replaces a dot, slash or colon.
    if (!name.IsEmpty() && name[0] >= u'0' && name[0] <= u'9') name = CString(u"_") + name;
    name.Replace(u'.', u'_');
    name.Replace(u'/', u'_');
    name.Replace(u':', u'_');
    if (!named(name)) return name;
  }
}

// Unlike InsertScene this adds at the end, asks no permission and records no undo state, so a
// caller that needs either has to see to it first.
CSceneObj* CDocObj::AddNewScene() {
  auto* scene = new CSceneObj(this);
  scene->SetName(GetDefaultSceneName());
  AddChildTail(scene);
  ClearSelectionQuiet();
  SelectChild(scene);
  return scene;
}

bool CDocObj::CanEditFrames() {
  CSceneObj* scene = FrameTimeline(*this);
  return scene && !scene->IsReadonlyChildren();
}

// A count of zero or less, a timeline that is no scene and a locked scene are turned down before
// anything is recorded. DeleteFramesAtCursor keeps the same rules.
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
  // A cursor before the first frame counts as frame 0.
  const int frame = std::max(scene->GetCurrentFrame(), 0);
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Insert keyframe into ") + TimelineName(scene));
  SetEditingMode(1);
  bool any = false;
  // MakeKeyframe stands on the left of the "or" so that it runs for every target. With the flag
  // first, the objects after the first success would get no key. The new effect is selected only
  // when a single object is being keyed.
  for (CSymbolObj* s : targets) any = MakeKeyframe(*s, frame, targets.size() == 1) || any;
  // The recorded state is of no use when no object changed, so it is taken back. HasRecorded
  // guards the undo: without a state from this command, it could reach back to an earlier one.
  if (!any && group.HasRecorded()) UndoLastState();
  // The new key is seen where it holds the object: the stage previews the frame.
  if (any) SetFramePreviewMode(1);
  return any;
}

// Walks the object's effects and takes the first case that fits: a later effect means the gap
// before it gets a new move, an effect ending at the frame means nothing to do, and a move running
// across the frame is split. If none of these occurs, a new move follows the last effect. The walk
// relies on the list being in order of start frame.
bool CDocObj::MakeKeyframe(CSymbolObj& s, int frame, bool selectEffect) {
  // Where the object is at the frame: the new key holds it there.
  CMatrix3 matrix;
  CColorTransform colour;
  // Both values are read before an effect is added or shortened, since such a change would alter
  // what the object looks like at this frame.
  s.GetMatrixAtFrame(matrix, frame, nullptr);
  s.GetColorTransformAtFrame(colour, frame);
  CEffectList& list = s.GetEffectList();
  int reached = 0;
  // The new move covers the frames from start to the key, both included: with start 5 and the key
  // at frame 9 its duration is 5. If no move can be created, the object is left unchanged and the
  // answer is false.
  auto addMove = [&](int start) {
    auto* move = DYNAMIC_DOWNCAST(CEffectBase, ::CreateEffectForCommand(kCommandMoveEffect, &list));
    if (!move) return false;
    move->SetStartFrame(start);
    move->SetDuration(frame - start + 1);
    move->SetEndTransform(matrix, false);
    move->SetEndColor(colour);
    s.AddEffect(move);
    if (selectEffect) s.SelectEffectAt(list.FindChild(move));
    return true;
  };
  for (CEffectObj* e : list.GetEffects()) {
    if (e->GetStartFrame() > frame) return addMove(reached);
    // A key ends at the frame already.
    if (e->GetLastFrame() == frame) return false;
    auto* move = DYNAMIC_DOWNCAST(CEffectTransform, e);
    if (move && e->GetStartFrame() <= frame && frame < e->GetLastFrame()) {
      // The move splits at the frame: its first part ends where the object
      // is then, a copy goes on from there to where the move ended.
      auto* rest = DYNAMIC_DOWNCAST(CEffectBase, ::CreateEffectForCommand(kCommandMoveEffect, &list));
      if (!rest) return false;
      // The copy is taken while the move still has its old end, which is what the second part must
      // arrive at. Doing this after the new end transform is set would leave the object standing
      // still from the key on.
      rest->CopyFrom(*move);
      rest->SetStartFrame(frame + 1);
      // A move over frames 10 to 29, keyed at 15, leaves 29 - 15 = 14 frames for the rest, 16 to
      // 29, and 15 - 10 + 1 = 6 for the first part, 10 to 15. The rest must be measured before the
      // move is shortened, because both read the same effect.
      rest->SetDuration(e->GetLastFrame() - frame);
      rest->SetContinueFromPrevious(true);
      move->SetEndTransform(matrix, false);
      move->SetEndColor(colour);
      move->SetDuration(frame - e->GetStartFrame() + 1);
      s.AddEffect(rest);
      if (selectEffect) s.SelectEffectAt(list.FindChild(rest));
      s.ResetFrameMatrixCache();
      // The function leaves right after adding the second part, so the loop does not go on over an
      // effect list that has just changed.
      return true;
    }
    // Remembers the furthest end among the effects passed so far, which is where a new move starts
    // to fill the gap up to the key.
    reached = std::max(reached, e->GetEndFrame());
  }
  const bool added = addMove(reached);
  s.ResetFrameMatrixCache();
  return added;
}

// The selection has to lie directly in the command timeline. Objects selected inside a group or
// clip further down have another owner and do not qualify.
bool CDocObj::CanAddMotionPath() {
  CSymbolObj* timeline = GetCommandTimeline();
  return timeline && GetSelectionOwner() == timeline && timeline->HasSelection() && !timeline->IsReadonlyChildren();
}

bool CDocObj::AddMotionPath(const SMotionPathOptions& options) {
  enum : UINT { kNotAShapePath = 7208, kSelectMoreThanOne = 7209 };
  if (!CanAddMotionPath()) return false;
  // The check above accepts a timeline of another symbol class, but the frame cursor used below
  // belongs to a scene, so the type is tested again here.
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, GetCommandTimeline());
  if (!timeline) return false;
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  // One object serves as the path and at least one more has to follow it, hence two as the
  // minimum.
  if (selected.size() < 2) {
    AfxMessageBox(kSelectMoreThanOne, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // The path is the object selected last (the head of the selection).
  auto* path = DYNAMIC_DOWNCAST(CGraphicObj, timeline->GetFirstSelectedChild());
  const CShapeCore* core = path ? path->GetOwnCore() : nullptr;
  if (!core || core->GetPartCount() == 0) {
    AfxMessageBox(kNotAShapePath, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const int frame = timeline->GetCurrentFrame();
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Add motion path to selection of ") + TimelineName(timeline));
  SetMotionPathVelocity(options.velocity);
  SetEditingMode(1);
  bool any = false;
  for (CSymbolObj* s : selected) {
    if (s == path) continue;
    // The cursor goes back to the remembered frame before each object, and once more after the
    // loop, so that no object starts from a frame the one before it may have left behind.
    timeline->SetCurrentFrame(frame, false);
    // Whether the path took effect is read from the number of effects: a count that differs from
    // the one before the call counts as success. One such object is enough to keep the command.
    const size_t before = s->GetEffectList().GetEffects().size();
    s->AddMotionEffectsAlongPath(path, options.velocity, options.reverse, options.easeStart, options.easeEnd,
                                 options.acceleration, options.orientToPath ? 1 : 0, options.overrideAngle ? 1 : 0);
    any = s->GetEffectList().GetEffects().size() != before || any;
  }
  timeline->SetCurrentFrame(frame, false);
  if (!any) {
    if (group.HasRecorded()) UndoLastState();
    AfxMessageBox(kNotAShapePath, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The path goes only after the effects are made from it, and the selection is emptied first so
  // that it does not go on naming a deleted object. A path that is no longer among the timeline's
  // children is left alone.
  if (options.removePath) {
    timeline->ClearSelection();
    if (POSITION at = timeline->FindChild(path)) timeline->DeleteChildAt(at);
  }
  timeline->InvalidateBoundsCache();
  // The objects are seen on their paths: the stage previews the frame.
  SetFramePreviewMode(1);
  return true;
}

// The clip goes into the timeline that owns the selection, which may be a group or clip and not
// the scene itself. Null means that there is no such owner or that its children are locked.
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
  // The three automatic states are switched on before CreateDefaultStates runs, so the settings
  // are in place when the states are made.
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

namespace {

// The selected objects a structure command may change: none while the
// timeline holding them is locked or is a button, and no locked object.
std::vector<CSymbolObj*> StructureCandidates(CDocObj& root) {
  // The commands below treat an empty result as a refusal, so a missing owner, a locked one and a
  // button need no separate tests there. The order is that of the selection.
  CSymbolObj* owner = root.GetSelectionOwner();
  std::vector<CSymbolObj*> out;
  if (!owner || owner->IsReadonlyChildren() || owner->IsButtonObj()) return out;
  for (CSymbolObj* s : root.GetSelectedObjects())
    if (!s->IsReadonlyProperties()) out.push_back(s);
  return out;
}

// Both parts are needed: a text with characters but no font runs does not count, and neither does
// an object of another class.
bool IsTextWithCharacters(const CSymbolObj* s) {
  const auto* text = DYNAMIC_DOWNCAST(CTextObj, s);
  return text && !text->text.IsEmpty() && !text->fontRuns.empty();
}

// Gives 0 for an object that is no shape and for a shape without a core of its own, so callers can
// compare the count without testing the type first.
INT_PTR ShapePartCount(const CSymbolObj* s) {
  const auto* shape = DYNAMIC_DOWNCAST(CGraphicObj, s);
  const CShapeCore* core = shape ? shape->GetOwnCore() : nullptr;
  return core ? core->GetPartCount() : 0;
}

// A group whose members may stand on their own: a plain symbol, not an
// instance of a library symbol (its members belong to the library).
bool IsUngroupableGroup(const CSymbolObj* s) {
  return s->IsPlainSymbolObj() && s->HasChildren() && !s->IsLibraryInstance();
}

}  // namespace

bool CDocObj::HasSelectionInside() { return !GetSelectedObjects().empty(); }

bool CDocObj::SelectionHasEffects() {
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  return std::any_of(selected.begin(), selected.end(), [](CSymbolObj* s) { return s->HasEffectsList(); });
}

bool CDocObj::SelectionHasEvents() {
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  return std::any_of(selected.begin(), selected.end(), [](CSymbolObj* s) { return s->HasEvents(); });
}

// Makes one object out of the whole selection, whereas ConvertSelection makes one out of each
// selected object. A null result means that it was refused or that no object came of it.
CSymbolObj* CDocObj::GroupSelectionAs(GroupKind kind, bool convertEffects) {
  if (!CanTransformSelection()) return nullptr;
  CSymbolObj* owner = GetSelectionOwner();
  if (owner->IsButtonObj()) return nullptr;
  // The label is picked with the kind as index, so the order here must match the values of
  // GroupKind: group, movie clip, button. A new kind needs its label in the same place.
  static const char16_t* const kLabels[] = {u"Group selection as group within ",
                                             u"Group selection as moveiclip within ",
                                             u"Group selection as button within "};
  CDocEditGroup group(this);
  RecordCommandState(CString(kLabels[kind]) + TimelineName(owner));
  CSymbolObj* made = nullptr;
  switch (kind) {
    case kGroupAsGroup:
      // A plain group plays no effects of its members: they keep them
      // inside clips of their own, or lose them.
      if (SelectionHasEffects()) {
        // The list is copied first because the branch below empties and rebuilds the selection
        // while going through it.
        const std::vector<CSymbolObj*> selected = GetSelectedObjects();
        if (convertEffects) {
          std::vector<CSymbolObj*> keep;
          // Objects with effects are selected alone and each turned into a clip, then the others
          // join the selection again. The grouping that follows works on the selection, so an
          // object not put back here would stay outside the group.
          owner->ClearSelection();
          for (CSymbolObj* s : selected) {
            if (s->HasEffectsList()) owner->AddChildToSelection(s, true);
            else keep.push_back(s);
          }
          ConvertSelectionToSprites(*owner, true, true, true);
          SettleSelectedClipPoints(*this);
          for (CSymbolObj* s : keep) owner->AddChildToSelection(s, true);
        } else {
          // Without conversion the effects are removed for good, short of an undo. The cached
          // frame matrices go with them, since they were worked out from those effects.
          for (CSymbolObj* s : selected) {
            if (!s->HasEffectsList()) continue;
            s->DeleteAllEffects();
            s->ResetFrameMatrixCache();
          }
        }
      }
      made = NewGroupFromSelection(*owner);
      break;
    case kGroupAsMovieClip: made = owner->GroupSelectionIntoSprite(); break;
    case kGroupAsButton: made = NewButtonFromSelection(*owner); break;
  }
  // Null is accepted here, so a grouping that yielded nothing passes through to the caller.
  SettleClipPoints(made, 0);
  return made;
}

bool CDocObj::CanGroupSelectionAsShape() {
  const std::vector<CSymbolObj*> candidates = StructureCandidates(*this);
  if (candidates.empty()) return false;
  // A sound has no outline to give.
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  // This looks at the whole selection and not just the candidates: a locked sound, which is no
  // candidate, still rules the command out.
  if (std::any_of(selected.begin(), selected.end(), [](CSymbolObj* s) { return s->IsAudioObj(); })) return false;
  if (!CanMergeShapeObjects()) return false;
  // One object able to give an outline is enough, either a shape with a part or a text with
  // characters. Others may be selected along with it.
  return std::any_of(candidates.begin(), candidates.end(), [](CSymbolObj* s) {
    return (ShapePartCount(s) > 0 || IsTextWithCharacters(s)) && !IsLeftOutOfShapeMerge(*s);
  });
}

CSymbolObj* CDocObj::GroupSelectionAsShape(bool emptyOverlaps) {
  if (!CanGroupSelectionAsShape()) return nullptr;
  CSymbolObj* owner = GetSelectionOwner();
  if (owner->IsButtonObj()) return nullptr;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Group selection as shape within ") + TimelineName(owner));
  CSymbolObj* made = MergeSelectionIntoShape(*owner, true);
  // The state was recorded before the merge, so a merge that yields nothing takes it back. The
  // cast on the next line gives null for a null object, which skips the overlap setting.
  if (!made && group.HasRecorded()) UndoLastState();
  if (auto* shape = DYNAMIC_DOWNCAST(CGraphicObj, made)) shape->SetFillOverlaps(!emptyOverlaps);
  return made;
}

bool CDocObj::CanUngroupSelection() {
  const std::vector<CSymbolObj*> candidates = StructureCandidates(*this);
  if (candidates.empty()) return false;
  // In the symbol editor the edited symbol's shapes keep their parts: they
  // are what the library symbol is drawn with.
  const bool splitShapes = !GetSelectionOwner()->IsSymbolEditor();
  // A single candidate with more than one part is enough outside the symbol editor. Otherwise the
  // answer depends on the first candidate that has children: it must be a plain group and not a
  // library instance.
  if (splitShapes && std::any_of(candidates.begin(), candidates.end(),
                                 [](CSymbolObj* s) { return ShapePartCount(s) > 1; }))
    return true;
  const auto first = std::find_if(candidates.begin(), candidates.end(), [](CSymbolObj* s) { return s->HasChildren(); });
  return first != candidates.end() && IsUngroupableGroup(*first);
}

bool CDocObj::UngroupSelection() {
  if (!CanUngroupSelection()) return false;
  CSymbolObj* owner = GetSelectionOwner();
  const bool splitShapes = !owner->IsSymbolEditor();
  const std::vector<CSymbolObj*> candidates = StructureCandidates(*this);
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Ungroup selection within ") + TimelineName(owner));
  bool any = false;
  for (CSymbolObj* s : candidates) {
    // The position is looked up anew for each object, because taking a group or shape apart
    // changes the owner's child list. An object that is no longer there is passed over.
    POSITION at = owner->FindChild(s);
    if (!at) continue;
    if (IsUngroupableGroup(s)) {
      // A group that could not be emptied does not count as a change, and it is not deleted.
      if (!s->Ungroup(owner, at)) continue;
      // The emptied group stands nowhere now.
      if (!s->GetParentObj()) DeleteLater(s);
      any = true;
    } else if (splitShapes && ShapePartCount(s) > 1) {
      // Its parts take its place as shapes of their own, selected as it was.
      any = s->BreakApart(owner, at) || any;
    }
  }
  if (!any && group.HasRecorded()) UndoLastState();
  return any;
}

// One object that can be broken enables the command, so BreakSelection has to expect others in the
// selection that yield nothing. Letters need text with characters, whereas pieces accept a text or
// shape of whatever content.
bool CDocObj::CanBreakSelection(BreakKind kind) {
  const std::vector<CSymbolObj*> candidates = StructureCandidates(*this);
  return std::any_of(candidates.begin(), candidates.end(), [kind](CSymbolObj* s) {
    switch (kind) {
      case kBreakIntoLetters: return IsTextWithCharacters(s);
      // A shape breaks into one shape per part: one part has nothing to
      // break into.
      case kBreakIntoShapes: return IsTextWithCharacters(s) || ShapePartCount(s) > 1;
      case kBreakIntoPieces: return s->IsTextObj() || s->IsGraphicObj();
      case kBreakApart: return s->IsTextObj() || s->IsGraphicObj() || IsUngroupableGroup(s);
    }
    return false;
  });
}

// The two keep flags reach the clip and button conversions; wrapping in plain groups does not use
// them. Afterwards the selection holds the results, which is what the settling of clip points goes
// by.
bool CDocObj::ConvertSelection(GroupKind kind, bool keepEffects, bool keepEvents) {
  if (!CanTransformSelection()) return false;
  if (kind == kGroupAsButton && !CanConvertSelectionToButtons()) return false;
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
        // NewGroupFromSelection wraps whatever is selected, so each object is selected alone
        // first. The groups are gathered on the side and selected together at the end, as the next
        // turn would drop them from the selection.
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
  if (!CanBreakSelection(kind)) return false;
  CSymbolObj* owner = GetSelectionOwner();
  // The order must match the values of BreakKind: apart, shapes, letters, pieces.
  static const char16_t* const kLabels[] = {u"Break apart within ", u"Split each into shapes within ",
                                             u"Split each into letters within ", u"Split each into pieces within "};
  // The objects are copied out before the selection is emptied below. The piece settings are read
  // once, so the whole selection is cut alike.
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  const SPieceSettings pieces = kind == kBreakIntoPieces ? ReadPieceSettings() : SPieceSettings();
  CDocEditGroup group(this);
  RecordCommandState(CString(kLabels[kind]) + TimelineName(owner));
  CWaitCursor wait;
  owner->ClearSelection();
  bool any = false;
  for (CSymbolObj* s : selected) {
    // CanBreakSelection leaves locked objects out of its judgement but lets the command run if
    // another object qualifies, so they have to be skipped here again.
    if (s->IsReadonlyProperties()) continue;
    bool done = false;
    switch (kind) {
      case kBreakApart: done = s->BreakApart(owner, owner->FindChild(s)); break;
      case kBreakIntoShapes: done = s->BreakIntoShapes(); break;
      case kBreakIntoLetters: done = s->BreakIntoLetters(); break;
      case kBreakIntoPieces: done = s->BreakIntoPieces(pieces); break;
    }
    // A broken text or shape leaves its parent and is the caller's (the
    // replaced object may still name the parent it is no longer in).
    CDorvoObj* parent = s->GetParentObj();
    // Success alone is no ground for deleting: an object still among its parent's children is in
    // use and stays. One without a parent, or no longer listed by it, is emptied and then handed
    // to DeleteLater.
    if (done && (!parent || !parent->FindChild(s))) {
      s->DeleteContents();
      CDorvoObj::DeleteLater(s);
    }
    any = done || any;
  }
  if (!any && group.HasRecorded()) UndoLastState();
  return any;
}

SPieceSettings CDocObj::ReadPieceSettings() {
  const CString section(u"Break");
  // The kind is held between 0 and 3. Kind 0 sets the regular grid, 1 sets none of the three
  // flags, 2 sets random, and 3 sets random and random polygons together.
  const int kind = std::clamp(GetProfileInt(section, CString(u"Shape"), 0), 0, 3);
  SPieceSettings s;
  s.randomPolygons = kind == 3;
  s.random = kind > 1;
  s.regularGrid = kind == 0;
  s.triangulate = GetProfileInt(section, CString(u"Triangle"), 0) != 0;
  const int twips = GetProfileInt(section, CString(u"BiggerTwips"), 10);
  // The pieces grow only when the switch is on and the amount is above zero: on with 10 gives 10,
  // while off with 10 or on with -5 gives 0.
  s.inflate = GetProfileInt(section, CString(u"Bigger"), 0) != 0 && twips > 0 ? twips : 0;
  // The counts come from a settings file anyone may edit: a cut into more
  // pieces than anyone could use would never end.
  const int first = GetProfileInt(section, CString(u"Col"), 5);
  const int second = GetProfileInt(section, CString(u"Row"), 5);
  if (s.random) {
    // In a random cut the first number is the piece count: 5000 becomes 2000, and 1 becomes 4 for
    // polygons but stays 1 otherwise. The second number is a seed and no size, so it needs no
    // limit.
    s.columns = std::clamp(first, s.randomPolygons ? 4 : 1, kMaxPieces);
    s.rows = second;  // the seed
  } else {
    // In a grid both numbers are sizes and both are limited: 500 becomes 100, and 0 or less
    // becomes 1, so there is at least one cell.
    s.columns = std::clamp(first, 1, kMaxPieceRows);
    s.rows = std::clamp(second, 1, kMaxPieceRows);
  }
  s.order = std::clamp(GetProfileInt(section, CString(u"Order"), 0), 0, 16);
  s.orderSeed = GetProfileInt(section, CString(u"OrderRnd"), 0);
  return s;
}

// ---------------------------------------------------------------------------
// Splitting and merging scenes

namespace {

// The scenes Split Scene acts on: those selected at the movie's level
// (nothing selected inside the current one), in the order they were
// selected, background scenes and locked ones left out.
std::vector<CSceneObj*> ScenesToSplit(CDocObj& root) {
  std::vector<CSceneObj*> out;
  if (root.IsReadonlyChildren()) return out;
  const std::vector<CSceneObj*> selected = root.GetSelectedScenesToCopy();
  const CPosList& order = root.GetSelection();
  // The newest selection stands at the head, so walking from the tail gives the order in which the
  // scenes were selected.
  for (POSITION p = order.GetTailPosition(); p;) {
    // GetPrev moves p on to the next entry to visit, so the current position is kept before the
    // call and used for the lookup after it.
    const POSITION entry = p;
    order.GetPrev(p);
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root.GetSelectedChildAt(entry));
    if (!scene || std::find(selected.begin(), selected.end(), scene) == selected.end()) continue;
    if (scene->IsBackgroundScene() || scene->IsReadonlyChildren()) continue;
    out.push_back(scene);
  }
  return out;
}

}  // namespace

bool CDocObj::CanSplitSelectedScenes() { return !ScenesToSplit(*this).empty(); }

int CDocObj::SplitSelectedScenes() {
  const std::vector<CSceneObj*> scenes = ScenesToSplit(*this);
  if (scenes.empty()) return 0;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Split into scenes"));
  // One line for each scene in one report.
  CString report;
  int made = 0;
  for (CSceneObj* scene : scenes) {
    // The name is read before the split, so the report uses the one the scene had when the command
    // was given.
    const CString name = scene->GetName();
    const int parts = scene->SplitScene();
    report += parts < 2 ? FormatString(LoadString(6308), name) : FormatString(LoadString(6309), name, parts);
    report += u"\n";
    // Counts the parts of scenes that were really split: results of 3 and 1 make 3, since a scene
    // with fewer than two parts stayed whole. If the total is 0 the undo state is taken back, yet
    // the report is still shown.
    if (parts >= 2) made += parts;
  }
  if (made == 0 && group.HasRecorded()) UndoLastState();
  AfxMessageBox(report, MB_OK);
  return made;
}

// Scenes merge when two or more are selected,
// one after the other with no scene between them left out, all of the same
// kind (background or not), none the symbol editor's.
bool CDocObj::CanMergeSelectedScenes() {
  if (IsReadonlyChildren()) return false;
  int selected = 0;
  bool gap = false, background = false;
  for (CSceneObj* s : ScenesOf(*this)) {
    if (!IsChildObjectSelected(s)) {
      // An unselected scene counts as a gap only after a selected one. Unselected scenes at the
      // start or the end do no harm, but selected, unselected, selected is refused at the third
      // scene.
      gap = selected > 0;
      continue;
    }
    if (gap || s->IsSymbolEditor()) return false;
    // The first selected scene sets the kind, and the later ones are compared with it.
    if (selected == 0) background = s->IsBackgroundScene();
    else if (s->IsBackgroundScene() != background) return false;
    ++selected;
  }
  return selected >= 2;
}

bool CDocObj::MergeSelectedScenes() {
  if (!CanMergeSelectedScenes()) return false;
  // The scenes are collected before the merge, because the loop below deletes them from the
  // document one after the other.
  std::vector<CSceneObj*> selected;
  for (CSceneObj* s : ScenesOf(*this))
    if (IsChildObjectSelected(s)) selected.push_back(s);
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Merge scenes"));
  CSceneObj* first = selected.front();
  // Each scene starts where the one before ends, less the frames it
  // overlaps the next by.
  int at = first->GetFrameCountForExport() - first->GetOverlap();
  for (size_t i = 1; i < selected.size(); ++i) {
    CSceneObj* other = selected[i];
    // With lengths 20, 30 and 10, and an overlap of 5 on the first alone, the second scene starts
    // at 15 and the third at 15 + 30 = 45. The next start is worked out before AppendScene, while
    // the other scene still has its own length.
    const int next = at + other->GetFrameCountForExport() - other->GetOverlap();
    first->AppendScene(other, at);
    at = next;
    if (POSITION pos = FindChild(other)) {
      // The scene is deselected while its position is still valid; after the deletion the
      // selection would name an entry that is gone.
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

bool CDocObj::AddEffectToSelection(int commandId, EffectAddMode mode, bool undoLabel) {
  if (!CanAddEffectToSelection(commandId)) return false;
  CSymbolObj* owner = GetSelectionOwner();
  CDocEditGroup group(this);
  // A caller that passes false gets no undo state from here and has to record its own if the
  // change is to be undone.
  if (undoLabel) RecordCommandState(CString(u"Add effect within ") + TimelineName(owner));
  bool any = false;
  for (CSymbolObj* s : GetSelectedObjects())
    if (s->IsAddEffectCommandEnabled(commandId)) any = s->CreateEffectForCommand(commandId, int(mode)) != nullptr || any;
  return any;
}

// ---------------------------------------------------------------------------
// Library instances

bool CDocObj::AddSelectionToLibrary(const CString& name) {
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || owner->IsReadonlyChildren()) return false;
  std::vector<CSymbolObj*> selected = GetSelectedObjects();
  // Objects already linked to a library symbol are dropped, so a selection of nothing but
  // instances ends without an undo step.
  selected.erase(std::remove_if(selected.begin(), selected.end(), [](CSymbolObj* s) { return s->IsLibraryInstance(); }),
                 selected.end());
  if (selected.empty()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Add to library ") + TimelineName(owner));
  owner->ClearSelection();
  for (CSymbolObj* s : selected) {
    const CString itemName = name.IsEmpty() ? s->GetNameOrTypeName() : name;
    // AddToLibraryAsLink returns the object that stands for the library item from now on. That one
    // is selected in place of the original, provided it sits directly in the owner.
    CSymbolObj* linked = s->AddToLibraryAsLink(itemName);
    if (linked && linked->GetParentObj() == owner) owner->AddChildToSelection(linked, true);
  }
  return true;
}

CString CDocObj::LibraryItemNameFor(CSymbolObj& object, size_t count, const CString& typed) {
  // A single object takes the name the user typed, cleaned by MakeObjectName. If nothing is left
  // of it, the empty result tells the caller to skip the object. For several objects the typed
  // text is not used.
  if (count == 1) return MakeObjectName(typed);
  CString base = object.GetName();
  // "Star(2)": the copy number goes, the counter below makes it unique.
  if (base.Right(1) == CString(u")")) {
    // The brackets must hold at least one character and digits alone. "Star(2)" has length 7 and
    // its bracket at 4, below 7 - 2, so it becomes "Star". "Star()" and "Star(a)" stay whole, and
    // "(2)" becomes empty and falls back to the untitled name.
    const int open = base.ReverseFind(u'(');
    bool digits = open >= 0 && open < base.GetLength() - 2;
    for (int i = open + 1; digits && i < base.GetLength() - 1; ++i) digits = base[i] >= u'0' && base[i] <= u'9';
    if (digits) base = base.Left(open);
  }
  if (base.IsEmpty()) base = LoadString(kUntitledName);
  CString name = MakeObjectName(base);
  // The plain name is tried first, then the counter is put on the base: "Star", "Star_1",
  // "Star_2". Each attempt is cleaned before it is looked up, so the name tested is the name
  // returned.
  for (int counter = 1; FindLibraryContent(name, object.GetRuntimeClass()); ++counter) {
    name = MakeObjectName(base + CString(u"_") + CString::FromUtf8(std::to_string(counter)));
  }
  return name;
}

std::vector<CString> CDocObj::AddObjectsToLibrary(const std::vector<CSymbolObj*>& objects, const CString& typed,
                                                  LibraryAddMode mode, bool replaceItem) {
  std::vector<CString> made;
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || owner->IsReadonlyChildren() || objects.empty()) return made;
  CDocEditGroup group(this);
  bool recorded = false;
  // Linking and moving change what stands in the owner, so the selection is emptied first. Copying
  // leaves the originals in place, and they stay selected.
  if (mode != kLibraryCopy) owner->ClearSelection();
  for (CSymbolObj* s : objects) {
    const CString name = LibraryItemNameFor(*s, objects.size(), typed);
    if (name.IsEmpty()) continue;
    // The state is recorded at the first object with a usable name, which also gives the label. If
    // the names all come out empty, no undo step is left behind.
    if (!recorded) {
      RecordCommandState(CString(u"Add ") + name + CString(u" to library"));
      recorded = true;
      // The user agreed to replace the item of this name: it goes first,
      // so that the new one takes its name.
      if (replaceItem && objects.size() == 1 && m_pLibrary)
        if (CDorvoObj* old = m_pLibrary->FindChildByName(name, nullptr))
          if (POSITION pos = m_pLibrary->FindChild(old)) {
            // The old item leaves the library before the new one is added below, and DeleteLater
            // then takes care of the object itself. Replacing applies to one object only, since
            // several get names chosen to be free.
            m_pLibrary->RemoveChildAtPosition(pos);
            CDorvoObj::DeleteLater(old);
          }
    }
    if (mode == kLibraryLink) {
      CSymbolObj* linked = s->AddToLibraryAsLink(name);
      if (linked && linked->GetParentObj() == owner) owner->AddChildToSelection(linked, true);
    } else if (mode == kLibraryMove) {
      s->MoveToLibrary(name, 0);
    } else {
      s->AddToLibraryAsCopy(name, 0);
    }
    made.push_back(name);
  }
  return made;
}

namespace {

// A new clip in `owner` linked to the library item `name`: the object the
// link yields.
CSymbolObj* PlaceLibraryInstance(CSymbolObj& owner, const CString& name) {
  // The empty clip is inserted into the owner before it is linked. SetLibraryLink may answer with
  // another object than the clip, so callers must go on with the returned pointer. They also have
  // to check beforehand that the owner is not inside the symbol.
  auto* instance = new CSpriteObj(&owner, false);
  instance->SetName(name);
  instance->SetStoredReferencePointKind(0);
  instance->SetTransformationPointKind(0);
  owner.InsertChild(instance, true);
  CDorvoObj* linked = instance->SetLibraryLink(name);
  auto* result = DYNAMIC_DOWNCAST(CSymbolObj, linked);
  if (result) result->InvalidateBoundsCache();
  return result;
}

}  // namespace

CSymbolObj* CDocObj::AddInto(const CString& name, bool noRecord) {
  CSymbolObj* owner = GetSelectionOwner();
  auto* master = DYNAMIC_DOWNCAST(CSymbolObj, FindLibrarySymbol(name));
  if (!owner || !master || owner->IsReadonlyChildren()) return nullptr;
  // A symbol placed in itself, or in something it contains, would hold itself without end. Both
  // cases are refused with a message before an undo state is recorded.
  if (master == owner || CDorvoObj::IsAncestorOf(master, owner)) {
    AfxMessageBox(LoadString(kInstanceOfItself), MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  CDocEditGroup group(this);
  if (!noRecord) RecordCommandState(CString(u"Add into ") + TimelineName(owner));
  owner->ClearSelection();
  CSymbolObj* placed = PlaceLibraryInstance(*owner, name);
  if (placed && placed->GetParentObj() == owner) owner->SelectChild(placed);
  return placed;
}

std::vector<CString> CDocObj::GetInsertableLibraryNames() {
  std::vector<CString> out;
  CSymbolObj* owner = GetSelectionOwner();
  if (!m_pLibrary || !owner || owner->IsReadonlyChildren()) return out;
  const CDorvoObjList& items = m_pLibrary->GetChildren();
  for (POSITION pos = items.GetHeadPosition(); pos;) {
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, items.GetNext(pos));
    // These are the conditions under which InsertLibraryItems would turn a name down, so the list
    // offers no symbol that contains the owner. Items without a name cannot be looked up and are
    // left out too.
    if (!s || s->GetName().IsEmpty() || s == owner || CDorvoObj::IsAncestorOf(s, owner)) continue;
    out.push_back(s->GetName());
  }
  return out;
}

std::vector<CSymbolObj*> CDocObj::InsertLibraryItems(const std::vector<CString>& names) {
  std::vector<CSymbolObj*> created;
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || owner->IsReadonlyChildren()) return created;
  CDocEditGroup group(this);
  for (const CString& name : names) {
    auto* master = DYNAMIC_DOWNCAST(CSymbolObj, FindLibrarySymbol(name));
    if (!master) continue;
    // A symbol that would contain itself gets its message and is skipped, while the remaining
    // names are still placed.
    if (master == owner || CDorvoObj::IsAncestorOf(master, owner)) {
      AfxMessageBox(LoadString(kInstanceOfItself), MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    // Recording waits until a symbol is about to be placed and nothing has been created so far.
    // Names that are missing or refused therefore leave no undo step by themselves.
    if (created.empty()) RecordCommandState(CString(u"Multiple library insert"));
    if (CSymbolObj* instance = PlaceLibraryInstance(*owner, name)) created.push_back(instance);
  }
  if (created.empty()) return created;
  // The new instances are the selection, in the order they were made.
  owner->ClearSelection();
  for (CSymbolObj* instance : created)
    if (instance->GetParentObj() == owner) owner->AddChildToSelection(instance, false);
  UpdateAllViews();
  return created;
}

bool CDocObj::BreakSelectionLibraryLinks() {
  std::vector<CSymbolObj*> linked = GetSelectedObjects();
  // Keeps the library instances and drops the rest, so the command ends without an undo step when
  // there is no link to break.
  linked.erase(std::remove_if(linked.begin(), linked.end(), [](CSymbolObj* s) { return !s->IsLibraryInstance(); }),
               linked.end());
  if (linked.empty()) return false;
  CSymbolObj* owner = GetSelectionOwner();
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Break library link within ") + TimelineName(owner));
  for (CSymbolObj* s : linked) {
    CDorvoObj* unlinked = s->SetLibraryLink(CString());
    // SettleClipPoints passes over library instances, so it can work on this object only once the
    // link is gone. A null answer means that the original object is the one to settle.
    SettleClipPoints(unlinked ? unlinked : s, 0);
  }
  return true;
}

std::vector<CString> CDocObj::GetLinkableLibraryNames() {
  std::vector<CString> out;
  std::vector<CSymbolObj*> selected = GetSelectedObjects();
  // A scene is no object that can stand for a symbol.
  std::erase_if(selected, [](CSymbolObj* s) { return s->IsSceneObj(); });
  if (!m_pLibrary || selected.empty()) return out;
  const CDorvoObjList& items = m_pLibrary->GetChildren();
  for (POSITION pos = items.GetHeadPosition(); pos;) {
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, items.GetNext(pos));
    if (!s || s->GetName().IsEmpty()) continue;
    // A symbol is left out as soon as one selected object is that symbol or lies inside it,
    // because the link would make the symbol contain itself.
    const bool holds = std::any_of(selected.begin(), selected.end(),
                                   [s](CSymbolObj* o) { return o == s || CDorvoObj::IsAncestorOf(s, o); });
    if (!holds) out.push_back(s->GetName());
  }
  return out;
}

bool CDocObj::LinkSelectionToSymbol(const CString& name, bool copy) {
  auto* master = DYNAMIC_DOWNCAST(CSymbolObj, FindLibrarySymbol(name));
  if (!master) return false;
  std::vector<CSymbolObj*> targets;
  for (CSymbolObj* s : GetSelectedObjects()) {
    // Passed over are scenes, the symbol itself, objects inside it and objects whose parent is
    // locked. The others are still linked, and the command fails only if none remains.
    if (s->IsSceneObj() || s == master || CDorvoObj::IsAncestorOf(master, s) || s->IsParentReadonlyChildren())
      continue;
    // Already an instance of it: only a copy changes anything.
    if (!copy && s->GetLibraryMaster() == master) continue;
    targets.push_back(s);
  }
  if (targets.empty()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Link to symbol within ") + TimelineName(GetSelectionOwner()));
  for (CSymbolObj* s : targets) {
    CDorvoObj* linked = s->SetLibraryLink(name);
    if (!linked) continue;
    // A copy is made by linking and then breaking the link again, which leaves the object with the
    // symbol's content but on its own. Each step may return another object, so the pointer is
    // carried along.
    if (copy) {
      CDorvoObj* unlinked = linked->SetLibraryLink(CString());
      linked = unlinked ? unlinked : linked;
    }
    // After a copy this sets the points of the object itself. After a plain link the object is an
    // instance, so its own points stay and only those of the clips below it are considered.
    SettleClipPoints(linked, 0);
  }
  return true;
}

void CDocObj::UnlinkInstancesOf(CDorvoObj& master) {
  for (CSymbolObj* s : FindLibraryInstances(master.GetName())) {
    // The search goes by name, so the master is compared by pointer as well: an object linked
    // under the same name to another symbol keeps its link.
    if (s == &master || s->GetLibraryMaster() != &master) continue;
    CDorvoObj* unlinked = s->SetLibraryLink(CString());
    SettleClipPoints(unlinked ? unlinked : s, 0);
  }
}

std::vector<CSymbolObj*> CDocObj::FindLibraryInstances(const CString& name) {
  std::vector<CSymbolObj*> out;
  std::vector<CDorvoObj*> stack;
  const CDorvoObjList& scenes = GetSceneList();
  for (POSITION pos = scenes.GetHeadPosition(); pos;) stack.push_back(scenes.GetNext(pos));
  // Symbols can use one another, so the library's own content is searched along with the scenes.
  // It is pushed last and therefore visited first, which means that the result does not follow the
  // order of the movie.
  if (m_pLibrary) stack.push_back(m_pLibrary);
  // A stack of its own replaces recursion, so deep nesting costs no call depth. The children of a
  // match are searched too, and the result is a separate list that callers can work through while
  // they change the tree.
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
  // Library instances and objects without effects are dropped before anything is recorded, so an
  // undo step appears only when there is something to clear.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](CSymbolObj* s) { return s->IsLibraryInstance() || !s->HasEffectsList(); }),
              items.end());
  if (items.empty()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Clear Object Effects"));
  for (CSymbolObj* s : items) {
    s->DeleteAllEffects();
    // The cached frame matrices still hold the movement of the deleted effects; without the reset
    // the object could be placed by them.
    s->ResetFrameMatrixCache();
    s->Invalidate();
  }
  return true;
}

bool CDocObj::ClearSelectionScript() {
  std::vector<CSymbolObj*> items = GetSelectedObjects();
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](CSymbolObj* s) {
                               // Instances, objects with a locked script and those whose script is
                               // already empty are left out, so the command records a state only
                               // when a script will really be removed.
                               return s->IsLibraryInstance() || s->IsReadonlyScript() || s->GetRawScriptText().IsEmpty();
                             }),
              items.end());
  if (items.empty()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Clear Object Script"));
  for (CSymbolObj* s : items) s->SetScriptText(CString(), false);
  return true;
}
