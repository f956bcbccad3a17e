// Playing a movie through all its frames and rendering each one at the
// movie's own size times a scale, as the stage and a test in the player do
// (a frame can fail to draw where the first frame draws well), and the
// movies of a corpus folder in a fixed order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/level.h"
#include "player/player.h"

namespace kovrin::test {

class QuietPlayerSink : public SPlayerMessageSink {
 public:
  void Trace(std::string_view) override {}
  void Report(std::string_view, bool, bool) override {}
};

// Every .swf under `dir` (its subfolders too), sorted by path.
inline std::vector<std::filesystem::path> CorpusMovies(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> movies;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".swf") movies.push_back(it->path());
  std::sort(movies.begin(), movies.end());
  return movies;
}

inline std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Loads the movie into a target of its stage size times `scale` and renders
// each of its frames (at least one) anti-aliased, playing on between them.
// Answers how many frames it rendered, 0 when the bytes are no movie.
inline int RenderEveryFrame(const std::vector<uint8_t>& swf, double scale) {
  QuietPlayerSink quiet;
  int width = 0, height = 0, frames = 0;
  {
    NativePlayerWnd probe;
    probe.SetMessageSink(&quiet);
    if (!probe.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf")) return 0;
    const SFixedRect& r = probe.rootLevel.frameRect;
    width = std::clamp(int((r.xhi - r.xlo) / 20.0 * scale + 0.5), 1, 4000);
    height = std::clamp(int((r.yhi - r.ylo) / 20.0 * scale + 0.5), 1, 4000);
    frames = std::max(1, int(probe.rootLevel.frameCount));
  }
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
  SPlayerTarget target;
  target.bits = pixels.data();
  target.width = width;
  target.height = height;
  target.stride = width;
  NativePlayerWnd player;
  player.SetMessageSink(&quiet);
  player.highQuality = true;
  player.noHttp = true;
  player.SetLoop(true);
  player.UseVirtualClock();
  player.SetClientRect({0, width, 0, height});
  player.target = &target;
  if (!player.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf")) return 0;
  for (int i = 0; i < frames; ++i) {
    if (i) player.DoVirtualFrame();
    player.RenderArea({0, width, 0, height});
  }
  return frames;
}

}  // namespace kovrin::test
