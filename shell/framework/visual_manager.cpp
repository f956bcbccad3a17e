/*
 * Paints panel captions, tabs, grippers, caption buttons, splitter bars and collapse buttons with
 * plain device-context calls. Shades are system colours scaled by ColourAtPercent; where the dark
 * shadow colour serves as a base for splitters and caption backgrounds, FlooredColour keeps it
 * from going too dark. The one shared object keeps just the highlight and face colours, and the
 * others are read where they are needed. DrawPanelCaption returns the tab it drew, which
 * CloseCaptionBottom takes to leave a gap under it.
 */
#include "shell/framework/visual_manager.h"

#include <wx/dc.h>
#include <wx/display.h>
#include <wx/window.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

#include "shell/framework/flat.h"
#include "shell/framework/wx_convert.h"

namespace {

wxColour Sys(wxSystemColour c) { return wxSystemSettings::GetColour(c); }

// Hue, lightness and saturation each come out between 0 and 1. Pure blue gives l = 0.5, s = 1 and
// h = 4 / 6. A grey would divide by zero further down, so it leaves early with h = s = 0.
void RgbToHls(const wxColour& c, double& h, double& l, double& s) {
  const double r = c.Red() / 255.0, g = c.Green() / 255.0, b = c.Blue() / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  l = (mx + mn) / 2;
  if (mx == mn) {
    h = s = 0;
    return;
  }
  const double d = mx - mn;
  s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  if (mx == r)
    h = (g - b) / d + (g < b ? 6 : 0);
  else if (mx == g)
    h = (b - r) / d + 2;
  else
    h = (r - g) / d + 4;
  h /= 6;
}

// One channel at hue t: it climbs from p to q in the first sixth of the circle, stays at q until
// the half, falls back by two thirds and then rests at p. Callers offset the hue by a third at
// most, so one step of 1 brings t into range.
double HueToRgb(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

wxColour HlsToRgb(double h, double l, double s) {
  if (s == 0) {
    const int v = int(std::lround(l * 255));
    return wxColour(v, v, v);
  }
  // q is the strongest channel and p the weakest, set evenly about l: l = 0.4 and s = 0.5 give 0.6
  // and 0.2.
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  auto ch = [&](double t) { return (unsigned char)std::lround(HueToRgb(p, q, t) * 255); };
  return wxColour(ch(h + 1.0 / 3), ch(h), ch(h - 1.0 / 3));
}

// Pixel rows and columns are filled rather than stroked so that they end
// exactly where the rectangle does.
void FillPixels(wxDC& dc, const wxColour& colour, const wxRect& r) {
  if (r.width <= 0 || r.height <= 0) return;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(colour));
  dc.DrawRectangle(r);
}

void GradientLine(wxDC& dc, const wxRect& r, const wxColour& a, const wxColour& b, bool horizontal) {
  dc.GradientFillLinear(r, a, b, horizontal ? wxEAST : wxSOUTH);
}

}  // namespace

wxColour ColourAtPercent(const wxColour& c, int percent) {
  // The product is cut to a whole number and each channel is capped on its own: 130 percent of 200
  // is 260, stored as 255. Black stays black whatever the percentage.
  auto ch = [&](int v) { return (unsigned char)std::min(255, v * percent / 100); };
  return wxColour(ch(c.Red()), ch(c.Green()), ch(c.Blue()));
}

double Lightness(const wxColour& c) {
  double h, l, s;
  RgbToHls(c, h, l, s);
  return l;
}

wxColour FlooredColour(const wxColour& c) {
  double h, l, s;
  RgbToHls(c, h, l, s);
  // Scaling cannot lighten black, so the lightness itself is raised, with hue and saturation kept:
  // black becomes (102, 102, 102).
  if (l >= 0.4) return c;
  return HlsToRgb(h, 0.4, s);
}

TessalVisualManager& TessalVisualManager::Get() {
  static TessalVisualManager vm;
  return vm;
}

TessalVisualManager::TessalVisualManager() { OnUpdateSystemColors(); }

// Has to run again when the system colours change, or the two kept here go stale.
void TessalVisualManager::OnUpdateSystemColors() {
  CXFlatButton::ForgetDefaultAttributes();
  m_highlight = Sys(wxSYS_COLOUR_BTNHIGHLIGHT);
  m_face = Sys(wxSYS_COLOUR_BTNFACE);
}

void TessalVisualManager::FillBehindTabs(wxDC& dc, const CRect& rect, bool active) {
  const wxColour shadow = FlooredColour(Sys(wxSYS_COLOUR_3DDKSHADOW));
  const wxColour face = ColourAtPercent(Sys(wxSYS_COLOUR_BTNFACE), 80);
  // An active caption runs from the shadow on the left to the face on the right, an inactive one
  // the other way.
  GradientLine(dc, ToWx(rect), active ? shadow : face, active ? face : shadow, true);
}

CRect TessalVisualManager::DrawPanelCaption(wxDC& dc, const CRect& caption, const wxString& title, bool active) {
  FillBehindTabs(dc, caption, active);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  const int textWidth = dc.GetTextExtent(title).x;
  CRect tab = caption;
  tab.top = caption.top + 2;
  // Text width plus 12 pixels, but short of the caption's end by three quarters of its height. For
  // a caption from 0 to 100, 20 high, with a title 60 wide, that is min(85, 72) = 72, and the
  // shift then puts the tab at -2 to 70.
  tab.right = std::min(caption.right - caption.Height() * 3 / 4, caption.left + textWidth + 2 * 4 + 4);
  tab.OffsetRect(-2, 0);
  if (tab.right < tab.left) tab.right = tab.left;
  // The tab's frame: the soft right edge in the frame's dark colour (the
  // highlight kept at the last colour update), the tab filled as an active
  // one inside it, the right edge again in the black-line colour from the
  // bottom up, then one stroke in the highlight colour up the right edge,
  // along the top and down the left edge.
  const wxColour dark = m_highlight, black = Sys(wxSYS_COLOUR_3DDKSHADOW), light = Sys(wxSYS_COLOUR_BTNHIGHLIGHT);
  const int right = tab.right - 1;
  FillPixels(dc, dark, wxRect(tab.right, tab.top + 3, 1, std::max(0, int(tab.Height()) - 6)));
  const wxColour face = Sys(wxSYS_COLOUR_BTNFACE);
  GradientLine(dc, ToWx(CRect(tab.left + 1, tab.top + 1, right, tab.bottom)), face, ColourAtPercent(face, 120), true);
  FillPixels(dc, black, wxRect(right, tab.top + 4, 1, std::max(0, int(tab.Height()) - 4)));
  FillPixels(dc, light, wxRect(right, tab.top, 1, std::min(4, int(tab.Height()))));
  FillPixels(dc, light, wxRect(tab.left, tab.top, std::max(0, right - int(tab.left)), 1));
  FillPixels(dc, light, wxRect(tab.left, tab.top, 1, tab.Height()));
  dc.SetTextForeground(Sys(wxSYS_COLOUR_BTNTEXT));
  const int y = tab.top + (tab.Height() - dc.GetCharHeight()) / 2;
  dc.DrawText(title, tab.left + 4, y);
  return tab;
}

void TessalVisualManager::CloseCaptionBottom(wxDC& dc, const CRect& caption, const CRect& titleTab) {
  if (caption.IsRectEmpty()) return;
  const int y = caption.bottom - 1;
  // The tab may stick out of the caption, as its left edge is shifted by two pixels. Clamped, a
  // tab from -2 to 70 on a caption from 0 to 100 leaves no left part and a right part from 70 to
  // 100. The second clamp starts at leftEnd so that the parts cannot overlap.
  const int leftEnd = std::clamp(int(titleTab.left), int(caption.left), int(caption.right));
  const int rightStart = std::clamp(int(titleTab.right), leftEnd, int(caption.right));
  FillPixels(dc, CaptionBorder(), wxRect(caption.left, y, leftEnd - caption.left, 1));
  FillPixels(dc, CaptionBorder(), wxRect(rightStart, y, caption.right - rightStart, 1));
}

void TessalVisualManager::DrawGripper(wxDC& dc, const CRect& rect) {
  // Whole rows of three only, so that the pattern ends on a full step.
  CRect r = rect;
  if (r.Width() <= 0 || r.Height() <= 0) return;
  r.bottom -= r.Height() % 3;
  // The dots are shades of whatever the caller painted behind them; a DC
  // that cannot be read back gets the face colour the docking windows use.
  wxColour bg;
  // Read before the first dot goes down, or a dot's own shade could be sampled.
  if (!dc.GetPixel(r.left + 3, r.top, &bg) || !bg.IsOk()) bg = Sys(wxSYS_COLOUR_BTNFACE);
  // Per row phase, the columns (k modulo 6) of dark and of light dots.
  static constexpr unsigned char kDark[6] = {0x03, 0x03, 0x00, 0x18, 0x18, 0x00};
  static constexpr unsigned char kLight[6] = {0x00, 0x04, 0x06, 0x00, 0x20, 0x30};
  const unsigned char* masks[2] = {kDark, kLight};
  const wxColour colours[2] = {ColourAtPercent(bg, 70), ColourAtPercent(bg, 130)};
  for (int shade = 0; shade < 2; ++shade) {
    dc.SetPen(wxPen(colours[shade]));
    for (int y = r.top; y < r.bottom; ++y) {
      const unsigned char mask = masks[shade][(y - r.top) % 6];
      if (!mask) continue;
      for (int k = 0; k < r.Width(); ++k)
        if (mask & (1u << (k % 6))) dc.DrawPoint(r.left + k, y);
    }
  }
}

void TessalVisualManager::DrawCaptionButton(wxDC& dc, const CRect& rect, CaptionGlyph glyph, bool hot, bool pressed) {
  if (hot || pressed) {
    dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(wxBrush(pressed ? ColourAtPercent(m_face, 90) : ColourAtPercent(m_face, 110)));
    dc.DrawRectangle(ToWx(rect));
  }
  dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNTEXT)));
  const CPoint c = rect.CenterPoint();
  if (glyph == CaptionGlyph::Close || glyph == CaptionGlyph::CloseEdit) {
    for (int d = -3; d <= 3; ++d) {
      dc.DrawPoint(c.x + d, c.y + d);
      dc.DrawPoint(c.x + d, c.y - d);
    }
    if (glyph == CaptionGlyph::CloseEdit) {
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(c.x - 6, c.y - 6, 13, 13);
    }
  } else if (glyph == CaptionGlyph::Report) {
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(c.x - 5, c.y - 6, 11, 13);
    // DrawLine leaves out its end point, so ending at +4 covers the seven pixels from -3 to +3;
    // the rows fall at -3, -1, 1 and 3.
    for (int y = c.y - 3; y <= c.y + 3; y += 2) dc.DrawLine(c.x - 3, y, c.x + 4, y);
  } else {
    // Rows of 7, 5, 3 and 1 pixels make a filled triangle pointing down.
    for (int i = 0; i < 4; ++i) dc.DrawLine(c.x - 3 + i, c.y - 1 + i, c.x + 4 - i, c.y - 1 + i);
  }
}

void TessalVisualManager::DrawTab(wxDC& dc, const CRect& rect, const wxString& text, bool active, bool hot) {
  const wxColour face = Sys(wxSYS_COLOUR_BTNFACE);
  const wxColour top = active ? face : ColourAtPercent(face, 120);
  const wxColour bottom = active ? ColourAtPercent(face, 120) : face;
  GradientLine(dc, ToWx(rect), top, bottom, true);
  dc.SetPen(wxPen(active ? m_highlight : Sys(wxSYS_COLOUR_BTNSHADOW)));
  // Drawn upward: the corner pixel left out here is the first of the top line, which in turn stops
  // short of the column the dark right edge takes.
  dc.DrawLine(rect.left, rect.bottom - 1, rect.left, rect.top);
  dc.DrawLine(rect.left, rect.top, rect.right - 1, rect.top);
  dc.SetPen(wxPen(Sys(wxSYS_COLOUR_3DDKSHADOW)));
  dc.DrawLine(rect.right - 1, rect.top, rect.right - 1, rect.bottom);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetTextForeground(Sys(hot && !active ? wxSYS_COLOUR_HOTLIGHT : wxSYS_COLOUR_BTNTEXT));
  dc.DrawText(text, rect.left + 6, rect.top + (rect.Height() - dc.GetCharHeight()) / 2 - 1);
}

void TessalVisualManager::DrawFloatingCaption(wxDC& dc, const CRect& rect, bool active) {
  // Both states start from the inactive colour at the left; just the right end tells them apart.
  GradientLine(dc, ToWx(rect), Sys(wxSYS_COLOUR_INACTIVECAPTION),
               Sys(active ? wxSYS_COLOUR_GRADIENTACTIVECAPTION : wxSYS_COLOUR_GRADIENTINACTIVECAPTION), true);
}

void TessalVisualManager::DrawSplitterBar(wxDC& dc, const CRect& r, bool horizontal, int screenTop, int screenBottom,
                                          int workHeight) {
  // Keeps the divisions below from dividing by zero. A bar starting at 540 on a height of 1080
  // gets 100 + 7 = 107 percent.
  if (workHeight <= 0) workHeight = 1;
  // Dividers lower on the screen are drawn lighter, up to 15 percent.
  const wxColour base =
      FlooredColour(ColourAtPercent(Sys(wxSYS_COLOUR_3DDKSHADOW), 100 + 15 * screenTop / workHeight));
  const wxColour light = Sys(wxSYS_COLOUR_3DLIGHT);
  dc.SetPen(*wxTRANSPARENT_PEN);
  // From both edges in towards the middle, each pair of lines lighter than
  // the one outside it; an odd middle line keeps the window's background.
  if (horizontal) {
    const int n = r.Height() / 2;
    wxColour cur = base;
    for (int i = 0; i < n; ++i) {
      const wxColour& c = i == 0 ? light : cur;
      FillPixels(dc, c, wxRect(r.left, r.top + i, r.Width(), 1));
      FillPixels(dc, c, wxRect(r.left, r.bottom - i - 1, r.Width(), 1));
      // Runs after the outermost pair too, so base itself is not drawn: with a base of 102 the
      // outer pair is light, the next is 113 and the one after that 125.
      cur = ColourAtPercent(cur, 111);
    }
  } else {
    // Each column runs from the shade of the divider's top on the screen to
    // that of its bottom.
    wxColour second = ColourAtPercent(base, 100 + 15 * screenBottom / workHeight);
    wxColour first = base;
    const int n = r.Width() / 2;
    for (int i = 0; i < n; ++i) {
      const wxColour& s = i == 0 ? light : second;
      const wxColour& f = i == 0 ? light : first;
      // With wxNORTH the first colour lies at the bottom and the second at the top, so s belongs
      // to the bar's lower end.
      dc.GradientFillLinear(wxRect(r.left + i, r.top, 1, r.Height()), s, f, wxNORTH);
      dc.GradientFillLinear(wxRect(r.right - i - 1, r.top, 1, r.Height()), s, f, wxNORTH);
      second = ColourAtPercent(second, 111);
      first = ColourAtPercent(first, 111);
    }
  }
}

void TessalVisualManager::DrawSplitterBar(wxDC& dc, wxWindow* window, const CRect& r, bool horizontal) {
  // What the window's erase leaves: the background under an odd middle line.
  FillPixels(dc, window->GetBackgroundColour(), ToWx(r));
  const wxRect screen(window->ClientToScreen(wxPoint(r.left, r.top)), wxSize(r.Width(), r.Height()));
  // The bar's middle chooses the display; if that point lies on none, the window does, and failing
  // that display 0 is used.
  int display = wxDisplay::GetFromPoint(wxPoint(screen.x + screen.width / 2, screen.y + screen.height / 2));
  if (display == wxNOT_FOUND) display = wxDisplay::GetFromWindow(window);
  const int height = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea().height;
  DrawSplitterBar(dc, r, horizontal, screen.y, screen.y + screen.height, height);
}

int TessalVisualManager::ButtonShadePercent(int state, bool darkScheme) {
  static const int normal[] = {130, 140, 150};
  static const int dark[] = {150, 170, 190};
  state = std::clamp(state, 0, 2);
  return darkScheme ? dark[state] : normal[state];
}

void TessalVisualManager::DrawCollapseButton(wxDC& dc, const CRect& rect, int state, int direction) {
  static const bool darkScheme = Lightness(Sys(wxSYS_COLOUR_3DDKSHADOW)) < 0.35;
  // Less 30, the three states give 100, 110 and 120 percent of the face colour, or 120, 140 and
  // 160 in a dark scheme.
  const wxColour fill = ColourAtPercent(Sys(wxSYS_COLOUR_BTNFACE), ButtonShadePercent(state, darkScheme) - 30);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(fill));
  dc.DrawRectangle(ToWx(rect));
  const CPoint c = rect.CenterPoint();
  // Half the arrow's long side: a 12 by 40 button gives 4, so the arrow spans 8 pixels. The
  // minimum of 2 keeps its shape on tiny buttons.
  const int s = std::max(2, std::min(rect.Width(), rect.Height()) / 3);
  wxPen pens[2] = {wxPen(Sys(wxSYS_COLOUR_3DDKSHADOW)), wxPen(*wxBLACK)};
  for (int k = 0; k < 2; ++k) {
    dc.SetPen(pens[k]);
    const int o = k;  // the black stroke one pixel further along
    // 0 points left, 1 up, 2 right and other values down; o moves the black stroke the way the
    // arrow points.
    switch (direction) {
      case 0:
        dc.DrawLine(c.x + s / 2 - o, c.y - s, c.x - s / 2 - o, c.y);
        dc.DrawLine(c.x - s / 2 - o, c.y, c.x + s / 2 - o, c.y + s);
        break;
      case 2:
        dc.DrawLine(c.x - s / 2 + o, c.y - s, c.x + s / 2 + o, c.y);
        dc.DrawLine(c.x + s / 2 + o, c.y, c.x - s / 2 + o, c.y + s);
        break;
      case 1:
        dc.DrawLine(c.x - s, c.y + s / 2 - o, c.x, c.y - s / 2 - o);
        dc.DrawLine(c.x, c.y - s / 2 - o, c.x + s, c.y + s / 2 - o);
        break;
      default:
        dc.DrawLine(c.x - s, c.y - s / 2 + o, c.x, c.y + s / 2 + o);
        dc.DrawLine(c.x, c.y + s / 2 + o, c.x + s, c.y - s / 2 + o);
        break;
    }
  }
}
