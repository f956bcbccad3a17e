// Rendering movies for tests: a headless player with a client rectangle and
// a target buffer, frames read back as straight colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/player.h"

namespace playertest {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

struct Frame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // premultiplied B, G, R, A
  uint32_t Raw(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  // Premultiplied channels.
  Rgba At(int x, int y) const {
    const uint32_t v = Raw(x, y);
    return {int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int(v >> 24)};
  }
  // Writes the frame as PNG to the test artifacts folder, named after the
  // running test (and the suffix when given).
  void Save(const std::string& suffix = {}) const;
};

// A player bound to a buffer of width x height pixels.
class TestPlayer {
 public:
  TestPlayer(int width, int height, bool antialias);
  void Load(const std::vector<uint8_t>& swf, SEditorObjects* editor = nullptr);
  bool LoadFile(const std::vector<uint8_t>& bytes);
  Frame Render();
  // The host's client area changes to width x height.
  void Resize(int width, int height);
  NativePlayerWnd& Player() { return m_player; }

 private:
  void SizeTarget(int width, int height);
  NativePlayerWnd m_player;
  SPlayerTarget m_target;
  std::vector<uint32_t> m_pixels;
};

Frame RenderMovie(const std::vector<uint8_t>& swf, int width, int height, bool antialias, int extraFrames = 0);

// Straight blend of a colour over an opaque background by coverage.
Rgba Over(Rgba top, double coverage, Rgba bottom);
inline Rgba White() { return {255, 255, 255, 255}; }

}  // namespace playertest
