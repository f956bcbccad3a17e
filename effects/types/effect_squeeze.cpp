/*
 * Places each letter at a scaled horizontal distance from an anchor, with one scale for each of
 * the start, middle and end keys. PrepareLetters has to run before GetLetterKeyValues: it measures
 * the anchors and turns the spacing percentages into the ratios that the latter multiplies by.
 * Everything else about a letter comes from the scale-letter base. Loading reads the current
 * layout directly and sends older schemas to LoadOld, which reads their fields and then fills in
 * what they lacked.
 */
#include "effects/types/effect_squeeze.h"

#include <algorithm>

#include "base/content/object_stream.h"
#include "effects/types/effect_archive_values.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffectSqueeze, CEffectScaleLetter, VERSIONABLE_SCHEMA | 12)

namespace {
using effect_archive::ReadInt;
using effect_archive::ReadDouble;
}  // namespace

void CEffectSqueeze::InitSqueeze() {
  m_alignment = 0;
  m_cascading = 0;
  m_values[kStart][kXScale] = m_values[kStart][kYScale] = 100;
  m_values[kEnd][kXScale] = m_values[kEnd][kYScale] = 100;
  // With alignment 0 and spacing 200, a letter at x = 300 starts at 600.
  m_values[kStart][kXSpacing] = 200;
}

CEffectSqueeze::CEffectSqueeze() { InitSqueeze(); }

CEffectSqueeze::CEffectSqueeze(CDorvoObj* owner) : CEffectScaleLetter(owner) { InitSqueeze(); }

void CEffectSqueeze::GetScriptVariables(EffectVariables& out) {
  CEffectScaleLetter::GetScriptVariables(out);
  AddVariable(out, u"_alignment", m_alignment);
}

void CEffectSqueeze::PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count,
                                    const CMatrix3& matrix, const CColorTransform& cx) {
  CEffectScaleLetter::PrepareLetters(writer, target, step, count, matrix, cx);
  CSimpleSymbolObj *first = nullptr, *last = nullptr;
  double lo = 0, hi = 0;
  GetLetterExtent(first, last, lo, hi, count);
  // Without letters both anchors are 0, so alignments 1 and 2 then act like alignment 0.
  m_leftmost = first ? lo : 0;
  m_rightmost = last ? hi : 0;
  m_ratio[kStart] = m_values[kStart][kXSpacing] / 100;
  m_ratio[kMiddle] = MiddleValue(kXSpacing) / 100;
  m_ratio[kEnd] = m_values[kEnd][kXSpacing] / 100;
}

void CEffectSqueeze::GetLetterKeyValues(LetterKeys& k) {
  // Copied before the base call, so the placement below uses the position the caller passed in.
  const CDoublePoint P = k.position;
  CEffectScaleLetter::GetLetterKeyValues(k);
  const bool known = m_alignment >= 0 && m_alignment <= 2;
  const double a = m_alignment == 1 ? m_leftmost : m_alignment == 2 ? m_rightmost : 0;
  for (int key = 0; key < 3; ++key) {
    auto v = [&](Channel c) { return key == kMiddle ? MiddleValue(c) : m_values[key][c]; };
    // The anchor itself stays put: with a = 100 and ratio 2, a letter at 300 goes to 500 and one
    // at 100 remains there. An unknown alignment puts every letter at x 0 plus the offset.
    const double x = known ? a + m_ratio[key] * (P.x - a) : 0;
    k.positionKey[key] = {x + v(kXOffset) * 20, P.y + v(kYOffset) * 20};
  }
}

void CEffectSqueeze::Serialize(CArchive& ar) {
  // Calls the text effect's Serialize and not the direct base's, because the transform block is
  // written here, after this type's own schema and alignment.
  CTextEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << int32_t(m_alignment) << BYTE(CEffectScaleLetter::kSchema);
    StoreTransformBlock(ar);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  if (v < 12) {
    LoadOld(ar, v);
    return;
  }
  m_alignment = ReadInt(ar);
  BYTE block = 0;
  ar >> block;
  // A block version below 11 is read as 11.
  LoadTransformBlock(ar, std::max<int>(block, 11));
}

// The first half reads fields in stored order, so its steps must not be rearranged; the second
// half supplies values the version did not hold.
void CEffectSqueeze::LoadOld(CArchive& ar, int v) {
  double* start = m_values[kStart];
  double* end = m_values[kEnd];
  const double duration = GetDuration();
  double A = 100, B = 100;
  double storedAlpha = 0;
  if (v >= 1 && v < 9) {
    A = ReadInt(ar);
    B = ReadInt(ar);
    start[kXSpacing] = A;
    end[kXSpacing] = B;
  }
  if (v >= 1) m_alignment = ReadInt(ar);
  if (v == 2) storedAlpha = ReadInt(ar);
  if (v >= 3) {
    start[kXScale] = ReadDouble(ar);
    start[kXAngle] = ReadDouble(ar);
    storedAlpha = ReadDouble(ar);
  }
  start[kAlpha] = storedAlpha;
  if (v >= 4 && v < 8) {
    m_atStart = m_atEnd = kFreeze;
    m_cascading = ReadInt(ar) != 0 ? 1 : 0;
    m_include = ReadInt(ar);
    m_direction = ReadInt(ar);
    const double d = ReadInt(ar);
    m_timingMode = kOverlapGiven;
    // The stored delay is in frames: 2 of a duration of 20 becomes 10 percent.
    m_timingPercent = duration > 0 ? d / duration * 100 : 0;
  }
  if (v >= 5) {
    start[kXOffset] = ReadDouble(ar);
    start[kYOffset] = ReadDouble(ar);
    end[kXOffset] = ReadDouble(ar);
    end[kYOffset] = ReadDouble(ar);
    end[kXScale] = ReadDouble(ar);
    end[kXAngle] = ReadDouble(ar);
    end[kAlpha] = ReadDouble(ar);
  }
  if (v >= 6 && v < 8) {
    m_atStart = ReadInt(ar) == 0 ? kFreeze : kAddOrRemove;
    m_atEnd = ReadInt(ar) == 0 ? kFreeze : kAddOrRemove;
  }
  if (v >= 7) {
    start[kYScale] = ReadDouble(ar);
    end[kYScale] = ReadDouble(ar);
    start[kYAngle] = ReadDouble(ar);
    end[kYAngle] = ReadDouble(ar);
  }
  if (v >= 9) {
    for (double* key : {start, end}) {
      key[kXSpacing] = ReadDouble(ar);
      key[kYSpacing] = ReadDouble(ar);
      key[kColorAmount] = ReadDouble(ar);
      m_tint[key == start ? kStart : kEnd] = uint32_t(ReadInt(ar)) & 0xFFFFFF;
    }
  }
  if (v == 11) {
    for (int c = 0; c < kChannelCount; ++c) m_values[kMiddle][c] = ReadDouble(ar);
    m_tint[kMiddle] = uint32_t(ReadInt(ar)) & 0xFFFFFF;
    for (int c = 0; c < kChannelCount; ++c) m_hasMiddle[c] = ReadInt(ar) != 0 ? 1 : 0;
  }
  if (v >= 8) LoadCascadeBlock(ar, v <= 9 ? 1 : 0);

  if (v < 3) {
    start[kXScale] = 100;
    start[kXAngle] = 0;
  }
  if (v < 4) {
    m_cascading = 0;
    m_direction = kForward;
    m_include = kAllChars;
    m_timingMode = kOverlapGiven;
    m_timingPercent = duration > 0 ? 2 / duration * 100 : 0;
  }
  if (v < 5) {
    start[kXOffset] = start[kYOffset] = end[kXOffset] = end[kYOffset] = 0;
    end[kXScale] = 100;
    end[kXAngle] = 0;
    end[kAlpha] = 100;
    // Before version 5 the stored alpha was the amount taken away: 30 gives a start alpha of 70.
    // When the spacing grows (A < B), the stored look belongs to the end key, so the keys trade
    // places.
    start[kAlpha] = 100 - storedAlpha;
    if (A < B) {
      end[kXScale] = start[kXScale];
      start[kXScale] = 100;
      end[kXAngle] = start[kXAngle];
      start[kXAngle] = 0;
      end[kAlpha] = 100 - storedAlpha;
      start[kAlpha] = 100;
    }
  }
  if (v < 6) m_atStart = m_atEnd = kFreeze;
  // Must follow the step above, since it copies X values that may just have been exchanged.
  if (v < 7) {
    start[kYScale] = start[kXScale];
    end[kYScale] = end[kXScale];
    start[kYAngle] = start[kXAngle];
    end[kYAngle] = end[kXAngle];
  }
  if (v < 9) {
    start[kYSpacing] = end[kYSpacing] = 100;
    start[kColorAmount] = end[kColorAmount] = 0;
    m_tint[kStart] = m_tint[kEnd] = 0;
  }
  if (v < 11) {
    SetKeyNeutral(kMiddle);
    for (int& f : m_hasMiddle) f = 0;
  }
}
