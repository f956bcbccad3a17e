// CStageController: the stage without its window. It holds the view (zoom
// and scroll), the cached picture, the tools and the current one, the
// current frame, the rulers, grid and guides, and turns mouse and key events
// into tool gestures. Tools edit through Edit: one update scope and one
// undo entry per edit, with the old and new bounds of what changed added to
// the dirty area. The window (CStageWindow) only forwards events, blits the
// picture and paints the overlay; tests drive the controller directly.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "geometry/shape_point_selection.h"
#include "model/dorvo_obj.h"
#include "platform/cstring.h"
#include "stage/stage_guides.h"
#include "stage/stage_picture.h"
#include "stage/stage_tool.h"
#include "stage/stage_view.h"

class CEffectBase;
class CDocObj;
class CGraphicObj;
class CShapeRecord;
class CDorvoDoc;
class CDorvoObj;
class CSceneObj;
class CSpriteObj;
class CSymbolObj;

struct SSelectToolState;

// The select tool's working modes: the plain one selects, resizes and
// moves; transform scales, turns and skews; perspective moves a shape's
// corners; reshape moves the points of shapes.
enum class ESelectMode { kPlain, kTransform, kPerspective, kReshape };

enum class EStageTool {
  kSelect, kRectangle, kEllipse, kLine, kPencil, kPen, kText, kKnife, kHand, kZoom, kStandardComponent, kCustomComponent,
  kKeyframe, kFillTransform
};

// The name the toolbox gives a drawing or text tool (empty for the others).
const char16_t* ToolDisplayName(EStageTool tool);

class CStageController {
 public:
  CStageController();
  ~CStageController();
  CStageController(const CStageController&) = delete;
  CStageController& operator=(const CStageController&) = delete;

  // ---- the document ----
  // The movie the stage shows (null: none). The view is set up for it;
  // the movie shown before keeps its zoom and scroll for when it is shown
  // again (unless its view is still as its initial zoom placed it).
  void SetDocument(CDorvoDoc* doc);
  // Takes up the view the movie shown now kept when another was shown, at
  // the window's present size; false when it kept none (the movie is
  // shown for the first time, or its view was never zoomed or scrolled).
  bool RestoreKeptView();
  // A closed movie's kept view goes (a movie opened later may be given the
  // same document object).
  void ForgetKeptView(const CDorvoDoc* doc) { m_keptViews.erase(doc); }
  CDorvoDoc* GetDocument() const { return m_doc; }
  CDocObj* GetDocObj() const;
  // The timeline the stage edits: the movie's open timeline, else its
  // first scene.
  CSymbolObj* GetTimeline() const;
  // The frame shown (0-based) and its change.
  int GetCurrentFrame() const { return m_frame; }
  void SetCurrentFrame(int frame);
  // Something outside the tools changed the document (undo, redo, a panel,
  // a command): the picture is compiled again.
  void OnDocumentChanged();
  // The selection changed outside the stage: the overlay follows.
  void OnSelectionChanged();

  // ---- listeners (the shell and the panels) ----
  // The window should repaint this window rectangle (asynchronously).
  std::function<void(const CRect&)> onInvalidate;
  // The stage's own selection changed (a click, a rubber band, a new shape).
  std::function<void()> onSelectionChanged;
  // The zoom or scroll changed.
  std::function<void()> onViewChanged;
  // A tool shows where a gesture starts in the status bar at once (movie
  // pixels; the pointer's moves update it on their own).
  std::function<void(const CDoublePoint& moviePixels)> onStatusCoordinates;
  // Where a drag step puts what it carries (the snapped place rather than
  // the pointer): shown with the status bar's next update, so that a mouse
  // move never paints.
  std::function<void(const CDoublePoint& moviePixels)> onDragCoordinates;
  void ShowDragCoordinates(const CDoublePoint& docTwips) {
    if (onDragCoordinates) onDragCoordinates(docTwips / 20.0);
  }
  void ShowStatusCoordinates(const CDoublePoint& docTwips) {
    if (onStatusCoordinates) onStatusCoordinates(docTwips / 20.0);
  }
  // A drag's readout for the status bar (a size, a distance). The window
  // shows it once the input event has been handled, so that the status
  // bar's own update never paints the stage in the middle of a drag;
  // unset, it goes to the status bar at once.
  std::function<void(const CString&)> onReadout;
  void ShowReadout(const CString& text);
  // The caret of a text being typed blinks: the window runs a timer while
  // a tool asks for it (started again, a full period from now, by each
  // `true`) and passes its ticks to the tool.
  static constexpr int kCaretBlinkMs = 400;
  std::function<void(bool run)> onCaretTimer;
  void RunCaretTimer(bool run) {
    if (onCaretTimer) onCaretTimer(run);
  }
  void CaretTimerTick();
  // Whether the window has the keyboard: a caret shows only then.
  void SetStageFocused(bool focused);
  bool IsStageFocused() const { return m_stageFocused; }
  // Puts the mouse pointer at a point of the window (window pixels): the
  // first step of a slice brings it back from the menu to its point.
  std::function<void(const CDoublePoint& window)> onWarpPointer;

  // ---- view ----
  CStageView& View() { return m_view; }
  const CStageView& View() const { return m_view; }
  // The window's new size. Unless the stage is centred as first shown, the
  // view then keeps to the window ("Adjust zoom on layout change": the part
  // of the movie in view; else the zoom): at once without `afterInput`,
  // otherwise once for a burst of sizes, after the input being handled.
  void SetWindowSize(int w, int h);
  bool IsResizeAdjustmentPending() const { return m_resizePending; }
  void AdjustToWindowSize();
  void SetZoom(double zoom, const CDoublePoint& windowAnchor);
  void ScrollBy(double dxWindow, double dyWindow);
  // The period of the auto-scroll of a drag past the window's edge (ms).
  static constexpr int kAutoScrollMs = 50;
  // The auto-scroll step along one axis for a pointer at `p` in a window
  // `extent` pixels long (window pixels, as ScrollBy takes them): 0 inside,
  // 1 pixel at the edge, 1 more per 5 pixels out, at most 100.
  static int AutoScrollStep(int p, int extent);
  // Whether the drag going on may scroll the stage when it leaves the
  // window: not a pan (the hand tool, Space held), not a guide or the
  // movie's frame being moved, and as the tool says.
  bool AllowsAutoScroll() const;
  // The model's view matrix follows the view (hit tests and handles are
  // answered in window twips).
  void SyncViewMatrix();

  // ---- zoom requests and the movie's view layout ----
  // The zoom (clamped to the view's limits, at most 10 while the movie
  // plays) with the document point `centre` (twips) at the window's
  // centre. The zoom and centre asked for are kept as the zoom request,
  // before clamping. With `withScope` the frame hears of the change (the
  // zoom box); with `storeLayout` the movie's view layout records the view.
  void SetZoomAndCentre(double zoom, const CDoublePoint& centre, bool withScope, bool storeLayout);
  // The zoom request is cleared first; then as SetZoomAndCentre, telling
  // the frame and recording the layout.
  void ZoomAround(double zoom, const CDoublePoint& centre);
  // The zoom about the document point now at the window's centre.
  void SetZoom(double zoom);
  // One step in (x 1.5) or out (x 2/3) about the window's centre.
  void ZoomIn();
  void ZoomOut();
  // 100 %, the work area's centre at the window's centre.
  void ZoomTo100();
  // The work area (the stage) fits the window with a 2 % margin.
  void ZoomToFit();
  // The selection, or everything on the timeline, fits the window the same
  // way (kept clear of the rulers); with nothing there, the stage.
  void ZoomToFitObjects();
  // ZoomToFit and ZoomToFitObjects followed by ResetZoomRequest (the
  // "Always Fit" commands).
  void ZoomToFitAndResetScroll();
  void ZoomToFitAll();
  // A document rectangle (twips) fits the window with a 2 % margin; the
  // zoom request is cleared first (the zoom tool's dragged rectangle).
  void ZoomToRect(const CDoubleRect& docTwips);
  // A document rectangle (twips) fits the window: a rectangle without
  // width fits by its height, one without height by its width, one without
  // either keeps 100 %; then SetZoomAndCentre with the layout recorded.
  void SetVisibleArea(const CDoubleRect& docTwips);
  // The document point under a window point (pixels) comes to the window's
  // centre at the same zoom.
  void CenterOnWindowPoint(const CDoublePoint& window);
  // The Ctrl+wheel zoom: the document point under the window point stays
  // under it.
  void ZoomAtWindowPoint(double zoom, const CDoublePoint& window);
  // Scrolling, applied scroll information, fitting with a reset and a
  // movie newly shown clear the zoom request (zoom: the largest double).
  void ResetZoomRequest();
  double GetRequestedZoom() const { return m_requestedZoom; }
  const CDoublePoint& GetRequestedCentre() const { return m_requestedCentre; }
  // The movie's view layout records the view: the document point at the
  // window's centre, the zoom and the extent the window shows (twips).
  void StoreViewLayout();
  // With "Adjust zoom on layout change" on and a layout recorded, the
  // recorded part of the movie is shown again, as large as the window now
  // allows, without recording the layout anew (so that growing the window
  // back after shrinking it returns to the same zoom). False otherwise.
  bool RestoreViewLayout();

  // ---- scroll bars ----
  // What one scroll bar shows, in window pixels: the range's two ends, the
  // page and the position (the window's origin in the range).
  struct SScrollInfo {
    LONG low = 0, high = 0, page = 0, position = 0;
    bool operator==(const SScrollInfo& o) const {
      return low == o.low && high == o.high && page == o.page && position == o.position;
    }
  };
  // The scroll information of both bars from where the view stands: each
  // range reaches one work area beyond the farther of the work area and the
  // view; no bars (all zero) for a movie without a scene or no movie.
  void UpdateScrollBars();
  // One bar's information (0 horizontal, 1 vertical; twips): kept and, while
  // scroll-bar updates are enabled, handed to `onScrollInfo` at once (when it
  // changed), which clears the zoom request; otherwise it waits.
  void SetScrollInfoCached(int bar, double low, double high, double page, double position);
  // Off while a batch of changes runs (the stage's own edits), so that the
  // bars do not follow every step; on again hands each waiting bar's
  // information over.
  void EnableScrollBarUpdates(bool on);
  bool AreScrollBarUpdatesEnabled() const { return m_scrollUpdates; }
  const SScrollInfo& GetScrollInfo(int bar) const { return m_scrollInfo[bar & 1]; }
  bool IsScrollInfoHeld(int bar) const { return m_scrollHeld[bar & 1]; }
  std::function<void(int bar, const SScrollInfo&)> onScrollInfo;

  // ---- picture ----
  CStagePicture& Picture() { return m_picture; }
  // Brings the cached picture up to date (the paint calls it).
  bool UpdatePicture(std::vector<CRect>* changed = nullptr);
  void InvalidateWindow(const CRect& r);
  void InvalidateAllWindow();
  // Content inside these document-twips bounds changed.
  void InvalidateContent(const CDoubleRect& docBounds);

  // ---- guides, grid, snapping ----
  CStageGuides& Guides() { return m_guides; }
  // The points of the selected shape that move together (the select tool's
  // Shift+click on vertices): the movie's vertex selection, shared by its
  // views, or the view's own list while it shows no movie.
  CShapePointSelection& PointSelection() const;
  // The grid, guides and snapping as the movie keeps them (the menus
  // change them there); the paint and each press take them up.
  void SyncGuidesWithMovie();
  // The timeline whose own guides the stage shows after the movie's (null:
  // none); the guides from this index of Guides() on are its.
  CSceneObj* GuideScene() const;
  int GetMovieGuideCount() const { return m_movieGuides; }
  // A document point snapped as the movie's settings say: to the handles
  // of the objects not selected, the guides, the grid and whole pixels
  // (with Shift and the movie's Shift constraint, to the points of
  // `constraint`). Without a movie, to the stage's grid and guides.
  CDoublePoint Snap(const CDoublePoint& docTwips, CSymbolObj* constraint = nullptr) const;
  // How far points moved together (document twips, where the move puts
  // them) are pulled: on each axis the smallest pull the movie's snap
  // gives any of them to a handle, guide or grid line; on an axis none of
  // them takes, whole pixels for the first point. Zero where nothing pulls.
  CDoublePoint SnapMovedPoints(const std::vector<CDoublePoint>& docTwips) const;
  // The rulers along the top and the left edge of the window (pixels wide;
  // 0 when hidden). A press on a ruler pulls a guide out of it: a click
  // makes one across the ruler at the pointer (the top ruler a vertical
  // guide), a drag one along it that follows the pointer; a guide dragged
  // back onto a ruler is removed. Each is one undo entry.
  static constexpr int kRulerSize = 16;
  int RulerSize() const { return m_guides.showRulers ? kRulerSize : 0; }
  // 1 over the top ruler, 2 over the left ruler or the corner, else 0.
  int RulerAt(const CDoublePoint& window) const;
  // The guide a gesture moves or pulls (an index of Guides(), -1 when none).
  int GetDraggedGuide() const { return m_dragGuide; }
  bool IsGuideGesture() const { return m_rulerKind != 0 || m_dragGuide >= 0 || m_resizeHandle >= 0; }
  // Adds a guide across the window point to the shown timeline's own guides
  // (the movie's when a symbol is edited on its own), as one undo entry.
  bool AddGuideAt(bool horizontal, const CDoublePoint& window);
  // The same at a position (twips), to the movie's guides when `movieWide`.
  bool AddGuideToList(bool horizontal, double position, bool movieWide);
  // The Insert Guide commands: the guide's place is offered as the window
  // point's and typed (asked with `askGuidePosition`); Cancel adds none.
  // Without a way to ask, the guide goes across the point.
  bool InsertGuideAt(bool horizontal, const CDoublePoint& window);
  // The guide under a window point is given a typed position and direction
  // (asked with `askGuidePosition`, movie pixels), one undo entry named
  // `label` (the double click's "Editing Guideline"; the Edit Guide command
  // names its own): a guide turned to the other direction is taken from its
  // ruler and a new one goes across the other. Where the shown timeline is
  // a scene (asked with `askEditGuide` when set), the guide may also go
  // from the movie's guides to the scene's own or back: it is added to the
  // other list and taken from its own. False when no guide is there or
  // nothing changed.
  bool EditGuideAt(const CDoublePoint& window, const CString& label = CString(u"Editing Guideline"));
  // While the guide's place is asked, the stage shows the guide where the
  // question stands (first where it was offered, then where the user types
  // it): not a guide of the movie, only drawn. It goes when the question
  // is answered, whatever the answer.
  void ShowProvisionalGuide(bool horizontal, double positionTwips);
  void HideProvisionalGuide();
  const SStageGuide* GetProvisionalGuide() const { return m_hasProvisionalGuide ? &m_provisionalGuide : nullptr; }
  // `insert`: the guide is a new one (the question's title says so); for
  // an edit the answer may also change `horizontal`.
  std::function<bool(bool& horizontal, bool insert, double& pixels)> askGuidePosition;
  // A new guide's position and whether it goes across all scenes (when the
  // choice is offered): used by the Insert Guide commands in place of
  // askGuidePosition when set.
  std::function<bool(bool horizontal, double& pixels, bool offerAcross, bool& across)> askNewGuide;
  // An existing guide's position, direction and, when `movieWide` is given,
  // whether it belongs to every scene (it starts as the guide's list):
  // used by EditGuideAt in place of askGuidePosition when set.
  std::function<bool(bool& horizontal, double& pixels, bool* movieWide)> askEditGuide;
  // Runs work after the input event being handled has returned (a dialog
  // opened from a double click must not run inside the mouse handler,
  // where the pointer is still held). Unset: the work runs at once.
  std::function<void(std::function<void()>)> afterInput;
  // A freehand stroke just drawn, whose smoothing the user adjusts before
  // its shape is made (the pencil's "After" option).
  struct SStrokeSmoothing {
    std::vector<CDoublePoint> points;  // window twips
    std::vector<BYTE> breaks;          // 1 where a new run starts
    int amount = 50;                   // the movie's; after OK, the one chosen
    // After OK: the smoothed path in window twips, 1 for an anchor and 0 for
    // a control point.
    std::vector<CPoint> result;
    std::vector<BYTE> flags;
    // Shows a smoothed path over the stage while the user chooses; an empty
    // path shows none.
    std::function<void(const std::vector<CPoint>&, const std::vector<BYTE>&)> preview;
  };
  // Asks for the smoothing (the program installs the dialog): true after OK.
  // Unset: the stroke is smoothed with the movie's amount.
  std::function<bool(SStrokeSmoothing&)> adjustSmoothing;
  // Changes the movie itself (its guides): one update scope, one undo entry.
  bool EditMovie(const CString& label, const std::function<bool(CDocObj& movie)>& edit);

  // ---- the menus of a point of a selected shape ----
  // Commands of the vertex and edge menus (the right button on a vertex or
  // an edge of a selected shape with the select or pen tool).
  enum EPointCommand : unsigned {
    kPointCusp = 33035, kPointRemove = 33036, kPointSharpen = 33037, kPointSmooth = 33038,
    kPointSymmetrical = 33039, kEdgeCubic = 33295, kPointInsert = 33296, kEdgeLinear = 33297,
    kEdgeQuadratic = 33298, kPointSlice = 33299, kPointCloseShape = 33587
  };
  struct SPointMenu {
    bool vertex = false;  // else a point on an edge
    bool canCusp = false, canSmooth = false, canSymmetrical = false, canSharpen = false, canClose = false;
    int vertexType = -1;  // 0 cusp, 1 smooth, 2 symmetrical; -1 none
    int edgeKind = 0;     // 1 straight, 2 quadratic, 3 cubic
  };
  // Finds the vertex or edge point of a selected shape under a window
  // point and what its menu offers; false when none is there.
  bool PreparePointMenu(const CDoublePoint& window, SPointMenu& out);
  // Carries out a menu command on the point PreparePointMenu found: one
  // undo entry, none when nothing would change.
  bool RunPointCommand(unsigned command);
  // A slice waits for its second vertex: the first "Slice" of a vertex or
  // edge menu marks where the cut starts (an edge gets a vertex there); the
  // second, on another vertex or edge of the same outline, cuts it between
  // the two (one undo entry). Any other point command, or a press in the
  // Subselection mode, lets it go. While it waits the overlay draws a line
  // from its start to the pointer.
  bool HasPendingSlice() const { return m_sliceShape != nullptr; }
  void CancelSlice();
  // Where the pending slice starts (window pixels).
  CDoublePoint GetSliceStart() const;

  // ---- the menu of a motion path's keyframe ----
  enum EMotionPathCommand : unsigned { kMotionDeleteVertex = 33480 };
  // A keyframe of a selected object's motion path under a window point,
  // one an effect carries (not the path's first point, where the object
  // itself stands), kept for RunMotionPathCommand; false when none is
  // there.
  bool PrepareMotionPathMenu(const CDoublePoint& window);
  // "Delete Vertex from Motion Path": the keyframe goes, its pieces merge
  // (one undo entry "Delete vertex from motion path" and the object's
  // name).
  bool RunMotionPathCommand(unsigned command);

  // ---- counters of component handles ----
  enum ECounterCommand : unsigned { kCounterDecrease = 33481, kCounterIncrease = 33482 };
  // The counter of a component handle goes up or down by one ("Increases
  // Counter", "Decreases Counter"), and the component's Update hook runs:
  // one undo entry. False for a handle without a counter, or a counter at
  // its lowest.
  bool ChangeHandleCounter(CSymbolObj* object, int handle, bool decrease);
  // One more (or one less) of an auto shape's counter, record `record` of
  // its shape (a polygon's sides, a star's points): one undo entry.
  bool ChangeAutoShapeCounter(CGraphicObj* shape, int record, bool decrease);
  // The selected object's component handle with a counter under a window
  // point (kept for RunCounterCommand); false when there is none.
  bool PrepareCounterMenu(const CDoublePoint& window);
  bool RunCounterCommand(unsigned command);
  // Whether a right click at a window point falls on a point that has no
  // menu of its own and takes the click: a selected object's component
  // handle without a counter, or a defining point of a selected auto shape
  // that is not one of its counters. No other menu shows there.
  bool IsPointWithoutMenu(const CDoublePoint& window);
  // The tip of the component handle of a selected object under the window
  // point, as the stage's tooltip shows it (FormatStageTip); empty when
  // there is none or no select tool is current.
  CString HandleTipAt(const CDoublePoint& window);
  // A tip text as a tooltip shows it: trailing line feeds cut, tabs as four
  // spaces, at most 256 characters (then "..." follows).
  static CString FormatStageTip(const CString& text);

  // ---- tools ----
  // Tools that live above the stage (the component tools): made by the
  // factory the program installs, for the ids it knows (null: none).
  using ExtraToolFactory = std::unique_ptr<CStageTool> (*)(CStageController&, EStageTool);
  static void SetExtraToolFactory(ExtraToolFactory factory);
  void SetTool(EStageTool tool);
  // While the movie plays on the stage no tool works: the current one is
  // let go (its drag or typing ends, as when another tool is chosen) and
  // stays chosen, to be taken up again when the playing stops.
  void ReleaseTool();
  bool IsToolReleased() const { return m_toolReleased; }
  // Makes `tool` current again, the current one included (it is let go
  // first unless it already was). Without `activate` the tool goes on as it
  // was left (the select tool keeps its working mode). False when only view
  // tools may be chosen and `tool` is none, or the tool does not exist.
  bool ReselectTool(EStageTool tool, bool activate);
  // While the project wizard leads, only the view tools (hand and zoom) may
  // be chosen: turning it on makes the hand current unless a view tool is.
  void SetViewToolsOnly(bool on);
  bool IsViewToolsOnly() const { return m_viewToolsOnly; }
  static bool IsViewTool(EStageTool tool) { return tool == EStageTool::kHand || tool == EStageTool::kZoom; }
  EStageTool GetToolId() const { return m_toolId; }
  // Makes the select tool current (again) in a working mode; the movie
  // keeps the mode for its edit permissions (transform and perspective;
  // the plain and reshape modes are its plain selection). False when the
  // mode has nothing to work on (CanChooseSelectMode) or only view tools
  // may be chosen.
  bool ChooseSelectMode(ESelectMode mode);
  bool CanChooseSelectMode(ESelectMode mode) const;
  ESelectMode GetSelectMode() const;
  // The select tool as the movie's edit permissions read it.
  void GetSelectToolState(SSelectToolState& state) const;
  // Whether a tool stays current after it has drawn, cut or zoomed once;
  // when not, the select tool (the default tool) comes back after one
  // operation. The palette sets it with each click on a tool's button.
  void SetToolsStaySelected(bool on) { m_toolsStaySelected = on; }
  bool GetToolsStaySelected() const { return m_toolsStaySelected; }
  // A tool finished one operation: back to the default tool unless tools
  // stay selected (once the input event being handled has been dealt with).
  void OnOperationDone();
  CStageTool* GetTool() const { return m_tool; }
  CStageTool* GetTool(EStageTool id) const;
  void MouseDown(const SStageMouse& m);
  void MouseMove(const SStageMouse& m, bool buttonDown);
  void MouseUp(const SStageMouse& m);
  // `repeat`: the key is held and the keyboard repeats it.
  // `alt`: Alt is held with the key (an arrow then moves the selected
  // objects' matrices at the current frame, their keyframes).
  bool KeyDown(int key, bool shift, bool control, bool repeat = false, bool alt = false);
  bool IsKeyRepeat() const { return m_keyRepeat; }
  // The desktop's double-click rectangle (pixels) and time, which the
  // window reads from the system when a double click arrives: a third
  // click within them selects a text's line.
  struct SDoubleClickArea {
    int cx = 4, cy = 4;
    int msec = 500;
  };
  void SetDoubleClickArea(const SDoubleClickArea& area) { m_doubleClick = area; }
  const SDoubleClickArea& GetDoubleClickArea() const { return m_doubleClick; }
  bool IsKeyAlt() const { return m_keyAlt; }
  // A button press is going on (a tool's gesture or a guide's).
  bool IsPressed() const { return m_pressed; }
  // Space held over the stage: the hand pans with any tool until it is
  // released. (Ctrl held with a drawing tool gives the select tool's
  // clicks and drags the same way, from the mouse events' own state.)
  void SetSpaceHeld(bool held);
  bool IsSpaceHeld() const { return m_spaceHeld; }
  // Ctrl held over the stage: the select tool works as in its plain mode
  // while it is held (its transform, perspective and subselection modes
  // come back on release). The mouse events carry it; the window also
  // reports the key itself, so the handles change at once.
  void SetControlHeld(bool held);
  bool IsTemporaryPlainSelect() const { return m_controlHeld && m_toolId == EStageTool::kSelect; }
  bool IsControlHeld() const { return m_controlHeld; }
  // Ctrl held with a drawing tool (or the hand or zoom): the select tool takes the
  // clicks and drags, and the Options area shows its page (none) until
  // the key goes up.
  bool IsSelectToolLent() const;
  // The tool whose option page the palette shows: the select tool while
  // it is lent, else the current tool.
  CStageTool* GetOptionsTool() const;
  // The movie clip edited on its own timeline (not in place, nor the
  // symbol editor): the stage shows it alone at its origin; null else.
  CSpriteObj* GetClipAlone() const;
  // The open timeline's name for the Layout caption: the opened clip's or
  // the scene's, its kind when it has no name; empty without a movie.
  CString GetTimelineCaption() const;
  bool CharInput(char16_t c);
  void DrawOverlay(IStageOverlay& overlay);
  EStageCursor GetCursor() const;
  // The status bar's hint for what lies under the pointer (empty: none).
  const CString& GetHint() const { return m_hint; }
  // A double click with the select tool: a text is edited in place, a
  // movie clip is opened and its children edited on the stage, a group is
  // opened for editing inside it (or closed again), an instance of a
  // library symbol edits the symbol, a shape's edge gets a vertex where it
  // was clicked and its vertex a second one on it, a shape hit elsewhere
  // turns on the Subselection mode, and a click beside everything in an
  // opened clip or the symbol editor closes it again. True when it did
  // something.
  bool DoubleClick(const SStageMouse& m);
  // Opens a movie clip of the timeline: the stage edits its children where
  // they stand. Leaves the opened clip (its parent is edited again).
  bool OpenObject(CSymbolObj* clip);
  bool CloseOpenedObject();
  // The eight handles of the movie's frame resize its stage with the
  // select and hand tools (0-3 the corners from the top-left clockwise,
  // 4-7 the middles of the top, right, bottom and left edges); a left or
  // top handle moves the stage's origin, and every scene's objects move
  // the other way, so that they keep their places on the screen. The
  // handle under a window point, or -1. At the scene's top level only.
  int HitStageHandle(const CDoublePoint& window) const;
  // The frame's handle a press there takes up with the current tool, or -1.
  int StageHandleForPress(const CDoublePoint& window) const;
  // The handles where the frame is (during a resize, where the drag has
  // it), window pixels.
  std::vector<CDoublePoint> StageHandlePoints() const;
  bool ResizesStage() const { return m_toolId == EStageTool::kSelect || m_toolId == EStageTool::kHand; }
  // Where a resize puts the stage's origin (pixels of the old stage).
  CDoublePoint GetResizeOrigin() const { return m_resizeOrigin; }
  // Moves the objects of every scene (their effects too).
  static void OffsetScenes(CDocObj& movie, const CDoublePoint& twips);
  bool IsResizingStage() const { return m_resizeHandle >= 0; }
  // The stage size a resize drag would give (pixels).
  CDoublePoint GetResizePreview() const { return m_resizeSize; }
  // The opened movie clip the stage edits (null: the scene).
  CSymbolObj* GetOpenedObject() const;
  // The right button: what lies under the pointer is selected (unless it
  // is already) and the menu to show is answered: 2 the object menu when
  // something is selected, else 1 the stage menu. The window point is
  // kept for the commands that act where the menu was opened.
  int PrepareContextMenu(const CDoublePoint& window);
  const CDoublePoint& GetContextPoint() const { return m_contextPoint; }
  // Where the mouse was last over the stage (window pixels); false before
  // it ever was.
  bool GetLastMousePoint(CDoublePoint& window) const {
    window = m_lastMouse;
    return m_hasLastMouse;
  }
  // A shown guide, locked or not, lies under the window point.
  bool IsGuideAt(const CDoublePoint& window) const;

  // ---- editing (tools call these) ----
  // Runs `edit` as one undoable edit of the timeline labelled `label`: an
  // update scope, the change hook, the edit, the modified mark, and the
  // selection's old and new bounds made dirty. False when there is no
  // timeline or the edit answered false (its undo entry is dropped).
  // With `record` false the edit joins the undo entry an earlier Edit made
  // (typing into a text in place is one entry).
  bool Edit(const CString& label, const std::function<bool(CSymbolObj& timeline)>& edit, bool record = true);
  // Whether one of the stage's own edits runs (its end refreshes the
  // windows; the stage has marked its dirty area itself).
  bool IsEditing() const { return m_editing; }
  // The selected children of the timeline, in selection order.
  std::vector<CSymbolObj*> GetSelectedObjects() const;
  // Window rectangle of an object's content on stage.
  CRect GetObjectWindowRect(CSymbolObj* object) const;
  // The eight handles of an object (corners 0-3, edge midpoints 4-7) in
  // window pixels.
  bool GetObjectHandles(CSymbolObj* object, CDoublePoint out[8]) const;
  void DrawAuthoredOutline(IStageOverlay& overlay);
  // The selection moved, scaled, rotated or skewed by `stage`, a matrix in
  // window twips (row vectors: p' = p * stage): one undo entry. With
  // `resize` (a scale by a handle) a dynamic or input text field takes the
  // new size as its box instead of stretching its letters.
  bool TransformSelection(const CMatrix3& stage, const CString& label, bool record = true, bool resize = false);
  // The same with a matrix of its own for each selected object (each
  // turning or scaling about its own pivot).
  bool TransformEachSelected(const std::function<CMatrix3(CSymbolObj&)>& stage, const CString& label,
                             bool resize = false);
  // Each selected object given the matrix `place` makes of its present one
  // (both in its timeline's coordinates): one undo entry; `resize` as for
  // TransformSelection.
  bool PlaceSelection(const std::function<CMatrix3(CSymbolObj&, const CMatrix3&)>& place, const CString& label,
                      bool resize);
  // The selection copied where it stands and the copies moved by `stage`
  // (as for TransformSelection): one undo entry; the copies are selected,
  // the originals stay.
  bool DuplicateSelection(const CMatrix3& stage, const CString& label);
  // The topmost pickable child under a window point, or null.
  CSymbolObj* HitObject(const CDoublePoint& window) const;
  void NotifySelectionChanged();

  // Conversions shared by the tools.
  CDoublePoint WindowToDoc(const CDoublePoint& w) const { return m_view.WindowToDoc(w); }
  CDoublePoint DocToWindow(const CDoublePoint& d) const { return m_view.DocToWindow(d); }

 private:
  // The movie shown now is left: its scenes' view is kept.
  void KeepView();
  CDoubleRect SelectionWindowBounds() const;
  bool TransformSelected(const std::function<CMatrix3(CSymbolObj&)>& stage, const CString& label, bool record,
                         bool resize, bool duplicate = false);
  bool PlaceSelected(const std::function<CMatrix3(CSymbolObj&, const CMatrix3&)>& place, const CString& label,
                     bool record, bool resize, bool duplicate);
  // The tool that takes a press or a hover: the current one, or the one a
  // held key lends.
  CStageTool* ToolFor(const SStageMouse& m) const;
  // Ctrl held now would lend the select tool (the current tool allows it).
  bool CanLendSelectTool() const;
  void UpdateHint();
  // The opened clip is forgotten when it is no longer in the movie (an
  // undo, a command that removed it).
  void ValidateOpened();
  // Deleted objects are about to be freed: the controller and its tools let
  // go of those they hold.
  void ReleaseDeletedObjects();
  bool BeginGuideGesture(const SStageMouse& m);
  void UpdateGuideGesture(const SStageMouse& m);
  void EndGuideGesture(const SStageMouse& m);
  void CancelGuideGesture();
  // The objects a dragged guide carries follow it while it moves, and go
  // back when the drag ends (the recorded change moves them again).
  bool MoveGuideCarried(double position);
  void DropGuideCarried();
  void HoverGuides(const SStageMouse& m);
  // The position a dragged guide takes under the pointer (twips).
  double GuidePositionAt(bool horizontal, const SStageMouse& m) const;

  CDorvoDoc* m_doc = nullptr;
  CStageView m_view;
  double m_requestedZoom = 1.7976931348623157e308;
  CDoublePoint m_requestedCentre;
  bool m_scrollUpdates = true;
  SScrollInfo m_scrollInfo[2];
  bool m_scrollHeld[2] = {false, false};
  bool m_scrollApplied[2] = {false, false};
  int m_editDepth = 0;
  // The view and window size the layout was last recorded or restored
  // with: a view changed since by other means is recorded before a resize.
  CMatrix3 m_layoutView;
  int m_layoutW = 0, m_layoutH = 0;
  bool m_resizePending = false;
  unsigned m_resizeBurst = 0;
  // The movie clip whose own view the stage shows (null: a scene's), and
  // the scenes' view while a clip is shown.
  CSpriteObj* m_viewClip = nullptr;
  CMatrix3 m_sceneView;
  SStageGuide m_provisionalGuide;
  bool m_hasProvisionalGuide = false;
  // The scenes' view of each movie not shown now.
  std::map<const CDorvoDoc*, CStageView> m_keptViews;
  CStagePicture m_picture;
  CStageGuides m_guides;
  mutable CShapePointSelection m_points;
  int m_frame = 0;
  std::map<EStageTool, std::unique_ptr<CStageTool>> m_tools;
  CStageTool* m_tool = nullptr;
  EStageTool m_toolId = EStageTool::kSelect;
  bool m_toolReleased = false;
  bool m_viewToolsOnly = false;
  bool m_pressed = false;
  bool m_editing = false;
  bool m_stageFocused = true;
  // Guide gestures: the ruler pressed (0 none, 1 top, 2 left) until the
  // pointer enters the stage; the guide moved, whether it is a new one.
  bool m_keyRepeat = false;
  SDoubleClickArea m_doubleClick;
  bool m_keyAlt = false;
  bool m_spaceHeld = false;
  bool m_controlHeld = false;
  bool m_toolsStaySelected = true;
  // Input events being handled, and a return to the default tool that
  // waits for them.
  int m_inputDepth = 0;
  bool m_revertPending = false;
  struct InputScope {
    explicit InputScope(CStageController& c);
    ~InputScope();
    CStageController& c;
  };
  CStageTool* m_gesture = nullptr;    // the tool the button press went to
  CDoublePoint m_gesturePoint;        // where it last saw the pointer
  CStageTool* m_hoverTool = nullptr;  // the tool under the pointer without a button
  int m_rulerKind = 0;
  int m_dragGuide = -1;
  bool m_newGuide = false;
  CString m_hint;
  int m_hoverGuide = -1;  // the guide under the pointer while no button is down
  CDoublePoint m_lastMouse;
  bool m_hasLastMouse = false;
  int m_movieGuides = 0;  // the movie's guides among Guides() (the first ones)
  bool m_hoverRuler = false;
  int m_hoverStageHandle = -1;
  // A resize of the movie's stage: the handle, the press, the sizes.
  int m_resizeHandle = -1;
  CDoublePoint m_resizePress, m_resizeStart, m_resizeSize, m_resizeOrigin;
  CDoublePoint m_contextPoint;
  CSceneObj* m_opened = nullptr;  // the movie clip opened on the stage
  // The point the last point menu was prepared for.
  CGraphicObj* m_pointGraphic = nullptr;
  CShapeRecord* m_pointRecord = nullptr;
  double m_pointT = 0;
  bool m_pointVertex = false;
  CDoublePoint m_pointMenuAt;  // where the point's menu was asked for (window pixels)
  // A pending slice: its shape, the index of its part and of its start
  // vertex's record in that part; the pointer's last place (window).
  CGraphicObj* m_sliceShape = nullptr;
  int m_slicePart = -1, m_sliceRecord = -1;
  CDoublePoint m_pointer;
  // The component handle the counter menu was opened on.
  CSymbolObj* m_counterObject = nullptr;
  int m_counterHandle = -1;
  int m_counterAutoRecord = -1;  // the menu is on this auto shape counter
  // The motion path keyframe the keyframe menu was opened on.
  CSymbolObj* m_motionObject = nullptr;
  CEffectBase* m_motionEffect = nullptr;
  CDeletedObjectsWatch m_deletedWatch{[this] { ReleaseDeletedObjects(); }};
};
