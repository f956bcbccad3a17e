/*
 * Checks the tokens the script lexer makes from a text: operators, numbers, string escapes,
 * comments, directives, XML mode and odd characters. Most tests go through Lex, which runs a
 * reader and a lexer to the end and returns each token's kind and text for comparison. Tests that
 * need a token's value, its newline flag or a text with a NUL in it drive the reader and lexer
 * themselves, restarting the reader first and then resetting the lexer. The last test feeds tokens
 * made by hand to the bracket tracker.
 */
#include "script/frontend/script_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_helpers.h"
#include "script/frontend/script_source.h"

namespace {

struct Tok {
  int kind;
  std::string text;
  bool operator==(const Tok&) const = default;
};

// Lets a failed comparison print the tokens as kind and text.
std::ostream& operator<<(std::ostream& os, const Tok& t) { return os << t.kind << ":" << t.text; }

std::vector<Tok> Lex(const char* utf8, bool xml = false, bool keepComments = false, bool keepNewlines = false) {
  CScriptSourceReader reader{CString(utf8)};
  // With expansion off, an #include stays a directive token and no file is looked up.
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.m_xmlMode = xml;
  lexer.m_keepComments = keepComments;
  lexer.m_keepNewlines = keepNewlines;
  // Reset makes the first token current, so the modes have to be set before it.
  lexer.Reset();
  std::vector<Tok> out;
  // The guard stops after 1000 tokens, so a lexer that never reaches the end fails a comparison
  // instead of hanging the test.
  for (int guard = 0; !lexer.Token().IsEnd() && guard < 1000; ++guard) {
    out.push_back({lexer.Token().kind, lexer.Token().GetText().ToUtf8()});
    lexer.NextToken();
  }
  return out;
}

constexpr int P = CScriptToken::kPunctuator, I = CScriptToken::kIdentifier, N = CScriptToken::kNumber,
              S = CScriptToken::kString, E = CScriptToken::kError, X = CScriptToken::kXmlText;

TEST(ScriptLexer, OperatorsTakeTheLongestForm) {
  EXPECT_EQ(Lex("a>>>=b"), (std::vector<Tok>{{I, "a"}, {P, ">>>="}, {I, "b"}}));
  EXPECT_EQ(Lex("a<>b x^^y"), (std::vector<Tok>{{I, "a"}, {P, "<>"}, {I, "b"}, {I, "x"}, {P, "^^"}, {I, "y"}}));
  EXPECT_EQ(Lex("...a"), (std::vector<Tok>{{P, "..."}, {I, "a"}}));
  EXPECT_EQ(Lex("a!==b&&=c"), (std::vector<Tok>{{I, "a"}, {P, "!=="}, {I, "b"}, {P, "&&="}, {I, "c"}}));
  // A character that starts no token gives an error token holding it, and lexing goes on behind
  // it.
  EXPECT_EQ(Lex("a@b"), (std::vector<Tok>{{I, "a"}, {E, "@"}, {I, "b"}}));
}

TEST(ScriptLexer, Numbers) {
  // The kind follows the value and not the spelling: "5." and "1e3" are whole and so unsigned,
  // while 4294967296 is 2^32, one more than 32 bits hold, and is not. A leading zero means octal,
  // so 017 is 8 + 7 = 15.
  struct Case {
    const char* text;
    double value;
    bool isUnsigned;
  } cases[] = {
      {".5", 0.5, false},        {"5.", 5, true},          {"0x1F", 31, true},     {"017", 15, true},
      {"09", 0, true},           {"0.5e3", 500, true},     {"4294967295", 4294967295.0, true},
      {"4294967296", 4294967296.0, false}, {"1.5", 1.5, false}, {"123456789", 123456789, true}, {"1e3", 1000, true},
  };
  for (const Case& c : cases) {
    CScriptSourceReader reader{CString(c.text)};
    reader.Restart();
    CScriptLexer lexer(&reader);
    lexer.Reset();
    const CScriptToken& t = lexer.Token();
    ASSERT_EQ(t.kind, CScriptToken::kNumber) << c.text;
    EXPECT_DOUBLE_EQ(t.value.ToNumber(), c.value) << c.text;
    EXPECT_EQ(t.value.GetKind() == CQJValue::kUnsigned, c.isUnsigned) << c.text;
    lexer.NextToken();
    EXPECT_TRUE(lexer.Token().IsEnd()) << c.text;
  }
  // A second point ends the number and begins the next one, ".3".
  EXPECT_EQ(Lex("1.2.3"), (std::vector<Tok>{{N, "1.2"}, {N, "0.3"}}));
  EXPECT_EQ(Lex("a.b..c"), (std::vector<Tok>{{I, "a"}, {P, "."}, {I, "b"}, {P, ".."}, {I, "c"}}));
}

TEST(ScriptLexer, StringEscapes) {
  // All three escape forms occur here: hex 41 is A, hex 0042 is B, and octal 101 after the zero is
  // 65, A again.
  EXPECT_EQ(Lex("'a\\x41\\u0042\\0101'"), (std::vector<Tok>{{S, "aABA"}}));
  // With only two digits behind the zero, the backslash alone is dropped and the digits stay as
  // text.
  EXPECT_EQ(Lex("'\\012'"), (std::vector<Tok>{{S, "012"}}));
  // A bad hex digit likewise drops only the backslash.
  EXPECT_EQ(Lex("'\\x4g'"), (std::vector<Tok>{{S, "x4g"}}));
  EXPECT_EQ(Lex("\"\\\"\\'\\\\\\n\""), (std::vector<Tok>{{S, "\"'\\\n"}}));
  EXPECT_EQ(Lex("'ab\\\ncd'"), (std::vector<Tok>{{S, "abcd"}}));
  // A raw newline ends the string with an error token whose text is the message, unlike the
  // escaped newline above, which joins the lines.
  EXPECT_EQ(Lex("'ab\ncd'")[0], (Tok{E, "String with unmatched quotes"}));
  EXPECT_EQ(Lex("x /* never closed")[1], (Tok{E, "Comment with missing */"}));
}

TEST(ScriptLexer, CommentsNewlinesAndDirectives) {
  // The backquoted text gives no token because Lex does not switch on m_keepBackquoted.
  EXPECT_EQ(Lex("a // c\n/* b */ #include `q`"), (std::vector<Tok>{{I, "a"}, {CScriptToken::kDirective, "include"}}));
  // The pair \r\n gives a single newline token, and its text is the character code 10 in digits.
  EXPECT_EQ(Lex("a // c\r\nb", false, true, true),
            (std::vector<Tok>{{I, "a"}, {CScriptToken::kLineComment, " c"}, {CScriptToken::kNewline, "10"}, {I, "b"}}));
  CScriptSourceReader reader{CString("a\nb")};
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  EXPECT_FALSE(lexer.Token().newlineBefore);
  lexer.NextToken();
  EXPECT_TRUE(lexer.Token().newlineBefore);
  EXPECT_EQ(lexer.GetSourceLine(), 2);
}

TEST(ScriptLexer, XmlMode) {
  // The decoded &lt; is part of the text and does not open a tag.
  EXPECT_EQ(Lex("<a href='x &amp; y'>t&lt;u</a>", true),
            (std::vector<Tok>{{P, "<"}, {I, "a"}, {I, "href"}, {P, "="}, {S, "x & y"}, {P, ">"}, {X, "t<u"},
                              {P, "</"}, {I, "a"}, {P, ">"}}));
  EXPECT_EQ(Lex("<a b='&#65;&#x42;'/>", true), (std::vector<Tok>{{P, "<"}, {I, "a"}, {I, "b"}, {P, "="}, {S, "AB"}, {P, "/>"}}));
}

TEST(ScriptLexer, EmptyAndNullReadersEnd) {
  CScriptSourceReader empty{CString()};
  empty.Restart();
  CScriptLexer a(&empty);
  a.Reset();
  EXPECT_TRUE(a.Token().IsEnd());
  CScriptLexer b(nullptr);
  b.Reset();
  EXPECT_TRUE(b.Token().IsEnd());
}

TEST(ScriptLexer, HostileCharactersBecomeErrorTokens) {
  // NUL and lone surrogates inside the text do not end it silently.
  const char16_t text[] = {u'a', 0, u'b', 0xD800, u'c'};
  // The length is given because the NUL at index 1 would otherwise end the string.
  CScriptSourceReader reader{CString(text, 5)};
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  std::vector<int> kinds;
  for (; !lexer.Token().IsEnd(); lexer.NextToken()) kinds.push_back(lexer.Token().kind);
  EXPECT_EQ(kinds, (std::vector<int>{I, E, I, E, I}));
}

TEST(ScriptLexer, BracketTracker) {
  std::vector<WORD> stack;
  auto token = [](int kind, const char16_t* text) {
    CScriptToken t;
    t.kind = kind;
    t.value = CQJValue(text);
    return t;
  };
  // The calls follow the text "= [a[1]]", each with the previous token, the stack and the current
  // token. The answer is true just where a subscript opens, and both closing brackets take their
  // entry off the stack.
  EXPECT_FALSE(TrackBracketNesting(token(P, u"="), stack, token(P, u"[")));  // array literal
  EXPECT_TRUE(TrackBracketNesting(token(I, u"a"), stack, token(P, u"[")));  // subscript
  EXPECT_FALSE(TrackBracketNesting(token(N, u"1"), stack, token(P, u"]")));
  EXPECT_FALSE(TrackBracketNesting(token(P, u"]"), stack, token(P, u"]")));
  EXPECT_TRUE(stack.empty());
}

}  // namespace
