// Long MP3 sounds decode in pieces on several threads: the samples are
// exactly those of one decoding from the start, for constant and variable
// bit rates and for mono and stereo.
#include <gtest/gtest.h>
#include <lame/lame.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/media_decoding.h"

namespace {

std::vector<unsigned char> EncodeMp3(int seconds, int channels, bool vbr, int rate = 44100) {
  const int frames = seconds * rate;
  std::vector<short> pcm(size_t(frames) * size_t(channels));
  unsigned noise = 1;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      noise = noise * 1103515245u + 12345u;
      // Tones that change, with some noise, so frames use the reservoir.
      pcm[size_t(i) * size_t(channels) + size_t(c)] =
          short(8000 * std::sin(i / (15.0 + c * 7 + (i / 20000) % 9)) + int((noise >> 16) % 2000) - 1000);
    }
  lame_t lame = lame_init();
  lame_set_in_samplerate(lame, rate);
  lame_set_num_channels(lame, channels);
  lame_set_out_samplerate(lame, rate);
  lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
  if (vbr) {
    lame_set_VBR(lame, vbr_default);
    lame_set_VBR_q(lame, 4);
  } else {
    lame_set_brate(lame, 96);
  }
  lame_set_bWriteVbrTag(lame, 0);
  lame_set_quality(lame, 7);
  lame_init_params(lame);
  std::vector<unsigned char> out(size_t(frames) * 2 + 65536);
  int n = channels == 2 ? lame_encode_buffer_interleaved(lame, pcm.data(), frames, out.data(), int(out.size()))
                        : lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, out.data(), int(out.size()));
  n += lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
  lame_close(lame);
  out.resize(size_t(n));
  return out;
}

// A sound of the tests: its length, channels, bit rate kind and rate.
struct SCase {
  int seconds, channels;
  bool vbr;
  int rate;

  std::string Name() const {
    return std::to_string(seconds) + "s " + std::to_string(channels) + (vbr ? " vbr " : " cbr ") +
           std::to_string(rate);
  }
};

}  // namespace

TEST(Mp3Pieces, ThreadedDecodingGivesTheSamplesOfOneDecoding) {
  // (22050 Hz is MPEG-2, with half as many samples a frame.)
  for (const SCase& c : {SCase{45, 2, false, 44100}, SCase{40, 1, true, 44100}, SCase{70, 2, true, 22050},
                         SCase{2, 2, false, 44100}}) {
    SCOPED_TRACE(c.Name());
    const std::vector<unsigned char> mp3 = EncodeMp3(c.seconds, c.channels, c.vbr, c.rate);
    SDecodedAudio one, pieces;
    ASSERT_TRUE(DecodeMp3Bytes(mp3.data(), mp3.size(), one, 1));
    ASSERT_TRUE(DecodeMp3Bytes(mp3.data(), mp3.size(), pieces, 4));
    EXPECT_EQ(one.rate, c.rate);
    EXPECT_EQ(pieces.channels, one.channels);
    ASSERT_EQ(pieces.samples.size(), one.samples.size());
    size_t first = pieces.samples.size();
    for (size_t i = 0; i < pieces.samples.size(); ++i)
      if (pieces.samples[i] != one.samples[i]) {
        first = i;
        break;
      }
    int worst = 0;
    size_t differ = 0;
    for (size_t i = 0; i < pieces.samples.size(); ++i) {
      const int d = std::abs(pieces.samples[i] - one.samples[i]);
      worst = std::max(worst, d);
      differ += d != 0;
    }
    EXPECT_EQ(first, pieces.samples.size()) << "first difference at sample " << first << " worst " << worst << " count " << differ;
  }
  // Bytes that are not MP3 frames still fail, cut ones decode what is whole.
  std::vector<unsigned char> noise(20000, 0x5A);
  SDecodedAudio none;
  EXPECT_FALSE(DecodeMp3Bytes(noise.data(), noise.size(), none, 4));
  const std::vector<unsigned char> mp3 = EncodeMp3(30, 2, false);
  SDecodedAudio cut;
  ASSERT_TRUE(DecodeMp3Bytes(mp3.data(), mp3.size() * 2 / 3 + 77, cut, 4));
  EXPECT_NEAR(double(cut.samples.size()) / 2 / 44100, 20.0, 0.5);
}

#include "media/media_obj.h"
#include "media/media_open.h"

namespace {

// Waits up to `seconds` for `done`, checking every few milliseconds.
bool WaitFor(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

TEST(Mp3Pieces, WaveformOfAnMp3IsMadeAsideFromItsFullDecoding) {
  // A window asking for the picture of an MP3 sound is not kept waiting:
  // the sound is decoded on a worker, which tells once it is done, and the
  // picture is the one the whole decoded sound gives: made from the samples
  // as they are decoded, in pieces on several threads or (a short sound)
  // in one decoding, it is the same to the last slot.
  for (const SCase& c : {SCase{50, 1, false, 44100}, SCase{50, 2, false, 44100}, SCase{12, 2, false, 44100},
                         SCase{40, 2, true, 22050}}) {
    const int channels = c.channels;
    SCOPED_TRACE(c.Name());
    const std::vector<unsigned char> bytes = EncodeMp3(c.seconds, channels, c.vbr, c.rate);
    CMediaObj aside;
    ASSERT_EQ(OpenMp3Bytes(aside, bytes.data(), bytes.size()), 0u);
    std::atomic<int> calls{0};
    std::atomic<bool> otherThread{false};
    const std::thread::id ui = std::this_thread::get_id();
    auto ready = [&] {
      otherThread = std::this_thread::get_id() != ui;
      ++calls;
    };
    EXPECT_FALSE(aside.PrepareWaveform(ready)) << "the MP3 is not decoded while the window waits";
    // A second window asks too: told later, or (the worker already done,
    // on a busy machine) given the picture at once.
    const int told = aside.PrepareWaveform(ready) ? 1 : 2;
    ASSERT_TRUE(WaitFor([&] { return calls == told; }, 60));
    EXPECT_TRUE(otherThread);
    EXPECT_TRUE(aside.PrepareWaveform());
    EXPECT_EQ(calls, told);
    EXPECT_TRUE(aside.GetDecodedPcm().size() / size_t(channels) == size_t(aside.GetSampleCount()))
        << "the sound itself is still decoded whole when it is asked for";

    CMediaObj full;
    ASSERT_EQ(OpenMp3Bytes(full, bytes.data(), bytes.size()), 0u);
    (void)full.GetDecodedPcm();
    EXPECT_EQ(aside.GetWaveformLows(), full.GetWaveformLows());
    EXPECT_EQ(aside.GetWaveformHighs(), full.GetWaveformHighs());
    EXPECT_NEAR(double(full.GetWaveformLows().size()), c.seconds * 1024.0 * channels, 0.1 * 1024 * channels);

    // Asked for without waiting and then with: the same picture, waited for.
    CMediaObj waited;
    ASSERT_EQ(OpenMp3Bytes(waited, bytes.data(), bytes.size()), 0u);
    EXPECT_FALSE(waited.PrepareWaveform());
    EXPECT_EQ(waited.GetWaveformHighs(), full.GetWaveformHighs());
  }
}

TEST(Mp3Pieces, AWaveformMadeAsideIsDroppedWithItsSound) {
  const std::vector<unsigned char> bytes = EncodeMp3(50, 2, false);
  std::atomic<int> calls{0};
  {
    // The object goes while its picture is being made: the worker stops
    // and nobody is told.
    CMediaObj gone;
    ASSERT_EQ(OpenMp3Bytes(gone, bytes.data(), bytes.size()), 0u);
    EXPECT_FALSE(gone.PrepareWaveform([&] { ++calls; }));
  }
  EXPECT_EQ(calls, 0);
  // The sound changes meanwhile: the picture is of the new sound.
  const std::vector<unsigned char> shorter = EncodeMp3(3, 1, false);
  CMediaObj changed;
  ASSERT_EQ(OpenMp3Bytes(changed, bytes.data(), bytes.size()), 0u);
  EXPECT_FALSE(changed.PrepareWaveform([&] { ++calls; }));
  ASSERT_EQ(OpenMp3Bytes(changed, shorter.data(), shorter.size()), 0u);
  EXPECT_EQ(calls, 0);
  EXPECT_NEAR(double(changed.GetWaveformLows().size()), 3 * 1024.0, 0.1 * 1024);
  // A copy made meanwhile makes its own.
  CMediaObj original;
  ASSERT_EQ(OpenMp3Bytes(original, shorter.data(), shorter.size()), 0u);
  original.PrepareWaveform();
  CMediaObj copy(original);
  EXPECT_EQ(copy.GetWaveformLows(), changed.GetWaveformLows());
  EXPECT_EQ(original.GetWaveformLows(), changed.GetWaveformLows());
}
