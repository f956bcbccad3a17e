// The fill transform tool: the gradient or bitmap fill of the selected
// shape shows its own frame (the square the fill's matrix maps, with eight
// handles, and for a radial gradient a round focal-point handle on the
// frame's middle line). A drag inside the frame moves the fill, a handle
// scales it about the opposite handle (the constrain key keeps the
// proportions), the area just outside a corner turns it about the fill's
// centre and outside an edge skews it (Alt: about the opposite handle), and
// the focal-point handle slides the focus along the gradient's axis. A
// click on another shape selects it. During a drag only the frame's outline
// follows; the release makes one undoable edit of every fill of the shape
// that shares the chosen fill's look. The arrow keys move the fill by a
// pixel (ten with shift), one undo entry per key press.
#pragma once

#include "base/values/matrix3.h"
#include "model/handle_drag.h"
#include "stage/stage_tool.h"

class CGraphicObj;
class CFillStyle;

class CFillTransformTool : public CStageTool {
 public:
  enum class Mode { kNone, kMove, kScale, kRotate, kSkew, kFocal };
  using CStageTool::CStageTool;

  const char* GetName() const override { return "fill"; }
  void OnPress(const SStageMouse& m) override;
  void OnDrag(const SStageMouse& m) override;
  void OnRelease(const SStageMouse& m) override;
  void OnHover(const SStageMouse& m) override;
  bool OnKey(int key, bool shift, bool control) override;
  void Cancel() override;
  // An auto-scroll carries the press and the frame with the movie.
  void OnViewScrolled(const CDoublePoint& shift) override;
  bool IsDragging() const override { return m_mode != Mode::kNone; }
  void DrawOverlay(IStageOverlay& overlay) override;
  EStageCursor GetCursor() const override { return m_cursor; }
  // The status bar's hint for what a press under the pointer does.
  const CString& GetHoverHint() const { return m_hint; }

  // The shape whose fill the tool edits: the one selected object when it is
  // a shape with a gradient or bitmap fill, else null.
  CGraphicObj* GetTarget() const;
  // Its fill frame in window pixels (corners 0-3 from the top-left
  // clockwise, edge midpoints 4-7: top, right, bottom, left); false without
  // a target.
  bool GetFillFrame(SHandleQuad& out) const;
  // The focal-point handle of a radial gradient, in window pixels.
  bool GetFocalHandle(CDoublePoint& out) const;
  // What a press at this window point would do, and the handle it takes.
  Mode HitTest(const CDoublePoint& window, int& handle) const;
  Mode GetMode() const { return m_mode; }

  // The matrix of the fill (its reference square to the shape's own
  // coordinates) that a window-plane transform `w` of its frame gives.
  static CMatrix3 FillMatrixAfter(const CMatrix3& fill, const CMatrix3& shapeToWindowPixels, const CMatrix3& w);
  // The focal-point ratio (-1 to 1) of a point projected on the line from
  // `left` to `right`; false when the two coincide.
  static bool FocalRatioAt(const CDoublePoint& left, const CDoublePoint& right, const CDoublePoint& p, double& ratio);

 private:
  // The window-plane transform the drag would apply to the frame.
  CMatrix3 PreviewMatrix() const;
  // Writes `fill` (and for a focal drag the ratio) to every matching fill
  // of the target as one undo entry labelled "Transform " and its name.
  bool Commit(const CMatrix3* fill, const double* focal);
  CMatrix3 ShapeToWindowPixels(CGraphicObj* g) const;

  Mode m_mode = Mode::kNone;
  bool m_moved = false;
  bool m_constrain = false;
  bool m_alt = false;
  int m_handle = -1;
  CDoublePoint m_press, m_current;
  SHandleQuad m_quad;
  double m_startAngle = 0;
  EStageCursor m_cursor = EStageCursor::kArrow;
  CString m_hint;
};
