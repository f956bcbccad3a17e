/*
 * Makes and owns the script objects, converts and compares their values, and words the messages
 * that scripts cause. Objects come from NewObject, and the first request to Special builds the
 * numbered table of built-in objects and links them through hidden members. ToText, ToNumber,
 * ToBoolean and LooseEquals follow the rules of the movie's SWF version, and for objects they may
 * run toString or valueOf through CallMethodOf and CallOn. The converting flag on an object stops
 * those calls from going round in circles. Errors, warnings and trace text end at m_sink, and the
 * error count is kept even when no sink is set.
 */
#include "player/script_engine.h"

#include <cmath>
#include <limits>

#include "model/util/player_numbers.h"
#include "model/util/script_text.h"
#include "player/actions.h"
#include "player/host_objects.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_paths.h"
#include "player/sound_object.h"
#include "player/text_format.h"

namespace {

// Pairs a message id with its text. The first "%1" in the text is the place where ReportError puts
// the name.
struct MessageEntry {
  int id;
  const char* text;
};
// MessageText searches this table from the top by id, so the order of rows is free, but a second
// row with the same id would never be reached. Texts without "%1" show no name.
const MessageEntry kMessages[] = {
    {kErrStringMember, "ERROR: a String variable cannot have a '.%1' property or method"},
    {kErrNumberMember, "ERROR: a Number variable cannot have a '.%1' property or method"},
    {kErrBooleanMember, "ERROR: a Boolean variable cannot have a '.%1' property or method"},
    {kErrNullMember, "ERROR: value on the left of the '.' is NULL for '.%1'"},
    {kErrUndefinedMember, "ERROR: value on the left of the '.' is undefined for '.%1'"},
    {kErrCannotFind, "ERROR: Cannot find '%1'"},
    {kErrNameClash,
     "ERROR: Cannot use '%1' as a variable, associated variable or text object name because it is the name of "
     "another object"},
    {kErrFrameName, "ERROR: '%1' is not a frame"},
    {kErrNoFunction, "ERROR: Cannot find function or member '%1'"},
    {kErrTooManyArgs, "ERROR: Too many function arguments or array/object values for '%1'"},
    {kErrUnknownClass, "ERROR: Unknown class '%1'"},
    {kErrNotSupported, "ERROR: %1 is not supported in the internal player"},
    {kErrRecursion, "ERROR: 256 levels of recursion, probably an infinite loop"},
    {kErrBadValue, "Function or method %1 has a bad value for one of the values between the ()"},
    {kErrBadBase, "Base for %1 must be between 2 and 36 inclusive"},
    {kErrTargetNotFound, "ERROR: Cannot find target '%1'"},
    {kErrTooManyActions,
     "The maximum number of actions allowed has been exceeded.\nThe script interpreter may be in an infinite "
     "loop.\n\nUse the Preferences dialog to adjust the maximum number of actions allowed.\n\nPress OK to stop "
     "execution."},
    {kErrTooDeep, "Error: Script calls too deeply nested"},
    {kErrNoMovie, "ERROR: Cannot load movie\n  URL='%1'\n  (check Load Movie Folder settings in Tools > Preferences)"},
    {kErrLeadingSpaces, "ERROR: filename URL has leading spaces which may not work in Player\n  URL='%1'"},
    {kErrVariableNotTarget, "ERROR: '%1' is actually a variable, and not a target"},
    {kErrReservedKeyword, "ERROR: Object name '%1' is a reserved keyword and not allowed"},
    {kErrReservedMemberName,
     "WARNING: The object name '%1' is a reserved word.\nUsing this name may prevent your script from functioning as "
     "intended."},
    {kErrNoMathSupport, "No math support selected in Export Panel 'script' settings for SWF4"},
    {kErrNoMouseSupport, "No mouse support selected in Export Panel 'script' settings for SWF4"},
    {kErrNoPhysicsSupport, "No physics support selected in Export Panel 'script' settings"},
};

// Tells whether a message adds to m_errorCount. The three ids excluded here are still reported to
// the sink, which gets the answer as its last argument.
bool Counted(int id) {
  return id != kErrNoFunction && id != kErrNotSupported && id != kErrNoMovie;
}

}  // namespace

// Allocates the call frames up front, so entering a call needs no new frame and frame addresses
// stay put. Frames 0 to 256 make 257 in all; running calls use indexes from 1, as RunningEntries
// shows, which leaves 256 levels.
SScriptEngine::SScriptEngine(SPlayer* player) : m_player(player) {
  frames.reserve(257);
  for (int i = 0; i <= 256; ++i) frames.push_back(std::make_unique<SCallFrame>());
  stack.reserve(128);
  // Made ahead of time so that NewObject still has something to return at the object limit.
  m_overflow = std::make_unique<SObjectInstance>(this);
}

// Clears the back pointers while the instances still exist; otherwise a placed object that
// outlives the engine would hold a pointer to a freed view.
SScriptEngine::~SScriptEngine() {
  // Views point at placed objects that the display frees on its own.
  for (auto& o : m_objects)
    if (o->display) o->display->view = nullptr;
}

// Most conversions below branch on this number. Without a player the rules of SWF 5 apply, so
// false is then stored as empty text and not as "0".
int SScriptEngine::Version() const { return m_player ? m_player->RootVersion() : 5; }

// Returns an object that m_objects owns, so callers must not delete it, and never returns null.
// With withMethods set it also gets the common object methods, which can trigger the building of
// the built-in table.
SObjectInstance* SScriptEngine::NewObject(SObjectInstance* home, bool withMethods) {
  if (m_objects.size() >= kMaxObjects) {
    // A script that makes objects without end stops here.
    if (m_player) m_player->abortFlag = 1;
    // The overflow object is shared by every request past the limit. Both the members and their
    // index are emptied, since an index left behind would refer to members that are gone.
    m_overflow->members.clear();
    m_overflow->index.clear();
    return m_overflow.get();
  }
  m_objects.push_back(std::make_unique<SObjectInstance>(this));
  SObjectInstance* o = m_objects.back().get();
  o->home = home;
  if (withMethods) AddObjectMethods(o);
  return o;
}

// Wraps a native id in a callable object. CallOn tests nativeFunction first, so such an object
// needs no script code. It is made without the object methods and finds inherited ones through
// __proto__.
SObjectInstance* SScriptEngine::NewNativeFunction(int id) {
  SObjectInstance* f = NewObject(nullptr, false);
  f->nativeFunction = id;
  f->isFunction = true;
  f->SetHiddenMember("__proto__", SValue::Object(Special(kSpecialFunctionProto)));
  return f;
}

// Takes over the elements by move and attaches them as native data; the array methods are then
// hidden members that refer to shared entries of the built-in table.
SObjectInstance* SScriptEngine::NewArray(std::vector<SValue> elements) {
  SObjectInstance* o = NewObject();
  auto data = std::make_unique<SArrayData>();
  data->elements = std::move(elements);
  o->native = std::move(data);
  static const std::pair<const char*, int> kMethods[] = {
      {"concat", 72}, {"join", 73},    {"pop", 74},    {"push", 75},     {"reverse", 76}, {"shift", 77},   {"slice", 78},
      {"sort", 79},   {"sorton", 80}, {"splice", 81}, {"unshift", 82}, {"length", 83},  {"tostring", 84}};
  // length has a number in the table but must not become a function member, because it is skipped
  // here by name.
  for (const auto& [name, id] : kMethods)
    if (std::string_view(name) != "length") SetSpecialMember(o, name, id);
  return o;
}

// Gives the one script object that stands for a placed object, making it on first use. Both sides
// point at each other, so two requests for the same clip return the same pointer, which lets
// LooseEquals compare clips by identity.
SObjectInstance* SScriptEngine::ViewOf(SPlacedObject* object) {
  if (!object) return nullptr;
  if (object->view) return object->view;
  SObjectInstance* o = NewObject();
  o->isClipView = true;
  o->display = object;
  object->view = o;
  return o;
}

SObjectInstance* SScriptEngine::ViewOfThread(SSpriteThread* thread) {
  return thread ? ViewOf(thread->rootObject) : nullptr;
}

// Breaks the link from both ends when a placed object goes away. The view itself stays in
// m_objects, so script values that refer to it remain valid pointers but find display null, which
// users of a view have to test.
void SScriptEngine::ForgetDisplay(SPlacedObject* object) {
  if (object && object->view) {
    object->view->display = nullptr;
    object->view = nullptr;
  }
}

// Collects the head entry of the queue of each active frame, outermost call first. Frame 0 is left
// out, as are frames with no queue or an empty one, so the result can be shorter than depth.
std::vector<const SActionEntry*> SScriptEngine::RunningEntries() const {
  std::vector<const SActionEntry*> out;
  for (int d = 1; d <= depth && size_t(d) < frames.size(); ++d)
    if (frames[size_t(d)] && frames[size_t(d)]->queue)
      if (const SActionEntry* e = frames[size_t(d)]->queue->Head()) out.push_back(e);
  return out;
}

// Removes a thread from every frame, active or not, since unused frames are kept for later calls
// and could still name it. The running entries are gathered before the loop, so each purge gets
// the same list, taken before any queue was changed.
void SScriptEngine::ForgetThread(SSpriteThread* thread) {
  const std::vector<const SActionEntry*> running = RunningEntries();
  for (auto& f : frames) {
    f->own.PurgeThread(thread, running);
    if (f->targetOverride == thread) f->targetOverride = nullptr;
  }
}

// An index outside the table gives null from Special, and the member is then left unset.
void SScriptEngine::SetSpecialMember(SObjectInstance* o, std::string_view name, int index) {
  SObjectInstance* s = Special(index);
  if (s) o->SetHiddenMember(name, SValue::Object(s));
}

void SScriptEngine::AddObjectMethods(SObjectInstance* o) {
  // While the table is being built its entries may still be null, and BuildSpecials links these
  // six methods itself in its second pass.
  if (m_building) return;
  static const std::pair<const char*, int> kMethods[] = {{"addProperty", 5}, {"registerClass", 6}, {"unwatch", 7},
                                                         {"valueOf", 8},     {"watch", 9},         {"toString", 10}};
  for (const auto& [name, id] : kMethods) SetSpecialMember(o, name, id);
}

// Entry 0 doubles as the mark that the table exists. A caller that comes in while the first pass
// runs can get null for an entry not made yet, because BuildSpecials returns at once when it is
// already at work.
SObjectInstance* SScriptEngine::Special(int index) {
  if (index < 0 || index >= kSpecialCount) return nullptr;
  if (!m_specials[0]) BuildSpecials();
  return m_specials[index];
}

// Works in two passes: first every entry is created, then they are linked, because members refer
// to entries with higher and lower numbers alike. After that come the exceptions to the general
// links and the classes that live outside the table.
void SScriptEngine::BuildSpecials() {
  if (m_specials[0] || m_building) return;
  m_building = true;
  for (int i = 0; i < kSpecialCount; ++i) {
    SObjectInstance* o = NewObject(nullptr, false);
    o->special = i;
    // For the other entries the table index is also the native function id, so renumbering an
    // entry changes which native code it runs. Index 33, for example, is both the UTC object and
    // native function 33.
    const bool noNative = i <= 3 || i == 11 || i == 52 || i >= 90;
    if (!noNative) o->nativeFunction = i;
    // The named ones are callable classes whether or not they have a native id; all entries with a
    // native id are functions too.
    if (i == kSpecialFunction || i == kSpecialObject || i == kSpecialDate || i == kSpecialArray ||
        i == kSpecialColor || i == kSpecialMovieClip || o->nativeFunction >= 0)
      o->isFunction = true;
    m_specials[i] = o;
  }
  static const std::pair<const char*, int> kMethods[] = {{"addProperty", 5}, {"registerClass", 6}, {"unwatch", 7},
                                                         {"valueOf", 8},     {"watch", 9},         {"toString", 10}};
  static const std::pair<const char*, int> kGlobal[] = {{"Function", 3}, {"Math", 11},  {"Date", 32},
                                                        {"Array", 71},   {"Object", 4}, {"Color", 85},
                                                        {"MovieClip", kSpecialMovieClip}};
  // The position in this list sets the native id: abs at 0 is entry 12, pow at 12 is entry 24 and
  // isFinite at 19 is entry 31. Inserting or reordering names would tie them to the wrong
  // functions.
  static const char* kMath[] = {"abs", "acos", "asin", "atan", "atan2", "ceil", "cos", "exp", "floor", "log",
                                "max", "min",  "pow",  "random", "round", "sin", "sqrt", "tan", "isNaN", "isFinite"};
  static const std::pair<const char*, double> kMathConstants[] = {
      {"E", 2.718281828459045},     {"LN10", 2.302585092994046},  {"LN2", 0.6931471805599453},
      {"LOG10E", 0.4342944819032518}, {"LOG2E", 1.4426950408889634}, {"PI", 3.141592653589793},
      {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951}};
  for (int i = 0; i < kSpecialCount; ++i) {
    SObjectInstance* o = m_specials[i];
    for (const auto& [name, id] : kMethods) o->SetHiddenMember(name, SValue::Object(m_specials[id]));
    if (i == kSpecialGlobal) {
      for (const auto& [name, id] : kGlobal) o->SetHiddenMember(name, SValue::Object(m_specials[id]));
      // isNaN and isFinite are Math's own function objects under a
      // global name as well.
      o->SetHiddenMember("isNaN", SValue::Object(m_specials[kSpecialMath + 1 + 18]));
      o->SetHiddenMember("isFinite", SValue::Object(m_specials[kSpecialMath + 1 + 19]));
      // The two numbers every movie may name.
      o->SetHiddenMember("NaN", SValue::Number(std::numeric_limits<double>::quiet_NaN()));
      o->SetHiddenMember("Infinity", SValue::Number(std::numeric_limits<double>::infinity()));
    }
    if (i == kSpecialMath) {
      for (int k = 0; k < 20; ++k) o->SetHiddenMember(kMath[k], SValue::Object(m_specials[12 + k]));
      // Its constants (a compiler may leave Math.PI to be read at run time).
      for (const auto& [name, value] : kMathConstants) o->SetHiddenMember(name, SValue::Number(value));
    }
    if (i == kSpecialDate) o->SetHiddenMember("UTC", SValue::Object(m_specials[33]));
    // Object.prototype gets neither prototype nor __proto__, so it is where a lookup along the
    // chain ends.
    if (i == kSpecialObjectProto) {
      o->SetHiddenMember("constructor", SValue::Object(m_specials[kSpecialObject]));
    } else {
      o->SetHiddenMember("prototype", SValue::Object(m_specials[kSpecialObjectProto]));
      o->SetHiddenMember("constructor", SValue::Object(m_specials[kSpecialFunction]));
      // Function.prototype is skipped because the link would point to itself and a walk along the
      // chain would not end.
      if (i != kSpecialFunctionProto) o->SetHiddenMember("__proto__", SValue::Object(m_specials[kSpecialFunctionProto]));
    }
  }
  // MovieClip.prototype is a plain object over Object.prototype.
  SObjectInstance* clipProto = m_specials[kSpecialMovieClipProto];
  // The general pass gave this entry the links of a function, so prototype is removed and the
  // other two are overwritten.
  clipProto->DeleteMember("prototype");
  clipProto->SetHiddenMember("__proto__", SValue::Object(m_specials[kSpecialObjectProto]));
  clipProto->SetHiddenMember("constructor", SValue::Object(m_specials[kSpecialMovieClip]));
  m_specials[kSpecialMovieClip]->SetHiddenMember("prototype", SValue::Object(clipProto));
  // String, Number and Boolean: each a function of its own with its own
  // prototype over Object.prototype.
  static const std::pair<const char*, int> kConversions[] = {
      {"String", kNativeString}, {"Number", kNativeNumber}, {"Boolean", kNativeBoolean}};
  // These three share one special number and differ by nativeFunction. They are not in m_specials
  // and are reached through the global object's members.
  for (const auto& [name, id] : kConversions) {
    SObjectInstance* f = NewObject(nullptr, false);
    f->special = kSpecialStringNumberBoolean;
    f->nativeFunction = id;
    f->isFunction = true;
    SObjectInstance* proto = NewObject(nullptr, false);
    proto->SetHiddenMember("__proto__", SValue::Object(m_specials[kSpecialObjectProto]));
    proto->SetHiddenMember("constructor", SValue::Object(f));
    f->SetHiddenMember("prototype", SValue::Object(proto));
    f->SetHiddenMember("constructor", SValue::Object(m_specials[kSpecialFunction]));
    f->SetHiddenMember("__proto__", SValue::Object(m_specials[kSpecialFunctionProto]));
    m_specials[kSpecialGlobal]->SetHiddenMember(name, SValue::Object(f));
    if (id == kNativeString) f->SetHiddenMember("fromCharCode", SValue::Object(NewNativeFunction(kNativeStringFromCharCode)));
  }
  // Runs while m_building is still set, so an object made in it through NewObject gets no common
  // methods from AddObjectMethods.
  InstallDataClasses();
  // Cleared before the remaining classes are installed, so that objects they make get the common
  // methods in the normal way. Entry 0 is set by now, so Special does not start a second build.
  m_building = false;
  // The classes made past the table, with their natives.
  InstallTextFormatClass(this, m_specials[kSpecialGlobal]);
  InstallSoundClass(this, m_specials[kSpecialGlobal]);
  InstallHostObjects(this, m_specials[kSpecialGlobal]);
}

// ---------------------------------------------------------------- values

std::string SScriptEngine::StoredText(const SValue& v) {
  switch (v.kind) {
    case kValueString:
      return v.object ? ToText(v) : v.text;
    case kValueFloat:
    case kValueNumber:
    case kValueInteger:
      return NumberToText(v.number);
    case kValueBoolean:
      return v.number != 0 ? "1" : (Version() >= 5 ? "" : "0");
    default:
      return std::string();
  }
}

// Stops the script and shortens the text to the limit. Call it only with text longer than
// kMaxText, since resize would pad a shorter one with zero characters. The result is always false,
// so a caller can return it directly as its own failure.
bool SScriptEngine::CutText(std::string& text) {
  if (m_player) m_player->abortFlag = 1;
  text.resize(kMaxText);
  return false;
}

// The text form that scripts see. Objects share kValueString with plain text and are told apart by
// the object pointer, so that pointer is tested before v.text is used.
std::string SScriptEngine::ToText(const SValue& v) {
  if (v.kind == kValueString) {
    if (!v.object) return v.text;
    SObjectInstance* o = v.object;
    // A structure that holds itself is written once.
    if (o->converting) return std::string();
    o->converting = true;
    std::string t;
    SValue r;
    // An object writes as its toString method says; a method that gives no
    // text gives the kind's name.
    SValue fn;
    // Only a toString written in script is called here; a native one, a clip view or a call that
    // could not run leads to the object's own ToText. A script method that returns the number 5
    // gives "[type Object]", not "5".
    if (!o->isClipView && o->Get("toString", fn) && fn.IsObject() && fn.object->nativeFunction < 0 &&
        CallMethodOf(o, "toString", r)) {
      if (r.IsPlainText()) {
        t = r.text.Release();
      } else {
        t = o->isFunction ? "[type Function]" : "[type Object]";
      }
    } else {
      t = o->ToText();
    }
    // Must be reached on every path after the flag is set, or the object would convert to empty
    // text from then on.
    o->converting = false;
    return t;
  }
  if (v.kind == kValueBoolean && Version() >= 5) return v.number != 0 ? "true" : "false";
  // From SWF 7 undefined is a word as text, as it is in trace output.
  if (v.kind == kValueUndefined && Version() >= 7) return "undefined";
  // null is a word as text wherever there are objects (joined to a text, as
  // an argument of a text method), as it is in trace output.
  if (v.kind == kValueNull && Version() >= 5) return "null";
  return StoredText(v);
}

// Differs from ToText only for undefined in SWF 5 and 6, where ToText gives empty text and this
// gives "undefined".
std::string SScriptEngine::KindText(const SValue& v) {
  if (Version() >= 5 && v.kind == kValueUndefined) return "undefined";
  if (Version() >= 5 && v.kind == kValueNull) return "null";
  return ToText(v);
}

// Numbers and booleans hold their value in the same field and need no conversion. Undefined and
// null are 0 up to SWF 6 and NaN from SWF 7.
double SScriptEngine::ToNumber(const SValue& v) {
  switch (v.kind) {
    case kValueFloat:
    case kValueNumber:
    case kValueInteger:
    case kValueBoolean:
      return v.number;
    case kValueString: {
      if (v.object) {
        // The object's valueOf gives the number; one that gives an object
        // (or none) is no number.
        const SValue p = ToPrimitive(v);
        // Also the case of a clip view, which ToPrimitive hands back unchanged. Since p is no
        // object past this line, the recursion goes one level at most.
        if (p.IsObject()) return Version() >= 5 ? std::nan("") : 0;
        return ToNumber(p);
      }
      return PlayerTextNumber(v.text, Version());
    }
    case kValueUndefined:
    case kValueNull:
      // From SWF 7 no value is no number.
      return Version() >= 7 ? std::nan("") : 0;
    default:
      return 0;
  }
}

// An object is true without a call to its valueOf. For text the version decides: "0" is true from
// SWF 7 because it is not empty, but false before, where its number counts. NaN, null and
// undefined are false.
bool SScriptEngine::ToBoolean(const SValue& v) {
  switch (v.kind) {
    case kValueFloat:
    case kValueNumber:
    case kValueInteger:
    case kValueBoolean:
      return v.number != 0 && !std::isnan(v.number);
    case kValueString: {
      if (v.object) return true;
      if (Version() >= 7) return !v.text.empty();
      const double x = ToNumber(v);
      return x != 0 && !std::isnan(x);
    }
    default:
      return false;
  }
}

// Asks valueOf for a plain value. The answer can still be an object, when the method returns one,
// cannot be called, or the value is a clip view, so callers test IsObject again before they go on.
SValue SScriptEngine::ToPrimitive(const SValue& v) {
  if (!v.IsObject() || v.object->isClipView) return v;
  SObjectInstance* o = v.object;
  // valueOf may convert the object again: the second time it stays itself.
  if (o->converting) return v;
  o->converting = true;
  SValue r;
  const bool called = CallMethodOf(o, "valueOf", r);
  o->converting = false;
  return called ? r : v;
}

// Looks up a member by name and calls it on the object with no arguments. The result is reset
// first, so it holds nothing stale when the member is missing or is not an object and false is
// returned.
bool SScriptEngine::CallMethodOf(SObjectInstance* o, std::string_view name, SValue& result) {
  result = SValue();
  SValue fn;
  if (!o || !o->Get(name, fn) || !fn.IsObject()) return false;
  std::vector<SValue> args;
  return CallOn(o, fn.object, name, args, result);
}

// Calls a function that is already at hand, so no name is looked up. The last argument lets CallOn
// fall back on the clip where the function was made when the object has none.
bool SScriptEngine::CallAccessor(SObjectInstance* o, SObjectInstance* f, std::vector<SValue>& args, SValue& result) {
  result = SValue();
  return o && f && CallOn(o, f, {}, args, result, true);
}

// Picks the clip to run in, then the kind of function. A clip view runs in its own thread, but
// only if it is that thread's root object; another object runs in the thread of its home clip. The
// clip may end up null.
bool SScriptEngine::CallOn(SObjectInstance* o, SObjectInstance* f, std::string_view name, std::vector<SValue>& args,
                           SValue& result, bool homeClip) {
  SSpriteThread* clip = o->isClipView ? (o->display && o->display->thread && o->display->thread->rootObject == o->display
                                             ? o->display->thread
                                             : nullptr)
                                      : (o->home && o->home->display ? o->home->display->thread : nullptr);
  if (!clip && homeClip && f->home && f->home->display) clip = f->home->display->thread;
  // Native functions are handled before the depth test below, so they also work when no script is
  // running.
  if (f->nativeFunction >= 0) return CallNative(f->nativeFunction, o, clip, name, false, args, result);
  // A script method runs only inside a run of the interpreter (with its
  // budget of actions), never from the host's own conversions.
  if (!f->isFunction || f->code.empty() || depth < 1 || !m_player) return false;
  // The answer is true whatever CallScriptFunction returned, so for a script function false means
  // only that it was not called.
  return CallScriptFunction(m_player, f, o, clip, false, args, result) || true;
}

// Compares values of different kinds by turning one side into a simpler kind and starting again.
// Each step leads from boolean to number or from object to plain value, so the recursion ends.
bool SScriptEngine::LooseEquals(const SValue& a, const SValue& b) {
  const bool radix = Version() >= 6;
  // Objects carry the kind of plain text, so they get -1 to keep them from being compared by their
  // text.
  auto kindOf = [](const SValue& v) { return v.IsObject() ? -1 : int(v.kind); };
  auto isNum = [](int k) { return k == kValueFloat || k == kValueNumber || k == kValueInteger; };
  // Text that is no number becomes NaN, which equals nothing, so "abc" == 0 is false and "12" ==
  // 12 is true.
  auto asNumber = [&](const SValue& v) {
    if (v.IsNumberKind() || v.kind == kValueBoolean) return v.number;
    double x;
    if (!StringToNumber(StoredText(v), x, radix)) return std::nan("");
    return x;
  };
  const int ka = kindOf(a), kb = kindOf(b);
  // Two texts are compared character by character, so "1" and "1.0" differ, two objects are equal
  // only if they are the same one, and NaN is not equal to itself.
  if (ka == kb) {
    switch (ka) {
      case kValueString: return a.text == b.text;
      case kValueFloat:
      case kValueNumber:
      case kValueInteger: return a.number == b.number;
      case kValueNull:
      case kValueUndefined: return true;
      case kValueBoolean: return (a.number != 0) == (b.number != 0);
      case -1: return a.object == b.object;
      default: return false;
    }
  }
  if ((isNum(ka) && isNum(kb)) || (isNum(ka) && kb == kValueString) || (ka == kValueString && isNum(kb)))
    return asNumber(a) == asNumber(b);
  // The boolean becomes 1 or 0 before anything else is tried: true == "1" turns into 1 == "1" and
  // is true, while false == undefined turns into 0 == undefined and is false.
  if (ka == kValueBoolean) return LooseEquals(SValue::Number(a.number != 0 ? 1 : 0, kValueInteger), b);
  if ((ka == kValueNull && kb == kValueUndefined) || (ka == kValueUndefined && kb == kValueNull)) return true;
  if (kb == kValueBoolean) return LooseEquals(a, SValue::Number(b.number != 0 ? 1 : 0, kValueInteger));
  // An object against a plain value compares as its valueOf.
  if ((ka == kValueString || isNum(ka)) && kb == -1) {
    const SValue p = ToPrimitive(b);
    // If valueOf leaves an object, the values are unequal; going on with it would come back to
    // this branch.
    return !p.IsObject() && LooseEquals(a, p);
  }
  if (ka == -1 && (kb == kValueString || isNum(kb))) {
    const SValue p = ToPrimitive(a);
    return !p.IsObject() && LooseEquals(p, b);
  }
  return false;
}

// ---------------------------------------------------------------- messages

std::string SScriptEngine::MessageText(int id) const {
  for (const MessageEntry& m : kMessages)
    if (m.id == id) return m.text;
  return std::string();
}

// The sink takes UTF-8, so text of a movie in the ANSI encoding is converted by way of UTF-16
// first. MessageOutput does the same.
void SScriptEngine::TraceOutput(std::string_view engineText) {
  if (!m_sink) return;
  if (Utf8()) {
    m_sink->Trace(engineText);
  } else {
    m_sink->Trace(Utf16ToUtf8(AnsiToUtf16(engineText)));
  }
}

void SScriptEngine::MessageOutput(std::string_view engineText) {
  if (!m_sink) return;
  if (Utf8()) {
    m_sink->Message(engineText);
  } else {
    m_sink->Message(Utf16ToUtf8(AnsiToUtf16(engineText)));
  }
}

// Builds the message from the table, adds where it came from, counts it and hands it over. The
// name may be empty and where may be null; the "Referenced from" part is then left out.
void SScriptEngine::ReportError(int id, std::string_view name, SPlacedObject* where) {
  std::string n = Utf8() ? std::string(name) : Utf16ToUtf8(AnsiToUtf16(name));
  // For a name of blanks only, the search finds nothing and min limits the erase to the whole
  // name; "  ab" loses two characters.
  n.erase(0, std::min(n.size(), n.find_first_not_of(" \t")));
  std::string text = MessageText(id);
  const size_t p = text.find("%1");
  if (p != std::string::npos) text.replace(p, 2, n);
  std::string after;
  if (where) {
    const std::string path = DotTargetPath(where);
    if (!path.empty()) after += "\r\nReferenced from: \"" + path + "\"";
  }
  if (id == kErrTargetNotFound) after += "\r\n(check that this target has been placed and hasn't been removed)\r\n";
  const bool counted = Counted(id);
  // Counted before the sink is tested, so the total is right without one.
  if (counted) ++m_errorCount;
  if (!m_sink) return;
  // The action limit goes out through Fatal with the bare text, without the path or the name.
  if (id == kErrTooManyActions) {
    m_sink->Fatal(text);
  } else {
    m_sink->ScriptError(id, n, text, after, counted);
  }
}

// Leaves m_errorCount alone and sends the text as it stands, so a caller has to supply it in the
// sink's encoding.
void SScriptEngine::ReportWarning(std::string_view text, SPlacedObject* where) {
  std::string t(text);
  if (where) {
    const std::string path = DotTargetPath(where);
    if (!path.empty()) t += "\r\nReferenced from: \"" + path + "\"";
  }
  if (m_sink) m_sink->Report(t, false, false);
}

void SScriptEngine::ReportErrorText(std::string_view text, bool counted) {
  if (counted) ++m_errorCount;
  if (m_sink) m_sink->Report(text, true, counted);
}

// Chooses the message that best explains a failed target: a support clip left out, a variable
// mistaken for a clip, or a plain missing target. Each call reports exactly one of them.
void SScriptEngine::ReportTargetNotFound(std::string_view target, SPlacedObject* where) {
  // The SWF 4 support clips that an export setting leaves out.
  static const struct {
    const char* target;
    int id;
  } kSupport[] = {{"/_mth", kErrNoMathSupport}, {"/_mse", kErrNoMouseSupport}, {"/_phy", kErrNoPhysicsSupport}};
  for (const auto& s : kSupport) {
    if (target == s.target) {
      ReportError(s.id, "", nullptr);
      return;
    }
  }
  // A path that names a variable rather than a clip says so.
  const size_t slash = target.rfind('/');
  // A target that ends in a slash has no last name that could be a variable, and the lookup needs
  // a player and a starting clip.
  if (m_player && where && !target.empty() && target.back() != '/') {
    std::string asVariable(target);
    // Only the last slash changes, which turns the path into clip and variable: "/a/b" is looked
    // up as "/a:b". A target without a slash is tried as it is.
    if (slash != std::string_view::npos) asVariable[slash] = ':';
    SValue v;
    if (GetVariable(m_player, where, asVariable, v, true, false, true)) {
      // The variable's own name may be a word of the script language, which
      // is why the author took it for an object.
      const size_t cut = asVariable.find_last_of(":/.");
      // Keeps the part after the last separator, so "/a:b" gives "b" for the word tests.
      const CString name = CString::FromUtf8(cut == std::string::npos ? std::string_view(asVariable)
                                                                         : std::string_view(asVariable).substr(cut + 1));
      const ScriptWordTests& words = GetScriptWordTests();
      // Either test may be unset, so each is checked before it is called; with neither, the
      // variable message is used.
      if (words.isKeywordOrBuiltin && words.isKeywordOrBuiltin(name)) {
        ReportError(kErrReservedKeyword, target, where);
      } else if (words.isObjectMemberName && words.isObjectMemberName(name)) {
        ReportError(kErrReservedMemberName, target, where);
      } else {
        ReportError(kErrVariableNotTarget, target, where);
      }
      return;
    }
  }
  ReportError(kErrTargetNotFound, target, where);
}
