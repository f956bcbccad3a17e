// String methods and functions, the character and multibyte functions, and
// the conversions: method calls from SWF 5, and below SWF 5 inline code on
// the SWF 4 string actions (positions there are 1-based). The trim family is
// inline code in every version.
#include <climits>
#include <cmath>
#include <vector>

#include "components/values/qj_value.h"
#include "script/compiler/builtin_calls.h"
#include "script/compiler/builtin_emitter.h"

namespace {

// ---- small pieces of the SWF 4 code ------------------------------------

// if (a < b) body — the comparison negated around the body.
template <class A, class B, class F>
void IfLess(BuiltinEmitter& e, A&& a, B&& b, F&& body) {
  a();
  b();
  e.Act(&CSwf::ActionLess);
  e.Act(&CSwf::ActionNot);
  const LONG skip = e.If();
  body();
  e.Here(skip);
}

// if (!(a < b)) body.
template <class A, class B, class F>
void IfNotLess(BuiltinEmitter& e, A&& a, B&& b, F&& body) {
  a();
  b();
  e.Act(&CSwf::ActionLess);
  const LONG skip = e.If();
  body();
  e.Here(skip);
}

// The string into register 0 (kept) and its length into register 1; the
// registers named in `prepared` are prepared first, in that order.
void LoadStringAndLength(BuiltinEmitter& e, CScript& text, std::initializer_list<int> prepared) {
  for (int r : prepared) e.Prepare(r);
  e.Value(text);
  e.StoreKeep(0);
  e.Act(&CSwf::ActionMBStringLength);
  e.StorePop(1);
}

// r = r + r1 when r < 0; then 0 when still below 0; r1 when not below r1.
void WrapPosition(BuiltinEmitter& e, int r, bool fromEnd) {
  auto reg = [&] { e.Reg(r); };
  auto zero = [&] { e.Int(0); };
  auto length = [&] { e.Reg(1); };
  if (fromEnd) {
    IfLess(e, reg, zero, [&] {
      e.Store(r, [&] {
        e.Reg(r);
        e.Reg(1);
        e.Act(&CSwf::ActionAdd);
      });
    });
  }
  IfLess(e, reg, zero, [&] { e.Store(r, [&] { e.Int(0); }); });
  IfNotLess(e, reg, length, [&] { e.Store(r, [&] { e.Reg(1); }); });
}

void PushPosition(BuiltinEmitter& e, CScript& index) {
  CQJValue v;
  if (IsConstant(index, &e.ctx)) {
    EvaluateConstant(index, v, &e.ctx);
    e.Int(LONG(v.ToInt()) + 1);
  } else {
    e.Value(index);
    e.Act(&CSwf::ActionIncrement);
  }
}

// The string and its length into registers 0 and 1, the start (when there
// is one) into register 2, the second argument or the length into 3.
void LoadStringAndRange(BuiltinEmitter& e, CScript& text, const CScriptNodeArray& args) {
  const bool hasStart = !args.empty();
  if (hasStart) {
    LoadStringAndLength(e, text, {3, 2, 1, 0});
    e.Value(args[0]);
    e.StorePop(2);
  } else {
    LoadStringAndLength(e, text, {3, 1, 0});
  }
  if (args.size() > 1) {
    e.Value(args[1]);
  } else {
    e.Reg(1);
  }
  e.StorePop(3);
}

void EmitSubstr(BuiltinEmitter& e, CScript& text, const CScriptNodeArray& args) {
  LoadStringAndRange(e, text, args);
  WrapPosition(e, 2, true);
  IfLess(e, [&] { e.Reg(3); }, [&] { e.Int(0); }, [&] { e.Store(3, [&] { e.Int(0); }); });
  e.Int(0);
  e.Reg(3);
  e.Act(&CSwf::ActionLess);
  e.Act(&CSwf::ActionNot);
  const LONG empty = e.If();
  e.Reg(0);
  e.Reg(2);
  e.Act(&CSwf::ActionIncrement);
  e.Reg(3);
  e.Act(&CSwf::ActionMBStringExtract);
  const LONG end = e.Jump();
  e.Here(empty);
  e.Str(CString());
  e.Here(end);
}

void EmitSlice(BuiltinEmitter& e, CScript& text, const CScriptNodeArray& args) {
  const bool hasStart = !args.empty();
  LoadStringAndRange(e, text, args);
  if (hasStart) WrapPosition(e, 2, true);
  WrapPosition(e, 3, true);
  auto start = [&] {
    if (hasStart) {
      e.Reg(2);
    } else {
      e.Int(0);
    }
  };
  start();
  e.Reg(3);
  e.Act(&CSwf::ActionLess);
  e.Act(&CSwf::ActionNot);
  const LONG empty = e.If();
  e.Reg(0);
  if (hasStart) {
    e.Reg(2);
    e.Act(&CSwf::ActionIncrement);
  } else {
    e.Int(1);
  }
  e.Reg(3);
  if (hasStart) {
    e.Reg(2);
    e.Act(&CSwf::ActionSubtract);
  }
  e.Act(&CSwf::ActionMBStringExtract);
  const LONG end = e.Jump();
  e.Here(empty);
  e.Str(CString());
  e.Here(end);
}

void EmitSubstring(BuiltinEmitter& e, CScript& text, const CScriptNodeArray& args) {
  LoadStringAndRange(e, text, args);
  WrapPosition(e, 2, false);
  WrapPosition(e, 3, true);
  e.Reg(0);
  e.Reg(2);
  e.Reg(3);
  e.Act(&CSwf::ActionLess);
  e.Act(&CSwf::ActionNot);
  const LONG swapped = e.If();
  e.Reg(2);
  e.Act(&CSwf::ActionIncrement);
  e.Reg(3);
  e.Reg(2);
  const LONG extract = e.Jump();
  e.Here(swapped);
  e.Reg(3);
  e.Act(&CSwf::ActionIncrement);
  e.Reg(2);
  e.Reg(3);
  e.Here(extract);
  e.Act(&CSwf::ActionSubtract);
  e.Act(&CSwf::ActionMBStringExtract);
}

// indexOf and lastIndexOf on timeline variables: the string "_t0", the text
// "_t1", the start "_t2", their lengths "_t0l" and "_t1l", the last
// position "_t4" and the position under test "_t".
void EmitIndexOf(BuiltinEmitter& e, CScript& text, const CScriptNodeArray& args, bool last) {
  CSwf& w = e.w;
  CString s, t;
  const bool sConst = ConstantStringOf(e.ctx, text, s);
  const bool tConst = ConstantStringOf(e.ctx, *args[0], t);
  const bool hasStart = args.size() > 1;
  bool pConst = true;
  LONG p = 1;
  if (hasStart) {
    if (IsConstant(*args[1], &e.ctx)) {
      CQJValue v;
      EvaluateConstant(*args[1], v, &e.ctx);
      p = LONG(v.ToInt()) + 1;
      // A start before the text searches back from its first position.
      if (last && p < 1) p = 1;
    } else {
      pConst = false;
    }
  }
  auto setVar = [&](const char16_t* name, auto&& value) {
    w.PushNamePath(name);
    value();
    w.ActionSetVariable();
    ++e.n;
  };
  auto getVar = [&](const char16_t* name) {
    w.GetVariableNamed(name);
    e.n += 2;
  };
  // The parts known only at run time.
  if (!sConst) {
    w.PushNamePath(u"_t0");
    e.Value(text);
  }
  if (!tConst) {
    w.PushNamePath(u"_t1");
    e.Value(args[0]);
  }
  if (!pConst) {
    w.PushNamePath(u"_t2");
    e.Value(args[1]);
    e.Act(&CSwf::ActionIncrement);
  }
  if (!pConst) e.Act(&CSwf::ActionSetVariable);
  if (!tConst) e.Act(&CSwf::ActionSetVariable);
  if (!sConst) e.Act(&CSwf::ActionSetVariable);
  auto pushString = [&] {
    if (sConst) {
      e.Str(s);
    } else {
      getVar(u"_t0");
    }
  };
  auto pushText = [&] {
    if (tConst) {
      e.Str(t);
    } else {
      getVar(u"_t1");
    }
  };
  if (!sConst) setVar(u"_t0l", [&] {
      getVar(u"_t0");
      e.Act(&CSwf::ActionMBStringLength);
    });
  if (!tConst) setVar(u"_t1l", [&] {
      getVar(u"_t1");
      e.Act(&CSwf::ActionMBStringLength);
    });
  auto pushTextLength = [&] {
    if (tConst) {
      e.Int(t.GetLength());
    } else {
      getVar(u"_t1l");
    }
  };
  const bool lastConst = sConst && tConst;
  const LONG lastPosition = LONG(s.GetLength()) - LONG(t.GetLength()) + 1;
  if (!lastConst) setVar(u"_t4", [&] {
      if (sConst) {
        e.Int(s.GetLength());
      } else {
        getVar(u"_t0l");
      }
      pushTextLength();
      e.Act(&CSwf::ActionSubtract);
      e.Act(&CSwf::ActionIncrement);
    });
  auto pushLast = [&] {
    if (lastConst) {
      e.Int(lastPosition);
    } else {
      getVar(u"_t4");
    }
  };
  setVar(u"_t", [&] {
    if (last && !hasStart) {
      pushLast();
    } else if (pConst) {
      e.Int(p);
    } else {
      getVar(u"_t2");
    }
  });
  const LONG loop = e.Mark();
  if (last) {
    getVar(u"_t");
    e.Int(1);
  } else {
    pushLast();
    getVar(u"_t");
  }
  e.Act(&CSwf::ActionLess);
  const LONG notFound = e.If();
  pushString();
  getVar(u"_t");
  pushTextLength();
  e.Act(&CSwf::ActionMBStringExtract);
  pushText();
  e.Act(&CSwf::ActionStringEquals);
  const LONG found = e.If();
  setVar(u"_t", [&] {
    getVar(u"_t");
    e.Act(last ? &CSwf::ActionDecrement : &CSwf::ActionIncrement);
  });
  e.JumpBack(loop);
  e.Here(notFound);
  setVar(u"_t", [&] { e.Int(0); });
  e.Here(found);
  getVar(u"_t");
  e.Act(&CSwf::ActionDecrement);
}

// trim, trimLeft and trimRight: a character is blank when the text at its
// position compares below "!".
void EmitTrim(BuiltinEmitter& e, CScript& text, bool left, bool right) {
  LoadStringAndLength(e, text, {1, 0});
  std::vector<LONG> toBlank, toEnd;
  auto blankTest = [&](int count) {
    e.Reg(0);
    e.Reg(2);
    e.Int(count);
    e.Act(&CSwf::ActionMBStringExtract);
    e.Str(u"!");
    e.Act(&CSwf::ActionStringLess);
    e.Act(&CSwf::ActionNot);
    return e.If();
  };
  // Moves register 2 from `start` by `step` while the character there is
  // blank; a position past `limit` means a blank string. Leaves the branch
  // taken at the first character that is not blank.
  auto scan = [&](auto&& start, bool forward, int count) {
    e.Store(2, start);
    const LONG loop = e.Mark();
    if (forward) {
      e.Reg(1);
      e.Reg(2);
    } else {
      e.Reg(2);
      e.Int(1);
    }
    e.Act(&CSwf::ActionLess);
    toBlank.push_back(e.If());
    const LONG found = blankTest(count);
    e.Store(2, [&] {
      e.Reg(2);
      e.Act(forward ? &CSwf::ActionIncrement : &CSwf::ActionDecrement);
    });
    e.JumpBack(loop);
    e.Here(found);
  };
  if (left) {
    scan([&] { e.Int(1); }, true, 2);
    if (right) {
      e.Prepare(1);
      e.Prepare(0);
    }
    e.Reg(0);
    e.Reg(2);
    e.Int(2147483647);
    e.Act(&CSwf::ActionMBStringExtract);
    if (!right) {
      toEnd.push_back(e.Jump());
    } else {
      e.StoreKeep(0);
      e.Act(&CSwf::ActionMBStringLength);
      e.StorePop(1);
    }
  }
  if (right) {
    scan([&] { e.Reg(1); }, false, 1);
    e.Reg(0);
    e.Int(0);
    e.Reg(2);
    e.Act(&CSwf::ActionMBStringExtract);
    toEnd.push_back(e.Jump());
  }
  for (LONG field : toBlank) e.Here(field);
  e.Str(CString());
  for (LONG field : toEnd) e.Here(field);
}

bool TypeIs(CScriptCompileContext& ctx, CScript& node, const char16_t* type) { return IsOfType(node, &ctx, type); }

// The types of the arguments in order; reports the first that fails.
bool CheckArgumentTypes(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                        const CScriptNodeArray& args, const std::vector<const char16_t*>& types, int firstPosition) {
  size_t i = 0;
  for (const char16_t* type : types) {
    if (i >= args.size()) break;
    if (!TypeIs(ctx, *args[i], type)) {
      if (CString(type) == u"Number") {
        ReportArgumentNotNumber(ctx, name, int(i) + firstPosition, *args[i], call);
      } else {
        ReportArgumentNotString(ctx, name, int(i) + firstPosition, *args[i], call);
      }
      return false;
    }
    ++i;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Strings

bool IsStringFunctionName(const CScriptCompileContext& ctx, const CString& name) {
  return BuiltinNameIn(ctx, name,
                       {u"charAt", u"charCodeAt", u"concat", u"indexOf", u"lastIndexOf", u"slice", u"substr",
                        u"toLowerCase", u"toUpperCase", u"trim", u"trimLeft", u"trimRight"});
}

bool IsStringMethodName(const CScriptCompileContext& ctx, const CString& name) {
  return IsStringFunctionName(ctx, name) || BuiltinNameIn(ctx, name, {u"split", u"substring"});
}

void CheckStringFunctionArguments(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                                  const CScriptNodeArray& args) {
  if (ctx.mode != 0) return;
  const int count = int(args.size());
  if (BuiltinNameIn(ctx, name, {u"toLowerCase", u"toUpperCase", u"trim", u"trimLeft", u"trimRight"})) {
    if (CheckArgumentCount(ctx, name, 1, 1, count, call)) CheckArgumentTypes(ctx, call, name, args, {u"String"}, 1);
  } else if (BuiltinNameIn(ctx, name, {u"charAt", u"charCodeAt"})) {
    if (CheckArgumentCount(ctx, name, 2, 2, count, call))
      CheckArgumentTypes(ctx, call, name, args, {u"String", u"Number"}, 1);
  } else if (BuiltinNameIn(ctx, name, {u"indexOf", u"lastIndexOf"})) {
    if (CheckArgumentCount(ctx, name, 2, 3, count, call))
      CheckArgumentTypes(ctx, call, name, args, {u"String", u"String", u"Number"}, 1);
  } else if (BuiltinNameIn(ctx, name, {u"slice", u"substr"})) {
    if (CheckArgumentCount(ctx, name, 2, 3, count, call))
      CheckArgumentTypes(ctx, call, name, args, {u"String", u"Number", u"Number"}, 1);
  }
}

int EmitStringFunction(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                       const CScriptNodeArray& args) {
  ctx.valueCount = 0;
  if (args.empty()) return GiveNoValue(ctx);
  const CScriptNodeArray rest(args.begin() + 1, args.end());
  return EmitStringMethod(ctx, call, *args[0], name, rest);
}

int EmitStringMethod(CScriptCompileContext& ctx, const CScript& call, CScript& text, const CString& name,
                     const CScriptNodeArray& args) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return 0;
  const int count = int(args.size());
  const bool swf5 = ctx.Version() >= 5;
  int lowest = 0, highest = INT_MAX;
  bool arrayToo = false, typed = true;
  std::vector<const char16_t*> types;
  if (BuiltinNameIn(ctx, name, {u"charAt", u"charCodeAt"})) {
    lowest = highest = 1;
    types = {u"Number"};
  } else if (BuiltinNameIs(ctx, name, u"concat")) {
    arrayToo = true;
  } else if (BuiltinNameIn(ctx, name, {u"indexOf", u"lastIndexOf"})) {
    lowest = 1, highest = 2, arrayToo = true;
    types = {u"String", u"Number"};
  } else if (BuiltinNameIs(ctx, name, u"slice")) {
    lowest = 0, highest = 2, arrayToo = true;
    types = {u"Number", u"Number"};
  } else if (BuiltinNameIs(ctx, name, u"split")) {
    lowest = 0, highest = 2;
    types = {u"String", u"Number"};
  } else if (BuiltinNameIs(ctx, name, u"substr")) {
    lowest = 1, highest = 2;
    types = {u"Number", u"Number"};
  } else if (BuiltinNameIs(ctx, name, u"substring")) {
    lowest = 1, highest = 2, typed = false;
  } else {
    lowest = highest = 0;
  }
  if (!CheckArgumentCount(ctx, name, lowest, highest, count, call)) return GiveNoValue(ctx);
  if (typed && !TypeIs(ctx, text, u"String") && !(arrayToo && swf5 && TypeIs(ctx, text, u"Array"))) {
    ReportArgumentNotString(ctx, name, 0, text, call);
    return GiveNoValue(ctx);
  }
  if (!CheckArgumentTypes(ctx, call, name, args, types, 1)) return GiveNoValue(ctx);

  const bool trim = BuiltinNameIn(ctx, name, {u"trim", u"trimLeft", u"trimRight"});
  if (swf5 && !trim) return EmitMethodCall(ctx, text, name, args);
  BuiltinEmitter e(ctx);
  if (trim) {
    EmitTrim(e, text, !BuiltinNameIs(ctx, name, u"trimRight"), !BuiltinNameIs(ctx, name, u"trimLeft"));
  } else if (BuiltinNameIn(ctx, name, {u"charAt", u"charCodeAt"})) {
    e.Value(text);
    PushPosition(e, *args[0]);
    e.Int(1);
    e.Act(&CSwf::ActionMBStringExtract);
    if (BuiltinNameIs(ctx, name, u"charCodeAt")) e.Act(&CSwf::ActionMBCharToAscii);
  } else if (BuiltinNameIs(ctx, name, u"concat")) {
    e.Value(text);
    for (const CScriptHandle& a : args) {
      e.Value(a);
      e.Act(&CSwf::ActionStringAdd);
    }
  } else if (BuiltinNameIn(ctx, name, {u"toLowerCase", u"toUpperCase"})) {
    e.Prepare(0);
    e.Value(text);
    e.StorePop(0);
    e.n += e.w.EmitChangeCase(BuiltinNameIs(ctx, name, u"toLowerCase"));
  } else if (BuiltinNameIs(ctx, name, u"substr")) {
    EmitSubstr(e, text, args);
  } else if (BuiltinNameIs(ctx, name, u"slice")) {
    EmitSlice(e, text, args);
  } else if (BuiltinNameIs(ctx, name, u"substring")) {
    EmitSubstring(e, text, args);
  } else if (BuiltinNameIn(ctx, name, {u"indexOf", u"lastIndexOf"})) {
    EmitIndexOf(e, text, args, BuiltinNameIs(ctx, name, u"lastIndexOf"));
  } else {
    // split makes an array, which SWF 4 does not have.
    ReportBuiltinRefused(ctx, 8835, 8809, call);
    return GiveNoValue(ctx);
  }
  return FinishBuiltin(ctx, e.n, true);
}

// ---------------------------------------------------------------------------
// Characters and multibyte text

bool IsCharFunctionName(const CScriptCompileContext& ctx, const CString& name) {
  return BuiltinNameIn(ctx, name,
                       {u"chr", u"fromCharCode", u"length", u"mbchr", u"mblength", u"mbord", u"ord", u"substring"});
}

void CheckCharFunctionArguments(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                                const CScriptNodeArray& args) {
  if (ctx.mode != 0) return;
  const int count = int(args.size());
  if (BuiltinNameIn(ctx, name, {u"chr", u"mbchr"})) {
    if (CheckArgumentCount(ctx, name, 1, 1, count, call)) CheckArgumentTypes(ctx, call, name, args, {u"Number"}, 1);
  } else if (BuiltinNameIn(ctx, name, {u"length", u"mblength", u"ord", u"mbord"})) {
    if (CheckArgumentCount(ctx, name, 1, 1, count, call)) CheckArgumentTypes(ctx, call, name, args, {u"String"}, 1);
  } else if (BuiltinNameIs(ctx, name, u"fromCharCode")) {
    if (count == 0) {
      ReportArgumentCount(ctx, name, 1, 0, call);
    } else {
      CheckArgumentTypes(ctx, call, name, args, {u"Number"}, 1);
    }
  } else if (BuiltinNameIs(ctx, name, u"substring")) {
    if (CheckArgumentCount(ctx, name, 3, 3, count, call))
      CheckArgumentTypes(ctx, call, name, args, {u"String", u"Number", u"Number"}, 1);
  }
}

int EmitCharFunction(CScriptCompileContext& ctx, const CString& name, const CScriptNodeArray& args) {
  ctx.valueCount = 0;
  BuiltinEmitter e(ctx);
  const size_t count = args.size();
  if (BuiltinNameIs(ctx, name, u"fromCharCode")) {
    if (count == 0) return GiveNoValue(ctx);
    for (size_t i = 0; i < count; ++i) {
      e.Value(args[i]);
      e.Act(&CSwf::ActionMBAsciiToChar);
      if (i > 0) e.Act(&CSwf::ActionStringAdd);
    }
    return FinishBuiltin(ctx, e.n, true);
  }
  if (BuiltinNameIs(ctx, name, u"substring")) {
    if (count != 3) return GiveNoValue(ctx);
    for (const CScriptHandle& a : args) e.Value(a);
    e.Act(&CSwf::ActionMBStringExtract);
    return FinishBuiltin(ctx, e.n, true);
  }
  if (count != 1) return GiveNoValue(ctx);
  e.Value(args[0]);
  if (BuiltinNameIs(ctx, name, u"length")) {
    if (ctx.Version() >= 5) {
      e.Str(name);
      e.Act(&CSwf::ActionGetMember);
    } else {
      e.Act(&CSwf::ActionStringLength);
    }
  } else if (BuiltinNameIs(ctx, name, u"chr")) {
    e.Act(&CSwf::ActionAsciiToChar);
  } else if (BuiltinNameIs(ctx, name, u"mbchr")) {
    e.Act(&CSwf::ActionMBAsciiToChar);
  } else if (BuiltinNameIs(ctx, name, u"ord")) {
    e.Act(&CSwf::ActionCharToAscii);
  } else if (BuiltinNameIs(ctx, name, u"mbord")) {
    e.Act(&CSwf::ActionMBCharToAscii);
  } else {
    e.Act(&CSwf::ActionMBStringLength);
  }
  return FinishBuiltin(ctx, e.n, true);
}

// ---------------------------------------------------------------------------
// Conversions and number parsing

bool IsConversionName(const CScriptCompileContext& ctx, const CString& name) {
  return BuiltinNameIn(ctx, name, {u"Boolean", u"Number", u"String", u"int", u"uint"});
}

bool IsParseName(const CScriptCompileContext& ctx, const CString& name) {
  return BuiltinNameIn(ctx, name, {u"parseFloat", u"parseInt"});
}

void CheckConversionArguments(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                              const CScriptNodeArray& args) {
  if (ctx.mode != 0) return;
  if (args.size() != 1) ReportArgumentCount(ctx, name, 1, int(args.size()), call);
}

int EmitConversionFunction(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                           const CScriptNodeArray& args) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return 0;
  BuiltinEmitter e(ctx);
  const bool isString = BuiltinNameIs(ctx, name, u"String");
  if (args.size() > 1) {
    if (isString) ReportArgumentCountRange(ctx, name, 0, 1, int(args.size()), call);
    return GiveNoValue(ctx);
  }
  if (args.empty()) {
    if (BuiltinNameIs(ctx, name, u"Boolean")) {
      e.Bool(false);
    } else if (isString) {
      e.Str(CString());
    } else {
      e.Int(0);
    }
    return FinishBuiltin(ctx, e.n, true);
  }
  e.Value(args[0]);
  if (BuiltinNameIs(ctx, name, u"Boolean")) {
    e.Act(&CSwf::ActionNotNot);
  } else if (BuiltinNameIs(ctx, name, u"Number")) {
    e.Act(&CSwf::ActionToNumber);
  } else if (isString) {
    e.Act(&CSwf::ActionToString);
  } else if (BuiltinNameIs(ctx, name, u"int")) {
    e.Act(&CSwf::ActionToInteger);
  } else {
    // uint: the integer, and 2^32 added when it is negative.
    e.Act(&CSwf::ActionToInteger);
    if (ctx.Version() >= 5) {
      e.Act(&CSwf::ActionPushDuplicate);
    } else {
      e.Value(args[0]);
      e.Act(&CSwf::ActionToInteger);
    }
    e.Int(0);
    e.Act(&CSwf::ActionLess);
    e.Act(&CSwf::ActionNot);
    const LONG end = e.If();
    e.Num(4294967296.0);
    e.Act(ctx.Version() >= 5 ? &CSwf::ActionAdd2 : &CSwf::ActionAdd);
    e.Here(end);
  }
  return FinishBuiltin(ctx, e.n, true);
}

void CheckParseArguments(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                         const CScriptNodeArray& args) {
  if (ctx.mode != 0) return;
  const int count = int(args.size());
  if (BuiltinNameIs(ctx, name, u"parseFloat")) {
    if (CheckArgumentCount(ctx, name, 1, 1, count, call)) CheckArgumentTypes(ctx, call, name, args, {u"String"}, 1);
  } else if (CheckArgumentCount(ctx, name, 1, 2, count, call)) {
    CheckArgumentTypes(ctx, call, name, args, {u"String", u"Number"}, 1);
  }
}

int EmitParseFunction(CScriptCompileContext& ctx, const CString& name, const CScriptNodeArray& args) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return 0;
  if (ctx.Version() >= 5) return EmitGlobalFunctionCall(ctx, name, args);
  BuiltinEmitter e(ctx);
  const bool isFloat = BuiltinNameIs(ctx, name, u"parseFloat");
  if (args.empty()) {
    if (isFloat) {
      e.Num(0);
    } else {
      e.Int(0);
    }
    return FinishBuiltin(ctx, e.n, true);
  }
  if (args.size() != 1) return GiveNoValue(ctx);
  e.Value(args[0]);
  e.Act(isFloat ? &CSwf::ActionToNumber : &CSwf::ActionToInteger);
  return FinishBuiltin(ctx, e.n, true);
}
