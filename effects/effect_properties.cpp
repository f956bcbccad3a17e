// The named properties of an effect that scripts and author components read
// and write, and the selection of an effect.
#include "components/values/qj_value.h"
#include "effects/effect_base.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"

namespace {

// A name outside this list maps to kNone, and the getter and setter then hand that name to
// CEffectObj.
enum class Prop {
  kNone,
  kComplex,
  kStartFrame,
  kEndFrame,
  kDuration,
  kResetAtStart,
  kContinueFromPrevious,
  kSmoothAtKeyframe,
  kPathTypeAtKeyframe,
  kPathType,
  kStartBlendMode,
  kEndBlendMode,
  kOrientToPath,
  kOrientOverride,
};

Prop PropertyOf(const CString& name) {
  static const struct {
    const char16_t* name;
    Prop prop;
  } kNames[] = {{u"complex", Prop::kComplex},
                {u"startFrame", Prop::kStartFrame},
                {u"endFrame", Prop::kEndFrame},
                {u"duration", Prop::kDuration},
                {u"resetAtStart", Prop::kResetAtStart},
                {u"continueFromPrevious", Prop::kContinueFromPrevious},
                {u"smoothMotionPathAtKeyframe", Prop::kSmoothAtKeyframe},
                {u"motionPathTypeAtKeyframe", Prop::kPathTypeAtKeyframe},
                {u"motionPathType", Prop::kPathType},
                {u"startBlendMode", Prop::kStartBlendMode},
                {u"endBlendMode", Prop::kEndBlendMode},
                {u"orientToPath", Prop::kOrientToPath},
                {u"orientOverride", Prop::kOrientOverride}};
  for (const auto& n : kNames) {
    if (name == CString(n.name)) return n.prop;
  }
  return Prop::kNone;
}

}  // namespace

// Answers the names above and returns true; the rest go to the base class. The setter calls it as
// well, to learn the value a write would replace, so a new writable property needs a case in both
// switches.
bool CEffectBase::GetScriptProperty(const CString& name, CQJValue& out) {
  switch (PropertyOf(name)) {
    case Prop::kComplex: out = CQJValue(IsTextEffect()); return true;
    case Prop::kStartFrame: out = CQJValue(GetStartFrame()); return true;
    case Prop::kEndFrame: out = CQJValue(GetLastFrame()); return true;
    case Prop::kDuration: out = CQJValue(GetDuration()); return true;
    case Prop::kResetAtStart: out = CQJValue(m_resetAtStart != 0); return true;
    case Prop::kContinueFromPrevious: out = CQJValue(m_continueFromPrevious != 0); return true;
    // A yes/no view of the field that motionPathTypeAtKeyframe returns as a number: type 2 reads
    // as smooth, type 0 does not.
    case Prop::kSmoothAtKeyframe: out = CQJValue(m_motionPathTypeAtKeyframe > 0); return true;
    case Prop::kPathTypeAtKeyframe: out = CQJValue(m_motionPathTypeAtKeyframe); return true;
    case Prop::kPathType: out = CQJValue(m_motionPathType); return true;
    case Prop::kStartBlendMode: out = CQJValue(m_startKey.blendMode); return true;
    case Prop::kEndBlendMode: out = CQJValue(m_endKey.blendMode); return true;
    case Prop::kOrientToPath: out = CQJValue(m_orientToPath != 0); return true;
    case Prop::kOrientOverride: out = CQJValue(m_orientOverride != 0); return true;
    case Prop::kNone: break;
  }
  return CEffectObj::GetScriptProperty(name, out);
}

bool CEffectBase::SetScriptProperty(const CString& name, const CQJValue& value) {
  const Prop prop = PropertyOf(name);
  // "complex" is read-only at this level, so a write to it goes to the base class just like an
  // unknown name.
  if (prop == Prop::kNone || prop == Prop::kComplex) return CEffectObj::SetScriptProperty(name, value);
  CQJValue current;
  GetScriptProperty(name, current);
  const bool isFlag = prop == Prop::kResetAtStart || prop == Prop::kContinueFromPrevious ||
                      prop == Prop::kSmoothAtKeyframe || prop == Prop::kOrientToPath || prop == Prop::kOrientOverride;
  // A write that changes nothing counts as handled but skips the refresh and SetModified. Flags
  // compare as booleans, so writing smooth = true over path type 2 ends here and keeps the 2
  // instead of lowering it to 1.
  if (isFlag ? value.ToBoolean() == current.ToBoolean() : value.ToInt() == current.ToInt()) return true;
  const int n = value.ToInt();
  const bool on = value.ToBoolean();
  switch (prop) {
    case Prop::kStartFrame: SetStartFrame(n); break;
    // The end frame is inclusive, and setting it moves the effect without changing its length:
    // with a duration of 10, an end of 24 gives a start of 24 + 1 - 10 = 15.
    case Prop::kEndFrame: SetStartFrame(n + 1 - GetDuration()); break;
    case Prop::kDuration: SetDuration(n); break;
    case Prop::kResetAtStart: m_resetAtStart = on ? 1 : 0; break;
    case Prop::kContinueFromPrevious: SetContinueFromPrevious(on); break;
    case Prop::kSmoothAtKeyframe:
      if (on) {
        SetMotionPathTypeAtKeyframe(1);
      } else {
        m_motionPathTypeAtKeyframe = 0;
      }
      break;
    case Prop::kPathTypeAtKeyframe: SetMotionPathTypeAtKeyframe(n); break;
    case Prop::kPathType: SetMotionPathType(n); break;
    // The blend modes are stored silently.
    case Prop::kStartBlendMode: m_startKey.blendMode = n; return true;
    // Returning here bypasses the refresh and SetModified below, which the cases that break go on
    // to.
    case Prop::kEndBlendMode: m_endKey.blendMode = n; return true;
    case Prop::kOrientToPath: m_orientToPath = on ? 1 : 0; break;
    case Prop::kOrientOverride: m_orientOverride = on ? 1 : 0; break;
    default: break;
  }
  UpdateAllViews();
  SetModified();
  return true;
}

void CEffectBase::OnSelected() {
  CSymbolObj* target = GetTarget();
  CDorvoObj* parent = target ? target->GetParentObj() : nullptr;
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, parent ? parent->GetEnclosingTimeline() : nullptr);
  // A missing target or parent leaves the scene null, as does a timeline that is not a CSceneObj;
  // the current frame then stays where it is.
  if (!scene) return;
  const int frame = scene->GetCurrentFrame();
  // Both ends belong to the effect: with frames 15 to 24, a current frame of 24 stays and one of
  // 25 goes to 24.
  if (frame < GetStartFrame() || frame > GetLastFrame()) scene->SetCurrentFrame(GetLastFrame(), false);
}
