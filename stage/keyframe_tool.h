// The keyframe tool: plots the motion path of the selected object on the
// stage. Every move effect of the object carries one piece of its path,
// from the keyframe before it to its own keyframe (its end point). A click
// adds a keyframe there as a new "Move" effect after the object's effects,
// lasting as many frames as the piece is long at the tool's speed (pixels
// per frame); dragging on from the click pulls out the keyframe's tangent,
// and the next keyframe's piece bends along it. A click on a keyframe in the
// middle of the path deletes it; with Alt it is selected instead and a drag
// shapes its tangents symmetrically, and Alt reaches the tangent handles of
// the curves. Shift keeps a new keyframe on the 45 degree directions about
// the last one, and a Shift+click on the path or on a keyframe puts the new
// keyframe exactly there. Escape or a double click returns to the select
// tool. Without a selected object a click selects the object under it.
#pragma once

#include <vector>

#include "base/values/double_point.h"
#include "stage/stage_tool.h"

class CEffectBase;
class CStageController;
class CSymbolObj;

// One piece of a motion path, in the coordinates of the object's parent
// (twips): from `start` to `end`, bent by `controls` control points (0
// straight, 1 quadratic, 2 cubic; control 1 is relative to the start,
// control 2 to the end).
struct SMotionPiece {
  CEffectBase* effect = nullptr;
  CDoublePoint start, end, control1, control2;
  int controls = 0;
  CDoublePoint PointAt(double t) const;
};

// The motion path of an object: its move effects in order, each piece
// starting where the one before ended (the first where the object stands
// before its effects). Empty when no effect moves it.
std::vector<SMotionPiece> MotionPathOf(CSymbolObj& object);

// Draws the motion path of an object (its pieces dashed, its keyframes as
// square marks) in window pixels.
void DrawMotionPath(IStageOverlay& overlay, CSymbolObj& object);

// What lies under a point on a motion path.
struct SMotionHit {
  CSymbolObj* object = nullptr;
  CEffectBase* effect = nullptr;  // null with part 0: the path's first point
  int part = -1;                  // -1 nothing, -2 a piece, 0 a keyframe, 1 or 2 a control point
  double t = 0;                   // where on the piece, for part -2
};

// Hit test of the motion paths of `objects` at a window point (pixels):
// keyframes first, then (with `handles`, the Alt key) the control points,
// then the pieces themselves, within 3 pixels. With `currentKeysOnly` the
// only keyframes that can be hit are the current ones, drawn large: the
// path's first point and the end of the effect the timeline stands on.
SMotionHit HitTestMotionPaths(const std::vector<CSymbolObj*>& objects, const CDoublePoint& window, bool handles,
                              bool currentKeysOnly = false);

// Moves a keyframe of `object`'s motion path (the end of `effect`; null:
// the path's first point, where the object itself stands) by parent twips:
// one undo entry "Move keyframe in motion path of <name>" (without
// `record` joined to the last one).
bool MoveMotionKeyframe(CStageController& stage, CSymbolObj& object, CEffectBase* effect, const CDoublePoint& by,
                        bool record = true);

// Takes the keyframe at the end of `effect` out of `object`'s motion path
// (the effect goes; the pieces on both sides merge, the later one leaving
// the earlier keyframe the way the removed piece did): one undo entry
// `label` followed by the object's name. False when the effect is not the
// object's.
bool DeleteMotionVertex(CStageController& stage, CSymbolObj& object, CEffectBase* effect, const CString& label);

// Puts a tangent handle of `effect`'s piece (part 1: the one leaving its
// start, part 2: the one reaching its end) on `p` (parent twips). While the
// keyframe the handle leaves is smooth or symmetrical, the handle on its
// other side turns the opposite way (a smooth keyframe keeps that handle's
// length, a symmetrical one gives it this one's), that piece becoming a
// cubic curve. False when the piece has no such handle. Changes the movie
// directly: the caller records the undo entry.
bool SetMotionTangent(CSymbolObj& object, CEffectBase* effect, int part, const CDoublePoint& p);

class CKeyframeTool : public CStageTool {
 public:
  using CStageTool::CStageTool;

  const char* GetName() const override { return "keyframe"; }
  void OnActivate() override;
  void OnDeactivate() override;
  void OnPress(const SStageMouse& m) override;
  void OnDrag(const SStageMouse& m) override;
  void OnRelease(const SStageMouse& m) override;
  void OnHover(const SStageMouse& m) override;
  bool OnKey(int key, bool shift, bool control) override;
  void Cancel() override;
  bool IsDragging() const override { return m_pressed; }
  void ReleaseDeletedObjects() override;
  void DrawOverlay(IStageOverlay& overlay) override;
  EStageCursor GetCursor() const override { return m_cursor; }
  CString GetToolTip() override;

  // The outgoing tangent pulled from the last keyframe, relative to it
  // (twips; (0, 0) for none): the next keyframe's piece starts along it.
  const CDoublePoint& GetPendingTangent() const { return m_pendingTangent; }
  // The last keyframe went (the tangent pulled from it goes with it).
  void ForgetPendingTangent() { m_pendingTangent = CDoublePoint(0, 0); }

 private:
  // The press in the parent's coordinates of the selected object (twips).
  CDoublePoint ToParent(CSymbolObj& object, const CDoublePoint& window) const;
  CDoublePoint ToWindow(CSymbolObj& object, const CDoublePoint& parent) const;
  bool AddKeyframe(CSymbolObj& object, CDoublePoint p);
  // Points the tangent at the keyframe or the control point that was hit
  // at `p` (parent twips).
  void SetTangentFromPoint(CSymbolObj& object, const CDoublePoint& p);
  // A keyframe picked to shape (Alt, or the last one): it becomes a corner
  // whose tangents start from nothing, so that the drag pulls them out
  // afresh (the end of `effect`; null: the path's first point). The last
  // keyframe only lets the pending tangent go. False when nothing of the
  // movie changed.
  bool PrepareVertexTangent(CSymbolObj& object, CEffectBase* effect);

  bool m_pressed = false;
  bool m_delegated = false;  // the press went to the select tool
  bool m_altAtPress = false;
  bool m_tangentDrag = false;
  // The press made the gesture's undo entry: the drag's change joins it.
  bool m_undoRecorded = false;
  bool m_dragged = false;
  SMotionHit m_hit;
  CDoublePoint m_pendingTangent;
  CDoublePoint m_press, m_current;  // window pixels
  CDoublePoint m_lastDrag;          // the pointer at the last drag step (window)
  CDoublePoint m_keyMove;           // the keyframe's move with Space (parent twips)
  // Moves a keyframe (the end of `effect`; null: the object's own place,
  // where the path starts) by parent twips: one undo entry.
  bool MoveKeyframe(CSymbolObj& object, CEffectBase* effect, const CDoublePoint& by);
  EStageCursor m_cursor = EStageCursor::kCross;
};
