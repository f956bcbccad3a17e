// New events by add-event command (35301-35315, 35401-35408 for the
// "on (" handlers, 35601-35608 for the "onSelfEvent (" ones), the button
// condition of each mouse command, and which commands an object accepts.
// The factory's event is a template: the symbol inserts its template text
// into its script and discards it; parsing the script makes the real one.
#pragma once

#include "platform/types.h"

class CDorvoObj;
class CEventObj;
class CSymbolObj;

// A new event for the command, owned by the symbol's edit list (not added
// to it); null for other commands, without a symbol, or for a frame event
// of a symbol without a timeline of its own.
CEventObj* CreateEventFromCommand(int commandId, CSymbolObj* symbol);
// The condition mask of a mouse command (the same for both forms); 0 for
// other commands.
DWORD GetButtonConditionForCommand(int commandId);
// Whether the object accepts the add-event command (menu enabling).
bool CanAddEventCommand(int commandId, CDorvoObj* object);

bool IsButtonEventCommand(int id);
bool IsSelfEventCommand(int id);
bool IsKeyPressCommand(int id);
bool IsOnFrameCommand(int id);
bool IsEnterFrameOrLoadCommand(int id);
bool IsFunctionCommand(int id);
bool IsDeclarationCommand(int id);
bool IsClassCommand(int id);
bool IsParentChangedCommand(int id);
bool IsSelfChangedCommand(int id);
