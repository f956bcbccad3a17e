// CCursorCharButton: a push button that shows one character of a font as its
// face and opens a popup of the font's characters (codes 32 to 255 of the
// ANSI code page); the chosen one becomes its character and the parent
// hears of it as of a button click (and a list choice in the list look).
#pragma once

#include <wx/font.h>

#include "controls/dropdown_picker.h"
#include "controls/menu_button.h"
#include "shell/framework/timer.h"

// The popup's grid: 16 columns and 14 rows of cells for the codes 32 to
// 255, after a margin of half a cell at the left and top, and at the right
// a box with the character under the mouse (or the one the popup opened
// on) three times larger. The cell under the mouse lights and becomes the
// result; with the mouse off the grid the result is the first character
// again. A click takes the cell and tells the popup (its command).
class CCharChooserButton : public CXFlatButton, public XTimerBase {
 public:
  static constexpr int kFirst = 32, kColumns = 16, kRows = 14;
  // The size the popup gives the grid, in cells (the preview takes the
  // three columns right of the grid and the margins).
  static constexpr int kWidthInCells = 20, kHeightInCells = 15;
  static constexpr int kNormalHeight = 16;  // pixels, before fitting

  CCharChooserButton(wxWindow* parent, int id);

  using CXFlatButton::SetFont;
  // The font the characters come from: a vertical face's leading "@" is
  // dropped; null gives the default face, regular. The cells' fonts are
  // fitted again at the next paint.
  void SetFont(const wxFont* font);
  const wxFont& GetCharFont() const { return m_logFont; }
  void SetCellSize(int width, int height);
  int GetCellWidth() const { return m_cellW; }
  int GetCellHeight() const { return m_cellH; }
  // The character the popup opens on; the result starts as it.
  void SetInitialCode(int code);
  int GetInitialCode() const { return m_initial; }
  int GetResultCode() const { return m_result; }
  void SetResultCode(int code) { m_result = code; }
  // The code of the lit cell, -1 for none.
  int GetHotCode() const { return m_hot; }
  // The code the preview box shows now.
  int GetPreviewCode() const { return m_hot >= 0 ? m_hot : m_initial; }

  // The cell of column and row, in client coordinates.
  wxRect CellRect(int column, int row) const;
  wxRect PreviewRect() const;
  // The fonts of the cells and of the preview, made at the first paint.
  const wxFont& GetCellFont() const { return m_small; }
  const wxFont& GetPreviewFont() const { return m_big; }
  // The pixel height the cell font was fitted to (0 before).
  int GetCellFontHeight() const { return m_small.IsOk() ? m_fittedHeight : 0; }

  // The mouse moved over the grid: from now on the lit cell follows it.
  void StartTracking();
  // Lights the cell under a client point (none off the grid) and makes it
  // the result (the first character off the grid).
  void TrackCursor(const wxPoint& point);
  // Takes the cell a press or release at the client point falls on: a
  // point in the margin right of or below the grid, within half a cell,
  // gives the last column or row. False when no cell is there.
  bool PressAt(const wxPoint& point);

  void DrawItem(wxDC& dc, CRect rect, UINT state) override;
  bool OnTimer() override;

 private:
  int CodeOf(int column, int row) const { return kFirst + kColumns * row + column; }
  wxRect CellRectOf(int code) const;
  // Draws a cell or the preview into `dc`, or with no dc redraws its part
  // of the window at once.
  void DrawCell(wxDC* dc, int code, const wxRect& rect, bool hot);
  void DrawPreview(wxDC* dc, int code);
  // Fits the cell font to the widest and tallest characters.
  void MakeCellFonts(wxDC& dc);

  int m_cellW = 18;
  int m_cellH = 22;
  int m_hot = -1;
  int m_result = -1;
  int m_initial = -1;
  int m_lastPreview = -1;  // -2: draw it anew
  int m_hotColumn = -1, m_hotRow = -1;
  int m_pressedColumn = -1, m_pressedRow = -1;
  // Once a release has taken a cell the popup closes: the mouse no longer
  // moves the result.
  bool m_bTaken = false;
  wxFont m_logFont;
  wxFont m_small;
  wxFont m_big;
  int m_fittedHeight = 0;
};

// The character popup: the grid, below its opener. The opener gives it the
// font and the current character first and reads the result code after
// (-1: none), whatever the popup ended with.
class CCharChooserDlg : public DropdownButtonDlg {
 public:
  static constexpr int kPaletteId = 1295;
  explicit CCharChooserDlg(wxWindow* opener);
  // Before the popup runs: the grid's font (null: the default face) and
  // the character it opens on.
  void SetCharFont(const wxFont* font);
  void SetStartCode(int code);
  int GetStartCode() const { return m_nStart; }
  int GetResultCode() const { return m_pGrid ? m_pGrid->GetResultCode() : m_nStart; }
  // The grid, once the popup's window is made.
  CCharChooserButton* GetGrid() const { return m_pGrid; }

  void CreateControls() override;
  BOOL OnInitDialog() override;

 private:
  CCharChooserButton* m_pGrid = nullptr;
  wxFont m_font;
  bool m_bFont = false;
  int m_nStart = -1;
};

class CCursorCharButton : public CMenuButton {
 public:
  CCursorCharButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxSize(32, 28));
  // A byte of the ANSI code page.
  void SetChar(int code);
  int GetChar() const { return m_nChar; }
  // The font the character comes from (null: the system's font); the face
  // shows it at 16 pixels.
  void SetCharFont(const wxFont* font);
  const wxFont& GetCharFont() const { return m_source; }
  // The caption the character makes ("&" doubled so that it shows).
  static wxString CaptionOf(int code);
  void OnDrop() override;

 private:
  void UpdateCaption();
  int m_nChar = 0;
  wxFont m_source;
};
