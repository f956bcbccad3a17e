// Sound in SWF: the DefineSound of a media character in each compression,
// its ADPCM decoded again by the player, and the blocks of a sound stream
// frame by frame (PCM and ADPCM sample counts, MP3 blocks copied through).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/sound_encoders.h"
#include "media/sound_stream_builder.h"
#include "pcm_character.h"
#include "player/sound.h"
#include "support/mp3_catalog.h"
#include "support/produced_swf.h"
#include "support/swf_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

using kovrin::test::ParseSwfTags;
using kovrin::test::SSwfTagNode;
using kovrin::test::TagU16;
using Bytes = std::vector<BYTE>;

// Samples are interleaved, and channel c runs 7 sample frames ahead of the one before it, so
// swapped or merged channels would change the data. The period is counted in sample frames.
std::vector<short> Sine(int frames, int channels, double period, double amplitude) {
  std::vector<short> s(size_t(frames) * size_t(channels));
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      s[size_t(i * channels + c)] = short(std::lround(std::sin((i + 7 * c) * 2 * M_PI / period) * amplitude));
    }
  }
  return s;
}

// One MPEG-2 Layer III frame of 22050 Hz at 32 kbit/s (104 bytes, 576
// samples), mono or joint stereo; the payload is zero.
Bytes Mp3Frames(int count, bool stereo) {
  Bytes out;
  for (int i = 0; i < count; ++i) {
    // The length follows from the header: 72 * 32000 / 22050 = 104.49, cut to 104 because the
    // padding bit is clear. A frame of another length would put the next sync bytes in the wrong
    // place.
    Bytes frame(104, 0);
    frame[0] = 0xFF;
    frame[1] = 0xF3;
    frame[2] = 0x40;
    frame[3] = stereo ? 0x40 : 0xC0;
    frame[4] = BYTE(i);  // tells the frames apart
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

// The tags a writer holds in its current buffer.
std::vector<SSwfTagNode> Tags(CSwf& w) {
  // The write position is the number of bytes written so far, so the parser sees just the finished
  // tags.
  const LONG n = w.GetPosition();
  return ParseSwfTags(w.GetBufferData(), size_t(n));
}

TEST(DefineSoundTest, FlagsCountAndDataOfEachCompression) {
  const std::vector<short> mono = Sine(1000, 1, 50, 8000);
  struct Case {
    const char* name;
    int compression;
    bool mono, eightBit;
    int rateIndex;
    // The flags byte packs compression (4 bits), rate index (2), 16-bit (1) and stereo (1). For
    // 16-bit mono PCM at index 2 that is 3 << 4 | 2 << 2 | 1 << 1 | 0 = 0x3A.
    BYTE flags;
    // Counts sample frames at the exported rate, not single samples: at half the rate 1000 become
    // 500, and 500 * 2 channels * 2 bytes give the 2000 data bytes of the stereo case.
    DWORD count;
    size_t dataBytes;
  };
  const Case cases[] = {
      {"pcm 16-bit mono", 0, true, false, 2, 0x3A, 1000, 2000},
      {"pcm 8-bit mono", 0, true, true, 2, 0x38, 1000, 1000},
      {"pcm stereo at half the rate", 0, false, false, 1, 0x37, 500, 2000},
      // 2 code-size bits, one 22-bit packet header, 999 codes of 4 bits.
      {"adpcm 4-bit mono", 1, true, false, 2, 0x1A, 1000, (2 + 22 + 999 * 4 + 7) / 8},
      // No MP3 encoder here: SeekSamples and no frames.
      {"mp3 without an encoder", 2, true, false, 2, 0x2A, 1000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto core = PcmCharacter(mono, 22050, 1);
    core->SetCompression(c.compression);
    core->SetMono(c.mono);
    core->SetSound8Bit(c.eightBit);
    core->SetSampleRateIndex(c.rateIndex);
    core->SetAdpcmBits(4);
    CSwf w;
    core->WriteSound(w);
    const std::vector<SSwfTagNode> tags = Tags(w);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].code, SwfTag::kDefineSound);
    const Bytes& b = tags[0].body;
    // Two bytes of character number, one of flags and four of sample count come before the sound
    // data, which is why the data is measured from offset 7.
    ASSERT_GE(b.size(), 7u);
    EXPECT_EQ(TagU16(b, 0), 5u);
    EXPECT_EQ(b[2], c.flags);
    EXPECT_EQ(DWORD(b[3] | b[4] << 8 | b[5] << 16 | b[6] << 24), c.count);
    EXPECT_EQ(b.size() - 7, c.dataBytes);
    // The top two bits of ADPCM data hold the code size less two, so 4-bit codes are stored as 2.
    if (c.compression == 1) { EXPECT_EQ(b[7] >> 6, 2) << "code size 4 bits"; }
    EXPECT_EQ(core->GetEncodedSampleCount(), int(c.count));
  }
}

TEST(DefineSoundTest, SilenceInEightBitsIsCentred) {
  auto core = PcmCharacter(std::vector<short>(300, 0), 11025, 1);
  core->SetCompression(0);
  core->SetSound8Bit(true);
  CSwf w;
  core->WriteSound(w);
  const Bytes b = Tags(w).at(0).body;
  ASSERT_EQ(b.size(), 7u + 300u);
  // 8-bit PCM in SWF is unsigned with its middle at 0x80, so a 16-bit zero must be shifted, not
  // merely cut to its high byte, which would give 0.
  for (size_t i = 7; i < b.size(); ++i) ASSERT_EQ(b[i], 0x80) << i;
}

TEST(DefineSoundTest, MatchingMp3SourceIsCopiedFrameForFrame) {
  auto core = std::make_unique<CMediaCharacter>();
  const Bytes frames = Mp3Frames(4, false);
  core->EditMedia().SetMp3Data(frames, 4 * 576, 22050, 1);
  // Reuse depends on the export settings agreeing with the source, so they are taken from it
  // before the question is asked.
  core->TakeSettingsFromSource();
  ASSERT_TRUE(core->CanReuseSourceMp3());
  CSwf w;
  core->WriteSound(w);
  const Bytes b = Tags(w).at(0).body;
  EXPECT_EQ(b[2], 0x2A);
  EXPECT_EQ(DWORD(b[3] | b[4] << 8 | b[5] << 16 | b[6] << 24), 4u * 576u);
  // MP3 data opens with a 2-byte SeekSamples field, so the copied frames start at offset 9 rather
  // than 7.
  EXPECT_EQ(TagU16(b, 7), 0u);
  EXPECT_EQ(Bytes(b.begin() + 9, b.end()), frames);
  // Exported at a lower rate the frames cannot be kept.
  core->SetSampleRateIndex(1);
  EXPECT_FALSE(core->CanReuseSourceMp3());
}

// The export result is kept between calls, so whatever feeds the encoder has to make the kept
// bytes invalid. The test changes the source first and a setting second, as either one alone would
// otherwise bring back old sound.
TEST(DefineSoundTest, SecondExportReusesTheEncodedBytesUntilSomethingChanges) {
  auto core = PcmCharacter(Sine(5000, 2, 80, 9000), 22050, 2);
  core->SetCompression(1);
  CSwf first, second;
  core->WriteSound(first);
  core->WriteSound(second);
  EXPECT_EQ(Tags(first).at(0).body, Tags(second).at(0).body);
  // A changed source is what the next export writes.
  const std::vector<short> other = Sine(10, 2, 5, 100);
  core->EditMedia().OpenPcm(other.data(), 10, 22050, 2, 2);
  CSwf changed;
  core->WriteSound(changed);
  // A character that has not exported before gives the reference, since it cannot hold bytes from
  // an earlier source.
  auto fresh = PcmCharacter(other, 22050, 2);
  fresh->SetCompression(1);
  CSwf expected;
  fresh->WriteSound(expected);
  EXPECT_EQ(Tags(changed).at(0).body, Tags(expected).at(0).body);
  // So is a changed setting.
  core->SetAdpcmBits(3);
  CSwf third;
  core->WriteSound(third);
  EXPECT_NE(Tags(third).at(0).body, Tags(changed).at(0).body);
}

// Returns decibels, larger meaning closer. An exact match has zero noise and would divide by zero,
// so it gets 1000, above the limits used here. The loop runs over the wanted samples, so the
// decoded vector must be at least as long.
double SignalToNoise(const std::vector<short>& want, const std::vector<int16_t>& got) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    signal += double(want[i]) * want[i];
    noise += double(want[i] - got[i]) * (want[i] - got[i]);
  }
  return noise == 0 ? 1000 : 10 * std::log10(signal / noise);
}

TEST(DefineSoundTest, AdpcmDecodesBackToTheSource) {
  struct Case {
    int bits, channels;
    // The floor rises with the code size, because more bits per code follow the wave more closely.
    double minSnr;
  };
  for (const Case& c : {Case{2, 1, 24}, Case{3, 2, 30}, Case{4, 1, 35}, Case{5, 2, 42}}) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.channels << " channels");
    // With 4096 sample frames to a packet, 9000 split into 4096, 4096 and 808.
    const int frames = 9000;  // three packets, the last one short
    const std::vector<short> source = Sine(frames, c.channels, 60, 12000);
    auto core = PcmCharacter(source, 22050, c.channels);
    core->SetCompression(1);
    core->SetAdpcmBits(c.bits);
    CSwf w;
    core->WriteSound(w);
    const Bytes b = Tags(w).at(0).body;
    SSoundInfo info;
    info.format = b[2];
    info.sampleCount = frames;
    // The decoder is given a pointer into b, not its own copy, so b has to stay alive and
    // unchanged until decoding is done.
    info.data = b.data() + 7;
    info.length = uint32_t(b.size() - 7);
    auto decoder = CreateSoundDecomp(info.format);
    ASSERT_NE(decoder, nullptr);
    decoder->Init(info, true);
    std::vector<int16_t> decoded(source.size());
    // The length is in sample frames while the buffer holds frames * channels values; passing
    // source.size() would ask for twice the sound in stereo.
    decoder->Decompress(reinterpret_cast<uint8_t*>(decoded.data()), frames);
    EXPECT_GE(SignalToNoise(source, decoded), c.minSnr);
    // Each packet starts with the raw samples.
    for (int packet = 0; packet < frames; packet += 4096) {
      for (int ch = 0; ch < c.channels; ++ch) {
        const size_t i = size_t(packet * c.channels + ch);
        // The raw sample in a packet header passes through without loss, so equality is exact here
        // although the rest is only close. It also shows that the coding error does not carry over
        // from one packet to the next.
        EXPECT_EQ(decoded[i], source[i]) << "packet at " << packet;
      }
    }
  }
}

// ---- the stream ---------------------------------------------------------------------------------

struct SBlock {
  int samples = 0;  // PCM: from the size; MP3: the declared count
  // Set for MP3 only; other compressions leave it 0.
  int seek = 0;
  // For MP3 this leaves out the 4 bytes of sample count and seek, so it can be compared with whole
  // MP3 frames.
  size_t bytes = 0;
  // Tells a block without sound from a frame that has no block tag at all.
  bool present = false;
};

// Head and blocks of `frames` frames of one core streamed from frame 0.
std::vector<SBlock> StreamBlocks(CMediaCore* core, const SSoundtrackFormat& format, int frames, Bytes* head) {
  CSoundStreamBuilder builder(format);
  builder.AddSound(nullptr, core, 0, frames - 1);
  std::vector<SBlock> blocks;
  for (int f = 0; f < frames; ++f) {
    // A new writer per frame keeps the tags of one frame apart, while the one builder carries the
    // running sample position. The frames therefore have to be written in rising order.
    CSwf w;
    builder.WriteTimelineFrame(&w, f);
    SBlock block;
    for (const SSwfTagNode& t : Tags(w)) {
      if (t.code == SwfTag::kSoundStreamHead2 && head) *head = t.body;
      if (t.code != SwfTag::kSoundStreamBlock) continue;
      block.present = true;
      if (format.compression == 2) {
        block.samples = int(TagU16(t.body, 0));
        // The seek field is signed 16-bit; going through short keeps a negative value negative.
        block.seek = int(short(TagU16(t.body, 2)));
        block.bytes = t.body.size() - 4;
      } else {
        block.bytes = t.body.size();
        // PCM size divided by 2 bytes and the channel count gives sample frames. An ADPCM size
        // includes headers and padding bits, so its count stays 0 and the byte size is tested
        // instead.
        block.samples = format.compression == 0 ? int(t.body.size()) / (2 * format.channels) : 0;
      }
    }
    blocks.push_back(block);
  }
  return blocks;
}

TEST(SoundStreamTest, PcmBlocksKeepPaceWithTheFrames) {
  struct Case {
    int rate;
    double fps;
    int channels;
    int firstBlock;
  };
  for (const Case& c : {Case{22050, 12, 1, 1837}, Case{44100, 30, 2, 1470}, Case{11025, 24, 2, 459},
                        Case{5512, 15, 1, 367}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz at " << c.fps << " fps");
    const int frames = 20;
    // Three seconds of source outlast the 20 frames of the slowest case, 20 / 12 = 1.67 seconds,
    // so no block is short because the sound ran out.
    auto core = PcmCharacter(Sine(c.rate * 3, c.channels, 40, 5000), c.rate, c.channels);
    SSoundtrackFormat format;
    format.compression = 0;
    format.sampleRate = c.rate;
    format.channels = c.channels;
    format.frameRate = c.fps;
    Bytes head;
    const std::vector<SBlock> blocks = StreamBlocks(core.get(), format, frames, &head);
    ASSERT_EQ(head.size(), 4u);
    EXPECT_EQ(head[1] >> 4, 3) << "uncompressed little-endian";
    // The head's sample count is the whole samples in one frame: 22050 / 12 = 1837.5 gives 1837.
    EXPECT_EQ(int(TagU16(head, 2)), c.firstBlock);
    long total = 0;
    for (int f = 0; f < frames; ++f) {
      ASSERT_TRUE(blocks[size_t(f)].present) << f;
      total += blocks[size_t(f)].samples;
      // The running total is checked, not the single block, because rounding each block down would
      // lose time. At 22050 Hz and 12 fps, frame 2 must end at 1837 + 3675 = 5512, so its block
      // holds 1838 samples after two of 1837.
      EXPECT_EQ(total, c.firstBlock + long(std::floor(c.rate * double(f) / c.fps))) << "after frame " << f;
    }
  }
}

TEST(SoundStreamTest, AdpcmBlocksAreCompleteSounds) {
  auto core = PcmCharacter(Sine(22050, 2, 40, 5000), 22050, 2);
  SSoundtrackFormat format;
  // The sample rate is left at the format's default; the counts below hold for 22050 Hz.
  format.compression = 1;
  format.adpcmBits = 3;
  format.channels = 2;
  format.frameRate = 12;
  Bytes head;
  const std::vector<SBlock> blocks = StreamBlocks(core.get(), format, 3, &head);
  EXPECT_EQ(head[1] >> 4, 1);
  // 1837, 1837 and 1838 sample frames: code size, two packet headers,
  // three bits per sample after the first frame.
  const int counts[3] = {1837, 1837, 1838};
  for (int f = 0; f < 3; ++f) {
    // Each block repeats the code size and the packet headers, 22 bits per channel, so it can be
    // decoded without its neighbours. For 1837 samples: 2 + 44 + 1836 * 6 = 11062 bits, rounded up
    // to 1383 bytes.
    EXPECT_EQ(blocks[size_t(f)].bytes, size_t((2 + 44 + (counts[f] - 1) * 2 * 3 + 7) / 8)) << f;
  }
}

TEST(SoundStreamTest, Mp3BlocksDeclareWholeFramesAndTheirSeek) {
  kovrin::test::TMp3Formats installed({{CString(u"test"), 4000, 22050, 1, 0}, {CString(u"test"), 16000, 44100, 2, 0}});
  struct Case {
    int rate, channels;
    double fps;
    // A seek is how far the movie is ahead of the MP3 data already sent. In the first case frame 1
    // starts at sample 1837 with 3 * 576 = 1728 sent, so 109. In the second, frame 2 starts at 2 *
    // 1470 = 2940 with 2304 sent, so 636.
    std::vector<int> samples, seeks;  // per frame; samples 0: no data
  };
  const Case cases[] = {
      {22050, 1, 12, {1728, 1728, 1728, 1728, 1728, 2304}, {0, 109, 219, 328, 438, 547}},
      {44100, 2, 30, {2304, 0, 3456, 0, 2304, 0}, {0, 0, 636, 0, 120, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz at " << c.fps << " fps");
    auto core = std::make_unique<CMediaCharacter>();
    // Layer III frames hold 576 samples at the MPEG-2 rates below 32000 Hz and 1152 from there up.
    const int frameSamples = c.rate < 32000 ? 576 : 1152;
    // Enough MP3 frames for the whole test; 44.1 kHz frames are stand-ins
    // of the 22.05 kHz layout with the MPEG-1 header.
    Bytes frames = Mp3Frames(40, c.channels == 2);
    if (c.rate == 44100) {
      frames.clear();
      for (int i = 0; i < 40; ++i) {
        // 144 * 128000 / 44100 = 417.96, cut to 417 without padding.
        Bytes f(417, 0);  // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz
        f[0] = 0xFF;
        f[1] = 0xFB;
        f[2] = 0x90;
        f[3] = 0x40;
        frames.insert(frames.end(), f.begin(), f.end());
      }
    }
    core->EditMedia().SetMp3Data(frames, 40 * frameSamples, c.rate, c.channels);
    core->TakeSettingsFromSource();
    SSoundtrackFormat format;
    format.compression = 2;
    format.sampleRate = c.rate;
    format.channels = c.channels;
    format.frameRate = c.fps;
    const std::vector<SBlock> blocks = StreamBlocks(core.get(), format, int(c.samples.size()), nullptr);
    for (size_t f = 0; f < c.samples.size(); ++f) {
      SCOPED_TRACE(testing::Message() << "frame " << f);
      if (c.samples[f] == 0) {
        // Less than one MP3 frame owed: an empty block after a block with
        // sound.
        ASSERT_TRUE(blocks[f].present);
        EXPECT_EQ(blocks[f].samples, 0);
        EXPECT_EQ(blocks[f].bytes, 0u);
        continue;
      }
      EXPECT_EQ(blocks[f].samples, c.samples[f]);
      EXPECT_EQ(blocks[f].seek, c.seeks[f]);
      // The byte size must be a whole number of source frames, which shows that none was split
      // between blocks.
      EXPECT_EQ(blocks[f].bytes, size_t(c.samples[f] / frameSamples) * (c.rate == 44100 ? 417u : 104u));
    }
  }
}

TEST(SoundStreamTest, NoStreamedSoundsWriteNothing) {
  CSoundStreamBuilder builder(SSoundtrackFormat{});
  CSwf w;
  for (int f = 0; f < 3; ++f) builder.WriteTimelineFrame(&w, f);
  // With no sound added, the head reports that it wrote nothing, and the position still at 0
  // confirms that the three frames left no tags either.
  EXPECT_FALSE(builder.WriteStreamHead(&w));
  EXPECT_EQ(w.GetPosition(), 0);
}

TEST(SoundStreamTest, OverlappingSoundsAreMixedAndClamped) {
  const std::vector<short> loud(22050, 30000);
  auto a = PcmCharacter(loud, 22050, 1);
  auto b = PcmCharacter(loud, 22050, 1);
  SSoundtrackFormat format;
  format.compression = 0;
  format.channels = 1;
  format.frameRate = 12;
  CSoundStreamBuilder builder(format);
  // The second sound starts one frame later, so block 0 holds one voice and block 1 holds both.
  builder.AddSound(nullptr, a.get(), 0, 5);
  builder.AddSound(nullptr, b.get(), 1, 5);
  std::vector<Bytes> bodies;
  for (int f = 0; f < 2; ++f) {
    CSwf w;
    builder.WriteTimelineFrame(&w, f);
    for (const SSwfTagNode& t : Tags(w)) {
      if (t.code == SwfTag::kSoundStreamBlock) bodies.push_back(t.body);
    }
  }
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(short(TagU16(bodies[0], 10)), 30000);
  // 30000 + 30000 = 60000 does not fit in 16 bits. It has to stop at 32767; wrapping round would
  // give -5536, heard as a loud crack.
  EXPECT_EQ(short(TagU16(bodies[1], 10)), 32767);
}

}  // namespace
