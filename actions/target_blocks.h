// Blocks that address or test another timeline: tellTarget, the drop and
// proximity tests (which keep the clip they test as their target), and the
// test whether a frame of a timeline is loaded.
#pragma once

#include "actions/conditional_action.h"
#include "model/frame_loaded_action.h"

// tellTarget (target) { ... }
class CActionSetTarget : public CConditionalAction {
  DECLARE_SERIAL(CActionSetTarget)
 public:
  static constexpr BYTE kSchema = 3;

  CActionSetTarget() = default;
  explicit CActionSetTarget(CDorvoObj* owner) : CConditionalAction(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  // The header with the object-name placeholder for an empty target.
  CString GetListText() const override;
  bool IsTargetSetter() const override { return true; }
  bool IsTellTarget() const override { return true; }
  // A path is stored in dot notation; the placeholder text is kept as it
  // is.
  void SetTarget(const CString& path) override;
};

// if (_droptarget == target._target) { ... }
class CActionIfDroppedOn : public CActionSetTarget {
  DECLARE_SERIAL(CActionIfDroppedOn)
 public:
  static constexpr BYTE kSchema = 1;

  CActionIfDroppedOn() = default;
  explicit CActionIfDroppedOn(CDorvoObj* owner) : CActionSetTarget(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  bool IsTargetSetter() const override { return false; }
};

// if (target.isNearThis(...)) or isNearTarget(other, ...): the tested clip
// is the target; no distance tests the bounding boxes, one the distance
// between the clips, two the x and y distances.
class CActionIfNear : public CActionSetTarget {
  DECLARE_SERIAL(CActionIfNear)
 public:
  static constexpr BYTE kSchema = 6;

  CActionIfNear() = default;
  explicit CActionIfNear(CDorvoObj* owner) : CActionSetTarget(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  bool IsTargetSetter() const override { return false; }

  const CString& GetDistance1() const { return m_distance1; }
  void SetDistance1(const CString& text) { m_distance1 = text; }
  const CString& GetDistance2() const { return m_distance2; }
  void SetDistance2(const CString& text) { m_distance2 = text; }
  // An expression for the other clip's target; empty: the timeline that
  // runs the script.
  const CString& GetOtherObject() const { return m_otherObject; }
  void SetOtherObject(const CString& text) { m_otherObject = text; }

 private:
  CString m_distance1;
  CString m_distance2;
  CString m_otherObject;
};

// if (frameLoaded(frame)) or sceneFrameLoaded(scene, frame): the block runs
// when the frame is loaded. The frame is named as a goto names it: by
// number, by label or relative to the current frame, in the target's
// timeline or in a scene.
class CActionIfFrameLoaded : public CConditionalAction, public IFrameLoadedAction {
  DECLARE_SERIAL(CActionIfFrameLoaded)
 public:
  static constexpr BYTE kSchema = 7;
  enum EFrameMode : int { kFrameNumber = 0, kFrameLabel = 1, kRelativeFrame = 2 };

  CActionIfFrameLoaded() = default;
  explicit CActionIfFrameLoaded(CDorvoObj* owner) : CConditionalAction(owner) {}
  CActionIfFrameLoaded(CDorvoObj* owner, int frameMode, const CString& scene, const CString& frame);

  void Serialize(CArchive& ar) override;
  // The scene's timeline when a scene is named (null when none has that
  // name), else the base answer.
  CDorvoObj* GetTimelineParent() override;
  CString GetName() const override;
  CString GetScriptText() const override;
  // A test of another scene's frame first targets the root timeline when
  // its statement runs outside the scene's own timeline.
  CString GetIndentedScriptText(int level) const override;

  const CString& GetScene() const { return m_scene; }
  // Assigns only when the text differs.
  void SetSceneName(const CString& scene);
  int GetFrameMode() const { return m_frameMode; }
  // Applies the current frame text again under the new mode.
  void SetFrameMode(int mode);
  const CString& GetFrameText() const { return m_frame; }
  // A label is made a valid label name first.
  void SetFrameText(const CString& text);
  void SetFrameNumber(int number);
  bool GetFrameLabel(CString& label) const;
  bool IsLegacyScene() const { return m_legacyScene != 0; }
  void ClearLegacyScene() { m_legacyScene = 0; }

  // What the load fix-ups ask: the label of a frame named by label.
  CString GetFrameLoadedLabel() const override;
  void SetFrameLoadedNumber(int number) override { SetFrameNumber(number); }

 private:
  void LoadOlderLayout(CArchive& ar, BYTE version);

  CString m_scene;
  int m_frameMode = kFrameNumber;
  CString m_frame;
  BYTE m_legacyScene = 0;
};
