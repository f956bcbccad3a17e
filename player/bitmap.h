// The player's decoded bitmap and the decoding of every bitmap tag.
#pragma once

#include <cstdint>

// Depth codes 0..5 are 1, 2, 4, 8, 16 (5-5-5) and 32 bits per pixel; codes
// 0..3 index the palette (entries blue, green, red, alpha). A 32-bit pixel is
// the little-endian word 0xAARRGGBB; rows run top to bottom.
struct SBitmapCore {
  uint8_t* pixels = nullptr;
  uint32_t* palette = nullptr;  // [0] = entry count, then 256 entries
  int depthCode = 0;
  int width = 0;
  int height = 0;
  int rowBytes = 0;
  int lockCount = 0;
  bool hasAlpha = false;
  // Pixels and palette owned by someone else (the editor's bitmaps).
  bool borrowed = false;

  bool Init(int code, int w, int h, const uint32_t* pal);
  void Free();
  bool HasPixels() const { return pixels != nullptr; }
  // Four channels blue, green, red, alpha of the pixel at (x, y), clamped
  // into the bitmap: lo = blue | green << 16, hi = red | alpha << 16.
  void GetPixel(int x, int y, uint32_t& lo, uint32_t& hi) const;
  // 16.16 coordinates, weights in eighths from the 8 x 8 table.
  void GetPixelBilinear(int32_t x, int32_t y, uint32_t& lo, uint32_t& hi) const;
  uint32_t PaletteEntry(int index) const;
};

// The largest bitmap the player decodes, in pixels; larger ones stay empty.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 25;

int BitmapRowBytes(int depthCode, int width);
void SwapPixelBytes(uint8_t* bytes, uint32_t count, int depthCode);
// The four weights (top-left, top-right, bottom-left, bottom-right) for
// fractions in eighths; they sum to 8.
const uint8_t* BilinearWeights(int fx, int fy);

// JPEG tables of a movie (the body of its JPEGTables tag).
struct SJpegTables {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// Decodes a whole bitmap tag (header included) into bm; tables serve
// DefineBits. Leaves bm without pixels when nothing could be decoded.
void DecodeBitmapTag(SBitmapCore& bm, const uint8_t* tag, uint32_t size, const SJpegTables* tables);

// Decodes a JPEG stream (optionally preceded by a tables stream) into a
// 32-bit opaque bitmap. Returns false when nothing was decoded.
bool DecodeJpeg(SBitmapCore& bm, const uint8_t* tables, uint32_t tablesSize, const uint8_t* data, uint32_t size);
