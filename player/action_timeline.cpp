// The actions that move timelines and reach clips: frame control, quality and
// sounds, clip properties, duplicates and drags, the current target, trace
// output, URL requests, frame loading and the Call of a frame's actions.
#include "player/action_step.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "model/util/key_codes.h"
#include "platform/stack_room.h"
#include "player/display.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "swf/format/swf_codes.h"

namespace actionrun __attribute__((visibility("hidden"))) {

// Moves clips along their timelines, edits and drags them, and queues page requests, taking
// operands from the action's bytes (ops) or the value stack. Operands come off the stack in
// reverse order of pushing, so the order of the pops must stay. The plain frame actions work on
// target and do nothing when it is null, while others look a clip up by its text. SetTarget stores
// an override in the call frame that CloneSprite reads back. Waits, calls and URL requests are not
// carried out here: the handlers leave skip, callPending or entries in urls behind.
void SActionStep::NextFrame() {
  if (target) target->GotoFrame(target->currentFrame + 1);
}

void SActionStep::PreviousFrame() {
  if (target && target->currentFrame > 0) target->GotoFrame(target->currentFrame - 1);
}

void SActionStep::Play() {
  if (target) target->Play(false);
}

void SActionStep::Stop() {
  if (target) target->Stop();
}

void SActionStep::GotoFrame() {
  if (target && opLen >= 2) target->GotoFrame(U16(ops));
}

// Sets skip to the third operand byte while too few frames are loaded: for operand 5, a count of 4
// skips and a count of 5 does not.
void SActionStep::WaitForFrame() {
  if (target && opLen >= 3 && target->level && target->level->framesLoaded < U16(ops)) skip = ops[2];
}

void SActionStep::GoToLabel() {
  if (target && opLen > 0) {
    const uint8_t* q = ops;
    const int f = target->FindFrameByLabel(ReadCString(q, opsEnd));
    // A negative index means no such label, and the clip stays where it is.
    if (f >= 0) target->GotoFrame(f);
  }
}

void SActionStep::ToggleQuality() {
  p->highQuality = !p->highQuality;
  p->autoQuality = false;
  p->RecomputeView(2);
}

// Stops sounds for the whole player, whatever the current target is.
void SActionStep::StopSounds() {
  p->StopAllSounds();
}

void SActionStep::GetProperty() {
  // The index counts by its whole part; one that is no number or
  // names no property reads nothing.
  const double index = std::trunc(st.PopNumber());
  const std::string t = st.PopText();
  SPlacedObject* o = FindObject(t);
  // NaN fails both comparisons, and the range is checked before the cast to int. An index of -0.5
  // has become -0 and still reads property 0.
  const bool named = index >= 0 && index <= kLastClipProperty;
  st.Push(o && named ? GetPropertyValue(p, o, int(index)) : SValue());
}

void SActionStep::SetProperty() {
  SValue value = st.Pop();
  const int32_t index = st.PopInt();
  const std::string t = st.PopText();
  SPlacedObject* o = FindObject(t);
  if (o) SetPropertyValue(p, o, index, value);
}

void SActionStep::CloneSprite() {
  const int32_t depth = st.PopInt();
  const std::string name = e->StoredText(st.Pop());
  const std::string source = st.PopText();
  // A list whose target the duplication removed ends; one that
  // had no target (tellTarget of a missing clip) goes on.
  const bool hadTarget = (frame->overrideFlag ? frame->targetOverride : queue->Head()->thread) != nullptr;
  // A negative depth duplicates nothing, though all three operands have already left the stack.
  if (depth >= 0) {
    SSpriteThread* t = FindClip(source);
    if (t) ConstructNow(p, p->DuplicateClip(t, name, uint16_t(depth)));
  }
  if (version >= 5 && hadTarget && !(frame->overrideFlag ? frame->targetOverride : queue->Head()->thread))
    endList = true;
}

void SActionStep::RemoveSprite() {
  SSpriteThread* t = FindClip(st.PopText());
  // A clip at depth 16383 stays; one at 16384 (0x4000) is removed.
  if (t && t->rootObject && t->rootObject->depth >= 0x4000) p->RemoveClip(t, false);
}

void SActionStep::StartDrag() {
  const std::string t = st.PopText();
  const int32_t lock = st.PopInt();
  const int32_t constrain = st.PopInt();
  SFixedRect bounds;
  // The four corners are popped only when constrain is 1; otherwise the stack below is left alone
  // and bounds keeps its default.
  if (constrain == 1) {
    const int32_t y2 = st.PopInt(), x2 = st.PopInt(), y1 = st.PopInt(), x1 = st.PopInt();
    // In twips, kept within range whatever the script passed.
    auto twips = [](int32_t v) { return int32_t(std::clamp<int64_t>(int64_t(v) * 20, -0x7FFFFFFF, 0x7FFFFFFF)); };
    bounds = RectFromCorners(twips(x1), twips(y1), twips(x2), twips(y2));
  }
  SSpriteThread* c = FindClip(t);
  if (c && c->rootObject) p->StartDragging(c->rootObject, lock == 1, bounds);
}

void SActionStep::EndDrag() {
  // The drop target is updated while dragged is still set; clearing it first would skip the
  // update.
  if (p->dragged) p->UpdateDropTarget();
  p->dragged = nullptr;
}

void SActionStep::SetTarget() {
  std::string t;
  if (code == SwfAction::kSetTarget) {
    const uint8_t* q = ops;
    if (q) t = std::string(ReadCString(q, opsEnd));
  } else {
    t = st.PopText();
  }
  if (t.empty()) {
    frame->targetOverride = nullptr;
    frame->overrideFlag = false;
  } else if (clip) {
    // The flag is set even if the lookup fails, so a missing clip leaves the list with no target
    // rather than falling back to the queue's own clip. An object that is not a clip's own root
    // gives a null target too.
    frame->overrideFlag = true;
    SPlacedObject* o = ResolveTarget(p, clip->rootObject, t, false);
    if (!o) e->ReportTargetNotFound(t, clip->rootObject);
    frame->targetOverride = o && o->thread && o->thread->rootObject == o ? o->thread : nullptr;
  } else {
    frame->targetOverride = nullptr;
    frame->overrideFlag = false;
  }
}

void SActionStep::Trace() {
  e->TraceOutput(e->KindText(st.Pop()));
}

void SActionStep::GetURL() {
  if (int(urls.size()) >= kMaxUrlRequests || !ops) return;
  const uint8_t* q = ops;
  SUrlRequest r;
  r.url = std::string(ReadCString(q, opsEnd));
  r.target = std::string(ReadCString(q, opsEnd));
  urls.push_back(std::move(r));
}

void SActionStep::GetURL2() {
  if (!ops || opLen < 1) return;
  const std::string t = st.PopText();
  const std::string url = e->StoredText(st.Pop());
  QueueUrlRequest(url, t, ops[0], target, clip);
}

void SActionStep::WaitForFrame2() {
  const std::string f = e->StoredText(st.Pop());
  const int n = opLen >= 1 ? ops[0] : 0;
  int frameIndex;
  SSpriteThread* t = FindFrameTarget(p, f, scope, frameIndex);
  // As for WaitForFrame: a movie fully loaded has every frame up to
  // 16000 (the most a movie can have), that one too.
  if (t && t->level) {
    const int loaded = t->level->IsFullyLoaded() ? 16001 : t->level->framesLoaded;
    // Frame indexes count from 0: with 10 frames loaded, index 9 is there and index 10 skips.
    if (loaded <= frameIndex) skip = n;
  }
}

// Prepares a call without running it: the DoAction tags of the wanted frame go into the queue of
// the next call frame, which is then made current.
void SActionStep::Call() {
  const std::string f = e->StoredText(st.Pop());
  if (e->depth >= 256 || NativeStackNearlyFull()) {
    e->ReportError(kErrTooDeep, "", nullptr);
    return;
  }
  int frameIndex;
  SSpriteThread* t = FindFrameTarget(p, f, scope, frameIndex);
  if (!t) return;
  SCallFrame* above = e->frames[size_t(e->depth + 1)].get();
  // Call frames are reused, so the queue, target override and locals of an earlier call at this
  // depth must go first.
  above->own.Clear();
  above->queue = &above->own;
  above->functionBody = false;
  above->targetOverride = nullptr;
  above->overrideFlag = false;
  above->locals.reset();
  // The DoAction tags of that frame of the clip.
  SStreamCursor c = t->cursor;
  c.pos = t->tagStart;
  c.FlushBits();
  int frames = 0;
  while (true) {
    const int tag = c.ReadTagHeader(t->loadedLength);
    if (tag < 0 || tag == SwfTag::kEnd) break;
    if (tag == SwfTag::kShowFrame) {
      // For index 2, two ShowFrame tags are counted, DoAction tags are taken, and the third
      // ShowFrame ends the scan.
      if (frames == frameIndex) break;
      ++frames;
    } else if (tag == SwfTag::kDoAction && frames == frameIndex) {
      SActionEntry a;
      a.actions = c.data + c.pos;
      a.length = c.tagEnd - c.pos;
      a.data = c.data;
      a.dataLength = c.End();
      a.thread = t;
      a.instance = e->ViewOfThread(t);
      above->own.Push(a);
    }
    c.pos = c.tagEnd;
  }
  // The caller resumes after this action once the called lists are done.
  entry->position = next;
  e->depth += 1;
  callPending = true;
}

void SActionStep::GotoFrame2() {
  const std::string f = e->StoredText(st.Pop());
  const bool play = opLen >= 1 && ops[0] != 0;
  int frameIndex;
  SSpriteThread* t = FindFrameTarget(p, f, scope, frameIndex);
  if (t) {
    t->GotoFrame(frameIndex);
    if (play) t->Play(false);
  }
}

void SActionStep::TargetPath() {
  const SValue v = st.Pop();
  SPlacedObject* o = nullptr;
  // An object with a display is used directly; anything else is converted to text and looked up as
  // a path, and a failed lookup pushes an empty text.
  if (v.IsObject() && v.object->display) {
    o = v.object->display;
  } else {
    o = FindObject(e->ToText(v));
  }
  st.PushText(o ? DotTargetPath(o) : std::string());
}

}  // namespace actionrun
