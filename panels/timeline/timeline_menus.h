// The add-effect and add-event menus of the timeline: its context menus
// carry them, and the timeline panel's Add button shows them. Their items
// are the document's add-effect and add-event commands, which act on the
// selected objects (or the timeline) and are enabled by the document when
// the menu shows.
#pragma once

class CDorvoObj;
class wxMenu;

namespace timeline_menus {

// The effects that can be added to the object: Place, Remove and Play for
// a sound, else every effect kind the program makes, grouped as the
// effect browser groups them.
wxMenu* BuildAddEffectMenu(const CDorvoObj* object);
// The events that can start a script (frame, button, self and text events)
// and the common actions.
wxMenu* BuildAddEventMenu();

}  // namespace timeline_menus
