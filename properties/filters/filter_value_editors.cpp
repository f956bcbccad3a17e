/*
 * Turns gradient and matrix filter values into editing panels and back. The filter_edit functions
 * work on plain values without a window, and the panels call them when the bar or a field changes.
 * In the matrix editor an edit runs from TakeCount or TakeCell to Edited, which shows the new
 * value through SetValue and only then sends wxEVT_FILTER_VALUE_EDITED, so a handler that calls
 * GetValue gets the edited matrix. While fields are being filled or rebuilt, m_putting is set and
 * the Take methods return without doing anything.
 */
#include "properties/filters/filter_value_editors.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "base/values/color.h"
#include "controls/color_menu.h"
#include "styles/ui/gradient_bar.h"

wxDEFINE_EVENT(wxEVT_FILTER_VALUE_EDITED, wxCommandEvent);

namespace filter_edit {

// Colours and ratios are parallel arrays, so stop i takes entry i of both. Entries without a
// partner are dropped: three colours with two numbers give two stops.
std::vector<GradientBarStop> StopsOf(const SFilterValue& v) {
  std::vector<GradientBarStop> stops;
  const size_t n = std::min(v.colours.size(), v.numbers.size());
  for (size_t i = 0; i < n; ++i) {
    GradientBarStop s;
    s.color.SetARGB(v.colours[i]);
    // std::clamp passes a NaN through and std::lround has no defined result for it, so a ratio
    // that is not finite becomes 0 first.
    const double r = std::isfinite(v.numbers[i]) ? v.numbers[i] : 0.0;
    s.ratio = int(std::lround(std::clamp(r, 0.0, 255.0)));
    stops.push_back(s);
  }
  return stops;
}

SFilterValue GradientOf(const std::vector<GradientBarStop>& stops) {
  SFilterValue v;
  v.type = EFilterValueType::kGradient;
  for (const GradientBarStop& s : stops) {
    v.colours.push_back(s.color.GetARGB());
    v.numbers.push_back(double(std::clamp(s.ratio, 0, 255)));
  }
  return v;
}

SFilterValue Resized(const SFilterValue& m, int columns, int rows) {
  columns = std::clamp(columns, 1, kMaxMatrixSide);
  rows = std::clamp(rows, 1, kMaxMatrixSide);
  // The copy carries over the value's other fields; only the type, the counts and the numbers are
  // replaced below.
  SFilterValue out = m;
  out.type = EFilterValueType::kFloatMatrix;
  out.columns = columns;
  out.rows = rows;
  out.numbers.assign(size_t(columns) * size_t(rows), 0.0);
  for (int i = 0; i < std::min(rows, m.rows); ++i)
    for (int j = 0; j < std::min(columns, m.columns); ++j) {
      // An entry's index depends on the column count, so it has to be worked out for both shapes.
      // Cutting a 3 x 3 matrix to 2 columns moves the entry of column 1, row 2 from index 7 to
      // index 5.
      const size_t from = size_t(i) * size_t(m.columns) + size_t(j);
      if (from < m.numbers.size()) out.numbers[size_t(i) * size_t(columns) + size_t(j)] = m.numbers[from];
    }
  return out;
}

SFilterValue WithEntry(const SFilterValue& m, int column, int row, double value) {
  SFilterValue out = m;
  // The index may be meaningless for a negative column or row, but it is used only after the range
  // tests on the next line. The test against the size also covers a value that holds fewer numbers
  // than its counts promise.
  const size_t at = size_t(row) * size_t(std::max(0, m.columns)) + size_t(column);
  if (column >= 0 && column < m.columns && row >= 0 && row < m.rows && at < out.numbers.size())
    out.numbers[at] = value;
  return out;
}

// Writes `count` only on success. " 4 " gives 4, while "0", "256" and "3x" are refused.
bool ReadCount(const wxString& text, int& count) {
  long l = 0;
  if (!text.Strip(wxString::both).ToLong(&l) || l < 1 || l > kMaxMatrixSide) return false;
  count = int(l);
  return true;
}

bool ReadEntry(const wxString& text, double& value) {
  const wxString t = text.Strip(wxString::both);
  double d = 0;
  // The C form, with a decimal point, is tried first, whatever the locale; the second try takes
  // the locale's own form, such as "1,5" where the comma is the decimal sign.
  if (!t.ToCDouble(&d) && !t.ToDouble(&d)) return false;
  if (!std::isfinite(d)) return false;
  value = d;
  return true;
}

}  // namespace filter_edit

namespace {

// The entries are single-precision floats: the shortest text that reads
// back as the same float.
wxString EntryText(double v) {
  char buf[64];
  // std::to_chars writes no terminating zero, so the length comes from the returned pointer. Going
  // through float matters: a float 0.1 widened to double would otherwise show as
  // 0.10000000149011612.
  const auto r = std::to_chars(buf, buf + sizeof buf, float(v));
  return wxString(buf, size_t(r.ptr - buf));
}

}  // namespace

CFilterGradientEditor::CFilterGradientEditor(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  auto* s = new wxBoxSizer(wxHORIZONTAL);
  m_bar = new CGradientBar(this, kBarId, wxDefaultPosition, wxSize(110, 34));
  s->Add(m_bar, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_colour = new CColorMenuButton(this, kColourId, true, false);
  m_colour->SetToolTip("The colour of the selected stop");
  s->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL);
  SetSizer(s);
  // Every change of the stops, a colour chosen for one included (the
  // button beside the bar hears of it too).
  m_bar->Bind(wxEVT_GRADIENT_BAR_CHANGED, [this](wxCommandEvent& e) {
    e.Skip();
    Edited();
  });
  LinkStopColourButton(m_bar, m_colour);
}

void CFilterGradientEditor::SetValue(const SFilterValue& gradient) {
  const std::vector<GradientBarStop> stops = filter_edit::StopsOf(gradient);
  // Stops equal to those shown are not set again, so an owner that answers an edit with the same
  // value leaves the bar as it is. The colour button is refreshed in either case.
  if (stops != m_bar->GetModel().GetStops()) m_bar->SetStops(stops);
  ShowSelectedStopColour(*m_bar, *m_colour);
}

SFilterValue CFilterGradientEditor::GetValue() const { return filter_edit::GradientOf(m_bar->GetModel().GetStops()); }

void CFilterGradientEditor::Edited() {
  wxCommandEvent e(wxEVT_FILTER_VALUE_EDITED, GetId());
  e.SetEventObject(this);
  // 1: a later step of a dragged stop, which continues the first's undo
  // entry.
  e.SetInt(m_bar->IsContinuingGesture() ? 1 : 0);
  ProcessWindowEvent(e);
}

CFilterMatrixEditor::CFilterMatrixEditor(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  // GetValue may be called before the first SetValue and then still returns a value of matrix
  // type. No cells exist until SetValue builds them.
  m_value.type = EFilterValueType::kFloatMatrix;
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* counts = new wxBoxSizer(wxHORIZONTAL);
  const wxString choices[] = {"1", "2", "3", "4", "5"};
  for (bool rows : {false, true}) {
    counts->Add(new wxStaticText(this, wxID_ANY, rows ? "Rows:" : "Columns:"), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    auto* field = new wxComboBox(this, rows ? kRowsId : kColumnsId, "1", wxDefaultPosition, wxSize(60, -1), 5,
                                 choices, wxTE_PROCESS_ENTER);
    field->SetName(rows ? "rows" : "columns");
    counts->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    (rows ? m_rows : m_columns) = field;
    // One change can arrive twice, by a choice or Enter and again when the field loses the focus.
    // The second call finds the count already in m_value and sends nothing.
    field->Bind(wxEVT_COMBOBOX, [this, rows](wxCommandEvent&) { TakeCount(rows); });
    field->Bind(wxEVT_TEXT_ENTER, [this, rows](wxCommandEvent&) { TakeCount(rows); });
    // Taken once the focus has moved: a new count builds the fields anew,
    // and the one the focus moves to may be among them.
    field->Bind(wxEVT_KILL_FOCUS, [this, rows](wxFocusEvent& e) {
      e.Skip();
      if (!IsBeingDeleted()) CallAfter([this, rows] { TakeCount(rows); });
    });
  }
  s->Add(counts, 0, wxBOTTOM, 3);
  m_grid = new wxFlexGridSizer(1, 2, 2);
  s->Add(m_grid, 0);
  m_more = new wxStaticText(this, wxID_ANY, wxString());
  m_more->Hide();
  s->Add(m_more, 0, wxTOP, 2);
  SetSizer(s);
}

wxTextCtrl* CFilterMatrixEditor::GetCell(int column, int row) const {
  if (column < 0 || row < 0 || column >= m_shownColumns || row >= m_shownRows) return nullptr;
  // m_cells is laid out by the shown columns, not the matrix's. With 20 columns, of which 15 are
  // shown, column 2 of row 1 is cell 17 but number 22 of the matrix.
  return m_cells[size_t(row) * size_t(m_shownColumns) + size_t(column)];
}

void CFilterMatrixEditor::SetValue(const SFilterValue& matrix) {
  if (matrix.type != EFilterValueType::kFloatMatrix) return;
  // Fields are rebuilt only for a new shape or when there are none yet. Otherwise they stay, and
  // with them the focus of a user who is moving from cell to cell.
  const bool sameShape = matrix.columns == m_value.columns && matrix.rows == m_value.rows && !m_cells.empty();
  m_value = matrix;
  m_putting = true;
  if (!sameShape) BuildCells();
  PutCells();
  m_putting = false;
}

void CFilterMatrixEditor::BuildCells() {
  Freeze();
  // A field being left takes its text before it goes.
  m_putting = true;
  for (wxTextCtrl* cell : m_cells) cell->Destroy();
  m_cells.clear();
  // The fields are already destroyed, so the sizer only drops its items and must not delete
  // windows.
  m_grid->Clear(false);
  m_shownColumns = std::clamp(m_value.columns, 0, kMaxShown);
  m_shownRows = std::clamp(m_value.rows, 0, kMaxShown);
  m_grid->SetCols(std::max(1, m_shownColumns));
  for (int i = 0; i < m_shownRows; ++i)
    for (int j = 0; j < m_shownColumns; ++j) {
      auto* cell = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(46, -1),
                                  wxTE_PROCESS_ENTER | wxTE_RIGHT);
      cell->SetName(wxString::Format("r%dc%d", i + 1, j + 1));
      cell->SetToolTip(wxString::Format("Row %d, Column %d", i + 1, j + 1));
      cell->Bind(wxEVT_TEXT_ENTER, [this, j, i](wxCommandEvent&) { TakeCell(j, i); });
      cell->Bind(wxEVT_KILL_FOCUS, [this, cell, j, i](wxFocusEvent& e) {
        e.Skip();
        // Destroying a field can itself make it lose the focus. Comparing with GetCell makes sure
        // that the field still stands for this column and row before its text is taken.
        if (!IsBeingDeleted() && !cell->IsBeingDeleted() && GetCell(j, i) == cell) TakeCell(j, i);
      });
      m_grid->Add(cell, 0);
      m_cells.push_back(cell);
    }
  // A matrix of 20 columns and 3 rows shows 15 x 3 fields and the note "20 x 3: the first 15 x 3
  // shown".
  const bool more = m_value.columns > kMaxShown || m_value.rows > kMaxShown;
  m_more->SetLabel(more ? wxString::Format("%d x %d: the first %d x %d shown", m_value.columns, m_value.rows,
                                           m_shownColumns, m_shownRows)
                        : wxString());
  m_more->Show(more);
  Thaw();
  // The window whose sizer holds the editor makes room for the new grid.
  for (wxWindow* w = this; w; w = w->GetParent()) {
    // Best sizes are cached, so each window on the way up must forget its own, or the layout would
    // use the size of the old grid.
    w->InvalidateBestSize();
    if (w != this && w->GetSizer()) {
      w->Layout();
      break;
    }
    if (w->IsTopLevel()) break;
  }
  Layout();
}

void CFilterMatrixEditor::PutCells() {
  auto put = [](wxTextEntry* field, const wxString& text) {
    // ChangeValue sends no text event, and a field that already shows the text is left alone,
    // which keeps its cursor and selection.
    if (field->GetValue() != text) field->ChangeValue(text);
  };
  put(m_columns, wxString::Format("%d", m_value.columns));
  put(m_rows, wxString::Format("%d", m_value.rows));
  for (int i = 0; i < m_shownRows; ++i)
    for (int j = 0; j < m_shownColumns; ++j) {
      // Uses the matrix's full column count, as the numbers include the columns that are not
      // shown.
      const size_t at = size_t(i) * size_t(m_value.columns) + size_t(j);
      put(GetCell(j, i), at < m_value.numbers.size() ? EntryText(m_value.numbers[at]) : wxString("0"));
    }
}

void CFilterMatrixEditor::TakeCount(bool rows) {
  if (m_putting) return;
  wxComboBox* field = rows ? m_rows : m_columns;
  int count = 0;
  if (!filter_edit::ReadCount(field->GetValue(), count)) {
    // Text that is no count shows the count again.
    PutCells();
    return;
  }
  if (count == (rows ? m_value.rows : m_value.columns)) return;
  // Only the edited count changes: typing 5 into "Rows" of a 3 x 3 matrix gives 3 columns and 5
  // rows, the two new rows being 0.
  Edited(filter_edit::Resized(m_value, rows ? m_value.columns : count, rows ? count : m_value.rows));
}

void CFilterMatrixEditor::TakeCell(int column, int row) {
  wxTextCtrl* cell = GetCell(column, row);
  if (m_putting || !cell) return;
  const size_t at = size_t(row) * size_t(m_value.columns) + size_t(column);
  double d = 0;
  if (!filter_edit::ReadEntry(cell->GetValue(), d)) {
    PutCells();
    return;
  }
  // The entry is stored as a float: a text that reads as the same float
  // is no change.
  if (at < m_value.numbers.size() && float(d) == float(m_value.numbers[at])) {
    PutCells();
    return;
  }
  // Rounding to float here makes the stored number the one that EntryText shows.
  Edited(filter_edit::WithEntry(m_value, column, row, double(float(d))));
}

void CFilterMatrixEditor::Edited(const SFilterValue& value) {
  // The editor shows the edit at once; the owner's answer (the stored
  // value, or the old one when it refused) comes back through SetValue.
  SetValue(value);
  wxCommandEvent e(wxEVT_FILTER_VALUE_EDITED, GetId());
  e.SetEventObject(this);
  // Handlers run before this returns, so an owner that calls SetValue in its handler has already
  // replaced m_value by then.
  ProcessWindowEvent(e);
}

// The new panel is a child of `parent`, which destroys it along with its other children.
wxWindow* MakeFilterValueEditor(wxWindow* parent, EFilterValueType type) {
  if (type == EFilterValueType::kGradient) return new CFilterGradientEditor(parent);
  if (type == EFilterValueType::kFloatMatrix) return new CFilterMatrixEditor(parent);
  return nullptr;
}

bool PutFilterValue(wxWindow* editor, const SFilterValue& value) {
  // A dynamic_cast of a null pointer gives null, so a null `editor` ends in the false branch.
  if (auto* stops = dynamic_cast<CFilterGradientEditor*>(editor)) {
    stops->SetValue(value);
  } else if (auto* matrix = dynamic_cast<CFilterMatrixEditor*>(editor)) {
    matrix->SetValue(value);
  } else {
    return false;
  }
  return true;
}

SFilterValue EditedFilterValue(const wxWindow* editor) {
  if (auto* stops = dynamic_cast<const CFilterGradientEditor*>(editor)) return stops->GetValue();
  if (auto* matrix = dynamic_cast<const CFilterMatrixEditor*>(editor)) return matrix->GetValue();
  return SFilterValue();
}
