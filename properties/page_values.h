// What a property page shows of a selection: each field is either one value
// that every selected object shares, or undetermined (the objects differ).
// An undetermined field shows as such ("---", an undefined colour, a third
// check state) and is written back only when the user sets it.
#pragma once

#include <vector>

template <class T>
struct Mixed {
  T value{};
  bool determined = false;
  bool seen = false;

  // Takes the next object's value: the first sets it, a different one makes
  // the field undetermined.
  void Take(const T& v) {
    if (!seen) {
      value = v;
      determined = true;
      seen = true;
    } else if (determined && !(v == value)) {
      determined = false;
    }
  }
  bool Is(const T& v) const { return determined && value == v; }
  // One object differs within itself (a text of several sizes).
  void MarkMixed() {
    seen = true;
    determined = false;
  }
};

// An edit of one field: applied only when set.
template <class T>
struct Edit {
  T value{};
  bool set = false;
  void operator=(const T& v) {
    value = v;
    set = true;
  }
};

class CDorvoDoc;
class CDorvoObj;
class CString;
class CSymbolObj;

namespace page_edit {

// Calls the change hook before a page writes to `objects`: one object logs
// "Changes to " and its name on itself; several log on their common parent
// (the "within" form of the label names the parent). Answers the object the
// hook was called on (null for an empty list).
CDorvoObj* LogPageChange(const std::vector<CDorvoObj*>& objects, const CString* label = nullptr);
// The objects of the active timeline's selection, in selection order (in
// the symbol editor, the edited symbol itself while it has no timeline of
// its own).
std::vector<CDorvoObj*> SelectedObjects(CDorvoDoc* doc);

// Where the current object stands on its timeline while the movie's frame
// is previewed (the objects are then edited at the timeline's current
// frame). Between two keys of a selected object nothing can be written;
// at a key the values are those of the key.
struct KeyState {
  // The values may be changed.
  bool editable = false;
  // The selection is at a key of an effect or between keys; kNoSign when
  // the object is at its own placement or the frame is not previewed.
  enum Sign { kNoSign, kAtKey, kBetweenKeys };
  Sign sign = kNoSign;
  // The value edits show the key-frame colour: what they hold is a key's.
  bool keyColours = false;
  // The object sits directly on a timeline (the blend mode applies there).
  bool onTimeline = false;
};
KeyState KeyStateOf(CSymbolObj* current);

}  // namespace page_edit
