// Menu buttons and drop-down list buttons in a real window: the list they
// hold, what they answer as a drop-down list, what a choice tells the
// parent, and what a cancelled choice leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <cstdint>
#include <utility>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>

#include "controls/char_button.h"
#include "controls/menu_button.h"
#include "controls/menu_utils.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/ddx.h"
#include "platform/resources.h"
#include "platform/system_fonts.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"
#include "support/artifacts.h"
#include "ui_env.h"

namespace fw_test {
namespace {

using Heard = std::pair<wxEventType, int>;

class MenuButtons : public PanelWindowTest {
 protected:
  MenuButtons() : PanelWindowTest("menu buttons", 320, 160) {}
  void TearDown() override {
    SetMenuTrackHookForTesting(nullptr);
    PanelWindowTest::TearDown();
  }
  // Chooses the item at `position` of the next popup (-1: cancels it).
  void ChooseNext(int position) {
    SetMenuTrackHookForTesting([position](wxMenu& menu, const wxPoint&) {
      if (position < 0 || position >= int(menu.GetMenuItemCount())) return 0;
      return menu.FindItemByPosition(size_t(position))->GetId();
    });
  }
};

TEST_F(MenuButtons, AnswersAsADropDownList) {
  auto* b = new CComboboxButton(m_panel, 300, false, wxPoint(10, 10), wxSize(140, 24));
  for (const char16_t* t : {u"Left", u"Centre", u"Right", u"centre"}) b->AddString(CString(t));
  EXPECT_EQ(b->GetCount(), 4);
  EXPECT_EQ(b->GetItemText(1), u"Centre");
  EXPECT_EQ(b->GetLBTextLen(2), 5);
  EXPECT_EQ(b->GetCurSelPosition(), -1);

  EXPECT_EQ(b->SetCurSel(2), 2);
  EXPECT_EQ(b->GetCurSel(), 10002) << "automatic ids count from 10000";
  EXPECT_EQ(b->GetLabel(), "Right") << "the caption is the chosen item";
  EXPECT_EQ(b->SetCurSel(-1), -1) << "cleared";
  EXPECT_EQ(b->GetCurSel(), 0);

  EXPECT_EQ(b->SelectString(CString(u"CENTRE")), 1) << "selecting by text ignores case";
  EXPECT_EQ(b->FindStringExact(-1, CString(u"centre")), 3) << "finding is exact";
  EXPECT_EQ(b->FindStringExact(3, CString(u"Left")), -1) << "no wrap to the beginning";
  EXPECT_EQ(b->FindStringExact(2, CString(u"centre")), 3);
  EXPECT_FALSE(b->SelectById(99999));
  EXPECT_EQ(b->GetCurSelPosition(), -1);
}

TEST_F(MenuButtons, LongListsAndSubMenusAreSearched) {
  auto* b = new CMenuButton(m_panel, 301, "Fonts", wxPoint(10, 10), wxSize(100, 24));
  for (int i = 0; i < 45; ++i) b->AddString(CString::FromInt(i));
  ASSERT_EQ(b->GetCount(), 45);
  EXPECT_EQ(b->GetItemText(44), u"44");
  EXPECT_TRUE(b->SelectByPosition(44));
  EXPECT_EQ(b->GetCurSel(), 10044);

  wxMenu external;
  external.Append(WxIdFromCommand(40001), "Plain");
  auto* sub = new wxMenu;
  sub->Append(WxIdFromCommand(40002), "Bold");
  sub->Append(WxIdFromCommand(40003), "Italic");
  external.AppendSubMenu(sub, "Styles");
  b->SetMenu(&external);
  EXPECT_TRUE(b->SelectById(40003));
  EXPECT_EQ(b->GetCurSelPosition(), 1) << "the position inside its sub-menu";
  EXPECT_EQ(b->GetSelectedText(), u"Italic");
  EXPECT_TRUE(b->SelectByText(CString(u"bold")));
  EXPECT_EQ(b->GetCurSel(), 40002);
}

TEST_F(MenuButtons, AChoiceTellsTheParentAndACancelKeepsTheSelection) {
  std::vector<Heard> heard;
  auto hear = [&heard](wxCommandEvent& e) { heard.emplace_back(e.GetEventType(), e.GetId()); };
  m_panel->Bind(wxEVT_BUTTON, hear);
  m_panel->Bind(wxEVT_COMBOBOX, hear);
  m_panel->Bind(wxEVT_MENU, hear);

  // A plain menu button sends the chosen command.
  auto* menu = new CMenuButton(m_panel, 302, "Insert", wxPoint(10, 10), wxSize(100, 24));
  menu->AddString(CString(u"Circle"), 601);
  menu->AddString(CString(u"Square"), 602);
  ChooseNext(1);
  menu->OnDrop();
  Pump();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], Heard(wxEVT_MENU, 602));
  EXPECT_EQ(menu->GetCurSel(), 602);

  // A drop-down list button: the selection change, then its click.
  heard.clear();
  auto* combo = new CComboboxButton(m_panel, 303, false, wxPoint(10, 50), wxSize(140, 24));
  combo->AddString(CString(u"Stretch"));
  combo->AddString(CString(u"Tile"));
  combo->SetCurSel(0);
  ChooseNext(1);
  combo->OnDrop();
  Pump();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], Heard(wxEVT_COMBOBOX, 303));
  EXPECT_EQ(heard[1], Heard(wxEVT_BUTTON, 303));
  EXPECT_EQ(combo->GetLabel(), "Tile");

  // Cancelled: nothing sent, the selection stays.
  heard.clear();
  ChooseNext(-1);
  combo->OnDrop();
  Pump();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(combo->GetCurSelPosition(), 1);
  EXPECT_EQ(combo->GetLastId(), 0) << "only the latest choice is cleared";
  Screenshot(m_frame, "menu-buttons");
}

// Clicked with the mouse, again and again: each press drops the menu
// (a button that released itself while its menu was up once dropped only
// every second time).
TEST_F(MenuButtons, EveryClickDropsTheMenu) {
  auto* button = new CMenuButton(m_panel, 304, "Load", wxPoint(10, 90), wxSize(100, 24));
  button->AddString(CString(u"Circle"), 601);
  m_frame->Raise();
  Pump();
  int drops = 0;
  SetMenuTrackHookForTesting([&drops](wxMenu& menu, const wxPoint&) {
    ++drops;
    return menu.FindItemByPosition(0)->GetId();
  });
  wxUIActionSimulator sim;
  const wxRect r = button->GetScreenRect();
  sim.MouseMove(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  Pump();
  for (int click = 1; click <= 3; ++click) {
    sim.MouseClick();
    // Apart by more than a double-click.
    EXPECT_TRUE(PumpUntil([&] { return drops == click; }, 2)) << click;
    Pump(0.6);
  }
}

TEST_F(MenuButtons, MenusComeFromTheirResourcesThroughTheHook) {
  static int hooked = 0;
  RegisterMenuResource(64000, [] {
    auto* m = new wxMenu;
    m->Append(WxIdFromCommand(700), "One");
    m->Append(WxIdFromCommand(701), "Two");
    return m;
  });
  SetMenuButtonMenuHook([](wxMenu*) { ++hooked; });
  auto* b = new CMenuButton(m_panel, 304, "Res", wxPoint(10, 10), wxSize(100, 24));
  b->SetMenuResource(64000);
  SetMenuButtonMenuHook(nullptr);
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(b->GetCount(), 2);
  EXPECT_TRUE(b->SelectByText(CString(u"two")));
  EXPECT_EQ(b->GetCurSel(), 701);
  b->SetMenuResource(0);
  EXPECT_EQ(b->GetCount(), 0);
  EXPECT_EQ(LoadMenuResource(64001), nullptr);
}

// A menu resource speaks the language library's context menu of its id:
// an item by its command, a submenu's title by its place; what the
// library lacks stays as the resource has it, with its key.
TEST_F(MenuButtons, AResourcesMenuTakesTheLanguagesTextsOfItsId) {
  RegisterMenuResource(64020, [] {
    auto* m = new wxMenu;
    m->Append(WxIdFromCommand(720), "&Open\tCtrl+O");
    m->Append(WxIdFromCommand(721), "&Close");
    m->AppendSubMenu(new wxMenu, "&More");
    return m;
  });
  kovrin::test::TempDir dir;
  kovrin::test::WriteFileText(dir.File("texts.txt"),
                              "#section context menu 64020\n"
                              "720\t\"\xC3\x96&ffnen\"\n"
                              "65536\t\"&Weiteres\"\n"
                              "#section context menu 64021\n"
                              "721\t\"&Schlie\xC3\x9F" "en\"\n");
  ASSERT_TRUE(LoadLanguageStrings(dir.path()));
  std::unique_ptr<wxMenu> menu(LoadMenuResource(64020));
  ResetLanguageStrings();
  ASSERT_NE(menu, nullptr);
  const char* const shown[] = {"\xC3\x96&ffnen\tCtrl+O", "&Close", "&Weiteres"};
  for (size_t i = 0; i < std::size(shown); ++i)
    EXPECT_EQ(menu->FindItemByPosition(i)->GetItemLabel().utf8_string(), shown[i]) << i;
}

TEST_F(MenuButtons, DataExchangeBindsMenuButtonsAndFillsPlainComboBoxesFromAMenu) {
  RegisterMenuResource(64010, [] {
    auto* m = new wxMenu;
    m->Append(WxIdFromCommand(812), "Twelve");
    m->AppendSeparator();
    m->Append(WxIdFromCommand(805), "Five");
    m->Append(WxIdFromCommand(809), "&");  // no text once its mark is gone
    m->Append(WxIdFromCommand(805), "Five again");
    m->Append(WxIdFromCommand(807), "Seven");
    return m;
  });
  const std::vector<std::pair<int, CString>> choices = MenuResourceChoices(64010);
  const std::vector<std::pair<int, CString>> expected = {{805, u"Five"}, {807, u"Seven"}, {812, u"Twelve"}};
  EXPECT_EQ(choices, expected) << "by id, one per id, no separator or empty text";
  EXPECT_TRUE(MenuResourceChoices(64011).empty());

  auto* menuButton = new CMenuButton(m_panel, 310, "Pick", wxPoint(10, 10), wxSize(100, 24));
  auto* combo = new wxComboBox(m_panel, 311, wxString(), wxPoint(10, 50), wxSize(140, -1), 0, nullptr, wxCB_READONLY);
  int last = -5, index = 1;
  {
    CDataExchange load(m_panel, false);
    DDX_MenuButtonSel(&load, 310, 64010, 0, last);
    DDX_ComboBoxFromMenu(&load, 311, 64010, index);
  }
  EXPECT_EQ(last, -5) << "loading leaves the value";
  EXPECT_EQ(menuButton->GetCount(), 6);
  ASSERT_EQ(combo->GetCount(), 3u);
  EXPECT_EQ(combo->GetString(0), "Five");
  EXPECT_EQ(reinterpret_cast<intptr_t>(combo->GetClientData(2)), 812);
  EXPECT_EQ(combo->GetSelection(), 1);

  ChooseNext(5);
  menuButton->OnDrop();
  Pump();
  combo->SetSelection(2);
  {
    CDataExchange save(m_panel, true);
    DDX_MenuButtonSel(&save, 310, 0, 0, last);
    DDX_ComboBoxFromMenu(&save, 311, 64010, index);
  }
  EXPECT_EQ(last, 807) << "the command chosen last";
  EXPECT_EQ(index, 2);
  // Filled once: loading again keeps the items the combo box holds.
  combo->SetClientData(0, reinterpret_cast<void*>(intptr_t(1)));
  {
    CDataExchange load(m_panel, false);
    DDX_ComboBoxFromMenu(&load, 311, 64010, index);
  }
  EXPECT_EQ(reinterpret_cast<intptr_t>(combo->GetClientData(0)), 1);
  Screenshot(m_frame, "menu-exchange");
}

// The chooser's grid of 18 by 22 pixel cells after a margin of half a
// cell: where a press takes a cell (the half cell right of and below the
// grid counts as its last column and row) and where the mouse lights one.
TEST_F(MenuButtons, TheCharacterGridTakesTheCellUnderAPressOrTheMouse) {
  auto* grid = new CCharChooserButton(m_panel, 1295);
  grid->SetSize(360, 330);
  grid->SetInitialCode('Z');
  struct Case {
    wxPoint p;
    int pressed;  // the code a press takes, -1 for none
    int hot;      // the code the mouse lights, -1 for none
  };
  const Case cases[] = {
      {{9, 11}, 32, 32},          {{100, 100}, 101, 101},    {{296, 11}, 47, 47},
      {{300, 11}, 47, -1},        {{305, 328}, 255, -1},     {{306, 11}, -1, -1},
      {{9, 325}, 240, -1},        {{9, 330}, -1, -1},        {{8, 11}, 32, -1},
      {{330, 40}, -1, -1} /* the preview */,
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    grid->SetInitialCode('Z');
    EXPECT_EQ(grid->PressAt(c.p), c.pressed >= 0);
    EXPECT_EQ(grid->GetResultCode(), c.pressed >= 0 ? c.pressed : 'Z');
    grid->SetInitialCode('Z');
    grid->TrackCursor(wxPoint(150, 150));  // lights another cell first
    grid->TrackCursor(c.p);
    EXPECT_EQ(grid->GetHotCode(), c.hot);
    EXPECT_EQ(grid->GetResultCode(), c.hot >= 0 ? c.hot : 'Z') << "off the grid: the first character again";
    EXPECT_EQ(grid->GetPreviewCode(), c.hot >= 0 ? c.hot : 'Z');
  }
  EXPECT_EQ(grid->CellRect(0, 0), wxRect(9, 11, 18, 22));
  EXPECT_EQ(grid->CellRect(15, 13), wxRect(279, 297, 18, 22));
  EXPECT_EQ(grid->PreviewRect(), wxRect(302, 9, 54, 55)) << "three cells wide, right of the grid";
}

// The grid's fonts: a vertical face's "@" dropped, the default face for
// none, and the cell font fitted at the first paint so that the widest
// character fits a cell, with the preview's three times as high. The faces
// are the test fonts the build pins.
TEST_F(MenuButtons, TheCharacterGridFitsItsFontToTheCells) {
  auto* grid = new CCharChooserButton(m_panel, 1295);
  grid->SetSize(360, 330);
  grid->SetCellSize(18, 22);
  grid->SetFont(nullptr);
  EXPECT_EQ(FromWx(grid->GetCharFont().GetFaceName()), GetDefaultFontName());
  EXPECT_EQ(grid->GetCharFont().GetNumericWeight(), 400);
  EXPECT_FALSE(grid->GetCharFont().GetStyle() == wxFONTSTYLE_ITALIC);
  const wxFont vertical(wxFontInfo(wxSize(0, 30)).FaceName("@DejaVu Sans").Bold().Italic());
  grid->SetFont(&vertical);
  EXPECT_EQ(grid->GetCharFont().GetFaceName(), "DejaVu Sans") << "shown upright";
  EXPECT_EQ(grid->GetCharFont().GetNumericWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(grid->GetCharFont().GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_FALSE(grid->GetCellFont().IsOk()) << "made at the next paint";
  const char* faces[] = {"DejaVu Sans", "DejaVu Sans Mono", "FreeSerif"};
  for (const char* face : faces) {
    SCOPED_TRACE(face);
    const wxFont font(wxFontInfo(12).FaceName(face));
    grid->SetFont(&font);
    grid->Refresh();
    grid->Update();
    Pump(0.1);
    ASSERT_TRUE(grid->GetCellFont().IsOk());
    const int height = grid->GetCellFontHeight();
    EXPECT_NEAR(grid->GetPreviewFont().GetFractionalPointSize(), 3 * grid->GetCellFont().GetFractionalPointSize(),
                0.01 * grid->GetCellFont().GetFractionalPointSize());
    wxBitmap bmp(4, 4);
    wxMemoryDC dc(bmp);
    dc.SetFont(grid->GetCellFont());
    int widest = 0;
    for (int code = 33; code <= 254; ++code) {
      const char byte = char(code);
      widest = std::max(widest, dc.GetTextExtent(ToWx(CString::FromAnsi(std::string_view(&byte, 1)))).x);
    }
    EXPECT_LE(widest, 18 + 1) << "the widest character fits a cell, at " << height << " pixels";
    EXPECT_GE(widest, 18 - 3) << "and nearly fills it, at " << height << " pixels";
  }
  Screenshot(m_frame, "char-grid");
}

TEST_F(MenuButtons, TheCharacterButtonShowsItsCharacterAndTakesTheChosenOne) {
  EXPECT_EQ(CCursorCharButton::CaptionOf('&'), "&&") << "an ampersand shows rather than marking a key";
  EXPECT_EQ(CCursorCharButton::CaptionOf(0xE9), wxString::FromUTF8("\xC3\xA9")) << "a byte of the ANSI code page";
  auto* b = new CCursorCharButton(m_panel, 320, wxPoint(10, 10));
  const wxFont font(wxFontInfo(12).FaceName("DejaVu Serif"));
  b->SetCharFont(&font);
  b->SetChar('&');
  EXPECT_EQ(b->GetLabel(), "&&");
  std::vector<Heard> heard;
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { heard.push_back({e.GetEventType(), e.GetId()}); });
  // The popup ends as it may (a click, Escape, a click outside): the
  // result is taken unless it is none.
  struct Case {
    const char* name;
    wxPoint press;  // in the grid; off it: nothing pressed
    bool noResult;
    int closedWith;
    int expected;
  };
  const Case cases[] = {
      {"clicked", {18 * 1 + 9 + 9, 22 * 2 + 11 + 11}, false, IDOK, 'A'},
      {"taken though cancelled", {18 * 2 + 9 + 9, 22 * 2 + 11 + 11}, false, IDCANCEL, 'B'},
      {"nothing lit", {-50, -50}, false, IDCANCEL, 'B'},
      {"no result", {18 * 3 + 9 + 9, 22 * 2 + 11 + 11}, true, IDOK, 'B'},
  };
  size_t heardBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = b->GetChar();
    int start = -1;
    wxString face;
    SetModalHookForTesting([&](wxDialog& d) {
      auto* chooser = dynamic_cast<CCharChooserDlg*>(&d);
      EXPECT_NE(chooser, nullptr);
      if (!chooser || !chooser->GetGrid()) return int(IDCANCEL);
      start = chooser->GetStartCode();
      face = chooser->GetGrid()->GetCharFont().GetFaceName();
      chooser->GetGrid()->PressAt(c.press);
      if (c.noResult) chooser->GetGrid()->SetResultCode(-1);
      return c.closedWith;
    });
    b->OnDrop();
    SetModalHookForTesting(nullptr);
    Pump();
    EXPECT_EQ(start, before) << "the popup starts at the current character";
    EXPECT_EQ(face, "DejaVu Serif") << "in the button's font";
    EXPECT_EQ(b->GetChar(), c.expected);
    EXPECT_EQ(b->GetLabel(), CCursorCharButton::CaptionOf(c.expected));
    EXPECT_EQ(heard.size(), heardBefore + (c.noResult ? 0 : 1)) << "the parent hears of a result";
    if (heard.size() > heardBefore) {
      EXPECT_EQ(heard.back().second, 320);
    }
    heardBefore = heard.size();
  }
  Screenshot(m_frame, "char-button");
}

}  // namespace
}  // namespace fw_test
