#include "properties/shape/shape_page_model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/values/double_rect.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "imaging/bits_files.h"
#include "model/doc_root.h"
#include "properties/library/stroke_style_dialog.h"
#include "properties/shape/shape_page_library.h"
#include "properties/shape/transform_model.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"
#include "styles/stroke_style.h"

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

// One fill the fill fields edit: a slot of a part's fill array, or the
// fill of one of its line styles.
struct FillSlot {
  CFillStyleArray* fills = nullptr;
  int index = 0;
  CLineStyle* line = nullptr;
  CFillStyle* Get() const { return line ? line->GetFill() : fills->GetAt(index); }
  // Takes the fill in place of the one there.
  void Put(std::unique_ptr<CFillStyle> made) {
    if (line) line->SetFill(made.release());
    else if (fills->SetStyleAt(index, made.get())) made.release();
  }
};

// Every part of every key shape of the graphic (its own core first).
template <class F>
void ForEachCorePart(CGraphicObj& g, F&& f) {
  std::vector<CShapeCore*> cores;
  g.CollectShapeCores(cores, nullptr);
  if (cores.empty() && g.GetOwnCore()) cores.push_back(g.GetOwnCore());
  for (CShapeCore* core : cores) {
    if (!core) continue;
    const CShapePartList& parts = core->GetParts();
    bool first = true;
    for (POSITION p = parts.GetHeadPosition(); p;) {
      CShapeWithStyle* part = parts.GetNext(p);
      if (part) f(*part, first);
      first = false;
    }
  }
}

// Every fill of the target in every part of the graphic's own shape, or
// with `allCores` of its shape tween's key shapes too (a tween blends
// fills of one kind only).
template <class F>
void ForEachFill(CGraphicObj& g, FillTarget target, bool allCores, F&& f) {
  auto each = [&](CShapeWithStyle& part) {
    if (target == FillTarget::kLine) {
      CLineStyleArray& lines = part.GetLineStyles();
      for (int i = 0; i < lines.GetCount(); ++i)
        if (auto* line = dynamic_cast<CLineStyle*>(lines.GetAt(i)); line && line->GetFill()) {
          FillSlot slot{nullptr, 0, line};
          f(slot, part);
        }
      return;
    }
    CFillStyleArray& fills = part.GetFillStyles();
    for (int i = 0; i < fills.GetCount(); ++i)
      if (fills.GetAt(i)) {
        FillSlot slot{&fills, i, nullptr};
        f(slot, part);
      }
  };
  if (allCores) ForEachCorePart(g, [&](CShapeWithStyle& part, bool) { each(part); });
  else ForEachPart(g, each);
}

// The old fill's matrix for a fill whose matrix maps the square `to`:
// scaled by the old square over the new one, so that the new fill covers
// the area the old one did (a gradient turned image keeps its place and
// size). False when the old fill maps no square (a colour): the new fill
// is fitted to the shape instead.
bool CarriedMatrix(const CFillStyle* old, const CRect& to, CMatrix3& out) {
  const CMatrix3* m = old ? old->GetMatrix() : nullptr;
  if (!m) return false;
  CRect from;
  old->GetReferenceRect(from);
  if (from.Width() <= 0 || from.Height() <= 0 || to.Width() <= 0 || to.Height() <= 0) return false;
  const CMatrix3 scale(double(from.Width()) / to.Width(), 0, 0, 0, double(from.Height()) / to.Height(), 0, 0, 0, 1);
  out = scale.Multiply(*m);
  return true;
}

// A fill of a new kind (a colour, a gradient or an image in place of
// another of these) becomes the part's one fill: the fills it had go and
// every filled side of the part's edges takes it, so that two colours of
// one part become one gradient, not two. A line's fill stands alone.
void CollapseInto(FillSlot& slot, CShapeWithStyle& part) {
  if (slot.line || !slot.fills || slot.fills->GetCount() < 2) return;
  CFillStyleArray kept;
  kept.TakeStyleFrom(*slot.fills, slot.index, true);
  slot.fills->RemoveAll(true);
  slot.fills->MoveAllFrom(kept, true);
  slot.index = 0;
  CShapeCore::SetRecordStyles(part, 1, -1);
}

void WriteFill(CGraphicObj& g, const ShapePageEdits& e) {
  IStyleDocument* owner = StyleDocumentOf(g);
  const bool allCores = e.fillKind.set || e.gradientType.set || e.gradientSpread.set;
  ForEachFill(g, e.fillTarget, allCores, [&](FillSlot& slot, CShapeWithStyle& part) {
    {
      CFillStyle* fill = slot.Get();
      if (!fill) return;
      FillKind kind = e.fillKind.set ? e.fillKind.value : KindOf(fill);
      if (!e.fillKind.set && e.gradientType.set && fill->IsGradient())
        kind = e.gradientType.value == 1 ? FillKind::Radial : FillKind::Linear;
      if (kind == FillKind::Solid) {
        if (KindOf(fill) == FillKind::Solid && !e.fillColor.set) return;
        CColor color = e.fillColor.set ? e.fillColor.value : CColor(0, 0, 0);
        if (!e.fillColor.set && (fill->IsGradient())) {
          // From a gradient: its first colour.
          if (auto* grad = dynamic_cast<CFillGrad*>(fill); grad && !grad->GetGradient().IsNull() &&
                                                           grad->GetGradient()->GetRecordCount() > 0) {
            const CGradRecord* r = grad->GetGradient()->GetRecord(0);
            color = r->GetColor();
          }
        }
        if (auto* solid = dynamic_cast<CFillSolid*>(fill)) {
          solid->SetColor(color);
        } else {
          slot.Put(std::make_unique<CFillSolid>(owner, color));
          CollapseInto(slot, part);
        }
      } else if (kind == FillKind::Linear || kind == FillKind::Radial) {
        std::vector<GradientStop> stops;
        if (e.gradient.set) stops = e.gradient.value;
        else if (auto* grad = dynamic_cast<CFillGrad*>(fill); grad && !grad->GetGradient().IsNull())
          stops = StopsOf(*grad->GetGradient());
        // A gradient keeps the one stop the bar may leave; a fill new to
        // gradients starts from its colour to white.
        if (stops.empty()) {
          const CColor from = fill->IsSolid() ? static_cast<CFillSolid*>(fill)->GetFillSolidColor() : CColor(0, 0, 0);
          stops = TwoStops(from, CColor(255, 255, 255));
        }
        const bool sameKind = KindOf(fill) == kind;
        const bool wasGradient = fill->IsGradient();
        if (!sameKind || e.gradient.set) {
          std::vector<CColor> colors;
          std::vector<BYTE> ratios;
          for (const GradientStop& s : stops) {
            colors.push_back(s.color);
            ratios.push_back(BYTE(std::clamp(s.ratio, 0, 255)));
          }
          CMatrix3 matrix;
          bool carried = false;
          if (const CMatrix3* old = fill->GetMatrix(); old && sameKind) matrix = *old;
          else carried = CarriedMatrix(fill, CRect(-16384, -16384, 16384, 16384), matrix);
          const int count = int(colors.size());
          // A gradient of the other type keeps how it spreads, blends and
          // where its focal point lies.
          CSmartHandle<CGradient> was;
          if (auto* grad = dynamic_cast<CFillGrad*>(fill)) was = grad->GetGradient();
          const bool keepModes = !was.IsNull();
          const int spread = keepModes ? was->GetSpreadMode() : 0;
          const int interpolation = keepModes ? was->GetInterpolationMode() : 0;
          const double focal = keepModes ? was->GetFocalPoint() : 0;
          slot.Put(std::make_unique<CFillGrad>(owner, kind == FillKind::Radial, colors.data(), ratios.data(), count,
                                               matrix));
          if (auto* made = dynamic_cast<CFillGrad*>(slot.Get()); made && keepModes) {
            made->EnsureGradient();
            if (CSmartHandle<CGradient> own = made->GetOwnGradient(); !own.IsNull()) {
              own->SetSpreadMode(spread);
              own->SetInterpolationMode(interpolation);
              own->SetFocalPoint(focal);
            }
          }
          if (!sameKind && !carried) FitToPart(slot.Get(), part);
          if (!sameKind && !wasGradient) CollapseInto(slot, part);
        }
        if (e.gradientSpread.set)
          if (auto* grad = dynamic_cast<CFillGrad*>(slot.Get()); grad && !grad->GetGradient().IsNull()) {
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

std::vector<DWORD> DashesOfLine(const CLineStyle& line) {
  std::vector<DWORD> out;
  for (int i = 0; i < line.GetDashCount(); ++i) out.push_back(line.GetDashAt(i));
  return out;
}

// The values beyond the fill kind, colours and width.
void ReadMore(CGraphicObj& g, CShapeWithStyle* part, CFillStyle* fill, CLineStyle* line, ShapePageValues& v) {
  if (line) {
    const std::vector<DWORD> dashes = DashesOfLine(*line);
    // A morphing shape's line cannot dash (its keys blend widths only).
    v.lineStyle.Take(g.HasShapeMorph() ? int(kLineSolid) : LineStyleOf(dashes));
    v.dashes.Take(dashes);
    v.startCap.Take(line->GetStartCap());
    v.endCap.Take(line->GetEndCap());
    v.join.Take(line->GetJoinStyle());
    v.miterLimit.Take(line->GetMiterLimit());
    v.noHScale.Take(line->GetNoHScale());
    v.noVScale.Take(line->GetNoVScale());
    v.pixelHinting.Take(line->GetPixelHinting());
    v.noClose.Take(line->GetNoClose());
  } else {
    v.lineStyle.Take(kLineNone);
  }
  if (fill && fill->IsBitmap()) {
    const CSmartHandle<CBitsJPEG> bits = static_cast<CFillBitmap*>(fill)->GetBits();
    v.bitmapTiled.Take(!bits.IsNull() && bits->IsTiled());
    v.imageFile.Take(bits.IsNull() ? CString() : bits->GetFileName());
    v.imageInfo.Take(bits.IsNull() ? CString() : bits->GetImportedInfoText());
    v.encodedInfo.Take(bits.IsNull() ? CString() : bits->GetFullInfoText());
  }
  if (fill && fill->IsGradient()) {
    const CSmartHandle<CGradient> h = static_cast<CFillGrad*>(fill)->GetGradient();
    if (!h.IsNull()) {
      v.linearRgb.Take(h->GetInterpolationMode() == CGradient::kInterpolationLinear);
      v.focalPoint.Take(h->GetFocalPoint());
    }
  }
  const bool overlapsPossible = shape_page::CanFillOverlaps(g);
  v.fillOverlaps.Take(overlapsPossible && g.GetFillOverlaps());
  v.wholeShapeWinding.Take(g.GetWholeShapeWinding());
  if (!overlapsPossible) v.fillOverlapsEditable = false;
  (void)part;
  // The template has no place on the stage.
  IDocRoot* root = g.GetDocRootInterface();
  if (!root || root->GetShapeTemplate() != &g) {
    const CDoublePoint size = transform_panel::SizeOnStage(g);
    v.width.Take(size.x);
    v.height.Take(size.y);
  }
}

void SetEdgeLines(CShapeWithStyle& part, int line) {
  for (POSITION p = part.GetHeadPosition(); p;)
    if (auto* edge = dynamic_cast<CEdge*>(part.GetNext(p))) edge->SetLineStyleIndex(line);
}

void WriteLineStyle(CGraphicObj& g, const ShapePageEdits& e) {
  IStyleDocument* owner = StyleDocumentOf(g);
  const int kind = e.lineStyle.value;
  CDWordArray dashes;
  for (DWORD d : kind == kLineCustom ? (e.dashes.set ? e.dashes.value : std::vector<DWORD>()) : DashesOf(kind))
    dashes.Add(d);
  std::vector<CShapeCore*> cores;
  g.CollectShapeCores(cores, nullptr);
  if (cores.empty() && g.GetOwnCore()) cores.push_back(g.GetOwnCore());
  // A shape tween's key shapes take the pattern in turn, up to the first
  // whose lines already draw as the shape's own line with the new pattern:
  // the keys from there on have it already.
  std::unique_ptr<CLineStyle> wanted;
  CShapeWithStyle* ownPart = g.GetOwnCore() ? g.GetOwnCore()->GetFirstShape() : nullptr;
  if (kind != kLineNone && cores.size() > 1 && ownPart && ownPart->GetFirstLineStyle()) {
    wanted = std::make_unique<CLineStyle>(owner, ownPart->GetFirstLineStyle());
    // Its own stroke style: the pattern set below must not reach a
    // library stroke style the line follows.
    wanted->SetLibraryLink(CString());
    wanted->SetDashPattern(dashes);
  }
  for (CShapeCore* core : cores) {
    if (!core) continue;
    bool endedSimilar = false;
    bool first = true;
    const CShapePartList& parts = core->GetParts();
    for (POSITION p = parts.GetHeadPosition(); p;) {
      CShapeWithStyle* at = parts.GetNext(p);
      const bool isFirst = first;
      first = false;
      if (!at) continue;
      CShapeWithStyle& part = *at;
      CLineStyleArray& lines = part.GetLineStyles();
      if (kind == kLineNone) {
        if (lines.GetCount() == 0) continue;
        lines.RemoveAll();
        SetEdgeLines(part, 0);
        continue;
      }
      if (lines.GetCount() > 0) {
        if (wanted) {
          endedSimilar = true;
          for (int i = 0; i < lines.GetCount() && endedSimilar; ++i) {
            auto* l = dynamic_cast<CLineStyle*>(lines.GetAt(i));
            endedSimilar = l && l->IsSimilar(*wanted, 0.5);
          }
        }
        // The line keeps its width and colour and takes the pattern; a line
        // following a library stroke style leaves it first (keeping its
        // look), so that the library's style and its other lines stay as
        // they are. A part of several lines becomes one of the first line's
        // look as soon as one of them takes the new pattern: every stroked
        // edge of the part then draws that line.
        bool collapse = false;
        for (int i = 0; lines.GetCount() > 1 && i < lines.GetCount() && !collapse; ++i) {
          auto* l = dynamic_cast<CLineStyle*>(lines.GetAt(i));
          if (!l) continue;
          bool samePattern = l->GetDashCount() == int(dashes.GetSize());
          for (int d = 0; samePattern && d < int(dashes.GetSize()); ++d) samePattern = l->GetDashAt(d) == dashes[d];
          collapse = !samePattern || !l->GetLibraryLink().IsEmpty();
        }
        if (collapse) {
          CLineStyleArray kept;
          kept.TakeStyleFrom(lines, 0, true);
          lines.RemoveAll();
          lines.MoveAllFrom(kept, true);
          CShapeCore::SetRecordStyles(part, -1, 1);
        }
        for (int i = 0; i < lines.GetCount(); ++i)
          if (auto* l = dynamic_cast<CLineStyle*>(lines.GetAt(i))) {
            if (!l->GetLibraryLink().IsEmpty()) l->SetLibraryLink(CString());
            l->SetDashPattern(dashes);
          }
        continue;
      }
      if (!isFirst && part.GetFillStyleCount() == 0) continue;
      // A part without a line gets one: the width and colour typed with it,
      // else a black pixel.
      const WORD width = WORD(e.lineWidth.set ? std::clamp(e.lineWidth.value, 0, 0xFFFF) : 20);
      const CColor colour = e.lineColor.set ? e.lineColor.value : CColor(0, 0, 0, 255);
      const int index = lines.AddSolid(owner, colour, width);
      if (auto* l = dynamic_cast<CLineStyle*>(lines.GetAt(index - 1))) l->SetDashPattern(dashes);
      SetEdgeLines(part, index);
    }
    if (wanted && endedSimilar) break;
  }
}

void WriteLineLook(CGraphicObj& g, const ShapePageEdits& e) {
  ForEachCorePart(g, [&](CShapeWithStyle& part, bool) {
    CLineStyleArray& lines = part.GetLineStyles();
    for (int i = 0; i < lines.GetCount(); ++i) {
      auto* l = dynamic_cast<CLineStyle*>(lines.GetAt(i));
      if (!l) continue;
      if (e.startCap.set) l->SetStartCap(BYTE(e.startCap.value));
      if (e.endCap.set) l->SetEndCap(BYTE(e.endCap.value));
      if (e.join.set) l->SetJoinStyle(BYTE(e.join.value));
      if (e.miterLimit.set) l->SetMiterLimit(e.miterLimit.value);
      if (e.noHScale.set) l->SetNoHScale(e.noHScale.value);
      if (e.noVScale.set) l->SetNoVScale(e.noVScale.value);
      if (e.pixelHinting.set) l->SetPixelHinting(e.pixelHinting.value);
      if (e.noClose.set) l->SetNoClose(e.noClose.value);
    }
  });
}

// Gives every fill of the shape the bitmap (a copy of `bits`), fitted to
// the part, or changes tiling of the bitmap fills it has.
void WriteBitmap(CGraphicObj& g, const CBitsJPEG* bits, const ShapePageEdits& e) {
  IStyleDocument* owner = StyleDocumentOf(g);
  ForEachFill(g, e.fillTarget, bits != nullptr, [&](FillSlot& slot, CShapeWithStyle& part) {
    CFillStyle* fill = slot.Get();
    if (bits) {
      const bool tiled = e.bitmapTiled.set ? e.bitmapTiled.value : (fill->IsTiledBitmap());
      auto made = std::make_unique<CFillBitmap>(owner, tiled);
      made->SetBitmapFromCharacter(owner, bits);
      made->SetTiled(tiled ? 1 : 0);
      // In place of a gradient or another image the image covers what it
      // did; else a single image covers the part, a tile starts at its own
      // size.
      CRect square;
      made->GetReferenceRect(square);
      CMatrix3 matrix;
      const bool carried = CarriedMatrix(fill, square, matrix);
      if (carried) made->SetMatrix(matrix);
      const bool wasOther = !fill->IsBitmap();
      slot.Put(std::move(made));
      if (CFillStyle* now = slot.Get(); now && now->IsBitmap() && !tiled && !carried) FitToPart(now, part);
      if (wasOther) CollapseInto(slot, part);
    } else if (e.bitmapTiled.set && fill->IsBitmap()) {
      static_cast<CFillBitmap*>(fill)->SetTiled(e.bitmapTiled.value ? 1 : 0);
    }
  });
}

void WriteGradientMode(CGraphicObj& g, const ShapePageEdits& e) {
  ForEachFill(g, e.fillTarget, true, [&](FillSlot& slot, CShapeWithStyle&) {
    auto* grad = dynamic_cast<CFillGrad*>(slot.Get());
    if (!grad || grad->GetGradient().IsNull()) return;
    grad->EnsureGradient();
    CGradient* own = grad->GetOwnGradient().GetPointer();
    if (!own) return;
    if (e.linearRgb.set)
      own->SetInterpolationMode(e.linearRgb.value ? CGradient::kInterpolationLinear : CGradient::kInterpolationNormal);
    if (e.focalPoint.set) own->SetFocalPoint(e.focalPoint.value);
  });
}

bool EditsAllowed(const ShapePageEdits& e) {
  const auto in = [](const Edit<int>& v, int lo, int hi) { return !v.set || (v.value >= lo && v.value <= hi); };
  if (!in(e.gradientType, 0, 1) || !in(e.lineStyle, 0, kLineStyleCount - 1) || !in(e.startCap, 0, 2) || !in(e.endCap, 0, 2) || !in(e.join, 0, 2))
    return false;
  if (e.lineStyle.set && e.lineStyle.value == kLineCustom && e.dashes.set)
    for (DWORD d : e.dashes.value)
      if (d == 0 || d > 0xFFFF) return false;
  if (e.miterLimit.set && !(std::isfinite(e.miterLimit.value) && e.miterLimit.value >= 0 && e.miterLimit.value <= 255))
    return false;
  if (e.focalPoint.set && !(std::isfinite(e.focalPoint.value) && std::fabs(e.focalPoint.value) <= 1.0)) return false;
  for (const Edit<double>* size : {&e.width, &e.height})
    if (size->set && !(std::isfinite(size->value) && size->value >= 0 && size->value <= 100000)) return false;
  if (e.lineWidth.set && (e.lineWidth.value < 0 || e.lineWidth.value > 0xFFFF)) return false;
  return true;
}

// Writes the style fields (not the size) to the shapes.
bool WriteStyles(const std::vector<CGraphicObj*>& shapes, const ShapePageEdits& edits, const CBitsJPEG* bits) {
  const bool fill = edits.fillKind.set || edits.gradientType.set || edits.fillColor.set || edits.gradient.set ||
                    edits.gradientSpread.set;
  auto writeMatrix = [&](CGraphicObj& g) {
    ForEachFill(g, edits.fillTarget, false, [&](FillSlot& slot, CShapeWithStyle&) {
      if (CFillStyle* f = slot.Get(); f->GetMatrix()) f->SetMatrix(edits.fillMatrix.value);
    });
  };
  const bool line = edits.lineWidth.set || edits.lineColor.set;
  const bool look = edits.startCap.set || edits.endCap.set || edits.join.set || edits.miterLimit.set ||
                    edits.noHScale.set || edits.noVScale.set || edits.pixelHinting.set || edits.noClose.set;
  for (CGraphicObj* g : shapes) {
    if (fill && !(edits.fillKind.set && edits.fillKind.value == FillKind::Bitmap)) WriteFill(*g, edits);
    if (bits || edits.bitmapTiled.set) WriteBitmap(*g, bits, edits);
    if (edits.linearRgb.set || edits.focalPoint.set) WriteGradientMode(*g, edits);
    if (edits.fillMatrix.set) writeMatrix(*g);
    if (edits.fitToShape)
      ForEachFill(*g, edits.fillTarget, false, [](FillSlot& slot, CShapeWithStyle& part) {
        if (CFillStyle* f = slot.Get(); f->IsGradient() || f->IsBitmap()) FitToPart(f, part);
      });
    if (edits.lineStyle.set) WriteLineStyle(*g, edits);
    if (line) WriteLine(*g, edits);
    if (look) WriteLineLook(*g, edits);
    if (edits.fillOverlaps.set) g->SetFillOverlaps(edits.fillOverlaps.value);
    if (edits.wholeShapeWinding.set && g->GetWholeShapeWinding() != edits.wholeShapeWinding.value)
      g->SetWholeShapeWinding(edits.wholeShapeWinding.value);
    if (CShapeCore* core = g->GetOwnCore()) core->CollectStyles();
    g->ResetShapeAtFrameCache();
    g->SetModifiedUp();
  }
  return true;
}

}  // namespace

// The combo lists "None" before the stroke presets.
std::vector<DWORD> DashesOf(int lineStyle) { return stroke_form::PresetPattern(lineStyle - 1); }

int LineStyleOf(const std::vector<DWORD>& dashes) { return stroke_form::PresetOf(dashes) + 1; }

CGraphicObj* Template(CDorvoDoc* doc) {
  IDocRoot* root = doc ? dynamic_cast<IDocRoot*>(doc->GetDocObj()) : nullptr;
  return root ? dynamic_cast<CGraphicObj*>(root->GetShapeTemplate()) : nullptr;
}

CDoubleRect FillFitBounds(const CGraphicObj& shape) {
  CShapeWithStyle* part = const_cast<CGraphicObj&>(shape).GetOwnCore()->GetFirstShape();
  return part ? part->GetBounds() : CDoubleRect();
}

bool FillFitCorners(const CGraphicObj& shape, CDoublePoint corners[4]) {
  CShapeCore* core = const_cast<CGraphicObj&>(shape).GetOwnCore();
  CShapeWithStyle* part = core ? core->GetFirstShape() : nullptr;
  std::vector<CDoublePoint> q;
  if (core && part && core->GetAutoShapeKind() == kAutoShapeCube)
    for (POSITION pos = part->GetHeadPosition(); pos && q.size() < 4;) q.push_back(part->GetNext(pos)->GetPoint(0));
  if (q.size() < 4) {
    const CDoubleRect b = FillFitBounds(shape);
    if (b.IsEmpty()) return false;
    b.GetCorners(corners);
    return true;
  }
  if (q[1].x != q[2].x && q[1].y != q[2].y) {
    // The front face's corners Q2 (left, top) and Q1 (right, bottom), in
    // whole twips.
    const double l = std::round(q[2].x), t = std::round(q[2].y), r = std::round(q[1].x), b = std::round(q[1].y);
    corners[0] = {l, t};
    corners[1] = {r, t};
    corners[2] = {r, b};
    corners[3] = {l, b};
    return true;
  }
  const double h = (q[1].y - q[2].y + q[3].y - q[0].y) / 2, g = (q[3].x - q[0].x + q[1].x - q[2].x) / 2;
  corners[0] = q[0];
  if (q[0].x == q[2].x || (q[1].y == q[2].y && q[0].y == q[3].y)) {
    corners[1] = {q[0].x + g, q[0].y};
    corners[2] = {q[1].x, q[2].y};
    corners[3] = {q[1].x - g, q[2].y};
  } else {
    corners[1] = {q[2].x, q[1].y - h};
    corners[2] = {q[2].x, q[1].y};
    corners[3] = {q[0].x, q[0].y + h};
  }
  return true;
}

void FillBitmapSize(const CGraphicObj& shape, int& width, int& height) {
  width = height = 0;
  CShapeCore* core = const_cast<CGraphicObj&>(shape).GetOwnCore();
  CShapeWithStyle* part = core ? core->GetFirstShape() : nullptr;
  auto* bitmap = dynamic_cast<CFillBitmap*>(part ? part->GetFirstFillStyle(false) : nullptr);
  const CSmartHandle<CBitsJPEG> bits = bitmap ? bitmap->GetBits() : CSmartHandle<CBitsJPEG>();
  if (bits.IsNull()) return;
  width = int(bits->GetWidth());
  height = int(bits->GetHeight());
}

std::vector<GradientStop> TwoStops(const CColor& from, const CColor& to) { return {{from, 0}, {to, 255}}; }

namespace {

constexpr DWORD kPreviewFace = 0xFFF0F0F0u, kPreviewShadow = 0xFFA0A0A0u;

DWORD Word(int r, int g, int b) { return 0xFF000000u | DWORD(r) << 16 | DWORD(g) << 8 | DWORD(b); }

// The colour over white by its alpha.
DWORD OverWhite(const CColor& c) {
  const int a = c.GetAlpha();
  const auto mix = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
  return Word(mix(c.GetRed()), mix(c.GetGreen()), mix(c.GetBlue()));
}

CColor RampAt(const std::vector<GradientStop>& stops, int ratio) {
  if (ratio <= stops.front().ratio) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    const GradientStop& a = stops[i - 1];
    const GradientStop& b = stops[i];
    if (ratio > b.ratio) continue;
    const int span = std::max(1, b.ratio - a.ratio);
    const auto lerp = [&](int x, int y) { return x + (y - x) * (ratio - a.ratio) / span; };
    return CColor(BYTE(lerp(a.color.GetRed(), b.color.GetRed())), BYTE(lerp(a.color.GetGreen(), b.color.GetGreen())),
                  BYTE(lerp(a.color.GetBlue(), b.color.GetBlue())), BYTE(lerp(a.color.GetAlpha(), b.color.GetAlpha())));
  }
  return stops.back().color;
}

}  // namespace

std::vector<DWORD> PreviewPixels(const ShapePageValues& v, int w, int h) {
  if (w <= 0 || h <= 0) return {};
  std::vector<DWORD> out(size_t(w) * size_t(h), kPreviewFace);
  const bool gradient = (v.fillKind.Is(FillKind::Linear) || v.fillKind.Is(FillKind::Radial)) && v.gradient.determined &&
                        !v.gradient.value.empty();
  if (v.fillKind.Is(FillKind::Solid) && v.fillColor.determined) {
    std::fill(out.begin(), out.end(), OverWhite(v.fillColor.value));
    return out;
  }
  if (gradient) {
    const bool radial = v.fillKind.Is(FillKind::Radial);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, reach = std::max(1.0, std::hypot(cx, cy));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double t = radial ? std::hypot(x - cx, y - cy) / reach : (w > 1 ? double(x) / (w - 1) : 0);
        out[size_t(y) * size_t(w) + size_t(x)] = OverWhite(RampAt(v.gradient.value, int(std::lround(t * 255))));
      }
    return out;
  }
  // No fill (or fills of different kinds): a cross, corner to corner.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double d1 = std::fabs(double(x) * (h - 1) - double(y) * (w - 1)) / std::hypot(w - 1, h - 1);
      const double d2 = std::fabs(double(x) * (h - 1) + double(y) * (w - 1) - double(w - 1) * (h - 1)) /
                        std::hypot(w - 1, h - 1);
      if (std::min(d1, d2) <= 1.5) out[size_t(y) * size_t(w) + size_t(x)] = kPreviewShadow;
    }
  return out;
}

std::vector<CGraphicObj*> Shapes(const std::vector<CDorvoObj*>& objects) {
  std::vector<CGraphicObj*> out;
  out.reserve(objects.size());
  for (CDorvoObj* o : objects)
    if (auto* g = dynamic_cast<CGraphicObj*>(o)) out.push_back(g);
  return out;
}

ShapePageValues Read(const std::vector<CGraphicObj*>& shapes, FillTarget target) {
  ShapePageValues v;
  v.shapeCount = int(shapes.size());
  v.fillTarget = target;
  v.fillOverlapsEditable = !shapes.empty();
  for (CGraphicObj* g : shapes) {
    CShapeWithStyle* part = g->GetOwnCore()->GetFirstShape();
    CLineStyle* firstLine = part ? part->GetFirstLineStyle() : nullptr;
    CFillStyle* fill = target == FillTarget::kLine ? (firstLine ? firstLine->GetFill() : nullptr)
                       : part                      ? part->GetFirstFillStyle(false)
                                                   : nullptr;
    const FillKind kind = KindOf(fill);
    v.fillKind.Take(kind);
    v.gradientFill.Take(kind == FillKind::Linear || kind == FillKind::Radial);
    if (kind == FillKind::Linear || kind == FillKind::Radial) v.gradientType.Take(kind == FillKind::Radial ? 1 : 0);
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
    ReadMore(*g, part, fill, line, v);
  }
  return v;
}

namespace {

// The image an edit names, loaded once for every shape; false when it
// does not load.
bool LoadImage(CDorvoDoc* doc, const ShapePageEdits& edits, IStyleDocument* owner, std::unique_ptr<CBitsJPEG>& out) {
  if (edits.placeholderImage && !edits.imageFile.set) {
    CDocObj* root = doc ? doc->GetDocObj() : nullptr;
    CBitsJPEG* picture = root ? root->GetDefaultImage() : nullptr;
    if (!picture || picture->GetBits().IsNull() || picture->GetHeight() <= 0) return false;
    // Pixels of its own, from no file: nothing to reload, nothing shared
    // with the movie's picture.
    auto* pixels = new CBitsObj();
    pixels->Copy(*picture->GetBits());
    pixels->SetFileName(CString());
    const CSmartHandle<CBitsJPEG> held = CBitsJPEG::Holding(pixels, owner);
    out = std::make_unique<CBitsJPEG>(owner);
    out->Copy(*held);
    return true;
  }
  if (!edits.imageFile.set) return true;
  out = std::make_unique<CBitsJPEG>(owner);
  return LoadBitsFromFile(*out, edits.imageFile.value) && out->GetWidth() > 0 && out->GetHeight() > 0;
}

}  // namespace

bool CanFillOverlaps(CGraphicObj& g) {
  CShapeCore* core = g.GetOwnCore();
  CShapeWithStyle* part = core ? core->GetFirstShape() : nullptr;
  CFillStyle* fill = part ? part->GetFirstFillStyle(false) : nullptr;
  return fill && KindOf(fill) == FillKind::Solid && core->AllContoursClosed();
}

bool ImageFileReads(const CString& path) {
  if (path.IsEmpty()) return false;
  CBitsJPEG bits(nullptr);
  return LoadBitsFromFile(bits, path) && bits.GetWidth() > 0 && bits.GetHeight() > 0;
}

namespace {

int SwfVersionOf(CDorvoDoc* doc) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  return root ? root->GetSwfVersion() : 8;
}

// What the movie can hold: a line fill other than a colour from SWF 8 on,
// and no more gradient stops than the shapes take.
bool MovieTakes(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes, const ShapePageEdits& edits) {
  if (edits.fillTarget == FillTarget::kLine && SwfVersionOf(doc) < 8) {
    if (edits.fillKind.set && edits.fillKind.value != FillKind::Solid) return false;
    if (edits.imageFile.set || edits.placeholderImage || edits.gradient.set) return false;
  }
  // The limit is for adding stops: a fill that already holds more (read
  // from a file) may still be edited and have stops taken away.
  if (const int count = int(edits.gradient.value.size());
      edits.gradient.set && count > GradientStopLimit(doc, shapes)) {
    int held = edits.stopsHeldBefore;
    for (CGraphicObj* g : shapes)
      if (const Mixed<std::vector<GradientStop>> own = Read({g}, edits.fillTarget).gradient; own.determined)
        held = std::max(held, int(own.value.size()));
    if (count > held) return false;
  }
  return true;
}

}  // namespace

int GradientStopLimit(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes) {
  if (SwfVersionOf(doc) < 8) return 8;
  for (CGraphicObj* g : shapes)
    if (g && g->HasShapeMorph()) return 8;
  return 15;
}

ShapePageConditions ConditionsOf(CDorvoDoc* doc, const std::vector<CGraphicObj*>& shapes, int editTarget,
                                 bool templateMode) {
  ShapePageConditions c;
  c.editTarget = editTarget;
  c.templateMode = templateMode;
  c.any = !shapes.empty() && shapes.front();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  c.noContent = !root || root->GetChildren().IsEmpty();
  c.swf8 = SwfVersionOf(doc) >= 8;
  c.swf10 = SwfVersionOf(doc) >= 10;
  if (!c.any) return c;
  CGraphicObj& g = *shapes.front();
  c.wholeShapeWinding = g.GetWholeShapeWinding();
  if (templateMode) {
    c.fillClosed = !doc || doc->GetToolName() != CString(u"Line Tool");
  } else {
    const CShapeWithStyle* first = g.GetOwnCore() ? g.GetOwnCore()->GetFirstShape() : nullptr;
    c.fillClosed = !first || first->IsClosed();
  }
  c.locked = !templateMode && g.ArePropertiesReadonlyOrLinked();
  c.keyframed = g.HasShapeMorph();
  const LibraryTarget fillTarget = editTarget == 1 ? LibraryTarget::kLineColor : LibraryTarget::kFill;
  c.fillLinked = !LinkName(g, fillTarget).IsEmpty();
  c.lineLinked = !LinkName(g, LibraryTarget::kLine).IsEmpty();
  c.lineFillLinked = !LinkName(g, LibraryTarget::kLineColor).IsEmpty();
  return c;
}

ShapePageEnabling EnablingOf(const ShapePageValues& v, const ShapePageConditions& c) {
  ShapePageEnabling e;
  e.fillShown = c.editTarget != 0;
  {
    const bool known = v.fillKind.determined || v.gradientFill.Is(true);
    const bool gradientKind = v.fillKind.Is(FillKind::Linear) || v.fillKind.Is(FillKind::Radial) || v.gradientFill.Is(true);
    const bool imageKind = v.fillKind.Is(FillKind::Bitmap);
    e.colorShown = e.fillShown && !imageKind;
    e.gradientShown = e.fillShown && (!known || gradientKind);
    e.gradientModeShown = e.gradientShown && !c.keyframed;
    e.imageShown = e.fillShown && (!known || imageKind);
    e.fillOverlapsShown =
        c.editTarget == 2 && !c.keyframed && (!known || v.fillKind.Is(FillKind::Solid));
    e.lineShown = c.editTarget == 0;
  }
  if (!c.any) return e;
  const bool open = !c.locked && !c.noContent;
  // Filled overlaps leave the shape without a line to edit (it is written
  // as glyphs), unless the SWF 10 player fills them by the winding rule.
  const bool windingRule = c.swf10 && c.wholeShapeWinding;
  const bool overlaps = v.fillOverlaps.Is(true) && !windingRule;
  const bool lineFill = c.editTarget == 1;
  const bool hasLine = v.lineStyle.seen && !v.lineStyle.Is(kLineNone);
  const bool lineOk = !overlaps && hasLine && open && !c.lineLinked;
  const bool fillOpen = open && !c.fillLinked;
  // Gradients of both types are gradients all the same.
  const bool gradient = v.fillKind.Is(FillKind::Linear) || v.fillKind.Is(FillKind::Radial) || v.gradientFill.Is(true);
  const bool bitmap = v.fillKind.Is(FillKind::Bitmap);
  e.size = open && !c.templateMode;
  // A line's fill is a colour only before SWF 8.
  e.fillKind = !overlaps && open && (!lineFill || (c.swf8 && hasLine));
  e.fillKindSolidOnly = lineFill && !c.swf8;
  e.fillColor = fillOpen && (v.fillKind.Is(FillKind::Solid) || gradient || !v.fillKind.determined);
  e.gradientType = fillOpen;
  e.gradientEnd = fillOpen && gradient;
  e.gradientBar = fillOpen && gradient;
  // Spread modes, linear RGB and the focal point are SWF 8's, and a shape
  // tween blends none of them.
  e.spread = gradient && c.swf8 && fillOpen && !c.keyframed;
  e.linearRgb = e.spread;
  e.focal = e.spread && v.fillKind.Is(FillKind::Radial);
  e.transform = open && (gradient || bitmap) && v.fillMatrix.determined;
  e.fitToShape = open && (gradient || (bitmap && v.bitmapTiled.Is(false)));
  e.resetTransform = open && bitmap;
  e.bitmapType = fillOpen && bitmap;
  e.imageOpen = fillOpen && (!lineFill || (c.swf8 && hasLine));
  e.imageDetails = fillOpen && bitmap && !c.templateMode;
  e.imageReload = fillOpen && bitmap && v.imageFile.determined && !v.imageFile.value.IsEmpty();
  e.fillOverlaps = open && !lineFill && !c.keyframed && v.fillOverlapsEditable && !windingRule;
  e.lineStyle = !overlaps && open;
  e.thickness = lineOk;
  // The line's colour is its fill's: a stroke style from the library
  // leaves it free, a linked fill does not.
  e.lineColor = !overlaps && hasLine && open && !c.lineFillLinked;
  // Caps, joins and the line flags are SWF 8's (LINESTYLE2).
  e.lineFlags = lineOk && c.swf8;
  e.caps = e.lineFlags;
  e.miter = e.lineFlags && v.join.Is(2);
  e.targetLine = !overlaps && open;
  e.targetLineFill = e.targetLine && hasLine;
  e.targetFill = c.fillClosed;
  e.picker = open;
  e.libraryButton = !c.noContent && !c.locked &&
                    (c.editTarget == 0 ? !overlaps && hasLine : !v.fillKind.Is(FillKind::None) && v.fillKind.seen);
  return e;
}

namespace {

// The undo text of the first fill operation a commit runs that changes
// something, in the order the operations run: the transform, the colours
// (of a colour, a gradient or an image fill, the kind staying; a gradient's
// type counts as its colours), the
// gradient's modes, then the fill's kind and the winding flags. Each text
// ends in "for " (one shape, whose name follows) or "within " (several,
// their parent's name follows). Null when no fill operation changes
// anything.
const char16_t* FillOperationText(const ShapePageValues& was, const ShapePageEdits& e, bool within) {
  const auto differs = [](const auto& mixed, const auto& value) { return !mixed.Is(value); };
  const bool kindStays = !e.fillKind.set || was.fillKind.Is(e.fillKind.value);
  const bool gradient = was.gradientFill.Is(true);
  if (e.fillMatrix.set && differs(was.fillMatrix, e.fillMatrix.value))
    return within ? u"Change fill transform within " : u"Change fill transform for ";
  if (kindStays) {
    if (e.fillColor.set && was.fillKind.Is(FillKind::Solid) && differs(was.fillColor, e.fillColor.value))
      return within ? u"Change fill color within " : u"Change fill color for ";
    // The gradient's type (linear or radial) is the gradient's, as its
    // colours are.
    if ((e.gradient.set && gradient && differs(was.gradient, e.gradient.value)) ||
        (e.gradientType.set && gradient && differs(was.gradientType, e.gradientType.value)))
      return within ? u"Change Gradient fill color within " : u"Change Gradient fill color for ";
    if (e.imageFile.set && was.fillKind.Is(FillKind::Bitmap))
      return within ? u"Change bitmap fill color within " : u"Change bitmap fill color for ";
  }
  if (gradient && ((e.linearRgb.set && differs(was.linearRgb, e.linearRgb.value)) ||
                   (e.gradientSpread.set && differs(was.gradientSpread, e.gradientSpread.value)) ||
                   (e.focalPoint.set && differs(was.focalPoint, e.focalPoint.value))))
    return within ? u"Change Gradient mode within " : u"Change Gradient mode for ";
  if ((e.fillKind.set && !kindStays) || (e.wholeShapeWinding.set && differs(was.wholeShapeWinding, e.wholeShapeWinding.value)) ||
      (e.fillOverlaps.set && differs(was.fillOverlaps, e.fillOverlaps.value)))
    return within ? u"Change fill style within " : u"Change fill style for ";
  return nullptr;
}

// After the page's own "Changes to" entry, the fill operation tells the
// change hook what it changes, once per commit: on the shape for one, on
// their parent for several. The undo list keeps the first of the two
// states when nothing was written between them.
void LogFillOperation(const std::vector<CGraphicObj*>& shapes, const ShapePageEdits& edits) {
  if (shapes.empty()) return;
  CDorvoObj* parent = shapes.front()->GetParentObj();
  const bool within = shapes.size() > 1 && parent;
  const char16_t* text = FillOperationText(Read(shapes, edits.fillTarget), edits, within);
  if (!text) return;
  CDorvoObj* target = within ? parent : shapes.front();
  target->LogChange(CString(text) + target->GetNameOrTypeName(), 0, within ? 0 : 4);
}

}  // namespace

bool Apply(CDorvoDoc* doc, const std::vector<CGraphicObj*>& selected, const ShapePageEdits& edits) {
  // A shape whose properties are read-only keeps them while the others
  // change.
  std::vector<CGraphicObj*> shapes;
  shapes.reserve(selected.size());
  for (CGraphicObj* g : selected)
    if (g && !g->IsReadonlyProperties()) shapes.push_back(g);
  if (shapes.empty() || !edits.Any() || !EditsAllowed(edits) || !MovieTakes(doc, shapes, edits)) return false;
  // Open contours or a fill other than a colour have no overlaps to fill
  // (a fill kind chosen in the same edit decides after it is written).
  if (edits.fillOverlaps.set && edits.fillOverlaps.value && !edits.fillKind.set)
    for (CGraphicObj* g : shapes)
      if (!CanFillOverlaps(*g)) return false;
  // A typed size is the Transform panel's resize, its own undo entry.
  if (edits.width.set || edits.height.set) {
    TransformEdits size;
    if (edits.width.set) size.width = edits.width.value;
    if (edits.height.set) size.height = edits.height.value;
    return transform_panel::Apply(doc, std::vector<CSymbolObj*>(shapes.begin(), shapes.end()), size);
  }
  std::unique_ptr<CBitsJPEG> bits;
  if (!LoadImage(doc, edits, StyleDocumentOf(*shapes.front()), bits)) return false;
  DocUpdateScope scope(doc);
  if (!edits.continuesUndoEntry) {
    page_edit::LogPageChange(std::vector<CDorvoObj*>(shapes.begin(), shapes.end()), &edits.undoLabel);
    LogFillOperation(shapes, edits);
  }
  WriteStyles(shapes, edits, bits.get());
  // The next shape drawn takes the styles just given.
  if (IDocRoot* root = shapes.front()->GetDocRootInterface()) root->TakeTemplateFrom(shapes.front());
  return true;
}

bool ApplyToTemplate(CDorvoDoc* doc, const ShapePageEdits& edits) {
  CGraphicObj* shape = Template(doc);
  if (!shape || !edits.Any() || !EditsAllowed(edits) || edits.width.set || edits.height.set ||
      !MovieTakes(doc, {shape}, edits))
    return false;
  std::unique_ptr<CBitsJPEG> bits;
  if (!LoadImage(doc, edits, StyleDocumentOf(*shape), bits)) return false;
  // The template is no part of the movie: no undo entry, no refresh.
  return WriteStyles({shape}, edits, bits.get());
}

}  // namespace shape_page
