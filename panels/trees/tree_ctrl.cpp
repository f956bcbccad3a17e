/*
 * Draws a tree as a flat list of equally high rows and turns mouse, keyboard and drag input into
 * calls such as OnSelectItem, OnExpandItem and OnItemLabelEdited. The owner answers by handing new
 * rows to SetRows, possibly while such a call is still running, so row numbers are checked again
 * afterwards. m_rows and m_widths run in parallel, a width of -1 meaning not measured yet. Rows
 * are laid out in unscrolled pixels, row number times m_lineHeight, and painting, hit testing and
 * row rectangles convert between those and window positions.
 */
#include "panels/trees/tree_ctrl.h"

#include <wx/utils.h>

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "panels/trees/tree_images.h"
#include "shell/framework/wx_convert.h"

namespace {

constexpr int kTextPad = 2;  // around a label, inside its highlight
constexpr int kLeftMargin = 2;
constexpr int kImageGap = 3;  // between a row's picture and its label

// Labels never break lines: line breaks show as blanks.
wxString LabelText(const CString& text) {
  wxString s = ToWx(text);
  s.Replace("\r", " ");
  s.Replace("\n", " ");
  return s;
}

// One bit for each style gives an index from 0 to 7 into m_fonts, which the constructor builds
// with the same bits: a bold, struck row has 1 | 4 = 5.
int FontIndex(const XTreeRow& row) { return (row.bold ? 1 : 0) | (row.italic ? 2 : 0) | (row.struck ? 4 : 0); }

}  // namespace

CXTree::CXTree(wxWindow* parent, wxWindowID id)
    : wxScrolledCanvas(parent, id, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_THEME),
      m_renameTimer(this),
      m_dragTimer(this) {
  // wxAutoBufferedPaintDC in OnPaint requires this style; PaintRows then has to fill the whole
  // background itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
  const wxFont base = GetFont().IsOk() ? GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  for (int i = 0; i < 8; ++i) {
    wxFont f = base;
    if (i & 1) f.SetWeight(wxFONTWEIGHT_BOLD);
    if (i & 2) f.SetStyle(wxFONTSTYLE_ITALIC);
    if (i & 4) f.SetStrikethrough(true);
    m_fonts[i] = f;
  }
  {
    wxClientDC dc(this);
    // The bold font sets the height for all rows. A text height of 15 gives 15 + 4 + 2 = 21
    // pixels, and a row is never lower than 16.
    dc.SetFont(m_fonts[1]);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent("Ag", &w, &h);
    m_lineHeight = std::max(16, int(h) + 2 * kTextPad + 2);
    m_charWidth = std::max(4, int(dc.GetCharWidth()));
  }
  m_indent = std::max(16, m_lineHeight);
  // One vertical scroll unit is one row. EnsureVisible, GetFirstVisibleRow and ScrollRowToTop
  // depend on this, as they use the view start as a row number.
  SetScrollRate(m_charWidth, m_lineHeight);
  Bind(wxEVT_PAINT, &CXTree::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CXTree::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CXTree::OnLeftUp, this);
  Bind(wxEVT_LEFT_DCLICK, &CXTree::OnLeftDouble, this);
  Bind(wxEVT_MOTION, &CXTree::OnMotion, this);
  Bind(wxEVT_LEAVE_WINDOW, &CXTree::OnLeave, this);
  Bind(wxEVT_RIGHT_DOWN, &CXTree::OnRightDown, this);
  Bind(wxEVT_CONTEXT_MENU, &CXTree::OnContextMenu, this);
  Bind(wxEVT_KEY_DOWN, &CXTree::OnKeyDown, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CXTree::OnCaptureLost, this);
  // Both timers send wxEVT_TIMER to this window, so their ids tell the handlers apart.
  Bind(wxEVT_TIMER, &CXTree::OnRenameTimer, this, m_renameTimer.GetId());
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // A button let go where the tree did not hear it moves nothing more.
    if (wxGetMouseState().LeftIsDown()) DragEdgeTick(ScreenToClient(wxGetMousePosition()));
  }, m_dragTimer.GetId());
  Bind(wxEVT_SIZE, &CXTree::OnSize, this);
  // The scroll itself is the scrolled window's; afterwards the owner hears
  // of a new top row.
  auto afterScroll = [this] { CallAfter([this] { NoteScrolled(); }); };
  for (wxEventType type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                           wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                           wxEVT_SCROLLWIN_THUMBRELEASE})
    Bind(wxEventTypeTag<wxScrollWinEvent>(type), [afterScroll](wxScrollWinEvent& e) {
      // Skipping lets the scrolled window do the scrolling, which happens after this handler. The
      // report is therefore posted, or it would still read the old top row.
      e.Skip();
      afterScroll();
    });
  Bind(wxEVT_MOUSEWHEEL, [afterScroll](wxMouseEvent& e) {
    e.Skip();
    afterScroll();
  });
  Bind(wxEVT_SET_FOCUS, &CXTree::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &CXTree::OnFocus, this);
}

CXTree::~CXTree() {
  m_renameTimer.Stop();
  m_dragTimer.Stop();
  // A window must not be destroyed while it holds the mouse capture.
  if (HasCapture()) ReleaseMouse();
}

void CXTree::SetRows(std::vector<XTreeRow> rows) {
  // Equal rows leave everything alone: no repaint, and an edit or a drag under way goes on.
  if (rows == m_rows) return;
  std::vector<int> widths(rows.size(), -1);
  // A row drawn as before keeps its width: a selection or an expansion
  // measures nothing again.
  for (size_t i = 0; i < rows.size() && i < m_rows.size(); ++i) {
    // Rows are compared by position, so a row inserted at the top shifts the others, and those
    // whose text or font now differs from the old row at that place are measured again.
    const XTreeRow &a = rows[i], &b = m_rows[i];
    if (a.text == b.text && FontIndex(a) == FontIndex(b)) widths[i] = m_widths[i];
  }
  const bool sameCount = rows.size() == m_rows.size();
  m_rows = std::move(rows);
  m_widths = std::move(widths);
  // With caret 7 and 5 new rows the caret moves to row 4; with no rows it becomes -1, meaning
  // none.
  if (m_caret >= int(m_rows.size())) m_caret = int(m_rows.size()) - 1;
  if (m_editor && (m_editRow < 0 || m_editRow >= int(m_rows.size()))) FinishEdit(false);
  // A drag goes on through new rows of the same number, which lets the owner reorder them while
  // the drag is under way. Another count ends it without a drop.
  if (m_dragging && !sameCount) EndDrag(false);
  // Built anew from the known widths, because the row that was widest may be gone or sit at
  // another depth.
  m_widest = 0;
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_widths[i] >= 0) m_widest = std::max(m_widest, LabelX(m_rows[i]) + m_widths[i] + 2 * kTextPad);
  UpdateVirtualSize();
  Refresh(false);
}

void CXTree::UpdateVirtualSize() {
  // Rows not measured yet count by their length: the width a user scrolls
  // to grows to the measured one as rows come into view.
  int width = m_widest;
  // A label of 10 characters at a character width of 6 counts as 60 pixels here. The estimate
  // stays in the local width and never enters m_widest, which holds measured rows only.
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_widths[i] < 0)
      width = std::max(width, LabelX(m_rows[i]) + int(m_rows[i].text.GetLength()) * m_charWidth + 2 * kTextPad);
  SetVirtualSize(width + kLeftMargin, int(m_rows.size()) * m_lineHeight);
}

const wxFont& CXTree::FontOf(const XTreeRow& row) const { return m_fonts[FontIndex(row)]; }

// The extra indent leaves a column for the expand button even at depth 0. With an indent of 21,
// depth 0 starts at 2 + 21 = 23 and depth 2 at 2 + 63 = 65.
int CXTree::ItemX(const XTreeRow& row) const { return kLeftMargin + (row.depth + 1) * m_indent; }

int CXTree::LabelX(const XTreeRow& row) const { return ItemX(row) + (m_imageSize > 0 ? m_imageSize + kImageGap : 0); }

void CXTree::SetImageSize(int size) {
  size = std::max(0, size);
  if (size == m_imageSize) return;
  m_imageSize = size;
  // Rows only ever grow: a picture of 24 in rows of 21 makes them 26, while a smaller picture
  // later does not shrink them. The scroll rate must follow, since one unit has to stay one row.
  if (size + 2 > m_lineHeight) {
    m_lineHeight = size + 2;
    m_indent = std::max(m_indent, m_lineHeight);
    SetScrollRate(m_charWidth, m_lineHeight);
  }
  // The label widths still hold, but every label starts at another x, so the widest right edge is
  // worked out again.
  m_widest = 0;
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_widths[i] >= 0) m_widest = std::max(m_widest, LabelX(m_rows[i]) + m_widths[i] + 2 * kTextPad);
  UpdateVirtualSize();
  Refresh(false);
}

int CXTree::LabelWidth(int row) const {
  if (row < 0 || row >= int(m_rows.size())) return 0;
  // Measures on first request and keeps the result in the cache that PaintRows also fills, so
  // asking about a row that was already drawn costs no measuring.
  if (m_widths[size_t(row)] < 0) {
    wxClientDC dc(const_cast<CXTree*>(this));
    dc.SetFont(FontOf(m_rows[size_t(row)]));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(LabelText(m_rows[size_t(row)].text), &w, &h);
    m_widths[size_t(row)] = int(w);
    ++m_measured;
  }
  return m_widths[size_t(row)];
}

// The rectangle is in window coordinates and may lie outside the visible part. A row out of range
// gives false and leaves out untouched. Only labelOnly needs the label's width, so a whole row is
// never measured here.
bool CXTree::GetRowRect(int row, wxRect& out, bool labelOnly) const {
  if (row < 0 || row >= int(m_rows.size())) return false;
  int vx = 0, vy = 0;
  CalcScrolledPosition(0, row * m_lineHeight, &vx, &vy);
  if (!labelOnly) {
    out = wxRect(0, vy, std::max(GetClientSize().x, GetVirtualSize().x), m_lineHeight);
    return true;
  }
  const int x = LabelX(m_rows[size_t(row)]) + vx;
  out = wxRect(x, vy, LabelWidth(row) + 2 * kTextPad, m_lineHeight);
  return true;
}

void CXTree::SetInsertLine(int row) {
  // Anything out of range becomes -1, which draws no line.
  if (row < -1 || row >= int(m_rows.size())) row = -1;
  if (row == m_insertLine) return;
  m_insertLine = row;
  Refresh(false);
}

bool CXTree::GetFlagRect(int row, int flag, wxRect& out) const {
  if (row < 0 || row >= int(m_rows.size()) || !m_rows[size_t(row)].hasFlags || flag < 0 || flag >= kFlagCount)
    return false;
  wxRect r;
  GetRowRect(row, r, false);
  int left = 0, width = 0;
  GetFlagColumn(flag, left, width);
  out = wxRect(left, r.y, width, m_lineHeight);
  return true;
}

// Cells are as wide as a row is high and are counted from the window's right edge, not from the
// label, so horizontal scrolling does not move them. The last flag, kFlagCount - 1, ends exactly
// at that edge.
void CXTree::GetFlagColumn(int flag, int& left, int& width) const {
  // Show/hide third from the right end, then lock, then outline view.
  left = GetClientSize().x - (kFlagCount - flag) * m_lineHeight;
  width = m_lineHeight;
}

int CXTree::HitTest(const wxPoint& client, int* where, int* flag) const {
  if (where) *where = kNowhere;
  if (flag) *flag = -1;
  int x = 0, y = 0;
  CalcUnscrolledPosition(client.x, client.y, &x, &y);
  // Tested before the division, which rounds toward zero: with rows of 20, a y of -5 would
  // otherwise give row 0. A y of 65 gives row 3.
  if (y < 0 || client.y < 0 || client.y >= GetClientSize().y) return -1;
  const int row = y / m_lineHeight;
  if (row < 0 || row >= int(m_rows.size())) return -1;
  // The flag cells come first because they are painted over a long label. They are compared in
  // window coordinates, whereas the parts below use the unscrolled x.
  for (int f = 0; f < kFlagCount; ++f) {
    wxRect cell;
    if (GetFlagRect(row, f, cell) && cell.Contains(client)) {
      if (where) *where = kOnFlag;
      if (flag) *flag = f;
      return row;
    }
  }
  if (where) {
    const XTreeRow& r = m_rows[size_t(row)];
    const int item = ItemX(r), label = LabelX(r);
    // The column just left of the item is the button only for a row with children; for other rows
    // it counts as indent. The branches run from left to right, so each needs only its right
    // limit.
    if (r.hasChildren && x >= item - m_indent && x < item) *where = kOnButton;
    else if (x < item) *where = kOnIndent;
    else if (x < label) *where = kOnImage;
    else if (x < label + LabelWidth(row) + 2 * kTextPad) *where = kOnLabel;
    else *where = kRightOfLabel;
  }
  return row;
}

void CXTree::EnsureVisible(int row) {
  if (row < 0 || row >= int(m_rows.size())) return;
  int firstX = 0, firstY = 0;
  GetViewStart(&firstX, &firstY);
  // Counts whole rows only. In a window 110 high with rows of 20, 5 are shown; with row 2 on top,
  // row 9 scrolls the view to 9 - 5 + 1 = 5 and becomes the last whole row.
  const int shown = std::max(1, GetClientSize().y / m_lineHeight);
  if (row < firstY) Scroll(-1, row);
  else if (row >= firstY + shown) Scroll(-1, row - shown + 1);
  NoteScrolled();
}

void CXTree::NoteScrolled() {
  const int first = GetFirstVisibleRow();
  // Several posted calls can follow one scroll, so the owner hears only of a top row that differs
  // from the last one reported.
  if (first == m_reportedFirst) return;
  m_reportedFirst = first;
  if (m_onScrolled) m_onScrolled(first);
}

int CXTree::GetFirstVisibleRow() const {
  if (m_rows.empty()) return -1;
  int firstX = 0, firstY = 0;
  GetViewStart(&firstX, &firstY);
  // The view start can lie past the end when there are fewer rows than before, hence the clamp. No
  // rows at all give -1.
  return std::clamp(firstY, 0, int(m_rows.size()) - 1);
}

void CXTree::ScrollRowToTop(int row) {
  if (row < 0 || row >= int(m_rows.size())) return;
  Scroll(-1, row);
  // Recording the new top row here keeps NoteScrolled from reporting this scroll to the owner.
  m_reportedFirst = GetFirstVisibleRow();
}

void CXTree::SetCaret(int row) {
  if (row < -1 || row >= int(m_rows.size())) row = -1;
  if (row == m_caret) return;
  // Both the row left and the row entered are repainted. RefreshRow does nothing for -1, so having
  // no caret needs no test.
  RefreshRow(m_caret);
  m_caret = row;
  RefreshRow(m_caret);
}

void CXTree::RefreshRow(int row) {
  wxRect r;
  if (GetRowRect(row, r, false)) RefreshRect(r, false);
}

void CXTree::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  PaintRows(dc);
}

void CXTree::PaintRows(wxDC& dc) {
  // Shifts the origin by the scroll position, so all drawing below uses unscrolled coordinates and
  // (left, top) is the window's upper left corner.
  DoPrepareDC(dc);
  const wxColour window = GetBackgroundColour();
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  const wxColour hilight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  const wxColour hilightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
  const wxSize client = GetClientSize();
  int left = 0, top = 0;
  CalcUnscrolledPosition(0, 0, &left, &top);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(window));
  dc.DrawRectangle(left, top, client.x, client.y);
  // Only the rows in view are drawn and measured.
  const int first = std::max(0, top / m_lineHeight);
  // Includes a row cut by the lower edge. With rows of 20, top 30 and a height of 100, rows 1 to 6
  // are drawn.
  const int last = std::min(int(m_rows.size()) - 1, (top + client.y) / m_lineHeight);
  const int widestBefore = m_widest;
  // Gets the whole visible range before RowImage is asked for the single pictures.
  if (m_imageSize > 0 && first <= last) PrepareRows(first, last);
  wxRendererNative& renderer = wxRendererNative::Get();
  for (int i = first; i <= last; ++i) {
    const XTreeRow& row = m_rows[size_t(i)];
    const int y = i * m_lineHeight;
    const int x = LabelX(row), item = ItemX(row);
    if (row.hasChildren) {
      const int box = std::min(m_indent, m_lineHeight) - 6;
      const wxRect button(item - m_indent + (m_indent - box) / 2, y + (m_lineHeight - box) / 2, box, box);
      renderer.DrawTreeItemButton(this, dc, button, row.expanded ? int(wxCONTROL_EXPANDED) : 0);
    }
    if (m_imageSize > 0 && row.image >= 0) {
      if (const wxBitmap* image = RowImage(i); image && image->IsOk())
        dc.DrawBitmap(*image, item + (m_imageSize - image->GetWidth()) / 2, y + (m_lineHeight - image->GetHeight()) / 2);
    }
    dc.SetFont(FontOf(row));
    const wxString label = LabelText(row.text);
    // The font is already set on this dc, so a row seen for the first time is measured here and
    // its width kept.
    if (m_widths[size_t(i)] < 0) {
      wxCoord w = 0, h = 0;
      dc.GetTextExtent(label, &w, &h);
      m_widths[size_t(i)] = int(w);
      ++m_measured;
    }
    const int w = m_widths[size_t(i)] + 2 * kTextPad;
    m_widest = std::max(m_widest, x + w);
    const wxCoord th = dc.GetCharHeight();
    // backColour and textColour have red in the lowest byte, whereas row.colour further down has
    // it in the highest of three. The value 0xFF is red here and blue there, so the two
    // conversions must not be swapped.
    auto colourOf = [](int c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    // The order decides which colour wins. A row's own background replaces the selection
    // highlight, the highlight replaces any text colour, and textColour gives way on a grey row.
    // In the last branch row.colour still comes before grey.
    if (row.backColour >= 0) {
      dc.SetBrush(wxBrush(colourOf(row.backColour)));
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.DrawRectangle(x, y + 1, w, m_lineHeight - 2);
      dc.SetTextForeground(row.textColour >= 0 ? colourOf(row.textColour) : text);
    } else if (row.selected) {
      dc.SetBrush(wxBrush(HasFocus() ? hilight : hilight.ChangeLightness(130)));
      dc.DrawRectangle(x, y + 1, w, m_lineHeight - 2);
      dc.SetTextForeground(hilightText);
    } else if (row.textColour >= 0 && !row.grey) {
      dc.SetTextForeground(colourOf(row.textColour));
    } else {
      dc.SetTextForeground(row.colour >= 0 ? wxColour((row.colour >> 16) & 0xFF, (row.colour >> 8) & 0xFF,
                                                      row.colour & 0xFF)
                           : row.grey ? grey
                                      : text);
    }
    dc.DrawText(label, x + kTextPad, y + (m_lineHeight - th) / 2);
    if (i == m_caret && HasFocus()) {
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      renderer.DrawFocusRect(this, dc, wxRect(x, y + 1, w, m_lineHeight - 2));
    }
    if (row.hasFlags) {
      // The cells stay at the window's right edge whatever the scrolling;
      // a long label ends under them.
      const int cellsLeft = left + client.x - kFlagCount * m_lineHeight;
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(window));
      dc.DrawRectangle(cellsLeft, y, kFlagCount * m_lineHeight, m_lineHeight);
      // Bit f of row.flags belongs to cell f: flags of 5 turn on cells 0 and 2.
      for (int f = 0; f < kFlagCount; ++f)
        PaintFlagCell(dc, wxRect(cellsLeft + f * m_lineHeight, y, m_lineHeight, m_lineHeight), f,
                      (row.flags >> f & 1) != 0, row.outlineColour, window, grey, row.grey);
      dc.SetPen(*wxTRANSPARENT_PEN);
    }
  }
  // Where something dragged from elsewhere would go: a line under the row,
  // short of the flag cells.
  if (m_insertLine >= 0 && m_insertLine < int(m_rows.size())) {
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(left, (m_insertLine + 1) * m_lineHeight - 1, client.x - kFlagCount * m_lineHeight, 2);
  }
  // Where a drag would drop: a line above the target row when the dragged
  // one comes up to it, under it when it goes down.
  if (m_dragging && m_dropRow >= 0 && m_dropRow < int(m_rows.size()) && m_dropRow != m_pressRow) {
    dc.SetBrush(*wxBLACK_BRUSH);
    // Dragging row 2 over row 5 gives edge 6, a line under row 5; dragging it over row 1 gives
    // edge 1, a line above row 1.
    const int edge = m_dropRow < m_pressRow ? m_dropRow : m_dropRow + 1;
    dc.DrawRectangle(left, edge * m_lineHeight - 1, client.x, 2);
  }
  // A new virtual size can change the scroll bars and the view, so it is set after the paint
  // instead of in the middle of it.
  if (m_widest > widestBefore && m_widest > GetVirtualSize().x)
    CallAfter([this] { UpdateVirtualSize(); });
}

void CXTree::OnLeftDown(wxMouseEvent& e) {
  m_renameTimer.Stop();
  // An open edit is committed before the hit test, because the commit may bring new rows and the
  // click has to be matched against those.
  if (m_editor) FinishEdit(true);
  SetFocus();
  int where = kNowhere, flag = -1;
  const int row = HitTest(e.GetPosition(), &where, &flag);
  // Stays -1 for clicks on flags, buttons or empty space, so none of them can start a drag in
  // OnMotion.
  m_pressRow = -1;
  if (row < 0) return;
  const XTreeRow& r = m_rows[size_t(row)];
  if (where == kOnFlag) {
    OnFlagClick(row, flag, e.GetModifiers());
    return;
  }
  if (where == kOnButton) {
    OnExpandItem(row, !r.expanded);
    return;
  }
  // Copied before OnSelectItem, which may replace the rows and leave r referring to a row that no
  // longer exists.
  const bool wasSelected = r.selected;
  const int mods = e.GetModifiers();
  m_caretBeforeClick = m_caret;
  m_caret = row;
  m_inPress = true;
  OnSelectItem(row, mods);
  m_inPress = false;
  // The owner may have filled the rows again.
  if (row >= int(m_rows.size())) return;
  m_pressRow = row;
  m_pressAt = e.GetPosition();
  // A plain click on a label already selected renames it after a pause
  // longer than a double click's.
  if (wasSelected && mods == wxMOD_NONE && where == kOnLabel && CanEditItemLabel(row)) {
    m_renameRow = row;
    int dclick = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, this);
    if (dclick <= 0) dclick = 400;
    // A double click time of 500 ms gives a wait of 625 ms, so a second click arrives first and
    // stops the timer. The fallback of 400 gives 500.
    m_renameTimer.StartOnce(dclick * 5 / 4);
  }
  Refresh(false);
}

CString CXTree::TipAt(const wxPoint& client) const {
  int where = kNowhere, flag = -1;
  const int row = HitTest(client, &where, &flag);
  return row >= 0 ? RowTip(row, where, flag) : CString();
}

CString CXTree::RowTip(int row, int where, int /*flag*/) const {
  // The where values are bits, so one mask covers label and picture. Other places in the row have
  // no tip.
  if (row < 0 || row >= int(m_rows.size()) || !(where & (kOnLabel | kOnImage))) return CString();
  const XTreeRow& r = m_rows[size_t(row)];
  wxRect label;
  GetRowRect(row, label, true);
  // The label ends under the flag cells or beyond the window's edge, or
  // starts left of it.
  const int visibleRight = GetClientSize().x - (r.hasFlags ? kFlagCount * m_lineHeight : 0);
  const bool cut = label.x < 0 || label.GetRight() >= visibleRight;
  const bool breaks = r.text.Find(u'\n') >= 0 || r.text.Find(u'\r') >= 0;
  if (!cut && !breaks) return CString();
  CString tip = r.text;
  // Pairs are replaced first; the other way round, one "\r\n" would turn into two line breaks.
  tip.Replace(u"\r\n", u"\n");
  tip.Replace(u"\r", u"\n");
  return tip;
}

void CXTree::ShowTip(const CString& tip) {
  // A tip already set is not set again, though OnMotion asks at nearly every move of the mouse.
  if (tip == m_tip) return;
  m_tip = tip;
  if (tip.IsEmpty()) UnsetToolTip();
  else SetToolTip(ToWx(tip));
}

void CXTree::OnLeave(wxMouseEvent& e) {
  ShowTip(CString());
  e.Skip();
}

void CXTree::OnMotion(wxMouseEvent& e) {
  if (!e.LeftIsDown() || m_pressRow < 0) {
    if (!e.Dragging()) ShowTip(TipAt(e.GetPosition()));
    return;
  }
  ShowTip(CString());
  if (!m_dragging) {
    const int dx = std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_X, this));
    const int dy = std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this));
    // Moving far enough in one direction is sufficient. The limits are the system's, but at least
    // 3 pixels, so a slightly shaky click stays a click.
    if (std::abs(e.GetPosition().x - m_pressAt.x) < dx && std::abs(e.GetPosition().y - m_pressAt.y) < dy) return;
    m_renameTimer.Stop();
    const int pressed = m_pressRow;
    // Cleared while OnBeginDrag runs, so a motion event arriving during that call cannot start a
    // second drag. If it returns true the drag is handled there; otherwise the row is put back and
    // an inner drag is tried.
    m_pressRow = -1;
    if (OnBeginDrag(pressed)) return;
    m_pressRow = pressed;
    if (!CanDragItem(m_pressRow)) {
      m_pressRow = -1;
      return;
    }
    m_renameTimer.Stop();
    m_dragging = true;
    // Motion events stop when the mouse rests, so the timer keeps DragEdgeTick going while the
    // pointer is held above or below the window.
    m_dragTimer.Start(kDragEdgeMs);
    if (!HasCapture()) CaptureMouse();
  }
  const int over = HitTest(e.GetPosition());
  // OnDragOver is asked only when the row under the pointer changes. Once it returns true the drag
  // is live: the owner moves things during the drag, and EndDrag reports no drop.
  if (over != m_dropRow) {
    m_dropRow = over;
    // Below the last row counts as a place too: the end of the list.
    const bool below = over < 0 && !m_rows.empty() && e.GetPosition().y > 0;
    if ((over >= 0 || below) && OnDragOver(over)) m_liveDrag = true;
    Refresh(false);
  }
  // Near the edges the tree scrolls along.
  int x = 0, y = 0;
  GetViewStart(&x, &y);
  if (e.GetPosition().y < m_lineHeight / 2 && y > 0) Scroll(-1, y - 1);
  else if (e.GetPosition().y > GetClientSize().y - m_lineHeight / 2) Scroll(-1, y + 1);
}

void CXTree::OnLeftUp(wxMouseEvent& e) {
  if (m_dragging) {
    m_dropRow = HitTest(e.GetPosition());
    EndDrag(true);
  } else if (m_pressRow >= 0) {
    const int row = m_pressRow;
    m_pressRow = -1;
    OnPressReleased(row);
  }
  m_pressRow = -1;
}

bool CXTree::DragEdgeTick(const wxPoint& client) {
  if (!m_dragging) return false;
  // -1 is above the window and 1 below it; inside, the tick does nothing and OnMotion does the
  // scrolling.
  const int direction = client.y < 0 ? -1 : client.y >= GetClientSize().y ? 1 : 0;
  if (direction == 0 || !OnDragStep(direction)) return false;
  m_liveDrag = true;
  // The owner's refresh gave the rows anew: the first selected one comes
  // into view.
  for (int r = 0; r < int(m_rows.size()); ++r) {
    if (!m_rows[size_t(r)].selected) continue;
    EnsureVisible(r);
    break;
  }
  Update();
  return true;
}

void CXTree::EndDrag(bool drop) {
  m_dragTimer.Stop();
  // Everything is copied and cleared before the owner is called, because its answer may be new
  // rows, and SetRows would end a drag that still looked active.
  const int from = m_pressRow, to = m_dropRow;
  const bool live = m_liveDrag;
  m_dragging = false;
  m_liveDrag = false;
  m_dropRow = -1;
  m_pressRow = -1;
  if (HasCapture()) ReleaseMouse();
  Refresh(false);
  // A live drag is reported as finished even when cancelled, as its changes are already made.
  // Otherwise only a real drop on another row counts.
  if (live) OnDragFinished();
  else if (drop && from >= 0 && to >= 0 && from != to) OnEndDrag(from, to);
}

// The capture is already gone here, so unlike EndDrag nothing is released, and a drag that was not
// live ends without a drop.
void CXTree::OnCaptureLost(wxMouseCaptureLostEvent&) {
  m_dragTimer.Stop();
  if (m_liveDrag) OnDragFinished();
  m_liveDrag = false;
  m_dragging = false;
  m_dropRow = -1;
  m_pressRow = -1;
  Refresh(false);
}

void CXTree::OnLeftDouble(wxMouseEvent& e) {
  m_renameTimer.Stop();
  SetFocus();
  int where = kNowhere, flag = -1;
  const int row = HitTest(e.GetPosition(), &where, &flag);
  if (row < 0) return;
  if (where == kOnFlag) {
    // The second click of a double click toggles the flag back.
    OnFlagDoubleClick(row, flag);
    return;
  }
  // The second press of a quick pair arrives as a double click, not as a left down, so the button
  // has to toggle here as well.
  if (where == kOnButton) {
    OnExpandItem(row, !m_rows[size_t(row)].expanded);
    return;
  }
  OnItemDoubleClick(row);
}

void CXTree::OnItemDoubleClick(int row) {
  const XTreeRow& r = m_rows[size_t(row)];
  if (r.hasChildren) OnExpandItem(row, !r.expanded);
}

void CXTree::OnRightDown(wxMouseEvent& e) {
  m_renameTimer.Stop();
  SetFocus();
  e.Skip();  // the context menu event follows
}

void CXTree::OnContextMenu(wxContextMenuEvent& e) {
  m_renameTimer.Stop();
  if (m_editor) FinishEdit(true);
  wxPoint screen = e.GetPosition();
  int row = -1;
  if (screen == wxDefaultPosition) {
    // From the keyboard: at the caret's row.
    row = m_caret;
    wxRect r;
    screen = GetRowRect(row, r, true) ? ClientToScreen(r.GetBottomLeft()) : ClientToScreen(wxPoint(0, 0));
  } else {
    row = HitTest(ScreenToClient(screen));
  }
  // A click on a row outside the selection selects that row first, while one on a selected row
  // keeps the selection as it is. Selecting may bring fewer rows, so the number is checked again
  // before the menu opens.
  if (row >= 0 && !m_rows[size_t(row)].selected) {
    m_caret = row;
    OnSelectItem(row, wxMOD_NONE);
    if (row >= int(m_rows.size())) return;
  }
  ShowContextMenu(row, screen);
}

void CXTree::MoveCaret(int row) {
  if (m_rows.empty()) return;
  // Callers may pass a row beyond either end: Up on row 0 asks for -1 and stays on 0, and a page
  // step past the end stops at the last row.
  row = std::clamp(row, 0, int(m_rows.size()) - 1);
  m_caret = row;
  EnsureVisible(row);
  OnSelectItem(row, wxMOD_NONE);
  Refresh(false);
}

void CXTree::OnKeyDown(wxKeyEvent& e) {
  if (m_dragging && e.GetKeyCode() == WXK_ESCAPE) {
    EndDrag(false);
    return;
  }
  const int key = e.GetKeyCode();
  const bool plain = !e.ControlDown() && !e.AltDown() && !e.ShiftDown();
  // One row less than fits, so a row of the old page stays in sight: a height of 110 with rows of
  // 20 gives steps of 4.
  const int page = std::max(1, GetClientSize().y / m_lineHeight - 1);
  if (plain && key == WXK_F2) {
    if (CanEditItemLabel(m_caret)) EditLabel(m_caret);
    return;
  }
  // OnTreeKey comes before the navigation below and can take over any key except a plain F2, or
  // Escape during a drag.
  if (OnTreeKey(e)) return;
  if (!plain) {
    e.Skip();
    return;
  }
  switch (key) {
    case WXK_UP: MoveCaret(m_caret < 0 ? 0 : m_caret - 1); return;
    case WXK_DOWN: MoveCaret(m_caret + 1); return;
    case WXK_HOME: MoveCaret(0); return;
    case WXK_END: MoveCaret(int(m_rows.size()) - 1); return;
    case WXK_PAGEUP: MoveCaret(m_caret - page); return;
    case WXK_PAGEDOWN: MoveCaret(m_caret + page); return;
    case WXK_LEFT:
      // The parent is the nearest row above with a smaller depth: for depths 0, 1, 2, 2 and the
      // caret on row 3 it is row 1. The loop ends right after MoveCaret, which may have replaced
      // the rows that r refers to.
      if (m_caret >= 0 && m_caret < int(m_rows.size())) {
        const XTreeRow& r = m_rows[size_t(m_caret)];
        if (r.hasChildren && r.expanded) {
          OnExpandItem(m_caret, false);
        } else {
          // To the parent row.
          for (int i = m_caret - 1; i >= 0; --i)
            if (m_rows[size_t(i)].depth < r.depth) {
              MoveCaret(i);
              break;
            }
        }
      }
      return;
    case WXK_RIGHT:
      if (m_caret >= 0 && m_caret < int(m_rows.size()) && m_rows[size_t(m_caret)].hasChildren &&
          !m_rows[size_t(m_caret)].expanded)
        OnExpandItem(m_caret, true);
      return;
    default: e.Skip();
  }
}

void CXTree::OnRenameTimer(wxTimerEvent&) {
  const int row = m_renameRow;
  m_renameRow = -1;
  // The rows, the selection or a drag may have changed during the wait, so all conditions of the
  // click are tested again.
  if (row >= 0 && row < int(m_rows.size()) && m_rows[size_t(row)].selected && !m_dragging && CanEditItemLabel(row))
    EditLabel(row);
}

void CXTree::OnSize(wxSizeEvent& e) {
  Refresh(false);
  e.Skip();
}

void CXTree::OnFocus(wxFocusEvent& e) {
  // Selected rows are drawn paler without the focus.
  Refresh(false);
  e.Skip();
}

void CXTree::EditLabel(int row) {
  if (row < 0 || row >= int(m_rows.size()) || !CanEditItemLabel(row)) return;
  if (m_editor) FinishEdit(true);
  // Committing the previous edit may have brought fewer rows.
  if (row >= int(m_rows.size())) return;
  EnsureVisible(row);
  wxRect r;
  GetRowRect(row, r, true);
  m_editRow = row;
  m_editor = new wxTextCtrl(this, wxID_ANY, LabelText(m_rows[size_t(row)].text), wxDefaultPosition, wxDefaultSize,
                            wxTE_PROCESS_ENTER);
  // A field taller than the row is centred on it: a height of 25 over a row of 21 starts 2 pixels
  // higher.
  const int height = std::max(r.height, m_editor->GetBestSize().y);
  const int width = std::max(r.width + 40, GetClientSize().x - r.x);
  m_editor->SetSize(r.x, r.y + (r.height - height) / 2, std::max(60, width), height);
  m_editor->SetFont(FontOf(m_rows[size_t(row)]));
  m_editor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { FinishEdit(true); });
  m_editor->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& k) {
    if (k.GetKeyCode() == WXK_ESCAPE) FinishEdit(false);
    else k.Skip();
  });
  m_editor->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& f) {
    f.Skip();
    // Posted, and tested again when it runs: Enter or Escape may have ended the edit by then, or
    // the focus may be back in the field.
    CallAfter([this] {
      if (m_editor && !m_editor->HasFocus()) FinishEdit(true);
    });
  });
  m_editor->SetFocus();
  m_editor->SelectAll();
}

void CXTree::FinishEdit(bool commit) {
  // Hiding the field and moving the focus can set off further events, and OnItemLabelEdited may
  // lead back here through SetRows. The flag and the early reset of m_editor make each edit end
  // only once.
  if (!m_editor || m_finishing) return;
  m_finishing = true;
  wxTextCtrl* editor = m_editor;
  const int row = m_editRow;
  const CString text = FromWx(editor->GetValue());
  m_editor = nullptr;
  m_editRow = -1;
  // The field is deleted after the event that ended it.
  editor->Hide();
  CallAfter([editor] { editor->Destroy(); });
  // The tree takes the focus back only when no other window has it, so a click into another
  // control keeps the focus there.
  if (HasFocus() || !FindFocus() || FindFocus() == editor) SetFocus();
  // The new label comes back through the owner's rows.
  if (commit && row >= 0 && row < int(m_rows.size()) && text != m_rows[size_t(row)].text)
    OnItemLabelEdited(row, text);
  m_finishing = false;
}
