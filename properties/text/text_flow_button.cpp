/*
 * A small drop-down button for one of four text flows, drawn as a picture of three lines with an
 * arrow head. The flow number ties the parts together: it indexes the description used for the
 * tool tip and the choices, and it selects the geometry in Paint. Odd flows are vertical, and -1
 * stands for an undetermined flow.
 */
#include "properties/text/text_flow_button.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/settings.h>

namespace {

const char* const kFlowTexts[] = {
    "Text flows left to right across line and lines flow top to bottom",
    "Text flows top to bottom across line and lines flow right to left",
    "Text flows right to left across line and lines flow top to bottom",
    "Text flows top to bottom across line and lines flow left to right",
};

}  // namespace

CTextFlowButton::CTextFlowButton(wxWindow* parent, int id) : CDropChoiceButton(parent, id, wxSize(34, 22)) {
  SetValue(0);
}

const char* CTextFlowButton::FlowText(int flow) { return flow >= 0 && flow <= 3 ? kFlowTexts[flow] : ""; }

void CTextFlowButton::SetValue(int flow) {
  CDropChoiceButton::SetValue(flow >= 0 && flow <= 3 ? flow : -1);
  // Reads the value back after the range check, so a flow such as 7 clears the tool tip.
  SetToolTip(GetValue() >= 0 ? wxString(FlowText(GetValue())) : wxString());
}

std::vector<std::pair<int, wxString>> CTextFlowButton::Choices() const {
  std::vector<std::pair<int, wxString>> out;
  for (int flow = 0; flow < 4; ++flow) out.emplace_back(flow, FlowText(flow));
  return out;
}

void CTextFlowButton::Paint(wxDC& dc, const wxSize& s) {
  PaintFace(dc, s);
  const wxColour ink = IsEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                   : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  const int flow = GetValue();
  // Three lines of text in the square left of the arrow: across for the
  // horizontal flows, down for the vertical ones; the first line is drawn
  // heavier, an arrow head on it shows where the text runs.
  const int left = 4, top = 4, size = std::min(s.x - 14, s.y - 8);
  // With -1 the button shows just its face and the corner arrow.
  if (flow >= 0) {
    const bool vertical = flow % 2 == 1;
    for (int line = 0; line < 3; ++line) {
      // Vertical lines follow each other right to left (1) or left to right (3).
      const int index = flow == 1 ? 2 - line : line;
      // In an area of 34 by 22 the size is 14, so the lines lie at 5, 11 and 17; flow 1 takes them
      // as 17, 11, 5.
      const int at = (vertical ? left : top) + 1 + index * (size - 2) / 2;
      dc.SetPen(wxPen(ink, line == 0 ? 2 : 1));
      if (vertical) dc.DrawLine(at, top, at, top + size);
      else dc.DrawLine(left, at, left + size, at);
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ink));
    const int first = (flow == 1 ? left + size - 1 : flow == 3 ? left + 1 : top + 1);
    wxPoint head[3];
    if (flow == 0) {
      // With size 14 the tip is at x 19, one pixel past the line's end, and the base at x 15, from
      // y 2 to 8.
      head[0] = wxPoint(left + size + 1, first), head[1] = wxPoint(left + size - 3, first - 3),
      head[2] = wxPoint(left + size - 3, first + 3);
    } else if (flow == 2) {
      head[0] = wxPoint(left - 1, first), head[1] = wxPoint(left + 3, first - 3), head[2] = wxPoint(left + 3, first + 3);
    } else {
      head[0] = wxPoint(first, top + size + 1), head[1] = wxPoint(first - 3, top + size - 3),
      head[2] = wxPoint(first + 3, top + size - 3);
    }
    dc.DrawPolygon(3, head);
  }
  PaintCornerArrow(dc, s);
}
