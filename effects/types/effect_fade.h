// CEffectFade: changes the alpha of the whole object from invisible to fully
// visible (fade in) or back (fade out). CEffectFadeIn and CEffectFadeOut are
// the same effect with the direction fixed, kept for stored documents that
// name them.
#pragma once

#include "effects/effect_base.h"

class CEffectFade : public CEffectBase {
  DECLARE_SERIAL(CEffectFade)
 public:
  static constexpr BYTE kSchema = 2;
  CEffectFade();
  CEffectFade(CDorvoObj* owner, bool fadeOut);
  void Serialize(CArchive& ar) override;

  bool IsFadeOut() const { return m_fadeOut != 0; }
  void SetFadeOut(bool on) { m_fadeOut = on ? 1 : 0; }
  // The alpha keys: from the full opacity (or the target's own alpha when
  // the previous effect left it visible) to 0, or from 0 to full.
  void PrepareKeyStates(CSwf* writer, bool previousVisible) override;
  bool KeepsTargetVisible() const override { return CEffectBase::KeepsTargetVisible() && !m_fadeOut; }
  // The page's "Direction:" list: Fade in, Fade out.
  std::vector<PageChoice> GetPageChoices() const override;
  bool SetPageChoice(const CString& name, int value) override;
  int GetTypeNameId() const override { return 8118; }
  int GetDisplayNameId() const override { return 7295 + (m_fadeOut ? 1 : 0); }

 protected:
  void SerializeFade(CArchive& ar, bool forced);
  void InitFade();
  int m_fadeOut = 1;
};

class CEffectFadeIn : public CEffectFade {
  DECLARE_SERIAL(CEffectFadeIn)
 public:
  CEffectFadeIn() { m_fadeOut = 0; }
  void Serialize(CArchive& ar) override;
};

class CEffectFadeOut : public CEffectFade {
  DECLARE_SERIAL(CEffectFadeOut)
 public:
  CEffectFadeOut() { m_fadeOut = 1; }
  void Serialize(CArchive& ar) override;
};
