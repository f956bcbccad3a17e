#include "player/pixel_formats.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Ordered dither of 16-bit screens, by (row & 3) * 4 + (x & 3).
constexpr uint8_t kDither4[16] = {7, 0, 5, 1, 2, 6, 4, 3, 4, 3, 7, 2, 0, 6, 1, 5};
// Ordered dither of palette screens (0..15), by (row & 7) * 8 + (x & 7).
constexpr uint8_t kDither8[64] = {0,  8,  0,  8,  1,  9,  15, 7,  10, 6,  2,  14, 11, 7,  3,  13,
                                  4,  14, 10, 2,  5,  15, 11, 1,  12, 4,  12, 6,  13, 3,  5,  9,
                                  1,  9,  15, 7,  2,  10, 0,  6,  11, 7,  3,  13, 12, 8,  4,  12,
                                  5,  15, 9,  1,  6,  14, 10, 0,  13, 3,  11, 5,  14, 2,  4,  8};
// Noise added before error diffusion picks an entry, so that flat areas
// between two entries do not settle into stripes.
constexpr uint8_t kDiffusionNoise[64] = {7, 0, 0, 7, 0, 7, 7, 0, 0, 7, 0, 7, 0, 7, 0, 7, 0, 7, 7, 0, 7, 0,
                                         7, 7, 0, 7, 7, 0, 7, 0, 7, 7, 7, 0, 7, 0, 0, 7, 0, 7, 0, 7, 0, 7,
                                         7, 0, 7, 0, 7, 7, 0, 7, 0, 7, 0, 0, 0, 7, 7, 0, 7, 0, 7, 7};

inline int R(uint32_t p) { return int((p >> 16) & 0xFF); }
inline int G(uint32_t p) { return int((p >> 8) & 0xFF); }
inline int B(uint32_t p) { return int(p & 0xFF); }
inline uint32_t Opaque(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
inline int Nibble(int v) { return v < 0 ? 0 : v >= 256 ? 15 : v >> 4; }
// 5 and 6 bits back to 8 as a screen shows them: 0 black, the top level
// full (the level's bits repeated below themselves).
inline int Expand5(int v) { return v << 3 | v >> 2; }
inline int Expand6(int v) { return v << 2 | v >> 4; }

// A channel of 0..255 as 0..top (the levels' steps of a 5- or 6-bit
// channel: 248 or 252).
inline int Steps(int c, int top) { return (c * top + 127) / 255; }

uint16_t To555(uint32_t p, int x, int row, bool dither) {
  const int r = R(p), g = G(p), b = B(p);
  if (!dither) return uint16_t(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
  // The channel is scaled to the 31 levels' 248 steps first, so that the
  // dither's mean level is the colour's own: without it a dithered picture
  // shows up to 3 % too bright.
  const int d = kDither4[(row & 3) * 4 + (x & 3)];
  auto q = [d](int c) { return std::min((Steps(c, 248) + d) >> 3, 31); };
  return uint16_t(q(r) << 10 | q(g) << 5 | q(b));
}

uint16_t To565(uint32_t p, int x, int row, bool dither) {
  const int r = R(p), g = G(p), b = B(p);
  if (!dither) return uint16_t(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
  const int d = kDither4[(row & 3) * 4 + (x & 3)];
  auto q5 = [d](int c) { return std::min((Steps(c, 248) + d) >> 3, 31); };
  const int g6 = std::min((Steps(g, 252) + d / 2) >> 2, 63);
  return uint16_t(q5(r) << 11 | g6 << 5 | q5(b));
}

uint32_t From555(unsigned v) { return Opaque(Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31)); }

uint32_t From565(unsigned v) { return Opaque(Expand5((v >> 11) & 31), Expand6((v >> 5) & 63), Expand5(v & 31)); }

// One row of palette indices for pixels x .. x + w - 1 of `row`. Error
// diffusion carries its errors in `errors` (two rows of w + 1 pixels, three
// channels each, the current row's first).
void IndexRow(const uint32_t* src, int x, int row, int w, int ditherMode, const SPaletteMap& palette, uint8_t* out,
              std::vector<int>& errors) {
  if (ditherMode == kDitherOrdered) {
    for (int i = 0; i < w; ++i) {
      const uint32_t p = src[i];
      const int d = kDither8[(row & 7) * 8 + ((x + i) & 7)];
      out[i] = palette.inverse[std::min((R(p) + d) >> 4, 15) << 8 | std::min((G(p) + d) >> 4, 15) << 4 |
                               std::min((B(p) + d) >> 4, 15)];
    }
    return;
  }
  if (ditherMode != kDitherDiffusion) {
    for (int i = 0; i < w; ++i) out[i] = palette.NearestIndex(src[i]);
    return;
  }
  const size_t span = size_t(w + 1) * 3;
  int* cur = errors.data();
  int* next = errors.data() + span;
  std::fill(next, next + span, 0);
  for (int i = 0; i < w; ++i) {
    const uint32_t p = src[i];
    const int n = kDiffusionNoise[(row & 7) * 8 + ((x + i) & 7)];
    const int v[3] = {R(p) + cur[i * 3], G(p) + cur[i * 3 + 1], B(p) + cur[i * 3 + 2]};
    const uint8_t index = palette.inverse[Nibble(v[0] + n) << 8 | Nibble(v[1] + n) << 4 | Nibble(v[2] + n)];
    out[i] = index;
    const uint32_t chosen = palette.colours[index];
    const int c[3] = {R(chosen), G(chosen), B(chosen)};
    for (int k = 0; k < 3; ++k) {
      // Kept within a few colours' range, so that a long run of an
      // unreachable colour cannot wind the error up without bound.
      const int e = std::clamp(v[k] - c[k], -510, 510);
      cur[(i + 1) * 3 + k] += e >> 1;
      next[i * 3 + k] += e >> 2;
      next[(i + 1) * 3 + k] += e >> 2;
    }
  }
  // The next row's errors become the current ones.
  std::copy(next, next + span, cur);
}

}  // namespace

int PixelFormatForDepth(int depth) {
  // A 15-bit screen takes the same 555 words as a 16-bit one, and deeper
  // screens than 32 bits the 32-bit pixels.
  if (depth <= 8) return kPixelIndex8;
  if (depth <= 16) return kPixel555;
  if (depth <= 24) return kPixel24;
  return kPixel32;
}

int PixelFormatBits(int format) {
  switch (format) {
    case kPixelIndex1: return 1;
    case kPixelIndex2: return 2;
    case kPixelIndex4: return 4;
    case kPixelIndex8: return 8;
    case kPixel555:
    case kPixel565: return 16;
    case kPixel24: return 24;
    default: return 32;
  }
}

int PixelFormatRowBytes(int format, int width) {
  const int rounded = (std::max(width, 0) + 3) & ~3;
  return (PixelFormatBits(format) * rounded + 7) / 8;
}

void BuildPaletteMap(SPaletteMap& map, const uint32_t* colours, int count) {
  map.count = std::clamp(count, 0, 256);
  for (int i = 0; i < map.count; ++i) map.colours[i] = colours[i] | 0xFF000000u;
  std::fill(std::begin(map.inverse), std::end(map.inverse), 0);
  if (map.count == 0) return;
  // Every cell takes its nearest entry (the sum of the channel differences
  // from the cell's colour; the first entry of those equally near). A
  // search that stops once every cell has some entry leaves cells far from
  // their nearest one; the whole search costs about a million steps, once
  // a palette.
  auto cellValue = [](int i) { return i == 15 ? 255 : i * 16; };
  for (int cell = 0; cell < 4096; ++cell) {
    const int r = cellValue(cell >> 8), g = cellValue((cell >> 4) & 15), b = cellValue(cell & 15);
    int best = 1 << 30;
    for (int e = 0; e < map.count; ++e) {
      const uint32_t c = map.colours[e];
      const int d = std::abs(R(c) - r) + std::abs(G(c) - g) + std::abs(B(c) - b);
      if (d < best) {
        best = d;
        map.inverse[cell] = uint8_t(e);
      }
    }
  }
}

std::vector<uint32_t> StandardPalette(int format) {
  std::vector<uint32_t> out;
  switch (format) {
    case kPixelIndex1:
      out = {Opaque(0, 0, 0), Opaque(255, 255, 255)};
      break;
    case kPixelIndex2:
      for (int i = 0; i < 4; ++i) out.push_back(Opaque(i * 85, i * 85, i * 85));
      break;
    case kPixelIndex4: {
      static const uint8_t kColours[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                              {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                              {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                              {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
      for (const auto& c : kColours) out.push_back(Opaque(c[0], c[1], c[2]));
      break;
    }
    default:
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b) out.push_back(Opaque(r * 51, g * 51, b * 51));
      // Greys between the cube's own six.
      for (int i = 1; out.size() < 256; ++i) {
        const int v = i * 255 / 41;
        if (v % 51) out.push_back(Opaque(v, v, v));
        if (i > 255) break;
      }
      break;
  }
  return out;
}

void WritePixels(int format, const uint32_t* src, int srcStride, uint8_t* dst, int dstRowBytes, int x, int y, int w,
                 int h, int ditherMode, const SPaletteMap* palette) {
  if (!src || !dst || w <= 0 || h <= 0 || x < 0 || y < 0) return;
  if (IsPaletteFormat(format) && (!palette || palette->count == 0)) return;
  std::vector<uint8_t> indices(IsPaletteFormat(format) ? size_t(w) : 0);
  std::vector<int> errors(ditherMode == kDitherDiffusion ? size_t(w + 1) * 6 : 0, 0);
  const bool dither = ditherMode != kDitherNone;
  for (int r = 0; r < h; ++r) {
    const uint32_t* s = src + size_t(r) * size_t(srcStride);
    uint8_t* d = dst + size_t(y + r) * size_t(dstRowBytes);
    const int row = y + r;
    switch (format) {
      case kPixelIndex1:
      case kPixelIndex2:
      case kPixelIndex4: {
        IndexRow(s, x, row, w, ditherMode, *palette, indices.data(), errors);
        const int bits = PixelFormatBits(format);
        const unsigned low = (1u << bits) - 1;
        for (int i = 0; i < w; ++i) {
          const int bit = (x + i) * bits;
          const int shift = 8 - bits - bit % 8;
          uint8_t& byte = d[bit / 8];
          byte = uint8_t((byte & ~(low << shift)) | ((indices[size_t(i)] & low) << shift));
        }
        break;
      }
      case kPixelIndex8:
        IndexRow(s, x, row, w, ditherMode, *palette, d + x, errors);
        break;
      case kPixel555:
      case kPixel565:
        for (int i = 0; i < w; ++i) {
          const uint16_t v = format == kPixel555 ? To555(s[i], x + i, row, dither) : To565(s[i], x + i, row, dither);
          d[(x + i) * 2] = uint8_t(v);
          d[(x + i) * 2 + 1] = uint8_t(v >> 8);
        }
        break;
      case kPixel24:
        for (int i = 0; i < w; ++i) {
          uint8_t* p = d + (x + i) * 3;
          p[0] = uint8_t(B(s[i]));
          p[1] = uint8_t(G(s[i]));
          p[2] = uint8_t(R(s[i]));
        }
        break;
      default:
        std::memcpy(d + size_t(x) * 4, s, size_t(w) * 4);
        break;
    }
  }
}

void ReadPixels(int format, const uint8_t* src, int srcRowBytes, int x, int y, int w, int h,
                const SPaletteMap* palette, uint32_t* dst, int dstStride) {
  if (!src || !dst || w <= 0 || h <= 0 || x < 0 || y < 0) return;
  if (IsPaletteFormat(format) && !palette) return;
  for (int r = 0; r < h; ++r) {
    const uint8_t* s = src + size_t(y + r) * size_t(srcRowBytes);
    uint32_t* d = dst + size_t(r) * size_t(dstStride);
    switch (format) {
      case kPixelIndex1:
      case kPixelIndex2:
      case kPixelIndex4:
      case kPixelIndex8: {
        const int bits = PixelFormatBits(format);
        const unsigned low = (1u << bits) - 1;
        for (int i = 0; i < w; ++i) {
          const int bit = (x + i) * bits;
          const unsigned index = (s[bit / 8] >> (8 - bits - bit % 8)) & low;
          d[i] = int(index) < palette->count ? palette->colours[index] : 0xFF000000u;
        }
        break;
      }
      case kPixel555:
      case kPixel565:
        for (int i = 0; i < w; ++i) {
          const unsigned v = unsigned(s[(x + i) * 2]) | unsigned(s[(x + i) * 2 + 1]) << 8;
          d[i] = format == kPixel555 ? From555(v) : From565(v);
        }
        break;
      case kPixel24:
        for (int i = 0; i < w; ++i) {
          const uint8_t* p = s + (x + i) * 3;
          d[i] = Opaque(p[2], p[1], p[0]);
        }
        break;
      default:
        std::memcpy(d, s + size_t(x) * 4, size_t(w) * 4);
        break;
    }
  }
}

void ReducePixels(int format, uint32_t* pixels, int stride, int x, int y, int w, int h, int ditherMode,
                  const SPaletteMap* palette) {
  if (format == kPixel32 || format == kPixel32Other || !pixels || w <= 0 || h <= 0 || x < 0 || y < 0) return;
  // A strip of the screen's format from the left edge (packed pixels and
  // the dither keep their columns), its first row in the dither's row
  // phase of y.
  const int phase = y & 7;
  const int rowBytes = PixelFormatRowBytes(format, x + w);
  std::vector<uint8_t> strip(size_t(rowBytes) * size_t(h + phase));
  uint32_t* area = pixels + size_t(y) * size_t(stride) + x;
  WritePixels(format, area, stride, strip.data(), rowBytes, x, phase, w, h, ditherMode, palette);
  ReadPixels(format, strip.data(), rowBytes, x, phase, w, h, palette, area, stride);
}
