// CEffectRevertText ("Revert"): brings each letter of a text back from the
// state the earlier effects left it in to its own placement and colour, in
// a straight line over the letter's time (one after another with the
// cascade). No settings beyond the cascade's.
#pragma once

#include "effects/types/text_effect.h"

class CEffectRevertText : public CTextEffectWithCascadeObj {
  DECLARE_SERIAL(CEffectRevertText)
 public:
  static constexpr BYTE kSchema = 5;
  CEffectRevertText();
  explicit CEffectRevertText(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  int GetTypeNameId() const override { return 8121; }
  int GetDisplayNameId() const override { return 7299; }
  bool KeepsTargetVisible() const override { return true; }
  void ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf* writer, CSimpleSymbolObj* letter,
                              double raw, double time, double span, bool fold, int step, int index) override;
};
