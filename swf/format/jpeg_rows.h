#pragma once
#include <cstddef>
#include <cstdint>

// One decoded JPEG scan line (grey, RGB, or the inverted CMYK that JPEG
// encoders of print images write) to opaque 0xAARRGGBB pixels. The player's
// bitmaps and the editor's pixel objects both decode JPEG data and must agree.
inline void JpegRowToArgb(const uint8_t* row, int comps, int width, uint32_t* out) {
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = row + size_t(x) * size_t(comps);
    uint32_t r, g, b;
    if (comps >= 4) {
      const uint32_t k = p[3];
      r = p[0] * k / 255;
      g = p[1] * k / 255;
      b = p[2] * k / 255;
    } else if (comps == 3) {
      r = p[0];
      g = p[1];
      b = p[2];
    } else {
      r = g = b = p[0];
    }
    out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
}
