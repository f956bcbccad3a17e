// Premultiplied pixels as the renderer handles them, the player's colour
// transform and the per-pixel blend modes.
//
// A pixel is four 16-bit lanes blue, green, red, alpha (each 0..255, colours
// premultiplied by alpha), held as two 32-bit words: lo = blue | green << 16,
// hi = red | alpha << 16. Two channels then move through one multiply.
#pragma once

#include <cstdint>

// Trivially constructible, so that span buffers cost nothing to declare;
// SRasterPixel() or {} gives a zero pixel.
struct SRasterPixel {
  uint32_t lo;  // blue | green << 16
  uint32_t hi;  // red | alpha << 16
  uint32_t Blue() const { return lo & 0xFFFF; }
  uint32_t Green() const { return lo >> 16; }
  uint32_t Red() const { return hi & 0xFFFF; }
  uint32_t Alpha() const { return hi >> 16; }
  static SRasterPixel FromChannels(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return {b | (g << 16), r | (a << 16)};
  }
  // From a packed 0xAARRGGBB word (bitmap byte order B, G, R, A).
  static SRasterPixel FromBGRA(uint32_t v) {
    return {(v & 0xFF) | ((v & 0xFF00) << 8), ((v >> 16) & 0xFF) | ((v >> 8) & 0xFF0000)};
  }
  uint32_t ToBGRA() const { return (lo & 0xFF) | ((lo >> 8) & 0xFF00) | ((hi & 0xFF) << 16) | ((hi >> 16) << 24); }
  bool operator==(const SRasterPixel&) const = default;
};

constexpr uint32_t kLaneMask = 0x00FF00FF;

// c * (a + 1) >> 8 per colour channel; returns true when alpha is below 255.
bool Premultiply(SRasterPixel& p);

// Blend modes are SWF blend mode numbers; 0, 1 and every unknown mode blend
// normally, which is the only mode that changes the destination alpha.
SRasterPixel BlendPixel(SRasterPixel src, SRasterPixel dst, int mode);
void BlendSpan(const SRasterPixel* src, SRasterPixel* dst, int n, int mode);
void BlendSolidSpan(SRasterPixel colour, SRasterPixel* dst, int n, int mode);

// Multipliers are 8.8 (256 = 1.0), add terms in channel units. flags bit 0:
// some multiplier differs from 256; bit 1: some add term differs from 0.
struct SColorTransform {
  int32_t flags = 0;
  int16_t alphaMul = 256, alphaAdd = 0;
  int16_t redMul = 256, redAdd = 0;
  int16_t greenMul = 256, greenAdd = 0;
  int16_t blueMul = 256, blueAdd = 0;
  // Whether the transform can lower alpha.
  bool LowersAlpha() const { return flags != 0 && (alphaMul < 256 || alphaAdd < 0); }
};

void CxInit(SColorTransform& cx);
void CxUpdateFlags(SColorTransform& cx);
// outer becomes the transform that applies inner first, then outer.
void CxConcat(SColorTransform& outer, const SColorTransform& inner);
bool CxEqual(const SColorTransform& a, const SColorTransform& b);
int CxChannel(const SColorTransform& cx, int v, int mul, int add);
void CxApplyPixels(const SColorTransform& cx, SRasterPixel* pixels, int n);
// An R, G, B, A byte colour in place.
void CxApplyBytes(const SColorTransform& cx, uint8_t rgba[4]);

// Colour tables of a bitmap fill: four 256-entry tables red, green, blue,
// alpha and one flag byte (un-premultiply before the tables).
struct SColourTables {
  uint8_t red[256], green[256], blue[256], alpha[256];
  uint8_t unpremultiply;
};
void BuildColourTable(int mul, int add, uint8_t table[256]);
void BuildColourTables(const SColorTransform& cx, bool transparent, SColourTables& t);
void ApplyColourTables(const SColourTables& t, SRasterPixel* pixels, int n);
