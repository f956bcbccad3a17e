/*
 * Draws the stage's live shapes and texts by feeding their outlines to an SShapeParser, which
 * collects edges and fills on the placed object. Both entry points resolve the character's token
 * through the level's editorObjects and draw nothing when that fails. For a shape, EditorStyles
 * first turns a part's styles into fill records and line entries, because the part's records name
 * them by index; EditorDrawer then walks the records in order, carrying the pen position and dash
 * phase from edge to edge. Converter maps the points to device units, cubics are broken into
 * quadratics, and dashed lines are cut into pieces. Texts take a shorter path: their glyph
 * outlines are filled and never stroked.
 */
#include "player/editor_shapes.h"

#include "player/fixed.h"

#include <cmath>
#include <cstring>

#include <algorithm>
#include <vector>

#include "player/bitmap.h"
#include "player/display.h"
#include "player/editor_objects.h"
#include "player/level.h"
#include "player/shape_parser.h"

// Points are row vectors, so m[6] and m[7] hold the translation and m[2], m[5] and m[8] the
// perspective divisor. A divisor too close to zero is replaced by 1, which keeps the result
// finite.
void SEditorMatrix::Transform(double x, double y, double& ox, double& oy) const {
  double w = m[2] * x + m[5] * y + m[8];
  if (std::fabs(w) < 1e-12) w = 1;
  ox = (m[0] * x + m[3] * y + m[6]) / w;
  oy = (m[1] * x + m[4] * y + m[7]) / w;
}

// The product applies this matrix first and s second. Swapping the two changes the result as soon
// as one scales and the other translates.
SEditorMatrix SEditorMatrix::Then(const SEditorMatrix& s) const {
  SEditorMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i * 3 + j] = m[i * 3 + 0] * s.m[0 * 3 + j] + m[i * 3 + 1] * s.m[1 * 3 + j] + m[i * 3 + 2] * s.m[2 * 3 + j];
  return r;
}

// The adjugate divided by the determinant. A matrix that is nearly singular gives false and leaves
// a default matrix in out, so a caller that needs a true inverse must test the result.
bool SEditorMatrix::Inverse(SEditorMatrix& out) const {
  const double* a = m;
  const double det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                     a[2] * (a[3] * a[7] - a[4] * a[6]);
  if (std::fabs(det) < 1e-10) {
    out = SEditorMatrix();
    return false;
  }
  out.m[0] = (a[4] * a[8] - a[5] * a[7]) / det;
  out.m[1] = (a[2] * a[7] - a[1] * a[8]) / det;
  out.m[2] = (a[1] * a[5] - a[2] * a[4]) / det;
  out.m[3] = (a[5] * a[6] - a[3] * a[8]) / det;
  out.m[4] = (a[0] * a[8] - a[2] * a[6]) / det;
  out.m[5] = (a[2] * a[3] - a[0] * a[5]) / det;
  out.m[6] = (a[3] * a[7] - a[4] * a[6]) / det;
  out.m[7] = (a[1] * a[6] - a[0] * a[7]) / det;
  out.m[8] = (a[0] * a[4] - a[1] * a[3]) / det;
  return true;
}

// The lengths that the unit steps along x and y take after the transform, whatever the rotation:
// m[0] = 3 and m[1] = 4 give sx = 5. Translation plays no part.
void SEditorMatrix::Scale(double& sx, double& sy) const {
  sx = std::hypot(m[0], m[1]);
  sy = std::hypot(m[3], m[4]);
}


namespace {

// Points in doubles, so that repeated splitting of curves does not add up rounding errors; they
// are rounded only when an edge is emitted.
struct DPoint {
  double x = 0, y = 0;
};
DPoint operator+(DPoint a, DPoint b) { return {a.x + b.x, a.y + b.y}; }
DPoint operator-(DPoint a, DPoint b) { return {a.x - b.x, a.y - b.y}; }
DPoint operator*(DPoint a, double k) { return {a.x * k, a.y * k}; }
DPoint Lerp(DPoint a, DPoint b, double t) { return a + (b - a) * t; }

// The four factors become 16.16 fixed point (1.5 is 98304) while the translation stays in whole
// units. The perspective terms have no place in the result and are dropped. Values out of range
// saturate instead of wrapping round.
SFixedMatrix ToFixed(const SEditorMatrix& e) {
  return {SaturatingRound(e.m[0] * 65536), SaturatingRound(e.m[1] * 65536), SaturatingRound(e.m[3] * 65536),
          SaturatingRound(e.m[4] * 65536), SaturatingRound(e.m[6]),         SaturatingRound(e.m[7])};
}

SEditorMatrix ScaleTranslate(double sx, double sy, double tx, double ty) {
  SEditorMatrix m;
  m.m[0] = sx;
  m.m[4] = sy;
  m.m[6] = tx;
  m.m[7] = ty;
  return m;
}

// Converts the editor's styles into fill records and line entries.
class EditorStyles {
 public:
  EditorStyles(SShapeParser& p, const SEditorShape& shape, int version) : m_p(p), m_shape(shape), m_version(version) {}

  // Chooses the kind of fill by the bits of the type: 0x10 is a gradient, 0x40 a bitmap and
  // anything else a solid colour. The gradient bit is tested first. forLine marks the fill of a
  // stroke, which keeps the full gradient features in version 8 even when simplified is set.
  void Fill(SFillRecord* f, const SEditorFill& e, bool forLine, bool simplified) {
    f->blendMode = m_p.BlendMode();
    const SColorTransform& cx = m_p.ColorTransform();
    if (e.type & 0x10) {
      SEditorMatrix m = e.matrix;
      // When the shape's matrix is not final, the fill still has to follow the object's. Before
      // that only the gradient's translation is rescaled, by the ratio of the two matrices'
      // scales: 2 against 0.5 multiplies it by 4. A zero scale skips the division.
      if (!m_shape.MatrixFinal()) {
        const SEditorMatrix core = m_shape.Matrix();
        if (std::fabs(core.m[8]) > 1e-10) {
          double sx, sy, qx, qy;
          core.Scale(sx, sy);
          m_shape.SecondMatrix().Scale(qx, qy);
          if (qx > 1e-10) m.m[6] *= sx / qx;
          if (qy > 1e-10) m.m[7] *= sy / qy;
        }
        m = m.Then(m_shape.ObjectMatrix());
      }
      f->type = kFillGradient;
      // A focal gradient is entered as a plain radial one and becomes 0x13 again below only if its
      // focal ratio is not zero.
      f->fillType = uint8_t(e.type == 0x13 ? 0x12 : e.type);
      f->matrix = ToFixed(m);
      // At most 15 stops are kept, and 8 before version 8 or for a simplified area fill. Twelve
      // stops thus stay twelve in version 8 but lose the last four in version 7.
      size_t count = std::min<size_t>(e.stops.size(), 15);
      const bool v8 = m_version >= 8;
      if (!v8 || (simplified && !forLine)) count = std::min<size_t>(count, 8);
      const bool extended = v8 && (forLine || !simplified);
      f->stopCount = uint8_t(count);
      for (size_t i = 0; i < count; ++i) {
        f->ratios[i] = e.stops[i].ratio;
        for (int k = 0; k < 4; ++k) f->stopColours[i][k] = e.stops[i].rgba[k];
        // This looks at the alpha before the colour transform; a transform that lowers alpha is
        // caught after the loop. Both tests are needed for the fill to count as transparent.
        if (f->stopColours[i][3] != 255) f->transparent = 1;
        CxApplyBytes(cx, f->stopColours[i]);
      }
      f->spread = uint8_t(extended ? std::clamp(e.spread, 0, 2) : 0);
      f->interpolation = uint8_t(extended ? std::clamp(e.interpolation, 0, 1) : 0);
      // The focal point is held in 1/256 steps between -256 and 256, so 0.5 becomes 128.
      f->focalRatio = int16_t(extended ? std::clamp(SaturatingRound(e.focal * 256), -256, 256) : 0);
      if (f->focalRatio != 0 && f->fillType == 0x12) f->fillType = 0x13;
      if (cx.LowersAlpha()) f->transparent = 1;
    } else if (e.type & 0x40) {
      // Red stays as the fill when no bitmap is found further down.
      const uint8_t red[4] = {255, 0, 0, 255};
      SetSolidColour(f, red);
      int type = e.type;
      if (!e.smooth) type |= 0x02;
      double sx = 1, sy = 1, ox = 0, oy = 0;
      if (e.bitmapReachable) {
        // Counts below 2 mean a single tile in that direction.
        const int cols = e.columns < 2 ? 1 : e.columns, rows = e.rows < 2 ? 1 : e.rows;
        sx = 20.0 * e.bitmapWidth / (cols * std::max(1, e.bitmapWidth)) * 1.0;
        sy = 20.0 * e.bitmapHeight / (rows * std::max(1, e.bitmapHeight)) * 1.0;
        sx = 20.0 * (double(e.bitmapWidth) / cols) / std::max(1, e.bitmapWidth);
        sy = 20.0 * (double(e.bitmapHeight) / rows) / std::max(1, e.bitmapHeight);
        // Ten units a pixel is half of the 20 that one tile gives a pixel, so the bitmap is
        // centred on the origin: 100 pixels run from -1000 to 1000. With two columns a pixel takes
        // 10 units, and two copies fill the same span.
        ox = -10.0 * e.bitmapWidth;
        oy = -10.0 * e.bitmapHeight;
      }
      SEditorMatrix m = ScaleTranslate(sx, sy, ox, oy).Then(e.matrix);
      if (!m_shape.MatrixFinal()) m = m.Then(m_shape.ObjectMatrix());
      SEditorMatrix inv;
      if (m.Inverse(inv) && (m.m[6] < -32768 || m.m[7] < -32768) && e.bitmapWidth > 0 && e.bitmapHeight > 0) {
        // Far-off translations are brought near by whole tiles.
        type &= ~0x01;
        const double w = e.bitmapWidth, h = e.bitmapHeight;
        const double tx = std::round(inv.m[6] / w) * w, ty = std::round(inv.m[7] / h) * h;
        double nx, ny;
        m.Transform(tx, ty, nx, ny);
        m.m[6] -= nx - m.m[6];
        m.m[7] -= ny - m.m[7];
      }
      f->matrix = ToFixed(m);
      SBitmapCore* bm = m_p.Context() ? LevelBitmap(m_p.Context()->level, e.bitmapId) : nullptr;
      if (bm) {
        f->bitmap = bm;
        f->fillType = uint8_t(type);
        f->type = kFillBitmap;
        f->colourTransform = cx;
      }
    } else {
      // The colour is copied because the transform works in place and the shape's own style must
      // stay as it is.
      uint8_t rgba[4] = {e.rgba[0], e.rgba[1], e.rgba[2], e.rgba[3]};
      CxApplyBytes(cx, rgba);
      SetSolidColour(f, rgba);
    }
    // Each kind of fill ends here, after its type, colours and matrix have been set.
    m_p.FinishFill(f);
  }

  // The styles of one part; false when the pool ran dry.
  bool Part(const SEditorPart& part, bool first, const uint8_t* outline, bool simplified) {
    // In outline mode the part's own styles are ignored: there are no fills, and one opaque line
    // style in the outline colour serves every edge.
    const int fillCount = outline ? 0 : int(part.fills.size());
    const int lineCount = outline ? 1 : int(part.lines.size());
    // The first part clears what the parser held; later parts add to it, so that fill records
    // already used by earlier edges stay valid.
    if (first) {
      m_p.ResetStyles(fillCount, lineCount);
    } else {
      m_p.AppendStyles(fillCount, lineCount);
    }
    const int base = m_p.StyleBase();
    const bool aa = m_p.Context() && m_p.Context()->antialias;
    for (int i = 0; i < fillCount; ++i) {
      SFillRecord* f = m_p.NewFill();
      if (!f) return false;
      f->styleIndex = uint16_t(base + i + 1);
      Fill(f, part.fills[size_t(i)], false, simplified);
      m_p.SetFillEntry(i + 1, f);
    }
    for (int j = 0; j < lineCount; ++j) {
      SFillRecord* f = m_p.NewFill();
      if (!f) return false;
      f->styleIndex = uint16_t(base + fillCount + j + 1);
      SLineEntry e;
      if (outline) {
        const uint8_t rgba[4] = {outline[0], outline[1], outline[2], 255};
        SetSolidColour(f, rgba);
        e.width = ScaledLineWidth(m_p.Matrix(), 0, 0, aa);
      } else {
        const SEditorLine& l = part.lines[size_t(j)];
        e.flags = l.flags;
        e.miterLimit = l.miterLimit;
        e.width = ScaledLineWidth(m_p.Matrix(), l.width, l.flags, aa);
        if (!simplified || e.width != 0) {
          Fill(f, l.fill, true, simplified);
        } else {
          // A simplified line whose scaled width is 0 gets an invisible fill, which spares the
          // work of converting its real one.
          const uint8_t none[4] = {0, 0, 0, 0};
          SetSolidColour(f, none);
          f->transparent = 1;
        }
      }
      e.fill = f;
      m_p.SetLineEntry(j + 1, e);
    }
    return true;
  }

 private:
  SShapeParser& m_p;
  const SEditorShape& m_shape;
  int m_version;
};

// Takes points from the shape's own space to device units: first through the shape or the drag
// matrix, then through the device matrix. EditorDrawer keeps a reference to it, so it must outlive
// the drawer.
struct Converter {
  SEditorMatrix shape, drag;
  bool useDrag = false;
  bool dragAll = false;
  int scale = 1;
  SFixedMatrix device;

  // The drag matrix replaces the shape's matrix; the two are not combined.
  DPoint Model(double x, double y, bool dragged) const {
    DPoint p;
    (dragged ? drag : shape).Transform(x, y, p.x, p.y);
    return p;
  }
  SFixedPoint Device(double x, double y, bool dragged) const {
    DPoint p = Model(x, y, dragged);
    // Points snap to a grid of s units before the device matrix applies. With s = 20, 47 gives
    // 2.35, rounds to 2 and lands on 40; with 1 or less they only round to whole units.
    const double s = scale > 1 ? scale : 1;
    const int32_t qx = SaturatingRound(SaturatingRound(p.x / s) * s), qy = SaturatingRound(SaturatingRound(p.y / s) * s);
    return MatrixTransformPoint(device, {qx, qy});
  }
  // Without the grid snapping, in device units as doubles (dashing).
  DPoint DeviceExact(double x, double y, bool dragged) const {
    const DPoint p = Model(x, y, dragged);
    const double a = device.a / 65536.0, b = device.b / 65536.0, c = device.c / 65536.0, d = device.d / 65536.0;
    return {a * p.x + c * p.y + device.tx, b * p.x + d * p.y + device.ty};
  }
  // During a drag without a selection the whole shape moves; otherwise only the selected records
  // do.
  bool Dragged(const SEditorRecord& r) const { return useDrag && (dragAll || r.selected); }
};

SFixedPoint ToFixedPoint(DPoint p) { return {SaturatingRound(p.x), SaturatingRound(p.y)}; }

class EditorDrawer {
 public:
  EditorDrawer(SShapeParser& p, const Converter& cv, bool mask, bool dashing)
      : m_p(p), m_cv(cv), m_mask(mask), m_dashing(dashing) {}

  // Lifts the pen: the open stroke ends and the dash pattern starts over. The drag state of the
  // new start point is not taken here, so the caller follows with SetPrevDragged.
  void MoveTo(const SEditorRecord& r) {
    m_point = m_cv.Device(r.x, r.y, m_cv.Dragged(r));
    m_exact = m_cv.DeviceExact(r.x, r.y, m_cv.Dragged(r));
    m_p.Stroker().FinishStroke();
    m_dashIndex = 0;
    m_dashUsed = 0;
  }

  // Draws from the current point to the record's end and moves the current point there. SetDashes
  // must be called first, since a change of line style compares the new dashes with the old.
  void Edge(const SEditorRecord& r, bool filled) {
    const int line = r.line < 0 ? 0 : r.line;
    const SLineEntry* newStyle = m_mask ? nullptr : m_p.LineAt(line);
    if (line != m_line) {
      const SLineEntry* old = m_p.LineAt(m_line);
      m_p.Stroker().FinishStroke();
      // Two neighbouring lines with equal dash lists share one running pattern, so a change of
      // colour or width alone does not restart the dashes.
      const bool carry = old && newStyle && m_lineDashes && m_dashes && *m_lineDashes == *m_dashes;
      m_line = line;
      m_lineDashes = m_dashes;
      if (!carry) {
        m_dashIndex = 0;
        m_dashUsed = 0;
      }
    }
    // A stroke opens lazily, for the first edge after a move, a style change or a dash gap. A mask
    // has no line style here and is therefore never stroked.
    if (newStyle && newStyle->fill && !m_p.Stroker().IsOpen())
      m_p.Stroker().BeginStroke(newStyle->width, newStyle->fill, newStyle->flags, newStyle->miterLimit);
    const bool dragged = m_cv.Dragged(r);
    SFixedPoint c[2];
    DPoint ce[2];
    for (int i = 0; i < r.controls && i < 2; ++i) {
      // A quadratic's control follows a drag of either end; a cubic's first
      // control follows its start and the second its end.
      const bool d = r.controls == 1 ? dragged : (i == 1 ? dragged : m_prevDragged);
      c[i] = m_cv.Device(r.cx[i], r.cy[i], d);
      ce[i] = m_cv.DeviceExact(r.cx[i], r.cy[i], d);
    }
    const SFixedPoint end = m_cv.Device(r.x, r.y, dragged);
    const DPoint endExact = m_cv.DeviceExact(r.x, r.y, dragged);
    // Masks are drawn without dashes, as is a shape whose dashing is turned off.
    const std::vector<double>* dashes = (m_dashing && !m_mask) ? m_dashes : nullptr;
    if (dashes && !dashes->empty() && newStyle) {
      std::vector<DPoint> pts = {m_exact};
      for (int i = 0; i < r.controls && i < 2; ++i) pts.push_back(ce[i]);
      pts.push_back(endExact);
      Dashed(pts, filled, *newStyle, *dashes);
    } else {
      Emit(m_point, c, r.controls, end, filled, true);
    }
    // The snapped and the exact point advance together: the first joins plain edges without gaps,
    // the second gives dashes their exact start.
    m_point = end;
    m_exact = endExact;
    m_prevDragged = dragged;
  }

  void SetDashes(const std::vector<double>* d) { m_dashes = d; }
  void Finish() { m_p.Stroker().FinishStroke(); }
  void SetPrevDragged(bool d) { m_prevDragged = d; }

 private:
  // The one place where edges reach the parser. Fill and stroke are separate, so a gap in a dashed
  // line can still bound a fill, and a segment is added to the stroke only while one is open.
  void Emit(SFixedPoint p0, const SFixedPoint* c, int controls, SFixedPoint p2, bool filled, bool stroke) {
    if (controls == 0) {
      const SCurve q = MakeLine(p0, p2);
      if (filled) m_p.AddCurveEdge(q, nullptr);
      if (stroke && m_p.Stroker().IsOpen()) m_p.Stroker().AddSegment(q);
    } else if (controls == 1) {
      const SCurve q = MakeCurve(p0, c[0], p2);
      if (filled) m_p.AddCurveEdge(q, nullptr);
      if (stroke && m_p.Stroker().IsOpen()) m_p.Stroker().AddSegment(q);
    } else {
      const double sx = std::fabs(m_cv.device.a / 65536.0) + std::fabs(m_cv.device.b / 65536.0);
      const double sy = std::fabs(m_cv.device.c / 65536.0) + std::fabs(m_cv.device.d / 65536.0);
      // The smaller of the two axis scales sets the precision. Its square is passed on because the
      // flatness tests compare squared distances.
      const double e = std::min(sx, sy);
      CubicToQuadratics({double(p0.x), double(p0.y)}, {double(c[0].x), double(c[0].y)},
                        {double(c[1].x), double(c[1].y)}, {double(p2.x), double(p2.y)}, e * e, 0, filled, stroke);
    }
  }

  void EmitQuad(DPoint a, DPoint ctl, DPoint b, bool line, bool filled, bool stroke) {
    // Neighbouring pieces pass the same shared point and round it the same way, so they still meet
    // after rounding.
    const SFixedPoint p0 = ToFixedPoint(a), p2 = ToFixedPoint(b);
    const SFixedPoint c = ToFixedPoint(ctl);
    Emit(p0, &c, line ? 0 : 1, p2, filled, stroke);
  }

  // Replaces a cubic by lines and quadratics, splitting it until each piece is close enough.
  // Degenerate shapes are settled first, since the tests after them rely on a usable chord or
  // tangent. E is the squared device scale and depth counts the splits so far.
  void CubicToQuadratics(DPoint p0, DPoint c1, DPoint c2, DPoint p3, double E, int depth, bool filled, bool stroke) {
    auto same = [](DPoint a, DPoint b) { return std::lround(a.x) == std::lround(b.x) && std::lround(a.y) == std::lround(b.y); };
    // Controls that round onto the end points add no bend, so a line will do.
    if ((same(c1, p0) && (same(c2, p3) || same(c2, c1))) || (same(c1, c2) && same(c2, p3))) {
      EmitQuad(p0, p0, p3, true, filled, stroke);
      return;
    }
    // With equal ends and equal controls the curve runs out along a line and back. Its turning
    // point at t = 0.5 is a quarter of p0 and three quarters of the control: from 0 with controls
    // at 100 it reaches 75.
    if (same(p0, p3) && same(c1, c2)) {
      const DPoint mid = (p0 + c1 * 3) * 0.25;
      EmitQuad(p0, p0, mid, true, filled, stroke);
      EmitQuad(mid, mid, p3, true, filled, stroke);
      return;
    }
    // Bounds the recursion to four levels of splits, thus 16 end pieces. The control used here
    // makes the quadratic pass through the cubic's own midpoint.
    if (depth > 3) {
      EmitQuad(p0, (c1 * 3 + c2 * 3 - p0 - p3) * 0.25, p3, false, filled, stroke);
      return;
    }
    const DPoint chord = p3 - p0;
    const double L = std::hypot(chord.x, chord.y);
    const bool aa = m_p.Context() && m_p.Context()->antialias;
    // A squared tolerance, the largest of three limits: one growing with the chord, one of two
    // model units at the current scale, and a floor of half a device unit with antialiasing or an
    // eighth without.
    const double f = std::max({L / 262144.0, 4 * E, aa ? 0.25 : 1.0 / 64});
    auto distSq = [&](DPoint p) {
      // A chord of almost no length has no direction, so the distance to its start is used.
      if (L < 1e-12) return (p.x - p0.x) * (p.x - p0.x) + (p.y - p0.y) * (p.y - p0.y);
      const double cr = (p.x - p0.x) * chord.y - (p.y - p0.y) * chord.x;
      return cr * cr / (L * L);
    };
    // Being close to the chord's line is not enough. With ends at 0 and 10 and both controls at 30
    // on the same line, the distance is 0, yet the curve overshoots the end; such a piece must not
    // become a plain chord.
    auto near = [&](DPoint p) { return std::hypot(p.x - p0.x, p.y - p0.y) <= L && std::hypot(p.x - p3.x, p.y - p3.y) <= L; };
    if (distSq(c1) <= f && distSq(c2) <= f && near(c1) && near(c2)) {
      EmitQuad(p0, p0, p3, true, filled, stroke);
      return;
    }
    auto side = [&](DPoint p) { return (p.x - p0.x) * chord.y - (p.y - p0.y) * chord.x; };
    auto at = [&](double t) {
      const double u = 1 - t;
      return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
    };
    double splitT = 0.5;
    // Controls on opposite sides of the chord make an S, which a single quadratic cannot follow;
    // such a curve is split at the middle.
    if (side(c1) * side(c2) >= 0) {
      bool have = false;
      DPoint q;
      // A control lying on its end point gives no tangent there, so the other control serves for
      // the quadratic.
      if (same(c1, p0)) {
        q = c2;
        have = true;
      } else if (same(c2, p3)) {
        q = c1;
        have = true;
      } else {
        const DPoint d0 = c1 - p0, d1 = p3 - c2;
        const double cross = d0.x * d1.y - d0.y * d1.x;
        if (std::fabs(cross) > 1e-10) {
          const DPoint w = c2 - p0;
          const double t = (w.x * d1.y - w.y * d1.x) / cross;
          const double u = (w.x * d0.y - w.y * d0.x) / cross;
          if (t >= 1 && u >= 1) {
            q = p0 + d0 * t;
            have = true;
          }
        }
      }
      if (have) {
        // Deeper pieces are shorter and get fewer samples: 32 steps at depths 0 and 1, 16 at 2 and
        // 8 at 3.
        const int n = 32 >> (depth > 0 ? depth - 1 : 0);
        double worst = 0, worstT = 0.5;
        for (int i = 1; i < n; ++i) {
          const double t = double(i) / n, u = 1 - t;
          const DPoint cb = at(t);
          const DPoint qb = p0 * (u * u) + q * (2 * u * t) + p3 * (t * t);
          const double d = (cb.x - qb.x) * (cb.x - qb.x) + (cb.y - qb.y) * (cb.y - qb.y);
          if (d > worst) {
            worst = d;
            worstT = t;
          }
        }
        // The limit loosens with depth, up to 3 * f at depth 3. At depth 0 it is 0, so a cubic
        // that gets this far is split at least once.
        if (depth * f > worst) {
          EmitQuad(p0, q, p3, false, filled, stroke);
          return;
        }
        // Splitting where the quadratic strays most puts a true point of the curve at the worst
        // spot.
        splitT = worstT;
      }
    }
    // de Casteljau at splitT.
    const DPoint a = Lerp(p0, c1, splitT), b = Lerp(c1, c2, splitT), c = Lerp(c2, p3, splitT);
    const DPoint d = Lerp(a, b, splitT), e = Lerp(b, c, splitT), m = Lerp(d, e, splitT);
    // The halves go out in curve order and share the point m; the stroke depends on that order to
    // stay continuous.
    CubicToQuadratics(p0, a, d, m, E, depth + 1, filled, stroke);
    CubicToQuadratics(m, e, c, p3, E, depth + 1, filled, stroke);
  }

  // The point of the edge (start, controls, end) at t.
  static DPoint At(const std::vector<DPoint>& p, double t) {
    // Repeated interpolation works for two, three or four points alike, so lines, quadratics and
    // cubics need no cases of their own.
    std::vector<DPoint> q = p;
    for (size_t n = q.size(); n > 1; --n)
      for (size_t i = 0; i + 1 < n; ++i) q[i] = Lerp(q[i], q[i + 1], t);
    return q[0];
  }
  // The part of the edge between t0 and t1, as an edge of the same kind.
  static std::vector<DPoint> Part(const std::vector<DPoint>& p, double t0, double t1) {
    // The last point left at each level of interpolation is a control point of the right part,
    // filled from the end backwards.
    auto splitRight = [](const std::vector<DPoint>& c, double t) {
      std::vector<DPoint> q = c, right(c.size());
      const size_t n = c.size();
      for (size_t k = 0; k < n; ++k) {
        right[n - 1 - k] = q[n - 1 - k];
        for (size_t i = 0; i + 1 < n - k; ++i) q[i] = Lerp(q[i], q[i + 1], t);
      }
      right[0] = q[0];
      return right;
    };
    // The mirror of splitRight: the first point of each level belongs to the left part.
    auto splitLeft = [](const std::vector<DPoint>& c, double t) {
      std::vector<DPoint> q = c, left(c.size());
      const size_t n = c.size();
      for (size_t k = 0; k < n; ++k) {
        left[k] = q[0];
        for (size_t i = 0; i + 1 < n - k; ++i) q[i] = Lerp(q[i], q[i + 1], t);
      }
      return left;
    };
    std::vector<DPoint> r = splitRight(p, t0);
    // t1 has to be expressed within what remains after t0. For 0.25 to 0.5 the second cut is at
    // 0.25 / 0.75, a third of the rest. At t0 = 1 nothing remains, and the division by zero is
    // avoided.
    const double t = t0 < 1 ? (t1 - t0) / (1 - t0) : 1;
    return splitLeft(r, t);
  }

  // Cuts an edge into pieces at the dash boundaries and emits each as an edge of the same kind.
  // The phase in m_dashIndex and m_dashUsed survives the call, so a pattern runs on round corners.
  void Dashed(const std::vector<DPoint>& pts, bool filled, const SLineEntry& style, const std::vector<double>& dashes) {
    const bool aa = m_p.Context() && m_p.Context()->antialias;
    std::vector<double> lengths;
    // Lengths are scaled like line widths and are at least 1; with nothing but zero lengths the
    // loop below would never advance.
    for (double d : dashes)
      lengths.push_back(std::max(1, ScaledLineWidth(m_cv.device, SaturatingRound(d * 20), style.flags, aa)));
    // Flatten into a polyline with the parameter of each vertex.
    std::vector<double> ts = {0};
    std::vector<DPoint> poly = {pts.front()};
    // A straight edge needs a single step. A curve is measured over 32, leaving out points less
    // than 5 units from the last one kept; the end point is always kept.
    const int steps = pts.size() == 2 ? 1 : 32;
    for (int i = 1; i <= steps; ++i) {
      const double t = double(i) / steps;
      const DPoint p = At(pts, t);
      if (i < steps && std::hypot(p.x - poly.back().x, p.y - poly.back().y) < 5.0) continue;
      ts.push_back(t);
      poly.push_back(p);
    }
    const int controls = int(pts.size()) - 2;
    for (size_t i = 1; i < poly.size(); ++i) {
      const double seg = double(std::lround(std::hypot(poly[i].x - poly[i - 1].x, poly[i].y - poly[i - 1].y)));
      double used = 0;
      while (used < seg) {
        const double dash = lengths[size_t(m_dashIndex) % lengths.size()];
        // A piece ends at whichever comes first, the end of the dash or of the segment. With a
        // dash of 20, 15 of it used, and a segment of 30, this takes 5 and the next entry starts
        // inside the same segment.
        const double take = std::min(dash - m_dashUsed, seg - used);
        // Distance along the segment is turned into the curve's parameter by linear interpolation,
        // so the cuts lie on the real curve and not on the polyline.
        const double ta = ts[i - 1] + (ts[i] - ts[i - 1]) * (used / seg);
        const double tb = ts[i - 1] + (ts[i] - ts[i - 1]) * ((used + take) / seg);
        const bool on = (m_dashIndex % 2) == 0;
        if (on && !m_p.Stroker().IsOpen() && style.fill)
          m_p.Stroker().BeginStroke(style.width, style.fill, style.flags, style.miterLimit);
        if (!on) m_p.Stroker().FinishStroke();
        const std::vector<DPoint> part = Part(pts, ta, tb);
        SFixedPoint c[2];
        for (int k = 0; k < controls; ++k) c[k] = ToFixedPoint(part[size_t(1 + k)]);
        // Gaps are emitted too, with stroke off, because the fill still needs the whole outline.
        Emit(ToFixedPoint(part.front()), c, controls, ToFixedPoint(part.back()), filled, on);
        used += take;
        m_dashUsed += take;
        if (m_dashUsed >= dash) {
          m_dashUsed = 0;
          // The index runs over twice the list so that a list of odd length alternates: with three
          // lengths, index 3 uses the first length again, this time as a gap.
          m_dashIndex = (m_dashIndex + 1) % int(lengths.size() * 2);
          if (m_dashIndex % 2) m_p.Stroker().FinishStroke();
        }
      }
    }
  }

  SShapeParser& m_p;
  const Converter& m_cv;
  bool m_mask;
  bool m_dashing;
  SFixedPoint m_point{0, 0};
  DPoint m_exact;
  // No real line has this number, so the first edge always counts as a change of style.
  int m_line = -1;
  // Borrowed from the shape's line styles, as is the next pointer; the shape has to stay alive and
  // unchanged while the drawer is in use.
  const std::vector<double>* m_dashes = nullptr;
  const std::vector<double>* m_lineDashes = nullptr;
  int m_dashIndex = 0;
  double m_dashUsed = 0;
  bool m_prevDragged = false;
};

}  // namespace

// Draws a live shape, or its silhouette when it serves as a mask. A mask uses clipFill if the
// caller gives one and otherwise makes one of its own, shared by all the shape's parts.
void DrawEditorShape(SPlayerDisplay* display, SPlacedObject* object, const SDrawState& state, SFillRecord* clipFill,
                     const SRenderContext& ctx) {
  SCharacter* ch = object->character;
  SMovieLevel* level = ch ? ch->level : nullptr;
  if (!level || !level->editorObjects) return;
  const SEditorShape* shape = level->editorObjects->ResolveShape(ch->editorToken);
  if (!shape || shape->PartCount() <= 0) return;
  (void)display;
  SShapeParser p;
  p.Init(&ctx, nullptr, 0, 0, state.matrix, &object->edges, &object->fills);
  p.SetColorTransform(state.cx);
  p.SetBlendMode(state.blendMode);
  const SFixedRect& b = object->lastBounds;
  // Judged by the bounds recorded on the object, not by the outline about to be drawn; empty
  // bounds count as not large.
  p.SetLarge(!b.IsEmpty() && (b.xlo < -32000 || b.ylo < -32000 || b.xhi > 32000 || b.yhi > 32000));
  Converter cv;
  cv.shape = shape->Matrix();
  cv.scale = shape->ScaleFactor();
  cv.device = state.matrix;
  bool hasSelection = false;
  if (shape->DragMatrix(cv.drag, hasSelection)) {
    cv.useDrag = true;
    // Without a selection the drag applies to every record.
    cv.dragAll = !hasSelection;
  }
  const bool mask = object->clipDepth != 0 || clipFill;
  uint8_t outline[4];
  // A mask ignores outline mode, as it needs its area filled. Outlines in turn are never dashed.
  const bool outlined = !mask && shape->IsOutline(outline);
  const bool dashing = !shape->DashingOff() && !outlined;
  EditorStyles styles(p, *shape, level->version);
  SFillRecord* clip = clipFill;
  EditorDrawer drawer(p, cv, mask, dashing);
  for (int part = 0; part < shape->PartCount(); ++part) {
    const SEditorPart& ed = shape->Part(part);
    if (part > 0 && ed.fills.empty() && ed.lines.empty() && !outlined) {
      // Records only: they keep the previous styles.
    } else if (!styles.Part(ed, part == 0, outlined ? outline : nullptr, false)) {
      p.Finish();
      return;
    }
    // Comes after the part's styles have been set and before its records are read, so the clip
    // fill is in force for each of the part's edges.
    if (mask) {
      if (!clip) clip = p.NewClipFill();
      if (!clip) return;
      p.UseClipFill(clip);
    }
    for (const SEditorRecord& r : ed.records) {
      if (r.moveTo) {
        drawer.MoveTo(r);
        // The first control of a following cubic moves with this point, so its drag state is
        // recorded here.
        drawer.SetPrevDragged(cv.Dragged(r));
        continue;
      }
      // In outline mode each edge uses entry 1, the only one that was set up.
      const int line = outlined ? 1 : (r.line < 0 ? 0 : r.line);
      const SEditorLine* style =
          (!outlined && line > 0 && size_t(line) <= ed.lines.size()) ? &ed.lines[size_t(line - 1)] : nullptr;
      drawer.SetDashes(style && !style->dashes.empty() ? &style->dashes : nullptr);
      // The record belongs to the shape and is read-only, so the changed line number goes into a
      // copy.
      SEditorRecord rr = r;
      rr.line = line;
      bool filled = false;
      if (!outlined) {
        SFillRecord* f0 = p.FillAt(r.fill0);
        SFillRecord* f1 = p.FillAt(r.fill1);
        // An edge with only its second fill set is turned to have it as the first, so a single
        // fill is always found in f0 and one test decides whether the edge bounds an area.
        if (!f0 && f1) {
          f0 = f1;
          f1 = nullptr;
        }
        p.SetFills(f0, f1, f1 ? 0 : (mask ? 2 : 1));
        filled = f0 != nullptr;
      }
      drawer.Edge(rr, filled);
    }
  }
  // The last stroke has no move or style change after it to end it.
  drawer.Finish();
}

// Fills the glyph outlines of each run in turn. Dashes, strokes, masks and drag matrices have no
// part in it.
void DrawEditorText(SPlayerDisplay* display, SPlacedObject* object, const SDrawState& state,
                    const SRenderContext& ctx) {
  (void)display;
  SCharacter* ch = object->character;
  SMovieLevel* level = ch ? ch->level : nullptr;
  if (!level || !level->editorObjects) return;
  const SEditorText* text = level->editorObjects->ResolveText(ch->editorToken);
  if (!text) return;
  SShapeParser p;
  p.Init(&ctx, nullptr, 0, 0, state.matrix, &object->edges, &object->fills);
  SFillRecord* fill = nullptr;
  uint8_t last[4] = {0, 0, 0, 0};
  uint16_t index = 0;
  for (int i = 0; i < text->RunCount(); ++i) {
    const SEditorTextRun& run = text->Run(i);
    if (run.outline.empty()) continue;
    // Neighbouring runs of the same colour share a fill record. The comparison uses the colour
    // before the transform, which is why last is copied from the run and not from the transformed
    // bytes.
    if (!fill || std::memcmp(last, run.rgba, 4) != 0) {
      fill = p.NewFill();
      if (!fill) return;
      uint8_t rgba[4] = {run.rgba[0], run.rgba[1], run.rgba[2], run.rgba[3]};
      std::memcpy(last, run.rgba, 4);
      CxApplyBytes(state.cx, rgba);
      SetSolidColour(fill, rgba);
      fill->blendMode = state.blendMode;
      fill->styleIndex = ++index;
    }
    // 1280 in 16.16 is 20/1024, so 1024 glyph units become 20 units for each step of font size:
    // size 12 gives 15360, and 1024 units span 240.
    const int32_t scale = SaturatingRound(run.fontSize * 1280);
    const SFixedMatrix glyph{scale, 0, 0, scale, SaturatingRound(run.x), SaturatingRound(run.y)};
    // The glyph is scaled and placed within the text first; the object's own matrix follows.
    const SFixedMatrix m = MatrixConcat(glyph, state.matrix);
    p.SetFills(fill, nullptr, 2);
    SFixedPoint cur{0, 0};
    for (const SEditorRecord& r : run.outline) {
      const SFixedPoint end = MatrixTransformPoint(m, {SaturatingRound(r.x / 20), SaturatingRound(r.y / 20)});
      // A move only sets the pen and draws no closing edge, so each contour has to return to its
      // start by itself.
      if (r.moveTo) {
        cur = end;
        continue;
      }
      if (r.controls >= 1) {
        const SFixedPoint c = MatrixTransformPoint(m, {SaturatingRound(r.cx[0] / 20), SaturatingRound(r.cy[0] / 20)});
        p.AddCurveEdge(MakeCurve(cur, c, end), nullptr);
      } else {
        p.AddCurveEdge(MakeLine(cur, end), nullptr);
      }
      cur = end;
    }
  }
}
