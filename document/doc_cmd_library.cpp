// Library commands of the movie document: adding the selection to the
// library, breaking library links, clearing the effects and scripts of the
// selected objects, adding events and actions to the object being edited,
// taking component authoring off the selection, and the library's own
// clipboard.
#include <algorithm>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "model/symbol_obj.h"

namespace doccmd::library {

bool CanAddToLibrary(CDocObj& root, UINT) {
  if (!rules::EditableTarget(root)) return false;
  const std::vector<CSymbolObj*> selected = root.GetSelectedObjects();
  return std::any_of(selected.begin(), selected.end(),
                     [](CSymbolObj* s) { return !s->IsLibraryInstance() && !s->IsSceneObj() && !s->IsAudioObj(); });
}

bool AddToLibrary(CDocObj& root, UINT) { return root.AddSelectionToLibrary(CString()); }

bool CanEditLinked(CDocObj& root, UINT) { return root.CanEditLinked(); }

bool EditLinked(CDocObj& root, UINT) { return root.EditLinked(); }

bool CanCloseSymbolEditor(CDocObj& root, UINT) { return root.IsEditingSymbol() && root.GetSymbolEditor(); }
bool CanEndSymbolEditing(CDocObj& root, UINT) { return root.IsEditingSymbol(); }

// The symbol as edited takes its place in the library.
bool CloseSymbolEditor(CDocObj& root, UINT) {
  CDorvoObj* edited = nullptr;
  CDorvoObj* replacement = nullptr;
  root.EndDirectEditing(&edited, &replacement);
  return replacement != nullptr;
}

bool CanBreakLink(CDocObj& root, UINT) {
  const std::vector<CSymbolObj*> selected = root.GetSelectedObjects();
  return std::any_of(selected.begin(), selected.end(), [](CSymbolObj* s) { return s->IsLibraryInstance(); });
}

bool BreakLink(CDocObj& root, UINT) { return root.BreakSelectionLibraryLinks(); }

bool CanLinkToSymbol(CDocObj& root, UINT) {
  return rules::EditableTarget(root) && !root.GetLinkableLibraryNames().empty();
}

// The symbol the dialog picked (the frame shows it first).
bool LinkToSymbol(CDocObj& root, UINT) {
  CString name;
  bool copy = false;
  return root.TakeLinkPick(name, copy) && root.LinkSelectionToSymbol(name, copy);
}

bool CanClearEffects(CDocObj& root, UINT) {
  const std::vector<CSymbolObj*> selected = root.GetSelectedObjects();
  return std::any_of(selected.begin(), selected.end(),
                     [](CSymbolObj* s) { return !s->IsLibraryInstance() && s->HasEffectsList(); });
}

bool ClearEffects(CDocObj& root, UINT) { return root.ClearSelectionEffects(); }

bool CanClearScript(CDocObj& root, UINT) {
  const std::vector<CSymbolObj*> selected = root.GetSelectedObjects();
  return std::any_of(selected.begin(), selected.end(), [](CSymbolObj* s) {
    return !s->IsLibraryInstance() && !s->IsReadonlyScript() && !s->GetRawScriptText().IsEmpty();
  });
}

bool ClearScript(CDocObj& root, UINT) { return root.ClearSelectionScript(); }

bool CanRemoveAuthoring(CDocObj& root, UINT) { return root.CanRemoveAuthoring(); }

bool RemoveAuthoring(CDocObj& root, UINT) { return root.RemoveAuthoring(); }

bool CanAddEvent(CDocObj& root, UINT id) { return root.CanAddEventByCommand(int(id)); }

bool AddEvent(CDocObj& root, UINT id) { return root.AddEventByCommand(int(id)); }

bool CanAddAction(CDocObj& root, UINT id) { return root.CanAddActionByCommand(id); }

bool AddAction(CDocObj& root, UINT id) { return root.AddActionByCommand(id); }

// The library's clipboard. Copy changes nothing in the movie.
bool CanCopyContent(CDocObj& root, UINT) { return root.CanCopyLibrarySelection(); }

bool CopyContent(CDocObj& root, UINT) {
  root.CopyLibrarySelectionToClipboard();
  return false;
}

bool CanCutContent(CDocObj& root, UINT) { return root.CanCutLibrarySelection(); }

bool CutContent(CDocObj& root, UINT) { return root.CutLibrarySelectionToClipboard(); }

bool CanPasteContent(CDocObj& root, UINT) { return root.CanPasteLibraryItems(); }

bool PasteContent(CDocObj& root, UINT) { return root.PasteLibraryItemsFromClipboard(); }

}  // namespace doccmd::library
