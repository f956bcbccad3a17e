// The shape page's data: what it reads of the selected shapes (the fill,
// its gradient, the line) and the apply step that writes only what the user
// changed to every selected shape, as one undo entry. No toolkit header.
#pragma once

#include <vector>

#include "base/values/color.h"
#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "platform/cstring.h"
#include "properties/page_values.h"

class CDorvoDoc;
class CDorvoObj;
class CGraphicObj;

enum class FillKind { None = 0, Solid = 1, Linear = 2, Radial = 3, Bitmap = 4 };

struct GradientStop {
  CColor color;
  int ratio = 0;  // 0..255
  bool operator==(const GradientStop& o) const { return color == o.color && ratio == o.ratio; }
};

struct ShapePageValues {
  Mixed<FillKind> fillKind;
  // Solid fills' colour.
  Mixed<CColor> fillColor;
  // Gradient fills' stops (as one value: equal lists or undetermined).
  Mixed<std::vector<GradientStop>> gradient;
  Mixed<int> gradientSpread;
  // The gradient or bitmap fill's transform (in the shape's coordinates).
  Mixed<CMatrix3> fillMatrix;
  // Line width in twips; 0 for shapes without a line.
  Mixed<int> lineWidth;
  Mixed<CColor> lineColor;
  // The line's look: its style (LineStyleKind), the dash pattern a
  // custom style draws, caps, join, miter limit and the four flags.
  Mixed<int> lineStyle;
  Mixed<std::vector<DWORD>> dashes;
  Mixed<int> startCap, endCap, join;
  Mixed<double> miterLimit;
  Mixed<bool> noHScale, noVScale, pixelHinting, noClose;
  // Bitmap fills: tiled or a single image, and the image's source file.
  Mixed<bool> bitmapTiled;
  Mixed<CString> imageFile;
  // Gradient fills: linear-RGB interpolation and the focal point.
  Mixed<bool> linearRgb;
  Mixed<double> focalPoint;
  // Overlapping contours fill (non-zero winding). Only a solid fill of
  // closed contours fills its overlaps: any other shape shows it off and
  // cannot take it.
  Mixed<bool> fillOverlaps;
  bool fillOverlapsEditable = false;
  // The shape's size on the stage in pixels.
  Mixed<double> width, height;
  // The template (nothing selected) is shown: no undo, no size.
  bool templateMode = false;
  int shapeCount = 0;
};

// The line style combo's entries, in its order.
enum LineStyleKind {
  kLineNone = 0,
  kLineSolid,
  kLineDash,
  kLineGDash,
  kLineDot,
  kLineDashDot,
  kLineDashDotDot,
  kLineAlternative,
  kLineCustom,
  kLineStyleCount
};
inline constexpr const char* kLineStyleNames[kLineStyleCount] = {"None",     "Solid",   "Dash",
                                                                   "GDash",    "Dot",     "DashDot",
                                                                   "DashDotDot", "Alternative", "Custom"};
// The thickness a line takes (pixels): what a 16-bit twips width holds.
inline constexpr double kMaxLinePixels = 3276.75;

struct ShapePageEdits {
  Edit<FillKind> fillKind;
  Edit<CColor> fillColor;
  Edit<std::vector<GradientStop>> gradient;
  Edit<int> gradientSpread;
  Edit<CMatrix3> fillMatrix;
  Edit<int> lineWidth;
  Edit<CColor> lineColor;
  // A LineStyleKind; kLineCustom takes `dashes` (pixels, dash and gap
  // alternately).
  Edit<int> lineStyle;
  Edit<std::vector<DWORD>> dashes;
  Edit<int> startCap, endCap, join;
  Edit<double> miterLimit;
  Edit<bool> noHScale, noVScale, pixelHinting, noClose;
  // An image file that becomes every shape's bitmap fill (with fillKind
  // Bitmap), and single or tiled.
  Edit<CString> imageFile;
  Edit<bool> bitmapTiled;
  Edit<bool> linearRgb;
  Edit<double> focalPoint;
  Edit<bool> fillOverlaps;
  Edit<double> width, height;
  // Every gradient or image fill's transform fitted to its part's bounds.
  bool fitToShape = false;
  // The undo entry's name when it is not "Changes to <object>" (the
  // gradient bar's "Gradient point 2 moved").
  CString undoLabel;
  bool Any() const {
    return fillKind.set || fillColor.set || gradient.set || gradientSpread.set || fillMatrix.set || lineWidth.set ||
           lineColor.set || lineStyle.set || dashes.set || startCap.set || endCap.set || join.set || miterLimit.set ||
           noHScale.set || noVScale.set || pixelHinting.set || noClose.set || imageFile.set || bitmapTiled.set ||
           linearRgb.set || focalPoint.set || fillOverlaps.set || width.set || height.set || fitToShape;
  }
};

namespace shape_page {

// The graphics among the objects.
std::vector<CGraphicObj*> Shapes(const std::vector<CDorvoObj*>& objects);
ShapePageValues Read(const std::vector<CGraphicObj*>& shapes);
// Writes the set fields to every shape inside a DocUpdateScope, after one
// change-hook call; false (no undo entry) when nothing was set or there is
// no shape.
// An edit the page refuses (a cap, join or line style out of range, a
// negative or non-finite size, thickness or miter, a focal point outside
// -1..1, an image that does not load) writes nothing and answers false.
bool Apply(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes, const ShapePageEdits& edits);
// Whether the graphic's fill can fill overlapping contours: a solid fill
// whose every contour is closed.
bool CanFillOverlaps(CGraphicObj& g);
// Whether the file reads as a picture with pixels (an image fill's file).
bool ImageFileReads(const CString& path);
// The same on the document's shape template, which the drawing tools copy:
// no undo entry.
bool ApplyToTemplate(CDorvoDoc* doc, const ShapePageEdits& edits);
// The template graphic, null without a document.
CGraphicObj* Template(CDorvoDoc* doc);
// The dash pattern of a line style kind (empty for None, Solid, Custom).
std::vector<DWORD> DashesOf(int lineStyle);
// The kind a pattern reads as: Solid when empty, Custom when no kind has it.
int LineStyleOf(const std::vector<DWORD>& dashes);
// The bounds of the shape's first part (what "Fit to shape" covers); empty
// without one.
CDoubleRect FillFitBounds(const CGraphicObj& shape);
// A two-stop gradient from one colour to another.
std::vector<GradientStop> TwoStops(const CColor& from, const CColor& to);

}  // namespace shape_page
