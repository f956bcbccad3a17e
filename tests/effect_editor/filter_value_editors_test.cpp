// The editors of a gradient filter's stops and a convolution filter's
// matrix: what their steps do to a value (tables), and the editors in a
// window taking edits as the page hands them on: one report per finished
// edit, text that is no value refused, a matrix larger than the grid kept
// whole.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controls/color_menu.h"
#include "properties/filters/filter_value_editors.h"
#include "styles/ui/gradient_bar.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

namespace filter_value_editors_test {
namespace {

using T = EFilterValueType;

// Colours are packed with opacity in the top byte, then red, green and blue. The two vectors may
// differ in length, since nothing here checks them: one of the cases below passes two colours with
// a single ratio.
SFilterValue Gradient(std::vector<DWORD> colours, std::vector<double> ratios) {
  SFilterValue v;
  v.type = T::kGradient;
  v.colours = std::move(colours);
  v.numbers = std::move(ratios);
  return v;
}

// Entries run row by row, so the entry at a column and row has the index row * columns + column.
// The entry count is not checked against columns * rows, which lets a test build a value with too
// few entries.
SFilterValue Matrix(int columns, int rows, std::vector<double> entries) {
  SFilterValue v;
  v.type = T::kFloatMatrix;
  v.columns = columns;
  v.rows = rows;
  v.numbers = std::move(entries);
  return v;
}

TEST(FilterValueEdits, StopsOfAGradientValueAndBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    SFilterValue value;
    std::vector<int> ratios;  // as the bar holds them
    SFilterValue back;        // the value the bar gives again
  };
  const Case cases[] = {
      {"two stops with their opacity", Gradient({0x00FF0000u, 0x80112233u}, {0, 255}), {0, 255},
       Gradient({0x00FF0000u, 0x80112233u}, {0, 255})},
      {"ratios outside 0..255 and NaN clamped", Gradient({0xFF000000u, 0xFF00FF00u, 0xFFFFFFFFu}, {-5, nan, 300}),
       {0, 0, 255}, Gradient({0xFF000000u, 0xFF00FF00u, 0xFFFFFFFFu}, {0, 0, 255})},
      {"a fraction rounds", Gradient({0xFF000000u, 0xFFFFFFFFu}, {10.6, 200.2}), {11, 200},
       Gradient({0xFF000000u, 0xFFFFFFFFu}, {11, 200})},
      {"colours without ratios are left out", Gradient({0xFF000000u, 0xFFFFFFFFu}, {7}), {7},
       Gradient({0xFF000000u}, {7})},
  };
  // The ratios are compared apart from the value made back from the stops, so a failure shows
  // which of the two conversions went wrong. The way back need not give the first value again:
  // 10.6 becomes 11 in the bar and stays 11, and a colour left out does not return.
  for (const Case& c : cases) {
    const std::vector<GradientBarStop> stops = filter_edit::StopsOf(c.value);
    std::vector<int> ratios;
    for (const GradientBarStop& s : stops) ratios.push_back(s.ratio);
    EXPECT_EQ(ratios, c.ratios) << c.what;
    EXPECT_EQ(filter_edit::GradientOf(stops), c.back) << c.what;
  }
}

TEST(FilterValueEdits, MatrixResizedKeepsEntriesInPlace) {
  const SFilterValue m3 = Matrix(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  struct Case {
    const char* what;
    int columns, rows;
    SFilterValue out;
  };
  // A change of width moves the index of later rows: the 4 of m3 is at index 3 with three columns
  // and at index 4 with four. Entries therefore have to be copied by column and row; lengthening
  // or cutting the vector would shift them.
  const Case cases[] = {
      {"a fourth row of zeros", 3, 4, Matrix(3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0})},
      {"a fourth column of zeros", 4, 3, Matrix(4, 3, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0})},
      {"two columns keep the first two of each row", 2, 3, Matrix(2, 3, {1, 2, 4, 5, 7, 8})},
      {"one by one", 1, 1, Matrix(1, 1, {1})},
      {"no fewer than one", 0, -3, Matrix(1, 1, {1})},
  };
  for (const Case& c : cases) EXPECT_EQ(filter_edit::Resized(m3, c.columns, c.rows), c.out) << c.what;
  const SFilterValue big = filter_edit::Resized(m3, 1000, 2);
  EXPECT_EQ(big.columns, filter_edit::kMaxMatrixSide) << "a byte's worth at most";
  // The entry count follows the clamped width, not the 1000 asked for, so columns, rows and
  // numbers still agree.
  EXPECT_EQ(big.numbers.size(), size_t(filter_edit::kMaxMatrixSide) * 2);
  // A value whose entries are fewer than its counts say (a damaged
  // record) reads the missing ones as 0.
  EXPECT_EQ(filter_edit::Resized(Matrix(2, 2, {1, 2, 3}), 2, 2), Matrix(2, 2, {1, 2, 3, 0}));
}

TEST(FilterValueEdits, AnEntryIsSetByColumnAndRow) {
  const SFilterValue m = Matrix(3, 2, {1, 2, 3, 4, 5, 6});
  struct Case {
    int column, row;
    SFilterValue out;
  };
  // With three columns, column 2 of row 1 is index 1 * 3 + 2 = 5. Column 3 of row 0 would give
  // index 3, which lies inside the vector but belongs to column 0 of row 1, so each coordinate
  // must be checked against its own count.
  const Case cases[] = {
      {0, 0, Matrix(3, 2, {9, 2, 3, 4, 5, 6})},
      {2, 0, Matrix(3, 2, {1, 2, 9, 4, 5, 6})},
      {0, 1, Matrix(3, 2, {1, 2, 3, 9, 5, 6})},
      {2, 1, Matrix(3, 2, {1, 2, 3, 4, 5, 9})},
      {3, 0, m},   // beyond the columns
      {0, 2, m},   // beyond the rows
      {-1, 0, m},
  };
  for (const Case& c : cases)
    EXPECT_EQ(filter_edit::WithEntry(m, c.column, c.row, 9), c.out) << c.column << "," << c.row;
}

TEST(FilterValueEdits, TypedCountsAndEntries) {
  struct Count {
    const char* text;
    bool ok;
    int count;
  };
  const Count counts[] = {{"4", true, 4}, {" 7 ", true, 7}, {"255", true, 255}, {"0", false, 0},
                          {"256", false, 0}, {"-1", false, 0}, {"2.5", false, 0}, {"many", false, 0}, {"", false, 0}};
  for (const Count& c : counts) {
    // The number is compared only when the text is accepted; what a refused text leaves in it is
    // not part of this test.
    int n = -1;
    EXPECT_EQ(filter_edit::ReadCount(c.text, n), c.ok) << c.text;
    if (c.ok) { EXPECT_EQ(n, c.count) << c.text; }
  }
  struct Entry {
    const char* text;
    bool ok;
    double value;
  };
  // Spaces around a number are ignored. "1e400" is well formed but too large for a double, and is
  // refused just as "inf" is.
  const Entry entries[] = {{"1.5", true, 1.5}, {"-2", true, -2}, {" 0.25 ", true, 0.25}, {"1e3", true, 1000},
                           {"nan", false, 0}, {"inf", false, 0}, {"1e400", false, 0}, {"abc", false, 0}, {"", false, 0}};
  for (const Entry& e : entries) {
    double d = -7;
    EXPECT_EQ(filter_edit::ReadEntry(e.text, d), e.ok) << e.text;
    if (e.ok) { EXPECT_EQ(d, e.value) << e.text; }
  }
}

class EditorsApp : public wxApp {
 public:
  // Registers wxImage's format handlers. Returning false here would end the application's start.
  bool OnInit() override {
    wxInitAllImageHandlers();
    return true;
  }
};

class FilterValueEditors : public testing::Test {
 protected:
  void SetUp() override {
    // wxTheApp outlives a single test, so the first test starts the toolkit and the later ones
    // find it running.
    if (!wxTheApp) test_support::StartToolkit("filter-value-editors-test", [] { return new EditorsApp(); });
    ASSERT_NE(wxTheApp, nullptr) << "no display to run window tests on";
    // When the assertion above fails, the test body is skipped but TearDown still runs, with the
    // frame still null. That is why TearDown checks it.
    frame = new wxDialog(nullptr, wxID_ANY, "Editors", wxDefaultPosition, wxSize(520, 420),
                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    sizer = new wxBoxSizer(wxVERTICAL);
    frame->SetSizer(sizer);
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    // Destroy on a top-level window only queues the deletion, which happens once events are
    // processed.
    test_support::Pump(0.02);
  }
  // The editor in the window; its reports counted in `reports`.
  template <class Editor>
  Editor* Add() {
    // The dialog is the editor's parent and deletes it along with itself, so tests hold the
    // returned pointer without owning it.
    auto* e = new Editor(frame);
    sizer->Add(e, 0, wxALL, 8);
    e->Bind(wxEVT_FILTER_VALUE_EDITED, [this](wxCommandEvent&) { ++reports; });
    frame->Layout();
    frame->Show();
    test_support::Pump(0.05);
    return e;
  }
  // Text put into a field and taken as Enter takes it.
  static void Enter(wxTextEntry* entry, wxWindow* field, const wxString& text) {
    // ChangeValue sends no text event, unlike SetValue, so the Enter event below is the only one
    // the editor gets. Callers pass the same control twice because a text field and a combo box
    // are each both a wxTextEntry and a wxWindow.
    entry->ChangeValue(text);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
    enter.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(enter);
  }
  wxDialog* frame = nullptr;
  wxBoxSizer* sizer = nullptr;
  // The count runs on through a test and is never reset, so each expectation is the total of
  // reports so far.
  int reports = 0;
};

TEST_F(FilterValueEditors, TheMatrixGridTakesCountsAndEntries) {
  auto* editor = Add<CFilterMatrixEditor>();
  editor->SetValue(Matrix(3, 3, {0, -1, 0, -1, 5, -1, 0, -1, 0}));
  EXPECT_EQ(reports, 0) << "showing a value is no edit";
  // GetCell takes the column first, then the row. In a 3 by 3 matrix 2, 2 is the last cell, and
  // column 3 has none.
  ASSERT_NE(editor->GetCell(2, 2), nullptr);
  EXPECT_EQ(editor->GetCell(3, 0), nullptr);
  EXPECT_EQ(editor->GetCell(1, 1)->GetValue(), "5");
  EXPECT_EQ(editor->GetCountField(false)->GetValue(), "3");

  // "Rows" set to 4: a fourth row of zeros, one report.
  wxComboBox* rows = editor->GetCountField(true);
  Enter(rows, rows, "4");
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(editor->GetValue(), Matrix(3, 4, {0, -1, 0, -1, 5, -1, 0, -1, 0, 0, 0, 0}));
  ASSERT_NE(editor->GetCell(2, 3), nullptr);
  EXPECT_EQ(editor->GetCell(2, 3)->GetValue(), "0");
  // The same count again, or no count, changes nothing.
  Enter(rows, rows, "4");
  Enter(rows, rows, "none");
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(rows->GetValue(), "4") << "the count shown again";

  // An entry typed: the value holds it as a float.
  wxTextCtrl* cell = editor->GetCell(1, 0);
  Enter(cell, cell, "0.1");
  EXPECT_EQ(reports, 2);
  // Column 1 of row 0 is index 1. The float nearest to 0.1 is about 0.1000000015 as a double, so
  // comparing with 0.1 itself would fail.
  EXPECT_EQ(editor->GetValue().numbers[1], double(0.1f));
  EXPECT_EQ(editor->GetCell(1, 0)->GetValue(), "0.1") << "shown as typed, not as the float's digits";
  // Floats near 0.1 are about 7e-9 apart, so a difference of 1e-10 vanishes when the entry is
  // rounded and there is no edit to report.
  Enter(cell, cell, "0.1000000001");  // the same float
  Enter(cell, cell, "lots");
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(cell->GetValue(), "0.1");
  test_support::Screenshot(frame, "matrix-editor");
}

TEST_F(FilterValueEditors, AMatrixLargerThanTheGridIsKeptWhole) {
  auto* editor = Add<CFilterMatrixEditor>();
  std::vector<double> entries(20 * 17);
  // Each entry holds its own index, so one that is lost or moved shows up when the whole value is
  // compared.
  for (size_t k = 0; k < entries.size(); ++k) entries[k] = double(k);
  editor->SetValue(Matrix(20, 17, entries));
  EXPECT_NE(editor->GetCell(CFilterMatrixEditor::kMaxShown - 1, CFilterMatrixEditor::kMaxShown - 1), nullptr);
  EXPECT_EQ(editor->GetCell(CFilterMatrixEditor::kMaxShown, 0), nullptr);
  wxTextCtrl* cell = editor->GetCell(0, 0);
  Enter(cell, cell, "-3");
  EXPECT_EQ(reports, 1);
  SFilterValue expected = Matrix(20, 17, entries);
  expected.numbers[0] = -3;
  EXPECT_EQ(editor->GetValue(), expected) << "the entries not shown stay";
}

TEST_F(FilterValueEditors, TheStopsEditorReportsEachEditOnce) {
  auto* editor = Add<CFilterGradientEditor>();
  editor->SetValue(Gradient({0xFFFF0000u, 0x800000FFu}, {0, 255}));
  EXPECT_EQ(reports, 0);
  CGradientBar* bar = editor->GetBar();
  ASSERT_EQ(bar->GetModel().GetStops().size(), 2u);
  CColorMenuButton* colour = editor->GetColourButton();

  // The selected stop's colour, opacity and all, chosen in its button.
  bar->GetModel().Select(1);
  // The test sets the colour and then sends the button's event itself; one report is expected for
  // the two together.
  colour->SetColor(CColor(0x10, 0x20, 0x30, 0x40));
  wxCommandEvent chosen(wxEVT_BUTTON, colour->GetId());
  chosen.SetEventObject(colour);
  colour->GetEventHandler()->ProcessEvent(chosen);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(editor->GetValue(), Gradient({0xFFFF0000u, 0x40102030u}, {0, 255}));

  // Delete on the selected stop of three removes it; a gradient goes down
  // to one stop and keeps that one.
  editor->SetValue(Gradient({0xFFFF0000u, 0xFF00FF00u, 0x40102030u}, {0, 128, 255}));
  bar->GetModel().Select(1);
  // The same event object serves all three deletions and goes straight to the bar's handler, so
  // the test does not depend on keyboard focus.
  wxKeyEvent del(wxEVT_KEY_DOWN);
  del.m_keyCode = WXK_DELETE;
  bar->GetEventHandler()->ProcessEvent(del);
  // SetValue in the middle of the test adds no report: the total goes from 1 to 2 through the
  // deletion alone.
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(editor->GetValue(), Gradient({0xFFFF0000u, 0x40102030u}, {0, 255}));
  bar->GetModel().Select(1);
  bar->GetEventHandler()->ProcessEvent(del);
  EXPECT_EQ(reports, 3);
  EXPECT_EQ(editor->GetValue(), Gradient({0xFFFF0000u}, {0}));
  bar->GetModel().Select(0);
  bar->GetEventHandler()->ProcessEvent(del);
  EXPECT_EQ(reports, 3);
  EXPECT_EQ(editor->GetValue().colours.size(), 1u);
  test_support::Screenshot(frame, "stops-editor");
}

}  // namespace
}  // namespace filter_value_editors_test
