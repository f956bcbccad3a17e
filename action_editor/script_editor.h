// The script editor control: script text on wxStyledTextCtrl, coloured by
// the front end's colouring (the language's and the user's keywords, the
// colours of the script editor settings) only where the text changed, with
// auto-indent, "}" aligned with its "{", brace matching, templates from its
// context menu, a red error line with its message, and find and replace with
// regular expressions and whole words.
#pragma once

#include <wx/stc/stc.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/cstring.h"

class wxMenu;

struct SScriptFind {
  CString what;
  CString replacement;
  bool matchCase = false;
  bool wholeWord = false;
  bool regularExpression = false;
  bool down = true;
  // Search only the editor's find range (a "Selected Script" search).
  bool inFindRange = false;
};

// The placeholder (text between two backticks on one line) that a click at
// `column` of `line` falls into: [start, end) covers both backticks. A click
// right before the opening backtick is outside it.
bool FindPlaceholderAt(const CString& line, int column, int& start, int& end);

class CScriptEditorCtrl : public wxStyledTextCtrl {
 public:
  CScriptEditorCtrl(wxWindow* parent, wxWindowID id = wxID_ANY);
  ~CScriptEditorCtrl() override;

  void SetScriptText(const CString& text);
  CString GetScriptText() const;
  // Counts every insertion and deletion of text since the editor was made
  // (its owner sees typing that came back to the same text too).
  unsigned GetModificationCount() const { return m_modifications; }
  // Takes the font, colours, margins, tabs and bracket matching of the
  // current script editor settings (every editor does when they are saved).
  void ApplySettings();
  // A compact editor (the expression editor's): no line numbers, no
  // sidebar.
  void SetCompact(bool compact);
  // Every editor of the program applies the settings again.
  static void ApplySettingsToAll();
  // Ctrl+F, Ctrl+H, F3 and Shift+F3 in an editor: the application's one
  // Find and Replace window takes them (installed by the main window); an
  // editor without the handler lets the keys go on.
  enum EFindKey { kFindKey, kReplaceKey, kFindNextKey, kFindPreviousKey };
  static void SetFindKeyHandler(std::function<bool(CScriptEditorCtrl&, EFindKey)> handler);

  // The indentation of a new line after `line` (spaces).
  int NewLineIndent(int line) const;

  // Marks the line red and keeps the message (-1: no error).
  void SetErrorLine(int line, const CString& message);
  int GetErrorLine() const { return m_errorLine; }
  const CString& GetErrorMessage() const { return m_errorMessage; }

  // Selects the next match from the caret; false when there is none.
  bool FindNext(const SScriptFind& find);
  // Replaces the selected match and finds the next one.
  bool ReplaceNext(const SScriptFind& find);
  // Replaces every match; answers their number (one undo step).
  int ReplaceAll(const SScriptFind& find);
  // Every match, in text order, as [start, end) positions.
  std::vector<std::pair<int, int>> FindAllMatches(const SScriptFind& find);
  // True when the selection is exactly one match (what Replace replaces).
  bool IsMatchSelected(const SScriptFind& find);

  // The range a "Selected Script" search keeps to, shown in the find
  // selection colours; it follows the text as it is edited. Empty: none.
  void SetFindRange(int start, int end);
  bool GetFindRange(int& start, int& end) const;
  void ClearFindRange() { SetFindRange(0, 0); }
  // The script assistant's statement, in its highlight colour (empty: none).
  void SetAssistantRange(int start, int end);
  bool GetAssistantRange(int& start, int& end) const;

  // ---- script offsets (UTF-16 units of the script text) ----
  int OffsetToPosition(int offset) const;
  int PositionToOffset(int position) const;
  int GetCaretOffset() const { return PositionToOffset(GetCurrentPos()); }
  // Puts the caret at a script offset (an empty selection) and shows it.
  void SetCaretOffset(int offset);

  // ---- the statement highlights of guided editing ----
  // The inactive highlight (the statement the assistant edits) and the
  // selected-action highlight (the statements a guided command acts on),
  // in script offsets, -1 when empty; a whole-line flag widens its end to
  // the start or the end of its line. The saved selection is the range a
  // guided delete, cut or copy takes.
  struct SActionRange {
    int start = -1, end = -1;
    bool wholeStart = false, wholeEnd = false;
    bool operator==(const SActionRange&) const = default;
    bool IsEmpty() const { return start < 0 || end < start; }
  };
  void SetInactiveActionRange(const SActionRange& range);
  void SetSelectedActionRange(const SActionRange& range);
  const SActionRange& GetInactiveActionRange() const { return m_inactive; }
  const SActionRange& GetSelectedActionRange() const { return m_selectedAction; }
  void SaveSelection(int start, int end) { m_savedStart = start, m_savedEnd = end; }
  int GetSavedSelectionStart() const { return m_savedStart; }
  int GetSavedSelectionEnd() const { return m_savedEnd; }
  // Clears both highlights and the saved selection.
  void ClearActionRanges();

  // A script that may not be edited here (its author protected it, or it
  // is a library symbol's) shows without colours and takes no typing.
  void SetScriptEditable(bool on);
  bool IsScriptEditable() const { return m_scriptEditable; }
  // A pane with nothing it may show (no object, or a script its author
  // concealed): the button-face background, no colouring, no typing.
  void SetInert(bool on);
  bool IsInert() const { return m_inert; }

  // ---- guided editing ----
  // In simplified scripting the editor hands these keys to its panel
  // instead of editing the text: Delete, Ctrl+X, Ctrl+C and Ctrl+V act on
  // whole statements; Up and Down step from statement to statement and
  // Ctrl+Up and Ctrl+Down over whole blocks and events; with Shift the
  // statement selection grows or shrinks instead.
  enum : int {
    kGuidedDelete = 1,
    kGuidedCut = 2,
    kGuidedCopy = 4,
    kGuidedPaste = 8,
    kGuidedUp = 16,
    kGuidedDown = 32,
    kGuidedBlockUp = 64,
    kGuidedBlockDown = 128,
    kGuidedShift = 0x8000,
  };
  // The guided code of a key (0: not a guided key).
  static int GuidedCodeOfKey(int keyCode, int modifiers);
  // Clicks: mode 1 a click with Shift (at the clicked offset; the caret
  // stays), mode 0 a plain click (at the new caret, after it moved).
  void SetGuidedHandlers(std::function<bool(int code)> key, std::function<bool(int offset, int mode)> click) {
    m_guidedKey = std::move(key);
    m_guidedClick = std::move(click);
  }

  // The editor's own paste switch: the panel turns it off in simplified
  // scripting while nothing on the clipboard can be pasted at the caret.
  // While off, Ctrl+V and Shift+Insert do nothing and the context menu
  // offers no Paste.
  void SetPasteBlocked(bool blocked) { m_pasteBlocked = blocked; }
  bool IsPasteBlocked() const { return m_pasteBlocked; }
  // Ctrl+V (or the context menu's Paste) in simplified scripting: hands the
  // paste to the panel unless the switch is off or the last paste was
  // handed on within half a double-click time (a key that repeats pastes
  // once). True when it was handed on.
  bool ForwardGuidedPaste();

  // ---- the context menu ----
  // Its items (the templates follow kMenuTemplateBase in the order of
  // ScriptTemplates).
  enum : int {
    kMenuUndo = 15900,
    kMenuRedo,
    kMenuCut,
    kMenuCopy,
    kMenuPaste,
    kMenuDelete,
    kMenuSelectAll,
    kMenuDeselectAll,
    kMenuAddKeyword,
    kMenuRemoveKeyword,
    kMenuLineNumbers,
    kMenuShowMargin,
    kMenuReformat,
    kMenuSettings,
    kMenuShowOutlining,
    kMenuCollapseAll,
    kMenuExpandAll,
    kMenuTemplateBase = 16000,
  };
  // The menu a right click shows: in simplified scripting the editing of
  // whole statements and the margins; for a coloured (editable) script the
  // editing commands, the custom keywords, the template popups, the line
  // numbers, Reformat Text and Settings...; for an uncoloured (read-only)
  // one Copy, Select All, the custom keywords, the line numbers and
  // Settings.... Both offer Show Outlining, and while it is on Collapse All
  // (some block expanded) and Expand All (some block collapsed). Items that
  // cannot act now are greyed or left out.
  wxMenu* BuildContextMenu();
  // Whether that menu offers Cut, Copy or Paste (kMenuCut, kMenuCopy,
  // kMenuPaste) as able to act now: the one rule of the menu and of the
  // frame's Edit commands while the keyboard is here. False for other ids.
  bool IsClipboardCommandOn(int id);
  // Runs an item of that menu.
  void RunContextCommand(int id);
  // What "Settings..." runs (none: the item is left out).
  void SetOpenSettings(std::function<void()> open) { m_openSettings = std::move(open); }
  // Inserts a template in place of the selection; the caret goes right
  // after its first "(" or "?".
  void InsertTemplate(int index);
  // The word the custom keyword items act on: the selection when it is
  // all letters and digits, else (no selection) the word at the caret.
  CString KeywordCandidate();

  // The "Custom Keywords" dialog on the settings' keywords; OK stores them
  // and colours the text again.
  void EditUserKeywords();

  // ---- outlining: folding the script's blocks ----
  // A block runs from a line that opens a "{" (or a block comment) that
  // closes on a later line to the line that closes it; in script offsets,
  // from the start of its first line to the end of its last. A collapsed
  // block shows only its first line, with "..." (or "/**/" for a comment).
  struct SFoldBlock {
    int start = 0, end = 0;
    bool collapsed = false;
    bool operator==(const SFoldBlock&) const = default;
  };
  // Show Outlining: every editor shows its outline margin (or hides it,
  // expanding every block) and the choice is kept under "OutL". The program
  // always starts with it off.
  static void ShowOutlining(bool on);
  static bool IsOutliningShown();
  // Every block of the text, in text order.
  std::vector<SFoldBlock> GetFoldingState();
  // The collapsed blocks only (what a script keeps of its folding).
  std::vector<SFoldBlock> GetCollapsedBlocks();
  // Collapses the listed collapsed blocks that the text still has (same
  // start and end) and expands the others. While outlining is off the list
  // is kept until it is shown.
  void RestoreFolding(const std::vector<SFoldBlock>& collapsed);
  void CollapseAll();
  void ExpandAll();
  // Collapses or expands the block whose first line is `line`; false when
  // no block starts there.
  bool ToggleBlock(int line);
  bool HasExpandedBlock();
  bool HasCollapsedBlock();
  // Called after the user folded or unfolded blocks (a click in the outline
  // margin, Collapse All, Expand All).
  void SetFoldChanged(std::function<void()> changed) { m_foldChanged = std::move(changed); }
  // Told after a change of the editor settings (the preferences applied)
  // has reached every editor: the owner shows the new mode at once.
  void SetSettingsChanged(std::function<void()> changed) { m_settingsChanged = std::move(changed); }

  // The matched brace positions of the last caret update (-1: none).
  int GetBraceA() const { return m_braceA; }
  int GetBraceB() const { return m_braceB; }
  // The line the sidebar's current-line arrow is on (-1: none).
  int GetCurrentLineMarkerLine() const;

 private:
  void OnStyleNeeded(wxStyledTextEvent& e);
  void OnCharAdded(wxStyledTextEvent& e);
  void OnUpdateUI(wxStyledTextEvent& e);
  // The sidebar's arrow goes to the caret's line.
  void UpdateCurrentLineMarker();
  void OnContextMenu(wxContextMenuEvent& e);
  void OnCharHook(wxKeyEvent& e);
  int SearchFlags(const SScriptFind& find) const;
  // The part of the text a search covers.
  void SearchBounds(const SScriptFind& find, int& start, int& end) const;
  void ColourFrom(int startLine, int endPos);
  bool m_inert = false;
  bool m_scriptEditable = true;
  void OnLeftDown(wxMouseEvent& e);
  void OnLeftDoubleClick(wxMouseEvent& e);
  // A click between the backticks of a placeholder selects it whole, the
  // backticks too; false when the caret is in none.
  bool SelectPlaceholderAtCaret();
  bool IsGuided() const;
  void DrawActionRange(int indicatorBack, int indicatorText, const SActionRange& range);
  void OnMarginClick(wxStyledTextEvent& e);
  // Every block with the line it starts on.
  std::vector<std::pair<int, SFoldBlock>> Blocks();
  // Makes sure the whole text has its fold levels.
  void EnsureFoldLevels();
  void ApplyOutlining();
  void SetBlockCollapsed(int line, bool collapsed);
  // Moves the caret out of lines that a collapse hid.
  void KeepCaretVisible();
  void NotifyFoldChanged();

  bool m_compact = false;
  int m_errorLine = -1;
  CString m_errorMessage;
  int m_braceA = -1, m_braceB = -1;
  SActionRange m_inactive, m_selectedAction;
  int m_savedStart = -1, m_savedEnd = -1;
  std::function<void()> m_openSettings;
  std::function<bool(int)> m_guidedKey;
  std::function<bool(int, int)> m_guidedClick;
  bool m_pasteBlocked = false;
  long long m_lastPasteMs = -1;  // steady clock, of the last paste handed on
  unsigned m_modifications = 0;
  std::function<void()> m_foldChanged;
  std::function<void()> m_settingsChanged;
  // Folding given (or in place) while outlining was off, for when it shows.
  std::vector<SFoldBlock> m_pendingFolds;
};
