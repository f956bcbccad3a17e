// Breaking a text apart into one text or one shape per letter.
#include <memory>

#include "base/values/matrix3.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_records.h"
#include "geometry/shape_with_style.h"
#include "text/text_obj.h"

namespace {

// Letters that show something: not spaces nor line ends.
bool IsInkLetter(const STextLetter& l) { return !l.cluster.IsEmpty() && l.cluster[0] > 32; }

// The outline becomes one part of the core, filled with one solid colour
// (as glyph shapes are written).
void AddLetterPart(CShapeCore& core, const CShapeRecords& outline, const CColor& fill) {
  auto* part = new CShapeWithStyle;
  part->CopyRecords(outline);
  part->GetFillStyles().AddSolidFill(core.GetStyleDocument(), fill);
  core.AddShape(part);
}

}  // namespace

CSymbolObj* CTextObj::MakeBreakGroup(CDorvoObj* parent) const {
  auto* group = new CSymbolObj(parent);
  group->SetHidden(IsHiddenOwn());
  group->SetLocked(IsLockedOwn());
  group->SetOutline(IsOutlineOwn());
  group->AssignName(GetName());
  return group;
}

bool CTextObj::BreakIntoLetters() {
  CDorvoObj* parent = GetParent();
  Relayout();
  const POSITION at = parent ? parent->FindChild(this) : nullptr;
  if (!at || letters.empty()) return false;
  CSymbolObj* group = MakeBreakGroup(parent);
  CMatrix3 own;
  GetMatrix(own);
  for (const STextLetter& l : letters) {
    if (!IsInkLetter(l)) continue;
    auto* letter = new CTextObj(group);
    letter->CopyContentFrom(*this);
    // The letter's characters with the styles they have here.
    const int start = l.charIndex;
    const int count = std::max(1, l.cluster.GetLength());
    CFontStyle font = GetFontRunAt(start);
    CKernStyle kern = GetKernRunAt(start);
    CColorStyle colour = GetColorRunAt(start);
    font.length = kern.length = colour.length = count;
    font.swfFont = nullptr;
    int first = 0, last = 0;
    GetParagraphRange(start, start, first, last);
    const double spacing = paraLineSpacing[size_t(first)];
    const int alignment = paraAlignment[size_t(first)];
    letter->SetText(l.cluster);
    letter->fontRuns.assign(1, font);
    letter->kernRuns.assign(1, kern);
    letter->colorRuns.assign(1, colour);
    letter->paraLineSpacing.assign(1, spacing);
    letter->paraIndent.assign(1, 0);
    letter->paraAlignment.assign(1, alignment);
    letter->textFromParent = false;
    letter->marginsEnabled = false;
    letter->boxWidth = 0;
    letter->InvalidateLayout();
    letter->Relayout();
    // Placed where the letter was drawn in the text.
    CDoublePoint drawn = letter->letters.empty() ? CDoublePoint() : letter->letters[0].position;
    CMatrix3 shift;
    shift.Translate(CDoublePoint(l.position.x - drawn.x, l.position.y - drawn.y));
    letter->SetMatrix(shift.Multiply(own));
    group->AddChildTail(letter);
  }
  if (!group->HasChildren()) {
    delete group;
    return false;
  }
  parent->ReplaceChildAt(at, group);
  return true;
}

bool CTextObj::BreakIntoShapes() {
  CDorvoObj* parent = GetParent();
  Relayout();
  const POSITION at = parent ? parent->FindChild(this) : nullptr;
  if (!at || letters.empty()) return false;
  CSymbolObj* group = MakeBreakGroup(parent);
  CMatrix3 own;
  GetMatrix(own);
  for (size_t k = 0; k < letters.size(); ++k) {
    CShapeRecords outline;
    CColor colour;
    if (!IsInkLetter(letters[k]) || !GetLetterOutline(k, outline, colour)) continue;
    auto* shape = new CGraphicObj(group);
    shape->SetShapeQuality(shapeQuality);
    AddLetterPart(*shape->GetOwnCore(), outline, colour);
    shape->AssignName(letters[k].cluster);
    shape->SetPlacementMatrix(own);
    shape->SetColorTransform(GetColorTransform());
    // Each letter turns about its own centre.
    shape->CenterSymbolOnOrigin();
    group->AddChildTail(shape);
  }
  if (!group->HasChildren()) {
    delete group;
    return false;
  }
  if (group->GetChildCount() == 1) {
    // A single shape takes the group's place itself.
    CDorvoObj* only = group->GetChildAt(group->GetChildren().GetHeadPosition());
    group->GetChildren().RemoveAll();
    delete group;
    only->SetParent(parent);
    parent->ReplaceChildAt(at, only);
    return true;
  }
  parent->ReplaceChildAt(at, group);
  return true;
}

bool CTextObj::BreakIntoPieces(bool randomPolygons, bool randomMode, bool regularGrid, bool triangulateAll,
                               int inflate, int count1, int count2, int order, int orderSeed) {
  CDorvoObj* parent = GetParent();
  auto* parentSymbol = DYNAMIC_DOWNCAST(CSymbolObj, parent);
  Relayout();
  const POSITION at = parentSymbol ? parent->FindChild(this) : nullptr;
  if (!at || letters.empty()) return false;
  // One graphic holds every letter as a part of its shape; the cut works on
  // the whole text at once.
  auto merged = std::make_unique<CGraphicObj>(parent);
  CShapeCore& core = *merged->GetOwnCore();
  for (size_t k = 0; k < letters.size(); ++k) {
    CShapeRecords outline;
    CColor colour;
    if (IsInkLetter(letters[k]) && GetLetterOutline(k, outline, colour)) AddLetterPart(core, outline, colour);
  }
  if (core.GetPartCount() == 0) return false;
  if (!core.BreakIntoPieces(randomPolygons, randomMode, regularGrid, triangulateAll, inflate, count1, count2, order,
                            orderSeed))
    return false;
  merged->SetShapeQuality(shapeQuality);
  merged->SetHidden(IsHiddenOwn());
  merged->SetLocked(IsLockedOwn());
  merged->SetOutline(IsOutlineOwn());
  merged->AssignName(GetName());
  CMatrix3 own;
  GetMatrix(own);
  merged->SetPlacementMatrix(own);
  merged->SetColorTransform(GetColorTransform());
  merged->SetScriptText(GetRawScriptText(), true);
  CGraphicObj* shape = merged.release();
  parent->ReplaceChildAt(at, shape);
  // Each piece becomes a shape of its own (a single piece stays as it is).
  shape->BreakIntoShapes(parentSymbol, at);
  return true;
}
