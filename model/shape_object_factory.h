// Making shape objects (CGraphicObj) from the movie model: buttons put a hit
// rectangle into their hit state. The graphic object (a layer above the
// movie model) installs the factory; without one no shape object is made.
#pragma once

#include "base/values/color.h"
#include "base/values/double_rect.h"
#include "platform/cstring.h"

class CDorvoObj;
class CSymbolObj;

// A new shape object owned by `owner`, named `name`, whose shape is the
// rectangle filled with one solid colour and no line; null without a
// factory.
CSymbolObj* CreateRectangleShapeObject(CDorvoObj* owner, const CDoubleRect& rect, const CColor& fill,
                                       const CString& name);

using RectangleShapeFactory = CSymbolObj* (*)(CDorvoObj* owner, const CDoubleRect& rect, const CColor& fill,
                                               const CString& name);
RectangleShapeFactory SetRectangleShapeFactory(RectangleShapeFactory factory);
