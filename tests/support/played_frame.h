// A frame of a SWF file as the built-in player shows it, and how far two
// pictures differ, for tests that compare it with another picture of the
// same movie.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "player/player.h"

namespace kovrin::test {

// The anti-aliased frame `frame` (the player gone to it, stopped) at width x
// height, 32-bit B, G, R, A words top row first; empty when the player does
// not load the file.
inline std::vector<uint32_t> PlayedFrame(const std::vector<uint8_t>& swf, int width, int height, int frame) {
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
  SPlayerTarget target;
  target.bits = pixels.data();
  target.width = width;
  target.height = height;
  target.stride = width;
  NativePlayerWnd player;
  player.highQuality = true;
  player.SetClientRect({0, width, 0, height});
  player.target = &target;
  if (!player.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf")) return {};
  if (frame > 0) player.rootLevel.GotoFrame(frame);
  player.rootLevel.Stop();
  player.RenderArea({0, width, 0, height});
  return pixels;
}

// The mean difference of two pictures of the same size, per channel (0 to
// 255); 255 when they cannot be compared.
inline double MeanDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size() || a.empty()) return 255;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16, 24}) sum += std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF));
  return sum / double(a.size() * 4);
}

inline std::vector<uint32_t> PlayedFirstFrame(const std::vector<uint8_t>& swf, int width, int height) {
  return PlayedFrame(swf, width, height, 0);
}

}  // namespace kovrin::test
