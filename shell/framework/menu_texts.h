// The texts of menus in the user's language. A language library gives a
// context menu's texts in the section "context menu <menu id>": a command
// item's label by its command id, and kUnnamedFirst + n the title of the
// n-th submenu of the menu (from 0, in the order its definition gives
// them, nested ones included). What the library lacks, or gives unusable
// (empty, overlong, with control characters), stays English; a key shown
// after a tab is always the program's.
#pragma once

#include <string>
#include <string_view>

#include "platform/cstring.h"
#include "platform/types.h"

class wxMenu;

// The section of the context menu `menuId` ("context menu 9170").
std::string ContextMenuSection(UINT menuId);
// The language's label for `id` of `section` when a menu can show it (a
// key after a tab cut off); false without one.
bool LookupMenuLabel(std::string_view section, UINT id, CString* label);
// `english` with the language's label for `id` of `section` in place of
// its own, its key ("\tCtrl+O") kept.
CString LocalisedMenuText(std::string_view section, UINT id, const CString& english);
// The text of item `id` (a command, or kUnnamedFirst + n for a submenu) of
// the context menu `menuId`.
CString ContextMenuText(UINT menuId, UINT id, const char* english);
// Gives the command items of `menu` (submenus included) and, in the order
// the menu holds them, its submenus' titles the texts of context menu
// `menuId`: for menus whose items are fixed (loaded from a resource).
void ApplyContextMenuTexts(wxMenu& menu, UINT menuId);
// The same for the command items only: for a menu whose submenus come and
// go, which names each by a number of its own (ContextMenuText).
void ApplyContextMenuItemTexts(wxMenu& menu, UINT menuId);
