#include "action_editor/expression_editor.h"

#include <algorithm>

#include <wx/display.h>

#include "action_editor/script_editor.h"
#include "model/script_bridge.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "script/frontend/script_edit_settings.h"
#include "shell/framework/ddx.h"
#include "shell/framework/wx_convert.h"

namespace {

const CString kExpressionSection(u"ScriptPanel");
constexpr int kMinStoredSize = 20;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

CString TrimBlanks(const CString& text) {
  int begin = 0, end = text.GetLength();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.Mid(begin, end - begin);
}

}  // namespace

wxRect ExpressionEditDialog::PopupRect(const wxRect& field, int storedWidth, int storedHeight, const wxRect& workArea) {
  wxRect r(field.x, field.y, field.width, field.height * 5);
  if (storedWidth > kMinStoredSize) r.width = storedWidth;
  if (storedHeight > kMinStoredSize) r.height = storedHeight;
  if (r.GetRight() > workArea.GetRight()) r.x -= r.GetRight() - workArea.GetRight();
  if (r.GetBottom() > workArea.GetBottom()) r.y -= r.GetBottom() - workArea.GetBottom();
  if (r.x < workArea.x) r.x = workArea.x;
  if (r.y < workArea.y) r.y = workArea.y;
  return r;
}

namespace {

wxRect PopupRectOver(const wxRect& field) {
  const int display = wxDisplay::GetFromPoint(field.GetPosition());
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
  return ExpressionEditDialog::PopupRect(field, GetProfileInt(kExpressionSection, CString(u"ExpW"), 0),
                                         GetProfileInt(kExpressionSection, CString(u"ExpH"), 0), area);
}

}  // namespace

ExpressionEditDialog::ExpressionEditDialog(wxWindow* parent, const CString& text, const wxRect& field,
                                           CSymbolObj* symbol)
    : MultilineEditboxDialog(text, PopupRectOver(field), parent), m_symbol(symbol) {
  // Made at once, so that its owner may show it before the run.
  MakePopup();
  // Shown, the keyboard is the editor's, on the whole text (once the run
  // has put the text into the editor, which leaves the caret at the start).
  Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
    e.Skip();
    if (e.IsShown())
      CallAfter([this] {
        if (!IsShown()) return;
        m_editor->SetFocus();
        m_editor->SetSelection(0, m_editor->GetLength());
      });
  });
}

void ExpressionEditDialog::CreateControls() {
  // The owner's rectangle from the start: the layout keeps the size the
  // popup was built at as its smallest.
  if (!m_rect.IsEmpty()) SetSize(m_rect);
  // The script editor takes the multi-line box's place.
  m_editor = new CScriptEditorCtrl(this, kEditId);
  m_editor->SetCompact(true);
}

wxWindow* ExpressionEditDialog::BindControl() { return m_editor; }

void ExpressionEditDialog::ExchangeControl(CDataExchange* pDX) {
  if (!m_editor) return;
  if (pDX->m_bSaveAndValidate)
    m_strText = m_editor->GetScriptText();
  else
    m_editor->SetScriptText(m_strText);
}

BOOL ExpressionEditDialog::OnInitDialog() {
  // The popup's own set-up, not the plain box's.
  return ControlDialog::OnInitDialog();
}

bool ExpressionEditDialog::HandleKey(int keyCode, bool) {
  m_bClosedByEnter = keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER;
  // Esc commits as Tab does; the key goes no further either way.
  if (keyCode != WXK_ESCAPE && keyCode != WXK_TAB) return false;
  Decide();
  return true;
}

void ExpressionEditDialog::HandleButtonDown(const wxPoint& screen, bool left) {
  if (!m_deciding && !GetScreenRect().Contains(screen)) {
    // Any button outside commits, so the check decides for each; kept
    // open, the click goes no further (the tick holds the mouse again once
    // the button is up).
    m_bClosedByEnter = false;
    const int decision = Check();
    if (decision == kKeepEditing) return;
    if (decision == kGiveUp) {
      Finish(IDCANCEL);
      return;
    }
  }
  MultilineEditboxDialog::HandleButtonDown(screen, left);
}

void ExpressionEditDialog::HandleTick(const wxPoint& screen, bool buttonDown) {
  if (m_deciding || !IsShown()) return;
  wxWindow* focus = wxWindow::FindFocus();
  bool inside = false;
  for (wxWindow* w = focus; w && !inside; w = w->GetParent()) inside = w == this;
  if (inside) m_hadFocus = true;
  // The focus leaves only once it has come: the timer runs from the
  // popup's making, and on a busy machine its first tick may come before
  // the shown popup has the keyboard, while the focus is still on the
  // button that opened it. That tick must not close the popup.
  if (inside || !m_hadFocus) {
    MultilineEditboxDialog::HandleTick(screen, buttonDown);
    return;
  }
  if (focus) Decide();
}

int ExpressionEditDialog::ValidateExpression() {
  if (!m_symbol || !GetScriptEditSettings().simplifiedScripting) return kAccept;
  const CString trimmed = TrimBlanks(m_editor->GetScriptText());
  if (trimmed.IsEmpty()) return kAccept;
  CString message;
  int position = -1;
  // A script that is broken already is not guarded.
  if (!ScriptFrontEnd().CheckScriptTextSyntax(m_symbol->GetScriptText(), *m_symbol, message, position))
    return kAccept;
  const CString test = CString(u"onFrame(1) { x = ") + trimmed + CString(u" }");
  message.Empty();
  if (ScriptFrontEnd().CheckScriptTextSyntax(test, *m_symbol, message, position)) return kAccept;
  const int answer = AfxMessageBox(FormatString(7070, message), MB_RETRYCANCEL | MB_ICONEXCLAMATION);
  return answer == IDRETRY ? kKeepEditing : kGiveUp;
}

int ExpressionEditDialog::Check() {
  m_deciding = true;
  SetCapture(false);
  const int decision = ValidateExpression();
  m_deciding = false;
  if (decision == kKeepEditing) m_editor->SetFocus();
  return decision;
}

void ExpressionEditDialog::Decide() {
  if (m_deciding) return;
  const int decision = Check();
  if (decision != kKeepEditing) Finish(decision == kAccept ? IDOK : IDCANCEL);
}

void ExpressionEditDialog::StoreSize() {
  const wxSize size = GetSize();
  if (size.x) WriteProfileInt(kExpressionSection, CString(u"ExpW"), size.x);
  if (size.y) WriteProfileInt(kExpressionSection, CString(u"ExpH"), size.y);
}

void ExpressionEditDialog::OnOK() {
  StoreSize();
  MultilineEditboxDialog::OnOK();
}

void ExpressionEditDialog::OnCancel() {
  StoreSize();
  MultilineEditboxDialog::OnCancel();
}
