/*
 * Turns filter records from a stream into a list of settings, works out how far each effect
 * spreads past its source, and applies the list to a pixel buffer in place. Lengths are stored
 * unscaled; the scale comes in only when the reach is measured or the pixels are made, both
 * through the same width and offset helpers, so the two agree when given the same scale. Shadows,
 * glows and bevels start from a blurred copy of the alpha channel, which is then shifted,
 * strengthened, coloured and combined with the source. Plain blurs run the same box blur on all
 * four channels, while the colour matrix and convolution work on straight colour and ignore the
 * scale. Each filter sees the pixels its predecessor left, so the order of the list matters.
 */
#include "player/filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "player/stream.h"

namespace {

// Widest box a blur pass uses, in device pixels, and the most passes: a
// hostile record costs no more than a heavy but sane one.
constexpr int kMaxBoxWidth = 512;
constexpr int kMaxPasses = 15;
// The largest convolution kernel applied (a larger one is left out).
constexpr int kMaxKernelSide = 15;

// The bits are copied rather than cast, which keeps the read free of aliasing trouble. Infinity
// and NaN become 0, so one bad number cannot enter a kernel, matrix, divisor or bias.
float ReadFloat(SStreamCursor& c) {
  const uint32_t bits = c.ReadU32();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return std::isfinite(f) ? f : 0.0f;
}

// Signed 16.16 fixed point: 0x00018000 gives 1.5 and 0xFFFF8000 gives -0.5. The cast to int32_t is
// what keeps the sign.
float ReadFixed(SStreamCursor& c) { return float(int32_t(c.ReadU32()) / 65536.0); }

void ReadBlur(SStreamCursor& c, SPlayerFilter& f) {
  f.blurX = ReadFixed(c);
  f.blurY = ReadFixed(c);
}

// What ends shadow, glow, bevel and gradient records: the blur, the angle
// and distance (not for a glow), the strength and the flag byte, with five
// bits of passes (shadows and glows) or on top and four bits of passes.
void ReadShadowTail(SStreamCursor& c, SPlayerFilter& f, bool withOffset, bool withOnTop) {
  ReadBlur(c, f);
  if (withOffset) {
    f.angle = ReadFixed(c);
    f.distance = ReadFixed(c);
  }
  // 8.8 fixed point, unsigned: 0x0180 is 384, so a strength of 1.5.
  f.strength = float(c.ReadU16()) / 256.0f;
  const int b = c.ReadByte();
  f.inner = (b & 0x80) != 0;
  f.knockout = (b & 0x40) != 0;
  f.composite = (b & 0x20) != 0;
  if (withOnTop) {
    f.onTop = (b & 0x10) != 0;
    f.passes = uint8_t(b & 0x0F);
  } else {
    f.passes = uint8_t(b & 0x1F);
  }
}

}  // namespace

// Replaces the contents of `out`. Records carry no length of their own here, so each case has to
// consume exactly its bytes or the next record is read from the wrong place. When reading stops
// early, the filters already completed stay in the list.
void ReadFilterList(SStreamCursor& c, std::vector<SPlayerFilter>& out) {
  out.clear();
  const int count = c.ReadByte();
  for (int i = 0; i < count && c.RemainingInTag() > 0; ++i) {
    // A fresh filter for each record, so that no field set by one kind leaks into the next.
    SPlayerFilter f;
    f.kind = c.ReadByte();
    switch (f.kind) {
      case SPlayerFilter::kDropShadow:
      case SPlayerFilter::kGlow:
        c.ReadColorBytes(f.colour, true);
        ReadShadowTail(c, f, f.kind == SPlayerFilter::kDropShadow, false);
        break;
      case SPlayerFilter::kBlur:
        ReadBlur(c, f);
        // The pass count sits in the top five bits: a byte of 0x18 means 3 passes.
        f.passes = uint8_t(c.ReadByte() >> 3);
        break;
      case SPlayerFilter::kBevel:
        // The highlight first: that is how movies are made and played,
        // whatever the format's documents say.
        c.ReadColorBytes(f.highlight, true);
        c.ReadColorBytes(f.colour, true);
        ReadShadowTail(c, f, true, true);
        break;
      case SPlayerFilter::kGradientGlow:
      case SPlayerFilter::kGradientBevel: {
        const int n = c.ReadByte();
        // All colours come before all ratios, so the colours must be held until their ratios
        // arrive. The count is one byte, hence 255 rows are enough.
        uint8_t colours[255][4];
        for (int k = 0; k < n; ++k) c.ReadColorBytes(colours[k], true);
        f.stopCount = uint8_t(std::min(n, 16));
        // Every stop is read to keep the cursor in step, but just the first 16 are kept, matching
        // stopCount.
        for (int k = 0; k < n; ++k) {
          const uint8_t ratio = c.ReadByte();
          if (k < 16) {
            f.stopRatios[k] = ratio;
            std::memcpy(f.stopColours[k], colours[k], 4);
          }
        }
        ReadShadowTail(c, f, true, true);
        break;
      }
      case SPlayerFilter::kConvolution: {
        f.columns = c.ReadByte();
        f.rows = c.ReadByte();
        f.divisor = ReadFloat(c);
        f.bias = ReadFloat(c);
        const uint32_t n = uint32_t(f.columns) * f.rows;
        // Checked before the resize, so a short record cannot ask for a large kernel. The largest
        // count is 255 * 255 = 65025, so n * 4 does not overflow. On failure the rest of the tag
        // is skipped and this filter is dropped.
        if (n * 4 > c.RemainingInTag()) {
          c.Skip(c.RemainingInTag());
          return;
        }
        // Kernels larger than kMaxKernelSide are still read in full, which leaves the cursor at
        // the next record; Convolve is what passes them over.
        f.kernel.resize(n);
        for (uint32_t k = 0; k < n; ++k) f.kernel[k] = ReadFloat(c);
        c.ReadColorBytes(f.defaultColour, true);
        const int b = c.ReadByte();
        f.clamp = (b & 0x02) != 0;
        f.preserveAlpha = (b & 0x01) != 0;
        break;
      }
      case SPlayerFilter::kColorMatrix:
        for (float& v : f.matrix) v = ReadFloat(c);
        break;
      default:
        // The size of an unknown kind cannot be known, so nothing after it can be read either: the
        // cursor goes to the end of the current tag, or of the data when there is no tag.
        c.pos = c.tagCode >= 0 ? c.tagEnd : c.End();
        return;
    }
    out.push_back(std::move(f));
  }
}

namespace {

// A box blur of `width` pixels: `width` taps, centred; an even box leans
// one way on even passes and the other on odd ones, so that passes do not
// move the picture.
struct SBox {
  int left = 0, right = 0;
};
// Converts a blur amount to whole device pixels, 0 to kMaxBoxWidth; the sign is ignored. An amount
// of 4 at scale 2 gives 8 pixels, while 0.6 at scale 2 rounds to 1, which the callers treat as no
// blur.
int BoxWidth(float amount, double scale) {
  const double w = std::fabs(double(amount)) * scale;
  // Written as a negated test so that NaN also takes this branch and never reaches lround.
  if (!(w < kMaxBoxWidth)) return kMaxBoxWidth;
  return int(std::lround(w));
}
// left + right + 1 equals the width. Width 5 gives 2 and 2 on each pass; width 4 gives 1 and 2 on
// even passes, 2 and 1 on odd ones. Widths 0 and 1 give an empty reach, a box of one tap.
SBox BoxOf(int width, int pass) {
  SBox b;
  if (width < 2) return b;
  b.left = (width - 1) / 2 + ((width % 2 == 0 && pass % 2 == 1) ? 1 : 0);
  b.right = width - 1 - b.left;
  return b;
}
// A five-bit field can hold up to 31 passes, so the cap does have work to do. Reach and drawing
// both go through here and must keep using the same count.
int Passes(const SPlayerFilter& f) { return std::clamp(int(f.passes), 0, kMaxPasses); }

// An upper bound: width / 2 is the longer side of the box, taken for each pass. Width 4 with 3
// passes gives 6, though the alternating lean spreads slightly less.
SFilterReach BlurReach(const SPlayerFilter& f, double scale) {
  const int passes = Passes(f);
  return {passes * (BoxWidth(f.blurX, scale) / 2), passes * (BoxWidth(f.blurY, scale) / 2)};
}

// Polar to whole pixels, with the angle in radians and y growing with the row number. The clamp
// comes before the rounding so that the results fit an int and can be added to coordinates without
// overflow.
void Offset(const SPlayerFilter& f, double scale, int& dx, int& dy) {
  const double d = std::clamp(double(f.distance) * scale, -32768.0, 32768.0);
  dx = int(std::lround(std::cos(double(f.angle)) * d));
  dy = int(std::lround(std::sin(double(f.angle)) * d));
}

// How many pixels beyond its source one filter can draw, on either side. The offset is added as an
// absolute value to both sides, which a bevel needs because it samples in both directions. Kinds
// that change pixels only where they stand reach 0.
SFilterReach ReachOf(const SPlayerFilter& f, double scale) {
  switch (f.kind) {
    case SPlayerFilter::kBlur:
    case SPlayerFilter::kGlow:
      return BlurReach(f, scale);
    case SPlayerFilter::kDropShadow:
    case SPlayerFilter::kBevel:
    case SPlayerFilter::kGradientGlow:
    case SPlayerFilter::kGradientBevel: {
      SFilterReach r = BlurReach(f, scale);
      int dx = 0, dy = 0;
      Offset(f, scale, dx, dy);
      r.x += std::abs(dx);
      r.y += std::abs(dy);
      return r;
    }
    case SPlayerFilter::kConvolution:
      return {f.columns / 2, f.rows / 2};
    default:
      return {};
  }
}

// ---------------------------------------------------------------- pixels

struct SPix {
  int b, g, r, a;  // premultiplied, 0..255
};

// Blue is in the low byte and alpha in the top one; Pack and the plane numbers in BlurAll rely on
// the same order.
inline SPix Unpack(uint32_t v) {
  return {int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)};
}
inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// Restores the premultiplied rule that no colour exceeds its alpha: red 200 with alpha 128 is
// stored as 128.
inline uint32_t Pack(const SPix& p) {
  const int a = Clamp255(p.a);
  const int r = std::min(Clamp255(p.r), a), g = std::min(Clamp255(p.g), a), b = std::min(Clamp255(p.b), a);
  return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}
// x * f / 255, rounded.
inline int Mul255(int x, int f) {
  // Exact rounding without a division, for products of two bytes: 255 * 128 gives 32768 after the
  // 128 is added, then 32896 >> 8 = 128.
  const int t = x * f + 128;
  return (t + (t >> 8)) >> 8;
}
inline SPix Scale(const SPix& p, int f) { return {Mul255(p.b, f), Mul255(p.g, f), Mul255(p.r, f), Mul255(p.a, f)}; }
// top over bottom.
inline SPix Over(const SPix& top, const SPix& bottom) {
  const int k = 255 - top.a;
  return {top.b + Mul255(bottom.b, k), top.g + Mul255(bottom.g, k), top.r + Mul255(bottom.r, k),
          top.a + Mul255(bottom.a, k)};
}
// An R, G, B, A byte colour premultiplied.
inline SPix Premultiplied(const uint8_t rgba[4]) {
  return {Mul255(rgba[2], rgba[3]), Mul255(rgba[1], rgba[3]), Mul255(rgba[0], rgba[3]), rgba[3]};
}

// A view of the caller's pixels, which it does not own. The stride counts pixels, not bytes, and
// At does no bounds check.
struct SLayer {
  uint32_t* px;
  int w, h, stride;
  uint32_t& At(int x, int y) const { return px[size_t(y) * size_t(stride) + size_t(x)]; }
};

// One row of a plane blurred by a box, in place: the row is copied into
// `padded` between runs of `outside` (what lies beyond its ends), so that
// the running sum needs no tests.
void BoxRow(uint8_t* row, int n, const SBox& box, uint8_t outside, std::vector<uint8_t>& padded) {
  const int width = box.left + box.right + 1;
  // The reciprocal in 32-bit fixed point replaces a division per pixel. It is rounded down, but
  // the half added later absorbs the loss: at width 3 a sum of 765 still gives 255, so flat areas
  // keep their value.
  const uint64_t inv = (uint64_t(1) << 32) / uint64_t(width);
  padded.assign(size_t(n) + size_t(width), outside);
  std::memcpy(padded.data() + box.left, row, size_t(n));
  const uint8_t* p = padded.data();  // p[i + left] is row[i]
  uint32_t sum = 0;
  for (int i = 0; i < width; ++i) sum += p[i];
  // At step i the sum covers p[i] to p[i + width - 1], which is row[i - left] to row[i + right].
  // The last read is p[n - 1 + width], the final element of `padded`, so its size cannot be
  // trimmed.
  for (int i = 0; i < n; ++i) {
    row[i] = uint8_t((sum * inv + (uint64_t(1) << 31)) >> 32);
    sum += p[i + width];
    sum -= p[i];
  }
}

// Every column of a w x h plane blurred by a box, row after row (a running
// sum per column, so that memory is read in order).
void BoxColumns(std::vector<uint8_t>& plane, int w, int h, const SBox& box, uint8_t outside,
                std::vector<uint8_t>& copy, std::vector<uint32_t>& sums) {
  // The copy is needed because a row leaves the sums after it has been overwritten: row y - left
  // is subtracted once row y is written.
  copy = plane;
  sums.assign(size_t(w), 0);
  const int width = box.left + box.right + 1;
  const uint64_t inv = (uint64_t(1) << 32) / uint64_t(width);
  const size_t stride = size_t(w);
  // Adds or removes one whole row from the column sums; rows above or below the plane count as
  // `outside`, as the padding does in BoxRow.
  auto add = [&](int y, bool subtract) {
    if (y < 0 || y >= h) {
      for (int x = 0; x < w; ++x) sums[size_t(x)] = subtract ? sums[size_t(x)] - outside : sums[size_t(x)] + outside;
      return;
    }
    const uint8_t* row = copy.data() + size_t(y) * stride;
    if (subtract) {
      for (int x = 0; x < w; ++x) sums[size_t(x)] -= row[x];
    } else {
      for (int x = 0; x < w; ++x) sums[size_t(x)] += row[x];
    }
  };
  // Fills the sums with the window of row 0, from -left to right, before the first output.
  for (int y = -box.left; y <= box.right; ++y) add(y, false);
  for (int y = 0; y < h; ++y) {
    uint8_t* out = plane.data() + size_t(y) * stride;
    for (int x = 0; x < w; ++x) out[x] = uint8_t((sums[size_t(x)] * inv + (uint64_t(1) << 31)) >> 32);
    add(y + box.right + 1, false);
    add(y - box.left, true);
  }
}

// Blurs a w x h plane in place, `passes` times each way.
void BlurPlane(std::vector<uint8_t>& plane, int w, int h, int widthX, int widthY, int passes, uint8_t outside) {
  std::vector<uint8_t> padded, copy;
  std::vector<uint32_t> sums;
  for (int pass = 0; pass < passes; ++pass) {
    const SBox bx = BoxOf(widthX, pass), by = BoxOf(widthY, pass);
    if (widthX >= 2) {
      for (int y = 0; y < h; ++y) BoxRow(plane.data() + size_t(y) * size_t(w), w, bx, outside, padded);
    }
    if (widthY >= 2) BoxColumns(plane, w, h, by, outside, copy, sums);
  }
}

// The plane is packed with a stride of L.w whatever the stride of the layer, as BlurPlane and
// Sample expect.
void AlphaPlane(const SLayer& L, bool inverted, std::vector<uint8_t>& plane) {
  plane.resize(size_t(L.w) * size_t(L.h));
  for (int y = 0; y < L.h; ++y) {
    for (int x = 0; x < L.w; ++x) {
      const uint8_t a = uint8_t(L.At(x, y) >> 24);
      plane[size_t(y) * size_t(L.w) + size_t(x)] = inverted ? uint8_t(255 - a) : a;
    }
  }
}

// `outside` should be the value the plane was blurred with, or a shifted plane would show a seam
// at the layer's edge.
inline int Sample(const std::vector<uint8_t>& plane, int w, int h, int x, int y, int outside) {
  if (x < 0 || y < 0 || x >= w || y >= h) return outside;
  return plane[size_t(y) * size_t(w) + size_t(x)];
}

// Strength is in 1/256ths: 100 at 384 (1.5) becomes 150, while 200 would become 300 and stops at
// 255.
inline int Strengthen(int v, int strength256) { return std::min(255, (v * strength256 + 128) >> 8); }

// At most 65280, so multiplying by a byte stays well within an int.
int Strength256(const SPlayerFilter& f) {
  const double s = std::clamp(double(f.strength), 0.0, 255.0) * 256.0;
  return int(std::lround(s));
}

// Blurs the premultiplied channels separately, so transparent pixels weigh nothing in the colour
// and no dark fringe appears. Beyond the layer counts as transparent.
void BlurAll(const SPlayerFilter& f, double scale, const SLayer& L) {
  const int wx = BoxWidth(f.blurX, scale), wy = BoxWidth(f.blurY, scale), passes = Passes(f);
  if (passes == 0 || (wx < 2 && wy < 2)) return;
  std::vector<uint8_t> planes[4];
  for (int k = 0; k < 4; ++k) {
    planes[k].resize(size_t(L.w) * size_t(L.h));
    for (int y = 0; y < L.h; ++y)
      for (int x = 0; x < L.w; ++x) planes[k][size_t(y) * size_t(L.w) + size_t(x)] = uint8_t(L.At(x, y) >> (8 * k));
    BlurPlane(planes[k], L.w, L.h, wx, wy, passes, 0);
  }
  for (int y = 0; y < L.h; ++y) {
    for (int x = 0; x < L.w; ++x) {
      const size_t i = size_t(y) * size_t(L.w) + size_t(x);
      L.At(x, y) = Pack({planes[0][i], planes[1][i], planes[2][i], planes[3][i]});
    }
  }
}

// Drop shadow and glow: the blurred (inner: inverted) alpha, moved by the
// offset, in the filter's colour, under the object (inner: over it, inside).
void Shadow(const SPlayerFilter& f, double scale, const SLayer& L) {
  std::vector<uint8_t> plane;
  AlphaPlane(L, f.inner, plane);
  // An inner shadow works on inverted alpha, where the transparent space around the layer is 255.
  // With 0 here the shadow would fade wherever the object touches the layer's edge.
  const uint8_t outside = f.inner ? 255 : 0;
  BlurPlane(plane, L.w, L.h, BoxWidth(f.blurX, scale), BoxWidth(f.blurY, scale), Passes(f), outside);
  int dx = 0, dy = 0;
  if (f.kind == SPlayerFilter::kDropShadow) Offset(f, scale, dx, dy);
  const SPix colour = Premultiplied(f.colour);
  const int strength = Strength256(f);
  for (int y = 0; y < L.h; ++y) {
    for (int x = 0; x < L.w; ++x) {
      const SPix src = Unpack(L.At(x, y));
      const SPix s = Scale(colour, Strengthen(Sample(plane, L.w, L.h, x - dx, y - dy, outside), strength));
      SPix out;
      // Outer case: with neither composite nor knockout the shadow replaces the object; knockout
      // keeps just the part of the shadow not covered by the object, and wins over composite.
      if (!f.inner) {
        if (!f.composite && !f.knockout) out = s;
        else if (f.knockout) out = Scale(s, 255 - src.a);
        else out = Over(src, s);
      } else {
        // Scaling by the source alpha confines the shadow to the object. Without composite, or
        // with knockout, the object itself is not drawn.
        const SPix inside = Scale(s, src.a);
        out = (f.knockout || !f.composite) ? inside : Over(inside, src);
      }
      L.At(x, y) = Pack(out);
    }
  }
}

// Puts what a bevel or gradient filter made (`made`, before its inner/outer
// cut) together with the source pixel.
inline SPix Compose(const SPlayerFilter& f, const SPix& made, const SPix& src) {
  const bool full = !f.inner && f.onTop;
  const SPix cut = f.inner ? Scale(made, src.a) : (full ? made : Scale(made, 255 - src.a));
  if (f.knockout || !f.composite) return cut;
  if (f.inner || full) return Over(cut, src);
  return Over(src, cut);
}

// The 256 premultiplied colours of a gradient filter's stops.
void GradientTable(const SPlayerFilter& f, SPix table[256]) {
  if (f.stopCount == 0) {
    for (int i = 0; i < 256; ++i) table[i] = {0, 0, 0, 0};
    return;
  }
  for (int i = 0; i < 256; ++i) {
    // Finds the first stop whose ratio is at least i. Two stops sharing a ratio make a hard step:
    // with ratios 0, 128, 128, 255, entry 128 is the second stop's colour and entry 129 already
    // starts from the third.
    int k = 0;
    while (k < f.stopCount && f.stopRatios[k] < i) ++k;
    uint8_t c[4];
    if (k == 0) {
      std::memcpy(c, f.stopColours[0], 4);
    } else if (k == f.stopCount) {
      std::memcpy(c, f.stopColours[f.stopCount - 1], 4);
    } else {
      // Blends straight colours and premultiplies afterwards. Between black at 0 and white at 255,
      // entry 64 has t = 64 and span = 255, which gives 64.
      const int r0 = f.stopRatios[k - 1], r1 = f.stopRatios[k];
      const int span = std::max(1, r1 - r0);
      const int t = std::clamp(i - r0, 0, span);
      for (int ch = 0; ch < 4; ++ch)
        c[ch] = uint8_t((f.stopColours[k - 1][ch] * (span - t) + f.stopColours[k][ch] * t + span / 2) / span);
    }
    table[i] = Premultiplied(c);
  }
}

// Bevels: the blurred alpha against itself moved both ways along the angle;
// where it falls away from the light the shadow shows, where it rises the
// highlight (gradient bevel: the difference picks a gradient colour, 128
// being none).
void Bevel(const SPlayerFilter& f, double scale, const SLayer& L) {
  std::vector<uint8_t> plane;
  AlphaPlane(L, false, plane);
  BlurPlane(plane, L.w, L.h, BoxWidth(f.blurX, scale), BoxWidth(f.blurY, scale), Passes(f), 0);
  int dx = 0, dy = 0;
  Offset(f, scale, dx, dy);
  const int strength = Strength256(f);
  const SPix shadow = Premultiplied(f.colour), light = Premultiplied(f.highlight);
  SPix table[256];
  const bool gradient = f.kind == SPlayerFilter::kGradientBevel;
  if (gradient) GradientTable(f, table);
  for (int y = 0; y < L.h; ++y) {
    for (int x = 0; x < L.w; ++x) {
      // With angle 0 and a positive distance, a left edge samples empty space at x - dx and the
      // object at x + dx, so v is negative and the highlight shows; a right edge gets the shadow.
      // Flat areas cancel to 0.
      const int v = Sample(plane, L.w, L.h, x - dx, y - dy, 0) - Sample(plane, L.w, L.h, x + dx, y + dy, 0);
      // Half of 256 is added with the sign of v, because integer division truncates towards zero;
      // rises and falls then round alike.
      const int s = std::clamp((v * strength + (v >= 0 ? 128 : -128)) / 256, -255, 255);
      SPix made;
      if (gradient) {
        // Halving s maps -255..255 to entries 1..255, with 128 where the alpha is flat. Whatever
        // colour the gradient has there covers those flat areas.
        made = table[std::clamp(128 + s / 2, 0, 255)];
      } else if (s >= 0) {
        made = Scale(shadow, s);
      } else {
        made = Scale(light, -s);
      }
      L.At(x, y) = Pack(Compose(f, made, Unpack(L.At(x, y))));
    }
  }
}

// Gradient glow: the blurred (inner: inverted) alpha, moved, picks a
// gradient colour.
void GradientGlow(const SPlayerFilter& f, double scale, const SLayer& L) {
  std::vector<uint8_t> plane;
  AlphaPlane(L, f.inner, plane);
  const uint8_t outside = f.inner ? 255 : 0;
  BlurPlane(plane, L.w, L.h, BoxWidth(f.blurX, scale), BoxWidth(f.blurY, scale), Passes(f), outside);
  int dx = 0, dy = 0;
  Offset(f, scale, dx, dy);
  const int strength = Strength256(f);
  SPix table[256];
  GradientTable(f, table);
  for (int y = 0; y < L.h; ++y) {
    for (int x = 0; x < L.w; ++x) {
      const SPix made = table[Strengthen(Sample(plane, L.w, L.h, x - dx, y - dy, outside), strength)];
      L.At(x, y) = Pack(Compose(f, made, Unpack(L.At(x, y))));
    }
  }
}

// Straight (not premultiplied) channels R, G, B, A of a pixel.
inline void Straight(uint32_t v, float out[4]) {
  const SPix p = Unpack(v);
  if (p.a == 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  const float k = 255.0f / float(p.a);
  out[0] = float(p.r) * k;
  out[1] = float(p.g) * k;
  out[2] = float(p.b) * k;
  out[3] = float(p.a);
}

// Rounds and clamps each channel, then premultiplies. Red 64 at alpha 128 becomes 127.5 in
// Straight, 128 here, and 64 again after Mul255.
inline uint32_t FromStraight(const float c[4]) {
  auto byte = [](float v) { return v <= 0 ? 0 : (v >= 255 ? 255 : int(v + 0.5f)); };
  const int a = byte(c[3]);
  return Pack({Mul255(byte(c[2]), a), Mul255(byte(c[1]), a), Mul255(byte(c[0]), a), a});
}

// Four rows of five: factors for R, G, B and A, then a constant in 0..255 units. Results are not
// clamped until FromStraight. A transparent pixel contributes just the constants, so an alpha
// constant can make empty areas visible.
void ColorMatrix(const SPlayerFilter& f, const SLayer& L) {
  const float* m = f.matrix;
  for (int y = 0; y < L.h; ++y) {
    for (int x = 0; x < L.w; ++x) {
      float s[4], d[4];
      Straight(L.At(x, y), s);
      for (int row = 0; row < 4; ++row) {
        const float* r = m + row * 5;
        d[row] = r[0] * s[0] + r[1] * s[1] + r[2] * s[2] + r[3] * s[3] + r[4];
      }
      L.At(x, y) = FromStraight(d);
    }
  }
}

void Convolve(const SPlayerFilter& f, const SLayer& L) {
  const int cols = f.columns, rows = f.rows;
  if (cols == 0 || rows == 0 || cols > kMaxKernelSide || rows > kMaxKernelSide ||
      f.kernel.size() != size_t(cols) * size_t(rows))
    return;
  // Sources are read from a copy, since neighbours already written in place would otherwise feed
  // into later pixels.
  std::vector<float> src(size_t(L.w) * size_t(L.h) * 4);
  for (int y = 0; y < L.h; ++y)
    for (int x = 0; x < L.w; ++x) Straight(L.At(x, y), &src[(size_t(y) * size_t(L.w) + size_t(x)) * 4]);
  const float fallback[4] = {float(f.defaultColour[0]), float(f.defaultColour[1]), float(f.defaultColour[2]),
                             float(f.defaultColour[3])};
  // A zero divisor counts as 1, leaving the plain sum.
  const float divisor = f.divisor == 0 ? 1.0f : f.divisor;
  // The kernel is applied unflipped around this origin: 3 columns cover x - 1 to x + 1, and 4
  // columns cover x - 2 to x + 1.
  const int ox = cols / 2, oy = rows / 2;
  for (int y = 0; y < L.h; ++y) {
    for (int x = 0; x < L.w; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < rows; ++j) {
        int sy = y + j - oy;
        const bool outY = sy < 0 || sy >= L.h;
        if (outY && f.clamp) sy = std::clamp(sy, 0, L.h - 1);
        for (int i = 0; i < cols; ++i) {
          const float k = f.kernel[size_t(j) * size_t(cols) + size_t(i)];
          if (k == 0) continue;
          int sx = x + i - ox;
          const bool outX = sx < 0 || sx >= L.w;
          if (outX && f.clamp) sx = std::clamp(sx, 0, L.w - 1);
          // Past the edge, either the nearest edge pixel is repeated (clamp) or the default colour
          // is used. The unclamped sx and sy must not index `src`, which is why the fallback is
          // chosen first.
          const float* p = (!f.clamp && (outX || outY)) ? fallback : &src[(size_t(sy) * size_t(L.w) + size_t(sx)) * 4];
          for (int ch = 0; ch < 4; ++ch) sum[ch] += k * p[ch];
        }
      }
      const float* own = &src[(size_t(y) * size_t(L.w) + size_t(x)) * 4];
      float d[4];
      for (int ch = 0; ch < 4; ++ch) d[ch] = sum[ch] / divisor + f.bias;
      // Overrides the convolved alpha, bias included, with the pixel's own; the colours are still
      // filtered.
      if (f.preserveAlpha) d[3] = own[3];
      L.At(x, y) = FromStraight(d);
    }
  }
}

}  // namespace

// Reaches add up because each filter spreads what the previous one drew: 6 pixels of blur followed
// by 10 of shadow need 16. Capping at 32768 after each step keeps a long list from overflowing the
// int.
SFilterReach FilterListReach(const std::vector<SPlayerFilter>& filters, double scale) {
  SFilterReach total;
  for (const SPlayerFilter& f : filters) {
    const SFilterReach r = ReachOf(f, scale);
    total.x = std::min(total.x + r.x, 1 << 15);
    total.y = std::min(total.y + r.y, 1 << 15);
  }
  return total;
}

// Runs the list in order over the caller's premultiplied pixels. The buffer is never enlarged, so
// effects are cut off at its edges unless it already has a margin as wide as FilterListReach gives
// for the same scale. A null buffer or an empty size does nothing, and unknown kinds are passed
// over.
void ApplyFilterList(const std::vector<SPlayerFilter>& filters, double scale, uint32_t* pixels, int width,
                     int height, int stride) {
  if (!pixels || width <= 0 || height <= 0) return;
  const SLayer L{pixels, width, height, stride};
  for (const SPlayerFilter& f : filters) {
    switch (f.kind) {
      case SPlayerFilter::kBlur:
        BlurAll(f, scale, L);
        break;
      case SPlayerFilter::kDropShadow:
      case SPlayerFilter::kGlow:
        Shadow(f, scale, L);
        break;
      case SPlayerFilter::kBevel:
      case SPlayerFilter::kGradientBevel:
        Bevel(f, scale, L);
        break;
      case SPlayerFilter::kGradientGlow:
        GradientGlow(f, scale, L);
        break;
      case SPlayerFilter::kColorMatrix:
        ColorMatrix(f, L);
        break;
      case SPlayerFilter::kConvolution:
        Convolve(f, L);
        break;
      default:
        break;
    }
  }
}
