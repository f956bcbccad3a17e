// MP3 export: the searches of the MP3 format catalogue and its format
// descriptions; LAME's formats and encoders; DefineSound and sound streams
// encoded to MP3 and decoded again by the player.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "media/lame_mp3.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/sound_encoders.h"
#include "media/sound_stream_builder.h"
#include "model/mp3_formats.h"
#include "pcm_character.h"
#include "player/sound.h"
#include "support/mp3_catalog.h"
#include "support/swf_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

using kovrin::test::ParseSwfTags;
using kovrin::test::SSwfTagNode;
using kovrin::test::TagU16;
using Bytes = std::vector<BYTE>;

// A catalogue that only lists its formats: the searches are the base's.
class TListedFormats : public IMp3FormatCatalog {
 public:
  explicit TListedFormats(std::vector<CMp3Format> formats) : m_formats(std::move(formats)) {}
  const CMp3Format* GetMP3Format(int index) override {
    return index >= 0 && index < int(m_formats.size()) ? &m_formats[size_t(index)] : nullptr;
  }

 private:
  std::vector<CMp3Format> m_formats;
};

using LameScope = kovrin::test::TLameMp3;

TEST(Mp3CatalogTest, SearchesAndDescriptions) {
  const CString lame(u"LAME x"), other(u"Other");
  TListedFormats formats({
      {other, 4000, 22050, 1, 2},   // 0
      {lame, 4000, 22050, 1, 2},    // 1
      {other, 2000, 22050, 1, 2},   // 2
      {lame, 16000, 44100, 2, 2},   // 3
      {lame, 16000, 44100, 2, 4},   // 4
      {other, 8000, 22050, 2, 0},   // 5
  });
  struct Best {
    int rate, channels, bytesPerSecond;
    const char16_t* driver;
    int flags, want;
  };
  const Best best[] = {
      // A tie goes to the drivers that are not "LAME" unless one is wanted.
      {22050, 1, 0, u"", -1, 0},
      {22050, 1, 0, u"LAME x", 2, 1},
      // Among the wanted driver's equals the wanted flags win.
      {44100, 2, 0, u"LAME x", 4, 4},
      {44100, 2, 0, u"LAME x", 2, 3},
      // No 11025 Hz format: the nearest rate, then the nearest byte rate
      // (1000 bytes per second is what 11025 Hz mono asks for).
      {11025, 1, 0, u"", -1, 2},
      // Stereo is matched by all channels' samples: 8000 asked, 8000 found.
      {22050, 2, 0, u"", -1, 5},
      {22050, 1, 1900, u"Other", 0, 2},
  };
  {
    const IMp3FormatCatalog* old = SetMP3FormatCatalog(&formats);
    for (const Best& c : best) {
      SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << CString(c.driver).ToUtf8());
      EXPECT_EQ(FindBestMP3Format(c.rate, c.channels, c.bytesPerSecond, CString(c.driver), c.flags), c.want);
    }
    struct Near {
      int rateIndex, channels, want;
    };
    // (2, 2) asks for 11025 Hz stereo: as many samples as 22050 Hz mono.
    for (const Near& c : {Near{3, 1, 0}, Near{4, 2, 3}, Near{0, 2, 3}, Near{4, 0, 3}, Near{0, 0, 0}, Near{2, 2, 0}}) {
      EXPECT_EQ(FindNearestMP3Format(c.rateIndex, c.channels), c.want) << c.rateIndex << " " << c.channels;
    }
    struct ByDescription {
      const char16_t* driver;
      int bytesPerSecond, flags, rateIndex, channels, want;
    };
    const ByDescription described[] = {
        {u"LAME x", 16000, 4, 4, 2, 4},
        {u"LAME x", 16000, 2, 0, 0, 3},
        // Flags are no part of another driver's description.
        {u"Other", 4000, 7, 3, 1, 0},
        {u"Other", 4000, 0, 4, 0, -1},
        {u"Other", 8000, 0, 0, 1, -1},
    };
    for (const ByDescription& c : described) {
      EXPECT_EQ(FindMP3FormatByDescription(CString(c.driver), c.bytesPerSecond, c.flags, c.rateIndex, c.channels),
                c.want)
          << CString(c.driver).ToUtf8() << " " << c.bytesPerSecond << " " << c.flags;
    }
    EXPECT_EQ(GetMP3FormatCount(), 6);
    EXPECT_TRUE(IsMP3SampleRateAvailable(44100));
    EXPECT_FALSE(IsMP3SampleRateAvailable(11025));
    TListedFormats none({});
    SetMP3FormatCatalog(&none);
    EXPECT_EQ(FindBestMP3Format(22050, 1, 0, CString(), -1), -1);
    EXPECT_EQ(FindNearestMP3Format(3, 1), -1);
    SetMP3FormatCatalog(const_cast<IMp3FormatCatalog*>(old));
  }
  EXPECT_EQ(FormatMP3FormatDescription(lame, 16000, 2), CString(u"128Kbps ABR (LAME x)"));
  EXPECT_EQ(FormatMP3FormatDescription(lame, 16000, 4), CString(u"128Kbps CBR (LAME x)"));
  EXPECT_EQ(FormatMP3FormatDescription(other, 16000, 4), CString(u"128 kbps (Other)"));
  // Half a kbit/s rounds up.
  EXPECT_EQ(FormatMP3FormatDescription(other, 1063, 0), CString(u"9 kbps (Other)"));
  // "lame" in small letters is another driver.
  EXPECT_EQ(FormatMP3FormatDescription(CString(u"lame"), 4000, 4), CString(u"32 kbps (lame)"));
}

TEST(Mp3CatalogTest, ChoicesListedForARateAndChannels) {
  const CString lame(u"LAME x"), other(u"Other");
  TListedFormats formats({
      {other, 4000, 22050, 1, 0},   // 0
      {other, 4000, 22050, 1, 2},   // 1: described as 0 is
      {lame, 2000, 22050, 1, 4},    // 2
      {other, 8000, 22050, 1, 0},   // 3
      {lame, 16000, 44100, 2, 4},   // 4
      {other, 3000, 11025, 1, 0},   // 5
      {other, 6000, 11025, 1, 0},   // 6
  });
  IMp3FormatCatalog* old = SetMP3FormatCatalog(&formats);
  struct Case {
    const char* name;
    int rateIndex, channels, selection;
    std::vector<int> listed;
    int selected;
  };
  const std::vector<int> mono22 = {2, 0, 3};
  const Case cases[] = {
      {"listed selection", 3, 1, 3, mono22, 3},
      {"none chosen: nearest to 4000 bytes per second", 3, 1, -1, mono22, 0},
      {"beyond the formats", 3, 1, 99, mono22, 0},
      {"a duplicate description selects the entry kept", 3, 1, 1, mono22, 0},
      {"same kind of driver, first not below its bytes per sample", 3, 1, 5, mono22, 3},
      {"a LAME format: any driver", 3, 1, 4, mono22, 0},
      {"none of its kind above: a LAME one below", 3, 1, 6, mono22, 2},
      {"stereo 44.1 kHz", 4, 2, -1, {4}, 4},
      {"nothing at 5512 Hz", 1, 0, -1, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SMp3FormatChoices list = ListMP3FormatChoices(c.rateIndex, c.channels, c.selection);
    EXPECT_EQ(list.formats, c.listed);
    ASSERT_EQ(list.descriptions.size(), list.formats.size());
    EXPECT_EQ(list.selection, c.selected);
    if (c.selected >= 0) {
      ASSERT_GE(list.selectedEntry, 0);
      EXPECT_EQ(list.formats[size_t(list.selectedEntry)], c.selected);
    } else {
      EXPECT_EQ(list.selectedEntry, -1);
    }
  }
  const SMp3FormatChoices list = ListMP3FormatChoices(3, 1, -1);
  EXPECT_EQ(list.descriptions, (std::vector<CString>{CString(u"16Kbps CBR (LAME x)"), CString(u"32 kbps (Other)"),
                                                     CString(u"64 kbps (Other)")}));
  SetMP3FormatCatalog(old);
}

// The MPEG audio frames of `data`: false unless they follow one another to
// its end exactly.
struct SFrames {
  int count = 0, samples = 0;
  std::vector<int> rates, kbps;
  std::vector<bool> mono;
};
bool WholeFrames(const BYTE* data, size_t size, SFrames& out) {
  size_t at = 0;
  while (at < size) {
    int length = 0, samples = 0;
    if (size - at < 4 || !CMediaObj::ParseMp3Header(data + at, length, samples) || size - at < size_t(length)) {
      return false;
    }
    const BYTE* h = data + at;
    const int version = (h[1] >> 3) & 3;
    static const int kRates[3] = {44100, 48000, 32000};
    const int rate = kRates[(h[2] >> 2) & 3] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int padding = (h[2] >> 1) & 1;
    // Layer III: 144 (MPEG-1) or 72 bytes per kbit/s and kHz.
    const int perKbps = version == 3 ? 144 : 72;
    out.rates.push_back(rate);
    out.kbps.push_back(int(std::lround(double(length - padding) * rate / (perKbps * 1000.0))));
    out.mono.push_back((h[3] >> 6) == 3);
    ++out.count;
    out.samples += samples;
    at += size_t(length);
  }
  return true;
}

std::vector<short> Tone(int frames, int channels, double period, double amplitude) {
  std::vector<short> s(size_t(frames) * size_t(channels));
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      // The channels differ, so that a mix-up of the two shows.
      s[size_t(i * channels + c)] = short(std::lround(std::sin(i * 2 * M_PI / (period + 9 * c)) * amplitude));
    }
  }
  return s;
}

// The signal-to-noise ratio of `got` against `want` delayed by `lag`
// sample frames, over the frames both cover after the first `skip`.
double SignalToNoise(const std::vector<short>& want, const std::vector<int16_t>& got, int channels, int lag,
                     int skip) {
  double signal = 0, noise = 0;
  const long frames = long(want.size()) / channels;
  for (long i = skip; i < frames && (i + lag) * channels < long(got.size()); ++i) {
    if (i + lag < 0) continue;
    for (int c = 0; c < channels; ++c) {
      const double w = want[size_t(i * channels + c)], g = got[size_t((i + lag) * channels + c)];
      signal += w * w;
      noise += (w - g) * (w - g);
    }
  }
  return noise == 0 ? 1000 : 10 * std::log10(signal / noise);
}

// The lag, within `range` of `around`, at which `got` matches `want` best.
int BestLag(const std::vector<short>& want, const std::vector<int16_t>& got, int channels, int around, int range,
            int skip) {
  int best = around;
  double bestSnr = -1e9;
  for (int lag = around - range; lag <= around + range; ++lag) {
    const double snr = SignalToNoise(want, got, channels, lag, skip);
    if (snr > bestSnr) bestSnr = snr, best = lag;
  }
  return best;
}

std::vector<int16_t> Decode(int format, const Bytes& data, int frames, int seekSamples) {
  SSoundInfo info;
  info.format = uint8_t(format);
  info.sampleCount = uint32_t(frames);
  info.data = data.data();
  info.length = uint32_t(data.size());
  info.seekSamples = int16_t(seekSamples);
  auto decoder = CreateSoundDecomp(info.format);
  std::vector<int16_t> decoded(size_t(frames) * ((format & 1) ? 2 : 1));
  if (!decoder) return decoded;
  decoder->Init(info, true);
  decoder->Decompress(reinterpret_cast<uint8_t*>(decoded.data()), frames);
  return decoded;
}

TEST(LameMp3Test, EveryOfferedFormatEncodesItsOwnFrames) {
  LameScope lame;
  const int count = GetMP3FormatCount();
  ASSERT_GT(count, 0);
  for (int rate : {5512, 11025, 22050, 44100}) EXPECT_EQ(IsMP3SampleRateAvailable(rate), rate != 5512) << rate;
  for (int i = 0; i < count; ++i) {
    const CMp3Format f = *GetMP3Format(i);
    SCOPED_TRACE(FormatMP3FormatDescription(f.driverName, f.averageBytesPerSecond, f.flags).ToUtf8() + " at " +
                 std::to_string(f.sampleRate) + " Hz, " + std::to_string(f.channels) + " ch");
    EXPECT_EQ(f.flags, kLameFormatFlags);
    // Stereo input for a mono format is mixed down.
    std::unique_ptr<IMp3Encoder> encoder(GetMp3Encoder()->Create(f.sampleRate, f.channels, i));
    ASSERT_NE(encoder, nullptr);
    const std::vector<short> tone = Tone(f.sampleRate / 4, f.channels, 40, 10000);
    Bytes mp3;
    int delay = -1;
    encoder->Encode(tone.data(), f.sampleRate / 8, false, mp3, delay);
    encoder->Encode(tone.data() + tone.size() / 2, f.sampleRate / 8, true, mp3, delay);
    // Encoder and decoder delays together are one to three MPEG frames.
    EXPECT_GT(delay, 500);
    EXPECT_LT(delay, 3500);
    SFrames frames;
    ASSERT_TRUE(WholeFrames(mp3.data(), mp3.size(), frames));
    EXPECT_GE(frames.samples, f.sampleRate / 4);
    for (int k = 0; k < frames.count; ++k) {
      ASSERT_EQ(frames.rates[size_t(k)], f.sampleRate) << "frame " << k;
      ASSERT_EQ(frames.kbps[size_t(k)], f.averageBytesPerSecond * 8 / 1000) << "frame " << k;
      ASSERT_EQ(frames.mono[size_t(k)], f.channels == 1) << "frame " << k;
    }
    // Nothing is added once the encoder is drained.
    const size_t size = mp3.size();
    encoder->Encode(tone.data(), 100, true, mp3, delay);
    EXPECT_EQ(mp3.size(), size);
  }
  // Without a format of the asked rate the nearest one serves; no channel
  // count but one or two has an encoder.
  std::unique_ptr<IMp3Encoder> resampled(GetMp3Encoder()->Create(32000, 1, -1));
  EXPECT_NE(resampled, nullptr);
  EXPECT_EQ(GetMp3Encoder()->Create(22050, 3, -1), nullptr);
  EXPECT_EQ(GetMp3Encoder()->Create(0, 1, -1), nullptr);
}

Bytes DefineSoundBody(CMediaCharacter& core) {
  CSwf w;
  core.WriteSound(w);
  const std::vector<SSwfTagNode> tags = ParseSwfTags(w.GetBufferData(), size_t(w.GetPosition()));
  return tags.size() == 1 && tags[0].code == SwfTag::kDefineSound ? tags[0].body : Bytes();
}

TEST(LameMp3Test, DefineSoundDecodesBackToTheSource) {
  LameScope lame;
  struct Case {
    int rate, rateIndex, channels;
    BYTE flags;
    double minSnr;
  };
  const Case cases[] = {
      {22050, 2, 1, 0x2A, 20},
      {44100, 3, 2, 0x2F, 20},
      {11025, 1, 1, 0x26, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch");
    const int frames = c.rate + 123;  // a second and a bit: not whole MPEG frames
    const std::vector<short> source = Tone(frames, c.channels, 60, 12000);
    auto core = PcmCharacter(source, c.rate, c.channels);
    core->SetCompression(CMediaCharacter::kMp3);
    core->SetMono(c.channels == 1);
    core->SetSampleRateIndex(c.rateIndex);
    const Bytes body = DefineSoundBody(*core);
    ASSERT_GE(body.size(), 9u);
    EXPECT_EQ(body[2], c.flags);
    // The count is what was read, without the encoder's delay or padding.
    EXPECT_EQ(DWORD(body[3] | body[4] << 8 | body[5] << 16 | body[6] << 24), DWORD(frames));
    const int seek = int(TagU16(body, 7));
    const int bytesPerSecond = GetMP3Format(FindBestMP3Format(c.rate, c.channels, 0, CString(), -1))->averageBytesPerSecond;
    EXPECT_EQ(seek, MeasureMp3EncoderDelay(c.rate, c.channels, bytesPerSecond));
    SFrames mp3;
    ASSERT_TRUE(WholeFrames(body.data() + 9, body.size() - 9, mp3));
    EXPECT_GE(mp3.samples, frames + seek) << "the frames hold the whole sound after the delay";
    // The player skips SeekSamples and hears the source again.
    const Bytes data(body.begin() + 9, body.end());
    const std::vector<int16_t> decoded = Decode(c.flags, data, frames, seek);
    const int skip = 200;  // the encoder's fade-in
    EXPECT_NEAR(BestLag(source, decoded, c.channels, 0, 8, skip), 0, 1) << "SeekSamples lines the sound up";
    EXPECT_GE(SignalToNoise(source, decoded, c.channels, 0, skip), c.minSnr);
    // The same sound encodes to the same bytes: exports are reproducible.
    auto again = PcmCharacter(source, c.rate, c.channels);
    again->SetCompression(CMediaCharacter::kMp3);
    again->SetMono(c.channels == 1);
    again->SetSampleRateIndex(c.rateIndex);
    EXPECT_EQ(DefineSoundBody(*again), body);
  }
}

TEST(LameMp3Test, StreamBlocksCarryWholeEncodedFrames) {
  LameScope lame;
  struct Case {
    int rate, channels;
    double fps;
    std::vector<int> samples, seeks;  // of the first blocks; samples 0: an empty block
    double minSnr;
  };
  const Case cases[] = {
      {22050, 1, 12, {1728, 1728, 1728, 1728, 1728, 2304}, {0, 109, 219, 328, 438, 547}, 20},
      {44100, 2, 30, {2304, 0, 3456, 0, 2304, 0}, {0, 0, 636, 0, 120, 0}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz at " << c.fps << " fps");
    const int timelineFrames = int(c.fps);  // one second
    const std::vector<short> source = Tone(c.rate, c.channels, 70, 10000);
    auto core = PcmCharacter(source, c.rate, c.channels);
    SSoundtrackFormat format;
    format.compression = 2;
    format.sampleRate = c.rate;
    format.channels = c.channels;
    format.frameRate = c.fps;
    CSoundStreamBuilder builder(format);
    builder.AddSound(nullptr, core.get(), 0, timelineFrames - 1);
    Bytes stream;
    int frameSamples = 0;
    for (int f = 0; f < timelineFrames; ++f) {
      SCOPED_TRACE(testing::Message() << "frame " << f);
      CSwf w;
      builder.WriteTimelineFrame(&w, f);
      int blocks = 0;
      for (const SSwfTagNode& t : ParseSwfTags(w.GetBufferData(), size_t(w.GetPosition()))) {
        if (t.code == SwfTag::kSoundStreamHead2) {
          EXPECT_EQ(t.body[1] >> 4, 2) << "MP3";
          frameSamples = (t.body[1] >> 2 & 3) == 3 ? 1152 : 576;
        }
        if (t.code != SwfTag::kSoundStreamBlock) continue;
        ++blocks;
        const int declared = int(TagU16(t.body, 0));
        SFrames frames;
        ASSERT_TRUE(WholeFrames(t.body.data() + 4, t.body.size() - 4, frames));
        if (size_t(f) < c.samples.size()) {
          EXPECT_EQ(declared, c.samples[size_t(f)]);
          EXPECT_EQ(int(short(TagU16(t.body, 2))), c.seeks[size_t(f)]);
        }
        // Every frame a block asks for is there, but at the end of the sound.
        if (f + 1 < timelineFrames) {
          EXPECT_EQ(frames.samples, declared);
        }
        stream.insert(stream.end(), t.body.begin() + 4, t.body.end());
      }
      EXPECT_LE(blocks, 1);
    }
    ASSERT_GT(frameSamples, 0);
    // The stream decodes to the source, late by the encoder's delay; the
    // blocks end with the timeline, so the sound that the delay pushes past
    // the last frame is not heard.
    const BYTE streamFormat = BYTE(0x22 | (c.rate == 44100 ? 0x0C : 0x08) | (c.channels == 2 ? 1 : 0));
    const int delay = MeasureMp3EncoderDelay(c.rate, c.channels, GetMP3Format(FindBestMP3Format(c.rate, c.channels, 0, CString(), -1))->averageBytesPerSecond);
    const std::vector<int16_t> decoded = Decode(streamFormat, stream, c.rate + delay, 0);
    const std::vector<short> heard(source.begin(), source.end() - std::ptrdiff_t(delay + frameSamples) * c.channels);
    EXPECT_NEAR(BestLag(heard, decoded, c.channels, delay, 8, 200), delay, 1);
    EXPECT_GE(SignalToNoise(heard, decoded, c.channels, delay, 200), c.minSnr);
  }
}

}  // namespace
