// The add-effect and add-script menus of the timeline: its context menus
// carry them, and the timeline panel's Add button shows them. Their items
// are the document's add-effect, add-event and add-action commands, which act on the
// selected objects (or the timeline) and are enabled by the document when
// the menu shows.
#pragma once

class CDorvoObj;
class wxMenu;
class wxString;

namespace timeline_menus {

// The effects that can be added to the object: Place, Remove and Play for
// a sound, else every effect kind the program makes, grouped as the
// effect browser groups them.
wxMenu* BuildAddEffectMenu(const CDorvoObj* object);
// The add-script popup: every event and action in script syntax, or in
// simplified scripting the full or the basic action menu; and its caption
// ("&Script", or "Action" in simplified scripting).
wxMenu* BuildAddScriptMenu();
wxString AddScriptMenuCaption();
// Whether those menus would hold any item, found without making them (the
// panel asks whenever it refreshes, to enable its Add button).
bool AddEffectMenuHasItems(const CDorvoObj* object);
bool AddScriptMenuHasItems();

}  // namespace timeline_menus
