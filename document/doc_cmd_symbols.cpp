// Symbol commands of the movie document: grouping, conversion into movie
// clips and buttons, breaking apart, shape operations, and effects added
// to the selection.
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "platform/services.h"

namespace doccmd::symbols {

namespace {

enum : UINT {
  kAskConvertBeforeGrouping = 7212,
  kAskKeepEffects = 7478,
  kAskKeepEvents = 7479,
  kAskEmptyOverlaps = 7417
};

// A Yes/No/Cancel question: false after Cancel, else `yes` takes the answer.
bool Ask(UINT question, bool& yes, UINT defaultButton = 0) {
  const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION | defaultButton);
  if (answer == IDCANCEL) return false;
  yes = answer == IDYES;
  return true;
}

}  // namespace

bool Group(CDocObj& root, UINT id) {
  const auto kind = id == kGroupAsMovieClip ? CDocObj::kGroupAsMovieClip
                    : id == kGroupAsButton  ? CDocObj::kGroupAsButton
                                            : CDocObj::kGroupAsGroup;
  // Objects with effects keep them only inside clips of their own.
  bool convert = true;
  if (kind == CDocObj::kGroupAsGroup && root.SelectionHasEffects() && !Ask(kAskConvertBeforeGrouping, convert))
    return false;
  return root.GroupSelectionAs(kind, convert) != nullptr;
}

bool CanGroupAsShape(CDocObj& root, UINT) { return rules::SelectionInside(root) && root.CanGroupSelectionAsShape(); }

// The user says whether the regions where shapes of the same fill overlap
// are left empty in the merged shape.
bool GroupAsShape(CDocObj& root, UINT) {
  bool emptyOverlaps = false;
  // No is the safe answer: emptying the overlaps changes the drawing.
  if (!Ask(kAskEmptyOverlaps, emptyOverlaps, MB_DEFBUTTON2)) return false;
  return root.GroupSelectionAsShape(emptyOverlaps) != nullptr;
}

bool CanUngroup(CDocObj& root, UINT) { return rules::SelectionInside(root) && root.CanUngroupSelection(); }

bool Ungroup(CDocObj& root, UINT) { return root.UngroupSelection(); }

bool CanConvert(CDocObj& root, UINT id) {
  if (!rules::SelectionInside(root)) return false;
  return id == kConvertToButton ? root.CanConvertSelectionToButtons() : root.CanTransformSelection();
}

// The user says whether effects, transforms and events stay on the object
// or move to the new clip or button; what is not asked about stays.
bool Convert(CDocObj& root, UINT id) {
  bool keepEffects = true, keepEvents = true;
  if (root.SelectionHasEffects() && !Ask(kAskKeepEffects, keepEffects)) return false;
  if (root.SelectionHasEvents() && !Ask(kAskKeepEvents, keepEvents)) return false;
  return root.ConvertSelection(id == kConvertToButton ? CDocObj::kGroupAsButton : CDocObj::kGroupAsMovieClip,
                               keepEffects, keepEvents);
}

namespace {

CDocObj::BreakKind BreakKindOf(UINT id) {
  return id == kBreakIntoLetters ? CDocObj::kBreakIntoLetters
         : id == kBreakIntoPieces ? CDocObj::kBreakIntoPieces
                                  : CDocObj::kBreakIntoShapes;
}

}  // namespace

bool CanBreak(CDocObj& root, UINT id) { return rules::SelectionInside(root) && root.CanBreakSelection(BreakKindOf(id)); }

bool Break(CDocObj& root, UINT id) { return root.BreakSelection(BreakKindOf(id)); }

namespace {

int ShapeCodeOf(UINT id) {
  switch (id) {
    case kShapeAdd: return CDocObj::kShapeAdd;
    case kShapeIntersect: return CDocObj::kShapeIntersect;
    case kShapeSubtract: return CDocObj::kShapeSubtract;
    case kShapeExclude: return CDocObj::kShapeExclude;
    case kShapeSlice: return CDocObj::kShapeSlice;
    default: return CDocObj::kShapeCut;
  }
}

}  // namespace

bool CanShapeOperation(CDocObj& root, UINT id) { return rules::SelectionInside(root) && root.CanApplyShapeOperation(ShapeCodeOf(id)); }

// Cut: as the Cut dialog left it (by default the shape selected last cuts
// the others and goes).
bool ShapeOperation(CDocObj& root, UINT id) {
  const CDocObj::SCutOptions cut = CDocObj::ReadCutOptions();
  return root.ApplyShapeOperation(ShapeCodeOf(id), cut.cutOthers, cut.removeCuttingPaths);
}

bool CanAddEffect(CDocObj& root, UINT id) { return rules::SelectionInside(root) && root.CanAddEffectToSelection(int(id)); }

bool AddEffect(CDocObj& root, UINT id) { return root.AddEffectToSelection(int(id)); }

bool CanCloseShape(CDocObj& root, UINT) { return rules::SelectionInside(root) && !root.GetOpenShapes().empty(); }

bool CloseShape(CDocObj& root, UINT) { return root.CloseSelectedShapes(); }

}  // namespace doccmd::symbols
