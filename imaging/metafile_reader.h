// Windows metafiles read by our own record reader: enhanced metafiles (EMF)
// and Windows metafiles (WMF, plain or with the placeable header) become a
// list of figures in twips, each with the fill of the brush and the line of
// the pen that were selected when it was drawn. Polygons, polylines, Bezier
// curves, rectangles, ellipses and lines are read; the window and viewport
// mapping is followed; other records are skipped. Every length, count and
// object index is checked against the data: a damaged or hostile file is
// refused with a reason, never read past its end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

struct SMetaPoint {
  double x = 0, y = 0;
};

// One sub-path: a start point, then segments; a cubic segment takes three
// points (two controls and the end), a straight one one point.
struct SMetaPath {
  SMetaPoint start;
  struct Segment {
    bool cubic = false;
    SMetaPoint c0, c1, end;
  };
  std::vector<Segment> segments;
  bool closed = false;
};

struct SMetaFigure {
  std::vector<SMetaPath> paths;
  bool filled = false;
  COLORREF fill = 0;  // red in the low byte
  bool stroked = false;
  COLORREF line = 0;
  double lineWidth = 20;  // twips
};

struct SMetafile {
  bool enhanced = false;
  std::vector<SMetaFigure> figures;
  std::string error;  // why nothing was read; empty on success
};

// Limits of what one file may ask for.
struct SMetafileLimits {
  size_t maxBytes = size_t(64) << 20;
  size_t maxRecords = 1000000;
  size_t maxPoints = 4000000;   // all figures together
  size_t maxObjects = 65535;    // object table slots
};

// Reads EMF or WMF bytes (by their signature); false with `out.error` set
// when the data is no metafile, is damaged or asks for more than the limits.
bool ReadMetafile(const BYTE* data, size_t size, SMetafile& out, const SMetafileLimits& limits = SMetafileLimits());
