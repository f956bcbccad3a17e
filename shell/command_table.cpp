#include "shell/command_table.h"

namespace cmd {

const std::vector<Menu>& MainMenus() {
  static const std::vector<Menu> menus = {
      {"&File",
       {{kFileNew, "&New\tCtrl+N"},
        {kFileOpen, "&Open...\tCtrl+O"},
        {kOpenProject, "Open &Project..."},
        {kRecentMoviesPlaceholder, "Recent &Movies", false, {}},
        {0},
        {kFileClose, "&Close"},
        {kCloseAll, "Close A&ll"},
        {kCloseOthers, "Close O&ther Movies"},
        {0},
        {kFileSave, "&Save\tCtrl+S"},
        {kFileSaveAs, "Save &As..."},
        {kSaveAll, "Sa&ve All"},
        {kRevert, "&Revert"},
        {0},
        {kAppExit, "E&xit"}}},
      {"&Edit",
       {{kEditUndo, "&Undo\tCtrl+Z"},
        {kEditRedo, "&Redo\tCtrl+Y"},
        {0},
        {kEditCut, "Cu&t\tCtrl+X"},
        {kEditCopy, "&Copy\tCtrl+C"},
        {kEditPaste, "&Paste\tCtrl+V"},
        {kEditClear, "&Delete"},
        {0},
        {kEditSelectAll, "Select &All\tCtrl+A"}}},
      {"&View",
       {{kToggleToolbar, "&Toolbar", true},
        {kToggleStatusBar, "&Status Bar", true},
        {0},
        {kCustomize, "&Customize..."},
        {kKeyboardMap, "&Keyboard Map..."},
        {kResetPanels, "&Reset to Defaults"},
        {0},
        {kScriptPanel, "S&cript Panel\tF9"}}},
      {"&Tools", {{kPreferences, "&Preferences..."}}},
      // The window list fills this menu when it opens.
      {"&Window", {}},
      {"&Help", {{kHelpFinder, "&Help Topics"}, {0}, {kAppAbout, "&About Kovrin..."}}},
  };
  return menus;
}

std::vector<UINT> MainMenuCommands() {
  std::vector<UINT> out;
  auto walk = [&](auto& self, const std::vector<MenuItem>& items) -> void {
    for (const MenuItem& i : items) {
      if (!i.submenu.empty()) self(self, i.submenu);
      else if (i.id && i.id != kRecentMoviesPlaceholder) out.push_back(i.id);
    }
  };
  for (const Menu& m : MainMenus()) walk(walk, m.items);
  return out;
}

}  // namespace cmd
