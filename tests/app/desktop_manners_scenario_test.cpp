// What a user expects of any desktop program, met in the real frame: the
// zoom box reads the stage's zoom, the main window fits the screen and
// comes back where it was left, panel tabs read whole names, toolbar buttons
// show pictures, help opens the guide. Screenshots in the artifacts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <wx/display.h>
#include <wx/textctrl.h>

#include "app_env.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "keyboard_input.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/workspace.h"
#include "stage/stage_controller.h"
#include "stage/stage_palette.h"
#include "stage/stage_window.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

class DesktopManners : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
  }
  void TearDown() override {
    if (CDorvoDoc* movie = ActiveMovie()) movie->SetModifiedFlag(FALSE);
  }
  CDorvoFrame* m_frame = nullptr;
  test_support::SentInput m_sim;
};

// A movie clip opened on its own keeps a zoom of its own; closing it brings
// the scenes' view back, and the zoom box follows both.
TEST_F(DesktopManners, TheZoomBoxReadsTheStagesZoom) {
  ASSERT_TRUE(OpenNewMovie());
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  const CStageView& view = stage->Controller().View();
  wxTextCtrl* box = m_frame->GetPalette()->ZoomBox();
  ASSERT_NE(box, nullptr);
  auto reads = [&](const char* when) {
    const wxString want = wxString::Format("%ld%%", std::lround(view.GetZoom() * 100));
    EXPECT_TRUE(PumpUntil([&] { return box->GetValue() == want; }, 3))
        << when << ": the zoom box reads " << box->GetValue() << " with the stage at " << want;
  };
  reads("a new movie");
  CSymbolObj* scene = stage->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  CSymbolObj* square = scene->AddRectangleShape(CRect(2000, 2000, 4000, 4000));
  ASSERT_NE(square, nullptr);
  scene->SelectChild(square);
  stage->OnDocumentChanged();
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kGroupAsMovieClip));
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kEditInLayout));
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetClipAlone() != nullptr; }, 3));
  const double scenes = view.GetZoom();
  // The clip zoomed in from the keyboard.
  PointAtMiddle(m_sim, stage);
  m_sim.MouseClick();
  Pump(0.2);
  m_sim.CharNow('=', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return view.GetZoom() > scenes * 1.2; }, 3));
  reads("the clip zoomed in");
  Screenshot(m_frame, "clip-zoomed");
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kCloseMovieClip));
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetClipAlone() == nullptr; }, 3));
  EXPECT_DOUBLE_EQ(view.GetZoom(), scenes) << "the scenes' view came back";
  reads("the clip closed");
  Screenshot(m_frame, "clip-closed");
}

// Without a stored layout (a first start) the window opens whole on the
// screen, wherever the desktop would have put it; a later start puts it
// where it was left, brought onto the screen when it no longer fits there.
TEST_F(DesktopManners, TheMainWindowOpensOnTheScreenAndComesBackWhereItWasLeft) {
  const wxRect work = wxDisplay(0u).GetClientArea();
  auto describe = [](const wxRect& r) {
    return std::to_string(r.width) + " x " + std::to_string(r.height) + " at (" + std::to_string(r.x) + ", " +
           std::to_string(r.y) + ")";
  };
  CXWorkspace& workspace = m_frame->GetWorkspace();
  // The desktop placed the new window with its bottom right off the screen.
  m_frame->SetSize(work.GetRight() - 400, work.GetBottom() - 300, 1024, 720);
  Pump(0.2);
  workspace.ResetState();
  m_frame->RestoreLayout();
  EXPECT_TRUE(PumpUntil([&] { return work.Contains(m_frame->GetScreenRect()); }, 3))
      << "a first window at " << describe(m_frame->GetScreenRect()) << " on a screen of " << describe(work);
  Screenshot(m_frame, "first-start");

  // The user moves and sizes it; the next start shows it there.
  const wxRect left(60, 40, 900, 640);
  m_frame->SetSize(left);
  ASSERT_TRUE(PumpUntil([&] { return m_frame->GetScreenRect() == left; }, 3)) << describe(m_frame->GetScreenRect());
  ASSERT_TRUE(workspace.SaveOnClose());
  m_frame->SetSize(200, 200, 700, 500);
  Pump(0.2);
  m_frame->RestoreLayout();
  EXPECT_TRUE(PumpUntil([&] { return m_frame->GetScreenRect() == left; }, 3))
      << "restored at " << describe(m_frame->GetScreenRect());

  // Left where a larger screen had room: brought whole onto this one.
  ProfileStore* store = workspace.Store();
  ASSERT_NE(store, nullptr);
  const CString frameKey = CString(CXWorkspace::kSection) + u"\\MainFrame";
  const DWORD l = DWORD(work.GetRight() - 200), t = DWORD(work.GetBottom() - 100);
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"L"), l));
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"T"), t));
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"R"), l + 2000));
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"B"), t + 1500));
  m_frame->RestoreLayout();
  EXPECT_TRUE(PumpUntil([&] { return work.Contains(m_frame->GetScreenRect()); }, 3))
      << "restored at " << describe(m_frame->GetScreenRect()) << " on a screen of " << describe(work);
  Screenshot(m_frame, "restored-on-screen");
}

}  // namespace
}  // namespace app_test
