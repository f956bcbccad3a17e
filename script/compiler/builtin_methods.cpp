// The dispatcher of built-in methods: obj.name(args) where the name is a
// Math, Key, string, Array, Date or movie-clip method. From SWF 5 most are
// method calls; below SWF 5 a clip's methods become the global forms run
// with the clip as the current timeline.
#include "model/util/target_paths.h"
#include "script/compiler/builtin_calls.h"
#include "script/compiler/builtin_emitter.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_nodes.h"

namespace {

// Turns one method call on an object into SWF actions, choosing the form by object name, method
// name and player version. EmitBuiltinMethodCall tests the names in a fixed order and the first
// match wins: Math, String, Timer and Key by object, then string, array and date names on any
// object, then the clip methods. From SWF 5 a branch mostly ends in GenericMethodCall. Below it, a
// branch runs the global form with the clip current, or addresses the clip by its target. What no
// branch claims becomes a plain method call, or a frame call below SWF 5.
constexpr int kMethodLoadTarget = 64;
// Flag bits combined with the send method in the low bits of the ActionGetURL2 operand: GET with
// both flags is 1 | 64 | 128 = 193.
constexpr int kMethodLoadVariables = 128;

// The generic method call on the object (a node, or a path).
int GenericMethodCall(CScriptCompileContext& ctx, const CString& path, CScript* object, const CString& name,
                      const CScriptNodeArray& args) {
  // The call takes the name, the object, the argument count and then the first argument from the
  // top of the stack, so all are pushed in reverse: obj.f(a, b) pushes b, a, 2, obj and the name
  // f.
  BuiltinEmitter e(ctx);
  for (size_t i = args.size(); i-- > 0;) e.Value(args[i]);
  e.Int(LONG(args.size()));
  e.n += EmitTargetValue(ctx, path, object);
  e.Str(name);
  e.Act(&CSwf::ActionCallMethod);
  return FinishBuiltin(ctx, e.n, true);
}

// One-argument method calls on the object, the results of all but the last
// popped (a Date setter given several fields).
int SplitMethodCalls(CScriptCompileContext& ctx, const CString& path, CScript* object,
                     std::initializer_list<const char16_t*> names, const CScriptNodeArray& args) {
  BuiltinEmitter e(ctx);
  size_t i = 0;
  for (const char16_t* name : names) {
    // Names without an argument are dropped: setHours(10, 30) becomes setHours(10) and
    // setMinutes(30), and the seconds are not touched.
    if (i >= args.size()) break;
    // Each call leaves a result; popping the earlier one keeps a single value for the whole
    // sequence.
    if (i > 0) e.Act(&CSwf::ActionPop);
    e.n += GenericMethodCall(ctx, path, object, name, CScriptNodeArray{args[i]});
    ++i;
  }
  return FinishBuiltin(ctx, e.n, true);
}

// lowest and highest are inclusive limits of the argument count.
struct DateMethod {
  const char16_t* name;
  int lowest, highest;
};

const DateMethod kDateMethods[] = {
    {u"getDate", 0, 0},           {u"getDay", 0, 0},           {u"getFullYear", 0, 0},
    {u"getHours", 0, 0},          {u"getMilliseconds", 0, 0},  {u"getMinutes", 0, 0},
    {u"getMonth", 0, 0},          {u"getSeconds", 0, 0},       {u"getTime", 0, 0},
    {u"getTimezoneOffset", 0, 0}, {u"getUTCDate", 0, 0},       {u"getUTCDay", 0, 0},
    {u"getUTCFullYear", 0, 0},    {u"getUTCHours", 0, 0},      {u"getUTCMilliseconds", 0, 0},
    {u"getUTCMinutes", 0, 0},     {u"getUTCMonth", 0, 0},      {u"getUTCSeconds", 0, 0},
    {u"getYear", 0, 0},           {u"setTime", 0, 1},          {u"setDate", 1, 1},
    {u"setMilliseconds", 1, 1},   {u"setUTCDate", 1, 1},       {u"setUTCMilliseconds", 1, 1},
    {u"setYear", 1, 1},           {u"setMonth", 1, 2},         {u"setUTCMonth", 1, 2},
    {u"setUTCSeconds", 1, 2},     {u"setSeconds", 1, 2},       {u"setFullYear", 1, 3},
    {u"setUTCFullYear", 1, 3},    {u"setUTCMinutes", 1, 3},    {u"setMinutes", 1, 3},
    {u"setUTCHours", 1, 4},       {u"setHours", 1, 4},
};

// The names that compile as the global function whatever the object.
const char16_t* const kGlobalOnly[] = {
    u"sceneFrameLoaded", u"fscommand",        u"fscommand2",       u"gotoSceneAndPlay", u"gotoSceneAndStop",
    u"javascript",       u"mailto",           u"mailTo",           u"nextSceneAndPlay", u"nextSceneAndStop",
    u"nextScene",        u"prevSceneAndPlay", u"prevSceneAndStop", u"prevScene",        u"stopAllSounds",
    u"toggleHighQuality", u"unloadMovieNum"};

}  // namespace

// Object may be null, and then path has to name the receiver. Returns the count of what was
// emitted. A wrong argument count caught by countIs is reported and returns 0, and nothing is
// emitted when ctx.mode is not 0.
int EmitBuiltinMethodCall(CScriptCompileContext& ctx, const CScript& call, const CString& path, CScript* object,
                          const CString& name, const CScriptNodeArray& args) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return 0;
  // A path alone names its object like a variable would.
  CScriptHandle pathNode;
  // pathNode holds the node made here, so it has to stay in scope for as long as object is used.
  // After this block object is not null.
  if (!object) {
    pathNode = CScriptHandle(new CScript_Variable(path));
    object = pathNode.GetPointer();
  }
  // A computed object has no name here, so it does not match Math, Key, String or Timer below.
  const CString objectName = !path.IsEmpty() ? path : object->IsIdentifier() ? object->GetName() : CString();
  const int count = int(args.size());
  const int version = ctx.Version();
  const bool swf5 = version >= 5;
  auto is = [&](const char16_t* builtin) { return BuiltinNameIs(ctx, name, builtin); };
  auto objectIs = [&](const char16_t* builtin) { return BuiltinNameIs(ctx, objectName, builtin); };
  // The call counts in an emitter of its own and its result is returned directly, so a branch may
  // use generic only while nothing has gone into e.
  auto generic = [&](const CString& called) { return GenericMethodCall(ctx, path, object, called, args); };
  // On a wrong count the report and GiveNoValue are already done here; the branch just returns 0.
  auto countIs = [&](int lowest, int highest) {
    if (CheckArgumentCount(ctx, name, lowest, highest, count, call)) return true;
    GiveNoValue(ctx);
    return false;
  };
  BuiltinEmitter e(ctx);
  auto value = [&] { return FinishBuiltin(ctx, e.n, true); };
  auto none = [&] { return FinishBuiltin(ctx, e.n, false); };
  // The body counts in its own emitter and returns that count, which reaches e only through this
  // sum. Adding to e inside the body as well would count the code twice.
  auto current = [&](auto&& body) { e.n += EmitWithTargetCurrent(ctx, path, object, body); };
  // The method called on the object with its URL argument unescaped.
  auto urlMethodCall = [&] {
    // No argument count is pushed here, so EmitUrlArguments has to leave it on top of the
    // arguments, where the method call expects it below the object.
    e.n += EmitUrlArguments(ctx, args);
    e.n += EmitTargetValue(ctx, path, object);
    e.Str(name);
    e.Act(&CSwf::ActionCallMethod);
    return FinishBuiltin(ctx, e.n, true);
  };

  // Math.sin(x) compiles through the same path as a bare sin(x); the object is not passed on.
  if (objectIs(u"Math") && IsMathFunctionName(ctx, name)) return EmitBuiltinFunctionCall(ctx, call, name, args);
  if (objectIs(u"Math") && IsMathOnlyFunctionName(ctx, name)) return EmitMathOnlyFunction(ctx, call, name, args);
  if ((objectIs(u"String") && is(u"fromCharCode")) || (objectIs(u"Timer") && is(u"ticks")))
    return EmitBuiltinFunctionCall(ctx, call, name, args);
  if (objectIs(u"Key") && BuiltinNameIn(ctx, name, {u"isDown", u"isToggled", u"getCode", u"getAscii"}))
    return EmitKeyMethod(ctx, call, *object, name, args);
  // From here on the method name alone decides, whatever the object is. A name that belongs to
  // both strings and arrays goes to the string form.
  if (IsStringMethodName(ctx, name)) return EmitStringMethod(ctx, call, *object, name, args);
  if (IsArrayMethodName(ctx, name)) return EmitArrayMethod(ctx, call, *object, name, args);
  for (const DateMethod& d : kDateMethods) {
    if (!is(d.name)) continue;
    if (!countIs(d.lowest, d.highest)) return 0;
    // The count is tested first, so a wrong count is reported in every version, and the refusal
    // below SWF 5 only when the count is right.
    if (!swf5) {
      ReportBuiltinRefused(ctx, 8835, 8811, call);
      return GiveNoValue(ctx);
    }
    // countIs has already capped the count at the number of names in each of these lists, so no
    // argument is lost. The other setters with several fields, such as setMonth or the UTC ones,
    // pass them in one call.
    if (count >= 2 && is(u"setSeconds")) return SplitMethodCalls(ctx, path, object, {name, u"setMilliseconds"}, args);
    if (count >= 2 && is(u"setMinutes"))
      return SplitMethodCalls(ctx, path, object, {name, u"setSeconds", u"setMilliseconds"}, args);
    if (count >= 2 && is(u"setHours"))
      return SplitMethodCalls(ctx, path, object, {name, u"setMinutes", u"setSeconds", u"setMilliseconds"}, args);
    return generic(name);
  }
  if (is(u"toString")) {
    if (swf5) {
      // Only a Number takes an argument here, as in n.toString(16).
      if (count > 0 && !IsOfType(*object, &ctx, u"Number")) {
        ReportArgumentCountRange(ctx, name, 0, 1, count, call);
        return GiveNoValue(ctx);
      }
      return generic(name);
    }
    if (!countIs(0, 0)) return 0;
    // Below SWF 5 there is no method to call, so the value itself is the result.
    e.Value(*object);
    return value();
  }
  if (is(u"getBytesLoaded") || is(u"getBytesTotal")) {
    if (!countIs(0, 0)) return 0;
    if (swf5) return generic(name);
    e.n += EmitTargetExpression(ctx, path, object);
    // SWF 4 has no byte counts to ask for. In the player's numbering property 12 is _framesloaded
    // and 5 is _totalframes, so frames stand in for bytes.
    e.n += e.w.ActionPushIntAsFloat(is(u"getBytesLoaded") ? 12 : 5);
    e.Act(&CSwf::ActionGetProperty);
    return value();
  }
  if (is(u"getProperty")) {
    if (!countIs(1, 1)) return 0;
    CScript& property = *args[0];
    // The property number is written into the code at compile time, so the argument must be a
    // property name; any other expression gets -1 and is refused.
    const int index = property.IsProperty() ? static_cast<CScript_Property&>(property).GetPropertyIndex() : -1;
    if (index < 0) {
      ReportBuiltinExpecting(ctx, 8824, QuoteScriptText(property.GetText(), kQuoteLimitTwo), call);
      return GiveNoValue(ctx);
    }
    e.n += EmitTargetExpression(ctx, path, object);
    e.n += e.w.ActionPushIntAsFloat(index);
    e.Act(&CSwf::ActionGetProperty);
    return value();
  }
  if (is(u"isNearThis")) {
    if (!countIs(0, 2)) return 0;
    CScript* x = count >= 1 ? args[0].GetPointer() : nullptr;
    CScript* y = count >= 2 ? args[1].GetPointer() : nullptr;
    // The last argument is false only when a single distance is given; then y is null. With none
    // or two it is true.
    return EmitProximityTest(ctx, object, nullptr, x, y, count != 1);
  }
  if (is(u"isNearTarget")) {
    if (!countIs(1, 3)) return 0;
    CScript* x = count >= 2 ? args[1].GetPointer() : nullptr;
    CScript* y = count >= 3 ? args[2].GetPointer() : nullptr;
    // The target takes the first place, so each count is one higher than in isNearThis:
    // isNearTarget(t, 50) has x = 50, a null y and false.
    return EmitProximityTest(ctx, object, args[0].GetPointer(), x, y, count != 2);
  }
  if (is(u"percentLoaded") || is(u"getPercentLoaded")) {
    if (!countIs(0, 0)) return 0;
    // Computes 100 * loaded / total, adds 0.5 and cuts to a whole number: 2 of 3 gives 66.67 + 0.5
    // = 67.17, so 67. The 100 lies beneath, so the first pass multiplies and the second divides.
    e.Int(100);
    for (int part = 0; part < 2; ++part) {
      if (swf5) {
        e.Int(0);
        e.n += EmitTargetValue(ctx, path, object);
        e.Str(part == 0 ? u"getBytesLoaded" : u"getBytesTotal");
        e.Act(&CSwf::ActionCallMethod);
      } else {
        e.n += EmitTargetExpression(ctx, path, object);
        e.n += e.w.ActionPushIntAsFloat(part == 0 ? 12 : 5);
        e.Act(&CSwf::ActionGetProperty);
      }
      e.Act(part == 0 ? &CSwf::ActionMultiply : &CSwf::ActionDivide);
    }
    e.Num(0.5);
    e.Act(&CSwf::ActionAdd);
    e.Act(&CSwf::ActionToInteger);
    return value();
  }
  if (is(u"frameLoaded")) {
    if (!countIs(1, 1)) return 0;
    CScript& frame = *args[0];
    // The test compares frame numbers, so an argument known to be a String is refused at compile
    // time.
    if (GetStaticTypeName(frame, &ctx) == u"String") {
      ReportBuiltinExpecting(ctx, 8805, QuoteScriptText(frame.GetText(), kQuoteLimitTwo), call);
      return GiveNoValue(ctx);
    }
    if (swf5) {
      e.n += EmitTargetValue(ctx, path, object);
      // Register 0 keeps the clip for addTotal, so the object is evaluated only once.
      e.StoreKeep(0);
      e.n += e.w.ActionPushIntAsFloat(12);
      e.Act(&CSwf::ActionGetProperty);
      e.Value(frame);
      auto addTotal = [&] {
        e.Reg(0);
        e.n += e.w.ActionPushIntAsFloat(5);
        e.Act(&CSwf::ActionGetProperty);
        e.Act(&CSwf::ActionAdd);
      };
      double number = 0;
      if (ConstantNumberOf(ctx, frame, number)) {
        if (number < 0 && number == double(LONG(number))) addTotal();
      } else {
        // The test uses up the copy, so the frame number is still on the stack afterwards. The
        // jump skips addTotal when that number is not below 0.
        e.Act(&CSwf::ActionPushDuplicate);
        e.Int(0);
        e.Act(&CSwf::ActionLess);
        e.Act(&CSwf::ActionNot);
        const LONG skip = e.If();
        addTotal();
        e.Here(skip);
      }
      // Not less means loaded >= frame: with 5 frames loaded, frame 5 gives true and frame 6
      // false.
      e.Act(&CSwf::ActionLess);
      e.Act(&CSwf::ActionNot);
      return value();
    }
    // The global form with the clip current; the result through register 0.
    e.Prepare(0);
    current([&] {
      // The nested call has to leave a value for the store into register 0, even when the script
      // ignores the result. The flag is put back afterwards, because the rest of the compilation
      // still reads the caller's wish.
      const bool wanted = ctx.valueWanted;
      ctx.valueWanted = true;
      int n = EmitBuiltinFunctionCall(ctx, call, u"frameLoaded", args);
      ctx.valueWanted = wanted;
      n += ctx.writer->ActionStoreRegisterAndPop(0);
      return n;
    });
    e.Reg(0);
    return value();
  }
  if (is(u"createEmptySprite") || is(u"createEmptyMovieClip")) {
    if (!countIs(2, 2)) return 0;
    if (version < 6) {
      ReportBuiltinRefused(ctx, 8835, 8817, call);
      return GiveNoValue(ctx);
    }
    // Both spellings compile to the player's own method name.
    return generic(u"createEmptyMovieClip");
  }
  if (is(u"duplicateSprite") || is(u"duplicateMovieClip")) {
    if (!countIs(2, version >= 6 ? 3 : 2)) return 0;
    const CString called = u"duplicateMovieClip";
    // From SWF 6 the player's method returns the new clip itself. In SWF 5 it does not, so the
    // plain call is enough only when no value is wanted.
    if (swf5 && (!ctx.valueWanted || version >= 6)) return generic(called);
    if (version == 5) {
      // SWF 5 looks the new clip up by name after the call. The name is computed once and doubled;
      // pushing the depth and swapping leaves name, depth, name, so the call uses the upper two.
      // The name left over goes to register 1 and the source clip is in register 0, so the result
      // is the member of that name in the source's _parent.
      e.Value(args[0]);
      e.Act(&CSwf::ActionPushDuplicate);
      for (size_t i = args.size(); i-- > 1;) {
        e.Value(args[i]);
        e.Act(&CSwf::ActionStackSwap);
      }
      e.Int(count);
      e.n += EmitTargetValue(ctx, path, object);
      e.StoreKeep(0);
      e.Str(called);
      e.Act(&CSwf::ActionCallMethod);
      e.Act(&CSwf::ActionPop);
      e.StorePop(1);
      e.Reg(0);
      e.Str(u"_parent");
      e.Act(&CSwf::ActionGetMember);
      e.Reg(1);
      e.Act(&CSwf::ActionGetMember);
      return value();
    }
    // SWF 4: the global clone with this clip as the source.
    CScriptNodeArray global;
    // The source becomes the first argument, so clip.duplicateMovieClip(name, depth) turns into
    // duplicateMovieClip(clip, name, depth).
    global.push_back(CScriptHandle(object));
    global.insert(global.end(), args.begin(), args.end());
    return EmitBuiltinFunctionCall(ctx, call, called, global);
  }
  if (is(u"getURL")) {
    if (!countIs(1, 3)) return 0;
    if (swf5) return urlMethodCall();
    int code = 0;
    if (!GetCheckedURLMethodCode(ctx, call, count == 3 ? args[2].GetPointer() : nullptr, code)) return GiveNoValue(ctx);
    current([&] {
      BuiltinEmitter inner(ctx);
      inner.Value(args[0]);
      if (count >= 2) {
        inner.Value(args[1]);
      } else {
        // The action takes an address and a target from the stack in any case, so a missing target
        // still needs a value.
        inner.Str(CString());
      }
      inner.n += inner.w.ActionGetURL2(code);
      return inner.n;
    });
    return none();
  }
  if (is(u"getURLGet") || is(u"getURLPost")) {
    if (!countIs(1, 2)) return 0;
    const bool get = is(u"getURLGet");
    if (swf5) {
      // The send method is the third argument of the player's getURL and is pushed first. Without
      // a target, undefined fills the second place, so the count stays at 3.
      e.Str(get ? u"GET" : u"POST");
      if (count == 2) {
        e.Value(args[1]);
      } else {
        e.n += e.w.ActionPushUndefined();
      }
      e.n += EmitUnescapedUrl(ctx, *args[0]);
      e.Int(3);
      e.n += EmitTargetValue(ctx, path, object);
      e.Str(u"getURL");
      e.Act(&CSwf::ActionCallMethod);
      return value();
    }
    current([&] {
      BuiltinEmitter inner(ctx);
      inner.Value(args[0]);
      if (count == 2) {
        inner.Value(args[1]);
      } else {
        inner.Str(CString());
      }
      inner.n += inner.w.ActionGetURL2(get ? 1 : 2);
      return inner.n;
    });
    return none();
  }
  if (is(u"gotoAndPlay") || is(u"gotoAndStop")) {
    if (swf5) return generic(name);
    if (!countIs(1, 1)) return 0;
    CScript& frame = *args[0];
    CString known;
    double number = 0;
    const bool constNumber = ConstantNumberOf(ctx, frame, number) && frame.IsNumberLiteral();
    const bool negative = constNumber && number < 0;
    // A frame written as a literal on a clip whose path is known is joined into one text at
    // compile time. A negative one cannot be, since the clip's total is only known at run time.
    if (GetStaticTargetPath(ctx, path, object, known) && frame.IsLiteral() && !negative) {
      CQJValue v;
      Evaluate(frame, v, &ctx);
      e.Str(MakeRelativeTargetPath(known) + u":" + v.ToString());
    } else {
      // Builds the text clip:frame on the stack; the final string addition below appends whichever
      // frame value was pushed.
      e.n += EmitTargetExpression(ctx, path, object);
      e.Str(u":");
      e.Act(&CSwf::ActionStringAdd);
      if (negative) {
        e.n += EmitTargetExpression(ctx, path, object);
        e.n += e.w.ActionPushIntAsFloat(5);
        e.Act(&CSwf::ActionGetProperty);
        // Negative frames count from the end: in a clip of 20 frames, -1 gives 20 + (-1 + 1) = 20,
        // the last one, and -3 gives 18.
        e.Num(number + 1);
        e.Act(&CSwf::ActionAdd);
      } else {
        e.Value(frame);
      }
      e.Act(&CSwf::ActionStringAdd);
    }
    e.n += e.w.ActionGotoFrame2(is(u"gotoAndPlay"));
    return none();
  }
  const bool loadMovie = is(u"loadMovie"), loadVariables = is(u"loadVariables");
  const bool loadNum = is(u"loadMovieNum") || is(u"loadVariablesNum");
  const bool loadTarget = is(u"loadMovieTarget") || is(u"loadVariablesTarget");
  if (loadMovie || loadVariables || loadNum || loadTarget) {
    // loadMovie and loadVariables need only the address, the other forms a level or target as
    // well. One more argument than that is the send method, and it always comes last.
    const int lowest = loadMovie || loadVariables ? 1 : 2;
    if (!countIs(lowest, lowest + 1)) return 0;
    if (swf5 && (loadMovie || loadVariables)) return urlMethodCall();
    int code = 0;
    CScript* method = count == lowest + 1 ? args[size_t(count - 1)].GetPointer() : nullptr;
    if (!GetCheckedURLMethodCode(ctx, call, method, code)) return GiveNoValue(ctx);
    int flags = 0;
    if (loadMovie) flags = kMethodLoadTarget;
    if (loadVariables || is(u"loadVariablesTarget")) flags = kMethodLoadTarget | kMethodLoadVariables;
    if (is(u"loadVariablesNum")) flags = kMethodLoadVariables;
    current([&] {
      BuiltinEmitter inner(ctx);
      inner.n += EmitUnescapedUrl(ctx, *args[0]);
      // These two load into the clip itself, which is the current timeline here, so no other
      // target is named. The Num forms turn their second argument into a level name instead.
      if (loadMovie || loadVariables) {
        inner.Str(CString());
      } else if (loadNum) {
        inner.n += EmitLevelString(ctx, *args[1]);
      } else {
        inner.Value(args[1]);
      }
      inner.n += inner.w.ActionGetURL2(code | flags);
      return inner.n;
    });
    return none();
  }
  if (is(u"print") || is(u"printAsBitmap")) {
    if (!countIs(0, 1)) return 0;
    CString url;
    // The address is made up at compile time, so a failure ends the call before anything is
    // emitted.
    if (!MakePrintUrl(ctx, call, is(u"printAsBitmap"), count ? args[0].GetPointer() : nullptr, url))
      return GiveNoValue(ctx);
    e.Str(url);
    e.n += EmitTargetProperty(ctx, path, object);
    e.n += e.w.ActionGetURL2(0);
    return none();
  }
  const bool next = is(u"nextFrameAndPlay") || is(u"nextFrameAndStop") || is(u"nextFrame");
  const bool prev = is(u"prevFrameAndPlay") || is(u"prevFrameAndStop") || is(u"prevFrame");
  if (next || prev) {
    if (!countIs(0, 0)) return 0;
    if (!swf5) return EmitBuiltinCallInTarget(ctx, call, path, object, name, args);
    const CString step = next ? u"nextFrame" : u"prevFrame";
    e.Int(0);
    e.n += EmitTargetValue(ctx, path, object);
    // The player has no single method for stepping and playing, so two calls are made, with the
    // clip kept in register 0 for the second. The step alone already stops the clip, so the
    // AndStop names need nothing more.
    if (is(u"nextFrameAndPlay") || is(u"prevFrameAndPlay")) {
      e.StoreKeep(0);
      e.Str(step);
      e.Act(&CSwf::ActionCallMethod);
      e.Act(&CSwf::ActionPop);
      e.Int(0);
      e.Reg(0);
      e.Str(u"play");
    } else {
      // Both branches leave an argument count of 0, the object and a method name on the stack for
      // the shared call below.
      e.Str(step);
    }
    e.Act(&CSwf::ActionCallMethod);
    return value();
  }
  if (is(u"play") || is(u"stop")) {
    if (swf5) return generic(name);
    if (!countIs(0, 0)) return 0;
    return EmitBuiltinCallInTarget(ctx, call, path, object, name, args);
  }
  if (is(u"stopDrag")) {
    if (swf5) return generic(name);
    if (!countIs(0, 0)) return 0;
    // The player has only one drag at a time, so below SWF 5 the clip is not passed on.
    return EmitBuiltinFunctionCall(ctx, call, name, args);
  }
  if (is(u"removeSprite") || is(u"removeMovieClip")) {
    if (!countIs(0, 0)) return 0;
    if (swf5) return generic(u"removeMovieClip");
    e.n += EmitTargetExpression(ctx, path, object);
    e.Act(&CSwf::ActionRemoveSprite);
    return none();
  }
  if (is(u"skipFrameAndPlay") || is(u"skipFrameAndStop")) {
    if (!countIs(1, 1)) return 0;
    // Used in every version. Property 4 is the clip's _currentframe, so skipFrameAndPlay(3) at
    // frame 7 goes to clip:10. The numeric addition has to come before the last string addition,
    // or the offset would be joined on as text.
    e.n += EmitTargetExpression(ctx, path, object);
    e.Str(u":");
    e.Act(&CSwf::ActionStringAdd);
    e.n += EmitTargetExpression(ctx, path, object);
    e.n += e.w.ActionPushIntAsFloat(4);
    e.Act(&CSwf::ActionGetProperty);
    e.Value(args[0]);
    e.Act(&CSwf::ActionAdd);
    e.Act(&CSwf::ActionStringAdd);
    e.n += e.w.ActionGotoFrame2(is(u"skipFrameAndPlay"));
    return none();
  }
  if (is(u"startDrag") || is(u"startDragLocked") || is(u"startDragUnlocked") || is(u"startDragOptionalLock")) {
    const bool fixedLock = is(u"startDragLocked") || is(u"startDragUnlocked");
    const bool lockFlag = is(u"startDragLocked");
    const int lowest = fixedLock ? 0 : 1;
    // The four bounds are given together or not at all. The Locked and Unlocked names carry the
    // lock in the name, so their counts are 0 or 4; the others take 1 or 5.
    if (count != lowest && count != lowest + 4) {
      ReportArgumentCountRange(ctx, name, lowest, lowest + 4, count, call);
      return GiveNoValue(ctx);
    }
    const bool bounded = count == lowest + 4;
    if (swf5) {
      if (is(u"startDrag")) return generic(name);
      // Always startDrag(lock, left, top, right, bottom).
      if (fixedLock) {
        if (bounded) {
          // These names take left, right, top, bottom, while the player's method wants left, top,
          // right, bottom, here pushed last first. startDragLocked(0, 100, 20, 80) pushes 80, 100,
          // 20, 0 and then the lock.
          for (int i : {3, 1, 2, 0}) e.Value(args[size_t(i)]);
        }
        e.Bool(lockFlag);
        // The lock was not among the written arguments, so it adds one to the count; in the other
        // branch it is already included.
        e.Int(count + 1);
      } else {
        if (bounded) {
          for (int i : {4, 2, 3, 1}) e.Value(args[size_t(i)]);
        }
        e.Value(args[0]);
        e.Int(count);
      }
      e.n += EmitTargetValue(ctx, path, object);
      e.Str(u"startDrag");
      e.Act(&CSwf::ActionCallMethod);
      return value();
    }
    if (bounded) {
      // ActionStartDrag wants the bounds pushed as left, top, right, bottom, the reverse of the
      // method call above. startDrag has them in that order already; the other names have right
      // and top exchanged.
      static const int kStartDrag[] = {1, 2, 3, 4}, kFixedLock[] = {0, 2, 1, 3}, kOptionalLock[] = {1, 3, 2, 4};
      const int* order = fixedLock ? kFixedLock : is(u"startDragOptionalLock") ? kOptionalLock : kStartDrag;
      for (int k = 0; k < 4; ++k) e.Value(args[size_t(order[k])]);
      // This flag tells the action whether four bounds lie beneath it, so it has to match what was
      // pushed.
      e.Bool(true);
    } else {
      e.Bool(false);
    }
    if (fixedLock) {
      e.Bool(lockFlag);
    } else {
      e.Value(args[0]);
    }
    e.n += EmitTargetValue(ctx, path, object);
    e.Act(&CSwf::ActionStartDrag);
    return none();
  }
  if (is(u"unloadMovie")) {
    if (!countIs(0, 0)) return 0;
    if (swf5) return generic(name);
    // Loading an empty address into a clip unloads it, which is how SWF 4 does it.
    e.Str(CString());
    e.n += EmitTargetExpression(ctx, path, object);
    e.n += e.w.ActionGetURL2(kMethodLoadTarget);
    return none();
  }
  // These have to be tested before the SWF 5 fallback below, which would call them as methods of
  // the object. The object is not passed on.
  for (const char16_t* global : kGlobalOnly)
    if (is(global)) return EmitBuiltinFunctionCall(ctx, call, name, args);
  // An unclaimed name may be a method defined by the script, so from SWF 5 it is looked up at run
  // time and no argument count is checked. ActionCallMethod does not exist below SWF 5, so there
  // the name goes to the frame call.
  if (swf5) return generic(name);
  return EmitSwf4FrameCall(ctx, args, nullptr, name, path, object);
}
