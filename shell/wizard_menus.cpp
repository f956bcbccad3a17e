/*
 * Keeps the wizard's reduced menus in one table and derives the command list and the keyboard map
 * from it, so a key shown in an item's text is also the key that is bound. Both WizardMenus and
 * WizardKeyTable build their data on the first call and hand out the same constant object
 * afterwards. ChooseMenu decides which menu set applies.
 */
#include "shell/wizard_menus.h"

#include <memory>

#include <wx/accel.h>

#include "document/doc_command_table.h"
#include "publish/publish_commands.h"
#include "shell/framework/customize.h"
#include "shell/framework/main_frame.h"
#include "stage/stage_commands.h"

namespace cmd {

// The reference stays valid until the program ends. Rows of {0} carry no command, and KeysOfItems
// passes over them.
const std::vector<Menu>& WizardMenus() {
  // The wizard leads: nothing here adds scenes, objects or frames, and the
  // stage offers only the view tools, so the view's part is its zoom.
  static const std::vector<Menu> menus = {
      {kMenuFile, "&File",
       {{kFileSave, "&Save\tCtrl+S"},
        {kFileSaveAs, "Save &As..."},
        {kSaveAll, "Sa&ve All"},
        {0},
        {publish_cmd::kPublish, "P&ublish"},
        {publish_cmd::kPublishFtp, "Publish by &FTP..."},
        {publish_cmd::kTestInBrowser, "Test in &Browser"},
        {publish_cmd::kTestInPlayer, "Test in Pla&yer"},
        {0},
        {ID_WIZARD_EXIT, "Exit &Wizard"},
        {kAppExit, "E&xit"}}},
      {kMenuEdit, "&Edit",
       {{kEditUndo, "&Undo\tCtrl+Z"},
        {kEditRedo, "&Redo\tCtrl+Y"},
        {0},
        {kEditCut, "Cu&t\tCtrl+X"},
        {kEditCopy, "&Copy\tCtrl+C"},
        {kEditPaste, "&Paste\tCtrl+V"},
        {0},
        {kEditSelectAll, "Select &All\tCtrl+A"}}},
      {kMenuView, "&View",
       {{stage_cmd::kZoomIn, "Zoom &In"},
        {stage_cmd::kZoomOut, "Zoom &Out"},
        {0},
        {stage_cmd::kZoom100, "Zoom &100%"},
        {stage_cmd::kFitStageOnce, "&Fit Stage in Window"},
        {0},
        {kToggleStatusBar, "&Status Bar", true}}},
      {kMenuTools, "&Tools", {{kPreferences, "&Preferences..."}}},
      {kMenuHelp, "&Help",
       {{kHelpFinder, "&Help Topics"},
        {doccmd::kMovieHelp, "M&ovie Help"},
        {kTutorials, "&Tutorials"},
        {0},
        {kWebSite, "Kovrin on the &Web"},
        {kSupportForum, "Support &Forum"},
        {kCheckForUpdate, "Check for &Update"},
        {kAppAbout, "&About Kovrin..."}}},
  };
  return menus;
}

std::vector<UINT> WizardMenuCommands() { return CommandsOfMenus(WizardMenus()); }

}  // namespace cmd

namespace frame_menus {

// Wizard mode wins over the start page: with both true the answer is kWizard.
EMenuChoice ChooseMenu(bool wizardMode, bool startPageShown) {
  if (wizardMode) return EMenuChoice::kWizard;
  return startPageShown ? EMenuChoice::kStartup : EMenuChoice::kMain;
}

namespace {

// Collects the bindings in menu order, without looking for duplicates: two items with the same key
// give two entries.
KeyboardMap KeysOfItems(const std::vector<cmd::Menu>& menus) {
  KeyboardMap keys;
  // A lambda cannot call itself by name, so it receives itself as `self` to descend into submenus.
  // An item that opens a submenu gets no binding of its own.
  auto walk = [&](auto& self, const std::vector<cmd::MenuItem>& items) -> void {
    for (const cmd::MenuItem& item : items) {
      if (!item.submenu.empty()) {
        self(self, item.submenu);
        continue;
      }
      if (!item.id || !item.text) continue;
      // The key is the item text's part after the tab ("&Save\tCtrl+S").
      const std::unique_ptr<wxAcceleratorEntry> accel(wxAcceleratorEntry::Create(wxString::FromUTF8(item.text)));
      // Create returns null for a text without a key, such as "Save &As...". The unique_ptr frees
      // the entry on every path.
      if (!accel || !accel->IsOk()) continue;
      // The wx modifier bits are translated one by one: "&Undo\tCtrl+Z" becomes kEditUndo with
      // kKeyCtrl and the key code of Z. Flags other than Ctrl, Alt and Shift are dropped.
      const int f = accel->GetFlags();
      keys.bindings.push_back({item.id,
                               ((f & wxACCEL_CTRL) ? kKeyCtrl : 0) | ((f & wxACCEL_ALT) ? kKeyAlt : 0) |
                                   ((f & wxACCEL_SHIFT) ? kKeyShift : 0),
                               accel->GetKeyCode()});
    }
  };
  for (const cmd::Menu& m : menus) walk(walk, m.items);
  return keys;
}

}  // namespace

const KeyboardMap& WizardKeyTable() {
  static const KeyboardMap keys = KeysOfItems(cmd::WizardMenus());
  return keys;
}

}  // namespace frame_menus
