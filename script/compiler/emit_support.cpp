#include "script/compiler/emit_support.h"

#include "platform/resources.h"
#include "script/compiler/compile_context.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_node.h"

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

int ReportExpectingWithinNode(CScriptCompileContext& ctx, const CScript& node, unsigned expectedId,
                              unsigned foundId) {
  RecordFirstScriptError(GetScriptErrorState().nodeText);
  ReportExpectingWithin(nullptr, LoadString(expectedId), LoadString(foundId), QuoteScriptText(node.GetText()));
  ctx.ok = false;
  ctx.valueCount = 0;
  return 0;
}

int ReportStatementNeedsVersion(CScriptCompileContext& ctx, const CScript& node, unsigned foundId) {
  return ReportExpectingWithinNode(ctx, node, 8838, foundId);
}
