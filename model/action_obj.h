// CActionObj: one action of an event's body. The action model gives each
// action type its fields; this header holds what the symbol asks of any
// action when it inserts one into its script text.
#pragma once

#include "model/dorvo_obj.h"

class CActionObj : public CDorvoObj {
  DECLARE_DYNAMIC_INLINE(CActionObj, CDorvoObj, "CActionObj")
 public:
  using CDorvoObj::CDorvoObj;

  bool IsActionObj() const override { return true; }

  // The action's script text with a backquoted placeholder for each empty
  // field.
  virtual CString GetListText() const = 0;
  virtual bool IsCaseOrDefault() const = 0;
  // A comment action: single-line, or a block comment.
  virtual bool IsSingleLineComment() const = 0;
  virtual bool IsBlockComment() const = 0;
  // The user edits the action's settings in a dialog after adding it.
  virtual bool HasSettings() const = 0;
};
