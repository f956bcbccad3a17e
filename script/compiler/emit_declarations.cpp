// Variable declarations: "var" and "const" with their declared types, the
// checks against earlier declarations of the same run, the conversion of an
// initializer to the declared type, the default value of a typed variable,
// and the constants that fold where they are used.
#include "components/values/qj_scope.h"
#include "platform/resources.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_names.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_writer.h"

using Form = CScript_VariableStatement::Form;

namespace {

// Types whose conversion is an action of its own (no cast to a class).
bool IsBuiltinValueType(const CString& type) {
  return type == u"Object" || IsNumericTypeName(type) || type == u"Boolean" || type == u"String";
}

void FailDeclaration(CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  ctx.ok = false;
}

// The nesting of constants that name constants is bounded: a chain that
// refers back to itself ends as undefined.
constexpr int kMaxConstantDepth = 64;

}  // namespace

// ---------------------------------------------------------------------------
// Variables that are constants

bool IsConstant_Variable(const CScript_Variable& self, CScriptCompileContext* ctx) {
  if (IsReservedVariableName(self.m_name, u"$export", ctx) || IsReservedVariableName(self.m_name, u"$internal", ctx))
    return true;
  if (!ctx) return false;
  const auto it = ctx->constants.find(self.m_name);
  if (it == ctx->constants.end() || it->second.IsNull() || ctx->evaluationDepth >= kMaxConstantDepth) return false;
  ++ctx->evaluationDepth;
  const bool constant = IsConstant(*it->second, ctx);
  --ctx->evaluationDepth;
  return constant;
}

void Evaluate_Variable(CScript_Variable& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (ctx) {
    const auto it = ctx->constants.find(self.m_name);
    if (it != ctx->constants.end() && !it->second.IsNull() && ctx->evaluationDepth < kMaxConstantDepth &&
        IsConstant(*it->second, ctx)) {
      ++ctx->evaluationDepth;
      Evaluate(*it->second, out, ctx);
      --ctx->evaluationDepth;
      return;
    }
    // A design-time evaluation reads the variables of its scope.
    if (ctx->scope && ctx->scope->LookupVariable(self.m_name, out).GetPointer()) return;
  }
  if (IsReservedVariableName(self.m_name, u"$export", ctx)) {
    out = CQJValue(ctx ? ctx->Version() : 0);
  } else if (IsReservedVariableName(self.m_name, u"$internal", ctx)) {
    out = CQJValue(!ctx || !ctx->writer || ctx->writer->IsFinalExport());
  } else {
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportCannotEvaluate(nullptr, self.GetText());
    if (ctx) ctx->ok = false;
  }
}

// ---------------------------------------------------------------------------
// Declarations

void RecordConstant(CScript_VariableStatement& self, CScriptCompileContext& ctx, const CString& name) {
  if (self.m_isConst && !self.m_initializer.IsNull() && IsConstant(*self.m_initializer, &ctx))
    ctx.SetConstant(name, self.m_initializer);
}

void RecordDeclaredType(CScript_VariableStatement& self, CScriptCompileContext& ctx, const CString& name) {
  if (!ctx.nameTexts.count(name)) ctx.SetNameText(name, self.m_typeName);
}

bool CheckDeclaration(CScript_VariableStatement& self, CScriptCompileContext& ctx) {
  const CString name = self.m_first->GetName();
  CString type = self.m_typeName;
  const auto declared = ctx.nameTexts.find(name);
  if (declared != ctx.nameTexts.end() && declared->second != type) {
    if (!type.IsEmpty()) {
      RecordFirstScriptError(GetScriptErrorState().nodeText);
      ReportScriptErrorArgs(nullptr, 8623, name, declared->second.IsEmpty() ? CString(u"*") : declared->second, type,
                            QuoteScriptText(self.GetText()));
      FailDeclaration(ctx);
      return false;
    }
    type = declared->second;
  }
  if (!self.m_isConst && ctx.constants.count(name)) {
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportScriptErrorArgs(nullptr, 8622, name, QuoteScriptText(self.GetText()));
    FailDeclaration(ctx);
    return false;
  }
  if (!type.IsEmpty() && !self.m_initializer.IsNull() && !IsOfType(*self.m_initializer, &ctx, type)) {
    ReportTypeMismatch(ctx, type, *self.m_initializer, self);
    FailDeclaration(ctx);
    return false;
  }
  return true;
}

int Emit_VariableStatement(CScript_VariableStatement& self, CScriptCompileContext& ctx) {
  return EmitDeclaration(self, ctx, Form::kLocal);
}

int EmitDeclaration(CScript_VariableStatement& self, CScriptCompileContext& ctx, Form form) {
  ctx.valueCount = 0;
  SetCurrentStatement(self);
  if (!self.IsComplete() || (ctx.mode != 0 && ctx.mode != 5)) return 0;
  const CString name = self.m_first->GetName();
  if (ctx.mode == 5) {
    for (const CString& known : ctx.declaredNames)
      if (ScriptNamesEqualInContext(known, name, &ctx)) return 1;
    ctx.declaredNames.push_back(name);
    return 1;
  }
  int n = EmitStatementPrologue(self, ctx);
  RecordConstant(self, ctx, name);
  RecordDeclaredType(self, ctx, name);
  if (!ctx.writer || !CheckDeclaration(self, ctx)) return n;
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  CString type = self.m_typeName;
  if (type.IsEmpty()) {
    const auto declared = ctx.nameTexts.find(name);
    if (declared != ctx.nameTexts.end()) type = declared->second;
  }
  const bool hasInitializer = !self.m_initializer.IsNull();
  const CString valueType = hasInitializer ? GetStaticTypeName(*self.m_initializer, &ctx) : CString();
  const bool convert = !type.IsEmpty() && type != u"Object" && hasInitializer && valueType != type &&
                       !(IsNumericTypeName(type) && IsNumericTypeName(valueType));
  const CString target = form == Form::kStatic ? ctx.definitionTarget : CString(u"this");
  if (ctx.Version() < 5) {
    // No locals and no members below SWF 5: a plain variable, which a
    // declaration without a value assigns its own value so that it exists.
    w.PushNamePath(name);
    if (hasInitializer) {
      EmitValue(*self.m_initializer, ctx);
      if (convert) {
        if (IsNumericTypeName(type)) w.ActionToNumber();
        else if (type == u"Boolean") w.ActionNotNot();
        else if (type == u"String") w.ActionToString();
      }
    } else {
      w.GetVariableNamed(name);
    }
    w.ActionSetVariable();
  } else if (hasInitializer) {
    if (form == Form::kLocal) w.ActionPushString(name);
    else w.PushAssignTarget(target, name);
    const bool cast = convert && !IsBuiltinValueType(type);
    if (cast && ctx.Version() >= 7) w.GetVariableNamed(type);
    EmitValue(*self.m_initializer, ctx);
    if (convert) {
      if (type == u"int" || type == u"uint") w.ActionToInteger();
      else if (type == u"Number") w.ActionToNumber();
      else if (type == u"Boolean") w.ActionNotNot();
      else if (type == u"String") w.ActionToString();
      else if (cast && ctx.Version() >= 7) w.ActionCastOp();
    }
    if (form == Form::kLocal) w.ActionDefineLocal();
    else w.SetMemberOrVariable(target, name);
  } else if (!type.IsEmpty()) {
    // A typed variable gets the default of its type; a local only while it
    // is still undefined.
    LONG defined = -1;
    if (form == Form::kLocal) {
      w.IncrementStackDepth();
      w.GetVariableNamed(name);
      w.ActionPushUndefined();
      w.DecrementStackDepth();
      w.ActionEquals2();
      w.ActionNot();
      w.ActionIf(defined);
      w.ActionPushString(name);
    } else {
      w.PushAssignTarget(target, name);
    }
    if (type == u"Number") w.GetVariableNamed(CString(u"NaN"));
    else if (type == u"int" || type == u"uint") w.ActionPushInteger(0);
    else if (type == u"Boolean") w.ActionPushBoolean(false);
    else w.ActionPushNull();
    if (form == Form::kLocal) {
      w.ActionDefineLocal();
      w.PatchBranchHere(defined);
    } else {
      w.SetMemberOrVariable(target, name);
    }
  } else if (form == Form::kLocal) {
    w.IncrementStackDepth();
    w.ActionPushString(name);
    w.ActionDefineLocal2();
    w.DecrementStackDepth();
  } else {
    w.PushAssignTarget(target, name);
    w.ActionPushUndefined();
    w.SetMemberOrVariable(target, name);
  }
  if (self.m_isConst && form != Form::kLocal && ctx.Version() >= 5) {
    // A constant member is read-only and cannot be deleted.
    w.ActionPushInteger(6);
    w.ActionPushString(name);
    w.GetVariableNamed(target);
    w.CallFunctionNamedAndPop(3, CString(u"ASSetPropFlags"));
  }
  ctx.valueCount = 0;
  return n + ActionsSince(w, before);
}
