// Bitmap filters of placed objects (PlaceObject3 filter lists): the records
// as the player keeps them, how far each reaches beyond what it filters, and
// the filtering of a layer of premultiplied pixels.
#pragma once

#include <cstdint>
#include <vector>

struct SStreamCursor;

struct SPlayerFilter {
  // Kinds as the records number them.
  enum Kind : uint8_t {
    kDropShadow = 0,
    kBlur = 1,
    kGlow = 2,
    kBevel = 3,
    kGradientGlow = 4,
    kConvolution = 5,
    kColorMatrix = 6,
    kGradientBevel = 7,
  };
  uint8_t kind = kBlur;
  uint8_t passes = 1;
  bool inner = false;
  bool knockout = false;
  bool composite = true;  // the object is drawn with its filter ("hide object" clears it)
  bool onTop = false;
  // Stage pixels, radians, and strength as a factor (1 = 100%).
  float blurX = 0, blurY = 0, angle = 0, distance = 0, strength = 1;
  uint8_t colour[4] = {0, 0, 0, 255};     // R, G, B, A: shadow, glow, bevel shadow
  uint8_t highlight[4] = {255, 255, 255, 255};
  // Gradient glow and bevel.
  uint8_t stopCount = 0;
  uint8_t stopRatios[16] = {};
  uint8_t stopColours[16][4] = {};
  // Convolution.
  uint8_t columns = 0, rows = 0;
  float divisor = 1, bias = 0;
  bool clamp = true, preserveAlpha = true;
  uint8_t defaultColour[4] = {0, 0, 0, 0};
  std::vector<float> kernel;
  // Colour matrix: four rows of R, G, B, A multipliers and an offset.
  float matrix[20] = {};

  bool operator==(const SPlayerFilter&) const = default;
};

// Reads a filter list (count byte first) at the cursor. A filter of unknown
// kind ends the list there (those read before it are kept) and moves the
// cursor to the end of the tag, as nothing after it can be found.
void ReadFilterList(SStreamCursor& c, std::vector<SPlayerFilter>& out);

// How far the filters reach beyond the pixels they filter, in device pixels
// when one stage pixel is `scale` device pixels.
struct SFilterReach {
  int x = 0, y = 0;
};
SFilterReach FilterListReach(const std::vector<SPlayerFilter>& filters, double scale);

// Filters a layer of premultiplied B, G, R, A pixels (0xAARRGGBB words) in
// place, the filters one after the other; pixels outside the layer count as
// transparent.
void ApplyFilterList(const std::vector<SPlayerFilter>& filters, double scale, uint32_t* pixels, int width,
                     int height, int stride);
