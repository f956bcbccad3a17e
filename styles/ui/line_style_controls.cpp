/*
 * Draws and edits line styles: a combo box whose rows show dash patterns, drop-down buttons for
 * caps and joins, a field for typing a pattern and a preview of one. The namespace functions
 * decide pixel by pixel what is inked, and the controls call them while painting, with k counted
 * from the line's left end. A click on a button builds a menu from Choices, and Choose stores the
 * pick, repaints and sends wxEVT_BUTTON; SetValue alone sends nothing.
 */
#include "styles/ui/line_style_controls.h"

#include <wx/dc.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "platform/resources.h"
#include "shell/framework/wx_convert.h"

namespace line_style_ui {

// The dashed patterns repeat through the remainder of k. Pattern 5 has a period of 12: 0 to 5 on,
// 6 and 7 off, 8 and 9 on, 10 and 11 off, so k = 21 falls on 9 and is drawn. Numbers without a
// case, 0 and 1 among them, give a solid line.
bool PatternPixel(int pattern, int k) {
  if (k < 0) return false;
  switch (pattern) {
    case 2:  // dashes: 6 on, 2 off
      return k % 8 < 6;
    case 3:
      return k % 12 < 9;
    case 4:  // dots
      // Both tests together leave only k % 4 == 0, one pixel in four.
      return k % 2 == 0 && k % 4 < 2;
    case 5:  // dash, gap, dot, gap
      return k % 12 < 6 || (k % 12 >= 8 && k % 12 < 10);
    case 6:  // dash, gap, dot, gap, dot, gap
      return k % 16 < 6 || (k % 16 >= 8 && k % 16 < 10) || (k % 16 >= 12 && k % 16 < 14);
    case 7:
      return k % 2 == 0;
    default:
      return true;
  }
}

// Above 0 the result is a pattern for PatternPixel, 0 is the None text, -1 the Custom text and -2
// the row's own string. A list of nine or more rows has None in front, so row 3 is pattern 3 there
// but pattern 4 in a shorter list.
int ComboItemPattern(int count, int index) {
  if (count >= 9) {
    if (index == 0) return 0;
    if (index >= 1 && index <= 7) return index;
    if (index == 8) return -1;
    return -2;
  }
  if (index >= 0 && index <= 6) return index + 1;
  if (index == 7) return -1;
  return -2;
}

// Codes up to 32 include the space, which makes a gap, and control characters such as backspace
// that editing needs.
bool AcceptsPatternChar(int code) { return code <= 32 || code == '-' || code == WXK_DELETE; }

// One character is one pixel and the text repeats; a character other than '-' is a gap. The empty
// check keeps the remainder from dividing by zero, and k must not be negative.
bool PreviewPixel(const CString& pattern, int k) {
  if (pattern.IsEmpty()) return true;
  return pattern[k % pattern.GetLength()] == u'-';
}

}  // namespace line_style_ui

namespace {

wxString TextOf(UINT id, const char* fallback) {
  return HasString(id) ? ToWx(LoadString(id)) : wxString(fallback);
}

}  // namespace

CLineStyleComboBox::CLineStyleComboBox(wxWindow* parent, int id)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxSize(120, -1), 0, nullptr,
                           wxCB_READONLY) {}

void CLineStyleComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
  if (item == wxNOT_FOUND) return;
  const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
  const wxColour ink = !IsEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)
                       : selected   ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                    : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  const int pattern = line_style_ui::ComboItemPattern(int(GetCount()), item);
  if (pattern <= 0) {
    const wxString text = pattern == 0    ? TextOf(7500, "None")
                          : pattern == -1 ? TextOf(7499, "Custom")
                                          : GetString(unsigned(item));
    dc.SetTextForeground(ink);
    const int left = (flags & wxODCB_PAINTING_CONTROL) ? 1 : rect.height / 2;
    dc.DrawText(text, rect.x + left, rect.y + (rect.height - dc.GetCharHeight()) / 2);
    return;
  }
  // The line runs on the middle row, inset by half the item's height.
  const int m = rect.y + rect.height / 2;
  // For a row 120 wide and 20 high at the origin m is 10, so the line runs from x = 10 to 119 - 9
  // = 110.
  const int x0 = rect.x + (m - rect.y);
  const int x1 = rect.GetRight() - (rect.GetBottom() - m);
  dc.SetPen(wxPen(ink));
  for (int x = x0; x <= x1; ++x)
    if (line_style_ui::PatternPixel(pattern, x - x0)) dc.DrawPoint(x, m);
}

CDropChoiceButton::CDropChoiceButton(wxWindow* parent, int id, const wxSize& size) {
  // wxAutoBufferedPaintDC needs this background style, and the two-step Create lets it be set
  // before the window exists.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, size);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Paint(dc, GetClientSize());
  });
  Bind(wxEVT_LEFT_DOWN, &CDropChoiceButton::OnClick, this);
}

void CDropChoiceButton::PaintFace(wxDC& dc, const wxSize& s) {
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  dc.SetPen(wxPen(wxColour(150, 150, 150)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, s.x, s.y);
}

void CDropChoiceButton::PaintCornerArrow(wxDC& dc, const wxSize& s) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)));
  const wxPoint arrow[3] = {wxPoint(s.x - 9, s.y - 8), wxPoint(s.x - 3, s.y - 8), wxPoint(s.x - 6, s.y - 4)};
  dc.DrawPolygon(3, arrow);
}

void CDropChoiceButton::SetValue(int value) {
  m_value = value;
  Refresh(false);
}

void CDropChoiceButton::Choose(int value) {
  SetValue(value);
  wxCommandEvent e(wxEVT_BUTTON, GetId());
  e.SetEventObject(this);
  e.SetInt(m_value);
  ProcessWindowEvent(e);
}

void CDropChoiceButton::OnClick(wxMouseEvent&) {
  if (!IsEnabled()) return;
  wxMenu menu;
  const std::vector<std::pair<int, wxString>> choices = Choices();
  for (size_t i = 0; i < choices.size(); ++i)
    menu.AppendRadioItem(1000 + int(i), choices[i].second)->Check(choices[i].first == m_value);
  // Ids start at 1000, so taking that off gives the index into choices; a dismissed menu gives a
  // negative number, which the range check drops.
  const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(0, GetClientSize().y)) - 1000;
  if (chosen >= 0 && chosen < int(choices.size())) Choose(choices[size_t(chosen)].first);
}

CLineTypeButton::CLineTypeButton(wxWindow* parent, int id, int kind)
    : CDropChoiceButton(parent, id, wxSize(34, 22)), m_kind(kind) {}

const char* CLineTypeButton::ChoiceText(int kind, int value) {
  static const char* const kCaps[3] = {"Round", "None", "Square"};
  static const char* const kJoins[3] = {"Round", "Bevel", "Miter"};
  if (value < 0 || value > 2) value = 0;
  return kind == 1 ? kJoins[value] : kCaps[value];
}

std::vector<std::pair<int, wxString>> CLineTypeButton::Choices() const {
  std::vector<std::pair<int, wxString>> out;
  for (int v = 0; v < 3; ++v) out.emplace_back(v, ChoiceText(m_kind, v));
  return out;
}

void CLineTypeButton::SetValue(int value) {
  // Any other value stands for the first choice.
  CDropChoiceButton::SetValue(value == 1 || value == 2 ? value : 0);
}

void CLineTypeButton::Paint(wxDC& dc, const wxSize& s) {
  const int value = GetValue();
  PaintFace(dc, s);
  const wxColour ink = IsEnabled() ? wxColour(30, 30, 30) : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  // A thick stroke that ends (caps) or turns (join) as the value says.
  const int w = 8;
  const int cx = s.x / 2 - 4, cy = s.y / 2;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ink));
  if (m_kind == 1) {
    dc.DrawRectangle(3, cy - w / 2, cx - 3, w);
    dc.DrawRectangle(cx - w / 2, cy - w / 2, w, s.y);
    if (value == 0) dc.DrawCircle(cx, cy, w / 2);
    else if (value == 2) dc.DrawRectangle(cx - w / 2, cy - w / 2, w, w);
    else {
      const wxPoint bevel[3] = {wxPoint(cx - w / 2, cy - w / 2), wxPoint(cx + w / 2, cy + w / 2), wxPoint(cx - w / 2, cy + w / 2)};
      dc.DrawPolygon(3, bevel);
    }
  } else {
    // Caps: the stroke runs in from the left (start) or the right (end).
    const bool end = m_kind == 2;
    // Kind 2 fills from x = 3 to cx with its tip on the right; other kinds fill from cx to 10
    // pixels short of the right edge, clear of the arrow, with the tip on the left.
    const int from = end ? 3 : cx, to = end ? cx : s.x - 10;
    dc.DrawRectangle(from, cy - w / 2, to - from, w);
    const int tip = end ? cx : cx;
    // Round and square both reach half the stroke, 4 pixels, past the tip; value 1 adds nothing,
    // so the stroke ends there.
    if (value == 0) dc.DrawCircle(tip, cy, w / 2);
    else if (value == 2) dc.DrawRectangle(end ? tip : tip - w / 2, cy - w / 2, w / 2, w);
  }
  // The drop-down arrow.
  dc.SetBrush(wxBrush(ink));
  const wxPoint arrow[3] = {wxPoint(s.x - 8, cy - 2), wxPoint(s.x - 3, cy - 2), wxPoint(s.x - 6, cy + 2)};
  dc.DrawPolygon(3, arrow);
}

CLineStyleEdit::CLineStyleEdit(wxWindow* parent, int id, const wxString& text)
    : wxTextCtrl(parent, id, text, wxDefaultPosition, wxSize(140, -1)) {
  SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
  Bind(wxEVT_CHAR, [](wxKeyEvent& e) {
    const int code = e.GetUnicodeKey() != WXK_NONE ? int(e.GetUnicodeKey()) : e.GetKeyCode();
    // Keys without a Unicode value, such as the arrows, pass through; a refused character is
    // dropped because Skip is not called.
    if (e.GetUnicodeKey() == WXK_NONE || line_style_ui::AcceptsPatternChar(code)) e.Skip();
  });
}

CLinePreview::CLinePreview(wxWindow* parent, int id, const wxSize& size) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN);
  Bind(wxEVT_PAINT, &CLinePreview::OnPaint, this);
}

void CLinePreview::SetPattern(const CString& pattern) {
  m_pattern = pattern;
  Refresh(false);
}

void CLinePreview::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const wxSize s = GetClientSize();
  const int y = s.y / 2;
  dc.SetPen(*wxBLACK_PEN);
  // Taking the margin off x starts the pattern at the first column: with "-- " x = 4 and 5 are
  // inked and 6 stays blank.
  for (int x = 4; x < s.x - 4; ++x)
    if (line_style_ui::PreviewPixel(m_pattern, x - 4)) dc.DrawPoint(x, y);
}
