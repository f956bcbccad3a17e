// The add-script menus: which commands each menu offers, which menu an
// add-script popup shows and under which caption, the switch between the
// full and the basic action menu (the walk that greys the event items is
// tested with the one for actions).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "actions/action_factory.h"
#include "actions/add_action_commands.h"
#include "actions/events/add_script_menus.h"
#include "actions/events/event_factory.h"
#include "model/action_factory.h"
#include "model/action_obj.h"
#include "platform/profile.h"

namespace add_script_menus_test {

namespace {

// Walks the menu depth first and appends command ids in the order they stand, keeping duplicates.
// A popup contributes its items but not its own id, and separators are skipped. The list is
// appended to, not cleared, so callers start with an empty one.
void CollectIds(const std::vector<SScriptMenuItem>& items, std::vector<UINT>& out) {
  for (const SScriptMenuItem& i : items) {
    if (i.IsPopup()) CollectIds(i.items, out);
    else if (!i.IsSeparator()) out.push_back(i.id);
  }
}
// The set drops order and repeats; checks that depend on either call CollectIds themselves.
std::set<UINT> IdsOf(const std::vector<SScriptMenuItem>& items) {
  std::vector<UINT> ids;
  CollectIds(items, ids);
  return std::set<UINT>(ids.begin(), ids.end());
}

TEST(AddScriptMenus, EachMenuOffersItsCommands) {
  // The expert menu: every action with a label in script syntax, and every
  // event. Break stands twice (switch and loops).
  std::set<UINT> expert;
  // The four ids left out here are accepted by IsAddActionCommand but have no place in the expert
  // menu.
  for (UINT id = 35101; id <= 35176; ++id)
    if (IsAddActionCommand(id) && id != 35148 && id != 35162 && id != 35173 && id != 35174) expert.insert(id);
  // IsAddActionCommand rejects these two, so the loop above cannot add them although the menu
  // offers both.
  expert.insert({35175, 35176});
  // 35310 and 35311 count as event commands, yet the expert menu does not list them.
  for (int id = 35300; id < 35700; ++id)
    if (IsAddEventCommand(id) && id != 35310 && id != 35311) expert.insert(UINT(id));
  EXPECT_EQ(IdsOf(GetScriptMenu(script_menus::kScriptMenu)), expert);
  std::vector<UINT> all;
  CollectIds(GetScriptMenu(script_menus::kScriptMenu), all);
  // Counted in the flat list, because the set has already merged the two entries.
  EXPECT_EQ(std::count(all.begin(), all.end(), 35102u), 2);

  // Simplified scripting: the plain-language menus.
  const std::set<UINT> full = {35101, 35102, 35104, 35105, 35106, 35107, 35108, 35109, 35110, 35111, 35112, 35113,
                               35114, 35115, 35119, 35120, 35121, 35122, 35123, 35124, 35125, 35126, 35127, 35131,
                               35136, 35137, 35138, 35143, 35144, 35145, 35146, 35149, 35150, 35151, 35152, 35153,
                               35154, 35155, 35158, 35159, 35160, 35163, 35165, 35166, 35167, 35168, 35169, 35170,
                               35176, script_menus::kShowAdvancedActions};
  EXPECT_EQ(IdsOf(GetScriptMenu(script_menus::kActionMenu)), full);
  // Each id here is also in the full set, and both sets hold the switch item, so either menu can
  // lead to the other.
  const std::set<UINT> basic = {35104, 35106, 35114, 35115, 35119, 35122, 35125, 35126, 35127, 35131,
                                35136, 35137, 35138, 35145, 35149, 35151, 35152, 35154, 35155,
                                script_menus::kShowAdvancedActions};
  EXPECT_EQ(IdsOf(GetScriptMenu(script_menus::kBasicActionMenu)), basic);
  std::vector<UINT> events;
  CollectIds(GetScriptMenu(script_menus::kEventMenu), events);
  // Compared as a list, so the order of the events and the absence of repeats are checked too.
  EXPECT_EQ(events, (std::vector<UINT>{35301, 35304, 35404, 35403, 35306, 35308, 35305, 35312, 35313, 35314, 35315}));
  // An id that names no menu gives an empty list.
  EXPECT_TRUE(GetScriptMenu(9001).empty());

  // The expert menu split for the two buttons loses nothing.
  std::set<UINT> split = IdsOf(GetExpertEventItems());
  for (UINT id : IdsOf(GetExpertActionItems())) split.insert(id);
  // Equality works both ways: the two parts together miss no command and add none. A command
  // standing in both would not show here.
  EXPECT_EQ(split, expert);

  // Every action item makes its action.
  InstallActionFactory();
  for (UINT id : IdsOf(GetScriptMenu(script_menus::kScriptMenu))) {
    // Skipping by event, not by IsAddActionCommand, keeps 35175 and 35176 in the check.
    if (IsAddEventCommand(int(id))) continue;
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(id, nullptr));
    EXPECT_NE(action, nullptr) << id;
  }
}

TEST(AddScriptMenus, ThePopupAndItsCaption) {
  ScopedAppProfile profile;
  SetUseAlternateScriptMenu(false);
  struct Case {
    int asked;
    bool simplified, alternate;
    int shown;
  };
  // Asking for 0 lets the simplified flag choose: the script menu without it, where the alternate
  // setting has no effect, or the action menu with it. The alternate setting then turns the action
  // menu into the basic one, even when that menu was asked for by id and simplified is false. The
  // event menu is never replaced.
  const Case cases[] = {
      {0, false, false, script_menus::kScriptMenu},
      {0, false, true, script_menus::kScriptMenu},
      {0, true, false, script_menus::kActionMenu},
      {0, true, true, script_menus::kBasicActionMenu},
      {script_menus::kActionMenu, false, true, script_menus::kBasicActionMenu},
      {script_menus::kEventMenu, true, true, script_menus::kEventMenu},
  };
  for (const Case& c : cases) {
    SetUseAlternateScriptMenu(c.alternate);
    EXPECT_EQ(ChooseAddScriptMenu(c.asked, c.simplified), c.shown) << c.asked << " " << c.simplified << c.alternate;
  }
  // The last case left the alternate menu on.
  SetUseAlternateScriptMenu(false);
  EXPECT_EQ(GetAddScriptMenuCaption(0, false, CString(u"Add")).ToUtf8(), "Script");
  // A caption that already names the menu is kept with its ampersand, so "&Script" stays while
  // "Add" above becomes "Script".
  EXPECT_EQ(GetAddScriptMenuCaption(0, false, CString(u"&Script")).ToUtf8(), "&Script");
  EXPECT_EQ(GetAddScriptMenuCaption(script_menus::kEventMenu, true, CString()).ToUtf8(), "Event");
  EXPECT_EQ(GetAddScriptMenuCaption(0, true, CString(u"Ac&tion")).ToUtf8(), "Ac&tion");
  EXPECT_EQ(GetAddScriptMenuCaption(script_menus::kActionMenu, true, CString(u"Script")).ToUtf8(), "Action");
}

TEST(AddScriptMenus, TheAlternateMenuIsStoredAtOnce) {
  ScopedAppProfile profile;
  SetUseAlternateScriptMenu(true);
  EXPECT_TRUE(UseAlternateScriptMenu());
  // The default passed is the opposite of the value expected, here and below, so a missing entry
  // fails the check instead of passing by chance.
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"shMenu", 0), 1);
  SetUseAlternateScriptMenu(false);
  EXPECT_FALSE(UseAlternateScriptMenu());
  EXPECT_EQ(GetProfileInt(u"ScriptPanel", u"shMenu", 1), 0);
}

}  // namespace
}  // namespace add_script_menus_test
