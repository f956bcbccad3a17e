// The sound and video settings of an effect: the volume envelope over the
// target's chain of effects, the picture adjustments, the encoding
// overrides inherited along the list, and the volume summary of the trees.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/values/scalar.h"
#include "effects/effect_base.h"
#include "model/effect_list.h"
#include "model/media_core.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "model/video_coding_plan.h"
#include "model/util/script_text.h"
#include "platform/resources.h"

namespace {

// Volumes are doubles that also carry marker values such as kVolumePrevious, so they are compared
// with a small tolerance instead of exactly.
bool Near(double a, double b) { return IsNearValue(a, b, 1e-10); }

// The effects of the list that holds `e`, up to and including it.
std::vector<const CEffectBase*> EffectsUpTo(const CEffectBase& e) {
  std::vector<const CEffectBase*> out;
  const CDorvoObj* list = e.GetParentObj();
  // The result always holds at least `e`, and `e` is its last entry. PreviousVolumeOf relies on
  // this when it takes the front without a check. An effect without a parent list stands alone.
  if (!list) return {&e};
  const CDorvoObjList& children = list->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    // Children that are not effects of this class are skipped and do not end the walk.
    auto* c = DYNAMIC_DOWNCAST(CEffectBase, children.GetNext(pos));
    if (!c) continue;
    out.push_back(c);
    if (c == &e) return out;
  }
  return {&e};
}

// Start left, start right, end left, end right. A negative value means that side is not set.
struct SVolumes {
  double sl, sr, el, er;
};

SVolumes Stored(const CEffectBase& e) {
  double v[4];
  e.GetVolumeSettings(v);
  return {v[0], v[1], v[2], v[3]};
}

// Each side falls back on its own, so an effect may set the left start and carry on the right. NaN
// fails the comparison and also falls back.
StereoVolume StartFrom(const SVolumes& v, const StereoVolume& previous) {
  return {v.sl >= 0 ? v.sl : previous.left, v.sr >= 0 ? v.sr : previous.right};
}

// A negative end has two meanings: kVolumePrevious returns to the volume before the effect, and
// other negative values hold the start. With a previous volume of 0.8 and a start of 0.5, the end
// is 0.8 in the first case and 0.5 in the second.
StereoVolume EndFrom(const SVolumes& v, const StereoVolume& start, const StereoVolume& previous) {
  auto one = [](double stored, double startValue, double previousValue) {
    if (stored >= 0) return stored;
    return Near(stored, kVolumePrevious) ? previousValue : startValue;
  };
  return {one(v.el, start.left, previous.left), one(v.er, start.right, previous.right)};
}

// The previous volume of the first effect of a list: full, except that a
// fade in starts from silence.
StereoVolume FirstPrevious(const SVolumes& v) {
  // Without this case a fade in at the head of the list would run from full to full and be
  // inaudible as a fade.
  const bool fadeIn = v.sl < 0 && v.sr < 0 && Near(v.el, 1) && Near(v.er, 1);
  return fadeIn ? StereoVolume{0, 0} : StereoVolume{1, 1};
}

// The volume an effect leaves, walking the list from its head.
StereoVolume PreviousVolumeOf(const CEffectBase& e) {
  const std::vector<const CEffectBase*> chain = EffectsUpTo(e);
  StereoVolume previous = FirstPrevious(Stored(*chain.front()));
  // The loop stops before `e` itself, so the result is what `e` starts from. Example: if the first
  // effect fades out, the previous volume goes from 1 to 0, and a second effect with an unset
  // start begins at 0. Nothing is cached: each call walks the list from its head, so changes to
  // earlier effects show at once.
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    const SVolumes v = Stored(*chain[i]);
    previous = EndFrom(v, StartFrom(v, previous), previous);
  }
  return previous;
}

int Percent(double v) {
  // The value is limited before the cast because converting a double outside the int range is
  // undefined. 0.756 shows as 76.
  const double p = std::round(v * 100);
  return std::isfinite(p) ? int(std::clamp(p, -1e6, 1e6)) : 0;
}

// Equal sides are shown once, 0.5 and 0.75 as "50%:75%". On a mono track only the left value is
// shown.
CString PairText(double left, double right, bool mono) {
  if (mono || Near(left, right)) return CString::FromInt(Percent(left)) + u"%";
  return CString::FromInt(Percent(left)) + u"%:" + CString::FromInt(Percent(right)) + u"%";
}

// The media of a video or sound target (a clip's own stream inside it).
CSmartHandle<CMediaCore> MediaOf(const CEffectBase& e) {
  CSymbolObj* target = e.GetTarget();
  if (!target) return {};
  return target->GetMediaCore();
}

}  // namespace

// A value outside its range counts as unset, so the test depends on the index: -0.5 is a set
// contrast but an unset resolution, whose range starts at 0.
bool IsVideoValueSet(int index, double value) {
  // NaN is unset as well: it is no value to show or ramp to.
  switch (index) {
    case VideoAdjustments::kHue: return value >= -180 && value <= 180;
    case VideoAdjustments::kResolution: return value >= 0 && value <= 1;
    default: return value >= -1 && value <= 1;
  }
}

void VolumePresetValues(int preset, const StereoVolume& start, const StereoVolume& end, double out[4]) {
  // Each row has the order of GetVolumeSettings: start left, start right, end left, end right. A
  // negative entry leaves that value unset.
  static const double kTable[9][4] = {{-1, -1, -1, -1}, {1, 1, 1, 1},  {0, 0, 0, 0},
                                      {-1, -1, 1, 1},   {-1, -1, 0, 0}, {-1, 0, -1, 0},
                                      {0, -1, 0, -1},   {-1, 0, 0, -2}, {0, -1, -2, 0}};
  if (preset >= 0 && preset < 9) {
    std::copy(kTable[preset], kTable[preset] + 4, out);
    return;
  }
  auto clamp = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
  // A ramp leaves the start unset, so it begins at the previous volume. A jump leaves the end
  // unset, so it holds its start. Other presets beyond the table take all four values from the
  // arguments, limited to 0 to 1.
  const bool startFromPage = preset != kVolumeRampTo, endFromPage = preset != kVolumeJumpTo;
  out[0] = startFromPage ? clamp(start.left) : -1;
  out[1] = startFromPage ? clamp(start.right) : -1;
  out[2] = endFromPage ? clamp(end.left) : -1;
  out[3] = endFromPage ? clamp(end.right) : -1;
}

namespace {

// The rules of the summary in order; -1 for "all four equal to another
// value" (the summary shows the display name there).
int ClassifyVolumes(const double v[4]) {
  const double sl = v[0], sr = v[1], el = v[2], er = v[3];
  // This has to come first: four unset values would also match the equality test below and the
  // jump test further down.
  if (sl < 0 && sr < 0 && el < 0 && er < 0) return kVolumeUnchanged;
  // Four equal values are a reset at 1 and a mute at 0. Any other level, such as 0.5 on all four,
  // gives -1, which callers must handle apart from the preset numbers.
  if (Near(sl, sr) && Near(sl, el) && Near(sl, er)) {
    if (Near(sl, 1)) return kVolumeReset;
    if (Near(sl, 0)) return kVolumeMute;
    return -1;
  }
  // The fades are tested before the general ramp, because -1, -1, 1, 1 also fits a ramp to 100
  // percent.
  if (sl < 0 && sr < 0 && Near(el, 1) && Near(er, 1)) return kVolumeFadeIn;
  if (sl < 0 && sr < 0 && Near(el, 0) && Near(er, 0)) return kVolumeFadeOut;
  if (sl < 0 && Near(sr, 0) && el < 0 && Near(er, 0)) return kVolumeLeftOnly;
  if (sr < 0 && Near(sl, 0) && er < 0 && Near(el, 0)) return kVolumeRightOnly;
  if (sl < 0 && Near(sr, 0) && Near(el, 0) && Near(er, kVolumePrevious)) return kVolumePanLeftToRight;
  if (sr < 0 && Near(sl, 0) && Near(er, 0) && Near(el, kVolumePrevious)) return kVolumePanRightToLeft;
  // These two compare with -1 itself, not with any negative value, so an end of kVolumePrevious
  // does not pass for an unset one unless it is that close to -1.
  if (Near(el, -1) && Near(er, -1)) return kVolumeJumpTo;
  if (Near(sl, -1) && Near(sr, -1)) return kVolumeRampTo;
  return kVolumeCustom;
}

}  // namespace

int VolumePresetOf(const double values[4]) {
  // The -1 result has no preset of its own, so it becomes kVolumeCustom here, while
  // GetVolumeSummary treats it separately.
  const int kind = ClassifyVolumes(values);
  return kind < 0 ? kVolumeCustom : kind;
}

// ---------------------------------------------------------------------------
// Volumes

void CEffectBase::GetVolumeSettings(double out[4]) const {
  out[0] = m_startVolumeLeft;
  out[1] = m_startVolumeRight;
  out[2] = m_endVolumeLeft;
  out[3] = m_endVolumeRight;
}

// Values are stored as given, without a range check. Unset markers must survive here, and the
// limits are applied later, when a gain is read.
void CEffectBase::SetVolumeSettings(const double v[4]) {
  m_startVolumeLeft = v[0];
  m_startVolumeRight = v[1];
  m_endVolumeLeft = v[2];
  m_endVolumeRight = v[3];
}

StereoVolume CEffectBase::GetPreviousVolume() const { return PreviousVolumeOf(*this); }

// The caller supplies the previous volume here, whereas ResolveEndVolume and VolumeAtStep work it
// out from the list.
StereoVolume CEffectBase::ResolveStartVolume(const StereoVolume& previous) const {
  return StartFrom(Stored(*this), previous);
}

StereoVolume CEffectBase::ResolveEndVolume() const {
  const StereoVolume previous = GetPreviousVolume();
  const SVolumes v = Stored(*this);
  return EndFrom(v, StartFrom(v, previous), previous);
}

void CEffectBase::VolumeAtStep(int step, StereoVolume& at, StereoVolume& next) const {
  const StereoVolume previous = GetPreviousVolume();
  const SVolumes v = Stored(*this);
  const StereoVolume start = StartFrom(v, previous), end = EndFrom(v, start, previous);
  const EasingChannel& c = m_easing[kEaseAudio];
  // A step needs the volume at its beginning and at its end, so the easing runs over one position
  // more than there are frames. Duration 4 gives a count of 5, and the last step, 3, reads
  // positions 3 and 4. The lower limit keeps the count at 1 or more.
  const double count = double(std::max(GetDuration(), 0)) + 1;
  auto at_ = [&](int s) {
    const double f = EasingValue(s, count, true, c.acceleration, c.easeAtStart, c.easeAtEnd);
    return StereoVolume{start.left + (end.left - start.left) * f, start.right + (end.right - start.right) * f};
  };
  at = at_(step);
  // The end of one step is computed exactly as the start of the next, so neighbouring frames meet
  // without a jump in volume.
  next = at_(step + 1);
}

bool CEffectBase::GetVolumeRampAtOffset(int offset, double& startLeft, double& startRight, double& endLeft,
                                        double& endRight) const {
  StereoVolume a, b;
  VolumeAtStep(offset, a, b);
  // A damaged record must not reach the sound writer as a gain it cannot
  // use: volumes are fractions of the source, never negative or NaN.
  auto gain = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 16.0) : 1.0; };
  // The first pair is the gain at the beginning of the frame and the second pair the gain at its
  // end. A value that is not finite becomes 1, and others are held between 0 and 16.
  startLeft = gain(a.left);
  startRight = gain(a.right);
  endLeft = gain(b.left);
  endRight = gain(b.right);
  return true;
}

bool CEffectBase::SilencesTarget() const {
  if (IsRemoveEffect()) return true;
  // The resolved end is tested, not the stored one, so an effect with unset volumes that follows a
  // fade out counts as silencing too.
  const StereoVolume end = ResolveEndVolume();
  return Near(end.left, 0) && Near(end.right, 0);
}

bool CEffectBase::IsOnMonoSoundtrack() const {
  CSymbolObj* target = GetTarget();
  // Without a target, a parent or a scene timeline the answer is false, and the summary then shows
  // both sides.
  CDorvoObj* parent = target ? target->GetParentObj() : nullptr;
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, parent ? parent->GetEnclosingTimeline() : nullptr);
  return timeline && timeline->GetSoundtrackChannels() == 1;
}

CString CEffectBase::GetVolumeSummary() const {
  double v[4];
  GetVolumeSettings(v);
  const bool mono = IsOnMonoSoundtrack();
  switch (ClassifyVolumes(v)) {
    case kVolumeUnchanged: return LoadString(33218);
    case kVolumeReset: return LoadString(33237);
    case kVolumeMute: return LoadString(33217);
    case -1: return LoadString(GetDisplayNameId());
    case kVolumeFadeIn: return LoadString(33177);
    case kVolumeFadeOut: return LoadString(33178);
    case kVolumeLeftOnly: return LoadString(33198);
    case kVolumeRightOnly: return LoadString(33239);
    case kVolumePanLeftToRight: return LoadString(33227);
    case kVolumePanRightToLeft: return LoadString(33228);
    // A jump names only its start pair and a ramp only its end pair, since the other pair is
    // unset. The general text shows both.
    case kVolumeJumpTo: return FormatString(33194, PairText(v[0], v[1], mono));
    case kVolumeRampTo: return FormatString(33235, PairText(v[2], v[3], mono));
    default: return FormatString(33159, PairText(v[0], v[1], mono), PairText(v[2], v[3], mono));
  }
}

// ---------------------------------------------------------------------------
// Video

namespace {

// Each value is replaced on its own, so setting only the hue leaves the contrast and the rest at
// the fallback.
VideoAdjustments Resolve(const double stored[5], DWORD storedBackground, const VideoAdjustments& fallback) {
  VideoAdjustments out = fallback;
  for (int i = 0; i < VideoAdjustments::kCount; ++i)
    if (IsVideoValueSet(i, stored[i])) out.values[i] = stored[i];
  // Numbers from kFirstUnsetBackground upward stand for no background of its own.
  if (storedBackground < kFirstUnsetBackground) out.background = storedBackground;
  return out;
}

bool AnySet(const double stored[5], DWORD background) {
  for (int i = 0; i < VideoAdjustments::kCount; ++i)
    if (IsVideoValueSet(i, stored[i])) return true;
  return background < kFirstUnsetBackground;
}

BYTE LerpByte(BYTE a, BYTE b, double f) {
  // Easing may go past either end, so the result is limited before it is cast to a byte and cannot
  // wrap round. From 10 to 20 at 0.25 gives 12.5, rounded to 13.
  const double v = std::round(a + (double(b) - a) * f);
  return BYTE(std::isfinite(v) ? std::clamp(v, 0.0, 255.0) : a);
}

}  // namespace

VideoAdjustments CEffectBase::ResolveStartVideo(const VideoAdjustments& current) const {
  return Resolve(m_startVideo, m_startBackground, current);
}

VideoAdjustments CEffectBase::ResolveEndVideo(const VideoAdjustments& current) const {
  // Unset end values fall back to the resolved start, and unset start values to the current look,
  // so a value set only at the start is held to the end.
  return Resolve(m_endVideo, m_endBackground, ResolveStartVideo(current));
}

VideoAdjustments CEffectBase::ResolveVideoAfter(const VideoAdjustments& current) const {
  // What later effects inherit: the end look if the effect has any end setting, else its start
  // look, else the look that came in.
  if (AnySet(m_endVideo, m_endBackground)) return ResolveEndVideo(current);
  if (AnySet(m_startVideo, m_startBackground)) return ResolveStartVideo(current);
  return current;
}

VideoAdjustments CEffectBase::VideoAtStep(int step, const VideoAdjustments& current) const {
  const VideoAdjustments a = ResolveStartVideo(current), b = ResolveEndVideo(current);
  const EasingChannel& c = m_easing[kEaseVideo];
  const double f = EasingValue(step, GetDuration(), false, c.acceleration, c.easeAtStart, c.easeAtEnd);
  VideoAdjustments out;
  // Every value runs straight from start to end, hue included: from -170 to 170 it passes through
  // 0 and does not wrap at 180.
  for (int i = 0; i < VideoAdjustments::kCount; ++i) out.values[i] = a.values[i] + (b.values[i] - a.values[i]) * f;
  // The three colour bytes are mixed separately, because mixing the whole number would carry from
  // one channel into the next. 0x00FF00 towards 0 at 0.5 gives 0x008000.
  out.background = DWORD(LerpByte(BYTE(a.background), BYTE(b.background), f)) |
                   DWORD(LerpByte(BYTE(a.background >> 8), BYTE(b.background >> 8), f)) << 8 |
                   DWORD(LerpByte(BYTE(a.background >> 16), BYTE(b.background >> 16), f)) << 16;
  return out;
}

// ---------------------------------------------------------------------------
// Encoding overrides

namespace {

// Walks back from `e` to the first effect that sets the value; `media` when
// none does.
template <class IsSet, class Value>
int Inherited(const CEffectBase& e, IsSet isSet, Value value, int media) {
  const std::vector<const CEffectBase*> chain = EffectsUpTo(e);
  // The walk starts at `e` itself, so its own setting wins over earlier ones. Test and value are
  // applied to the same effect.
  for (size_t i = chain.size(); i-- > 0;)
    if (isSet(*chain[i])) return value(*chain[i]);
  return media;
}

}  // namespace

// The accessors of the stored overrides, for the walk above.
struct EffectEncodingFields {
  static int KeyframeInterval(const CEffectBase& e) { return e.m_keyframeInterval; }
  static int KeyframeQuality(const CEffectBase& e) { return e.m_keyframeQuality; }
  static int InterframeQuality(const CEffectBase& e) { return e.m_interframeQuality; }
  static int KeyframeBlock(const CEffectBase& e) { return e.m_keyframeBlock; }
  static int InterframeBlock(const CEffectBase& e) { return e.m_interframeBlock; }
  static int VideoOption(const CEffectBase& e) { return e.m_videoOption; }
  static int VideoOptionFlag(const CEffectBase& e) { return e.m_videoOptionFlag; }
  // Qualities and block sizes count only as pairs. If one of the two is unset, the whole effect is
  // passed over, so both numbers always come from the same effect. A quality of 0 is unset, but a
  // block size of 0 is set.
  static bool QualitySet(const CEffectBase& e) { return e.m_keyframeQuality > 0 && e.m_interframeQuality > 0; }
  static bool BlockSet(const CEffectBase& e) { return e.m_keyframeBlock >= 0 && e.m_interframeBlock >= 0; }
};

namespace {
using F = EffectEncodingFields;

MediaEncodingSettings MediaSettingsOf(const CEffectBase& e) {
  // A target without media gives default settings, which then serve as the fallback of the getters
  // below.
  CSmartHandle<CMediaCore> core = MediaOf(e);
  if (!core.GetPointer()) return {};
  return core->GetEncodingSettings();
}
}  // namespace

int CEffectBase::GetKeyframeInterval() const {
  return Inherited(
      *this, [](const CEffectBase& e) { return F::KeyframeInterval(e) >= 0; }, F::KeyframeInterval,
      MediaSettingsOf(*this).keyframeInterval);
}
int CEffectBase::GetKeyframeQuality() const {
  return Inherited(*this, F::QualitySet, F::KeyframeQuality, MediaSettingsOf(*this).keyframeQuality);
}
int CEffectBase::GetInterframeQuality() const {
  return Inherited(*this, F::QualitySet, F::InterframeQuality, MediaSettingsOf(*this).interframeQuality);
}
int CEffectBase::GetKeyframeBlock() const {
  return Inherited(*this, F::BlockSet, F::KeyframeBlock, MediaSettingsOf(*this).keyframeBlock);
}
int CEffectBase::GetInterframeBlock() const {
  return Inherited(*this, F::BlockSet, F::InterframeBlock, MediaSettingsOf(*this).interframeBlock);
}
int CEffectBase::GetVideoOption() const {
  return Inherited(
      *this, [](const CEffectBase& e) { return F::VideoOption(e) >= 0; }, F::VideoOption,
      MediaSettingsOf(*this).videoOption);
}
// The flag has no unset value of its own. It is taken from the nearest effect that sets the video
// option, so option and flag always belong together.
int CEffectBase::GetVideoOptionFlag() const {
  return Inherited(
      *this, [](const CEffectBase& e) { return F::VideoOption(e) >= 0; }, F::VideoOptionFlag,
      MediaSettingsOf(*this).videoOptionFlag);
}

namespace {

// The look of each picture as the effects leave it: an effect under way
// gives its values at the picture's step, one that has ended leaves its
// final values to the effects after it. The plan keeps the looks only when
// one differs from the media's own.
void PlanVideoLooks(CSymbolObj& object, const std::vector<CEffectObj*>& effects, long long base,
                    VideoCodingPlan& plan) {
  CSmartHandle<CMediaCore> core = object.GetMediaCore();
  VideoAdjustments own;
  // White is the background when there is no media. Only the lower 24 bits are kept, so the
  // comparison with each look below is between plain colours.
  own.background = core.GetPointer() ? DWORD(core->GetBackgroundColor()) & 0xFFFFFF : 0xFFFFFF;
  std::vector<const CEffectBase*> chain;
  for (const CEffectObj* o : effects)
    if (const auto* e = dynamic_cast<const CEffectBase*>(o)) chain.push_back(e);
  std::vector<VideoLook> looks(plan.size());
  bool changed = false;
  for (size_t p = 0; p < looks.size(); ++p) {
    const long long frame = base + (long long)p;
    VideoAdjustments at = own;
    for (const CEffectBase* e : chain) {
      // A later start does not end the walk, so the effects need not be sorted by start frame for
      // this test.
      if (e->GetStartFrame() > frame) continue;
      // The last frame is not treated as under way: it takes the final values directly. For an
      // effect from frame 10 to 20, frame 15 shows step 5 and frame 20 the finished look. An
      // effect under way ends the walk, so effects after it in the list do not affect this
      // picture.
      if (frame < e->GetLastFrame()) {
        at = e->VideoAtStep(int(frame - e->GetStartFrame()), at);
        break;
      }
      at = e->ResolveVideoAfter(at);
    }
    VideoLook& look = looks[p];
    look.background = at.background & 0xFFFFFF;
    look.contrast = at.values[VideoAdjustments::kContrast];
    look.brightness = at.values[VideoAdjustments::kBrightness];
    look.saturation = at.values[VideoAdjustments::kSaturation];
    look.hue = at.values[VideoAdjustments::kHue];
    look.resolution = at.values[VideoAdjustments::kResolution];
    if (!look.IsPlain() || look.background != own.background) changed = true;
  }
  // When every look is plain and has the media's background, plan.looks is not touched.
  if (changed) plan.looks = std::move(looks);
}

}  // namespace

void PlanEffectVideoCoding(CSymbolObj& object, VideoCodingPlan& plan) {
  const std::vector<CEffectObj*> effects = object.GetEffectList().GetEffects();
  // The video shows its first picture at the first effect that shows it.
  const CEffectObj* first = nullptr;
  for (const CEffectObj* e : effects)
    if (e && !e->IsRemoveEffect()) {
      first = e;
      break;
    }
  // If no effect shows the video there is no first picture to count from, and the plan stays as it
  // came in.
  if (!first) return;
  const long long base = first->GetStartFrame();
  // The count is made signed so that an empty plan gives a last index of -1 below. Every range is
  // then empty and nothing is written.
  const long long pictures = (long long)plan.size();
  for (const CEffectObj* o : effects) {
    const auto* e = dynamic_cast<const CEffectBase*>(o);
    if (!e || e->IsRemoveEffect()) continue;
    // Frames become picture numbers and are cut to the plan. With base 10 and 12 pictures, an
    // effect from frame 8 to 25 covers pictures 0 to 11.
    const long long from = std::max(0LL, e->GetStartFrame() - base);
    const long long to = std::min<long long>(e->GetLastFrame() - base, pictures - 1);
    if (from > to) continue;
    // A start before the first picture sets no key, because picture 0 is not where that effect
    // begins.
    if (e->IsVideoStartAsKeyframe() && e->GetStartFrame() - base >= 0) plan.keys[size_t(from)] = true;
    // Only what the effects set: the media's own settings run on their own.
    const std::vector<const CEffectBase*> chain = EffectsUpTo(*e);
    int interval = -1;
    const CEffectBase* quality = nullptr;
    const CEffectBase* block = nullptr;
    // Interval, quality pair and block pair are searched separately, so each may come from a
    // different effect. An interval of 0 counts as set: it ends the search and places no keys.
    for (size_t i = chain.size(); i-- > 0;) {
      if (interval < 0) interval = F::KeyframeInterval(*chain[i]);
      if (!quality && F::QualitySet(*chain[i])) quality = chain[i];
      if (!block && F::BlockSet(*chain[i])) block = chain[i];
    }
    // The interval must be positive or the loop would not advance. Keys are counted from the
    // effect's own start, even before picture 0: a start at -2 with interval 5 marks pictures 3
    // and 8, not 0 and 5.
    if (interval > 0)
      for (long long p = e->GetStartFrame() - base; p <= to; p += interval)
        if (p >= 0) plan.keys[size_t(p)] = true;
    if (quality) {
      const int key = std::clamp(F::KeyframeQuality(*quality), 1, 100);
      const int inter = std::clamp(F::InterframeQuality(*quality), 1, 100);
      // Where effects overlap, the later one in the list overwrites the quality of the shared
      // pictures. Keys are different: they are only ever added.
      for (long long p = from; p <= to; ++p) {
        plan.keyQuality[size_t(p)] = key;
        plan.interQuality[size_t(p)] = inter;
      }
    }
    if (block) {
      // Block sizes in pixels; one too small for a block leaves the media's.
      auto size = [](int v) { return v < 16 ? 0 : std::min(v, 256) / 16 * 16; };
      // Sizes are rounded down to a multiple of 16 and limited to 256: 100 gives 96, 300 gives
      // 256, and 10 gives 0.
      const int key = size(F::KeyframeBlock(*block));
      const int inter = size(F::InterframeBlock(*block));
      for (long long p = from; p <= to; ++p) {
        plan.keyBlock[size_t(p)] = key;
        plan.interBlock[size_t(p)] = inter;
      }
    }
  }
  // The looks use the same base, so their index matches the picture numbers of the key and quality
  // entries.
  PlanVideoLooks(object, effects, base, plan);
}
