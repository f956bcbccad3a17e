// Screen video: our encoder's frames decode back exactly with our decoder
// and with FFmpeg's, inter frames carry only changed blocks, and damaged
// frames are refused without touching the picture.
#include <gtest/gtest.h>

#include <vector>

#include "platform/media_screen_video.h"
#include "media/video_header.h"
#include "support/artifacts.h"
#include "support/video_files.h"

namespace {

using kovrin::test::PatternPicture;

// One encoder and one decoder live through the eight frames of a case, so inter frames rest on
// what earlier frames left in both; i % 4 asks for key frames at 0 and 4. Most sizes leave cut
// blocks at the edges: 100x70 in blocks of 32 gives 4 by 3 blocks, the last column 4 pixels wide.
TEST(ScreenVideo, FramesDecodeExactlyHereAndInFfmpeg) {
  struct Case {
    int width, height, block;
  };
  for (const Case& c : {Case{160, 120, 64}, Case{100, 70, 32}, Case{17, 300, 16}, Case{256, 33, 256}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " block " + std::to_string(c.block));
    CScreenVideoEncoder encoder(c.block, c.block);
    CScreenVideoDecoder decoder;
    std::vector<std::vector<BYTE>> packets, pictures;
    for (int i = 0; i < 8; ++i) {
      const std::vector<BYTE> picture = PatternPicture(c.width, c.height, i);
      std::vector<BYTE> packet;
      ASSERT_TRUE(encoder.Encode(picture.data(), c.width, c.height, i % 4 == 0, packet));
      int w = 0, h = 0;
      ASSERT_TRUE(ReadVideoPictureSize(3, packet.data(), packet.size(), w, h));
      EXPECT_EQ(w, c.width);
      EXPECT_EQ(h, c.height);
      ASSERT_TRUE(decoder.Decode(packet.data(), packet.size()));
      EXPECT_EQ(decoder.GetPicture(), picture) << "frame " << i;
      packets.push_back(packet);
      pictures.push_back(picture);
    }
    const auto theirs = kovrin::test::DecodeScreenVideoWithFfmpeg(packets, c.width, c.height);
    ASSERT_EQ(theirs.size(), pictures.size());
    for (size_t i = 0; i < theirs.size(); ++i) EXPECT_EQ(theirs[i], pictures[i]) << "frame " << i;
  }
}

TEST(ScreenVideo, InterFramesCarryOnlyChangedBlocks) {
  CScreenVideoEncoder encoder(32, 32);
  std::vector<BYTE> picture = PatternPicture(128, 64, 0), key, same, one;
  ASSERT_TRUE(encoder.Encode(picture.data(), 128, 64, true, key));
  ASSERT_TRUE(encoder.Encode(picture.data(), 128, 64, false, same));
  // 128x64 in blocks of 32 is 4 * 2 = 8 blocks. An unchanged block is just a 2-byte zero length
  // after the 4-byte frame header, 20 bytes in all.
  EXPECT_EQ(same.size(), 4u + 8 * 2) << "eight empty blocks";
  picture[0] ^= 0xFF;  // top-left pixel: the last block row's first block
  ASSERT_TRUE(encoder.Encode(picture.data(), 128, 64, false, one));
  EXPECT_GT(one.size(), same.size());
  CScreenVideoDecoder decoder;
  ASSERT_TRUE(decoder.Decode(key.data(), key.size()));
  // The frame between these two changed nothing, so leaving it out must not alter the result.
  ASSERT_TRUE(decoder.Decode(one.data(), one.size()));
  EXPECT_EQ(decoder.GetPicture(), picture);
  // An inter frame needs an earlier frame of its size.
  std::vector<BYTE> out;
  CScreenVideoEncoder fresh;
  EXPECT_FALSE(fresh.Encode(picture.data(), 128, 64, false, out));
  // The width field has 12 bits, so 4095 is the limit. The buffer holds only 128x64 pixels, so the
  // refusal has to come before any pixel is read.
  EXPECT_FALSE(fresh.Encode(picture.data(), 5000, 10, true, out)) << "wider than the format holds";
}

TEST(ScreenVideo, DamagedFramesLeaveThePictureAlone) {
  CScreenVideoEncoder encoder(32, 32);
  const std::vector<BYTE> picture = PatternPicture(96, 64, 3);
  std::vector<BYTE> key;
  ASSERT_TRUE(encoder.Encode(picture.data(), 96, 64, true, key));
  CScreenVideoDecoder decoder;
  ASSERT_TRUE(decoder.Decode(key.data(), key.size()));
  std::vector<std::vector<BYTE>> bad;
  // The cuts fall in the empty input, inside the 4-byte header, inside the first block's 2-byte
  // length, halfway, and one byte before the end.
  for (size_t cut : {size_t(0), size_t(3), size_t(5), key.size() / 2, key.size() - 1}) bad.emplace_back(key.begin(), key.begin() + std::ptrdiff_t(cut));
  std::vector<BYTE> lying = key;
  lying[4] = 0xFF;  // the first block claims more bytes than there are
  bad.push_back(lying);
  std::vector<BYTE> garbage = key;
  for (size_t i = 8; i < garbage.size(); i += 3) garbage[i] ^= 0x5A;
  bad.push_back(garbage);
  std::vector<BYTE> resized = key;
  resized[1] = 97;  // another width: every block must come again
  std::vector<BYTE> empty = {0x10, 96, 0x10, 64};
  // Six zero lengths match the 3 by 2 blocks of both 96x64 and 95x64, so only the changed width
  // can make this frame fail: its "unchanged" blocks have no earlier picture of that size.
  for (int i = 0; i < 6; ++i) empty.push_back(0), empty.push_back(0);
  empty[1] = 95;
  bad.push_back(empty);
  // The same decoder takes the damaged frames one after another, so a partly applied frame would
  // show in the next comparison too.
  for (const auto& b : bad) {
    EXPECT_FALSE(decoder.Decode(b.data(), b.size())) << b.size();
    EXPECT_EQ(decoder.GetPicture(), picture);
    EXPECT_EQ(decoder.GetWidth(), 96);
  }
}

}  // namespace
