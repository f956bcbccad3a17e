// Context menus: shown as plain popup menus whose items are enabled and
// checked by the command target under the pointer (the active panel of a
// tab group), right-aligned when they would pass the monitor's right edge.
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "platform/types.h"

class CCmdTarget;
class wxMenu;
class wxPoint;
class wxWindow;

// The left edge of a menu opened at x: moved left so that it ends on the
// monitor's right edge when it would pass it (unless right alignment was
// asked, which the caller handles).
int ContextMenuLeft(int x, int menuWidth, int monitorRight, bool rightAlign);
// Drops separators at the start, at the end and after another separator,
// in sub-menus too; with `dropEmptySubMenus` also the sub-menus left with
// nothing (recursively). Menus filled as they open keep theirs.
void TidyMenuSeparators(wxMenu* menu, bool dropEmptySubMenus = false);
// Enables and checks every item of `menu` (and its submenus) through the
// command-update handlers of `target` and its route.
void UpdateMenuCmdUI(wxMenu* menu, CCmdTarget* target);

// Lets the user choose from `menu`, popped up at client point `at` of
// `window` (a test hook answers instead when one is set): the wx id of the
// item chosen, wxID_NONE for none.
int ChoosePopupMenuItem(wxWindow* window, wxMenu& menu, const wxPoint& at);

// Whether the panel of that class is showing: shown and the front tab of
// its group.
bool IsPanelClassInFront(const CString& panelClass);
// Removes the disabled command items, then tidies the separators and drops
// the sub-menus left with nothing but separators (recursively).
void RemoveDisabledItems(wxMenu* menu);

class XContextMenuManager {
 public:
  virtual ~XContextMenuManager() = default;
  // Shows `menu` at screen point (x, y) for `window`; the chosen command
  // (0 when none).
  virtual UINT ShowPopupMenu(wxMenu* menu, int x, int y, wxWindow* window, bool rightAlign = false);
  // An object's context menu: updated as above, then "Properties" goes
  // while `settingsPanel` (the panel it would bring forward) is already
  // showing, and so does every disabled item. Nothing shows (0) when no
  // item is left.
  UINT ShowObjectMenu(wxMenu* menu, int x, int y, wxWindow* window, const CString& settingsPanel);
  // The same for a menu whose items the caller enabled itself: no command
  // handler is asked about them.
  static UINT ShowOwnMenu(wxMenu* menu, int x, int y, wxWindow* window);
  // Whose handlers decide the items: the active panel of a tab group, else
  // the window itself (or its nearest command-target parent).
  static CCmdTarget* CommandTargetFor(wxWindow* window);
  // The menu's estimated width (its longest label and accelerator).
  static int EstimateMenuWidth(wxMenu* menu, wxWindow* window);
  // Tests answer the menu instead of the user (the wx id chosen, or 0).
  static void SetPopupHookForTesting(std::function<int(wxMenu&, const wxPoint&)> hook);
};
