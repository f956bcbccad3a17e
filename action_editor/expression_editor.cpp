#include "action_editor/expression_editor.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/sizer.h>

#include "action_editor/script_editor.h"
#include "model/script_bridge.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "script/frontend/script_edit_settings.h"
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

ExpressionEditDialog::ExpressionEditDialog(wxWindow* parent, const CString& text, const wxRect& field,
                                           CSymbolObj* symbol)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxRESIZE_BORDER),
      m_symbol(symbol),
      m_timer(this),
      m_text(text) {
  int display = wxDisplay::GetFromPoint(field.GetPosition());
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
  const wxRect r = PopupRect(field, GetProfileInt(kExpressionSection, CString(u"ExpW"), 0),
                             GetProfileInt(kExpressionSection, CString(u"ExpH"), 0), area);
  m_editor = new CScriptEditorCtrl(this);
  m_editor->SetCompact(true);
  m_editor->SetScriptText(text);
  m_editor->SetSelection(0, m_editor->GetLength());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_editor, 1, wxEXPAND);
  SetSizer(sizer);
  SetSize(r);
  // Esc and Tab close (Esc keeps the text: it commits, as Tab does).
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE || (e.GetKeyCode() == WXK_TAB && !e.HasAnyModifiers())) {
      Decide();
      return;
    }
    e.Skip();
  });
  // The focus gone elsewhere closes the popup as Esc does.
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (!IsShown() || m_deciding) return;
    // The mouse held again (after a click outside that kept the popup
    // open, or when something took it away), once no button is down.
    if (!IsPointerInside() && !wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY) && (!m_holding || !HasCapture())) {
      m_holding = false;
      HoldMouse(true);
    }
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
      if (w == this) return;
    if (wxWindow::FindFocus()) Decide();
  });
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
    m_editor->SetFocus();
    m_timer.Start(100);
    if (!IsPointerInside()) HoldMouse(true);
    e.Skip();
  });
  // The pointer leaving the popup: the popup takes the mouse, so that the
  // next click outside comes to it.
  for (wxWindow* w : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_editor)})
    w->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
      if (IsShown() && !m_deciding && !IsPointerInside()) HoldMouse(true);
      e.Skip();
    });
  Bind(wxEVT_MOTION, &ExpressionEditDialog::OnHeldMouse, this);
  Bind(wxEVT_LEFT_DOWN, &ExpressionEditDialog::OnHeldMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_holding = false; });
}

ExpressionEditDialog::~ExpressionEditDialog() {
  m_timer.Stop();
  HoldMouse(false);
}

bool ExpressionEditDialog::IsPointerInside() const { return GetScreenRect().Contains(wxGetMousePosition()); }

void ExpressionEditDialog::HoldMouse(bool on) {
  if (on == m_holding) return;
  if (on) {
    if (GetCapture()) return;
    CaptureMouse();
    m_holding = true;
  } else {
    m_holding = false;
    if (HasCapture()) ReleaseMouse();
  }
}

void ExpressionEditDialog::OnHeldMouse(wxMouseEvent& e) {
  if (!m_holding) {
    e.Skip();
    return;
  }
  const wxPoint at = ClientToScreen(e.GetPosition());
  if (GetScreenRect().Contains(at)) {
    // Back inside: the popup's own controls take the mouse again.
    HoldMouse(false);
    e.Skip();
    return;
  }
  if (e.GetEventType() != wxEVT_LEFT_DOWN) return;
  // A click outside: the check decides; the click goes no further. When
  // the popup stays, the timer holds the mouse again after the button is
  // up (a hold taken while it is down ends with it).
  HoldMouse(false);
  Decide();
}

CString ExpressionEditDialog::GetText() const { return m_text; }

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

void ExpressionEditDialog::Decide() {
  if (m_deciding) return;
  m_deciding = true;
  m_timer.Stop();
  const int decision = ValidateExpression();
  m_deciding = false;
  if (decision == kKeepEditing) {
    m_timer.Start(100);
    m_editor->SetFocus();
    return;
  }
  if (decision == kAccept) m_text = m_editor->GetScriptText();
  Finish(decision == kAccept ? wxID_OK : wxID_CANCEL);
}

void ExpressionEditDialog::Finish(int code) {
  m_timer.Stop();
  HoldMouse(false);
  const wxSize size = GetSize();
  if (size.x) WriteProfileInt(kExpressionSection, CString(u"ExpW"), size.x);
  if (size.y) WriteProfileInt(kExpressionSection, CString(u"ExpH"), size.y);
  if (IsModal()) {
    EndModal(code);
  } else {
    SetReturnCode(code);
    Hide();
  }
}
