// A foreign SWF with frame scripts, opened as a movie: its scripts become
// frame events of the scene, and the export runs them again in the frames
// they came from, also in frames that only run a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/dorvo_doc.h"
#include "model/event_list.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "foreign_reexport.h"
#include "swf_movie_bytes.h"

namespace swf_action_import_test {

namespace {

using namespace swfbytes;

Bytes FrameLabel(const std::string& label) {
  Bytes body(label.begin(), label.end());
  body.push_back(0);
  Bytes tag;
  PutTag(tag, 43, body);
  return tag;
}

// Push "n", Push "1", SetVariable; then Stop.
const Bytes kSetAndStop = {0x96, 0x06, 0x00, 0x00, 'n', 0x00, 0x00, '1', 0x00, 0x1D, 0x07};

// The codes of a frame's actions, without the labels.
std::vector<int> CodesOf(const CFrame& frame) {
  std::vector<int> codes;
  for (const CActionRecord& r : frame.GetActions())
    if (r.code != SwfAction::kFrameLabelMarker) codes.push_back(r.code);
  return codes;
}

// Whether a record of the frame carries the text (a pushed name).
bool Pushes(const CFrame& frame, const std::string& text) {
  for (const CActionRecord& r : frame.GetActions())
    if (std::search(r.data.begin(), r.data.end(), text.begin(), text.end()) != r.data.end()) return true;
  return false;
}

TEST(SwfActionImportTest, FrameScriptsRunAgainInTheirFrames) {
  ScopedServices<> services;
  kovrin::test::TempDir dir;
  // Frame 1 places a square; frames 2 and 3 only run scripts (frame 3 is
  // labelled); nothing else sets their length.
  const Bytes movie = swftest::Movie(
      6, 3,
      Join({Square(1, 10, 20, 100), Place(1, 1, 0, 0), ShowFrame(), DoAction({0x06}), ShowFrame(), FrameLabel("end"),
            DoAction(kSetAndStop), ShowFrame(), End()}));
  const std::string path = dir.File("scripts.swf");
  kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));

  CDorvoDoc doc;
  ASSERT_NO_FATAL_FAILURE(OpenForeignMovie(doc, path));
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, doc.GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetScriptText().ToUtf8(),
            "onFrame (2) {\nplay();\n}\nonFrame (3) {\nsetLabel(\"end\");\nn = 1;\nstop();\n}\n");
  EXPECT_EQ(scene->GetEditEvents().GetChildCount(), 2);

  CSwfFile again;
  ASSERT_NO_FATAL_FAILURE(
      ReexportMovie(doc, dir.File("out.swf"), "SwfActionImportTest.FrameScriptsRunAgainInTheirFrames", again));
  const std::vector<CFrame*>& frames = again.GetRootSprite()->GetFrames();
  ASSERT_EQ(frames.size(), 3u);
  // The movie exports as SWF 8, where play() and stop() are calls.
  EXPECT_TRUE(CodesOf(*frames[0]).empty());
  EXPECT_TRUE(Pushes(*frames[1], "play"));
  EXPECT_TRUE(Pushes(*frames[2], "stop"));
  const std::vector<int> codes = CodesOf(*frames[2]);
  EXPECT_NE(std::find(codes.begin(), codes.end(), SwfAction::kSetVariable), codes.end());
  CString label;
  bool anchor = false;
  bool labelled = false;
  for (const CActionRecord& r : frames[2]->GetActions()) labelled = labelled || ParseFrameLabelRecord(r, label, anchor);
  EXPECT_TRUE(labelled);
  EXPECT_EQ(label, CString(u"end"));
}

}  // namespace

}  // namespace swf_action_import_test
