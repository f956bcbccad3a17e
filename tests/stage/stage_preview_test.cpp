// What the play commands play on the stage: the whole movie, the timeline,
// the frames the selected effects span and the frames selected in the
// timeline (in order whichever end was picked first, the current frame
// alone without a selection, the remembered range on a repeat), the check
// mark of the one playing, and Stop. The stage here is the real preview
// (CStagePlayback) behind a document template's windows, played frame by
// frame: the frames that trace are the frames that play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/state_list.h"
#include "geometry/graphic_obj.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/profile.h"
#include "stage/stage_playback.h"
#include "swf/format/swf_writer.h"

namespace {

// The stage of the test: plays what the root asks for, as the frame's
// stage does, and remembers the request.
class TPreviewWindows : public IMovieDocumentWindows {
 public:
  bool StartPlaying(CDorvoDoc* doc) override {
    SSwfExportArgs args;
    doc->GetDocObj()->GetPreviewCompile(args);
    object = args.object;
    first = args.firstFrame;
    last = args.lastFrame;
    ++starts;
    play.Stop();
    play.onDebugOutput = [this](std::string_view line) { lines.emplace_back(line); };
    lines.clear();
    return play.Start(*doc->GetDocObj(), 320, 240, CDoubleRect());
  }
  void StopPlaying(CDorvoDoc*) override { play.Stop(); }
  bool CanPlay(CDorvoDoc*) override { return true; }

  CStagePlayback play;
  std::vector<std::string> lines;
  CDorvoObj* object = nullptr;
  int first = -2, last = -2, starts = 0;
};

class StagePreviewTest : public testing::Test {
 protected:
  StagePreviewTest() : m_tmpl(CDocTemplate::Factories{[] { return new CDorvoDoc; }, nullptr}) {
    m_tmpl.SetWindows(&m_windows);
    m_doc = static_cast<CDorvoDoc*>(m_tmpl.CreateNewDocument());
    m_doc->OnNewDocument();
    m_root = m_doc->GetDocObj();
    m_scene = DYNAMIC_DOWNCAST(CSceneObj, m_root->GetChildAt(m_root->GetSceneList().GetHeadPosition()));
    // Twelve frames, each saying which it is.
    CString script;
    for (int f = 1; f <= 12; ++f)
      script += CString(u"onFrame (") + CString(std::to_string(f).c_str()) + CString(u") {\n  trace(\"f") +
                CString(std::to_string(f).c_str()) + CString(u"\");\n}\n");
    m_scene->SetScriptText(script, false);
    m_box = CreateRectangleShapeObject(m_scene, CDoubleRect(0, 0, 400, 400), CColor(200, 0, 0), CString(u"box"));
    m_scene->AddChildTail(m_box);
    m_root->ClearSelectionQuiet();
    m_root->SelectChild(m_scene);
    m_scene->ClearSelection();
  }
  ~StagePreviewTest() override {
    m_windows.play.Stop();
    delete m_doc;
  }

  // The frames (1-based) the preview traced in `count` frames.
  std::vector<int> PlayedFrames(int count) {
    for (int i = 0; i < count && m_windows.play.IsPlaying(); ++i) m_windows.play.StepFrame();
    std::vector<int> out;
    for (const std::string& l : m_windows.lines)
      if (l.size() > 1 && l[0] == 'f') out.push_back(std::stoi(l.substr(1)));
    return out;
  }

  // A move of the box from `start` for `duration` frames, selected.
  void SelectedMove(int start, int duration) {
    CEffectObj* e = CreateEffectForCommand(kCommandMoveEffect, &m_box->GetEffectList());
    e->SetStartFrame(start);
    e->SetDuration(duration);
    m_box->AddEffect(e);
    m_scene->SelectChild(m_box);
    CEffectList& effects = m_box->GetEffectList();
    for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos; pos = effects.GetChildren().Next(pos))
      effects.AddToSelection(pos, false);
  }

  ScopedAppProfile m_profile;
  TPreviewWindows m_windows;
  DorvoDocTemplate m_tmpl;
  CDorvoDoc* m_doc = nullptr;
  CDocObj* m_root = nullptr;
  CSceneObj* m_scene = nullptr;
  CSymbolObj* m_box = nullptr;
};

TEST_F(StagePreviewTest, EachCommandPlaysItsKindOfRange) {
  struct SCase {
    const char* what;
    UINT command;
    int selFirst, selLast, current;
    bool effect;
    int mode, first, last;
    bool timeline;  // the request names the scene (else the whole movie)
  };
  const std::vector<SCase> cases = {
      {"frames picked backwards", doccmd::kPlayFrames, 9, 3, 0, false, CDocObj::kPlayFrames, 3, 9, true},
      {"frames in order", doccmd::kPlayFrames, 2, 4, 0, false, CDocObj::kPlayFrames, 2, 4, true},
      {"no frames picked: the current frame", doccmd::kPlayFrames, -1, -1, 5, false, CDocObj::kPlayFrames, 5, 5, true},
      {"no frames and no current frame: the effect", doccmd::kPlayFrames, -1, -1, -1, true, CDocObj::kPlayEffect, 2,
       7, true},
      {"no frames, no frame, no effect: the timeline", doccmd::kPlayFrames, -1, -1, -1, false, CDocObj::kPlayTimeline,
       0, 11, true},
      {"the selected effect", doccmd::kPlayEffect, -1, -1, 0, true, CDocObj::kPlayEffect, 2, 7, true},
      {"the timeline", doccmd::kPlayTimeline, 9, 3, 4, false, CDocObj::kPlayTimeline, 0, 11, true},
      {"the movie", doccmd::kPlayMovie, 9, 3, 4, false, CDocObj::kPlayMovie, -1, -1, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    m_box->GetEffectList().DeleteAllChildren();
    m_scene->ClearSelection();
    if (c.effect) SelectedMove(2, 6);
    m_scene->SetFrameSelection(c.selFirst, c.selLast);
    m_scene->SetCurrentFrame(c.current, false);
    ASSERT_TRUE(doccmd::IsDocumentCommandEnabled(*m_root, c.command));
    m_doc->GetStateList()->Clear();
    const int starts = m_windows.starts;
    doccmd::RunDocumentCommand(*m_doc, c.command);
    ASSERT_EQ(m_windows.starts, starts + 1);
    EXPECT_EQ(m_root->GetPlayMode(), c.mode);
    EXPECT_EQ(m_windows.object, c.timeline ? static_cast<CDorvoObj*>(m_scene) : nullptr);
    EXPECT_EQ(m_windows.first, c.first);
    EXPECT_EQ(m_windows.last, c.last);
    EXPECT_TRUE(m_root->IsPlaying()) << m_windows.play.LastError().ToUtf8();
    // The mark goes to the kind that plays.
    const UINT marked = c.mode == CDocObj::kPlayMovie    ? doccmd::kPlayMovie
                        : c.mode == CDocObj::kPlayEffect ? doccmd::kPlayEffect
                        : c.mode == CDocObj::kPlayFrames ? doccmd::kPlayFrames
                                                         : doccmd::kPlayTimeline;
    EXPECT_EQ(doccmd::GetDocumentCommandCheck(*m_root, marked), 1);
    // Playing changes nothing in the movie.
    EXPECT_FALSE(m_doc->CanUndo());
  }
}

// The compiled preview plays the picked frames and starts them again.
TEST_F(StagePreviewTest, APickedRangePlaysOverAndOver) {
  m_scene->SetFrameSelection(9, 3);
  ASSERT_TRUE(m_root->PreviewSelectedFrames(false)) << m_windows.play.LastError().ToUtf8();
  const std::vector<int> played = PlayedFrames(20);
  ASSERT_GE(played.size(), 14u);
  // Frames 4 to 10 (0-based 3 to 9), from the first of them, twice over.
  const std::vector<int> once = {4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 7), once);
  EXPECT_EQ(std::vector<int>(played.begin() + 7, played.begin() + 14), once);
}

// Without a pick, Play Frames shows the current frame alone; a repeat
// plays the range the last frames preview played instead, and another kind
// of preview forgets that range.
TEST_F(StagePreviewTest, ARepeatPlaysTheRememberedRange) {
  m_scene->SetFrameSelection(6, 8);
  ASSERT_TRUE(m_root->PreviewSelectedFrames(false));
  m_scene->SetFrameSelection(-1, -1);
  m_scene->SetCurrentFrame(1, false);
  ASSERT_TRUE(m_root->PreviewSelectedFrames(false));
  EXPECT_EQ(m_windows.first, 1);
  EXPECT_EQ(m_windows.last, 1);
  const std::vector<int> alone = PlayedFrames(4);
  ASSERT_FALSE(alone.empty());
  for (int f : alone) EXPECT_EQ(f, 2);
  m_root->RepeatLastPreview();
  EXPECT_EQ(m_windows.first, 1);  // the last frames preview was the current frame
  m_scene->SetFrameSelection(6, 8);
  ASSERT_TRUE(m_root->PreviewSelectedFrames(false));
  m_scene->SetFrameSelection(-1, -1);
  m_root->RepeatLastPreview();
  EXPECT_EQ(m_windows.first, 6);
  EXPECT_EQ(m_windows.last, 8);
  ASSERT_TRUE(m_root->PlayTimeline());
  int first = 0, last = 0;
  m_root->GetRememberedPlayRange(first, last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
  // Stopped, nothing repeats.
  m_root->StopPlaying();
  const int starts = m_windows.starts;
  m_root->RepeatLastPreview();
  EXPECT_EQ(m_windows.starts, starts);
}

// A preview an edit ended starts again with the same frames; one the user
// stopped after that does not.
TEST_F(StagePreviewTest, APreviewEndedByAnEditStartsAgain) {
  m_scene->SetFrameSelection(6, 8);
  ASSERT_TRUE(m_root->PreviewSelectedFrames(false));
  m_scene->SetFrameSelection(-1, -1);
  m_root->StopPreviewToRestart();
  EXPECT_FALSE(m_windows.play.IsPlaying());
  EXPECT_TRUE(m_root->IsPreviewRestartPending());
  const int starts = m_windows.starts;
  EXPECT_TRUE(m_root->RestartStagePreview());
  EXPECT_EQ(m_windows.starts, starts + 1);
  EXPECT_EQ(m_windows.first, 6);
  EXPECT_EQ(m_windows.last, 8);
  EXPECT_FALSE(m_root->IsPreviewRestartPending());
  // Stopped by the user in between: nothing starts.
  m_root->StopPreviewToRestart();
  m_root->StopPlaying();
  EXPECT_FALSE(m_root->RestartStagePreview());
  EXPECT_EQ(m_windows.starts, starts + 1);
  // Nothing was playing: nothing to restart.
  m_root->StopPreviewToRestart();
  EXPECT_FALSE(m_root->IsPreviewRestartPending());
}

TEST_F(StagePreviewTest, StopEndsThePreviewAndThePlayCommandsWaitForAStage) {
  ASSERT_FALSE(doccmd::IsDocumentCommandEnabled(*m_root, doccmd::kStopPlaying));
  doccmd::RunDocumentCommand(*m_doc, doccmd::kPlayMovie);
  ASSERT_TRUE(m_windows.play.IsPlaying());
  ASSERT_TRUE(doccmd::IsDocumentCommandEnabled(*m_root, doccmd::kStopPlaying));
  EXPECT_EQ(doccmd::GetDocumentCommandCheck(*m_root, doccmd::kPlayTimeline), 0);
  doccmd::RunDocumentCommand(*m_doc, doccmd::kStopPlaying);
  EXPECT_FALSE(m_windows.play.IsPlaying());
  EXPECT_FALSE(m_root->IsPlaying());
  EXPECT_EQ(doccmd::GetDocumentCommandCheck(*m_root, doccmd::kPlayMovie), 0);
  // The effect plays only while one is selected.
  EXPECT_FALSE(doccmd::IsDocumentCommandEnabled(*m_root, doccmd::kPlayEffect));
  // A movie without a stage to play in (a document of its own) plays nothing.
  CDorvoDoc alone;
  alone.OnNewDocument();
  for (UINT id : {doccmd::kPlayMovie, doccmd::kPlayTimeline, doccmd::kPlayFrames})
    EXPECT_FALSE(doccmd::IsDocumentCommandEnabled(*alone.GetDocObj(), id)) << id;
  EXPECT_FALSE(alone.GetDocObj()->PlayMovie());
}

}  // namespace
