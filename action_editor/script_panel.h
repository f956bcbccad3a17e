// The script panel: the script of the current object beside an outline of
// the movie's objects and their events, with commands to add an
// event or an action through its dialog. Typing in the pane is applied to
// the object a moment after the last key; a script that does not parse
// keeps its text, its error line turns red and the message names it. Each
// applied step is one undo entry (the panel's host records it).
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/panel.h>
#include <wx/timer.h>

#include "model/dorvo_obj.h"
#include "platform/cstring.h"

class CScriptEditorCtrl;
class CSymbolObj;
class CActionObj;
class CEventObj;
class CScriptEditContext;
class wxButton;
class wxStaticText;
class CActionTree;
class CCheckboxButton;
class wxMenu;
class wxSizer;
class CXSplitPanes;
class wxScrolledWindow;
class CActionFields;
class CActionDialogModel;
class CEventHeaderFields;
struct SEventHeaderDialog;

class CScriptPanel : public wxPanel {
 public:
  // The clipboard formats of copied events and of copied statements.
  static constexpr char16_t kEventClipboardFormat[] = u"Dorvo.Event";
  static constexpr char16_t kActionClipboardFormat[] = u"Dorvo.Action";
  explicit CScriptPanel(wxWindow* parent);
  ~CScriptPanel() override;

  // The object whose script is shown (null: none; the panel is empty).
  // A library instance shows and edits its library symbol's script; a
  // button's state symbol carries no script of its own and shows nothing.
  void SetObject(CSymbolObj* symbol);
  CSymbolObj* GetObject() const { return m_symbol; }
  // The symbol whose script the panel edits for a selected object.
  static CSymbolObj* ScriptSymbolOf(CSymbolObj* object);
  // Whether the user still holds the mouse button or a key other than the
  // modifiers, the lock keys and the input-method keys: applying typing
  // waits until they are let go.
  static bool IsUserBusy();

  // Called before each change the panel makes to the object, with the undo
  // label.
  void SetBeforeChange(std::function<void(const CString& label)> hook) { m_beforeChange = std::move(hook); }
  // Runs each change the panel makes to the object as one undoable edit
  // labelled `label` (the frame runs it as an edit of the stage); without
  // one the change runs after the before-change hook.
  using ChangeRunner = std::function<void(const CString& label, const std::function<void()>& change)>;
  void SetChangeRunner(ChangeRunner runner) { m_runChange = std::move(runner); }
  // Opens an action's dialog before it is added (tests answer instead of a
  // person); the default shows the modal dialog. False: cancelled.
  void SetActionEditor(std::function<bool(CActionObj& action)> editor) { m_editAction = std::move(editor); }

  // Adds the event of an add-event command (35301..35608) at the end of the
  // script; the caret goes into its body.
  bool AddEvent(int commandId);
  // Makes the action of an add-action command, lets its dialog edit it and
  // inserts its text on a new line after the caret's line.
  bool AddAction(unsigned commandId);

  // Opens the header dialog of the object's event at `index` (a double
  // click on the event in the tree does); OK rewrites the header as one
  // undo entry. False when the event has no header dialog, nothing was
  // changed or the dialog was cancelled.
  bool EditEventHeader(int index);
  // The action lies (or goes) directly in a class block.
  bool InClassBlock(CActionObj& action) const;

  // Shows the object's script again when it changed outside the panel (an
  // undo, another window), unless typing is waiting to be applied.
  void SyncFromObject();
  // Applies the pane's text, and the blocks collapsed in it while the
  // outline margin shows, to the object now (the timer does it after
  // typing; a fold at once); false when nothing changed.
  bool ApplyNow();

  // Shows the object's selected event: its tree item selected, the caret
  // at its header (the object calls it when an event is selected or
  // deselected). Selecting an event in the tree selects it in the object.
  void ShowEventSelection();

  // The script assistant: the statement under the caret, named in the bar
  // above the pane with its fields below the name, and highlighted when the
  // settings ask; Edit opens that statement's action dialog (an event
  // header's dialog on a header) and writes the result back over the
  // statement as one undo entry. An event's closing brace and a block's
  // closing brace are named but not edited here.
  void UpdateAssistant();
  bool EditStatement();
  CString GetAssistantCaption() const;
  bool CanEditStatement() const { return m_assistEditable; }
  wxWindow* GetAssistantButton() const { return m_assistEdit; }
  // The fields of the statement under the caret in the assistant (null
  // when it shows none). A finished change in a field (Enter, leaving it
  // changed, a pick) writes the statement back as one undo entry.
  CActionFields* GetAssistantFields() const { return m_fields; }
  // On an event's header: the header's fields (its conditions, key, scope
  // or frame), written back the same way.
  CEventHeaderFields* GetAssistantHeaderFields() const { return m_headerFields; }
  // The statement shown: [start, end) in the script text (-1: none).
  int GetAssistantStart() const { return m_assistStart; }
  int GetAssistantEnd() const { return m_assistEnd; }
  // The kind of place the caret is at (CScriptEditContext's kinds).
  int GetStatementKind() const;
  // What adding offers at the caret: 0 a script, 1 an action, 2 an event
  // (simplified scripting offers only what fits there).
  enum { kAddScript = 0, kAddAction = 1, kAddEvent = 2 };
  int GetAddButtonMode() const { return m_addMode; }
  // The add-script button drops the menu of what adding offers at the
  // caret, and names it: "Add Script" with the script menu (its events
  // popup and its actions) in expert scripting; in simplified scripting
  // "Add Event" with the event menu on an event's closing brace and in an
  // empty script, elsewhere "Add Action" with the action menu (full, or
  // basic while advanced actions are off). It is greyed while the script may not be edited here (no object, a
  // read-only script, an object that takes neither events nor actions, a
  // script simplified scripting cannot show as statements).
  static constexpr int kAddScriptButtonId = 1009;
  wxWindow* GetAddButton() const;
  wxMenu* BuildAddScriptMenu() const;

  // ---- guided editing (simplified scripting) ----
  // The editor's guided keys (CScriptEditorCtrl::kGuided...): delete, cut,
  // copy and paste whole statements and events, step the caret from
  // statement to statement, grow the statement selection. Each change of
  // the script is one undo entry; what cannot be done beeps and changes
  // nothing.
  bool GuidedKey(int code);
  // Mode 1: a Shift click grows the statement selection to `offset`;
  // mode 0: a plain click (the caret at `offset`) clears it.
  bool GuidedClick(int offset, int mode);
  // Delete, cut or copy (kGuidedDelete, kGuidedCut, kGuidedCopy) the
  // statements selected, or the event at the caret.
  bool DeleteStatements(int code);
  // Delete, cut or copy the selected events of the shown script together
  // (each with its own lines; one undo entry); false when none is selected.
  bool SelectedEventsCommand(int code);
  bool PasteStatements();
  bool StepStatement(bool backwards, bool larger);
  bool ExtendStatementSelection(bool backwards, bool larger);
  bool ExtendSelectionTo(int target);
  // Refuses (with its message) a script text that would break a script
  // that parses now; only in simplified scripting.
  bool CheckScriptSyntax(const CString& text);
  wxWindow* GetDeleteButton() const;

  CScriptEditorCtrl* GetEditor() const { return m_editor; }
  // The outline tree (control 1036).
  CActionTree* GetTree() const { return m_tree; }
  static constexpr int kOutlineTreeId = 1036;
  // The bar between the outline and the editor.
  static constexpr int kSplitterId = 1027;
  // The outline beside the script pane, shown or not by the toolbar's
  // toggle (1015) and kept in "ScriptPanel"/"ExpertSplitterMode" (shown at
  // first, hidden at first in simplified scripting); where the pane
  // begins is kept as a share of the panel's width
  // ("SplitterExpertVertical", 16384 the whole). A panel too narrow for
  // both switches the outline off, one too low for the assistant's row
  // and a pane the assistant.
  static constexpr int kOutlineToggleId = 1015;
  static constexpr int kMinPaneWidth = 100;
  static constexpr int kMinPaneHeight = 100;
  bool IsOutlineShown() const { return m_outline; }
  void ShowOutline(bool on);
  wxWindow* GetOutlineToggle() const;
  // The toolbar's other toggles: the assistant row (kept in
  // "ScriptPanel"/"MuggleMode", off at first, always shown in simplified
  // scripting), script errors highlighted and line numbers (the editor
  // settings "AutoSyn" and "LNum"; the line numbers' toggle only in
  // simplified scripting, the other two only outside it); "Settings..."
  // opens the script editor's preferences.
  enum : int { kAssistantToggleId = 2701, kErrorToggleId = 1307, kLineNumberToggleId = 2698, kSettingsButtonId = 2650 };
  wxWindow* GetToolbarControl(int id) const;
  bool IsAssistantShown() const;
  void ShowAssistant(bool on);
  // How "Settings..." opens them (the toolbar button and the pane's context
  // menu offer it only with one).
  void SetOpenSettings(std::function<void()> open);
  // Finishes the text typed in place on the stage (the outline's context
  // menu runs it before it opens).
  void SetEndStageEditing(std::function<void()> end) { m_endStageEditing = std::move(end); }
  // Brings a frame into view on the timeline (a frame event chosen in the
  // outline or reached by the caret).
  void SetShowFrame(std::function<void(int frame)> show) { m_showFrame = std::move(show); }
  // The share of the width the outline takes (negative: never placed).
  double GetSplitRatio() const { return m_splitRatio; }
  // The outline's requests: the whole script of an object (the caret at
  // its end), or one event of it selected; an event deleted from the
  // script as one undo entry (false when it cannot be).
  void ShowObjectScript(CSymbolObj* symbol);
  // Shows `symbol`'s script with the characters [start, end) selected (a
  // match that Find went to).
  void SelectScriptRange(CSymbolObj* symbol, int start, int end);
  void SelectEventFromTree(CSymbolObj* symbol, CEventObj* event);
  bool DeleteEvent(CEventObj* event);
  // The event is one of the selected events of the shown object.
  bool IsSelectedEvent(CSymbolObj* symbol, CEventObj* event) const;
  // Copies the event's text (with the event clipboard format the guided
  // Paste takes); false for a concealed script.
  bool CopyEvent(CEventObj* event);
  // The outline's context menu on a row: the row's object (and event) is
  // selected first, unless the event is one of the selected ones; on an
  // event's row Cut, Copy and Delete the selected events (Cut and Delete
  // not on a read-only script, Copy not on a concealed one); Paste Script
  // puts copied events after the selected event, or at the end of the
  // object's script; then the add-event and add-action menus for the
  // object. Its commands go to OnOutlineMenuCommand.
  // Away from every row (`onRow` false) only Paste Script is offered.
  // The edit commands an object's row of the outline adds to its menu,
  // enabled as the document allows them.
  void AddObjectEditCommands(wxMenu& menu) const;
  static bool IsObjectEditCommand(unsigned command);
  wxMenu* BuildOutlineMenu(bool onEvent, bool onRow = true) const;
  bool OnOutlineMenuCommand(unsigned command);
  enum : unsigned {
    kOutlineCutEvent = 33315,
    kOutlineCopyEvent = 33311,
    kOutlinePasteScript = 33339,
    kOutlineDeleteEvent = 33302
  };
  CString GetStatusText() const;
  // The add-action and add-event menus with the items the object takes
  // enabled (the expert menus, or those of simplified scripting).
  wxMenu* BuildAddActionMenu() const;
  wxMenu* BuildAddEventMenu() const;
  // A command of those menus: adds its event or action; "Show Advanced
  // Actions" switches the simplified action menu between full and basic.
  bool OnAddMenuCommand(unsigned command);

  // ---- printing ----
  // The Print button's menu: "Selected script" with a selection in the
  // pane, "Current script" with text in it, "All script" when some object
  // of the movie has a script (the others greyed).
  wxMenu* BuildPrintMenu() const;
  wxWindow* GetPrintButton() const;
  // Prints what a command of that menu names; false when there is nothing
  // to print or the printing was cancelled.
  bool PrintScript(unsigned command);

 private:
  void RebuildTree();
  void ReloadFromObject();
  // The object's script as the pane may show it (empty when concealed).
  CString ShownScriptText() const;
  void CheckSyntax();
  void OnTextChanged();
  void RunChange(const std::function<void()>& change);
  void RunChange(const CString& label, const std::function<void()>& change);
  int EventIndex(const CEventObj* event) const;
  void SelectInParent(CSymbolObj* symbol);
  bool EventAtHeader(CEventObj* event, int code);
  bool IsInsideEventBody(int start, int end) const;
  void SelectTreeItemOfEvent();
  // The assistant's highlights from the context and the object's saved
  // ranges; the editor's ranges stored in the object.
  void UpdateHighlights();
  void StoreRangesInObject();
  void ClearRanges();
  bool IsGuidedEditable() const;
  // Replaces the pane's and the object's text as one undo entry, the caret
  // at `caret`.
  // `label`: the undo label (empty: the script's own, "Event script for "
  // and the object's name).
  void ChangeScript(const CString& text, int caret, const CString& label = CString());
  void Beep() const;

  CSymbolObj* m_symbol = nullptr;
  CScriptEditorCtrl* m_editor = nullptr;
  CActionTree* m_tree = nullptr;
  CXSplitPanes* m_split = nullptr;
  CCheckboxButton* m_outlineToggle = nullptr;
  CCheckboxButton* m_assistantToggle = nullptr;
  CCheckboxButton* m_errorToggle = nullptr;
  CCheckboxButton* m_lineNumberToggle = nullptr;
  wxButton* m_settingsButton = nullptr;
  wxSizer* m_assistRow = nullptr;
  wxSizer* m_toolbar = nullptr;
  bool m_assistant = false;
  std::function<void()> m_openSettings;
  std::function<void()> m_endStageEditing;
  std::function<void(int)> m_showFrame;
  void ArrangeToolbar();
  bool m_outline = true;
  double m_splitRatio = -1.0;
  bool m_splitPlaced = false;
  // Places the split by the kept share (the first time 210 pixels in).
  void PlaceSplit();
  void FollowCaretInTree();
  void SyncEventSelection(int start, int end);
  void ShowSelectedEventFrame();
  void KeepEditorView();
  void RestoreEditorView();
  // A panel too small for the outline or the assistant switches it off.
  void CheckRoom();
  wxStaticText* m_status = nullptr;
  // The assistant's fields for the statement or header under the caret
  // (none on a closing brace, outside every statement or with the
  // assistant off). A finished change in them is written over the
  // statement as one undo entry.
  static constexpr int kAssistantAreaHeight = 80;
  void ShowAssistantFields();
  bool CommitAssistant();
  // Writes the action's text over the statement the assistant found
  // (false when nothing changed or the change is refused).
  bool WriteBackStatement(CActionObj& action);
  wxScrolledWindow* m_assistArea = nullptr;
  // One of the two forms at a time.
  CActionFields* m_fields = nullptr;
  CEventHeaderFields* m_headerFields = nullptr;
  void DestroyAssistantForm();
  // Writes an event's header values as one undo entry (false when refused
  // or unchanged).
  bool WriteEventHeader(int index, const SEventHeaderDialog& fields, const std::vector<CString>& values);
  // Writes the values of an event's own dialog (a declaration, comment,
  // import, include or function) as one undo entry with its label.
  bool WriteEventDialog(int index, const std::vector<CString>& values, const CActionDialogModel* edited = nullptr);
  // Moves the text of the frame event at `index` to its frame's place
  // among the frame events; answers its new index.
  int MoveFrameEventToItsPlace(int index);
  CString m_fieldsKind;
  CString m_fieldsStatement;
  std::vector<CString> m_refusedValues;
  wxStaticText* m_assistCaption = nullptr;
  wxWindow* m_assistEdit = nullptr;
  wxTimer m_assistTimer;
  int m_assistStart = -1, m_assistEnd = -1;
  bool m_assistEditable = false;
  std::unique_ptr<CScriptEditContext> m_context;
  int m_addMode = kAddScript;
  // The event whose header the assistant's Edit opens (-1: a statement).
  int m_headerIndex = -1;
  wxButton* m_delete = nullptr;
  wxButton* m_addButton = nullptr;
  // The button's label and greying follow the add mode and the object.
  void UpdateAddButton();
  // Editing is allowed here: the add-script button and the errors toggle
  // are on.
  bool IsScriptEditable() const;
  wxButton* m_print = nullptr;
  // Set while guided editing changes the pane itself.
  bool m_guiding = false;
  // The caret offset a Shift step or click left its statement selection
  // at; -1 when there is none.
  int m_selectionCaret = -1;
  wxTimer m_applyTimer;
  // Typing applies after the double-click time (10 ms in simplified
  // scripting), and waits while a key or the mouse button is held.
  static int ApplyDelay(int requested);
  void ScheduleApply(int delay);
  int m_applyDelay = 0;
  // The editor's modification count seen at the last tick of the apply
  // timer.
  unsigned m_lastCounter = 0;
  bool m_loading = false;
  bool m_applying = false;  // an apply runs
  // Set while the panel itself moves a selection (no echo back).
  bool m_syncingTree = false;
  bool m_selectingEvent = false;
  std::function<void(const CString&)> m_beforeChange;
  std::function<bool(CActionObj&)> m_editAction;
  ChangeRunner m_runChange;
  // The shown object is about to be freed (deleted, or replaced by an
  // undo): the panel shows nothing until the frame shows it another.
  void ReleaseDeletedObjects();
  CDeletedObjectsWatch m_deletedWatch{[this] { ReleaseDeletedObjects(); }};
};
