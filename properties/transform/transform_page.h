// CTransformPage: the Transform panel: position (pixels), scale (percent),
// rotation and skew (degrees) of the selected objects. Fields the objects
// do not share show "---"; an edit field commits on Enter or when it loses
// the focus, and writes that field alone as one undo entry. While the frame
// is previewed the panel shows the objects at that frame with the sign of
// a key (values in the key-frame colour, edits land in the key) or of a
// frame between two keys (no edit taken). One of the nine handles of the
// bounds picks the transformation point; with "Move the transformation and
// reference points together" ticked it takes the reference point along.
#pragma once

#include <vector>

#include "properties/key_signs.h"
#include "properties/movie_panel.h"
#include "properties/transform/transform_model.h"

class CHandlesCtrl;
class wxCheckBox;
class wxTextCtrl;

class CTransformPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CTransformPage, CMoviePanel, "CTransformPage")

 public:
  enum Field : int { kX, kY, kScaleX, kScaleY, kRotation, kSkew, kFieldCount };
  static constexpr int kFirstId = 1201;  // + field
  static constexpr int kIdMoveTogether = 1309;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  const TransformValues& GetValues() const { return m_values; }
  wxTextCtrl* GetField(Field f) const { return m_fields[f]; }
  // The handle the selected objects' transformation point sits on.
  CHandlesCtrl* GetHandles() const { return m_handles; }
  const CKeySigns& GetKeySigns() const { return m_keySigns; }
  wxCheckBox* GetMoveTogether() const { return m_together; }

 private:
  void Commit(Field f);
  void SetTransformationPoint(int handle);
  void MoveTogether(bool on);
  wxTextCtrl* m_fields[kFieldCount] = {};
  CHandlesCtrl* m_handles = nullptr;
  wxCheckBox* m_together = nullptr;
  TransformValues m_values;
  CKeySigns m_keySigns;
};
