// A message sink for the player's tests that keeps the trace lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "player/player.h"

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

}  // namespace playertest
