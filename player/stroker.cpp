// Edge emission and stroke outlines.
#include <cstdlib>

#include "player/shape_parser.h"

namespace {

// Bounds the nested splitting in AddRec, counted in m_depth. At the limit a curve that still needs
// a vertical split emits nothing, while a piece that still straddles the clip is emitted as it is.
constexpr int kMaxSplitDepth = 16;

// Edge records hold 16-bit coordinates, so Emit passes every value through here before narrowing
// it.
int32_t Clamp16(int32_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

SFixedPoint P0(const SCurve& c) { return {c.x0, c.y0}; }
SFixedPoint P2(const SCurve& c) { return {c.x2, c.y2}; }
SFixedPoint Ctl(const SCurve& c) { return {c.cx, c.cy}; }
SFixedPoint Add(SFixedPoint a, SFixedPoint b) { return {a.x + b.x, a.y + b.y}; }
SFixedPoint Sub(SFixedPoint a, SFixedPoint b) { return {a.x - b.x, a.y - b.y}; }
// The sum is taken in 64 bits so that two large coordinates cannot overflow. The shift rounds
// downwards: -3 and 0 give -2.
SFixedPoint Mid(SFixedPoint a, SFixedPoint b) { return {int32_t((int64_t(a.x) + b.x) >> 1), int32_t((int64_t(a.y) + b.y) >> 1)}; }

// Turns a piece that lies wholly to one side into a vertical line at x. The rows it crosses are
// kept, because a fill that begins at that edge still has to begin somewhere within the region.
void ClampToVertical(SCurve& q, int32_t x) {
  int32_t y0 = q.y0, y2 = q.y2;
  if (y0 < -32000) y0 = -32000;
  if (y2 > 32000) y2 = 32000;
  q.x0 = q.cx = q.x2 = x;
  q.y0 = y0;
  q.y2 = y2;
  q.cy = int32_t((int64_t(y0) + y2) / 2);
  q.isLine = true;
}

// Looks at the ends only, so a curve that loops back to its start counts too. For AddRec a half
// like this means that further halving in whole units leads nowhere.
bool Degenerate(const SCurve& c) { return c.x0 == c.x2 && c.y0 == c.y2; }

void ClampInto(SCurve& q, const SFixedRect& clip) {
  auto cx = [&](int32_t& v) { v = v < clip.xlo ? clip.xlo : (v > clip.xhi ? clip.xhi : v); };
  auto cy = [&](int32_t& v) { v = v < clip.ylo ? clip.ylo : (v > clip.yhi ? clip.yhi : v); };
  cx(q.x0);
  cx(q.x2);
  cy(q.y0);
  cy(q.y2);
  cx(q.cx);
  cy(q.cy);
}

}  // namespace

// ---------------------------------------------------------------- edge sink

void SEdgeSink::Add(const SCurve& q, const SFixedRect* clip, SFillRecord* fill0, SFillRecord* fill1, uint8_t rule) {
  // The fills and the rule are kept in members so that all the pieces AddRec splits off share them
  // without passing them down the recursion.
  m_fill0 = fill0;
  m_fill1 = fill1;
  m_rule = rule;
  AddRec(q, clip);
}

// Takes the curve by value because it edits the control point. The stages are ordered: first the
// curve is made monotone in y, then tall curves are cut, then the clip or the coordinate range is
// applied, and Emit stores what is left.
void SEdgeSink::AddRec(SCurve q, const SFixedRect* clip) {
  const int32_t ylo = q.y0 < q.y2 ? q.y0 : q.y2;
  const int32_t yhi = q.y0 < q.y2 ? q.y2 : q.y0;
  if (!q.isLine) {
    bool split = false;
    if (q.cy < ylo) {
      // An overshoot of one or two units is flattened instead of split. With y0 = 0 and y2 = 10, a
      // control at 12 becomes 10, but one at 13 splits the curve.
      if (ylo - q.cy < 3) {
        q.cy = ylo;
      } else {
        split = true;
      }
    } else if (q.cy > yhi) {
      if (q.cy - yhi < 3) {
        q.cy = yhi;
      } else {
        split = true;
      }
    }
    if (split) {
      if (m_depth + 1 > kMaxSplitDepth) return;
      // The curve turns where its vertical derivative is zero, at t = (y0 - cy) / (y0 - 2cy + y2)
      // in 16.16. For y0 = 0, cy = 200, y2 = 100 that is -200 / -300, or 43690, about two thirds.
      const int64_t den = int64_t(q.y0) + q.y2 - 2 * int64_t(q.cy);
      int32_t t = den == 0 ? 0x8000 : int32_t(((int64_t(q.y0) - q.cy) << 16) / den);
      // A split at either end would give an empty piece and the same curve again, so the middle is
      // used instead.
      if (t <= 0 || t >= 0x10000) t = 0x8000;
      SCurve a, b;
      SplitAt(q, t, a, b);
      ++m_depth;
      AddRec(a, clip);
      AddRec(b, clip);
      --m_depth;
      return;
    }
    // Curves taller than 256 units are halved until each piece is short. Lines skip this whole
    // block.
    if (yhi - ylo > 256) {
      if (m_depth + 1 > kMaxSplitDepth) return;
      SCurve a, b;
      SplitHalf(q, a, b);
      ++m_depth;
      AddRec(a, clip);
      AddRec(b, clip);
      --m_depth;
      return;
    }
  }
  // A horizontal piece crosses no row and so yields no edge.
  if (q.y0 == q.y2) return;
  if (clip) {
    const SFixedRect b = CurveBounds(q);
    // Pieces wholly above or below the clip touch none of its rows and can go. Those to the left
    // or right cannot, and are handled below.
    if (clip->ylo >= b.yhi || b.ylo >= clip->yhi) return;
    if (b.xlo >= clip->xlo && b.xhi <= clip->xhi && b.ylo >= clip->ylo && b.yhi <= clip->yhi) {
      Emit(q);
      return;
    }
    if (clip->xlo >= b.xhi || b.xlo >= clip->xhi) {
      ClampToVertical(q, clip->xlo >= b.xhi ? clip->xlo : clip->xhi);
      // Both ends are held against both limits because the piece may run upwards, with y0 greater
      // than y2.
      if (q.y0 < clip->ylo) q.y0 = clip->ylo;
      if (q.y2 > clip->yhi) q.y2 = clip->yhi;
      if (q.y0 > clip->yhi) q.y0 = clip->yhi;
      if (q.y2 < clip->ylo) q.y2 = clip->ylo;
      q.cy = int32_t((int64_t(q.y0) + q.y2) / 2);
      Emit(q);
      return;
    }
    // The piece straddles the border, so it is halved until each part falls into one of the cases
    // above or the depth runs out.
    if (m_depth <= 15) {
      SCurve a, b2;
      SplitHalf(q, a, b2);
      if (Degenerate(a) || Degenerate(b2)) {
        ClampInto(q, *clip);
        Emit(q);
        return;
      }
      ++m_depth;
      // On the last level the point shared by the two halves is pulled into the clip. Both halves
      // get the same point, so no gap opens between them.
      if (m_depth == kMaxSplitDepth) {
        int32_t x = a.x2 < clip->xlo ? clip->xlo : (a.x2 > clip->xhi ? clip->xhi : a.x2);
        int32_t y = a.y2 < clip->ylo ? clip->ylo : (a.y2 > clip->yhi ? clip->yhi : a.y2);
        a.x2 = b2.x0 = x;
        a.y2 = b2.y0 = y;
      }
      AddRec(a, clip);
      AddRec(b2, clip);
      --m_depth;
      return;
    }
    Emit(q);
    return;
  }
  // Reached only without a clip, since every path through the clip block returns. It brings big
  // shapes into the 16-bit range: pieces far above or below are dropped, those far to a side
  // become verticals at 32000 or -32000, and the rest are halved.
  if (m_large) {
    const SFixedRect b = CurveBounds(q);
    if (b.yhi < -16000 || b.ylo > 16000) return;
    if (b.xlo < -32000 || b.xhi > 32000 || b.ylo < -32000 || b.yhi >= 32001) {
      if (b.xhi < -16000) {
        ClampToVertical(q, -32000);
      } else if (b.xlo > 16000) {
        ClampToVertical(q, 32000);
      } else if (m_depth < kMaxSplitDepth) {
        SCurve a, b2;
        SplitHalf(q, a, b2);
        ++m_depth;
        AddRec(a, clip);
        AddRec(b2, clip);
        --m_depth;
        return;
      }
    }
  }
  Emit(q);
}

// Stores each edge pointing down, with y0 < y2, and keeps the original direction in dir. Without a
// context, a pool or a list, nothing is stored.
void SEdgeSink::Emit(const SCurve& in) {
  if (!m_ctx || !m_ctx->edgePool || !m_edges) return;
  SCurve q = in;
  int8_t dir = 1;
  if (q.y2 < q.y0) {
    q = ReverseCurve(q);
    dir = -1;
  }
  const int32_t y0 = Clamp16(q.y0), y2 = Clamp16(q.y2);
  // Clamping can bring both ends to one row: 40000 and 50000 both become 32767.
  if (y0 == y2) return;
  SRasterEdge* e = m_ctx->edgePool->New<SRasterEdge>();
  // When the pool yields no record the edge is dropped and the list stays as it was.
  if (!e) return;
  e->x0 = int16_t(Clamp16(q.x0));
  e->y0 = int16_t(y0);
  e->x2 = int16_t(Clamp16(q.x2));
  e->y2 = int16_t(y2);
  int32_t cy = Clamp16(q.cy);
  // Clamping the ends can leave the control outside them, so it is moved back between them to keep
  // the stored curve monotone in y.
  if (cy < y0) cy = y0;
  if (cy > y2) cy = y2;
  e->cx = int16_t(Clamp16(q.cx));
  e->cy = int16_t(cy);
  // Nearly flat curves are stored as lines, and the control then becomes the midpoint so that all
  // three points agree.
  e->isLine = (q.isLine || CurveFlatness(q) < 2) ? 1 : 0;
  if (e->isLine) {
    e->cx = int16_t((int32_t(e->x0) + e->x2) / 2);
    e->cy = int16_t((int32_t(e->y0) + e->y2) / 2);
  }
  e->dir = dir;
  e->rule = m_rule;
  e->fill0 = m_fill0;
  e->fill1 = m_fill1;
  // New edges go to the head, so the list runs in the reverse of the order of emission.
  e->next = *m_edges;
  *m_edges = e;
}

// ---------------------------------------------------------------- widths

int32_t ScaledLineWidth(const SFixedMatrix& m, int32_t width, uint16_t flags, bool antialias) {
  // Width 0 is a hairline: one pixel at every scale.
  if (width == 0) return antialias ? 4 : 1;
  // Bits 1 and 2 choose the scaling. Mode 2 follows only what the matrix does to a vertical
  // vector. Mode 3 ignores the matrix: 100 twips give 5 units, or 20 with antialiasing, where a
  // pixel has four units.
  const int s = (flags >> 1) & 3;
  int32_t w;
  if (s == 2) {
    w = VectorLength(MatrixTransformVector(m, {0, width}));
  } else if (s == 3) {
    w = antialias ? width / 5 : width / 20;
  } else {
    // The diagonal (width, width) is longer than width by the square root of 2, and 46341 / 65536
    // = 0.7071 takes that out again. Scaling by 2 in x and 1 in y turns a width of 100 into about
    // 158.
    w = FixedMul(VectorLength(MatrixTransformVector(m, {width, width})), 46341);
  }
  if (width > 0 && w < 1) w = 1;
  return w;
}

// ---------------------------------------------------------------- stroker

void SStroker::Init(const SRenderContext* ctx, SRasterEdge** edgeList) {
  m_sink.Init(ctx, edgeList);
  m_sink.SetLarge(false);
  m_antialias = ctx ? ctx->antialias : false;
  // A null colour means that no stroke is open. AddSegment, AddStrokeEdge and FinishStroke then do
  // nothing until BeginStroke supplies one.
  m_colour = nullptr;
  m_depth = 0;
  m_started = false;
}

void SStroker::BeginStroke(int32_t width, SFillRecord* colour, uint16_t flags, uint16_t miterLimit) {
  m_started = false;
  const int32_t minimum = m_antialias ? 4 : 1;
  m_width = width > minimum ? width : minimum;
  // With antialiasing the width is at least 4, so the thin path serves only widths 1 to 3 without
  // antialiasing.
  m_thick = m_width > 3;
  m_colour = colour;
  m_flags = flags;
  m_miter = miterLimit;
  m_depth = 0;
}

// The outline edges of sides, joins and caps all pass through here into the sink, with the
// stroke's colour on one side and nothing on the other.
void SStroker::AddStrokeEdge(const SCurve& in) {
  if (!m_colour) return;
  SCurve c = in;
  if (m_antialias && (m_flags & 0x01)) {
    // Rounds the ends to whole pixels of four units: 5 becomes 4 and 6 becomes 8. The control
    // point is left alone.
    auto hint = [](int32_t v) { return (v + 2) & ~3; };
    c.x0 = hint(c.x0);
    c.y0 = hint(c.y0);
    c.x2 = hint(c.x2);
    c.y2 = hint(c.y2);
  }
  m_sink.ResetDepth();
  m_sink.Add(c, nullptr, m_colour, nullptr, 2);
}

void SStroker::AddStrokeLine(SFixedPoint p, SFixedPoint q) { AddStrokeEdge(MakeLine(p, q)); }

void SStroker::AddSegment(const SCurve& in) {
  if (!m_colour) return;
  SCurve c = in;
  // A segment without length has no direction to offset along. A curve whose ends meet but whose
  // control lies elsewhere is still stroked.
  if (c.x0 == c.x2 && c.y0 == c.y2 && (c.isLine || (c.cx == c.x0 && c.cy == c.y0))) return;
  if (m_thick) {
    if (m_antialias && c.isLine) {
      const bool vertical = c.x0 == c.x2 && std::abs(c.y2 - c.y0) > 12;
      const bool horizontal = c.y0 == c.y2 && std::abs(c.x2 - c.x0) > 12;
      auto snap = [this](int32_t v) {
        // Centres long upright or level lines so that both sides fall on pixel borders. At width 4
        // a centre of 5 moves to 6, with sides at 4 and 8; at width 8 it moves to 4, with sides at
        // 0 and 8.
        if (m_width == 4 || m_width == 12) return (v & ~3) | 2;
        if (m_width == 8) return (v + 2) & ~3;
        return v;
      };
      if (vertical) c.x0 = c.x2 = snap(c.x0);
      if (horizontal) c.y0 = c.y2 = snap(c.y0);
      if (vertical || horizontal) c = MakeLine(P0(c), P2(c));
    }
    StrokeThick(c);
  } else if (c.isLine) {
    SCurve l, r;
    ThinSides(c, l, r);
    EmitThin(l, r, P0(c), P2(c));
  } else {
    StrokeThinCurve(c, 0);
  }
}

void SStroker::StrokeThick(const SCurve& c) {
  // One offset curve per side follows a sharp bend badly, so such curves are halved up to five
  // times. This m_depth is the stroker's own, apart from the sink's.
  if (IsSharp(c) && m_depth < 5) {
    SCurve a, b;
    SplitHalf(c, a, b);
    ++m_depth;
    StrokeThick(a);
    StrokeThick(b);
    --m_depth;
    return;
  }
  const SFixedPoint p0 = P0(c), p2 = P2(c), ctl = Ctl(c);
  // The normal is the start tangent turned by a quarter: a line going right gets one pointing to
  // smaller y, the left side. A control lying on the end point gives no tangent, so the chord is
  // used.
  SFixedPoint n0 = (ctl == p0) ? SFixedPoint{c.y2 - c.y0, c.x0 - c.x2} : SFixedPoint{c.cy - c.y0, c.x0 - c.cx};
  SFixedPoint n2;
  if (c.isLine) {
    n2 = n0;
  } else {
    n2 = (ctl == p2) ? SFixedPoint{c.y2 - c.y0, c.x0 - c.x2} : SFixedPoint{c.y2 - c.cy, c.cx - c.x2};
  }
  NormalizeVector(n0, m_width / 2);
  NormalizeVector(n2, m_width / 2);
  const SFixedPoint l0 = Add(p0, n0), r0 = Sub(p0, n0), l2 = Add(p2, n2), r2 = Sub(p2, n2);
  if (c.isLine) {
    // The left side is emitted backwards and the right side forwards, so that together with the
    // joins and caps they run round the outline in one direction.
    AddStrokeLine(l2, l0);
    AddStrokeLine(r0, r2);
  } else {
    AddStrokeEdge(ReverseCurve(OffsetCurve(c, l0, l2)));
    AddStrokeEdge(OffsetCurve(c, r0, r2));
  }
  // The first segment has nothing to join yet. Its side points are kept for FinishStroke, which
  // closes the outline there.
  if (!m_started) {
    m_firstLeft = l0;
    m_firstPoint = p0;
    m_firstRight = r0;
    m_started = true;
  } else {
    // The argument order follows the outline: on the left from the new segment back to the last,
    // on the right from the last to the new.
    Join(l0, m_lastLeft, m_lastPoint);
    Join(m_lastRight, r0, m_lastPoint);
  }
  m_lastLeft = l2;
  m_lastPoint = p2;
  m_lastRight = r2;
}

// Connects a to b around centre on one side of a corner. It is called for both sides and works out
// from the angle which is the outer one; the inner side gets a plain line.
void SStroker::Join(SFixedPoint a, SFixedPoint b, SFixedPoint centre) {
  if (ApproxDistance(a, b) <= 2) {
    AddStrokeLine(a, b);
    return;
  }
  const int32_t turn = 360 << 16;
  int64_t alpha = PointAngle(a, &centre);
  const int64_t beta = PointAngle(b, &centre);
  while (alpha <= beta) alpha += turn;
  // alpha was raised above beta by whole turns, so d lies above 0 and at most at 360 degrees. More
  // than 180 marks the inner side, and less than one degree is not worth a shape.
  const int64_t d = alpha - beta;
  if (d < (1 << 16) || d > (180 << 16)) {
    AddStrokeLine(a, b);
    return;
  }
  const int join = m_flags & 0x30;
  if (join == 0x10) {
    AddStrokeLine(a, b);
    return;
  }
  if (join == 0x20) {
    // Mitre: m is the point, relative to centre, where the perpendiculars at u and v meet. For u =
    // (0,-10) and v = (10,0), o is 100 and m is (10,-10), the square corner. When o is 0 the two
    // are parallel and never meet.
    const SFixedPoint u = Sub(a, centre), v = Sub(b, centre);
    const int64_t o = int64_t(v.y) * u.x - int64_t(v.x) * u.y;
    if (o == 0) {
      AddStrokeLine(a, b);
      return;
    }
    const int64_t ux = u.x, uy = u.y, vx = v.x, vy = v.y;
    const int64_t mx = ((vy * uy - vx * vx - vy * vy) * uy + vy * ux * ux) / o;
    const int64_t my = (((vx - ux) * ux - uy * uy) * vx + vy * vy * ux) / o;
    auto sat = [](int64_t z) { return int32_t(z > INT32_MAX ? INT32_MAX : (z < INT32_MIN ? INT32_MIN : z)); };
    const SFixedPoint m{sat(mx), sat(my)};
    // The limit is a factor in 1/256 times half the width, hence the shift by 9: 768 (3.0) at
    // width 20 gives 30.
    const int32_t limit = int32_t((int64_t(m_miter) * m_width) >> 9);
    const int32_t r = VectorLength(m);
    if (r <= limit) {
      const SFixedPoint tip = Add(centre, m);
      AddStrokeLine(a, tip);
      AddStrokeLine(tip, b);
      return;
    }
    SFixedPoint q = Sub(m, u), p = Sub(m, v);
    const int32_t t = VectorLength(q), w = VectorLength(p);
    // Too long a tip is cut straight across at the limit. Taking r - limit off along m takes (r -
    // limit) * r / t off the side: r = 14, limit = 12 and t = 10 shorten it by 2, to 8.
    const int64_t s = int64_t(r - limit) * r;
    if (t > 0) NormalizeVector(q, sat(t - s / t));
    if (w > 0) NormalizeVector(p, sat(w - s / w));
    const SFixedPoint p1 = Add(a, q), p2 = Add(b, p);
    AddStrokeLine(a, p1);
    AddStrokeLine(p1, p2);
    AddStrokeLine(p2, b);
    return;
  }
  // Round.
  const int32_t deg45 = 45 << 16;
  // Counts arcs of about 45 degrees: 45 gives 1, 46 gives 2, 90 gives 2 and 180 gives 4.
  const int n = int((d + (44 << 16)) / deg45);
  const int32_t step = int32_t(d / (n > 0 ? n : 1));
  const int32_t cosv = FixedCos(-step / 2, 16, 16);
  // The control points lie outside the circle by 1 / cos(step / 2), so that the midpoint between
  // two neighbours falls on the circle.
  const int32_t r = FixedDiv(m_width / 2, cosv != 0 ? cosv : 1);
  SFixedPoint prev = a;
  SFixedPoint ctl[8];
  const int count = n > 8 ? 8 : (n < 1 ? 1 : n);
  for (int i = 0; i < count; ++i)
    ctl[i] = PolarPoint(r, int32_t(alpha - step / 2 - int64_t(i) * step), &centre);
  for (int i = 0; i < count; ++i) {
    // Curves meet midway between their controls, which keeps the outline smooth there. The last
    // one ends exactly at b, so rounding leaves no gap.
    const SFixedPoint end = (i + 1 < count) ? Mid(ctl[i], ctl[i + 1]) : b;
    AddStrokeEdge(MakeCurve(prev, ctl[i], end));
    prev = end;
  }
}

void SStroker::Cap(SFixedPoint a, SFixedPoint b, SFixedPoint centre, bool isStart) {
  // The start style sits in bits 6 and 7, the end style in bits 8 and 9: 1 is flat, 2 square, and
  // the others are drawn round.
  const int style = isStart ? (m_flags & 0xC0) >> 6 : (m_flags & 0x300) >> 8;
  if (ApproxDistance(a, b) <= 2 || style == 1) {
    AddStrokeLine(a, b);
    return;
  }
  const int32_t turn = 360 << 16;
  int64_t alpha = PointAngle(a, &centre);
  const int64_t beta = PointAngle(b, &centre);
  while (alpha <= beta) alpha += turn;
  if (style == 2) {
    // The corners of a square cap lie 45 and 135 degrees round from a. At width 20 the radius is
    // 10 / 0.7071, about 14, which puts them 10 units beyond the end.
    const int32_t r = FixedDiv(m_width / 2, FixedCos(-(45 << 16), 16, 16));
    const SFixedPoint c1 = PolarPoint(r, int32_t(alpha - (45 << 16)), &centre);
    const SFixedPoint c2 = PolarPoint(r, int32_t(alpha - (135 << 16)), &centre);
    AddStrokeLine(a, c1);
    AddStrokeLine(c1, c2);
    AddStrokeLine(c2, b);
    return;
  }
  const int32_t half45 = (45 << 16) / 2;
  const int32_t r = FixedDiv(m_width / 2, FixedCos(-half45, 16, 16));
  SFixedPoint ctl[4];
  // A round cap is built like a round join, but always from four arcs of 45 degrees.
  for (int i = 0; i < 4; ++i) ctl[i] = PolarPoint(r, int32_t(alpha - half45 - int64_t(i) * (45 << 16)), &centre);
  SFixedPoint prev = a;
  for (int i = 0; i < 4; ++i) {
    const SFixedPoint end = i < 3 ? Mid(ctl[i], ctl[i + 1]) : b;
    AddStrokeEdge(MakeCurve(prev, ctl[i], end));
    prev = end;
  }
}

void SStroker::FinishStroke() {
  if (!m_colour) return;
  if (m_started) {
    // Flag 0x400 keeps a path open even when it returns to its first point. Closed paths get a
    // join there, open ones a cap at each end.
    const bool closed = m_firstPoint == m_lastPoint && !(m_flags & 0x400);
    if (m_thick) {
      if (closed) {
        Join(m_firstLeft, m_lastLeft, m_lastPoint);
        Join(m_lastRight, m_firstRight, m_lastPoint);
      } else {
        Cap(m_firstLeft, m_firstRight, m_firstPoint, true);
        Cap(m_lastRight, m_lastLeft, m_lastPoint, false);
      }
    } else if (closed) {
      AddStrokeLine(m_firstLeft, m_lastLeft);
      AddStrokeLine(m_lastRight, m_firstRight);
    } else {
      AddStrokeLine(m_firstLeft, m_firstRight);
      AddStrokeLine(m_lastRight, m_lastLeft);
    }
  }
  m_started = false;
  // Ends the stroke, so each new one needs its own BeginStroke.
  m_colour = nullptr;
}

// Thin lines: two copies of the path moved by whole units along the minor
// axis, so that a one-unit line covers exactly one row or column.
void SStroker::ThinSides(const SCurve& c, SCurve& left, SCurve& right) const {
  const int32_t dx = c.x2 - c.x0, dy = c.y2 - c.y0;
  const bool horizontal = std::abs(dx) >= std::abs(dy);
  // s points to the left side of the direction of travel: smaller y when going right, larger x
  // when going down. It matches the normals in StrokeThick.
  const int s = horizontal ? (c.x0 > c.x2 ? 1 : -1) : (c.y2 > c.y0 ? 1 : -1);
  int ml = 0, mr = 0;
  switch (m_width) {
    case 1:
      // At width 1 only the side with the larger coordinate moves, so the line covers the same row
      // or column whichever way it is drawn.
      if (s > 0) {
        ml = 1;
      } else {
        mr = 1;
      }
      break;
    case 2:
      ml = s;
      mr = -s;
      break;
    default:
      // Width 3: one unit to the left and two to the right.
      ml = s;
      mr = -2 * s;
      break;
  }
  auto shift = [horizontal](SCurve q, int m) {
    if (horizontal) {
      q.y0 += m;
      q.cy += m;
      q.y2 += m;
    } else {
      q.x0 += m;
      q.cx += m;
      q.x2 += m;
    }
    return q;
  };
  left = shift(c, ml);
  right = shift(c, mr);
}

// The thin counterpart of StrokeThick's bookkeeping: it keeps the same first and last points, but
// connects segments with straight lines instead of Join.
void SStroker::EmitThin(const SCurve& left, const SCurve& right, SFixedPoint p0, SFixedPoint p2) {
  AddStrokeEdge(ReverseCurve(left));
  AddStrokeEdge(right);
  if (!m_started) {
    m_firstLeft = P0(left);
    m_firstPoint = p0;
    m_firstRight = P0(right);
    m_started = true;
  } else {
    AddStrokeLine(P0(left), m_lastLeft);
    AddStrokeLine(m_lastRight, P0(right));
  }
  m_lastLeft = P2(left);
  m_lastPoint = p2;
  m_lastRight = P2(right);
}

void SStroker::StrokeThinCurve(const SCurve& c, int depth) {
  const SFixedPoint t0 = Sub(Ctl(c), P0(c)), t2 = Sub(P2(c), Ctl(c));
  auto major = [](SFixedPoint v) { return std::abs(v.x) >= std::abs(v.y); };
  // ThinSides shifts a whole piece along one axis in one direction. A curve whose ends differ in
  // main axis or in sign is therefore halved first, unless it is nearly flat or 16 levels deep.
  const bool differ = major(t0) != major(t2) || ((t0.x < 0) != (t2.x < 0)) || ((t0.y < 0) != (t2.y < 0));
  if (CurveFlatness(c) > 2 && differ && depth < 16) {
    SCurve a, b;
    SplitHalf(c, a, b);
    StrokeThinCurve(a, depth + 1);
    StrokeThinCurve(b, depth + 1);
    return;
  }
  SCurve l, r;
  ThinSides(c, l, r);
  EmitThin(l, r, P0(c), P2(c));
}
