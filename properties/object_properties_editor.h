// Editing a movie object where it lives: what the object editors do with an
// object that is no library content, shown in no dialog of their own.
#pragma once

class CDocObj;
class CDorvoObj;

// Selects `object` in its movie (ending the editing of a symbol first; the
// enclosing symbol expanded and selected, unless the object is an event)
// and brings up the panel that edits it: the effect settings for an
// effect, the script panel for an event, else the Object panel. A symbol
// of the library opens for editing instead. The movie is the object's own,
// else `fallback`. True only when the object is the library symbol being
// edited already; false when there is nothing to edit it in, or after the
// panel came up (nothing more for the caller to do).
bool EditObjectProperties(CDorvoObj* object, CDocObj* fallback);
