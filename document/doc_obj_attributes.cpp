// One attribute set on every selected object: the align point and the
// rotation point of symbols, and the justification, bold, italic and text
// flow of texts. An object that has the value already is left alone, and
// when none would change nothing is recorded.
#include "document/doc_obj.h"
#include "model/symbol_obj.h"
#include "text/text_obj.h"

namespace {

bool IsTextAttribute(CDocObj::SelectionAttribute which) {
  return which != CDocObj::kAttrAlignPoint && which != CDocObj::kAttrRotationPoint;
}

// The value an object has now; -2 when the attribute does not apply to it.
int ValueOf(CSymbolObj& s, CDocObj::SelectionAttribute which) {
  if (!IsTextAttribute(which)) {
    return which == CDocObj::kAttrAlignPoint ? s.GetStoredReferencePointKind() : s.GetStoredTransformationPointKind();
  }
  auto* t = DYNAMIC_DOWNCAST(CTextObj, &s);
  if (!t) return -2;
  switch (which) {
    case CDocObj::kAttrJustify: return t->GetSelAlignment();
    case CDocObj::kAttrBold: return t->GetSelBold();
    case CDocObj::kAttrItalic: return t->GetSelItalic();
    case CDocObj::kAttrTextFlow: return t->GetEffectiveOrientation();
    default: return -2;
  }
}

void ApplyAttribute(CSymbolObj& s, CDocObj::SelectionAttribute which, int value) {
  s.Invalidate();
  if (which == CDocObj::kAttrAlignPoint) {
    s.SetReferencePointKind(value, true);
  } else if (which == CDocObj::kAttrRotationPoint) {
    s.SetTransformationPointKind(value);
  } else if (auto* t = DYNAMIC_DOWNCAST(CTextObj, &s)) {
    switch (which) {
      case CDocObj::kAttrJustify: t->SetSelAlignment(value); break;
      case CDocObj::kAttrBold: t->SetSelBold(value != 0); break;
      case CDocObj::kAttrItalic: t->SetSelItalic(value != 0); break;
      default: t->SetTextFlowInPlace(value); break;
    }
    t->InvalidateLayout();
    t->Relayout();
  }
  s.InvalidateBoundsCache();
  s.ResetFrameMatrixCache();
  s.Invalidate();
}

// Labels: "... within " the owner with several objects selected, "... for "
// the object with one.
const char16_t* const kWithin[] = {u"Set align point within ", u"Set rotation point within ", u"Set justify within ",
                                   u"Bold within ", u"Italic within ", u"Set text flow within "};
const char16_t* const kFor[] = {u"Set align point for ", u"Set rotation point for ", u"Set justify for ",
                                u"Bold for ", u"Italic for ", u"Set text flow for "};

}  // namespace

std::vector<CSymbolObj*> CDocObj::GetAttributeCandidates(SelectionAttribute which) {
  std::vector<CSymbolObj*> out;
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || owner->IsReadonlyChildren()) return out;
  for (CSymbolObj* s : GetSelectedObjects()) {
    if (ValueOf(*s, which) == -2) continue;
    // Texts whose properties are locked keep their look.
    if (IsTextAttribute(which) && s->IsReadonlyProperties()) continue;
    out.push_back(s);
  }
  return out;
}

int CDocObj::GetSelectionAttribute(SelectionAttribute which) {
  const std::vector<CSymbolObj*> candidates = GetAttributeCandidates(which);
  return candidates.empty() ? -1 : ValueOf(*candidates.front(), which);
}

bool CDocObj::SetSelectionAttribute(SelectionAttribute which, int value) {
  std::vector<CSymbolObj*> changing;
  for (CSymbolObj* s : GetAttributeCandidates(which))
    if (ValueOf(*s, which) != value) changing.push_back(s);
  if (changing.empty()) return false;
  CSymbolObj* owner = GetSelectionOwner();
  const bool single = owner->HasSingleSelection();
  CDocEditGroup group(this);
  RecordCommandState(CString(single ? kFor[which] : kWithin[which]) +
                     (single ? changing.front()->GetNameOrTypeName() : owner->GetNameOrTypeName()));
  for (CSymbolObj* s : changing) ApplyAttribute(*s, which, value);
  owner->InvalidateBoundsCache();
  return true;
}
