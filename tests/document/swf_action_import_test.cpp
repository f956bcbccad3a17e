// A foreign SWF with frame scripts, opened as a movie: its scripts become
// frame events of the scene, and the export runs them again in the frames
// they came from, also in frames that only run a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/event_list.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "support/player_traces.h"
#include "swf/character_map.h"
#include "foreign_reexport.h"
#include "swf_movie_bytes.h"

namespace swf_action_import_test {

namespace {

using namespace swfbytes;

Bytes FrameLabel(const std::string& label) {
  Bytes body(label.begin(), label.end());
  body.push_back(0);
  Bytes tag;
  PutTag(tag, 43, body);
  return tag;
}

// Push "n", Push "1", SetVariable; then Stop.
const Bytes kSetAndStop = {0x96, 0x06, 0x00, 0x00, 'n', 0x00, 0x00, '1', 0x00, 0x1D, 0x07};

// The codes of a frame's actions, without the labels.
std::vector<int> CodesOf(const CFrame& frame) {
  std::vector<int> codes;
  for (const CActionRecord& r : frame.GetActions())
    if (r.code != SwfAction::kFrameLabelMarker) codes.push_back(r.code);
  return codes;
}

// Whether a record of the frame carries the text (a pushed name).
bool Pushes(const CFrame& frame, const std::string& text) {
  for (const CActionRecord& r : frame.GetActions())
    if (std::search(r.data.begin(), r.data.end(), text.begin(), text.end()) != r.data.end()) return true;
  return false;
}

TEST(SwfActionImportTest, FrameScriptsRunAgainInTheirFrames) {
  ScopedServices<> services;
  kovrin::test::TempDir dir;
  // Frame 1 places a square; frames 2 and 3 only run scripts (frame 3 is
  // labelled); nothing else sets their length.
  const Bytes movie = swftest::Movie(
      6, 3,
      Join({Square(1, 10, 20, 100), Place(1, 1, 0, 0), ShowFrame(), DoAction({0x06}), ShowFrame(), FrameLabel("end"),
            DoAction(kSetAndStop), ShowFrame(), End()}));
  const std::string path = dir.File("scripts.swf");
  kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));

  CDorvoDoc doc;
  ASSERT_NO_FATAL_FAILURE(OpenForeignMovie(doc, path));
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, doc.GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetScriptText().ToUtf8(),
            "onFrame (2) {\nplay();\n}\nonFrame (3) {\nsetLabel(\"end\");\nn = \"1\";\nstop();\n}\n");
  EXPECT_EQ(scene->GetEditEvents().GetChildCount(), 2);

  CSwfFile again;
  ASSERT_NO_FATAL_FAILURE(
      ReexportMovie(doc, dir.File("out.swf"), "SwfActionImportTest.FrameScriptsRunAgainInTheirFrames", again));
  const std::vector<CFrame*>& frames = again.GetRootSprite()->GetFrames();
  ASSERT_EQ(frames.size(), 3u);
  // The movie exports as SWF 8, where play() and stop() are calls.
  EXPECT_TRUE(CodesOf(*frames[0]).empty());
  EXPECT_TRUE(Pushes(*frames[1], "play"));
  EXPECT_TRUE(Pushes(*frames[2], "stop"));
  const std::vector<int> codes = CodesOf(*frames[2]);
  EXPECT_NE(std::find(codes.begin(), codes.end(), SwfAction::kSetVariable), codes.end());
  CString label;
  bool anchor = false;
  bool labelled = false;
  for (const CActionRecord& r : frames[2]->GetActions()) labelled = labelled || ParseFrameLabelRecord(r, label, anchor);
  EXPECT_TRUE(labelled);
  EXPECT_EQ(label, CString(u"end"));
}

using Handlers = std::vector<std::pair<unsigned, std::string>>;

// A clip placed with handlers, each tracing its name.
Bytes PlaceWithHandlers(int depth, int id, const Handlers& handlers) {
  Bytes body = {0x80 | 0x02 | 0x04};
  Put16(body, unsigned(depth));
  Put16(body, unsigned(id));
  Append(body, Translation(0, 0));
  Put16(body, 0);
  unsigned all = 0;
  for (const auto& handler : handlers) all |= handler.first;
  swftest::Put32(body, all);
  for (const auto& [flag, name] : handlers) {
    Bytes actions = TraceOf(name);
    actions.push_back(0);
    swftest::Put32(body, flag);
    swftest::Put32(body, unsigned(actions.size()));
    Append(body, actions);
  }
  swftest::Put32(body, 0);
  Bytes tag;
  PutTag(tag, 26, body, true);
  return tag;
}

TEST(SwfActionImportTest, ClipHandlersStayOnTheClipsPlacement) {
  struct SCase {
    const char* name;
    int version;
    Handlers handlers;
    // The placement's clip events in the re-export: the script's handlers,
    // then the ones kept as read.
    std::vector<DWORD> written;
  } cases[] = {
      {"load and enterFrame", 6, {{0x1, "load"}, {0x2, "enterFrame"}}, {0x1, 0x2}},
      // The player runs initialize and construct before the clip's first
      // frame and unload when the third root frame removes it; the script
      // has no event for them.
      {"initialize, construct and unload",
       7,
       {{0x200, "initialize"}, {0x40000, "construct"}, {0x1, "load"}, {0x4, "unload"}},
       {0x1, 0x200, 0x40000, 0x4}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedServices<> services;
    kovrin::test::TempDir dir;
    // The clip's first frame and the root's frames trace too, so that the
    // run shows the order of handlers and frame scripts around them.
    const Bytes movie = swftest::Movie(
        c.version, 3,
        Join({Square(1, 10, 20, 100),
              Sprite(2, 2,
                     Join({Place(1, 1, 0, 0), DoAction(TraceOf("clip frame 1")), ShowFrame(),
                           DoAction(TraceOf("clip frame 2")), ShowFrame(), End()})),
              PlaceWithHandlers(1, 2, c.handlers), DoAction(TraceOf("root frame 1")), ShowFrame(),
              DoAction(TraceOf("root frame 2")), ShowFrame(), Remove(1), DoAction(TraceOf("root frame 3")),
              ShowFrame(), End()}));
    const std::string path = dir.File("handlers.swf");
    kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));

    CDorvoDoc doc;
    ASSERT_NO_FATAL_FAILURE(OpenForeignMovie(doc, path));
    std::vector<BYTE> again;
    CString error;
    ASSERT_TRUE(CompileMovieToSwf(*doc.GetDocObj(), CString::FromUtf8(dir.File("out.swf")), again, &error))
        << error.ToUtf8();
    swftest::CheckProducedSwf(swftest::Bytes(again.begin(), again.end()),
                              std::string("SwfActionImportTest.ClipHandlersStayOnTheClipsPlacement-v") +
                                  std::to_string(c.version));

    // The re-export traces as the original over its frames.
    const std::vector<uint8_t> original(movie.begin(), movie.end()), exported(again.begin(), again.end());
    const std::vector<std::string> want = playertest::TracesOver(original, 4);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(playertest::TracesOver(exported, 4), want);

    // The clip's placement carries the handlers, and nothing else takes a
    // depth inside the clip.
    CSwfFile file;
    ASSERT_TRUE(file.OpenMemory(again.data(), again.size(), CString(u"out.swf")));
    const CPlaceObject* clip = nullptr;
    for (const CFrame::Entry& e : file.GetRootSprite()->GetFrames()[0]->GetDisplayList())
      if (e && !e->GetClipEventFlags().empty()) clip = e.get();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetClipEventFlags(), c.written);
    auto* sprite = DYNAMIC_DOWNCAST(CDefineSprite, file.GetCharacterMap().Lookup(clip->GetCharacterId()));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetFrames()[0]->GetDisplayList().size(), 1u);

    // Saved and opened again, the movie exports the same bytes: the
    // handlers kept as read are saved with the clip.
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(dir.File("movie.qmv")), &error)) << error.ToUtf8();
    CDorvoDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(CString::FromUtf8(dir.File("movie.qmv")), &error)) << error.ToUtf8();
    std::vector<BYTE> afterLoad;
    ASSERT_TRUE(CompileMovieToSwf(*loaded.GetDocObj(), CString::FromUtf8(dir.File("out.swf")), afterLoad, &error))
        << error.ToUtf8();
    EXPECT_EQ(afterLoad, again);
  }
}

// PlaceObject2 of a character with a ratio, as authoring tools number each
// placement so that players tell its instances apart.
Bytes PlaceWithRatio(int depth, int id, int ratio) {
  Bytes body = {0x02 | 0x04 | 0x10};
  Put16(body, unsigned(depth));
  Put16(body, unsigned(id));
  Append(body, Translation(0, 0));
  Put16(body, unsigned(ratio));
  Bytes tag;
  PutTag(tag, 26, body);
  return tag;
}

// A frame's action tags around its placements and removals, and tags of
// one frame that leave values on the stack: the re-export traces as the
// original in the order the player runs them.
TEST(SwfActionImportTest, FrameScriptsKeepTheirPlaceAroundTheFramesChanges) {
  // Push "left" and leave it; a Trace with nothing pushed.
  const Bytes leaveText = {0x96, 0x06, 0x00, 0x00, 'l', 'e', 'f', 't', 0x00};
  const Bytes traceNothing = {0x26};
  // GotoFrame 2 (index 1), then Stop.
  const Bytes goBackToFrame2 = {0x81, 0x02, 0x00, 0x01, 0x00, 0x07};
  // A clip whose first frame traces, and a second frame past its count.
  const Bytes clip = Sprite(2, 1,
                            Join({Place(1, 1, 0, 0), DoAction(TraceOf("clip frame 1")), ShowFrame(),
                                  DoAction(TraceOf("clip frame 2")), ShowFrame(), End()}));
  struct SCase {
    const char* name;
    int version;
    Bytes frames;  // the root's tags after the definitions
    std::vector<std::string> want;
  } cases[] = {
      {"actions before and after a new clip",
       6,
       Join({DoAction(TraceOf("before")), Place(1, 2, 0, 0), DoAction(TraceOf("after")), ShowFrame(),
             DoAction({0x07}), ShowFrame(), End()}),
       {"before", "clip frame 1", "after"}},
      {"a removal, actions, then a new clip",
       6,
       Join({Place(1, 2, 0, 0), ShowFrame(), Remove(1), DoAction(TraceOf("root frame 2")), Place(2, 2, 0, 0),
             DoAction({0x07}), ShowFrame(), End()}),
       {"clip frame 1", "root frame 2", "clip frame 1"}},
      {"actions after a removal run after the clip's unload",
       7,
       Join({PlaceWithHandlers(1, 2, {{0x4, "unload"}}), ShowFrame(), Remove(1), DoAction(TraceOf("root frame 2")),
             DoAction({0x07}), ShowFrame(), End()}),
       {"clip frame 1", "unload", "root frame 2"}},
      {"a clip removed and placed again is another instance, made anew on a rewind",
       6,
       Join({ShowFrame(), PlaceWithRatio(1, 2, 1), ShowFrame(), Remove(1), ShowFrame(), PlaceWithRatio(1, 2, 3),
             ShowFrame(), DoAction(goBackToFrame2), ShowFrame(), End()}),
       {"clip frame 1", "clip frame 1", "clip frame 1"}},
      {"a clip removed and placed again in one frame unloads and loads",
       7,
       Join({PlaceWithHandlers(1, 2, {{0x4, "unload"}}), ShowFrame(), Remove(1),
             PlaceWithHandlers(1, 2, {{0x4, "unload"}}), DoAction({0x07}), ShowFrame(), End()}),
       {"clip frame 1", "unload", "clip frame 1"}},
      {"each action tag starts with an empty stack",
       6,
       Join({DoAction(leaveText), DoAction(traceNothing), DoAction({0x07}), ShowFrame(), End()}),
       {"undefined"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedServices<> services;
    kovrin::test::TempDir dir;
    const Bytes movie = swftest::Movie(c.version, 5, Join({Square(1, 10, 20, 100), clip, c.frames}));
    const std::string path = dir.File("order.swf");
    kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));
    const std::vector<uint8_t> original(movie.begin(), movie.end());
    ASSERT_EQ(playertest::TracesOver(original, 6), c.want);

    std::vector<BYTE> again;
    ASSERT_NO_FATAL_FAILURE(ReexportForeignBytes(
        path, dir, "SwfActionImportTest.FrameScriptsKeepTheirPlace-" + std::to_string(&c - cases), again));
    EXPECT_EQ(playertest::TracesOver(std::vector<uint8_t>(again.begin(), again.end()), 6), c.want);
  }
}

// A movie of one frame running `actions` (then Stop) traces `want`, and so
// does its re-export, whose bytes `again` receives.
void ExpectOneFrameScriptTracesAlike(int version, const Bytes& actions, const std::vector<std::string>& want,
                                     const std::string& artifact, std::vector<BYTE>& again) {
  ScopedServices<> services;
  kovrin::test::TempDir dir;
  const Bytes movie =
      swftest::Movie(version, 5, Join({DoAction(Join({actions, {SwfAction::kStop}})), ShowFrame(), End()}));
  const std::string path = dir.File("script.swf");
  kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));
  ASSERT_EQ(playertest::TracesOver(std::vector<uint8_t>(movie.begin(), movie.end()), 2), want);
  ASSERT_NO_FATAL_FAILURE(ReexportForeignBytes(path, dir, artifact, again));
  EXPECT_EQ(playertest::TracesOver(std::vector<uint8_t>(again.begin(), again.end()), 2), want);
}

// Whether some action list of the file holds the codes in a row.
bool HasCodeRun(const std::vector<BYTE>& swf, const std::vector<int>& run) {
  CSwfFile file;
  if (!file.OpenMemory(swf.data(), swf.size(), CString(u"again.swf"))) return false;
  bool found = false;
  file.ForEachActionList([&](const CActionRecords& records) {
    std::vector<int> codes;
    for (const CActionRecord& r : records) codes.push_back(r.code);
    found = found || std::search(codes.begin(), codes.end(), run.begin(), run.end()) != codes.end();
  });
  return found;
}

// A step adds one to a value as a number: a variable holding the text "5"
// steps to 6 (where "5"+1 joins to "51"). The re-export traces as the
// original, and a variable stepped in place is stepped by the same action.
TEST(SwfActionImportTest, SteppedTextsStayNumbersInTheReexport) {
  namespace A = SwfAction;
  // x = "5" + "": a text, as a field's or a loaded variable's value is.
  const Bytes setX = Join({PushTexts({"x", "5", ""}), {A::kAdd2, A::kSetVariable}});
  const Bytes readX = Join({PushTexts({"x"}), {A::kGetVariable}});
  const Bytes traceX = Join({readX, {A::kTrace}});
  // o = new Object(); o.n = "5"
  const Bytes makeO = Join({PushTexts({"o"}), {A::kPush, 5, 0, 7, 0, 0, 0, 0}, PushTexts({"Object"}),
                            {A::kNewObject, A::kSetVariable}, PushTexts({"o"}), {A::kGetVariable},
                            PushTexts({"n", "5", ""}), {A::kAdd2, A::kSetMember}});
  const Bytes readO = Join({PushTexts({"o"}), {A::kGetVariable}});
  struct SCase {
    const char* name;
    Bytes actions;
    std::vector<std::string> want;
    std::vector<int> steps;  // codes the re-export holds in a row
  } cases[] = {
      {"x++", Join({setX, PushTexts({"x"}), readX, {A::kIncrement, A::kSetVariable}, traceX}), {"6"},
       {A::kGetVariable, A::kIncrement, A::kSetVariable}},
      {"x--", Join({setX, PushTexts({"x"}), readX, {A::kDecrement, A::kSetVariable}, traceX}), {"4"},
       {A::kGetVariable, A::kDecrement, A::kSetVariable}},
      {"o.n++",
       Join({makeO, readO, PushTexts({"n"}), readO, PushTexts({"n"}),
             {A::kGetMember, A::kIncrement, A::kSetMember}, readO, PushTexts({"n"}), {A::kGetMember, A::kTrace}}),
       {"6"}, {A::kGetMember, A::kIncrement, A::kSetMember}},
      {"y = x step", Join({setX, PushTexts({"y"}), readX, {A::kIncrement, A::kSetVariable}, PushTexts({"y"}),
                           {A::kGetVariable, A::kTrace}}),
       {"6"}, {A::kGetVariable, A::kToNumber, A::kIncrement, A::kSetVariable}},
      {"trace(x++)", Join({setX, readX, PushTexts({"x"}), readX, {A::kIncrement, A::kSetVariable, A::kTrace}, traceX}),
       {"5", "6"}, {A::kIncrement, A::kSetVariable}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> again;
    ASSERT_NO_FATAL_FAILURE(ExpectOneFrameScriptTracesAlike(
        6, c.actions, c.want, "SwfActionImportTest.SteppedTexts-" + std::to_string(&c - cases), again));
    EXPECT_TRUE(HasCodeRun(again, c.steps));
  }
}

// From SWF 5 a pushed text stays a text in the re-export, also one that
// reads as a number: it joins, compares as a text and says "string" to
// typeof; an action that converts it still gets the number. Before SWF 5
// every value is a text and numbers are pushed so.
TEST(SwfActionImportTest, PushedTextsStayTextsInTheReexport) {
  namespace A = SwfAction;
  const Bytes pushOne = {A::kPush, 5, 0, 7, 1, 0, 0, 0};
  struct SCase {
    const char* name;
    int version;
    Bytes actions;
    std::string want;
  } cases[] = {
      {"\"5\"+1", 6, Join({PushTexts({"5"}), pushOne, {A::kAdd2, A::kTrace}}), "51"},
      {"typeof", 6, Join({PushTexts({"x", "5"}), {A::kSetVariable}, PushTexts({"x"}), {A::kGetVariable, A::kTypeOf, A::kTrace}}),
       "string"},
      {"\"10\"<\"9\"", 6, Join({PushTexts({"10", "9"}), {A::kLess2, A::kTrace}}), "true"},
      {"\"7\"-1", 6, Join({PushTexts({"7"}), pushOne, {A::kSubtract, A::kTrace}}), "6"},
      {"SWF 4 sum", 4, Join({PushTexts({"5", "1"}), {A::kAdd, A::kTrace}}), "6"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> again;
    ASSERT_NO_FATAL_FAILURE(ExpectOneFrameScriptTracesAlike(
        c.version, c.actions, {c.want}, "SwfActionImportTest.PushedTexts-" + std::to_string(&c - cases), again));
  }
}

// A function that keeps its parameter p in a register finds another p by
// name: eval("p") and a read of "p" give the timeline's p, the register
// the argument. The re-export's function keeps p as a variable, which
// lookups by name would find, so it plays the same only under another name.
TEST(SwfActionImportTest, AParameterKeptInARegisterStaysHiddenFromLookupsByName) {
  namespace A = SwfAction;
  const Bytes body = Join({PushTexts({"p", ""}), {A::kAdd2, A::kGetVariable, A::kTrace}, PushTexts({"p"}),
                           {A::kGetVariable, A::kTrace}, {A::kPush, 2, 0, 4, 1, A::kTrace}});
  // function f(p) of the second form: two registers, p in register 1.
  Bytes header = {'f', 0};
  Put16(header, 1);
  Append(header, {2, 0, 0, 1, 'p', 0});
  Put16(header, unsigned(body.size()));
  Bytes function = {A::kDefineFunction2};
  Put16(function, unsigned(header.size()));
  Append(function, header);
  const Bytes actions = Join({function, body, PushTexts({"p", "timeline"}), {A::kSetVariable}, PushTexts({"arg"}),
                              {A::kPush, 5, 0, 7, 1, 0, 0, 0}, PushTexts({"f"}), {A::kCallFunction, A::kPop}});
  std::vector<BYTE> again;
  ExpectOneFrameScriptTracesAlike(7, actions, {"timeline", "timeline", "arg"}, "SwfActionImportTest.RegisterParameter",
                                  again);
}

}  // namespace

}  // namespace swf_action_import_test
