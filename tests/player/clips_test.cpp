// Clips seen from scripts: copies, named children read as members, and
// variable paths through clips and plain objects.
#include <gtest/gtest.h>

#include "player/player.h"
#include "player/script_engine.h"
#include "support/player_actions.h"
#include "support/player_movie.h"

using namespace playertest;

namespace {

class ClipTraceSink : public SPlayerMessageSink {
 public:
  void Trace(std::string_view text) override { lines.emplace_back(text); }
  void Report(std::string_view, bool, bool) override {}
  std::vector<std::string> lines;
};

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
  ClipTraceSink c;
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
