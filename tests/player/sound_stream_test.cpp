// Streaming sound: the mixer pulls a timeline's stream blocks itself, frames
// follow the sound that has been heard, and streams that end or loop. A
// capture device stands in for the sound card: either one frame's sound per
// frame step, or pumped by the test as a card would take buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "mp3_reference.h"
#include "player/player.h"
#include "player/sound.h"
#include "support/artifacts.h"
#include "support/player_movie.h"

using namespace playertest;
using kovrin::test::WriteArtifact;

namespace {

constexpr int kFps = 10;
constexpr int kPerFrame = 22050 / kFps;  // stream samples per frame
constexpr int kPcmMono16 = 0x3A;         // PCM little-endian, 22050 Hz, 16-bit, mono

// Samples of one frame's block: a level of its own with a small ramp, so
// that every block is told apart from its neighbours and from silence.
std::vector<int16_t> BlockSamples(int frame, int channels, int n = kPerFrame) {
  std::vector<int16_t> s;
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < channels; ++c) s.push_back(int16_t(1000 * (frame + 1) + (i % 97) + 300 * c));
  return s;
}

std::vector<uint8_t> AsBytes(const std::vector<int16_t>& s, bool wide) {
  std::vector<uint8_t> b;
  for (int16_t v : s) {
    if (wide) {
      b.push_back(uint8_t(v & 0xFF));
      b.push_back(uint8_t((v >> 8) & 0xFF));
    } else {
      b.push_back(uint8_t(128 + v / 256));
    }
  }
  return b;
}

// Stereo 16-bit at the device rate, as the mixer turns a 22050 Hz block.
void AppendHeard(std::vector<int16_t>& out, const std::vector<int16_t>& s, int channels, bool wide) {
  for (size_t i = 0; i < s.size(); i += size_t(channels)) {
    for (int c = 0; c < 2; ++c) {
      const int16_t v = s[i + size_t(channels == 2 ? c : 0)];
      out.push_back(wide ? v : int16_t((v / 256) * 256));
    }
  }
}

std::vector<uint8_t> StreamHead(int format, int perBlock) {
  return {uint8_t(format & 0x0F), uint8_t(format), uint8_t(perBlock & 0xFF), uint8_t(perBlock >> 8)};
}

struct StreamFrame {
  bool block = true;
  std::vector<uint8_t> extra;  // tags before the block (already framed)
};

// A movie of PCM stream blocks, one per frame unless a frame has none.
std::vector<uint8_t> PcmStreamMovie(int format, const std::vector<StreamFrame>& frames, Movie* withTags = nullptr) {
  const int channels = (format & 1) ? 2 : 1;
  const bool wide = (format & 2) != 0;
  Movie local(8, 100, 100, kFps);
  Movie& m = withTags ? *withTags : local;
  m.Tag(45, StreamHead(format, kPerFrame));
  for (size_t f = 0; f < frames.size(); ++f) {
    for (size_t k = 0; k < frames[f].extra.size();) {
      // Extra tags come as code, length (16-bit) and body.
      const int code = frames[f].extra[k] | (frames[f].extra[k + 1] << 8);
      const size_t len = size_t(frames[f].extra[k + 2] | (frames[f].extra[k + 3] << 8));
      m.Tag(code, std::vector<uint8_t>(frames[f].extra.begin() + long(k + 4), frames[f].extra.begin() + long(k + 4 + len)),
            true);
      k += 4 + len;
    }
    if (frames[f].block) m.Tag(19, AsBytes(BlockSamples(int(f), channels), wide), true);
    m.ShowFrame();
  }
  return m.Bytes(int(frames.size()));
}

std::vector<uint8_t> ExtraTag(int code, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> t = {uint8_t(code & 0xFF), uint8_t(code >> 8), uint8_t(body.size() & 0xFF),
                            uint8_t(body.size() >> 8)};
  t.insert(t.end(), body.begin(), body.end());
  return t;
}

// DefineSound `id`: PCM mono 16-bit at 22050 Hz holding `n` samples of `level`,
// then StartSound `id`.
std::vector<uint8_t> DefineAndStart(int id, int16_t level, int n) {
  BitWriter d;
  d.U16(unsigned(id)).U8(kPcmMono16).U32(uint32_t(n));
  d.Raw(AsBytes(std::vector<int16_t>(size_t(n), level), true));
  BitWriter s;
  s.U16(unsigned(id)).U8(0);
  std::vector<uint8_t> t = ExtraTag(14, d.Bytes());
  const std::vector<uint8_t> start = ExtraTag(15, s.Bytes());
  t.insert(t.end(), start.begin(), start.end());
  return t;
}

struct CapturePlayer {
  NativePlayerWnd p;
  SCaptureSoundDevice* capture = nullptr;
  explicit CapturePlayer(bool lockStep, std::unique_ptr<SCaptureSoundDevice> device = nullptr) {
    if (!device) device = std::make_unique<SCaptureSoundDevice>();
    device->lockStep = lockStep;
    capture = device.get();
    p.SetSoundDevice(std::move(device));
  }
  void Load(const std::vector<uint8_t>& swf) { p.LoadMovieFromMemory(swf.data(), swf.size()); }
};

// The first buffer of a stream fades in: sounds are compared after it.
constexpr size_t kFadeSamples = size_t(SSoundMix::kBufferFrames) * 2;

void ExpectSameAfterFade(const std::vector<int16_t>& got, const std::vector<int16_t>& want) {
  ASSERT_GE(got.size(), want.size());
  size_t bad = 0, first = 0;
  for (size_t i = kFadeSamples; i < want.size(); ++i) {
    if (got[i] != want[i] && bad++ == 0) first = i;
  }
  EXPECT_EQ(bad, 0u) << "first difference at sample " << first << " (stereo frame " << first / 2 << "): got "
                     << got[first] << ", want " << want[first];
}

}  // namespace

// Blocks of every frame are heard in order, the first frame's block too (it
// is dispatched before the player's timers run), and a frame without a
// block is as long a silence; mono, stereo, 16-bit and 8-bit blocks.
TEST(SoundStream, BlocksAreHeardInTheirFramesOrder) {
  struct Case {
    const char* name;
    int format;
  };
  const Case cases[] = {{"mono 16-bit", kPcmMono16}, {"stereo 16-bit", 0x3B}, {"stereo 8-bit", 0x39}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int channels = (c.format & 1) ? 2 : 1;
    const bool wide = (c.format & 2) != 0;
    std::vector<StreamFrame> frames(6);
    frames[3].block = false;
    CapturePlayer cp(true);
    const std::vector<uint8_t> swf = PcmStreamMovie(c.format, frames);
    cp.Load(swf);
    for (int i = 0; i < 6; ++i) cp.p.DoFrame();
    std::vector<int16_t> want;
    for (int f = 0; f < 6; ++f) {
      if (frames[size_t(f)].block) {
        AppendHeard(want, BlockSamples(f, channels), channels, wide);
      } else {
        want.insert(want.end(), size_t(kPerFrame) * 2, 0);
      }
    }
    ExpectSameAfterFade(cp.capture->samples, want);
    WriteArtifact(".swf", swf, std::string("SoundStream.") + (wide ? "16" : "8") + (channels == 2 ? "_stereo" : "_mono") + ".swf");
  }
}

// The feed reads ahead of the timeline: pumping the mixer alone plays the
// frames the timeline has not reached, and starts the event sound of frame
// 2 in step with them; when the timeline gets to frame 2 the sound is not
// started a second time.
TEST(SoundStream, FeedStartsEventSoundsAheadOfTheTimelineOnce) {
  std::vector<StreamFrame> frames(5);
  frames[2].extra = DefineAndStart(7, 3000, kPerFrame);
  CapturePlayer cp(false);
  cp.Load(PcmStreamMovie(kPcmMono16, frames));
  ASSERT_EQ(cp.p.rootLevel.currentFrame, 0);
  cp.p.Mixer()->Pump(12);
  EXPECT_EQ(cp.p.rootLevel.currentFrame, 0) << "the timeline did not move";
  const auto& s = cp.capture->samples;
  ASSERT_GE(s.size(), size_t(5 * kPerFrame * 2));
  auto at = [&](int frame, int i) { return int(s[size_t(frame * kPerFrame + i) * 2]); };
  // Frame 1 plain, frame 2 with the event sound mixed in (it starts with the
  // buffer in which the feed met it, at most a buffer early), frame 4 plain.
  EXPECT_EQ(at(1, 50), 2000 + 50);
  EXPECT_EQ(at(2, 1100), 3000 + 1100 % 97 + 3000);
  EXPECT_EQ(at(4, 1100), 5000 + 1100 % 97);
  for (int i = 0; i < 4; ++i) cp.p.DoFrame();
  EXPECT_EQ(cp.p.rootLevel.currentFrame, 4);
  const size_t before = s.size();
  cp.p.Mixer()->Pump(3);
  ASSERT_GT(s.size(), before);
  for (size_t i = before; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << "a second start of the event sound at " << i;
}

namespace {

// A capture that holds the last `latency` frames as a sound card's queue.
class QueuedCapture : public SCaptureSoundDevice {
 public:
  explicit QueuedCapture(int latency) : m_latency(latency) {}
  int LatencyFrames() const override { return m_latency; }

 private:
  int m_latency;
};

}  // namespace

// With a device of its own clock, a stream decides which frame is due:
// frames wait while its sound lags and are stepped in a burst (drawn once)
// when it is ahead; buffers still queued in the device do not count, the
// one playing counts by the time since the one before it ended. Without a
// stream, or when the device hears a frame per step, the frame rate
// decides and lost time is not run as a burst.
TEST(SoundStream, FramesFollowTheSoundHeard) {
  std::vector<StreamFrame> frames(20);
  const std::vector<uint8_t> stream = PcmStreamMovie(kPcmMono16, frames);
  {
    SCOPED_TRACE("stream clock");
    CapturePlayer cp(false);
    cp.Load(stream);
    const uint32_t t0 = cp.p.timerStart;
    EXPECT_EQ(cp.p.OnFrameTimer(t0 + 1000), 0) << "ten frames late by the frame rate, but nothing heard";
    cp.p.Mixer()->Pump(5, t0 + 1000);  // 5120 samples: frame 2 is playing
    EXPECT_EQ(cp.p.OnFrameTimer(t0 + 1000), 2);
    EXPECT_EQ(cp.p.rootLevel.currentFrame, 2);
    EXPECT_EQ(cp.p.OnFrameTimer(t0 + 1100), 0) << "held while the sound is behind";
    cp.p.Mixer()->Pump(10, t0 + 1100);  // 15360 samples: frame 6
    EXPECT_EQ(cp.p.OnFrameTimer(t0 + 1100), 4);
    EXPECT_EQ(cp.p.rootLevel.currentFrame, 6);
    // The stream has ended: the frame rate takes over from the last tick.
    cp.p.Mixer()->Pump(40, t0 + 1150);
    EXPECT_EQ(cp.p.OnFrameTimer(t0 + 1150), 0);
    EXPECT_EQ(cp.p.OnFrameTimer(t0 + 1200), 1);
    EXPECT_EQ(cp.p.OnFrameTimer(t0 + 1300), 1);
  }
  {
    SCOPED_TRACE("device latency");
    CapturePlayer cp(false, std::make_unique<QueuedCapture>(2048));
    cp.Load(stream);
    const uint32_t t0 = cp.p.timerStart;
    cp.p.Mixer()->Pump(6, t0);  // four buffers heard (4096), two queued
    EXPECT_EQ(cp.p.OnFrameTimer(t0), 1);
    EXPECT_EQ(cp.p.OnFrameTimer(t0 + 10), 0) << "4096 + 220 samples: still frame 1";
    EXPECT_EQ(cp.p.OnFrameTimer(t0 + 20), 1) << "4096 + 441 samples: frame 2";
    EXPECT_EQ(cp.p.OnFrameTimer(t0 + 500), 0) << "no further than the buffer playing";
  }
  struct Case {
    const char* name;
    bool withStream;
    bool lockStep;
  };
  const Case byRate[] = {{"no stream", false, false}, {"device heard per step", true, true}};
  for (const Case& c : byRate) {
    SCOPED_TRACE(c.name);
    CapturePlayer cp(c.lockStep);
    std::vector<StreamFrame> silent(20);
    for (StreamFrame& f : silent) f.block = c.withStream;
    cp.Load(PcmStreamMovie(kPcmMono16, silent));
    const uint32_t t0 = cp.p.timerStart;
    const std::pair<uint32_t, int> ticks[] = {{50, 0}, {100, 1}, {150, 0}, {200, 1}, {1000, 1}, {1050, 0}, {1100, 1}};
    for (const auto& [ms, steps] : ticks) EXPECT_EQ(cp.p.OnFrameTimer(t0 + ms), steps) << "at " << ms << " ms";
    EXPECT_EQ(cp.p.rootLevel.currentFrame, 4);
  }
}

// A looping timeline starts its stream again from the first frame's block
// on every pass; a stream that ends lets the channel go and the device
// close; a movie cut off inside a block ends its stream rather than
// playing silence for ever.
TEST(SoundStream, StreamsEndAndLoop) {
  std::vector<StreamFrame> frames(3);
  {
    SCOPED_TRACE("loop");
    CapturePlayer cp(true);
    cp.Load(PcmStreamMovie(kPcmMono16, frames));
    for (int i = 0; i < 9; ++i) cp.p.DoFrame();
    EXPECT_EQ(cp.p.rootLevel.currentFrame, 0);
    // Each pass starts with the buffer after the one its predecessor ended
    // in: the third needs a little more than nine frames' time.
    cp.p.Mixer()->Pump(2);
    // Every pass holds each frame's block whole and in order.
    const auto& s = cp.capture->samples;
    std::vector<int16_t> pass;
    for (int f = 0; f < 3; ++f) AppendHeard(pass, BlockSamples(f, 1), 1, true);
    // Pass two and three: a new channel each, fading in over its first
    // buffer, so the comparison starts after that.
    int found = 0;
    for (size_t at = 0; at + pass.size() <= s.size(); at += 2) {
      if (std::equal(pass.begin() + long(kFadeSamples), pass.end(), s.begin() + long(at + kFadeSamples))) {
        ++found;
        at += pass.size() - 2;
      }
    }
    EXPECT_EQ(found, 3) << "three passes of the stream";
  }
  {
    SCOPED_TRACE("end");
    CapturePlayer cp(true);
    cp.p.SetLoop(false);
    cp.Load(PcmStreamMovie(kPcmMono16, frames));
    for (int i = 0; i < 3; ++i) cp.p.DoFrame();
    EXPECT_TRUE(cp.capture->open);
    cp.p.Mixer()->Pump(SSoundMix::kIdleBuffers + 2);
    EXPECT_FALSE(cp.p.Mixer()->StreamLive(cp.p.rootLevel.streamChannel.get()));
    EXPECT_FALSE(cp.capture->open) << "silent long enough: the device closes";
  }
  {
    SCOPED_TRACE("cut off");
    std::vector<uint8_t> swf = PcmStreamMovie(kPcmMono16, frames);
    swf.resize(swf.size() - 1000);  // inside the last block; the header still says the full length
    CapturePlayer cp(false);
    cp.p.LoadMovieFromMemory(swf.data(), swf.size());
    cp.p.Mixer()->Pump(30);
    EXPECT_FALSE(cp.capture->open) << "the stream ended with the data";
  }
}

namespace {

// A sine as MPEG-2 layer III at 22050 Hz mono (576 samples a frame), its
// frames, and mpg123's decoding of the whole.
struct Mp3Frames {
  std::vector<std::vector<uint8_t>> frames;
  std::vector<int16_t> decoded;
};

const Mp3Frames& SineFrames() {
  static const Mp3Frames made = [] {
    Mp3Frames r;
    std::vector<int16_t> pcm;
    for (int i = 0; i < 22050; ++i) pcm.push_back(int16_t(std::lround(9000 * std::sin(2 * M_PI * 440 * i / 22050.0))));
    const std::vector<uint8_t> mp3 = EncodeMp3Mono(pcm, 22050);
    size_t at = 0;
    int length = 0, samples = 0;
    while (at + 4 <= mp3.size() && Mp3FrameHeader(mp3.data() + at, length, samples) && at + size_t(length) <= mp3.size()) {
      r.frames.emplace_back(mp3.begin() + long(at), mp3.begin() + long(at + size_t(length)));
      at += size_t(length);
    }
    r.decoded = DecodeMp3Mono(mp3, 22050);
    return r;
  }();
  return made;
}

}  // namespace

// MP3 blocks carry their own sample counts: the first block's seek drops
// decoded samples, blocks that come short of their frames are made up by
// the silence of the next frame without a block (the latency adjustment),
// so the block after it starts with its own frame; the decoder runs on
// across the blocks.
TEST(SoundStream, Mp3BlocksKeepTheirFramesAcrossAGap) {
  const Mp3Frames& mp3 = SineFrames();
  ASSERT_GE(mp3.frames.size(), 12u);
  constexpr int kMp3 = 0x2A;  // MP3, 22050 Hz, 16-bit, mono
  constexpr int kPer = 1152;  // samples per timeline frame
  constexpr int kSeek = 100;
  auto block = [&](size_t first, size_t count, int samples, int seek) {
    BitWriter b;
    b.U16(unsigned(samples)).S16(seek);
    for (size_t k = first; k < first + count; ++k) b.Raw(mp3.frames[k]);
    return b.Bytes();
  };
  // Frames: two full blocks (the first with a seek), one short block (one
  // MPEG frame), a frame without a block, then full blocks again.
  Movie m(8, 100, 100, 20);  // 20 fps: 1102 samples of the device per frame
  m.Tag(45, StreamHead(kMp3, kPer));
  m.Tag(19, block(0, 2, kPer, kSeek), true).ShowFrame();
  m.Tag(19, block(2, 2, kPer, 0), true).ShowFrame();
  m.Tag(19, block(4, 1, 576, 0), true).ShowFrame();
  m.ShowFrame();
  m.Tag(19, block(5, 2, kPer, 0), true).ShowFrame();
  m.Tag(19, block(7, 2, kPer, 0), true).ShowFrame();
  const std::vector<uint8_t> swf = m.Bytes(6);
  CapturePlayer cp(false);
  cp.Load(swf);
  cp.p.Mixer()->Pump(8);
  const auto& s = cp.capture->samples;
  // Heard: decoded samples 100..2303 (frames 0 and 1 less the seek), 2304..2879
  // (the short block), silence up to frame 4's time (4 x 1152: the gap makes
  // up the seek too), then 2880 onwards.
  std::vector<int16_t> want;
  auto take = [&](size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) want.insert(want.end(), {mp3.decoded[i], mp3.decoded[i]});
  };
  take(kSeek, 2 * kPer - kSeek);
  take(2 * kPer, 576);
  const size_t frame4 = 4 * kPer;
  want.resize(frame4 * 2, 0);
  take(2 * kPer + 576, 2 * kPer);
  ExpectSameAfterFade(s, want);
  WriteArtifact(".swf", swf);
}

// The feeder thread reads a stream's tags while the timeline steps, seeks
// back, stops and unloads the movie on this thread: nothing the feed reads
// goes away under it (run under the sanitizers in CI).
TEST(SoundStream, FeederThreadAgainstTimelineChanges) {
  class SlowCard : public SSoundDevice {
   public:
    bool Open(int, int) override { return true; }
    void Write(const int16_t*, size_t) override { std::this_thread::sleep_for(std::chrono::microseconds(300)); }
    void Close() override {}
  };
  std::vector<StreamFrame> frames(8);
  frames[1].extra = DefineAndStart(7, 2000, 300);
  frames[5].extra = DefineAndStart(8, -2000, 300);
  const std::vector<uint8_t> swf = PcmStreamMovie(kPcmMono16, frames);
  NativePlayerWnd p;
  p.SetSoundDevice(std::make_unique<SlowCard>());
  for (int round = 0; round < 30; ++round) {
    p.LoadMovieFromMemory(swf.data(), swf.size());
    for (int i = 0; i < 12; ++i) {
      p.DoFrame();
      if (i == 4) p.rootLevel.GotoFrame(1);
      if (i == 6) p.rootLevel.Play(false);
      if (i % 5 == 3) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    p.UnloadMovie();
  }
  SUCCEED();
}
