// What the action dialogs offer to pick from in a real movie: the target
// paths of the clips a script can address (relative paths level by level,
// "_parent" up the chain, "_root" and the background scene's clips), the
// frame labels of the timeline a target names, the script's functions, the
// scenes and the library's sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "actions/action_suggestions.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/button_obj.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/video_files.h"
#include "support/named_children.h"

namespace action_suggestions_test {
namespace {

using test_support::AddNamedChild;
using test_support::Utf8List;

// A movie of two scenes:
//   Background (a background scene): bg { deep }
//   Main (labelled):                 a { b { c }, btn }, other { x }
// with frame labels in Main and in a, and two functions in b's script.
class ActionSuggestions : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->ClearMovie();
    background = AddNamedChild<CSceneObj>(root, u"Background");
    background->SetBackgroundScene(true);
    AddNamedChild<CSpriteObj>(AddNamedChild<CSpriteObj>(background, u"bg"), u"deep");
    main = AddNamedChild<CSceneObj>(root, u"Main");
    main->SetLabelScene(true);
    a = AddNamedChild<CSpriteObj>(main, u"a");
    b = AddNamedChild<CSpriteObj>(a, u"b");
    AddNamedChild<CSpriteObj>(b, u"c");
    AddNamedChild<CButtonObj>(a, u"btn");
    AddNamedChild<CSpriteObj>(AddNamedChild<CSpriteObj>(main, u"other"), u"x");
    ASSERT_TRUE(main->SetScriptText(CString(u"onFrame (1) {\n  setLabel(\"intro\");\n}\n"), false));
    ASSERT_TRUE(a->SetScriptText(CString(u"onFrame (2) {\n  setLabel(\"a2\");\n}\n"), false));
    ASSERT_TRUE(b->SetScriptText(
        CString(u"function move(dx, dy) {\n}\nonFrame (1) {\n  move(1, 2);\n}\nfunction jump() : Number {\n}\n"), false));
  }

  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* background = nullptr;
  CSceneObj* main = nullptr;
  CSpriteObj* a = nullptr;
  CSpriteObj* b = nullptr;
};

TEST_F(ActionSuggestions, TargetPathsRunFromTheScriptsOwnClipUpToTheRoot) {
  // Each level's own targets first, then the deeper ones; the clip the
  // walk came from is not descended into again; a parent whose script has
  // code is a target itself; "_root" reaches the background scene's clips.
  const std::vector<std::string> all = {"this",
                                        "",
                                        "c",
                                        "_parent",
                                        "_parent.b",
                                        "_parent.btn",
                                        "_parent._parent",
                                        "_parent._parent.a",
                                        "_parent._parent.other",
                                        "_parent._parent.other.x",
                                        "_root",
                                        "_root.bg",
                                        "_root.bg.deep"};
  EXPECT_EQ(Utf8List(ListTargetPaths(b, false)), all);
  // Only movie clips play and stop: the button is left out.
  std::vector<std::string> clips = all;
  std::erase(clips, std::string("_parent.btn"));
  EXPECT_EQ(Utf8List(ListTargetPaths(b, true)), clips);
  // A scene's own script: its clips with their paths; the background's
  // under "_root".
  EXPECT_EQ(Utf8List(ListTargetPaths(main, false)),
            (std::vector<std::string>{"this", "", "a", "other", "a.b", "a.btn", "a.b.c", "other.x", "_root",
                                      "_root.bg", "_root.bg.deep"}));
  // The background scene itself lists nothing under "_root".
  EXPECT_EQ(Utf8List(ListTargetPaths(background, false)),
            (std::vector<std::string>{"this", "", "bg", "bg.deep", "_root"}));
  // Outside a movie only the two fixed entries.
  EXPECT_EQ(Utf8List(ListTargetPaths(nullptr, false)), (std::vector<std::string>{"this", ""}));
}

TEST_F(ActionSuggestions, FrameLabelsOfTheTimelineATargetNames) {
  struct Case {
    const char16_t* target;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {u"", {}},                              // b's own timeline has none
      {u"this", {}},
      {u"_parent", {"a2"}},                   // dot and slash forms alike
      {u"..", {"a2"}},
      {u"_root", {"Main", "intro"}},          // the scenes share one timeline
      {u"_parent._parent", {"Main", "intro"}},
      {u"nowhere", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8List(ListFrameLabels(b, CString(c.target))), c.labels) << CString(c.target).ToUtf8();
}

TEST_F(ActionSuggestions, FunctionsAndScenes) {
  // Each function as its header names it, from its name on.
  EXPECT_EQ(Utf8List(ListScriptFunctions(b)), (std::vector<std::string>{"move (dx, dy)", "jump () : Number"}));
  EXPECT_TRUE(ListScriptFunctions(a).empty());
  // A clip's script is not one of the scenes: no previous scene, but the
  // next scene is offered (its position, none, is below the last).
  const std::vector<std::string> fixed = {"Background", "Main", "<current scene>", "<first scene>", "<last scene>"};
  std::vector<std::string> ofClip = fixed;
  ofClip.push_back("<next scene>");
  EXPECT_EQ(Utf8List(ListSceneChoices(b)), ofClip);
  std::vector<std::string> ofMain = fixed;
  ofMain.push_back("<previous scene>");
  EXPECT_EQ(Utf8List(ListSceneChoices(main)), ofMain);
  std::vector<std::string> ofBackground = fixed;
  ofBackground.push_back("<next scene>");
  EXPECT_EQ(Utf8List(ListSceneChoices(background)), ofBackground);
}

TEST_F(ActionSuggestions, TheMoviesOwnScriptCallsTheFunctionsOfTheSceneItShows) {
  ASSERT_TRUE(background->SetScriptText(CString(u"function far() {\n}\n"), false));
  ASSERT_TRUE(main->SetScriptText(CString(u"function go(n) {\n}\n"), false));
  // No scene selected: the first scene's.
  root->ClearSelection();
  EXPECT_EQ(Utf8List(ListScriptFunctions(root)), (std::vector<std::string>{"far ()"}));
  root->SelectChild(main);
  EXPECT_EQ(Utf8List(ListScriptFunctions(root)), (std::vector<std::string>{"go (n)"}));
  // Outside a movie nothing.
  EXPECT_TRUE(ListScriptFunctions(nullptr).empty());
}

void PutLe(std::vector<char>& out, unsigned v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(char(v >> (8 * i)));
}

// A short 16-bit mono WAV file of a tone.
void WriteToneWav(const std::string& path) {
  std::vector<char> data;
  for (int i = 0; i < 2205; ++i) PutLe(data, unsigned(short(std::lround(std::sin(i * 0.25) * 9000))) & 0xFFFF, 2);
  std::vector<char> b = {'R', 'I', 'F', 'F'};
  PutLe(b, unsigned(36 + data.size()), 4);
  for (char ch : std::string("WAVEfmt ")) b.push_back(ch);
  PutLe(b, 16, 4), PutLe(b, 1, 2), PutLe(b, 1, 2), PutLe(b, 11025, 4), PutLe(b, 22050, 4), PutLe(b, 2, 2), PutLe(b, 16, 2);
  for (char ch : std::string("data")) b.push_back(ch);
  PutLe(b, unsigned(data.size()), 4);
  b.insert(b.end(), data.begin(), data.end());
  std::ofstream(path, std::ios::binary).write(b.data(), std::streamsize(b.size()));
}

TEST_F(ActionSuggestions, TheLibrarysSoundsWithoutItsVideos) {
  kovrin::test::TempDir dir;
  WriteToneWav(dir.File("tone.wav"));
  ASSERT_TRUE(kovrin::test::WritePatternVideo(dir.File("clip.flv"), "flv", 32, 24, 5, 10));
  for (const char* file : {"tone.wav", "clip.flv"}) {
    UINT message = 1;
    root->ImportFile(std::string(file).ends_with(".wav") ? 0 : 1, CString::FromUtf8(dir.File(file)), true, message);
    EXPECT_EQ(message, 0u) << file;
  }
  EXPECT_EQ(Utf8List(ListLibrarySounds(b)), (std::vector<std::string>{"tone"}));
  EXPECT_TRUE(ListLibrarySounds(nullptr).empty());
}

}  // namespace
}  // namespace action_suggestions_test
