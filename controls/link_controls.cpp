/*
 * Implements a button with state-dependent icons, a self-drawn hyperlink and an HTML window whose
 * links can run commands. CHyperLink either posts a command to its parent or opens its address,
 * and uses a timer to end the hover look. CHtmlCtrl splits a link into "app:" and "url:" parts,
 * finds the former by name in m_commands and opens the latter. Commands travel as posted menu
 * events, so they run after the click has been handled.
 */
#include "controls/link_controls.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/wx_convert.h"

namespace {

wxColour FromColorRef(COLORREF c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

// ---------------------------------------------------------------------------
// CHotButton

void CHotButton::SetIcons(const wxBitmap& normal, const wxBitmap& hot, const wxBitmap& pressed) {
  m_normal = normal;
  m_hot = hot;
  m_pressed = pressed;
  SetCheckGlyph(false);
  Refresh();
}

// Hot comes before pressed when both are set. A state without a valid bitmap falls through to the
// next, ending at the normal one.
const wxBitmap& CHotButton::CurrentIcon() const {
  if (Has(kHot) && m_hot.IsOk()) return m_hot;
  if (Has(kPressed) && m_pressed.IsOk()) return m_pressed;
  return m_normal;
}

void CHotButton::DrawIcon(wxDC& dc, CRect& rect, UINT state, bool hasText) {
  // Picked anew at each draw, so a change of state needs only a repaint.
  m_icon = CurrentIcon();
  CXFlat::DrawIcon(dc, rect, state, hasText);
}

// ---------------------------------------------------------------------------
// CHyperLink

CHyperLink::CHyperLink(wxWindow* parent, int id, const wxString& text, const CString& url, const wxPoint& pos,
                       const wxSize& size, long align)
    : wxControl(parent, id, pos, size, wxBORDER_NONE), m_strURL(url), m_align(align), m_timer(this) {
  // An empty text shows the address; an empty address opens the text.
  SetLabel(text.empty() ? ToWx(url) : text);
  if (m_strURL.IsEmpty()) m_strURL = FromWx(text);
  SetCursor(wxCursor(wxCURSOR_HAND));
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CHyperLink::OnPaint, this);
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    Hover();
    e.Skip();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    Click();
    e.Skip();
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckPointer(wxGetMousePosition()); });
  if (size == wxDefaultSize) FitToText();
}

wxSize CHyperLink::DoGetBestSize() const {
  wxFont f = GetFont();
  f.SetUnderlined(true);
  wxSize s = GetTextExtent(GetLabel());
  return wxSize(s.x + 8, s.y);
}

// Keeps the aligned edge in place. A control at x = 10, 100 wide, whose text needs 60 moves to x =
// 50 when right-aligned and to x = 30 when centred. The height never shrinks.
void CHyperLink::FitToText() {
  const wxSize best = DoGetBestSize();
  const wxRect r = GetRect();
  int x = r.x;
  if (m_align & wxALIGN_RIGHT)
    x = r.GetRight() + 1 - best.x;
  else if (m_align & wxALIGN_CENTRE_HORIZONTAL)
    x = r.x + (r.width - best.x) / 2;
  SetSize(x, r.y, best.x, std::max(best.y, r.height));
}

void CHyperLink::SetVisited(bool on) {
  m_bVisited = on;
  Refresh();
}

void CHyperLink::SetUnderline(int mode) {
  m_nUnderline = mode;
  Refresh();
}

// Hovering hides the visited colour until the pointer leaves.
COLORREF CHyperLink::CurrentColour() const { return m_bHover ? kHover : m_bVisited ? kVisited : kNormal; }

void CHyperLink::Hover() {
  // Motion events keep coming while the pointer is inside; only the first one starts the timer.
  if (m_bHover) return;
  m_bHover = true;
  Refresh();
  m_timer.Start(100);
}

// Expects screen coordinates. The timer calls it until the pointer is outside the control, which
// stops the timer.
void CHyperLink::CheckPointer(const wxPoint& screen) {
  if (GetScreenRect().Contains(screen)) return;
  m_bHover = false;
  m_timer.Stop();
  Refresh();
}

bool CHyperLink::Click() {
  m_bHover = false;
  m_timer.Stop();
  // A command takes precedence over the address, which is then not opened, and the link is not
  // marked visited.
  if (m_nCommand) {
    wxCommandEvent e(wxEVT_MENU, WxIdFromCommand(UINT(m_nCommand)));
    e.SetEventObject(this);
    if (GetParent()) GetParent()->GetEventHandler()->AddPendingEvent(e);
    Refresh();
    return true;
  }
  if (m_strURL.IsEmpty()) return false;
  if (!Services().OpenWithDefault(m_strURL)) {
    wxBell();
    AfxMessageBox(CString(u"The link could not be opened:\n") + m_strURL, MB_OK | MB_ICONWARNING);
    Refresh();
    return false;
  }
  // Reached only when the address opened, so a failed link keeps its unvisited colour.
  SetVisited(true);
  return true;
}

void CHyperLink::OnPaint(wxPaintEvent&) {
  // A left-aligned link follows its text.
  if ((m_align & (wxALIGN_RIGHT | wxALIGN_CENTRE_HORIZONTAL)) == 0 && GetSize() != DoGetBestSize()) FitToText();
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
  dc.Clear();
  wxFont f = GetFont();
  // Any mode above 0 underlines at all times; otherwise the line shows only while hovering.
  f.SetUnderlined(m_nUnderline > 0 || m_bHover);
  dc.SetFont(f);
  dc.SetTextForeground(FromColorRef(CurrentColour()));
  dc.DrawText(GetLabel(), 0, 0);
}

// ---------------------------------------------------------------------------
// CHtmlCtrl

CHtmlCtrl::CHtmlCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxHtmlWindow(parent, id, pos, size, wxHW_SCROLLBAR_AUTO) {}

// Returns 0 on success and 1 on failure.
int CHtmlCtrl::SetHTML(const CString& html) { return SetPage(ToWx(html)) ? 0 : 1; }

bool CHtmlCtrl::FollowLink(const CString& href) {
  std::u16string rest(href.c_str());
  bool followed = false;
  while (!rest.empty()) {
    // A part ends before the next "&" that starts another "app:" part (or,
    // without one, another "url:" part).
    size_t end = rest.find(u"&app:");
    if (end == std::u16string::npos) end = rest.find(u"&url:");
    // Without a separator the part is all that is left. "app:one&app:two" is cut at 7 into
    // "app:one" and, past the "&", "app:two". An "&" inside an address does not split it unless
    // "app:" or "url:" follows.
    const std::u16string part = rest.substr(0, end);
    rest = end == std::u16string::npos ? std::u16string() : rest.substr(end + 1);
    if (part.rfind(u"app:", 0) == 0) {
      RunCommandByName(CString(part.substr(4).c_str()));
      followed = true;
    } else if (part.rfind(u"url:", 0) == 0) {
      const CString address(part.substr(4).c_str());
      if (!Services().OpenWithDefault(address))
        AfxMessageBox(CString(u"The address could not be opened:\n") + address, MB_OK | MB_ICONWARNING);
      followed = true;
    }
  }
  // True means that a known prefix was found, even if the command name is not listed or the
  // address did not open.
  return followed;
}

void CHtmlCtrl::RunCommandByName(const CString& name) {
  // Without a target of its own, the application's top window gets the commands.
  wxWindow* target = m_pTarget ? m_pTarget : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  if (!target) return;
  for (const Command& c : m_commands) {
    // The case of the name is ignored, and the search goes on after a match, so several entries of
    // one name are each posted.
    if (c.name.CompareNoCase(name) != 0) continue;
    wxCommandEvent e(wxEVT_MENU, WxIdFromCommand(c.id));
    target->GetEventHandler()->AddPendingEvent(e);
  }
}

CString CHtmlCtrl::StatusTextFor(const CString& href) const {
  std::u16string text(href.c_str());
  const size_t app = text.find(u"app:");
  if (!m_commands.empty() && app != std::u16string::npos) {
    std::u16string name = text.substr(app + 4);
    // Cuts off what may follow the name in a script-like link: "Open')" becomes "Open".
    const size_t stop = name.find_first_of(u")';&");
    if (stop != std::u16string::npos) name.resize(stop);
    for (const Command& c : m_commands) {
      const std::u16string n(c.name.c_str());
      // An entry matches when it is the beginning of the name, ignoring case, and the first match
      // is used. The order of m_commands therefore matters when one name begins with another.
      if (n.empty() || name.size() < n.size() || CString(name.substr(0, n.size()).c_str()).CompareNoCase(c.name) != 0)
        continue;
      CString prompt = LoadString(c.id);
      // Only the text before the line break is shown: "Open a file\nOpen" gives "Open a file".
      const int newline = prompt.Find(u'\n');
      return newline >= 0 ? prompt.Left(newline) : prompt;
    }
  }
  const size_t url = text.find(u"url:");
  if (url != std::u16string::npos) return CString(text.substr(url + 4).c_str());
  return href;
}

void CHtmlCtrl::OnLinkClicked(const wxHtmlLinkInfo& link) {
  // Links without a known part keep the normal behaviour of wxHtmlWindow.
  if (!FollowLink(FromWx(link.GetHref()))) wxHtmlWindow::OnLinkClicked(link);
}

void CHtmlCtrl::OnCellMouseHover(wxHtmlCell* cell, wxCoord x, wxCoord y) {
  // The cell may be null. The text appears only when the top-level window is a wxFrame, so in a
  // dialog nothing is shown.
  if (wxHtmlLinkInfo* link = cell ? cell->GetLink(x, y) : nullptr) {
    if (wxWindow* top = wxGetTopLevelParent(this))
      if (auto* frame = dynamic_cast<wxFrame*>(top)) frame->SetStatusText(ToWx(StatusTextFor(FromWx(link->GetHref()))));
  }
  wxHtmlWindow::OnCellMouseHover(cell, x, y);
}
