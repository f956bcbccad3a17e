/*
 * Checks how script text is indented: the strings that make an indent, the reformatting of whole
 * scripts, the backward scans for comments and brackets, and the text an action adds to a sprite's
 * script. The functions under test read their step and tab choice from the shared edit settings.
 * The fixture therefore saves those settings before each test and puts them back afterwards, and a
 * test calls Use before it expects any particular indent.
 */
#include "script/frontend/script_format.h"

#include <gtest/gtest.h>

#include <memory>

#include "actions/action_factory.h"
#include "actions/block_actions.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/script_bridge.h"
#include "model/sprite_obj.h"
#include "parse_helpers.h"
#include "script/frontend/script_event_parser.h"
#include "script/frontend/script_edit_settings.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"

namespace kovrin::test {
namespace {

// Sets the indentation settings for one test.
class Indentation : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = GetScriptEditSettings(); }
  void TearDown() override { GetScriptEditSettings() = m_saved; }
  void Use(int indent, bool keepTabs) {
    GetScriptEditSettings().indent = indent;
    GetScriptEditSettings().keepTabs = keepTabs;
  }
  // ReformatScriptText changes its argument in place, so the helper works on a copy and returns
  // that.
  CString Reformat(const char* text, bool reindent = true) {
    CString s(text);
    ReformatScriptText(s, reindent);
    return s;
  }
  ScriptEditSettings m_saved;
};

TEST_F(Indentation, IndentStrings) {
  Use(4, true);
  EXPECT_EQ(MakeScriptIndent(0), CString());
  EXPECT_EQ(MakeScriptIndent(3), CString("   "));
  // Ten columns at a step of 4 are two whole steps, written as tabs, and two blanks for the rest.
  EXPECT_EQ(MakeScriptIndent(10), CString("\t\t  "));
  Use(4, false);
  EXPECT_EQ(MakeScriptIndent(10), CString(u' ', 10));
  // Offset 3 lies on the second line, whose tab reaches column 4 and whose two blanks make it 6.
  EXPECT_EQ(LineIndentWidth(CString("x\n\t  y"), 3), 6);
  EXPECT_EQ(ScriptLineStart(CString("ab\ncd"), 4), 3);
  EXPECT_TRUE(OnlyBlanksBefore(CString("a\n  b"), 4));
  EXPECT_FALSE(OnlyBlanksBefore(CString("a\n x b"), 5));
}

TEST_F(Indentation, ReindentsByBraceDepth) {
  Use(4, false);
  EXPECT_EQ(Reformat("if (a) {\nx;\n}"), CString("if (a) {\n    x;\n}"));
  // Labels stay at the depth of their switch and the statements under them go one step deeper. The
  // names cases and default_x only begin like labels, so they are indented as statements.
  EXPECT_EQ(Reformat("switch (n) {\ncase 1:\nf();\ndefault:\ng();\ncases = 1;\ndefault_x = 2;\n}"),
            CString("switch (n) {\ncase 1:\n    f();\ndefault:\n    g();\n    cases = 1;\n    default_x = 2;\n}"));
  // None of these braces may change the depth. In the last string the escaped quote does not end
  // the string, so the brace after it is still text.
  EXPECT_EQ(Reformat("s = \"{\"; // {\n/* { */ x;\nt = \"\\\"{\";\ny;"),
            CString("s = \"{\"; // {\n/* { */ x;\nt = \"\\\"{\";\ny;"));
  // Surplus closing braces leave the depth at 0 instead of taking it below.
  EXPECT_EQ(Reformat("}\n}\nx;"), CString("}\n}\nx;"));
  Use(4, true);
  EXPECT_EQ(Reformat("f() {\n  a\t= 1;\n}"), CString("f() {\n\ta\t= 1;\n}"));
  Use(4, false);
  // Without reindenting, tabs still become blanks up to the next stop: after "  a" the column is
  // 3, so one blank reaches 4.
  EXPECT_EQ(Reformat("  a\tb\n\tc", false), CString("  a b\n    c"));
}

TEST_F(Indentation, ReformatKeepsEveryTokenAndIsIdempotent) {
  Use(4, false);
  const char* script =
      "function f(a) {\n\tif (a) { for (var i = 0; i < 3; i++) {\n trace(\"}\" + i); } }\n"
      "  switch (a) { case 1: break;\n default: return; }\n/* a\n   { comment */ return a; }";
  CString once(script);
  int caret = 40;
  // The caret is passed by address because reformatting moves it along with the text.
  ASSERT_TRUE(ReformatScriptText(once, true, &caret));
  CString twice = once;
  ReformatScriptText(twice, true);
  EXPECT_EQ(twice, once);
  auto tokens = [](const CString& text) {
    CScriptSourceReader reader{text};
    reader.Restart();
    CScriptLexer lexer(&reader);
    lexer.m_keepComments = true;
    lexer.Reset();
    std::vector<std::string> out;
    // Block comments are left out, since one that spans lines holds leading blanks of its own that
    // reindenting may change.
    for (; !lexer.Token().IsEnd(); lexer.NextToken())
      if (lexer.Token().kind != CScriptToken::kBlockComment) out.push_back(lexer.Token().GetText().ToUtf8());
    return out;
  };
  EXPECT_EQ(tokens(once), tokens(CString(script)));
  // The moved caret must stand before the same character as offset 40 did in the original script.
  EXPECT_EQ(once[caret], CString(script)[40]);
}

TEST_F(Indentation, CommentAndBracketScans) {
  EXPECT_EQ(FindLineCommentStart(CString("x = \"//\"; // c"), 13), 10);
  EXPECT_EQ(FindLineCommentStart(CString("x = 1;"), 5), -1);
  const CString text("a { b \"}\" c }");
  EXPECT_EQ(FindOpeningBracket(text, 12, u'{', u'}'), 2);
  // With no opening brace to find, the scan answers 0, where FindLineCommentStart answers -1.
  EXPECT_EQ(FindOpeningBracket(CString("a b }"), 4, u'{', u'}'), 0);
}

// The text an action brings into a script is indented as the editor
// indents: with tabs for whole steps when it keeps tabs, with blanks when not.
TEST_F(Indentation, ActionsPutIntoAScriptIndentAsTheEditorDoes) {
  IScriptFrontEnd* previous = SetScriptFrontEnd(nullptr);
  InstallScriptEventParser();
  InstallActionFactory();
  struct SCase {
    bool keepTabs;
    const char16_t* added;  // the stop action's line after the caret's line
    const char16_t* breakLine;  // a case label's list text after its first line
  };
  const SCase cases[] = {
      {true, u"\tgotoAndPlay(2);\n\tstop();\n", u"\n\tbreak;"},
      {false, u"\tgotoAndPlay(2);\n    stop();\n", u"\n    break;"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.keepTabs ? "keeping tabs" : "blanks for tabs");
    Use(4, c.keepTabs);
    CSpriteObj clip;
    clip.SetScriptText(CString(u"onFrame (1) {\n\tgotoAndPlay(2);\n}\n"), false);
    const CDorvoObjList& events = clip.GetEditEvents().GetChildren();
    ASSERT_FALSE(events.IsEmpty());
    auto* event = DYNAMIC_DOWNCAST(CEventObj, events.GetHead());
    ASSERT_NE(event, nullptr);
    // The caret at the end of the body's first line.
    clip.SetScriptSelection(29, 29);
    bool hasSettings = false;
    ASSERT_TRUE(clip.AddActionByCommand(kCommandStop, event, hasSettings));
    // The line already in the script keeps its tab in both cases; only the added line follows the
    // setting.
    EXPECT_EQ(clip.GetScriptText(), CString(u"onFrame (1) {\n") + CString(c.added) + CString(u"}\n"))
        << clip.GetScriptText().ToUtf8();
    const CString list = CActionCase().GetListText();
    // The comparison starts at the first newline, so the wording of the label itself is not
    // checked.
    EXPECT_EQ(list.Mid(list.Find(u'\n')), CString(c.breakLine)) << list.ToUtf8();
    clip.SetScriptText(CString(), false);
  }
  SetScriptFrontEnd(previous);
}

}  // namespace
}  // namespace kovrin::test
