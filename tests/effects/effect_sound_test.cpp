// What effects do to the sound and video of their target: the volume of
// each channel resolved along the target's effects and ramped across the
// frames (and heard so in the exported movie), the summary the trees show,
// the picture adjustments and the encoding settings inherited along the
// list; and the Play effect of older movies, which loads, stores and turns
// into a Move effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "../swf/swf_test_util.h"
#include "support/sound_movie.h"
#include "base/content/object_stream.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "effects/effect_media.h"
#include "effects/effect_settings.h"
#include "effects/types/effect_fade.h"
#include "effects/types/effect_hide.h"
#include "effects/types/effect_sound_play.h"
#include "effects/types/effect_show.h"
#include "effects/types/effect_transform.h"
#include "media/audio_obj.h"
#include "media/lame_mp3.h"
#include "media/sound_encoders.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "model/effect_list.h"
#include "model/mp3_formats.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/media_decoding.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "support/mp3_catalog.h"
#include "support/swf_tags.h"
#include "swf/format/swf_codes.h"
#include "../document/movie_compile.h"

namespace effect_sound {
namespace {

// A list of Move effects with the given volume settings (start left,
// right, end left, right), each 10 frames long, one after the other.
struct SVolumeChain {
  CEffectList list;
  std::vector<CEffectTransform*> effects;
  void Add(double sl, double sr, double el, double er) {
    auto* e = new CEffectTransform(&list);
    const double v[4] = {sl, sr, el, er};
    e->SetVolumeSettings(v);
    e->SetStartFrame(int(effects.size()) * 10);
    list.AddChildTail(e);
    effects.push_back(e);
  }
};

void ExpectVolume(const StereoVolume& v, double left, double right, const char* what) {
  EXPECT_NEAR(v.left, left, 1e-9) << what;
  EXPECT_NEAR(v.right, right, 1e-9) << what;
}

TEST(EffectVolume, StartAndEndResolveAlongTheList) {
  ScopedServices<> services;
  // Each case: the chain's settings; the last effect's resolved start and
  // end.
  struct Case {
    const char* what;
    std::vector<std::vector<double>> chain;
    double startL, startR, endL, endR;
  };
  const Case cases[] = {
      {"defaults: unchanged at full volume", {{-1, -1, -1, -1}}, 1, 1, 1, 1},
      {"a fade in without a previous effect starts from silence", {{-1, -1, 1, 1}}, 0, 0, 1, 1},
      {"fade out", {{-1, -1, 0, 0}}, 1, 1, 0, 0},
      {"after a fade out an unchanged effect stays silent", {{-1, -1, 0, 0}, {-1, -1, -1, -1}}, 0, 0, 0, 0},
      {"after a fade out a fade in starts from silence", {{-1, -1, 0, 0}, {-1, -1, 1, 1}}, 0, 0, 1, 1},
      {"jump: the end takes the start", {{0.5, 0.25, -1, -1}}, 0.5, 0.25, 0.5, 0.25},
      {"pan left to right: -2 is the previous volume", {{0.5, 0.5, 0.5, 0.5}, {-1, 0, 0, -2}}, 0.5, 0, 0, 0.5},
      {"one end set: the other takes its start", {{0.3, 0.6, 0.9, -1}}, 0.3, 0.6, 0.9, 0.6},
      {"a damaged NaN counts as unset",
       {{std::numeric_limits<double>::quiet_NaN(), 0.5, -1, std::numeric_limits<double>::quiet_NaN()}},
       1,
       0.5,
       1,
       0.5},
  };
  for (const Case& c : cases) {
    SVolumeChain chain;
    for (const std::vector<double>& v : c.chain) chain.Add(v[0], v[1], v[2], v[3]);
    const CEffectTransform& last = *chain.effects.back();
    ExpectVolume(last.ResolveStartVolume(last.GetPreviousVolume()), c.startL, c.startR, c.what);
    ExpectVolume(last.ResolveEndVolume(), c.endL, c.endR, c.what);
  }
}

TEST(EffectVolume, TheRampStartsAndEndsExactlyAtItsKeysAndMutesAtTheEnd) {
  ScopedServices<> services;
  SVolumeChain chain;
  chain.Add(-1, -1, 1, 1);  // fade in over 10 frames
  const CEffectTransform& fade = *chain.effects[0];
  StereoVolume at, next;
  fade.VolumeAtStep(0, at, next);
  ExpectVolume(at, 0, 0, "first frame starts silent");
  ExpectVolume(next, 0.1, 0.1, "one tenth up after it");
  fade.VolumeAtStep(9, at, next);
  ExpectVolume(at, 0.9, 0.9, "last frame");
  ExpectVolume(next, 1, 1, "the last frame ends at full volume");
  EXPECT_FALSE(fade.SilencesTarget());

  chain.Add(-1, -1, 0, 0);
  EXPECT_TRUE(chain.effects[1]->SilencesTarget()) << "a fade out ends silent";
  CEffectHide remove(&chain.list);
  EXPECT_TRUE(remove.SilencesTarget());

  // Easing of the audio channel bends the ramp but keeps its ends.
  chain.effects[0]->Easing(kEaseAudio) = {1.0, true, false};
  fade.VolumeAtStep(5, at, next);
  EXPECT_LT(at.left, 0.5);
  fade.VolumeAtStep(9, at, next);
  ExpectVolume(next, 1, 1, "eased ramp still ends at full volume");
}

TEST(EffectVolume, SummaryAndAudioPagePresetsFollowTheSameRules) {
  ScopedServices<> services;
  struct Case {
    double v[4];
    const char16_t* summary;
    int preset;
  };
  const Case cases[] = {
      {{-1, -1, -1, -1}, u"Unchanged", kVolumeUnchanged},
      {{1, 1, 1, 1}, u"Reset to 100%", kVolumeReset},
      {{0, 0, 0, 0}, u"Mute", kVolumeMute},
      {{0.5, 0.5, 0.5, 0.5}, u"Move", kVolumeCustom},
      {{-1, -1, 1, 1}, u"Fade in", kVolumeFadeIn},
      {{-1, -1, 0, 0}, u"Fade out", kVolumeFadeOut},
      {{-1, 0, -1, 0}, u"Left channel only", kVolumeLeftOnly},
      {{0, -1, 0, -1}, u"Right channel only", kVolumeRightOnly},
      {{-1, 0, 0, -2}, u"Pan left to right", kVolumePanLeftToRight},
      {{0, -1, -2, 0}, u"Pan right to left", kVolumePanRightToLeft},
      {{0.5, 0.25, -1, -1}, u"Jump to 50%:25%", kVolumeJumpTo},
      {{0.4, 0.4, -1, -1}, u"Jump to 40%", kVolumeJumpTo},
      {{-1, -1, 0.75, 0.2}, u"Ramp to 75%:20%", kVolumeRampTo},
      {{0.1, 0.2, 0.3, 0.3}, u"From 10%:20% to 30%", kVolumeCustom},
  };
  CEffectList list;
  for (const Case& c : cases) {
    CEffectTransform e(&list);
    e.SetVolumeSettings(c.v);
    EXPECT_EQ(e.GetVolumeSummary(), CString(c.summary));
    EXPECT_EQ(VolumePresetOf(c.v), c.preset) << CString(c.summary).ToUtf8();
    // The page's list gives back the values it was derived from.
    if (c.preset < kVolumeJumpTo) {
      double back[4];
      VolumePresetValues(c.preset, {}, {}, back);
      if (c.preset != kVolumeCustom) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], c.v[i]) << CString(c.summary).ToUtf8();
      }
    }
  }
  // The page's own values are clamped to 0..100 percent.
  double v[4];
  VolumePresetValues(kVolumeCustom, {1.5, -0.2}, {std::numeric_limits<double>::quiet_NaN(), 0.5}, v);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{1, 0, 0, 0.5}));
  VolumePresetValues(kVolumeRampTo, {0.3, 0.3}, {0.6, 0.7}, v);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{-1, -1, 0.6, 0.7}));
}

TEST(EffectVideo, AdjustmentsResolveAgainstTheMediaAndRampWithTheVideoEasing) {
  ScopedServices<> services;
  CEffectList list;
  CEffectTransform e(&list);
  VideoAdjustments media;
  media.background = 0x000000;
  media.values[VideoAdjustments::kHue] = 10;
  // Without settings the media's values hold at every step.
  for (int step : {0, 4, 9}) {
    const VideoAdjustments at = e.VideoAtStep(step, media);
    EXPECT_EQ(at.background, media.background);
    for (int i = 0; i < VideoAdjustments::kCount; ++i) EXPECT_EQ(at.values[i], media.values[i]);
  }
  EXPECT_EQ(e.ResolveVideoAfter(media).values[VideoAdjustments::kHue], 10);
  // Hue -181 is unset, -180 a value.
  EXPECT_FALSE(IsVideoValueSet(VideoAdjustments::kHue, -181));
  EXPECT_TRUE(IsVideoValueSet(VideoAdjustments::kHue, -180));
  EXPECT_FALSE(IsVideoValueSet(VideoAdjustments::kContrast, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(IsVideoValueSet(VideoAdjustments::kResolution, -1));
}

// The video page: a "_has..." box and a value per adjustment and key, in
// percent (hue in degrees); a value beyond its range is clamped, a box
// cleared makes the value unset again.
TEST(EffectVideo, TheVideoPageSetsAndClearsAdjustments) {
  ScopedServices<> services;
  CEffectList list;
  CEffectTransform e(&list);
  auto edit = [&](std::vector<std::pair<const char16_t*, double>> typed) {
    std::unique_ptr<CEffectBase> snapshot = CloneEffect(e);
    std::vector<EffectSettingsPage> pages{CopyMediaPage(e, EffectVariable::kVideoPage)};
    EXPECT_EQ(pages[0].caption, CString(u"Video"));
    for (const auto& [name, value] : typed) {
      EffectPageValue* v = pages[0].Find(CString(name));
      EXPECT_NE(v, nullptr) << CString(name).ToUtf8();
      if (v) v->value = value;
    }
    return ReadFromPages(e, pages, *snapshot);
  };
  ASSERT_TRUE(edit({{u"_hasstarthue", 1}, {u"_starthue", -180}, {u"_hasendcontrast", 1}, {u"_endcontrast", 150},
                    {u"_hasendbackground", 1}, {u"_endbackground", 0x00FF00}, {u"_isstartkeyframe", 1}}));
  EXPECT_EQ(e.GetVideoSetting(false, VideoAdjustments::kHue), -180);
  EXPECT_EQ(e.GetVideoSetting(true, VideoAdjustments::kContrast), 1) << "150 % is clamped to 100 %";
  EXPECT_EQ(e.GetBackgroundSetting(true), 0x00FF00u);
  EXPECT_TRUE(e.IsVideoStartAsKeyframe());
  EXPECT_EQ(e.GetVideoSetting(false, VideoAdjustments::kBrightness), -2) << "untouched: unset";
  VideoAdjustments media;
  EXPECT_EQ(e.VideoAtStep(e.GetDuration() - 1, media).values[VideoAdjustments::kContrast], 1);
  EXPECT_FALSE(edit({})) << "nothing typed, nothing written";
  ASSERT_TRUE(edit({{u"_hasstarthue", 0}}));
  EXPECT_EQ(e.GetVideoSetting(false, VideoAdjustments::kHue), -181);
  // A value takes input while its box is checked.
  const EffectSettingsPage video = CopyMediaPage(e, EffectVariable::kVideoPage);
  EXPECT_FALSE(video.Find(CString(u"_starthue"))->enabled);
  EXPECT_TRUE(video.Find(CString(u"_hasstarthue"))->enabled);
  // Each row is named, with its range; the backgrounds are colours.
  EXPECT_EQ(video.Find(CString(u"_hasstarthue"))->label, CString(u"Hue: at start"));
  EXPECT_EQ(video.Find(CString(u"_endsaturation"))->label, CString(u"Saturation: end value [-100..100]"));
  EXPECT_TRUE(video.Find(CString(u"_endbackground"))->colour);
  EXPECT_EQ(video.Find(CString(u"_isstartkeyframe"))->label, CString(u"Start as keyframe"));
  EXPECT_TRUE(video.Find(CString(u"_endcontrast"))->enabled);
  EXPECT_TRUE(video.Find(CString(u"_endbackground"))->enabled);
  // An instantaneous effect has no end to adjust.
  CEffectShow place(&list);
  const EffectSettingsPage instant = CopyMediaPage(place, EffectVariable::kVideoPage);
  EXPECT_FALSE(instant.Find(CString(u"_hasendcontrast"))->enabled);
  EXPECT_TRUE(instant.Find(CString(u"_hasstartcontrast"))->enabled);
}

// The encoding overrides walk back through the list to the first effect
// that sets them; quality and block sizes go in pairs.
TEST(EffectVideo, EncodingOverridesAreInheritedFromThePreviousEffects) {
  ScopedServices<> services;
  CEffectList list;
  auto* first = new CEffectTransform(&list);
  auto* second = new CEffectTransform(&list);
  list.AddChildTail(first);
  list.AddChildTail(second);
  EXPECT_EQ(second->GetKeyframeInterval(), 0) << "no effect sets it and there is no media";
  EXPECT_EQ(second->GetKeyframeQuality(), 8);
  first->SetKeyframeIntervalSetting(5);
  first->SetQualitySettings(3, 4);
  EXPECT_EQ(second->GetKeyframeInterval(), 5);
  EXPECT_EQ(second->GetKeyframeQuality(), 3);
  EXPECT_EQ(second->GetInterframeQuality(), 4);
  // Half a pair is no setting: the first effect's pair still holds.
  second->SetQualitySettings(0, 7);
  EXPECT_EQ(second->GetInterframeQuality(), 4);
  second->SetQualitySettings(6, 7);
  EXPECT_EQ(second->GetInterframeQuality(), 7);
  EXPECT_EQ(first->GetInterframeQuality(), 4) << "a later effect does not reach back";
}

// ---------------------------------------------------------------------------
// The Play effect

std::vector<BYTE> Stored(CEffectBase& e) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    e.Serialize(ar);
    ar.Close();
  }
  const BYTE* data = file.GetData();
  return std::vector<BYTE>(data, data + file.GetLength());
}

bool Load(CEffectBase& e, const std::vector<BYTE>& bytes) {
  CMemFile file;
  file.Write(bytes.data(), UINT(bytes.size()));
  file.SeekToBegin();
  try {
    CArchive ar(&file, CArchive::load);
    e.Serialize(ar);
    ar.Close();
  } catch (const CException&) {
    return false;
  }
  return true;
}

TEST(PlayEffect, StoresItsStartTwiceAndTheSecondWins) {
  ScopedServices<> services;
  CEffectList list;
  CEffectSoundPlay play(&list);
  play.SetStartFrame(12);
  const std::vector<BYTE> bytes = Stored(play);
  // The record ends with the two schema bytes and the start frame again.
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(bytes[bytes.size() - 6], 1);
  EXPECT_EQ(bytes[bytes.size() - 5], 1);
  CEffectSoundPlay back;
  ASSERT_TRUE(Load(back, bytes));
  EXPECT_EQ(back.GetStartFrame(), 12);
  // Byte for byte but for the object's identity number (8 bytes, its own
  // in every object).
  const std::vector<BYTE> again = Stored(back);
  ASSERT_EQ(again.size(), bytes.size());
  size_t differing = 0;
  for (size_t i = 0; i < bytes.size(); ++i) differing += again[i] != bytes[i];
  EXPECT_LE(differing, 8u);
  EXPECT_TRUE(std::equal(bytes.end() - 200, bytes.end(), again.end() - 200)) << "the effect's own part";

  std::vector<BYTE> other = bytes;
  other[other.size() - 4] = 40;  // the second start frame
  ASSERT_TRUE(Load(back, other));
  EXPECT_EQ(back.GetStartFrame(), 40);

  // A later schema of either class is refused.
  for (size_t at : {bytes.size() - 6, bytes.size() - 5}) {
    std::vector<BYTE> later = bytes;
    later[at] = 2;
    CEffectSoundPlay refused;
    EXPECT_FALSE(Load(refused, later)) << "schema byte at " << at;
  }
  // Cut short: refused, not read past the end.
  CEffectSoundPlay cut;
  EXPECT_FALSE(Load(cut, std::vector<BYTE>(bytes.begin(), bytes.end() - 2)));

  // What it answers: no duration of its own, nothing visible left, no page.
  EXPECT_TRUE(play.IsSoundPlayEffect());
  EXPECT_FALSE(play.HasDuration());
  EXPECT_FALSE(play.KeepsTargetVisible());
  EXPECT_EQ(play.GetLastActiveFrame(), INT_MIN);
  EXPECT_EQ(play.GetDuration(), 0) << "not on a sound object";
  EXPECT_EQ(play.GetName(), CString(u"Play"));
  EXPECT_EQ(play.GetTypeName(), CString(u"unknown"));
}

std::vector<CString> Captions(const std::vector<EffectSettingsPage>& pages) {
  std::vector<CString> out;
  for (const EffectSettingsPage& p : pages) out.push_back(p.caption);
  return out;
}

using test_support::SSoundMovie;

TEST(PlayEffect, BecomesAMoveAsLongAsTheSound) {
  SSoundMovie movie;
  auto* play = new CEffectSoundPlay(&movie.sound->GetEffectList());
  play->SetStartFrame(12);
  movie.sound->GetEffectList().AddChildTail(play);
  EXPECT_EQ(play->GetDuration(), 30) << "on a sound: the sound's length";
  movie.root->ConvertSoundPlayEffects();
  const std::vector<CEffectObj*> effects = movie.sound->GetEffectList().GetEffects();
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_FALSE(effects[0]->IsSoundPlayEffect());
  EXPECT_NE(dynamic_cast<CEffectTransform*>(effects[0]), nullptr);
  EXPECT_EQ(effects[0]->GetStartFrame(), 12);
  EXPECT_EQ(effects[0]->GetDuration(), 30);
  // The Move that took its place shows the audio page; a Play effect shows
  // no page at all.
  auto* move = dynamic_cast<CEffectBase*>(effects[0]);
  EXPECT_EQ(Captions(ShownPages(*move, false)), (std::vector<CString>{CString(u"Audio"), CString(u"Easing")}));
  CEffectSoundPlay again(&movie.sound->GetEffectList());
  EXPECT_TRUE(ShownPages(again, true).empty());
}

// The samples of each frame of the sound's own sprite in the exported
// movie.
std::vector<std::vector<short>> StreamedFrames(const std::vector<BYTE>& swf) {
  using kovrin::test::SSwfTagNode;
  std::vector<std::vector<short>> frames;
  for (const SSwfTagNode& t : kovrin::test::ParseSwfMovieTags(swf)) {
    if (t.code != SwfTag::kDefineSprite) continue;
    std::vector<short> current;
    for (const SSwfTagNode& c : t.children) {
      if (c.code == SwfTag::kSoundStreamBlock) {
        for (size_t i = 0; i + 1 < c.body.size(); i += 2) current.push_back(short(c.body[i] | (c.body[i + 1] << 8)));
      }
      if (c.code == SwfTag::kShowFrame) frames.push_back(std::move(current)), current.clear();
    }
    if (!current.empty()) frames.push_back(std::move(current));
  }
  return frames;
}

TEST(EffectVolume, TheExportedSoundFollowsTheRamp) {
  SSoundMovie movie;
  // A fade out over the first 10 frames: silent after it.
  auto* fade = new CEffectTransform(&movie.sound->GetEffectList());
  ASSERT_EQ(fade->GetDuration(), 30);
  fade->SetDuration(10);
  const double v[4] = {-1, -1, 0, 0};
  fade->SetVolumeSettings(v);
  movie.sound->AddEffect(fade);
  const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root, u"/tmp/fade_out.swf");
  swftest::CheckProducedSwf(swf, "sound_fade_out");
  const std::vector<std::vector<short>> frames = StreamedFrames(swf);
  ASSERT_EQ(frames.size(), 30u);
  for (int k = 0; k < 10; ++k) {
    ASSERT_FALSE(frames[size_t(k)].empty()) << k;
    EXPECT_NEAR(frames[size_t(k)].front(), 8000 * (1 - k / 10.0), 2) << "frame " << k;
    EXPECT_LE(frames[size_t(k)].back(), frames[size_t(k)].front()) << "falls within frame " << k;
  }
  EXPECT_NEAR(frames[9].back(), 0, 10) << "the last frame ends silent";
  for (size_t k = 10; k < frames.size(); ++k)
    for (short s : frames[k]) ASSERT_EQ(s, 0) << "silent after the fade, frame " << k;

  // Unchanged volume leaves the samples as they are.
  const double unchanged[4] = {-1, -1, -1, -1};
  fade->SetVolumeSettings(unchanged);
  for (const std::vector<short>& f : StreamedFrames(kovrin::test::Compile(*movie.root, u"/tmp/unchanged.swf")))
    for (short s : f) ASSERT_EQ(s, 8000);
}

// The MPEG frames the sound's own sprite streams, in order.
std::vector<BYTE> StreamedMp3(const std::vector<BYTE>& swf) {
  using kovrin::test::SSwfTagNode;
  std::vector<BYTE> out;
  for (const SSwfTagNode& t : kovrin::test::ParseSwfMovieTags(swf)) {
    if (t.code != SwfTag::kDefineSprite) continue;
    for (const SSwfTagNode& c : t.children)
      if (c.code == SwfTag::kSoundStreamBlock && c.body.size() > 4) out.insert(out.end(), c.body.begin() + 4, c.body.end());
  }
  return out;
}

double Loudness(const std::vector<short>& s, size_t from, size_t to) {
  double sum = 0;
  to = std::min(to, s.size());
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// An MP3 sound streamed at its own format is copied frame for frame while
// its volume is left alone; faded out by an effect it is decoded, ramped
// and encoded again, and is heard fading.
TEST(EffectVolume, AnMp3SoundFadesToo) {
  SSoundMovie movie;
  kovrin::test::TLameMp3 lame;
  movie.root->SetSoundtrackCompression(2);
  // Two seconds of a steady tone, encoded as the source.
  const int rate = 22050;
  std::vector<short> tone(size_t(rate * 2));
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = short(std::lround(std::sin(double(i) / 7.0) * 8000));
  const int format = FindBestMP3Format(rate, 1, 0, CString(), -1);
  ASSERT_GE(format, 0);
  std::unique_ptr<IMp3Encoder> encoder(LameMp3Encoders().Create(rate, 1, format));
  ASSERT_NE(encoder, nullptr);
  std::vector<BYTE> source;
  int delay = 0;
  encoder->Encode(tone.data(), int(tone.size()), true, source, delay);
  ASSERT_FALSE(source.empty());
  auto* core = new CMediaCharacter(movie.root);
  core->EditMedia().SetMp3Data(source, int(tone.size()), rate, 1);
  core->TakeSettingsFromSource();
  movie.sound->SetOwnCore(CSmartHandle<CMediaCore>(core));

  auto* fade = new CEffectTransform(&movie.sound->GetEffectList());
  movie.sound->AddEffect(fade);
  const std::vector<BYTE> copied = StreamedMp3(kovrin::test::Compile(*movie.root, u"/tmp/mp3_unchanged.swf"));
  ASSERT_FALSE(copied.empty());
  ASSERT_LE(copied.size(), source.size());
  EXPECT_TRUE(std::equal(copied.begin(), copied.end(), source.begin())) << "copied as it is";

  const double v[4] = {-1, -1, 0, 0};
  fade->SetVolumeSettings(v);
  const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root, u"/tmp/mp3_fade_out.swf");
  swftest::CheckProducedSwf(swf, "mp3_fade_out");
  const std::vector<BYTE> faded = StreamedMp3(swf);
  ASSERT_FALSE(faded.empty());
  EXPECT_FALSE(faded.size() <= source.size() && std::equal(faded.begin(), faded.end(), source.begin()))
      << "encoded again";
  SDecodedAudio heard;
  ASSERT_TRUE(DecodeMp3Bytes(faded.data(), faded.size(), heard, 1));
  ASSERT_EQ(heard.channels, 1);
  const size_t n = heard.samples.size();
  ASSERT_GT(n, size_t(rate));
  const double early = Loudness(heard.samples, n / 10, n / 5);
  const double late = Loudness(heard.samples, n * 8 / 10, n * 9 / 10);
  EXPECT_GT(early, 3000) << "loud near the start";
  EXPECT_LT(late, early * 0.35) << "quiet near the end";
}

// The audio page of an effect on a sound: the list of volume effects and
// the percent fields give the four stored values; a shape has no such page.
TEST(EffectVolume, TheAudioPageEditsTheVolumes) {
  SSoundMovie movie;
  auto* e = new CEffectTransform(&movie.sound->GetEffectList());
  movie.sound->AddEffect(e);
  auto page = [](std::vector<EffectSettingsPage>& pages) -> EffectSettingsPage* {
    for (EffectSettingsPage& p : pages)
      if (p.kind == EffectVariable::kAudioPage) return &p;
    return nullptr;
  };
  auto stored = [&] {
    double v[4];
    e->GetVolumeSettings(v);
    return std::vector<double>(v, v + 4);
  };
  struct Step {
    const char* what;
    std::vector<std::pair<const char16_t*, double>> typed;
    std::vector<double> after;
  };
  const Step steps[] = {
      {"Fade out from the list", {{u"_volumeeffect", kVolumeFadeOut}}, {-1, -1, 0, 0}},
      {"a volume typed under a fixed entry makes it custom (clamped, uniform: mono)",
       {{u"_startleft", 150}},
       {1, 1, 0, 0}},
      {"Ramp to 50%, uniform", {{u"_volumeeffect", kVolumeRampTo}, {u"_endleft", 50}}, {-1, -1, 0.5, 0.5}},
      {"Unchanged again", {{u"_volumeeffect", kVolumeUnchanged}}, {-1, -1, -1, -1}},
  };
  for (const Step& step : steps) {
    std::unique_ptr<CEffectBase> snapshot = CloneEffect(*e);
    ASSERT_NE(snapshot, nullptr);
    std::vector<EffectSettingsPage> pages = CopyToPages(*e);
    EffectSettingsPage* audio = page(pages);
    ASSERT_NE(audio, nullptr) << step.what;
    EXPECT_EQ(audio->caption, CString(u"Audio"));
    for (const auto& [name, value] : step.typed) audio->Find(CString(name))->value = value;
    EXPECT_TRUE(ReadFromPages(*e, pages, *snapshot)) << step.what;
    EXPECT_EQ(stored(), step.after) << step.what;
    EXPECT_FALSE(ReadFromPages(*e, CopyToPages(*e), *snapshot)) << "filled again, nothing to write: " << step.what;
  }
  // The rows that take input: the start's for "Jump to" and "Custom", the
  // end's for "Ramp to" and "Custom"; on this mono soundtrack neither
  // Uniform box nor a right channel of its own.
  struct Rows {
    int preset;
    bool start, end;
  };
  for (const Rows& rows : {Rows{kVolumeJumpTo, true, false}, Rows{kVolumeRampTo, false, true},
                           Rows{kVolumeCustom, true, true}, Rows{kVolumeFadeOut, false, false}}) {
    std::unique_ptr<CEffectBase> before = CloneEffect(*e);
    std::vector<EffectSettingsPage> typed = CopyToPages(*e);
    page(typed)->Find(CString(u"_volumeeffect"))->value = rows.preset;
    page(typed)->Find(CString(u"_startleft"))->value = 30;
    page(typed)->Find(CString(u"_endleft"))->value = 60;
    ReadFromPages(*e, typed, *before);
    std::vector<EffectSettingsPage> shown = CopyToPages(*e);
    const EffectSettingsPage* audio = page(shown);
    ASSERT_EQ(audio->Find(CString(u"_volumeeffect"))->value, rows.preset);
    EXPECT_EQ(audio->Find(CString(u"_startleft"))->enabled, rows.start) << rows.preset;
    EXPECT_EQ(audio->Find(CString(u"_endleft"))->enabled, rows.end) << rows.preset;
    EXPECT_FALSE(audio->Find(CString(u"_isstartuniform"))->enabled) << "mono";
    EXPECT_FALSE(audio->Find(CString(u"_endright"))->enabled) << "mono: uniform";
  }
  {
    std::unique_ptr<CEffectBase> before = CloneEffect(*e);
    std::vector<EffectSettingsPage> typed = CopyToPages(*e);
    page(typed)->Find(CString(u"_volumeeffect"))->value = kVolumeUnchanged;
    ReadFromPages(*e, typed, *before);
  }

  // The page shows what the volume resolves to, and the restart box.
  std::vector<EffectSettingsPage> pages = CopyToPages(*e);
  EXPECT_EQ(page(pages)->Find(CString(u"_startleft"))->value, 100);
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(*e);
  page(pages)->Find(CString(u"_isrestart"))->value = 1;
  EXPECT_TRUE(ReadFromPages(*e, pages, *snapshot));
  EXPECT_TRUE(e->IsRestartMedia());
  EXPECT_EQ(stored(), (std::vector<double>{-1, -1, -1, -1})) << "the restart box alone leaves the volumes";

  CSymbolObj* box = CreateRectangleShapeObject(movie.scene, CDoubleRect(0, 0, 10, 10), CColor(0, 0, 0), CString(u"b"));
  movie.scene->AddChildTail(box);
  auto* onBox = new CEffectTransform(&box->GetEffectList());
  box->AddEffect(onBox);
  std::vector<EffectSettingsPage> boxPages = CopyToPages(*onBox);
  EXPECT_EQ(page(boxPages), nullptr);
}

// The list of volume effects offers only what can happen: no channels to
// set apart or pan between on a mono soundtrack, no fading, panning or
// ramping in an instantaneous effect; an entry not offered is not taken.
TEST(EffectVolume, TheListOffersWhatTheSoundtrackAndTheEffectAllow) {
  const std::vector<int> channels = {kVolumeLeftOnly, kVolumeRightOnly, kVolumePanLeftToRight, kVolumePanRightToLeft};
  const std::vector<int> inTime = {kVolumeFadeIn,         kVolumeFadeOut, kVolumePanLeftToRight,
                                   kVolumePanRightToLeft, kVolumeRampTo,  kVolumeCustom};
  struct Case {
    const char* what;
    bool stereo;
    bool instantaneous;
    std::vector<int> off;
  };
  std::vector<int> both = inTime;
  both.insert(both.end(), {kVolumeLeftOnly, kVolumeRightOnly});
  const Case cases[] = {
      {"a Move on a mono soundtrack", false, false, channels},
      {"a Move on a stereo one", true, false, {}},
      {"a Place on a stereo one", true, true, inTime},
      {"a Place on a mono one", false, true, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SSoundMovie movie;
    movie.root->SetSoundtrackChannelKind(c.stereo ? 2 : 1);
    CEffectBase* e = c.instantaneous ? static_cast<CEffectBase*>(new CEffectShow(&movie.sound->GetEffectList()))
                                     : new CEffectTransform(&movie.sound->GetEffectList());
    movie.sound->AddEffect(e);
    ASSERT_EQ(e->IsOnMonoSoundtrack(), !c.stereo);
    ASSERT_EQ(e->IsInstantaneous(), c.instantaneous);
    std::vector<EffectSettingsPage> pages = CopyToPages(*e);
    const EffectPageValue* list = nullptr;
    for (const EffectSettingsPage& p : pages)
      if (p.kind == EffectVariable::kAudioPage) list = p.Find(CString(u"_volumeeffect"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->choices.size(), size_t(kVolumePresetCount));
    EXPECT_EQ(list->choices[kVolumePanLeftToRight], CString(u"Pan left to right"));
    ASSERT_EQ(list->choiceEnabled.size(), size_t(kVolumePresetCount));
    for (int i = 0; i < kVolumePresetCount; ++i)
      EXPECT_EQ(list->choiceEnabled[size_t(i)], std::find(c.off.begin(), c.off.end(), i) == c.off.end()) << i;
    // An entry not offered, typed in all the same, changes nothing.
    if (c.off.empty()) continue;
    double before[4], after[4];
    e->GetVolumeSettings(before);
    std::unique_ptr<CEffectBase> snapshot = CloneEffect(*e);
    for (EffectSettingsPage& p : pages)
      if (p.kind == EffectVariable::kAudioPage) p.Find(CString(u"_volumeeffect"))->value = c.off.front();
    EXPECT_FALSE(ReadFromPages(*e, pages, *snapshot));
    e->GetVolumeSettings(after);
    EXPECT_TRUE(std::equal(before, before + 4, after));
  }
}

}  // namespace
}  // namespace effect_sound
