// The drawing tools. Most show their outline as feedback while it is drawn
// and make the shape once, at the end, as one undoable edit:
// - rectangle, ellipse and line: a drag from corner to corner (the
//   constrain key makes a square, a circle, or a line at 45 degrees; Space
//   held moves the rubber band; the status bar reads out its size); a drag
//   that comes back to its start makes a degenerate shape;
// - pencil: a freehand stroke, fitted with curves on release as smoothly
//   as the movie's pencil smoothing says (with its "After" option the user
//   adjusts the smoothing first); released at its start (or with Alt) it
//   is closed and filled; Space held moves the stroke;
// A plain click of these tools on a shape takes its fill and line as the
// template of the next shapes.
// - pen: a click per vertex straight into a shape (a drag from it pulls
//   out its tangent and the edges beside it curve), each one undo entry;
//   a double click, Escape or Return ends the path, a click on its first
//   point closes it into a filled shape;
// - knife: a drag across the selected shape cuts its edges along the line.
// Points snap to the grid and the guides when snapping is on.
#pragma once

#include <vector>

#include "base/values/matrix3.h"
#include "geometry/shape_services.h"
#include "platform/types.h"
#include "stage/stage_tool.h"

class CGraphicObj;
class CSymbolObj;

// The shape a drawing tool's drag began over, marked while the drag lasts
// (its tool-drag flag is set): the stage outlines it meanwhile, so that the
// user sees what the new drawing goes over.
class CShapeDragMark {
 public:
  // At a drag's start: the innermost shape under the window point, if any.
  void Begin(CStageController& stage, const CDoublePoint& window);
  void End();
  // The marked shape is about to be freed: the mark lets it go.
  void ReleaseDeleted();
  // The outline of the marked shape while its flag is set.
  void Draw(IStageOverlay& overlay) const;
  CGraphicObj* GetGraphic() const { return m_graphic; }

 private:
  CGraphicObj* m_graphic = nullptr;
};

class CBoxShapeTool : public CStageTool {
 public:
  enum Kind { kRectangle, kEllipse, kLine };
  CBoxShapeTool(CStageController& stage, Kind kind) : CStageTool(stage), m_kind(kind) {}
  const char* GetName() const override { return m_kind == kRectangle ? "rectangle" : m_kind == kEllipse ? "ellipse" : "line"; }
  void OnPress(const SStageMouse& m) override;
  void OnDrag(const SStageMouse& m) override;
  void OnRelease(const SStageMouse& m) override;
  void Cancel() override {
    m_active = false;
    m_mark.End();
  }
  bool IsDragging() const override { return m_active; }
  void ReleaseDeletedObjects() override { m_mark.ReleaseDeleted(); }
  void DrawOverlay(IStageOverlay& overlay) override;
  EStageCursor GetCursor() const override { return EStageCursor::kCross; }
  // The shape the drag under way began over (null: none).
  const CShapeDragMark& GetDragMark() const { return m_mark; }

 private:
  // The pointer snapped, in the target's coordinates (twips), with the
  // constrain key a square, circle or 45-degree line from the start.
  CDoublePoint Constrained(const CDoublePoint& window, bool constrain) const;
  // A point of the target's coordinates in window pixels, and in
  // document twips.
  CDoublePoint ToWindow(const CDoublePoint& local) const;
  CDoublePoint ToDoc(const CDoublePoint& local) const;
  Kind m_kind;
  CShapeDragMark m_mark;
  CDoublePoint m_pressWindow;   // where the press was (window pixels)
  bool m_active = false;
  bool m_moved = false;         // the pointer left the press: a drawing
  // The matrix from the target's coordinates (the symbol the shape goes
  // into, DrawingTarget) to window twips, at the press.
  CMatrix3 m_view;
  CDoublePoint m_start, m_end;  // the target's twips
  CDoublePoint m_last;          // the pointer at the last step (the target's twips)
  bool m_hasLast = false;
};

// The symbol a drawing tool adds its shape to: the group (or other symbol)
// opened for editing inside the open timeline that holds the selection,
// else the timeline; null without one. `view` takes the matrix from its
// coordinates to window twips.
CSymbolObj* DrawingTarget(const CStageController& stage, CMatrix3* view = nullptr);

// A plain click of a drawing tool on a shape makes the shape's fill and
// line the template of the next shapes drawn (nothing to undo: the
// movie's template only). True when the click was on a shape.
bool TakeTemplateFromShapeAt(CStageController& stage, const CDoublePoint& window);

// Makes a shape of straight edges through document points (twips) in the
// timeline: filled and closed when `closed`, else an open stroke.
CSymbolObj* AddPathShape(CSymbolObj& timeline, const std::vector<CDoublePoint>& points, bool closed);
// The same with curves: `anchors` is 1 where an edge ends and 0 for its
// control points (one before an anchor: quadratic, two: cubic); the first
// and last points are anchors.
CSymbolObj* AddCurvedPathShape(CSymbolObj& timeline, const std::vector<CDoublePoint>& points,
                               const std::vector<BYTE>& anchors, bool closed);
// A freehand stroke (document twips) fitted with cubic curves within
// `amount` window twips (the movie's pencil smoothing; 0 keeps every drawn
// point): its anchors and control points in document twips.
void FitStroke(const CStageController& stage, const std::vector<CDoublePoint>& stroke, int amount,
               std::vector<CDoublePoint>& points, std::vector<BYTE>& anchors);

class CPencilTool : public CStageTool {
 public:
  using CStageTool::CStageTool;
  const char* GetName() const override { return "pencil"; }
  void OnPress(const SStageMouse& m) override;
  void OnDrag(const SStageMouse& m) override;
  void OnRelease(const SStageMouse& m) override;
  void Cancel() override {
    m_points.clear();
    m_mark.End();
  }
  bool IsDragging() const override { return !m_points.empty(); }
  void ReleaseDeletedObjects() override { m_mark.ReleaseDeleted(); }
  const CShapeDragMark& GetDragMark() const { return m_mark; }
  void DrawOverlay(IStageOverlay& overlay) override;
  // Tells the user a release would close the stroke: Alt held, or the
  // pointer back within 3 pixels of where the stroke began.
  EStageCursor GetCursor() const override;

 private:
  // Lets the user adjust the smoothing of the stroke, then makes its shape.
  void AdjustAndAdd(const std::vector<CDoublePoint>& stroke, bool closed);
  // Makes the shape of a smoothed path (window twips, 1 for anchors).
  void AddSmoothed(const std::vector<CPoint>& path, const std::vector<BYTE>& flags, bool closed);
  CDoublePoint m_last;                 // the pointer at the last step (document twips)
  CDoublePoint m_pressWindow;          // where the press was (window pixels)
  CShapeDragMark m_mark;
  bool m_alt = false;                  // Alt at the last step
  std::vector<CDoublePoint> m_points;  // document twips
  // The smoothing being adjusted, shown over the stage (window twips).
  std::vector<CPoint> m_preview;
  std::vector<BYTE> m_previewFlags;
};

class CGraphicObj;
class CShapeRecord;
class CShapeWithStyle;

// The pen draws into a shape of the movie, one undo entry per step: a
// press on empty stage starts a path ("Add path to"), each further press
// adds an anchor with an edge to it ("Add vertex to"), straight or, after
// a drag that pulled out the last anchor's tangent, curved; Shift keeps
// the new anchor at a multiple of 45 degrees from the last press; Space
// held during a drag moves the anchor instead. A press on the other end
// of the path closes it and fills it with the template's fill; Escape,
// Return or a double click ends it. On any drawn shape the pen inserts an
// anchor on an edge (a drag then bends it), deletes an anchor, makes one a
// cusp (Alt; Alt+drag pulls its tangent), moves control points (Alt) and
// continues an open outline from either end. Delete takes back the
// selected anchor.
class CPenTool : public CStageTool {
 public:
  using CStageTool::CStageTool;
  const char* GetName() const override { return "pen"; }
  void OnActivate() override;
  void OnPress(const SStageMouse& m) override;
  void OnHover(const SStageMouse& m) override;
  void OnDrag(const SStageMouse& m) override;
  void OnRelease(const SStageMouse& m) override;
  bool OnKey(int key, bool shift, bool control) override;
  void OnDeactivate() override { Finish(false); }
  // Escape ends the path as it stands.
  void Cancel() override { Finish(false); }
  bool IsDragging() const override { return IsDrawing() || m_gesture != kNoGesture; }
  void ReleaseDeletedObjects() override;
  void DrawOverlay(IStageOverlay& overlay) override;
  EStageCursor GetCursor() const override { return m_cursor; }
  // Ends the path being drawn, closed first when `closed`.
  void Finish(bool closed);
  // No path is drawn any more: the pen lets go of it and its gesture.
  void ForgetPath();
  // True while a path is being drawn: its shape is selected and the end it
  // is drawn from is open.
  bool IsDrawing() const;
  // The shape drawn into, and the record at the end drawn from (null when
  // no path is being drawn).
  CGraphicObj* GetPathShape() const { return PathEnd() ? m_path : nullptr; }
  CShapeRecord* PathEnd() const;
  // The outgoing tangent of that end, in the shape's twips.
  CDoublePoint GetPendingTangent() const { return m_tangent; }
  // Deletes the one selected point of a shape (Delete, and a click on an
  // anchor); the path being drawn goes on from the anchor before.
  bool DeleteSelectedVertex(bool recordUndo);
  // What a press where the pointer hovers would do (empty: the pen's
  // general hint).
  const CString& GetHoverHint() const { return m_hint; }

  // ---- the path's record, as the shapes know it ----
  // The record at the end the path is drawn from (null: no path). A shape
  // stores which of its records it is, so that an undo gives it back.
  CShapeRecord* GetCurrentRecord() const;
  // A loaded shape gives that record back (the old one went with the shape
  // the load replaced): the path goes on from it once its shape is known to
  // be the one the user works on (selected in the open timeline) and the
  // record to be an open end of it. Null lets the record go.
  void SetCurrentRecord(CShapeRecord* record);
  // Ends the path; with `keep` the shape stays as it is (the path's record
  // is going away), else as Finish(close).
  void FinishPath(bool close, bool keep);
  // The handle of the path's end as its loaded shape has it: the line from
  // the control point next to the end to the end. The next edge's tangent
  // pulls out of the end that way again.
  void SetHandleState(const SPathToolHandleState& state);

 private:
  struct SPenHit {
    CGraphicObj* shape = nullptr;
    int part = -1;    // index of the outline in the shape
    int record = -1;  // index of the record through all outlines
    int code = -1;    // a vertex, control point 1 or 2, an edge (kHit...)
    double t = 0;
    bool pending = false;  // the pending tangent's handle
  };
  enum EGesture { kNoGesture, kVertexGesture, kControlGesture };
  bool HitPath(const CDoublePoint& window, bool press, bool alt, SPenHit& hit) const;
  CShapeWithStyle* DrawnPart() const;
  void PressVertex(const SPenHit& hit, CShapeWithStyle* part, CShapeRecord* record, bool alt);
  void InsertAnchor(const SPenHit& hit, CShapeRecord* record);
  void Draw(CDoublePoint p, bool shift);
  bool SetTangent(const CDoublePoint& point);
  void MakeCusp(CShapeRecord* record);
  bool CloseShape();

  // The path's end as the shapes know it, kept to what the path has at the
  // end of each step.
  void TrackCurrentRecord();
  // The record a loaded shape gave back, taken up as the path (or let go)
  // when the path is next asked for: the load that gave it may not have
  // placed its shape in the timeline yet.
  void TakeUpLoadedRecord() const;

  // (Mutable: a record given back by a load is taken up on first use.)
  mutable CGraphicObj* m_path = nullptr;
  mutable int m_part = 0;
  mutable bool m_fromStart = false;   // drawn backwards from the outline's start
  mutable CDoublePoint m_tangent;     // pending tangent, shape twips
  mutable CShapeRecord* m_current = nullptr;
  mutable bool m_loadedRecord = false;  // m_current is given back, not yet taken up
  CDoublePoint m_anchor;      // the last press, document twips (Shift)
  bool m_hasAnchor = false;
  CDoublePoint m_hover;       // document twips
  CDoublePoint m_lastDrag;    // window pixels
  SPenHit m_hit;
  EGesture m_gesture = kNoGesture;
  bool m_altAtPress = false;
  bool m_tangentFlag = false;  // the press selected an anchor or hit a control point
  bool m_tangentUndo = false;  // the gesture has its undo entry
  CString m_hint;
  EStageCursor m_cursor = EStageCursor::kPen;
};

// The knife: a freehand stroke across the stage, smoothed like the
// pencil's on release, cuts the selected shapes (every shape it crosses when
// none is selected) into separate shapes along it. Alt draws a straight
// piece from the last point (Shift keeps it at a multiple of 45 degrees);
// Space moves the whole stroke; released within 3 pixels of its start the
// stroke closes and cuts out what it encloses.
class CKnifeTool : public CStageTool {
 public:
  using CStageTool::CStageTool;
  const char* GetName() const override { return "knife"; }
  void OnActivate() override;
  void OnPress(const SStageMouse& m) override;
  void OnDrag(const SStageMouse& m) override;
  void OnRelease(const SStageMouse& m) override;
  void OnHover(const SStageMouse& m) override { m_alt = m.alt; }
  void Cancel() override;
  bool IsDragging() const override { return !m_points.empty(); }
  void DrawOverlay(IStageOverlay& overlay) override;
  EStageCursor GetCursor() const override;
  // The stroke so far (document twips) and its corners (1 where a straight
  // piece ends).
  const std::vector<CDoublePoint>& GetStroke() const { return m_points; }
  const std::vector<BYTE>& GetCorners() const { return m_corners; }

 private:
  // Smooths the stroke (window twips, corners start new runs) and cuts
  // along it.
  void Cut(const std::vector<CDoublePoint>& stroke, const std::vector<BYTE>& corners);
  // Cuts along a smoothed path: window twips, 1 for anchors.
  void CutAlong(const std::vector<CPoint>& path, const std::vector<BYTE>& flags);
  std::vector<CDoublePoint> m_points;  // document twips
  std::vector<BYTE> m_corners;
  bool m_alt = false;
};
