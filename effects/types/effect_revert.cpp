/*
 * Moves each letter's matrix and colour from what the earlier effects produced to the letter's own
 * placement, one frame at a time. The cascade base supplies the letter's time and span, and
 * ComputeLetterTransform blends the state passed in and writes it back to the same references.
 * Serialize stores just the cascade settings and turns the older layouts into them.
 */
#include "effects/types/effect_revert.h"

#include <cmath>

#include "base/content/object_stream.h"
#include "model/simple_symbol_obj.h"
#include "platform/archive.h"
#include "platform/archive_read.h"

IMPLEMENT_SERIAL(CEffectRevertText, CTextEffectWithCascadeObj, VERSIONABLE_SCHEMA | 5)

CEffectRevertText::CEffectRevertText() {
  SetDurationRaw(20);
  m_cascading = 0;
}

CEffectRevertText::CEffectRevertText(CDorvoObj* owner) : CTextEffectWithCascadeObj(owner) {
  SetDurationRaw(20);
  m_cascading = 0;
}

void CEffectRevertText::ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf*,
                                               CSimpleSymbolObj* letter, double, double time, double span,
                                               bool fold, int, int) {
  if (!letter) return;
  const double t = FoldLetterTime(time, span, fold);
  CMatrix3 own = letter->GetPlacementMatrix();
  own.SetTranslation(own.TransformPoint(GetLetterCentreOffset(letter)));
  const CColorTransform& ownCx = letter->GetColorTransform();
  // The one added to t makes the last frame land exactly on the letter's own state: with a span of
  // 20, t = 0 gives 0.05 and t = 19 gives 1.
  const double f = span > 0 ? (t + 1) / span : 1;
  double v[9];
  for (int i = 0; i < 9; ++i) v[i] = matrix[i] + f * (own[i] - matrix[i]);
  bool finite = true;
  for (double x : v) finite = finite && std::isfinite(x);
  // A value that is not finite leaves the incoming matrix untouched; the colour is still blended.
  if (finite) matrix.SetFromArray(v);
  if (span <= 1) {
    cx = ownCx;
    return;
  }
  CColorTransform out;
  LONG terms[8];
  for (int c = 0; c < 4; ++c) {
    terms[c] = LONG(std::lround(cx.GetMult(c) + f * (ownCx.GetMult(c) - cx.GetMult(c))));
    terms[4 + c] = LONG(std::lround(cx.GetAdd(c) + f * (ownCx.GetAdd(c) - cx.GetAdd(c))));
  }
  out.Set(terms[0], terms[1], terms[2], terms[3], terms[4], terms[5], terms[6], terms[7]);
  cx = out;
}

void CEffectRevertText::Serialize(CArchive& ar) {
  CTextEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
    StoreCascadeBlock(ar);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  const double duration = GetDuration();
  // Old records give the overlap in frames, the current setting is a percentage of the duration: 2
  // frames of 20 become 10. A duration of zero gives 0 instead of a division by zero.
  auto frames = [&](double n) { return duration > 0 ? n / duration * 100 : 0; };
  if (v <= 2) {
    m_cascading = 0;
    m_direction = kForward;
    m_atStart = m_atEnd = kFreeze;
    m_include = kAllChars;
    m_timingMode = kOverlapGiven;
    m_timingPercent = frames(2);
  } else if (v == 3) {
    m_atStart = m_atEnd = kFreeze;
    m_cascading = ReadArchived<int32_t>(ar) != 0 ? 1 : 0;
    m_include = ReadArchived<int32_t>(ar);
    m_direction = ReadArchived<int32_t>(ar);
    const double n = ReadArchived<int32_t>(ar);
    m_timingMode = kOverlapGiven;
    m_timingPercent = frames(n);
  } else {
    LoadCascadeBlock(ar, v == 4 ? 1 : 0);
  }
}
