/*
 * Allocates, hands over and frees the offscreen's pixels, and copies, fills or converts rectangles
 * of 32-bit pixels. The pointer, width, height and stride change together, so a null pointer goes
 * with zero sizes. The copy and the fill first cut their rectangle in ClipCopy and then run plain
 * row loops, while PixelsToRgb does no clipping and needs a rectangle inside its buffer.
 */
#include "player/offscreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// 16384 x 16384 pixels at most (1 GB); larger hosts get no bitmap.
constexpr int64_t kMaxOffscreenPixels = int64_t(1) << 28;
}

bool SOffscreen::Create(int w, int h) {
  Destroy();
  if (w <= 0 || h <= 0) return false;
  // A width of 641 gives a stride of 644. The size limit counts these padding pixels too.
  const int s = (w + 3) & ~3;
  if (int64_t(s) * h > kMaxOffscreenPixels) return false;
  bits = static_cast<uint32_t*>(std::calloc(size_t(s) * size_t(h), sizeof(uint32_t)));
  if (!bits) return false;
  width = w;
  height = h;
  stride = s;
  return true;
}

bool SOffscreen::TakeOver(SOffscreen& spare, int w, int h) {
  const bool fits = spare.bits && spare.width == w && spare.height == h;
  if (fits) {
    Destroy();
    bits = spare.bits;
    width = spare.width;
    height = spare.height;
    stride = spare.stride;
    // Cleared before spare.Destroy(), which would otherwise free the pixels just taken.
    spare.bits = nullptr;
    spare.width = spare.height = spare.stride = 0;
  }
  spare.Destroy();
  return fits;
}

void SOffscreen::Destroy() {
  std::free(bits);
  bits = nullptr;
  width = height = stride = 0;
}

namespace {
// Moves both origins together, so each pixel keeps its partner: x = -3, w = 10, sx = 0 becomes x =
// 0, w = 7, sx = 3.
bool ClipCopy(int& x, int& y, int& w, int& h, int& sx, int& sy, int srcW, int srcH, int dstW, int dstH) {
  if (sx < 0) { w += sx; x -= sx; sx = 0; }
  if (sy < 0) { h += sy; y -= sy; sy = 0; }
  if (x < 0) { w += x; sx -= x; x = 0; }
  if (y < 0) { h += y; sy -= y; y = 0; }
  if (sx + w > srcW) w = srcW - sx;
  if (sy + h > srcH) h = srcH - sy;
  if (x + w > dstW) w = dstW - x;
  if (y + h > dstH) h = dstH - y;
  return w > 0 && h > 0;
}
}  // namespace

void OffscreenBlit(const SOffscreen& src, SPlayerTarget& dst, int x, int y, int w, int h, int sx, int sy) {
  if (!src.bits || !dst.bits) return;
  if (!ClipCopy(x, y, w, h, sx, sy, src.width, src.height, dst.width, dst.height)) return;
  for (int r = 0; r < h; ++r)
    std::memcpy(dst.bits + size_t(y + r) * size_t(dst.stride) + x, src.bits + size_t(sy + r) * size_t(src.stride) + sx,
                size_t(w) * sizeof(uint32_t));
}

void TargetClear(SPlayerTarget& dst, int x, int y, int w, int h) {
  if (!dst.bits) return;
  // The fill is clipped as a copy of the target onto itself, so a negative edge is cut once.
  int sx = x, sy = y;
  if (!ClipCopy(x, y, w, h, sx, sy, dst.width, dst.height, dst.width, dst.height)) return;
  for (int r = 0; r < h; ++r) {
    uint32_t* p = dst.bits + size_t(y + r) * size_t(dst.stride) + x;
    for (int i = 0; i < w; ++i) p[i] = 0xFFFFFFFFu;
  }
}

void PixelsToRgb(const uint32_t* pixels, int stride, int x, int y, int w, int h, uint8_t* rgb) {
  for (int row = 0; row < h; ++row) {
    const uint32_t* src = pixels + size_t(y + row) * size_t(stride) + size_t(x);
    uint8_t* dst = rgb + size_t(row) * size_t(w) * 3;
    for (int i = 0; i < w; ++i) {
      // White shows through by 255 - alpha: black at alpha 128 becomes 127.
      const uint32_t v = src[i], inv = 255 - (v >> 24);
      dst[3 * i] = uint8_t(std::min<uint32_t>(255, ((v >> 16) & 0xFF) + inv));
      dst[3 * i + 1] = uint8_t(std::min<uint32_t>(255, ((v >> 8) & 0xFF) + inv));
      dst[3 * i + 2] = uint8_t(std::min<uint32_t>(255, (v & 0xFF) + inv));
    }
  }
}
