/*
 * Paints a 3 x 3 grid of handles and turns mouse positions into handle numbers. HandleAt maps a
 * point to a number and HandlePoint maps a number to a drawing point; both depend only on the size
 * passed in. OnPaint stores that size in m_layout once, and until then the mouse handlers use the
 * current client size. The mouse handlers and SetSelection only change m_hover or m_selection and
 * request a repaint; a click also notifies the parent.
 */
#include "controls/handles_ctrl.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

CHandlesCtrl::CHandlesCtrl(wxWindow* parent, int selection, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, wxID_ANY, pos, size, wxFULL_REPAINT_ON_RESIZE), m_selection(selection) {
  // wxAutoBufferedPaintDC needs this style: OnPaint covers the whole area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetMinSize(size);
  Bind(wxEVT_PAINT, &CHandlesCtrl::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CHandlesCtrl::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CHandlesCtrl::OnMotion, this);
  Bind(wxEVT_LEAVE_WINDOW, &CHandlesCtrl::OnLeave, this);
}

int CHandlesCtrl::HandleAt(int width, int height, int x, int y) {
  // The far edges count as inside, so x == width still falls in the last column.
  if (x < 0 || y < 0 || x > width || y > height) return 0;
  const int columns[3] = {width / 3, width * 2 / 3, width};
  const int rows[3] = {height / 3, height * 2 / 3, height};
  // A boundary belongs to the cell before it. With a width and height of 48 the cells end at 16,
  // 32 and 48, so (17, 40) is column 1, row 2 and gives 2 * 3 + 1 + 1 = 8.
  int column = 0, row = 0;
  while (column < 2 && x > columns[column]) ++column;
  while (row < 2 && y > rows[row]) ++row;
  return row * 3 + column + 1;
}

wxPoint CHandlesCtrl::HandlePoint(int width, int height, int n) {
  // The box inside the border; handles on its corners, edge middles and
  // centre.
  const int left = 3, top = 3, right = width - 4, bottom = height - 4;
  const int xs[3] = {left, (left + right) / 2, right};
  const int ys[3] = {top, (top + bottom) / 2, bottom};
  // Clamping keeps both indexes inside the arrays. In a 48 x 48 area n = 6 gives i = 5, so xs[2] =
  // 44 and ys[1] = 23.
  const int i = std::clamp(n, 1, 9) - 1;
  return wxPoint(xs[i % 3], ys[i / 3]);
}

// Unlike a click, this sends the parent no event.
void CHandlesCtrl::SetSelection(int handle) {
  if (handle == m_selection) return;
  m_selection = handle;
  Refresh(false);
  Update();
}

void CHandlesCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  if (m_layout.x < 0) m_layout = GetClientSize();
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const bool enabled = IsEnabled();
  const wxColour ink = wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
  dc.SetBackground(wxBrush(face));
  dc.Clear();
  const wxPoint topLeft = HandlePoint(m_layout.x, m_layout.y, 1);
  const wxPoint bottomRight = HandlePoint(m_layout.x, m_layout.y, 9);
  dc.SetPen(wxPen(ink));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // The corner points are both part of the box, hence the + 1.
  dc.DrawRectangle(topLeft.x, topLeft.y, bottomRight.x - topLeft.x + 1, bottomRight.y - topLeft.y + 1);
  for (int n = 1; n <= 9; ++n) {
    const wxPoint p = HandlePoint(m_layout.x, m_layout.y, n);
    // The handle under the mouse is red; the chosen one filled.
    if (n == m_hover && enabled) dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
    else if (n == m_selection || n == m_hover) dc.SetBrush(wxBrush(ink));
    else dc.SetBrush(wxBrush(face));
    dc.SetPen(wxPen(n == m_hover && enabled ? wxColour(255, 0, 0) : ink));
    dc.DrawRectangle(p.x - 2, p.y - 2, 5, 5);
  }
}

void CHandlesCtrl::OnLeftDown(wxMouseEvent& e) {
  e.Skip();
  if (!IsEnabled()) return;
  const wxSize s = m_layout.x < 0 ? GetClientSize() : m_layout;
  const int n = HandleAt(s.x, s.y, e.GetX(), e.GetY());
  // A click on the handle already chosen is not reported again.
  if (n == 0 || n == m_selection) return;
  m_selection = n;
  Refresh(false);
  wxCommandEvent chosen(wxEVT_BUTTON, kNotifyId);
  chosen.SetEventObject(this);
  chosen.SetInt(n);
  // Straight to the parent: the choice is the parent's to apply.
  if (GetParent()) GetParent()->GetEventHandler()->ProcessEvent(chosen);
}

void CHandlesCtrl::OnMotion(wxMouseEvent& e) {
  e.Skip();
  const wxSize s = m_layout.x < 0 ? GetClientSize() : m_layout;
  const int n = HandleAt(s.x, s.y, e.GetX(), e.GetY());
  if (!GetToolTipText().IsSameAs("Click to change transformation point's position"))
    SetToolTip("Click to change transformation point's position");
  if (n == m_hover) return;
  m_hover = n;
  Refresh(false);
}

void CHandlesCtrl::OnLeave(wxMouseEvent& e) {
  e.Skip();
  // m_hover returns to 0 here, otherwise the last handle would stay highlighted after the mouse
  // has gone.
  if (m_hover == 0) return;
  m_hover = 0;
  Refresh(false);
}
