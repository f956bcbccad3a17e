// Insert commands of the movie document: scenes, frames and seconds,
// keyframes and motion paths, empty movie clips and buttons, splitting and merging scenes.
#include <algorithm>
#include <cmath>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "effects/types/effect_transform.h"
#include "model/effect_list.h"
#include "model/cached_options.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "platform/services.h"

namespace doccmd::insert {

// The frame's command that shows the effect settings panel.
constexpr UINT kEffectPanelCommand = 34084;
// "You can't insert a button inside a button"
constexpr UINT kButtonInButton = 7109;

static void ReturnToDefaultTool(CDocObj& root) {
  // The select tool, as its command chooses it: the new object or scene is
  // selected and ready to be moved, not drawn over.
  if (auto* doc = dynamic_cast<CDorvoDoc*>(root.GetMovieDocument())) doc->GetWindows().RunFrameCommand(doc, 33350);
}

bool Scene(CDocObj& root, UINT) {
  if (!root.InsertScene()) return false;
  ReturnToDefaultTool(root);
  return true;
}

namespace {

// The timeline the frame commands work in (never the symbol editor's).
CSceneObj* FrameTarget(CDocObj& root) {
  auto* t = DYNAMIC_DOWNCAST(CSceneObj, root.GetCommandTimeline());
  return t && !t->IsSymbolEditor() ? t : nullptr;
}

// An effect of the children considered ends on the timeline's last frame:
// all children while nothing inside the timeline is selected, else the
// selected ones.
bool AnEffectEndsOnLastFrame(CSceneObj& t, int frameCount) {
  const CDorvoObjList& children = t.GetChildren();
  const bool all = !t.HasSelection();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    const POSITION here = pos;
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (!s || (!all && !t.IsChildSelected(here))) continue;
    for (CEffectObj* e : s->GetEffectList().GetEffects())
      if (e->GetLastFrame() + 1 == frameCount) return true;
  }
  return false;
}

// The selected frame range in order, or -1, -1.
void OrderedRange(const CSceneObj& t, int& first, int& last) {
  t.GetFrameSelection(first, last);
  if (first > last) std::swap(first, last);
  if (first < 0) first = last = -1;
}

}  // namespace

// Frames go in where the timeline has content: at a frame before its end,
// or at its end when an effect ends there; frames go out where there are
// frames.
bool CanFrames(CDocObj& root, UINT id) {
  if (!rules::HasScene(root) || !root.CanEditFrames()) return false;
  CSceneObj* t = FrameTarget(root);
  if (!t) return false;
  const int count = t->GetFrameCountForExport();
  const int current = t->GetCurrentFrame();
  int first = -1, last = -1;
  OrderedRange(*t, first, last);
  const bool range = first >= 0;
  if (id == kDeleteFrame || id == kDeleteSecond) return (!range || first < count) && (range || current < count);
  if (t->HasChildren() && current >= count && !AnEffectEndsOnLastFrame(*t, count)) return false;
  return range ? first < count : current < count;
}

// Frames: as many as the selected frame range holds (in either direction),
// at its first frame, or one at the current frame; seconds: the frame
// rate, halves up.
bool Frames(CDocObj& root, UINT id) {
  int count = 1;
  if (id == kInsertSecond || id == kDeleteSecond) {
    count = std::max(1, int(std::floor(root.GetFrameRate() + 0.5)));
  } else if (CSceneObj* scene = FrameTarget(root)) {
    int first = -1, last = -1;
    OrderedRange(*scene, first, last);
    if (first >= 0) {
      count = last - first + 1;
      scene->SetCurrentFrame(first, false);
    }
  }
  return id == kInsertFrame || id == kInsertSecond ? root.InsertFramesAtCursor(count) : root.DeleteFramesAtCursor(count);
}

// A keyframe can go where a selected object has no effect yet, where its
// effects are all over, before an effect that starts later, or inside a
// move; not where an effect ends or inside another kind of effect.
bool CanKeyframe(CDocObj& root, UINT) {
  CSceneObj* t = FrameTarget(root);
  if (!t || t->GetCurrentFrame() == -1 || !rules::SelectionInside(root)) return false;
  const int frame = t->GetCurrentFrame();
  for (CSymbolObj* s : root.GetSelectedObjects()) {
    bool enables = true;
    for (CEffectObj* e : s->GetEffectList().GetEffects()) {
      if (e->GetLastFrame() == frame) {
        enables = false;
        break;
      }
      if (e->GetStartFrame() > frame) break;
      if (e->GetLastFrame() > frame) {
        enables = DYNAMIC_DOWNCAST(CEffectTransform, e) != nullptr;
        break;
      }
    }
    if (enables) return true;
  }
  return false;
}

bool Keyframe(CDocObj& root, UINT) {
  if (!root.InsertKeyframeAtCursor()) return false;
  // The effect the new key selected is shown in the effect settings panel
  // when the user asked for it.
  const std::vector<CSymbolObj*> selected = root.GetSelectedObjects();
  if (selected.size() == 1 && selected.front()->GetFirstSelectedEffect() && IsShowEffectSettingsOn())
    if (auto* doc = dynamic_cast<CDorvoDoc*>(root.GetMovieDocument()))
      doc->GetWindows().RunFrameCommand(doc, kEffectPanelCommand);
  return true;
}

bool CanMotionPath(CDocObj& root, UINT) { return root.CanAddMotionPath(); }

// With the options the dialog left (the velocity the movie used last when
// there are none).
bool MotionPath(CDocObj& root, UINT) { return root.AddMotionPath(root.ReadMotionPathOptions()); }

bool MovieClip(CDocObj& root, UINT) {
  if (!root.InsertEmptyMovieClip()) return false;
  ReturnToDefaultTool(root);
  return true;
}

bool CanButton(CDocObj& root, UINT) {
  CSymbolObj* owner = root.GetSelectionOwner();
  return rules::EditableTarget(root) && !owner->IsButtonObj() && !owner->GetEnclosingButton();
}

bool Button(CDocObj& root, UINT) {
  if (!root.InsertEmptyButton()) {
    AfxMessageBox(kButtonInButton, MB_OK | MB_ICONERROR);
    return false;
  }
  ReturnToDefaultTool(root);
  return true;
}

bool CanSplitScene(CDocObj& root, UINT) { return root.CanSplitSelectedScenes(); }

bool SplitScene(CDocObj& root, UINT) { return root.SplitSelectedScenes() >= 2; }

bool CanMergeScenes(CDocObj& root, UINT) { return root.CanMergeSelectedScenes(); }

bool MergeScenes(CDocObj& root, UINT) { return root.MergeSelectedScenes(); }

bool CanLibrarySymbol(CDocObj& root, UINT) { return !root.GetInsertableLibraryNames().empty(); }

// The items the dialog picked (the frame shows it first).
bool LibrarySymbol(CDocObj& root, UINT) { return !root.InsertLibraryItems(root.TakeLibraryPick()).empty(); }

int ImportKindOf(UINT id, bool* toLibrary) {
  struct SImportCommand {
    UINT id;
    int kind;
    bool toLibrary;
  };
  static constexpr SImportCommand kCommands[] = {
      {kImportSound, 0, false},          {kImportVideo, 1, false},          {kImportImage, 2, false},
      {kImportAnimation, 3, false},      {kImportVector, 4, false},         {kImportText, 5, false},
      {kImportSoundToLibrary, 0, true},  {kImportSoundToLibrary2, 0, true}, {kImportVideoToLibrary, 1, true},
      {kImportImageToLibrary, 2, true},  {kImportAnimationToLibrary, 3, true}, {kImportVectorToLibrary, 4, true},
      {kImportTextToLibrary, 5, true},
  };
  for (const SImportCommand& c : kCommands)
    if (c.id == id) {
      if (toLibrary) *toLibrary = c.toLibrary;
      return c.kind;
    }
  return -1;
}

bool Import(CDocObj& root, UINT id) {
  bool toLibrary = false;
  const int kind = ImportKindOf(id, &toLibrary);
  if (kind < 0) return false;
  // The user picks the files and answers the importers' questions: no
  // busy pointer over the dialogs (each importer shows its own while it
  // reads).
  Services().EndWaitCursor();
  const bool imported = root.ImportWithDialog(kind, toLibrary) != nullptr;
  Services().BeginWaitCursor();
  return imported;
}

}  // namespace doccmd::insert
