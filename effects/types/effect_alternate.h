// CEffectAlternate ("Alternate"): a Transform whose per-letter values are
// weighted, letter by letter, by a cosine wave over the letter's index, so
// that neighbouring letters move, turn, scale and fade in alternating
// directions. Each channel chooses how the wave weights it: 1 signed,
// 2 by its magnitude, anything else in full.
#pragma once

#include <cmath>

#include "effects/types/effect_scale_letter.h"

class CEffectAlternate : public CEffectScaleLetter {
  DECLARE_SERIAL(CEffectAlternate)
 public:
  static constexpr BYTE kSchema = 11;
  CEffectAlternate();
  explicit CEffectAlternate(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  int GetTypeNameId() const override { return 8114; }
  int GetDisplayNameId() const override { return 7291; }
  void GetLetterKeyValues(LetterKeys& keys) override;
  void GetScriptVariables(EffectVariables& out) override;

 protected:
  // The transform rows' and the alternate value's.
  std::vector<std::pair<CString, CString>> LinkedRows(Channel x, Channel y) const override;

 public:

  // The wave's value at letter index i (-1 .. 1).
  double WaveAt(int index) const;
  static double Weight(int mode, double w) { return mode == 1 ? w : mode == 2 ? std::abs(w) : 1.0; }

  double m_period = 2;
  double m_phase = 0;
  // Modes by channel, in the order of CEffectScaleLetter::Channel (the
  // colour amount's mode also weights the tint).
  int m_mode[kChannelCount] = {1, 1, 2, 2, 2, 2, 2, 2, 2, 2};

 private:
  void InitAlternate();
  void LoadOld(CArchive& ar, int v);
};
