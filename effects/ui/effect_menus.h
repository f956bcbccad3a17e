// The effect menus: the popups of add-effect commands that the menu bar,
// the stage's object menu and the timeline's menu offer. Sound objects get
// the short menu (Place, Remove, Play); every other object the full one,
// whose preset entry is replaced by the preset files of the effects folder
// (commands 38000 on, folders as popups). A menu that offers effects holds
// an item with the placeholder command, which InsertEffectMenu replaces by
// the popup for the object at hand.
#pragma once

#include "platform/types.h"
#include "shell/framework/context_menu_ids.h"

class CSymbolObj;
class wxMenu;

namespace effect_menus {

// The item a menu holds where the effect popup goes.
inline constexpr UINT kPlaceholder = 35000;
// The item of the full menu that the preset files replace.
inline constexpr UINT kPresetPlaceholder = 35042;
// The menu resources: the full menu and the sound objects' menu.
inline constexpr UINT kObjectMenuId = context_menu_id::kObjectEffects;
inline constexpr UINT kSoundMenuId = context_menu_id::kSoundEffect;
// Commands of the preset files, the first file first.
inline constexpr UINT kFirstPresetCommand = 38000;
inline constexpr UINT kLastPresetCommand = 39999;

// A new full menu (presets not yet filled in) and a new sound menu.
wxMenu* MakeObjectEffectMenu();
wxMenu* MakeSoundEffectMenu();
// The effect popup for an object: the sound menu for a sound object, else
// the full menu with the preset files in place of its preset entry.
wxMenu* MakeEffectMenuFor(const CSymbolObj* object);
// Replaces the preset entry of `menu` (searched in its sub-menus too) by
// the preset files; without files, the entry goes. False when the menu
// holds no preset entry.
bool FillPresetEffects(wxMenu& menu);
// Replaces the placeholder item of `menu` (searched in its sub-menus too)
// by the effect popup for `object`, with the placeholder's text, at the
// placeholder's position. Answers the popup; null, leaving the menu as it
// is, when it holds no placeholder.
wxMenu* InsertEffectMenu(wxMenu& menu, const CSymbolObj* object);
// Enables each command of the menu and its sub-menus that the object
// accepts as an add-effect command; greys the rest (all of them without an
// object). Sub-menus themselves are left as they are.
void EnableEffectMenuItems(wxMenu& menu, CSymbolObj* object);
// Empties `popup` and fills it as the effect popup for `object` (the menu
// bar renews its popup this way each time it opens).
void RefillEffectMenu(wxMenu& popup, const CSymbolObj* object);

}  // namespace effect_menus
