// The project wizard's menus and key table, without a window: which menus
// the bar carries in each state of the frame, and which keys the wizard
// takes.
#include <gtest/gtest.h>

#include <wx/accel.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "document/doc_command_table.h"
#include "shell/command_table.h"
#include "shell/framework/customize.h"
#include "shell/framework/main_frame.h"
#include "shell/wizard_menus.h"

namespace {

using frame_menus::EMenuChoice;

TEST(WizardMenus, TheMenuChoiceFollowsTheWizardFirstThenTheStartPage) {
  const struct {
    bool wizard, startPage;
    EMenuChoice choice;
  } cases[] = {{false, false, EMenuChoice::kMain},
               {false, true, EMenuChoice::kStartup},
               // A movie without scenes activated while the wizard leads
               // does not bring the start-up menus in.
               {true, true, EMenuChoice::kWizard},
               {true, false, EMenuChoice::kWizard}};
  for (const auto& c : cases)
    EXPECT_EQ(frame_menus::ChooseMenu(c.wizard, c.startPage), c.choice) << c.wizard << c.startPage;
}

// The wizard leads: its bar is File, Edit, View, Tools and Help, and none
// of its commands adds or changes the movie's scenes, frames or objects.
TEST(WizardMenus, TheWizardOffersNoSceneInsertModifyOrTimelineCommand) {
  std::vector<std::string> titles;
  for (const cmd::Menu& m : cmd::WizardMenus()) titles.push_back(m.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "&Tools", "&Help"}));
  std::vector<UINT> mainOnly;
  auto collect = [&](auto& self, const std::vector<cmd::MenuItem>& items) -> void {
    for (const cmd::MenuItem& i : items) {
      if (!i.submenu.empty()) self(self, i.submenu);
      else if (i.id) mainOnly.push_back(i.id);
    }
  };
  for (const cmd::Menu& m : cmd::MainMenus())
    if (std::string(m.title) == "&Insert" || std::string(m.title) == "&Modify" || std::string(m.title) == "&Control")
      collect(collect, m.items);
  const std::vector<UINT> main = cmd::MainMenuCommands();
  for (UINT id : cmd::WizardMenuCommands()) {
    EXPECT_EQ(std::find(mainOnly.begin(), mainOnly.end(), id), mainOnly.end()) << id;
    // Each is a command of the main menus too (same handler and rule),
    // but the way out of the wizard.
    if (id != ID_WIZARD_EXIT) { EXPECT_NE(std::find(main.begin(), main.end(), id), main.end()) << id; }
  }
}

TEST(WizardMenus, TheWizardKeyTableHoldsTheKeysOfItsMenusOnly) {
  const KeyboardMap& keys = frame_menus::WizardKeyTable();
  EXPECT_EQ(&keys, &frame_menus::WizardKeyTable()) << "made once and kept";
  const struct {
    int modifiers, key;
    UINT command;  // 0: not the wizard's
  } cases[] = {{kKeyCtrl, 'S', cmd::kFileSave},       {kKeyCtrl, 'Z', cmd::kEditUndo},
               {kKeyCtrl, 'Y', cmd::kEditRedo},       {kKeyCtrl, 'X', cmd::kEditCut},
               {kKeyCtrl, 'C', cmd::kEditCopy},       {kKeyCtrl, 'V', cmd::kEditPaste},
               {kKeyCtrl, 'A', cmd::kEditSelectAll},
               // The main menus' keys the wizard has no use for.
               {0, WXK_F6, 0},                        {0, WXK_F5, 0},
               {kKeyShift, WXK_F5, 0},                {kKeyCtrl, 'G', 0},
               {0, WXK_F9, 0},                        {kKeyCtrl, 'N', 0},
               {kKeyCtrl, 'F', 0},                    {0, WXK_DELETE, 0},
               {kKeyCtrl | kKeyShift, 'V', 0}};
  for (const auto& c : cases)
    EXPECT_EQ(keys.CommandOfKey(c.modifiers, c.key), c.command) << KeyboardMap::KeyText(c.modifiers, c.key).ToUtf8();
  // A key of the wizard is the key the main menus give the same command.
  auto mainKey = [](UINT id) -> std::string {
    std::string found;
    auto walk = [&](auto& self, const std::vector<cmd::MenuItem>& items) -> void {
      for (const cmd::MenuItem& i : items) {
        if (!i.submenu.empty()) self(self, i.submenu);
        else if (i.id == id && i.text) found = wxString::FromUTF8(i.text).AfterFirst('\t').ToStdString();
      }
    };
    for (const cmd::Menu& m : cmd::MainMenus()) walk(walk, m.items);
    return found;
  };
  ASSERT_FALSE(keys.bindings.empty());
  for (const KeyBinding& b : keys.bindings) {
    const int flags = ((b.modifiers & kKeyCtrl) ? wxACCEL_CTRL : 0) | ((b.modifiers & kKeyAlt) ? wxACCEL_ALT : 0) |
                      ((b.modifiers & kKeyShift) ? wxACCEL_SHIFT : 0);
    const std::unique_ptr<wxAcceleratorEntry> main(
        wxAcceleratorEntry::Create("x\t" + wxString::FromUTF8(mainKey(b.command))));
    ASSERT_TRUE(main) << b.command;
    EXPECT_EQ(main->GetFlags(), flags) << b.command;
    EXPECT_EQ(main->GetKeyCode(), b.key) << b.command;
  }
}

// Within the Insert menu's Event and Action submenus, which put script into
// the selected object, no two items share a mnemonic: a shared letter only
// moves between them, and the item the user typed it for is not chosen.
TEST(MainMenus, TheScriptMenusGiveEachItemAMnemonicOfItsOwn) {
  auto check = [](const std::string& where, const std::vector<cmd::MenuItem>& items) {
    std::map<char, std::string> letters;
    for (const cmd::MenuItem& item : items) {
      if (!item.text) continue;
      const std::string text = item.text;
      for (size_t at = text.find('&'); at != std::string::npos && at + 1 < text.size(); at = text.find('&', at + 2)) {
        if (text[at + 1] == '&') continue;
        const char letter = char(std::tolower((unsigned char)text[at + 1]));
        const auto [it, fresh] = letters.emplace(letter, text);
        EXPECT_TRUE(fresh) << where << ": \"" << text << "\" and \"" << it->second << "\" share '" << letter << "'";
        break;
      }
    }
  };
  size_t checked = 0;
  for (const cmd::Menu& m : cmd::MainMenus())
    if (std::string(m.title) == "&Insert")
      for (const cmd::MenuItem& item : m.items)
        if (item.text && (std::string(item.text) == "&Event" || std::string(item.text) == "&Action")) {
          check(std::string(m.title) + " > " + item.text, item.submenu);
          ++checked;
        }
  EXPECT_EQ(checked, 2u) << "the Insert menu's Event and Action submenus";
}

}  // namespace
