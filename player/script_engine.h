// The script state of one player: the registry of script objects, the
// predefined objects, the value stack, the call frames, the interpreter's
// limits and the messages it reports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/display.h"
#include "player/script_object.h"
#include "player/script_text.h"
#include "player/script_value.h"

class SPlayer;
struct SPlacedObject;
struct SSpriteThread;

// Where the player's messages go: trace lines of the movie, and error and
// warning reports (counted errors may stop a preview through the host).
class SPlayerMessageSink {
 public:
  virtual ~SPlayerMessageSink() = default;
  // A Trace action's line, UTF-8.
  virtual void Trace(std::string_view text) = 0;
  // A run-time error or warning, UTF-8.
  virtual void Report(std::string_view text, bool isError, bool counted) = 0;
  // The player's own lines about what a movie asked for (FSCommands, URLs
  // loaded), UTF-8; not part of the movie's trace output.
  virtual void Message(std::string_view) {}
  // A run-time script error: `id` and `name` say which error it is (a host
  // reports it once per script place), `text` is its line and `where` what
  // follows it (the clip's path, a detail line).
  virtual void ScriptError(int id, std::string_view name, std::string_view text, std::string_view where,
                           bool counted) {
    (void)id;
    (void)name;
    Report(std::string(text) + std::string(where), true, counted);
  }
  // A message after which the movie's scripts stop whatever the answer (too
  // many actions).
  virtual void Fatal(std::string_view text) { Report(text, true, true); }
};

// An object a With action put on the scope chain, for the actions in
// [start, end) of the list that holds it.
struct SWithScope {
  SObjectInstance* object = nullptr;
  uint32_t start = 0;
  uint32_t end = 0;
};

// A try block of a list: its three parts [start, tryEnd), [tryEnd,
// catchEnd), [catchEnd, finallyEnd), where the caught value goes, and what
// runs now. A value thrown in the try or catch part that no catch takes is
// held while the finally part runs and thrown again after it.
struct STryBlock {
  uint32_t start = 0, tryEnd = 0, catchEnd = 0, finallyEnd = 0;
  bool hasCatch = false, hasFinally = false;
  bool catchInRegister = false;
  uint8_t catchRegister = 0;
  std::string catchName;
  enum EState { kTry, kCatch, kFinally } state = kTry;
  bool rethrow = false;
  SValue pending;
};

// One call frame: a queue of action lists with its target override, local
// variables and constant pool.
struct SCallFrame {
  SActionQueue own;
  SActionQueue* queue = &own;  // the first frame runs the display's queue
  bool functionBody = false;
  SSpriteThread* targetOverride = nullptr;
  bool overrideFlag = false;
  // The running function's variables (null outside functions).
  std::shared_ptr<SLocalScope> locals;
  std::vector<std::string> constants;
  // With scopes of the list running in this frame, innermost last.
  std::vector<SWithScope> withScopes;
  // Try blocks of the list running in this frame, innermost last.
  std::vector<STryBlock> tries;
};

// Predefined objects by index (the global object, prototypes, classes and
// every native method).
enum : int {
  kSpecialGlobal = 0,
  kSpecialObjectProto = 1,
  kSpecialFunctionProto = 2,
  kSpecialFunction = 3,
  kSpecialObject = 4,
  kSpecialMath = 11,
  kSpecialDate = 32,
  kSpecialArray = 71,
  kSpecialColor = 85,
  kSpecialStringNumberBoolean = 90,
  // The movie-clip class and its prototype: what scripts add to the
  // prototype every clip has.
  kSpecialMovieClip = 91,
  kSpecialMovieClipProto = 92,
  kSpecialCount = 93,
};

// The conversion functions String, Number and Boolean: native ids past the
// predefined objects, one function object each, so that a script can hold
// one in a variable and call it from there.
enum : int {
  kNativeString = 200,
  kNativeNumber = 201,
  kNativeBoolean = 202,
  kNativeStringFromCharCode = 203,
  // The data classes (XML, XMLNode, LoadVars, AsBroadcaster) take the ids
  // [kNativeDataFirst, kNativeDataEnd) (data_classes.h).
  kNativeDataFirst = 400,
  kNativeDataEnd = 500,
};

// Natives of the classes built past the predefined table: TextFormat (its
// constructor, getTextExtent, and a getter and a setter per member), Sound,
// and the host objects (ExternalInterface, ASnative).
enum : int {
  kNativeTextFormat = 600,
  kNativeTextFormatExtent = 601,
  kNativeTextFormatMembers = 610,  // getter 610 + 2k, setter 611 + 2k
  kNativeTextFieldMethods = 650,   // a text field's format methods as values
  kNativeTextFormatLast = 659,
  kNativeSound = 700,
  kNativeSoundLast = 739,
  kNativeHostFirst = 740,
  kNativeHostLast = 799,
};

// Error and message ids of the string table.
enum : int {
  kErrStringMember = 6146,
  kErrNumberMember = 6141,
  kErrBooleanMember = 6130,
  kErrNullMember = 6140,
  kErrUndefinedMember = 6147,
  kErrCannotFind = 6020,
  kErrNameClash = 6031,
  kErrFrameName = 6032,
  kErrNoFunction = 6014,
  kErrTooManyArgs = 6317,
  kErrUnknownClass = 6012,
  kErrNotSupported = 6186,
  kErrRecursion = 6165,
  kErrBadValue = 6117,
  kErrBadBase = 8505,
  kErrTargetNotFound = 6016,
  kErrTooManyActions = 7799,
  kErrTooDeep = 7798,
  kErrNoMovie = 6019,
  kErrLeadingSpaces = 6175,
  kErrVariableNotTarget = 6313,
  kErrReservedKeyword = 6139,
  kErrReservedMemberName = 6297,
  kErrNoMathSupport = 7538,
  kErrNoMouseSupport = 7539,
  kErrNoPhysicsSupport = 7540,
};

class SScriptEngine {
 public:
  explicit SScriptEngine(SPlayer* player);
  ~SScriptEngine();

  SPlayer* Player() const { return m_player; }
  int Version() const;
  bool Utf8() const { return Version() >= 6; }

  // Objects.
  SObjectInstance* NewObject(SObjectInstance* home = nullptr, bool withMethods = true);
  SObjectInstance* NewArray(std::vector<SValue> elements = {});
  // A function object that runs native `id` (a method or accessor of the
  // classes made past the predefined table).
  SObjectInstance* NewNativeFunction(int id);
  // The script view of a placed object (made on first need).
  SObjectInstance* ViewOf(SPlacedObject* object);
  SObjectInstance* ViewOfThread(SSpriteThread* thread);
  // A placed object goes away: its view forgets it.
  void ForgetDisplay(SPlacedObject* object);
  // A thread goes away: call frames and queues forget it (a list running
  // now finishes without it).
  void ForgetThread(SSpriteThread* thread);
  // The lists the interpreter is in the middle of, one per call frame.
  std::vector<const SActionEntry*> RunningEntries() const;
  SObjectInstance* Special(int index);
  size_t ObjectCount() const { return m_objects.size(); }

  // Conversions by the root movie's version.
  std::string ToText(const SValue& v);      // as text: objects give their text form
  std::string StoredText(const SValue& v);  // the value's own text (booleans "1", "" or "0")
  // As text by kind, as trace output and array elements write values: from
  // SWF 5 on undefined and null give their names.
  std::string KindText(const SValue& v);
  double ToNumber(const SValue& v);         // the number pop
  // What a condition or a not takes the value for: a number is true unless
  // it is 0 or NaN; an object (a function, a clip) is true without being
  // asked for its value; a text is true from SWF 7 on when it is not
  // empty, and before as the number it reads as.
  bool ToBoolean(const SValue& v);
  // An object as a plain value for arithmetic and comparison: the result of
  // its valueOf method (a clip stays itself). Other values are themselves.
  SValue ToPrimitive(const SValue& v);
  // Calls the object's method `name` without arguments; false when it has
  // none or scripts cannot run now (outside a run of the interpreter).
  bool CallMethodOf(SObjectInstance* o, std::string_view name, SValue& result);
  // Runs `f` on `o` with the arguments (a property's getter or setter, a
  // watch's callback); false outside a run of the interpreter or when the
  // call could not run.
  bool CallAccessor(SObjectInstance* o, SObjectInstance* f, std::vector<SValue>& args, SValue& result);
  bool LooseEquals(const SValue& a, const SValue& b);
  std::u16string ToWide(const SValue& v) { return EngineToWide(ToText(v), Utf8()); }
  // The UTF-16 units of a text the string methods index, worked out once
  // for the text and kept with it, so that a loop over its characters does
  // not convert it again on every call. The units never change while held (a
  // method's arguments may run scripts that convert other texts meanwhile).
  std::shared_ptr<const std::u16string> WideOf(const SText& text) { return text.Wide(Utf8()); }
  // The text's length as scripts count it (TextCharCount), kept as its units
  // are.
  int CharCountOf(const SText& text) { return text.CharCount(Utf8()); }
  // A text past kMaxText stops the run (as a joined text does) and is cut
  // there; false when it had to be cut.
  bool BoundText(std::string& text) { return text.size() <= kMaxText || CutText(text); }
  bool BoundText(SText& text) {
    if (text.size() <= kMaxText) return true;
    std::string cut = text.Release();
    CutText(cut);
    text = std::move(cut);
    return false;
  }
  SValue MakeBool(bool b) { return SValue::Boolean(b); }

  // Messages.
  void SetMessageSink(SPlayerMessageSink* sink) { m_sink = sink; }
  void TraceOutput(std::string_view engineText);
  void MessageOutput(std::string_view engineText);
  void ReportError(int id, std::string_view name, SPlacedObject* where);
  void ReportWarning(std::string_view text, SPlacedObject* where);
  // An error already worded (UTF-8).
  void ReportErrorText(std::string_view text, bool counted);
  void ReportTargetNotFound(std::string_view target, SPlacedObject* where);
  std::string MessageText(int id) const;
  int ErrorCount() const { return m_errorCount; }

  // Native functions (natives.cpp).
  bool CallNative(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name, bool construct,
                  std::vector<SValue>& args, SValue& result);
  std::string NativeText(SObjectInstance* o);
  // The data classes' natives (data_classes.cpp).
  bool CallDataNative(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name, bool construct,
                      std::vector<SValue>& args, SValue& result);
  // Calls `o`'s method `name` (a script or a native function) with the
  // arguments, from the host as from a native function; false when `o` has
  // no function of that name.
  bool CallMethodWith(SObjectInstance* o, std::string_view name, std::vector<SValue>& args, SValue& result);
  // A load of a file beside the movie for `o` (an XML or LoadVars object):
  // its text goes to the object's onData at the next frame step, undefined
  // when the file cannot be read or is no file of the movie's folder.
  void QueueDataLoad(SObjectInstance* o, std::string url);
  void ProcessDataLoads();
  // The listener lists of Key, Mouse and Stage (by their global names): a
  // broadcaster object each, no object for other names.
  SObjectInstance* TokenBroadcaster(std::string_view token);
  // Sends the message to the listeners of Key, Mouse or Stage; answers how
  // many listeners there were.
  size_t BroadcastToToken(std::string_view token, std::string_view message, std::vector<SValue> args = {});

  // The interpreter's shared state.
  std::vector<SValue> stack;
  std::vector<std::unique_ptr<SCallFrame>> frames;
  int depth = 0;
  int64_t actionCount = 0;   // of the top-level run, nested calls included
  int64_t actionLimit = 100000;
  bool runPermission = true;
  SRandom random;
  // The TextFormat and Sound classes the player made (what getTextFormat
  // and a clip's sounds make their objects of, whatever scripts rename).
  SObjectInstance* textFormatClass = nullptr;
  SObjectInstance* soundClass = nullptr;
  // A text field's format methods as function values (made once).
  std::vector<SObjectInstance*> textFieldMethods;
  // Sound objects whose started sound is to tell its end (onSoundComplete),
  // or whose load is to tell it failed (onLoad).
  std::vector<SObjectInstance*> soundsToNotify;
  // A value thrown and not yet caught: the lists it leaves end, up to a
  // try block that takes it or the end of the top-level run.
  bool throwing = false;
  SValue thrown;

  // Bounds against scripts that grow without end.
  static constexpr size_t kMaxStack = size_t(1) << 20;
  static constexpr size_t kMaxText = size_t(1) << 22;
  static constexpr size_t kMaxArray = size_t(1) << 20;
  static constexpr size_t kMaxObjects = size_t(1) << 21;

 private:
  // The native classes, each by its own ids (natives.cpp, natives_array.cpp,
  // natives_color.cpp, natives_date.cpp).
  bool NativeObject(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name, bool construct,
                    std::vector<SValue>& args, SValue& r);
  bool NativeConversion(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name, bool construct,
                        std::vector<SValue>& args, SValue& r);
  bool NativeMath(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name, bool construct,
                  std::vector<SValue>& args, SValue& r);
  bool NativeArray(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name, bool construct,
                   std::vector<SValue>& args, SValue& r);
  bool NativeColor(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name, bool construct,
                   std::vector<SValue>& args, SValue& r);
  bool NativeDate(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name, bool construct,
                  std::vector<SValue>& args, SValue& r);
  // Calls `f` on `o`, in the clip `o` is the view of (or the clip of the
  // function's home when `o` gives none and `homeClip` is set).
  bool CallOn(SObjectInstance* o, SObjectInstance* f, std::string_view name, std::vector<SValue>& args, SValue& result,
              bool homeClip = false);
  void BuildSpecials();
  void AddObjectMethods(SObjectInstance* o);
  void SetSpecialMember(SObjectInstance* o, std::string_view name, int index);
  // The global XML, XMLNode, LoadVars, AsBroadcaster and Selection.
  void InstallDataClasses();
  struct SDataLoad {
    SObjectInstance* target;
    std::string url;
  };
  std::vector<SDataLoad> m_dataLoads;
  SObjectInstance* m_tokenBroadcasters[3] = {};

  SPlayer* m_player;
  std::vector<std::unique_ptr<SObjectInstance>> m_objects;
  SObjectInstance* m_specials[kSpecialCount] = {};
  bool m_building = false;
  SPlayerMessageSink* m_sink = nullptr;
  int m_errorCount = 0;
  std::unique_ptr<SObjectInstance> m_overflow;
  bool CutText(std::string& text);
};
