// A movie of scenes and movie clips compiled into SWF: its frames, frame
// labels, the clips' DefineSprites shared when identical, the placements
// with their names, and the same bytes from a saved and reloaded movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../swf/swf_test_util.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "player/player.h"
#include "support/artifacts.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "movie_compile.h"

namespace movie_timeline_test {

namespace {

using kovrin::test::TempDir;

using kovrin::test::AddClip;

using kovrin::test::AddScene;

// Two scenes: the first a label scene holding a clip with a clip inside,
// the second two clips of identical content.
void BuildMovie(CDocObj& root) {
  root.ClearMovie();
  root.SetSwfVersion(6);
  root.SetCompressSwf(0);
  root.SetStopAtEnd(1);
  CSceneObj* intro = AddScene(root, u"Intro");
  intro->SetLabelScene(true);
  CSpriteObj* outer = AddClip(*intro, u"outer");
  AddClip(*outer, u"inner");
  CSceneObj* main = AddScene(root, u"Main");
  AddClip(*main, u"left");
  AddClip(*main, u"right");
}

using kovrin::test::Compile;

TEST(MovieTimelineTest, ScenesAndClipsCompileIntoFrames) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  BuildMovie(*doc.GetDocObj());
  const std::vector<BYTE> swf = Compile(*doc.GetDocObj());
  swftest::CheckProducedSwf(swf);

  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"movie.swf")));
  EXPECT_EQ(file.GetFrameCount(), 2);
  CDefineSprite* root = file.GetRootSprite();
  ASSERT_EQ(root->GetFrames().size(), 2u);
  // The label scene's frame carries its name.
  CString label;
  bool anchor = true;
  ASSERT_FALSE(root->GetFrames()[0]->GetActions().empty());
  EXPECT_TRUE(ParseFrameLabelRecord(root->GetFrames()[0]->GetActions()[0], label, anchor));
  EXPECT_EQ(label, CString(u"Intro"));
  EXPECT_FALSE(anchor);

  // Frame 1 shows the outer clip; frame 2 the two clips of the second
  // scene, which share one definition.
  const auto& first = root->GetFrames()[0]->GetDisplayList();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(static_cast<CPlaceObject2*>(first[0].get())->GetName(), CString(u"outer"));
  const CCharacter* outer = file.GetCharacterMap().Lookup(first[0]->GetCharacterId());
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->GetCode(), 39);
  const auto* outerSprite = static_cast<const CDefineSprite*>(outer);
  ASSERT_EQ(outerSprite->GetFrames().size(), 1u);
  ASSERT_EQ(outerSprite->GetFrames()[0]->GetDisplayList().size(), 1u);
  EXPECT_EQ(static_cast<CPlaceObject2*>(outerSprite->GetFrames()[0]->GetDisplayList()[0].get())->GetName(), CString(u"inner"));

  const auto& second = root->GetFrames()[1]->GetDisplayList();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0]->GetCharacterId(), second[1]->GetCharacterId());
  EXPECT_NE(second[0]->GetDepth(), second[1]->GetDepth());
  // The movie stops at its last frame.
  const CActionRecords& actions = root->GetFrames()[1]->GetActions();
  EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [](const CActionRecord& r) { return r.code == 0x07; }));

  // The built-in player plays it through.
  NativePlayerWnd player;
  player.SetClientRect({0, 100, 0, 100});
  ASSERT_TRUE(player.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf"));
  for (int i = 0; i < 4; ++i) player.DoFrame();
  EXPECT_EQ(player.rootLevel.currentFrame, 1);
}

TEST(MovieTimelineTest, SavedAndReloadedMovieCompilesToTheSameBytes) {
  ScopedServices<> services;
  TempDir dir;
  const CString path = CString::FromUtf8(dir.File("movie.qmv"));
  std::vector<BYTE> before;
  {
    CDorvoDoc doc;
    doc.OnNewDocument();
    BuildMovie(*doc.GetDocObj());
    ASSERT_TRUE(doc.OnSaveDocument(path));
    before = Compile(*doc.GetDocObj());
    EXPECT_EQ(Compile(*doc.GetDocObj()), before) << "a second compile of the same movie";
  }
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(dir.File("movie.qmv")));
  CDorvoDoc loaded;
  CString error;
  ASSERT_TRUE(loaded.OnOpenDocument(path, &error)) << error.ToUtf8();
  EXPECT_EQ(Compile(*loaded.GetDocObj()), before);
}

TEST(MovieTimelineTest, PreloadModeOfSymbolSceneAndMovie) {
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  CSceneObj* scene = AddScene(root, u"Scene");
  CSpriteObj* clip = AddClip(*scene, u"clip");
  struct Case {
    int own, scene, movie, expected;
  };
  // 4 inherits: from the scene, else from the movie.
  const Case cases[] = {{1, 2, 3, 1}, {4, 2, 3, 2}, {4, 4, 3, 3}, {4, 4, 0, 0}, {0, 2, 3, 0}};
  for (const Case& c : cases) {
    clip->SetPreloadMode(c.own);
    scene->SetPreloadMode(c.scene);
    root.SetPreloadContent(c.movie);
    EXPECT_EQ(clip->GetPreloadMode(), c.expected) << c.own << " " << c.scene << " " << c.movie;
  }
}

TEST(MovieTimelineTest, EmptyScenesLinkageAndLaterFrames) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  root.SetCompressSwf(0);
  AddScene(root, u"Empty");
  CSceneObj* scene = AddScene(root, u"Main");
  CSpriteObj* clip = AddClip(*scene, u"clip");
  clip->SetAssetEnabled(true);
  clip->SetAssetName(CString(u"Linked"));
  // An empty scene inside the movie compiles to no frame; the linkage name
  // is exported from SWF 5 on.
  for (int version : {4, 6}) {
    root.SetSwfVersion(version);
    const std::vector<BYTE> swf = Compile(root);
    swftest::CheckProducedSwf(swf, "MovieTimelineTest.EmptyScenesLinkageAndLaterFrames.v" + std::to_string(version));
    CSwfFile file;
    ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"movie.swf")));
    EXPECT_EQ(file.GetFrameCount(), 1);
    const std::string bytes(swf.begin(), swf.end());
    EXPECT_EQ(bytes.find("Linked") != std::string::npos, version >= 5) << version;
  }

  // A frame before the scene's first frame writes nothing.
  CSwf writer;
  scene->SetSwfFrame(10);
  const LONG before = writer.GetPosition();
  EXPECT_TRUE(scene->WriteTimeline(&writer, nullptr, 3, false, 1, 1, false, -1, -1, true));
  EXPECT_EQ(writer.GetPosition(), before);
}

TEST(MovieTimelineTest, LongerClipsStopAtTheirEnd) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  root.SetCompressSwf(0);
  root.SetSwfVersion(6);
  CSceneObj* scene = AddScene(root, u"Main");
  CSpriteObj* clip = AddClip(*scene, u"clip");
  clip->SetStopAtEnd(true);
  const std::vector<BYTE> swf = Compile(root);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"movie.swf")));
  const auto& placed = file.GetRootSprite()->GetFrames()[0]->GetDisplayList();
  ASSERT_EQ(placed.size(), 1u);
  const auto* sprite = static_cast<const CDefineSprite*>(file.GetCharacterMap().Lookup(placed[0]->GetCharacterId()));
  ASSERT_NE(sprite, nullptr);
  // A one-frame clip carries no Stop.
  ASSERT_EQ(sprite->GetFrames().size(), 1u);
  EXPECT_TRUE(sprite->GetFrames()[0]->GetActions().empty());
}

}  // namespace

}  // namespace movie_timeline_test
