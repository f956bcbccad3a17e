// Fills: solid colours, linear, radial and focal gradients, repeating and
// clipped bitmaps, and the invisible clip fills of masks.
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "player/fixed.h"
#include "player/bitmap.h"
#include "player/raster.h"

namespace {

// Turns fill records into pixels for the rasteriser: premultiplied colour for the solid, gradient
// and bitmap types, and no span functions for clip fills. A record is set up by InitFill and the
// colour or device matrix setters, then PrepareFill builds what drawing needs and installs a
// direct and a composite span function. Direct functions write packed pixels over the current
// raster row, composite ones fill or blend into a pixel buffer, and FillPixel answers for a single
// position. ReleaseFill hands the pooled ramp and colour tables back and drops the bitmap lock, so
// it has to follow PrepareFill.
SFillRecord gClipChainEnd;

// Linear-RGB interpolation tables.
struct Gamma {
  double toLinear[256];
  uint8_t toSRGB[256];
  Gamma() {
    for (int i = 0; i < 256; ++i) {
      const double x = i / 255.0;
      // Both directions are rounded to whole 8-bit levels, so a linear value can be used as an
      // index into the way back: 128 becomes 56 here, and toSRGB[56] is 128 again.
      toLinear[i] = std::floor(std::pow(x, 2.2) * 255.0 + 0.5);
      toSRGB[i] = uint8_t(std::floor(std::pow(x, 1.0 / 2.2) * 255.0 + 0.5));
    }
  }
};
const Gamma& GammaTables() {
  static const Gamma g;
  return g;
}

// Squares for the incremental radial search.
struct Squares {
  uint16_t s[258];
  Squares() {
    // 256 squared is 65536 and does not fit 16 bits, so entry 256 holds 65535. The upward search
    // compares strictly, and 65535 < m is true exactly when m reaches 65536, so the last step
    // still lands at the right radius.
    for (int i = 0; i < 258; ++i) s[i] = i < 256 ? uint16_t(i * i) : 0xFFFF;
  }
};
const Squares& SquareTable() {
  static const Squares t;
  return t;
}

// Squeezes the two-lane form, blue and green in lo, red and alpha in hi, 16 bits apart, into one
// word with blue lowest: lo 0x00220011 and hi 0x00440033 give 0x44332211.
inline uint32_t PackPixel(SRasterPixel p) {
  return (p.lo & 0xFF) | ((p.lo >> 8) & 0xFF00) | ((p.hi & 0xFF) << 16) | ((p.hi >> 16) << 24);
}
inline SRasterPixel UnpackPixel(uint32_t v) { return SRasterPixel::FromBGRA(v); }

// ---------------------------------------------------------------- solid

void SolidDirect(SFillRecord* f, int x0, int x1) {
  uint32_t* row = f->raster->rowPointer;
  const uint32_t v = PackPixel(f->colour);
  for (int x = x0; x < x1; ++x) row[x] = v;
}

void SolidComposite(SFillRecord* f, int x0, int x1, SRasterPixel* buf) {
  BlendSolidSpan(f->colour, buf, x1 - x0, f->blendMode);
}

// ---------------------------------------------------------------- gradients

int ApplySpread(int ratio, int spread) {
  if (ratio >= 0 && ratio <= 256) return ratio;
  if (spread == 0) return ratio < 0 ? 0 : 256;
  const int r = ratio & 0xFF;
  if (spread == 1) return (ratio & 0x100) ? 256 - r : r;
  // A whole multiple of 256 outside the base range takes the end of the ramp, so 512 gives 256 and
  // not 0.
  return r == 0 ? 256 : r;
}

// Solves for the factor by which the circle around the focus must grow to pass through the point,
// with the gradient radius scaled to 1. With focalRatio 128, e is 0.5; at the right edge X is 0.5,
// g is 0.75 and root is 0.5, so m is 0.75 / 0.75 = 1 and the ratio is 256.
int FocalRatio(const SFillRecord* f, int32_t gx, int32_t gy) {
  double e = f->focalRatio / 256.0;
  // Keeping the focus short of the circle's edge keeps g at 0.05 or more, so the divisions below
  // cannot blow up.
  const double lim = std::sqrt(0.95);
  if (e > lim) e = lim;
  if (e < -lim) e = -lim;
  const double X = gx / 4194304.0 - e, Y = gy / 4194304.0;
  const double g = 1.0 - e * e;
  const double L = Y * Y * g + X * X;
  const double root = std::sqrt(L);
  double m = (root + e * X) / g;
  if (m < 0) m = (e * X - root) / g;
  const double v = std::trunc(m * 256.0 + 0.5);
  // Limits the value before the cast, because converting a double outside the int range is
  // undefined. The spread step still sees a ratio far outside the ramp.
  if (v > 1e6) return 1000000;
  if (v < -1e6) return -1000000;
  return int(v);
}

int GradientRatio(const SFillRecord* f, int32_t gx, int32_t gy) {
  int ratio;
  if (f->fillType == 0x10) {
    // Coordinates run from -4194304 to 4194304 across the gradient square (16384 times 256).
    // Shifting by 15 gives -128..128 and the offset moves that to 0..256; for radial fills a
    // length of 4194304 shifted by 14 gives 256 directly.
    ratio = (gx >> 15) + 128;
  } else if (f->fillType == 0x13 && f->focalRatio != 0) {
    ratio = FocalRatio(f, gx, gy);
  } else {
    ratio = VectorLength({gx, gy}) >> 14;
  }
  return ApplySpread(ratio, f->spread);
}

// Gradient coordinates (x 256) of device pixel (x, y).
inline void GradientStart(const SFillRecord* f, int x, int y, int32_t& gx, int32_t& gy) {
  const SFixedMatrix& m = f->inverseDevice;
  const int64_t X = int64_t(x) << 8, Y = int64_t(y) << 8;
  // The matrix is 16.16 and the pixel position 24.8, so the product is shifted down by 16 with
  // rounding to stay in 24.8, the format of tx and ty in a gradient's inverse matrix.
  auto mul = [](int64_t a, int64_t b) { return (a * b + 0x8000) >> 16; };
  int64_t vx = mul(m.a, X) + mul(m.c, Y) + m.tx;
  int64_t vy = mul(m.b, X) + mul(m.d, Y) + m.ty;
  auto sat = [](int64_t v) { return int32_t(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v)); };
  gx = sat(vx);
  gy = sat(vy);
}

// Ramp entries (packed B, G, R, A) of the span [x0, x1) on the current row.
void GradientSpanPacked(SFillRecord* f, int x0, int x1, uint32_t* out) {
  int32_t gx, gy;
  GradientStart(f, x0, f->raster->row, gx, gy);
  // One pixel's step goes from 16.16 to the 24.8 of gx and gy, hence the shift by 8.
  const int32_t sx = f->inverseDevice.a >> 8, sy = f->inverseDevice.b >> 8;
  const uint32_t* ramp = f->ramp;
  const int n = x1 - x0;
  if (f->fillType == 0x10) {
    // The position accumulates in 64 bits and is clamped per pixel, so a long or steep span stays
    // at the far end of the ramp instead of wrapping round to the other side.
    int64_t x = gx;
    for (int i = 0; i < n; ++i, x += sx) {
      const int32_t v = int32_t(x < INT32_MIN ? INT32_MIN : (x > INT32_MAX ? INT32_MAX : x));
      out[i] = ramp[ApplySpread((v >> 15) + 128, f->spread)];
    }
    return;
  }
  int64_t x = gx, y = gy;
  auto sat = [](int64_t v) { return int32_t(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v)); };
  if (f->fillType == 0x12 || f->focalRatio == 0) {
    if (f->spread == 0) {
      // Pad: step through squares instead of a square root per pixel.
      const uint16_t* s = SquareTable().s;
      const int32_t len0 = VectorLength({sat(x), sat(y)});
      // 0x404000 is 257 times 16384, so from there on the start is past the edge and takes entry
      // 256. The inner limit covers lengths that shift down to just that range.
      int prev = len0 >= 0x404000 ? 256 : (len0 >> 14);
      if (prev > 256) prev = 256;
      int step = 0;
      for (int i = 0; i < n; ++i, x += sx, y += sy) {
        // The last change in radius is used as the prediction for the next pixel. Neighbouring
        // pixels change at nearly the same rate, so the two loops below usually have little left
        // to correct; they still settle on a result when the prediction is poor.
        int guess = prev + step;
        if (guess < 0) guess = 0;
        if (guess > 256) guess = 256;
        const int64_t ax = x >> 14, ay = y >> 14;
        const int64_t m = ax * ax + ay * ay;
        while (guess > 0 && m < s[guess]) --guess;
        while (guess <= 255 && s[guess + 1] < m) ++guess;
        step = guess - prev;
        prev = guess;
        out[i] = ramp[guess];
      }
      return;
    }
    for (int i = 0; i < n; ++i, x += sx, y += sy)
      out[i] = ramp[ApplySpread(VectorLength({sat(x), sat(y)}) >> 14, f->spread)];
    return;
  }
  for (int i = 0; i < n; ++i, x += sx, y += sy) out[i] = ramp[ApplySpread(FocalRatio(f, sat(x), sat(y)), f->spread)];
}

void GradientDirect(SFillRecord* f, int x0, int x1) {
  uint32_t* row = f->raster->rowPointer;
  while (x0 < x1) {
    const int n = x1 - x0 > 256 ? 256 : x1 - x0;
    GradientSpanPacked(f, x0, x0 + n, row + x0);
    x0 += n;
  }
}

// The buffer starts at x0 and not at the row's beginning, so buf advances together with x0. An
// opaque fill without a blend mode overwrites the buffer, which saves reading what lies below.
void GradientComposite(SFillRecord* f, int x0, int x1, SRasterPixel* buf) {
  uint32_t packed[256];
  const bool blend = FillIsTransparentOrBlends(f);
  while (x0 < x1) {
    const int n = x1 - x0 > 256 ? 256 : x1 - x0;
    GradientSpanPacked(f, x0, x0 + n, packed);
    if (blend) {
      SRasterPixel tmp[256];
      for (int i = 0; i < n; ++i) tmp[i] = UnpackPixel(packed[i]);
      BlendSpan(tmp, buf, n, f->blendMode);
    } else {
      for (int i = 0; i < n; ++i) buf[i] = UnpackPixel(packed[i]);
    }
    buf += n;
    x0 += n;
  }
}

// Fills all 257 entries in one pass, moving the pair of neighbouring stops along as i passes them.
// Before the first stop its own colour holds, and after the last one that colour runs on to 256.
// It reads stopColours[0] at once, so there must be at least one stop.
void BuildRamp(SFillRecord* f) {
  const Gamma& gm = GammaTables();
  const int count = f->stopCount;
  struct Stop {
    int ratio;
    const uint8_t* c;
  };
  int nextIndex = 0;
  Stop prev{0, f->stopColours[0]};
  Stop next{f->ratios[0], f->stopColours[0]};
  for (int i = 0; i <= 256; ++i) {
    // This is a loop because stops can share a ratio. With two stops at 100, entry 100 takes the
    // first one's colour, and entry 101 skips both and starts from the second, which gives a hard
    // edge.
    while (i > next.ratio) {
      prev = next;
      ++nextIndex;
      if (nextIndex < count) {
        next = {f->ratios[nextIndex], f->stopColours[nextIndex]};
      } else {
        next = {256, prev.c};
        if (i > 256) break;
        break;
      }
    }
    // The weights are the distances to the opposite stops. With stops at 0 and 255, entry 128 has
    // gw 128 and fw 127, so it takes 128/255 of the later colour.
    const int fw = next.ratio - i, gw = i - prev.ratio, h = fw + gw;
    int c[4];
    // Both stops sit on the same ratio, as at entry 0 when the first stop is at 0; dividing by h
    // would divide by zero.
    if (h < 1) {
      for (int k = 0; k < 4; ++k) c[k] = prev.c[k];
    } else {
      c[3] = (gw * next.c[3] + fw * prev.c[3]) / h;
      for (int k = 0; k < 3; ++k) {
        // The colour channels can be mixed in linear light, but alpha above is mixed directly in
        // either mode.
        if (f->interpolation == 1) {
          const double v = (fw * gm.toLinear[prev.c[k]] + gw * gm.toLinear[next.c[k]]) / h;
          c[k] = gm.toSRGB[int(std::trunc(v)) & 0xFF];
        } else {
          c[k] = (gw * next.c[k] + fw * prev.c[k]) / h;
        }
      }
    }
    // Premultiplying comes after the mixing, so the stops are interpolated as plain colours and
    // the ramp can go to the row or the blender as it is. Zero alpha is stored as an empty pixel
    // so that no colour is left in it.
    SRasterPixel p = SRasterPixel::FromChannels(uint32_t(c[2]), uint32_t(c[1]), uint32_t(c[0]), uint32_t(c[3]));
    if (c[3] == 0) {
      p = SRasterPixel();
    } else {
      Premultiply(p);
    }
    f->ramp[i] = PackPixel(p);
  }
}

// ---------------------------------------------------------------- bitmaps

inline void FetchPixel(const SBitmapCore* bm, int x, int y, uint32_t& lo, uint32_t& hi) {
  const uint8_t* row = bm->pixels + size_t(y) * size_t(bm->rowBytes);
  switch (bm->depthCode) {
    case 5: {
      uint32_t v;
      std::memcpy(&v, row + 4 * size_t(x), 4);
      lo = (v & 0xFF) | ((v & 0xFF00) << 8);
      hi = ((v >> 16) & 0xFF) | ((v >> 8) & 0xFF0000);
      return;
    }
    case 3: {
      const uint32_t v = bm->PaletteEntry(row[x]);
      lo = (v & 0xFF) | ((v & 0xFF00) << 8);
      hi = ((v >> 16) & 0xFF) | ((v >> 8) & 0xFF0000);
      return;
    }
    default:
      bm->GetPixel(x, y, lo, hi);
      return;
  }
}

inline int32_t FloorMod(int64_t v, int64_t period) {
  // The remainder of a negative number is zero or negative in C++, so the period is added back: -1
  // with a period of 10 gives 9, which makes tiles continue to the left of and above the origin.
  int64_t r = v % period;
  if (r < 0) r += period;
  return int32_t(r);
}

// The two columns a smooth sample at bx (16.16) reads: a repeating bitmap
// wraps (bx too), a clipped one answers false where the sample leaves it.
inline bool SmoothColumns(int64_t& bx, bool clipped, int64_t limX, int64_t W, int w, int& px, int& px1) {
  if (clipped) {
    if (bx < 0 || bx >= limX) return false;
    px = int(bx >> 16);
    // The caller's limX lies one column before the bitmap's width when smoothing, so px is at most
    // w - 2 and the right neighbour exists.
    px1 = px + 1;
    return true;
  }
  if (bx < 0 || bx >= W) bx = FloorMod(bx, W);
  px = int(bx >> 16);
  px1 = px + 1 < w ? px + 1 : 0;
  return true;
}

// Samples n pixels of a bitmap fill starting at device pixel (x0, y),
// stepping by the fill's inverse matrix; clipped bitmaps clamp outside
// samples, repeating ones wrap.
void SampleBitmap(SFillRecord* f, int x0, int y, int n, SRasterPixel* out) {
  const SBitmapCore* bm = f->bitmap;
  const SFixedMatrix& m = f->inverseDevice;
  int64_t bx = int64_t(m.a) * x0 + int64_t(m.c) * y + m.tx;
  int64_t by = int64_t(m.b) * x0 + int64_t(m.d) * y + m.ty;
  const int64_t dx = m.a, dy = m.b;
  const int w = bm->width, h = bm->height;
  const int64_t W = int64_t(w) << 16, H = int64_t(h) << 16;
  const bool clipped = (f->fillType & 1) != 0;
  const bool smooth = f->smooth != 0;
  // A smooth sample also needs the pixel to the right and the one below, so its range ends one
  // pixel early. For a width of 10 the last direct column is 8; positions from 9.0 on go through
  // the bitmap's own bilinear read.
  const int64_t limX = smooth ? W - 0x10000 : W, limY = smooth ? H - 0x10000 : H;
  const uint32_t alphaOr = bm->hasAlpha ? 0 : 0xFF0000u;
  // 32-bit pixels are read straight; other formats go through FetchPixel.
  const bool direct32 = bm->depthCode == 5;
  const uint8_t* weights = BilinearWeights(0, 0);
  const uint8_t* bits = bm->pixels;
  const size_t rowBytes = size_t(bm->rowBytes);
  auto fetch = [&](int px, int py, uint32_t& lo, uint32_t& hi) {
    if (direct32) {
      uint32_t v;
      std::memcpy(&v, bits + size_t(py) * rowBytes + 4 * size_t(px), 4);
      lo = (v & 0xFF) | ((v & 0xFF00) << 8);
      hi = ((v >> 16) & 0xFF) | ((v >> 8) & 0xFF0000);
    } else {
      FetchPixel(bm, px, py, lo, hi);
    }
  };
  int i = 0;
  // Smooth 32-bit bitmaps neither rotated nor skewed stay on one pair of
  // rows for the whole span: the rows and the vertical weights are fixed.
  if (smooth && direct32 && dy == 0 && (clipped ? (by >= 0 && by < limY) : true)) {
    if (!clipped && (by < 0 || by >= H)) by = FloorMod(by, H);
    const int py = int(by >> 16);
    const int py1 = clipped || py + 1 < h ? py + 1 : 0;
    const uint8_t* row0 = bits + size_t(py) * rowBytes;
    const uint8_t* row1 = bits + size_t(py1) * rowBytes;
    // The top three bits of the fraction pick one of eight steps in each direction, so a fraction
    // of 0xC000 is step 6. The table is indexed by row step times 8 plus column step, with four
    // weights per entry: top left, top right, bottom left, bottom right.
    const uint8_t* wrow = weights + (((by & 0xFFFF) >> 13) << 3) * 4;
    const uint32_t hiOr = bm->hasAlpha ? 0 : 0xFF0000u;
    const uint32_t hiMask = bm->hasAlpha ? 0xFFFFFFFFu : 0xFFFFu;
    auto split = [](const uint8_t* p, uint32_t& lo, uint32_t& hi) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      lo = (v & 0xFF) | ((v & 0xFF00) << 8);
      hi = ((v >> 16) & 0xFF) | ((v >> 8) & 0xFF0000);
    };
    for (; i < n; ++i, bx += dx) {
      int px, px1;
      if (!SmoothColumns(bx, clipped, limX, W, w, px, px1)) break;  // the general loop clamps the rest
      const uint8_t* wt = wrow + ((bx & 0xFFFF) >> 13) * 4;
      uint32_t l0, h0, l1, h1, l2, h2, l3, h3;
      split(row0 + 4 * size_t(px), l0, h0);
      split(row0 + 4 * size_t(px1), l1, h1);
      split(row1 + 4 * size_t(px), l2, h2);
      split(row1 + 4 * size_t(px1), l3, h3);
      // Two channels are weighted in one multiplication. The weights sum to 8, so a channel
      // reaches at most 255 * 8 = 2040 and cannot carry into its neighbour; the mask then removes
      // the bits that the shift moves down from the upper lane.
      out[i].lo = ((l0 * wt[0] + l1 * wt[1] + l2 * wt[2] + l3 * wt[3]) >> 3) & kLaneMask;
      const uint32_t hi = ((h0 * wt[0] + h1 * wt[1] + h2 * wt[2] + h3 * wt[3]) >> 3) & kLaneMask;
      out[i].hi = (hi & hiMask) | hiOr;
    }
  }
  // Carries on from wherever the fast loop stopped, with i and bx unchanged for the pixel that was
  // refused. by needs no catching up there, since the fast loop runs only when dy is 0.
  for (; i < n; ++i, bx += dx, by += dy) {
    uint32_t lo, hi;
    int px, py, px1, py1;
    if (clipped) {
      if (bx < 0 || by < 0 || bx >= limX || by >= limY) {
        // The position is limited to 32 bits before narrowing. A plain cast could turn a far
        // outside position into one inside the bitmap.
        const int32_t cx = int32_t(bx < INT32_MIN ? INT32_MIN : (bx > INT32_MAX ? INT32_MAX : bx));
        const int32_t cy = int32_t(by < INT32_MIN ? INT32_MIN : (by > INT32_MAX ? INT32_MAX : by));
        if (smooth) {
          bm->GetPixelBilinear(cx, cy, lo, hi);
        } else {
          bm->GetPixel(cx >> 16, cy >> 16, lo, hi);
        }
        out[i].lo = lo;
        out[i].hi = hi | alphaOr;
        continue;
      }
      px = int(bx >> 16);
      py = int(by >> 16);
      px1 = px + 1;
      py1 = py + 1;
    } else {
      if (bx < 0 || bx >= W) bx = FloorMod(bx, W);
      if (by < 0 || by >= H) by = FloorMod(by, H);
      px = int(bx >> 16);
      py = int(by >> 16);
      px1 = px + 1 < w ? px + 1 : 0;
      py1 = py + 1 < h ? py + 1 : 0;
    }
    if (smooth) {
      const uint8_t* wt = weights + ((((by & 0xFFFF) >> 13) << 3) | ((bx & 0xFFFF) >> 13)) * 4;
      uint32_t l0, h0, l1, h1, l2, h2, l3, h3;
      fetch(px, py, l0, h0);
      fetch(px1, py, l1, h1);
      fetch(px, py1, l2, h2);
      fetch(px1, py1, l3, h3);
      lo = ((l0 * wt[0] + l1 * wt[1] + l2 * wt[2] + l3 * wt[3]) >> 3) & kLaneMask;
      hi = ((h0 * wt[0] + h1 * wt[1] + h2 * wt[2] + h3 * wt[3]) >> 3) & kLaneMask;
    } else {
      fetch(px, py, lo, hi);
    }
    out[i].lo = lo;
    out[i].hi = bm->hasAlpha ? hi : ((hi & 0xFFFF) | 0xFF0000u);
  }
  // The colour transform works on finished samples, so filtering mixes the bitmap's original
  // colours, and pixels from both loops are covered.
  if (f->colourTables) ApplyColourTables(*f->colourTables, out, n);
}

#if defined(__SSE2__)
// The smooth, unrotated 32-bit case of SampleBitmap written straight into
// the row as packed pixels, four channels at a time in 16-bit lanes (a
// channel times weights summing to 8 stays below 2048, so the sums are the
// scalar ones). Returns how many pixels it wrote: it stops where a clipped
// bitmap runs out, and takes nothing it cannot do exactly as SampleBitmap.
int SampleBitmapPacked(SFillRecord* f, int x0, int y, int n, uint32_t* dst) {
  const SBitmapCore* bm = f->bitmap;
  const SFixedMatrix& m = f->inverseDevice;
  if (!f->smooth || bm->depthCode != 5 || m.b != 0 || f->colourTables) return 0;
  int64_t bx = int64_t(m.a) * x0 + int64_t(m.c) * y + m.tx;
  int64_t by = int64_t(m.d) * y + m.ty;
  const int64_t dx = m.a;
  const int w = bm->width, h = bm->height;
  const int64_t W = int64_t(w) << 16, H = int64_t(h) << 16;
  const bool clipped = (f->fillType & 1) != 0;
  const int64_t limX = W - 0x10000, limY = H - 0x10000;
  // Rows outside the clipped range need edge handling that this version lacks, so it returns 0 and
  // leaves the whole span to SampleBitmap.
  if (clipped && !(by >= 0 && by < limY)) return 0;
  if (!clipped && (by < 0 || by >= H)) by = FloorMod(by, H);
  const int py = int(by >> 16);
  const int py1 = clipped || py + 1 < h ? py + 1 : 0;
  const size_t rowBytes = size_t(bm->rowBytes);
  const uint8_t* row0 = bm->pixels + size_t(py) * rowBytes;
  const uint8_t* row1 = bm->pixels + size_t(py1) * rowBytes;
  const uint8_t* wrow = BilinearWeights(0, (by & 0xFFFF) >> 13);
  const __m128i zero = _mm_setzero_si128();
  // Per horizontal fraction: the weights of the left and right pixel of
  // the top row, and of the bottom row.
  __m128i wTop[8], wBottom[8];
  // Spreads the four byte weights over 16-bit lanes: wTop holds the top left weight four times,
  // then the top right one four times, and wBottom does the same for the lower row. A pair of
  // unpacked pixels can then be multiplied lane by lane.
  for (int k = 0; k < 8; ++k) {
    uint32_t v;
    std::memcpy(&v, wrow + 4 * k, 4);
    const __m128i w16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(v)), zero);
    const __m128i pairs = _mm_unpacklo_epi16(w16, w16);
    wTop[k] = _mm_unpacklo_epi32(pairs, pairs);
    wBottom[k] = _mm_unpackhi_epi32(pairs, pairs);
  }
  const uint32_t alphaOr = bm->hasAlpha ? 0 : 0xFF000000u;
  const auto load = [](const uint8_t* row, int a, int b) {
    uint32_t va, vb;
    std::memcpy(&va, row + 4 * size_t(a), 4);
    std::memcpy(&vb, row + 4 * size_t(b), 4);
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(va)), _mm_cvtsi32_si128(int32_t(vb)));
  };
  int i = 0;
  for (; i < n; ++i, bx += dx) {
    int px, px1;
    if (!SmoothColumns(bx, clipped, limX, W, w, px, px1)) break;
    __m128i top, bottom;
    // Adjacent pixels are loaded together as eight bytes. At the seam of a repeating bitmap the
    // right neighbour is column 0, so the two are loaded separately there; a joint load would read
    // past the row's last pixel.
    if (px1 == px + 1) {
      top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + 4 * size_t(px)));
      bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + 4 * size_t(px)));
    } else {
      top = load(row0, px, px1);
      bottom = load(row1, px, px1);
    }
    const int fx = int((bx & 0xFFFF) >> 13);
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), wTop[fx]),
                                _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wBottom[fx]));
    // Each half of the sum holds one column with both rows already added. Shifting by 8 bytes
    // folds the right column onto the left, and only then is the total divided by 8, so rounding
    // happens once as in the scalar code.
    sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_si128(sum, 8)), 3);
    dst[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum))) | alphaOr;
  }
  return i;
}
#endif

void BitmapDirect(SFillRecord* f, int x0, int x1) {
  SRasterPixel buf[256];
  SRaster* r = f->raster;
#if defined(__SSE2__)
  // The fast path may write none, some or all of the span. x0 moves on by the number it wrote, and
  // the loop below samples the remainder.
  x0 += SampleBitmapPacked(f, x0, r->row, x1 - x0, r->rowPointer + x0);
#endif
  while (x0 < x1) {
    const int n = x1 - x0 > 256 ? 256 : x1 - x0;
    SampleBitmap(f, x0, r->row, n, buf);
    r->WriteSpan(x0, n, buf);
    x0 += n;
  }
}

void BitmapComposite(SFillRecord* f, int x0, int x1, SRasterPixel* out) {
  const bool blend = FillIsTransparentOrBlends(f);
  SRasterPixel buf[256];
  while (x0 < x1) {
    const int n = x1 - x0 > 256 ? 256 : x1 - x0;
    if (blend) {
      SampleBitmap(f, x0, f->raster->row, n, buf);
      BlendSpan(buf, out, n, f->blendMode);
    } else {
      SampleBitmap(f, x0, f->raster->row, n, out);
    }
    out += n;
    x0 += n;
  }
}

// Changes the type as well as the functions, so a gradient or bitmap that falls back to solid is
// also treated as solid by FillPixel and ReleaseFill. For a bitmap without pixels this keeps
// ReleaseFill from dropping a lock that was not taken.
void MakeSolid(SFillRecord* f) {
  f->type = kFillSolid;
  f->directSpan = SolidDirect;
  f->compositeSpan = SolidComposite;
}

// Combines a style matrix with the device matrix in double precision and
// returns the inverse: device pixels to style space.
struct Affine {
  double a, b, c, d, tx, ty;
};
Affine ToAffine(const SFixedMatrix& m, double translationScale) {
  return {m.a / 65536.0, m.b / 65536.0, m.c / 65536.0, m.d / 65536.0, m.tx * translationScale,
          m.ty * translationScale};
}
// first then second.
Affine Concat(const Affine& f, const Affine& s) {
  return {f.a * s.a + f.b * s.c,           f.a * s.b + f.b * s.d,           f.c * s.a + f.d * s.c,
          f.c * s.b + f.d * s.d,           f.tx * s.a + f.ty * s.c + s.tx, f.tx * s.b + f.ty * s.d + s.ty};
}
bool Invert(const Affine& m, Affine& r) {
  const double det = m.a * m.d - m.b * m.c;
  // A matrix that flattens the plane has no inverse. r is left unwritten in that case, so callers
  // must check the result before using it.
  if (std::fabs(det) < 1e-12) return false;
  r.a = m.d / det;
  r.b = -m.b / det;
  r.c = -m.c / det;
  r.d = m.a / det;
  r.tx = -(m.tx * r.a + m.ty * r.c);
  r.ty = -(m.tx * r.b + m.ty * r.d);
  return true;
}

}  // namespace

// The address of a static record serves as a non-null marker, which can be told apart from the
// nullptr that InitFill stores in the links.
SFillRecord* const kClipChainEnd = &gClipChainEnd;

// Builds the tables ahead of time; otherwise the first call to BuildRamp would do it while a fill
// is being prepared.
void PrepareLinearRgbTables() { GammaTables(); }

bool FillIsTransparentOrBlends(const SFillRecord* f) { return f->transparent || f->blendMode > 1; }

// Clears links and resources without freeing them. Calling it on a prepared fill would lose its
// pool blocks and leave the bitmap locked, so ReleaseFill comes first. The style matrix, stops,
// spread and colour are not touched and must be set separately.
void InitFill(SFillRecord* fill, SRaster* raster) {
  fill->raster = raster;
  fill->pools = nullptr;
  fill->nextActive = nullptr;
  fill->nextInObject = nullptr;
  fill->clipParent = nullptr;
  fill->blendMode = 0;
  fill->transparent = 0;
  fill->inside = 0;
  fill->type = kFillSolid;
  fill->prepared = 0;
  fill->ramp = nullptr;
  fill->colourTables = nullptr;
  fill->bitmap = nullptr;
}

void SetSolidColour(SFillRecord* fill, const uint8_t rgba[4]) {
  SRasterPixel p = SRasterPixel::FromChannels(rgba[2], rgba[1], rgba[0], rgba[3]);
  // The transparency flag comes from the premultiplication, and FillIsTransparentOrBlends later
  // uses it to choose between overwriting and blending.
  fill->transparent = Premultiply(p) ? 1 : 0;
  if (rgba[3] == 0) p = SRasterPixel();
  fill->colour = p;
}

void SetGradientDeviceMatrix(SFillRecord* fill, const SFixedMatrix& device, bool antialias) {
  // Gradient space (the +-16384 square) to device pixels, translations in
  // 24.8 so that the inverse yields gradient coordinates times 256.
  Affine dev = ToAffine(device, 1.0);
  // With antialiasing the incoming matrix counts four units to a pixel, so dividing by 4 brings
  // the result back to whole pixels.
  if (antialias) dev = {dev.a / 4, dev.b / 4, dev.c / 4, dev.d / 4, dev.tx / 4, dev.ty / 4};
  const Affine c = Concat(ToAffine(fill->matrix, 1.0), dev);
  Affine inv;
  if (!Invert(c, inv)) {
    // A collapsed gradient gets a constant position far to the left, so the whole area takes one
    // ramp entry. With padding, a linear fill gives entry 0 and a radial one entry 256.
    fill->inverseDevice = {0, 0, 0, 0, INT32_MIN / 2, 0};
    return;
  }
  fill->inverseDevice = {SaturatingRound(inv.a * 65536), SaturatingRound(inv.b * 65536), SaturatingRound(inv.c * 65536),
                         SaturatingRound(inv.d * 65536), SaturatingRound(inv.tx * 256),   SaturatingRound(inv.ty * 256)};
}

void SetBitmapDeviceMatrix(SFillRecord* fill, const SFixedMatrix& device, bool antialias) {
  // Bitmap pixels to device pixels; the inverse maps a device pixel to
  // bitmap coordinates in 16.16.
  Affine dev = ToAffine(device, 1.0);
  if (antialias) dev = {dev.a / 4, dev.b / 4, dev.c / 4, dev.d / 4, dev.tx / 4, dev.ty / 4};
  const Affine c = Concat(ToAffine(fill->matrix, 1.0), dev);
  Affine inv;
  if (!Invert(c, inv)) {
    // With all terms zero, device pixels read bitmap position (0, 0), so a collapsed bitmap is
    // drawn in one colour.
    fill->inverseDevice = {0, 0, 0, 0, 0, 0};
    return;
  }
  // Translations are scaled by 65536 here, unlike the 256 of gradients, because SampleBitmap adds
  // them straight to 16.16 products.
  fill->inverseDevice = {SaturatingRound(inv.a * 65536), SaturatingRound(inv.b * 65536), SaturatingRound(inv.c * 65536),
                         SaturatingRound(inv.d * 65536), SaturatingRound(inv.tx * 65536), SaturatingRound(inv.ty * 65536)};
}

void PrepareFill(SFillRecord* f) {
  // A repeated call must not allocate a second ramp or count the bitmap lock twice.
  if (f->prepared) return;
  SRaster* r = f->raster;
  // Remembers which raster's pools the ramp and colour tables come from, since ReleaseFill returns
  // them through this pointer.
  f->pools = r;
  switch (f->type) {
    case kFillSolid:
      MakeSolid(f);
      break;
    case kFillGradient: {
      f->ramp = r ? static_cast<uint32_t*>(r->rampPool.Alloc()) : nullptr;
      // Without a ramp or stops the gradient becomes a solid fill in the first stop's colour. A
      // ramp that was allocated for an empty stop list goes back to the pool first.
      if (!f->ramp || f->stopCount == 0) {
        if (f->ramp) r->rampPool.Free(f->ramp);
        f->ramp = nullptr;
        uint8_t c[4] = {f->stopColours[0][0], f->stopColours[0][1], f->stopColours[0][2], f->stopColours[0][3]};
        SetSolidColour(f, c);
        MakeSolid(f);
        break;
      }
      BuildRamp(f);
      f->directSpan = GradientDirect;
      f->compositeSpan = GradientComposite;
      break;
    }
    case kFillBitmap: {
      SBitmapCore* bm = f->bitmap;
      if (!bm || !bm->HasPixels()) {
        MakeSolid(f);
        break;
      }
      bm->lockCount++;
      if (f->colourTransform.flags != 0 && r) {
        f->colourTables = static_cast<SColourTables*>(r->tablePool.Alloc());
        if (f->colourTables) BuildColourTables(f->colourTransform, f->transparent, *f->colourTables);
      }
      const SFixedMatrix& m = f->inverseDevice;
      // Steps within about 16/65536 of 1.0, without rotation or skew, count as drawing at natural
      // size, where smoothing is switched off. The tolerance absorbs rounding in the inverse
      // matrix.
      const bool unitStep = (m.a >= 0xFFF1 && m.a <= 0x10010) && m.b == 0 && m.c == 0;
      // A clipped bitmap one pixel wide or high has no second column or row to mix with; its
      // smooth range would be empty.
      const bool tiny = (f->fillType & 1) && (bm->width == 1 || bm->height == 1);
      f->smooth = (r && r->smoothBitmaps && !(f->fillType & 2) && !tiny && !unitStep) ? 1 : 0;
      f->directSpan = BitmapDirect;
      f->compositeSpan = BitmapComposite;
      break;
    }
    case kFillClip:
    default:
      f->directSpan = nullptr;
      f->compositeSpan = nullptr;
      break;
  }
  f->prepared = 1;
  // Discards the cached pixel of an earlier preparation. The key stands for x and y both at
  // -32768.
  f->pixelKey = 0x80008000u;
}

// Undoes PrepareFill and does nothing on a second call. The prepared flag guards the lock count,
// and clearing the pointers keeps the freed blocks from being used again.
void ReleaseFill(SFillRecord* f) {
  if (!f->prepared) return;
  f->prepared = 0;
  if (f->type == kFillBitmap && f->bitmap && f->bitmap->lockCount > 0) f->bitmap->lockCount--;
  if (f->colourTables && f->pools) f->pools->tablePool.Free(f->colourTables);
  f->colourTables = nullptr;
  if (f->ramp && f->pools) f->pools->rampPool.Free(f->ramp);
  f->ramp = nullptr;
}

SRasterPixel FillPixel(SFillRecord* f, int x, int y) {
  switch (f->type) {
    case kFillSolid:
      return f->colour;
    case kFillGradient: {
      // Packs the low 16 bits of both coordinates, so (5, 2) gives 0x00020005. Coordinates that
      // differ by a multiple of 65536 share a key, so positions have to stay within 16 bits.
      const uint32_t key = (uint32_t(y) << 16) | (uint32_t(x) & 0xFFFF);
      if (key == f->pixelKey) return f->pixelCache;
      int32_t gx, gy;
      GradientStart(f, x, y, gx, gy);
      f->pixelCache = f->ramp ? UnpackPixel(f->ramp[GradientRatio(f, gx, gy)]) : f->colour;
      f->pixelKey = key;
      return f->pixelCache;
    }
    case kFillBitmap: {
      if (!f->bitmap || !f->bitmap->HasPixels()) return f->colour;
      const uint32_t key = (uint32_t(y) << 16) | (uint32_t(x) & 0xFFFF);
      if (key == f->pixelKey) return f->pixelCache;
      // Samples one pixel through the same routine as the scalar spans, so smoothing and the
      // colour transform are already in the cached value. Both are set up by PrepareFill, which
      // must have run.
      SampleBitmap(f, x, y, 1, &f->pixelCache);
      f->pixelKey = key;
      return f->pixelCache;
    }
    default:
      return SRasterPixel();
  }
}
