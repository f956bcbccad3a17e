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
#include "platform/cstring.h"
#include "stage/stage_guides.h"
#include "stage/stage_picture.h"
#include "stage/stage_tool.h"
#include "stage/stage_view.h"

class CDocObj;
class CDorvoDoc;
class CDorvoObj;
class CSymbolObj;

enum class EStageTool { kSelect, kRectangle, kEllipse, kLine, kPencil, kPen, kText, kKnife, kHand, kZoom };

class CStageController {
 public:
  CStageController();
  ~CStageController();
  CStageController(const CStageController&) = delete;
  CStageController& operator=(const CStageController&) = delete;

  // ---- the document ----
  // The movie the stage shows (null: none). The view is set up for it.
  void SetDocument(CDorvoDoc* doc);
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

  // ---- view ----
  CStageView& View() { return m_view; }
  const CStageView& View() const { return m_view; }
  void SetWindowSize(int w, int h);
  void SetZoom(double zoom, const CDoublePoint& windowAnchor);
  void ScrollBy(double dxWindow, double dyWindow);
  // The model's view matrix follows the view (hit tests and handles are
  // answered in window twips).
  void SyncViewMatrix();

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
  // The grid, guides and snapping as the movie keeps them (the menus
  // change them there); the paint and each press take them up.
  void SyncGuidesWithMovie();
  // A document point snapped to the grid and the guides when on.
  CDoublePoint Snap(const CDoublePoint& docTwips) const;

  // ---- tools ----
  void SetTool(EStageTool tool);
  EStageTool GetToolId() const { return m_toolId; }
  CStageTool* GetTool() const { return m_tool; }
  CStageTool* GetTool(EStageTool id) const;
  void MouseDown(const SStageMouse& m);
  void MouseMove(const SStageMouse& m, bool buttonDown);
  void MouseUp(const SStageMouse& m);
  bool KeyDown(int key, bool shift, bool control);
  bool CharInput(char16_t c);
  void DrawOverlay(IStageOverlay& overlay);
  EStageCursor GetCursor() const;

  // ---- editing (tools call these) ----
  // Runs `edit` as one undoable edit of the timeline labelled `label`: an
  // update scope, the change hook, the edit, the modified mark, and the
  // selection's old and new bounds made dirty. False when there is no
  // timeline or the edit answered false (its undo entry is dropped).
  bool Edit(const CString& label, const std::function<bool(CSymbolObj& timeline)>& edit);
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
  // The selection moved, scaled, rotated or skewed by `stage`, a matrix in
  // window twips (row vectors: p' = p * stage): one undo entry.
  bool TransformSelection(const CMatrix3& stage, const CString& label);
  // The topmost pickable child under a window point, or null.
  CSymbolObj* HitObject(const CDoublePoint& window) const;
  void NotifySelectionChanged();

  // Conversions shared by the tools.
  CDoublePoint WindowToDoc(const CDoublePoint& w) const { return m_view.WindowToDoc(w); }
  CDoublePoint DocToWindow(const CDoublePoint& d) const { return m_view.DocToWindow(d); }

 private:
  CDoubleRect SelectionWindowBounds() const;

  CDorvoDoc* m_doc = nullptr;
  CStageView m_view;
  CStagePicture m_picture;
  CStageGuides m_guides;
  int m_frame = 0;
  std::map<EStageTool, std::unique_ptr<CStageTool>> m_tools;
  CStageTool* m_tool = nullptr;
  EStageTool m_toolId = EStageTool::kSelect;
  bool m_pressed = false;
  bool m_editing = false;
};
