/*
 * Turns one character of an installed font into contours measured in pixels. GetGlyphOutline finds
 * the font and the glyph, scales the points by the requested size over the font's em square and
 * cuts the flat point list at its contour ends. AppendContour then rebuilds each stretch as line,
 * quadratic and cubic segments that close on the contour's start.
 */
#include "text/glyph_outline.h"

#include "platform/system_fonts.h"

namespace {

// Appends the contour of points [first, last] to `out`, scaled and flipped.
void AppendContour(const std::vector<SOutlinePoint>& pts, int first, int last, double scale, SGlyphOutline& out) {
  const int n = last - first + 1;
  if (n < 2) return;
  struct Point {
    CDoublePoint p;
    BYTE kind;
  };
  auto at = [&](int i) {
    // The index wraps, so a walk begun in the middle of a contour can run past its last point:
    // with n = 4, point 5 is point 1.
    const SOutlinePoint& s = pts[size_t(first + ((i % n) + n) % n)];
    return Point{CDoublePoint(s.x * scale, -s.y * scale), s.kind};
  };
  auto mid = [](const CDoublePoint& a, const CDoublePoint& b) { return CDoublePoint((a.x + b.x) / 2, (a.y + b.y) / 2); };
  // The walk starts on an on-curve point (between the last and the first
  // point when there is none) and ends back on it.
  int startIndex = -1;
  for (int i = 0; i < n && startIndex < 0; ++i)
    if (at(i).kind == SOutlinePoint::kOn) startIndex = i;
  SGlyphContour contour;
  std::vector<Point> seq;
  if (startIndex >= 0) {
    contour.start = at(startIndex).p;
    for (int k = 1; k < n; ++k) seq.push_back(at(startIndex + k));
  } else {
    // With no on-curve point to start from, all n points stay in the sequence as controls.
    contour.start = mid(at(n - 1).p, at(0).p);
    for (int k = 0; k < n; ++k) seq.push_back(at(k));
  }
  seq.push_back({contour.start, SOutlinePoint::kOn});
  for (size_t k = 0; k < seq.size();) {
    const Point& q = seq[k];
    if (q.kind == SOutlinePoint::kOn) {
      contour.segments.push_back({SGlyphSegment::kLine, {}, {}, q.p});
      ++k;
    } else if (q.kind == SOutlinePoint::kQuadratic) {
      const Point& next = seq[k + 1];  // the sequence ends on an on-curve point
      if (next.kind == SOutlinePoint::kOn) {
        contour.segments.push_back({SGlyphSegment::kQuadratic, q.p, {}, next.p});
        k += 2;
      } else {
        // Two quadratic controls in a row imply an on-curve point halfway: controls at x 0 and 10
        // end this segment at 5. Only the first is consumed, as the second steers the next
        // segment.
        contour.segments.push_back({SGlyphSegment::kQuadratic, q.p, {}, mid(q.p, next.p)});
        ++k;
      }
    } else {
      if (k + 2 >= seq.size()) break;
      contour.segments.push_back({SGlyphSegment::kCubic, q.p, seq[k + 1].p, seq[k + 2].p});
      k += 3;
    }
  }
  out.contours.push_back(std::move(contour));
}

}  // namespace

bool GetGlyphOutline(const CString& face, bool bold, bool italic, char32_t c, double size, SGlyphOutline& out) {
  out = SGlyphOutline();
  std::shared_ptr<CSystemFont> font = CSystemFont::Match(face, bold, italic);
  if (!font) return false;
  const UINT glyph = font->GetGlyphIndex(c);
  if (glyph == 0) return false;
  SGlyphOutlineData data;
  if (!font->LoadOutline(glyph, data)) return false;
  const double scale = size / double(font->GetMetrics().emSquare);
  out.advance = data.advanceX * scale;
  int first = 0;
  // Contour ends are inclusive: ends 3 and 7 give points 0 to 3 and 4 to 7.
  for (int last : data.contourEnds) {
    AppendContour(data.points, first, last, scale, out);
    first = last + 1;
  }
  return true;
}
