/*
 * Draws control parts in two steps: MapClassic turns class, part and state into classic frame
 * flags, and DrawBackground translates those into wxCONTROL_ flags for the native renderer. A
 * combination that MapClassic rejects, or a null window, draws nothing. Edit frames are painted
 * straight on the dc in system colours. DrawComboDropButton stands apart from this path and cuts
 * its own strip out of the caller's rectangle.
 */
#include "shell/framework/visual_style.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "shell/framework/flat.h"
#include "shell/framework/wx_convert.h"

namespace {

constexpr UINT DFCS_BUTTONPUSH = 0x10, DFCS_HOT = 0x1000, DFCS_PUSHED = 0x200, DFCS_INACTIVE = 0x100,
               DFCS_CHECKED = 0x400, DFCS_BUTTON3STATE = 0x8, DFCS_BUTTONRADIO = 0x4, DFCS_SCROLLCOMBOBOX = 0x1;

}  // namespace

bool IsThemeActive() { return true; }

bool CXStyle::IsThemed() const { return IsThemeActive(); }

bool CXStyle::MapClassic(Class cls, int part, int state, Classic& out) {
  out = Classic();
  switch (cls) {
    case kButton:
      out.type = 4;
      if (part == 1) {
        // Entry 0 is never read, because a state outside 1 to 5 becomes 1. States 1 and 5 share
        // 0x10; only defaultFrame tells them apart.
        static const UINT push[] = {0x10, 0x10, 0x1010, 0x210, 0x110, 0x10};
        if (state < 1 || state > 5) state = 1;
        out.state = push[state];
        out.defaultFrame = state == 5;
        return true;
      }
      if (part == 2) {
        // States 5 to 8 repeat 1 to 4 with the checked bit 0x400 added: state 6 gives 0x1404,
        // which is radio, hot and checked.
        static const UINT radio[] = {0x4, 0x4, 0x1004, 0x204, 0x104, 0x404, 0x1404, 0x604, 0x504};
        if (state < 1 || state > 8) state = 1;
        out.state = radio[state];
        return true;
      }
      if (part == 3) {
        // States 9 to 12 carry the three-state bit, so state 11 gives 0x8 | 0x200 = 0x208. An
        // unknown state ends as 0, the same as state 1.
        UINT s = state >= 9 && state <= 12 ? DFCS_BUTTON3STATE : 0;
        switch (state) {
          case 2: case 10: s |= DFCS_HOT; break;
          case 3: case 11: s |= DFCS_PUSHED; break;
          case 4: case 12: s |= DFCS_INACTIVE; break;
          case 5: s |= DFCS_CHECKED; break;
          case 6: s |= DFCS_CHECKED | DFCS_HOT; break;
          case 7: s |= DFCS_CHECKED | DFCS_PUSHED; break;
          case 8: s |= DFCS_CHECKED | DFCS_INACTIVE; break;
          default: break;
        }
        out.state = s;
        return true;
      }
      return false;
    case kToolbar:
      if (part != 1 && part != 2) return false;
      out.type = 4;
      switch (state) {
        case 2: out.state = 0x1010; break;
        case 3: out.state = 0x210; break;
        case 5: out.state = 0x410; break;
        case 6: out.state = 0x1410; break;
        // Still a successful mapping, since DrawBackground must go on to paint the drop arrow of
        // part 2.
        default: out.drawsNothing = true; break;
      }
      return true;
    case kCombo:
      if (part != 1) return false;
      out.type = 3;
      out.state = state == 2 ? 0x1001 : state == 3 ? 0x201 : state == 4 ? 0x101 : DFCS_SCROLLCOMBOBOX;
      return true;
    case kEdit:
      // An edit gets no flags; DrawBackground looks at the state itself.
      return part == 1;
  }
  return false;
}

void CXStyle::DrawBackground(wxDC& dc, int state, CRect& rect) {
  wxRendererNative& r = wxRendererNative::Get();
  // Taken before any DeflateRect below, so the drawing covers the full rectangle even when `rect`
  // comes back smaller.
  const wxRect wr = ToWx(rect);
  Classic c;
  if (!MapClassic(m_class, m_part, state, c) || !m_pWnd) return;
  int flags = 0;
  if (c.state & DFCS_HOT) flags |= wxCONTROL_CURRENT;
  if (c.state & DFCS_PUSHED) flags |= wxCONTROL_PRESSED;
  if (c.state & DFCS_INACTIVE) flags |= wxCONTROL_DISABLED;
  if (c.state & DFCS_CHECKED) flags |= wxCONTROL_CHECKED;
  switch (m_class) {
    case kButton:
      if (m_part == 1) {
        if (c.defaultFrame) flags |= wxCONTROL_ISDEFAULT;
        r.DrawPushButton(m_pWnd, dc, wr, flags);
      } else if (m_part == 2) {
        r.DrawRadioBitmap(m_pWnd, dc, wr, flags);
      } else {
        if (c.state & DFCS_BUTTON3STATE) flags |= wxCONTROL_UNDETERMINED;
        r.DrawCheckBox(m_pWnd, dc, wr, flags);
      }
      break;
    case kToolbar:
      if (!c.drawsNothing) {
        // A pressed or checked button is drawn as a push button, even when it is hot as well
        // (state 6); hot alone gets just the selection highlight.
        if (flags & (wxCONTROL_PRESSED | wxCONTROL_CHECKED))
          r.DrawPushButton(m_pWnd, dc, wr, flags);
        else
          r.DrawItemSelectionRect(m_pWnd, dc, wr, wxCONTROL_CURRENT);
      }
      if (m_part == 2) {
        const int w = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_pWnd);
        r.DrawDropArrow(m_pWnd, dc, wxRect(wr.GetRight() - w, wr.y, w, wr.height), flags);
      }
      if (c.drawsNothing && state == 1) rect.DeflateRect(2, 2);
      break;
    case kCombo:
      r.DrawComboBoxDropButton(m_pWnd, dc, wr, flags);
      break;
    case kEdit: {
      dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME)));
      dc.SetBrush(wxBrush(wxSystemSettings::GetColour(state == 4 ? wxSYS_COLOUR_BTNFACE : wxSYS_COLOUR_WINDOW)));
      dc.DrawRectangle(wr);
      rect.DeflateRect(2, 2);
      break;
    }
  }
}

void CXStyle::DrawText(wxDC& dc, int, const CString& text, bool grayed, const CRect& rect) {
  const wxColour old = dc.GetTextForeground();
  if (grayed) dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  dc.DrawLabel(ToWx(text), ToWx(rect), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  dc.SetTextForeground(old);
}

void DrawComboDropButton(wxDC& dc, int state, CRect& rect) {
  const int w = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
  const int cx = w > 0 ? w : 16;
  // The strip has to be taken before rect.right moves. With rect 0 to 100 across and a 16 pixel
  // button it spans 84 to 100, rect then ends at 84, and the arrow box runs from 89 to 96 around
  // the centre 92.
  CRect strip(rect.right - cx, rect.top, rect.right, rect.bottom);
  rect.right -= cx;
  const CPoint c = strip.CenterPoint();
  DrawArrowDown(dc, CRect(c.x - 3, c.y - 3, c.x + 4, c.y + 4), state == 4);
}
