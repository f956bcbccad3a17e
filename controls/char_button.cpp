#include "controls/char_button.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "platform/cstring.h"
#include "platform/system_fonts.h"
#include "shell/framework/wx_convert.h"

namespace {

wxString Glyph(int code) {
  const char byte = char(code & 0xFF);
  return ToWx(CString::FromAnsi(std::string_view(&byte, 1)));
}

wxColour MenuColour() { return wxSystemSettings::GetColour(wxSYS_COLOUR_MENU); }
wxColour MenuTextColour() { return wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT); }

// A font of the face and style at a pixel height. Made from a description
// rather than by renaming a font: the toolkit refuses to rename a font to a
// face it does not have, where the description falls back to a face it has.
wxFont FontOf(const wxString& face, int pixelHeight, int weight, bool italic, bool underlined, bool struck) {
  return wxFont(wxFontInfo(wxSize(0, pixelHeight))
                    .FaceName(face)
                    .Weight(weight)
                    .Italic(italic)
                    .Underlined(underlined)
                    .Strikethrough(struck));
}

// The font with an em of `pixelHeight` pixels on a screen of `dpi` dots
// per inch: sized in fractional points, so that its characters scale with
// the height (a pixel size is matched to whole points by the toolkit).
wxFont AtHeight(const wxFont& font, int pixelHeight, int dpi) {
  wxFont f = font;
  f.SetFractionalPointSize(std::max(1, pixelHeight) * 72.0 / std::max(1, dpi));
  return f;
}

}  // namespace

// ---------------------------------------------------------------------------
// The grid

CCharChooserButton::CCharChooserButton(wxWindow* parent, int id)
    : CXFlatButton(parent, id, wxString(), wxDefaultPosition, wxDefaultSize) {
  // Push-button faces: the lit cell and the preview box are raised.
  SetToolbarLook(false);
  SetFont(nullptr);
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    StartTracking();
    e.Skip();
  });
  // Bound after the flat button's own handlers, so these run instead of
  // them and call them in turn.
  const auto press = [this](wxMouseEvent& e) {
    PressAt(e.GetPosition());
    CXFlat::OnLButtonDown(e.GetPosition());
  };
  Bind(wxEVT_LEFT_DOWN, press);
  Bind(wxEVT_LEFT_DCLICK, press);
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    if (m_pressedColumn >= 0) {
      PressAt(e.GetPosition());
      m_bTaken = true;
      StopTimer();
      // The release then clicks the button, which ends the popup.
      SetPressed(true);
    }
    CXFlat::OnLButtonUp(e.GetPosition());
  });
}

void CCharChooserButton::SetFont(const wxFont* font) {
  if (font && font->IsOk()) {
    wxString face = font->GetFaceName();
    // A vertical face's characters lie on their side: the upright face.
    if (face.StartsWith("@")) face.Remove(0, 1);
    m_logFont = FontOf(face, kNormalHeight, font->GetNumericWeight(), font->GetStyle() != wxFONTSTYLE_NORMAL,
                       font->GetUnderlined(), font->GetStrikethrough());
  } else {
    m_logFont = FontOf(ToWx(GetDefaultFontName()), kNormalHeight, wxFONTWEIGHT_NORMAL, false, false, false);
  }
  m_small = wxFont();
  m_big = wxFont();
  if (GetHandle()) Refresh(false);
}

void CCharChooserButton::SetCellSize(int width, int height) {
  m_cellW = std::max(2, width);
  m_cellH = std::max(2, height);
}

void CCharChooserButton::SetInitialCode(int code) {
  m_initial = m_result = code;
  m_hot = -1;
  m_hotColumn = m_hotRow = -1;
  if (GetHandle()) Refresh(false);
}

wxRect CCharChooserButton::CellRect(int column, int row) const {
  return wxRect(m_cellW * column + m_cellW / 2, m_cellH * row + m_cellH / 2, m_cellW, m_cellH);
}

wxRect CCharChooserButton::CellRectOf(int code) const {
  const int index = code - kFirst;
  return CellRect(index % kColumns, index / kColumns);
}

wxRect CCharChooserButton::PreviewRect() const {
  const int right = GetClientSize().x - (m_cellW / 2) / 2;
  const int left = right - 3 * m_cellW;
  const int top = m_cellW / 2;
  const int bottom = (3 * m_cellH) / 2 + ((m_cellH / 2) * 3) / 2 + m_cellW / 2 + 6;
  return wxRect(wxPoint(left, top), wxPoint(right - 1, bottom - 1));
}

void CCharChooserButton::TrackCursor(const wxPoint& p) {
  const int column = p.x < m_cellW / 2 ? -1 : (p.x - m_cellW / 2) / m_cellW;
  const int row = p.y < m_cellH / 2 ? -1 : (p.y - m_cellH / 2) / m_cellH;
  const bool outside = column < 0 || column >= kColumns || row < 0 || row >= kRows;
  if (column == m_hotColumn && row == m_hotRow) return;
  const int before = m_hot;
  m_hot = outside ? -1 : CodeOf(column, row);
  m_result = outside ? m_initial : m_hot;
  m_hotColumn = column;
  m_hotRow = row;
  // The old cell goes back to normal, the new one lights, the preview
  // shows the new character.
  if (before >= 0) DrawCell(nullptr, before, CellRectOf(before), false);
  if (!outside) {
    DrawPreview(nullptr, m_hot);
    DrawCell(nullptr, m_hot, CellRectOf(m_hot), true);
  } else {
    DrawPreview(nullptr, -1);
  }
}

bool CCharChooserButton::PressAt(const wxPoint& p) {
  int column = (p.x - m_cellW / 2) / m_cellW;
  int row = (p.y - m_cellH / 2) / m_cellH;
  // The half cell right of and below the grid belongs to its last column
  // and row.
  if (column == kColumns && p.x < (kColumns + 1) * m_cellW) column = kColumns - 1;
  if (row == kRows && p.y < (kRows + 1) * m_cellH) row = kRows - 1;
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return false;
  m_hot = m_result = CodeOf(column, row);
  if (GetHandle()) {
    Refresh(false);
    Update();
  }
  m_pressedColumn = column;
  m_pressedRow = row;
  return true;
}

void CCharChooserButton::StartTracking() {
  if (!m_bTaken && !IsTimerRunning()) StartTimer(100);
}

bool CCharChooserButton::OnTimer() {
  if (m_bTaken || !GetHandle()) return false;
  TrackCursor(ScreenToClient(wxGetMousePosition()));
  return true;
}

void CCharChooserButton::MakeCellFonts(wxDC& dc) {
  const int dpi = dc.GetPPI().y > 0 ? dc.GetPPI().y : 96;
  m_small = AtHeight(m_logFont, kNormalHeight, dpi);
  dc.SetFont(m_small);
  int widest = 0, tallest = 0;
  for (int code = kFirst + 1; code <= 254; ++code) {
    const wxSize extent = dc.GetTextExtent(Glyph(code));
    widest = std::max(widest, extent.x);
    tallest = std::max(tallest, extent.y);
  }
  // The height counts in whole cells, the width to the pixel.
  const double ratio = std::max(double(tallest / m_cellH), double(widest) / double(m_cellW));
  int height = kNormalHeight;
  if (ratio > 0) height = -int(std::ceil(-double(kNormalHeight) / ratio));
  m_fittedHeight = std::max(1, height);
  m_small = AtHeight(m_logFont, m_fittedHeight, dpi);
  m_big = AtHeight(m_logFont, 3 * m_fittedHeight, dpi);
}

void CCharChooserButton::DrawItem(wxDC& dc, CRect rect, UINT) {
  if (!m_small.IsOk() || !m_big.IsOk()) MakeCellFonts(dc);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(MenuColour()));
  dc.DrawRectangle(ToWx(rect));
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const int code = CodeOf(column, row);
      DrawCell(&dc, code, CellRect(column, row), code == m_hot);
    }
  m_lastPreview = -2;
  DrawPreview(&dc, -1);
}

void CCharChooserButton::DrawCell(wxDC* dc, int code, const wxRect& rect, bool hot) {
  if (!dc) {
    if (!GetHandle()) return;
    RefreshRect(rect, false);
    Update();
    return;
  }
  dc->SetFont(m_small);
  dc->SetTextForeground(MenuTextColour());
  if (code < 0) return;
  if (hot) {
    CRect face = FromWx(rect);
    DrawButtonFace(*dc, face, 0, true);
  } else {
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->SetBrush(wxBrush(MenuColour()));
    dc->DrawRectangle(rect);
  }
  const wxString glyph = Glyph(code);
  const wxSize extent = dc->GetTextExtent(glyph);
  dc->DrawText(glyph, rect.x + (rect.width - extent.x) / 2, rect.y + (rect.height - extent.y) / 2);
}

void CCharChooserButton::DrawPreview(wxDC* dc, int code) {
  if (code == -1) code = GetPreviewCode();
  if (code == m_lastPreview) return;
  const wxRect box = PreviewRect();
  if (!dc) {
    // The paint draws the preview anew.
    if (!GetHandle()) return;
    RefreshRect(box, false);
    Update();
    return;
  }
  CRect face = FromWx(box);
  DrawButtonFace(*dc, face, 0, false);
  if (code >= 0) {
    dc->SetFont(m_big);
    dc->SetTextForeground(MenuTextColour());
    const wxRect inside(box.x, box.y + 3, box.width, box.height - 6);
    const wxString glyph = Glyph(code);
    const wxSize extent = dc->GetTextExtent(glyph);
    dc->DrawText(glyph, inside.x + (inside.width - extent.x) / 2, inside.y + (inside.height - extent.y) / 2);
  }
  m_lastPreview = code;
}

// ---------------------------------------------------------------------------
// The popup

CCharChooserDlg::CCharChooserDlg(wxWindow* opener) : DropdownButtonDlg(5077, opener) {}

void CCharChooserDlg::SetCharFont(const wxFont* font) {
  m_bFont = font && font->IsOk();
  if (m_bFont) m_font = *font;
  if (m_pGrid) m_pGrid->SetFont(m_bFont ? &m_font : nullptr);
}

void CCharChooserDlg::SetStartCode(int code) {
  m_nStart = code;
  if (m_pGrid) m_pGrid->SetInitialCode(code);
}

void CCharChooserDlg::CreateControls() {
  m_pGrid = new CCharChooserButton(this, kPaletteId);
  m_pGrid->SetFont(m_bFont ? &m_font : nullptr);
  m_pGrid->SetInitialCode(m_nStart);
  // The grid's click (a cell let go) takes the result.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(IDOK); }, kPaletteId);
  BindPopupHandlers();
  // While the popup holds the mouse (it was outside), a move onto the grid
  // reaches the popup rather than the grid.
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    if (m_pGrid->GetScreenRect().Contains(ClientToScreen(e.GetPosition()))) m_pGrid->StartTracking();
    e.Skip();
  });
}

BOOL CCharChooserDlg::OnInitDialog() {
  m_pGrid->SetCellSize(18, 22);
  // A client area of 20 by 15 cells: the grid, its margins and the preview.
  const wxSize client(CCharChooserButton::kWidthInCells * m_pGrid->GetCellWidth(),
                      CCharChooserButton::kHeightInCells * m_pGrid->GetCellHeight());
  SetClientSize(client);
  m_pGrid->SetSize(wxRect(wxPoint(0, 0), client));
  DropdownButtonDlg::OnInitDialog();
  m_pGrid->SetFocus();
  return FALSE;
}

// ---------------------------------------------------------------------------
// The button

CCursorCharButton::CCursorCharButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : CMenuButton(parent, id, wxString(), pos, size) {
  SetToolbarLook(false);
  SetCharFont(nullptr);
}

wxString CCursorCharButton::CaptionOf(int code) {
  wxString caption = Glyph(code);
  caption.Replace("&", "&&");
  return caption;
}

void CCursorCharButton::SetChar(int code) {
  m_nChar = code & 0xFF;
  UpdateCaption();
  Refresh();
}

void CCursorCharButton::SetCharFont(const wxFont* font) {
  const wxFont source = font && font->IsOk() ? *font : wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
  if (m_source.IsOk() && source == m_source) return;
  m_source = source;
  wxFont face = m_source;
  face.SetPixelSize(wxSize(0, 16));
  SetFont(face);
  SetFlatFont(&face);
  UpdateCaption();
}

void CCursorCharButton::UpdateCaption() {
  // The character is the face: it shows whatever the list look says.
  const wxString caption = CaptionOf(m_nChar);
  if (GetLabel() != caption) SetLabel(caption);
}

void CCursorCharButton::OnDrop() {
  CCharChooserDlg dlg(this);
  dlg.SetCharFont(&m_source);
  dlg.SetStartCode(m_nChar);
  SetPressed(true);
  dlg.DoModal();
  // The result follows the mouse while the popup is open: a cell clicked,
  // or the cell under the mouse when it closed otherwise, or the character
  // it opened on.
  const int result = dlg.GetResultCode();
  SetPressed(false);
  if (result < 0) return;
  SetChar(result);
  if (wxWindow* parent = GetParent()) {
    if (HasOption(kComboLookBit)) {
      wxCommandEvent e(wxEVT_COMBOBOX, GetId());
      e.SetEventObject(this);
      e.SetInt(m_nChar);
      parent->GetEventHandler()->AddPendingEvent(e);
    }
    wxCommandEvent e(wxEVT_BUTTON, GetId());
    e.SetEventObject(this);
    e.SetInt(m_nChar);
    parent->GetEventHandler()->AddPendingEvent(e);
  }
}
