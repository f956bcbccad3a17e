/*
 * Fades by setting an absolute alpha in the start and end keys, which PrepareKeyStates fills
 * according to m_fadeOut. The three classes share one record layout through SerializeFade and
 * differ in whether the stored direction counts.
 */
#include "effects/types/effect_fade.h"

#include "base/content/object_stream.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffectFade, CEffectBase, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CEffectFadeIn, CEffectFade, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CEffectFadeOut, CEffectFade, VERSIONABLE_SCHEMA | 2)

void CEffectFade::InitFade() {
  m_duration = 10;
  m_pageLockMask = 64;
}

CEffectFade::CEffectFade() { InitFade(); }

CEffectFade::CEffectFade(CDorvoObj* owner, bool fadeOut) : CEffectBase(owner), m_fadeOut(fadeOut ? 1 : 0) {
  InitFade();
}

void CEffectFade::PrepareKeyStates(CSwf* writer, bool previousVisible) {
  // The base runs first, so the alpha values set below are the ones that remain.
  CEffectBase::PrepareKeyStates(writer, previousVisible);
  const double full = GetFullOpacity();
  m_startKey.alphaMode = ModeSetBoth;
  m_startKey.alpha = m_fadeOut ? full : 0.0;
  CSymbolObj* target = GetTarget();
  // Continues from the alpha the target already has, in either direction, to avoid a jump.
  // Dividing by 2.56 turns a multiplier of 256 into 100 and 128 into 50.
  if (target && previousVisible) m_startKey.alpha = target->GetColorTransform().GetMult(CColorTransform::kAlpha) / 2.56;
  m_endKey.alphaMode = ModeSetBoth;
  m_endKey.alpha = m_fadeOut ? 0.0 : full;
}

// With `forced` the direction is still read, to keep the archive position right, but then dropped.
void CEffectFade::SerializeFade(CArchive& ar, bool forced) {
  CEffectBase::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << int32_t(m_fadeOut);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  int32_t fadeOut = m_fadeOut;
  // Version 1 records hold no direction, so the object keeps its current one.
  if (v > 1) ar >> fadeOut;
  if (!forced) m_fadeOut = fadeOut != 0 ? 1 : 0;
}

void CEffectFade::Serialize(CArchive& ar) { SerializeFade(ar, false); }

void CEffectFadeIn::Serialize(CArchive& ar) {
  SerializeFade(ar, true);
  m_fadeOut = 0;
}

void CEffectFadeOut::Serialize(CArchive& ar) {
  SerializeFade(ar, true);
  m_fadeOut = 1;
}

std::vector<CEffectBase::PageChoice> CEffectFade::GetPageChoices() const {
  return {{CString(u"Direction"), CString(u"Direction:"), {CString(u"Fade in"), CString(u"Fade out")}, m_fadeOut ? 1 : 0}};
}

// Returns false and changes nothing for another name or a value other than 0 and 1.
bool CEffectFade::SetPageChoice(const CString& name, int value) {
  if (name != CString(u"Direction") || (value != 0 && value != 1)) return false;
  SetFadeOut(value == 1);
  return true;
}
