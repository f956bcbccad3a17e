// The main frame's status panes: the texts of the pointer place, the caret
// and the movie size, and the panes of the real frame following the stage
// pointer and the setters.
#include <gtest/gtest.h>

#include <wx/event.h>

#include "dialogs/report_window.h"
#include "app_env.h"
#include "document/doc_command_table.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/status_bar.h"
#include "shell/framework/wx_convert.h"
#include "shell/status_panes.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_palette.h"
#include "stage/stage_window.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

// The three formatters are called directly here, without a frame or a display, so this test also
// runs where the StatusPanes tests below stop at their first assertion.
TEST(StatusPaneTexts, SizesPositionsAndCarets) {
  struct SizeCase {
    long long bytes;
    const char16_t* text;
  };
  // The sizes lie on both sides of each change of unit: 10239 stays in bytes and 10240 turns to
  // KB, 10485759 stays in KB and 10485760 (10 * 1024 * 1024) turns to MB. The unit follows the
  // byte count, not the rounded text: 10485759 / 1024 is 10239.999, which prints as 10240.0 KB. A
  // negative size means that none is known, which differs from 0.
  const SizeCase sizes[] = {
      {-1, u"Unknown Size"},     {0, u"0 bytes"},        {10239, u"10239 bytes"},   {10240, u"10.0 KB"},
      {10485759, u"10240.0 KB"}, {10485760, u"10.0 MB"}, {15728640, u"15.0 MB"},
  };
  for (const SizeCase& c : sizes) EXPECT_EQ(FormatStatusSize(c.bytes), CString(c.text)) << c.bytes;
  // One decimal is written even for a whole number, so -5 gives -5.0.
  EXPECT_EQ(FormatStatusPosition(12.34, -5), u"x=12.3 y=-5.0");
  // The third argument picks INS or OVR. The fourth reduces the text to the row and drops both the
  // column and the typing mode.
  EXPECT_EQ(FormatStatusCaret(3, 7, false, false), u"Col 3, Row 7 INS");
  EXPECT_EQ(FormatStatusCaret(3, 7, true, false), u"Col 3, Row 7 OVR");
  EXPECT_EQ(FormatStatusCaret(3, 7, true, true), u"Row 7");
}

// PositionText and SizeText hand back a text when the pane has to be rewritten and nothing when it
// already shows the current content. Asking is therefore not neutral: the same question asked
// twice gives the text, then nothing.
TEST(StatusPaneTexts, APaneIsRewrittenOnlyWhenItsContentChanged) {
  StatusPanes panes;
  panes.SetCoordinates(1, 2);
  EXPECT_TRUE(panes.PositionText(false));
  // The sum really differs from 1 in a double, so it is the tolerance and not plain equality that
  // keeps the pane as it is.
  panes.SetCoordinates(1 + 1e-12, 2);
  EXPECT_FALSE(panes.PositionText(false)) << "a move below 1e-10 leaves the pane";
  panes.SetCaret(4, 2, false);
  EXPECT_EQ(panes.PositionText(false), CString(u"Col 4, Row 2 INS"));
  EXPECT_FALSE(panes.PositionText(false));
  // Row and column are the same as before; the typing mode alone is enough for a rewrite.
  panes.SetCaret(4, 2, true);
  EXPECT_EQ(panes.PositionText(false), CString(u"Col 4, Row 2 OVR"));
  // These are the coordinates set before the caret. Comparing them with the last coordinates alone
  // would find no change and leave the caret's text standing.
  panes.SetCoordinates(1, 2);
  EXPECT_EQ(panes.PositionText(false), CString(u"x=1.0 y=2.0")) << "back from the caret: shown again";
  // The first question gets a text although no size was set, so a new pane does not stay blank.
  EXPECT_EQ(panes.SizeText(), CString(u"Unknown Size"));
  EXPECT_FALSE(panes.SizeText());
  panes.SetSize(2048);
  EXPECT_EQ(panes.SizeText(), CString(u"2048 bytes"));
}

TEST(StatusPanes, TheFrameShowsThePointerTheCaretAndTheSize) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = Frame();
  CXStatusBar* bar = frame->GetStatusBarEx();
  ASSERT_NE(bar, nullptr);
  // Panes are found by their command, and the index that comes back is what the text and rectangle
  // calls take.
  const int position = bar->CommandToIndex(StatusPanes::kPosition);
  const int size = bar->CommandToIndex(StatusPanes::kSize);
  // Index 1 is the message pane, which the tool tests below read; the position and then the size
  // come to its right.
  ASSERT_GT(position, 1);
  ASSERT_GT(size, position);
  EXPECT_GT(bar->CommandToIndex(StatusPanes::kTabSpace), 0);

  // The pointer moving over the stage.
  ASSERT_NE(frame->GetStage(), nullptr);
  // The event is handed straight to the stage's handler, so the real pointer need not move. Its
  // point is in window pixels, and the numbers shown depend on how the stage maps them, so just
  // the start of the text is checked.
  wxMouseEvent move(wxEVT_MOTION);
  move.SetPosition(wxPoint(40, 30));
  move.SetEventObject(frame->GetStage());
  frame->GetStage()->GetEventHandler()->ProcessEvent(move);
  Pump(0.1);
  EXPECT_TRUE(bar->GetPaneText(position).StartsWith("x=")) << bar->GetPaneText(position);

  // The pane is read with no Pump in between, so the call itself has to write the text.
  frame->ShowStatusCoordinates(100, 25.55);
  EXPECT_EQ(bar->GetPaneText(position), "x=100.0 y=25.6");
  frame->SetStatusCaret(5, 12, false);
  // 204800 / 1024 is 200, past the 10240 bytes at which KB begins.
  frame->SetStatusSize(204800);
  frame->RefreshStatusBar();
  EXPECT_EQ(bar->GetPaneText(position), "Col 5, Row 12 INS");
  EXPECT_EQ(bar->GetPaneText(size), "200.0 KB");
  wxRect r;
  ASSERT_TRUE(bar->GetFieldRect(size, r));
  EXPECT_GE(r.width, bar->GetTextExtent("200.0 KB").x) << "the pane is as wide as its text";
  Pump(0.2);
  Screenshot(frame, "status-panes");
  // The frame outlives this test, so the size goes back to unknown and the pane from the caret to
  // coordinates.
  frame->SetStatusSize(-1);
  frame->ShowStatusCoordinates(0, 0);
}

// What a tool does shows in the message pane while the pointer is over the
// stage; another tool chosen by its letter takes that text away (the hand
// tool says nothing of drawing rectangles).
TEST(StatusPanes, AToolsTextGoesWhenAnotherToolIsChosen) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CStageWindow* stage = frame->GetStage();
  ASSERT_NE(stage, nullptr);
  CXStatusBar* bar = frame->GetStatusBarEx();
  ASSERT_NE(bar, nullptr);
  test_support::SentInput sim;
  const wxSize s = stage->GetClientSize();
  // Sent input works in screen coordinates, so the middle of the stage is converted once and later
  // places are offsets from it.
  const wxPoint middle = stage->ClientToScreen(wxPoint(s.x / 2, s.y / 2));
  frame->Raise();
  sim.MouseMove(middle);
  Pump(0.2);
  // The click comes before the letters because keys go to the window that has the focus.
  sim.MouseClick();
  Pump(0.3);
  auto message = [&] { return std::string(bar->GetStatusText(1).utf8_str()); };
  // Two moves a few pixels apart make sure that the stage gets a motion event even if the pointer
  // already stood at the first place. Each call below uses another offset for the same reason.
  auto hover = [&](int dx) {
    sim.MouseMove(middle + wxPoint(dx, 0));
    Pump(0.2);
    sim.MouseMove(middle + wxPoint(dx + 3, 2));
    Pump(0.2);
  };
  sim.CharNow('r');
  Pump(0.3);
  hover(10);
  // The tool is awaited before its text, so a lost key press fails here and not as a wrong
  // message.
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetToolId() == EStageTool::kRectangle; }, 5));
  ASSERT_TRUE(PumpUntil([&] { return message().find("rectangle") != std::string::npos; }, 5)) << message();
  Screenshot(frame, "status-rectangle-tool");
  sim.CharNow('h');
  Pump(0.3);
  hover(20);
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetToolId() == EStageTool::kHand; }, 5));
  EXPECT_EQ(message().find("rectangle"), std::string::npos) << "the hand tool in hand: " << message();
  Screenshot(frame, "status-hand-tool");
  sim.CharNow('e');
  Pump(0.3);
  hover(30);
  EXPECT_TRUE(PumpUntil([&] { return message().find("ellipse") != std::string::npos; }, 5)) << message();
  CloseEveryMovieUnasked();
}

// The same with the tools picked on the palette: the rectangle tool
// hovered over the stage and used there, then the ellipse tool's button
// clicked. The pointer went off the stage first, which leaves the tool's
// text where it was; the new tool's text or none follows, never the old.
TEST(StatusPanes, AToolsTextGoesWhenAnotherToolIsPickedOnThePalette) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CStageWindow* stage = frame->GetStage();
  ASSERT_NE(stage, nullptr);
  ASSERT_NE(frame->GetPalette(), nullptr);
  CXStatusBar* bar = frame->GetStatusBarEx();
  ASSERT_NE(bar, nullptr);
  test_support::SentInput sim;
  frame->Raise();
  auto message = [&] { return std::string(bar->GetStatusText(1).utf8_str()); };
  // The button is looked up by the window id made from its command and clicked in its middle. A
  // missing button gives false, which the callers assert.
  auto pick = [&](unsigned command) {
    wxWindow* button = frame->GetPalette()->FindWindow(WxIdFromCommand(command));
    if (!button) return false;
    const wxRect r = button->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    Pump(0.2);
    sim.MouseClick();
    Pump(0.3);
    return true;
  };
  const wxSize s = stage->GetClientSize();
  const wxPoint middle = stage->ClientToScreen(wxPoint(s.x / 2, s.y / 2));
  ASSERT_TRUE(pick(stage_cmd::kRectangleTool));
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetToolId() == EStageTool::kRectangle; }, 5));
  sim.MouseMove(middle);
  Pump(0.2);
  sim.MouseMove(middle + wxPoint(3, 2));
  ASSERT_TRUE(PumpUntil([&] { return message().find("rectangle") != std::string::npos; }, 5)) << message();
  // A rectangle drawn.
  const int before = stage->Controller().GetTimeline()->GetChildCount();
  sim.MouseDown();
  Pump(0.1);
  // The drag goes in five steps from (3, 2) to (63, 42) off the middle, with a pause after each so
  // that the stage sees a movement and not one jump.
  for (int i = 1; i <= 5; ++i) {
    sim.MouseMove(middle + wxPoint(3 + 12 * i, 2 + 8 * i));
    Pump(0.05);
  }
  sim.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetTimeline()->GetChildCount() > before; }, 5))
      << "the rectangle tool drew";
  Screenshot(frame, "status-rectangle-used");
  ASSERT_TRUE(pick(stage_cmd::kEllipseTool));
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetToolId() == EStageTool::kEllipse; }, 5));
  Screenshot(frame, "status-ellipse-picked");
  // Read while the pointer is still on the palette, before a motion over the stage could replace
  // the text.
  EXPECT_EQ(message().find("rectangle"), std::string::npos) << "the ellipse tool in hand: " << message();
  // Up and to the left of the middle, clear of the rectangle just drawn.
  sim.MouseMove(middle + wxPoint(-40, -30));
  Pump(0.2);
  sim.MouseMove(middle + wxPoint(-37, -28));
  EXPECT_TRUE(PumpUntil([&] { return message().find("ellipse") != std::string::npos; }, 5)) << message();
  CloseEveryMovieUnasked();
}

TEST(StatusPanes, TheSizeReportShowsTheCompiledSizeAndOpeningAMovieForgetsIt) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = Frame();
  CXStatusBar* bar = frame->GetStatusBarEx();
  ASSERT_NE(bar, nullptr);
  const int size = bar->CommandToIndex(StatusPanes::kSize);
  ScopedServices<ScriptedServices> services;
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kFileNew));
  ASSERT_TRUE(frame->ExecuteCommand(doccmd::kExportReport));
  // An empty list shows that the report ran without putting up a message.
  EXPECT_TRUE(services->messages.empty());
  ASSERT_NE(CDetailsDlg::Existing(), nullptr) << "the report itself, in the report window";
  EXPECT_FALSE(CDetailsDlg::Existing()->GetReportText().IsEmpty());
  // A new movie compiles to less than 10240 bytes, so the size is still written in bytes. "0
  // bytes" has the same ending and is ruled out on its own below.
  EXPECT_TRUE(PumpUntil([&] { return bar->GetPaneText(size).EndsWith(" bytes"); }, 5)) << bar->GetPaneText(size);
  EXPECT_NE(bar->GetPaneText(size), "0 bytes");
  Screenshot(frame, "status-size");
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kFileNew));
  EXPECT_TRUE(PumpUntil([&] { return bar->GetPaneText(size) == "Unknown Size"; }, 5)) << bar->GetPaneText(size);
  // One close for each of the two new movies.
  frame->ExecuteCommand(cmd::kFileClose);
  frame->ExecuteCommand(cmd::kFileClose);
  CDetailsDlg::CloseReportWindow();
  Pump(0.1);
}

}  // namespace
}  // namespace app_test
