// The statement under the script panel's caret: the kind of place (event
// headers by their place among the events, an event's closing brace, body
// statements by their neighbours, a block's closing brace, outside), the
// ranges that are highlighted, replaced, deleted and pasted at, and the
// statement next to an offset in both directions and step sizes.
#include <gtest/gtest.h>

#include <string>

#include "model/action_obj.h"
#include "model/event_obj.h"
#include "model/script_bridge.h"
#include "model/sprite_obj.h"
#include "script/frontend/script_edit_context.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_event_parser.h"

namespace {

const char16_t kTwoHandlers[] =
    u"on (press) {\n"
    u"    x = 1;\n"
    u"    if (x) {\n"
    u"        trace(x);\n"
    u"    }\n"
    u"    gotoAndPlay(5);\n"
    u"}\n"
    u"\n"
    u"onFrame (1) {\n"
    u"    stop();\n"
    u"}\n"
    u"onFrame (2) {\n"
    u"}\n";

class EditContext : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetScriptFrontEnd(nullptr);
    InstallScriptEventParser();
    ClearScriptError();
    m_clip.SetScriptText(CString(kTwoHandlers), false);
    m_text = m_clip.GetScriptText();
  }
  void TearDown() override {
    m_clip.SetScriptText(CString(), false);
    SetScriptFrontEnd(m_previous);
    ClearScriptError();
  }
  // The offset of the `nth` occurrence of `what`, plus `delta`.
  int At(const char16_t* what, int delta = 0, int nth = 1) const {
    int at = -1;
    for (int i = 0; i < nth; ++i) at = m_text.Find(CString(what), at + 1);
    EXPECT_GE(at, 0) << CString(what).ToUtf8();
    return at + delta;
  }
  std::string Range(int start, int end) const {
    if (start < 0 || end < start) return "<none>";
    return m_text.Mid(start, end - start).ToUtf8();
  }

  IScriptFrontEnd* m_previous = nullptr;
  CSpriteObj m_clip;
  CString m_text;
};

TEST_F(EditContext, TheCaretsPlaceGivesItsKindAndRanges) {
  struct Case {
    const char16_t* what;
    int delta;
    int nth;
    int kind;
    const char* replaced;  // the text a commit replaces (without its ";")
    const char* marked;    // what the selected-action highlight shows
  } const cases[] = {
      {u"on (press)", 3, 1, CScriptEditContext::kFirstEventHeader, "on (press)", nullptr},
      {u"on (press) {", 12, 1, CScriptEditContext::kFirstEventHeader, "on (press)", nullptr},
      {u"onFrame (1)", 0, 1, CScriptEditContext::kMiddleEventHeader, "onFrame (1)", nullptr},
      {u"onFrame (2)", 5, 1, CScriptEditContext::kLastEventHeader, "onFrame (2)", nullptr},
      {u"x = 1;", 2, 1, CScriptEditContext::kFirstStatement, "x = 1", "x = 1;"},
      {u"if (x)", 1, 1, CScriptEditContext::kMiddleStatement, "if (x)",
       "if (x) {\n        trace(x);\n    }"},
      {u"trace(x)", 0, 1, CScriptEditContext::kOnlyStatement, "trace(x)", "trace(x);"},
      {u"gotoAndPlay", 4, 1, CScriptEditContext::kLastStatement, "gotoAndPlay(5)", "gotoAndPlay(5);"},
      // The closing brace of the if: the if is what is replaced.
      {u"    }\n    goto", 4, 1, CScriptEditContext::kBlockClose, "if (x)", "if (x) {\n        trace(x);\n    }"},
      {u"stop()", 2, 1, CScriptEditContext::kOnlyStatement, "stop()", "stop();"},
      // The events' own braces, on them and just after them.
      {u"}\n\n", 0, 1, CScriptEditContext::kEventClose, "}", nullptr},
      {u"}\n\n", 1, 1, CScriptEditContext::kEventClose, "}", nullptr},
      // Between the events: outside every event.
      {u"\n\nonFrame", 1, 1, CScriptEditContext::kOutside, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.what).ToUtf8() + " +" + std::to_string(c.delta));
    CScriptEditContext context(At(c.what, c.delta, c.nth), m_clip);
    EXPECT_EQ(context.GetKind(), c.kind);
    EXPECT_EQ(Range(context.GetReplaceStart(), context.GetReplaceEnd()), c.replaced);
    if (c.marked) { EXPECT_EQ(Range(context.GetStatementStart(), context.GetStatementEnd()), c.marked); }
    EXPECT_EQ(context.IsEventLevel(), c.kind >= 1 && c.kind <= 5);
    EXPECT_EQ(context.IsInsideEventBody(), c.kind >= 6);
  }
}

TEST_F(EditContext, AnEventLevelPlaceMarksTheWholeEventAndKeepsACopyOfIt) {
  CScriptEditContext context(At(u"onFrame (1)", 2), m_clip);
  ASSERT_NE(context.GetEventCopy(), nullptr);
  EXPECT_NE(context.GetEventCopy(), context.GetEvent());
  EXPECT_EQ(context.GetEventCopy()->GetRuntimeClass(), context.GetEvent()->GetRuntimeClass());
  EXPECT_EQ(context.GetStatementObject(), nullptr);
  EXPECT_EQ(Range(context.GetStatementStart(), context.GetStatementEnd()), "onFrame (1) {\n    stop();\n}");
  EXPECT_EQ(Range(context.GetFullStart(), context.GetFullEnd()), "onFrame (1) {\n    stop();\n}");
  // Pasting into an event puts the statements at the top of its body.
  EXPECT_EQ(context.GetInsertOffset(), At(u"onFrame (1) {", 12));
}

TEST_F(EditContext, AStatementsFullRangeRunsFromItsLineStartOverItsBlock) {
  CScriptEditContext context(At(u"if (x)"), m_clip);
  ASSERT_NE(context.GetStatementObject(), nullptr);
  EXPECT_EQ(Range(context.GetFullStart(), context.GetFullEnd()), "    if (x) {\n        trace(x);\n    }");
  EXPECT_EQ(context.GetInsertOffset(), context.GetFullEnd());
  EXPECT_FALSE(context.IsBlockLine());
  // The closing brace is a line of its block: it does not move alone, and
  // its block's action is what a dialog edits.
  CScriptEditContext close(At(u"    }\n    goto", 4), m_clip);
  EXPECT_TRUE(close.IsBlockLine());
  ASSERT_NE(close.GetEditedAction(), nullptr);
  EXPECT_EQ(close.GetEditedAction()->GetScriptText().ToUtf8(), "if (x) {");
}

TEST_F(EditContext, NoTextAndBlankTextLeaveTheContextCleared) {
  for (const char16_t* text : {u"", u"  \n\t\n"}) {
    m_clip.SetScriptText(CString(text), false);
    CScriptEditContext context(0, m_clip);
    EXPECT_EQ(context.GetKind(), CScriptEditContext::kNoText);
    EXPECT_EQ(context.GetReplaceStart(), -1);
    EXPECT_EQ(context.GetEventCopy(), nullptr);
  }
}

TEST_F(EditContext, AScriptThatDoesNotParseIsOutsideEveryStatement) {
  m_clip.SetScriptText(CString(u"on (press) {\n    x = ;\n"), false);
  m_text = m_clip.GetScriptText();
  CScriptEditContext context(At(u"x ="), m_clip);
  EXPECT_TRUE(context.GetKind() == CScriptEditContext::kOutside || context.IsEventLevel());
  EXPECT_EQ(context.GetStatementObject(), nullptr);
}

TEST_F(EditContext, TheAdjacentStatementInEachDirectionAndStep) {
  struct Case {
    const char16_t* from;
    int delta;
    bool backwards, larger, inBlock;
    const char16_t* to;  // null: none
    int toDelta;
  } const cases[] = {
      // Small steps walk every line, into and out of blocks.
      {u"x = 1", 0, false, false, false, u"if (x)", 0},
      {u"if (x)", 0, false, false, false, u"trace(x)", 0},
      {u"trace(x)", 0, false, false, false, u"    }\n    goto", 4},
      {u"gotoAndPlay", 0, false, false, false, u"}\n\n", 0},
      {u"}\n\n", 0, false, false, false, u"onFrame (1)", 0},
      {u"onFrame (1)", 0, false, false, false, u"stop()", 0},
      {u"onFrame (2)", 0, false, false, false, u"}\n", 0},
      {u"x = 1", 0, true, false, false, u"on (press)", 0},
      {u"onFrame (1)", 0, true, false, false, u"}\n\n", 0},
      {u"}\n\n", 0, true, false, false, u"gotoAndPlay", 0},
      // Larger steps go over whole blocks and from event to event.
      {u"x = 1", 0, false, true, false, u"if (x)", 0},
      {u"if (x)", 0, false, true, false, u"gotoAndPlay", 0},
      {u"gotoAndPlay", 0, true, true, false, u"if (x)", 0},
      {u"    }\n    goto", 4, true, true, false, u"if (x)", 0},
      {u"on (press)", 0, false, true, false, u"onFrame (1)", 0},
      {u"onFrame (2)", 0, true, true, false, u"onFrame (1)", 0},
      {u"}\n\n", 0, true, true, false, u"on (press)", 0},
      // Within a block the step stops at its first and last statement.
      {u"trace(x)", 0, false, false, true, nullptr, 0},
      {u"trace(x)", 0, true, true, true, nullptr, 0},
      {u"x = 1", 0, true, false, true, nullptr, 0},
      {u"gotoAndPlay", 0, false, true, true, nullptr, 0},
      {u"x = 1", 0, false, false, true, u"if (x)", 0},
      // No event before the first or after the last.
      {u"on (press)", 0, true, true, false, nullptr, 0},
      {u"onFrame (2)", 0, false, true, false, nullptr, 0},
      // Outside every event: the neighbouring event.
      {u"\n\nonFrame", 1, false, false, false, u"onFrame (1)", 0},
      {u"\n\nonFrame", 1, true, false, false, u"}\n\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.from).ToUtf8() + (c.backwards ? " back" : " on") + (c.larger ? " large" : " small") +
                 (c.inBlock ? " in block" : ""));
    const int target = FindAdjacentStatement(m_clip, At(c.from, c.delta), c.backwards, c.larger, c.inBlock);
    if (!c.to) {
      EXPECT_EQ(target, -1);
    } else {
      const int nth = std::u16string(c.to) == u"}\n" ? 4 : 1;
      EXPECT_EQ(target, At(c.to, c.toDelta, nth));
    }
  }
}

}  // namespace
