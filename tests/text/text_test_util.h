// Helpers of the text tests: the distance from a point to an outline of
// shape records, and sampling a font's own curves.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "geometry/shape_record.h"
#include "geometry/shape_records.h"
#include "platform/system_fonts.h"
#include "swf/format/swf_writer.h"

namespace texttest {

// A writer that starts a one-frame movie: the header, a 550 x 400 pixel
// stage at 12 frames a second; the caller writes the tags.
inline void StartMovie(CSwf& w, int version, int mode = CSwf::kModeExport) {
  w.Init(mode);
  w.SetSwfVersion(version);
  w.WriteFileHeader();
  w.WriteRect(0, 0, 11000, 8000);
  w.WriteU16(12 << 8);
  w.WriteU16(1);
}

// Distance from p to the lines and quadratic curves of the outline, whose
// coordinates are divided by `unit` first.
inline double DistanceToOutline(const CShapeRecords& outline, const CDoublePoint& p, double unit) {
  double best = 1e300;
  CDoublePoint pen;
  for (POSITION pos = outline.GetHeadPosition(); pos;) {
    const CShapeRecord* r = outline.GetNext(pos);
    const CDoublePoint end = r->GetPoint(0) / unit;
    if (r->IsEdge()) {
      const bool curve = r->GetControlPointCount() > 0;
      const CDoublePoint c = curve ? r->GetPoint(1) / unit : (pen + end) / 2.0;
      for (int i = 0; i <= 64; ++i) {
        const double t = i / 64.0;
        const CDoublePoint q = pen * ((1 - t) * (1 - t)) + c * (2 * t * (1 - t)) + end * (t * t);
        best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
      }
    }
    pen = end;
  }
  return best;
}

// Calls `visit` with points along every curve and line of the font's own
// outline of a glyph (design units, y up).
inline void SampleGlyph(const SGlyphOutlineData& data, const std::function<void(double, double)>& visit) {
  int first = 0;
  for (int last : data.contourEnds) {
    const int n = last - first + 1;
    auto at = [&](int i) { return data.points[size_t(first + ((i % n) + n) % n)]; };
    for (int i = 0; i < n; ++i) {
      const SOutlinePoint p0 = at(i);
      if (p0.kind != SOutlinePoint::kOn) continue;
      visit(p0.x, p0.y);
      const SOutlinePoint a = at(i + 1);
      if (a.kind == SOutlinePoint::kCubic) {
        const SOutlinePoint b = at(i + 2), p3 = at(i + 3);
        for (int k = 1; k < 16; ++k) {
          const double t = k / 16.0, u = 1 - t;
          visit(u * u * u * p0.x + 3 * u * u * t * a.x + 3 * u * t * t * b.x + t * t * t * p3.x,
                u * u * u * p0.y + 3 * u * u * t * a.y + 3 * u * t * t * b.y + t * t * t * p3.y);
        }
      } else if (a.kind == SOutlinePoint::kQuadratic) {
        const SOutlinePoint b = at(i + 2);
        if (b.kind != SOutlinePoint::kOn) continue;  // implied points: only the first stretch
        for (int k = 1; k < 16; ++k) {
          const double t = k / 16.0, u = 1 - t;
          visit(u * u * p0.x + 2 * u * t * a.x + t * t * b.x, u * u * p0.y + 2 * u * t * a.y + t * t * b.y);
        }
      }
    }
    first = last + 1;
  }
}

}  // namespace texttest
