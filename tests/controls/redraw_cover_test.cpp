// The redraw cover (drawing of a window stops while it is rebuilt and it
// repaints once, as asked, at the end; covers of one window nest) and the
// saved focus.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "controls/redraw_cover.h"
#include "ui_env.h"

namespace fw_test {
namespace {

class RedrawCovers : public PanelWindowTest {
 protected:
  RedrawCovers() : PanelWindowTest("Redraw cover", 300, 200) {}
  void TearDown() override {
    // The refresher is shared by all covers and outlives a test, while the one set below holds a
    // reference to a local counter. It has to be cleared before another test makes a cover.
    RedrawCover::SetPanelRefresher(nullptr);
    PanelWindowTest::TearDown();
  }
};

TEST_F(RedrawCovers, NestedCoversOfOneWindowStopDrawingOnceAndTheOuterRepaintsWithTheLargerWish) {
  {
    // IsActive tells whether this cover is the one that stopped the drawing, and the repaint mode
    // is what will happen when it ends.
    RedrawCover outer(m_panel, RedrawCover::kNoErase);
    EXPECT_TRUE(outer.IsActive());
    EXPECT_TRUE(m_panel->IsFrozen());
    EXPECT_EQ(outer.GetRepaintMode(), RedrawCover::kRepaintNoErase);
    {
      // An inner cover on the same window neither freezes it again nor repaints by itself. When it
      // ends, its wish passes to the outer one, which keeps the stronger: the outer
      // kRepaintNoErase becomes kRepaintErase.
      RedrawCover inner(m_panel, RedrawCover::kUpdate);
      EXPECT_FALSE(inner.IsActive()) << "the outer cover holds the window";
      EXPECT_EQ(inner.GetRepaintMode(), RedrawCover::kRepaintNone);
      // Covers that are not active are counted too.
      EXPECT_EQ(RedrawCover::CountAlive(), 2);
    }
    EXPECT_TRUE(m_panel->IsFrozen()) << "the inner end draws nothing";
    EXPECT_EQ(outer.GetRepaintMode(), RedrawCover::kRepaintErase) << "the inner wish was the larger";
  }
  EXPECT_FALSE(m_panel->IsFrozen());
  EXPECT_EQ(RedrawCover::CountAlive(), 0);
}

TEST_F(RedrawCovers, AtOnceRepaintsInsideTheConstructorAndThePanelsRefreshAsAsked) {
  int refreshes = 0;
  RedrawCover::SetPanelRefresher([&] { ++refreshes; });
  {
    // With kAtOnce the drawing is resumed before the constructor returns, so the cover is inactive
    // from the start although it still exists.
    RedrawCover cover(m_panel, RedrawCover::kAtOnce);
    EXPECT_FALSE(cover.IsActive());
    EXPECT_FALSE(m_panel->IsFrozen());
  }
  EXPECT_EQ(refreshes, 0);
  {
    RedrawCover cover(m_panel, RedrawCover::kRefreshPanels);
    EXPECT_EQ(refreshes, 0) << "only at the end";
  }
  EXPECT_EQ(refreshes, 1);
  refreshes = 0;
  {
    // Together the two flags give three refreshes: two inside the constructor and one in the
    // destructor, where kRefreshPanels alone gave just the last.
    RedrawCover cover(m_panel, RedrawCover::kAtOnce | RedrawCover::kRefreshPanels);
    EXPECT_EQ(refreshes, 2) << "before suspending and when resuming at once";
  }
  EXPECT_EQ(refreshes, 3) << "and once more at the end";
}

TEST_F(RedrawCovers, ACoverWindowHidesTheAreaAndGoesWithTheCover) {
  new wxTextCtrl(m_panel, wxID_ANY, "under the cover", wxPoint(10, 10), wxSize(200, 30));
  Pump(0.1);
  {
    // A frozen panel would not paint the cover window either, so kKeepRedraw is what lets it
    // appear for the screenshot.
    RedrawCover cover(m_panel, RedrawCover::kCoverWindow | RedrawCover::kKeepRedraw);
    ASSERT_NE(cover.GetCoverWindow(), nullptr);
    EXPECT_EQ(cover.GetCoverWindow()->GetName(), "Cover");
    EXPECT_EQ(cover.GetCoverWindow()->GetSize(), m_panel->GetClientSize());
    EXPECT_FALSE(m_panel->IsFrozen()) << "drawing kept on";
    Pump(0.2);
    Screenshot(m_frame, "covered");
  }
  Pump(0.1);
  EXPECT_EQ(m_panel->FindWindow("Cover"), nullptr);
}

TEST_F(RedrawCovers, CoversOfOtherWindowsAndOfGoneWindowsAreHarmless) {
  auto* other = new wxPanel(m_panel, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
  {
    RedrawCover outer(m_panel, 0);
    // Nesting goes by the window itself, not by its parents: the second panel lies inside the
    // first, which is already covered, and still gets an active cover of its own.
    RedrawCover inner(other, 0);
    EXPECT_TRUE(inner.IsActive()) << "another window is covered on its own";
  }
  EXPECT_FALSE(other->IsFrozen());
  auto* gone = new wxPanel(m_panel, wxID_ANY);
  {
    RedrawCover cover(gone, RedrawCover::kUpdate | RedrawCover::kChildren);
    // The window is deleted while its cover lives. The destructor then has to notice this, since
    // both an update and a pass over the children would otherwise use a deleted window.
    delete gone;
  }
  RedrawCover none(nullptr, 0);
  EXPECT_FALSE(none.IsActive());
}

TEST_F(RedrawCovers, TheSavedFocusComesBackOnlyWhileTheFocusIsInTheMainWindow) {
  auto* first = new wxTextCtrl(m_panel, wxID_ANY, "first", wxPoint(10, 10), wxSize(100, 26));
  auto* second = new wxTextCtrl(m_panel, wxID_ANY, "second", wxPoint(10, 50), wxSize(100, 26));
  // Restore depends on what the main window is, so the test frame is made the application's top
  // window here and this is undone at the end.
  wxTheApp->SetTopWindow(m_frame);
  m_frame->Raise();
  first->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == first; }, 5)) << "no focus on this display";
  // The focus is recorded on construction, so the first field must really have it by now.
  SavedFocus saved;
  EXPECT_EQ(saved.GetSaved(), first);
  second->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == second; }, 5));
  saved.Restore();
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == first; }, 5));

  // The focus went to a window outside the main window: it stays there.
  auto* tool = new wxFrame(nullptr, wxID_ANY, "tool", wxPoint(400, 10), wxSize(150, 80));
  auto* field = new wxTextCtrl(tool, wxID_ANY, "tool");
  tool->Show();
  field->SetFocus();
  // A window manager may refuse the focus to the second frame. This part is then skipped instead
  // of failing, because there would be nothing to check.
  if (PumpUntil([&] { return wxWindow::FindFocus() == field; }, 5)) {
    saved.Restore();
    // The pause gives a focus change that was wrongly asked for the time to take effect before the
    // check.
    Pump(0.2);
    EXPECT_EQ(wxWindow::FindFocus(), field);
  }
  tool->Destroy();
  wxTheApp->SetTopWindow(nullptr);
}

}  // namespace
}  // namespace fw_test
