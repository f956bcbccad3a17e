// The expression editor: a borderless popup over an action dialog's value
// field (as wide as the field, five times as tall, or the size the user
// last left it), holding a script editor for an expression that spans
// lines. Esc, Tab or the focus leaving it closes it and keeps the text; in
// simplified scripting an expression that would not parse is refused with
// the choice of editing on or giving up. A click outside it closes it the
// same way, and does nothing else.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include "platform/cstring.h"

class CScriptEditorCtrl;
class CSymbolObj;

class ExpressionEditDialog : public wxDialog {
 public:
  // What ValidateExpression decides.
  enum { kKeepEditing = 0, kAccept = 1, kGiveUp = 2 };

  // `field`: the screen rectangle of the value field; `symbol`: the object
  // whose script the expression belongs to (null: no check).
  ExpressionEditDialog(wxWindow* parent, const CString& text, const wxRect& field, CSymbolObj* symbol);
  ~ExpressionEditDialog() override;

  // The popup's rectangle for a field: the field's width, five times its
  // height, a stored width or height above 20 pixels instead, then moved
  // inside the work area.
  static wxRect PopupRect(const wxRect& field, int storedWidth, int storedHeight, const wxRect& workArea);

  // The text as edited (after an OK run: the text to use).
  CString GetText() const;
  CScriptEditorCtrl* GetEditor() const { return m_editor; }
  // Accepts, keeps editing or gives up (see the enum); asks the user in
  // simplified scripting when the expression would not parse.
  int ValidateExpression();
  // Esc, Tab, a click outside and the focus leaving: validate, then close
  // with OK, with Cancel or not at all.
  void Decide();
  // The popup holds the mouse (the pointer is outside it).
  bool IsHoldingMouse() const { return m_holding; }

 private:
  void Finish(int code);
  // The popup holds the mouse while the pointer is outside it, so that a
  // click anywhere else comes to it (and goes no further).
  void HoldMouse(bool on);
  bool IsPointerInside() const;
  void OnHeldMouse(wxMouseEvent& e);
  bool m_holding = false;
  CScriptEditorCtrl* m_editor = nullptr;
  CSymbolObj* m_symbol = nullptr;
  wxTimer m_timer;
  bool m_deciding = false;
  CString m_text;
};
