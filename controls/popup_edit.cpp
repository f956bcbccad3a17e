#include "controls/popup_edit.h"

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/services.h"

namespace {

constexpr UINT kEditboxTemplate = 5097;
constexpr UINT kMultilineTemplate = 5178;

}  // namespace

ControlDialog::ControlDialog(const wxRect& screenRect, UINT dialogId, wxWindow* parent, const wxFont* font,
                             bool forwardClicks, bool thinBorder)
    : CXDialog(dialogId, parent),
      m_rect(screenRect),
      m_font(font ? std::make_unique<wxFont>(*font) : nullptr),
      m_bForwardClicks(forwardClicks),
      m_bThinBorder(thinBorder),
      m_timer(this) {}

ControlDialog::~ControlDialog() {
  m_timer.Stop();
  if (GetHandle()) SetCapture(false);
  // The click that closed the popup goes on to the window clicked, now
  // that the popup is out of the way.
  if (m_bDeferred && m_deferredTarget && wxTheApp) {
    wxWeakRef<wxWindow> target = m_deferredTarget;
    wxTheApp->CallAfter([target, at = m_deferredPoint, left = m_bDeferredLeft] {
      if (!target) return;
      const wxPoint client = target->ScreenToClient(at);
      for (wxEventType type : {left ? wxEVT_LEFT_DOWN : wxEVT_RIGHT_DOWN, left ? wxEVT_LEFT_UP : wxEVT_RIGHT_UP}) {
        wxMouseEvent e(type);
        e.SetPosition(client);
        e.SetEventObject(target.get());
        target->GetEventHandler()->AddPendingEvent(e);
      }
    });
  }
}

int ControlDialog::DoModal() {
  if (!GetHandle() && !Create(m_pAnchorWnd, wxString(), (m_bThinBorder ? wxBORDER_SIMPLE : wxBORDER_NONE) | wxSTAY_ON_TOP))
    return -1;
  PlaceOnRectangle();
  return CXDialog::DoModal();
}

void ControlDialog::PlaceOnRectangle() {
  if (!m_pControl || m_rect.IsEmpty()) return;
  SetSize(m_rect);
  RepositionControl();
}

BOOL ControlDialog::OnInitDialog() {
  CXDialog::OnInitDialog();
  m_pControl = BindControl();
  if (!m_pControl) return FALSE;
  if (m_font) m_pControl->SetFont(*m_font);
  UpdateData(FALSE);
  if (!m_rect.IsEmpty()) SetSize(m_rect);
  RepositionControl();
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (!HandleKey(e.GetKeyCode(), e.ShiftDown())) e.Skip();
  });
  // While the popup holds the mouse (the pointer outside it, as after the
  // click that opened it) the toolkit sends the popup no key hook at all:
  // the keys reach the control alone, which hands the closing ones on.
  m_pControl->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    if (!HasCapture() || !HandleKey(e.GetKeyCode(), e.ShiftDown())) e.Skip();
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    HandleButtonDown(ClientToScreen(e.GetPosition()), true);
    e.Skip();
  });
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
    HandleButtonDown(ClientToScreen(e.GetPosition()), false);
    e.Skip();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    if (m_pControl) RepositionControl();
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HandleTick(wxGetMousePosition(), wxGetMouseState().LeftIsDown()); });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_bCaptured = false; });
  m_timer.Start(100);
  return TRUE;
}

void ControlDialog::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  ExchangeControl(pDX);
}

void ControlDialog::RepositionControl() {
  if (!m_pControl || m_rect.IsEmpty()) return;
  m_rect = GetScreenRect();
  m_pControl->SetSize(wxRect(wxPoint(0, 0), GetClientSize()));
}

void ControlDialog::SetCapture(bool on) {
  if (on && !m_bCaptured && !wxWindow::GetCapture()) {
    CaptureMouse();
    m_bCaptured = true;
  } else if (!on && m_bCaptured) {
    if (HasCapture()) ReleaseMouse();
    m_bCaptured = false;
  }
}

void ControlDialog::Finish(int result) {
  m_timer.Stop();
  SetCapture(false);
  if (result == IDOK)
    OnOK();
  else
    OnCancel();
}

bool ControlDialog::HandleKey(int keyCode, bool shift) {
  m_bClosedByEnter = keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER;
  switch (keyCode) {
    case WXK_ESCAPE:
      Finish(IDCANCEL);
      return true;
    case WXK_TAB:
      // The field after (or before) the popup's owner takes the focus.
      if (wxWindow* owner = GetParent()) owner->Navigate(shift ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
      Finish(IDOK);
      return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      if (m_pControl && (m_pControl->GetWindowStyle() & wxTE_MULTILINE)) return false;
      Finish(IDOK);
      return true;
    default:
      return false;
  }
}

void ControlDialog::HandleButtonDown(const wxPoint& screen, bool left) {
  m_bClosedByEnter = false;
  if (GetScreenRect().Contains(screen)) return;
  wxWindow* target = wxFindWindowAtPoint(screen);
  if (target == this) return;
  if (target && OnClickOutside(target, screen, left)) return;
  if (target && m_bForwardClicks) {
    m_bDeferred = true;
    m_deferredTarget = target;
    m_deferredPoint = screen;
    m_bDeferredLeft = left;
  }
  Finish(IDOK);
}

void ControlDialog::HandleTick(const wxPoint& screen, bool buttonDown) {
  // While a button is held (a drag in the box, on its scroll bar or its
  // frame) nothing changes; otherwise the popup holds the mouse only while
  // the cursor is outside it, so clicks outside reach it.
  if (buttonDown || !IsShown()) return;
  SetCapture(!GetScreenRect().Contains(screen));
}

// ---------------------------------------------------------------------------

EditboxDialog::EditboxDialog(const CString& text, const wxRect& screenRect, wxWindow* parent, const wxFont* font,
                             UINT dialogId, bool forwardClicks, bool caretAtEnd, bool thinBorder)
    : ControlDialog(screenRect, dialogId ? dialogId : kEditboxTemplate, parent, font, forwardClicks, thinBorder),
      m_strText(text),
      m_bCaretAtEnd(caretAtEnd) {}

void EditboxDialog::CreateControls() {
  // The owner's rectangle from the start: the popup's layout keeps the
  // size it was built at as its smallest.
  if (!m_rect.IsEmpty()) SetSize(m_rect);
  long style = IsMultiline() ? (wxTE_MULTILINE | wxHSCROLL) : wxTE_PROCESS_ENTER;
  if (m_nAlign == 1) style |= wxTE_CENTRE;
  if (m_nAlign == 2) style |= wxTE_RIGHT;
  if (m_bThinBorder) style |= wxBORDER_NONE;
  m_pEdit = new wxTextCtrl(this, kEditId, wxString(), wxDefaultPosition, wxSize(100, 24), style);
}

wxWindow* EditboxDialog::BindControl() { return m_pEdit; }

void EditboxDialog::ExchangeControl(CDataExchange* pDX) { DDX_Text(pDX, kEditId, m_strText); }

BOOL EditboxDialog::OnInitDialog() {
  if (!ControlDialog::OnInitDialog()) return FALSE;
  m_pEdit->SetFocus();
  // Once shown: the toolkit selects a box's text when it takes the focus.
  CallAfter([this] {
    if (m_bCaretAtEnd) {
      // At the end of the first line, nothing selected.
      const long end = m_pEdit->GetLineLength(0);
      m_pEdit->SetSelection(end, end);
      m_pEdit->ShowPosition(end);
    } else {
      m_pEdit->SelectAll();
    }
  });
  return m_bCaretAtEnd ? FALSE : TRUE;
}

MultilineEditboxDialog::MultilineEditboxDialog(const CString& text, const wxRect& screenRect, wxWindow* parent,
                                               const wxFont* font, UINT dialogId, bool forwardClicks, bool caretAtEnd,
                                               bool thinBorder)
    : EditboxDialog(text, screenRect, parent, font, dialogId ? dialogId : kMultilineTemplate, forwardClicks, caretAtEnd,
                    thinBorder) {}

bool MultilineEditboxDialog::CreatePopup() {
  // A sizing frame: the user may make the box larger.
  return GetHandle() || Create(m_pAnchorWnd, wxString(), wxRESIZE_BORDER | wxSTAY_ON_TOP);
}

int MultilineEditboxDialog::DoModal() {
  if (!CreatePopup()) return -1;
  PlaceOnRectangle();
  return CXDialog::DoModal();
}

void MultilineEditboxDialog::RepositionControl() {
  if (!m_pControl) return;
  m_rect = GetScreenRect();
  const wxSize c = GetClientSize();
  m_pControl->SetSize(1, 1, std::max(0, c.x - 2), std::max(0, c.y - 2));
}
