// CEffectCartwheel ("Vortex"): every letter travels along a curve in space
// from its place, through a midpoint, to a gravitation point (or back),
// scaled, turned about the three axes, faded and tinted, seen through the
// camera.
#pragma once

#include "effects/types/text_effect_camera.h"

class CEffectCartwheel : public CTextEffectWithCameraObj {
  DECLARE_SERIAL(CEffectCartwheel)
 public:
  static constexpr BYTE kSchema = 8;
  enum { kMidpointNone = 21 };

  CEffectCartwheel();
  explicit CEffectCartwheel(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  int GetTypeNameId() const override { return 8116; }
  int GetDisplayNameId() const override { return 7293; }
  bool KeepsTargetVisible() const override { return KeepsLettersVisible(); }
  void GetScriptVariables(EffectVariables& out) override;
  void PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count, const CMatrix3& matrix,
                      const CColorTransform& cx) override;
  void ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf* writer, CSimpleSymbolObj* letter,
                              double raw, double time, double span, bool fold, int step, int index) override;

  int m_gravitation = 4;
  double m_gravitationOffset[3] = {0, 0, 0};
  int m_midpoint = 4;
  double m_midpointOffset[3] = {0, 0, 0};
  // The rotation order of the letters (not the camera's).
  int m_order = 0;
  double m_rotateAngle[3] = {0, 0, 0};

  // The reference point of a gravitation or midpoint choice, in twips.
  CDoublePoint ReferencePoint(int choice, const CDoublePoint& centre) const;
  const CDoubleRect& GetBounds() const { return m_boundsRect; }

 private:
  void ResetVortex();
};
