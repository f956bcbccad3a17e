// New shapes drawn from the document's shape template, shapes merged into
// one, and the outline of a shape read as a motion path.
#include <memory>

#include "base/values/matrix3.h"
#include "components/values/qj_object.h"
#include "geometry/graphic_obj.h"
#include "geometry/graphic_obj_factories.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"

namespace {

// A copy of `style` added to `array`; its 1-based index, 0 without a style.
template <class Style, class Array>
int AddCopy(const Style* style, Array& array) {
  // Index 0 stands for "no style" in the outline calls, so a missing style needs no special case
  // there.
  if (!style) return 0;
  // The clone is made for this array, because the template's style belongs to another shape's
  // array.
  auto* copy = static_cast<Style*>(style->Clone(&array));
  return copy ? array.AddStyle(copy, true) : 0;
}

bool IsAreaKind(SNewShapeRequest::Kind kind) {
  return kind == SNewShapeRequest::kRectangle || kind == SNewShapeRequest::kEllipse;
}

}  // namespace

// Copies the template object into the container, empties the copy's shape core and gives it one
// new part built from the request. Returns null when the container is null or the template is no
// CGraphicObj.
CSymbolObj* MakeShapeFromTemplate(CSymbolObj* container, CSymbolObj* shapeTemplate,
                                  const SNewShapeRequest& request) {
  auto* source = DYNAMIC_DOWNCAST(CGraphicObj, shapeTemplate);
  if (!container || !source) return nullptr;
  auto* graphic = new CGraphicObj(*source, container);
  // Built as placed, whatever frame the document previews.
  CPlacementLockScope drawing(graphic);
  graphic->SetMatrix(CMatrix3());
  CShapeCore* core = graphic->GetOwnCore();
  const CShapeCore* templateCore = source->GetOwnCore();
  // Only the copy is emptied; the styles below are read from the template's own core.
  core->RemoveAll();
  auto* part = new CShapeWithStyle();
  core->AddShape(part);

  const bool withFill = request.kind != SNewShapeRequest::kLine && !request.noFill;
  const bool withLine = !request.noLine;
  // The template's styles, also when its shape holds no outline.
  const CShapeWithStyle* styles =
      templateCore && !templateCore->GetParts().IsEmpty() ? templateCore->GetParts().GetHead() : nullptr;
  // Both indexes stay 0 when the request excludes that style, or when the template has no part or
  // no such style.
  const int fill = withFill && styles ? AddCopy(styles->GetFirstFillStyle(false), part->GetFillStyles()) : 0;
  int line = withLine && styles ? AddCopy(styles->GetFirstLineStyle(), part->GetLineStyles()) : 0;
  // Only a line gets a fallback stroke, since it has no fill and would otherwise be an edge
  // without any style. A request with noLine still gets none.
  if (request.kind == SNewShapeRequest::kLine && withLine && line == 0)
    line = part->GetLineStyles().AddSolid(core->GetStyleDocument(), CColor(0, 0, 0, 255), 0);

  // A rectangle without width or height still gets a path (one twip to each
  // side) and its shape matrix flattens it again.
  LONG left = request.left, top = request.top, right = request.right, bottom = request.bottom;
  CDoublePoint scale(1, 1);
  if (IsAreaKind(request.kind)) {
    // With left and right both 100 the path runs from 99 to 101: its middle is still 100, and the
    // x scale of 0 brings the sides together.
    if (left == right) {
      --left;
      ++right;
      scale.x = 0;
    }
    if (top == bottom) {
      --top;
      ++bottom;
      scale.y = 0;
    }
  }
  switch (request.kind) {
    case SNewShapeRequest::kPoint:
      part->AddMoveTo(left, top);
      break;
    case SNewShapeRequest::kContour:
      part->SetScriptRecords(request.contour, line, fill, 0);
      break;
    case SNewShapeRequest::kRectangle:
      part->AddRectangle(left, top, right, bottom, line, fill, 0);
      break;
    case SNewShapeRequest::kEllipse:
      part->AddEllipse(left, top, right, bottom, line, fill, 0);
      break;
    case SNewShapeRequest::kLine:
      part->AddMoveTo(left, top);
      part->AddEdge(right, bottom, line, 0, 0);
      break;
  }
  if (IsAreaKind(request.kind)) {
    // Fits the bitmap to the rounded bounds of the finished outline, so it has to follow the
    // switch that adds the edges.
    if (CFillStyle* f = part->GetFillStyle(fill); f && f->IsTiledBitmap()) {
      const CDoubleRect b = part->GetBounds();
      f->FitMatrixToRect(CRect(LONG(std::lround(b.left)), LONG(std::lround(b.top)), LONG(std::lround(b.right)),
                               LONG(std::lround(b.bottom))));
    }
  }
  // Centres the widened outline; the flattening scale goes into the matrix only afterwards.
  graphic->CenterSymbolOnOrigin();
  if (scale.x != 1 || scale.y != 1) {
    CMatrix3 m = core->GetMatrix();
    m.SetScale(scale.x, scale.y);
    core->SetMatrix(m);
  }
  return graphic;
}

// Appends one entry per record, in part and record order, without clearing the output first. A
// core without parts gives true and adds nothing.
bool ReadGraphicPathRecords(CSymbolObj* shape, std::vector<SPathRecordPoints>& out) {
  auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, shape);
  if (!graphic) return false;
  // The handle stays in scope for the whole walk, because the loops use a raw pointer taken from
  // it.
  CSmartHandle<CShapeCore> handle = graphic->GetShapeCore();
  const CShapeCore* core = handle.GetPointer();
  if (!core) return false;
  for (POSITION pp = core->GetParts().GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = core->GetParts().GetNext(pp);
    for (POSITION rp = part->GetHeadPosition(); rp;) {
      const CShapeRecord* record = part->GetNext(rp);
      SPathRecordPoints r;
      // The edge test comes first because the cast is valid only for edges. Line index 0 means no
      // stroke.
      r.strokedEdge = record->IsEdge() && static_cast<const CEdge*>(record)->GetLineStyleIndex() != 0;
      r.vertexType = record->GetVertexType();
      const int count = record->GetPointCount();
      r.points.reserve(size_t(count));
      for (int k = 0; k < count; ++k) r.points.push_back(record->GetTransformedEndPoint(k));
      out.push_back(std::move(r));
    }
  }
  return true;
}

// Copies the parts of the sources into one new graphic, in list order, and leaves the sources as
// they are. The caller receives ownership of the result, or null when no source had a part.
CSymbolObj* MergeGraphics(CSymbolObj* container, const std::vector<SShapeMergeSource>& sources) {
  auto merged = std::make_unique<CGraphicObj>(container);
  CShapeCore& core = *merged->GetOwnCore();
  bool first = true;
  for (const SShapeMergeSource& source : sources) {
    const CGraphicObj* graphic = AsGraphicObj(source.shape);
    const CShapeCore* own = graphic ? graphic->GetOwnCore() : nullptr;
    if (!own || own->GetPartCount() == 0) continue;
    // Each source's parts keep their own style arrays: every shape stays a
    // style group of its own, drawn over the ones before it as it was.
    auto copy = std::make_unique<CShapeCore>();
    // The records of an auto shape hold its box corners and handles, so they are not copied as
    // they stand.
    if (own->IsAutoShape()) {
      copy->RegenerateAutoShape(*own);
    } else {
      copy->CopyFrom(own);
    }
    // The placement goes onto the whole copy before its parts move over. Detaching at the head and
    // appending keeps their order.
    copy->TransformBy(&source.matrix);
    while (copy->GetPartCount() > 0) core.AddShape(copy->DetachShapeAt(copy->GetParts().GetHeadPosition()));
    // The quality comes from the first source that has parts, which need not be the first in the
    // list.
    if (first) {
      merged->SetShapeQuality(graphic->GetShapeQuality());
      first = false;
    }
  }
  if (core.GetPartCount() == 0) return nullptr;
  merged->CenterSymbolOnOrigin();
  return merged.release();
}
