// Which add-action commands the script panel offers for an object: the ids
// that are add-action commands, their availability for the object at its
// present event selection, and the walk that enables or greys a menu's
// items by them.
#pragma once


class CDorvoObj;

// The ids of the add-action menus that this availability rules (not the
// placeholder item, the ids without an action, "Skip to Frame", "Import" or
// "For each").
bool IsAddActionCommand(unsigned id);
// Whether the command may add its action to the object's script now.
bool CanAddActionCommand(unsigned id, const CDorvoObj* object);

// A menu as the enabling walk sees it: its items by command id (0 for a
// submenu or separator) and their submenus.
class IAddActionMenu {
 public:
  virtual ~IAddActionMenu() = default;
  virtual int GetItemCount() const = 0;
  virtual unsigned GetItemId(int index) const = 0;
  // The submenu of the item, or null.
  virtual IAddActionMenu* GetSubMenu(int index) = 0;
  virtual void EnableItem(int index, bool enable) = 0;
};
// Enables each add-action item of the menu and its submenus that the object
// can take and greys the others; other items stay as they are.
void EnableAddActionMenuItems(IAddActionMenu& menu, const CDorvoObj* object);
