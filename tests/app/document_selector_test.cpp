// Picking among the open movies in the application: the tab strip of the
// status bar follows the movies (opened, activated, changed, closed) and a
// click on a tab activates its movie; the window list's last item of a long
// list opens the "Windows" dialog, whose buttons follow the selection and
// which activates and closes the chosen movies.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>

#include "app_env.h"
#include "controls/document_selector.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dialog.h"
#include "shell/framework/status_bar.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "keyboard_input.h"
#include "files/file_dialog.h"
#include "files/temp_files.h"
#include "support/artifacts.h"
#include "platform/profile.h"
#include "stage/stage_window.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

class DocumentSelector : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    CloseEverything();
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    CloseEverything();
  }
  static void CloseEverything() {
    for (CDorvoDoc* d : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) {
      d->SetModifiedFlag(FALSE);
      d->SetUnclosable(false);
    }
    App()->GetMovieDocuments()->CloseAllMovies();
    Pump(0.1);
  }
  // `count` new movies, oldest first.
  static std::vector<CDorvoDoc*> NewMovies(int count) {
    std::vector<CDorvoDoc*> movies;
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
      movies.push_back(ActiveMovie());
    }
    Pump(0.1);
    return movies;
  }
  static DocumentSelectorTabCtrl* Strip() {
    CXStatusBar* bar = Frame()->GetStatusBarEx();
    return bar ? dynamic_cast<DocumentSelectorTabCtrl*>(bar->GetTabStrip()) : nullptr;
  }
};

TEST_F(DocumentSelector, TheTabStripFollowsTheMoviesAndAClickActivates) {
  DocumentSelectorTabCtrl* strip = Strip();
  ASSERT_NE(strip, nullptr) << "the status bar holds the tab strip";
  const std::vector<CDorvoDoc*> movies = NewMovies(3);
  ASSERT_EQ(strip->GetTabCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(strip->DocumentOfTab(i), movies[size_t(i)]) << "tabs in the order the movies were opened";
    EXPECT_EQ(strip->GetTabLabel(i), ToWx(MakeDocumentLabel(movies[size_t(i)])));
  }
  EXPECT_EQ(strip->GetActiveTab(), 2) << "the newest movie is active";
  EXPECT_EQ(strip->GetTabToolTip(0), ToWx(movies[0]->GetTitle())) << "no file yet: the title";

  movies[1]->SetModifiedFlag(TRUE);
  EXPECT_TRUE(strip->GetTabLabel(1).EndsWith("*")) << "a change shows at once";

  const wxRect first = strip->GetTabRect(0);
  EXPECT_EQ(strip->HitTest(first.GetPosition() + wxPoint(2, 2)), 0);
  strip->ClickTab(0);
  EXPECT_EQ(ActiveMovie(), movies[0]);
  EXPECT_EQ(strip->GetActiveTab(), 0);

  // Activated from elsewhere (the window list): the strip follows.
  App()->GetMovieDocuments()->ActivateDocument(movies[1], true);
  EXPECT_EQ(strip->GetActiveTab(), 1);
  Pump(0.2);
  Screenshot(Frame(), "tab-strip");

  movies[1]->SetModifiedFlag(FALSE);
  movies[1]->CloseDocument();
  Pump(0.1);
  ASSERT_EQ(strip->GetTabCount(), 2);
  EXPECT_EQ(strip->DocumentOfTab(0), movies[0]);
  EXPECT_EQ(strip->DocumentOfTab(1), movies[2]);
  EXPECT_EQ(strip->TabIndexOfDocument(movies[1]), -1);
}

// Each movie keeps its zoom and scroll while another is shown, whichever
// way the user goes back to it: a click on its tab, its item in the Window
// menu or Ctrl+Tab. A movie opened afterwards still starts at the initial
// zoom, and one never zoomed or scrolled follows that preference.
TEST_F(DocumentSelector, EachMovieKeepsItsZoomAndScrollAcrossSwitches) {
  DocumentSelectorTabCtrl* strip = Strip();
  ASSERT_NE(strip, nullptr);
  CStageWindow* stage = Frame()->GetStage();
  ASSERT_NE(stage, nullptr);
  WriteProfileInt(CString(u"Settings"), CString(u"InitialZoom"), 2);
  const std::vector<CDorvoDoc*> movies = NewMovies(2);
  auto shows = [&](CDorvoDoc* movie) {
    return PumpUntil([&] { return stage->Controller().GetDocument() == movie; }, 5);
  };
  ASSERT_TRUE(shows(movies[1]));
  const CStageView& view = stage->Controller().View();
  const double initial = view.GetZoom();
  const CDoublePoint initialScroll = view.GetScroll();

  // The second movie zoomed in twice from the keyboard and moved with the
  // hand tool.
  test_support::SentInput sim;
  PointAtMiddle(sim, stage);
  sim.MouseClick();
  Pump(0.2);
  sim.CharNow('=', wxMOD_CONTROL);
  sim.CharNow('=', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return view.GetZoom() > initial * 2; }, 3));
  sim.CharNow('h');
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetToolId() == EStageTool::kHand; }, 3));
  const wxRect area = stage->GetScreenRect();
  const wxPoint from(area.x + area.width / 2, area.y + area.height / 2);
  sim.MouseMove(from);
  sim.MouseDown();
  for (int i = 1; i <= 4; ++i) {
    sim.MouseMove(from + wxPoint(-15 * i, -10 * i));
    Pump(0.05);
  }
  sim.MouseUp();
  Pump(0.2);
  sim.CharNow('v');
  Pump(0.2);
  const double zoomed = view.GetZoom();
  const CDoublePoint scrolled = view.GetScroll();
  ASSERT_NE(scrolled.x, initialScroll.x) << "the hand moved the view";
  Screenshot(Frame(), "switch-zoomed-movie");
  auto expectAsLeft = [&](const char* how) {
    EXPECT_DOUBLE_EQ(view.GetZoom(), zoomed) << how;
    EXPECT_NEAR(view.GetScroll().x, scrolled.x, 1e-6) << how;
    EXPECT_NEAR(view.GetScroll().y, scrolled.y, 1e-6) << how;
  };

  // By its tab and back: the first movie as it was, then the second. (The
  // strip is clicked through its own handler: in the test's frame the
  // status bar's other panes leave it only a few pixels.)
  auto clickTab = [&](int tab) { strip->ClickTab(tab); };
  clickTab(0);
  ASSERT_TRUE(shows(movies[0]));
  EXPECT_DOUBLE_EQ(view.GetZoom(), initial) << "the first movie as it was";
  Screenshot(Frame(), "switch-first-movie");
  clickTab(1);
  ASSERT_TRUE(shows(movies[1]));
  expectAsLeft("back by its tab");
  Screenshot(Frame(), "switch-back-zoom-kept");

  // Through the Window menu's items.
  int first = -1, second = -1;
  for (int i = 0; i < 9; ++i) {
    if (Frame()->GetWindowListDocument(i) == movies[0]) first = i;
    if (Frame()->GetWindowListDocument(i) == movies[1]) second = i;
  }
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  MenuPickByKeys(sim, Frame(), "w" + std::to_string(first + 1), 0.3, 0.2);
  ASSERT_TRUE(shows(movies[0]));
  MenuPickByKeys(sim, Frame(), "w" + std::to_string(second + 1), 0.3, 0.2);
  ASSERT_TRUE(shows(movies[1]));
  expectAsLeft("back through the Window menu");

  // Ctrl+Tab there and back.
  PointAtMiddle(sim, stage);
  sim.CharNow(WXK_TAB, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() == movies[0] && !Frame()->IsSwitchingMovies(); }, 3));
  ASSERT_TRUE(shows(movies[0]));
  sim.CharNow(WXK_TAB, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() == movies[1] && !Frame()->IsSwitchingMovies(); }, 3));
  ASSERT_TRUE(shows(movies[1]));
  expectAsLeft("back by Ctrl+Tab");

  // The first movie was never zoomed: with the preference changed it is
  // shown fitted now, and so is a movie opened afterwards.
  WriteProfileInt(CString(u"Settings"), CString(u"InitialZoom"), 1);
  clickTab(0);
  ASSERT_TRUE(shows(movies[0]));
  CStageView fitted = view;
  fitted.ZoomToFit();
  EXPECT_DOUBLE_EQ(view.GetZoom(), fitted.GetZoom()) << "a view never changed follows the preference";
  const std::vector<CDorvoDoc*> third = NewMovies(1);
  ASSERT_TRUE(shows(third[0]));
  EXPECT_DOUBLE_EQ(view.GetZoom(), fitted.GetZoom()) << "a new movie starts fitted";
  clickTab(1);
  ASSERT_TRUE(shows(movies[1]));
  expectAsLeft("the preference leaves a zoomed movie alone");
  Screenshot(Frame(), "switch-kept-after-preference");
  WriteProfileInt(CString(u"Settings"), CString(u"InitialZoom"), 2);
}

// The movie in front decides where the next Open starts and which folder
// scripts know as the folder of movies.
TEST_F(DocumentSelector, TheActiveMoviesFolderIsTheFolderOfMovies) {
  kovrin::test::TempDir one, two;
  const std::vector<CDorvoDoc*> movies = NewMovies(2);
  // Saved as the user saves them (a name of their own).
  ASSERT_TRUE(movies[0]->DoSave(CString::FromUtf8(one.File("first.qmv"))));
  ASSERT_TRUE(movies[1]->DoSave(CString::FromUtf8(two.File("second.qmv"))));
  // Without the last slash, links resolved.
  auto plain = [](const std::string& folder) {
    std::error_code ec;
    std::string p = std::filesystem::weakly_canonical(folder, ec).string();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
  };
  struct Case {
    CDorvoDoc* movie;
    std::string folder;
  } cases[] = {{movies[0], one.path()}, {movies[1], two.path()}};
  for (const Case& c : cases) {
    App()->GetMovieDocuments()->ActivateDocument(c.movie, true);
    EXPECT_EQ(plain(GetWorkingFolder(0, false).ToUtf8()), plain(c.folder));
    EXPECT_EQ(plain(CFileDialogEx::GetMovieDialogFolder().ToUtf8()), plain(c.folder));
  }
}

TEST_F(DocumentSelector, TheLastItemOfALongWindowListOpensTheWindowsDialog) {
  const std::vector<CDorvoDoc*> movies = NewMovies(11);
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    auto* dlg = dynamic_cast<DocumentSelectorDialog*>(&host);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return int(IDCANCEL);
    wxListCtrl* list = dlg->GetList();
    EXPECT_EQ(list->GetItemCount(), 11);
    EXPECT_EQ(dlg->GetSelectedDocuments(), std::vector<CDocument*>{movies.back()}) << "the active movie is chosen";
    auto enabled = [&](int id) { return dlg->GetButton(id)->IsEnabled(); };
    EXPECT_TRUE(enabled(DocumentSelectorDialog::kActivate));

    // Two chosen: one at a time for Activate and Save As.
    dlg->SelectDocuments({movies[0], movies[1]});
    EXPECT_FALSE(enabled(DocumentSelectorDialog::kActivate));
    EXPECT_FALSE(enabled(DocumentSelectorDialog::kSaveAs));
    EXPECT_TRUE(enabled(DocumentSelectorDialog::kSave));
    EXPECT_TRUE(enabled(DocumentSelectorDialog::kClose));
    EXPECT_TRUE(enabled(DocumentSelectorDialog::kSaveAll));
    // One of them refuses to close.
    movies[1]->SetUnclosable(true);
    dlg->UpdateButtons();
    EXPECT_FALSE(enabled(DocumentSelectorDialog::kClose));
    EXPECT_FALSE(enabled(DocumentSelectorDialog::kCloseAll));
    EXPECT_TRUE(enabled(DocumentSelectorDialog::kSaveAll));
    // Even when called, Close leaves the unclosable movie open.
    dlg->OnCloseSelected();
    const std::vector<CDorvoDoc*> open = GetOpenMovieDocuments(MovieDocumentOrder::OpenTime, false);
    EXPECT_EQ(std::count(open.begin(), open.end(), movies[0]), 0) << "the other one closed";
    EXPECT_EQ(std::count(open.begin(), open.end(), movies[1]), 1);
    EXPECT_EQ(list->GetItemCount(), 10);
    EXPECT_EQ(dlg->FindItem(movies[0]), -1);
    movies[1]->SetUnclosable(false);

    // Activate the chosen one.
    dlg->SelectDocuments({movies[3]});
    dlg->OnActivate();
    EXPECT_EQ(ActiveMovie(), movies[3]);

    host.Show();
    Pump(0.3);
    Screenshot(&host, "windows-dialog");
    dlg->EndDialog(IDOK);
    return int(IDOK);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(cmd::kWindowListLast));
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace app_test
