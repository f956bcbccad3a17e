/*
 * Works on rasters of 32-bit ARGB words, rows top first and without padding: cuts, resizes,
 * filters, recolours, blends and draws them. The functions that take a vector change the buffer
 * together with its width and height, so the three must agree on entry; those that take a pointer
 * trust the caller's size. Scaling runs from ScalePixels through ResizePixels into ResamplePixels,
 * which DrawPixels also uses to shrink before output. Colours are straight, except between
 * PremultiplyPixels and UnpremultiplyPixels, so compositing and drawing belong outside that pair.
 * No state is kept between calls.
 */
#include "imaging/pixel_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/values/color.h"
#include "base/values/scalar.h"
#include "imaging/hextree.h"
#include "platform/canvas.h"

namespace {

// The order is part of the interface: ApplyImageEffect takes effect n from entry n - 1. A divisor
// of 0 marks a rank filter instead of a weighted sum, and the last number then selects the kind: 0
// maximum, 1 minimum, 2 the extreme farther from the mean, 3 median. The weights of 1 there pass
// the neighbours through unchanged.
constexpr ImageEffectKernel kKernels[kImageEffectCount] = {
    {u"Soften", {1, 2, 1, 2, 0, 2, 1, 2, 1}, 12, 0},
    {u"Sharpen", {-1, -2, -1, -2, 14, -2, -1, -2, -1}, 2, 0},
    {u"Engrave", {2, 1, 0, 1, 0, -1, 0, -1, -2}, 1, 128},
    {u"Emboss", {-2, -1, 0, -1, 0, 1, 0, 1, 2}, 1, 128},
    {u"Edges", {1, 2, 1, 2, -12, 2, 1, 2, 1}, 1, 0},
    {u"Max", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 0},
    {u"Min", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 1},
    {u"Speckle", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 2},
    {u"Despeckle", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 3},
};

inline int Chan(DWORD p, int shift) { return int((p >> shift) & 0xFF); }
inline int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
// Each argument must already be 0 to 255; a larger or negative one would spill into the
// neighbouring channels, hence the Clamp255 calls around computed values.
inline DWORD Pack(int a, int r, int g, int b) {
  return (DWORD(a) << 24) | (DWORD(r) << 16) | (DWORD(g) << 8) | DWORD(b);
}

// Moves the rectangle's rows to the front of the buffer, first row first.
void KeepRect(std::vector<DWORD>& pixels, LONG width, LONG x, LONG y, LONG w, LONG h) {
  DWORD* data = pixels.data();
  // Source and target overlap, so this needs memmove and ascending rows: a row's target never lies
  // behind its source, and rows still to be moved are not overwritten. The rectangle must lie
  // inside the raster.
  for (LONG i = 0; i < h; ++i)
    std::memmove(data + size_t(i) * size_t(w), data + (size_t(y) + size_t(i)) * size_t(width) + size_t(x),
                 size_t(w) * sizeof(DWORD));
  pixels.resize(size_t(w) * size_t(h));
  pixels.shrink_to_fit();
}

// The source lines and weights one destination line covers.
struct SSpan {
  // Index of the first source line; weights[k] belongs to line first + k.
  LONG first = 0;
  std::vector<double> weights;
};

std::vector<SSpan> AreaSpans(LONG sourceSize, LONG destSize) {
  const double scale = double(sourceSize) / double(destSize);
  std::vector<SSpan> spans(static_cast<size_t>(destSize));
  for (LONG j = 0; j < destSize; ++j) {
    const double y0 = j * scale, y1 = y0 + scale;
    const LONG r0 = LONG(y0), r1 = LONG(y1);
    SSpan& s = spans[size_t(j)];
    s.first = r0;
    const double firstWeight = 1.0 - (y0 - r0), lastWeight = y1 - r1;
    if (r0 == r1) {
      // The span lies within one source line, so the size of its single weight does not matter:
      // ResamplePixels divides by the sum of the weights and it cancels out.
      s.weights.push_back(firstWeight + lastWeight);
    } else {
      s.weights.push_back(firstWeight);
      for (LONG r = r0 + 1; r < r1; ++r) s.weights.push_back(1.0);
      s.weights.push_back(lastWeight);
    }
  }
  return spans;
}

}  // namespace

const ImageEffectKernel& GetImageEffectKernel(int index) {
  // An index outside the table gives the nearest entry, so an unknown effect number still yields a
  // usable kernel.
  return kKernels[std::clamp(index, 0, kImageEffectCount - 1)];
}

// Takes margins, not a rectangle: negative ones count as 0, and at least one column and one row
// remain. With width 10, left 4 and right 8 the remaining width would be -2, so the single column
// 4 is kept.
void CropPixels(std::vector<DWORD>& pixels, LONG& width, LONG& height, LONG left, LONG top, LONG right,
                LONG bottom) {
  left = std::max<LONG>(left, 0);
  top = std::max<LONG>(top, 0);
  right = std::max<LONG>(right, 0);
  bottom = std::max<LONG>(bottom, 0);
  // None of the four is negative by now, so their OR is 0 only when all of them are 0.
  if ((left | top | right | bottom) == 0 || pixels.empty() || width <= 0 || height <= 0) return;
  // Margins wider than the raster leave the last column or row.
  left = std::min(left, width - 1);
  top = std::min(top, height - 1);
  LONG w = width - left - right, h = height - top - bottom;
  if (w <= 0) w = 1;
  if (h <= 0) h = 1;
  KeepRect(pixels, width, left, top, w, h);
  width = w;
  height = h;
}

// Takes a rectangle, unlike CropPixels, and may leave nothing: when no pixel remains the buffer is
// released and both sizes become 0.
void CutToRect(std::vector<DWORD>& pixels, LONG& width, LONG& height, LONG x, LONG y, LONG w, LONG h) {
  if (x == 0 && y == 0 && w == width && h == height) return;
  x = std::clamp<LONG>(x, 0, width);
  y = std::clamp<LONG>(y, 0, height);
  // Relies on x being clamped first: width - x is then 0 or more, and x equal to width leads to
  // the empty result below.
  w = std::min(w, width - x);
  h = std::min(h, height - y);
  if (w <= 0 || h <= 0) {
    pixels = std::vector<DWORD>();
    width = height = 0;
    return;
  }
  KeepRect(pixels, width, x, y, w, h);
  width = w;
  height = h;
}

// With `smooth` every destination pixel is the weighted mean of the source area it covers;
// otherwise one source pixel is picked. The source may be the destination only if neither side
// grows. Bad sizes or null pointers leave the destination untouched.
void ResamplePixels(const DWORD* source, LONG sw, LONG sh, DWORD* dest, LONG dw, LONG dh, bool smooth) {
  if (!source || !dest || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (sw == dw && sh == dh) {
    if (source != dest) std::memcpy(dest, source, size_t(sw) * size_t(sh) * sizeof(DWORD));
    return;
  }
  // Growing in place would overwrite source pixels before they are read; ResizePixels passes a
  // second buffer for that case.
  if (source == dest && (dw > sw || dh > sh)) return;
  const double sx = double(sw) / dw, sy = double(sh) / dh;
  if (!smooth) {
    std::vector<LONG> columns(static_cast<size_t>(dw));
    // Works in place too: when shrinking, the chosen column and row are never below the
    // destination's own, so reads stay at or ahead of writes. From 4 columns to 2 the step is 2
    // and columns 0 and 2 are taken.
    for (LONG i = 0; i < dw; ++i) columns[size_t(i)] = std::min<LONG>(ClampRound(i * sx), sw - 1);
    for (LONG j = 0; j < dh; ++j) {
      const DWORD* row = source + size_t(std::min<LONG>(ClampRound(j * sy), sh - 1)) * size_t(sw);
      DWORD* out = dest + size_t(j) * size_t(dw);
      for (LONG i = 0; i < dw; ++i) out[i] = row[columns[size_t(i)]];
    }
    return;
  }
  const std::vector<SSpan> rows = AreaSpans(sh, dh), cols = AreaSpans(sw, dw);
  // Destination rows only ever read source rows at or below their own
  // index when shrinking in place, so going top to bottom is safe; a row
  // that is read later is kept aside before it is overwritten.
  std::vector<double> acc(size_t(dw) * 4);
  std::vector<double> colWeightSum(static_cast<size_t>(dw));
  for (LONG i = 0; i < dw; ++i) {
    double s = 0;
    for (double w : cols[size_t(i)].weights) s += w;
    colWeightSum[size_t(i)] = s;
  }
  std::vector<DWORD> copy;
  const DWORD* src = source;
  // A smooth in-place shrink reads from a full copy, because a source row on the border of two
  // spans is needed again after the first of them has been written.
  if (source == dest) {
    copy.assign(source, source + size_t(sw) * size_t(sh));
    src = copy.data();
  }
  for (LONG j = 0; j < dh; ++j) {
    const SSpan& rs = rows[size_t(j)];
    std::fill(acc.begin(), acc.end(), 0.0);
    double rowWeightSum = 0;
    for (size_t k = 0; k < rs.weights.size(); ++k) {
      const double rw = rs.weights[k];
      rowWeightSum += rw;
      // Skips the zero weight AreaSpans may put on a line past the end; the min below also holds
      // the index inside when rounding leaves a tiny weight there.
      if (rw == 0) continue;
      const DWORD* line = src + size_t(std::min<LONG>(rs.first + LONG(k), sh - 1)) * size_t(sw);
      for (LONG i = 0; i < dw; ++i) {
        const SSpan& cs = cols[size_t(i)];
        double a = 0, r = 0, g = 0, b = 0;
        for (size_t m = 0; m < cs.weights.size(); ++m) {
          const double cw = cs.weights[m];
          if (cw == 0) continue;
          const DWORD p = line[std::min<LONG>(cs.first + LONG(m), sw - 1)];
          a += cw * Chan(p, 24);
          r += cw * Chan(p, 16);
          g += cw * Chan(p, 8);
          b += cw * Chan(p, 0);
        }
        double* o = &acc[size_t(i) * 4];
        o[0] += rw * a;
        o[1] += rw * r;
        o[2] += rw * g;
        o[3] += rw * b;
      }
    }
    DWORD* out = dest + size_t(j) * size_t(dw);
    for (LONG i = 0; i < dw; ++i) {
      // Dividing by the weights actually summed keeps a flat area at its own value, whatever the
      // scale. Alpha is averaged like the colours, which are not weighted by it.
      const double total = rowWeightSum * colWeightSum[size_t(i)];
      const double* o = &acc[size_t(i) * 4];
      if (total <= 0) {
        out[i] = 0;
        continue;
      }
      out[i] = Pack(Clamp255(ClampRound(o[0] / total)), Clamp255(ClampRound(o[1] / total)),
                    Clamp255(ClampRound(o[2] / total)), Clamp255(ClampRound(o[3] / total)));
    }
  }
}

// Sizes of 0 or less release the pixels and are stored as 0. An empty raster that grows becomes
// all zero words, since ResamplePixels then returns without writing.
void ResizePixels(std::vector<DWORD>& pixels, LONG& width, LONG& height, LONG newWidth, LONG newHeight, bool smooth) {
  if (width == newWidth && height == newHeight) return;
  if (newWidth <= 0 || newHeight <= 0) {
    pixels = std::vector<DWORD>();
    width = std::max<LONG>(newWidth, 0);
    height = std::max<LONG>(newHeight, 0);
    return;
  }
  // Growth on either side needs a new buffer, even if the other side shrinks.
  if (newWidth > width || newHeight > height) {
    std::vector<DWORD> grown(size_t(newWidth) * size_t(newHeight));
    ResamplePixels(pixels.data(), width, height, grown.data(), newWidth, newHeight, smooth);
    pixels = std::move(grown);
  } else {
    // The result fills the front of the old buffer, so the resize must come after it.
    ResamplePixels(pixels.data(), width, height, pixels.data(), newWidth, newHeight, smooth);
    pixels.resize(size_t(newWidth) * size_t(newHeight));
    pixels.shrink_to_fit();
  }
  width = newWidth;
  height = newHeight;
}

// A negative factor is ignored, while 0 shrinks to a single pixel, as neither side goes below 1.
void ScalePixels(std::vector<DWORD>& pixels, LONG& width, LONG& height, double factor, bool smooth) {
  if (factor == 1.0 || factor < 0) return;
  const LONG w = std::max<LONG>(1, ClampRound(factor * std::max<LONG>(width, 1)));
  const LONG h = std::max<LONG>(1, ClampRound(factor * std::max<LONG>(height, 1)));
  ResizePixels(pixels, width, height, w, h, smooth);
}

// Filters the three colour channels with a 3 by 3 neighbourhood and keeps alpha. `effect` counts
// from 1, and 0 means none. `strength` blends between the old value (0) and the filtered one (1);
// beyond 1 it exaggerates the change, and the result is clamped.
void ApplyImageEffect(DWORD* pixels, LONG width, LONG height, double strength, int effect) {
  if (effect == 0 || std::fabs(strength) < 1e-10 || !pixels || width <= 0 || height <= 0) return;
  const ImageEffectKernel& k = GetImageEffectKernel(effect - 1);
  const size_t gw = size_t(width) + 2, gh = size_t(height) + 2;
  // A copy with a border one cell wide, three ints a cell. Neighbours are read from here, so
  // pixels already written do not affect later ones, and edge pixels need no special case.
  std::vector<int> grid(gw * gh * 3);
  auto cell = [&](size_t x, size_t y) { return &grid[(y * gw + x) * 3]; };
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      const DWORD p = pixels[size_t(y) * size_t(width) + size_t(x)];
      int* c = cell(size_t(x) + 1, size_t(y) + 1);
      c[0] = Chan(p, 16);
      c[1] = Chan(p, 8);
      c[2] = Chan(p, 0);
    }
  for (size_t y = 1; y + 1 < gh; ++y) {
    std::memcpy(cell(0, y), cell(1, y), 3 * sizeof(int));
    std::memcpy(cell(gw - 1, y), cell(gw - 2, y), 3 * sizeof(int));
  }
  // Must follow the loop over the side columns: copying whole rows, border cells included, also
  // fills the four corners.
  std::memcpy(cell(0, 0), cell(0, 1), gw * 3 * sizeof(int));
  std::memcpy(cell(0, gh - 1), cell(0, gh - 2), gw * 3 * sizeof(int));
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      DWORD& p = pixels[size_t(y) * size_t(width) + size_t(x)];
      int out[3];
      for (int ch = 0; ch < 3; ++ch) {
        int values[9];
        int sum = 0;
        for (int n = 0; n < 9; ++n) {
          const int v = cell(size_t(x) + size_t(n % 3), size_t(y) + size_t(n / 3))[ch] * k.weights[n];
          values[n] = v;
          sum += v;
        }
        int value;
        if (k.divisor != 0) {
          // Half the divisor is added for rounding. With the second entry a flat area of 100 sums
          // to 200, and (200 + 1) / 2 gives 100 back, since its weights add up to its divisor.
          value = (sum + k.divisor / 2) / k.divisor + k.bias;
        } else if (k.bias == 0) {
          value = *std::max_element(values, values + 9);
        } else if (k.bias == 1) {
          value = *std::min_element(values, values + 9);
        } else if (k.bias == 3) {
          std::nth_element(values, values + 4, values + 9);
          value = values[4];
        } else {
          // Eight neighbours of 10 and one of 100 sum to 180, giving a mean of 20; 100 is 80 away
          // and 10 only 10 away, so 100 wins. A tie takes the lower value.
          const int mean = (sum + 4) / 9;
          const int hi = *std::max_element(values, values + 9), lo = *std::min_element(values, values + 9);
          value = hi - mean > mean - lo ? hi : lo;
        }
        const int own = Chan(p, 16 - 8 * ch);
        out[ch] = Clamp255(ClampRound(strength * value + (1.0 - strength) * own));
      }
      p = Pack(Chan(p, 24), out[0], out[1], out[2]);
    }
}

// Maps one channel level from 0 to 1 in a fixed order: invert, midtone (p3), contrast (p2),
// brightness (p1). The steps do not commute, so reordering them changes the result. Values may
// leave the range on the way and are clamped only at the end.
double AdjustLevel(double x, double p1, double p2, double p3, bool invert) {
  double v = invert ? 1.0 - x : x;
  if (p3 != 0) {
    // u is where the middle level 0.5 lands, with straight lines from there to 0 and 1, which stay
    // put. A p3 of 0.5 gives u = 0.75, so 0.5 becomes 0.75 and 0.25 becomes 0.375.
    const double u = (p3 + 1.0) / 2.0;
    v = v <= 0.5 ? 2.0 * v * u : u + (2.0 * v - 1.0) * (1.0 - u);
  }
  if (p2 < 0) {
    v = (v - 0.5) * (1.0 + p2) + 0.5;
  } else if (p2 > 0) {
    // Steepens the line around 0.5: a p2 of 0.5 doubles the slope and takes 0.6 to 0.7. The lower
    // bound on the divisor limits the slope to 256 and avoids a division by zero at p2 = 1.
    v = (v - 0.5) / std::max(1.0 - p2, 1.0 / 256.0) + 0.5;
  }
  if (p1 > 0) {
    // Moves the level the share p1 of the way to 1: 0.2 with p1 = 0.5 becomes 0.6. Negative values
    // scale towards 0 in the same way.
    v = v + p1 * (1.0 - v);
  } else if (p1 < 0) {
    v = v * (1.0 + p1);
  }
  return std::clamp(v, 0.0, 1.0);
}

// Hue, saturation and lightness come first, and the levels then work on their result. Each pass is
// skipped when its settings are neutral, which spares untouched pixels the rounding of a trip
// through HSV. Alpha is kept.
void AdjustColours(DWORD* pixels, size_t count, double brightness, double contrast, double midtone, bool invert,
                   double hue, double saturation, double lightness) {
  const bool huePass = hue != 0 || saturation != 0 || lightness != 0;
  const bool levelPass = brightness != 0 || contrast != 0 || midtone != 0 || invert;
  if (!huePass && !levelPass) return;
  for (size_t i = 0; i < count; ++i) {
    const DWORD p = pixels[i];
    double r = Chan(p, 16), g = Chan(p, 8), b = Chan(p, 0);
    if (huePass) {
      double h = 0, s = 0, v = 0;
      CColorToHSV(r, g, b, h, s, v);
      h += hue;
      if (saturation != 0) {
        // A nearly grey pixel has no meaningful hue, so it is made fully grey instead of having a
        // tint amplified.
        if (s < 1.0 / 256.0) {
          s = 0;
        } else if (saturation > 255.0 / 256.0) {
          // Close to 1 the division in the next branch would blow up, so the saturation is set to
          // full directly.
          s = 1;
        } else if (saturation > 0) {
          s = s / (1.0 - saturation);
        } else {
          s = s * (1.0 + saturation);
        }
      }
      if (lightness > 0) {
        v = v + lightness * (1.0 - v);
      } else if (lightness < 0) {
        v = (1.0 + lightness) * v;
      }
      h = std::fmod(h + 360.0, 360.0);
      if (h < 0) h += 360.0;
      HSVToRGB(h, std::clamp(s, 0.0, 1.0), std::clamp(v, 0.0, 1.0), r, g, b);
    }
    if (levelPass) {
      r = 255.0 * AdjustLevel(r / 255.0, brightness, contrast, midtone, invert);
      g = 255.0 * AdjustLevel(g / 255.0, brightness, contrast, midtone, invert);
      b = 255.0 * AdjustLevel(b / 255.0, brightness, contrast, midtone, invert);
    }
    pixels[i] = Pack(Chan(p, 24), Clamp255(ClampRound(r)), Clamp255(ClampRound(g)), Clamp255(ClampRound(b)));
  }
}

// Makes pixels near the key colour see-through by clearing their alpha; their colour bits stay.
void KeyOutColour(DWORD* pixels, size_t count, bool enabled, DWORD key) {
  if (!enabled) return;
  // The key's alpha byte carries the tolerance: 255 means an exact match, and 0 matches every
  // colour. An alpha of 245 gives t = 10 and a limit of 300 for the squared distance, so a pixel
  // 17 off in one channel (289) matches and one 18 off (324) does not.
  const long long t = 255 - Chan(key, 24);
  const long long limit = 3 * t * t;
  const int kr = Chan(key, 16), kg = Chan(key, 8), kb = Chan(key, 0);
  for (size_t i = 0; i < count; ++i) {
    const DWORD p = pixels[i];
    const long long dr = Chan(p, 16) - kr, dg = Chan(p, 8) - kg, db = Chan(p, 0) - kb;
    if (dr * dr + dg * dg + db * db <= limit) pixels[i] = p & 0x00FFFFFFu;
  }
}

// Leaves the pixels alone unless `bits` is 1 to 7. The table holds the result for each channel
// value, so the arithmetic runs 256 times and not per pixel.
void PosterizePixels(DWORD* pixels, size_t count, int bits) {
  if (bits < 1 || bits > 7) return;
  int table[256];
  for (int c = 0; c < 256; ++c) {
    // Rounds to the nearest step, so q can reach one step above the top, which the min below
    // catches. With 2 bits, 100 gives q = 2 and the value 128 | 3 = 131, while 255 gives q = 4 and
    // 259, cut to 255.
    const int q = (c + (1 << (7 - bits))) >> (8 - bits);
    table[c] = q == 0 ? 0 : std::min(255, (q << (8 - bits)) | (15 >> bits));
  }
  for (size_t i = 0; i < count; ++i) {
    const DWORD p = pixels[i];
    pixels[i] = Pack(Chan(p, 24), table[Chan(p, 16)], table[Chan(p, 8)], table[Chan(p, 0)]);
  }
}

// Needs two passes: the tree must have seen all the pixels before the palette is built, and only
// then can each pixel be replaced by its palette entry. Alpha takes part as a fourth channel.
void ReduceColours(DWORD* pixels, size_t count, int colours) {
  if (colours < 1 || colours > 256 || !pixels) return;
  CHextree tree(std::max(colours, 6), CHextree::kMaxDepth);
  // Runs of one colour, common in drawings, are added at once.
  for (size_t i = 0; i < count; ++i) {
    const DWORD p = pixels[i];
    tree.AddColour(Chan(p, 16), Chan(p, 8), Chan(p, 0), Chan(p, 24));
  }
  std::vector<DWORD> table(256, 0);
  tree.BuildPalette(table);
  DWORD lastIn = 0, lastOut = 0;
  // Needed because lastIn starts as 0, a valid pixel: without the flag a leading zero word would
  // count as already looked up.
  bool have = false;
  for (size_t i = 0; i < count; ++i) {
    const DWORD p = pixels[i];
    if (!have || p != lastIn) {
      lastIn = p;
      lastOut = table[size_t(tree.FindIndex(Chan(p, 16), Chan(p, 8), Chan(p, 0), Chan(p, 24))) & 0xFF];
      have = true;
    }
    pixels[i] = lastOut;
  }
}

// Returns whether any pixel was not fully opaque. Running it twice would darken partly transparent
// pixels twice.
bool PremultiplyPixels(DWORD* pixels, size_t count) {
  bool transparent = false;
  for (size_t i = 0; i < count; ++i) {
    const DWORD p = pixels[i];
    const int a = Chan(p, 24);
    if (a == 255) continue;
    transparent = true;
    if (a == 0) {
      pixels[i] = 0;
      continue;
    }
    // A shift replaces the division by 255: 200 at alpha 127 gives 200 * 128 >> 8 = 100. The
    // result never exceeds alpha.
    pixels[i] = Pack(a, (Chan(p, 16) * (a + 1)) >> 8, (Chan(p, 8) * (a + 1)) >> 8, (Chan(p, 0) * (a + 1)) >> 8);
  }
  return transparent;
}

// Returns whether a pixel's value changed. Those with alpha 0 or 255 are skipped: the first have
// no colour to recover, the second were never scaled.
bool UnpremultiplyPixels(DWORD* pixels, size_t count) {
  bool changed = false;
  for (size_t i = 0; i < count; ++i) {
    const DWORD p = pixels[i];
    const int a = Chan(p, 24);
    if (a == 0 || a == 255) continue;
    // Rounds up, to the smallest value that PremultiplyPixels turns back into c: 100 at alpha 127
    // gives (25600 + 127) / 128 = 200. The min covers colours above their alpha, which
    // premultiplying does not produce.
    auto up = [a](int c) { return std::min(255, (c * 256 + a) / (a + 1)); };
    const DWORD q = Pack(a, up(Chan(p, 16)), up(Chan(p, 8)), up(Chan(p, 0)));
    if (q != p) changed = true;
    pixels[i] = q;
  }
  return changed;
}

// Draws the source over the destination with its corner at x, y, which may be negative; only the
// overlap is touched. True means that the rectangles overlap, even if each source pixel there was
// see-through.
bool CompositePixels(DWORD* dest, LONG dw, LONG dh, LONG x, LONG y, const DWORD* source, LONG sw, LONG sh) {
  const LONG left = std::max<LONG>(x, 0), top = std::max<LONG>(y, 0);
  // The test is done in 64 bits, so x + sw is added as LONG only when the sum is known not to
  // exceed dw.
  const LONG right = std::min<LONG>(LONGLONG(x) + sw > dw ? dw : x + sw, dw);
  const LONG bottom = std::min<LONG>(LONGLONG(y) + sh > dh ? dh : y + sh, dh);
  if (!dest || !source || left >= right || top >= bottom) return false;
  for (LONG row = top; row < bottom; ++row) {
    DWORD* d = dest + size_t(row) * size_t(dw);
    const DWORD* s = source + size_t(row - y) * size_t(sw);
    for (LONG col = left; col < right; ++col) {
      const DWORD sp = s[col - x];
      const int sa = Chan(sp, 24);
      if (sa == 0) continue;
      if (sa == 255) {
        d[col] = sp;
        continue;
      }
      const DWORD dp = d[col];
      const double a = Chan(dp, 24) / 255.0, b = sa / 255.0;
      // Not 0 here, as fully transparent source pixels were skipped, so mix can divide by it. A
      // source of 200 at alpha 51 over an opaque 100 gives o = 1 and 200 * 0.2 + 100 * 0.8 = 120.
      const double o = a + b - a * b;
      auto mix = [&](int shift) {
        return Clamp255(ClampRound(Chan(sp, shift) * b / o + Chan(dp, shift) * a * (1.0 - b) / o));
      };
      d[col] = Pack(Clamp255(ClampRound(o * 255.0)), mix(16), mix(8), mix(0));
    }
  }
  return true;
}

// Overwrites with the word, alpha included, and does not blend. False means nothing lay inside the
// raster.
bool FillPixelRect(DWORD* pixels, LONG width, LONG height, LONG x, LONG y, LONG w, LONG h, DWORD word) {
  const LONG left = std::max<LONG>(x, 0), top = std::max<LONG>(y, 0);
  const LONG right = LONG(std::min<LONGLONG>(LONGLONG(x) + w, width));
  const LONG bottom = LONG(std::min<LONGLONG>(LONGLONG(y) + h, height));
  if (!pixels || width <= 0 || height <= 0 || left >= right || top >= bottom) return false;
  for (LONG row = top; row < bottom; ++row)
    std::fill(pixels + size_t(row) * size_t(width) + size_t(left), pixels + size_t(row) * size_t(width) + size_t(right),
              word);
  return true;
}

// True for a count of 0.
bool AllPixelsEqual(const DWORD* pixels, size_t count, DWORD word) {
  return std::all_of(pixels, pixels + count, [word](DWORD p) { return p == word; });
}

// An empty vector means no alpha data and changes nothing; if it is shorter than the raster, the
// remaining pixels keep their alpha.
void SetAlphaBytes(DWORD* pixels, size_t count, const std::vector<BYTE>& alpha) {
  if (alpha.empty()) return;
  const size_t n = std::min(count, alpha.size());
  for (size_t i = 0; i < n; ++i) pixels[i] = (pixels[i] & 0x00FFFFFFu) | (DWORD(alpha[i]) << 24);
}

// Fits the picture into `dest`, centred: 200 by 100 in a square of 100 has aspect 2, so the height
// becomes 50 and the rows run from 25 to 75.
CRect DrawnPixelRect(LONG width, LONG height, const CRect& dest, bool keepAspect) {
  if (!keepAspect || width <= 0 || height <= 0) return dest;
  const double aspect = double(width) / double(height);
  const LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  const LONG cx = (dest.left + dest.right) / 2, cy = (dest.top + dest.bottom) / 2;
  LONG w = dw, h = dh;
  if (dw < aspect * dh) {
    h = ClampRound(dw / aspect);
  } else {
    w = ClampRound(aspect * dh);
  }
  // The far edges are built from the near ones plus the size, so an odd w or h does not lose a
  // pixel to the halving.
  return CRect(cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h);
}

bool DrawPixels(const DWORD* pixels, LONG width, LONG height, CCanvas& dc, const CRect& dest, bool keepAspect,
                bool smooth, bool tiled) {
  if (!pixels || width <= 0 || height <= 0 || dest.right <= dest.left || dest.bottom <= dest.top) return false;
  const CRect drawn = DrawnPixelRect(width, height, dest, keepAspect);
  const LONG drawnW = std::max<LONG>(drawn.right - drawn.left, 1), drawnH = std::max<LONG>(drawn.bottom - drawn.top, 1);
  // Tiles are three quarters of the drawn size, which lets parts of several repeats show.
  const LONG tileW = tiled ? std::max<LONG>(drawnW * 3 / 4, 1) : drawnW;
  const LONG tileH = tiled ? std::max<LONG>(drawnH * 3 / 4, 1) : drawnH;
  // Smooth drawing averages the pixels down to the drawn size first.
  const DWORD* source = pixels;
  LONG sw = width, sh = height;
  std::vector<DWORD> smaller;
  if (smooth && (tileW < width || tileH < height)) {
    // Only the side that shrinks is reduced here; a side that must grow keeps its pixels and is
    // stretched by StretchDIBits.
    sw = std::min(tileW, width);
    sh = std::min(tileH, height);
    smaller.resize(size_t(sw) * size_t(sh));
    ResamplePixels(pixels, width, height, smaller.data(), sw, sh, true);
    source = smaller.data();
  }
  // Bottom-up rows, transparent parts over a checkerboard.
  std::vector<BYTE> dib(size_t(sw) * size_t(sh) * 4);
  for (LONG row = 0; row < sh; ++row) {
    const DWORD* in = source + size_t(sh - 1 - row) * size_t(sw);
    BYTE* out = dib.data() + size_t(row) * size_t(sw) * 4;
    for (LONG x = 0; x < sw; ++x, out += 4) {
      const DWORD p = in[x];
      const int a = Chan(p, 24);
      if (a == 255) {
        out[0] = BYTE(Chan(p, 0));
        out[1] = BYTE(Chan(p, 8));
        out[2] = BYTE(Chan(p, 16));
      } else {
        // Squares of 4 source pixels in white and light grey; the + 2 shifts the pattern so that
        // the first square at the edge is only 2 wide.
        const double background = (((x + 2) >> 2) + ((row + 2) >> 2)) & 1 ? 192.0 : 255.0;
        const double f = a / 255.0;
        for (int c = 0; c < 3; ++c)
          out[c] = BYTE(std::min(255, int(background * (1.0 - f) + Chan(p, 8 * c) * f + 0.5)));
      }
      out[3] = 0;
    }
  }
  // Saved so that the clip to `dest` ends with this call; tiles reach past the rectangle and rely
  // on that clip.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(dest);
  bool drew = false;
  if (!tiled) {
    drew = dc.StretchDIBits(drawn, sw, sh, dib.data(), 32);
  } else {
    for (int ty = -1; ty <= 1; ++ty)
      for (int tx = -1; tx <= 1; ++tx) {
        // For a drawn width of 120 the tiles are 90 wide and start at -75, 15 and 105 from its
        // left, which covers it fully up to 195.
        const LONG left = drawn.left + tileW / 6 + tx * tileW, top = drawn.top + tileH / 6 + ty * tileH;
        // The call stands before `|| drew` on purpose: the other way round, the first success
        // would keep the remaining tiles from being drawn.
        drew = dc.StretchDIBits(CRect(left, top, left + tileW, top + tileH), sw, sh, dib.data(), 32) || drew;
      }
  }
  dc.RestoreDC(saved);
  return drew;
}
