#include "imaging/metafile_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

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

// A pen or brush of the object table.
struct SObject {
  enum Kind { kPen, kBrush, kOther } kind = kOther;
  bool visible = true;
  COLORREF colour = 0;
  double width = 0;  // logical units (pens)
};

// What the records have set so far, shared by both formats.
class CPlayback {
 public:
  CPlayback(SMetafile& out, const SMetafileLimits& limits) : m_out(out), m_limits(limits) {}

  bool Fail(const char* reason) {
    if (m_out.error.empty()) m_out.error = reason;
    return false;
  }

  // Logical units to twips.
  SMetaPoint Map(double x, double y) const {
    double dx = x - m_windowOrg.x, dy = y - m_windowOrg.y;
    if (m_windowExt.x != 0 && m_viewportExt.x != 0) dx = dx * m_viewportExt.x / m_windowExt.x;
    if (m_windowExt.y != 0 && m_viewportExt.y != 0) dy = dy * m_viewportExt.y / m_windowExt.y;
    return {(dx + m_viewportOrg.x) * m_scaleX, (dy + m_viewportOrg.y) * m_scaleY};
  }
  double MapWidth(double w) const {
    double scale = m_scaleX;
    if (m_windowExt.x != 0 && m_viewportExt.x != 0) scale *= std::fabs(m_viewportExt.x / m_windowExt.x);
    return std::fabs(w) * scale;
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
    f.filled = fill && (brush ? brush->visible : true);
    f.fill = brush ? brush->colour : 0xFFFFFF;
    return f;
  }
  void Add(SMetaFigure&& f) {
    if ((f.filled || f.stroked) && !f.paths.empty()) m_out.figures.push_back(std::move(f));
  }

  // A run of points as one path: straight, or cubic in threes after the start.
  bool AddPoly(const std::vector<SMetaPoint>& pts, bool closed, bool fill, bool bezier, bool fromCurrent) {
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

  void AddRectangle(SMetaPoint a, SMetaPoint b) {
    SMetaPath path;
    path.start = a;
    path.closed = true;
    for (SMetaPoint p : {SMetaPoint{b.x, a.y}, b, SMetaPoint{a.x, b.y}, a}) path.segments.push_back({false, {}, {}, p});
    SMetaFigure f = NewFigure(true);
    f.paths.push_back(std::move(path));
    Add(std::move(f));
  }

  void AddEllipse(SMetaPoint a, SMetaPoint b) {
    const double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, rx = std::fabs(b.x - a.x) / 2,
                 ry = std::fabs(b.y - a.y) / 2;
    if (rx <= 0 || ry <= 0) return;
    const double kx = rx * kQuarter, ky = ry * kQuarter;
    SMetaPath path;
    path.start = {cx - rx, cy};
    path.closed = true;
    path.segments.push_back({true, {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry}});
    path.segments.push_back({true, {cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}});
    path.segments.push_back({true, {cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry}});
    path.segments.push_back({true, {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy}});
    SMetaFigure f = NewFigure(true);
    f.paths.push_back(std::move(path));
    Add(std::move(f));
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
    return true;
  }
  void Delete(uint32_t index) {
    m_objects.erase(index);
    if (m_pen == index) m_pen = kNone;
    if (m_brush == index) m_brush = kNone;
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

  static SObject Pen(uint32_t style, double width, COLORREF colour) {
    SObject o;
    o.kind = SObject::kPen;
    o.visible = (style & 0xF) != 5;  // a null pen draws nothing
    o.width = width;
    o.colour = colour & 0xFFFFFF;
    return o;
  }
  static SObject Brush(uint32_t style, COLORREF colour) {
    SObject o;
    o.kind = SObject::kBrush;
    o.visible = style != 1;  // a hollow brush fills nothing
    o.colour = colour & 0xFFFFFF;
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
  uint32_t m_pen = kNone, m_brush = kNone;
  SObject m_stockPen{SObject::kPen, true, 0, 0}, m_stockBrush{SObject::kBrush, true, 0xFFFFFF, 0};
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
        if (type == 43) play.AddRectangle(point32(8), point32(16));
        else play.AddEllipse(point32(8), point32(16));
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
      case 95:  // extended pen
        if (!need(44) || !play.Create(U32(r + 8), CPlayback::Pen(U32(r + 28), U32(r + 32), U32(r + 40)))) return false;
        break;
      case 39:  // brush
        if (!need(24) || !play.Create(U32(r + 8), CPlayback::Brush(U32(r + 12), U32(r + 16)))) return false;
        break;
      case 82: case 93: case 94: case 49: case 48: case 100: case 122:  // fonts, palettes, pattern brushes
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
    // Rectangle parameters: bottom, right, top, left.
    auto box = [&](SMetaPoint& a, SMetaPoint& b) {
      a = play.Map(S16(r + 12), S16(r + 10));
      b = play.Map(S16(r + 8), S16(r + 6));
    };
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
        SMetaPoint a, b;
        box(a, b);
        if (function == 0x041B) play.AddRectangle(a, b);
        else play.AddEllipse(a, b);
        break;
      }
      case 0x02FA:  // pen: style, width (x, y), colour
        if (!need(16) || !play.CreateNext(CPlayback::Pen(U16(r + 6), S16(r + 8), U32(r + 12)))) return false;
        break;
      case 0x02FC:  // brush: style, colour, hatch
        if (!need(12) || !play.CreateNext(CPlayback::Brush(U16(r + 6), U32(r + 8)))) return false;
        break;
      case 0x00F7: case 0x01F9: case 0x02FB: case 0x06FF: case 0x0142:  // palettes, patterns, fonts, regions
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
    return false;
  }
  if (out.figures.empty()) return play.Fail("the picture draws nothing");
  return true;
}
