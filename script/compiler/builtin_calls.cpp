// The call node: its static result type, whether it folds at compile time
// (a pure built-in of constant arguments), its value at compile time, and
// its emission: named calls through the dispatcher of global functions,
// obj.name(...) through the dispatcher of methods, any other called
// expression as a call of the value.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "components/values/qj_value.h"
#include "model/util/target_paths.h"
#include "script/compiler/builtin_calls.h"
#include "script/compiler/builtin_emitter.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_names.h"
#include "script/frontend/script_nodes.h"

namespace {

// The compile context decides when two names match, so tests for a built-in's name go through here
// and not through a plain ==.
bool NamesEqual(const CScriptCompileContext* ctx, const CString& a, const char16_t* b) {
  return ScriptNamesEqualInContext(a, CString(b), ctx);
}

bool NameInCallList(const CScriptCompileContext* ctx, const CString& name,
                    std::initializer_list<const char16_t*> list) {
  for (const char16_t* b : list)
    if (NamesEqual(ctx, name, b)) return true;
  return false;
}

// The gate for folding: EvaluateCall refuses a name that is not listed here, even if
// EvaluatePureBuiltin could compute it. A new entry also needs a branch there, or its calls stay
// unfolded. Functions whose result changes from run to run, such as random or getTimer, must stay
// out.
const std::initializer_list<const char16_t*> kPureBuiltins = {
    u"abs",    u"acos",        u"acosdeg",     u"approach",   u"asin",    u"asindeg",  u"atan",     u"atandeg",
    u"atan2",  u"atan2deg",    u"Boolean",     u"ceil",       u"charCodeAt", u"clamp", u"cos",      u"cosdeg",
    u"degrees", u"distance",   u"distancesq",  u"exp",        u"floor",   u"indexOf",  u"int",      u"isNaN",
    u"isFinite", u"lastIndexOf", u"length",    u"log",        u"log10",   u"max",      u"mblength", u"mbord",
    u"min",    u"Number",      u"ord",         u"parseFloat", u"parseInt", u"pow",     u"radians",  u"round",
    u"sign",   u"sin",         u"sindeg",      u"sqrt",       u"tan",     u"tandeg",   u"charAt",   u"chr",
    u"concat", u"fromCharCode", u"mbchr",      u"slice",      u"String",  u"substr",   u"substring", u"toLowerCase",
    u"toUpperCase", u"toString", u"trim",      u"trimLeft",   u"trimRight"};

// The called name and object of a call, as the constant test and the
// evaluation find them. False when there is none.
bool FindCalledName(const CScript_MethodCall& call, CScriptCompileContext* ctx, CString& name, CScript*& object) {
  // Stays null for a call by plain name. It can be set even when the function returns false, so
  // callers may use it only after true.
  object = nullptr;
  CScript* callee = call.GetOperand().GetPointer();
  if (callee->IsIdentifier()) {
    name = callee->GetName();
    return !name.IsEmpty();
  }
  // Without a context only plain names are resolved; the forms below may have to evaluate
  // constants in it.
  if (!ctx) return false;
  if (auto* dot = dynamic_cast<CScript_Dot*>(callee)) {
    object = dot->GetOperand().GetPointer();
    if (!dot->GetRight()->IsIdentifier()) return false;
    name = dot->GetRight()->GetName();
    return true;
  }
  if (auto* sub = dynamic_cast<CScript_Subscript*>(callee)) {
    // A constant key names the method just as a dot does: Math["abs"](-2) gives the name abs with
    // Math as the object.
    object = sub->GetOperand().GetPointer();
    if (!IsConstant(*sub->GetRight(), ctx)) return false;
    CQJValue key;
    EvaluateConstant(*sub->GetRight(), key, ctx);
    name = key.ToString();
    return true;
  }
  // Any other callee with a constant value is taken as the name of a function: ("a" + "bs")(-2) is
  // looked up as abs.
  if (!IsConstant(*callee, ctx)) return false;
  CQJValue v;
  EvaluateConstant(*callee, v, ctx);
  name = v.ToString();
  return true;
}

// Math and String before the dot only group functions and are no value to work on. Math.abs(-2) is
// therefore evaluated as abs(-2), while in "abc".charAt(1) the object is itself the text and must
// be constant.
bool IsMathOrStringObject(const CScriptCompileContext* ctx, const CScript* object) {
  return object && object->IsIdentifier() &&
         (NamesEqual(ctx, object->GetName(), u"Math") || NamesEqual(ctx, object->GetName(), u"String"));
}

// The value of a constant call; false when it has none.
bool EvaluateCall(const CScript_MethodCall& call, CScriptCompileContext* ctx, CQJValue& out) {
  if (!call.IsComplete()) return false;
  CString name;
  CScript* object = nullptr;
  if (!FindCalledName(call, ctx, name, object)) return false;
  // Tested before the arguments, so that a call which can never fold costs no evaluation of them.
  if (!IsPureBuiltinName(ctx, name)) return false;
  std::vector<CQJValue> values;
  for (const CScriptHandle& a : call.GetArguments()) {
    if (!IsConstant(*a, ctx)) return false;
    values.emplace_back();
    EvaluateConstant(*a, values.back(), ctx);
  }
  if (object && !IsMathOrStringObject(ctx, object)) {
    if (!IsConstant(*object, ctx)) return false;
    CQJValue self;
    EvaluateConstant(*object, self, ctx);
    return EvaluatePureBuiltin(ctx, name, &self, values, out);
  }
  return EvaluatePureBuiltin(ctx, name, nullptr, values, out);
}

// `o.m(...)`: a method named by its member, which the method dispatcher
// compiles.
bool IsMemberCallByName(CScript& callee) {
  auto* dot = dynamic_cast<CScript_Dot*>(&callee);
  return dot && dot->GetRight()->IsIdentifier();
}

int EmitExpressionCall(CScriptCompileContext& ctx, CScript_MethodCall& call, const CScriptNodeArray& args) {
  CScript* callee = call.GetOperand().GetPointer();
  // Tested on the callee as written, before parentheses are stripped further down: o.m() goes to
  // the method dispatcher, (o.m)() does not.
  if (IsMemberCallByName(*callee)) {
    auto* dot = static_cast<CScript_Dot*>(callee);
    return EmitBuiltinMethodCall(ctx, call, CString(), dot->GetOperand().GetPointer(), dot->GetRight()->GetName(),
                                 args);
  }
  if (ctx.mode != 0) return 0;
  if (ctx.Version() < 5) return EmitSwf4FrameCall(ctx, args, callee, CString(), CString(), nullptr);
  BuiltinEmitter e(ctx);
  // Arguments are pushed last to first, then their count, as the SWF call actions expect: f(a, b)
  // pushes b, a, 2 and then "f". The decrement inside the condition lets the unsigned index stop
  // properly at zero and skips the loop for an empty list.
  for (size_t i = args.size(); i-- > 0;) e.Value(args[i]);
  e.Int(LONG(args.size()));
  while (auto* paren = dynamic_cast<CScript_Paren*>(callee)) callee = paren->GetOperand().GetPointer();
  if (callee->IsIdentifier() && !callee->IsProperty() && callee->IsVariable()) {
    e.Str(callee->GetName());
    e.Act(&CSwf::ActionCallFunction);
  } else if (auto* sub = dynamic_cast<CScript_Subscript*>(callee)) {
    // The order matters: ActionCallMethod takes the method name from the top of the stack and the
    // object from below it.
    e.Value(sub->GetOperand());
    e.Value(sub->GetRight());
    e.Act(&CSwf::ActionCallMethod);
  } else if (auto* member = dynamic_cast<CScript_Dot*>(callee)) {
    e.Value(member->GetOperand());
    e.Value(member->GetRight());
    e.Act(&CSwf::ActionCallMethod);
  } else {
    // A value without a reference form (the result of another call): the
    // function itself is called, as a method without a name.
    e.Value(*callee);
    e.n += e.w.ActionPushUndefined();
    e.Act(&CSwf::ActionCallMethod);
  }
  return FinishBuiltin(ctx, e.n, true);
}

}  // namespace

// ---------------------------------------------------------------------------
// The node

CString GetCalledName(const CScript_MethodCall& self) {
  // Empty for an incomplete call and for a callee that is no plain identifier, o.m() included.
  // Emit_MethodCall relies on this to choose between the dispatcher of functions and
  // EmitExpressionCall.
  if (!self.IsComplete() || !self.m_operand->IsIdentifier()) return CString();
  return self.m_operand->GetName();
}

bool IsConstant_MethodCall(const CScript_MethodCall& self, CScriptCompileContext* ctx) {
  if (!self.IsComplete()) return false;
  for (const CScriptHandle& a : self.m_arguments)
    if (!IsConstant(*a, ctx)) return false;
  // The call is really evaluated and the value dropped: whether it folds can depend on argument
  // counts, argument values and the player rules, so no cheaper test would agree with
  // Evaluate_MethodCall.
  CQJValue v;
  return EvaluateCall(self, ctx, v);
}

void Evaluate_MethodCall(CScript_MethodCall& self, CQJValue& out, CScriptCompileContext* ctx) {
  // Reset first, so that a call that cannot be evaluated leaves a default value beside the
  // reported error.
  out = CQJValue();
  if (!self.IsComplete()) return;
  if (EvaluateCall(self, ctx, out)) return;
  ReportCannotEvaluate(nullptr, self.GetText());
}

CString GetStaticTypeName_MethodCall(const CScript_MethodCall& self, CScriptCompileContext* ctx) {
  const CString name = GetCalledName(self);
  // An empty type means unknown. Calls through an object end here too, because GetCalledName knows
  // only plain identifiers; the method names in the lists below match only when called without an
  // object.
  if (name.IsEmpty()) return CString();
  if (name == u"[") return u"Array";
  if (name == u"{") return u"Object";
  // For new the class is the first argument, and its reference text gives the type name; with no
  // argument the type is unknown.
  if (name == u"new") {
    return self.m_arguments.empty() || self.m_arguments[0].IsNull() ? CString()
                                                          : ScriptTypeName(GetReferenceText(*self.m_arguments[0]));
  }
  if (NamesEqual(ctx, name, u"getProperty"))
    return self.m_arguments.empty() ? CString() : GetStaticTypeName(*self.m_arguments.back(), ctx);
  if (NameInCallList(ctx, name,
                 {u"abs",      u"acos",       u"acosdeg",  u"approach",  u"asin",          u"asindeg",
                  u"atan",     u"atandeg",    u"atan2",    u"atan2deg",  u"chance",        u"clamp",
                  u"cos",      u"cosdeg",     u"degrees",  u"distance",  u"distancesq",    u"exp",
                  u"hitTest",  u"log",        u"log10",    u"max",       u"min",           u"Number",
                  u"parseFloat", u"percentLoaded", u"getPercentLoaded", u"pow", u"radians", u"random",
                  u"randomRange", u"round",   u"sin",      u"sindeg",    u"sqrt",          u"tan",
                  u"tandeg",   u"push",       u"unshift",  u"getDate",   u"getTime",       u"getTimezoneOffset",
                  u"getUTCDate"}))
    return u"Number";
  if (NameInCallList(ctx, name,
                 {u"ceil",        u"floor",        u"charCodeAt",     u"getBytesLoaded", u"getBytesTotal",
                  u"getDepth",    u"getTimer",     u"indexOf",        u"int",            u"lastIndexOf",
                  u"mbord",       u"ord",          u"parseInt",       u"randomInt",      u"sign",
                  u"getCode",     u"getAscii",     u"getDay",         u"getFullYear",    u"getHours",
                  u"getMilliseconds", u"getMinutes", u"getMonth",     u"getSeconds",     u"getUTCDay",
                  u"getUTCFullYear", u"getUTCHours", u"getUTCMilliseconds", u"getUTCMinutes", u"getUTCMonth",
                  u"getUTCSeconds", u"getYear"}))
    return u"int";
  if (NameInCallList(ctx, name, {u"length", u"mblength", u"ticks"})) return u"uint";
  if (NameInCallList(ctx, name,
                 {u"Boolean", u"frameLoaded", u"isNaN", u"isFinite", u"isNearTarget", u"isNearThis",
                  u"sceneFrameLoaded"}))
    return u"Boolean";
  if (NameInCallList(ctx, name,
                 {u"charAt", u"chr", u"fromCharCode", u"getVersion", u"mbchr", u"String", u"substr", u"substring",
                  u"targetPath", u"toString", u"toLowerCase", u"toUpperCase", u"trim", u"trimLeft", u"trimRight"}))
    return u"String";
  if (NameInCallList(ctx, name, {u"concat", u"slice"})) {
    // Both arrays and strings have these two, so the type follows the first argument: slice("abc",
    // 1) is a String. If that argument's type is neither, the result stays unknown.
    if (self.m_arguments.empty()) return CString();
    const CString first = GetStaticTypeName(*self.m_arguments[0], ctx);
    return first == u"Array" || first == u"String" ? first : CString();
  }
  return CString();
}

int Emit_MethodCall(CScript_MethodCall& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  if (ctx.mode != 0) {
    // Passes see every nested node (functions, flags of the navigation).
    int n = 0;
    const CString name = GetCalledName(self);
    // In a pass the dispatcher is called for what it does to the context. Its returned size is
    // left out of n, which adds up only the operand and the arguments visited next.
    if (!name.IsEmpty()) EmitBuiltinFunctionCall(ctx, self, name, self.m_arguments);
    n += EmitDiscard(*self.m_operand, ctx);
    for (const CScriptHandle& a : self.m_arguments) n += EmitDiscard(*a, ctx);
    return n;
  }
  const CString name = GetCalledName(self);
  // Member calls are exempt because the method dispatcher compiles them and no frame call arises.
  // A call such as list[0]() inside the body is what gets refused.
  if (name.IsEmpty() && ctx.inTargetBody && !IsMemberCallByName(*self.m_operand)) {
    // The frame call of SWF 4 would run in the with object's timeline,
    // where the called value means something else: refused.
    ReportBuiltinExpecting(ctx, 8827, QuoteScriptText(self.m_operand->GetText(), kQuoteLimitTwo), self);
    return GiveNoValue(ctx);
  }
  int n = !name.IsEmpty() ? EmitBuiltinFunctionCall(ctx, self, name, self.m_arguments)
                          : EmitExpressionCall(ctx, self, self.m_arguments);
  // After an error no value may be counted, whatever the emitter had set before it failed.
  if (!ctx.ok) ctx.valueCount = 0;
  return n;
}

// ---------------------------------------------------------------------------
// Compile-time values of the pure built-ins

bool IsPureBuiltinName(const CScriptCompileContext* ctx, const CString& name) {
  return NameInCallList(ctx, name, kPureBuiltins);
}

namespace {

constexpr double kCallDegreesPerRadian = 57.29577951308232;
constexpr double kCallRadiansPerDegree = 0.017453292519943295;

// Positions of the string functions: the integer, brought into [0, length].
int ClampPosition(double v, int length, bool fromEnd) {
  // NaN has to go first: it would pass both comparisons below unchanged, and converting it to int
  // is undefined. The limits are applied while v is still a double, so infinite or huge positions
  // are cut before the conversion. With length 5, -2 becomes 3 when counted from the end and 0
  // otherwise, and 9 becomes 5.
  if (std::isnan(v)) v = 0;
  v = std::trunc(v);
  if (fromEnd && v < 0) v += length;
  if (v < 0) v = 0;
  if (v > length) v = length;
  return int(v);
}

// Takes in the space and every control character below it, tabs and line ends included, but not
// the no-break space.
bool IsBlank(char16_t c) { return c < u'!'; }

CString TrimText(const CString& s, bool left, bool right) {
  int from = 0, to = s.GetLength();
  // Both scans stop where from meets to, so a text of blanks alone trims to an empty one without
  // reading past either end.
  if (left)
    while (from < to && IsBlank(s[from])) ++from;
  if (right)
    while (to > from && IsBlank(s[to - 1])) --to;
  return s.Mid(from, to - from);
}

bool EvaluateStringMethod(const CScriptCompileContext* ctx, const CString& name, const CString& s,
                          const std::vector<CQJValue>& a, CQJValue& out) {
  // The argument list holds only what follows the text, since "abc".charAt(1) and charAt("abc", 1)
  // both arrive here with s = "abc" and one argument. A false return means the call is not folded.
  const int length = s.GetLength();
  // A movie's player reads an undefined or null argument of a text method
  // in ways of its own (lastIndexOf(undefined) finds nothing): such calls
  // are left to it, and so is a character code read outside the text.
  const bool forMovie = CQJValue::PlayerRules() > 0;
  if (forMovie)
    for (const CQJValue& v : a)
      if (v.IsUndefined() || v.IsNull()) return false;
  // The fallback stands in for a missing argument only; one that is present but converts to NaN
  // comes through as NaN, and each method deals with that itself.
  auto num = [&](size_t i, double fallback) { return i < a.size() ? a[i].ToNumber() : fallback; };
  if (NamesEqual(ctx, name, u"charAt") || NamesEqual(ctx, name, u"charCodeAt")) {
    // A fraction is cut, so 1.9 reads index 1. NaN fails both comparisons below and counts as
    // outside the text.
    const double i = std::trunc(num(0, 0));
    const bool inside = i >= 0 && i < length;
    if (forMovie && !inside && NamesEqual(ctx, name, u"charCodeAt")) return false;
    if (NamesEqual(ctx, name, u"charAt")) {
      out = inside ? CQJValue(CString(s[int(i)])) : CQJValue(CString());
    } else {
      out = inside ? CQJValue(int(s[int(i)])) : CQJValue(std::numeric_limits<double>::quiet_NaN());
    }
    return true;
  }
  if (NamesEqual(ctx, name, u"concat")) {
    CString r = s;
    for (const CQJValue& v : a) r += v.ToString();
    out = CQJValue(r);
    return true;
  }
  if (NamesEqual(ctx, name, u"indexOf") || NamesEqual(ctx, name, u"lastIndexOf")) {
    if (a.empty()) return false;
    const CString t = a[0].ToString();
    if (NamesEqual(ctx, name, u"indexOf")) {
      const int from = ClampPosition(num(1, 0), length, false);
      out = CQJValue(s.Find(t, from));
    } else {
      // A start that is no number searches from the end.
      const double start = num(1, length);
      const int from = std::isnan(start) ? length : ClampPosition(start, length, false);
      int found = -1;
      // Starts no later than the last place where the searched text still fits. For "abcabc" and
      // "abc" without a start that is min(6, 3) = 3, a match at once; with start 2 the search
      // walks down to 0. A searched text longer than s gives a negative start, so the loop never
      // runs and the result is -1.
      for (int i = std::min(from, length - t.GetLength()); i >= 0; --i) {
        if (s.Mid(i, t.GetLength()) == t) {
          found = i;
          break;
        }
      }
      out = CQJValue(found);
    }
    return true;
  }
  if (NamesEqual(ctx, name, u"slice")) {
    // Both ends may count from the end: "hello".slice(-3, -1) takes positions 2 to 4 and gives
    // "ll". Ends in the wrong order give an empty text and are not swapped, unlike in substring
    // below.
    const int from = ClampPosition(num(0, 0), length, true);
    const int to = ClampPosition(num(1, length), length, true);
    out = CQJValue(from < to ? s.Mid(from, to - from) : CString());
    return true;
  }
  if (NamesEqual(ctx, name, u"substr")) {
    const int from = ClampPosition(num(0, 0), length, true);
    // The second argument is a count, not an end: "hello".substr(-3, 2) starts at 2 and gives
    // "ll". NaN or a negative count gives an empty text, and the count is limited to what remains
    // after the start before it is made an int.
    double count = num(1, length);
    if (std::isnan(count) || count < 0) count = 0;
    count = std::min(count, double(length - from));
    out = CQJValue(s.Mid(from, int(count)));
    return true;
  }
  if (NamesEqual(ctx, name, u"substring")) {
    // Negative positions become 0 here and do not count from the end. Ends in the wrong order are
    // swapped: "hello".substring(3, 1) reads 1 to 3 and gives "el".
    int from = ClampPosition(num(0, 0), length, false);
    int to = ClampPosition(num(1, length), length, false);
    if (from > to) std::swap(from, to);
    out = CQJValue(s.Mid(from, to - from));
    return true;
  }
  if (NamesEqual(ctx, name, u"toLowerCase") || NamesEqual(ctx, name, u"toUpperCase")) {
    CString r = s;
    // The SWF 4 code changes the ASCII letters only; so do the folded values.
    for (int i = 0; i < r.GetLength(); ++i) {
      const char16_t c = r[i];
      if (NamesEqual(ctx, name, u"toLowerCase") && c >= u'A' && c <= u'Z') r.SetAt(i, char16_t(c + 32));
      if (NamesEqual(ctx, name, u"toUpperCase") && c >= u'a' && c <= u'z') r.SetAt(i, char16_t(c - 32));
    }
    out = CQJValue(r);
    return true;
  }
  if (NamesEqual(ctx, name, u"trim") || NamesEqual(ctx, name, u"trimLeft") || NamesEqual(ctx, name, u"trimRight")) {
    // Each side is trimmed unless the name asks for the other side alone: trimLeft gives left true
    // and right false, and plain trim gives both.
    out = CQJValue(TrimText(s, !NamesEqual(ctx, name, u"trimRight"), !NamesEqual(ctx, name, u"trimLeft")));
    return true;
  }
  if (NamesEqual(ctx, name, u"toString")) {
    out = CQJValue(s);
    return true;
  }
  return false;
}

// A missing argument reads as NaN, which lets EvaluateMath fetch x and y before it knows how many
// arguments the function needs.
double NumberAt(const std::vector<CQJValue>& a, size_t i) { return i < a.size() ? a[i].ToNumber() : std::nan(""); }

bool EvaluateMath(const CScriptCompileContext* ctx, const CString& name, const std::vector<CQJValue>& a,
                  CQJValue& out) {
  const double x = NumberAt(a, 0), y = NumberAt(a, 1);
  struct One {
    const char16_t* name;
    double (*f)(double);
  };
  // Functions of exactly one number; any other count leaves the call unfolded. The round entry
  // sends halves upward, so 2.5 becomes 3 and -2.5 becomes -2, where std::round would give -3.
  static const One kOne[] = {
      {u"abs", [](double v) { return std::fabs(v); }},
      {u"acos", [](double v) { return std::acos(v); }},
      {u"asin", [](double v) { return std::asin(v); }},
      {u"atan", [](double v) { return std::atan(v); }},
      {u"cos", [](double v) { return std::cos(v); }},
      {u"exp", [](double v) { return std::exp(v); }},
      {u"log", [](double v) { return std::log(v); }},
      {u"sin", [](double v) { return std::sin(v); }},
      {u"sqrt", [](double v) { return std::sqrt(v); }},
      {u"tan", [](double v) { return std::tan(v); }},
      {u"round", [](double v) { return std::floor(v + 0.5); }},
      {u"ceil", [](double v) { return std::ceil(v); }},
      {u"floor", [](double v) { return std::floor(v); }},
      {u"degrees", [](double v) { return v * kCallDegreesPerRadian; }},
      {u"radians", [](double v) { return v * kCallRadiansPerDegree; }},
      {u"sindeg", [](double v) { return std::sin(v * kCallRadiansPerDegree); }},
      {u"cosdeg", [](double v) { return std::cos(v * kCallRadiansPerDegree); }},
      {u"tandeg", [](double v) { return std::tan(v * kCallRadiansPerDegree); }},
      {u"asindeg", [](double v) { return std::asin(v) * kCallDegreesPerRadian; }},
      {u"acosdeg", [](double v) { return std::acos(v) * kCallDegreesPerRadian; }},
      {u"atandeg", [](double v) { return std::atan(v) * kCallDegreesPerRadian; }},
      {u"log10", [](double v) { return std::log(v) / 2.302585092994046; }},
  };
  for (const One& f : kOne) {
    if (!NamesEqual(ctx, name, f.name)) continue;
    if (a.size() != 1) return false;
    out = CQJValue(f.f(x));
    return true;
  }
  if (NamesEqual(ctx, name, u"atan2") || NamesEqual(ctx, name, u"atan2deg")) {
    if (a.size() != 2) return false;
    double r = std::atan2(x, y);
    if (NamesEqual(ctx, name, u"atan2deg")) r *= kCallDegreesPerRadian;
    out = CQJValue(r);
    return true;
  }
  if (NamesEqual(ctx, name, u"pow")) {
    if (a.size() != 2) return false;
    out = CQJValue(std::pow(x, y));
    return true;
  }
  if (NamesEqual(ctx, name, u"max") || NamesEqual(ctx, name, u"min")) {
    if (a.empty()) return false;
    // Below SWF 5 the choice is written as a comparison that keeps the
    // chosen value itself, a text as that text.
    const int player = CQJValue::PlayerRules();
    if (player > 0 && player < 5 && std::any_of(a.begin(), a.end(), [](const CQJValue& v) { return v.IsString(); }))
      return false;
    const bool isMax = NamesEqual(ctx, name, u"max");
    double r = x;
    for (size_t i = 1; i < a.size(); ++i) {
      const double v = a[i].ToNumber();
      // NaN is handled explicitly because std::max and std::min give a result that depends on the
      // order of their arguments when one is NaN. Here one NaN among the arguments makes the whole
      // result NaN.
      if (std::isnan(r) || std::isnan(v)) {
        r = std::nan("");
      } else {
        r = isMax ? std::max(r, v) : std::min(r, v);
      }
    }
    out = CQJValue(r);
    return true;
  }
  if (NamesEqual(ctx, name, u"approach")) {
    if (a.size() != 3) return false;
    // Moves from the second argument towards the first by the share in the third: approach(10, 4,
    // 0.5) is 4 + 0.5 * 6 = 7. A share of 0 gives the second argument.
    out = CQJValue(y + NumberAt(a, 2) * (x - y));
    return true;
  }
  if (NamesEqual(ctx, name, u"clamp")) {
    if (a.size() != 3) return false;
    const double low = y, high = NumberAt(a, 2);
    // The negated comparison sends NaN to the low bound. clamp(12, 0, 10) passes the first test
    // and fails the second, giving 10. With the bounds reversed, a value not above low still gives
    // low, because that bound is tested first.
    out = CQJValue(!(low < x) ? low : x < high ? x : high);
    return true;
  }
  if (NamesEqual(ctx, name, u"distance") || NamesEqual(ctx, name, u"distancesq")) {
    if (a.size() != 4) return false;
    // The arguments are two points, x and y of each in turn: for (0, 0, 3, 4) sq is 25, so
    // distancesq gives 25 and distance gives 5.
    const double dx = x - NumberAt(a, 2), dy = y - NumberAt(a, 3);
    const double sq = dx * dx + dy * dy;
    out = CQJValue(NamesEqual(ctx, name, u"distance") ? std::sqrt(sq) : sq);
    return true;
  }
  if (NamesEqual(ctx, name, u"sign")) {
    if (a.size() != 1) return false;
    out = CQJValue(x < 0 ? -1 : x == 0 ? 0 : 1);
    return true;
  }
  return false;
}

}  // namespace

bool EvaluatePureBuiltin(const CScriptCompileContext* ctx, const CString& name, const CQJValue* self,
                         const std::vector<CQJValue>& args, CQJValue& out) {
  // A non-null self means a method called on a constant value; null means the global form, where a
  // text comes as the first argument. The two are kept apart because substring counts differently
  // in each.
  if (self) {
    // Only the methods of constant strings fold (and toString of anything).
    if (NamesEqual(ctx, name, u"toString")) {
      if (!args.empty()) return false;
      out = CQJValue(self->ToString());
      return true;
    }
    if (!self->IsString()) return false;
    return EvaluateStringMethod(ctx, name, self->ToString(), args, out);
  }
  // A false return may also mean a wrong argument count for a math name. No branch below knows
  // those names, so such a call still ends in false.
  if (EvaluateMath(ctx, name, args, out)) return true;
  const size_t count = args.size();
  auto one = [&] { return count == 1; };
  // The conversions fold with the one argument their check accepts, so
  // that a wrong count is still reported.
  if (NamesEqual(ctx, name, u"Boolean")) {
    if (!one()) return false;
    out = CQJValue(args[0].ToBoolean());
    return true;
  }
  // A text or undefined turns into a number by the player's rules of the
  // movie's version (blanks, "0x", an empty text, undefined all differ from
  // the authoring values' parse): folded in a compile for a movie, whose
  // values convert by those rules, and left to the player elsewhere.
  auto convertsHere = [&] {
    // Number(true) folds everywhere, but Number("12") only under player rules 5 and up; an object
    // is left to run time in all cases.
    if (!one() || args[0].IsObject()) return false;
    return CQJValue::PlayerRules() >= 5 || (!args[0].IsString() && !args[0].IsUndefined());
  };
  if (NamesEqual(ctx, name, u"Number")) {
    if (!convertsHere()) return false;
    out = CQJValue(args[0].ToNumber());
    return true;
  }
  if (NamesEqual(ctx, name, u"String")) {
    if (!one()) return false;
    out = CQJValue(args[0].ToString());
    return true;
  }
  if (NamesEqual(ctx, name, u"int")) {
    if (!one()) return false;
    out = CQJValue(args[0].ToIntegerActionInt());
    return true;
  }
  if (NamesEqual(ctx, name, u"isNaN") || NamesEqual(ctx, name, u"isFinite")) {
    if (!convertsHere()) return false;
    const double v = args[0].ToNumber();
    out = CQJValue(NamesEqual(ctx, name, u"isNaN") ? std::isnan(v) : std::isfinite(v));
    return true;
  }
  // A movie's player makes a byte of a code before SWF 6, two of a large
  // code of mbchr, and keeps lone surrogates: for a movie ASCII codes fold,
  // and a lone code that makes no character (0, NaN, beyond 32 bits).
  auto codeFolds = [&](const CQJValue& v) {
    if (CQJValue::PlayerRules() == 0) return true;
    const double x = v.ToNumber();
    // Written with negations so that NaN, which fails every comparison, counts as making no
    // character. In a movie chr(65) folds and chr(300) does not, while chr(0) does. The test on
    // count concerns the whole argument list: a 0 beside other codes of fromCharCode blocks the
    // folding.
    const bool none = !(x >= 1 || x <= -1) || !(std::fabs(x) < 2147483648.0);
    return (x >= 1 && x < 128) || (none && count == 1);
  };
  if (NamesEqual(ctx, name, u"chr") || NamesEqual(ctx, name, u"mbchr")) {
    if (!one() || !codeFolds(args[0])) return false;
    // A conversion that yields INT32_MIN counts as code 0, and code 0 gives an empty text. Larger
    // codes keep their low 16 bits: outside a movie 65601 gives the same character as 65.
    const int code = args[0].ToIntegerActionInt() == INT32_MIN ? 0 : args[0].ToInt();
    out = CQJValue(code == 0 ? CString() : CString(char16_t(code & 0xFFFF)));
    return true;
  }
  if (NamesEqual(ctx, name, u"fromCharCode")) {
    if (count == 0 || !std::all_of(args.begin(), args.end(), codeFolds)) return false;
    CString r;
    for (const CQJValue& v : args) r += char16_t(v.ToIntegerActionInt() == INT32_MIN ? 0 : v.ToInt() & 0xFFFF);
    out = CQJValue(r);
    return true;
  }
  if (NamesEqual(ctx, name, u"ord") || NamesEqual(ctx, name, u"mbord")) {
    if (!one()) return false;
    const CString s = args[0].ToString();
    // The first UTF-16 unit is the result, and an empty text gives 0.
    out = CQJValue(s.IsEmpty() ? 0 : int(s[0]));
    return true;
  }
  if (NamesEqual(ctx, name, u"length") || NamesEqual(ctx, name, u"mblength")) {
    if (!one()) return false;
    out = CQJValue(args[0].ToString().GetLength());
    return true;
  }
  if (NamesEqual(ctx, name, u"substring")) {
    // The global form: 1-based index and a count.
    if (count != 3) return false;
    const CString s = args[0].ToString();
    // substring("hello", 2, 3) starts at offset 1 and takes 3 characters, "ell". A start of 0 or
    // less reads from the beginning. A negative or NaN count means the rest of the text, unlike in
    // substr, where it means nothing.
    double from = std::trunc(args[1].ToNumber()) - 1;
    double n = std::trunc(args[2].ToNumber());
    if (std::isnan(from) || from < 0) from = 0;
    if (std::isnan(n) || n < 0) n = s.GetLength();
    if (from > s.GetLength()) from = s.GetLength();
    n = std::min(n, double(s.GetLength()) - from);
    out = CQJValue(s.Mid(int(from), int(n)));
    return true;
  }
  // parseInt and parseFloat are folded only for plain decimal texts (a
  // leading 0 makes an octal number of parseInt's).
  if (NamesEqual(ctx, name, u"parseFloat") || NamesEqual(ctx, name, u"parseInt")) {
    if (count == 0 || count > (NamesEqual(ctx, name, u"parseInt") ? 2u : 1u)) return false;
    // A call with a radix passes the count check but is left to run time.
    if (count == 2) return false;
    const CString text = args[0].ToString();
    if (text.IsEmpty()) return false;
    for (int i = 0; i < text.GetLength(); ++i) {
      const char16_t c = text[i];
      // Only digits and a leading minus pass, so even parseFloat("1.5") is not folded.
      if (!((c >= u'0' && c <= u'9') || (i == 0 && c == u'-'))) return false;
    }
    if (text == u"-" || text.GetLength() > 15) return false;
    const int first = text[0] == u'-' ? 1 : 0;
    // Refuses "007" and "-07" but lets a lone "0" through, since that has no digit after the zero.
    if (text.GetLength() > first + 1 && text[first] == u'0') return false;
    const double v = args[0].ToNumber();
    out = NamesEqual(ctx, name, u"parseInt") ? CQJValue(int(v)) : CQJValue(v);
    return true;
  }
  // The string functions with the string first.
  if (count >= 1 && NameInCallList(ctx, name,
                               {u"charAt", u"charCodeAt", u"concat", u"indexOf", u"lastIndexOf", u"slice",
                                u"substr", u"toLowerCase", u"toUpperCase", u"toString", u"trim", u"trimLeft",
                                u"trimRight"})) {
    // The text is split off, so the global form shares the code of the methods; the count test
    // above makes sure there is a first argument to take.
    const std::vector<CQJValue> rest(args.begin() + 1, args.end());
    return EvaluateStringMethod(ctx, name, args[0].ToString(), rest, out);
  }
  return false;
}
