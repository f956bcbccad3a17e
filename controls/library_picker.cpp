/*
 * Shows library items as a scrolling grid or list and turns mouse input into a chosen index,
 * events to the parent and calls to the installed callbacks. Fill gets the items from the source,
 * Layout_ gives each a rectangle in content coordinates, and Paint and HitTest apply m_nScroll to
 * those. The callbacks and the list of live pickers are shared by all instances, so InvalidateAll
 * can mark each picker, which then fills again in Paint. With a linked colour button, a timer runs
 * PreviewStep while the mouse is over the colours.
 */
#include "controls/library_picker.h"

#include <algorithm>
#include <utility>

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "controls/color_button.h"
#include "platform/resources.h"
#include "shell/framework/wx_convert.h"

wxDEFINE_EVENT(EVT_LIBPICKER_CONTEXTMENU, wxContextMenuEvent);

namespace {

// Function-local statics are built on first use, so the setters work even when called while other
// static objects are still being initialised.
LibraryPickerSource& Source() {
  static LibraryPickerSource source;
  return source;
}

LibraryPickerEditor& Editor() {
  static LibraryPickerEditor editor;
  return editor;
}

LibraryPickerActions& Actions() {
  static LibraryPickerActions actions;
  return actions;
}

// Holds plain pointers: the constructor adds the picker and the destructor must remove it.
std::vector<CLibraryPicker*>& Pickers() {
  static std::vector<CLibraryPicker*> pickers;
  return pickers;
}

// A COLORREF keeps red in its low byte: 0x0000FF becomes wxColour(255, 0, 0).
wxColour FromRef(COLORREF c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The order counts, and giving std::equal both ends makes lists of different lengths unequal.
bool SameItems(const std::vector<LibraryPickerItem>& a, const std::vector<LibraryPickerItem>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LibraryPickerItem& x, const LibraryPickerItem& y) {
    return x.identity == y.identity && x.name == y.name && x.color == y.color && x.alpha == y.alpha;
  });
}

}  // namespace

void SetLibraryPickerSource(LibraryPickerSource source) {
  Source() = std::move(source);
  CLibraryPicker::InvalidateAll();
}

bool HasLibraryPickerSource() { return bool(Source()); }

void SetLibraryPickerEditor(LibraryPickerEditor editor) { Editor() = std::move(editor); }

void SetLibraryPickerActions(LibraryPickerActions actions) { Actions() = std::move(actions); }

CLibraryPicker::CLibraryPicker(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_SUNKEN | wxVSCROLL | wxWANTS_CHARS) {
  Pickers().push_back(this);
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    Layout_();
    Refresh();
    e.Skip();
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnPress(e.GetPosition()); });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { OnRelease(e.GetPosition()); });
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnDoubleClick(e.GetPosition()); });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    OnMouseMove(e.GetPosition(), e.LeftIsDown());
    e.Skip();
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    // A menu asked for without a position, as from the keyboard, uses the place of the mouse
    // pointer.
    const wxPoint screen = e.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : e.GetPosition();
    OnContextMenu(ScreenToClient(screen));
  });
  // The timer reads the real pointer position, so it also notices a pointer that has left the
  // window, where motion events no longer arrive.
  m_preview.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PreviewStep(ScreenToClient(wxGetMousePosition())); });
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    // One notch towards the top moves back by one row: with items 12 high that is 13 pixels. The
    // lower limit of 1 avoids a division by zero.
    ScrollTo(m_nScroll - e.GetWheelRotation() / std::max(1, e.GetWheelDelta()) * (m_itemSize.y + 1));
  });
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& e) { ScrollTo(e.GetPosition()); });
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, [this](wxScrollWinEvent& e) { ScrollTo(e.GetPosition()); });
  Bind(wxEVT_SCROLLWIN_LINEUP, [this](wxScrollWinEvent&) { ScrollTo(m_nScroll - (m_itemSize.y + 1)); });
  Bind(wxEVT_SCROLLWIN_LINEDOWN, [this](wxScrollWinEvent&) { ScrollTo(m_nScroll + (m_itemSize.y + 1)); });
  Bind(wxEVT_SCROLLWIN_PAGEUP, [this](wxScrollWinEvent&) { ScrollTo(m_nScroll - GetClientSize().y); });
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, [this](wxScrollWinEvent&) { ScrollTo(m_nScroll + GetClientSize().y); });
}

CLibraryPicker::~CLibraryPicker() {
  m_preview.Stop();
  // A pointer left in the list would make the next InvalidateAll write to a destroyed window.
  std::erase(Pickers(), this);
}

// Only marks and repaints; the source is not asked until each picker paints.
void CLibraryPicker::InvalidateAll() {
  for (CLibraryPicker* p : Pickers()) {
    p->m_bRefill = true;
    p->Refresh();
  }
}

bool CLibraryPicker::Fill(int kind, const wxSize& itemSize, bool listMode) {
  // Cleared before the early return below, or a picker whose items had not changed would ask the
  // source again at each paint.
  m_bRefill = false;
  std::vector<LibraryPickerItem> items;
  if (kind != kNone && Source()) items = Source()(kind, itemSize);
  if (kind == m_nKind && itemSize == m_itemSize && listMode == m_bListMode && SameItems(items, m_items)) return false;
  // Read before m_items is replaced, because the index refers to the old list. If identity 7 moves
  // from index 2 to index 0, the choice follows it to 0.
  const std::uintptr_t current = m_nCurrent >= 0 ? m_items[size_t(m_nCurrent)].identity : 0;
  m_nKind = kind;
  m_itemSize = itemSize;
  m_bListMode = listMode;
  m_items = std::move(items);
  // The chosen content stays chosen while it is listed.
  m_nCurrent = -1;
  for (size_t i = 0; i < m_items.size() && current; ++i)
    if (m_items[i].identity == current) m_nCurrent = int(i);
  Layout_();
  Refresh();
  return true;
}

void CLibraryPicker::Refill() {
  Fill(m_nKind, m_itemSize, m_bListMode);
  // Fill does not repaint when nothing changed, so it is asked for here in either case.
  Refresh();
}

// Rebuilds m_rects with one entry per item, in the same order, which is what lets Paint and
// HitTest share indexes. It must run after a change of items, item size, mode or window size.
void CLibraryPicker::Layout_() {
  m_rects.clear();
  const wxSize client = GetClientSize();
  int x = 1, y = 1;
  for (size_t i = 0; i < m_items.size(); ++i) {
    // Wraps before an item that would cross the right margin. In a client width of 40, items 12
    // wide start at 1, 14 and 27; the next would start at 40 and goes to a new row. The x > 1 test
    // gives an item wider than the window a row of its own.
    if (!m_bListMode && x > 1 && x + m_itemSize.x > client.x - 1) {
      x = 1;
      y += m_itemSize.y + 1;
    }
    m_rects.emplace_back(x, y, m_itemSize.x, m_itemSize.y);
    if (m_bListMode) y += m_itemSize.y + 1;
    else x += m_itemSize.x + 1;
  }
  const int range = ContentHeight();
  // Shorter content or a taller window can leave the old offset beyond the end, so it is limited
  // again.
  m_nScroll = std::clamp(m_nScroll, 0, std::max(0, range - client.y));
  // A range of 0 is passed when everything fits, so there is nothing to scroll.
  SetScrollbar(wxVERTICAL, m_nScroll, range > client.y ? client.y : 0, range > client.y ? range : 0);
}

// The last rectangle is in the lowest row, and GetBottom is its last pixel row. One row of height
// 12 starting at y = 1 ends at 12 and gives 14, with a one-pixel margin above and below.
int CLibraryPicker::ContentHeight() const { return m_rects.empty() ? 0 : m_rects.back().GetBottom() + 2; }

wxRect CLibraryPicker::ItemRect(int index) const {
  return index >= 0 && index < int(m_rects.size()) ? m_rects[size_t(index)] : wxRect();
}

// Each rectangle is grown by a pixel, so the gaps between items also hit. Where two grown
// rectangles overlap the lower index wins: with items at x 1 to 12 and 14 to 25, x = 13 belongs to
// the first. In list mode the width is that of the window, so the name can be clicked too.
int CLibraryPicker::HitTest(const wxPoint& client) const {
  const wxPoint p(client.x, client.y + m_nScroll);
  for (size_t i = 0; i < m_rects.size(); ++i) {
    wxRect r = m_rects[i];
    if (m_bListMode) r.width = GetClientSize().x;
    if (r.Inflate(1).Contains(p)) return int(i);
  }
  return -1;
}

// Takes any offset and limits it to the content; an unchanged offset causes no repaint.
void CLibraryPicker::ScrollTo(int offset) {
  const int range = ContentHeight();
  offset = std::clamp(offset, 0, std::max(0, range - GetClientSize().y));
  if (offset == m_nScroll || m_items.empty()) return;
  m_nScroll = offset;
  SetScrollPos(wxVERTICAL, m_nScroll);
  Refresh();
}

void CLibraryPicker::EnsureVisible(int index) {
  if (index < 0) return;
  const wxRect r = ItemRect(index);
  // Up to a quarter of an item may be cut off before the view moves. An item at y = 14 and 12 high
  // has a slack of 3, so it is scrolled to only once m_nScroll is above 17.
  const int slack = r.height / 4;
  if (r.y + slack < m_nScroll) ScrollTo(r.y);
  else if (r.GetBottom() - slack > m_nScroll + GetClientSize().y) ScrollTo(r.GetBottom() + 1 - GetClientSize().y);
}

// The pointer leads into m_items and is valid only until a Fill replaces the list.
const LibraryPickerItem* CLibraryPicker::GetCurrentItem() const {
  return m_nCurrent >= 0 ? &m_items[size_t(m_nCurrent)] : nullptr;
}

void CLibraryPicker::SelectIdentity(std::uintptr_t identity) {
  // PreviewStep is setting the linked button's colour; a call that comes back from there must not
  // move the choice.
  if (m_bApplying) return;
  m_nCurrent = -1;
  for (size_t i = 0; i < m_items.size() && identity; ++i)
    if (m_items[i].identity == identity) m_nCurrent = int(i);
  EnsureVisible(m_nCurrent);
  Refresh();
}

bool CLibraryPicker::SelectColor(COLORREF color) {
  if (m_nKind != kColors) return false;
  if (m_bApplying) return m_nCurrent >= 0;
  m_nCurrent = -1;
  // Stops at the first match. The masks leave out the top byte, so only red, green and blue are
  // compared.
  for (size_t i = 0; i < m_items.size() && m_nCurrent < 0; ++i)
    if (m_items[i].hasColor && (m_items[i].color & 0xFFFFFF) == (color & 0xFFFFFF)) m_nCurrent = int(i);
  EnsureVisible(m_nCurrent);
  Refresh();
  return m_nCurrent >= 0;
}

// A name that is not listed leaves the earlier choice as it was.
void CLibraryPicker::SelectByName(const CString& name) {
  if (m_bApplying) return;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].name == name) m_nCurrent = int(i);
  EnsureVisible(m_nCurrent);
  Refresh();
}

// The press already moves the choice, but the parent hears of it only from OnRelease, which needs
// m_bPressed set here.
void CLibraryPicker::OnPress(const wxPoint& client) {
  m_nHot = -1;
  if (m_bLocked) return;
  m_bPressed = true;
  const int hit = HitTest(client);
  if (hit >= 0) m_nCurrent = hit;
  Refresh();
}

void CLibraryPicker::OnRelease(const wxPoint& client) {
  m_preview.Stop();
  // Set before the early returns, so that PreviewStep leaves the linked button's colour alone even
  // when the release chooses nothing.
  m_bClicked = true;
  if (!m_bPressed || m_bLocked) return;
  m_bPressed = false;
  const int hit = HitTest(client);
  if (hit < 0) return;
  m_nCurrent = hit;
  Refresh();
  if (wxWindow* parent = GetParent()) {
    wxCommandEvent e(wxEVT_BUTTON, GetId());
    e.SetEventObject(this);
    e.SetInt(hit);
    // Posted, so the parent's handler runs after this mouse event is done.
    parent->GetEventHandler()->AddPendingEvent(e);
  }
}

// The second press of a double click arrives here and not in OnPress, so m_bPressed stays false
// and the release after it sends no second button event.
bool CLibraryPicker::OnDoubleClick(const wxPoint& client) {
  if (m_nCurrent < 0 || m_bReadOnly || !Editor()) return false;
  if (m_bLocked && HitTest(client) != m_nCurrent) return false;
  return EditCurrent();
}

bool CLibraryPicker::EditCurrent() {
  if (m_nCurrent < 0 || m_bReadOnly || !Editor()) return false;
  const std::uintptr_t identity = m_items[size_t(m_nCurrent)].identity;
  // The editor's answer decides only whether to list again; the method returns true even when the
  // user changed nothing.
  if (Editor()(m_nKind, identity, this)) Refill();
  return true;
}

bool CLibraryPicker::CanEditCurrent() const { return m_nCurrent >= 0 && !m_bReadOnly && Editor(); }

bool CLibraryPicker::CanAddColor() const { return !m_bReadOnly && bool(Actions().addColor); }

bool CLibraryPicker::AddColor(const CColor& colour) {
  if (!CanAddColor() || !Actions().addColor(colour, this)) return false;
  // Marks all the pickers, then fills this one at once so that its list is current when the method
  // returns. The others wait for their next paint.
  InvalidateAll();
  Refill();
  return true;
}

bool CLibraryPicker::CanDeleteCurrent() const {
  return m_nCurrent >= 0 && m_nCurrent < int(m_items.size()) && !m_bReadOnly && Actions().remove;
}

bool CLibraryPicker::CanDuplicateCurrent() const {
  return m_nCurrent >= 0 && m_nCurrent < int(m_items.size()) && !m_bReadOnly && Actions().duplicate;
}

bool CLibraryPicker::DeleteCurrent() {
  if (!CanDeleteCurrent()) return false;
  // The host's answer may refill the pickers: the identity is taken first.
  const std::uintptr_t identity = m_items[size_t(m_nCurrent)].identity;
  if (!Actions().remove(m_nKind, identity, this)) return false;
  // With no choice left, Fill has no identity to look for and nothing is chosen after the
  // deletion.
  m_nCurrent = -1;
  InvalidateAll();
  Refill();
  return true;
}

bool CLibraryPicker::ReloadCurrent() {
  if (m_nCurrent < 0 || m_nCurrent >= int(m_items.size()) || m_bReadOnly || !Actions().reload) return false;
  const std::uintptr_t identity = m_items[size_t(m_nCurrent)].identity;
  if (!Actions().reload(m_nKind, identity, this)) return false;
  InvalidateAll();
  Refill();
  return true;
}

bool CLibraryPicker::DuplicateCurrent() {
  if (!CanDuplicateCurrent()) return false;
  const std::uintptr_t identity = m_items[size_t(m_nCurrent)].identity;
  if (!Actions().duplicate(m_nKind, identity, this)) return false;
  // The original stays chosen, not the copy: Fill looks for the old identity.
  InvalidateAll();
  Refill();
  return true;
}

bool CLibraryPicker::OnContextMenu(const wxPoint& client) {
  const int hit = HitTest(client);
  if (hit < 0) return false;
  if (m_bLocked && hit != m_nCurrent) {
    wxBell();
    return false;
  }
  // The choice moves before the event is queued, so the parent finds the item under the menu
  // already chosen.
  if (hit != m_nCurrent) {
    m_nCurrent = hit;
    Refresh();
  }
  if (wxWindow* parent = GetParent()) {
    // Allocated on the heap because QueueEvent takes ownership of the event.
    auto* e = new wxContextMenuEvent(EVT_LIBPICKER_CONTEXTMENU, GetId(), ClientToScreen(client));
    e->SetEventObject(this);
    e->SetInt(hit);
    parent->GetEventHandler()->QueueEvent(e);
    return true;
  }
  return false;
}

CString CLibraryPicker::ToolTipTextAt(const wxPoint& client) const {
  const int hit = HitTest(client);
  if (hit >= 0 && (!m_bLocked || hit == m_nCurrent)) return m_items[size_t(hit)].name;
  return GetId() > 0 && HasString(UINT(GetId())) ? LoadString(UINT(GetId())) : CString();
}

void CLibraryPicker::OnMouseMove(const wxPoint& client, bool leftDown) {
  const int hit = HitTest(client);
  // The colour is saved only when the timer is not running; otherwise a previewed colour would be
  // kept as the one to put back.
  if (m_pLinked && m_nKind == kColors && hit >= 0 && !leftDown && !m_preview.IsRunning()) {
    m_savedColor = m_pLinked->GetColor();
    m_preview.Start(100);
  }
  // Dragging with the button held moves the choice along; the parent is told at the release.
  if (leftDown && m_bPressed && !m_bLocked && hit >= 0 && hit != m_nCurrent) {
    m_nCurrent = hit;
    Refresh();
  }
  // Both empty space and, while locked, another item count as -2. The member starts at -3, so the
  // first move sets the tooltip whatever it is over.
  const int tipItem = hit >= 0 && (!m_bLocked || hit == m_nCurrent) ? hit : -2;
  if (tipItem != m_nToolTipItem) {
    m_nToolTipItem = tipItem;
    const CString text = ToolTipTextAt(client);
    if (text.IsEmpty()) UnsetToolTip();
    else SetToolTip(ToWx(text));
  }
}

void CLibraryPicker::PreviewStep(const wxPoint& client) {
  const bool inside = wxRect(GetClientSize()).Contains(client);
  // After a click the flag holds until the pointer leaves, so moving on over other colours does
  // not change the button.
  if (!inside) m_bClicked = false;
  const int hit = inside ? HitTest(client) : -1;
  const LibraryPickerItem* item = hit >= 0 ? &m_items[size_t(hit)] : nullptr;
  if (m_pLinked && !m_bClicked) {
    m_bApplying = true;
    // An alpha outside a byte is limited, 300 becoming 255. Over a gap or an item without a colour
    // the saved colour is shown.
    if (item && item->hasColor) m_pLinked->SetColor(CColor(item->color, BYTE(std::clamp(item->alpha, 0, 255))));
    else m_pLinked->SetColor(m_savedColor);
    m_bApplying = false;
  }
  if (hit != m_nHot) {
    m_nHot = hit;
    EnsureVisible(hit);
    Refresh();
  }
  // Stopped last, so the step that finds the pointer outside still puts back the colour and clears
  // the hot item.
  if (!inside) m_preview.Stop();
}

void CLibraryPicker::Paint() {
  // Comes before m_items and m_rects are read, since Fill may replace both.
  if (m_bRefill) Fill(m_nKind, m_itemSize, m_bListMode);
  wxAutoBufferedPaintDC dc(this);
  const bool dim = !IsEnabled() || m_bLocked || m_items.empty();
  const wxColour background = wxSystemSettings::GetColour(dim ? wxSYS_COLOUR_BTNFACE : wxSYS_COLOUR_WINDOW);
  dc.SetBackground(wxBrush(background));
  dc.Clear();
  dc.SetFont(GetFont());
  const wxSize client = GetClientSize();
  for (size_t i = 0; i < m_items.size(); ++i) {
    wxRect r = m_rects[i];
    r.y -= m_nScroll;
    if (r.GetBottom() < 0 || r.y > client.y) continue;
    const LibraryPickerItem& item = m_items[i];
    // An item's own picture takes precedence over its plain colour; an item with neither shows
    // only its frame and, in a list, its name.
    if (item.swatch.IsOk()) dc.DrawBitmap(item.swatch, r.x, r.y);
    else if (item.hasColor) {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(FromRef(item.color)));
      dc.DrawRectangle(r);
    }
    if (m_bListMode) {
      const bool current = int(i) == m_nCurrent;
      dc.SetTextForeground(wxSystemSettings::GetColour(
          !IsEnabled() ? wxSYS_COLOUR_GRAYTEXT : current ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOWTEXT));
      const wxString text = ToWx(item.name);
      const int h = dc.GetTextExtent(text).y;
      dc.DrawText(text, r.GetRight() + 3, r.y + (r.height - h) / 2);
    }
    if (int(i) == m_nCurrent || int(i) == m_nHot) {
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.SetPen(*wxWHITE_PEN);
      dc.DrawRectangle(r);
      dc.SetPen(wxPen(dim ? *wxBLACK : background));
      // Deflate changes r itself, so the inflated copy below is the item's full rectangle again
      // and the black frame covers the white one.
      dc.DrawRectangle(r.Deflate(1));
      if (dim || m_bListMode) {
        dc.SetPen(wxPen(*wxBLACK));
        dc.DrawRectangle(wxRect(r).Inflate(1));
      }
    }
  }
}
