// Ready-made outlines appended to a part: ellipses, the outlines of the auto
// shapes, and the tracing of bitmap glyph masks. Integer twips in, doubles
// inside, every point rounded with ClampRound.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/outline_builders.h"
#include "geometry/shape_records.h"

using outline::AddPolyline;
using outline::Clamped;

namespace {

constexpr double kCircleFactor = 0.5522847498307936;  // 4 (sqrt 2 - 1) / 3
constexpr double kPi = 3.14159265358979323846;
// Star points and polygon sides come from a stored count; beyond this many
// the outline is not worth drawing and would only cost time and memory.
constexpr int kMaxOutlineCorners = 1000;

CPoint Pt(double x, double y) { return CDoublePoint(x, y).ToPoint(); }

}  // namespace

// The box x, y, w, h is that of the whole ellipse, not of the quarter. Quarter 0 runs from the c
// side's extreme point to the bottom, and 1, 2 and 3 carry on clockwise on screen, each starting
// where the previous one ended. With `move` false the pen must already be at the start. A negative
// w or h mirrors the arc.
void CShapeRecords::AddQuarterEllipse(double x, double y, double w, double h, int quarter, bool move, int line,
                                      int fill0, int fill1) {
  const double k = kCircleFactor;
  const double hw = w / 2, hh = h / 2;
  const double cx = x + hw, cy = y + hh;
  // Start, control 0, control 1, end in unit terms around the centre.
  struct Q {
    double sx, sy, c0x, c0y, c1x, c1y, ex, ey;
  };
  // Signs only: the control columns say in which direction a control point lies, and its distance
  // is worked out below.
  static const Q kQuarters[4] = {
      {1, 0, 1, 1, 1, 1, 0, 1},
      {0, 1, -1, 1, -1, 1, -1, 0},
      {-1, 0, -1, -1, -1, -1, 0, -1},
      {0, -1, 1, -1, 1, -1, 1, 0},
  };
  // The second modulo brings negative quarters into range: -1 selects quarter 3.
  const Q& q = kQuarters[((quarter % 4) + 4) % 4];
  // The control points lie k half-axes along the tangents of the ends.
  const double c0x = q.sx != 0 ? q.sx : q.c0x * k, c0y = q.sy != 0 ? q.sy : q.c0y * k;
  // Each control point shares one coordinate with its end point and takes k for the other. Quarter
  // 0 starts at (1, 0) and ends at (0, 1), so its controls are (1, k) and (k, 1).
  const double c1x = q.ex != 0 ? q.ex : q.c1x * k, c1y = q.ey != 0 ? q.ey : q.c1y * k;
  if (move) AddMoveTo(Pt(cx + q.sx * hw, cy + q.sy * hh));
  // AddCubicEdge takes the end point first and then the two control points.
  AddCubicEdge(Pt(cx + q.ex * hw, cy + q.ey * hh), Pt(cx + c0x * hw, cy + c0y * hh), Pt(cx + c1x * hw, cy + c1y * hh),
               line, fill0, fill1);
}

// Only the first quarter moves the pen. The others start at the end of the one before, and as
// shared ends are computed from the same terms, the contour closes exactly after rounding.
void CShapeRecords::AddEllipse(LONG left, LONG top, LONG right, LONG bottom, int line, int fill0, int fill1) {
  const double w = double(right) - left, h = double(bottom) - top;
  for (int q = 0; q < 4; ++q) AddQuarterEllipse(left, top, w, h, q, q == 0, line, fill0, fill1);
}

// The handle (e, f) marks where the rounding of the top left corner ends; the same radii serve all
// four corners.
void CShapeRecords::AddRoundRectOutline(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, int line, int fill0,
                                        int fill1) {
  // The corners below assume a <= c and b <= d, so a mirrored box is put in order first.
  if (a > c) std::swap(a, c);
  if (b > d) std::swap(b, d);
  const LONG mx = ClampRound((double(a) + c) / 2), my = ClampRound((double(b) + d) / 2);
  // A handle beyond the middle is mirrored back: with a = 0, c = 1000 and e = 800 it counts as
  // 200, so the radii cannot pass half the box.
  if (e > mx) e = ClampRound(double(a) + c - e);
  if (f > my) f = ClampRound(double(b) + d - f);
  e = std::min(e, mx);
  f = std::min(f, my);
  // dx and dy are the full width and height of the corner ellipse, twice the handle's distance: e
  // = 200 with a = 0 gives 400. A handle outside the box means square corners.
  const double dx = e < a ? 0.0 : 2.0 * (double(e) - a);
  const double dy = f < b ? 0.0 : 2.0 * (double(f) - b);
  // Half of a 45-degree arc. Odd multiples of t are the control angles, even ones the arc ends.
  const double t = kPi / 8;
  const double ct = std::cos(t);
  // One corner: two 45-degree quadratic arcs of the corner ellipse, raised
  // to cubics at once.
  auto corner = [&](double cx, double cy, int i0) {
    // i0 is the first arc's end in steps of t. The bottom right corner passes 2 and so ends its
    // arcs at 45 and 90 degrees, with controls at 22.5 and 67.5. Dividing by ct moves a control
    // out to where the tangents of both ends meet: for radius 100 that is about 108.2 from the
    // centre.
    for (int i = i0; i <= i0 + 2; i += 2) {
      const CPoint end = Pt(cx + dx / 2 * std::cos(i * t), cy + dy / 2 * std::sin(i * t));
      const CPoint control = Pt(cx + dx / 2 * std::cos((i - 1) * t) / ct, cy + dy / 2 * std::sin((i - 1) * t) / ct);
      AddCurveEdge(end, control, line, fill0, fill1, true);
    }
  };
  // Starts on the right edge and runs clockwise on screen. Each straight edge ends where the next
  // corner's arc begins, which `corner` takes for granted.
  AddMoveTo(c, ClampRound(b + dy / 2));
  AddEdge(c, ClampRound(d - dy / 2), line, fill0, fill1);
  corner(c - dx / 2, d - dy / 2, 2);
  AddEdge(ClampRound(a + dx / 2), d, line, fill0, fill1);
  corner(a + dx / 2, d - dy / 2, 6);
  AddEdge(a, ClampRound(b + dy / 2), line, fill0, fill1);
  corner(a + dx / 2, b + dy / 2, 10);
  AddEdge(ClampRound(c - dx / 2), b, line, fill0, fill1);
  corner(c - dx / 2, b + dy / 2, 14);
}

// (e, f) is the notch between the lobes. Each lobe is the upper half of an ellipse 2 * (f - b)
// high, and two curves lead from the outer ends of the lobes to the tip (e, d).
void CShapeRecords::AddHeartOutline(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, int line, int fill0, int fill1) {
  const LONG my = ClampRound((double(b) + d) / 2);
  e = Clamped(e, a, c);
  f = Clamped(f, b, my);
  const double h = 2.0 * (double(f) - b);
  AddQuarterEllipse(a, b, double(e) - a, h, 2, true, line, fill0, fill1);
  AddQuarterEllipse(a, b, double(e) - a, h, 3, false, line, fill0, fill1);
  AddQuarterEllipse(e, b, double(c) - e, h, 2, false, line, fill0, fill1);
  AddQuarterEllipse(e, b, double(c) - e, h, 3, false, line, fill0, fill1);
  // The controls sit straight below the outer ends of the lobes, so the lower curves leave them
  // vertically and join without a kink. For b = 0 and f = 250, cy is 500. Limiting f to the upper
  // half keeps the controls from dropping below the tip.
  const LONG cy = ClampRound(2.0 * f - b);
  AddCurveEdge({e, d}, {c, cy}, line, fill0, fill1, true);
  AddCurveEdge({a, f}, {a, cy}, line, fill0, fill1, true);
}

// e is where the head begins and f the top of the shaft; g mirrors f about the middle, so one
// handle sets both sides of the shaft. The first point is repeated to close the outline.
void CShapeRecords::AddArrowOutline(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, int line, int fill0, int fill1) {
  const LONG my = ClampRound((double(b) + d) / 2);
  e = Clamped(e, a, c);
  f = Clamped(f, b, my);
  const LONG g = ClampRound(double(b) + d - f);
  AddPolyline(*this, {{a, f}, {e, f}, {e, b}, {c, my}, {e, d}, {e, g}, {a, g}, {a, f}}, line, fill0, fill1);
}

void CShapeRecords::AddNotchedArrowOutline(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, int line, int fill0,
                                           int fill1) {
  const LONG my = ClampRound((double(b) + d) / 2);
  e = Clamped(e, a, c);
  f = Clamped(f, b, my);
  const LONG g = ClampRound(double(b) + d - f);
  const double height = double(d) - b;
  // The notch depth gives the tail the slope of the head. With a height of 400, a shaft 200 high
  // and a head 300 long it is 200 * 300 / 400 = 150: the head recedes 300 over half the height,
  // the notch 150 over half the shaft. A flat box has no slope and gets no notch.
  const LONG n = IsNearZero(height) ? 0 : ClampRound((double(b) + d - 2.0 * f) * (double(c) - e) / height);
  AddPolyline(*this, {{a, f}, {e, f}, {e, b}, {c, my}, {e, d}, {e, g}, {a, g}, {ClampRound(double(a) + n), my}, {a, f}},
              line, fill0, fill1);
}

void CShapeRecords::AddTwoWayArrowOutline(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, int line, int fill0,
                                          int fill1) {
  const LONG mx = ClampRound((double(a) + c) / 2), my = ClampRound((double(b) + d) / 2);
  // The handle stays in the upper left quarter; e2 and f2 mirror it, so the two heads cannot
  // overlap.
  e = Clamped(e, a, mx);
  f = Clamped(f, b, my);
  const LONG e2 = ClampRound(double(a) + c - e), f2 = ClampRound(double(b) + d - f);
  AddPolyline(*this,
              {{a, my}, {e, b}, {e, f}, {e2, f}, {e2, b}, {c, my}, {e2, d}, {e2, f2}, {e, f2}, {e, d}, {a, my}}, line,
              fill0, fill1);
}

void CShapeRecords::AddPolygonOutline(LONG a, LONG b, LONG c, LONG d, double startAngle, int sides, int line,
                                      int fill0, int fill1) {
  // A count below 3 draws a triangle; a huge stored count stops at the limit.
  const int n = std::clamp(sides, 3, kMaxOutlineCorners);
  const double w = double(c) - a, h = double(d) - b;
  // Corners lie on the ellipse that fills the box, and the step i == n leads back to the start to
  // close the outline. Four sides with a start angle of 0 give the middles of the right, bottom,
  // left and top sides.
  for (int i = 0; i <= n; ++i) {
    const double angle = i * 2 * kPi / n + startAngle;
    const CPoint p = Pt((std::cos(angle) + 1) / 2 * w + a, (std::sin(angle) + 1) / 2 * h + b);
    if (i == 0) AddMoveTo(p);
    else AddEdge(p, line, fill0, fill1);
  }
}

void CShapeRecords::AddStarOutline(LONG a, LONG b, LONG c, LONG d, double innerRatio, double outerAngle,
                                   double innerAngle, int points, int line, int fill0, int fill1) {
  const int n = std::clamp(points, 3, kMaxOutlineCorners);
  const double w = double(c) - a, h = double(d) - b;
  for (int i = 0; i <= n; ++i) {
    // i % n makes the closing corner use the very angle of the first, so both round to the same
    // point.
    const double u = double(i % n) * 2 / n;
    const double ao = u * kPi + outerAngle;
    const CPoint outer = Pt((std::cos(ao) + 1) / 2 * w + a, (std::sin(ao) + 1) / 2 * h + b);
    if (i == 0) AddMoveTo(outer);
    else AddEdge(outer, line, fill0, fill1);
    if (i < n) {
      // Inner corners have an angle offset of their own rather than lying halfway by themselves.
      // For five points the step is 72 degrees, so an inner angle 36 degrees past the outer one
      // gives an even star.
      const double ai = u * kPi + innerAngle;
      AddEdge(Pt((innerRatio * std::cos(ai) + 1) / 2 * w + a, (innerRatio * std::sin(ai) + 1) / 2 * h + b), line, fill0,
              fill1);
    }
  }
}

// ---- bitmap glyph masks ---------------------------------------------------------------

namespace {

// Bits, so that one byte per pixel records which of its sides have been traced.
enum : BYTE { kSideLeft = 1, kSideTop = 2, kSideRight = 4, kSideBottom = 8 };

// Neighbour offsets for directions 0 west .. 7 south-west, clockwise on
// screen from west through north.
constexpr int kDx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Follows the boundary of pixels with value 1; other values count as outside. The mask is borrowed
// and must outlive the tracer. `visited` is shared by all outlines of a mask, which is how a
// finished one is recognized.
struct MaskTracer {
  const BYTE* mask;
  int width;
  int height;
  std::vector<BYTE> visited;

  BYTE At(int x, int y) const {
    // Pixels beyond the border read as 0, so glyphs touching the border still get closed outlines.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return mask[size_t(y) * size_t(width) + size_t(x)];
  }
  bool IsOne(int x, int y) const { return At(x, y) == 1; }
  // Has no range check, unlike At: call it only for a pixel known to be inside.
  BYTE& Visited(int x, int y) { return visited[size_t(y) * size_t(width) + size_t(x)]; }

  // Traces the outline that starts at the left side of (x, y) and appends
  // its corner points. The walk is bounded by the sides: each side is traced
  // once, so it ends within 4 * width * height steps.
  void Trace(int x, int y, std::vector<CDoublePoint>& pts) {
    int incoming = 0;  // entered from the west
    int lastKind = -1;
    // Marks a side; false when it was traced already.
    auto mark = [&](BYTE side) {
      BYTE& v = Visited(x, y);
      // Meeting a side that was traced before means the outline has closed, and Trace returns.
      if (v & side) return false;
      v |= side;
      return true;
    };
    auto add = [&](int kind, double px, double py) {
      // Consecutive points on sides of the same kind are collinear, so the later one replaces the
      // earlier: a straight edge of ten pixels yields one end point, not ten.
      if (kind == lastKind && !pts.empty()) pts.back() = {px, py};
      else pts.push_back({px, py});
      lastKind = kind;
    };
    const size_t limit = size_t(width) * size_t(height) * 8 + 8;
    for (size_t step = 0; step < limit; ++step) {
      // Holds only at the first step, where the west neighbour is outside. After a move `incoming`
      // points back at the pixel just left, which is a 1.
      if (!IsOne(x + kDx[incoming], y + kDy[incoming])) {
        if (!mark(kSideLeft)) return;
        add(-1, x, y);
        add(0, x, y + 1);
      }
      bool moved = false;
      // Looks round the pixel counter-clockwise, starting next to the pixel it came from, and
      // marks the open sides it passes. A lone pixel at (0, 0) gives (0, 0), (0, 1), (1, 1), (1,
      // 0), (0, 0). The eighth look is the way back, which lets the walk leave a one-pixel-wide
      // dead end.
      for (int k = 1; k <= 8; ++k) {
        const int dir = ((incoming - k) % 8 + 8) % 8;
        if (IsOne(x + kDx[dir], y + kDy[dir])) {
          x += kDx[dir];
          y += kDy[dir];
          // Flipping bit 2 gives the opposite direction: east (4) becomes west (0), south-west (7)
          // becomes north-east (3).
          incoming = dir ^ 4;
          moved = true;
          break;
        }
        switch (dir) {
          case 0:
            if (!mark(kSideLeft)) return;
            add(0, x, y + 1);
            break;
          case 2:
            if (!mark(kSideTop)) return;
            add(2, x, y);
            break;
          case 4:
            if (!mark(kSideRight)) return;
            add(4, x + 1, y);
            break;
          case 6:
            if (!mark(kSideBottom)) return;
            add(6, x + 1, y + 1);
            break;
          default:
            break;
        }
      }
      if (!moved) return;
    }
  }
};

}  // namespace

void CShapeRecords::AddMaskOutlines(const BYTE* mask, int width, int height, double x0, double y0, double scale,
                                    CDoubleRect& bounds, bool cornerNotch) {
  if (!mask || width <= 0 || height <= 0) return;
  MaskTracer tracer{mask, width, height, std::vector<BYTE>(size_t(width) * size_t(height), 0)};
  bool first = true;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // An outline starts at an open left side not yet traced. This finds holes too, since the
      // pixel to the right of a hole has one. IsOne is tested first so that Visited gets a valid
      // position.
      if (!tracer.IsOne(x, y) || tracer.IsOne(x - 1, y) || (tracer.Visited(x, y) & kSideLeft)) continue;
      std::vector<CDoublePoint> pts;
      tracer.Trace(x, y, pts);
      if (pts.empty()) continue;
      if (cornerNotch && pts.size() > 2) {
        std::vector<CDoublePoint> notched;
        const size_t n = pts.size();
        // The trace ends on the corner it started from, so the last point is skipped and the
        // predecessor of corner 0 is at n - 2.
        for (size_t i = 0; i + 1 < n; ++i) {
          const CDoublePoint& p = pts[i];
          const CDoublePoint& prev = pts[i == 0 ? n - 2 : i - 1];
          const CDoublePoint& next = pts[i + 1];
          // The pixel diagonally inside the corner.
          const double sx = (prev.x < p.x || next.x < p.x) ? -1 : 1;
          const double sy = (prev.y < p.y || next.y < p.y) ? -1 : 1;
          // Half a pixel along both axes lands inside the diagonal pixel, and floor gives its
          // index. A corner at (5, 5) with neighbours (5, 2) and (9, 5) looks at pixel (5, 4).
          const int ix = int(std::floor(p.x + (sx < 0 ? -0.5 : 0.5)));
          const int iy = int(std::floor(p.y + (sy < 0 ? -0.5 : 0.5)));
          const BYTE v = tracer.At(ix, iy);
          // Such a value sets the size of the notch: 2 means half a pixel, 3 a quarter. The upper
          // bound keeps the shift within 30 bits. For the corner at (5, 5) a value of 2 gives (5,
          // 4.5), (5.5, 4.5), (5.5, 5).
          if (v >= 2 && v < 32) {
            const double step = 1.0 / double(1u << (v - 1));
            const CDoublePoint moved(p.x + sx * step, p.y + sy * step);
            // The corner becomes a small step of that size.
            const CDoublePoint inPt = prev.x == p.x ? CDoublePoint(p.x, moved.y) : CDoublePoint(moved.x, p.y);
            const CDoublePoint outPt = next.x == p.x ? CDoublePoint(p.x, moved.y) : CDoublePoint(moved.x, p.y);
            notched.push_back(inPt);
            notched.push_back(moved);
            notched.push_back(outPt);
          } else {
            notched.push_back(p);
          }
        }
        notched.push_back(pts.back());
        pts.swap(notched);
      }
      for (size_t i = 0; i < pts.size(); ++i) {
        const CDoublePoint q((pts[i].x + x0) * scale, (pts[i].y - y0) * scale);
        // The first point replaces whatever the caller had in `bounds`, later ones extend it. If
        // no outline is found, it stays untouched. It is built from unrounded points.
        if (first) {
          bounds = CDoubleRect(q);
          first = false;
        } else {
          bounds.UnionWith(CDoubleRect(q));
        }
        if (i == 0) AddMoveTo(q.ToPoint());
        else AddEdge(q.ToPoint(), 0, 1, 0);
      }
    }
  }
}
