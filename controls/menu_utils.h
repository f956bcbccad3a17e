// Preparing, editing and showing popup menus, and the work rectangle
// across monitors. Menu items: a separator, a command (id >= 1) or a
// sub-menu; functions that say "recursively" also process sub-menus, depth
// first, where they occur.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <wx/menu.h>

#include "platform/cstring.h"
#include "platform/types.h"
#include "shell/framework/wx_convert.h"

class wxPoint;
class wxWindow;

// Removes separators at the start, doubled separators, sub-menus left
// empty (recursively) and a separator at the end.
void TidyMenu(wxMenu* menu);
// Deletes every item.
void ClearMenu(wxMenu* menu);
// With first >= last removes the command `first`, else every command in
// first..last (recursively); then tidies. True when something went.
bool RemoveMenuCommandRange(wxMenu* menu, UINT first, UINT last);
// Removes the disabled command items (only those whose item ids `ids`
// lists, when given), sub-menus left empty, then tidies.
void RemoveDisabledMenuItems(wxMenu* menu, const std::vector<UINT>* ids = nullptr);
// Checks and enables the command (searched recursively); answers its
// previous enabled state, or -1 when the command is not in the menu.
int CheckEnableMenuItem(wxMenu* menu, UINT id, bool check, bool enable);
bool CheckMenuCommand(wxMenu* menu, UINT id, bool check);
// Shows the top-level item at `position` as the menu's chosen one: the
// default item, in bold, with a bullet; every other item is plain and
// clear (a position of no item clears them all). Plain commands become
// check items for it, so that each keeps a mark of its own.
void CheckMenuRadioPosition(wxMenu* menu, int position);
// Replaces the text of every item with the command; the number changed.
int SetMenuCommandText(wxMenu* menu, UINT id, const CString& text);
// Replaces every occurrence of `find` in the items' texts; the number of
// replacements.
int ReplaceInMenuTexts(wxMenu* menu, const CString& find, const CString& replacement);
// Every empty sub-menu becomes a plain command `id` with the same text.
void ReplaceEmptySubMenus(wxMenu* menu, UINT id);
// Appends copies of the source's items (no doubled separators).
void CopyMenuItems(wxMenu* target, const wxMenu* source);
// Inserts copies of the source's items (all, or only `onlyIndex`) at
// `position`, with separators around them when asked; the source's count.
int InsertMenuItemsAt(wxMenu* target, int position, const wxMenu* source, bool separators, int onlyIndex = -1);
// The menu holding the command, with its position there; null when absent.
wxMenu* FindMenuContainingCommand(wxMenu* menu, UINT id, int* position);
// The top-level position of the command or of the sub-menu holding it.
int FindMenuItemPosition(wxMenu* menu, UINT id);
CString GetMenuCommandText(wxMenu* menu, UINT id);
// Same count and, position by position, the same ids (or ids paired in
// `equivalent`); sub-menus compared when `recursive`.
bool AreMenusEqual(const wxMenu* a, const wxMenu* b, bool recursive,
                   const std::vector<std::pair<UINT, UINT>>* equivalent = nullptr);
// Lays the menu's items out in columns: `newColumn` has a flag per item, in
// order, set on each item that starts a column (the toolkit's own column
// break does nothing on this desktop, so the items are placed in the
// menu's grid of rows and columns instead). Sub-menus are left as they are.
void ArrangeMenuColumns(wxMenu* menu, const std::vector<bool>& newColumn);
// Builds `into` from a menu model whose items have `popup` (a model of the
// same kind, or none), `IsSeparator()`, `text` and `newColumn`: sub-menus
// and separators as the model has them, each command through
// `append(menu, item)`, and each level laid out in its columns.
template <class Model, class Append>
void BuildMenuFromModel(wxMenu& into, const Model& model, const Append& append) {
  std::vector<bool> columns;
  for (const auto& item : model.items) {
    columns.push_back(item.newColumn);
    if (item.popup) {
      auto* sub = new wxMenu;
      BuildMenuFromModel(*sub, *item.popup, append);
      into.AppendSubMenu(sub, ToWx(item.text));
    } else if (item.IsSeparator()) {
      into.AppendSeparator();
    } else {
      append(into, item);
    }
  }
  ArrangeMenuColumns(&into, columns);
}
// Shows the menu at a point of `wnd` and answers the chosen command (0 for
// none); nothing while the Alt key is down. Flag 4 first removes the
// disabled items.
int TrackMenuAtPoint(wxMenu* menu, const wxPoint& point, wxWindow* wnd, UINT flags);
// Tests answer popup menus in place of the user: the hook gets the menu
// and the point (in `wnd`'s coordinates) and answers the chosen item's id
// (0 for none). Null gives the menus back to the user.
void SetMenuTrackHookForTesting(std::function<int(wxMenu&, const wxPoint&)> hook);
// The width a popup of the menu's texts needs on screen (an estimate from
// the texts, the check-mark column and the accelerators).
int MeasureMenuWidth(wxWindow* wnd, const wxMenu* menu);

// The primary monitor's work area and the work area spanning the others
// that reach at least 600 pixels beyond it sideways or 400 up or down.
struct MonitorArea {
  CRect rect;
  bool primary;
};
void CombineMonitorRects(const std::vector<MonitorArea>& monitors, CRect& primary, CRect& desktop);
bool GetMonitorRects(CRect& primary, CRect& desktop);
CRect GetMonitorWorkRect();
// Whether the window can scroll each way.
void CanWindowScroll(wxWindow* wnd, bool& horizontal, bool& vertical);
