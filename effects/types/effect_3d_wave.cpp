/*
 * Moves the corners of each letter, and optionally its tint and alpha, along waves that run over
 * the whole text. PrepareLetters records the text's bounds, which ComputeLetterTransform needs to
 * express a position as fractions u and v of width and height. Argument turns those fractions and
 * the time into an angle, and Envelope damps the result near fixed edges and at the beginning and
 * end. Settings are kept per channel in parallel arrays, which are published, stored and loaded in
 * the same channel order.
 */
#include "effects/types/effect_3d_wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/content/object_stream.h"
#include "base/values/scalar.h"
#include "effects/types/effect_archive_values.h"
#include "model/simple_symbol_obj.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffect3dWave, CTextEffectWithCameraObj, VERSIONABLE_SCHEMA | 13)

namespace {
using effect_archive::ReadInt;
using effect_archive::ReadDouble;
constexpr double kPi = std::numbers::pi;
// Indexes m_flags and kFlagNames alike, and Serialize writes the flags in this order. Reordering
// would change both the published names and the meaning of stored records; the old-record loop
// also needs kFixLeft to kFixBottom to be adjacent.
enum { kMirrorHorz, kMirrorVert, kFixLeft, kFixRight, kFixTop, kFixBottom, kHasX, kHasY, kHasZ, kHasColor, kHasAlpha };
const char16_t* const kChannelNames[5] = {u"x", u"y", u"z", u"color", u"alpha"};
const char16_t* const kFlagNames[11] = {u"_mirrorhorz", u"_mirrorvert", u"_fixleft", u"_fixright",
                                        u"_fixtop",     u"_fixbottom",  u"_hasx",    u"_hasy",
                                        u"_hasz",       u"_hascolor",   u"_hasalpha"};

// A value read piecewise from a start, base and end value at q (0..1).
double Piecewise(double s, double m, double e, bool three, double q) {
  if (!three) return s + (e - s) * q;
  return q < 0.5 ? s + (m - s) * (2 * q) : m + (e - m) * (2 * q - 1);
}
}  // namespace

void CEffect3dWave::ResetWave() {
  SetDurationRaw(20);
  const double amplitude[5] = {10, 10, 20, 0, 0}, horz[5] = {0, 1, 1, 0, 0}, vert[5] = {1, 0, 1, 0, 0},
               radius[5] = {0, 0, 1, 1, 1};
  for (int c = 0; c < kChannels; ++c) {
    m_amplitude[c] = amplitude[c];
    m_frequencyHorz[c] = horz[c];
    m_frequencyVert[c] = vert[c];
    m_frequencyTime[c] = 1;
    m_frequencyRadius[c] = radius[c];
    m_phase[c] = 0;
  }
  // Only kHasX and kHasY are on, so the z, colour and alpha settings have no effect until their
  // flags are set.
  const int flags[11] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
  std::copy(flags, flags + 11, m_flags);
  m_delayIn = m_decayOut = 0;
  m_alpha = {100, 0, 100, 1};
  m_tintAmount = {100, 100, 100, 1};
  m_tintColor[0] = 0xC00000;
  m_tintColor[1] = 0xFF9900;
  m_tintColor[2] = 0xFFFF00;
  m_perspective = 1;
  m_cascading = 0;
  m_atStart = kAddOrRemove;
  m_atEnd = kFreeze;
}

CEffect3dWave::CEffect3dWave() { ResetWave(); }

CEffect3dWave::CEffect3dWave(CDorvoObj* owner) : CTextEffectWithCameraObj(owner) { ResetWave(); }

void CEffect3dWave::GetScriptVariables(EffectVariables& out) {
  CTextEffectWithCameraObj::GetScriptVariables(out);
  AddAlphaAndTintVariables(out);
  struct Row {
    const char16_t* word;
    double* values;
  };
  const Row rows[] = {{u"_amplitude", m_amplitude},         {u"_frequencyhorz", m_frequencyHorz},
                      {u"_frequencyvert", m_frequencyVert}, {u"_frequencytime", m_frequencyTime},
                      {u"_frequencyradius", m_frequencyRadius}, {u"_phase", m_phase}};
  // Word and channel are joined, as in _amplitudex or _phasealpha. The colour and alpha amplitudes
  // are published too, though the letter transform reads amplitudes for x, y and z only.
  for (const Row& r : rows)
    for (int c = 0; c < kChannels; ++c) AddVariable(out, CString(r.word) + kChannelNames[c], r.values[c]);
  for (int f = 0; f < 11; ++f) AddVariable(out, kFlagNames[f], m_flags[f]);
  AddVariable(out, u"_delayin", m_delayIn);
  AddVariable(out, u"_decayout", m_decayOut);
}

void CEffect3dWave::PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count,
                                   const CMatrix3& matrix, const CColorTransform& cx) {
  CTextEffectWithCameraObj::PrepareLetters(writer, target, step, count, matrix, cx);
  // Taken once for all letters, so that they share one frame of reference and the wave runs on
  // from letter to letter.
  m_textBounds = target ? target->GetBoundsRect(writer, false, false, -2) : CDoubleRect();
}

// Gives the strength of the wave at time fraction tau and position u, v. The factors multiply, so
// a zero from any fixed edge holds that edge still.
double CEffect3dWave::Envelope(double tau, double u, double v) const {
  double e = 1;
  if (m_flags[kFixLeft]) e = u;
  if (m_flags[kFixRight]) e *= 1 - u;
  // The product u * (1 - u) peaks at 0.25 in the centre; the factor 4 brings that back to 1.
  if (m_flags[kFixLeft] && m_flags[kFixRight]) e *= 4;
  if (m_flags[kFixTop]) e *= v;
  if (m_flags[kFixBottom]) e *= 1 - v;
  if (m_flags[kFixTop] && m_flags[kFixBottom]) e *= 4;
  // The nested sines ease from 0 at the start to 1 at the end of the delay: with a delay of 20,
  // tau = 0.1 gives about 0.90. The test for 0 keeps the division away from an unused delay.
  if (m_delayIn != 0 && tau < m_delayIn / 100)
    e *= std::sin(kPi / 2 * std::sin(kPi / 2 * tau / (m_delayIn / 100)));
  if (m_decayOut != 0 && tau > 1 - m_decayOut / 100)
    e *= std::sin(kPi / 2 * std::sin(kPi / 2 * (1 - tau) / (m_decayOut / 100)));
  // When the two ramps overlap, the whole run is raised by their sum: 60 and 60 give a factor of
  // 1.2, so the envelope can exceed 1.
  if (m_delayIn + m_decayOut > 100) e *= (m_delayIn + m_decayOut) / 100;
  return e;
}

// Frequencies count whole waves across the text or over the run, and phases are in degrees. The
// time term is subtracted, so with horizontal and time frequency 1 and the rest 0, a cosine crest
// at u = 0 has moved to u = 0.25 when tau is 0.25.
double CEffect3dWave::Argument(int c, double u, double v, double tau, double rho) const {
  return 2 * kPi * (m_frequencyHorz[c] * u - m_frequencyTime[c] * tau + m_frequencyVert[c] * v +
                    m_frequencyRadius[c] * rho) +
         m_phase[c] * kPi / 180;
}

void CEffect3dWave::ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf* writer,
                                           CSimpleSymbolObj* letter, double, double time, double span, bool fold,
                                           int, int index) {
  const double t = FoldLetterTime(time, span, fold);
  if (m_cameraCascading) ComputeCamera(index, t, span);
  const CDoublePoint L = GetRotationCentre(letter);
  CDouble3DPoint corners[4];
  const int n = GetLetterCorners3D(corners, writer, letter, L);
  // A letter of no time, or a text of no width or height, has no place in
  // the wave: its fractions are 0.
  const double tau = span > 0 ? t / span : 0;
  const double bx = m_textBounds.Left(), by = m_textBounds.Top(), W = m_textBounds.Width(),
               H = m_textBounds.Height();
  auto frac = [](double a, double size) { return std::fabs(size) > 1e-10 ? a / size : 0.0; };
  for (int i = 0; i < n; ++i) {
    CDouble3DPoint& c = corners[i];
    // Corners are relative to the rotation centre L, so L is added back before measuring from the
    // text's edge.
    const double u = frac(c.x + L.x - bx, W), v = frac(c.y + L.y - by, H);
    // Distance from the text's centre in fractions: 0.5 at the middle of an edge, about 0.71 at a
    // corner of the bounds.
    const double rho = std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5));
    const double E = Envelope(tau, u, v);
    double x = c.x, y = c.y, z = c.z;
    if (m_flags[kHasX]) {
      double w = std::cos(Argument(kX, u, v, tau, rho));
      // The factor runs from -1 at the left edge through 0 at the centre to 1 at the right, so the
      // two halves move in opposite directions.
      if (m_flags[kMirrorVert]) w *= 2 * (u - 0.5);
      // Amplitude is a percentage of the text's width: 10 on a width of 300 moves a corner by up
      // to 30 at full envelope.
      x += m_amplitude[kX] / 100 * W * E * w;
    }
    if (m_flags[kHasY]) {
      double w = std::sin(Argument(kY, u, v, tau, rho));
      if (m_flags[kMirrorHorz]) w *= 2 * (v - 0.5);
      y += m_amplitude[kY] / 100 * H * E * w;
    }
    // Depth has no side of its own to measure by, so it uses the mean of width and height: 20 on
    // 300 by 100 gives up to 40. The corner's former z is replaced, not added to.
    if (m_flags[kHasZ]) z = m_amplitude[kZ] / 100 * E * std::cos(Argument(kZ, u, v, tau, rho)) * (W + H) / 2;
    c = CDouble3DPoint(x, y, z);
  }
  if (n > 0) matrix = ProjectLetter(writer, letter, CDouble3DPoint(L.x, L.y, 0), corners, n);
  if (m_flags[kHasColor] || m_flags[kHasAlpha]) {
    // A colour transform holds for the whole letter, so the wave is sampled once, at the rotation
    // centre, and not at each corner.
    const double u = frac(L.x - bx, W), v = frac(L.y - by, H);
    const double rho = std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5));
    // A centre outside the bounds can make the envelope negative; the floor of 0 keeps the square
    // root defined.
    const double G = std::sqrt(std::max(0.0, Envelope(tau, u, v)));
    // Rounds and limits to the signed 16-bit range.
    auto term = [](double x) { return LONG(std::clamp(ClampRound(x), -32768, 32767)); };
    if (m_flags[kHasColor]) {
      // Maps the wave from -1..1 to 0..1. Where the envelope is 0, q is 0.5, so a fully damped
      // letter takes the middle value, or the mean of start and end when there is none.
      const double q = (std::cos(Argument(kColor, u, v, tau, rho)) * G + 1) / 2;
      const bool three = m_tintAmount.hasMiddle != 0;
      const double k = Piecewise(m_tintAmount.start, m_tintAmount.middle, m_tintAmount.end, three, q) / 100;
      unsigned color = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const double ch = Piecewise((unsigned(m_tintColor[0]) >> shift) & 0xFF,
                                    (unsigned(m_tintColor[1]) >> shift) & 0xFF,
                                    (unsigned(m_tintColor[2]) >> shift) & 0xFF, three, q);
        // The clamp is needed because q leaves 0..1 when the envelope exceeds 1, which could push
        // a channel past its byte into the next one.
        color |= unsigned(std::clamp(ClampRound(ch), 0, 255)) << shift;
      }
      // A factor of 256 leaves a channel unchanged. A strength k of 0.25 keeps 192 of 256 and adds
      // a quarter of the tint colour.
      const LONG keep = term((1 - k) * 256);
      cx = CColorTransform::Combine(cx, CColorTransform(256, keep, keep, keep, 0, term((color & 0xFF) * k),
                                                        term(((color >> 8) & 0xFF) * k),
                                                        term(((color >> 16) & 0xFF) * k)));
    }
    if (m_flags[kHasAlpha]) {
      const double q = (std::cos(Argument(kAlpha, u, v, tau, rho)) * G + 1) / 2;
      // The factor 2.56 takes 100 percent to 256, which is full alpha. A result that is not finite
      // also counts as full.
      double a = Piecewise(m_alpha.start * 2.56, m_alpha.middle * 2.56, m_alpha.end * 2.56, m_alpha.hasMiddle != 0,
                           q);
      a = std::isfinite(a) ? std::clamp(a, 0.0, 256.0) : 256;
      cx = CColorTransform::Combine(cx, CColorTransform(term(a), 256, 256, 256, 0, 0, 0, 0));
    }
  }
}

void CEffect3dWave::Serialize(CArchive& ar) {
  CTextEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
    for (const double* row : {m_amplitude, m_frequencyHorz, m_frequencyVert, m_frequencyTime, m_frequencyRadius,
                              m_phase})
      for (int c = 0; c < kChannels; ++c) ar << row[c];
    for (int f : m_flags) ar << int32_t(f);
    ar << m_delayIn << m_decayOut;
    StoreCameraBlock(ar);
    StoreCascadeBlock(ar);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  // Both layouts begin with the x, y and z amplitudes, so these are read before the version is
  // looked at.
  for (int c = 0; c < 3; ++c) m_amplitude[c] = ReadDouble(ar);
  if (v >= 12) {
    for (int c = 3; c < kChannels; ++c) m_amplitude[c] = ReadDouble(ar);
    for (double* row : {m_frequencyHorz, m_frequencyVert, m_frequencyTime, m_frequencyRadius, m_phase})
      for (int c = 0; c < kChannels; ++c) row[c] = ReadDouble(ar);
    for (int& f : m_flags) f = ReadInt(ar);
  } else {
    // These numbers have no field any more but must still be read, or the phases after them would
    // come from the wrong place. The frequencies, mirror flags and channel flags keep the values
    // they had before loading.
    for (int i = 0; i < (v >= 10 ? 6 : 3); ++i) ReadDouble(ar);
    for (int c = 0; c < 3; ++c) m_phase[c] = ReadDouble(ar);
    for (int f = kFixLeft; f <= kFixBottom; ++f) m_flags[f] = ReadInt(ar);
    for (int i = 0; i < (v == 11 ? 3 : 2); ++i) ReadInt(ar);
  }
  // From here on the layouts agree in order again: the two delays, then the camera block, then the
  // cascade block.
  m_delayIn = ReadDouble(ar);
  m_decayOut = ReadDouble(ar);
  LoadCameraBlock(ar, v <= 6 ? 1 : 0);
  LoadCascadeBlock(ar, v <= 5 ? 1 : 0);
}
