/*
 * Prepares, places and shows popup menus, and turns the user's choice into a command id.
 * ShowPopupMenu and ShowObjectMenu first let the target found by CommandTargetFor set the items'
 * states, and the latter then removes items; ShowOwnMenu leaves the states as the caller set them.
 * The three end in TrackContextMenuAt, which works out the position, tidies separators and runs
 * the menu through ChoosePopupMenuItem. The caller's menu is changed in place, so items removed
 * here are gone from it afterwards.
 */
#include "shell/framework/context_menu.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/command.h"
#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/dock_windows.h"

namespace {
std::function<int(wxMenu&, const wxPoint&)>& PopupHook() {
  static std::function<int(wxMenu&, const wxPoint&)> hook;
  return hook;
}
}  // namespace

void XContextMenuManager::SetPopupHookForTesting(std::function<int(wxMenu&, const wxPoint&)> hook) {
  PopupHook() = std::move(hook);
}

int ChoosePopupMenuItem(wxWindow* window, wxMenu& menu, const wxPoint& at) {
  // An empty std::function tests false, so setting an empty hook brings the real popup back.
  if (PopupHook()) return PopupHook()(menu, at);
  return window ? window->GetPopupMenuSelectionFromUser(menu, at) : wxID_NONE;
}

int ContextMenuLeft(int x, int menuWidth, int monitorRight, bool rightAlign) {
  if (rightAlign || x + menuWidth <= monitorRight) return x;
  // With x 1900, a width of 200 and a right edge of 1920 the menu opens at 1720.
  return monitorRight - menuWidth;
}

void TidyMenuSeparators(wxMenu* menu, bool dropEmptySubMenus) {
  if (!menu) return;
  bool lastWasSeparator = true;  // drops a leading one
  for (size_t i = 0; i < menu->GetMenuItemCount();) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSeparator()) {
      if (lastWasSeparator) {
        menu->Destroy(item);
        // The index stays, because the next item has moved into this position.
        continue;
      }
      lastWasSeparator = true;
    } else {
      if (item->IsSubMenu()) {
        // Tidied first: a sub-menu holding only separators is empty.
        TidyMenuSeparators(item->GetSubMenu(), dropEmptySubMenus);
        if (dropEmptySubMenus && item->GetSubMenu()->GetMenuItemCount() == 0) {
          // lastWasSeparator is left as it was, so the separators on either side of a dropped
          // sub-menu count as neighbours and the second one goes too.
          menu->Destroy(item);
          continue;
        }
      }
      lastWasSeparator = false;
    }
    ++i;
  }
  while (menu->GetMenuItemCount() && menu->FindItemByPosition(menu->GetMenuItemCount() - 1)->IsSeparator())
    menu->Destroy(menu->FindItemByPosition(menu->GetMenuItemCount() - 1));
}

void UpdateMenuCmdUI(wxMenu* menu, CCmdTarget* target) {
  if (!menu || !target) return;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSeparator()) continue;
    if (item->IsSubMenu()) {
      UpdateMenuCmdUI(item->GetSubMenu(), target);
      continue;
    }
    wxUpdateUIEvent e(item->GetId());
    // An item that no handler answered keeps the state it already has.
    if (!RouteUpdateUI(target, e, true)) continue;
    // Must come before SetItemLabel, which replaces the whole label, the key after the tab
    // included.
    KeepMenuItemKey(menu, e);
    if (e.GetSetEnabled()) item->Enable(e.GetEnabled());
    if (e.GetSetChecked() && item->IsCheckable()) item->Check(e.GetChecked());
    if (e.GetSetText()) item->SetItemLabel(e.GetText());
  }
}

bool IsPanelClassInFront(const CString& panelClass) {
  XDockingDialogBar* bar = panelClass.IsEmpty() ? nullptr : XDockingDialogBar::FindByClassName(panelClass, false);
  CustomDockManager* manager = bar ? bar->GetDockManager() : nullptr;
  return manager && manager->IsPanelInFront(bar->GetPanelKey());
}

namespace {
void DropDisabled(wxMenu* menu) {
  // Runs from the end, so that destroying an item does not shift those still to be visited.
  for (size_t i = menu->GetMenuItemCount(); i-- > 0;) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    // The sub-menu's own item stays even when it is disabled or emptied; the tidying in
    // RemoveDisabledItems drops the empty ones.
    if (item->IsSubMenu()) {
      DropDisabled(item->GetSubMenu());
    } else if (!item->IsSeparator() && !item->IsEnabled()) {
      menu->Destroy(item);
    }
  }
}
// Removes the items of the command, in sub-menus too.
void DropCommand(wxMenu* menu, UINT command) {
  for (size_t i = menu->GetMenuItemCount(); i-- > 0;) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSubMenu()) DropCommand(item->GetSubMenu(), command);
    else if (!item->IsSeparator() && CommandFromWxId(item->GetId()) == command) menu->Destroy(item);
  }
}
}  // namespace

void RemoveDisabledItems(wxMenu* menu) {
  if (!menu) return;
  DropDisabled(menu);
  // A sub-menu whose commands all went is dropped even when a separator of
  // it is left.
  TidyMenuSeparators(menu, true);
}

CCmdTarget* XContextMenuManager::CommandTargetFor(wxWindow* window) {
  // A tab group without an active panel falls through to the search up the parents, which starts
  // at the group itself.
  if (auto* group = dynamic_cast<XTabControlBar*>(window))
    if (XDockingDialogBar* panel = group->GetActivePanel()) return panel;
  for (wxWindow* w = window; w; w = w->GetParent())
    if (auto* t = dynamic_cast<CCmdTarget*>(w)) return t;
  return nullptr;
}

int XContextMenuManager::EstimateMenuWidth(wxMenu* menu, wxWindow* window) {
  int widest = 0;
  for (wxMenuItem* item : menu->GetMenuItems())
    if (!item->IsSeparator()) widest = std::max(widest, window->GetTextExtent(item->GetItemLabel()).x);
  // Room for the check mark, the accelerator gap and the borders.
  return widest + 64;
}

namespace {
UINT TrackContextMenuAt(wxMenu* menu, int x, int y, wxWindow* window, bool rightAlign) {
  const int display = wxDisplay::GetFromPoint(wxPoint(x, y));
  // A point on no monitor is measured against the first display. GetRight is the last pixel inside
  // the rectangle, hence the 1 added below.
  const wxRect monitor = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetGeometry();
  const int width = XContextMenuManager::EstimateMenuWidth(menu, window);
  int left = ContextMenuLeft(x, width, monitor.GetRight() + 1, rightAlign);
  // ContextMenuLeft returns x unchanged for right alignment, so the width is taken off here: x 500
  // and width 200 give 300.
  if (rightAlign) left = x - width;
  TidyMenuSeparators(menu);
  // The position is worked out on the screen, but the popup call takes client coordinates.
  const wxPoint at = window->ScreenToClient(wxPoint(left, y));
  const int chosen = ChoosePopupMenuItem(window, *menu, at);
  // A hook may answer 0 for no choice, so zero and negative ids both end as command 0.
  return chosen == wxID_NONE || chosen <= 0 ? 0 : CommandFromWxId(chosen);
}
}  // namespace

UINT XContextMenuManager::ShowPopupMenu(wxMenu* menu, int x, int y, wxWindow* window, bool rightAlign) {
  if (!menu || !window) return 0;
  UpdateMenuCmdUI(menu, CommandTargetFor(window));
  return TrackContextMenuAt(menu, x, y, window, rightAlign);
}

UINT XContextMenuManager::ShowObjectMenu(wxMenu* menu, int x, int y, wxWindow* window, const CString& settingsPanel) {
  if (!menu || !window) return 0;
  UpdateMenuCmdUI(menu, CommandTargetFor(window));
  constexpr UINT kPropertiesCommand = 33344;
  // Done before RemoveDisabledItems, whose tidying then also clears a separator that this removal
  // leaves at an end or next to another.
  if (IsPanelClassInFront(settingsPanel)) DropCommand(menu, kPropertiesCommand);
  RemoveDisabledItems(menu);
  if (menu->GetMenuItemCount() == 0) return 0;
  return TrackContextMenuAt(menu, x, y, window, false);
}

namespace {
// Keeps the states a caller gave its menu's items: the toolkit asks the
// window about every item before the menu shows, and the frame would grey
// each command it does not handle itself.
class CKeepItemStates : public wxEvtHandler {
 public:
  CKeepItemStates() {
    // The handler does not call Skip, so the event counts as handled and goes no further; bound
    // without an id, it catches the update event of every item.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {});
  }
};
}  // namespace

UINT XContextMenuManager::ShowOwnMenu(wxMenu* menu, int x, int y, wxWindow* window) {
  if (!menu || !window) return 0;
  CKeepItemStates keep;
  // Pushed handlers see events before the window's own. This one lives on the stack, so it has to
  // be off the chain before the function returns.
  window->PushEventHandler(&keep);
  // The window may go while its menu shows (its panel rebuilt).
  wxWeakRef<wxWindow> alive(window);
  const UINT chosen = TrackContextMenuAt(menu, x, y, window, false);
  // The weak reference turns null when the window is destroyed, and then there is no chain left to
  // take the handler from.
  if (alive) window->RemoveEventHandler(&keep);
  return chosen;
}
