// Clips seen from scripts: copies, named children read as members, and
// variable paths through clips and plain objects.
#include <gtest/gtest.h>

#include "player/player.h"
#include "player/script_engine.h"
#include "support/player_actions.h"
#include "support/player_movie.h"
#include "support/player_traces.h"

using namespace playertest;

namespace {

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
  NativePlayerWnd p;
  TraceLines c;
  p.SetMessageSink(&c);
  const std::vector<uint8_t> swf = m.Bytes(frames);
  p.LoadMovieFromMemory(swf.data(), swf.size());
  for (int f = 1; f < frames; ++f) p.DoFrame();
  return c.lines;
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
