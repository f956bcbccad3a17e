// Picking among the open movies in the application: the tab strip of the
// status bar follows the movies (opened, activated, changed, closed) and a
// click on a tab activates its movie; the window list's last item of a long
// list opens the "Windows" dialog, whose buttons follow the selection and
// which activates and closes the chosen movies.
#include <gtest/gtest.h>

#include <algorithm>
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
