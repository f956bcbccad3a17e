#include "properties/shape/shape_page_model.h"

#include <algorithm>
#include <cmath>

#include "base/values/double_rect.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/doc_root.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"

namespace shape_page {

namespace {

FillKind KindOf(const CFillStyle* fill) {
  if (!fill) return FillKind::None;
  if (fill->IsSolid()) return FillKind::Solid;
  // Gradient fills of the base class know their kind from the gradient,
  // not from their class.
  if (fill->IsGradient()) return static_cast<const CFillGrad*>(fill)->IsRadial() ? FillKind::Radial : FillKind::Linear;
  if (fill->IsBitmap()) return FillKind::Bitmap;
  return FillKind::None;
}

std::vector<GradientStop> StopsOf(const CGradient& g) {
  std::vector<GradientStop> out;
  for (int i = 0; i < g.GetRecordCount(); ++i) {
    const CGradRecord* r = g.GetRecord(i);
    out.push_back({r->GetColor(), r->GetRatio()});
  }
  return out;
}

// Every part of the shape that holds styles, in order.
template <class F>
void ForEachPart(CGraphicObj& g, F&& f) {
  const CShapePartList& parts = g.GetOwnCore()->GetParts();
  for (POSITION p = parts.GetHeadPosition(); p;) {
    CShapeWithStyle* part = parts.GetNext(p);
    if (part) f(*part);
  }
}

IStyleDocument* StyleDocumentOf(CGraphicObj& g) { return dynamic_cast<IStyleDocument*>(g.GetDocObj()); }

// The gradient square mapped onto the part's bounds.
void FitToPart(CFillStyle* fill, CShapeWithStyle& part) {
  if (!fill) return;
  const CDoubleRect b = part.GetBounds();
  if (b.right <= b.left || b.bottom <= b.top) return;
  fill->FitMatrixToRect(CRect(LONG(std::floor(b.left)), LONG(std::floor(b.top)), LONG(std::ceil(b.right)),
                              LONG(std::ceil(b.bottom))));
}

void WriteFill(CGraphicObj& g, const ShapePageEdits& e) {
  IStyleDocument* owner = StyleDocumentOf(g);
  ForEachPart(g, [&](CShapeWithStyle& part) {
    CFillStyleArray& fills = part.GetFillStyles();
    for (int i = 0; i < fills.GetCount(); ++i) {
      CFillStyle* fill = fills.GetAt(i);
      if (!fill) continue;
      const FillKind kind = e.fillKind.set ? e.fillKind.value : KindOf(fill);
      if (kind == FillKind::Solid) {
        if (KindOf(fill) == FillKind::Solid && !e.fillColor.set) continue;
        CColor color = e.fillColor.set ? e.fillColor.value : CColor(0, 0, 0);
        if (!e.fillColor.set && (fill->IsGradient())) {
          // From a gradient: its first colour.
          if (auto* grad = dynamic_cast<CFillGrad*>(fill); grad && !grad->GetGradient().IsNull() &&
                                                           grad->GetGradient()->GetRecordCount() > 0) {
            const CGradRecord* r = grad->GetGradient()->GetRecord(0);
            color = r->GetColor();
          }
        }
        if (auto* solid = dynamic_cast<CFillSolid*>(fill)) solid->SetColor(color);
        else fills.SetSolidFillAt(i, owner, color);
      } else if (kind == FillKind::Linear || kind == FillKind::Radial) {
        std::vector<GradientStop> stops;
        if (e.gradient.set) stops = e.gradient.value;
        else if (auto* grad = dynamic_cast<CFillGrad*>(fill); grad && !grad->GetGradient().IsNull())
          stops = StopsOf(*grad->GetGradient());
        if (stops.size() < 2) {
          const CColor from = fill->IsSolid() ? static_cast<CFillSolid*>(fill)->GetFillSolidColor() : CColor(0, 0, 0);
          stops = TwoStops(from, CColor(255, 255, 255));
        }
        const bool sameKind = KindOf(fill) == kind;
        if (!sameKind || e.gradient.set) {
          std::vector<CColor> colors;
          std::vector<BYTE> ratios;
          for (const GradientStop& s : stops) {
            colors.push_back(s.color);
            ratios.push_back(BYTE(std::clamp(s.ratio, 0, 255)));
          }
          CMatrix3 matrix;
          if (const CMatrix3* old = fill->GetMatrix(); old && sameKind) matrix = *old;
          const int count = int(colors.size());
          if (kind == FillKind::Linear) fills.SetLinearGradientFillAt(i, owner, colors.data(), ratios.data(), count, matrix);
          else fills.SetRadialGradientFillAt(i, owner, colors.data(), ratios.data(), count, matrix);
          if (!sameKind) FitToPart(fills.GetAt(i), part);
        }
        if (e.gradientSpread.set)
          if (auto* grad = dynamic_cast<CFillGrad*>(fills.GetAt(i)); grad && !grad->GetGradient().IsNull()) {
            grad->EnsureGradient();
            grad->GetOwnGradient()->SetSpreadMode(e.gradientSpread.value);
          }
      }
    }
  });
}

void WriteLine(CGraphicObj& g, const ShapePageEdits& e) {
  IStyleDocument* owner = StyleDocumentOf(g);
  ForEachPart(g, [&](CShapeWithStyle& part) {
    CLineStyleArray& lines = part.GetLineStyles();
    for (int i = 0; i < lines.GetCount(); ++i) {
      auto* line = dynamic_cast<CLineStyle*>(lines.GetAt(i));
      if (!line) continue;
      if (e.lineWidth.set) line->SetWidth(WORD(std::clamp(e.lineWidth.value, 0, 0xFFFF)));
      if (e.lineColor.set) {
        if (auto* solid = dynamic_cast<CFillSolid*>(line->GetFill())) solid->SetColor(e.lineColor.value);
        else line->SetFill(new CFillSolid(owner, e.lineColor.value));
      }
    }
  });
}

}  // namespace

CDoubleRect FillFitBounds(const CGraphicObj& shape) {
  CShapeWithStyle* part = const_cast<CGraphicObj&>(shape).GetOwnCore()->GetFirstShape();
  return part ? part->GetBounds() : CDoubleRect();
}

std::vector<GradientStop> TwoStops(const CColor& from, const CColor& to) { return {{from, 0}, {to, 255}}; }

std::vector<CGraphicObj*> Shapes(const std::vector<CDorvoObj*>& objects) {
  std::vector<CGraphicObj*> out;
  out.reserve(objects.size());
  for (CDorvoObj* o : objects)
    if (auto* g = dynamic_cast<CGraphicObj*>(o)) out.push_back(g);
  return out;
}

ShapePageValues Read(const std::vector<CGraphicObj*>& shapes) {
  ShapePageValues v;
  v.shapeCount = int(shapes.size());
  for (CGraphicObj* g : shapes) {
    CShapeWithStyle* part = g->GetOwnCore()->GetFirstShape();
    CFillStyle* fill = part ? part->GetFirstFillStyle(false) : nullptr;
    const FillKind kind = KindOf(fill);
    v.fillKind.Take(kind);
    if (kind == FillKind::Solid) v.fillColor.Take(static_cast<CFillSolid*>(fill)->GetFillSolidColor());
    if (kind == FillKind::Linear || kind == FillKind::Radial) {
      auto* grad = static_cast<CFillGrad*>(fill);
      const CSmartHandle<CGradient> h = grad->GetGradient();
      if (!h.IsNull()) {
        v.gradient.Take(StopsOf(*h));
        v.gradientSpread.Take(h->GetSpreadMode());
      }
    }
    if (const CMatrix3* m = fill ? fill->GetMatrix() : nullptr) v.fillMatrix.Take(*m);
    else v.fillMatrix.MarkMixed();
    CLineStyle* line = part ? part->GetFirstLineStyle() : nullptr;
    v.lineWidth.Take(line ? int(line->GetStrokeWidth()) : 0);
    if (line)
      if (auto* solid = dynamic_cast<CFillSolid*>(line->GetFill())) v.lineColor.Take(solid->GetFillSolidColor());
  }
  return v;
}

bool Apply(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes, const ShapePageEdits& edits) {
  if (shapes.empty() || !edits.Any()) return false;
  DocUpdateScope scope(doc);
  page_edit::LogPageChange(std::vector<CDorvoObj*>(shapes.begin(), shapes.end()));
  const bool fill = edits.fillKind.set || edits.fillColor.set || edits.gradient.set || edits.gradientSpread.set;
  // A typed transform goes to every gradient and bitmap fill.
  auto writeMatrix = [&](CGraphicObj& g) {
    ForEachPart(g, [&](CShapeWithStyle& part) {
      CFillStyleArray& fills = part.GetFillStyles();
      for (int i = 0; i < fills.GetCount(); ++i)
        if (CFillStyle* f = fills.GetAt(i); f && f->GetMatrix()) f->SetMatrix(edits.fillMatrix.value);
    });
  };
  const bool line = edits.lineWidth.set || edits.lineColor.set;
  for (CGraphicObj* g : shapes) {
    if (fill) WriteFill(*g, edits);
    if (edits.fillMatrix.set) writeMatrix(*g);
    if (line) WriteLine(*g, edits);
    g->ResetShapeAtFrameCache();
    g->SetModifiedUp();
  }
  // The next shape drawn takes the styles just given.
  if (IDocRoot* root = shapes.front()->GetDocRootInterface()) root->TakeTemplateFrom(shapes.front());
  return true;
}

}  // namespace shape_page
