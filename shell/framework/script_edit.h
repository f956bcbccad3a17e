// Edit fields for a piece of script in a dialog (an expression, a
// statement, a target): a fixed-pitch font, auto-indent on Enter, "}"
// aligned with its "{", a snippet menu, and colouring by validity (blue
// when the text parses, red when not) a moment after the last change. A
// popup variant edits a string in place over another control; the combo
// box colours its text the same way.
//
// The syntax check belongs to the script front end, which the application
// installs with SetScriptSyntaxChecker; without one nothing turns red.
#pragma once

#include <functional>

#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "platform/cstring.h"
#include "platform/types.h"

class CSymbolObj;
class wxMenu;

// Sent to the parent: Tab released in a script field that kept the
// keyboard (the action dialogs apply the text); a popup editor finished without cancel (GetInt: its id).
wxDECLARE_EVENT(EVT_APPLYANDUPDATE, wxCommandEvent);
wxDECLARE_EVENT(EVT_EDITPOPUP_FINISHED, wxCommandEvent);

enum class ScriptCheckMode { Statements, Expression, WholeScript };
// True when `text` parses in `mode` (a whole script as the script of
// `symbol`); `message` receives the checker's last message.
using ScriptSyntaxChecker =
    std::function<bool(const CString& text, ScriptCheckMode mode, const CSymbolObj* symbol, CString* message)>;
void SetScriptSyntaxChecker(ScriptSyntaxChecker checker);
// The columns of one indent level (the script editor's setting).
void SetScriptIndentUnit(int columns);
int GetScriptIndentUnit();
// The field's snippet menu (the script editor's menu); null: none.
void SetScriptSnippetMenuFactory(std::function<wxMenu*(int menuId)> factory);
bool HasScriptSnippetMenu();
// Shows the snippet menu `menuId` at the screen point `at` over `window`
// and acts on `entry` (the field or a combo box's text): the edit commands,
// or the chosen snippet inserted at the selection. `field` takes the focus
// after an insert. True when the text changed.
bool RunScriptSnippetMenu(int menuId, wxTextEntry& entry, wxWindow* field, const wxPoint& at, wxWindow* window);

namespace script_edit {
// Width of a line's leading white space (a tab goes to the next multiple
// of 8).
int LeadingWidth(const CString& line);
// The blanks a new line at `caret` starts with: the indentation of the line
// before the caret, one unit more after a "{".
int AutoIndentWidth(const CString& text, int caret, int unit);
// The indentation of the line of the "{" that a "}" typed at `caret` closes
// (strings and comments skipped); -1 when there is none.
int MatchingBraceIndent(const CString& text, int caret);
// What a snippet menu item inserts: trimmed, "&&" made "&", blanks and
// "{...}" parts removed; `caret` receives the caret's place in it (after
// the "(" of "(?", else the end).
CString SnippetText(const CString& label, int* caret);
}  // namespace script_edit

class CXEditWithContextHandler : public wxTextCtrl {
 public:
  CXEditWithContextHandler() = default;
  bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
  bool m_bForwardContextMenu = false;

 protected:
  virtual void OnContextMenuRequest(wxContextMenuEvent& e);
};

class CXNoColourEditForScript : public CXEditWithContextHandler {
 public:
  bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxTE_MULTILINE);
  void SetScriptMode(bool on);
  bool IsScriptMode() const { return m_bScriptMode; }
  void ValidateAsStatementsOrExpression() { SetModes(true, true); }
  void ValidateAsStatements() { SetModes(true, false); }
  void ValidateAsExpression() { SetModes(false, true); }
  void ValidateAsWholeScript();
  void SetOwningSymbol(const CSymbolObj* symbol) { m_pSymbol = symbol; }
  virtual int GetContextMenuId() const { return 9170; }
  virtual void OnSelectionMoved() {}
  // Inserts the text of a snippet menu item at the selection.
  void InsertSnippet(const CString& label);
  // The characters the field handles itself; true when taken.
  bool HandleChar(int keyCode, bool control, bool shift);
  bool m_bValidate = true;
  bool m_bFreshFocus = true;

 protected:
  void SetModes(bool statements, bool expression);
  virtual void OnTextChanged() {}
  // The field turned from script to plain text or back.
  virtual void OnScriptModeChanged() {}
  void OnContextMenuRequest(wxContextMenuEvent& e) override;
  void SendToParent(int command);

  bool m_bScriptMode = true;
  bool m_bCheckStatements = false;
  bool m_bCheckExpression = false;
  bool m_bCheckWholeScript = false;
  const CSymbolObj* m_pSymbol = nullptr;
  // Tab pressed in the field, and the field kept the keyboard since.
  bool m_bTabKept = false;
  // The state the field was last coloured for.
  bool m_bEnabledSeen = true;
  bool m_bReadOnlySeen = false;
  wxFont m_scriptFont, m_plainFont;
  long m_nSavedStart = -1, m_nSavedEnd = -1;
};

class CXEditForScript : public CXNoColourEditForScript {
 public:
  static constexpr int kTimerId = 1;
  CXEditForScript();
  bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxTE_MULTILINE);
  // Checks the text now (what the timer does); true when it is invalid.
  bool CheckNow();
  bool IsInvalid() const { return m_bInvalid; }
  // What the check found wrong the last time the text did not parse.
  const CString& GetCheckMessage() const { return m_strCheckMessage; }
  bool IsCheckPending() const { return m_timer.IsRunning(); }
  static wxColour ValidColour() { return wxColour(79, 79, 255); }
  static wxColour InvalidColour() { return wxColour(255, 79, 79); }
  void ApplyColours();
  void SetEditable(bool editable) override;

 protected:
  void OnTextChanged() override;
  void OnScriptModeChanged() override;
  // Greyed or given back by itself (with the window it is in: seen when
  // the window's interface is brought up to date).
  void DoEnable(bool enable) override;
  // Coloured anew when it is greyed or read-only other than when it was
  // last coloured.
  void FollowState();

  bool m_bInvalid = false;
  CString m_strLastValidated;
  CString m_strCheckMessage;
  const CSymbolObj* m_pLastSymbol = nullptr;
  wxTimer m_timer;
};

class CXEditPopup : public CXEditForScript {
 public:
  static constexpr int kControlId = 1000;
  // `*owner` is set to the popup, and cleared when it goes.
  CXEditPopup(CXEditPopup** owner, int id, CString* text);
  ~CXEditPopup() override;
  int GetContextMenuId() const override { return 9172; }
  // Opens over the client area of `control`, in `parent`.
  bool CreateOver(wxWindow* control, wxWindow* parent);
  // Enter and Tab finish, Escape cancels.
  void Finish(bool cancel);
  bool IsCancelled() const { return m_bCancelled; }

 private:
  void FitWidth();
  CXEditPopup** m_ppOwner;
  int m_nId;
  CString* m_pText;
  bool m_bCancelled = false;
  bool m_bFinished = false;
};

class CXComboBoxForScript : public wxComboBox {
 public:
  bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = wxCB_DROPDOWN);
  void SetScriptMode(bool on);
  void SetForwardContextMenu(bool on) { m_bForwardContextMenu = on; }
  // Checks the text as it stands; true when it is invalid.
  bool CheckNow();
  bool IsInvalid() const { return m_bInvalid; }
  bool m_bValidate = true;
  bool m_bCheckAsExpression = false;
  bool m_bCheckAsWholeScript = false;

 protected:
  void DoEnable(bool enable) override;

 private:
  // The text's colour: grey while greyed, plain while literal, else red or
  // blue by the check.
  void ApplyColour();
  bool m_bScriptMode = true;
  bool m_bForwardContextMenu = false;
  bool m_bInvalid = false;
  wxFont m_scriptFont, m_plainFont;
};
