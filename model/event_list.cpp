/*
 * Gives the event list its display name and typed child access, null for a non-event.
 */
#include "model/event_list.h"

#include "model/event_obj.h"
#include "platform/resources.h"

IMPLEMENT_SERIAL(CEventList, CDorvoObj, VERSIONABLE_SCHEMA | 1)

CString CEventList::GetTypeDisplayName() const { return LoadString(7186); }

CEventObj* CEventList::GetEventAt(POSITION pos) const { return DYNAMIC_DOWNCAST(CEventObj, GetChildAt(pos)); }
