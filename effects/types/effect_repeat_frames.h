// CEffectRepeatFrames ("Repeat Frames"): replays an earlier range of the
// same object's frames (as its other effects place it there) a number of
// times. Its duration is the range's length times the count; the range
// stays aligned to whole effects of the list and never overlaps the effect
// itself.
#pragma once

#include "effects/effect_base.h"

class CEffectRepeatFrames : public CEffectBase {
  DECLARE_SERIAL(CEffectRepeatFrames)
 public:
  static constexpr BYTE kSchema = 1;
  CEffectRepeatFrames();
  explicit CEffectRepeatFrames(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;
  void ResetRepeat();

  int GetTypeNameId() const override { return 8120; }
  int GetDisplayNameId() const override { return 7298; }
  bool HasDuration() const override { return false; }
  bool IsInstantaneous() const override { return false; }
  bool RepeatsFrames() const override { return true; }
  bool KeepsTargetVisible() const override;
  // The range length times the count, after the range is normalised.
  int GetDuration() const override;
  bool ApplyAtFrame(CSwf* writer, int step, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                    const CSmartHandle<CFilterList>& filters) override;
  void GetScriptVariables(EffectVariables& out) override;

  // Negative: counted back from the effect's start frame.
  int GetLoopStart() const { return m_loopStart; }
  int GetLoopLength() const { return m_loopLength; }
  int GetRepeatCount() const { return m_repeatCount; }
  void SetRange(int loopStart, int loopLength, int repeatCount);
  struct Range {
    int start = 0, length = 0, count = 0, duration = 0;
  };
  // The range normalised against the effect list (start absolute); the
  // stored fields stay as they are.
  Range Normalised() const;
  // Normalises the stored fields, keeping a relative start relative.
  void Normalise();

 private:
  int m_loopStart = -2;
  int m_loopLength = 2;
  int m_repeatCount = 1;
  mutable bool m_normalising = false;
  bool m_replaying = false;
};
