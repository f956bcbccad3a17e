/*
 * Runs a sine wave across the letters by working out a phase in degrees for each letter and step
 * from the letter's x. PrepareLetters measures the spread of the letters and the length of the
 * wave and keeps them in members that ComputeLetterState reads, so it has to run first. The phase
 * yields two factors, a quarter cycle apart, and the settings are applied in proportion to one or
 * the other. Serialize brings older records up to the present fields; those that count frames
 * instead of cycles are marked for ConvertOldWave, which needs the target to finish the job.
 */
#include "effects/types/effect_wave.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "base/content/object_stream.h"
#include "base/values/scalar.h"
#include "effects/effect_settings.h"
#include "effects/types/effect_archive_values.h"
#include "effects/types/effect_show.h"
#include "model/effect_list.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffectWave, CTextEffectWithCascadeObj, VERSIONABLE_SCHEMA | 9)

namespace {
using effect_archive::ReadInt;
using effect_archive::ReadDouble;
constexpr double kRad = std::numbers::pi / 180;
// Cuts off rounding residue, so a letter at a zero of the wave keeps exactly its own values
// instead of a tiny shift.
double Small(double v) { return std::fabs(v) < 1e-10 ? 0 : v; }
// The names stand in the order of the Phase enum, because GetScriptVariables pairs them with
// m_phase by index. The same order is used in the record, so a new phase cannot be put in the
// middle.
const char16_t* const kPhaseNames[CEffectWave::kPhaseCount] = {
    u"_xphase",      u"_yphase",      u"_xspacingphase", u"_yspacingphase", u"_xscalephase",
    u"_yscalephase", u"_xanglephase", u"_yanglephase",   u"_alphaphase",    u"_colorphase"};
}  // namespace

// The percentages of 100 and angles of 0 mean no change, so a new wave only moves letters up by as
// much as 20 pixels and tilts them. Cascading is off, which makes BuildLetterTable give each
// letter the full duration and no delayed start.
void CEffectWave::ResetWave() {
  SetDurationRaw(20);
  m_cycles = 1;
  m_wavelength = 300;
  m_rotate = 1;
  m_decay = 0;
  m_offset[0] = 0;
  m_offset[1] = -20;
  m_spacing[0] = m_spacing[1] = m_scaleAt[0] = m_scaleAt[1] = 100;
  m_angle[0] = m_angle[1] = 0;
  m_alphaAt = 100;
  m_colorMul = 0;
  m_colorAdd = 0;
  for (int& p : m_phase) p = 0;
  m_startFlat = m_endFlat = 1;
  m_cascading = 0;
}

CEffectWave::CEffectWave() { ResetWave(); }

CEffectWave::CEffectWave(CDorvoObj* owner) : CTextEffectWithCascadeObj(owner) { ResetWave(); }

void CEffectWave::GetScriptVariables(EffectVariables& out) {
  CTextEffectWithCascadeObj::GetScriptVariables(out);
  AddVariable(out, u"_xoffset", m_offset[0]);
  AddVariable(out, u"_yoffset", m_offset[1]);
  AddVariable(out, u"_xspacing", m_spacing[0]);
  AddVariable(out, u"_yspacing", m_spacing[1]);
  AddVariable(out, u"_xscale", m_scaleAt[0]);
  AddVariable(out, u"_yscale", m_scaleAt[1]);
  AddVariable(out, u"_xangle", m_angle[0]);
  AddVariable(out, u"_yangle", m_angle[1]);
  AddVariable(out, u"_alpha", m_alphaAt);
  AddVariable(out, u"_colormul", m_colorMul);
  AddVariable(out, u"_coloradd", m_colorAdd);
  for (int p = 0; p < kPhaseCount; ++p) AddVariable(out, kPhaseNames[p], m_phase[p]);
  AddVariable(out, u"_wavelength", m_wavelength);
  AddVariable(out, u"_cycles", m_cycles);
  // The same m_direction is also listed by the base class as _cdirection.
  AddVariable(out, u"_playdirection", m_direction);
  AddVariable(out, u"_isrotate", m_rotate);
  AddVariable(out, u"_isdecay", m_decay);
  AddVariable(out, u"_isstartstraight", m_startFlat);
  AddVariable(out, u"_isendstraight", m_endFlat);
}

namespace {
// The linked rows' value and "+90°" variables, X first.
constexpr const char16_t* kLinkedRows[3][2][2] = {
    {{u"_xspacing", u"_yspacing"}, {u"_xspacingphase", u"_yspacingphase"}},
    {{u"_xscale", u"_yscale"}, {u"_xscalephase", u"_yscalephase"}},
    {{u"_xangle", u"_yangle"}, {u"_xanglephase", u"_yanglephase"}},
};
}  // namespace

std::vector<CEffectBase::PageChoice> CEffectWave::GetPageChoices() const {
  std::vector<PageChoice> out;
  for (int i = 0; i < 3; ++i) {
    PageChoice link = AxisLinkBox(i);
    for (const auto& row : kLinkedRows[i]) link.linkedRows.emplace_back(CString(row[0]), CString(row[1]));
    link.linkedRowsGreyed = true;
    // The box shows as checked only while the rows agree, so differing X and Y values uncheck it
    // without m_unlinked being set.
    link.value = !m_unlinked[i] && PageRowsAgree(link.linkedRows) ? 1 : 0;
    link.before = CString(kLinkedRows[i][0][1]);
    out.push_back(std::move(link));
  }
  return out;
}

bool CEffectWave::SetPageChoice(const CString& name, int value) {
  for (int i = 0; i < 3; ++i) {
    // The box index is also the index into m_unlinked and kLinkedRows. A name that matches no box,
    // or a value other than 0 and 1, returns false and changes nothing.
    if (name != AxisLinkBox(i).name) continue;
    if (value != 0 && value != 1) return false;
    m_unlinked[i] = value == 0;
    return true;
  }
  return false;
}

void CEffectWave::SetPageRowStates(EffectSettingsPage& page) const {
  if (EffectPageValue* v = page.Find(CString(u"_playdirection"))) v->enabled = !IsWholeObject();
}

void CEffectWave::CopyUnstoredPageChoices(const CEffectBase& from) {
  if (const auto* other = dynamic_cast<const CEffectWave*>(&from))
    std::copy(std::begin(other->m_unlinked), std::end(other->m_unlinked), std::begin(m_unlinked));
}

void CEffectWave::PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count,
                                 const CMatrix3& matrix, const CColorTransform& cx) {
  CTextEffectWithCascadeObj::PrepareLetters(writer, target, step, count, matrix, cx);
  CSimpleSymbolObj *first = nullptr, *last = nullptr;
  double lo = 0, hi = 0;
  GetLetterExtent(first, last, lo, hi, count);
  // GetLetterExtent leaves its extremes at huge start values when the table is empty, so they are
  // used only when a letter was found.
  m_leftmost = first ? lo : 0;
  m_rightmost = last ? hi : 0;
  double E = m_rightmost - m_leftmost;
  // In directions 2 and 3 each half of the letters has a wave of its own, so only half of the
  // spread counts for its length.
  if (m_direction == 2 || m_direction == 3) E /= 2;
  const double lambda = Wavelength();
  // Letters spread along x get one extra cycle, the time the wave needs to enter and leave them. A
  // single position needs none.
  const double k = std::fabs(E) >= 1e-10 ? m_cycles + 1 : m_cycles;
  const double r = E / lambda / 20;
  // P is the travel left after crossing the spread, cut to whole cycles. One cycle, wavelength 300
  // and a spread of 3000 twips give k = 2 and r = 0.5, so P is floor(1.5) * 360 = 360. A spread of
  // 6000 twips gives r = 1 and P = 720.
  double P = std::floor(k - (r - std::floor(r))) * 360;
  // A damaged cycle count cannot make the loop below run for ever.
  if (!std::isfinite(P) || P < -3.6e6) P = 360;
  while (P <= 0) P += 360;
  m_phaseSpan = P;
}

void CEffectWave::ComputeLetterState(CDoublePoint& position, CDoublePoint& angles, CDoublePoint& scale,
                                     double& alpha, double& colorAmount, unsigned& color, CSimpleSymbolObj*, double,
                                     double, double span, bool, int step, int) {
  const double E = m_rightmost - m_leftmost, M = (m_leftmost + m_rightmost) / 2;
  const double lambda = Wavelength();
  const double k = std::fabs(E) >= 1e-10 ? m_cycles + 1 : m_cycles;
  // F is how far the wave has travelled, in degrees. Counting step + 1 lets the last step reach
  // the full travel: with k = 2, a spread of 3000 twips, wavelength 300 and span 20, F runs from
  // 36 at step 0 to 720 at step 19.
  const double F = span != 0 ? (k + std::floor(E / lambda / 20)) * 360 * (step + 1) / span : 0;
  const double x = position.x;
  // The wavelength is in pixels and x in twips, 20 to the pixel. At 300 each twip is worth 0.06
  // degrees, and 6000 twips make a full cycle.
  const double perTwip = 360 / lambda / 20;
  double h = 0;
  bool leading = false, trailing = false;
  switch (m_direction) {
    case 0:
      // A leading phase falls from positive to negative as the wave passes, while a trailing one
      // rises from negative to positive. The checks and the factor w below depend on which of the
      // two it is.
      h = (x - m_leftmost) * perTwip - F;
      leading = true;
      break;
    case 1:
      h = F + (x - m_rightmost) * perTwip;
      trailing = true;
      break;
    case 2:
      // The wave enters from both ends and meets at the middle M; case 3 runs outward from M
      // instead.
      if (x < M) {
        h = (x - m_leftmost) * perTwip - F;
        leading = true;
      } else {
        h = F + (x - m_rightmost) * perTwip;
        trailing = true;
      }
      break;
    case 3: {
      const double l = (x - M) * perTwip;
      if (x < M) {
        h = F + l;
        trailing = true;
      } else {
        h = l - F;
        leading = true;
      }
      break;
    }
    default:
      // An unknown direction leaves the letter as it came in.
      return;
  }
  const double P = m_phaseSpan;
  // With m_startFlat a letter the wave has not reached stays untouched, and with m_endFlat so does
  // one it has passed by more than P. At F = 36 the leftmost letter has h = -36 and moves, while
  // one 1500 twips further has h = 90 - 36 = 54 and waits.
  if (leading && !((!m_startFlat || h <= 0) && (!m_endFlat || h >= -P))) return;
  if (trailing && !((!m_startFlat || h >= 0) && (!m_endFlat || h <= P))) return;
  // The half turn gives a trailing phase h the same w as a leading phase -h, so waves in both
  // directions look alike. The factor s needs no such step, being even in h.
  const double h2 = leading ? h : h + 180;
  // s goes from 0 at h = 0 to 1 at 180 and back to 0 at 360, while w swings between -0.5 and 0.5.
  double s = (std::sin((h - 90) * kRad) + 1) / 2;
  double w = std::sin(h2 * kRad) / 2;
  double r = 1;
  if (m_decay) {
    // Decay fades the wave in a straight line from full strength at h = 0 to none at P. With P =
    // 360 and h = -90, r is 0.75 and s drops from 0.5 to 0.375.
    r = P != 0 ? std::max(0.0, (P - std::fabs(h)) / P) : 0;
    s *= r;
    w *= r;
  }
  r = Small(r);
  s = Small(s);
  w = Small(w);
  auto factor = [&](Phase p) { return m_phase[p] ? w : s; };
  // Spacing stretches the distance from the origin and comes before the offset; the other way
  // round it would stretch the offset too. Spacing 200 at factor 1 doubles x.
  position.x += factor(kXSpacingPhase) * (m_spacing[0] / 100 - 1) * position.x;
  position.y += factor(kYSpacingPhase) * (m_spacing[1] / 100 - 1) * position.y;
  position.x += factor(kXPhase) * m_offset[0] * 20;
  position.y += factor(kYPhase) * m_offset[1] * 20;
  angles.x += factor(kXAnglePhase) * m_angle[0];
  angles.y += factor(kYAnglePhase) * m_angle[1];
  if (m_rotate) {
    // The sign of the vertical offset decides which way the letters tilt, and the horizontal one
    // counts only when the vertical is zero.
    const double sigma = m_offset[1] != 0 ? (m_offset[1] > 0 ? 1 : -1) : m_offset[0] > 0 ? 1 : m_offset[0] < 0 ? -1 : 0;
    // K is the steepest slope of the offset wave, half its height times 2 pi over the wavelength.
    // An offset of (0, -20) at wavelength 300 gives about -0.209, a tilt of at most 11.8 degrees.
    const double K = std::sqrt(m_offset[0] * m_offset[0] + m_offset[1] * m_offset[1]) * sigma * r * 0.5 / lambda * 2 *
                     std::numbers::pi;
    // The tilt follows the slope of the offset wave, so the offset's own
    // phase flag chooses it.
    const double L = m_phase[kYPhase] ? h2 : h - 90;
    const double T = std::atan(std::cos(L * kRad) * K) / kRad;
    // Both angles get the same amount, so the letter turns without being skewed.
    angles.x += T;
    angles.y += T;
  }
  // The change is added to the scale, not multiplied in: a letter at scale 2 with a setting of 50
  // ends at 1.5 when the factor is 1.
  scale.x += factor(kXScalePhase) * (m_scaleAt[0] / 100 - 1);
  scale.y += factor(kYScalePhase) * (m_scaleAt[1] / 100 - 1);
  // Doubling w brings it to the range -1 to 1, and the absolute value taken below makes the fade
  // peak twice in a cycle when the phase flag is set.
  const double va = m_phase[kAlphaPhase] ? 2 * w : s;
  alpha += std::fabs(va) * (m_alphaAt / 100 - 1) * 256;
  const double g = m_phase[kColorPhase] ? std::fabs(2 * w) : s;
  colorAmount = m_colorMul / 100 * g;
  unsigned out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= unsigned(std::clamp(ClampRound(((unsigned(m_colorAdd) >> shift) & 0xFF) * g), 0, 255)) << shift;
  color = out;
}

// The direction and the whole-object flag are part of this record, and no cascade block is written
// here. Reads must follow the order of the writes exactly.
void CEffectWave::Serialize(CArchive& ar) {
  CTextEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << int32_t(m_cycles) << m_wavelength << int32_t(m_direction) << int32_t(m_rotate) << m_offset[0]
       << m_offset[1] << m_scaleAt[0] << m_scaleAt[1] << m_alphaAt << m_spacing[0] << m_spacing[1] << m_angle[0]
       << m_angle[1];
    for (int p : m_phase) ar << int32_t(p);
    ar << m_colorMul << int32_t(m_colorAdd) << int32_t(m_decay) << int32_t(m_wholeObject) << int32_t(m_startFlat)
       << int32_t(m_endFlat);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  m_conversionPending = 0;
  if (v >= 1) {
    const int first = ReadInt(ar);
    if (v >= 7) {
      // From version 7 the first integer is the number of cycles; before that it is the length of
      // a cycle in frames.
      m_cycles = first;
    } else {
      m_oldFramesPerCycle = first;
    }
    m_wavelength = ReadDouble(ar);
    m_direction = ReadInt(ar);
    // Version 1 has one offset and an axis flag, which stands before the rotate flag. A nonzero
    // axis puts the offset on x, zero puts it on y.
    const int axis = v == 1 ? ReadInt(ar) : 0;
    m_rotate = ReadInt(ar);
    if (v == 1) {
      const double d = ReadDouble(ar);
      m_offset[0] = axis ? d : 0;
      m_offset[1] = axis ? 0 : d;
    } else {
      m_offset[0] = ReadDouble(ar);
      m_offset[1] = ReadDouble(ar);
    }
    m_scaleAt[0] = ReadDouble(ar);
    m_scaleAt[1] = ReadDouble(ar);
    m_alphaAt = ReadDouble(ar);
  }
  if (v == 2) ReadInt(ar);
  if (v <= 2) {
    // These records hold the alpha as a reduction. Together with the 100 added further down, a
    // stored 30 becomes -30 and then 70.
    m_alphaAt = -m_alphaAt;
    m_spacing[0] = m_spacing[1] = m_angle[0] = m_angle[1] = 0;
    m_colorMul = 0;
    m_colorAdd = 0;
    for (int& p : m_phase) p = 0;
  } else {
    m_spacing[0] = ReadDouble(ar);
    m_spacing[1] = ReadDouble(ar);
    m_angle[0] = ReadDouble(ar);
    m_angle[1] = ReadDouble(ar);
    for (int& p : m_phase) p = ReadInt(ar);
    m_colorMul = ReadDouble(ar);
    m_colorAdd = ReadInt(ar);
  }
  m_decay = v >= 4 ? ReadInt(ar) : 0;
  if (v <= 4) {
    // Up to version 4 the percentages are differences from 100, so a stored 0 means no change and
    // becomes 100.
    for (double* d : {&m_scaleAt[0], &m_scaleAt[1], &m_spacing[0], &m_spacing[1], &m_alphaAt}) *d += 100;
  }
  if (v >= 6) m_wholeObject = ReadInt(ar) != 0 ? 1 : 0;
  if (v <= 6) {
    m_oldFramesPerCycle = std::max(1, m_oldFramesPerCycle);
    // This count ignores the spread of the letters and holds only until ConvertOldWave has a
    // target. A duration of 41 with 20 frames per cycle gives 2.
    m_cycles = std::max(1, (GetDuration() - 1) / m_oldFramesPerCycle);
    m_conversionPending = 1;
  }
  if (v >= 8) {
    m_startFlat = ReadInt(ar);
    m_endFlat = ReadInt(ar);
    if (v == 8) {
      // Version 8 stores both flags with the opposite meaning.
      m_startFlat = m_startFlat == 0 ? 1 : 0;
      m_endFlat = m_endFlat == 0 ? 1 : 0;
    }
  } else {
    m_startFlat = m_endFlat = 1;
  }
}

// ---------------------------------------------------------------------------
// Records of before cycles were counted

void CEffectWave::ConvertOldSnakeFormat(CSimpleSymbolObj&) { ConvertOldWave(); }

void CEffectWave::UpgradeOldFormat() { ConvertOldWave(); }

void CEffectWave::ConvertOldWave() {
  if (!m_conversionPending) return;
  CSymbolObj* target = GetTarget();
  if (!target) return;
  // The mark is cleared only once a target is there, so a call that comes too early can be
  // repeated, and a second call after the conversion does nothing.
  m_conversionPending = 0;
  // A text's letters stand at their layout positions while the wave counts
  // its spread over them; they are made for the count when the text has
  // none (documents do not keep them) and go again afterwards.
  auto countLetters = [&]() {
    int n = 0;
    const CDorvoObjList& children = target->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      auto* child = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
      if (child && child != target) ++n;
    }
    return n;
  };
  bool madeLetters = false;
  if (target->IsTextObj() && !IsWholeObject() && IsTextEffect()) {
    bool hasLetters = false;
    const CDorvoObjList& children = target->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos && !hasLetters;) {
      auto* child = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
      hasLetters = child && child->IsLetter();
    }
    if (!hasLetters) madeLetters = target->MakeLetterChildren() > 0;
  }
  // The destructor takes the letters away on each way out, including the early return below, and
  // only if they were made here.
  struct DropLetters {
    CSymbolObj* target;
    bool made;
    ~DropLetters() {
      if (made) target->DropLetterChildren();
    }
  } dropLetters{target, madeLetters};
  const int letters = countLetters();
  const int q = !IsWholeObject() && IsTextEffect() && letters > 1 ? letters : 1;
  m_oldFramesPerCycle = std::max(1, m_oldFramesPerCycle);
  if (std::abs(m_wavelength) < 1e-10) m_wavelength = 1;
  const int framesPerCycle = m_oldFramesPerCycle;
  const int duration = GetDuration();
  // The frames the wave takes to cross the letters.
  double spread = 0;
  if (q > 1) {
    // GetLetterExtent reads the letter table, so the table has to be built from the current
    // children first.
    BuildLetterTable(target);
    CSimpleSymbolObj *first = nullptr, *last = nullptr;
    double smallest = 0, largest = 0;
    // A spread of 6000 twips, or 300 pixels, at 20 frames per cycle and wavelength 300 takes 20
    // frames to cross.
    spread = std::floor(GetLetterExtent(first, last, smallest, largest, q) / 20.0 * framesPerCycle / m_wavelength + 0.5);
    // A damaged record's extremes end up as no spread or a spread longer
    // than the wave, which keeps the wave as it is.
    if (!std::isfinite(spread)) spread = 0;
    spread = std::clamp(spread, -double(duration), double(duration) + 1);
  }
  const int s = int(spread);
  // Only whole cycles are kept. A duration of 65 with a spread of 20 and 20 frames per cycle gives
  // 45 / 20 = 2 cycles and a new length of 60.
  m_cycles = std::max(1, (duration - s) / framesPerCycle);
  const long long shorter = (long long)m_cycles * framesPerCycle + s;
  if (shorter >= duration) return;
  const int start = GetStartFrame();
  SetDuration(int(shorter));
  CEffectList& list = target->GetEffectList();
  auto place = [&](int at) {
    auto* p = new CEffectShow(&list);
    p->SetStartFrame(at);
    p->SetKeyframePathType(GetMotionPathTypeAtKeyframe());
    p->SetOrientToPath(IsOrientToPath());
    p->SetOverrideAngle(IsOrientOverride());
    return p;
  };
  // The wave now fills start + 1 to start + shorter. If just one frame was given up, that range
  // ends on the old last frame and no second Place effect is needed.
  if (duration - shorter > 1) target->AddEffect(place(start + duration - 1));
  SetStartFrame(start + 1);
  // The object stands where it is placed for the frame the wave gave up.
  CEffectShow* before = place(start);
  before->SetResetAtStart(IsResetAtStart());
  const CMatrix3 matrix = target->GetPlacementMatrix();
  const CColorTransform cx = target->GetColorTransform();
  // Start and end get the same matrix and color, so the object stands still.
  before->SetStartTransform(matrix, false);
  before->SetEndTransform(matrix, false);
  before->SetStartColor(cx);
  before->SetEndColor(cx);
  target->AddEffect(before);
}
