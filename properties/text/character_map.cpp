/*
 * Builds the list of characters a font can draw and offers them in a drop-down grid under a push
 * button. A press on the button reads the list, once per face, and opens a popup holding its own
 * copy of it. A click on a cell closes the popup first and then goes through Pick, which stores
 * the character and sends wxEVT_BUTTON with its code. m_grid tells whether the map is open: it is
 * set before the popup shows and cleared on dismissal.
 */
#include "properties/text/character_map.h"

#include <algorithm>
#include <functional>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/popupwin.h>
#include <wx/renderer.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "platform/system_fonts.h"
#include "shell/framework/wx_convert.h"

// The loop ends at 0xFFFD, so a code always fits a char16_t. The limit counts characters taken,
// not codes tried, so a font with too many glyphs loses its highest codes.
std::vector<char16_t> CharacterMapCharacters(const CSystemFont& font, size_t limit) {
  std::vector<char16_t> out;
  for (char32_t c = 0x21; c < 0xFFFE && out.size() < limit; ++c) {
    if ((c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xF900)) continue;
    if (font.HasGlyph(c)) out.push_back(char16_t(c));
  }
  return out;
}

namespace {

constexpr int kColumns = 16;
constexpr int kCell = 24;

// The drop-down grid: one cell per character, the one under the pointer
// framed; a click picks it.
class CCharacterGrid : public wxScrolledWindow {
 public:
  CCharacterGrid(wxWindow* parent, const std::vector<char16_t>& chars, const wxFont& font,
                 std::function<void(char16_t)> picked)
      : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL),
        m_chars(chars), m_font(font), m_picked(std::move(picked)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Rounds up to whole rows: 33 characters give (33 + 15) / 16 = 3 rows. The window asks for at
    // most 10 of them, 240 pixels, and scrolls a row at a time.
    const int rows = int((m_chars.size() + kColumns - 1) / kColumns);
    SetVirtualSize(kColumns * kCell, std::max(1, rows) * kCell);
    SetScrollRate(0, kCell);
    SetMinSize(wxSize(kColumns * kCell + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X), std::min(rows, 10) * kCell));
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Draw(); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
      const int at = CellAt(e.GetPosition());
      if (at != m_hot) {
        m_hot = at;
        Refresh();
      }
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      const int at = CellAt(e.GetPosition());
      if (at >= 0) m_picked(m_chars[size_t(at)]);
    });
  }

 private:
  // Gives the index of the character at a window position, or -1 outside the cells. Position (50,
  // 30) with no scrolling is row 1, column 2, so index 18. Without the check on the right edge, x
  // = 390 would count as column 16, the first cell of the next row.
  int CellAt(const wxPoint& window) const {
    const wxPoint p = CalcUnscrolledPosition(window);
    if (p.x < 0 || p.y < 0 || p.x >= kColumns * kCell) return -1;
    const size_t at = size_t(p.y / kCell) * kColumns + size_t(p.x / kCell);
    return at < m_chars.size() ? int(at) : -1;
  }
  void Draw() {
    wxAutoBufferedPaintDC dc(this);
    // Moves the origin by the scroll position, so that cells are drawn in the same unscrolled
    // coordinates CellAt works in.
    DoPrepareDC(dc);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(m_font);
    dc.SetTextForeground(*wxBLACK);
    dc.SetPen(wxPen(wxColour(200, 200, 200)));
    for (size_t i = 0; i < m_chars.size(); ++i) {
      const wxRect cell(int(i % kColumns) * kCell, int(i / kColumns) * kCell, kCell, kCell);
      dc.SetBrush(int(i) == m_hot ? wxBrush(wxColour(200, 220, 255)) : *wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(cell);
      const wxString s(wxUniChar(m_chars[i]));
      const wxSize t = dc.GetTextExtent(s);
      dc.DrawText(s, cell.x + (kCell - t.x) / 2, cell.y + (kCell - t.y) / 2);
    }
  }
  std::vector<char16_t> m_chars;
  wxFont m_font;
  std::function<void(char16_t)> m_picked;
  int m_hot = -1;
};

class CCharacterPopup : public wxPopupTransientWindow {
 public:
  CCharacterPopup(wxWindow* parent, std::function<void()> gone) : wxPopupTransientWindow(parent), m_gone(std::move(gone)) {}
  void Close() { DismissAndNotify(); }
  void OnDismiss() override {
    // Freed once the toolkit is done with the click that dismissed it.
    if (m_gone) m_gone();
    // Cleared so that the button is told once, even if OnDismiss runs again before the window is
    // destroyed.
    m_gone = nullptr;
    CallAfter([this] { Destroy(); });
  }

 private:
  std::function<void()> m_gone;
};

}  // namespace

CCharacterMapButton::CCharacterMapButton(wxWindow* parent, int id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(40, 24), wxFULL_REPAINT_ON_RESIZE) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetToolTip("Select a character from a font map");
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize s = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    wxRendererNative::Get().DrawPushButton(this, dc, wxRect(s), IsEnabled() ? 0 : int(wxCONTROL_DISABLED));
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(IsEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                     : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    // The character chosen last, else the map's sign.
    const wxString label = m_character ? wxString(wxUniChar(m_character)) : wxString(L"\u03A9");
    const wxSize t = dc.GetTextExtent(label);
    dc.DrawText(label, (s.x - 10 - t.x) / 2, (s.y - t.y) / 2);
    // The drop-down arrow.
    const wxPoint arrow[3] = {{s.x - 12, s.y / 2 - 2}, {s.x - 6, s.y / 2 - 2}, {s.x - 9, s.y / 2 + 1}};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(dc.GetTextForeground()));
    dc.DrawPolygon(3, arrow);
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
    if (IsEnabled() && !m_grid) OpenGrid();
  });
}

void CCharacterMapButton::SetFontFace(const CString& face, bool bold, bool italic) {
  if (face.IsEmpty() || (face == m_face && bold == m_bold && italic == m_italic)) return;
  m_face = face;
  m_bold = bold;
  m_italic = italic;
  m_charsRead = false;
}

const std::vector<char16_t>& CCharacterMapButton::GetCharacters() {
  // The flag is set before the match, so a face without a matching font yields an empty list and
  // is not looked up again until SetFontFace changes the face.
  if (!m_charsRead) {
    m_charsRead = true;
    m_chars.clear();
    if (std::shared_ptr<CSystemFont> font = CSystemFont::Match(m_face, m_bold, m_italic))
      m_chars = CharacterMapCharacters(*font);
  }
  return m_chars;
}

void CCharacterMapButton::Pick(char16_t c) {
  if (!c) return;
  // Stored before the event goes out, since ProcessEvent runs the handlers at once and they may
  // ask GetCharacter.
  m_character = c;
  Refresh();
  wxCommandEvent e(wxEVT_BUTTON, GetId());
  e.SetEventObject(this);
  e.SetInt(int(c));
  GetEventHandler()->ProcessEvent(e);
}

void CCharacterMapButton::OpenGrid() {
  const std::vector<char16_t>& chars = GetCharacters();
  if (chars.empty()) return;
  auto* popup = new CCharacterPopup(this, [this] { m_grid = nullptr; });
  wxFont font(wxFontInfo(12).FaceName(ToWx(m_face)).Bold(m_bold).Italic(m_italic));
  auto* grid = new CCharacterGrid(popup, chars, font, [this, popup](char16_t c) {
    // The popup is destroyed later, through CallAfter, so this lambda, which the grid owns,
    // outlives Close and can still call Pick.
    popup->Close();
    Pick(c);
  });
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(grid, 1, wxEXPAND | wxALL, 1);
  popup->SetSizerAndFit(sizer);
  m_grid = grid;
  popup->Position(ClientToScreen(wxPoint(0, 0)), wxSize(0, GetSize().y));
  popup->Popup();
}
