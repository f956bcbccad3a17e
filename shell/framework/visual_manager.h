// The program's look of the docking layer: panel captions with a title tab,
// grippers, caption buttons, tab fills, the dividers between docked panels
// and the collapse button of the main dividers.
#pragma once

#include <wx/colour.h>

#include "platform/types.h"

class wxDC;
class wxWindow;

// A colour at p percent, each channel limited to 255.
wxColour ColourAtPercent(const wxColour& c, int percent);
// The colour with its lightness raised to 0.4 when it is darker.
wxColour FlooredColour(const wxColour& c);
double Lightness(const wxColour& c);

class TessalVisualManager {
 public:
  static TessalVisualManager& Get();

  // Called when the system colours change.
  void OnUpdateSystemColors();
  const wxColour& Highlight() const { return m_highlight; }
  const wxColour& Face() const { return m_face; }

  // The panel caption: fill behind tabs, a title tab as wide as the text;
  // answers the title tab's rectangle.
  CRect DrawPanelCaption(wxDC& dc, const CRect& caption, const wxString& title, bool active);
  // The line that closes a panel caption's bottom edge on both sides of its
  // title tab, which stays open towards the panel below; in the colour of
  // the tab's own left and top edges, so that the frame runs on unbroken.
  void CloseCaptionBottom(wxDC& dc, const CRect& caption, const CRect& titleTab);
  const wxColour& CaptionBorder() const { return m_highlight; }
  // The gripper: staggered dark and light dots in shades of the colour
  // already behind them, over whole rows of three.
  void DrawGripper(wxDC& dc, const CRect& rect);
  // A caption button: the panel menu (a small triangle), close (a cross),
  // close an edit and go back out (a cross in a frame) or a report (a page
  // of lines).
  enum class CaptionGlyph { Menu, Close, CloseEdit, Report };
  void DrawCaptionButton(wxDC& dc, const CRect& rect, CaptionGlyph glyph, bool hot, bool pressed);
  // One tab of a tab strip, and the strip's background.
  void DrawTab(wxDC& dc, const CRect& rect, const wxString& text, bool active, bool hot);
  void FillBehindTabs(wxDC& dc, const CRect& rect, bool active);
  // The caption of a floating frame: a gradient towards the active or the
  // inactive caption colour.
  void DrawFloatingCaption(wxDC& dc, const CRect& rect, bool active);
  // A divider between docked panels, lighter towards the bottom of the
  // screen (`screenTop`, `screenBottom` and `workHeight` place it).
  void DrawSplitterBar(wxDC& dc, const CRect& rect, bool horizontal, int screenTop, int screenBottom,
                       int workHeight);
  // The same for `rect` of `window`, placed by where it is on the screen
  // and by the height of the work area of the monitor that shows it.
  void DrawSplitterBar(wxDC& dc, wxWindow* window, const CRect& rect, bool horizontal);
  // The collapse button of a main divider: shade by state (0 normal, 1 hot,
  // 2 pressed) and an arrow towards `direction` (0 left, 1 up, 2 right,
  // 3 down).
  void DrawCollapseButton(wxDC& dc, const CRect& rect, int state, int direction);
  // The brighten percentages of the collapse button by state.
  static int ButtonShadePercent(int state, bool darkScheme);

 private:
  TessalVisualManager();
  wxColour m_highlight;
  wxColour m_face;
};
