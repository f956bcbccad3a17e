// The dispatcher of built-in global functions: literals and constructors,
// the families, the timeline, property, dragging and sound functions, and
// calls of user functions (frame calls below SWF 5).
#include <cmath>

#include "components/values/qj_value.h"
#include "model/dorvo_obj.h"
#include "model/util/script_text.h"
#include "model/util/target_paths.h"
#include "script/compiler/builtin_calls.h"
#include "script/compiler/builtin_emitter.h"
#include "script/compiler/emit_blocks.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/compiler/scene_lookup.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_nodes.h"

namespace {

// Shared by every compile run. It is null until SetScriptSceneLookup installs a lookup, and while
// it is null EmitSceneFrameJump reports the scene as not found and fails the run.
ScriptSceneLookup g_sceneLookup = nullptr;

// Ignores case in every version, unlike BuiltinNameIs. The callers have already matched the whole
// name, so this only picks play or stop: "gotoSceneAndPlay" gives true, while "nextScene" and
// "nextSceneAndStop" give false.
bool EndsWithAndPlay(const CString& name) {
  return name.GetLength() >= 7 && name.Right(7).CompareNoCase(u"AndPlay") == 0;
}

CString QuotedText(const CScript& node) { return QuoteScriptText(node.GetText(), kQuoteLimitTwo); }

// There are only two version texts: 8817 for 6 and up, 8815 for anything lower. A new minimum
// version needs its own string id here.
void ReportNeedsVersion(CScriptCompileContext& ctx, const CScript& call, int version) {
  ReportBuiltinRefused(ctx, 8835, version >= 6 ? 8817 : 8815, call);
}

// The property argument of getProperty and setProperty: its number, or -1
// after reporting "a property".
int PropertyArgument(CScriptCompileContext& ctx, const CScript& call, CScript& node) {
  // The cast is valid only after IsProperty. A property node with a negative index falls through
  // to the same diagnostic as a node that is no property at all.
  if (node.IsProperty()) {
    const int index = static_cast<CScript_Property&>(node).GetPropertyIndex();
    if (index >= 0) return index;
  }
  ReportBuiltinExpecting(ctx, 8824, QuotedText(node), call);
  return -1;
}

// Expects the frame value to be on the stack already. A negative whole constant has property 5 of
// the current timeline, its total frame count, added to it: -2 on a timeline of 20 frames becomes
// 18. Fractions, positive numbers and run-time values stay as they are. The emitter keeps the
// running count, so the caller may ignore the result.
int PushConstantFrameOffset(BuiltinEmitter& e, CScript& frame) {
  double v = 0;
  if (ConstantNumberOf(e.ctx, frame, v) && v < 0 && v == double(LONG(v))) {
    e.n += e.w.ActionGetPropertyOfThis(5);
    e.Act(&CSwf::ActionAdd);
  }
  return e.n;
}

// The timeline the scene of a jump is searched from.
CDorvoObj* SceneSearchStart(CScriptCompileContext& ctx) {
  // An explicit timeline parent goes before the owner, and the owner's parent before the owner
  // itself. With neither a parent nor an owner the answer is null, which is handed to the scene
  // lookup as it is.
  if (ctx.timelineParent) return ctx.timelineParent->GetEnclosingTimeline();
  if (!ctx.owner) return nullptr;
  CDorvoObj* parent = ctx.owner->GetTimelineParent();
  if (parent) return parent->GetEnclosingTimeline();
  return ctx.owner->GetEnclosingTimeline();
}

// startDrag forms: [bounds, true | false], lock, target, StartDrag.
struct DragForm {
  std::vector<int> bounds;  // argument indexes of the bounds, in push order
  int lock = -1;            // argument index of the lock, or -1: `lockFlag`
  int target = -1;          // argument index of the target, or -1: ""
};

// StartDrag pops the target, then the lock, then the bounds flag, and takes four bounds only when
// that flag is true. The pushes therefore run the other way round, and without bounds only the
// false flag is written. `lockFlag` counts only when the form names no lock argument.
int EmitDrag(BuiltinEmitter& e, const CScriptNodeArray& args, const DragForm& form, bool lockFlag) {
  if (form.bounds.empty()) {
    e.Bool(false);
  } else {
    for (int i : form.bounds) e.Value(args[size_t(i)]);
    e.Bool(true);
  }
  if (form.lock >= 0) {
    e.Value(args[size_t(form.lock)]);
  } else {
    e.Bool(lockFlag);
  }
  if (form.target >= 0) {
    e.Value(args[size_t(form.target)]);
  } else {
    e.Str(CString());
  }
  e.Act(&CSwf::ActionStartDrag);
  return e.n;
}

// SWF 4 stopDrag: the mouse-follower clip is dragged again afterwards.
void EmitStopDragSwf4(BuiltinEmitter& e) {
  e.Act(&CSwf::ActionEndDrag);
  // Without a mouse-follower clip, ending the drag is all there is to do. Otherwise the pushes
  // follow the order of EmitDrag: no bounds, locked to the mouse, then the clip's path.
  if (!e.w.NeedsMouseClip()) return;
  e.Bool(false);
  e.Bool(true);
  e.n += e.w.ActionPushString(MakeRelativeTargetPath(u"/_mse"));
  e.Act(&CSwf::ActionStartDrag);
}

// Takes (name, depth) or (source, name, depth); the caller has checked the count. The code depends
// on the version and on whether the value is wanted, because neither the SWF 5 function nor the
// CloneSprite action is relied on to give the new clip.
int EmitDuplicateClip(CScriptCompileContext& ctx, const CScriptNodeArray& args) {
  BuiltinEmitter e(ctx);
  const CString name = u"duplicateMovieClip";
  const size_t count = args.size();
  const int version = ctx.Version();
  if (count == 2 && version >= 5 && (!ctx.valueWanted || version >= 6))
    return EmitGlobalFunctionCall(ctx, name, args);
  // Only SWF 5 with a wanted value gets here. The call's own result is dropped and the clip is
  // read back as a member of _parent: for ("b", 3) the code pushes 3 and "b", calls, then reads
  // _parent["b"].
  if (count == 2 && version == 5) {
    CString newName;
    // The name is needed twice, for the call and for the member read. A name that is not constant
    // goes through register 1, so its expression runs once and any side effect happens once.
    const bool constName = ConstantStringOf(ctx, *args[0], newName);
    if (!constName) {
      e.Value(args[0]);
      e.StorePop(1);
    }
    e.Value(args[1]);
    auto pushName = [&] {
      if (constName) {
        e.Str(newName);
      } else {
        e.Reg(1);
      }
    };
    pushName();
    e.n += e.w.CallFunctionNamedAndPop(2, name);
    e.Str(u"_parent");
    e.Act(&CSwf::ActionGetVariable);
    pushName();
    e.Act(&CSwf::ActionGetMember);
    return FinishBuiltin(ctx, e.n, true);
  }
  // What remains is the three-argument form in any version and the two-argument form below SWF 5.
  // A null source stands for the current timeline and is pushed as "".
  CScript* source = count == 3 ? args[0].GetPointer() : nullptr;
  CScript& newName = *args[count - 2];
  CScript& depth = *args[count - 1];
  double depthNumber = 0;
  const bool constDepth = ConstantNumberOf(ctx, depth, depthNumber);
  auto pushDepth = [&] {
    if (constDepth) {
      // CloneSprite counts depths from 16384 above the script's, so depth 3 is written as 16387. A
      // constant is added up here; any other depth is added at run time.
      e.Num(depthNumber + 16384);
    } else {
      e.Value(depth);
      e.Int(16384);
      e.Act(&CSwf::ActionAdd);
    }
  };
  auto pushSource = [&] {
    if (source) {
      e.Value(*source);
    } else {
      e.Str(CString());
    }
  };
  if (!ctx.valueWanted) {
    pushSource();
    e.Value(newName);
    pushDepth();
    e.Act(&CSwf::ActionCloneSprite);
    return FinishBuiltin(ctx, e.n, false);
  }
  // The new clip's target path is the value: read with its parent current.
  CString sourcePath, nameText;
  // A missing source counts as constant and leaves `sourcePath` empty, which the target block
  // below relies on.
  const bool constSource = !source || ConstantStringOf(ctx, *source, sourcePath);
  const bool constName = ConstantStringOf(ctx, newName, nameText);
  // Parts that are not constant are evaluated once, in argument order, before anything is pushed
  // for the clone. The source and the name are used again after it, and evaluating them a second
  // time could give another clip or repeat a side effect.
  if (!constSource) e.Store(0, [&] { pushSource(); });
  if (!constName) e.Store(1, [&] { e.Value(newName); });
  if (!constDepth) e.Store(2, [&] { pushDepth(); });
  if (constSource) {
    e.Str(sourcePath);
  } else {
    e.Reg(0);
  }
  auto pushName = [&] {
    if (constName) {
      e.Str(nameText);
    } else {
      e.Reg(1);
    }
  };
  pushName();
  if (constDepth) {
    pushDepth();
  } else {
    e.Reg(2);
  }
  e.Act(&CSwf::ActionCloneSprite);
  // The copy stands beside its source: its path is read with the source's
  // parent as the target, in a target block, so that the code after it
  // runs on the timeline it ran on before (inside a tellTarget too).
  e.n += BeginTargetBlock(ctx);
  if (constSource) {
    // The second target is relative to the first: source "/a/b" is entered and ".." then leads to
    // "/a". With an empty source, ".." starts from the current timeline.
    if (!sourcePath.IsEmpty()) e.n += e.w.BeginTellTarget(sourcePath);
    e.n += e.w.BeginTellTarget(u"..");
  } else {
    // The source's own path, whatever form the value had, then its parent.
    e.Reg(0);
    // Making the source current and reading property 11 of "" turns any form of the value into a
    // path. For a clip at "/a/b" the next target becomes "/a/b/..".
    e.w.ActionSetTarget2();
    e.Str(CString());
    e.n += e.w.ActionPushIntAsFloat(11);
    e.Act(&CSwf::ActionGetProperty);
    e.Str(u"/..");
    e.Act(&CSwf::ActionStringAdd);
    e.w.ActionSetTarget2();
  }
  // Register 2 may be used again because the depth it could hold was consumed by CloneSprite. The
  // path is parked there so that it is pushed only after the target block has ended.
  e.Prepare(2);
  pushName();
  e.n += e.w.ActionPushIntAsFloat(11);
  e.Act(&CSwf::ActionGetProperty);
  e.StorePop(2);
  e.n += EndTargetBlock(ctx);
  e.Reg(2);
  return FinishBuiltin(ctx, e.n, true);
}

}  // namespace

// Answers the lookup it replaces, so that a caller can put it back afterwards. Null is accepted
// and switches scene jumps off.
ScriptSceneLookup SetScriptSceneLookup(ScriptSceneLookup lookup) {
  const ScriptSceneLookup previous = g_sceneLookup;
  g_sceneLookup = lookup;
  return previous;
}

ScriptSceneLookup GetScriptSceneLookup() { return g_sceneLookup; }

// These two texts are passed to the scene lookup in place of a scene name, and it is the lookup
// that gives them their meaning. They also appear in the diagnostic when the lookup fails.
CString GetNextSceneLabel() { return u"<next scene>"; }
CString GetPreviousSceneLabel() { return u"<previous scene>"; }

// ---------------------------------------------------------------------------
// Calls of user functions below SWF 5: the arguments go into the root
// variables "_0", "_1"... and the function is the frame "_:" + its name.

int EmitSwf4FrameCall(CScriptCompileContext& ctx, const CScriptNodeArray& args, CScript* calledValue,
                      const CString& frameName, const CString& path, CScript* object) {
  BuiltinEmitter e(ctx);
  // All names and values are pushed before the first SetVariable. In f(a, g(b)) the inner call
  // writes "/:_0" itself, but `a` is still waiting on the stack and is stored only afterwards, so
  // nested calls do not overwrite each other's arguments.
  for (size_t i = 0; i < args.size(); ++i) {
    e.Str(u"/:_" + CString::FromInt(LONG(i)));
    e.Value(args[i]);
  }
  for (size_t i = 0; i < args.size(); ++i) e.Act(&CSwf::ActionSetVariable);
  // With a called value, `frameName`, `path` and `object` are ignored, and the frame label is
  // joined at run time.
  if (calledValue) {
    e.Str(u"_:");
    e.Value(*calledValue);
    e.Act(&CSwf::ActionStringAdd);
  } else {
    CString known;
    if (GetStaticTargetPath(ctx, path, object, known)) {
      const CString relative = MakeRelativeTargetPath(known);
      // A target is separated from the frame label by a colon: function f on the relative path
      // "../a" becomes "../a:_:f". An empty path means the current timeline and leaves just "_:f".
      e.Str(relative.IsEmpty() ? u"_:" + frameName : relative + u":_:" + frameName);
    } else {
      e.n += EmitTargetExpression(ctx, path, object);
      e.Str(u":_:" + frameName);
      e.Act(&CSwf::ActionStringAdd);
    }
  }
  e.Act(&CSwf::ActionCall);
  if (!ctx.valueWanted) return FinishBuiltin(ctx, e.n, false);
  // The root variable "_" is where the result of a frame call is read from, so it must be read
  // directly after the call, before another frame call can change it.
  e.Str(u"/:_");
  e.Act(&CSwf::ActionGetVariable);
  return FinishBuiltin(ctx, e.n, true);
}

// ---------------------------------------------------------------------------
// Scenes

int EmitSceneFrameJump(CScriptCompileContext& ctx, const CScript& call, const CString& scene, CScript& frame,
                       bool play, bool frameLoaded, int skip) {
  BuiltinEmitter e(ctx);
  SScriptSceneInfo info;
  CQJValue frameValue;
  const bool constFrame = IsConstant(frame, &ctx);
  // `frameValue` and `frameNumber` mean something only for a constant frame; the run-time branch
  // below does not use them.
  if (constFrame) EvaluateConstant(frame, frameValue, &ctx);
  // A text that does not read as a number is a label, whatever the version:
  // SWF 4 rules would turn every such text into 0, the scene's start.
  const double frameNumber =
      frameValue.IsString() ? ParseScriptNumber(frameValue.ToString(), true) : frameValue.ToNumber();
  CString label;
  const bool isLabel = constFrame && !std::isfinite(frameNumber);
  if (isLabel) label = frameValue.ToString();
  // The label is passed only when the frame is one, so the label fields of `info` are read only in
  // that case. An unknown scene stops here with nothing written.
  if (!g_sceneLookup || !g_sceneLookup(SceneSearchStart(ctx), scene, isLabel ? &label : nullptr, info)) {
    ReportBuiltinExpecting(ctx, 8805, QuoteScriptText(scene, kQuoteLimitTwo), call);
    return GiveNoValue(ctx);
  }
  CString target = u"/:";
  if (constFrame) {
    CString frameText;
    bool numbered = !isLabel;
    double number = frameNumber;
    if (isLabel) {
      // A label that is found but not unique is refused, as the jump could not tell which frame is
      // meant.
      if (info.labelFrame >= 0 && !info.labelUnique) {
        RecordFirstScriptError(GetScriptErrorState().nodeText);
        ReportScriptErrorArgs(nullptr, 8601, QuoteScriptText(label, kQuoteLimitTwo),
                              QuoteScriptText(call.GetText(), kQuoteLimitTwo));
        return GiveNoValue(ctx);
      }
      // A label found in the scene becomes a number, and the + 1 turns the zero-based index into a
      // frame number. One not found is left for the player to resolve in a jump, but is refused in
      // a loaded test.
      if (info.labelFrame >= 0) {
        numbered = true;
        number = info.labelFrame + 1;
      } else if (frameLoaded) {
        ReportBuiltinExpecting(ctx, 8805, QuotedText(frame), call);
        return GiveNoValue(ctx);
      } else {
        frameText = label;
      }
    }
    if (numbered) {
      LONG n = LONG(number);
      // Negative frames count from the scene's end, and `exportStartFrame` is the number of frames
      // ahead of the scene. With 20 frames starting after 30, frame 1 gives 31, and -1 gives -1 +
      // 21 = 20, hence 50.
      if (n < 0) n += info.exportFrameCount + 1;
      frameText = CString::FromInt(info.exportStartFrame + n);
    }
    e.Str(target + frameText);
  } else {
    // A run-time frame of type String is taken as a label: adding the scene's start to it would
    // turn it into a number. Other values get the start added before they are joined to "/:",
    // which must already lie below them on the stack.
    const bool stringFrame = GetStaticTypeName(frame, &ctx) == u"String";
    if (frameLoaded && stringFrame) {
      ReportBuiltinExpecting(ctx, 8805, QuotedText(frame), call);
      return GiveNoValue(ctx);
    }
    e.Str(target);
    e.Value(frame);
    if (info.exportStartFrame != 0 && !stringFrame) {
      e.Int(info.exportStartFrame);
      e.Act(&CSwf::ActionAdd);
    }
    e.Act(&CSwf::ActionStringAdd);
  }
  if (frameLoaded) {
    // `skip` is the number of actions passed over when the frame is not loaded, and matters only
    // here; `play` matters only for the jump.
    e.n += e.w.ActionWaitForFrame2(skip);
  } else {
    e.n += e.w.ActionGotoFrame2(play);
  }
  return FinishBuiltin(ctx, e.n, false);
}

// ---------------------------------------------------------------------------
// The dispatcher

int EmitBuiltinFunctionCall(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                            const CScriptNodeArray& args) {
  // Cleared first, so the plain returns below leave a correct count. In a scan mode the name is
  // only noted and no code is written.
  ctx.valueCount = 0;
  if (ctx.mode != 0) {
    NoteScanCall(ctx, name);
    return 0;
  }
  if (name.IsEmpty()) return 0;
  if (name == u"[") return EmitArrayLiteral(ctx, call, args);
  if (name == u"{") return EmitObjectLiteral(ctx, call, args);
  if (name == u"new") return EmitNewExpression(ctx, call, args);
  if (IsMathFunctionName(ctx, name)) {
    CheckMathArguments(ctx, call, name, args);
    return EmitMathFunction(ctx, name, args);
  }
  if (IsCharFunctionName(ctx, name)) {
    CheckCharFunctionArguments(ctx, call, name, args);
    return EmitCharFunction(ctx, name, args);
  }
  if (IsStringFunctionName(ctx, name)) {
    CheckStringFunctionArguments(ctx, call, name, args);
    return EmitStringFunction(ctx, call, name, args);
  }
  if (IsConversionName(ctx, name)) {
    CheckConversionArguments(ctx, call, name, args);
    return EmitConversionFunction(ctx, call, name, args);
  }
  if (IsParseName(ctx, name)) {
    CheckParseArguments(ctx, call, name, args);
    return EmitParseFunction(ctx, name, args);
  }
  if (IsUrlFunctionName(ctx, name)) return EmitUrlFunction(ctx, call, name, args);

  // Branches that return another routine's result return only that routine's count. Nothing may
  // have been written through `e` before such a return, or its actions would be missing from the
  // answer.
  BuiltinEmitter e(ctx);
  const int count = int(args.size());
  const int version = ctx.Version();
  const bool swf5 = version >= 5;
  auto value = [&] { return FinishBuiltin(ctx, e.n, true); };
  auto none = [&] { return FinishBuiltin(ctx, e.n, false); };
  auto byName = [&](const CString& called) { return EmitGlobalFunctionCall(ctx, called, args); };
  // On false the diagnostic is out and the run has failed, so the caller just returns 0. It must
  // be called before `args` is indexed.
  auto countIs = [&](int lowest, int highest) {
    if (CheckArgumentCount(ctx, name, lowest, highest, count, call)) return true;
    GiveNoValue(ctx);
    return false;
  };
  auto needs = [&](int v) {
    if (version >= v) return true;
    ReportNeedsVersion(ctx, call, v);
    GiveNoValue(ctx);
    return false;
  };
  auto is = [&](const char16_t* builtin) { return BuiltinNameIs(ctx, name, builtin); };

  if (is(u"getProperty")) {
    if (!countIs(1, 2)) return 0;
    // The property is the last argument in both forms; with one argument the current timeline is
    // read.
    const int index = PropertyArgument(ctx, call, *args[size_t(count - 1)]);
    if (index < 0) return GiveNoValue(ctx);
    if (count == 1) {
      e.n += e.w.ActionGetPropertyOfThis(index);
    } else {
      e.Value(args[0]);
      e.n += e.w.ActionPushIntAsFloat(index);
      e.Act(&CSwf::ActionGetProperty);
    }
    return value();
  }
  if (is(u"getVersion")) {
    if (!countIs(0, 0)) return 0;
    e.Str(u"/:$version");
    e.Act(&CSwf::ActionGetVariable);
    return value();
  }
  if (is(u"ticks") || is(u"getTimer")) {
    if (!countIs(0, 0)) return 0;
    e.Act(&CSwf::ActionGetTime);
    return value();
  }
  if (is(u"set")) {
    if (!countIs(2, 2)) return 0;
    e.Value(args[0]);
    e.Value(args[1]);
    e.Act(&CSwf::ActionSetVariable);
    return none();
  }
  if (is(u"setProperty")) {
    if (count != 2 && count != 3) {
      ReportArgumentCount(ctx, name, 2, count, call);
      return GiveNoValue(ctx);
    }
    // With two arguments the property comes first and "" stands in as the target; with three it
    // follows the target.
    const int index = PropertyArgument(ctx, call, *args[count == 3 ? 1 : 0]);
    if (index < 0) return GiveNoValue(ctx);
    if (count == 3) {
      e.Value(args[0]);
    } else {
      e.Str(CString());
    }
    e.n += e.w.ActionPushIntAsFloat(index);
    e.Value(args[size_t(count - 1)]);
    e.Act(&CSwf::ActionSetProperty);
    return none();
  }
  if (is(u"frameLoaded")) {
    if (!countIs(1, 1)) return 0;
    if (GetStaticTypeName(*args[0], &ctx) == u"String") {
      ReportBuiltinExpecting(ctx, 8805, QuotedText(*args[0]), call);
      return GiveNoValue(ctx);
    }
    // The wait skips two actions when the frame is not loaded, here the Pop and the push of true,
    // so the first false remains. When it is loaded, false is popped and true pushed. An action
    // added or removed between them needs another skip count.
    e.Bool(false);
    e.Value(args[0]);
    PushConstantFrameOffset(e, *args[0]);
    e.n += e.w.ActionWaitForFrame2(2);
    e.Act(&CSwf::ActionPop);
    e.Bool(true);
    return value();
  }
  if (is(u"getBytesLoaded") || is(u"getBytesTotal")) {
    if (!countIs(0, 0)) return 0;
    if (swf5) return byName(name);
    // Below SWF 5 there is no byte count to call, so frames stand in for bytes: property 12, the
    // frames loaded, or property 5, the total.
    e.n += e.w.ActionGetPropertyOfThis(is(u"getBytesLoaded") ? 12 : 5);
    return value();
  }
  if (is(u"getDepth")) {
    if (!countIs(0, 0) || !needs(6)) return 0;
    return byName(name);
  }
  if (is(u"globalToLocal") || is(u"localToGlobal")) {
    if (!countIs(1, 1) || !needs(5)) return 0;
    return byName(name);
  }
  if (is(u"isNaN") || is(u"isFinite")) {
    if (!countIs(1, 1)) return 0;
    if (swf5) return byName(name);
    // Adding 0 turns the value into a number, and the sum is then compared with the original as
    // text. 12 stays "12" and is equal, so it is a number; "abc" becomes 0 and differs.
    e.Prepare(0);
    e.Value(args[0]);
    e.StoreKeep(0);
    e.Int(0);
    e.Act(&CSwf::ActionAdd);
    e.Reg(0);
    e.Act(&CSwf::ActionStringEquals);
    if (is(u"isNaN")) e.Act(&CSwf::ActionNot);
    return value();
  }
  if (is(u"isNearTarget")) {
    if (!countIs(1, 3)) return 0;
    CScript* x = count >= 2 ? args[1].GetPointer() : nullptr;
    CScript* y = count >= 3 ? args[2].GetPointer() : nullptr;
    // Exactly two arguments give a single distance and no box test. One argument (no distance) or
    // three (both distances) test a box.
    return EmitProximityTest(ctx, nullptr, args[0].GetPointer(), x, y, count != 2);
  }
  if (is(u"sceneFrameLoaded")) {
    if (!countIs(2, 2)) return 0;
    CString scene;
    if (!ConstantStringOf(ctx, *args[0], scene)) {
      ReportBuiltinExpecting(ctx, 8837, QuotedText(*args[0]), call);
      return GiveNoValue(ctx);
    }
    // The same pattern as in frameLoaded, with the wait written by EmitSceneFrameJump. The skip
    // count of 2 covers the Pop and the push of true that follow it.
    e.Bool(false);
    e.n += EmitSceneFrameJump(ctx, call, scene, *args[1], false, true, 2);
    if (!ctx.ok) return GiveNoValue(ctx);
    e.Act(&CSwf::ActionPop);
    e.Bool(true);
    return value();
  }
  if (is(u"percentLoaded") || is(u"getPercentLoaded")) {
    if (!countIs(0, 0)) return 0;
    // Computes 100 * loaded / total, then adds 0.5 before cutting to an integer, which rounds: 2
    // of 3 gives 66.67 + 0.5, so 67.
    e.Int(100);
    if (swf5) {
      e.n += e.w.CallFunctionNamed(0, u"getBytesLoaded");
      e.Act(&CSwf::ActionMultiply);
      e.n += e.w.CallFunctionNamed(0, u"getBytesTotal");
    } else {
      e.n += e.w.ActionGetPropertyOfThis(12);
      e.Act(&CSwf::ActionMultiply);
      e.n += e.w.ActionGetPropertyOfThis(5);
    }
    e.Act(&CSwf::ActionDivide);
    e.Num(0.5);
    e.Act(&CSwf::ActionAdd);
    e.Act(&CSwf::ActionToInteger);
    return value();
  }
  if (is(u"toString")) {
    if (!countIs(1, 2)) return 0;
    if (count == 2) {
      if (!IsOfType(*args[1], &ctx, u"Number")) {
        ReportArgumentNotNumber(ctx, name, 2, *args[1], call);
        return GiveNoValue(ctx);
      }
      // The second argument goes to the toString method, which is called only from SWF 5, so below
      // that version a second argument is reported as one too many.
      if (!swf5) {
        ReportArgumentCount(ctx, name, 1, 2, call);
        return GiveNoValue(ctx);
      }
    }
    if (swf5) return EmitMethodCallOnFirstArgument(ctx, u"toString", args);
    e.Value(args[0]);
    return value();
  }
  if (is(u"targetPath")) {
    if (!countIs(1, 1)) return 0;
    if (!swf5) {
      e.n += EmitTargetProperty(ctx, CString(), args[0].GetPointer());
      return value();
    }
    e.Value(args[0]);
    e.Act(&CSwf::ActionTargetPath);
    return value();
  }
  if (is(u"call")) {
    if (!countIs(1, 1)) return 0;
    e.Value(args[0]);
    e.Act(&CSwf::ActionCall);
    return none();
  }
  if (is(u"createEmptySprite") || is(u"createEmptyMovieClip")) {
    if (!countIs(2, 2) || !needs(6)) return 0;
    return byName(u"createEmptyMovieClip");
  }
  if (is(u"duplicateSprite") || is(u"duplicateMovieClip")) {
    if (!countIs(2, 3)) return 0;
    return EmitDuplicateClip(ctx, args);
  }
  // Two arguments mean a scene and a frame, so this test must stay ahead of the plain gotoAndPlay
  // branch. The scene must be constant because its frames are looked up at compile time.
  if ((count == 2 && (is(u"gotoAndPlay") || is(u"gotoAndStop"))) || is(u"gotoSceneAndPlay") ||
      is(u"gotoSceneAndStop")) {
    if (!countIs(2, 2)) return 0;
    CString scene;
    if (!ConstantStringOf(ctx, *args[0], scene)) {
      ReportBuiltinExpecting(ctx, 8837, QuotedText(*args[0]), call);
      return GiveNoValue(ctx);
    }
    return EmitSceneFrameJump(ctx, call, scene, *args[1], EndsWithAndPlay(name), false, 0);
  }
  if (is(u"gotoAndPlay") || is(u"gotoAndStop")) {
    if (swf5) return byName(name);
    if (!countIs(1, 1)) return 0;
    e.Value(args[0]);
    e.n += e.w.ActionGotoFrame2(is(u"gotoAndPlay"));
    return none();
  }
  const bool nextFrame = is(u"nextFrameAndPlay") || is(u"nextFrameAndStop") || is(u"nextFrame");
  const bool prevFrame = is(u"prevFrameAndPlay") || is(u"prevFrameAndStop") || is(u"prevFrame");
  if (nextFrame || prevFrame) {
    if (!countIs(0, 0)) return 0;
    const bool play = is(u"nextFrameAndPlay") || is(u"prevFrameAndPlay");
    if (!swf5) {
      e.Act(nextFrame ? &CSwf::ActionNextFrame : &CSwf::ActionPreviousFrame);
      if (play) e.Act(&CSwf::ActionPlay);
      return none();
    }
    e.n += e.w.CallFunctionNamed(0, nextFrame ? u"nextFrame" : u"prevFrame");
    if (play) {
      // Each call leaves a value, so the first is popped and only that of play remains for
      // value(). The AndStop forms need nothing more, since moving by one frame also stops the
      // timeline.
      e.Act(&CSwf::ActionPop);
      e.n += e.w.CallFunctionNamed(0, u"play");
    }
    return value();
  }
  const bool nextScene = is(u"nextSceneAndPlay") || is(u"nextSceneAndStop") || is(u"nextScene");
  const bool prevScene = is(u"prevSceneAndPlay") || is(u"prevSceneAndStop") || is(u"prevScene");
  if (nextScene || prevScene) {
    if (!countIs(0, 0)) return 0;
    // A scene change is a jump to frame 1 of the neighbouring scene; the handle keeps the made-up
    // node alive during the call.
    CScriptHandle one(new CScript_Number(std::int32_t(1)));
    return EmitSceneFrameJump(ctx, call, nextScene ? GetNextSceneLabel() : GetPreviousSceneLabel(), *one,
                              EndsWithAndPlay(name), false, 0);
  }
  if (is(u"play") || is(u"stop")) {
    if (!countIs(0, 0)) return 0;
    if (swf5) return byName(name);
    e.Act(is(u"play") ? &CSwf::ActionPlay : &CSwf::ActionStop);
    return none();
  }
  if (is(u"removeSprite") || is(u"removeMovieClip")) {
    if (!countIs(0, 1)) return 0;
    if (count == 0) {
      if (swf5) return byName(u"removeMovieClip");
      e.Str(CString());
    } else {
      e.Value(args[0]);
    }
    e.Act(&CSwf::ActionRemoveSprite);
    return none();
  }
  if (is(u"skipFrameAndPlay") || is(u"skipFrameAndStop")) {
    if (!countIs(1, 1)) return 0;
    e.Value(args[0]);
    // Property 4 is the current frame, so skipping 3 from frame 10 goes to 13.
    e.n += e.w.ActionGetPropertyOfThis(4);
    e.Act(&CSwf::ActionAdd);
    e.n += e.w.ActionGotoFrame2(EndsWithAndPlay(name));
    return none();
  }
  if (is(u"startDrag")) {
    // EmitDrag counts into `e`, so its result is dropped and none() answers the total. The braces
    // give the bounds, the lock index and the target index.
    if (count == 2) return (EmitDrag(e, args, {{}, 1, 0}, false), none());
    if (count == 6) return (EmitDrag(e, args, {{2, 3, 4, 5}, 1, 0}, false), none());
    ReportArgumentCount(ctx, name, 2, count, call);
    return GiveNoValue(ctx);
  }
  if (is(u"startDragLocked") || is(u"startDragUnlocked")) {
    const bool lock = is(u"startDragLocked");
    if (count == 0) return (EmitDrag(e, args, {{}, -1, -1}, lock), none());
    if (count == 1) return (EmitDrag(e, args, {{}, -1, 0}, lock), none());
    // The bounds arrive as left, right, top, bottom, while StartDrag wants left, top, right,
    // bottom, hence the swapped middle pair. The six-argument startDrag already has them in that
    // order.
    if (count == 4) return (EmitDrag(e, args, {{0, 2, 1, 3}, -1, -1}, lock), none());
    if (count == 5) return (EmitDrag(e, args, {{1, 3, 2, 4}, -1, 0}, lock), none());
    ReportArgumentCountRange(ctx, name, 0, 5, count, call);
    return GiveNoValue(ctx);
  }
  if (is(u"startDragOptionalLock")) {
    if (count == 1) return (EmitDrag(e, args, {{}, 0, -1}, false), none());
    if (count == 2) return (EmitDrag(e, args, {{}, 1, 0}, false), none());
    if (count == 5) return (EmitDrag(e, args, {{1, 3, 2, 4}, 0, -1}, false), none());
    if (count == 6) return (EmitDrag(e, args, {{2, 4, 3, 5}, 1, 0}, false), none());
    ReportArgumentCountRange(ctx, name, 1, 6, count, call);
    return GiveNoValue(ctx);
  }
  if (is(u"stopAllSounds")) {
    if (!countIs(0, 0)) return 0;
    e.Act(&CSwf::ActionStopSounds);
    return none();
  }
  if (is(u"stopDrag")) {
    if (!countIs(0, 0)) return 0;
    if (swf5) return byName(name);
    EmitStopDragSwf4(e);
    return none();
  }
  if (is(u"swapDepths")) {
    if (!countIs(1, 1) || !needs(5)) return 0;
    return byName(name);
  }
  if (is(u"toggleHighQuality")) {
    if (!countIs(0, 0)) return 0;
    e.Act(&CSwf::ActionToggleQuality);
    return none();
  }
  // A user function.
  if (swf5) return byName(name);
  // No called value, path or object: the frame is looked for on the current timeline.
  return EmitSwf4FrameCall(ctx, args, nullptr, name, CString(), nullptr);
}

int EmitBuiltinCallInTarget(CScriptCompileContext& ctx, const CScript& call, const CString& path, CScript* target,
                            const CString& name, const CScriptNodeArray& args) {
  // A scan only has to note the name, so no target code is made.
  if (ctx.mode != 0) return EmitBuiltinFunctionCall(ctx, call, name, args);
  const bool wanted = ctx.valueWanted;
  int n = EmitWithTargetCurrent(ctx, path, target, [&] {
    // Nothing may be left on the stack when the old target comes back, so the inner call is told
    // that no value is wanted, and whatever it still leaves is popped inside the block. The
    // caller's flag is restored afterwards, and this form gives no value.
    ctx.valueWanted = false;
    int inner = EmitBuiltinFunctionCall(ctx, call, name, args);
    inner += BalanceStackToZero(ctx);
    return inner;
  });
  ctx.valueWanted = wanted;
  ctx.valueCount = 0;
  return n;
}
