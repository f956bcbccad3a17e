/*
 * Puts a small colour popup under a swatch button and hands the chosen colour back to that button.
 * OnDrop gives the popup the button's colour, runs it modally and reads the colour out again.
 * Inside, m_value and m_nAlphaPercent hold the chosen colour while the linked swatch holds the one
 * being previewed; a click copies the swatch into the value through SetValue. Typed hex and alpha
 * go the other way, from the fields to the value and on to the swatch. m_bUpdating marks the
 * code's own writes so that the text handlers ignore them.
 */
#include "controls/color_menu.h"

#include <algorithm>

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "base/values/web_safe.h"
#include "controls/color_picker.h"
#include "controls/named_colors.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"

namespace cmi = colour_menu_ids;

// The product is formed in 64 bits, so it cannot overflow before the division. Moving it half a
// divisor away from zero makes the cutting division round: 50 percent gives (12750 + 50) / 100 =
// 128, and 128 goes back as (12800 + 127) / 255 = 50. A zero divisor returns -1.
int MulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  const long long n = static_cast<long long>(a) * b;
  const long long q = (n >= 0) == (c > 0) ? (n + c / 2) / c : (n - c / 2) / c;
  return int(q);
}

namespace {

// The colour of the screen pixel at a point.
COLORREF ScreenPixel(const wxPoint& screen) {
  wxScreenDC dc;
  wxMemoryDC mem;
  wxBitmap pixel(1, 1);
  mem.SelectObject(pixel);
  mem.Blit(0, 0, 1, 1, &dc, screen.x, screen.y);
  wxColour c;
  mem.GetPixel(0, 0, &c);
  // The bitmap is declared after mem and so is destroyed before it; it has to be deselected while
  // both still exist.
  mem.SelectObject(wxNullBitmap);
  return RGB(c.Red(), c.Green(), c.Blue());
}

}  // namespace

CColorMenuDlg::CColorMenuDlg(wxWindow* opener, bool alphaEnabled, bool basicColors)
    : DropdownButtonDlg(cmi::kDialog, opener), m_bAlphaEnabled(alphaEnabled), m_bBasicColors(basicColors) {}

void CColorMenuDlg::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pSwatch = new XColorButton(this, cmi::kSwatch, wxString(), wxDefaultPosition, wxSize(26, 22));
  m_pSwatch->SetNeverPressedLook(true);
  row->Add(m_pSwatch, 0, wxRIGHT, 3);
  row->Add(new wxStaticText(this, cmi::kHexLabel, "&#"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  auto* hex = new wxTextCtrl(this, cmi::kHex, "", wxDefaultPosition, wxSize(70, -1));
  hex->SetFont(wxFont(wxFontInfo(hex->GetFont().GetPointSize()).Family(wxFONTFAMILY_TELETYPE)));
  hex->SetToolTip("Hex color value");
  row->Add(hex, 0, wxRIGHT, 4);
  row->Add(new wxStaticText(this, cmi::kAlphaLabel, "&Alpha:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  const wxString alphas[] = {"0", "25", "50", "75", "100"};
  m_pAlpha = new wxComboBox(this, cmi::kAlpha, "", wxDefaultPosition, wxDefaultSize, 5, alphas, wxCB_DROPDOWN);
  // Wide enough for "100" beside the drop-down button, whatever the theme
  // makes of the button and the field's margins; a digit to spare, since
  // before the field is first shown the toolkit reckons its margins smaller.
  m_pAlpha->SetInitialSize(m_pAlpha->GetSizeFromTextSize(m_pAlpha->GetTextExtent("1000").x));
  m_pAlpha->SetToolTip("Alpha (transparency), 100% is opaque, 0% is completely transparent");
  row->Add(m_pAlpha, 0);
  row->Add(new wxStaticText(this, cmi::kPercentLabel, "%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
  row->AddStretchSpacer();
  m_pEyedropper = new CXFlatButton(this, cmi::kEyedropper, wxString(), wxDefaultPosition, wxSize(22, 22));
  m_pEyedropper->SetNotifyParent(true);
  m_pEyedropper->SetToolTip(
      "Click to toggle eyedropper, when active click for colour within QAL or drag for colour outside");
  row->Add(m_pEyedropper, 0);
  auto* more = new CXFlatButton(this, cmi::kMoreColors, "...", wxDefaultPosition, wxSize(22, 22));
  more->SetNotifyParent(true);
  more->SetToolTip("Show advanced color chooser");
  row->Add(more, 0);
  top->Add(row, 0, wxEXPAND | wxALL, 2);
  m_pPalette = new CColorPaletteButton(this, cmi::kPalette, wxDefaultPosition, wxSize(230, 134));
  m_pPalette->SetSize(m_pPalette->SnapSize(false));
  m_pPalette->SetMinSize(m_pPalette->GetSize());
  m_pPalette->SetToolTip("Shift click to keep color chooser open");
  top->Add(m_pPalette, 0, wxLEFT | wxRIGHT, 2);
  // The palette is 19 cells across, 18 grid columns and the side column, plus one pixel: a width
  // of 229 gives cells of 12 and a recent strip 2 * 12 + 4 = 28 high. Both controls thus share one
  // cell size.
  const int c = std::max(1, (m_pPalette->GetSize().x - 1) / 19);
  m_pRecent = new MRUColorPaletteButton(this, cmi::kRecent, wxDefaultPosition, wxSize(m_pPalette->GetSize().x, 2 * c + 4));
  m_pRecent->m_nCellSize = m_pRecent->m_nRowStep = c;
  m_pRecent->SetMinSize(m_pRecent->GetSize());
  m_pRecent->SetToolTip("Recently-used colors");
  top->Add(m_pRecent, 0, wxALL, 2);
  SetSizerAndFit(top);
  BindPopupHandlers();

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TakePaletteClick(wxGetKeyState(WXK_SHIFT)); }, cmi::kPalette);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TakeRecentClick(wxGetKeyState(WXK_SHIFT)); }, cmi::kRecent);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TakeSwatchClick(); }, cmi::kSwatch);
  Bind(wxEVT_CONTROL_DOUBLE_CLICKED, [this](wxCommandEvent&) { TakeSwatchClick(); }, cmi::kPalette);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(cmi::kMoreColors); }, cmi::kMoreColors);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetEyedropper(!m_bEyedropper); }, cmi::kEyedropper);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (!m_bUpdating && FindWindow(cmi::kHex) == wxWindow::FindFocus()) TakeTypedHex();
  }, cmi::kHex);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // The focus may lie on the combo box itself or on a text field inside it, so the parent is
    // compared as well.
    wxWindow* f = wxWindow::FindFocus();
    if (!m_bUpdating && f && (f == m_pAlpha || f->GetParent() == m_pAlpha)) TakeTypedAlpha();
  }, cmi::kAlpha);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { TakeAlphaChoice(e.GetSelection()); }, cmi::kAlpha);
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { m_bAlphaDropped = true; }, cmi::kAlpha);
  Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) {
    m_bAlphaDropped = false;
    const wxPoint p = wxGetMousePosition();
    if (m_pPalette->GetScreenRect().Contains(p))
      m_pPalette->m_bIgnoreNextRelease = true;
    else if (m_pRecent->GetScreenRect().Contains(p))
      m_pRecent->m_bIgnoreNextRelease = true;
  }, cmi::kAlpha);
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    if (!m_bEyedropper) return e.Skip();
    TakeEyedropperPixel(ScreenPixel(ClientToScreen(e.GetPosition())));
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    if (!m_bEyedropper) return e.Skip();
    EndEyedropper(m_pEyedropper->GetScreenRect().Contains(ClientToScreen(e.GetPosition())));
  });
}

// OnDrop sets the colour before the controls exist, when SetValue can only store it; the last call
// here sends it on to them. The links come first, because the swatch fills the hex and alpha
// fields through them.
BOOL CColorMenuDlg::OnInitDialog() {
  DropdownButtonDlg::OnInitDialog();
  m_pSwatch->LinkRGBFields(nullptr, nullptr, nullptr, FindWindow(cmi::kHex), m_pAlpha);
  m_pPalette->SetLinkedSwatch(m_pSwatch);
  m_pRecent->SetLinkedSwatch(m_pSwatch);
  if (!m_bAlphaEnabled) {
    ShowItem(cmi::kAlpha, FALSE);
    ShowItem(cmi::kAlphaLabel, FALSE);
    ShowItem(cmi::kPercentLabel, FALSE);
  }
  m_pRecent->m_bBasic = m_bBasicColors;
  m_pPalette->m_bBasic = false;
  SetColor(GetColor());
  return FALSE;
}

void CColorMenuDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  DDX_Text(pDX, cmi::kHex, m_strHex);
  DDX_Text(pDX, cmi::kAlpha, m_nAlphaPercent);
}

// The percentage may come straight from the field, so the result is clamped to a byte: 50 gives
// 128, while 150 gives 383 and then 255.
CColor CColorMenuDlg::GetColor() const { return CColor(m_value, BYTE(std::clamp(MulDivRound(m_nAlphaPercent, 255, 100), 0, 255))); }

// Stores the colour first and stops there while the controls do not exist. Alpha is kept as a
// whole percentage and can shift by a step: 127 becomes 50 percent, which GetColor turns into 128.
// Without alpha support it is forced to 255.
void CColorMenuDlg::SetValue(COLORREF colour, int alpha) {
  if (!m_bAlphaEnabled) alpha = 255;
  alpha = std::clamp(alpha, 0, 255);
  colour = SnapToWebSafeIfOn(colour & 0xFFFFFF);
  m_strHex = ColorFieldHex(colour);
  m_nAlphaPercent = MulDivRound(alpha, 100, 255);
  m_value = colour;
  if (!m_pSwatch) return;
  // Setting the swatch rewrites its linked fields; the flag keeps the text events of those writes
  // from being parsed as typed input.
  m_bUpdating = true;
  m_pSwatch->SetColorAndAlpha(colour, alpha);
  m_pPalette->SetColor(colour, true);
  m_pRecent->SetColorAlpha(colour, alpha, true);
  m_bUpdating = false;
}

// The recent list gets the swatch's own alpha byte, not the one worked out from the percentage.
void CColorMenuDlg::Accept() {
  AddRecentColor(m_value, m_bAlphaEnabled ? m_pSwatch->GetColor().GetAlpha() : 255);
  Close(IDOK);
}

// Reads the swatch rather than the palette, since the linked swatch already shows the cell under
// the mouse. With Shift the value is taken, but the popup stays open and the recent list is left
// alone.
void CColorMenuDlg::TakePaletteClick(bool shift) {
  SetValue(m_pSwatch->GetCOLORREF(), m_bAlphaEnabled ? m_pSwatch->GetColor().GetAlpha() : 255);
  if (shift) return;
  Accept();
}

void CColorMenuDlg::TakeRecentClick(bool shift) {
  if (m_pRecent->m_bReleasedOutside) {
    Close(IDCANCEL);
    return;
  }
  TakePaletteClick(shift);
}

void CColorMenuDlg::TakeSwatchClick() {
  SetValue(m_pSwatch->GetCOLORREF(), m_pSwatch->GetColor().GetAlpha());
  Accept();
}

void CColorMenuDlg::TakeTypedHex() {
  UpdateData(TRUE);
  const DWORD v = ParseHexColorText(m_strHex);
  // The parsed number is 0xRRGGBB while RGB keeps red in the low byte, so the bytes are passed one
  // by one: FF8000 gives red 255, green 128, blue 0.
  m_value = RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v));
  // UpdateData has just reloaded the percentage from the field, so the clamp has to follow it: a
  // typed 150 counts as 100 and gives alpha 255.
  const int alpha = MulDivRound(std::clamp(m_nAlphaPercent, 0, 100), 255, 100);
  m_bUpdating = true;
  m_pSwatch->SetColorAndAlpha(m_value, alpha);
  m_pRecent->SetColorAlpha(m_value, alpha, true);
  m_pPalette->SetColor(m_value, false);
  m_pPalette->Update();
  m_bUpdating = false;
}

void CColorMenuDlg::TakeTypedAlpha() {
  UpdateData(TRUE);
  m_nAlphaPercent = std::clamp(m_nAlphaPercent, 0, 100);
  TakeTypedHex();
}

void CColorMenuDlg::TakeAlphaChoice(int index) {
  if (index < 0 || index >= int(m_pAlpha->GetCount())) return;
  long percent = 100;
  if (!m_pAlpha->GetString(unsigned(index)).ToLong(&percent)) return;
  m_nAlphaPercent = std::clamp(int(percent), 0, 100);
  const int alpha = MulDivRound(m_nAlphaPercent, 255, 100);
  m_bUpdating = true;
  m_pSwatch->SetColorAndAlpha(m_value, alpha);
  m_pRecent->SetColorAlpha(m_value, alpha, true);
  m_bUpdating = false;
  // Picking from the open list accepts the colour.
  if (m_bAlphaDropped) Close(IDOK);
}

// A call that changes nothing returns at once. While the tool is on, the capture brings moves and
// the release outside the popup here as well.
void CColorMenuDlg::SetEyedropper(bool on) {
  if (on == m_bEyedropper) return;
  m_bEyedropper = on;
  if (on) {
    if (!HasCapture()) CaptureMouse();
    SetCursor(wxCursor(wxCURSOR_CROSS));
    m_pEyedropper->SetCheckInGroup(1);
    m_pEyedropper->SetPressed(true);
  } else {
    if (HasCapture()) ReleaseMouse();
    SetCursor(wxNullCursor);
    m_pEyedropper->OnMouseLeave();
    m_pEyedropper->SetCheckInGroup(0);
    m_pEyedropper->SetPressed(false);
    if (m_pEyedropper->HasFocus()) SetFocus();
  }
}

// Previews the pixel in the swatch and keeps its alpha; m_value does not change until
// EndEyedropper.
void CColorMenuDlg::TakeEyedropperPixel(COLORREF pixel) {
  m_pSwatch->SetColorAndAlpha(pixel, m_pSwatch->GetColor().GetAlpha());
}

// The tool is switched off first, so the mouse capture is gone before Accept can close the popup.
// A release over the eyedropper button takes the colour but leaves the popup open; a release
// elsewhere also accepts it.
void CColorMenuDlg::EndEyedropper(bool overButton) {
  SetEyedropper(false);
  SetValue(m_pSwatch->GetCOLORREF(), m_pSwatch->GetColor().GetAlpha());
  if (!overButton) Accept();
}

// ---------------------------------------------------------------------------

CColorMenuButton::CColorMenuButton(wxWindow* parent, int id, bool alphaEnabled, bool basicColors,
                                   const wxPoint& pos, const wxSize& size)
    : CColorButtonWithDropdown(parent, id, alphaEnabled, basicColors, pos, size) {
  SetDropdownArrow(false);
  SetStyleBit3(true);
}

void CColorMenuButton::SetShowColorWhenDisabled(bool on) {
  if (on == m_bShowColorWhenDisabled) return;
  m_bShowColorWhenDisabled = on;
  Refresh();
}

void CColorMenuButton::OnDrop() {
  int result = 0;
  CColor chosen;
  {
    // The inner block destroys the popup before the full picker opens or the parent is told, so
    // the colour is copied out first.
    CColorMenuDlg dlg(this, IsAlphaEnabled(), m_bBasicColors);
    dlg.SetColor(GetColor());
    result = dlg.DoModal();
    chosen = dlg.GetColor();
  }
  if (result == cmi::kMoreColors) {
    OnMoreColors();
    return;
  }
  if (result != IDOK) return;
  m_bPickedInPicker = true;
  SetColor(chosen);
  Refresh();
  Update();
  wxCommandEvent e(wxEVT_BUTTON, GetId());
  e.SetEventObject(this);
  ProcessWindowEvent(e);
}

// A label gets room only when the button is at least twice as wide as high; the swatch is then the
// square at the right end. At 100 by 20 the text has 80 pixels and the swatch 20, less 2 on each
// side. Otherwise the swatch fills the button and the label is not drawn.
void CColorMenuButton::DrawFace(wxDC& dc, CRect& rect, UINT state) {
  CRect swatch = rect;
  if (!GetLabel().empty() && rect.Width() >= 2 * rect.Height()) {
    CRect text = rect;
    text.right -= rect.Height();
    CXFlat::DrawFace(dc, text, state);
    swatch.left = swatch.right - swatch.Height();
  }
  swatch.DeflateRect(2, 2);
  DrawSunkenEdge(dc, swatch);
  if (swatch.IsRectEmpty()) return;
  const bool disabled = (state & ODS_DISABLED) != 0;
  if (m_color.IsUndefined()) {
    // A mixed selection: no single colour.
    DrawAlphaColourSwatch(dc, swatch, RGB(255, 255, 255), 255, true);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText("---", swatch.left, swatch.top);
  } else if (disabled && !m_bShowColorWhenDisabled) {
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    DrawAlphaColourSwatch(dc, swatch, RGB(face.Red(), face.Green(), face.Blue()), 255, true);
  } else {
    // A disabled button that still shows its colour shows it opaque, as does one without alpha
    // support.
    const int alpha = (disabled || !IsAlphaEnabled()) ? 255 : m_color.GetAlpha();
    DrawAlphaColourSwatch(dc, swatch, m_color.GetCOLORREF(), alpha, true);
  }
  if (!disabled) {
    CRect corner(rect.right - 8, rect.bottom - 7, rect.right - 2, rect.bottom - 2);
    DrawDropdownCorner(dc, corner, state);
  }
}
