// Action code of the type and member tests: instanceof and is (a test of
// string forms below SWF 5, a walk of the prototype chain in SWF 5, the
// InstanceOf action from SWF 6) and in (three forms by SWF version).
#include "model/util/target_paths.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/emit_blocks.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_names.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_writer.h"

namespace {

bool TypeIs(CScriptCompileContext& ctx, const CString& type, const char16_t* name) {
  return ScriptNamesEqualInContext(type, CString(name), &ctx);
}

// The class a type test names, by its static path ("Array", "a.B").
CString TestedTypeName(CScript& right, CScriptCompileContext& ctx) {
  return ResolveTargetPath(GetTargetPathText(right, ctx));
}

}  // namespace

void ApplyBinary_Instanceof(CScript_Instanceof& /*self*/, CQJValue& out, const CQJValue&, const CQJValue&,
                            CScriptCompileContext*) {
  out = CQJValue(false);
}

void ApplyBinary_In(CScript_In& /*self*/, CQJValue& out, const CQJValue&, const CQJValue&, CScriptCompileContext*) {
  out = CQJValue(false);
}

int Emit_Instanceof(CScript_Instanceof& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete() || ctx.mode != 0) return 0;
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  if (ctx.Version() < 5) {
    w.PushTempVariablePath(0);
    EmitValue(*self.m_operand, ctx);
    w.ActionStoreRegisterAndPop(0);
  } else {
    w.IncrementStackDepth();
    EmitValue(*self.m_operand, ctx);
    w.DecrementStackDepth();
  }
  EmitTypeTest(self, ctx);
  ctx.valueCount = 1;
  return ActionsSince(w, before);
}

int EmitTypeTest_Instanceof(CScript_Instanceof& self, CScriptCompileContext& ctx) {
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  if (ctx.Version() < 5) {
    // Only clips and objects exist as such: a value that is not empty.
    const CString type = TestedTypeName(*self.m_right, ctx);
    if (TypeIs(ctx, type, u"Object") || TypeIs(ctx, type, u"MovieClip")) {
      w.ActionPushRegister(0);
      w.ActionPushString(CString());
      w.ActionStringEquals();
      w.ActionNot();
    } else {
      w.ActionPushBoolean(false);
    }
  } else if (ctx.Version() == 5) {
    // Register 0 walks the chain of __proto__ links; register 1 holds the
    // prototype sought. The false below is the result unless a link matches.
    w.ActionStoreRegisterAndPop(0);
    w.ActionPushBoolean(false);
    EmitValue(*self.m_right, ctx);
    w.ActionPushString(CString(u"prototype"));
    w.ActionGetMember();
    w.ActionStoreRegisterAndPop(1);
    const LONG top = w.BeginActionBlock();
    w.ActionPushRegister(0);
    w.ActionPushString(CString(u"__proto__"));
    w.ActionGetMember();
    w.ActionStoreRegister(0);
    w.ActionPushNull();
    w.ActionEquals2();
    LONG endOfChain = -1, noMatch = -1, matched = -1, back = -1;
    w.ActionIf(endOfChain);
    w.ActionPushRegister(0);
    w.ActionPushRegister(1);
    w.ActionEquals2();
    w.ActionNot();
    w.ActionIf(noMatch);
    w.ActionPop();
    w.ActionPushBoolean(true);
    w.ActionJump(matched);
    w.PatchBranchHere(noMatch);
    w.ActionJump(back);
    w.PatchBranch(top, back);
    w.PatchBranchHere(endOfChain);
    w.PatchBranchHere(matched);
  } else {
    EmitValue(*self.m_right, ctx);
    w.ActionInstanceOf();
  }
  ctx.valueCount = 1;
  return ActionsSince(w, before);
}

int EmitTypeTest_Is(CScript_Is& self, CScriptCompileContext& ctx) {
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  const CString type = TestedTypeName(*self.m_right, ctx);
  const bool swf5 = ctx.Version() >= 5;
  w.IncrementStackDepth();
  auto typeOfIs = [&](const char16_t* name) {
    if (swf5) {
      w.ActionTypeOf();
      w.ActionPushString(CString(name));
      w.ActionEquals2();
    }
  };
  if (TypeIs(ctx, type, u"Object")) {
    if (swf5) {
      w.ActionPushDuplicate();
      w.ActionPushNull();
      w.ActionEquals2();
      w.ActionStackSwap();
      w.ActionPushUndefined();
      w.ActionEquals2();
      w.ActionOr();
      w.ActionNot();
    } else {
      w.ActionPushBoolean(true);
    }
  } else if (TypeIs(ctx, type, u"Null") || TypeIs(ctx, type, u"void")) {
    const bool isNull = TypeIs(ctx, type, u"Null");
    // Below SWF 5 the value is in register 0 and is compared as a string.
    if (!swf5) w.ActionPushRegister(0);
    if (isNull) w.ActionPushNull();
    else w.ActionPushUndefined();
    if (swf5) w.ActionEquals2();
    else w.ActionStringEquals();
  } else if (IsNumericTypeName(type)) {
    if (swf5) {
      typeOfIs(u"number");
    } else {
      // A number equals itself plus 0 as a string.
      w.ActionPushRegister(0);
      w.ActionPushRegister(0);
      w.ActionPushInteger(0);
      w.ActionAdd();
      w.ActionStringEquals();
    }
  } else if (TypeIs(ctx, type, u"Boolean")) {
    if (swf5) {
      typeOfIs(u"boolean");
    } else {
      w.ActionPushRegister(0);
      w.ActionPushRegister(0);
      w.ActionNot();
      w.ActionNot();
      w.ActionStringEquals();
    }
  } else if (TypeIs(ctx, type, u"String")) {
    if (swf5) typeOfIs(u"string");
    else w.ActionPushBoolean(true);
  } else {
    EmitTypeTest_Instanceof(self, ctx);
  }
  w.DecrementStackDepth();
  ctx.valueCount = 1;
  return ActionsSince(w, before);
}

// name in obj: the member named by the left operand (its name, not its
// value; a computed left operand gives the name by its value).
int Emit_In(CScript_In& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete() || ctx.mode != 0) return 0;
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  const bool named = self.m_operand->IsIdentifier();
  const CString name = self.m_operand->GetName();
  auto pushName = [&](const CString& prefix) {
    if (named) {
      w.ActionPushString(prefix + name);
    } else if (prefix.IsEmpty()) {
      EmitValue(*self.m_operand, ctx);
    } else {
      w.ActionPushString(prefix);
      EmitValue(*self.m_operand, ctx);
      w.ActionStringAdd();
    }
  };
  if (ctx.Version() < 5) {
    // The variable of the target's path: "path:name".
    CScript* target = self.m_right.GetPointer();
    if (target->IsEvalCall() && static_cast<CScript_UnaryOp*>(target)->IsComplete())
      target = static_cast<CScript_UnaryOp*>(target)->GetOperand().GetPointer();
    EmitValue(*target, ctx);
    pushName(CString(u":"));
    w.ActionStringAdd();
    w.ActionGetVariable();
    w.ActionPushUndefined();
    w.ActionStringEqualsForVersion();
    w.ActionNot();
  } else if (ctx.Version() == 5) {
    w.IncrementStackDepth();
    EmitValue(*self.m_right, ctx);
    pushName(CString());
    w.ActionGetMember();
    w.DecrementStackDepth();
    w.ActionPushUndefined();
    w.ActionEquals2();
    w.ActionNot();
  } else {
    pushName(CString());
    w.ActionPushInteger(1);
    EmitValue(*self.m_right, ctx);
    w.ActionPushString(CString(u"hasOwnProperty"));
    w.ActionCallMethod();
  }
  ctx.valueCount = 1;
  return ActionsSince(w, before);
}
