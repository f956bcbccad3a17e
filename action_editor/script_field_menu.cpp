/*
 * Builds the context menu for script text fields: a fixed block of edit and keyword commands, then
 * a tree of popups made from the script template table. MakeScriptFieldMenu fills the fixed block
 * and hands the same menu to AppendSnippetPopups, which can also fill any other menu, with item
 * ids worked out by its caller.
 */
#include "action_editor/script_field_menu.h"

#include <map>

#include <wx/menu.h>

#include "action_editor/script_templates.h"
#include "platform/cstring.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/menu_texts.h"
#include "shell/framework/wx_convert.h"

namespace {
// The popups of the first level carry their mnemonics.
CString MnemonicName(const CString& name, bool topLevel) {
  static const std::map<CString, CString> kMarked = {{CString(u"Operators"), CString(u"&Operators")},
                                                     {CString(u"Functions"), CString(u"&Functions")},
                                                     {CString(u"Math"), CString(u"&Math")},
                                                     {CString(u"Object"), CString(u"O&bject")}};
  // Below the first level the lookup is skipped, so a nested popup that happens to be called
  // "Math" keeps its plain name, as does any name missing from the table.
  const auto it = topLevel ? kMarked.find(name) : kMarked.end();
  return it == kMarked.end() ? name : it->second;
}
}  // namespace

wxMenu* MakeScriptFieldMenu(int menuId) {
  if (menuId != kScriptFieldMenuId && menuId != kScriptPopupMenuId) return nullptr;
  auto* menu = new wxMenu;
  // The snippets' popups are named by the snippets, not by the language.
  auto add = [&](UINT id, const char* text) { menu->Append(WxIdFromCommand(id), ToWx(ContextMenuText(UINT(menuId), id, text))); };
  add(57643, "&Undo");
  add(57644, "&Redo");
  menu->AppendSeparator();
  add(57635, "Cu&t");
  add(57634, "&Copy");
  add(33339, "&Paste Script");
  add(57632, "&Delete");
  menu->AppendSeparator();
  add(57642, "Select &All");
  add(33318, "Deselect All");
  menu->AppendSeparator();
  add(33032, "Add To Custom Keywords");
  add(33961, "Remove From Custom Keywords");
  menu->AppendSeparator();
  // The lambda must stay without captures, because only then does it convert to the plain function
  // pointer that the parameter takes. Snippet 3 gets command 16003.
  AppendSnippetPopups(*menu, [](int i) { return WxIdFromCommand(kFirstSnippetCommand + UINT(i)); }, true);
  return menu;
}

void AppendSnippetPopups(wxMenu& menu, int (*itemId)(int index), bool marked) {
  int count = 0;
  const SScriptTemplate* templates = ScriptTemplates(count);
  std::map<CString, wxMenu*> popups;
  for (int i = 0; i < count; ++i) {
    const CString path(templates[i].popup);
    wxMenu* parent = &menu;
    CString sofar;
    // Walks the path one '>' part at a time. For "A>B" the first pass takes "A" and moves begin to
    // 2, the second takes "B" and moves it to 4, past the length of 3, which ends the loop with
    // parent at the innermost popup.
    for (int begin = 0; begin <= path.GetLength();) {
      int end = path.Find(u'>', begin);
      if (end < 0) end = path.GetLength();
      const CString name = path.Mid(begin, end - begin);
      // The key is the whole path so far, "A>" and then "A>B>", so equal names under different
      // parents stay separate popups.
      sofar += name + u'>';
      // A reference into the map: a path seen for the first time yields null, and the popup
      // assigned through it is found again by later snippets.
      wxMenu*& popup = popups[sofar];
      if (!popup) {
        popup = new wxMenu;
        parent->AppendSubMenu(popup, ToWx(MnemonicName(name, marked && parent == &menu)));
      }
      parent = popup;
      begin = end + 1;
    }
    parent->Append(itemId(i), ToWx(CString(templates[i].caption)));
  }
}
