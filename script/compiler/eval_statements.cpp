// The compile-time run of statements: lists stop at return, break and
// continue, which the enclosing loop, switch or function consumes; loops
// repeat while their condition holds. A run is bounded: past a fixed number
// of loop turns it stops with "Cannot evaluate" naming the loop, so that a
// script that loops for ever cannot hang the design-time engine.
#include "script/compiler/compile_context.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_nodes.h"

namespace {

constexpr long long kMaxLoopTurns = 1000000;

bool Stopped(const CScriptCompileContext& ctx) {
  return ctx.returning || ctx.breaking || ctx.continuing || !ctx.ok;
}

// One more turn of a loop; false (with the report) once the run has used
// up its turns.
bool NextTurn(CScriptCompileContext& ctx, const CScript& loop) {
  if (++ctx.evaluationSteps <= kMaxLoopTurns) return true;
  if (ctx.ok) {
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportCannotEvaluate(nullptr, loop.GetText());
    ctx.ok = false;
  }
  return false;
}

// After a turn of the body: true when the loop goes on. A break ends the
// loop and is consumed, a continue is consumed, a return ends it.
bool AfterBody(CScriptCompileContext& ctx) {
  if (ctx.returning || !ctx.ok) return false;
  if (ctx.breaking) {
    ctx.breaking = false;
    return false;
  }
  ctx.continuing = false;
  return true;
}

bool Condition(const CScriptHandle& condition, CScriptCompileContext* ctx) {
  const CScript* node = condition.GetPointer();
  if (!node || typeid(*node) == typeid(CScript)) return true;
  CQJValue value;
  Evaluate(*condition, value, ctx);
  return value.ToBoolean();
}

}  // namespace

void Evaluate_Semicolon(CScript_Semicolon& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || !self.IsComplete()) return;
  for (const CScriptHandle& s : self.m_statements) {
    Evaluate(*s, out, ctx);
    if (Stopped(*ctx)) return;
  }
  if (!self.m_body.IsNull()) Evaluate(*self.m_body, out, ctx);
}

void Evaluate_Empty(CScript_Empty& /*self*/, CQJValue& out, CScriptCompileContext*) { out = CQJValue(); }

// Pragmas steer the compile; they have no value.
void Evaluate_Pragma(CScript_Pragma& /*self*/, CQJValue& out, CScriptCompileContext*) { out = CQJValue(); }

void Evaluate_ExpressionStatement(CScript_ExpressionStatement& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!self.m_first.IsNull()) Evaluate(*self.m_first, out, ctx);
}

void Evaluate_VariableStatement(CScript_VariableStatement& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || !self.IsComplete()) return;
  const CString name = self.m_first->GetName();
  RecordConstant(self, *ctx, name);
  RecordDeclaredType(self, *ctx, name);
  // Without a design-time scope there is no variable to store into; the
  // declaration is only checked and its initializer run.
  if (CheckDeclaration(self, *ctx) && !self.m_initializer.IsNull()) Evaluate(*self.m_initializer, out, ctx);
}

void Evaluate_Break(CScript_Break& /*self*/, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (ctx) ctx->breaking = true;
}

void Evaluate_Continue(CScript_Continue& /*self*/, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (ctx) ctx->continuing = true;
}

void Evaluate_Return(CScript_Return& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx) return;
  ctx->returning = true;
  if (self.m_first.IsNull()) return;
  Evaluate(*self.m_first, out, ctx);
  ctx->returnValue = out;
}

void Evaluate_Throw(CScript_Throw& /*self*/, CQJValue& out, CScriptCompileContext*) { out = CQJValue(); }

// The value is traced by the design-time scope; without one it is only
// computed.
void Evaluate_Trace(CScript_Trace& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (self.m_first.IsNull()) return;
  CQJValue value;
  Evaluate(*self.m_first, value, ctx);
}

void Evaluate_IfElse(CScript_IfElse& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  for (size_t i = 0; i < self.m_branches.size(); ++i) {
    if (!self.m_conditions[i].IsNull()) {
      CQJValue condition;
      Evaluate(*self.m_conditions[i], condition, ctx);
      out = CQJValue(condition.ToBoolean());
      if (!condition.ToBoolean()) continue;
    }
    if (!self.m_branches[i].IsNull()) Evaluate(*self.m_branches[i], out, ctx);
    return;
  }
}

void Evaluate_Switch(CScript_Switch& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || self.m_first.IsNull()) return;
  CQJValue discriminant;
  Evaluate(*self.m_first, discriminant, ctx);
  bool matched = false;
  for (size_t i = 0; i < self.m_cases.size() && !Stopped(*ctx); ++i) {
    if (!self.m_caseBodies[i].IsNull()) {
      if (matched) Evaluate(*self.m_caseBodies[i], out, ctx);
    } else if (self.m_cases[i].IsNull()) {
      matched = true;
    } else if (!matched) {
      CQJValue value;
      EvaluateConstant(*self.m_cases[i], value, ctx);
      matched = ScriptStrictEquals(value, discriminant);
    }
  }
  ctx->breaking = false;
}

void Evaluate_While(CScript_While& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || !self.IsComplete()) return;
  while (NextTurn(*ctx, self) && Condition(self.m_first, ctx) && ctx->ok) {
    Evaluate(*self.m_body, out, ctx);
    if (!AfterBody(*ctx)) return;
  }
}

void Evaluate_DoWhile(CScript_DoWhile& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || !self.IsComplete()) return;
  do {
    Evaluate(*self.m_body, out, ctx);
    if (!AfterBody(*ctx)) return;
  } while (NextTurn(*ctx, self) && Condition(self.m_first, ctx) && ctx->ok);
}

void Evaluate_For(CScript_For& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || !self.IsComplete()) return;
  CQJValue ignored;
  if (!self.m_first.IsNull()) Evaluate(*self.m_first, ignored, ctx);
  while (NextTurn(*ctx, self) && Condition(self.m_second, ctx) && ctx->ok) {
    Evaluate(*self.m_body, out, ctx);
    if (!AfterBody(*ctx)) return;
    if (!self.m_third.IsNull()) Evaluate(*self.m_third, ignored, ctx);
  }
}

void Evaluate_Try(CScript_Try& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!self.m_tryBody.IsNull()) Evaluate(*self.m_tryBody, out, ctx);
  if (!self.m_finallyBody.IsNull()) Evaluate(*self.m_finallyBody, out, ctx);
}

void Evaluate_Catch(CScript_Catch& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!self.m_body.IsNull()) Evaluate(*self.m_body, out, ctx);
}

void Evaluate_With(CScript_With& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!self.m_body.IsNull()) Evaluate(*self.m_body, out, ctx);
}

void Evaluate_TellTarget(CScript_TellTarget& self, CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!self.m_body.IsNull()) Evaluate(*self.m_body, out, ctx);
}
