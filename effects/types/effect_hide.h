// CEffectHide ("Remove"): takes its target off the stage at one frame.
#pragma once

#include "effects/effect_base.h"

class CEffectHide : public CEffectBase {
  DECLARE_SERIAL(CEffectHide)
 public:
  static constexpr BYTE kSchema = 1;
  CEffectHide();
  explicit CEffectHide(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  bool IsRemoveEffect() const override { return true; }
  bool HasDuration() const override { return false; }
  bool KeepsTargetVisible() const override { return false; }
  bool HidesTarget() const override { return true; }
  bool HidesTransformPages() const override { return false; }
  int GetDuration() const override { return 1; }
  // Never the effect that holds its target at a later frame.
  int GetLastActiveFrame() const override;
  int GetTypeNameId() const override { return 8119; }
  int GetDisplayNameId() const override { return 7297; }
  // Asks the target to leave the display list.
  bool RemoveNow(CSwf* writer);
};
