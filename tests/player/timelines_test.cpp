// The running timelines: every one steps once a frame, however many there
// are, and removing clips takes them off the list.
#include <gtest/gtest.h>

#include <map>

#include "player/level.h"
#include "player/player.h"
#include "support/player_movie.h"

using namespace playertest;

namespace {

// The number of running clip timelines (the root's aside) at each current
// frame.
std::map<int, int> FramesOfClips(const NativePlayerWnd& p) {
  std::map<int, int> frames;
  for (const SSpriteThread* t = p.display.threads; t; t = t->nextThread)
    if (t != &p.rootLevel) ++frames[t->currentFrame];
  return frames;
}

}  // namespace

TEST(Timelines, ManyClipsStepOnceEachAndLeaveWithTheirClip) {
  struct Case {
    const char* what;
    std::vector<uint8_t> swf;
    int clips;       // sprite timelines while placed
    int leaves;      // of them, three-frame ones
    int frames;      // DoFrame calls while the clips are placed
    int removedAt;   // DoFrame calls until they are removed
  };
  // 15 levels: 32,768 leaves under 32,767 inner clips.
  const Case cases[] = {
      {"a tree of nested clips", NestedClipsMovie(15, 6, 6), (1 << 16) - 1, 1 << 15, 4, 5},
      {"many placements", ManyPlacementsMovie(60000), 60000, 60000, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NativePlayerWnd p;
    p.SetLoop(true);
    p.LoadMovieFromMemory(c.swf.data(), c.swf.size());
    int frame = 0;
    for (; frame < c.frames; ++frame) p.DoFrame();
    // The leaves went round their three frames in step: none was skipped or
    // stepped twice. One-frame inner clips stay on their frame.
    const std::map<int, int> want = c.clips == c.leaves ? std::map<int, int>{{c.frames % 3, c.leaves}}
                                                        : std::map<int, int>{{0, c.clips - c.leaves},
                                                                             {c.frames % 3, c.leaves}};
    EXPECT_EQ(FramesOfClips(p), want);
    for (; frame < c.removedAt; ++frame) p.DoFrame();
    // Only the root's own timeline is left.
    ASSERT_NE(p.display.threads, nullptr);
    EXPECT_EQ(p.display.threads->nextThread, nullptr);
    EXPECT_EQ(p.display.threads, static_cast<SSpriteThread*>(&p.rootLevel));
  }
}
