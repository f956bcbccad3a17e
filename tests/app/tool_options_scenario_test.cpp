// The Options area of the tools palette in Kovrin's own main frame, driven
// with simulated keys and clicks: the pencil shows its smoothing and its
// "After" option, the knife the same page, other tools none; values typed
// there are the movie's (no undo entry); with "After" on, a pencil stroke
// opens Adjust Smoothing, whose Apply shows the smoothed path over the stage
// and whose OK makes the shape with the amount chosen.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/scrolwin.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cmath>
#include <functional>
#include <string>

#include "app_env.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "model/cached_options.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "properties/library/smooth_dialog.h"
#include "properties/pages/tool_option_pages.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_services.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_palette.h"
#include "stage/stage_window.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

// Runs the dialogs the scenario opens: `action` once the dialog shows.
class SmoothingDialogDriver : public wxTimer {
 public:
  SmoothingDialogDriver() {
    SetModalHookForTesting([this](wxDialog& dlg) {
      m_dialog = &dlg;
      ++m_opened;
      StartOnce(500);
      const int r = dlg.ShowModal();
      m_dialog = nullptr;
      return r;
    });
  }
  ~SmoothingDialogDriver() override { SetModalHookForTesting(nullptr); }
  void Next(std::function<void(wxDialog&)> action) { m_action = std::move(action); }
  int Opened() const { return m_opened; }
  void Notify() override {
    if (!m_dialog) return;
    auto action = std::move(m_action);
    m_action = nullptr;
    if (action) action(*m_dialog);
    // Never left open when a check failed.
    if (m_dialog && m_dialog->IsModal()) m_dialog->EndModal(wxID_CANCEL);
  }

 private:
  wxDialog* m_dialog = nullptr;
  int m_opened = 0;
  std::function<void(wxDialog&)> m_action;
};

class ToolOptionsScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_TRUE(OpenNewMovie());
    m_stage = m_frame->GetStage();
    ASSERT_NE(m_stage, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return m_stage->Controller().GetDocument() == ActiveMovie(); }, 5));
    wxWindow* button = wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kPencilTool), m_frame);
    ASSERT_NE(button, nullptr);
    m_palette = m_frame->GetPalette();
    ASSERT_NE(m_palette, nullptr);
    Click(m_stage, wxPoint(m_stage->GetClientSize().x - 30, m_stage->GetClientSize().y - 30));
    // The frame outlives the test before: its tool (and the tool's option
    // page, which moves the palette's View group down) starts as the select
    // tool again.
    Tool('v', EStageTool::kSelect);
  }
  void TearDown() override {
    if (ActiveMovie()) ActiveMovie()->SetModifiedFlag(FALSE);
  }
  CDocObj* Movie() { return ActiveMovie() ? ActiveMovie()->GetDocObj() : nullptr; }
  void Click(wxWindow* w, wxPoint at) {
    const wxPoint s = w->ClientToScreen(at);
    m_sim.MouseMove(s.x, s.y);
    Pump(0.05);
    m_sim.MouseClick();
    Pump(0.2);
  }
  void ClickMiddle(wxWindow* w) { Click(w, wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2)); }
  // A tool chosen by its key on the stage.
  void Tool(char key, EStageTool want) {
    m_stage->SetFocus();
    Pump(0.05);
    m_sim.Char(key);
    ASSERT_TRUE(PumpUntil([&] { return m_stage->Controller().GetToolId() == want; }, 5));
    Pump(0.2);
  }
  CToolPencilDlg* Page() { return dynamic_cast<CToolPencilDlg*>(m_palette->GetOptionPage()); }
  wxTextCtrl* Amount() { return Page() ? dynamic_cast<wxTextCtrl*>(Page()->FindWindow(CToolPencilDlg::kSmoothing)) : nullptr; }
  CFlatCheckBox* After() {
    return Page() ? dynamic_cast<CFlatCheckBox*>(Page()->FindWindow(CToolPencilDlg::kAfter)) : nullptr;
  }
  // Types into the amount field and presses Enter.
  void TypeAmount(const std::string& text) {
    ClickMiddle(Amount());
    Amount()->SelectAll();
    m_sim.Text(text.c_str());
    m_sim.Char(WXK_RETURN);
    Pump(0.2);
  }
  // A wavy stroke with the pencil across the stage.
  void Stroke() {
    const wxSize size = m_stage->GetClientSize();
    auto at = [&](int i) {
      return m_stage->ClientToScreen(wxPoint(size.x / 4 + i * 10, size.y / 2 + int(30 * std::sin(i / 2.0))));
    };
    m_sim.MouseMove(at(0).x, at(0).y);
    Pump(0.05);
    m_sim.MouseDown();
    for (int i = 1; i <= 20; ++i) {
      m_sim.MouseMove(at(i).x, at(i).y);
      Pump(0.02);
    }
    m_sim.MouseUp();
    Pump(0.2);
  }
  int Children() {
    CSymbolObj* t = m_stage->Controller().GetTimeline();
    return t ? int(t->GetChildren().GetCount()) : -1;
  }

  CDorvoFrame* m_frame = nullptr;
  CStageWindow* m_stage = nullptr;
  CStagePalette* m_palette = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(ToolOptionsScenario, ThePencilPageEditsTheMovieSmoothingAndAfterAsksForIt) {
  // The "Options" caption stands over a page only.
  auto caption = [&] { return wxWindow::FindWindowByName("options caption", m_palette); };
  Tool('v', EStageTool::kSelect);
  EXPECT_EQ(m_palette->GetOptionPage(), nullptr) << "the select tool has no options";
  ASSERT_NE(caption(), nullptr);
  EXPECT_FALSE(caption()->IsShown());
  Tool('n', EStageTool::kPencil);
  ASSERT_NE(Page(), nullptr);
  EXPECT_TRUE(caption()->IsShown());
  ASSERT_TRUE(Amount() && After());
  EXPECT_EQ(Amount()->GetValue(), "50");
  EXPECT_FALSE(After()->GetValue());
  EXPECT_TRUE(m_stage->HasFocus()) << "the keyboard stays with the stage";
  Screenshot(m_frame, "pencil-options");

  // Typed amounts are the movie's at once, without an undo entry; a
  // negative one is kept as 0.
  const struct {
    const char* typed;
    int stored;
    const char* shown;
  } amounts[] = {{"20", 20, "20"}, {"-5", 0, "0"}, {"75", 75, "75"}};
  for (const auto& a : amounts) {
    SCOPED_TRACE(a.typed);
    TypeAmount(a.typed);
    EXPECT_EQ(Movie()->GetPencilSmoothing(), a.stored);
    EXPECT_EQ(Amount()->GetValue(), a.shown);
  }
  EXPECT_FALSE(ActiveMovie()->CanUndo());
  {
    // Not a number: refused with a message, the amount in force shown.
    ScopedServices<ScriptedServices> services;
    TypeAmount("soft");
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_EQ(Movie()->GetPencilSmoothing(), 75);
    EXPECT_EQ(Amount()->GetValue(), "75");
  }

  // The knife shows the same page, loaded again.
  CToolPencilDlg* page = Page();
  Tool('k', EStageTool::kKnife);
  EXPECT_EQ(Page(), page);
  EXPECT_EQ(Amount()->GetValue(), "75");
  // Another tool's button while the amount is being typed: the page goes
  // with the keyboard in it.
  ClickMiddle(Amount());
  m_sim.Text("33");
  Pump(0.1);
  ClickMiddle(wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kRectangleTool), m_frame));
  ASSERT_TRUE(PumpUntil([&] { return m_stage->Controller().GetToolId() == EStageTool::kRectangle; }, 5));
  EXPECT_TRUE(PumpUntil([&] { return m_palette->GetOptionPage() == nullptr; }, 5));

  // "After": the next stroke asks for its smoothing.
  Tool('n', EStageTool::kPencil);
  ClickMiddle(After());
  ASSERT_TRUE(PumpUntil([&] { return Movie()->GetPencilOption() == 1; }, 5));
  EXPECT_FALSE(ActiveMovie()->CanUndo());
  SmoothingDialogDriver driver;
  bool ran = false;
  driver.Next([&](wxDialog& dlg) {
    ran = true;
    EXPECT_EQ(dlg.GetTitle(), "Adjust Smoothing");
    auto* amount = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CSmoothDlg::kAmount));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->GetValue(), "75");
    amount->ChangeValue("5");
    wxCommandEvent apply(wxEVT_BUTTON, CSmoothDlg::kApply);
    dlg.GetEventHandler()->ProcessEvent(apply);
    Pump(0.3);
    m_stage->Refresh();
    Pump(0.3);
    Screenshot(m_frame, "adjust-smoothing");
    Screenshot(&dlg, "adjust-smoothing-dialog");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dlg.GetEventHandler()->ProcessEvent(ok);
  });
  const int before = Children();
  Stroke();
  ASSERT_TRUE(PumpUntil([&] { return Children() == before + 1; }, 10));
  EXPECT_TRUE(ran);
  EXPECT_EQ(driver.Opened(), 1);
  EXPECT_EQ(Movie()->GetPencilSmoothing(), 5) << "the amount chosen is the movie's";
  EXPECT_TRUE(PumpUntil([&] { return Amount() && Amount()->GetValue() == "5"; }, 5));
  Screenshot(m_frame, "smoothed-stroke");
}

// The motion path tool's page: its speed is the movie's at once (no undo
// entry), a value that is no number above 0 is refused with a message, and
// the next keyframe's segment lasts its length divided by the speed.
TEST_F(ToolOptionsScenario, TheMotionPathPageSetsTheSpeedOfNewSegments) {
  // A square to plot the path of, selected.
  Tool('r', EStageTool::kRectangle);
  const wxSize size = m_stage->GetClientSize();
  const wxPoint from = m_stage->ClientToScreen(wxPoint(size.x / 4, size.y / 4));
  m_sim.MouseMove(from.x, from.y);
  Pump(0.05);
  m_sim.MouseDown();
  for (int i = 1; i <= 4; ++i) {
    m_sim.MouseMove(from.x + i * 10, from.y + i * 10);
    Pump(0.02);
  }
  m_sim.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return Children() == 1; }, 5));
  auto* square = dynamic_cast<CSymbolObj*>(m_stage->Controller().GetTimeline()->GetChildren().GetHead());
  ASSERT_NE(square, nullptr);

  Tool('m', EStageTool::kKeyframe);
  auto* page = dynamic_cast<CToolKeyframeDlg*>(m_palette->GetOptionPage());
  ASSERT_NE(page, nullptr);
  auto* speed = dynamic_cast<wxTextCtrl*>(page->FindWindow(CToolKeyframeDlg::kSpeed));
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->GetValue(), "10");
  Screenshot(m_frame, "motion-path-options");
  auto type = [&](const char* text) {
    ClickMiddle(speed);
    speed->SelectAll();
    m_sim.Text(text);
    m_sim.Char(WXK_RETURN);
    Pump(0.2);
  };
  const bool couldUndo = ActiveMovie()->CanUndo();
  type("4");
  EXPECT_EQ(Movie()->GetMotionPathVelocity(), 4);
  EXPECT_EQ(speed->GetValue(), "4");
  EXPECT_EQ(ActiveMovie()->CanUndo(), couldUndo);
  EXPECT_TRUE(ActiveMovie()->IsModified());
  for (const char* refused : {"0", "-2", "fast"}) {
    SCOPED_TRACE(refused);
    ScopedServices<ScriptedServices> services;
    type(refused);
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_EQ(Movie()->GetMotionPathVelocity(), 4);
    EXPECT_EQ(speed->GetValue(), "4");
  }

  // A keyframe 200 window pixels from the square's placement: that length
  // in movie pixels over 4 pixels per frame.
  const double zoom = m_stage->Controller().View().GetZoom();
  CMatrix3 placed;
  square->GetMatrix(placed);
  const CDoublePoint start = m_stage->Controller().DocToWindow(placed.GetTranslation());
  const wxPoint at = m_stage->ClientToScreen(wxPoint(int(std::lround(start.x + 200)), int(std::lround(start.y))));
  m_sim.MouseMove(at.x, at.y);
  Pump(0.05);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return square->GetEffectList().GetEffects().size() == 1; }, 5));
  EXPECT_NEAR(square->GetEffectList().GetEffects().front()->GetDuration(), 200 / zoom / 4, 1);
}

// The palette's adjust-zoom button: pressed, the zoom follows the stage
// window's size when the frame is laid out anew, and the same part of the
// movie stays in view; pressed again, the zoom stays.
TEST_F(ToolOptionsScenario, TheAdjustZoomButtonKeepsThePartInViewWhenTheWindowChanges) {
  auto* adjust = dynamic_cast<wxBitmapToggleButton*>(
      wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kAdjustZoomOnLayoutChange), m_palette));
  ASSERT_NE(adjust, nullptr);
  ASSERT_FALSE(GetAdjustZoomOnLayoutChange());
  ClickMiddle(adjust);
  ASSERT_TRUE(PumpUntil([&] { return GetAdjustZoomOnLayoutChange() && adjust->GetValue(); }, 5));
  CStageController& c = m_stage->Controller();
  const wxSize frameSize = m_frame->GetSize();
  const double zoom = c.View().GetZoom();
  const CDoubleRect before = c.View().GetVisibleDocRect();
  const int stageWidth = m_stage->GetClientSize().x;
  m_frame->SetSize(wxSize(frameSize.x - 200, frameSize.y));
  ASSERT_TRUE(PumpUntil([&] { return m_stage->GetClientSize().x < stageWidth && c.View().GetZoom() < zoom; }, 5));
  const CDoubleRect after = c.View().GetVisibleDocRect();
  EXPECT_NEAR((after.left + after.right) / 2, (before.left + before.right) / 2, 40);
  EXPECT_NEAR((after.top + after.bottom) / 2, (before.top + before.bottom) / 2, 40);
  Screenshot(m_frame, "adjust-zoom-on-layout-change");

  ClickMiddle(adjust);
  ASSERT_TRUE(PumpUntil([&] { return !GetAdjustZoomOnLayoutChange() && !adjust->GetValue(); }, 5));
  const double kept = c.View().GetZoom();
  m_frame->SetSize(frameSize);
  ASSERT_TRUE(PumpUntil([&] { return m_stage->GetClientSize().x == stageWidth; }, 5));
  EXPECT_DOUBLE_EQ(c.View().GetZoom(), kept);
}

// In a window too short for the tools, the motion path tool's option page
// and the View group, the tools and options scroll: the new page shows
// whole, the tools above it scroll away (and back), and the View group
// stays at the palette's bottom, where the user can reach it.
TEST_F(ToolOptionsScenario, InAShortWindowTheToolsScrollAndTheViewGroupStays) {
  const wxSize frameSize = m_frame->GetSize();
  m_frame->SetSize(wxSize(frameSize.x, 520));
  ASSERT_TRUE(PumpUntil([&] { return m_frame->GetSize().y == 520; }, 5));
  Tool('m', EStageTool::kKeyframe);
  // The page is made when the program is next idle, and the column then
  // scrolls it into view: what follows reads where it settled.
  ASSERT_TRUE(PumpUntil([&] { return m_palette->GetOptionPage() != nullptr; }, 5));
  wxWindow* page = m_palette->GetOptionPage();
  ASSERT_TRUE(test_support::PumpUntilSteady(page));
  auto* column = dynamic_cast<wxScrolledWindow*>(page->GetParent()->GetParent());
  ASSERT_NE(column, nullptr);
  Screenshot(m_frame, "short-window-motion-path-options");
  // Everything did not fit: the column scrolls.
  ASSERT_GT(column->GetVirtualSize().y, column->GetClientSize().y);
  // The page shows whole in the column.
  const wxRect inColumn(column->ScreenToClient(page->GetScreenPosition()), page->GetSize());
  EXPECT_GE(inColumn.y, 0);
  EXPECT_LE(inColumn.GetBottom(), column->GetClientSize().y);
  // Every button of the View group lies inside the palette, below the
  // column.
  const wxRect palette(m_palette->GetClientSize());
  for (unsigned command : {stage_cmd::kFitStageOnce, stage_cmd::kFitObjectsOnce, stage_cmd::kZoom100,
                           stage_cmd::kAdjustZoomOnLayoutChange}) {
    SCOPED_TRACE(command);
    wxWindow* button = wxWindow::FindWindowById(WxIdFromCommand(command), m_palette);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(palette.Contains(button->GetRect())) << button->GetRect().GetBottom() << " > " << palette.GetBottom();
    EXPECT_GE(button->GetPosition().y, column->GetRect().GetBottom());
  }
  // The speed typed there is the movie's.
  auto* speed = dynamic_cast<wxTextCtrl*>(page->FindWindow(CToolKeyframeDlg::kSpeed));
  ASSERT_NE(speed, nullptr);
  ClickMiddle(speed);
  speed->SelectAll();
  m_sim.Text("6");
  m_sim.Char(WXK_RETURN);
  Pump(0.2);
  EXPECT_EQ(Movie()->GetMotionPathVelocity(), 6);
  // Scrolled back, the first tools come into view and take clicks.
  column->Scroll(0, 0);
  wxWindow* select = wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kSelectTool), m_palette);
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(test_support::PumpUntilSteady(select));
  EXPECT_GE(column->ScreenToClient(select->GetScreenPosition()).y, 0);
  ClickMiddle(select);
  EXPECT_TRUE(PumpUntil([&] { return m_stage->Controller().GetToolId() == EStageTool::kSelect; }, 5));
  Screenshot(m_frame, "short-window-tools-scrolled-back");
  m_frame->SetSize(frameSize);
  Pump(0.2);
}

}  // namespace
}  // namespace app_test
