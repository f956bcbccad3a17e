// The grid list: the order in which keys walk the cells, and the in-place
// editors (edit box and drop-down list) storing, cancelling and moving.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "shell/framework/dialog.h"
#include "shell/framework/list_ctrl.h"
#include "ui_env.h"

namespace fw_test {
namespace {

TEST(GridListCells, TabOrderWrapsAndSkipsCellsThatCannotBeEdited) {
  // Column 0 is a label; columns 1 and 2 edit, except row 1's column 2.
  auto editable = [](int r, int c) { return c > 0 && !(r == 1 && c == 2); };
  using C = xlist::Cell;
  struct Case {
    C from;
    bool forward;
    C expected;
  } cases[] = {
      {{0, 1}, true, {0, 2}},  {{0, 2}, true, {1, 1}},  {{1, 1}, true, {2, 1}},
      {{2, 2}, true, {0, 1}},  // the last editable cell wraps to the first
      {{0, 1}, false, {2, 2}}, {{2, 1}, false, {1, 1}},
  };
  for (const Case& c : cases) {
    auto got = xlist::StepCell(3, 2, c.from, c.forward, editable);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.expected) << c.from.first << "," << c.from.second << (c.forward ? " forward" : " back");
  }
  EXPECT_FALSE(xlist::StepCell(3, 2, {0, 0}, true, [](int, int) { return false; }).has_value());
  EXPECT_FALSE(xlist::StepCell(0, 2, {0, 0}, true, editable).has_value());
  EXPECT_EQ(xlist::StepRow(3, 2, true), 0);
  EXPECT_EQ(xlist::StepRow(3, 0, false), 2);
  EXPECT_EQ(xlist::StepRow(1, 0, true), 0) << "one row: nowhere to go";
}

// Name (label) | Value (edit box) | Kind (drop-down list).
class PropertyList : public CXListCtrl {
 public:
  int GetLastColumn() override { return 2; }
  bool IsEditBoxCell(int, int col) override { return col == 1; }
  bool IsComboCell(int, int col) override { return col == 2; }
  void FillCombo(int, int, wxComboBox* combo) override {
    for (const char* s : {"number", "string", "boolean"}) combo->Append(s);
  }
};

class HostDialog : public CXDialog {
 public:
  void CreateControls() override {
    auto* s = new wxBoxSizer(wxVERTICAL);
    list = new PropertyList;
    list->Create(this, 4000, wxDefaultPosition, wxSize(360, 160));
    list->AppendColumn("Name", wxLIST_FORMAT_LEFT, 100);
    list->AppendColumn("Value", wxLIST_FORMAT_LEFT, 120);
    list->AppendColumn("Kind", wxLIST_FORMAT_LEFT, 100);
    for (int i = 0; i < 3; ++i) {
      const long row = list->InsertItem(i, wxString::Format("p%d", i));
      list->SetItem(row, 1, wxString::Format("%d", i * 10));
      list->SetItem(row, 2, "number");
    }
    s->Add(list, 1, wxEXPAND | wxALL, 6);
    s->Add(new wxButton(this, 4001, "Other"), 0, wxALL, 6);
    SetSizer(s);
    Bind(EVT_XLIST_AUTOINSERT, [this](wxCommandEvent&) { ++autoInserts; });
    Bind(EVT_PROPERTYEDIT_ITEMCHANGE, [this](wxCommandEvent&) { ++itemChanges; });
  }
  void DoDataExchange(CDataExchange* dx) override {
    if (dx->m_bSaveAndValidate) ++dataTaken;
    CXDialog::DoDataExchange(dx);
  }
  PropertyList* list = nullptr;
  int autoInserts = 0;
  int itemChanges = 0;
  int dataTaken = 0;
};

class GridList : public WindowTest {};

TEST_F(GridList, CellsEditInPlaceWithEachEditorKind) {
  auto* dlg = new HostDialog;
  ASSERT_TRUE(dlg->Create(nullptr, "Grid"));
  dlg->Show();
  Pump(0.1);
  PropertyList* list = dlg->list;

  // A press on a value cell opens an edit box over it with the cell's text.
  wxRect cell;
  ASSERT_TRUE(list->GetCellRect(cell, 1, 1));
  const wxPoint rowsOffset = list->GetRowsWindow() == list ? wxPoint() : list->GetRowsWindow()->GetPosition();
  list->HandleLeftDown(cell.GetPosition() + wxPoint(5, 3) - rowsOffset, 1);
  ASSERT_NE(list->GetEditBox(), nullptr);
  wxTextCtrl* edit = list->GetEditBox();
  EXPECT_EQ(edit->GetValue(), "10");
  EXPECT_EQ(edit->GetId(), 3);
  Screenshot(dlg, "edit");
  // A second press on the same cell keeps the same editor.
  list->BeginEdit(1, 1);
  EXPECT_EQ(list->GetEditBox(), edit);

  // Tab stores the text and opens the drop-down list of the next cell on
  // the cell's value.
  edit->SetValue("42");
  EXPECT_TRUE(list->HandleKey(WXK_TAB, false, edit));
  EXPECT_EQ(list->GetItemText(1, 1), "42");
  EXPECT_GE(dlg->dataTaken, 1) << "the dialog took its data";
  wxComboBox* combo = list->GetComboBox();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(list->GetEditBox(), nullptr);
  EXPECT_EQ(combo->GetStringSelection(), "number");
  Pump(0.3);
  Screenshot(dlg, "combo");
  // Choosing an entry goes into the cell at once.
  combo->SetSelection(2);
  wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
  chosen.SetEventObject(combo);
  combo->ProcessWindowEvent(chosen);
  EXPECT_EQ(list->GetItemText(1, 2), "boolean");

  // Escape leaves the cell as it was.
  list->BeginEdit(0, 1);
  list->GetEditBox()->SetValue("changed");
  EXPECT_TRUE(list->HandleKey(WXK_ESCAPE, false, list->GetEditBox()));
  EXPECT_EQ(list->GetActiveEditor(), nullptr);
  EXPECT_EQ(list->GetItemText(0, 1), "0");

  // Down goes to the same column of the next row; Enter in the last row
  // stores and asks the dialog for a new row.
  list->BeginEdit(1, 1);
  EXPECT_TRUE(list->HandleKey(WXK_DOWN, false, list->GetEditBox()));
  EXPECT_EQ(list->GetCurrentRow(), 2);
  list->GetEditBox()->SetValue("7");
  const int changesBefore = dlg->itemChanges;
  EXPECT_TRUE(list->HandleKey(WXK_RETURN, false, list->GetEditBox()));
  EXPECT_EQ(list->GetItemText(2, 1), "7");
  EXPECT_EQ(list->GetActiveEditor(), nullptr);
  PumpUntil([&] { return dlg->autoInserts == 1; }, 2);
  EXPECT_EQ(dlg->autoInserts, 1);
  EXPECT_GT(dlg->itemChanges, changesBefore);
  // Tab from the last editable cell wraps to the first row.
  list->BeginEdit(2, 2);
  list->HandleKey(WXK_TAB, false, list->GetComboBox());
  EXPECT_EQ(list->GetCurrentRow(), 0);
  EXPECT_EQ(list->GetCurrentColumn(), 1);
  ASSERT_NE(list->GetEditBox(), nullptr);

  // Scrolling stores the open edit.
  list->GetEditBox()->SetValue("scrolled");
  wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
  scroll.SetEventObject(list->GetRowsWindow());
  list->GetRowsWindow()->ProcessWindowEvent(scroll);
  EXPECT_EQ(list->GetItemText(0, 1), "scrolled");
  EXPECT_EQ(list->GetActiveEditor(), nullptr);

  // A press right of the last column ends the edit without opening one.
  list->BeginEdit(0, 1);
  list->HandleLeftDown(wxPoint(350, cell.y + 3) - rowsOffset, 1);
  EXPECT_EQ(list->GetActiveEditor(), nullptr);
  dlg->Hide();
  delete dlg;
  Pump();
}

}  // namespace
}  // namespace fw_test
