// Edit commands of the movie document: delete, copy, cut, the pastes,
// select and deselect all, and the copy, cut and paste of effects.
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "platform/services.h"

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

// Effects on the clipboard go to the selected objects; everything else
// into the timeline.
bool CanPaste(CDocObj& root, UINT) {
  if (!rules::HasScene(root)) return false;
  if (Services().HasClipboardFormat(CString(u"Dorvo.Effect"))) return root.CanPasteEffectsHere();
  return root.CanPasteFromClipboard();
}

bool Paste(CDocObj& root, UINT id) {
  if (id == kPaste && Services().HasClipboardFormat(CString(u"Dorvo.Effect"))) return root.PasteEffectsFromClipboard();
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

bool CanCopyEffect(CDocObj& root, UINT) { return rules::HasScene(root) && root.CanCopyEffects(); }

bool CopyEffect(CDocObj& root, UINT) {
  root.CopyEffectsToClipboard();
  // The movie itself does not change.
  return false;
}

bool CutEffect(CDocObj& root, UINT) { return root.CutEffectsToClipboard(); }

bool CanPasteEffect(CDocObj& root, UINT) { return rules::HasScene(root) && root.CanPasteEffects(); }

bool PasteEffect(CDocObj& root, UINT) { return root.PasteEffectsFromClipboard(); }

}  // namespace doccmd::edit
