// New shapes drawn into a symbol: rectangles, ellipses, lines, single
// points and script contours, each a copy of the document's shape template.
#include "components/values/qj_object.h"
#include "model/doc_root.h"
#include "model/model_services.h"
#include "model/shape_object_factory.h"
#include "model/symbol_new_shapes.h"
#include "model/symbol_obj.h"

// Turns a request for a rectangle, ellipse, line, point or contour into a child of the container.
// The AddXxx methods only fill in a request and pass it here, where the document's template is
// shaped, freed of its bitmap pixels, put at the head of the children and selected. A container
// without a document of its own borrows the active one's template. Null means that nothing was
// added.
CSymbolObj* AddNewShapeTo(CSymbolObj& container, const SNewShapeRequest& request) {
  if (container.IsReadonlyChildren()) return nullptr;
  IDocRoot* doc = container.GetDocRootInterface();
  if (!doc) doc = ModelServices().GetActiveDocRoot();
  CSymbolObj* shapeTemplate = doc ? doc->GetShapeTemplate() : nullptr;
  if (!shapeTemplate) return nullptr;
  CSymbolObj* shape = MakeNewShapeObject(&container, shapeTemplate, request);
  if (!shape) return nullptr;
  // The new shape keeps no decoded pixels of the template's bitmap fills.
  shape->ReleaseBitmapFillPixels();
  shape->FreeBitmapFillCaches(true);
  container.SelectChildAt(container.AddChildHead(shape));
  container.UpdateAllViews();
  return shape;
}

SNewShapeRequest NewShapeRequestFor(SNewShapeRequest::Kind kind, const CRect& rect) {
  SNewShapeRequest r;
  r.kind = kind;
  r.left = rect.left;
  r.top = rect.top;
  r.right = rect.right;
  r.bottom = rect.bottom;
  return r;
}

CSymbolObj* CSymbolObj::AddShapeAtPoint(int x, int y, bool noFill, bool noLine) {
  SNewShapeRequest r;
  r.kind = SNewShapeRequest::kPoint;
  // A point is a rectangle without extent: x = 40 gives left and right 40.
  r.left = r.right = x;
  r.top = r.bottom = y;
  r.noFill = noFill;
  r.noLine = noLine;
  return AddNewShapeTo(*this, r);
}

CSymbolObj* CSymbolObj::AddNewContour(const CSmartHandle<CQJObjectBase>& contour, bool noFill, bool noLine) {
  // Without a contour there is nothing to draw, so no request is made.
  if (!contour.GetPointer()) return nullptr;
  SNewShapeRequest r;
  r.kind = SNewShapeRequest::kContour;
  r.contour = contour;
  r.noFill = noFill;
  r.noLine = noLine;
  return AddNewShapeTo(*this, r);
}

CSymbolObj* CSymbolObj::AddRectangleShape(const CRect& rect) {
  return AddNewShapeTo(*this, NewShapeRequestFor(SNewShapeRequest::kRectangle, rect));
}

CSymbolObj* CSymbolObj::AddEllipseShape(const CRect& rect) {
  return AddNewShapeTo(*this, NewShapeRequestFor(SNewShapeRequest::kEllipse, rect));
}

CSymbolObj* CSymbolObj::AddLineShape(const CRect& rect) {
  SNewShapeRequest r = NewShapeRequestFor(SNewShapeRequest::kLine, rect);
  // A line encloses no area, so its request goes without a fill, unlike those of rectangles and
  // ellipses.
  r.noFill = true;
  return AddNewShapeTo(*this, r);
}
