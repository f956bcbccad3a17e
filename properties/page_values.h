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

namespace page_edit {

// Calls the change hook before a page writes to `objects`: one object logs
// "Changes to " and its name on itself; several log on their common parent
// (the "within" form of the label names the parent). Answers the object the
// hook was called on (null for an empty list).
CDorvoObj* LogPageChange(const std::vector<CDorvoObj*>& objects);
// The objects of the active timeline's selection, in selection order.
std::vector<CDorvoObj*> SelectedObjects(CDorvoDoc* doc);

}  // namespace page_edit
