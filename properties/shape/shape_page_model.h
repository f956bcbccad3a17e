// The shape page's data: what it reads of the selected shapes (the fill,
// its gradient, the line) and the apply step that writes only what the user
// changed to every selected shape, as one undo entry. No toolkit header.
#pragma once

#include <vector>

#include "base/values/color.h"
#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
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
  int shapeCount = 0;
};

struct ShapePageEdits {
  Edit<FillKind> fillKind;
  Edit<CColor> fillColor;
  Edit<std::vector<GradientStop>> gradient;
  Edit<int> gradientSpread;
  Edit<CMatrix3> fillMatrix;
  Edit<int> lineWidth;
  Edit<CColor> lineColor;
  bool Any() const {
    return fillKind.set || fillColor.set || gradient.set || gradientSpread.set || fillMatrix.set || lineWidth.set ||
           lineColor.set;
  }
};

namespace shape_page {

// The graphics among the objects.
std::vector<CGraphicObj*> Shapes(const std::vector<CDorvoObj*>& objects);
ShapePageValues Read(const std::vector<CGraphicObj*>& shapes);
// Writes the set fields to every shape inside a DocUpdateScope, after one
// change-hook call; false (no undo entry) when nothing was set or there is
// no shape.
bool Apply(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes, const ShapePageEdits& edits);
// The bounds of the shape's first part (what "Fit to shape" covers); empty
// without one.
CDoubleRect FillFitBounds(const CGraphicObj& shape);
// A two-stop gradient from one colour to another.
std::vector<GradientStop> TwoStops(const CColor& from, const CColor& to);

}  // namespace shape_page
