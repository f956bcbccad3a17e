/*
 * Maps command ids to new events and decides whether an object may take them. The id predicates
 * carry the mouse ranges, and creation and permission both branch on them, so a new mouse command
 * has to fit the ranges and the condition table together. Creation does not ask for permission
 * itself; a caller that needs the check calls CanAddEventCommand first.
 */
#include "actions/events/event_factory.h"

#include "actions/events/event_kinds.h"
#include "model/event_list.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"

bool IsButtonEventCommand(int id) { return id >= 35401 && id <= 35408; }
bool IsSelfEventCommand(int id) { return id >= 35601 && id <= 35608; }
bool IsKeyPressCommand(int id) { return id == 35403 || id == 35603; }
bool IsOnFrameCommand(int id) { return id == 35301; }
bool IsEnterFrameOrLoadCommand(int id) { return id == 35304 || id == 35306; }
bool IsFunctionCommand(int id) { return id == 35305; }
bool IsDeclarationCommand(int id) { return id == 35314 || id == 35315; }
bool IsClassCommand(int id) { return id == 35312; }
bool IsParentChangedCommand(int id) { return id == 35302; }
bool IsSelfChangedCommand(int id) { return id == 35308; }

DWORD GetButtonConditionForCommand(int commandId) {
  // dragOut, dragOver, keyPress (Space), press, release, releaseOutside,
  // rollOut, rollOver: the same order in both ranges.
  static const DWORD kConditions[8] = {kEventDragOut, kEventDragOver, DWORD(32) << kEventKeyShift, kEventPress,
                                       kEventRelease, kEventReleaseOutside, kEventRollOut, kEventRollOver};
  // The range test keeps the index within 0 to 7. Both 35404 and 35604 give index 3, the press
  // condition.
  if (IsButtonEventCommand(commandId)) return kConditions[commandId - 35401];
  if (IsSelfEventCommand(commandId)) return kConditions[commandId - 35601];
  return 0;
}

CEventObj* CreateEventFromCommand(int commandId, CSymbolObj* symbol) {
  if (!symbol) return nullptr;
  // Held until the function returns, so it covers taking the list and building the event.
  CSymbolScriptLock lock(symbol);
  CEventList* list = &symbol->GetEditEvents();
  switch (commandId) {
    case 35301: {
      auto* scene = DYNAMIC_DOWNCAST(CSceneObj, symbol);
      // Tested before anything is allocated, so the early return leaves no event behind.
      if (!scene || !symbol->HasOwnTimeline()) return nullptr;
      auto* e = new CEventAtFrame(list);
      // A negative current frame becomes frame 0, the first one.
      e->SetFrame(std::max(0, scene->GetCurrentFrame()), false);
      return e;
    }
    case 35310: return new CEventComment(list);
    case 35311: return new CEventInclude(list);
    case 35313: return new CEventImport(list);
    case 35304: return new CEventEnterFrame(list);
    case 35306: return new CEventLoad(list);
    case 35305: return new CEventFunction(list);
    case 35314:
    case 35315: {
      auto* e = new CEventDeclaration(list);
      e->SetConst(commandId == 35315);
      return e;
    }
    case 35312: return new CEventClass(list);
    case 35302:
    case 35308: {
      auto* e = new CEventChanged(list);
      e->SetSelfForm(commandId == 35308);
      return e;
    }
    default: break;
  }
  // Ids that neither the switch nor the two mouse ranges know end here, before an event is made
  // with an empty condition.
  if (!IsButtonEventCommand(commandId) && !IsSelfEventCommand(commandId)) return nullptr;
  auto* e = new CEventObj(list);
  e->SetFlags(GetButtonConditionForCommand(commandId));
  if (IsButtonEventCommand(commandId)) e->SetOnEvent(true);
  else e->SetOnSelfEvent(true);
  return e;
}

namespace {

// The mouse rule for a command of the "on (" (self false) or the
// "onSelfEvent (" form.
bool AcceptsMouseCommand(CDorvoObj& object, int commandId, bool self) {
  const bool keyPress = IsKeyPressCommand(commandId);
  // The form's own category is needed by every mouse command; the second category in the next test
  // is waived for key presses.
  if (!(self ? object.AcceptsEventCategory3() : object.AcceptsEventCategory2())) return false;
  if (!keyPress && !(self ? object.AcceptsEventCategory5() : object.AcceptsEventCategory4())) return false;
  // A button itself may take the handler, but something placed inside a button may not.
  if (!object.IsButtonObj() && object.GetEnclosingButton()) return false;
  auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, &object);
  if (!symbol) return true;
  // These two ids are releaseOutside, index 5 in both ranges.
  if ((commandId == 35406 || commandId == 35606) && symbol->IsTrackAsMenu()) return false;
  // A condition may be handled in one form only.
  const DWORD mask = GetButtonConditionForCommand(commandId) & 0x1FF;
  // Looks for the opposite form: 35604 (press, self form) is refused when a top-level "on ("
  // handler already covers press. Handlers of the same form do not block it.
  if (self) return !(symbol->HasTopLevelOnEvent() && symbol->HasTopLevelOnEventFor(mask));
  return !(symbol->HasTopLevelSelfEvent() && symbol->HasTopLevelSelfEventFor(mask));
}

}  // namespace

// Null and read-only objects are refused before any command is looked at.
bool CanAddEventCommand(int commandId, CDorvoObj* object) {
  if (!object || object->IsReadonlyScript()) return false;
  CDorvoObj& o = *object;
  if (IsButtonEventCommand(commandId)) return AcceptsMouseCommand(o, commandId, false);
  if (IsSelfEventCommand(commandId)) return AcceptsMouseCommand(o, commandId, true);
  switch (commandId) {
    case 35301: return o.AcceptsEventCategory1() && o.HasOwnTimeline();
    case 35304:
    case 35306: return o.AcceptsEventCategory9();
    case 35305: return o.AcceptsEventCategory10();
    case 35314:
    case 35315: return o.AcceptsEventCategory11();
    case 35312: return o.AcceptsEventCategory12();
    case 35302: return o.AcceptsEventCategory13();
    case 35308: return o.AcceptsEventCategory14();
    // Comments, includes and imports are added as text, not from the menus.
    default: return false;
  }
}
