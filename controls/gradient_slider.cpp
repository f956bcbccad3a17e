/*
 * Converts colours to marker positions and back for a one-axis slider and a two-axis field.
 * Channel reads a colour as 0..1 values and WithChannels builds one from them, so dragging and
 * painting share the same conversion. A drag turns the mouse point into a position, derives the
 * new colour from the current one, updates the linked controls and then notifies the parent. Links
 * run one way, from slider to field and from either to a swatch; carrying a change from the field
 * back to the slider is left to the parent.
 */
#include "controls/gradient_slider.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "controls/color_button.h"

wxDEFINE_EVENT(wxEVT_GSLIDER_MOVE, wxCommandEvent);

namespace {

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Clamps before the cast, which would otherwise wrap: 127.5 gives 128 and 300 gives 255.
BYTE Byte(double v) { return BYTE(std::lround(std::clamp(v, 0.0, 255.0))); }

CColor FromRgb(double r, double g, double b, BYTE alpha) {
  CColor c;
  c.SetRGB(Byte(r), Byte(g), Byte(b));
  c.SetAlpha(alpha);
  return c;
}

CColor FromHsv(double h, double s, double v, BYTE alpha) {
  CColor c;
  c.SetAlpha(alpha);
  // Hue 360 is hue 0.
  c.SetHSV(std::fmod(std::max(0.0, h), 360.0), Clamp01(s), Clamp01(v));
  return c;
}

// The two channels of the field for a mode: (x channel, y channel), channel
// indexes as the axis modes.
void FieldAxes(int mode, int& xAxis, int& yAxis) {
  // The field gets the other two channels of the slider's own colour model, RGB or HSV, so that
  // both controls together cover all three. Brightness falls to the default.
  switch (mode) {
    case kAxisRed: xAxis = kAxisBlue, yAxis = kAxisGreen; break;
    case kAxisGreen: xAxis = kAxisBlue, yAxis = kAxisRed; break;
    case kAxisBlue: xAxis = kAxisRed, yAxis = kAxisGreen; break;
    case kAxisHue: xAxis = kAxisSaturation, yAxis = kAxisBrightness; break;
    case kAxisSaturation: xAxis = kAxisHue, yAxis = kAxisBrightness; break;
    default: xAxis = kAxisHue, yAxis = kAxisSaturation; break;
  }
}

// One channel of a colour, 0..1.
double Channel(const CColor& c, int axis) {
  switch (axis) {
    case kAxisRed: return c.GetRed() / 255.0;
    case kAxisGreen: return c.GetGreen() / 255.0;
    case kAxisBlue: return c.GetBlue() / 255.0;
    case kAxisHue: return c.GetHue() / 360.0;
    case kAxisSaturation: return c.GetSaturation();
    default: return c.GetValue();
  }
}

// The colour with channels set: `values` holds a value 0..1 per axis mode,
// negative for "keep".
CColor WithChannels(const CColor& base, const double values[6]) {
  // One RGB entry is enough to select RGB, and HSV entries are then ignored, so a caller must not
  // mix them. Zero counts as set. With green at 0.5 on a base of (10, 20, 30), 127.5 rounds to 128
  // and the result is (10, 128, 30).
  bool rgb = false;
  for (int i = 0; i < 3; ++i) rgb |= values[i] >= 0;
  if (rgb) {
    auto pick = [&](int i, BYTE keep) { return values[i] >= 0 ? values[i] * 255.0 : double(keep); };
    return FromRgb(pick(0, base.GetRed()), pick(1, base.GetGreen()), pick(2, base.GetBlue()), base.GetAlpha());
  }
  const double h = values[3] >= 0 ? values[3] * 360.0 : base.GetHue();
  const double s = values[4] >= 0 ? values[4] : base.GetSaturation();
  const double v = values[5] >= 0 ? values[5] : base.GetValue();
  return FromHsv(h, s, v, base.GetAlpha());
}

void DrawMarkerTriangles(wxDC& dc, const wxSize& size, int y) {
  const wxSize m = GradientSlider1D::GetMarkerSize();
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  const int half = m.y / 2;
  const int w = m.x / 2;
  wxPoint left[3] = {wxPoint(0, y - half), wxPoint(w, y), wxPoint(0, y + half)};
  wxPoint right[3] = {wxPoint(size.x - 1, y - half), wxPoint(size.x - 1 - w, y), wxPoint(size.x - 1, y + half)};
  dc.DrawPolygon(3, left);
  dc.DrawPolygon(3, right);
}

}  // namespace

double SliderPosition(int mode, const CColor& colour) { return Clamp01(Channel(colour, mode)); }

CColor SliderColor(int mode, const CColor& base, double t) {
  double v[6] = {-1, -1, -1, -1, -1, -1};
  v[std::clamp(mode, 0, 5)] = Clamp01(t);
  return WithChannels(base, v);
}

void FieldPosition(int mode, const CColor& colour, double& x, double& y) {
  int xa = 0, ya = 0;
  FieldAxes(mode, xa, ya);
  x = Clamp01(Channel(colour, xa));
  y = Clamp01(Channel(colour, ya));
}

CColor FieldColor(int mode, const CColor& base, double x, double y) {
  int xa = 0, ya = 0;
  FieldAxes(mode, xa, ya);
  double v[6] = {-1, -1, -1, -1, -1, -1};
  v[xa] = Clamp01(x);
  v[ya] = Clamp01(y);
  // In the HSV modes the slider's channel is filled in too; in the RGB modes it stays -1 and
  // WithChannels keeps it from base. The mode indexes v unclamped here, so callers must pass 0..5,
  // as SetAxis ensures for the controls.
  if (mode >= kAxisHue) v[mode] = Channel(base, mode);
  return WithChannels(base, v);
}

// ---------------------------------------------------------------------------

GradientSlider1D::GradientSlider1D(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS) {
  // wxAutoBufferedPaintDC needs this background style, and with it OnPaint has to fill the whole
  // client area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &GradientSlider1D::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &GradientSlider1D::OnMouse, this);
  Bind(wxEVT_MOTION, &GradientSlider1D::OnMouse, this);
  Bind(wxEVT_LEFT_UP, &GradientSlider1D::OnMouse, this);
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
    wxCommandEvent e(wxEVT_CONTROL_DOUBLE_CLICKED, GetId());
    e.SetEventObject(this);
    ProcessWindowEvent(e);
  });
  // wxWidgets requires this handler of a window that captures the mouse. The drag ends by itself,
  // since OnMouse tests HasCapture.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  m_position = SliderPosition(m_mode, m_color);
}

void GradientSlider1D::SetColor(const CColor& colour, bool redraw, bool keepPosition) {
  if (colour == m_color) return;
  m_color = colour;
  if (!keepPosition) m_position = SliderPosition(m_mode, m_color);
  if (redraw) {
    Refresh();
    if (m_swatch) m_swatch->SetColor(m_color);
    if (m_field) m_field->SetColor(m_color, true);
  }
}

// The linked field is not told of the new axis. The owner has to call SetAxis on both, or their
// channels no longer complement each other.
void GradientSlider1D::SetAxis(int mode) {
  m_mode = std::clamp(mode, 0, 5);
  m_position = SliderPosition(m_mode, m_color);
  Refresh();
}

// The field is not owned and must stay valid while linked. It takes on the slider's colour at
// once; null unlinks it.
void GradientSlider1D::LinkField(GradientSlider2D* field) {
  m_field = field;
  if (m_field) m_field->SetColor(m_color, true);
}

void GradientSlider1D::LinkSwatch(XColorButton* swatch) {
  m_swatch = swatch;
  if (m_swatch) m_swatch->SetColor(m_color);
}

void GradientSlider1D::MoveTo(int y) {
  const wxSize s = GetClientSize();
  const int half = GetMarkerSize().y / 2;
  // Has to match the bar OnPaint draws. At height 160 that is rows 5 to 154, a span of 149: y 5
  // gives 1, y 154 gives 0, and points beyond are clamped.
  const int span = std::max(1, s.y - 2 * half - 1);
  m_position = Clamp01(1.0 - double(y - half) / span);
  const CColor c = SliderColor(m_mode, m_color, m_position);
  // The position is not recomputed from the new colour. At the top of the hue axis hue 360 becomes
  // 0, and recomputing would throw the marker to the bottom.
  m_color = c;
  Refresh();
  if (m_swatch) m_swatch->SetColor(m_color);
  if (m_field) m_field->SetColor(m_color, true);
  // Sent last, so that a handler reading the colour finds this control and the linked ones already
  // updated.
  wxCommandEvent e(wxEVT_GSLIDER_MOVE, GetId());
  e.SetEventObject(this);
  if (GetParent()) GetParent()->ProcessWindowEvent(e);
}

void GradientSlider1D::OnMouse(wxMouseEvent& e) {
  if (e.LeftDown()) {
    SetFocus();
    // Capturing lets the drag go on outside the control, where MoveTo clamps. The HasCapture tests
    // below ignore drags that began in another window.
    CaptureMouse();
    MoveTo(e.GetY());
  } else if (e.Dragging() && HasCapture()) {
    MoveTo(e.GetY());
  } else if (e.LeftUp() && HasCapture()) {
    ReleaseMouse();
  }
}

void GradientSlider1D::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize s = GetClientSize();
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  const wxSize m = GetMarkerSize();
  const int half = m.y / 2;
  const int left = m.x / 2 + 1, right = s.x - m.x / 2 - 1;
  const int top = half, bottom = s.y - half - 1;
  if (right <= left || bottom <= top) return;
  for (int y = top; y <= bottom; ++y) {
    const double t = 1.0 - double(y - top) / std::max(1, bottom - top);
    const CColor c = SliderColor(m_mode, m_color, t);
    dc.SetPen(wxPen(wxColour(c.GetRed(), c.GetGreen(), c.GetBlue())));
    dc.DrawLine(left, y, right, y);
  }
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(left - 1, top - 1, right - left + 2, bottom - top + 3);
  DrawMarkerTriangles(dc, s, top + int(std::lround((1.0 - m_position) * (bottom - top))));
}

// ---------------------------------------------------------------------------

GradientSlider2D::GradientSlider2D(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &GradientSlider2D::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &GradientSlider2D::OnMouse, this);
  Bind(wxEVT_MOTION, &GradientSlider2D::OnMouse, this);
  Bind(wxEVT_LEFT_UP, &GradientSlider2D::OnMouse, this);
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
    wxCommandEvent e(wxEVT_CONTROL_DOUBLE_CLICKED, GetId());
    e.SetEventObject(this);
    ProcessWindowEvent(e);
  });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  FieldPosition(m_mode, m_color, m_x, m_y);
}

void GradientSlider2D::SetColor(const CColor& colour, bool redraw) {
  if (colour == m_color) return;
  m_color = colour;
  FieldPosition(m_mode, m_color, m_x, m_y);
  if (redraw) Refresh();
  // Unlike the slider's SetColor, this reaches the swatch even without redraw. The swatch's alpha
  // goes onto a copy, so m_color keeps its own.
  if (m_swatch) {
    CColor c = m_color;
    c.SetAlpha(m_swatch->GetColor().GetAlpha());
    m_swatch->SetColor(c);
  }
}

void GradientSlider2D::SetAxis(int mode) {
  m_mode = std::clamp(mode, 0, 5);
  FieldPosition(m_mode, m_color, m_x, m_y);
  Refresh();
}

void GradientSlider2D::LinkSwatch(XColorButton* swatch) {
  m_swatch = swatch;
  if (m_swatch) {
    CColor c = m_color;
    c.SetAlpha(m_swatch->GetColor().GetAlpha());
    m_swatch->SetColor(c);
  }
}

void GradientSlider2D::MoveTo(const wxPoint& pt) {
  const wxSize s = GetClientSize();
  // The inverse of the marker placement in OnPaint, inside a one-pixel frame. At width 256 the
  // divisor is 253, so x 1 gives 0 and x 254 gives 1.
  m_x = Clamp01(double(pt.x - 1) / std::max(1, s.x - 3));
  m_y = Clamp01(1.0 - double(pt.y - 1) / std::max(1, s.y - 3));
  m_color = FieldColor(m_mode, m_color, m_x, m_y);
  Refresh();
  if (m_swatch) {
    CColor c = m_color;
    c.SetAlpha(m_swatch->GetColor().GetAlpha());
    m_swatch->SetColor(c);
  }
  Notify();
}

void GradientSlider2D::Notify() {
  wxCommandEvent e(wxEVT_GSLIDER_MOVE, GetId());
  e.SetEventObject(this);
  if (GetParent()) GetParent()->ProcessWindowEvent(e);
}

void GradientSlider2D::OnMouse(wxMouseEvent& e) {
  if (e.LeftDown()) {
    SetFocus();
    CaptureMouse();
    MoveTo(e.GetPosition());
  } else if (e.Dragging() && HasCapture()) {
    MoveTo(e.GetPosition());
  } else if (e.LeftUp() && HasCapture()) {
    ReleaseMouse();
  }
}

void GradientSlider2D::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize s = GetClientSize();
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  const int w = s.x - 2, h = s.y - 2;
  if (w <= 0 || h <= 0) return;
  // The picture depends on size, mode and this channel alone, because FieldColor replaces the
  // other two at each pixel. Moving the marker with the held channel unchanged therefore reuses
  // it; at 256 by 240 a rebuild computes 60452 colours.
  const double held = Channel(m_color, m_mode);
  if (!m_cache.IsOk() || m_cache.GetWidth() != w || m_cache.GetHeight() != h || m_cacheMode != m_mode ||
      m_cacheHeld != held) {
    // The buffer need not be cleared, as the loops write three bytes for each pixel, row by row
    // from the top, in wxImage's RGB order.
    m_cache.Create(w, h, false);
    unsigned char* p = m_cache.GetData();
    for (int y = 0; y < h; ++y) {
      const double fy = 1.0 - double(y) / std::max(1, h - 1);
      for (int x = 0; x < w; ++x) {
        const CColor c = FieldColor(m_mode, m_color, double(x) / std::max(1, w - 1), fy);
        *p++ = c.GetRed();
        *p++ = c.GetGreen();
        *p++ = c.GetBlue();
      }
    }
    m_cacheMode = m_mode;
    m_cacheHeld = held;
  }
  dc.DrawBitmap(wxBitmap(m_cache), 1, 1);
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, s.x, s.y);
  // The marker: a small ring, white on dark colours and black on light ones.
  const int mx = 1 + int(std::lround(m_x * (w - 1)));
  // Rows count downwards while m_y counts up, hence the 1 - m_y: with h at 238, m_y 1 lands on row
  // 1 and m_y 0 on row 238.
  const int my = 1 + int(std::lround((1.0 - m_y) * (h - 1)));
  dc.SetPen(m_color.GetValue() > 0.6 ? *wxBLACK_PEN : *wxWHITE_PEN);
  dc.DrawCircle(mx, my, 5);
}
