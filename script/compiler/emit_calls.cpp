// Action code of function literals and declarations: DefineFunction with
// its body. (Calls are compiled by the built-in library, builtin_*.cpp.)
#include <algorithm>
#include <map>

#include "script/compiler/compile_context.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/script_names.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_writer.h"

// ---------------------------------------------------------------------------
// Functions

namespace {

int EmitFunctionBody(CScriptCompileContext& ctx, CScript_Function& f, const CString& name) {
  std::vector<CString> parameters;
  for (const CScriptHandle& p : f.GetParameters()) parameters.push_back(p.IsNull() ? CString() : p->GetName());
  CSwf& w = *ctx.writer;
  LONG codeSize = -1;
  int n = w.ActionDefineFunction(name, parameters, codeSize);
  // Loops outside the function are not reachable from its body.
  std::vector<CScriptCompileContext::Loop> outerLoops;
  outerLoops.swap(ctx.loops);
  const bool wanted = ctx.valueWanted;
  // The body starts from the outer declared types, with the parameters'.
  const std::map<CString, CString> outerTypes = ctx.nameTexts;
  for (size_t i = 0; i < parameters.size() && i < f.GetParameterTypes().size(); ++i)
    if (!f.GetParameterTypes()[i].IsEmpty()) ctx.nameTexts[parameters[i]] = f.GetParameterTypes()[i];
  ++ctx.functionDepth;
  if (!f.GetBody().IsNull()) n += f.GetBody()->EmitDiscard(ctx);
  --ctx.functionDepth;
  ctx.valueWanted = wanted;
  ctx.nameTexts = outerTypes;
  ctx.loops.swap(outerLoops);
  n += w.EndFunctionBody(codeSize);
  return n;
}

}  // namespace

int CScript_Function::Emit(CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return m_body.IsNull() ? 0 : m_body->EmitDiscard(ctx);
  if (m_isGetter || m_isSetter || !RequireSwf5(ctx, *this)) {
    if (ctx.ok) ReportCannotCompileNode(ctx, *this);
    return 0;
  }
  // A declaration defines the name and leaves nothing; a function literal
  // leaves the function.
  if (m_isDeclaration && !ctx.valueWanted) return EmitFunctionBody(ctx, *this, m_name);
  const int n = EmitFunctionBody(ctx, *this, CString());
  ctx.valueCount = 1;
  return n;
}
