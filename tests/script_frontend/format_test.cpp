#include "script/frontend/script_format.h"

#include <gtest/gtest.h>

#include "parse_helpers.h"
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
  EXPECT_EQ(MakeScriptIndent(10), CString("\t\t  "));
  Use(4, false);
  EXPECT_EQ(MakeScriptIndent(10), CString(u' ', 10));
  EXPECT_EQ(LineIndentWidth(CString("x\n\t  y"), 3), 6);
  EXPECT_EQ(ScriptLineStart(CString("ab\ncd"), 4), 3);
  EXPECT_TRUE(OnlyBlanksBefore(CString("a\n  b"), 4));
  EXPECT_FALSE(OnlyBlanksBefore(CString("a\n x b"), 5));
}

TEST_F(Indentation, ReindentsByBraceDepth) {
  Use(4, false);
  EXPECT_EQ(Reformat("if (a) {\nx;\n}"), CString("if (a) {\n    x;\n}"));
  EXPECT_EQ(Reformat("switch (n) {\ncase 1:\nf();\ndefault:\ng();\ncases = 1;\ndefault_x = 2;\n}"),
            CString("switch (n) {\ncase 1:\n    f();\ndefault:\n    g();\n    cases = 1;\n    default_x = 2;\n}"));
  EXPECT_EQ(Reformat("s = \"{\"; // {\n/* { */ x;\nt = \"\\\"{\";\ny;"),
            CString("s = \"{\"; // {\n/* { */ x;\nt = \"\\\"{\";\ny;"));
  EXPECT_EQ(Reformat("}\n}\nx;"), CString("}\n}\nx;"));
  Use(4, true);
  EXPECT_EQ(Reformat("f() {\n  a\t= 1;\n}"), CString("f() {\n\ta\t= 1;\n}"));
  Use(4, false);
  EXPECT_EQ(Reformat("  a\tb\n\tc", false), CString("  a b\n    c"));
}

TEST_F(Indentation, ReformatKeepsEveryTokenAndIsIdempotent) {
  Use(4, false);
  const char* script =
      "function f(a) {\n\tif (a) { for (var i = 0; i < 3; i++) {\n trace(\"}\" + i); } }\n"
      "  switch (a) { case 1: break;\n default: return; }\n/* a\n   { comment */ return a; }";
  CString once(script);
  int caret = 40;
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
    for (; !lexer.Token().IsEnd(); lexer.NextToken())
      if (lexer.Token().kind != CScriptToken::kBlockComment) out.push_back(lexer.Token().GetText().ToUtf8());
    return out;
  };
  EXPECT_EQ(tokens(once), tokens(CString(script)));
  EXPECT_EQ(once[caret], CString(script)[40]);
}

TEST_F(Indentation, CommentAndBracketScans) {
  EXPECT_EQ(FindLineCommentStart(CString("x = \"//\"; // c"), 13), 10);
  EXPECT_EQ(FindLineCommentStart(CString("x = 1;"), 5), -1);
  const CString text("a { b \"}\" c }");
  EXPECT_EQ(FindOpeningBracket(text, 12, u'{', u'}'), 2);
  EXPECT_EQ(FindOpeningBracket(CString("a b }"), 4, u'{', u'}'), 0);
}

}  // namespace
}  // namespace kovrin::test
