// Menu buttons and drop-down list buttons in a real window: the list they
// hold, what they answer as a drop-down list, what a choice tells the
// parent, and what a cancelled choice leaves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <cstdint>
#include <utility>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "controls/char_button.h"
#include "controls/menu_button.h"
#include "controls/menu_utils.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/ddx.h"
#include "platform/resources.h"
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

TEST(CharChooserGrid, CellsAndPointsMapToTheCodes32To255) {
  struct Case {
    wxPoint p;
    int code;
  };
  const Case cases[] = {{{0, 0}, 32},   {{319, 0}, 47},   {{0, 20}, 48},  {{300, 260}, 255},
                        {{0, 280}, -1}, {{320, 10}, -1},  {{-1, 5}, -1},  {{25, 25}, 49}};
  for (const Case& c : cases) EXPECT_EQ(CCharChooserDlg::CodeAt(c.p), c.code) << c.p.x << "," << c.p.y;
  for (int code : {32, 100, 255}) EXPECT_EQ(CCharChooserDlg::CodeAt(CCharChooserDlg::CellRect(code).GetPosition()), code);
}

TEST_F(MenuButtons, TheCharacterButtonShowsItsCharacterAndTakesTheChosenOne) {
  EXPECT_EQ(CCursorCharButton::CaptionOf('&'), "&&") << "an ampersand shows rather than marking a key";
  EXPECT_EQ(CCursorCharButton::CaptionOf(0xE9), wxString::FromUTF8("\xC3\xA9")) << "a byte of the ANSI code page";
  auto* b = new CCursorCharButton(m_panel, 320, wxPoint(10, 10));
  b->SetChar('&');
  EXPECT_EQ(b->GetLabel(), "&&");
  std::vector<Heard> heard;
  m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { heard.push_back({e.GetEventType(), e.GetId()}); });
  static int start = 0;
  CCursorCharButton::SetChooserHookForTesting([](CCharChooserDlg& dlg) {
    start = dlg.GetStart();
    return int('A');
  });
  b->OnDrop();
  Pump();
  EXPECT_EQ(start, '&') << "the popup starts at the current character";
  EXPECT_EQ(b->GetChar(), 'A');
  EXPECT_EQ(b->GetLabel(), "A");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].second, 320);
  CCursorCharButton::SetChooserHookForTesting([](CCharChooserDlg&) { return -1; });
  b->OnDrop();
  Pump();
  CCursorCharButton::SetChooserHookForTesting(nullptr);
  EXPECT_EQ(b->GetChar(), 'A') << "no choice: nothing changes";
  EXPECT_EQ(heard.size(), 1u);
  Screenshot(m_frame, "char-button");
}

}  // namespace
}  // namespace fw_test
