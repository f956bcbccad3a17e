// CEffect3dSpin ("3D Spin"): every letter turns about the x, y and z axes
// from start angles to end angles (optionally through middle ones) while it
// is scaled, faded and tinted, and is seen through the effect's camera.
#pragma once

#include "effects/types/text_effect_camera.h"

class CEffect3dSpin : public CTextEffectWithCameraObj {
  DECLARE_SERIAL(CEffect3dSpin)
 public:
  static constexpr BYTE kSchema = 10;

  CEffect3dSpin();
  explicit CEffect3dSpin(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  int GetTypeNameId() const override { return 8112; }
  int GetDisplayNameId() const override { return 7289; }
  bool KeepsTargetVisible() const override { return KeepsLettersVisible(); }
  void GetScriptVariables(EffectVariables& out) override;
  void PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count, const CMatrix3& matrix,
                      const CColorTransform& cx) override;
  void ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf* writer, CSimpleSymbolObj* letter,
                              double raw, double time, double span, bool fold, int step, int index) override;

  // The page's "Middle" box heads the middle column: on while any row
  // (the three spins, scale, alpha, tint) has a middle value, or the user
  // turned it on while the effect is edited (not stored). Off, every
  // row's middle box is cleared. The middle boxes show only while it is
  // on, each middle value only while its box is also checked.
  bool IsMiddleOn() const;
  std::vector<PageChoice> GetPageChoices() const override;
  bool SetPageChoice(const CString& name, int value) override;
  void CopyUnstoredPageChoices(const CEffectBase& from) override;
  void SetPageRowStates(EffectSettingsPage& page) const override;

  // 0 x, 1 y, 2 z.
  LetterKey& Angle(int axis) { return m_angle[axis]; }
  int GetRotationOrder() const { return m_rotate; }
  void SetRotationOrder(int order) { m_rotate = order; }

 private:
  void ResetSpin();
  void LoadOld(CArchive& ar, int v);
  LetterKey m_angle[3];
  bool m_middleKept = false;
};
