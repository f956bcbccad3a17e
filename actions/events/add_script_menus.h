// The add-script menus: the script menu of expert scripting (its events
// popup and its action popups, labels in script syntax), the full and the
// basic action menus of simplified scripting (plain-language labels, ending
// with "Show Advanced Actions", which switches between them) and the event
// menu of simplified scripting; which of them an add-script button shows,
// under which caption; and the enabling of their event items for an object.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CDorvoObj;
class IAddActionMenu;

namespace script_menus {
enum : int {
  kScriptMenu = 9000,       // expert: events and actions
  kActionMenu = 9005,       // simplified: every action
  kBasicActionMenu = 9006,  // simplified: the common actions
  kEventMenu = 9056,        // simplified: events
};
// The item a context menu replaces by the add-script popup.
inline constexpr UINT kPlaceholder = 35100;
// "Show Ad&vanced Actions": switches between the full and the basic menu.
inline constexpr UINT kShowAdvancedActions = 34041;
}  // namespace script_menus

// One item: a command (id and label), a popup (id 0, a label and items) or
// a separator (id 0, no label).
struct SScriptMenuItem {
  UINT id = 0;
  const char* label = nullptr;
  std::vector<SScriptMenuItem> items;
  bool IsPopup() const { return id == 0 && label != nullptr; }
  bool IsSeparator() const { return id == 0 && label == nullptr; }
};

// The items of one of the menus above (empty for another id).
const std::vector<SScriptMenuItem>& GetScriptMenu(int menuId);
// The expert menu split as the script panel's two buttons offer it: its
// events popup's items with the declarations after it, and its action
// popups.
std::vector<SScriptMenuItem> GetExpertEventItems();
std::vector<SScriptMenuItem> GetExpertActionItems();

// Which menu an add-script popup shows: 0 is the script menu (the full
// action menu in simplified scripting); the full action menu gives way to
// the basic one while the alternate menu is chosen.
int ChooseAddScriptMenu(int menuId, bool simplified);
// The popup's caption: "Script", or in simplified scripting "Event" for the
// event menu and "Action" otherwise; a placeholder whose text (without its
// "&" marks) is that caption keeps its own text.
CString GetAddScriptMenuCaption(int menuId, bool simplified, const CString& placeholderText);

// "ScriptPanel"/"shMenu": the basic action menu replaces the full one. Read
// once per process; the setter writes it at once.
bool UseAlternateScriptMenu();
void SetUseAlternateScriptMenu(bool on);

// The add-event command ids of the menus.
bool IsAddEventCommand(int id);
// Enables each add-event item of the menu and its submenus that the object
// can take and greys the others (comments, includes and imports always);
// other items stay as they are.
void EnableAddEventMenuItems(IAddActionMenu& menu, CDorvoObj* object);
