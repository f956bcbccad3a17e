// The button page and the group page of the Object panel: what they read of
// the selected buttons or plain symbols (groups) and their apply steps, which
// write only the options the user changed, as one undo entry, and skip the
// objects whose properties are locked or linked to the library. No toolkit
// header.
#pragma once

#include <vector>

#include "properties/page_values.h"

class CButtonObj;
class CDorvoDoc;
class CDorvoObj;
class CSymbolObj;

struct ButtonPageValues {
  // "Has separate ... state": the opposite of the button's automatic state.
  Mixed<bool> hasOver, hasDown, hasHit;
  Mixed<bool> boundingBox, showAll, trackAsMenu;
  // False when every button is locked or a library instance: the options
  // show but cannot change.
  bool editable = false;
  // "Use bounding box for hit-state" only while no button has a hit state
  // of its own; "Show all states" only when a button is not hidden.
  bool showBoundingBox = false;
  bool showShowAll = false;
  int buttonCount = 0;
};

struct ButtonPageEdits {
  Edit<bool> hasOver, hasDown, hasHit, boundingBox, showAll, trackAsMenu;
  bool Any() const {
    return hasOver.set || hasDown.set || hasHit.set || boundingBox.set || showAll.set || trackAsMenu.set;
  }
};

struct GroupPageValues {
  Mixed<bool> trackAsMenu;
  // "Track as menu" matters only for a group that acts as a button (it or
  // an enclosing button has button events) and is neither locked nor linked.
  bool trackEnabled = false;
  int groupCount = 0;
};

namespace button_page {

std::vector<CButtonObj*> Buttons(const std::vector<CDorvoObj*>& objects);
ButtonPageValues Read(const std::vector<CButtonObj*>& buttons);
// Writes the set options to every button that is not locked, in the order
// over, down, hit, bounding box, show all, tracking; false (no undo entry)
// when nothing was set or no button could take it.
bool Apply(CDorvoDoc* doc, const std::vector<CButtonObj*>& buttons, const ButtonPageEdits& edits);

}  // namespace button_page

namespace group_page {

// The plain symbols (groups) among the objects.
std::vector<CSymbolObj*> Groups(const std::vector<CDorvoObj*>& objects);
// Whether "Track as menu" can be edited on this group.
bool CanTrack(CSymbolObj& group);
GroupPageValues Read(const std::vector<CSymbolObj*>& groups);
bool Apply(CDorvoDoc* doc, const std::vector<CSymbolObj*>& groups, bool trackAsMenu);

}  // namespace group_page
