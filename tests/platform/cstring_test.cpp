/*
 * Checks CString's conversions between UTF-16 and UTF-8 or Windows-1252, and its editing calls.
 * Lengths and indexes count UTF-16 units, not characters.
 */
#include <gtest/gtest.h>

#include "platform/cstring.h"

TEST(CStringTest, Utf8RoundTripKeepsSurrogatePairs) {
  CString s = CString::FromUtf8("a\xC3\xA9\xF0\x9F\x98\x80z");  // a é 😀 z
  ASSERT_EQ(s.GetLength(), 5);  // the emoji takes two UTF-16 units
  EXPECT_EQ(s[2], 0xD83D);
  EXPECT_EQ(s[3], 0xDE00);
  EXPECT_EQ(s.ToUtf8(), "a\xC3\xA9\xF0\x9F\x98\x80z");
}

TEST(CStringTest, InvalidUtf8BecomesReplacementCharacters) {
  struct Case { const char* in; std::u16string want; };
  const Case cases[] = {
      {"\xC0\xAF", u"\xFFFD\xFFFD"},       // overlong slash
      {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},  // encoded surrogate
      {"ab\xE2\x82", u"ab\xFFFD\xFFFD"},    // truncated sequence
  };
  // Each undecodable byte yields its own replacement character: the three bytes of the encoded
  // surrogate give three, and the two bytes of the cut-off sequence give two.
  for (const auto& c : cases) EXPECT_EQ(CString::FromUtf8(c.in).str(), c.want) << c.in;
}

TEST(CStringTest, AnsiUsesWindows1252) {
  CString s = CString::FromAnsi("\x80\xE9");
  EXPECT_EQ(s.str(), u"\x20AC\xE9");
  EXPECT_EQ(s.ToAnsi(), "\x80\xE9");
  // This character has no Windows-1252 code, so it becomes a question mark.
  EXPECT_EQ(CString(u"\x4E2D").ToAnsi(), "?");
}

TEST(CStringTest, EditingOperations) {
  CString s(u"  Hello, World  ");
  s.Trim();
  EXPECT_EQ(s, u"Hello, World");
  EXPECT_EQ(s.Find(u"World"), 7);
  // Only five characters remain from index 7, so the count of 100 is cut short.
  EXPECT_EQ(s.Mid(7, 100), u"World");
  EXPECT_EQ(s.Left(5), u"Hello");
  EXPECT_EQ(s.Right(5), u"World");
  EXPECT_EQ(CString(u"HELLO").CompareNoCase(u"hello"), 0);
  CString r(u"a.b.c");
  EXPECT_EQ(r.Replace(u".", u"::"), 2);
  EXPECT_EQ(r, u"a::b::c");
  int pos = 0;
  CString t(u"x,,y");
  EXPECT_EQ(t.Tokenize(u",", pos), u"x");
  // The empty token between the two commas is skipped.
  EXPECT_EQ(t.Tokenize(u",", pos), u"y");
  t.Tokenize(u",", pos);
  EXPECT_EQ(pos, -1);
}
