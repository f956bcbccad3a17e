// Making shape objects (CGraphicObj) from the movie model: buttons put a hit
// rectangle into their hit state, symbols draw new shapes from the
// document's shape template, shapes are merged into one, and motion paths
// read the outline of a shape.
// The graphic object (a layer above the movie model) installs the
// factories; without them no shape object is made and no outline is read.
#pragma once

#include <vector>

#include "base/content/smart_handle.h"
#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "base/values/double_rect.h"
#include "platform/cstring.h"

class CDorvoObj;
class CQJObjectBase;
class CSymbolObj;

// A new shape object owned by `owner`, named `name`, whose shape is the
// rectangle filled with one solid colour and no line; null without a
// factory.
CSymbolObj* CreateRectangleShapeObject(CDorvoObj* owner, const CDoubleRect& rect, const CColor& fill,
                                       const CString& name);

using RectangleShapeFactory = CSymbolObj* (*)(CDorvoObj* owner, const CDoubleRect& rect, const CColor& fill,
                                               const CString& name);
RectangleShapeFactory SetRectangleShapeFactory(RectangleShapeFactory factory);

// What a new shape drawn into a symbol looks like.
struct SNewShapeRequest {
  enum Kind { kPoint, kContour, kRectangle, kEllipse, kLine };
  Kind kind = kRectangle;
  // kPoint: the move-to at (left, top); kRectangle, kEllipse: the rectangle;
  // kLine: the edge from (left, top) to (right, bottom). Twips, as given.
  LONG left = 0, top = 0, right = 0, bottom = 0;
  // kContour: a script array of record property lists (the form a shape's
  // "records" take in scripts).
  CSmartHandle<CQJObjectBase> contour;
  bool noFill = false;
  bool noLine = false;
};

// A copy of the shape template owned by `container` whose shape is the
// requested path with the template's styles, centred on its origin; not yet
// among the container's children. Null when it cannot be made.
using NewShapeFactory = CSymbolObj* (*)(CSymbolObj* container, CSymbolObj* shapeTemplate,
                                        const SNewShapeRequest& request);
NewShapeFactory SetNewShapeFactory(NewShapeFactory factory);
CSymbolObj* MakeNewShapeObject(CSymbolObj* container, CSymbolObj* shapeTemplate, const SNewShapeRequest& request);

// One record of a shape's outline as a motion path sees it: points[0] is the
// end point, points[1..] the control points in order, all under the
// shape's own matrix.
struct SPathRecordPoints {
  bool strokedEdge = false;  // an edge drawn with a line style
  int vertexType = 0;        // 0 cusp, 1 smooth, 2 symmetrical
  std::vector<CDoublePoint> points;
};

// The records of all the parts of a shape object's current shape, part by
// part; false for an object that is not a shape or has no shape.
using PathRecordReader = bool (*)(CSymbolObj* shape, std::vector<SPathRecordPoints>& out);
PathRecordReader SetPathRecordReader(PathRecordReader reader);
bool ReadPathRecords(CSymbolObj* shape, std::vector<SPathRecordPoints>& out);

// One shape object to merge, with the matrix that maps its coordinates into
// the container's.
struct SShapeMergeSource {
  CSymbolObj* shape = nullptr;
  CMatrix3 matrix;
};

// A new shape object owned by `container` (not yet among its children) whose
// shape holds the outlines and styles of every source, mapped through its
// matrix, in the order given (later ones drawn over earlier ones), centred on
// its origin. Null when no source holds a shape or no factory is installed.
using ShapeMerger = CSymbolObj* (*)(CSymbolObj* container, const std::vector<SShapeMergeSource>& sources);
ShapeMerger SetShapeMerger(ShapeMerger merger);
bool CanMergeShapeObjects();
CSymbolObj* MergeShapeObjects(CSymbolObj* container, const std::vector<SShapeMergeSource>& sources);
