// Menu utilities on real toolkit menus, and the work area across monitors.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include "controls/menu_utils.h"
#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/wx_convert.h"
#include "ui_env.h"

namespace fw_test {
namespace {

// Most tests here write a menu as a short string, build it, run one menu function and compare what
// Text() writes back with the expected string. Structure, order and labels are thus checked in one
// line, while ids and enabled states need checks of their own.
class MenuUtils : public WindowTest {};

// A menu written as text: "A" a command (ids from 100 on, by letter),
// "-" a separator, "[...]" a sub-menu.
wxMenu* Build(const std::string& text, size_t& i) {
  // The index is shared by reference with the nested calls. For "A[B]C" the inner call stops just
  // past "]", so the outer one goes on at "C".
  auto* m = new wxMenu;
  while (i < text.size()) {
    const char c = text[i++];
    // Ends the sub-menu being read; the "]" is already consumed.
    if (c == ']') break;
    // A letter's id is 100 plus its distance from "A", so "C" is 102 wherever it stands in the
    // tree.
    if (c == '-')
      m->AppendSeparator();
    else if (c == '[')
      m->AppendSubMenu(Build(text, i), "sub");
    else
      m->Append(100 + (c - 'A'), wxString(c));
  }
  return m;
}
std::unique_ptr<wxMenu> Menu(const std::string& text) {
  size_t i = 0;
  // A wxMenu deletes its sub-menus, so owning the top one owns the whole tree.
  return std::unique_ptr<wxMenu>(Build(text, i));
}
// Writes the notation Build() reads. Sub-menu titles are left out, so a "sub" in the result means
// an ordinary item with that label.
std::string Text(const wxMenu* m) {
  std::string out;
  for (size_t i = 0; i < m->GetMenuItemCount(); ++i) {
    const wxMenuItem* item = m->FindItemByPosition(i);
    if (item->IsSeparator())
      out += '-';
    else if (item->IsSubMenu())
      out += "[" + Text(item->GetSubMenu()) + "]";
    else
      out += item->GetItemLabel().ToStdString();
  }
  return out;
}

TEST_F(MenuUtils, TidyingSeparators) {
  // In "A-[-]-B" the inner separator goes first, then the emptied sub-menu, and the two separators
  // left side by side become one.
  const std::pair<const char*, const char*> cases[] = {
      {"-A--[]-", "A"},
      {"A-B", "A-B"},
      {"--A-", "A"},
      {"A-[-]-B", "A-B"},
      {"A[B--C-]", "A[B-C]"},
      {"", ""},
  };
  for (auto [in, out] : cases) {
    auto m = Menu(in);
    TidyMenu(m.get());
    EXPECT_EQ(Text(m.get()), out) << in;
  }
}

TEST_F(MenuUtils, RemovingAndFindingCommands) {
  auto m = Menu("AB-C[DE]-F");
  EXPECT_TRUE(RemoveMenuCommandRange(m.get(), 102, 0)) << "first >= last removes that one command";
  EXPECT_EQ(Text(m.get()), "AB-[DE]-F");
  EXPECT_TRUE(RemoveMenuCommandRange(m.get(), 103, 104));
  EXPECT_EQ(Text(m.get()), "AB-F") << "the emptied sub-menu and its separator go";
  EXPECT_FALSE(RemoveMenuCommandRange(m.get(), 150, 160));
  // "C" (102) lies two levels down: its direct holder has it at position 0, while the top-level
  // position is that of the outer sub-menu.
  auto n = Menu("A[B[C]]D");
  int position = -1;
  wxMenu* holder = FindMenuContainingCommand(n.get(), 102, &position);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(FindMenuItemPosition(n.get(), 102), 1) << "the top-level sub-menu holding it";
  EXPECT_EQ(FindMenuItemPosition(n.get(), 999), -1);
  EXPECT_EQ(GetMenuCommandText(n.get(), 102), u"C");
  EXPECT_EQ(CheckEnableMenuItem(n.get(), 999, false, false), -1) << "absent: nothing changes";
  // The result is the state before the call: 1 as the item was enabled, then 0 on the next call,
  // which finds it disabled.
  EXPECT_EQ(CheckEnableMenuItem(n.get(), 101, false, false), 1);
  EXPECT_EQ(CheckEnableMenuItem(n.get(), 101, false, true), 0);
  EXPECT_EQ(SetMenuCommandText(n.get(), 103, CString(u"Done")), 1);
  // Only "Done" contains a lower-case "o", hence one change.
  EXPECT_EQ(ReplaceInMenuTexts(n.get(), CString(u"o"), CString(u"0")), 1);
  EXPECT_EQ(Text(n.get()), "A[B[C]]D0ne");
}

TEST_F(MenuUtils, DisabledItemsCopiesAndComparisons) {
  auto m = Menu("AB-[C]");
  m->Enable(101, false);
  m->Enable(102, false);
  // 102 is disabled too but not listed, so the first removal must leave it; the second, without a
  // list, takes it along with its sub-menu and the separator.
  std::vector<UINT> only = {101};
  auto copy = Menu("");
  CopyMenuItems(copy.get(), m.get());
  EXPECT_TRUE(AreMenusEqual(m.get(), copy.get(), true));
  EXPECT_FALSE(copy->IsEnabled(101)) << "the enabled state is copied";
  RemoveDisabledMenuItems(m.get(), &only);
  EXPECT_EQ(Text(m.get()), "A-[C]");
  RemoveDisabledMenuItems(m.get());
  EXPECT_EQ(Text(m.get()), "A");
  EXPECT_FALSE(AreMenusEqual(m.get(), copy.get(), true));
  auto a = Menu("AB");
  auto b = Menu("AC");
  // The menus differ at their second item, 101 against 102. The pair makes these ids count as
  // equal, though it names the second menu's id first.
  const std::vector<std::pair<UINT, UINT>> same = {{102, 101}};
  EXPECT_FALSE(AreMenusEqual(a.get(), b.get(), true));
  EXPECT_TRUE(AreMenusEqual(a.get(), b.get(), true, &same));
  auto target = Menu("XY");
  // The result counts the two items copied, not the separators put around them.
  EXPECT_EQ(InsertMenuItemsAt(target.get(), 1, a.get(), true), 2);
  EXPECT_EQ(Text(target.get()), "X-AB-Y");
  // The empty sub-menu becomes a command with id 150 that keeps the title "sub".
  auto empty = Menu("A[]B");
  ReplaceEmptySubMenus(empty.get(), 150);
  EXPECT_EQ(Text(empty.get()), "AsubB");
  EXPECT_NE(empty->FindItem(150), nullptr);
  ClearMenu(empty.get());
  EXPECT_EQ(empty->GetMenuItemCount(), 0u);
}

// The chosen position of a list shown in its menu: a bullet and bold text
// on that item alone, whatever kind the items were, with the menu's items,
// their order and their enabled state kept.
TEST_F(MenuUtils, TheChosenPositionShowsAsTheCheckedDefaultItem) {
  auto m = Menu("A-B[C]D");
  m->Enable(103, false);
  m->AppendCheckItem(105, "F")->Check(true);
  // Position 4 is the disabled item and 5 the one that starts checked, so the first pass must also
  // clear a check it did not set. Returning to 0 shows that earlier choices leave no trace.
  const int cases[] = {0, 2, 4, -1, 3 /* the sub-menu: none */, 5, 0};
  for (int position : cases) {
    SCOPED_TRACE(position);
    CheckMenuRadioPosition(m.get(), position);
    EXPECT_EQ(Text(m.get()), "A-B[C]DF");
    EXPECT_FALSE(m->IsEnabled(103)) << "a disabled item stays disabled";
    for (size_t i = 0; i < m->GetMenuItemCount(); ++i) {
      // Fetched afresh for each position, so the checks hold even if an item object was replaced.
      wxMenuItem* item = m->FindItemByPosition(i);
      if (item->IsSeparator() || item->IsSubMenu()) continue;
      const bool chosen = int(i) == position;
      EXPECT_TRUE(item->IsCheck()) << i;
      EXPECT_TRUE(IsMenuItemDrawnAsRadio(item)) << i;
      EXPECT_EQ(item->IsChecked(), chosen) << i;
      EXPECT_EQ(IsMenuItemShownAsDefault(item), chosen) << i;
    }
  }
  EXPECT_EQ(m->FindItemByPosition(0)->GetId(), 100) << "the commands keep their ids";
  EXPECT_EQ(m->FindItemByPosition(4)->GetId(), 103);
  CheckMenuRadioPosition(nullptr, 0);  // no menu: nothing
}

// Works on plain rectangles, so it needs no window fixture. In the second case the other monitor
// reaches only 300 past the right edge (2220 against 1920) and the desktop stays as it was; the
// third lists the flagged monitor last, with the same result as the first.
TEST(MonitorRects, TheDesktopSpansMonitorsThatReachFarEnough) {
  struct Case {
    std::vector<MonitorArea> monitors;
    CRect desktop;
  } cases[] = {
      {{{CRect(0, 0, 1920, 1040), true}, {CRect(1920, 0, 3840, 1040), false}}, CRect(0, 0, 3840, 1040)},
      {{{CRect(0, 0, 1920, 1040), true}, {CRect(1620, 0, 2220, 1040), false}}, CRect(0, 0, 1920, 1040)},
      {{{CRect(1920, 0, 3840, 1040), false}, {CRect(0, 0, 1920, 1040), true}}, CRect(0, 0, 3840, 1040)},
      {{{CRect(0, 0, 1920, 1040), true}, {CRect(0, -1080, 1920, 0), false}}, CRect(0, -1080, 1920, 1040)},
  };
  for (const Case& c : cases) {
    CRect primary, desktop;
    CombineMonitorRects(c.monitors, primary, desktop);
    EXPECT_EQ(desktop, c.desktop);
  }
}

}  // namespace
}  // namespace fw_test
