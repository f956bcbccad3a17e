// Scenes and clips that take clicks without any script of the user: a
// scene that advances to the next one or opens a link when clicked, and a
// clip whose frame labels name button states. The movie is compiled and
// played, and the mouse does what the user would.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "support/artifacts.h"
#include "movie_compile.h"
#include "played_movie.h"
#include "support/player_traces.h"

namespace movie_scene_buttons_test {

namespace {

using kovrin::test::AddScene;
using kovrin::test::Compile;

using kovrin::test::TPlayedMovie;

class SceneButtons : public kovrin::test::TSmallMovieTest {};

// Clicking a scene that advances goes on to the next scene; the last
// scene goes back to the first; a background scene takes no click.
TEST_F(SceneButtons, AClickAdvancesToTheNextScene) {
  struct Case {
    const char* name;
    bool advanceFirst, advanceSecond, backgroundFirst;
    int clicks;
    const char* trace;
  };
  const Case cases[] = {
      {"first scene advances", true, false, false, 1, "one\ntwo\n"},
      {"no click action", false, false, false, 1, "one\n"},
      {"last scene goes back to the first", true, true, false, 2, "one\ntwo\none\n"},
      {"background scene", true, false, true, 1, "one\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(root);
    CSceneObj* one = AddScene(root, u"One");
    one->SetScriptText(CString(u"onFrame (1) {\n  trace(\"one\");\n  stop();\n}\n"), false);
    one->SetClickAdvance(c.advanceFirst);
    if (c.backgroundFirst) one->SetBackgroundScene(true);
    CSceneObj* two = AddScene(root, u"Two");
    two->SetScriptText(CString(u"onFrame (1) {\n  trace(\"two\");\n  stop();\n}\n"), false);
    two->SetClickAdvance(c.advanceSecond);
    const std::vector<BYTE> swf = CompileAndKeep("SceneButtons.AClickAdvancesToTheNextScene");
    TPlayedMovie movie(swf);
    ASSERT_TRUE(movie.loaded);
    movie.Frames(1);
    for (int i = 0; i < c.clicks; ++i) {
      movie.Click(50, 50);
      movie.Frames(2);
    }
    EXPECT_EQ(movie.Trace(), c.trace);
  }
}

// A scene with a link opens it when clicked: the button's condition record
// carries the address and the window.
TEST_F(SceneButtons, AClickOnASceneWithALinkGetsTheAddress) {
  CSceneObj* scene = AddScene(root, u"Linked");
  scene->SetClickLinkUrl(CString(u"http://example.com/next"));
  scene->SetClickLinkFrame(CString(u"_blank"));
  const std::vector<BYTE> swf = CompileAndKeep("SceneButtons.AClickOnASceneWithALinkGetsTheAddress");
  const std::string bytes(swf.begin(), swf.end());
  // GetURL: the address and the window, each ended by a zero.
  const std::string getUrl = std::string("http://example.com/next") + '\0' + "_blank" + '\0';
  EXPECT_NE(bytes.find(getUrl), std::string::npos);
}

// A clip with the frame labels of button states gets a button whose
// condition records go to those labels.
TEST_F(SceneButtons, AClipWithStateLabelsActsAsAButton) {
  CSceneObj* scene = AddScene(root, u"Main");
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  CSymbolObj* shape = CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 1000, 1000), CColor(0, 0, 255), CString(u"r"));
  ASSERT_NE(shape, nullptr);
  clip->AddChildTail(shape);
  clip->SetScriptText(CString(u"onFrame (1) {\n  setLabel(\"_up\");\n  stop();\n}\n"
                              u"onFrame (2) {\n  setLabel(\"_over\");\n  stop();\n}\n"),
                      false);
  EXPECT_TRUE(clip->ActsAsButton(nullptr));
  const std::vector<BYTE> swf = CompileAndKeep("SceneButtons.AClipWithStateLabelsActsAsAButton");
  const std::string bytes(swf.begin(), swf.end());
  // Push "_over" and GotoFrame2 without play, on the roll-over and on the
  // over-to-idle transitions; "_down" has no frame and no record.
  const std::string toOver = std::string("\x96\x07\x00\x00_over\x00\x9f\x01\x00\x00", 11);
  size_t records = 0;
  for (size_t at = bytes.find(toOver); at != std::string::npos; at = bytes.find(toOver, at + 1)) ++records;
  EXPECT_EQ(records, 2u);
  EXPECT_EQ(bytes.find(std::string("_down\x00", 6)), std::string::npos);
  // A clip without those labels is no button.
  auto* plain = new CSpriteObj(scene);
  scene->AddChildTail(plain);
  plain->SetScriptText(CString(u"onFrame (1) {\n  setLabel(\"start\");\n}\n"), false);
  EXPECT_FALSE(plain->ActsAsButton(nullptr));
}

}  // namespace

}  // namespace movie_scene_buttons_test
