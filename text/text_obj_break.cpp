// Breaking a text apart into one text or one shape per letter.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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

namespace {

// Line ends close a paragraph; a piece of text does not keep them.
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// The letter of the last layout that shows the first character of
// [start, end) (letters are in placement order: right-to-left text places
// its first character last), or null.
const STextLetter* FirstLetterIn(const std::vector<STextLetter>& letters, int start, int end) {
  const STextLetter* first = nullptr;
  for (const STextLetter& l : letters) {
    if (l.charIndex < start || l.charIndex >= end) continue;
    if (!first || l.charIndex < first->charIndex) first = &l;
  }
  return first;
}

}  // namespace

std::vector<std::pair<int, int>> CTextObj::GetRunPieces() const {
  const CString shown = GetDisplayText();
  const int n = shown.GetLength();
  // A piece ends wherever one of the three run lists, a line or a
  // paragraph changes.
  std::vector<bool> cut(size_t(n) + 1, false);
  auto cutAfterRuns = [&](const auto& runs) {
    int at = 0;
    for (const auto& r : runs) {
      at += std::max(0, r.length);
      if (at < n) cut[size_t(at)] = true;
    }
  };
  cutAfterRuns(fontRuns);
  cutAfterRuns(kernRuns);
  cutAfterRuns(colorRuns);
  for (int s : lineStarts)
    if (s > 0 && s < n) cut[size_t(s)] = true;
  std::vector<std::pair<int, int>> pieces;
  auto close = [&](int start, int end) {
    bool ink = false;
    for (int i = start; i < end && !ink; ++i) ink = shown[i] > 32;
    if (ink) pieces.emplace_back(start, end);
  };
  int start = 0;
  for (int k = 0; k < n; ++k) {
    if (IsLineEnd(shown[k])) {
      // A line end belongs to no piece.
      close(start, k);
      start = k + 1;
    } else if (cut[size_t(k)] && k > start) {
      close(start, k);
      start = k;
    }
  }
  close(start, n);
  return pieces;
}

CTextObj* CTextObj::MakePieceText(CDorvoObj* owner, int start, int end, const CString* replacement) const {
  const CString shown = GetDisplayText();
  auto* piece = new CTextObj(owner);
  piece->CopyContentFrom(*this);
  // The characters with the styles they have here (a piece never crosses a
  // run, so the run at its start holds for all of it).
  const int count = std::max(1, end - start);
  const CString pieceText = replacement ? *replacement : shown.Mid(start, count);
  const int length = std::max(1, pieceText.GetLength());
  CFontStyle font = GetFontRunAt(start);
  CKernStyle kern = GetKernRunAt(start);
  CColorStyle colour = GetColorRunAt(start);
  font.length = kern.length = colour.length = length;
  font.swfFont = nullptr;
  int first = 0, last = 0;
  GetParagraphRange(start, start, first, last);
  const double spacing = paraLineSpacing[size_t(first)];
  const int alignment = paraAlignment[size_t(first)];
  piece->SetText(pieceText);
  piece->fontRuns.assign(1, font);
  piece->kernRuns.assign(1, kern);
  piece->colorRuns.assign(1, colour);
  piece->paraLineSpacing.assign(1, spacing);
  piece->paraIndent.assign(1, 0);
  piece->paraAlignment.assign(1, alignment);
  piece->textFromParent = false;
  piece->marginsEnabled = false;
  piece->boxWidth = 0;
  piece->InvalidateLayout();
  piece->Relayout();
  // Moved so that its first character is drawn where it was drawn here.
  CDoublePoint shift;
  const STextLetter* was = FirstLetterIn(letters, start, end);
  const STextLetter* now = FirstLetterIn(piece->letters, 0, length);
  if (was && now) shift = was->position - now->position;
  CMatrix3 m;
  m.Translate(shift);
  piece->SetMatrix(m);
  return piece;
}

bool CTextObj::FillWithLetterTexts(CSymbolObj* group, bool allLetters) const {
  if (!group) return false;
  std::vector<std::pair<int, int>> pieces;
  if (allLetters) {
    for (const STextLetter& l : letters)
      if (IsInkLetter(l)) pieces.emplace_back(l.charIndex, l.charIndex + std::max(1, l.cluster.GetLength()));
  } else {
    pieces = GetRunPieces();
  }
  CMatrix3 own;
  GetMatrix(own);
  for (const auto& [start, end] : pieces) {
    CTextObj* piece = MakePieceText(group, start, end);
    piece->SetHidden(IsHiddenOwn());
    piece->SetLocked(IsLockedOwn());
    piece->SetOutline(IsOutlineOwn());
    // Letters each carry the text's placement; runs stand in a group that
    // carries it for them.
    if (allLetters) {
      CMatrix3 m;
      piece->GetMatrix(m);
      piece->SetMatrix(m.Multiply(own));
    }
    group->AddChildTail(piece);
  }
  return group->HasChildren();
}

bool CTextObj::BreakIntoLetters() {
  CDorvoObj* parent = GetParent();
  Relayout();
  const POSITION at = parent ? parent->FindChild(this) : nullptr;
  if (!at || letters.empty()) return false;
  CSymbolObj* group = MakeBreakGroup(parent);
  if (!FillWithLetterTexts(group, true)) {
    delete group;
    return false;
  }
  parent->ReplaceChildAt(at, group);
  return true;
}

bool CTextObj::BreakIntoRunTexts() {
  CDorvoObj* parent = GetParent();
  Relayout();
  const POSITION at = parent ? parent->FindChild(this) : nullptr;
  if (!at || letters.empty()) return false;
  CSymbolObj* group = MakeBreakGroup(parent);
  if (!FillWithLetterTexts(group, false)) {
    delete group;
    return false;
  }
  // The group stands where the text stood, as the text did: its effects
  // and script keep their meaning there.
  group->SetPlacementMatrix(GetPlacementMatrix());
  group->SetColorTransform(GetColorTransform());
  MoveEffectsTo(*group);
  MoveScriptTo(*group);
  parent->ReplaceChildAt(at, group);
  group->InvalidateBoundsCache();
  return true;
}

void CTextObj::MoveScriptTo(CSymbolObj& to) {
  if (GetRawScriptText().IsEmpty()) return;
  to.SetScriptText(GetRawScriptText(), true);
  SetScriptText(CString(), false);
}

bool CTextObj::FillWithLetterShapes(CSymbolObj* group) const {
  if (!group) return false;
  CMatrix3 own;
  GetMatrix(own);
  const CColorTransform colourTransform = GetColorTransform();
  // Named by the text's font and its own name; a text of several faces
  // gives each letter its own face.
  const CString textFace = GetSelFontName();
  for (size_t k = 0; k < letters.size(); ++k) {
    CShapeRecords outline;
    CColor colour;
    if (!IsInkLetter(letters[k]) || !GetLetterOutline(k, outline, colour)) continue;
    auto* shape = new CGraphicObj(group);
    shape->SetShapeQuality(shapeQuality);
    AddLetterPart(*shape->GetOwnCore(), outline, colour);
    const CString face = textFace.IsEmpty() ? GetFontRunAt(letters[k].charIndex).GetFaceName() : textFace;
    shape->AssignName(face + u"_" + GetName());
    shape->SetHidden(IsHiddenOwn());
    shape->SetLocked(IsLockedOwn());
    shape->SetOutline(IsOutlineOwn());
    shape->SetPlacementMatrix(own);
    shape->SetColorTransform(colourTransform);
    // Each letter turns about its own centre.
    shape->CenterSymbolOnOrigin();
    group->AddChildTail(shape);
  }
  return group->HasChildren();
}

bool CTextObj::BreakApart(CSymbolObj* parent, POSITION pos) {
  CDorvoObj* own = GetParent();
  const POSITION at = own ? own->FindChild(this) : nullptr;
  if (!at || (parent && parent != own) || (pos && pos != at)) return false;
  if (!BreakIntoLetters()) return false;
  if (auto* group = DYNAMIC_DOWNCAST(CSymbolObj, own->GetChildAt(at))) {
    group->BreakApart(DYNAMIC_DOWNCAST(CSymbolObj, own), at);
    // The letters went into the parent; the group that held them is left
    // over.
    if (!own->FindChild(group)) DeleteLater(group);
  }
  DeleteLater(this);
  return true;
}

bool CTextObj::BreakIntoShapes() {
  CDorvoObj* parent = GetParent();
  Relayout();
  const POSITION at = parent ? parent->FindChild(this) : nullptr;
  if (!at || letters.empty()) return false;
  CSymbolObj* group = MakeBreakGroup(parent);
  if (!FillWithLetterShapes(group)) {
    delete group;
    return false;
  }
  MoveEffectsTo(*group);
  MoveScriptTo(*group);
  if (group->GetChildCount() == 1) {
    // A single shape takes the group's place itself, with what the group
    // would have carried.
    auto* only = DYNAMIC_DOWNCAST(CSymbolObj, group->GetChildAt(group->GetChildren().GetHeadPosition()));
    group->GetChildren().RemoveAll();
    only->SetParent(parent);
    group->MoveEffectsTo(*only);
    if (!group->GetRawScriptText().IsEmpty()) only->SetScriptText(group->GetRawScriptText(), true);
    delete group;
    parent->ReplaceChildAt(at, only);
    return true;
  }
  parent->ReplaceChildAt(at, group);
  group->InvalidateBoundsCache();
  group->MoveOriginToReferencePoint();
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
