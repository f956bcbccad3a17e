// Edit commands of the movie document: delete, copy, cut, the pastes,
// select and deselect all.
#include "document/doc_command_table.h"
#include "document/doc_obj.h"

namespace doccmd::edit {

// Cut takes what Copy can take: placed objects, not scenes.
bool CanDelete(CDocObj& root, UINT id) {
  if ((id == kCut || id == kCutObject) && !root.CanCopySelection()) return false;
  return rules::HasScene(root) && root.CanDeleteSelection();
}

bool Delete(CDocObj& root, UINT) { return root.DeleteSelection(); }

bool CanCopy(CDocObj& root, UINT) { return rules::HasScene(root) && root.CanCopySelection(); }

bool Copy(CDocObj& root, UINT) {
  root.CopySelectionToClipboard();
  // The movie itself does not change.
  return false;
}

bool Cut(CDocObj& root, UINT) { return root.CutSelectionToClipboard(); }

bool CanPaste(CDocObj& root, UINT) { return rules::HasScene(root) && root.CanPasteFromClipboard(); }

bool Paste(CDocObj& root, UINT id) {
  const int mode = id == kPasteInPlace ? CDocObj::kPasteInPlace
                   : id == kPasteCentered ? CDocObj::kPasteCentered
                                          : CDocObj::kPasteOffset;
  return root.PasteFromClipboard(mode);
}

bool CanPasteSpecial(CDocObj& root, UINT) { return rules::EditableTarget(root) && !root.GetPasteSpecialFormats().empty(); }

// Without a choice to make the first format offered is pasted: the program's
// own objects before plain text.
bool PasteSpecial(CDocObj& root, UINT) {
  const std::vector<CString> formats = root.GetPasteSpecialFormats();
  return !formats.empty() && root.PasteSpecial(formats.front());
}

bool SelectAll(CDocObj& root, UINT) {
  root.SelectAllObjects();
  return false;
}

bool DeselectAll(CDocObj& root, UINT) {
  root.DeselectAllObjects();
  return false;
}

}  // namespace doccmd::edit
