// Windows metafiles read by our own record reader: enhanced metafiles (EMF)
// and Windows metafiles (WMF, plain or with the placeable header) become a
// list of figures in twips, each with the fill of the brush and the line of
// the pen that were selected when it was drawn, and a list of texts.
// Polygons, polylines, Bezier curves, rectangles, rounded rectangles,
// ellipses, lines, arcs, chords, pies, point runs with their own point
// kinds and paths (filled, stroked or both) are read; texts keep their
// font, colour, alignment and angle; bitmaps keep their pixels and the
// rectangle they cover; the window and viewport mapping is followed; clip
// paths cut the figures and bitmaps drawn under them, and the clip region
// (rectangles) makes a bitmap's pixels outside it see-through; pattern
// and hatch brushes fill with their tiles; single pixels are squares; other
// records are skipped. Every length, count and
// object index is checked against the data: a damaged or hostile file is
// refused with a reason, never read past its end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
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

// A closed outline the drawing is cut to (twips).
using SMetaClip = std::vector<SMetaPath>;

// A rectangle of twips, left above right and top above bottom.
struct SMetaRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The tile a pattern or hatch brush fills with: straight ARGB pixels, rows
// top first, one a device pixel.
struct SMetaPattern {
  LONG width = 0, height = 0;
  std::vector<DWORD> pixels;
};

struct SMetaFigure {
  std::vector<SMetaPath> paths;
  // The brush's tile when it is a pattern or hatch brush (`fill` is then
  // its main colour, for pictures drawn without tiles).
  std::shared_ptr<const SMetaPattern> pattern;
  // The clip paths in force when it was drawn: what is drawn is the figure
  // cut to every one of them (none: drawn whole).
  std::vector<SMetaClip> clips;
  bool filled = false;
  COLORREF fill = 0;  // red in the low byte
  BYTE fillAlpha = 255;  // 0: a see-through fill (a block transfer of another raster operation)
  bool stroked = false;
  COLORREF line = 0;
  double lineWidth = 20;  // twips
  // The pen's style as the picture gives it (dash kind, and for an
  // extended pen its type, end cap and join), and an extended pen's own
  // dash entries (twips).
  uint32_t penStyle = 0;
  bool penExtended = false;
  std::vector<double> penDashes;
};

// A text drawn by the picture.
struct SMetaText {
  std::u16string text;
  SMetaPoint at;           // the reference point (twips)
  double height = 0;       // the font's height (twips)
  std::u16string face;     // empty: the default face
  bool bold = false, italic = false, underline = false, strikeOut = false;
  double angle = 0;        // degrees, counter-clockwise
  COLORREF colour = 0;     // red in the low byte
  bool opaque = false;     // drawn over a box of the background colour
  COLORREF background = 0xFFFFFF;
  // The reference point is the text's left (0), right (2) or centre (6),
  // and its top (0), bottom (8) or baseline (24).
  int align = 0;
  // Drawn after this many figures (the figures, texts and bitmaps keep
  // the picture's drawing order); `sequence` orders texts and bitmaps
  // among themselves.
  size_t figuresBefore = 0;
  size_t sequence = 0;
};

// A picture the metafile draws (a device-independent bitmap stretched
// over a rectangle).
struct SMetaBitmap {
  SMetaPoint topLeft, bottomRight;  // the rectangle it covers (twips)
  LONG width = 0, height = 0;
  // Rows top first, 0xAARRGGBB; pixels wholly outside the clip region in
  // force when it was drawn are see-through (all four channels 0).
  std::vector<DWORD> pixels;
  std::vector<SMetaClip> clips;     // as a figure's
  size_t figuresBefore = 0;         // drawn after this many figures
  size_t sequence = 0;              // see SMetaText
};

struct SMetafile {
  bool enhanced = false;
  std::vector<SMetaFigure> figures;
  std::vector<SMetaText> texts;
  std::vector<SMetaBitmap> bitmaps;
  std::string error;  // why nothing was read; empty on success
};

// The box around points of a drawing; empty until the first point.
struct SMetaBounds {
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  void Grow(const SMetaPoint& p) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  bool IsEmpty() const { return !(right >= left && bottom >= top); }
};

// The box around the figures' points; with `controlPoints` it also takes
// the curves' control points, which holds the whole of every curve.
SMetaBounds MetafileFigureBounds(const SMetafile& file, bool controlPoints);

// Limits of what one file may ask for.
struct SMetafileLimits {
  size_t maxBytes = size_t(64) << 20;
  size_t maxRecords = 1000000;
  size_t maxPoints = 4000000;   // all figures together
  size_t maxObjects = 65535;    // object table slots
  size_t maxTextUnits = 1000000;  // characters of all texts together
  size_t maxBitmapPixels = size_t(1) << 25;  // pixels of all bitmaps together
};

// Reads EMF or WMF bytes (by their signature); false with `out.error` set
// when the data is no metafile, is damaged or asks for more than the limits.
bool ReadMetafile(const BYTE* data, size_t size, SMetafile& out, const SMetafileLimits& limits = SMetafileLimits());
