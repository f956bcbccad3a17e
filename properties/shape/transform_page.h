// CTransformPage: the Transform panel: position (pixels), size on the stage
// (pixels), scale (percent), rotation and skew (degrees) and the aspect lock
// of the selected objects. Fields the objects do not share show "---"; an
// edit field commits on Enter or when it loses the focus, and writes that
// field (with the aspect lock, its partner too) as one undo entry. Buttons
// flip and turn the selection, copy the transform and paste it onto other
// objects, reset it to 100 % without a turn, and switch "Transform
// multiple objects as a group". While the frame is previewed the panel
// shows the objects at that frame with the sign of a key (values in the
// key-frame colour, edits land in the key) or of a frame between two keys
// (no edit taken). One of the nine handles of the bounds picks the
// transformation point; with "Move the transformation and reference points
// together" ticked it takes the reference point along. While the stage's
// fill transform tool is on, the panel is titled "Fill Transform" and edits
// the selected shape's gradient or bitmap fill.
#pragma once

#include <vector>

#include "properties/key_signs.h"
#include "properties/movie_panel.h"
#include "properties/shape/transform_model.h"

class CGraphicObj;
class CHandlesCtrl;
class CSymbolObj;
class wxButton;
class CFlatCheckBox;
class wxSizer;
class wxTextCtrl;

class CTransformPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CTransformPage, CMoviePanel, "CTransformPage")

 public:
  enum Field : int { kX, kY, kScaleX, kScaleY, kRotation, kSkew, kWidth, kHeight, kFieldCount };
  static constexpr int kFirstId = 1201;  // + field
  static constexpr int kIdMoveTogether = 1309, kIdAspectLock = 1311, kIdGroup = 3099;
  static constexpr int kIdFlipH = 1813, kIdFlipV = 1814, kIdRotate90 = 2499, kIdRotateMinus90 = 2498,
                       kIdRotate180 = 2497, kIdCopy = 3095, kIdPaste = 3097, kIdReset = 3098;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  const TransformValues& GetValues() const { return m_values; }
  wxTextCtrl* GetField(Field f) const { return m_fields[f]; }
  // The handle the selected objects' transformation point sits on.
  CHandlesCtrl* GetHandles() const { return m_handles; }
  const CKeySigns& GetKeySigns() const { return m_keySigns; }
  CFlatCheckBox* GetMoveTogether() const { return m_together; }
  CFlatCheckBox* GetAspectLock() const { return m_lock; }
  CFlatCheckBox* GetGroup() const { return m_group; }
  // The row of flip and rotate buttons the Transform and Reshape panels
  // share (ids kIdFlipH .. kIdRotate180; the caller binds them), and the
  // turn each of those buttons makes (false for another id).
  static wxSizer* CreateTurnButtons(wxWindow* parent);
  static bool TurnOfButton(int id, transform_panel::Turn& turn);
  // "Fill Transform" while a fill is edited, else "Transform".
  wxString GetPanelName();
  // The reset button's tip: "Fit to shape" while it fits a fill.
  wxString GetResetTip();

 private:
  std::vector<CSymbolObj*> Objects();
  // The shape whose fill the panel edits now, else null.
  CGraphicObj* FillShape();
  void Commit(Field f);
  // Writes the edits to the fill or the objects; false when nothing
  // changed.
  bool ApplyEdits(const TransformEdits& edits);
  // With the aspect lock on, the partner of a size or scale field follows
  // what is being typed.
  void Couple(Field f);
  void OnButton(int id);
  void SetTransformationPoint(int handle);
  void MoveTogether(bool on);
  wxTextCtrl* m_fields[kFieldCount] = {};
  CHandlesCtrl* m_handles = nullptr;
  CFlatCheckBox* m_together = nullptr;
  CFlatCheckBox* m_lock = nullptr;
  CFlatCheckBox* m_group = nullptr;
  wxButton* m_reset = nullptr;
  TransformValues m_values;
  CKeySigns m_keySigns;
  bool m_coupling = false;
};
