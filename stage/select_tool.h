// The select tool: a click selects the object under the pointer (the
// constrain key adds or removes it), a press on empty stage starts a rubber
// band, a drag moves the selection, a selection handle scales it about the
// opposite handle (the constrain key keeps the proportions), the area just
// outside a corner rotates it, an edge handle with the control key skews
// it; with Alt as a move starts, copies of the selection move and the
// originals stay. A turn and a skew go about the object's reference point, a scale
// about the opposite handle; with Alt a scale goes about the reference
// point and a turn or skew about the opposite handle. A moved selection
// snaps by its frame's corners, edge midpoints and reference point, and
// the constrain key keeps it on a horizontal, vertical or diagonal line
// through where it started. A component's own handle drags to a new place, and the component's
// Update hook then rebuilds it. In the Subselection mode a press on a vertex of a selected
// shape (of any of several) drags that point (Shift+press adds a vertex to
// the selected points or takes it out; a drag of one of them, or an arrow
// key, moves them all, of every shape) and a press on an edge bends it into
// a curve, while the selection's handles do not scale; the other modes
// leave the points alone. Arrow keys move the selection by a
// pixel (ten with shift). The reference point of the one selected object
// (the pivot of its turns and scales, drawn as a small circle) drags to a
// new place of its own. In the perspective mode a selected shape shows the
// four corners of its points' frame instead of its handles; dragging one
// distorts the shape in perspective (straight edges stay straight), the
// constrain key keeps the corner on one of its two sides, Alt moves the
// opposite corner (or, with the constrain key, the other end of that side)
// the opposite way, and the frame stays convex. During a drag only the
// outline preview changes; the release makes one undoable edit.
#pragma once

#include <functional>
#include <vector>

#include "base/values/matrix3.h"
#include "model/handle_drag.h"
#include "stage/stage_controller.h"
#include "stage/stage_tool.h"
#include "stage/keyframe_tool.h"

class CDorvoObj;
class CGraphicObj;
class CShapeRecord;
class CShapeRecords;
class CSymbolObj;

// The points of a shape as the point tools see them: from the shape's own
// coordinates to window twips (perspective terms included: map with
// TransformPointPerspective); every record of every part, in order;
// record `index` counted through all its parts; a record's index counted
// the same way (-1 when it is not there).
CMatrix3 ShapeToWindowTwips(CGraphicObj* g);
std::vector<CShapeRecord*> ShapePointRecords(CGraphicObj* g);
// The record of a selected auto shape's counter (its value, kept as the
// record's vertex type, is 3 or more) within reach of a window point, or -1.
int AutoShapeCounterAt(CGraphicObj* g, const CDoublePoint& window);
CShapeRecord* ShapeRecordAt(CGraphicObj* g, int index);
int ShapeRecordIndex(CShapeRecords* part, CShapeRecord* record);

// A point of a shape record drawn somewhere else while a point drags: the
// record, which of its points (0 its vertex, 1 and 2 its control points)
// and where (the shape's own coordinates).
struct SPointOverride {
  CShapeRecord* record = nullptr;
  int index = 0;
  CDoublePoint position;
};

class CSelectTool : public CStageTool {
 public:
  enum class Mode { kNone, kPending, kMove, kRubber, kScale, kRotate, kSkew, kPoint, kCurve, kComponentHandle, kPivot,
                    kPerspective, kControl, kMotionKey, kMotionTangent, kTextBox,
                    kAutoPoint };
  using CStageTool::CStageTool;

  const char* GetName() const override { return "select"; }
  // Chosen (again) from the palette: the plain mode, and the movie's
  // plain selection.
  void OnActivate() override;
  // The working mode (the controller's ChooseSelectMode sets it).
  void SetWorkMode(ESelectMode mode) { m_workMode = mode; }
  ESelectMode GetWorkMode() const { return m_workMode; }
  // The mode the tool works in now: the plain one while Ctrl is held.
  ESelectMode GetEffectiveMode() const;
  // Ctrl held over the stage with the select tool in its plain mode while
  // the movie is edited in context (its frame previewed) and the selection
  // may change: the selection's handles and its reference point are
  // neither drawn nor hit, so a press picks and moves the objects under
  // the pointer instead of scaling, turning or skewing them.
  bool IsCtrlOverStage() const;
  void OnPress(const SStageMouse& m) override;
  void OnDrag(const SStageMouse& m) override;
  void OnRelease(const SStageMouse& m) override;
  void OnHover(const SStageMouse& m) override;
  bool OnKey(int key, bool shift, bool control) override;
  void Cancel() override;
  // An auto-scroll moves the press, the frame and the points the drag
  // started from with the movie: the dragged thing stays under the
  // pointer and a rubber band's fixed corner on its movie point.
  void OnViewScrolled(const CDoublePoint& shift) override;
  bool IsDragging() const override { return m_mode != Mode::kNone; }
  void ReleaseDeletedObjects() override;
  // The movie lets go of `object` (it leaves the tree, is deselected or
  // torn down): a gesture that holds it as its pressed object, its shape
  // or its motion path ends, and so do its marks on the stage. Null ends
  // whatever gesture runs.
  void ForgetObject(const CDorvoObj* object);
  // The selection changed under a drag of the frame that transforms a
  // multiple selection as one: that drag ends.
  void EndGroupGesture();
  void DrawOverlay(IStageOverlay& overlay) override;
  EStageCursor GetCursor() const override { return m_cursor; }
  // The status bar's hint for what a press would do where the pointer
  // last hovered.
  const CString& GetHoverHint() const { return m_hint; }
  Mode GetMode() const { return m_mode; }
  // The matrix the current drag would apply (window pixels).
  CMatrix3 PreviewMatrix() const;
  // The drag marker: while a drag moves, scales, turns or skews the
  // selection (not copies of it), the change its release would make to
  // the selected objects' placement (for a dragged reference point, the
  // move that takes the point to the pointer), in their parent's coordinates
  // (twips); false otherwise. The observer (one at a time, set by `owner`)
  // is told whenever the marker changes, so that a panel can show the
  // selection where the drag has it.
  static bool GetDragChange(CMatrix3& out);
  static void SetDragObserver(const void* owner, std::function<void()> observer);
  // `owner` lets go of its observer (a later owner's stays).
  static void RemoveDragObserver(const void* owner);
  // The selected object whose reference point lies under a window point
  // (within the pick distance), or null: only one object, not locked, not
  // part of several transformed as one.
  static CSymbolObj* PivotAt(CStageController& stage, const CDoublePoint& window);
  // Whether a drag of `o`'s reference point takes its transformation point
  // along: with Alt, or while the panels' "Move the transformation and
  // reference points together" holds and the two stand together.
  static bool PivotMovesTogether(CSymbolObj* o, bool alt);
  // Where the pointer puts what the drag moves (the pivot snaps).
  CDoublePoint PointerPoint(const SStageMouse& m) const;
  // What the movie lets the select tool change where the user works: the
  // selection at all (moves, handles, arrow keys; not between two
  // keyframes of a previewed frame, nor in a timeline whose children are
  // read-only); its handles (besides, not while a clip is shown collapsed
  // in the symbol editor, nor on the copy a symbol editor edits in place);
  // the points of the selected shape.
  static bool MayChangeSelection(const CStageController& stage);
  // How the selection overlay shows what may be done with the selection:
  // 0 nothing may change (the disabled colour: read-only children, a
  // selection between two keyframes of a previewed frame, a symbol edited
  // without a selection), 1 it is edited as it stands (the highlight
  // colour), 2 a previewed frame shows it on a keyframe of its effects,
  // where an edit changes that keyframe (the keyframe colour).
  static int GetSelectionColorKind(const CStageController& stage);
  // The colour of that kind (0xRRGGBB).
  static uint32_t GetSelectionRgb(const CStageController& stage);
  static bool MayUseHandles(const CStageController& stage);
  bool MayEditPoints() const;
  // Whether the Subselection mode edits the points of `object` now: the
  // select tool is current in that mode (not while Ctrl holds it plain) and
  // the object is a shape of its own points (no auto shape), neither
  // locked, linked to a library asset nor read-only. Such a shape offers
  // its points instead of its handles and its reference point.
  static bool IsReshapeEditable(const CStageController& stage, CSymbolObj* object);
  // Whether the perspective mode distorts `object` now (a selected shape of
  // its own points: no auto shape, not locked, linked or read-only), and
  // then its frame's four corners in window pixels, from the top-left
  // clockwise.
  static bool GetPerspectiveCorners(const CStageController& stage, CSymbolObj* object, CDoublePoint out[4]);
  // The reshape mode's points of a selected shape: every vertex (the
  // selected ones filled), and at the selected vertices the control points
  // of their curves with their tangents. With `visible` (window pixels)
  // the marks outside it are left out.
  static void DrawShapePoints(IStageOverlay& overlay, CGraphicObj* g, uint32_t rgb,
                              const CDoubleRect* visible = nullptr);
  // An auto shape's frame (dotted: its box for the cube, button and bevel
  // when it is the first selected, the inscribed ellipse for the star and
  // the polygon, the cube's depth lines) and its parameter handles (a
  // shape with component handles of its own shows those instead).
  // The selected points of the selected shapes (several in the
  // Subselection mode): whether there are any, and their deletion as one
  // undo entry ("Delete"; each outline closes over its gap). True when the
  // points were there to delete.
  bool HasSelectedPoints() const;
  bool DeleteSelectedPoints();
  std::vector<CGraphicObj*> ShapesWithSelectedPoints() const;
  static void DrawAutoShapeFrame(IStageOverlay& overlay, CGraphicObj* g, uint32_t rgb, bool firstSelected);
  // The box handles a selected dynamic or input text offers (its first-line
  // indent and its size; a static text its indent, margin and width), in
  // window pixels: none for a locked, read-only or linked text, one with
  // handles of its own, or in the Transform mode. The count (0 to 3).
  static int GetTextBoxHandles(const CStageController& stage, CSymbolObj* object, CDoublePoint out[3]);
  // The edges of a shape as open lines in window pixels, curves in short
  // straight steps; one line for each run of connected edges.
  static std::vector<std::vector<CDoublePoint>> ShapeOutline(CGraphicObj* g);
  // The frame the current perspective drag has made (window pixels).
  const CDoublePoint* GetPerspectiveQuad() const { return m_perspectiveQuad; }
  // The control points one step of a control-point or curve drag moves, as
  // its release stores them: `which` 1 or 2 puts that control point of
  // `record` on `point`; 0 (a cubic edge bent by a point on it) moves both
  // of its control points by `point` (the shape's own coordinates). Across
  // a smooth vertex the control point on the other side turns the opposite
  // way and keeps its length, across a symmetrical one it becomes the
  // mirror image; a cusp's stays, and so does a straight or quadratic
  // neighbour. With `cusp` the vertex of a dragged control point counts as
  // a cusp (Alt broke its tangent). Empty for any other `which`.
  static std::vector<SPointOverride> PointDragOverrides(CShapeRecord* record, int which, const CDoublePoint& point,
                                                        bool cusp = false);
  // The points the drag under way draws moved (empty while none moves).
  const std::vector<SPointOverride>& GetPointOverrides() const { return m_pointOverrides; }

 private:
  void RepaintFeedback();
  // A handle scales keeping the proportions: the constrain key, or the
  // pressed object's own aspect lock (for a text field's box, its lock for
  // resizing; for everything else its lock for scaling).
  bool KeepsProportions() const;
  // The edges a point, curve or control-point drag changes, drawn where the
  // release would put them (with the moved control points and their
  // tangents for a control-point or curve drag).
  void DrawEdgePreview(IStageOverlay& overlay) const;
  void DrawEdgePreviewOf(IStageOverlay& overlay, CGraphicObj* g) const;
  // Works out for the drag step under way which points of the pressed
  // shape move and where (m_pointOverrides).
  void SetPointDragPreview();
  // Sets the drag marker from the drag under way (`dragging`) or clears it.
  void PublishDrag(bool dragging);
  // The change a window matrix of the drag makes in the timeline's
  // coordinates (twips, row vectors, as the release applies it).
  CMatrix3 TimelineChange(const CMatrix3& window) const;
  // The group standing for the selection where the drag under way puts it
  // (its placement at the press changed by `window`).
  void MoveGroupBy(const CMatrix3& window);
  // The release of a drag of the group: every selected object goes where
  // the group's change takes it from what the group kept of it (one undo
  // entry); then the group is built again around them, keeping its own
  // reference point where the user put it.
  void CommitGroupDrag(const CMatrix3& window, const CString& label, bool resize);
  // A press on a vertex of shape `g`: the point joins the selection (with
  // `toggle` it joins or leaves it; otherwise it becomes the only one unless
  // it is selected already). False when it is not selected afterwards.
  bool SelectPointAt(CGraphicObj* g, CShapeRecord* record, bool toggle);
  // Alt's press in the Subselection mode: every vertex of `g` within 3
  // pixels of a window point becomes a selected point (with `toggle`
  // joins or leaves the selection).
  void SelectPointsNear(const CDoublePoint& window, bool toggle);
  // The shapes whose points a point press, band or drag works on: the
  // pressed shape first, then the other selected shapes the Subselection
  // mode edits.
  std::vector<CGraphicObj*> PointShapes() const;
  // The selected points of the pressed shape in window pixels.
  std::vector<CDoublePoint> SelectedPointsInWindow() const;
  // Moves the selected points of `shapes` by a distance in window pixels:
  // one undo entry (joined to the last one without `record`).
  bool MoveSelectedPoints(const std::vector<CGraphicObj*>& shapes, const CDoublePoint& by, const CString& label,
                          bool record);
  // The two vertices of a straight edge join the selected points (or, without
  // `add`, become them).
  void SelectEdgeEnds(CGraphicObj* g, CShapeRecord* edge, bool add);
  // The reshape mode's rubber band: the vertices of the selected shapes
  // inside the band (window pixels) become the selected points (with
  // `add`, join them). False when no selected shape has a point there.
  bool SelectPointsInBand(const CDoubleRect& band, bool add);
  // The Subselection mode's Shift press on a shape: all its vertices join
  // the selected points.
  void SelectAllPointsOf(CGraphicObj* g);
  // Perspective drags (select_perspective.cpp): the selected shape's corner
  // under a window point starts one; each move computes the dragged frame;
  // the release distorts the shape.
  bool PressPerspectiveCorner(const CDoublePoint& window);
  void DragPerspectiveCorner();
  void CommitPerspective();
  // A press on a motion-path keyframe or tangent handle of a selected
  // object: it shows the keyframe's frame and selects its effect.
  bool PressMotionPoint(const SStageMouse& m);
  // The pointer of a motion-path or text-box drag, snapped as a moved point
  // is, in the parent's coordinates of the object (twips).
  CDoublePoint MotionPointer(CSymbolObj& object) const;
  Mode m_mode = Mode::kNone;
  SMotionHit m_motion;   // for kMotionKey and kMotionTangent
  int m_textHandle = -1;  // for kTextBox: the box handle of m_shape
  bool m_edgeMove = false;  // a point drag that moves a straight edge
  int m_control = 0;        // the dragged control point (1 or 2)
  std::vector<SPointOverride> m_pointOverrides;  // what the drag step moves
  bool m_bandKeepsShape = false;  // a reshape band over the selected shape's points
  bool m_leaveGroupOnClick = false;  // a click beside an opened group deselects it
  ESelectMode m_workMode = ESelectMode::kPlain;
  CDoublePoint m_press, m_current;
  bool m_constrain = false;
  bool m_alt = false;
  // Alt as the drag started: a control point's vertex becomes a cusp.
  bool m_altAtStart = false;
  // Where the pressed vertex, control point or edge point was, window
  // pixels: the constrain key keeps its drag on 45 degrees about it.
  CDoublePoint m_pointStart;
  bool m_moved = false;
  bool m_duplicate = false;  // the move drags copies of the selection
  // The object the press was on (its handles or its body): a move snaps
  // by its frame and reference point, a turn starts from its angle.
  CSymbolObj* m_primary = nullptr;
  // Where the primary object's snap candidates are at the press (document
  // twips), and its reference point in window pixels.
  std::vector<CDoublePoint> m_snapCandidates;
  // A drag of several points (or of a straight edge): where they were at
  // its start, window pixels; the move snaps by them.
  std::vector<CDoublePoint> m_pointCandidates;
  CDoublePoint m_reference;
  bool m_hasReference = false;
  // The press took the frame of a selection transformed as one.
  bool m_group = false;
  // The drag moves, scales or turns the group standing for the selection
  // (by its frame or by one of its objects): the group's placement at the
  // press, which each step changes afresh.
  bool m_groupDrag = false;
  CMatrix3 m_groupStart;
  double m_startAngle = 0;
  SHandleQuad m_quad;
  int m_handle = -1;
  std::vector<std::vector<CDoublePoint>> m_outlines;  // the selection's quads at the press
  // The selected shapes' edges at the press, drawn where the drag puts them
  // while "Show shape outlines when dragging" is on.
  std::vector<std::vector<CDoublePoint>> m_shapeOutlines;
  // Point and curve drags: the shape, and where on it (record index in its
  // first part; the edge's parameter for a curve).
  CSymbolObj* m_shape = nullptr;
  int m_record = -1;
  int m_componentHandle = -1;  // for kComponentHandle: the handle of m_shape
  double m_t = 0;
  // For kPerspective: the dragged corner, the frame at the press and the
  // one the drag has made so far.
  int m_corner = -1;
  CDoublePoint m_perspectiveStart[4];
  CDoublePoint m_perspectiveQuad[4];
  EStageCursor m_cursor = EStageCursor::kArrow;
  CString m_hint;
  bool m_nudgeRecorded = false;  // the held arrow key's undo entry exists
};
