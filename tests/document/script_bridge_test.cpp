// The script front end a movie installs answers the model's questions:
// event bodies become action trees with their offsets, statements are found
// under a caret, scripts are re-indented by the editor's width, and an action
// added at the caret is indented as the editor indents.
#include <gtest/gtest.h>

#include "actions/action_factory.h"
#include "actions/block_actions.h"
#include "actions/condition_blocks.h"
#include "actions/goto_action.h"
#include "document_fixtures.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/scene_obj.h"
#include "model/script_bridge.h"
#include "script/frontend/script_edit_settings.h"

namespace script_bridge_test {

using namespace kovrin::test;
namespace {

CSceneObj* SingleScene(TMovieDoc& doc) {
  doc.root->ResetToSingleScene();
  return DYNAMIC_DOWNCAST(CSceneObj, doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition()));
}

TEST(ScriptBridge, EventBodiesBecomeActionTrees) {
  TMovieDoc doc;
  CSceneObj* scene = SingleScene(doc);
  ASSERT_NE(scene, nullptr);
  const CString text(u"onFrame (1) {\n    gotoAndPlay(5);\n    if (a) {\n        stop();\n    }\n}\n");
  scene->SetScriptText(text, false);
  ScriptFrontEnd().ConvertEventsToActions(*scene);
  const CDorvoObjList& events = scene->GetEditEvents().GetChildren();
  ASSERT_FALSE(events.IsEmpty());
  CDorvoObj* event = events.GetHead();
  ASSERT_EQ(event->GetChildren().GetCount(), 2);
  auto* go = dynamic_cast<CActionGotoFrame*>(event->GetChildren().GetHead());
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->IsPlay());
  EXPECT_EQ(go->GetStatementStart(), text.Find(CString(u"gotoAndPlay")));
  auto* branch = dynamic_cast<CActionIf*>(event->GetChildren().GetTail());
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(branch->GetChildren().GetCount(), 2);  // stop() and its closing brace
  EXPECT_EQ(branch->GetExtentStart(), text.Find(CString(u"    if")));
}

TEST(ScriptBridge, StatementsUnderTheCaretAndLayout) {
  TMovieDoc doc;
  const CString text(u"a = 1;\nstop();\n");
  IScriptFrontEnd::Statement st;
  ASSERT_TRUE(ScriptFrontEnd().FindScriptStatementAt(text, text.Find(CString(u"stop")) + 1, st));
  EXPECT_EQ(st.kind.ToUtf8(), "stop");
  EXPECT_EQ(st.start, text.Find(CString(u"stop")));
  EXPECT_EQ(st.terminatorEnd, text.Find(CString(u";\n"), 7) + 1);
  GetScriptEditSettings().indent = 2;
  EXPECT_EQ(ScriptFrontEnd().GetIndentWidth(), 2);
  EXPECT_EQ(ScriptFrontEnd().ReindentScript(CString(u"if (a) {\nstop();\n}\n")).ToUtf8(), "if (a) {\n  stop();\n}\n");
  GetScriptEditSettings().SetDefaults();
}

// An action added from the action menu goes onto its own line with the
// indentation of the line it comes before, written as the editor writes
// indentation: with tabs for whole steps when it keeps tabs, else blanks.
TEST(ScriptBridge, AnActionAddedAtTheCaretIsIndentedAsTheEditorIndents) {
  struct Case {
    bool keepTabs;
    const char* script;
    const char* expected;
  };
  for (const Case& c : {Case{true, "onFrame (1) {\n\tplay();\n}\n", "onFrame (1) {\n\tstop();\n\tplay();\n}\n"},
                        Case{false, "onFrame (1) {\n    play();\n}\n", "onFrame (1) {\n    stop();\n    play();\n}\n"}}) {
    SCOPED_TRACE(c.keepTabs ? "keeping tabs" : "blanks");
    TMovieDoc doc;
    CSceneObj* scene = SingleScene(doc);
    ASSERT_NE(scene, nullptr);
    GetScriptEditSettings().indent = 4;
    GetScriptEditSettings().keepTabs = c.keepTabs;
    const CString text = CString::FromUtf8(c.script);
    scene->SetScriptText(text, true);
    const CDorvoObjList& events = scene->GetEditEvents().GetChildren();
    ASSERT_FALSE(events.IsEmpty());
    auto* event = dynamic_cast<CEventObj*>(events.GetHead());
    ASSERT_NE(event, nullptr);
    // The caret at the end of the event's first line.
    const int caret = text.Find(u'{') + 1;
    scene->SetScriptSelection(caret, caret);
    bool hasSettings = true;
    EXPECT_TRUE(scene->AddActionByCommand(kCommandStop, event, hasSettings));
    EXPECT_EQ(scene->GetScriptText().ToUtf8(), c.expected);
    GetScriptEditSettings().SetDefaults();
  }
}

}  // namespace
}  // namespace script_bridge_test
