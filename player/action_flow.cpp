// The actions that change where a list goes: jumps and branches, calls of
// functions and methods and their returns, function definitions, classes
// (extends, implements), try blocks and throws, and with blocks.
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

void SActionStep::Jump() {
  if (opLen >= 2) Branch(*entry, *frame, int64_t(next) + int16_t(U16(ops)), jumpTo, endList);
}

void SActionStep::If() {
  const bool c = e->ToBoolean(st.Pop());
  if (opLen >= 2 && c) Branch(*entry, *frame, int64_t(next) + int16_t(U16(ops)), jumpTo, endList);
}

void SActionStep::CallFunctionOrMethod() {
  const bool hadTarget = frame->overrideFlag ? frame->targetOverride != nullptr : entry && entry->thread;
  if (!CallOrConstruct(code, clip, target, entry)) {
    endList = true;
    return;
  }
  if (p->abortFlag) return;
  // After a clip duplication the list may have lost its target;
  // a list that had none (tellTarget of a missing clip) goes on.
  entry = queue->Head();
  if (version >= 5 && hadTarget && entry && !(frame->overrideFlag ? frame->targetOverride : entry->thread) &&
      clip)
    endList = true;
}

void SActionStep::Return() {
  returnValue = st.Pop();
  returned = true;
  endList = true;
}

void SActionStep::ImplementsOp() {
  // The interfaces a class names: taken off the stack, not kept.
  st.Pop();
  const int32_t n = st.PopInt();
  for (int32_t i = 0; i < n && !e->stack.empty() && i < kMaxArguments; ++i) st.Pop();
}

void SActionStep::Extends() {
  // The subclass's prototype: a new object over the superclass's.
  const SValue superclass = st.Pop();
  const SValue subclass = st.Pop();
  if (!subclass.IsObject() || !superclass.IsObject()) return;
  SObjectInstance* proto = e->NewObject();
  SValue above;
  if (superclass.object->GetMember("prototype", above)) proto->SetHiddenMember("__proto__", above);
  proto->SetHiddenMember("__constructor__", superclass);
  subclass.object->SetHiddenMember("prototype", SValue::Object(proto));
}

void SActionStep::DefineFunction() {
  if (!ops) return;
  // The second form exists from SWF 7; older movies skip it like
  // any unknown action.
  const bool second = code == SwfAction::kDefineFunction2;
  const uint8_t* q = ops;
  const std::string name(ReadCString(q, opsEnd));
  int count = opsEnd - q >= 2 ? U16(q) : 0;
  q += 2;
  uint8_t registerCount = 0;
  uint16_t flags = 0;
  if (second) {
    if (opsEnd - q < 3) return;
    registerCount = q[0];
    flags = U16(q + 1);
    q += 3;
  }
  std::vector<std::string> params;
  std::vector<uint8_t> paramRegisters;
  for (int i = 0; i < count && q < opsEnd; ++i) {
    if (second) paramRegisters.push_back(*q++);
    params.emplace_back(ReadCString(q, opsEnd));
  }
  uint32_t bodySize = opsEnd - q >= 2 ? U16(q) : 0;
  const uint32_t bodyStart = next;
  if (bodyStart + bodySize > entry->length) bodySize = entry->length - bodyStart;
  SSpriteThread* home = clip ? clip : target;
  SObjectInstance* f = e->NewObject(e->ViewOfThread(home));
  f->isFunction = true;
  f->code.assign(entry->actions + bodyStart, entry->actions + bodyStart + bodySize);
  f->code.push_back(0);
  f->code.push_back(0);
  f->constants = frame->constants;
  f->params = std::move(params);
  f->usesArguments = NamesWord(f->code, f->constants, "arguments");
  f->usesSuper = NamesWord(f->code, f->constants, "super");
  f->registerFunction = second;
  f->registerCount = registerCount;
  f->preloadFlags = flags;
  f->paramRegisters = std::move(paramRegisters);
  if (frame->functionBody && !frame->locals) frame->locals = std::make_shared<SLocalScope>();
  if (frame->functionBody && frame->locals->depth < SLocalScope::kMaxDepth) f->closure = frame->locals;
  SObjectInstance* const proto = e->NewObject();
  proto->SetHiddenMember("constructor", SValue::Object(f));
  f->SetHiddenMember("prototype", SValue::Object(proto));
  jumpTo = bodyStart + bodySize;
  if (!name.empty()) {
    SetVariable(p, scope, name, SValue::Object(f), true);
  } else {
    st.Push(SValue::Object(f));
  }
}

void SActionStep::Try() {
  if (opLen < 7) return;
  STryBlock t;
  const uint8_t flags = ops[0];
  t.hasCatch = (flags & 1) != 0;
  t.hasFinally = (flags & 2) != 0;
  t.catchInRegister = (flags & 4) != 0;
  const uint8_t* q = ops + 7;
  if (t.catchInRegister) {
    if (q < opsEnd) t.catchRegister = *q;
  } else {
    t.catchName = std::string(ReadCString(q, opsEnd));
  }
  t.start = next;
  t.tryEnd = std::min<uint32_t>(next + U16(ops + 1), len);
  t.catchEnd = std::min<uint32_t>(t.tryEnd + U16(ops + 3), len);
  t.finallyEnd = std::min<uint32_t>(t.catchEnd + U16(ops + 5), len);
  if (frame->tries.size() < kMaxTryBlocks) frame->tries.push_back(std::move(t));
}

void SActionStep::Throw() {
  e->thrown = st.Pop();
  e->throwing = true;
}

void SActionStep::With() {
  // Below SWF 5 the record is skipped and its block runs in line.
  if (version < 5) return;
  const SValue object = st.Pop();
  const uint32_t end = opLen >= 2 ? std::min(next + U16(ops), len) : next;
  // Key, Mouse and Stage look names up in their own objects.
  SObjectInstance* token = !object.object && object.text.size() > 1 && object.text[0] == '\x01'
                               ? e->TokenBroadcaster(std::string_view(object.text).substr(1))
                               : nullptr;
  if (object.IsObject() || token) {
    if (frame->withScopes.size() < kMaxWithScopes)
      frame->withScopes.push_back({token ? token : object.object, next, end});
  } else if (object.kind == kValueUndefined || object.kind == kValueNull) {
    // Nothing to look names up in: the block does not run.
    jumpTo = end;
  }
}

}  // namespace actionrun
