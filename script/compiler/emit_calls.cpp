// Action code of function literals and declarations: DefineFunction with
// its body. (Calls are compiled by the built-in library, builtin_*.cpp.)
#include <algorithm>
#include <map>

#include "script/compiler/compile_context.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_names.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_writer.h"

// ---------------------------------------------------------------------------
// Functions

namespace {

// The code inside a function: default parameter values, the rest
// parameter, the declarations of a class constructor, then the body.
int EmitFunctionBodyCode(CScriptCompileContext& ctx, CScript_Function& f, CScript* declarations) {
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  const std::vector<CString> parameters = ParameterNames(f);
  // Loops outside the function are not reachable from its body.
  std::vector<CScriptCompileContext::Loop> outerLoops;
  outerLoops.swap(ctx.loops);
  const bool wanted = ctx.valueWanted;
  ctx.valueWanted = false;
  // The body starts from the outer constants and declared types, with the
  // parameters' types.
  const CScopedDeclarations bodyDeclarations(ctx);
  for (size_t i = 0; i < parameters.size() && i < f.GetParameterTypes().size(); ++i)
    if (!f.GetParameterTypes()[i].IsEmpty()) ctx.SetNameText(parameters[i], f.GetParameterTypes()[i]);
  ++ctx.functionDepth;
  // if (arguments.length < i + 1) name = default;
  const CScriptNodeArray& defaults = f.GetDefaults();
  for (size_t i = 0; i < defaults.size() && i < f.GetParameters().size(); ++i) {
    CScript* parameter = f.GetParameters()[i].GetPointer();
    if (defaults[i].IsNull() || !parameter || parameters[i].IsEmpty()) continue;
    w.ReadMember(CString(u"arguments"), CString(u"length"));
    w.ActionPushInteger(LONG(i + 1));
    w.ActionLess2();
    w.ActionNot();
    LONG skip = -1;
    w.ActionIf(skip);
    EmitStoreReference(*parameter, ctx);
    EmitValue(*defaults[i], ctx);
    EmitStore(*parameter, ctx);
    w.PatchBranchHere(skip);
  }
  // The rest parameter holds the arguments after the declared ones.
  if (CScript* rest = f.GetRestParameter().GetPointer()) {
    EmitStoreReference(*rest, ctx);
    w.ActionPushInteger(LONG(parameters.size()));
    w.CallMethodOnPath(1, CString(u"arguments"), CString(u"slice"));
    EmitStore(*rest, ctx);
  }
  if (declarations) EmitClassPass(ctx, *declarations, ClassPass::kInstanceVariables);
  if (!f.GetBody().IsNull()) EmitDiscard(*f.GetBody(), ctx);
  BalanceStackToZero(ctx);
  --ctx.functionDepth;
  ctx.valueWanted = wanted;
  ctx.loops.swap(outerLoops);
  return ActionsSince(w, before);
}

// DefineFunction and its code; `withThis` runs the code inside a with
// block of `this`.
int EmitFunctionDefinition(CScriptCompileContext& ctx, CScript_Function& f, const CString& name, bool withThis,
                           CScript* declarations) {
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  LONG codeSize = -1;
  w.ActionDefineFunction(name, ParameterNames(f), codeSize);
  if (withThis) {
    LONG withSize = -1;
    w.GetVariableNamed(CString(u"this"));
    w.ActionWith(withSize);
    EmitFunctionBodyCode(ctx, f, declarations);
    w.EndWithBlock(withSize);
  } else {
    EmitFunctionBodyCode(ctx, f, declarations);
  }
  w.EndFunctionBody(codeSize);
  return ActionsSince(w, before);
}

}  // namespace

std::vector<CString> ParameterNames(const CScript_Function& f) {
  std::vector<CString> names;
  for (const CScriptHandle& p : f.GetParameters())
    names.push_back(!p.IsNull() && p->IsIdentifier() ? p->GetName() : CString());
  return names;
}

int EmitClassFunctionValue(CScriptCompileContext& ctx, CScript_Function& f, CScript* declarations) {
  ctx.valueCount = 0;
  if (ctx.mode != 0 || !f.IsComplete() || !ctx.writer) return 0;
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  switch (w.GetClassSetting()) {
    case 0:
      EmitFunctionDefinition(ctx, f, CString(), true, declarations);
      break;
    case 1: {
      // function (params) { with (this) {
      //   return (function (params) { body }).apply(this, arguments); } }
      LONG codeSize = -1, withSize = -1;
      w.ActionDefineFunction(CString(), ParameterNames(f), codeSize);
      w.GetVariableNamed(CString(u"this"));
      w.ActionPushDuplicate();
      w.ActionWith(withSize);
      w.GetVariableNamed(CString(u"arguments"));
      w.ActionStackSwap();
      w.ActionPushInteger(2);
      EmitFunctionDefinition(ctx, f, CString(), false, declarations);
      w.ActionPushString(CString(u"apply"));
      w.ActionCallMethod();
      w.ActionReturn();
      w.EndWithBlock(withSize);
      w.EndFunctionBody(codeSize);
      break;
    }
    default:
      return 0;
  }
  ctx.valueCount = 1;
  return ActionsSince(w, before);
}

int Emit_Function(CScript_Function& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return self.m_body.IsNull() ? 0 : EmitDiscard(*self.m_body, ctx);
  if (ctx.Version() < 5) {
    SetCurrentStatement(self);
    return ReportStatementNeedsVersion(ctx, self, 8816);
  }
  if (self.m_isGetter || self.m_isSetter) {
    if (ctx.ok) ReportCannotCompileNode(ctx, self);
    return 0;
  }
  // A declaration defines the name and leaves nothing; a function literal
  // leaves the function.
  if (self.m_isDeclaration && !ctx.valueWanted) return EmitFunctionDefinition(ctx, self, self.m_name, false, nullptr);
  const int n = EmitFunctionDefinition(ctx, self, CString(), false, nullptr);
  ctx.valueCount = 1;
  return n;
}
