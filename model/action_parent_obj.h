// CActionParentObj: a movie object whose children are the actions of one
// statement list: an event's body, or the block of a block action. It finds
// which of its actions lies at an offset of the owning symbol's script text,
// so that the symbol can map its caret to statements and back.
//
// It has no class record of its own and stores nothing beyond the movie
// object: its run-time class is that of CDorvoObj.
#pragma once

#include <vector>

#include "model/dorvo_obj.h"

class CActionObj;

class CActionParentObj : public CDorvoObj {
 public:
  using CDorvoObj::CDorvoObj;

  // The four answers of one walk over the action tree (absolute offsets
  // into the symbol's script text). `containing`: the action whose
  // statement holds `pos`; `nearest`: the action whose line extent holds
  // `pos`, else the first action that starts after it; `before`: the last
  // action, in walking order, that starts at or before `pos`; `after`: the
  // first that starts at or after it.
  struct SActionsAtPosition {
    CActionObj* containing = nullptr;
    CActionObj* nearest = nullptr;
    CActionObj* before = nullptr;
    CActionObj* after = nullptr;
  };
  void FindActionsAtPosition(int pos, SActionsAtPosition& found, bool acceptBlockLine);

  CActionObj* FindActionAtOrBefore(int pos);
  CActionObj* FindActionAtOrAfter(int pos);
  // The action whose statement or line holds `pos`; null when none.
  CActionObj* FindActionAt(int pos, bool acceptBlockLine);
  // Every descendant action in tree order (an action, its children, then
  // its next sibling), appended to `list`.
  void CollectActions(std::vector<CActionObj*>& list);

  // The statements before and after a caret position, for moving the caret
  // of the script panel from statement to statement.
  CActionObj* FindPreviousAction(int pos, bool fromLineStart);
  CActionObj* FindNextAction(int pos, bool toLineEnd);

 private:
  bool WalkActionsAtPosition(int pos, SActionsAtPosition& found, bool acceptBlockLine);
};
