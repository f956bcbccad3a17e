// CPointerList<BASE, TYPE>: the framework's typed pointer list (a CObList of
// objects or a CPtrList of plain pointers) with two small helpers for walks
// that keep the current position.
#pragma once

#include "platform/collections.h"

template <class BASE, class TYPE>
class CPointerList : public CTypedPtrList<BASE, TYPE> {
 public:
  using CTypedPtrList<BASE, TYPE>::CTypedPtrList;

  // The node after (before) `pos`, or null.
  POSITION Next(POSITION pos) const {
    if (pos) this->GetNext(pos);
    return pos;
  }
  POSITION Prev(POSITION pos) const {
    if (pos) this->GetPrev(pos);
    return pos;
  }
};

// A list of positions of another list (the selection of a movie object).
using CPosList = CPointerList<CPtrList, POSITION>;
