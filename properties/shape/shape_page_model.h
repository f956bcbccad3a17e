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

// Which fill the fill controls read and write: the shape's own fills, or
// the fills of its lines (a gradient or image line needs SWF 8).
enum class FillTarget { kShape = 0, kLine = 1 };

struct GradientStop {
  CColor color;
  int ratio = 0;  // 0..255
  bool operator==(const GradientStop& o) const { return color == o.color && ratio == o.ratio; }
};

struct ShapePageValues {
  Mixed<FillKind> fillKind;
  // Every fill a gradient (of either type: the fill choice's one
  // "Gradient"), and the gradient fills' type: 0 linear, 1 radial.
  Mixed<bool> gradientFill;
  Mixed<int> gradientType;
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
  // The non-zero rule for the whole shape (SWF 10): no control shows it;
  // a change to several shapes gives them all the first shape's.
  Mixed<bool> wholeShapeWinding;
  // The shape's size on the stage in pixels.
  Mixed<double> width, height;
  // The image fill's picture as read and as it is encoded for the movie
  // ("16x12 PNG 24 bpp Size: 611 bytes").
  Mixed<CString> imageInfo, encodedInfo;
  // Which fill the fill fields were read from.
  FillTarget fillTarget = FillTarget::kShape;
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
  // The fill fields (kind, colour, gradient, spread, matrix, image,
  // tiling, interpolation, focal point, fit) go to these fills.
  FillTarget fillTarget = FillTarget::kShape;
  Edit<FillKind> fillKind;
  // The gradient fills' type (0 linear, 1 radial); other fills keep their
  // kind.
  Edit<int> gradientType;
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
  // With fillKind Bitmap and no file: the movie's placeholder picture, an
  // image fill the user gives its image later.
  bool placeholderImage = false;
  Edit<bool> bitmapTiled;
  Edit<bool> linearRgb;
  Edit<double> focalPoint;
  Edit<bool> fillOverlaps;
  Edit<bool> wholeShapeWinding;
  Edit<double> width, height;
  // Every gradient or image fill's transform fitted to its part's bounds.
  bool fitToShape = false;
  // The undo entry's name when it is not "Changes to <object>" (the
  // gradient bar's "Gradient point 2 moved").
  CString undoLabel;
  // A later step of a gesture whose first step recorded the undo entry (a
  // gradient stop dragged): written without an entry of its own.
  bool continuesUndoEntry = false;
  // The stops the shapes held when the gesture of this edit began: a drag
  // may bring back a stop it took off a fill that holds more than the
  // movie allows.
  int stopsHeldBefore = 0;
  bool Any() const {
    return fillKind.set || gradientType.set || fillColor.set || gradient.set || gradientSpread.set || fillMatrix.set || lineWidth.set ||
           lineColor.set || lineStyle.set || dashes.set || startCap.set || endCap.set || join.set || miterLimit.set ||
           noHScale.set || noVScale.set || pixelHinting.set || noClose.set || imageFile.set || bitmapTiled.set ||
           linearRgb.set || focalPoint.set || fillOverlaps.set || wholeShapeWinding.set || width.set || height.set ||
           fitToShape || placeholderImage;
  }
};

// What the page's enabling depends on beyond the values it shows.
struct ShapePageConditions {
  // The shape is an instance of library content, or its properties are
  // read-only.
  bool locked = false;
  // No movie, or a movie without scenes.
  bool noContent = false;
  // The shape has shape keys (a shape tween).
  bool keyframed = false;
  bool swf8 = true;
  // From SWF 10 the player fills overlaps itself when the shape has the
  // whole-shape winding rule.
  bool swf10 = false;
  bool wholeShapeWinding = false;
  // The edited fill (of the shape or of the line, by the target) or the
  // line's stroke style follows a library item.
  bool fillLinked = false;
  bool lineLinked = false;
  // The line's fill follows a library item (whatever the target).
  bool lineFillLinked = false;
  // The library controls' target: 0 the line's stroke style, 1 the line's
  // fill, 2 the shape's fill.
  int editTarget = 2;
  // The shape's own fill can be edited: its first part's contours are
  // closed (for the template: the tool in hand is not the line tool).
  bool fillClosed = true;
  // The page edits the drawing tools' template.
  bool templateMode = false;
  // Anything shown at all.
  bool any = true;
};

// Which controls take input (true) for the values shown.
struct ShapePageEnabling {
  bool size = false;
  bool fillKind = false;
  // With the line's fill below SWF 8 only a solid line fill is possible.
  bool fillKindSolidOnly = false;
  bool fillColor = false, gradientEnd = false, gradientBar = false;
  // The gradient's type (linear or radial), shown with the gradient's
  // controls.
  bool gradientType = false;
  bool spread = false, linearRgb = false, focal = false;
  bool transform = false, fitToShape = false, resetTransform = false;
  bool bitmapType = false, imageOpen = false, imageDetails = false, imageReload = false;
  bool fillOverlaps = false;
  bool lineStyle = false, thickness = false, lineColor = false;
  bool lineFlags = false, caps = false, miter = false;
  bool targetLine = false, targetLineFill = false, targetFill = true;
  bool picker = false, libraryButton = false;
  // Which controls are shown at all: the fill controls edit a fill (the
  // shape's or the line's), not the stroke style; only the shape's own
  // fill can fill overlapping contours, and a shape tween blends none.
  bool fillShown = true, fillOverlapsShown = true;
  // Of the fill controls, those of the fill's kind: the colour for a
  // colour (and, disabled, for no fill; a gradient's first stop), the bar,
  // end colour, spread, interpolation and focal point for a gradient (a
  // shape tween blends none of the last three), the image's tiling, texts
  // and buttons for an image. Fills of several kinds show them all.
  bool colorShown = true, gradientShown = true, gradientModeShown = true, imageShown = true;
  // The stroke style's controls (style, thickness, colour, caps, join,
  // miter and flags) show while the stroke style is the edit target.
  bool lineShown = true;
};

namespace shape_page {

// The graphics among the objects.
std::vector<CGraphicObj*> Shapes(const std::vector<CDorvoObj*>& objects);
ShapePageValues Read(const std::vector<CGraphicObj*>& shapes, FillTarget target = FillTarget::kShape);
// The conditions of the first shape (the one the page shows) in the movie.
ShapePageConditions ConditionsOf(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes, int editTarget,
                                 bool templateMode);
ShapePageEnabling EnablingOf(const ShapePageValues& v, const ShapePageConditions& c);
// How many colour stops a gradient of these shapes may have: 8 before SWF 8
// or with shape keys (a shape tween blends gradients of up to eight), else
// 15.
int GradientStopLimit(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes);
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
// The corners (top left, top right, bottom right, bottom left, twips) that
// the Fill Transform's "Fit to shape" covers: the bounds of the first part,
// or for a cube its front face as its first four points give it; false
// for an empty shape (the fill's own square stays).
bool FillFitCorners(const CGraphicObj& shape, CDoublePoint corners[4]);
// The pixel size of the bitmap of the shape's first fill (0 x 0 when it is
// no bitmap fill or has no pixels): the Fill Transform's sizes count them.
void FillBitmapSize(const CGraphicObj& shape, int& width, int& height);
// The preview of a fill that is no image, as w x h ARGB words, row by
// row: the colour (with its alpha over white) of a solid fill, the ramp
// of a gradient (left to right, or from the centre out for a radial
// one), and for no fill or mixed fills the face grey crossed corner to
// corner by two 3-pixel shadow-grey lines.
std::vector<DWORD> PreviewPixels(const ShapePageValues& v, int w, int h);
// A two-stop gradient from one colour to another.
std::vector<GradientStop> TwoStops(const CColor& from, const CColor& to);

}  // namespace shape_page
