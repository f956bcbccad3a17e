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

}  // namespace playertest
