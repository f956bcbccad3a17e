/*
 * Builds the context menus of the trees, shows them and maps editing keys to commands. The content
 * menu is made in two steps: ContentMenuItems picks the entries that suit the given state as plain
 * data, and BuildContentMenu turns that list into a wxMenu. Track then shows a finished menu and
 * returns what the menu manager reports. Menu entries carry ids converted by WxIdFromCommand,
 * while EditCommandForKey returns the plain command number.
 */
#include "panels/trees/tree_menus.h"

#include <string>

#include <wx/defs.h>
#include <wx/menu.h>

#include "platform/resources.h"
#include "document/doc_command_table.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

namespace tree_menu {

namespace {

constexpr UINT kDelete = 57632, kCopy = 57634, kCut = 57635, kPaste = 57637;

void Add(wxMenu& menu, UINT command, const char* text) { menu.Append(WxIdFromCommand(command), text); }

}  // namespace

// The menu is allocated here and handed to the caller. ApplyContextMenuTexts runs last, when all
// the entries it may work on are in place.
wxMenu* BuildMovieMenu() {
  auto* menu = new wxMenu;
  Add(*menu, kPaste, "&Paste\tCtrl+V");
  Add(*menu, 57642, "Select &All\tCtrl+A");
  menu->AppendSeparator();
  Add(*menu, 33588, "Movie P&roperties...");
  Add(*menu, 33041, "Author Wi&zard");
  menu->AppendSeparator();
  Add(*menu, 33344, "P&roperties");
  ApplyContextMenuTexts(*menu, context_menu_id::kOutlineMovie);
  return menu;
}

// The order of the table is the order of the menu. In library mode with every other field false or
// zero, the result is Duplicate, Rename, a separator and Remove Authoring: the first two
// separators fall away because nothing precedes them, and the fourth because it would follow the
// third.
std::vector<ContentMenuItem> ContentMenuItems(const ContentMenuState& st) {
  const bool library = !st.movieMode;
  const bool hasSymbol = st.symbols > 0;
  // Each item with whether it shows; a 0 command is a separator.
  const struct {
    // 0 is reserved for separators both here and in BuildContentMenu, so a real entry must have a
    // nonzero command.
    UINT command;
    const char* text;
    bool shown;
    const char* help = "";
  } all[] = {
      {kCollapseAll, "Collapse All", st.hasItems, "Collapse all items in this tree"},
      {kExpandAll, "Expand All", st.hasItems, "Expand all items in this tree"},
      {kCollapseAllExcept, "Collapse All Except", st.clickedGroup, "Collapse all other items in this tree and expand this one"},
      {kExpandAllExcept, "Expand All Except", st.clickedGroup, "Expand all other items in this tree and collapse this one"},
      {0, "", true},
      {doccmd::kLibraryCut, "Cu&t", library && st.canDelete},
      {doccmd::kLibraryCopy, "&Copy", library && st.canDelete},
      {doccmd::kLibraryPaste, "&Paste", library && st.clipboardHasContent},
      {kDeleteContent, "&Delete", st.canDelete},
      {0, "", true},
      {kReloadContent, "&Reload", st.canReload},
      // The library's commands stay in library mode whatever is selected
      // (they do nothing without a selection); authoring can always be
      // removed from the menu.
      {kDuplicateContent, "D&uplicate...", library},
      {kRenameContent, "Re&name...", library},
      {0, "", true},
      {kPlaceOnStage, st.movieMode ? "Add Copy to Stage" : "Add Link to Stage", st.canAddToStage},
      {kAddCopyToStage, "&Add Copy to Stage", library && st.canAddToStage},
      {0, "", true},
      {kRemoveAuthoring, "Remo&ve Authoring", true},
      {kAuthorComponent, "A&uthor Component", st.canAuthorComponent},
      {kObjectAttributes, "Ob&ject Attributes...", hasSymbol && !st.sceneSelected},
      {kContentProperties, "Pr&operties", hasSymbol && st.canEditProperties},
      {kContentDetails, "De&tails...", !hasSymbol && st.canEditProperties},
  };
  std::vector<ContentMenuItem> items;
  for (const auto& one : all) {
    if (!one.shown) continue;
    // No separator at the ends or next to another.
    if (one.command == 0 && (items.empty() || items.back().command == 0)) continue;
    // The entry's texts are string literals from the table, so they outlive the local array they
    // are taken from.
    items.push_back({one.command, one.text, one.help});
  }
  if (!items.empty() && items.back().command == 0) items.pop_back();
  return items;
}

wxMenu* BuildContentMenu(const ContentMenuState& state) {
  auto* menu = new wxMenu;
  for (const ContentMenuItem& item : ContentMenuItems(state)) {
    if (item.command == 0) menu->AppendSeparator();
    else {
      // The status line shows the command's prompt, else the item's help.
      CString prompt;
      // The help text from the table is only the fallback for commands without a text of their
      // own.
      if (!LookupCommandText(item.command, &prompt, nullptr)) prompt = CString::FromUtf8(item.help);
      menu->Append(WxIdFromCommand(item.command), wxString::FromUTF8(item.text), ToWx(prompt));
    }
  }
  ApplyContextMenuTexts(*menu, context_menu_id::kContentTree);
  return menu;
}

UINT Track(wxMenu& menu, wxWindow* window, int screenX, int screenY, const CString* settingsPanel) {
  XContextMenuManager manager;
  // A null settingsPanel selects the ordinary popup; otherwise the panel's name goes along to the
  // object menu.
  if (settingsPanel) return manager.ShowObjectMenu(&menu, screenX, screenY, window, *settingsPanel);
  return manager.ShowPopupMenu(&menu, screenX, screenY, window);
}

// Returns 0 for a key that is no editing command. Letters are matched as capitals, the form in
// which wxWidgets reports them in key-down events, and Shift makes no difference to them:
// Ctrl+Shift+C still copies.
UINT EditCommandForKey(int keyCode, bool control, bool shift) {
  switch (keyCode) {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
      // Control is not looked at for Delete, so Ctrl+Delete deletes and Ctrl+Shift+Delete cuts.
      return shift ? kCut : kDelete;
    case WXK_INSERT:
      // Control is tested first, so Ctrl+Shift+Insert copies rather than pastes; Insert alone
      // gives 0.
      return control ? kCopy : shift ? kPaste : 0;
    case 'C':
      return control ? kCopy : 0;
    case 'X':
      return control ? kCut : 0;
    case 'V':
      return control ? kPaste : 0;
    default:
      return 0;
  }
}

}  // namespace tree_menu
