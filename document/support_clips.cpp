// Support code that compiled movies carry: hidden support clips placed on
// the main timeline (mouse position, maths, physics, shadow properties of
// SWF 4 movies), the trace and debug glue of test compiles and the URL
// hooks of test copies.
#include "document/support_clips.h"

#include "document/doc_obj.h"
#include "platform/resources.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

enum ClipIndex { kMouse = 0, kMaths = 1, kPhysics = 2, kShadow = 3 };

constexpr int kVisible = 7;
constexpr int kTargetProperty = 11;

// The frame bracket common to the support clips.
class CSupportClip {
 public:
  CSupportClip(CSwf& w, int frames) : m_w(w), m_frames(frames) {
    w.BeginDeferredOutput();
    m_id = w.NewCharacterId();
    w.BeginDefineSprite(m_id, frames);
  }
  // Actions of one frame, then its ShowFrame.
  template <class F>
  void Frame(F actions) {
    m_w.BeginActionBuffer();
    actions();
    m_w.RestoreSavedBuffer();
    m_w.WriteShowFrame();
  }
  int Finish(const CString& label) {
    m_w.WriteFrameTags(m_frames);
    const int id = m_w.FindDuplicateSprite();
    m_w.EndDeferredOutput();
    m_w.AddNamedId(id, label);
    return id;
  }

 private:
  CSwf& m_w;
  int m_frames;
  WORD m_id = 0;
};

void HideAndStop(CSwf& w) {
  w.PushOwnPropertyTarget(kVisible);
  w.ActionPushBoolean(false);
  w.ActionSetOwnProperty(kVisible);
  w.ActionStop();
}

void PlaceClip(CSwf& w, int id, const char16_t* name, int* depth) {
  const CString instance(name);
  w.WritePlaceObject(id, nullptr, nullptr, 0, nullptr, *depth, false, &instance, 0, 0);
  ++*depth;
}

// The value of a variable of the current target: pushes the variable.
void Read(CSwf& w, const CString& name) {
  w.ActionPushString(name);
  w.ActionGetVariable();
}

// variable := what `value` pushes.
template <class F>
void Assign(CSwf& w, const CString& name, F value) {
  w.ActionPushString(name);
  value();
  w.ActionSetVariable();
}

// Pushes whether the current target has the variable: hasOwnProperty from
// SWF 6, the variable's value below.
void PushHas(CSwf& w, const CString& name) {
  if (w.GetSwfVersion() >= 6) {
    w.ActionPushString(name);
    w.ActionPushInteger(1);
    w.ActionPushString(CString(u"this"));
    w.ActionGetVariable();
    w.ActionPushString(CString(u"hasOwnProperty"));
    w.ActionCallMethod();
  } else {
    Read(w, name);
  }
}

void PushSeconds(CSwf& w) {
  w.ActionGetTime();
  w.ActionPushInteger(1000);
  w.ActionDivide();
}

const char16_t* const kPhysicsKeys[] = {u"x", u"y", u"xscale", u"yscale", u"rotation", u"alpha"};
const int kPhysicsProperties[] = {0, 1, 2, 3, 10, 6};

CString Var(const char16_t* prefix, const char16_t* key, const char16_t* suffix = u"") {
  return CString(prefix) + CString(key) + CString(suffix);
}

// The shadow variables of a SWF 4 property relay.
CString Shadow(int property) { return CString(u"_") + CString(u"_") + CString(property == 2 ? u"xscale" : property == 3 ? u"yscale" : u"rotation"); }

}  // namespace

// ---- definers --------------------------------------------------------------------------

void CDocObj::DefineMouseClip(CSwf& w) {
  m_supportClipIds[kMouse] = 0;
  if (!(m_globalMouse && w.GetSwfVersion() <= 4 && w.IsSupportClipEnabled())) return;
  CSupportClip clip(w, 1);
  clip.Frame([&] { w.StartDragTarget(true); });
  m_supportClipIds[kMouse] = clip.Finish(CString(u"[Global Mouse Position]"));
}

void CDocObj::DefineMathClip(CSwf& w) {
  m_supportClipIds[kMaths] = 0;
  if (!(m_sharedMath && w.GetSwfVersion() <= 4 && w.IsSupportClipEnabled())) return;
  CSupportClip clip(w, 23);
  clip.Frame([&] { HideAndStop(w); });
  auto toRadians = [&] {
    w.PushTempVariablePath(0);
    w.ActionPushRegister(0);
    w.ActionPushNumber(0.017453292519943295);
    w.ActionMultiply();
    w.ActionStoreRegisterAndPop(0);
  };
  auto toDegrees = [&] {
    w.ActionPushNumber(57.29577951308232);
    w.ActionMultiply();
  };
  for (int frame : {9, 10, 11}) clip.Frame([&] {
      toRadians();
      w.ActionCallFrame(frame);
    });
  for (int frame : {12, 13, 14, 15}) clip.Frame([&] {
      w.ActionCallFrame(frame);
      toDegrees();
    });
  clip.Frame([&] { w.ActionSinOfRegister(); });
  clip.Frame([&] { w.ActionCosOfRegister(); });
  clip.Frame([&] { w.EmitTan(); });
  clip.Frame([&] { w.EmitAsin(); });
  clip.Frame([&] { w.EmitAcos(); });
  clip.Frame([&] { w.EmitPolynomialApprox(); });
  clip.Frame([&] { w.EmitWrapAngleToPi(); });
  clip.Frame([&] { w.EmitSqrt(); });
  clip.Frame([&] { w.EmitExp(); });
  clip.Frame([&] { w.EmitLog(); });
  clip.Frame([&] { w.EmitPower(); });
  clip.Frame([&] { w.EmitCeil(); });
  clip.Frame([&] { w.EmitFloor(); });
  clip.Frame([&] { w.EmitRound(); });
  clip.Frame([&] { w.EmitClamp(nullptr, nullptr); });
  m_supportClipIds[kMaths] = clip.Finish(CString(u"[Global Math Support]"));
}

void CDocObj::DefinePhysicsClip(CSwf& w) {
  m_supportClipIds[kPhysics] = 0;
  if (!(m_physics && w.IsSupportClipEnabled())) return;
  CSupportClip clip(w, 4);
  clip.Frame([&] { HideAndStop(w); });
  // Frame 2: initialise the object on which the frame runs.
  clip.Frame([&] {
    w.ActionSetTarget2();
    PushHas(w, CString(u"_physicsInit"));
    LONG done = -1;
    w.ActionIf(done);
    Assign(w, CString(u"_physicsInit"), [&] { w.ActionPushBoolean(true); });
    Assign(w, CString(u"_time"), [&] { PushSeconds(w); });
    Assign(w, CString(u"_birth"), [&] { Read(w, CString(u"_time")); });
    Assign(w, CString(u"_delta"), [&] { w.ActionPushInteger(0); });
    Assign(w, CString(u"_age"), [&] { w.ActionPushInteger(0); });
    if (w.GetSwfVersion() >= 5) {
      for (const char16_t* prefix : {u"_f", u"_v", u"_a"}) {
        for (const char16_t* key : kPhysicsKeys) {
          const CString name = Var(prefix, key);
          PushHas(w, name);
          LONG has = -1;
          w.ActionIf(has);
          Assign(w, name, [&] { w.ActionPushInteger(0); });
          w.PatchBranchHere(has);
        }
      }
    }
    w.PatchBranchHere(done);
  });
  // Frame 3: the clock.
  clip.Frame([&] {
    w.ActionSetTarget2();
    PushHas(w, CString(u"_physicsInit"));
    LONG ready = -1;
    w.ActionIf(ready);
    w.ActionGetOwnProperty(kTargetProperty);
    w.ActionCallFrameOfTarget(CString(u"/_phy"), 2);
    w.PatchBranchHere(ready);
    Assign(w, CString(u"_tt"), [&] { PushSeconds(w); });
    Assign(w, CString(u"_delta"), [&] {
      Read(w, CString(u"_tt"));
      Read(w, CString(u"_time"));
      w.ActionSubtract();
    });
    Assign(w, CString(u"_age"), [&] {
      Read(w, CString(u"_tt"));
      Read(w, CString(u"_birth"));
      w.ActionSubtract();
    });
    Assign(w, CString(u"_time"), [&] { Read(w, CString(u"_tt")); });
  });
  // Frame 4: friction, velocity, then position by the mean velocity.
  clip.Frame([&] {
    w.ActionSetTarget2();
    for (const char16_t* key : kPhysicsKeys) {
      Assign(w, Var(u"_ff", key), [&] {
        w.ActionPushInteger(100);
        Read(w, Var(u"_f", key));
        Read(w, CString(u"_delta"));
        w.ActionMultiply();
        w.ActionSubtract();
        w.ActionPushInteger(100);
        w.ActionDivide();
      });
    }
    for (const char16_t* key : kPhysicsKeys) {
      Assign(w, Var(u"_v", key, u"_was"), [&] { Read(w, Var(u"_v", key)); });
      Assign(w, Var(u"_v", key), [&] {
        Read(w, Var(u"_v", key));
        Read(w, Var(u"_a", key));
        Read(w, CString(u"_delta"));
        w.ActionMultiply();
        w.ActionAdd();
        Read(w, Var(u"_ff", key));
        w.ActionMultiply();
      });
    }
    for (size_t i = 0; i < 6; ++i) {
      const char16_t* key = kPhysicsKeys[i];
      const int property = kPhysicsProperties[i];
      w.PushOwnPropertyTarget(property);
      w.ActionGetOwnProperty(property);
      Read(w, Var(u"_v", key, u"_was"));
      Read(w, Var(u"_v", key));
      w.ActionAdd();
      Read(w, CString(u"_delta"));
      w.ActionMultiply();
      w.ActionPushInteger(2);
      w.ActionDivide();
      w.ActionAdd();
      w.ActionSetOwnProperty(property);
    }
  });
  m_supportClipIds[kPhysics] = clip.Finish(CString(u"[Global Physics Support]"));
}

void CDocObj::DefineShadowPropertyClip(CSwf& w) {
  m_supportClipIds[kShadow] = 0;
  if (!(m_rotateShrinkFix && w.GetSwfVersion() <= 4 && w.IsSupportClipEnabled())) return;
  // The clip is the relay itself: its own code reads and writes the real
  // properties, so the relay is off while it is written.
  const bool relay = w.IsPropertyClipInUse();
  w.SetPropertyClipInUse(false);
  CSupportClip clip(w, 7);
  clip.Frame([&] { HideAndStop(w); });
  for (int property : {2, 3, 10}) clip.Frame([&] { EmitShadowReadFrame(w, property); });
  for (int property : {2, 3, 10}) clip.Frame([&] { EmitShadowWriteFrame(w, property); });
  m_supportClipIds[kShadow] = clip.Finish(CString(u"[Global Rotate Shrink Bug Fix Support]"));
  w.SetPropertyClipInUse(relay);
}

// ---- the shadow-property frames ----------------------------------------------------------

void EmitShadowPropertyRead(CSwf& w, int property) {
  const CString shadow = Shadow(property);
  PushHas(w, shadow);
  LONG has = -1;
  w.ActionIf(has);
  Assign(w, shadow, [&] {
    w.PushPropertyOfTarget(CString(), property);
    w.ActionGetProperty();
  });
  w.PatchBranchHere(has);
  Read(w, shadow);
}

void EmitShadowReadFrame(CSwf& w, int property) {
  w.ActionSetTarget2();
  EmitShadowPropertyRead(w, property);
}

void EmitShadowWriteFrame(CSwf& w, int property) {
  // The caller pushed the shadow's name, the value and the target.
  w.ActionSetTarget2();
  const CString shadow = Shadow(property);
  if (property != 10) {
    Assign(w, shadow + u'_', [&] { Read(w, shadow); });
    w.ActionSetVariable();
    w.PushPropertyOfTarget(CString(), property);
    Read(w, shadow);
    w.ActionSetProperty();
    return;
  }
  w.ActionSetVariable();
  // The scales get their shadows before the rotation changes them.
  for (int scale : {2, 3}) {
    EmitShadowPropertyRead(w, scale);
    w.ActionPop();
  }
  // Into -180..180: subtract 180, the whole turns, add 360 when negative,
  // add 180, and subtract 360 above 180.
  Assign(w, shadow, [&] {
    Read(w, shadow);
    w.ActionPushInteger(180);
    w.ActionSubtract();
  });
  Assign(w, shadow, [&] {
    Read(w, shadow);
    w.ActionPushInteger(360);
    Read(w, shadow);
    w.ActionPushInteger(360);
    w.ActionDivide();
    w.ActionToInteger();
    w.ActionMultiply();
    w.ActionSubtract();
  });
  Read(w, shadow);
  w.ActionPushInteger(0);
  w.ActionLess();
  w.ActionNot();
  LONG positive = -1;
  w.ActionIf(positive);
  Assign(w, shadow, [&] {
    Read(w, shadow);
    w.ActionPushInteger(360);
    w.ActionAdd();
  });
  w.PatchBranchHere(positive);
  Assign(w, shadow, [&] {
    Read(w, shadow);
    w.ActionPushInteger(180);
    w.ActionAdd();
  });
  w.ActionPushInteger(180);
  Read(w, shadow);
  w.ActionLess();
  w.ActionNot();
  LONG inRange = -1;
  w.ActionIf(inRange);
  Assign(w, shadow, [&] {
    Read(w, shadow);
    w.ActionPushInteger(360);
    w.ActionSubtract();
  });
  w.PatchBranchHere(inRange);
  w.PushPropertyOfTarget(CString(), 10);
  Read(w, shadow);
  w.ActionSetProperty();
  for (int scale : {2, 3}) {
    w.PushPropertyOfTarget(CString(), scale);
    Read(w, Shadow(scale));
    w.ActionSetProperty();
  }
}

// ---- placers ------------------------------------------------------------------------------------

void CDocObj::PlaceMouseClip(CSwf& w, int* depth) {
  if (!(m_globalMouse && w.GetSwfVersion() <= 4)) return;
  if (!m_supportClipIds[kMouse]) DefineMouseClip(w);
  if (m_supportClipIds[kMouse]) PlaceClip(w, m_supportClipIds[kMouse], u"_mse", depth);
}

void CDocObj::PlaceMathClip(CSwf& w, int* depth) {
  if (!(m_sharedMath && w.GetSwfVersion() <= 4)) return;
  if (!m_supportClipIds[kMaths]) DefineMathClip(w);
  if (m_supportClipIds[kMaths]) PlaceClip(w, m_supportClipIds[kMaths], u"_mth", depth);
}

void CDocObj::PlacePhysicsClip(CSwf& w, int* depth) {
  if (!m_physics) return;
  if (!m_supportClipIds[kPhysics]) DefinePhysicsClip(w);
  if (m_supportClipIds[kPhysics]) PlaceClip(w, m_supportClipIds[kPhysics], u"_phy", depth);
}

void CDocObj::PlaceShadowPropertyClip(CSwf& w, int* depth) {
  if (!(m_rotateShrinkFix && w.GetSwfVersion() <= 4)) return;
  if (!m_supportClipIds[kShadow]) DefineShadowPropertyClip(w);
  if (m_supportClipIds[kShadow]) PlaceClip(w, m_supportClipIds[kShadow], u"_prp", depth);
}

// ---- initialisation scripts ------------------------------------------------------------------

namespace {

// member := value of the object at `owner` (a dotted path).
template <class F>
void SetMember(CSwf& w, const CString& owner, const CString& member, F value) {
  w.PushTargetObject(owner);
  w.ActionPushString(member);
  value();
  w.ActionSetMember();
}

void ReadMember(CSwf& w, const CString& owner, const CString& member) {
  w.PushTargetObject(owner);
  w.ActionPushString(member);
  w.ActionGetMember();
}

// ASSetPropFlags(owner, member, 1): hides the member from enumeration.
void HideMember(CSwf& w, const CString& owner, const CString& member) {
  w.ActionPushInteger(1);
  w.ActionPushString(member);
  w.PushTargetObject(owner);
  w.ActionPushInteger(3);
  w.ActionPushString(CString(u"ASSetPropFlags"));
  w.ActionCallFunction();
  w.ActionPop();
}

// if (owner.member == undefined) owner.member = value; hidden afterwards.
template <class F>
void DefineGlobalOnce(CSwf& w, const CString& member, F value) {
  const CString global(u"_global");
  ReadMember(w, global, member);
  w.ActionPushUndefined();
  w.ActionEquals2();
  w.ActionNot();
  LONG defined = -1;
  w.ActionIf(defined);
  SetMember(w, global, member, value);
  w.PatchBranchHere(defined);
  HideMember(w, global, member);
}

}  // namespace

void WriteTraceSupportScript(CSwf& w, int spriteId) {
  w.BeginSpriteActionBuffer(spriteId);
  w.EmitTraceVariableInit();
  if (w.GetSwfVersion() >= 6) {
    const CString global(u"_global"), level(u"_level0"), var(u"SWFVGetVar");
    SetMember(w, global, CString(u"trace"), [&] {
      LONG size = -1;
      w.ActionDefineFunction(CString(), {CString(u"_t")}, size);
      Read(w, CString(u"_t"));
      w.BeginAction(SwfAction::kTrace);
      w.EndAction();
      SetMember(w, level, var, [&] {
        ReadMember(w, level, var);
        Read(w, CString(u"_t"));
        w.ActionAdd2();
        w.ActionPushString(CString(u"_K-V#4"));
        w.ActionAdd2();
      });
      w.EndFunctionBody(size);
    });
    DefineGlobalOnce(w, CString(u"__debugLine"), [&] { w.ActionPushString(CString()); });
    DefineGlobalOnce(w, CString(u"__debugResolveReported"), [&] { w.NewObjectNamed(CString(u"Object")); });
    DefineGlobalOnce(w, CString(u"__debugResolve"), [&] {
      LONG size = -1;
      w.ActionDefineFunction(CString(), {CString(u"name")}, size);
      Read(w, CString(u"name"));
      w.ActionPushInteger(1);
      ReadMember(w, global, CString(u"__debugResolveReported"));
      w.ActionPushString(CString(u"hasOwnProperty"));
      w.ActionCallMethod();
      LONG reported = -1;
      w.ActionIf(reported);
      // The message with the name put in at run time.
      const CString text = LoadString(6020);
      const int at = text.Find(CString(u"%1"));
      w.ActionPushString(at >= 0 ? text.Left(at) : text);
      if (at >= 0) {
        Read(w, CString(u"name"));
        w.ActionAdd2();
        w.ActionPushString(text.Mid(at + 2));
        w.ActionAdd2();
      }
      w.ActionPushString(CString(u"\n"));
      w.ActionAdd2();
      ReadMember(w, global, CString(u"__debugLine"));
      w.ActionAdd2();
      w.ActionTraceScript();
      ReadMember(w, global, CString(u"__debugResolveReported"));
      Read(w, CString(u"name"));
      Read(w, CString(u"name"));
      w.ActionSetMember();
      w.PatchBranchHere(reported);
      w.EndFunctionBody(size);
    });
  }
  w.FlushSpriteActionBuffers(spriteId);
  w.WriteDoInitActionTag(spriteId);
}

void WriteLocalUrlHooksScript(CSwf& w, int spriteId, const CString& baseFolder) {
  if (w.GetSwfVersion() < 6) return;
  CString base = w.GetLocalBaseFolder().IsEmpty() ? baseFolder : w.GetLocalBaseFolder();
  base.Trim();
  if (!base.IsEmpty() && base.Right(1) != CString(u"/") && base.Right(1) != CString(u"\\")) base += u'/';
  w.BeginSpriteActionBuffer(spriteId);

  // Pushes the owner object of a hook (the class's prototype, or _global).
  auto pushOwner = [&](const CString& owner) {
    if (owner == CString(u"_global")) {
      w.PushTargetObject(owner);
    } else {
      w.PushTargetObject(owner);
      w.ActionPushString(CString(u"prototype"));
      w.ActionGetMember();
    }
  };
  // Unless the owner already has `newName`: define it (body by `body`) and
  // keep the replaced method as `oldName`; then the method becomes the new
  // function and the old one is hidden.
  auto hook = [&](const CString& owner, const CString& method, const CString& newName, const CString& oldName,
                  const std::vector<CString>& params, auto body) {
    if (owner == CString(u"_global")) {
      ReadMember(w, owner, newName);
      w.ActionPushUndefined();
      w.ActionEquals2();
      w.ActionNot();
    } else {
      w.ActionPushString(newName);
      w.ActionPushInteger(1);
      pushOwner(owner);
      w.ActionPushString(CString(u"hasOwnProperty"));
      w.ActionCallMethod();
    }
    LONG has = -1;
    w.ActionIf(has);
    pushOwner(owner);
    w.ActionPushString(oldName);
    pushOwner(owner);
    w.ActionPushString(method);
    w.ActionGetMember();
    w.ActionSetMember();
    pushOwner(owner);
    w.ActionPushString(newName);
    LONG size = -1;
    w.ActionDefineFunction(CString(), params, size);
    body();
    w.EndFunctionBody(size);
    w.ActionSetMember();
    w.PatchBranchHere(has);
    pushOwner(owner);
    w.ActionPushString(method);
    pushOwner(owner);
    w.ActionPushString(newName);
    w.ActionGetMember();
    w.ActionSetMember();
    w.ActionPushInteger(1);
    w.ActionPushString(oldName);
    pushOwner(owner);
    w.ActionPushInteger(3);
    w.ActionPushString(CString(u"ASSetPropFlags"));
    w.ActionCallFunction();
    w.ActionPop();
  };
  // Pushes whether the text in variable `name` holds `what`.
  auto pushHolds = [&](const CString& name, const CString& what) {
    w.ActionPushString(what);
    w.ActionPushInteger(1);
    Read(w, name);
    w.ActionPushString(CString(u"indexOf"));
    w.ActionCallMethod();
    w.ActionPushInteger(-1);
    w.ActionEquals2();
    w.ActionNot();
  };
  // return this[method](params...)
  auto callOld = [&](const CString& oldName, const std::vector<CString>& params, bool keepResult) {
    for (auto it = params.rbegin(); it != params.rend(); ++it) Read(w, *it);
    w.ActionPushInteger(LONG(params.size()));
    Read(w, CString(u"this"));
    w.ActionPushString(oldName);
    w.ActionCallMethod();
    if (keepResult) w.ActionReturn();
    else w.ActionPop();
  };

  const std::vector<CString> playParams = {CString(u"name"), CString(u"start"), CString(u"len"), CString(u"reset")};
  hook(CString(u"NetStream"), CString(u"play"), CString(u"new_play"), CString(u"old_play"), playParams, [&] {
    pushHolds(CString(u"name"), CString(u":"));
    LONG hasScheme = -1;
    w.ActionIf(hasScheme);
    Assign(w, CString(u"name"), [&] {
      w.ActionPushString(base);
      Read(w, CString(u"name"));
      w.ActionAdd2();
    });
    w.PatchBranchHere(hasScheme);
    callOld(CString(u"old_play"), playParams, false);
  });
  const std::vector<CString> localParams = {CString(u"objectname"), CString(u"localpath")};
  hook(CString(u"SharedObject"), CString(u"getLocal"), CString(u"new_getlocal"), CString(u"old_getlocal"),
       localParams, [&] {
         Read(w, CString(u"localpath"));
         w.ActionPushUndefined();
         w.ActionEquals2();
         Read(w, CString(u"localpath"));
         w.ActionPushString(CString());
         w.ActionEquals2();
         w.ActionOr();
         w.ActionNot();
         LONG given = -1;
         w.ActionIf(given);
         Assign(w, CString(u"localpath"), [&] { w.ActionPushString(CString(u"/")); });
         w.PatchBranchHere(given);
         callOld(CString(u"old_getlocal"), localParams, true);
       });
  static const char16_t* const kHooks[][2] = {
      {u"_global", u"getURL"},          {u"_global", u"loadMovie"},      {u"_global", u"loadMovieNum"},
      {u"_global", u"loadVariables"},   {u"_global", u"loadVariablesNum"}, {u"LoadVars", u"load"},
      {u"LoadVars", u"send"},           {u"LoadVars", u"sendAndLoad"},   {u"MovieClip", u"getURL"},
      {u"MovieClip", u"loadMovie"},     {u"MovieClip", u"loadVariables"}, {u"MovieClipLoader", u"loadClip"},
      {u"Sound", u"loadSound"},         {u"XML", u"load"},               {u"XML", u"send"},
      {u"XML", u"sendAndLoad"},         {u"XMLSocket", u"connect"}};
  const std::vector<CString> params = {CString(u"a1"), CString(u"a2"), CString(u"a3"), CString(u"a4")};
  for (const auto& pair : kHooks) {
    const CString method(pair[1]);
    const CString oldName = CString(u"_old_") + method;
    hook(CString(pair[0]), method, CString(u"_new_") + method, oldName, params, [&] {
      // A name without a scheme whose first character is none of ".", "/"
      // and the double quote gets a leading "/".
      pushHolds(CString(u"a1"), CString(u":"));
      LONG keep = -1;
      w.ActionIf(keep);
      std::vector<LONG> skips;
      for (const char16_t* first : {u".", u"/", u"\""}) {
        // a1.substr(0, 1) == first
        w.ActionPushInteger(1);
        w.ActionPushInteger(0);
        w.ActionPushInteger(2);
        Read(w, CString(u"a1"));
        w.ActionPushString(CString(u"substr"));
        w.ActionCallMethod();
        w.ActionPushString(CString(first));
        w.ActionEquals2();
        LONG skip = -1;
        w.ActionIf(skip);
        skips.push_back(skip);
      }
      Assign(w, CString(u"a1"), [&] {
        w.ActionPushString(CString(u"/"));
        Read(w, CString(u"a1"));
        w.ActionAdd2();
      });
      for (LONG skip : skips) w.PatchBranchHere(skip);
      w.PatchBranchHere(keep);
      callOld(oldName, params, true);
    });
  }
  w.FlushSpriteActionBuffers(spriteId);
  w.WriteDoInitActionTag(spriteId);
}
