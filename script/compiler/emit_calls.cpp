// Action code of calls and function literals: array and object literals,
// new, the built-in functions that are actions of their own, calls of
// functions and methods, and DefineFunction with its body.
#include <algorithm>
#include <map>

#include "script/compiler/compile_context.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/script_names.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_writer.h"

namespace {

// The arguments pushed last first (every call and InitArray pops the first
// argument first), then their count.
int EmitArguments(CScriptCompileContext& ctx, const CScriptNodeArray& args, size_t from) {
  int n = 0;
  for (size_t i = args.size(); i-- > from;) n += args[i]->EmitValue(ctx);
  n += ctx.writer->ActionPushInteger(LONG(args.size() - from));
  return n;
}

bool NameIs(CScriptCompileContext& ctx, const CString& name, const char16_t* builtin) {
  return ScriptNamesEqual(name, CString(builtin), ctx.Version());
}

// Built-in functions that are actions of their own. Answers false when the
// name is none of them (the call is then a call of a function).
bool EmitBuiltinCall(CScriptCompileContext& ctx, CScript_MethodCall& call, const CString& name, int& n) {
  const CScriptNodeArray& args = call.GetArguments();
  const size_t count = args.size();
  CSwf& w = *ctx.writer;
  struct NoArgument {
    const char16_t* name;
    int (CSwf::*action)();
  };
  static const NoArgument kNoArgument[] = {
      {u"play", &CSwf::ActionPlay},
      {u"stop", &CSwf::ActionStop},
      {u"nextFrame", &CSwf::ActionNextFrame},
      {u"prevFrame", &CSwf::ActionPreviousFrame},
      {u"stopAllSounds", &CSwf::ActionStopSounds},
      {u"toggleHighQuality", &CSwf::ActionToggleQuality},
      {u"stopDrag", &CSwf::ActionEndDrag},
  };
  for (const NoArgument& b : kNoArgument) {
    if (count != 0 || !NameIs(ctx, name, b.name)) continue;
    n += (w.*b.action)();
    ctx.valueCount = 0;
    return true;
  }
  if (count == 0 && NameIs(ctx, name, u"getTimer")) {
    n += w.ActionGetTime();
    ctx.valueCount = 1;
    return true;
  }
  struct OneArgument {
    const char16_t* name;
    int (CSwf::*action)();
  };
  static const OneArgument kOneArgument[] = {
      {u"int", &CSwf::ActionToInteger},         {u"chr", &CSwf::ActionAsciiToChar},
      {u"ord", &CSwf::ActionCharToAscii},       {u"mbchr", &CSwf::ActionMBAsciiToChar},
      {u"mbord", &CSwf::ActionMBCharToAscii},   {u"mblength", &CSwf::ActionMBStringLength},
      {u"random", &CSwf::ActionRandomNumber},   {u"targetPath", &CSwf::ActionTargetPath},
  };
  for (const OneArgument& b : kOneArgument) {
    if (count != 1 || !NameIs(ctx, name, b.name)) continue;
    n += args[0]->EmitValue(ctx);
    n += (w.*b.action)();
    ctx.valueCount = 1;
    return true;
  }
  // length(text) is the string length below SWF 5 only in name: the action
  // exists in every version.
  if (count == 1 && NameIs(ctx, name, u"length")) {
    n += args[0]->EmitValue(ctx);
    n += w.ActionStringLength();
    ctx.valueCount = 1;
    return true;
  }
  if (count == 1 && (NameIs(ctx, name, u"gotoAndPlay") || NameIs(ctx, name, u"gotoAndStop"))) {
    const bool play = NameIs(ctx, name, u"gotoAndPlay");
    CQJValue frame;
    if (args[0]->IsConstant(&ctx)) args[0]->EvaluateConstant(frame, &ctx);
    if (args[0]->IsNumberLiteral() && frame.IsInteger() && frame.ToInt() >= 1 && frame.ToInt() <= 0x10000) {
      n += w.ActionGotoFrame(frame.ToInt() - 1);
      if (play) n += w.ActionPlay();
    } else {
      n += args[0]->EmitValue(ctx);
      n += w.ActionGotoFrame2(play);
    }
    ctx.valueCount = 0;
    return true;
  }
  if (count == 1 && NameIs(ctx, name, u"call")) {
    n += args[0]->EmitValue(ctx);
    n += w.ActionCall();
    ctx.valueCount = 0;
    return true;
  }
  return false;
}

}  // namespace

int CScript_MethodCall::Emit(CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!IsComplete()) return 0;
  if (ctx.mode != 0) {
    if (m_operand->IsIdentifier()) NoteScanCall(ctx, m_operand->GetName());
    int n = m_operand->EmitDiscard(ctx);
    for (const CScriptHandle& a : m_arguments) n += a->EmitDiscard(ctx);
    return n;
  }
  CSwf& w = *ctx.writer;
  const CScript* callee = m_operand.GetPointer();
  const CString calleeName = callee->IsIdentifier() ? callee->GetName() : CString();
  int n = 0;
  // Array and object literals.
  if (callee->IsIdentifier() && !callee->IsVariable() && !callee->IsNew() && calleeName == u"[") {
    if (!RequireSwf5(ctx, *this)) return 0;
    n += EmitArguments(ctx, m_arguments, 0);
    n += w.ActionInitArray();
    ctx.valueCount = 1;
    return n;
  }
  if (callee->IsIdentifier() && !callee->IsVariable() && !callee->IsNew() && calleeName == u"{") {
    if (!RequireSwf5(ctx, *this)) return 0;
    for (size_t i = 0; i + 1 < m_arguments.size(); i += 2) {
      const CScript* key = m_arguments[i].GetPointer();
      CQJValue keyValue;
      if (key->IsIdentifier()) {
        keyValue = CQJValue(key->GetName());
      } else {
        m_arguments[i]->Evaluate(keyValue, &ctx);
      }
      n += w.ActionPushString(keyValue.ToString());
      n += m_arguments[i + 1]->EmitValue(ctx);
    }
    n += w.ActionPushInteger(LONG(m_arguments.size() / 2));
    n += w.ActionInitObject();
    ctx.valueCount = 1;
    return n;
  }
  if (callee->IsNew()) {
    // new C(args): the first argument is the class expression.
    if (!RequireSwf5(ctx, *this) || m_arguments.empty()) return 0;
    const CScript* cls = m_arguments[0].GetPointer();
    n += EmitArguments(ctx, m_arguments, 1);
    if (cls->IsVariable() || (cls->IsIdentifier() && !cls->IsProperty())) {
      n += w.ActionPushString(cls->GetName());
      n += w.ActionNewObject();
    } else if (const auto* dot = dynamic_cast<const CScript_Dot*>(cls)) {
      n += dot->GetOperand()->EmitValue(ctx);
      n += w.ActionPushString(dot->GetRight()->GetName());
      n += w.ActionNewMethod();
    } else {
      n += m_arguments[0]->EmitValue(ctx);
      n += w.ActionPushUndefined();
      n += w.ActionNewMethod();
    }
    ctx.valueCount = 1;
    return n;
  }
  if (callee->IsVariable()) {
    if (EmitBuiltinCall(ctx, *this, calleeName, n)) return n;
    if (!RequireSwf5(ctx, *this)) return 0;
    n += EmitArguments(ctx, m_arguments, 0);
    n += w.ActionPushString(calleeName);
    n += w.ActionCallFunction();
    ctx.valueCount = 1;
    return n;
  }
  if (!RequireSwf5(ctx, *this)) return 0;
  n += EmitArguments(ctx, m_arguments, 0);
  if (const auto* dot = dynamic_cast<const CScript_Dot*>(callee)) {
    n += dot->GetOperand()->EmitValue(ctx);
    n += w.ActionPushString(dot->GetRight()->GetName());
  } else if (const auto* sub = dynamic_cast<const CScript_Subscript*>(callee)) {
    n += sub->GetOperand()->EmitValue(ctx);
    n += sub->GetRight()->EmitValue(ctx);
  } else {
    // Any other callee is a function value: called as a method without a
    // name, so that f()(x) calls the function f() answers.
    n += m_operand->EmitValue(ctx);
    n += w.ActionPushUndefined();
  }
  n += w.ActionCallMethod();
  ctx.valueCount = 1;
  return n;
}

// ---------------------------------------------------------------------------
// Functions

namespace {

int EmitFunctionBody(CScriptCompileContext& ctx, CScript_Function& f, const CString& name) {
  std::vector<CString> parameters;
  for (const CScriptHandle& p : f.GetParameters()) parameters.push_back(p.IsNull() ? CString() : p->GetName());
  CSwf& w = *ctx.writer;
  LONG codeSize = -1;
  int n = w.ActionDefineFunction(name, parameters, codeSize);
  // Loops outside the function are not reachable from its body.
  std::vector<CScriptCompileContext::Loop> outerLoops;
  outerLoops.swap(ctx.loops);
  const bool wanted = ctx.valueWanted;
  // The body starts from the outer declared types, with the parameters'.
  const std::map<CString, CString> outerTypes = ctx.nameTexts;
  for (size_t i = 0; i < parameters.size() && i < f.GetParameterTypes().size(); ++i)
    if (!f.GetParameterTypes()[i].IsEmpty()) ctx.nameTexts[parameters[i]] = f.GetParameterTypes()[i];
  ++ctx.functionDepth;
  if (!f.GetBody().IsNull()) n += f.GetBody()->EmitDiscard(ctx);
  --ctx.functionDepth;
  ctx.valueWanted = wanted;
  ctx.nameTexts = outerTypes;
  ctx.loops.swap(outerLoops);
  n += w.EndFunctionBody(codeSize);
  return n;
}

}  // namespace

int CScript_Function::Emit(CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return m_body.IsNull() ? 0 : m_body->EmitDiscard(ctx);
  if (m_isGetter || m_isSetter || !RequireSwf5(ctx, *this)) {
    if (ctx.ok) ReportCannotCompileNode(ctx, *this);
    return 0;
  }
  // A declaration defines the name and leaves nothing; a function literal
  // leaves the function.
  if (m_isDeclaration && !ctx.valueWanted) return EmitFunctionBody(ctx, *this, m_name);
  const int n = EmitFunctionBody(ctx, *this, CString());
  ctx.valueCount = 1;
  return n;
}
