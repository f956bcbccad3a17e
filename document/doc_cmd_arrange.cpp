// Arrange commands of the movie document: stacking order, align,
// distribute, same size, spacing, the align reference, flips, rotations
// and transform resets.
#include "document/doc_command_table.h"
#include "document/doc_obj.h"

namespace doccmd::arrange {

namespace {

// The default takes in every id but the first three, so an id that is no arrange command would
// come out as kSendToBack; callers pass arrange ids only.
CDocObj::ArrangeKind ArrangeKindOf(UINT id) {
  switch (id) {
    case kBringForward: return CDocObj::kBringForward;
    case kBringToFront: return CDocObj::kBringToFront;
    case kSendBackward: return CDocObj::kSendBackward;
    default: return CDocObj::kSendToBack;
  }
}

// kSpaceBoth has no case here because it stands for two kinds; it would fall to the default and
// space horizontally only, so CanAlign and Align handle it before they call this.
CDocObj::AlignKind AlignKindOf(UINT id) {
  switch (id) {
    case kAlignLeft: return CDocObj::kAlignLeft;
    case kAlignRight: return CDocObj::kAlignRight;
    case kAlignTop: return CDocObj::kAlignTop;
    case kAlignBottom: return CDocObj::kAlignBottom;
    case kAlignHCenter: return CDocObj::kAlignHCenter;
    case kAlignVCenter: return CDocObj::kAlignVCenter;
    case kAlignHReference: return CDocObj::kAlignHReference;
    case kAlignVReference: return CDocObj::kAlignVReference;
    case kDistributeHReference: return CDocObj::kDistributeHReference;
    case kDistributeVReference: return CDocObj::kDistributeVReference;
    case kDistributeHCenter: return CDocObj::kDistributeHCenter;
    case kDistributeVCenter: return CDocObj::kDistributeVCenter;
    case kDistributeBottom: return CDocObj::kDistributeBottom;
    case kDistributeLeft: return CDocObj::kDistributeLeft;
    case kDistributeRight: return CDocObj::kDistributeRight;
    case kDistributeTop: return CDocObj::kDistributeTop;
    case kSameSize: return CDocObj::kSameSize;
    case kSameWidth: return CDocObj::kSameWidth;
    case kSameHeight: return CDocObj::kSameHeight;
    case kSpaceVertically: return CDocObj::kSpaceVertically;
    default: return CDocObj::kSpaceHorizontally;
  }
}

}  // namespace

bool CanArrange(CDocObj& root, UINT id) { return rules::Arrangeable(root) && root.CanArrangeSelection(ArrangeKindOf(id)); }

bool Arrange(CDocObj& root, UINT id) { return root.ArrangeSelection(ArrangeKindOf(id)); }

bool CanAlign(CDocObj& root, UINT id) {
  if (!rules::Transformable(root)) return false;
  // Both directions must be possible, since Align runs the two one after the other for this id.
  if (id == kSpaceBoth)
    return root.CanAlignSelection(CDocObj::kSpaceHorizontally) && root.CanAlignSelection(CDocObj::kSpaceVertically);
  return root.CanAlignSelection(AlignKindOf(id));
}

bool Align(CDocObj& root, UINT id) {
  if (id == kSpaceBoth) {
    // The first result is kept in a local and the second call stands left of the ||, so vertical
    // spacing runs even when horizontal spacing has already succeeded. With h true and the
    // vertical call false, the result is still true.
    const bool h = root.AlignSelection(CDocObj::kSpaceHorizontally);
    return root.AlignSelection(CDocObj::kSpaceVertically) || h;
  }
  return root.AlignSelection(AlignKindOf(id));
}

bool AlignTo(CDocObj&, UINT id) {
  // The choice is the id's distance from kAlignToBounds: that id gives 0, the next one 1.
  // AlignToCheck subtracts the same base, so the ids must stay consecutive and in the order of the
  // values SetAlignTo takes.
  CDocObj::SetAlignTo(int(id - kAlignToBounds));
  // False because only a static setting of CDocObj changed, not the movie.
  return false;
}

int AlignToCheck(CDocObj&, UINT id) { return CDocObj::GetAlignTo() == int(id - kAlignToBounds) ? 1 : 0; }

bool SizeBy(CDocObj&, UINT id) {
  // Any id other than kSizeByResizing selects scaling; SizeByCheck maps ids the same way, so the
  // mark follows the command.
  CDocObj::SetAlignBy(id == kSizeByResizing ? CDocObj::kSizeByResizing : CDocObj::kSizeByScaling);
  return false;
}

int SizeByCheck(CDocObj&, UINT id) {
  return CDocObj::GetAlignBy() == (id == kSizeByResizing ? CDocObj::kSizeByResizing : CDocObj::kSizeByScaling) ? 1 : 0;
}

bool CanReshape(CDocObj& root, UINT) { return rules::SelectionInside(root) && root.CanReshapeTransform(); }

// The Reshape ids pass true as the last argument, while the plain ones leave it to its default.
// Unlike the mappings above, an id without a case does nothing and returns false.
bool Transform(CDocObj& root, UINT id) {
  switch (id) {
    case kFlipHorizontal: return root.FlipSelection(true);
    case kFlipVertical: return root.FlipSelection(false);
    case kFlipHorizontalReshape: return root.FlipSelection(true, true);
    case kFlipVerticalReshape: return root.FlipSelection(false, true);
    case kRotate180Reshape: return root.RotateSelection(180, true);
    case kRotateMinus90Reshape: return root.RotateSelection(-90, true);
    case kRotate90Reshape: return root.RotateSelection(90, true);
    case kRotate180: return root.RotateSelection(180);
    case kRotateMinus90: return root.RotateSelection(-90);
    case kRotate90: return root.RotateSelection(90);
    case kResetTransform: return root.ResetSelectionTransform(0);
    case kScaleYFromX: return root.ResetSelectionTransform(1);
    case kScaleXFromY: return root.ResetSelectionTransform(2);
    default: return false;
  }
}

}  // namespace doccmd::arrange

// ---- the align point and the rotation point ----

namespace doccmd::arrange {

namespace {

// Kinds 1-9 (top left, top centre, top right, centre left ... bottom right).
constexpr UINT kAlignPointIds[9] = {33430, 33429, 33431, 33427, 33426, 33428, 33424, 33423, 33425};
// Same order of kinds as kAlignPointIds: PointKindOf searches both tables with one index, so 33430
// and 33474, both first, mean kind 1. The ids don't rise with the kind (33474, 33473, 33475),
// which is why a table is used instead of subtraction.
constexpr UINT kRotationPointIds[9] = {33474, 33473, 33475, 33471, 33470, 33472, 33468, 33467, 33469};

CDocObj::SelectionAttribute PointAttributeOf(UINT id) {
  return id >= kRotationPointFirst && id <= kRotationPointLast ? CDocObj::kAttrRotationPoint : CDocObj::kAttrAlignPoint;
}

}  // namespace

// Kinds start at 1 and the table at 0: kind 5 reads index 4 and gives 33426. A kind outside 1 to 9
// gives 0 instead of reading past the table.
UINT AlignPointCommand(int kind) { return kind >= 1 && kind <= 9 ? kAlignPointIds[kind - 1] : 0; }

UINT RotationPointCommand(int kind) { return kind >= 1 && kind <= 9 ? kRotationPointIds[kind - 1] : 0; }

// The reverse of AlignPointCommand and RotationPointCommand: 33471 is found at index 3 of the
// rotation table and gives 4. An id in neither table gives 0, which is no kind.
int PointKindOf(UINT id) {
  for (int k = 0; k < 9; ++k)
    if (kAlignPointIds[k] == id || kRotationPointIds[k] == id) return k + 1;
  return 0;
}

bool CanSetPoint(CDocObj& root, UINT id) {
  return rules::Arrangeable(root) && !root.GetAttributeCandidates(PointAttributeOf(id)).empty();
}

// One id carries both parts of the change: its range tells which point is set, its place in the
// table where that point goes.
bool SetPoint(CDocObj& root, UINT id) { return root.SetSelectionAttribute(PointAttributeOf(id), PointKindOf(id)); }

int PointCheck(CDocObj& root, UINT id) {
  return root.GetSelectionAttribute(PointAttributeOf(id)) == PointKindOf(id) ? 1 : 0;
}

}  // namespace doccmd::arrange
