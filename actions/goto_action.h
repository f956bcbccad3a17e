// CActionGotoFrame: go to a frame number, a frame label, a relative frame or
// a scene, then play or stop.
#pragma once

#include "model/action_obj.h"

// The compile-time integer value of an expression text; false (and `value`
// unchanged) when the text is no constant integer. The compiler installs
// its evaluator; until then a plain decimal literal, optionally signed, is
// the only constant.
bool EvaluateScriptConstantInt(const CString& text, int& value);
using ScriptConstantEvaluator = bool (*)(const CString& text, int& value);
ScriptConstantEvaluator SetScriptConstantEvaluator(ScriptConstantEvaluator evaluator);
// The compile-time value of an expression text as a string; false (and
// `value` unchanged) when the text is no constant. The compiler installs its
// evaluator; until then no text is a constant.
bool EvaluateScriptConstantText(const CString& text, CString& value);
using ScriptConstantTextEvaluator = bool (*)(const CString& text, CString& value);
ScriptConstantTextEvaluator SetScriptConstantTextEvaluator(ScriptConstantTextEvaluator evaluator);

// What the goto and the if-frame-loaded test share for a frame in another
// scene: the scene's timeline (the action's own when `scene` is empty), and
// the target that a scene's frame needs: the root timeline when the
// statement runs outside the scene's own timeline or inside a tell target,
// none otherwise. Actions loaded from the oldest layouts (`legacy`) keep
// their target.
CDorvoObj* FindSceneTimeline(CActionObj& action, const CString& scene);
void SettleSceneTarget(CActionObj& action, CString& scene, bool legacy);

class CActionGotoFrame : public CActionObj {
  DECLARE_SERIAL(CActionGotoFrame)
 public:
  static constexpr BYTE kSchema = 6;
  enum EFrameMode : int { kFrameNumber = 0, kFrameLabel = 1, kRelativeFrame = 2 };

  CActionGotoFrame() = default;
  explicit CActionGotoFrame(CDorvoObj* owner) : CActionObj(owner) {}
  CActionGotoFrame(CDorvoObj* owner, int frameMode, bool play, const CString& scene, const CString& frame);

  void Serialize(CArchive& ar) override;
  CDorvoObj* GetTimelineParent() override;
  CString GetName() const override;
  CString GetScriptText() const override;
  // A goto to another scene first targets the root timeline when its
  // statement runs outside the scene's own timeline.
  CString GetIndentedScriptText(int level) const override;

  int GetFrameMode() const { return m_frameMode; }
  // Applies the current frame text again under the new mode.
  void SetFrameMode(int mode);
  const CString& GetFrameText() const { return m_frame; }
  // A label is made a valid label name first.
  void SetFrameText(const CString& text);
  void SetFrameNumber(int number);
  void SetRelativeFrame(int offset);
  bool GetFrameNumber(int& number) const;
  bool GetRelativeOffset(int& offset) const;
  bool GetFrameLabel(CString& label) const;
  const CString& GetScene() const { return m_scene; }
  void SetScene(const CString& scene) { m_scene = scene; }
  void SetSceneName(const CString& scene) { SetScene(scene); }
  bool IsPlay() const { return m_play != 0; }
  void SetPlay(bool play) { m_play = play ? 1 : 0; }
  bool IsLegacyScene() const { return m_legacyScene != 0; }
  // Once the movie that loaded it has its scenes, the scene is settled as
  // for an action made today.
  void ClearLegacyScene() { m_legacyScene = 0; }

 private:
  void LoadOlderLayout(CArchive& ar, BYTE version);

  CString m_scene;
  int m_frameMode = kFrameNumber;
  CString m_frame;
  int m_play = 1;
  BYTE m_legacyScene = 0;
};
