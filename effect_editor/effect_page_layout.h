// Where each value of an effect settings page goes on the page, without
// windows: group boxes with a heading, each either a form (a label and one
// control a line) or a table whose columns have headings (Start, Middle and
// End; X, Y and Z; the wave's rate, phase and decay...), some of them check
// boxes that switch their column on. The arrangement follows from the
// values' names, so every type's page and every shared page is laid out by
// the same rules, and a value no rule places still gets a line of its own:
// every value of the page is placed exactly once.
#pragma once

#include <vector>

#include "effects/effect_settings.h"
#include "platform/cstring.h"

struct EffectLayoutRow {
  // The text before the row's cells (empty: none).
  CString label;
  // A check box before the label that links this row to the one above (a
  // Y row following its X row; empty: none).
  CString link;
  // The values in the row's cells, one a column (empty: a blank cell).
  std::vector<CString> cells;
  // The unit after each cell's control ("%", "°"; empty: none), one a cell.
  std::vector<CString> units;
  // The one value of the row is a list shown as radio buttons, one a
  // column of the table (a form row shows them side by side).
  bool radios = false;
  // For radio buttons set out over several rows: the item in each column
  // of this row (-1: a blank cell). Empty: item i in column i.
  std::vector<int> items;
};

struct EffectLayoutSection {
  // The group box's caption (empty: no box).
  CString heading;
  // A table's column headings (empty: the section is a form, one cell a
  // row). The first column is the rows' labels and has no heading here.
  std::vector<CString> columns;
  // Values shown as check boxes in place of a column's heading (empty: the
  // heading's text), one a column.
  std::vector<CString> columnToggles;
  std::vector<EffectLayoutRow> rows;
  bool IsTable() const { return !columns.empty(); }
};

struct EffectPageLayout {
  std::vector<EffectLayoutSection> sections;
  // Every value the layout places, in the order of the sections.
  std::vector<CString> PlacedNames() const;
};

EffectPageLayout LayoutOfPage(const EffectSettingsPage& page);

// Whether a list value shows as radio buttons: a choice of a few short
// items (a direction, in or out), not a menu of many.
bool ShowsAsRadios(const EffectPageValue& value);
