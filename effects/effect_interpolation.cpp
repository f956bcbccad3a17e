// Key resolution and the values of an effect at a step: the matrix along the
// motion path with eased scale and angles (and orientation to the path), the
// colour transform, the blend mode and the filter list.
#include <cmath>

#include "base/values/scalar.h"
#include "effects/effect_base.h"
#include "effects/effect_path.h"
#include "imaging/filter_list.h"
#include "model/simple_symbol_obj.h"
#include "model/util/script_text.h"

namespace {

// A scale of exactly 0 would make the matrix singular: it is drawn tiny.
CDoublePoint AvoidZeroScale(CDoublePoint s) {
  // Each axis is tested on its own and only an exact 0 is replaced, so mirrored (negative) and
  // very small scales pass unchanged.
  if (s.x == 0) s.x = 0.0001;
  if (s.y == 0) s.y = 0.0001;
  return s;
}

// The translation is put at the origin, so transforming a point gives only its offset from the
// object's origin. Callers add that offset to a translation or subtract it.
CMatrix3 LinearPart(const CDoublePoint& scale, const CDoublePoint& angles) {
  CMatrix3 m;
  m.SetScaleRotation(scale.x, scale.y, angles.x, angles.y);
  m.SetTranslation(CDoublePoint());
  return m;
}

// A zero vector would give 0 degrees, which looks like a real direction, so callers test IsZero
// before they call this.
double DirectionDegrees(const CDoublePoint& d) { return NormalizeAngle(std::atan2(d.y, d.x) * kDegreesPerRadian); }

// Unwraps one coordinate of a turned angle pair so that the turned pair lies
// as many whole turns apart as the pair before turning.
void UnwrapTurned(double start, double end, double& turnedStart, double& turnedEnd, double turnStart,
                  double turnEnd) {
  // The pair is sorted by the angles before turning, and the references make the correction land
  // in the caller's turnedStart or turnedEnd. Example: angles 0 and 720 lie two whole turns apart.
  // Turned by 90 and -90 they become 90 and 630, only one whole turn apart, so 630 is raised to
  // 990 and the two turns are kept.
  const bool startIsLo = start <= end;
  const double lo = startIsLo ? start : end, hi = startIsLo ? end : start;
  double& tLo = startIsLo ? turnedStart : turnedEnd;
  double& tHi = startIsLo ? turnedEnd : turnedStart;
  const double aLo = startIsLo ? turnStart : turnEnd, aHi = startIsLo ? turnEnd : turnStart;
  const long g = long(std::trunc(hi - lo)) / 360;
  const long h = long(std::trunc(tHi - tLo)) / 360;
  if (g == h) return;
  // Either branch changes the distance by the same whole turns. The end that was turned further
  // takes the correction, and a tie goes to the higher one.
  if (std::fabs(aHi) >= std::fabs(aLo)) {
    tHi -= double(h - g) * 360.0;
  } else {
    tLo += double(h - g) * 360.0;
  }
}

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

// ---------------------------------------------------------------------------
// Key resolution

ResolvedKeys CEffectBase::ResolveFrom(const CMatrix3& carried) const {
  // The start key is combined with the carried matrix, and the end key with the resolved start, so
  // the end follows whatever the start changed. A start that sets x to 100 pixels gives 2000
  // twips, and an end with position mode 0 then stays at 2000 as well.
  ResolvedKeys r;
  const CDoublePoint curT = carried.GetTranslation();
  const CDoublePoint curS = carried.GetScale();
  const CDoublePoint curA = carried.GetRotation();
  const EffectKey& s = m_startKey;
  const EffectKey& e = m_endKey;
  // The setters keep the start key empty where it must not apply.
  r.startTranslation = ApplyModePoint(s.positionMode, curT, {s.x * 20, s.y * 20});
  // Stored scales are percentages while the matrix works with factors, so 150 becomes 1.5. The
  // zero guard runs after the mode is applied, because combining two values can also give 0.
  r.startScale = AvoidZeroScale(ApplyModePoint(s.scaleMode, curS, {s.xScale / 100, s.yScale / 100}));
  r.startAngles = ApplyModePoint(s.angleMode, curA, {s.xAngle, s.yAngle});
  r.endTranslation = ApplyModePoint(e.positionMode, r.startTranslation, {e.x * 20, e.y * 20});
  r.endScale = AvoidZeroScale(ApplyModePoint(e.scaleMode, r.startScale, {e.xScale / 100, e.yScale / 100}));
  r.endAngles = ApplyModePoint(e.angleMode, r.startAngles, {e.xAngle, e.yAngle});
  return r;
}

ResolvedKeys CEffectBase::ResolveKeyPlacement(const CMatrix3& carried, const CDoublePoint& ref) const {
  ResolvedKeys r = ResolveFrom(carried);
  // Scale and rotation leave the origin where it is, so with the reference point there all
  // corrections below would be zero.
  if (ref.IsZero()) return r;
  const EffectKey& s = m_startKey;
  const EffectKey& e = m_endKey;
  CMatrix3 own = carried;
  own.SetTranslation(CDoublePoint());
  // The same reference point is mapped through the carried, the start and the end scale and
  // rotation. The differences between the results show how far it would drift if only the origin
  // were held.
  const CDoublePoint refOwn = own.TransformPoint(ref);
  const CDoublePoint refStart = LinearPart(r.startScale, r.startAngles).TransformPoint(ref);
  const CDoublePoint refEnd = LinearPart(r.endScale, r.endAngles).TransformPoint(ref);
  const unsigned startMode = s.positionMode;
  // A position that is not absolute moves the reference point, not the
  // origin.
  if (!(startMode & ModeSetX)) r.startTranslation.x -= refStart.x - refOwn.x;
  if (!(startMode & ModeSetY)) r.startTranslation.y -= refStart.y - refOwn.y;
  // ResolveFrom derived the end from the uncorrected start, so the end is derived again before its
  // own correction.
  r.endTranslation = ApplyModePoint(e.positionMode, r.startTranslation, {e.x * 20, e.y * 20});
  // Example: with the reference point at x 100, a start scale of 1 and an end scale of 2, the
  // point maps to 100 and then 200. An end that keeps its position gets a translation 100 lower,
  // and the point stays in place. Each axis is corrected on its own, so x may be absolute while y
  // is relative.
  if (!(e.positionMode & ModeSetX)) r.endTranslation.x -= refEnd.x - refStart.x;
  if (!(e.positionMode & ModeSetY)) r.endTranslation.y -= refEnd.y - refStart.y;
  return r;
}

// The result is kept in m_resolved. GetResolvedScales and GetScaleAtOffset read it without
// refreshing it, so this has to run for the target before they are called.
void CEffectBase::ResolveKeys(CSimpleSymbolObj& target) {
  m_resolved = ResolveKeyPlacement(target.GetPlaceInfo().startMatrix,
                                   target.GetCurrentReferencePointPos(GetStartFrame()));
}

void CEffectBase::GetResolvedScales(CDoublePoint& start, CDoublePoint& end) const {
  start = m_resolved.startScale;
  end = m_resolved.endScale;
}

// Uses the same channel and formula as the scale in InterpolateTransformAtStep, so both agree when
// they are given the same keys.
CDoublePoint CEffectBase::GetScaleAtOffset(int offset) const {
  const EasingChannel& c = m_easing[kEaseScale];
  const double f = EasingValue(offset, GetDuration(), false, c.acceleration, c.easeAtStart, c.easeAtEnd);
  return m_resolved.startScale + (m_resolved.endScale - m_resolved.startScale) * f;
}

// ---------------------------------------------------------------------------
// Matrix at a step

void CEffectBase::InterpolateTransformAtStep(CSimpleSymbolObj* target, int step, const ResolvedKeys& keys,
                                             bool constantSpeed, CMatrix3& out, double* pathParameter) {
  // Position, scale and angles each get their own eased fraction, so they can progress at
  // different rates within one effect. A null target is allowed: its reference point is then taken
  // as the origin.
  const int n = GetDuration();
  auto refAt = [&](int frame) { return target ? target->GetCurrentReferencePointPos(frame) : CDoublePoint(); };
  const CMatrix3 startLinear = LinearPart(keys.startScale, keys.startAngles);
  const CMatrix3 endLinear = LinearPart(keys.endScale, keys.endAngles);
  // The path joins positions of the reference point, not of the matrix origin, so each key's
  // translation gets the reference point mapped by that key's scale and angles. The point is read
  // at the frame before the effect for the start and at the last frame for the end.
  m_pathStart = keys.startTranslation + startLinear.TransformPoint(refAt(GetStartFrame() - 1));
  m_pathEnd = keys.endTranslation + endLinear.TransformPoint(refAt(GetLastFrame()));
  CDoublePoint startDir, endDir;
  const std::vector<CDoublePoint> polygon = GetMotionPathPoints(target, true, keys, startDir, endDir);

  const EasingChannel& pc = m_easing[kEasePosition];
  const double t = EasingValue(step, n, false, pc.acceleration, pc.easeAtStart, pc.easeAtEnd);
  CDoublePoint tangent;
  double parameter = t;
  // The tangent at this position is what the orientation below works from. The path parameter is
  // handed out only when the caller passed a pointer for it.
  const CDoublePoint position = EvaluatePath(polygon, t, constantSpeed, 1.0, tangent, parameter);
  if (pathParameter) *pathParameter = parameter;

  const EasingChannel& sc = m_easing[kEaseScale];
  const double fs = EasingValue(step, n, false, sc.acceleration, sc.easeAtStart, sc.easeAtEnd);
  const CDoublePoint scale = keys.startScale + (keys.endScale - keys.startScale) * fs;
  const EasingChannel& ac = m_easing[kEaseAngle];
  const double fa = EasingValue(step, n, false, ac.acceleration, ac.easeAtStart, ac.easeAtEnd);
  CDoublePoint angles = keys.startAngles + (keys.endAngles - keys.startAngles) * fa;

  // Where the path gives no direction the eased angles stand, since a zero tangent cannot tell
  // which way to turn.
  if (m_orientToPath && !tangent.IsZero()) {
    const double now = DirectionDegrees(tangent);
    // A missing start direction is replaced by the current one, which makes the difference 0 and
    // adds no turn.
    const double startDirection = startDir.IsZero() ? now : DirectionDegrees(startDir);
    // Here the end angles play no part: the object keeps its start angles and turns with the path.
    // A path that began at 10 degrees and now heads 55 turns angles 0 and 90 into 45 and 135. Both
    // angles get the same turn, so the skew between them does not change.
    if (m_orientOverride) {
      angles = keys.startAngles + CDoublePoint(now - startDirection, now - startDirection);
    } else if (step < n - 1) {
      // The last step (n - 1) does not come here and keeps the plain eased angles.
      const double endDirection = endDir.IsZero() ? now : DirectionDegrees(endDir);
      // d1 is the turn since the start of the path and d2 the turn still separating it from the
      // end direction. Each key's angles are turned by its own amount, and the mix then moves from
      // the first pair to the second. On a straight path both are 0 and the plain eased angles
      // come out.
      const double d1 = NormalizeAngle(now - startDirection);
      const double d2 = NormalizeAngle(now - endDirection);
      CDoublePoint turnedStart = keys.startAngles + CDoublePoint(d1, d1);
      CDoublePoint turnedEnd = keys.endAngles + CDoublePoint(d2, d2);
      // The turns were normalized, so adding them can lose or gain whole turns between the keys.
      // Without this step a key pair that spins several times could spin a different number of
      // times.
      UnwrapTurned(keys.startAngles.x, keys.endAngles.x, turnedStart.x, turnedEnd.x, d1, d2);
      UnwrapTurned(keys.startAngles.y, keys.endAngles.y, turnedStart.y, turnedEnd.y, d1, d2);
      angles = turnedStart + (turnedEnd - turnedStart) * fa;
    }
  }

  out.SetScaleRotation(scale.x, scale.y, angles.x, angles.y);
  // The path gave the place of the reference point, so its mapped offset is taken off to get the
  // translation. With the path at x 500 and the point at 100 under scale 2, the translation is
  // 300.
  const CDoublePoint mappedRef = LinearPart(scale, angles).TransformPoint(refAt(GetStartFrame() + step));
  out.SetTranslation(position - mappedRef);
  // A single NaN or infinite entry is replaced by 0 and the finite entries keep their values.
  const double* v = out.Values();
  bool finite = true;
  for (int i = 0; i < 9; ++i) finite = finite && std::isfinite(v[i]);
  if (!finite) {
    out.SetValues(Finite(v[0]), Finite(v[1]), Finite(v[2]), Finite(v[3]), Finite(v[4]), Finite(v[5]), Finite(v[6]),
                  Finite(v[7]), Finite(v[8]));
  }
}

void CEffectBase::GetMatrixAtOffset(CSimpleSymbolObj& target, int offset, CMatrix3& out, double* ratio) {
  ResolveKeys(target);
  InterpolateTransformAtStep(&target, offset, m_resolved, true, out);
  if (ratio) *ratio = GetMorphRatio(nullptr, offset);
}

// The keys are resolved into a local, from the target's placement matrix, so m_resolved is left as
// it was.
void CEffectBase::GetStartMatrix(const CSimpleSymbolObj& target, CMatrix3& out) const {
  auto& t = const_cast<CSimpleSymbolObj&>(target);
  const ResolvedKeys keys = ResolveKeyPlacement(t.GetPlacementMatrix(), t.GetCurrentReferencePointPos(GetStartFrame()));
  out.SetScaleRotation(keys.startScale.x, keys.startScale.y, keys.startAngles.x, keys.startAngles.y);
  out.SetTranslation(keys.startTranslation);
}

// The end depends on the start, so both keys are resolved as for the start matrix and only the end
// half is used.
void CEffectBase::GetEndMatrix(const CSimpleSymbolObj& target, CMatrix3& out) const {
  auto& t = const_cast<CSimpleSymbolObj&>(target);
  const ResolvedKeys keys = ResolveKeyPlacement(t.GetPlacementMatrix(), t.GetCurrentReferencePointPos(GetStartFrame()));
  out.SetScaleRotation(keys.endScale.x, keys.endScale.y, keys.endAngles.x, keys.endAngles.y);
  out.SetTranslation(keys.endTranslation);
}

// ---------------------------------------------------------------------------
// Colour

CColorTransform CEffectBase::ResolveColorTransform(const EffectKey& key, const CColorTransform& base) {
  CColorTransform out = base;
  // Only the first group of the mode word counts for colours. With none of its bits set the
  // channel keeps the base value.
  auto apply = [&out](unsigned mode, int channel, LONG mult, LONG add) {
    if (mode & ModeSetX) {
      out.SetMult(channel, mult);
      out.SetAdd(channel, add);
    } else if (mode & ModeAddX) {
      out.SetMult(channel, out.GetMult(channel) + mult);
      out.SetAdd(channel, out.GetAdd(channel) + add);
    } else if (mode & ModeSubtractX) {
      out.SetMult(channel, out.GetMult(channel) - mult);
      out.SetAdd(channel, out.GetAdd(channel) - add);
    }
  };
  // Multipliers are on a scale where 256 is 100 percent, and the cast drops the fraction: 50 gives
  // 128, 33 gives 84. Red, green and blue share one mode word, while alpha has its own.
  apply(key.colorMode, CColorTransform::kRed, LONG(key.redPercent * 2.56), key.redOffset);
  apply(key.colorMode, CColorTransform::kGreen, LONG(key.greenPercent * 2.56), key.greenOffset);
  apply(key.colorMode, CColorTransform::kBlue, LONG(key.bluePercent * 2.56), key.blueOffset);
  apply(key.alphaMode, CColorTransform::kAlpha, LONG(key.alpha * 2.56), key.alphaOffset);
  return out;
}

void CEffectBase::ComputeColorKeyStates(CSimpleSymbolObj& target, CColorTransform& start, CColorTransform& end) {
  const CColorTransform base = target.GetPlaceInfo().startCx;
  start = end = base;
  const bool startUses = m_startKey.colorMode || m_startKey.alphaMode;
  const bool endUses = m_endKey.colorMode || m_endKey.alphaMode;
  if (!startUses && !endUses) return;
  // The end builds on the resolved start. If only the start key is used, the end modes are all 0
  // and the end equals the start. If only the end key is used, the start stays the carried colour.
  const CColorTransform resolvedStart = startUses ? ResolveColorTransform(m_startKey, base) : base;
  if (startUses) start = resolvedStart;
  end = ResolveColorTransform(m_endKey, resolvedStart);
}

CColorTransform CEffectBase::InterpolateColorTransform(int step, const CColorTransform& start,
                                                       const CColorTransform& end) const {
  const int n = GetDuration();
  // An effect of one frame or less shows its end colour at once.
  if (n <= 1) return end;
  const EasingChannel& c = m_easing[kEaseColor];
  const EasingChannel& a = m_easing[kEaseAlpha];
  return EaseLerpColorTransform(start, end, step, n, false, false, c.acceleration, c.easeAtStart, c.easeAtEnd,
                                a.acceleration, a.easeAtStart, a.easeAtEnd);
}

void CEffectBase::GetColorTransformAtOffset(CSimpleSymbolObj& target, int offset, CColorTransform& out) {
  CColorTransform start, end;
  ComputeColorKeyStates(target, start, end);
  out = InterpolateColorTransform(offset, start, end);
}

void CEffectBase::GetEndColorTransform(const CSimpleSymbolObj& target, CColorTransform& out) const {
  CColorTransform start, end;
  const_cast<CEffectBase*>(this)->ComputeColorKeyStates(const_cast<CSimpleSymbolObj&>(target), start, end);
  out = end;
}

// ---------------------------------------------------------------------------
// Blend mode and filters

int CEffectBase::GetBlendModeAtOffset(int offset, int carried) {
  const int s = m_startKey.blendMode, e = m_endKey.blendMode;
  if (!s && !e) return carried;
  const int start = s ? s : carried;
  // A blend mode of 0 means unset. The end falls back to the start and the start to the carried
  // mode, so an effect with only a start mode holds it throughout. Modes are chosen, not mixed.
  return SelectForLastStep(offset, start, e ? e : start);
}

int CEffectBase::GetEndBlendMode(int carried) const {
  const int s = m_startKey.blendMode, e = m_endKey.blendMode;
  if (!s && !e) return carried;
  return e ? e : (s ? s : carried);
}

CSmartHandle<CFilterList> CEffectBase::GetFiltersAtOffset(int offset, const CSmartHandle<CFilterList>& carried) {
  // Only a null handle means unset. A list that exists but has no filters counts as set and can
  // replace the carried one.
  const bool hasStart = m_startKey.filters.GetPointer() != nullptr;
  const bool hasEnd = m_endKey.filters.GetPointer() != nullptr;
  if (!hasStart && !hasEnd) return carried;
  // A one-frame effect has no start of its own: its list is what it shows.
  // Blended from the carried list, it would keep that list's filters.
  if (!hasStart && IsInstantaneous()) return m_endKey.filters;
  const CSmartHandle<CFilterList>& start = hasStart ? m_startKey.filters : carried;
  // Unlike the blend mode, an unset end falls back to the carried list and not to the start, so an
  // effect with only start filters blends back to what the object had.
  const CSmartHandle<CFilterList>& end = hasEnd ? m_endKey.filters : carried;
  return InterpolateFilters(offset, start, end);
}

CSmartHandle<CFilterList> CEffectBase::InterpolateFilters(int step, const CSmartHandle<CFilterList>& first,
                                                          const CSmartHandle<CFilterList>& second) const {
  // Without start values there is nothing to blend from: the end list
  // arrives with the last step, as every other value does.
  if (first.IsNull()) return step + 1 >= GetDuration() ? second : first;
  // With no second list, or the same list on both sides, the first is returned as it is and no
  // blended list is made.
  if (second.IsNull() || second.GetIndex() == first.GetIndex()) return first;
  const EasingChannel& c = m_easing[kEaseFilter];
  SFilterEasing e;
  // Step and count are passed rather than a finished fraction, so the easing is left to
  // Interpolate.
  e.step = step;
  e.count = GetDuration();
  e.strength = c.acceleration;
  e.easeIn = c.easeAtStart;
  e.easeOut = c.easeAtEnd;
  CSmartHandle<CFilterList> blend;
  blend.SetPointer(first.GetPointer()->Interpolate(second.GetPointer(), e));
  return blend;
}

CSmartHandle<CFilterList> CEffectBase::GetEndFilters(const CSmartHandle<CFilterList>& carried) const {
  return m_endKey.filters.GetPointer() ? m_endKey.filters : carried;
}

bool CEffectBase::UsesBlendModesOrFilters() const {
  auto nonEmpty = [](const CSmartHandle<CFilterList>& h) { return h.GetPointer() && h.GetPointer()->GetCount() > 0; };
  // Blend modes 0 and 1 do not count as use, and neither does a filter list without entries.
  return m_startKey.blendMode > 1 || m_endKey.blendMode > 1 || nonEmpty(m_startKey.filters) ||
         nonEmpty(m_endKey.filters);
}
