#include "player/actions.h"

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

namespace {

// Texts compare by code point: a character beyond U+FFFF (a surrogate pair)
// sorts after every other one, as the player's UTF-8 texts do.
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

constexpr int kMaxUrlRequests = 32;
constexpr int kMaxArguments = 1024;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// A zero-terminated string inside [p, end); the position moves past it.
std::string_view ReadCString(const uint8_t*& p, const uint8_t* end) {
  const uint8_t* s = p;
  while (p < end && *p) ++p;
  std::string_view r(reinterpret_cast<const char*>(s), size_t(p - s));
  if (p < end) ++p;
  return r;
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

// Nested try blocks deeper than this run without catching.
constexpr size_t kMaxTryBlocks = 64;

// Nested with blocks deeper than this run without the extra scope.
constexpr size_t kMaxWithScopes = 64;

// Names a with object can answer: paths and `this` resolve as anywhere else.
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
bool FromClipPrototype(SScriptEngine* e, std::string_view name, SValue& out, SObjectInstance* view = nullptr) {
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

}  // namespace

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

namespace {

struct Stack {
  SScriptEngine* e;
  std::vector<SValue>& s;
  explicit Stack(SScriptEngine* eng) : e(eng), s(eng->stack) {}
  SValue Pop() {
    if (s.empty()) return SValue();
    SValue v = std::move(s.back());
    s.pop_back();
    return v;
  }
  // The value leaves the stack before it converts: an object's valueOf
  // runs a script on the same stack.
  double PopNumber() {
    if (s.empty()) return 0;
    SValue v = std::move(s.back());
    s.pop_back();
    return e->ToNumber(v);
  }
  // The two operands of a binary action as numbers, the first operand
  // (the deeper one) converted first.
  std::pair<double, double> PopOperands() {
    SValue b = Pop(), a = Pop();
    const double x = e->ToNumber(a);
    return {x, e->ToNumber(b)};
  }
  std::string PopText() { return e->ToText(Pop()); }
  int32_t PopInt() { return NumberToInt32(PopNumber()); }
  void Push(SValue v) {
    if (s.size() >= SScriptEngine::kMaxStack) {
      e->Player()->abortFlag = 1;
      return;
    }
    s.push_back(std::move(v));
  }
  void PushNumber(double d) { Push(SValue::Number(d)); }
  void PushBool(bool b) { Push(SValue::Boolean(b)); }
  void PushText(std::string t) {
    e->BoundText(t);
    SValue v;
    v.kind = kValueString;
    v.text = std::move(t);
    Push(std::move(v));
  }
};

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

}  // namespace

bool SActionContext::Execute() {
  SPlayer* p = player;
  SScriptEngine* e = engine;
  Stack st(e);
  const int version = p->RootVersion();
  const bool utf8 = version >= 6;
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
  SValue returnValue;
  bool returned = false;
  if (entry->actions) {
    if (resume) {
      resume = false;
    } else if (!frame->functionBody) {
      frame->targetOverride = nullptr;
      frame->overrideFlag = false;
    }
    int skip = 0;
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
      entry = queue->Head();
      if (!entry) return true;
      const uint8_t* base = entry->actions;
      const uint32_t len = entry->length;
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
      const uint8_t* opsEnd = ops ? ops + opLen : nullptr;
      uint32_t jumpTo = next;
      bool endList = false;
      if (skip > 0) {
        --skip;
      } else {
        SSpriteThread* clip = entry->thread;
        SSpriteThread* target = frame->overrideFlag ? frame->targetOverride : clip;
        // Without a current target, names resolve from the root movie.
        SPlacedObject* scope = target ? target->rootObject : nullptr;
        auto findClip = [&](const std::string& text) -> SSpriteThread* {
          if (text.empty()) return target;
          SPlacedObject* start = target ? target->rootObject : p->rootLevel.rootObject;
          SPlacedObject* o = ResolveTarget(p, start, text, false);
          if (!o) {
            e->ReportTargetNotFound(text, clip ? clip->rootObject : nullptr);
            return nullptr;
          }
          return o->thread && o->thread->rootObject == o ? o->thread : nullptr;
        };
        auto findObject = [&](const std::string& text) -> SPlacedObject* {
          SPlacedObject* start = target ? target->rootObject : p->rootLevel.rootObject;
          if (text.empty()) return start;
          SPlacedObject* o = ResolveTarget(p, start, text, false);
          if (!o) e->ReportTargetNotFound(text, clip ? clip->rootObject : nullptr);
          return o;
        };
        switch (code) {
          // ---------------------------------------------- frame control
          case SwfAction::kNextFrame:
            if (target) target->GotoFrame(target->currentFrame + 1);
            break;
          case SwfAction::kPreviousFrame:
            if (target && target->currentFrame > 0) target->GotoFrame(target->currentFrame - 1);
            break;
          case SwfAction::kPlay:
            if (target) target->Play(false);
            break;
          case SwfAction::kStop:
            if (target) target->Stop();
            break;
          case SwfAction::kGotoFrame:
            if (target && opLen >= 2) target->GotoFrame(U16(ops));
            break;
          case SwfAction::kWaitForFrame:
            if (target && opLen >= 3 && target->level && target->level->framesLoaded < U16(ops)) skip = ops[2];
            break;
          case SwfAction::kGoToLabel:
            if (target && opLen > 0) {
              const uint8_t* q = ops;
              const int f = target->FindFrameByLabel(ReadCString(q, opsEnd));
              if (f >= 0) target->GotoFrame(f);
            }
            break;
          // ---------------------------------------------- player
          case SwfAction::kToggleQuality:
            p->highQuality = !p->highQuality;
            p->autoQuality = false;
            p->RecomputeView(2);
            break;
          case SwfAction::kStopSounds:
            p->StopAllSounds();
            break;
          // ---------------------------------------------- numbers
          case SwfAction::kAdd: {
            const auto [a, b] = st.PopOperands();
            st.PushNumber(a + b);
            break;
          }
          case SwfAction::kSubtract: {
            const auto [a, b] = st.PopOperands();
            st.PushNumber(a - b);
            break;
          }
          case SwfAction::kMultiply: {
            const auto [a, b] = st.PopOperands();
            st.PushNumber(a * b);
            break;
          }
          case SwfAction::kDivide: {
            const auto [a, b] = st.PopOperands();
            // "#ERROR#" is the SWF 4 answer; later movies divide by zero
            // as numbers do (Infinity, -Infinity or NaN).
            if (b == 0 && version < 5) {
              st.PushText("#ERROR#");
            } else {
              st.PushNumber(a / b);
            }
            break;
          }
          case SwfAction::kEquals: {
            const double b = st.PopNumber(), a = st.PopNumber();
            st.PushBool(a == b);
            break;
          }
          case SwfAction::kLess: {
            const auto [a, b] = st.PopOperands();
            st.PushBool(a < b);
            break;
          }
          case SwfAction::kAnd: {
            const int32_t b = st.PopInt(), a = st.PopInt();
            st.PushBool(a != 0 && b != 0);
            break;
          }
          case SwfAction::kOr: {
            const int32_t b = st.PopInt(), a = st.PopInt();
            st.PushBool(a != 0 || b != 0);
            break;
          }
          case SwfAction::kNot:
            st.PushBool(!e->ToBoolean(st.Pop()));
            break;
          case SwfAction::kToInteger:
            st.PushNumber(st.PopInt());
            break;
          case SwfAction::kPop:
            st.Pop();
            break;
          case SwfAction::kRandomNumber:
            st.PushNumber(e->random.Next(st.PopInt()));
            break;
          case SwfAction::kGetTime:
            st.PushNumber(double(p->ClockMs() - p->timerStart));
            break;
          // ---------------------------------------------- strings
          case SwfAction::kStringEquals:
          case SwfAction::kStringLess:
          case 0x68: {
            const std::u16string b = e->ToWide(st.Pop()), a = e->ToWide(st.Pop());
            const int order = CodePointOrder(a, b);
            st.PushBool(code == SwfAction::kStringEquals ? a == b : (code == SwfAction::kStringLess ? order < 0 : order > 0));
            break;
          }
          case SwfAction::kStringAdd: {
            const std::string b = st.PopText();
            std::string a = st.PopText();
            a += b;
            st.PushText(std::move(a));
            break;
          }
          case SwfAction::kStringLength:
          case SwfAction::kMBStringLength:
            st.PushNumber(TextCharCount(st.PopText(), utf8));
            break;
          case SwfAction::kStringExtract:
          case SwfAction::kMBStringExtract: {
            const int32_t n = st.PopInt(), i = st.PopInt();
            const std::string s = st.PopText();
            st.PushText(TextSubstring(s, i == INT32_MIN ? INT32_MIN : i - 1, n, utf8));
            break;
          }
          case SwfAction::kCharToAscii:
          case SwfAction::kMBCharToAscii: {
            const std::string s = st.PopText();
            double v = 0;
            if (!s.empty()) {
              if (utf8) {
                const std::u16string w = Utf8ToUtf16(s);
                v = w.empty() ? 0 : w[0];
              } else {
                v = uint8_t(s[0]);
              }
            }
            st.PushNumber(v);
            break;
          }
          case SwfAction::kAsciiToChar:
          case SwfAction::kMBAsciiToChar: {
            st.PushText(CharOfCode(st.PopNumber(), utf8, code == SwfAction::kMBAsciiToChar));
            break;
          }
          // ---------------------------------------------- properties and clips
          case SwfAction::kGetProperty: {
            // The index counts by its whole part; one that is no number or
            // names no property reads nothing.
            const double index = std::trunc(st.PopNumber());
            const std::string t = st.PopText();
            SPlacedObject* o = findObject(t);
            const bool named = index >= 0 && index <= kLastClipProperty;
            st.Push(o && named ? GetPropertyValue(p, o, int(index)) : SValue());
            break;
          }
          case SwfAction::kSetProperty: {
            SValue value = st.Pop();
            const int32_t index = st.PopInt();
            const std::string t = st.PopText();
            SPlacedObject* o = findObject(t);
            if (o) SetPropertyValue(p, o, index, value);
            break;
          }
          case SwfAction::kCloneSprite: {
            const int32_t depth = st.PopInt();
            const std::string name = e->StoredText(st.Pop());
            const std::string source = st.PopText();
            // A list whose target the duplication removed ends; one that
            // had no target (tellTarget of a missing clip) goes on.
            const bool hadTarget = (frame->overrideFlag ? frame->targetOverride : queue->Head()->thread) != nullptr;
            if (depth >= 0) {
              SSpriteThread* t = findClip(source);
              if (t) ConstructNow(p, p->DuplicateClip(t, name, uint16_t(depth)));
            }
            if (version >= 5 && hadTarget && !(frame->overrideFlag ? frame->targetOverride : queue->Head()->thread))
              endList = true;
            break;
          }
          case SwfAction::kRemoveSprite: {
            SSpriteThread* t = findClip(st.PopText());
            if (t && t->rootObject && t->rootObject->depth >= 0x4000) p->RemoveClip(t, false);
            break;
          }
          case SwfAction::kStartDrag: {
            const std::string t = st.PopText();
            const int32_t lock = st.PopInt();
            const int32_t constrain = st.PopInt();
            if (constrain == 1) {
              st.PopInt();
              st.PopInt();
              st.PopInt();
              st.PopInt();
            }
            (void)lock;
            SSpriteThread* c = findClip(t);
            if (c && c->rootObject) {
              p->dragged = c->rootObject;
              c->rootObject->scriptControlled = true;
            }
            break;
          }
          case SwfAction::kEndDrag:
            p->dragged = nullptr;
            break;
          case SwfAction::kSetTarget2:
          case SwfAction::kSetTarget: {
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
              frame->overrideFlag = true;
              SPlacedObject* o = ResolveTarget(p, clip->rootObject, t, false);
              if (!o) e->ReportTargetNotFound(t, clip->rootObject);
              frame->targetOverride = o && o->thread && o->thread->rootObject == o ? o->thread : nullptr;
            } else {
              frame->targetOverride = nullptr;
              frame->overrideFlag = false;
            }
            break;
          }
          // ---------------------------------------------- output, URLs, control
          case SwfAction::kTrace: {
            e->TraceOutput(e->KindText(st.Pop()));
            break;
          }
          case SwfAction::kGetURL: {
            if (int(urls.size()) >= kMaxUrlRequests || !ops) break;
            const uint8_t* q = ops;
            SUrlRequest r;
            r.url = std::string(ReadCString(q, opsEnd));
            r.target = std::string(ReadCString(q, opsEnd));
            urls.push_back(std::move(r));
            break;
          }
          case SwfAction::kGetURL2: {
            if (!ops || opLen < 1) break;
            const std::string t = st.PopText();
            const std::string url = e->StoredText(st.Pop());
            QueueUrlRequest(url, t, ops[0], target, clip);
            break;
          }
          case SwfAction::kWaitForFrame2: {
            const std::string f = e->StoredText(st.Pop());
            const int n = opLen >= 1 ? ops[0] : 0;
            int frameIndex;
            SSpriteThread* t = FindFrameTarget(p, f, scope, frameIndex);
            // As for WaitForFrame: a movie fully loaded has every frame up to
            // 16000 (the most a movie can have), that one too.
            if (t && t->level) {
              const int loaded = t->level->IsFullyLoaded() ? 16001 : t->level->framesLoaded;
              if (loaded <= frameIndex) skip = n;
            }
            break;
          }
          case SwfAction::kPush: {
            const uint8_t* q = ops;
            while (q && q < opsEnd) {
              const int type = *q++;
              switch (type) {
                case 0:
                  st.PushText(std::string(ReadCString(q, opsEnd)));
                  break;
                case 1: {
                  if (opsEnd - q < 4) {
                    q = opsEnd;
                    break;
                  }
                  float f;
                  uint32_t bits = uint32_t(q[0]) | (uint32_t(q[1]) << 8) | (uint32_t(q[2]) << 16) |
                                  (uint32_t(q[3]) << 24);
                  std::memcpy(&f, &bits, 4);
                  q += 4;
                  st.Push(SValue::Number(f, kValueFloat));
                  break;
                }
                case 2:
                  st.Push(SValue::Null());
                  break;
                case 3:
                  st.Push(SValue());
                  break;
                case 4: {
                  if (q >= opsEnd) break;
                  const int r = *q++;
                  if (size_t(r) < registers.size() && registersSet[size_t(r)]) {
                    st.Push(registers[r]);
                  } else {
                    st.PushText(std::string());
                  }
                  break;
                }
                case 5:
                  if (q >= opsEnd) break;
                  st.PushBool(*q++ != 0);
                  break;
                case 6: {
                  if (opsEnd - q < 8) {
                    q = opsEnd;
                    break;
                  }
                  const uint64_t hi = uint64_t(q[0]) | (uint64_t(q[1]) << 8) | (uint64_t(q[2]) << 16) |
                                      (uint64_t(q[3]) << 24);
                  const uint64_t lo = uint64_t(q[4]) | (uint64_t(q[5]) << 8) | (uint64_t(q[6]) << 16) |
                                      (uint64_t(q[7]) << 24);
                  const uint64_t bits = (hi << 32) | lo;
                  double d;
                  std::memcpy(&d, &bits, 8);
                  q += 8;
                  st.PushNumber(d);
                  break;
                }
                case 7: {
                  if (opsEnd - q < 4) {
                    q = opsEnd;
                    break;
                  }
                  const int32_t v = int32_t(uint32_t(q[0]) | (uint32_t(q[1]) << 8) | (uint32_t(q[2]) << 16) |
                                            (uint32_t(q[3]) << 24));
                  q += 4;
                  st.Push(SValue::Number(v, kValueInteger));
                  break;
                }
                case 8:
                case 9: {
                  uint32_t idx;
                  if (type == 8) {
                    if (q >= opsEnd) break;
                    idx = *q++;
                  } else {
                    if (opsEnd - q < 2) {
                      q = opsEnd;
                      break;
                    }
                    idx = U16(q);
                    q += 2;
                  }
                  st.PushText(idx < frame->constants.size() ? frame->constants[idx] : std::string());
                  break;
                }
                default:
                  break;
              }
            }
            break;
          }
          case SwfAction::kJump:
            if (opLen >= 2) Branch(*entry, *frame, int64_t(next) + int16_t(U16(ops)), jumpTo, endList);
            break;
          case SwfAction::kIf: {
            const bool c = e->ToBoolean(st.Pop());
            if (opLen >= 2 && c) Branch(*entry, *frame, int64_t(next) + int16_t(U16(ops)), jumpTo, endList);
            break;
          }
          case SwfAction::kCall: {
            const std::string f = e->StoredText(st.Pop());
            if (e->depth >= 256 || NativeStackNearlyFull()) {
              e->ReportError(kErrTooDeep, "", nullptr);
              break;
            }
            int frameIndex;
            SSpriteThread* t = FindFrameTarget(p, f, scope, frameIndex);
            if (!t) break;
            SCallFrame* above = e->frames[size_t(e->depth + 1)].get();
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
            entry->position = next;
            e->depth += 1;
            callPending = true;
            break;
          }
          case SwfAction::kGotoFrame2: {
            const std::string f = e->StoredText(st.Pop());
            const bool play = opLen >= 1 && ops[0] != 0;
            int frameIndex;
            SSpriteThread* t = FindFrameTarget(p, f, scope, frameIndex);
            if (t) {
              t->GotoFrame(frameIndex);
              if (play) t->Play(false);
            }
            break;
          }
          // ---------------------------------------------- variables and members
          case SwfAction::kGetVariable: {
            const std::string name = st.PopText();
            SValue v;
            bool found = FindInWithScopes(p, frame, name, v) != nullptr;
            if (!found) {
              if (auto* local = FindLocal(frame, name)) {
                v = local->second;
                found = true;
              }
            }
            if (!found && version >= 5) {
              static const char* const kTokens[] = {"String", "Number", "Boolean", "Key",
                                                    "Mouse",  "Stage",  "Function"};
              // Names ignore case below SWF 7, these too; but a variable of
              // the movie's that differs in case ("string") stays its own.
              const char* noCase = nullptr;
              for (const char* tok : kTokens) {
                if (name == tok) {
                  v = SValue();
                  v.text = std::string("\x01") + tok;
                  found = true;
                  break;
                }
                if (!noCase && version < 7 && EqualsNoCase(name, tok)) noCase = tok;
              }
              SValue held;
              if (!found && noCase && !(scope && ScopedName(name) && GetVariable(p, scope, name, held, true, true, true))) {
                v = SValue();
                v.text = std::string("\x01") + noCase;
                found = true;
              }
              // `this` in a function body is the call's object (a method's
              // object, the object made by new), not the clip.
              if (!found && frame->functionBody && entry->instance && name == "this") {
                v = SValue::Object(entry->instance);
                found = true;
              }
              if (!found && name == "m_pPlayer" && entry->instance) {
                v = SValue::Object(entry->instance);
                v.kind = kValueUndefined;
                found = true;
              }
            }
            if (!found && version >= 5) {
              // A path through Key ("Key.LEFT", as eval gives it): its member.
              const size_t dot = name.find('.');
              if (dot != std::string::npos && name.find('.', dot + 1) == std::string::npos &&
                  (version < 7 ? EqualsNoCase(std::string_view(name).substr(0, dot), "Key")
                               : std::string_view(name).substr(0, dot) == "Key"))
                found = KeyMember(e, std::string_view(name).substr(dot + 1), version, v);
            }
            if (!found && version >= 5 && scope && ScopedName(name))
              found = GetVariable(p, scope, name, v, true, true, true) || FromClipPrototype(e, name, v, scope->view);
            if (!found) GetVariable(p, scope, name, v, false, true, true);
            st.Push(std::move(v));
            break;
          }
          case 0x46:
          case 0x55: {
            // Enumerate, Enumerate2.
            SValue v;
            if (code == 0x46) {
              const std::string name = st.PopText();
              bool found = FindInWithScopes(p, frame, name, v) != nullptr;
              if (!found) {
                if (auto* local = FindLocal(frame, name)) {
                  v = local->second;
                  found = true;
                }
              }
              if (!found && !GetVariable(p, scope, name, v, false, true, true)) {
                st.Push(SValue());
                break;
              }
            } else {
              v = st.Pop();
            }
            st.Push(SValue::Null());
            if (version >= 5 && v.IsObject()) {
              std::vector<std::string> names;
              v.object->ListMemberNames(names);
              for (std::string& n : names) st.PushText(std::move(n));
            }
            break;
          }
          case SwfAction::kGetMember: {
            const std::string name = st.PopText();
            const SValue obj = st.Pop();
            SValue v;
            if (version >= 5 && obj.IsObject()) {
              if (!obj.object->Get(name, v) && !(name.size() && name[0] == '_'))
                e->ReportError(kErrCannotFind, name, clip ? clip->rootObject : nullptr);
            } else if (version >= 5 && EqualsNoCase(name, "length") && obj.kind == kValueString) {
              v = SValue::Number(e->CharCountOf(obj.text), kValueInteger);
            } else if (SObjectInstance* b = version >= 6 && !obj.object && EqualsNoCase(name, "_listeners") &&
                                                      obj.text.size() > 1 && obj.text[0] == '\x01'
                                                  ? e->TokenBroadcaster(std::string_view(obj.text).substr(1))
                                                  : nullptr) {
              // The listener list of Key, Mouse or Stage.
              b->Get("_listeners", v);
            } else if (version >= 6 && EqualsNoCase(obj.text, "\x01Stage")) {
              v = p->StageMember(name);
            } else if (version >= 5 && !obj.object && obj.text == "\x01Key" && KeyMember(e, name, version, v)) {
              // Key.LEFT and the other named codes, and its methods as values.
            } else if (version >= 5) {
              int id = kErrUndefinedMember;
              if (obj.kind == kValueString) id = kErrStringMember;
              if (obj.IsNumberKind()) id = kErrNumberMember;
              if (obj.kind == kValueNull) id = kErrNullMember;
              if (obj.kind == kValueBoolean) id = kErrBooleanMember;
              e->ReportError(id, name, clip ? clip->rootObject : nullptr);
            }
            st.Push(std::move(v));
            break;
          }
          case SwfAction::kSetVariable:
          case SwfAction::kDefineLocal:
          case SwfAction::kDefineLocal2: {
            SValue value;
            if (code != SwfAction::kDefineLocal2) value = st.Pop();
            const std::string name = st.PopText();
            std::pair<std::string, SValue>* local = FindLocal(frame, name);
            SValue held;
            SObjectInstance* holder = code == SwfAction::kSetVariable ? FindInWithScopes(p, frame, name, held) : nullptr;
            if (holder) {
              holder->SetMember(name, value);
            } else if (code == SwfAction::kSetVariable) {
              if (local) {
                local->second = std::move(value);
              } else {
                SetVariable(p, scope, name, value, true);
              }
            } else if (code == SwfAction::kDefineLocal) {
              // A variable of the function's own, over one of the same name
              // it was made in.
              if (frame->functionBody) {
                DefineOwnLocal(frame, name, std::move(value), true);
              } else {
                SetVariable(p, scope, name, value, true);
              }
            } else {
              if (frame->functionBody) {
                DefineOwnLocal(frame, name, SValue(), false);
              } else {
                SValue probe;
                if (!GetVariable(p, scope, name, probe, true, false, true)) SetVariable(p, scope, name, SValue(), true);
              }
            }
            break;
          }
          case SwfAction::kDelete2: {
            const std::string name = st.PopText();
            SValue held;
            if (SObjectInstance* holder = FindInWithScopes(p, frame, name, held)) {
              holder->DeleteMember(name);
              st.PushBool(true);
              break;
            }
            const bool local = FindLocal(frame, name) != nullptr;
            st.PushBool(!local && DeleteVariable(p, scope, name));
            break;
          }
          case SwfAction::kDelete: {
            const std::string name = st.PopText();
            const SValue obj = st.Pop();
            // Like Delete2, the action answers whether the member was there:
            // compiled code pops that answer after a delete statement.
            bool deleted = false;
            if (version >= 5 && obj.IsObject()) {
              SValue held;
              deleted = obj.object->GetMember(name, held);
              obj.object->DeleteMember(name);
            } else if (version >= 5) {
              e->ReportError(obj.kind == kValueNull ? kErrNullMember : kErrUndefinedMember, name,
                             clip ? clip->rootObject : nullptr);
            }
            st.PushBool(deleted);
            break;
          }
          case SwfAction::kSetMember: {
            SValue value = st.Pop();
            const std::string name = st.PopText();
            const SValue obj = st.Pop();
            if (version >= 5 && obj.IsObject()) {
              obj.object->SetMember(name, value);
            } else if (version >= 6 && EqualsNoCase(obj.text, "\x01Stage")) {
              p->SetStageMember(name, e->ToText(value));
            } else if (version >= 5) {
              int id = kErrUndefinedMember;
              if (obj.kind == kValueString) id = kErrStringMember;
              if (obj.IsNumberKind()) id = kErrNumberMember;
              if (obj.kind == kValueNull) id = kErrNullMember;
              if (obj.kind == kValueBoolean) id = kErrBooleanMember;
              e->ReportError(id, name, clip ? clip->rootObject : nullptr);
            }
            break;
          }
          // ---------------------------------------------- calls
          case SwfAction::kCallFunction:
          case SwfAction::kNewObject:
          case SwfAction::kInitArray:
          case SwfAction::kInitObject:
          case SwfAction::kCallMethod:
          case SwfAction::kNewMethod: {
            const bool hadTarget = frame->overrideFlag ? frame->targetOverride != nullptr : entry && entry->thread;
            if (!CallOrConstruct(code, clip, target, entry)) {
              endList = true;
              break;
            }
            if (p->abortFlag) break;
            // After a clip duplication the list may have lost its target;
            // a list that had none (tellTarget of a missing clip) goes on.
            entry = queue->Head();
            if (version >= 5 && hadTarget && entry && !(frame->overrideFlag ? frame->targetOverride : entry->thread) &&
                clip)
              endList = true;
            break;
          }
          case SwfAction::kReturn:
            returnValue = st.Pop();
            returned = true;
            endList = true;
            break;
          case SwfAction::kModulo: {
            const auto [a, b] = st.PopOperands();
            if (b == 0 && version < 5) {
              st.PushText("#ERROR#");
            } else {
              st.PushNumber(std::fmod(a, b));
            }
            break;
          }
          case SwfAction::kTypeOf: {
            const SValue v = st.Pop();
            const char* t = "number";
            if (version >= 5) {
              switch (v.kind) {
                case kValueString:
                  t = !v.object ? "string" : (v.object->isClipView ? "movieclip" : (v.object->isFunction ? "function" : "object"));
                  break;
                case kValueNull: t = "null"; break;
                case kValueUndefined: t = "undefined"; break;
                case kValueBoolean: t = "boolean"; break;
                default: t = "number"; break;
              }
            }
            st.PushText(t);
            break;
          }
          case SwfAction::kTargetPath: {
            const SValue v = st.Pop();
            SPlacedObject* o = nullptr;
            if (v.IsObject() && v.object->display) {
              o = v.object->display;
            } else {
              o = findObject(e->ToText(v));
            }
            st.PushText(o ? DotTargetPath(o) : std::string());
            break;
          }
          case SwfAction::kAdd2: {
            // Objects take their valueOf (the second operand's first); a
            // text on either side joins texts.
            SValue b = st.Pop(), a = st.Pop();
            b = e->ToPrimitive(b);
            a = e->ToPrimitive(a);
            if (a.kind != kValueString && b.kind != kValueString) {
              st.PushNumber(e->ToNumber(a) + e->ToNumber(b));
            } else {
              std::string t = e->ToText(a);
              t += e->ToText(b);
              st.PushText(std::move(t));
            }
            break;
          }
          case SwfAction::kLess2:
          case 0x67: {
            SValue b = st.Pop(), a = st.Pop();
            // Objects compare as their valueOf: the left side's first for
            // Less2, the right side's first for Greater. An object whose
            // valueOf gives an object is less than nothing and the other
            // side is not converted; a clip is no number.
            auto plainObject = [](const SValue& v) { return v.IsObject() && !v.object->isClipView; };
            SValue& first = code == SwfAction::kLess2 ? a : b;
            SValue& second = code == SwfAction::kLess2 ? b : a;
            first = e->ToPrimitive(first);
            if (!plainObject(first)) second = e->ToPrimitive(second);
            if (plainObject(first) || plainObject(second)) {
              st.PushBool(false);
              break;
            }
            const int ka = a.IsObject() ? -1 : a.kind, kb = b.IsObject() ? -1 : b.kind;
            bool r;
            if (ka != kValueString || kb != kValueString) {
              const double x = e->ToNumber(a), y = e->ToNumber(b);
              // A comparison with NaN (an object that is no number among
              // them) has no answer: undefined from SWF 5, as the reference
              // player pushes it.
              if ((std::isnan(x) || std::isnan(y)) && e->Version() >= 5) {
                st.Push(SValue());
                break;
              }
              r = code == SwfAction::kLess2 ? x < y : x > y;
            } else {
              const int order = CodePointOrder(e->ToWide(a), e->ToWide(b));
              r = code == SwfAction::kLess2 ? order < 0 : order > 0;
            }
            st.PushBool(r);
            break;
          }
          case SwfAction::kEquals2: {
            SValue b = st.Pop(), a = st.Pop();
            st.PushBool(e->LooseEquals(a, b));
            break;
          }
          case SwfAction::kToNumber:
            // The value's own number, as arithmetic reads it: true is 1,
            // an object its valueOf (not the number of its text).
            st.PushNumber(st.PopNumber());
            break;
          case SwfAction::kToString:
            st.PushText(st.PopText());
            break;
          case SwfAction::kPushDuplicate:
            if (!e->stack.empty()) {
              SValue v = e->stack.back();
              st.Push(std::move(v));
            } else {
              st.Push(SValue());
              st.Push(SValue());
            }
            break;
          case SwfAction::kStackSwap: {
            SValue b = st.Pop(), a = st.Pop();
            st.Push(std::move(b));
            st.Push(std::move(a));
            break;
          }
          case SwfAction::kIncrement:
            st.PushNumber(st.PopNumber() + 1);
            break;
          case SwfAction::kDecrement:
            st.PushNumber(st.PopNumber() - 1);
            break;
          case SwfAction::kInstanceOf: {
            const SValue ctor = st.Pop();
            const SValue obj = st.Pop();
            st.PushBool(version >= 5 && IsInstanceOf(e, obj, ctor));
            break;
          }
          case SwfAction::kCastOp: {
            // The object when it is an instance of the class, else null.
            const SValue obj = st.Pop();
            const SValue ctor = st.Pop();
            st.Push(IsInstanceOf(e, obj, ctor) ? obj : SValue::Null());
            break;
          }
          case SwfAction::kImplementsOp: {
            // The interfaces a class names: taken off the stack, not kept.
            st.Pop();
            const int32_t n = st.PopInt();
            for (int32_t i = 0; i < n && !e->stack.empty() && i < kMaxArguments; ++i) st.Pop();
            break;
          }
          case SwfAction::kExtends: {
            // The subclass's prototype: a new object over the superclass's.
            const SValue superclass = st.Pop();
            const SValue subclass = st.Pop();
            if (!subclass.IsObject() || !superclass.IsObject()) break;
            SObjectInstance* proto = e->NewObject();
            SValue above;
            if (superclass.object->GetMember("prototype", above)) proto->SetHiddenMember("__proto__", above);
            proto->SetHiddenMember("__constructor__", superclass);
            subclass.object->SetHiddenMember("prototype", SValue::Object(proto));
            break;
          }
          case 0x60:
          case 0x61:
          case 0x62:
          case 0x63:
          case 0x64:
          case 0x65: {
            const int32_t b = st.PopInt(), a = st.PopInt();
            int32_t r = 0;
            switch (code) {
              case 0x60: r = a & b; break;
              case 0x61: r = a | b; break;
              case 0x62: r = a ^ b; break;
              case 0x63: r = int32_t(uint32_t(a) << (b & 31)); break;
              case 0x64: r = a >> (b & 31); break;
              default: r = int32_t(uint32_t(a) >> (b & 31)); break;
            }
            st.PushNumber(r);
            break;
          }
          case SwfAction::kStoreRegister: {
            SValue v = st.Pop();
            st.Push(v);
            if (opLen >= 1 && ops[0] < registers.size()) {
              registers[ops[0]] = std::move(v);
              registersSet[ops[0]] = true;
            }
            break;
          }
          case SwfAction::kConstantPool: {
            frame->constants.clear();
            if (opLen >= 2) {
              const int count = U16(ops);
              const uint8_t* q = ops + 2;
              for (int i = 0; i < count && q < opsEnd; ++i) frame->constants.emplace_back(ReadCString(q, opsEnd));
            }
            break;
          }
          case SwfAction::kDefineFunction:
          case SwfAction::kDefineFunction2: {
            if (!ops) break;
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
              if (opsEnd - q < 3) break;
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
            break;
          }
          case SwfAction::kTry: {
            if (opLen < 7) break;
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
            break;
          }
          case SwfAction::kThrow:
            e->thrown = st.Pop();
            e->throwing = true;
            break;
          case SwfAction::kStrictEquals: {
            // The action of SWF 6; older movies skip the code like any unknown one.
            if (version < 6) break;
            const SValue b = st.Pop(), a = st.Pop();
            st.PushBool(StrictlyEqual(a, b));
            break;
          }
          case SwfAction::kWith: {
            // Below SWF 5 the record is skipped and its block runs in line.
            if (version < 5) break;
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
            break;
          }
          default:
            break;
        }
      }
      // A value thrown here, or by a function this action called.
      if (e->throwing && !p->abortFlag && !takeThrow(jumpTo)) endList = true;
      // Every action counts against the one budget of the top-level run.
      if (++e->actionCount > e->actionLimit && !p->abortFlag) {
        e->ReportError(kErrTooManyActions, "", nullptr);
        p->abortFlag = 1;
      }
      if (!e->runPermission) p->abortFlag = 1;
      if (callPending) return false;
      if (p->abortFlag || endList) break;
      pc = jumpTo;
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
      if (self && version >= 5) {
        self->SetHiddenMember("constructor", SValue::Object(entry->constructor));
        SValue proto;
        if (entry->constructor->GetMember("prototype", proto)) self->SetHiddenMember("__proto__", proto);
      }
      st.Push(self ? SValue::Object(self) : SValue());
    } else {
      st.Push(returned ? std::move(returnValue) : SValue());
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
