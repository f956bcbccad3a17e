// The stage's context menus, built for any window that offers them: the
// stage itself, and the outline for an object or a scene row. Only the
// commands some target in `target`'s route carries out are shown, less
// `dropped`; sub-menus left empty and doubled or end separators go.
#pragma once

#include <vector>

#include "platform/types.h"

class CCmdTarget;
class CSymbolObj;
class wxMenu;

namespace stage_menus {

// The object menu of the selection: edit, Effect (the popup of the first
// selected object's effects), Library, Grouping, Convert, Break,
// Arrange... Delete becomes a popup where a selected object carries a
// script or effects. False when no item is left.
bool FillObjectMenu(wxMenu& menu, CCmdTarget* target, const std::vector<CSymbolObj*>& selected,
                    const std::vector<UINT>& dropped = {});
// The scene menu (over the stage's empty area, or a scene's row): the
// scene's edit commands, Select All, Zoom, Show, Guides, Snap to, Movie,
// authoring and Properties.
bool FillSceneMenu(wxMenu& menu, CCmdTarget* target, const std::vector<UINT>& dropped = {});
// Leaves out the items of these commands and every sub-menu that holds
// one of `emptied` (searching the whole menu), then tidies separators.
void RemoveCommands(wxMenu& menu, const std::vector<UINT>& commands, const std::vector<UINT>& emptied = {});

}  // namespace stage_menus
