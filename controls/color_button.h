// The colour controls every property panel and colour picker is built from:
// - XColorButton: a swatch holding one CColor, keeping linked edit fields
//   (red, green, blue, hex, alpha, hue, saturation, brightness) and the
//   colour slider and field in step with it; in split mode it shows an
//   initial colour in its left half.
// - CColorButtonWithDropdown: a swatch whose drop-down part (and command
//   2212) opens the full colour picker.
// - CColorPaletteButton: the grid of the 216 web-safe colours with a side
//   column of greys and primaries; the cell under the mouse is previewed in
//   a linked swatch and restored when the mouse leaves without a click.
// - MRUColorPaletteButton: a scrolling strip of the recently used colours
//   (or of the 27 basic colours).
#pragma once

#include <wx/control.h>
#include <wx/timer.h>

#include "base/values/color.h"
#include "controls/control_events.h"
#include "shell/framework/flat.h"

class CDataExchange;
class GradientSlider1D;
class GradientSlider2D;

// The command of a colour button's drop-down that opens the full picker.
inline constexpr int kIdMoreColors = 2212;

// The texts a swatch writes into its linked fields.
CString ColorFieldByte(BYTE v);        // "%d"
CString ColorFieldHex(COLORREF c);     // "%6.6X" of 0xRRGGBB
CString ColorFieldAlpha(int alpha);    // "%d" of alpha 0..255 as a rounded percentage
CString ColorFieldPercent(double v);   // "%.0lf"

class XColorButton : public CXFlatButton {
 public:
  XColorButton() = default;
  XColorButton(wxWindow* parent, int id, const wxString& label = wxString(), const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);

  CColor GetColor() const { return m_color; }
  // Copies the colour when it differs in any field (hue, saturation and
  // value included), then refreshes the linked fields and sliders.
  void SetColor(const CColor& colour);
  // Snapped to web-safe (when the option is on and basic colours is off);
  // nothing when the red, green, blue and alpha are unchanged.
  void SetColorAndAlpha(COLORREF colour, int alpha);
  void SetAlpha(int alpha);
  COLORREF GetCOLORREF() const { return m_color.GetCOLORREF(); }
  // Stores the initial colour and turns split mode on.
  void SetInitialColor(const CColor& colour);
  const CColor& GetInitialColor() const { return m_initial; }
  bool IsSplit() const { return m_split; }

  void LinkSliders(GradientSlider1D* slider, GradientSlider2D* field);
  bool AreSlidersLinked() const { return m_slider1D && m_slider2D; }
  void LinkRGBFields(wxWindow* red, wxWindow* green, wxWindow* blue, wxWindow* hex, wxWindow* alpha);
  void LinkHSBFields(wxWindow* hue, wxWindow* saturation, wxWindow* brightness);
  // Without basic colours, colours given as COLORREF are snapped when the
  // web-safe option is on.
  bool m_bBasicColors = false;

  void DrawFace(wxDC& dc, CRect& rect, UINT state) override;

 protected:
  void RefreshAll();
  void RefreshRGBFields();
  void RefreshHSBFields();
  void RefreshSliders();

  GradientSlider1D* m_slider1D = nullptr;
  GradientSlider2D* m_slider2D = nullptr;
  wxWindow* m_red = nullptr;
  wxWindow* m_green = nullptr;
  wxWindow* m_blue = nullptr;
  wxWindow* m_hex = nullptr;
  wxWindow* m_alpha = nullptr;
  wxWindow* m_hue = nullptr;
  wxWindow* m_saturation = nullptr;
  wxWindow* m_brightness = nullptr;
  CColor m_color{0, 255, 0, 255};
  CColor m_initial{0, 0, 0, 255};
  bool m_split = false;
};

// Binds a swatch by id: on save `value` takes the button's colour; on load
// a different value goes into the button.
// Draws a sunken one-pixel edge just inside `rect`, then shrinks `rect` to
// what the edge encloses.
void DrawSunkenEdge(wxDC& dc, CRect& rect);

void DDX_ColorButton(CDataExchange* pDX, int id, COLORREF& value);
void DDX_ColorButtonRGBA(CDataExchange* pDX, int id, CColor& value);

class CColorButtonWithDropdown : public XColorButton {
 public:
  CColorButtonWithDropdown(wxWindow* parent, int id, bool alphaEnabled, bool basicColors,
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
  void SetBasicColors(bool basic);
  // Opens the full picker; on OK takes its colour and tells the parent
  // (a button event of this control).
  void OnMoreColors();
  bool IsPickedInPicker() const { return m_bPickedInPicker; }
  bool IsAlphaEnabled() const { return m_bAlphaEnabled; }
  void OnDrop() override { OnMoreColors(); }

 protected:
  bool m_bPickedInPicker = false;

 private:
  bool m_bAlphaEnabled;
};

// The web-safe palette.
// The palette's colours: side column j (0..11) and grid cell (column 0..17,
// row 0..11), before web-safe snapping of the side column.
COLORREF PaletteSideColor(int j);
COLORREF PaletteGridColor(int column, int row);
// The window size at which the palette's cells are square (the frame takes
// 2 pixels each way).
CSize SnapPaletteSize(const CSize& window, bool shrink);
// A cell's rectangle inside the drawing rectangle; column -1 is the side
// column.
CRect PaletteCellRect(const CRect& draw, int column, int row);

class CColorPaletteButton : public wxControl, public CXFlat {
 public:
  CColorPaletteButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = 0);
  ~CColorPaletteButton() override;

  virtual void SetColor(COLORREF colour, bool force);
  virtual void SetCurrentColor(COLORREF colour, bool force);
  void SetLinkedSwatch(XColorButton* swatch);
  XColorButton* GetLinkedSwatch() const { return m_swatch; }
  COLORREF GetCurrentColor() const { return m_current; }
  COLORREF GetCommittedColor() const { return m_committed; }
  wxSize SnapSize(bool shrink) const;
  bool IsHovering() const { return m_hovering; }
  bool IsClicked() const { return m_clicked; }

  // Set by the parent before the first paint.
  bool m_bBasic = true;
  bool m_bFollowSwatch = true;
  bool m_bIgnoreNextRelease = false;

  // Mouse handling, also for simulated input.
  virtual void HandleMouseMove(const wxPoint& pt);
  void HandleLeftDown(const wxPoint& pt);
  virtual void HandleLeftUp(const wxPoint& pt);
  // One timer tick: reverts an unclicked preview when the mouse has left.
  virtual void HandleTick(bool cursorInside);

  void DrawItem(wxDC& dc, CRect rect, UINT state) override;

 protected:
  // The colour (and alpha) of the cell at a client point; false when none.
  virtual bool CellAt(const wxPoint& pt, COLORREF& colour, int& alpha) const;
  // Restores the committed colour after the mouse left.
  virtual void RestoreCommitted();
  void SendMouseOver(int hovering);
  // True while another window has the focus and it is a text field.
  bool IsFocusInTextEdit() const;
  COLORREF SelectedColor() const;
  void DrawCellFrames(wxDC& dc, const CRect& cell, const CRect& clip) const;

  XColorButton* m_swatch = nullptr;
  COLORREF m_current = 0;
  COLORREF m_committed = 0;
  bool m_clicked = false;
  bool m_hovering = false;
  bool m_mouseValid = false;
  wxPoint m_mouse;
  wxTimer m_timer;
};

class MRUColorPaletteButton : public CColorPaletteButton {
 public:
  MRUColorPaletteButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize);

  void SetColorAlpha(COLORREF colour, int alpha, bool force);
  void SetCurrentColorAlpha(COLORREF colour, int alpha, bool force);
  void SetAlpha(int alpha) { m_currentAlpha = m_committedAlpha = alpha; }
  int GetCurrentAlpha() const { return m_currentAlpha; }
  // The colour and alpha of cell i.
  COLORREF CellColor(int i) const;
  int CellAlpha(int i) const;
  int GetCount() const;
  // Sets the scroll range from the cell count (again after the list changed).
  void SetupScroll(int columnsWidth);
  void ScrollTo(int position);
  int GetScrollPosition() const { return m_scrollPos; }

  void HandleLeftUp(const wxPoint& pt) override;
  void HandleMouseMove(const wxPoint& pt) override;
  void DrawItem(wxDC& dc, CRect rect, UINT state) override;

  COLORREF m_background;
  int m_nCellSize = 0;
  int m_nRowStep = 0;
  bool m_bReleasedOutside = false;

 protected:
  bool CellAt(const wxPoint& pt, COLORREF& colour, int& alpha) const override;
  void RestoreCommitted() override;

 private:
  void OnScroll(wxScrollWinEvent& e);

  bool m_scrollSet = false;
  int m_scrollPos = 0;
  int m_scrollMax = 0;
  int m_scrollPage = 0;
  int m_currentAlpha = 255;
  int m_committedAlpha = 255;
  int m_rows = 0;
  bool m_inRelease = false;
};
