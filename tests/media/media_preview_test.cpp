// The waveform of a sound and the pictures of a video, drawn as the panels
// show them and written to the artifacts as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "media/flv_tag.h"
#include "media/media_obj.h"
#include "platform/media_screen_video.h"
#include "player/frame_png.h"
#include "support/artifacts.h"
#include "support/video_files.h"

namespace {

void WritePng(const char* name, const std::vector<BYTE>& bgra, int width, int height) {
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    const BYTE* p = &bgra[4 * i];
    pixels[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
  kovrin::test::WriteArtifact("png", EncodeFramePng(pixels.data(), width, height, width), name);
}

TEST(MediaPreview, WaveformFollowsTheSound) {
  // One second of stereo: a loud tone on the left, silence then a quiet
  // tone on the right.
  const int rate = 22050;
  std::vector<short> pcm(size_t(rate) * 2);
  for (int i = 0; i < rate; ++i) {
    pcm[size_t(2 * i)] = short(30000 * std::sin(i / 3.0));
    pcm[size_t(2 * i + 1)] = i < rate / 2 ? 0 : short(4000 * std::sin(i / 5.0));
  }
  CMediaObj media;
  media.OpenPcm(pcm.data(), rate, rate, 2, 2);
  const auto& lows = media.GetWaveformLows();
  const auto& highs = media.GetWaveformHighs();
  ASSERT_EQ(lows.size(), 1024u * 2);
  EXPECT_LE(lows[0], -110);
  EXPECT_GE(highs[0], 110);
  EXPECT_EQ(lows[1], 0);
  EXPECT_EQ(highs[1], 0);
  int peak = 0;
  for (size_t slot = 900; slot < 1000; ++slot) peak = std::max<int>(peak, highs[2 * slot + 1]);
  EXPECT_NEAR(peak, 4000 / 256, 1);
  std::vector<BYTE> picture;
  media.DrawWaveform(picture, 400, 120);
  // The left band is dark from top to bottom, the right band's first half
  // only along its middle line.
  auto dark = [&](int x, int y) { return picture[(size_t(y) * 400 + size_t(x)) * 4] != 255; };
  EXPECT_TRUE(dark(10, 2));
  EXPECT_TRUE(dark(10, 55));
  EXPECT_FALSE(dark(10, 62));
  EXPECT_TRUE(dark(10, 60 + 29));
  EXPECT_FALSE(dark(10, 60 + 10));
  EXPECT_TRUE(dark(390, 60 + 27));
  WritePng("MediaPreview.Waveform", picture, 400, 120);
}

TEST(MediaPreview, VideoPicturesAtTheirTimes) {
  CMediaObj media;
  CScreenVideoEncoder encoder(32, 32);
  for (int i = 0; i < 12; ++i) {
    const std::vector<BYTE> p = kovrin::test::PatternPicture(80, 60, i);
    std::vector<BYTE> packet;
    ASSERT_TRUE(encoder.Encode(p.data(), 80, 60, i % 5 == 0, packet));
    auto tag = std::make_unique<CFLVTag>(packet.size(), packet.data());
    tag->SetKind(BYTE((i % 5 == 0 ? 0x10 : 0x20) | 3));
    tag->SetTime(i / 12.0);
    media.AddVideoSample(std::move(tag));
  }
  for (int i : {0, 3, 5, 7, 11}) {
    std::vector<BYTE> picture;
    int w = 0, h = 0;
    ASSERT_TRUE(media.DecodeVideoFrame(i / 12.0 + 0.01, picture, w, h)) << i;
    EXPECT_EQ(picture, kovrin::test::PatternPicture(80, 60, i)) << i;
    if (i == 0) WritePng("MediaPreview.VideoPreview", picture, w, h);
  }
}

TEST(MediaPreview, SorensonPicturesDecodeAsFfmpegShowsThem) {
  // An FLV file's H.263 samples preview through our decoder: the pictures
  // match FFmpeg's decoding of the same packets shown as colours.
  std::vector<kovrin::test::SYuvPicture> sources;
  for (int i = 0; i < 10; ++i) sources.push_back(kovrin::test::MovingYuvPicture(96, 64, i));
  const auto packets = kovrin::test::EncodeFlv1WithFfmpeg(sources, 4, 0, false, 4);
  ASSERT_EQ(packets.size(), 10u);
  CMediaObj media;
  for (size_t i = 0; i < packets.size(); ++i) {
    auto tag = std::make_unique<CFLVTag>(packets[i].size(), packets[i].data());
    tag->SetKind(BYTE((i % 4 == 0 ? 0x10 : 0x20) | 2));
    tag->SetTime(double(i) / 10);
    media.AddVideoSample(std::move(tag));
  }
  const auto theirs = kovrin::test::DecodeScreenVideoWithFfmpeg(packets, 96, 64, 2);
  ASSERT_EQ(theirs.size(), 10u);
  for (int i : {0, 3, 4, 9}) {
    std::vector<BYTE> picture;
    int w = 0, h = 0;
    ASSERT_TRUE(media.DecodeVideoFrame(i / 10.0 + 0.01, picture, w, h)) << i;
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 64);
    EXPECT_GT(kovrin::test::PictureSnr(picture, theirs[size_t(i)]), 35.0) << i;
    if (i == 9) WritePng("MediaPreview.SorensonPreview", picture, w, h);
  }
}

}  // namespace
