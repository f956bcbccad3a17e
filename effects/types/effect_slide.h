// CEffectSlide: moves its target in from outside one of the eight stage
// edges or corners to its own place ("In From"), or out past one ("Out To").
// The off-stage point is computed from the stage size and the target's
// bounds when the effect starts, and stored as an absolute key position.
#pragma once

#include "effects/effect_base.h"

class CEffectSlide : public CEffectBase {
  DECLARE_SERIAL(CEffectSlide)
 public:
  static constexpr BYTE kSchema = 1;
  enum Direction { kLeft, kRight, kTop, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight };

  CEffectSlide();
  CEffectSlide(CDorvoObj* owner, bool out, int direction);
  void Serialize(CArchive& ar) override;

  bool IsOut() const { return m_out != 0; }
  int GetDirection() const { return m_direction; }
  // The page's lists: "Direction:" Slide in or Slide out, and the stage
  // edge or corner it comes from or goes to ("Position:").
  std::vector<PageChoice> GetPageChoices() const override;
  bool SetPageChoice(const CString& name, int value) override;
  void PrepareKeyStates(CSwf* writer, bool previousVisible) override;
  int GetTypeNameId() const override { return 8124; }
  CString GetSummaryText() const override;
  bool KeepsTargetVisible() const override { return CEffectBase::KeepsTargetVisible() && !m_out; }
  int GetLastActiveFrame() const override;
  bool ApplyEndMatrix(const CMatrix3& matrix, CEffectObj* previous) override;
  // The off-stage point for a target placed at `ref` whose bounds (under
  // its key's scale and angles, relative to its origin) are `bounds`.
  static CDoublePoint OffStagePoint(int direction, const CDoublePoint& ref, const CDoubleRect& bounds,
                                    const CDoubleRect& stage);

 private:
  void Init(bool out, int direction);
  int m_out = 0;
  int m_direction = 0;
};
