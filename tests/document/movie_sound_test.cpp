// Sound in an exported movie: a sound object streams in its own sprite that
// stops on its last frame, the movie's other streamed sounds form the
// soundtrack of the main timeline, an event sound plays from its
// DefineSound; and the soundtrack's rate, channels and sample size resolved
// from the movie's sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "../swf/swf_test_util.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "media/audio_obj.h"
#include "media/lame_mp3.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/sound_encoders.h"
#include "effects/effect_base.h"
#include "effects/types/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/media_cache.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/mp3_catalog.h"
#include "support/swf_tags.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "movie_compile.h"

namespace movie_sound_test {

namespace {

using kovrin::test::ParseSwfMovieTags;
using kovrin::test::SSwfTagNode;
using kovrin::test::TagU16;

std::vector<short> Tone(int frames, int channels) {
  std::vector<short> s(size_t(frames) * size_t(channels));
  for (size_t i = 0; i < s.size(); ++i) s[i] = short(std::lround(std::sin(double(i) / 9.0) * 6000));
  return s;
}

CMediaCharacter* PcmCore(CDocObj& root, double seconds, int rate, int channels, int bytesPerSample = 2) {
  auto* core = new CMediaCharacter(&root);
  const std::vector<short> pcm = Tone(int(seconds * rate), channels);
  core->EditMedia().OpenPcm(pcm.data(), int(pcm.size()) / channels, rate, channels, bytesPerSample);
  core->TakeSettingsFromSource();
  return core;
}

CMediaCharacter* Mp3Core(CDocObj& root, int frames, int rate, int channels) {
  auto* core = new CMediaCharacter(&root);
  // Placeholder frames: the resolution reads the format, not the data.
  std::vector<BYTE> data(size_t(frames) * 104, 0);
  core->EditMedia().SetMp3Data(std::move(data), frames * 576, rate, channels);
  core->TakeSettingsFromSource();
  return core;
}

CAudioObj* AddSound(CSceneObj& scene, const char16_t* name, CMediaCore* core, bool targetable) {
  auto* sound = new CAudioObj(&scene);
  scene.AddChildTail(sound);
  sound->SetName(CString(name));
  sound->SetOwnCore(CSmartHandle<CMediaCore>(core));
  sound->SetTargetable(targetable);
  return sound;
}

CSceneObj* NewSoundMovie(CDocObj& root) {
  root.ClearMovie();
  root.SetSwfVersion(6);
  root.SetCompressSwf(0);
  root.SetFrameRate(12);
  root.SetSoundtrackCompression(0);
  root.SetSoundtrackSampleRateKind(3);  // 22050 Hz
  root.SetSoundtrackChannelKind(1);     // mono
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  scene->SetName(CString(u"Scene 1"));
  return scene;
}

using kovrin::test::Compile;

const SSwfTagNode* FindSprite(const std::vector<SSwfTagNode>& tags, unsigned id) {
  for (const SSwfTagNode& t : tags) {
    if (t.code == SwfTag::kDefineSprite && TagU16(t.body, 0) == id) return &t;
  }
  return nullptr;
}

int Count(const std::vector<SSwfTagNode>& tags, int code) {
  int n = 0;
  for (const SSwfTagNode& t : tags) n += t.code == code;
  return n;
}

TEST(MovieSoundTest, SpriteFramesFollowTheMovieFrameRate) {
  // The sound's length in frames is taken at the movie's own rate.
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSceneObj* scene = NewSoundMovie(root);
  root.SetFrameRate(24);
  CAudioObj* sound = AddSound(*scene, u"voice", PcmCore(root, 1.25, 11025, 1), true);
  CSwf w;
  ASSERT_TRUE(sound->WriteDefinition(&w, true, 0));
  const std::vector<SSwfTagNode> tags = kovrin::test::ParseSwfTags(w.GetBufferData(), size_t(w.GetPosition()));
  ASSERT_FALSE(tags.empty());
  EXPECT_EQ(TagU16(tags.back().body, 2), 30u);
  EXPECT_EQ(Count(tags.back().children, SwfTag::kSoundStreamBlock), 30);
}

TEST(MovieSoundTest, SoundObjectStreamsInItsOwnSpriteAndStops) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSceneObj* scene = NewSoundMovie(root);
  // 2.5 seconds at 12 frames per second: 30 frames.
  AddSound(*scene, u"voice", PcmCore(root, 2.5, 22050, 1), true);
  const std::vector<BYTE> swf = Compile(root, u"/tmp/sound.swf");
  swftest::CheckProducedSwf(swf);

  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"sound.swf")));
  const auto& placed = file.GetRootSprite()->GetFrames().at(0)->GetDisplayList();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(static_cast<CPlaceObject2*>(placed[0].get())->GetName(), CString(u"voice"));
  const unsigned id = placed[0]->GetCharacterId();

  const std::vector<SSwfTagNode> movieTags = ParseSwfMovieTags(swf);
  const SSwfTagNode* sprite = FindSprite(movieTags, id);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(TagU16(sprite->body, 2), 30u);
  const std::vector<SSwfTagNode>& tags = sprite->children;
  ASSERT_FALSE(tags.empty());
  EXPECT_EQ(tags[0].code, SwfTag::kSoundStreamHead2);
  EXPECT_EQ(TagU16(tags[0].body, 2), 1837u);
  EXPECT_EQ(Count(tags, SwfTag::kShowFrame), 30);
  // One block per frame, each before its frame's end, keeping pace.
  long samples = 0;
  int frame = 0;
  bool blockInFrame = false;
  for (const SSwfTagNode& t : tags) {
    if (t.code == SwfTag::kSoundStreamBlock) {
      blockInFrame = true;
      samples += long(t.body.size() / 2);
    }
    if (t.code == SwfTag::kShowFrame) {
      EXPECT_TRUE(blockInFrame) << "frame " << frame;
      EXPECT_EQ(samples, 1837 + long(22050 * frame / 12)) << "frame " << frame;
      blockInFrame = false;
      ++frame;
    }
  }
  // The last frame stops the clip: DoAction { Stop } before its ShowFrame.
  ASSERT_GE(tags.size(), 3u);
  const SSwfTagNode& action = tags[tags.size() - 3];
  EXPECT_EQ(action.code, SwfTag::kDoAction);
  EXPECT_EQ(action.body, (std::vector<BYTE>{0x07, 0x00}));
  // Nothing streams on the main timeline.
  EXPECT_EQ(Count(movieTags, SwfTag::kSoundStreamHead2), 0);
}

TEST(MovieSoundTest, SoundWithAudioOffGivesAnEmptySprite) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSceneObj* scene = NewSoundMovie(root);
  CMediaCharacter* core = PcmCore(root, 1.0, 11025, 1);
  core->SetMediaFlags(CMediaCharacter::kExportVideo);
  CAudioObj* sound = AddSound(*scene, u"muted", core, true);
  CSwf w;
  EXPECT_TRUE(sound->WriteDefinition(&w, true, 0));
  const std::vector<SSwfTagNode> tags = kovrin::test::ParseSwfTags(w.GetBufferData(), size_t(w.GetPosition()));
  const SSwfTagNode* sprite = tags.empty() ? nullptr : &tags.back();
  ASSERT_NE(sprite, nullptr);
  ASSERT_EQ(sprite->code, SwfTag::kDefineSprite);
  EXPECT_EQ(TagU16(sprite->body, 2), 0u);
  EXPECT_EQ(Count(sprite->children, SwfTag::kSoundStreamHead2), 0);
  // Bounds and hit tests: nothing on the stage.
  CDoubleRect bounds(1, 2, 3, 4);
  sound->ComputeBounds(bounds, nullptr, false, 0);
  EXPECT_EQ(bounds, CDoubleRect(0, 0, 0, 0));
  EXPECT_FALSE(sound->HitTest(0, CDoublePoint(0, 0), false));
}

TEST(MovieSoundTest, MovieSoundtrackStreamsOnTheMainTimeline) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSceneObj* scene = NewSoundMovie(root);
  // A sound that is not a target is written by nobody but the soundtrack.
  CAudioObj* music = AddSound(*scene, u"music", PcmCore(root, 0.5, 22050, 1), false);
  {
    CSwf w;
    EXPECT_TRUE(music->WriteDefinition(&w, false, 0));
    EXPECT_EQ(w.GetPosition(), 0);
  }
  const std::vector<BYTE> swf = Compile(root, u"/tmp/sound.swf");
  swftest::CheckProducedSwf(swf);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"soundtrack.swf")));

  const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);
  ASSERT_EQ(Count(tags, SwfTag::kSoundStreamHead2), 1);
  int frames = 0, blocks = 0;
  for (const SSwfTagNode& t : tags) {
    frames += t.code == SwfTag::kShowFrame;
    blocks += t.code == SwfTag::kSoundStreamBlock;
  }
  // Half a second at 12 frames per second: six frames, one block each.
  EXPECT_EQ(file.GetFrameCount(), frames);
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(blocks, 6);
}

TEST(MovieSoundTest, ClipStreamsTheSoundsOfItsOwnTimeline) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSceneObj* scene = NewSoundMovie(root);
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetName(CString(u"band"));
  clip->SetTargetable(true);
  auto* sound = new CAudioObj(clip);
  clip->AddChildTail(sound);
  sound->SetOwnCore(CSmartHandle<CMediaCore>(PcmCore(root, 0.5, 11025, 2)));
  const std::vector<BYTE> swf = Compile(root, u"/tmp/sound.swf");
  swftest::CheckProducedSwf(swf);

  const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);
  EXPECT_EQ(Count(tags, SwfTag::kSoundStreamHead2), 0);
  const SSwfTagNode* sprite = nullptr;
  for (const SSwfTagNode& t : tags) {
    if (t.code == SwfTag::kDefineSprite && Count(t.children, SwfTag::kSoundStreamHead2) == 1) sprite = &t;
  }
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(TagU16(sprite->body, 2), 6u);
  EXPECT_EQ(Count(sprite->children, SwfTag::kSoundStreamBlock), 6);
  EXPECT_EQ(sprite->children.front().code, SwfTag::kSoundStreamHead2);
}

TEST(MovieSoundTest, EventSoundPlaysFromItsDefinition) {
  // A DefineSound written through the writer's definitions and started by
  // StartSound: a movie the checker and our reader accept.
  kovrin::test::TLameMp3 lame;
  struct Case {
    const char* name;
    int compression;
    BYTE flags;
  };
  for (const Case& c : {Case{"adpcm", 1, 0x17}, Case{"mp3", 2, 0x27}}) {
    SCOPED_TRACE(c.name);
    CMediaCharacter core;
    const std::vector<short> pcm = Tone(11025, 2);
    core.EditMedia().OpenPcm(pcm.data(), 5512, 11025, 2, 2);
    core.TakeSettingsFromSource();
    core.SetCompression(c.compression);
    CSwf w;
    w.WriteDefinition(&core, 0xFFFF, nullptr);
    SSwfSoundSource source;
    source.characterId = core.GetCharacterId();
    source.sampleCount = DWORD(core.GetEncodedSampleCount());
    source.rateCode = 1;
    w.WriteStartSound(source, true, false, 100, 1, false, false, 0);
    w.WriteShowFrame();
    w.WriteEndTag();
    const std::vector<BYTE> tags(w.GetBufferData(), w.GetBufferData() + w.GetPosition());
    const std::vector<BYTE> movie = swftest::Movie(6, 1, tags);
    swftest::CheckProducedSwf(movie, std::string("MovieSoundTest.EventSound_") + c.name);
    const std::vector<SSwfTagNode> parsed = ParseSwfMovieTags(movie);
    ASSERT_GE(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].code, SwfTag::kDefineSound);
    EXPECT_EQ(parsed[0].body[2], c.flags);  // 11 kHz, 16-bit, stereo
    EXPECT_EQ(TagU16(parsed[0].body, 3), 5512u);
    // MP3: SeekSamples, then encoded frames.
    if (c.compression == 2) { EXPECT_GT(parsed[0].body.size(), 9u + 500u); }
    EXPECT_EQ(parsed[1].code, SwfTag::kStartSound);
    EXPECT_EQ(TagU16(parsed[1].body, 0), TagU16(parsed[0].body, 0));
    CSwfFile file;
    EXPECT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString(u"event.swf")));
  }
}

TEST(MovieSoundTest, Mp3SoundtrackStreamsEncodedFrames) {
  // A sound object of the movie streamed as MP3: its sprite's blocks hold
  // whole MPEG frames of the soundtrack's rate, as many as they declare.
  ScopedServices<> services;
  kovrin::test::TLameMp3 lame;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSceneObj* scene = NewSoundMovie(root);
  root.SetSoundtrackCompression(2);
  AddSound(*scene, u"voice", PcmCore(root, 1.0, 22050, 1), true);
  const std::vector<BYTE> swf = Compile(root);
  swftest::CheckProducedSwf(swf);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"mp3.swf")));

  const SSwfTagNode* sprite = nullptr;
  const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);
  for (const SSwfTagNode& t : tags) {
    if (t.code == SwfTag::kDefineSprite && Count(t.children, SwfTag::kSoundStreamHead2) == 1) sprite = &t;
  }
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(TagU16(sprite->body, 2), 12u);
  const SSwfTagNode& head = sprite->children.front();
  ASSERT_EQ(head.code, SwfTag::kSoundStreamHead2);
  EXPECT_EQ(head.body[1], 0x2A) << "MP3, 22 kHz, 16-bit, mono";
  int blocksWithData = 0;
  for (const SSwfTagNode& t : sprite->children) {
    if (t.code != SwfTag::kSoundStreamBlock || t.body.size() <= 4) continue;
    ++blocksWithData;
    int samples = 0;
    size_t at = 4;
    while (at + 4 <= t.body.size()) {
      int length = 0, frameSamples = 0;
      ASSERT_TRUE(CMediaObj::ParseMp3Header(t.body.data() + at, length, frameSamples)) << "at " << at;
      samples += frameSamples;
      at += size_t(length);
    }
    EXPECT_EQ(at, t.body.size());
    EXPECT_EQ(samples, int(TagU16(t.body, 0)));
  }
  EXPECT_GE(blocksWithData, 10);
}

// ---- soundtrack format resolution -----------------------------------------------------------------

TEST(SoundtrackFormatTest, ResolvesFromTheMovieSounds) {
  ScopedServices<> services;
  struct Sound {
    int kind;  // 0 PCM 22050 stereo 16-bit, 1 PCM 44100 mono 8-bit, 2 MP3 22050 mono, 3 MP3 44100 stereo
    bool nextScene;  // in a scene of its own after the previous sounds: no overlap
  };
  struct Case {
    const char* name;
    std::vector<Sound> sounds;
    int compression, rateKind, channelKind, sizeKind;
    bool mp3Offers44100;
    int rate, channels;
    bool eightBit;
  };
  const Case cases[] = {
      {"no sounds, lowest", {}, 0, 0, 0, 0, false, 44100, 2, false},
      // The largest sample size starts from 8 bits.
      {"no sounds, highest", {}, 0, 5, 3, 3, false, 5512, 1, true},
      {"no sounds, highest with MP3", {}, 2, 5, 3, 3, false, 11025, 1, true},
      {"fixed kinds", {{1, false}}, 0, 2, 2, 2, false, 11025, 2, false},
      {"PCM sounds, lowest", {{0, false}, {1, false}}, 0, 0, 0, 0, false, 22050, 1, true},
      {"PCM sounds, highest", {{0, false}, {1, false}}, 0, 5, 3, 3, false, 44100, 2, false},
      {"MP3 one after the other", {{2, false}, {2, true}}, 2, 5, 3, 3, false, 22050, 1, false},
      {"MP3 overlapping", {{2, false}, {2, false}}, 2, 5, 3, 3, false, 22050, 1, false},
      {"44.1 kHz re-encoded without an encoder for it", {{3, false}, {2, false}}, 2, 5, 3, 3, false, 22050, 2, false},
      {"44.1 kHz re-encoded with an encoder for it", {{3, false}, {2, false}}, 2, 5, 3, 3, true, 44100, 2, false},
      {"44.1 kHz copied", {{3, false}}, 2, 5, 3, 3, false, 44100, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kovrin::test::TMp3Formats catalog({});
    if (c.mp3Offers44100) catalog.formats = {{CString(u"test"), 16000, 44100, 2, 0}};
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    CSceneObj* scene = NewSoundMovie(root);
    for (const Sound& s : c.sounds) {
      CMediaCharacter* core = s.kind == 0   ? PcmCore(root, 1.0, 22050, 2)
                              : s.kind == 1 ? PcmCore(root, 1.0, 44100, 1, 1)
                              : s.kind == 2 ? Mp3Core(root, 20, 22050, 1)
                                            : Mp3Core(root, 40, 44100, 2);
      if (s.kind == 3) core->SetSampleRateIndex(3);
      if (s.nextScene) {
        scene = new CSceneObj(&root);
        root.AddChildTail(scene);
      }
      AddSound(*scene, u"s", core, false);
    }
    root.SetSoundtrackCompression(c.compression);
    root.SetSoundtrackSampleRateKind(c.rateKind);
    root.SetSoundtrackChannelKind(c.channelKind);
    root.SetSoundtrackSampleSizeKind(c.sizeKind);
    EXPECT_EQ(root.GetSoundtrackSampleRate(), c.rate);
    EXPECT_EQ(root.GetSoundtrackChannels(), c.channels);
    EXPECT_EQ(root.IsSoundtrack8Bit(), c.eightBit);
  }
}

}  // namespace

namespace {

// A clip in no document, holding streamed sounds of the given cores.
std::unique_ptr<CSpriteObj> LooseClip(std::initializer_list<CMediaCore*> cores) {
  auto clip = std::make_unique<CSpriteObj>();
  for (CMediaCore* core : cores) {
    auto* sound = new CAudioObj(clip.get());
    clip->AddChildTail(sound);
    sound->SetOwnCore(CSmartHandle<CMediaCore>(core));
  }
  return clip;
}

CMediaCharacter* LoosePcm(int rate, int channels, int bytesPerSample = 2) {
  auto* core = new CMediaCharacter();
  const std::vector<short> pcm = Tone(rate / 4, channels);
  core->EditMedia().OpenPcm(pcm.data(), rate / 4, rate, channels, bytesPerSample);
  core->TakeSettingsFromSource();
  return core;
}

CMediaCharacter* LooseMp3(int rate, int channels) {
  auto* core = new CMediaCharacter();
  core->EditMedia().SetMp3Data(std::vector<BYTE>(20 * 104, 0), 20 * 576, rate, channels);
  core->TakeSettingsFromSource();
  return core;
}

}  // namespace

TEST(ClipSoundtrackTest, ResolvesFromTheClipsOwnSounds) {
  ScopedServices<> services;
  kovrin::test::TMp3Formats none({});
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CSpriteObj>()> make;
    int rateKind, channelKind, bytesKind, compression;
    int rate, channels;
    bool eightBit;
  };
  const Case cases[] = {
      {"fixed 5512 Hz", [] { return LooseClip({}); }, 1, 1, 3, 0, 5512, 1, true},
      {"fixed 5512 Hz under MP3", [] { return LooseClip({}); }, 1, 2, 2, 2, 11025, 2, false},
      {"no sounds, highest", [] { return LooseClip({}); }, 5, 3, 3, 0, 5512, 1, true},
      {"no sounds, highest under MP3", [] { return LooseClip({}); }, 5, 3, 3, 2, 11025, 1, true},
      {"no sounds, lowest", [] { return LooseClip({}); }, 0, 0, 0, 0, 44100, 2, false},
      {"22050 and 11025 Hz, highest", [] { return LooseClip({LoosePcm(22050, 1), LoosePcm(11025, 2, 1)}); }, 5, 3, 3,
       0, 22050, 2, false},
      {"22050 and 11025 Hz, lowest", [] { return LooseClip({LoosePcm(22050, 1), LoosePcm(11025, 2, 1)}); }, 0, 0, 0,
       0, 11025, 1, true},
      {"one MP3 at 44100 Hz is copied", [] { return LooseClip({LooseMp3(44100, 2)}); }, 5, 3, 3, 2, 44100, 2, false},
      {"MP3 of two channel counts is encoded", [] { return LooseClip({LooseMp3(44100, 2), LooseMp3(44100, 1)}); }, 5,
       3, 3, 2, 22050, 2, false},
      {"a sound that is no MP3 is encoded", [] { return LooseClip({LoosePcm(44100, 1)}); }, 5, 3, 3, 2, 22050, 1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CSpriteObj> clip = c.make();
    clip->SetSoundtrack(c.rateKind, c.channelKind, c.bytesKind, c.compression, 4, false, false);
    EXPECT_EQ(clip->GetSoundtrackSampleRate(), c.rate);
    EXPECT_EQ(clip->GetSoundtrackChannels(), c.channels);
    EXPECT_EQ(clip->IsSoundtrack8Bit(), c.eightBit);
    EXPECT_EQ(clip->GetSoundtrackCompression(), c.compression);
    EXPECT_EQ(clip->GetSoundtrackADPCMBits(), 4);
  }
}

TEST(ClipSoundtrackTest, SettingsComeFromTheDocumentOrAnEnclosingClip) {
  ScopedServices<> services;
  // Outside a document: a clip that uses its parent's settings takes those
  // of the nearest enclosing clip that does not.
  std::unique_ptr<CSpriteObj> outer = LooseClip({});
  outer->SetSoundtrack(2, 2, 1, 1, 3, false, false);
  auto* middle = new CSpriteObj(outer.get());
  outer->AddChildTail(middle);
  middle->SetSoundtrack(4, 1, 2, 0, 5, false, true);
  auto* inner = new CSpriteObj(middle);
  middle->AddChildTail(inner);
  inner->SetSoundtrack(3, 1, 2, 2, 5, false, true);
  EXPECT_EQ(inner->FindSettingsSprite(), outer.get());
  EXPECT_EQ(inner->GetSoundtrackSampleRate(), 11025);
  EXPECT_EQ(inner->GetSoundtrackChannels(), 2);
  EXPECT_TRUE(inner->IsSoundtrack8Bit());
  EXPECT_EQ(inner->GetSoundtrackCompression(), 1);
  EXPECT_EQ(inner->GetSoundtrackADPCMBits(), 3);
  // A top clip that uses its parent's settings has none to use: its own.
  outer->SetSoundtrack(2, 2, 1, 1, 3, false, true);
  EXPECT_EQ(inner->FindSettingsSprite(), nullptr);
  EXPECT_EQ(inner->GetSoundtrackSampleRate(), 22050);
  EXPECT_EQ(inner->GetSoundtrackCompression(), 2);

  // In a document the document's kinds hold, resolved from the clip's own
  // sounds: the clip streams its 11025 Hz sound at 11025 Hz although the
  // movie's highest rate is 44100 Hz.
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSceneObj* scene = NewSoundMovie(root);
  root.SetSoundtrackSampleRateKind(5);
  AddSound(*scene, u"loud", PcmCore(root, 0.5, 44100, 1), false);
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetTargetable(true);
  clip->SetSoundtrack(1, 2, 1, 1, 2, false, false);
  auto* sound = new CAudioObj(clip);
  clip->AddChildTail(sound);
  sound->SetOwnCore(CSmartHandle<CMediaCore>(PcmCore(root, 0.5, 11025, 2)));
  EXPECT_EQ(root.GetSoundtrackSampleRate(), 44100);
  EXPECT_EQ(clip->GetSoundtrackSampleRate(), 11025);
  EXPECT_EQ(clip->GetSoundtrackChannels(), 1);
  EXPECT_EQ(clip->GetSoundtrackCompression(), 0);
  // Its stream in the export is at that rate.
  const std::vector<BYTE> swf = Compile(root);
  swftest::CheckProducedSwf(swf);
  const SSwfTagNode* sprite = nullptr;
  const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);
  for (const SSwfTagNode& t : tags) {
    if (t.code == SwfTag::kDefineSprite && Count(t.children, SwfTag::kSoundStreamHead2) == 1) sprite = &t;
  }
  ASSERT_NE(sprite, nullptr);
  const SSwfTagNode& head = sprite->children.front();
  ASSERT_EQ(head.code, SwfTag::kSoundStreamHead2);
  EXPECT_EQ(head.body[1], 0x36) << "PCM, 11 kHz, 16-bit, mono";
}

namespace {

// Frame scripts play and stop the sounds kept in the library: the sound is
// defined once and the frame starts and stops it by its id; a name the
// library does not hold is an error of the script (8617) and starts
// nothing.
TEST(MovieSoundTest, ScriptsPlayAndStopLibrarySounds) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSceneObj* scene = NewSoundMovie(root);
  auto* item = new CAudioObj();
  item->SetName(CString(u"beep"));
  item->SetOwnCore(CSmartHandle<CMediaCore>(PcmCore(root, 0.5, 11025, 1)));
  ASSERT_EQ(root.AddImportToLibrary(item), item);
  ASSERT_EQ(root.FindLibraryMedia(CString(u"beep")), item);

  scene->SetScriptText(CString(u"onFrame (1) {\nplaySound(\"beep\", false, 50);\nstopSound(\"beep\");\n}\n"), false);
  const std::vector<BYTE> swf = Compile(root);
  const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);
  ASSERT_EQ(Count(tags, SwfTag::kDefineSound), 1);
  unsigned id = 0;
  std::vector<std::vector<uint8_t>> starts;
  for (const SSwfTagNode& t : tags) {
    if (t.code == SwfTag::kDefineSound) id = TagU16(t.body, 0);
    if (t.code == SwfTag::kStartSound) starts.push_back(t.body);
  }
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(TagU16(starts[0], 0), id);
  EXPECT_EQ(starts[0][2], 0x08) << "half volume: an envelope";
  EXPECT_EQ(TagU16(starts[1], 0), id);
  EXPECT_EQ(starts[1][2], 0x20) << "stop";

  scene->SetScriptText(CString(u"onFrame (1) {\nplaySound(\"nothing\");\n}\n"), false);
  std::vector<BYTE> other;
  CString error;
  CompileMovieToSwf(root, CString(u"/tmp/sound.swf"), other, &error);
  EXPECT_EQ(Count(ParseSwfMovieTags(other), SwfTag::kStartSound), 0);
}


// The sound blocks of the clip sprite that streams a sound (its
// SoundStreamHead2 and blocks, in order), as bytes.
std::vector<std::vector<BYTE>> ClipSoundTags(const std::vector<BYTE>& swf) {
  std::vector<std::vector<BYTE>> out;
  for (const SSwfTagNode& t : ParseSwfMovieTags(swf)) {
    if (t.code != SwfTag::kDefineSprite || Count(t.children, SwfTag::kSoundStreamHead2) != 1) continue;
    for (const SSwfTagNode& c : t.children)
      if (c.code == SwfTag::kSoundStreamHead2 || c.code == SwfTag::kSoundStreamBlock) out.push_back(c.body);
  }
  return out;
}

TEST(MovieSoundTest, ClipWithAStreamedSoundComesBackAndStreamsTheSame) {
  ScopedServices<> services;
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("clip_sound.qmv"));
  std::vector<BYTE> before;
  {
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    CSceneObj* scene = NewSoundMovie(root);
    auto* clip = new CSpriteObj(scene);
    scene->AddChildTail(clip);
    clip->SetName(CString(u"band"));
    clip->SetTargetable(true);
    auto* sound = new CAudioObj(clip);
    clip->AddChildTail(sound);
    sound->SetName(CString(u"tune"));
    sound->SetOwnCore(CSmartHandle<CMediaCore>(PcmCore(root, 0.5, 11025, 2)));
    before = Compile(root, u"/tmp/clip_sound.swf");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(dir.File("clip_sound.qmv")), "clip_sound");
    kovrin::test::WriteArtifact(".swf", before, "clip_sound");
  }
  const std::vector<std::vector<BYTE>> streamed = ClipSoundTags(before);
  ASSERT_EQ(streamed.size(), 7u) << "the head and one block a frame";
  CDorvoDoc again;
  CString error;
  ASSERT_TRUE(again.OnOpenDocument(path, &error)) << error.ToUtf8();
  const std::vector<BYTE> after = Compile(*again.GetDocObj(), u"/tmp/clip_sound.swf");
  EXPECT_EQ(ClipSoundTags(after), streamed);
  EXPECT_EQ(after, before);
}

TEST(MovieSoundTest, LibrarySoundInstanceStreamsWithItsOwnFade) {
  // A sound put into the library and shown through an instance with a
  // fade: the compile writes the instance through a copy of the library
  // sound carrying the fade, and the soundtrack is the one the sound gives
  // placed on its own with that fade.
  ScopedServices<> services;
  auto soundtrack = [](bool library, bool fade, CSymbolObj** copy) {
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    CSceneObj* scene = NewSoundMovie(root);
    CSymbolObj* shown = AddSound(*scene, u"tune", PcmCore(root, 1.0, 22050, 1), false);
    if (library) shown = shown->AddToLibraryAsLink(CString(u"tuneItem"));
    EXPECT_NE(shown, nullptr);
    if (!shown) return std::vector<std::vector<BYTE>>();
    if (fade) {
      CEffectObj* e = MakeEffectForCommand(35008, &shown->GetEffectList());
      e->SetStartFrame(0);
      e->SetDuration(12);
      shown->AddEffect(e);
    }
    const std::vector<BYTE> swf = Compile(root, u"/tmp/library_sound.swf");
    if (copy) *copy = shown->GetExportProxy();
    // The blocks wherever they stream (the main timeline or a sprite).
    std::vector<std::vector<BYTE>> blocks;
    std::function<void(const std::vector<SSwfTagNode>&)> collect = [&](const std::vector<SSwfTagNode>& tags) {
      for (const SSwfTagNode& t : tags) {
        if (t.code == SwfTag::kSoundStreamBlock) blocks.push_back(t.body);
        collect(t.children);
      }
    };
    collect(ParseSwfMovieTags(swf));
    if (library) kovrin::test::WriteArtifact(".swf", swf, fade ? "library_sound_fade" : "library_sound");
    return blocks;
  };
  CSymbolObj* copy = nullptr;
  const auto own = soundtrack(false, true, nullptr);
  const auto linked = soundtrack(true, true, &copy);
  EXPECT_NE(copy, nullptr) << "the compile made the copy";
  ASSERT_GE(own.size(), 12u);
  EXPECT_NE(own.front(), own[11]) << "the fade starts low";
  EXPECT_EQ(linked, own);
  // Without effects, the instance sounds all of the library sound, as the
  // sound placed on its own does.
  const auto plain = soundtrack(false, false, nullptr);
  ASSERT_GE(plain.size(), 12u);
  EXPECT_EQ(soundtrack(true, false, &copy), plain);
  EXPECT_EQ(copy, nullptr) << "no effects, no copy";
}

TEST(MovieSoundTest, ClipOfALibrarySoundStreamsInItsOwnSpriteThroughItsCopy) {
  // A sound that streams in a sprite of its own (scripts reach it), put
  // into the library and shown through an instance that fades it out: the
  // instance's sprite is the copy's, and it streams the fade as the sound
  // placed on its own does (the library sound's own sprite knows nothing
  // of the instance's effects).
  ScopedServices<> services;
  struct SOutput {
    std::vector<std::vector<BYTE>> blocks;
    int sprites = 0;
  };
  auto exported = [](bool library, bool fade, CSymbolObj** copy) {
    SOutput out;
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    CSceneObj* scene = NewSoundMovie(root);
    CSymbolObj* shown = AddSound(*scene, u"tune", PcmCore(root, 1.0, 22050, 1), true);
    if (library) shown = shown->AddToLibraryAsLink(CString(u"tuneItem"));
    EXPECT_NE(shown, nullptr);
    if (!shown) return out;
    if (fade) {
      // Sound fading out over the first 10 frames.
      auto* e = dynamic_cast<CEffectBase*>(MakeEffectForCommand(35008, &shown->GetEffectList()));
      EXPECT_NE(e, nullptr);
      if (!e) return out;
      e->SetStartFrame(0);
      e->SetDuration(10);
      const double volume[4] = {-1, -1, 0, 0};
      e->SetVolumeSettings(volume);
      shown->AddEffect(e);
    }
    const std::vector<BYTE> swf = Compile(root, u"/tmp/library_sound_sprite.swf");
    if (copy) *copy = shown->GetExportProxy();
    const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);
    for (const SSwfTagNode& t : tags) {
      if (t.code != SwfTag::kDefineSprite) continue;
      ++out.sprites;
      for (const SSwfTagNode& c : t.children)
        if (c.code == SwfTag::kSoundStreamBlock) out.blocks.push_back(c.body);
    }
    EXPECT_EQ(Count(tags, SwfTag::kSoundStreamBlock), 0) << "nothing streams on the main timeline";
    if (library) kovrin::test::WriteArtifact(".swf", swf, fade ? "library_sound_sprite_fade" : "library_sound_sprite");
    return out;
  };
  CSymbolObj* copy = nullptr;
  const SOutput own = exported(false, true, nullptr);
  const SOutput plain = exported(false, false, nullptr);
  ASSERT_GE(own.blocks.size(), 12u);
  ASSERT_TRUE(own.blocks != plain.blocks) << "the fade lowers the sound";
  const SOutput linked = exported(true, true, &copy);
  EXPECT_NE(copy, nullptr);
  EXPECT_TRUE(linked.blocks == own.blocks) << "the instance's fade is heard";
  EXPECT_EQ(linked.sprites, 1) << "the copy's sprite, not the library sound's as well";
  // Without effects the instance shows the library sound's own sprite.
  const SOutput plainLinked = exported(true, false, &copy);
  EXPECT_EQ(copy, nullptr);
  EXPECT_TRUE(plainLinked.blocks == plain.blocks);
  EXPECT_EQ(plainLinked.sprites, 1);
}

TEST(MovieSoundTest, SavedSoundsComeBackAndExportTheSame) {
  // A library sound played by a script and a sound object holding its own
  // sound: the movie saved and opened again exports the same movie.
  ScopedServices<> services;
  kovrin::test::TempDir dir;
  std::vector<BYTE> before;
  const CString path = CString::FromUtf8(dir.File("sounds.qmv"));
  {
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    CSceneObj* scene = NewSoundMovie(root);
    auto* item = new CAudioObj();
    item->SetName(CString(u"beep"));
    CMediaCharacter* beep = PcmCore(root, 0.5, 11025, 1);
    beep->SetCompression(CMediaCharacter::kAdpcm);
    item->SetOwnCore(CSmartHandle<CMediaCore>(beep));
    ASSERT_EQ(root.AddImportToLibrary(item), item);
    scene->SetScriptText(CString(u"onFrame (1) {\nplaySound(\"beep\", false, 50);\n}\n"), false);
    AddSound(*scene, u"voice", PcmCore(root, 1.0, 22050, 2, 1), true);
    before = Compile(root);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(dir.File("sounds.qmv")));
  }
  CDorvoDoc again;
  CString error;
  ASSERT_TRUE(again.OnOpenDocument(path, &error)) << error.ToUtf8();
  CDocObj& root = *again.GetDocObj();
  CDorvoObj* item = root.FindLibraryMedia(CString(u"beep"));
  ASSERT_NE(item, nullptr);
  auto* core = dynamic_cast<CMediaCharacter*>(item->GetMediaCoreOfItem().GetPointer());
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->GetCompression(), CMediaCharacter::kAdpcm);
  EXPECT_EQ(core->GetMedia().GetSampleCount(), 5512);
  const std::vector<BYTE> after = Compile(root);
  EXPECT_EQ(Count(ParseSwfMovieTags(after), SwfTag::kDefineSound), 1);
  EXPECT_EQ(after, before);
}


// The streamed sounds a compile mixed and encoded are kept in the movie's
// media cache: compiled again, also after an undo that read the sounds
// back anew, the movie carries the same blocks and nothing is encoded
// again; a change of the sound's media or of the movie's rate is mixed
// and encoded again.
TEST(MovieSoundTest, StreamedSoundIsNotEncodedAgainUntilItChanges) {
  ScopedServices<> services;
  kovrin::test::TLameMp3 lame;
  // Counts the encoders the compiles make (one a stream).
  struct TCountingEncoders : IMp3EncoderFactory {
    TCountingEncoders() : previous(SetMp3Encoder(this)) {}
    ~TCountingEncoders() override { SetMp3Encoder(previous); }
    IMp3Encoder* Create(int rate, int channels, int formatIndex) override {
      ++created;
      return LameMp3Encoders().Create(rate, channels, formatIndex);
    }
    IMp3EncoderFactory* previous;
    int created = 0;
  } counting;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSceneObj* scene = NewSoundMovie(root);
  root.SetSoundtrackCompression(2);
  // A sound object in its own sprite and a sound of the main timeline's
  // soundtrack.
  AddSound(*scene, u"voice", PcmCore(root, 1.0, 22050, 1), true);
  CAudioObj* music = AddSound(*scene, u"music", PcmCore(root, 0.5, 11025, 1), false);
  const std::vector<BYTE> swf = Compile(root);
  swftest::CheckProducedSwf(swf);
  ASSERT_EQ(counting.created, 2);
  EXPECT_EQ(root.GetMediaCache()->GetCount(), 2u);

  EXPECT_EQ(Compile(root), swf);
  EXPECT_EQ(counting.created, 2) << "compiled again";

  root.SaveUndoStateWithLibrary(CString(u"Rename"), true, 0);
  music->SetName(CString(u"tune"));
  doc.Undo();
  EXPECT_EQ(Compile(root), swf);
  EXPECT_EQ(counting.created, 2) << "after an undo";

  CAudioObj* back = nullptr;
  for (POSITION pos = root.GetChildren().GetHeadPosition(); pos;) {
    const CDorvoObjList& objects = root.GetChildren().GetNext(pos)->GetChildren();
    for (POSITION at = objects.GetHeadPosition(); at;) {
      auto* sound = dynamic_cast<CAudioObj*>(objects.GetNext(at));
      if (sound && sound->GetName() == CString(u"music")) back = sound;
    }
  }
  ASSERT_NE(back, nullptr);
  auto* core = dynamic_cast<CMediaCharacter*>(back->GetMediaCore().GetPointer());
  ASSERT_NE(core, nullptr);
  std::vector<short> softer = Tone(5512, 1);
  for (short& v : softer) v = short(v / 2);
  core->EditMedia().OpenPcm(softer.data(), 5512, 11025, 1, 2);
  const std::vector<BYTE> changed = Compile(root);
  EXPECT_NE(changed, swf);
  EXPECT_EQ(counting.created, 3) << "the soundtrack, not the sound object";

  root.SetFrameRate(10);
  EXPECT_NE(Compile(root), changed);
  EXPECT_EQ(counting.created, 5) << "another rate";
}

}  // namespace

}  // namespace movie_sound_test
