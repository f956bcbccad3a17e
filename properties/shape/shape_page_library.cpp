/*
 * Connects the fill, line colour or stroke style of shapes with named library items, in both
 * directions. Shapes are worked on through their first part, where EditedFill and LinkOf find the
 * style that a target means. A link is read and written as a name: on the fill itself for fills
 * and line colours, on the line style for strokes. SetOrBreakLink and AddToLibrary check their
 * input first, then log the undo entry, then write, then mark what they touched as modified.
 * EditsFromLibraryItem touches no shape; it fills a ShapePageEdits for its caller. No state is
 * kept here between calls.
 */
#include "properties/shape/shape_page_library.h"

#include "controls/library_picker.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "geometry/gradient_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/image_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "model/content_obj.h"
#include "model/doc_root.h"
#include "platform/docview.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"

namespace shape_page {

namespace {

CShapeWithStyle* FirstPart(CGraphicObj& shape) {
  CShapeCore* core = shape.GetOwnCore();
  return core ? core->GetFirstShape() : nullptr;
}

// Compares by identity, so a shape that merely looks like the template does not count. A shape
// without a document root is not the template.
bool IsTemplate(CGraphicObj& shape) {
  IDocRoot* root = shape.GetDocRootInterface();
  return root && root->GetShapeTemplate() == &shape;
}

CDocObj* RootOf(CDorvoDoc* doc) { return doc ? doc->GetDocObj() : nullptr; }

// The library item class of a picker kind.
CRuntimeClass* ItemClassOf(int pickerKind) {
  // Each kind maps to one class. Any other kind, kNone included, gives null, which makes
  // FindLibraryItem find nothing.
  switch (pickerKind) {
    case CLibraryPicker::kColors: return RUNTIME_CLASS(CSolidColorObj);
    case CLibraryPicker::kGradients: return RUNTIME_CLASS(CGradientObj);
    case CLibraryPicker::kImages: return RUNTIME_CLASS(CImageObj);
    case CLibraryPicker::kStrokes: return RUNTIME_CLASS(CStrokeStyleObj);
    default: return nullptr;
  }
}

int KindOfFill(const CFillStyle* fill) {
  if (!fill) return CLibraryPicker::kNone;
  if (fill->IsSolid()) return CLibraryPicker::kColors;
  if (fill->IsGradient()) return CLibraryPicker::kGradients;
  if (fill->IsBitmap()) return CLibraryPicker::kImages;
  return CLibraryPicker::kNone;
}

// An empty result means either no link or no such style. Callers that must tell the two apart test
// for the style as well, as SetOrBreakLink does.
CString LinkOf(CShapeWithStyle& part, LibraryTarget target) {
  if (target == LibraryTarget::kLine) {
    CLineStyle* line = part.GetFirstLineStyle();
    return line ? line->GetLibraryLink() : CString();
  }
  CFillStyle* fill = EditedFill(part, target);
  return fill ? fill->GetName() : CString();
}

}  // namespace

CFillStyle* EditedFill(CShapeWithStyle& part, LibraryTarget target) {
  // The count is tested first, so a part without fills gives null.
  if (target == LibraryTarget::kFill) return part.GetFillStyleCount() > 0 ? part.GetFirstFillStyle(false) : nullptr;
  if (target == LibraryTarget::kLineColor) {
    CLineStyle* line = part.GetFirstLineStyle();
    return line ? line->GetFill() : nullptr;
  }
  // kLine ends here: a stroke style is no fill, so code handling all targets must treat kLine
  // before calling this.
  return nullptr;
}

CString LinkName(CGraphicObj& shape, LibraryTarget target) {
  CShapeWithStyle* part = FirstPart(shape);
  return part ? LinkOf(*part, target) : CString();
}

int PickerKind(CGraphicObj* shape, LibraryTarget target) {
  // Answered without looking at the shape, so it holds for a null shape or one without a line too.
  if (target == LibraryTarget::kLine) return CLibraryPicker::kStrokes;
  CShapeWithStyle* part = shape ? FirstPart(*shape) : nullptr;
  return part ? KindOfFill(EditedFill(*part, target)) : CLibraryPicker::kNone;
}

CDorvoObj* FindLibraryItem(CDorvoDoc* doc, const CString& name, int pickerKind) {
  CDocObj* root = RootOf(doc);
  CRuntimeClass* cls = ItemClassOf(pickerKind);
  // An empty name stands for "no link" throughout, so it is never looked up.
  if (!root || !cls || name.IsEmpty()) return nullptr;
  CDorvoObj* item = root->FindLibraryContent(name, cls);
  // The class is checked again on what was found, so callers get an item of the asked kind or
  // null.
  return item && item->IsKindOf(cls) ? item : nullptr;
}

bool SetOrBreakLink(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes, LibraryTarget target,
                    const CString& name) {
  if (shapes.empty()) return false;
  // What changes: the shapes whose fill or line of the target's kind
  // shows another link than `name`.
  std::vector<CGraphicObj*> changing;
  // The first non-empty link among the changing shapes, used only in the label of a break. With
  // links "", "Sky" and "Sea" and an empty `name`, the first shape is skipped as already unlinked
  // and the label reads "Break fill link for Sky".
  CString oldName;
  for (CGraphicObj* g : shapes) {
    CShapeWithStyle* part = g ? FirstPart(*g) : nullptr;
    if (!part) continue;
    // Shapes lacking the target's style drop out here, which is why the second loop can use the
    // line or fill without a null test.
    if (target == LibraryTarget::kLine ? !part->GetFirstLineStyle() : !EditedFill(*part, target)) continue;
    // A link only to an item of the fill's own kind.
    if (!name.IsEmpty() && !FindLibraryItem(doc, name, PickerKind(g, target))) continue;
    const CString link = LinkOf(*part, target);
    if (link == name) continue;
    if (oldName.IsEmpty()) oldName = link;
    changing.push_back(g);
  }
  // Leaving before the undo entry is logged keeps a call that changes nothing out of the undo
  // list.
  if (changing.empty()) return false;
  // The template gets no undo entry and does not mark the document modified. This applies only
  // when it is the sole shape to change.
  const bool templ = changing.size() == 1 && IsTemplate(*changing.front());
  DocUpdateScope scope(templ ? nullptr : doc);
  if (!templ) {
    CDorvoObj* undo = changing.front();
    // One entry has to cover several shapes, so it goes on the parent of the first; without a
    // parent it stays on the first shape.
    if (changing.size() > 1 && undo->GetParentObj()) undo = undo->GetParentObj();
    // Only kLine is called "line". A line colour is linked through its fill, so its label says
    // "fill".
    const CString what = target == LibraryTarget::kLine ? CString(u"line") : CString(u"fill");
    const CString label = name.IsEmpty() ? CString(u"Break ") + what + CString(u" link for ") + oldName
                                         : CString(u"Set ") + what + CString(u" link for ") + name;
    undo->Invalidate();
    undo->LogChange(label);
  }
  bool changed = false;
  for (CGraphicObj* g : changing) {
    CShapeWithStyle* part = FirstPart(*g);
    if (target == LibraryTarget::kLine) {
      CLineStyle* line = part->GetFirstLineStyle();
      line->SetLibraryLink(name);
      // The link is read back, so the result is true when at least one shape really took the name.
      changed |= line->GetLibraryLink() == name;
    } else {
      CFillStyle* fill = EditedFill(*part, target);
      fill->SetName(name);
      changed |= fill->GetName() == name;
    }
    g->Invalidate();
    g->SetModifiedUp();
  }
  if (!templ && doc) doc->SetModifiedFlag(TRUE);
  return changed;
}

CString ProposedLibraryName(CGraphicObj& shape, LibraryTarget target) {
  CShapeWithStyle* part = FirstPart(shape);
  CFillStyle* fill = part ? EditedFill(*part, target) : nullptr;
  // The bitmap test also makes the static_cast below valid.
  if (!fill || !fill->IsBitmap()) return CString();
  const CSmartHandle<CBitsJPEG> bits = static_cast<CFillBitmap*>(fill)->GetBits();
  return bits.IsNull() || bits->GetFileName().IsEmpty() ? CString() : FileNameOfPath(bits->GetFileName());
}

AddToLibraryResult AddToLibrary(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes, LibraryTarget target,
                                const CString& name, bool link) {
  // The first shape alone supplies the value; the others matter only for linking further down.
  if (shapes.empty() || !shapes.front()) return AddToLibraryResult::kNothingToAdd;
  CGraphicObj& shape = *shapes.front();
  CDocObj* root = RootOf(doc);
  CShapeWithStyle* part = FirstPart(shape);
  if (!root || !part) return AddToLibraryResult::kNothingToAdd;
  CString trimmed = name;
  trimmed.Trim();
  // The name is trimmed before this test: "  Sky " is added as "Sky", while a name of blanks only
  // fails.
  if (trimmed.IsEmpty()) return AddToLibraryResult::kFailed;
  if (!LinkOf(*part, target).IsEmpty()) return AddToLibraryResult::kAlreadyLinked;
  // The value to add, as a copy of what the shape shows.
  CSmartHandle<CSolidColor> colour;
  // At most one of the four handles gets filled, and which one it is picks the AddLibrary call
  // later.
  CSmartHandle<CGradient> gradient;
  CSmartHandle<CBitsJPEG> image;
  CSmartHandle<CStrokeStyle> stroke;
  const CLineStyle* line = part->GetFirstLineStyle();
  CFillStyle* fill = EditedFill(*part, target);
  if (target == LibraryTarget::kLine) {
    const CSmartHandle<CStrokeStyle> shown = line ? line->GetStrokeStyle() : CSmartHandle<CStrokeStyle>();
    if (shown.IsNull()) return AddToLibraryResult::kNothingToAdd;
    // A new object, so the library item and the shape's line do not share one stroke style.
    stroke = CSmartHandle<CStrokeStyle>(new CStrokeStyle);
    stroke->CopyFrom(shown.GetPointer());
  } else if (fill && fill->IsSolid()) {
    colour = CSmartHandle<CSolidColor>(new CSolidColor(static_cast<CFillSolid*>(fill)->GetFillSolidColor()));
  } else if (fill && fill->IsGradient()) {
    const CSmartHandle<CGradient> shown = static_cast<CFillGrad*>(fill)->GetGradient();
    if (shown.IsNull()) return AddToLibraryResult::kNothingToAdd;
    gradient = CSmartHandle<CGradient>(new CGradient(shown->IsRadial()));
    gradient->CopyFrom(shown.GetPointer(), false);
  } else if (fill && fill->IsBitmap()) {
    // Images are shared: the library item holds the fill's own picture.
    image = static_cast<CFillBitmap*>(fill)->GetBits();
    if (image.IsNull()) return AddToLibraryResult::kNothingToAdd;
  } else {
    return AddToLibraryResult::kNothingToAdd;
  }
  DocUpdateScope scope(doc);
  const bool isLine = target == LibraryTarget::kLine;
  // Remembered so that a failed add can tell whether LogChange really put an entry on the list.
  const size_t before = doc->GetStateList() ? doc->GetStateList()->GetCount() : 0;
  root->LogChange(CString(isLine ? u"Add line " : u"Add fill ") + trimmed + CString(u" to library"));
  // The library reports through `kept` the name the item ended up with. Links must use that name,
  // not the typed one.
  CString kept = trimmed;
  bool added = false;
  if (!stroke.IsNull()) added = root->AddLibraryStrokeStyle(stroke, trimmed, true, &kept);
  else if (!colour.IsNull()) added = root->AddLibrarySolidColor(colour, trimmed, true, &kept);
  else if (!gradient.IsNull()) added = root->AddLibraryGradient(gradient, trimmed, true, &kept);
  else added = root->AddLibraryImage(image, trimmed, true, &kept);
  if (!added) {
    // Drops the entry of the failed add. If the count did not grow, say 5 before and 5 after, the
    // last entry belongs to an earlier edit and must stay.
    if (doc->GetStateList() && doc->GetStateList()->GetCount() > before) doc->DropLastUndoState();
    return AddToLibraryResult::kFailed;
  }
  if (kept.IsEmpty()) kept = trimmed;
  // Every shape edited with the first links to the new item, as far as its
  // fill or line is of the item's kind.
  const int kind = PickerKind(&shape, target);
  for (CGraphicObj* g : shapes) {
    // Without `link` this is null for every shape, so the loop changes nothing.
    CShapeWithStyle* p = g && link ? FirstPart(*g) : nullptr;
    // The first shape skips the link test, having been found unlinked above. Say the first is an
    // unlinked solid, followed by a solid linked to "Sea", a gradient and an unlinked solid: the
    // first and the last get the new link.
    if (!p || PickerKind(g, target) != kind || (g != &shape && !LinkOf(*p, target).IsEmpty())) continue;
    if (isLine) {
      if (CLineStyle* l = p->GetFirstLineStyle()) l->SetLibraryLink(kept);
    } else if (CFillStyle* f = EditedFill(*p, target)) {
      f->SetName(kept);
    }
    g->Invalidate();
    g->SetModifiedUp();
  }
  shape.SetModifiedUp();
  root->SetModifiedUp();
  doc->SetModifiedFlag(TRUE);
  root->UpdateAllViews();
  return AddToLibraryResult::kAdded;
}

// Each failing path returns before `out` is written, so a false result leaves it as it was.
bool EditsFromLibraryItem(CDorvoObj& item, LibraryTarget target, FillKind fillKind, ShapePageEdits& out) {
  if (target == LibraryTarget::kLine) {
    auto* strokeItem = dynamic_cast<CStrokeStyleObj*>(&item);
    const CSmartHandle<CStrokeStyle> s = strokeItem ? strokeItem->GetStrokeStyle() : CSmartHandle<CStrokeStyle>();
    if (s.IsNull()) return false;
    std::vector<DWORD> dashes;
    for (int i = 0; i < int(s->GetDashes().GetSize()); ++i) dashes.push_back(s->GetDashes().GetAt(i));
    out.lineStyle = LineStyleOf(dashes);
    // A preset is told by its index alone; the dash lengths go along only for a custom pattern.
    if (out.lineStyle.value == kLineCustom) out.dashes = dashes;
    out.lineWidth = int(s->GetWidth());
    out.startCap = int(s->GetStartCap());
    out.endCap = int(s->GetEndCap());
    out.join = int(s->GetJoin());
    out.miterLimit = s->GetMiterLimit();
    out.noHScale = s->GetNoHScale();
    out.noVScale = s->GetNoVScale();
    out.pixelHinting = s->GetPixelHinting();
    out.noClose = s->GetNoClose();
    return true;
  }
  if (auto* colourItem = dynamic_cast<CSolidColorObj*>(&item)) {
    const CSmartHandle<CSolidColor> c = colourItem->GetSolidColor();
    if (c.IsNull()) return false;
    const CColor colour = c->GetColor();
    // A line colour takes the colour whatever the page's fill kind is; a shape's fill takes it
    // only while that kind is solid.
    if (target == LibraryTarget::kLineColor) out.lineColor = colour;
    else if (fillKind == FillKind::Solid) out.fillColor = colour;
    else return false;
    return true;
  }
  if (auto* gradientItem = dynamic_cast<CGradientObj*>(&item)) {
    const CSmartHandle<CGradient> g = gradientItem->GetGradient();
    if (g.IsNull() || target != LibraryTarget::kFill) return false;
    // Either gradient kind accepts either gradient item, and the item decides the resulting kind:
    // a radial item turns a linear fill radial.
    if (fillKind != FillKind::Linear && fillKind != FillKind::Radial) return false;
    std::vector<GradientStop> stops;
    for (int i = 0; i < g->GetRecordCount(); ++i) stops.push_back({g->GetRecord(i)->GetColor(), g->GetRecord(i)->GetRatio()});
    out.fillKind = g->IsRadial() ? FillKind::Radial : FillKind::Linear;
    out.gradient = stops;
    out.gradientSpread = g->GetSpreadMode();
    out.linearRgb = g->GetInterpolationMode() == CGradient::kInterpolationLinear;
    if (g->IsRadial()) out.focalPoint = g->GetFocalPoint();
    return true;
  }
  // Reached by image items and others with no values to copy.
  return false;
}

}  // namespace shape_page
