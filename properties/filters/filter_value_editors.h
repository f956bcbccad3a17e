// The editors of the two filter values that are more than a number: a
// gradient filter's colour stops and a convolution filter's matrix.
// - CFilterGradientEditor: the gradient bar (click to add a stop, drag a
//   marker to move it, drag it off the bar or press Delete to remove it)
//   with the colour button of the selected stop beside it (colour and
//   opacity).
// - CFilterMatrixEditor: "Columns" and "Rows" (offered 1 to 5, any count
//   up to 255 typed) over a grid of one field per entry.
// Each sends wxEVT_FILTER_VALUE_EDITED once per finished edit (a drag, a
// click, a colour chosen, a field taken); GetValue then gives the value
// edited. The windowless steps below are what they do to a value.
// Both the effect panel's Filter page and the Filters panel make, fill and
// read them through MakeFilterValueEditor, PutFilterValue and
// EditedFilterValue.
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/panel.h>

#include "imaging/filter_properties.h"
#include "styles/ui/gradient_bar.h"

class CColorMenuButton;
class CGradientBar;
class wxComboBox;
class wxFlexGridSizer;
class wxStaticText;
class wxString;
class wxTextCtrl;

namespace filter_edit {

// The stops a gradient value holds, in its order (ratios clamped to
// 0..255; colours 0xAARRGGBB).
std::vector<GradientBarStop> StopsOf(const SFilterValue& gradient);
// The gradient value of `stops`, in the bar's order.
SFilterValue GradientOf(const std::vector<GradientBarStop>& stops);

// The largest count of columns or rows (the SWF record holds a byte).
inline constexpr int kMaxMatrixSide = 255;
// The matrix resized: entries keep their column and row, new ones are 0.
// Counts are clamped to 1..kMaxMatrixSide.
SFilterValue Resized(const SFilterValue& matrix, int columns, int rows);
// The matrix with the entry of `column` and `row` set; unchanged outside.
SFilterValue WithEntry(const SFilterValue& matrix, int column, int row, double value);
// A count typed into "Columns" or "Rows": a whole number 1..kMaxMatrixSide.
bool ReadCount(const wxString& text, int& count);
// An entry typed into a cell: a finite number.
bool ReadEntry(const wxString& text, double& value);

}  // namespace filter_edit

wxDECLARE_EVENT(wxEVT_FILTER_VALUE_EDITED, wxCommandEvent);

class CFilterGradientEditor : public wxPanel {
 public:
  enum : int { kBarId = 1, kColourId = 2 };
  explicit CFilterGradientEditor(wxWindow* parent);
  // Shows a value; a drag under way keeps its stops.
  void SetValue(const SFilterValue& gradient);
  SFilterValue GetValue() const;
  CGradientBar* GetBar() const { return m_bar; }
  CColorMenuButton* GetColourButton() const { return m_colour; }

 private:
  void Edited();
  CGradientBar* m_bar = nullptr;
  CColorMenuButton* m_colour = nullptr;
};

class CFilterMatrixEditor : public wxPanel {
 public:
  enum : int { kColumnsId = 1, kRowsId = 2 };
  // Cells beyond this many columns or rows are kept but not shown.
  static constexpr int kMaxShown = 15;
  explicit CFilterMatrixEditor(wxWindow* parent);
  void SetValue(const SFilterValue& matrix);
  SFilterValue GetValue() const { return m_value; }
  wxComboBox* GetCountField(bool rows) const { return rows ? m_rows : m_columns; }
  // The field of an entry; null when it is not shown.
  wxTextCtrl* GetCell(int column, int row) const;

 private:
  void BuildCells();
  void PutCells();
  void TakeCount(bool rows);
  void TakeCell(int column, int row);
  void Edited(const SFilterValue& value);
  wxComboBox* m_columns = nullptr;
  wxComboBox* m_rows = nullptr;
  wxFlexGridSizer* m_grid = nullptr;
  wxStaticText* m_more = nullptr;
  std::vector<wxTextCtrl*> m_cells;  // shown columns x shown rows, row by row
  int m_shownColumns = 0, m_shownRows = 0;
  SFilterValue m_value;
  bool m_putting = false;
};

// The editor of a value of `type`: a CFilterGradientEditor for stops, a
// CFilterMatrixEditor for a matrix, null for any other type.
wxWindow* MakeFilterValueEditor(wxWindow* parent, EFilterValueType type);
// Whether `type` has an editor of its own.
inline bool HasFilterValueEditor(EFilterValueType type) {
  return type == EFilterValueType::kGradient || type == EFilterValueType::kFloatMatrix;
}
// Shows `value` in `editor` (made by MakeFilterValueEditor); false when
// `editor` is none of them.
bool PutFilterValue(wxWindow* editor, const SFilterValue& value);
// The value `editor` holds; an empty value when it is none of them.
SFilterValue EditedFilterValue(const wxWindow* editor);
