// Script objects of the player: plain objects, arrays, dates, colours,
// functions and the script views of movie clips. Every object lives in the
// registry of its player and is freed with the player; values refer to
// objects by pointer, and no text can name one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "player/script_value.h"

class SPlayer;
class SScriptEngine;
struct SPlacedObject;
struct SSpriteThread;

// The local variables of a running function, and through `parent` those of
// the functions it was defined in: a function made inside another keeps
// that one's variables for as long as it lives.
struct SLocalScope {
  using Var = std::pair<std::string, SValue>;
  std::vector<Var> vars;
  std::shared_ptr<SLocalScope> parent;
  int depth = 0;  // scopes above this one
  // Functions made deeper than this keep no outer variables: a chain of
  // functions each made by the last cannot grow the lookups without end.
  static constexpr int kMaxDepth = 256;
};

// Native state of an object (array, colour, date) or a native function.
class SNativeData {
 public:
  virtual ~SNativeData() = default;
  virtual bool IsArray() const { return false; }
};

class SArrayData : public SNativeData {
 public:
  bool IsArray() const override { return true; }
  std::vector<SValue> elements;
};

class SColorData : public SNativeData {
 public:
  // The clip whose colour transform the object reads and writes.
  SObjectInstance* clip = nullptr;
};

class SDateData : public SNativeData {
 public:
  int64_t seconds = 0;
  uint16_t milliseconds = 0;
  int16_t zoneMinutes = 0;
  bool daylight = false;
};

class SObjectInstance {
 public:
  explicit SObjectInstance(SScriptEngine* engine) : m_engine(engine) {}
  virtual ~SObjectInstance() = default;

  struct Member {
    std::string name;  // trimmed, lower case
    SValue value;
    std::string shown;    // as first written, for enumeration
    bool hidden = false;  // built-in: for-in does not list it
    // A property made by addProperty: reads call the getter, writes the
    // setter (none: the property is read-only).
    SObjectInstance* getter = nullptr;
    SObjectInstance* setter = nullptr;
  };
  // A watch on a member (watch): each write passes the old and new value
  // to the callback, whose answer is stored.
  struct Watch {
    std::string name;  // trimmed, lower case
    SObjectInstance* callback = nullptr;
    SValue data;
    bool running = false;  // the callback's own writes go straight in
  };

  // Member access (names are trimmed and lower-cased first).
  bool GetMember(std::string_view name, SValue& out);
  // GetMember, then the prototype chain from SWF 5 on.
  bool Get(std::string_view name, SValue& out);
  void SetMember(std::string_view name, const SValue& value);
  // A built-in member (methods, constructor, prototype links): read and
  // written like any other, never listed by for-in.
  void SetHiddenMember(std::string_view name, const SValue& value);
  void DeleteMember(std::string_view name);
  // addProperty: false without a name or a getter function, or with a
  // setter that is neither a function nor null.
  bool AddProperty(std::string_view name, const SValue& getter, const SValue& setter);
  bool AddWatch(std::string_view name, const SValue& callback, const SValue& data);
  bool RemoveWatch(std::string_view name);
  // The names for-in lists, in the order it pushes them: the enumerable
  // members of the prototype chain (the farthest first), then the object's
  // own, each name once (the nearest holder wins).
  void ListMemberNames(std::vector<std::string>& out);
  SObjectInstance* GetProto();
  SObjectInstance* GetConstructor();
  // "Object", the native data's text, or the clip's dot path.
  std::string ToText();

  bool IsNativeFunction() const { return nativeFunction >= 0; }
  bool IsClipView() const { return isClipView; }
  int Version() const;
  SScriptEngine* Engine() const { return m_engine; }

  // Map members, in the order they were added.
  std::vector<Member> members;
  std::unordered_map<std::string, size_t> index;
  std::vector<Watch> watches;

  bool isFunction = false;
  bool isClipView = false;
  SPlacedObject* display = nullptr;  // cleared when the clip goes
  // A clip of a registered class: the class's prototype (else the clip's
  // prototype is the movie-clip prototype).
  SObjectInstance* classProto = nullptr;
  // The super of a running method or constructor: the object the calls
  // through it run on, and the prototype of the class level it stands
  // above (its own prototype link is that level's, so its members are the
  // class's above).
  SObjectInstance* superThis = nullptr;
  SObjectInstance* superLevel = nullptr;
  std::vector<uint8_t> code;         // a script function's body
  std::vector<std::string> params;
  SObjectInstance* home = nullptr;   // the view of the function's home clip
  std::vector<std::string> constants;
  // The variables of the function this one was made in (null at the top).
  std::shared_ptr<SLocalScope> closure;
  // A function of the second form: the registers its body uses, what it
  // loads into them (the form's flags) and the register of each parameter
  // (0: a variable).
  bool registerFunction = false;
  // Whether the body can name its arguments (an array is made for each
  // call only then: objects live as long as the player).
  bool usesArguments = false;
  // Whether the body can name its super (one is made for each call only
  // then).
  bool usesSuper = false;
  uint8_t registerCount = 0;
  uint16_t preloadFlags = 0;
  std::vector<uint8_t> paramRegisters;
  std::unique_ptr<SNativeData> native;
  int nativeFunction = -1;  // the native function id, or -1
  int special = -1;         // the predefined object's index, or -1
  bool converting = false;  // guards text conversion of self-containing data

 protected:
  SObjectInstance* Find(std::string_view lowerName, size_t& at);
  // GetMember for `receiver` (the object a read through the prototype
  // chain started from: a getter runs on it).
  bool ReadMember(std::string_view rawName, SValue& out, SObjectInstance* receiver);
  // The setter of a property of that name here or along the chain; true
  // when there is such a property (then the write went to it).
  bool WriteProperty(const std::string& lowerName, const SValue& value);
  SScriptEngine* m_engine;
};

std::string NormalizeMemberName(std::string_view name);
// The name without the white space around it, in its own case.
std::string_view TrimMemberName(std::string_view name);
