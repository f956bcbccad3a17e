/*
 * Runs an effect over the letters of a text, or over the object as a whole, one frame at a time.
 * ApplyAtFrame builds the letter table with its order and start times, lets the type prepare, then
 * takes each letter through its timing, its state and its output. The state comes from three keys
 * that a type may change in GetLetterKeyValues, or from its own ComputeLetterState. Start times,
 * spans and the published script values all rest on GetCascadeTiming, so they agree on how the
 * duration is shared out. The table is kept in a member and has to be built before anything reads
 * it.
 */
#include "effects/types/text_effect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/content/object_stream.h"
#include "imaging/filter_list.h"
#include "model/char_obj.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

IMPLEMENT_SERIAL(CTextEffectObj, CEffectBase, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CTextEffectWithCascadeObj, CTextEffectObj, VERSIONABLE_SCHEMA | 3)

namespace {

// Halves go up for negative values too: -0.5 gives 0, where std::round would give -1.
double RoundHalfUp(double v) { return std::floor(v + 0.5); }

// The quadratic through `start` at 0, `middle` at 0.5 and `end` at 1.
double LerpThree(double start, double middle, double end, double p) {
  // The three weights add up to 1 at every p. From 0 through 100 back to 0, p = 0.25 gives 100 * 4
  // * 0.25 * 0.75 = 75.
  return start * (2 * p - 1) * (p - 1) + middle * 4 * p * (1 - p) + end * p * (2 * p - 1);
}

double Lerp(double start, double end, double p) { return start + (end - start) * p; }

// One coordinate of a point key: the curve through its middle value, or
// the straight line.
double BlendCoordinate(const double (&k)[3], bool curve, double p) {
  return curve ? LerpThree(k[0], k[1], k[2], p) : Lerp(k[0], k[2], p);
}

CDoublePoint BlendPoint(CDoublePoint (&k)[3], bool (&middle)[2], double p) {
  // A coordinate without a middle value beside one that has one still moves
  // on a straight line: its middle is the mean of its ends.
  if (middle[0] != middle[1]) {
    // With the mean as its middle the quadratic becomes a straight line, so both coordinates can
    // share the curve below. The key passed in is changed.
    if (!middle[0]) k[1].x = (k[0].x + k[2].x) / 2;
    if (!middle[1]) k[1].y = (k[0].y + k[2].y) / 2;
  }
  const bool curve = middle[0] || middle[1];
  const double xs[3] = {k[0].x, k[1].x, k[2].x};
  const double ys[3] = {k[0].y, k[1].y, k[2].y};
  return {BlendCoordinate(xs, curve, p), BlendCoordinate(ys, curve, p)};
}

unsigned BlendColor(const unsigned (&k)[3], bool curve, double p) {
  unsigned out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double c[3] = {double((k[0] >> shift) & 0xFF), double((k[1] >> shift) & 0xFF),
                         double((k[2] >> shift) & 0xFF)};
    // The curve can overshoot its keys, so each channel is clamped. From 0 through 255 to 255, p =
    // 0.75 gives about 287, which would spill into the next channel.
    const double v = std::clamp(RoundHalfUp(BlendCoordinate(c, curve, p)), 0.0, 255.0);
    out |= unsigned(v) << shift;
  }
  return out;
}

LONG ToTerm(double v) {
  // Converting a double that is not a number or does not fit into LONG is undefined in C++, so
  // both cases are settled before the cast.
  if (!std::isfinite(v)) return 0;
  return LONG(std::clamp(RoundHalfUp(v), -2147483648.0, 2147483647.0));
}

}  // namespace

// ---------------------------------------------------------------------------
// The per-letter base

void CTextEffectObj::Serialize(CArchive& ar) { SerializeWithTypeSchema(ar, kSchema); }

bool CTextEffectObj::IsTextEffect() const {
  CSymbolObj* target = GetTarget();
  // Without a target, or with one that is not split into letters, the effect acts on the object as
  // a whole.
  return target && target->IsSplitIntoLetters();
}

void CTextEffectObj::PrepareKeyStates(CSwf* writer, bool previousVisible) {
  CEffectBase::PrepareKeyStates(writer, previousVisible);
  CSymbolObj* target = GetTarget();
  // The whole object starts from the state the driver carries into it.
  if (!target || !IsTextEffect()) return;
  // The letters stand in for the text: a text placed whole leaves first.
  if (writer && target->IsPlaced()) target->EndExport(writer);
  target->ResetCachedTransforms();
}

// ---------------------------------------------------------------------------
// Kind and visibility

bool CTextEffectWithCascadeObj::IsTextEffect() const { return !IsWholeObject() && CTextEffectObj::IsTextEffect(); }

bool CTextEffectWithCascadeObj::KeepsTargetVisible() const {
  // The object counts as gone at the end only when its letters cascade and are removed one by one.
  return CTextEffectObj::KeepsTargetVisible() && (IsWholeObject() || !m_cascading || m_atEnd != kAddOrRemove);
}

void CTextEffectWithCascadeObj::PrepareKeyStates(CSwf* writer, bool previousVisible) {
  // Letters added one by one: none shows before its turn.
  if (!IsWholeObject() && m_cascading && m_atStart == kAddOrRemove && writer) RemoveTargetFromDisplay(writer);
  CTextEffectObj::PrepareKeyStates(writer, previousVisible);
}

// ---------------------------------------------------------------------------
// The letter model

CDoublePoint CTextEffectWithCascadeObj::GetLetterCentreOffset(const CSimpleSymbolObj* letter) const {
  // A letter drawn by its glyph's shape has its origin at the centre of the
  // glyph's box; one drawn by a one-letter copy has it where the copy draws
  // the glyph.
  const auto* c = DYNAMIC_DOWNCAST(CCharObj, const_cast<CSimpleSymbolObj*>(letter));
  return c && c->HasGlyph() ? c->GetCentreOffset() : CDoublePoint();
}

CDoublePoint CTextEffectWithCascadeObj::GetLetterPosition(const CSimpleSymbolObj* letter) const {
  // No letter gives the origin. Otherwise the result is the letter's centre in the text's space,
  // which is what ordering by position and GetLetterExtent compare.
  if (!letter) return {};
  return letter->GetPlacementMatrix().TransformPoint(GetLetterCentreOffset(letter));
}

namespace {

// A letter that takes part in the effect: one with a glyph that shows.
bool IsTableLetter(CSimpleSymbolObj& c) {
  return c.IsLetter() && c.HasGlyph() && c.HasVisibleContent() && c.GetPlaceInfo().characterId != -1;
}

}  // namespace

int CTextEffectWithCascadeObj::CountTableLetters(CSimpleSymbolObj* target) const {
  // Counts from the children without touching m_letters, so the script variables can ask for it at
  // any time. An object taken as a whole counts as one.
  if (!target || !IsTextEffect()) return 1;
  int n = 0;
  const CDorvoObjList& children = target->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (child && child != target && IsTableLetter(*child)) ++n;
  }
  return n;
}

int CTextEffectWithCascadeObj::BuildLetterTable(CSimpleSymbolObj* target) {
  const double duration = GetDuration();
  m_letters.clear();
  // These values stay in force for a whole object and for letters that do not cascade: each then
  // starts at 0 and runs for the full duration.
  m_letterDuration = m_letterSpan = duration;
  if (!target) return 0;
  if (!IsTextEffect()) {
    m_letters.push_back({target, 0, 0});
    return 1;
  }
  const bool byPosition = m_include == kByX || m_include == kByY;
  double lo = FLT_MAX, hi = -FLT_MAX;
  // Counts places in the timing, which can be more than the letters in the table.
  int places = 0;
  // The first letter of the text is the last child.
  const CDorvoObjList& children = target->GetChildren();
  for (POSITION pos = children.GetTailPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetPrev(pos));
    if (!child || child == target) continue;
    if (!IsTableLetter(*child)) {
      // With "All chars" spaces and breaks take a place in the timing.
      if (m_include != kVisibleOnly) ++places;
      continue;
    }
    double order = places;
    if (byPosition) {
      const CDoublePoint p = GetLetterPosition(child);
      order = m_include == kByX ? p.x : p.y;
      lo = std::min(lo, order);
      hi = std::max(hi, order);
    }
    m_letters.push_back({child, 0, order});
    ++places;
  }
  const int m = places;
  if (IsWholeObject() || !m_cascading || m <= 0) return int(m_letters.size());
  // A large delay can push the computed letter duration below zero, so it stops at 0.
  m_letterDuration = std::max(0.0, GetLetterDuration(m, duration));
  m_letterSpan = GetLetterSpan(duration, m_letterDuration);
  for (LetterRecord& r : m_letters) {
    double o = r.order;
    // Positions are spread over the orders 0 to m - 1. With extremes 100 and 500 and m = 5, a
    // letter at 300 gets order 2. If all share one position, all get 0 and the division by zero is
    // avoided.
    if (byPosition) o = hi == lo ? 0 : (o - lo) / (hi - lo) * (m - 1);
    // The first half takes the even orders and the second half the odd ones, counted from the end.
    // Five letters get 0, 2, 4, 3, 1, so the outer ones start first.
    if (m_direction == kOuterToMiddle || m_direction == kMiddleToOuter) o = m > 2 * o ? 2 * o : 2 * ((m - 1) - o) + 1;
    // For middle to outer this flips the result of the line above, so 0, 2, 4, 3, 1 becomes 4, 2,
    // 0, 1, 3. The two steps must keep this order.
    if (m_direction == kReverse || m_direction == kMiddleToOuter) o = (m - 1) - o;
    // Odd orders are mirrored among themselves and even ones stay. With m = 5, orders 1 and 3
    // change places; with m = 6, 1 and 5 do. Orders taken from positions can be fractions, hence
    // the rounding.
    if (m_interleaved && std::fmod(RoundHalfUp(o), 2.0) != 0) o = 2 * std::floor(m / 2.0) - o;
    r.order = o;
    r.start = GetLetterStart(o, m, duration);
  }
  return int(m_letters.size());
}

CSimpleSymbolObj* CTextEffectWithCascadeObj::GetLetterTiming(double& raw, double& time, double& span, int step,
                                                             int duration, int index) const {
  // A bad index returns null and leaves the output values as they were.
  if (index < 0 || size_t(index) >= m_letters.size()) return nullptr;
  const LetterRecord& r = m_letters[size_t(index)];
  const double d = m_letterSpan;
  // raw is the letter's own time without holding or repeating. It can be a fraction, because
  // starts are not rounded.
  raw = step - r.start;
  double t = raw;
  bool held = false;
  if ((m_atStart == kAddOrRemove || m_atStart == kFreeze) && IsBeforeLetterStart(raw, d, step, duration)) {
    // A time of -1 makes LetterFraction 0, the exact start state, and d - 1 below makes it 1, the
    // exact end state. The end is checked second and wins when both apply.
    t = -1;
    held = true;
  }
  if ((m_atEnd == kAddOrRemove || m_atEnd == kFreeze) && IsPastLetterEnd(raw, d, step, duration)) {
    t = d - 1;
    held = true;
  }
  if (!held && d > 0) {
    if (m_atStart == kRepeating) t += std::ceil(std::max(0.0, -t) / d) * d;
    if (m_atEnd == kRepeating && t >= d) t -= (std::floor((t - d) / d) + 1) * d;
  }
  time = t;
  span = d;
  return r.letter;
}

CSimpleSymbolObj* CTextEffectWithCascadeObj::GetLetter(int index) const {
  return index >= 0 && size_t(index) < m_letters.size() ? m_letters[size_t(index)].letter : nullptr;
}

bool CTextEffectWithCascadeObj::IsRemovedAfterEnd(double raw, double span, int step, int duration) const {
  // This needs the raw time. The held time stops at d - 1 and would not count as past the end
  // until the last step.
  return !IsWholeObject() && m_cascading && m_atEnd == kAddOrRemove && IsPastLetterEnd(raw, span, step, duration);
}

bool CTextEffectWithCascadeObj::IsHiddenBeforeStart(double raw, double span, int step, int duration) const {
  return !IsWholeObject() && m_cascading && m_atStart == kAddOrRemove &&
         IsBeforeLetterStart(raw, span, step, duration);
}

double CTextEffectWithCascadeObj::GetLetterExtent(CSimpleSymbolObj*& first, CSimpleSymbolObj*& last,
                                                  double& smallest, double& largest, int count) const {
  if (!IsTextEffect()) {
    // A whole object has no spread, and the target stands for both ends.
    first = last = GetTarget();
    smallest = largest = 0;
    return 0;
  }
  first = last = nullptr;
  smallest = FLT_MAX;
  largest = -FLT_MAX;
  // An empty table leaves both letters null and the extremes at their start values, so the caller
  // has to test the letters before using the numbers.
  const int n = std::min(count, int(m_letters.size()));
  for (int i = 0; i < n; ++i) {
    CSimpleSymbolObj* letter = m_letters[size_t(i)].letter;
    const double x = GetLetterPosition(letter).x;
    // Of letters at the same x, the one that comes first in the table is kept.
    if (!first || x < smallest) {
      smallest = x;
      first = letter;
    }
    if (!last || x > largest) {
      largest = x;
      last = letter;
    }
  }
  return largest - smallest;
}

// ---------------------------------------------------------------------------
// The cascade's quantities

CTextEffectWithCascadeObj::CascadeTiming CTextEffectWithCascadeObj::GetCascadeTiming(int m, double D) const {
  // One quantity is given as a percentage of the duration; the other two
  // follow from L = delay + overlap and D = (m - 1) x delay + L. A quotient
  // by zero is 0.
  const double given = D * m_timingPercent / 100;
  // For example, D = 20 and m = 5 with a delay of 10 percent give a delay of 2, an overlap of 10
  // and a letter duration of 12. With a letter duration of 50 percent, the letter takes 10, the
  // delay is 2.5 and the overlap 7.5.
  CascadeTiming q;
  switch (m_timingMode) {
    case kDelayGiven:
      q.delay = given;
      q.overlap = D - m * given;
      q.letter = D - (m - 1) * given;
      break;
    case kOverlapGiven:
      q.overlap = given;
      q.delay = m == 0 ? 0 : (D - given) / m;
      q.letter = m == 0 ? 0 : (D + given * (m - 1)) / m;
      break;
    case kDurationGiven:
      q.letter = given;
      q.delay = m == 1 ? 0 : (D - given) / (m - 1);
      q.overlap = m == 1 ? 0 : (given * m - D) / (m - 1);
      break;
    default:
      break;
  }
  return q;
}

double CTextEffectWithCascadeObj::GetCascadeOverlap(int m, double D) const { return GetCascadeTiming(m, D).overlap; }

double CTextEffectWithCascadeObj::GetLetterDuration(int m, double D) const { return GetCascadeTiming(m, D).letter; }

double CTextEffectWithCascadeObj::GetCascadeDelay(int m, double D) const { return GetCascadeTiming(m, D).delay; }

double CTextEffectWithCascadeObj::GetLetterStart(double order, int m, double D) const {
  return order * GetCascadeDelay(m, D);
}

double CTextEffectWithCascadeObj::GetLetterSpan(double D, double L) const {
  // A letter has a span of its own only in a cascade where neither end repeats. Otherwise the full
  // duration is the span, and also the period of the repetition.
  return m_cascading && m_atStart != kRepeating && m_atEnd != kRepeating ? L : D;
}

bool CTextEffectWithCascadeObj::IsLetterLastFrame(double t, double d, int step, int duration) const {
  // The interval is one frame wide, so a letter with a fractional start still meets it once: with
  // start 2.5 and d = 4, step 6 gives t = 3.5. Letters still running at the end of the effect have
  // their last frame there.
  return (d - 1 < t && t <= d) || (t <= d - 1 && step == duration - 1);
}

bool CTextEffectWithCascadeObj::IsPastLetterEnd(double t, double d, int step, int duration) const {
  // The effect's last step ends every letter, whatever its own time.
  return t > d - 1 || step >= duration - 1;
}

bool CTextEffectWithCascadeObj::IsBeforeLetterStart(double t, double /*d*/, int step, int /*duration*/) const {
  // Times from -1 up to 0 already count as started. A letter with start 2.5 has t = -0.5 at step 2
  // and is half a frame into its way.
  return t < -1 || step <= -1;
}

// ---------------------------------------------------------------------------
// Letter state

void CTextEffectWithCascadeObj::PrepareLetters(CSwf*, CSimpleSymbolObj*, int, int, const CMatrix3&,
                                               const CColorTransform&) {}

void CTextEffectWithCascadeObj::GetLetterKeyValues(LetterKeys&) {}

double CTextEffectWithCascadeObj::FoldLetterTime(double t, double d, bool fold) {
  if (!fold) return t;
  // The first half runs forward at double speed and the second half back. With d = 10, times 0, 4,
  // 5 and 9 become -1, 7, 9 and 1, which are the fractions 0, 0.8, 1 and 0.2.
  return d / 2 > t ? 2 * t - 1 : (d - 1) - 2 * (t - d / 2);
}

// The first frame has already moved by 1 / d and the last one, t = d - 1, reaches 1 exactly. A
// span of zero or less gives the end state.
double CTextEffectWithCascadeObj::LetterFraction(double t, double d) { return d <= 0 ? 1.0 : (t + 1) / d; }

void CTextEffectWithCascadeObj::InterpolateLetterKeys(LetterKeys& k) {
  // Folding comes before the fraction, so a forward and backward run uses the same keys both ways.
  const double p = LetterFraction(FoldLetterTime(k.time, k.span, k.fold), k.span);
  k.position = BlendPoint(k.positionKey, k.positionMiddle, p);
  k.angles = BlendPoint(k.angleKey, k.angleMiddle, p);
  k.scale = BlendPoint(k.scaleKey, k.scaleMiddle, p);
  k.alpha = BlendCoordinate(k.alphaKey, k.alphaMiddle, p);
  k.colorAmount = BlendCoordinate(k.amountKey, k.amountMiddle, p);
  k.color = BlendColor(k.colorKey, k.colorMiddle, p);
}

void CTextEffectWithCascadeObj::ComputeLetterState(CDoublePoint& position, CDoublePoint& angles, CDoublePoint& scale,
                                                   double& alpha, double& colorAmount, unsigned& color,
                                                   CSimpleSymbolObj* /*letter*/, double /*raw*/, double time,
                                                   double span, bool fold, int /*step*/, int index) {
  LetterKeys k;
  k.position = position;
  k.angles = angles;
  k.scale = scale;
  k.alpha = alpha;
  k.colorAmount = colorAmount;
  k.color = color;
  k.index = index;
  // All keys start as the letter's incoming state, so whatever a type leaves alone in
  // GetLetterKeyValues stays constant through the blend.
  for (int i = 0; i < 3; ++i) {
    k.positionKey[i] = position;
    k.angleKey[i] = angles;
    k.scaleKey[i] = scale;
    k.alphaKey[i] = alpha;
    k.amountKey[i] = colorAmount;
    k.colorKey[i] = color;
  }
  k.time = time;
  k.span = span;
  k.fold = fold;
  GetLetterKeyValues(k);
  InterpolateLetterKeys(k);
  position = k.position;
  angles = k.angles;
  scale = k.scale;
  alpha = k.alpha;
  colorAmount = k.colorAmount;
  color = k.color;
}

void CTextEffectWithCascadeObj::ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf* /*writer*/,
                                                       CSimpleSymbolObj* letter, double raw, double time, double span,
                                                       bool fold, int step, int index) {
  CDoublePoint position = matrix.GetTranslation();
  CDoublePoint angles = matrix.GetRotation();
  CDoublePoint scale = matrix.GetScale();
  // An alpha of 256 is a factor of one, and an amount of 0 adds no tint.
  double alpha = 256, amount = 0;
  unsigned color = 0;
  const CDoublePoint ownPosition = position, ownAngles = angles, ownScale = scale;
  ComputeLetterState(position, angles, scale, alpha, amount, color, letter, raw, time, span, fold, step, index);
  // Settings that are not numbers (a damaged record, a script) leave the
  // letter where it stands rather than write an undefined placement.
  auto finite = [](const CDoublePoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  if (!finite(position) || !finite(angles) || !finite(scale)) {
    position = ownPosition;
    angles = ownAngles;
    scale = ownScale;
  }
  if (!std::isfinite(alpha)) alpha = 256;
  if (!std::isfinite(amount)) amount = 0;
  matrix.SetScaleRotation(scale.x, scale.y, angles.x, angles.y);
  matrix.SetTranslation(position);
  // The limits keep the terms of the color transform small whatever the settings say.
  alpha = std::clamp(alpha, -16384.0, 16384.0);
  amount = std::clamp(amount, -128.0, 128.0);
  // The tint replaces as much of the letter's own color as it adds. At amount 0.5 the color keeps
  // 128 of 256, and a channel of 200 adds 100.
  const LONG keep = ToTerm((1 - amount) * 256);
  const CColorTransform tint(ToTerm(alpha), keep, keep, keep, 0, ToTerm((color & 0xFF) * amount),
                             ToTerm(((color >> 8) & 0xFF) * amount), ToTerm(((color >> 16) & 0xFF) * amount));
  cx = CColorTransform::Combine(cx, tint);
}

// ---------------------------------------------------------------------------
// Output at a frame

bool CTextEffectWithCascadeObj::ApplyAtFrame(CSwf* writer, int step, const CMatrix3& matrix,
                                             const CColorTransform& cx, int blend,
                                             const CSmartHandle<CFilterList>& filters) {
  CSymbolObj* target = GetTarget();
  // With nothing to draw on, the call still counts as done.
  if (!target || !writer) return true;
  const bool perLetter = IsTextEffect();
  // The table is rebuilt at each step, before PrepareLetters, which may measure the letters in it.
  const int n = BuildLetterTable(target);
  const int duration = GetDuration();
  const bool fold = m_loop && SupportsForwardBackward();
  // A text made only of spaces or breaks has no letters to place.
  if (n == 0) return true;
  const double ratio = GetMorphRatio(writer, step);
  PrepareLetters(writer, target, step, n, matrix, cx);
  for (int i = 0; i < n; ++i) {
    double raw = 0, t = 0, d = 0;
    CSimpleSymbolObj* letter = GetLetterTiming(raw, t, d, step, duration, i);
    if (!letter) continue;
    // A letter starts from its own place in the text; the whole object from
    // the placement the driver carries into this step.
    CMatrix3 working = perLetter ? letter->GetPlacementMatrix() : matrix;
    CColorTransform workingCx = perLetter ? letter->GetColorTransform() : cx;
    // The type's scaling and turning act about the letter's centre.
    const CDoublePoint offset = GetLetterCentreOffset(letter);
    // The translation is moved to the letter's centre for the computation and taken back through
    // the new matrix. With offset (40, 0), translation (100, 0) and scale 1, the centre is at 140;
    // if the scale becomes 2, the translation ends at 140 - 80 = 60, and the centre is still at
    // 140.
    working.SetTranslation(working.TransformPoint(offset));
    ComputeLetterTransform(working, workingCx, writer, letter, raw, t, d, fold, step, i);
    working.SetTranslation(working.TransformPoint(CDoublePoint() - offset));
    const CFilterListHandle& own = letter->GetFilterList();
    // A letter's own filters replace those of the step, but an empty list does not count.
    const CFilterListHandle& stepFilters = perLetter && own.GetPointer() && own.GetPointer()->GetCount() > 0 ? own : filters;

    if (IsHiddenBeforeStart(raw, d, step, duration) || IsRemovedAfterEnd(raw, d, step, duration)) {
      if (perLetter) {
        // A letter outside its time is taken off the display. Its state was computed anyway, since
        // the branch for the object below needs the matrix.
        letter->EndExport(writer);
      } else if (!MustStayInDisplay(*target)) {
        RemoveTargetFromDisplay(writer);
      } else {
        // A target that must stay in the display is placed with a zeroed color transform instead
        // of being removed.
        CColorTransform none;
        none.SetZero();
        target->ExportFrame(writer, working, none, blend, stepFilters, false, ratio);
      }
      continue;
    }
    if (perLetter) {
      // The letter's matrix is in the text's space, so the matrix and color of the text go along
      // with it.
      target->EmitLetterPlacement(*letter, writer, working, workingCx, matrix, cx, stepFilters, ratio);
    } else {
      // A morph starts as a new character: the shape placed before goes.
      if (step == 0 && HasTargetShape()) RemoveTargetFromDisplay(writer);
      target->ExportFrame(writer, working, workingCx, blend, stepFilters, false, ratio);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Script variables

void CTextEffectWithCascadeObj::GetScriptVariables(EffectVariables& out) {
  CTextEffectObj::GetScriptVariables(out);
  const size_t first = out.size();
  AddVariable(out, u"_iswholeobject", m_wholeObject);
  AddVariable(out, u"_iscascading", m_cascading);
  AddVariable(out, u"_isloop", m_loop);
  AddVariable(out, u"_cdirection", m_direction);
  AddVariable(out, u"_cisinterleaved", m_interleaved);
  AddVariable(out, u"_catstart", m_atStart);
  AddVariable(out, u"_catend", m_atEnd);
  AddVariable(out, u"_cinclude", m_include);
  AddVariable(out, u"_ctimingmode", m_timingMode);
  AddVariable(out, u"_ctimingpercent", m_timingPercent);
  // The three quantities are worked out anew on each call. They are marked as published only,
  // because the stored settings are just the mode and the percentage.
  const CascadeTiming q = GetCascadeTiming(CountTableLetters(GetTarget()), GetDuration());
  m_published[0] = q.delay;
  m_published[1] = q.overlap;
  m_published[2] = q.letter;
  const size_t published = out.size();
  AddVariable(out, u"_cdelay", m_published[0]);
  AddVariable(out, u"_coverlap", m_published[1]);
  AddVariable(out, u"_cduration", m_published[2]);
  for (size_t i = published; i < out.size(); ++i) out[i].publishedOnly = true;
  SetVariablesPage(out, first, EffectVariable::kCascadePage);
}

void CTextEffectWithCascadeObj::PullPublishedVariables(IEffectScriptScope& scope) {
  static const char16_t* const kByMode[] = {u"_cdelay", u"_coverlap", u"_cduration"};
  // The mode is the index into kByMode, so it is checked first, and the names must stay in the
  // order of the mode values.
  if (m_timingMode < 0 || m_timingMode > 2) return;
  const CString name(kByMode[m_timingMode]);
  double frames = 0;
  // Only the quantity that the mode names as given can be set by an expression, and without a
  // finite result the percentage stays as it is.
  if (!HasExpression(name) || !scope.GetValue(name, frames) || !std::isfinite(frames)) return;
  const double D = GetDuration();
  // The script speaks in frames and the setting is a percentage: 5 frames of 20 become 25.
  m_timingPercent = D > 0 ? frames / D * 100 : 0;
}

// ---------------------------------------------------------------------------
// The cascade block

void CTextEffectWithCascadeObj::StoreCascadeBlock(CArchive& ar) const {
  // The bits and the order of the fields here are the ones LoadCascadeBlock expects. The
  // interleaved flag shares a field with the direction as 0x40, so direction values have to stay
  // below that.
  const uint32_t flags = (m_cascading ? 1u : 0u) | (IsWholeObject() ? 2u : 0u) | (m_loop ? 4u : 0u);
  ar << BYTE(kCascadeBlockVersion) << flags << uint32_t(m_include)
     << (uint32_t(m_direction) + (m_interleaved ? 0x40u : 0u)) << uint32_t(m_atStart) << uint32_t(m_atEnd)
     << uint32_t(m_timingMode) << m_timingPercent;
}

void CTextEffectWithCascadeObj::LoadCascadeBlock(CArchive& ar, int version) {
  BYTE v = BYTE(version);
  // Version 0 means the version byte is still to be read from the archive; otherwise the caller
  // passes it in.
  if (version == 0) ar >> v;
  v = CheckSchemaVersion(ar, v, kCascadeBlockVersion);
  if (v == 0) return;
  // The fields are read into locals first, so the exception below leaves the effect's settings
  // unchanged.
  uint32_t flags = 0, include = 0, direction = 0, atStart = 0, atEnd = 0, mode = 0;
  // Before version 2 this is a number of frames, converted at the end with the effect's duration,
  // which must be known by then: 5 frames of 20 become 25 percent, and a duration of 0 gives 0.
  double percent = 0;
  ar >> flags >> include >> direction >> atStart >> atEnd >> mode >> percent;
  // A damaged percentage would put every letter at an undefined time.
  if (!std::isfinite(percent)) AfxThrowArchiveException(CArchiveException::badIndex);
  m_cascading = (flags & 1) ? 1 : 0;
  m_wholeObject = (flags & 2) ? 1 : 0;
  m_loop = (flags & 4) ? 1 : 0;
  m_include = int(include);
  m_direction = int(direction & ~0x40u);
  m_interleaved = (direction & 0x40) ? 1 : 0;
  m_atStart = int(atStart);
  m_atEnd = int(atEnd);
  m_timingMode = int(mode);
  // Early blocks stored the quantity in frames.
  m_timingPercent = v < 2 ? (GetDuration() > 0 ? percent / GetDuration() * 100 : 0) : percent;
}
