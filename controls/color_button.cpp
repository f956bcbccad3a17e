/*
 * Keeps a swatch button, its linked edit fields and sliders, and the hovering palettes in step on
 * one colour. A change to a swatch is stored first, then pushed to the linked fields and sliders,
 * leaving out whichever has the focus. A palette holds a current colour, which follows the mouse
 * as a preview, and a committed one, which comes back when the mouse leaves without a click. Both
 * palettes find the cell under a point with the same geometry they paint with, so CellAt and
 * DrawItem must change together. The scrolling palette adds an alpha to each of these steps.
 */
#include "controls/color_button.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "base/values/web_safe.h"
#include "controls/color_picker.h"
#include "controls/gradient_slider.h"
#include "controls/named_colors.h"
#include "platform/services.h"
#include "shell/framework/ddx.h"
#include "shell/framework/wx_convert.h"

wxDEFINE_EVENT(wxEVT_PALETTE_MOUSEOVER, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_CONTROL_DOUBLE_CLICKED, wxCommandEvent);

namespace {

// Takes the three colour bytes and drops the top byte, so the result is opaque.
wxColour Wx(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Callers pass constant formats with exactly one floating-point conversion; output beyond 63
// characters is cut off.
CString Printf(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return CString(buf);
}

// Replaces a field's text when it differs, unless the user is typing in it.
void SetFieldText(wxWindow* field, const CString& text) {
  if (!field || field == wxWindow::FindFocus()) return;
  // wxTextEntry is not a wxWindow, so this casts across to the text side of the control; static
  // labels give null and take the label path below.
  auto* entry = dynamic_cast<wxTextEntry*>(field);
  const wxString t = ToWx(text);
  if (entry) {
    if (entry->GetValue() == t) return;
    // ChangeValue sends no text event, unlike SetValue, so a refresh from the swatch does not look
    // like typing.
    entry->ChangeValue(t);
  } else {
    if (field->GetLabel() == t) return;
    field->SetLabel(t);
  }
  field->Refresh();
}

// Written as 0xRRGGBB, the reverse of COLORREF's byte order, so read them through
// PaletteSideColor. There is one entry for each of the 12 palette rows.
constexpr DWORD kSideColors[12] = {0x000000, 0x333333, 0x666666, 0x999999, 0xCCCCCC, 0xFFFFFF,
                                   0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};

// The flags are set before the dialog runs. `colour` is both the start value and the result, and
// stays untouched unless the dialog ends with OK.
bool RunModalPicker(CColor& colour, bool alphaEnabled, bool basicColors) {
  ModalColourPickerDialog dlg(colour, nullptr);
  dlg.m_bAlphaEnabled = alphaEnabled;
  dlg.m_bBasicColors = basicColors;
  if (dlg.DoModal() != kIdOk) return false;
  colour = dlg.m_resultColor;
  return true;
}

}  // namespace

CString ColorFieldByte(BYTE v) { return Printf("%.0f", v); }
// COLORREF keeps red in the low byte, so the bytes are swapped into RRGGBB order: 0x0080FF (red
// 255, green 128, blue 0) gives "FF8000". Small values are padded to six digits.
CString ColorFieldHex(COLORREF c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%6.6X", unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c));
  return CString(buf);
}
CString ColorFieldAlpha(int alpha) {
  // Rounded to the nearest percent, halves away from zero.
  const long long n = 100LL * alpha;
  // Integer division truncates towards zero, so half the divisor is added with the sign of n.
  // Alpha 2 gives (200 + 127) / 255 = 1, while alpha 1 gives 227 / 255 = 0.
  const long long q = (n >= 0 ? n + 127 : n - 127) / 255;
  return Printf("%.0f", double(q));
}
CString ColorFieldPercent(double v) { return Printf("%.0lf", v); }

// ---------------------------------------------------------------------------
// XColorButton

XColorButton::XColorButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size)
    : CXFlatButton(parent, id, label, pos, size) {
  SetNotifyParent(true);
}

// Stores the colour as given, without the web-safe snapping that SetColorAndAlpha applies. An
// equal colour leaves the fields and sliders alone.
void XColorButton::SetColor(const CColor& colour) {
  if (colour.IsEqual(m_color)) return;
  m_color = colour;
  RefreshAll();
}

void XColorButton::SetColorAndAlpha(COLORREF colour, int alpha) {
  // Snapping comes before the comparison below, so a colour that snaps to the one already shown
  // counts as no change.
  if (!m_bBasicColors) colour = SnapToWebSafeIfOn(colour);
  alpha = std::clamp(alpha, 0, 255);
  // The top byte is masked off because GetCOLORREF is compared as a plain 24-bit colour.
  if ((colour & 0xFFFFFF) == m_color.GetCOLORREF() && alpha == m_color.GetAlpha()) return;
  m_color.SetCOLORREF(colour);
  m_color.SetAlpha(BYTE(alpha));
  RefreshAll();
}

void XColorButton::SetAlpha(int alpha) {
  alpha = std::clamp(alpha, 0, 255);
  if (alpha == m_color.GetAlpha()) return;
  m_color.SetAlpha(BYTE(alpha));
  // The alpha field belongs to the RGB group; hue, saturation and brightness do not depend on
  // alpha, so their fields stay as they are.
  RefreshRGBFields();
  Refresh();
}

// Also turns on the split face: from now on DrawFace shows this colour in the left half and the
// current one in the right.
void XColorButton::SetInitialColor(const CColor& colour) {
  m_initial = colour;
  m_split = true;
  Refresh();
}

void XColorButton::RefreshAll() {
  RefreshRGBFields();
  RefreshHSBFields();
  RefreshSliders();
  Refresh();
}

// The slider with the focus is skipped, so the one the user is working is not reset by the colour
// it has just produced. Unlinked sliders are null and skipped too.
void XColorButton::RefreshSliders() {
  wxWindow* focus = wxWindow::FindFocus();
  if (m_slider1D && m_slider1D != focus) m_slider1D->SetColor(m_color, true, false);
  if (m_slider2D && m_slider2D != focus) m_slider2D->SetColor(m_color, true);
}

void XColorButton::RefreshRGBFields() {
  SetFieldText(m_red, ColorFieldByte(m_color.GetRed()));
  SetFieldText(m_green, ColorFieldByte(m_color.GetGreen()));
  SetFieldText(m_blue, ColorFieldByte(m_color.GetBlue()));
  SetFieldText(m_hex, ColorFieldHex(m_color.GetCOLORREF()));
  SetFieldText(m_alpha, ColorFieldAlpha(m_color.GetAlpha()));
}

void XColorButton::RefreshHSBFields() {
  SetFieldText(m_hue, ColorFieldPercent(m_color.GetHue()));
  // Saturation and brightness are scaled by 100 for display, so 0.5 shows as 50; the hue is shown
  // unscaled.
  SetFieldText(m_saturation, ColorFieldPercent(m_color.GetSaturation() * 100));
  SetFieldText(m_brightness, ColorFieldPercent(m_color.GetValue() * 100));
}

// Either slider may be null. Linked ones take the button's colour at once, not the other way
// round.
void XColorButton::LinkSliders(GradientSlider1D* slider, GradientSlider2D* field) {
  m_slider1D = slider;
  m_slider2D = field;
  RefreshSliders();
}

void XColorButton::LinkRGBFields(wxWindow* red, wxWindow* green, wxWindow* blue, wxWindow* hex, wxWindow* alpha) {
  m_red = red;
  m_green = green;
  m_blue = blue;
  m_hex = hex;
  m_alpha = alpha;
  RefreshRGBFields();
}

void XColorButton::LinkHSBFields(wxWindow* hue, wxWindow* saturation, wxWindow* brightness) {
  m_hue = hue;
  m_saturation = saturation;
  m_brightness = brightness;
  RefreshHSBFields();
}

void XColorButton::DrawFace(wxDC& dc, CRect& rect, UINT state) {
  CRect swatch = rect;
  // A label is drawn only when the face is at least twice as wide as high. A face of 80 by 20
  // gives the text the left 60 pixels and the swatch the square of 20 at the right; otherwise the
  // swatch fills the whole face and the label is not drawn.
  if (!GetLabel().empty() && rect.Width() >= 2 * rect.Height()) {
    CRect text = rect;
    text.right -= rect.Height();
    CXFlat::DrawFace(dc, text, state);
    swatch.left = swatch.right - swatch.Height();
  }
  if (state & (ODS_SELECTED | ODS_CHECKED)) swatch.OffsetRect(-1, -1);
  DrawSunkenEdge(dc, swatch);
  // The sunken edge has taken a pixel off each side, so a very small button may have nothing left
  // to fill.
  if (swatch.IsRectEmpty()) return;
  if (m_split) {
    CRect left = swatch;
    // With an odd width the right half gets the extra pixel: 17 splits into 8 and 9.
    left.right = left.left + swatch.Width() / 2;
    DrawAlphaColourSwatch(dc, left, m_initial.GetCOLORREF(), m_initial.GetAlpha(), true);
    swatch.left = left.right;
  }
  DrawAlphaColourSwatch(dc, swatch, m_color.GetCOLORREF(), m_color.GetAlpha(), true);
}

namespace {
// Null when the control is missing or is no XColorButton; the exchange functions then leave both
// sides unchanged.
XColorButton* FindSwatch(CDataExchange* pDX, int id) { return dynamic_cast<XColorButton*>(pDX->Control(id)); }
}  // namespace

// Shrinks `rect` to the area inside the edge, which the caller goes on to fill.
void DrawSunkenEdge(wxDC& dc, CRect& rect) {
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.DrawLine(rect.left, rect.bottom - 1, rect.left, rect.top);
  dc.DrawLine(rect.left, rect.top, rect.right - 1, rect.top);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
  dc.DrawLine(rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1);
  // DrawLine leaves out its end point, so this line runs to rect.right to cover the bottom right
  // corner.
  dc.DrawLine(rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
  rect.DeflateRect(1, 1);
}

// Exchanges the colour without alpha: loading keeps the alpha the button already has, and a
// difference in the top byte of `value` alone counts as no change.
void DDX_ColorButton(CDataExchange* pDX, int id, COLORREF& value) {
  XColorButton* b = FindSwatch(pDX, id);
  if (!b) return;
  if (pDX->m_bSaveAndValidate)
    value = b->GetCOLORREF();
  else if ((value & 0xFFFFFF) != b->GetCOLORREF())
    b->SetColorAndAlpha(value, b->GetColor().GetAlpha());
}

// Carries the alpha as well, and loads through SetColor, so the value is stored as given.
void DDX_ColorButtonRGBA(CDataExchange* pDX, int id, CColor& value) {
  XColorButton* b = FindSwatch(pDX, id);
  if (!b) return;
  if (pDX->m_bSaveAndValidate)
    value = b->GetColor();
  else if (value.IsDifferent(b->GetColor()))
    b->SetColor(value);
}

// ---------------------------------------------------------------------------
// CColorButtonWithDropdown

CColorButtonWithDropdown::CColorButtonWithDropdown(wxWindow* parent, int id, bool alphaEnabled, bool basicColors,
                                                   const wxPoint& pos, const wxSize& size)
    : XColorButton(parent, id, wxString(), pos, size), m_bAlphaEnabled(alphaEnabled) {
  SetToolbarLook(false);
  SetDropdownMenu(true);
  // Goes through the setter rather than the initializer list, so that the starting colour is
  // snapped when forcing is on and basic colours are off.
  SetBasicColors(basicColors);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnMoreColors(); }, kIdMoreColors);
}

void CColorButtonWithDropdown::SetBasicColors(bool basic) {
  // The flag must be set first, because SetColorAndAlpha reads it to decide on snapping.
  m_bBasicColors = basic;
  // Re-applied so that turning it off snaps the colour when forcing is on.
  SetColorAndAlpha(m_color.GetCOLORREF(), m_color.GetAlpha());
  Refresh();
}

void CColorButtonWithDropdown::OnMoreColors() {
  // The picker works on a copy, so cancelling leaves the button unchanged and sends no event.
  CColor colour = m_color;
  if (!RunModalPicker(colour, m_bAlphaEnabled, m_bBasicColors)) return;
  // Set before the button event goes out, so that a handler can tell this choice from an ordinary
  // click.
  m_bPickedInPicker = true;
  SetColor(colour);
  Refresh();
  wxCommandEvent e(wxEVT_BUTTON, GetId());
  e.SetEventObject(this);
  ProcessWindowEvent(e);
}

// ---------------------------------------------------------------------------
// Palette geometry

COLORREF PaletteSideColor(int j) {
  // An index out of range gives black instead of reading past the table.
  if (j < 0 || j >= 12) return 0;
  const DWORD c = kSideColors[j];
  return RGB(BYTE(c >> 16), BYTE(c >> 8), BYTE(c));
}

COLORREF PaletteGridColor(int column, int row) {
  if (column < 0 || column >= 18 || row < 0 || row >= 12) return 0;
  // Column r + 6 (g mod 3), row 6 (g div 3) + b.
  const int r = column % 6;
  // The 18 by 12 grid is six blocks of 6 by 6, one per green level, with red running across and
  // blue down. Column 8, row 7 gives r = 2, g = 2 / ...
  const int g = (column / 6) + 3 * (row / 6);
  const int b = row % 6;
  // Each of the 216 cells picks a different combination of the six levels.
  const std::array<BYTE, 6>& levels = GetWebSafeLevels();
  return RGB(levels[r], levels[g], levels[b]);
}

// Fits the size to square cells, 19 across and 12 down, plus 2 pixels; only the height counts and
// the width follows from it. A height of 100 leaves 98: shrinking gives cells of 8 and a size of
// 154 by 98, growing gives cells of 9 and 173 by 110.
CSize SnapPaletteSize(const CSize& window, bool shrink) {
  int h = window.cy - 2;
  if (h % 12 != 0) {
    h -= h % 12;
    if (!shrink) h += 12;
  }
  h = std::max(h, 0);
  return CSize(19 * (h / 12) + 2, h + 2);
}

// Column -1 is the side column, one nineteenth of the width; columns 0 to 17 share the rest.
// Multiplying before dividing keeps rounding from adding up: at width 200 the side takes 10, and
// column 9 starts at 10 + 190 * 9 / 18 = 105, where steps of 10 whole pixels would reach only 100.
CRect PaletteCellRect(const CRect& draw, int column, int row) {
  const int w = draw.Width(), h = draw.Height();
  const int s = w / 19;
  const int y = draw.top + h * row / 12;
  const int ch = h / 12;
  if (column < 0) return CRect(draw.left, y, draw.left + s, y + ch);
  const int x = draw.left + s + (w - s) * column / 18;
  return CRect(x, y, x + (w - s) / 18, y + ch);
}

// ---------------------------------------------------------------------------
// CColorPaletteButton

CColorPaletteButton::CColorPaletteButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                                         long style)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS | style), CXFlat(this), m_timer(this) {
  SetNotifyParent(true);
  // wxAutoBufferedPaintDC needs this background style; DrawItem then clears the whole area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize s = GetClientSize();
    DrawItem(dc, CRect(0, 0, s.x, s.y), CurrentState());
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { HandleMouseMove(e.GetPosition()); });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { HandleLeftDown(e.GetPosition()); });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { HandleLeftUp(e.GetPosition()); });
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
    // The second press of a double click is handled as a press before the parent hears of the
    // double click.
    HandleLeftDown(e.GetPosition());
    wxCommandEvent d(wxEVT_CONTROL_DOUBLE_CLICKED, GetId());
    d.SetEventObject(this);
    ProcessWindowEvent(d);
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    const wxPoint p = ScreenToClient(wxGetMousePosition());
    HandleTick(wxRect(GetClientSize()).Contains(p));
  });
  // Polling ten times a second notices that the mouse has left; no leave event is bound here.
  m_timer.Start(100);
}

// Stops the ticks before the window they work on is torn down.
CColorPaletteButton::~CColorPaletteButton() { m_timer.Stop(); }

// Commits the colour as given. It is snapped again, if need be, when RestoreCommitted sends it
// through SetCurrentColor.
void CColorPaletteButton::SetColor(COLORREF colour, bool force) {
  SetCurrentColor(colour, force);
  m_committed = colour;
}

// Changes only the current colour, so it serves for previews too. The swatch is compared as well
// because it can change on its own; it keeps its alpha when it takes the new colour.
void CColorPaletteButton::SetCurrentColor(COLORREF colour, bool force) {
  if (!m_bBasic) colour = SnapToWebSafeIfOn(colour);
  if (colour == m_current && !force && (!m_swatch || m_swatch->GetCOLORREF() == (colour & 0xFFFFFF))) return;
  m_current = colour;
  if (m_swatch) m_swatch->SetColorAndAlpha(colour, m_swatch->GetColor().GetAlpha());
  Refresh();
}

// Forced, so that a newly linked swatch takes the palette's colour even though that has not
// changed. Null unlinks.
void CColorPaletteButton::SetLinkedSwatch(XColorButton* swatch) {
  m_swatch = swatch;
  SetCurrentColor(m_current, true);
}

wxSize CColorPaletteButton::SnapSize(bool shrink) const { return ToWx(SnapPaletteSize(FromWx(GetSize()), shrink)); }

bool CColorPaletteButton::IsFocusInTextEdit() const {
  wxWindow* focus = wxWindow::FindFocus();
  if (!focus || focus == this) return false;
  // The parent is tested too, because the focus may sit on an inner child window of a text or
  // combo control.
  return dynamic_cast<wxTextEntry*>(focus) != nullptr || dynamic_cast<wxTextCtrl*>(focus->GetParent()) != nullptr ||
         dynamic_cast<wxComboBox*>(focus->GetParent()) != nullptr;
}

// The event's int is 1 for each move handled over the palette and 0 once when an unclicked hover
// ends.
void CColorPaletteButton::SendMouseOver(int hovering) {
  wxCommandEvent e(wxEVT_PALETTE_MOUSEOVER, GetId());
  e.SetEventObject(this);
  e.SetInt(hovering);
  ProcessWindowEvent(e);
}

bool CColorPaletteButton::CellAt(const wxPoint& pt, COLORREF& colour, int& alpha) const {
  const wxSize s = GetClientSize();
  // The same inset DrawItem makes: one pixel off the top, right and bottom for the outer grid
  // lines.
  const CRect draw(0, 1, s.x - 1, s.y - 1);
  alpha = 255;
  for (int row = 0; row < 12; ++row) {
    for (int column = -1; column < 18; ++column) {
      const CRect r = PaletteCellRect(draw, column, row);
      // The right and bottom grid lines count as part of the cell. Where two cells share a line
      // the earlier one wins: with cells from 20 to 30 and 30 to 40, x = 30 falls in the first.
      if (pt.x >= r.left && pt.x < r.right + 1 && pt.y >= r.top && pt.y < r.bottom + 1) {
        colour = column < 0 ? SnapToWebSafeIfOn(PaletteSideColor(row)) : PaletteGridColor(column, row);
        return true;
      }
    }
  }
  return false;
}

void CColorPaletteButton::HandleMouseMove(const wxPoint& pt) {
  // While this flag is set the mouse previews nothing; a press or release on the palette clears
  // it.
  if (m_bIgnoreNextRelease) return;
  wxWindow* capture = wxWindow::GetCapture();
  if (capture && capture != this) return;
  if (IsFocusInTextEdit()) return;
  if (!m_hovering) {
    // Taking the focus happens only on the first move of a hover, and not while the user is
    // typing, which the check above rules out.
    if (!HasFocus()) SetFocus();
    m_hovering = true;
    m_clicked = false;
  }
  m_mouse = pt;
  m_mouseValid = true;
  // The cell under the cursor previews until a click chooses it.
  COLORREF colour = 0;
  int alpha = 255;
  if (!m_clicked && CellAt(pt, colour, alpha)) SetCurrentColor(colour, false);
  SendMouseOver(1);
  Refresh();
}

// A press on the palette itself cancels the ignored release and lets the preview run again until
// the button goes up.
void CColorPaletteButton::HandleLeftDown(const wxPoint& pt) {
  m_bIgnoreNextRelease = false;
  m_clicked = false;
  Refresh();
  CXFlat::OnLButtonDown(pt);
}

void CColorPaletteButton::HandleLeftUp(const wxPoint& pt) {
  // Swallows a single release that had no press here; the next one counts.
  if (!Has(kPressed) && m_bIgnoreNextRelease) {
    m_bIgnoreNextRelease = false;
    return;
  }
  // A release whose press was elsewhere is marked pressed, so that the base handler at the end
  // finds the same state as after a full click.
  if (!Has(kPressed)) SetPressed(true);
  m_bIgnoreNextRelease = false;
  // The release chooses the colour under it.
  COLORREF colour = 0;
  int alpha = 255;
  if (CellAt(pt, colour, alpha)) SetCurrentColor(colour, false);
  Refresh();
  Update();
  // Set before the base handler runs, and it keeps HandleTick from undoing the choice. The
  // committed colour is not changed here; that takes a call to SetColor.
  m_clicked = true;
  CXFlat::OnLButtonUp(pt);
}

void CColorPaletteButton::RestoreCommitted() { SetCurrentColor(m_committed, true); }

void CColorPaletteButton::HandleTick(bool cursorInside) {
  if (cursorInside) return;
  // While the user types in a field the plain palette leaves its state alone; the scrolling
  // palette still ends its hover.
  if (IsFocusInTextEdit() && !dynamic_cast<MRUColorPaletteButton*>(this)) return;
  Refresh();
  // Only an unclicked preview is undone. The flags are cleared afterwards, so later ticks outside
  // do not restore or notify again.
  if (m_hovering && !m_clicked) {
    RestoreCommitted();
    SendMouseOver(0);
  }
  m_hovering = false;
  m_clicked = false;
  m_mouseValid = false;
}

// The colour to frame, without its top byte so that it compares with the cell colours.
COLORREF CColorPaletteButton::SelectedColor() const {
  if (m_swatch && m_bFollowSwatch) return m_swatch->GetCOLORREF();
  return m_current & 0xFFFFFF;
}

// Draws three nested frames, black, white and black, so the mark shows on any cell colour. The
// outer one reaches a pixel beyond the cell and is cut to `clip`.
void CColorPaletteButton::DrawCellFrames(wxDC& dc, const CRect& cell, const CRect& clip) const {
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  CRect outer = cell;
  outer.InflateRect(1, 1);
  outer.IntersectRect(outer, clip);
  dc.SetPen(*wxBLACK_PEN);
  dc.DrawRectangle(ToWx(outer));
  dc.SetPen(*wxWHITE_PEN);
  dc.DrawRectangle(ToWx(cell));
  CRect inner = cell;
  inner.DeflateRect(1, 1);
  dc.SetPen(*wxBLACK_PEN);
  if (!inner.IsRectEmpty()) dc.DrawRectangle(ToWx(inner));
}

void CColorPaletteButton::DrawItem(wxDC& dc, CRect rect, UINT) {
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  CRect draw = rect;
  draw.top += 1;
  draw.right -= 1;
  draw.bottom -= 1;
  const COLORREF selected = SelectedColor();
  // Starts empty, which UnionRect ignores, and grows into the bounds of the whole grid for
  // clipping the frames.
  CRect all(draw.left, draw.top, draw.left, draw.top);
  struct Hit {
    CRect cell;
    COLORREF colour;
    bool under;
  };
  // Marked cells wait for a second pass: their frames overlap the neighbours, which would
  // otherwise be painted over them.
  std::vector<Hit> second;
  for (int row = 0; row < 12; ++row) {
    for (int column = -1; column < 18; ++column) {
      const CRect cell = PaletteCellRect(draw, column, row);
      const COLORREF colour = column < 0 ? SnapToWebSafeIfOn(PaletteSideColor(row)) : PaletteGridColor(column, row);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(Wx(colour)));
      dc.DrawRectangle(ToWx(cell));
      dc.SetPen(*wxBLACK_PEN);
      dc.DrawLine(cell.right, cell.top, cell.right, cell.bottom + 1);
      dc.DrawLine(cell.left, cell.bottom, cell.right, cell.bottom);
      // Each cell draws only its right and bottom lines; the first row adds the top line, in the
      // pixel row left free above, and the side column adds the left one.
      if (row == 0) dc.DrawLine(cell.left, cell.top - 1, cell.right + 1, cell.top - 1);
      if (column < 0) dc.DrawLine(cell.left, cell.top, cell.left, cell.bottom);
      all.UnionRect(all, CRect(cell.left, cell.top - 1, cell.right + 1, cell.bottom + 1));
      const bool under = m_mouseValid && m_hovering && m_mouse.x >= cell.left && m_mouse.x <= cell.right &&
                         m_mouse.y >= cell.top && m_mouse.y <= cell.bottom;
      // Selection goes by colour, so a colour found in both the side column and the grid is framed
      // in both places.
      if (under || colour == selected) second.push_back({cell, colour, under});
    }
  }
  for (Hit& h : second) {
    CRect cell = h.cell;
    if (!h.under) {
      cell.right += 1;
      cell.bottom += 1;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Wx(h.colour)));
    dc.DrawRectangle(ToWx(cell));
    DrawCellFrames(dc, cell, all);
  }
}

// ---------------------------------------------------------------------------
// MRUColorPaletteButton

MRUColorPaletteButton::MRUColorPaletteButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : CColorPaletteButton(parent, id, pos, size, wxVSCROLL),
      m_background(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).GetRGB()) {
  Bind(wxEVT_SCROLLWIN_TOP, &MRUColorPaletteButton::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_BOTTOM, &MRUColorPaletteButton::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &MRUColorPaletteButton::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &MRUColorPaletteButton::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &MRUColorPaletteButton::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &MRUColorPaletteButton::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &MRUColorPaletteButton::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &MRUColorPaletteButton::OnScroll, this);
  SetupScroll(GetClientSize().x / 18);
}

// m_bBasic switches the count, colours and alphas together between the fixed basic set, which is
// opaque, and the recent colours.
int MRUColorPaletteButton::GetCount() const { return m_bBasic ? kBasicColorCount : GetRecentColorCount(); }

COLORREF MRUColorPaletteButton::CellColor(int i) const { return m_bBasic ? GetBasicColor(i) : GetRecentColor(i); }

int MRUColorPaletteButton::CellAlpha(int i) const { return m_bBasic ? 255 : GetRecentAlpha(i); }

void MRUColorPaletteButton::SetupScroll(int c) {
  const int count = GetCount();
  // Keeps the divisions below from dividing by zero while the window has no width yet.
  c = std::max(c, 1);
  const int rows = count % c == 0 ? count / c - 1 : count / c;
  m_scrollMax = std::max(0, c * rows);
  m_scrollPage = std::max(1, c / 2);
  m_scrollPos = 0;
  // A scrollbar's highest position is its range less the thumb, so the page is added to make
  // m_scrollMax reachable.
  SetScrollbar(wxVERTICAL, 0, m_scrollPage, m_scrollMax + m_scrollPage, true);
}

// After clamping, steps back by whole rows while the view would end more than one row step past
// the last row. With a height of 100, steps of 20 and 10 rows the limit is 220, so 160 goes back
// to 140 and then 120. m_rows comes from the latest paint.
void MRUColorPaletteButton::ScrollTo(int position) {
  position = std::clamp(position, 0, m_scrollMax);
  const int h = GetClientSize().y;
  while (m_nRowStep > 0 && position > 0 && h + position > m_nRowStep * (m_rows + 1)) position -= m_nRowStep;
  // The last step back can pass zero, as from 10 with a step of 20.
  m_scrollPos = std::max(position, 0);
  SetScrollPos(wxVERTICAL, m_scrollPos);
  Refresh();
}

void MRUColorPaletteButton::OnScroll(wxScrollWinEvent& e) {
  const wxEventType t = e.GetEventType();
  int pos = m_scrollPos;
  // At least one pixel, so that the line commands still move when no cell size is set.
  const int step = std::max(m_nCellSize, 1);
  if (t == wxEVT_SCROLLWIN_LINEUP)
    pos -= step;
  else if (t == wxEVT_SCROLLWIN_LINEDOWN)
    pos += step;
  else if (t == wxEVT_SCROLLWIN_PAGEUP)
    pos -= m_scrollPage;
  else if (t == wxEVT_SCROLLWIN_PAGEDOWN)
    pos += m_scrollPage;
  else if (t == wxEVT_SCROLLWIN_TOP)
    pos = 0;
  else if (t == wxEVT_SCROLLWIN_BOTTOM)
    pos = m_scrollMax;
  else
    pos = e.GetPosition();
  ScrollTo(pos);
}

// Repeats DrawItem's layout with the scroll position added. For a client width of 181 and a cell
// size of 18 there are 10 columns of 18 pixels; at scroll 36 the point (40, 25) is in row (24 +
// 36) / 18 = 3, column 2, which is entry 32. The strip right of the last column and the places
// after the last entry hit nothing.
bool MRUColorPaletteButton::CellAt(const wxPoint& pt, COLORREF& colour, int& alpha) const {
  const wxSize s = GetClientSize();
  const int width = s.x - 1;
  const int columns = m_nCellSize > 0 ? std::max(1, width / m_nCellSize) : 18;
  const int side = std::max(1, width / columns);
  if (pt.x < 0 || pt.y < 1 || pt.x >= columns * side) return false;
  const int row = (pt.y - 1 + m_scrollPos) / side;
  const int i = row * columns + pt.x / side;
  if (i < 0 || i >= GetCount()) return false;
  colour = CellColor(i);
  alpha = CellAlpha(i);
  return true;
}

void MRUColorPaletteButton::SetColorAlpha(COLORREF colour, int alpha, bool force) {
  SetCurrentColorAlpha(colour, alpha, force);
  m_committed = colour;
  m_committedAlpha = alpha;
}

void MRUColorPaletteButton::SetCurrentColorAlpha(COLORREF colour, int alpha, bool force) {
  XColorButton* swatch = m_swatch;
  // Unlinked for the call, because SetCurrentColor would give the swatch the new colour with its
  // old alpha. Colour and alpha then reach it together below.
  m_swatch = nullptr;
  SetCurrentColor(colour, force);
  m_swatch = swatch;
  if (m_swatch && (force || colour != m_current || (colour & 0xFFFFFF) != m_swatch->GetCOLORREF() ||
                   alpha != m_currentAlpha || alpha != m_swatch->GetColor().GetAlpha()))
    m_swatch->SetColorAndAlpha(colour, alpha);
  // Stored last, since the test above compares the new alpha with the old one.
  m_currentAlpha = alpha;
}

// Forced, so the swatch gets the committed colour and alpha back even if the palette's own values
// have not changed.
void MRUColorPaletteButton::RestoreCommitted() { SetCurrentColorAlpha(m_committed, m_committedAlpha, true); }

// Follows the same hover rules as the plain palette but previews the cell's alpha along with its
// colour.
void MRUColorPaletteButton::HandleMouseMove(const wxPoint& pt) {
  wxWindow* capture = wxWindow::GetCapture();
  if (capture && capture != this) return;
  if (m_bIgnoreNextRelease || IsFocusInTextEdit()) return;
  if (!m_hovering) {
    if (!HasFocus()) SetFocus();
    m_hovering = true;
    m_clicked = false;
  }
  m_mouse = pt;
  m_mouseValid = true;
  COLORREF colour = 0;
  int alpha = 255;
  if (!m_clicked && CellAt(pt, colour, alpha)) SetCurrentColorAlpha(colour, alpha, false);
  SendMouseOver(1);
  Refresh();
}

void MRUColorPaletteButton::HandleLeftUp(const wxPoint& pt) {
  // Assumed outside until a cell is found, and settled before the base handler passes the release
  // on.
  m_bReleasedOutside = true;
  m_inRelease = true;
  COLORREF colour = 0;
  int alpha = 255;
  if (CellAt(pt, colour, alpha)) {
    m_bReleasedOutside = false;
    // Skips the release that the base is about to swallow. The ignore flag is only read here; the
    // base must still find it set in order to clear it.
    if (!(!Has(kPressed) && m_bIgnoreNextRelease)) SetCurrentColorAlpha(colour, alpha, false);
  }
  // The colour and alpha are already set, so the base's own call leaves the swatch's alpha right.
  // Its Update repaints at once, while m_inRelease still tells DrawItem that a release is under
  // way.
  CColorPaletteButton::HandleLeftUp(pt);
  m_inRelease = false;
}

void MRUColorPaletteButton::DrawItem(wxDC& dc, CRect rect, UINT) {
  dc.SetBackground(wxBrush(Wx(m_background)));
  dc.Clear();
  CRect draw = rect;
  draw.top += 1;
  draw.right -= 1;
  draw.bottom -= 1;
  const int count = GetCount();
  const int columns = m_nCellSize > 0 ? std::max(1, draw.Width() / m_nCellSize) : 18;
  // Done once, at the first paint with a cell size, because it also sends the scroll position back
  // to 0.
  if (!m_scrollSet && m_nCellSize > 0) {
    SetupScroll(std::max(1, draw.Width() / columns));
    m_scrollSet = true;
  }
  // Rounded up, so a part-filled last row counts: 35 entries in 10 columns make 4 rows.
  m_rows = (count + columns - 1) / columns;
  const int side = std::max(1, draw.Width() / columns);
  const COLORREF selected = (m_swatch && m_bFollowSwatch) ? m_swatch->GetCOLORREF() : (m_current & 0xFFFFFF);
  const int selectedAlpha = (m_swatch && m_bFollowSwatch) ? m_swatch->GetColor().GetAlpha() : m_currentAlpha;
  // Scrolled rows may be only partly in view, so drawing is kept inside the border.
  dc.SetClippingRegion(ToWx(draw));
  std::vector<std::pair<CRect, int>> second;
  for (int i = 0; i < count; ++i) {
    const int x = draw.left + (i % columns) * side;
    const int y = draw.top + (i / columns) * side - m_scrollPos;
    // The right and bottom lines take the last pixel of each side, so neighbouring cells do not
    // overlap.
    const CRect cell(x, y, x + side - 1, y + side - 1);
    if (cell.bottom < draw.top || cell.top > draw.bottom) continue;
    const COLORREF colour = CellColor(i);
    const int alpha = CellAlpha(i);
    DrawAlphaColourSwatch(dc, cell, colour & 0xFFFFFF, alpha, true);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(cell.right, cell.top, cell.right, cell.bottom + 1);
    dc.DrawLine(cell.left, cell.bottom, cell.right, cell.bottom);
    const bool under = m_mouseValid && m_hovering && m_mouse.x >= cell.left && m_mouse.x <= cell.right &&
                       m_mouse.y >= cell.top && m_mouse.y <= cell.bottom;
    if (under && m_inRelease) m_bReleasedOutside = false;
    // Here the alpha must match too, since the recent colours can hold one colour at several
    // alphas.
    if (under || ((colour & 0xFFFFFF) == selected && alpha == selectedAlpha)) second.push_back({cell, i});
  }
  for (auto& [cell, i] : second) {
    DrawAlphaColourSwatch(dc, cell, CellColor(i) & 0xFFFFFF, CellAlpha(i), true);
    DrawCellFrames(dc, cell, draw);
  }
  // The clipping has to go first, because the border lies partly outside the clipped area.
  dc.DestroyClippingRegion();
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(ToWx(rect));
}
