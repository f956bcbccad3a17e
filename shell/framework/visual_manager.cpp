#include "shell/framework/visual_manager.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

#include "shell/framework/flat.h"
#include "shell/framework/wx_convert.h"

namespace {

wxColour Sys(wxSystemColour c) { return wxSystemSettings::GetColour(c); }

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
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  auto ch = [&](double t) { return (unsigned char)std::lround(HueToRgb(p, q, t) * 255); };
  return wxColour(ch(h + 1.0 / 3), ch(h), ch(h - 1.0 / 3));
}

void GradientLine(wxDC& dc, const wxRect& r, const wxColour& a, const wxColour& b, bool horizontal) {
  dc.GradientFillLinear(r, a, b, horizontal ? wxEAST : wxSOUTH);
}

}  // namespace

wxColour ColourAtPercent(const wxColour& c, int percent) {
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
  if (l >= 0.4) return c;
  return HlsToRgb(h, 0.4, s);
}

TessalVisualManager& TessalVisualManager::Get() {
  static TessalVisualManager vm;
  return vm;
}

TessalVisualManager::TessalVisualManager() { OnUpdateSystemColors(); }

void TessalVisualManager::OnUpdateSystemColors() {
  CXFlatButton::ForgetDefaultAttributes();
  m_highlight = Sys(wxSYS_COLOUR_BTNHIGHLIGHT);
  m_face = Sys(wxSYS_COLOUR_BTNFACE);
}

void TessalVisualManager::FillBehindTabs(wxDC& dc, const CRect& rect, bool active) {
  const wxColour shadow = FlooredColour(Sys(wxSYS_COLOUR_3DDKSHADOW));
  const wxColour face = ColourAtPercent(Sys(wxSYS_COLOUR_BTNFACE), 80);
  GradientLine(dc, ToWx(rect), active ? shadow : face, active ? face : shadow, true);
}

CRect TessalVisualManager::DrawPanelCaption(wxDC& dc, const CRect& caption, const wxString& title, bool active) {
  FillBehindTabs(dc, caption, active);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  const int textWidth = dc.GetTextExtent(title).x;
  CRect tab = caption;
  tab.top = caption.top + 2;
  tab.right = std::min(caption.right - caption.Height() * 3 / 4, caption.left + textWidth + 2 * 4 + 4);
  tab.OffsetRect(-2, 0);
  if (tab.right < tab.left) tab.right = tab.left;
  const wxColour face = Sys(wxSYS_COLOUR_BTNFACE);
  GradientLine(dc, ToWx(CRect(tab.left + 1, tab.top + 1, tab.right - 1, tab.bottom)), face,
               ColourAtPercent(face, 120), true);
  dc.SetPen(wxPen(m_highlight));
  dc.DrawLine(tab.left, tab.bottom, tab.left, tab.top);
  dc.DrawLine(tab.left, tab.top, tab.right - 1, tab.top);
  dc.SetPen(wxPen(Sys(wxSYS_COLOUR_3DDKSHADOW)));
  dc.DrawLine(tab.right - 1, tab.top, tab.right - 1, tab.bottom);
  dc.SetTextForeground(Sys(wxSYS_COLOUR_BTNTEXT));
  const int y = tab.top + (tab.Height() - dc.GetCharHeight()) / 2;
  dc.DrawText(title, tab.left + 4, y);
  return tab;
}

void TessalVisualManager::DrawGripper(wxDC& dc, const CRect& r) {
  const wxColour bg = Sys(wxSYS_COLOUR_BTNFACE);
  const wxColour dark = ColourAtPercent(bg, 70), light = ColourAtPercent(bg, 130);
  for (int y = r.top + 1; y + 2 < r.bottom; y += 3) {
    for (int x = r.left + 1; x + 2 < r.right; x += 3) {
      dc.SetPen(wxPen(dark));
      dc.DrawPoint(x, y);
      dc.SetPen(wxPen(light));
      dc.DrawPoint(x + 1, y + 1);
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
    for (int y = c.y - 3; y <= c.y + 3; y += 2) dc.DrawLine(c.x - 3, y, c.x + 4, y);
  } else {
    for (int i = 0; i < 4; ++i) dc.DrawLine(c.x - 3 + i, c.y - 1 + i, c.x + 4 - i, c.y - 1 + i);
  }
}

void TessalVisualManager::DrawTab(wxDC& dc, const CRect& rect, const wxString& text, bool active, bool hot) {
  const wxColour face = Sys(wxSYS_COLOUR_BTNFACE);
  const wxColour top = active ? face : ColourAtPercent(face, 120);
  const wxColour bottom = active ? ColourAtPercent(face, 120) : face;
  GradientLine(dc, ToWx(rect), top, bottom, true);
  dc.SetPen(wxPen(active ? m_highlight : Sys(wxSYS_COLOUR_BTNSHADOW)));
  dc.DrawLine(rect.left, rect.bottom - 1, rect.left, rect.top);
  dc.DrawLine(rect.left, rect.top, rect.right - 1, rect.top);
  dc.SetPen(wxPen(Sys(wxSYS_COLOUR_3DDKSHADOW)));
  dc.DrawLine(rect.right - 1, rect.top, rect.right - 1, rect.bottom);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetTextForeground(Sys(hot && !active ? wxSYS_COLOUR_HOTLIGHT : wxSYS_COLOUR_BTNTEXT));
  dc.DrawText(text, rect.left + 6, rect.top + (rect.Height() - dc.GetCharHeight()) / 2 - 1);
}

void TessalVisualManager::DrawSplitterBar(wxDC& dc, const CRect& r, bool horizontal, int screenTop, int screenBottom,
                                          int workHeight) {
  if (workHeight <= 0) workHeight = 1;
  wxColour base = FlooredColour(ColourAtPercent(Sys(wxSYS_COLOUR_3DDKSHADOW), 100 + 15 * screenTop / workHeight));
  const wxColour light = Sys(wxSYS_COLOUR_3DLIGHT);
  dc.SetPen(*wxTRANSPARENT_PEN);
  if (horizontal) {
    const int n = r.Height() / 2;
    wxColour cur = base;
    for (int i = 0; i < n; ++i) {
      dc.SetBrush(wxBrush(i == 0 ? light : cur));
      dc.DrawRectangle(r.left, r.top + i, r.Width(), 1);
      dc.DrawRectangle(r.left, r.bottom - i - 1, r.Width(), 1);
      cur = ColourAtPercent(cur, 111);
    }
    if (r.Height() % 2) {
      dc.SetBrush(wxBrush(cur));
      dc.DrawRectangle(r.left, r.top + n, r.Width(), 1);
    }
  } else {
    wxColour second = FlooredColour(ColourAtPercent(Sys(wxSYS_COLOUR_3DDKSHADOW), 100 + 15 * screenBottom / workHeight));
    const int n = r.Width() / 2;
    wxColour a = second, b = base;
    for (int i = 0; i < n; ++i) {
      const wxColour s = i == 0 ? light : a, f = i == 0 ? light : b;
      GradientLine(dc, wxRect(r.left + i, r.top, 1, r.Height()), s, f, false);
      GradientLine(dc, wxRect(r.right - i - 1, r.top, 1, r.Height()), s, f, false);
      a = ColourAtPercent(a, 111);
      b = ColourAtPercent(b, 111);
    }
    if (r.Width() % 2) GradientLine(dc, wxRect(r.left + n, r.top, 1, r.Height()), a, b, false);
  }
}

int TessalVisualManager::ButtonShadePercent(int state, bool darkScheme) {
  static const int normal[] = {130, 140, 150};
  static const int dark[] = {150, 170, 190};
  state = std::clamp(state, 0, 2);
  return darkScheme ? dark[state] : normal[state];
}

void TessalVisualManager::DrawCollapseButton(wxDC& dc, const CRect& rect, int state, int direction) {
  static const bool darkScheme = Lightness(Sys(wxSYS_COLOUR_3DDKSHADOW)) < 0.35;
  const wxColour fill = ColourAtPercent(Sys(wxSYS_COLOUR_BTNFACE), ButtonShadePercent(state, darkScheme) - 30);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(fill));
  dc.DrawRectangle(ToWx(rect));
  const CPoint c = rect.CenterPoint();
  const int s = std::max(2, std::min(rect.Width(), rect.Height()) / 3);
  wxPen pens[2] = {wxPen(Sys(wxSYS_COLOUR_3DDKSHADOW)), wxPen(*wxBLACK)};
  for (int k = 0; k < 2; ++k) {
    dc.SetPen(pens[k]);
    const int o = k;  // the black stroke one pixel further along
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
