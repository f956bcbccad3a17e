// What the Filters panel and the effect settings panel's filter page share:
// a grid row showing one property value of a filter and the value a row's
// edit stands for, and the Insert menu of filter kinds and preset files
// with the preset file a command of it names.
#pragma once

#include <wx/arrstr.h>

#include <functional>

#include "imaging/filter_properties.h"
#include "platform/cstring.h"

class wxButton;
class wxMenu;
class wxPGProperty;
class wxString;
class wxVariant;

namespace filter_rows {

// The row for one property, showing its value: numbers, a check box, a
// colour as AARRGGBB hex, rows and matrices of numbers and gradient stops
// as text.
wxPGProperty* MakeRow(const wxString& label, const wxString& name, const SFilterValue& value);
// A filter's own row: labelled with the kind, its value the name of the
// preset file the filter came from ("[Unsaved]" in italics without one),
// and a button that calls `onDrop` (the page drops down the filter menu
// that replaces the filter). Its property rows go under it.
wxPGProperty* MakeFilterRow(const wxString& label, const wxString& name, const CString& presetPath,
                            std::function<void()> onDrop);
bool IsFilterRow(const wxPGProperty* row);
// Called once the property rows are under the filter's row.
void FinishFilterRow(wxPGProperty* row);
// The name part of a preset path (no folder, no extension), or "[Unsaved]".
CString PresetTitle(const CString& presetPath);
// A colour row (its button drops down the colour popup).
bool IsColourRow(const wxPGProperty* row);
// The values a number row offers in its drop-down, by the label's string
// id (angles, blurs and distances, passes, strengths); the value may also
// be typed. Empty for a row without.
wxArrayString RowOptions(int id);
// The cells under a row of numbers or a matrix (the colour matrix's
// weights; a matrix's "Columns", "Rows" and its rows of cells) and the
// value they give together: a changed count resizes the matrix, new cells
// being 0. False when a count or number does not fit.
bool IsCellRow(const wxPGProperty* row);
bool ReadCellRows(const wxPGProperty* valueRow, const SFilterValue& now, SFilterValue& out);
// The value a row's new value stands for, in the form of `now`; false when
// the text does not fit.
bool ReadRow(const wxVariant& value, const SFilterValue& now, SFilterValue& out);
// The text a field shows for a value that is no check box (a number, a
// colour as AARRGGBB hex, rows and matrices of numbers, gradient stops).
wxString RowText(const SFilterValue& value);

// The Insert menu: "Browse...", "Save As..." (when asked for), the filter
// kinds, then the preset files by folder; its items carry the commands'
// toolkit ids.
wxMenu* BuildInsertMenu(bool withSaveAs);
// The same menu as a filter row drops it down: the item of the filter's
// preset file is checked.
wxMenu* BuildFilterRowMenu(const CString& presetPath);
// The preset file of an Insert command: "Browse..." asks for one in the
// filters folder; a preset command gives its file. Empty when none.
CString PresetFileOf(int command);

// The tool tips of the list's Insert, Delete, Up and Down buttons (their
// own texts: the buttons' control ids name other strings).
void SetListButtonTips(wxButton* insert, wxButton* remove, wxButton* up, wxButton* down);

}  // namespace filter_rows
