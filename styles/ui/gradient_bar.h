// The gradient bar: a strip that shows a gradient's colour ramp with a
// marker under it for each colour stop. A marker is dragged along the bar
// to move its stop, a click on the bar between markers adds a stop of the
// colour there, a marker dragged off the bar (down) removes its stop while
// more than two remain, and so does Delete on the selected stop.
// GradientBarModel is the mapping between stops and
// pixels and the editing steps, without a toolkit; CGradientBar is the
// control, which sends wxEVT_GRADIENT_BAR_CHANGED when a drag or click
// changed the stops and wxEVT_GRADIENT_BAR_SELECTED when the selected stop
// changed.
#pragma once

#include <vector>

#include <wx/window.h>

#include "base/values/color.h"

class XColorButton;

struct GradientBarStop {
  CColor color;
  int ratio = 0;  // 0..255 along the bar
  bool operator==(const GradientBarStop& o) const { return color == o.color && ratio == o.ratio; }
};

class GradientBarModel {
 public:
  // Markers hang below the ramp; the ramp leaves half a marker at each end.
  static constexpr int kMarkerWidth = 9;
  static constexpr int kMarkerHeight = 10;

  void SetStops(std::vector<GradientBarStop> stops);
  const std::vector<GradientBarStop>& GetStops() const { return m_stops; }
  int GetSelected() const { return m_selected; }
  void Select(int index);
  void SetWidth(int width) { m_width = width; }

  int XFromRatio(int ratio) const;
  int RatioFromX(int x) const;
  // The colour of the ramp at a ratio (linear between the stops).
  CColor ColorAt(int ratio) const;
  // The stop whose marker holds x (markers below the ramp), -1 for none;
  // the selected one wins where markers overlap.
  int HitMarker(int x) const;

  // Moves stop `index` to the ratio at x; stops keep their order by ratio
  // (the moved stop passes its neighbours and stays selected). Answers the
  // stop's new index.
  // With `snap` (Shift held) the ratio goes to the nearest multiple of 8
  // (256 stands for 255).
  int MoveStop(int index, int x, bool snap = false);
  // A new stop at x with the ramp's colour there; it becomes selected.
  // None past the stop limit (-1).
  int AddStopAt(int x, bool snap = false);
  static int SnapRatio(int ratio);
  // Removes a stop while more than two remain.
  bool RemoveStop(int index);
  // SWF gradients hold at most this many stops (8 before SWF 8).
  static constexpr int kMaxStops = 15;
  static constexpr int kMaxStopsBeforeSwf8 = 8;
  void SetMaxStops(int limit) { m_maxStops = limit; }
  int GetMaxStops() const { return m_maxStops; }

 private:
  void Sort();
  std::vector<GradientBarStop> m_stops;
  int m_selected = -1;
  int m_width = 200;
  int m_maxStops = kMaxStops;
};

wxDECLARE_EVENT(wxEVT_GRADIENT_BAR_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_GRADIENT_BAR_SELECTED, wxCommandEvent);

class CGradientBar : public wxWindow {
 public:
  CGradientBar(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(180, 34));
  GradientBarModel& GetModel() { return m_model; }
  void SetStops(std::vector<GradientBarStop> stops);
  // The selected stop's colour (the colour picker beside the bar sets it).
  void SetSelectedColor(const CColor& color);

 private:
  void OnPaint(wxPaintEvent& e);
  void OnLeftDown(wxMouseEvent& e);
  void OnMotion(wxMouseEvent& e);
  void OnLeftUp(wxMouseEvent& e);
  void OnKeyDown(wxKeyEvent& e);
  void Send(const wxEventType& type);
  GradientBarModel m_model;
  int m_dragging = -1;
  bool m_changed = false;
};

// A colour button beside a bar for its selected stop: the button shows the
// stop's colour (greyed while no stop is selected), and a colour chosen in
// it becomes the stop's, which the bar reports as a change of its stops.
// The bar's events still reach the owner's handlers.
void LinkStopColourButton(CGradientBar* bar, XColorButton* button);
// Shows the selected stop's colour in the button (after the owner set the
// stops or the selection itself).
void ShowSelectedStopColour(CGradientBar& bar, XColorButton& button);
