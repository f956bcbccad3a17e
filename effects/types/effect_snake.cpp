/*
 * Works out where each letter of an animated text stands, and how it is turned, scaled and tinted,
 * by reading ten periodic channels at the letter's own time. PrepareLetters must run first: it
 * caches the path's speed and start and the letters' extent, which ComputeLetterState then uses to
 * turn a letter's distance along the line into a delay. From there StateOnPath samples the
 * channels, and EvaluateChannel blends the stored keys by the wave's height. Loading translates
 * older records into the present measures, and may leave the duration negative as a mark that
 * ConvertOldSnakeFormat still has to finish the job.
 */
#include "effects/types/effect_snake.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/content/object_stream.h"
#include "base/values/scalar.h"
#include "effects/types/effect_archive_values.h"
#include "model/symbol_obj.h"
#include "effects/effect_settings.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffectSnake, CEffectScaleLetter, VERSIONABLE_SCHEMA | 12)

namespace {
using effect_archive::ReadInt;
using effect_archive::ReadDouble;
// An absolute tolerance, used to keep tiny values out of divisors and to snap rounding residue to
// 0.
bool NearZero(double v) { return std::fabs(v) < 1e-10; }
// Indexed by channel number, so the order must follow the Channel enum; script variables and page
// rows build their names from these words.
const char16_t* const kWords[CEffectScaleLetter::kChannelCount] = {
    u"xoffset", u"yoffset", u"xspacing", u"yspacing", u"xscale", u"yscale", u"xangle", u"yangle", u"alpha", u"color"};
}  // namespace

// Also called when a stored record carries no decay data, so these values are part of the format.
// An m_which of 1 counts from the start and decays towards the middle key.
void CEffectSnake::SetDefaultsOfDecay() {
  for (int c = 0; c < kChannelCount; ++c) {
    m_decay[c] = 0;
    m_which[c] = 1;
    m_decayAmplitude[c] = m_decayPeriod[c] = 0;
  }
}

// Runs after the base constructor, so its values win. With one cycle, keys of -100 and 100 and y a
// quarter cycle ahead of x, the two offsets draw a circle of radius 100 by default.
void CEffectSnake::InitSnake() {
  m_animate = 1;
  m_follow = 0;
  m_cyclesOrPeriod = 1;
  m_forward = 1;
  m_startStraight = 0;
  for (int c = 0; c < kChannelCount; ++c) {
    // Relies on the two offsets being the lowest channel numbers; the other channels start out
    // steady.
    m_wave[c] = c <= kYOffset ? kSine : kFixed;
    m_period[c] = 1;
    m_phase[c] = c == kYOffset ? 90 : 0;
  }
  SetDefaultsOfDecay();
  m_values[kStart][kXOffset] = m_values[kStart][kYOffset] = -100;
  m_values[kEnd][kXOffset] = m_values[kEnd][kYOffset] = 100;
  m_values[kStart][kXScale] = m_values[kStart][kYScale] = 100;
  m_values[kEnd][kXScale] = m_values[kEnd][kYScale] = 100;
  m_cascading = 0;
}

CEffectSnake::CEffectSnake() { InitSnake(); }

CEffectSnake::CEffectSnake(CDorvoObj* owner) : CEffectScaleLetter(owner) { InitSnake(); }

// Names are an underscore, the channel word and a suffix, such as _xoffsetwave. SetPageRowStates
// and LinkedRows rebuild the same spelling to find rows, so a suffix has to change in all of them
// together.
void CEffectSnake::GetScriptVariables(EffectVariables& out) {
  CEffectScaleLetter::GetScriptVariables(out);
  AddVariable(out, u"_isfollow", m_follow);
  AddVariable(out, u"_isanimate", m_animate);
  AddVariable(out, u"_isforward", m_forward);
  AddVariable(out, u"_isstartstraight", m_startStraight);
  AddVariable(out, u"_iscyclesorperiod", m_cyclesOrPeriod);
  for (int c = 0; c < kChannelCount; ++c) AddVariable(out, CString(u"_") + kWords[c] + u"wave", m_wave[c]);
  for (int c = 0; c < kChannelCount; ++c) AddVariable(out, CString(u"_") + kWords[c] + u"period", m_period[c]);
  for (int c = 0; c < kChannelCount; ++c) AddVariable(out, CString(u"_") + kWords[c] + u"phase", m_phase[c]);
  for (int c = 0; c < kChannelCount; ++c) AddVariable(out, CString(u"_") + kWords[c] + u"decay", m_decay[c]);
  for (int c = 0; c < kChannelCount; ++c) AddVariable(out, CString(u"_") + kWords[c] + u"which", m_which[c]);
  for (int c = 0; c < kChannelCount; ++c)
    AddVariable(out, CString(u"_") + kWords[c] + u"decayamplitude", m_decayAmplitude[c]);
  for (int c = 0; c < kChannelCount; ++c)
    AddVariable(out, CString(u"_") + kWords[c] + u"decayperiod", m_decayPeriod[c]);
}

// ---------------------------------------------------------------------------
// Waves

double CEffectSnake::WaveShape(int wave, double angle, double wavelength) {
  // The remainder of an infinite angle is not a number and would spread into the letter's
  // position, so such input counts as a wave at rest.
  if (!std::isfinite(angle)) return 0;
  // fmod keeps the sign of its input, so a negative angle is lifted by a turn: -90 becomes 270.
  double a = std::fmod(angle, 360.0);
  if (a < 0) a += 360;
  double v = 0;
  switch (wave) {
    case kSine: v = std::sin(angle * std::numbers::pi / 180); break;
    // Rises to 1 at 90 degrees, falls through 0 at 180 to -1 at 270, then climbs back to 0.
    case kTriangle: v = a < 90 ? a / 90 : a < 270 ? (180 - a) / 90 : (a - 360) / 90; break;
    case kSquare: v = a < 180 ? 1 : -1; break;
    case kSawUp: v = (a - 180) / 180; break;
    case kSawDown: v = (180 - a) / 180; break;
    // A triangle of double height cut off at 1 and -1: it ramps up until 45 degrees, stays at 1
    // until 135 and then ramps down.
    case kSquareTriangle: {
      const double tri = a < 90 ? a / 90 : a < 270 ? (180 - a) / 90 : (a - 360) / 90;
      v = std::clamp(2 * tri, -1.0, 1.0);
      break;
    }
    // A parabola over each turn: -1 at 0 degrees, 0.5 at 90 and 1 at 180, with a sharp turn where
    // the arcs meet.
    case kBounce: v = 1 - 2 * ((a - 180) / 180) * ((a - 180) / 180); break;
    // Uses the unfolded angle on purpose of shape: it does not repeat but keeps falling, from 1 at
    // 0 degrees to -1 at 180 and -7 at 360, so a channel can run far past its start key.
    case kGravity: v = 1 - 2 * (angle / 180) * (angle / 180); break;
    // High for one time step plus one degree of each turn. At a wavelength of 20 a step is 18
    // degrees and the limit 19. WaveAt has already turned away a wavelength near 0, which would
    // break the division.
    case kPulse: v = a <= (wavelength + 360) / wavelength ? 1 : -1; break;
    default: v = 0; break;
  }
  // Removes residue such as the sine of 180 degrees, which floating point does not give as exactly
  // 0.
  return NearZero(v) ? 0 : v;
}

// Converts a time into an angle: p 5 at wavelength 20 with phase 90 gives 180 degrees. A
// wavelength of 0 yields 0, the middle of the swing, instead of dividing by it.
double CEffectSnake::WaveAt(int wave, double p, double phase, double wavelength) {
  if (NearZero(wavelength)) return 0;
  return WaveShape(wave, p / wavelength * 360 + phase, wavelength);
}

// Gives a channel's value at time p within a span n. Decay first draws the keys s, m and e
// together or stretches p, then the wave's height becomes a weight that blends the keys. It
// touches no members, so number channels and single colour bytes can share it.
double CEffectSnake::EvaluateChannel(int wave, double p, double n, double phase, double wavelength, double s,
                                     double m, double e, bool hasMiddle, double decay, int anchor,
                                     bool decayAmplitude, bool decayPeriod) {
  if (NearZero(n)) n = 1;
  // Without a middle key the passed m is ignored, and a fixed channel rests halfway between start
  // and end.
  if (!hasMiddle) m = (s + e) / 2;
  if (wave == kFixed) return m;
  // A decay of 0 means no decay; let through, it would become a zero divisor in the exponent
  // below.
  if (!NearZero(decay) && (decayAmplitude || decayPeriod)) {
    // Anchors 0 to 2 measure from the start of the span, higher ones backwards from its last step:
    // with n 10, p 9 gives 0.
    const double v = anchor < 3 ? p : n - p - 1;
    // The decay is a half-life in percent of the span. With n 40 and decay 25 the half-life is 10,
    // so k is 0.25 at v 20.
    const double k = std::pow(0.5, v / (n * decay / 100));
    if (decayAmplitude && anchor >= 0) {
      // The remainder picks the key that stays put while the others close in on it: 0 start, 1
      // middle, 2 end. Keys -100, 0 and 100 with k 0.5 and anchor 1 become -50, 0 and 50.
      switch (anchor % 3) {
        case 0:
          m = s + k * (m - s);
          e = s + k * (e - s);
          break;
        case 1:
          s = m + k * (s - m);
          e = m + k * (e - m);
          break;
        default:
          s = e + k * (s - e);
          m = e + k * (m - e);
          break;
      }
    }
    // Dividing by a shrinking k runs the wave faster as it decays: p 20 with k 0.25 reads the wave
    // at 80. A k that has underflowed to almost 0 leaves p alone.
    if (decayPeriod && !NearZero(k)) p = v / k;
  }
  // Time 0 already reads the wave one step in. The height from -1 to 1 is mapped to a weight from
  // 0 to 1, though kGravity can take it below 0.
  const double w = (WaveAt(wave, p + 1, phase, wavelength) + 1) / 2;
  if (!hasMiddle) return s + w * (e - s);
  // The parabola through s at weight 0, m at 0.5 and e at 1. At weight 0.25 the shares are 0.375,
  // 0.75 and -0.125, so the result can overshoot the keys.
  return (1 - 2 * w) * (1 - w) * s + 4 * w * (1 - w) * m + w * (2 * w - 1) * e;
}

// In period mode the rate is a percentage of the span, in cycles mode a count within it: 50
// percent of 40 and 2 cycles in 40 both give 20. Zero cycles count as one, while a period of 0
// gives a wavelength of 0, which WaveAt treats as no motion.
double CEffectSnake::Wavelength(int c, double span) const {
  if (m_cyclesOrPeriod == 0) return m_period[c] * span / 100;
  return NearZero(m_period[c]) ? span : span / m_period[c];
}

double CEffectSnake::Channel(int c, double p, double span) const {
  return EvaluateChannel(m_wave[c], p, span, m_phase[c], Wavelength(c, span), m_values[kStart][c],
                         m_values[kMiddle][c], m_values[kEnd][c], m_hasMiddle[c] != 0, m_decay[c], m_which[c],
                         m_decayAmplitude[c] != 0, m_decayPeriod[c] != 0);
}

// Runs the colour channel's wave over each of the three colour bytes separately, so they swing in
// step between the tints.
unsigned CEffectSnake::Colour(double p, double span) const {
  const int c = kColorAmount;
  unsigned out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double v = EvaluateChannel(m_wave[c], p, span, m_phase[c], Wavelength(c, span),
                                     (m_tint[kStart] >> shift) & 0xFF, (m_tint[kMiddle] >> shift) & 0xFF,
                                     (m_tint[kEnd] >> shift) & 0xFF, m_hasMiddle[c] != 0, m_decay[c], m_which[c],
                                     m_decayAmplitude[c] != 0, m_decayPeriod[c] != 0);
    // Overshoot from a middle key or kGravity would otherwise spill into the neighbouring byte.
    out |= unsigned(std::clamp(ClampRound(v), 0, 255)) << shift;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Letters

namespace {
// Shared by the two methods below, since SetPageChoice recognises the list by this name.
constexpr char16_t kRateMode[] = u"Rate mode";
}  // namespace

std::vector<CEffectBase::PageChoice> CEffectSnake::GetPageChoices() const {
  std::vector<PageChoice> out = CEffectScaleLetter::GetPageChoices();
  PageChoice mode;
  mode.name = CString(kRateMode);
  mode.label = CString(u"Rate:");
  mode.items = {CString(u"Period"), CString(u"Cycles")};
  mode.value = m_cyclesOrPeriod != 0 ? 1 : 0;
  mode.before = CString(u"_xoffsetperiod");
  mode.tooltip = CString(
      u"Choose whether the rate of wave is specified as number of cycles over the duration of the effect, or as a "
      u"percentage of effect duration");
  out.insert(out.begin(), std::move(mode));
  return out;
}

bool CEffectSnake::SetPageChoice(const CString& name, int value) {
  if (name != CString(kRateMode)) return CEffectScaleLetter::SetPageChoice(name, value);
  if (value != 0 && value != 1) return false;
  // The two measures are reciprocal, a period of 25 percent being 4 cycles, so one formula serves
  // both directions. It must run only on a real change, or choosing the current entry again would
  // invert the rates.
  if (value != (m_cyclesOrPeriod != 0 ? 1 : 0))
    for (double& rate : m_period) rate = NearZero(rate) ? 100 : 100 / rate;
  m_cyclesOrPeriod = value;
  return true;
}

// Decides from the values on the page, not from the members. The base class goes first so that the
// wave rows' states are set last.
void CEffectSnake::SetPageRowStates(EffectSettingsPage& page) const {
  CEffectScaleLetter::SetPageRowStates(page);
  // The rate list stands for the setting's own row.
  if (EffectPageValue* v = page.Find(CString(u"_iscyclesorperiod"))) v->shown = false;
  for (const char16_t* word : kWords) {
    const CString stem = CString(u"_") + word;
    // A row that is absent reads as 0, which equals kFixed, so a channel without a wave row hides
    // its dependent rows.
    auto value = [&](const char16_t* suffix) {
      const EffectPageValue* v = page.Find(stem + suffix);
      return v ? v->value : 0.0;
    };
    auto show = [&](const char16_t* suffix, bool shown) {
      if (EffectPageValue* v = page.Find(stem + suffix)) v->shown = shown;
    };
    const bool waves = value(u"wave") != double(kFixed);
    const bool decays = waves && (value(u"decayamplitude") != 0 || value(u"decayperiod") != 0);
    for (const char16_t* suffix : {u"period", u"phase", u"decayamplitude", u"decayperiod"}) show(suffix, waves);
    show(u"decay", decays);
    show(u"which", decays && !NearZero(value(u"decay")));
  }
}

// Caches what is the same for all letters of a step, so that ComputeLetterState can stay a plain
// per-letter calculation.
void CEffectSnake::PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count,
                                  const CMatrix3& matrix, const CColorTransform& cx) {
  CEffectScaleLetter::PrepareLetters(writer, target, step, count, matrix, cx);
  const double span = GetLetterSpanInUse();
  const double wx = Wavelength(kXOffset, span), wy = Wavelength(kYOffset, span);
  // Speed grows with the swing and falls with the wavelength; an axis that is fixed or has no
  // wavelength adds nothing. Keys -100 and 100 at wavelength 40 give 2.5 in size, and two such
  // axes a path speed of about 314.
  const double vx = !NearZero(wx) && m_wave[kXOffset] != 0
                        ? (m_values[kStart][kXOffset] - m_values[kEnd][kXOffset]) / wx * 0.5
                        : 0;
  const double vy = !NearZero(wy) && m_wave[kYOffset] != 0
                        ? (m_values[kStart][kYOffset] - m_values[kEnd][kYOffset]) / wy * 0.5
                        : 0;
  m_pathSpeed = (std::fabs(vx) + std::fabs(vy)) * 20 * std::numbers::pi;
  CSimpleSymbolObj *first = nullptr, *last = nullptr;
  double lo = 0, hi = 0;
  GetLetterExtent(first, last, lo, hi, count);
  // With no letters found both edges fall back to 0, so the anchor in ComputeLetterState stays
  // defined.
  m_leftmost = first ? lo : 0;
  m_rightmost = last ? hi : 0;
  // A fixed axis has height 0 and so gives 0.5, the midpoint of its two keys.
  const double fx = (WaveAt(m_wave[kXOffset], 0, m_phase[kXOffset], wx) + 1) / 2;
  const double fy = (WaveAt(m_wave[kYOffset], 0, m_phase[kYOffset], wy) + 1) / 2;
  m_pathStart = {(m_values[kStart][kXOffset] + fx * (m_values[kEnd][kXOffset] - m_values[kStart][kXOffset])) * 20,
                 (m_values[kStart][kYOffset] + fy * (m_values[kEnd][kYOffset] - m_values[kStart][kYOffset])) * 20};
}

// Builds on the state passed in: offsets and angles are added, scale and alpha multiplied as
// percentages, while the colour and its amount are replaced.
void CEffectSnake::StateOnPath(CDoublePoint& position, CDoublePoint& angles, CDoublePoint& scale, double& alpha,
                               double& colorAmount, unsigned& color, double t2, double D) const {
  // The heading comes from two points half a step before and after t2. The difference runs from
  // the later to the earlier one, so travel towards smaller x gives 0 degrees; a path at rest
  // gives 0 as well.
  const CDoublePoint A(Channel(kXOffset, t2 - 0.5, D) * 20, Channel(kYOffset, t2 - 0.5, D) * 20);
  const CDoublePoint B(Channel(kXOffset, t2 + 0.5, D) * 20, Channel(kYOffset, t2 + 0.5, D) * 20);
  double theta = std::atan2(A.y - B.y, A.x - B.x) * 180 / std::numbers::pi;
  // -180 and 180 are the same heading; keeping just one avoids a jump of a full turn.
  if (theta <= -180) theta += 360;
  if (m_follow == 1) {
    angles.x += theta;
    angles.y += theta;
  }
  position.x += Channel(kXOffset, t2, D) * 20;
  position.y += Channel(kYOffset, t2, D) * 20;
  scale.x *= Channel(kXScale, t2, D) / 100;
  scale.y *= Channel(kYScale, t2, D) / 100;
  angles.x += Channel(kXAngle, t2, D);
  angles.y += Channel(kYAngle, t2, D);
  alpha *= Channel(kAlpha, t2, D) / 100;
  colorAmount = Channel(kColorAmount, t2, D) / 100;
  color = Colour(t2, D);
}

void CEffectSnake::ComputeLetterState(CDoublePoint& position, CDoublePoint& angles, CDoublePoint& scale,
                                      double& alpha, double& colorAmount, unsigned& color, CSimpleSymbolObj*, double,
                                      double time, double D, bool fold, int, int) {
  // Kept untouched because a letter still waiting on the straight line interpolates from its own
  // state, after position has been changed below.
  const CDoublePoint inPosition = position, inAngles = angles, inScale = scale;
  const double inAlpha = alpha, inAmount = colorAmount;
  const unsigned inColor = color;
  const bool byElement = m_animate == 1, startFlat = m_startStraight != 0, forward = m_forward != 0;
  const double t = FoldLetterTime(time, D, fold);
  // Spacing is applied before distance becomes delay, so with m_animate at 1 a wider x spacing
  // also spreads the letters in time.
  position.x = position.x * Channel(kXSpacing, t, D) / 100;
  position.y = position.y * Channel(kYSpacing, t, D) / 100;
  double t2 = t, s = 0, anchor = 0;
  if (byElement) {
    // Starting flat, delays are measured from the letter that leads: the leftmost going forward,
    // the rightmost going back. Letters behind it get an earlier path time and enter later.
    if (startFlat) anchor = forward ? m_leftmost : m_rightmost;
    // Distance along the line divided by path speed is the delay: 628 at speed 314 makes 2 steps.
    // With no path motion there is no delay.
    s = NearZero(m_pathSpeed) ? 0 : (position.x - anchor) / m_pathSpeed;
    t2 = forward ? t - s : t + s;
    // The distance now lives in t2, so x starts from 0 and the offset wave alone supplies it.
    position.x = 0;
  }
  if (byElement && startFlat && t2 < 0) {
    // Not on the path yet: on the straight line from the letter's own place
    // to where it enters the path.
    s = std::fabs(s);
    // Going forward this is the time elapsed out of a total wait of s. At t 1 with a delay of 3,
    // t2 is -2 and u is 1, so the letter is at time 1 of 3.
    const double u = t2 + s;
    CDoublePoint ep(0, inPosition.y), ea = inAngles, es = inScale;
    double eAlpha = inAlpha, eAmount = inAmount;
    unsigned eColor = inColor;
    ep.x = ep.x * Channel(kXSpacing, 0, D) / 100;
    ep.y = ep.y * Channel(kYSpacing, 0, D) / 100;
    // The far end of the line is the letter's state at path time 0, so it takes on the wave's
    // scale, angle and colour while still approaching.
    StateOnPath(ep, ea, es, eAlpha, eAmount, eColor, 0, D);
    // Shifts the path so that it begins at the anchor; the branch for letters on the path makes
    // the same shift, and both must agree or letters would jump on entry.
    ep = ep - m_pathStart;
    ep.x += anchor;
    LetterKeys k;
    k.positionKey[0] = k.positionKey[1] = inPosition;
    k.positionKey[2] = ep;
    k.angleKey[0] = k.angleKey[1] = inAngles;
    k.angleKey[2] = ea;
    k.scaleKey[0] = k.scaleKey[1] = inScale;
    k.scaleKey[2] = es;
    k.alphaKey[0] = k.alphaKey[1] = inAlpha;
    k.alphaKey[2] = eAlpha;
    k.amountKey[0] = k.amountKey[1] = inAmount;
    k.amountKey[2] = eAmount;
    k.colorKey[0] = k.colorKey[1] = inColor;
    k.colorKey[2] = eColor;
    k.time = u;
    k.span = s;
    // The time was already passed through FoldLetterTime at the top, so it must not be folded
    // again.
    k.fold = false;
    InterpolateLetterKeys(k);
    position = k.position;
    angles = k.angles;
    scale = k.scale;
    alpha = k.alpha;
    colorAmount = k.colorAmount;
    color = k.color;
    return;
  }
  StateOnPath(position, angles, scale, alpha, colorAmount, color, t2, D);
  if (byElement && startFlat) {
    position = position - m_pathStart;
    position.x += anchor;
  }
}

// A negative duration is the mark LoadOld leaves for wavelengths still in frames. Clearing it
// makes a second call return at once, so the periods are not converted twice.
void CEffectSnake::ConvertOldSnakeFormat(CSimpleSymbolObj& target) {
  if (GetDuration() >= 0) return;
  // The sign goes back before the letter table is built, so the span is worked out with the real
  // duration.
  SetDurationRaw(-GetDuration());
  double D = GetDuration();
  if (CSymbolObj* t = GetTarget()) {
    BuildLetterTable(t);
    D = GetLetterSpanInUse();
  }
  (void)target;
  // Guards the division below; with a span of 40, a wavelength of 10 frames becomes 25 percent.
  if (D <= 0) D = 1;
  for (double& p : m_period) p = p / D * 100;
}

// ---------------------------------------------------------------------------
// The stored record

void CEffectSnake::Serialize(CArchive& ar) {
  // Calls CTextEffectObj directly, because the transform block that CEffectScaleLetter contributes
  // is written further down, after this class's own fields and with its own version byte.
  CTextEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
    for (int w : m_wave) ar << int32_t(w);
    for (double p : m_period) ar << p;
    for (double p : m_phase) ar << p;
    bool anyDecay = false;
    for (int c = 0; c < kChannelCount; ++c) anyDecay = anyDecay || m_decayAmplitude[c] || m_decayPeriod[c];
    // Decay data is written only if a decay box is on. Otherwise half-lives and anchors are
    // dropped, and loading resets them to the defaults.
    ar << int32_t(anyDecay ? 1 : 0);
    if (anyDecay) {
      for (int f : m_decayAmplitude) ar << int32_t(f);
      for (int f : m_decayPeriod) ar << int32_t(f);
      for (double d : m_decay) ar << d;
      for (int w : m_which) ar << int32_t(w);
    }
    // Two flags share each integer, one per low byte: forward and start straight both set store
    // 257. Loading unpacks them in the same order.
    ar << int32_t((m_follow & 0xFF) | (m_animate & 0xFF) << 8) << int32_t((m_forward & 0xFF) | (m_startStraight & 0xFF) << 8)
       << int32_t(m_cyclesOrPeriod) << BYTE(CEffectScaleLetter::kSchema);
    StoreTransformBlock(ar);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  if (v < 10) {
    LoadOld(ar, v);
    return;
  }
  for (int& w : m_wave) w = ReadInt(ar);
  for (double& p : m_period) p = ReadDouble(ar);
  for (double& p : m_phase) p = ReadDouble(ar);
  if (ReadInt(ar)) {
    for (int& f : m_decayAmplitude) f = ReadInt(ar);
    for (int& f : m_decayPeriod) f = ReadInt(ar);
    for (double& d : m_decay) d = ReadDouble(ar);
    for (int& w : m_which) w = ReadInt(ar);
  } else {
    SetDefaultsOfDecay();
  }
  const int32_t a = ReadInt(ar), b = ReadInt(ar);
  m_follow = a & 0xFF;
  m_animate = (a >> 8) & 0xFF;
  m_forward = b & 0xFF;
  m_startStraight = (b >> 8) & 0xFF;
  m_cyclesOrPeriod = ReadInt(ar);
  BYTE block = 0;
  ar >> block;
  LoadTransformBlock(ar, std::max<int>(block, 11));
}

// Reads the layouts before version 10. Each read depends on the version and on its place in the
// stream, so reordering any of them breaks old documents; what a version lacks is filled in from
// related fields.
void CEffectSnake::LoadOld(CArchive& ar, int v) {
  double* start = m_values[kStart];
  double* end = m_values[kEnd];
  const double duration = GetDuration();
  // The channels an old record holds: before version 4 no spacing and no
  // colour.
  std::vector<int> held;
  for (int c = 0; c < kChannelCount; ++c) {
    if (v < 4 && (c == kXSpacing || c == kYSpacing || c == kColorAmount)) continue;
    held.push_back(c);
  }
  if (v >= 1) {
    if (v <= 2) {
      const int a = ReadInt(ar), b = ReadInt(ar);
      m_atStart = a == 0 ? kFreeze : kAddOrRemove;
      m_atEnd = b == 0 ? kFreeze : kAddOrRemove;
    }
    // The whole start key comes before the end key, and a key's tint directly follows its colour
    // amount.
    for (double* key : {start, end}) {
      for (int c : held) {
        key[c] = ReadDouble(ar);
        if (c == kColorAmount) m_tint[key == start ? kStart : kEnd] = uint32_t(ReadInt(ar)) & 0xFFFFFF;
      }
    }
    for (int c : held) m_wave[c] = ReadInt(ar);
    for (int c : held) m_period[c] = ReadDouble(ar);
    for (int c : held) m_phase[c] = ReadDouble(ar);
    for (int c : held) m_decay[c] = ReadDouble(ar);
    for (int c : held) m_which[c] = ReadInt(ar);
    const int32_t a = ReadInt(ar);
    m_follow = a & 0xFF;
    m_animate = (a >> 8) & 0xFF;
    if (v >= 7) {
      const int32_t b = ReadInt(ar);
      m_forward = b & 0xFF;
      m_startStraight = (b >> 8) & 0xFF;
    } else {
      m_forward = 1;
      m_startStraight = 0;
    }
    // Fills the absent channels: x spacing copies x scale, wave included, y spacing stays at 100
    // percent, and a colour amount of 0 leaves the letters untinted.
    if (v < 4) {
      start[kXSpacing] = start[kXScale];
      end[kXSpacing] = end[kXScale];
      m_wave[kXSpacing] = m_wave[kXScale];
      m_period[kXSpacing] = m_period[kXScale];
      m_phase[kXSpacing] = m_phase[kXScale];
      m_decay[kXSpacing] = m_decay[kXScale];
      m_which[kXSpacing] = m_which[kXScale];
      start[kYSpacing] = end[kYSpacing] = 100;
      m_wave[kYSpacing] = 0;
      m_period[kYSpacing] = m_period[kYScale];
      m_phase[kYSpacing] = m_phase[kYScale];
      m_decay[kYSpacing] = m_decay[kYScale];
      m_which[kYSpacing] = m_which[kYScale];
      start[kColorAmount] = end[kColorAmount] = 0;
      m_tint[kStart] = m_tint[kEnd] = 0;
      m_wave[kColorAmount] = 0;
      m_period[kColorAmount] = m_period[kAlpha];
      m_phase[kColorAmount] = m_phase[kAlpha];
      m_decay[kColorAmount] = m_decay[kAlpha];
      m_which[kColorAmount] = m_which[kAlpha];
    }
    if (v >= 6) {
      for (int& f : m_decayAmplitude) f = ReadInt(ar);
      for (int& f : m_decayPeriod) f = ReadInt(ar);
    } else {
      for (int c = 0; c < kChannelCount; ++c) {
        // These records have no decay boxes, so a half-life other than 0 is taken as amplitude
        // decay.
        m_decayAmplitude[c] = NearZero(m_decay[c]) ? 0 : 1;
        m_decayPeriod[c] = 0;
      }
    }
    m_cyclesOrPeriod = v >= 9 ? ReadInt(ar) : 0;
    if (v == 2) {
      m_atStart = kAddOrRemove;
      m_atEnd = kFreeze;
      m_timingMode = kOverlapGiven;
      m_cascading = ReadInt(ar) != 0 ? 1 : 0;
      const double n = ReadInt(ar);
      // A count of frames becomes a percentage of the duration: 5 of 20 is 25.
      m_timingPercent = duration > 0 ? n / duration * 100 : 0;
      m_direction = ReadInt(ar);
      m_include = ReadInt(ar);
    }
  } else {
    m_cyclesOrPeriod = 0;
  }
  if (v >= 8) {
    for (int c = 0; c < kChannelCount; ++c) {
      m_values[kMiddle][c] = ReadDouble(ar);
      if (NearZero(m_values[kMiddle][c])) m_values[kMiddle][c] = 0;
    }
    m_tint[kMiddle] = uint32_t(ReadInt(ar)) & 0xFFFFFF;
    for (int& f : m_hasMiddle) f = ReadInt(ar) != 0 ? 1 : 0;
  } else {
    for (int& f : m_hasMiddle) f = 0;
  }
  // Channels without a middle key get the average, after both outer keys are final.
  for (int c = 0; c < kChannelCount; ++c)
    if (!m_hasMiddle[c]) m_values[kMiddle][c] = (start[c] + end[c]) / 2;
  if (!m_hasMiddle[kColorAmount]) {
    unsigned mid = 0;
    // Averages byte by byte so that no carry crosses into the next one: 255 and 0 give 127.
    for (int shift = 0; shift <= 16; shift += 8)
      mid |= ((((m_tint[kStart] >> shift) & 0xFF) + ((m_tint[kEnd] >> shift) & 0xFF)) / 2) << shift;
    m_tint[kMiddle] = mid;
  }
  // Half-lives were in frames, while EvaluateChannel expects percent of the span: 10 of 40 becomes
  // 25.
  if (duration != 0)
    for (double& d : m_decay) d = d / duration * 100;
  if (v >= 3) LoadCascadeBlock(ar, v < 5 ? 1 : 0);
  // PrepareLetters counts only waving axes in the path speed, so when just one waves, spacing
  // shrinks by that axis's share of the total swing. With x swinging 200 and a fixed y differing
  // by 100, 100 percent becomes about 67.
  if (v < 9) {
    const double dx = std::fabs(start[kXOffset] - end[kXOffset]), dy = std::fabs(start[kYOffset] - end[kYOffset]);
    const bool xw = m_wave[kXOffset] != 0, yw = m_wave[kYOffset] != 0;
    if (dx + dy > 0 && xw != yw) {
      const double f = xw ? dx / (dx + dy) : dy / (dx + dy);
      if (f != 1)
        for (double* d : {&start[kXSpacing], &end[kXSpacing], &start[kYSpacing], &end[kYSpacing]}) *d *= f;
    }
  }
  if (m_cyclesOrPeriod == 0) {
    // Wavelengths in frames become percentages of the letter span. Without
    // a cascade the span is the duration, known now; with one it needs the
    // letters, so the duration is kept negated until the scene's load walk
    // converts it with the target at hand.
    if (!m_cascading || m_atStart == kRepeating || m_atEnd == kRepeating) {
      const double D = duration > 0 ? duration : 1;
      for (double& p : m_period) p = p / D * 100;
    } else {
      SetDurationRaw(-GetDuration());
    }
  }
}

// Extends the base pairs with each wave setting of the two channels, such as _xscalewave with
// _yscalewave.
std::vector<std::pair<CString, CString>> CEffectSnake::LinkedRows(CEffectScaleLetter::Channel x,
                                                                CEffectScaleLetter::Channel y) const {
  std::vector<std::pair<CString, CString>> rows = CEffectScaleLetter::LinkedRows(x, y);
  for (const char16_t* column : {u"wave", u"period", u"phase", u"decayamplitude", u"decayperiod", u"decay", u"which"})
    rows.emplace_back(CString(u"_") + kWords[x] + column, CString(u"_") + kWords[y] + column);
  return rows;
}
