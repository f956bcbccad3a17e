// A compiled movie played in the built-in player on a 100 x 100 pixel stage
// and a clock of its own: frames step on demand, the mouse acts in stage
// pixels, and the traces are kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/dorvo_doc.h"
#include "movie_compile.h"
#include "platform/services.h"
#include "platform/types.h"
#include "player/player.h"
#include "support/artifacts.h"
#include "support/player_traces.h"

namespace kovrin::test {

class TPlayedMovie {
 public:
  explicit TPlayedMovie(const std::vector<BYTE>& swf) : m_pixels(100 * 100, 0) {
    m_target.bits = m_pixels.data();
    m_target.width = m_target.height = m_target.stride = 100;
    m_player.SetClientRect({0, 100, 0, 100});
    m_player.target = &m_target;
    m_player.UseVirtualClock();
    m_player.SetMessageSink(&m_sink);
    loaded = m_player.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf");
    m_player.SetZoomRect(0, 0, 2000, 2000);
    m_player.RenderArea({0, 100, 0, 100});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) m_player.DoVirtualFrame();
  }
  void Click(int x, int y) {
    m_player.MouseMove(x, y);
    m_player.MouseDown(x, y);
    m_player.MouseUp(x, y);
  }
  void Move(int x, int y) { m_player.MouseMove(x, y); }
  const std::string& Trace() const { return m_sink.out; }
  bool loaded = false;

 private:
  std::vector<uint32_t> m_pixels;
  SPlayerTarget m_target;
  NativePlayerWnd m_player;
  playertest::TraceText m_sink;
};

// A test on an empty movie of 100 x 100 pixels that keeps its traces, in a
// document of its own, with services that answer as a user would not.
class TSmallMovieTest : public ::testing::Test {
 protected:
  static CDocObj& NewMovie(CDorvoDoc& doc) {
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    Clear(root);
    return root;
  }
  // Empties the movie and gives it the small stage and the SWF `version`.
  static void Clear(CDocObj& root, int version = 6) {
    root.ClearMovie();
    root.SetSwfVersion(version);
    root.SetCompressSwf(0);
    root.SetStageSize(100, 100);
    root.SetIncludeTracing(1);
  }
  // The movie compiled; also written to the artifacts under `name`.
  std::vector<BYTE> CompileAndKeep(const char* name) {
    std::vector<BYTE> swf = Compile(root);
    WriteArtifact(".swf", std::vector<unsigned char>(swf.begin(), swf.end()), name);
    return swf;
  }
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj& root = NewMovie(doc);
};

}  // namespace kovrin::test
