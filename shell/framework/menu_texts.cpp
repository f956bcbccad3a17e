/*
 * Replaces the English labels of a wxMenu with those a language library gives, walking the items
 * and descending into submenus. Each text is looked up by section and id, stripped of its key,
 * checked for use in a menu and joined to the program's own key. A label that fails a step leaves
 * the English one standing, so no caller has to handle a missing translation.
 */
#include "shell/framework/menu_texts.h"

#include <wx/menu.h>

#include "platform/resources.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/wx_convert.h"

namespace {

// A label longer than this is no menu's: the library's text is passed over.
constexpr int kLongestLabel = 200;

// `submenus` counts the submenus met; null: their titles stay.
void ApplyTo(wxMenu& menu, UINT menuId, int* submenus) {
  for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu.FindItemByPosition(i);
    if (item->IsSeparator()) continue;
    const CString own = FromWx(item->GetItemLabel());
    if (wxMenu* sub = item->GetSubMenu()) {
      if (submenus) {
        // The number is taken before the descent, so a submenu counts ahead of those nested in it:
        // for A holding B, followed by C, the offsets are 0, 1 and 2. It advances even when no
        // text is found, which keeps later titles on their own ids.
        const CString text = LocalisedMenuText(ContextMenuSection(menuId), UINT(kUnnamedFirst + (*submenus)++), own);
        if (text != own) item->SetItemLabel(ToWx(text));
      }
      ApplyTo(*sub, menuId, submenus);
      continue;
    }
    const UINT command = item->GetId() > 0 ? CommandFromWxId(item->GetId()) : 0;
    if (!command) continue;
    const CString text = LocalisedMenuText(ContextMenuSection(menuId), command, own);
    if (text != own) item->SetItemLabel(ToWx(text));
  }
}

}  // namespace

std::string ContextMenuSection(UINT menuId) { return "context menu " + std::to_string(menuId); }

bool LookupMenuLabel(std::string_view section, UINT id, CString* label) {
  CString text;
  if (!id || !LookupLanguageString(section, id, &text)) return false;
  if (const int tab = text.Find(u'\t'); tab >= 0) text = text.Left(tab);
  // The length is tested after the cut, so a text that starts with a tab counts as empty. *label
  // is written only on success.
  if (text.IsEmpty() || text.GetLength() > kLongestLabel) return false;
  for (char16_t c : text.view())
    if (c < 0x20 || c == 0x7F) return false;
  *label = text;
  return true;
}

CString LocalisedMenuText(std::string_view section, UINT id, const CString& english) {
  CString label;
  if (!LookupMenuLabel(section, id, &label)) return english;
  const int tab = english.Find(u'\t');
  // Mid starts at the tab itself: "Open\tCtrl+O" with the label "Öffnen" gives "Öffnen\tCtrl+O".
  return tab < 0 ? label : label + english.Mid(tab);
}

CString ContextMenuText(UINT menuId, UINT id, const char* english) {
  return LocalisedMenuText(ContextMenuSection(menuId), id, CString::FromUtf8(english ? english : ""));
}

void ApplyContextMenuTexts(wxMenu& menu, UINT menuId) {
  int submenus = 0;
  ApplyTo(menu, menuId, &submenus);
}

void ApplyContextMenuItemTexts(wxMenu& menu, UINT menuId) { ApplyTo(menu, menuId, nullptr); }
