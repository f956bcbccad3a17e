// The stage's context menus, built for any window that offers them: the
// stage itself, and the outline for an object or a scene row. Only the
// commands some target in `target`'s route carries out are shown, less
// `dropped`; sub-menus left empty and doubled or end separators go.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"
#include "shell/framework/context_menu_ids.h"

class CCmdTarget;
class CSymbolObj;
class wxMenu;
class wxString;

namespace stage_menus {

// The stage's context menus by the ids that name their texts in a language
// library (shell/framework/context_menu_ids.h).
inline constexpr UINT kSceneMenuId = context_menu_id::kStageScene;
inline constexpr UINT kObjectMenuId = context_menu_id::kStageObject;
inline constexpr UINT kTextEditMenuId = context_menu_id::kStageTextEdit;
inline constexpr UINT kCounterMenuId = context_menu_id::kStageCounter;
inline constexpr UINT kMotionPathMenuId = context_menu_id::kStageMotionPath;
inline constexpr UINT kPointMenuId = context_menu_id::kStagePoint;
inline constexpr UINT kDeleteMenuId = context_menu_id::kStageDelete;

// The object menu of the selection: edit, Effect (the popup of the first
// selected object's effects), Library, Grouping, Convert, Break,
// Arrange... Delete becomes a popup where a selected object carries a
// script or effects. False when no item is left.
// `scriptTextSelected`: as for PrepareDeleteMenu.
bool FillObjectMenu(wxMenu& menu, CCmdTarget* target, const std::vector<CSymbolObj*>& selected,
                    const std::vector<UINT>& dropped = {}, bool scriptTextSelected = false);
// Delete becomes a popup of Delete Object, Delete Effects and Delete
// Script where a selected object not linked to the library carries a
// script or events; a popup made at an earlier opening of a menu
// that stays goes back to the one item when none does. Every menu that
// offers Delete for objects (the Edit menu, the stage's and the trees')
// is prepared by this. While the script panel has text selected
// (`scriptTextSelected`) Delete stays the one item: it deletes that text.
void PrepareDeleteMenu(wxMenu& menu, const std::vector<CSymbolObj*>& selected, bool scriptTextSelected = false);
// Edit Linked names the library symbol the object is an instance of
// ("Edit Linked \"Star\""); `plainText` is the item's text without a name.
void NameLinkedSymbol(wxMenu& menu, CSymbolObj* object, const wxString& plainText);
// The panel "Properties" would bring forward for the object: the effect
// panel when it has a selected effect, else (and with no object) the
// Properties panel.
CString SettingsPanelOf(const CSymbolObj* object);
// The scene menu (over the stage's empty area, or a scene's row): the
// scene's edit commands, Select All, Zoom, Show, Guides, Snap to, Movie,
// authoring and Properties.
bool FillSceneMenu(wxMenu& menu, CCmdTarget* target, const std::vector<UINT>& dropped = {});
// Leaves out the items of these commands and every sub-menu that holds
// one of `emptied` (searching the whole menu), then tidies separators.
void RemoveCommands(wxMenu& menu, const std::vector<UINT>& commands, const std::vector<UINT>& emptied = {});

}  // namespace stage_menus
