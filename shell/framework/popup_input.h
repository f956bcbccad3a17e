// What popups that hold the mouse need of the display. A click that closed
// a popup goes on to the window that was clicked, once the popup is out of
// the way: played again through the display, so that the window takes it as
// the user's own (a text box takes the focus and the caret, a button is
// pressed), not only its handlers in this program. And a popup takes the
// mouse the moment the display shows it, not some time after.
#pragma once

#include <functional>

#include <wx/gdicmn.h>

class wxWindow;

// Plays the click at `screen` (screen coordinates) again on `target` once
// the user has let the button go. A press held longer than a click, a
// pointer moved on, a target no longer there or a display that takes no
// played input: the target gets the click as events of this program's own.
// Call it once the popup is out of the way (or has let go of the mouse).
void ReplayClick(wxWindow* target, const wxPoint& screen, bool left);

// Tells `changed` each time the display maps the window (true) and takes
// it off again (false), for as long as the window lives: a window the
// toolkit has shown is not on the display (a pointer grab on it fails)
// until the display has mapped it. False when the display does not tell;
// call it before the window first shows.
bool TrackMapping(wxWindow* window, std::function<void(bool)> changed);
