// The library picker over a list of library content: it lays its swatches
// out in rows or as a list, fills again only when the list changed, keeps
// the chosen item while it is listed, ignores clicks while locked, and
// tells its parent of a click.
#include <gtest/gtest.h>

#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/tooltip.h>

#include "controls/color_button.h"
#include "controls/library_picker.h"
#include "ui_env.h"

namespace fw_test {
namespace {

// The library the pickers list in these tests.
std::vector<LibraryPickerItem> g_library;

LibraryPickerItem Colour(std::uintptr_t id, const char16_t* name, COLORREF c) {
  LibraryPickerItem item;
  item.identity = id;
  item.name = CString(name);
  item.hasColor = true;
  item.color = c;
  return item;
}

class LibraryPickers : public PanelWindowTest {
 protected:
  LibraryPickers() : PanelWindowTest("Library picker", 300, 240) {}
  void SetUp() override {
    PanelWindowTest::SetUp();
    g_library.clear();
    for (int i = 0; i < 30; ++i) g_library.push_back(Colour(100 + i, u"c", RGB(i * 8, 255 - i * 8, 40)));
    SetLibraryPickerSource([](int kind, const wxSize&) {
      return kind == CLibraryPicker::kColors ? g_library : std::vector<LibraryPickerItem>();
    });
  }
  void TearDown() override {
    SetLibraryPickerSource(nullptr);
    PanelWindowTest::TearDown();
  }
};

TEST_F(LibraryPickers, SwatchesWrapIntoRowsAndAListStacksThem) {
  // 8 items of 12 fit in the 106 pixels of client width (1 + 8 * 13).
  auto* picker = new CLibraryPicker(m_panel, 500, wxPoint(0, 0), wxSize(110, 60));
  const int width = picker->GetClientSize().x;
  ASSERT_TRUE(picker->Fill(CLibraryPicker::kColors));
  const int perRow = (width - 2 + 1) / 13;
  ASSERT_GT(perRow, 1);
  EXPECT_EQ(picker->ItemRect(0), wxRect(1, 1, 12, 12));
  EXPECT_EQ(picker->ItemRect(1), wxRect(14, 1, 12, 12));
  EXPECT_EQ(picker->ItemRect(perRow), wxRect(1, 14, 12, 12)) << "the next row";
  EXPECT_EQ(picker->HitTest(wxPoint(15, 2)), 1);
  EXPECT_EQ(picker->HitTest(wxPoint(-5, -5)), -1);
  ASSERT_TRUE(picker->Fill(CLibraryPicker::kColors, wxSize(16, 16), true));
  EXPECT_EQ(picker->ItemRect(2), wxRect(1, 35, 16, 16)) << "a list: one under the other";
  EXPECT_EQ(picker->HitTest(wxPoint(80, 36)), 2) << "a list's row is as wide as the picker";
  Pump(0.1);
  Screenshot(m_frame, "library-list");
}

TEST_F(LibraryPickers, FillingAgainChangesNothingUnlessTheLibraryDid) {
  auto* picker = new CLibraryPicker(m_panel, 500, wxPoint(0, 0), wxSize(150, 100));
  EXPECT_TRUE(picker->Fill(CLibraryPicker::kColors));
  EXPECT_FALSE(picker->Fill(CLibraryPicker::kColors)) << "the same list: no repaint";
  EXPECT_TRUE(picker->SelectColor(RGB(16, 239, 40)));
  EXPECT_EQ(picker->GetCurrent(), 2);
  g_library.erase(g_library.begin());
  EXPECT_TRUE(picker->Fill(CLibraryPicker::kColors));
  EXPECT_EQ(picker->GetCurrent(), 1) << "the chosen colour stays chosen where it moved";
  g_library.erase(g_library.begin() + 1);
  picker->Fill(CLibraryPicker::kColors);
  EXPECT_EQ(picker->GetCurrent(), -1) << "gone from the library: nothing chosen";
  EXPECT_FALSE(picker->SelectColor(RGB(1, 2, 3)));
  EXPECT_FALSE(picker->Fill(CLibraryPicker::kNone) && picker->SelectColor(RGB(24, 231, 40)))
      << "only colours are picked by colour";
  EXPECT_TRUE(picker->GetItems().empty());
}

TEST_F(LibraryPickers, AClickTellsTheParentAndALockedPickerIgnoresIt) {
  auto* picker = new CLibraryPicker(m_panel, 501, wxPoint(0, 0), wxSize(70, 40));
  picker->Fill(CLibraryPicker::kColors);
  int heard = 0;
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { heard = e.GetId() == 501 ? heard + 1 : heard; });
  picker->SetLocked(true);
  picker->OnPress(wxPoint(15, 2));
  picker->OnRelease(wxPoint(15, 2));
  Pump(0.1);
  EXPECT_EQ(picker->GetCurrent(), -1);
  EXPECT_EQ(heard, 0);
  picker->SetLocked(false);
  picker->OnPress(wxPoint(15, 2));
  picker->OnRelease(wxPoint(15, 2));
  Pump(0.1);
  EXPECT_EQ(picker->GetCurrent(), 1);
  EXPECT_EQ(heard, 1);
  // The last colour is below the visible rows: choosing it scrolls to it.
  picker->SelectIdentity(129);
  EXPECT_EQ(picker->GetCurrent(), 29);
  EXPECT_GT(picker->GetScrollOffset(), 0);
  const wxRect r = picker->ItemRect(29);
  EXPECT_LE(r.GetBottom() - picker->GetScrollOffset(), picker->GetClientSize().y);
  Screenshot(m_frame, "library-picker");
}

// A right click on an item chooses it and tells the parent; a locked picker
// tells only for its chosen item. A double click opens the chosen content's
// properties (not while read-only, while locked only over the chosen item).
TEST_F(LibraryPickers, ContextMenuAndDoubleClickFollowTheLockAndTheReadOnlyFlag) {
  auto* picker = new CLibraryPicker(m_panel, 502, wxPoint(0, 0), wxSize(110, 60));
  picker->Fill(CLibraryPicker::kColors);
  std::vector<int> menus;
  m_panel->Bind(EVT_LIBPICKER_CONTEXTMENU, [&](wxContextMenuEvent& e) { menus.push_back(e.GetInt()); });
  std::vector<std::uintptr_t> edited;
  SetLibraryPickerEditor([&](int kind, std::uintptr_t identity, wxWindow*) {
    EXPECT_EQ(kind, CLibraryPicker::kColors);
    edited.push_back(identity);
    return false;
  });
  const wxPoint first(2, 2), second(15, 2), nothing(100, 55);

  EXPECT_FALSE(picker->OnDoubleClick(first)) << "nothing chosen yet";
  EXPECT_FALSE(picker->OnContextMenu(nothing));
  EXPECT_TRUE(picker->OnContextMenu(second));
  EXPECT_EQ(picker->GetCurrent(), 1);
  picker->SetLocked(true);
  EXPECT_FALSE(picker->OnContextMenu(first)) << "locked: another item only beeps";
  EXPECT_EQ(picker->GetCurrent(), 1);
  EXPECT_TRUE(picker->OnContextMenu(second));
  EXPECT_FALSE(picker->OnDoubleClick(first)) << "locked: only over the chosen item";
  EXPECT_TRUE(picker->OnDoubleClick(second));
  picker->SetLocked(false);
  picker->SetReadOnly(true);
  EXPECT_FALSE(picker->OnDoubleClick(second));
  picker->SetReadOnly(false);
  EXPECT_TRUE(picker->OnDoubleClick(first)) << "unlocked: the chosen content wherever the click is";
  Pump(0.1);
  EXPECT_EQ(menus, (std::vector<int>{1, 1}));
  EXPECT_EQ(edited, (std::vector<std::uintptr_t>{101, 101}));
  SetLibraryPickerEditor(nullptr);
  EXPECT_FALSE(picker->OnDoubleClick(second)) << "no editor installed";
}

TEST_F(LibraryPickers, TooltipsNameTheItemUnderTheMouse) {
  g_library[1].name = CString(u"Sea green");
  auto* picker = new CLibraryPicker(m_panel, 503, wxPoint(0, 0), wxSize(110, 60));
  picker->Fill(CLibraryPicker::kColors);
  EXPECT_EQ(picker->ToolTipTextAt(wxPoint(15, 2)), CString(u"Sea green"));
  EXPECT_EQ(picker->ToolTipTextAt(wxPoint(100, 55)), CString()) << "no item, and no text for the picker's id";
  picker->SetLocked(true);
  EXPECT_EQ(picker->ToolTipTextAt(wxPoint(15, 2)), CString()) << "locked: only the chosen item has a name";
  picker->SetLocked(false);
  picker->OnMouseMove(wxPoint(15, 2), false);
  ASSERT_NE(picker->GetToolTip(), nullptr);
  EXPECT_EQ(picker->GetToolTip()->GetTip(), "Sea green");
}

// Resting on the swatches previews each colour on the linked button; leaving
// puts the button's colour back; a click keeps the clicked colour.
TEST_F(LibraryPickers, HoverPreviewsColoursOnTheLinkedButton) {
  auto* picker = new CLibraryPicker(m_panel, 504, wxPoint(0, 0), wxSize(110, 60));
  auto* button = new XColorButton(m_panel, 505, wxString(), wxPoint(0, 80), wxSize(60, 30));
  button->SetColor(CColor(RGB(9, 9, 9), 255));
  picker->Fill(CLibraryPicker::kColors);
  picker->LinkColorButton(button);
  const wxPoint second(15, 2), third(28, 2), outside(-20, 5);

  picker->OnMouseMove(second, false);
  EXPECT_TRUE(picker->IsPreviewing());
  picker->PreviewStep(second);
  EXPECT_EQ(button->GetCOLORREF(), g_library[1].color);
  EXPECT_EQ(picker->GetHotItem(), 1);
  EXPECT_EQ(picker->GetCurrent(), -1) << "a preview chooses nothing";
  picker->PreviewStep(third);
  EXPECT_EQ(button->GetCOLORREF(), g_library[2].color);
  picker->PreviewStep(outside);
  EXPECT_EQ(button->GetCOLORREF(), RGB(9, 9, 9)) << "left: the colour from before";
  EXPECT_FALSE(picker->IsPreviewing());

  // A click ends the preview; the parent takes the clicked colour.
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { button->SetColor(CColor(g_library[2].color, 255)); }, 504);
  picker->OnMouseMove(third, false);
  picker->PreviewStep(third);
  picker->OnPress(third);
  picker->OnRelease(third);
  Pump(0.1);
  EXPECT_FALSE(picker->IsPreviewing());
  EXPECT_EQ(picker->GetCurrent(), 2);
  EXPECT_EQ(button->GetCOLORREF(), g_library[2].color);
  Screenshot(m_frame, "library-preview");
}

}  // namespace
}  // namespace fw_test
