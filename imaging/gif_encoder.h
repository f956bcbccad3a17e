// Animated GIF files from 32-bit frames: each frame's colours are reduced to
// a palette of its own (median cut over a 15-bit colour histogram), then
// written with giflib. Pixels come as the player renders them: premultiplied
// B, G, R, A in one 32-bit word per pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A palette of at most 2^bits colours that stands for the pixels' colours,
// and the index of every pixel in it. With `transparent` the last index is
// kept for pixels that are less than half opaque.
struct SReducedFrame {
  std::vector<uint8_t> palette;  // R, G, B per entry
  std::vector<uint8_t> indexes;  // one per pixel, row by row
  int transparentIndex = -1;
};
void ReduceFrameColours(const uint32_t* pixels, int width, int height, int stride, int colourBits,
                        bool transparent, SReducedFrame& out);

class CGifAnimationEncoder {
 public:
  // `colourBits` 1..8 (2 to 256 colours); `loopCount` 0 loops forever, a
  // positive count plays that many times; -1 writes no loop block (one
  // playing).
  CGifAnimationEncoder(int width, int height, int colourBits, int loopCount, bool transparent);
  ~CGifAnimationEncoder();
  CGifAnimationEncoder(const CGifAnimationEncoder&) = delete;
  CGifAnimationEncoder& operator=(const CGifAnimationEncoder&) = delete;

  // One frame shown for `delayCentiseconds`; false with `why` when giflib
  // refuses it.
  bool AddFrame(const uint32_t* pixels, int stride, int delayCentiseconds, std::string& why);
  // The whole file; empty with `why` when it cannot be finished.
  std::vector<uint8_t> Finish(std::string& why);
  int FrameCount() const { return m_frames; }

 private:
  bool Start(std::string& why);
  int m_width, m_height, m_bits, m_loop;
  bool m_transparent;
  int m_frames = 0;
  void* m_gif = nullptr;  // GifFileType
  std::vector<uint8_t> m_bytes;
  bool m_failed = false;
};

// Delays of the frames of a movie at `rate` frames per second in whole
// centiseconds, each at least 1. With `varying` (the export may change the
// frame rate from frame to frame) the rounding is carried over so that the
// total time stays right; without, every frame has the same delay, the
// nearest one to the movie's rate.
class CGifFrameClock {
 public:
  explicit CGifFrameClock(double rate, bool varying = true) : m_rate(rate > 0 ? rate : 12.0), m_varying(varying) {}
  int Next();

 private:
  double m_rate;
  bool m_varying;
  long m_frames = 0;
  long m_given = 0;
};
