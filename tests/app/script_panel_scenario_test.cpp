// A user writes a script in the application's own window, by simulated
// input: selects a clip on the stage, opens the script panel, adds an
// on (press) handler and a gotoAndPlay(5) through its dialog, types a trace
// line into an enterFrame handler, sees the syntax error's line turn red
// and the message name it, fixes it; each step is one undo entry. Played in
// place, the handler's trace line reaches the debug output. Screenshots go
// to the artifacts.
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>

#include "action_editor/action_dialog.h"
#include "action_editor/debug_output.h"
#include "action_editor/script_editor.h"
#include "action_editor/script_panel.h"
#include "action_editor/script_panel_bar.h"
#include "app_env.h"
#include "shell/framework/status_bar.h"
#include "shell/status_panes.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "stage/stage_playback.h"
#include "stage/stage_window.h"

namespace app_test {
namespace {

size_t UndoCount(CDorvoDoc* doc) { return doc && doc->GetStateList() ? doc->GetStateList()->GetCount() : 0; }

TEST(ScriptPanelScenario, AClipGetsAHandlerAGotoAndATraceLine) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = Frame();
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kFileNew));
  Pump(0.2);
  CDorvoDoc* doc = ActiveMovie();
  ASSERT_NE(doc, nullptr);
  CStageWindow* stage = frame->GetStage();
  ASSERT_NE(stage, nullptr);

  // A clip with a red square in it, placed on the stage.
  CSpriteObj* clip = nullptr;
  ASSERT_TRUE(stage->Controller().Edit(CString(u"Add clip"), [&](CSymbolObj& timeline) {
    clip = new CSpriteObj(&timeline);
    timeline.AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    CSymbolObj* square = CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 2000, 2000), CColor(255, 0, 0), CString(u"r"));
    if (square) clip->AddChildTail(square);
    return square != nullptr;
  }));
  Pump(0.2);

  // Selected with a click on it.
  const CRect r = stage->Controller().GetObjectWindowRect(clip);
  ASSERT_GT(r.Width(), 0);
  const wxPoint centre = stage->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  wxUIActionSimulator sim;
  sim.MouseMove(centre);
  Pump(0.1);
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] {
    const auto s = stage->Controller().GetSelectedObjects();
    return s.size() == 1 && s.front() == clip;
  })) << "the click selects the clip";

  // The script panel opens on it.
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kScriptPanel));
  Pump(0.3);
  CScriptPanelBar* bar = frame->GetScriptPanelBar();
  ASSERT_NE(bar, nullptr);
  CScriptPanel* panel = bar->GetScriptPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->GetObject(), clip);
  ClearDebugOutput();

  const size_t before = UndoCount(doc);
  ASSERT_TRUE(panel->AddEvent(35404));
  EXPECT_EQ(UndoCount(doc), before + 1);
  // The goto's dialog: its frame field takes 5, then OK.
  panel->SetActionEditor([](CActionObj& action) {
    CActionDialog dialog(nullptr, action);
    auto* field = dynamic_cast<wxTextCtrl*>(dialog.GetFieldControl(CString(u"Frame:")));
    if (field) field->ChangeValue("5");
    return dialog.ApplyToAction() || dialog.GetLastMessage().IsEmpty();
  });
  ASSERT_TRUE(panel->AddAction(35115));
  EXPECT_EQ(UndoCount(doc), before + 2);
  EXPECT_NE(clip->GetScriptText().Find(CString(u"gotoAndPlay(5);")), -1) << clip->GetScriptText().ToUtf8();
  Screenshot(frame, "added");

  // An enterFrame handler, and in it a trace line typed into the pane with
  // its ")" missing.
  ASSERT_TRUE(panel->AddEvent(35304));
  EXPECT_EQ(UndoCount(doc), before + 3);
  CScriptEditorCtrl* editor = panel->GetEditor();
  editor->SetFocus();
  Pump(0.1);
  EXPECT_EQ(editor->GetCurrentLine(), 5) << "the caret waits in the new handler's body";
  sim.Text("trace(\"entered\";");
  ASSERT_TRUE(PumpUntil([&] { return editor->GetErrorLine() >= 0; }, 10)) << editor->GetText().utf8_str();
  EXPECT_EQ(editor->GetErrorLine(), 5);
  EXPECT_FALSE(panel->GetStatusText().IsEmpty());
  EXPECT_EQ(UndoCount(doc), before + 4);
  // The status bar shows where the caret is in the script.
  CXStatusBar* status = frame->GetStatusBarEx();
  ASSERT_NE(status, nullptr);
  const int caretPane = status->CommandToIndex(StatusPanes::kPosition);
  EXPECT_TRUE(PumpUntil([&] { return status->GetPaneText(caretPane).StartsWith("Col ") &&
                                     status->GetPaneText(caretPane).Contains(", Row 6 INS"); }, 5))
      << status->GetPaneText(caretPane);
  Screenshot(frame, "error");

  // Fixed: the caret before the ";" and a ")" typed.
  sim.Char(WXK_LEFT);
  sim.Char(')');
  ASSERT_TRUE(PumpUntil([&] { return editor->GetErrorLine() < 0; }, 10));
  EXPECT_TRUE(panel->GetStatusText().IsEmpty());
  EXPECT_EQ(UndoCount(doc), before + 5);
  EXPECT_NE(clip->GetScriptText().Find(CString(u"trace(\"entered\");")), -1) << clip->GetScriptText().ToUtf8();
  Screenshot(frame, "fixed");

  // Played in place, the clip's handler writes its trace line to the debug
  // output below the script.
  CStagePlayback& playback = stage->Playback();
  ASSERT_TRUE(stage->StartPlaying()) << playback.LastError().ToUtf8();
  playback.StepFrame();
  playback.StepFrame();
  const auto& lines = GetDebugOutputLines();
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), CString(u"entered")) != lines.end())
      << "frames " << playback.FramesPlayed() << " script " << clip->GetScriptText().ToUtf8();
  Screenshot(frame, "played");
  stage->StopPlaying();

  // Undone step by step, the clip's script goes back to empty (the undo
  // rebuilds the objects: the clip is found again by its name).
  for (int i = 0; i < 5; ++i) doc->OnEditUndo();
  Pump(0.1);
  CSymbolObj* timeline = stage->Controller().GetTimeline();
  ASSERT_NE(timeline, nullptr);
  CSymbolObj* again = nullptr;
  const CDorvoObjList& children = timeline->GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    auto* o = dynamic_cast<CSymbolObj*>(children.GetNext(p));
    if (o && o->GetName() == CString(u"clip")) again = o;
  }
  ASSERT_NE(again, nullptr) << "the clip itself was added before the script steps";
  EXPECT_TRUE(again->GetScriptText().IsEmpty()) << again->GetScriptText().ToUtf8();
  // The panel shows the script as it is now, so typing on does not bring
  // back what was undone.
  ASSERT_NE(panel->GetObject(), nullptr);
  EXPECT_EQ(panel->GetEditor()->GetScriptText(), panel->GetObject()->GetScriptText());
}

}  // namespace
}  // namespace app_test
