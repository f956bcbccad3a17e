// A movie's event handlers as the built-in player runs the compiled movie:
// a symbol's load and enter-frame handlers share the symbol's own timeline
// from frame to frame, and a clip's press handler runs to its end after a
// goto in it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "movie_compile.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/player_messages.h"
#include "support/artifacts.h"
#include "support/player_traces.h"

namespace movie_events_play_test {

namespace {

struct SMovie : kovrin::test::SVersionMovie {
  using SVersionMovie::SVersionMovie;
  // A clip named "clip" showing a 100-pixel square at the stage's corner.
  CSpriteObj* AddClip() {
    auto* clip = new CSpriteObj(scene);
    scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    clip->SetTargetable(true);
    CSymbolObj* square = CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 2000, 2000), CColor(0, 0, 255), CString(u"r"));
    EXPECT_NE(square, nullptr);
    if (square) clip->AddChildTail(square);
    return clip;
  }
  std::vector<uint8_t> Compile(const std::string& artifact) {
    const std::vector<BYTE> swf = kovrin::test::Compile(*doc.GetDocObj());
    kovrin::test::WriteArtifact(".swf", std::vector<unsigned char>(swf.begin(), swf.end()), artifact);
    return std::vector<uint8_t>(swf.begin(), swf.end());
  }
};

// The movie played for `frames` frames; `input` runs after the third.
std::vector<std::string> Play(const std::vector<uint8_t>& swf, int frames,
                              const std::function<void(NativePlayerWnd&)>& input = nullptr) {
  NativePlayerWnd p;
  playertest::TraceLines sink;
  p.SetMessageSink(&sink);
  p.UseVirtualClock();
  p.SetLoop(true);
  p.SetClientRect({0, 550, 0, 400});
  p.LoadMovieFromMemory(swf.data(), swf.size());
  for (int f = 1; f < frames; ++f) {
    p.DoVirtualFrame();
    if (f == 3 && input) input(p);
  }
  return sink.lines;
}

}  // namespace

TEST(MovieEventsPlay, LoadAndEnterFrameHandlersShareTheirSymbolsTimeline) {
  // The load handler sets n on the symbol's timeline and each enter-frame
  // handler counts it up there: the count goes on over the frames (the
  // loop frame of the generated events clip ran on the events clip itself,
  // where n does not exist).
  const char16_t* const script =
      u"onSelfEvent (load) {\n  n = 0;\n}\nonSelfEvent (enterFrame) {\n  n++;\n  trace(_target + \" \" + n);\n}\n";
  struct Case {
    bool inClip;
    int version;
    std::string prefix;  // the target the lines name
  };
  const Case cases[] = {{false, 6, "/ "}, {false, 8, "/ "}, {true, 6, "/clip "}, {true, 5, "/clip "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inClip ? "clip" : "scene") + " SWF " + std::to_string(c.version));
    SMovie m(c.version);
    CSymbolObj* owner = c.inClip ? static_cast<CSymbolObj*>(m.AddClip()) : m.scene;
    ASSERT_TRUE(owner->SetScriptText(CString(script), false));
    const std::vector<std::string> lines =
        Play(m.Compile(std::string("MovieEventsPlay.") + (c.inClip ? "clip-" : "scene-") + std::to_string(c.version)), 8);
    ASSERT_GE(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], c.prefix + std::to_string(i + 1));
  }
}

TEST(MovieEventsPlay, APressHandlerRunsOnAfterAGotoPastTheEnd) {
  // on (press) { gotoAndPlay(5); trace("pressed"); } on a clip of a
  // one-frame movie: the handler runs on the clip's parent, whose goto
  // past its end stays on its last frame, and the trace after it runs.
  for (int version : {6, 8}) {
    SCOPED_TRACE(version);
    SMovie m(version);
    CSpriteObj* clip = m.AddClip();
    ASSERT_TRUE(clip->SetScriptText(CString(u"on (press) {\n  gotoAndPlay(5);\n  trace(\"pressed\");\n}\n"), false));
    const std::vector<std::string> lines =
        Play(m.Compile("MovieEventsPlay.press-" + std::to_string(version)), 6, [](NativePlayerWnd& p) {
          p.MouseMove(50, 50);
          p.MouseDown(50, 50);
          p.MouseUp(50, 50);
        });
    EXPECT_EQ(lines, (std::vector<std::string>{"pressed"}));
  }
}

}  // namespace movie_events_play_test
