// A foreign movie's sprite initialisations (DoInitAction) survive opening
// and exporting again: each becomes an initialisation event of its frame
// ("onFrame (n, initClip)"), in the order of the file's tags, and is written
// back as initialisation actions that the player runs once, before the
// frame's own actions, however often the frame is played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "movie_compile.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "support/artifacts.h"
#include "support/player_actions.h"
#include "support/player_movie.h"
#include "support/player_traces.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"

namespace swf_init_actions_test {

namespace {

using playertest::Actions;

std::vector<uint8_t> TraceCode(const std::string& text) {
  Actions a;
  a.PushString(text).Trace();
  std::vector<uint8_t> bytes = a.Bytes();
  bytes.push_back(0);
  return bytes;
}

std::vector<uint8_t> InitTag(int sprite, const std::string& text) {
  std::vector<uint8_t> body = {uint8_t(sprite), uint8_t(sprite >> 8)};
  const std::vector<uint8_t> code = TraceCode(text);
  body.insert(body.end(), code.begin(), code.end());
  return body;
}

std::vector<std::string> Play(const std::vector<uint8_t>& swf, int frames) {
  return playertest::TracesOver(swf, frames, true);
}

// For each frame of the file's main timeline, the sprite ids of its
// initialisation actions in tag order.
std::vector<std::vector<LONG>> InitSpritesByFrame(const std::string& path) {
  CSwfFile file;
  std::vector<std::vector<LONG>> out;
  if (!file.Open(CString::FromUtf8(path)) || !file.GetRootSprite()) return out;
  for (const CFrame* frame : file.GetRootSprite()->GetFrames()) out.push_back(frame ? frame->GetInitActionOrder() : std::vector<LONG>());
  return out;
}

}  // namespace

TEST(SwfInitActions, RunOnceBeforeTheFrameAfterReexport) {
  // Frame 1 initialises sprite 5, then sprite 3 (the tags' order, not the
  // ids'), then traces "frame 1"; frame 2 initialises sprite 5 again (which
  // never runs) and traces "frame 2". The movie loops.
  playertest::Movie empty;
  playertest::Movie m(8);
  m.Sprite(5, empty, 1).Sprite(3, empty, 1);
  m.Tag(12, TraceCode("frame 1")).Tag(59, InitTag(5, "five")).Tag(59, InitTag(3, "three")).ShowFrame();
  m.Tag(59, InitTag(5, "five again")).Tag(12, TraceCode("frame 2")).ShowFrame();
  const std::vector<uint8_t> original = m.Bytes(2);
  const std::vector<std::string> want = {"five", "three", "frame 1", "frame 2", "frame 1", "frame 2"};
  ASSERT_EQ(Play(original, 4), want);

  kovrin::test::TempDir dir;
  const std::string in = dir.File("init.swf");
  kovrin::test::WriteFileText(in, std::string_view(reinterpret_cast<const char*>(original.data()), original.size()));
  ScopedAppProfile profile;
  ScopedServices<> services;
  services->headless = true;
  CDocObj::SetInteractive(false);
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CString error;
  ASSERT_TRUE(doc.OpenForeignFile(CString::FromUtf8(in), &error)) << error.ToUtf8();

  // The script: one initialisation event per sprite in tag order; the later
  // initialisation of sprite 5 is left out, as it never runs.
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, doc.GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetScriptText().ToUtf8(),
            "onFrame (1, initClip) {\ntrace(\"five\");\n}\n"
            "onFrame (1, initClip) {\ntrace(\"three\");\n}\n"
            "onFrame (1) {\ntrace(\"frame 1\");\n}\n"
            "onFrame (2) {\ntrace(\"frame 2\");\n}\n");

  std::vector<BYTE> again;
  const std::string out = dir.File("again.swf");
  ASSERT_TRUE(CompileMovieToSwf(*doc.GetDocObj(), CString::FromUtf8(out), again, &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".swf", std::vector<unsigned char>(again.begin(), again.end()), "SwfInitActions.again");
  kovrin::test::WriteFileText(out, std::string_view(reinterpret_cast<const char*>(again.data()), again.size()));
  const std::vector<std::vector<LONG>> init = InitSpritesByFrame(out);
  ASSERT_EQ(init.size(), 2u);
  EXPECT_EQ(init[0].size(), 2u) << "each initialisation keeps a block of its own";
  EXPECT_TRUE(init[1].empty());
  EXPECT_EQ(Play(std::vector<uint8_t>(again.begin(), again.end()), 4), want);
}

// Written by hand: on the main timeline an initialisation event runs once,
// before the frame's own script, however often the movie loops back to its
// frame; inside a movie clip (whose timeline has no initialisation blocks)
// it leads the frame's actions.
TEST(SwfInitActions, AnAuthoredInitialisationRunsFirstAndOnceOnTheMainTimeline) {
  ScopedAppProfile profile;
  ScopedServices<> services;
  services->headless = true;
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  root.SetSwfVersion(6);
  root.SetIncludeTracing(1);
  CSceneObj* scene = kovrin::test::AddScene(root, u"Scene 1");
  ASSERT_TRUE(scene->SetScriptText(CString(u"onFrame (1) {\ntrace(\"frame 1\");\n}\n"
                                           u"onFrame (1, initClip) {\ntrace(\"init\");\n}\n"
                                           u"onFrame (2) {\ntrace(\"frame 2\");\n}\n"),
                                   false));
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  ASSERT_TRUE(clip->SetScriptText(CString(u"onFrame (1) {\ntrace(\"clip\");\nstop();\n}\n"
                                          u"onFrame (1, initClip) {\ntrace(\"clip init\");\n}\n"),
                                  false));
  const std::vector<BYTE> swf = kovrin::test::Compile(root);
  ASSERT_FALSE(swf.empty());
  kovrin::test::WriteArtifact(".swf", std::vector<unsigned char>(swf.begin(), swf.end()), "SwfInitActions.authored");
  EXPECT_EQ(Play(std::vector<uint8_t>(swf.begin(), swf.end()), 4),
            (std::vector<std::string>{"init", "frame 1", "clip init", "clip", "frame 2", "frame 1", "frame 2"}));
}

}  // namespace swf_init_actions_test
