// The offscreen bitmap the display renders into: 32-bit premultiplied
// B, G, R, A pixels, top row first, its width rounded up to a multiple of 4.
#pragma once

#include <cstdint>

struct SOffscreen {
  uint32_t* bits = nullptr;
  int width = 0;   // pixels in use
  int height = 0;
  int stride = 0;  // pixels per row (width rounded up to 4)

  SOffscreen() = default;
  ~SOffscreen() { Destroy(); }
  SOffscreen(const SOffscreen&) = delete;
  SOffscreen& operator=(const SOffscreen&) = delete;

  // False when the size is empty or too large; true with pixels otherwise.
  bool Create(int w, int h);
  void Destroy();
  // Takes the pixels of `spare` (as they are) when it has pixels of this
  // size; `spare` is left empty either way. False when it had none to give.
  bool TakeOver(SOffscreen& spare, int w, int h);
  bool HasPixels() const { return bits != nullptr; }
};

// Where the host wants the frame: a 32-bit B, G, R, A buffer of its own.
struct SPlayerTarget {
  uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels per row
};

// Copies w x h pixels from (sx, sy) of the offscreen to (x, y) of the target,
// clipped to both.
void OffscreenBlit(const SOffscreen& src, SPlayerTarget& dst, int x, int y, int w, int h, int sx, int sy);
// The premultiplied pixels of `w` x `h` at (x, y) of a buffer `stride`
// pixels wide, shown over white, as rows of R, G, B bytes into `rgb`
// (w * h * 3 bytes): what a window shows of them.
void PixelsToRgb(const uint32_t* pixels, int stride, int x, int y, int w, int h, uint8_t* rgb);
// Fills the rectangle of the target with opaque white.
void TargetClear(SPlayerTarget& dst, int x, int y, int w, int h);
