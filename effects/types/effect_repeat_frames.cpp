/*
 * Replays a range of the target's earlier or later frames while the effect runs. Normalised turns
 * the stored start, length and count into a usable range, and the duration, the replay and the
 * visibility test all rely on it. Two flags, m_normalising and m_replaying, stop these methods
 * from re-entering themselves through the target's effect list or its export.
 */
#include "effects/types/effect_repeat_frames.h"

#include <algorithm>

#include "base/content/object_stream.h"
#include "model/effect_list.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffectRepeatFrames, CEffectBase, VERSIONABLE_SCHEMA | 1)

void CEffectRepeatFrames::ResetRepeat() {
  m_duration = 2;
  // A negative start counts back from the effect's own start frame: at start frame 20, -2 means
  // frame 18.
  m_loopStart = -2;
  m_loopLength = 2;
  m_repeatCount = 1;
  ClearStartKey();
  ClearEndKey();
  m_resetAtStart = 0;
  m_continueFromPrevious = 1;
}

CEffectRepeatFrames::CEffectRepeatFrames() { ResetRepeat(); }

CEffectRepeatFrames::CEffectRepeatFrames(CDorvoObj* owner) : CEffectBase(owner) { ResetRepeat(); }

void CEffectRepeatFrames::SetRange(int loopStart, int loopLength, int repeatCount) {
  m_loopStart = loopStart;
  m_loopLength = loopLength;
  m_repeatCount = repeatCount;
}

void CEffectRepeatFrames::GetScriptVariables(EffectVariables& out) {
  AddVariable(out, u"_loopstart", m_loopStart);
  AddVariable(out, u"_looplength", m_loopLength);
  AddVariable(out, u"_repeatcount", m_repeatCount);
}

// Works on a copy and leaves the stored range alone; Normalise writes the result back.
CEffectRepeatFrames::Range CEffectRepeatFrames::Normalised() const {
  Range r{m_loopStart, m_loopLength, m_repeatCount, m_duration};
  // Asking other effects for their last frame can lead back here, so a nested call gets the raw
  // values instead of recursing.
  if (m_normalising) return r;
  m_normalising = true;
  // Counts of a damaged record or a script are held to what a timeline can
  // hold, so the products below stay in range.
  constexpr long long kMaxFrames = 15000;
  long long d = std::clamp<long long>(r.duration, 0, kMaxFrames);
  long long length = std::clamp<long long>(r.length, -kMaxFrames, kMaxFrames);
  long long count = std::clamp<long long>(r.count, -kMaxFrames, kMaxFrames);
  // A missing count or length is derived from the duration: 10 frames with length 5 give count 2,
  // and with count 2 give length 5. With both missing, the whole duration is played once.
  if (count <= 0) count = length <= 0 ? 1 : d / length;
  if (length <= 0) length = count > 0 ? d / count : 0;
  count = std::max<long long>(count, 1);
  d = std::min(length * count, kMaxFrames);
  long long start = r.start;
  if (start < 0) start = std::max<long long>(0, m_startFrame + start);
  long long last = start + length - 1;
  CSymbolObj* target = GetTarget();
  if (target) {
    for (CEffectObj* e : target->GetEffectList().GetEffects()) {
      if (!e) continue;
      if (e == this) {
        // The effect must not replay itself: an end inside its own span moves to just before it, a
        // start inside to just after it.
        const long long s = m_startFrame;
        if (s <= last && last <= s + d - 1) last = s - 1;
        if (s <= start && start <= s + d - 1) start = s + d;
        continue;
      }
      const long long es = e->GetStartFrame(), ee = e->GetLastFrame();
      // Widens the range to take in whole effects: 12 to 13 touching an effect on 10 to 14 becomes
      // 10 to 14.
      if (ee >= start) start = std::min(es, start);
      if (es <= last && last < ee) last = ee;
    }
  }
  // With start frame 0 and the default range, the steps above leave start 2 and last -1; start
  // becomes -1, and ApplyAtFrame replays nothing.
  if (last < start) start = last;
  length = last - start + 1;
  r.start = int(std::clamp<long long>(start, -kMaxFrames, kMaxFrames * 2));
  r.length = int(std::clamp<long long>(length, 0, kMaxFrames));
  r.count = int(count);
  r.duration = int(d);
  m_normalising = false;
  return r;
}

void CEffectRepeatFrames::Normalise() {
  // Noted before the fields are overwritten, so a relative start stays relative: 18 at start frame
  // 20 is stored as -2 again.
  const bool relative = m_loopStart < 0;
  const Range r = Normalised();
  m_loopStart = relative ? r.start - m_startFrame : r.start;
  m_loopLength = r.length;
  m_repeatCount = r.count;
  m_duration = r.duration;
}

int CEffectRepeatFrames::GetDuration() const {
  if (m_normalising) return m_duration;
  const Range r = Normalised();
  // Stores the resolved duration, at least one frame, so that nested calls during normalising can
  // return it.
  const_cast<CEffectRepeatFrames*>(this)->m_duration = std::max(1, r.duration);
  return m_duration;
}

bool CEffectRepeatFrames::ApplyAtFrame(CSwf* writer, int step, const CMatrix3&, const CColorTransform&, int,
                                       const CSmartHandle<CFilterList>&) {
  CSymbolObj* target = GetTarget();
  if (!target || !writer || m_replaying) return true;
  const Range r = Normalised();
  if (r.length <= 0) return true;
  // Steps wrap within the range: start 18 and length 2 give 18, 19, 18, 19.
  const int source = r.start + step % r.length;
  // Nothing before the first frame to replay, nor the effect itself.
  if (source < 0 || (source >= m_startFrame && source <= GetLastFrame())) return true;
  // The export can come back to this effect, which then returns at once.
  m_replaying = true;
  target->ExportAtFrame(writer, source);
  m_replaying = false;
  return true;
}

// After the replay the target is left as it was at the range's end, so the answer comes from the
// first listed effect ending beyond that frame, or else the last one listed.
bool CEffectRepeatFrames::KeepsTargetVisible() const {
  if (!CEffectBase::KeepsTargetVisible()) return false;
  CSymbolObj* target = GetTarget();
  if (!target) return true;
  const Range r = Normalised();
  const int last = r.start + r.length - 1;
  CEffectObj* found = nullptr;
  for (CEffectObj* e : target->GetEffectList().GetEffects()) {
    if (!e) continue;
    found = e;
    if (e->GetLastFrame() > last) break;
  }
  if (found && found != this) return found->KeepsTargetVisible();
  return true;
}

void CEffectRepeatFrames::Serialize(CArchive& ar) {
  CEffectBase::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << int32_t(m_loopStart) << int32_t(m_loopLength) << int32_t(m_repeatCount);
    return;
  }
  ReadSchemaVersion(ar, kSchema);
  int32_t start = 0, length = 0, count = 0;
  ar >> start >> length >> count;
  m_loopStart = start;
  m_loopLength = length;
  m_repeatCount = count;
  // The base record read above may have set these, so the constructor's values are restored.
  ClearStartKey();
  ClearEndKey();
  m_resetAtStart = 0;
  m_continueFromPrevious = 1;
}
