// The declaration passes of a class body: the constructor (the function
// named like the class, or a default one holding only the instance
// variables), the instance methods on the prototype with their getters and
// setters, the static variables and the static methods on the class.
#include "script/compiler/compile_context.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_writer.h"

namespace {

// Where a class's constructor is stored: "_global" or "_global.package",
// and the class name.
void SplitDefinitionTarget(const CString& qualified, CString& object, CString& name) {
  const int dot = qualified.ReverseFind(u'.');
  object = u"_global";
  if (dot < 0) {
    name = qualified;
    return;
  }
  object += u"." + qualified.Left(dot);
  name = qualified.Mid(dot + 1);
}

// A class setting other than the two known ones writes no function value,
// so neither is the member that would hold it written (it would store
// whatever lies on the stack).
bool WritesClassFunctions(const CScriptCompileContext& ctx) {
  return ctx.writer && (ctx.writer->GetClassSetting() == 0 || ctx.writer->GetClassSetting() == 1);
}

// `_global.Name = function ...`: the constructor with the class's instance
// variables at the start of its code.
int EmitConstructor(CScriptCompileContext& ctx, CScript_Function& f, CScript* declarations) {
  ctx.valueCount = 0;
  if (ctx.mode != 0 || !f.IsComplete() || f.GetFunctionName() != ctx.functionName || !WritesClassFunctions(ctx))
    return 0;
  SetCurrentStatement(f);
  if (ctx.Version() < 5) return ReportStatementNeedsVersion(ctx, f, 8816);
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  CString object, name;
  SplitDefinitionTarget(ctx.definitionTarget, object, name);
  w.PushAssignTarget(object, name);
  EmitClassFunctionValue(ctx, f, declarations);
  w.SetMemberOrVariable(object, name);
  ctx.valueCount = 0;
  return ActionsSince(w, before);
}

// An accessor whose partner is missing is registered with null.
void PushNullForUndefined(CSwf& w) {
  w.ActionPushDuplicate();
  w.ActionPushUndefined();
  w.ActionEquals2();
  w.ActionNot();
  LONG defined = -1;
  w.ActionIf(defined);
  w.ActionPop();
  w.ActionPushNull();
  w.PatchBranchHere(defined);
}

// `Class.prototype.m = function ...` (or `Class.m` for a static method); a
// getter or setter is stored as "__get_x"/"__set_x" and registered with
// addProperty together with its partner.
int EmitMethod(CScriptCompileContext& ctx, CScript_Function& f, bool isStatic) {
  ctx.valueCount = 0;
  if (ctx.mode != 0 || !f.IsComplete() || f.GetFunctionName() == ctx.functionName || !WritesClassFunctions(ctx))
    return 0;
  SetCurrentStatement(f);
  if (ctx.Version() < 5) return ReportStatementNeedsVersion(ctx, f, 8816);
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  const CString target = isStatic ? ctx.definitionTarget : ctx.definitionTarget + u".prototype";
  const CString& name = f.GetFunctionName();
  const CString getter = u"__get_" + name, setter = u"__set_" + name;
  const CString member = f.m_isGetter ? getter : f.m_isSetter ? setter : name;
  w.PushAssignTarget(target, member);
  EmitClassFunctionValue(ctx, f, nullptr);
  w.SetMemberOrVariable(target, member);
  if (f.m_isGetter || f.m_isSetter) {
    // addProperty(name, getter, setter): the arguments go in last first.
    w.IncrementStackDepth();
    w.ReadMember(target, setter);
    if (f.m_isGetter) PushNullForUndefined(w);
    w.ReadMember(target, getter);
    if (f.m_isSetter) PushNullForUndefined(w);
    w.ActionPushString(name);
    w.CallMethodOnPathAndPop(3, target, CString(u"addProperty"));
    w.DecrementStackDepth();
  }
  ctx.valueCount = 0;
  return ActionsSince(w, before);
}

int EmitClassPassFrom(CScriptCompileContext& ctx, CScript& node, ClassPass pass, CScript* body) {
  ctx.valueCount = 0;
  if (!node.IsComplete()) return 0;
  if (auto* list = dynamic_cast<CScript_Semicolon*>(&node)) {
    // A list does not hand the static forms on: only a static attribute does.
    if (pass == ClassPass::kStaticVariableDeclaration || pass == ClassPass::kStaticMethod) return 0;
    int n = 0;
    for (const CScriptHandle& s : list->GetStatements()) n += EmitClassPassFrom(ctx, *s, pass, body);
    ctx.valueCount = 0;
    return n;
  }
  if (auto* comma = dynamic_cast<CScript_Comma*>(&node)) {
    // "var a, b": the declarators one after the other.
    if (pass != ClassPass::kInstanceVariables && pass != ClassPass::kStaticVariableDeclaration) return 0;
    int n = EmitClassPassFrom(ctx, *comma->GetOperand(), pass, body);
    n += EmitClassPassFrom(ctx, *comma->GetRight(), pass, body);
    return n;
  }
  if (dynamic_cast<CScript_Intrinsic*>(&node)) return 0;
  if (auto* attribute = dynamic_cast<CScript_Static*>(&node)) {
    if (pass == ClassPass::kStaticVariables)
      return EmitClassPassFrom(ctx, *attribute->GetTarget(), ClassPass::kStaticVariableDeclaration, body);
    if (pass == ClassPass::kStaticMethods)
      return EmitClassPassFrom(ctx, *attribute->GetTarget(), ClassPass::kStaticMethod, body);
    return 0;
  }
  if (auto* declaration = dynamic_cast<CScript_VariableStatement*>(&node)) {
    if (ctx.mode != 0) return 0;
    if (pass == ClassPass::kInstanceVariables)
      return EmitDeclaration(*declaration, ctx, CScript_VariableStatement::Form::kInstance);
    if (pass == ClassPass::kStaticVariableDeclaration)
      return EmitDeclaration(*declaration, ctx, CScript_VariableStatement::Form::kStatic);
    return 0;
  }
  if (auto* function = dynamic_cast<CScript_Function*>(&node)) {
    if (pass == ClassPass::kConstructor) return EmitConstructor(ctx, *function, body);
    if (pass == ClassPass::kMethods) return EmitMethod(ctx, *function, false);
    if (pass == ClassPass::kStaticMethod) return EmitMethod(ctx, *function, true);
  }
  return 0;
}

}  // namespace

int EmitClassPass(CScriptCompileContext& ctx, CScript& node, ClassPass pass) {
  return EmitClassPassFrom(ctx, node, pass, &node);
}

int EmitEventBody(CScriptCompileContext& ctx, CScript& body, int kind) {
  const bool wanted = ctx.valueWanted;
  ctx.valueWanted = false;
  ctx.valueCount = 0;
  int n = 0;
  switch (kind) {
    case 1:
      n = EmitClassPassFrom(ctx, body, ClassPass::kConstructor, &body);
      break;
    case 2: {
      // A class without a constructor of its own gets one whose code holds
      // only the instance variables.
      CScriptHandle constructor(
          new CScript_Function(ctx.functionName, CScriptNodeArray(), std::vector<CString>(), CScriptNodeArray(),
                               false, false));
      auto* f = static_cast<CScript_Function*>(constructor.GetPointer());
      f->SetBody(CScriptHandle(new CScript_Empty()));
      n = EmitConstructor(ctx, *f, &body);
      break;
    }
    case 3:
      break;
    case 4:
      n = EmitClassPassFrom(ctx, body, ClassPass::kMethods, &body);
      break;
    case 5:
      n = EmitClassPassFrom(ctx, body, ClassPass::kStaticVariables, &body);
      break;
    case 6:
      n = EmitClassPassFrom(ctx, body, ClassPass::kStaticMethods, &body);
      break;
    default:
      break;
  }
  n += BalanceStackToZero(ctx);
  ctx.valueWanted = wanted;
  return n;
}
