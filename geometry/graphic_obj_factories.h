// The shape objects that the movie model asks the graphic object for (see
// model/shape_object_factory.h); graphic_obj.cpp installs them.
#pragma once

#include <vector>

#include "model/shape_object_factory.h"

// A copy of the shape template (a CGraphicObj) owned by `container` with the
// requested path and the template's first fill and line style.
CSymbolObj* MakeShapeFromTemplate(CSymbolObj* container, CSymbolObj* shapeTemplate, const SNewShapeRequest& request);
// The records of a graphic's current shape, part after part.
bool ReadGraphicPathRecords(CSymbolObj* shape, std::vector<SPathRecordPoints>& out);
// One graphic holding the shapes of the sources (see ShapeMerger).
CSymbolObj* MergeGraphics(CSymbolObj* container, const std::vector<SShapeMergeSource>& sources);
