// The host's "smooth edges and images": with it off, the player never
// smooths bitmaps, whatever the movie's quality; with it on, the quality
// rules decide (a one-frame movie is smoothed).
#include <gtest/gtest.h>

#include <vector>

#include "player/player.h"
#include "support/player_movie.h"

namespace {

TEST(SmoothImages, TheHostsChoiceTurnsBitmapSmoothingOff) {
  const std::vector<uint8_t> swf = playertest::Movie(8, 40, 30).Background(0x336699).ShowFrame().Bytes(1);
  for (const bool smooth : {true, false}) {
    NativePlayerWnd player;
    player.smoothImages = smooth;
    player.bestQuality = true;
    player.SetClientRect({0, 40, 0, 30});
    std::vector<uint32_t> pixels(40 * 30, 0);
    SPlayerTarget target;
    target.bits = pixels.data();
    target.width = 40;
    target.height = 30;
    target.stride = 40;
    player.target = &target;
    ASSERT_TRUE(player.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf"));
    player.RenderArea(player.GetClientRect());
    EXPECT_EQ(player.display.smoothingOff, !smooth) << smooth;
  }
}

}  // namespace
