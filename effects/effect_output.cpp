// What an effect writes at a frame of its target's timeline: the target's
// placement at the step, or its removal when the effect leaves it invisible.
#include "base/values/scalar.h"
#include "effects/effect_base.h"
#include "geometry/graphic_obj.h"
#include "model/symbol_obj.h"
#include "model/util/script_text.h"
#include "swf/format/swf_writer.h"

void CEffectBase::PrepareKeyStates(CSwf*, bool) { RunScriptParameters(); }

bool CEffectBase::HasExpression(const CString& name) const {
  auto it = m_expressions.find(name);
  return it != m_expressions.end() && !it->second.IsEmpty();
}

void CEffectBase::GetScriptVariables(EffectVariables&) {}

void CEffectBase::PushScriptParameters(IEffectScriptScope& scope) {
  EffectVariables vars;
  GetScriptVariables(vars);
  for (const EffectVariable& v : vars) {
    if (HasExpression(v.name)) continue;
    if (v.kind == EffectVariable::kInteger) {
      scope.SetInteger(v.name, *v.integer);
    } else {
      scope.SetNumber(v.name, *v.number);
    }
  }
}

void CEffectBase::PullScriptParameters(IEffectScriptScope& scope) {
  EffectVariables vars;
  GetScriptVariables(vars);
  for (const EffectVariable& v : vars) {
    double value = 0;
    if (!v.publishedOnly && HasExpression(v.name) && scope.GetValue(v.name, value)) v.Set(value);
  }
  PullPublishedVariables(scope);
}

void CEffectBase::RunScriptParameters() {
  IEffectScriptEngine* engine = GetEffectScriptEngine();
  if (!engine || m_expressions.empty()) return;
  CEffectVariableTable scope;
  PushScriptParameters(scope);
  engine->RunExpressions(*this, scope);
  PullScriptParameters(scope);
}

bool CEffectBase::MustStayInDisplay(CSimpleSymbolObj& target) {
  // Scripts can still reach an invisible target: it stays, at alpha 0.
  return target.IsTarget(0) || target.HasEvents();
}

double CEffectBase::GetMorphRatio(CSwf* writer, int step) const {
  if (!HasTargetShape()) return 0;
  if (writer && writer->GetMode() != CSwf::kModeExport) return 0;
  const EasingChannel& c = m_easing[kEaseMorph];
  return EasingValue(step, GetDuration(), false, c.acceleration, c.easeAtStart, c.easeAtEnd);
}

bool CEffectBase::ApplyAtFrame(CSwf* writer, int step, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                               const CSmartHandle<CFilterList>& filters) {
  CSymbolObj* target = GetTarget();
  if (!target || !writer) return true;
  const double ratio = GetMorphRatio(writer, step);
  if (step >= GetDuration() - 1 && !KeepsTargetVisible()) {
    if (HidesTarget() || !MustStayInDisplay(*target)) {
      RemoveTargetFromDisplay(writer);
      return true;
    }
  }
  // A morph starts as a new character: the shape placed before goes first.
  if (step == 0 && HasTargetShape()) RemoveTargetFromDisplay(writer);
  // A graphic with several key shapes places the morph this step shows.
  double shown = ratio;
  if (auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, target)) shown = graphic->SelectMorphForEffect(writer, this, ratio);
  PlaceTargetAtStep(*target, writer, matrix, cx, blend, filters, shown);
  return true;
}

void CEffectBase::PlaceTargetAtStep(CSymbolObj& target, CSwf* writer, const CMatrix3& matrix,
                                    const CColorTransform& cx, int blend, const CSmartHandle<CFilterList>& filters,
                                    double ratio) {
  // A symbol that an export places through its own button definition.
  if (target.UsesCustomFrameWrite(writer)) {
    target.WriteCustomFrame(writer, matrix, cx, blend, filters, false, ratio);
    return;
  }
  // One character of its own: one placement a frame, where moving each
  // inline child would write one for every child.
  if (target.NeedsOwnDefinitionUnderEffects(writer)) {
    const CDorvoObjList& children = target.GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;)
      if (auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos)); child && child != &target)
        child->UpdateCachedPlacement(writer);
    target.WriteFrameUpdate(writer, matrix, cx, blend, filters, ratio);
    return;
  }
  target.ExportFrame(writer, matrix, cx, blend, filters, false, ratio);
}

void CEffectBase::RemoveTargetFromDisplay(CSwf* writer) {
  CSymbolObj* target = GetTarget();
  if (!target || !writer) return;
  target->EndExport(writer);
}

void CEffectBase::RemoveTargetIfHidden(CSwf* writer) {
  CSymbolObj* target = GetTarget();
  if (!target || !writer || KeepsTargetVisible()) return;
  if (HidesTarget() || !MustStayInDisplay(*target)) RemoveTargetFromDisplay(writer);
}
