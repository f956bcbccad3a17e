// What the movie gives scripts beyond its own properties: the clipboard
// commands the movie objects' "clipCopy", "clipCut", "clipDelete" and
// "clipPaste" run.
#pragma once

// Installs them, and the symbol methods that run document commands
// ("alignSelection", "addItem") (idempotent).
void InstallDocumentScriptCommands();

class CSymbolObj;

// While one lives, the document's selection commands act on the selection
// of `owner` (a script's symbol) instead of the timeline being edited.
class ScriptSelectionOwner {
 public:
  explicit ScriptSelectionOwner(CSymbolObj* owner);
  ~ScriptSelectionOwner();
  ScriptSelectionOwner(const ScriptSelectionOwner&) = delete;
  ScriptSelectionOwner& operator=(const ScriptSelectionOwner&) = delete;
  // The symbol of the innermost one alive (null: none).
  static CSymbolObj* Current();

 private:
  CSymbolObj* m_previous;
};
