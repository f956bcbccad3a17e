// SWF movies built field by field for the player's tests and benchmarks, from the SWF
// format's record layouts: bit fields most significant bit first, words
// little-endian, tags with short or long headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/swf_bits.h"

namespace playertest {

// Bit fields and records.
class BitWriter : public kovrin::test::BasicSwfBits<BitWriter> {
 public:
  BitWriter& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  BitWriter& S16(int v) { return U16(unsigned(v) & 0xFFFF); }
  BitWriter& Str(const std::string& s) {
    for (char c : s) U8(uint8_t(c));
    return U8(0);
  }
  BitWriter& Raw(const std::vector<uint8_t>& v) {
    Flush();
    for (uint8_t b : v) U8(b);
    return *this;
  }
  static int SBits(long long v) {
    if (v == 0) return 1;
    int n = 1;
    while (n < 32 && (v < -(1LL << (n - 1)) || v >= (1LL << (n - 1)))) ++n;
    return n;
  }
  BitWriter& Rect(int xlo, int xhi, int ylo, int yhi) {
    Flush();
    int n = 1;
    for (int v : {xlo, xhi, ylo, yhi}) n = std::max(n, SBits(v));
    Bits(n, 5);
    for (int v : {xlo, xhi, ylo, yhi}) Bits(v, n);
    return Flush();
  }
  // a, b, c, d as 16.16; tx, ty in twips.
  BitWriter& Matrix(int a = 0x10000, int b = 0, int c = 0, int d = 0x10000, int tx = 0, int ty = 0) {
    Flush();
    const bool scale = a != 0x10000 || d != 0x10000;
    Bits(scale ? 1 : 0, 1);
    if (scale) {
      const int n = std::max(SBits(a), SBits(d));
      Bits(n, 5).Bits(a, n).Bits(d, n);
    }
    const bool rotate = b != 0 || c != 0;
    Bits(rotate ? 1 : 0, 1);
    if (rotate) {
      const int n = std::max(SBits(b), SBits(c));
      Bits(n, 5).Bits(b, n).Bits(c, n);
    }
    const int n = (tx == 0 && ty == 0) ? 0 : std::max(SBits(tx), SBits(ty));
    Bits(n, 5);
    if (n) Bits(tx, n).Bits(ty, n);
    return Flush();
  }
  // Multiply terms (8.8) and add terms, with or without alpha.
  BitWriter& Cxform(int rm, int gm, int bm, int am, int ra, int ga, int ba, int aa, bool alpha) {
    Flush();
    const bool mul = rm != 256 || gm != 256 || bm != 256 || (alpha && am != 256);
    const bool add = ra || ga || ba || (alpha && aa);
    Bits(add ? 1 : 0, 1).Bits(mul ? 1 : 0, 1);
    int n = 1;
    for (int v : {rm, gm, bm, am, ra, ga, ba, aa}) n = std::max(n, SBits(v));
    Bits(n, 4);
    if (mul) {
      Bits(rm, n).Bits(gm, n).Bits(bm, n);
      if (alpha) Bits(am, n);
    }
    if (add) {
      Bits(ra, n).Bits(ga, n).Bits(ba, n);
      if (alpha) Bits(aa, n);
    }
    return Flush();
  }
  BitWriter& Rgba(uint32_t rgba, bool alpha) {
    U8(rgba >> 24).U8((rgba >> 16) & 0xFF).U8((rgba >> 8) & 0xFF);
    if (alpha) U8(rgba & 0xFF);
    return *this;
  }
  std::vector<uint8_t> Bytes() const { return Data(); }
};

// Colours are 0xRRGGBBAA.
struct Stop {
  int ratio;
  uint32_t rgba;
};

struct FillStyle {
  int type = 0x00;
  uint32_t rgba = 0x000000FF;
  // Gradient or bitmap matrix.
  int a = 0x10000, b = 0, c = 0, d = 0x10000, tx = 0, ty = 0;
  std::vector<Stop> stops;
  int spread = 0, interpolation = 0;
  int focal = 0;  // 8.8
  int bitmapId = 0;
};

// A solid fill of one colour.
inline FillStyle Solid(uint32_t rgba) {
  FillStyle f;
  f.rgba = rgba;
  return f;
}

struct LineStyle {
  int width = 20;
  uint32_t rgba = 0x000000FF;
  int flags = 0;  // DefineShape4 flags
  int miter = 0;  // 8.8
};

// Shape records in twips.
class ShapeRecords {
 public:
  ShapeRecords& MoveTo(int x, int y, int fill0 = -1, int fill1 = -1, int line = -1) {
    r.push_back({kMove, x, y, 0, 0, fill0, fill1, line});
    return *this;
  }
  ShapeRecords& Styles(int fill0, int fill1, int line) {
    r.push_back({kStyle, 0, 0, 0, 0, fill0, fill1, line});
    return *this;
  }
  ShapeRecords& LineTo(int dx, int dy) {
    r.push_back({kLine, dx, dy, 0, 0, -1, -1, -1});
    return *this;
  }
  ShapeRecords& CurveTo(int cdx, int cdy, int adx, int ady) {
    r.push_back({kCurve, cdx, cdy, adx, ady, -1, -1, -1});
    return *this;
  }
  // A closed rectangle from (x0, y0) to (x1, y1).
  ShapeRecords& Rect(int x0, int y0, int x1, int y1, int fill0 = -1, int fill1 = 1, int line = -1) {
    MoveTo(x0, y0, fill0, fill1, line);
    return LineTo(x1 - x0, 0).LineTo(0, y1 - y0).LineTo(x0 - x1, 0).LineTo(0, y0 - y1);
  }
  enum Kind { kMove, kStyle, kLine, kCurve };
  struct Rec {
    Kind kind;
    int a, b, c, d;
    int fill0, fill1, line;
  };
  std::vector<Rec> r;
};

class Movie {
 public:
  explicit Movie(int version = 8, int widthPx = 100, int heightPx = 100, int fps = 12)
      : m_version(version), m_w(widthPx * 20), m_h(heightPx * 20), m_rate(fps << 8) {}

  // The frame rate in 8.8 frames per second (1 is one frame in 256 s).
  Movie& Rate88(int rate) {
    m_rate = rate;
    return *this;
  }
  Movie& Tag(int code, const std::vector<uint8_t>& body, bool forceLong = false);
  Movie& Background(uint32_t rgb);
  // DefineShape (1, 2, 3 or 4 as tag 2, 22, 32, 83).
  Movie& Shape(int id, int tagCode, const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines,
               const ShapeRecords& records, int xlo = -20000, int xhi = 20000, int ylo = -20000, int yhi = 20000);
  // PlaceObject2 (or 3 with a blend mode).
  Movie& Place(int depth, int id, int tx = 0, int ty = 0, int a = 0x10000, int d = 0x10000, int clipDepth = 0,
               const std::string& name = {}, int ratio = -1, int blendMode = 0, const std::vector<int>* cx = nullptr);
  Movie& Move(int depth, int tx, int ty);
  // PlaceObject3 with a filter list (its bytes, the count first); a move of
  // the object at `depth` when `id` is 0.
  // With `cx`: a colour transform (multipliers red, green, blue, alpha, then
  // the add terms).
  Movie& PlaceFiltered(int depth, int id, int tx, int ty, const std::vector<uint8_t>& filters,
                       const std::vector<int>* cx = nullptr);
  Movie& Remove(int depth);
  Movie& ShowFrame() { return Tag(1, {}); }
  // DefineBitsLossless2 of 32-bit pixels 0xAARRGGBB (premultiplied).
  Movie& BitmapLossless2(int id, int w, int h, const std::vector<uint32_t>& argb);
  // DefineSprite from the tags of another movie builder (its frames).
  Movie& Sprite(int id, const Movie& timeline, int frames);
  // DefineMorphShape: one solid fill morphing between two rectangles.
  Movie& MorphRect(int id, int x0a, int y0a, int x1a, int y1a, uint32_t rgbaA, int x0b, int y0b, int x1b, int y1b,
                   uint32_t rgbaB);
  // DefineMorphShape2: the same with a line of its own (width and colour
  // morphing too, round caps and joins).
  Movie& MorphRect2(int id, int x0a, int y0a, int x1a, int y1a, uint32_t rgbaA, int x0b, int y0b, int x1b, int y1b,
                    uint32_t rgbaB, int lineA, int lineB, uint32_t lineRgbaA, uint32_t lineRgbaB);
  // The whole file ("FWS") with the End tag.
  std::vector<uint8_t> Bytes(int frameCount = 1) const;
  const std::vector<uint8_t>& TagBytes() const { return m_tags; }

  static std::vector<uint8_t> ShapeBody(int id, int tagCode, const std::vector<FillStyle>& fills,
                                        const std::vector<LineStyle>& lines, const ShapeRecords& records, int xlo,
                                        int xhi, int ylo, int yhi);

 private:
  int m_version, m_w, m_h, m_rate;
  std::vector<uint8_t> m_tags;
};

// Movies of many timelines: the player's lists of running timelines must
// stay linear in their length.
// A tree of clips `levels` deep: each sprite places the one below it twice
// (2^levels clips of a three-frame leaf sprite); the root places the tree in
// its first frame of `rootFrames` and removes it in frame `removeFrame`
// (1-based; 0: never).
std::vector<uint8_t> NestedClipsMovie(int levels, int rootFrames, int removeFrame);
// `count` instances of a three-frame sprite placed in the root's first frame
// and removed in its fourth.
std::vector<uint8_t> ManyPlacementsMovie(int count);

}  // namespace playertest
