// Action code of the statements that change where or how their body runs:
// the statement prologue, try/catch/finally, tellTarget and the target
// blocks of SWF 4 paths, the import statements of a statement list, and the
// include directive.
#include "model/util/target_paths.h"
#include "platform/resources.h"
#include "script/compiler/builtin_calls.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/emit_blocks.h"

#include "model/event_obj.h"
#include "model/symbol_obj.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_names.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_writer.h"

namespace {

bool StartsWithLevel(const CString& path, const CScriptCompileContext& ctx) {
  return path.GetLength() >= 7 && ScriptNamesEqualInContext(path.Left(6), CString(u"_level"), &ctx);
}

// "_level1" is set by its path; "_level1.a" and "_level1/a" are not.
bool IsStaticLevelPath(const CString& path, const CScriptCompileContext& ctx) {
  return StartsWithLevel(path, ctx) && path.Find(u'/') < 0 && path.Find(u'.') < 0 && path.Find(u',') < 0;
}

// The declared constants and types of the enclosing code are not visible
// inside a with or tellTarget body: the body may run against another
// object. The guard empties both maps and gives them back.
class HiddenDeclarations {
 public:
  explicit HiddenDeclarations(CScriptCompileContext& ctx)
      : m_ctx(ctx),
        m_constants(std::move(ctx.constants)),
        m_types(std::move(ctx.nameTexts)),
        m_mark(ctx.declarationChanges.size()) {
    ctx.constants.clear();
    ctx.nameTexts.clear();
  }
  ~HiddenDeclarations() {
    m_ctx.constants = std::move(m_constants);
    m_ctx.nameTexts = std::move(m_types);
    // What the body declared went with its own maps: nothing to take back.
    m_ctx.declarationChanges.resize(m_mark);
  }
  HiddenDeclarations(const HiddenDeclarations&) = delete;
  HiddenDeclarations& operator=(const HiddenDeclarations&) = delete;

 private:
  CScriptCompileContext& m_ctx;
  std::map<CString, CScriptHandle> m_constants;
  std::map<CString, CString> m_types;
  size_t m_mark;
};

}  // namespace

// ---------------------------------------------------------------------------
// The statement prologue

// Every statement has made itself the current statement before it runs its
// prologue. The position text is built only when something is written.
int EmitStatementPrologue(CScript& self, CScriptCompileContext& ctx) {
  if (self.m_debugLineEmitted || !self.HasSource() || ctx.mode != 0 || !ctx.writer) return 0;
  self.m_debugLineEmitted = true;
  CSwf& w = *ctx.writer;
  const bool traceLine = CSwf::IsDebugOutputEnabled() && w.IsTraceOutputKept();
  const bool debugLine = w.IsFinalExport() && ctx.Version() > 5;
  if (!traceLine && !debugLine) return 0;
  const CString location = self.GetLocationText();
  const LONG before = w.GetActionsBegun();
  w.ActionTraceScriptLine(location);
  if (debugLine) {
    const CString global(u"_global"), member(u"__debugLine");
    w.PushAssignTarget(global, member);
    w.ActionPushString(location);
    w.SetMemberOrVariable(global, member);
  }
  ctx.valueCount = 0;
  return ActionsSince(w, before);
}

// ---------------------------------------------------------------------------
// Targets

CString GetTargetPathText(const CScript& node, CScriptCompileContext& ctx) {
  if (const auto* property = dynamic_cast<const CScript_Property*>(&node)) {
    const CString name = property->GetName();
    if (ScriptNamesEqualInContext(name, CString(u"_root"), &ctx)) return CString(u"/");
    if (ScriptNamesEqualInContext(name, CString(u"_parent"), &ctx)) return CString(u"..");
    if (StartsWithLevel(name, ctx)) return name;
    return CString();
  }
  if (node.IsStringLiteral()) {
    CQJValue value;
    Evaluate(const_cast<CScript&>(node), value, &ctx);
    return MakeRelativeTargetPath(value.ToString());
  }
  if (node.IsVariable()) {
    const CString name = node.GetName();
    if (name == u"this" && ctx.Version() < 5) return CString(u".");
    return name;
  }
  if (const auto* dot = dynamic_cast<const CScript_Dot*>(&node)) {
    if (!dot->IsComplete()) return CString();
    const CString object = GetTargetPathText(*dot->GetOperand(), ctx);
    const CString member = dot->GetRight()->GetName();
    if (object.IsEmpty() || member.IsEmpty()) return CString();
    return JoinTargetPath(object, member, CString(u"/"));
  }
  if (node.IsEvalCall()) {
    const auto* call = static_cast<const CScript_UnaryOp*>(&node);
    if (!call->IsComplete() || !IsConstant(*call->GetOperand(), &ctx)) return CString();
    CQJValue value;
    EvaluateConstant(*call->GetOperand(), value, &ctx);
    return value.ToString();
  }
  return CString();
}

int BeginTargetBlock(CScriptCompileContext& ctx) { return ctx.writer->SaveTellTargetState(); }
int EndTargetBlock(CScriptCompileContext& ctx) { return ctx.writer->EndTellTarget(); }

// The target as a value: below SWF 5 the _target property of the target
// expression (an eval call stands for its argument), from SWF 5 the value.
int EmitTargetValue(CScript& target, CScriptCompileContext& ctx) {
  if (ctx.mode != 0) return 0;
  if (ctx.Version() >= 5) return EmitValue(target, ctx);
  int n = EmitTargetExpression(ctx, CString(), &target);
  n += ctx.writer->ActionPushInteger(11);
  n += ctx.writer->ActionGetProperty();
  ctx.valueCount = 1;
  return n;
}

int EmitSetTarget(CScript& target, CScriptCompileContext& ctx) {
  if (ctx.mode != 0) return 0;
  const CString path = GetTargetPathText(target, ctx);
  int n = 0;
  if (IsStaticLevelPath(path, ctx)) {
    n += ctx.writer->BeginTellTarget(path);
  } else {
    n += EmitTargetValue(target, ctx);
    const LONG before = ctx.writer->GetActionsBegun();
    ctx.writer->ActionSetTarget2();
    n += ActionsSince(*ctx.writer, before);
  }
  ctx.valueCount = 0;
  return n;
}

int EmitSetTargetFor(CScriptCompileContext& ctx, const CString& path, CScript* target) {
  CSwf& w = *ctx.writer;
  if (!path.IsEmpty() && (StartsWithLevel(path, ctx) || ctx.Version() < 5)) return w.BeginTellTarget(path);
  // An empty text names the script's own timeline. Below SWF 5 a target
  // given by value is read as the _target of that path, which for an empty
  // one is the target in force: set by path, the block leaves the saved
  // target of the block around it on the stack for its end.
  if (target && path.IsEmpty() && ctx.Version() < 5 && target->IsStringLiteral()) return w.BeginTellTarget(path);
  if (target) return EmitSetTarget(*target, ctx);
  if (path.IsEmpty()) return 0;
  const LONG before = w.GetActionsBegun();
  w.GetVariableNamed(path);
  w.ActionPushInteger(11);
  w.ActionGetProperty();
  w.ActionSetTarget2();
  return ActionsSince(w, before);
}

namespace {

// A body run with the target of a path or node, the declarations of the
// enclosing code hidden.
int EmitBodyInTarget(CScriptCompileContext& ctx, const CString& path, CScript& target, CScript& body) {
  const HiddenDeclarations hidden(ctx);
  // A break or continue in the body (a with body below SWF 5 inside a
  // loop) leaves through the target reset.
  const bool exits = OpenTargetBlockExits(ctx);
  int n = BeginTargetBlock(ctx);
  n += EmitSetTargetFor(ctx, path, &target);
  n += EmitDiscard(body, ctx);
  n += EndTargetBlock(ctx);
  if (exits) n += CloseTargetBlockExits(ctx);
  ctx.valueCount = 0;
  return n;
}

}  // namespace

// tellTarget (t) s: the target set, the body, the target put back.
int Emit_TellTarget(CScript_TellTarget& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  if (ctx.mode != 0) return EmitBodyInPass(ctx, *self.m_body);
  int n = EmitStatementPrologue(self, ctx);
  CDorvoObj* const timelineParent = ctx.timelineParent;
  const bool inTargetBody = ctx.inTargetBody;
  ctx.timelineParent = nullptr;
  // A tellTarget body compiles every call as frame code does.
  ctx.inTargetBody = false;
  n += EmitBodyInTarget(ctx, GetTargetPathText(*self.m_first, ctx), *self.m_first, *self.m_body);
  ctx.timelineParent = timelineParent;
  ctx.inTargetBody = inTargetBody;
  return n;
}

// with (o) s: from SWF 5 the With block; below, the body runs with the
// object's path as its target, as in tellTarget.
int Emit_With(CScript_With& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  if (ctx.mode != 0) return EmitBodyInPass(ctx, *self.m_body);
  int n = EmitStatementPrologue(self, ctx);
  if (ctx.Version() < 5) {
    const bool inTargetBody = ctx.inTargetBody;
    ctx.inTargetBody = true;
    n += EmitBodyInTarget(ctx, GetTargetPathText(*self.m_first, ctx), *self.m_first, *self.m_body);
    ctx.inTargetBody = inTargetBody;
    return n;
  }
  CSwf& w = *ctx.writer;
  n += EmitValue(*self.m_first, ctx);
  LONG size = -1;
  n += w.ActionWith(size);
  {
    const HiddenDeclarations hidden(ctx);
    n += EmitDiscard(*self.m_body, ctx);
  }
  n += w.EndWithBlock(size);
  ctx.valueCount = 0;
  return n;
}

// ---------------------------------------------------------------------------
// try / catch / finally (SWF 7)

int Emit_Catch(CScript_Catch& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  int n = ctx.mode == 0 ? EmitStatementPrologue(self, ctx) : 0;
  n += EmitDiscard(*self.m_body, ctx);
  ctx.valueCount = 0;
  return n;
}

int Emit_Try(CScript_Try& self, CScriptCompileContext& ctx) {
  SetCurrentStatement(self);
  ctx.valueCount = 0;
  if (ctx.mode != 0) {
    int n = self.m_tryBody.IsNull() ? 0 : EmitDiscard(*self.m_tryBody, ctx);
    for (const CScriptHandle& c : self.m_catches)
      if (!c.IsNull()) n += EmitDiscard(*c, ctx);
    if (!self.m_finallyBody.IsNull()) n += EmitDiscard(*self.m_finallyBody, ctx);
    return n;
  }
  int n = EmitStatementPrologue(self, ctx);
  if (ctx.Version() < 7) return n + ReportStatementNeedsVersion(ctx, self, 8820);
  std::vector<CScript_Catch*> clauses;
  bool hasTyped = false, hasUntyped = false;
  CString catchName;
  for (const CScriptHandle& h : self.m_catches) {
    auto* clause = dynamic_cast<CScript_Catch*>(h.GetPointer());
    if (!clause || !clause->IsComplete()) continue;
    clauses.push_back(clause);
    catchName = clause->GetFirst()->GetName();
    if (clause->GetCondition().IsNull()) hasUntyped = true;
    else hasTyped = true;
  }
  // One untyped clause takes the exception in its variable; every other
  // form needs it in register 0 to test, define or throw it again.
  const bool inRegister = hasTyped || clauses.size() != 1;
  const int flags = (clauses.empty() ? 0 : 1) | (self.m_finallyBody.IsNull() ? 0 : 2) | (inRegister ? 4 : 0);
  CSwf& w = *ctx.writer;
  SSwfTryBlock block;
  n += w.ActionTry(block, flags, catchName, 0);
  n += w.BeginTryBody(block);
  if (!self.m_tryBody.IsNull()) n += EmitDiscard(*self.m_tryBody, ctx);
  n += w.EndTryBlock(block, !clauses.empty());
  if (hasTyped) {
    for (CScript_Catch* clause : clauses) {
      if (clause->GetCondition().IsNull()) continue;
      n += w.BeginTypedCatch(block);
      n += EmitValue(*clause->GetCondition(), ctx);
      n += w.EmitCatchTypeTest(block, clause->GetFirst()->GetName());
      n += EmitDiscard(*clause, ctx);
      n += w.EndCatchClause(block, true);
    }
  }
  if (hasUntyped) {
    for (CScript_Catch* clause : clauses) {
      if (!clause->GetCondition().IsNull()) continue;
      n += w.BeginCatchAll(block, clause->GetFirst()->GetName(), inRegister);
      n += EmitDiscard(*clause, ctx);
      n += w.EndCatchClause(block, false);
    }
  } else if (hasTyped) {
    n += w.EmitRethrow(block);
  }
  n += w.EndCatchBlock(block);
  if (!self.m_finallyBody.IsNull()) n += EmitDiscard(*self.m_finallyBody, ctx);
  n += w.PatchJumpHere(block);
  ctx.valueCount = 0;
  return n;
}

// ---------------------------------------------------------------------------
// Imports

CString QualifiedImportName(const CScript_PackageAndClass& node) {
  if (node.GetPackageName().IsEmpty()) return node.GetClassName();
  return node.GetPackageName() + u"." + node.GetClassName();
}

void AddImportByName(CScriptNodeArray& list, const CString& name) {
  if (name.IsEmpty()) return;
  for (const CScriptHandle& h : list) {
    const auto* node = dynamic_cast<const CScript_PackageAndClass*>(h.GetPointer());
    if (node && QualifiedImportName(*node) == name) return;
  }
  list.push_back(CScriptHandle(new CScript_PackageAndClass(name)));
}

CScriptNodeArray SymbolImportNodes(CScriptCompileContext& ctx) {
  CScriptNodeArray nodes;
  CSymbolObj* symbol = nullptr;
  if (auto* event = DYNAMIC_DOWNCAST(CEventObj, ctx.owner)) symbol = event->GetOwnerSymbol();
  else symbol = DYNAMIC_DOWNCAST(CSymbolObj, ctx.owner);
  if (!symbol) return nodes;
  symbol->CollectImportsOnce();
  for (bool wildcard : {true, false})
    for (const CString& name : symbol->GetImportedNames(wildcard)) AddImportByName(nodes, name);
  return nodes;
}

int EmitImports(CScriptCompileContext& ctx, const CScriptNodeArray& statements, SScriptImports& imports) {
  imports = SScriptImports();
  if (ctx.mode != 0 || !ctx.writer) return 0;
  std::vector<const CScript_PackageAndClass*> wildcards, classes;
  auto addUnique = [](std::vector<const CScript_PackageAndClass*>& list, const CScript_PackageAndClass* node) {
    for (const CScript_PackageAndClass* p : list)
      if (QualifiedImportName(*p) == QualifiedImportName(*node)) return;
    list.push_back(node);
  };
  for (const CScriptHandle& h : statements) {
    const auto* node = dynamic_cast<const CScript_PackageAndClass*>(h.GetPointer());
    if (!node) continue;
    addUnique(node->GetClassName() == u"*" ? wildcards : classes, node);
  }
  if (wildcards.empty() && classes.empty()) return 0;
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  // The rest of the script runs inside "with" of each package that exists
  // when it runs; a package that does not exist is left off.
  for (const CScript_PackageAndClass* p : wildcards) {
    w.FlushPendingActions();
    w.GetVariableOrPath(p->GetPackageName());
    w.ActionPushDuplicate();
    w.ActionPushUndefined();
    w.ActionEquals2();
    LONG missing = -1;
    w.ActionIf(missing);
    LONG size = -1;
    w.ActionWith(size);
    imports.withSizes.push_back(size);
    LONG over = -1;
    w.ActionJump(over);
    w.PatchBranchHere(missing);
    w.ActionPop();
    w.PatchBranchHere(over);
  }
  for (const CScript_PackageAndClass* c : classes) w.AddImportAlias(c->GetClassName(), QualifiedImportName(*c));
  imports.classCount = int(classes.size());
  return ActionsSince(w, before);
}

int EndImports(CScriptCompileContext& ctx, const SScriptImports& imports) {
  if (!ctx.writer || (imports.classCount == 0 && imports.withSizes.empty())) return 0;
  CSwf& w = *ctx.writer;
  w.PopImportAliases(imports.classCount);
  int n = 0;
  for (LONG size : imports.withSizes) n += w.EndWithBlock(size);
  return n;
}

// ---------------------------------------------------------------------------
// include: the included text is spliced in by the reader; the directive
// only marks its place.

int Emit_Include(CScript_Include& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  SetCurrentStatement(self);
  return ctx.mode == 0 ? EmitStatementPrologue(self, ctx) : 0;
}

void Evaluate_Include(CScript_Include& /*self*/, CQJValue& out, CScriptCompileContext*) { out = CQJValue(); }
