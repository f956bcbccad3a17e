// The auto shapes that shade themselves: the button (a highlight gradient
// over a rounded rectangle), the bevel (translucent side faces) and the cube
// (textured and shaded faces). Extra faces are further parts of the shape
// core whose edges use fills added to the first part's fill array.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/values/color.h"
#include "geometry/outline_builders.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"

using outline::AddPolyline;
using outline::Clamped;

namespace {

// 255 * n / m rounded to the nearest integer, as an alpha byte.
BYTE AlphaOf(double n, double m) {
  // A zero range would divide by zero, so it yields a fully transparent shade instead.
  if (m == 0) return 0;
  // With n = 500 and m = 1000 this is 127.5, which rounds up to 128. A handle dragged past the
  // range (n > m) would exceed 255, and the cast to BYTE alone would wrap it to a small alpha, so
  // the value is clamped first.
  const double v = std::round(255.0 * n / m);
  return BYTE(std::clamp(v, 0.0, 255.0));
}

const CColor kWhite(255, 255, 255, 255);
const CColor kBlack(0, 0, 0, 255);

CColor WithAlpha(const CColor& c, BYTE alpha) { return CColor(c.GetRed(), c.GetGreen(), c.GetBlue(), alpha); }

// A new empty part of the core that holds `part` (null when it has none).
CShapeWithStyle* NewFace(CShapeWithStyle& part) {
  // The face is appended at the tail and has no styles, so its fill numbers count in the arrays of
  // the last styled part before it. The builders therefore add their fills to the first part and
  // put only the resulting index on the face. The core owns the new part; callers must not delete
  // it.
  CShapeCore* core = part.GetShapeCore();
  if (!core) return nullptr;
  auto* face = new CShapeWithStyle;
  core->AddShape(face);
  return face;
}

}  // namespace

// Draws the rounded rectangle in this part, then adds one face with a gradient that runs from
// translucent white on the side of the handle (g, h) to translucent black opposite. The handle (e,
// f) sets two things: e the corner radius, f the width of the inset. The box may be mirrored (a >
// c or b > d), which is why the sizes below carry signs.
void CShapeWithStyle::BuildButton(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, LONG g, LONG h, int line,
                                  int fill0, int fill1) {
  const LONG mx = ClampRound((double(a) + c) / 2), my = ClampRound((double(b) + d) / 2);
  e = Clamped(e, a, mx);
  f = Clamped(f, b, my);
  const double w = double(e) - a;
  // The vertical radius is taken from the horizontal one, so corners are circular; only its sign
  // follows the direction of the box's height. G does the same with the inset E.
  const double t = b < d ? std::fabs(double(e) - a) : -std::fabs(double(a) - e);
  const double E = double(f) - b;
  const double G = a < c ? std::fabs(double(f) - b) : -std::fabs(double(f) - b);

  // One closed contour, clockwise on screen for an unmirrored box, starting on the c side just
  // below the corner. Each quarter ellipse starts where the preceding edge ended, so it is called
  // without a move; changing one end point means changing its neighbour too.
  auto outline = [&](CShapeWithStyle& part, int l, int f0, int f1) {
    part.AddMoveTo(CDoublePoint(c, b + t).ToPoint());
    part.AddEdge(CDoublePoint(c, d - t).ToPoint(), l, f0, f1);
    part.AddQuarterEllipse(c - 2 * w, d - 2 * t, 2 * w, 2 * t, 0, false, l, f0, f1);
    part.AddEdge(CDoublePoint(a + w, d).ToPoint(), l, f0, f1);
    part.AddQuarterEllipse(a, d - 2 * t, 2 * w, 2 * t, 1, false, l, f0, f1);
    part.AddEdge(CDoublePoint(a, b + t).ToPoint(), l, f0, f1);
    part.AddQuarterEllipse(a, b, 2 * w, 2 * t, 2, false, l, f0, f1);
    part.AddEdge(CDoublePoint(c - w, b).ToPoint(), l, f0, f1);
    part.AddQuarterEllipse(c - 2 * w, b, 2 * w, 2 * t, 3, false, l, f0, f1);
  };
  outline(*this, line, fill0, fill1);
  // With no inset there is no shaded rim, and the plain outline is the whole button.
  if (G == 0 && E == 0) return;
  // A box without width or height would divide by zero below, and a handle exactly at the centre
  // gives no light direction.
  if (a == c || b == d || (g == mx && h == my)) return;

  // The handle's distance from the centre, measured in half box sizes, is the strength of the
  // light. In a box 2000 wide with the handle 600 beside the centre and level with it, sx is -0.6,
  // s is 0.6, alpha is 153 and half is 76. Beyond the edge it stays at full strength.
  const double sx = 2.0 * (double(mx) - g) / (double(c) - a), sy = 2.0 * (double(my) - h) / (double(d) - b);
  const double s = std::clamp(std::sqrt(sx * sx + sy * sy), 0.0, 1.0);
  const BYTE alpha = BYTE(ClampRound(s * 255));
  const BYTE half = BYTE(alpha / 2);
  const CColor colours[6] = {WithAlpha(kWhite, alpha), WithAlpha(kWhite, half), WithAlpha(kWhite, half),
                             WithAlpha(kBlack, half),  WithAlpha(kBlack, half), WithAlpha(kBlack, alpha)};
  const double diag = std::sqrt((double(d) - b) * (double(d) - b) + (double(c) - a) * (double(c) - a));
  // Folding at 0.5 and capping at 0.25 keeps the six ratios in ascending order: v <= 0.5 - v <=
  // 0.5 + v <= 1 - v. At the cap of 0.25 the inner four become 64, 64, 191 and 191.
  double v = (std::fabs(w) / diag + std::fabs(E) / diag) / 2;
  if (v > 0.5) v = 1 - v;
  if (v > 0.25) v = 0.25;
  const BYTE ratios[6] = {0,
                          BYTE(ClampRound(v * 255)),
                          BYTE(ClampRound((0.5 - v) * 255)),
                          BYTE(ClampRound((v + 0.5) * 255)),
                          BYTE(ClampRound((1 - v) * 255)),
                          255};

  // True when the handle is outside the span from the a side to the middle; taking max and min
  // makes the test work for a mirrored box as well.
  const bool right = g > std::max(a, mx) || g < std::min(a, mx);
  const bool low = h > std::max(b, my) || h < std::min(b, my);
  const double W = double(c) - a, H = double(d) - b;
  CDoublePoint tri[3];
  // The three corners of the gradient square go to tri[0], tri[1] and tri[2], so the colours run
  // from tri[0] (white) to tri[1] (black). A handle level with the centre, or straight above or
  // below it, needs only the corners of the box; these cases also keep the division by my - h from
  // meeting zero.
  if (h == my) {
    if (right) tri[0] = {double(c), double(d)}, tri[1] = {double(a), double(d)}, tri[2] = {double(a), double(b)};
    else tri[0] = {double(a), double(b)}, tri[1] = {double(c), double(b)}, tri[2] = {double(c), double(d)};
  } else if (g == mx) {
    if (low) tri[0] = {double(a), double(d)}, tri[1] = {double(a), double(b)}, tri[2] = {double(c), double(b)};
    else tri[0] = {double(c), double(b)}, tri[1] = {double(c), double(d)}, tri[2] = {double(a), double(d)};
  } else {
    // k tilts the bands of equal colour at right angles to the line from centre to handle. For the
    // box 0, 0, 2000, 2000 and a handle 500 left of and 500 above the centre, k is 2000 and the
    // triangle is (2000, -2000), (4000, 0), (0, 4000): the white band passes through the top left
    // corner and the black one through the bottom right.
    double k;
    if (!low && !right) k = W * (double(mx) - g) / (double(my) - h);
    else if (!low && right) k = W * (double(g) - mx) / (double(my) - h);
    else if (low && !right) k = W * (double(mx) - g) / (double(h) - my);
    else k = W * (double(g) - mx) / (double(h) - my);
    if (!low && !right) {
      tri[0] = {double(c), b - k}, tri[1] = {c + W, b - k + H}, tri[2] = {double(a), d + k};
    } else if (!low && right) {
      tri[0] = {c - (double(a) - c), d + k - H}, tri[1] = {double(c), d + k}, tri[2] = {a + (double(a) - c), b - k + H};
    } else if (low && !right) {
      tri[0] = {a + (double(a) - c), b - k + H}, tri[1] = {double(a), b - k}, tri[2] = {c - (double(a) - c), d + k - H};
    } else {
      tri[0] = {double(a), d + k}, tri[1] = {a - W, d + k - H}, tri[2] = {double(c), b - k};
    }
  }
  const CDoublePoint square[3] = {{-16384, -16384}, {16384, -16384}, {16384, 16384}};
  CMatrix3 m;
  m.SetFromTriangles(square, tri);
  CShapeCore* core = GetShapeCore();
  const int j = GetFillStyles().AddLinearGradientFill(core ? core->GetStyleDocument() : nullptr, colours, ratios, 6, m);

  CShapeWithStyle* face = NewFace(*this);
  if (!face) return;
  outline(*face, 0, j, 0);
  // While the inset is smaller than the radius the inner contour keeps round corners, with radii w
  // - G and t - E: a radius of 400 and an inset of 100 leave 300. From there on the radius would
  // be zero or negative, so the inner contour is a plain rectangle.
  if (std::fabs(G) < std::fabs(w)) {
    const double iw = 2 * (w - G), ih = 2 * (t - E);
    face->AddMoveTo(CDoublePoint(c - G, b + t).ToPoint());
    face->AddEdge(CDoublePoint(c - G, d - t).ToPoint(), 0, j, 0);
    face->AddQuarterEllipse(c - 2 * w + G, d - 2 * t + E, iw, ih, 0, false, 0, j, 0);
    face->AddEdge(CDoublePoint(a + w, d - E).ToPoint(), 0, j, 0);
    face->AddQuarterEllipse(a + G, d - 2 * t + E, iw, ih, 1, false, 0, j, 0);
    face->AddEdge(CDoublePoint(a + G, b + t).ToPoint(), 0, j, 0);
    face->AddQuarterEllipse(a + G, b + E, iw, ih, 2, false, 0, j, 0);
    face->AddEdge(CDoublePoint(c - w, b + E).ToPoint(), 0, j, 0);
    face->AddQuarterEllipse(c - 2 * w + G, b + E, iw, ih, 3, false, 0, j, 0);
  } else {
    face->AddMoveTo(CDoublePoint(c - G, b + E).ToPoint());
    face->AddEdge(CDoublePoint(c - G, d - E).ToPoint(), 0, j, 0);
    face->AddEdge(CDoublePoint(a + G, d - E).ToPoint(), 0, j, 0);
    face->AddEdge(CDoublePoint(a + G, b + E).ToPoint(), 0, j, 0);
    face->AddEdge(CDoublePoint(c - G, b + E).ToPoint(), 0, j, 0);
  }
}

void CShapeWithStyle::BuildBevel(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, LONG g, LONG h, int line, int fill0,
                                 int fill1) {
  const LONG mx = ClampRound((double(a) + c) / 2), my = ClampRound((double(b) + d) / 2);
  e = Clamped(e, a, mx);
  f = Clamped(f, b, my);
  g = Clamped(g, a, c);
  h = Clamped(h, b, d);
  const LONG e2 = ClampRound(double(a) + c - e), f2 = ClampRound(double(b) + d - f);
  // Without a top and bottom face (b == f) the box strokes these edges itself. Otherwise the faces
  // below carry the line, and stroking here would draw it twice. sideLine follows the same rule
  // for a == e.
  const int topLine = b == f ? line : 0;
  const int sideLine = a == e ? line : 0;
  AddMoveTo(a, b);
  AddEdge(c, b, topLine, fill0, fill1);
  AddEdge(c, d, sideLine, fill0, fill1);
  AddEdge(a, d, topLine, fill0, fill1);
  AddEdge(a, b, sideLine, fill0, fill1);

  const bool hasFill = fill0 != 0 || fill1 != 0;
  CShapeCore* core = GetShapeCore();
  IStyleDocument* doc = core ? core->GetStyleDocument() : nullptr;
  // Without a fill on the front the faces get fill 0 and show only their lines; no style is added
  // to the array.
  auto solid = [&](const CColor& colour) { return hasFill ? GetFillStyles().AddSolidFill(doc, colour) : 0; };
  // The side faces need some width, and either a shade to show or a line to draw. With the handle
  // at the middle the alpha is 0, so without a line the faces would be invisible.
  if (a != e && ((hasFill && g != mx) || line != 0)) {
    // The two sides get opposite tints of equal strength. For a = 0, c = 2000 and g = 1500 the
    // left face is black with alpha 128 and the right one white with alpha 128; g = 500 swaps the
    // colours.
    const CColor left = g > mx ? WithAlpha(kBlack, AlphaOf(double(g) - mx, double(c) - mx)) : WithAlpha(kWhite, AlphaOf(double(mx) - g, double(mx) - a));
    const CColor right = g > mx ? WithAlpha(kWhite, AlphaOf(double(g) - mx, double(c) - mx)) : WithAlpha(kBlack, AlphaOf(double(mx) - g, double(mx) - a));
    const int li = solid(left), ri = solid(right);
    // The four faces run the same way round, so the shade sits in fill slot 0 for all of them.
    if (CShapeWithStyle* face = NewFace(*this)) AddPolyline(*face, {{a, b}, {e, f}, {e, f2}, {a, d}, {a, b}}, line, li, 0);
    if (CShapeWithStyle* face = NewFace(*this)) AddPolyline(*face, {{c, d}, {e2, f2}, {e2, f}, {c, b}, {c, d}}, line, ri, 0);
  }
  if (b != f && ((hasFill && h != my) || line != 0)) {
    const CColor top = h > my ? WithAlpha(kBlack, AlphaOf(double(h) - my, double(d) - my)) : WithAlpha(kWhite, AlphaOf(double(my) - h, double(my) - b));
    const CColor bottom = h > my ? WithAlpha(kWhite, AlphaOf(double(h) - my, double(d) - my)) : WithAlpha(kBlack, AlphaOf(double(my) - h, double(my) - b));
    const int ti = solid(top), bi = solid(bottom);
    if (CShapeWithStyle* face = NewFace(*this)) AddPolyline(*face, {{a, b}, {c, b}, {e2, f}, {e, f}, {a, b}}, line, ti, 0);
    if (CShapeWithStyle* face = NewFace(*this)) AddPolyline(*face, {{c, d}, {a, d}, {e, f2}, {e2, f2}, {c, d}}, line, bi, 0);
  }
}

void CShapeWithStyle::BuildCube(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, LONG g, LONG h, LONG lx, LONG ly,
                                int line, int fill0, int fill1) {
  const LONG mx = ClampRound((double(a) + c) / 2), my = ClampRound((double(b) + d) / 2);
  e = Clamped(e, a, c);
  g = Clamped(g, a, c);
  lx = Clamped(lx, a, c);
  f = Clamped(f, b, d);
  h = Clamped(h, b, d);
  ly = Clamped(ly, b, d);
  // U is the mean of the front height d - f and the rear height h - b, X the mean of the two
  // widths. They turn the side and top faces into parallelograms for the texture, even where the
  // drawn face is not one. With b = 0, f = 400, d = 2000 and h = 1400, U is 1500.
  const double U = (double(d) + h - b - f) / 2, X = (double(c) + g - a - e) / 2;
  auto P = [](double x, double y) { return CDoublePoint(x, y); };
  // The quad the texture is taken from. faceFill reads it by reference at the time of each call,
  // so it has to be settled before a face asks for its fill.
  CDoublePoint q[4] = {P(e, f), P(c, f), P(c, d), P(e, d)};
  const CDoublePoint leftQuad[4] = {P(a, b), P(e, d - U), P(e, d), P(a, b + U)};
  const CDoublePoint topQuad[4] = {P(a, b), P(a + X, b), P(c, f), P(c - X, f)};

  if (c != e && d != f) {
    AddMoveTo(e, f);
    AddEdge(c, f, b == f ? line : 0, fill0, fill1);
    AddEdge(c, d, line, fill0, fill1);
    AddEdge(e, d, line, fill0, fill1);
    AddEdge(e, f, a == e ? line : 0, fill0, fill1);
  } else {
    // Without a front face the left quad becomes the source, so the left face is mapped onto
    // itself and keeps the fill as it was.
    std::copy(leftQuad, leftQuad + 4, q);
  }

  // A copy of a textured front fill mapped onto a side face.
  auto faceFill = [&](const CDoublePoint quad[4]) {
    CFillStyle* front = GetFillStyle(fill0);
    // A solid colour looks the same on every face, so the front's own index is reused and no style
    // is added.
    if (!front || front->IsSolid()) return fill0;
    auto* copy = DYNAMIC_DOWNCAST(CFillStyle, front->Clone(&GetFillStyles()));
    if (!copy) return fill0;
    CMatrix3 map;
    CDoublePoint src[4];
    std::copy(q, q + 4, src);
    CDoublePoint dst[4];
    std::copy(quad, quad + 4, dst);
    map.SetFromQuad(src, dst);
    const CMatrix3* own = front->GetMatrix();
    copy->SetMatrix(own ? own->Multiply(map) : map);
    return GetFillStyles().AddStyle(copy, false);
  };

  // The left face is missing when it has no width, or when neither its front nor its rear edge has
  // any height.
  const bool leftDegenerate = a == e || (d == f && b == h);
  if (!leftDegenerate) {
    // The fill is made before the face, and the line goes on this face only if no shade follows
    // (lx == mx). Otherwise the shade face below carries the line, so the outline is stroked once.
    const int f0 = faceFill(leftQuad);
    if (CShapeWithStyle* face = NewFace(*this))
      AddPolyline(*face, {{e, f}, {e, d}, {a, h}, {a, b}, {e, f}}, lx == mx ? line : 0, f0, fill1);
  } else {
    std::copy(topQuad, topQuad + 4, q);
  }
  if ((c != e || a != g) && b != f) {
    const int f0 = faceFill(topQuad);
    if (CShapeWithStyle* face = NewFace(*this))
      AddPolyline(*face, {{e, f}, {a, b}, {g, b}, {c, f}, {e, f}}, ly == my ? line : 0, f0, fill1);
  }
  CShapeCore* core = GetShapeCore();
  IStyleDocument* doc = core ? core->GetStyleDocument() : nullptr;
  // The same conditions as for the textured left face, plus a light handle off the middle. The
  // shade repeats that face's outline and is added after it.
  if (lx != mx && a != e && (d != f || b != h)) {
    const CColor shade =
        lx > mx ? WithAlpha(kBlack, AlphaOf(double(lx) - mx, double(c) - mx)) : WithAlpha(kWhite, AlphaOf(double(mx) - lx, double(mx) - a));
    const int s = GetFillStyles().AddSolidFill(doc, shade);
    if (CShapeWithStyle* face = NewFace(*this)) AddPolyline(*face, {{e, f}, {e, d}, {a, h}, {a, b}, {e, f}}, line, s, 0);
  }
  if (!(ly == my || (c == e && a == g) || b == f)) {
    const CColor shade =
        ly > my ? WithAlpha(kBlack, AlphaOf(double(ly) - my, double(d) - my)) : WithAlpha(kWhite, AlphaOf(double(my) - ly, double(my) - b));
    const int s = GetFillStyles().AddSolidFill(doc, shade);
    if (CShapeWithStyle* face = NewFace(*this)) AddPolyline(*face, {{e, f}, {a, b}, {g, b}, {c, f}, {e, f}}, line, s, 0);
  }
}
