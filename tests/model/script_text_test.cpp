/*
 * Checks the script text helpers against literal inputs and results: numbers, quoting, URLs, line
 * ends, identifier making, easing and integer powers. Nearly all of the tests call a function and
 * compare what it returns, with strings converted to UTF-8 first. The identifier functions also
 * consult a registered set of word tests, which is state shared between tests. A scope object
 * installs that set and clears it again, so a test without the scope sees no word lists.
 */
#include "model/util/script_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

std::string U8(const CString& s) { return s.ToUtf8(); }

// A small stand-in for the compiler's word lists, enough to see the
// identifier rules use them.
bool KeywordOrBuiltin(const CString& w) { return w == "if" || w == "trace" || w == "Math" || w == "this"; }
// "this" is in the keyword list and in this one, yet the member form below leaves it alone, while
// "break" gets an underscore.
bool StatementKeyword(const CString& w) { return w == "if" || w == "break" || w == "this"; }
bool ReservedWord(const CString& w) { return w == "on" || w == "void"; }
bool MemberName(const CString& w) { return w == "gotoAndPlay" || w == "play"; }

// Registers the four word tests for as long as the object lives. Declare it as a named local: a
// temporary would clear them again at the end of its own statement.
class WordTestsScope {
 public:
  WordTestsScope() {
    ScriptWordTests t;
    t.isKeywordOrBuiltin = KeywordOrBuiltin;
    t.isStatementKeyword = StatementKeyword;
    t.isReservedWord = ReservedWord;
    t.isObjectMemberName = MemberName;
    SetScriptWordTests(t);
  }
  // Installs an empty set, not the one that was there before, so with nested scopes the end of the
  // inner one leaves the outer one without word lists.
  ~WordTestsScope() { SetScriptWordTests(ScriptWordTests()); }
};

TEST(FormatScriptNumber, Table) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {123, "123"},
      {1.5, "1.5"},
      {0.001, "0.001"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {1.5e-7, "1.5e-7"},
      {1.0 / 3.0, "0.333333333333333"},
      {-0.0, "0"},
      {0.000001, "0.000001"},
      {0.0000001, "1e-7"},
      {0.1 + 0.2, "0.3"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {std::nan(""), "NaN"},
      {-42.25, "-42.25"},
      {123456789012345678.0, "123456789012346000"},
      {1.2345e-30, "1.2345e-30"},
      {2e300, "2e+300"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(FormatScriptNumber(c.v)), c.text) << c.v;
}

// Both parsers read the same text and differ only in what they answer for bad input, 0 or NaN.
// Empty text is not bad input: it is 0 for both. Each minus flips the sign, so "--3" is 3 and
// "+-+2" is -2. Hex digits beyond 32 bits stop at 4294967295, while a decimal that is too large
// becomes infinity.
TEST(ParseScriptNumber, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char16_t* text;
    double zeroFail;  // failure value 0
    double nanFail;   // failure value NaN
  } cases[] = {
      {u"  -12.5  ", -12.5, -12.5},
      {u"--3", 3, 3},
      {u"0X1f", 31, 31},
      {u"infinity", inf, inf},
      {u"-Infinity", -inf, -inf},
      {u"1e", 0, nan},
      {u"12px", 0, nan},
      {u"", 0, 0},
      {u"0x", 0, nan},
      {u".5", 0.5, 0.5},
      {u"5.", 5, 5},
      {u"1e3", 1000, 1000},
      {u"+-+2", -2, -2},
      {u"1e999", inf, inf},
      {u"0xFFFFFFFFF", 4294967295.0, 4294967295.0},
      {u"abc", 0, nan},
  };
  for (const auto& c : cases) {
    double a = ParseNumber(CString(c.text));
    double b = ParseNumberOrNaN(CString(c.text));
    if (std::isnan(c.zeroFail)) {
      EXPECT_TRUE(std::isnan(a)) << U8(CString(c.text));
    } else {
      EXPECT_EQ(a, c.zeroFail) << U8(CString(c.text));
    }
    // NaN is unequal even to itself, so EXPECT_EQ could not match such a row.
    if (std::isnan(c.nanFail)) {
      EXPECT_TRUE(std::isnan(b)) << U8(CString(c.text));
    } else {
      EXPECT_EQ(b, c.nanFail) << U8(CString(c.text));
    }
  }
  // A lone minus gives negative zero. Comparing with 0 would accept either sign, so the sign bit
  // is tested.
  EXPECT_TRUE(std::signbit(ParseNumber(CString(u"-"))));
}

TEST(ParseHexOrDecimal, Table) {
  EXPECT_EQ(ParseHexOrDecimal(CString(u"+0x10")), 16u);
  // Parsing stops at the first character that does not fit and keeps the digits before it, where
  // ParseNumber fails the whole text.
  EXPECT_EQ(ParseHexOrDecimal(CString(u"12abc")), 12u);
  EXPECT_EQ(ParseHexOrDecimal(CString(u"")), 0u);
  EXPECT_EQ(ParseHexOrDecimal(CString(u"abc")), 0u);
  // A negative value wraps modulo 2^32 (4294967296 - 5), but one that is too large is held at the
  // maximum.
  EXPECT_EQ(ParseHexOrDecimal(CString(u"-5")), 4294967291u);
  EXPECT_EQ(ParseHexOrDecimal(CString(u"99999999999")), 4294967295u);
  EXPECT_EQ(ParseSignedHexOrDecimal(CString(u"-0x10")), -16);
  EXPECT_EQ(ParseSignedHexOrDecimal(CString(u" --7 ")), 7);
}

TEST(EscapeScriptString, QuotesAndControls) {
  EXPECT_EQ(U8(EscapeScriptString(CString(u"a\"b'c"))), "\"a\\\"b'c\"");
  // Text with double quotes and no apostrophe is wrapped in single quotes, which saves the
  // escapes. With both kinds, as in the case above, double quotes are used and the inner ones
  // escaped.
  EXPECT_EQ(U8(EscapeScriptString(CString(u"say \"hi\""))), "'say \"hi\"'");
  EXPECT_EQ(U8(EscapeScriptString(CString(u"it's"))), "\"it's\"");
  // An already escaped quote is not escaped twice.
  EXPECT_EQ(U8(EscapeScriptString(CString(u"a\\\"b"))), "'a\"b'");
  EXPECT_EQ(U8(EscapeScriptString(CString(u"x\\y\n\t\x07"))), "\"x\\\\y\\n\\t\\a\"");
  // A control character without a short escape passes through as it is.
  EXPECT_EQ(U8(EscapeScriptString(CString(u"\x01"))), "\"\x01\"");
}

// Existing entities are not recognised, so "&amp;" is escaped again and reads back as the same
// text. Tab and newline become character references because an XML parser turns the raw characters
// in an attribute into spaces.
TEST(EscapeXmlAttribute, Entities) {
  EXPECT_EQ(U8(EscapeXmlAttribute(CString(u"a&b"))), "\"a&amp;b\"");
  EXPECT_EQ(U8(EscapeXmlAttribute(CString(u"&amp;"))), "\"&amp;amp;\"");
  EXPECT_EQ(U8(EscapeXmlAttribute(CString(u"<\"'>\t\n"))), "\"&lt;&quot;&apos;&gt;&#9;&#10;\"");
  EXPECT_EQ(U8(EscapeXmlAttribute(CString())), "\"\"");
}

TEST(EscapeUrl, RemoteMode) {
  EXPECT_EQ(U8(EscapeUrl(CString(u"javascript:alert('x y')\n"), false)), "javascript:alert('x y')");
  EXPECT_EQ(U8(EscapeUrl(CString(u"http://a/b c"), false)), "http://a/b%20c");
  EXPECT_EQ(U8(EscapeUrl(CString(u"a%3Fb"), false)), "a%3Fb");
  // A percent sign is kept only before two hex digits; otherwise it becomes %25.
  EXPECT_EQ(U8(EscapeUrl(CString(u"a%zzb"), false)), "a%25zzb");
  // U+00E9 is escaped as the single byte e9, not as its two UTF-8 bytes. The character in the next
  // case does not fit a byte and stays unescaped.
  EXPECT_EQ(U8(EscapeUrl(CString(u"caf\u00e9"), false)), "caf%e9");
  EXPECT_EQ(U8(EscapeUrl(CString(u"\u263a"), false)), "\u263a");
  EXPECT_EQ(U8(EscapeUrl(CString(), false)), "");
}

TEST(EscapeUrl, LocalPathMode) {
  // With a scheme the whole URL is escaped in a second pass.
  EXPECT_EQ(U8(EscapeUrl(CString(u"http://x/a b?q=1 2"), true)), "http://x/a%20b?q=1%202");
  // Without one it becomes an absolute path: unescaped before the query,
  // escaped after it.
  std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(U8(EscapeUrl(CString(u"dir\\my file.swf?a=b c"), true)), cwd + "/dir/my file.swf?a=b%20c");
  EXPECT_EQ(U8(EscapeUrl(CString(u"/tmp/../tmp/x.swf"), true)), "/tmp/x.swf");
}

TEST(LineEnds, Conversions) {
  // Only the pair is replaced. The lone CR before it stays and now stands next to the new LF, so
  // converting the result a second time would change it again.
  EXPECT_EQ(ConvertCrLfToLf(CString(u"a\r\nb\r\r\n")), CString(u"a\nb\r\n"));
  EXPECT_EQ(ConvertCrLfToCr(CString(u"a\r\nb")), CString(u"a\rb"));
  EXPECT_EQ(ConvertLfToCrLf(CString(u"\na\r\nb\n")), CString(u"\r\na\r\nb\r\n"));
  EXPECT_EQ(ConvertCrToCrLf(CString(u"a\rb\r\nc\r")), CString(u"a\r\nb\r\nc\r\n"));
}

TEST(Identifiers, Table) {
  WordTestsScope words;
  EXPECT_EQ(U8(MakeIdentifier(CString(u"   "))), "_");
  EXPECT_EQ(U8(MakeIdentifier(CString(u"1abc"))), "_1abc");
  EXPECT_EQ(U8(MakeIdentifier(CString(u"a-b c"))), "a_b_c");
  EXPECT_EQ(U8(MakeIdentifier(CString(u"\u00e9t\u00e9$2"))), "\u00e9t\u00e9$2");
  EXPECT_EQ(U8(MakeIdentifier(CString(u"\u65e5\u672c"))), "\u65e5\u672c");
  EXPECT_EQ(U8(MakeIdentifierOrEmpty(CString())), "");
  EXPECT_EQ(U8(MakeTargetIdentifier(CString(u"_level0"))), "_level0");
  EXPECT_EQ(U8(MakeTargetIdentifier(CString(u"_ROOT"))), "_ROOT");
  EXPECT_EQ(U8(MakeTargetIdentifier(CString(u"trace"))), "trace_");
  EXPECT_EQ(U8(MakeMemberIdentifier(CString(u"break"))), "break_");
  EXPECT_EQ(U8(MakeMemberIdentifier(CString(u"this"))), "this");
  EXPECT_EQ(U8(MakeMemberIdentifier(CString(u"void"))), "void");
  EXPECT_EQ(U8(MakeMemberIdentifier(CString(u"on"))), "on_");
  // Starts as true so that the check below proves the function writes false.
  bool clash = true;
  EXPECT_EQ(U8(MakeObjectName(CString(u"Math"), &clash)), "Math_");
  EXPECT_FALSE(clash);
  // A member name is kept and reported as a clash; a keyword or builtin is renamed instead and
  // reports none.
  EXPECT_EQ(U8(MakeObjectName(CString(u"play"), &clash)), "play");
  EXPECT_TRUE(clash);
  EXPECT_EQ(U8(MakeObjectNameOrEmpty(CString(), &clash)), "");
  EXPECT_FALSE(clash);
  EXPECT_EQ(U8(MakeFrameLabel(CString(u"2nd.scene"))), "_2nd_scene");
  EXPECT_EQ(U8(MakeFrameLabel(CString(u"a/b:c"))), "a_b_c");
  EXPECT_EQ(U8(MakeFrameLabel(CString())), "");
}

TEST(Identifiers, NoWordListRegistered) {
  EXPECT_EQ(U8(MakeObjectName(CString(u"Math"))), "Math");
  EXPECT_EQ(U8(MakeTargetIdentifier(CString(u"trace"))), "trace");
}

TEST(Easing, CurveAndSteps) {
  for (double t : {0.0, 0.25, 0.5, 0.9}) {
    EXPECT_NEAR(EaseCurve(t, 2, true, false), t * t, 1e-12);
    for (bool in : {false, true}) {
      for (bool out : {false, true}) EXPECT_EQ(EaseCurve(t, 0, in, out), t);
    }
  }
  EXPECT_NEAR(EaseCurve(0.5, 3, true, true), 0.5, 1e-12);
  EXPECT_NEAR(EaseCurve(0.25, 2, false, true), 1 - 0.75 * 0.75, 1e-12);
  // Extreme strengths give exactly 1 or 0 instead of the power, which would be about 1.1e12 here
  // and 9.1e-13 in the next case.
  EXPECT_EQ(EaseCurve(0.5, -40, true, false), 1);
  EXPECT_EQ(EaseCurve(0.5, 40, true, false), 0);
  EXPECT_EQ(EasingValue(0, 1, true, 2, true, false), 1);
  EXPECT_EQ(EasingValue(0, 4, false, 2, true, false), EaseCurve(0.25, 2, true, false));
  // A count of zero gives the end value.
  EXPECT_EQ(EasingValue(3, 0, false, 2, true, false), 1);
}

TEST(Easing, ColorTransform) {
  const CColorTransform from;  // the identity
  // Multiply terms alpha, red, green, blue, then the add terms.
  const CColorTransform to(0, 128, 128, 128, 255, 10, 10, 10);
  // Position 5 lies past the count of 1, so an end point comes back unblended; the first flag
  // selects which one.
  EXPECT_EQ(EaseLerpColorTransform(from, to, 5, 1, false, true, 0, false, false, 0, false, false), to);
  EXPECT_EQ(EaseLerpColorTransform(from, to, 5, 1, true, true, 0, false, false, 0, false, false), from);
  // Halfway, linear colour terms and eased alpha terms.
  const CColorTransform mid = EaseLerpColorTransform(from, to, 1, 3, false, true, 0, false, false, 2, true, false);
  EXPECT_EQ(mid.GetMult(CColorTransform::kAlpha), 192);  // 256 - 256 * 0.25
  EXPECT_EQ(mid.GetAdd(CColorTransform::kAlpha), 64);    // round(255 * 0.25) = 63.75 -> 64
  // Linear terms at one half: 256 - 128 * 0.5 = 192, and 10 * 0.5 = 5 for the add term.
  EXPECT_EQ(mid.GetMult(CColorTransform::kRed), 192);
  EXPECT_EQ(mid.GetAdd(CColorTransform::kRed), 5);
  EXPECT_EQ(mid.GetMult(CColorTransform::kBlue), 192);
  EXPECT_EQ(mid.GetAdd(CColorTransform::kGreen), 5);
  // Terms far outside the usual range still interpolate without overflow.
  const CColorTransform wide(0, 0, 0, 0, -2000000000, 0, 0, 0);
  const CColorTransform wideEnd(0, 0, 0, 0, 2000000000, 0, 0, 0);
  // The ends are 4000000000 apart, more than a signed 32-bit integer holds, so the difference must
  // be taken in a wider type.
  EXPECT_EQ(EaseLerpColorTransform(wide, wideEnd, 1, 3, false, true, 0, false, false, 0, false, false)
                .GetAdd(CColorTransform::kAlpha), 0);
}

TEST(IntPow, Rounds) {
  EXPECT_EQ(IntPow(2, 10), 1024);
  EXPECT_EQ(IntPow(10, 0), 1);
  EXPECT_EQ(IntPow(2, -1), 1);  // 0.5 + 0.5 rounded down
  // Rounding down matters for negatives: -27 + 0.5 = -26.5 goes to -27, where truncation would
  // give -26.
  EXPECT_EQ(IntPow(-3, 3), -27);
}

}  // namespace
