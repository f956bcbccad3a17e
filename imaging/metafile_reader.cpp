#include "imaging/metafile_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

#include "imaging/image_files.h"
#include "platform/cstring.h"

namespace {

// The control distance of a quarter ellipse drawn with one cubic curve.
constexpr double kQuarter = 0.5522847498307936;
constexpr DWORD kPlaceableKey = 0x9AC6CDD7u;
constexpr DWORD kEmfSignature = 0x464D4520u;  // " EMF"
constexpr double kTwipsPerMillimetre = 1440.0 / 25.4;

uint16_t U16(const BYTE* p) { return uint16_t(p[0] | p[1] << 8); }
int16_t S16(const BYTE* p) { return int16_t(U16(p)); }
uint32_t U32(const BYTE* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int32_t S32(const BYTE* p) { return int32_t(U32(p)); }

constexpr double kPi = 3.14159265358979323846;
// The most points one rounded rectangle, arc, chord or pie adds.
constexpr size_t kCurvePoints = 17;

// A pen, brush or font of the object table.
struct SObject {
  enum Kind { kPen, kBrush, kFont, kOther } kind = kOther;
  bool visible = true;
  COLORREF colour = 0;
  double width = 0;  // logical units (pens)
  // Pens: the style word, whether it came as an extended pen, and an
  // extended pen's dash entries (logical units).
  uint32_t penStyle = 0;
  bool extendedPen = false;
  std::vector<double> dashes;
  // Fonts: height in logical units (negative: the characters' height),
  // escapement in tenths of a degree, weight, style and face.
  double height = 0;
  double escapement = 0;
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  std::u16string face;
  // Brushes: a hatch (0-5, -1 none), or a pattern's tile.
  int hatch = -1;
  std::shared_ptr<const SMetaPattern> pattern;
};

// The largest pattern tile read (a brush's tile is small).
constexpr LONG kMaxPatternSide = 256;

// A device-independent bitmap (header and colour table, then the rows) as
// a BMP file, decoded.
bool DecodeDib(const BYTE* info, size_t infoSize, const BYTE* bits, size_t bitsSize, const SImageLimits& limits,
               SDecodedImage& image) {
  if (infoSize < 12 || infoSize > (size_t(1) << 20) || bitsSize > (size_t(1) << 30)) return false;
  std::vector<BYTE> file(14 + infoSize + bitsSize);
  file[0] = 'B';
  file[1] = 'M';
  auto put32 = [&](size_t at, size_t v) {
    for (int i = 0; i < 4; ++i) file[at + size_t(i)] = BYTE(v >> (8 * i));
  };
  put32(2, file.size());
  put32(10, 14 + infoSize);
  std::memcpy(file.data() + 14, info, infoSize);
  if (bitsSize) std::memcpy(file.data() + 14 + infoSize, bits, bitsSize);
  return DecodeBmpImage(file.data(), file.size(), limits, image);
}

// A pattern brush's tile from its decoded bitmap; none when it is empty or
// larger than a tile is.
std::shared_ptr<const SMetaPattern> PatternOf(SDecodedImage&& image) {
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxPatternSide || image.height > kMaxPatternSide)
    return nullptr;
  auto tile = std::make_shared<SMetaPattern>();
  tile->width = LONG(image.width);
  tile->height = LONG(image.height);
  tile->pixels = std::move(image.pixels);
  return tile;
}

// The 8 x 8 tile of a hatch brush: lines of the colour over the
// background (see-through with a transparent background mode).
// Hatches: 0 horizontal, 1 vertical, 2 falling diagonal, 3 rising
// diagonal, 4 cross, 5 diagonal cross.
std::shared_ptr<const SMetaPattern> HatchTile(int hatch, COLORREF colour, bool opaque, COLORREF background) {
  auto argb = [](COLORREF c) {
    return 0xFF000000u | DWORD(c & 0xFF) << 16 | DWORD((c >> 8) & 0xFF) << 8 | DWORD((c >> 16) & 0xFF);
  };
  auto tile = std::make_shared<SMetaPattern>();
  tile->width = tile->height = 8;
  tile->pixels.assign(64, opaque ? argb(background) : 0u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool horizontal = y == 4, vertical = x == 4, falling = x == y, rising = x + y == 7;
      const bool on = hatch == 0   ? horizontal
                      : hatch == 1 ? vertical
                      : hatch == 2 ? falling
                      : hatch == 3 ? rising
                      : hatch == 4 ? horizontal || vertical
                                   : falling || rising;
      if (on) tile->pixels[size_t(y * 8 + x)] = argb(colour);
    }
  return tile;
}

// The face name of a font record: up to `units` characters, ending at the
// first zero.
std::u16string FaceOf(const BYTE* p, size_t units, bool wide) {
  std::u16string face;
  for (size_t i = 0; i < units; ++i) {
    const char16_t c = wide ? char16_t(U16(p + 2 * i)) : char16_t(p[i]);
    if (!c) break;
    face += c;
  }
  return face;
}

// What the records have set so far, shared by both formats.
class CPlayback {
 public:
  CPlayback(SMetafile& out, const SMetafileLimits& limits) : m_out(out), m_limits(limits) {}

  bool Fail(const char* reason) {
    if (m_out.error.empty()) m_out.error = reason;
    return false;
  }

  // Logical units to twips: the world transform, then the window and
  // viewport mapping, then the reference device's size.
  SMetaPoint Map(double x, double y) const {
    const double wx = x * m_xf[0] + y * m_xf[2] + m_xf[4], wy = x * m_xf[1] + y * m_xf[3] + m_xf[5];
    x = wx, y = wy;
    double dx = x - m_windowOrg.x, dy = y - m_windowOrg.y;
    if (m_windowExt.x != 0 && m_viewportExt.x != 0) dx = dx * m_viewportExt.x / m_windowExt.x;
    if (m_windowExt.y != 0 && m_viewportExt.y != 0) dy = dy * m_viewportExt.y / m_windowExt.y;
    return {(dx + m_viewportOrg.x) * m_scaleX, (dy + m_viewportOrg.y) * m_scaleY};
  }
  // How much the world transform scales lengths.
  double WorldScale() const { return std::sqrt(std::fabs(m_xf[0] * m_xf[3] - m_xf[1] * m_xf[2])); }
  // Degrees the world transform turns by (clockwise on the screen).
  double WorldTurn() const { return std::atan2(m_xf[1], m_xf[0]) * 180 / kPi; }
  double MapWidth(double w) const {
    double scale = m_scaleX * WorldScale();
    if (m_windowExt.x != 0 && m_viewportExt.x != 0) scale *= std::fabs(m_viewportExt.x / m_windowExt.x);
    return std::fabs(w) * scale;
  }
  double MapHeight(double h) const {
    double scale = m_scaleY * WorldScale();
    if (m_windowExt.y != 0 && m_viewportExt.y != 0) scale *= std::fabs(m_viewportExt.y / m_windowExt.y);
    return std::fabs(h) * scale;
  }

  bool CountPoints(size_t n) {
    m_points += n;
    return m_points <= m_limits.maxPoints || Fail("too many points");
  }

  // A figure of the current pen and brush.
  SMetaFigure NewFigure(bool fill) const {
    SMetaFigure f;
    const SObject* pen = Selected(m_pen);
    const SObject* brush = Selected(m_brush);
    f.stroked = pen ? pen->visible : true;
    f.line = pen ? pen->colour : 0;
    f.lineWidth = std::max(20.0, pen ? MapWidth(pen->width) : 0.0);
    if (pen) {
      f.penStyle = pen->penStyle;
      f.penExtended = pen->extendedPen;
      for (double d : pen->dashes) f.penDashes.push_back(MapWidth(d));
    }
    f.filled = fill && (brush ? brush->visible : true);
    f.fill = brush ? brush->colour : 0xFFFFFF;
    if (f.filled && brush && brush->pattern) f.pattern = brush->pattern;
    if (f.filled && brush && brush->hatch >= 0 && brush->hatch <= 5)
      f.pattern = HatchTile(brush->hatch, brush->colour, m_opaque, m_background);
    return f;
  }
  void Add(SMetaFigure&& f) {
    if (m_inPath) {
      // Inside a path bracket figures only build the path; a fill or
      // stroke of the path draws it.
      for (SMetaPath& p : f.paths) m_path.push_back(std::move(p));
      return;
    }
    if (!(f.filled || f.stroked) || f.paths.empty()) return;
    f.clips = m_clips;
    m_out.figures.push_back(std::move(f));
  }

  // ---- clipping ----------------------------------------------------------------
  // The path just built becomes a clip path: with mode 1 (and) the drawing
  // is cut to it as well as to the clip paths in force, with any other mode
  // to it alone. The path is used up.
  void SelectClipPath(uint32_t mode) {
    if (m_inPath) return;
    SMetaClip clip = std::move(m_path);
    m_path.clear();
    for (SMetaPath& p : clip) p.closed = true;
    if (clip.empty()) return;
    if (mode != 1) m_clips.clear();
    if (m_clips.size() >= 64) {
      Fail("too many clip paths");
      return;
    }
    m_clips.push_back(std::move(clip));
  }

  // The clip region: rectangles of twips whose union shows; none when no
  // region is set (everything shows).
  static constexpr double kEverywhere = 1e12;
  static constexpr size_t kMaxRegionRects = 4096;
  static bool Overlap(const SMetaRect& a, const SMetaRect& b, SMetaRect& out) {
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return out.right > out.left && out.bottom > out.top;
  }
  // a - b as up to four rectangles.
  static void Subtract(const SMetaRect& a, const SMetaRect& b, std::vector<SMetaRect>& out) {
    SMetaRect cut;
    if (!Overlap(a, b, cut)) {
      out.push_back(a);
      return;
    }
    if (a.top < cut.top) out.push_back({a.left, a.top, a.right, cut.top});
    if (cut.bottom < a.bottom) out.push_back({a.left, cut.bottom, a.right, a.bottom});
    if (a.left < cut.left) out.push_back({a.left, cut.top, cut.left, cut.bottom});
    if (cut.right < a.right) out.push_back({cut.right, cut.top, a.right, cut.bottom});
  }
  static SMetaRect Normalised(SMetaPoint a, SMetaPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  // A region grown past what a picture needs becomes its bounds: it then
  // shows more, never less, than it should.
  void LimitRegion() {
    if (m_region.size() <= kMaxRegionRects) return;
    SMetaRect all = m_region.front();
    for (const SMetaRect& r : m_region)
      all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
             std::max(all.bottom, r.bottom)};
    m_region.assign(1, all);
  }
  // Combines rectangles with the region: 1 and, 2 or, 3 exclusive or (as
  // or), 4 difference, 5 copy (no rectangles: no region).
  void CombineRegion(int mode, const std::vector<SMetaRect>& rects) {
    if (mode == 5) {
      m_hasRegion = !rects.empty();
      m_region = rects;
      LimitRegion();
      return;
    }
    if (!m_hasRegion) {
      // No region is the whole plane.
      if (mode == 2 || mode == 3) return;
      m_region.assign(1, SMetaRect{-kEverywhere, -kEverywhere, kEverywhere, kEverywhere});
      m_hasRegion = true;
    }
    std::vector<SMetaRect> out;
    switch (mode) {
      case 1:
        for (const SMetaRect& a : m_region)
          for (const SMetaRect& b : rects) {
            SMetaRect c;
            if (Overlap(a, b, c)) out.push_back(c);
            if (out.size() > kMaxRegionRects * 4) break;
          }
        break;
      case 2: case 3:
        out = m_region;
        out.insert(out.end(), rects.begin(), rects.end());
        break;
      case 4:
        out = m_region;
        for (const SMetaRect& b : rects) {
          std::vector<SMetaRect> next;
          for (const SMetaRect& a : out) Subtract(a, b, next);
          out = std::move(next);
          if (out.size() > kMaxRegionRects * 4) break;
        }
        break;
      default: return;
    }
    m_region = std::move(out);
    LimitRegion();
  }
  void OffsetRegion(SMetaPoint by) {
    if (!m_hasRegion) return;
    for (SMetaRect& r : m_region) r.left += by.x, r.right += by.x, r.top += by.y, r.bottom += by.y;
  }
  // The pixels of a bitmap drawn over `box` whose area lies wholly outside
  // the region become see-through.
  void MaskBitmap(SMetaBitmap& b) const {
    if (!m_hasRegion || b.width <= 0 || b.height <= 0) return;
    const double pw = (b.bottomRight.x - b.topLeft.x) / b.width, ph = (b.bottomRight.y - b.topLeft.y) / b.height;
    std::vector<std::pair<double, double>> spans;
    for (LONG y = 0; y < b.height; ++y) {
      const double top = b.topLeft.y + ph * y, bottom = top + ph;
      spans.clear();
      for (const SMetaRect& r : m_region)
        if (r.top < bottom && r.bottom > top) spans.emplace_back(r.left, r.right);
      std::sort(spans.begin(), spans.end());
      size_t k = 0;
      DWORD* row = b.pixels.data() + size_t(y) * size_t(b.width);
      for (LONG x = 0; x < b.width; ++x) {
        const double left = b.topLeft.x + pw * x, right = left + pw;
        while (k < spans.size() && spans[k].second <= left) ++k;
        // Spans are sorted by their left edges; one that reaches past this
        // pixel's left may start after it, and a later one may still cover it.
        bool inside = false;
        for (size_t j = k; j < spans.size() && spans[j].first < right && !inside; ++j)
          inside = spans[j].second > left;
        if (!inside) row[x] = 0;
      }
    }
  }

  // ---- paths ---------------------------------------------------------------------
  void BeginPath() {
    m_inPath = true;
    m_path.clear();
  }
  void EndPath() { m_inPath = false; }
  void AbortPath() {
    m_inPath = false;
    m_path.clear();
  }
  void CloseFigure() {
    if (!m_path.empty()) m_path.back().closed = true;
  }
  // The path drawn: filled (every figure closed), stroked or both; the path
  // is used up.
  void DrawPath(bool fill, bool stroke) {
    if (m_inPath) return;
    SMetaFigure f = NewFigure(fill);
    f.stroked = f.stroked && stroke;
    if (fill)
      for (SMetaPath& p : m_path) p.closed = true;
    f.paths = std::move(m_path);
    m_path.clear();
    Add(std::move(f));
  }

  // A run of points as one path: straight, or cubic in threes after the start.
  bool AddPoly(const std::vector<SMetaPoint>& pts, bool closed, bool fill, bool bezier, bool fromCurrent) {
    // In a path, lines drawn on from the current position go on with the
    // open figure that ends there.
    if (m_inPath && fromCurrent && !m_path.empty() && !m_path.back().closed && !pts.empty()) {
      SMetaPath& open = m_path.back();
      const SMetaPoint end = open.segments.empty() ? open.start : open.segments.back().end;
      if (end.x == m_current.x && end.y == m_current.y && (!bezier || pts.size() % 3 == 0)) {
        for (size_t i = 0; i < pts.size();) {
          SMetaPath::Segment seg;
          if (bezier) {
            seg = {true, pts[i], pts[i + 1], pts[i + 2]};
            i += 3;
          } else {
            seg.end = pts[i++];
          }
          open.segments.push_back(seg);
        }
        m_current = pts.back();
        return true;
      }
    }
    std::vector<SMetaPoint> all;
    if (fromCurrent) all.push_back(m_current);
    all.insert(all.end(), pts.begin(), pts.end());
    if (all.size() < 2 || (bezier && (all.size() - 1) % 3 != 0)) return true;  // nothing drawable
    SMetaPath path;
    path.start = all[0];
    path.closed = closed;
    for (size_t i = 1; i < all.size();) {
      SMetaPath::Segment s;
      if (bezier) {
        s.cubic = true;
        s.c0 = all[i];
        s.c1 = all[i + 1];
        s.end = all[i + 2];
        i += 3;
      } else {
        s.end = all[i++];
      }
      path.segments.push_back(s);
    }
    m_current = all.back();
    SMetaFigure f = NewFigure(fill);
    if (!closed) f.filled = false;
    f.paths.push_back(std::move(path));
    Add(std::move(f));
    return true;
  }

  // Boxes in logical units: each corner and control point is mapped, so a
  // turned world turns them too.
  void AddRectangle(double l, double t, double r, double b) {
    SMetaPath path;
    path.start = Map(l, t);
    path.closed = true;
    for (SMetaPoint p : {Map(r, t), Map(r, b), Map(l, b), Map(l, t)}) path.segments.push_back({false, {}, {}, p});
    SMetaFigure f = NewFigure(true);
    f.paths.push_back(std::move(path));
    Add(std::move(f));
  }

  void AddEllipse(double l, double t, double r, double b) {
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    if (rx <= 0 || ry <= 0) return;
    const double kx = rx * kQuarter, ky = ry * kQuarter;
    SMetaPath path;
    path.start = Map(cx - rx, cy);
    path.closed = true;
    auto curve = [&](double x0, double y0, double x1, double y1, double x, double y) {
      path.segments.push_back({true, Map(x0, y0), Map(x1, y1), Map(x, y)});
    };
    curve(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    curve(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    curve(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    curve(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    SMetaFigure f = NewFigure(true);
    f.paths.push_back(std::move(path));
    Add(std::move(f));
  }

  // ---- the device context's saved states -----------------------------------------
  struct SState {
    double xf[6];
    SMetaPoint windowOrg, windowExt, viewportOrg, viewportExt, current;
    uint32_t pen, brush, font;
    COLORREF textColour, background;
    bool opaque, clockwise;
    int textAlign;
    std::vector<SMetaClip> clips;
    bool hasRegion;
    std::vector<SMetaRect> region;
  };
  bool SaveState() {
    if (m_saved.size() >= 1000) return Fail("too many saved states");
    SState s;
    std::copy(m_xf, m_xf + 6, s.xf);
    s.windowOrg = m_windowOrg, s.windowExt = m_windowExt, s.viewportOrg = m_viewportOrg, s.viewportExt = m_viewportExt;
    s.current = m_current;
    s.pen = m_pen, s.brush = m_brush, s.font = m_font;
    s.textColour = m_textColour, s.background = m_background, s.opaque = m_opaque, s.clockwise = m_clockwise;
    s.textAlign = m_textAlign;
    s.clips = m_clips;
    s.hasRegion = m_hasRegion;
    s.region = m_region;
    m_saved.push_back(std::move(s));
    return true;
  }
  // A negative index counts back from the last saved state, a positive one
  // names a saved state from the first (1); others change nothing.
  void RestoreState(long index) {
    size_t keep = 0;
    if (index < 0 && size_t(-index) <= m_saved.size())
      keep = m_saved.size() - size_t(-index);
    else if (index > 0 && size_t(index) <= m_saved.size())
      keep = size_t(index) - 1;
    else
      return;
    const SState s = std::move(m_saved[keep]);
    m_saved.resize(keep);
    std::copy(s.xf, s.xf + 6, m_xf);
    m_windowOrg = s.windowOrg, m_windowExt = s.windowExt, m_viewportOrg = s.viewportOrg, m_viewportExt = s.viewportExt;
    m_current = s.current;
    // Objects deleted since stay deselected.
    m_pen = Selected(s.pen) ? s.pen : kNone;
    m_brush = Selected(s.brush) ? s.brush : kNone;
    m_font = Selected(s.font) ? s.font : kNone;
    m_textColour = s.textColour, m_background = s.background, m_opaque = s.opaque, m_clockwise = s.clockwise;
    m_textAlign = s.textAlign;
    m_clips = s.clips;
    m_hasRegion = s.hasRegion;
    m_region = s.region;
  }
  // The world transform: set, or combined with the one there is (mode 2
  // before it, 3 after it), or back to none (mode 1). Values that are not
  // finite change nothing.
  void SetWorldTransform(const double x[6], int mode) {
    for (int i = 0; i < 6; ++i)
      if (!std::isfinite(x[i]) || std::fabs(x[i]) > 1e12) return;
    double out[6];
    const double* a = x;
    const double* b = m_xf;
    switch (mode) {
      case 1: {
        const double id[6] = {1, 0, 0, 1, 0, 0};
        std::copy(id, id + 6, m_xf);
        return;
      }
      case 2: break;  // the new transform first, then the old one
      case 3: std::swap(a, b); break;
      case 4: std::copy(x, x + 6, m_xf); return;
      default: return;
    }
    out[0] = a[0] * b[0] + a[1] * b[2];
    out[1] = a[0] * b[1] + a[1] * b[3];
    out[2] = a[2] * b[0] + a[3] * b[2];
    out[3] = a[2] * b[1] + a[3] * b[3];
    out[4] = a[4] * b[0] + a[5] * b[2] + b[4];
    out[5] = a[4] * b[1] + a[5] * b[3] + b[5];
    std::copy(out, out + 6, m_xf);
  }

  // ---- rounded rectangles and arcs (logical units in, twips out) ---------------

  // The box with left above right and top above bottom; false when empty.
  static bool Normalise(double& l, double& t, double& r, double& b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return r > l && b > t;
  }

  void AddRoundRect(double l, double t, double r, double b, double cornerW, double cornerH) {
    if (!Normalise(l, t, r, b)) return;
    const double rx = std::min(std::fabs(cornerW) / 2, (r - l) / 2), ry = std::min(std::fabs(cornerH) / 2, (b - t) / 2);
    if (rx <= 0 || ry <= 0) {
      AddRectangle(l, t, r, b);
      return;
    }
    const double kx = rx * kQuarter, ky = ry * kQuarter;
    SMetaPath path;
    path.closed = true;
    path.start = Map(l + rx, t);
    auto line = [&](double x, double y) { path.segments.push_back({false, {}, {}, Map(x, y)}); };
    auto curve = [&](double x0, double y0, double x1, double y1, double x, double y) {
      path.segments.push_back({true, Map(x0, y0), Map(x1, y1), Map(x, y)});
    };
    line(r - rx, t);
    curve(r - rx + kx, t, r, t + ry - ky, r, t + ry);
    line(r, b - ry);
    curve(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    line(l + rx, b);
    curve(l + rx - kx, b, l, b - ry + ky, l, b - ry);
    line(l, t + ry);
    curve(l, t + ry - ky, l + rx - kx, t, l + rx, t);
    SMetaFigure f = NewFigure(true);
    f.paths.push_back(std::move(path));
    Add(std::move(f));
  }

  // The arc of the ellipse in the box from `start` sweeping by `sweep`
  // (radians, y down): its start point and its cubic pieces of at most a
  // quarter turn each.
  void ArcPieces(double l, double t, double r, double b, double start, double sweep, SMetaPoint& first,
                 std::vector<SMetaPath::Segment>& out) const {
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    auto at = [&](double ux, double uy) { return Map(cx + rx * ux, cy + ry * uy); };
    first = at(std::cos(start), std::sin(start));
    const int pieces = std::clamp(int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)), 1, 4);
    const double step = sweep / pieces;
    for (int i = 0; i < pieces; ++i) {
      const double a = start + step * i, z = a + step, h = step / 2;
      if (std::fabs(h) <= 1e-8) continue;
      const double k = 4.0 / 3.0 * (1 - std::cos(h)) / std::sin(h);
      out.push_back({true, at(std::cos(a) - k * std::sin(a), std::sin(a) + k * std::cos(a)),
                     at(std::cos(z) + k * std::sin(z), std::sin(z) - k * std::cos(z)), at(std::cos(z), std::sin(z))});
    }
  }

  // The parametric angles of the record's start and end points on the box,
  // the sweep in the arc direction (a full turn when they meet).
  void ArcAngles(double l, double t, double r, double b, SMetaPoint s, SMetaPoint e, double& start,
                 double& sweep) const {
    auto angle = [&](SMetaPoint p) {
      return std::atan2(2 * (p.y - t) / (b - t) - 1, 2 * (p.x - l) / (r - l) - 1);
    };
    start = angle(s);
    double end = angle(e);
    if (ArcsClockwise()) {
      while (end <= start) end += 2 * kPi;
    } else {
      while (end >= start) end -= 2 * kPi;
    }
    sweep = end - start;
  }

  // Whether the mapping from logical units to twips mirrors the picture.
  bool MappingFlips() const {
    double sx = m_scaleX, sy = m_scaleY;
    if (m_windowExt.x != 0 && m_viewportExt.x != 0) sx *= m_viewportExt.x / m_windowExt.x;
    if (m_windowExt.y != 0 && m_viewportExt.y != 0) sy *= m_viewportExt.y / m_windowExt.y;
    return (m_xf[0] * m_xf[3] - m_xf[1] * m_xf[2]) * sx * sy < 0;
  }
  // The direction arcs run in logical units (y down). An enhanced metafile
  // plays with its transforms applied to the arcs, so the direction holds in
  // logical units and a mirroring mapping mirrors the arc with the rest. A
  // Windows metafile draws its arcs counter-clockwise on the device: where
  // its mapping mirrors, they run the other way in logical units.
  bool ArcsClockwise() const { return m_deviceArcs && MappingFlips() ? !m_clockwise : m_clockwise; }

  // Arc (open, stroked), chord (closed by its chord) or pie (closed through
  // the centre); with `fromCurrent` a line from the current position leads
  // to the arc's start and the arc's end becomes the current position.
  enum class EArc { kArc, kChord, kPie };
  void AddArc(double l, double t, double r, double b, SMetaPoint s, SMetaPoint e, EArc kind, bool fromCurrent) {
    if (!Normalise(l, t, r, b)) return;
    double start = 0, sweep = 0;
    ArcAngles(l, t, r, b, s, e, start, sweep);
    AddArcSweep(l, t, r, b, start, sweep, kind, fromCurrent);
  }
  void AddArcSweep(double l, double t, double r, double b, double start, double sweep, EArc kind, bool fromCurrent) {
    SMetaPath path;
    SMetaPoint first;
    std::vector<SMetaPath::Segment> pieces;
    ArcPieces(l, t, r, b, start, sweep, first, pieces);
    if (fromCurrent) {
      path.start = m_current;
      path.segments.push_back({false, {}, {}, first});
    } else {
      path.start = first;
    }
    path.segments.insert(path.segments.end(), pieces.begin(), pieces.end());
    if (kind == EArc::kPie) path.segments.push_back({false, {}, {}, Map((l + r) / 2, (t + b) / 2)});
    path.closed = kind != EArc::kArc;
    // Only the arcs drawn on from the current position move it.
    if (fromCurrent) m_current = pieces.empty() ? first : pieces.back().end;
    SMetaFigure f = NewFigure(kind != EArc::kArc);
    if (kind == EArc::kArc) f.filled = false;
    f.paths.push_back(std::move(path));
    Add(std::move(f));
  }

  // Points with their own kinds: 6 move to, 2 line to, 4 Bezier to (in
  // threes), plus 1 closing the figure. Stroked.
  void AddPolyDraw(const std::vector<SMetaPoint>& pts, const BYTE* types) {
    SMetaFigure f = NewFigure(false);
    f.filled = false;
    SMetaPath path;
    bool open = false;
    auto finish = [&] {
      if (open && !path.segments.empty()) f.paths.push_back(path);
      path = SMetaPath();
      open = false;
    };
    for (size_t i = 0; i < pts.size();) {
      const BYTE type = types[i] & 0x06;
      if (type == 0x06) {
        finish();
        path.start = pts[i];
        open = true;
        m_current = pts[i++];
        continue;
      }
      if (!open) {
        path.start = m_current;
        open = true;
      }
      bool close = false;
      if (type == 0x04) {
        if (i + 3 > pts.size()) break;  // an unfinished curve ends the run
        path.segments.push_back({true, pts[i], pts[i + 1], pts[i + 2]});
        close = (types[i + 2] & 0x01) != 0;
        i += 3;
      } else {
        path.segments.push_back({false, {}, {}, pts[i]});
        close = (types[i] & 0x01) != 0;
        ++i;
      }
      m_current = path.segments.back().end;
      if (close) {
        path.closed = true;
        finish();
      }
    }
    finish();
    Add(std::move(f));
  }

  // ---- texts ---------------------------------------------------------------------
  // One pixel set to its own colour: a filled square of one logical unit
  // (a device pixel in the pictures' usual text mapping).
  bool AddPixel(double x, double y, COLORREF colour) {
    SMetaFigure f = NewFigure(true);
    f.stroked = false;
    f.filled = true;
    f.fill = colour & 0xFFFFFF;
    SMetaPath path;
    path.closed = true;
    path.start = Map(x, y);
    for (SMetaPoint q : {Map(x + 1, y), Map(x + 1, y + 1), Map(x, y + 1), Map(x, y)})
      path.segments.push_back({false, {}, {}, q});
    f.paths.push_back(std::move(path));
    Add(std::move(f));
    return true;
  }

  bool AddText(std::u16string text, SMetaPoint reference) {
    if (text.empty()) return true;
    m_textUnits += text.size();
    if (m_textUnits > m_limits.maxTextUnits) return Fail("too much text");
    // Inside a path a text would add its outline; outlines are not read.
    if (m_inPath) return true;
    SMetaText t;
    t.text = std::move(text);
    t.at = (m_textAlign & 1) ? m_current : reference;
    const SObject* font = Selected(m_font);
    t.height = MapHeight(font && font->height != 0 ? font->height : 16);
    if (font) {
      t.face = font->face;
      t.bold = font->weight >= 700;
      t.italic = font->italic;
      t.underline = font->underline;
      t.strikeOut = font->strikeOut;
      t.angle = font->escapement / 10.0;
    }
    t.angle -= WorldTurn();
    t.colour = m_textColour & 0xFFFFFF;
    t.opaque = m_opaque;
    t.background = m_background & 0xFFFFFF;
    t.align = m_textAlign & 0x1E;
    t.figuresBefore = m_out.figures.size();
    t.sequence = m_sequence++;
    m_out.texts.push_back(std::move(t));
    return true;
  }

  // ---- bitmaps -------------------------------------------------------------------

  // A device-independent bitmap (its header and colour table `info`, its
  // pixel rows `bits`) drawn from the source rectangle over the rectangle
  // a-b (twips). A bitmap that does not decode is left out; one larger than
  // the limits allow refuses the file.
  bool AddBitmap(const BYTE* info, size_t infoSize, const BYTE* bits, size_t bitsSize, SMetaPoint a, SMetaPoint b,
                 long srcX, long srcY, long srcW, long srcH) {
    SImageLimits limits;
    const size_t left = m_limits.maxBitmapPixels > m_bitmapPixels ? m_limits.maxBitmapPixels - m_bitmapPixels : 0;
    limits.maxPixels = left;
    SDecodedImage image;
    // A header or pixel block of an impossible size fails without a reason
    // and so is left out like any other bitmap that does not decode.
    if (!DecodeDib(info, infoSize, bits, bitsSize, limits, image)) {
      if (image.error == EImageError::kTooLarge) return Fail("the bitmaps hold too many pixels");
      return true;
    }
    m_bitmapPixels += image.pixels.size();
    SMetaBitmap bitmap;
    bitmap.width = image.width;
    bitmap.height = image.height;
    bitmap.pixels = std::move(image.pixels);
    // The part of the bitmap the record names (rows counted from the
    // bottom of a bottom-up bitmap), when it is a part.
    const bool bottomUp = S32(info + 8) > 0 || U32(info) == 12;
    if (srcW > 0 && srcH > 0 && srcX >= 0 && srcY >= 0 && srcX + srcW <= bitmap.width && srcY + srcH <= bitmap.height &&
        (srcW != bitmap.width || srcH != bitmap.height)) {
      const long top = bottomUp ? bitmap.height - srcY - srcH : srcY;
      std::vector<DWORD> part;
      part.reserve(size_t(srcW) * size_t(srcH));
      for (long y = top; y < top + srcH; ++y)
        for (long x = srcX; x < srcX + srcW; ++x) part.push_back(bitmap.pixels[size_t(y) * size_t(bitmap.width) + size_t(x)]);
      bitmap.pixels = std::move(part);
      bitmap.width = srcW;
      bitmap.height = srcH;
    }
    bitmap.topLeft = {std::min(a.x, b.x), std::min(a.y, b.y)};
    bitmap.bottomRight = {std::max(a.x, b.x), std::max(a.y, b.y)};
    if (bitmap.bottomRight.x <= bitmap.topLeft.x || bitmap.bottomRight.y <= bitmap.topLeft.y) return true;
    bitmap.figuresBefore = m_out.figures.size();
    bitmap.sequence = m_sequence++;
    bitmap.clips = m_clips;
    MaskBitmap(bitmap);
    m_out.bitmaps.push_back(std::move(bitmap));
    return true;
  }

  // The size of a packed bitmap's header and colour table.
  static size_t InfoSize(const BYTE* dib, size_t size) {
    if (size < 12) return 0;
    const uint32_t header = U32(dib);
    if (header == 12) {
      const int bits = U16(dib + 10);
      return 12 + (bits <= 8 ? size_t(3) << bits : 0);
    }
    if (header < 40 || size < 40) return 0;
    const int bits = U16(dib + 14);
    const uint32_t compression = U32(dib + 16), used = U32(dib + 32);
    size_t colours = used ? used : (bits <= 8 ? size_t(1) << bits : 0);
    if (colours > 256 && bits <= 8) colours = 256;
    if (colours > 65536) return 0;
    size_t extra = (header == 40 && (compression == 3 || compression == 6)) ? (compression == 6 ? 16 : 12) : 0;
    return header + extra + colours * 4;
  }

  // ---- objects -------------------------------------------------------------------
  bool CheckIndex(uint32_t index) {
    return (index < m_tableSize && index < m_limits.maxObjects) || Fail("an object index is out of range");
  }
  bool Create(uint32_t index, const SObject& object) {
    if (!CheckIndex(index)) return false;
    m_objects[index] = object;
    return true;
  }
  // The lowest free slot (the older format numbers its objects so).
  bool CreateNext(const SObject& object) {
    for (uint32_t i = 0; i < m_tableSize && i < m_limits.maxObjects; ++i)
      if (!m_objects.count(i)) return Create(i, object);
    return Fail("the object table is full");
  }
  bool Select(uint32_t index) {
    if (index & 0x80000000u) {
      SelectStock(index & 0x7FFFFFFFu);
      return true;
    }
    if (!CheckIndex(index)) return false;
    auto it = m_objects.find(index);
    if (it == m_objects.end()) return Fail("a selected object does not exist");
    if (it->second.kind == SObject::kPen) m_pen = index;
    if (it->second.kind == SObject::kBrush) m_brush = index;
    if (it->second.kind == SObject::kFont) m_font = index;
    return true;
  }
  void Delete(uint32_t index) {
    m_objects.erase(index);
    if (m_pen == index) m_pen = kNone;
    if (m_brush == index) m_brush = kNone;
    if (m_font == index) m_font = kNone;
  }
  void SelectStock(uint32_t stock) {
    static const COLORREF greys[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    SObject o;
    if (stock <= 5) {
      o.kind = SObject::kBrush;
      o.visible = stock != 5;
      o.colour = stock < 5 ? greys[stock] : 0;
      m_stockBrush = o;
      m_brush = kStockBrush;
    } else if (stock <= 8) {
      o.kind = SObject::kPen;
      o.visible = stock != 8;
      o.colour = stock == 6 ? 0xFFFFFF : 0;
      m_stockPen = o;
      m_pen = kStockPen;
    }
  }
  const SObject* Selected(uint32_t which) const {
    if (which == kStockPen) return &m_stockPen;
    if (which == kStockBrush) return &m_stockBrush;
    auto it = m_objects.find(which);
    return it == m_objects.end() ? nullptr : &it->second;
  }

  static SObject Pen(uint32_t style, double width, COLORREF colour, bool extended = false,
                     std::vector<double> dashes = {}) {
    SObject o;
    o.kind = SObject::kPen;
    o.visible = (style & 0xF) != 5;  // a null pen draws nothing
    o.width = width;
    o.colour = colour & 0xFFFFFF;
    o.penStyle = style;
    o.extendedPen = extended;
    o.dashes = std::move(dashes);
    return o;
  }
  static SObject Brush(uint32_t style, COLORREF colour, uint32_t hatch = 0) {
    SObject o;
    o.kind = SObject::kBrush;
    o.visible = style != 1;  // a hollow brush fills nothing
    o.colour = colour & 0xFFFFFF;
    if (style == 2) o.hatch = int(std::min<uint32_t>(hatch, 6));
    return o;
  }
  // A pattern brush of a bitmap; a bitmap that does not decode (or too
  // large a tile) leaves a brush of its main colour.
  SObject PatternBrush(SDecodedImage&& image, bool decoded) {
    SObject o = Brush(0, 0);
    if (!decoded) return o;
    // Its main colour: the mean of its pixels.
    unsigned long long sum[3] = {0, 0, 0};
    for (DWORD p : image.pixels) sum[0] += (p >> 16) & 0xFF, sum[1] += (p >> 8) & 0xFF, sum[2] += p & 0xFF;
    const size_t n = std::max<size_t>(1, image.pixels.size());
    o.colour = COLORREF(sum[0] / n | (sum[1] / n) << 8 | (sum[2] / n) << 16);
    o.pattern = PatternOf(std::move(image));
    return o;
  }

  static SObject Font(double height, double escapement, int weight, bool italic, bool underline, bool strikeOut,
                      std::u16string face) {
    SObject o;
    o.kind = SObject::kFont;
    o.height = height;
    o.escapement = escapement;
    o.weight = weight;
    o.italic = italic;
    o.underline = underline;
    o.strikeOut = strikeOut;
    o.face = std::move(face);
    return o;
  }

  static constexpr uint32_t kNone = 0xFFFFFFFFu, kStockPen = 0xFFFFFFFEu, kStockBrush = 0xFFFFFFFDu;

  SMetafile& m_out;
  const SMetafileLimits& m_limits;
  double m_scaleX = 15, m_scaleY = 15;
  SMetaPoint m_windowOrg, m_windowExt, m_viewportOrg, m_viewportExt;
  SMetaPoint m_current;
  std::map<uint32_t, SObject> m_objects;
  uint32_t m_tableSize = 0;
  uint32_t m_pen = kNone, m_brush = kNone, m_font = kNone;
  // Text state as a device context starts: black text on an opaque white
  // background, aligned at its top left.
  COLORREF m_textColour = 0, m_background = 0xFFFFFF;
  bool m_opaque = true;
  int m_textAlign = 0;
  size_t m_textUnits = 0;
  size_t m_bitmapPixels = 0;
  size_t m_sequence = 0;
  bool m_clockwise = false;
  // Arc directions hold on the device (Windows metafiles), not in logical
  // units (enhanced metafiles).
  bool m_deviceArcs = false;
  bool m_inPath = false;
  std::vector<SMetaPath> m_path;
  std::vector<SMetaClip> m_clips;
  bool m_hasRegion = false;
  std::vector<SMetaRect> m_region;
  double m_xf[6] = {1, 0, 0, 1, 0, 0};  // the world transform
  std::vector<SState> m_saved;
  SObject m_stockPen = Pen(0, 0, 0), m_stockBrush = Brush(0, 0xFFFFFF);
  size_t m_points = 0;
};

// ---- enhanced metafiles ------------------------------------------------------------

bool ReadEmf(const BYTE* data, size_t size, CPlayback& play, const SMetafileLimits& limits) {
  if (size < 88) return play.Fail("the header is cut short");
  const uint32_t headerSize = U32(data + 4);
  if (headerSize < 88 || headerSize > size || headerSize % 4) return play.Fail("the header size is wrong");
  if (U32(data + 40) != kEmfSignature) return play.Fail("no enhanced metafile signature");
  play.m_tableSize = U16(data + 56);
  const int32_t deviceX = S32(data + 72), deviceY = S32(data + 76);
  const int32_t millimetresX = S32(data + 80), millimetresY = S32(data + 84);
  // Device units of the reference device, in twips.
  if (deviceX > 0 && deviceY > 0 && millimetresX > 0 && millimetresY > 0) {
    play.m_scaleX = millimetresX * kTwipsPerMillimetre / deviceX;
    play.m_scaleY = millimetresY * kTwipsPerMillimetre / deviceY;
  }
  size_t at = headerSize, records = 1;
  while (at + 8 <= size) {
    if (++records > limits.maxRecords) return play.Fail("too many records");
    const BYTE* r = data + at;
    const uint32_t type = U32(r), length = U32(r + 4);
    if (length < 8 || length % 4 || length > size - at) return play.Fail("a record's size is wrong");
    at += length;
    auto need = [&](size_t n) { return length >= n || play.Fail("a record is cut short"); };
    auto point32 = [&](size_t off) { return play.Map(S32(r + off), S32(r + off + 4)); };
    auto point16 = [&](size_t off) { return play.Map(S16(r + off), S16(r + off + 2)); };
    switch (type) {
      case 14:  // end of file
        return true;
      case 2: case 3: case 4: case 5: case 6:          // 32-bit point runs
      case 85: case 86: case 87: case 88: case 89: {  // 16-bit point runs
        const bool small = type >= 85;
        const int kind = small ? int(type) - 83 : int(type);  // 2 bezier, 3 polygon, 4 polyline, 5/6 "to"
        if (!need(28)) return false;
        const uint32_t count = U32(r + 24);
        const size_t each = small ? 4 : 8;
        if (count > (length - 28) / each) return play.Fail("a record's point count is too large");
        if (!play.CountPoints(count)) return false;
        std::vector<SMetaPoint> pts;
        pts.reserve(count);
        for (uint32_t i = 0; i < count; ++i) pts.push_back(small ? point16(28 + i * each) : point32(28 + i * each));
        const bool bezier = kind == 2 || kind == 5;
        const bool to = kind == 5 || kind == 6;
        play.AddPoly(pts, kind == 3, kind == 3, bezier, to);
        break;
      }
      case 7: case 8: case 90: case 91: {  // poly-polylines and poly-polygons
        const bool small = type >= 90;
        const bool polygon = type == 8 || type == 91;
        if (!need(32)) return false;
        const uint32_t polys = U32(r + 24), total = U32(r + 28);
        const size_t each = small ? 4 : 8;
        if (polys > (length - 32) / 4) return play.Fail("a record's polygon count is too large");
        const size_t pointsAt = 32 + size_t(polys) * 4;
        if (total > (length - pointsAt) / each) return play.Fail("a record's point count is too large");
        if (!play.CountPoints(total)) return false;
        SMetaFigure figure = play.NewFigure(polygon);
        size_t next = 0;
        for (uint32_t p = 0; p < polys; ++p) {
          const uint32_t n = U32(r + 32 + p * 4);
          if (n > total - next) return play.Fail("the polygons hold more points than the record");
          if (n >= 2) {
            SMetaPath path;
            path.closed = polygon;
            for (uint32_t i = 0; i < n; ++i) {
              const size_t off = pointsAt + (next + i) * each;
              const SMetaPoint q = small ? point16(off) : point32(off);
              if (i == 0) path.start = q;
              else path.segments.push_back({false, {}, {}, q});
            }
            figure.paths.push_back(std::move(path));
          }
          next += n;
        }
        if (!polygon) figure.filled = false;
        play.Add(std::move(figure));
        break;
      }
      case 27:  // move to
        if (!need(16)) return false;
        play.m_current = point32(8);
        break;
      case 54:  // line to
        if (!need(16)) return false;
        play.AddPoly({point32(8)}, false, false, false, true);
        break;
      case 42: case 43:  // ellipse, rectangle
        if (!need(24)) return false;
        if (type == 43) play.AddRectangle(S32(r + 8), S32(r + 12), S32(r + 16), S32(r + 20));
        else play.AddEllipse(S32(r + 8), S32(r + 12), S32(r + 16), S32(r + 20));
        break;
      case 44:  // rounded rectangle: box, corner size
        if (!need(32) || !play.CountPoints(kCurvePoints)) return false;
        play.AddRoundRect(S32(r + 8), S32(r + 12), S32(r + 16), S32(r + 20), S32(r + 24), S32(r + 28));
        break;
      case 45: case 46: case 47: case 55: {  // arc, chord, pie, arc drawn on: box, start, end
        if (!need(40) || !play.CountPoints(kCurvePoints)) return false;
        const CPlayback::EArc kind = type == 46 ? CPlayback::EArc::kChord
                                     : type == 47 ? CPlayback::EArc::kPie
                                                  : CPlayback::EArc::kArc;
        play.AddArc(S32(r + 8), S32(r + 12), S32(r + 16), S32(r + 20), {double(S32(r + 24)), double(S32(r + 28))},
                    {double(S32(r + 32)), double(S32(r + 36))}, kind, type == 55);
        break;
      }
      case 41: {  // arc by centre, radius, start and sweep angles (degrees)
        if (!need(28) || !play.CountPoints(kCurvePoints)) return false;
        float startAngle = 0, sweepAngle = 0;
        const uint32_t a = U32(r + 20), b = U32(r + 24);
        std::memcpy(&startAngle, &a, 4);
        std::memcpy(&sweepAngle, &b, 4);
        const double x = S32(r + 8), y = S32(r + 12), radius = U32(r + 16);
        if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle) || radius <= 0 || radius > 1e9) break;
        // A sweep of more than a turn draws the circle once.
        const double sweep = std::clamp(double(sweepAngle), -360.0, 360.0);
        play.AddArcSweep(x - radius, y - radius, x + radius, y + radius, -double(startAngle) * kPi / 180,
                         -sweep * kPi / 180, CPlayback::EArc::kArc, true);
        break;
      }
      case 57:  // arc direction: 1 counter-clockwise, 2 clockwise
        if (!need(12)) return false;
        play.m_clockwise = U32(r + 8) == 2;
        break;
      case 56: case 92: {  // points with their own kinds
        const bool small = type == 92;
        if (!need(28)) return false;
        const uint32_t count = U32(r + 24);
        const size_t each = small ? 4 : 8;
        if (count > (length - 28) / (each + 1)) return play.Fail("a record's point count is too large");
        if (!play.CountPoints(count)) return false;
        std::vector<SMetaPoint> pts;
        pts.reserve(count);
        for (uint32_t i = 0; i < count; ++i) pts.push_back(small ? point16(28 + i * each) : point32(28 + i * each));
        play.AddPolyDraw(pts, r + 28 + size_t(count) * each);
        break;
      }
      case 81: case 80: {  // stretched bitmap, bitmap to the device
        const bool stretched = type == 81;
        if (!need(stretched ? 80 : 76)) return false;
        const uint32_t infoAt = U32(r + 48), infoSize = U32(r + 52), bitsAt = U32(r + 56), bitsSize = U32(r + 60);
        if (infoAt > length || infoSize > length - infoAt || bitsAt > length || bitsSize > length - bitsAt)
          return play.Fail("a bitmap runs past its record");
        const int32_t x = S32(r + 24), y = S32(r + 28), srcX = S32(r + 32), srcY = S32(r + 36);
        const int32_t srcW = S32(r + 40), srcH = S32(r + 44);
        const int32_t w = stretched ? S32(r + 72) : srcW, h = stretched ? S32(r + 76) : srcH;
        if (infoSize && !play.AddBitmap(r + infoAt, infoSize, r + bitsAt, bitsSize, point32(24),
                                        play.Map(double(x) + w, double(y) + h), srcX, srcY, srcW, srcH))
          return false;
        break;
      }
      case 76: case 77: {  // block transfer, stretched block transfer
        if (!need(type == 77 ? 108 : 100)) return false;
        const uint32_t infoAt = U32(r + 84), infoSize = U32(r + 88), bitsAt = U32(r + 92), bitsSize = U32(r + 96);
        if (infoAt > length || infoSize > length - infoAt || bitsAt > length || bitsSize > length - bitsAt)
          return play.Fail("a bitmap runs past its record");
        const int32_t x = S32(r + 24), y = S32(r + 28), w = S32(r + 32), h = S32(r + 36);
        const int32_t srcW = type == 77 ? S32(r + 100) : w, srcH = type == 77 ? S32(r + 104) : h;
        if (infoSize) {
          if (!play.AddBitmap(r + infoAt, infoSize, r + bitsAt, bitsSize, point32(24), play.Map(double(x) + w, double(y) + h),
                              S32(r + 44), S32(r + 48), srcW, srcH))
            return false;
        } else {
          // Without a bitmap: the brush (PATCOPY), white (WHITENESS), or
          // for any other operation a see-through rectangle.
          const uint32_t op = U32(r + 40);
          SMetaFigure f = play.NewFigure(true);
          f.stroked = false;
          if (op == 0x00FF0062u) f.filled = true, f.fill = 0xFFFFFF, f.pattern.reset();
          if (op != 0x00F00021u && op != 0x00FF0062u) f.filled = true, f.fill = 0, f.fillAlpha = 0, f.pattern.reset();
          SMetaPath path;
          path.closed = true;
          const double l = x, t = y, rr = double(x) + w, b = double(y) + h;
          path.start = play.Map(l, t);
          for (SMetaPoint q : {play.Map(rr, t), play.Map(rr, b), play.Map(l, b), play.Map(l, t)})
            path.segments.push_back({false, {}, {}, q});
          f.paths.push_back(std::move(path));
          play.Add(std::move(f));
        }
        break;
      }
      case 33:  // save the device context's state
        if (!play.SaveState()) return false;
        break;
      case 34:  // restore a saved state
        if (!need(12)) return false;
        play.RestoreState(S32(r + 8));
        break;
      case 35: case 36: {  // set or combine the world transform
        if (!need(type == 35 ? 32 : 36)) return false;
        double x[6];
        for (int i = 0; i < 6; ++i) {
          float f = 0;
          const uint32_t bits = U32(r + 8 + 4 * i);
          std::memcpy(&f, &bits, 4);
          x[i] = f;
        }
        play.SetWorldTransform(x, type == 35 ? 4 : int(U32(r + 32)));
        break;
      }
      case 59: play.BeginPath(); break;
      case 60: play.EndPath(); break;
      case 61: play.CloseFigure(); break;
      case 62: play.DrawPath(true, false); break;
      case 63: play.DrawPath(true, true); break;
      case 64: play.DrawPath(false, true); break;
      case 67:  // the path becomes a clip path
        if (!need(12)) return false;
        play.SelectClipPath(U32(r + 8));
        if (!play.m_out.error.empty()) return false;
        break;
      case 68: play.AbortPath(); break;
      case 29: case 30: {  // exclude or intersect a rectangle (logical units)
        if (!need(24)) return false;
        const SMetaRect box = CPlayback::Normalised(play.Map(S32(r + 8), S32(r + 12)), play.Map(S32(r + 16), S32(r + 20)));
        play.CombineRegion(type == 30 ? 1 : 4, {box});
        break;
      }
      case 26: {  // offset the region (logical units)
        if (!need(16)) return false;
        const SMetaPoint a = play.Map(0, 0), b = play.Map(S32(r + 8), S32(r + 12));
        play.OffsetRegion({b.x - a.x, b.y - a.y});
        break;
      }
      case 75: {  // select a region: its size, mode, then a region header and rectangles (device units)
        if (!need(16)) return false;
        const uint32_t dataSize = U32(r + 8), mode = U32(r + 12);
        std::vector<SMetaRect> rects;
        if (dataSize >= 32) {
          if (dataSize > length - 16) return play.Fail("a region is cut short");
          const BYTE* h = r + 16;
          const uint32_t count = U32(h + 8);
          if (count > (dataSize - 32) / 16) return play.Fail("a region's rectangle count is too large");
          if (count > 1000000) return play.Fail("a region has too many rectangles");
          rects.reserve(count);
          for (uint32_t i = 0; i < count; ++i) {
            const BYTE* q = h + 32 + size_t(i) * 16;
            rects.push_back(CPlayback::Normalised({S32(q) * play.m_scaleX, S32(q + 4) * play.m_scaleY},
                                                  {S32(q + 8) * play.m_scaleX, S32(q + 12) * play.m_scaleY}));
          }
        }
        play.CombineRegion(int(mode), rects);
        break;
      }
      case 18:  // background mode: 1 transparent, 2 opaque
        if (!need(12)) return false;
        play.m_opaque = U32(r + 8) == 2;
        break;
      case 22:  // text alignment
        if (!need(12)) return false;
        play.m_textAlign = int(U32(r + 8) & 0xFFFF);
        break;
      case 24: case 25:  // text and background colours
        if (!need(12)) return false;
        (type == 24 ? play.m_textColour : play.m_background) = U32(r + 8);
        break;
      case 83: case 84: {  // text: reference point, characters (8-bit or UTF-16)
        if (!need(76)) return false;
        const uint32_t chars = U32(r + 44), offset = U32(r + 48);
        const size_t unit = type == 84 ? 2 : 1;
        if (offset > length || chars > (length - offset) / unit) return play.Fail("a text runs past its record");
        std::u16string text;
        if (type == 84) {
          for (uint32_t i = 0; i < chars; ++i) text += char16_t(U16(r + offset + 2 * i));
        } else {
          text = CString::FromAnsi(std::string_view(reinterpret_cast<const char*>(r + offset), chars)).str();
        }
        if (!play.AddText(std::move(text), point32(36))) return false;
        break;
      }
      case 96: case 97: {  // texts: bounds, mode, scales, count, then one text record each
        if (!need(40)) return false;
        const uint32_t count = U32(r + 36);
        const size_t unit = type == 97 ? 2 : 1;
        if (count > (length - 40) / 40) return play.Fail("a text runs past its record");
        for (uint32_t k = 0; k < count; ++k) {
          const size_t at = 40 + size_t(k) * 40;
          const uint32_t chars = U32(r + at + 8), offset = U32(r + at + 12);
          if (offset > length || chars > (length - offset) / unit) return play.Fail("a text runs past its record");
          std::u16string text;
          if (type == 97) {
            for (uint32_t i = 0; i < chars; ++i) text += char16_t(U16(r + offset + 2 * i));
          } else {
            text = CString::FromAnsi(std::string_view(reinterpret_cast<const char*>(r + offset), chars)).str();
          }
          if (!play.AddText(std::move(text), point32(at))) return false;
        }
        break;
      }
      case 15:  // a pixel: its point and colour
        if (!need(20) || !play.AddPixel(S32(r + 8), S32(r + 12), U32(r + 16))) return false;
        break;
      case 9: case 10: case 11: case 12: {  // window and viewport extents and origins
        if (!need(16)) return false;
        const SMetaPoint v{double(S32(r + 8)), double(S32(r + 12))};
        (type == 9 ? play.m_windowExt : type == 10 ? play.m_windowOrg : type == 11 ? play.m_viewportExt
                                                                                    : play.m_viewportOrg) = v;
        break;
      }
      case 37:  // select object
        if (!need(12) || !play.Select(U32(r + 8))) return false;
        break;
      case 40:  // delete object
        if (!need(12)) return false;
        if (!(U32(r + 8) & 0x80000000u)) {
          if (!play.CheckIndex(U32(r + 8))) return false;
          play.Delete(U32(r + 8));
        }
        break;
      case 38:  // pen
        if (!need(28) || !play.Create(U32(r + 8), CPlayback::Pen(U32(r + 12), S32(r + 16), U32(r + 24)))) return false;
        break;
      case 95: {  // extended pen: its style entries follow the fixed part
        if (!need(44)) return false;
        std::vector<double> dashes;
        if (length >= 52) {
          // A dash list of a few entries; more is damage.
          constexpr uint32_t kMaxPenStyleEntries = 64;
          const uint32_t entries = U32(r + 48);
          if (entries > kMaxPenStyleEntries || entries > (length - 52) / 4)
            return play.Fail("a pen's dash list runs past its record");
          for (uint32_t i = 0; i < entries; ++i) dashes.push_back(double(U32(r + 52 + 4 * i)));
        }
        if (!play.Create(U32(r + 8), CPlayback::Pen(U32(r + 28), U32(r + 32), U32(r + 40), true, std::move(dashes))))
          return false;
        break;
      }
      case 39:  // brush
        if (!need(24) || !play.Create(U32(r + 8), CPlayback::Brush(U32(r + 12), U32(r + 16), U32(r + 20)))) return false;
        break;
      case 82: {  // font: its logical font after the slot
        if (!need(104)) return false;
        const BYTE* lf = r + 12;
        if (!play.Create(U32(r + 8), CPlayback::Font(S32(lf), S32(lf + 8), S32(lf + 16), lf[20] != 0, lf[21] != 0,
                                                     lf[22] != 0, FaceOf(lf + 28, 32, true))))
          return false;
        break;
      }
      case 93: case 94: {  // monochrome and bitmap pattern brushes: usage, then the bitmap's header and rows
        if (!need(32)) return false;
        const uint32_t infoAt = U32(r + 16), infoSize = U32(r + 20), bitsAt = U32(r + 24), bitsSize = U32(r + 28);
        if (infoAt > length || infoSize > length - infoAt || bitsAt > length || bitsSize > length - bitsAt)
          return play.Fail("a bitmap runs past its record");
        SImageLimits limits;
        limits.maxPixels = size_t(kMaxPatternSide) * size_t(kMaxPatternSide);
        SDecodedImage image;
        const bool decoded = DecodeDib(r + infoAt, infoSize, r + bitsAt, bitsSize, limits, image);
        if (!play.Create(U32(r + 8), play.PatternBrush(std::move(image), decoded))) return false;
        break;
      }
      case 49: case 48: case 100: case 122:  // palettes
        if (!need(12) || !play.Create(U32(r + 8), SObject())) return false;
        break;
      default:
        break;  // state the figures do not need
    }
  }
  return true;
}

// ---- Windows metafiles -------------------------------------------------------------

bool ReadWmf(const BYTE* data, size_t size, CPlayback& play, const SMetafileLimits& limits) {
  size_t at = 0;
  double unitsPerInch = 0, boxWidth = 0, boxHeight = 0;
  if (size >= 22 && U32(data) == kPlaceableKey) {
    const int16_t left = S16(data + 6), top = S16(data + 8), right = S16(data + 10), bottom = S16(data + 12);
    unitsPerInch = U16(data + 14);
    if (unitsPerInch <= 0) return play.Fail("the placeable header has no units per inch");
    boxWidth = double(right) - left;
    boxHeight = double(bottom) - top;
    play.m_windowOrg = {double(left), double(top)};
    at = 22;
  }
  if (size - at < 18) return play.Fail("the header is cut short");
  play.m_deviceArcs = true;
  const BYTE* h = data + at;
  if ((U16(h) != 1 && U16(h) != 2) || U16(h + 2) != 9) return play.Fail("no Windows metafile header");
  play.m_tableSize = U16(h + 10);
  at += 18;
  // Units to twips: by the placeable header's units per inch, else a
  // window of 1 cm (the extent the picture is given without one).
  const double fixed = unitsPerInch > 0 ? 1440.0 / unitsPerInch : 0;
  auto rescale = [&] {
    if (fixed > 0) {
      play.m_scaleX = play.m_windowExt.x != 0 && boxWidth != 0 ? fixed * boxWidth / play.m_windowExt.x : fixed;
      play.m_scaleY = play.m_windowExt.y != 0 && boxHeight != 0 ? fixed * boxHeight / play.m_windowExt.y : fixed;
    } else {
      play.m_scaleX = play.m_windowExt.x != 0 ? 567.0 / play.m_windowExt.x : 1;
      play.m_scaleY = play.m_windowExt.y != 0 ? 567.0 / play.m_windowExt.y : 1;
    }
  };
  rescale();
  size_t records = 0;
  while (at + 6 <= size) {
    if (++records > limits.maxRecords) return play.Fail("too many records");
    const BYTE* r = data + at;
    const uint64_t words = U32(r);
    const uint16_t function = U16(r + 4);
    if (words < 3 || words * 2 > size - at) return play.Fail("a record's size is wrong");
    const size_t length = size_t(words) * 2;
    at += length;
    auto need = [&](size_t n) { return length >= n || play.Fail("a record is cut short"); };
    auto point = [&](size_t off) { return play.Map(S16(r + off), S16(r + off + 2)); };
    switch (function) {
      case 0x0000:
        return true;
      case 0x020B:  // window origin (y, x)
      case 0x020C:  // window extent (y, x)
        if (!need(10)) return false;
        (function == 0x020B ? play.m_windowOrg : play.m_windowExt) = {double(S16(r + 8)), double(S16(r + 6))};
        rescale();
        break;
      case 0x0214:  // move to (y, x)
        if (!need(10)) return false;
        play.m_current = play.Map(S16(r + 8), S16(r + 6));
        break;
      case 0x0213:  // line to (y, x)
        if (!need(10)) return false;
        play.AddPoly({play.Map(S16(r + 8), S16(r + 6))}, false, false, false, true);
        break;
      case 0x0324: case 0x0325: {  // polygon, polyline
        if (!need(8)) return false;
        const uint16_t count = U16(r + 6);
        if (size_t(count) * 4 > length - 8) return play.Fail("a record's point count is too large");
        if (!play.CountPoints(count)) return false;
        std::vector<SMetaPoint> pts;
        for (uint16_t i = 0; i < count; ++i) pts.push_back(point(8 + size_t(i) * 4));
        const bool polygon = function == 0x0324;
        play.AddPoly(pts, polygon, polygon, false, false);
        break;
      }
      case 0x0538: {  // poly-polygon
        if (!need(8)) return false;
        const uint16_t polys = U16(r + 6);
        if (size_t(polys) * 2 > length - 8) return play.Fail("a record's polygon count is too large");
        size_t off = 8 + size_t(polys) * 2;
        SMetaFigure figure = play.NewFigure(true);
        for (uint16_t p = 0; p < polys; ++p) {
          const uint16_t n = U16(r + 8 + size_t(p) * 2);
          if (size_t(n) * 4 > length - off) return play.Fail("the polygons hold more points than the record");
          if (!play.CountPoints(n)) return false;
          if (n >= 2) {
            SMetaPath path;
            path.closed = true;
            path.start = point(off);
            for (uint16_t i = 1; i < n; ++i) path.segments.push_back({false, {}, {}, point(off + size_t(i) * 4)});
            figure.paths.push_back(std::move(path));
          }
          off += size_t(n) * 4;
        }
        play.Add(std::move(figure));
        break;
      }
      case 0x041B: case 0x0418: {  // rectangle, ellipse
        if (!need(14)) return false;
        // Bottom, right, top, left.
        const double l = S16(r + 12), t = S16(r + 10), rr = S16(r + 8), b = S16(r + 6);
        if (function == 0x041B) play.AddRectangle(l, t, rr, b);
        else play.AddEllipse(l, t, rr, b);
        break;
      }
      case 0x061C:  // rounded rectangle: corner height, width, then bottom, right, top, left
        if (!need(18) || !play.CountPoints(kCurvePoints)) return false;
        play.AddRoundRect(S16(r + 16), S16(r + 14), S16(r + 12), S16(r + 10), S16(r + 8), S16(r + 6));
        break;
      case 0x0817: case 0x0830: case 0x081A: {  // arc, chord, pie: end y, x, start y, x, box
        if (!need(22) || !play.CountPoints(kCurvePoints)) return false;
        const CPlayback::EArc kind = function == 0x0830 ? CPlayback::EArc::kChord
                                     : function == 0x081A ? CPlayback::EArc::kPie
                                                          : CPlayback::EArc::kArc;
        play.AddArc(S16(r + 20), S16(r + 18), S16(r + 16), S16(r + 14), {double(S16(r + 12)), double(S16(r + 10))},
                    {double(S16(r + 8)), double(S16(r + 6))}, kind, false);
        break;
      }
      case 0x0F43: case 0x0B41: case 0x0940: {  // stretched bitmap, stretched and plain block transfers
        // Parameters from the end of the list: destination x, y, size,
        // source x, y and size, then the packed bitmap behind them.
        size_t at = 0;
        int x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0, sw = 0, sh = 0;
        if (function == 0x0F43) {
          if (!need(28)) return false;
          sh = S16(r + 12), sw = S16(r + 14), sy = S16(r + 16), sx = S16(r + 18);
          h = S16(r + 20), w = S16(r + 22), y = S16(r + 24), x = S16(r + 26);
          at = 28;
        } else if (function == 0x0B41) {
          if (!need(26)) return false;
          sh = S16(r + 10), sw = S16(r + 12), sy = S16(r + 14), sx = S16(r + 16);
          h = S16(r + 18), w = S16(r + 20), y = S16(r + 22), x = S16(r + 24);
          at = 26;
        } else {
          if (!need(22)) return false;
          sy = S16(r + 10), sx = S16(r + 12), h = S16(r + 14), w = S16(r + 16), y = S16(r + 18), x = S16(r + 20);
          sw = w, sh = h;
          at = 22;
        }
        const size_t info = at < length ? CPlayback::InfoSize(r + at, length - at) : 0;
        if (info == 0 || info > length - at) break;  // no bitmap (a plain raster operation) or none readable
        if (!play.AddBitmap(r + at, info, r + at + info, length - at - info, play.Map(x, y), play.Map(double(x) + w, double(y) + h),
                            sx, sy, sw, sh))
          return false;
        break;
      }
      case 0x0415: case 0x0416: {  // exclude or intersect a rectangle: bottom, right, top, left
        if (!need(14)) return false;
        const SMetaRect box = CPlayback::Normalised(play.Map(S16(r + 12), S16(r + 10)), play.Map(S16(r + 8), S16(r + 6)));
        play.CombineRegion(function == 0x0416 ? 1 : 4, {box});
        break;
      }
      case 0x0220: {  // offset the region (y, x)
        if (!need(10)) return false;
        const SMetaPoint a = play.Map(0, 0), b = play.Map(S16(r + 8), S16(r + 6));
        play.OffsetRegion({b.x - a.x, b.y - a.y});
        break;
      }
      case 0x001E:  // save the device context's state
        if (!play.SaveState()) return false;
        break;
      case 0x0127:  // restore a saved state
        if (!need(8)) return false;
        play.RestoreState(S16(r + 6));
        break;
      case 0x0102:  // background mode
        if (!need(8)) return false;
        play.m_opaque = U16(r + 6) == 2;
        break;
      case 0x012E:  // text alignment
        if (!need(8)) return false;
        play.m_textAlign = U16(r + 6);
        break;
      case 0x0209: case 0x0201:  // text and background colours
        if (!need(10)) return false;
        (function == 0x0209 ? play.m_textColour : play.m_background) = U32(r + 6);
        break;
      case 0x0521: {  // text: length, characters (padded to a word), y, x
        if (!need(8)) return false;
        const size_t chars = U16(r + 6), padded = (chars + 1) & ~size_t(1);
        if (padded + 12 > length) return play.Fail("a text runs past its record");
        const std::u16string text =
            CString::FromAnsi(std::string_view(reinterpret_cast<const char*>(r + 8), chars)).str();
        if (!play.AddText(text, play.Map(S16(r + 10 + padded), S16(r + 8 + padded)))) return false;
        break;
      }
      case 0x041F:  // a pixel: colour, y, x
        if (!need(14) || !play.AddPixel(S16(r + 12), S16(r + 10), U32(r + 6))) return false;
        break;
      case 0x0A32: {  // text: y, x, length, options, [clip box], characters
        if (!need(14)) return false;
        const size_t chars = U16(r + 10);
        const size_t at = 14 + ((U16(r + 12) & 0x0006) ? 8 : 0);
        if (at > length || chars > length - at) return play.Fail("a text runs past its record");
        const std::u16string text =
            CString::FromAnsi(std::string_view(reinterpret_cast<const char*>(r + at), chars)).str();
        if (!play.AddText(text, play.Map(S16(r + 8), S16(r + 6)))) return false;
        break;
      }
      case 0x02FA:  // pen: style, width (x, y), colour
        if (!need(16) || !play.CreateNext(CPlayback::Pen(U16(r + 6), S16(r + 8), U32(r + 12)))) return false;
        break;
      case 0x02FC:  // brush: style, colour, hatch
        if (!need(12) || !play.CreateNext(CPlayback::Brush(U16(r + 6), U32(r + 8), length >= 14 ? U16(r + 12) : 0)))
          return false;
        break;
      case 0x02FB: {  // font: height, width, escapement, orientation, weight, styles, ..., face
        if (!need(24)) return false;
        const BYTE* lf = r + 6;
        const SObject font = CPlayback::Font(S16(lf), S16(lf + 4), S16(lf + 8), lf[10] != 0, lf[11] != 0, lf[12] != 0,
                                             FaceOf(r + 24, std::min<size_t>(32, length - 24), false));
        if (!play.CreateNext(font)) return false;
        break;
      }
      case 0x0142: {  // bitmap pattern brush: style, usage, a packed bitmap
        if (!need(10)) return false;
        SImageLimits limits;
        limits.maxPixels = size_t(kMaxPatternSide) * size_t(kMaxPatternSide);
        SDecodedImage image;
        const bool decoded = DecodePackedDib(r + 10, length - 10, limits, image);
        if (!play.CreateNext(play.PatternBrush(std::move(image), decoded))) return false;
        break;
      }
      case 0x00F7: case 0x01F9: case 0x06FF:  // palettes, patterns, regions
        if (!play.CreateNext(SObject())) return false;
        break;
      case 0x012D:  // select object
        if (!need(8) || !play.Select(U16(r + 6))) return false;
        break;
      case 0x01F0:  // delete object
        if (!need(8) || !play.CheckIndex(U16(r + 6))) return false;
        play.Delete(U16(r + 6));
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

bool ReadMetafile(const BYTE* data, size_t size, SMetafile& out, const SMetafileLimits& limits) {
  out = SMetafile();
  CPlayback play(out, limits);
  if (!data || size < 18) return play.Fail("the file is too short for a metafile");
  if (size > limits.maxBytes) return play.Fail("the file is too large");
  bool ok = false;
  if (size >= 44 && U32(data) == 1 && U32(data + 40) == kEmfSignature) {
    out.enhanced = true;
    ok = ReadEmf(data, size, play, limits);
  } else {
    ok = ReadWmf(data, size, play, limits);
  }
  if (!ok) {
    out.figures.clear();
    out.texts.clear();
    out.bitmaps.clear();
    return false;
  }
  if (out.figures.empty() && out.texts.empty() && out.bitmaps.empty()) return play.Fail("the picture draws nothing");
  return true;
}

SMetaBounds MetafileFigureBounds(const SMetafile& file, bool controlPoints) {
  SMetaBounds bounds;
  for (const SMetaFigure& f : file.figures)
    for (const SMetaPath& p : f.paths) {
      bounds.Grow(p.start);
      for (const SMetaPath::Segment& s : p.segments) {
        if (controlPoints && s.cubic) bounds.Grow(s.c0), bounds.Grow(s.c1);
        bounds.Grow(s.end);
      }
    }
  return bounds;
}
