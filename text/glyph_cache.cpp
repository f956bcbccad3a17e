/*
 * Turns font glyphs into scaled shape records with metrics, and keeps them and the kerning amounts
 * in caches registered by key. A cache matches its font when it is built; Select gives that font
 * and a pixel height in the form a core's LoadOutline takes, and Store makes the cache the owner
 * of a core. Render modes 2 and 3 trace a bitmap onto a scale of 1024, while the other modes walk
 * the font's contours through a builder. The registry owns its caches, so a pointer from it ends
 * with a replacement, FreeGlyphCaches or ReleaseTextServices.
 */
#include "text/glyph_cache.h"

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/values/scalar.h"
#include "geometry/shape_records.h"
#include "text/text_shaping.h"

namespace {

// Cubic outlines (CFF fonts) are written as quadratic edges that stay
// within a quarter of a font unit of the cubic.
constexpr double kCubicTolerance = 0.25;
// Each split halves the curve, so one cubic becomes at most 2^8 = 256 quadratics.
constexpr int kMaxCubicSplits = 8;

bool g_servicesBound = false;

std::map<CString, std::unique_ptr<CGlyphCache>>& Registry() {
  static std::map<CString, std::unique_ptr<CGlyphCache>> caches;
  return caches;
}

SFontMetrics ScaleMetrics(const SFontMetrics& m, double f) {
  // The whole record is copied first, so fields that are not scaled below, such as emSquare, pass
  // through unchanged.
  SFontMetrics s = m;
  s.height = ClampRound(m.height * f);
  s.ascent = ClampRound(m.ascent * f);
  s.descent = ClampRound(m.descent * f);
  s.internalLeading = ClampRound(m.internalLeading * f);
  s.externalLeading = ClampRound(m.externalLeading * f);
  s.aveCharWidth = ClampRound(m.aveCharWidth * f);
  s.maxCharWidth = ClampRound(m.maxCharWidth * f);
  return s;
}

// Builds the records of one glyph: moves, lines and quadratic curves at the
// outline scale, and the bounds of the unrounded points and curve extremes.
class OutlineBuilder {
 public:
  // The two factors stay apart because Implied has to round between them: pixelScale leads to the
  // request's units, scale from there to outline units.
  OutlineBuilder(CShapeRecords& records, double scale, double pixelScale)
      : m_records(records), m_w(scale), m_pixel(pixelScale) {}

  // A design-unit point in outline units, y pointing down.
  CDoublePoint Map(const SOutlinePoint& p) const { return CDoublePoint(p.x * m_pixel * m_w, -p.y * m_pixel * m_w); }
  // The implied on-curve point between two quadratic controls, on whole
  // units of the request (toward zero).
  CDoublePoint Implied(const SOutlinePoint& c, const SOutlinePoint& q) const {
    // With m_pixel 1 and m_w 10, controls at 3 and 6 give 4.5, cut to 4, and so 40 rather than 45.
    // The y is negated before the cut, so -4.5 becomes -4.
    const double x = std::trunc((c.x + q.x) * m_pixel / 2.0);
    const double y = std::trunc(-(c.y + q.y) * m_pixel / 2.0);
    return CDoublePoint(x * m_w, y * m_w);
  }

  void MoveTo(const CDoublePoint& p) {
    m_start = m_pen = p;
    m_records.AddMoveTo(p.ToPoint());
    Extend(p);
  }
  void LineTo(const CDoublePoint& p) {
    m_records.AddEdge(p.ToPoint(), 0, 1, 0);
    m_pen = p;
    Extend(p);
  }
  void QuadTo(const CDoublePoint& c, const CDoublePoint& e) {
    m_records.AddCurveEdge(e.ToPoint(), c.ToPoint(), 0, 1, 0, false);
    // The curve's extremes need its start point, so this comes before the pen moves to the end.
    ExtendCurve(m_pen, c, e);
    m_pen = e;
    Extend(e);
  }
  void CubicTo(const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& e, int depth = 0) {
    const CDoublePoint p0 = m_pen;
    // The distance between a cubic and the quadratic through its mid
    // control is at most sqrt(3)/36 of |p3 - 3 c2 + 3 c1 - p0|.
    const double dx = e.x - 3 * c2.x + 3 * c1.x - p0.x, dy = e.y - 3 * c2.y + 3 * c1.y - p0.y;
    const double error = std::sqrt(3.0) / 36.0 * std::sqrt(dx * dx + dy * dy);
    // The limit is 0.25 * 20 = 5 outline units. At the depth limit a piece is written whatever its
    // error, which ends the recursion.
    if (error <= kCubicTolerance * 20.0 || depth >= kMaxCubicSplits) {
      const CDoublePoint q((3 * (c1.x + c2.x) - p0.x - e.x) / 4, (3 * (c1.y + c2.y) - p0.y - e.y) / 4);
      QuadTo(q, e);
      return;
    }
    const CDoublePoint a = Mid(p0, c1), b = Mid(c1, c2), c = Mid(c2, e);
    const CDoublePoint d = Mid(a, b), f = Mid(b, c), m = Mid(d, f);
    // The first half leaves the pen at m, and the second half takes its start from the pen, so the
    // two calls cannot change places.
    CubicTo(a, d, m, depth + 1);
    CubicTo(f, c, e, depth + 1);
  }
  void Close() {
    // After a complete contour the pen is already at the start and nothing is added; the line
    // matters when BuildContour stops early on an incomplete cubic.
    if (!(m_pen == m_start)) LineTo(m_start);
  }
  const CDoubleRect& Bounds() const { return m_bounds; }
  bool Any() const { return m_any; }

 private:
  static CDoublePoint Mid(const CDoublePoint& a, const CDoublePoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
  void Extend(const CDoublePoint& p) {
    // The first point sets the rectangle by itself; otherwise the origin would count as part of
    // the glyph.
    if (!m_any) {
      m_bounds = CDoubleRect(p.x, p.y, p.x, p.y);
      m_any = true;
      return;
    }
    m_bounds.left = std::min(m_bounds.left, p.x);
    m_bounds.top = std::min(m_bounds.top, p.y);
    m_bounds.right = std::max(m_bounds.right, p.x);
    m_bounds.bottom = std::max(m_bounds.bottom, p.y);
  }
  // The extreme point of a quadratic along each axis joins the bounds.
  void ExtendCurve(const CDoublePoint& s, const CDoublePoint& c, const CDoublePoint& e) {
    // Finds where the curve turns along one axis. For 0, 10, 0 the divisor is -20 and t is 0.5,
    // which gives 5, half way to the control. A divisor near zero or a t outside 0 to 1 falls back
    // to t = 0, the start point, which adds nothing new to the bounds.
    auto extreme = [](double s0, double c0, double e0) {
      const double den = s0 - 2 * c0 + e0;
      double t = std::fabs(den) < 1e-10 ? 0.0 : (s0 - c0) / den;
      if (t < 0 || t > 1) t = 0;
      return t;
    };
    const double tx = extreme(s.x, c.x, e.x), ty = extreme(s.y, c.y, e.y);
    auto at = [&](double t) {
      return CDoublePoint(s.x - 2 * t * (s.x - c.x) + t * t * (s.x - 2 * c.x + e.x),
                          s.y - 2 * t * (s.y - c.y) + t * t * (s.y - 2 * c.y + e.y));
    };
    Extend(at(tx));
    Extend(at(ty));
  }

  CShapeRecords& m_records;
  double m_w;
  double m_pixel;
  CDoublePoint m_start, m_pen;
  CDoubleRect m_bounds;
  bool m_any = false;
};

// Appends the contour [first, last] of the outline data: a move to its
// first on-curve point (the implied point between its last and first
// control when it has none), then its lines and curves back to the start.
void BuildContour(OutlineBuilder& b, const std::vector<SOutlinePoint>& pts, int first, int last) {
  const int n = last - first + 1;
  if (n < 2) return;
  // Indexes wrap around the contour, so a walk that begins in its middle runs on past the last
  // point to the first.
  auto at = [&](int i) -> const SOutlinePoint& { return pts[size_t(first + ((i % n) + n) % n)]; };
  int start = -1;
  for (int i = 0; i < n && start < 0; ++i)
    if (at(i).kind == SOutlinePoint::kOn) start = i;
  struct Point {
    const SOutlinePoint* raw;  // null for the closing point
    CDoublePoint p;
    BYTE kind;
  };
  std::vector<Point> seq;
  CDoublePoint origin;
  if (start >= 0) {
    origin = b.Map(at(start));
    // The walk begins after the on-curve point found: with 4 points and start 2 it takes 3, 0, 1,
    // and the closing point brings it back to 2.
    for (int k = 1; k < n; ++k) seq.push_back({&at(start + k), b.Map(at(start + k)), at(start + k).kind});
  } else {
    origin = b.Implied(at(n - 1), at(0));
    // Without an on-curve point the origin is not one of the points, so all n controls are walked;
    // 4 controls make 4 curves.
    for (int k = 0; k < n; ++k) seq.push_back({&at(k), b.Map(at(k)), at(k).kind});
  }
  seq.push_back({nullptr, origin, SOutlinePoint::kOn});
  b.MoveTo(origin);
  for (size_t k = 0; k < seq.size();) {
    const Point& q = seq[k];
    if (q.kind == SOutlinePoint::kOn) {
      b.LineTo(q.p);
      ++k;
    } else if (q.kind == SOutlinePoint::kQuadratic) {
      const Point& next = seq[k + 1];  // the sequence ends on an on-curve point
      if (next.kind == SOutlinePoint::kQuadratic && next.raw) {
        b.QuadTo(q.p, b.Implied(*q.raw, *next.raw));
        // Only the control is used up: the next one begins its own curve from the implied point.
        // When an on-curve point ends the curve, that point is used up too and the step is 2.
        ++k;
      } else {
        b.QuadTo(q.p, next.p);
        k += 2;
      }
    } else {
      // A cubic needs two controls and an end point. With fewer left the walk stops, and Close
      // joins the pen to the start with a straight line.
      if (k + 2 >= seq.size()) break;
      b.CubicTo(q.p, seq[k + 1].p, seq[k + 2].p);
      k += 3;
    }
  }
  b.Close();
}

}  // namespace

// ---- kerning ---------------------------------------------------------------------------------

namespace {

// The pen position of the second character after the first, design units,
// with or without kerning ('kern' and 'GPOS' both count); false when the
// pair did not shape into two glyphs.
bool SecondPosition(hb_font_t* font, WORD first, WORD second, bool kern, hb_position_t& out) {
  static hb_buffer_t* buffer = hb_buffer_create();
  // The buffer is shared by all calls, so the pair of the call before has to go first.
  hb_buffer_clear_contents(buffer);
  const uint16_t text[2] = {first, second};
  hb_buffer_add_utf16(buffer, text, 2, 0, 2);
  hb_buffer_guess_segment_properties(buffer);
  // Ligatures and contextual alternates are off in both runs, so that a pair such as "fi" is not
  // joined into one glyph and kerning is the one setting that differs between the runs.
  const hb_feature_t features[] = {{HB_TAG('k', 'e', 'r', 'n'), kern ? 1u : 0u, 0, ~0u},
                                   {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
                                   {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u},
                                   {HB_TAG('c', 'a', 'l', 't'), 0, 0, ~0u}};
  hb_shape(font, buffer, features, 4);
  unsigned count = 0;
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  if (count != 2) return false;
  out = pos[0].x_advance + pos[1].x_offset - pos[0].x_offset;
  return true;
}

}  // namespace

// ---- CGlyphCore ------------------------------------------------------------------------------

CGlyphCore::CGlyphCore(CGlyphCache* cache) : m_outline(std::make_unique<CShapeRecords>()), m_cache(cache) {}
CGlyphCore::~CGlyphCore() = default;

bool CGlyphCore::HasOutline() const { return !m_outline->IsEmpty(); }

UINT CGlyphCore::ResolveGlyph(const CSystemFont& font, DWORD key, bool byCodePage) {
  // A key holds a glyph index in its high word or, when that is zero, a character in its low word:
  // 0x00410000 is glyph 0x41, and 0x00000041 is the character "A", looked up in the font.
  const UINT index = UINT(key >> 16);
  if (index != 0) return index;
  const char16_t c = char16_t(key & 0xFFFF);
  UINT glyph = font.GetGlyphIndex(c);
  // Symbol fonts map their characters into the private-use page.
  if (glyph == 0 && (byCodePage || c < 0x100)) glyph = font.GetGlyphIndex(0xF000 | (c & 0xFF));
  return glyph;
}

// Makes the vertical advance positive and gives a glyph without ink, such as a space, a box as
// wide as its advance and of no height. Device bounds are 20 times larger, so an advance of 5
// gives a width of 100. The advance has to be set before this is called.
void CGlyphCore::FinishWithoutOutline(bool device) {
  if (m_metrics.cellIncY < 0) m_metrics.cellIncY = -m_metrics.cellIncY;
  if (!HasOutline()) m_bounds = CDoubleRect(0.0, 0.0, double(m_metrics.cellIncX) * (device ? 20 : 1), 0.0);
}

bool CGlyphCore::LoadOutline(const SFontSelection& dc, DWORD key, int size) {
  const bool device = m_cache && m_cache->IsDeviceFont();
  // The pixel modes leave here with their own scale; the size argument plays no part in them.
  if (m_cache && (m_cache->GetRenderMode() == 2 || m_cache->GetRenderMode() == 3))
    return LoadPixelGlyph(dc, key, m_cache->GetRenderMode() == 3);
  m_outline->RemoveAll();
  m_metrics = SGlyphMetrics();
  if (!dc.font || dc.pixelHeight <= 0) {
    FinishWithoutOutline(device);
    return false;
  }
  const CSystemFont& font = *dc.font;
  const int em = font.GetMetrics().emSquare;
  // Pixels per design unit at the selected height; the factor that takes
  // the request's pixels to the size asked for; the device transform.
  const double pixel = double(dc.pixelHeight) / em;
  // A vector font with em 2048 is asked at 2048, so pixel is 1; for size 1024, f is 0.5, w is 10,
  // and x = 1000 lands at 10000. A device font at height and size 16 has pixel 1/128, f = 1, w =
  // 20 and transform 20, so the same x lands at 3125.
  const double f = double(size) / dc.pixelHeight;
  const double transform = device ? 20.0 : 1.0;
  const double w = 20.0 * f;
  const UINT glyph = ResolveGlyph(font, key, m_cache && m_cache->HasNoCodePages());
  SGlyphOutlineData data;
  // Glyph 0 counts as missing and is not drawn. The method then returns false and leaves m_key
  // alone, but the metrics still hold a usable advance.
  bool ok = glyph != 0 && font.LoadOutline(glyph, data);
  if (!ok) {
    // A missing character still advances by the font's default glyph.
    int ax = 0, ay = 0;
    font.GetAdvances(0, ax, ay);
    data = SGlyphOutlineData();
    data.advanceX = ax;
    data.advanceY = ay;
  }
  if (device) {
    // A device advance is the font's own at this pixel height and is not taken to the size asked
    // for by f, unlike the vector advance below.
    m_metrics.cellIncX = font.GetPixelAdvance(glyph, dc.pixelHeight);
    m_metrics.cellIncY = ClampRound(data.advanceY * pixel);
  } else {
    m_metrics.cellIncX = ClampRound(data.advanceX * pixel * f);
    m_metrics.cellIncY = ClampRound(data.advanceY * pixel * f);
  }
  if (ok) {
    OutlineBuilder builder(*m_outline, w, pixel * transform);
    int first = 0;
    // Each entry is the index of a contour's last point: ends 3 and 7 mean points 0 to 3 and 4 to
    // 7.
    for (int last : data.contourEnds) {
      BuildContour(builder, data.points, first, last);
      first = last + 1;
    }
    if (builder.Any()) {
      const CDoubleRect& b = builder.Bounds();
      m_bounds = CDoubleRect(b.left / 20, b.top / 20, b.right / 20, b.bottom / 20);
      // Divides w and transform out again, back to the request's pixels. A glyph from 0.4 to 7.2
      // across gets a black box of ceil(6.8) = 7 and an origin x of 0; a top at -9.3 gives an
      // origin y of 10, counted upward.
      const CDoubleRect px(b.left / (w * transform), b.top / (w * transform), b.right / (w * transform),
                           b.bottom / (w * transform));
      m_metrics.blackBoxX = UINT(std::max(0.0, std::ceil(px.right - px.left)));
      m_metrics.blackBoxY = UINT(std::max(0.0, std::ceil(px.bottom - px.top)));
      m_metrics.glyphOrigin = CPoint(LONG(std::floor(px.left)), LONG(std::ceil(-px.top)));
    }
    m_key = key;
  }
  FinishWithoutOutline(device);
  return ok;
}

bool CGlyphCore::LoadPixelGlyph(const SFontSelection& dc, DWORD key, bool smooth) {
  m_outline->RemoveAll();
  m_metrics = SGlyphMetrics();
  m_bounds = CDoubleRect();
  if (!dc.font || dc.pixelHeight <= 0) {
    FinishWithoutOutline(false);
    return false;
  }
  const CSystemFont& font = *dc.font;
  const UINT glyph = ResolveGlyph(font, key, m_cache && m_cache->HasNoCodePages());
  SGlyphBitmap bitmap;
  // Unlike LoadOutline, this does not turn glyph 0 away: the font is asked for its bitmap as for
  // the others.
  if (!font.RenderBitmap(glyph, dc.pixelHeight, bitmap)) {
    FinishWithoutOutline(false);
    return false;
  }
  // One bitmap pixel in units of 1024 per pixel height: at height 16 it is 64, so an advance of 9
  // becomes 576.
  const double s = 1024.0 / dc.pixelHeight;
  // The black box and the origin stay in bitmap pixels; only the advances and the outline are
  // scaled by s.
  m_metrics.blackBoxX = UINT(bitmap.width);
  m_metrics.blackBoxY = UINT(bitmap.height);
  m_metrics.glyphOrigin = CPoint(bitmap.originX, bitmap.originY);
  if (bitmap.width > 0 && bitmap.height > 0) {
    const int width = bitmap.width, height = bitmap.height;
    // Unpacks the bitmap to one byte per pixel without row padding. The leftmost pixel is a byte's
    // high bit: x = 10 is in byte 1 under mask 0x20.
    std::vector<BYTE> grid(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (bitmap.bits[size_t(y) * size_t(bitmap.pitch) + size_t(x / 8)] & (0x80 >> (x % 8)))
          grid[size_t(y) * size_t(width) + size_t(x)] = 1;
    if (smooth) {
      auto at = [&](int x, int y) -> BYTE {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : grid[size_t(y) * size_t(width) + size_t(x)];
      };
      // Ink is exactly 1, so the marks 2 and 3 written during this pass are not taken for ink by
      // the cells that follow.
      auto ink = [&](int x, int y) { return at(x, y) == 1; };
      auto marked = [&](int x, int y) { return at(x, y) == 2 || at(x, y) == 3; };
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          if (at(x, y) != 0) continue;
          const bool u = ink(x, y - 1), d = ink(x, y + 1), l = ink(x - 1, y), r = ink(x + 1, y);
          const bool ul = ink(x - 1, y - 1), ur = ink(x + 1, y - 1), dl = ink(x - 1, y + 1), dr = ink(x + 1, y + 1);
          int cx = 0, cy = 0;
          // Looks for an empty cell beside a diagonal step: two inked neighbours that touch only
          // at a corner. (cx, cy) points across that corner to the empty cell on the other side. A
          // step whose ink runs on at both ends, here through ur and dl, is left as it is.
          if (u && l && !ul && !(ur && dl)) { cx = -1; cy = -1; }
          else if (u && r && !ur && !(ul && dr)) { cx = 1; cy = -1; }
          else if (d && l && !dl && !(dr && ul)) { cx = -1; cy = 1; }
          else if (d && r && !dr && !(dl && ur)) { cx = 1; cy = 1; }
          else continue;
          BYTE& cell = grid[size_t(y) * size_t(width) + size_t(x)];
          // Ink at (1,0) and (0,1) first marks (0,0) as 2; then (1,1) finds that mark across the
          // corner and both become 3. A marked cell lies inside the grid, as at() gives 0 outside
          // it, so the write needs no range check.
          if (marked(x + cx, y + cy)) {
            cell = 3;
            grid[size_t(y + cy) * size_t(width) + size_t(x + cx)] = 3;
          } else {
            cell = 2;
          }
        }
      }
    }
    CDoubleRect bounds;
    m_outline->AddMaskOutlines(grid.data(), width, height, bitmap.originX, bitmap.originY, 20.0 * s, bounds, smooth);
    if (!bounds.IsEmpty()) m_bounds = CDoubleRect(bounds.left / 20, bounds.top / 20, bounds.right / 20, bounds.bottom / 20);
  }
  m_metrics.cellIncX = ClampRound(bitmap.advanceX * s);
  m_metrics.cellIncY = ClampRound(bitmap.advanceY * s);
  m_key = key;
  // Comes after the advances, because a glyph without ink takes the width of its box from
  // cellIncX.
  FinishWithoutOutline(false);
  return true;
}

// ---- CGlyphCache -----------------------------------------------------------------------------

CGlyphCache::CGlyphCache(const CString& face, bool bold, bool italic, bool vertical, bool device, BYTE renderMode,
                         int size)
    : m_face(face), m_isDeviceFont(device), m_renderMode(renderMode), m_size(size > 0 ? size : 1) {
  // The mapped name serves only to find the font; further down m_logFont gets the given face back,
  // cut to 31 characters.
  const CString mapped = MapDeviceFontName(face);
  m_logFont.face = mapped.Left(31);
  m_logFont.weight = bold ? 700 : 400;
  m_logFont.italic = italic;
  m_logFont.height = -m_size;
  // Escapement and orientation count in tenths of a degree, so this is a turn of 270 degrees.
  if (vertical) m_logFont.escapement = m_logFont.orientation = 2700;
  m_font = CSystemFont::Match(m_logFont.face, bold, italic);
  m_logFont.face = face.Left(31);
  // Without a match m_font stays null: Select passes the null on, LoadOutline then returns false,
  // and kerning measures 0.
  if (!m_font) return;
  const SFontMetrics& design = m_font->GetMetrics();
  m_emSquare = design.emSquare;
  m_textMetrics = ScaleMetrics(design, double(m_size) / m_emSquare);
  // Scaled in two steps, so that values are whole pixels before they grow: an ascent of 1854 in an
  // em of 2048 is 14 pixels at size 16, then 14 * 64 = 896.
  if (renderMode == 2 || renderMode == 3) m_textMetrics = ScaleMetrics(m_textMetrics, 1024.0 / m_size);
  m_textMetrics.emSquare = m_emSquare;
}

CGlyphCache::~CGlyphCache() = default;

SFontSelection CGlyphCache::Select() const {
  SFontSelection s;
  s.font = m_font;
  // Vector outlines are asked at the design em; device and pixel fonts at
  // their own size.
  s.pixelHeight = (m_isDeviceFont || m_renderMode == 2 || m_renderMode == 3) ? m_size : m_emSquare;
  return s;
}

int CGlyphCache::MeasureKerning(WORD first, WORD second) {
  hb_font_t* font = m_font ? HarfBuzzFontOf(*m_font) : nullptr;
  hb_position_t with = 0, without = 0;
  if (!font || !SecondPosition(font, first, second, true, with) || !SecondPosition(font, first, second, false, without))
    return 0;
  // Kerning is how far the second character moves when it is switched on: positions 1100 with and
  // 1200 without give -100, a tighter pair.
  const int design = int(with - without);
  if (design == 0) return 0;
  const double toSize = double(m_size) / m_emSquare;
  int amount = ClampRound(design * toSize);
  // Rounded to whole pixels first, like the metrics: -100 of 2048 at size 16 is -0.78, so -1
  // pixel, and then -64.
  if (m_renderMode == 2 || m_renderMode == 3) amount = ClampRound(amount * 1024.0 / m_size);
  return amount;
}

int CGlyphCache::GetKerning(WORD first, WORD second) {
  // The order counts: "AV" is 0x00410056 and "VA" has a key of its own.
  const DWORD pair = (DWORD(first) << 16) | second;
  auto it = m_kerning.find(pair);
  if (it != m_kerning.end()) return it->second;
  const int amount = MeasureKerning(first, second);
  // An amount of 0 is kept too, so a pair without kerning is shaped only once.
  m_kerning.emplace(pair, amount);
  return amount;
}

CGlyphCore* CGlyphCache::Lookup(DWORD key) const {
  auto it = m_cores.find(key);
  return it == m_cores.end() ? nullptr : it->second.get();
}

// The cache takes ownership, so core must come from new and have no other owner. A core already
// held under the key is released, and pointers to it from Lookup end there.
void CGlyphCache::Store(DWORD key, CGlyphCore* core) { m_cores[key].reset(core); }

// ---- registry and services -------------------------------------------------------------------

CGlyphCache* FindGlyphCache(const CString& key) {
  auto it = Registry().find(key);
  return it == Registry().end() ? nullptr : it->second.get();
}

CGlyphCache* RegisterGlyphCache(const CString& key, std::unique_ptr<CGlyphCache> cache) {
  std::unique_ptr<CGlyphCache>& slot = Registry()[key];
  // A cache already registered under the key is destroyed here, together with its cores.
  slot = std::move(cache);
  return slot.get();
}

void FreeGlyphCaches() { Registry().clear(); }

size_t GetGlyphCacheCount() { return Registry().size(); }

void LoadTextServices() { g_servicesBound = true; }

void ReleaseTextServices() {
  g_servicesBound = false;
  FreeGlyphCaches();
}

bool AreTextServicesBound() { return g_servicesBound; }

CString MapDeviceFontName(const CString& face) {
  // The generic device names of Flash each get a Windows font; other names come back as given.
  if (face == u"_sans") return u"Arial";
  if (face == u"_serif") return u"Times New Roman";
  if (face == u"_typewriter") return u"Courier New";
  if (face == u"_\u30B4\u30B7\u30C3\u30AF") return u"MS UI Gothic";  // _gothic
  if (face == u"_\u660E\u671D") return u"MS PMincho";                // _mincho
  if (face == u"_\u7B49\u5E45") return u"MS Gothic";                 // fixed width
  return face;
}

UINT GetGlyphIndexFromCmap(const CSystemFont& font, char16_t c) {
  std::vector<BYTE> t;
  if (!font.GetTable(MakeFontTag('c', 'm', 'a', 'p'), t) || t.size() < 4) return 0;
  // Table values are big-endian: bytes 01 02 read as 258. A read past the end gives 0 instead of
  // touching memory outside the table.
  auto u16 = [&](size_t at) -> DWORD { return at + 2 <= t.size() ? DWORD((t[at] << 8) | t[at + 1]) : 0; };
  auto u32 = [&](size_t at) -> DWORD { return at + 4 <= t.size() ? (u16(at) << 16) | u16(at + 2) : 0; };
  const size_t records = u16(2);
  size_t sub = 0;
  bool found = false;
  for (size_t i = 0; i < records && 4 + i * 8 + 8 <= t.size(); ++i) {
    const size_t rec = 4 + i * 8;
    // Platform 3 is Windows, with encoding 1 for Unicode and 0 for symbol fonts. The loop runs on
    // after a match, so the last matching record wins.
    if (u16(rec) == 3 && (u16(rec + 2) == 1 || u16(rec + 2) == 0)) {
      sub = u32(rec + 4);
      found = true;
    }
  }
  if (!found || sub + 14 > t.size() || u16(sub) != 4) return 0;
  const size_t length = u16(sub + 2);
  if (length < 14 || sub + length > t.size()) return 0;
  const size_t end = sub + length;
  // The table stores twice the segment count.
  const size_t segments = u16(sub + 6) / 2;
  if (segments == 0) return 0;
  // The extra 2 bytes skip the padding word between the end codes and the start codes.
  const size_t endCodes = sub + 14, startCodes = endCodes + segments * 2 + 2;
  const size_t deltas = startCodes + segments * 2, offsets = deltas + segments * 2;
  if (offsets + segments * 2 > end) return 0;
  for (size_t s = 0; s < segments; ++s) {
    // Segments are sorted by end code, so the first one that ends at or after c is the only
    // candidate; if it starts after c, the character lies in a gap.
    if (u16(endCodes + s * 2) < c) continue;
    const DWORD start = u16(startCodes + s * 2);
    if (c < start) return 0;
    const WORD delta = WORD(u16(deltas + s * 2));
    const DWORD rangeOffset = u16(offsets + s * 2);
    // The sum wraps at 16 bits, which lets a delta be negative: 0x41 + 0xFFE4 gives 0x25.
    if (rangeOffset == 0) return WORD(c + delta);
    // The offset counts bytes from its own place in the table: at 100, with offset 8 and the
    // fourth character of the segment, the glyph is read at 100 + 8 + 6 = 114.
    const size_t at = offsets + s * 2 + rangeOffset + (c - start) * 2;
    if (at + 2 > end) return 0;
    const WORD glyph = WORD(u16(at));
    // A stored 0 means no glyph, so the delta must not turn it into one.
    return glyph == 0 ? 0 : WORD(glyph + delta);
  }
  return 0;
}
