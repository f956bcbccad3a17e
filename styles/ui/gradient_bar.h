// The gradient bar: a strip that shows a gradient's colour ramp with a
// marker under it for each colour stop. A marker is dragged along the bar
// to move its stop, a click on the bar between markers adds a stop of the
// colour there, a marker dragged past either end of the bar removes its
// stop while it is out there (the only stop is parked at that end instead),
// and Delete removes the selected stop while another remains.
// GradientBarModel is the mapping between stops and
// pixels and the editing steps, without a toolkit; CGradientBar is the
// control, which sends wxEVT_GRADIENT_BAR_CHANGED after every change of the
// stops (each step of a drag included, so that what shows the gradient
// follows it) and wxEVT_GRADIENT_BAR_SELECTED when the selected stop
// changed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/window.h>

#include "base/content/smart_handle.h"
#include "base/values/color.h"

class CGradient;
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
  // The bar's height: the markers hang from its bottom edge.
  void SetHeight(int height) { m_height = height; }

  int XFromRatio(int ratio) const;
  int RatioFromX(int x) const;
  // The colour of the ramp at a ratio (linear between the stops).
  CColor ColorAt(int ratio) const;
  // Where the ramp's colours come from: the colour at a position along the
  // ramp (0 its left end, 1 its right end). Without one the ramp mixes the
  // stops' colours as ColorAt does.
  void SetColourSource(std::function<CColor(double)> source) { m_colourSource = std::move(source); }
  // The ramp's colour in column x (columns left of the ramp take its left
  // end's); what a stop added there gets.
  CColor ColourAtX(int x) const;
  // The stop whose marker holds the point (x, y), -1 for none. A marker is
  // a pentagon hanging below the ramp, its tip at the stop's position;
  // where markers overlap the later stop wins.
  int HitMarker(int x, int y) const;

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
  // Removes a stop while another remains (the only stop stays).
  bool RemoveStop(int index);
  bool CanRemoveStop() const { return m_stops.size() > 1; }
  // SWF gradients hold at most this many stops (8 before SWF 8).
  static constexpr int kMaxStops = 15;
  static constexpr int kMaxStopsBeforeSwf8 = 8;
  void SetMaxStops(int limit) { m_maxStops = limit; }
  int GetMaxStops() const { return m_maxStops; }
  bool CanAddStop() const { return int(m_stops.size()) < m_maxStops; }

  // Black at 0 to white at 255, both opaque: what "Reset" gives back.
  static std::vector<GradientBarStop> DefaultStops();
  bool IsDefault() const { return m_stops == DefaultStops(); }
  // A stop's colour, and its position (the stops stay ordered; answers
  // the stop's new index, -1 for no such stop).
  bool SetStopColor(int index, const CColor& color);
  int SetStopRatio(int index, int ratio);

  // A drag of the selected stop: begun at x on its marker, the pointer at
  // x on `side` of the drop zone (-1 left of it, 0 in it, 1 right of it).
  // In the zone the stop follows the pointer, short of a stop that holds
  // an end; out of it the stop is taken off (its colour parked) and put
  // back at the pointer's ratio when the pointer returns, while the only
  // stop goes to the end instead. True when the stops changed.
  void BeginDrag(int x);
  bool DragTo(int x, int side, bool snap);
  // Ends the drag: a stop still parked stays deleted.
  void EndDrag() { m_parked.reset(); }
  bool IsParked() const { return m_parked.has_value(); }
  // The edge of the drop zone beyond the ramp's ends, in pixels.
  static constexpr int kZoneMargin = 10;
  // With the bar near a monitor's edge the pointer cannot pass the zone's
  // end there: while it is within a pixel of the ramp's ends the zone
  // stops one pixel inside the monitor (`monitorLeft` and `monitorRight`,
  // the monitor's first and last column in the bar's coordinates), so that
  // a stop pushed against the edge still leaves the bar.
  int SideOfZone(int x, int monitorLeft = -1000000, int monitorRight = 1000000) const;

 private:
  void Sort();
  int m_dragOffset = 0;
  std::optional<CColor> m_parked;
  std::vector<GradientBarStop> m_stops;
  int m_selected = -1;
  int m_width = 200;
  int m_height = 34;
  int m_maxStops = kMaxStops;
  std::function<CColor(double)> m_colourSource;
};

wxDECLARE_EVENT(wxEVT_GRADIENT_BAR_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_GRADIENT_BAR_SELECTED, wxCommandEvent);

// The undo labels of the bar's edits (`index` the stop's, or for an added
// stop the count of stops before it).
std::string GradientPointLabel(const char* action, int index);

// The pointer over a stop's marker and while a stop moves: an arrow
// above a marker with the ramp's directions beside it.
wxCursor MoveStopCursor();

class CGradientBar : public wxWindow {
 public:
  // Context menu commands.
  enum : int { kInsertPoint = 33901, kDeletePoint, kAdjustColor, kPointDetails, kReset };
  CGradientBar(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(180, 34));
  ~CGradientBar() override;
  GradientBarModel& GetModel() { return m_model; }
  // Shows `stops`; they become the shown gradient's stops.
  void SetStops(std::vector<GradientBarStop> stops);
  // The gradient the bar shows and edits. Editing the owner's gradient (the
  // default) the bar takes the handle and writes every change of the stops
  // into that gradient, so that every holder of the handle sees it; in copy
  // mode the bar copies the gradient (stops and settings) into a gradient
  // of its own, without a parent, and edits only that.
  void SetGradient(const CSmartHandle<CGradient>& gradient);
  // Copy mode; turning it on makes the bar's own copy the shown gradient.
  void SetEditCopy(bool on);
  const CSmartHandle<CGradient>& GetGradient() const { return m_gradient; }
  // The selected stop's colour (the colour picker beside the bar sets it).
  void SetSelectedColor(const CColor& color);
  // With it on, a click on the ramp opens the colour menu for the stop it
  // added, and a click on a marker (without a drag) opens it for that stop.
  void SetEditColourOnClick(bool on) { m_editColourOnClick = on; }
  // The colour menu for a stop (its "More Colors..." opens the full
  // picker); true when it took another colour.
  bool EditPointColour(int index) { return PickStopColour(index, false); }
  // A colour menu or picker of the bar is up.
  bool IsPicking() const { return m_bPicking; }
  // A window of the bar's own is up: a colour menu or picker, its context
  // menu, Point Details. A popup holding the bar leaves the mouse to it.
  bool IsShowingOwnWindow() const { return m_bPicking || m_bOwnWindowUp; }
  // The stop Delete and Backspace remove: the selected one, else the one
  // last clicked or dragged; -1 for none.
  int GetKeyStop() const;
  // The context menu's commands at a point of the bar.
  void RunCommand(int command, int x);
  // What the last change was, for the owner's undo entry ("Gradient point
  // 2 moved"); empty for a change without its own label.
  const std::string& GetChangeLabel() const { return m_label; }
  // The change being reported continues the gesture whose first change was
  // reported already (a later step of a drag): the owner applies it live
  // without an undo entry of its own, so that the gesture is one entry.
  bool IsContinuingGesture() const { return m_bContinuing; }

 private:
  void OnContextMenu(wxContextMenuEvent& e);
  bool m_editColourOnClick = false;
  bool m_bPicking = false;
  bool m_bOwnWindowUp = false;
  int m_keyStop = -1;
  bool m_dragged = false;
  int m_pressX = 0, m_pressY = 0;
  // No stop is selected any more (a press or drag ended); the owner hears.
  void LetGoOfStop();
  std::string m_label;
  void OnPaint(wxPaintEvent& e);
  void OnLeftDown(wxMouseEvent& e);
  void OnMotion(wxMouseEvent& e);
  void OnLeftUp(wxMouseEvent& e);
  void OnKeyDown(wxKeyEvent& e);
  void Send(const wxEventType& type);
  // The stops shown, read from the shown gradient; and written back to it.
  void ShowGradientStops();
  void WriteGradientStops();
  GradientBarModel m_model;
  CSmartHandle<CGradient> m_gradient;
  CSmartHandle<CGradient> m_copy;
  bool m_bEditCopy = false;
  int m_dragging = -1;
  // A change of the present press was reported, and the one being reported
  // continues it.
  bool m_bReported = false;
  bool m_bContinuing = false;
  // Reports a change of the present press: the first one opens the
  // owner's undo entry, the later ones continue it.
  void SendGestureChange();
  // The colour menu for a stop; with `inGesture` the colour taken is part
  // of the press that added the stop (no label and no undo entry of its
  // own).
  bool PickStopColour(int index, bool inGesture);
  // The stops and settings of the shown gradient are the default
  // gradient's (black to white, linear, padded, mixed in sRGB).
  bool ShowsDefaultGradient() const;
};

// A colour button beside a bar for its selected stop: the button shows the
// stop's colour (greyed while no stop is selected), and a colour chosen in
// it becomes the stop's, which the bar reports as a change of its stops.
// The bar's events still reach the owner's handlers.
void LinkStopColourButton(CGradientBar* bar, XColorButton* button);
// Shows the selected stop's colour in the button (after the owner set the
// stops or the selection itself).
void ShowSelectedStopColour(CGradientBar& bar, XColorButton& button);
