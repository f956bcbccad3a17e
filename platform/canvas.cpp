/*
 * Drawing calls turn logical coordinates into outlines of device-space steps, which Emit either
 * adds to the open path or fills and strokes through Cairo. Pen, brush, modes, origin and clip
 * live in m_state rather than in the Cairo context: drawing saves the context, applies the clip
 * anew and restores it afterwards. Saving and restoring a state is therefore a plain copy of that
 * struct. A path has to be begun and ended before one fill, stroke or clip call uses it up. Code
 * that touches pixels directly flushes Cairo first and marks what it wrote as dirty.
 */
#include "platform/canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Cairo's own limit for the side of an image surface. The constructor clamps to it, while
// StretchDIBits refuses larger sources.
constexpr int kMaxSide = 32767;
// Control distance of a quarter ellipse drawn as one cubic.
constexpr double kKappa = 0.5522847498307936;

void SetRgb(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// COLORREF keeps red in its low byte and the image keeps blue there, so the channels swap:
// RGB(255, 128, 0), which is 0x000080FF, becomes 0xFFFF8000. At full alpha the premultiplied and
// plain values are the same.
std::uint32_t OpaquePixel(COLORREF c) {
  return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// The 8 x 8 lines of a hatch style: row 3, column 3, the diagonals.
bool HatchHit(INT_PTR style, int x, int y) {
  // x and y are tile positions 0..7, with y growing downwards, so the forward diagonal falls to
  // the right and the backward one runs from (7, 0) to (0, 7). An unknown style hits nothing and
  // leaves a tile of background.
  switch (style) {
    case HS_HORIZONTAL: return y == 3;
    case HS_VERTICAL: return x == 3;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 3 || y == 3;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
    default: return false;
  }
}

// Cairo calls this repeatedly while it encodes; closure is the vector that EncodePng passed, and
// the chunks arrive in file order.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Lossy: end cap, join and geometric bits are masked off and the dash lengths have no place in a
// LOGPEN, so converting back gives an equal pen only for plain styles.
LOGPEN CCanvasPen::ToLogPen() const {
  LOGPEN lp;
  lp.lopnStyle = style & PS_STYLE_MASK;
  lp.lopnWidth = CPoint(width, 0);
  lp.lopnColor = color;
  return lp;
}

// ---------------------------------------------------------------------------
// Construction and image access

CCanvas::CCanvas(int width, int height, COLORREF background) {
  m_width = std::clamp(width, 0, kMaxSide);
  m_height = std::clamp(height, 0, kMaxSide);
  m_state.brush.lbStyle = BS_SOLID;
  m_state.brush.lbColor = RGB(255, 255, 255);
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
  // Cairo reports failure through an error surface, not a null pointer, so the status has to be
  // asked. Afterwards m_cr is still null, which makes Valid() false and turns drawing calls into
  // no-ops.
  if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_width = m_height = 0;
    return;
  }
  m_cr = cairo_create(m_surface);
  if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(m_cr);
    m_cr = nullptr;
    return;
  }
  Clear(background);
}

CCanvas::~CCanvas() {
  if (m_cr) cairo_destroy(m_cr);
  if (m_surface) cairo_surface_destroy(m_surface);
}

void CCanvas::Flush() const {
  if (m_surface) cairo_surface_flush(m_surface);
}

// The pointer belongs to the surface and must not outlive the canvas. Drawing done later needs
// another call, since only the flush here guarantees that the bytes are up to date.
const BYTE* CCanvas::GetBits() const {
  if (!m_surface) return nullptr;
  Flush();
  return cairo_image_surface_get_data(m_surface);
}

int CCanvas::Stride() const { return m_surface ? cairo_image_surface_get_stride(m_surface) : 0; }

std::vector<unsigned char> CCanvas::EncodePng() const {
  std::vector<unsigned char> out;
  if (m_surface) cairo_surface_write_to_png_stream(m_surface, AppendBytes, &out);
  return out;
}

void CCanvas::Clear(COLORREF color) {
  if (!Valid()) return;
  cairo_save(m_cr);
  cairo_reset_clip(m_cr);
  // SOURCE replaces the old pixels, alpha included, instead of blending with them.
  cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
  SetRgb(m_cr, color);
  cairo_paint(m_cr);
  cairo_restore(m_cr);
}

void CCanvas::ClearTransparent() {
  if (!Valid()) return;
  cairo_save(m_cr);
  cairo_reset_clip(m_cr);
  // CLEAR zeroes colour and alpha alike; painting a transparent colour with the usual OVER
  // operator would change nothing.
  cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(m_cr);
  cairo_restore(m_cr);
}

// ---------------------------------------------------------------------------
// State

CCanvasPen CCanvas::SelectPen(const CCanvasPen& pen) {
  CCanvasPen old = m_state.pen;
  m_state.pen = pen;
  return old;
}

LOGBRUSH CCanvas::SelectBrush(const LOGBRUSH& brush) {
  LOGBRUSH old = m_state.brush;
  m_state.brush = brush;
  return old;
}

COLORREF CCanvas::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color); }
int CCanvas::SetBkMode(int mode) { return std::exchange(m_state.bkMode, mode); }
int CCanvas::SetROP2(int mode) { return std::exchange(m_state.rop2, mode); }
// Anything but WINDING is stored as ALTERNATE, so the getter and the fill code meet just these two
// values.
int CCanvas::SetPolyFillMode(int mode) { return std::exchange(m_state.fillMode, mode == WINDING ? WINDING : ALTERNATE); }

// The origin is added when a coordinate is recorded, so a change here does not move clips or path
// steps that are already stored.
CPoint CCanvas::SetViewportOrg(int x, int y) { return std::exchange(m_state.origin, CPoint(x, y)); }

CPoint CCanvas::OffsetViewportOrg(int dx, int dy) {
  CPoint old = m_state.origin;
  m_state.origin.Offset(dx, dy);
  return old;
}

void CCanvas::LPtoDP(CPoint* pts, int n) const {
  for (int i = 0; i < n; ++i) pts[i] += m_state.origin;
}

void CCanvas::DPtoLP(CPoint* pts, int n) const {
  for (int i = 0; i < n; ++i) pts[i] -= m_state.origin;
}

int CCanvas::SaveDC() {
  // The copy includes the clip paths but not the path under construction, which belongs to the
  // canvas and not to its state.
  m_saved.push_back(m_state);
  return int(m_saved.size());
}

bool CCanvas::RestoreDC(int level) {
  // Negative levels count back from the newest: with 3 states saved, -1 becomes 3 and -3 becomes
  // 1, while -4 becomes 0 and is refused below.
  if (level < 0) level = int(m_saved.size()) + 1 + level;
  if (level < 1 || level > int(m_saved.size())) return false;
  m_state = m_saved[size_t(level - 1)];
  // The restored level goes too, along with those above it, so RestoreDC(1) empties the stack.
  m_saved.resize(size_t(level - 1));
  return true;
}

// ---------------------------------------------------------------------------
// Clip

void CCanvas::ApplyClip() const {
  // cairo_clip can only narrow, so the clip is rebuilt from nothing: first the rectangle, then
  // each path with the fill mode stored for it. This changes the context's path and fill rule, so
  // callers run it inside cairo_save and cairo_restore and before they add their own figure.
  cairo_reset_clip(m_cr);
  if (m_state.hasClipRect) {
    const CRect& r = m_state.clipRect;
    cairo_rectangle(m_cr, r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    cairo_clip(m_cr);
  }
  for (size_t i = 0; i < m_state.clipPaths.size(); ++i) {
    AddPathTo(m_state.clipPaths[i], 0);
    cairo_set_fill_rule(m_cr, m_state.clipFillModes[i] == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(m_cr);
  }
}

int CCanvas::IntersectClipRect(int l, int t, int r, int b) {
  // The clip is kept in device pixels, fixed with the origin of this moment. Normalizing lets the
  // corners come in either order.
  CRect dev(l + m_state.origin.x, t + m_state.origin.y, r + m_state.origin.x, b + m_state.origin.y);
  dev.NormalizeRect();
  if (m_state.hasClipRect) {
    CRect both;
    // Rectangles that do not meet, such as 0..10 and 20..30, leave an empty one with hasClipRect
    // set. That means nothing can be drawn, which is not the same as having no clip.
    if (!both.IntersectRect(m_state.clipRect, dev)) both = CRect();
    m_state.clipRect = both;
  } else {
    m_state.clipRect = dev;
  }
  m_state.hasClipRect = true;
  return GetClipBox(nullptr);
}

void CCanvas::ResetClip() {
  m_state.hasClipRect = false;
  m_state.clipPaths.clear();
  m_state.clipFillModes.clear();
}

int CCanvas::GetClipBox(CRect* rect) const {
  // Starts from the image bounds and narrows them by the clip rectangle and then by the extent of
  // the clip paths, asking Cairo only when there are paths and something is left to cut.
  CRect box(0, 0, m_width, m_height);
  if (m_state.hasClipRect && !box.IntersectRect(box, m_state.clipRect)) box = CRect();
  if (!box.IsRectEmpty() && !m_state.clipPaths.empty() && Valid()) {
    cairo_save(m_cr);
    ApplyClip();
    double x1, y1, x2, y2;
    cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
    cairo_restore(m_cr);
    // Rounded outwards so that partly covered pixels count: an extent of 2.3 to 7.1 gives 2 to 8.
    CRect pathBox(int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2)), int(std::ceil(y2)));
    if (!box.IntersectRect(box, pathBox)) box = CRect();
  }
  if (rect) {
    *rect = box;
    // An empty box stays at zero instead of being shifted by the origin.
    if (!box.IsRectEmpty()) rect->OffsetRect(-m_state.origin.x, -m_state.origin.y);
  }
  if (box.IsRectEmpty()) return NULLREGION;
  // Only a clip path makes the region complex; several intersected rectangles still make one
  // rectangle.
  return m_state.clipPaths.empty() ? SIMPLEREGION : COMPLEXREGION;
}

// Takes device coordinates. The cheap bounds and rectangle tests come first, so Cairo is asked
// only when clip paths exist.
bool CCanvas::InClip(int dx, int dy) const {
  if (dx < 0 || dy < 0 || dx >= m_width || dy >= m_height) return false;
  if (m_state.hasClipRect && !m_state.clipRect.PtInRect(CPoint(dx, dy))) return false;
  if (m_state.clipPaths.empty() || !Valid()) return true;
  cairo_save(m_cr);
  ApplyClip();
  // Tests the pixel's centre, the same point that decides whether a fill covers it.
  bool in = cairo_in_clip(m_cr, dx + 0.5, dy + 0.5);
  cairo_restore(m_cr);
  return in;
}

bool CCanvas::PtVisible(int x, int y) const { return InClip(x + m_state.origin.x, y + m_state.origin.y); }

// ---------------------------------------------------------------------------
// Drawing core

void CCanvas::AddPathTo(const std::vector<PathOp>& path, double offset) const {
  // Replaces whatever path the context held. The steps are in device coordinates already, so only
  // the pen's half-pixel offset is added, never the origin.
  cairo_new_path(m_cr);
  for (const PathOp& op : path) {
    switch (op.op) {
      case Op::Move: cairo_move_to(m_cr, op.x[0] + offset, op.y[0] + offset); break;
      case Op::Line: cairo_line_to(m_cr, op.x[0] + offset, op.y[0] + offset); break;
      case Op::Curve:
        cairo_curve_to(m_cr, op.x[0] + offset, op.y[0] + offset, op.x[1] + offset, op.y[1] + offset,
                       op.x[2] + offset, op.y[2] + offset);
        break;
      case Op::Close: cairo_close_path(m_cr); break;
    }
  }
}

// Sets operator and colour for the raster operation. False means that nothing is to be painted,
// and the caller must then skip its fill or stroke.
bool CCanvas::SetSourceForRop(COLORREF color) const {
  cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
  switch (m_state.rop2) {
    case R2_NOP: return false;
    case R2_BLACK: SetRgb(m_cr, RGB(0, 0, 0)); break;
    case R2_WHITE: SetRgb(m_cr, RGB(255, 255, 255)); break;
    // Inverts the 24 colour bits, so red 0x0000FF turns into cyan 0xFFFF00; the mask keeps the
    // unused top byte clear.
    case R2_NOTCOPYPEN: SetRgb(m_cr, ~color & 0x00FFFFFFu); break;
    case R2_NOT:
      // Difference with white inverts what is there.
      cairo_set_operator(m_cr, CAIRO_OPERATOR_DIFFERENCE);
      // On an opaque image a channel of 200 becomes 255 - 200 = 55, and drawing the same shape
      // again brings 200 back. The colour passed in plays no part.
      SetRgb(m_cr, RGB(255, 255, 255));
      break;
    default: SetRgb(m_cr, color); break;
  }
  return true;
}

bool CCanvas::SetBrushSource() const {
  const LOGBRUSH& b = m_state.brush;
  if (b.lbStyle == BS_NULL) return false;
  // Only a hatch needs the tile built below. R2_NOP goes this way as well, to get its false from
  // SetSourceForRop.
  if (b.lbStyle != BS_HATCHED || m_state.rop2 == R2_NOP) return SetSourceForRop(b.lbColor);
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(tile);
    // Without a tile, a solid fill in the hatch colour stands in.
    return SetSourceForRop(b.lbColor);
  }
  cairo_surface_flush(tile);
  BYTE* data = cairo_image_surface_get_data(tile);
  int stride = cairo_image_surface_get_stride(tile);
  std::uint32_t line = OpaquePixel(b.lbColor);
  // In transparent mode the gaps are pixels with alpha 0, which OVER leaves as they are in the
  // image.
  std::uint32_t back = m_state.bkMode == OPAQUE ? OpaquePixel(m_state.bkColor) : 0;
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) row[x] = HatchHit(b.lbHatch, x, y) ? line : back;
  }
  // The tile was written behind Cairo's back, so it has to be told before it reads the surface.
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  // The tile repeats from device (0, 0), not from the figure or the viewport origin, so hatches of
  // neighbouring fills line up: device column 11 shows tile column 3.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
  cairo_set_source(m_cr, pattern);
  // The context now holds the pattern and the pattern holds the tile, so both references can be
  // dropped here.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
  return true;
}

void CCanvas::FillFigure(const std::vector<PathOp>& figure) {
  AddPathTo(figure, 0);
  cairo_set_fill_rule(m_cr, m_state.fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  if (SetBrushSource()) cairo_fill(m_cr);
  // cairo_fill empties the path, but a null brush or R2_NOP skips it. cairo_restore does not bring
  // back an earlier path, so leftovers would join the next rectangle added.
  cairo_new_path(m_cr);
}

void CCanvas::StrokeFigure(const std::vector<PathOp>& figure) {
  const CCanvasPen& pen = m_state.pen;
  if (pen.IsNull() || figure.empty()) return;
  // Width 0 means a one-pixel pen here, whereas Cairo would draw nothing.
  int width = std::max(1, pen.width);
  bool geometric = (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC;
  cairo_set_line_width(m_cr, width);
  if (geometric) {
    UINT cap = pen.style & PS_ENDCAP_MASK, join = pen.style & PS_JOIN_MASK;
    cairo_set_line_cap(m_cr, cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                             : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(m_cr, join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                              : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                      : CAIRO_LINE_JOIN_ROUND);
  } else if (width <= 1) {
    // With the half-pixel offset below, a line from x = 2 to 12 spans 2.5 to 12.5. A butt cap
    // stops right there, which keeps pixel 12 out; a round or square one would reach into it.
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
  } else {
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
  }
  std::vector<double> dashes;
  // Lengths alternate between drawn and skipped, beginning with drawn, in pixels.
  switch (pen.style & PS_STYLE_MASK) {
    case PS_DASH: dashes = {18, 6}; break;
    case PS_DOT: dashes = {3, 3}; break;
    case PS_DASHDOT: dashes = {9, 6, 3, 6}; break;
    case PS_DASHDOTDOT: dashes = {9, 3, 3, 3, 3, 3}; break;
    case PS_ALTERNATE: dashes = {1, 1}; break;
    case PS_USERSTYLE:
      for (DWORD d : pen.dashes) dashes.push_back(double(d));
      break;
    default: break;
  }
  // Geometric pens scale the built-in patterns with their width: PS_DASH at width 3 gives 54 on
  // and 18 off. User lengths are already in pixels and stay as given.
  if ((pen.style & PS_STYLE_MASK) != PS_USERSTYLE && geometric && width > 1)
    for (double& d : dashes) d *= width;
  // Cairo treats a pattern of zeros as an error, and an error in a context stays and stops all
  // later drawing. Such a user style is drawn as a solid line instead.
  bool anyDash = std::any_of(dashes.begin(), dashes.end(), [](double d) { return d > 0; });
  if (anyDash) {
    cairo_set_dash(m_cr, dashes.data(), int(dashes.size()), 0);
  } else {
    cairo_set_dash(m_cr, nullptr, 0, 0);
  }
  // Odd widths sit on pixel centres, even ones on pixel borders.
  AddPathTo(figure, (width % 2) ? 0.5 : 0.0);
  if (SetSourceForRop(pen.color)) cairo_stroke(m_cr);
  cairo_new_path(m_cr);
}

void CCanvas::AppendToPath(const std::vector<PathOp>& figure) {
  m_path.insert(m_path.end(), figure.begin(), figure.end());
}

void CCanvas::Emit(const std::vector<PathOp>& figure, const std::vector<PathOp>& strokeFigure, bool fill,
                   bool stroke) {
  // Inside a path bracket only the fill outline is recorded, even on a canvas without a context.
  // The separate stroke outline is dropped, so a Rectangle in a path is later stroked along its
  // full box.
  if (m_inPath) {
    AppendToPath(figure);
    return;
  }
  if (!Valid()) return;
  cairo_save(m_cr);
  ApplyClip();
  cairo_set_antialias(m_cr, m_state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  // The fill goes first so that the pen lies on top where the two overlap.
  if (fill) FillFigure(figure);
  if (stroke) StrokeFigure(strokeFigure);
  cairo_restore(m_cr);
}

// ---------------------------------------------------------------------------
// Lines and curves

CPoint CCanvas::MoveTo(int x, int y) {
  CPoint old = m_state.pos;
  // The position is kept in logical coordinates, so moving the viewport origin also moves the
  // point where the next line starts.
  m_state.pos = CPoint(x, y);
  if (m_inPath) m_path.push_back({Op::Move, {Dx(x)}, {Dy(y)}});
  return old;
}

bool CCanvas::LineTo(int x, int y) {
  CPoint p(x, y);
  return PolylineTo(&p, 1);
}

bool CCanvas::PolylineTo(const CPoint* pts, int n) {
  // Zero points count as success and draw nothing; a negative count or a null array fails and
  // leaves the position alone.
  if (n < 0 || (n > 0 && !pts)) return false;
  if (n == 0) return true;
  std::vector<PathOp> fig;
  // In a path, a segment continues the open figure; otherwise it starts one.
  bool continues = m_inPath && !m_path.empty() && m_path.back().op != Op::Close;
  // After CloseFigure, Cairo would carry on from the start of the closed figure; the explicit move
  // starts from the current position instead.
  if (!continues) fig.push_back({Op::Move, {Dx(m_state.pos.x)}, {Dy(m_state.pos.y)}});
  for (int i = 0; i < n; ++i) fig.push_back({Op::Line, {Dx(pts[i].x)}, {Dy(pts[i].y)}});
  // Updated only after the move step above has used the old position.
  m_state.pos = pts[n - 1];
  Emit(fig, fig, false, true);
  return true;
}

bool CCanvas::Polyline(const CPoint* pts, int n) {
  if (n < 2 || !pts) return false;
  std::vector<PathOp> fig;
  fig.push_back({Op::Move, {Dx(pts[0].x)}, {Dy(pts[0].y)}});
  for (int i = 1; i < n; ++i) fig.push_back({Op::Line, {Dx(pts[i].x)}, {Dy(pts[i].y)}});
  Emit(fig, fig, false, true);
  return true;
}

bool CCanvas::PolyBezier(const CPoint* pts, int n) {
  // One start point plus three for each curve, so 4, 7, 10 and so on are accepted.
  if (n < 4 || (n - 1) % 3 != 0 || !pts) return false;
  std::vector<PathOp> fig;
  fig.push_back({Op::Move, {Dx(pts[0].x)}, {Dy(pts[0].y)}});
  // Each curve begins where the last one ended: with 7 points, i is 1 and then 4, and point 3 is
  // shared by both curves.
  for (int i = 1; i + 2 < n; i += 3)
    fig.push_back({Op::Curve, {Dx(pts[i].x), Dx(pts[i + 1].x), Dx(pts[i + 2].x)},
                   {Dy(pts[i].y), Dy(pts[i + 1].y), Dy(pts[i + 2].y)}});
  Emit(fig, fig, false, true);
  return true;
}

bool CCanvas::PolyBezierTo(const CPoint* pts, int n) {
  // The current position serves as the start point, so the count is a plain multiple of three.
  if (n < 3 || n % 3 != 0 || !pts) return false;
  std::vector<PathOp> fig;
  bool continues = m_inPath && !m_path.empty() && m_path.back().op != Op::Close;
  if (!continues) fig.push_back({Op::Move, {Dx(m_state.pos.x)}, {Dy(m_state.pos.y)}});
  for (int i = 0; i + 2 < n; i += 3)
    fig.push_back({Op::Curve, {Dx(pts[i].x), Dx(pts[i + 1].x), Dx(pts[i + 2].x)},
                   {Dy(pts[i].y), Dy(pts[i + 1].y), Dy(pts[i + 2].y)}});
  m_state.pos = pts[n - 1];
  Emit(fig, fig, false, true);
  return true;
}

// ---------------------------------------------------------------------------
// Closed figures

bool CCanvas::Polygon(const CPoint* pts, int n) {
  // Two points are enough: they make a line there and back with no area to fill. The closing step
  // joins the last point to the first, so callers need not repeat it.
  if (n < 2 || !pts) return false;
  std::vector<PathOp> fig;
  fig.push_back({Op::Move, {Dx(pts[0].x)}, {Dy(pts[0].y)}});
  for (int i = 1; i < n; ++i) fig.push_back({Op::Line, {Dx(pts[i].x)}, {Dy(pts[i].y)}});
  fig.push_back({Op::Close, {}, {}});
  Emit(fig, fig, true, true);
  return true;
}

namespace {

// The outline of a pen inside (l, t)-(r, b): through the outer pixels, or,
// for an inside-frame pen, far enough in to keep its whole width inside.
void StrokeBox(const CCanvasPen& pen, double& l, double& t, double& r, double& b) {
  double inset = 0;
  // For width 5 the inset is 2: a box from 0 to 20 gets an outline from 2 to 17, which the
  // half-pixel offset moves to 2.5 and 17.5, so the ink spans exactly 0 to 20.
  if ((pen.style & PS_STYLE_MASK) == PS_INSIDEFRAME && pen.width > 1) inset = std::floor(pen.width / 2.0);
  l += inset;
  t += inset;
  r -= 1 + inset;
  b -= 1 + inset;
}

}  // namespace

bool CCanvas::Rectangle(int l, int t, int r, int b) {
  // Corners may come in any order, but StrokeBox relies on left and top being the smaller ones.
  double x0 = Dx(std::min(l, r)), y0 = Dy(std::min(t, b)), x1 = Dx(std::max(l, r)), y1 = Dy(std::max(t, b));
  auto box = [](double a, double c, double e, double f) {
    return std::vector<PathOp>{{Op::Move, {a}, {c}}, {Op::Line, {e}, {c}}, {Op::Line, {e}, {f}},
                               {Op::Line, {a}, {f}}, {Op::Close, {}, {}}};
  };
  double sl = x0, st = y0, sr = x1, sb = y1;
  StrokeBox(m_state.pen, sl, st, sr, sb);
  // The brush gets the full box and the pen the inset one, so without a pen the fill still reaches
  // the last row and column.
  Emit(box(x0, y0, x1, y1), box(sl, st, sr, sb), true, true);
  return true;
}

bool CCanvas::Ellipse(int l, int t, int r, int b) {
  // Four cubics, one for each quarter, starting at the right end and going through bottom, left
  // and top, as y grows downwards.
  auto ellipse = [](double x0, double y0, double x1, double y1) {
    double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
    // Control points lie this far along the tangents: a radius of 10 gives about 5.52.
    double kx = rx * kKappa, ky = ry * kKappa;
    return std::vector<PathOp>{
        {Op::Move, {cx + rx}, {cy}},
        {Op::Curve, {cx + rx, cx + kx, cx}, {cy + ky, cy + ry, cy + ry}},
        {Op::Curve, {cx - kx, cx - rx, cx - rx}, {cy + ry, cy + ky, cy}},
        {Op::Curve, {cx - rx, cx - kx, cx}, {cy - ky, cy - ry, cy - ry}},
        {Op::Curve, {cx + kx, cx + rx, cx + rx}, {cy - ry, cy - ky, cy}},
        {Op::Close, {}, {}},
    };
  };
  double x0 = Dx(std::min(l, r)), y0 = Dy(std::min(t, b)), x1 = Dx(std::max(l, r)), y1 = Dy(std::max(t, b));
  double sl = x0, st = y0, sr = x1, sb = y1;
  StrokeBox(m_state.pen, sl, st, sr, sb);
  Emit(ellipse(x0, y0, x1, y1), ellipse(sl, st, sr, sb), true, true);
  return true;
}

void CCanvas::FillRect(const CRect& r, const LOGBRUSH& brush) {
  if (!Valid()) return;
  CRect n = r;
  n.NormalizeRect();
  // SetBrushSource reads the brush and raster operation from m_state, so they are swapped in for
  // this one fill and put back at the end. This draws at once even between BeginPath and EndPath,
  // and adds nothing to the path.
  LOGBRUSH old = SelectBrush(brush);
  int rop = SetROP2(R2_COPYPEN);
  cairo_save(m_cr);
  ApplyClip();
  cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(m_cr, Dx(n.left), Dy(n.top), n.Width(), n.Height());
  if (SetBrushSource()) cairo_fill(m_cr);
  cairo_new_path(m_cr);
  cairo_restore(m_cr);
  SetROP2(rop);
  SelectBrush(old);
}

void CCanvas::FillSolidRect(const CRect& r, COLORREF color) {
  LOGBRUSH b;
  b.lbStyle = BS_SOLID;
  b.lbColor = color;
  FillRect(r, b);
}

// ---------------------------------------------------------------------------
// Paths

bool CCanvas::BeginPath() {
  // Starting again discards an earlier path, whether still open or already ended. The current
  // position stays.
  m_path.clear();
  m_inPath = true;
  m_pathClosed = false;
  return true;
}

bool CCanvas::EndPath() {
  if (!m_inPath) return false;
  m_inPath = false;
  m_pathClosed = true;
  return true;
}

bool CCanvas::CloseFigure() {
  // Refuses a second close in a row, since there is no open figure left to close.
  if (!m_inPath || m_path.empty() || m_path.back().op == Op::Close) return false;
  m_path.push_back({Op::Close, {}, {}});
  return true;
}

bool CCanvas::AbortPath() {
  m_path.clear();
  m_inPath = false;
  m_pathClosed = false;
  return true;
}

bool CCanvas::EmitClosedPath(bool fill, bool stroke) {
  if (!m_pathClosed) return false;
  // The path is taken and the bracket reset before drawing, so a path serves once, even when the
  // canvas has no context to draw with.
  std::vector<PathOp> path = std::move(m_path);
  AbortPath();
  Emit(path, path, fill, stroke);
  return true;
}

bool CCanvas::FillPath() { return EmitClosedPath(true, false); }
bool CCanvas::StrokePath() { return EmitClosedPath(false, true); }
bool CCanvas::StrokeAndFillPath() { return EmitClosedPath(true, true); }

bool CCanvas::SelectClipPath(int mode) {
  // A refused mode leaves the ended path in place, so it can still be filled or stroked.
  if (!m_pathClosed || (mode != RGN_AND && mode != RGN_COPY)) return false;
  std::vector<PathOp> path = std::move(m_path);
  AbortPath();
  // Copying replaces the whole clip, including a rectangle set by IntersectClipRect.
  if (mode == RGN_COPY) ResetClip();
  m_state.clipPaths.push_back(std::move(path));
  // Stored beside the path so that a later SetPolyFillMode does not reshape the clip. ApplyClip
  // walks both vectors by one index, so they must stay the same length.
  m_state.clipFillModes.push_back(m_state.fillMode);
  return true;
}

// ---------------------------------------------------------------------------
// Pixels and images

COLORREF CCanvas::SetPixel(int x, int y, COLORREF color) {
  int dx = x + m_state.origin.x, dy = y + m_state.origin.y;
  if (!Valid() || !InClip(dx, dy)) return CLR_INVALID;
  // Pending Cairo drawing has to reach memory first, or it could land on top of this pixel later.
  Flush();
  BYTE* data = cairo_image_surface_get_data(m_surface);
  auto* px = reinterpret_cast<std::uint32_t*>(data + size_t(dy) * size_t(Stride())) + dx;
  *px = OpaquePixel(color);
  cairo_surface_mark_dirty_rectangle(m_surface, dx, dy, 1, 1);
  // The top byte is cleared, so a colour that was set can never be mistaken for CLR_INVALID.
  return color & 0x00FFFFFFu;
}

COLORREF CCanvas::GetPixel(int x, int y) const {
  int dx = x + m_state.origin.x, dy = y + m_state.origin.y;
  if (!Valid() || !InClip(dx, dy)) return CLR_INVALID;
  const BYTE* data = GetBits();
  std::uint32_t px = *(reinterpret_cast<const std::uint32_t*>(data + size_t(dy) * size_t(Stride())) + dx);
  unsigned a = px >> 24;
  // A fully transparent pixel holds no colour, and the division below needs a non-zero alpha.
  if (a == 0) return RGB(0, 0, 0);
  // Undoes premultiplication, rounding to nearest: alpha 128 with a stored 64 gives (64 * 255 +
  // 64) / 128 = 128.
  auto un = [a](unsigned c) { return BYTE(std::min(255u, (c * 255 + a / 2) / a)); };
  return RGB(un((px >> 16) & 0xFF), un((px >> 8) & 0xFF), un(px & 0xFF));
}

BYTE CCanvas::GetAlpha(int x, int y) const {
  int dx = x + m_state.origin.x, dy = y + m_state.origin.y;
  // Only the image bounds count here; unlike GetPixel, this also reads pixels outside the clip.
  if (!Valid() || dx < 0 || dy < 0 || dx >= m_width || dy >= m_height) return 0;
  const BYTE* data = GetBits();
  return BYTE(*(reinterpret_cast<const std::uint32_t*>(data + size_t(dy) * size_t(Stride())) + dx) >> 24);
}

bool CCanvas::BitBlt(int x, int y, int w, int h, const CCanvas& src, int xs, int ys) {
  if (!Valid() || !src.Valid() || w <= 0 || h <= 0) return false;
  src.Flush();
  cairo_surface_t* source = src.m_surface;
  cairo_surface_t* copy = nullptr;
  int sx = xs, sy = ys;
  if (&src == this) {
    // Copying within one image goes through a copy of the source block.
    copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c = cairo_create(copy);
    // The negative shift puts source pixel (xs, ys) at (0, 0) of the copy, which is why sx and sy
    // become 0.
    cairo_set_source_surface(c, m_surface, -xs, -ys);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_destroy(c);
    source = copy;
    sx = sy = 0;
  }
  double dx = Dx(x), dy = Dy(y);
  cairo_save(m_cr);
  ApplyClip();
  cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
  // Places the source so that its pixel (sx, sy) falls on (dx, dy): with dx = 50 and sx = 20, its
  // left edge is at 30.
  cairo_set_source_surface(m_cr, source, dx - sx, dy - sy);
  cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
  // Alpha is copied as well, so transparent source pixels erase the destination, and so do parts
  // of the block that lie outside the source image.
  cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(m_cr, dx, dy, w, h);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
  if (copy) cairo_surface_destroy(copy);
  return true;
}

bool CCanvas::StretchDIBits(const CRect& dest, int srcWidth, int srcHeight, const BYTE* bits, int bitCount) {
  if (!Valid() || !bits || (bitCount != 24 && bitCount != 32)) return false;
  int h = srcHeight < 0 ? -srcHeight : srcHeight;
  if (srcWidth <= 0 || h <= 0 || srcWidth > kMaxSide || h > kMaxSide) return false;
  CRect d = dest;
  d.NormalizeRect();
  if (d.IsRectEmpty()) return false;
  // RGB24 ignores the top byte of each pixel, so the result is opaque and the fourth byte of
  // 32-bit input has no effect.
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, srcWidth, h);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    return false;
  }
  cairo_surface_flush(img);
  BYTE* out = cairo_image_surface_get_data(img);
  int outStride = cairo_image_surface_get_stride(img);
  size_t bytesPerPixel = size_t(bitCount / 8);
  // Input rows are padded to 4 bytes: 3 pixels of 24 bits take 9 bytes and so occupy 12.
  size_t inStride = (size_t(srcWidth) * bytesPerPixel + 3) / 4 * 4;
  for (int row = 0; row < h; ++row) {
    // The image is built top row first, so for positive heights the input is read backwards: with
    // 3 rows, row 0 comes from input row 2.
    const BYTE* in = bits + size_t(srcHeight > 0 ? h - 1 - row : row) * inStride;
    auto* o = reinterpret_cast<std::uint32_t*>(out + size_t(row) * size_t(outStride));
    for (int x = 0; x < srcWidth; ++x, in += bytesPerPixel)
      o[x] = 0xFF000000u | (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[1]) << 8) | in[0];
  }
  cairo_surface_mark_dirty(img);
  cairo_save(m_cr);
  ApplyClip();
  // cairo_paint covers everything the clip allows, so the destination rectangle is added to the
  // clip first.
  cairo_rectangle(m_cr, Dx(d.left), Dy(d.top), d.Width(), d.Height());
  cairo_clip(m_cr);
  // Moving comes before scaling, so the offset stays in device pixels; in the other order it would
  // be stretched along with the image.
  cairo_translate(m_cr, Dx(d.left), Dy(d.top));
  cairo_scale(m_cr, double(d.Width()) / srcWidth, double(d.Height()) / h);
  cairo_set_source_surface(m_cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
  // Samples taken just past the edge repeat the border pixel instead of reading as transparent.
  cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(m_cr);
  cairo_restore(m_cr);
  cairo_surface_destroy(img);
  return true;
}
