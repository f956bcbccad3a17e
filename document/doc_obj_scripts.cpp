// Events and actions added from the menus to the object being edited, and
// component authoring taken off the selection. The script text is the
// master copy of a symbol's events: a new event or action is written into
// it as text, and the events are parsed again from the text.
#include <algorithm>
#include <memory>
#include <vector>

#include "actions/add_action_commands.h"
#include "actions/events/event_factory.h"
#include "document/doc_obj.h"
#include "model/action_factory.h"
#include "model/action_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"

namespace {

CEventObj* FirstEvent(const CSymbolObj& symbol) {
  const CDorvoObjList& events = symbol.GetEditEvents().GetChildren();
  return events.IsEmpty() ? nullptr : DYNAMIC_DOWNCAST(CEventObj, events.GetHead());
}

// The frame event of the timeline's current frame: its own script rather
// than an initialisation event of the frame, when it has one.
CEventObj* FrameEventAt(const CSymbolObj& symbol, int frame) {
  const CDorvoObjList& events = symbol.GetEditEvents().GetChildren();
  CEventObj* init = nullptr;
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (!e || !e->IsAtFrame() || e->GetOrderKey() != frame) continue;
    if (!e->IsInitClip()) return e;
    if (!init) init = e;
  }
  return init;
}

}  // namespace

CSymbolObj* CDocObj::GetScriptTarget() {
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner) return nullptr;
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  return selected.empty() ? owner : selected.front();
}

bool CDocObj::CanAddEventByCommand(int commandId) {
  CSymbolObj* target = GetScriptTarget();
  return target && CanAddEventCommand(commandId, target);
}

bool CDocObj::AppendEventText(CSymbolObj& target, int commandId) {
  std::unique_ptr<CEventObj> event(CreateEventFromCommand(commandId, &target));
  if (!event) return false;
  int caret = 0;
  const CString templ = event->GetTemplateText(&caret);
  event.reset();
  CString text = target.GetScriptText();
  if (!text.IsEmpty() && text[text.GetLength() - 1] != u'\n') text += u'\n';
  const int at = text.GetLength();
  text += templ;
  target.SetScriptText(text, false);
  // The caret goes into the new event's body, where an action is added.
  target.SetScriptSelection(at + caret, at + caret);
  return true;
}

bool CDocObj::AddEventByCommand(int commandId) {
  CSymbolObj* target = GetScriptTarget();
  if (!target || !CanAddEventCommand(commandId, target)) return false;
  RecordCommandState(CString(u"Add event to ") + target->GetNameOrTypeName());
  if (AppendEventText(*target, commandId)) return true;
  UndoLastState();
  return false;
}

bool CDocObj::CanAddActionByCommand(unsigned commandId) {
  CSymbolObj* target = GetScriptTarget();
  return target && CanAddActionCommand(commandId, target);
}

CEventObj* CDocObj::ActionTargetEvent(CSymbolObj& target, int frame) {
  // A frame of a scene: the event of that frame, added when missing.
  if (frame >= 0) {
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, &target);
    if (!scene) return nullptr;
    scene->SetCurrentFrame(frame, false);
    if (CEventObj* e = FrameEventAt(target, frame)) return e;
    if (!CanAddEventCommand(35301, &target) || !AppendEventText(target, 35301)) return nullptr;
    return FrameEventAt(target, frame);
  }
  if (CEventObj* e = target.GetFirstSelectedEvent()) return e;
  if (CEventObj* e = FirstEvent(target)) return e;
  // An object without events gets a release handler, where it takes one.
  if (CanAddEventCommand(35405, &target) && AppendEventText(target, 35405)) return FirstEvent(target);
  return nullptr;
}

bool CDocObj::AddActionByCommand(unsigned commandId, bool* hasSettings) {
  CSymbolObj* target = GetScriptTarget();
  if (!target || !CanAddActionCommand(commandId, target)) return false;
  RecordCommandState(CString(u"Add action to ") + target->GetNameOrTypeName());
  // A scene takes the action into every frame of its selected frame range;
  // anything else (or a scene without a range) into one event.
  std::vector<int> frames{-1};
  auto* scene = target->IsSceneObj() ? DYNAMIC_DOWNCAST(CSceneObj, target) : nullptr;
  int first = -1, last = -1;
  if (scene) scene->GetFrameSelection(first, last);
  if (first >= 0) {
    frames.clear();
    // Bounded: a damaged range never makes a script of millions of events.
    for (int f = first; f <= std::max(first, last) && f < first + 16000; ++f) frames.push_back(f);
  }
  const CString before = target->GetRawScriptText();
  bool settings = false, added = false;
  for (int frame : frames) {
    CEventObj* event = ActionTargetEvent(*target, frame);
    if (!event) continue;
    // Into the event's body: the caret goes just inside its brace.
    const CString& text = target->GetRawScriptText();
    const int brace = text.Find(u'{', std::max(0, event->GetBodyBeginOffset()));
    if (brace >= 0) target->SetScriptSelection(brace + 1, brace + 1);
    bool one = false;
    if (target->AddActionByCommand(commandId, event, one)) {
      added = true;
      settings = settings || one;
    }
  }
  if (!added && target->GetRawScriptText() == before) {
    // A refused command leaves the movie and the undo list as they were.
    UndoLastState();
    return false;
  }
  if (hasSettings) *hasSettings = settings;
  return true;
}

bool CDocObj::CanRemoveAuthoring() {
  for (CSymbolObj* s : GetSelectedObjects())
    if (s->HasAuthoring()) return true;
  return false;
}

bool CDocObj::RemoveAuthoring() {
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  if (!CanRemoveAuthoring()) return false;
  CSymbolObj* owner = GetSelectionOwner();
  const CString label = selected.size() > 1 ? CString(u"Remove Authoring within ") : CString(u"Remove Authoring ");
  RecordCommandState(label + (selected.size() > 1 ? owner->GetNameOrTypeName() : selected.front()->GetNameOrTypeName()));
  for (CSymbolObj* s : selected) {
    if (!s->HasAuthoring()) continue;
    s->ClearComponentData();
    s->Invalidate();
  }
  return true;
}
