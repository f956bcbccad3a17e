// The trees' context menus and editing keys. The outline tree's commands
// are the document's own (cut, copy, paste, delete, arrange, add to
// library, properties): they run through the panel's command route as the
// menus of the main frame run them; renaming starts the tree's in-place
// edit. The content tree deletes library content through the content
// editing of the property panels; its cut, copy and paste are the
// document's library commands.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CCmdTarget;
class wxMenu;
class wxWindow;

namespace tree_menu {

// Commands that only the trees handle (outside every command table).
inline constexpr UINT kRename = 39901;
// The content tree's commands.
inline constexpr UINT kDeleteContent = 33071;
inline constexpr UINT kPlaceOnStage = 33068;
inline constexpr UINT kContentProperties = 33075;
inline constexpr UINT kContentDetails = 33072;
inline constexpr UINT kDuplicateContent = 33073;
inline constexpr UINT kRenameContent = 33077;
inline constexpr UINT kAddCopyToStage = 33067;
inline constexpr UINT kRemoveAuthoring = 33347;
inline constexpr UINT kAuthorComponent = 33300;
inline constexpr UINT kObjectAttributes = 33336;
inline constexpr UINT kCollapseAll = 33681, kExpandAll = 33739, kCollapseAllExcept = 33682, kExpandAllExcept = 33740;
inline constexpr UINT kReloadContent = 33076;

// The outline's menu away from its rows: the movie's own commands.
wxMenu* BuildMovieMenu();
// What the content tree's menu depends on. It shows only the commands that
// can run: one that cannot is left out, never shown greyed.
struct ContentMenuState {
  bool hasItems = false;         // the tree has rows
  bool clickedGroup = false;     // the row clicked has rows under it
  bool movieMode = false;        // the movie's own content, not the library
  bool anySelected = false;      // an item is selected
  bool canDelete = false;
  bool clipboardHasContent = false;
  bool canReload = false;
  bool canAddToStage = false;
  int symbols = 0;               // selected symbols
  bool sceneSelected = false;    // one of them is a scene
  bool authored = false;         // one of them is a component
  bool canAuthorComponent = false;
  bool canEditProperties = false;
};
struct ContentMenuItem {
  UINT command = 0;  // 0: a separator
  const char* text = "";
  // What the status line tells of it, then (after a line break) its
  // short form; empty where it tells nothing.
  const char* help = "";
};
// The items, in the menu's order, separators only between groups of items.
std::vector<ContentMenuItem> ContentMenuItems(const ContentMenuState& state);
wxMenu* BuildContentMenu(const ContentMenuState& state);
// Shows the menu at a screen point over `window` and answers the command
// chosen (0 for none). An object's menu names the panel its "Properties"
// would bring forward (`settingsPanel`): it loses its disabled items, and
// "Properties" while that panel shows.
UINT Track(wxMenu& menu, wxWindow* window, int screenX, int screenY, const CString* settingsPanel = nullptr);
// The document command of an editing key (Delete, Ctrl+C, Ctrl+X, Ctrl+V,
// Shift+Delete, Ctrl+Insert, Shift+Insert); 0 for other keys.
UINT EditCommandForKey(int keyCode, bool control, bool shift);

}  // namespace tree_menu
