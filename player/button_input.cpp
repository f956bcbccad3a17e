// The mouse on buttons: the host's mouse events move a button through its
// states (up, over, down) and run the button's condition actions for each
// transition, on the timeline that holds the button, the way a press on a
// button or on a clip with mouse handlers runs its handlers.
//
// A button is under the mouse when the point lies inside the bounds of a
// character of its hit state (the generated hit areas are rectangles, so
// for them the bounds are the exact area).
//
// A clip acts as a button when its placement has button handlers or, from
// SWF 6 on, its script object has a button event method (onPress ...)
// and is not disabled (enabled = false). It is under the mouse where what
// it draws is, or where its hitArea clip draws; trackAsMenu makes it take
// a press that moves onto it; its frames labelled "_up", "_over" and
// "_down" show its states (the clip stops there).
#include <cstdint>
#include <string_view>
#include <vector>

#include "player/display.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_object.h"
#include "player/script_paths.h"
#include "player/stream.h"
#include "swf/format/swf_codes.h"

namespace {

// The state transitions of a button's condition actions.
enum : uint32_t {
  kIdleToOverUp = 0x0001,
  kOverUpToIdle = 0x0002,
  kOverUpToOverDown = 0x0004,
  kOverDownToOverUp = 0x0008,
  kOverDownToOutDown = 0x0010,
  kOutDownToOverDown = 0x0020,
  kOutDownToIdle = 0x0040,
  kIdleToOverDown = 0x0080,
  kOverDownToIdle = 0x0100,
};

// The states SetButtonState shows.
enum { kShowUp = 1, kShowOver = 2, kShowDown = 3 };

constexpr int kMaxRecords = 65536;

// Walks the character records of a button; `visit(flags, id, depth,
// matrix)`. Leaves the cursor after the records' end byte.
template <class Visit>
void WalkRecords(const SCharacter* ch, SStreamCursor& c, Visit visit) {
  const bool two = ch->tagCode == SwfTag::kDefineButton2;
  for (int guard = 0; guard < kMaxRecords && c.Remaining() > 0; ++guard) {
    const int flags = c.ReadByte();
    if (flags == 0) return;
    const uint16_t id = c.ReadU16();
    const uint16_t depth = c.ReadU16();
    const SFixedMatrix m = c.ReadMatrix();
    if (two) {
      c.ReadColorTransform(true);
      if (flags & 0x10) c.SkipFilterList();
      if (flags & 0x20) c.ReadByte();
    }
    visit(flags, id, depth, m);
  }
}

bool HitsButton(SPlayerDisplay& d, SPlacedObject* button, SFixedPoint global) {
  const SCharacter* ch = button->character;
  if (!ch || !ch->data || !ch->level) return false;
  const SFixedPoint local = d.GlobalToLocal(button, global);
  SStreamCursor c;
  c.Attach(ch->data, ch->dataLength, 0, ch->dataLength);
  if (ch->tagCode == SwfTag::kDefineButton2) c.ReadU16();  // action offset
  bool hit = false;
  WalkRecords(ch, c, [&](int flags, uint16_t id, uint16_t depth, const SFixedMatrix& m) {
    if (hit || !(flags & 0x08)) return;
    const SCharacter* part = ch->level->FindCharacter(id);
    if (!part) return;
    if (part->type == kCharSprite) {
      // A clip has no bounds of its own: where the button shows it (the
      // hit state shares the record of a state on show), what it draws
      // is the area.
      const uint16_t at = uint16_t(button->depth + depth);
      for (SPlacedObject* shown = button->firstChild; shown && !hit; shown = shown->next)
        if (shown->character == part && shown->depth == at && RectContains(d.SubtreeBounds(shown, SFixedMatrix()), local))
          hit = true;
      return;
    }
    if (part->bounds.IsEmpty()) return;
    if (RectContains(part->bounds, MatrixTransformPoint(MatrixInvert(m), local))) hit = true;
  });
  return hit;
}

// The event methods of a clip acting as a button, by clip event.
struct ButtonMethod {
  uint32_t event;
  const char* name;
};
constexpr ButtonMethod kButtonMethods[] = {
    {kClipEventPress, "onPress"},       {kClipEventRelease, "onRelease"}, {kClipEventReleaseOutside, "onReleaseOutside"},
    {kClipEventRollOver, "onRollOver"}, {kClipEventRollOut, "onRollOut"}, {kClipEventDragOver, "onDragOver"},
    {kClipEventDragOut, "onDragOut"}};

bool IsSprite(const SPlacedObject* o) {
  return o && o->character && o->character->type == kCharSprite && o->thread && o->thread->rootObject == o;
}

// A member of a clip's script object: its variables, then (when a script
// made the object) its class's prototype chain. No object is made for a
// clip no script has touched.
bool ClipMember(SPlayer& p, SPlacedObject* o, std::string_view name, SValue& out) {
  if (o->view) return o->view->Get(name, out);
  return GetVariable(&p, o, name, out, true, false, false);
}

bool IsTrue(SPlayer& p, const SValue& v) {
  SScriptEngine* e = p.Engine();
  const double d = e ? e->ToNumber(v) : 0;
  return d == d && d != 0;
}

// The function a clip's member names, or null.
SObjectInstance* ClipMethod(SPlayer& p, SPlacedObject* o, std::string_view name) {
  SValue v;
  return ClipMember(p, o, name, v) && v.IsObject() && v.object->isFunction ? v.object : nullptr;
}

bool IsClipButton(SPlayer& p, SPlacedObject* o) {
  if (!IsSprite(o)) return false;
  bool button = (o->clipActions.events & kClipButtonEvents) != 0;
  const bool methods = p.RootVersion() >= 6;
  for (const ButtonMethod& m : kButtonMethods) {
    if (button || !methods) break;
    button = ClipMethod(p, o, m.name) != nullptr;
  }
  if (!button || !methods) return button;
  SValue enabled;
  return !ClipMember(p, o, "enabled", enabled) || enabled.kind == kValueUndefined || IsTrue(p, enabled);
}

// Whether the button, or the clip acting as one, tracks as a menu item.
bool TracksAsMenu(SPlayer& p, SPlacedObject* o) {
  if (!o || !o->character) return false;
  if (o->character->type == kCharButton) return o->character->trackAsMenu != 0;
  SValue v;
  return IsSprite(o) && p.RootVersion() >= 6 && ClipMember(p, o, "trackAsMenu", v) && IsTrue(p, v);
}

// Where a clip acting as a button takes the mouse: its hitArea clip, or
// itself.
SPlacedObject* HitAreaOf(SPlayer& p, SPlacedObject* o) {
  SValue v;
  if (p.RootVersion() >= 6 && ClipMember(p, o, "hitArea", v) && v.IsObject() && v.object->display)
    return v.object->display;
  return o;
}

// The clip event of a clip acting as a button for each state transition.
uint32_t ClipEventOf(uint32_t transition) {
  switch (transition) {
    case kIdleToOverUp: return kClipEventRollOver;
    case kOverUpToIdle: return kClipEventRollOut;
    case kOverUpToOverDown: return kClipEventPress;
    case kOverDownToOverUp: return kClipEventRelease;
    case kOverDownToOutDown: return kClipEventDragOut;
    case kOutDownToOverDown: return kClipEventDragOver;
    case kOutDownToIdle: return kClipEventReleaseOutside;
    case kIdleToOverDown: return kClipEventDragOver;
    case kOverDownToIdle: return kClipEventDragOut;
    default: return 0;
  }
}

// Shows a state of a button. A clip acting as one goes to its frame
// labelled for the state, when it has one, and stops there.
void ShowState(SPlayer& p, SPlacedObject* b, int state) {
  const int before = b->buttonState;
  p.display.SetButtonState(b, state);
  static const char* const kLabels[] = {"_up", "_over", "_down"};
  if (before == state || state < kShowUp || state > kShowDown || !IsSprite(b)) return;
  const int frame = b->thread->FindFrameByLabel(kLabels[state - kShowUp]);
  if (frame < 0) return;
  b->thread->GotoFrame(frame);  // and stops
}

// The topmost button under the point (the last one drawn). A clip with
// button handlers takes the mouse for everything it holds, where what it
// draws is.
void FindButton(SPlayer& p, SPlacedObject* parent, SFixedPoint global, SPlacedObject*& found) {
  SPlayerDisplay& d = p.display;
  for (SPlacedObject* c = parent->firstChild; c; c = c->next) {
    if (!c->visible || c->clipDepth) continue;
    if (IsClipButton(p, c)) {
      if (d.HitsTree(HitAreaOf(p, c), global)) found = c;
      continue;
    }
    if (c->character && c->character->type == kCharButton && HitsButton(d, c, global)) found = c;
    FindButton(p, c, global, found);
  }
}

// Every shown button, in drawing order.
void CollectButtons(SPlacedObject* parent, std::vector<SPlacedObject*>& out) {
  for (SPlacedObject* c = parent->firstChild; c; c = c->next) {
    if (!c->visible) continue;
    if (c->character && c->character->type == kCharButton) out.push_back(c);
    CollectButtons(c, out);
  }
}

}  // namespace

int SPlayer::QueueButtonKeyPress(int press) {
  if (press <= 0 || press > 0x7F) return 0;
  std::vector<SPlacedObject*> buttons;
  CollectButtons(&display.root, buttons);
  int queued = 0;
  for (SPlacedObject* b : buttons) queued += QueueButtonActions(b, uint32_t(press) << 9);
  return queued;
}

SPlacedObject* SPlayer::ButtonAt(SFixedPoint global) {
  SPlacedObject* found = nullptr;
  FindButton(*this, &display.root, global, found);
  return found;
}

int SPlayer::QueueClipMethod(SPlacedObject* clip, uint32_t event) {
  static const ButtonMethod kEventMethods[] = {
      {kClipEventEnterFrame, "onEnterFrame"}, {kClipEventMouseDown, "onMouseDown"}, {kClipEventMouseUp, "onMouseUp"},
      {kClipEventMouseMove, "onMouseMove"},   {kClipEventKeyDown, "onKeyDown"},     {kClipEventKeyUp, "onKeyUp"}};
  SScriptEngine* e = Engine();
  // The movie's own timeline (a level) has the methods too.
  if (!e || RootVersion() < 6 || !clip || !clip->thread || clip->thread->rootObject != clip) return 0;
  for (const ButtonMethod& m : kEventMethods) {
    if (m.event != event) continue;
    SObjectInstance* f = ClipMethod(*this, clip, m.name);
    if (!f) return 0;
    SActionEntry call;
    call.thread = clip->thread;
    call.instance = e->ViewOf(clip);
    call.method = f;
    return display.actions.Push(call) ? 1 : 0;
  }
  return 0;
}

int SPlayer::QueueButtonActions(SPlacedObject* button, uint32_t transition) {
  if (IsSprite(button)) {
    // The placement's handlers, then the clip's method.
    const uint32_t event = ClipEventOf(transition);
    int queued = display.QueueClipEvent(button, event);
    SScriptEngine* e = Engine();
    for (const ButtonMethod& m : kButtonMethods) {
      if (m.event != event || RootVersion() < 6 || !e) continue;
      SObjectInstance* f = ClipMethod(*this, button, m.name);
      if (!f) continue;
      SActionEntry call;
      call.thread = button->thread;
      call.instance = e->ViewOf(button);
      call.method = f;
      if (display.actions.Push(call)) ++queued;
    }
    return queued;
  }
  const SCharacter* ch = button ? button->character : nullptr;
  if (!ch || !ch->data || !button->thread) return 0;
  SStreamCursor c;
  c.Attach(ch->data, ch->dataLength, 0, ch->dataLength);
  auto queue = [&](uint32_t at, uint32_t length) {
    if (at >= ch->dataLength || length == 0) return false;
    if (length > ch->dataLength - at) length = ch->dataLength - at;
    SActionEntry e;
    e.actions = ch->data + at;
    e.length = length;
    e.thread = button->thread;
    if (Engine()) e.instance = Engine()->ViewOfThread(button->thread);
    return display.actions.Push(e);
  };
  int queued = 0;
  if (ch->tagCode != SwfTag::kDefineButton2) {
    // The first form has one list, run when a press is released over it.
    WalkRecords(ch, c, [](int, uint16_t, uint16_t, const SFixedMatrix&) {});
    if ((transition & kOverDownToOverUp) && queue(c.pos, ch->dataLength - c.pos)) ++queued;
    return queued;
  }
  const uint32_t first = c.ReadU16();
  if (first == 0) return 0;
  for (uint32_t at = first, guard = 0; at + 4 <= ch->dataLength && guard < kMaxRecords; ++guard) {
    c.Attach(ch->data, ch->dataLength, at, ch->dataLength);
    const uint32_t size = c.ReadU16();
    const uint32_t conditions = c.ReadU16();
    // Key presses (the high bits) come from the keyboard, not the mouse:
    // a transition above the mouse's bits is a key's code in those bits.
    const uint32_t length = size >= 4 ? size - 4 : ch->dataLength - c.pos;
    const bool runs = transition > 0x1FF ? (conditions & 0xFE00) == (transition & 0xFE00) : (conditions & 0x1FF & transition) != 0;
    if (runs && queue(c.pos, length)) ++queued;
    if (size == 0) break;
    at += size;
  }
  return queued;
}

bool SPlayer::TrackButtons(int x, int y, int event) {
  const SFixedPoint global = DeviceToMovie(x, y);
  if (event == kButtonMouseDown) buttonMouseDown = true;
  if (event == kButtonMouseUp) buttonMouseDown = false;
  SPlacedObject* under = ButtonAt(global);
  display.overButton = under != nullptr;
  SPlacedObject* tracked = display.tracking;
  SPlacedObject* const before = tracked;
  const int beforeState = tracked ? tracked->buttonState : 0;
  int show = 0;
  SPlacedObject* fireOn = nullptr;
  auto leave = [&](SPlacedObject* b, uint32_t t) {
    QueueButtonActions(b, t);
    ShowState(*this, b, kShowUp);
  };
  if (tracked && tracked != under && !buttonMouseDown && event != kButtonMouseUp) {
    // The mouse went off the button it was over.
    leave(tracked, kOverUpToIdle);
    tracked = nullptr;
  }
  switch (event) {
    case kButtonMouseDown:
      if (tracked && tracked != under) {
        leave(tracked, kOverUpToIdle);
        tracked = nullptr;
      }
      if (under) {
        if (!tracked) QueueButtonActions(under, kIdleToOverUp);
        tracked = under;
        fireOn = under;
        QueueButtonActions(under, kOverUpToOverDown);
        show = kShowDown;
        pressedInside = true;
      }
      break;
    case kButtonMouseUp:
      if (tracked && pressedInside) {
        if (tracked == under) {
          QueueButtonActions(tracked, kOverDownToOverUp);
          show = kShowOver;
        } else {
          leave(tracked, kOutDownToIdle);
          tracked = under;
          if (under) {
            QueueButtonActions(under, kIdleToOverUp);
            show = kShowOver;
          }
        }
      } else if (under && under != tracked) {
        tracked = under;
        QueueButtonActions(under, kIdleToOverUp);
        show = kShowOver;
      }
      fireOn = tracked;
      pressedInside = false;
      break;
    default:
      if (buttonMouseDown && tracked && pressedInside) {
        // A press held: off and back over the pressed button.
        const bool over = tracked == under;
        const bool wasOver = tracked->buttonState == kShowDown;
        const bool menu = TracksAsMenu(*this, tracked);
        if (wasOver && !over) {
          if (menu) {
            leave(tracked, kOverDownToIdle);
            tracked = nullptr;
            pressedInside = false;
          } else {
            QueueButtonActions(tracked, kOverDownToOutDown);
            ShowState(*this, tracked, kShowOver);
          }
        } else if (!wasOver && over) {
          QueueButtonActions(tracked, kOutDownToOverDown);
          show = kShowDown;
          fireOn = tracked;
        }
      } else if (buttonMouseDown && under && under != tracked && TracksAsMenu(*this, under)) {
        // A menu button takes a press that moves onto it.
        tracked = under;
        fireOn = under;
        QueueButtonActions(under, kIdleToOverDown);
        show = kShowDown;
        pressedInside = true;
      } else if (!buttonMouseDown && under && under != tracked) {
        tracked = under;
        fireOn = under;
        QueueButtonActions(under, kIdleToOverUp);
        show = kShowOver;
      }
      break;
  }
  if (fireOn && show) ShowState(*this, fireOn, show);
  display.tracking = tracked;
  auto& t = display.trackedButton;
  t.valid = tracked != nullptr;
  if (tracked) {
    t.depth = tracked->depth;
    t.parent = tracked->parent;
    t.character = tracked->character;
    t.ratio = tracked->ratio;
    t.state = tracked->buttonState;
  }
  const bool changed = tracked != before || (tracked && tracked->buttonState != beforeState);
  const bool ran = !display.actions.Empty();
  if (ran) RunFrameActions();
  return ran || changed;
}
