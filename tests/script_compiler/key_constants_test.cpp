// The named key codes (Key.LEFT, Key.SPACE ...): folded by the compiler into
// numbers, and given by the player to movies that read them at run time, so
// that key handling written either way sees the codes the keys send.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler_helpers.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "script/compiler/compile_script.h"
#include "support/artifacts.h"
#include "support/player_traces.h"
#include "support/produced_swf.h"

namespace {

struct KeyFoldCase {
  const char* name;
  int version;
  const char* script;
  const char* trace;
};

// The member is compared without regard to case, the object exactly; one
// letter and "N" with a digit are the character codes. SWF 4 has no Key
// object at all: only folding gives it the codes.
const KeyFoldCase kKeyFoldCases[] = {
    {"NamedCodes", 6,
     "trace(Key.LEFT); trace(Key.SPACE == 32); trace(Key.ENTER); trace(Key.ALT); trace(Key.DELETEKEY); "
     "trace(Key.BACKSPACE + Key.TAB); trace(Key.PGUP + \",\" + Key.PGDN);",
     "37\ntrue\n13\n18\n46\n17\n33,34"},
    {"AnyCaseOfTheMember", 7, "trace(Key.left); trace(Key.Left); trace(Key.escape);", "37\n37\n27"},
    {"LettersAndDigits", 6, "trace(Key.a); trace(Key.A); trace(Key.z); trace(Key.N5); trace(Key.n0);",
     "65\n65\n90\n53\n48"},
    {"FoldedInSwf4", 4, "trace(Key.UP); trace(Key.DOWN + 1);", "38\n41"},
    {"KeyCodesAreConstants", 6, "const c = Key.RIGHT; trace(c + 1); trace(Key.HOME * 2);", "40\n72"},
};

class KeyFoldTest : public ::testing::TestWithParam<KeyFoldCase> {};

TEST_P(KeyFoldTest, PrintsThePublishedCodes) {
  const KeyFoldCase& c = GetParam();
  EXPECT_EQ(compilertest::Run(c.script, c.version, std::string("Key") + c.name), c.trace) << c.script;
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyFoldTest, ::testing::ValuesIn(kKeyFoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folded code is pushed as a number; what is no constant stays a read of
// the member.
TEST(KeyFold, OnlyKeyConstantsFold) {
  EXPECT_NE(compilertest::CompileToText("x = Key.LEFT;", 6).find("Push c:0 37"), std::string::npos)
      << compilertest::CompileToText("x = Key.LEFT;", 6);
  for (const char* script : {"x = key.LEFT;", "x = Key.getCode;", "x = Key.LEFTY;", "x = Key.N10;", "x = o.LEFT;"}) {
    const std::string text = compilertest::CompileToText(script, 6);
    EXPECT_NE(text.find("GetMember"), std::string::npos) << script << ": " << text;
  }
}

// Keys pressed while the movie plays: the folded codes match what the
// player reports for the keys.
TEST(KeyFold, KeyDownAndGetCodeMatchTheConstants) {
  bool ok = false;
  const std::vector<BYTE> block = compilertest::Compile(
      "var n = 0; onEnterFrame = function () { n++; "
      "trace(n + \":\" + Key.isDown(Key.LEFT) + \",\" + (Key.getCode() == Key.ENTER) + \",\" + Key.isDown(Key.A)); };",
      6, &ok);
  ASSERT_TRUE(ok) << compilertest::LastDiagnostics();
  const std::vector<BYTE> movie = BuildScriptMovie(6, block);
  compilertest::CheckProducedMovie(movie, "KeyPresses");
  NativePlayerWnd player;
  player.SetLoop(true);
  player.UseVirtualClock();
  playertest::TraceText sink;
  player.SetMessageSink(&sink);
  player.LoadMovieFromBytes(movie.data(), movie.size(), "keys.swf");
  sink.out.clear();
  player.KeyDown(37, false, false);
  player.DoVirtualFrame();
  player.KeyUp(37, false);
  player.KeyDown('A', false, false);
  player.KeyDown(13, false, false);
  player.DoVirtualFrame();
  EXPECT_EQ(sink.out, "1:true,false,false\n2:false,true,true\n");
}

// A movie of another tool reads Key's members at run time (Push "Key",
// GetVariable, Push name, GetMember, Trace): the player has the named codes,
// compared without case below SWF 7; the letter forms are the compiler's
// only.
std::vector<BYTE> TraceKeyMember(const std::string& member) {
  std::vector<BYTE> a;
  auto push = [&](const std::string& s) {
    const size_t len = s.size() + 2;
    a.insert(a.end(), {0x96, BYTE(len & 0xFF), BYTE(len >> 8), 0x00});
    a.insert(a.end(), s.begin(), s.end());
    a.push_back(0);
  };
  push("Key");
  a.push_back(0x1C);  // GetVariable
  push(member);
  a.push_back(0x4E);  // GetMember
  a.push_back(0x26);  // Trace
  return a;
}

TEST(KeyMembersAtRunTime, ThePlayerGivesTheNamedCodes) {
  struct Case {
    int version;
    const char* member;
    const char* trace;
  } const cases[] = {
      {6, "LEFT", "37"},     {6, "SPACE", "32"},        {6, "ENTER", "13"},     {6, "ALT", "18"},
      {6, "CAPSLOCK", "20"}, {6, "left", "37"},         {7, "LEFT", "37"},      {7, "left", "undefined"},
      {6, "A", "undefined"}, {6, "isDown", "[type Function]"}, {5, "INSERT", "45"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> actions = TraceKeyMember(c.member);
    actions.push_back(0);
    const std::vector<BYTE> movie = BuildScriptMovie(c.version, actions);
    EXPECT_EQ(compilertest::RunMovie(movie, "foreign.swf"), c.trace)
        << "SWF " << c.version << " Key." << c.member;
  }
}

// Key read as an object, as movies of other tools do: by a name in any case
// below SWF 7, as the object of a with block, by a path given to eval, and
// its methods as values.
TEST(KeyMembersAtRunTime, KeyIsAnObjectToTheMovie) {
  struct Case {
    int version;
    const char* script;
    const char* trace;
  } const cases[] = {
      {6, "trace(key.LEFT); trace(KEY.isDown(37)); trace(kEy.getCode());", "37\nfalse\n0"},
      {7, "trace(key.LEFT);", "undefined"},
      // A variable of the movie's that differs from the name in case stays its own.
      {6, "var string = \"abc\"; trace(string.length); var key = 5; trace(key);", "3\n5"},
      {5, "with (Key) { trace(LEFT); trace(SPACE + 1); }", "37\n33"},
      {7, "with (Key) { trace(ENTER); }", "13"},
      {6, "trace(eval(\"Key.LEFT\")); trace(eval(\"key.space\"));", "37\n32"},
      {7, "trace(eval(\"Key.DOWN\"));", "40"},
      {6, "trace(Key.getCode); trace(typeof Key.isDown); var f = Key.getCode; trace(f());",
       "[type Function]\nfunction\n0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(compilertest::Run(c.script, c.version), c.trace) << "SWF " << c.version << ": " << c.script;
}

// A movie of another tool whose second frame asks, reading the members at
// run time, Key.isDown(Key.LEFT) and Key.getCode() == Key.ENTER while the
// keys are down: the named codes are the ones the keys send.
TEST(KeyMembersAtRunTime, KeyDownAndGetCodeSeeTheNamedCodes) {
  std::vector<BYTE> a;
  auto push = [&](const std::string& s) {
    const size_t len = s.size() + 2;
    a.insert(a.end(), {0x96, BYTE(len & 0xFF), BYTE(len >> 8), 0x00});
    a.insert(a.end(), s.begin(), s.end());
    a.push_back(0);
  };
  auto pushInt = [&](int v) { a.insert(a.end(), {0x96, 5, 0, 7, BYTE(v), 0, 0, 0}); };
  auto keyMember = [&](const std::string& name) {
    push("Key");
    a.push_back(0x1C);  // GetVariable
    push(name);
    a.push_back(0x4E);  // GetMember
  };
  auto callKey = [&](const std::string& method, int args) {
    pushInt(args);
    push("Key");
    a.push_back(0x1C);
    push(method);
    a.push_back(0x52);  // CallMethod
  };
  keyMember("LEFT");
  callKey("isDown", 1);
  a.push_back(0x26);  // Trace
  callKey("getCode", 0);
  keyMember("ENTER");
  a.push_back(0x49);  // Equals2
  a.push_back(0x26);
  keyMember("SPACE");
  pushInt(32);
  a.push_back(0x49);
  a.push_back(0x26);
  a.push_back(0);
  kovrin::test::Bytes tags;
  kovrin::test::PutTag(tags, 1, {});
  kovrin::test::PutTag(tags, 12, a);
  kovrin::test::PutTag(tags, 1, {});
  kovrin::test::PutTag(tags, 0, {});
  const kovrin::test::Bytes movie = kovrin::test::Movie(6, 2, tags);
  kovrin::test::CheckProducedSwf(movie, "KeyMembersAtRunTime.KeyDownAndGetCode");
  NativePlayerWnd player;
  player.UseVirtualClock();
  playertest::TraceText sink;
  player.SetMessageSink(&sink);
  player.LoadMovieFromBytes(movie.data(), movie.size(), "foreign.swf");
  player.KeyDown(37, false, false);
  player.KeyDown(13, false, false);
  player.DoVirtualFrame();
  EXPECT_EQ(sink.out, "true\ntrue\ntrue\n");
}

#if defined(KOVRIN_ASCOMPILE) && defined(KOVRIN_SWFPLAY)
// The developer tools: ascompile's movie played by swfplay prints the codes.
TEST(KeyMembersAtRunTime, AscompileAndSwfplayPrintTheCodes) {
  kovrin::test::TempDir dir;
  const std::string script = dir.File("keys.as");
  const std::string swf = dir.File("keys.swf");
  const std::string out = dir.File("out.txt");
  {
    FILE* f = std::fopen(script.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("trace(Key.SPACE == 32); trace(Key.isDown(Key.LEFT)); trace(Key.getCode() == Key.ENTER);\n"
               "trace(Key.LEFT + Key.ENTER);\n",
               f);
    std::fclose(f);
  }
  const std::string compile = std::string(KOVRIN_ASCOMPILE) + " '" + script + "' '" + swf + "'";
  ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
  kovrin::test::WriteArtifact(".swf", kovrin::test::ReadFileBytes(swf), "KeyConstantsAscompile");
  const std::string play = std::string(KOVRIN_SWFPLAY) + " --frames 1 '" + swf + "' > '" + out + "'";
  ASSERT_EQ(std::system(play.c_str()), 0) << play;
  const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(out);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "true\nfalse\nfalse\n50\n");
}
#endif

}  // namespace
