// Helpers shared by the ready-made outlines (shape_builders.cpp) and the
// shaded auto shapes (shaded_builders.cpp).
#pragma once

#include <algorithm>
#include <initializer_list>

#include "geometry/shape_records.h"

namespace outline {

// v brought into the range between p and q, in either order.
inline LONG Clamped(LONG v, LONG p, LONG q) { return std::clamp(v, std::min(p, q), std::max(p, q)); }

// A move to the first point, then edges through the others in turn.
inline void AddPolyline(CShapeRecords& part, std::initializer_list<CPoint> points, int line, int fill0, int fill1) {
  bool first = true;
  for (const CPoint& p : points) {
    if (first) part.AddMoveTo(p);
    else part.AddEdge(p, line, fill0, fill1);
    first = false;
  }
}

}  // namespace outline
