#include "effects/effect_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "base/content/object_stream.h"
#include "effects/effect_base.h"
#include "effects/effect_options.h"
#include "effects/effect_row_names.h"
#include "imaging/filter_list.h"
#include "model/doc_root.h"
#include "model/scene_obj.h"
#include "model/simple_symbol_obj.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"

namespace {

const char16_t* const kEasingChannels[kEasingChannelCount] = {u"position", u"scale", u"angle", u"alpha", u"color",
                                                              u"audio",    u"video", u"filter", u"morph"};

// Whether the effect has anything to ease on the channel: the transform
// channels unless the target is a sound alone, audio and video when it has
// them, the filters when the effect animates some, morphing for a shape.
bool EasesChannel(CEffectBase& e, int channel) {
  CSymbolObj* t = e.GetTarget();
  if (!t) return true;
  const bool sound = t->HasAudioStream(), video = t->GetVideoFrames() > 0;
  switch (channel) {
    case kEaseAudio: return sound;
    case kEaseVideo: return video;
    case kEaseFilter: return e.HasFilters();
    case kEaseMorph: return t->IsGraphicObj();
    default: return !(sound && !video);
  }
}

// The easing of the nine channels as page values; an acceleration shows
// while the channel eases at its start or its end.
void AddEasing(CEffectBase& e, EffectSettingsPage& page) {
  // The rows in the page's order, each named: its Start and End boxes, then
  // its acceleration.
  static const int kOrder[kEasingChannelCount] = {0, 1, 2, 3, 4, 7, 5, 6, 8};
  static const char16_t* const kNames[kEasingChannelCount] = {u"Position", u"Scale", u"Angle", u"Alpha", u"Color",
                                                               u"Audio",    u"Video", u"Filter", u"Morphing"};
  for (const int c : kOrder) {
    const EasingChannel& ch = e.Easing(c);
    const CString word(kEasingChannels[c]);
    const CString name(kNames[c]);
    const bool used = EasesChannel(e, c);
    page.values.push_back({word + u".easeatstart", EffectVariable::kInteger, ch.easeAtStart ? 1.0 : 0.0, {}});
    page.values.back().label = name + u": ease at start";
    page.values.back().enabled = used;
    page.values.push_back({word + u".easeatend", EffectVariable::kInteger, ch.easeAtEnd ? 1.0 : 0.0, {}});
    page.values.back().label = name + u": ease at end";
    page.values.back().enabled = used;
    EffectPageValue acceleration{word + u".acceleration", EffectVariable::kNumber, ch.acceleration, {}};
    acceleration.label = name + u": acceleration";
    acceleration.enabled = used;
    acceleration.shown = ch.easeAtStart || ch.easeAtEnd;
    page.values.push_back(acceleration);
  }
}

bool SetEasing(CEffectBase& e, const CString& name, double v) {
  for (int c = 0; c < kEasingChannelCount; ++c) {
    const CString word(kEasingChannels[c]);
    EasingChannel& ch = e.Easing(c);
    if (name == word + u".acceleration") {
      ch.acceleration = v;
      return true;
    }
    if (name == word + u".easeatstart") {
      ch.easeAtStart = v != 0;
      return true;
    }
    if (name == word + u".easeatend") {
      ch.easeAtEnd = v != 0;
      return true;
    }
  }
  return false;
}

double GetEasing(const CEffectBase& e, const CString& name) {
  for (int c = 0; c < kEasingChannelCount; ++c) {
    const CString word(kEasingChannels[c]);
    const EasingChannel& ch = e.Easing(c);
    if (name == word + u".acceleration") return ch.acceleration;
    if (name == word + u".easeatstart") return ch.easeAtStart ? 1 : 0;
    if (name == word + u".easeatend") return ch.easeAtEnd ? 1 : 0;
  }
  return 0;
}

const EffectVariable* FindVariable(const EffectVariables& vars, const CString& name) {
  for (const EffectVariable& v : vars)
    if (v.name == name) return &v;
  return nullptr;
}

CString ExpressionOf(const CEffectBase& e, const CString& name) {
  auto it = e.Expressions().find(name);
  return it == e.Expressions().end() ? CString() : it->second;
}

CString PageCaption(CEffectBase& e, EffectVariable::Page page) {
  switch (page) {
    case EffectVariable::kCascadePage: return CString(u"Cascade");
    case EffectVariable::kCameraPage: return CString(u"Camera");
    case EffectVariable::kEasingPage: return CString(u"Easing");
    case EffectVariable::kAudioPage: return CString(u"Audio");
    case EffectVariable::kVideoPage: return CString(u"Video");
    case EffectVariable::kAuthorPage: return CString(u"Author");
    case EffectVariable::kCustomPage: return CString(u"Custom");
    case EffectVariable::kMotionPage: return CString(u"Motion");
    case EffectVariable::kStartPage: return CString(u"Start at");
    default: return e.GetTypeName();
  }
}


// ---------------------------------------------------------------------------
// The audio and video pages: shown when the target has sound or video.
// Volumes show in percent with the list of volume effects; the picture
// adjustments as a "_has..." box and a value per key (fractions in percent,
// hue in degrees, the background as 0xBBGGRR).

const char16_t* const kVideoRows[] = {u"contrast", u"brightness", u"saturation", u"hue", u"resolution"};

double VideoScale(int index) { return index == VideoAdjustments::kHue ? 1.0 : 100.0; }

bool TargetHasSound(CEffectBase& e) {
  CSymbolObj* t = e.GetTarget();
  return t && t->HasAudioStream();
}

bool TargetHasVideo(CEffectBase& e) {
  CSymbolObj* t = e.GetTarget();
  return t && t->GetVideoFrames() > 0;
}

// The list of volume effects, in the order of VolumePreset.
const char16_t* const kVolumeItems[] = {u"Unchanged",         u"Reset to 100%",      u"Mute",
                                        u"Fade in",           u"Fade out",           u"Left channel only",
                                        u"Right channel only", u"Pan left to right", u"Pan right to left",
                                        u"Jump to",           u"Ramp to",            u"Custom"};
static_assert(std::size(kVolumeItems) == kVolumePresetCount);

// Whether the list offers the volume effect: a mono soundtrack has no
// channels to set apart or pan between; an instantaneous effect has no
// time to fade, pan or ramp in.
bool VolumePresetOffered(const CEffectBase& e, int preset) {
  if (e.IsOnMonoSoundtrack() && preset >= kVolumeLeftOnly && preset <= kVolumePanRightToLeft) return false;
  if (e.IsInstantaneous() &&
      (preset == kVolumeFadeIn || preset == kVolumeFadeOut || preset == kVolumePanLeftToRight ||
       preset == kVolumePanRightToLeft || preset == kVolumeRampTo || preset == kVolumeCustom))
    return false;
  return true;
}

EffectSettingsPage AudioPage(CEffectBase& e) {
  EffectSettingsPage page;
  page.kind = EffectVariable::kAudioPage;
  page.caption = PageCaption(e, page.kind);
  double v[4];
  e.GetVolumeSettings(v);
  const StereoVolume start = e.ResolveStartVolume(e.GetPreviousVolume()), end = e.ResolveEndVolume();
  const bool mono = e.IsOnMonoSoundtrack();
  auto add = [&](const char16_t* name, EffectVariable::Kind kind, double value, const char16_t* label) {
    page.values.push_back({CString(name), kind, value, {}});
    page.values.back().label = CString(label);
  };
  add(u"_isrestart", EffectVariable::kInteger, e.IsRestartMedia() ? 1 : 0, u"Restart");
  add(u"_volumeeffect", EffectVariable::kInteger, VolumePresetOf(v), u"Volume:");
  {
    EffectPageValue& list = page.values.back();
    for (int i = 0; i < kVolumePresetCount; ++i) {
      list.choices.push_back(CString(kVolumeItems[i]));
      list.choiceEnabled.push_back(VolumePresetOffered(e, i));
    }
  }
  add(u"_startleft", EffectVariable::kNumber, start.left * 100, u"Start: Left (%)");
  add(u"_startright", EffectVariable::kNumber, start.right * 100, u"Start: Right (%)");
  add(u"_isstartuniform", EffectVariable::kInteger, mono || start.left == start.right ? 1 : 0, u"Start: Uniform");
  add(u"_endleft", EffectVariable::kNumber, end.left * 100, u"End: Left (%)");
  add(u"_endright", EffectVariable::kNumber, end.right * 100, u"End: Right (%)");
  add(u"_isenduniform", EffectVariable::kInteger, mono || end.left == end.right ? 1 : 0, u"End: Uniform");
  // The start volumes count for "Jump to" and "Custom", the end ones for
  // "Ramp to" and "Custom"; a mono soundtrack has no second channel to
  // set apart.
  const int preset = VolumePresetOf(v);
  for (const bool atEnd : {false, true}) {
    const bool used = preset == kVolumeCustom || preset == (atEnd ? kVolumeRampTo : kVolumeJumpTo);
    const CString key(atEnd ? u"end" : u"start");
    EffectPageValue* uniform = page.Find(u"_is" + key + u"uniform");
    uniform->enabled = used && !mono;
    page.Find(u"_" + key + u"left")->enabled = used;
    page.Find(u"_" + key + u"right")->enabled = used && uniform->value == 0;
  }
  return page;
}

EffectSettingsPage VideoPage(CEffectBase& e) {
  EffectSettingsPage page;
  page.kind = EffectVariable::kVideoPage;
  page.caption = PageCaption(e, page.kind);
  auto add = [&](const CString& name, EffectVariable::Kind kind, double value, const CString& label) {
    page.values.push_back({name, kind, value, {}});
    page.values.back().label = label;
  };
  add(CString(u"_isrestart"), EffectVariable::kInteger, e.IsRestartMedia() ? 1 : 0, CString(u"Restart"));
  add(CString(u"_isstartkeyframe"), EffectVariable::kInteger, e.IsVideoStartAsKeyframe() ? 1 : 0,
      CString(u"Start as keyframe"));
  add(CString(u"_isdeblock"), EffectVariable::kInteger, e.IsVideoDeblock() ? 1 : 0, CString(u"Deblock"));
  // The key picture interval: this effect's own when set, else the one it
  // inherits (an effect before it, or the media's).
  const bool intervalSet = e.GetKeyframeIntervalSetting() >= 0;
  add(CString(u"_haskeyframeinterval"), EffectVariable::kInteger, intervalSet ? 1 : 0,
      CString(u"Keyframe interval: set"));
  add(CString(u"_keyframeinterval"), EffectVariable::kInteger,
      intervalSet ? e.GetKeyframeIntervalSetting() : std::max(0, e.GetKeyframeInterval()),
      CString(u"Keyframe interval (frames) [0..65535]"));
  static const char16_t* const kRowNames[] = {u"Contrast", u"Brightness", u"Saturation", u"Hue", u"Resolution"};
  static const char16_t* const kRanges[] = {u" [-100..100]", u" [-100..100]", u" [-100..100]", u" [-180..180]",
                                            u" [0..100]"};
  for (const bool end : {false, true}) {
    const CString key(end ? u"end" : u"start");
    const CString at(end ? u": at end" : u": at start");
    const CString value(end ? u": end value" : u": start value");
    const DWORD bg = e.GetBackgroundSetting(end);
    add(u"_has" + key + u"background", EffectVariable::kInteger, bg < kFirstUnsetBackground ? 1 : 0,
        u"Background" + at);
    add(u"_" + key + u"background", EffectVariable::kInteger, bg < kFirstUnsetBackground ? double(bg) : 0xFFFFFF,
        u"Background" + value);
    page.values.back().colour = true;
    for (int i = 0; i < VideoAdjustments::kCount; ++i) {
      const double stored = e.GetVideoSetting(end, i);
      const bool set = IsVideoValueSet(i, stored);
      add(u"_has" + key + kVideoRows[i], EffectVariable::kInteger, set ? 1 : 0, kRowNames[i] + at);
      add(u"_" + key + kVideoRows[i], EffectVariable::kNumber,
          set ? stored * VideoScale(i) : (i == VideoAdjustments::kResolution ? 100 : 0),
          kRowNames[i] + value + kRanges[i]);
    }
  }
  // Each value takes input while its box is checked; an instantaneous
  // effect has no end to adjust.
  for (EffectPageValue& value : page.values) {
    const std::string name = value.name.ToUtf8();
    const bool atEnd = name.rfind("_hasend", 0) == 0 || name.rfind("_end", 0) == 0;
    if (atEnd && e.IsInstantaneous()) value.enabled = false;
    if (name.rfind("_has", 0) == 0 || name.rfind("_is", 0) == 0) continue;
    const EffectPageValue* box = page.Find(u"_has" + value.name.Mid(1));
    if (box && box->value == 0) value.enabled = false;
  }
  return page;
}

double ValueOn(const EffectSettingsPage& page, const char16_t* name, double otherwise = 0) {
  const EffectPageValue* v = page.Find(CString(name));
  return v ? v->value : otherwise;
}

bool SameValues(const EffectSettingsPage& a, const EffectSettingsPage& b, const CString& skip) {
  for (const EffectPageValue& v : a.values) {
    if (v.name == skip) continue;
    const EffectPageValue* o = b.Find(v.name);
    if (!o || !(o->value == v.value)) return false;
  }
  return true;
}

// The restart box, shared by both pages, by the rule.
bool RestartRule(CEffectBase& e, const EffectSettingsPage& page, const EffectSettingsPage& before, bool apply) {
  const bool on = ValueOn(page, u"_isrestart") != 0;
  if (on == (ValueOn(before, u"_isrestart") != 0) || on == e.IsRestartMedia()) return false;
  if (apply) e.SetRestartMedia(on);
  return true;
}

bool AudioPageRule(CEffectBase& e, const EffectSettingsPage& page, CEffectBase& snapshot, bool apply) {
  const EffectSettingsPage before = AudioPage(snapshot);
  bool changed = RestartRule(e, page, before, apply);
  if (SameValues(page, before, CString(u"_isrestart"))) return changed;
  // The volumes were touched: the list and the fields give the four values.
  auto percent = [](double v) { return v / 100; };
  StereoVolume start{percent(ValueOn(page, u"_startleft")), percent(ValueOn(page, u"_startright"))};
  StereoVolume end{percent(ValueOn(page, u"_endleft")), percent(ValueOn(page, u"_endright"))};
  if (ValueOn(page, u"_isstartuniform") != 0) start.right = start.left;
  if (ValueOn(page, u"_isenduniform") != 0) end.right = end.left;
  double values[4], now[4];
  int preset = int(ValueOn(page, u"_volumeeffect", kVolumeCustom));
  // An entry the list does not offer for this effect is not taken.
  if (preset != int(ValueOn(before, u"_volumeeffect")) && !VolumePresetOffered(e, preset))
    preset = int(ValueOn(before, u"_volumeeffect"));
  // A volume typed under a fixed entry of the list makes it a custom one
  // (the grid has no disabled fields).
  if (preset < kVolumeJumpTo && ValueOn(page, u"_volumeeffect") == ValueOn(before, u"_volumeeffect"))
    preset = VolumePresetOffered(e, kVolumeCustom) ? kVolumeCustom : kVolumeJumpTo;
  VolumePresetValues(preset, start, end, values);
  e.GetVolumeSettings(now);
  if (std::equal(values, values + 4, now)) return changed;
  if (apply) e.SetVolumeSettings(values);
  return true;
}

bool VideoPageRule(CEffectBase& e, const EffectSettingsPage& page, CEffectBase& snapshot, bool apply) {
  const EffectSettingsPage before = VideoPage(snapshot);
  bool changed = RestartRule(e, page, before, apply);
  auto touched = [&](const CString& name) {
    const EffectPageValue* a = page.Find(name);
    const EffectPageValue* b = before.Find(name);
    return a && b && !(a->value == b->value);
  };
  const bool keyframe = ValueOn(page, u"_isstartkeyframe") != 0;
  if (touched(CString(u"_isstartkeyframe")) && keyframe != e.IsVideoStartAsKeyframe()) {
    if (apply) e.SetVideoStartAsKeyframe(keyframe);
    changed = true;
  }
  const bool deblock = ValueOn(page, u"_isdeblock") != 0;
  if (touched(CString(u"_isdeblock")) && deblock != e.IsVideoDeblock()) {
    if (apply) e.SetVideoDeblock(deblock);
    changed = true;
  }
  if (touched(CString(u"_haskeyframeinterval")) || touched(CString(u"_keyframeinterval"))) {
    const double typed = ValueOn(page, u"_keyframeinterval");
    const int interval = ValueOn(page, u"_haskeyframeinterval") == 0 ? -1
                         : std::isfinite(typed)                     ? int(std::clamp(typed, 0.0, 65535.0))
                                                                    : 0;
    if (interval != e.GetKeyframeIntervalSetting()) {
      if (apply) e.SetKeyframeIntervalSetting(interval);
      changed = true;
    }
  }
  for (const bool end : {false, true}) {
    const CString key(end ? u"end" : u"start");
    {
      const CString has = u"_has" + key + u"background", value = u"_" + key + u"background";
      if (touched(has) || touched(value)) {
        const double typed = page.Find(value)->value;
        const DWORD colour = page.Find(has)->value != 0 && typed >= 0 && typed < double(kFirstUnsetBackground)
                                 ? DWORD(typed)
                                 : 0xFFFFFFFF;
        if (colour != e.GetBackgroundSetting(end)) {
          if (apply) e.SetBackgroundSetting(end, colour);
          changed = true;
        }
      }
    }
    for (int i = 0; i < VideoAdjustments::kCount; ++i) {
      const CString has = u"_has" + key + kVideoRows[i], value = u"_" + key + kVideoRows[i];
      if (!touched(has) && !touched(value)) continue;
      double stored = kVideoUnset[i];
      if (page.Find(has)->value != 0) {
        const double v = page.Find(value)->value / VideoScale(i);
        const double low = i == VideoAdjustments::kHue ? -180 : i == VideoAdjustments::kResolution ? 0 : -1;
        const double high = i == VideoAdjustments::kHue ? 180 : 1;
        if (std::isfinite(v)) stored = std::clamp(v, low, high);
      }
      if (stored == e.GetVideoSetting(end, i)) continue;
      if (apply) e.SetVideoSetting(end, i, stored);
      changed = true;
    }
  }
  return changed;
}

// ---------------------------------------------------------------------------
// The author and custom pages: the nine rows of custom parameters, defined
// on the first, given values on the second.

enum CustomKind { kCustomEdit, kCustomCheck, kCustomSlider, kCustomColor };

CString RowName(const char16_t* field, int row) { return CString(field) + CString::FromInt(row + 1); }

// A text read as a whole number: blanks around it, any number of leading
// signs (each "-" flips it), then decimal digits, or hexadecimal ones after
// "0x" when `hex` allows them. Out of the 32-bit range: its nearest end.
long long ParseSignedInteger(const CString& text, bool hex) {
  const std::string t = text.ToUtf8();
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  bool negative = false;
  while (i < t.size() && (t[i] == '-' || t[i] == '+')) negative ^= t[i++] == '-';
  int base = 10;
  if (hex && i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  long long v = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) break;
    v = std::min(v * base + d, 0x1FFFFFFFFLL);
  }
  v = negative ? -v : v;
  return std::clamp(v, hex ? -0xFFFFFFFFLL : -2147483648LL, hex ? 0xFFFFFFFFLL : 2147483647LL);
}

// A bound or a row's type as the pages show it: -1 (none stored) reads 0,
// for a type "Edit".
int Bound(int stored) { return stored == -1 ? 0 : stored; }

// The slider's range of a row.
std::pair<long long, long long> SliderRange(const CEffectBase::CustomParameter& p) {
  const long long a = Bound(p.b), b = Bound(p.c);
  return {std::min(a, b), std::max(a, b)};
}

const CEffectBase::CustomParameter* Row(const CEffectBase& e, int row) {
  const auto& rows = e.CustomParameters();
  return size_t(row) < rows.size() ? &rows[size_t(row)] : nullptr;
}

EffectSettingsPage AuthorPage(CEffectBase& e) {
  EffectSettingsPage page;
  page.kind = EffectVariable::kAuthorPage;
  page.caption = PageCaption(e, page.kind);
  for (int row = 0; row < CEffectBase::kCustomRows; ++row) {
    const CEffectBase::CustomParameter* p = Row(e, row);
    EffectPageValue prompt{RowName(u"prompt", row), EffectVariable::kText};
    prompt.text = p ? p->text : CString();
    prompt.tooltip = CString(u"The prompt for this value");
    EffectPageValue name{RowName(u"variable", row), EffectVariable::kText};
    name.text = p ? p->name : CString();
    name.tooltip = CString(u"The variable name for this value.  Use this in any formulas");
    page.values.push_back(prompt);
    page.values.push_back(name);
    // The row's control, chosen from the four there are.
    EffectPageValue type{RowName(u"type", row), EffectVariable::kInteger, double(p ? Bound(p->a) : 0)};
    type.choices = {CString(u"Edit"), CString(u"Check"), CString(u"Slider"), CString(u"Color")};
    type.dropDown = true;
    page.values.push_back(type);
    // The bounds matter to sliders only: shown for them alone.
    const bool slider = p && p->a == kCustomSlider;
    for (const auto& [field, bound] : {std::pair{u"lower", p ? p->b : -1}, std::pair{u"upper", p ? p->c : -1}}) {
      EffectPageValue v{RowName(field, row), EffectVariable::kInteger, double(Bound(bound))};
      v.shown = slider;
      page.values.push_back(v);
    }
  }
  EffectPageValue only{CString(u"_isonlycustompage"), EffectVariable::kInteger, e.IsOnlyCustomPages() ? 1.0 : 0.0};
  only.flag = true;
  only.label = CString(u"Only show the \"Custom\" page");
  only.tooltip = CString(u"Only show the custom pages, hide the standard effect setting pages");
  page.values.push_back(only);
  return page;
}

// The value shown for a row by its kind (`p` null: a row beyond the table,
// shown as an unused edit row). A row without a variable name is not in
// use: its control stays hidden, and what it holds comes back unchanged.
EffectPageValue CustomValue(const CEffectBase::CustomParameter* p, int row) {
  EffectPageValue v{RowName(u"value", row), EffectVariable::kText};
  if (!p) {
    v.shown = false;
    return v;
  }
  v.label = p->text.IsEmpty() ? p->name : p->text;
  v.shown = !p->name.IsEmpty();
  switch (p->a) {
    case kCustomCheck:
      v.kind = EffectVariable::kInteger;
      v.flag = true;
      v.value = ParseSignedInteger(p->value, false) != 0 ? 1 : 0;
      break;
    case kCustomColor:
      // A colour button: the text's number as 0x00BBGGRR, with full
      // opacity when it is read back.
      v.kind = EffectVariable::kInteger;
      v.colour = true;
      v.value = double(uint32_t(ParseSignedInteger(p->value, true)) & 0xFFFFFFu);
      break;
    case kCustomSlider: {
      // The field holds the value's text, a formula as well as a number;
      // the slider beside it moves that text.
      const auto [low, high] = SliderRange(*p);
      v.slider = true;
      v.sliderLow = int(low);
      v.sliderHigh = int(high);
      v.text = p->value;
      break;
    }
    default: v.text = p->value; break;
  }
  return v;
}

EffectSettingsPage CustomPage(CEffectBase& e) {
  EffectSettingsPage page;
  page.kind = EffectVariable::kCustomPage;
  page.caption = PageCaption(e, page.kind);
  for (int row = 0; row < CEffectBase::kCustomRows; ++row) page.values.push_back(CustomValue(Row(e, row), row));
  return page;
}

bool PageValueDiffers(const EffectPageValue& a, const EffectPageValue& b) {
  return a.kind == EffectVariable::kText ? a.text != b.text : !(a.value == b.value);
}

bool AuthorPageRule(CEffectBase& e, const EffectSettingsPage& page, CEffectBase& snapshot, bool apply) {
  const EffectSettingsPage before = AuthorPage(snapshot), now = AuthorPage(e);
  bool changed = false;
  for (const EffectPageValue& v : page.values) {
    const EffectPageValue* was = before.Find(v.name);
    const EffectPageValue* is = now.Find(v.name);
    // A bound the snapshot did not show (not a slider then) counts as 0.
    EffectPageValue zero{v.name, v.kind, 0};
    if (!was) was = &zero;
    if (!is) is = &zero;
    if (!PageValueDiffers(v, *was) || !PageValueDiffers(v, *is)) continue;
    changed = true;
    if (!apply) continue;
    if (v.name == CString(u"_isonlycustompage")) {
      e.SetOnlyCustomPages(v.value != 0);
      continue;
    }
    const std::string n = v.name.ToUtf8();
    const size_t digit = n.find_first_of("0123456789");
    const int row = digit == std::string::npos ? 0 : std::atoi(n.c_str() + digit) - 1;
    if (row < 0 || row >= CEffectBase::kCustomRows) continue;
    auto& rows = e.CustomParameters();
    if (rows.size() <= size_t(row)) rows.resize(size_t(row) + 1);
    CEffectBase::CustomParameter& p = rows[size_t(row)];
    const std::string field = n.substr(0, digit);
    const int number = int(std::clamp(v.value, -2147483648.0, 2147483647.0));
    if (field == "prompt") p.text = v.text;
    if (field == "variable") p.name = v.text;
    // A type outside the four (only a damaged page can give one) changes
    // nothing.
    if (field == "type" && number >= kCustomEdit && number <= kCustomColor) p.a = number;
    if (field == "lower") p.b = number;
    if (field == "upper") p.c = number;
  }
  if (changed && apply) e.TrimCustomTable();
  return changed;
}

// The value text a row's control gives, by the row's kind: the edit and
// slider rows give their field's text.
CString CustomText(const EffectPageValue& v, int kind) {
  switch (kind) {
    case kCustomCheck: return CString(v.value != 0 ? u"1" : u"0");
    case kCustomColor:
      return CString::FromUInt((uint32_t(std::clamp(v.value, 0.0, 4294967295.0)) & 0xFFFFFFu) | 0xFF000000u);
    default: return v.text;
  }
}

bool CustomPageRule(CEffectBase& e, const EffectSettingsPage& page, CEffectBase& snapshot, bool apply) {
  bool changed = false;
  for (const EffectPageValue& v : page.values) {
    const std::string n = v.name.ToUtf8();
    const int row = std::atoi(n.c_str() + std::min(n.size(), size_t(5))) - 1;
    if (row < 0 || row >= CEffectBase::kCustomRows) continue;
    const CEffectBase::CustomParameter* mine = Row(e, row);
    const CEffectBase::CustomParameter* was = Row(snapshot, row);
    // The control is the one the page was filled with: the row's kind in
    // the snapshot (an Author page read with it may have changed the kind
    // since). A row beyond the table gives empty text.
    const CString text = was ? CustomText(v, was->a) : CString();
    // What the control shows for the snapshot's text: a value the user did
    // not touch reads back as it was shown.
    const CString shown = was ? CustomText(CustomValue(was, row), was->a) : CString();
    const CString own = mine ? mine->value : CString();
    if (!mine || text == shown || text == own) continue;
    changed = true;
    if (apply) e.CustomParameters()[size_t(row)].value = text;
  }
  if (changed && apply) e.TrimCustomTable();
  return changed;
}
}  // namespace

// ---------------------------------------------------------------------------
// The general record

EffectSheetState FillSheetState(const CEffectBase& e) {
  EffectSheetState s;
  s.name = e.CEffectObj::GetName();
  s.duration = e.GetDuration();
  s.hasDuration = e.HasDuration();
  s.startFromCurrent = !e.IsContinueFromPrevious();
  s.resetAtStart = e.IsResetAtStart();
  s.hasMorph = e.HasMorph();
  s.hasFilters = e.HasFilters();
  s.instantaneous = e.IsInstantaneous();
  s.repeatsFrames = e.RepeatsFrames();
  return s;
}

bool SheetStateDiffers(const CEffectBase& e, const EffectSheetState& s) {
  return s.name != e.CEffectObj::GetName() || s.startFromCurrent == e.IsContinueFromPrevious() ||
         s.resetAtStart != e.IsResetAtStart() || s.hasMorph != e.HasMorph() || s.hasFilters != e.HasFilters() ||
         (e.HasDuration() && s.duration != e.GetDuration());
}

namespace {

// The rule of the sheet's record; with `apply` false it only answers
// whether the record would write anything.
bool SheetStateRule(CEffectBase& e, const EffectSheetState& s, const CEffectBase& snapshot, bool apply) {
  bool changed = false;
  if (s.name != snapshot.CEffectObj::GetName() && s.name != e.CEffectObj::GetName()) {
    if (apply) e.SetName(s.name);
    changed = true;
  }
  if (s.startFromCurrent != !snapshot.IsContinueFromPrevious() && s.startFromCurrent == e.IsContinueFromPrevious()) {
    if (apply) e.SetContinueFromPrevious(!s.startFromCurrent);
    changed = true;
  }
  if (s.hasMorph != snapshot.HasMorph() && s.hasMorph != e.HasMorph()) {
    if (apply) e.SetHasMorph(s.hasMorph);
    changed = true;
  }
  if (s.hasFilters != snapshot.HasFilters() && s.hasFilters != e.HasFilters()) {
    if (apply) e.SetHasFilters(s.hasFilters);
    changed = true;
  }
  if (s.resetAtStart != snapshot.IsResetAtStart() && s.resetAtStart != e.IsResetAtStart()) {
    if (apply) e.SetResetAtStart(s.resetAtStart);
    changed = true;
  }
  if (e.HasDuration() && s.duration != snapshot.GetDuration() && s.duration != e.GetDuration()) {
    if (apply) e.SetDuration(s.duration);
    changed = true;
  }
  return changed;
}

}  // namespace

bool ApplySheetState(CEffectBase& e, const EffectSheetState& s, const CEffectBase& snapshot) {
  return SheetStateRule(e, s, snapshot, true);
}

bool SheetStateWouldChange(CEffectBase& e, const EffectSheetState& s, const CEffectBase& snapshot) {
  return SheetStateRule(e, s, snapshot, false);
}

// ---------------------------------------------------------------------------
// The transform pages: "Motion" edits the end key (where the target goes),
// "Start at" the start key. Each row is a mode, chosen from the row's menu,
// and a value; the mode is the row's bit group of the key's mode word. The
// colour (a tint, or with "Advanced" a multiplier and an offset per
// channel), the blend mode and, on "Motion", the motion path and its
// orientation complete them.

namespace {

enum class ModeGroup { kNone, kSet, kAdd, kSubtract };

struct ModeChoice {
  const char16_t* text;
  ModeGroup group;
  // A choice that also fixes the value ("Transparent", "Scale to 100%").
  bool fixed = false;
  double value = 0;
};

// In row order: the lock mask of an effect has one bit per row, then the
// colour row and the two path rows.
enum TransformChannel { kPosX, kPosY, kScaleX, kScaleY, kAngleX, kAngleY, kAlpha };
enum : int { kLockColour = 1 << 7, kLockPathAtKey = 1 << 8, kLockPathType = 1 << 9 };
constexpr int kLockPaths = kLockPathAtKey | kLockPathType;

struct TransformRow {
  const char16_t* name;
  TransformChannel channel;
  std::vector<ModeChoice> start, motion;
};

const std::vector<TransformRow>& TransformRows() {
  using G = ModeGroup;
  static const std::vector<TransformRow> rows = {
      {u"_x", kPosX,
       {{u"Unchanged", G::kNone}, {u"Jump to X", G::kSet}, {u"Jump Right by", G::kAdd}, {u"Jump Left by", G::kSubtract}},
       {{u"Unchanged", G::kNone}, {u"Move to X", G::kSet}, {u"Move Right by", G::kAdd}, {u"Move Left by", G::kSubtract}}},
      {u"_y", kPosY,
       {{u"Unchanged", G::kNone}, {u"Jump to Y", G::kSet}, {u"Jump Down by", G::kAdd}, {u"Jump Up by", G::kSubtract}},
       {{u"Unchanged", G::kNone}, {u"Move to Y", G::kSet}, {u"Move Down by", G::kAdd}, {u"Move Up by", G::kSubtract}}},
      {u"_xscale", kScaleX,
       {{u"Unchanged", G::kNone}, {u"Unscaled (100%)", G::kSet, true, 100}, {u"Scale of", G::kSet}},
       {{u"Unchanged", G::kNone}, {u"Scale to 100%", G::kSet, true, 100}, {u"Scale to", G::kSet},
        {u"Increase by", G::kAdd}, {u"Decrease by", G::kSubtract}}},
      {u"_yscale", kScaleY,
       {{u"Unchanged", G::kNone}, {u"Unscaled (100%)", G::kSet, true, 100}, {u"Scale of", G::kSet}},
       {{u"Unchanged", G::kNone}, {u"Scale to 100%", G::kSet, true, 100}, {u"Scale to", G::kSet},
        {u"Increase by", G::kAdd}, {u"Decrease by", G::kSubtract}}},
      {u"X angle", kAngleX,
       {{u"Unchanged", G::kNone}, {u"Zero angle", G::kSet, true, 0}, {u"Angle of", G::kSet}},
       {{u"Unchanged", G::kNone}, {u"Rotate to Zero", G::kSet, true, 0}, {u"Rotate to", G::kSet},
        {u"Rotate CW by", G::kAdd}, {u"Rotate CCW by", G::kSubtract}}},
      {u"Y angle", kAngleY,
       {{u"Unchanged", G::kNone}, {u"Zero angle", G::kSet, true, 0}, {u"Angle of", G::kSet}},
       {{u"Unchanged", G::kNone}, {u"Rotate to Zero", G::kSet, true, 0}, {u"Rotate to", G::kSet},
        {u"Rotate CW by", G::kAdd}, {u"Rotate CCW by", G::kSubtract}}},
      {u"_alpha", kAlpha,
       {{u"Unchanged", G::kNone}, {u"Transparent", G::kSet, true, 0}, {u"100% Opaque", G::kSet, true, 100},
        {u"Alpha Value of", G::kSet}},
       {{u"Unchanged", G::kNone}, {u"To Transparent", G::kSet, true, 0}, {u"To 100% Opaque", G::kSet, true, 100},
        {u"Fade to", G::kSet}, {u"Increase by", G::kAdd}, {u"Decrease by", G::kSubtract}}},
  };
  return rows;
}

// The colour row's menu; with "Advanced" it adds the steps (so the simple
// menu's items keep their indexes in the advanced one).
std::vector<ModeChoice> ColourChoices(EffectVariable::Page kind, bool advanced) {
  using G = ModeGroup;
  std::vector<ModeChoice> menu;
  if (kind == EffectVariable::kStartPage) {
    menu = {{u"Unchanged", G::kNone}, {u"Black", G::kSet, true, 0}, {u"White", G::kSet, true, 100},
            {u"Color of", G::kSet}};
  } else {
    menu = {{u"Unchanged", G::kNone}, {u"Fade to Black", G::kSet, true, 0}, {u"Fade to White", G::kSet, true, 100},
            {u"Fade to", G::kSet}};
  }
  if (advanced) {
    menu.push_back({u"Increase by", G::kAdd});
    menu.push_back({u"Decrease by", G::kSubtract});
  }
  return menu;
}

// The blend modes by their stored number (0 leaves the object's own).
const char16_t* const kBlendModes[] = {u"Unchanged", u"Normal",     u"Layer", u"Multiply", u"Screen",
                                       u"Lighten",   u"Darken",     u"Difference", u"Add", u"Subtract",
                                       u"Invert",    u"Alpha",      u"Erase", u"Overlay",  u"Hardlight"};
constexpr int kBlendModeCount = int(std::size(kBlendModes));

// The path rows' menus and the numbers they stand for: how the path passes
// the key (symmetrical 2, smooth 1, cusp 0) and its curve (cubic 2,
// quadratic 1, linear 0; a path the effect works out itself, -1, is drawn
// as a cubic one).
const char16_t* const kPathAtKeyItems[] = {u"Symmetrical", u"Smooth", u"Cusp"};
const char16_t* const kPathTypeItems[] = {u"Cubic", u"Quadratic", u"Linear"};
constexpr int kPathNumbers[] = {2, 1, 0};
int PathTypeShown(int type) { return type == 0 || type == 1 ? type : 2; }
int PathItemOf(int number) { return 2 - std::clamp(number, 0, 2); }

// The names of the rows beside the mode rows.
constexpr char16_t kColourModeName[] = u"Color mode";
constexpr char16_t kTintName[] = u"Color";
constexpr char16_t kAmountName[] = u"Tint amount";
constexpr char16_t kAdvancedName[] = u"Advanced";
constexpr char16_t kAlphaOffsetName[] = u"_alpha +";
constexpr char16_t kBlendName[] = u"Blend";
constexpr char16_t kOrientName[] = u"Orient to path";
constexpr char16_t kOverrideName[] = u"Override angle";
constexpr char16_t kPathAtKeyName[] = u"Path";
constexpr char16_t kPathTypeName[] = u"Path type";
const char16_t* const kChannelNames[] = {u"Red", u"Green", u"Blue"};
CString PercentName(int channel) { return CString(kChannelNames[channel]) + u" %"; }
CString OffsetName(int channel) { return CString(kChannelNames[channel]) + u" +"; }

bool IsSecondAxis(TransformChannel c) { return c == kPosY || c == kScaleY || c == kAngleY; }

unsigned& ModeWordOf(EffectKey& k, TransformChannel c) {
  switch (c) {
    case kPosX: case kPosY: return k.positionMode;
    case kScaleX: case kScaleY: return k.scaleMode;
    case kAngleX: case kAngleY: return k.angleMode;
    default: return k.alphaMode;
  }
}

double& ValueOf(EffectKey& k, TransformChannel c) {
  switch (c) {
    case kPosX: return k.x;
    case kPosY: return k.y;
    case kScaleX: return k.xScale;
    case kScaleY: return k.yScale;
    case kAngleX: return k.xAngle;
    case kAngleY: return k.yAngle;
    default: return k.alpha;
  }
}

// The group in the mode word as the page shows it: a step up before a step
// down before an absolute value.
ModeGroup GroupOfAxis(unsigned mode, bool second) {
  if (mode & (second ? ModeAddY : ModeAddX)) return ModeGroup::kAdd;
  if (mode & (second ? ModeSubtractY : ModeSubtractX)) return ModeGroup::kSubtract;
  if (mode & (second ? ModeSetY : ModeSetX)) return ModeGroup::kSet;
  return ModeGroup::kNone;
}

ModeGroup GroupOf(unsigned mode, TransformChannel c) { return GroupOfAxis(mode, IsSecondAxis(c)); }

void SetGroupOfAxis(unsigned& mode, bool second, ModeGroup g) {
  mode &= ~(second ? unsigned(ModeSetY | ModeAddY | ModeSubtractY) : unsigned(ModeSetX | ModeAddX | ModeSubtractX));
  if (g == ModeGroup::kSet) mode |= second ? ModeSetY : ModeSetX;
  if (g == ModeGroup::kAdd) mode |= second ? ModeAddY : ModeAddX;
  if (g == ModeGroup::kSubtract) mode |= second ? ModeSubtractY : ModeSubtractX;
}

// The key keeps the Y angle as the direction of the object's Y axis (90
// when unturned); an absolute one shows as the turn from there, as the X
// angle does, and goes back with 90 added.
// What an absolute position shows more than the key keeps: the key places
// the target's origin, the page its reference point (`reference`: where
// that point sits from the origin, in pixels).
double ReferenceShift(unsigned positionMode, TransformChannel c, const CDoublePoint& reference) {
  if (c == kPosX && (positionMode & ModeSetX)) return reference.x;
  if (c == kPosY && (positionMode & ModeSetY)) return reference.y;
  return 0;
}

double ShownValue(EffectKey& k, TransformChannel c, const CDoublePoint& reference = {}) {
  const double v = ValueOf(k, c);
  if (c == kAngleY && (k.angleMode & ModeSetY)) return v - 90;
  return v + ReferenceShift(k.positionMode, c, reference);
}

double StoredValue(unsigned mode, TransformChannel c, double shown, const CDoublePoint& reference = {}) {
  if (c == kAngleY && (mode & ModeSetY)) return shown + 90;
  const double shift = ReferenceShift(mode, c, reference);
  // Positions are kept on whole twips.
  return shift != 0 ? std::round((shown - shift) * 20) / 20 : shown;
}

// Where the target's reference point sits from its origin under the
// target's own placement, in pixels (0, 0 without a target).
CDoublePoint ReferencePointOffset(CEffectBase& e) {
  auto* target = dynamic_cast<CSimpleSymbolObj*>(e.GetTarget());
  if (!target) return {};
  CMatrix3 own = target->GetPlaceInfo().startMatrix;
  own.SetTranslation(CDoublePoint());
  const CDoublePoint r = own.TransformPoint(target->GetCurrentReferencePointPos(e.GetStartFrame()));
  if (!std::isfinite(r.x) || !std::isfinite(r.y)) return {};
  return CDoublePoint(r.x / 20, r.y / 20);
}

// An instantaneous effect has only its end settings: its "Start at" page
// shows them.
EffectKey& PageKey(CEffectBase& e, EffectVariable::Page kind) {
  return kind == EffectVariable::kStartPage && !e.IsInstantaneous() ? e.StartKey() : e.EndKey();
}

const std::vector<ModeChoice>& ChoicesOf(const TransformRow& row, EffectVariable::Page kind) {
  return kind == EffectVariable::kStartPage ? row.start : row.motion;
}

// The menu index that shows the group: its plain choice (not a fixed one);
// a group the menu lacks shows as the first choice.
int ChoiceIndexOf(const std::vector<ModeChoice>& choices, ModeGroup g) {
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].group == g && !choices[i].fixed) return int(i);
  return 0;
}

// A page value read as an index of a menu of `count` items; -1 when it is
// none.
int IndexOn(const EffectPageValue* v, size_t count) {
  if (!v || !std::isfinite(v->value) || v->value < 0 || v->value >= double(count)) return -1;
  return int(v->value);
}

CString ModeName(const TransformRow& row) { return CString(row.name) + u" mode"; }

// The X=Y links: the Y row follows the X row. Checked unless the key's two
// axes differ in mode or in the value shown.
struct AxisLink {
  const char16_t* name;
  TransformChannel x, y;
};
constexpr AxisLink kAxisLinks[] = {{u"Scale X=Y", kScaleX, kScaleY}, {u"Angle X=Y", kAngleX, kAngleY}};

const TransformRow& RowOf(TransformChannel c) {
  for (const TransformRow& row : TransformRows())
    if (row.channel == c) return row;
  return TransformRows().front();
}

bool AxesAgree(EffectKey& k, const AxisLink& link) {
  return GroupOf(ModeWordOf(k, link.x), link.x) == GroupOf(ModeWordOf(k, link.y), link.y) &&
         ShownValue(k, link.x) == ShownValue(k, link.y);
}

// ---- colour ----

// The colour terms of a key: a multiplier (percent) and an offset (0-255)
// per channel, red, green, blue.
struct ColourTerms {
  double percent[3] = {0, 0, 0};
  int offset[3] = {0, 0, 0};
  bool operator==(const ColourTerms&) const = default;
};

ColourTerms TermsOf(const EffectKey& k) {
  return {{k.redPercent, k.greenPercent, k.bluePercent}, {k.redOffset, k.greenOffset, k.blueOffset}};
}

double* PercentOf(EffectKey& k, int channel) {
  return channel == 0 ? &k.redPercent : channel == 1 ? &k.greenPercent : &k.bluePercent;
}

int* OffsetOf(EffectKey& k, int channel) {
  return channel == 0 ? &k.redOffset : channel == 1 ? &k.greenOffset : &k.blueOffset;
}

// How much of the tint colour the terms give: 100 less the mean multiplier.
double TintAmount(const ColourTerms& t) { return 100 - (t.percent[0] + t.percent[1] + t.percent[2]) / 3; }

int ChannelOf(DWORD rgb, int channel) { return int((rgb >> (8 * channel)) & 0xFF); }

// The tint colour (0x00BBGGRR) the offsets give at the amount; black
// without an amount.
DWORD TintColour(const ColourTerms& t) {
  const double amount = TintAmount(t);
  if (amount == 0 || !std::isfinite(amount)) return 0;
  DWORD rgb = 0;
  for (int i = 0; i < 3; ++i) {
    const double c = std::round(t.offset[i] * 100 / amount);
    rgb |= DWORD(c > 254 ? 255 : std::max(0.0, c)) << (8 * i);
  }
  return rgb;
}

// The terms of a tint: each multiplier 100 less the amount, each offset the
// colour's channel at the amount.
ColourTerms TermsOfTint(DWORD rgb, double amount) {
  ColourTerms t;
  for (int i = 0; i < 3; ++i) {
    t.percent[i] = 100 - amount;
    t.offset[i] = int(std::lround(std::clamp(ChannelOf(rgb, i) * amount / 100, 0.0, 255.0)));
  }
  return t;
}

// "Advanced" shows the channels one by one: checked when the key keeps
// them apart, when they differ, when the colour steps (only the advanced
// menu has the steps) or when alpha has an offset.
bool ShowsAdvanced(const EffectKey& k) {
  return k.separateChannels != 0 || k.redPercent != k.greenPercent || k.greenPercent != k.bluePercent ||
         (k.colorMode & (ModeAddX | ModeSubtractX)) != 0 || k.alphaOffset != 0;
}

// The colour rows as the page shows them.
struct ColourRow {
  int mode = 0;
  bool advanced = false;
  DWORD tint = 0;
  double amount = 0;
  ColourTerms terms;
};

ColourRow ColourRowOf(EffectKey& k, EffectVariable::Page kind) {
  ColourRow r;
  r.advanced = ShowsAdvanced(k);
  r.mode = ChoiceIndexOf(ColourChoices(kind, r.advanced), GroupOfAxis(k.colorMode, false));
  r.terms = TermsOf(k);
  r.amount = TintAmount(r.terms);
  r.tint = TintColour(r.terms);
  return r;
}

// The colour rows as the page holds them now (missing rows as `was`).
ColourRow ColourRowOn(const EffectSettingsPage& page, const ColourRow& was) {
  ColourRow r = was;
  auto number = [&](const CString& name, double otherwise) {
    const EffectPageValue* v = page.Find(name);
    return v && std::isfinite(v->value) ? v->value : otherwise;
  };
  r.mode = int(number(CString(kColourModeName), was.mode));
  r.advanced = number(CString(kAdvancedName), was.advanced ? 1 : 0) != 0;
  const double tint = number(CString(kTintName), was.tint);
  r.tint = tint >= 0 && tint <= 0xFFFFFF ? DWORD(tint) : was.tint;
  r.amount = number(CString(kAmountName), was.amount);
  for (int i = 0; i < 3; ++i) {
    r.terms.percent[i] = number(PercentName(i), was.terms.percent[i]);
    r.terms.offset[i] = int(std::clamp(number(OffsetName(i), was.terms.offset[i]), 0.0, 255.0));
  }
  return r;
}

bool SameColourRow(const ColourRow& a, const ColourRow& b) {
  return a.mode == b.mode && a.advanced == b.advanced && a.tint == b.tint && a.amount == b.amount &&
         a.terms == b.terms;
}

// The colour rows' rule: when the user touched any of them, the terms they
// give (black or white for the fixed items, the tint's terms without
// "Advanced", the channels as typed with it) are written field by field
// where they differ from the snapshot and from the key.
bool ColourRule(EffectKey& key, EffectKey& before, const EffectSettingsPage& page, bool apply) {
  const ColourRow was = ColourRowOf(before, page.kind);
  const ColourRow now = ColourRowOn(page, was);
  if (SameColourRow(now, was)) return false;
  const std::vector<ModeChoice> menu = ColourChoices(page.kind, true);
  const bool modeTouched = now.mode != was.mode && now.mode >= 0 && now.mode < int(menu.size());
  const ModeChoice& chosen = menu[size_t(modeTouched ? now.mode : std::clamp(was.mode, 0, int(menu.size()) - 1))];
  ColourTerms terms = now.terms;
  if (modeTouched && chosen.fixed) {
    terms = TermsOfTint(chosen.value == 0 ? 0x000000 : 0xFFFFFF, 100);
  } else if (chosen.group == ModeGroup::kSet && (!now.advanced || !was.advanced)) {
    // A tint, or the channels just shown by "Advanced": both start from the
    // tint colour and its amount.
    terms = TermsOfTint(now.tint, std::isfinite(now.amount) ? now.amount : was.amount);
  }
  bool changed = false;
  if (modeTouched && chosen.group != GroupOfAxis(key.colorMode, false)) {
    if (apply) SetGroupOfAxis(key.colorMode, false, chosen.group);
    changed = true;
  }
  const ColourTerms beforeTerms = TermsOf(before);
  for (int i = 0; i < 3; ++i) {
    if (terms.percent[i] != beforeTerms.percent[i] && terms.percent[i] != *PercentOf(key, i)) {
      if (apply) *PercentOf(key, i) = terms.percent[i];
      changed = true;
    }
    if (terms.offset[i] != beforeTerms.offset[i] && terms.offset[i] != *OffsetOf(key, i)) {
      if (apply) *OffsetOf(key, i) = terms.offset[i];
      changed = true;
    }
  }
  const int separate = now.advanced ? 1 : 0;
  if (now.advanced != was.advanced && separate != key.separateChannels) {
    if (apply) key.separateChannels = separate;
    changed = true;
  }
  return changed;
}

EffectPageValue& AddValue(EffectSettingsPage& page, const CString& name, EffectVariable::Kind kind, double value) {
  EffectPageValue v;
  v.name = name;
  v.kind = kind;
  v.value = value;
  page.values.push_back(std::move(v));
  return page.values.back();
}

EffectPageValue& AddMenu(EffectSettingsPage& page, const CString& name, const CString& label, int index,
                         const std::vector<CString>& items) {
  EffectPageValue& v = AddValue(page, name, EffectVariable::kInteger, index);
  v.label = label;
  v.choices = items;
  return v;
}

EffectPageValue& AddFlag(EffectSettingsPage& page, const CString& name, bool on) {
  EffectPageValue& v = AddValue(page, name, EffectVariable::kInteger, on ? 1 : 0);
  v.flag = true;
  return v;
}

template <size_t N>
std::vector<CString> Items(const char16_t* const (&texts)[N]) {
  std::vector<CString> out;
  for (const char16_t* t : texts) out.push_back(CString(t));
  return out;
}

std::vector<CString> Items(const std::vector<ModeChoice>& menu) {
  std::vector<CString> out;
  for (const ModeChoice& c : menu) out.push_back(CString(c.text));
  return out;
}

EffectSettingsPage TransformPage(CEffectBase& e, EffectVariable::Page kind) {
  EffectSettingsPage page;
  page.kind = kind;
  page.caption = PageCaption(e, kind);
  page.referenceOffset = ReferencePointOffset(e);
  EffectKey& key = PageKey(e, kind);
  const bool motion = kind == EffectVariable::kMotionPage;
  // The start has no path: its rows stay locked there.
  const int lock = e.GetPageLockMask() | (motion ? 0 : kLockPaths);
  bool linked[std::size(kAxisLinks)];
  for (size_t i = 0; i < std::size(kAxisLinks); ++i) linked[i] = AxesAgree(key, kAxisLinks[i]);
  auto locked = [&](TransformChannel c) {
    if (lock & (1 << int(c))) return true;
    for (size_t i = 0; i < std::size(kAxisLinks); ++i)
      if (linked[i] && kAxisLinks[i].y == c) return true;
    return false;
  };
  // The value of a row takes input when the row is free and its mode takes
  // a value.
  auto active = [&](TransformChannel c) {
    return !locked(c) && GroupOf(ModeWordOf(key, c), c) != ModeGroup::kNone;
  };
  const ColourRow colour = ColourRowOf(key, kind);
  auto addRow = [&](const TransformRow& row) {
    const std::vector<ModeChoice>& menu = ChoicesOf(row, kind);
    EffectPageValue& mode = AddMenu(page, ModeName(row), CString(row.name) + u":",
                                    ChoiceIndexOf(menu, GroupOf(ModeWordOf(key, row.channel), row.channel)),
                                    Items(menu));
    mode.enabled = !locked(row.channel);
    EffectPageValue& value = AddValue(page, CString(row.name), EffectVariable::kNumber,
                                       ShownValue(key, row.channel, page.referenceOffset));
    value.enabled = active(row.channel);
    // The alpha value shows only while it is used.
    if (row.channel == kAlpha) value.shown = value.enabled;
  };
  auto addLink = [&](size_t i) { AddFlag(page, CString(kAxisLinks[i].name), linked[i]); };
  const std::vector<TransformRow>& rows = TransformRows();
  addRow(rows[kPosX]);
  addRow(rows[kPosY]);
  {
    // How the path passes the key joins this effect to the next one.
    EffectPageValue& atKey = AddMenu(page, CString(kPathAtKeyName), CString(u"Path:"),
                                     PathItemOf(e.GetKeyframePathType()), Items(kPathAtKeyItems));
    atKey.enabled = !(lock & kLockPathAtKey) && e.GetNextEffect() != nullptr;
    EffectPageValue& type = AddMenu(page, CString(kPathTypeName), CString(u"Path type:"),
                                    PathItemOf(PathTypeShown(e.GetMotionPathType())), Items(kPathTypeItems));
    type.enabled = !(lock & kLockPathType);
    const bool orientFree = !(lock & kLockPaths);
    const bool orientOn = motion && e.IsOrientToPath();
    AddFlag(page, CString(kOrientName), orientOn).enabled = orientFree;
    AddFlag(page, CString(kOverrideName), motion && e.IsOrientOverride()).enabled = orientFree && orientOn;
  }
  addRow(rows[kScaleX]);
  addRow(rows[kScaleY]);
  addLink(0);
  addRow(rows[kAngleX]);
  addRow(rows[kAngleY]);
  addLink(1);
  addRow(rows[kAlpha]);
  const bool alphaAbsolute = active(kAlpha) && GroupOf(key.alphaMode, kAlpha) == ModeGroup::kSet;
  EffectPageValue& alphaOffset = AddValue(page, CString(kAlphaOffsetName), EffectVariable::kInteger, key.alphaOffset);
  alphaOffset.shown = alphaOffset.enabled = active(kAlpha) && colour.advanced;

  const bool colourLocked = (lock & kLockColour) != 0;
  const bool colourActive = !colourLocked && GroupOfAxis(key.colorMode, false) != ModeGroup::kNone;
  const bool colourAbsolute = colourActive && GroupOfAxis(key.colorMode, false) == ModeGroup::kSet;
  EffectPageValue& colourMode = AddMenu(page, CString(kColourModeName), CString(u"Color:"), colour.mode,
                                        Items(ColourChoices(kind, colour.advanced)));
  colourMode.enabled = !colourLocked;
  // A reference to a value holds only until the next one is added.
  auto showWhile = [](EffectPageValue& v, bool on) { v.shown = v.enabled = on; };
  const bool tintShown = colourActive && !colour.advanced;
  EffectPageValue& tint = AddValue(page, CString(kTintName), EffectVariable::kInteger, colour.tint);
  tint.colour = true;
  showWhile(tint, tintShown);
  showWhile(AddValue(page, CString(kAmountName), EffectVariable::kNumber, colour.amount), tintShown);
  for (int i = 0; i < 3; ++i) {
    showWhile(AddValue(page, PercentName(i), EffectVariable::kNumber, colour.terms.percent[i]),
              colourActive && colour.advanced);
    showWhile(AddValue(page, OffsetName(i), EffectVariable::kInteger, colour.terms.offset[i]),
              colourActive && colour.advanced);
  }
  EffectPageValue& advanced = AddFlag(page, CString(kAdvancedName), colour.advanced);
  advanced.enabled = alphaAbsolute || colourAbsolute;
  EffectPageValue& blend = AddMenu(page, CString(kBlendName), CString(u"Blend:"),
                                   std::clamp(key.blendMode, 0, kBlendModeCount - 1), Items(kBlendModes));
  // The blend modes take effect from SWF 8 on.
  blend.enabled = IsSwf8Movie(e);
  return page;
}

// The target has something to move: it exists and is not a sound alone.
bool HasTransformableTarget(CEffectBase& e) {
  CSymbolObj* t = e.GetTarget();
  return t && !(t->HasAudioStream() && t->GetVideoFrames() <= 0);
}

// The path and orientation rows of "Motion" by the rule.
bool PathRule(CEffectBase& e, const EffectSettingsPage& page, CEffectBase& snapshot, bool apply) {
  bool changed = false;
  auto flag = [&](const char16_t* name, bool was, bool now, void (CEffectBase::*set)(bool)) {
    const EffectPageValue* v = page.Find(CString(name));
    if (!v) return;
    const bool on = v->value != 0;
    if (on == was || on == now) return;
    if (apply) (e.*set)(on);
    changed = true;
  };
  flag(kOrientName, snapshot.IsOrientToPath(), e.IsOrientToPath(), &CEffectBase::SetOrientToPath);
  flag(kOverrideName, snapshot.IsOrientOverride(), e.IsOrientOverride(), &CEffectBase::SetOverrideAngle);
  if (const int i = IndexOn(page.Find(CString(kPathAtKeyName)), std::size(kPathAtKeyItems)); i >= 0) {
    const int kind = kPathNumbers[i];
    if (kind != snapshot.GetKeyframePathType() && kind != e.GetKeyframePathType()) {
      if (apply) e.SetMotionPathTypeAtKeyframe(kind);
      changed = true;
    }
  }
  if (const int i = IndexOn(page.Find(CString(kPathTypeName)), std::size(kPathTypeItems)); i >= 0) {
    const int type = kPathNumbers[i];
    if (type != PathTypeShown(snapshot.GetMotionPathType()) && type != PathTypeShown(e.GetMotionPathType())) {
      if (apply) e.SetMotionPathType(type);
      changed = true;
    }
  }
  return changed;
}

// The rule for one transform page: a mode or value the user changed (it
// differs from the snapshot and from the effect now) is written.
bool TransformPageRule(CEffectBase& e, const EffectSettingsPage& pageIn, CEffectBase& snapshot, bool apply) {
  // With a link checked the Y row is what the X row says.
  EffectSettingsPage page = pageIn;
  for (const AxisLink& link : kAxisLinks) {
    const EffectPageValue* on = page.Find(CString(link.name));
    if (!on || on->value == 0) continue;
    const TransformRow& x = RowOf(link.x);
    const TransformRow& y = RowOf(link.y);
    EffectPageValue* yMode = page.Find(ModeName(y));
    EffectPageValue* yValue = page.Find(CString(y.name));
    const EffectPageValue* xMode = page.Find(ModeName(x));
    const EffectPageValue* xValue = page.Find(CString(x.name));
    if (yMode && xMode) yMode->value = xMode->value;
    if (yValue && xValue) yValue->value = xValue->value;
  }
  EffectKey& key = PageKey(e, page.kind);
  EffectKey& before = PageKey(snapshot, page.kind);
  const CDoublePoint own = ReferencePointOffset(e);
  bool changed = false;
  for (const TransformRow& row : TransformRows()) {
    const TransformChannel c = row.channel;
    const std::vector<ModeChoice>& menu = ChoicesOf(row, page.kind);
    unsigned mode = ModeWordOf(key, c);
    bool modeChanged = false;
    const ModeChoice* fixed = nullptr;
    const int index = IndexOn(page.Find(ModeName(row)), menu.size());
    if (index >= 0 && index != ChoiceIndexOf(menu, GroupOf(ModeWordOf(before, c), c))) {
      const ModeChoice& chosen = menu[size_t(index)];
      if (chosen.group != GroupOf(mode, c)) {
        SetGroupOfAxis(mode, IsSecondAxis(c), chosen.group);
        modeChanged = true;
      }
      if (chosen.fixed) fixed = &chosen;
    }
    // The page's positions were shown with the shown effect's target; each
    // effect keeps its own target's.
    double shown = ShownValue(key, c, own);
    bool valueTouched = false;
    if (const EffectPageValue* v = page.Find(CString(row.name)); v && std::isfinite(v->value)) {
      // Positions are kept on whole twips.
      const double typed = c == kPosX || c == kPosY ? std::round(v->value * 20) / 20 : v->value;
      if (typed != ShownValue(before, c, page.referenceOffset) && typed != shown) {
        shown = typed;
        valueTouched = true;
      }
    }
    if (fixed) shown = fixed->value;
    // A mode just changed keeps the number shown.
    const double stored = StoredValue(mode, c, shown, own);
    if (modeChanged) {
      if (apply) ModeWordOf(key, c) = mode;
      changed = true;
    }
    if ((valueTouched || fixed || modeChanged) && stored != ValueOf(key, c)) {
      if (apply) ValueOf(key, c) = stored;
      changed = true;
    }
  }
  changed = ColourRule(key, before, page, apply) || changed;
  if (const EffectPageValue* v = page.Find(CString(kAlphaOffsetName)); v && std::isfinite(v->value)) {
    const int offset = int(std::clamp(v->value, -255.0, 255.0));
    if (offset != before.alphaOffset && offset != key.alphaOffset) {
      if (apply) key.alphaOffset = offset;
      changed = true;
    }
  }
  if (const int blend = IndexOn(page.Find(CString(kBlendName)), kBlendModeCount);
      blend >= 0 && blend != std::clamp(before.blendMode, 0, kBlendModeCount - 1) && blend != key.blendMode) {
    if (apply) key.blendMode = blend;
    changed = true;
  }
  if (page.kind == EffectVariable::kMotionPage) changed = PathRule(e, page, snapshot, apply) || changed;
  return changed;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pages

const EffectPageValue* EffectSettingsPage::Find(const CString& name) const {
  for (const EffectPageValue& v : values)
    if (v.name == name) return &v;
  return nullptr;
}

EffectPageValue* EffectSettingsPage::Find(const CString& name) {
  for (EffectPageValue& v : values)
    if (v.name == name) return &v;
  return nullptr;
}

namespace {

// The camera's two points (its position and its focus): the variable of
// their middle code and the stem of their axes' names.
constexpr std::pair<const char16_t*, const char16_t*> kCameraPoints[] = {{u"_camerapositionmiddlecode", u"pos"},
                                                                         {u"_cameratargetmiddlecode", u"tar"}};

CString CameraAxisStem(int axis, const char16_t* stem) {
  return CString(axis == 0 ? u"_camerax" : axis == 1 ? u"_cameray" : u"_cameraz") + stem;
}

// The rows of the cascade and camera pages that take input only while the
// settings they hang on say so. In authoring mode every row without a
// formula stays free: any of them may be given one.
void SetRowStates(const CEffectBase& e, EffectSettingsPage& page) {
  if (IsEffectCustomEditingEnabled()) {
    // While authoring, a row that a formula gives takes no input of its
    // own; every other row may take one.
    for (EffectPageValue& v : page.values) v.enabled = v.expression.IsEmpty();
    return;
  }
  auto on = [&](const char16_t* name) {
    const EffectPageValue* v = page.Find(CString(name));
    return v && v->value != 0;
  };
  auto number = [&](const char16_t* name) {
    const EffectPageValue* v = page.Find(CString(name));
    return v ? v->value : 0.0;
  };
  auto enable = [&](const CString& name, bool enabled) {
    if (EffectPageValue* v = page.Find(name)) v->enabled = enabled;
  };
  if (page.kind == EffectVariable::kCascadePage) {
    // A cascade runs over the letters unless the effect takes the object
    // whole; "Enable cascade" turns it on.
    const bool whole = on(u"_iswholeobject");
    const bool active = !whole && on(u"_iscascading");
    enable(CString(u"_iscascading"), !whole);
    for (const char16_t* name : {u"_cdirection", u"_cisinterleaved", u"_catstart", u"_catend", u"_cinclude",
                                 u"_ctimingmode"})
      enable(CString(name), active);
    enable(CString(u"_isloop"), active && e.AllowsForwardBackwardCascade());
    // A repeating start or end leaves no length to give the letters.
    constexpr double kRepeating = 3, kDurationGiven = 2;
    const bool repeating = number(u"_catstart") == kRepeating || number(u"_catend") == kRepeating;
    enable(CString(u"_ctimingpercent"), active && !(repeating && number(u"_ctimingmode") == kDurationGiven));
  }
  if (page.kind == EffectVariable::kTypePage) e.SetPageRowStates(page);
  if (page.kind == EffectVariable::kTypePage) {
    // A Y row linked to its X row is the X row: not shown, or shown
    // without input of its own.
    for (const CEffectBase::PageChoice& c : e.GetPageChoices()) {
      const EffectPageValue* box = page.Find(c.name);
      if (!box || box->value != 1) continue;
      for (const auto& [x, y] : c.linkedRows)
        if (EffectPageValue* row = page.Find(y)) {
          row->enabled = false;
          if (!c.linkedRowsGreyed) row->shown = false;
        }
    }
  }
  if (page.kind == EffectVariable::kTypePage && page.Find(CString(u"_hasx")) && page.Find(CString(u"_amplitudex"))) {
    // A 3D wave's column takes input while its box is checked; the colour
    // and alpha amplitudes come from their extremes, never typed.
    for (const char16_t* column : {u"x", u"y", u"z", u"color", u"alpha"}) {
      const EffectPageValue* box = page.Find(CString(u"_has") + column);
      const bool varied = box && box->value != 0;
      const bool axis = CString(column).GetLength() == 1;
      for (const char16_t* stem : {u"_amplitude", u"_frequencyhorz", u"_frequencyvert", u"_frequencytime",
                                   u"_frequencyradius", u"_phase"})
        enable(CString(stem) + column, varied && (axis || CString(stem) != CString(u"_amplitude")));
    }
    // The extremes of the alpha and the colour, and their base box, are
    // typed only while the column varies; the base value only while its
    // box is also checked.
    const bool alpha = on(u"_hasalpha"), colour = on(u"_hascolor");
    for (const char16_t* name : {u"_alphastart", u"_alphaend", u"_hasalphamid"}) enable(CString(name), alpha);
    enable(CString(u"_alphamid"), alpha && on(u"_hasalphamid"));
    for (const char16_t* name : {u"_colormulstart", u"_colormulend", u"_coloraddstart", u"_coloraddend", u"_hascolormid"})
      enable(CString(name), colour);
    for (const char16_t* name : {u"_colormulmid", u"_coloraddmid"}) enable(CString(name), colour && on(u"_hascolormid"));
  }
  if (page.kind == EffectVariable::kTypePage && page.Find(CString(u"_flashinterval"))) {
    // The typewriter's flash counts matter only while the cursor flashes;
    // its character only while it shows, typing or flashing.
    const bool flashes = std::fabs(number(u"_flashinterval")) > 1e-10;
    for (const char16_t* name : {u"_linestartflashes", u"_lineendflashes"})
      if (EffectPageValue* v = page.Find(CString(name))) v->shown = flashes;
    const bool anyFlash = number(u"_linestartflashes") != 0 || number(u"_lineendflashes") != 0;
    if (EffectPageValue* v = page.Find(CString(u"_cursorcharacter")))
      v->shown = on(u"_showcursorwhiletyping") || (flashes && anyFlash);
  }
  if (page.kind == EffectVariable::kTypePage && page.Find(CString(u"_xmidpoint")) && page.Find(CString(u"_midpoint"))) {
    // The vortex's midpoint shows the axes its choice takes: every axis for
    // a point of the object or the stage, else the axes the item names.
    static const bool kAxes[22][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1},
                                      {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1},
                                      {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1},
                                      {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    const double m = number(u"_midpoint");
    const int row = m >= 0 && m < 22 && m == std::floor(m) ? int(m) : 21;
    const char16_t* axes[3] = {u"_xmidpoint", u"_ymidpoint", u"_zmidpoint"};
    for (int a = 0; a < 3; ++a)
      if (EffectPageValue* v = page.Find(CString(axes[a]))) v->shown = kAxes[row][a];
  }
  if (page.kind == EffectVariable::kTypePage) {
    // The gravity angle is typed only for a direction the list does not
    // name: its last item, "Other".
    if (const EffectPageValue* list = page.Find(CString(u"GravityDirection")); list && !list->choices.empty())
      enable(CString(u"_gravitydirection"), list->value == double(list->choices.size() - 1));
  }
  if (page.kind == EffectVariable::kTypePage && page.Find(CString(u"_bluracceleration"))) {
    // The blur eases by its amount only at a start or end it eases.
    enable(CString(u"_bluracceleration"), on(u"_blureaseatstart") || on(u"_blureaseatend"));
  }
  if (page.kind == EffectVariable::kCameraPage) {
    // Zoom is a perspective's; each middle value is there when its box
    // (or, for the position and the focus, its axes' code) says so.
    const bool perspective = on(u"_cameraisperspective");
    for (const char16_t* name : {u"_camerazoomstart", u"_camerazoomend", u"_camerahaszoommiddle"})
      enable(CString(name), perspective);
    enable(CString(u"_camerazoommiddle"), perspective && on(u"_camerahaszoommiddle"));
    enable(CString(u"_camerarotatemiddle"), on(u"_camerahasrotatemiddle"));
    for (const auto& [code, stem] : kCameraPoints)
      for (int axis = 0; axis < 3; ++axis)
        enable(CameraAxisStem(axis, stem) + u"middle", CameraMiddleCodeHasAxis(int(number(code)), axis));
  }
}

// The names the cascade and camera rows show, and the lists of those that
// choose one of a few ways.
void NameCascadeAndCameraRows(EffectSettingsPage& page) {
  auto name = [&](const CString& variable, const CString& label, std::vector<CString> items = {}) {
    EffectPageValue* v = page.Find(variable);
    if (!v) return;
    v->label = label;
    if (!items.empty()) v->choices = std::move(items);
  };
  auto checkBox = [&](const char16_t* variable) {
    if (EffectPageValue* v = page.Find(CString(variable))) v->flag = true;
  };
  auto texts = [](std::initializer_list<const char16_t*> list) {
    std::vector<CString> out;
    for (const char16_t* t : list) out.emplace_back(t);
    return out;
  };
  if (page.kind == EffectVariable::kCascadePage) {
    name(CString(u"_iswholeobject"), CString(u"Whole object"));
    name(CString(u"_iscascading"), CString(u"Enable cascade"));
    name(CString(u"_cdirection"), CString(u"Direction:"), texts({u"-->-->", u"<--<--", u"--><--", u"<---->"}));
    name(CString(u"_cisinterleaved"), CString(u"Interleaved"));
    checkBox(u"_cisinterleaved");
    name(CString(u"_isloop"), CString(u"Fwd+Bwd"));
    name(CString(u"_catstart"), CString(u"At start:"), texts({u"Add", u"Freeze", u"Continuous", u"Repeating"}));
    name(CString(u"_catend"), CString(u"At end:"), texts({u"Remove", u"Freeze", u"Continuous", u"Repeating"}));
    name(CString(u"_cinclude"), CString(u"Include and order:"),
         texts({u"Visible only", u"All chars", u"By X position", u"By Y position"}));
    name(CString(u"_ctimingmode"), CString(u"Timing:"), texts({u"Delay", u"Overlap", u"Duration"}));
    if (EffectPageValue* mode = page.Find(CString(u"_ctimingmode"))) {
      // A repeating start or end leaves no length to give: no "Duration".
      auto value = [&](const char16_t* n) {
        const EffectPageValue* v = page.Find(CString(n));
        return v ? v->value : 0.0;
      };
      constexpr double kRepeating = 3;
      const bool repeating = value(u"_catstart") == kRepeating || value(u"_catend") == kRepeating;
      mode->choiceEnabled = {true, true, !repeating || IsEffectCustomEditingEnabled()};
      static const char16_t* const kPercent[] = {u"Delay (%)", u"Overlap (%)", u"Duration (%)"};
      const int m = mode->value >= 0 && mode->value < 3 ? int(mode->value) : 1;
      name(CString(u"_ctimingpercent"), CString(kPercent[m]));
    }
  }
  if (page.kind == EffectVariable::kCameraPage) {
    name(CString(u"_cameraisperspective"), CString(u"Perspective projection"));
    name(CString(u"_cameraiscascading"), CString(u"Cascade camera"));
    checkBox(u"_cameraisperspective");
    checkBox(u"_cameraiscascading");
    for (const auto& [stem, label, unit] : {std::tuple{u"_camerarotate", u"Rotation", u" (\u00B0)"},
                                            std::tuple{u"_camerazoom", u"Zoom", u" (%)"}}) {
      for (const char16_t* key : {u"start", u"middle", u"end"})
        name(CString(stem) + key, CString(label) + u": " + key + unit);
    }
    name(CString(u"_camerahasrotatemiddle"), CString(u"Rotation: middle set"));
    name(CString(u"_camerahaszoommiddle"), CString(u"Zoom: middle set"));
    static const char16_t* const kPointNames[] = {u"Camera position", u"Target focus"};
    for (size_t point = 0; point < std::size(kCameraPoints); ++point) {
      const CString title(kPointNames[point]);
      for (int axis = 0; axis < 3; ++axis) {
        const CString axisTitle = title + u" " + (axis == 0 ? u"X" : axis == 1 ? u"Y" : u"Z");
        const CString stem = CameraAxisStem(axis, kCameraPoints[point].second);
        name(stem + u"start", axisTitle + u": start");
        name(stem + u"middle", axisTitle + u": middle");
        name(stem + u"end", axisTitle + u": end");
      }
      name(CString(kCameraPoints[point].first), title + u": middle on",
           texts({u"XYZ", u"XY", u"XZ", u"YZ", u"X", u"Y", u"Z", u"None"}));
    }
  }
}

// Saving the camera page: a quantity whose middle is not set keeps its
// middle value at the mean of its start and end, so that a middle turned
// on later starts on the straight path.
void MeanUnsetCameraMiddles(CEffectBase& e) {
  EffectVariables vars;
  e.GetScriptVariables(vars);
  auto find = [&](const CString& name) { return FindVariable(vars, name); };
  const EffectVariable* rotateFlag = find(CString(u"_camerahasrotatemiddle"));
  if (!rotateFlag) return;
  auto mean = [&](const CString& stem) {
    const EffectVariable* start = find(stem + u"start");
    const EffectVariable* middle = find(stem + u"middle");
    const EffectVariable* end = find(stem + u"end");
    if (start && middle && end) middle->Set((start->Get() + end->Get()) / 2);
  };
  if (rotateFlag->Get() == 0) mean(CString(u"_camerarotate"));
  const EffectVariable* zoomFlag = find(CString(u"_camerahaszoommiddle"));
  if (zoomFlag && zoomFlag->Get() == 0) mean(CString(u"_camerazoom"));
  for (const auto& [code, stem] : kCameraPoints) {
    const EffectVariable* c = find(CString(code));
    for (int axis = 0; axis < 3; ++axis)
      if (!CameraMiddleCodeHasAxis(c ? int(c->Get()) : -1, axis)) mean(CameraAxisStem(axis, stem));
  }
}

}  // namespace

std::vector<EffectSettingsPage> CopyToPages(CEffectBase& e) {
  EffectVariables vars;
  e.GetScriptVariables(vars);
  std::vector<EffectSettingsPage> pages;
  if (IsEffectCustomEditingEnabled()) pages.push_back(AuthorPage(e));
  if (IsEffectCustomEditingEnabled() || e.HasCustomParameters()) pages.push_back(CustomPage(e));
  for (EffectVariable::Page kind : {EffectVariable::kTypePage, EffectVariable::kCascadePage, EffectVariable::kCameraPage}) {
    EffectSettingsPage page;
    page.kind = kind;
    page.caption = PageCaption(e, kind);
    for (const EffectVariable& v : vars) {
      if (v.page != kind || v.publishedOnly) continue;
      EffectPageValue row{v.name, v.kind, v.Get(), ExpressionOf(e, v.name)};
      row.formula = true;
      page.values.push_back(std::move(row));
    }
    if (kind == EffectVariable::kTypePage) {
      for (const CEffectBase::PageChoice& c : e.GetPageChoices()) {
        EffectPageValue v;
        v.name = c.name;
        v.kind = EffectVariable::kInteger;
        v.value = c.value;
        v.label = c.label;
        v.choices = c.items;
        v.flag = c.box;
        v.tooltip = c.tooltip;
        auto at = std::find_if(page.values.begin(), page.values.end(),
                               [&](const EffectPageValue& row) { return !c.before.IsEmpty() && row.name == c.before; });
        page.values.insert(at, std::move(v));
      }
    }
    SetRowStates(e, page);
    NameCascadeAndCameraRows(page);
    NameTypePageRows(e, page);
    if (!page.values.empty()) pages.push_back(std::move(page));
  }
  // Where the target goes, and where it starts (not for an effect that
  // carries on from the one before; an instantaneous effect only starts,
  // whatever that flag says).
  if (HasTransformableTarget(e)) {
    if (!e.IsInstantaneous()) pages.push_back(TransformPage(e, EffectVariable::kMotionPage));
    if (!e.IsContinueFromPrevious() || e.IsInstantaneous())
      pages.push_back(TransformPage(e, EffectVariable::kStartPage));
  }
  if (TargetHasSound(e)) pages.push_back(AudioPage(e));
  if (TargetHasVideo(e)) pages.push_back(VideoPage(e));
  if (e.HasDuration()) {
    EffectSettingsPage easing;
    easing.kind = EffectVariable::kEasingPage;
    easing.caption = PageCaption(e, EffectVariable::kEasingPage);
    AddEasing(e, easing);
    pages.push_back(std::move(easing));
  }
  return pages;
}

EffectSettingsPage CopyMediaPage(CEffectBase& e, EffectVariable::Page kind) {
  return kind == EffectVariable::kVideoPage ? VideoPage(e) : AudioPage(e);
}

std::vector<EffectSettingsPage> ShownPages(CEffectBase& e, bool moreTabs) {
  if (!e.HasPages()) return {};
  std::vector<EffectSettingsPage> pages = CopyToPages(e);
  CSymbolObj* target = e.GetTarget();
  const bool soundOnly = target && target->HasAudioStream() && target->GetVideoFrames() <= 0;
  // An effect that shows only its custom pages leaves out every other page
  // (while authoring too: the Author page turns the choice off again).
  const bool onlyCustom = e.IsOnlyCustomPages();
  std::erase_if(pages, [&](const EffectSettingsPage& p) {
    if (onlyCustom) return p.kind != EffectVariable::kAuthorPage && p.kind != EffectVariable::kCustomPage;
    const bool typePages = p.kind == EffectVariable::kTypePage || p.kind == EffectVariable::kCascadePage ||
                           p.kind == EffectVariable::kCameraPage;
    const bool own = typePages || p.kind == EffectVariable::kAuthorPage || p.kind == EffectVariable::kCustomPage;
    if (soundOnly) return p.kind != EffectVariable::kAudioPage && p.kind != EffectVariable::kEasingPage;
    return !own && !moreTabs && e.HidesTransformPages();
  });
  return pages;
}

namespace {

// A choice of the type's page that is no script variable: taken where it
// differs from the snapshot's and the effect's own, when the effect has it.
bool ReadPageChoice(CEffectBase& e, CEffectBase& snapshot, const EffectPageValue& pv, bool apply) {
  auto find = [&](const CEffectBase& of) -> std::optional<int> {
    for (const CEffectBase::PageChoice& c : of.GetPageChoices())
      if (c.name == pv.name) return c.value;
    return std::nullopt;
  };
  const std::optional<int> now = find(e), before = find(snapshot);
  if (!now || !before || !std::isfinite(pv.value)) return false;
  const int value = int(pv.value);
  if (double(value) != pv.value || value == *now || value == *before) return false;
  if (!apply) {
    // Whether the effect would take it: tried on a copy.
    std::unique_ptr<CEffectBase> copy = CloneEffect(e);
    return copy && copy->SetPageChoice(pv.name, value);
  }
  return e.SetPageChoice(pv.name, value);
}

// The pages as they are read: a Y row whose link box is checked takes the
// X row's value and formula.
std::vector<EffectSettingsPage> FollowLinkedRows(const CEffectBase& e, const std::vector<EffectSettingsPage>& in) {
  std::vector<EffectSettingsPage> pages = in;
  for (EffectSettingsPage& page : pages) {
    if (page.kind != EffectVariable::kTypePage) continue;
    for (const CEffectBase::PageChoice& c : e.GetPageChoices()) {
      const EffectPageValue* box = page.Find(c.name);
      if (!box || box->value != 1) continue;
      for (const auto& [x, y] : c.linkedRows) {
        const EffectPageValue* from = page.Find(x);
        EffectPageValue* to = page.Find(y);
        if (!from || !to) continue;
        to->value = from->value;
        to->expression = from->expression;
      }
    }
  }
  return pages;
}

// The rule of the pages; with `apply` false it only answers whether they
// would write anything.
bool PagesRule(CEffectBase& e, const std::vector<EffectSettingsPage>& pagesIn, CEffectBase& snapshot, bool apply) {
  const std::vector<EffectSettingsPage> pages = FollowLinkedRows(e, pagesIn);
  EffectVariables vars, before;
  e.GetScriptVariables(vars);
  snapshot.GetScriptVariables(before);
  bool changed = false;
  for (const EffectSettingsPage& page : pages) {
    for (const EffectPageValue& pv : page.values) {
      if (page.kind == EffectVariable::kAudioPage || page.kind == EffectVariable::kVideoPage ||
          page.kind == EffectVariable::kAuthorPage || page.kind == EffectVariable::kCustomPage ||
          page.kind == EffectVariable::kMotionPage || page.kind == EffectVariable::kStartPage)
        continue;
      if (page.kind == EffectVariable::kEasingPage) {
        const double s = GetEasing(snapshot, pv.name), now = GetEasing(e, pv.name);
        if (pv.value != s && pv.value != now) changed = (!apply || SetEasing(e, pv.name, pv.value)) || changed;
        continue;
      }
      const EffectVariable* v = FindVariable(vars, pv.name);
      const EffectVariable* s = FindVariable(before, pv.name);
      if (page.kind == EffectVariable::kTypePage && !v && !s) {
        changed = ReadPageChoice(e, snapshot, pv, apply) || changed;
        continue;
      }
      // A value of a page the effect does not have (another type among
      // several selected effects) is not its to take.
      if (!v || !s) continue;
      if (pv.value != s->Get() && pv.value != v->Get()) {
        if (apply) v->Set(pv.value);
        changed = true;
      }
      if (pv.expression != ExpressionOf(snapshot, pv.name) && pv.expression != ExpressionOf(e, pv.name)) {
        if (apply && pv.expression.IsEmpty()) {
          e.Expressions().erase(pv.name);
        } else if (apply) {
          e.Expressions()[pv.name] = pv.expression;
        }
        changed = true;
      }
    }
  }
  for (const EffectSettingsPage& page : pages) {
    if (page.kind == EffectVariable::kAudioPage) changed = AudioPageRule(e, page, snapshot, apply) || changed;
    if (page.kind == EffectVariable::kVideoPage) changed = VideoPageRule(e, page, snapshot, apply) || changed;
    if (page.kind == EffectVariable::kAuthorPage) changed = AuthorPageRule(e, page, snapshot, apply) || changed;
    if (page.kind == EffectVariable::kCustomPage) changed = CustomPageRule(e, page, snapshot, apply) || changed;
    if (page.kind == EffectVariable::kMotionPage || page.kind == EffectVariable::kStartPage)
      changed = TransformPageRule(e, page, snapshot, apply) || changed;
  }
  if (changed && apply) {
    e.ApplyPageRules();
    // The expressions see the new values and give theirs back.
    e.RunScriptParameters();
    if (std::any_of(pages.begin(), pages.end(),
                    [](const EffectSettingsPage& p) { return p.kind == EffectVariable::kCameraPage; }))
      MeanUnsetCameraMiddles(e);
  }
  return changed;
}

}  // namespace

bool ReadFromPages(CEffectBase& e, const std::vector<EffectSettingsPage>& pages, CEffectBase& snapshot) {
  return PagesRule(e, pages, snapshot, true);
}

bool PagesWouldChange(CEffectBase& e, const std::vector<EffectSettingsPage>& pages, CEffectBase& snapshot) {
  return PagesRule(e, pages, snapshot, false);
}

std::unique_ptr<CEffectBase> CloneEffect(CEffectBase& e) {
  CRuntimeClass* cls = e.GetRuntimeClass();
  if (!cls) return nullptr;
  std::unique_ptr<CEffectBase> copy(dynamic_cast<CEffectBase*>(cls->CreateObject()));
  if (!copy) return nullptr;
  try {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      e.Serialize(ar);
      ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    copy->Serialize(ar);
    ar.Close();
  } catch (const CException&) {
    return nullptr;
  }
  copy->CopyUnstoredPageChoices(e);
  return copy;
}

// ---------------------------------------------------------------------------
// The filter page

namespace {

CFilterListHandle& FilterListOf(CEffectBase& e, bool end) { return end ? e.EndKey().filters : e.StartKey().filters; }

const CFilterList* FilterListIn(const CEffectBase& e, bool end) {
  return (end ? e.EndKey() : e.StartKey()).filters.GetPointer();
}

// Gives each list of the effect the new list `change` builds from it;
// answers whether any changed. The old lists stay as they were for
// whoever shares them.
bool EditFilterLists(CEffectBase& e, const std::function<bool(const CFilterList&, CFilterList&)>& change) {
  bool changed = false;
  for (const bool end : {false, true}) {
    if (!end && !HasStartFilterList(e)) continue;
    CFilterListHandle& list = FilterListOf(e, end);
    const CFilterList* old = list.GetPointer();
    if (!old) continue;
    CFilterListHandle next;
    next.SetPointer(new CFilterList());
    try {
      if (!change(*old, *next)) continue;
    } catch (const CException&) {
      continue;
    }
    next->SetRowPath(old->GetRowPath());
    list = next;
    changed = true;
  }
  return changed;
}

std::vector<int> EveryFilterOf(const CFilterList& list) {
  std::vector<int> order;
  for (int i = 0; i < list.GetCount(); ++i) order.push_back(i);
  return order;
}

}  // namespace

bool IsSwf8Movie(const CEffectBase& e) {
  CSymbolObj* t = e.GetTarget();
  CDorvoObj* root = t ? t->GetDocObj() : nullptr;
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return !doc || doc->GetSwfVersion() >= 8;
}

bool HasStartFilterList(const CEffectBase& e) { return !e.IsInstantaneous() && !e.RepeatsFrames(); }

int EffectFilterCount(const CEffectBase& e) {
  const CFilterList* list = FilterListIn(e, true);
  return list ? list->GetCount() : 0;
}

const CFilter* EffectFilterAt(const CEffectBase& e, bool end, int index) {
  if (!end && !HasStartFilterList(e)) return nullptr;
  const CFilterList* list = FilterListIn(e, end);
  return list ? list->GetAt(index) : nullptr;
}

bool InsertEffectFilter(CEffectBase& e, const CFilter& filter) {
  if (!FilterListIn(e, true) || EffectFilterCount(e) >= CFilterList::kMaxFilters) return false;
  return EditFilterLists(e, [&](const CFilterList& old, CFilterList& next) {
    if (old.GetCount() >= CFilterList::kMaxFilters) return false;
    AppendFilterCopies(old, EveryFilterOf(old), next);
    next.Add(CopyOfFilter(filter));
    return true;
  });
}

bool DeleteEffectFilter(CEffectBase& e, int index) {
  return EditFilterLists(e, [&](const CFilterList& old, CFilterList& next) {
    if (index < 0 || index >= old.GetCount()) return false;
    std::vector<int> order = EveryFilterOf(old);
    order.erase(order.begin() + index);
    AppendFilterCopies(old, order, next);
    return true;
  });
}

bool MoveEffectFilter(CEffectBase& e, int index, int delta) {
  return EditFilterLists(e, [&](const CFilterList& old, CFilterList& next) {
    const int to = index + delta;
    if (delta == 0 || index < 0 || index >= old.GetCount() || to < 0 || to >= old.GetCount()) return false;
    std::vector<int> order = EveryFilterOf(old);
    std::swap(order[size_t(index)], order[size_t(to)]);
    AppendFilterCopies(old, order, next);
    return true;
  });
}

bool SetEffectFilterValue(CEffectBase& e, const CEffectBase& snapshot, bool end, int index, int id,
                          const SFilterValue& value, bool apply) {
  const CFilter* before = EffectFilterAt(snapshot, end, index);
  const CFilter* now = EffectFilterAt(e, end, index);
  if (!before || !now || before->GetKind() != now->GetKind()) return false;
  if (value == GetFilterProperty(*before, id) || value == GetFilterProperty(*now, id)) return false;
  std::unique_ptr<CFilter> changed;
  try {
    changed.reset(CopyOfFilter(*now));
  } catch (const CException&) {
    return false;
  }
  // A value that does not fit the property, or that the property's range
  // brings back to what it holds, changes nothing.
  if (!changed || !SetFilterProperty(*changed, id, value) ||
      GetFilterProperty(*changed, id) == GetFilterProperty(*now, id))
    return false;
  if (!apply) return true;
  return EditFilterLists(e, [&](const CFilterList& old, CFilterList& next) {
    if (&old != FilterListIn(e, end) || !changed) return false;
    for (int i = 0; i < old.GetCount(); ++i)
      next.Add(i == index ? changed.release() : CopyOfFilter(*old.GetAt(i)));
    return true;
  });
}

