// CEventList: the events of a symbol's script, in script order. A symbol
// embeds two: the edit list that the script panel shows and the export list
// parsed on demand for queries and export. No fields of its own; stored as a
// movie object with its children (records of old documents only).
#pragma once

#include "model/dorvo_obj.h"

class CEventObj;

class CEventList : public CDorvoObj {
  DECLARE_SERIAL(CEventList)
 public:
  CEventList() = default;
  explicit CEventList(CDorvoObj* owner) : CDorvoObj(owner) {}

  CString GetTypeDisplayName() const override;
  CString GetTypeKeyword() const override { return CString(u"scripts"); }

  CEventObj* GetEventAt(POSITION pos) const;
};
