/*
 * Draws motion blur as the object itself plus a stack of copies at the depths directly below it.
 * At each step ApplyAtFrame exports the object first and then derives the copies from the matrix
 * and colours recorded in the target's place info, so that order can't be reversed. m_copiesPlaced
 * remembers between steps whether copies are on the display list; it goes to the writer with each
 * copy and decides whether RemoveCopies has work to do. The amount and mode must not change during
 * a run, because removal works out the depths from them again.
 */
#include "effects/types/effect_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/content/object_stream.h"
#include "base/values/double_rect.h"
#include "base/values/scalar.h"
#include "model/doc_root.h"
#include "model/symbol_obj.h"
#include "model/util/script_text.h"
#include "platform/archive.h"
#include "platform/archive_read.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CEffectBlur, CEffectBase, VERSIONABLE_SCHEMA | 3)

void CEffectBlur::ResetBlur() {
  m_duration = 20;
  m_mode = kZoom;
  m_blurDirection = 0;
  m_beginClear = 0;
  m_amount = 5;
  m_scale = 20;
  m_acceleration = 0;
  m_easeAtStart = m_easeAtEnd = 0;
  m_fadeWhenBlurred = 1;
}

CEffectBlur::CEffectBlur() { ResetBlur(); }

CEffectBlur::CEffectBlur(CDorvoObj* owner) : CEffectBase(owner) { ResetBlur(); }

void CEffectBlur::GetScriptVariables(EffectVariables& out) {
  AddVariable(out, u"_blurmode", m_mode);
  AddVariable(out, u"_blurdirection", m_blurDirection);
  AddVariable(out, u"_beginclear", m_beginClear);
  AddVariable(out, u"_bluramount", m_amount);
  AddVariable(out, u"_blurscale", m_scale);
  AddVariable(out, u"_bluracceleration", m_acceleration);
  AddVariable(out, u"_blureaseatstart", m_easeAtStart);
  AddVariable(out, u"_blureaseatend", m_easeAtEnd);
  AddVariable(out, u"_fadewhenblurred", m_fadeWhenBlurred);
}

// An amount of 5 gives 5 copies, or 9 when mirrored: five pairs make ten images, and the object is
// one of them. The limit of 1000 is repeated wherever the amount is used, so the counts agree.
int CEffectBlur::GetExtraPlacements() const {
  const int n = std::clamp(m_amount, 0, 1000);
  return m_mode == kMirror ? std::max(0, 2 * n - 1) : n;
}

// Layers of equal alpha multiply what they let through, so each must let through the (n + 1)th
// root of the whole. For c = 256 and amount 5 the stack lets 0.1 through, each of the 6 layers
// about 0.68, and the result is 81.6 before rounding.
LONG CEffectBlur::StackAlpha(double c, int amount) {
  const int n = std::clamp(amount, 0, 1000);
  const double cover = std::clamp(1 - 0.9 * c / 256, 0.0, 1.0);
  return ClampRound((1 - std::pow(cover, 1.0 / (n + 1))) * 256);
}

// The layers' alphas rise in equal parts up to the result, which leaves no simple root to take,
// hence the search. With one layer and a cover of 230.4 it closes in on 230.4. Ten halvings bring
// the interval from 256 to 0.25.
double CEffectBlur::SolveBlurAlpha(int layers, double cover) {
  layers = std::clamp(layers, 1, 1001);
  const double want = 1 - cover / 256;
  double lo = 0, hi = 256;
  while (hi - lo >= 0.5) {
    const double mid = (lo + hi) / 2;
    double product = 1;
    for (int k = 1; k <= layers; ++k) product *= 1 - mid * k / (256.0 * layers);
    // A larger alpha lets less through, so a product below the wanted value means that mid is too
    // opaque and becomes the upper limit.
    if (product < want) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return (lo + hi) / 2;
}

double CEffectBlur::Fraction(int step) const {
  double f = EasingValue(step, GetDuration(), true, m_acceleration, m_easeAtStart != 0, m_easeAtEnd != 0);
  // The fallback is set before the reversal: an unusable easing value shows the object clear, or
  // fully blurred when the effect begins clear.
  if (!std::isfinite(f)) f = 1;
  return m_beginClear ? 1 - f : f;
}

// Needs the target exported beforehand, since the character and depth come from its place info. A
// copy that would fall below depth 1 is left out, and RemoveCopies skips the same depths.
void CEffectBlur::PlaceCopy(CSwf* writer, int index, const CMatrix3& matrix, const CColorTransform& cx) {
  CSymbolObj* target = GetTarget();
  const CPlaceInfo& place = target->GetPlaceInfo();
  if (place.characterId <= 0 || place.depth - index < 1) return;
  writer->WritePlaceObject(place.characterId, &matrix, &cx, 0, nullptr, place.depth - index, m_copiesPlaced, nullptr,
                           0, 0);
}

// Does nothing unless copies were placed, so a second call, as on the last step of an effect that
// begins clear, writes no further remove tags.
void CEffectBlur::RemoveCopies(CSwf* writer) {
  CSymbolObj* target = GetTarget();
  if (!m_copiesPlaced || !target || !writer) return;
  m_copiesPlaced = false;
  const int depth = target->GetPlaceInfo().depth;
  for (int i = 1; i <= GetExtraPlacements(); ++i)
    if (depth - i >= 1) writer->WriteRemoveObject2(depth - i);
}

// The copies go first, as their depths are counted down from the one in the target's place info.
void CEffectBlur::RemoveTargetFromDisplay(CSwf* writer) {
  RemoveCopies(writer);
  CEffectBase::RemoveTargetFromDisplay(writer);
}

void CEffectBlur::PrepareKeyStates(CSwf* writer, bool previousVisible) {
  // The effect starts with none of its copies on the display list, also in
  // a compile of one frame inside it (the stage's), after an earlier compile
  // that left them placed.
  m_copiesPlaced = false;
  CEffectBase::PrepareKeyStates(writer, previousVisible);
}

bool CEffectBlur::ApplyAtFrame(CSwf* writer, int step, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                               const CSmartHandle<CFilterList>& filters) {
  CSymbolObj* target = GetTarget();
  if (!target || !writer) return true;
  if (step == 0) m_copiesPlaced = false;
  const int n = GetDuration();
  // With a duration of one frame, step 0 is already the last step, and no blur is drawn.
  if (step >= n - 1) {
    // The last step: the copies go; the object ends clear (placed as it
    // is) or, beginning clear, blurred away.
    RemoveCopies(writer);
    if (m_beginClear) {
      RemoveTargetFromDisplay(writer);
      return true;
    }
    target->ExportFrame(writer, matrix, cx, blend, filters, false, 0);
    return true;
  }
  if (m_mode == kSlide) {
    ApplySlide(writer, *target, step, matrix, cx, blend, filters);
    return true;
  }
  const double f = Fraction(step);
  auto ease = [f](double blurred, double clear) { return blurred + (clear - blurred) * f; };
  CColorTransform stack = cx;
  if (m_mode != kSlide) {
    double c = cx.GetMult(CColorTransform::kAlpha);
    // With fading on, the whole stack's alpha follows the eased fraction: a multiplier of 256
    // counts as 128 halfway. StackAlpha then divides it among the layers.
    if (m_fadeWhenBlurred) c = ease(0, c);
    stack.Set(StackAlpha(c, m_amount), cx.GetMult(1), cx.GetMult(2), cx.GetMult(3), cx.GetAdd(0), cx.GetAdd(1),
              cx.GetAdd(2), cx.GetAdd(3));
  }
  const int copies = GetExtraPlacements();
  if (m_mode == kMirror && copies > 0) {
    // Pairs of copies to both sides, the object the first copy of the
    // first pair.
    const CDoubleRect b = matrix.TransformRect(target->GetBoundsRect(writer, false, false, -2));
    const double scale = m_scale / 100.0;
    std::vector<CDoublePoint> offsets;
    for (int k = 1; k <= std::clamp(m_amount, 0, 1000); ++k) {
      // The half step spaces the images evenly across the centre. For a width of 1000 twips and a
      // scale of 20 the first pair lies at -100 and 100, the second at -300 and 300.
      const double dx = (k - 0.5) * b.Width() * scale, dy = (k - 0.5) * b.Height() * scale;
      CDoublePoint a, z;
      switch (m_blurDirection) {
        case 1: a = {0, -dy}; z = {0, dy}; break;
        case 2: a = {-dx, dy}; z = {dx, -dy}; break;
        case 3: a = {-dx, -dy}; z = {dx, dy}; break;
        default: a = {-dx, 0}; z = {dx, 0}; break;
      }
      // The offsets shrink to zero as the fraction reaches 1, which closes the stack onto the
      // object.
      offsets.push_back(a * (1 - f));
      offsets.push_back(z * (1 - f));
    }
    CMatrix3 own = matrix;
    own.Translate(offsets[0]);
    target->ExportFrame(writer, own, stack, blend, filters, false, 0);
    const CMatrix3 written = target->GetPlaceInfo().writtenMatrix;
    // The written matrix already contains the first offset, so each copy is moved by the
    // difference from it.
    for (int i = 1; i < int(offsets.size()) && i <= copies; ++i) {
      CMatrix3 m = written;
      m.Translate(offsets[size_t(i)] - offsets[0]);
      PlaceCopy(writer, i, m, target->GetPlaceInfo().writtenCx);
    }
    m_copiesPlaced = true;
    return true;
  }
  target->ExportFrame(writer, matrix, stack, blend, filters, false, 0);
  if (m_mode == kZoom && copies > 0) {
    // Copies scaled up about the object's own origin.
    const CMatrix3 written = target->GetPlaceInfo().writtenMatrix;
    for (int i = 1; i <= copies; ++i) {
      // With a scale of 20 the fifth copy starts at twice the object's size, is at 1.5 halfway and
      // ends at 1.
      const double k = ease(1 + i * m_scale / 100.0, 1);
      CMatrix3 s;
      // Direction 0 stretches in width only, 1 in height only, any other value in both.
      s.SetScale(m_blurDirection == 1 ? 1 : k, m_blurDirection == 0 ? 1 : k);
      PlaceCopy(writer, i, s.Multiply(written), target->GetPlaceInfo().writtenCx);
    }
    m_copiesPlaced = true;
  }
  return true;
}

// Object and copies run along one line at equal speed. Each covers d * (1 + n * f), so their
// spacing stays constant until they are held at the resting place. With 5 copies and a scale of
// 20, f is 0.02 and the path is 1.1 times d.
void CEffectBlur::ApplySlide(CSwf* writer, CSymbolObj& target, int step, const CMatrix3& matrix,
                             const CColorTransform& cx, int blend, const CSmartHandle<CFilterList>& filters) {
  const int n = std::clamp(m_amount, 0, 1000);
  const CDoublePoint rest = matrix.GetTranslation();
  const CDoubleRect b = matrix.TransformRect(target.GetBoundsRect(writer, false, false, -2));
  IDocRoot* doc = target.GetDocRootInterface();
  const CSize stage = doc ? doc->GetStageSize() : CSize(550, 400);
  const double w = stage.cx * 20.0, h = stage.cy * 20.0;
  const double f = m_scale / 1000.0;
  // The travel that takes the object just beyond the stage on its side.
  CDoublePoint d;
  // Bounds and stage are both in twips. On a stage 11000 wide, an object whose left edge is at
  // 2000 travels 9000 to leave on the right.
  switch (m_blurDirection) {
    case 1: d = {w - b.left, 0}; break;
    case 2: d = {-b.right, -b.bottom}; break;
    case 3: d = {0, -b.bottom}; break;
    case 4: d = {w - b.left, -b.bottom}; break;
    case 5: d = {-b.right, h - b.top}; break;
    case 6: d = {0, h - b.top}; break;
    case 7: d = {w - b.left, h - b.top}; break;
    default: d = {-b.right, 0}; break;
  }
  double t = EasingValue(step, GetDuration(), true, m_acceleration, m_easeAtStart != 0, m_easeAtEnd != 0);
  if (!std::isfinite(t)) t = 1;
  // A copy at the resting place or past it stands on the resting place.
  auto settle = [&](CDoublePoint p) {
    // Past means on the side of the resting place away from d. Diagonal directions are judged by y
    // alone, because x and y reach the resting place together.
    const bool past = m_blurDirection == 0   ? p.x >= rest.x
                      : m_blurDirection == 1 ? p.x <= rest.x
                      : m_blurDirection <= 4 ? p.y >= rest.y
                                             : p.y <= rest.y;
    return past ? rest : p;
  };
  std::vector<CDoublePoint> at;
  for (int i = 0; i <= n; ++i) {
    const int j = n - i;
    // Entering, the object leads and copy i starts i * f of the travel further out; the last copy
    // arrives exactly at t = 1. Leaving, copy i starts behind the resting place and is held there
    // until its turn comes.
    const CDoublePoint from = m_beginClear ? rest - d * (f * i) : rest + d * (1 + i * f);
    const CDoublePoint to = m_beginClear ? rest + d * (1 + j * f) : rest - d * (f * j);
    at.push_back(settle(from + (to - from) * t));
  }
  // The object carries the most alpha; with "fade when blurred" the copies
  // fade out along the trail.
  const double r = SolveBlurAlpha(n + 1, 0.9 * cx.GetMult(CColorTransform::kAlpha));
  auto alphaOf = [&](int i) -> LONG {
    if (!m_fadeWhenBlurred) return ClampRound(r);
    // With 5 copies, copy 2 takes 0.6 of the object's alpha and the last one 0.
    return n == 0 ? 0 : ClampRound(r * (1 - double(i) / n));
  };
  auto withAlpha = [&](const CColorTransform& base, LONG a) {
    CColorTransform c = base;
    c.SetMult(CColorTransform::kAlpha, a);
    return c;
  };
  CMatrix3 own = matrix;
  own.SetTranslation(at[0]);
  target.ExportFrame(writer, own, withAlpha(cx, alphaOf(0)), blend, filters, false, 0);
  const CMatrix3 written = target.GetPlaceInfo().writtenMatrix;
  for (int i = 1; i <= n; ++i) {
    CMatrix3 m = written;
    m.Translate(at[size_t(i)] - at[0]);
    PlaceCopy(writer, i, m, withAlpha(target.GetPlaceInfo().writtenCx, alphaOf(i)));
  }
  // Set only after the loop: the first step's copies must all be passed to the writer as new.
  m_copiesPlaced = n > 0;
}

void CEffectBlur::Serialize(CArchive& ar) {
  CEffectBase::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << int32_t(m_blurDirection) << int32_t(m_amount) << int32_t(m_beginClear)
       << int32_t(m_blurDirection) << int32_t(m_scale) << int32_t(m_mode) << m_acceleration << int32_t(m_easeAtStart)
       << int32_t(m_easeAtEnd) << int32_t(m_fadeWhenBlurred);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  auto i = [&]() { return int(ReadArchived<int32_t>(ar)); };
  if (v >= 1) {
    m_blurDirection = i();
    m_amount = i();
    m_beginClear = i();
    // The direction stands twice in the record, and the second value is the one kept. Both reads
    // are needed to stay in step with the stored fields.
    m_blurDirection = i();
    m_scale = i();
    m_mode = i();
  }
  if (v >= 2) {
    m_acceleration = ReadArchived<double>(ar);
    m_easeAtStart = i();
    m_easeAtEnd = i();
  } else {
    m_acceleration = 0;
    m_easeAtStart = m_easeAtEnd = 0;
  }
  m_fadeWhenBlurred = v >= 3 ? i() : 1;
}
