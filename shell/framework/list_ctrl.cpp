/*
 * Drives in-place editing in a report list: a click or a key is turned into a target cell, and
 * BeginEdit closes the editor before it and opens a text box or drop-down list there. m_nRow and
 * m_nCol name the cell being edited and m_pActive its editor, so an open edit must be stored
 * before they move on. EndEditIfActive keeps that order by calling StoreEdit, then EndEdit;
 * EndEdit alone drops what was typed in a text box. Stored text goes into the list first, then the
 * parent dialog or page takes its data, and events tell the parent afterwards.
 */
#include "shell/framework/list_ctrl.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/textctrl.h>

#include "shell/framework/dialog.h"
#include "shell/framework/property_page.h"
#include "shell/framework/wx_convert.h"

wxDEFINE_EVENT(EVT_XLIST_SELCHANGE, wxCommandEvent);
wxDEFINE_EVENT(EVT_XLIST_ENDEDIT, wxCommandEvent);
wxDEFINE_EVENT(EVT_XLIST_ENDCOMBO, wxCommandEvent);
wxDEFINE_EVENT(EVT_XLIST_AUTOINSERT, wxCommandEvent);
wxDEFINE_EVENT(EVT_PROPERTYEDIT_ITEMCHANGE, wxCommandEvent);

namespace {
constexpr int kEditorId = 3;
}

namespace xlist {

// Cells are numbered row by row, and stepping back adds total - 1 so the remainder never goes
// negative. With 2 rows and 3 columns, forward from (0,2) is 2 to 3, cell (1,0); back from (0,0)
// is 0 to 5, cell (1,2). The last of the total steps lands on the start again, so a lone editable
// cell finds itself. A start outside the table is clamped into it.
std::optional<Cell> StepCell(int rows, int lastColumn, Cell from, bool forward,
                             const std::function<bool(int, int)>& editable) {
  const int columns = lastColumn + 1;
  if (rows <= 0 || columns <= 0) return std::nullopt;
  const int total = rows * columns;
  int at = std::clamp(from.first, 0, rows - 1) * columns + std::clamp(from.second, 0, columns - 1);
  for (int n = 0; n < total; ++n) {
    at = (at + (forward ? 1 : total - 1)) % total;
    if (editable(at / columns, at % columns)) return Cell{at / columns, at % columns};
  }
  return std::nullopt;
}

// With 5 rows, down from 4 gives 0 and up from 0 gives 4. An empty table also yields 0, which is
// no valid row, so callers check the count first.
int StepRow(int rows, int row, bool down) {
  if (rows <= 1) return std::max(0, std::min(row, rows - 1));
  if (row < 0) return 0;
  return down ? (row + 1) % rows : (row + rows - 1) % rows;
}

}  // namespace xlist

bool CXListCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
  if (!wxListCtrl::Create(parent, id, pos, size, style | wxLC_REPORT)) return false;
  // The toolkit's list draws its rows in a window of its own (whose type
  // it does not publish): find it among the children by address.
  for (wxWindow* child : GetChildren())
    if (static_cast<const void*>(child) == static_cast<const void*>(m_mainWin)) m_pRows = child;
  wxWindow* rows = GetRowsWindow();
  // The event is not skipped, so the toolkit's own handling of the press does not run; selecting
  // the row is left to SelectItem.
  rows->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    // Bit 1 is set for each press, 4 adds Shift and 8 adds Ctrl: a Ctrl+click passes 9.
    UINT keys = 1u | (e.ShiftDown() ? 4u : 0u) | (e.ControlDown() ? 8u : 0u);
    HandleLeftDown(e.GetPosition(), keys);
  });
  // Scrolling and the wheel keep no editor open over a moving cell.
  for (wxEventType t : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                        wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                        wxEVT_SCROLLWIN_THUMBRELEASE})
    rows->Bind(wxEventTypeTag<wxScrollWinEvent>(t), [this](wxScrollWinEvent& e) {
      EndEditIfActive();
      e.Skip();
    });
  rows->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    EndEditIfActive();
    e.Skip();
  });
  // This hook sees keys typed in the child editors too, before the editors act on them. What
  // HandleKey refuses is skipped and reaches the focused control as usual.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (!HandleKey(e.GetKeyCode(), e.ShiftDown(), wxWindow::FindFocus())) e.Skip();
  });
  auto headerEnds = [this](wxListEvent& e) {
    EndEditIfActive();
    e.Skip();
  };
  Bind(wxEVT_LIST_COL_CLICK, headerEnds);
  Bind(wxEVT_LIST_COL_BEGIN_DRAG, [this](wxListEvent& e) {
    EndEditIfActive();
    m_bHeaderTracking = true;
    e.Skip();
  });
  Bind(wxEVT_LIST_COL_DRAGGING, [this](wxListEvent& e) {
    m_bHeaderTracking = true;
    e.Skip();
  });
  Bind(wxEVT_LIST_COL_END_DRAG, [this](wxListEvent& e) {
    m_bHeaderTracking = false;
    Refresh();
    e.Skip();
  });
  DrawGrid();
  return true;
}

// With no active editor, a focus event that arrives while the children are torn down is ignored by
// OnEditorKillFocus.
CXListCtrl::~CXListCtrl() {
  // The editors are children and go with the list.
  m_pActive = nullptr;
}

void CXListCtrl::DrawGrid() {
  SetSingleStyle(wxLC_HRULES, m_bHorizontalLines);
  SetSingleStyle(wxLC_VRULES, m_bVerticalLines);
}

// EVT_XLIST_ENDEDIT is handled by the parent before this returns; the other events are queued and
// handled later, when the list may already be at another cell.
void CXListCtrl::Post(wxEventType type) {
  wxWindow* parent = GetParent();
  if (!parent) return;
  wxCommandEvent e(type, GetId());
  e.SetEventObject(this);
  if (type == EVT_XLIST_ENDEDIT)
    parent->GetEventHandler()->ProcessEvent(e);
  else
    wxPostEvent(parent, e);
}

// Only the direct parent is asked; under another kind of window this does nothing.
void CXListCtrl::ParentTakesData() {
  wxWindow* parent = GetParent();
  if (auto* dialog = dynamic_cast<CXDialog*>(parent))
    dialog->UpdateData(TRUE);
  else if (auto* page = dynamic_cast<CXPropertyPage*>(parent))
    page->UpdateData(TRUE);
}

bool CXListCtrl::IsInList(wxWindow* w) const {
  for (; w; w = w->GetParent())
    if (w == this) return true;
  return false;
}

// The row is remembered even when it is out of range, so -1 can stand for no current row. Users of
// m_nRow therefore check it against the item count.
void CXListCtrl::SelectItem(int row) {
  m_nRow = row;
  if (row < 0 || row >= GetItemCount()) return;
  SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

// A negative column counts as 0. On failure rect is left untouched. If column 0 starts at 0 and
// column 1 at 120, column 0 is cut to a width of 120 even where the toolkit reports more.
bool CXListCtrl::GetCellRect(wxRect& rect, int row, int col) const {
  if (row < 0 || row >= GetItemCount()) return false;
  const int columns = GetColumnCount();
  if (col < 0) col = 0;
  if (col >= columns) return false;
  wxRect r;
  if (!GetSubItemRect(row, col, r, wxLIST_RECT_BOUNDS)) return false;
  if (col == 0 && columns > 1) {
    wxRect next;
    if (GetSubItemRect(row, 1, next, wxLIST_RECT_BOUNDS) && next.x > r.x) r.width = next.x - r.x;
  }
  rect = r;
  return true;
}

// Returns how far the cell moved, so that a click point can be moved with it.
wxSize CXListCtrl::EnsureCellVisible(int row, int col) {
  wxRect before;
  if (!GetCellRect(before, row, col)) return wxSize();
  EnsureVisible(row);
  wxRect r;
  GetCellRect(r, row, col);
  const int width = GetRowsWindow()->GetClientSize().x;
  int dx = 0;
  // In a window 200 wide, a cell at x 150 with width 80 ends at 229 and needs a scroll of 30. The
  // limit r.x keeps the left edge in view when the cell is wider than the window.
  if (r.GetRight() >= width) dx = std::min(r.GetRight() + 1 - width, r.x);
  if (r.x < 0) dx = r.x;
  if (dx) ScrollList(dx, 0);
  wxRect after;
  GetCellRect(after, row, col);
  return wxSize(before.x - after.x, before.y - after.y);
}

void CXListCtrl::RedrawCell(int row, int /*col*/) {
  if (row >= 0 && row < GetItemCount()) RefreshItem(row);
}

void CXListCtrl::BeginEdit(int row, int col, UINT keys, const wxPoint* click) {
  if (row < 0 || row >= GetItemCount() || col < 0 || col >= GetColumnCount()) return;
  // A second click in the cell being edited must not close and reopen its editor, which would lose
  // the caret and selection.
  if (m_pActive && row == m_nRow && col == m_nCol) {
    SelectItem(row);
    return;
  }
  // This has to come before the row and column change, because StoreEdit writes to the cell they
  // name.
  EndEditIfActive();
  SelectItem(row);
  m_nRow = row;
  m_nCol = col;
  wxPoint at = click ? *click : wxPoint();
  const wxSize scrolled = EnsureCellVisible(row, col);
  // If the cell scrolled left by 30, the click point moves left by 30 too and still lies on the
  // same spot of the cell.
  at -= wxPoint(scrolled.x, scrolled.y);
  if (!CanEditCell(row, col)) return;
  CString text = FromWx(GetItemText(row, col));
  wxRect cell;
  GetCellRect(cell, row, col);
  // A derived list that opened its own editor ends the work here; m_pEdit, m_pCombo and m_pActive
  // are not set by this method then.
  if (OnBeginEditCell(row, col, text, cell, keys, click ? &at : nullptr)) return;
  // Editors live on the rows window: cell rectangles move by its offset.
  wxWindow* rows = GetRowsWindow();
  const wxPoint offset = rows == this ? wxPoint() : rows->GetPosition();
  if (IsEditBoxCell(row, col)) {
    wxRect r = cell;
    GetCellEditRect(r, row, col);
    const int left = r.x + (col == 0 ? -3 : 1);
    // For column 1 at x 100 with width 80, the box starts at 101 and is 77 wide, so it ends at
    // 177, two pixels short of the cell's right edge.
    r.width = r.GetRight() - 2 - left + 1;
    r.x = left;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // The added letters give an empty cell a text height as well and leave room for accents and
    // descenders.
    const int textHeight = dc.GetTextExtent(ToWx(text) + wxString::FromUTF8("Ä¿")).y;
    if (r.height < textHeight + 2) r.height = textHeight + 2;
    r.Offset(-offset);
    m_pEdit = new wxTextCtrl(rows, kEditorId, ToWx(text), r.GetPosition(), r.GetSize(), wxTE_PROCESS_ENTER);
    m_pEdit->Bind(wxEVT_KILL_FOCUS, &CXListCtrl::OnEditorKillFocus, this);
    m_pActive = m_pEdit;
  } else if (IsComboCell(row, col)) {
    wxRect r = cell;
    r.width -= 3;
    const int left = r.x + (col == 0 ? -2 : 2);
    r.width -= left - r.x;
    r.x = left;
    r.Offset(-offset);
    m_pCombo = new wxComboBox(rows, kEditorId, wxString(), r.GetPosition(), wxSize(r.width, -1), 0, nullptr,
                              wxCB_DROPDOWN | wxCB_READONLY);
    FillCombo(row, col, m_pCombo);
    // The match is case-sensitive. Without one the list opens with no selection, and StoreEdit
    // then leaves the cell's text alone.
    const int found = m_pCombo->FindString(ToWx(text), true);
    if (found != wxNOT_FOUND) m_pCombo->SetSelection(found);
    // A choice goes into the cell and to the parent at once, without waiting for the editor to
    // close.
    m_pCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
      if (!m_pCombo || m_pActive != m_pCombo) return;
      SetItem(m_nRow, m_nCol, m_pCombo->GetStringSelection());
      ParentTakesData();
      RedrawCell(m_nRow, m_nCol);
    });
    m_pCombo->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) {
      if (m_pCombo && m_pActive == m_pCombo) m_pCombo->SetFocus();
      Post(EVT_XLIST_ENDCOMBO);
      Post(EVT_PROPERTYEDIT_ITEMCHANGE);
    });
    m_pCombo->Bind(wxEVT_KILL_FOCUS, &CXListCtrl::OnEditorKillFocus, this);
    m_pActive = m_pCombo;
  } else {
    SelectItem(row);
    return;
  }
  // The row shows no highlight under its editor.
  SetItemState(row, 0, wxLIST_STATE_SELECTED);
  m_pActive->SetFont(GetFont());
  m_pActive->SetFocus();
  if (m_pEdit) {
    m_pEdit->SelectAll();
  }
}

void CXListCtrl::OnEditorKillFocus(wxFocusEvent& e) {
  e.Skip();
  wxWindow* editor = dynamic_cast<wxWindow*>(e.GetEventObject());
  // Hiding the editor in EndEdit can itself raise this event; m_bEnding stops it from storing and
  // closing a second time.
  if (!editor || editor != m_pActive || m_bEnding) return;
  wxWindow* to = e.GetWindow();
  // No window: the focus went to a drop-down or another program; the
  // editor stays.
  if (!to || IsInList(to)) return;
  // Stored now, before the window that takes the focus acts; the editor
  // goes once its own event is over.
  StoreEdit();
  const bool combo = editor == m_pCombo;
  // By the time this runs another cell may have been opened, so only the editor that lost the
  // focus is closed.
  CallAfter([this, editor] {
    if (m_pActive == editor) EndEdit();
  });
  if (combo)
    Post(EVT_XLIST_ENDCOMBO);
  else
    Post(EVT_XLIST_ENDEDIT);
}

void CXListCtrl::StoreEdit() {
  // Rows may have been removed while the editor was open.
  if (m_nRow < 0 || m_nRow >= GetItemCount()) return;
  if (m_pEdit && m_pActive == m_pEdit)
    SetItem(m_nRow, m_nCol, m_pEdit->GetValue());
  else if (m_pCombo && m_pActive == m_pCombo && m_pCombo->GetSelection() != wxNOT_FOUND)
    SetItem(m_nRow, m_nCol, m_pCombo->GetStringSelection());
  else
    return;
  ParentTakesData();
  RedrawCell(m_nRow, m_nCol);
  SelectItem(m_nRow);
}

void CXListCtrl::EndEdit() {
  if (!m_pActive || m_bEnding) return;
  m_bEnding = true;
  // Asked before the editor is hidden, since hiding moves the focus. The rows get it back only if
  // it was in the list, so a control the user has gone to keeps it.
  const bool hadFocus = IsInList(wxWindow::FindFocus());
  for (wxWindow* editor : {static_cast<wxWindow*>(m_pEdit), static_cast<wxWindow*>(m_pCombo)}) {
    if (!editor) continue;
    // It may be in the middle of its own event: hidden now, deleted later.
    editor->Hide();
    if (wxTheApp)
      wxTheApp->ScheduleForDestruction(editor);
    else
      delete editor;
  }
  // Cleared before the redraw and selection below, so code they call finds no editor open.
  m_pEdit = nullptr;
  m_pCombo = nullptr;
  m_pActive = nullptr;
  m_bEnding = false;
  RedrawCell(m_nRow, m_nCol);
  SelectItem(m_nRow);
  if (hadFocus) GetRowsWindow()->SetFocus();
  Post(EVT_PROPERTYEDIT_ITEMCHANGE);
}

void CXListCtrl::CancelEdit() { EndEdit(); }

void CXListCtrl::EndEditIfActive() {
  if (!m_pActive) return;
  StoreEdit();
  EndEdit();
}

// No cell means nothing is editable, and the open editor is stored and closed.
void CXListCtrl::MoveTo(std::optional<xlist::Cell> cell) {
  if (cell)
    BeginEdit(cell->first, cell->second);
  else
    EndEditIfActive();
}

bool CXListCtrl::HandleKey(int keyCode, bool shift, wxWindow* from) {
  const int rows = GetItemCount();
  if (rows <= 0) return false;
  const bool inEdit = from && from == m_pEdit;
  const bool inCombo = from && from == m_pCombo;
  const bool inEditor = inEdit || inCombo;
  // A null window is accepted as the list itself; a window outside the list is refused.
  if (!inEditor && !IsInList(from) && from) return false;
  const xlist::Cell here{std::max(m_nRow, 0), std::max(m_nCol, 0)};
  auto editable = [this](int r, int c) { return IsEditBoxCell(r, c) || IsComboCell(r, c); };
  auto moveRow = [&](bool down) {
    const int row = xlist::StepRow(rows, here.first, down);
    if (editable(row, here.second)) {
      BeginEdit(row, here.second);
    } else {
      EndEditIfActive();
      SelectItem(row);
    }
  };
  switch (keyCode) {
    case WXK_TAB:
      MoveTo(xlist::StepCell(rows, GetLastColumn(), here, !shift, editable));
      return true;
    case WXK_LEFT:
    case WXK_RIGHT:
      // In a text box these keys move the caret.
      if (inEdit) return false;
      MoveTo(xlist::StepCell(rows, GetLastColumn(), here, keyCode == WXK_RIGHT, editable));
      return true;
    case WXK_UP:
    case WXK_PAGEUP:
      // Up and Down change the choice in a drop-down list, while the Page keys still leave it for
      // another row.
      if (inCombo && keyCode == WXK_UP) return false;
      moveRow(false);
      return true;
    case WXK_DOWN:
    case WXK_PAGEDOWN:
      if (inCombo && keyCode == WXK_DOWN) return false;
      moveRow(true);
      return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      if (here.first == rows - 1) {
        EndEditIfActive();
        Post(EVT_XLIST_AUTOINSERT);
      } else {
        moveRow(true);
      }
      return true;
    case WXK_ESCAPE:
      // Without an editor the key is passed on, so the parent can act on it.
      if (!inEditor) return false;
      CancelEdit();
      return true;
    default:
      return false;
  }
}

void CXListCtrl::HandleLeftDown(const wxPoint& pt, UINT keys) {
  // Only queued, so the parent normally handles it after the press has already changed the current
  // cell.
  Post(EVT_XLIST_SELCHANGE);
  wxWindow* rows = GetRowsWindow();
  const wxPoint offset = rows == this ? wxPoint() : rows->GetPosition();
  int right = 0;
  for (int c = 0; c < GetColumnCount(); ++c) right += GetColumnWidth(c);
  wxRect first;
  // Columns of 100 and 80 scrolled by 30 give first.x -30 and a right edge of 150; a press at 160
  // is beside the columns and just ends the edit.
  if (GetItemCount() > 0 && GetCellRect(first, 0, 0)) right += first.x;  // the horizontal scroll
  const wxPoint inList = pt + offset;
  if (inList.x >= right) {
    EndEditIfActive();
    return;
  }
  int flags = 0;
  long sub = -1;
  const long row = HitTest(pt, flags, &sub);
  if (row < 0 || row >= GetItemCount()) {
    wxRect last;
    if (GetItemCount() == 0 || (GetCellRect(last, GetItemCount() - 1, 0) && inList.y >= last.GetBottom())) {
      EndEditIfActive();
      Post(EVT_XLIST_AUTOINSERT);
    }
    return;
  }
  // When the hit test names no column, the cell rectangles decide, and column 0 serves if none
  // contains the point.
  if (sub < 0) {
    sub = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
      wxRect r;
      if (GetCellRect(r, int(row), c) && r.Contains(inList)) sub = c;
    }
  }
  BeginEdit(int(row), int(sub), keys, &inList);
}
