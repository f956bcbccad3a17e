/*
 * Blends pixels and applies colour transforms in integer arithmetic, where 256 stands for one. A
 * pixel holds its channels in 16-bit lanes of two words, two colours in lo and the third in hi
 * below alpha, so one multiplication can scale two lanes. Normal blending expects source colours
 * already multiplied by alpha, which Premultiply does. A transform is either applied channel by
 * channel or first turned into lookup tables for long runs of pixels. Its flags decide which work
 * is skipped, so CxUpdateFlags has to run after its fields are changed by hand.
 */
#include "player/color.h"

#include <algorithm>
#include <cstdlib>

// Returns whether the pixel was changed; an opaque one is left alone. It must run once per pixel,
// as a second pass would darken the colours again.
bool Premultiply(SRasterPixel& p) {
  const uint32_t a = p.Alpha();
  if (a >= 255) return false;
  // Alpha plus one lets a shift by 8 stand in for a division by 255: colour 200 at alpha 128 gives
  // 200 * 129 >> 8 = 100. The factor is at most 255 here, so a product fits its 16-bit lane and
  // cannot carry into the next.
  const uint32_t m = a + 1;
  p.lo = ((p.lo * m) >> 8) & kLaneMask;
  p.hi = ((((p.hi & 0xFFFF) * m) >> 8) & 0xFF) | (a << 16);
  return true;
}

namespace {

inline int Lim(int v) { return v > 255 ? 255 : (v < 0 ? 0 : v); }

// One colour lane of the separable modes; s and d are 0..255, sa the source
// alpha. Divisions truncate toward zero on the signed value.
inline int BlendLane(int s, int d, int sa, int mode) {
  // The backdrop is split in two: dk is the share the source leaves uncovered, and dp is the
  // backdrop scaled by source alpha, which makes it comparable with the premultiplied s. At alpha
  // 0, dk is d and dp is 0; at alpha 255, dk is 0 and dp is d.
  const int k = 256 - sa;
  const int dk = (d * k) >> 8;
  const int dp = (d * (sa + 1)) >> 8;
  int r;
  switch (mode) {
    // With opaque 128 over 128 this product gives 64, while the inverted product in the next case
    // gives 255 - 127 * 127 / 255 = 192.
    case 3: r = dk + s * d / 255; break;
    case 4: r = dk + sa - (sa - s) * (255 - d) / 255; break;
    case 5: r = dk + std::max(s, dp); break;
    case 6: r = dk + std::min(s, dp); break;
    case 7: r = dk + std::abs(s - dp); break;
    case 8: r = dk + std::min(s + dp, 255); break;
    case 9: r = dk + (dp > s ? dp - s : 0); break;
    case 10: r = 255 - d; break;
    case 13:
      // The backdrop picks the branch here; in mode 14 the source does, compared with half its
      // alpha because it is premultiplied. For an opaque source, 100 over 200 in this mode and 200
      // over 100 in mode 14 both give 189.
      r = d > 127 ? dk + sa - (sa - s) * (255 - d) * 2 / 255 : dk + s * d * 2 / 255;
      break;
    case 14:
      r = (sa >> 1) < s ? dk + sa + (s - sa) * (255 - d) * 2 / 255 : dk + s * d * 2 / 255;
      break;
    default: r = d; break;
  }
  return Lim(r);
}

// This list must match the cases in BlendLane, whose default returns the backdrop unchanged. Modes
// outside it are blended as normal.
inline bool IsSeparableMode(int mode) {
  return (mode >= 3 && mode <= 10) || mode == 13 || mode == 14;
}

// Adds the source to what its alpha leaves of the destination, alpha lane included. Source 100 at
// alpha 128 over 200 gives (200 * 128 >> 8) + 100 = 200. The weight runs from 256, which keeps the
// destination exactly, down to 1, which shifts it away to 0.
inline SRasterPixel BlendNormal(SRasterPixel s, SRasterPixel d) {
  const uint32_t k = 256 - s.Alpha();
  SRasterPixel r;
  r.lo = (((d.lo * k) >> 8) & kLaneMask) + s.lo;
  r.hi = (((d.hi * k) >> 8) & kLaneMask) + s.hi;
  // A lane can pass 255 only with inconsistent input (colour above alpha).
  if ((r.lo | r.hi) & 0xFF00FF00) {
    auto lim = [](uint32_t w) {
      uint32_t a = w & 0xFFFF, b = w >> 16;
      return (a > 255 ? 255 : a) | ((b > 255 ? 255 : b) << 16);
    };
    r.lo = lim(r.lo);
    r.hi = lim(r.hi);
  }
  return r;
}

}  // namespace

// The listed modes change colours only and keep the destination's alpha; normal blending also
// combines the alphas.
SRasterPixel BlendPixel(SRasterPixel src, SRasterPixel dst, int mode) {
  if (!IsSeparableMode(mode)) return BlendNormal(src, dst);
  const int sa = int(src.Alpha());
  const int b = BlendLane(int(src.Blue()), int(dst.Blue()), sa, mode);
  const int g = BlendLane(int(src.Green()), int(dst.Green()), sa, mode);
  const int r = BlendLane(int(src.Red()), int(dst.Red()), sa, mode);
  return SRasterPixel::FromChannels(uint32_t(b), uint32_t(g), uint32_t(r), dst.Alpha());
}

void BlendSpan(const SRasterPixel* src, SRasterPixel* dst, int n, int mode) {
  if (!IsSeparableMode(mode)) {
    for (int i = 0; i < n; ++i) {
      const uint32_t a = src[i].Alpha();
      if (a == 255) {
        dst[i] = src[i];
      } else if (a != 0 || src[i].lo != 0 || (src[i].hi & 0xFFFF) != 0) {
        // Pixels that are zero in every lane are skipped, since blending them would change
        // nothing. One with zero alpha but some colour still adds that colour.
        dst[i] = BlendNormal(src[i], dst[i]);
      }
    }
    return;
  }
  for (int i = 0; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i], mode);
}

// The colour is added as it stands, so it must be premultiplied by the caller. Its alpha is tested
// once, which turns an opaque fill into a plain copy.
void BlendSolidSpan(SRasterPixel colour, SRasterPixel* dst, int n, int mode) {
  if (!IsSeparableMode(mode)) {
    if (colour.Alpha() == 255) {
      for (int i = 0; i < n; ++i) dst[i] = colour;
      return;
    }
    for (int i = 0; i < n; ++i) dst[i] = BlendNormal(colour, dst[i]);
    return;
  }
  for (int i = 0; i < n; ++i) dst[i] = BlendPixel(colour, dst[i], mode);
}

void CxInit(SColorTransform& cx) { cx = SColorTransform(); }

// Bit 1 means some multiplier differs from 256, bit 2 that some addend is not zero. Zero marks the
// identity, which the apply functions skip.
void CxUpdateFlags(SColorTransform& cx) {
  cx.flags = 0;
  if (cx.alphaMul != 256 || cx.redMul != 256 || cx.greenMul != 256 || cx.blueMul != 256) cx.flags |= 1;
  if (cx.alphaAdd != 0 || cx.redAdd != 0 || cx.greenAdd != 0 || cx.blueAdd != 0) cx.flags |= 2;
}

// The result stands for inner applied first, then outer. With outer 128 and +10, and inner 128 and
// +20, it becomes 64 and +20: 200 turns into 70 either way.
void CxConcat(SColorTransform& outer, const SColorTransform& inner) {
  if (inner.flags == 0) return;
  if (outer.flags == 0) {
    outer = inner;
    return;
  }
  auto pair = [](int16_t& mul, int16_t& add, int imul, int iadd) {
    const int m = mul, a = add;
    // Inner's addend goes through outer's multiplier too. Clamping keeps an extreme chain at the
    // 16-bit limit where a bare cast would wrap and flip the sign.
    add = int16_t(std::clamp(a + ((iadd * m) >> 8), -32768, 32767));
    mul = int16_t(std::clamp((m * imul) >> 8, -32768, 32767));
  };
  pair(outer.alphaMul, outer.alphaAdd, inner.alphaMul, inner.alphaAdd);
  pair(outer.redMul, outer.redAdd, inner.redMul, inner.redAdd);
  pair(outer.greenMul, outer.greenAdd, inner.greenMul, inner.greenAdd);
  pair(outer.blueMul, outer.blueAdd, inner.blueMul, inner.blueAdd);
  CxUpdateFlags(outer);
}

// The flags are compared as well, so both transforms need them up to date.
bool CxEqual(const SColorTransform& a, const SColorTransform& b) {
  return a.flags == b.flags && a.alphaMul == b.alphaMul && a.alphaAdd == b.alphaAdd && a.redMul == b.redMul &&
         a.redAdd == b.redAdd && a.greenMul == b.greenMul && a.greenAdd == b.greenAdd && a.blueMul == b.blueMul &&
         a.blueAdd == b.blueAdd;
}

// Without bit 1 the multiplier is ignored. The limit is applied after the addition, so an addend
// can bring an overshoot back into range.
int CxChannel(const SColorTransform& cx, int v, int mul, int add) {
  const int r = (cx.flags & 1) ? add + ((v * mul) >> 8) : v + add;
  return Lim(r);
}

// Works on the stored lanes without dividing by alpha, unlike the table path when its
// unpremultiply flag is set.
void CxApplyPixels(const SColorTransform& cx, SRasterPixel* pixels, int n) {
  if (cx.flags == 0) return;
  for (int i = 0; i < n; ++i) {
    SRasterPixel& p = pixels[i];
    p = SRasterPixel::FromChannels(uint32_t(CxChannel(cx, int(p.Blue()), cx.blueMul, cx.blueAdd)),
                                   uint32_t(CxChannel(cx, int(p.Green()), cx.greenMul, cx.greenAdd)),
                                   uint32_t(CxChannel(cx, int(p.Red()), cx.redMul, cx.redAdd)),
                                   uint32_t(CxChannel(cx, int(p.Alpha()), cx.alphaMul, cx.alphaAdd)));
  }
}

void CxApplyBytes(const SColorTransform& cx, uint8_t rgba[4]) {
  if (cx.flags == 0) return;
  rgba[3] = uint8_t(CxChannel(cx, rgba[3], cx.alphaMul, cx.alphaAdd));
  rgba[0] = uint8_t(CxChannel(cx, rgba[0], cx.redMul, cx.redAdd));
  rgba[1] = uint8_t(CxChannel(cx, rgba[1], cx.greenMul, cx.greenAdd));
  rgba[2] = uint8_t(CxChannel(cx, rgba[2], cx.blueMul, cx.blueAdd));
}

// The running sum carries 8 fraction bits, so entry i equals add + (i * mul >> 8), limited to a
// byte. With mul 128 and add 10, entry 100 is 60.
void BuildColourTable(int mul, int add, uint8_t table[256]) {
  int v = add << 8;
  for (int i = 0; i < 256; ++i, v += mul) table[i] = uint8_t(Lim(v >> 8));
}

void BuildColourTables(const SColorTransform& cx, bool transparent, SColourTables& t) {
  const bool mul = (cx.flags & 1) != 0;
  BuildColourTable(mul ? cx.redMul : 256, cx.redAdd, t.red);
  BuildColourTable(mul ? cx.greenMul : 256, cx.greenAdd, t.green);
  BuildColourTable(mul ? cx.blueMul : 256, cx.blueAdd, t.blue);
  BuildColourTable(mul ? cx.alphaMul : 256, cx.alphaAdd, t.alpha);
  // Keeps fully transparent pixels transparent even when the transform adds alpha.
  t.alpha[0] = 0;
  // Dividing by alpha can be left out only if the pixels are opaque and stay so, because
  // premultiplied and plain colours are then the same.
  t.unpremultiply = (cx.alphaMul < 256 || cx.alphaAdd < 0 || transparent) ? 1 : 0;
}

void ApplyColourTables(const SColourTables& t, SRasterPixel* pixels, int n) {
  for (int i = 0; i < n; ++i) {
    SRasterPixel& p = pixels[i];
    const uint32_t a = p.Alpha();
    if (!t.unpremultiply) {
      p = SRasterPixel::FromChannels(t.blue[p.Blue() & 0xFF], t.green[p.Green() & 0xFF], t.red[p.Red() & 0xFF],
                                     t.alpha[a & 0xFF]);
      continue;
    }
    const uint32_t a2 = t.alpha[a & 0xFF];
    // This must come before the division by a below.
    if (a2 == 0 || a == 0) {
      p = SRasterPixel();
      continue;
    }
    // 65280 is 255 * 256, so k is 255 / a in 8-bit fixed point. At alpha 128, k is 510 and a
    // stored 64 looks up entry 127. Multiplied back at the same alpha through an identity table it
    // gives 63, so rounding can lose a step.
    const uint32_t k = 65280 / a;
    auto lane = [&](const uint8_t* table, uint32_t c) {
      uint32_t idx = (k * c) >> 8;
      // A colour stored above its alpha would index past the table's end.
      if (idx > 255) idx = 255;
      return ((a2 + 1) * table[idx]) >> 8;
    };
    p = SRasterPixel::FromChannels(lane(t.blue, p.Blue()), lane(t.green, p.Green()), lane(t.red, p.Red()), a2);
  }
}
