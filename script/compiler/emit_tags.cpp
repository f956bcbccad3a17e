// Statements that describe the frame rather than run: setLabel and
// setLabelAnchor, preloadContent, playSound and stopSound. They work in the
// passes of an event's script (frame tags, scan); in the code pass they
// write only the statement prologue.
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "script/compiler/compile_context.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

// The text of a constant argument ("undefined" when it is none: the
// evaluation reports it).
CString ConstantText(const CScriptHandle& node, CScriptCompileContext& ctx) {
  CQJValue value;
  node->EvaluateConstant(value, &ctx);
  return value.ToString();
}

}  // namespace

int CScript_SetLabel::Emit(CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  SetCurrentStatement();
  if (!IsComplete()) return 0;
  if (ctx.mode == 0) return EmitStatementPrologue(ctx);
  if (ctx.mode == 4) {
    ctx.names.push_back(ConstantText(m_label, ctx));
    return 1;
  }
  if (ctx.mode != 1) return 0;
  if (ctx.writer) {
    CSwf& w = *ctx.writer;
    w.BeginTag(SwfTag::kFrameLabel);
    w.WriteString(ConstantText(m_label, ctx));
    // A named anchor carries the anchor byte after its label.
    if (m_isAnchor) w.WriteU8(1);
    w.EndTag();
  }
  return 1;
}

int CScript_PreloadContent::Emit(CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  SetCurrentStatement();
  if (ctx.mode == 0) return EmitStatementPrologue(ctx);
  if (ctx.mode == 4) ctx.usesPreloadContent = true;
  return 0;
}

// A sound of the document's library that the frame pass cannot find is an
// error of the frame's script; the button passes leave it out silently.
int CScript_StopSound::Emit(CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  SetCurrentStatement();
  if (!IsComplete()) return 0;
  if (ctx.mode == 0) return EmitStatementPrologue(ctx);
  if (ctx.mode < 1 || ctx.mode > 3) return 0;
  const CString name = ConstantText(m_sound, ctx);
  IDocRoot* doc = ctx.owner ? ctx.owner->GetDocRootInterface() : nullptr;
  // The sound's definition and its StartSound record are written by the
  // media output of the library item.
  if (doc && doc->FindLibraryMedia(name)) return 0;
  if (ctx.mode == 1) {
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportScriptErrorArgs(nullptr, 8617, name, QuoteScriptText(GetText()));
    ctx.ok = false;
  }
  return 0;
}
