// CEffectTransform ("Move"): the general whole-object effect; it moves,
// scales, turns, fades and recolours its target with the base keys. Made
// for a sound that has no effects yet it lasts as long as the sound ("Play").
#pragma once

#include "effects/effect_base.h"

class CEffectTransform : public CEffectBase {
  DECLARE_SERIAL(CEffectTransform)
 public:
  static constexpr BYTE kSchema = 1;
  CEffectTransform();
  explicit CEffectTransform(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  int GetTypeNameId() const override { return 8127; }
  int GetDisplayNameId() const override { return 7305; }
  bool HidesTransformPages() const override { return false; }
};
