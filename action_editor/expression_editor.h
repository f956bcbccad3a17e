// The expression editor: a popup edit dialog over an action dialog's value
// field (as wide as the field, five times as tall, or the size the user
// last left it) whose multi-line box is a script editor, for an expression
// that spans lines. Esc, Tab or the focus leaving it closes it and keeps
// the text; in simplified scripting an expression that would not parse is
// refused with the choice of editing on or giving up. A click outside it
// closes it the same way, and does nothing else.
#pragma once

#include "controls/popup_edit.h"
#include "platform/cstring.h"

class CScriptEditorCtrl;
class CSymbolObj;

class ExpressionEditDialog : public MultilineEditboxDialog {
 public:
  // What ValidateExpression decides.
  enum { kKeepEditing = 0, kAccept = 1, kGiveUp = 2 };

  // `field`: the screen rectangle of the value field; `symbol`: the object
  // whose script the expression belongs to (null: no check). The popup's
  // window is made at once (DoModal shows it).
  ExpressionEditDialog(wxWindow* parent, const CString& text, const wxRect& field, CSymbolObj* symbol);

  // The popup's rectangle for a field: the field's width, five times its
  // height, a stored width or height above 20 pixels instead, then moved
  // inside the work area.
  static wxRect PopupRect(const wxRect& field, int storedWidth, int storedHeight, const wxRect& workArea);

  // The text as edited (after an OK run: the text to use; else the text
  // it was given).
  CString GetText() const { return m_strText; }
  CScriptEditorCtrl* GetEditor() const { return m_editor; }
  // How it closed: IDOK, IDCANCEL, or 0 while open.
  int GetResult() const { return m_nResult; }
  // Accepts, keeps editing or gives up (see the enum); asks the user in
  // simplified scripting when the expression would not parse.
  int ValidateExpression();
  // Esc, Tab, a click outside and the focus leaving: validate, then close
  // with OK, with Cancel or not at all.
  void Decide();

  void CreateControls() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Esc and Tab decide; Return is the editor's.
  bool HandleKey(int keyCode, bool shift) override;
  // A left click outside decides before the popup closes as others do.
  void HandleButtonDown(const wxPoint& screen, bool left) override;
  // The focus gone elsewhere, after it was in the popup, decides as Esc
  // does.
  void HandleTick(const wxPoint& screen, bool buttonDown) override;

 protected:
  wxWindow* BindControl() override;
  void ExchangeControl(CDataExchange* pDX) override;

 private:
  // ValidateExpression with the mouse let go; keeping on puts the
  // keyboard back into the editor.
  int Check();
  // The size the user left, for the next popup.
  void StoreSize();
  CScriptEditorCtrl* m_editor = nullptr;
  CSymbolObj* m_symbol = nullptr;
  bool m_deciding = false;
  // The focus has been inside the popup (its leaving then decides).
  bool m_hadFocus = false;
};
