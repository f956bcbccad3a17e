// The pixel operations that turn a source image into the one shown and
// exported (crop, resample, a 3x3 effect, colour adjustments, a transparent
// key colour, fewer bits per channel, fewer colours, premultiplied alpha),
// and a few more on the same rasters: compositing, filling, comparing and
// drawing with a checkerboard behind transparent parts.
//
// Pixels are 32-bit words 0xAARRGGBB (bytes blue, green, red, alpha), rows
// top first, width x height words without padding. Operations that change
// the size take the array with its width and height and update all three.
#pragma once

#include <vector>

#include "platform/types.h"

class CCanvas;

// One 3x3 effect of the table: a divisor of 0 makes a rank filter whose
// mode is the bias (0 largest, 1 smallest, 2 speckle, 3 median).
struct ImageEffectKernel {
  const char16_t* name;
  int weights[9];
  int divisor;
  int bias;
};
// "Soften", "Sharpen", "Engrave", "Emboss", "Edges", "Max", "Min",
// "Speckle", "Despeckle"; effect number n is entry n - 1.
inline constexpr int kImageEffectCount = 9;
const ImageEffectKernel& GetImageEffectKernel(int index);

// Cuts the margins off (negative margins count as 0; a side that would
// vanish keeps one pixel).
void CropPixels(std::vector<DWORD>& pixels, LONG& width, LONG& height, LONG left, LONG top, LONG right, LONG bottom);
// Keeps only the rectangle (limited to the raster; empty when nothing is left).
void CutToRect(std::vector<DWORD>& pixels, LONG& width, LONG& height, LONG x, LONG y, LONG w, LONG h);
// Nearest pixel, or area averaging with `smooth`. `source` and `dest` may be
// the same buffer only when neither side grows (then nothing happens).
void ResamplePixels(const DWORD* source, LONG sourceWidth, LONG sourceHeight, DWORD* dest, LONG destWidth,
                    LONG destHeight, bool smooth);
void ResizePixels(std::vector<DWORD>& pixels, LONG& width, LONG& height, LONG newWidth, LONG newHeight, bool smooth);
// Nothing for a factor of exactly 1 or a negative one.
void ScalePixels(std::vector<DWORD>& pixels, LONG& width, LONG& height, double factor, bool smooth);
// One table effect (number 1..9; 0 does nothing) blended by `strength`
// (1 the full effect); alpha untouched.
void ApplyImageEffect(DWORD* pixels, LONG width, LONG height, double strength, int effect);
// Brightness, contrast, midtone, saturation and lightness in -1..1, the hue
// shift in degrees.
void AdjustColours(DWORD* pixels, size_t count, double brightness, double contrast, double midtone, bool invert,
                   double hue, double saturation, double lightness);
double AdjustLevel(double x, double brightness, double contrast, double midtone, bool invert);
// Pixels within 255 - (alpha of key) of the key colour become transparent.
void KeyOutColour(DWORD* pixels, size_t count, bool enabled, DWORD key);
// Each colour channel down to 1..7 bits (other counts do nothing).
void PosterizePixels(DWORD* pixels, size_t count, int bits);
// At most `colours` colours (1..256, never fewer than 6 kept apart; other
// counts do nothing), alpha included.
void ReduceColours(DWORD* pixels, size_t count, int colours);
// Straight to premultiplied; true when any pixel was not opaque.
bool PremultiplyPixels(DWORD* pixels, size_t count);
// Premultiplied to straight; true when any pixel changed.
bool UnpremultiplyPixels(DWORD* pixels, size_t count);
// Draws the source over the destination at (x, y); true when they overlap.
bool CompositePixels(DWORD* dest, LONG destWidth, LONG destHeight, LONG x, LONG y, const DWORD* source,
                     LONG sourceWidth, LONG sourceHeight);
// Fills the part of the rectangle inside the raster; false when none is.
bool FillPixelRect(DWORD* pixels, LONG width, LONG height, LONG x, LONG y, LONG w, LONG h, DWORD word);
bool AllPixelsEqual(const DWORD* pixels, size_t count, DWORD word);
// Each pixel's alpha becomes the byte of the same index (nothing without bytes).
void SetAlphaBytes(DWORD* pixels, size_t count, const std::vector<BYTE>& alpha);
// Draws the pixels into `dest` over a 4 x 4 checkerboard where they are
// not opaque; keeps the aspect ratio (centred) when asked; tiled draws a
// 3 x 3 grid of copies at three quarters of the size. False when nothing
// was drawn.
bool DrawPixels(const DWORD* pixels, LONG width, LONG height, CCanvas& dc, const CRect& dest, bool keepAspect,
                bool smooth, bool tiled);
// Where DrawPixels puts an image of that size in `dest`.
CRect DrawnPixelRect(LONG width, LONG height, const CRect& dest, bool keepAspect);
