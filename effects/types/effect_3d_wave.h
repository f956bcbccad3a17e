// CEffect3dWave ("3D Wave"): waves run through the text; each corner of
// every letter is pushed sideways, up and down and in depth by waves whose
// phase depends on the corner's place in the text, its distance from the
// text's centre and time; the same waves may tint the letters and change
// their alpha. Seen through the camera.
#pragma once

#include "effects/types/text_effect_camera.h"

class CEffect3dWave : public CTextEffectWithCameraObj {
  DECLARE_SERIAL(CEffect3dWave)
 public:
  static constexpr BYTE kSchema = 13;
  // The five wave channels.
  enum Channel { kX, kY, kZ, kColor, kAlpha, kChannels };

  CEffect3dWave();
  explicit CEffect3dWave(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  int GetTypeNameId() const override { return 8113; }
  int GetDisplayNameId() const override { return 7290; }
  void GetScriptVariables(EffectVariables& out) override;
  void PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count, const CMatrix3& matrix,
                      const CColorTransform& cx) override;
  void ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf* writer, CSimpleSymbolObj* letter,
                              double raw, double time, double span, bool fold, int step, int index) override;

  // The envelope of a point at fractions (u, v) of the text at letter time
  // tau (0..1).
  double Envelope(double tau, double u, double v) const;

  double m_amplitude[kChannels] = {10, 10, 20, 0, 0};
  double m_frequencyHorz[kChannels] = {0, 1, 1, 0, 0};
  double m_frequencyVert[kChannels] = {1, 0, 1, 0, 0};
  double m_frequencyTime[kChannels] = {1, 1, 1, 1, 1};
  double m_frequencyRadius[kChannels] = {0, 0, 1, 1, 1};
  double m_phase[kChannels] = {0, 0, 0, 0, 0};
  // mirror horz, mirror vert, fix left, right, top, bottom, has x, y, z,
  // colour, alpha.
  int m_flags[11] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
  double m_delayIn = 0;
  double m_decayOut = 0;

 private:
  void ResetWave();
  double Argument(int channel, double u, double v, double tau, double rho) const;
  CDoubleRect m_textBounds;
};
