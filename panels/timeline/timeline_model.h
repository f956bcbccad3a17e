// The timeline's model: the rows that a timeline shows (the timeline itself,
// then each child in child order, each with its effect bars), the hit tests
// of cells, effect bars, their edges and end marks, and the select-and-drag
// helper that every frame widget uses for cells. It reads the movie but
// never changes it; TimelineEdits (timeline_edit.h) does the changes, each
// one undo entry. No toolkit header: tests run it without a display.
#pragma once

#include <vector>

#include "panels/timeline/timeline_metrics.h"
#include "platform/cstring.h"

class CDorvoObj;
class CEffectObj;
class CEventObj;
class CMediaObj;
class CSceneObj;
class CSymbolObj;

struct TimelineBar {
  CEffectObj* effect = nullptr;
  int start = 0;
  int duration = 1;
  // Last frame at which the effect still changes its target.
  int lastActive = 0;
  bool selected = false;
  bool keyframe = false;
  int Last() const { return start + duration - 1; }
};

struct TimelineRow {
  CDorvoObj* object = nullptr;
  CSymbolObj* symbol = nullptr;  // the object when it has effects
  CString name;
  // The icon of the object's kind, shown before its name (0: none).
  int icon = 0;
  // The object is not edited within the shown timeline (it is left out of
  // the movie through an ancestor): its icon shows greyed.
  bool outside = false;
  bool selected = false;
  // The flag columns: hidden, locked, outline view; an object with nothing
  // to show on the stage (a sound) has no cells.
  bool flags[3] = {false, false, false};
  bool hasFlags = true;
  // The colour (0x00BBGGRR) of the object in outline view.
  int outlineColour = 0;
  std::vector<TimelineBar> bars;
  // A sound object's sound: its frames from where it is placed (its first
  // effect's start) and the decoded media whose waveform the cells show.
  const CMediaObj* sound = nullptr;
  int soundStart = 0;
  int soundFrames = 0;
  double frameRate = 12;
};

// A frame event of the timeline itself (row 0): its frame, the labels it
// defines (joined with ";") and its four marker flags.
struct TimelineEvent {
  CEventObj* event = nullptr;
  int frame = 0;
  CString labels;
  bool markers[4] = {false, false, false, false};
  bool selected = false;
};

enum class TimelineHitKind {
  None,
  Corner,
  Overlap,   // the scene overlap strip above the ruler
  Ruler,
  Gutter,
  Flag,      // one of the three flag columns of a name cell
  Name,      // the rest of a name cell
  Cell,      // a frame of a row, outside any effect bar
  Bar,       // the body of an effect bar
  BarStart,  // within the start edge (stretches the start)
  BarEnd,    // within the end edge (stretches the end)
  EndMark,   // the keyframe mark at the bar's top right (moves the boundary)
};

struct TimelineHit {
  TimelineHitKind kind = TimelineHitKind::None;
  int row = -1;
  int frame = -1;
  int bar = -1;  // index into the row's bars
  int flag = -1;
  // In the corner of a scene: 0 the button to the scene before, 1 the one
  // to the scene after.
  int half = -1;
  CEffectObj* effect = nullptr;
};

// What the corner above the names offers: a scene's timeline two buttons to
// the scenes before and after it; a movie clip opened in place the way back
// up: "Close Movie Clip" while the selection is edited on the clip's own
// timeline, else (the selection lies in a clip opened in place within it)
// the name of the timeline holding the clip; the symbol editor its close
// button.
struct TimelineCorner {
  enum Kind { kScene, kClip, kSymbolEditor };
  Kind kind = kScene;
  CSceneObj* previous = nullptr;
  CSceneObj* next = nullptr;
  CString previousName, nextName;
  // A clip's or the symbol editor's button: its text and icon (greyed when
  // `outside`: the timeline it names lies out of the movie).
  CString text;
  int icon = 0;
  bool outside = false;
  static constexpr int kCloseClipIcon = 548, kUpIcon = 733, kCloseSymbolEditorIcon = 551;
};

class TimelineModel {
 public:
  // The rows of `timeline` (null: no rows).
  void Build(CSceneObj* timeline);
  CSceneObj* GetTimeline() const { return m_timeline; }
  const std::vector<TimelineRow>& GetRows() const { return m_rows; }
  const TimelineCorner& GetCorner() const { return m_corner; }
  int GetChildCount() const { return m_rows.empty() ? 0 : int(m_rows.size()) - 1; }
  // The frames the rows reach (the last bar's end), at least 1.
  int GetFrameCount() const { return m_frameCount; }

  TimelineHit HitTest(const TimelineMetrics& m, int x, int y) const;
  // The row of an object (-1 when not shown).
  int FindRow(const CDorvoObj* object) const;
  // The timeline's frame events, in frame order.
  const std::vector<TimelineEvent>& GetEvents() const { return m_events; }
  // The event at a frame of row 0 (null when none).
  const TimelineEvent* EventAt(int frame) const;
  // The tooltip at a point: the flag columns' actions (over every row, also
  // one without flag cells), an effect bar's name, a name cell's script, a
  // frame event's text, what a corner button leads to; empty for none.
  CString ToolTipAt(const TimelineMetrics& m, int x, int y) const;

 private:
  void BuildEvents(CSceneObj* timeline);
  void BuildCorner(CSceneObj* timeline);
  CSceneObj* m_timeline = nullptr;
  std::vector<TimelineRow> m_rows;
  std::vector<TimelineEvent> m_events;
  TimelineCorner m_corner;
  int m_frameCount = 1;
};

// The marks of a frame event in its cell of row 0: icons kEventMarkSize
// pixels square at the cell's left edge, stacked so that the last ends at
// `bottom`: top down, what waits for content to load (flag 3), what runs
// code (flag 4), what goes to another frame (flag 2), what stops (flag 1);
// the plain mark alone when none is set. Marks that would reach above
// `labelBottom` (the event's labels) are left off, keeping at least one; a
// cell with no room for a whole mark shows the plain one.
struct EventMark {
  int icon = 0;
  int x = 0, y = 0;
};
constexpr int kEventMarkSize = 8;
constexpr int kPlainEventMark = 501;
std::vector<EventMark> LayoutEventMarks(const bool markers[4], int left, int top, int bottom, int labelBottom);

// A tooltip's text: trailing line feeds dropped, tabs as `tabWidth` blanks
// (none when 0), and at most 256 characters (then "..." is added).
CString TimelineToolTipText(const CString& text, int tabWidth);

// How an effect's span changes while one of its parts is dragged to frame f
// (the frame under the pointer, after the press offset). The result is the
// new start and duration; `nextStart`, `nextDuration` are the following
// effect's (changed only by an end-mark drag that moves the boundary).
struct EffectSpan {
  int start = 0;
  int duration = 1;
  int nextStart = -1;
  int nextDuration = 0;
  bool operator==(const EffectSpan&) const = default;
};
EffectSpan DragEffectSpan(TimelineHitKind part, const EffectSpan& before, int f);

// One scene's bar in the overlap strip: its frames relative to the current
// scene's first frame. Scenes follow each other, each overlapping the next
// by its overlap frames; background scenes do not move the ones after them.
struct SceneSpan {
  CSceneObj* scene = nullptr;
  CString name;
  int start = 0;
  int frames = 0;
  bool current = false;
};
// The scenes of the movie that holds `current` (a scene), in order; empty
// for a movie clip or without a movie.
// `pending`, when given, takes `pendingOverlap` in place of its own (the
// value a drag shows before it commits).
std::vector<SceneSpan> SceneSpans(CSceneObj* current, const CSceneObj* pending = nullptr, int pendingOverlap = 0);
// The scene bar under a point of the strip (-1 for none, or the current
// scene's own bar, which has no handle).
int SceneSpanAt(const TimelineMetrics& m, const std::vector<SceneSpan>& spans, int x, int y);
// The scene whose overlap a drag of bar `handle` changes: the bar's own
// scene before the current one, the one before the bar after it.
int OverlapSceneOf(const std::vector<SceneSpan>& spans, int handle);
// The overlap while a bar is dragged `dx` pixels from where it was pressed:
// whole frames, never below 0 (a bar after the current scene moves left as
// the overlap grows, one before it right).
int DragOverlap(const std::vector<SceneSpan>& spans, int handle, int startOverlap, int dx, int frameWidth);

// The select-and-drag helper for cells: a press on (row, frame) anchors a
// rectangle of cells, moves extend it, Shift extends from the last anchor.
// The ruler, the rows and the frame range of a right drag all use it.
class CellSelection {
 public:
  void Press(int row, int frame, bool extend);
  void DragTo(int row, int frame);
  void Clear() { m_active = false; }
  bool IsActive() const { return m_active; }
  int FirstFrame() const { return m_active ? std::min(m_anchorFrame, m_frame) : -1; }
  int LastFrame() const { return m_active ? std::max(m_anchorFrame, m_frame) : -1; }
  int FirstRow() const { return m_active ? std::min(m_anchorRow, m_row) : -1; }
  int LastRow() const { return m_active ? std::max(m_anchorRow, m_row) : -1; }
  bool Contains(int row, int frame) const {
    return m_active && row >= FirstRow() && row <= LastRow() && frame >= FirstFrame() && frame <= LastFrame();
  }

 private:
  bool m_active = false;
  int m_anchorRow = 0, m_anchorFrame = 0, m_row = 0, m_frame = 0;
};
