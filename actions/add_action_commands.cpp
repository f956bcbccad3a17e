/*
 * Decides which add-action commands an object can take and enables or greys menu items to match.
 * The menu walk descends through submenus; for an id these rules cover, it asks whether the
 * object, its first selected event and the movie's SWF version allow the command. No answer is
 * kept, so a menu needs a fresh walk once the event selection changes.
 */
#include "actions/add_action_commands.h"

#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/event_obj.h"
#include "model/symbol_obj.h"

bool IsAddActionCommand(unsigned id) {
  if (id < 35101 || id > 35174) return false;
  switch (id) {
    case 35147:
    case 35157:
    case 35164:
    case 35171:
    case 35172:
      return false;
    default:
      return true;
  }
}

bool CanAddActionCommand(unsigned id, const CDorvoObj* object) {
  if (!IsAddActionCommand(id) || !object || object->IsReadonlyScript() || !object->AcceptsActions()) return false;
  const auto* symbol = dynamic_cast<const CSymbolObj*>(object);
  const CEventObj* e = symbol ? symbol->GetFirstSelectedEvent() : nullptr;
  const bool frameIndependent = e && (e->IsSpecial() || e->IsFunction() || e->IsDeclaration() || e->IsClass());
  const bool ownTimeline = object->HasOwnTimeline();
  const bool eventBound = (e && e->IsMouseEvent()) || (!e && !ownTimeline);
  // Stays -1 when no document root is found, and the version limits below are then skipped. With
  // version 6, 35168 is refused but 35174 is allowed.
  int swfVersion = -1;
  if (CDorvoObj* root = object->GetDocObj()) {
    if (IDocRoot* doc = root->AsDocRoot()) swfVersion = doc->GetSwfVersion();
  }
  switch (id) {
    case 35126:
    case 35138:
      if (!ownTimeline || frameIndependent || eventBound) return false;
      break;
    case 35137:
    case 35151:
      if (frameIndependent) return false;
      break;
    case 35166:
    case 35167:
    case 35168:
    case 35169:
      if (swfVersion >= 0 && swfVersion < 7) return false;
      break;
    case 35174:
      if (swfVersion >= 0 && swfVersion < 6) return false;
      break;
    default:
      break;
  }
  if (!e && !ownTimeline) return object->AcceptsEventCategory2() || object->AcceptsEventCategory3();
  return true;
}

void EnableAddActionMenuItems(IAddActionMenu& menu, const CDorvoObj* object) {
  for (int i = 0; i < menu.GetItemCount(); ++i) {
    // Submenus are entered first: their own id is 0, so the command test would pass them over.
    if (IAddActionMenu* sub = menu.GetSubMenu(i)) {
      EnableAddActionMenuItems(*sub, object);
      continue;
    }
    const unsigned id = menu.GetItemId(i);
    if (IsAddActionCommand(id)) menu.EnableItem(i, CanAddActionCommand(id, object));
  }
}
