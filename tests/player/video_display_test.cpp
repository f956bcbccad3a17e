// Video streams in the player: a DefineVideoStream placed on the stage shows
// the picture of each frame's VideoFrame, Sorenson H.263 or screen video,
// as FFmpeg decodes the same packets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/h263_encoder.h"
#include "platform/media_screen_video.h"
#include "render_util.h"
#include "support/artifacts.h"
#include "support/player_movie.h"
#include "support/video_files.h"

namespace {

constexpr int kWidth = 96, kHeight = 64;

std::vector<BYTE> Bgra(const kovrin::test::SYuvPicture& p) {
  std::vector<BYTE> out(size_t(p.width) * size_t(p.height) * 4, 255);
  const int cw = (p.width + 1) / 2;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int l = p.y[size_t(y) * size_t(p.width) + size_t(x)];
      BYTE* d = &out[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
      d[0] = BYTE(l);
      d[1] = BYTE((l + p.cb[size_t(y / 2) * size_t(cw) + size_t(x / 2)]) / 2);
      d[2] = BYTE((l + p.cr[size_t(y / 2) * size_t(cw) + size_t(x / 2)]) / 2);
    }
  return out;
}

// The movie: the stream placed at (x, y) pixels, the placement's ratio
// naming the frame shown; one VideoFrame a frame, or all of them in the
// first frame (a video that does not stream).
std::vector<uint8_t> VideoMovie(int codec, const std::vector<std::vector<BYTE>>& packets, int x, int y,
                                bool allFirst = false) {
  playertest::Movie m(8, kWidth + x, kHeight + y, 12);
  playertest::BitWriter define;
  define.U16(1).U16(uint16_t(packets.size())).U16(kWidth).U16(kHeight).U8(0).U8(uint8_t(codec));
  m.Tag(60, define.Data());
  for (size_t f = 0; f < packets.size(); ++f) {
    playertest::BitWriter place;
    if (f == 0) {
      place.U8(0x02 | 0x04 | 0x10).U16(1).U16(1).Matrix(0x10000, 0, 0, 0x10000, x * 20, y * 20).U16(0);
    } else {
      place.U8(0x01 | 0x10).U16(1).U16(uint16_t(f));
    }
    m.Tag(26, place.Data());
    for (size_t p = allFirst ? 0 : f; p < (allFirst ? (f == 0 ? packets.size() : 0) : f + 1); ++p) {
      playertest::BitWriter frame;
      frame.U16(1).U16(uint16_t(p)).Raw(packets[p]);
      m.Tag(61, frame.Data(), true);
    }
    m.ShowFrame();
  }
  return m.Bytes(int(packets.size()));
}

// The stream's area of a rendered frame as 32-bit pixels.
std::vector<BYTE> Area(const playertest::Frame& f, int x0, int y0) {
  std::vector<BYTE> out(size_t(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t v = f.Raw(x0 + x, y0 + y);
      BYTE* d = &out[(size_t(y) * kWidth + size_t(x)) * 4];
      d[0] = BYTE(v), d[1] = BYTE(v >> 8), d[2] = BYTE(v >> 16), d[3] = 255;
    }
  return out;
}

}  // namespace

TEST(PlayerVideo, StreamsShowEachFramesPicture) {
  std::vector<kovrin::test::SYuvPicture> sources;
  for (int i = 0; i < 8; ++i) sources.push_back(kovrin::test::MovingYuvPicture(kWidth, kHeight, i, 4));
  struct SCase {
    const char* name;
    int codec;
    std::vector<std::vector<BYTE>> packets;
    double snr;
  };
  std::vector<SCase> cases;
  cases.push_back({"FfmpegH263", 2, kovrin::test::EncodeFlv1WithFfmpeg(sources, 3, 0, false, 4), 35.0});
  {
    SH263Settings s;
    s.width = kWidth, s.height = kHeight, s.quality = 90, s.keyInterval = 4, s.totalFrames = 8;
    CH263FrameEncoder e(s);
    std::vector<std::vector<BYTE>> packets;
    for (const auto& p : sources) {
      bool key = false;
      std::vector<BYTE> packet;
      e.Encode(Bgra(p).data(), key, packet);
      packets.push_back(packet);
    }
    cases.push_back({"OurH263", 2, packets, 35.0});
  }
  {
    CScreenVideoEncoder e(32, 32);
    std::vector<std::vector<BYTE>> packets;
    for (size_t i = 0; i < sources.size(); ++i) {
      std::vector<BYTE> packet;
      e.Encode(Bgra(sources[i]).data(), kWidth, kHeight, i % 4 == 0, packet);
      packets.push_back(packet);
    }
    cases.push_back({"ScreenVideo", 3, packets, 50.0});
  }
  for (const SCase& c : cases) {
    ASSERT_EQ(c.packets.size(), sources.size());
    const auto expected = kovrin::test::DecodeScreenVideoWithFfmpeg(c.packets, kWidth, kHeight, c.codec);
    ASSERT_EQ(expected.size(), sources.size());
    // Packets frame by frame, or all of them in the first frame: the
    // ratio picks the picture either way, also when the movie loops back.
    for (const bool allFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (allFirst ? " all in the first frame" : " streamed"));
      const int x0 = 10, y0 = 6;
      playertest::TestPlayer player(kWidth + x0, kHeight + y0, false);
      player.Load(VideoMovie(c.codec, c.packets, x0, y0, allFirst));
      for (size_t f = 0; f < expected.size() + 3; ++f) {
        const size_t shown = f % expected.size();
        const playertest::Frame frame = player.Render();
        EXPECT_GT(kovrin::test::PictureSnr(Area(frame, x0, y0), expected[shown]), c.snr) << f;
        // Outside the stream the stage stays white.
        EXPECT_EQ(frame.Raw(2, 2) & 0xFFFFFFu, 0xFFFFFFu);
        if (f == 5) frame.Save(std::string(c.name) + (allFirst ? "_all_first" : ""));
        player.Player().DoFrame();
      }
    }
  }
}

TEST(PlayerVideo, DamagedPacketsLeaveThePictureAndOversizedStreamsShowNothing) {
  CScreenVideoEncoder e(32, 32);
  std::vector<BYTE> good;
  const std::vector<BYTE> red = [] {
    std::vector<BYTE> p(size_t(kWidth) * kHeight * 4, 0);
    for (size_t i = 0; i < p.size(); i += 4) p[i + 2] = 255, p[i + 3] = 255;
    return p;
  }();
  ASSERT_TRUE(e.Encode(red.data(), kWidth, kHeight, true, good));
  const std::vector<std::vector<BYTE>> packets = {good, std::vector<BYTE>(7, 0xEE), {}};
  playertest::TestPlayer player(kWidth, kHeight, false);
  player.Load(VideoMovie(3, packets, 0, 0));
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(player.Render().Raw(40, 30) & 0xFFFFFFu, 0xFF0000u) << f;
    player.Player().DoFrame();
  }
  // A stream claiming 65535 x 65535 pixels draws nothing and does not fail.
  playertest::Movie m(8, kWidth, kHeight, 12);
  playertest::BitWriter define;
  define.U16(1).U16(1).U16(65535).U16(65535).U8(0).U8(2);
  m.Tag(60, define.Data());
  playertest::BitWriter place;
  place.U8(0x02 | 0x10).U16(1).U16(1).U16(0);
  m.Tag(26, place.Data());
  m.ShowFrame();
  playertest::TestPlayer big(kWidth, kHeight, false);
  big.Load(m.Bytes(1));
  EXPECT_EQ(big.Render().Raw(40, 30) & 0xFFFFFFu, 0xFFFFFFu);
}
