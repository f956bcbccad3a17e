// The handlers a timeline gives a sprite's placement (onClipEvent): when
// each event runs, on which timeline, and what a malformed record does.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "player/player.h"
#include "support/player_actions.h"
#include "support/player_clip_actions.h"
#include "support/player_movie.h"
#include "support/player_traces.h"

using namespace playertest;

namespace {

using Handler = ClipHandler;

// A movie whose root traces "root 1" and then places sprite 1 (it traces
// "clip 1" in its first frame and plays `clipFrames` frames) as "mc" with
// the handlers; frame 3 removes it, frame 4 stops.
std::vector<uint8_t> MovieWithHandlers(const std::vector<Handler>& handlers, int version = 6, int overrun = 0) {
  Movie clip;
  clip.Tag(12, TraceOf("clip 1").Bytes(), true).ShowFrame().ShowFrame();
  Movie m(version);
  m.Sprite(1, clip, 2);
  m.Tag(12, TraceOf("root 1").Bytes(), true);
  m.Tag(26, PlaceWithHandlers(1, 1, "mc", handlers, version, overrun), true).ShowFrame();
  m.ShowFrame();
  m.Remove(1).ShowFrame();
  Actions stop;
  stop.Op(0x07);
  m.Tag(12, stop.Bytes(), true).ShowFrame();
  return m.Bytes(4);
}

// The traces of each frame, one string per frame ("a|b|").
std::vector<std::string> TracesByFrame(const std::vector<uint8_t>& swf, int frames,
                                       void (*input)(NativePlayerWnd&) = nullptr) {
  NativePlayerWnd p;
  TraceLines t;
  p.SetMessageSink(&t);
  p.UseVirtualClock();
  p.LoadMovieFromMemory(swf.data(), swf.size());
  std::vector<std::string> out;
  size_t seen = 0;
  auto take = [&] {
    std::string s;
    for (; seen < t.lines.size(); ++seen) s += t.lines[seen] + "|";
    out.push_back(s);
  };
  take();
  if (input) {
    input(p);
    take();
  }
  for (int f = 1; f < frames; ++f) {
    p.DoFrame();
    take();
  }
  return out;
}

}  // namespace

TEST(ClipEvents, EachEventRunsAtItsTimeOnTheClipsTimeline) {
  const std::vector<Handler> all = {
      {kClipEventLoad, "load"},          {kClipEventEnterFrame, "enter"},
      {kClipEventUnload, "unload"},      {kClipEventInitialize, "initialize"},
      {kClipEventConstruct, "construct"},
  };
  // Initialisation before the clip's first frame, load after it; enterFrame
  // from the next frame on, before the clip's own frame actions; unload
  // when the timeline takes the clip away.
  EXPECT_EQ(TracesByFrame(MovieWithHandlers(all), 4),
            (std::vector<std::string>{"root 1|initialize|construct|clip 1|load|", "enter|", "unload|", ""}));
  // SWF 5's 16-bit flags hold load, enterFrame and unload.
  const std::vector<Handler> swf5 = {{kClipEventLoad, "load"}, {kClipEventEnterFrame | kClipEventUnload, "either"}};
  EXPECT_EQ(TracesByFrame(MovieWithHandlers(swf5, 5), 4),
            (std::vector<std::string>{"root 1|clip 1|load|", "either|", "either|", ""}));
}

TEST(ClipEvents, AHandlerRunsAsTheClipsOwnScript) {
  // _name in a load handler is the clip's name.
  Actions name;
  name.PushString("_name").Op(0x1C).Trace();
  BitWriter b;
  b.U8(0x02 | 0x04 | 0x20 | 0x80).U16(1).U16(1).Matrix().Str("mc");
  const std::vector<uint8_t> code = name.Bytes();
  b.U16(0).U32(kClipEventLoad).U32(kClipEventLoad).U32(uint32_t(code.size())).Raw(code).U32(0);
  Movie clip;
  clip.ShowFrame();
  Movie m(6);
  m.Sprite(1, clip, 1).Tag(26, b.Bytes(), true).ShowFrame();
  EXPECT_EQ(TracesByFrame(m.Bytes(1), 1), (std::vector<std::string>{"mc|"}));
}

TEST(ClipEvents, MouseAndKeyHandlersRunWhenTheHostPassesTheEvent) {
  const std::vector<Handler> input = {
      {kClipEventMouseDown, "down"}, {kClipEventMouseUp, "up"},
      {kClipEventKeyDown, "key"},    {kClipEventKeyPress, "left", 1},
      {kClipEventKeyPress, "a", 'a'}, {kClipEventKeyPress, "b", 'b'},
      {kClipEventKeyUp, "let go"},
  };
  const std::vector<std::string> frames = TracesByFrame(MovieWithHandlers(input), 1, [](NativePlayerWnd& p) {
    p.MouseDown(5, 5);
    p.MouseUp(5, 5);
    p.KeyDown(kKeyLeft, false, false);
    p.CharInput(u'a');
    p.KeyUp(kKeyLeft, false);
    // A key held with Control is a command's, not the movie's.
    p.KeyDown('C', false, true);
    p.KeyUp('C', true);
  });
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], "down|up|key|left|a|let go|");
}

TEST(ClipEvents, ACopyOfAClipHandlesItsEventsToo) {
  // duplicateMovieClip("mc", "copy", 2) in the root's second frame.
  Movie clip;
  clip.ShowFrame();
  Movie m(6);
  m.Sprite(1, clip, 1);
  m.Tag(26, PlaceWithHandlers(1, 1, "mc", {{kClipEventLoad, "load"}}, 6), true).ShowFrame();
  Actions copy;
  copy.PushString("mc").PushString("copy").PushInt(2).Op(0x24);
  Actions stop;
  stop.Op(0x07);
  m.Tag(12, copy.Bytes(), true).Tag(12, stop.Bytes(), true).ShowFrame();
  EXPECT_EQ(TracesByFrame(m.Bytes(2), 2), (std::vector<std::string>{"load|", "load|"}));
}

TEST(ClipEvents, MalformedRecordsGiveTheClipNoHandlers) {
  // The last record claims more bytes than the tag holds: the clip is
  // placed and plays, with no handler at all.
  const std::vector<Handler> handlers = {{kClipEventLoad, "load"}, {kClipEventEnterFrame, "enter"}};
  EXPECT_EQ(TracesByFrame(MovieWithHandlers(handlers, 6, 1000), 3),
            (std::vector<std::string>{"root 1|clip 1|", "", ""}));
}
