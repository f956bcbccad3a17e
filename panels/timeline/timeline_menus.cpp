/*
 * Turns nested item tables into popup menus and, with a walk that builds nothing, tells whether
 * such a menu would hold any item. Both paths read the same list for the same object or script
 * setting and apply the same tests, so a change to what Fill leaves out must be made in AnyItem
 * too. Effect entries are tested against the effect factory on each call, while script entries are
 * all taken.
 */
#include "panels/timeline/timeline_menus.h"

#include <wx/menu.h>

#include <vector>

#include "actions/events/add_script_menus.h"
#include "model/dorvo_obj.h"
#include "model/effect_factory.h"
#include "shell/framework/command_ids.h"
#include "script/frontend/script_edit_settings.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/wx_convert.h"

namespace {

// A non-empty `items` makes the entry a submenu, whatever its id. Fill and AnyItem are templates
// over id, label and items, so the script menus' own item type goes through them as well.
struct SAddItem {
  unsigned id = 0;  // 0 with no items: a separator
  const char* label = nullptr;
  std::vector<SAddItem> items = {};
};

const SAddItem kAddSep{};

const std::vector<SAddItem>& EffectItems() {
  static const std::vector<SAddItem> items = {
      {35021, "Place"}, {35014, "Remove"}, {35045, "Move"}, kAddSep,
      {0, "Fade", {{35008, "Fade In"}, {35010, "Fade Out"}}},
      {0, "Zoom", {{35046, "Zoom In"}, {35047, "Zoom Out"}}},
      {0, "Slide",
       {{35025, "In From Left"}, {35026, "In From Right"}, {35027, "In From Top"}, {35022, "In From Bottom"},
        {35028, "In From Top Left"}, {35029, "In From Top Right"}, {35023, "In From Bottom Left"},
        {35024, "In From Bottom Right"}, kAddSep, {35033, "Out To Left"}, {35034, "Out To Right"},
        {35035, "Out To Top"}, {35030, "Out To Bottom"}, {35036, "Out To Top Left"}, {35037, "Out To Top Right"},
        {35031, "Out To Bottom Left"}, {35032, "Out To Bottom Right"}}},
      {35004, "Blur"}, {35018, "Repeat Frames"}, {35019, "Revert"}, kAddSep,
      {0, "Core Effects",
       {{35020, "Transform"}, {35040, "Squeeze"}, {35003, "Alternate"}, {35038, "Snake"}, {35007, "Explode"},
        {35001, "3D Spin"}, {35002, "3D Wave"}, {35005, "Vortex"}, {35044, "Wave"}, {35043, "Typewriter"}}}};
  return items;
}

const std::vector<SAddItem>& SoundEffectItems() {
  // 35045 is the command that EffectItems labels "Move"; for a sound only the label differs.
  static const std::vector<SAddItem> items = {{35021, "Place"}, {35014, "Remove"}, {35045, "Play"}};
  return items;
}

// Appends the items (effect items and the add-script menus alike); an
// effect the program cannot make is left out; "Show Advanced Actions" is a
// check item (the frame checks it).
template <class Item>
void Fill(wxMenu& menu, const std::vector<Item>& items, bool effects) {
  for (const Item& item : items) {
    if (!item.items.empty()) {
      auto* sub = new wxMenu;
      Fill(*sub, item.items, effects);
      // The count is taken after the recursive call has filtered and tidied the submenu. An empty
      // one is still owned here and must be deleted; AppendSubMenu hands the others to the parent
      // menu.
      if (sub->GetMenuItemCount() == 0) delete sub;
      else menu.AppendSubMenu(sub, wxString::FromUTF8(item.label));
    } else if (!item.id) {
      menu.AppendSeparator();
    } else if (item.id == script_menus::kShowAdvancedActions) {
      menu.AppendCheckItem(WxIdFromCommand(item.id), wxString::FromUTF8(item.label));
    } else if (!effects || CanCreateEffectForCommand(int(item.id))) {
      menu.Append(WxIdFromCommand(item.id), wxString::FromUTF8(item.label));
    }
  }
  TidyMenuSeparators(&menu);
}

// Whether Fill would append any item (separators alone are tidied away, an
// empty submenu is dropped).
template <class Item>
bool AnyItem(const std::vector<Item>& items, bool effects) {
  for (const Item& item : items) {
    if (!item.items.empty()) {
      // A group counts only through its contents, so the search goes on when all its effects are
      // unavailable.
      if (AnyItem(item.items, effects)) return true;
    } else if (item.id && (item.id == script_menus::kShowAdvancedActions || !effects ||
                           CanCreateEffectForCommand(int(item.id)))) {
      return true;
    }
  }
  return false;
}

}  // namespace

namespace timeline_menus {

// The caller owns the returned menu. A null object gets the general effect list.
wxMenu* BuildAddEffectMenu(const CDorvoObj* object) {
  auto* menu = new wxMenu;
  Fill(*menu, object && object->IsAudioObj() ? SoundEffectItems() : EffectItems(), true);
  return menu;
}

wxMenu* BuildAddScriptMenu() {
  auto* menu = new wxMenu;
  // AddScriptMenuHasItems passes the same arguments, so its answer concerns this very list;
  // `false` turns the effect factory test off.
  Fill(*menu, GetScriptMenu(ChooseAddScriptMenu(0, GetScriptEditSettings().simplifiedScripting)), false);
  return menu;
}

bool AddEffectMenuHasItems(const CDorvoObj* object) {
  return AnyItem(object && object->IsAudioObj() ? SoundEffectItems() : EffectItems(), true);
}

bool AddScriptMenuHasItems() {
  return AnyItem(GetScriptMenu(ChooseAddScriptMenu(0, GetScriptEditSettings().simplifiedScripting)), false);
}

wxString AddScriptMenuCaption() {
  return ToWx(GetAddScriptMenuCaption(0, GetScriptEditSettings().simplifiedScripting, CString(u"&Script")));
}

}  // namespace timeline_menus
