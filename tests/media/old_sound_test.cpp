// The library sounds and soundtracks of older movies: their stored forms
// (every version), the export format their samples convert to, the media
// character made from them, and the soundtrack's queue.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "media/media_obj.h"
#include "media/sound_content_objs.h"
#include "media/soundtrack_obj.h"
#include "model/content_obj.h"
#include "support/memory_archive.h"

namespace old_sound_test {
namespace {

void Le(std::vector<BYTE>& b, DWORD v) {
  for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i)));
}

std::vector<short> Ramp(int frames, int channels) {
  std::vector<short> s(size_t(frames) * size_t(channels));
  for (size_t i = 0; i < s.size(); ++i) s[i] = short(std::lround(std::sin(double(i) / 9.0) * 8000));
  return s;
}

TEST(OldSounds, SamplesConvertToTheExportFormat) {
  // Stereo to mono averages toward zero; mono to stereo doubles.
  EXPECT_EQ(ConvertOldSoundSamples({-3, 2, 7, 8}, 2, 11025, 1, 11025), (std::vector<short>{0, 7}));
  EXPECT_EQ(ConvertOldSoundSamples({5, -6}, 1, 11025, 2, 11025), (std::vector<short>{5, 5, -6, -6}));
  // Doubling the rate: ceil(2 x frames) frames, halfway values between.
  EXPECT_EQ(ConvertOldSoundSamples({0, 1000, 2000}, 1, 11025, 1, 22050),
            (std::vector<short>{0, 500, 1000, 1500, 2000, 1000}));
  // Halving it takes every other sample.
  EXPECT_EQ(ConvertOldSoundSamples({0, 10, 20, 30}, 1, 22050, 1, 11025), (std::vector<short>{0, 20}));

  CSoundPCM pcm;
  pcm.SetSamples(Ramp(1000, 2), 22050, 2, 2);
  struct Case {
    int rateIndex, kind;
    bool mono, eightBit;
    int rate, channels, bytesPerSample, frames;
  };
  const Case cases[] = {
      {2, 0, false, false, 22050, 2, 2, 1000},  // as stored: the same samples
      {-1, 2, false, false, 11025, 2, 2, 500},  // MP3 has no 5.5 kHz
      {-1, 0, false, false, 5512, 2, 2, 250},
      {1, 0, true, true, 11025, 1, 1, 500},     // plain output in 8 bits
      {1, 2, true, true, 11025, 1, 2, 500},     // MP3 input stays 16-bit
      {7, 0, false, false, 44100, 2, 2, 2000},  // an index above 3 reads as 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.rateIndex << " kind " << c.kind);
    pcm.SetExportSettings(2, 5, c.rateIndex, c.eightBit, c.mono);
    const CSoundPCM::SExport out = pcm.GetExportSamples(c.kind);
    EXPECT_EQ(out.rate, c.rate);
    EXPECT_EQ(out.channels, c.channels);
    EXPECT_EQ(out.bytesPerSample, c.bytesPerSample);
    EXPECT_EQ(out.frames, c.frames);
    if (c.bytesPerSample == 1) {
      ASSERT_EQ(out.bytes.size(), size_t(c.frames));
      EXPECT_EQ(out.bytes[0], BYTE((int(ConvertOldSoundSamples(pcm.GetSamples(), 2, 22050, 1, 11025)[0]) + 32768) >> 8));
    }
    if (c.rateIndex == 2) { EXPECT_EQ(out.samples, pcm.GetSamples()); }
  }
}

TEST(OldSounds, StoredFormsOfEveryVersion) {
  // The current forms round-trip.
  CSoundPCM pcm;
  pcm.SetName(CString(u"voice"));
  pcm.SetSamples(Ramp(300, 1), 11025, 1, 2);
  pcm.SetExportSettings(1, 3, 1, false, true);
  const std::vector<BYTE> stored = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(&pcm); });
  CSoundPCM* back = nullptr;
  kovrin::test::LoadWith(stored, [&](CArchive& ar) {
    back = DYNAMIC_DOWNCAST(CSoundPCM, ar.ReadObject(RUNTIME_CLASS(CSoundObj)));
  });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), CString(u"voice"));
  EXPECT_EQ(back->GetSamples(), pcm.GetSamples());
  EXPECT_EQ(back->GetCompression(), 1);
  EXPECT_EQ(back->GetAdpcmBits(), 3);
  EXPECT_TRUE(back->IsExportMono());
  delete back;

  // A version 3 PCM sound: no ADPCM bits or export flags stored; they
  // follow the source (8-bit, mono, its rate's index).
  const std::vector<BYTE> base = kovrin::test::StoreWith([&](CArchive& ar) { CSoundPCM().CContentObj::Serialize(ar); });
  std::vector<BYTE> v3 = base;
  v3.push_back(3);  // the sound base
  for (DWORD x : {1u, 2u, 1u, 11025u, 4u}) Le(v3, x);
  v3.insert(v3.end(), {0xFF, 0xFE, 0xFF, 0});  // an empty file name
  v3.push_back(3);  // the PCM part
  v3.insert(v3.end(), {0x10, 0x00, 0xF0, 0xFF});
  Le(v3, 1), Le(v3, 0);
  CSoundPCM old;
  kovrin::test::LoadWith(v3, [&](CArchive& ar) { old.Serialize(ar); });
  EXPECT_EQ(old.GetSamples(), (std::vector<short>{16, -16}));
  EXPECT_EQ(old.GetAdpcmBits(), 5);
  EXPECT_EQ(old.GetRateIndex(), 1);
  EXPECT_TRUE(old.IsExport8Bit());
  EXPECT_TRUE(old.IsExportMono());
  EXPECT_EQ(old.GetCompression(), 1);
  EXPECT_FALSE(old.IsNoAcmEncoding());

  // A version 0 sound base holds nothing more; a damaged sample count is
  // refused without reading past the data.
  std::vector<BYTE> damaged = base;
  damaged.push_back(3);
  for (DWORD x : {2u, 0x7FFFFFFFu, 2u, 44100u, 4u}) Le(damaged, x);
  damaged.insert(damaged.end(), {0xFF, 0xFE, 0xFF, 0});
  damaged.push_back(1);
  damaged.insert(damaged.end(), {1, 2, 3, 4});
  CSoundPCM refused;
  EXPECT_ANY_THROW(kovrin::test::LoadWith(damaged, [&](CArchive& ar) { refused.Serialize(ar); }));

  // MP3 data and its version 0, which carries none.
  CSoundMP3 mp3;
  mp3.SetMp3Data({0xFF, 0xFB, 0x90, 0x00, 1, 2}, 1152, 44100, 2);
  const std::vector<BYTE> mp3Stored = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(&mp3); });
  CSoundMP3* mp3Back = nullptr;
  kovrin::test::LoadWith(mp3Stored, [&](CArchive& ar) {
    mp3Back = DYNAMIC_DOWNCAST(CSoundMP3, ar.ReadObject(RUNTIME_CLASS(CSoundObj)));
  });
  ASSERT_NE(mp3Back, nullptr);
  EXPECT_EQ(mp3Back->GetMp3Data(), mp3.GetMp3Data());
  EXPECT_EQ(mp3Back->GetFrameCount(), 1152);
  delete mp3Back;
}

TEST(OldSounds, LibraryItemsOfTheCurrentKindTakeTheirSoundAndSettings) {
  CSoundPCM pcm;
  pcm.SetName(CString(u"voice"));
  pcm.SetSamples(Ramp(2205, 2), 22050, 2, 2);
  pcm.SetExportSettings(1, 3, 2, false, true);
  pcm.SetAssetEnabled(true);
  CMediaContentObj item(pcm);
  EXPECT_EQ(item.GetName(), CString(u"voice"));
  CMediaCharacter* c = item.GetCharacter();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetCompression(), CMediaCharacter::kAdpcm);
  EXPECT_EQ(c->GetAdpcmBits(), 3);
  EXPECT_EQ(c->GetSampleRateIndexSetting(), 2);
  EXPECT_TRUE(c->IsMono());
  EXPECT_FALSE(c->UsesLame());
  EXPECT_EQ(c->GetMedia().GetSampleCount(), 2205);
  EXPECT_EQ(c->GetMedia().GetChannels(), 2);
  std::vector<short> back(4410);
  ASSERT_EQ(c->GetMedia().ReadPcm(0, 2205, 22050, 2, back.data()), 2205);
  EXPECT_EQ(back, pcm.GetSamples());

  // MP3 at a rate index of 0 is exported at 11 kHz at least.
  CSoundMP3 mp3;
  mp3.SetMp3Data({0xFF, 0xFB, 0x90, 0x00}, 1152, 5512, 1);
  CMediaContentObj fromMp3(mp3);
  EXPECT_EQ(fromMp3.GetCharacter()->GetCompression(), CMediaCharacter::kMp3);
  EXPECT_EQ(fromMp3.GetCharacter()->GetSampleRateIndexSetting(), 1);
  EXPECT_NEAR(fromMp3.GetCharacter()->GetMedia().GetAudioDuration(), 1152.0 / 5512, 1e-9);
}

TEST(OldSounds, SoundtrackQueueAndStoredForms) {
  CSoundtrackObj track;
  track.SetSoundName(CString(u"theme"));
  track.Enqueue(CString(u"intro"), 0, 9);
  track.Enqueue(CString(u"verse"), 20, 29);
  struct Step {
    int frame;
    const char16_t* sound;
  };
  // Frames in order: an entry whose range has passed leaves the queue.
  for (const Step& s : {Step{5, u"intro"}, Step{15, u"theme"}, Step{25, u"verse"}, Step{40, u"theme"},
                        Step{0, u"theme"}}) {
    SCOPED_TRACE(s.frame);
    EXPECT_EQ(track.GetItemAt(s.frame), CString(s.sound));
  }

  // Version 2 keeps its sound as the library item; without a library the
  // item read with it is the soundtrack's and goes with it.
  CMediaContentObj sound;
  sound.SetName(CString(u"theme"));
  const std::vector<BYTE> v2 = kovrin::test::StoreWith([&](CArchive& ar) {
    track.CSymbolObj::Serialize(ar);
    ar << BYTE(2) << DWORD(0);
    ar.WriteObject(&sound);
  });
  {
    CSoundtrackObj loaded;
    kovrin::test::LoadWith(v2, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetSoundName(), CString(u"theme"));
  }
  CDorvoObj::DeletePendingObjects();
  // Versions 1 and 0 name their sound, which names the soundtrack too.
  for (BYTE v : {BYTE(0), BYTE(1)}) {
    SCOPED_TRACE(int(v));
    const std::vector<BYTE> old = kovrin::test::StoreWith([&](CArchive& ar) {
      track.CSymbolObj::Serialize(ar);
      ar << v << CString(u"song");
      if (v == 1) ar << DWORD(0);
    });
    CSoundtrackObj loaded;
    kovrin::test::LoadWith(old, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetSoundName(), CString(u"song"));
    EXPECT_EQ(loaded.GetName(), CString(u"song"));
  }
}

}  // namespace
}  // namespace old_sound_test
