// The header every object page starts with: the icon of the objects' type,
// their name, the "Target" box that makes them addressable by scripts (or,
// for an instance of a library symbol, the symbol's name). Reading it over a
// selection shows what the objects share; a name or Target typed there goes
// to every selected object as one undo entry. No toolkit header.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "properties/page_values.h"

class CDorvoDoc;
class CDorvoObj;

struct HeaderValues {
  Mixed<CString> name;
  Mixed<bool> targetable;
  // The icon of the first object's type (0 for none).
  int iconId = 0;
  // The library symbol the first object is an instance of (empty for none).
  CString libraryLink;
  // Whether the name and the Target box take edits: not while the objects'
  // parent keeps its children read-only, nor the box for a linked or
  // read-only object or without a name.
  bool nameEditable = false;
  bool targetEditable = false;
  // Whether the link to the library symbol may be followed: not while the
  // first object's own property editing is locked.
  bool linkEditable = false;
};

// How the Target box shows while a name is being typed: the name the box
// would make addressable is the typed one, not the stored one.
struct TargetBoxState {
  bool enabled = false;
  // 0 unchecked, 1 checked, 2 mixed over the objects.
  int check = 0;
};

namespace object_header {

HeaderValues Read(const std::vector<CDorvoObj*>& objects);
// Names every object `typed` without its leading and trailing blanks (one
// undo entry, "Changes to <object>", or to their parent for several),
// except those whose parent keeps its children read-only; false when
// nothing changed.
bool ApplyName(CDorvoDoc* doc, const std::vector<CDorvoObj*>& objects, const CString& typed);
// Sets or clears the Target flag of every object that can take it; false
// when nothing changed.
bool ApplyTargetable(CDorvoDoc* doc, const std::vector<CDorvoObj*>& objects, bool on);
// The Target box for the name `typed` now in the name edit: an empty name
// (or a library link) leaves nothing to address, so the box is off and
// unchecked unless the objects are targets anyway; a name enables it again
// for objects that are not locked.
TargetBoxState TargetBoxWhileTyping(const std::vector<CDorvoObj*>& objects, const CString& typed);
// The library options' "&Edit Linked Symbol %1" with the linked symbol's
// name for %1 (none: the bare command). Ampersands of the name are
// doubled so that they show rather than mark a mnemonic.
CString EditLinkedLabel(const CString& linkedName);

}  // namespace object_header
