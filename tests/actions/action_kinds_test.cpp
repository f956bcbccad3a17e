// The action kinds: the factory's table of command ids, the ActionScript
// and list texts of each kind, block rendering, stored forms and the code
// that their texts compile to.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "action_fixtures.h"
#include "actions/action_factory.h"
#include "actions/conditional_action.h"
#include "actions/goto_action.h"
#include "actions/timeline_actions.h"
#include "model/sprite_obj.h"
#include "platform/exceptions.h"
#include "script/compiler/compile_script.h"

using namespace kovrin::test;

namespace {

std::unique_ptr<CActionObj> MakeByCommand(unsigned id) {
  InstallActionFactory();
  return std::unique_ptr<CActionObj>(CreateActionFromCommand(id, nullptr));
}

}  // namespace

// ---------------------------------------------------------------------------
// Factory

TEST(ActionFactory, CommandsMakeTheirKindsWithTheirArguments) {
  struct Case {
    unsigned id;
    const char16_t* text;
    bool hasSettings;
  };
  const Case cases[] = {
      {kCommandPlay, u"play();", false},
      {kCommandStop, u"stop();", false},
      {kCommandRemoveSprite, u"removeMovieClip();", true},
      {kCommandStopDrag, u"stopDrag();", false},
      {kCommandStopSounds, u"stopAllSounds();", false},
      {kCommandStartDrag, u"startDrag(_target, false);", true},
      {kCommandGotoFrame, u"gotoAndPlay(1);", true},
      {kCommandGotoFrameAndStop, u"gotoAndStop(1);", true},
      {kCommandGotoLabel, u"gotoAndPlay(\"1\");", true},
      {kCommandNextFrame, u"nextFrameAndPlay();", true},
      {kCommandNextFrameAndStop, u"nextFrameAndStop();", true},
      {kCommandPrevFrame, u"prevFrameAndPlay();", true},
      {kCommandPrevFrameAndStop, u"prevFrameAndStop();", true},
      {kCommandNextScene, u"nextSceneAndPlay();", true},
      {kCommandNextSceneAndStop, u"nextSceneAndStop();", true},
      {kCommandPrevScene, u"prevSceneAndPlay();", true},
      {kCommandPrevSceneAndStop, u"prevSceneAndStop();", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<CActionObj> action = MakeByCommand(c.id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetScriptText(), CString(c.text));
    EXPECT_EQ(action->HasSettings(), c.hasSettings);
    EXPECT_EQ(action->GetParent(), nullptr);
  }
}

TEST(ActionFactory, IdsWithoutAnActionMakeNothing) {
  for (unsigned id : {35100u, 35147u, 35148u, 35157u, 35164u, 35171u, 35172u, 35177u, 0u}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(MakeByCommand(id), nullptr);
  }
}

TEST(ActionFactory, NamesAreTheCommandTexts) {
  EXPECT_EQ(MakeByCommand(kCommandPlay)->GetName(), CString(u"Plays the timeline\nPlay"));
  // A relative goto is named by the skip commands, which make no action.
  EXPECT_EQ(MakeByCommand(kCommandNextFrame)->GetName(), CString(u"Skips to a frame\nSkip to Frame"));
  EXPECT_EQ(MakeByCommand(kCommandPrevSceneAndStop)->GetName(),
            CString(u"Goes to a specific frame number and stops\nGoto Frame Number And Stop"));
  EXPECT_EQ(GetActionCommandText(kCommandFor),
            CString(u"Initialises, performs script while the condition is true, and updates at end of each loop\nFor\n"));
}

// ---------------------------------------------------------------------------
// Block rendering

namespace {

class TBlockAction : public CConditionalAction {
 public:
  explicit TBlockAction(CString text) : m_text(std::move(text)) {}
  CString GetScriptText() const override { return m_text; }

 private:
  CString m_text;
};

class TElseAction : public CActionObj {
 public:
  explicit TElseAction(CString text) : m_text(std::move(text)) {}
  CString GetScriptText() const override { return m_text; }
  bool IsElse() const override { return true; }

 private:
  CString m_text;
};

}  // namespace

TEST(ConditionalAction, RendersItsBlockWithBranchesAndNesting) {
  TIndentFrontEnd width(4);
  TBlockAction empty(CString(u"if (a > 1) {"));
  EXPECT_EQ(empty.GetIndentedScriptText(0), CString(u"if (a > 1) {\n}"));

  TBlockAction branches(CString(u"if (a > 1) {"));
  branches.AddChildTail(new CActionStop());
  branches.AddChildTail(new TElseAction(CString(u"else {")));
  branches.AddChildTail(new CActionPlay());
  EXPECT_EQ(branches.GetIndentedScriptText(0), CString(u"if (a > 1) {\n    stop();\n} else {\n    play();\n}"));

  TBlockAction elseIf(CString(u"if (a) {"));
  elseIf.AddChildTail(new TElseAction(CString(u"else if (b)")));
  EXPECT_EQ(elseIf.GetIndentedScriptText(0), CString(u"if (a) {\n} else if (b)\n{\n}"));

  // A header without its brace gets one on a line of its own; nesting at
  // level 2 indents the block's frame by eight and its statements by twelve.
  TBlockAction outer(CString(u"with (o)"));
  auto* inner = new TBlockAction(CString(u"while (x) {"));
  inner->AddChildTail(new CActionStop());
  outer.AddChildTail(inner);
  outer.AddChildTail(new TElseAction(CString(u"else {")));
  EXPECT_EQ(outer.GetIndentedScriptText(2),
            CString(u"        with (o)\n        {\n            while (x) {\n                stop();\n"
                    u"            }\n        } else {\n        }"));
}

// ---------------------------------------------------------------------------
// Texts of the timeline and goto actions

TEST(ActionTexts, TimelineAndDragActions) {
  CActionPlay play;
  play.SetTarget(CString(u"_root.clip"));
  CActionStop stop;
  CActionRemoveSprite remove;
  remove.SetTarget(CString(u"clip2"));
  CActionStopDrag stopDrag;
  stopDrag.SetTarget(CString(u"clip"));
  CActionStartDrag plain;
  CActionStartDrag ownTimeline;
  ownTimeline.SetTarget(CString(u"_target"));
  CActionStartDrag constrained;
  constrained.SetTarget(CString(u"clip1"));
  constrained.SetConstrained(true);
  constrained.SetRectangle(CString(u"10"), CString(u"20"), CString(u"200"), CString(u"300"));
  CActionStartDrag locked;
  locked.SetLocked(true);
  locked.SetConstrained(true);
  locked.SetRectangle(CString(u"0"), CString(), CString(u"w"), CString());

  const SActionTextCase cases[] = {
      {"play with target", play, u"_root.clip.play();", u"_root.clip.play();"},
      {"stop without target", stop, u"stop();", u"stop();"},
      {"remove with target", remove, u"clip2.removeMovieClip();", u"clip2.removeMovieClip();"},
      {"stopDrag takes no target", stopDrag, u"stopDrag();", u"stopDrag();"},
      {"startDrag without target", plain, u"startDrag(_target, false);", u"startDrag(_target, false);"},
      {"startDrag of _target", ownTimeline, u"startDrag(_target, false);", u"startDrag(_target, false);"},
      {"startDrag constrained", constrained, u"clip1.startDrag(false, 10, 20, 200, 300);",
       u"clip1.startDrag(false, 10, 20, 200, 300);"},
      {"startDrag with empty rectangle fields", locked, u"startDrag(_target, true, 0, , w, );",
       u"startDrag(_target, true, 0, `expression`, w, `expression`);"},
  };
  ExpectActionTexts(cases);
}

TEST(ActionTexts, GotoForms) {
  struct Case {
    const char* what;
    int mode;
    bool play;
    const char16_t* scene;
    const char16_t* frame;
    const char16_t* target;
    const char16_t* script;
  };
  const Case cases[] = {
      {"frame number", 0, true, u"", u"5", u"", u"gotoAndPlay(5);"},
      {"frame expression with target", 0, false, u"", u"n + 1", u"_root.a", u"_root.a.gotoAndStop(n + 1);"},
      {"label", 1, true, u"", u"intro", u"clip", u"clip.gotoAndPlay(\"intro\");"},
      {"label with a scene writes no scene", 1, false, u"Scene 2", u"end", u"", u"gotoAndStop(\"end\");"},
      {"next frame", 2, true, u"", u"1", u"", u"nextFrameAndPlay();"},
      {"relative 0 is the next frame", 2, true, u"", u"0", u"", u"nextFrameAndPlay();"},
      {"previous frame", 2, false, u"", u"-1", u"c", u"c.prevFrameAndStop();"},
      {"skip frames", 2, true, u"", u"3", u"", u"skipFrameAndPlay(3);"},
      {"skip by expression", 2, true, u"", u"n", u"", u"skipFrameAndPlay(n);"},
      {"next scene", 0, true, u"<next scene>", u"1", u"c", u"nextSceneAndPlay();"},
      {"previous scene, any case", 0, false, u"<Previous Scene>", u"1", u"", u"prevSceneAndStop();"},
      {"next scene at frame 2", 0, true, u"<next scene>", u"2", u"", u"gotoSceneAndPlay(\"<next scene>\", 2);"},
      {"named scene", 0, false, u"Scene 2", u"4", u"", u"gotoSceneAndStop(\"Scene 2\", 4);"},
      {"unknown mode", 7, true, u"", u"1", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CActionGotoFrame go(nullptr, c.mode, c.play, CString(c.scene), CString(c.frame));
    go.SetTarget(CString(c.target));
    EXPECT_EQ(go.GetScriptText(), CString(c.script));
  }
}

TEST(ActionTexts, GotoFieldSetters) {
  CActionGotoFrame go;
  go.SetFrameMode(CActionGotoFrame::kFrameLabel);
  go.SetFrameText(CString(u"1st.part/a:b"));
  CString label;
  EXPECT_TRUE(go.GetFrameLabel(label));
  EXPECT_EQ(label, CString(u"_1st_part_a_b"));
  int n = 99;
  EXPECT_FALSE(go.GetFrameNumber(n));
  EXPECT_EQ(n, 0);
  go.SetFrameNumber(12);
  EXPECT_TRUE(go.GetFrameNumber(n));
  EXPECT_EQ(n, 12);
  go.SetRelativeFrame(-2);
  EXPECT_TRUE(go.GetRelativeOffset(n));
  EXPECT_EQ(n, -2);
  go.SetFrameText(CString(u"x * 2"));
  EXPECT_FALSE(go.GetRelativeOffset(n));
}

TEST(ActionTexts, GotoToASceneTargetsTheRootOutsideItsTimeline) {
  TIndentFrontEnd width(4);
  TTimeline scene(true, true);
  auto* event = new TBodyEvent(CString(), 0);
  scene.AddChildTail(event);
  auto* tell = new TStatementAction(CString(u"tellTarget (\"a\")"));
  tell->tellTarget = true;
  event->AddChildTail(tell);
  auto* go = new CActionGotoFrame(nullptr, CActionGotoFrame::kFrameLabel, true, CString(u"Scene 2"), CString(u"x"));
  tell->AddChildTail(go);
  EXPECT_EQ(go->GetIndentedScriptText(1), CString(u"    _root.gotoAndPlay(\"x\");"));

  auto* direct = new CActionGotoFrame(nullptr, CActionGotoFrame::kFrameLabel, true, CString(u"Scene 2"), CString(u"x"));
  direct->SetTarget(CString(u"old"));
  event->AddChildTail(direct);
  EXPECT_EQ(direct->GetIndentedScriptText(0), CString(u"gotoAndPlay(\"x\");"));
}

// ---------------------------------------------------------------------------
// Stored forms

TEST(ActionKindRecords, RoundTrips) {
  CActionGotoFrame go(nullptr, CActionGotoFrame::kRelativeFrame, false, CString(u"<next scene>"), CString(u"-3"));
  go.SetTarget(CString(u"_root.a"));
  auto goBack = LoadActionRecord<CActionGotoFrame>(StoreActionRecord(go));
  ASSERT_NE(goBack, nullptr);
  EXPECT_EQ(goBack->GetScene(), CString(u"<next scene>"));
  EXPECT_EQ(goBack->GetFrameMode(), CActionGotoFrame::kRelativeFrame);
  EXPECT_EQ(goBack->GetFrameText(), CString(u"-3"));
  EXPECT_FALSE(goBack->IsPlay());
  EXPECT_EQ(goBack->GetTarget(), CString(u"_root.a"));
  EXPECT_FALSE(goBack->IsLegacyScene());

  CActionStartDrag drag;
  drag.SetConstrained(true);
  drag.SetLocked(true);
  drag.SetRectangle(CString(u"1"), CString(u"2"), CString(u"3"), CString(u"4"));
  auto dragBack = LoadActionRecord<CActionStartDrag>(StoreActionRecord(drag));
  ASSERT_NE(dragBack, nullptr);
  EXPECT_EQ(dragBack->GetScriptText(), drag.GetScriptText());

  CActionStop stop;
  stop.SetTarget(CString(u"c"));
  auto stopBack = LoadActionRecord<CActionStop>(StoreActionRecord(stop));
  ASSERT_NE(stopBack, nullptr);
  EXPECT_EQ(stopBack->GetScriptText(), CString(u"c.stop();"));
}

TEST(ActionKindRecords, OlderGotoLayouts) {
  // The modern goto's own part: version byte, empty scene, mode, empty
  // frame, play.
  const size_t gotoPart = 1 + 4 + 4 + 4 + 4;
  const SOlderFrameCase cases[] = {
      {"version 1, one frame back", 1,
       [](CArchive& ar) { ar << CString(u"_NEXT_SCENE_") << int32_t(3) << int32_t(0) << CString() << int32_t(1); },
       u"<next scene>", 2, u"-1", true},
      {"version 2, frame numbers count from one", 2,
       [](CArchive& ar) {
         ar << CString(u"2nd.scene") << int32_t(0) << int32_t(4) << CString() << int32_t(1) << int32_t(0);
       },
       u"_2nd_scene", 0, u"5", true},
      {"version 5, expression frame in label mode", 5,
       [](CArchive& ar) {
         ar << CString() << int32_t(1) << CString(u"3") << CString(u"lbl") << int32_t(1) << CString(u"n*2")
            << CString(u"0") << int32_t(0);
       },
       u"", 0, u"n*2", false},
      {"version 5, label starting with a digit", 5,
       [](CArchive& ar) {
         ar << CString() << int32_t(1) << CString() << CString(u"1st") << int32_t(0) << CString() << CString()
            << int32_t(1);
       },
       u"", 1, u"_1st", false},
  };
  for (const SOlderFrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    CActionGotoFrame modern;
    auto back = LoadActionRecord<CActionGotoFrame>(RecordWithOwnPart(modern, gotoPart, [&](CArchive& ar) {
      ar << c.version;
      c.fields(ar);
    }));
    ASSERT_NE(back, nullptr);
    ExpectOlderFrame(*back, c);
  }
}

TEST(ActionKindRecords, OlderStartDragLayouts) {
  // The modern part: version byte, "false", constrain, four empty texts.
  const size_t dragPart = 1 + (4 + 10) + 4 + 4 * 4;
  CActionStartDrag modern;
  auto v1 = LoadActionRecord<CActionStartDrag>(RecordWithOwnPart(modern, dragPart, [](CArchive& ar) {
    ar << BYTE(1) << int32_t(1) << int32_t(1) << 0.0 << 100.5 << 10.0 << 20.0;
  }));
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->GetScriptText(), CString(u"startDrag(_target, true, 0, 10, 100.5, 20);"));
  auto v3 = LoadActionRecord<CActionStartDrag>(RecordWithOwnPart(modern, dragPart, [](CArchive& ar) {
    ar << BYTE(3) << int32_t(0) << int32_t(0) << CString(u"a") << CString(u"b") << CString(u"c") << CString(u"d");
  }));
  ASSERT_NE(v3, nullptr);
  EXPECT_EQ(v3->GetScriptText(), CString(u"startDrag(_target, false);"));
  EXPECT_EQ(v3->GetTop(), CString(u"c"));
}

TEST(ActionKindRecords, NewerOrCutRecordsFailTheLoad) {
  CActionGotoFrame modern;
  const size_t gotoPart = 1 + 4 + 4 + 4 + 4;
  const std::vector<BYTE> newer = RecordWithOwnPart(modern, gotoPart, [](CArchive& ar) {
    ar << BYTE(CActionGotoFrame::kSchema + 1) << CString() << int32_t(0) << CString() << int32_t(1);
  });
  EXPECT_THROW(LoadActionRecord<CActionGotoFrame>(newer), CUserException);
  CLoadFailObjs::DeletePartlyLoaded(0);
  CDorvoObj::DeletePendingObjects();

  CActionStartDrag drag;
  std::vector<BYTE> cut = StoreActionRecord(drag);
  cut.resize(cut.size() - 3);
  EXPECT_THROW(LoadActionRecord<CActionStartDrag>(cut), CArchiveException);
  CLoadFailObjs::DeletePartlyLoaded(0);
  CDorvoObj::DeletePendingObjects();
}

// ---------------------------------------------------------------------------
// What the texts compile to

namespace {

std::vector<BYTE> CompileActionText(const CActionObj& action, int version) {
  std::vector<BYTE> block;
  EXPECT_TRUE(CompileScriptActions(action.GetScriptText(), version, block)) << action.GetScriptText().ToUtf8();
  return block;
}

}  // namespace

TEST(ActionCode, TimelineAndGotoTextsCompileToTheirActions) {
  // In SWF 4 the timeline functions are actions of their own: Play 06,
  // Stop 07, StopSounds 09, EndDrag 28; End 00.
  CActionPlay play;
  EXPECT_EQ(CompileActionText(play, 4), (std::vector<BYTE>{0x06, 0x00}));
  CActionStop stop;
  EXPECT_EQ(CompileActionText(stop, 4), (std::vector<BYTE>{0x07, 0x00}));
  CActionStopSounds sounds;
  EXPECT_EQ(CompileActionText(sounds, 4), (std::vector<BYTE>{0x09, 0x00}));
  CActionStopDrag stopDrag;
  EXPECT_EQ(CompileActionText(stopDrag, 4), (std::vector<BYTE>{0x28, 0x00}));
  // A goto ends in GotoFrame2 (9F) whose flag byte says whether to play.
  for (const bool playAfter : {false, true}) {
    CActionGotoFrame go(nullptr, CActionGotoFrame::kFrameNumber, playAfter, CString(), CString(u"5"));
    const std::vector<BYTE> code = CompileActionText(go, 4);
    const std::vector<BYTE> tail{0x9F, 0x01, 0x00, BYTE(playAfter ? 1 : 0), 0x00};
    ASSERT_GE(code.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), code.end() - tail.size()));
  }
}

// ---------------------------------------------------------------------------
// The symbol's add-action command

TEST(AddActionCommand, InsertsTheActionsTextIntoTheScript) {
  InstallActionFactory();
  CSpriteObj clip;
  const CString script(u"onFrame (1) {\n}\n");
  clip.SetScriptText(script, false);
  TBodyEvent event(script, 14);
  bool hasSettings = true;
  EXPECT_FALSE(clip.AddActionByCommand(kCommandStop, nullptr, hasSettings));
  EXPECT_FALSE(clip.AddActionByCommand(35147, &event, hasSettings)) << "an id without an action";
  EXPECT_EQ(clip.GetScriptText(), script);
  ASSERT_TRUE(clip.AddActionByCommand(kCommandStop, &event, hasSettings));
  EXPECT_FALSE(hasSettings);
  EXPECT_GE(clip.GetScriptText().Find(CString(u"stop();")), 14) << clip.GetScriptText().ToUtf8();
  EXPECT_FALSE(event.HasChildren()) << "the template action is not kept";
}
