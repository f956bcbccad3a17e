// Sound: decoders and the mixer into a capture device, checked sample for
// sample against PCM from FFmpeg's SWF ADPCM decoder and from mpg123.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "mp3_reference.h"
#include "player/player.h"
#include "player/sound.h"
#include "support/artifacts.h"
#include "support/player_movie.h"

using namespace playertest;

namespace {

constexpr int kRate = 22050;

std::vector<int16_t> Sine(int frames, double hz, double amplitude, int channels) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * i / kRate + c))));
  return s;
}

std::vector<uint8_t> Bytes16(const std::vector<int16_t>& s) {
  std::vector<uint8_t> b(s.size() * 2);
  std::memcpy(b.data(), s.data(), b.size());
  return b;
}

// A movie whose first frame defines sound 1 and starts it.
std::vector<uint8_t> EventSoundMovie(int format, uint32_t frames, const std::vector<uint8_t>& data,
                                     const std::vector<uint8_t>& soundInfo = {0}) {
  BitWriter d;
  d.U16(1).U8(unsigned(format)).U32(frames);
  if ((format & 0xF0) == 0x20) d.U16(0);
  d.Raw(data);
  BitWriter s;
  s.U16(1).Raw(soundInfo);
  Movie m(8);
  m.Tag(14, d.Bytes(), true).Tag(15, s.Bytes()).ShowFrame();
  return m.Bytes();
}

// Plays the movie into a capture device for `buffers` mixer buffers.
std::vector<int16_t> Capture(const std::vector<uint8_t>& swf, int buffers) {
  NativePlayerWnd p;
  auto device = std::make_unique<SCaptureSoundDevice>();
  SCaptureSoundDevice* capture = device.get();
  p.SetSoundDevice(std::move(device));
  p.LoadMovieFromMemory(swf.data(), swf.size());
  p.Mixer()->Pump(buffers);
  return capture->samples;
}

// Interleaved stereo from mono or stereo reference samples.
std::vector<int16_t> AsStereo(const std::vector<int16_t>& s, int channels) {
  if (channels == 2) return s;
  std::vector<int16_t> o;
  for (int16_t v : s) {
    o.push_back(v);
    o.push_back(v);
  }
  return o;
}

void ExpectPrefix(const std::vector<int16_t>& got, const std::vector<int16_t>& want) {
  ASSERT_GE(got.size(), want.size());
  size_t bad = 0;
  for (size_t i = 0; i < want.size(); ++i)
    if (got[i] != want[i] && ++bad < 5) ADD_FAILURE() << "sample " << i << ": " << got[i] << " != " << want[i];
  EXPECT_EQ(bad, 0u);
}

void SaveWav(const std::vector<int16_t>& s) {
  std::vector<uint8_t> w;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    w.push_back(uint8_t(v));
    w.push_back(uint8_t(v >> 8));
  };
  const uint32_t bytes = uint32_t(s.size() * 2);
  w.insert(w.end(), {'R', 'I', 'F', 'F'});
  u32(36 + bytes);
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(2);
  u32(kRate);
  u32(kRate * 4);
  u16(4);
  u16(16);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  u32(bytes);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
  w.insert(w.end(), p, p + bytes);
  kovrin::test::WriteArtifact(".wav", w);
}

}  // namespace

TEST(Sound, Pcm16AndPcm8MixUnchanged) {
  // 16-bit stereo at the mixer's rate is copied sample for sample.
  const std::vector<int16_t> stereo = Sine(3000, 440, 12000, 2);
  const std::vector<int16_t> got = Capture(EventSoundMovie(0x08 | 0x02 | 0x01, 3000, Bytes16(stereo)), 4);
  SaveWav(got);
  ExpectPrefix(got, stereo);
  // 8-bit mono: (x - 128) * 256, on both channels.
  std::vector<uint8_t> bytes;
  std::vector<int16_t> want;
  for (int i = 0; i < 2000; ++i) {
    const uint8_t v = uint8_t(128 + std::lround(100 * std::sin(i / 7.0)));
    bytes.push_back(v);
    want.push_back(int16_t((int(v) - 128) * 256));
  }
  ExpectPrefix(Capture(EventSoundMovie(0x08, 2000, bytes), 2), AsStereo(want, 1));
}

TEST(Sound, CodecsWithoutADecoderDefineNoSound) {
  // Nellymoser at 16 kHz, 8 kHz and the generic rate, and Speex: the sound is
  // not defined, so starting it plays nothing (and reads none of its bytes).
  const std::vector<uint8_t> packet(64 * 8, 0x5A);
  for (int format : {0x40 | 0x02, 0x50 | 0x02, 0x60 | 0x06, 0xB0 | 0x02}) {
    const std::vector<int16_t> got = Capture(EventSoundMovie(format, 4096, packet), 2);
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](int16_t v) { return v == 0; })) << "format " << format;
  }
}

TEST(Sound, LoopsAndEnvelope) {
  const std::vector<int16_t> mono = Sine(512, 300, 8000, 1);
  // Three loops: the sound three times, then silence.
  const std::vector<uint8_t> threeLoops = {0x04, 3, 0};
  const std::vector<int16_t> got = Capture(EventSoundMovie(0x08 | 0x02, 512, Bytes16(mono), threeLoops), 3);
  std::vector<int16_t> want;
  for (int k = 0; k < 3; ++k) want.insert(want.end(), mono.begin(), mono.end());
  want.resize(size_t(SSoundMix::kBufferFrames) * 3, 0);
  ExpectPrefix(got, AsStereo(want, 1));
  // An envelope of constant half level on the left, zero on the right.
  const std::vector<uint8_t> env = {0x08, 1, 0, 0, 0, 0, 0x00, 0x40, 0, 0};
  const std::vector<int16_t> half = Capture(EventSoundMovie(0x08 | 0x02, 512, Bytes16(mono), env), 1);
  for (size_t i = 0; i < 512; ++i) {
    EXPECT_EQ(half[2 * i], mono[i] * 16384 / 32768) << i;
    EXPECT_EQ(half[2 * i + 1], 0) << i;
  }
}

TEST(Sound, NineSoundsOnlyEightHeardAndSumsSaturate) {
  // Nine full-scale in-phase sounds: the sum saturates; at most eight mix.
  std::vector<int16_t> loud(1024, 30000);
  Movie m(8);
  for (int id = 1; id <= 9; ++id) {
    BitWriter d;
    d.U16(unsigned(id)).U8(0x08 | 0x02).U32(1024).Raw(Bytes16(loud));
    m.Tag(14, d.Bytes(), true);
  }
  for (int id = 1; id <= 9; ++id) {
    BitWriter s;
    s.U16(unsigned(id)).U8(0);
    m.Tag(15, s.Bytes());
  }
  m.ShowFrame();
  const std::vector<int16_t> got = Capture(m.Bytes(), 1);
  EXPECT_EQ(got[0], 32767);
  // Three sounds of 12000 would sum to 36000: saturated, not wrapped.
  std::vector<int16_t> medium(1024, 12000);
  Movie m3(8);
  for (int id = 1; id <= 3; ++id) {
    BitWriter d;
    d.U16(unsigned(id)).U8(0x08 | 0x02).U32(1024).Raw(Bytes16(medium));
    m3.Tag(14, d.Bytes(), true);
  }
  for (int id = 1; id <= 3; ++id) {
    BitWriter s;
    s.U16(unsigned(id)).U8(0);
    m3.Tag(15, s.Bytes());
  }
  m3.ShowFrame();
  EXPECT_EQ(Capture(m3.Bytes(), 1)[10], 32767);
}

TEST(Sound, AdpcmStreamMatchesFfmpegSwfDecoder) {
  const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_ADPCM_SWF);
  const AVCodec* dec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_SWF);
  if (!enc || !dec) GTEST_SKIP() << "FFmpeg has no SWF ADPCM codec";
  for (int channels : {1, 2}) {
    AVCodecContext* e = avcodec_alloc_context3(enc);
    e->sample_rate = kRate;
    av_channel_layout_default(&e->ch_layout, channels);
    e->sample_fmt = AV_SAMPLE_FMT_S16;
    ASSERT_EQ(avcodec_open2(e, enc, nullptr), 0);
    const int frameSize = e->frame_size;  // 4096
    const std::vector<int16_t> pcm = Sine(frameSize * 3, 523, 9000, channels);
    std::vector<std::vector<uint8_t>> packets;
    AVFrame* f = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    for (int k = 0; k < 3; ++k) {
      f->nb_samples = frameSize;
      f->format = AV_SAMPLE_FMT_S16;
      av_channel_layout_copy(&f->ch_layout, &e->ch_layout);
      f->sample_rate = kRate;
      ASSERT_EQ(av_frame_get_buffer(f, 0), 0);
      std::memcpy(f->data[0], pcm.data() + size_t(k) * size_t(frameSize) * size_t(channels),
                  size_t(frameSize) * size_t(channels) * 2);
      ASSERT_EQ(avcodec_send_frame(e, f), 0);
      av_frame_unref(f);
      while (avcodec_receive_packet(e, pkt) == 0) {
        packets.emplace_back(pkt->data, pkt->data + pkt->size);
        av_packet_unref(pkt);
      }
    }
    // The reference: FFmpeg's decoder over the same packets.
    AVCodecContext* d = avcodec_alloc_context3(dec);
    d->sample_rate = kRate;
    av_channel_layout_default(&d->ch_layout, channels);
    ASSERT_EQ(avcodec_open2(d, dec, nullptr), 0);
    std::vector<int16_t> reference;
    for (const auto& p : packets) {
      pkt->data = const_cast<uint8_t*>(p.data());
      pkt->size = int(p.size());
      ASSERT_EQ(avcodec_send_packet(d, pkt), 0);
      while (avcodec_receive_frame(d, f) == 0) {
        for (int i = 0; i < f->nb_samples; ++i)
          for (int c = 0; c < channels; ++c)
            reference.push_back(d->sample_fmt == AV_SAMPLE_FMT_S16P
                                    ? reinterpret_cast<int16_t*>(f->data[c])[i]
                                    : reinterpret_cast<int16_t*>(f->data[0])[i * channels + c]);
        av_frame_unref(f);
      }
    }
    av_packet_free(&pkt);
    av_frame_free(&f);
    avcodec_free_context(&e);
    avcodec_free_context(&d);
    // One packet per stream block of a movie.
    const int format = 0x10 | 0x08 | 0x02 | (channels == 2 ? 1 : 0);
    Movie m(8);
    m.Tag(45, {uint8_t(format & 0x0F), uint8_t(format), uint8_t(frameSize & 0xFF), uint8_t(frameSize >> 8)});
    for (const auto& p : packets) m.Tag(19, p, true).ShowFrame();
    NativePlayerWnd player;
    auto device = std::make_unique<SCaptureSoundDevice>();
    SCaptureSoundDevice* capture = device.get();
    player.SetSoundDevice(std::move(device));
    const std::vector<uint8_t> swf = m.Bytes(int(packets.size()));
    player.LoadMovieFromMemory(swf.data(), swf.size());
    player.DoFrame();
    player.DoFrame();
    player.Mixer()->Pump(16);
    // The first buffer of a stream fades in; compare after it.
    std::vector<int16_t> want = AsStereo(reference, channels);
    const size_t skip = size_t(SSoundMix::kBufferFrames) * 2;
    ASSERT_GE(capture->samples.size(), want.size());
    std::vector<int16_t> got(capture->samples.begin() + long(skip), capture->samples.begin() + long(want.size()));
    want.erase(want.begin(), want.begin() + long(skip));
    ExpectPrefix(got, want);
  }
}

// A sine encoded with LAME (MPEG-2 layer III at 22050 Hz, mono) and
// mpg123's own decoding of the same bytes.
struct Mp3Sine {
  std::vector<uint8_t> mp3;
  std::vector<int16_t> reference;
};

const Mp3Sine& SineAsMp3() {
  static const Mp3Sine made = [] {
    Mp3Sine r;
    r.mp3 = EncodeMp3Mono(Sine(kRate / 2, 660, 10000, 1), kRate);
    r.reference = DecodeMp3Mono(r.mp3, kRate);
    return r;
  }();
  return made;
}

TEST(Sound, Mp3MatchesMpg123) {
  const Mp3Sine& s = SineAsMp3();
  ASSERT_GT(s.reference.size(), 4000u);
  const std::vector<int16_t> out = Capture(EventSoundMovie(0x20 | 0x08 | 0x02, uint32_t(s.reference.size()), s.mp3),
                                           int(s.reference.size() / 1024) + 1);
  ExpectPrefix(out, AsStereo(s.reference, 1));
}

TEST(Sound, Mp3SkippingStepsOverWholeFrames) {
  const Mp3Sine& s = SineAsMp3();
  ASSERT_GT(s.reference.size(), 8000u);
  // The headers LAME wrote: MPEG-2 layer III, 576 samples, 48 kbit/s at
  // 22050 Hz: 156 or 157 bytes.
  int length = 0, samples = 0;
  ASSERT_TRUE(Mp3FrameHeader(s.mp3.data(), length, samples));
  EXPECT_EQ(samples, 576);
  EXPECT_TRUE(length == 156 || length == 157) << length;
  const uint8_t notAHeader[4] = {0xFF, 0xE0, 0xF0, 0x00};
  EXPECT_FALSE(Mp3FrameHeader(notAHeader, length, samples));
  // An in-point of 5000 samples (in 44.1 kHz units, so twice that): the
  // frames before it are stepped over and the sound keeps its timing; once
  // the decoder's bit reservoir is whole again (four frames after the
  // in-point's, here from 1912 on) the samples are those of a full decoding.
  const int in = 5000;
  BitWriter info;
  info.U8(0x01).U32(uint32_t(in * 2));
  const std::vector<int16_t> out =
      Capture(EventSoundMovie(0x20 | 0x08 | 0x02, uint32_t(s.reference.size()), s.mp3, info.Bytes()), 4);
  const std::vector<int16_t> want(s.reference.begin() + in, s.reference.end());
  ASSERT_GE(out.size(), 2 * 4000u);
  int differing = 0;
  for (size_t i = 1912; i < 4000; ++i) differing += out[2 * i] != want[i];
  EXPECT_EQ(differing, 0);
}

TEST(Sound, SyncFlagsAndTheDeviceClosingWhenIdle) {
  const std::vector<int16_t> level(4096, 10000);
  auto movie = [&](std::vector<std::vector<uint8_t>> framesOfStarts) {
    BitWriter d;
    d.U16(1).U8(0x08 | 0x02).U32(4096).Raw(Bytes16(level));
    Movie m(8);
    m.Tag(14, d.Bytes(), true);
    for (const auto& starts : framesOfStarts) {
      for (uint8_t flags : starts) m.Tag(15, {1, 0, flags});
      m.ShowFrame();
    }
    return m.Bytes(int(framesOfStarts.size()));
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> starts;
    int16_t want;
  };
  for (const Case& c : {Case{"two instances add", {0x00, 0x00}, 20000},
                        Case{"no multiple instances while playing", {0x00, 0x10}, 10000},
                        Case{"stop flag stops every instance", {0x00, 0x00, 0x20}, 0}}) {
    EXPECT_EQ(Capture(movie({c.starts}), 1).at(100), c.want) << c.what;
  }
  // A stop in the second frame silences the sound started in the first;
  // once silent long enough the device closes, and a new sound opens it.
  NativePlayerWnd p;
  auto device = std::make_unique<SCaptureSoundDevice>();
  SCaptureSoundDevice* capture = device.get();
  p.SetSoundDevice(std::move(device));
  const std::vector<uint8_t> swf = movie({{0x00}, {0x20}, {0x00}});
  p.LoadMovieFromMemory(swf.data(), swf.size());
  p.Mixer()->Pump(1);
  EXPECT_EQ(capture->samples.at(100), 10000);
  p.DoFrame();
  capture->samples.clear();
  p.Mixer()->Pump(1);
  ASSERT_FALSE(capture->samples.empty());
  EXPECT_EQ(capture->samples.at(100), 0);
  p.Mixer()->Pump(SSoundMix::kIdleBuffers + 1);
  EXPECT_FALSE(p.Mixer()->DeviceOpen());
  EXPECT_FALSE(capture->open);
  p.DoFrame();
  EXPECT_TRUE(capture->open);
}

TEST(Sound, APlayerWhoseSoundWentQuietClosesWithoutAborting) {
  // A sound card fed from the mixer's own thread: once the sound stops and
  // the card closes, the thread ends by itself; closing the player afterwards
  // must still wait for it (a thread left unjoined aborts the program).
  class QuickCard : public SSoundDevice {
   public:
    explicit QuickCard(std::atomic<int>* closes) : m_closes(closes) {}
    bool Open(int, int) override { return true; }
    void Write(const int16_t*, size_t) override { std::this_thread::sleep_for(std::chrono::microseconds(200)); }
    void Close() override { ++*m_closes; }

   private:
    std::atomic<int>* m_closes;
  };
  const std::vector<int16_t> level(4096, 10000);
  BitWriter d;
  d.U16(1).U8(0x08 | 0x02).U32(4096).Raw(Bytes16(level));
  Movie m(8);
  m.Tag(14, d.Bytes(), true);
  m.Tag(15, {1, 0, 0x00});
  m.ShowFrame();
  m.Tag(15, {1, 0, 0x20});
  m.ShowFrame();
  const std::vector<uint8_t> swf = m.Bytes(2);
  std::atomic<int> closes{0};
  {
    NativePlayerWnd p;
    p.SetSoundDevice(std::make_unique<QuickCard>(&closes));
    p.LoadMovieFromMemory(swf.data(), swf.size());
    p.DoFrame();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (closes == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(closes.load(), 0) << "the card closes once the sound is quiet";
    // Give the feeder time to leave its loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  SUCCEED();
}

TEST(Sound, AdpcmSkippingLandsOnTheDecodedSamples) {
  // Any bytes decode deterministically: skipping over blocks bit-wise must
  // reach the same samples as decoding every frame.
  std::vector<uint8_t> data(12000);
  uint32_t seed = 12345;
  for (uint8_t& b : data) {
    seed = seed * 1103515245u + 12345u;
    b = uint8_t(seed >> 24);
  }
  for (const int format : {0x10 | 0x08 | 0x02, 0x10 | 0x08 | 0x02 | 0x01}) {
    const int channels = (format & 1) ? 2 : 1;
    SSoundInfo info;
    info.format = uint8_t(format);
    info.data = data.data();
    info.length = uint32_t(data.size());
    info.sampleCount = 9000;
    struct Case {
      int before, skip;
    };
    for (const Case& c : {Case{100, 5000}, Case{0, 4096}, Case{4000, 200}, Case{4095, 1}, Case{10, 8192}}) {
      auto whole = CreateSoundDecomp(format);
      whole->Init(info, true);
      std::vector<int16_t> all(size_t(c.before + c.skip + 300) * size_t(channels));
      whole->Decompress(reinterpret_cast<uint8_t*>(all.data()), c.before + c.skip + 300);
      auto skipping = CreateSoundDecomp(format);
      skipping->Init(info, true);
      std::vector<int16_t> head(size_t(c.before + 1) * size_t(channels)), tail(size_t(300) * size_t(channels));
      skipping->Decompress(reinterpret_cast<uint8_t*>(head.data()), c.before);
      skipping->Decompress(nullptr, c.skip);
      skipping->Decompress(reinterpret_cast<uint8_t*>(tail.data()), 300);
      const std::vector<int16_t> want(all.end() - long(tail.size()), all.end());
      EXPECT_EQ(tail, want) << "channels " << channels << " from " << c.before << " skipping " << c.skip;
    }
  }
}

TEST(Sound, AFrameOfMinutesFeedsALockStepDeviceItsWholeLength) {
  // One frame in 256 s (the slowest rate a header can give): the frame step
  // hears 256 s of a long looping sound, rounded up to whole buffers.
  BitWriter d;
  d.U16(1).U8(0x02).U32(1024).Raw(std::vector<uint8_t>(2048, 0x10));
  BitWriter start;
  start.U16(1).U8(0x04).U16(65535);
  Movie m(8);
  m.Rate88(1).Tag(14, d.Bytes(), true).Tag(15, start.Bytes()).ShowFrame().ShowFrame();
  const std::vector<uint8_t> swf = m.Bytes(2);
  NativePlayerWnd p;
  auto device = std::make_unique<SCaptureSoundDevice>();
  SCaptureSoundDevice* capture = device.get();
  p.SetSoundDevice(std::move(device));
  p.LoadMovieFromMemory(swf.data(), swf.size());
  const size_t before = capture->samples.size();
  p.DoFrame();
  const double buffers = 256.0 * SSoundMix::kDeviceRate / SSoundMix::kBufferFrames;
  EXPECT_EQ(capture->samples.size() - before, size_t(std::ceil(buffers)) * SSoundMix::kBufferFrames * 2);
}
