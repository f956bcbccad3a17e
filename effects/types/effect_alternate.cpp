/*
 * Gives each letter its own share of the transform effect's key values, weighted by a cosine wave
 * over the letter's index. GetLetterKeyValues lets the base prepare a letter's keys, then rebuilds
 * them from the letter's rest values, the base's value and tint tables, and one weight per channel
 * made by WaveAt and Weight. InitAlternate and the loading code fill those same tables; records
 * below version 11 go through LoadOld, later ones through the base's transform block.
 */
#include "effects/types/effect_alternate.h"

#include <algorithm>
#include <cmath>

#include "base/content/object_stream.h"
#include "effects/types/effect_archive_values.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffectAlternate, CEffectScaleLetter, VERSIONABLE_SCHEMA | 11)

namespace {
using effect_archive::ReadInt;
using effect_archive::ReadDouble;
// Indexed by Channel in GetScriptVariables and in LinkedRows, so an entry moved here would publish
// one channel's mode under another's name.
const char16_t* const kModeNames[CEffectScaleLetter::kChannelCount] = {
    u"_xoffsetalt", u"_yoffsetalt", u"_xspacingalt", u"_yspacingalt", u"_xscalealt",
    u"_yscalealt",  u"_xanglealt",  u"_yanglealt",   u"_alphaalt",    u"_coloralt"};
// The stored order of the modes is that of the channels.
}  // namespace

// Both constructors call this because the key values and the cascading flag belong to the base,
// where this class's member initialisers can't reach them. With period 2 and the y offset in mode
// 1, the start value of 50 puts letter 0 at -50 and letter 1 at +50.
void CEffectAlternate::InitAlternate() {
  m_period = 2;
  m_phase = 0;
  const int modes[kChannelCount] = {1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
  for (int c = 0; c < kChannelCount; ++c) m_mode[c] = modes[c];
  m_cascading = 0;
  m_values[kStart][kYOffset] = 50;
  m_values[kStart][kXScale] = m_values[kStart][kYScale] = 100;
  m_values[kEnd][kXScale] = m_values[kEnd][kYScale] = 100;
}

CEffectAlternate::CEffectAlternate() { InitAlternate(); }

CEffectAlternate::CEffectAlternate(CDorvoObj* owner) : CEffectScaleLetter(owner) { InitAlternate(); }

void CEffectAlternate::GetScriptVariables(EffectVariables& out) {
  CEffectScaleLetter::GetScriptVariables(out);
  AddVariable(out, u"_period", m_period);
  AddVariable(out, u"_phase", m_phase);
  for (int c = 0; c < kChannelCount; ++c) AddVariable(out, kModeNames[c], m_mode[c]);
}

// Period 2 and phase 0 give -1, 1, -1 for letters 0, 1, 2; period 4 gives -1, 0, 1, 0. The phase
// is counted in letters: the wave's low point lies at the index equal to it.
double CEffectAlternate::WaveAt(int i) const {
  double w = -std::cos((i - m_phase) / m_period * 360 * 0.017453292519943295);
  // The cosine of 90 degrees comes out near 6e-17 instead of 0. GetLetterKeyValues swaps keys by
  // the sign of a weight, so such a remainder is cut to a true zero.
  if (std::fabs(w) < 1e-10) w = 0;
  return w;
}

void CEffectAlternate::GetLetterKeyValues(LetterKeys& k) {
  CEffectScaleLetter::GetLetterKeyValues(k);
  const double w = WaveAt(k.index);
  auto f = [&](Channel c) { return Weight(m_mode[c], w); };
  const CDoublePoint P = k.position, A = k.angles, S = k.scale;
  const double B = k.alpha;
  const double g = f(kAlpha), h = f(kColorAmount);
  for (int key = 0; key < 3; ++key) {
    auto v = [&](Channel c) { return key == kMiddle ? MiddleValue(c) : m_values[key][c]; };
    const double fsx = f(kXSpacing), fsy = f(kYSpacing), fcx = f(kXScale), fcy = f(kYScale);
    // A weight f blends between the unchanged position and the key's percentage. With a spacing of
    // 50, f = 1 gives the factor 0.5, f = 0 gives 1, and f = -1 mirrors it to 1.5. Offsets are
    // multiplied by f directly, and by 20 to turn pixels into twips.
    k.positionKey[key] = {P.x * ((1 - fsx) + fsx * v(kXSpacing) / 100) + f(kXOffset) * v(kXOffset) * 20,
                          P.y * ((1 - fsy) + fsy * v(kYSpacing) / 100) + f(kYOffset) * v(kYOffset) * 20};
    k.angleKey[key] = {A.x + f(kXAngle) * v(kXAngle), A.y + f(kYAngle) * v(kYAngle)};
    k.scaleKey[key] = {S.x * ((1 - fcx) + fcx * v(kXScale) / 100), S.y * ((1 - fcy) + fcy * v(kYScale) / 100)};
    // Alpha and tint use only the size of their weight here; its sign is applied after the loop,
    // as an exchange of keys.
    k.alphaKey[key] = (1 - std::fabs(g) + std::fabs(g) * v(kAlpha) / 100) * B;
    k.amountKey[key] = std::fabs(h) * v(kColorAmount) / 100;
    const unsigned tint = key == kMiddle ? MiddleTint() : m_tint[key];
    unsigned out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      // The tint is scaled byte by byte and cut to whole numbers: a weight of 0.5 turns 255 into
      // 127. The range test has to come before the cast, since converting a NaN or an out-of-range
      // double to unsigned is undefined.
      double ch = std::trunc(std::fabs(h) * ((tint >> shift) & 0xFF));
      // A damaged amount (not a number, or huge) gives no channel value.
      if (!std::isfinite(ch) || ch < 0 || ch > 4294967295.0) ch = 0;
      out |= (unsigned(ch) & 0xFF) << shift;
    }
    k.colorKey[key] = out;
  }
  // A negative weight, which only mode 1 can give, plays the fade backwards, from the end key to
  // the start key. The middle key stays in place.
  if (g < 0) std::swap(k.alphaKey[0], k.alphaKey[2]);
  if (h < 0) {
    std::swap(k.amountKey[0], k.amountKey[2]);
    std::swap(k.colorKey[0], k.colorKey[2]);
  }
}

// Calls CTextEffectObj's method and not the direct base's, because the transform values follow
// this class's own fields as a block, with the base's schema byte in front of it.
void CEffectAlternate::Serialize(CArchive& ar) {
  CTextEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_period << m_phase;
    for (int m : m_mode) ar << int32_t(m);
    ar << BYTE(CEffectScaleLetter::kSchema);
    StoreTransformBlock(ar);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  if (v < 11) {
    LoadOld(ar, v);
    return;
  }
  m_period = ReadDouble(ar);
  m_phase = ReadDouble(ar);
  for (int& m : m_mode) m = ReadInt(ar);
  BYTE block = 0;
  ar >> block;
  LoadTransformBlock(ar, std::max<int>(block, 11));
}

// The reads follow the order of the record, not of the channels, so none may be moved: the start
// values hold the angle before the scale, the end values the scale before the angle. All reading
// is finished before the defaults for the older versions are filled in.
void CEffectAlternate::LoadOld(CArchive& ar, int v) {
  double* start = m_values[kStart];
  double* end = m_values[kEnd];
  const double duration = GetDuration();
  // Old records give the delay in frames, the timing setting wants a percentage of the duration: 2
  // frames of 20 become 10.
  auto framesToPercent = [&](double d) { return duration > 0 ? d / duration * 100 : 0; };
  if (v >= 1) {
    start[kXOffset] = ReadDouble(ar);
    start[kYOffset] = ReadDouble(ar);
    start[kXAngle] = ReadDouble(ar);
    start[kXScale] = ReadDouble(ar);
    start[kAlpha] = ReadDouble(ar);
  }
  if (v >= 1 && v < 6) ReadInt(ar);
  if (v >= 2) m_period = ReadDouble(ar);
  if (v >= 2 && v < 6) {
    m_atStart = m_atEnd = kFreeze;
    m_cascading = ReadInt(ar) != 0 ? 1 : 0;
    const double d = ReadInt(ar);
    m_direction = ReadInt(ar);
    m_include = ReadInt(ar);
    m_timingMode = kOverlapGiven;
    m_timingPercent = framesToPercent(d);
  }
  if (v >= 3 && v < 6) {
    const int u = ReadInt(ar);
    // Replaces the freeze at both ends set in the block above.
    m_atStart = u == 0 ? kFreeze : kAddOrRemove;
    m_atEnd = u == 0 ? kAddOrRemove : kFreeze;
  }
  if (v >= 3) {
    end[kXOffset] = ReadDouble(ar);
    end[kYOffset] = ReadDouble(ar);
    end[kXScale] = ReadDouble(ar);
    end[kXAngle] = ReadDouble(ar);
    end[kAlpha] = ReadDouble(ar);
    m_mode[kXOffset] = ReadInt(ar);
    m_mode[kYOffset] = ReadInt(ar);
    m_mode[kXAngle] = ReadInt(ar);
    m_mode[kXScale] = ReadInt(ar);
    m_mode[kAlpha] = ReadInt(ar);
  }
  if (v >= 4) m_phase = ReadDouble(ar);
  if (v >= 5) {
    start[kYScale] = ReadDouble(ar);
    end[kYScale] = ReadDouble(ar);
    m_mode[kYScale] = ReadInt(ar);
    start[kYAngle] = ReadDouble(ar);
    end[kYAngle] = ReadDouble(ar);
    m_mode[kYAngle] = ReadInt(ar);
  }
  if (v >= 7) {
    m_mode[kXSpacing] = ReadInt(ar);
    m_mode[kYSpacing] = ReadInt(ar);
    m_mode[kColorAmount] = ReadInt(ar);
  }
  if (v >= 8) {
    for (double* key : {start, end}) {
      key[kXSpacing] = ReadDouble(ar);
      key[kYSpacing] = ReadDouble(ar);
      key[kColorAmount] = ReadDouble(ar);
      (key == start ? m_tint[kStart] : m_tint[kEnd]) = uint32_t(ReadInt(ar)) & 0xFFFFFF;
    }
  }
  if (v >= 10) {
    for (int c = 0; c < kChannelCount; ++c) m_values[kMiddle][c] = ReadDouble(ar);
    m_tint[kMiddle] = uint32_t(ReadInt(ar)) & 0xFFFFFF;
    for (int c = 0; c < kChannelCount; ++c) m_hasMiddle[c] = ReadInt(ar) != 0 ? 1 : 0;
  }
  if (v >= 6) LoadCascadeBlock(ar, v < 9 ? 1 : 0);

  if (v < 2) {
    m_cascading = 0;
    m_period = 4;
    m_direction = kForward;
    m_atStart = m_atEnd = kFreeze;
    m_include = kAllChars;
    m_timingMode = kOverlapGiven;
    m_timingPercent = framesToPercent(2);
  }
  if (v < 3) {
    end[kXOffset] = end[kYOffset] = 0;
    end[kXScale] = 100;
    end[kXAngle] = 0;
    end[kAlpha] = 100;
    m_mode[kXOffset] = m_mode[kYOffset] = 1;
    m_mode[kXScale] = m_mode[kYScale] = m_mode[kXAngle] = m_mode[kYAngle] = m_mode[kAlpha] = 2;
    // These versions counted the start alpha the other way round: a stored 30 becomes 70.
    start[kAlpha] = 100 - start[kAlpha];
    m_atStart = kAddOrRemove;
    m_atEnd = kFreeze;
  }
  if (v < 4) m_phase = 0;
  // Copies x settings to y, so it has to come after the block for versions below 3, which sets the
  // end scale and angle copied here.
  if (v < 5) {
    start[kYScale] = start[kXScale];
    end[kYScale] = end[kXScale];
    start[kYAngle] = start[kXAngle];
    end[kYAngle] = end[kXAngle];
    m_mode[kYScale] = m_mode[kXScale];
    m_mode[kYAngle] = m_mode[kXAngle];
  }
  if (v < 7) m_mode[kXSpacing] = m_mode[kYSpacing] = m_mode[kColorAmount] = 2;
  if (v < 8) {
    start[kXSpacing] = start[kYSpacing] = end[kXSpacing] = end[kYSpacing] = 100;
    start[kColorAmount] = end[kColorAmount] = 0;
    m_tint[kStart] = m_tint[kEnd] = 0;
  }
  if (v < 10) {
    SetKeyNeutral(kMiddle);
    for (int& f : m_hasMiddle) f = 0;
  }
}

std::vector<std::pair<CString, CString>> CEffectAlternate::LinkedRows(Channel x, Channel y) const {
  std::vector<std::pair<CString, CString>> rows = CEffectScaleLetter::LinkedRows(x, y);
  rows.emplace_back(CString(kModeNames[x]), CString(kModeNames[y]));
  return rows;
}
