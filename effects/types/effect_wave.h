// CEffectWave ("Wave"): a travelling sine wave runs across the letters of a
// text (or the object as a whole); as it passes, each letter is shifted,
// spaced, scaled, turned, tilted to follow the wave, faded and tinted by
// amounts that follow the wave's value at the letter's x. The wave's
// direction is the cascade's direction setting.
#pragma once

#include <cmath>

#include "effects/types/text_effect.h"

class CEffectWave : public CTextEffectWithCascadeObj {
  DECLARE_SERIAL(CEffectWave)
 public:
  static constexpr BYTE kSchema = 9;
  // Phase flags, in their stored order.
  enum Phase { kXPhase, kYPhase, kXSpacingPhase, kYSpacingPhase, kXScalePhase, kYScalePhase, kXAnglePhase,
               kYAnglePhase, kAlphaPhase, kColorPhase, kPhaseCount };

  CEffectWave();
  explicit CEffectWave(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  int GetTypeNameId() const override { return 8129; }
  int GetDisplayNameId() const override { return 7307; }
  // A wave already runs through its letters and back; the page does not
  // offer playing them backward too.
  bool AllowsForwardBackwardCascade() const override { return false; }
  void GetScriptVariables(EffectVariables& out) override;
  void PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count, const CMatrix3& matrix,
                      const CColorTransform& cx) override;
  void ComputeLetterState(CDoublePoint& position, CDoublePoint& angles, CDoublePoint& scale, double& alpha,
                          double& colorAmount, unsigned& color, CSimpleSymbolObj* letter, double raw, double time,
                          double span, bool fold, int step, int index) override;
  // The page's X=Y links of the spacing, scale and angle rows: checked
  // while the two rows (value and "+90°") agree unless the user turned the
  // link off while the effect is edited (not stored); while checked the Y
  // row takes the X row's and shows greyed.
  std::vector<PageChoice> GetPageChoices() const override;
  bool SetPageChoice(const CString& name, int value) override;
  void CopyUnstoredPageChoices(const CEffectBase& from) override;
  // The cascade's direction takes no input while the wave moves the
  // object as a whole (the Cascade page's "Whole object").
  void SetPageRowStates(EffectSettingsPage& page) const override;
  bool IsConversionPending() const { return m_conversionPending != 0; }
  // Turns a wave read from a record of before cycles were counted into the
  // present form, once its object has loaded: the cycles that fit its
  // frames (and the spread of its letters), a shorter wave starting a
  // frame later, and Place effects holding the object at the old first
  // frame and, when frames are left over, at the old last frame.
  void ConvertOldWave();
  // The scene's loader asks each effect to finish converting once its
  // object has loaded.
  void ConvertOldSnakeFormat(CSimpleSymbolObj& target) override;
  // The same for a wave the add-effect commands load from a preset file.
  void UpgradeOldFormat() override;
  int GetOldFramesPerCycle() const { return m_oldFramesPerCycle; }

  int m_cycles = 1;
  double m_wavelength = 300;
  int m_rotate = 1;
  int m_decay = 0;
  double m_offset[2] = {0, -20};
  double m_spacing[2] = {100, 100};
  double m_scaleAt[2] = {100, 100};
  double m_angle[2] = {0, 0};
  double m_alphaAt = 100;
  double m_colorMul = 0;
  int m_colorAdd = 0;
  int m_phase[kPhaseCount] = {};
  int m_startFlat = 1;
  int m_endFlat = 1;

 private:
  void ResetWave();
  double Wavelength() const { return std::abs(m_wavelength) < 1e-10 ? 1 : m_wavelength; }
  double m_leftmost = 0, m_rightmost = 0, m_phaseSpan = 0;
  int m_oldFramesPerCycle = 0;
  int m_conversionPending = 0;
  bool m_unlinked[3] = {};
};
