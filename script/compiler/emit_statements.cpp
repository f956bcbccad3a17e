// Action code of statements: statement lists (function declarations
// first), expression and variable statements, if, the loops with break and
// continue, switch, return, throw, with and trace.
#include <typeinfo>

#include "platform/resources.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/emit_blocks.h"
#include "script/compiler/emit_support.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_writer.h"

namespace {

using Loop = CScriptCompileContext::Loop;

// A statement that declares a named function: it is compiled before the
// other statements of its list, so that calls above it find the function.
bool IsFunctionDeclaration(const CScriptHandle& h) {
  const CScript* p = h.GetPointer();
  if (const auto* s = dynamic_cast<const CScript_ExpressionStatement*>(p)) p = s->GetFirst().GetPointer();
  const auto* f = dynamic_cast<const CScript_Function*>(p);
  return f && f->m_isDeclaration && f->IsNamedFunction();
}

// The branch position after pending pushes are written.
LONG Here(CSwf& w, int& n) {
  n += w.FlushPendingActions();
  return w.GetPosition();
}

int PatchAll(CSwf& w, const std::vector<LONG>& fields) {
  int n = 0;
  for (LONG f : fields) n += w.PatchBranchHere(f);
  return n;
}

int JumpBack(CSwf& w, LONG target) {
  LONG field = -1;
  int n = w.ActionJump(field);
  n += w.PatchBranch(target, field);
  return n;
}

// Whether a loop below index `below` takes a continue.
bool HasLoopToContinue(const CScriptCompileContext& ctx, size_t below) {
  for (size_t i = below; i-- > 0;)
    if (!ctx.loops[i].isSwitch && !ctx.loops[i].isTargetBlock) return true;
  return false;
}

}  // namespace

bool OpenTargetBlockExits(CScriptCompileContext& ctx) {
  if (ctx.loops.empty()) return false;
  Loop block;
  block.isTargetBlock = true;
  ctx.loops.push_back(std::move(block));
  return true;
}

int CloseTargetBlockExits(CScriptCompileContext& ctx) {
  Loop block = std::move(ctx.loops.back());
  ctx.loops.pop_back();
  if (block.breaks.empty() && block.continues.empty()) return 0;
  CSwf& w = *ctx.writer;
  // The way through the block's end: its target reset (written by the
  // jump's flush), then over the exits below.
  LONG over = -1;
  int n = w.ActionJump(over);
  const CString outer = w.GetCurrentTargetName();
  auto reset = [&] {
    const LONG before = w.GetActionsBegun();
    if (outer == u"?") {
      // The target saved on the stack when the block began.
      w.ActionSetTarget2();
    } else {
      w.ActionSetTarget(outer);
    }
    return ActionsSince(w, before);
  };
  if (!block.breaks.empty()) {
    n += PatchAll(w, block.breaks);
    n += reset();
    LONG field = -1;
    n += w.ActionJump(field);
    ctx.loops.back().breaks.push_back(field);
  }
  if (!block.continues.empty()) {
    n += PatchAll(w, block.continues);
    n += reset();
    for (size_t i = ctx.loops.size(); i-- > 0;) {
      Loop& loop = ctx.loops[i];
      if (loop.isSwitch) continue;
      if (loop.isTargetBlock) {
        LONG field = -1;
        n += w.ActionJump(field);
        loop.continues.push_back(field);
      } else {
        n += JumpBack(w, loop.continueTarget);
      }
      break;
    }
  }
  n += w.PatchBranchHere(over);
  return n;
}

namespace {

// The negated condition: comparisons write their complementary form.
int EmitConditionNot(CScriptCompileContext& ctx, const CScriptHandle& cond) {
  const bool wanted = ctx.valueWanted;
  ctx.valueWanted = true;
  int n = cond->EmitNot(ctx);
  n += BalanceStackToOne(ctx);
  ctx.valueWanted = wanted;
  return n;
}

}  // namespace

// Pragmas and named function declarations first (the options hold for the
// whole list, the functions exist before code that calls them), then the
// statements in order, a pragma again at its own place. Import statements
// open their with blocks and class names around the whole list.
int CScript_Semicolon::Emit(CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!IsComplete()) return 0;
  int n = 0;
  if (ctx.mode != 0) {
    for (const CScriptHandle& s : m_statements) n += s->EmitDiscard(ctx);
    if (!m_body.IsNull()) n += m_body->EmitDiscard(ctx);
    ctx.valueCount = 0;
    return n;
  }
  // The outermost list also opens the imports the rest of its symbol's
  // script declares (each event is compiled on its own).
  SScriptImports imports;
  const bool outermost = !ctx.symbolImportsOpen;
  if (outermost) {
    ctx.symbolImportsOpen = true;
    CScriptNodeArray all = SymbolImportNodes(ctx);
    all.insert(all.end(), m_statements.begin(), m_statements.end());
    n += EmitImports(ctx, all, imports);
  } else {
    n += EmitImports(ctx, m_statements, imports);
  }
  // A refused statement fails the compile and leaves nothing of itself,
  // but the code after it (here and around a function this list is the
  // body of) is still written whole: with the failure set, member reads,
  // stores and calls leave out their actions, and the rest would run
  // wrongly wherever the written code is kept. The compile's end reads the
  // count.
  const bool isolate = ctx.ok;
  auto emit = [&](CScript& statement) {
    CStatementMark mark(ctx);
    const int wrote = statement.EmitDiscard(ctx);
    if (isolate && !ctx.ok) {
      ++ctx.refusedStatements;
      ctx.ok = true;
      if (mark.Rewind()) return;
    }
    n += wrote;
  };
  const bool folding = ctx.foldingDisabled;
  for (const CScriptHandle& s : m_statements)
    if (s->IsPragma() || IsFunctionDeclaration(s)) emit(*s);
  ctx.foldingDisabled = folding;
  for (const CScriptHandle& s : m_statements)
    if (!IsFunctionDeclaration(s) && !s->IsPackageAndClass()) emit(*s);
  if (!m_body.IsNull()) emit(*m_body);
  ctx.foldingDisabled = folding;
  n += EndImports(ctx, imports);
  if (outermost) ctx.symbolImportsOpen = false;
  ctx.valueCount = 0;
  return n;
}

int CScript_Empty::Emit(CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  return 0;
}

int CScript_Pragma::Emit(CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (dynamic_cast<CScript_PragmaOptimizeConstants*>(this)) ctx.foldingDisabled = m_setting == 0;
  return 0;
}

int CScript_ExpressionStatement::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  if (m_first.IsNull()) return 0;
  const int n = ctx.mode == 0 ? EmitStatementPrologue(ctx) : 0;
  return n + m_first->EmitDiscard(ctx);
}

int CScript_Trace::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  if (m_first.IsNull()) return 0;
  // Only the action code has a trace: the passes that collect tags, sounds
  // and facts do not see the traced expression, which a movie without
  // trace output leaves out altogether.
  if (ctx.mode != 0) return 0;
  int n = EmitStatementPrologue(ctx);
  // A movie without trace output leaves the traced expression out
  // altogether: trace(f()) does not call f there.
  if (ctx.writer->IsTraceOutputKept()) {
    n += m_first->EmitValue(ctx);
    n += ctx.writer->ActionTrace();
  }
  ctx.valueCount = 0;
  return n;
}

int CScript_IfElse::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  int n = 0;
  if (ctx.mode != 0) {
    const KeptScanFlags kept(ctx);
    for (size_t i = 0; i < m_branches.size(); ++i) {
      if (!m_conditions[i].IsNull()) n += m_conditions[i]->EmitDiscard(ctx);
      if (!m_branches[i].IsNull()) n += m_branches[i]->EmitDiscard(ctx);
    }
    return n;
  }
  CSwf& w = *ctx.writer;
  n += EmitStatementPrologue(ctx);
  std::vector<LONG> ends;
  for (size_t i = 0; i < m_branches.size(); ++i) {
    const bool last = i + 1 == m_branches.size();
    LONG next = -1;
    if (!m_conditions[i].IsNull()) {
      n += EmitConditionNot(ctx, m_conditions[i]);
      n += w.ActionIf(next);
    }
    if (!m_branches[i].IsNull()) n += m_branches[i]->EmitDiscard(ctx);
    if (!last) {
      LONG end = -1;
      n += w.ActionJump(end);
      ends.push_back(end);
    }
    if (next >= 0) n += w.PatchBranchHere(next);
  }
  n += PatchAll(w, ends);
  ctx.valueCount = 0;
  return n;
}

namespace {

// A loop or switch being compiled: its break list, and the point continue
// jumps back to.
class LoopScope {
 public:
  LoopScope(CScriptCompileContext& ctx, LONG continueTarget, bool isSwitch, bool isForIn) : m_ctx(ctx) {
    Loop loop;
    loop.continueTarget = continueTarget;
    loop.isSwitch = isSwitch;
    loop.isForIn = isForIn;
    ctx.loops.push_back(std::move(loop));
  }
  ~LoopScope() {
    if (!m_closed) m_ctx.loops.pop_back();
  }
  LoopScope(const LoopScope&) = delete;
  LoopScope& operator=(const LoopScope&) = delete;
  Loop& Get() { return m_ctx.loops.back(); }
  // An If that leaves the loop when the value on the stack is true.
  int LeaveIfTrue() {
    LONG field = -1;
    const int n = m_ctx.writer->ActionIf(field);
    Get().breaks.push_back(field);
    return n;
  }
  // Every break is pointed here; the scope ends.
  int Close() {
    const std::vector<LONG> breaks = std::move(Get().breaks);
    m_ctx.loops.pop_back();
    m_closed = true;
    return PatchAll(*m_ctx.writer, breaks);
  }

 private:
  CScriptCompileContext& m_ctx;
  bool m_closed = false;
};

// Removes the names an enumeration left on the stack, down to its null.
int DrainEnumeration(CSwf& w) {
  int n = 0;
  const LONG top = Here(w, n);
  n += w.ActionPushNull();
  n += w.ActionStringEqualsForVersion();
  n += w.ActionNot();
  LONG field = -1;
  n += w.ActionIf(field);
  n += w.PatchBranch(top, field);
  return n;
}

}  // namespace

// while (c) s:   top: !c; If end; s; Jump top; end:
int CScript_While::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  if (!IsComplete()) return 0;
  if (ctx.mode != 0) return EmitBodyInPass(ctx, *m_body);
  CSwf& w = *ctx.writer;
  int n = EmitStatementPrologue(ctx);
  LoopScope loop(ctx, Here(w, n), false, false);
  n += EmitConditionNot(ctx, m_first);
  n += loop.LeaveIfTrue();
  n += m_body->EmitDiscard(ctx);
  n += JumpBack(w, loop.Get().continueTarget);
  n += loop.Close();
  ctx.valueCount = 0;
  return n;
}

// do s while (c):   Jump body; top: !c; If end; body: s; Jump top; end:
// (continue tests the condition again).
int CScript_DoWhile::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  if (!IsComplete()) return 0;
  if (ctx.mode != 0) return EmitBodyInPass(ctx, *m_body);
  CSwf& w = *ctx.writer;
  int n = EmitStatementPrologue(ctx);
  LONG enter = -1;
  n += w.ActionJump(enter);
  LoopScope loop(ctx, Here(w, n), false, false);
  n += EmitConditionNot(ctx, m_first);
  n += loop.LeaveIfTrue();
  n += w.PatchBranchHere(enter);
  n += m_body->EmitDiscard(ctx);
  n += JumpBack(w, loop.Get().continueTarget);
  n += loop.Close();
  ctx.valueCount = 0;
  return n;
}

// for (i; c; u) s:   i; Jump test; top: u; test: !c; If end; s; Jump top; end:
// A missing condition is a node of the plain base class.
int CScript_For::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  if (!IsComplete()) return 0;
  const CScript* second = m_second.GetPointer();
  const bool hasCondition = second && typeid(*second) != typeid(CScript);
  if (ctx.mode != 0) {
    const KeptScanFlags kept(ctx);
    int n = 0;
    if (!m_first.IsNull()) n += m_first->EmitDiscard(ctx);
    if (hasCondition) n += m_second->EmitValue(ctx);
    if (!m_third.IsNull()) n += m_third->EmitDiscard(ctx);
    return n + m_body->EmitDiscard(ctx);
  }
  CSwf& w = *ctx.writer;
  int n = EmitStatementPrologue(ctx);
  if (!m_first.IsNull()) n += m_first->EmitDiscard(ctx);
  LONG enter = -1;
  if (!m_third.IsNull()) n += w.ActionJump(enter);
  LoopScope loop(ctx, Here(w, n), false, false);
  if (!m_third.IsNull()) {
    n += m_third->EmitDiscard(ctx);
    n += w.PatchBranchHere(enter);
  }
  if (hasCondition) {
    n += EmitConditionNot(ctx, m_second);
    n += loop.LeaveIfTrue();
  }
  n += m_body->EmitDiscard(ctx);
  n += JumpBack(w, loop.Get().continueTarget);
  n += loop.Close();
  ctx.valueCount = 0;
  return n;
}

// for (v in o) s:   o; Enumerate2; top: StoreRegister 0; Push r:0 null;
// Equals2; If end; Pop; v = r:0; s; Jump top; end: the drain of what is
// left (the null at the end, or the names after a break).
// for each (v in o) s keeps the object in register 1 and assigns the member
// r:1[r:0]. A nested loop takes register 1 over, so the object also rides
// on the stack above the names while the body runs, and goes back into
// register 1 at the top of each round.
int CScript_ForIn::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  if (!IsComplete()) return 0;
  if (ctx.mode != 0) {
    const KeptScanFlags kept(ctx);
    return m_second->EmitValue(ctx) + m_body->EmitDiscard(ctx);
  }
  if (ctx.Version() < 5) return ReportStatementNeedsVersion(ctx, *this, 8816);
  // SWF 5 enumerates a variable by its name: the object must name one.
  if (ctx.Version() < 6 && !m_second->IsIdentifier() && !m_second->IsEvalCall()) {
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportExpecting(nullptr, LoadString(8828), QuoteScriptText(m_second->GetText(), kQuoteLimitTwo));
    ctx.ok = false;
    return 0;
  }
  CSwf& w = *ctx.writer;
  int n = EmitStatementPrologue(ctx);
  if (ctx.Version() >= 6) {
    n += m_second->EmitValue(ctx);
    if (m_isForEach) n += w.ActionStoreRegister(1);
    n += w.ActionEnumerate2();
  } else if (m_second->IsIdentifier()) {
    // SWF 5 enumerates a variable by its name.
    if (m_isForEach) {
      n += m_second->EmitValue(ctx);
      n += w.ActionStoreRegisterAndPop(1);
    }
    n += w.ActionPushString(m_second->GetName());
    n += w.ActionEnumerate();
  } else if (m_second->IsEvalCall()) {
    // eval(x) names the variable by the value of x: that name is what SWF 5
    // enumerates.
    if (m_isForEach) {
      n += m_second->EmitValue(ctx);
      n += w.ActionStoreRegisterAndPop(1);
    }
    n += m_second->EmitStoreReference(ctx);
    n += w.ActionEnumerate();
  }
  if (m_isForEach) n += w.ActionPushRegister(1);
  {
    LoopScope loop(ctx, Here(w, n), false, true);
    if (m_isForEach) n += w.ActionStoreRegisterAndPop(1);
    n += w.ActionStoreRegister(0);
    n += w.ActionPushRegister(0);
    n += w.ActionPushNull();
    n += w.ActionEquals2();
    n += loop.LeaveIfTrue();
    n += w.ActionPop();
    n += m_first->EmitStoreReference(ctx);
    if (m_isForEach) {
      n += w.ActionPushRegister(1);
      n += w.ActionPushRegister(0);
      n += w.ActionGetMember();
    } else {
      n += w.ActionPushRegister(0);
    }
    n += m_first->EmitStore(ctx);
    if (m_isForEach) n += w.ActionPushRegister(1);
    n += m_body->EmitDiscard(ctx);
    n += JumpBack(w, loop.Get().continueTarget);
    n += loop.Close();
  }
  n += DrainEnumeration(w);
  ctx.valueCount = 0;
  return n;
}

int CScript_Break::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  if (ctx.mode != 0 || ctx.loops.empty()) return 0;
  LONG field = -1;
  int n = EmitStatementPrologue(ctx);
  n += ctx.writer->ActionJump(field);
  ctx.loops.back().breaks.push_back(field);
  return n;
}

int CScript_Continue::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  if (ctx.mode != 0) return 0;
  // The innermost loop (a switch passes continue on to its loop); a target
  // block on the way takes the jump to its reset.
  for (size_t i = ctx.loops.size(); i-- > 0;) {
    Loop& loop = ctx.loops[i];
    if (loop.isSwitch) continue;
    if (loop.isTargetBlock) {
      if (!HasLoopToContinue(ctx, i)) return 0;
      LONG field = -1;
      int n = EmitStatementPrologue(ctx);
      n += ctx.writer->ActionJump(field);
      loop.continues.push_back(field);
      return n;
    }
    const int n = EmitStatementPrologue(ctx);
    return n + JumpBack(*ctx.writer, loop.continueTarget);
  }
  return 0;
}

// switch (d) { ... }: d in register 0; one test per case, then a jump to
// the default or the end; the bodies follow in order.
int CScript_Switch::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  if (m_first.IsNull()) return 0;
  int n = 0;
  if (ctx.mode != 0) {
    const KeptScanFlags kept(ctx);
    for (size_t i = 0; i < m_cases.size(); ++i) {
      if (!m_cases[i].IsNull()) n += m_cases[i]->EmitValue(ctx);
      if (!m_caseBodies[i].IsNull()) n += m_caseBodies[i]->EmitDiscard(ctx);
    }
    return n;
  }
  CSwf& w = *ctx.writer;
  n += EmitStatementPrologue(ctx);
  const LONG continueTarget = -1;
  LoopScope loop(ctx, continueTarget, true, false);
  // Below SWF 5 a register is a temporary variable, whose path goes under
  // the value it takes.
  const bool swf4 = ctx.Version() < 5;
  LONG before = w.GetActionsBegun();
  if (swf4) w.PushTempVariablePath(0);
  n += ActionsSince(w, before);
  n += m_first->EmitValue(ctx);
  n += w.ActionStoreRegisterAndPop(0);
  std::vector<LONG> branches(m_cases.size(), -1);
  size_t defaultIndex = m_cases.size();
  for (size_t i = 0; i < m_cases.size(); ++i) {
    const CScriptHandle& c = m_cases[i];
    if (c.IsNull()) {
      if (m_caseBodies[i].IsNull()) defaultIndex = i;
      continue;
    }
    if (!ctx.foldingDisabled && c->IsConstant(&ctx)) {
      n += w.ActionPushRegister(0);
      CQJValue value;
      c->EvaluateConstant(value, &ctx);
      n += PushScriptValue(w, value);
    } else {
      // The case expression may use register 0: the discriminant is put back.
      if (swf4) {
        // The path of temporary 0 and its value wait under the case's value
        // (kept in temporary 1); the value goes back into temporary 0.
        before = w.GetActionsBegun();
        w.PushTempVariablePath(0);
        n += ActionsSince(w, before);
        n += w.ActionPushRegister(0);
        before = w.GetActionsBegun();
        w.PushTempVariablePath(1);
        n += ActionsSince(w, before);
        n += c->EmitValue(ctx);
        n += w.ActionStoreRegisterAndPop(1);
        n += w.ActionStoreRegisterAndPop(0);
        n += w.ActionPushRegister(0);
        n += w.ActionPushRegister(1);
      } else {
        n += w.ActionPushRegister(0);
        n += c->EmitValue(ctx);
        n += w.ActionStoreRegisterAndPop(1);
        n += w.ActionStoreRegister(0);
        n += w.ActionPushRegister(1);
      }
    }
    if (ctx.Version() >= 5) {
      n += w.ActionEquals2();
    } else {
      n += c->GetStaticTypeName(&ctx) == u"String" ? w.ActionStringEquals() : w.ActionEquals();
    }
    n += w.ActionIf(branches[i]);
  }
  if (defaultIndex < m_cases.size()) {
    n += w.ActionJump(branches[defaultIndex]);
  } else {
    LONG field = -1;
    n += w.ActionJump(field);
    loop.Get().breaks.push_back(field);
  }
  for (size_t i = 0; i < m_cases.size(); ++i) {
    if (!m_caseBodies[i].IsNull()) {
      n += m_caseBodies[i]->EmitDiscard(ctx);
    } else if (branches[i] >= 0) {
      n += w.PatchBranchHere(branches[i]);
    }
  }
  n += loop.Close();
  ctx.valueCount = 0;
  return n;
}

int CScript_Return::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  if (ctx.mode != 0) return m_first.IsNull() ? 0 : m_first->EmitDiscard(ctx);
  CSwf& w = *ctx.writer;
  // The enumerations of the for-in loops around it leave the stack first
  // (every one of them: a switch in between changes nothing).
  int n = EmitStatementPrologue(ctx);
  for (const Loop& l : ctx.loops)
    if (l.isForIn) n += DrainEnumeration(w);
  if (ctx.Version() < 5) {
    // No functions below SWF 5: the value travels in "/:_" and the script
    // ends by a jump past its last action.
    const LONG before = w.GetActionsBegun();
    w.PushVariablePath(u"/", u"_");
    n += ActionsSince(w, before);
    n += m_first.IsNull() ? w.ActionPushUndefined() : m_first->EmitValue(ctx);
    n += w.ActionSetVariable(u"/", u"_");
    n += w.ActionJumpRecorded(&ctx.returnJumps);
    ctx.valueCount = 0;
    return n;
  }
  n += m_first.IsNull() ? w.ActionPushUndefined() : m_first->EmitValue(ctx);
  n += w.ActionReturn();
  ctx.valueCount = 0;
  return n;
}

int CScript_Throw::Emit(CScriptCompileContext& ctx) {
  SetCurrentStatement();
  ctx.valueCount = 0;
  if (m_first.IsNull()) return 0;
  if (ctx.mode != 0) return m_first->EmitDiscard(ctx);
  int n = EmitStatementPrologue(ctx);
  if (ctx.Version() < 7) return n + ReportStatementNeedsVersion(ctx, *this, 8820);
  n += m_first->EmitValue(ctx);
  n += ctx.writer->ActionThrow();
  ctx.valueCount = 0;
  return n;
}
