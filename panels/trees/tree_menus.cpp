#include "panels/trees/tree_menus.h"

#include <wx/defs.h>
#include <wx/menu.h>

#include "document/doc_command_table.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"

namespace tree_menu {

namespace {

constexpr UINT kDelete = 57632, kCopy = 57634, kCut = 57635, kPaste = 57637;

void Add(wxMenu& menu, UINT command, const char* text) { menu.Append(WxIdFromCommand(command), text); }

}  // namespace

wxMenu* BuildOutlineMenu(bool nested) {
  auto* menu = new wxMenu;
  Add(*menu, kCut, "Cu&t\tCtrl+X");
  Add(*menu, kCopy, "&Copy\tCtrl+C");
  Add(*menu, kPaste, "&Paste\tCtrl+V");
  Add(*menu, kDelete, "&Delete\tDel");
  menu->AppendSeparator();
  Add(*menu, kRename, "Re&name\tF2");
  if (nested) {
    menu->AppendSeparator();
    Add(*menu, 33462, "Bring &Forward");
    Add(*menu, 33464, "Send &Backward");
    menu->AppendSeparator();
    Add(*menu, 33333, "Add to &Library...");
  }
  menu->AppendSeparator();
  Add(*menu, 33344, "P&roperties");
  return menu;
}

wxMenu* BuildMovieMenu() {
  auto* menu = new wxMenu;
  Add(*menu, kPaste, "&Paste\tCtrl+V");
  Add(*menu, 57642, "Select &All\tCtrl+A");
  menu->AppendSeparator();
  Add(*menu, 33588, "Movie P&roperties...");
  Add(*menu, 33041, "Author Wi&zard");
  menu->AppendSeparator();
  Add(*menu, 33344, "P&roperties");
  return menu;
}

wxMenu* BuildContentMenu(bool placeable, bool editable, const SContentClipboard& clipboard, bool reloadable,
                         bool symbol) {
  auto* menu = new wxMenu;
  if (placeable) {
    Add(*menu, kPlaceOnStage, "P&lace on Stage");
    menu->AppendSeparator();
  }
  if (clipboard.cut) Add(*menu, doccmd::kLibraryCut, "Cu&t");
  if (clipboard.copy) Add(*menu, doccmd::kLibraryCopy, "&Copy");
  if (clipboard.paste) Add(*menu, doccmd::kLibraryPaste, "&Paste");
  Add(*menu, kDeleteContent, "&Delete\tDel");
  Add(*menu, kRename, "Re&name\tF2");
  Add(*menu, kDuplicateContent, "D&uplicate...");
  if (reloadable) Add(*menu, kReloadContent, "Re&load");
  if (editable) {
    menu->AppendSeparator();
    Add(*menu, kContentProperties, symbol ? "De&tails..." : "P&roperties...");
  }
  return menu;
}

wxMenu* BuildContentPasteMenu() {
  auto* menu = new wxMenu;
  Add(*menu, doccmd::kLibraryPaste, "&Paste");
  return menu;
}

UINT Track(wxMenu& menu, wxWindow* window, int screenX, int screenY) {
  XContextMenuManager manager;
  return manager.ShowPopupMenu(&menu, screenX, screenY, window);
}

UINT EditCommandForKey(int keyCode, bool control, bool shift) {
  switch (keyCode) {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
      return shift ? kCut : kDelete;
    case WXK_INSERT:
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
