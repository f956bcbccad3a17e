/*
 * Supports the node emitters with error reports, version gates, scan-flag bookkeeping and small
 * action sequences. The emitters share one compile context: most reports clear its ok flag and its
 * value count, while a type mismatch leaves both to the caller. The gates return true without
 * touching the context, or report and return false, so an emitter must test them before it writes
 * actions. Outside the code pass, calls set scan flags on the same context, and a scope object
 * puts them back after a conditional body.
 */
#include "script/compiler/emit_support.h"

#include "components/values/qj_value.h"
#include "platform/resources.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_names.h"
#include "script/frontend/script_node.h"
#include "swf/format/swf_writer.h"

void ReportCannotCompileNode(CScriptCompileContext& ctx, const CScript& node) {
  RecordFirstScriptError(GetScriptErrorState().nodeText);
  ReportCannotCompile(nullptr, node.GetText());
  ctx.ok = false;
  ctx.valueCount = 0;
}

int ReportUnsupportedForVersion(CScriptCompileContext& ctx, const CScript& node) {
  ReportCannotCompileNode(ctx, node);
  return 0;
}

bool RequireSwf5(CScriptCompileContext& ctx, const CScript& node) {
  if (ctx.Version() >= 5) return true;
  ReportUnsupportedForVersion(ctx, node);
  return false;
}

bool RequireBitwiseOperators(CScriptCompileContext& ctx, const CScript& node) {
  if (ctx.Version() >= 5) return true;
  ReportExpectingWithinNode(ctx, node, 8829, 8810);
  return false;
}

int ReportExpectingWithinNode(CScriptCompileContext& ctx, const CScript& node, unsigned expectedId, unsigned foundId) {
  RecordFirstScriptError(GetScriptErrorState().nodeText);
  ReportExpectingWithin(nullptr, LoadString(expectedId), LoadString(foundId), QuoteScriptText(node.GetText()));
  ctx.ok = false;
  ctx.valueCount = 0;
  return 0;
}

void ReportTypeMismatch(CScriptCompileContext& ctx, const CString& type, CScript& value, const CScript& within) {
  RecordFirstScriptError(GetScriptErrorState().nodeText);
  const CString actual = GetStaticTypeName(value, &ctx);
  ReportExpectingWithin(nullptr, FormatString(8612, type),
                        actual + u" " + QuoteScriptText(value.GetText(), kQuoteLimitTwo),
                        QuoteScriptText(within.GetText(), kQuoteLimitTwo));
}

int ReportStatementNeedsVersion(CScriptCompileContext& ctx, const CScript& node, unsigned foundId) {
  return ReportExpectingWithinNode(ctx, node, 8838, foundId);
}

KeptScanFlags::KeptScanFlags(CScriptCompileContext& ctx)
    : m_ctx(ctx), m_stop(ctx.usesStop), m_navigation(ctx.usesFrameNavigation) {}

// Restoring in the destructor covers each return path. A flag already set before the construct
// stays set; one first set inside it is dropped.
KeptScanFlags::~KeptScanFlags() {
  m_ctx.usesStop = m_stop;
  m_ctx.usesFrameNavigation = m_navigation;
}

void NoteScanCall(CScriptCompileContext& ctx, const CString& name) {
  static const char16_t* const kNavigation[] = {
      u"gotoSceneAndPlay", u"gotoSceneAndStop", u"gotoAndPlay",      u"gotoAndStop",      u"nextFrameAndPlay",
      u"nextFrameAndStop", u"nextFrame",        u"nextSceneAndPlay", u"nextSceneAndStop", u"nextScene",
      u"prevFrameAndPlay", u"prevFrameAndStop", u"prevFrame",        u"prevSceneAndPlay", u"prevSceneAndStop",
      u"prevScene",        u"skipFrameAndPlay", u"skipFrameAndStop"};
  // Mode 0 is the code pass, which leaves the flags alone. Matches below only set a flag, never
  // clear one.
  if (ctx.mode == 0 || name.IsEmpty()) return;
  if (ScriptNamesEqualInContext(name, CString(u"stop"), &ctx)) {
    ctx.usesStop = true;
    return;
  }
  for (const char16_t* n : kNavigation) {
    if (ScriptNamesEqualInContext(name, CString(n), &ctx)) {
      ctx.usesFrameNavigation = true;
      return;
    }
  }
}

bool ScriptStrictEquals(const CQJValue& a, const CQJValue& b) {
  bool sameKind = false;
  // The call fills sameKind, so it has to finish before sameKind is read in the return.
  const bool equal = a.EqualsSameType(b, sameKind);
  return sameKind && equal;
}

int EmitBodyInPass(CScriptCompileContext& ctx, CScript& body) {
  // The guard needs a name: an unnamed temporary would restore the flags before the body is
  // emitted.
  const KeptScanFlags kept(ctx);
  return EmitDiscard(body, ctx);
}

int ActionsSince(const CSwf& w, LONG before) { return int(w.GetActionsBegun() - before); }

// For "a.b.C" the finds give dots at 1, 3 and -1, so start moves 0, 2, 4 and the parts are "a",
// "b", "C". One value is left on the stack.
int PushQualifiedNameValue(CSwf& w, const CString& qualified) {
  const LONG before = w.GetActionsBegun();
  int start = 0;
  for (bool first = true;; first = false) {
    const int dot = qualified.Find(u'.', start);
    const CString part = dot < 0 ? qualified.Mid(start) : qualified.Mid(start, dot - start);
    w.ActionPushString(part);
    if (first) w.ActionGetVariable();
    else w.ActionGetMember();
    // The test comes after the emit, so the last part is written too, and a name without dots
    // becomes a plain variable read.
    if (dot < 0) break;
    start = dot + 1;
  }
  return ActionsSince(w, before);
}
