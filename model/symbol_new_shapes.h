// Adding a new shape to a symbol from a request (its kind, place and whether
// it has a fill and a line), for callers that choose those themselves.
#pragma once

#include "model/shape_object_factory.h"

class CSymbolObj;
struct CRect;

// A copy of the document's shape template shaped as requested, added first
// among the container's children and selected; null when the container's
// children are read-only or no document gives a template.
CSymbolObj* AddNewShapeTo(CSymbolObj& container, const SNewShapeRequest& request);
// A request for a shape of `kind` over the rectangle (twips).
SNewShapeRequest NewShapeRequestFor(SNewShapeRequest::Kind kind, const CRect& rect);
