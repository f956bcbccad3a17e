// Clips seen from scripts: copies, named children read as members, and
// variable paths through clips and plain objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "player/player.h"
#include "player/script_engine.h"
#include "support/player_actions.h"
#include "support/player_movie.h"
#include "support/player_traces.h"

using namespace playertest;

namespace {

// The traces of `m` (of `frames` frames) played for `runs` further frames.
std::vector<std::string> TracesOf(const Movie& m, int frames, int runs = 0) {
  NativePlayerWnd p;
  TraceLines t;
  p.SetMessageSink(&t);
  const std::vector<uint8_t> swf = m.Bytes(frames);
  p.LoadMovieFromMemory(swf.data(), swf.size());
  for (int f = 0; f < runs; ++f) p.DoFrame();
  return t.lines;
}

// A movie whose root places the one-frame clip "mc" (holding the clip
// "child") at depth 1 and runs `a` in its first frame; the traces of
// `frames` frames.
std::vector<std::string> RunWithClips(const Actions& a, int frames = 1, int version = 6) {
  Movie inner;
  inner.ShowFrame();
  Movie outer;
  outer.Place(1, 1, 0, 0, 0x10000, 0x10000, 0, "child").ShowFrame();
  Movie m(version);
  m.Sprite(1, inner, 1).Sprite(2, outer, 1).Place(1, 2, 0, 0, 0x10000, 0x10000, 0, "mc");
  m.Tag(12, a.Bytes(), true).ShowFrame();
  for (int f = 1; f < frames; ++f) m.ShowFrame();
  return TracesOf(m, frames, frames - 1);
}

constexpr int kClipNameProperty = 13;

Actions& TraceClipName(Actions& a, const char* target) {
  return a.PushString(target).PushInt(kClipNameProperty).Op(0x22).Trace();
}

}  // namespace

TEST(Clips, ACopyIntoItsSourcesDepthReplacesTheSource) {
  // duplicateMovieClip("mc", "copy", 1): the copy takes the place of the
  // source, which is gone before the copy is made.
  Actions a;
  a.PushString("mc").PushString("copy").PushInt(1).Op(0x24);
  TraceClipName(a, "copy");
  TraceClipName(a, "mc");
  EXPECT_EQ(RunWithClips(a, 2), (std::vector<std::string>{"copy", "undefined"}));
}

TEST(Clips, AClipCopiedIntoItsOwnDepthByItsOwnScriptRunsOnSafely) {
  // The clip "mc" copies itself into its own depth from its own frame
  // script, then goes on running: the script's timeline is gone, so the
  // rest of the list reads nothing of it (a sanitizer build catches a read
  // of the freed clip). The SWF 4 action and the clip method alike.
  struct Case {
    const char* name;
    std::function<void(Actions&)> copy;
  };
  const Case cases[] = {
      {"action", [](Actions& a) { a.PushString("").PushString("copy").PushInt(1).Op(0x24); }},
      {"method",
       [](Actions& a) {
         a.PushInt(1 - 16384).PushString("copy").PushInt(2).PushString("this").Op(0x1C);
         a.PushString("duplicateMovieClip").Op(0x52).Op(0x17);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The copy runs the same script: only the first run copies.
    Actions inside;
    inside.PushString("before").Trace();
    inside.PushString("/:done").Op(0x1C).Branch(0x9D, "skip");
    inside.PushString("/:done").PushInt(1).Op(0x1D);
    c.copy(inside);
    inside.PushString("v").PushString("set").Op(0x1D);
    inside.PushString("v").Op(0x1C).Trace();
    inside.PushString("after").Trace();
    inside.Label("skip");
    Movie inner;
    inner.Tag(12, inside.Bytes(), true).ShowFrame();
    Movie m(6);
    m.Sprite(1, inner, 1).Place(1, 1, 0, 0, 0x10000, 0x10000, 0, "mc").ShowFrame();
    Actions root;
    TraceClipName(root, "copy");
    m.Tag(12, root.Bytes(), true).ShowFrame();
    NativePlayerWnd p;
    TraceLines t;
    p.SetMessageSink(&t);
    const std::vector<uint8_t> swf = m.Bytes(2);
    p.LoadMovieFromMemory(swf.data(), swf.size());
    for (int f = 0; f < 3; ++f) p.DoFrame();
    std::string all;
    for (const std::string& l : t.lines) all += l + "|";
    ASSERT_FALSE(t.lines.empty());
    EXPECT_EQ(t.lines.front(), "before");
    EXPECT_NE(std::find(t.lines.begin(), t.lines.end(), "copy"), t.lines.end()) << all;
  }
}

TEST(Clips, NamedChildrenAreMembersOfTheirClip) {
  // _root.mc, mc.child, and mc.child._parent.child read as members.
  Actions a;
  a.PushString("_root").Op(0x1C).PushString("mc").Op(0x4E).Trace();
  a.PushString("mc").Op(0x1C).PushString("child").Op(0x4E).Trace();
  a.PushString("mc").Op(0x1C).PushString("child").Op(0x4E).PushString("_parent").Op(0x4E).PushString("child").Op(0x4E);
  a.Trace();
  // A variable of the clip comes before a child of that name.
  a.PushString("mc").Op(0x1C).PushString("child").PushString("a variable").Op(0x4F);
  a.PushString("mc").Op(0x1C).PushString("child").Op(0x4E).Trace();
  EXPECT_EQ(RunWithClips(a), (std::vector<std::string>{"_level0.mc", "_level0.mc.child", "_level0.mc.child",
                                                       "a variable"}));
}

TEST(Clips, VariablePathsThroughAPlainObjectReachItsMembers) {
  // x = "root"; obj = {x: "own"}: "obj:x" and "obj.x" are the object's x,
  // and deleting "obj:x" leaves the timeline's x alone.
  Actions a;
  a.PushString("x").PushString("root").Op(0x1D);
  a.PushString("obj").PushString("x").PushString("own").PushInt(1).Op(0x43).Op(0x1D);
  a.PushString("obj:x").Op(0x1C).Trace();
  a.PushString("obj.x").Op(0x1C).Trace();
  a.PushString("obj:x").Op(0x3B).Trace();
  a.PushString("obj:x").Op(0x1C).Trace();
  a.PushString("x").Op(0x1C).Trace();
  // A target part that names nothing reads nothing.
  a.PushString("nothing:x").Op(0x1C).Trace();
  EXPECT_EQ(RunWithClips(a), (std::vector<std::string>{"own", "own", "true", "undefined", "root", "undefined"}));
}

TEST(Clips, TwoDotsAsATargetNameTheParentInEitherNotation) {
  // tellTarget("..") { trace(_name); } in the clip "child" inside "mc",
  // in SWF 4 (slash paths) and SWF 6 (dot paths).
  for (int version : {4, 6}) {
    SCOPED_TRACE(version);
    Actions a;
    a.Record(0x8B, {'.', '.', 0});
    a.PushString("").PushInt(kClipNameProperty).Op(0x22).Trace();
    a.Record(0x8B, {0});
    Movie inner;
    inner.Tag(12, a.Bytes(), true).ShowFrame();
    Movie outer;
    outer.Place(1, 1, 0, 0, 0x10000, 0x10000, 0, "child").ShowFrame();
    Movie m(version);
    m.Sprite(1, inner, 1).Sprite(2, outer, 1).Place(1, 2, 0, 0, 0x10000, 0x10000, 0, "mc").ShowFrame();
    NativePlayerWnd p;
    TraceLines t;
    p.SetMessageSink(&t);
    const std::vector<uint8_t> swf = m.Bytes(1);
    p.LoadMovieFromMemory(swf.data(), swf.size());
    EXPECT_EQ(t.lines, (std::vector<std::string>{"mc"}));
  }
}

TEST(Clips, ATextFieldAScriptCreatesIsPlacedAndSizedInPixels) {
  // _root.createTextField("t", 1, 10.7, 20, -30, 40): whole pixels, a
  // negative size reaching back from the place; the field is the result
  // from SWF 8 on, and its size is set, not scaled.
  for (int version : {6, 8}) {
    SCOPED_TRACE(version);
    Actions a;
    a.PushInt(40).PushInt(-30).PushInt(20).PushDouble(10.7).PushInt(1).PushString("t").PushInt(6);
    a.PushString("_root").Op(0x1C).PushString("createTextField").Op(0x52).Trace();
    for (const char* p : {"t._x", "t._y", "t._width", "t._height"}) a.PushString(p).Op(0x1C).Trace();
    a.PushString("t").Op(0x1C).PushString("_height").PushDouble(3.94).Op(0x4F);
    a.PushString("t._height").Op(0x1C).Trace();
    const std::string made = version >= 8 ? "_level0.t" : "undefined";
    EXPECT_EQ(RunWithClips(a, 1, version), (std::vector<std::string>{made, "10", "20", "30", "40", "3.9"}));
  }
}

TEST(Clips, ATextFieldAScriptCreatesHasItsTextAndHtmlMembers) {
  // t.html = true; t.htmlText = markup: the text is the markup's plain
  // text and htmlText reads back as paragraph and font markup; htmlText +=
  // more appends in the closed paragraph's line (a <br> breaks it); t.text
  // = plain replaces it and outlasts the next frame; the flags and length
  // read back.
  for (int version : {6, 8}) {
    SCOPED_TRACE(version);
    Actions a;
    a.PushInt(40).PushInt(100).PushInt(0).PushInt(0).PushInt(1).PushString("t").PushInt(6);
    a.PushString("_root").Op(0x1C).PushString("createTextField").Op(0x52).Op(0x17);
    auto set = [&](const char* member, auto value) {
      a.PushString("t").Op(0x1C).PushString(member);
      value();
      a.Op(0x4F);
    };
    auto trace = [&](const char* path) { a.PushString(path).Op(0x1C).Trace(); };
    trace("t.html");
    set("html", [&] { a.PushBool(true); });
    set("htmlText", [&] { a.PushString("<p>a <b>b</b> &amp; &lt;c&gt;</p>"); });
    trace("t.text");
    trace("t.htmlText");
    set("htmlText", [&] { a.PushString("t.htmlText").Op(0x1C).PushString("<br>d&#233;").Op(0x47); });
    trace("t.text");
    set("text", [&] { a.PushString("plain"); });
    trace("t.length");
    trace("t.variable");
    trace("t.multiline");
    trace("t.type");
    EXPECT_EQ(RunWithClips(a, 1, version),
              (std::vector<std::string>{"false", "a b & <c>",
                                        "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"18\" COLOR=\"#000000\" "
                                        "LETTERSPACING=\"0\" KERNING=\"0\">a <B>b</B> &amp; &lt;c&gt;</FONT></P>",
                                        "a b & <c>\rd\xC3\xA9", "5", "null", "false", "dynamic"}));
  }
}

TEST(Clips, AnAutoSizedEmptyFieldKeepsItsGutterAndItsAnchor) {
  // A field of 1 x 1 pixels without text: autoSize sizes it to the 2-pixel
  // gutters (4 x 4), from its left edge, its right edge (moving 3 to the
  // left) or its middle; "none" and unknown modes leave it.
  struct Case {
    const char* mode;
    std::vector<std::string> traced;
  };
  const Case cases[] = {
      {"none", {"none", "0", "1", "1", "0", "0"}},       {"bogus", {"none", "0", "1", "1", "0", "0"}},
      {"left", {"left", "0", "4", "4", "0", "0"}},       {"right", {"right", "-3", "4", "4", "0", "0"}},
      {"center", {"center", "-1.5", "4", "4", "0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Actions a;
    a.PushInt(1).PushInt(1).PushInt(0).PushInt(0).PushInt(1).PushString("t").PushInt(6);
    a.PushString("_root").Op(0x1C).PushString("createTextField").Op(0x52).Op(0x17);
    a.PushString("t").Op(0x1C).PushString("autoSize").PushString(c.mode).Op(0x4F);
    a.PushString("t").Op(0x1C).PushString("text").PushString("").Op(0x4F);
    for (const char* p : {"t.autoSize", "t._x", "t._width", "t._height", "t.textWidth", "t.textHeight"})
      a.PushString(p).Op(0x1C).Trace();
    EXPECT_EQ(RunWithClips(a, 1, 8), c.traced);
  }
}

TEST(Clips, ATextFieldAScriptMadeRemovesItself) {
  // t.removeTextField(): the name no longer finds it, and a new field of
  // the same name at another depth is the one found.
  Actions a;
  auto make = [&](int depth, int x) {
    a.PushInt(1).PushInt(1).PushInt(0).PushInt(x).PushInt(depth).PushString("t").PushInt(6);
    a.PushString("_root").Op(0x1C).PushString("createTextField").Op(0x52).Op(0x17);
  };
  make(1, 7);
  a.PushInt(0).PushString("t").Op(0x1C).PushString("removeTextField").Op(0x52).Op(0x17);
  a.PushString("t").Op(0x1C).Trace();
  make(2, 9);
  a.PushString("t._x").Op(0x1C).Trace();
  EXPECT_EQ(RunWithClips(a, 1, 8), (std::vector<std::string>{"undefined", "9"}));
}

TEST(Clips, ARegisteredClassConstructsTheClipsOfItsLinkageName) {
  // Sprite 1 is exported as "Box". Frame 1 defines Box (its constructor
  // traces "made" and the clip's name) with a method hello, registers it
  // (true), registers an unexported name (false), attaches b1 and calls
  // its method, then copies b1 twice. Frame 2 places b2 from the timeline
  // and calls its method.
  auto nameOfThis = [](Actions& a) { a.PushString("this").Op(0x1C).PushString("_name").Op(0x4E); };
  Actions made;
  made.PushString("made ");
  nameOfThis(made);
  made.Op(0x47).Trace();
  Actions hello;
  hello.PushString("hello ");
  nameOfThis(hello);
  hello.Op(0x47).Trace();
  auto callMethod = [](Actions& a, const char* object, const char* method) {
    a.PushInt(0).PushString(object).Op(0x1C).PushString(method).Op(0x52).Op(0x17);
  };
  Actions first;
  first.Function("Box", {}, made);
  first.PushString("Box").Op(0x1C).PushString("prototype").Op(0x4E).PushString("hello").Function("", {}, hello).Op(0x4F);
  for (const char* linkage : {"Box", "Nope"}) {
    first.PushString("Box").Op(0x1C).PushString(linkage).PushInt(2).PushString("Object").Op(0x1C);
    first.PushString("registerClass").Op(0x52).Trace();
  }
  first.PushInt(1).PushString("b1").PushString("Box").PushInt(3).PushString("_root").Op(0x1C);
  first.PushString("attachMovie").Op(0x52).Op(0x17);
  callMethod(first, "b1", "hello");
  // Copies are constructed before the copying returns, by the method and
  // by the action.
  first.PushInt(5).PushString("b3").PushInt(2).PushString("b1").Op(0x1C).PushString("duplicateMovieClip");
  first.Op(0x52).Op(0x17);
  first.PushString("copied").Trace();
  first.PushString("b1").PushString("b4").PushInt(6).Op(0x24);
  first.PushString("cloned").Trace();
  Actions second;
  callMethod(second, "b2", "hello");
  second.Op(0x07);
  Movie box;
  box.ShowFrame();
  Movie m(6);
  m.Sprite(1, box, 1).Tag(56, {1, 0, 1, 0, 'B', 'o', 'x', 0});
  m.Tag(12, first.Bytes()).ShowFrame();
  m.Place(2, 1, 0, 0, 0x10000, 0x10000, 0, "b2").Tag(12, second.Bytes()).ShowFrame();
  EXPECT_EQ(playertest::TracesOver(m.Bytes(2), 3),
            (std::vector<std::string>{"true", "false", "made b1", "hello b1", "made b3", "copied", "made b4", "cloned",
                                      "made b2", "hello b2"}));
}

TEST(Clips, AClipRemovedWhileItsActionsRunFinishesThem) {
  // The clip's frame actions move the root to its second frame, which
  // removes the clip: the rest of the clip's list still runs (its names
  // now from the root), then the root's second frame's actions.
  Actions clip;
  std::vector<uint8_t> root{'_', 'r', 'o', 'o', 't', 0};
  clip.Record(0x8B, root).Record(0x81, {1, 0}).Record(0x8B, {0});
  clip.PushString("rest of the clip's list").Trace();
  clip.PushString("_root._currentframe").Op(0x1C).Trace();
  Movie inner;
  inner.Tag(12, clip.Bytes(), true).ShowFrame();
  Actions second;
  second.PushString("root frame 2").Trace();
  Movie m(6);
  m.Sprite(3, inner, 1).Place(1, 3, 0, 0, 0x10000, 0x10000, 0, "mc").ShowFrame();
  m.Remove(1).Tag(12, second.Bytes(), true).ShowFrame();
  NativePlayerWnd p;
  TraceLines c;
  p.SetMessageSink(&c);
  const std::vector<uint8_t> swf = m.Bytes(2);
  p.LoadMovieFromMemory(swf.data(), swf.size());
  EXPECT_EQ(c.lines, (std::vector<std::string>{"rest of the clip's list", "2", "root frame 2"}));
}

TEST(Clips, ATurnedClipMeasuresItsContentAsPlacedAndItsOwnBoxExactly) {
  // Two clips show the same box: "a" places a shape drawn from (0, 0) at
  // its origin, "b" a shape drawn around its centre moved to the same
  // place. Turned and scaled alike, they measure alike (a child's box is
  // carried into its clip's space as a box, the move added exactly), and
  // getBounds() of a turned clip is its content's own box, unrounded.
  const std::vector<FillStyle> fill{Solid(0xFF0000FF)};
  ShapeRecords corner, centred;
  corner.Rect(0, 0, 1001, 2003);
  centred.Rect(-500, -1001, 501, 1002);
  Movie a, b;
  a.Place(1, 1, 0, 0).ShowFrame();
  b.Place(1, 2, 500, 1001).ShowFrame();
  Movie m(8);
  m.Shape(1, 2, fill, {}, corner, 0, 1001, 0, 2003).Shape(2, 2, fill, {}, centred, -500, 501, -1001, 1002);
  m.Sprite(3, a, 1).Sprite(4, b, 1);
  m.Place(1, 3, 2000, 2000, 0x10000, 0x10000, 0, "a").Place(2, 4, 2000, 2000, 0x10000, 0x10000, 0, "b");
  Actions s;
  for (const char* clip : {"a", "b"}) {
    // _rotation, _xscale and _yscale as the scripts of real movies set them.
    s.PushString(clip).PushInt(10).PushInt(-333).Op(0x23);
    s.PushString(clip).PushInt(2).PushInt(-321).Op(0x23);
    s.PushString(clip).PushInt(3).PushInt(123).Op(0x23);
  }
  for (const char* clip : {"a", "b"}) {
    for (const char* p : {"._width", "._height"}) s.PushString(std::string(clip) + p).Op(0x1C).Trace();
    for (const char* k : {"xMin", "xMax", "yMin", "yMax"})
      s.PushInt(0).PushString(clip).Op(0x1C).PushString("getBounds").Op(0x52).PushString(k).Op(0x4E).Trace();
  }
  m.Tag(12, s.Bytes(), true).ShowFrame();
  const std::vector<std::string> lines = TracesOf(m, 1);
  ASSERT_EQ(lines.size(), 12u);
  const std::vector<std::string> own{"0", "50.05", "0", "100.15"};
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 6), own);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()), own);
  EXPECT_EQ(lines[0], lines[6]);
  EXPECT_EQ(lines[1], lines[7]);
}

TEST(Clips, AGotoCalledByNameInATellTargetOfAMissingClipMovesTheRootAsTheGotoActionDoes) {
  // The clip "mc" (two frames) stops and runs
  // tellTarget("missing") { gotoAndPlay(2); } in both forms: the goto
  // action and the call by name of later scripts. Names resolve from the
  // root movie there, so both send the root, not the clip, to frame 2.
  for (bool call : {false, true}) {
    SCOPED_TRACE(call ? "call" : "action");
    Actions clip;
    clip.Op(0x07).Record(0x8B, {'m', 'i', 's', 's', 'i', 'n', 'g', 0});
    if (call) {
      clip.PushInt(2).PushInt(1).PushString("gotoAndPlay").Op(0x3D).Op(0x17);
    } else {
      clip.PushInt(2).Record(0x9F, {1});
    }
    clip.Record(0x8B, {0});
    Actions clipSecond;
    clipSecond.PushString("clip frame 2").Trace();
    Movie inner;
    inner.Tag(12, clip.Bytes(), true).ShowFrame().Tag(12, clipSecond.Bytes(), true).ShowFrame();
    Actions first, second;
    first.Op(0x07);
    second.PushString("root frame 2").Trace().Op(0x07);
    Movie m(8);
    m.Sprite(1, inner, 2).Place(1, 1, 0, 0, 0x10000, 0x10000, 0, "mc");
    m.Tag(12, first.Bytes(), true).ShowFrame().Tag(12, second.Bytes(), true).ShowFrame();
    EXPECT_EQ(TracesOf(m, 2, 3), (std::vector<std::string>{"root frame 2"}));
  }
}

TEST(Clips, AHitTestOfAPointOutsideTheNumbersIsFalse) {
  // hitTest(x, y, shapeFlag) with coordinates no twip can hold: not a number
  // lies nowhere, and a huge one is held to the stage's range.
  const double nan = std::nan("");
  const std::vector<std::pair<double, double>> points = {{nan, nan}, {nan, 0}, {1e300, -1e300}, {-1e12, 5}};
  for (const bool shapeFlag : {false, true}) {
    Actions a;
    for (const auto& [x, y] : points) {
      a.PushBool(shapeFlag).PushDouble(y).PushDouble(x).PushInt(3);
      a.PushString("mc").Op(0x1C).PushString("hitTest").Op(0x52).Trace();
    }
    EXPECT_EQ(RunWithClips(a), (std::vector<std::string>(points.size(), "false"))) << shapeFlag;
  }
}
