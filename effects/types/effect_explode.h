// CEffectExplode ("Explode"): the letters fly apart from a bomb point (or
// together into the text when reversed), pulled by gravity, thrown into or
// out of the screen by a random depth and turned by random angles, seen
// through the camera. The random draws follow a seeded sequence, so every
// rendering of a frame places the letters alike.
#pragma once

#include <vector>

#include "effects/types/text_effect_camera.h"
#include "platform/random.h"

class CEffectExplode : public CTextEffectWithCameraObj {
  DECLARE_SERIAL(CEffectExplode)
 public:
  static constexpr BYTE kSchema = 9;

  CEffectExplode();
  explicit CEffectExplode(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  int GetTypeNameId() const override { return 8117; }
  int GetDisplayNameId() const override { return 7294; }
  bool KeepsTargetVisible() const override { return KeepsLettersVisible(); }
  void GetScriptVariables(EffectVariables& out) override;
  // The page's gravity direction list: "Down", "Up", "Left", "Right" set
  // their angle; "Other" frees the angle and stays chosen until another
  // item is, whatever angle is typed (not stored: a loaded effect shows the
  // item of its angle).
  std::vector<PageChoice> GetPageChoices() const override;
  bool SetPageChoice(const CString& name, int value) override;
  void CopyUnstoredPageChoices(const CEffectBase& from) override;
  static constexpr int kOtherGravityDirection = 4;
  void PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count, const CMatrix3& matrix,
                      const CColorTransform& cx) override;
  void ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf* writer, CSimpleSymbolObj* letter,
                              double raw, double time, double span, bool fold, int step, int index) override;

  double m_center[3] = {0, 30, 0};
  double m_zSpread = 250;
  double m_centerRandom = 0;
  double m_gravityDirection = 90;
  double m_gravityStrength = 1;
  double m_velocity = 8;
  int m_randomSeed = 1;
  double m_rotateLimit = 0;
  int m_rotateUniform = 0;
  int m_centerIndividual = 0;

 private:
  void ResetExplode();
  bool m_gravityOther = false;
  double Draw() { return 2.0 * m_random.Next() / 32767 - 1; }
  MsvcRandom m_random;
  std::vector<double> m_depths;
};
