// Action lists as frames run them: each list starts on an empty stack, a
// branch may lead out of its list into the movie's bytes, and a headless
// run's clock advances one frame time per frame.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "player/player.h"
#include "player/script_engine.h"
#include "support/player_actions.h"
#include "support/player_movie.h"
#include "support/player_traces.h"

using namespace playertest;

namespace {

// The traces of a movie run for `frames` frames on the virtual clock.
std::vector<std::string> RunFrames(const Movie& m, int frames) {
  return playertest::TracesOver(m.Bytes(frames), frames);
}

// Raw action bytes with the end code.
std::vector<uint8_t> Code(std::vector<uint8_t> bytes) {
  bytes.push_back(0);
  return bytes;
}

}  // namespace

TEST(FrameActions, EachListStartsOnAnEmptyStack) {
  // Frame 1: one list pushes a value and leaves it, the next traces what it
  // pops; frame 2 the same over the frame boundary.
  Actions leave, pop;
  leave.PushString("left behind");
  pop.Trace();
  Movie m(6);
  m.Tag(12, leave.Bytes()).Tag(12, pop.Bytes()).ShowFrame();
  m.Tag(12, leave.Bytes()).ShowFrame();
  m.Tag(12, pop.Bytes()).ShowFrame();
  EXPECT_EQ(RunFrames(m, 3), (std::vector<std::string>{"undefined", "undefined"}));
}

TEST(FrameActions, ABranchOutOfItsListGoesOnReadingTheMovie) {
  // List A: trace("a"), then a branch 10 bytes on: past A's end code and
  // the next tag's two-byte header, over B's push "b" and trace, onto B's
  // push "c". List B: trace("b"); trace("c").
  const std::vector<uint8_t> pushA = {0x96, 3, 0, 0, 'a', 0, 0x26};
  const std::vector<uint8_t> listB = Code({0x96, 3, 0, 0, 'b', 0, 0x26, 0x96, 3, 0, 0, 'c', 0, 0x26});
  struct Case {
    const char* what;
    std::vector<uint8_t> branch;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"jump into the next list", {0x99, 2, 0, 10, 0}, {"a", "c", "b", "c"}},
      {"true if into the next list", {0x96, 2, 0, 5, 1, 0x9D, 2, 0, 10, 0}, {"a", "c", "b", "c"}},
      {"false if goes on in its list", {0x96, 2, 0, 5, 0, 0x9D, 2, 0, 10, 0}, {"a", "b", "c"}},
      {"jump back before the movie's start", {0x99, 2, 0, 0x00, 0x80}, {"a", "b", "c"}},
      {"jump past the movie's end", {0x99, 2, 0, 0xFF, 0x7F}, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> listA = pushA;
    listA.insert(listA.end(), c.branch.begin(), c.branch.end());
    Movie m(6);
    m.Tag(12, Code(listA)).Tag(12, listB).ShowFrame();
    EXPECT_EQ(RunFrames(m, 1), c.want) << c.what;
  }
}

TEST(FrameActions, AHeadlessRunsClockAdvancesOneFrameTimePerFrame) {
  // 12 frames a second: 83 ms a frame.
  Actions a;
  a.Op(0x34).Trace();
  Movie m(6);
  m.Tag(12, a.Bytes()).ShowFrame().Tag(12, a.Bytes()).ShowFrame().Tag(12, a.Bytes()).ShowFrame();
  EXPECT_EQ(RunFrames(m, 3), (std::vector<std::string>{"0", "83", "166"}));
}

TEST(FrameActions, ASpritesInitialisationRunsOnceBeforeTheFrameActions) {
  // Frame 1 holds the frame's actions, then (later in the file, as a
  // compiler writes them) the DoInitAction of sprite 1; frame 2 goes back to
  // frame 1, which reaches the DoInitAction again.
  Actions frame, init, back;
  frame.PushString("frame").Trace();
  init.PushString("init").Trace();
  back.PushString("back").Trace().Record(0x81, {0, 0});  // GotoFrame 1
  std::vector<uint8_t> initTag = {1, 0};
  const std::vector<uint8_t> code = init.Bytes();
  initTag.insert(initTag.end(), code.begin(), code.end());
  Movie m(6);
  m.Tag(12, frame.Bytes()).Tag(59, initTag).ShowFrame();
  m.Tag(12, back.Bytes()).ShowFrame();
  EXPECT_EQ(RunFrames(m, 3), (std::vector<std::string>{"init", "frame", "back", "frame"}));
}

TEST(FrameActions, TextsCompareByCodePoint) {
  // U+FF61 against U+10002 (a surrogate pair): the character beyond U+FFFF
  // is the greater, though its first UTF-16 unit is smaller.
  const std::string halfwidth = "\xEF\xBD\xA1", beyond = "\xF0\x90\x80\x82";
  Actions a;
  a.PushString(halfwidth).PushString(beyond).Op(0x48).Trace();   // Less2
  a.PushString(beyond).PushString(halfwidth).Op(0x67).Trace();   // Greater
  a.PushString("A").PushString("B").Op(0x48).Trace();
  a.PushString(halfwidth).PushString(beyond).Op(0x29).Trace();   // StringLess
  Movie m(6);
  m.Tag(12, a.Bytes()).ShowFrame();
  EXPECT_EQ(RunFrames(m, 1), (std::vector<std::string>{"true", "true", "true", "true"}));
}

TEST(FrameActions, TheStandalonePlayersGlueSpritesAreNotInitialised) {
  // A test compile carries sprites for the stand-alone player, known by
  // their frame label; their initialisation hooks classes this player does
  // not have and is left alone. Another sprite's runs.
  Actions glue, own;
  glue.PushString("glue").Trace();
  own.PushString("own").Trace();
  auto initTag = [](int sprite, const Actions& a) {
    std::vector<uint8_t> tag = {uint8_t(sprite), 0};
    const std::vector<uint8_t> code = a.Bytes();
    tag.insert(tag.end(), code.begin(), code.end());
    return tag;
  };
  for (const char* label : {"SWFDEBUGGINGOBJECT", "SWFNETSTREAMFIX"}) {
    SCOPED_TRACE(label);
    Movie labelled(6);
    std::vector<uint8_t> text(label, label + std::strlen(label) + 1);
    labelled.Tag(43, text).ShowFrame();
    Movie plain(6);
    plain.ShowFrame();
    Movie m(6);
    m.Sprite(1, labelled, 1).Sprite(2, plain, 1);
    m.Tag(59, initTag(1, glue)).Tag(59, initTag(2, own)).ShowFrame();
    EXPECT_EQ(RunFrames(m, 1), (std::vector<std::string>{"own"}));
  }
}

TEST(FrameActions, AFramePastTheEndIsTheLastFrame) {
  // A two-frame movie places "mc" in its first frame; after the last
  // ShowFrame a RemoveObject2 closes the file (as our writer and others
  // close it). Its second frame goes to frame 10 by each goto form, then
  // traces _currentframe and the clip's name: the goto stays on frame 2
  // and the tags after the last frame never run.
  struct Case {
    const char* name;
    std::function<void(Actions&)> go;
  };
  auto call = [](const char* method) {
    return [=](Actions& a) { a.PushInt(10).PushInt(1).PushString(method).Op(0x3D).Op(0x17); };
  };
  const Case cases[] = {
      {"GotoFrame", [](Actions& a) { a.Record(0x81, {9, 0}); }},
      {"GotoFrame2", [](Actions& a) { a.PushInt(10).Record(0x9F, {0}); }},
      {"gotoAndStop(10)", call("gotoAndStop")},
      {"gotoAndPlay(10)", call("gotoAndPlay")},
      {"nextFrame()", [](Actions& a) { a.PushInt(0).PushString("nextFrame").Op(0x3D).Op(0x17); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Movie clip;
    clip.ShowFrame();
    Actions second;
    c.go(second);
    second.PushString("").PushInt(4).Op(0x22).Trace();
    second.PushString("mc").Op(0x1C).PushString("_name").Op(0x4E).Trace();
    second.Op(0x07);
    Movie m(6);
    m.Sprite(1, clip, 1).Place(1, 1, 0, 0, 0x10000, 0x10000, 0, "mc").ShowFrame();
    m.Tag(12, second.Bytes()).ShowFrame();
    m.Tag(28, {1, 0});
    EXPECT_EQ(playertest::TracesOver(m.Bytes(2), 3), (std::vector<std::string>{"2", "mc"}));
  }
}

TEST(FrameActions, TimelineMethodsCalledByNameMoveTheTimeline) {
  // SWF 6 scripts call gotoAndStop(3) and the rest by name (a CallFunction,
  // or a CallMethod of a clip): frame n traces "fn", frame 3 is labelled
  // "three" and stops, and the first frame's list makes the call.
  struct Case {
    const char* name;
    std::function<void(Actions&)> call;
    std::vector<std::string> traces;
  };
  auto byName = [](const char* function, std::function<void(Actions&)> args, int count) {
    return [=](Actions& a) {
      args(a);
      a.PushInt(count).PushString(function).Op(0x3D).Op(0x17);
    };
  };
  auto none = [](Actions&) {};
  const Case cases[] = {
      {"gotoAndStop(3)", byName("gotoAndStop", [](Actions& a) { a.PushInt(3); }, 1), {"f1", "f3"}},
      {"gotoAndStop(\"3\")", byName("gotoAndStop", [](Actions& a) { a.PushString("3"); }, 1), {"f1", "f3"}},
      {"gotoAndStop(\"three\")", byName("gotoAndStop", [](Actions& a) { a.PushString("three"); }, 1), {"f1", "f3"}},
      {"gotoAndStop(\"nowhere\")", byName("gotoAndStop", [](Actions& a) { a.PushString("nowhere"); }, 1),
       {"f1", "f2", "f3", "f4"}},
      {"gotoAndPlay(3)", byName("gotoAndPlay", [](Actions& a) { a.PushInt(3); }, 1), {"f1", "f3", "f4"}},
      {"nextFrame()", byName("nextFrame", none, 0), {"f1", "f2"}},
      {"stop(); play()",
       [&](Actions& a) {
         byName("stop", none, 0)(a);
         byName("play", none, 0)(a);
       },
       {"f1", "f2", "f3", "f4"}},
      {"this.gotoAndStop(3)",
       [](Actions& a) {
         a.PushInt(3).PushInt(1).PushString("this").Op(0x1C).PushString("gotoAndStop").Op(0x52).Op(0x17);
       },
       {"f1", "f3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Actions first;
    first.PushString("f1").Trace();
    c.call(first);
    Movie m(6);
    m.Tag(12, first.Bytes()).ShowFrame();
    m.Tag(12, TraceOf("f2").Bytes()).ShowFrame();
    m.Tag(43, {'t', 'h', 'r', 'e', 'e', 0}).Tag(12, TraceOf("f3").Bytes()).ShowFrame();
    Actions last = TraceOf("f4");
    last.Op(0x07);
    m.Tag(12, last.Bytes()).ShowFrame();
    EXPECT_EQ(playertest::TracesOver(m.Bytes(4), 5), c.traces);
  }
}
