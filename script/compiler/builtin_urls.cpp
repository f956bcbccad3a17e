// URL, loading, printing and mail functions (GetURL and GetURL2 records
// below SWF 5, mostly calls by name from SWF 5), the GET/POST method code,
// the Key and Array methods, and the proximity tests of two clips.
#include <cmath>

#include "components/values/qj_value.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/util/script_text.h"
#include "script/compiler/builtin_calls.h"
#include "script/compiler/builtin_emitter.h"
#include "script/frontend/script_errors.h"

namespace {

// Flag bits of GetURL2, combined by OR with the method code 0, 1 or 2 in the low bits. A
// loadVariables with "POST" below SWF 5 gives 2 | 64 | 128 = 194.
constexpr int kLoadTarget = 64;
constexpr int kLoadVariables = 128;
// Mail URLs this long are longer than browsers take.
constexpr int kLongestUrl = 456;

CString Quoted(const CScript& node) { return QuoteScriptText(node.GetText(), kQuoteLimitTwo); }

CString Escape(const CString& url) { return EscapeUrl(url, false); }

// The expected item of a bad method: "GET", "POST".
void ReportExpectedGetOrPost(CScriptCompileContext& ctx, const CScript& call, const CScript& method) {
  RecordFirstScriptError(GetScriptErrorState().nodeText);
  ReportExpectingWithin(nullptr, u"\"GET\", \"POST\"", Quoted(method), QuoteScriptText(call.GetText(), kQuoteLimitTwo));
  ctx.ok = false;
  ctx.valueCount = 0;
}

bool IsLiteralArgument(const CScript& node) { return node.IsLiteral(); }

}  // namespace

// ---------------------------------------------------------------------------
// Method codes, levels, URLs

int GetURLMethodCode(CScript* method, CScriptCompileContext& ctx) {
  // The code is 0 for no method, 1 for GET and 2 for POST, in any letter case; -1 marks a bad one.
  // It is written into the GetURL2 record at compile time, so a method that is not constant cannot
  // be used and gives -1 as well.
  if (!method) return 0;
  if (!IsConstant(*method, &ctx)) return -1;
  CQJValue v;
  EvaluateConstant(*method, v, &ctx);
  const CString text = v.ToString();
  if (text.IsEmpty()) return 0;
  if (text.CompareNoCase(u"GET") == 0) return 1;
  if (text.CompareNoCase(u"POST") == 0) return 2;
  return -1;
}

bool GetCheckedURLMethodCode(CScriptCompileContext& ctx, const CScript& call, CScript* method, int& code) {
  code = GetURLMethodCode(method, ctx);
  if (code >= 0) return true;
  // The method can be dereferenced here: a null one has the code 0 and has returned above.
  ReportExpectedGetOrPost(ctx, call, *method);
  return false;
}

int EmitLevelString(CScriptCompileContext& ctx, CScript& level) {
  CSwf& w = *ctx.writer;
  // A literal level is joined at compile time, so 3 becomes the one string "_level3". Anything
  // else is added to "_level" at run time.
  if (IsLiteralArgument(level)) {
    CQJValue v;
    Evaluate(level, v, &ctx);
    return w.ActionPushString(u"_level" + v.ToString());
  }
  int n = w.ActionPushString(u"_level");
  n += EmitValue(level, ctx);
  return n + w.ActionStringAdd();
}

int EmitUnescapedUrl(CScriptCompileContext& ctx, CScript& url) {
  int n = EmitValue(url, ctx);
  // The unescape call takes the URL just pushed as its one argument and leaves its result in the
  // same place, so the stack depth is the same with and without it. Below SWF 5, or outside a
  // final export, the value stays as it is.
  if (ctx.Version() >= 5 && ctx.writer->IsFinalExport()) n += ctx.writer->CallFunctionNamed(1, u"unescape");
  return n;
}

int EmitUrlArguments(CScriptCompileContext& ctx, const CScriptNodeArray& args) {
  int n = 0;
  // Arguments go out last to first, which puts the URL on top just before the count. Being on top
  // is what lets EmitUnescapedUrl wrap it without touching the other arguments.
  for (size_t i = args.size(); i-- > 0;) n += i == 0 ? EmitUnescapedUrl(ctx, *args[0]) : EmitValue(*args[i], ctx);
  return n + ctx.writer->ActionPushInteger(LONG(args.size()));
}

// Builds the URL for the print functions, with the option as its fragment: "bmax" gives
// "print:#bmax", or "printAsBitmap:#bmax" for a bitmap. "bmovie" is the default and adds no
// fragment. The option is matched in any letter case but copied as written. On false the error is
// already reported.
bool MakePrintUrl(CScriptCompileContext& ctx, const CScript& call, bool asBitmap, CScript* option, CString& url) {
  url = asBitmap ? u"printAsBitmap:" : u"print:";
  if (!option) return true;
  CString text;
  ConstantStringOf(ctx, *option, text);
  if (text.IsEmpty() || text.CompareNoCase(u"bmovie") == 0) return true;
  if (text.CompareNoCase(u"bmax") != 0 && text.CompareNoCase(u"bframe") != 0) {
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportExpectingWithin(nullptr, u"\"bmovie\", \"bmax\", \"bframe\"", Quoted(*option),
                          QuoteScriptText(call.GetText(), kQuoteLimitTwo));
    ctx.ok = false;
    ctx.valueCount = 0;
    return false;
  }
  url += u"#" + text;
  return true;
}

// ---------------------------------------------------------------------------
// The URL functions

bool IsUrlFunctionName(const CScriptCompileContext& ctx, const CString& name) {
  // Keep this list in step with EmitUrlFunction. That function ends in an unload branch without a
  // name test, so a name added here without a branch of its own there would be compiled as an
  // unload.
  return BuiltinNameIn(ctx, name,
                       {u"fscommand", u"fscommand2", u"getURL", u"getURLGet", u"getURLPost", u"javascript",
                        u"loadMovie", u"loadMovieNum", u"loadMovieTarget", u"loadVariables", u"loadVariablesNum",
                        u"loadVariablesTarget", u"print", u"printAsBitmap", u"printNum", u"printAsBitmapNum",
                        u"printTarget", u"printAsBitmapTarget", u"mailto", u"mailTo", u"unloadMovie",
                        u"unloadMovieTarget", u"unloadMovieNum"});
}

namespace {

// Needs three to five arguments, which EmitUrlFunction checks first; the indexes count - 2 and
// count - 1 depend on it. When everything is constant the URL is finished here and goes into one
// GetURL record, otherwise it is joined at run time and sent with GetURL2.
int EmitMailTo(CScriptCompileContext& ctx, const CScript& call, const CScriptNodeArray& args) {
  BuiltinEmitter e(ctx);
  const size_t count = args.size();
  struct Part {
    CScript* node;
    const char16_t* key;
  };
  std::vector<Part> parts;
  // The recipient comes first and the subject and body last, so the extra arguments sit between
  // them. Four arguments are to, cc, subject, body; five are to, cc, bcc, subject, body.
  if (count >= 4) parts.push_back({args[1].GetPointer(), u"cc="});
  if (count == 5) parts.push_back({args[2].GetPointer(), u"bcc="});
  parts.push_back({args[count - 2].GetPointer(), u"subject="});
  parts.push_back({args[count - 1].GetPointer(), u"body="});
  bool allConstant = IsConstant(*args[0], &ctx);
  for (const Part& p : parts) allConstant = allConstant && IsConstant(*p.node, &ctx);
  if (allConstant) {
    CString to;
    ConstantStringOf(ctx, *args[0], to);
    CString url = u"mailto:" + to;
    // The first separator is tracked by a flag and not by the index, because empty parts are
    // skipped: with an empty cc and the subject "Hi", the subject still gets the "?" and the body
    // the "&".
    bool first = true;
    for (const Part& p : parts) {
      CString text;
      ConstantStringOf(ctx, *p.node, text);
      if (text.IsEmpty()) continue;
      // The body is escaped as a query part first.
      if (CString(p.key) == u"body=") text = Escape(u"?" + text).Mid(1);
      url += (first ? u"?" : u"&");
      url += p.key;
      url += text;
      first = false;
    }
    url = Escape(url);
    // Measured after escaping, since that is the text stored. 455 characters still pass and 456
    // are refused. The record is written all the same, but with ctx.ok cleared. A URL joined at
    // run time has no length to test here.
    if (url.GetLength() >= kLongestUrl) {
      RecordFirstScriptError(GetScriptErrorState().nodeText);
      ReportScriptErrorArgs(nullptr, 8621, QuoteScriptText(url, kQuoteLimitTwo),
                            QuoteScriptText(call.GetText(), kQuoteLimitTwo));
      ctx.ok = false;
    }
    e.n += e.w.ActionGetURL(url, CString());
    return FinishBuiltin(ctx, e.n, false);
  }
  // From here the stack holds one growing string: each piece is pushed and added at once, so that
  // a single URL is left for GetURL2.
  e.Str(u"mailto:");
  CString to;
  if (ConstantStringOf(ctx, *args[0], to)) {
    e.Str(to);
  } else {
    e.Value(args[0]);
  }
  e.Act(&CSwf::ActionStringAdd);
  bool first = true;
  for (const Part& p : parts) {
    CString text;
    const bool constant = ConstantStringOf(ctx, *p.node, text);
    // Only a part known to be empty can be left out. One computed at run time keeps its key even
    // if it turns out empty.
    if (constant && text.IsEmpty()) continue;
    e.Str(CString(first ? u"?" : u"&") + p.key);
    e.Act(&CSwf::ActionStringAdd);
    if (constant) {
      e.Str(text);
    } else {
      e.Value(*p.node);
    }
    e.Act(&CSwf::ActionStringAdd);
    first = false;
  }
  e.Str(CString());
  e.n += e.w.ActionGetURL2(0);
  return FinishBuiltin(ctx, e.n, false);
}

}  // namespace

// Compiles one call whose name IsUrlFunctionName accepted. Each branch checks the arguments before
// it emits, because GiveNoValue returns a count of 0. Records such as GetURL2 leave nothing on the
// stack and end in none(), while calls by name leave their result and end with a value.
int EmitUrlFunction(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                    const CScriptNodeArray& args) {
  ctx.valueCount = 0;
  BuiltinEmitter e(ctx);
  const int count = int(args.size());
  const bool swf5 = ctx.Version() >= 5;
  auto is = [&](const char16_t* builtin) { return BuiltinNameIs(ctx, name, builtin); };
  auto countIs = [&](int lowest, int highest) { return CheckArgumentCount(ctx, name, lowest, highest, count, call); };
  auto none = [&] { return FinishBuiltin(ctx, e.n, false); };
  auto arg = [&](int i) -> CScript* { return i < count ? args[size_t(i)].GetPointer() : nullptr; };
  // A call by name with the URL (the first argument) unescaped.
  auto byNameUnescaped = [&](const CString& called) {
    e.n += EmitUrlArguments(ctx, args);
    // CallFunction takes the name from the top, then the count and the arguments that
    // EmitUrlArguments has pushed.
    e.Str(e.w.JoinTargetAndName(CString(), called));
    e.Act(&CSwf::ActionCallFunction);
    return FinishBuiltin(ctx, e.n, true);
  };
  // The argument i, or the empty string when it is not given.
  auto valueOrEmpty = [&](int i) {
    if (i < count) {
      e.Value(args[size_t(i)]);
    } else {
      e.Str(CString());
    }
  };
  auto method = [&](CScript* node, int& code) { return GetCheckedURLMethodCode(ctx, call, node, code); };

  if (is(u"fscommand")) {
    if (!countIs(1, 2)) return GiveNoValue(ctx);
    CString command;
    if (ConstantStringOf(ctx, *args[0], command)) {
      command.Trim();
      e.Str(Escape(u"fscommand:" + command));
      if (ctx.owner) {
        // Only a command known at compile time can be registered with the document. It is trimmed
        // first, so the registered name and the one in the URL agree.
        if (IDocRoot* root = ctx.owner->GetDocRootInterface()) root->AddFSCommandName(command);
      }
    } else {
      e.Str(u"fscommand:");
      e.Value(args[0]);
      e.Act(&CSwf::ActionStringAdd);
    }
    // GetURL2 pops the target and then the URL. For an fscommand the target slot carries the
    // command's argument, so it is filled even when none is given.
    valueOrEmpty(1);
    e.n += e.w.ActionGetURL2(0);
    return none();
  }
  if (is(u"fscommand2")) {
    // There is a lowest count but no highest one, so this check does not use countIs. The count
    // pushed below includes the command itself.
    if (count < 1) {
      ReportArgumentCount(ctx, name, 1, count, call);
      return GiveNoValue(ctx);
    }
    for (int i = count; i-- > 0;) e.Value(args[size_t(i)]);
    e.Int(count);
    e.Act(&CSwf::ActionFSCommand2);
    return FinishBuiltin(ctx, e.n, true);
  }
  if (is(u"getURL")) {
    if (!countIs(1, 3)) return GiveNoValue(ctx);
    if (swf5) return byNameUnescaped(name);
    CString url, window;
    // A method given explicitly needs GetURL2, since the plain GetURL record has no field for it.
    if (count == 3) {
      int code = 0;
      if (!method(arg(2), code)) return GiveNoValue(ctx);
      e.Value(args[0]);
      e.Value(args[1]);
      e.n += e.w.ActionGetURL2(code);
      return none();
    }
    const bool constUrl = ConstantStringOf(ctx, *args[0], url);
    const bool constWindow = count == 1 || ConstantStringOf(ctx, *args[1], window);
    // The plain record stores both strings in itself, so URL and window must both be constant; a
    // missing window counts as constant. If either is computed, both go over the stack.
    if (constUrl && constWindow) {
      e.n += e.w.ActionGetURL(url, window);
      return none();
    }
    e.Value(args[0]);
    valueOrEmpty(1);
    e.n += e.w.ActionGetURL2(0);
    return none();
  }
  if (is(u"getURLGet") || is(u"getURLPost")) {
    if (!countIs(1, 2)) return GiveNoValue(ctx);
    const bool get = is(u"getURLGet");
    if (swf5) {
      e.Str(get ? u"GET" : u"POST");
      if (count == 2) e.Value(args[1]);
      e.n += EmitUnescapedUrl(ctx, *args[0]);
      e.n += e.w.CallFunctionNamed(count + 1, u"getURL");
      return FinishBuiltin(ctx, e.n, true);
    }
    e.Value(args[0]);
    valueOrEmpty(1);
    e.n += e.w.ActionGetURL2(get ? 1 : 2);
    return none();
  }
  if (is(u"javascript")) {
    if (!countIs(1, 1)) return GiveNoValue(ctx);
    CString code;
    if (ConstantStringOf(ctx, *args[0], code)) {
      code.Trim();
      // The added void(0) makes the script evaluate to undefined, so the browser does not replace
      // the page with the result of the code.
      e.n += e.w.ActionGetURL(Escape(u"javascript:" + code + u";void(0)"), CString());
      return none();
    }
    e.Str(u"javascript:");
    e.Value(args[0]);
    e.Act(&CSwf::ActionStringAdd);
    e.Str(u";void(0)");
    e.Act(&CSwf::ActionStringAdd);
    e.Str(CString());
    e.n += e.w.ActionGetURL2(0);
    return none();
  }
  if (is(u"loadMovie") || is(u"loadVariables")) {
    if (!countIs(1, 2)) return GiveNoValue(ctx);
    if (swf5) return byNameUnescaped(name);
    int code = 0;
    if (!method(arg(1), code)) return GiveNoValue(ctx);
    e.Value(args[0]);
    e.Str(CString());
    e.n += e.w.ActionGetURL2(code | kLoadTarget | (is(u"loadVariables") ? kLoadVariables : 0));
    return none();
  }
  if (is(u"loadMovieNum") || is(u"loadMovieTarget") || is(u"loadVariablesNum") || is(u"loadVariablesTarget")) {
    if (!countIs(2, 3)) return GiveNoValue(ctx);
    int code = 0;
    if (!method(arg(2), code)) return GiveNoValue(ctx);
    e.n += EmitUnescapedUrl(ctx, *args[0]);
    if (is(u"loadMovieNum") || is(u"loadVariablesNum")) {
      e.n += EmitLevelString(ctx, *args[1]);
    } else {
      e.Value(args[1]);
    }
    e.n += e.w.ActionGetURL2(code | (is(u"loadVariablesNum") || is(u"loadVariablesTarget") ? kLoadVariables : 0));
    return none();
  }
  const bool printHere = is(u"print") || is(u"printAsBitmap");
  const bool printLevel = is(u"printNum") || is(u"printAsBitmapNum");
  const bool printTarget = is(u"printTarget") || is(u"printAsBitmapTarget");
  // The option is argument 0 when the current timeline is printed, and argument 1 when a level or
  // target comes before it. The count check and the index given to arg follow the same split and
  // have to be changed together. arg gives null for a missing option.
  if (printHere || printLevel || printTarget) {
    if (printHere ? !countIs(0, 1) : !countIs(1, 2)) return GiveNoValue(ctx);
    const bool asBitmap = is(u"printAsBitmap") || is(u"printAsBitmapNum") || is(u"printAsBitmapTarget");
    CString url;
    if (!MakePrintUrl(ctx, call, asBitmap, arg(printHere ? 0 : 1), url)) return GiveNoValue(ctx);
    e.Str(url);
    if (printHere) {
      e.Str(CString());
    } else if (printLevel) {
      e.n += EmitLevelString(ctx, *args[0]);
    } else {
      e.n += EmitTargetProperty(ctx, CString(), args[0].GetPointer());
    }
    e.n += e.w.ActionGetURL2(0);
    return none();
  }
  if (is(u"mailto") || is(u"mailTo")) {
    if (!countIs(3, 5)) return GiveNoValue(ctx);
    return EmitMailTo(ctx, call, args);
  }
  if (is(u"unloadMovie")) {
    if (!countIs(0, 0)) return GiveNoValue(ctx);
    if (swf5) return EmitGlobalFunctionCall(ctx, name, args);
    e.Str(CString());
    e.Str(CString());
    e.n += e.w.ActionGetURL2(kLoadTarget);
    return none();
  }
  // unloadMovieTarget and unloadMovieNum.
  if (!countIs(1, 1)) return GiveNoValue(ctx);
  e.Str(CString());
  if (is(u"unloadMovieNum")) {
    e.n += EmitLevelString(ctx, *args[0]);
  } else {
    e.Value(args[0]);
  }
  e.n += e.w.ActionGetURL2(kLoadTarget);
  return none();
}

// ---------------------------------------------------------------------------
// Key and Array methods

int EmitKeyMethod(CScriptCompileContext& ctx, const CScript& call, CScript& object, const CString& name,
                  const CScriptNodeArray& args) {
  ctx.valueCount = 0;
  // The other names take no arguments. The count is checked before the version, so a wrong count
  // is reported even where the method would be refused anyway.
  const int expected = BuiltinNameIn(ctx, name, {u"isDown", u"isToggled"}) ? 1 : 0;
  if (int(args.size()) != expected) {
    ReportArgumentCount(ctx, name, expected, int(args.size()), call);
    return GiveNoValue(ctx);
  }
  if (ctx.Version() < 5) {
    ReportBuiltinRefused(ctx, 8835, 8812, call);
    return GiveNoValue(ctx);
  }
  return EmitMethodCall(ctx, object, name, args);
}

bool IsArrayMethodName(const CScriptCompileContext& ctx, const CString& name) {
  return BuiltinNameIn(ctx, name,
                       {u"join", u"push", u"pop", u"shift", u"sort", u"sortOn", u"splice", u"reverse", u"unshift"});
}

int EmitArrayMethod(CScriptCompileContext& ctx, const CScript& call, CScript& object, const CString& name,
                    const CScriptNodeArray& args) {
  ctx.valueCount = 0;
  const int count = int(args.size());
  // A highest of 1 << 30 stands for no upper limit and is tested again when the message is chosen.
  // A name without a branch below, such as push, keeps 0 to no limit and so passes with any count.
  int lowest = 0, highest = 1 << 30;
  if (BuiltinNameIn(ctx, name, {u"pop", u"shift", u"reverse"})) {
    highest = 0;
  } else if (BuiltinNameIs(ctx, name, u"join")) {
    highest = 1;
  } else if (BuiltinNameIn(ctx, name, {u"sort", u"slice"})) {
    highest = 2;
  } else if (BuiltinNameIn(ctx, name, {u"indexOf", u"lastIndexOf", u"sortOn"})) {
    lowest = 1, highest = 2;
  } else if (BuiltinNameIs(ctx, name, u"splice")) {
    lowest = 1;
  }
  if (count < lowest || count > highest) {
    // Without a real upper limit a range would name a meaningless number, so only the lowest count
    // is given: splice with no arguments says that 1 was expected. join with 2 arguments reports
    // the range 0 to 1.
    if (highest == (1 << 30) || lowest == highest) {
      ReportArgumentCount(ctx, name, lowest, count, call);
    } else {
      ReportArgumentCountRange(ctx, name, lowest, highest, count, call);
    }
    return GiveNoValue(ctx);
  }
  if (ctx.Version() < 5) {
    ReportBuiltinRefused(ctx, 8835, 8809, call);
    return GiveNoValue(ctx);
  }
  return EmitMethodCall(ctx, object, name, args);
}

// ---------------------------------------------------------------------------
// Proximity of two clips

namespace {

// One clip of the test: path is used while constant is true, reg otherwise. The default is
// constant with no path set, which is what a clip that was not given keeps.
struct ProximityTarget {
  bool constant = true;
  CString path;
  int reg = 0;
};

void PushProperty(BuiltinEmitter& e, const ProximityTarget& t, int property) {
  if (t.constant) {
    e.n += e.w.ActionGetPropertyOfTarget(t.path, property);
  } else {
    e.Reg(t.reg);
    e.n += e.w.ActionPushIntAsFloat(property);
    e.Act(&CSwf::ActionGetProperty);
  }
}

// Unlike a clip, a distance starts as not constant: one that was not given is computed at run time
// and read from its register.
struct Distance {
  bool constant = false;
  double number = 0;
  int reg = 2;
};

void PushDistance(BuiltinEmitter& e, const Distance& d) {
  if (d.constant) {
    e.Num(d.number);
  } else {
    e.Reg(d.reg);
  }
}

}  // namespace

// Leaves 1 when the two clips are close enough and 0 when not. Registers 0 and 1 hold the clips, 2
// and 3 the distances, each used only for a value that is not constant. With box, the differences
// in properties 0 and 1 are tested separately against x and y; without it, the straight distance
// is tested against x alone.
int EmitProximityTest(CScriptCompileContext& ctx, CScript* first, CScript* second, CScript* distanceX,
                      CScript* distanceY, bool box) {
  ctx.valueCount = 0;
  BuiltinEmitter e(ctx);
  ProximityTarget a, b;
  a.reg = 0;
  b.reg = 1;
  if (first) a.constant = ConstantStringOf(ctx, *first, a.path);
  if (second) b.constant = ConstantStringOf(ctx, *second, b.path);
  Distance x, y;
  x.reg = 2;
  y.reg = 3;
  if (distanceX) x.constant = ConstantNumberOf(ctx, *distanceX, x.number);
  if (distanceY) y.constant = ConstantNumberOf(ctx, *distanceY, y.number);
  auto prepareTargets = [&] {
    if (!a.constant) {
      e.Prepare(0);
      e.n += EmitTargetProperty(ctx, CString(), first);
    }
    if (!b.constant) {
      e.Prepare(1);
      e.Value(*second);
    }
  };
  if (distanceX) {
    prepareTargets();
    if (!x.constant) {
      e.Prepare(2);
      e.Value(*distanceX);
    }
    if (distanceY && !y.constant) {
      e.Prepare(3);
      e.Value(*distanceY);
      e.StorePop(3);
    }
    // The clips and distances were pushed in the order 0, 1, 2, 3 and are stored from 3 down to 0,
    // because each store takes the value on top. A change in one order needs the same change in
    // the other.
    if (!x.constant) e.StorePop(2);
    if (!b.constant) e.StorePop(1);
    if (!a.constant) e.StorePop(0);
  } else {
    prepareTargets();
    if (!b.constant) e.StorePop(1);
    if (!a.constant) e.StorePop(0);
    // With no distance given, each one becomes half the sum of the two clips' property 8 or 9: 40
    // and 20 give 30. This has to follow the stores above, since PushProperty reads registers 0
    // and 1.
    for (int r : {2, 3}) {
      const int property = r == 2 ? 8 : 9;
      e.Store(r, [&] {
        PushProperty(e, a, property);
        PushProperty(e, b, property);
        e.Act(&CSwf::ActionAdd);
        e.Int(2);
        e.Act(&CSwf::ActionDivide);
      });
    }
  }
  // A single distance serves both axes. The copy takes over x whole, as a number or as register 2,
  // so nothing is stored in register 3 for it.
  if (!distanceY) y = distanceX ? x : y;
  if (box) {
    std::vector<LONG> toFalse;
    // Emits d < p - q and a jump to the false result when that holds. Each axis is tested in both
    // directions, which stands in for an absolute value: with d = 10 and positions 30 and 18, 10 <
    // 12 fails the test, while a difference of exactly 10 passes.
    auto test = [&](const Distance& d, const ProximityTarget& p, const ProximityTarget& q, int property) {
      PushDistance(e, d);
      PushProperty(e, p, property);
      PushProperty(e, q, property);
      e.Act(&CSwf::ActionSubtract);
      e.Act(&CSwf::ActionLess);
      toFalse.push_back(e.If());
    };
    test(x, a, b, 0);
    test(x, b, a, 0);
    test(y, a, b, 1);
    test(y, b, a, 1);
    e.Int(1);
    // The jump skips the 0, so either way exactly one value is on the stack at the end.
    const LONG end = e.Jump();
    for (LONG field : toFalse) e.Here(field);
    e.Int(0);
    e.Here(end);
  } else {
    // The square of x is pushed first so that it becomes the left operand of the Less below.
    // Comparing squares avoids a square root.
    if (x.constant) {
      e.Num(x.number * x.number);
    } else {
      e.Reg(2);
      e.Reg(2);
      e.Act(&CSwf::ActionMultiply);
    }
    for (int property : {0, 1}) {
      // Register 3 serves as scratch space to square each difference without reading the
      // properties twice. It overwrites a stored y distance, which this branch does not read; x in
      // register 2 must stay untouched until its square is pushed.
      e.Prepare(3);
      PushProperty(e, a, property);
      PushProperty(e, b, property);
      e.Act(&CSwf::ActionSubtract);
      e.StoreKeep(3);
      e.Reg(3);
      e.Act(&CSwf::ActionMultiply);
    }
    e.Act(&CSwf::ActionAdd);
    e.Act(&CSwf::ActionLess);
    // Less followed by Not means greater or equal, so the border counts as near: with x = 5 and
    // differences 3 and 4, 25 < 9 + 16 is false and the result is 1.
    e.Act(&CSwf::ActionNot);
  }
  return FinishBuiltin(ctx, e.n, true);
}
