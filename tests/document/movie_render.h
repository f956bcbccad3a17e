// Plays a compiled movie in the built-in player and reads what the stage
// shows, frame by frame: where things are drawn is what a placement must
// get right, whatever records it takes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/types.h"
#include "player/player.h"
#include "player/sound.h"

namespace kovrin::test {

class TRenderedMovie {
 public:
  // The stage of `width` x `height` pixels; the movie shows its first frame.
  TRenderedMovie(const std::vector<BYTE>& swf, int width, int height)
      : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height), 0) {
    m_target.bits = m_pixels.data();
    m_target.width = width;
    m_target.height = height;
    m_target.stride = width;
    m_player.SetClientRect({0, width, 0, height});
    m_player.highQuality = false;
    m_player.target = &m_target;
    m_loaded = m_player.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf");
    Render();
  }
  bool Loaded() const { return m_loaded; }
  // The player itself, for the pointer's moves and presses.
  NativePlayerWnd& Player() { return m_player; }
  // The next frame.
  void Step() {
    m_player.DoFrame();
    Render();
  }
  // 0xRRGGBB of the pixel at (x, y).
  uint32_t Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0xFFFFFFFFu;
    return m_pixels[size_t(y) * size_t(m_width) + size_t(x)] & 0xFFFFFFu;
  }
  // The bounding box (pixels, right and bottom exclusive) of the pixels of
  // one colour; empty when there are none.
  CRect BoxOf(uint32_t rgb) const {
    CRect box(0, 0, 0, 0);
    bool any = false;
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) {
        if (Pixel(x, y) != rgb) continue;
        if (!any) box = CRect(x, y, x + 1, y + 1);
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
        any = true;
      }
    }
    return box;
  }

 private:
  void Render() { m_player.RenderArea({0, m_width, 0, m_height}); }

  int m_width, m_height;
  std::vector<uint32_t> m_pixels;
  SPlayerTarget m_target;
  NativePlayerWnd m_player;
  bool m_loaded = false;
};

// What the built-in player plays of a compiled movie in its first `frames`
// frames, taken in step with the frames: interleaved stereo at `rate`
// (0 when no sound was opened).
struct SHeardSound {
  std::vector<int16_t> samples;
  int rate = 0;
};
inline SHeardSound PlayAndCapture(const std::vector<BYTE>& swf, int frames) {
  NativePlayerWnd player;
  auto device = std::make_unique<SCaptureSoundDevice>();
  device->lockStep = true;
  SCaptureSoundDevice* capture = device.get();
  player.SetSoundDevice(std::move(device));
  player.LoadMovieFromMemory(swf.data(), swf.size());
  for (int i = 0; i < frames; ++i) player.DoFrame();
  return {capture->samples, capture->rate};
}

}  // namespace kovrin::test
