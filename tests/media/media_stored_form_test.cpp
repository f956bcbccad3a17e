// The stored forms of the media character (filed as "CMediaCore"), its
// media object and their sample records: the current versions round trip
// byte for byte, every older version loads from a fixture built field by
// field, and damaged data is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/flv_tag.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/video_obj.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "support/memory_archive.h"

namespace {

using kovrin::test::LoadWith;
using kovrin::test::StoreWith;

// Channels are interleaved and the sine runs over the interleaved index, so left and right hold
// neighbouring points of one wave and differ slightly. The result depends on the two arguments
// alone, which lets tests compare bytes, and the peak of 9000 fits a short.
std::vector<short> Tone(int frames, int channels) {
  std::vector<short> s(size_t(frames) * size_t(channels));
  for (size_t i = 0; i < s.size(); ++i) s[i] = short(std::lround(std::sin(double(i) / 7.0) * 9000));
  return s;
}

// A tenth of a second of 16-bit stereo: 2205 frames at 22050 Hz. After the frame count, OpenPcm
// takes the rate, the channels and the bytes per sample. The duration and size texts checked
// further down rest on these numbers.
std::unique_ptr<CMediaCharacter> SoundCore() {
  auto core = std::make_unique<CMediaCharacter>();
  const std::vector<short> pcm = Tone(2205, 2);
  core->EditMedia().OpenPcm(pcm.data(), 2205, 22050, 2, 2);
  core->TakeSettingsFromSource();
  core->SetCharacterId(7);
  return core;
}

std::vector<BYTE> Store(const CObject* o) {
  return StoreWith([&](CArchive& ar) { ar.WriteObject(o); });
}

// ReadObject hands back a raw pointer and the unique_ptr takes it over. The cast itself checks
// nothing, so T must be the class, or a base of it, that the bytes name.
template <class T>
std::unique_ptr<T> Load(const std::vector<BYTE>& bytes) {
  std::unique_ptr<T> result;
  LoadWith(bytes, [&](CArchive& ar) { result.reset(static_cast<T*>(ar.ReadObject(RUNTIME_CLASS(T)))); });
  return result;
}

// Class names lie in the archive as plain characters, so a byte search finds them. Adding n to i,
// instead of taking n from the unsigned size, keeps the loop from wrapping round when the data is
// shorter than the text.
bool Contains(const std::vector<BYTE>& bytes, const char* text) {
  const size_t n = std::strlen(text);
  for (size_t i = 0; i + n <= bytes.size(); ++i) {
    if (std::memcmp(bytes.data() + i, text, n) == 0) return true;
  }
  return false;
}

TEST(MediaStoredForm, CurrentVersionRoundTripsByteForByte) {
  auto core = SoundCore();
  // The settings from here on mostly differ from those of a new core, so a field lost on the way
  // shows up as a default instead of passing by luck.
  core->SetCompression(CMediaCharacter::kAdpcm);
  core->SetAdpcmBits(3);
  core->SetQuality(55);
  core->SetQualityMode(1);
  core->SetBitRate(300);
  core->SetVideoCodec(CMediaCharacter::kCodecScreen);
  core->SetBlockSize(32, 48);
  core->SetKeyframeInterval(2.5);
  core->SetBackgroundColor(0x123456);
  core->SetStageSize(1, 0, 320, 50, false);
  core->SetFrameSizePercent(50, 75, false);
  core->SetCuePoints(1, 0.5);
  core->SetTwoPass(true);
  core->SetDeepMotion(true);
  core->SetLinkText(CString(u"link"));
  const std::vector<BYTE> first = Store(core.get());
  // The file format names the class CMediaCore, never ours.
  EXPECT_TRUE(Contains(first, "CMediaCore"));
  EXPECT_FALSE(Contains(first, "CMediaCharacter"));
  EXPECT_TRUE(Contains(first, "CMediaObj"));
  EXPECT_TRUE(Contains(first, "CFLVTag"));

  auto loaded = Load<CMediaCharacter>(first);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEqual(core.get()));
  EXPECT_TRUE(core->IsEqual(loaded.get()));
  // IsEqual does not look at the bit rate (the copy test below has equal cores with 120 and 500),
  // so it needs a check of its own.
  EXPECT_EQ(loaded->GetBitRate(), 300);
  // 300 kbit/s are 300 * 1000 / 8 = 37500 bytes per second.
  EXPECT_EQ(loaded->GetVideoByteRate(), 37500);
  EXPECT_EQ(loaded->GetKeyframeInterval(), 2.5);
  EXPECT_EQ(loaded->GetLinkText(), CString(u"link"));
  EXPECT_EQ(loaded->GetObjectId().GetSerial(), core->GetObjectId().GetSerial());
  EXPECT_EQ(loaded->GetPreloadMode(), 4);
  EXPECT_EQ(loaded->GetMedia().GetSampleCount(), 2205);
  // Storing the loaded core again catches what the comparisons above pass over: a field that was
  // read but not kept changes the second set of bytes.
  EXPECT_EQ(Store(loaded.get()), first);

  // The loaded sound is the stored one, sample for sample.
  std::vector<short> a(4410), b(4410);
  // ReadPcm counts sample frames, not single values: 2205 frames of two channels fill the 4410
  // shorts of each buffer.
  ASSERT_EQ(core->GetMedia().ReadPcm(0, 2205, 22050, 2, a.data()), 2205);
  ASSERT_EQ(loaded->GetMedia().ReadPcm(0, 2205, 22050, 2, b.data()), 2205);
  EXPECT_EQ(a, b);
}

TEST(MediaStoredForm, SampleRecordsKeepKindTimeAndBytes) {
  CMediaObj media;
  for (int i = 0; i < 3; ++i) {
    const BYTE body[] = {BYTE(i), 2, 3, 4, 5};
    auto tag = std::make_unique<CFLVTag>(sizeof body, body);
    // As in an FLV video tag, the high four bits tell a keyframe (1) from a frame that builds on
    // earlier ones (2), so the first sample has to be the keyframe.
    tag->SetKind(i == 0 ? 0x12 : 0x22);
    tag->SetTime(i / 15.0);
    media.AddVideoSample(std::move(tag));
  }
  // 300 bytes of 16-bit mono make the 150 samples expected below.
  auto sound = std::make_unique<CFLVTag>(size_t(300));
  sound->SetAudioFlags(16000, 1, 16, 0);
  // The format is or-ed into the kind read back from the tag, since SetKind with the format alone
  // would drop the bits already there.
  sound->SetKind(BYTE(sound->GetKind() | CMediaObj::kFormatPcm));
  media.AddSoundSample(std::move(sound));
  media.SetSoundRate(16000);
  // Three pictures at 15 per second last 0.2 s, and 150 samples at 16000 Hz last 0.009375 s.
  media.SetDurations(3 / 15.0, 150 / 16000.0, 15);
  media.SetPath(CString(u"/clips/a.flv"));
  const std::vector<BYTE> bytes = Store(&media);
  auto loaded = Load<CMediaObj>(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEqual(media));
  EXPECT_EQ(loaded->GetVideoSampleCount(), 3);
  EXPECT_EQ(loaded->GetVideoSample(2)->GetKind(), 0x22);
  EXPECT_DOUBLE_EQ(loaded->GetVideoSample(2)->GetTime(), 2 / 15.0);
  // A rate the rate code cannot express is kept beside the samples.
  EXPECT_EQ(loaded->GetSampleRate(), 16000);
  EXPECT_EQ(loaded->GetAudioSampleCount(0), 150);
  EXPECT_EQ(Store(loaded.get()), bytes);
}

TEST(MediaStoredForm, RecordsOfSampleHeadersIgnoreTheAddressInside) {
  std::vector<BYTE> body(80, 7);
  CFLVTag a(body.size(), body.data()), b(body.size(), body.data());
  a.SetKind(0x1F);
  b.SetKind(0x1F);
  // With kind 0x1F, byte 41 belongs to the address and does not count in the comparison, while
  // byte 44 lies outside it and does.
  b.EditData()[41] = 99;
  EXPECT_TRUE(a == b);
  b.EditData()[44] = 99;
  EXPECT_FALSE(a == b);
  CFLVTag c(body.size(), body.data());
  c.SetKind(0x12);
  CFLVTag d = c;
  // For kind 0x12 the same byte is ordinary data and makes the two differ. The write goes to the
  // copy, so it also shows whether the copy has a buffer of its own.
  d.EditData()[41] = 99;
  EXPECT_FALSE(c == d);
  EXPECT_EQ(c.GetData()[41], 7) << "a copy writes into its own bytes";
}

// ---- older versions --------------------------------------------------------

// The archive's header of an object of `cls` (new class, schema), mapped as
// the reader maps it, then the fields `body` writes.
std::vector<BYTE> Fixture(const CRuntimeClass* cls, const std::function<void(CArchive&)>& body) {
  return StoreWith([&](CArchive& ar) {
    ar.WriteClass(cls);
    // The archive numbers classes and objects in the order they appear, and the reader gives the
    // object it creates a number too. Mapping an object here uses up that number. Without it, a
    // later reference back to a class, such as that of the second CFLVTag, would be off by one.
    static CMediaObj placeholder;
    ar.MapObject(&placeholder);
    body(ar);
  });
}

// The parameter type matters as much as the casts: the serial goes out as eight bytes between
// four-byte fields, 20 bytes in all.
void WriteUObjectId(CArchive& ar, ULONGLONG serial) { ar << DWORD(2) << DWORD(0) << serial << DWORD(3); }

TEST(MediaStoredForm, EveryOlderMediaObjectVersionLoads) {
  for (int v = 0; v <= 9; ++v) {
    SCOPED_TRACE(v);
    // The casts choose how many bytes each << writes, and the order is the format. Changing either
    // shifts all fields that follow for the reader.
    const std::vector<BYTE> bytes = Fixture(RUNTIME_CLASS(CMediaObj), [&](CArchive& ar) {
      ar << BYTE(v) << CString(u"/in/clip.flv");
      ar.WriteCount(1);
      CFLVTag video(4);
      video.SetKind(0x12);
      video.SetTime(0.0);
      ar.WriteObject(&video);
      ar.WriteCount(1);
      // One MP3 frame (MPEG-1 layer III, 128 kbit/s, 44.1 kHz): 417 bytes.
      CFLVTag sound(417);
      // These four bytes are a real MPEG header: sync and layer III, then 128 kbit/s at 44.1 kHz
      // without padding, then mono. 144 * 128000 / 44100 is 417.96, cut to the 417 bytes of the
      // tag.
      sound.EditData()[0] = 0xFF;
      sound.EditData()[1] = 0xFB;
      sound.EditData()[2] = 0x90;
      sound.EditData()[3] = 0xC0;
      sound.SetKind(0x2E);
      ar.WriteObject(&sound);
      if (v >= 7) {
        ar.WriteCount(0);
      }
      if (v >= 8) ar << LONG(0) << LONG(0) << LONG(0) << LONG(0) << BYTE(0) << LONG(0) << LONG(0) << LONG(0);
      for (int i = 0; i < 3; ++i) ar.WriteCount(0);
      // Only versions 0 to 2 have this list. The reader has to consume both entries although no
      // check below looks at them, or the fields after it are misread.
      if (v < 3) {
        ar.WriteCount(2);
        ar << DWORD(5) << DWORD(6);
      }
      ar << LONG(0) << LONG(0) << DWORD(0x33323156) << LONG(0);
      ar.WriteCount(0);
      ar << LONG(44100);
      // Versions before 6 store neither bit rate nor frame size, yet the checks below expect
      // 128000 and 417 for all versions. For the older ones they can only come from the frame
      // header in the sound sample.
      if (v >= 6) ar << LONG(128000) << LONG(417);
      ar.WriteCount(0);
      ar.WriteCount(0);
      ar << LONG(418) << LONG(5);
      // Version 2 has one duration, which is expected for both pictures and sound. Versions 3 and
      // 4 store the two apart, and version 5 adds the frame rate. So the rate is 1 / 0.5 = 2 for
      // version 2, 1 / 0.25 = 4 for versions 3 and 4, and the stored 12 from version 5 on.
      if (v == 2) ar << 0.5;
      if (v == 3 || v == 4) ar << 0.25 << 0.5;
      if (v >= 5) ar << 0.25 << 0.5 << 12.0;
    });
    auto media = Load<CMediaObj>(bytes);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->GetPath(), CString(u"/in/clip.flv"));
    EXPECT_EQ(media->GetVideoSampleCount(), 1);
    EXPECT_EQ(media->GetSoundSampleCount(), 1);
    EXPECT_EQ(media->GetSampleRate(), 44100);
    EXPECT_EQ(media->GetChannels(), 1) << "the stereo bit is clear";
    EXPECT_EQ(media->GetMp3BitRate(), 128000);
    EXPECT_EQ(media->GetMp3FrameSize(), 417);
    EXPECT_EQ(media->GetAudioSampleCount(0), 1152);
    const double video = v < 2 ? 0 : v == 2 ? 0.5 : 0.25;
    const double audio = v < 2 ? 0 : 0.5;
    EXPECT_DOUBLE_EQ(media->GetVideoDuration(), video);
    EXPECT_DOUBLE_EQ(media->GetAudioDuration(), audio);
    // Older versions derive the frame rate: one sample lasts its duration.
    EXPECT_DOUBLE_EQ(media->GetFrameRate(), v >= 5 ? 12.0 : video > 0 ? 1.0 / video : 0.0);
  }
}

// What the tests vary in a stored core; CoreBytes fixes the other fields. The keyframe value is in
// the unit of the chosen version and must be a whole number below version 8, where it is written
// as a WORD.
struct CoreFixture {
  int version;
  int compression, rateIndex;
  double keyframe;
};

std::vector<BYTE> CoreBytes(const CoreFixture& f) {
  CMediaCharacter prototype;
  return StoreWith([&](CArchive& ar) {
    ar.WriteClass(RUNTIME_CLASS(CMediaCharacter));
    ar.MapObject(&prototype);
    // The qualified call writes the base class's part alone. A virtual call would store the whole
    // core in its current version and leave no room for the fields written by hand.
    prototype.CCharacter::Serialize(ar);
    const int v = f.version;
    ar << BYTE(v) << DWORD(0);
    // The media object inside is stored in its current form whatever the core's version, so this
    // fixture tests the core's own fields only.
    CMediaObj media;
    const std::vector<short> pcm = Tone(100, 1);
    media.OpenPcm(pcm.data(), 100, 11025, 1, 1);
    ar.WriteObject(&media);
    ar << LONG(f.compression) << LONG(4) << LONG(f.rateIndex) << BYTE(1);
    // Versions 11 and up have three fields at this place, version 10 has a single LONG, and older
    // ones have nothing.
    if (v >= 11) ar << LONG(0) << CString() << LONG(-1);
    if (v == 10) ar << LONG(3);
    ar << BYTE(1) << BYTE(0) << BYTE(1) << BYTE(3);
    // Up to version 6 there are extra fields around the quality, filled with 9. A reader that
    // failed to skip them would return 9 as the quality instead of 70.
    if (v <= 6) ar << BYTE(9) << DWORD(9);
    ar << BYTE(70);
    if (v <= 6) ar << BYTE(9);
    ar << BYTE(5) << BYTE(1);
    if (v >= 13) ar << BYTE(1);
    if (v >= 6) ar << LONG(1) << LONG(1) << LONG(200) << LONG(100) << LONG(0);
    if (v >= 12) ar << LONG(50) << LONG(50) << LONG(1);
    if (v >= 9) ar << LONG(1) << 2.0;
    if (v >= 2) {
      ar << BYTE(1);
      if (v <= 4) ar << DWORD(77);
      ar << LONG(250);
    }
    ar << BYTE(16) << BYTE(32);
    if (v >= 8) {
      ar << f.keyframe;
    } else {
      ar << WORD(f.keyframe);
    }
    ar << DWORD(0x00FF00);
    if (v >= 4) ar << CString(u"text");
    if (v >= 3) WriteUObjectId(ar, 4242);
  });
}

TEST(MediaStoredForm, EveryOlderCoreVersionLoads) {
  for (int v = 0; v <= 13; ++v) {
    SCOPED_TRACE(v);
    // Version 7 and older keep the keyframe interval in 30ths of a second.
    const CoreFixture f{v, 0, 3, v >= 8 ? 1.5 : 2.0};
    // Below version 8 the stored 2 is expected back as 60.0, thirty for each unit; from version 8
    // on, 1.5 comes back as it is. Settings that a version lacks are expected at fixed values,
    // such as quality mode 4 before version 2.
    auto core = Load<CMediaCharacter>(CoreBytes(f));
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->GetCompression(), 0);
    EXPECT_EQ(core->GetAdpcmBits(), 4);
    EXPECT_EQ(core->GetSampleRateIndexSetting(), 3);
    EXPECT_TRUE(core->IsSound8Bit());
    EXPECT_TRUE(core->IsMono());
    EXPECT_EQ(core->GetMediaFlags(), 1);
    EXPECT_EQ(core->GetVideoCodec(), 3);
    EXPECT_EQ(core->GetQuality(), 70);
    EXPECT_EQ(core->GetVideoOption(), 5);
    EXPECT_TRUE(core->IsDeepMotion());
    EXPECT_EQ(core->IsTwoPass(), v >= 13);
    EXPECT_EQ(core->GetFrameWidth(), v >= 6 ? 200 : 0);
    EXPECT_EQ(core->GetCuePointMode(), v >= 9 ? 1 : 0);
    EXPECT_EQ(core->GetCuePointInterval(), v >= 9 ? 2.0 : 0.0);
    EXPECT_EQ(core->GetQualityMode(), v >= 2 ? 1 : 4);
    EXPECT_EQ(core->GetBlockWidth(), 16);
    EXPECT_EQ(core->GetBlockHeight(), 32);
    EXPECT_DOUBLE_EQ(core->GetKeyframeInterval(), v >= 8 ? 1.5 : 60.0);
    EXPECT_EQ(core->GetBackgroundColor(), 0x00FF00u);
    EXPECT_EQ(core->GetLinkText(), v >= 4 ? CString(u"text") : CString());
    if (v >= 3) { EXPECT_EQ(core->GetObjectId().GetSerial(), 4242u); }
    EXPECT_EQ(core->GetMedia().GetBytesPerSample(), 1);
    EXPECT_EQ(core->GetMedia().GetSampleCount(), 100);
    EXPECT_EQ(core->GetPreloadMode(), 4);
  }
}

TEST(MediaStoredForm, Mp3WithoutTheLowestRateLoadsAtElevenKilohertz) {
  // Compression 2 is MP3 and index 0 the lowest rate, so the load raises the index to 1. A
  // negative index, tried next with another compression, becomes 2, the value a new core has.
  auto core = Load<CMediaCharacter>(CoreBytes({13, 2, 0, 1.0}));
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->GetSampleRateIndexSetting(), 1);
  auto negative = Load<CMediaCharacter>(CoreBytes({13, 0, -1, 1.0}));
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->GetSampleRateIndexSetting(), 2);
}

TEST(MediaStoredForm, NewerOrDamagedDataIsRefused) {
  std::vector<BYTE> newer = CoreBytes({13, 0, 2, 1.0});
  // The core's version byte follows the character part; make it 14.
  const std::vector<BYTE> current = CoreBytes({13, 0, 2, 1.0});
  // The class header and the character part alone: their length is the offset of the core's
  // version byte. The check for 13 at that offset guards the patch, which would otherwise damage
  // some other field and still throw.
  std::vector<BYTE> plain = StoreWith([](CArchive& ar) {
    CMediaCharacter c;
    ar.WriteClass(RUNTIME_CLASS(CMediaCharacter));
    ar.MapObject(&c);
    c.CCharacter::Serialize(ar);
  });
  ASSERT_LT(plain.size(), newer.size());
  ASSERT_EQ(newer[plain.size()], 13);
  newer[plain.size()] = 14;
  EXPECT_ANY_THROW(Load<CMediaCharacter>(newer));
  // Every cut of a stored core ends the load with an exception, never with
  // a half-read object handed out.
  for (size_t cut = plain.size(); cut < current.size(); cut += 7) {
    // The first cut drops the version byte itself, and later ones go on in steps of seven bytes.
    // The full length is left out because it loads.
    std::vector<BYTE> part(current.begin(), current.begin() + std::ptrdiff_t(cut));
    EXPECT_ANY_THROW(Load<CMediaCharacter>(part)) << cut;
  }
}

// The video object keeps its streaming flag; one stored before the flag
// existed (version 1) loads streaming, and a newer version is refused.
TEST(MediaStoredForm, VideoObjectsKeepTheirStreamingFlag) {
  // False is the telling case, since a video stored without the flag loads as streaming and a lost
  // flag would look like true.
  for (bool streaming : {true, false}) {
    SCOPED_TRACE(streaming);
    CVideoObj video;
    video.SetName(CString(u"clip"));
    video.SetStreaming(streaming);
    const std::vector<BYTE> bytes = Store(&video);
    auto loaded = Load<CVideoObj>(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->IsStreaming(), streaming);
    EXPECT_EQ(loaded->GetName(), CString(u"clip"));
  }
  // The fields in front of the video's own: the base object's.
  CVideoObj prototype;
  prototype.SetName(CString(u"old"));
  // Writes a valid base part and leaves the version byte and all that follows to the caller, so
  // each case below differs only in the video's own bytes.
  auto stored = [&](const std::function<void(CArchive&)>& own) {
    return StoreWith([&](CArchive& ar) {
      ar.WriteClass(RUNTIME_CLASS(CVideoObj));
      ar.MapObject(&prototype);
      prototype.CMediaStreamObj::Serialize(ar);
      own(ar);
    });
  };
  auto old = Load<CVideoObj>(stored([](CArchive& ar) { ar << BYTE(1); }));
  ASSERT_NE(old, nullptr);
  EXPECT_TRUE(old->IsStreaming());
  EXPECT_EQ(old->GetName(), CString(u"old"));
  // The flag byte is present here, so the load fails because of the version number and not for
  // want of data.
  EXPECT_ANY_THROW(Load<CVideoObj>(stored([](CArchive& ar) { ar << BYTE(3) << BYTE(0); })));
  // Cut before the flag: an error, not a video with a made-up flag.
  EXPECT_ANY_THROW(Load<CVideoObj>(stored([](CArchive& ar) { ar << BYTE(2); })));
}

// ---- copies and comparison -------------------------------------------------

TEST(MediaCharacterCopy, CopySharesTheMediaAndAllSettingsButTheBitRate) {
  auto a = SoundCore();
  a->SetBitRate(500);
  a->SetQuality(33);
  a->SetBackgroundColor(0xABCDEF);
  CMediaCharacter b;
  // Set before the copy, so that 120 surviving shows CopyFrom left it alone.
  b.SetBitRate(120);
  b.CopyFrom(a.get());
  EXPECT_EQ(b.GetBitRate(), 120);
  EXPECT_EQ(b.GetQuality(), 33);
  EXPECT_TRUE(b.IsSameAs(*a));
  EXPECT_TRUE(b.IsEqual(a.get()));
  EXPECT_EQ(&b.GetMedia(), &a->GetMedia()) << "the media object is shared";

  CMediaCharacter c;
  // Assign gives c a media object of its own. IsSameAs then fails, as it wants the very same
  // object, while IsEqual compares the contents and holds until the quality differs.
  c.Assign(a.get());
  EXPECT_NE(&c.GetMedia(), &a->GetMedia()) << "assigned media is its own copy";
  EXPECT_FALSE(c.IsSameAs(*a));
  EXPECT_TRUE(c.IsEqual(a.get())) << "equal media compare equal";
  c.SetQuality(34);
  EXPECT_FALSE(c.IsEqual(a.get()));

  // Editing shared media copies it first: the other core keeps its sound.
  const int before = a->GetMedia().GetSampleCount();
  const std::vector<short> pcm = Tone(10, 1);
  // Changes to media have to go through EditMedia, which separates b from the shared object first;
  // b ends with 10 samples and a keeps its 2205.
  b.EditMedia().OpenPcm(pcm.data(), 10, 11025, 1, 2);
  EXPECT_EQ(a->GetMedia().GetSampleCount(), before);
  EXPECT_EQ(b.GetMedia().GetSampleCount(), 10);
}

TEST(MediaCharacterCopy, NewCoresTakeTheBuiltInDefaults) {
  CMediaCharacter core;
  EXPECT_EQ(core.GetCompression(), 2);
  EXPECT_EQ(core.GetAdpcmBits(), 5);
  EXPECT_EQ(core.GetSampleRateIndexSetting(), 2);
  EXPECT_FALSE(core.IsSound8Bit());
  EXPECT_FALSE(core.IsMono());
  EXPECT_EQ(core.GetQuality(), 80);
  EXPECT_EQ(core.GetVideoByteRate(), 64000);
  EXPECT_EQ(core.GetBlockWidth(), 64);
  EXPECT_EQ(core.GetVideoCodec(), 2);
  EXPECT_EQ(core.GetKeyframeInterval(), 1.0);
  EXPECT_EQ(core.GetBackgroundColor(), 0xFFFFFFu);
  // One second at 12.5 pictures per second is 12.5 frames, and the half goes up to 13.
  EXPECT_EQ(core.GetKeyframeFrames(12.5), 13);
  EXPECT_EQ(core.GetAudioInfoText(true), CString(u"None"));
}

TEST(MediaCharacterCopy, InfoTextsDescribeSourceAndSettings) {
  auto core = SoundCore();
  core->SetCompression(CMediaCharacter::kPcm);
  // False asks for the source and true for the export settings, so only the second text follows
  // SetMono and the new rate. 2205 / 22050 is 0.10 s, and 1.2 frames of that length mean 12 per
  // second.
  EXPECT_EQ(core->GetAudioInfoText(false).ToUtf8(), "PCM 16 bit stereo 22.05 kHz 0.10 s 1.2 frames");
  core->SetMono(true);
  core->SetSampleRateIndex(1);
  EXPECT_EQ(core->GetAudioInfoText(true).ToUtf8(), "PCM 16 bit mono 11.025 kHz 0.10 s 1.2 frames");
  // 0.1 s * 11025 samples * 2 bytes is 2205 bytes; divided by 1024 that is 2.15, given as 2.
  EXPECT_EQ(core->EstimateSoundSize(), 2);  // 0.1 s of 11 kHz 16-bit mono: 2.15 KB
  EXPECT_EQ(core->GetVideoInfoText(true), CString(u"None"));
}

}  // namespace
