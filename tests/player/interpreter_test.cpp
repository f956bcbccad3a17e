// The action interpreter, its values and its bounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

#include "model/util/script_text.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_text.h"
#include "support/player_actions.h"
#include "support/player_movie.h"
#include "support/small_stack.h"

using namespace playertest;

namespace {

class Collector : public SPlayerMessageSink {
 public:
  void Trace(std::string_view text) override { lines.emplace_back(text); }
  void Report(std::string_view text, bool, bool) override { reports.emplace_back(text); }
  std::vector<std::string> lines;
  std::vector<std::string> reports;
};

// Plays one list of actions as the first frame of a movie of that version
// in `p`, its messages going to `c`.
void PlayActions(NativePlayerWnd& p, Collector& c, const Actions& a, int version = 6) {
  Movie m(version);
  m.Tag(12, a.Bytes(), true).ShowFrame();
  p.SetMessageSink(&c);
  const std::vector<uint8_t> swf = m.Bytes();
  p.LoadMovieFromMemory(swf.data(), swf.size());
}

// Runs one list of actions as the first frame of a movie of that version.
std::vector<std::string> RunActions(const Actions& a, int version = 6, Collector* keep = nullptr) {
  NativePlayerWnd p;
  Collector c;
  PlayActions(p, keep ? *keep : c, a, version);
  return keep ? keep->lines : c.lines;
}

}  // namespace

TEST(ScriptText, NumbersAsText) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{0, "0"},     {-2.5, "-2.5"},  {0.5, "0.5"}, {100, "100"}, {1.0 / 3, "0.333333333333333"},
               {1e15, "1e15"}, {1.5e-7, "1.5e-7"}, {0.0001, "0.0001"}, {123456789012345, "123456789012345"},
               {std::nan(""), "NaN"}, {-1e-10, "-1e-10"}};
  for (const Case& c : cases) EXPECT_EQ(NumberToText(c.v), c.text) << c.v;
}

// Values that copy a text share it, with what was worked out of it; a
// change to one of them leaves the others' text as it was.
TEST(ScriptText, CopiesShareATextThatNoneOfThemChanges) {
  const std::string bytes = "ab\xC3\xA9\x82\xA0z";
  SValue a = SValue::String(bytes);
  SValue b = a;
  EXPECT_EQ(a.text.Wide(true).get(), b.text.Wide(true).get());
  // What is kept is kept by reading: UTF-8, and double-byte characters.
  EXPECT_EQ(b.text.CharCount(true), TextCharCount(bytes, true));
  EXPECT_EQ(a.text.CharCount(false), TextCharCount(bytes, false));
  EXPECT_EQ(*a.text.Wide(false), EngineToWide(bytes, false));
  EXPECT_EQ(*b.text.Wide(true), EngineToWide(bytes, true));
  b.text = "other";
  EXPECT_EQ(a.text, bytes);
  EXPECT_EQ(a.text.CharCount(true), TextCharCount(bytes, true));
  SValue c = a;
  // Taking the bytes out of one holder leaves the other's whole.
  EXPECT_EQ(c.text.Release(), bytes);
  EXPECT_TRUE(c.text.empty());
  EXPECT_EQ(a.text, bytes);
  EXPECT_EQ(a.text.Release(), bytes);
  EXPECT_TRUE(a.text.empty());
  EXPECT_EQ(a.text.CharCount(true), 0);
}

TEST(ScriptText, IntegerAndNumberParsing) {
  int32_t v = -99;
  EXPECT_TRUE(ParseInteger("0x1F", v, true));
  EXPECT_EQ(v, 31);
  EXPECT_FALSE(ParseInteger("0x1F", v, false));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(ParseInteger("017", v, true));
  EXPECT_EQ(v, 15);
  EXPECT_FALSE(ParseInteger("08", v, true));
  v = 7;
  EXPECT_FALSE(ParseInteger("-", v, true));
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(ParseInteger("010.5", v, true));
  EXPECT_EQ(v, 10);
  EXPECT_FALSE(ParseInteger("99999999999", v, false));
  double x;
  EXPECT_FALSE(StringToNumber("12abc", x, false));
  EXPECT_EQ(x, 12);
  EXPECT_TRUE(StringToNumber("nan", x, false));
  EXPECT_TRUE(std::isnan(x));
  EXPECT_FALSE(StringToNumber("0x10", x, false));  // no hexadecimal before SWF 6
  // The sign of a hexadecimal number may follow its prefix.
  EXPECT_TRUE(StringToNumber("0x-10", x, true));
  EXPECT_EQ(x, -16);
  EXPECT_TRUE(StringToNumber("-0x10", x, true));
  EXPECT_EQ(x, -16);
  EXPECT_FALSE(StringToNumber("-0x-10", x, true));
  EXPECT_TRUE(ToBoolean("0x-10"));
  EXPECT_TRUE(StringToNumber("1.5e3", x, false));
  EXPECT_EQ(x, 1500);
  EXPECT_FALSE(StringToNumber("inf", x, false));
  EXPECT_TRUE(ToBoolean("YES"));
  EXPECT_TRUE(ToBoolean("0x10"));
  EXPECT_FALSE(ToBoolean("no"));
  EXPECT_EQ(UrlEncode("a b&c"), "a+b%26c");
  EXPECT_EQ(TextSubstring("abc", 10, 2, true), "");
  EXPECT_TRUE(HasSchemeWithoutPath("http://host"));
  EXPECT_FALSE(HasSchemeWithoutPath("http://host/"));
}

TEST(Interpreter, ArithmeticStringsAndKinds) {
  Actions a;
  // "3" + 4 with Add2 gives the text "34"; 3 + true gives 4.
  a.PushString("3").PushInt(4).Op(0x47).Trace();
  a.PushInt(3).PushBool(true).Op(0x47).Trace();
  // Dividing by zero: see DivisionByZeroByVersion.
  a.PushString("1").PushString("2").Op(0x0D).Trace();
  // A double reads its high word first.
  a.PushDouble(1.5).Trace();
  // Loose equality: null == undefined, "1" == 1.
  a.PushNull().PushUndefined().Op(0x49).Trace();
  a.PushString("1").PushInt(1).Op(0x49).Trace();
  // A boolean false traces as false from SWF 5.
  a.PushBool(false).Trace();
  // typeof of text and number.
  a.PushString("x").Op(0x44).Trace();
  a.PushInt(1).Op(0x44).Trace();
  EXPECT_EQ(RunActions(a), (std::vector<std::string>{"34", "4", "0.5", "1.5", "true", "true", "false", "string",
                                              "number"}));
}

// Division and modulo by zero answer "#ERROR#" in SWF 4 movies only; from
// SWF 5 on they give numbers, as the reference player prints them.
TEST(Interpreter, DivisionByZeroByVersion) {
  struct SCase {
    int version;
    std::vector<std::string> lines;  // 1/0, -1/0, 0/0, 5%0
  } cases[] = {{4, {"#ERROR#", "#ERROR#", "#ERROR#", "#ERROR#"}}, {5, {"Infinity", "-Infinity", "NaN", "NaN"}},
               {8, {"Infinity", "-Infinity", "NaN", "NaN"}}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.version);
    Actions a;
    a.PushString("1").PushString("0").Op(0x0D).Trace();
    a.PushString("-1").PushString("0").Op(0x0D).Trace();
    a.PushString("0").PushString("0").Op(0x0D).Trace();
    a.PushString("5").PushString("0").Op(0x3F).Trace();
    EXPECT_EQ(RunActions(a, c.version), c.lines);
  }
}

// GetProperty counts an index by its whole part; an index that is no number
// or names no property (below 0, above 21) reads undefined, as in the
// reference player (it gave the clip's _x).
TEST(Interpreter, GetPropertyOfNoPropertyIsUndefined) {
  Actions a;
  for (const char* index : {"-0.8", "13", "-1", "22", "0x13", "11ABC"})
    a.PushString("/").PushString(index).Op(0x22).Trace();
  EXPECT_EQ(RunActions(a, 5), (std::vector<std::string>{"0", "", "undefined", "undefined", "undefined", "undefined"}));
}

TEST(Interpreter, VariablesFunctionsAndObjects) {
  Actions a;
  // var x = 5; trace(x)
  a.PushString("x").PushInt(5).Op(0x1D).PushString("x").Op(0x1C).Trace();
  // function f(p) { return p * 2 } trace(f(21))
  Actions body;
  body.PushString("p").Op(0x1C).PushInt(2).Op(0x0C).Op(0x3E);
  std::vector<uint8_t> code = body.Bytes();
  code.pop_back();  // the function body has no end code of its own
  std::vector<uint8_t> ops = {'f', 0, 1, 0, 'p', 0};
  ops.push_back(uint8_t(code.size() & 0xFF));
  ops.push_back(uint8_t(code.size() >> 8));
  Actions def;
  def.Record(0x9B, ops);
  std::vector<uint8_t> defBytes = def.Bytes();
  defBytes.pop_back();
  Actions all;
  for (uint8_t b : a.Bytes()) {
    (void)b;
  }
  std::vector<uint8_t> list = a.Bytes();
  list.pop_back();
  list.insert(list.end(), defBytes.begin(), defBytes.end());
  list.insert(list.end(), code.begin(), code.end());
  Actions call;
  call.PushInt(21).PushInt(1).PushString("f").Op(0x3D).Trace();
  // o = {}; o.k = "v"; trace(o.k)
  call.PushString("o").PushInt(0).Op(0x43).Op(0x1D);
  call.PushString("o").Op(0x1C).PushString("k").PushString("v").Op(0x4F);
  call.PushString("o").Op(0x1C).PushString("k").Op(0x4E).Trace();
  // A text that looks like an object handle is only text.
  call.PushString(std::string("\x01\x01\x01\x01") + "00000000").PushString("length").Op(0x4E).Trace();
  std::vector<uint8_t> rest = call.Bytes();
  list.insert(list.end(), rest.begin(), rest.end());
  Movie m(6);
  m.Tag(12, list, true).ShowFrame();
  NativePlayerWnd p;
  Collector c;
  p.SetMessageSink(&c);
  const std::vector<uint8_t> swf = m.Bytes();
  p.LoadMovieFromMemory(swf.data(), swf.size());
  EXPECT_EQ(c.lines, (std::vector<std::string>{"5", "42", "v", "12"}));
}

TEST(Interpreter, SelfContainingArrayPrintsAndComparesWithoutLooping) {
  Actions a;
  // a = []; a.push(a); trace(a); trace(a == a)
  a.PushString("a").PushInt(0).Op(0x42).Op(0x1D);
  a.PushString("a").Op(0x1C).PushInt(1).PushString("a").Op(0x1C).PushString("push").Op(0x52).Op(0x17);
  a.PushString("a").Op(0x1C).Trace();
  a.PushString("a").Op(0x1C).PushString("a").Op(0x1C).Op(0x49).Trace();
  EXPECT_EQ(RunActions(a), (std::vector<std::string>{"", "true"}));
}

// A movie defining function f() { f(); } (or { f(); f(); } with `twice`)
// and running f(); trace("after") in its first frame.
static std::vector<uint8_t> SelfCallingFunctionMovie(bool twice) {
  Actions body;
  body.PushInt(0).PushString("f").Op(0x3D).Op(0x17);
  if (twice) body.PushInt(0).PushString("f").Op(0x3D).Op(0x17);
  std::vector<uint8_t> code = body.Bytes();
  code.pop_back();
  std::vector<uint8_t> ops = {'f', 0, 0, 0};
  ops.push_back(uint8_t(code.size() & 0xFF));
  ops.push_back(uint8_t(code.size() >> 8));
  Actions def;
  def.Record(0x9B, ops);
  std::vector<uint8_t> list = def.Bytes();
  list.pop_back();
  list.insert(list.end(), code.begin(), code.end());
  Actions call;
  call.PushInt(0).PushString("f").Op(0x3D).Op(0x17).PushString("after").Trace();
  std::vector<uint8_t> rest = call.Bytes();
  list.insert(list.end(), rest.begin(), rest.end());
  Movie m(6);
  m.Tag(12, list, true).ShowFrame();
  return m.Bytes();
}

TEST(Interpreter, OneActionBudgetPerRunEvenThroughRecursion) {
  // function f() { f(); f(); } f(): recursion can not multiply the budget.
  NativePlayerWnd p;
  Collector c;
  p.SetMessageSink(&c);
  const std::vector<uint8_t> swf = SelfCallingFunctionMovie(true);
  p.LoadMovieFromMemory(swf.data(), swf.size());
  EXPECT_TRUE(p.abortFlag);
  // Each of the at most 256 nested calls finishes the action it stands on.
  EXPECT_LE(p.Engine()->actionCount, p.Engine()->actionLimit + 256);
  EXPECT_TRUE(c.lines.empty());
  // The aborted player runs no more actions.
  p.DoFrame();
  EXPECT_TRUE(c.lines.empty());
}

TEST(Interpreter, DeepRecursionOnASmallStackStopsWithoutCrashing) {
  // function f() { f(); } f(); trace("after") on a thread with a small
  // stack: 256 nested calls do not fit in it, so the room left on the stack
  // stops the recursion as the call limit would, and the script goes on.
  const std::vector<uint8_t> swf = SelfCallingFunctionMovie(false);
  std::vector<std::string> lines;
  ASSERT_TRUE(test_support::RunOnStackOf(256 * 1024, [&] {
    NativePlayerWnd p;
    Collector c;
    p.SetMessageSink(&c);
    p.LoadMovieFromMemory(swf.data(), swf.size());
    lines = c.lines;
  }));
  EXPECT_EQ(lines, std::vector<std::string>{"after"});
}

TEST(Interpreter, InfiniteLoopTripsTheGuard) {
  Actions a;
  a.Label("top").PushInt(1).Op(0x17).Branch(0x99, "top");
  Collector c;
  RunActions(a, 6, &c);
  ASSERT_FALSE(c.reports.empty());
  EXPECT_NE(c.reports.back().find("maximum number of actions"), std::string::npos);
}

TEST(Interpreter, GrowthIsBounded) {
  // s = "x"; while (true) s = s + s: the text bound stops the run.
  Actions a;
  a.PushString("s").PushString("x").Op(0x1D);
  a.Label("top").PushString("s").PushString("s").Op(0x1C).PushString("s").Op(0x1C).Op(0x21).Op(0x1D);
  a.Branch(0x99, "top");
  Movie m(6);
  m.Tag(12, a.Bytes(), true).ShowFrame();
  NativePlayerWnd p;
  const std::vector<uint8_t> swf = m.Bytes();
  p.LoadMovieFromMemory(swf.data(), swf.size());
  EXPECT_TRUE(p.abortFlag);
  // a = []; a[2000000000] = 1 does not allocate the elements.
  Actions b;
  b.PushString("a").PushInt(0).Op(0x42).Op(0x1D);
  b.PushString("a").Op(0x1C).PushInt(2000000000).PushInt(1).Op(0x4F);
  b.PushString("a").Op(0x1C).PushString("length").Op(0x4E).Trace();
  EXPECT_EQ(RunActions(b), (std::vector<std::string>{"0"}));
}

// Every string method that makes a longer text keeps the bound a joined
// text keeps: the text past it stops the run, however the text grew (by
// doubling, by many arguments at once, or by the method's own output being
// longer than its input).
TEST(Interpreter, StringMethodsThatGrowATextStopAtTheTextBound) {
  // s = seed, doubled `times` times with the text join (which stays under
  // the bound here).
  auto seeded = [](const std::string& seed, int times) {
    Actions a;
    a.PushString("s").PushString(seed).Op(0x1D);
    for (int i = 0; i < times; ++i)
      a.PushString("s").PushString("s").Op(0x1C).PushString("s").Op(0x1C).Op(0x21).Op(0x1D);
    return a;
  };
  auto pushS = [](Actions& a) -> Actions& { return a.PushString("s").Op(0x1C); };
  struct SCase {
    const char* what;
    Actions script;
  };
  std::vector<SCase> cases;
  {
    // s = s.concat(s), 23 times from one character: 8 M characters.
    Actions a = seeded("x", 0);
    for (int i = 0; i < 23; ++i) {
      a.PushString("s");
      pushS(a).PushInt(1);
      pushS(a).PushString("concat").Op(0x52).Op(0x1D);
    }
    cases.push_back({"concat", a});
  }
  {
    // s = s.concat(s, s, s), 12 times: 16 M characters.
    Actions a = seeded("x", 0);
    for (int i = 0; i < 12; ++i) {
      a.PushString("s");
      pushS(a);
      pushS(a);
      pushS(a).PushInt(3);
      pushS(a).PushString("concat").Op(0x52).Op(0x1D);
    }
    cases.push_back({"concat of several", a});
  }
  {
    // t = [s, s, s].join("") with s of 2 M characters.
    Actions a = seeded("x", 21);
    a.PushString("t").PushString("").PushInt(1);
    pushS(a);
    pushS(a);
    pushS(a).PushInt(3).Op(0x42).PushString("join").Op(0x52).Op(0x1D);
    cases.push_back({"Array.join", a});
  }
  {
    // t = String([s, s, s]).
    Actions a = seeded("x", 21);
    a.PushString("t");
    pushS(a);
    pushS(a);
    pushS(a).PushInt(3).Op(0x42).PushInt(1).PushString("String").Op(0x3D).Op(0x1D);
    cases.push_back({"String()", a});
  }
  {
    // t = escape(s) with s of 2 M "%": each becomes "%25".
    Actions a = seeded("%", 21);
    a.PushString("t");
    pushS(a).PushInt(1).PushString("escape").Op(0x3D).Op(0x1D);
    cases.push_back({"escape", a});
  }
  {
    // t = s.toUpperCase() with s of 2 M bytes that are no UTF-8: each
    // becomes the three bytes of the replacement character.
    Actions a = seeded("\xFF", 21);
    a.PushString("t").PushInt(0);
    pushS(a).PushString("toUpperCase").Op(0x52).Op(0x1D);
    cases.push_back({"toUpperCase", a});
  }
  for (SCase& c : cases) {
    c.script.PushString("done").Trace();
    NativePlayerWnd p;
    Collector collector;
    PlayActions(p, collector, c.script);
    EXPECT_TRUE(p.abortFlag) << c.what;
    EXPECT_TRUE(collector.lines.empty()) << c.what;
  }
}

// The string methods read long texts through units kept from an earlier
// call: texts of one length that differ only at their end, read in turn,
// and a text that grows between calls, each give their own characters.
TEST(Interpreter, StringMethodsTellLongTextsOfOneLengthApart) {
  const std::string body(300, 'a');
  Actions a;
  a.PushString("s").PushString(body + "X").Op(0x1D);
  a.PushString("t").PushString(body + "Y").Op(0x1D);
  auto charAt = [&](const char* var, int i) {
    a.PushInt(i).PushInt(1).PushString(var).Op(0x1C).PushString("charAt").Op(0x52).Trace();
  };
  charAt("s", 300);
  charAt("t", 300);
  charAt("s", 300);
  a.PushString("u").PushString(body + "\xC3\xA9Z").Op(0x1D);
  charAt("u", 301);
  a.PushString("u").Op(0x1C).PushString("length").Op(0x4E).Trace();
  charAt("t", 300);
  a.PushString("s").PushString("s").Op(0x1C).PushString("W").Op(0x21).Op(0x1D);
  charAt("s", 301);
  a.PushString("s").Op(0x1C).PushString("length").Op(0x4E).Trace();
  EXPECT_EQ(RunActions(a, 6), (std::vector<std::string>{"X", "Y", "X", "Z", "302", "Y", "W", "302"}));
}

TEST(Interpreter, ConstructorReturnsTheNewObject) {
  // function C() { this.v = 7; return 3; } trace(new C().v)
  Actions body;
  body.PushString("this").Op(0x1C).PushString("v").PushInt(7).Op(0x4F).PushInt(3).Op(0x3E);
  std::vector<uint8_t> code = body.Bytes();
  code.pop_back();
  std::vector<uint8_t> ops = {'C', 0, 0, 0};
  ops.push_back(uint8_t(code.size() & 0xFF));
  ops.push_back(uint8_t(code.size() >> 8));
  Actions def;
  def.Record(0x9B, ops);
  std::vector<uint8_t> list = def.Bytes();
  list.pop_back();
  list.insert(list.end(), code.begin(), code.end());
  Actions use;
  use.PushInt(0).PushString("C").Op(0x40).PushString("v").Op(0x4E).Trace();
  std::vector<uint8_t> rest = use.Bytes();
  list.insert(list.end(), rest.begin(), rest.end());
  Movie m(6);
  m.Tag(12, list, true).ShowFrame();
  NativePlayerWnd p;
  Collector c;
  p.SetMessageSink(&c);
  const std::vector<uint8_t> swf = m.Bytes();
  p.LoadMovieFromMemory(swf.data(), swf.size());
  EXPECT_EQ(c.lines, (std::vector<std::string>{"7"}));
}

TEST(Interpreter, NativeClasses) {
  Actions a;
  // [1,2,3].join("-")
  a.PushString("-").PushInt(1).PushInt(3).PushInt(2).PushInt(1).PushInt(3).Op(0x42).PushString("join").Op(0x52).Trace();
  // Math.max("a", 1) is NaN; Math.round(-2.5) is -2.
  a.PushInt(1).PushString("a").PushInt(2).PushString("Math").Op(0x1C).PushString("max").Op(0x52).Trace();
  a.PushDouble(-2.5).PushInt(1).PushString("Math").Op(0x1C).PushString("round").Op(0x52).Trace();
  // "abc".substring(2, 0) swaps its arguments.
  a.PushInt(0).PushInt(2).PushInt(2).PushString("abc").PushString("substring").Op(0x52).Trace();
  // Elements write by their kind: [undefined, null, true, "x"].
  a.PushString("x").PushBool(true).PushNull().PushUndefined().PushInt(4).Op(0x42).Trace();
  EXPECT_EQ(RunActions(a), (std::vector<std::string>{"1-2-3", "NaN", "-2", "ab", "undefined,null,true,x"}));
}

TEST(Interpreter, DatesTakeHostileNumbersWithoutOverflow) {
  // Infinities and huge numbers as years, months and times: the script goes on.
  const double inf = std::numeric_limits<double>::infinity();
  Actions a;
  a.PushString("d").PushInt(0).PushInt(2000).PushInt(2).PushString("Date").Op(0x40).Op(0x1D);
  const std::pair<const char*, double> calls[] = {
      {"setFullYear", -inf}, {"setFullYear", 1e300}, {"setYear", -1e300}, {"setMonth", inf},
      {"setUTCDate", -1e300}, {"setTime", 1e300}, {"setTime", -inf}, {"setHours", 2147483648.0}};
  for (const auto& [method, value] : calls)
    a.PushDouble(value).PushInt(1).PushString("d").Op(0x1C).PushString(method).Op(0x52).Op(0x17);
  a.PushDouble(-1e300).PushInt(1).PushString("Date").Op(0x40).Op(0x17);
  a.PushDouble(inf).PushDouble(-inf).PushInt(2).PushString("Date").Op(0x40).Op(0x17);
  a.PushString("after").Trace();
  EXPECT_EQ(RunActions(a), (std::vector<std::string>{"after"}));
}

TEST(Interpreter, TargetsThatAreNoClipsSayWhatTheyAre) {
  // The script language's words, as the compiler registers them.
  ScriptWordTests words;
  words.isKeywordOrBuiltin = [](const CString& w) { return w == CString(u"new") || w == CString(u"Math"); };
  words.isObjectMemberName = [](const CString& w) { return w == CString(u"play") || w == CString(u"new"); };
  SetScriptWordTests(words);
  Actions a;
  for (const char* name : {"v", "new", "play", "Math"}) a.PushString(name).PushString("hello").Op(0x1D);
  const char* targets[] = {"/_mth", "/_mse", "/_phy", "v", "nothing", "new", "play", "/play", "Math"};
  for (const char* target : targets) a.PushString(target).Op(0x20).PushString("").Op(0x20);
  Collector c;
  RunActions(a, 6, &c);
  SetScriptWordTests(ScriptWordTests());
  const char* starts[] = {"No math support",
                          "No mouse support",
                          "No physics support",
                          "ERROR: 'v' is actually a variable, and not a target",
                          "ERROR: Cannot find target 'nothing'",
                          "ERROR: Object name 'new' is a reserved keyword and not allowed",
                          "WARNING: The object name 'play' is a reserved word.",
                          "WARNING: The object name '/play' is a reserved word.",
                          "ERROR: Object name 'Math' is a reserved keyword and not allowed"};
  ASSERT_EQ(c.reports.size(), std::size(starts));
  for (size_t i = 0; i < std::size(starts); ++i) EXPECT_EQ(c.reports[i].rfind(starts[i], 0), 0u) << c.reports[i];
}

namespace {

// o = {k: "own"} with o.__proto__ = {p: "inherited"}, and a timeline
// variable k = "timeline" the object's member hides inside the block.
Actions WithFixture() {
  Actions a;
  a.PushString("k").PushString("timeline").Op(0x1D);
  a.PushString("o").PushString("k").PushString("own").PushInt(1).Op(0x43).Op(0x1D);
  a.PushString("o").Op(0x1C).PushString("__proto__").PushString("p").PushString("inherited").PushInt(1).Op(0x43);
  a.Op(0x4F);
  return a;
}

Actions& GetVar(Actions& a, const char* name) { return a.PushString(name).Op(0x1C); }
Actions& TraceVar(Actions& a, const char* name) { return GetVar(a, name).Trace(); }
Actions& TraceMember(Actions& a, const char* object, const char* name) {
  return GetVar(a, object).PushString(name).Op(0x4E).Trace();
}

}  // namespace

TEST(Interpreter, WithPutsAnObjectOnTheScopeChainForItsBlock) {
  struct Case {
    const char* what;
    int version;
    Actions program;
    std::vector<std::string> want;
  };
  std::vector<Case> cases;
  {
    Actions a = WithFixture();
    GetVar(a, "o").With("end");
    TraceVar(a, "k");
    TraceVar(a, "p");
    a.Label("end");
    TraceVar(a, "k");  // the block is over
    cases.push_back({"members, then the prototype chain, before the timeline", 6, a, {"own", "inherited", "timeline"}});
  }
  {
    Actions a = WithFixture();
    GetVar(a, "o").With("end");
    a.PushString("k").PushString("set").Op(0x1D);
    a.PushString("z").PushInt(1).Op(0x1D);
    a.Label("end");
    TraceMember(a, "o", "k");
    TraceVar(a, "k");
    TraceMember(a, "o", "z");
    TraceVar(a, "z");
    cases.push_back({"a member the object holds is set in it, any other name on the timeline", 6, a,
                     {"set", "timeline", "undefined", "1"}});
  }
  {
    Actions a = WithFixture();
    GetVar(a, "o").With("end");
    a.Branch(0x99, "out");
    a.PushString("skipped").Trace();
    a.Label("end");
    a.Label("out");
    TraceVar(a, "k");
    a.PushString("o").Op(0x1C).With("end2");
    a.PushString("inner").Trace();
    a.Branch(0x99, "before");
    a.Label("end2");
    a.Label("after");
    a.Branch(0x99, "done");
    a.Label("before");
    TraceVar(a, "k");
    a.Branch(0x99, "after");
    a.Label("done");
    cases.push_back({"a jump out of the block leaves the scope, forwards or back", 6, a, {"timeline", "inner", "timeline"}});
  }
  {
    Actions a = WithFixture();
    a.PushString("i").PushString("k").PushString("inner").PushInt(1).Op(0x43).Op(0x1D);
    GetVar(a, "o").With("outer");
    GetVar(a, "i").With("inner");
    TraceVar(a, "k");
    TraceVar(a, "p");
    a.Label("inner");
    TraceVar(a, "k");
    a.Label("outer");
    cases.push_back({"nested blocks: the inner object first, then the outer", 6, a, {"inner", "inherited", "own"}});
  }
  {
    Actions a = WithFixture();
    a.PushUndefined().With("end");
    a.PushString("in the block").Trace();
    a.Label("end");
    a.PushString("after").Trace();
    cases.push_back({"an undefined object runs no block", 6, a, {"after"}});
  }
  {
    Actions a = WithFixture();
    Actions m;
    m.PushString("this").Op(0x1C).PushString("k").Op(0x4E).Trace();
    GetVar(a, "o").PushString("m").Function("", {}, m).Op(0x4F);
    GetVar(a, "o").With("end");
    a.PushInt(0).PushString("m").Op(0x3D).Op(0x17);
    a.Label("end");
    cases.push_back({"a function the object holds is called with the object as this", 6, a, {"own"}});
  }
  {
    Actions a = WithFixture();
    Actions f;
    GetVar(f, "o").With("end");
    TraceVar(f, "k");  // the member hides the parameter
    f.PushString("q").PushInt(1).Op(0x3C);
    f.Label("end");
    TraceVar(f, "q");
    f.PushString("o").Op(0x1C).PushString("q").Op(0x4E).Trace();
    a.Function("f", {"k"}, f);
    a.PushString("param").PushInt(1).PushString("f").Op(0x3D).Op(0x17);
    cases.push_back({"in a function the object comes before the parameters; var stays local", 6, a,
                     {"own", "1", "undefined"}});
  }
  {
    Actions a = WithFixture();
    GetVar(a, "o").With("end");
    a.PushString("k").Op(0x3B).Trace();
    a.Label("end");
    TraceMember(a, "o", "k");
    TraceVar(a, "k");
    cases.push_back({"delete removes the object's member", 6, a, {"true", "undefined", "timeline"}});
  }
  {
    Actions a = WithFixture();
    GetVar(a, "o").With("end");
    TraceVar(a, "k");
    a.Label("end");
    cases.push_back({"the same from SWF 5", 5, a, {"own"}});
  }
  {
    Actions a;
    a.PushString("left on the stack").With("end");
    a.PushString("in line").Trace();
    a.Label("end");
    a.Trace();
    cases.push_back({"below SWF 5 the record is skipped and its block runs in line", 4, a,
                     {"in line", "left on the stack"}});
  }
  for (const Case& c : cases) EXPECT_EQ(RunActions(c.program, c.version), c.want) << c.what;
}

TEST(Interpreter, DeleteAnswersWhetherTheMemberWasThere) {
  // o = new Object(); o.a = 1; then "below" under each delete's answer.
  Actions a;
  a.PushString("o").PushInt(0).Op(0x43).Op(0x1D);
  a.PushString("o").Op(0x1C).PushString("a").PushInt(1).Op(0x4F);
  a.PushString("below");
  a.PushString("o").Op(0x1C).PushString("a").Op(0x3A).Trace();  // there: true
  a.PushString("o").Op(0x1C).PushString("a").Op(0x3A).Trace();  // gone: false
  a.PushString("o").Op(0x1C).PushString("a").Op(0x4E).Trace();  // the member reads undefined
  a.PushUndefined().PushString("a").Op(0x3A).Trace();             // no object: false
  a.Trace();                                                       // the value below is intact
  EXPECT_EQ(RunActions(a), (std::vector<std::string>{"true", "false", "undefined", "false", "below"}));
}

TEST(Interpreter, StrictEqualsComparesWithoutConversion) {
  struct Case {
    const char* what;
    std::function<void(Actions&)> pushBoth;
    bool want;
  } cases[] = {
      {"an integer and a double of one value", [](Actions& a) { a.PushInt(1).PushDouble(1.0); }, true},
      {"a text and a number", [](Actions& a) { a.PushString("1").PushInt(1); }, false},
      {"NaN and NaN", [](Actions& a) { a.PushDouble(std::nan("")).PushDouble(std::nan("")); }, false},
      {"null and undefined", [](Actions& a) { a.PushNull().PushUndefined(); }, false},
      {"undefined and undefined", [](Actions& a) { a.PushUndefined().PushUndefined(); }, true},
      {"texts of different case", [](Actions& a) { a.PushString("a").PushString("A"); }, false},
      {"equal texts", [](Actions& a) { a.PushString("ab").PushString("ab"); }, true},
      {"true and 1", [](Actions& a) { a.PushBool(true).PushInt(1); }, false},
      {"false and false", [](Actions& a) { a.PushBool(false).PushBool(false); }, true},
      {"an object and itself", [](Actions& a) { a.PushString("o").Op(0x1C).PushString("o").Op(0x1C); }, true},
      {"two new objects", [](Actions& a) { a.PushInt(0).Op(0x43).PushInt(0).Op(0x43); }, false},
      {"an object and its text", [](Actions& a) { a.PushString("o").Op(0x1C).PushString("[object Object]"); }, false},
  };
  for (const Case& c : cases) {
    Actions a;
    a.PushString("o").PushInt(0).Op(0x43).Op(0x1D);
    c.pushBoth(a);
    a.Op(0x66).Trace();
    EXPECT_EQ(RunActions(a), (std::vector<std::string>{c.want ? "true" : "false"})) << c.what;
  }
  // In an SWF 5 movie the code is no action: the operands stay.
  Actions old;
  old.PushString("left").PushString("right").Op(0x66).Trace().Trace();
  EXPECT_EQ(RunActions(old, 5), (std::vector<std::string>{"right", "left"}));
}

// Functions of the second form keep their parameters and the values they
// load in registers of their own call; the arguments are an array.
TEST(Interpreter, FunctionsOfTheSecondFormUseRegistersOfTheirOwn) {
  Actions body;
  // trace(a) from register 2; trace(arguments.length) from register 1; a
  // parameter in a register is no variable; return a + 1 through register 3.
  body.PushRegister(2).Trace();
  body.PushRegister(1).PushString("length").Op(0x4E).Trace();
  body.PushString("a").Op(0x1C).Op(0x44).Trace();
  body.PushRegister(2).Record(0x87, {3}).Op(0x17).PushRegister(3).PushInt(1).Op(0x47).Op(0x3E);
  Actions a;
  a.Function2("f", 0x04, {{2, "a"}, {0, "b"}}, body);
  a.PushInt(9).PushInt(7).PushInt(2).PushString("f").Op(0x3D).Trace();
  // The caller's register 3 is not the function's.
  a.PushInt(5).Record(0x87, {3}).Op(0x17);
  a.PushInt(0).PushString("f").Op(0x3D).Op(0x17).PushRegister(3).Trace();
  EXPECT_EQ(RunActions(a, 7), (std::vector<std::string>{"7", "2", "undefined", "8", "undefined", "0", "undefined", "5"}));
}

// A thrown value goes to the catch part of the innermost try block around
// it, through the functions it leaves; a finally part runs either way; a
// value nothing catches ends its list and no other.
TEST(Interpreter, ThrowGoesToTheCatchOfItsTryBlock) {
  Actions tryPart, catchPart, finallyPart;
  tryPart.PushString("a").Trace().PushString("x").Op(0x2A).PushString("skipped").Trace();
  catchPart.PushString("e").Op(0x1C).Trace();
  finallyPart.PushString("f").Trace();
  Actions thrower;
  thrower.PushString("deep").Op(0x2A);
  Actions callIt, report;
  callIt.PushInt(0).PushString("fail").Op(0x3D).Op(0x17).PushString("skipped").Trace();
  report.PushString("e").Op(0x1C).Trace();
  Actions uncaught, runsLast;
  uncaught.PushString("u").Op(0x2A);
  runsLast.PushString("last").Trace();
  Actions first;
  first.Try(tryPart, &catchPart, "e", &finallyPart).PushString("after").Trace();
  first.Function("fail", {}, thrower).Try(callIt, &report, "e", nullptr);
  first.Try(uncaught, nullptr, "", &runsLast).PushString("skipped").Trace();
  Actions second;
  second.PushString("next list").Trace();
  Movie m(7);
  m.Tag(12, first.Bytes(), true).Tag(12, second.Bytes(), true).ShowFrame();
  NativePlayerWnd p;
  Collector c;
  p.SetMessageSink(&c);
  const std::vector<uint8_t> swf = m.Bytes();
  p.LoadMovieFromMemory(swf.data(), swf.size());
  EXPECT_EQ(c.lines, (std::vector<std::string>{"a", "x", "f", "after", "deep", "last", "next list"}));
}

// Extends makes the subclass's prototype an object over the superclass's;
// new of a method makes an object of the member function; CastOp gives the
// object or null.
TEST(Interpreter, ClassesExtendAndNewOfAMethod) {
  Actions ctor;
  ctor.PushString("this").Op(0x1C).PushString("made").PushBool(true).Op(0x4F);
  Actions a;
  a.Function("A", {}, Actions()).Function("B", {}, ctor);
  a.PushString("B").Op(0x1C).PushString("A").Op(0x1C).Op(0x69);
  // o = {C: B}; b = new o.C(); trace(b.made); trace(b instanceof A)
  a.PushString("o").PushString("C").PushString("B").Op(0x1C).PushInt(1).Op(0x43).Op(0x1D);
  a.PushString("b").PushInt(0).PushString("o").Op(0x1C).PushString("C").Op(0x53).Op(0x1D);
  a.PushString("b").Op(0x1C).PushString("made").Op(0x4E).Trace();
  a.PushString("b").Op(0x1C).PushString("A").Op(0x1C).Op(0x54).Trace();
  // CastOp: the constructor below, the object on top.
  a.PushString("A").Op(0x1C).PushString("b").Op(0x1C).Op(0x2B).PushString("made").Op(0x4E).Trace();
  a.PushString("B").Op(0x1C).PushInt(0).Op(0x43).Op(0x2B).Trace();
  EXPECT_EQ(RunActions(a, 7), (std::vector<std::string>{"true", "true", "true", "null"}));
}


// super() runs the constructor the class level above keeps, super.m() the
// method the levels above hold, both on the object itself, a level further
// up each time: through three classes each constructor and method runs
// once, in order. Functions of the first form name their super; those of
// the second have it in a register. A function's prototype names it as
// its constructor.
TEST(Interpreter, SuperCallsRunOnTheObjectOneClassLevelUp) {
  auto run = [](bool secondForm) {
    // super, called (no name) or its method m called.
    auto callSuper = [&](Actions& body, const char* method) {
      body.PushInt(0);
      if (secondForm) body.PushRegister(1);
      else body.PushString("super").Op(0x1C);
      if (*method) body.PushString(method);
      else body.PushUndefined();
      body.Op(0x52).Op(0x17);
    };
    auto define = [&](Actions& a, const std::string& name, const Actions& body) {
      if (secondForm) a.Function2(name, 0x10, {}, body);
      else a.Function(name, {}, body);
    };
    Actions a;
    for (const char* cls : {"A", "B", "C"}) {
      const std::string name(cls);
      Actions ctor, method;
      if (name != "A") {
        callSuper(ctor, "");
        callSuper(method, "m");
      }
      ctor.PushString(name).Trace();
      method.PushString(name + ".m").Trace();
      define(a, name, ctor);
      if (name != "A") a.PushString(name).Op(0x1C).PushString(name == "B" ? "A" : "B").Op(0x1C).Op(0x69);
      a.PushString(name).Op(0x1C).PushString("prototype").Op(0x4E).PushString("m");
      define(a, "", method);
      a.Op(0x4F);
    }
    a.PushString("o").PushInt(0).PushString("C").Op(0x40).Op(0x1D);
    a.PushInt(0).PushString("o").Op(0x1C).PushString("m").Op(0x52).Op(0x17);
    // A.prototype.constructor === A
    a.PushString("A").Op(0x1C).PushString("prototype").Op(0x4E).PushString("constructor").Op(0x4E);
    a.PushString("A").Op(0x1C).Op(0x66).Trace();
    return RunActions(a, 7);
  };
  const std::vector<std::string> want{"A", "B", "C", "A.m", "B.m", "C.m", "true"};
  EXPECT_EQ(run(false), want);
  EXPECT_EQ(run(true), want);
}

// Objects live as long as the player: a call makes the array of its
// arguments only when the body can name it.
TEST(Interpreter, CallsMakeAnArgumentsArrayOnlyForBodiesThatNameIt) {
  auto objectsAfterCalls = [](const Actions& body) {
    Actions a;
    a.Function("f", {"x"}, body);
    for (int i = 0; i < 50; ++i) a.PushInt(i).PushInt(1).PushString("f").Op(0x3D).Op(0x17);
    NativePlayerWnd p;
    Collector c;
    PlayActions(p, c, a);
    return p.Engine()->ObjectCount();
  };
  Actions plain, naming;
  plain.PushString("x").Op(0x1C).Op(0x3E);
  naming.PushString("arguments").Op(0x1C).PushString("length").Op(0x4E).Op(0x3E);
  EXPECT_GE(objectsAfterCalls(naming), objectsAfterCalls(plain) + 50);
}

// NaN and Infinity are global names; a comparison of plain values with NaN
// has no answer from SWF 5 on.
TEST(Interpreter, GlobalNumbersAndComparisonsWithNaN) {
  Actions a;
  a.PushString("NaN").Op(0x1C).Op(0x44).Trace();        // typeof NaN
  a.PushString("Infinity").Op(0x1C).Trace();             // Infinity
  a.PushInt(1).PushString("x").Op(0x48).Trace();        // 1 < "x"
  a.PushString("x").PushInt(1).Op(0x67).Trace();        // "x" > 1
  a.PushInt(1).PushInt(2).Op(0x48).Trace();             // 1 < 2
  EXPECT_EQ(RunActions(a), (std::vector<std::string>{"number", "Infinity", "undefined", "undefined", "true"}));
}

// An object in arithmetic, comparison and text takes what its own valueOf
// and toString methods give, in the order the reference player calls them;
// a plain object writes as "[object Object]", and undefined as text is
// "undefined" from SWF 7 on.
TEST(Interpreter, ObjectsConvertThroughTheirOwnMethods) {
  // obj = {valueOf: function () { trace("V"); return 2; },
  //        toString: function () { trace("S"); return "txt"; }}
  auto withObject = [](Actions& a, const std::string& name, const std::string& tag, int32_t number) {
    Actions valueOf, toString;
    valueOf.PushString("V" + tag).Trace().PushInt(number).Op(0x3E);
    toString.PushString("S" + tag).Trace().PushString("txt" + tag).Op(0x3E);
    a.PushString(name).PushString("valueOf").Function("", {}, valueOf);
    a.PushString("toString").Function("", {}, toString).PushInt(2).Op(0x43).Op(0x1D);
  };
  auto get = [](Actions& a, const std::string& name) -> Actions& { return a.PushString(name).Op(0x1C); };
  struct Case {
    const char* what;
    std::function<void(Actions&)> body;
    std::vector<std::string> lines;
  } cases[] = {
      {"Add2 with a number", [&](Actions& a) { get(a, "obj").PushInt(1).Op(0x47).Trace(); }, {"V", "3"}},
      {"Add2 with a text", [&](Actions& a) { a.PushString("a"); get(a, "obj").Op(0x47).Trace(); }, {"V", "a2"}},
      {"Subtract", [&](Actions& a) { get(a, "obj").PushInt(1).Op(0x0B).Trace(); }, {"V", "1"}},
      {"Add2 of two objects converts the right one first",
       [&](Actions& a) { get(get(a, "obj"), "two").Op(0x47).Trace(); }, {"V2", "V", "7"}},
      {"Add converts the left one first", [&](Actions& a) { get(get(a, "obj"), "two").Op(0x0A).Trace(); },
       {"V", "V2", "7"}},
      {"Less2", [&](Actions& a) { get(a, "obj").PushInt(3).Op(0x48).Trace(); }, {"V", "true"}},
      {"loose equality with a number", [&](Actions& a) { get(a, "obj").PushInt(2).Op(0x49).Trace(); },
       {"V", "true"}},
      {"trace writes toString", [&](Actions& a) { get(a, "obj").Trace(); }, {"S", "txt"}},
      {"a plain object", [&](Actions& a) { a.PushInt(0).Op(0x43).Trace(); }, {"[object Object]"}},
      {"a plain object is no number",
       [&](Actions& a) { a.PushInt(0).Op(0x43).PushInt(1).Op(0x0C).Trace(); }, {"NaN"}},
      {"a plain object is less than nothing",
       [&](Actions& a) { a.PushInt(0).Op(0x43).PushInt(1).Op(0x48).Trace(); }, {"false"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Actions a;
    withObject(a, "obj", "", 2);
    withObject(a, "two", "2", 5);
    c.body(a);
    EXPECT_EQ(RunActions(a, 6), c.lines);
  }
  // undefined as text.
  for (int version : {6, 7}) {
    Actions a;
    a.PushString("x").PushUndefined().Op(0x47).Trace();
    EXPECT_EQ(RunActions(a, version), (std::vector<std::string>{version >= 7 ? "xundefined" : "x"})) << version;
  }
}

// A variable path through plain objects reads and writes the member at its
// end, however many objects it passes ("obj.inner.y", "obj.inner:y"), and a
// path that leaves the objects gives undefined.
TEST(Interpreter, VariablePathsThroughNestedObjects) {
  Actions a;
  // obj = {inner: {y: 5}, x: 1}
  a.PushString("obj").PushString("inner").PushString("y").PushInt(5).PushInt(1).Op(0x43);
  a.PushString("x").PushInt(1).PushInt(2).Op(0x43).Op(0x1D);
  auto read = [&](const std::string& path) { a.PushString(path).Op(0x1C).Trace(); };
  read("obj.x");
  read("obj:x");
  read("obj.inner.y");
  read("obj.inner:y");
  read("obj.missing.y");
  // set("obj.inner.y", 7), then obj.inner.y as members.
  a.PushString("obj.inner.y").PushInt(7).Op(0x1D);
  a.PushString("obj").Op(0x1C).PushString("inner").Op(0x4E).PushString("y").Op(0x4E).Trace();
  // set("obj.inner.z", "new") adds the member.
  a.PushString("obj.inner.z").PushString("new").Op(0x1D);
  read("obj.inner.z");
  EXPECT_EQ(RunActions(a, 6), (std::vector<std::string>{"1", "1", "5", "5", "undefined", "7", "new"}));
}

// Functions are values: call and apply run a script or a native function
// with the object and arguments they are given, and a native method kept
// in a variable runs as itself.
TEST(Interpreter, CallApplyAndNativeFunctionsAsValues) {
  Actions body;
  body.PushString("this").Op(0x1C).PushString("name").Op(0x4E).Trace();
  body.PushString("a").Op(0x1C).PushString("b").Op(0x1C).Op(0x47).Op(0x3E);
  Actions a;
  a.Function("f", {"a", "b"}, body);
  // o = {name: "o"}
  a.PushString("o").PushString("name").PushString("o").PushInt(1).Op(0x43).Op(0x1D);
  auto get = [&](const std::string& n) { a.PushString(n).Op(0x1C); };
  // trace(f.call(o, 1, 2))
  a.PushInt(2).PushInt(1);
  get("o");
  a.PushInt(3);
  get("f");
  a.PushString("call").Op(0x52).Trace();
  // trace(f.apply(o, [3, 4]))
  a.PushInt(4).PushInt(3).PushInt(2).Op(0x42);
  get("o");
  a.PushInt(2);
  get("f");
  a.PushString("apply").Op(0x52).Trace();
  // trace(Math.max.apply(null, [7, 8]))
  a.PushInt(8).PushInt(7).PushInt(2).Op(0x42).PushNull().PushInt(2);
  get("Math");
  a.PushString("max").Op(0x4E).PushString("apply").Op(0x52).Trace();
  // g = Math.min; trace(g(5, 6))
  a.PushString("g");
  get("Math");
  a.PushString("min").Op(0x4E).Op(0x1D);
  a.PushInt(6).PushInt(5).PushInt(2).PushString("g").Op(0x3D).Trace();
  EXPECT_EQ(RunActions(a, 6), (std::vector<std::string>{"o", "3", "o", "7", "8", "5"}));
}

// A call that nothing answers gives undefined, not 0: a missing function, a
// missing method of an object or of undefined, and a built-in method such as
// stop() that gives nothing back.
TEST(Interpreter, CallsThatNothingAnswersGiveUndefined) {
  Actions a;
  // typeof nothing(); typeof ({}).nothing(); typeof undefined.nothing(); typeof stop()
  a.PushInt(0).PushString("nothing").Op(0x3D).Op(0x44).Trace();
  a.PushInt(0).PushInt(0).Op(0x43).PushString("nothing").Op(0x52).Op(0x44).Trace();
  a.PushInt(0).PushUndefined().PushString("nothing").Op(0x52).Op(0x44).Trace();
  a.PushInt(0).PushString("stop").Op(0x3D).Op(0x44).Trace();
  // A function that answers still gives its value.
  a.PushInt(1).PushInt(9).PushInt(2).PushString("Math").Op(0x1C).PushString("max").Op(0x52).Trace();
  EXPECT_EQ(RunActions(a, 6), (std::vector<std::string>{"undefined", "undefined", "undefined", "undefined", "9"}));
}

// null joined to a text, or given to a text method, reads "null" from SWF 5
// on, as trace writes it (it read as an empty text); undefined stays empty
// before SWF 7.
TEST(Interpreter, NullAsTextIsTheWordNull) {
  for (int version : {5, 6, 8}) {
    SCOPED_TRACE(version);
    Actions a;
    a.PushNull().PushString("!").Op(0x47).Trace();
    a.PushString("n").PushNull().Op(0x21).Trace();
    a.PushNull().Op(0x4B).Op(0x14).Trace();
    a.PushUndefined().PushString("!").Op(0x47).Trace();
    EXPECT_EQ(RunActions(a, version),
              (std::vector<std::string>{"null!", "nnull", "4", version >= 7 ? "undefined!" : "!"}));
  }
}

// splice with a start alone takes the rest of the array; without a start,
// or with an undefined or negative count, it changes nothing and gives
// undefined.
TEST(Interpreter, SpliceTakesTheRestFromAStartAlone) {
  struct Case {
    std::vector<std::function<void(Actions&)>> args;  // pushed last first
    const char* result;
    const char* left;
  };
  auto num = [](int v) { return [v](Actions& a) { a.PushInt(v); }; };
  auto undef = [](Actions& a) { a.PushUndefined(); };
  auto null = [](Actions& a) { a.PushNull(); };
  auto text = [](const char* t) { return [t](Actions& a) { a.PushString(t); }; };
  const Case cases[] = {
      {{}, "undefined", "a,b,c,d,e"},
      {{undef}, "undefined", "a,b,c,d,e"},
      {{num(2)}, "c,d,e", "a,b"},
      {{null}, "a,b,c,d,e", ""},
      {{num(6)}, "", "a,b,c,d,e"},
      {{num(-2)}, "d,e", "a,b,c"},
      {{num(2), undef}, "undefined", "a,b,c,d,e"},
      {{num(2), num(-2)}, "undefined", "a,b,c,d,e"},
      {{num(2), num(8)}, "c,d,e", "a,b"},
      {{num(1), num(3), text("x")}, "b,c,d", "a,x,e"},
  };
  for (const Case& c : cases) {
    Actions a;
    // o = ["a", "b", "c", "d", "e"]
    a.PushString("o");
    for (const char* e : {"e", "d", "c", "b", "a"}) a.PushString(e);
    a.PushInt(5).Op(0x42).Op(0x1D);
    for (auto it = c.args.rbegin(); it != c.args.rend(); ++it) (*it)(a);
    a.PushInt(int(c.args.size())).PushString("o").Op(0x1C).PushString("splice").Op(0x52).Trace();
    a.PushString("o").Op(0x1C).Trace();
    EXPECT_EQ(RunActions(a, 6), (std::vector<std::string>{c.result, c.left})) << c.args.size() << " " << c.result;
  }
}

// From SWF 7 undefined and null are no numbers (NaN), before it they count
// as 0; a clip property given a value that is no number keeps its value.
TEST(Interpreter, NoValueIsNoNumberFromSwf7AndLeavesPropertiesAlone) {
  for (int version : {6, 7, 8}) {
    SCOPED_TRACE(version);
    Actions a;
    a.PushUndefined().PushInt(1).Op(0x47).Trace();
    a.PushNull().PushInt(1).Op(0x0C).Trace();
    // _xscale = 50, then set from undefined and from "abc": still 50.
    a.PushString("").PushInt(2).PushInt(50).Op(0x23);
    a.PushString("").PushInt(2).PushUndefined().Op(0x23);
    a.PushString("").PushInt(2).PushString("abc").Op(0x23);
    a.PushString("").PushInt(2).Op(0x22).Trace();
    const std::vector<std::string> want =
        version >= 7 ? std::vector<std::string>{"NaN", "NaN", "50"} : std::vector<std::string>{"1", "0", "50"};
    EXPECT_EQ(RunActions(a, version), want);
  }
}

// The Math methods convert their first two arguments whether they use them
// or not (a valueOf runs for each), and min and max of nothing are the ends
// of the number line.
TEST(Interpreter, MathConvertsTwoArgumentsAndMinMaxOfNothing) {
  Actions body;
  body.PushString("valueOf").Trace().PushInt(2).Op(0x3E);
  Actions a;
  a.Function("two", {}, body);
  a.PushString("o").PushString("valueOf").PushString("two").Op(0x1C).PushInt(1).Op(0x43).Op(0x1D);
  auto math = [&](const char* method, int count) {
    a.PushInt(count).PushString("Math").Op(0x1C).PushString(method).Op(0x52).Trace();
  };
  // Math.abs(o, o, o): two conversions.
  for (int i = 0; i < 3; ++i) a.PushString("o").Op(0x1C);
  math("abs", 3);
  math("min", 0);
  math("max", 0);
  a.PushInt(1);
  math("min", 1);
  EXPECT_EQ(RunActions(a, 8),
            (std::vector<std::string>{"valueOf", "valueOf", "2", "Infinity", "-Infinity", "NaN"}));
}

// getNextHighestDepth answers one above the highest child a script made, so
// that clips made at it never replace one another.
TEST(Interpreter, NextHighestDepthStacksNewClips) {
  Actions a;
  auto makeClip = [&](const std::string& name) {
    a.PushInt(0).PushString("_root").Op(0x1C).PushString("getNextHighestDepth").Op(0x52);
    a.PushString(name).PushInt(2).PushString("_root").Op(0x1C).PushString("createEmptyMovieClip").Op(0x52).Op(0x17);
  };
  makeClip("one");
  makeClip("two");
  for (const char* n : {"one", "two"}) {
    a.PushInt(0).PushString(n).Op(0x1C).PushString("getDepth").Op(0x52).Trace();
  }
  a.PushInt(0).PushString("_root").Op(0x1C).PushString("getNextHighestDepth").Op(0x52).Trace();
  EXPECT_EQ(RunActions(a, 7), (std::vector<std::string>{"0", "1", "2"}));
}

// Setting an array element beyond its end leaves a gap of elements never
// set: they read and write as undefined, but are no members of the array
// (hasOwnProperty and for-in pass them).
TEST(Interpreter, ArrayGapsAreUndefinedAndNoMembers) {
  Actions a;
  a.PushString("arr").PushString("a").PushInt(1).Op(0x42).Op(0x1D);
  a.PushString("arr").Op(0x1C).PushString("3").PushString("d").Op(0x4F);
  a.PushString("arr").Op(0x1C).Trace();
  a.PushString("arr").Op(0x1C).PushString("1").Op(0x4E).Op(0x44).Trace();
  for (const char* index : {"0", "1", "3"})
    a.PushString(index).PushInt(1).PushString("arr").Op(0x1C).PushString("hasOwnProperty").Op(0x52).Trace();
  // for (k in arr) trace(k): the set elements only, the last first.
  a.PushString("arr").Op(0x1C).Op(0x55).Label("loop").Record(0x87, {0}).PushNull().Op(0x49);
  a.Branch(0x9D, "end").PushRegister(0).Trace().Branch(0x99, "loop").Label("end");
  EXPECT_EQ(RunActions(a, 6), (std::vector<std::string>{"a,undefined,undefined,d", "undefined", "true", "false",
                                                        "true", "3", "0"}));
}

// hasOwnProperty answers for the object's own members only.
TEST(Interpreter, HasOwnPropertySeesOnlyOwnMembers) {
  Actions a;
  // base = {inherited: 1}; o = {own: 2}; o.__proto__ = base
  a.PushString("base").PushString("inherited").PushInt(1).PushInt(1).Op(0x43).Op(0x1D);
  a.PushString("o").PushString("own").PushInt(2).PushInt(1).Op(0x43).Op(0x1D);
  a.PushString("o").Op(0x1C).PushString("__proto__").PushString("base").Op(0x1C).Op(0x4F);
  for (const char* name : {"own", "inherited", "missing"}) {
    a.PushString(name).PushInt(1).PushString("o").Op(0x1C).PushString("hasOwnProperty").Op(0x52).Trace();
  }
  a.PushString("o").Op(0x1C).PushString("inherited").Op(0x4E).Trace();
  EXPECT_EQ(RunActions(a, 6), (std::vector<std::string>{"true", "false", "false", "1"}));
}

// Mouse.hide() and Mouse.show() answer whether the pointer showed before,
// and the host hears of the change at once (not at the pointer's next
// move): no pointer while hidden.
TEST(Interpreter, MouseHideHidesThePointerUntilShow) {
  struct Host : NativePlayerWnd {
    bool UpdateCursor() override {
      kinds.push_back(GetCursorKind());
      return true;
    }
    std::vector<int> kinds;
  };
  auto call = [](Actions& a, const char* method) {
    a.PushInt(0).PushString("Mouse").Op(0x1C).PushString(method).Op(0x52).Trace();
  };
  struct SCase {
    std::vector<const char*> calls;
    std::vector<std::string> answers;
    int cursor;             // after the calls
    std::vector<int> heard;  // by the host
  };
  const SCase cases[] = {
      {{"hide", "hide"}, {"true", "false"}, SPlayer::kCursorNone, {SPlayer::kCursorNone}},
      {{"hide", "show"}, {"true", "false"}, SPlayer::kCursorArrow, {SPlayer::kCursorNone, SPlayer::kCursorArrow}},
      {{"show"}, {"true"}, SPlayer::kCursorArrow, {}},
  };
  for (const SCase& c : cases) {
    Actions a;
    for (const char* m : c.calls) call(a, m);
    Host p;
    Collector lines;
    PlayActions(p, lines, a);
    const std::string what = c.calls.size() > 1 ? std::string(c.calls[0]) + "," + c.calls[1] : c.calls[0];
    EXPECT_EQ(lines.lines, c.answers) << what;
    EXPECT_EQ(p.GetCursorKind(), c.cursor) << what;
    EXPECT_EQ(p.kinds, c.heard) << what;
  }
  // Key's methods answer through the same tokens.
  Actions key;
  key.PushInt(0).PushString("Key").Op(0x1C).PushString("getCode").Op(0x52).Trace();
  key.PushInt(65).PushInt(1).PushString("Key").Op(0x1C).PushString("isDown").Op(0x52).Trace();
  EXPECT_EQ(RunActions(key), (std::vector<std::string>{"0", "false"}));
}

// isNaN, isFinite, String, Number and Boolean are functions a script may
// call by name or hold in a variable and call from there.
TEST(Interpreter, ConversionFunctionsAreGlobalFunctionValues) {
  Actions a;
  struct Call {
    const char* function;
    const char* argument;  // nullptr: no argument
    const char* traced;
  };
  const Call calls[] = {
      {"Number", "12", "12"},      {"Number", "0x10", "16"},   {"Number", nullptr, "0"},
      {"String", "5", "5"},        {"String", nullptr, ""},    {"Boolean", "1", "true"},
      {"Boolean", nullptr, "undefined"}, {"isNaN", "Hello", "true"}, {"isNaN", nullptr, "true"},
      {"isFinite", "12", "true"},  {"isFinite", nullptr, "false"},
  };
  std::vector<std::string> want;
  for (const Call& c : calls) {
    // By name: f(x)
    if (c.argument) a.PushString(c.argument);
    a.PushInt(c.argument ? 1 : 0).PushString(c.function).Op(0x3D).Trace();
    // Through a variable: var g = f; g(x)
    a.PushString("g").PushString(c.function).Op(0x1C).Op(0x1D);
    if (c.argument) a.PushString(c.argument);
    a.PushInt(c.argument ? 1 : 0).PushString("g").Op(0x3D).Trace();
    want.push_back(c.traced);
    want.push_back(c.traced);
  }
  EXPECT_EQ(RunActions(a, 6), want);
}

// The empty string is a string like any other to its methods: "".split("x")
// is one empty element (joined: ""), "".toUpperCase() is "" and "".length
// is 0.
TEST(Interpreter, MethodsOfTheEmptyString) {
  Actions a;
  a.PushString("x").PushInt(1).PushString("").PushString("split").Op(0x52);
  a.PushString("length").Op(0x4E).Trace();
  a.PushString("+").PushInt(1);
  a.PushString("x").PushInt(1).PushString("").PushString("split").Op(0x52);
  a.PushString("join").Op(0x52).PushString("|").Op(0x47).Trace();
  a.PushInt(0).PushString("").PushString("toUpperCase").Op(0x52).PushString("|").Op(0x47).Trace();
  a.PushString("").PushString("length").Op(0x4E).Trace();
  EXPECT_EQ(RunActions(a, 6), (std::vector<std::string>{"1", "|", "|", "0"}));
}

// String.fromCharCode makes one character of each code's low 16 bits and
// stops at the first code that makes none, as the reference player prints
// it; the text before SWF 6 is bytes (a code above 255 two of them, each
// shown in the trace as its code page's character).
TEST(Interpreter, StringFromCharCodeJoinsItsCodesUpToTheFirstZero) {
  struct SCase {
    std::vector<double> codes;
    int version;
    std::string traced;
  };
  const SCase cases[] = {
      {{80}, 6, "P"},
      {{-65456}, 6, "P"},
      {{std::nan("")}, 6, ""},
      {{}, 6, ""},
      {{80, 81, 82}, 6, "PQR"},
      {{80, 0, 82}, 6, "P"},
      {{80.9, 65616}, 6, "PP"},
      {{0x44E}, 6, "\xD1\x8E"},
      {{0xD83D, 0xDE00}, 6, "\xF0\x9F\x98\x80"},
      {{80, 81}, 5, "PQ"},
      {{-65456, 0, 82}, 5, "P"},
      {{0x4142, 0xE9}, 5, "AB\xC3\xA9"},
  };
  for (const SCase& c : cases) {
    Actions a;
    for (auto it = c.codes.rbegin(); it != c.codes.rend(); ++it) a.PushDouble(*it);
    a.PushInt(int32_t(c.codes.size())).PushString("String").Op(0x1C).PushString("fromCharCode").Op(0x52).Trace();
    EXPECT_EQ(RunActions(a, c.version), std::vector<std::string>{c.traced}) << c.traced << " in SWF " << c.version;
  }
}

// A call or literal whose count is more than the stack holds is a malformed
// action: the list stops there with a message, whatever the count (counts
// near 2^31 once made the player abort reserving room for them).
TEST(Interpreter, ArgumentCountsBeyondTheStackStopTheList) {
  struct Case {
    const char* name;
    int32_t count;
    int code;
    bool named;
  } const cases[] = {
      {"InitObject near 2^31", 0x7FFFFFFF, 0x43, false}, {"InitObject of 2^30", 0x40000000, 0x43, false},
      {"InitObject of 3 pairs", 3, 0x43, false},        {"InitArray near 2^31", 0x7FFFFFFF, 0x42, false},
      {"CallFunction near 2^31", 0x7FFFFFFF, 0x3D, true}, {"NewObject near 2^31", 0x7FFFFFFF, 0x40, true},
      {"CallFunction of 5", 5, 0x3D, true},
  };
  for (const Case& c : cases) {
    Actions a;
    a.PushString("before").Trace().PushString("x").PushString("y");
    a.PushInt(c.count);
    if (c.named) a.PushString("f");
    a.Op(c.code).PushString("after").Trace();
    Collector col;
    std::vector<std::string> lines;
    EXPECT_NO_THROW(lines = RunActions(a, 6, &col)) << c.name;
    EXPECT_EQ(lines, std::vector<std::string>{"before"}) << c.name;
    ASSERT_FALSE(col.reports.empty()) << c.name;
    EXPECT_NE(col.reports.back().find("Too many function arguments"), std::string::npos) << c.name;
  }
  // Counts the stack holds still work, the player's own loops included.
  Actions ok;
  ok.PushString("k").PushInt(7).PushInt(1).Op(0x43).PushString("k").Op(0x4E).Trace();
  ok.PushInt(4).PushInt(3).PushInt(2).Op(0x42).PushString("length").Op(0x4E).Trace();
  EXPECT_EQ(RunActions(ok), (std::vector<std::string>{"7", "2"}));
}
