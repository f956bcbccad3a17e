// CEffectBlur ("Blur"): imitates motion blur with ghost copies of the object
// at the depths just below its own (zoomed around it, or mirrored to both
// sides) that converge onto it over the frames, or spread from it when the
// effect begins clear; the object and its copies share an alpha so that the
// stack looks like one blurred object. In the slide mode the object comes
// in from beyond the stage's edge (or leaves over it, beginning clear) with
// a trail of copies behind it that close up onto it.
#pragma once

#include "effects/effect_base.h"

class CEffectBlur : public CEffectBase {
  DECLARE_SERIAL(CEffectBlur)
 public:
  static constexpr BYTE kSchema = 3;
  enum Mode { kZoom, kMirror, kSlide };

  CEffectBlur();
  explicit CEffectBlur(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;
  void ResetBlur();

  int GetTypeNameId() const override { return 8115; }
  int GetDisplayNameId() const override { return 7292; }
  bool KeepsTargetVisible() const override { return CEffectBase::KeepsTargetVisible() && !m_beginClear; }
  void PrepareKeyStates(CSwf* writer, bool previousVisible) override;
  bool ApplyAtFrame(CSwf* writer, int step, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                    const CSmartHandle<CFilterList>& filters) override;
  void GetScriptVariables(EffectVariables& out) override;
  // The copies besides the object: the amount, or twice it less one when
  // mirrored (the depths its symbol reserves below its own).
  int GetExtraPlacements() const;
  int GetLeadingDepthNeed(CSwf*) override { return GetExtraPlacements(); }
  void RemoveTargetFromDisplay(CSwf* writer) override;
  // The alpha multiplier every layer of the stack takes so that N + 1
  // layers cover 0.9 x c / 256 of the background.
  static LONG StackAlpha(double c, int amount);
  // The slide mode's alpha r of a layer: the bisection on [0, 256] for the
  // value at which `layers` layers of alpha r x k / layers (k = 1 ..
  // layers) together cover `cover` / 256 of the background.
  static double SolveBlurAlpha(int layers, double cover);
  // The eased fraction at step s of n (0 .. 1, reversed when beginning
  // clear).
  double Fraction(int step) const;

  int m_mode = kZoom;
  int m_blurDirection = 0;
  int m_beginClear = 0;
  int m_amount = 5;
  int m_scale = 20;
  double m_acceleration = 0;
  int m_easeAtStart = 0;
  int m_easeAtEnd = 0;
  int m_fadeWhenBlurred = 1;

 private:
  // Places copy `index` (1 ..) at the depth that far below the object's.
  void PlaceCopy(CSwf* writer, int index, const CMatrix3& matrix, const CColorTransform& cx);
  void ApplySlide(CSwf* writer, CSymbolObj& target, int step, const CMatrix3& matrix, const CColorTransform& cx,
                  int blend, const CSmartHandle<CFilterList>& filters);
  void RemoveCopies(CSwf* writer);
  bool m_copiesPlaced = false;
};
