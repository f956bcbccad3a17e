// The commands' texts in the real frame: a menu item highlighted with the
// keys shows its command's prompt in the status bar's message pane (File >
// Exit: "Quits the application; prompts to save movies"), and the pane's
// text comes back when the menu closes; a toolbar button's tooltip is its
// command's tooltip text, and the pointer over it shows the prompt.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/toolbar.h>

#include <set>

#include "app_env.h"
#include "keyboard_input.h"
#include "platform/resources.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "shell/frame_toolbars.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/status_bar.h"
#include "shell/framework/wx_convert.h"
#include "support/sent_input.h"

namespace app_test {
namespace command_texts {

class CommandTextsScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_NE(m_frame, nullptr);
    ASSERT_TRUE(OpenNewMovie());
  }
  wxString Message() const { return m_frame->GetStatusBarEx() ? m_frame->GetStatusBarEx()->GetPaneText(1) : wxString(); }

  CDorvoFrame* m_frame = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(CommandTextsScenario, AHighlightedMenuItemShowsItsPromptInTheStatusBar) {
  ASSERT_NE(m_frame->GetStatusBarEx(), nullptr);
  const wxString exitPrompt = "Quits the application; prompts to save movies";
  m_frame->GetStatusBarEx()->SetPaneText(1, "before the menu");
  PointAtMiddle(m_sim, m_frame);
  m_sim.CharNow('f', wxMOD_ALT);
  ASSERT_TRUE(PumpUntil([&] { return Message() != "before the menu"; }, 5)) << "the File menu opens on its first item";
  // Down through the File menu to Exit, its last item.
  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  const size_t items = bar->GetMenu(size_t(bar->FindMenu("File")))->GetMenuItemCount();
  bool reached = Message() == exitPrompt;
  for (size_t i = 0; i < items + 2 && !reached; ++i) {
    const wxString was = Message();
    m_sim.CharNow(WXK_DOWN);
    PumpUntil([&] { return Message() != was; }, 1);
    reached = Message() == exitPrompt;
  }
  Screenshot(m_frame, "file-exit-prompt");
  EXPECT_TRUE(reached) << "shown: " << Message();
  m_sim.CharNow(WXK_ESCAPE);
  m_sim.CharNow(WXK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return Message() == "before the menu"; }, 5)) << "shown: " << Message();
}

TEST_F(CommandTextsScenario, AToolbarButtonsTooltipIsItsCommandText) {
  CFrameToolbars* bars = m_frame->GetFrameToolbars();
  ASSERT_NE(bars, nullptr);
  int shownBar = -1;
  std::set<wxString> prompts;
  int checked = 0;
  for (int i = 0; i < bars->Count(); ++i) {
    wxToolBar* bar = bars->GetBar(i);
    if (!bar) continue;
    for (size_t t = 0; t < bar->GetToolsCount(); ++t) {
      const wxToolBarToolBase* tool = bar->GetToolByPos(int(t));
      if (!tool || tool->IsSeparator()) continue;
      CString prompt, tip;
      if (!LookupCommandText(CommandFromWxId(tool->GetId()), &prompt, &tip) || tip.IsEmpty()) continue;
      SCOPED_TRACE(tip.ToUtf8());
      EXPECT_EQ(tool->GetShortHelp(), ToWx(tip));
      EXPECT_EQ(tool->GetLongHelp(), ToWx(prompt));
      ++checked;
      if (shownBar < 0 || shownBar == i) {
        shownBar = i;
        prompts.insert(ToWx(prompt));
      }
    }
  }
  ASSERT_GT(checked, 0) << "no button of a command with a text";
  // The pointer moved along that bar, as the user moves it: over a button
  // the message pane shows the button's prompt.
  bars->Show(shownBar, true);
  wxToolBar* bar = bars->GetBar(shownBar);
  ASSERT_TRUE(PumpUntil([&] { return bar->IsShownOnScreen(); }, 5));
  m_frame->GetStatusBarEx()->SetPaneText(1, wxString());
  const wxRect r = bar->GetScreenRect();
  bool shown = false;
  const bool across = r.width >= r.height;
  for (int along = 2; along < (across ? r.width : r.height) - 2 && !shown; along += 6) {
    if (across)
      m_sim.MouseMove(r.x + along, r.y + r.height / 2);
    else
      m_sim.MouseMove(r.x + r.width / 2, r.y + along);
    Pump(0.05);
    shown = prompts.count(Message()) > 0;
  }
  Screenshot(m_frame, "toolbar-button-prompt");
  EXPECT_TRUE(shown) << "shown: " << Message();
}

}  // namespace command_texts
}  // namespace app_test
