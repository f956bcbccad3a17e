// A message sink for the player's tests that keeps the trace lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/player.h"
#include "player/player_messages.h"

namespace playertest {

class TraceLines : public SPlayerMessageSink {
 public:
  void Trace(std::string_view text) override { lines.emplace_back(text); }
  void Report(std::string_view, bool, bool) override {}
  std::vector<std::string> lines;
};

// The same, as one text of lines each ended by a line feed (as the
// reference player's output files hold them).
class TraceText : public SPlayerMessageSink {
 public:
  void Trace(std::string_view text) override {
    out.append(text.data(), text.size());
    out.push_back('\n');
  }
  void Report(std::string_view, bool, bool) override {}
  std::string out;
};

// The traces of a SWF file run in the player for `frames` frames on its
// virtual clock (the first frame is shown on loading); looping when asked.
inline std::vector<std::string> TracesOver(const std::vector<uint8_t>& swf, int frames, bool loop = false) {
  NativePlayerWnd p;
  TraceLines sink;
  p.SetMessageSink(&sink);
  p.UseVirtualClock();
  if (loop) p.SetLoop(true);
  p.LoadMovieFromMemory(swf.data(), swf.size());
  for (int f = 1; f < frames; ++f) p.DoVirtualFrame();
  return sink.lines;
}

}  // namespace playertest
