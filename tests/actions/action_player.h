// Action texts compiled into a one-frame movie and run by the built-in
// player, for the tests of what the actions do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "script/compiler/compile_script.h"
#include "support/artifacts.h"

namespace kovrin::test {

class TActionTraces : public SPlayerMessageSink {
 public:
  void Trace(std::string_view text) override {
    if (!out.empty()) out += '|';
    out += std::string(text);
  }
  void Report(std::string_view, bool, bool) override {}
  std::string out;
};

// What the script traced, joined by "|"; "compile error: ..." when it does
// not compile. The movie is kept as a test artifact under `name`.
inline std::string RunActionScript(const CString& text, int version, const std::string& name) {
  std::vector<BYTE> code;
  if (!CompileScriptActions(text, version, code)) return "compile error: " + text.ToUtf8();
  const std::vector<BYTE> movie = BuildScriptMovie(version, code);
  WriteArtifact(".swf", movie, name + "_v" + std::to_string(version));
  NativePlayerWnd player;
  TActionTraces sink;
  player.SetMessageSink(&sink);
  if (!player.LoadMovieFromBytes(movie.data(), movie.size(), "file:///tmp/" + name + ".swf")) return "not loaded";
  return sink.out;
}

}  // namespace kovrin::test
