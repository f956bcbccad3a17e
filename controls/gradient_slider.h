// The colour slider (one axis) and colour field (the other two axes) of the
// full colour picker. The axis mode chooses which of red, green, blue, hue,
// saturation and brightness the slider runs along; the field shows the
// remaining two with the slider's channel held. Both send
// wxEVT_GSLIDER_MOVE (id = the control's id) to their parent while the
// user drags them; the parent reads the control's colour.
#pragma once

#include <wx/control.h>
#include <wx/event.h>
#include <wx/image.h>

#include "base/values/color.h"
#include "controls/control_events.h"

class XColorButton;
class GradientSlider2D;

wxDECLARE_EVENT(wxEVT_GSLIDER_MOVE, wxCommandEvent);

// Axis modes.
enum GradientAxis { kAxisRed = 0, kAxisGreen, kAxisBlue, kAxisHue, kAxisSaturation, kAxisBrightness };

// The slider's position for a colour on its axis, 0 (bottom) to 1 (top).
double SliderPosition(int mode, const CColor& colour);
// The colour at slider position `t` (0..1) on the axis, the other channels
// kept from `base`.
CColor SliderColor(int mode, const CColor& base, double t);
// The field's point for a colour, x and y from 0 to 1 (y = 1 at the top).
void FieldPosition(int mode, const CColor& colour, double& x, double& y);
// The colour at field point (x, y), the slider's channel kept from `base`.
CColor FieldColor(int mode, const CColor& base, double x, double y);

class GradientSlider1D : public wxControl {
 public:
  GradientSlider1D(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

  const CColor& GetColor() const { return m_color; }
  // Nothing when equal; else stores it (and the marker follows unless
  // `keepPosition`); with `redraw` repaints and passes the colour to the
  // linked swatch and field.
  void SetColor(const CColor& colour, bool redraw, bool keepPosition = false);
  void SetAxis(int mode);
  int GetAxis() const { return m_mode; }
  void LinkField(GradientSlider2D* field);
  void LinkSwatch(XColorButton* swatch);
  // Marker width and height.
  static wxSize GetMarkerSize() { return wxSize(12, 10); }
  // The marker's position, 0..1.
  double GetPosition() const { return m_position; }
  // Moves the marker to the client y coordinate as a drag does.
  void MoveTo(int y);

 private:
  void OnPaint(wxPaintEvent&);
  void OnMouse(wxMouseEvent& e);
  wxSize DoGetBestSize() const override { return wxSize(24, 160); }

  CColor m_color;
  int m_mode = kAxisBrightness;
  double m_position = 0;
  GradientSlider2D* m_field = nullptr;
  XColorButton* m_swatch = nullptr;
};

class GradientSlider2D : public wxControl {
 public:
  GradientSlider2D(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

  const CColor& GetColor() const { return m_color; }
  // Nothing when equal; else stores it, repaints with `redraw` and passes
  // it to the linked swatch keeping the swatch's alpha.
  void SetColor(const CColor& colour, bool redraw);
  void SetAxis(int mode);
  int GetAxis() const { return m_mode; }
  void LinkSwatch(XColorButton* swatch);
  // Picks the colour at a client point as a drag does.
  void MoveTo(const wxPoint& pt);

 private:
  void OnPaint(wxPaintEvent&);
  void OnMouse(wxMouseEvent& e);
  wxSize DoGetBestSize() const override { return wxSize(256, 240); }
  void Notify();

  CColor m_color;
  int m_mode = kAxisBrightness;
  double m_x = 0, m_y = 0;
  XColorButton* m_swatch = nullptr;
  // The picture for the held channel, rebuilt when it or the size changes.
  wxImage m_cache;
  int m_cacheMode = -1;
  double m_cacheHeld = -1;
};
