#include "player/actions.h"

#include "player/action_step.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <exception>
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

int CodePointOrder(const std::u16string& a, const std::u16string& b) {
  auto key = [](char16_t u) -> unsigned {
    if (u >= 0xD800 && u <= 0xDFFF) return unsigned(u) + 0x2000;
    if (u >= 0xE000) return unsigned(u) - 0x800;
    return u;
  };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    return key(a[i]) < key(b[i]) ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool NamesEqual(std::string_view a, std::string_view b) { return EqualsNoCase(a, b); }

// The global function String, Number or Boolean that a class token read by
// name stands for (null for any other value).
SObjectInstance* ConversionOfToken(SScriptEngine* e, const SValue& v) {
  if (v.IsObject() || v.kind != kValueUndefined || v.text.size() < 2 || v.text[0] != '\x01') return nullptr;
  const std::string_view token = std::string_view(v.text).substr(1);
  SValue global;
  if ((token == "String" || token == "Number" || token == "Boolean") &&
      e->Special(kSpecialGlobal)->GetMember(std::string(token), global) && global.IsObject())
    return global.object;
  return nullptr;
}

// The clip a method of the object runs in: the clip itself for a clip's
// view, else the clip the object was made in.
SSpriteThread* ClipOfThis(SObjectInstance* self) {
  if (!self) return nullptr;
  if (self->isClipView) {
    SPlacedObject* d = self->display;
    return d && d->thread && d->thread->rootObject == d ? d->thread : nullptr;
  }
  return self->home && self->home->display ? self->home->display->thread : nullptr;
}

// Equal without conversion: numbers of any kind by value (NaN equals
// nothing), objects by identity, texts by their bytes, and otherwise the
// same kind with the same value.
bool StrictlyEqual(const SValue& a, const SValue& b) {
  if (a.IsNumberKind() || b.IsNumberKind()) return a.IsNumberKind() && b.IsNumberKind() && a.number == b.number;
  if (a.IsObject() || b.IsObject()) return a.object == b.object;
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case kValueString: return a.text == b.text;
    case kValueBoolean: return a.number == b.number;
    default: return true;  // null, undefined
  }
}

// The variable `name` of the running function or of the functions it was
// made in, innermost first; null outside functions or when none holds it.
std::pair<std::string, SValue>* FindLocal(SCallFrame* frame, std::string_view name) {
  if (!frame->functionBody) return nullptr;
  for (SLocalScope* s = frame->locals.get(); s; s = s->parent.get())
    for (auto& l : s->vars)
      if (NamesEqual(l.first, name)) return &l;
  return nullptr;
}

// Declares `name` among the running function's own variables; one already
// there takes `value` when `assign`.
void DefineOwnLocal(SCallFrame* frame, const std::string& name, SValue value, bool assign) {
  if (!frame->locals) frame->locals = std::make_shared<SLocalScope>();
  for (auto& l : frame->locals->vars)
    if (NamesEqual(l.first, name)) {
      if (assign) l.second = std::move(value);
      return;
    }
  frame->locals->vars.insert(frame->locals->vars.begin(), {name, std::move(value)});
}

// Whether the object's prototype chain holds the constructor's prototype
// (Object answers for every object, Function for every function, the clip
// class for clips; a chain that loops ends the walk).
bool IsInstanceOf(SScriptEngine* e, const SValue& obj, const SValue& ctor) {
  if (!obj.IsObject()) return false;
  SObjectInstance* c = ctor.IsObject() ? ctor.object : nullptr;
  if (c && c == e->Special(kSpecialObject)) return true;
  if (obj.object->isClipView && c && c == e->Special(kSpecialMovieClip)) return true;
  if (obj.object->isFunction && c && c == e->Special(kSpecialFunction)) return true;
  if (!c) return false;
  SValue proto;
  if (c->GetMember("prototype", proto) && proto.IsObject()) {
    int steps = 0;
    for (SObjectInstance* o = obj.object->GetProto(); o && steps < 256; o = o->GetProto(), ++steps)
      if (o == proto.object) return true;
  }
  return obj.object->GetConstructor() == c;
}

// Whether a function's body can name a word such as "arguments" (in any
// case): in its bytes or its constant pool.
bool NamesWord(const std::vector<uint8_t>& code, const std::vector<std::string>& constants, std::string_view word) {
  for (const std::string& c : constants)
    if (EqualsNoCase(c, word)) return true;
  for (size_t i = 0; i + word.size() <= code.size(); ++i)
    if (EqualsNoCase(std::string_view(reinterpret_cast<const char*>(code.data()) + i, word.size()), word))
      return true;
  return false;
}

bool ScopedName(std::string_view name) {
  return !name.empty() && name != "this" && name.find_first_of(":/.") == std::string_view::npos;
}

// What a with object holds under a name: a clip's variables, properties and
// named children; an object's members along its prototype chain.
bool WithObjectGet(SPlayer* p, SObjectInstance* o, std::string_view name, SValue& out) {
  if (!o->isClipView) return o->Get(name, out);
  SPlacedObject* d = o->display;
  if (!d) return false;  // the clip has gone
  SSpriteThread* t = d->thread;
  if (t && t->rootObject == d) {
    if (SLevelVariable* v = t->FindVariable(name)) {
      out = v->value;
      return true;
    }
  }
  const int prop = PropertyIndex(name);
  if (prop >= 0) {
    out = GetPropertyValue(p, d, prop);
    return true;
  }
  for (SPlacedObject* c = d->firstChild; c; c = c->next) {
    if (!c->name.empty() && NameEquals(c->name, name, p->RootVersion())) {
      out = SValue::Object(p->Engine()->ViewOf(c));
      return true;
    }
  }
  return false;
}

// What scripts gave the movie-clip prototype (and the prototypes above it)
// under the name: a clip's own lookups end there. The built-in methods are
// the interpreter's own and are not taken from it.
bool FromClipPrototype(SScriptEngine* e, std::string_view name, SValue& out, SObjectInstance* view) {
  SObjectInstance* proto = view && view->classProto ? view->classProto : e->Special(kSpecialMovieClipProto);
  SValue v;
  if (!proto || !proto->Get(name, v)) return false;
  if (v.IsObject() && v.object->nativeFunction >= 0) return false;
  out = std::move(v);
  return true;
}

// A member of Key: a named code (its case as the version has it) or one of
// the methods the object holds.
bool KeyMember(SScriptEngine* e, std::string_view name, int version, SValue& out) {
  const int code = NamedKeyCode(name, version < 7);
  if (code >= 0) {
    out = SValue::Number(code, kValueInteger);
    return true;
  }
  // (The object's own copies of the codes would answer any case.)
  if (NamedKeyCode(name, true) >= 0) return false;
  SObjectInstance* key = e->TokenBroadcaster("Key");
  return key && key->Get(name, out);
}

// The innermost with object of the frame that holds the name, or null.
SObjectInstance* FindInWithScopes(SPlayer* p, SCallFrame* frame, std::string_view name, SValue& out) {
  if (frame->withScopes.empty() || !ScopedName(name)) return nullptr;
  for (size_t i = frame->withScopes.size(); i-- > 0;) {
    SObjectInstance* o = frame->withScopes[i].object;
    if (WithObjectGet(p, o, name, out)) return o;
  }
  out = SValue();
  return nullptr;
}

}  // namespace actionrun

using namespace actionrun;

SActionContext::SActionContext(SPlayer* p) : player(p), engine(p->Engine()) {}

SActionContext::~SActionContext() { Close(); }

void SActionContext::Close() {
  if (!player) return;
  std::vector<SUrlRequest> pending;
  pending.swap(urls);
  for (SUrlRequest& r : pending) player->DispatchUrl(r);
  for (SValue& r : registers) r = SValue();
  player = nullptr;
}

bool SActionContext::RunBlock() {
  if (!player) return false;
  callPending = false;
  SCallFrame* frame = engine->frames[size_t(engine->depth)].get();
  bool ok = true;
  // A movie's actions never take the player down: memory it cannot have
  // ends the run, as the action budget does.
  try {
    while (engine->runPermission && frame->queue->Head() && ok) ok = Execute();
  } catch (const std::exception&) {
    // (std::bad_alloc, or std::length_error for a size past any memory.)
    engine->ReportErrorText("ERROR: Out of memory running the movie's actions", true);
    player->abortFlag = 1;
    callPending = false;
  }
  // Leave the frame unless a Call pushed a new one.
  if (!(callPending && !player->abortFlag)) {
    SCallFrame* left = engine->frames[size_t(engine->depth)].get();
    engine->depth -= 1;
    if (engine->depth > 0) {
      resume = true;
      if (left->queue == &left->own) left->own.Clear();
      left->locals.reset();
    }
  }
  return !player->abortFlag;
}

namespace actionrun __attribute__((visibility("hidden"))) {

// A branch to `dest` (a position in the entry's list). Actions are read
// from memory with no end of their own: a destination outside the list
// goes on reading the movie's bytes there, the entry's window moving with
// it; only one outside the movie's data ends the list.
void Branch(SActionEntry& entry, SCallFrame& frame, int64_t dest, uint32_t& jumpTo, bool& endList) {
  if (dest >= 0 && dest <= int64_t(entry.length)) {
    jumpTo = uint32_t(dest);
    return;
  }
  const int64_t at = entry.data ? int64_t(entry.actions - entry.data) + dest : -1;
  if (at < 0 || at >= int64_t(entry.dataLength)) {
    endList = true;
    return;
  }
  entry.actions = entry.data + at;
  entry.length = uint32_t(int64_t(entry.dataLength) - at);
  // No with or try block of the list holds a place outside it.
  frame.withScopes.clear();
  frame.tries.clear();
  jumpTo = 0;
}

SActionStep::SActionStep(SActionContext& context_, SCallFrame* frame_, SActionEntry* entry_)
    : context(context_),
      p(context_.player),
      e(context_.engine),
      st(context_.engine),
      version(context_.player->RootVersion()),
      utf8(version >= 6),
      frame(frame_),
      queue(frame_->queue),
      entry(entry_),
      registers(context_.registers),
      registersSet(context_.registersSet),
      callPending(context_.callPending),
      urls(context_.urls) {}

SSpriteThread* SActionStep::FindClip(const std::string& text) {
  if (text.empty()) return target;
  SPlacedObject* start = target ? target->rootObject : p->rootLevel.rootObject;
  SPlacedObject* o = ResolveTarget(p, start, text, false);
  if (!o) {
    e->ReportTargetNotFound(text, clip ? clip->rootObject : nullptr);
    return nullptr;
  }
  return o->thread && o->thread->rootObject == o ? o->thread : nullptr;
}

SPlacedObject* SActionStep::FindObject(const std::string& text) {
  SPlacedObject* start = target ? target->rootObject : p->rootLevel.rootObject;
  if (text.empty()) return start;
  SPlacedObject* o = ResolveTarget(p, start, text, false);
  if (!o) e->ReportTargetNotFound(text, clip ? clip->rootObject : nullptr);
  return o;
}

bool SActionStep::CallOrConstruct(int callCode, SSpriteThread* callClip, SSpriteThread* callTarget,
                                  SActionEntry* callEntry) {
  return context.CallOrConstruct(callCode, callClip, callTarget, callEntry);
}

void SActionStep::QueueUrlRequest(const std::string& url, const std::string& t, int flags, SSpriteThread* requestTarget,
                                  SSpriteThread* requestClip) {
  context.QueueUrlRequest(url, t, flags, requestTarget, requestClip);
}

namespace {
constexpr std::array<SActionStep::Handler, 256> HandlerTable() {
  std::array<SActionStep::Handler, 256> t{};
  t[SwfAction::kNextFrame] = &SActionStep::NextFrame;
  t[SwfAction::kPreviousFrame] = &SActionStep::PreviousFrame;
  t[SwfAction::kPlay] = &SActionStep::Play;
  t[SwfAction::kStop] = &SActionStep::Stop;
  t[SwfAction::kGotoFrame] = &SActionStep::GotoFrame;
  t[SwfAction::kWaitForFrame] = &SActionStep::WaitForFrame;
  t[SwfAction::kGoToLabel] = &SActionStep::GoToLabel;
  t[SwfAction::kToggleQuality] = &SActionStep::ToggleQuality;
  t[SwfAction::kStopSounds] = &SActionStep::StopSounds;
  t[SwfAction::kGetProperty] = &SActionStep::GetProperty;
  t[SwfAction::kSetProperty] = &SActionStep::SetProperty;
  t[SwfAction::kCloneSprite] = &SActionStep::CloneSprite;
  t[SwfAction::kRemoveSprite] = &SActionStep::RemoveSprite;
  t[SwfAction::kStartDrag] = &SActionStep::StartDrag;
  t[SwfAction::kEndDrag] = &SActionStep::EndDrag;
  t[SwfAction::kSetTarget2] = &SActionStep::SetTarget;
  t[SwfAction::kSetTarget] = &SActionStep::SetTarget;
  t[SwfAction::kTrace] = &SActionStep::Trace;
  t[SwfAction::kGetURL] = &SActionStep::GetURL;
  t[SwfAction::kGetURL2] = &SActionStep::GetURL2;
  t[SwfAction::kWaitForFrame2] = &SActionStep::WaitForFrame2;
  t[SwfAction::kCall] = &SActionStep::Call;
  t[SwfAction::kGotoFrame2] = &SActionStep::GotoFrame2;
  t[SwfAction::kTargetPath] = &SActionStep::TargetPath;
  t[SwfAction::kAdd] = &SActionStep::Add;
  t[SwfAction::kSubtract] = &SActionStep::Subtract;
  t[SwfAction::kMultiply] = &SActionStep::Multiply;
  t[SwfAction::kDivide] = &SActionStep::Divide;
  t[SwfAction::kEquals] = &SActionStep::Equals;
  t[SwfAction::kLess] = &SActionStep::Less;
  t[SwfAction::kAnd] = &SActionStep::And;
  t[SwfAction::kOr] = &SActionStep::Or;
  t[SwfAction::kNot] = &SActionStep::Not;
  t[SwfAction::kToInteger] = &SActionStep::ToInteger;
  t[SwfAction::kPop] = &SActionStep::Pop;
  t[SwfAction::kRandomNumber] = &SActionStep::RandomNumber;
  t[SwfAction::kGetTime] = &SActionStep::GetTime;
  t[SwfAction::kStringEquals] = &SActionStep::StringCompare;
  t[SwfAction::kStringLess] = &SActionStep::StringCompare;
  t[0x68] = &SActionStep::StringCompare;
  t[SwfAction::kStringAdd] = &SActionStep::StringAdd;
  t[SwfAction::kStringLength] = &SActionStep::StringLength;
  t[SwfAction::kMBStringLength] = &SActionStep::StringLength;
  t[SwfAction::kStringExtract] = &SActionStep::StringExtract;
  t[SwfAction::kMBStringExtract] = &SActionStep::StringExtract;
  t[SwfAction::kCharToAscii] = &SActionStep::CharToAscii;
  t[SwfAction::kMBCharToAscii] = &SActionStep::CharToAscii;
  t[SwfAction::kAsciiToChar] = &SActionStep::AsciiToChar;
  t[SwfAction::kMBAsciiToChar] = &SActionStep::AsciiToChar;
  t[SwfAction::kPush] = &SActionStep::Push;
  t[SwfAction::kModulo] = &SActionStep::Modulo;
  t[SwfAction::kTypeOf] = &SActionStep::TypeOf;
  t[SwfAction::kAdd2] = &SActionStep::Add2;
  t[SwfAction::kLess2] = &SActionStep::LessOrGreater;
  t[0x67] = &SActionStep::LessOrGreater;
  t[SwfAction::kEquals2] = &SActionStep::Equals2;
  t[SwfAction::kToNumber] = &SActionStep::ToNumber;
  t[SwfAction::kToString] = &SActionStep::ToString;
  t[SwfAction::kPushDuplicate] = &SActionStep::PushDuplicate;
  t[SwfAction::kStackSwap] = &SActionStep::StackSwap;
  t[SwfAction::kIncrement] = &SActionStep::Increment;
  t[SwfAction::kDecrement] = &SActionStep::Decrement;
  t[SwfAction::kInstanceOf] = &SActionStep::InstanceOf;
  t[SwfAction::kCastOp] = &SActionStep::CastOp;
  t[0x60] = &SActionStep::BitOperation;
  t[0x61] = &SActionStep::BitOperation;
  t[0x62] = &SActionStep::BitOperation;
  t[0x63] = &SActionStep::BitOperation;
  t[0x64] = &SActionStep::BitOperation;
  t[0x65] = &SActionStep::BitOperation;
  t[SwfAction::kStrictEquals] = &SActionStep::StrictEquals;
  t[SwfAction::kGetVariable] = &SActionStep::GetVariable;
  t[0x46] = &SActionStep::Enumerate;
  t[0x55] = &SActionStep::Enumerate;
  t[SwfAction::kGetMember] = &SActionStep::GetMember;
  t[SwfAction::kSetVariable] = &SActionStep::SetOrDefineVariable;
  t[SwfAction::kDefineLocal] = &SActionStep::SetOrDefineVariable;
  t[SwfAction::kDefineLocal2] = &SActionStep::SetOrDefineVariable;
  t[SwfAction::kDelete2] = &SActionStep::Delete2;
  t[SwfAction::kDelete] = &SActionStep::Delete;
  t[SwfAction::kSetMember] = &SActionStep::SetMember;
  t[SwfAction::kStoreRegister] = &SActionStep::StoreRegister;
  t[SwfAction::kConstantPool] = &SActionStep::ConstantPool;
  t[SwfAction::kJump] = &SActionStep::Jump;
  t[SwfAction::kIf] = &SActionStep::If;
  t[SwfAction::kCallFunction] = &SActionStep::CallFunctionOrMethod;
  t[SwfAction::kNewObject] = &SActionStep::CallFunctionOrMethod;
  t[SwfAction::kInitArray] = &SActionStep::CallFunctionOrMethod;
  t[SwfAction::kInitObject] = &SActionStep::CallFunctionOrMethod;
  t[SwfAction::kCallMethod] = &SActionStep::CallFunctionOrMethod;
  t[SwfAction::kNewMethod] = &SActionStep::CallFunctionOrMethod;
  t[SwfAction::kReturn] = &SActionStep::Return;
  t[SwfAction::kImplementsOp] = &SActionStep::ImplementsOp;
  t[SwfAction::kExtends] = &SActionStep::Extends;
  t[SwfAction::kDefineFunction] = &SActionStep::DefineFunction;
  t[SwfAction::kDefineFunction2] = &SActionStep::DefineFunction;
  t[SwfAction::kTry] = &SActionStep::Try;
  t[SwfAction::kThrow] = &SActionStep::Throw;
  t[SwfAction::kWith] = &SActionStep::With;
  return t;
}
}  // namespace

const std::array<SActionStep::Handler, 256> SActionStep::kHandlers = HandlerTable();

}  // namespace actionrun

bool SActionContext::Execute() {
  SPlayer* p = player;
  SScriptEngine* e = engine;
  SCallFrame* frame = e->frames[size_t(e->depth)].get();
  SActionQueue* queue = frame->queue;
  SActionEntry* entry = queue->Head();
  if (!entry) return true;
  if (entry->construct || entry->method) {
    const bool construct = entry->construct != nullptr;
    SObjectInstance* f = construct ? entry->construct : entry->method;
    SObjectInstance* self = entry->instance;
    SSpriteThread* clip = entry->thread;
    queue->Consume();
    // The clip may have gone before its turn.
    if (self && self->display && clip) {
      std::vector<SValue> none;
      SValue made;
      CallScriptFunction(p, f, self, clip, construct, none, made);
    }
    return !p->abortFlag;
  }
  SActionStep step(*this, frame, entry);
  if (entry->actions) {
    if (resume) {
      resume = false;
    } else if (!frame->functionBody) {
      frame->targetOverride = nullptr;
      frame->overrideFlag = false;
    }
    uint32_t pc = entry->position;
    // A list resumed after a Call keeps the scopes it had; a new one starts
    // without any.
    if (pc == 0) {
      frame->withScopes.clear();
      frame->tries.clear();
    }
    // A thrown value goes to the innermost try block of this list that
    // takes it: its catch part, or its finally part, after which it is
    // thrown again. False when none does (the list ends).
    auto takeThrow = [&](uint32_t& to) -> bool {
      while (!frame->tries.empty()) {
        STryBlock& t = frame->tries.back();
        SValue v = std::move(e->thrown);
        e->thrown = SValue();
        if (t.state == STryBlock::kTry && t.hasCatch) {
          e->throwing = false;
          if (t.catchInRegister) {
            if (t.catchRegister < registers.size()) {
              registers[t.catchRegister] = std::move(v);
              registersSet[t.catchRegister] = true;
            }
          } else if (frame->functionBody) {
            DefineOwnLocal(frame, t.catchName, std::move(v), true);
          } else {
            SSpriteThread* const now = frame->overrideFlag ? frame->targetOverride : queue->Head()->thread;
            SetVariable(p, now ? now->rootObject : nullptr, t.catchName, v, true);
          }
          t.state = STryBlock::kCatch;
          to = t.tryEnd;
          return true;
        }
        if (t.state != STryBlock::kFinally && t.hasFinally) {
          e->throwing = false;
          t.state = STryBlock::kFinally;
          t.rethrow = true;
          t.pending = std::move(v);
          to = t.catchEnd;
          return true;
        }
        e->thrown = std::move(v);
        frame->tries.pop_back();
      }
      return false;
    };
    bool uncaught = false;
    while (true) {
      step.entry = queue->Head();
      if (!step.entry) return true;
      const uint8_t* base = step.entry->actions;
      const uint32_t len = step.entry->length;
      // A with object is in scope only while the actions of its block run,
      // however the list left the block (its end, a jump, a break).
      while (!frame->withScopes.empty() && (pc < frame->withScopes.back().start || pc >= frame->withScopes.back().end))
        frame->withScopes.pop_back();
      // The parts of a try block follow each other as the list runs on:
      // the end of the try part skips the catch part; leaving the block
      // (its end, or a jump out of it) ends it, and a value its finally
      // part held is thrown again.
      while (!frame->tries.empty()) {
        STryBlock& t = frame->tries.back();
        if (t.state == STryBlock::kTry && (pc == t.tryEnd || pc == t.catchEnd)) {
          t.state = STryBlock::kFinally;
          pc = t.catchEnd;
        } else if (t.state == STryBlock::kCatch && pc == t.catchEnd) {
          t.state = STryBlock::kFinally;
        }
        const bool inside = t.state == STryBlock::kTry     ? pc >= t.start && pc < t.tryEnd
                            : t.state == STryBlock::kCatch ? pc >= t.tryEnd && pc < t.catchEnd
                                                           : pc >= t.catchEnd && pc < t.finallyEnd;
        if (inside) break;
        const bool again = t.rethrow;
        SValue held = std::move(t.pending);
        frame->tries.pop_back();
        if (!again) continue;
        e->throwing = true;
        e->thrown = std::move(held);
        uint32_t to = pc;
        if (!takeThrow(to)) {
          uncaught = true;
          break;
        }
        pc = to;
      }
      if (uncaught) break;
      if (pc >= len) break;
      const int code = base[pc];
      if (code == 0) break;
      uint32_t opLen = 0;
      const uint8_t* ops = nullptr;
      uint32_t next;
      if (code >= 0x80) {
        if (pc + 3 > len) break;
        opLen = U16(base + pc + 1);
        if (pc + 3 + opLen > len) opLen = len - (pc + 3);
        ops = base + pc + 3;
        next = pc + 3 + opLen;
      } else {
        next = pc + 1;
      }
      step.code = code;
      step.len = len;
      step.opLen = opLen;
      step.ops = ops;
      step.opsEnd = ops ? ops + opLen : nullptr;
      step.next = next;
      step.jumpTo = next;
      step.endList = false;
      if (step.skip > 0) {
        --step.skip;
      } else {
        step.clip = step.entry->thread;
        step.target = frame->overrideFlag ? frame->targetOverride : step.clip;
        step.scope = step.target ? step.target->rootObject : nullptr;
        step.Run();
      }
      // A value thrown here, or by a function this action called.
      if (e->throwing && !p->abortFlag && !takeThrow(step.jumpTo)) step.endList = true;
      // Every action counts against the one budget of the top-level run.
      if (++e->actionCount > e->actionLimit && !p->abortFlag) {
        e->ReportError(kErrTooManyActions, "", nullptr);
        p->abortFlag = 1;
      }
      if (!e->runPermission) p->abortFlag = 1;
      if (callPending) return false;
      if (p->abortFlag || step.endList) break;
      pc = step.jumpTo;
    }
  }
  if (callPending || p->abortFlag) return false;
  // A value no try block took ends the list it was thrown in and the
  // functions it left; a list outside any function ends there.
  if (!frame->functionBody && e->throwing) {
    e->throwing = false;
    e->thrown = SValue();
  }
  entry = queue->Head();
  if (frame->functionBody && entry) {
    if (entry->constructor) {
      SObjectInstance* self = entry->instance;
      if (self && step.version >= 5) {
        self->SetHiddenMember("constructor", SValue::Object(entry->constructor));
        SValue proto;
        if (entry->constructor->GetMember("prototype", proto)) self->SetHiddenMember("__proto__", proto);
      }
      step.st.Push(self ? SValue::Object(self) : SValue());
    } else {
      step.st.Push(step.returned ? std::move(step.returnValue) : SValue());
    }
    resume = true;
    frame->locals.reset();
  }
  // What a top-level list leaves on the stack is dropped with it: the next
  // list (this frame's or the next frame's) starts on an empty stack.
  if (!frame->functionBody && e->depth == 1) e->stack.clear();
  queue->Consume();
  return true;
}

void ConstructNow(SPlayer* p, SPlacedObject* clip) {
  SActionEntry construct;
  if (clip && clip->view && clip->thread && p->display.actions.TakeConstruct(clip->view, construct)) {
    std::vector<SValue> none;
    SValue made;
    CallScriptFunction(p, construct.construct, clip->view, clip->thread, true, none, made);
  }
}

bool CallScriptFunction(SPlayer* p, SObjectInstance* function, SObjectInstance* self, SSpriteThread* clip,
                        bool construct, std::vector<SValue>& args, SValue& result, SObjectInstance* level) {
  SScriptEngine* e = p->Engine();
  result = SValue();
  // The reference player's limit of 256 calls; the native stack's room
  // bounds it too (a call's frames are far larger in unoptimised builds).
  if (e->depth >= 256 || NativeStackNearlyFull()) return false;
  SActionContext ctx(p);
  SCallFrame* f = e->frames[size_t(e->depth + 1)].get();
  f->own.Clear();
  f->queue = &f->own;
  f->functionBody = true;
  SActionEntry entry;
  entry.actions = function->code.data();
  entry.length = uint32_t(function->code.size());
  entry.thread = clip;
  entry.instance = self;
  entry.constructor = construct ? function : nullptr;
  f->own.Push(entry);
  SSpriteThread* home = function->home && function->home->display ? function->home->display->thread : nullptr;
  f->targetOverride = p->RootVersion() == 5 ? clip : home;
  f->overrideFlag = true;
  f->constants = function->constants;
  f->locals = std::make_shared<SLocalScope>();
  f->locals->parent = function->closure;
  f->locals->depth = function->closure ? function->closure->depth + 1 : 0;
  f->tries.clear();
  std::vector<SLocalScope::Var>& vars = f->locals->vars;
  // The arguments as an array, unless the second form leaves them out or
  // loads them into a register.
  const uint16_t flags = function->registerFunction ? function->preloadFlags : 0;
  SObjectInstance* const arguments =
      (flags & 0x08) || !(function->usesArguments || (flags & 0x04)) ? nullptr : e->NewArray(args);
  if (arguments && !(flags & 0x04)) vars.push_back({"arguments", SValue::Object(arguments)});
  // super: calls through it run on this object, a class level up from
  // `level` (by default the object's prototype). Made only where the body
  // can reach it (objects live as long as the player).
  const bool wantsSuper = function->registerFunction ? (flags & 0x10) || (!(flags & 0x20) && function->usesSuper)
                                                     : function->usesSuper;
  SObjectInstance* const superLevel = !wantsSuper ? nullptr : level ? level : self ? self->GetProto() : nullptr;
  SObjectInstance* super = nullptr;
  if (superLevel && self && !self->superThis) {
    super = e->NewObject();
    super->superThis = self;
    super->superLevel = superLevel;
    SObjectInstance* const above = superLevel->GetProto();
    super->SetHiddenMember("__proto__", above ? SValue::Object(above) : SValue());
    if (!(flags & 0x10)) vars.push_back({"super", SValue::Object(super)});
  }
  if (function->registerFunction) {
    ctx.registers.assign(256, SValue());
    ctx.registersSet.assign(256, false);
    // The preloaded values take the registers from 1 in this order.
    unsigned next = 1;
    auto load = [&](SValue v) {
      if (next < 256) {
        ctx.registers[next] = std::move(v);
        ctx.registersSet[next] = true;
      }
      ++next;
    };
    SPlacedObject* const where = clip ? clip->rootObject : p->rootLevel.rootObject;
    auto named = [&](const char* n) {
      SValue v;
      if (where) GetVariable(p, where, n, v, true, false, true);
      return v;
    };
    if (flags & 0x01) load(self ? SValue::Object(self) : SValue());
    if (flags & 0x04) load(arguments ? SValue::Object(arguments) : SValue());
    if (flags & 0x10) load(super ? SValue::Object(super) : SValue());
    if (flags & 0x40) load(named("_root"));
    if (flags & 0x80) load(named("_parent"));
    if (flags & 0x100) load(named("_global"));
  }
  const size_t n = std::max(function->params.size(), args.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string name = i < function->params.size() ? function->params[i] : std::string();
    SValue value = i < args.size() ? args[i] : SValue();
    const uint8_t r = i < function->paramRegisters.size() ? function->paramRegisters[i] : 0;
    if (function->registerFunction && r != 0) {
      ctx.registers[r] = std::move(value);
      ctx.registersSet[r] = true;
      continue;
    }
    if (name.empty()) continue;
    vars.insert(vars.begin(), {name, std::move(value)});
  }
  e->depth += 1;
  ctx.callPending = true;
  const size_t before = e->stack.size();
  const bool outermost = e->depth == 1;
  const bool ok = ctx.RunBlock();
  // Called from outside any list (an event): what it threw ends with it.
  if (outermost) {
    e->throwing = false;
    e->thrown = SValue();
  }
  if (e->stack.size() > before) {
    result = std::move(e->stack.back());
    e->stack.pop_back();
  }
  ctx.Close();
  return ok;
}

void SActionContext::QueueUrlRequest(const std::string& url, const std::string& t, int flags, SSpriteThread* target,
                                     SSpriteThread* clip) {
  SPlayer* p = player;
  SScriptEngine* e = engine;
  SUrlRequest r;
  r.method = flags;
  int local = flags & ~0x80;
  r.target = t;
  if (local & 0x40) {
    local &= ~0x40;
    // "_level1" (or "_level1/") is a level; "_level0.clip" and
    // "_level0/clip" are clips in one, loaded into as any other clip.
    const int level = GetLevelNumber(t);
    size_t afterLevel = 6;
    while (afterLevel < t.size() && t[afterLevel] >= '0' && t[afterLevel] <= '9') ++afterLevel;
    if (level >= 0 && (afterLevel == t.size() || (afterLevel + 1 == t.size() && t[afterLevel] == '/'))) {
      r.method &= ~0x40;
    } else if (t == "/") {
      r.method &= ~0x40;
      r.target = "_level0";
    } else {
      SPlacedObject* start = target ? target->rootObject : p->rootLevel.rootObject;
      SPlacedObject* o = t.empty() ? start : ResolveTarget(p, start, t, false);
      if (!o) {
        e->ReportTargetNotFound(t, clip ? clip->rootObject : nullptr);
        return;
      }
      r.target = TargetPath(o, false);
      if (r.target == "/") {
        r.target = "_level0";
        r.method &= ~0x40;
      }
    }
  }
  // The variables go as text only when the request sends them
  // (their conversion may run the objects' toString).
  std::vector<std::pair<std::string, std::string>> vars;
  if (target && (local == 1 || local == 2))
    for (const SLevelVariable& v : target->variables) vars.emplace_back(v.name, e->ToText(v.value));
  if (local == 1) {
    r.url = url;
    if (!vars.empty()) {
      if (HasSchemeWithoutPath(url)) r.url += "/";
      r.url += (r.url.find('?') == std::string::npos ? "?" : "&") + UrlEncodeVariables(vars);
    }
  } else if (local == 2) {
    r.url = url;
    r.hasPost = true;
    r.postData = UrlEncodeVariables(vars);
  } else {
    r.url = url;
  }
  if (int(urls.size()) >= kMaxUrlRequests) urls.pop_back();
  urls.push_back(std::move(r));
}

namespace {

void RunQueue(SPlayer* p, SActionQueue& queue) {
  SScriptEngine* e = p->Engine();
  e->depth = 1;
  e->actionCount = 0;
  e->throwing = false;
  SCallFrame* first = e->frames[1].get();
  first->queue = &queue;
  first->functionBody = false;
  first->locals.reset();
  first->targetOverride = nullptr;
  first->overrideFlag = false;
  SActionContext ctx(p);
  bool ok = true;
  while (e->runPermission && e->depth > 0 && ok) ok = ctx.RunBlock();
  ctx.Close();
  first->queue = &first->own;
  e->depth = 0;
  // An aborted list leaves its values behind too.
  e->stack.clear();
}

}  // namespace

void RunQueuedActions(SPlayer* p) {
  SActionQueue& main = p->display.actions;
  SActionQueue& init = p->display.initActions;
  if (p->abortFlag) {
    main.Clear();
    init.Clear();
    return;
  }
  // Initialisations first: the frame actions use the classes they register.
  // A frame that the frame actions reach may queue more of them.
  do {
    if (!init.Empty()) RunQueue(p, init);
    if (p->abortFlag || !p->Engine()->runPermission) break;
    RunQueue(p, main);
  } while (!init.Empty() && !p->abortFlag && p->Engine()->runPermission);
  if (p->abortFlag) {
    main.Clear();
    init.Clear();
  }
}

namespace {

// What a call through a super finds: super() the constructor its level
// keeps, super.m() the method of the levels above (no __resolve is asked).
// The function then runs a level up.
bool FindThroughSuper(SObjectInstance* super, const std::string& name, SValue& fn, SObjectInstance*& level) {
  SObjectInstance* const above = super->GetProto();
  level = above;
  if (name.empty()) return super->superLevel->Get("__constructor__", fn) && fn.IsObject();
  return above && above->Get(name, fn);
}

// The members a new object takes from the function that makes it.
void SetConstructedBy(SObjectInstance* self, SObjectInstance* function) {
  SValue proto;
  if (function->GetMember("prototype", proto)) self->SetHiddenMember("__proto__", proto);
  self->SetHiddenMember("constructor", SValue::Object(function));
}

}  // namespace

bool SActionContext::CallOrConstruct(int code, SSpriteThread* clip, SSpriteThread* target, SActionEntry* entry) {
  SPlayer* p = player;
  SScriptEngine* e = engine;
  Stack st(e);
  const int version = p->RootVersion();
  SCallFrame* frame = e->frames[size_t(e->depth)].get();
  // new of a method: the object's member (the object itself for no name)
  // made into a new object.
  const bool isNew = code == SwfAction::kNewObject || code == SwfAction::kNewMethod;
  const bool isMethod = code == SwfAction::kCallMethod || code == SwfAction::kNewMethod;
  const bool literal = code == SwfAction::kInitArray || code == SwfAction::kInitObject;
  std::string name;
  if (!literal) {
    // An undefined name (as an empty one) calls the object itself.
    const SValue nameValue = st.Pop();
    if (nameValue.kind != kValueUndefined) name = e->ToText(nameValue);
  }
  SValue objectValue;
  if (isMethod) objectValue = st.Pop();
  int64_t count = std::max(0, st.PopInt());
  if (code == SwfAction::kInitObject) count *= 2;
  const char* label = code == SwfAction::kInitArray ? "[..]" : (code == SwfAction::kInitObject ? "{..}" : nullptr);
  if (count > int64_t(e->stack.size())) {
    // More values than the stack holds: no compiler writes that, the
    // action is damaged and its list stops here.
    e->ReportError(kErrTooManyArgs, label ? label : name, clip ? clip->rootObject : nullptr);
    return false;
  }
  if (count > kMaxArguments) {
    e->ReportError(kErrTooManyArgs, label ? label : name, clip ? clip->rootObject : nullptr);
  }
  std::vector<SValue> args;
  args.reserve(size_t(std::min<int64_t>(count, kMaxArguments)));
  for (int64_t i = 0; i < count; ++i) {
    if (e->stack.empty()) break;
    if (i < kMaxArguments) {
      args.push_back(st.Pop());
    } else {
      st.Pop();
    }
  }
  // this-object and this-clip.
  SObjectInstance* self = nullptr;
  SSpriteThread* thisClip = nullptr;
  const bool haveObject = isMethod;
  if (isMethod && haveObject) {
    self = version >= 5 && objectValue.IsObject() ? objectValue.object : nullptr;
    thisClip = ClipOfThis(self);
  } else {
    thisClip = target;
    // A tellTarget whose target is missing leaves names to the root movie,
    // so a function called by name (gotoAndPlay(2)) acts there, as the goto
    // action does.
    if (!target && frame->overrideFlag && p->rootLevel.rootObject) thisClip = p->rootLevel.rootObject->thread;
    self = thisClip ? e->ViewOfThread(thisClip) : nullptr;
  }
  SSpriteThread* callClip = clip ? clip : target;
  // The function.
  SValue fn;
  bool found = false;
  if (!literal && !isMethod && !name.empty()) {
    // A function a with object holds runs as a method of that object.
    SObjectInstance* holder = FindInWithScopes(p, frame, name, fn);
    if (holder && fn.IsObject() && version >= 5 && (fn.object->isFunction || fn.object->nativeFunction >= 0)) {
      found = true;
      if (!isNew) {
        self = holder;
        thisClip = ClipOfThis(holder);
      }
    } else {
      fn = SValue();
    }
  }
  // A call through super runs on the object the super stands for, one
  // class level up: super() is that level's constructor, super.m() the
  // method the levels above hold.
  SObjectInstance* level = nullptr;
  SObjectInstance* const super =
      isMethod && version >= 5 && objectValue.IsObject() && objectValue.object->superThis ? objectValue.object : nullptr;
  if (super) {
    found = FindThroughSuper(super, name, fn, level);
    self = super->superThis;
    thisClip = ClipOfThis(self);
  }
  // A method without a name: the object is the function.
  if (!super && isMethod && name.empty() && objectValue.IsObject() && version >= 5 &&
      (objectValue.object->isFunction || objectValue.object->nativeFunction >= 0)) {
    fn = objectValue;
    found = true;
  }
  // call and apply of a function that has no member of that name: it runs
  // with the first argument as its object, and the further arguments (or
  // the elements of the array after it) as its own.
  if (!found && isMethod && !isNew && version >= 5 && objectValue.IsObject() &&
      (objectValue.object->isFunction || objectValue.object->nativeFunction >= 0) &&
      (EqualsNoCase(name, "call") || EqualsNoCase(name, "apply"))) {
    SValue own;
    if (!objectValue.object->Get(name, own)) {
      SObjectInstance* f = objectValue.object;
      SObjectInstance* callSelf = !args.empty() && args[0].IsObject() ? args[0].object : nullptr;
      std::vector<SValue> callArgs;
      if (EqualsNoCase(name, "call")) {
        if (args.size() > 1) callArgs.assign(args.begin() + 1, args.end());
      } else if (args.size() > 1 && args[1].IsObject() && args[1].object->native && args[1].object->native->IsArray()) {
        callArgs = static_cast<SArrayData*>(args[1].object->native.get())->elements;
        if (callArgs.size() > size_t(kMaxArguments)) callArgs.resize(size_t(kMaxArguments));
      }
      SSpriteThread* const runIn = callSelf && ClipOfThis(callSelf) ? ClipOfThis(callSelf) : callClip;
      // A value that is no object leaves the function's object to be the
      // clip, as for a plain call.
      if (!callSelf) callSelf = e->ViewOfThread(runIn);
      SValue result;
      if (f->nativeFunction >= 0) {
        e->CallNative(f->nativeFunction, callSelf, runIn, name, false, callArgs, result);
      } else if (e->depth >= 256 || NativeStackNearlyFull()) {
        e->ReportError(kErrRecursion, name, clip ? clip->rootObject : nullptr);
      } else if (!f->code.empty()) {
        CallScriptFunction(p, f, callSelf, runIn, false, callArgs, result);
      }
      if (result.IsPlainText()) e->BoundText(result.text);
      st.Push(std::move(result));
      return true;
    }
  }
  if (!found && !super && !literal && !name.empty()) {
    // A method is the object's, never a variable of the function.
    if (auto* local = isMethod ? nullptr : FindLocal(frame, name)) {
      fn = local->second;
      found = true;
    }
    if (!found && self) {
      if (self->isClipView) {
        found = self->display && GetVariable(p, self->display, name, fn, true, true, true);
        if (!found && version >= 5) found = FromClipPrototype(e, name, fn, self);
      } else {
        found = self->Get(name, fn);
      }
    }
    if (!found && !isMethod) {
      SPlacedObject* scope = target ? target->rootObject : p->rootLevel.rootObject;
      found = GetVariable(p, scope, name, fn, true, false, true);
      if (!found && version >= 5 && ScopedName(name)) found = FromClipPrototype(e, name, fn);
    }
  }
  // super() in a function that names its super: the super's constructor.
  if (!isMethod && !isNew && found && version >= 5 && fn.IsObject() && fn.object->superThis) {
    SObjectInstance* const named = fn.object;
    fn = SValue();
    found = FindThroughSuper(named, std::string(), fn, level);
    self = named->superThis;
    thisClip = ClipOfThis(self);
  }
  // String, Number and Boolean read by name stand as class tokens (for
  // their constants); called, they are the global conversion functions,
  // and their methods (String.fromCharCode) are those functions' own.
  if (SObjectInstance* conversion = version >= 5 ? ConversionOfToken(e, isMethod && !found ? objectValue : fn) : nullptr) {
    if (isMethod && !found) {
      if (conversion->GetMember(name, fn) && fn.IsObject()) self = conversion;
    } else {
      fn = SValue::Object(conversion);
    }
  }
  SObjectInstance* function = fn.IsObject() && version >= 5 ? fn.object : nullptr;
  if (function && !function->isFunction && function->nativeFunction < 0 && function->code.empty() &&
      function->special < 0)
    function = nullptr;
  if (isNew) self = e->NewObject(e->ViewOfThread(thisClip));
  // A constructor of the script finds its prototype chain in place (super
  // reads it), and may replace the members set here.
  const bool scriptConstructor = isNew && function && function->nativeFunction < 0;
  if (scriptConstructor) SetConstructedBy(self, function);
  SValue result;
  bool hasResult = false;
  bool aborted = false;
  if (function && function->nativeFunction >= 0) {
    hasResult = e->CallNative(function->nativeFunction, self, callClip, name, isNew, args, result);
    hasResult = true;
  } else if (function) {
    if (e->depth >= 256 || NativeStackNearlyFull()) {
      e->ReportError(kErrRecursion, label ? label : name, clip ? clip->rootObject : nullptr);
      result = SValue::Number(0);
    } else {
      aborted = !CallScriptFunction(p, function, self, thisClip ? thisClip : callClip, isNew, args, result, level);
    }
    hasResult = true;
  }
  if (function && isNew && !aborted && !scriptConstructor) SetConstructedBy(self, function);
  if (!function) {
    if (isNew) {
      e->ReportError(kErrUnknownClass, name, clip ? clip->rootObject : nullptr);
      result = SValue::Null();
      hasResult = true;
    } else if (code == SwfAction::kInitArray) {
      // The elements as they stand: one number is an element, not a length.
      result = SValue::Object(e->NewArray(std::move(args)));
      hasResult = true;
    } else if (code == SwfAction::kInitObject) {
      SObjectInstance* o = e->NewObject(e->ViewOfThread(callClip));
      for (size_t i = 0; i + 1 < args.size(); i += 2) o->SetMember(e->ToText(args[i + 1]), args[i]);
      result = SValue::Object(o);
      hasResult = true;
    } else {
      bool noTarget = false;
      BuiltInMethod(name, objectValue, isMethod && haveObject, thisClip, callClip, args, result, hasResult, noTarget);
    }
  }
  if (isNew && function && !aborted && result.kind == kValueUndefined) result = SValue::Object(self);
  (void)entry;
  // A call that nothing answers (no function, no built-in method, or one
  // such as stop() that gives nothing back) leaves undefined, so that
  // typeof and comparisons with undefined see no value rather than a 0.
  // Whatever method made the text, it keeps the bound a joined text keeps.
  if (hasResult && result.IsPlainText()) e->BoundText(result.text);
  st.Push(hasResult ? std::move(result) : SValue());
  return true;
}
