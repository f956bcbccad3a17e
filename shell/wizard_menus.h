// The project wizard's menus and keys. While the wizard leads, the menu
// bar carries its own short menus (File, Edit, View, Tools and Help with
// what a user of the wizard needs: saving, publishing, the clipboard, the
// view's zoom, help) in place of the main ones, and the frame takes only
// the keys those menus show; the main menus and the user's keyboard map
// come back when the wizard ends.
#pragma once

#include <vector>

#include "platform/types.h"
#include "shell/command_table.h"

struct KeyboardMap;

namespace cmd {

// The wizard's menu bar, made from the same items as the main one.
const std::vector<Menu>& WizardMenus();
// Every command of the wizard's menus, submenus included, in order.
std::vector<UINT> WizardMenuCommands();

}  // namespace cmd

namespace frame_menus {

// Which menus the menu bar carries.
enum class EMenuChoice {
  kMain,     // every main menu
  kStartup,  // File, View, Tools, Window and Help for a movie without scenes
  kWizard,   // the project wizard's own
};

// The wizard's menus whenever it leads (a movie activated meanwhile
// changes nothing); else the start-up menus while the start page is shown
// for the active movie; else the main menus.
EMenuChoice ChooseMenu(bool wizardMode, bool startPageShown);

// The wizard's key table: exactly the keys its menus show. Made on first
// use and kept for the process; the user's keyboard map does not change it.
const KeyboardMap& WizardKeyTable();

}  // namespace frame_menus
