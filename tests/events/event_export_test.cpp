// Events compiled into a movie: the frame script, the load and enterFrame
// handlers of a movie clip run in the built-in player and trace in their
// order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "event_fixtures.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "support/artifacts.h"
#include "support/swf_tags.h"

namespace {

using kovrin::test::TEventFrontEnd;

// Collects the trace output as one string with a newline after each entry, so a test can compare a
// whole run with a single literal such as "100\n30\n".
class TTraceLines : public SPlayerMessageSink {
 public:
  void Trace(std::string_view text) override {
    out += std::string(text);
    out += '\n';
  }
  // Reports are dropped so that they can't mix with the traces being compared.
  void Report(std::string_view, bool, bool) override {}
  std::string out;
};

// The traces of the movie's first `frames` frames.
std::string PlayTraces(const std::vector<BYTE>& swf, int frames) {
  NativePlayerWnd player;
  TTraceLines sink;
  player.SetMessageSink(&sink);
  // The text returned on failure matches none of the expected traces, so a movie that won't load
  // fails the calling test and shows the reason in its message.
  if (!player.LoadMovieFromBytes(swf.data(), swf.size(), "file:///tmp/events.swf")) return "not loaded";
  // Loading already runs the first frame, so counting starts at 1: frames = 1 makes no DoFrame
  // call, frames = 3 makes two.
  for (int i = 1; i < frames; ++i) player.DoFrame();
  return sink.out;
}

// Compiles the movie and keeps a copy as an artifact under the given name. A failed compile is
// only recorded here, since gtest's ASSERT macros can't be used in a function that returns a
// value; callers therefore assert that the result isn't empty before they play or parse it.
std::vector<BYTE> CompileEvents(CDocObj& root, const std::string& artifact) {
  std::vector<BYTE> swf;
  CString error;
  EXPECT_TRUE(CompileMovieToSwf(root, CString(u"/tmp/events.swf"), swf, &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".swf", swf, artifact);
  return swf;
}

// The test parameter is the SWF version that the movie is compiled for. Each test starts from a
// cleared document with a single scene, uncompressed.
class EventExport : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->ClearMovie();
    root->SetStageSize(200, 150);
    root->SetSwfVersion(GetParam());
    root->SetCompressSwf(0);
    // The tests read their results from trace output, so tracing has to be compiled in.
    root->SetIncludeTracing(1);
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(u"Scene 1"));
  }

  // Members are built in this order and destroyed in reverse, so the services and the event front
  // end exist before the document and outlive it.
  ScopedServices<> services;
  TEventFrontEnd frontEnd;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
};

// The load handler traces whether "this" differs from _root; "load true" therefore shows that it
// ran on the clip and not on the main timeline.
TEST_P(EventExport, FrameAndClipEventsRunInThePlayer) {
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetTargetable(true);
  clip->SetScriptText(CString(u"onSelfEvent (load) {\n  trace(\"load \" + (this != _root));\n}\n"
                              u"onSelfEvent (enterFrame) {\n  trace(\"enter\");\n}\n"),
                      false);
  scene->SetScriptText(CString(u"onFrame (1) {\n  trace(\"frame 1\");\n}\n"), false);
  // The version is part of the artifact name, so the runs for 6 and 8 don't overwrite each other's
  // file.
  const std::vector<BYTE> swf =
      CompileEvents(*root, "EventExport.FrameAndClipEvents" + std::to_string(GetParam()));
  ASSERT_FALSE(swf.empty());
  // Three frames leave two steps after loading, which gives enterFrame a chance to fire.
  const std::string traces = PlayTraces(swf, 3);
  EXPECT_NE(traces.find("frame 1\n"), std::string::npos) << traces;
  EXPECT_NE(traces.find("load true\n"), std::string::npos) << traces;
  EXPECT_NE(traces.find("enter\n"), std::string::npos) << traces;
  // The load handler runs once.
  EXPECT_EQ(traces.find("load true\n"), traces.rfind("load true\n")) << traces;
}

TEST_P(EventExport, ClassesRegisterBeforeTheFirstFrameBaseClassFirst) {
  // The class that extends comes first in the script; its base must still
  // be defined first. A clip's class of a name already taken is dropped.
  scene->SetScriptText(CString(u"class kov.Ball extends kov.Shape {\n  function Ball() {\n    super();\n"
                               u"    trace(\"ball\");\n  }\n}\n"
                               u"class kov.Shape {\n  function Shape() {\n    trace(\"shape\");\n  }\n}\n"
                               u"onFrame (1) {\n  var b = new kov.Ball();\n}\n"),
                       false);
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  // This second kov.Shape traces "other", so if it were compiled its code would turn up below as
  // "init other".
  clip->SetScriptText(CString(u"class kov.Shape {\n  function Shape() {\n    trace(\"other\");\n  }\n}\n"), false);
  const std::vector<BYTE> swf = CompileEvents(*root, "EventExport.Classes" + std::to_string(GetParam()));
  ASSERT_FALSE(swf.empty());
  // Each class: its labelled sprite, exported under the label, then the
  // class code as the sprite's init actions; all before the first frame.
  std::vector<std::string> seen;
  for (const kovrin::test::SSwfTagNode& tag : kovrin::test::ParseSwfMovieTags(swf)) {
    // Tag 1 is ShowFrame: whatever has been collected by then comes before the first frame.
    if (tag.code == 1) break;
    if (tag.code == 39) {
      // The label is a FrameLabel tag inside the sprite; its body ends in a zero byte, which is
      // cut off.
      for (const auto& inner : tag.children)
        if (inner.code == 43) seen.push_back("sprite " + std::string(inner.body.begin(), inner.body.end() - 1));
    } else if (tag.code == 56) {
      // An ExportAssets body starts with a two-byte count and a two-byte character id, so the name
      // begins at offset 4; the closing zero byte is dropped again.
      seen.push_back("export " + std::string(tag.body.begin() + 4, tag.body.end() - 1));
    } else if (tag.code == 59) {
      const std::string code(tag.body.begin(), tag.body.end());
      // The classes are told apart by the strings they trace. The search is case-sensitive: Ball's
      // code may name its base kov.Shape, but that doesn't match the lower-case "shape", so it
      // goes on to "ball".
      seen.push_back(code.find("shape") != std::string::npos   ? "init shape"
                     : code.find("ball") != std::string::npos  ? "init ball"
                                                               : "init other");
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"sprite __Packages.kov.Shape", "export __Packages.kov.Shape",
                                            "init shape", "sprite __Packages.kov.Ball",
                                            "export __Packages.kov.Ball", "init ball"}));
}

// Runs the tests of EventExport itself once for each version. The fixtures derived from it below
// are suites of their own and need their own instantiation.
INSTANTIATE_TEST_SUITE_P(Versions, EventExport, ::testing::Values(6, 8));

// A SWF 4 movie with every support clip: scaling and rotation go through
// the property clip, which keeps what was written and reads the real
// property the first time.
class SupportClipExport : public EventExport {};

TEST_P(SupportClipExport, PropertiesThroughThePropertyClipReadBackWhatWasWritten) {
  root->SetGlobalMouseProperties(1);
  root->SetSharedMathLibrary(1);
  root->SetPhysicsSupport(1);
  root->SetRotateShrinkFix(1);
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetName(CString(u"mc"));
  clip->SetTargetable(true);
  // The last two reads happen outside the tellTarget block and ask for the clip's properties by
  // name. Adding 0.5 before int() rounds them, so a stored 49.99 would still print 50.
  scene->SetScriptText(CString(u"onFrame (1) {\n"
                               u"  tellTarget (\"mc\") {\n"
                               u"    trace(_xscale);\n"
                               u"    _rotation = 30;\n"
                               u"    trace(_rotation);\n"
                               u"    _xscale = 50;\n"
                               u"    trace(_xscale);\n"
                               u"    trace(_yscale);\n"
                               u"    _rotation = 400;\n"
                               u"    trace(_rotation);\n"
                               u"    trace(_xscale);\n"
                               u"  }\n"
                               u"  trace(int(getProperty(\"mc\", _rotation) + 0.5));\n"
                               u"  trace(int(getProperty(\"mc\", _xscale) + 0.5));\n"
                               u"}\n"),
                       false);
  const std::vector<BYTE> swf = CompileEvents(*root, "SupportClipExport.Properties");
  ASSERT_FALSE(swf.empty());
  // In order: the untouched x scale 100, rotation 30, x scale 50, and y scale still 100. Rotation
  // 400 reads back as 40, one full turn less, and leaves the x scale at 50. The reads from outside
  // then give 40 and 50.
  EXPECT_EQ(PlayTraces(swf, 1), "100\n30\n50\n100\n40\n50\n40\n50\n");
}

INSTANTIATE_TEST_SUITE_P(Swf4, SupportClipExport, ::testing::Values(4));

// Code that sets a target of its own inside a target block gives the
// block's timeline back: the statements after it run where they ran before.
class TargetBlockExport : public EventExport {
 protected:
  // Adds a named, targetable clip that scripts can address. The parent may be the scene or another
  // clip, and the returned pointer lets a caller nest further clips inside.
  CSpriteObj* AddClip(CSymbolObj* parent, const char16_t* name) {
    auto* clip = new CSpriteObj(parent);
    parent->AddChildTail(clip);
    clip->SetName(CString(name));
    clip->SetTargetable(true);
    return clip;
  }
};

TEST_P(TargetBlockExport, TheTimelineComesBackAfterADuplicateAndAfterABreak) {
  CSpriteObj* holder = AddClip(scene, u"holder");
  AddClip(holder, u"mc");
  // Two ways out of a target block are tried. After duplicateMovieClip, "where" must still be set
  // on holder. The break at i == 1 then leaves the with block early, and "after" must land on the
  // root timeline. It is read from both places to show that it didn't end up on holder.
  scene->SetScriptText(CString(u"onFrame (1) {\n"
                               u"  tellTarget (\"holder\") {\n"
                               u"    copy = duplicateMovieClip(\"mc\", \"copy\", 1);\n"
                               u"    where = \"holder\";\n"
                               u"  }\n"
                               u"  trace(eval(\"/holder:copy\"));\n"
                               u"  trace(eval(\"/holder:where\"));\n"
                               u"  for (i = 0; i < 3; i = i + 1) {\n"
                               u"    with (\"holder\") {\n"
                               u"      if (i == 1) break;\n"
                               u"    }\n"
                               u"  }\n"
                               u"  after = \"root\";\n"
                               u"  trace(eval(\"/:after\"));\n"
                               u"  trace(eval(\"/holder:after\") eq \"\");\n"
                               u"}\n"),
                       false);
  const std::vector<BYTE> swf = CompileEvents(*root, "TargetBlockExport.TimelineComesBack");
  ASSERT_FALSE(swf.empty());
  // The last line is the result of the eq comparison: "after" is unset on holder and so equals the
  // empty string, and true prints as 1 in SWF 4.
  EXPECT_EQ(PlayTraces(swf, 1), "/holder/copy\nholder\nroot\n1\n");
}

INSTANTIATE_TEST_SUITE_P(Swf4, TargetBlockExport, ::testing::Values(4));

}  // namespace
