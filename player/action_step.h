// The interpreter's inside, shared by its files: the value stack as the
// actions use it, the state of one list's run that every action reads and
// leaves its result in, one handler per action code (grouped by family in
// action_timeline.cpp, action_values.cpp, action_names.cpp and
// action_flow.cpp) and the lookups they share (actions.cpp). Nothing
// outside the interpreter includes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/util/player_numbers.h"
#include "player/actions.h"
#include "player/player.h"
#include "player/script_engine.h"

// The interpreter's inside stays inside the library: its files call each
// other directly, not through the library's symbol table.
namespace actionrun __attribute__((visibility("hidden"))) {

constexpr int kMaxUrlRequests = 32;
constexpr int kMaxArguments = 1024;
// Nested try blocks deeper than this run without catching.
constexpr size_t kMaxTryBlocks = 64;
// Nested with blocks deeper than this run without the extra scope.
constexpr size_t kMaxWithScopes = 64;

inline uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// A zero-terminated string inside [p, end); the position moves past it.
inline std::string_view ReadCString(const uint8_t*& p, const uint8_t* end) {
  const uint8_t* s = p;
  while (p < end && *p) ++p;
  std::string_view r(reinterpret_cast<const char*>(s), size_t(p - s));
  if (p < end) ++p;
  return r;
}

// Texts compare by code point: a character beyond U+FFFF (a surrogate pair)
// sorts after every other one, as the player's UTF-8 texts do.
int CodePointOrder(const std::u16string& a, const std::u16string& b);
bool NamesEqual(std::string_view a, std::string_view b);
// The global function String, Number or Boolean that a class token read by
// name stands for (null for any other value).
SObjectInstance* ConversionOfToken(SScriptEngine* e, const SValue& v);
SSpriteThread* ClipOfThis(SObjectInstance* self);
bool StrictlyEqual(const SValue& a, const SValue& b);
std::pair<std::string, SValue>* FindLocal(SCallFrame* frame, std::string_view name);
void DefineOwnLocal(SCallFrame* frame, const std::string& name, SValue value, bool assign);
bool IsInstanceOf(SScriptEngine* e, const SValue& obj, const SValue& ctor);
bool NamesWord(const std::vector<uint8_t>& code, const std::vector<std::string>& constants, std::string_view word);
// Names a with object can answer: paths and `this` resolve as anywhere else.
bool ScopedName(std::string_view name);
bool WithObjectGet(SPlayer* p, SObjectInstance* o, std::string_view name, SValue& out);
bool FromClipPrototype(SScriptEngine* e, std::string_view name, SValue& out, SObjectInstance* view = nullptr);
bool KeyMember(SScriptEngine* e, std::string_view name, int version, SValue& out);
SObjectInstance* FindInWithScopes(SPlayer* p, SCallFrame* frame, std::string_view name, SValue& out);
// A branch to `dest` (a position in the entry's list); see actions.cpp.
void Branch(SActionEntry& entry, SCallFrame& frame, int64_t dest, uint32_t& jumpTo, bool& endList);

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

// One list's run as its actions see it. The loop sets the action's code,
// operands and targets before each handler runs; a handler leaves where the
// list goes on (jumpTo, endList), and a return's value.
struct SActionStep {
  SActionStep(SActionContext& context, SCallFrame* frame, SActionEntry* entry);

  SActionContext& context;
  SPlayer* const p;
  SScriptEngine* const e;
  Stack st;
  const int version;
  const bool utf8;
  SCallFrame* const frame;
  SActionQueue* const queue;
  SActionEntry* entry;
  std::vector<SValue>& registers;
  std::vector<bool>& registersSet;
  bool& callPending;
  std::vector<SUrlRequest>& urls;
  SValue returnValue;
  bool returned = false;
  int skip = 0;

  // The action being run and the list it is in.
  int code = 0;
  uint32_t len = 0;
  uint32_t opLen = 0;
  const uint8_t* ops = nullptr;
  const uint8_t* opsEnd = nullptr;
  uint32_t next = 0;
  SSpriteThread* clip = nullptr;
  SSpriteThread* target = nullptr;
  // Without a current target, names resolve from the root movie.
  SPlacedObject* scope = nullptr;
  // Where the list goes on.
  uint32_t jumpTo = 0;
  bool endList = false;

  SSpriteThread* FindClip(const std::string& text);
  SPlacedObject* FindObject(const std::string& text);
  bool CallOrConstruct(int code, SSpriteThread* clip, SSpriteThread* target, SActionEntry* entry);
  void QueueUrlRequest(const std::string& url, const std::string& t, int flags, SSpriteThread* target,
                       SSpriteThread* clip);

  // Runs the current action; a code without a handler does nothing.
  void Run() {
    if (const Handler h = kHandlers[size_t(code)]) (this->*h)();
  }

  // action_timeline.cpp
  void NextFrame();
  void PreviousFrame();
  void Play();
  void Stop();
  void GotoFrame();
  void WaitForFrame();
  void GoToLabel();
  void ToggleQuality();
  void StopSounds();
  void GetProperty();
  void SetProperty();
  void CloneSprite();
  void RemoveSprite();
  void StartDrag();
  void EndDrag();
  void SetTarget();
  void Trace();
  void GetURL();
  void GetURL2();
  void WaitForFrame2();
  void Call();
  void GotoFrame2();
  void TargetPath();
  // action_values.cpp
  void Add();
  void Subtract();
  void Multiply();
  void Divide();
  void Equals();
  void Less();
  void And();
  void Or();
  void Not();
  void ToInteger();
  void Pop();
  void RandomNumber();
  void GetTime();
  void StringCompare();
  void StringAdd();
  void StringLength();
  void StringExtract();
  void CharToAscii();
  void AsciiToChar();
  void Push();
  void Modulo();
  void TypeOf();
  void Add2();
  void LessOrGreater();
  void Equals2();
  void ToNumber();
  void ToString();
  void PushDuplicate();
  void StackSwap();
  void Increment();
  void Decrement();
  void InstanceOf();
  void CastOp();
  void BitOperation();
  void StrictEquals();
  // action_names.cpp
  void GetVariable();
  void Enumerate();
  void GetMember();
  void SetOrDefineVariable();
  void Delete2();
  void Delete();
  void SetMember();
  void StoreRegister();
  void ConstantPool();
  // action_flow.cpp
  void Jump();
  void If();
  void CallFunctionOrMethod();
  void Return();
  void ImplementsOp();
  void Extends();
  void DefineFunction();
  void Try();
  void Throw();
  void With();

  using Handler = void (SActionStep::*)();
  static const std::array<Handler, 256> kHandlers;
};

}  // namespace actionrun
