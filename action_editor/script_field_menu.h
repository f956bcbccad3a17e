// The menu a right click shows in the script fields of dialogs (menu 9170;
// 9172, the popup editor's, is the same): the edit commands, the script
// editor's custom keyword items and its snippet popups (Operators,
// Functions, Math, Object and the others), each snippet's caption the text
// it inserts with the parts to fill in between braces.
#pragma once

#include "shell/framework/context_menu_ids.h"

class wxMenu;

inline constexpr int kScriptFieldMenuId = int(context_menu_id::kScriptField);
inline constexpr int kScriptPopupMenuId = int(context_menu_id::kScriptFieldInDialog);
// The commands of the snippet items, in the order of the script templates.
inline constexpr unsigned kFirstSnippetCommand = 16000;

// A new menu of that id; null for another id.
wxMenu* MakeScriptFieldMenu(int menuId);
// Appends the snippet popups to `menu`, each level made where its first
// snippet needs it; the i-th snippet (in the order of the script templates)
// gets the item id `itemId(i)`. `marked`: the first level's popups carry
// their mnemonics.
void AppendSnippetPopups(wxMenu& menu, int (*itemId)(int index), bool marked);
