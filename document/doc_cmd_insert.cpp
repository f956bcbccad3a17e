// Insert commands of the movie document: scenes, frames and seconds,
// keyframes and motion paths, empty movie clips and buttons, splitting and merging scenes.
#include <cmath>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "model/scene_obj.h"

namespace doccmd::insert {

bool Scene(CDocObj& root, UINT) { return root.InsertScene() != nullptr; }

bool CanFrames(CDocObj& root, UINT) { return rules::HasScene(root) && root.CanEditFrames(); }

// Frames: as many as the selected frame range holds, at its first frame,
// or one at the current frame; seconds: the frame rate, halves up.
bool Frames(CDocObj& root, UINT id) {
  int count = 1;
  if (id == kInsertSecond || id == kDeleteSecond) {
    count = std::max(1, int(std::floor(root.GetFrameRate() + 0.5)));
  } else if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root.GetCommandTimeline())) {
    int start = -1, end = -1;
    scene->GetFrameSelection(start, end);
    if (start >= 0 && end >= start) {
      count = end - start + 1;
      scene->SetCurrentFrame(start, false);
    }
  }
  return id == kInsertFrame || id == kInsertSecond ? root.InsertFramesAtCursor(count) : root.DeleteFramesAtCursor(count);
}

bool Keyframe(CDocObj& root, UINT) { return root.InsertKeyframeAtCursor(); }

bool CanMotionPath(CDocObj& root, UINT) { return root.CanAddMotionPath(); }

// With the options the dialog left (the velocity the movie used last when
// there are none).
bool MotionPath(CDocObj& root, UINT) { return root.AddMotionPath(root.ReadMotionPathOptions()); }

bool MovieClip(CDocObj& root, UINT) { return root.InsertEmptyMovieClip() != nullptr; }

bool CanButton(CDocObj& root, UINT) {
  CSymbolObj* owner = root.GetSelectionOwner();
  return rules::EditableTarget(root) && !owner->IsButtonObj() && !owner->GetEnclosingButton();
}

bool Button(CDocObj& root, UINT) { return root.InsertEmptyButton() != nullptr; }

bool CanSplitScene(CDocObj& root, UINT) { return root.CanSplitCurrentScene(); }

bool SplitScene(CDocObj& root, UINT) { return root.SplitCurrentScene() >= 2; }

bool CanMergeScenes(CDocObj& root, UINT) { return root.CanMergeSelectedScenes(); }

bool MergeScenes(CDocObj& root, UINT) { return root.MergeSelectedScenes(); }

bool CanLibrarySymbol(CDocObj& root, UINT) { return !root.GetInsertableLibraryNames().empty(); }

// The items the dialog picked (the frame shows it first).
bool LibrarySymbol(CDocObj& root, UINT) { return !root.InsertLibraryItems(root.TakeLibraryPick()).empty(); }

}  // namespace doccmd::insert
