// CTimelineCtrl: the window that shows the current timeline: the ruler with
// the frame cursor, a row per object with its effect bars, and the name
// column with the flag columns. Every position comes from its
// TimelineMetrics and every hit from its TimelineModel. Dragging a bar or
// one of its edges keeps the new span as a pending value that only the
// painting shows; the release commits it as one undo entry, Escape drops
// it. A press on the ruler scrubs the frame cursor.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <wx/timer.h>
#include <wx/window.h>

#include "model/dorvo_obj.h"  // CDeletedObjectsWatch
#include "controls/ui_thread_call.h"
#include "panels/timeline/timeline_model.h"
#include "panels/trees/tree_images.h"

class CDorvoDoc;
class wxDC;
class wxMenu;

// The colours of the preferences' Appearance page the timeline paints with:
// its background behind the rows ("Options"/"BackgroundColor"), a sound's
// waveform ("Timeline"/"WFFG"), the band behind it ("WFBG"), the waveform
// inside the current frame ("WFCFFG") and the lines between the rows
// ("Grid").
struct TimelineColours {
  wxColour background{102, 102, 102};
  wxColour waveform{0, 0, 0};
  wxColour waveformBackground{214, 226, 214};
  wxColour waveformSelected{0, 0, 96};
  wxColour grid{215, 215, 215};
};
// The colours as the profile holds them now, each missing one at its
// default (the band behind a waveform and the grid follow the system's
// colours).
TimelineColours ReadTimelineColours();

// What the painting shows beside the model.
struct TimelinePaintState {
  TimelineColours colours;
  int currentFrame = -1;
  // A pending span of a dragged effect (drawn in place of its own).
  CEffectObj* pendingEffect = nullptr;
  EffectSpan pendingSpan;
  const CellSelection* cells = nullptr;
  // Selected frame events being dragged show this many frames later.
  int eventShift = 0;
  // The scene bars of the overlap strip (when it shows).
  const std::vector<SceneSpan>* scenes = nullptr;
  // The ruler marks seconds at this frame rate (0: it does not).
  double secondsRate = 0;
  // The frame range a right drag marks (-1: none), in either order.
  int rangeStart = -1, rangeEnd = -1;
  // Set: a sound's waveform still being made is not waited for (its row
  // shows without it) and this is called, on another thread, once it is
  // made. Empty: the painting waits for it.
  std::function<void()> waveformReady;
  // Sounds show their waveforms; frame events show their labels.
  bool waveforms = true;
  bool frameLabels = true;
  // The pictures of the rows' icons (null: the names show without them).
  CObjectImages* icons = nullptr;
};

// Paints the visible part of the timeline: only the rows and frame columns
// in view are drawn, whatever the movie's size.
void PaintTimeline(wxDC& dc, const TimelineMetrics& m, const TimelineModel& model, const TimelinePaintState& state);

class CTimelineCtrl : public wxWindow {
 public:
  // `movie` answers the document the control shows (called on each use).
  CTimelineCtrl(wxWindow* parent, int id, std::function<CDorvoDoc*()> movie);

  // Builds the rows from the document's current timeline and repaints.
  void RefreshFromDocument();
  CSceneObj* GetTimeline() const;
  const TimelineMetrics& GetMetrics() const { return m_metrics; }
  TimelineMetrics& GetMetrics() { return m_metrics; }
  const TimelineModel& GetModel() const { return m_model; }
  // The client point at the middle of a frame of a row (for tests and
  // tooltips): its x, and the row's y.
  wxPoint PointOfCell(int row, int frame) const;
  bool IsDragging() const { return m_drag != Drag::None; }
  // The context menu for a client point, as a right click there shows it
  // (its items carry the command ids through WxIdFromCommand).
  wxMenu* BuildContextMenu(const wxPoint& client);
  // What a right click at the client point opens its menu on: below the
  // last row, the names area stands for the selected object's row (the
  // timeline's own when none) and the frames area for the timeline's row.
  TimelineHit ContextMenuHit(const wxPoint& client) const;
  // The frame scrolled or zoomed: the panel's scroll bars follow.
  void SetViewChangedHandler(std::function<void()> handler) { m_viewChanged = std::move(handler); }
  // The scroll bars moved the view to this first frame and row.
  void ScrollTo(int firstFrame, int firstRow);
  // Scrolls the frames so that frame `f` shows (through `last` when given,
  // `anchor` keeping a column in place); the scroll bars follow.
  void EnsureFrameVisible(int f, int last = -1, int anchor = -1);
  // The scene overlap strip above the ruler ("Timeline"/"ShowSceneOverlaps").
  void SetShowSceneOverlaps(bool on);
  bool IsShowingSceneOverlaps() const { return m_showOverlaps; }
  static constexpr UINT kToggleOverlapsCommand = 39910;
  // The ruler marks seconds ("Timeline"/"ShowSeconds").
  void SetShowSeconds(bool on);
  bool IsShowingSeconds() const { return m_showSeconds; }
  static constexpr UINT kToggleSecondsCommand = 34038;
  // Frame events show their labels ("Timeline"/"ShowFrameLabels"), sound
  // rows their waveforms ("Timeline"/"ShowWaveforms").
  void SetShowFrameLabels(bool on);
  bool IsShowingFrameLabels() const { return m_showFrameLabels; }
  void SetShowWaveforms(bool on);
  bool IsShowingWaveforms() const { return m_showWaveforms; }
  // The zoom: cell width and row height over their base sizes; a 0 leaves
  // that factor as it is. Kept in "Timeline"/"Width" and "Height" (percent).
  void SetZoom(double horizontal, double vertical);
  double GetZoomX() const { return m_metrics.GetZoomX(); }
  double GetZoomY() const { return m_metrics.GetZoomY(); }
  // The commands a double click or a key sends to the panel that holds the
  // control (properties, expand and contract): the handler answers whether
  // it ran the command.
  void SetPanelCommandHandler(std::function<bool(UINT)> handler) { m_panelCommand = std::move(handler); }
  // A letter key pressed in the control (no Ctrl, Alt or Meta) goes to the
  // main window's tool letters: the handler answers whether it selected a
  // tool (or took the key). Set once by the main window.
  static void SetToolKeyHandler(std::function<bool(CTimelineCtrl&, int)> handler);
  static constexpr UINT kPropertiesCommand = 33344;
  static constexpr UINT kExpandCommand = 33321;
  static constexpr UINT kContractCommand = 33309;
  static constexpr UINT kObjectAttributesCommand = 33336;
  static constexpr UINT kDeleteEffectCommand = 33301;
  // The symbol editor's corner sends the document's close command (a clip's
  // corner closes the clip itself).
  static constexpr UINT kCloseSymbolEditorCommand = 33307;
  // The frame rate the ruler's seconds use: the movie's, else the one new
  // movies get, within 1..255.
  double GetRulerFrameRate() const;

  // Deletes the selected effects of the selected object (one undo entry);
  // false when none was selected.
  bool DeleteEffectsOfSelection();

 private:
  enum class Drag { None, Ruler, Effect, Cells, Gutter, Overlap, Names, Events };
  void OnPaint(wxPaintEvent& e);
  void OnSize(wxSizeEvent& e);
  void OnLeftDown(wxMouseEvent& e);
  void OnMotion(wxMouseEvent& e);
  void OnLeftUp(wxMouseEvent& e);
  void OnWheel(wxMouseEvent& e);
  void OnKey(wxKeyEvent& e);
  void OnCaptureLost(wxMouseCaptureLostEvent& e);
  void OnContextMenu(wxContextMenuEvent& e);
  void OnDoubleClick(wxMouseEvent& e);
  void OnRightDown(wxMouseEvent& e);
  void OnRightUp(wxMouseEvent& e);
  void OnChar(wxKeyEvent& e);
  // Sends a command to the frame (through the panel's command routing).
  bool SendFrameCommand(UINT command);
  bool SendPanelCommand(UINT command);
  // The current frame moves by `steps` (Ctrl: by seconds), or to a frame;
  // the view follows it.
  void StepFrames(int steps, bool seconds);
  void GoToFrame(int frame);
  void FrameMoved();
  void ExpandSelected(bool expand);
  void TrackFlagPresses(CDorvoObj* object, int column);
  // A press in the corner: to the scene before or after, or out of the
  // clip or the symbol editor.
  void CornerClick(const TimelineHit& hit);
  void UpdateToolTip(int x, int y);
  void ViewChanged();
  void EndDrag(bool commit);
  void Scrub(int x);
  void SyncViewState();

  std::function<CDorvoDoc*()> m_movie;
  std::function<void()> m_viewChanged;
  std::function<bool(UINT)> m_panelCommand;
  bool m_showOverlaps = false;
  bool m_showSeconds = false;
  bool m_showFrameLabels = true;
  bool m_showWaveforms = true;
  // The right press that marks a frame range is held until release.
  bool m_rightDrag = false;
  // Flag-column toggles of the presses that led to a double click: the
  // object and column, how many toggled, and the undo count before.
  CDorvoObj* m_flagObject = nullptr;
  int m_flagColumn = -1;
  int m_flagToggles = 0;
  size_t m_undoBeforeFlag = 0;
  // Deleted objects are about to be freed: a drag on one ends and the
  // rows are emptied until they are built again.
  void ReleaseDeletedObjects();
  CDeletedObjectsWatch m_deletedWatch{[this] { ReleaseDeletedObjects(); }};
  CString m_tip;
  TimelineMetrics m_metrics;
  TimelineModel m_model;
  CellSelection m_cells;
  Drag m_drag = Drag::None;
  TimelineHitKind m_part = TimelineHitKind::None;
  CEffectObj* m_effect = nullptr;
  CSymbolObj* m_owner = nullptr;
  EffectSpan m_before, m_pending;
  int m_pressFrame = 0;
  // A ruler press while the frame preview showed: the frame it showed
  // (-1: none, or the drag moved on).
  int m_rulerPressFrame = -1;
  // A plain press on a selected effect: chosen alone unless it is dragged.
  bool m_selectEffectAlone = false;
  // The other selected effects that move with the pressed one.
  std::vector<std::pair<CSymbolObj*, CEffectObj*>> m_alsoMoved;
  // A drag of frame events: the selected events, the pressed one (chosen
  // alone at a release that moved nothing), the frames they move by.
  std::vector<CEventObj*> m_draggedEvents;
  CEventObj* m_pressedEvent = nullptr;
  bool m_selectPressedAlone = false;
  int m_eventShift = 0;
  // The cursor the pointer shows over the rows (a wxStockCursor).
  int m_hoverCursor = 1;
  // A drag of the names moves the selected objects as the pointer passes
  // rows: the dragged row now, whether the drag's one undo entry is still
  // to be made, and when a step last scrolled the view (0: no wait).
  int m_nameRow = -1;
  bool m_nameUndoPending = false;
  long long m_nameStepAt = 0;
  // While a drag holds the pointer past the frames' edges (or a name drag
  // holds it in the name column) the pointer is looked at every 50 ms: the
  // frames scroll on under a still pointer, and a name held beyond the list
  // keeps the selection moving. The acceleration grows while the pointer
  // is pushed against the screen's side (its edges taken at the start).
  wxTimer m_dragTimer;
  int m_autoScrollAccel = 0;
  int m_screenLeft = 0, m_screenRight = 0;
  void NameDragTo(int y);
  // One step of the drag under way at client (x, y): what the drag
  // changes, then the scrolling past the edges; false when the timer is
  // to stop.
  bool DragStep(int x, int y);
  // Scrolls the frames when x lies past their edges; true when they moved.
  bool AutoScroll(int x);
  // Starts the timer when x lies past the frames' edges; while it runs,
  // false once x is back over the frames.
  bool AutoScrollTimerRule(int x);
  void RightDragTo(int x, int y);
  void AutoScrollTick();
 public:
  // One look at the pointer during a name drag (the timer's tick): client
  // y and whether the left button is still down. False ends the ticks.
  bool NameDragTick(int y, bool leftDown);
  bool IsDraggingNames() const { return m_drag == Drag::Names; }
  // Whether the drag timer runs (a drag is held past the frames' edges).
  bool IsAutoScrolling() const { return m_dragTimer.IsRunning(); }

 private:
  // The overlap drag: the bar pressed, the scene whose overlap changes, its
  // overlap at the press and now, and the press x.
  int m_overlapHandle = -1;
  CSceneObj* m_overlapScene = nullptr;
  int m_overlapStart = 0, m_overlapNow = 0, m_overlapAnchor = 0;
  // Repaints once a sound's waveform, made aside, is there.
  CUiThreadCall m_waveformReady{[this] { Refresh(false); }};
  // The rows' icons, drawn once per kind.
  CObjectImages m_icons;
};
