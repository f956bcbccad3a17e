/*
 * Carries out what presses, drags and keys on the timeline do to the document: selection, frame
 * events, effect spans, scene overlap, row order, flags and the frame cursor. No state is kept
 * between calls, so the caller passes the document and the objects each time. An edit that is
 * logged opens a DocUpdateScope, calls LogChange before its first change and ends with
 * SetModifiedUp. Changes of selection, expansion or current frame log nothing. MoveEffects commits
 * through CommitEffectSpan, and StepSelection may leave a clip through CloseClip. StepNameDrag,
 * AutoScrollFrames, NextAutoScrollAccel and SteppedFrame are plain arithmetic on their arguments
 * and touch no document.
 */
#include "panels/timeline/timeline_edit.h"

#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace timeline_edit {

namespace {

// The order key serves as the frame number throughout; a negative key means the event has no
// frame. Null is accepted and answers false, so a failed dynamic_cast can be passed straight in.
bool IsFrameEvent(const CEventObj* e) { return e && e->IsAtFrame() && e->GetOrderKey() >= 0; }

// In list order, not sorted by frame. The callers hold a CSymbolScriptLock on the timeline while
// they use the pointers.
std::vector<CEventObj*> FrameEventsOf(CSceneObj& timeline) {
  std::vector<CEventObj*> out;
  const CDorvoObjList& list = timeline.GetEditEvents().GetChildren();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* e = dynamic_cast<CEventObj*>(list.GetNext(pos));
    if (IsFrameEvent(e)) out.push_back(e);
  }
  return out;
}

}  // namespace

std::vector<CEventObj*> SelectedFrameEvents(CSceneObj& timeline) {
  CSymbolScriptLock lock(&timeline);
  std::vector<CEventObj*> out;
  for (CEventObj* e : FrameEventsOf(timeline))
    if (timeline.GetEditEvents().IsChildObjectSelected(e)) out.push_back(e);
  return out;
}

// A plain press on an event that is already selected changes nothing, so a drag that follows can
// carry the whole selection; choosing it alone is left to the caller.
void PressFrameEvent(CDorvoDoc* doc, CSceneObj& timeline, CEventObj& event, bool control, bool shift) {
  DocUpdateScope scope(doc);
  CSymbolScriptLock lock(&timeline);
  CEventList& list = timeline.GetEditEvents();
  const bool selected = list.IsChildObjectSelected(&event);
  CEventObj* first = nullptr;
  // Only the first selected event in list order is wanted: it is the fixed end of a Shift range.
  for (CEventObj* e : SelectedFrameEvents(timeline)) {
    first = e;
    break;
  }
  if (shift && first && first != &event) {
    // Every frame event between the two frames, both ends included.
    const int a = std::min(first->GetOrderKey(), event.GetOrderKey());
    // The range only adds. With 10 and 20 selected, a Shift press on 5 takes 10 as the other end,
    // selects everything from 5 to 10 and leaves 20 selected.
    const int b = std::max(first->GetOrderKey(), event.GetOrderKey());
    for (CEventObj* e : FrameEventsOf(timeline))
      if (e->GetOrderKey() >= a && e->GetOrderKey() <= b && !list.IsChildObjectSelected(e)) list.AddChildToSelection(e, true);
    return;
  }
  // Tested after the range, so Ctrl+Shift extends the range when another event is selected and
  // toggles otherwise.
  if (control) {
    if (selected) list.Deselect(&event);
    else list.AddChildToSelection(&event, true);
    return;
  }
  // Shift without another event to reach from: the pressed one just joins the selection.
  if (shift) {
    if (!selected) list.AddChildToSelection(&event, true);
    return;
  }
  if (!selected) {
    list.ClearSelection();
    list.AddChildToSelection(&event, true);
  }
}

// The same rules as PressFrameEvent, except that a Shift range runs over positions in the effect
// list instead of frame numbers.
void PressEffect(CDorvoDoc* doc, CSymbolObj& owner, CEffectObj& effect, bool control, bool shift) {
  DocUpdateScope scope(doc);
  CEffectList& list = owner.GetEffectList();
  const bool selected = list.IsChildObjectSelected(&effect);
  CEffectObj* first = owner.GetFirstSelectedEffect();
  if (shift && first && first != &effect) {
    // Every effect between the two in the list, both ends included.
    const std::vector<CEffectObj*> effects = list.GetEffects();
    const auto a = std::find(effects.begin(), effects.end(), first);
    const auto b = std::find(effects.begin(), effects.end(), &effect);
    // Both ends must be in the list before the loop below, which dereferences its last iterator
    // too.
    if (a == effects.end() || b == effects.end()) return;
    for (auto it = std::min(a, b); it <= std::max(a, b); ++it)
      if (!list.IsChildObjectSelected(*it)) list.AddChildToSelection(*it, true);
    return;
  }
  if (control) {
    if (selected) list.Deselect(&effect);
    else list.AddChildToSelection(&effect, true);
    return;
  }
  if (shift) {
    if (!selected) list.AddChildToSelection(&effect, true);
    return;
  }
  if (!selected) {
    list.ClearSelection();
    list.AddChildToSelection(&effect, true);
  }
}

// Moves the events by changing their frames, writing the whole script again from the events and
// having the timeline read it back. Pointers to its events taken before the call, those in
// `events` included, must not be used after it.
bool MoveFrameEvents(CDorvoDoc* doc, CSceneObj& timeline, const std::vector<CEventObj*>& events, int frames) {
  int lowest = INT_MAX;
  // Entries that are not frame events are skipped; if none is left, `lowest` stays at INT_MAX and
  // nothing is done.
  for (CEventObj* e : events)
    if (IsFrameEvent(e)) lowest = std::min(lowest, e->GetOrderKey());
  if (lowest == INT_MAX) return false;
  // None moves before the first frame; the others keep their spacing.
  frames = std::max(frames, -lowest);
  if (frames == 0) return false;
  DocUpdateScope scope(doc);
  timeline.LogChange(CString(u"Drag event for ") + timeline.GetNameOrTypeName());
  std::vector<int> moved;
  CString text;
  {
    CSymbolScriptLock lock(&timeline);
    for (CEventObj* e : events) {
      if (!IsFrameEvent(e)) continue;
      e->SetFrame(e->GetOrderKey() + frames);
      // Frames are remembered, not pointers, because the reselection below works on events read
      // anew from the text. The key is taken after SetFrame, so it is the new frame.
      moved.push_back(e->GetOrderKey());
    }
    // The script again from its events: those without a frame first, then
    // the frame events by frame (each event's text names its new frame).
    std::vector<CEventObj*> all;
    const CDorvoObjList& list = timeline.GetEditEvents().GetChildren();
    for (POSITION pos = list.GetHeadPosition(); pos;)
      if (auto* e = dynamic_cast<CEventObj*>(list.GetNext(pos))) all.push_back(e);
    // Keys -1, 12, 5, -1, 5 become -1, -1, 5, 5, 12. Events without a frame compare equal, as do
    // events on one frame, and the stable sort keeps each such set in its list order.
    std::stable_sort(all.begin(), all.end(), [](const CEventObj* a, const CEventObj* b) {
      const int ka = a->GetOrderKey(), kb = b->GetOrderKey();
      if ((ka < 0) != (kb < 0)) return ka < 0;
      return ka >= 0 && ka < kb;
    });
    for (const CEventObj* e : all) text += e->GetFullText();
    text.Remove(u'\r');
  }
  // The first lock has ended with its block; a new one is taken below for the events that come
  // from this text.
  timeline.SetScriptText(text, false);
  // The events read from the new text are the moved ones: select them again.
  CSymbolScriptLock lock(&timeline);
  CEventList& list = timeline.GetEditEvents();
  // Matching goes by frame number, so the old selection is cleared first and whatever frame event
  // stands at a target frame is selected.
  list.ClearSelection();
  for (CEventObj* e : FrameEventsOf(timeline))
    if (std::find(moved.begin(), moved.end(), e->GetOrderKey()) != moved.end()) list.AddChildToSelection(e, true);
  // The cursor goes to the last moved event in the order of `events`, which need not be the
  // highest frame. `moved` cannot be empty here, since a frame event was found above.
  timeline.SetCurrentFrame(moved.back(), true);
  timeline.SetModifiedUp();
  return true;
}

// Writes a dragged span to the effect and, when span.nextStart is 0 or more, to the effect after
// it in the list, as when the boundary between two is dragged. A negative nextStart leaves the
// neighbour alone.
bool CommitEffectSpan(CDorvoDoc* doc, CSymbolObj& owner, CEffectObj& effect, const EffectSpan& span) {
  CEffectObj* next = nullptr;
  if (span.nextStart >= 0) {
    const std::vector<CEffectObj*> effects = owner.GetEffectList().GetEffects();
    // Written as i + 1 < size so that an empty list does not wrap the unsigned count. The last
    // effect has no neighbour, and `next` stays null.
    for (size_t i = 0; i + 1 < effects.size(); ++i)
      if (effects[i] == &effect) next = effects[i + 1];
  }
  const bool same = effect.GetStartFrame() == span.start && effect.GetDuration() == span.duration &&
                    (!next || (next->GetStartFrame() == span.nextStart && next->GetDuration() == span.nextDuration));
  // Refused before anything is logged: an unchanged span, a duration under one frame or a start
  // before frame 0.
  if (same || span.duration < 1 || span.start < 0) return false;
  DocUpdateScope scope(doc);
  owner.LogChange(CString(u"Drag effect for ") + owner.GetNameOrTypeName());
  // The following effect first: a boundary moved to the left must not let
  // the normalisation push it on.
  if (next) {
    next->SetStartFrame(span.nextStart);
    // An effect without a duration takes only the new start.
    if (next->HasDuration()) next->SetDuration(span.nextDuration);
  }
  effect.SetStartFrame(span.start);
  if (effect.HasDuration()) effect.SetDuration(span.duration);
  owner.SortEffects();
  owner.SetModifiedUp();
  return true;
}

// A negative overlap counts as 0, and setting the value the scene already has logs nothing.
bool SetSceneOverlap(CDorvoDoc* doc, CSceneObj& scene, int frames) {
  frames = std::max(0, frames);
  if (scene.GetOverlap() == frames) return false;
  DocUpdateScope scope(doc);
  scene.LogChange(CString(u"Change overlap for ") + scene.GetNameOrTypeName());
  scene.SetOverlap(frames);
  scene.SetModifiedUp();
  return true;
}

bool SetCurrentFrame(CDorvoDoc* doc, CSceneObj& timeline, int frame) {
  // Every negative frame is folded to -1 before the comparison, so asking for -5 while the cursor
  // is at -1 is no change.
  if (frame < 0) frame = -1;
  if (timeline.GetCurrentFrame() == frame) return false;
  DocUpdateScope scope(doc);
  timeline.SetCurrentFrame(frame, true);
  return true;
}

bool SelectScene(CDorvoDoc* doc, CSceneObj& scene) {
  CDorvoObj* movie = scene.GetParent();
  // Nothing to do when the scene has no parent or is already the only one selected; a scene
  // selected among others is still chosen alone.
  if (!movie || (movie->IsChildObjectSelected(&scene) && movie->HasSingleSelection())) return false;
  DocUpdateScope scope(doc);
  movie->ChangeSelection(&scene, false, false, false);
  return true;
}

void SelectRow(CDorvoDoc* doc, CSceneObj& timeline, CDorvoObj* object, bool toggle, bool add) {
  DocUpdateScope scope(doc);
  // The timeline's own row, or no object, stands for an empty selection of children.
  if (!object || object == &timeline) {
    timeline.ClearSelection();
    return;
  }
  timeline.ChangeSelection(object, toggle, add, false);
}

// A positive delta sends the selection backward, a negative one brings it forward by its absolute
// value. With `record` false nothing is logged, so a drag made of many steps can log only its
// first.
bool RearrangeSelection(CDorvoDoc* doc, CSceneObj& timeline, int delta, bool record) {
  if (delta == 0 || !timeline.HasSelection()) return false;
  if (delta > 0 ? !timeline.CanSendSelectionBackward() : !timeline.CanBringSelectionForward()) return false;
  DocUpdateScope scope(doc);
  if (record) timeline.LogChange(CString(u"Rearrange objects within ") + timeline.GetNameOrTypeName());
  const bool moved = delta > 0 ? timeline.SendSelectionBackward(delta) : timeline.BringSelectionForward(-delta);
  if (moved) timeline.SetModifiedUp();
  return moved;
}

// Works out one step of a name drag without moving anything: the new row, the delta for the order
// change and the first row in view. Child rows count from 1 to childCount; row 0 lies above them.
NameDragStep StepNameDrag(int row, int pointerRow, bool below, int childCount, int firstRow, int visibleRows) {
  NameDragStep step;
  step.row = row;
  step.firstRow = firstRow;
  if (childCount <= 0 || row < 1) return step;
  const int r = std::clamp(pointerRow, 0, childCount);
  // Above the child rows the selection climbs one place a step.
  const bool up = r == 0 && row > 0;
  // From row 4, a pointer on row 7 gives a delta of 3, while a pointer on row 0 gives -1.
  int delta = (up ? row - 1 : r) - row;
  // Below the rows in view, with rows hidden under them: one place down a
  // step, the view following.
  const bool hiddenBelow = firstRow + visibleRows < childCount;
  if (below && hiddenBelow) delta = 1;
  // The delta is taken again after the clamp, so a selection already at row 1 or at the last row
  // yields 0 and the view does not scroll either.
  step.row = std::clamp(row + delta, 1, childCount);
  step.delta = step.row - row;
  if (step.delta == 0) return step;
  if (up) {
    if (firstRow > 0) {
      step.firstRow = std::max(0, firstRow + step.delta);
      step.scrolled = true;
    }
  } else if (below && firstRow + 1 + visibleRows <= childCount) {
    // With 10 children, 5 rows in view from row 0 and the selection on row 5, a pointer below
    // gives row 6 and first row 1.
    step.firstRow = firstRow + 1;
    step.scrolled = true;
  }
  return step;
}

// The frames to scroll: negative past the left edge, positive past the right, 0 on or between the
// edges. The speed grows by one frame for every 8 cell widths of distance and by two for each unit
// of `accel`.
int AutoScrollFrames(int x, int left, int right, int frameWidth, int accel) {
  // The minimum of 1 keeps the divisions below from dividing by zero.
  const int step = 8 * std::max(1, frameWidth);
  accel = std::max(0, accel);
  if (x < left) return -((left - x) / step + 2 * accel + 1);
  // With cells 10 wide, a pointer 170 past the edge gives 170 / 80 + 1 = 3 frames, and 7 with an
  // accel of 2.
  if (x > right) return (x - right) / step + 2 * accel + 1;
  return 0;
}

int NextAutoScrollAccel(int accel, int screenX, int screenLeft, int screenRight, int frameWidth) {
  // Both outermost pixel columns count as pushed against the side: on a screen from 0 to 1920
  // these are x = 0 and x = 1919. Anywhere between them the acceleration drops to 0.
  if (screenLeft < screenX && screenX < screenRight - 1) return 0;
  // The first step jumps to the cell width, later ones add 1: with cells 10 wide it runs 10, 11,
  // 12.
  return std::max(accel + 1, frameWidth);
}

// `flag` is 0 for hidden, 1 for locked and 2 for outline, here and in the functions below. The
// object's own setting is flipped.
bool ToggleFlag(CDorvoDoc* doc, CDorvoObj& object, int flag) {
  if (flag < 0 || flag > 2) return false;
  DocUpdateScope scope(doc);
  object.LogChange(CString(u"Change ") + CString(std::to_string(flag)) + u" for " + object.GetNameOrTypeName());
  switch (flag) {
    case 0: object.SetHidden(!object.IsHiddenOwn()); break;
    case 1: object.SetLocked(!object.IsLockedOwn()); break;
    default: object.SetOutline(!object.IsOutlineOwn()); break;
  }
  object.SetModifiedUp();
  return true;
}

namespace {

// Any flag other than 0 or 1 reads as outline, so callers check the range first.
bool HasFlag(const CDorvoObj& o, int flag) {
  return flag == 0 ? o.IsHiddenOwn() : flag == 1 ? o.IsLockedOwn() : o.IsOutlineOwn();
}

// The objects below `o`, the children of its expanded groups in their place.
void CollectLeaves(CDorvoObj& o, std::vector<CDorvoObj*>& out) {
  const CDorvoObjList& children = o.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* c = children.GetNext(pos);
    if (!c || !c->IsSymbolObj() || c->IsSceneObj()) continue;
    // An expanded group is replaced by its contents, while a closed or empty one stands for
    // itself: an open group holding A, B and a closed group H gives A, B, H.
    if (c->IsExpanded() && c->HasChildren()) CollectLeaves(*c, out);
    else out.push_back(c);
  }
}

}  // namespace

bool ToggleFlagOfAll(CDorvoDoc* doc, CDorvoObj& timeline, int flag) {
  if (flag < 0 || flag > 2) return false;
  std::vector<CDorvoObj*> leaves;
  CollectLeaves(timeline, leaves);
  if (leaves.empty()) return false;
  // One object without the flag is enough to set it on all; only when all have it is it taken
  // away. With one of three hidden, the first call hides all three and the next shows them.
  const bool on = std::any_of(leaves.begin(), leaves.end(), [flag](CDorvoObj* o) { return !HasFlag(*o, flag); });
  DocUpdateScope scope(doc);
  timeline.LogChange(CString(u"Change ") + CString(std::to_string(flag)) + u" for " + timeline.GetNameOrTypeName());
  for (CDorvoObj* o : leaves) {
    switch (flag) {
      case 0: o->SetHidden(on); break;
      case 1: o->SetLocked(on); break;
      default: o->SetOutline(on); break;
    }
    o->SetModifiedUp();
  }
  return true;
}

namespace {

void SetFlag(CDorvoObj& o, int flag, bool on) {
  // An object that already has the wanted state is not marked modified.
  if (HasFlag(o, flag) == on) return;
  switch (flag) {
    case 0: o.SetHidden(on); break;
    case 1: o.SetLocked(on); break;
    default: o.SetOutline(on); break;
  }
  o.SetModifiedUp();
}

}  // namespace

// Sets the flag on the others and clears it on `object`. With siblings A, B and C, hiding around B
// hides A and C and shows B; the same call again shows A and C.
bool SoloObject(CDorvoDoc* doc, CDorvoObj& timeline, CDorvoObj& object, int flag, bool wholeTimeline) {
  if (flag < 0 || flag > 2) return false;
  // The object's siblings (an open group by its objects), or every object
  // of the timeline.
  CDorvoObj* parent = !wholeTimeline && object.GetParent() ? object.GetParent() : &timeline;
  std::vector<CDorvoObj*> others;
  CollectLeaves(*parent, others);
  others.erase(std::remove(others.begin(), others.end(), &object), others.end());
  // With no others, the only possible change is to clear the object's own flag.
  if (others.empty() && !HasFlag(object, flag)) return false;
  // Alone already: a second Alt-click takes the flag from them all.
  const bool alone = !HasFlag(object, flag) &&
                     std::all_of(others.begin(), others.end(), [&](CDorvoObj* o) { return HasFlag(*o, flag); });
  DocUpdateScope scope(doc);
  // Logged on the parent: the siblings change too.
  parent->LogChange(CString(u"Change ") + CString(std::to_string(flag)) + u" for " + object.GetNameOrTypeName());
  for (CDorvoObj* o : others) SetFlag(*o, flag, !alone);
  // When the timeline itself is the object, its own flag stays as it is.
  if (&object != &timeline) SetFlag(object, flag, false);
  return true;
}

// Moves effects, possibly of several owners, by the same number of frames, so their spacing is
// kept.
bool MoveEffects(CDorvoDoc* doc, const std::vector<std::pair<CSymbolObj*, CEffectObj*>>& effects, int frames) {
  if (frames == 0 || effects.empty()) return false;
  // No effect starts before the first frame: the move stops where the
  // earliest one reaches it.
  int earliest = INT_MAX;
  for (const auto& [owner, effect] : effects) earliest = std::min(earliest, effect->GetStartFrame());
  frames = std::max(frames, -earliest);
  if (frames == 0) return false;
  // Each goes to its place in the order that never lets one run into
  // another that has not moved yet: the last first when moving later.
  std::vector<std::pair<CSymbolObj*, CEffectObj*>> order = effects;
  // Effects at 5 and 15, each 10 long, moved by 10: the one at 15 goes to 25 first, which clears
  // the place the other then takes.
  std::stable_sort(order.begin(), order.end(), [frames](const auto& x, const auto& y) {
    return frames > 0 ? x.second->GetStartFrame() > y.second->GetStartFrame()
                      : x.second->GetStartFrame() < y.second->GetStartFrame();
  });
  // Targets are fixed before the first commit, because committing one effect may shift the start
  // of another that is still waiting.
  std::vector<int> targets;
  for (const auto& [owner, effect] : order) targets.push_back(effect->GetStartFrame() + frames);
  DocUpdateScope scope(doc);
  // Each CommitEffectSpan logs its own change; the group spans the loop to hold them together.
  CUndoGroupGuard group(doc);
  bool moved = false;
  for (size_t i = 0; i < order.size(); ++i) {
    const EffectSpan span{targets[i], order[i].second->GetDuration(), -1, 0};
    // The commit stands left of the ||, so it runs for every effect even after one has moved.
    moved = CommitEffectSpan(doc, *order[i].first, *order[i].second, span) || moved;
  }
  return moved;
}

bool SetExpanded(CDorvoDoc* doc, CDorvoObj& object, bool expand) {
  if (object.IsExpanded() == expand || (expand && !object.CanExpand())) return false;
  DocUpdateScope scope(doc);
  object.Expand(expand, false);
  // Answers from the object's state after the call, not from the request.
  return object.IsExpanded() == expand;
}

// Leaves an open clip by collapsing it and selecting it in its parent. A scene, a symbol editor or
// a clip without a parent is refused.
bool CloseClip(CDorvoDoc* doc, CSceneObj& clip) {
  CDorvoObj* parent = clip.GetParent();
  if (clip.IsSceneObj() || clip.IsSymbolEditor() || !parent) return false;
  DocUpdateScope scope(doc);
  if (clip.IsExpanded()) clip.Expand(false, false);
  parent->SelectChild(&clip);
  return true;
}

// Moves the selection to the next or previous child. Going up from the first child clears the
// selection, and going up with no child selected closes the clip; going down with none selected
// takes the first child.
bool StepSelection(CDorvoDoc* doc, CSceneObj& timeline, bool down) {
  const CDorvoObjList& children = timeline.GetChildren();
  CDorvoObj* head = children.IsEmpty() ? nullptr : children.GetHead();
  // In a symbol editor the step starts from the first child, whatever is selected.
  CDorvoObj* first = timeline.IsSymbolEditor() ? head : timeline.GetFirstSelectedChild();
  CDorvoObj* target = nullptr;
  bool selectTimeline = false;
  // A selected object may lie inside a group, with another parent; it then has no place in this
  // list and is treated as no selection.
  if (first && first->GetParent() == &timeline) {
    const POSITION at = timeline.FindChild(first);
    const POSITION to = down ? timeline.GetChildAfter(at) : timeline.GetChildBefore(at);
    if (to) target = timeline.GetChildAt(to);
    else if (!down && !timeline.IsSymbolEditor()) selectTimeline = true;
  } else if (down) {
    target = head;
  } else if (CloseClip(doc, timeline)) {
    return true;
  }
  if (selectTimeline) {
    if (!timeline.HasSelection()) return false;
    DocUpdateScope scope(doc);
    timeline.ClearSelection();
    return true;
  }
  // Covers an empty timeline and a step down from the last child, where there is no target, as
  // well as a target that is already the first selected.
  if (!target || (timeline.IsChildObjectSelected(target) && timeline.GetFirstSelectedChild() == target)) return false;
  DocUpdateScope scope(doc);
  // An open clip closes before the selection moves onto it.
  if (target->IsExpanded() && target->IsSpriteObj()) target->Expand(false, false);
  timeline.SelectChild(target);
  return true;
}

bool DeleteSelectedEffects(CDorvoDoc* doc, CSymbolObj& owner) {
  CEffectList& effects = owner.GetEffectList();
  if (!effects.HasSelection()) return false;
  DocUpdateScope scope(doc);
  owner.LogChange(CString(u"Delete effect from ") + owner.GetNameOrTypeName());
  effects.DeleteSelectedChildren();
  owner.SetModifiedUp();
  return true;
}

// Stepping back from frame 0 or -1 stays put, but a longer step back past the start gives -1: from
// 3 by -5 the result is -1, from 0 by -1 it is 0. No upper limit is applied here.
int SteppedFrame(int current, int steps) {
  if (steps < 0 && current <= 0) return current;
  const int frame = current + steps;
  return frame < 0 ? -1 : frame;
}

}  // namespace timeline_edit
