#include "controls/popup_edit.h"

#include <algorithm>
#include <vector>

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/services.h"
#include "shell/framework/popup_input.h"

namespace {

// The deepest shown window under a screen point, `root` itself or one of
// its own (not its top-level children); null when the point is not in it.
wxWindow* DeepestAt(wxWindow* root, const wxPoint& screen) {
  if (!root || !root->IsShown() || !root->GetScreenRect().Contains(screen)) return nullptr;
  for (wxWindow* child : root->GetChildren())
    if (!child->IsTopLevel())
      if (wxWindow* found = DeepestAt(child, screen)) return found;
  return root;
}

// The windows of a top-level window that Tab goes through, in its order: a
// window with windows inside it stands for those (a page for its fields),
// or for itself when none of them takes the keyboard.
void CollectTabOrder(wxWindow* parent, std::vector<wxWindow*>& out) {
  for (wxWindow* child : parent->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled()) continue;
    const size_t before = out.size();
    CollectTabOrder(child, out);
    if (out.size() == before && child->AcceptsFocusFromKeyboard()) out.push_back(child);
  }
}

bool IsWithin(const wxWindow* window, const wxWindow* ancestor) {
  for (; window; window = window->GetParent())
    if (window == ancestor) return true;
  return false;
}

// The window Tab (or Shift+Tab) reaches from `from` (a field, or a page
// whose fields it passes), going round at the ends; null when nothing else
// takes the keyboard.
wxWindow* NextInTabOrder(wxWindow* from, bool forward) {
  std::vector<wxWindow*> order;
  CollectTabOrder(wxGetTopLevelParent(from), order);
  // The stretch of the order that is `from` or inside it.
  size_t first = order.size(), last = 0;
  for (size_t i = 0; i < order.size(); ++i)
    if (IsWithin(order[i], from)) {
      first = std::min(first, i);
      last = i;
    }
  std::vector<wxWindow*> others;
  size_t at = 0;  // where `from` stands among the others
  for (size_t i = 0; i < order.size(); ++i) {
    if (first < order.size() && i >= first && i <= last) continue;
    if (first < order.size() && i < first) ++at;
    others.push_back(order[i]);
  }
  if (others.empty()) return nullptr;
  if (first == order.size()) return forward ? others.front() : others.back();
  return forward ? others[at % others.size()] : others[(at + others.size() - 1) % others.size()];
}

constexpr UINT kEditboxTemplate = 5097;
constexpr UINT kMultilineTemplate = 5178;
constexpr int kTickMs = 100;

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
  ReplayDeferredClick();
}

void ControlDialog::ReplayDeferredClick() {
  // The click that closed the popup goes on to the window clicked, once the
  // popup is out of the way.
  if (!m_bDeferred || !m_deferredTarget || !wxTheApp) return;
  m_bDeferred = false;
  wxWeakRef<wxWindow> target = m_deferredTarget;
  wxTheApp->CallAfter([target, at = m_deferredPoint, left = m_bDeferredLeft] { ReplayClick(target.get(), at, left); });
}

bool ControlDialog::MakePopup() {
  if (GetHandle()) return true;
  if (!CreatePopup()) return false;
  // It holds the mouse from the moment the user can see it: a click
  // outside straight away commits too.
  m_bMapTracked = TrackMapping(this, [this](bool mapped) {
    m_bMapped = mapped;
    if (mapped && m_pControl) Tick();
  });
  return true;
}

bool ControlDialog::IsOnDisplay() const { return m_bMapTracked ? m_bMapped : IsShownOnScreen(); }

bool ControlDialog::CreatePopup() {
  return GetHandle() ||
         Create(m_pAnchorWnd, wxString(), (m_bThinBorder ? wxBORDER_SIMPLE : wxBORDER_NONE) | wxSTAY_ON_TOP);
}

int ControlDialog::DoModal() {
  if (!MakePopup()) return -1;
  PlaceOnRectangle();
  m_tabOrigin = FindTabOrigin();
  m_nTabMove = 0;
  const int result = CXDialog::DoModal();
  // Tab moved on from the popup's place in its owner's tab order: once the
  // owner takes input again (while the popup runs it takes none, and its
  // fields would all be passed over).
  if (m_nTabMove && wxTheApp) {
    wxWeakRef<wxWindow> origin = m_tabOrigin;
    const bool forward = m_nTabMove > 0;
    wxTheApp->CallAfter([origin, forward] {
      if (!origin) return;
      if (wxWindow* next = NextInTabOrder(origin.get(), forward)) next->SetFocus();
    });
  }
  return result;
}

wxWindow* ControlDialog::FindTabOrigin() const {
  wxWindow* owner = GetParent();
  if (!owner) return nullptr;
  // The owner's field under the popup (the one it edits in place), else
  // the one the user was on as it opened, else the owner itself.
  if (!m_rect.IsEmpty())
    if (wxWindow* under = DeepestAt(owner, m_rect.GetPosition() + wxPoint(1, 1)); under && under != owner)
      return under;
  wxWindow* focus = wxWindow::FindFocus();
  return focus && focus != owner && IsWithin(focus, owner) ? focus : owner;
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
  // The pointer coming in gives the mouse up at once, so that a click in
  // the box reaches the box (not only at the next tick).
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    e.Skip();
    if (m_bCaptured && !e.ButtonIsDown(wxMOUSE_BTN_ANY) && GetScreenRect().Contains(ClientToScreen(e.GetPosition())))
      SetCapture(false);
  });
  // A button let go (in the box, on its scroll bar or frame, or outside):
  // the popup holds the mouse again at once when the pointer is outside.
  const auto released = [this](wxMouseEvent& e) {
    e.Skip();
    if (KeepsCaptureOnRelease() && !m_bCaptured) CallAfter([this] { Tick(); });
  };
  Bind(wxEVT_LEFT_UP, released);
  m_pControl->Bind(wxEVT_LEFT_UP, released);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_bCaptured = false; });
  m_timer.Start(kTickMs);
  if (IsOnDisplay()) Tick();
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
  if (on && !m_bCaptured && !wxWindow::GetCapture() && IsOnDisplay()) {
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
      // The owner's field after (or before) the one the popup lies on takes
      // the focus once the popup has gone.
      m_nTabMove = shift ? -1 : 1;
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
  if (wxWindow* own = DeepestAt(this, screen)) {
    // On its own box while the popup held the mouse (the pointer came in
    // without a move the popup saw): the click is the box's.
    if (own != this) {
      SetCapture(false);
      ReplayClick(own, screen, left);
    }
    return;
  }
  // The owner's window there, else any.
  wxWindow* target = DeepestAt(GetParent(), screen);
  if (!target) target = wxFindWindowAtPoint(screen);
  if (target && OnClickOutside(target, screen, left)) return;
  if (target && m_bForwardClicks) {
    m_bDeferred = true;
    m_deferredTarget = target;
    m_deferredPoint = screen;
    m_bDeferredLeft = left;
  }
  Finish(IDOK);
}

void ControlDialog::Tick() { HandleTick(wxGetMousePosition(), wxGetMouseState().LeftIsDown()); }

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

void MultilineEditboxDialog::RepositionControl() {
  if (!m_pControl) return;
  m_rect = GetScreenRect();
  const wxSize c = GetClientSize();
  m_pControl->SetSize(1, 1, std::max(0, c.x - 2), std::max(0, c.y - 2));
}
