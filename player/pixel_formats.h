// Screens of other depths than the player's own 32-bit pixels: the pixel
// format codes, the palette map of a palette screen (its colours and the
// inverse table from a colour to its nearest entry), and the conversion of
// 32-bit B, G, R, A pixels into each format, dithered, and back. The player
// renders in 32 bits; a host whose screen has fewer colours converts what it
// blits, so that gradients show as a dither rather than as bands.
#pragma once

#include <cstdint>
#include <vector>

enum EPixelFormat : int {
  kPixelIndex1 = 0,   // palette index, most significant bit first
  kPixelIndex2 = 1,   // palette index, most significant bits first
  kPixelIndex4 = 2,   // palette index, high nibble first
  kPixelIndex8 = 3,   // palette index
  kPixel555 = 4,      // 0RRRRRGGGGGBBBBB, little-endian words
  kPixel565 = 5,      // RRRRRGGGGGGBBBBB, little-endian words
  kPixel24 = 6,       // B, G, R bytes
  kPixel32 = 7,       // B, G, R, A bytes
  kPixel32Other = 8,  // the same as 7
};

enum EDitherMode : int { kDitherNone = 0, kDitherOrdered = 1, kDitherDiffusion = 2 };

// The format of a screen of `depth` bits per pixel: below 8 and 8 an 8-bit
// palette, 16 the 555 words (never 565), 24 and 32 themselves, anything
// else 1 bit.
int PixelFormatForDepth(int depth);
int PixelFormatBits(int format);
inline bool IsPaletteFormat(int format) { return format >= kPixelIndex1 && format <= kPixelIndex8; }
// Bytes of one row of `width` pixels (the width rounded up to 4 pixels).
int PixelFormatRowBytes(int format, int width);

// A palette screen's colours and, for every colour cut to 4 bits a channel,
// the nearest of them.
struct SPaletteMap {
  int count = 0;
  uint32_t colours[256] = {};  // 0xAARRGGBB (B, G, R, A bytes in memory)
  uint8_t inverse[4096] = {};  // by (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4)

  uint8_t NearestIndex(uint32_t argb) const {
    return inverse[((argb >> 4) & 0x0F) | ((argb >> 8) & 0xF0) | ((argb >> 12) & 0xF00)];
  }
};
// Builds the map of `count` colours (at most 256): each cell of the inverse
// table takes the palette entry nearest its colour (the sum of the channel
// differences; a cell's colour is 16 times its index, 255 for the last),
// the first entry of those equally near.
void BuildPaletteMap(SPaletteMap& map, const uint32_t* colours, int count);
// The colours a palette screen of this format is given here (a Linux
// screen has no system palette to read): black and white for 1 bit, four
// greys for 2 bits, the sixteen standard colours for 4 bits, and for 8
// bits the 6 x 6 x 6 colour cube followed by a ramp of greys.
std::vector<uint32_t> StandardPalette(int format);

// Writes w x h pixels of the 32-bit `src` (premultiplied B, G, R, A; its
// pixel (0, 0) at destination (x, y)) into the rows of `dst` at (x, y),
// converted to `format`. The dither's pattern follows the destination's
// coordinates, so that rectangles written apart join without seams.
// Palette formats need `palette`; other bits of a byte that packs several
// pixels are kept.
void WritePixels(int format, const uint32_t* src, int srcStride, uint8_t* dst, int dstRowBytes, int x, int y, int w,
                 int h, int ditherMode, const SPaletteMap* palette);
// Reads w x h pixels at (x, y) of `src` back into 32-bit opaque pixels of
// `dst` (its pixel (0, 0) for (x, y)), as the screen shows them: a 5-bit
// level v as 255 v / 31 (its bits repeated), a palette index as its colour.
void ReadPixels(int format, const uint8_t* src, int srcRowBytes, int x, int y, int w, int h,
                const SPaletteMap* palette, uint32_t* dst, int dstStride);
// The pixels as a screen of `format` shows them: converted and read back in
// place. A 32-bit format leaves them as they are.
void ReducePixels(int format, uint32_t* pixels, int stride, int x, int y, int w, int h, int ditherMode,
                  const SPaletteMap* palette);
