// The compile-time run of statements: lists stop at return, break and
// continue, which the enclosing loop, switch or function consumes; loops
// repeat while their condition holds. A run is bounded: past a fixed number
// of loop turns it stops with "Cannot evaluate" naming the loop, so that a
// script that loops for ever cannot hang the design-time engine.
#include "script/compiler/compile_context.h"
#include "script/compiler/emit_support.h"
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
  condition->Evaluate(value, ctx);
  return value.ToBoolean();
}

}  // namespace

void CScript_Semicolon::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || !IsComplete()) return;
  for (const CScriptHandle& s : m_statements) {
    s->Evaluate(out, ctx);
    if (Stopped(*ctx)) return;
  }
  if (!m_body.IsNull()) m_body->Evaluate(out, ctx);
}

void CScript_Empty::Evaluate(CQJValue& out, CScriptCompileContext*) { out = CQJValue(); }

// Pragmas steer the compile; they have no value.
void CScript_Pragma::Evaluate(CQJValue& out, CScriptCompileContext*) { out = CQJValue(); }

void CScript_ExpressionStatement::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!m_first.IsNull()) m_first->Evaluate(out, ctx);
}

void CScript_VariableStatement::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || !IsComplete()) return;
  const CString name = m_first->GetName();
  RecordConstant(*ctx, name);
  RecordDeclaredType(*ctx, name);
  // Without a design-time scope there is no variable to store into; the
  // declaration is only checked and its initializer run.
  if (CheckDeclaration(*ctx) && !m_initializer.IsNull()) m_initializer->Evaluate(out, ctx);
}

void CScript_Break::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (ctx) ctx->breaking = true;
}

void CScript_Continue::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (ctx) ctx->continuing = true;
}

void CScript_Return::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx) return;
  ctx->returning = true;
  if (m_first.IsNull()) return;
  m_first->Evaluate(out, ctx);
  ctx->returnValue = out;
}

void CScript_Throw::Evaluate(CQJValue& out, CScriptCompileContext*) { out = CQJValue(); }

// The value is traced by the design-time scope; without one it is only
// computed.
void CScript_Trace::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (m_first.IsNull()) return;
  CQJValue value;
  m_first->Evaluate(value, ctx);
}

void CScript_IfElse::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  for (size_t i = 0; i < m_branches.size(); ++i) {
    if (!m_conditions[i].IsNull()) {
      CQJValue condition;
      m_conditions[i]->Evaluate(condition, ctx);
      out = CQJValue(condition.ToBoolean());
      if (!condition.ToBoolean()) continue;
    }
    if (!m_branches[i].IsNull()) m_branches[i]->Evaluate(out, ctx);
    return;
  }
}

void CScript_Switch::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || m_first.IsNull()) return;
  CQJValue discriminant;
  m_first->Evaluate(discriminant, ctx);
  bool matched = false;
  for (size_t i = 0; i < m_cases.size() && !Stopped(*ctx); ++i) {
    if (!m_caseBodies[i].IsNull()) {
      if (matched) m_caseBodies[i]->Evaluate(out, ctx);
    } else if (m_cases[i].IsNull()) {
      matched = true;
    } else if (!matched) {
      CQJValue value;
      m_cases[i]->EvaluateConstant(value, ctx);
      matched = ScriptStrictEquals(value, discriminant);
    }
  }
  ctx->breaking = false;
}

void CScript_While::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || !IsComplete()) return;
  while (NextTurn(*ctx, *this) && Condition(m_first, ctx) && ctx->ok) {
    m_body->Evaluate(out, ctx);
    if (!AfterBody(*ctx)) return;
  }
}

void CScript_DoWhile::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || !IsComplete()) return;
  do {
    m_body->Evaluate(out, ctx);
    if (!AfterBody(*ctx)) return;
  } while (NextTurn(*ctx, *this) && Condition(m_first, ctx) && ctx->ok);
}

void CScript_For::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!ctx || !IsComplete()) return;
  CQJValue ignored;
  if (!m_first.IsNull()) m_first->Evaluate(ignored, ctx);
  while (NextTurn(*ctx, *this) && Condition(m_second, ctx) && ctx->ok) {
    m_body->Evaluate(out, ctx);
    if (!AfterBody(*ctx)) return;
    if (!m_third.IsNull()) m_third->Evaluate(ignored, ctx);
  }
}

void CScript_Try::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!m_tryBody.IsNull()) m_tryBody->Evaluate(out, ctx);
  if (!m_finallyBody.IsNull()) m_finallyBody->Evaluate(out, ctx);
}

void CScript_Catch::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!m_body.IsNull()) m_body->Evaluate(out, ctx);
}

void CScript_With::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!m_body.IsNull()) m_body->Evaluate(out, ctx);
}

void CScript_TellTarget::Evaluate(CQJValue& out, CScriptCompileContext* ctx) {
  out = CQJValue();
  if (!m_body.IsNull()) m_body->Evaluate(out, ctx);
}
