// The trees' context menus and editing keys. The outline tree's commands
// are the document's own (cut, copy, paste, delete, arrange, add to
// library, properties): they run through the panel's command route as the
// menus of the main frame run them; renaming starts the tree's in-place
// edit. The content tree deletes library content through the content
// editing of the property panels; its cut, copy and paste are the
// document's library commands.
#pragma once

#include "platform/types.h"

class CCmdTarget;
class wxMenu;
class wxWindow;

namespace tree_menu {

// Commands that only the trees handle (outside every command table).
inline constexpr UINT kRename = 39901;
inline constexpr UINT kDeleteContent = 39902;
inline constexpr UINT kPlaceOnStage = 39903;
inline constexpr UINT kContentProperties = 39904;
inline constexpr UINT kDuplicateContent = 33734;
inline constexpr UINT kReloadContent = 33076;

// The outline tree's menu for an object (`nested`: not a scene).
wxMenu* BuildOutlineMenu(bool nested);
// The outline's menu away from its rows: the movie's own commands.
wxMenu* BuildMovieMenu();
// The content tree's menu for a library item (`placeable`: it can be
// placed; `editable`: its properties open in a dialog; `reloadable`: it is
// read from a source file; `symbol`: the properties item is "Details..."
// and opens the symbol for editing). The library clipboard's commands (the
// document's) show where they can run; "Duplicate..." copies the item in
// the library.
struct SContentClipboard {
  bool cut = false, copy = false, paste = false;
};
wxMenu* BuildContentMenu(bool placeable, bool editable, const SContentClipboard& clipboard = {},
                         bool reloadable = false, bool symbol = false);
// The content tree's menu away from its items: Paste alone.
wxMenu* BuildContentPasteMenu();
// Shows the menu at a screen point over `window` and answers the command
// chosen (0 for none).
UINT Track(wxMenu& menu, wxWindow* window, int screenX, int screenY);
// The document command of an editing key (Delete, Ctrl+C, Ctrl+X, Ctrl+V,
// Shift+Delete, Ctrl+Insert, Shift+Insert); 0 for other keys.
UINT EditCommandForKey(int keyCode, bool control, bool shift);

}  // namespace tree_menu
