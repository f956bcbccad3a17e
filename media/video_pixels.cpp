/*
 * Changes decoded pictures in place before they are coded. ApplyVideoLook runs the three steps in
 * a fixed order: the background first, so that the later steps work on the blended colours, then
 * the colour adjustments, then pixelation. Each step checks its own input and leaves the pixels
 * alone when its setting asks for nothing.
 */
#include "media/video_pixels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/pixel_ops.h"

namespace {
constexpr double kNear = 1e-10;
bool Near(double a, double b) { return std::fabs(a - b) <= kNear; }
}  // namespace

void PaintBackgroundUnder(DWORD* pixels, size_t count, DWORD colour) {
  if (!pixels || colour > 0xFFFFFF) return;
  // COLORREF red, green, blue to the pixel's blue, green, red order.
  const DWORD back[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
  for (size_t i = 0; i < count; ++i) {
    const DWORD p = pixels[i], a = p >> 24;
    if (a == 255) continue;
    DWORD out = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      // Background 200 under pixel 100 at alpha 128 gives (200 * 128 >> 8) + (100 * 129 >> 8) =
      // 100 + 50 = 150.
      const DWORD v = (back[c] * (256 - a) >> 8) + (((p >> (8 * c)) & 0xFF) * (a + 1) >> 8);
      out |= std::min<DWORD>(v, 255) << (8 * c);
    }
    pixels[i] = out;
  }
}

void AdjustPixels(int width, int height, DWORD* pixels, double contrast, double brightness, double saturation,
                  double hue) {
  if (!pixels || width <= 0 || height <= 0) return;
  if (Near(contrast, 0) && Near(brightness, 0) && Near(saturation, 0) && Near(hue, 0)) return;
  // Brightness goes before contrast and hue before saturation here, the reverse of the parameters
  // above.
  AdjustColours(pixels, size_t(width) * size_t(height), brightness, contrast, 0, false, hue, saturation, 0);
}

void PixelatePixels(int width, int height, DWORD* pixels, double amount) {
  if (!pixels || width <= 0 || height <= 0 || !std::isfinite(amount) || Near(amount, 1)) return;
  amount = std::clamp(amount, 0.0, 1.0);
  // Amount 0 gives a single cell; 0.5 on a width of 101 gives 51.
  const int cx = std::max(1, int(std::floor(amount * (width - 1) + 1 + 0.5)));
  const int cy = std::max(1, int(std::floor(amount * (height - 1) + 1 + 0.5)));
  // Cell edges: the running sum of the cell size, rounded at each step.
  auto edges = [](int size, int cells) {
    std::vector<int> at{0};
    double sum = 0;
    for (int k = 1; k <= cells; ++k) {
      sum += double(size) / cells;
      // Ten pixels in four cells get the edges 0, 3, 5, 8, 10. The last edge is set to the size
      // itself, so rounding cannot leave pixels uncovered.
      at.push_back(k == cells ? size : std::clamp(int(std::floor(sum + 0.5)), at.back(), size));
    }
    return at;
  };
  const std::vector<int> cols = edges(width, cx), rows = edges(height, cy);
  for (int r = 0; r < cy; ++r) {
    for (int c = 0; c < cx; ++c) {
      const int x0 = cols[size_t(c)], x1 = cols[size_t(c) + 1], y0 = rows[size_t(r)], y1 = rows[size_t(r) + 1];
      // An empty cell would make n zero in the division below.
      if (x0 >= x1 || y0 >= y1) continue;
      unsigned long long sum[3] = {0, 0, 0};
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const DWORD p = pixels[size_t(y) * size_t(width) + size_t(x)];
          for (int k = 0; k < 3; ++k) sum[k] += (p >> (8 * k)) & 0xFF;
        }
      const unsigned long long n = (unsigned long long)(x1 - x0) * (unsigned long long)(y1 - y0);
      DWORD mean = 0;
      // Adding half the count rounds to nearest: a sum of 5 over 2 pixels gives (10 + 2) / 4 = 3.
      for (int k = 0; k < 3; ++k) mean |= DWORD((sum[k] * 2 + n) / (2 * n)) << (8 * k);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          DWORD& p = pixels[size_t(y) * size_t(width) + size_t(x)];
          p = (p & 0xFF000000u) | mean;
        }
    }
  }
}

void ApplyVideoLook(int width, int height, DWORD* pixels, const VideoLook& look) {
  if (!pixels || width <= 0 || height <= 0) return;
  PaintBackgroundUnder(pixels, size_t(width) * size_t(height), look.background);
  AdjustPixels(width, height, pixels, look.contrast, look.brightness, look.saturation, look.hue);
  PixelatePixels(width, height, pixels, look.resolution);
}
