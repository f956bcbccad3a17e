/*
 * Looks up, stores, deletes and lists the members of script objects, which may be plain objects,
 * arrays or views of placed objects. Members held by the object itself sit in a vector in order of
 * creation, under trimmed, lower-cased names, with a map from name to position that must follow
 * each change of position. A read tries the object and then its prototypes. A write goes first to
 * a getter/setter property on the chain, then past a watch, and otherwise lands on the object
 * itself. Getters, setters and watch callbacks run through the engine and may change members, so
 * positions found before such a call can't be used after it.
 */
#include "player/script_object.h"

#include <algorithm>
#include <unordered_set>

#include "player/display.h"
#include "player/edit_text.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_paths.h"

// The result is a view into the caller's text and must not outlive it.
std::string_view TrimMemberName(std::string_view name) {
  size_t b = 0, e = name.size();
  while (b < e && (name[b] == ' ' || name[b] == '\t' || name[b] == '\r' || name[b] == '\n')) ++b;
  while (e > b && (name[e - 1] == ' ' || name[e - 1] == '\t' || name[e - 1] == '\r' || name[e - 1] == '\n')) --e;
  return name.substr(b, e - b);
}

// The key form of a name: " Foo" and "foo" give the same member. Find compares exactly, so names
// must pass through here before they reach it.
std::string NormalizeMemberName(std::string_view name) { return ToLowerAscii(TrimMemberName(name)); }

// An object without an engine counts as version 5, so its prototype chain is still followed.
int SObjectInstance::Version() const { return m_engine ? m_engine->Version() : 5; }

// Answers this object or null, and sets `at` only on success. Fewer than eight members are scanned
// directly; from eight on the map is asked, so it has to be kept right while the object is still
// small.
SObjectInstance* SObjectInstance::Find(std::string_view lowerName, size_t& at) {
  if (members.size() < 8) {
    for (size_t i = 0; i < members.size(); ++i) {
      if (members[i].name == lowerName) {
        at = i;
        return this;
      }
    }
    return nullptr;
  }
  auto it = index.find(std::string(lowerName));
  if (it == index.end()) return nullptr;
  at = it->second;
  return this;
}

namespace {
// An array answers "length" and element indices itself.
bool ArrayIndex(std::string_view name, size_t& i) {
  // Ten digits are enough for any 32-bit index and can't overflow the 64-bit sum.
  if (name.empty() || name.size() > 10) return false;
  // "0" is an index but "01" is not; a refused name is treated as an ordinary member.
  if (name.size() > 1 && name[0] == '0') return false;
  uint64_t v = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  i = size_t(v);
  return v <= 0xFFFFFFFFull;
}
}  // namespace

bool SObjectInstance::GetMember(std::string_view rawName, SValue& out) { return ReadMember(rawName, out, this); }

// Reads from this object alone, without its prototypes. `receiver` is the object the script asked,
// which differs from this one when the member is inherited.
bool SObjectInstance::ReadMember(std::string_view rawName, SValue& out, SObjectInstance* receiver) {
  out = SValue();
  const std::string name = NormalizeMemberName(rawName);
  if (isClipView) {
    // A clip's members are its variables, then its named children (as a
    // path finds them, in the case the movie's version compares), then its
    // properties.
    SPlayer* p = m_engine ? m_engine->Player() : nullptr;
    const std::string_view trimmed = TrimMemberName(rawName);
    // A plain name is looked up in the case the script wrote; one containing '.', '/' or ':' is
    // passed on lower-cased.
    const bool plainName = trimmed.find_first_of("./:") == std::string_view::npos;
    if (display && p && GetVariable(p, display, plainName ? trimmed : std::string_view(name), out, true, plainName, false))
      return true;
  }
  if (native && native->IsArray()) {
    SArrayData* a = static_cast<SArrayData*>(native.get());
    if (name == "length") {
      out = SValue::Number(double(a->elements.size()));
      return true;
    }
    size_t i;
    // A hole or an index past the end falls through to the named members, and from there Get can
    // go on to the prototypes.
    if (ArrayIndex(name, i) && i < a->elements.size() && !a->elements[i].IsHole()) {
      out = a->elements[i];
      return true;
    }
  }
  size_t at;
  if (Find(name, at)) {
    if (SObjectInstance* getter = members[at].getter) {
      std::vector<SValue> none;
      // An inherited getter runs on the receiver, so it sees the values of the object that was
      // asked. The member counts as found whether or not the call could run.
      if (m_engine) m_engine->CallAccessor(receiver, getter, none, out);
      return true;
    }
    out = members[at].value;
    return true;
  }
  return false;
}

bool SObjectInstance::Get(std::string_view name, SValue& out) {
  if (GetMember(name, out)) return true;
  if (Version() < 5) return false;
  // The prototype chain, with a second cursor two steps ahead for cycles.
  SObjectInstance* slow = this;
  SObjectInstance* fast = this;
  for (int guard = 0; guard < 100000; ++guard) {
    // With a chain A, B, C the first turn puts fast on C and reads B, the second runs fast off the
    // end and reads C, and the third ends the search. The two cursors can meet again only on a
    // cycle.
    for (int k = 0; k < 2 && fast; ++k) fast = fast->GetProto();
    if (fast && slow == fast) {
      if (m_engine) m_engine->ReportWarning("__proto__ cycle detected", display);
      return false;
    }
    slow = slow->GetProto();
    if (!slow) return false;
    if (slow->ReadMember(name, out, this)) return true;
  }
  return false;
}

void SObjectInstance::SetMember(std::string_view rawName, const SValue& value) {
  const std::string name = NormalizeMemberName(rawName);
  if (isClipView) {
    SPlayer* p = m_engine ? m_engine->Player() : nullptr;
    // Only a clip that is the root of its own thread stores script variables. Other views accept
    // just the text field names tried below, and the rest is reported as an error.
    if (display && p && display->thread && display->thread->rootObject == display) {
      SetVariable(p, display, name, value, false);
    } else if (SValue unused; display && p && display->editText &&
               TextFieldMember(p, display, TrimMemberName(rawName), unused, &value)) {
      // A text field's own members (text, html, variable ...).
    } else if (display && p && display->editText && PropertyIndex(name) >= 0) {
      // A text field's placement properties (_x, _width ...) as a clip's.
      SetPropertyValue(p, display, PropertyIndex(name), value);
    } else if (m_engine) {
      m_engine->ReportError(kErrCannotFind, name, display);
    }
    return;
  }
  if (native && native->IsArray()) {
    SArrayData* a = static_cast<SArrayData*>(native.get());
    size_t i;
    if (ArrayIndex(name, i)) {
      if (i >= SScriptEngine::kMaxArray) return;
      // Writing index 5 of a two-element array makes its length 6 and leaves 2 to 4 as holes.
      if (i >= a->elements.size()) a->elements.resize(i + 1, SValue::Hole());
      // A written element must count as present, so a hole is stored as a default value instead.
      a->elements[i] = value.IsHole() ? SValue() : value;
      return;
    }
    if (name == "length") {
      double n = m_engine ? m_engine->ToNumber(value) : 0;
      // Shrinking drops the elements past the new end and growing adds holes. A fraction is cut,
      // so 2.7 gives 2; NaN and negative lengths fail the test and change nothing.
      if (n >= 0 && n < double(SScriptEngine::kMaxArray)) a->elements.resize(size_t(n), SValue::Hole());
      return;
    }
  }
  // Comes before the watches, so an assignment taken by a getter/setter property never calls a
  // watch.
  if (WriteProperty(name, value)) return;
  SValue stored = value;
  size_t at;
  for (Watch& w : watches) {
    // A watch already running is skipped, so its callback can assign the same member without
    // calling itself again.
    if (w.name != name || w.running || !m_engine) continue;
    // The callback gets the name as written, the old value, the new value and the watch's data;
    // what it returns through `stored` is what gets assigned.
    std::vector<SValue> args{SValue::String(std::string(TrimMemberName(rawName))), SValue(), value, w.data};
    if (Find(name, at)) args[1] = members[at].value;
    w.running = true;
    SObjectInstance* callback = w.callback;
    m_engine->CallAccessor(this, callback, args, stored);
    // The callback may have taken the watch away (and with it `w`).
    for (Watch& again : watches)
      if (again.callback == callback && again.name == name) again.running = false;
    break;
  }
  // Searched afresh because the callback may have added or deleted members.
  if (Find(name, at)) {
    members[at].value = stored;
    return;
  }
  members.push_back(Member{name, stored, std::string(TrimMemberName(rawName))});
  index.emplace(name, members.size() - 1);
}

// True means the write is dealt with; false leaves the caller to store the value on this object.
// The nearest object on the chain that has the name decides, so a plain member hides a property
// farther out.
bool SObjectInstance::WriteProperty(const std::string& name, const SValue& value) {
  std::vector<SObjectInstance*> seen;
  for (SObjectInstance* o = this; o && seen.size() < 256; o = Version() >= 5 ? o->GetProto() : nullptr) {
    if (std::find(seen.begin(), seen.end(), o) != seen.end()) break;
    seen.push_back(o);
    size_t at;
    if (!o->isClipView && o->Find(name, at)) {
      if (!o->members[at].getter) return false;
      // Without a setter the property is read-only: the write is dropped, yet still counts as
      // dealt with.
      if (SObjectInstance* setter = o->members[at].setter) {
        std::vector<SValue> args{value};
        SValue ignored;
        if (m_engine) m_engine->CallAccessor(this, setter, args, ignored);
      }
      return true;
    }
  }
  return false;
}

// The getter must be a function and the setter a function or null. An existing member of that name
// becomes the property and loses its value.
bool SObjectInstance::AddProperty(std::string_view rawName, const SValue& getter, const SValue& setter) {
  const std::string name = NormalizeMemberName(rawName);
  auto isFunction = [](const SValue& v) { return v.IsObject() && (v.object->isFunction || v.object->IsNativeFunction()); };
  if (name.empty() || isClipView || !isFunction(getter)) return false;
  if (!isFunction(setter) && setter.kind != kValueNull) return false;
  size_t at;
  if (!Find(name, at)) {
    members.push_back(Member{name, SValue(), std::string(TrimMemberName(rawName))});
    at = members.size() - 1;
    index.emplace(name, at);
  }
  members[at].value = SValue();
  members[at].getter = getter.object;
  members[at].setter = isFunction(setter) ? setter.object : nullptr;
  return true;
}

bool SObjectInstance::AddWatch(std::string_view rawName, const SValue& callback, const SValue& data) {
  const std::string name = NormalizeMemberName(rawName);
  if (name.empty() || !callback.IsObject() || !(callback.object->isFunction || callback.object->IsNativeFunction()))
    return false;
  // A name has at most one watch; adding another replaces its callback and data.
  for (Watch& w : watches) {
    if (w.name != name) continue;
    w.callback = callback.object;
    w.data = data;
    return true;
  }
  watches.push_back(Watch{name, callback.object, data});
  return true;
}

bool SObjectInstance::RemoveWatch(std::string_view rawName) {
  const std::string name = NormalizeMemberName(rawName);
  for (size_t i = 0; i < watches.size(); ++i) {
    if (watches[i].name != name) continue;
    watches.erase(watches.begin() + long(i));
    return true;
  }
  return false;
}

void SObjectInstance::SetHiddenMember(std::string_view rawName, const SValue& value) {
  SetMember(rawName, value);
  size_t at;
  // An array element or a write taken by an inherited setter leaves no own member to mark. Hiding
  // affects listing only: reads still find the member, and later writes keep the mark.
  if (!isClipView && Find(NormalizeMemberName(rawName), at)) members[at].hidden = true;
}

void SObjectInstance::DeleteMember(std::string_view rawName) {
  const std::string name = NormalizeMemberName(rawName);
  if (isClipView) {
    if (display && display->thread) display->thread->DeleteVariable(name);
    return;
  }
  if (native && native->IsArray()) {
    SArrayData* a = static_cast<SArrayData*>(native.get());
    size_t i;
    if (ArrayIndex(name, i)) {
      // Deleting an element leaves a hole, so the length and the other indices stay as they were.
      if (i < a->elements.size()) a->elements[i] = SValue::Hole();
      return;
    }
  }
  size_t at;
  if (!Find(name, at)) return;
  members.erase(members.begin() + long(at));
  // Erasing moves each later member down one place, so the map is rebuilt from the new positions.
  index.clear();
  for (size_t i = 0; i < members.size(); ++i) index.emplace(members[i].name, i);
}

// Names from the outermost prototype come first, but a name found on several levels is listed at
// the innermost. With own members a and b over a prototype holding b and c, the order is c, a, b,
// leaving __proto__ aside.
void SObjectInstance::ListMemberNames(std::vector<std::string>& out) {
  if (isClipView) {
    if (display && display->thread && display->thread->rootObject == display)
      for (const SLevelVariable& v : display->thread->variables) out.push_back(v.name);
    if (display)
      for (SPlacedObject* c = display->firstChild; c; c = c->next)
        if (!c->name.empty()) out.push_back(c->name);
    return;
  }
  // The chain from this object outwards, cut at a cycle or a silly depth.
  std::vector<SObjectInstance*> chain;
  for (SObjectInstance* o = this; o && chain.size() < 256; o = o->GetProto()) {
    if (std::find(chain.begin(), chain.end(), o) != chain.end()) break;
    chain.push_back(o);
  }
  std::unordered_set<std::string> seen;
  std::vector<std::vector<std::string>> levels;
  for (SObjectInstance* o : chain) {
    std::vector<std::string>& level = levels.emplace_back();
    if (o->native && o->native->IsArray()) {
      const std::vector<SValue>& el = static_cast<SArrayData*>(o->native.get())->elements;
      for (size_t i = 0; i < el.size(); ++i)
        if (!el[i].IsHole() && seen.insert(std::to_string(i)).second) level.push_back(std::to_string(i));
    }
    for (const Member& m : o->members) {
      // A hidden member still hides the same name farther out.
      if (!seen.insert(m.name).second || m.hidden) continue;
      // Scripts get the spelling used when the member was created, not the lower-cased key.
      level.push_back(m.shown.empty() ? m.name : m.shown);
    }
  }
  for (auto it = levels.rbegin(); it != levels.rend(); ++it)
    for (std::string& name : *it) out.push_back(std::move(name));
}

SObjectInstance* SObjectInstance::GetProto() {
  // Every clip has the movie-clip prototype.
  if (isClipView) return classProto ? classProto : m_engine ? m_engine->Special(kSpecialMovieClipProto) : nullptr;
  size_t at;
  // The link is an ordinary member that scripts can overwrite, so code walking the chain must
  // guard against cycles. A value that is no object ends the chain.
  if (Find("__proto__", at) && members[at].value.IsObject()) return members[at].value.object;
  return nullptr;
}

SObjectInstance* SObjectInstance::GetConstructor() {
  size_t at;
  if (Find("constructor", at) && members[at].value.IsObject()) return members[at].value.object;
  return nullptr;
}

std::string SObjectInstance::ToText() {
  if (isClipView) return display ? DotTargetPath(display) : std::string();
  // Tested before isFunction, so an object with native data or a native id gets its text from the
  // engine.
  if (native || nativeFunction >= 0) return m_engine ? m_engine->NativeText(this) : "[object Object]";
  return isFunction ? "[type Function]" : "[object Object]";
}
