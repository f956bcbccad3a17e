// Long MP3 sounds decode in pieces on several threads: the samples are
// exactly those of one decoding from the start, for constant and variable
// bit rates and for mono and stereo.
#include <gtest/gtest.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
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

}  // namespace

TEST(Mp3Pieces, ThreadedDecodingGivesTheSamplesOfOneDecoding) {
  struct SCase {
    int seconds, channels;
    bool vbr;
    int rate;
  };
  // (22050 Hz is MPEG-2, with half as many samples a frame.)
  for (const SCase& c : {SCase{45, 2, false, 44100}, SCase{40, 1, true, 44100}, SCase{70, 2, true, 22050},
                         SCase{2, 2, false, 44100}}) {
    SCOPED_TRACE(std::to_string(c.seconds) + "s " + std::to_string(c.channels) + (c.vbr ? " vbr " : " cbr ") +
                 std::to_string(c.rate));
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

TEST(Mp3Pieces, WaveformOfAnMp3FollowsItsFullDecoding) {
  // The picture of an MP3 sound is made from a half-rate decoding: its
  // lows and highs stay close to those of the full sound, slot by slot, and
  // the sound itself is still decoded whole when it is asked for.
  for (const int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const std::vector<unsigned char> bytes = EncodeMp3(50, channels, false);
    CMediaObj quick;
    ASSERT_EQ(OpenMp3Bytes(quick, bytes.data(), bytes.size()), 0u);
    const std::vector<signed char> lows = quick.GetWaveformLows(), highs = quick.GetWaveformHighs();
    EXPECT_EQ(quick.GetDecodedPcm().size() / size_t(channels), size_t(quick.GetSampleCount()))
        << "the sound keeps its full rate";
    CMediaObj full;
    ASSERT_EQ(OpenMp3Bytes(full, bytes.data(), bytes.size()), 0u);
    (void)full.GetDecodedPcm();
    const std::vector<signed char>& fullLows = full.GetWaveformLows();
    const std::vector<signed char>& fullHighs = full.GetWaveformHighs();
    ASSERT_NEAR(double(lows.size()), double(fullLows.size()), 2.0 * channels);
    const size_t n = std::min(lows.size(), fullLows.size());
    double sum = 0;
    size_t far = 0;
    for (size_t i = 0; i < n; ++i) {
      const int d = std::max(std::abs(lows[i] - fullLows[i]), std::abs(highs[i] - fullHighs[i]));
      sum += d;
      far += d > 12;
    }
    // The noise above the half rate's band is what the picture loses.
    EXPECT_LT(sum / double(n), 3.0) << "mean difference of 127";
    EXPECT_LT(double(far) / double(n), 0.01) << far << " slots of " << n << " differ by more than 12";
  }
}
