/*
 * Turns command ids into new action objects and offers that, with two conversions of older
 * scripts, through the IActionFactory interface. A request passes a range check, then one switch
 * that picks the class and its constructor arguments, so several commands share a class and differ
 * only in flags or starting texts. The factory keeps no state of its own. InstallActionFactory has
 * to run before code that reaches the factory through the registered pointer.
 */
#include "actions/action_factory.h"
#include "actions/old_script_text.h"

#include <new>

#include "actions/block_actions.h"
#include "actions/condition_blocks.h"
#include "actions/content_actions.h"
#include "actions/declaration_actions.h"
#include "actions/goto_action.h"
#include "actions/statement_actions.h"
#include "actions/target_blocks.h"
#include "actions/timeline_actions.h"
#include "actions/url_actions.h"
#include "platform/resources.h"

// The command id is used unchanged as the string resource id, so a command and its text must keep
// the same number. No range check is made here, unlike in CreateActionFromCommand.
CString GetActionCommandText(unsigned id) { return LoadString(id); }

namespace {

// Gives a newly allocated action holding the defaults of its command, or null for an id without a
// case. Nothing here keeps or deletes the object. A new command needs a case here and an id within
// the range CreateActionFromCommand accepts.
CActionObj* MakeAction(unsigned id, CDorvoObj* owner) {
  using Goto = CActionGotoFrame;
  const CString none;
  switch (id) {
    // In the goto cases the third argument is all that separates a command from its AndStop
    // partner. The last argument is a text even for numbers: "1" is a frame number here, a label
    // in label mode, and a step in relative mode, where "-1" goes back.
    case kCommandGotoFrame: return new Goto(owner, Goto::kFrameNumber, true, none, CString(u"1"));
    case kCommandGotoFrameAndStop: return new Goto(owner, Goto::kFrameNumber, false, none, CString(u"1"));
    case kCommandGotoLabel: return new Goto(owner, Goto::kFrameLabel, true, none, CString(u"1"));
    case kCommandGotoLabelAndStop: return new Goto(owner, Goto::kFrameLabel, false, none, CString(u"1"));
    case kCommandNextFrame: return new Goto(owner, Goto::kRelativeFrame, true, none, CString(u"1"));
    case kCommandNextFrameAndStop: return new Goto(owner, Goto::kRelativeFrame, false, none, CString(u"1"));
    case kCommandPrevFrame: return new Goto(owner, Goto::kRelativeFrame, true, none, CString(u"-1"));
    case kCommandPrevFrameAndStop: return new Goto(owner, Goto::kRelativeFrame, false, none, CString(u"-1"));
    // The scene commands are plain frame-number gotos: the bracketed text takes the place of a
    // scene name, and the frame stays "1". Other gotos pass an empty scene.
    case kCommandNextScene:
      return new Goto(owner, Goto::kFrameNumber, true, CString(u"<next scene>"), CString(u"1"));
    case kCommandNextSceneAndStop:
      return new Goto(owner, Goto::kFrameNumber, false, CString(u"<next scene>"), CString(u"1"));
    case kCommandPrevScene:
      return new Goto(owner, Goto::kFrameNumber, true, CString(u"<previous scene>"), CString(u"1"));
    case kCommandPrevSceneAndStop:
      return new Goto(owner, Goto::kFrameNumber, false, CString(u"<previous scene>"), CString(u"1"));
    case kCommandAssign: return new CActionAssign(owner);
    case kCommandCall: return new CActionCall(owner);
    case kCommandCallFunction: return new CActionCallFunction(owner);
    case kCommandComment: return new CActionComment(owner, true);
    case kCommandLineComment: return new CActionComment(owner, false);
    case kCommandDeclareVar: return new CActionDeclaration(owner, false);
    case kCommandDeclareConst: return new CActionDeclaration(owner, true);
    case kCommandFSCommand: return new CActionFSCommand(owner);
    case kCommandImport: return new CActionImport(owner);
    case kCommandInclude: return new CActionInclude(owner);
    case kCommandSetLabel: return new CActionLabel(owner);
    case kCommandMethod: return new CActionMethod(owner);
    case kCommandReturn: return new CActionReturn(owner);
    case kCommandThrow: return new CActionThrow(owner);
    case kCommandTrace: return new CActionTrace(owner);
    case kCommandGotoURL: return new CActionGotoURL(owner);
    // Two independent flags cover four commands: the first is set for the Num forms, the second
    // for variables instead of a movie. kCommandLoadVariablesNum therefore passes true, true.
    case kCommandLoadMovie: return new CActionLoadMovie(owner, false, false);
    case kCommandLoadMovieNum: return new CActionLoadMovie(owner, true, false);
    case kCommandLoadVariables: return new CActionLoadMovie(owner, false, true);
    case kCommandLoadVariablesNum: return new CActionLoadMovie(owner, true, true);
    case kCommandUnloadMovie: return new CActionUnloadMovie(owner, false);
    case kCommandUnloadMovieNum: return new CActionUnloadMovie(owner, true);
    case kCommandMailto: return new CActionMailto(owner);
    case kCommandJavascript: return new CActionJavascript(owner);
    case kCommandDuplicateSprite: return new CActionDuplicateSprite(owner);
    // This constructor takes its flag before the owner, the reverse of the other classes here.
    case kCommandPlaySound: return new CActionPlaySound(false, owner);
    case kCommandStopSound: return new CActionPlaySound(true, owner);
    case kCommandPreloadContent: return new CActionPreloadContent(owner);
    case kCommandPlay: return new CActionPlay(owner);
    case kCommandStop: return new CActionStop(owner);
    case kCommandRemoveSprite: return new CActionRemoveSprite(owner);
    case kCommandStartDrag: return new CActionStartDrag(owner);
    case kCommandStopDrag: return new CActionStopDrag(owner);
    case kCommandStopSounds: return new CActionStopSounds(owner);
    case kCommandBlock: return new CActionBlock(owner);
    case kCommandCloseBlock: return new CActionCloseBlock(owner);
    case kCommandBreak: return new CActionBreak(owner);
    case kCommandContinue: return new CActionContinue(owner);
    case kCommandCase: return new CActionCase(owner);
    case kCommandDefault: return new CActionDefault(owner);
    case kCommandDoWhile: return new CActionDo(owner);
    case kCommandElse: return new CActionElse(owner, false);
    case kCommandElseIf: return new CActionElse(owner, true);
    // At most one flag is set: neither gives the plain loop, the first for-in, the second
    // for-each.
    case kCommandFor: return new CActionFor(owner, false, false);
    case kCommandForIn: return new CActionFor(owner, true, false);
    case kCommandForEach: return new CActionFor(owner, false, true);
    case kCommandCatch: return new CActionCatch(owner);
    case kCommandFinally: return new CActionFinally(owner);
    case kCommandIf: return new CActionIf(owner);
    case kCommandIfRandom: return new CActionIfRandom(owner);
    case kCommandSwitch: return new CActionSwitch(owner);
    case kCommandWhile: return new CActionWhile(owner);
    case kCommandWith: return new CActionWith(owner);
    case kCommandTry: return new CActionTry(owner);
    case kCommandTellTarget: return new CActionSetTarget(owner);
    case kCommandIfDroppedOn: return new CActionIfDroppedOn(owner);
    case kCommandIfNear: return new CActionIfNear(owner);
    case kCommandIfFrameLoaded: return new CActionIfFrameLoaded(owner);
    default: return nullptr;
  }
}

class CActionFactory final : public IActionFactory {
 public:
  CActionObj* CreateActionFromCommand(unsigned commandId, CDorvoObj* owner) override {
    // Both limits are inclusive. An id inside them can still yield null, through the switch's
    // default.
    if (commandId < kFirstAddActionCommand || commandId > kLastAddActionCommand) return nullptr;
    try {
      return MakeAction(commandId, owner);
    } catch (const std::bad_alloc&) {
      // Running out of memory looks to the caller just like an unknown command; other exceptions
      // pass through.
      return nullptr;
    }
  }
  void ConvertLegacyActions(CDorvoObj* object) override { ConvertTransformActions(object); }
  CString UpgradeLegacyScriptText(const CString& text) override {
    // The order matters: operators are converted first, and the expression conversion works on
    // that result.
    return ConvertOldExpression(ConvertOldOperators(text));
  }
};

}  // namespace

void InstallActionFactory() {
  // Being static, the object outlives this call, so the registered pointer stays valid afterwards.
  // A repeated call registers the same object again.
  static CActionFactory factory;
  SetActionFactory(&factory);
}
