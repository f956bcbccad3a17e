// The movie-wide settings reach the objects that ask their document for
// them: SWF version, background, text as shapes, font sharing, the stage
// view and the open timeline; and labels with named anchors decide the
// version that a movie exports as when it stores none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/dorvo_doc.h"
#include "document/export_settings.h"
#include "document/movie_export.h"
#include "model/doc_root.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "script/frontend/script_errors.h"
#include "text/text_obj.h"
#include "movie_compile.h"
#include "support/swf_tags.h"

namespace movie_settings_test {

namespace {

using kovrin::test::AddScene;

class MovieSettings : public ::testing::Test {
 protected:
  static CDocObj& NewMovie(CDorvoDoc& doc) {
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    root.ClearMovie();
    return root;
  }
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj& root = NewMovie(doc);
};

struct SettingCase {
  const char* name;
  std::function<void(CDocObj&)> change;
  // What an object of the movie sees afterwards, as a number.
  std::function<long(CDocObj&, CSceneObj&, CTextObj&)> seen;
  long expected;
};

TEST_F(MovieSettings, ObjectsSeeTheMovieSettings) {
  const SettingCase cases[] = {
      {"SWF version", [](CDocObj& r) { r.SetSwfVersion(5); },
       [](CDocObj& r, CSceneObj&, CTextObj&) { return long(r.AsDocRoot()->GetSwfVersion()); }, 5},
      {"background", [](CDocObj& r) { r.SetBackgroundColor(CColor(0x10, 0x20, 0x30)); },
       [](CDocObj& r, CSceneObj&, CTextObj&) { return long(r.AsDocRoot()->GetBackgroundColor()); },
       long(RGB(0x10, 0x20, 0x30))},
      {"scene background blends against the movie's",
       [](CDocObj& r) { r.SetBackgroundColor(CColor(0, 0, 0)); },
       [](CDocObj&, CSceneObj& s, CTextObj&) {
         s.SetBackgroundColor(CColor(200, 100, 50, 128));
         CColor c;
         s.GetBackgroundColor(c, true);
         return long(c.GetCOLORREF());
       },
       long(RGB(100, 50, 25))},
      {"text defined as shapes", [](CDocObj& r) { r.SetTextDefinedAs(1); },
       [](CDocObj&, CSceneObj&, CTextObj& t) { return long(t.IsTextDefinedAsShapes(true)); }, 1},
      {"text defined as text", [](CDocObj& r) { r.SetTextDefinedAs(0); },
       [](CDocObj&, CSceneObj&, CTextObj& t) { return long(t.IsTextDefinedAsShapes(true)); }, 0},
      {"share fonts disabled", [](CDocObj& r) { r.SetShareFonts(0); },
       [](CDocObj&, CSceneObj&, CTextObj& t) { return long(t.GetShareFontsSetting()); }, 0},
      {"share fonts across scene", [](CDocObj& r) { r.SetShareFonts(1); },
       [](CDocObj&, CSceneObj& s, CTextObj&) { return long(s.GetShareFontsSetting()); }, 1},
      {"stage view zoom",
       [](CDocObj& r) {
         CMatrix3 m;
         m.SetScale(2, 2);
         r.SetViewTransform(m);
       },
       [](CDocObj&, CSceneObj&, CTextObj& t) {
         CMatrix3 m;
         t.GetParentViewMatrix(m);
         return long(m.GetScale().x * 100);
       },
       200},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.name);
    root.ClearMovie();
    CSceneObj* scene = AddScene(root, u"Scene");
    auto* text = new CTextObj(scene);
    scene->AddChildTail(text);
    c.change(root);
    EXPECT_EQ(c.seen(root, *scene, *text), c.expected);
  }
}

// The open timeline is the selected scene (a closed clip selected inside it
// is edited there).
TEST_F(MovieSettings, TheOpenTimelineFollowsTheSelection) {
  CSceneObj* first = AddScene(root, u"First");
  CSceneObj* second = AddScene(root, u"Second");
  auto* clip = new CSpriteObj(second);
  second->AddChildTail(clip);
  IDocRoot* doc = root.AsDocRoot();
  root.DeselectAll(false);
  EXPECT_EQ(doc->GetCurrentTimelineOpen(), nullptr);
  root.SelectChild(first);
  EXPECT_EQ(doc->GetCurrentTimelineOpen(), first);
  root.DeselectAll(false);
  root.SelectChild(second);
  second->SelectChild(clip);
  EXPECT_EQ(doc->GetCurrentTimelineOpen(), second) << "a closed clip is edited in its scene";
}

// A movie that stores version -1 exports as SWF 6 when it has a label with
// a named anchor on its main timeline, else as SWF 4; a movie stored for an
// older version than anchors need is refused without a window to ask in.
TEST_F(MovieSettings, NamedAnchorsDecideTheVersion) {
  struct AnchorCase {
    const char* name;
    int stored;
    std::function<void(CDocObj&)> build;
    int expected;  // the header's version, 0 when refused
    bool anchors;
  };
  const AnchorCase cases[] = {
      {"nothing", -1, [](CDocObj& r) { AddScene(r, u"Plain"); }, 4, false},
      {"label scene", -1, [](CDocObj& r) { AddScene(r, u"Intro")->SetLabelScene(true); }, 4, false},
      {"anchor scene", -1,
       [](CDocObj& r) {
         CSceneObj* s = AddScene(r, u"Intro");
         s->SetLabelScene(true);
         s->SetAnchor(true);
       },
       6, true},
      {"anchor set by a scene's frame script", -1,
       [](CDocObj& r) {
         AddScene(r, u"Main")->SetScriptText(CString(u"onFrame (1) {\nsetLabelAnchor(\"top\");\n}\n"), false);
       },
       6, true},
      {"plain label set by a frame script", -1,
       [](CDocObj& r) { AddScene(r, u"Main")->SetScriptText(CString(u"onFrame (1) {\nsetLabel(\"top\");\n}\n"), false); },
       4, false},
      {"anchor inside a movie clip", -1,
       [](CDocObj& r) {
         CSceneObj* s = AddScene(r, u"Main");
         auto* clip = new CSpriteObj(s);
         s->AddChildTail(clip);
         clip->SetScriptText(CString(u"onFrame (1) {\nsetLabelAnchor(\"top\");\n}\n"), false);
       },
       4, false},
      {"anchor with SWF 5 stored", 5,
       [](CDocObj& r) {
         CSceneObj* s = AddScene(r, u"Intro");
         s->SetLabelScene(true);
         s->SetAnchor(true);
       },
       0, true},
      {"anchor with SWF 7 stored", 7,
       [](CDocObj& r) {
         CSceneObj* s = AddScene(r, u"Intro");
         s->SetLabelScene(true);
         s->SetAnchor(true);
       },
       7, true},
  };
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.name);
    root.ClearMovie();
    c.build(root);
    root.SetSwfVersion(c.stored);
    root.SetCompressSwf(0);
    std::vector<BYTE> swf;
    CString error;
    const bool made = CompileMovieToSwf(root, CString(u"/tmp/anchors.swf"), swf, &error);
    ASSERT_EQ(made, c.expected != 0) << error.ToUtf8();
    if (made) {
      ASSERT_GT(swf.size(), 4u);
      EXPECT_EQ(swf[3], c.expected);
    }
    EXPECT_EQ(root.HasNamedAnchors(), c.anchors);
  }
}

// The compiler's messages during one export.
std::string g_exportMessages;
void KeepExportMessage(const CString& text) { g_exportMessages += text.ToUtf8() + "\n"; }

// setLabel belongs in frame scripts: exporting one reports nothing, and the
// same label on two scenes' frames is reported by name (a jump to it could
// not tell which frame); like every script error it does not stop the export.
TEST_F(MovieSettings, FrameScriptLabelsExportAndADuplicateIsNamed) {
  struct LabelCase {
    const char* name;
    const char16_t* first;
    const char16_t* second;  // nullptr: one scene
    bool made;  // script errors are reported; the movie is still written
    const char* message;  // in the messages, or nullptr for none at all
  };
  const LabelCase cases[] = {
      {"one label", u"onFrame (1) {\nsetLabel(\"top\");\n}\n", nullptr, true, nullptr},
      {"labels on two frames", u"onFrame (1) {\nsetLabel(\"a\");\n}\nonFrame (2) {\nsetLabel(\"b\");\n}\n", nullptr,
       true, nullptr},
      {"one label on each of two scenes", u"onFrame (1) {\nsetLabel(\"a\");\n}\n",
       u"onFrame (1) {\nsetLabel(\"b\");\n}\n", true, nullptr},
      {"a label twice", u"onFrame (1) {\nsetLabel(\"same\");\n}\n", u"onFrame (1) {\nsetLabel(\"same\");\n}\n", true,
       "more than one frame labelled \"same\""},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    root.ClearMovie();
    AddScene(root, u"One")->SetScriptText(CString(c.first), false);
    if (c.second) AddScene(root, u"Two")->SetScriptText(CString(c.second), false);
    root.SetCompressSwf(0);
    g_exportMessages.clear();
    const TraceMessageSink old = SetTraceMessageSink(&KeepExportMessage);
    std::vector<BYTE> swf;
    CString error;
    const bool made = CompileMovieToSwf(root, CString(u"/tmp/labels.swf"), swf, &error);
    SetTraceMessageSink(old);
    const std::string all = g_exportMessages + error.ToUtf8();
    EXPECT_EQ(made, c.made) << all;
    EXPECT_EQ(all.find("Can only have"), std::string::npos) << all;
    if (c.message)
      EXPECT_NE(all.find(c.message), std::string::npos) << all;
    else
      EXPECT_EQ(g_exportMessages, "");
  }
}

// A movie clip's frame scripts label the clip's own frames: the labels are
// written inside its definition, each before the ShowFrame of its frame, so
// gotoAndStop("label") inside the clip finds them.
TEST_F(MovieSettings, AClipsFrameLabelsAreWrittenInItsDefinition) {
  CSceneObj* scene = AddScene(root, u"Main");
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  clip->SetScriptText(CString(u"onFrame (1) {\n  setLabel(\"first\");\n}\n"
                              u"onFrame (3) {\n  setLabel(\"third\");\n  stop();\n}\n"),
                      false);
  root.SetCompressSwf(0);
  const std::vector<BYTE> swf = kovrin::test::Compile(root);
  const auto tags = kovrin::test::ParseSwfMovieTags(swf);
  const kovrin::test::SSwfTagNode* sprite = nullptr;
  for (const auto& t : tags)
    if (t.code == 39) sprite = &t;
  ASSERT_NE(sprite, nullptr);
  // Each label with the number of the frame it names (ShowFrames before it).
  std::vector<std::pair<std::string, int>> labels;
  int frame = 1;
  for (const auto& t : sprite->children) {
    if (t.code == 1) ++frame;
    if (t.code == 43) labels.emplace_back(std::string(reinterpret_cast<const char*>(t.body.data())), frame);
  }
  const std::vector<std::pair<std::string, int>> expected = {{"first", 1}, {"third", 3}};
  EXPECT_EQ(labels, expected);
  // The main timeline does not get them.
  for (const auto& t : tags) EXPECT_NE(t.code, 43);
}

// "Scene navigation when loaded" makes the first frame set _lockroot, so a
// movie loaded into a clip keeps addressing its own scenes; only SWF 7 and
// later know _lockroot.
TEST_F(MovieSettings, SceneNavigationLocksTheRootFromSwf7) {
  struct LockCase {
    int version;
    int sceneNavigation;
    bool written;
  };
  for (const LockCase& c : {LockCase{7, 1, true}, LockCase{8, 1, true}, LockCase{6, 1, false}, LockCase{7, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "SWF " << c.version << ", option " << c.sceneNavigation);
    root.ClearMovie();
    AddScene(root, u"Main")->SetScriptText(CString(u"onFrame (1) {\ntrace(\"x\");\n}\n"), false);
    SMovieExportValues v;
    root.ReadExportValues(v);
    v.sceneNavigation = c.sceneNavigation;
    root.WriteExportValues(v);
    root.SetSwfVersion(c.version);
    root.SetCompressSwf(0);
    const std::vector<BYTE> swf = kovrin::test::Compile(root);
    // The actions of the first frame, in the order of their tags.
    std::string firstFrame;
    for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
      if (t.code == 1) break;
      if (t.code == 12) firstFrame.append(t.body.begin(), t.body.end());
    }
    // The name "_lockroot" (pushed, or from the constant pool), then true
    // pushed and SetVariable.
    const bool named = firstFrame.find(std::string("_lockroot\0", 10)) != std::string::npos;
    const bool set = firstFrame.find(std::string("\x05\x01\x1d", 3)) != std::string::npos;
    EXPECT_EQ(named && set, c.written);
  }
}

}  // namespace

}  // namespace movie_settings_test
