// The scripts of an imported SWF file as events (see event_import.h).
#include "actions/events/event_import.h"

#include <memory>

#include "actions/action_import.h"
#include "actions/events/event_kinds.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/swf_timeline_import.h"
#include "model/symbol_obj.h"
#include "swf/button_tags.h"
#include "swf/control_tags.h"
#include "swf/swf_sprite.h"

namespace {

// Imports the records into the event and puts it at the tail of the
// object's event list. An event whose records made no action stays, with an
// empty body: the file ran a script there (and a frame script keeps its
// frame in the timeline).
CEventObj* AddWithActions(CSymbolObj& object, std::unique_ptr<CEventObj> event, const CActionRecords& records) {
  ImportActionList(records, event.get());
  if (!event->HasChildren()) {
    event->SetBodyOpenText(CString(u" {\n"));
    event->SetBodyCloseText(CString(u"}\n"));
  }
  CEventList& list = object.GetEditEvents();
  event->SetParent(&list);
  CEventObj* added = event.release();
  list.AddChildTail(added);
  return added;
}

bool ImportFrameScriptHook(CSymbolObj& timeline, int frame, const std::vector<CActionRecord>& records,
                           bool initClip, bool afterPlacements) {
  return ImportFrameScriptEvent(timeline, frame, records, initClip, afterPlacements) != nullptr;
}

}  // namespace

CEventObj* ImportFrameScriptEvent(CSymbolObj& timeline, int frame, const std::vector<CActionRecord>& records,
                                  bool initClip, bool afterPlacements) {
  if (frame < 0 || records.empty()) return nullptr;
  auto event = std::make_unique<CEventAtFrame>(&timeline.GetEditEvents());
  event->SetFrame(frame);
  event->SetInitClip(initClip, false);
  event->SetAfterPlacedObjectEvents(afterPlacements && !initClip, false);
  return AddWithActions(timeline, std::move(event), records);
}

SClipEventKind ClipEventKindOf(unsigned bit, unsigned keyCode) {
  SClipEventKind k;
  auto mouse = [&k](unsigned condition) {
    k.kind = SClipEventKind::kMouse;
    k.condition = condition;
  };
  switch (bit) {
    case 0x1:
    case 0x200: k.kind = SClipEventKind::kLoad; return k;
    case 0x2: k.kind = SClipEventKind::kEnterFrame; return k;
    case 0x40:
    case 0x80:
    case kClipEventKeyPressBit: mouse(keyCode << kEventKeyShift); return k;
    default: break;
  }
  for (const SClipEventCondition& c : kClipEventConditions)
    if (c.clipEvent == bit) mouse(c.condition);
  return k;  // unload, data and construct have no handler here
}

int ImportClipEvents(CSymbolObj& object, const CPlaceObject& place) {
  const std::vector<DWORD>& flags = place.GetClipEventFlags();
  const std::vector<CActionRecords>& lists = place.GetClipActions();
  const std::vector<BYTE>& keys = place.GetKeyCodes();
  // A clip writes its handlers back on its placement, so the ones no event
  // stands for are kept there as read; initialize stays apart from load,
  // since the player runs it before the clip's first frame.
  const bool keeps = object.IsSpriteObj();
  int made = 0;
  bool kept = false;
  for (size_t i = 0; i < flags.size() && i < lists.size(); ++i) {
    // Only a key-press record carries its key.
    const unsigned key = (flags[i] & 0x20000) && i < keys.size() ? keys[i] : 0;
    const DWORD keptFlags = keeps ? flags[i] & kClipEventsKeptAsRead : 0;
    if (keptFlags) {
      object.GetKeptClipActions().push_back({keptFlags, 0, lists[i]});
      kept = true;
    }
    for (unsigned bit = 0x1; bit <= 0x40000; bit <<= 1) {
      if (!(flags[i] & bit) || (keptFlags & bit)) continue;
      const SClipEventKind kind = ClipEventKindOf(bit, key);
      std::unique_ptr<CEventObj> event;
      CEventList* list = &object.GetEditEvents();
      switch (kind.kind) {
        case SClipEventKind::kLoad: event = std::make_unique<CEventLoad>(list); break;
        case SClipEventKind::kEnterFrame: event = std::make_unique<CEventEnterFrame>(list); break;
        case SClipEventKind::kMouse:
          event = std::make_unique<CEventObj>(list);
          event->SetFlags(kind.condition);
          event->SetSelfForm(true);
          break;
        default: continue;
      }
      if (AddWithActions(object, std::move(event), lists[i])) ++made;
    }
  }
  if (made) object.SetScriptTextFromEvents();
  // A clip keeps them on its placement, where the file had them.
  if ((made || kept) && keeps) object.SetHandlersAsClipActions(true);
  return made;
}

int ImportButtonEvents(CSymbolObj& object, const CDefineButton& button) {
  const std::vector<WORD>& conditions = button.conditions.Get();
  const std::vector<CActionRecords>& lists = button.actionLists.Get();
  int made = 0;
  for (size_t i = 0; i < conditions.size() && i < lists.size(); ++i) {
    auto event = std::make_unique<CEventObj>(&object.GetEditEvents());
    event->SetFlags(conditions[i]);
    if (AddWithActions(object, std::move(event), lists[i])) ++made;
  }
  if (made) object.SetScriptTextFromEvents();
  return made;
}

void InstallSwfFrameScriptImport() { SetSwfFrameScriptImporter(&ImportFrameScriptHook); }
