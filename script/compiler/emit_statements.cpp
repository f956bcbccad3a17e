// Action code of statements: statement lists (function declarations
// first), expression and variable statements, if, the loops with break and
// continue, switch, return, throw, with and trace.
#include <typeinfo>

#include "platform/resources.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/emit_blocks.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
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
  int n = EmitNot(*cond, ctx);
  n += BalanceStackToOne(ctx);
  ctx.valueWanted = wanted;
  return n;
}

}  // namespace

// Pragmas and named function declarations first (the options hold for the
// whole list, the functions exist before code that calls them), then the
// statements in order, a pragma again at its own place. Import statements
// open their with blocks and class names around the whole list.
int Emit_Semicolon(CScript_Semicolon& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  int n = 0;
  if (ctx.mode != 0) {
    for (const CScriptHandle& s : self.m_statements) n += EmitDiscard(*s, ctx);
    if (!self.m_body.IsNull()) n += EmitDiscard(*self.m_body, ctx);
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
    all.insert(all.end(), self.m_statements.begin(), self.m_statements.end());
    n += EmitImports(ctx, all, imports);
  } else {
    n += EmitImports(ctx, self.m_statements, imports);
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
    const int wrote = EmitDiscard(statement, ctx);
    if (isolate && !ctx.ok) {
      ++ctx.refusedStatements;
      ctx.ok = true;
      if (mark.Rewind()) return;
    }
    n += wrote;
  };
  const bool folding = ctx.foldingDisabled;
  for (const CScriptHandle& s : self.m_statements)
    if (s->IsPragma() || IsFunctionDeclaration(s)) emit(*s);
  ctx.foldingDisabled = folding;
  for (const CScriptHandle& s : self.m_statements)
    if (!IsFunctionDeclaration(s) && !s->IsPackageAndClass()) emit(*s);
  if (!self.m_body.IsNull()) emit(*self.m_body);
  ctx.foldingDisabled = folding;
  n += EndImports(ctx, imports);
  if (outermost) ctx.symbolImportsOpen = false;
  ctx.valueCount = 0;
  return n;
}

int Emit_Empty(CScript_Empty& /*self*/, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  return 0;
}

int Emit_Pragma(CScript_Pragma& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (self.Kind() == EScriptKind::kPragmaOptimizeConstants) ctx.foldingDisabled = self.m_setting == 0;
  return 0;
}

int Emit_ExpressionStatement(CScript_ExpressionStatement& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (self.m_first.IsNull()) return 0;
  const int n = ctx.mode == 0 ? EmitStatementPrologue(self, ctx) : 0;
  return n + EmitDiscard(*self.m_first, ctx);
}

int Emit_Trace(CScript_Trace& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (self.m_first.IsNull()) return 0;
  // Only the action code has a trace: the passes that collect tags, sounds
  // and facts do not see the traced expression, which a movie without
  // trace output leaves out altogether.
  if (ctx.mode != 0) return 0;
  int n = EmitStatementPrologue(self, ctx);
  // A movie without trace output leaves the traced expression out
  // altogether: trace(f()) does not call f there.
  if (ctx.writer->IsTraceOutputKept()) {
    n += EmitValue(*self.m_first, ctx);
    n += ctx.writer->ActionTrace();
  }
  ctx.valueCount = 0;
  return n;
}

int Emit_IfElse(CScript_IfElse& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  int n = 0;
  if (ctx.mode != 0) {
    const KeptScanFlags kept(ctx);
    for (size_t i = 0; i < self.m_branches.size(); ++i) {
      if (!self.m_conditions[i].IsNull()) n += EmitDiscard(*self.m_conditions[i], ctx);
      if (!self.m_branches[i].IsNull()) n += EmitDiscard(*self.m_branches[i], ctx);
    }
    return n;
  }
  CSwf& w = *ctx.writer;
  n += EmitStatementPrologue(self, ctx);
  std::vector<LONG> ends;
  for (size_t i = 0; i < self.m_branches.size(); ++i) {
    const bool last = i + 1 == self.m_branches.size();
    LONG next = -1;
    if (!self.m_conditions[i].IsNull()) {
      n += EmitConditionNot(ctx, self.m_conditions[i]);
      n += w.ActionIf(next);
    }
    if (!self.m_branches[i].IsNull()) n += EmitDiscard(*self.m_branches[i], ctx);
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
int Emit_While(CScript_While& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  if (ctx.mode != 0) return EmitBodyInPass(ctx, *self.m_body);
  CSwf& w = *ctx.writer;
  int n = EmitStatementPrologue(self, ctx);
  LoopScope loop(ctx, Here(w, n), false, false);
  n += EmitConditionNot(ctx, self.m_first);
  n += loop.LeaveIfTrue();
  n += EmitDiscard(*self.m_body, ctx);
  n += JumpBack(w, loop.Get().continueTarget);
  n += loop.Close();
  ctx.valueCount = 0;
  return n;
}

// do s while (c):   Jump body; top: !c; If end; body: s; Jump top; end:
// (continue tests the condition again).
int Emit_DoWhile(CScript_DoWhile& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  if (ctx.mode != 0) return EmitBodyInPass(ctx, *self.m_body);
  CSwf& w = *ctx.writer;
  int n = EmitStatementPrologue(self, ctx);
  LONG enter = -1;
  n += w.ActionJump(enter);
  LoopScope loop(ctx, Here(w, n), false, false);
  n += EmitConditionNot(ctx, self.m_first);
  n += loop.LeaveIfTrue();
  n += w.PatchBranchHere(enter);
  n += EmitDiscard(*self.m_body, ctx);
  n += JumpBack(w, loop.Get().continueTarget);
  n += loop.Close();
  ctx.valueCount = 0;
  return n;
}

// for (i; c; u) s:   i; Jump test; top: u; test: !c; If end; s; Jump top; end:
// A missing condition is a node of the plain base class.
int Emit_For(CScript_For& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  const CScript* second = self.m_second.GetPointer();
  const bool hasCondition = second && typeid(*second) != typeid(CScript);
  if (ctx.mode != 0) {
    const KeptScanFlags kept(ctx);
    int n = 0;
    if (!self.m_first.IsNull()) n += EmitDiscard(*self.m_first, ctx);
    if (hasCondition) n += EmitValue(*self.m_second, ctx);
    if (!self.m_third.IsNull()) n += EmitDiscard(*self.m_third, ctx);
    return n + EmitDiscard(*self.m_body, ctx);
  }
  CSwf& w = *ctx.writer;
  int n = EmitStatementPrologue(self, ctx);
  if (!self.m_first.IsNull()) n += EmitDiscard(*self.m_first, ctx);
  LONG enter = -1;
  if (!self.m_third.IsNull()) n += w.ActionJump(enter);
  LoopScope loop(ctx, Here(w, n), false, false);
  if (!self.m_third.IsNull()) {
    n += EmitDiscard(*self.m_third, ctx);
    n += w.PatchBranchHere(enter);
  }
  if (hasCondition) {
    n += EmitConditionNot(ctx, self.m_second);
    n += loop.LeaveIfTrue();
  }
  n += EmitDiscard(*self.m_body, ctx);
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
int Emit_ForIn(CScript_ForIn& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  if (ctx.mode != 0) {
    const KeptScanFlags kept(ctx);
    return EmitValue(*self.m_second, ctx) + EmitDiscard(*self.m_body, ctx);
  }
  if (ctx.Version() < 5) return ReportStatementNeedsVersion(ctx, self, 8816);
  // SWF 5 enumerates a variable by its name: the object must name one.
  if (ctx.Version() < 6 && !self.m_second->IsIdentifier() && !self.m_second->IsEvalCall()) {
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportExpecting(nullptr, LoadString(8828), QuoteScriptText(self.m_second->GetText(), kQuoteLimitTwo));
    ctx.ok = false;
    return 0;
  }
  CSwf& w = *ctx.writer;
  int n = EmitStatementPrologue(self, ctx);
  if (ctx.Version() >= 6) {
    n += EmitValue(*self.m_second, ctx);
    if (self.m_isForEach) n += w.ActionStoreRegister(1);
    n += w.ActionEnumerate2();
  } else if (self.m_second->IsIdentifier()) {
    // SWF 5 enumerates a variable by its name.
    if (self.m_isForEach) {
      n += EmitValue(*self.m_second, ctx);
      n += w.ActionStoreRegisterAndPop(1);
    }
    n += w.ActionPushString(self.m_second->GetName());
    n += w.ActionEnumerate();
  } else if (self.m_second->IsEvalCall()) {
    // eval(x) names the variable by the value of x: that name is what SWF 5
    // enumerates.
    if (self.m_isForEach) {
      n += EmitValue(*self.m_second, ctx);
      n += w.ActionStoreRegisterAndPop(1);
    }
    n += EmitStoreReference(*self.m_second, ctx);
    n += w.ActionEnumerate();
  }
  if (self.m_isForEach) n += w.ActionPushRegister(1);
  {
    LoopScope loop(ctx, Here(w, n), false, true);
    if (self.m_isForEach) n += w.ActionStoreRegisterAndPop(1);
    n += w.ActionStoreRegister(0);
    n += w.ActionPushRegister(0);
    n += w.ActionPushNull();
    n += w.ActionEquals2();
    n += loop.LeaveIfTrue();
    n += w.ActionPop();
    n += EmitStoreReference(*self.m_first, ctx);
    if (self.m_isForEach) {
      n += w.ActionPushRegister(1);
      n += w.ActionPushRegister(0);
      n += w.ActionGetMember();
    } else {
      n += w.ActionPushRegister(0);
    }
    n += EmitStore(*self.m_first, ctx);
    if (self.m_isForEach) n += w.ActionPushRegister(1);
    n += EmitDiscard(*self.m_body, ctx);
    n += JumpBack(w, loop.Get().continueTarget);
    n += loop.Close();
  }
  n += DrainEnumeration(w);
  ctx.valueCount = 0;
  return n;
}

int Emit_Break(CScript_Break& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (ctx.mode != 0 || ctx.loops.empty()) return 0;
  LONG field = -1;
  int n = EmitStatementPrologue(self, ctx);
  n += ctx.writer->ActionJump(field);
  ctx.loops.back().breaks.push_back(field);
  return n;
}

int Emit_Continue(CScript_Continue& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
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
      int n = EmitStatementPrologue(self, ctx);
      n += ctx.writer->ActionJump(field);
      loop.continues.push_back(field);
      return n;
    }
    const int n = EmitStatementPrologue(self, ctx);
    return n + JumpBack(*ctx.writer, loop.continueTarget);
  }
  return 0;
}

// switch (d) { ... }: d in register 0; one test per case, then a jump to
// the default or the end; the bodies follow in order.
int Emit_Switch(CScript_Switch& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (self.m_first.IsNull()) return 0;
  int n = 0;
  if (ctx.mode != 0) {
    const KeptScanFlags kept(ctx);
    for (size_t i = 0; i < self.m_cases.size(); ++i) {
      if (!self.m_cases[i].IsNull()) n += EmitValue(*self.m_cases[i], ctx);
      if (!self.m_caseBodies[i].IsNull()) n += EmitDiscard(*self.m_caseBodies[i], ctx);
    }
    return n;
  }
  CSwf& w = *ctx.writer;
  n += EmitStatementPrologue(self, ctx);
  const LONG continueTarget = -1;
  LoopScope loop(ctx, continueTarget, true, false);
  // Below SWF 5 a register is a temporary variable, whose path goes under
  // the value it takes.
  const bool swf4 = ctx.Version() < 5;
  LONG before = w.GetActionsBegun();
  if (swf4) w.PushTempVariablePath(0);
  n += ActionsSince(w, before);
  n += EmitValue(*self.m_first, ctx);
  n += w.ActionStoreRegisterAndPop(0);
  std::vector<LONG> branches(self.m_cases.size(), -1);
  size_t defaultIndex = self.m_cases.size();
  for (size_t i = 0; i < self.m_cases.size(); ++i) {
    const CScriptHandle& c = self.m_cases[i];
    if (c.IsNull()) {
      if (self.m_caseBodies[i].IsNull()) defaultIndex = i;
      continue;
    }
    if (!ctx.foldingDisabled && IsConstant(*c, &ctx)) {
      n += w.ActionPushRegister(0);
      CQJValue value;
      EvaluateConstant(*c, value, &ctx);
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
        n += EmitValue(*c, ctx);
        n += w.ActionStoreRegisterAndPop(1);
        n += w.ActionStoreRegisterAndPop(0);
        n += w.ActionPushRegister(0);
        n += w.ActionPushRegister(1);
      } else {
        n += w.ActionPushRegister(0);
        n += EmitValue(*c, ctx);
        n += w.ActionStoreRegisterAndPop(1);
        n += w.ActionStoreRegister(0);
        n += w.ActionPushRegister(1);
      }
    }
    if (ctx.Version() >= 5) {
      n += w.ActionEquals2();
    } else {
      n += GetStaticTypeName(*c, &ctx) == u"String" ? w.ActionStringEquals() : w.ActionEquals();
    }
    n += w.ActionIf(branches[i]);
  }
  if (defaultIndex < self.m_cases.size()) {
    n += w.ActionJump(branches[defaultIndex]);
  } else {
    LONG field = -1;
    n += w.ActionJump(field);
    loop.Get().breaks.push_back(field);
  }
  for (size_t i = 0; i < self.m_cases.size(); ++i) {
    if (!self.m_caseBodies[i].IsNull()) {
      n += EmitDiscard(*self.m_caseBodies[i], ctx);
    } else if (branches[i] >= 0) {
      n += w.PatchBranchHere(branches[i]);
    }
  }
  n += loop.Close();
  ctx.valueCount = 0;
  return n;
}

int Emit_Return(CScript_Return& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (ctx.mode != 0) return self.m_first.IsNull() ? 0 : EmitDiscard(*self.m_first, ctx);
  CSwf& w = *ctx.writer;
  // The enumerations of the for-in loops around it leave the stack first
  // (every one of them: a switch in between changes nothing).
  int n = EmitStatementPrologue(self, ctx);
  for (const Loop& l : ctx.loops)
    if (l.isForIn) n += DrainEnumeration(w);
  if (ctx.Version() < 5) {
    // No functions below SWF 5: the value travels in "/:_" and the script
    // ends by a jump past its last action.
    const LONG before = w.GetActionsBegun();
    w.PushVariablePath(u"/", u"_");
    n += ActionsSince(w, before);
    n += self.m_first.IsNull() ? w.ActionPushUndefined() : EmitValue(*self.m_first, ctx);
    n += w.ActionSetVariable(u"/", u"_");
    n += w.ActionJumpRecorded(&ctx.returnJumps);
    ctx.valueCount = 0;
    return n;
  }
  n += self.m_first.IsNull() ? w.ActionPushUndefined() : EmitValue(*self.m_first, ctx);
  n += w.ActionReturn();
  ctx.valueCount = 0;
  return n;
}

int Emit_Throw(CScript_Throw& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (self.m_first.IsNull()) return 0;
  if (ctx.mode != 0) return EmitDiscard(*self.m_first, ctx);
  int n = EmitStatementPrologue(self, ctx);
  if (ctx.Version() < 7) return n + ReportStatementNeedsVersion(ctx, self, 8820);
  n += EmitValue(*self.m_first, ctx);
  n += ctx.writer->ActionThrow();
  ctx.valueCount = 0;
  return n;
}
