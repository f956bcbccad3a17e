// CEffectSnake ("Snake"): every letter rides on ten periodic waves over its
// own time (x and y offset, x and y spacing, x and y scale, x and y angle,
// alpha and colour), swinging between the Transform's start and end keys or
// through its middle key, optionally decaying. With "By element" the
// letters follow one another along the path the offset waves draw; "Orient
// to path" turns them with it; "Start flat" lets letters not yet on the
// path wait on a straight line into it.
#pragma once

#include "effects/types/effect_scale_letter.h"

class CEffectSnake : public CEffectScaleLetter {
  DECLARE_SERIAL(CEffectSnake)
 public:
  static constexpr BYTE kSchema = 12;
  enum Wave { kFixed, kSine, kTriangle, kSquare, kSawUp, kSawDown, kSquareTriangle, kBounce, kGravity, kPulse };

  CEffectSnake();
  explicit CEffectSnake(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  int GetTypeNameId() const override { return 8125; }
  int GetDisplayNameId() const override { return 7303; }
  void GetScriptVariables(EffectVariables& out) override;
  // A channel whose waveform is "Fixed" keeps one value throughout.
  bool IsSingleValuedRow(CEffectScaleLetter::Channel c) const override { return m_wave[c] == kFixed; }
  // A channel's wave rows show only while its waveform is not "Fixed": its
  // rate, phase and decay boxes; the half-life while a decay box is on;
  // the flow while the half-life is not 0 too.
  void SetPageRowStates(EffectSettingsPage& page) const override;
  // The page's rate list, "Period" or "Cycles" (in place of the setting's
  // own row): choosing the other turns every channel's rate into the new
  // measure (a rate v becomes 100 / v, a rate of 0 becomes 100).
  std::vector<PageChoice> GetPageChoices() const override;
  bool SetPageChoice(const CString& name, int value) override;

 protected:
  // The transform rows' and the wave rows' (wave, rate, phase, decay
  // boxes, half-life, flow).
  std::vector<std::pair<CString, CString>> LinkedRows(CEffectScaleLetter::Channel x,
                                                    CEffectScaleLetter::Channel y) const override;

 public:
  void PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count, const CMatrix3& matrix,
                      const CColorTransform& cx) override;
  void ComputeLetterState(CDoublePoint& position, CDoublePoint& angles, CDoublePoint& scale, double& alpha,
                          double& colorAmount, unsigned& color, CSimpleSymbolObj* letter, double raw, double time,
                          double span, bool fold, int step, int index) override;
  // Old records kept wavelengths in frames; once the document is loaded
  // they become percentages of the letter span.
  void ConvertOldSnakeFormat(CSimpleSymbolObj& target) override;

  static double WaveShape(int wave, double angle, double wavelength);
  static double WaveAt(int wave, double p, double phase, double wavelength);
  static double EvaluateChannel(int wave, double p, double n, double phase, double wavelength, double start,
                                double middle, double end, bool hasMiddle, double decay, int anchor,
                                bool decayAmplitude, bool decayPeriod);
  double Wavelength(int channel, double span) const;
  double GetPathSpeed() const { return m_pathSpeed; }
  CDoublePoint GetPathStart() const { return m_pathStart; }

  int m_animate = 1;
  int m_follow = 0;
  int m_cyclesOrPeriod = 1;
  int m_forward = 1;
  int m_startStraight = 0;
  int m_wave[kChannelCount] = {};
  double m_period[kChannelCount] = {};
  double m_phase[kChannelCount] = {};
  double m_decay[kChannelCount] = {};
  int m_which[kChannelCount] = {};
  int m_decayAmplitude[kChannelCount] = {};
  int m_decayPeriod[kChannelCount] = {};

 private:
  void InitSnake();
  void SetDefaultsOfDecay();
  double Channel(int c, double p, double span) const;
  unsigned Colour(double p, double span) const;
  void LoadOld(CArchive& ar, int v);
  // The letter's state at path time t2 (steps 5 to 9 of a letter).
  void StateOnPath(CDoublePoint& position, CDoublePoint& angles, CDoublePoint& scale, double& alpha,
                   double& colorAmount, unsigned& color, double t2, double span) const;

  double m_pathSpeed = 0;
  CDoublePoint m_pathStart;
  double m_leftmost = 0, m_rightmost = 0;
};
