// Symbol commands of the movie document: grouping, conversion into movie
// clips and buttons, breaking apart, and effects added to the selection.
#include "document/doc_command_table.h"
#include "document/doc_obj.h"

namespace doccmd::symbols {

bool Group(CDocObj& root, UINT id) {
  const auto kind = id == kGroupAsMovieClip ? CDocObj::kGroupAsMovieClip
                    : id == kGroupAsButton  ? CDocObj::kGroupAsButton
                                            : CDocObj::kGroupAsGroup;
  return root.GroupSelectionAs(kind) != nullptr;
}

bool Ungroup(CDocObj& root, UINT) { return root.UngroupSelection(); }

// Effects, transforms and events move to the new clip or button.
bool Convert(CDocObj& root, UINT id) {
  return root.ConvertSelection(id == kConvertToButton ? CDocObj::kGroupAsButton : CDocObj::kGroupAsMovieClip, false,
                               false);
}

bool Break(CDocObj& root, UINT id) {
  const auto kind = id == kBreakIntoLetters ? CDocObj::kBreakIntoLetters
                    : id == kBreakIntoPieces ? CDocObj::kBreakIntoPieces
                                             : CDocObj::kBreakIntoShapes;
  return root.BreakSelection(kind);
}

bool CanAddEffect(CDocObj& root, UINT id) { return rules::SelectionInside(root) && root.CanAddEffectToSelection(int(id)); }

bool AddEffect(CDocObj& root, UINT id) { return root.AddEffectToSelection(int(id)); }

}  // namespace doccmd::symbols
