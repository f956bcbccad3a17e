// CEffectShow ("Place"): puts its target on the stage at one frame,
// unchanged and without animation.
#pragma once

#include "effects/effect_base.h"

// Exports its target once, through ApplyAtFrame, and always counts as one frame long: GetDuration
// returns 1 without looking at m_duration, and Serialize sets that field back to 1 after loading.
class CEffectShow : public CEffectBase {
  DECLARE_SERIAL(CEffectShow)
 public:
  static constexpr BYTE kSchema = 1;
  CEffectShow();
  explicit CEffectShow(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  bool IsPlaceEffect() const override { return true; }
  bool ApplyAtFrame(CSwf* writer, int offset, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                    const CSmartHandle<CFilterList>& filters) override;
  int GetTypeNameId() const override { return 8123; }
  int GetDisplayNameId() const override { return 7302; }
  bool HasDuration() const override { return false; }
  bool KeepsTargetVisible() const override { return true; }
  bool HidesTransformPages() const override { return false; }
  int GetDuration() const override { return 1; }
  // The start frame is also the last one, so an effect placed at frame 12 ends at 12.
  int GetLastActiveFrame() const override { return GetStartFrame(); }
};
