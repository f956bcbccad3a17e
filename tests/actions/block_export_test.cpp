// Frame tests of another scene in a movie's frame script, compiled with the
// movie and run in the built-in player: the scene form of the frame-loaded
// block names a scene that the compiler finds in the movie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixtures.h"
#include "action_player.h"
#include "actions/target_blocks.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "events/event_fixtures.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TEventFrontEnd;

class SceneBlockExport : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->ClearMovie();
    root->SetStageSize(200, 150);
    root->SetSwfVersion(6);
    root->SetCompressSwf(0);
    root->SetIncludeTracing(1);
    for (const char16_t* name : {u"Scene 1", u"Scene 2"}) {
      auto* scene = new CSceneObj(root);
      root->AddChildTail(scene);
      scene->SetName(CString(name));
      scenes.push_back(scene);
    }
  }

  // The first frame's traces of the movie whose first scene's frame 1 runs
  // `block`.
  std::string RunFirstFrame(const CActionObj& block, const std::string& artifact) {
    scenes[0]->SetScriptText(CString(u"onFrame (1) {\n") + block.GetIndentedScriptText(1) + u"\n}\n", false);
    std::vector<BYTE> swf;
    CString error;
    if (!CompileMovieToSwf(*root, CString(u"/tmp/scene_blocks.swf"), swf, &error)) return "error: " + error.ToUtf8();
    kovrin::test::WriteArtifact(".swf", swf, artifact);
    NativePlayerWnd player;
    kovrin::test::TActionTraces sink;
    player.SetMessageSink(&sink);
    if (!player.LoadMovieFromBytes(swf.data(), swf.size(), "file:///tmp/scene_blocks.swf")) return "not loaded";
    return sink.out;
  }

  ScopedServices<> services;
  TEventFrontEnd frontEnd;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  std::vector<CSceneObj*> scenes;
};

TEST_F(SceneBlockExport, FrameLoadedInANamedOrRelativeSceneRuns) {
  struct Case {
    const char* what;
    const char16_t* scene;
    int mode;
    const char16_t* frame;
    const char* artifact;
  };
  const Case cases[] = {
      {"named scene", u"Scene 2", CActionIfFrameLoaded::kFrameNumber, u"1", "SceneBlockExport.Named"},
      {"next scene", u"<next scene>", CActionIfFrameLoaded::kFrameNumber, u"1", "SceneBlockExport.Next"},
      // The markers the scene menu of the frame dialogs offers.
      {"current scene", u"<current scene>", CActionIfFrameLoaded::kFrameNumber, u"1", "SceneBlockExport.Current"},
      {"first scene", u"<First Scene>", CActionIfFrameLoaded::kFrameNumber, u"1", "SceneBlockExport.First"},
      {"last scene", u"<last scene>", CActionIfFrameLoaded::kFrameNumber, u"1", "SceneBlockExport.Last"},
      {"relative frame in the own timeline", u"Scene 2", CActionIfFrameLoaded::kRelativeFrame, u"0",
       "SceneBlockExport.Relative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CActionIfFrameLoaded loaded(nullptr, c.mode, CString(c.scene), CString(c.frame));
    loaded.AddChildTail(new kovrin::test::TStatementAction(CString(u"trace(\"loaded\");")));
    EXPECT_EQ(RunFirstFrame(loaded, c.artifact), "loaded");
  }
}

}  // namespace
