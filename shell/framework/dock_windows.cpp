/*
 * Builds the visible windows of the docking arrangement and turns mouse and menu input on them
 * into changes of one shared layout. That layout belongs to CustomDockManager; the windows read
 * lengths and tabs from it when they lay themselves out, and hand changes back through calls such
 * as Edit, SetActiveTab and FloatPanel, or through the manager's single drag controller.
 * DockSiteWnd places the sides, the main sliders and the view host; sides and floating frames
 * stack groups, and a group shows one panel under its caption strip. Since a change may rebuild
 * these windows, handlers copy keys and rectangles first. Orphan cuts a frame off from the
 * manager.
 */
#include "shell/framework/dock_windows.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/command.h"
#include "platform/resources.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/tooltips.h"
#include "shell/framework/visual_manager.h"
#include "shell/framework/window_helpers.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

namespace {

wxColour Face() { return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE); }

// The window's background is the face colour, the new one too after the
// desktop's colours change.
void FollowFaceColour(wxWindow* w) {
  w->SetBackgroundColour(Face());
  // The handler is bound on the window it captures, so it goes when the window goes. Skip passes
  // the colour change on to the handlers that come after this one.
  w->Bind(wxEVT_SYS_COLOUR_CHANGED, [w](wxSysColourChangedEvent& e) {
    w->SetBackgroundColour(Face());
    e.Skip();
  });
}

bool BeyondDrag(const wxPoint& a, const wxPoint& b, wxWindow* w) {
  // The system metric is the full width of a box centred on the press, hence the doubled distance
  // in the test: with a metric of 4, a move of 2 pixels is still a click (4 > 4 fails) and 3
  // pixels start a drag. The floor of 2 also covers a metric that is unknown and comes back as -1;
  // then 2 pixels are enough.
  const int cx = std::max(2, wxSystemSettings::GetMetric(wxSYS_DRAG_X, w));
  const int cy = std::max(2, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, w));
  return 2 * std::abs(a.x - b.x) > cx || 2 * std::abs(a.y - b.y) > cy;
}

wxString Str(UINT id) { return ToWx(LoadString(id)); }

// The panel menu (menu resource 9145) before the items that do not apply
// are removed.
// The panel commands, "%name%" standing for the panel's name until the
// menu is whole (see SpeakInMenu).
void FillPanelMenu(wxMenu& menu) {
  // Command numbers go through WxIdFromCommand to become menu ids, so a chosen id has to go back
  // through CommandFromWxId before it is compared with numbers such as 34002.
  auto item = [&](int id, const char* text) { menu.Append(WxIdFromCommand(UINT(id)), wxString::FromUTF8(text)); };
  item(34003, "Float Panel Group");
  item(34000, "Dock Panel Group");
  item(34005, "Hide Panel Group");
  menu.AppendSeparator();
  item(34002, "Float %name% Panel");
  item(33999, "Dock %name% Panel");
  item(34004, "Hide %name% Panel");
}

// The whole menu (the panel's own items too) in the language of context
// menu `menuId`, then the panel's name where a text has "%name%".
void SpeakInMenu(wxMenu& menu, const wxString& name, UINT menuId) {
  ApplyContextMenuTexts(menu, menuId);
  for (wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator()) continue;
    // GetItemLabel keeps the mnemonic and the shortcut part of the label, so writing the text back
    // loses neither. Replace returns the number of replacements, and a label without the
    // placeholder is left untouched.
    wxString text = item->GetItemLabel();
    if (text.Replace("%name%", name)) item->SetItemLabel(text);
  }
}

// An absent command is passed over, so callers may list commands without knowing the menu's exact
// contents: 33998 and 34001 are removed below although FillPanelMenu does not add them.
void RemoveItem(wxMenu& menu, int command) {
  const int id = WxIdFromCommand(UINT(command));
  if (menu.FindItem(id)) menu.Delete(id);
}

// Separators at the ends or doubled are dropped.
void TidySeparators(wxMenu& menu) {
  // Starting with true treats the top of the menu like a separator, so a leading one goes too. For
  // a docked single panel the three group items are removed first, which leaves separator, Float,
  // Hide; the separator at position 0 is destroyed. The index stays put after a removal because
  // the next item slides into its place.
  bool lastWasSeparator = true;
  for (size_t i = 0; i < menu.GetMenuItemCount();) {
    wxMenuItem* it = menu.FindItemByPosition(i);
    if (it->IsSeparator() && lastWasSeparator) {
      menu.Destroy(it);
      continue;
    }
    lastWasSeparator = it->IsSeparator();
    ++i;
  }
  // Doubled separators are gone by now, so at most one can be left at the end and a single check
  // is enough.
  if (menu.GetMenuItemCount() && menu.FindItemByPosition(menu.GetMenuItemCount() - 1)->IsSeparator())
    menu.Destroy(menu.FindItemByPosition(menu.GetMenuItemCount() - 1));
}

}  // namespace

// ---------------------------------------------------------------------------
// Caption tips.

CaptionTip::~CaptionTip() {
  // The timer stops before the popup goes, so Notify cannot run for a tip that is being taken
  // down.
  Stop();
  if (m_popup) m_popup->Destroy();
}

void CaptionTip::Track(const wxString& text, const wxPoint& pt) {
  // Pointer moves inside one area bring the same text again and again; returning here keeps the
  // running wait, or the shown popup, instead of starting over. The tip therefore appears at the
  // point where the area was entered, not at the latest pointer position.
  if (text == m_text) return;
  Cancel();
  m_text = text;
  m_at = pt;
  if (text.empty()) return;
  m_delay = IsGripperHintActive() ? GetGripperTipDelay() : GetCaptionTipDelay();
  StartOnce(m_delay);
}

void CaptionTip::Cancel() {
  Stop();
  // With the text cleared, the next Track of the very same text counts as new and waits its full
  // delay again.
  m_text.clear();
  m_delay = 0;
  if (m_popup) m_popup->Hide();
}

bool CaptionTip::IsShown() const { return m_popup && m_popup->IsShown(); }

void CaptionTip::Notify() {
  // The owner may have been hidden while the timer ran, and the popup must not appear without it.
  // The popup is built on the first tip that gets this far and reused for later ones.
  if (m_text.empty() || !m_owner->IsShownOnScreen()) return;
  if (!m_popup) {
    m_popup = new wxPopupWindow(m_owner, wxBORDER_SIMPLE);
    m_popup->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    m_label = new wxStaticText(m_popup, wxID_ANY, wxString());
    m_label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  }
  wxString text = m_text;
  text.Replace("\r\n", "\n");
  // SetLabelText shows an ampersand as it stands, where SetLabel would take it for a mnemonic
  // mark. The line ends were reduced to a plain newline before this, which is what the label
  // breaks at.
  m_label->SetLabelText(text);
  const wxSize label = m_label->GetBestSize();
  // The label sits 4 pixels in and 2 down, and the popup below is made 8 wider and 4 taller to
  // give equal margins: a label of 100 by 15 gets a popup of 108 by 19.
  m_label->SetSize(4, 2, label.x, label.y);
  // Below the pointer, clear of the caption, whole on the screen.
  const wxPoint at = m_owner->ClientToScreen(m_at) + wxPoint(0, 20);
  const CRect r = FitInsideWorkArea(CRect(CPoint(at.x, at.y), CSize(label.x + 8, label.y + 4)), m_owner);
  m_popup->SetSize(ToWx(r));
  m_popup->Show();
}

// ---------------------------------------------------------------------------
// Sliders.

XSlider::XSlider(wxWindow* parent, CustomDockManager* manager, bool mainSlider, DockSide side, int index, int frame)
    : m_pManager(manager), m_bMain(mainSlider), m_side(side), m_index(index), m_frame(frame) {
  // wxAutoBufferedPaintDC demands this background style. It is set between the default
  // construction of the window and Create, so the window has it from its first paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, mainSlider ? kIdMainSlider + int(side) : kIdInnerSlider, wxDefaultPosition, wxDefaultSize,
         wxBORDER_NONE);
  // MovesHorizontally reads m_bMain, m_side and m_frame, which the initialiser list has already
  // set.
  SetCursor(wxCursor(MovesHorizontally() ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS));
  Bind(wxEVT_PAINT, &XSlider::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &XSlider::OnMouse, this);
  Bind(wxEVT_LEFT_UP, &XSlider::OnMouse, this);
  Bind(wxEVT_MOTION, &XSlider::OnMouse, this);
  Bind(wxEVT_LEAVE_WINDOW, &XSlider::OnMouse, this);
  // A window that captures the mouse has to handle the loss of the capture in wxWidgets. Dropping
  // both states here keeps a later motion event from carrying on a drag whose release was not
  // seen.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    m_bDragging = false;
    m_nButtonState = 0;
  });
}

bool XSlider::MovesHorizontally() const {
  // A main slider lies between a side and the centre; an inner one between
  // the groups of a column.
  if (m_bMain) return IsVerticalSide(m_side);
  // Inner sliders run across their stack. Groups at the left are stacked downwards, so their
  // slider moves vertically, and groups at the top stand side by side, so theirs moves
  // horizontally. A floating frame stacks downwards whatever side value the slider was given.
  if (m_frame >= 0) return false;
  return !IsVerticalSide(m_side);
}

bool XSlider::IsCollapsed() const { return m_bMain && m_pManager->IsCollapsed(m_side); }

void XSlider::SetCollapsed(bool collapse) {
  // The collapsed state is kept by the manager, and this slider asks for it each time, so there is
  // no copy here to keep in step. Inner sliders have no such state and ignore the call.
  if (!m_bMain || collapse == IsCollapsed()) return;
  m_pManager->SetCollapsed(m_side, collapse);
  Refresh();
}

CRect XSlider::GetButtonRect() const {
  const wxSize s = GetClientSize();
  // The button is 50 pixels long, centred on the slider and cut at its ends. A slider 6 wide and
  // 400 high gets the rectangle from 175 to 225; one only 30 high has its centre at 15 and is
  // button over its whole length.
  if (MovesHorizontally()) {
    const int c = s.y / 2;
    return CRect(0, std::max(0, c - 25), s.x, std::min(s.y, c + 25));
  }
  const int c = s.x / 2;
  return CRect(std::max(0, c - 25), 0, std::min(s.x, c + 25), s.y);
}

int XSlider::GetArrowDirection() const {
  const bool collapsed = IsCollapsed();
  // The number depends on where a click would send the slider. Collapsing an open left side and
  // opening a collapsed right side both move it leftwards, so both give 0; the two opposite cases
  // give 2. Top and bottom pair up in the same way with 1 and 3.
  switch (m_side) {
    case DockSide::Left: return collapsed ? 2 : 0;
    case DockSide::Right: return collapsed ? 0 : 2;
    case DockSide::Top: return collapsed ? 3 : 1;
    default: return collapsed ? 1 : 3;
  }
}

void XSlider::OnPaint(wxPaintEvent&) {
  // The DC is made before the early return below, because a paint handler has to create one even
  // when it has little to draw.
  wxAutoBufferedPaintDC dc(this);
  const wxSize s = GetClientSize();
  if (s.x <= 1 || s.y <= 1) {
    dc.SetBrush(wxBrush(Face()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, s.x, s.y);
    return;
  }
  TessalVisualManager::Get().DrawSplitterBar(dc, this, CRect(0, 0, s.x, s.y), !MovesHorizontally());
  if (m_bMain) TessalVisualManager::Get().DrawCollapseButton(dc, GetButtonRect(), m_nButtonState, GetArrowDirection());
}

void XSlider::OnMouse(wxMouseEvent& e) {
  const CPoint pt = FromWx(e.GetPosition());
  const bool inButton = m_bMain && GetButtonRect().PtInRect(pt);
  // Distances are measured in screen coordinates because the slider itself moves during the drag;
  // client coordinates would shift along with it.
  const wxPoint screen = ClientToScreen(e.GetPosition());
  const auto type = e.GetEventType();
  if (type == wxEVT_LEAVE_WINDOW) {
    if (!m_bDragging && m_nButtonState) {
      // The button state is 0 for plain, 1 for the pointer over it and 2 for pressed. Leaving the
      // window during a drag changes nothing, since the press no longer belongs to the button.
      m_nButtonState = 0;
      Refresh();
    }
    return;
  }
  if (type == wxEVT_LEFT_DOWN) {
    m_pressScreen = screen;
    if (inButton) {
      m_nButtonState = 2;
      Refresh();
      if (!HasCapture()) CaptureMouse();
      return;
    }
    // A press beside the button starts a drag at once, without a threshold. A collapsed side
    // starts from extent 0, whatever extent it had when it was open.
    m_bDragFromCollapsed = IsCollapsed();
    m_bDragging = true;
    if (m_bMain) {
      m_startExtent = m_bDragFromCollapsed ? 0 : m_pManager->GetShownExtent(m_side);
    } else if (m_frame >= 0) {
      const auto& groups = m_pManager->GetLayout().floats[size_t(m_frame)].groups;
      // Slider i lies between groups i and i + 1, so both entries must exist in the layout. Their
      // lengths are remembered at the press, and later motions add the whole distance to them,
      // which keeps rounding and limits from piling up.
      m_startA = groups[size_t(m_index)].length;
      m_startB = groups[size_t(m_index) + 1].length;
    } else {
      const auto& groups = m_pManager->GetLayout().sides[size_t(m_side)].groups;
      m_startA = groups[size_t(m_index)].length;
      m_startB = groups[size_t(m_index) + 1].length;
    }
    if (!HasCapture()) CaptureMouse();
    return;
  }
  if (type == wxEVT_MOTION) {
    if (m_nButtonState == 2 && e.LeftIsDown()) {
      // A press on the button that moves away becomes an ordinary drag.
      if (BeyondDrag(screen, m_pressScreen, this)) {
        m_nButtonState = 0;
        m_bDragging = true;
        m_bDragFromCollapsed = IsCollapsed();
        m_startExtent = m_bDragFromCollapsed ? 0 : m_pManager->GetShownExtent(m_side);
        Refresh();
      }
    } else if (!e.LeftIsDown() && m_bMain) {
      const int state = inButton ? 1 : 0;
      // The repaint waits for a real change of state, since motion events come in great numbers.
      if (state != m_nButtonState) {
        m_nButtonState = state;
        Refresh();
      }
    }
    if (!m_bDragging || !e.LeftIsDown()) return;
    const int d = MovesHorizontally() ? screen.x - m_pressScreen.x : screen.y - m_pressScreen.y;
    if (m_bMain) {
      // The right and bottom sides grow when the slider moves to the left or up. A right side of
      // 200 dragged from x 900 to 870 has d = -30 and sign -1, and becomes 230.
      const int sign = (m_side == DockSide::Left || m_side == DockSide::Top) ? 1 : -1;
      int extent = m_startExtent + sign * d;
      // A side pulled out of its collapsed state opens at its minimum extent straight away, rather
      // than creeping up from a width of a few pixels.
      if (m_bDragFromCollapsed) extent = std::max(extent, m_pManager->MinimumExtent(m_side));
      m_pManager->SetSideExtent(m_side, std::max(extent, 0), true);
    } else {
      // What one group gains the other loses, with each length held at 20 or more on its own.
      // Groups of 100 and 100 with d = 30 become 130 and 70; with d = 90 they become 190 and 20,
      // not 10.
      const int a = std::max(20, m_startA + d), b = std::max(20, m_startB - d);
      if (m_frame >= 0)
        m_pManager->SetFloatGroupLengths(m_frame, m_index, a, b);
      else
        m_pManager->SetGroupLengths(m_side, m_index, a, b);
    }
    return;
  }
  if (type == wxEVT_LEFT_UP) {
    if (HasCapture()) ReleaseMouse();
    if (m_nButtonState == 2) {
      // The toggle needs the release to fall on the button too; a release elsewhere merely puts
      // the state back. After a toggle the button stays highlighted because the pointer is still
      // on it.
      m_nButtonState = inButton ? 1 : 0;
      if (inButton) SetCollapsed(!IsCollapsed());
      Refresh();
      return;
    }
    m_bDragging = false;
  }
}

// ---------------------------------------------------------------------------
// Tab strips and captions.

int XTabWnd::CaptionHeight() {
  // The height is worked out once and kept for the whole run, so captions, tab rows and floating
  // frames agree on it. A font 13 pixels high gives 23; one below 8 pixels gives the floor of 18.
  static int h = 0;
  if (!h) {
    wxFont f = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    h = std::max(18, f.GetPixelSize().y + 10);
  }
  return h;
}

// Installed while any caption exists, so that every event of the program
// passes one filter however many groups there are.
class XTabWnd::FocusWatch : public wxEventFilter {
 public:
  static void Add(XTabWnd* caption) {
    FocusWatch& watch = Instance();
    // One filter object may stand in the toolkit's filter list just once, so it is added with the
    // first caption and taken out with the last. Add and Remove must therefore stay paired, which
    // the constructor and the destructor of the caption see to.
    if (watch.m_captions.empty()) wxEvtHandler::AddFilter(&watch);
    watch.m_captions.push_back(caption);
  }
  static void Remove(XTabWnd* caption) {
    FocusWatch& watch = Instance();
    std::erase(watch.m_captions, caption);
    if (watch.m_captions.empty()) wxEvtHandler::RemoveFilter(&watch);
  }
  int FilterEvent(wxEvent& e) override {
    // A focus event tells where the focus goes: the window that gets it,
    // or, for the one that loses it, the window it goes to (none when it
    // leaves the program).
    const wxEventType type = e.GetEventType();
    // It stays null when the focus leaves the program, and HoldsFocus answers false for null, so
    // the caption that was drawn active is repainted as inactive.
    const wxWindow* focus = nullptr;
    if (type == wxEVT_SET_FOCUS)
      focus = dynamic_cast<wxWindow*>(e.GetEventObject());
    else if (type == wxEVT_KILL_FOCUS)
      focus = static_cast<wxFocusEvent&>(e).GetWindow();
    else
      return Event_Skip;
    // A repaint never adds or removes a caption, so the list holds.
    for (XTabWnd* caption : m_captions) caption->OnFocusMoved(focus);
    // The filter just watches: Event_Skip lets the event take its normal course.
    return Event_Skip;
  }

 private:
  static FocusWatch& Instance() {
    static FocusWatch watch;
    return watch;
  }
  std::vector<XTabWnd*> m_captions;
};

XTabWnd::XTabWnd(XTabControlBar* group) : m_pGroup(group) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(group, kIdTabWnd, wxDefaultPosition, wxSize(-1, CaptionHeight()), wxBORDER_NONE);
  // The order counts: LayoutButtons places the buttons from the right in this order, OnPaint takes
  // index 0 for the close glyph and 1 for the menu glyph, and back() is read as the leftmost
  // button, where the room for tabs ends.
  m_buttons.emplace_back(kCaptionCloseButton);
  m_buttons.emplace_back(kCaptionMenuButton);
  Bind(wxEVT_PAINT, &XTabWnd::OnPaint, this);
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_LEAVE_WINDOW,
                    wxEVT_RIGHT_UP})
    Bind(type, &XTabWnd::OnMouse, this);
  // Losing the capture also cancels a running drag, since the release that would have ended it
  // will not arrive here.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    m_bPressed = false;
    if (m_pGroup->GetManager()->Drag().IsActive()) m_pGroup->GetManager()->Drag().Cancel();
  });
  FocusWatch::Add(this);
}

XTabWnd::~XTabWnd() { FocusWatch::Remove(this); }


bool XTabWnd::HoldsFocus(const wxWindow* focus) const {
  // The caption's parent is its group, which holds the group's panels.
  wxWindow* group = GetParent();
  return focus && group && !IsBeingDeleted() && group->IsDescendant(const_cast<wxWindow*>(focus));
}

void XTabWnd::OnFocusMoved(const wxWindow* focus) {
  // The comparison is with the state last painted, which OnPaint stores, so of all the captions
  // told about a focus change just those whose look is out of date repaint.
  if (!IsBeingDeleted() && HoldsFocus(focus) != m_bPaintedActive) Refresh();
}

bool XTabWnd::IsGripperShifted() const { return m_pGroup->IsFloating(); }

void XTabWnd::LayoutButtons() {
  const wxSize s = GetClientSize();
  // The buttons are squares of h - 4 with one pixel between them. For a caption 300 wide and 23
  // high, close covers x 279 to 298 and the menu button 259 to 278, both from y 2 to 21.
  const int h = s.y;
  // From the right: close, then the panel menu.
  int x = s.x - 2;
  for (auto& b : m_buttons) {
    b.rect = CRect(x - (h - 4), 2, x, h - 2);
    x -= h - 3;
  }
}

std::vector<XTabWnd::TabFace> XTabWnd::GetTabFaces() const {
  std::vector<TabFace> out;
  const auto& keys = m_pGroup->GetPanelKeys();
  CustomDockManager* manager = m_pGroup->GetManager();
  // A group with fewer than two panels has a title tab instead of a strip, so the list is empty
  // and TabAt gives -1. Painting and hit testing both come through here, which keeps what is drawn
  // and what is hit the same.
  if (keys.size() < 2 || !manager) return out;
  const_cast<XTabWnd*>(this)->LayoutButtons();
  wxClientDC dc(const_cast<XTabWnd*>(this));
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  const int h = GetClientSize().y;
  std::vector<int> widths;
  int total = 0;
  for (const CString& key : keys) {
    XDockingDialogBar* p = manager->FindPanel(key);
    TabFace face;
    face.text = p ? p->GetPanelTitle() : ToWx(key);
    out.push_back(face);
    widths.push_back(std::max(40, dc.GetTextExtent(out.back().text).x + 14));
    total += widths.back();
  }
  // The tabs share the row between the gripper and the buttons.
  const int room = std::max(0, int(m_buttons.back().rect.left) - 2 - h);
  // A tab reduced to its picture takes 28 pixels. The pictures are tried only if they fit for the
  // whole group.
  const int pictureWidth = 16 + 12;
  const int n = int(keys.size());
  if (total > room) {
    // Pictures for the tabs, then names again while they fit, in the tabs'
    // order: which tab is shown does not move the others (a double click
    // lands on the tab its first click chose).
    bool pictured = n * pictureWidth <= room;
    for (int i = 0; pictured && i < n; ++i) {
      // One missing picture makes the whole strip fall back to cut names, and the pictures fetched
      // up to then are thrown away in the other branch.
      out[size_t(i)].picture = manager->TabPicture(keys[size_t(i)]);
      pictured = out[size_t(i)].picture.IsOk();
    }
    if (pictured) {
      // All tabs are first counted as pictures, then each is widened to its name if the total
      // still fits. With names of 90, 80 and 70 in a room of 200, used starts at 84, grows to 146
      // and then 198; the third would need 240, so it keeps its picture.
      int used = n * pictureWidth;
      for (int i = 0; i < n; ++i) {
        if (used - pictureWidth + widths[size_t(i)] <= room) {
          used += widths[size_t(i)] - pictureWidth;
          out[size_t(i)].picture = wxBitmap();
        } else {
          widths[size_t(i)] = pictureWidth;
          out[size_t(i)].text.clear();
        }
      }
    } else {
      // Too short even for the pictures, or no pictures to show: the names
      // cut to share the row.
      for (int i = 0; i < n; ++i) {
        out[size_t(i)].picture = wxBitmap();
        // Each name shrinks by its share: 90, 80 and 70 in a room of 60 become 22, 20 and 17. The
        // floor of 12 can push the sum past the room with many tabs; the painting clips what runs
        // into the buttons.
        widths[size_t(i)] = total > 0 ? std::max(12, widths[size_t(i)] * room / total) : widths[size_t(i)];
        out[size_t(i)].cut = true;
      }
    }
  }
  int x = h;
  for (int i = 0; i < n; ++i) {
    out[size_t(i)].rect = CRect(x, 2, x + widths[size_t(i)], h);
    x += widths[size_t(i)];
  }
  return out;
}

std::vector<CRect> XTabWnd::GetTabRects() const {
  std::vector<CRect> out;
  for (const TabFace& face : GetTabFaces()) out.push_back(face.rect);
  return out;
}

int XTabWnd::TabAt(const wxPoint& pt) const {
  const auto tabs = GetTabRects();
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].PtInRect(FromWx(pt))) return int(i);
  return -1;
}

XCaptionButton* XTabWnd::ButtonAt(const wxPoint& pt) {
  // The rectangles are those of the last LayoutButtons, so a caller that may come after a resize
  // lays them out first. The pointer returned points into m_buttons.
  for (auto& b : m_buttons)
    if (!b.hidden && b.rect.PtInRect(FromWx(pt))) return &b;
  return nullptr;
}

void XTabWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  if (!m_pGroup->GetManager()) return;
  TessalVisualManager& vm = TessalVisualManager::Get();
  const wxSize s = GetClientSize();
  const CRect all(0, 0, s.x, s.y);
  if (s.x < 2 || s.y < 2) {
    dc.SetBrush(wxBrush(Face()));
    dc.DrawRectangle(ToWx(all));
    return;
  }
  const int h = s.y;
  LayoutButtons();
  const int x = m_buttons.back().rect.left - 1;
  const CRect square(0, 0, h, h);
  const auto& keys = m_pGroup->GetPanelKeys();
  const bool active = IsCaptionActive();
  // OnFocusMoved compares against this value, so it has to be stored with each real painting of
  // the caption.
  m_bPaintedActive = active;
  if (keys.size() < 2) {
    XDockingDialogBar* p = m_pGroup->GetActivePanel();
    // The gripper's square first: the title tab reaches into it.
    dc.SetBrush(wxBrush(Face()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(ToWx(square));
    CRect caption(h, 0, x, h);
    m_rcTitleTab = vm.DrawPanelCaption(dc, caption, p ? p->GetPanelTitle() : wxString(), active);
    // Any gap between the square and the title tab counts as gripper as well. With a caption 23
    // high and a title tab starting at 30, the hit area reaches to 30 while the gripper is still
    // drawn in the square of 23.
    CRect hit = square;
    if (m_rcTitleTab.left > hit.right) hit.right = m_rcTitleTab.left;
    DrawGripper(dc, square, hit);
    vm.CloseCaptionBottom(dc, all, m_rcTitleTab);
  } else {
    vm.FillBehindTabs(dc, all, active);
    // Drawing stops at the leftmost button, since cut tabs at their least width may be longer than
    // the row.
    dc.SetClippingRegion(wxRect(0, 0, x, h));
    dc.SetBrush(wxBrush(Face()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(ToWx(square));
    DrawGripper(dc, square, square);
    const auto tabs = GetTabFaces();
    for (size_t i = 0; i < tabs.size(); ++i) {
      const TabFace& face = tabs[i];
      vm.DrawTab(dc, face.rect, face.text, int(i) == m_pGroup->GetActiveTab(), int(i) == m_nHotTab);
      if (face.picture.IsOk())
        dc.DrawBitmap(face.picture, (face.rect.left + face.rect.right - face.picture.GetWidth()) / 2,
                      (face.rect.top + face.rect.bottom - face.picture.GetHeight()) / 2, true);
    }
    dc.DestroyClippingRegion();
    // The title rectangle is emptied because a strip of tabs has no title tab, and mouse handling
    // must not find one left from when the group held a single panel.
    m_rcTitleTab = CRect();
  }
  vm.DrawCaptionButton(dc, m_buttons[0].rect, TessalVisualManager::CaptionGlyph::Close, m_buttons[0].hot,
                       m_buttons[0].pressed);
  vm.DrawCaptionButton(dc, m_buttons[1].rect, TessalVisualManager::CaptionGlyph::Menu, m_buttons[1].hot,
                       m_buttons[1].pressed);
}

void XTabWnd::UpdateTip(const wxPoint& pt) {
  // The areas are tested from the most special to the bare caption, as they overlap: the title tab
  // may reach into the gripper's square, and there the gripper wins. An id of 0 gives an empty
  // text, which takes the tip away.
  UINT id = 0;
  const bool docked = !m_pGroup->IsFloating();
  const bool single = m_pGroup->GetPanelKeys().size() < 2;
  if (XCaptionButton* b = ButtonAt(pt))
    id = b->id == kCaptionMenuButton ? 7573 : 7134;
  else if (CRect(0, 0, GetClientSize().y, GetClientSize().y).PtInRect(FromWx(pt)))
    id = docked ? (single ? 6090 : 6089) : (single ? 6089 : 0);
  else if (single && m_rcTitleTab.PtInRect(FromWx(pt)))
    id = 6091;
  else if (!single && TabAt(pt) >= 0)
    id = 6086;
  else
    id = docked ? (single ? 6096 : 6093) : (single ? 6094 : 0);
  wxString tip = id ? Str(id) : wxString();
  // A tab that shows a picture or a cut name is named whole by its tip.
  if (!single)
    if (const int tab = TabAt(pt); tab >= 0)
      if (const std::vector<TabFace> faces = GetTabFaces(); size_t(tab) < faces.size())
        if (faces[size_t(tab)].text.empty() || faces[size_t(tab)].cut) {
          XDockingDialogBar* p = m_pGroup->GetManager()->FindPanel(m_pGroup->GetPanelKeys()[size_t(tab)]);
          tip = p ? p->GetPanelTitle() : ToWx(m_pGroup->GetPanelKeys()[size_t(tab)]);
        }
  m_tip.Track(tip, pt);
}

void XTabWnd::OnMouse(wxMouseEvent& e) {
  CustomDockManager* mgr = m_pGroup->GetManager();
  // The group has no manager after Orphan, and with it no layout and no drag controller to work
  // on.
  if (!mgr) return;
  DockDragController& drag = mgr->Drag();
  const wxPoint pt = e.GetPosition();
  const CPoint screen = FromWx(ClientToScreen(pt));
  const auto type = e.GetEventType();
  const bool single = m_pGroup->GetPanelKeys().size() < 2;
  if (type == wxEVT_LEAVE_WINDOW) {
    m_tip.Cancel();
    bool changed = m_nHotTab != -1;
    m_nHotTab = -1;
    for (auto& b : m_buttons) {
      changed |= b.hot;
      b.hot = false;
    }
    if (changed) Refresh();
    return;
  }
  if (type == wxEVT_LEFT_DCLICK) {
    const int tab = TabAt(pt);
    if (tab >= 0) {
      // The group command acts on the active panel, so the tab under the pointer is made active
      // first. Floating it may rebuild the strip, so nothing follows the command.
      m_pGroup->SetActiveTab(tab);
      m_pGroup->OnGroupCommand(34002);
    }
    return;
  }
  if (type == wxEVT_LEFT_DOWN) {
    m_tip.Cancel();
    // The button rectangles are brought up to the present size before the press is tested against
    // them.
    LayoutButtons();
    if (XCaptionButton* b = ButtonAt(pt)) {
      b->pressed = true;
      Refresh();
      if (b->id == kCaptionMenuButton) {
        // The panel menu opens on the press, the button drawn released
        // again unless it keeps pressed. The menu's command may rebuild
        // the windows: nothing of this one is touched after it.
        Update();
        b->pressed = b->keepPressed;
        Refresh();
        m_pGroup->ShowGroupMenu(ClientToScreen(wxPoint(b->rect.left, b->rect.bottom)));
        return;
      }
      if (!HasCapture()) CaptureMouse();
      return;
    }
    // A press outside the buttons does nothing yet. Its place, tab and gripper state are kept, so
    // that the motion can decide on the kind of drag and the release can tell a plain click on a
    // tab.
    m_bPressed = true;
    m_pressPos = pt;
    m_nPressTab = TabAt(pt);
    m_bGripperPressed = HitTestGripper(screen);
    if (!HasCapture()) CaptureMouse();
    return;
  }
  if (type == wxEVT_MOTION) {
    if (drag.IsActive()) {
      drag.Move(screen);
      return;
    }
    if (m_bPressed && e.LeftIsDown() && BeyondDrag(pt, m_pressPos, this)) {
      // What the drag moves and whether it may dock depends on where it
      // began: a tab or the title tab tears the panel off and docks; the
      // gripper moves the group and docks; the bare caption only floats.
      const CPoint pressScreen = FromWx(ClientToScreen(m_pressPos));
      const bool onTitle = single && m_rcTitleTab.PtInRect(FromWx(m_pressPos));
      // Four starts are told apart: a tab moves its own panel and may dock; with a single panel,
      // the gripper or the title tab moves it and may dock, while the bare caption moves it
      // without docking; in a strip of several, the rest of the caption moves the whole group,
      // docking only by the gripper.
      DockDragController::Source source = DockDragController::Source::kGroup;
      bool byGripper = m_bGripperPressed;
      CString panel = m_pGroup->GetPanelKeys().empty() ? CString() : m_pGroup->GetPanelKeys()[0];
      if (m_nPressTab >= 0) {
        source = DockDragController::Source::kPanel;
        panel = m_pGroup->GetPanelKeys()[size_t(m_nPressTab)];
        byGripper = true;
      } else if (single) {
        source = DockDragController::Source::kPanel;
        byGripper = m_bGripperPressed || onTitle;
      }
      m_bDragByGripper = byGripper;
      m_tip.Cancel();
      drag.Begin(source, panel, -1, byGripper, pressScreen, FromWx(m_pGroup->GetScreenRect()));
      // Begin gets the place of the press and Move the present one, so the distance that crossed
      // the threshold is part of the drag.
      drag.Move(screen);
      return;
    }
    // Hover.
    bool changed = false;
    for (auto& b : m_buttons) {
      const bool hot = b.rect.PtInRect(FromWx(pt));
      changed |= hot != b.hot;
      b.hot = hot;
    }
    const int hotTab = TabAt(pt);
    changed |= hotTab != m_nHotTab;
    m_nHotTab = hotTab;
    if (changed) Refresh();
    // No tip while a button is held.
    if (!e.LeftIsDown()) UpdateTip(pt);
    return;
  }
  if (type == wxEVT_LEFT_UP) {
    if (HasCapture()) ReleaseMouse();
    // Reading and clearing in one step means that no path out of the release leaves the gripper
    // pressed.
    const bool onGripper = std::exchange(m_bGripperPressed, false);
    if (drag.IsActive()) {
      drag.End(screen);
      m_bPressed = false;
      m_bDragByGripper = false;
      // Every drag begun on the gripper counts, whatever it did.
      if (onGripper) CountDownGripper();
      return;
    }
    for (auto& b : m_buttons) {
      // The panel menu opened on the press.
      if (!b.pressed || b.id == kCaptionMenuButton) continue;
      b.pressed = false;
      Refresh();
      if (!b.rect.PtInRect(FromWx(pt))) continue;
      if (b.id == kCaptionCloseButton) m_pGroup->OnGroupCommand(34004);
      return;
    }
    // A click on a tab counts when the press and the release fall on the same tab; sliding off
    // before letting go leaves the choice as it was.
    if (m_bPressed && m_nPressTab >= 0 && m_nPressTab == TabAt(pt)) m_pGroup->SetActiveTab(m_nPressTab);
    m_bPressed = false;
    return;
  }
  if (type == wxEVT_RIGHT_UP) m_pGroup->ShowGroupMenu(ClientToScreen(pt));
}

// ---------------------------------------------------------------------------
// Groups.

XTabControlBar::XTabControlBar(wxWindow* parent, CustomDockManager* manager, const DockGroupState& group,
                               bool floating)
    : m_pManager(manager), m_active(group.active), m_bFloating(floating) {
  Create(parent, kIdGroupWnd, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN);
  FollowFaceColour(this);
  for (const CString& key : group.panels)
    if (XDockingDialogBar* p = manager->FindPanel(key)) {
      // Keys without a panel are left out, so positions can shift against the layout's list. With
      // three keys, the second unknown and the third active, two panels remain and index 2 is out
      // of range; the check after the loop then falls back to the first.
      m_panels.push_back(key);
      p->Reparent(this);
    }
  if (m_active < 0 || m_active >= int(m_panels.size())) m_active = 0;
  // The strip must exist before the size handler is bound and before Layout2 runs, as Layout2 uses
  // it without a test.
  m_pTabs = new XTabWnd(this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Layout2(); });
  Layout2();
}

XDockingDialogBar* XTabControlBar::GetActivePanel() const {
  if (m_active < 0 || m_active >= int(m_panels.size())) return nullptr;
  return m_pManager->FindPanel(m_panels[size_t(m_active)]);
}

void XTabControlBar::SetCaptionShown(bool shown) {
  m_bCaptionShown = shown;
  Layout2();
}

void XTabControlBar::SetActiveTab(int index) {
  if (index < 0 || index >= int(m_panels.size())) return;
  // The index is set before Layout2, which shows the panel at m_active and hides the others. The
  // manager is told by the panel's key rather than by its position.
  m_active = index;
  m_pManager->SetActiveTab(m_panels[size_t(index)]);
  Layout2();
  m_pTabs->Refresh();
}

// The tab strip goes first: once this group's members are gone, a paint of
// the strip (the toolkit may draw while the windows around it are torn
// down) would read them.
XTabControlBar::~XTabControlBar() {
  if (m_pTabs) m_pTabs->Destroy();
  m_pTabs = nullptr;
}

bool XTabControlBar::HitTestGripper(const CPoint& screenPt) const { return m_pTabs->HitTestGripper(screenPt); }

int XTabControlBar::LeastPanelRoom(wxWindow* probe) {
  // A panel has a row of its own (as tall as a caption) above its
  // scrolled part.
  return XTabWnd::CaptionHeight() + LeastScrollBarLength(probe);
}

void XTabControlBar::Layout2() {
  if (!m_pManager) return;
  const wxSize s = GetClientSize();
  // Without a caption the panel takes the full height. A floating frame with one lone panel uses
  // this, as its own caption serves for both.
  const int c = m_bCaptionShown ? XTabWnd::CaptionHeight() : 0;
  m_pTabs->Show(m_bCaptionShown);
  m_pTabs->SetSize(0, 0, s.x, c);
  // Too little room for the panel's insides: it folds to the caption (the
  // toolkit cannot lay out a scroll bar shorter than its own parts).
  const int room = LeastPanelRoom(this);
  const bool fits = s.y - c >= room && s.x >= room;
  for (size_t i = 0; i < m_panels.size(); ++i) {
    XDockingDialogBar* p = m_pManager->FindPanel(m_panels[i]);
    if (!p) continue;
    if (int(i) == m_active && fits) {
      // The size is set before Show, so the panel does not appear for a moment with its former
      // size. If least room came to 60, a group with 59 pixels below its caption would hide even
      // its active panel.
      p->SetSize(0, c, s.x, s.y - c);
      p->Show();
    } else {
      p->Hide();
    }
  }
}

bool XTabControlBar::BuildGroupMenu(wxMenu& menu) {
  XDockingDialogBar* panel = GetActivePanel();
  FillPanelMenu(menu);
  if (m_panels.size() < 2) {
    // An untabbed panel: the group items go, and what does not apply.
    RemoveItem(menu, 34003);
    RemoveItem(menu, 34000);
    RemoveItem(menu, 34005);
    if (m_bFloating) {
      RemoveItem(menu, 34002);
      // Docking is offered for a floating panel only when the layout remembers that it was docked
      // before. The count comes first because at() throws for a key that is not there.
      if (panel && !m_pManager->GetLayout().memory.count(panel->GetPanelKey())) RemoveItem(menu, 33999);
      else if (panel && !m_pManager->GetLayout().memory.at(panel->GetPanelKey()).everDocked) RemoveItem(menu, 33999);
    } else {
      RemoveItem(menu, 33999);
    }
  } else {
    // A group may go where it is not: a floating one keeps the item to dock it, a docked one the
    // item to float it. Docking a single panel is dropped from a tabbed group in both cases.
    RemoveItem(menu, m_bFloating ? 34003 : 34000);
    RemoveItem(menu, 33999);
  }
  RemoveItem(menu, 33998);
  TidySeparators(menu);
  // The panel adds its items after the separators are tidied and before the texts are translated,
  // so its items are translated too. A refusal does not stop the building; the caller drops the
  // finished menu.
  const bool shown = panel ? panel->OnPanelMenu(menu) : true;
  SpeakInMenu(menu, panel ? panel->GetPanelTitle() : wxString(), context_menu_id::kPanelGroup);
  return shown;
}

void XTabControlBar::ShowGroupMenu(const wxPoint& at) {
  wxMenu menu;
  if (!BuildGroupMenu(menu)) return;
  const int id = ChoosePopupMenuItem(this, menu, ScreenToClient(at));
  // A dismissed menu gives wxID_NONE, and an id that maps to command 0 is ignored as well.
  if (id != wxID_NONE && CommandFromWxId(id)) OnGroupCommand(CommandFromWxId(id));
}

bool XTabControlBar::OnGroupCommand(UINT id) {
  XDockingDialogBar* panel = GetActivePanel();
  if (!panel) return false;
  // The key is copied because an edit may rebuild the windows, and the layout knows panels by key.
  // After that the panel itself has the first say, and can replace even Float or Hide.
  const CString key = panel->GetPanelKey();
  if (panel->OnPanelCommand(id)) return true;
  const CRect rect = FromWx(GetScreenRect());
  switch (id) {
    case 33998:
      return true;
    case 33999:  // Dock the panel back where it last docked
      m_pManager->Edit([&](DockLayout& l) {
        // The memory is taken as a copy, so changes made while docking do not reach it. A negative
        // last side means there is none, and the panel goes to the left.
        const PanelMemory m = l.memory[key];
        l.DockAtSide(key, m.lastSide >= 0 ? DockSide(m.lastSide) : DockSide::Left);
      });
      return true;
    case 34000:  // Dock the group
      // A docked group has nothing to do here. For a floating one, the whole frame that holds the
      // panel docks, at the side remembered for the active panel.
      if (m_bFloating) {
        m_pManager->Edit([&](DockLayout& l) {
          const DockLocation loc = l.Find(key);
          const PanelMemory m = l.memory[key];
          l.DockFrameAtSide(loc.frame, m.lastSide >= 0 ? DockSide(m.lastSide) : DockSide::Left);
        });
      }
      return true;
    case 34002: {  // Float the panel
      CRect r = m_pManager->GetLayout().memory.count(key) ? m_pManager->GetLayout().memory.at(key).lastFloatRect
                                                          : CRect();
      // A panel without a remembered floating place opens with the group's size, 30 pixels right
      // and down: a group at (100, 200) to (400, 600) gives (130, 230) to (430, 630).
      if (r.IsRectEmpty()) r = CRect(rect.left + 30, rect.top + 30, rect.left + 30 + rect.Width(),
                                     rect.top + 30 + rect.Height());
      m_pManager->FloatPanel(key, r);
      return true;
    }
    case 34003:  // Float the group
      m_pManager->Edit([&](DockLayout& l) { l.FloatGroup(key, rect); });
      return true;
    case 34004:  // Hide the panel
      // The callback is optional. A refusal sounds the bell and still returns true, so the command
      // counts as handled and is not sent on to the main window.
      if (m_pManager->canClosePanel && !m_pManager->canClosePanel(key)) {
        wxBell();
        return true;
      }
      // Hidden by its own caption, a panel forgets its tab companions: shown
      // again, it does not go back into this group.
      m_pManager->Edit([&](DockLayout& l) {
        // The companions are cleared after Hide, so anything Hide writes there is dropped as well.
        l.Hide(key);
        l.memory[key].rememberedTabs.clear();
      });
      panel->m_bRememberedTabs = false;
      return true;
    case 34005: {  // Hide the group
      // The keys are copied because the edit may rebuild this group and take m_panels with it. All
      // panels are asked before the first is hidden, so one refusal keeps the group whole.
      const std::vector<CString> keys = m_panels;
      if (m_pManager->canClosePanel)
        for (const CString& k : keys)
          if (!m_pManager->canClosePanel(k)) {
            wxBell();
            return true;
          }
      m_pManager->Edit([&](DockLayout& l) {
        for (const CString& k : keys) l.Hide(k);
      });
      return true;
    }
    default:
      break;
  }
  // Anything else goes to the main window.
  wxCommandEvent e(wxEVT_MENU, WxIdFromCommand(id));
  // The target is found from the dock site, not from this window: the top-level parent of a
  // floating group would be its floating frame. The return value is false whether or not the frame
  // took the command.
  if (wxWindow* frame = wxGetTopLevelParent(m_pManager->GetDockSite())) frame->GetEventHandler()->ProcessEvent(e);
  return false;
}

// ---------------------------------------------------------------------------
// Floating frames.

int XMultiMiniFrame::CaptionHeight() { return XTabWnd::CaptionHeight() + 2; }

XMultiMiniFrame::XMultiMiniFrame(wxWindow* parent, CustomDockManager* manager, int index,
                                 const FloatFrameState& state)
    : m_pManager(manager), m_index(index) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, kIdFloatFrame, wxEmptyString, ToWx(state.rect.TopLeft()), ToWx(state.rect.Size()),
         wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR | wxBORDER_SIMPLE | wxRESIZE_BORDER);
  m_buttons.emplace_back(kCaptionCloseButton);
  m_buttons.emplace_back(kCaptionMenuButton);
  for (size_t g = 0; g < state.groups.size(); ++g) {
    auto* group = new XTabControlBar(this, manager, state.groups[g], true);
    // A group whose panels are all unknown would be an empty strip, so it is destroyed and gets
    // neither a slider nor a place in the list.
    if (group->GetPanelKeys().empty()) {
      group->Destroy();
      continue;
    }
    // No slider goes before the first group kept, so there is one slider fewer than groups;
    // LayoutGroups relies on that pairing when it places slider i below group i.
    if (!m_groups.empty()) m_sliders.push_back(new XSlider(this, manager, false, DockSide::Left, int(g) - 1, index));
    m_groups.push_back(group);
  }
  // One panel alone: the frame's caption is its caption.
  if (m_groups.size() == 1 && m_groups[0]->GetPanelKeys().size() == 1) m_groups[0]->SetCaptionShown(false);
  // Never too small for its panels.
  SetMinSize(ToWx(manager->FloatLeastSize(state)));
  // The frame has one title for all its groups: that of the active panel in the first.
  if (!m_groups.empty())
    if (XDockingDialogBar* p = m_groups[0]->GetActivePanel()) SetTitle(p->GetPanelTitle());
  Bind(wxEVT_PAINT, &XMultiMiniFrame::OnPaint, this);
  // The caption shows whether the frame is the active window.
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    RefreshRect(ToWx(GetCaptionRect()), false);
    e.Skip();
  });
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEAVE_WINDOW})
    Bind(type, &XMultiMiniFrame::OnMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    m_bPressed = false;
    if (m_pManager->Drag().IsActive()) m_pManager->Drag().Cancel();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayoutGroups(); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    // With a manager, closing means hiding the panels, so the close is vetoed and the window is
    // left standing for the manager. Once orphaned, the event is skipped and the frame closes in
    // the ordinary way.
    if (!m_pManager) {
      e.Skip();
      return;
    }
    if (e.CanVeto()) e.Veto();
    ClosePanels();
  });
  LayoutGroups();
}

CRect XMultiMiniFrame::GetCaptionRect() const {
  return CRect(0, 0, GetClientSize().x, CaptionHeight());
}

void XMultiMiniFrame::Orphan() {
  // Closing then destroys the frame, and layout and mouse handling do nothing. The groups must be
  // told too, because each holds a manager pointer of its own.
  m_pManager = nullptr;
  for (XTabControlBar* g : m_groups) g->Orphan();
}

void XMultiMiniFrame::LayoutGroups() {
  if (!m_pManager) return;
  const wxSize s = GetClientSize();
  const int top = CaptionHeight();
  const int avail = std::max(0, s.y - top - int(m_sliders.size()) * XSlider::kInnerThickness);
  const auto& state = m_pManager->GetLayout().floats;
  std::vector<int> lengths;
  int fixed = 0, shares = 0;
  for (size_t i = 0; i < m_groups.size(); ++i) {
    // A length of 0 means that the group shares what the set lengths leave. It also stands in when
    // the layout has fewer frames or groups than there are windows, so no entry outside the layout
    // is read.
    int len = 0;
    if (m_index < int(state.size()) && i < state[size_t(m_index)].groups.size())
      len = state[size_t(m_index)].groups[i].length;
    lengths.push_back(len);
    if (len > 0)
      fixed += len;
    else
      ++shares;
  }
  const int rest = std::max(0, avail - fixed);
  int y = top;
  for (size_t i = 0; i < m_groups.size(); ++i) {
    // With 300 available and lengths 100, 0 and 0, the two sharing groups get 100 each. If the set
    // lengths are too long, they shrink in proportion: 200 and 400 in 300 become 100 and 200, and
    // sharing groups get nothing.
    int len = lengths[i] > 0 ? lengths[i] : (shares ? rest / shares : 0);
    if (fixed > avail && lengths[i] > 0) len = fixed ? lengths[i] * avail / fixed : 0;
    // The last group ends at the bottom edge whatever its own length says, which takes up rounding
    // and any room left over.
    if (i + 1 == m_groups.size()) len = std::max(0, top + avail + int(m_sliders.size()) * XSlider::kInnerThickness - y);
    m_groups[i]->SetSize(0, y, s.x, len);
    y += len;
    if (i < m_sliders.size()) {
      m_sliders[i]->SetSize(0, y, s.x, XSlider::kInnerThickness);
      y += XSlider::kInnerThickness;
    }
  }
  Refresh();
}

void XMultiMiniFrame::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  TessalVisualManager& vm = TessalVisualManager::Get();
  const CRect cap = GetCaptionRect();
  const int h = cap.Height();
  dc.SetBrush(wxBrush(Face()));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(0, 0, GetClientSize().x, GetClientSize().y);
  vm.DrawFloatingCaption(dc, cap, IsActive());
  int x = cap.right - 2;
  for (auto& b : m_buttons) {
    // The button rectangles are worked out as the caption is painted, and the mouse handling uses
    // them as they stand after the last painting.
    b.rect = CRect(x - (h - 4), 2, x, h - 2);
    x -= h - 3;
  }
  const CRect square(0, 0, h, h);
  DrawGripper(dc, square, square);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT));
  // A long title is clipped between the gripper and the menu button, instead of running under the
  // buttons.
  dc.SetClippingRegion(wxRect(h, 0, std::max(0, x - h), h));
  dc.DrawText(GetTitle(), h + 2, (h - dc.GetCharHeight()) / 2);
  dc.DestroyClippingRegion();
  vm.DrawCaptionButton(dc, m_buttons[0].rect, TessalVisualManager::CaptionGlyph::Close, m_buttons[0].hot,
                       m_buttons[0].pressed);
  vm.DrawCaptionButton(dc, m_buttons[1].rect, TessalVisualManager::CaptionGlyph::Menu, m_buttons[1].hot,
                       m_buttons[1].pressed);
}

CString XMultiMiniFrame::CaptionTipAt(const wxPoint& pt) const {
  // More than one panel anywhere in the frame makes it a group for the tips, whether the panels
  // are tabs of one group or stacked groups.
  const bool group = m_groups.size() > 1 || (m_groups.size() == 1 && m_groups[0]->GetPanelKeys().size() > 1);
  for (const auto& b : m_buttons)
    if (b.rect.PtInRect(FromWx(pt))) return LoadString(b.id == kCaptionMenuButton ? 7573 : 7134);
  const int h = CaptionHeight();
  if (pt.x < h) return LoadString(group ? 6088 : 6087);
  return LoadString(group ? 6095 : 6094);
}

void XMultiMiniFrame::ClosePanels() {
  // The keys of all groups are collected before anything changes, since the edit may destroy the
  // groups they come from. One refusal leaves the whole frame open.
  std::vector<CString> keys;
  for (XTabControlBar* g : m_groups) keys.insert(keys.end(), g->GetPanelKeys().begin(), g->GetPanelKeys().end());
  if (m_pManager->canClosePanel)
    for (const CString& k : keys)
      if (!m_pManager->canClosePanel(k)) {
        wxBell();
        return;
      }
  m_pManager->Edit([&](DockLayout& l) {
    for (const CString& k : keys) l.Hide(k);
  });
}

void XMultiMiniFrame::OnMouse(wxMouseEvent& e) {
  if (!m_pManager) return;
  DockDragController& drag = m_pManager->Drag();
  const wxPoint pt = e.GetPosition();
  const CPoint screen = FromWx(ClientToScreen(pt));
  const auto type = e.GetEventType();
  if (type == wxEVT_LEAVE_WINDOW) {
    m_tip.Cancel();
    bool changed = false;
    for (auto& b : m_buttons) {
      changed |= b.hot;
      b.hot = false;
    }
    if (changed) Refresh();
    return;
  }
  if (type == wxEVT_LEFT_DOWN) {
    m_tip.Cancel();
    if (!GetCaptionRect().PtInRect(FromWx(pt))) return;
    for (auto& b : m_buttons)
      if (b.rect.PtInRect(FromWx(pt))) {
        b.pressed = true;
        Refresh();
        if (b.id == kCaptionMenuButton) {
          // As on a docked caption, the menu opens on the press.
          Update();
          b.pressed = b.keepPressed;
          Refresh();
          // With several groups stacked, the menu of the frame's caption is that of the first
          // group and acts on its active panel.
          if (!m_groups.empty()) m_groups[0]->ShowGroupMenu(ClientToScreen(wxPoint(b.rect.left, b.rect.bottom)));
          return;
        }
        if (!HasCapture()) CaptureMouse();
        return;
      }
    m_bPressed = true;
    m_pressPos = pt;
    m_bGripperPressed = HitTestGripper(screen);
    if (!HasCapture()) CaptureMouse();
    return;
  }
  if (type == wxEVT_MOTION) {
    if (drag.IsActive()) {
      drag.Move(screen);
      return;
    }
    if (m_bPressed && e.LeftIsDown() && BeyondDrag(pt, m_pressPos, this)) {
      // By the gripper the frame may dock; by the title bar it only moves.
      m_bDragByGripper = m_bGripperPressed;
      // Docking is suspended before the drag begins, so its very first move already knows; the
      // release turns it on again with ResumeDocking.
      if (!m_bDragByGripper) SuspendDocking();
      m_tip.Cancel();
      const CString first = m_groups.empty() || m_groups[0]->GetPanelKeys().empty()
                                ? CString()
                                : m_groups[0]->GetPanelKeys()[0];
      // The drag names the frame by its index in the layout's list of floating frames, while a
      // drag from a docked caption passes -1 there.
      drag.Begin(DockDragController::Source::kFrame, first, m_index, m_bDragByGripper,
                 FromWx(ClientToScreen(m_pressPos)), FromWx(GetScreenRect()));
      drag.Move(screen);
      return;
    }
    bool changed = false;
    for (auto& b : m_buttons) {
      const bool hot = b.rect.PtInRect(FromWx(pt));
      changed |= hot != b.hot;
      b.hot = hot;
    }
    if (changed) Refresh();
    if (!e.LeftIsDown())
      m_tip.Track(GetCaptionRect().PtInRect(FromWx(pt)) ? ToWx(CaptionTipAt(pt)) : wxString(), pt);
    return;
  }
  if (type == wxEVT_LEFT_UP) {
    if (HasCapture()) ReleaseMouse();
    const bool onGripper = std::exchange(m_bGripperPressed, false);
    if (drag.IsActive()) {
      drag.End(screen);
      ResumeDocking();
      m_bPressed = false;
      m_bDragByGripper = false;
      if (onGripper) CountDownGripper();
      return;
    }
    m_bPressed = false;
    for (auto& b : m_buttons) {
      if (!b.pressed || b.id == kCaptionMenuButton) continue;
      b.pressed = false;
      Refresh();
      if (b.rect.PtInRect(FromWx(pt)) && b.id == kCaptionCloseButton) ClosePanels();
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Sides, view host and the site.

DockSideWnd::DockSideWnd(wxWindow* parent, CustomDockManager* manager, DockSide side)
    : m_pManager(manager), m_side(side) {
  Create(parent, kIdSideWnd + int(side), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN);
  FollowFaceColour(this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayoutGroups(); });
}

void DockSideWnd::LayoutGroups() {
  const wxSize s = GetClientSize();
  const bool vertical = IsVerticalSide(m_side);
  const int total = vertical ? s.y : s.x;
  // The space for the sliders is taken off first, so the lengths worked out below are those of the
  // groups alone.
  const int avail = std::max(0, total - int(m_sliders.size()) * XSlider::kInnerThickness);
  const auto& groups = m_pManager->GetLayout().sides[size_t(m_side)].groups;
  const int n = int(m_groups.size());
  // An empty side has nothing to place, and the code below indexes the last group without a test.
  if (!n) return;
  // A column too short for every group's least length keeps the first
  // groups open and folds the last ones to their captions; the open ones
  // keep their set lengths where the room allows, never less than their
  // least, and those that share the rest get at least that too.
  const int least = XTabControlBar::LeastLength(vertical, this);
  const int folded = XTabControlBar::FoldedLength(vertical);
  // Suppose 200 are available for four groups, with 60 as the least and 23 when folded. Four open
  // need 240 and three need 203, so two stay open (120 + 46 = 166) and room becomes 154.
  int open = n;
  while (open > 0 && open * least + (n - open) * folded > avail) --open;
  const int room = std::max(0, avail - (n - open) * folded);
  std::vector<int> lengths(size_t(n), folded);
  // Going on with that example, lengths of 300 and 0 give fixed 300 and one share. The share's
  // least of 60 is set aside, so 94 remain for the set length; it shrinks to 94 and the sharing
  // group gets the other 60. With 23 twice for the folded ones, the sum is 200 again.
  int fixed = 0, shares = 0;
  for (int i = 0; i < open; ++i) {
    const int len = i < int(groups.size()) ? groups[size_t(i)].length : 0;
    lengths[size_t(i)] = len;
    if (len > 0)
      fixed += len;
    else
      ++shares;
  }
  // The set lengths give way, each by its share, down to the least.
  const int forFixed = std::max(0, room - shares * least);
  if (fixed > forFixed) {
    // The sum is taken anew because rounding and the floor make it differ from forFixed. The
    // product is formed in 64 bits, as two lengths multiplied could pass the range of an int.
    int given = 0;
    for (int i = 0; i < open; ++i)
      if (int& len = lengths[size_t(i)]; len > 0) given += len = std::max(least, int(int64_t(len) * forFixed / fixed));
    fixed = given;
  }
  // A group still at 0 here was counted in shares, so the division has a divisor of at least 1
  // whenever it runs.
  for (int i = 0; i < open; ++i)
    if (lengths[size_t(i)] <= 0) lengths[size_t(i)] = std::max(0, room - fixed) / shares;
  // The last open group takes what is left over (or gives what is short).
  int sum = 0;
  for (int len : lengths) sum += len;
  // If every group is folded, there is no open one to take the difference and the very last group
  // gets it.
  int& last = lengths[size_t(open > 0 ? open - 1 : n - 1)];
  last = std::max(0, last + avail - sum);
  int pos = 0;
  for (int i = 0; i < n; ++i) {
    const int len = lengths[size_t(i)];
    if (vertical)
      m_groups[size_t(i)]->SetSize(0, pos, s.x, len);
    else
      m_groups[size_t(i)]->SetSize(pos, 0, len, s.y);
    pos += len;
    if (i < int(m_sliders.size())) {
      if (vertical)
        m_sliders[size_t(i)]->SetSize(0, pos, s.x, XSlider::kInnerThickness);
      else
        m_sliders[size_t(i)]->SetSize(pos, 0, XSlider::kInnerThickness, s.y);
      pos += XSlider::kInnerThickness;
    }
  }
}

int ViewHostWnd::TabRowHeight() { return XTabWnd::CaptionHeight() + 4; }

namespace {
constexpr UINT kOwnTabFixedTip = 6021;  // "The layout panel cannot be undocked"
constexpr UINT kTearOffTip = 6086;      // "Drag tab to tear off panel"
constexpr int kStripButtonSize = 18;
}  // namespace

ViewHostWnd::ViewHostWnd(wxWindow* parent, CustomDockManager* manager) : m_pManager(manager) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, kIdViewHost, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN);
  Bind(wxEVT_PAINT, &ViewHostWnd::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayoutTabs(); });
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION}) Bind(type, &ViewHostWnd::OnMouse, this);
  Bind(wxEVT_LEFT_DCLICK, &ViewHostWnd::OnDoubleClick, this);
  Bind(wxEVT_CONTEXT_MENU, &ViewHostWnd::OnContextMenu, this);
  // Help asked for over the tab row is the help of the panel there.
  Bind(wxEVT_HELP, [this](wxHelpEvent& e) {
    // Help asked for by the keyboard carries no position, so the pointer's place is used. Where no
    // help id belongs to the spot, the event is skipped and goes on its way.
    wxPoint at = e.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : e.GetPosition();
    at = ScreenToClient(at);
    const DWORD id = HelpIdAt(at);
    if (id == 0 || !GetClientRect().Contains(at)) {
      e.Skip();
      return;
    }
    HelpDispatch(1, this, id);
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
    if (m_hotButton >= 0) {
      m_hotButton = -1;
      Refresh();
    }
  });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    if (m_pManager->Drag().IsActive()) m_pManager->Drag().Cancel();
    m_pressButton = -1;
  });
}

CRect ViewHostWnd::GetDockBand() const {
  const wxRect r = GetScreenRect();
  // The tab row made 5 pixels higher at the bottom, and at least the band
  // from 5 pixels below its top as high as the docking sensitivity (15
  // pixels), which is all there is while the row is hidden.
  const int row = IsTabRowShown() ? TabRowHeight() : 0;
  // A tab row 27 high gives a band of 32 pixels; with the row hidden the band is 20. It is in
  // screen coordinates, like the points of a drag.
  return CRect(r.x, r.y, r.x + r.width, r.y + std::max(row + 5, 5 + 15));
}

void ViewHostWnd::SetOwnTab(const wxString& title, std::function<void(const wxRect&, bool)> layout) {
  m_ownTitle = title;
  // The callback is kept and called at each LayoutTabs with the content area and whether the own
  // tab shows. LayoutTabs runs before this returns, so whatever the callback uses must be ready by
  // now.
  m_layoutOwn = std::move(layout);
  m_ownActive = true;
  LayoutTabs();
}

void ViewHostWnd::SetOwnTabTitle(const wxString& title) {
  if (title.empty() || title == m_ownTitle) return;
  m_ownTitle = title;
  Refresh();
}

bool ViewHostWnd::IsOwnTabActive() const {
  // Without panel tabs the own tab counts as active even if the flag says otherwise, since there
  // is nothing else to show.
  return HasOwnTab() && (m_ownActive || m_pManager->GetLayout().viewTabs.empty());
}

void ViewHostWnd::SetOwnTabActive(bool active) {
  if (m_ownActive == active) return;
  m_ownActive = active;
  // A pending arrangement lays the tabs out when it is shown.
  if (!m_pManager->IsRealizePending()) LayoutTabs();
}

int ViewHostWnd::GetActiveTabIndex() const {
  if (IsOwnTabActive()) return 0;
  const auto& layout = m_pManager->GetLayout();
  if (layout.viewTabs.empty()) return -1;
  // The row counts the own tab as 0 when there is one, while the layout counts panel tabs alone:
  // selected panel 1 is then tab 2 of the row. PanelKeyOfTab goes the other way and gives an empty
  // key for the own tab.
  return layout.viewSelTab + (HasOwnTab() ? 1 : 0);
}

CString ViewHostWnd::PanelKeyOfTab(int tab) const {
  const auto& keys = m_pManager->GetLayout().viewTabs;
  const int i = tab - (HasOwnTab() ? 1 : 0);
  return i >= 0 && i < int(keys.size()) ? keys[size_t(i)] : CString();
}

void ViewHostWnd::SetHideSingleTab(bool hide) {
  if (m_hideSingleTab == hide) return;
  m_hideSingleTab = hide;
  LayoutTabs();
}

bool ViewHostWnd::IsTabRowShown() const {
  const size_t tabs = m_pManager->GetLayout().viewTabs.size() + (HasOwnTab() ? 1 : 0);
  if (tabs == 0) return false;
  return !(m_hideSingleTab && tabs <= 1);
}

wxRect ViewHostWnd::GetContentRect() const {
  const wxSize s = GetClientSize();
  const int top = IsTabRowShown() ? TabRowHeight() : 0;
  return wxRect(0, top, s.x, std::max(0, s.y - top));
}

std::vector<CRect> ViewHostWnd::GetTabRects() const {
  std::vector<CRect> out;
  // No rectangles while the row is hidden, so clicks, tips and painting find no tab there.
  if (!IsTabRowShown()) return out;
  wxClientDC dc(const_cast<ViewHostWnd*>(this));
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  int x = 2;
  const int h = TabRowHeight();
  auto add = [&](const wxString& title) {
    // Tabs are as wide as their title plus 16, at least 60. They are not squeezed to the width of
    // the window, unlike those of a group's caption.
    const int w = std::max(60, dc.GetTextExtent(title).x + 16);
    out.emplace_back(x, 2, x + w, h);
    x += w;
  };
  if (HasOwnTab()) add(m_ownTitle);
  for (const CString& key : m_pManager->GetLayout().viewTabs) {
    XDockingDialogBar* p = m_pManager->FindPanel(key);
    add(p ? p->GetPanelTitle() : ToWx(key));
  }
  return out;
}

int ViewHostWnd::TabAt(const wxPoint& pt) const {
  const auto tabs = GetTabRects();
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].PtInRect(FromWx(pt))) return int(i);
  return -1;
}

void ViewHostWnd::SetStripButtons(std::vector<StripButton> buttons) {
  // An equal list leaves the hot and pressed buttons alone. A new list resets both, because they
  // are positions and would point at other buttons; a press under way then ends without a command.
  if (buttons == m_buttons) return;
  m_buttons = std::move(buttons);
  m_hotButton = m_pressButton = -1;
  Refresh();
}

std::vector<CRect> ViewHostWnd::GetButtonRects() const {
  std::vector<CRect> out;
  if (!IsTabRowShown()) return out;
  // From the right end of the tab row leftwards, the first button leftmost.
  const int h = TabRowHeight();
  const int top = std::max(0, (h - kStripButtonSize) / 2 + 1);
  // With a window 500 wide, a row 27 high and two buttons, the first covers x 460 to 478 and the
  // second 478 to 496, both from y 5, which leaves 4 pixels free at the right.
  int x = GetClientSize().x - 4 - kStripButtonSize * int(m_buttons.size());
  for (size_t i = 0; i < m_buttons.size(); ++i, x += kStripButtonSize)
    out.emplace_back(x, top, x + kStripButtonSize, top + kStripButtonSize);
  return out;
}

void ViewHostWnd::LayoutTabs() {
  const auto& tabs = m_pManager->GetLayout().viewTabs;
  if (tabs.empty()) m_ownActive = true;
  const bool own = IsOwnTabActive();
  const wxRect area = GetContentRect();
  for (size_t i = 0; i < tabs.size(); ++i) {
    XDockingDialogBar* p = m_pManager->FindPanel(tabs[i]);
    if (!p) continue;
    // A panel that has become a view tab still belongs to its former parent, and it is brought
    // over here before it gets its size and is shown.
    if (p->GetParent() != this) p->Reparent(this);
    if (!own && int(i) == m_pManager->GetLayout().viewSelTab) {
      p->SetSize(area);
      p->Show();
      p->Raise();
    } else {
      p->Hide();
    }
  }
  // The callback runs for a hidden own tab too, with false, so that its content can be taken off
  // the screen.
  if (m_layoutOwn) m_layoutOwn(area, own);
  Refresh();
}

void ViewHostWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize s = GetClientSize();
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(0, 0, s.x, s.y);
  if (!IsTabRowShown()) return;
  TessalVisualManager& vm = TessalVisualManager::Get();
  vm.FillBehindTabs(dc, CRect(0, 0, s.x, TabRowHeight()), true);
  const auto tabs = GetTabRects();
  const int active = GetActiveTabIndex();
  for (size_t i = 0; i < tabs.size(); ++i) {
    wxString title = m_ownTitle;
    if (!(HasOwnTab() && i == 0)) {
      const CString key = PanelKeyOfTab(int(i));
      XDockingDialogBar* p = m_pManager->FindPanel(key);
      title = p ? p->GetPanelTitle() : ToWx(key);
    }
    vm.DrawTab(dc, tabs[i], title, int(i) == active, false);
  }
  const auto buttons = GetButtonRects();
  for (size_t i = 0; i < buttons.size(); ++i)
    vm.DrawCaptionButton(dc, buttons[i], TessalVisualManager::CaptionGlyph(m_buttons[i].glyph),
                         int(i) == m_hotButton, int(i) == m_pressButton);
}

void ViewHostWnd::UpdateTip(const wxPoint& pt) {
  wxString tip;
  const auto buttons = GetButtonRects();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].PtInRect(FromWx(pt))) tip = m_buttons[i].tip;
  if (tip.empty()) {
    const int tab = TabAt(pt);
    if (tab >= 0) tip = Str(HasOwnTab() && tab == 0 ? kOwnTabFixedTip : kTearOffTip);
  }
  // The tooltip is touched only when its text changes; motion events come constantly, and setting
  // it anew each time would disturb the tip on show.
  if (GetToolTipText() != tip) {
    if (tip.empty())
      UnsetToolTip();
    else
      SetToolTip(tip);
  }
}

void ViewHostWnd::OnMouse(wxMouseEvent& e) {
  // The pressed tab and its place outlast the single event as statics of this function. That works
  // because there is one pointer, and each release sets the tab back to -1.
  static int pressTab = -1;
  static wxPoint pressPos;
  DockDragController& drag = m_pManager->Drag();
  const wxPoint pt = e.GetPosition();
  const CPoint screen = FromWx(ClientToScreen(pt));
  auto buttonAt = [&](const wxPoint& p) {
    const auto rects = GetButtonRects();
    for (size_t i = 0; i < rects.size(); ++i)
      if (rects[i].PtInRect(FromWx(p))) return int(i);
    return -1;
  };
  const bool ownTab = HasOwnTab();
  if (e.GetEventType() == wxEVT_LEFT_DOWN) {
    m_pressButton = buttonAt(pt);
    // A press belongs to a button or to a tab, not to both; with a button pressed, no tab drag can
    // begin.
    pressTab = m_pressButton >= 0 ? -1 : TabAt(pt);
    pressPos = pt;
    if ((pressTab >= 0 || m_pressButton >= 0) && !HasCapture()) CaptureMouse();
    if (m_pressButton >= 0) Refresh();
  } else if (e.GetEventType() == wxEVT_MOTION) {
    UpdateTip(pt);
    const int hot = buttonAt(pt);
    if (hot != m_hotButton) {
      m_hotButton = hot;
      Refresh();
    }
    if (drag.IsActive()) {
      drag.Move(screen);
    } else if (pressTab >= 0 && !(ownTab && pressTab == 0) && e.LeftIsDown() && BeyondDrag(pt, pressPos, this)) {
      // The own tab stays; a panel's tab tears off.
      const CString key = PanelKeyOfTab(pressTab);
      // A key without a panel still drags, with a box of 200 by 200 at the pointer as its outline.
      // A torn tab may dock, so the drag begins as one by the gripper.
      XDockingDialogBar* p = m_pManager->FindPanel(key);
      drag.Begin(DockDragController::Source::kPanel, key, -1, true, FromWx(ClientToScreen(pressPos)),
                 p ? FromWx(p->GetScreenRect()) : CRect(screen, CSize(200, 200)));
      drag.Move(screen);
    }
  } else if (e.GetEventType() == wxEVT_LEFT_UP) {
    if (HasCapture()) ReleaseMouse();
    // The pressed button is kept aside and the member cleared, so the repaint draws it released.
    // The command needs the release on the same button, within the present list.
    const int pressed = m_pressButton;
    m_pressButton = -1;
    if (drag.IsActive()) {
      drag.End(screen);
    } else if (pressed >= 0) {
      Refresh();
      if (pressed == buttonAt(pt) && size_t(pressed) < m_buttons.size()) {
        // Outside this event: the command may close what holds the view.
        const UINT command = m_buttons[size_t(pressed)].command;
        // The manager and the command number are copied for the deferred call, so it reads no
        // member of this window when it runs.
        CustomDockManager* manager = m_pManager;
        CallAfter([manager, command] {
          if (CCmdTarget* target = manager->GetCommandTarget()) target->ExecuteCommand(command);
        });
      }
    } else if (pressTab >= 0 && pressTab == TabAt(pt)) {
      if (ownTab && pressTab == 0)
        SetOwnTabActive(true);
      else
        m_pManager->SetActiveTab(PanelKeyOfTab(pressTab));
    }
    pressTab = -1;
  }
}

void ViewHostWnd::OnDoubleClick(wxMouseEvent& e) {
  // A second click on a button is a click of its own.
  for (const CRect& r : GetButtonRects())
    if (r.PtInRect(FromWx(e.GetPosition()))) {
      // The toolkit sends a double click in place of the second press. Handing it on as a press
      // lets the release that follows complete the click, so fast clicking on a button runs its
      // command each time.
      wxMouseEvent press(e);
      press.SetEventType(wxEVT_LEFT_DOWN);
      OnMouse(press);
      return;
    }
  const int tab = TabAt(e.GetPosition());
  if (tab < 0) return;
  if (HasOwnTab() && tab == 0) {
    if (onOwnTabDoubleClick) onOwnTabDoubleClick();
    return;
  }
  FloatTab(tab);
}

void ViewHostWnd::FloatTab(int tab) {
  // A panel's tab floats the panel where it last floated (or over the view).
  const CString key = PanelKeyOfTab(tab);
  XDockingDialogBar* p = m_pManager->FindPanel(key);
  if (!p) return;
  const auto& memory = m_pManager->GetLayout().memory;
  const auto it = memory.find(key);
  CRect rect = it != memory.end() ? it->second.lastFloatRect : CRect();
  // Without a remembered place the panel opens 40 pixels in from the host's corner, at most 320 by
  // 400: a host at (100, 100) of 1000 by 300 gives (140, 140) with 320 by 300.
  if (rect.IsRectEmpty()) {
    const wxRect r = GetScreenRect();
    rect = CRect(CPoint(r.x + 40, r.y + 40), CSize(std::min(r.width, 320), std::min(r.height, 400)));
  }
  m_pManager->FloatPanel(key, rect);
}

bool ViewHostWnd::BuildTabMenu(int tab, wxMenu& menu) const {
  // The own tab and the empty part of the row have no panel menu; the false result makes the
  // caller pass the event on.
  if (tab < 0 || (HasOwnTab() && tab == 0)) return false;
  XDockingDialogBar* panel = m_pManager->FindPanel(PanelKeyOfTab(tab));
  if (!panel) return false;
  FillPanelMenu(menu);
  // A tab of the view is no group and is docked already.
  for (int command : {34000, 34003, 34005, 33998, 34001, 33999}) RemoveItem(menu, command);
  TidySeparators(menu);
  const bool shown = panel->OnPanelMenu(menu);
  SpeakInMenu(menu, panel->GetPanelTitle(), context_menu_id::kPanelTab);
  return shown;
}

bool ViewHostWnd::OnTabMenuCommand(int tab, UINT command) {
  if (tab < 0 || (HasOwnTab() && tab == 0)) return false;
  const CString key = PanelKeyOfTab(tab);
  XDockingDialogBar* panel = m_pManager->FindPanel(key);
  if (!panel) return false;
  // Float and Hide are settled here before the panel is asked, whereas OnGroupCommand asks the
  // panel first. A panel that replaces these two is not heard for a view tab.
  switch (command) {
    case 34002:
      FloatTab(tab);
      return true;
    case 34004:
      if (m_pManager->canClosePanel && !m_pManager->canClosePanel(key)) {
        wxBell();
        return true;
      }
      m_pManager->HidePanel(key);
      return true;
    default:
      break;
  }
  // The panel's own items: it takes them, else the frame does.
  if (panel->OnPanelCommand(command)) return true;
  wxCommandEvent e(wxEVT_MENU, WxIdFromCommand(command));
  wxWindow* frame = wxGetTopLevelParent(const_cast<ViewHostWnd*>(this));
  return frame && frame->GetEventHandler()->ProcessEvent(e);
}

void ViewHostWnd::OnContextMenu(wxContextMenuEvent& e) {
  // The menu key gives no position, so the pointer's place decides which tab is meant.
  const wxPoint at = e.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : e.GetPosition();
  const wxPoint pt = ScreenToClient(at);
  const int tab = TabAt(pt);
  wxMenu menu;
  if (!BuildTabMenu(tab, menu)) {
    e.Skip();
    return;
  }
  // The tab asked about is the one shown while its menu is open.
  m_pManager->SetActiveTab(PanelKeyOfTab(tab));
  const int id = GetPopupMenuSelectionFromUser(menu, pt);
  if (id != wxID_NONE && CommandFromWxId(id)) OnTabMenuCommand(tab, CommandFromWxId(id));
}

DWORD ViewHostWnd::HelpIdAt(const wxPoint& pt) const {
  if (!IsTabRowShown() || pt.y < 0 || pt.y >= TabRowHeight()) return 0;
  int tab = TabAt(pt);
  // The free part of the row stands for the active tab, so help works anywhere along it.
  if (tab < 0) tab = GetActiveTabIndex();
  if (tab < 0) return 0;
  if (HasOwnTab() && tab == 0) return m_ownHelpId;
  const XDockingDialogBar* panel = m_pManager->FindPanel(PanelKeyOfTab(tab));
  return panel ? DWORD(panel->GetId()) + 0x20000 : 0;
}

DockSiteWnd::DockSiteWnd(wxWindow* parent, CustomDockManager* manager) : m_pManager(manager) {
  Create(parent, kIdDockSite, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN);
  FollowFaceColour(this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayoutSite(); });
}

void DockSiteWnd::LayoutSite() {
  const wxSize s = GetClientSize();
  const int t = XSlider::kThickness;
  int x0 = 0, x1 = s.x, y0 = 0, y1 = s.y;
  auto place = [&](DockSide side, const CRect& wnd, const CRect& slider) {
    // A collapsed side comes with an empty rectangle: its window is hidden, but its slider is
    // still placed, since that is the handle to open it again.
    DockSideWnd* w = m_pManager->GetSideWnd(side);
    XSlider* sl = m_pManager->GetMainSlider(side);
    if (w) {
      const bool shown = !wnd.IsRectEmpty();
      w->Show(shown);
      if (shown) w->SetSize(ToWx(wnd));
    }
    if (sl) sl->SetSize(ToWx(slider));
  };
  // An extent of -1 means there is no such side, and it takes up nothing, not even a slider. An
  // extent of 0 is a side that is there but shut, which still has its slider.
  std::array<int, kDockSideCount> e{};
  for (DockSide side : {DockSide::Left, DockSide::Top, DockSide::Right, DockSide::Bottom})
    e[size_t(side)] = m_pManager->GetSideWnd(side) ? m_pManager->GetShownExtent(side) : -1;
  // A window too small for the sides and the view's least room: the two
  // sides of an axis give way together, each by its share, down to
  // nothing (their extents stay as set, for when the window grows again).
  const wxSize least = m_pManager->GetLeastSiteSize();
  auto giveWay = [&](DockSide a, DockSide b, int room, int need) {
    int& ea = e[size_t(a)];
    int& eb = e[size_t(b)];
    const int sides = std::max(0, ea) + std::max(0, eb);
    // With 500 of room, sides of 300 and 200 and a need of 200, the sides are 200 over and keep
    // 300 together: the first gets 300 * 300 / 500 = 180, the second the other 120. Taking the
    // second by subtraction avoids losing a pixel to rounding, and a side at -1 stays absent.
    const int over = sides + need - room;
    if (over <= 0 || sides <= 0) return;
    const int keep = std::max(0, sides - over);
    const int newA = ea > 0 ? int(int64_t(ea) * keep / sides) : ea;
    if (eb > 0) eb = keep - std::max(0, newA);
    ea = newA;
  };
  giveWay(DockSide::Top, DockSide::Bottom, s.y, least.y);
  giveWay(DockSide::Left, DockSide::Right, s.x, least.x);
  // Top and bottom go first and span the full width; left and right then fit between them. With a
  // site of 800 by 600, sliders of 6, a top of 100 and a left of 200, y0 becomes 106 and x0 206,
  // and the view gets 594 by 494.
  if (int x = e[size_t(DockSide::Top)]; x >= 0) {
    place(DockSide::Top, CRect(0, 0, s.x, x), CRect(0, x, s.x, x + t));
    y0 = x + t;
  }
  if (int x = e[size_t(DockSide::Bottom)]; x >= 0) {
    place(DockSide::Bottom, CRect(0, s.y - x, s.x, s.y), CRect(0, s.y - x - t, s.x, s.y - x));
    y1 = s.y - x - t;
  }
  if (int x = e[size_t(DockSide::Left)]; x >= 0) {
    place(DockSide::Left, CRect(0, y0, x, y1), CRect(x, y0, x + t, y1));
    x0 = x + t;
  }
  if (int x = e[size_t(DockSide::Right)]; x >= 0) {
    place(DockSide::Right, CRect(s.x - x, y0, s.x, y1), CRect(s.x - x - t, y0, s.x - x, y1));
    x1 = s.x - x - t;
  }
  // The view takes what remains and is held at 0 or more, because the sliders are not shrunk when
  // the site gets very small.
  if (ViewHostWnd* v = m_pManager->GetViewHost()) v->SetSize(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}
