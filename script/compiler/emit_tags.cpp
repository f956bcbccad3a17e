// Statements that describe the frame rather than run: setLabel and
// setLabelAnchor, preloadContent, playSound and stopSound. They work in the
// passes of an event's script (frame tags, scan); in the code pass they
// write only the statement prologue.
#include "model/doc_root.h"
#include "model/media_core.h"
#include "model/dorvo_obj.h"
#include "model/scene_obj.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

// The text of a constant argument ("undefined" when it is none: the
// evaluation reports it).
CString ConstantText(const CScriptHandle& node, CScriptCompileContext& ctx) {
  CQJValue value;
  EvaluateConstant(*node, value, &ctx);
  return value.ToString();
}

}  // namespace

int Emit_SetLabel(CScript_SetLabel& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  SetCurrentStatement(self);
  if (!self.IsComplete()) return 0;
  if (ctx.mode == 0) return EmitStatementPrologue(self, ctx);
  if (ctx.mode == 4) {
    const CString label = ConstantText(self.m_label, ctx);
    ctx.names.push_back(label);
    if (self.m_isAnchor) ctx.anchorNames.push_back(label);
    return 1;
  }
  if (ctx.mode != 1) return 0;
  if (ctx.writer) {
    const CString label = ConstantText(self.m_label, ctx);
    CSwf& w = *ctx.writer;
    w.BeginTag(SwfTag::kFrameLabel);
    w.WriteString(label);
    // A named anchor carries the anchor byte after its label.
    if (self.m_isAnchor) w.WriteU8(1);
    w.EndTag();
    CDorvoObj* timeline = ctx.owner ? ctx.owner->GetEnclosingTimeline() : nullptr;
    // Anchors of the main timeline need SWF 6: the document keeps them.
    if (self.m_isAnchor && timeline && !timeline->IsSpriteObj()) {
      if (IDocRoot* doc = ctx.owner->GetDocRootInterface()) doc->AddNamedAnchor(label);
    }
    // A label names one frame: of its clip, or of the whole movie for a
    // scene (a jump to it could not tell which).
    bool unique = true;
    if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, timeline)) scene->FindLabelInMovie(label, &unique);
    if (!unique) {
      RecordFirstScriptError(GetScriptErrorState().nodeText);
      ReportScriptErrorArgs(nullptr, 8601, QuoteScriptText(label, kQuoteLimitTwo),
                            QuoteScriptText(self.GetText(), kQuoteLimitTwo));
      ctx.valueCount = 0;
      ctx.ok = false;
    }
  }
  return 1;
}

int Emit_PreloadContent(CScript_PreloadContent& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  SetCurrentStatement(self);
  if (ctx.mode == 0) return EmitStatementPrologue(self, ctx);
  if (ctx.mode == 4) ctx.usesPreloadContent = true;
  if (ctx.mode != 1 || !ctx.writer) return 0;
  // The definitions that wait for the preload frame go into this frame.
  ctx.writer->SetPreloadFrame();
  return 1;
}

namespace {

// The effect names of playSound and their envelope numbers.
int SoundEffectNumber(const CString& name) {
  static const char16_t* const kEffects[] = {u"None",     u"Custom",           u"Fade In",           u"Fade Out",
                                             u"Pan Left to Right", u"Pan Right to Left", u"Left Channel Only",
                                             u"Right Channel Only"};
  for (int i = 0; i < 8; ++i)
    if (name.CompareNoCase(CString(kEffects[i])) == 0) return i;
  return 0;
}

}  // namespace

// A sound of the document's library: its definition goes to the writer once
// and the statement's StartSound record follows (modes 1 and 2). A sound the
// frame pass cannot find is an error of the frame's script; the button
// passes leave it out silently.
int Emit_StopSound(CScript_StopSound& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  SetCurrentStatement(self);
  if (!self.IsComplete()) return 0;
  if (ctx.mode == 0) return EmitStatementPrologue(self, ctx);
  if (ctx.mode < 1 || ctx.mode > 3) return 0;
  const CString name = ConstantText(self.m_sound, ctx);
  // The sound definitions pass without a writer only names the library
  // media the script uses (what a copy of the script takes along).
  if (ctx.mode == 3 && !ctx.writer) {
    if (!name.IsEmpty()) ctx.names.push_back(name);
    return 0;
  }
  IDocRoot* doc = ctx.owner ? ctx.owner->GetDocRootInterface() : nullptr;
  CDorvoObj* item = doc ? doc->FindLibraryMedia(name) : nullptr;
  const CSmartHandle<CMediaCore> core = item ? item->GetMediaCoreOfItem() : CSmartHandle<CMediaCore>();
  if (CMediaCore* sound = core.GetPointer(); sound && sound->HasAudio()) {
    if (ctx.writer) {
      ctx.writer->WriteDefinition(sound, 0xFFFF, nullptr);
      if (ctx.mode != 3) {
        SSwfSoundSource source;
        source.characterId = sound->GetCharacterId();
        source.sampleCount = sound->GetExportedSampleCount();
        source.rateCode = sound->GetSampleRateIndexSetting();
        WriteSoundRecord(self, *ctx.writer, source, ctx.mode == 1, ctx);
      }
    }
    return 1;
  }
  if (ctx.mode == 1) {
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportScriptErrorArgs(nullptr, 8617, name, QuoteScriptText(self.GetText()));
    ctx.ok = false;
  }
  return 0;
}

void WriteSoundRecord_StopSound(CScript_StopSound& /*self*/, CSwf& writer, const SSwfSoundSource& sound,
                                bool withHeader, CScriptCompileContext&) {
  writer.WriteStopSound(sound, withHeader);
}

void WriteSoundRecord_PlaySound(CScript_PlaySound& self, CSwf& writer, const SSwfSoundSource& sound, bool withHeader,
                                CScriptCompileContext& ctx) {
  // Options: no-multiple, volume, loops, fade in, fade out, effect.
  auto option = [&](int i) {
    CQJValue value;
    if (!self.m_options[i].IsNull()) EvaluateConstant(*self.m_options[i], value, &ctx);
    return value;
  };
  const bool noMultiple = !self.m_options[0].IsNull() && option(0).ToBoolean();
  const double volume = self.m_options[1].IsNull() ? 100.0 : option(1).ToNumber();
  const int loops = self.m_options[2].IsNull() ? 1 : option(2).ToInt();
  const bool fadeIn = !self.m_options[3].IsNull() && option(3).ToBoolean();
  const bool fadeOut = !self.m_options[4].IsNull() && option(4).ToBoolean();
  const int effect = self.m_options[5].IsNull() ? 0 : SoundEffectNumber(option(5).ToString());
  writer.WriteStartSound(sound, withHeader, noMultiple, volume, loops, fadeIn, fadeOut, effect);
}
