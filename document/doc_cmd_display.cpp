// Display commands of the movie document: hide, lock and outline the
// selected objects while the movie is edited; the stage's grid, guides and
// snapping; the size report of the movie's export; the movie's own help.
#include <algorithm>
#include <vector>

#include "document/button_states.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/button_obj.h"
#include "model/symbol_obj.h"
#include "platform/services.h"

namespace doccmd::display {

namespace {
// The flags of GetSelectionFlagState.
enum { kHidden, kLocked, kOutline };
}  // namespace

bool CanHide(CDocObj& root, UINT id) {
  if (!rules::SelectionInside(root)) return false;
  const int state = root.GetSelectionFlagState(kHidden);
  // Hide: some item is not hidden; Show: some item is hidden.
  return id == kHide || id == kHideButton ? state != 1 : state >= 0;
}

bool Hide(CDocObj& root, UINT id) {
  const auto change = id == kHideToggle ? CDocObj::kFlagToggle
                      : id == kHide || id == kHideButton ? CDocObj::kFlagSet
                                                         : CDocObj::kFlagClear;
  return root.ChangeSelectionHidden(change);
}

int HideCheck(CDocObj& root, UINT) { return root.GetSelectionFlagState(kHidden) >= 0 ? 1 : 0; }

bool CanLock(CDocObj& root, UINT id) {
  if (!rules::SelectionInside(root)) return false;
  const int state = root.GetSelectionFlagState(kLocked);
  return id == kLock || id == kLockButton ? state != 1 : state >= 0;
}

bool Lock(CDocObj& root, UINT id) {
  const auto change = id == kLockToggle ? CDocObj::kFlagToggle
                      : id == kLock || id == kLockButton ? CDocObj::kFlagSet
                                                         : CDocObj::kFlagClear;
  return root.ChangeSelectionLocked(change);
}

int LockCheck(CDocObj& root, UINT) { return root.GetSelectionFlagState(kLocked) >= 0 ? 1 : 0; }

bool Outline(CDocObj& root, UINT) { return root.ToggleSelectionOutline(); }

int OutlineCheck(CDocObj& root, UINT) { return root.GetSelectionFlagState(kOutline) == 1 ? 1 : 0; }

bool AllExcept(CDocObj& root, UINT id) {
  return id == kHideAllExcept ? root.HideAllExceptSelection() : root.LockAllExceptSelection();
}

namespace {

CDocObj::LayoutAid AidOf(UINT id) {
  if (id >= kShowGridFirst && id <= kShowGridLast) return CDocObj::kAidShowGrid;
  if (id >= kSnapGridFirst && id <= kSnapGridLast) return CDocObj::kAidSnapGrid;
  if (id >= kShowGuidesFirst && id <= kShowGuidesLast) return CDocObj::kAidShowGuides;
  if (id >= kSnapGuidesFirst && id <= kSnapGuidesLast) return CDocObj::kAidSnapGuides;
  if (id >= kSnapHandlesFirst && id <= kSnapHandlesLast) return CDocObj::kAidSnapHandles;
  if (id >= kSnapPixelsFirst && id <= kSnapPixelsLast) return CDocObj::kAidSnapPixels;
  return CDocObj::kAidLockGuides;
}

}  // namespace

// A setting of the stage, not an edit of the movie: no undo entry.
bool ToggleAid(CDocObj& root, UINT id) {
  root.SetLayoutAid(AidOf(id), !root.GetLayoutAid(AidOf(id)));
  return false;
}

int AidCheck(CDocObj& root, UINT id) { return root.GetLayoutAid(AidOf(id)) ? 1 : 0; }

bool CanRemoveGuides(CDocObj& root, UINT) { return rules::HasScene(root) && root.HasAnyGuides(); }

bool RemoveGuides(CDocObj& root, UINT) { return root.RemoveAllGuides(); }

// What an export would write, section by section; changes nothing.
bool ShowExportReport(CDocObj& root, UINT) {
  CString report, error;
  if (BuildExportSizeReport(root, report, &error)) AfxMessageBox(report, MB_OK | MB_ICONINFORMATION);
  else if (!error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);  // empty: the user kept the symbol editor
  return false;
}

namespace {
CDorvoDoc* DocumentOf(CDocObj& root) { return dynamic_cast<CDorvoDoc*>(root.GetOwnerDocument()); }
}  // namespace

bool HasMovieHelp(CDocObj& root, UINT) {
  CDorvoDoc* doc = DocumentOf(root);
  return doc && !doc->MovieHelpPage().IsEmpty();
}

bool ShowMovieHelp(CDocObj& root, UINT) {
  if (CDorvoDoc* doc = DocumentOf(root)) doc->ShowMovieHelp();
  return false;
}

}  // namespace doccmd::display

// Playing on the stage: what each command plays, when it can, and the
// mark of the one playing. Playing changes nothing in the movie.
namespace doccmd::play {

bool CanPlay(CDocObj& root, UINT id) {
  if (!rules::HasScene(root) || !root.CanPlay()) return false;
  if (id == kPlayMovie) {
    // A movie clip open in place plays as a timeline, not as the movie;
    // nor does the movie play while a symbol is being edited.
    if (root.IsEditingSymbol()) return false;
    CSymbolObj* open = DYNAMIC_DOWNCAST(CSymbolObj, root.GetCurrentTimelineOpen());
    return !(open && open->IsSpriteObj());
  }
  if (!root.GetPlayTimeline()) return false;
  return id != kPlayEffect || root.GetEffectSelectionOwner() != nullptr;
}

bool Play(CDocObj& root, UINT id) {
  switch (id) {
    case kPlayMovie: root.PlayMovie(); break;
    case kPlayTimeline: root.PlayTimeline(); break;
    case kPlayEffect: root.PlayEffect(); break;
    default: root.PreviewSelectedFrames(false); break;
  }
  return false;
}

int PlayCheck(CDocObj& root, UINT id) {
  if (!root.IsPlaying()) return 0;
  const int mode = root.GetPlayMode();
  switch (id) {
    case kPlayMovie: return mode == CDocObj::kPlayMovie ? 1 : 0;
    case kPlayTimeline: return mode == CDocObj::kPlayTimeline || mode == CDocObj::kPlayFrames ? 1 : 0;
    case kPlayEffect: return mode == CDocObj::kPlayEffect ? 1 : 0;
    default: return mode == CDocObj::kPlayFrames ? 1 : 0;
  }
}

bool CanStop(CDocObj& root, UINT) { return root.IsPlaying(); }

bool Stop(CDocObj& root, UINT) {
  root.StopPlaying();
  return false;
}

// The switch is the stage's way of showing the movie, not a change to it:
// no undo entry.
bool CanPreviewFrame(CDocObj& root, UINT) {
  return rules::HasScene(root) && !root.IsPlaying() && root.GetPlayTimeline() != nullptr;
}

bool PreviewFrame(CDocObj& root, UINT) {
  root.SetFramePreviewMode(root.IsFramePreviewActive() ? 0 : 1);
  return false;
}

int PreviewFrameCheck(CDocObj& root, UINT) { return root.IsFramePreviewActive() ? 1 : 0; }

// Rewind and Go To End also need a stage that can play the movie; the
// steps only the preview.
bool CanMoveFrame(CDocObj& root, UINT id) {
  if (!rules::HasScene(root) || root.IsPlaying() || !root.IsFramePreviewActive()) return false;
  return id == kStepBack || id == kStepForward || root.CanPlay();
}

bool MoveFrame(CDocObj& root, UINT id) {
  switch (id) {
    case kRewind: root.MovePreviewFrame(CDocObj::kPreviewRewind); break;
    case kGoToEnd: root.MovePreviewFrame(CDocObj::kPreviewToEnd); break;
    case kStepBack: root.MovePreviewFrame(CDocObj::kPreviewStepBack); break;
    default: root.MovePreviewFrame(CDocObj::kPreviewStepForward); break;
  }
  return false;
}

}  // namespace doccmd::play

namespace doccmd::display {

namespace {
// The buttons that hold the selected objects, each once.
std::vector<CButtonObj*> EnclosingButtons(CDocObj& root) {
  std::vector<CButtonObj*> buttons;
  for (CSymbolObj* object : root.GetSelectedObjects()) {
    auto* button = dynamic_cast<CButtonObj*>(object ? object->GetEnclosingButton() : nullptr);
    if (button && std::find(buttons.begin(), buttons.end(), button) == buttons.end()) buttons.push_back(button);
  }
  return buttons;
}
bool AllShowAllStates(const std::vector<CButtonObj*>& buttons) {
  return !buttons.empty() &&
         std::all_of(buttons.begin(), buttons.end(), [](const CButtonObj* b) { return b->IsShowAllStates(); });
}
}  // namespace

bool CanShowAllStates(CDocObj& root, UINT) { return rules::HasScene(root) && !EnclosingButtons(root).empty(); }

// Every enclosing button shows all its states, or, when every one already
// does, none does.
bool ShowAllStates(CDocObj& root, UINT) {
  const std::vector<CButtonObj*> buttons = EnclosingButtons(root);
  if (buttons.empty()) return false;
  const bool on = !AllShowAllStates(buttons);
  return button_states::Change(buttons, [on](CButtonObj& b) { b.SetShowAllStates(on); });
}

int ShowAllStatesCheck(CDocObj& root, UINT) { return AllShowAllStates(EnclosingButtons(root)) ? 1 : 0; }

}  // namespace doccmd::display
