// Hostile scripts: deep nesting, huge lines, NUL bytes, broken UTF-16 and
// unterminated constructs give a message, never a crash or a stack overflow.
#include <gtest/gtest.h>

#include <string>

#include "parse_helpers.h"

namespace kovrin::test {
namespace {

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ScriptHostileInput, DeepNestingIsRefusedWithAMessage) {
  const size_t n = 100000;
  const std::string cases[] = {
      "x = " + Repeat("(", n) + "1" + Repeat(")", n) + ";",
      "x = " + Repeat("-", n) + "1;",
      "x = " + Repeat("!", n) + "1;",
      "x = " + Repeat("typeof ", n) + "1;",
      "x = " + Repeat("new ", n) + "A;",
      "x = " + Repeat("[", n) + Repeat("]", n) + ";",
      "x = " + Repeat("{a:", n) + "1" + Repeat("}", n) + ";",
      Repeat("a = ", n) + "1;",
      "x = " + Repeat("a ? b : ", n) + "c;",
      "x = " + Repeat("a || ", n) + "b;",
      "x = " + Repeat("a + ", n) + "b;",
      "x = a" + Repeat(".b", n) + ";",
      "x = f" + Repeat("()", n) + ";",
      Repeat("{", n) + Repeat("}", n),
      Repeat("if (a) ", n) + "x = 1;",
      Repeat("x = function () { ", n) + Repeat("}", n),
  };
  for (const std::string& text : cases) {
    ParseResult r = Parse(CString(text));
    EXPECT_FALSE(r.ok()) << text.substr(0, 40);
    EXPECT_FALSE(r.error.empty()) << text.substr(0, 40);
  }
}

TEST(ScriptHostileInput, LongLinesParse) {
  const std::u16string line(1024 * 1024, u'a');
  EXPECT_TRUE(Parse(CString(u"s = \"" + line + u"\";")).ok());
  EXPECT_TRUE(Parse(CString(u"x = 1; // " + line)).ok());
  ParseResult unterminated = Parse(CString(u"s = \"" + std::u16string(10 * 1024 * 1024, u'a')));
  EXPECT_EQ(unterminated.error, "String with unmatched quotes");
  // A long chain that stays within the depth limit parses.
  EXPECT_TRUE(Parse(CString("x = a" + Repeat(" + a", 500) + ";")).ok());
}

TEST(ScriptHostileInput, BrokenCharactersGiveMessages) {
  const char16_t nul[] = u"x = 1;\0y = 2;";
  ParseResult r = Parse(CString(nul, 13));
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, "\\u0000");
  const char16_t surrogate[] = {u'x', u' ', u'=', u' ', 0xDC00, u';'};
  EXPECT_EQ(Parse(CString(surrogate, 6)).error, "\\uDC00");
  // Invalid UTF-8 decodes to replacement characters, which are no letters.
  EXPECT_FALSE(Parse(CString(std::string("x = \xFF\xFE;"))).ok());
  EXPECT_EQ(Parse("x = /* open").error, "Comment with missing */");
}

}  // namespace
}  // namespace kovrin::test
