// CEventList: the events of a symbol's script, in script order. A symbol
// embeds two: the edit list that the script panel shows and the export list
// parsed on demand for queries and export. No fields of its own; stored as a
// movie object with its children (records of old documents only).
#pragma once

#include "model/dorvo_obj.h"
#include "model/event_obj.h"


class CEventList : public CDorvoObj {
  DECLARE_SERIAL(CEventList)
 public:
  CEventList() = default;
  explicit CEventList(CDorvoObj* owner) : CDorvoObj(owner) {}

  CString GetTypeDisplayName() const override;
  CString GetTypeKeyword() const override { return CString(u"scripts"); }

  CEventObj* GetEventAt(POSITION pos) const;
};

// Walks a list of events keeping the block depth: only events at depth 0
// that are not block markers count as top-level. Stops at the first event
// for which `test` answers true, and answers whether one did.
template <class F>
bool AnyTopLevelEvent(CEventList& list, F&& test) {
  int depth = 0;
  const CDorvoObjList& events = list.GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (!e) continue;
    if (e->IsBlockBegin()) {
      ++depth;
      continue;
    }
    if (e->IsBlockEnd()) {
      if (depth > 0) --depth;
      continue;
    }
    if (depth == 0 && test(*e)) return true;
  }
  return false;
}
