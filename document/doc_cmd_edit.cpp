// Edit commands of the movie document: delete, copy, cut, the pastes,
// select and deselect all, and the copy, cut and paste of effects.
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "document/selection_picture.h"
#include "model/symbol_obj.h"
#include "platform/services.h"

namespace doccmd::edit {

namespace {

CDorvoDoc* DocumentOf(CDocObj& root) { return dynamic_cast<CDorvoDoc*>(root.GetOwnerDocument()); }

// Delete, Copy and Cut act on the text selected in the script panel while
// it shows some: the Edit menu item says so and its key does the same.
bool ScriptTextSelected(CDocObj& root) {
  CDorvoDoc* doc = DocumentOf(root);
  return doc && rules::HasScene(root) && doc->GetWindows().HasScriptTextSelection(doc);
}

UINT GenericOf(UINT id) {
  switch (id) {
    case kDeleteSelectedScript: return kDelete;
    case kCopySelectedScript: return kCopy;
    case kCutSelectedScript: return kCut;
    default: return id;
  }
}

bool RunOnScriptText(CDocObj& root, UINT id) {
  CDorvoDoc* doc = DocumentOf(root);
  if (doc) doc->GetWindows().RunScriptTextCommand(doc, GenericOf(id));
  // The panel applies what changed to the script as its own edit.
  return false;
}

bool IsGeneric(UINT id) { return id == kDelete || id == kCopy || id == kCut; }

const char16_t kEventFormat[] = u"Dorvo.Event";

}  // namespace

// The Edit menu's Copy and Cut take what is selected: the selected events
// of the script, else the selected effects of an object, else the objects
// (or scenes).
CopyKind WhatCopyTakes(CDocObj& root) {
  switch (root.GetSelectAllKind()) {
    case CDocObj::SelectAllKind::kEvents: return CopyKind::kEvents;
    case CDocObj::SelectAllKind::kEffects: return CopyKind::kEffects;
    default: return CopyKind::kObjects;
  }
}

bool HasScriptText(CDocObj& root, UINT) { return ScriptTextSelected(root); }

bool ScriptTextCommand(CDocObj& root, UINT id) { return RunOnScriptText(root, id); }

// Cut takes what Copy can take: placed objects, not scenes.
bool CanDelete(CDocObj& root, UINT id) {
  if (IsGeneric(id) && ScriptTextSelected(root)) return true;
  if (id == kCut && WhatCopyTakes(root) == CopyKind::kEffects) return CanCopyEffect(root, id);
  if (id == kCut && WhatCopyTakes(root) == CopyKind::kEvents) return CanDeleteEvent(root, id);
  if ((id == kCut || id == kCutObject) && !root.CanCopySelection()) return false;
  return rules::HasScene(root) && root.CanDeleteSelection();
}

bool Delete(CDocObj& root, UINT id) {
  if (IsGeneric(id) && ScriptTextSelected(root)) return RunOnScriptText(root, id);
  return root.DeleteSelection();
}

bool CanCopy(CDocObj& root, UINT id) {
  if (IsGeneric(id) && ScriptTextSelected(root)) return true;
  if (id == kCopy && WhatCopyTakes(root) == CopyKind::kEffects) return CanCopyEffect(root, id);
  if (id == kCopy && WhatCopyTakes(root) == CopyKind::kEvents) return CanCopyEvent(root, id);
  return rules::HasScene(root) && root.CanCopySelection();
}

bool Copy(CDocObj& root, UINT id) {
  if (IsGeneric(id) && ScriptTextSelected(root)) return RunOnScriptText(root, id);
  if (id == kCopy && WhatCopyTakes(root) == CopyKind::kEffects) return CopyEffect(root, id);
  if (id == kCopy && WhatCopyTakes(root) == CopyKind::kEvents) return CopyEvent(root, id);
  root.CopySelectionToClipboard();
  // The movie itself does not change.
  return false;
}

bool Cut(CDocObj& root, UINT id) {
  if (IsGeneric(id) && ScriptTextSelected(root)) return RunOnScriptText(root, id);
  if (id == kCut && WhatCopyTakes(root) == CopyKind::kEffects) return CutEffect(root, id);
  if (id == kCut && WhatCopyTakes(root) == CopyKind::kEvents) return CutEvent(root, id);
  return root.CutSelectionToClipboard();
}

// Events on the clipboard go into the script of the selection, effects to
// the selected objects; everything else into the timeline. The first of
// them the clipboard offers decides; placing a paste (centred, or where
// it was copied) has a sense for what lands in the timeline, and only the
// program's own objects know where they were.
bool CanPaste(CDocObj& root, UINT id) { return rules::HasScene(root) && root.IsPasteEnabled(id); }

bool Paste(CDocObj& root, UINT id) {
  // Paste Here (the stage's menu) is the plain paste with the point the
  // stage remembered. It places what lands in the timeline: events and
  // effects on the clipboard are not its to paste.
  if (const std::optional<CDoublePoint> at = root.TakePastePoint(); at && id == kPaste)
    return root.IsPasteEnabled(CDocObj::kPasteHereCommand) && root.PasteFromClipboard(CDocObj::kPasteHere, &*at);
  if (Services().HasClipboardFormat(CString(kEventFormat)))
    return id == kPaste && root.PasteEventsFromClipboard(false);
  if (id == kPaste && Services().HasClipboardFormat(CString(u"Dorvo.Effect"))) return root.PasteEffectsFromClipboard();
  const int mode = id == kPasteInPlace ? CDocObj::kPasteInPlace
                   : id == kPasteCentered ? CDocObj::kPasteCentered
                                          : CDocObj::kPastePlain;
  return root.PasteFromClipboard(mode);
}

// Paste Special chooses between the forms of what another program copied,
// so it is offered when at least two of them can be pasted into the
// timeline: a picture and a text. A picture is one form whether the
// clipboard offers it as "image/png" or "image/bmp"; the text is its UTF-8
// text target. This clipboard has no metafile forms.
bool CanPasteSpecial(CDocObj& root, UINT) {
  if (!rules::HasScene(root)) return false;
  CSymbolObj* timeline = root.GetCommandTimeline();
  if (!timeline || timeline->IsReadonlyChildren()) return false;
  int forms = 0;
  if (Services().HasClipboardFormat(CString(kClipboardPng)) || Services().HasClipboardFormat(CString(kClipboardBmp)))
    ++forms;
  if (Services().HasClipboardFormat(CString(kClipboardText))) ++forms;
  return forms >= 2;
}

// Without a choice to make the first format offered is pasted: the program's
// own objects before plain text.
bool PasteSpecial(CDocObj& root, UINT) {
  const std::vector<CString> formats = root.GetPasteSpecialFormats();
  return !formats.empty() && root.PasteSpecial(formats.front());
}

bool CanSelectAll(CDocObj& root, UINT) { return rules::HasScene(root) && root.CanSelectAll(); }

namespace {
std::function<bool()>& SelectAllFromTree() {
  static std::function<bool()> query;
  return query;
}
}  // namespace

void SetSelectAllFromTreeQuery(std::function<bool()> query) { SelectAllFromTree() = std::move(query); }

bool SelectAll(CDocObj& root, UINT) {
  const auto& fromTree = SelectAllFromTree();
  root.SelectAllOfKind(fromTree && fromTree());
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

bool CanPasteEffect(CDocObj& root, UINT id) { return rules::HasScene(root) && root.IsPasteEnabled(id); }

bool PasteEffect(CDocObj& root, UINT) { return root.PasteEffectsFromClipboard(); }

bool CanDeleteEvent(CDocObj& root, UINT) {
  CSymbolObj* target = root.GetScriptTarget();
  return rules::HasScene(root) && target && !target->IsReadonlyScript() && root.CanCopyEvents();
}

bool DeleteEvent(CDocObj& root, UINT) { return root.DeleteSelectedEvents(); }

bool CanCopyEvent(CDocObj& root, UINT) { return rules::HasScene(root) && root.CanCopyEvents(); }

bool CopyEvent(CDocObj& root, UINT) {
  root.CopyEventsToClipboard();
  // The movie itself does not change.
  return false;
}

bool CutEvent(CDocObj& root, UINT) { return root.CutEventsToClipboard(); }

bool CanPasteScript(CDocObj& root, UINT id) { return rules::HasScene(root) && root.IsPasteEnabled(id); }

bool PasteScript(CDocObj& root, UINT id) { return root.PasteEventsFromClipboard(id == kPasteEventsAtFrame); }

}  // namespace doccmd::edit
