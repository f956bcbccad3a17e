/*
 * Draws and drives flat buttons: push buttons, check boxes, radio buttons, combo looks and
 * drop-downs. BindFlatEvents turns a window's mouse, key and paint events into CXFlat calls. A
 * press or release changes bits of m_style, mostly through SetBit, which repaints; a release may
 * also change m_check, clear the other buttons of the radio ring and post a command. Painting
 * takes CurrentState to DrawItem, whose background, face and extra steps share one rectangle that
 * each may shrink for the next. CXFlatButton makes a wxWidgets control of this, and the free
 * functions at the end draw colour swatches and arrows.
 */
#include "shell/framework/flat.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "shell/framework/visual_style.h"
#include "shell/framework/wx_convert.h"

namespace {

constexpr unsigned kDefaultStyle = 0x03AC5841;  // bytes 0x41 0x58 0xAC 0x03

wxColour Sys(wxSystemColour c) { return wxSystemSettings::GetColour(c); }

// Where in the text without marks the character after a single '&' is
// (-1: none).
int MnemonicIndex(const wxString& s) {
  int shown = 0;
  for (size_t i = 0; i < s.length(); ++i, ++shown) {
    if (s[i] != '&') continue;
    if (i + 1 < s.length() && s[i + 1] == '&') {
      ++i;
      continue;
    }
    return i + 1 < s.length() ? shown : -1;
  }
  return -1;
}

// Text without mnemonic marks: "&&" stays one '&', a single '&' goes.
wxString StripMnemonics(const wxString& s) {
  wxString out;
  for (size_t i = 0; i < s.length(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.length() && s[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

}  // namespace

wxDEFINE_EVENT(EVT_FLAT_DOUBLECLICKED, wxCommandEvent);

// A new button is a ring of one, linked to itself. Its links are therefore not null, and ring
// walks can stop at their starting button without a null check.
CXFlat::CXFlat(wxWindow* w)
    : CXWndMultipleInheritance(w), m_commandEvent(wxEVT_BUTTON), m_style(kDefaultStyle), m_next(this), m_prev(this) {}

// With the third state a click runs 0, 1, 2 (mixed), 0. Without it any positive value goes to 0
// and anything else to 1, so a check left at 2 clears on the next click.
int CXFlat::NextToggledCheck() const {
  if (Has(kUserThirdState)) return m_check == 0 ? 1 : m_check == 1 ? 2 : 0;
  return m_check > 0 ? 0 : 1;
}

CXFlat::~CXFlat() {
  // Leave the radio ring.
  m_prev->m_next = m_next;
  m_next->m_prev = m_prev;
}

// Does nothing when the bit already has the wanted value, so callers may set it on every mouse
// move without causing repaints. Pass `repaint` as false for bits that don't show, as the callers
// do for kIdle.
void CXFlat::SetBit(unsigned bit, bool on, bool repaint) {
  const unsigned next = on ? (m_style | bit) : (m_style & ~bit);
  if (next == m_style) return;
  // The glyph takes room beside the text: a size asked before it was set
  // no longer holds.
  const bool resized = ((next ^ m_style) & (kCheckGlyph | kCheckBox | kRadio)) != 0;
  m_style = next;
  if (resized && m_pWnd) m_pWnd->InvalidateBestSize();
  if (repaint && m_pWnd) m_pWnd->Refresh();
}

void CXFlat::SetCheckBox(bool on) {
  // Check box, radio button and combo look exclude each other. The other two bits are cleared
  // directly, leaving the repaint to the one SetBit call below; turning a look off leaves the
  // others alone.
  if (on) m_style &= ~(kRadio | kComboLook);
  SetBit(kCheckBox, on);
}

void CXFlat::SetRadioButton(bool on) {
  if (on) m_style &= ~(kCheckBox | kComboLook);
  SetBit(kRadio, on);
}

void CXFlat::SetComboLook(bool on) {
  if (on) m_style &= ~(kCheckBox | kRadio);
  SetBit(kComboLook, on);
}

void CXFlat::SetIcon(const wxBitmap& icon) {
  m_icon = icon;
  if (m_pWnd) m_pWnd->Refresh();
}

void CXFlat::SetBitmap(const wxBitmap& bitmap) {
  m_bitmap = bitmap;
  if (m_pWnd) m_pWnd->Refresh();
}

// Keeps its own copy, so the caller's font may go afterwards. Null returns DrawText to the
// window's font.
void CXFlat::SetFlatFont(const wxFont* font) {
  if (!font)
    m_font.reset();
  else
    m_font = std::make_unique<wxFont>(*font);
}

void CXFlat::SetCheckInGroup(int value) {
  // Refused while a press is under way: OnLButtonDown clears kIdle, and OnLButtonUp has to set it
  // again before it changes the check through here.
  if (!Has(kIdle)) return;
  if (value != m_check) {
    m_check = value;
    if (m_pWnd) m_pWnd->Refresh();
  }
  // A positive value clears the rest of the ring, even when this button already had that value.
  // Setting 0 leaves the others as they are, so a ring may have no button checked.
  if (m_check > 0)
    for (CXFlat* o = m_next; o != this; o = o->m_next)
      if (o->m_check != 0) {
        o->m_check = 0;
        if (o->m_pWnd) o->m_pWnd->Refresh();
      }
}

UINT CXFlat::GetButtonState() const {
  UINT state = 0;
  // The mixed value 2 is reported as checked too; callers that must tell it apart need m_check.
  if (m_check > 0) state |= BST_CHECKED;
  if (m_pWnd && m_pWnd->HasFocus()) state |= BST_FOCUS;
  if (Has(kPressed)) state |= BST_PUSHED;
  return state;
}

void CXFlat::LeaveRadioRing() {
  if (m_next == this) {
    m_radioIndex = 0;
    return;
  }
  // The ring runs from its first button (place 0) onwards; what stays is
  // numbered again from there so that its places keep no gap.
  CXFlat* first = this;
  while (first->m_radioIndex > 0 && first->m_prev != this) first = first->m_prev;
  // When the leaving button was itself the first, its successor becomes place 0. With A0 B1 C2, B
  // leaving gives A0 C1, and A leaving gives B0 C1.
  if (first == this) first = m_next;
  m_prev->m_next = m_next;
  m_next->m_prev = m_prev;
  m_next = m_prev = this;
  m_radioIndex = 0;
  int i = 0;
  CXFlat* o = first;
  do {
    o->m_radioIndex = i++;
    o = o->m_next;
  } while (o != first);
}

void CXFlat::JoinRadioRing(CXFlat* previous) {
  SetRadioButton(true);
  // A button can't follow itself; it only becomes a radio button and keeps its present ring.
  if (previous == this) return;
  // Out of any ring we were in; with a previous button, into its ring
  // right after it.
  LeaveRadioRing();
  if (!previous) return;
  previous->SetRadioButton(true);
  m_next = previous->m_next;
  m_prev = previous;
  // The old successor is reached through previous->m_next, so its back link must be set before the
  // next line overwrites that pointer.
  previous->m_next->m_prev = this;
  previous->m_next = this;
  m_radioIndex = previous->m_radioIndex + 1;
  int i = m_radioIndex;
  for (CXFlat* o = m_next; o != previous && o != this; o = o->m_next) o->m_radioIndex = ++i;
  i = previous->m_radioIndex;
  // The loop above runs right round the ring and also numbers the buttons before `previous`; this
  // one walks back and puts those right. D joining after B in A0 B1 C2 first gives D2 C3 A4, then
  // A gets 0 again, so the order is A0 B1 D2 C3.
  for (CXFlat* o = previous->m_prev; o != this && i > 0; o = o->m_prev) o->m_radioIndex = --i;
}

UINT CXFlat::CurrentState() const {
  UINT state = 0;
  if (m_pWnd && !m_pWnd->IsEnabled()) state |= ODS_DISABLED;
  if (Has(kPressed)) state |= ODS_SELECTED;
  if (m_pWnd && m_pWnd->HasFocus()) state |= ODS_FOCUS;
  // The dialog's default button shows so: Enter presses it.
  if (m_pWnd) {
    const wxTopLevelWindow* top = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(m_pWnd));
    if (top && top->GetDefaultItem() == m_pWnd) state |= ODS_DEFAULT;
  }
  return state;
}

// The rectangle is a copy here but goes to the three steps by reference, so their order matters:
// the background takes off the border and glyph, the face takes off the pictures, and the extra
// step sees what is left. A drop-down button looks pressed for as long as its menu is open.
void CXFlat::DrawItem(wxDC& dc, CRect rect, UINT state) {
  if (Has(kDropdownMenu) && Has(kMenuDown)) state |= ODS_SELECTED;
  if (m_check > 0) state |= ODS_CHECKED;
  dc.SetTextForeground(Sys(wxSYS_COLOUR_BTNTEXT));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  DrawBackground(dc, rect, state);
  DrawFace(dc, rect, state);
  DrawExtra(dc, rect, state);
}

void CXFlat::DrawFace(wxDC& dc, CRect& rect, UINT state) {
  const wxString label = m_pWnd ? m_pWnd->GetLabel() : wxString();
  DrawIcon(dc, rect, state, !label.empty());
  DrawBitmap(dc, rect, state, !label.empty());
  DrawText(dc, rect, state, FromWx(label));
}

void CXFlat::DrawBackground(wxDC& dc, CRect& rect, UINT state) {
  if (Has(kNeverPressedLook)) state &= ~(ODS_SELECTED | ODS_FOCUS);
  const bool hot = Has(kHot) && !Has(kNeverPressedLook);
  const bool disabled = (state & ODS_DISABLED) != 0;
  const bool pressed = (state & ODS_SELECTED) != 0;
  const bool checked = (state & ODS_CHECKED) != 0;
  const bool focus = (state & ODS_FOCUS) != 0;
  bool glyph = false;
  if ((Has(kCheckBox) || Has(kRadio)) && Has(kCheckGlyph)) {
    int s = disabled ? 4 : pressed ? 3 : (hot || focus) ? 2 : 1;
    // A mixed check box draws its own glyph, neither clear nor checked.
    if (checked) s += Has(kCheckBox) && m_check == 2 ? 8 : 4;
    const int mid = (rect.top + rect.bottom) / 2;
    // A 13 pixel square centred on the row: a rectangle from 0 to 20 has its middle at 10 and the
    // box from 4 to 17. The text then starts 15 pixels further right, the glyph and a gap of 2,
    // which DoGetBestSize must allow for as well.
    CRect box(rect.left, mid - 6, rect.left + 13, mid + 7);
    CXStyle style(m_pWnd, CXStyle::kButton, Has(kRadio) ? 2 : 3);
    style.DrawBackground(dc, s, box);
    rect.left = rect.left + 13 + 2;
    glyph = true;
  } else if (Has(kComboLook)) {
    const int s = disabled ? 4 : pressed ? 3 : (hot || focus) ? 2 : 1;
    CXStyle(m_pWnd, CXStyle::kCombo, 1).DrawBackground(dc, s, rect);
  } else {
    DrawButtonFace(dc, rect, state, hot || focus);
  }
  // Each deflation takes one pixel from every side: the focus rectangle is drawn after the first,
  // and icon, bitmap and text stay inside the second.
  rect.DeflateRect(1, 1);
  if (Has(kFocusRect) && focus && m_pWnd && !m_pWnd->GetLabel().empty()) {
    wxRendererNative::Get().DrawFocusRect(m_pWnd, dc, ToWx(rect));
  }
  rect.DeflateRect(1, 1);
  // The content of a pressed or checked face moves one pixel right and down. With a glyph it stays
  // put, since the glyph shows the state.
  if (!glyph && (pressed || checked)) rect.OffsetRect(1, 1);
}

void CXFlat::DrawButtonFace(wxDC& dc, CRect& rect, UINT state, bool hot) {
  const bool disabled = (state & ODS_DISABLED) != 0;
  const bool pressed = (state & ODS_SELECTED) != 0;
  const bool checked = (state & ODS_CHECKED) != 0;
  const bool toolbar = Has(kToolbarLook);
  const bool toggle = Has(kCheckBox) || Has(kRadio) || Has(kToolbarCheckedLook);
  bool h = hot;
  // Without the toolbar look the mouse doesn't matter to a toggle: clear and enabled it is drawn
  // as state 2, checked as 5. State 6, checked and hot, is left to buttons with the toolbar look.
  if (!toolbar && toggle) h = !checked;
  int part = 1;
  int s;
  if (checked && toggle)
    s = h ? 6 : 5;
  else if (disabled)
    s = 4;
  else if (pressed || (checked && !toolbar && !toggle))
    s = 3;
  else if (h)
    s = 2;
  else
    s = (state & ODS_DEFAULT) ? (toolbar ? 2 : 5) : 1;
  const bool useToolbarPart = toolbar || toggle;
  if (Has(kDropdownArrow) && rect.Width() >= 2 * rect.Height()) part = 2;
  CXStyle(m_pWnd, useToolbarPart ? CXStyle::kToolbar : CXStyle::kButton, part).DrawBackground(dc, s, rect);
  if (Has(kDropdownArrow) && rect.Width() < 2 * rect.Height()) {
    rect.right -= 1;
    rect.bottom -= 1;
  }
}

void CXFlat::DrawExtra(wxDC& dc, CRect& rect, UINT state) {
  if (!Has(kCheckBox) && !Has(kRadio) && !Has(kComboLook) && Has(kDropdownArrow) && rect.Width() < 2 * rect.Height())
    DrawDropdownCorner(dc, rect, state);
}

void CXFlat::DrawIcon(wxDC& dc, CRect& rect, UINT state, bool hasText) {
  if (!m_icon.IsOk()) return;
  int s = std::min(rect.Width(), rect.Height());
  // Sized icons step down to a multiple of 8 but never below 16: 30 pixels of room give 24, and 10
  // give 16.
  if (Has(kSizeIcon)) s = std::max(16, s / 8 * 8);
  const int m = (rect.Height() - s + 1) / 2;
  wxBitmap bmp = m_icon;
  if (Has(kSizeIcon) && (bmp.GetWidth() != s || bmp.GetHeight() != s)) {
    wxImage img = bmp.ConvertToImage();
    bmp = wxBitmap(img.Rescale(s, s, wxIMAGE_QUALITY_HIGH));
  }
  if (state & ODS_DISABLED) bmp = bmp.ConvertToDisabled();
  // The icon goes to the left of the text only if the rectangle is at least twice as wide as the
  // icon's room. Otherwise it has the button to itself and the rectangle is emptied, which makes
  // DrawText return at once. With a drop-down arrow the rectangle has to stay open, because
  // DrawExtra still places the corner arrow by it.
  if ((hasText && rect.Width() >= 2 * s) || Has(kDropdownArrow)) {
    const wxPoint at = Has(kSizeIcon) ? wxPoint(rect.left + m, rect.top + m) : wxPoint(rect.left, rect.top);
    dc.DrawBitmap(bmp, at, true);
    rect.left += s + 3;
  } else {
    const wxPoint at =
        Has(kSizeIcon) ? wxPoint((rect.left + rect.right - s) / 2, rect.top + m) : wxPoint(rect.left, rect.top);
    dc.DrawBitmap(bmp, at, true);
    rect = CRect(rect.left, rect.top, rect.left, rect.top);
  }
}

void CXFlat::DrawBitmap(wxDC& dc, CRect& rect, UINT state, bool hasText) {
  // The height check matters because the proportions below divide by it.
  if (!m_bitmap.IsOk() || m_bitmap.GetHeight() <= 0 || m_bitmap.GetWidth() <= 0) return;
  const int W = rect.Width(), H = rect.Height();
  const int bw = m_bitmap.GetWidth(), bh = m_bitmap.GetHeight();
  // The box that sets the margins and the room taken keeps the bitmap's proportions, first by
  // height, then by width if that is too wide. For a 64 by 32 bitmap in a rectangle 30 wide and 20
  // high, the height gives 40 by 20, which is too wide, so the box becomes 30 by 15.
  int boxW = H * bw / bh, boxH = H;
  if (boxW > W) {
    boxW = W;
    boxH = W * bh / bw;
  }
  const int m = (H - boxH + 1) / 2;
  wxBitmap bmp = (state & ODS_DISABLED) ? m_bitmap.ConvertToDisabled() : m_bitmap;
  if ((hasText && W >= 2 * boxW) || Has(kDropdownArrow)) {
    if (Has(kCentreImage)) {
      dc.DrawBitmap(bmp, rect.left + m, rect.top + m, true);
      rect.left += boxW + 2 * m;
    } else {
      dc.DrawBitmap(bmp, rect.left, rect.top, true);
      rect.left += boxW + 3;
    }
  } else {
    if (Has(kCentreImage))
      dc.DrawBitmap(bmp, rect.left + (W - boxW + 1) / 2, rect.top + m, true);
    else
      dc.DrawBitmap(bmp, rect.left, rect.top, true);
    rect = CRect(rect.left, rect.top, rect.left, rect.top);
  }
}

FlatTextMode ChooseFlatTextMode(const CSize& rect, const CSize& line, const CSize& wrapped, const CSize& ellipsis,
                                bool wordWrap, bool ellipsisAllowed) {
  // A line that fits in width wins whatever its height, so wrapping and ellipsis are considered
  // only for text that is too wide. When neither will do, the single line is used and DrawText's
  // clipping cuts it.
  if (line.cx <= rect.cx) return FlatTextMode::SingleLine;
  if (wordWrap && wrapped.cx <= rect.cx && wrapped.cy <= rect.cy) return FlatTextMode::Wrapped;
  if (ellipsisAllowed && !(ellipsis.cx > rect.cx && ellipsis.cy > rect.cy)) return FlatTextMode::Ellipsis;
  return FlatTextMode::SingleLine;
}

int ScaleFontHeight(int height, const CSize& rect, const CSize& measured) {
  if (measured.cx <= 0 || measured.cy <= 0) return height;
  // Compares the two ratios by cross multiplication, without fractions, and scales by the tighter
  // one. Height 11 with text measured 50 by 14 and a rectangle of 100 by 21: 21 * 50 is less than
  // 14 * 100, so the height decides and the result is 11 * 21 / 14 = 16.
  if (long(rect.cy) * measured.cx < long(measured.cy) * rect.cx) return height * rect.cy / measured.cy;
  return height * rect.cx / measured.cx;
}

void CXFlat::DrawText(wxDC& dc, CRect& rect, UINT state, const CString& text) {
  if (text.IsEmpty() || rect.IsRectEmpty()) return;
  wxFont font = m_font ? *m_font : (m_pWnd ? m_pWnd->GetFont() : dc.GetFont());
  wxString shown = ToWx(text);
  // Everything is measured on the text without its marks; a '&' that doesn't show must not widen
  // the line or shift its centre.
  wxString plain = Has(kNoPrefix) ? shown : StripMnemonics(shown);
  if (Has(kScaleFont)) {
    dc.SetFont(font);
    const wxSize m = dc.GetTextExtent(plain);
    const int px = font.GetPixelSize().y > 0 ? font.GetPixelSize().y : 11;
    const int scaled = ScaleFontHeight(px, rect.Size(), FromWx(m));
    if (scaled > 0) font.SetPixelSize(wxSize(0, scaled));
  }
  dc.SetFont(font);
  dc.SetTextForeground(Sys((state & ODS_DISABLED) ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_BTNTEXT));
  const CSize r = rect.Size();
  const CSize line = FromWx(dc.GetTextExtent(plain));
  // Measure the word-wrapped block and the ellipsis form.
  wxString wrapped;
  {
    wxString current;
    wxStringTokenizer words(plain, " ", wxTOKEN_STRTOK);
    while (words.HasMoreTokens()) {
      const wxString w = words.GetNextToken();
      const wxString tryLine = current.empty() ? w : current + " " + w;
      // A line breaks before the word that would overflow it. A single word wider than the
      // rectangle still gets its own line; the block then measures too wide and ChooseFlatTextMode
      // turns wrapping down.
      if (!current.empty() && dc.GetTextExtent(tryLine).x > r.cx) {
        wrapped += current + "\n";
        current = w;
      } else {
        current = tryLine;
      }
    }
    wrapped += current;
  }
  wxCoord ww = 0, wh = 0;
  dc.GetMultiLineTextExtent(wrapped, &ww, &wh);
  const wxString ell = wxControl::Ellipsize(plain, dc, wxELLIPSIZE_END, r.cx);
  const CSize ellSize = FromWx(dc.GetTextExtent(ell));
  const FlatTextMode mode =
      ChooseFlatTextMode(r, line, CSize(ww, wh), ellSize, Has(kWordWrap), Has(kEllipsis));
  auto place = [&](const CSize& size, bool left) {
    // Centred text that is too wide gets a negative offset, so the clipping region cuts it at both
    // ends. Left-aligned text is still centred vertically.
    const int x = left ? rect.left : rect.left + (r.cx - size.cx - 1) / 2;
    const int y = rect.top + (r.cy - size.cy - 1) / 2;
    return wxPoint(x, y);
  };
  dc.SetClippingRegion(ToWx(rect));
  switch (mode) {
    case FlatTextMode::Wrapped:
      dc.DrawText(wrapped, place(CSize(ww, wh), false));
      break;
    case FlatTextMode::Ellipsis:
      dc.DrawText(ell, place(ellSize, false));
      break;
    case FlatTextMode::SingleLine:
      if (Has(kNoPrefix))
        dc.DrawText(plain, place(line, Has(kLeftText)));
      else
        // The toolkit draws the text as given and underlines only the
        // character it is told of: the mark itself must not show.
        dc.DrawLabel(plain, wxRect(place(line, Has(kLeftText)), ToWx(line)), wxALIGN_LEFT | wxALIGN_TOP,
                     MnemonicIndex(shown));
      break;
  }
  dc.DestroyClippingRegion();
}

void CXFlat::PostCommand() {
  if (!m_pWnd || !Has(kNotifyParent)) return;
  wxCommandEvent e(m_commandEvent, m_pWnd->GetId());
  e.SetEventObject(m_pWnd);
  e.SetInt(m_check);
  // The event is queued, so its handler doesn't run inside the press or release that caused it.
  // The check value is stored in the event at posting time.
  m_pWnd->GetEventHandler()->AddPendingEvent(e);
}

namespace {
bool HasGlyph(const CXFlat& f) {
  return (f.Has(CXFlat::kCheckBox) || f.Has(CXFlat::kRadio)) && f.Has(CXFlat::kCheckGlyph);
}
}  // namespace

void CXFlat::OnMouseMove(const wxPoint& pt) {
  if (Has(kEnterPresses) && !Has(kPressed)) OnLButtonDown(pt);
  // A check glyph lights under the mouse as a toolbar button does.
  if ((Has(kToolbarLook) || HasGlyph(*this)) && !Has(kHot)) SetHot(true);
}

void CXFlat::OnMouseLeave() {
  // Leaving the button gives up the press: the later release finds kPressed gone and does nothing,
  // unless kReleaseCommand is set. A drop-down menu button keeps its press.
  if (Has(kPressed) && !Has(kDropdownMenu)) {
    SetPressed(false);
    SetBit(kIdle, true, false);
  }
  if (Has(kToolbarLook) || HasGlyph(*this)) SetHot(false);
}

// The press is recorded before OnMouseMove is called at the end; with kEnterPresses that call
// would otherwise press again and recurse.
void CXFlat::OnLButtonDown(const wxPoint& pt) {
  if (Has(kTakeFocus) && m_pWnd && !m_pWnd->HasFocus()) m_pWnd->SetFocus();
  SetBit(kIdle, false, false);
  SetPressed(true);
  if (Has(kDropdownMenu) && !Has(kCheckBox) && !Has(kRadio)) {
    SetBit(kMenuDown, !Has(kMenuDown));
    if (Has(kMenuDown)) {
      // Paints the pressed look at once, since OnDrop returns only when the menu has closed.
      if (m_pWnd) m_pWnd->Update();
      OnDrop();
      // The menu has closed, also when OnDrop released the button itself:
      // the next press drops it again.
      m_style &= ~(kMenuDown | kMenuDown2);
      OnLButtonUp(pt);
      return;
    }
  }
  OnMouseMove(pt);
  if (m_bCommandOnPress) PostCommand();
}

void CXFlat::OnLButtonDoubleClick(const wxPoint& pt) {
  // The toolkit reports the second press of a quick pair as a double click instead of a press.
  // Treating it as a press keeps fast clicking from losing every second click.
  if (!m_bDoubleClick) {
    // The press of a second click; its release follows.
    OnLButtonDown(pt);
    return;
  }
  if (!m_pWnd || !Has(kNotifyParent)) return;
  wxCommandEvent e(EVT_FLAT_DOUBLECLICKED, m_pWnd->GetId());
  e.SetEventObject(m_pWnd);
  m_pWnd->GetEventHandler()->AddPendingEvent(e);
}

void CXFlat::OnLButtonUp(const wxPoint&) {
  if (!Has(kPressed) && !Has(kReleaseCommand)) return;
  // kIdle must be back before the check changes, as SetCheckInGroup ignores calls without it.
  SetBit(kIdle, true, false);
  SetPressed(false);
  const int before = m_check;
  if (Has(kAutoCheck)) {
    if (Has(kCheckBox))
      SetCheckInGroup(NextToggledCheck());
    else if (Has(kRadio))
      SetCheckInGroup(1);
  }
  if (Has(kDropdownMenu)) {
    m_style &= ~(kMenuDown | kMenuDown2);
    if (m_pWnd) {
      m_pWnd->Refresh();
      if (m_pWnd->GetParent()) m_pWnd->GetParent()->Refresh();
    }
  }
  // Clicking a radio button that is already checked changes nothing and so sends nothing in this
  // mode.
  if (m_bNotifyOnChangeOnly && m_check == before) return;
  if (!m_bCommandOnPress || Has(kReleaseCommand)) PostCommand();
}

// The handlers hold the bare pointers `w` and `flat`, so both objects must live for as long as the
// window can receive events.
void BindFlatEvents(wxWindow* w, CXFlat* flat) {
  // wxAutoBufferedPaintDC requires this background style. The paint handler then has to fill the
  // whole client area itself, and does so in the parent's colour so that parts the face leaves
  // open blend in.
  w->SetBackgroundStyle(wxBG_STYLE_PAINT);
  w->Bind(wxEVT_PAINT, [w, flat](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(w);
    const wxSize s = w->GetClientSize();
    dc.SetBackground(wxBrush(w->GetParent() ? w->GetParent()->GetBackgroundColour()
                                            : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetFont(*wxNORMAL_FONT);
    flat->DrawItem(dc, CRect(0, 0, s.x, s.y), flat->CurrentState());
  });
  w->Bind(wxEVT_MOTION, [flat](wxMouseEvent& e) {
    flat->OnMouseMove(e.GetPosition());
    e.Skip();
  });
  w->Bind(wxEVT_LEAVE_WINDOW, [flat](wxMouseEvent& e) {
    flat->OnMouseLeave();
    e.Skip();
  });
  w->Bind(wxEVT_LEFT_DOWN, [flat](wxMouseEvent& e) { flat->OnLButtonDown(e.GetPosition()); });
  w->Bind(wxEVT_LEFT_DCLICK, [flat](wxMouseEvent& e) { flat->OnLButtonDoubleClick(e.GetPosition()); });
  w->Bind(wxEVT_LEFT_UP, [flat](wxMouseEvent& e) { flat->OnLButtonUp(e.GetPosition()); });
  // Space presses a focused push button, as it does a native one (check
  // boxes and radio buttons take their keys themselves; a drop-down menu
  // button opens on Down).
  w->Bind(wxEVT_CHAR, [flat](wxKeyEvent& e) {
    if (e.GetKeyCode() != ' ' || e.GetModifiers() != wxMOD_NONE || flat->Has(CXFlat::kCheckBox) ||
        flat->Has(CXFlat::kRadio) || flat->Has(CXFlat::kDropdownMenu)) {
      e.Skip();
      return;
    }
    flat->OnLButtonDown(wxPoint(1, 1));
    flat->OnLButtonUp(wxPoint(1, 1));
  });
  // The face depends on the focus, which CurrentState reads while painting, so gaining or losing
  // it needs a repaint. Skipping the event leaves the toolkit's own focus handling in place.
  w->Bind(wxEVT_SET_FOCUS, [w](wxFocusEvent& e) {
    w->Refresh();
    e.Skip();
  });
  w->Bind(wxEVT_KILL_FOCUS, [w](wxFocusEvent& e) {
    w->Refresh();
    e.Skip();
  });
}

CXFlatButton::CXFlatButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size) {
  Create(parent, id, label, pos, size);
}

namespace {
std::optional<wxVisualAttributes>& KeptButtonAttributes() {
  static std::optional<wxVisualAttributes> kept;
  return kept;
}
}  // namespace

// Asks the toolkit once and shares the answer among all flat buttons. Changed system colours or
// fonts therefore show here only after ForgetDefaultAttributes.
wxVisualAttributes CXFlatButton::GetDefaultAttributes() const {
  auto& kept = KeptButtonAttributes();
  if (!kept) kept = wxControl::GetDefaultAttributes();
  return *kept;
}

void CXFlatButton::ForgetDefaultAttributes() { KeptButtonAttributes().reset(); }

bool CXFlatButton::Create(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size) {
  if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE)) return false;
  // The label has to be set before the initial size, because the best size that fills in any
  // default dimension is measured from it.
  SetLabel(label);
  SetInitialSize(size);
  return true;
}

wxSize CXFlatButton::DoGetBestSize() const {
  // The window's own measure: a drawing context made only to measure cost
  // more than all the rest of a button's making.
  const wxFont font = GetFont();
  wxSize s;
  GetTextExtent(StripMnemonics(GetLabel()), &s.x, &s.y, nullptr, nullptr, &font);
  // A check box or radio button draws its glyph left of the text: without
  // its room a sizer-fitted dialog cuts the text short. It is no taller
  // than the native box it stands in for: a page of such boxes (the effect
  // panel's flags) would otherwise take the height its lists below need.
  const wxSize best = (Has(kCheckBox) || Has(kRadio)) && Has(kCheckGlyph)
                          ? wxSize(std::max(s.x + 16 + 13 + 2, 24), std::max(s.y, 13) + 4)
                          : wxSize(std::max(s.x + 16, 24), std::max(s.y + 10, 22));
  // Measured once: a new label, font or glyph asks again (each forgets the
  // size kept).
  CacheBestSize(best);
  return best;
}

// Mixes each channel with the same grey level: 255 gives the colour unchanged and 0 the
// background. A channel of 0 at alpha 128 over 255 becomes 127.
COLORREF BlendOver(COLORREF colour, int alpha, BYTE background) {
  const double a = alpha / 255.0;
  auto ch = [&](BYTE c) { return BYTE(std::min(255.0, std::round(c * a + background * (1 - a)))); };
  return RGB(ch(GetRValue(colour)), ch(GetGValue(colour)), ch(GetBValue(colour)));
}

namespace {
wxColour WxColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
}  // namespace

void DrawAlphaColourSwatch(wxDC& dc, const CRect& rect, COLORREF colour, int alpha, bool fill) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  if (fill) {
    dc.SetBrush(wxBrush(WxColour(colour)));
    dc.DrawRectangle(ToWx(rect));
  }
  if (alpha >= 255) return;
  // The inner part leaves a tenth of the shorter side as a border, at least one pixel: 40 by 20
  // gives 2. With `fill` that border shows the opaque colour around the blended one.
  const int inset = std::max(1, std::min(rect.Width(), rect.Height()) / 10);
  CRect inner = rect;
  inner.DeflateRect(inset, inset);
  dc.SetBrush(wxBrush(WxColour(BlendOver(colour, alpha, 255))));
  dc.DrawRectangle(ToWx(inner));
  // White below and a darker hatch above stand in for a patterned ground: the lower the alpha, the
  // more the two blends differ and the clearer the hatch shows. Opaque colours have returned
  // already.
  dc.SetBrush(wxBrush(WxColour(BlendOver(colour, alpha, 192)), wxBRUSHSTYLE_CROSS_HATCH));
  dc.DrawRectangle(ToWx(inner));
}

void DrawDropdownCorner(wxDC& dc, const CRect& rect, UINT state, const wxColour* colour) {
  const wxColour c = (state & ODS_DISABLED) ? Sys(wxSYS_COLOUR_GRAYTEXT) : colour ? *colour : Sys(wxSYS_COLOUR_BTNTEXT);
  dc.SetPen(wxPen(c));
  const int x = rect.right - 3, y = rect.bottom - 3;
  // DrawLine leaves out its end point, so the three rows are 5, 3 and 1 pixels wide and form an
  // arrow pointing down.
  for (int i = 0; i < 3; ++i) dc.DrawLine(x - 4 + i, y - 2 + i, x - i + 1, y - 2 + i);
}

namespace {

void Triangle(wxDC& dc, const CRect& rect, bool disabled, int dir /* 0 down, 1 left, 2 right */) {
  dc.SetPen(wxPen(Sys(disabled ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_BTNTEXT)));
  const CPoint c = rect.CenterPoint();
  if (dir == 0) {
    // The row count is limited by the height and by half the width, so the widest row, 2 * n - 1
    // pixels, still fits. A rectangle 9 wide and 5 high gives n = 5 and rows of 9, 7, 5, 3 and 1.
    const int n = std::min(rect.Height(), rect.Width() / 2 + 1);
    for (int i = 0; i < n; ++i) {
      const int half = n - 1 - i;
      dc.DrawLine(c.x - half, c.y - n / 2 + i, c.x + half + 1, c.y - n / 2 + i);
    }
  } else {
    const int n = std::min(rect.Width(), rect.Height() / 2 + 1);
    for (int i = 0; i < n; ++i) {
      const int half = n - 1 - i;
      const int x = dir == 1 ? c.x - n / 2 + i : c.x + n / 2 - i;
      dc.DrawLine(x, c.y - half, x, c.y + half + 1);
    }
  }
}

}  // namespace

void DrawArrowDown(wxDC& dc, const CRect& rect, bool disabled) { Triangle(dc, rect, disabled, 0); }
void DrawArrowLeft(wxDC& dc, const CRect& rect, bool disabled) { Triangle(dc, rect, disabled, 1); }
void DrawArrowRight(wxDC& dc, const CRect& rect, bool disabled) { Triangle(dc, rect, disabled, 2); }
