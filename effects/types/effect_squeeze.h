// CEffectSqueeze ("Squeeze"): a Transform whose horizontal letter spacing is
// measured from an anchor the user chooses (0 the text's reference point,
// 1 the leftmost letter, 2 the rightmost), so the letters close up towards
// it or spread away from it along the line.
#pragma once

#include "effects/types/effect_scale_letter.h"

class CEffectSqueeze : public CEffectScaleLetter {
  DECLARE_SERIAL(CEffectSqueeze)
 public:
  static constexpr BYTE kSchema = 12;
  CEffectSqueeze();
  explicit CEffectSqueeze(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  int GetTypeNameId() const override { return 8126; }
  int GetDisplayNameId() const override { return 7304; }
  void PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count, const CMatrix3& matrix,
                      const CColorTransform& cx) override;
  void GetLetterKeyValues(LetterKeys& keys) override;
  void GetScriptVariables(EffectVariables& out) override;

  int m_alignment = 0;

 private:
  void InitSqueeze();
  void LoadOld(CArchive& ar, int v);
  double m_leftmost = 0, m_rightmost = 0;
  double m_ratio[3] = {1, 1, 1};
};
