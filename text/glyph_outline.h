// The outline of one glyph of an installed font, for code that turns single
// letters into shapes: contours of straight, quadratic and cubic segments in
// pixels of the requested size (the em height), y pointing down, the pen on
// the baseline at (0, 0). Cubic segments come from fonts that store cubic
// outlines (CFF) and are given as they are.
#pragma once

#include <vector>

#include "base/values/double_point.h"
#include "platform/cstring.h"

struct SGlyphSegment {
  enum Kind { kLine, kQuadratic, kCubic };
  Kind kind = kLine;
  CDoublePoint control1;  // quadratic and cubic
  CDoublePoint control2;  // cubic
  CDoublePoint end;
};

struct SGlyphContour {
  CDoublePoint start;
  std::vector<SGlyphSegment> segments;  // the last one ends at `start`
};

struct SGlyphOutline {
  std::vector<SGlyphContour> contours;
  double advance = 0;  // pixels
};

// The glyph of `c` in the installed font fontconfig matches for the face and
// style. False when no font is installed or the font has no glyph for `c`
// (the outline is then empty); a glyph without ink (a space) answers true
// with no contours.
bool GetGlyphOutline(const CString& face, bool bold, bool italic, char32_t c, double size, SGlyphOutline& out);
