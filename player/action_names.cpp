// The actions that read and write names: variables and locals, members of
// objects, for-in enumeration, deletes, registers and the constant pool.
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

namespace {

// The error a member read or write of a value that is no object reports,
// named after what the value is.
int MemberErrorOf(const SValue& obj) {
  if (obj.kind == kValueBoolean) return kErrBooleanMember;
  if (obj.kind == kValueNull) return kErrNullMember;
  if (obj.IsNumberKind()) return kErrNumberMember;
  if (obj.kind == kValueString) return kErrStringMember;
  return kErrUndefinedMember;
}

}  // namespace

void SActionStep::GetVariable() {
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
    if (!found && noCase && !(scope && ScopedName(name) && ::GetVariable(p, scope, name, held, true, true, true))) {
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
    found = ::GetVariable(p, scope, name, v, true, true, true) || FromClipPrototype(e, name, v, scope->view);
  if (!found) ::GetVariable(p, scope, name, v, false, true, true);
  st.Push(std::move(v));
}

void SActionStep::Enumerate() {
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
    if (!found && !::GetVariable(p, scope, name, v, false, true, true)) {
      st.Push(SValue());
      return;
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
}

void SActionStep::GetMember() {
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
    e->ReportError(MemberErrorOf(obj), name, clip ? clip->rootObject : nullptr);
  }
  st.Push(std::move(v));
}

void SActionStep::SetOrDefineVariable() {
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
      if (!::GetVariable(p, scope, name, probe, true, false, true)) SetVariable(p, scope, name, SValue(), true);
    }
  }
}

void SActionStep::Delete2() {
  const std::string name = st.PopText();
  SValue held;
  if (SObjectInstance* holder = FindInWithScopes(p, frame, name, held)) {
    holder->DeleteMember(name);
    st.PushBool(true);
    return;
  }
  const bool local = FindLocal(frame, name) != nullptr;
  st.PushBool(!local && DeleteVariable(p, scope, name));
}

void SActionStep::Delete() {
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
}

void SActionStep::SetMember() {
  SValue value = st.Pop();
  const std::string name = st.PopText();
  const SValue obj = st.Pop();
  if (version >= 5 && obj.IsObject()) {
    obj.object->SetMember(name, value);
  } else if (version >= 6 && EqualsNoCase(obj.text, "\x01Stage")) {
    p->SetStageMember(name, e->ToText(value));
  } else if (version >= 5) {
    e->ReportError(MemberErrorOf(obj), name, clip ? clip->rootObject : nullptr);
  }
}

void SActionStep::StoreRegister() {
  SValue v = st.Pop();
  st.Push(v);
  if (opLen >= 1 && ops[0] < registers.size()) {
    registers[ops[0]] = std::move(v);
    registersSet[ops[0]] = true;
  }
}

void SActionStep::ConstantPool() {
  frame->constants.clear();
  if (opLen >= 2) {
    const int count = U16(ops);
    const uint8_t* q = ops + 2;
    for (int i = 0; i < count && q < opsEnd; ++i) frame->constants.emplace_back(ReadCString(q, opsEnd));
  }
}

}  // namespace actionrun
