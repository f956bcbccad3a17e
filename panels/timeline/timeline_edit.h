// The timeline's changes to the movie. Each opens a DocUpdateScope (the
// frame refreshes once at its end) and calls the change hook with its label
// first, so each is one undo entry; the drags that lead to them keep their
// pending values in the control and commit once, on release.
#pragma once

#include <utility>
#include <vector>

#include "panels/timeline/timeline_model.h"

class CDorvoDoc;
class CDorvoObj;
class CEffectObj;
class CEventObj;
class CSceneObj;
class CSymbolObj;

namespace timeline_edit {

// The effect (and, for a boundary move, the effect after it) takes the new
// span; answers false when nothing changed (no undo entry then).
bool CommitEffectSpan(CDorvoDoc* doc, CSymbolObj& owner, CEffectObj& effect, const EffectSpan& span);
// Moves the frame cursor of the timeline (no undo entry: the cursor is view
// state); the stage and the panels that show the frame follow through the
// scope's refresh. False when it was there already.
bool SetCurrentFrame(CDorvoDoc* doc, CSceneObj& timeline, int frame);
// Makes `scene` the movie's selected scene (the timeline shows it); false
// when it was already.
bool SelectScene(CDorvoDoc* doc, CSceneObj& scene);
// Selects the row's object as a click with the modifiers does.
void SelectRow(CDorvoDoc* doc, CSceneObj& timeline, CDorvoObj* object, bool toggle, bool add);
// Moves the selected children of the timeline `delta` places toward the
// back (positive) or the front; one undo entry.
// With `record` false no undo entry is made: a later step of a drag whose
// first step made the one entry.
bool RearrangeSelection(CDorvoDoc* doc, CSceneObj& timeline, int delta, bool record = true);
// One step of a drag of the selected objects by their names. `row` is the
// dragged row (1 the first child row), `pointerRow` the row under the
// pointer (0 or less above the child rows), `below` whether the pointer is
// below the last whole visible row; `firstRow` and `visibleRows` are the
// view's first child row and how many child rows it shows whole.
struct NameDragStep {
  // Places the selection moves (positive: down, toward the back).
  int delta = 0;
  // The dragged row and the view's first child row afterwards.
  int row = 0;
  int firstRow = 0;
  // The view scrolled: the next step waits a moment, so that a pointer held
  // beyond the list moves the selection at a readable pace.
  bool scrolled = false;
};
NameDragStep StepNameDrag(int row, int pointerRow, bool below, int childCount, int firstRow, int visibleRows);
// How long a step that scrolled the view holds back the next one.
constexpr int kNameDragStepMs = 130;
// A drag held near the frames' edges scrolls them: while the pointer is
// left of the frames (at x < `left`, the name column's right) or right of
// them (x > `right`) the view moves this many frames a step (negative to
// the left), one more for each eight columns past the edge and two more
// for each step of `accel`; 0 over the frames.
int AutoScrollFrames(int x, int left, int right, int frameWidth, int accel);
// The acceleration after one tick of the drag timer: back to 0 while the
// pointer is inside the screen's edges (`screenLeft` < x < `screenRight` -
// 1), else growing at once to at least a column's width, so a pointer
// pushed against the screen's side still speeds the scrolling up.
int NextAutoScrollAccel(int accel, int screenX, int screenLeft, int screenRight, int frameWidth);
// How often the drag timer looks at the pointer.
constexpr int kAutoScrollMs = 50;
// The scene overlaps the next one by `frames` (at least 0); one undo entry
// "Change overlap for " and the scene's name. False when unchanged.
bool SetSceneOverlap(CDorvoDoc* doc, CSceneObj& scene, int frames);
// Toggles a flag column (0 hidden, 1 locked, 2 outline view); one undo entry.
bool ToggleFlag(CDorvoDoc* doc, CDorvoObj& object, int flag);
// The same flag for every object of a timeline (inside its expanded groups
// too): set on all of them when one lacks it, else taken from all; one undo
// entry. False when the timeline holds no object.
bool ToggleFlagOfAll(CDorvoDoc* doc, CDorvoObj& timeline, int flag);
// Alt and a click on a flag column (0 show, 1 lock, 2 outline view): the
// object alone goes without the flag, its siblings take it (hidden,
// locked or outlined); when it already stood alone so, the flag goes from
// them all. One undo entry "Change <flag> for " and the object's name.
bool SoloObject(CDorvoDoc* doc, CDorvoObj& timeline, CDorvoObj& object, int flag = 0, bool wholeTimeline = false);
// Several effects dragged together: each moves by `frames` (never before
// the first frame); one undo entry.
bool MoveEffects(CDorvoDoc* doc, const std::vector<std::pair<CSymbolObj*, CEffectObj*>>& effects, int frames);
// The timeline's selected frame events, in list order.
std::vector<CEventObj*> SelectedFrameEvents(CSceneObj& timeline);
// A press on a frame event of row 0: Shift selects every frame event from
// the first selected one to it, Ctrl adds or takes it away, a plain press
// on an unselected one selects it alone (a plain press on a selected one
// keeps the selection: it may be dragged). No undo entry.
void PressFrameEvent(CDorvoDoc* doc, CSceneObj& timeline, CEventObj& event, bool control, bool shift);
// A press on an effect's bar: Shift selects every effect of the object
// from its first selected one to this one, Ctrl adds or takes it away, a
// plain press on an unselected one selects it alone (on a selected one it
// keeps the selection: the selected effects may be dragged). No undo
// entry.
void PressEffect(CDorvoDoc* doc, CSymbolObj& owner, CEffectObj& effect, bool control, bool shift);
// The frame events move `frames` frames later (never before the first
// frame) and stay selected; the script is written again from its events.
// One undo entry "Drag event for " and the timeline's name; false when
// nothing moved.
bool MoveFrameEvents(CDorvoDoc* doc, CSceneObj& timeline, const std::vector<CEventObj*>& events, int frames);

// Expands or collapses an object (a movie clip opens in the timeline);
// false when it already was so or cannot be.
bool SetExpanded(CDorvoDoc* doc, CDorvoObj& object, bool expand);
// Up and Down in the timeline: the selection moves to the previous or next
// sibling of the timeline's first selected child. Down with nothing
// selected selects the first child; Up from the first child selects the
// timeline itself (its own selection is cleared), and Up with nothing
// selected in a movie clip closes the clip and selects it in its parent.
// Answers whether the selection changed.
// Out of a movie clip opened in place: the clip closes and is selected in
// its parent (no undo entry); false for a scene or the symbol editor.
bool CloseClip(CDorvoDoc* doc, CSceneObj& clip);
bool StepSelection(CDorvoDoc* doc, CSceneObj& timeline, bool down);
// Deletes the selected effects of an object: one undo entry "Delete effect
// from " and its name; false when none is selected.
bool DeleteSelectedEffects(CDorvoDoc* doc, CSymbolObj& owner);
// The frame `steps` frames from the current one (a step back from frame 0
// stays; one that passes frame 0 gives -1, no frame).
int SteppedFrame(int current, int steps);

}  // namespace timeline_edit
