// Movies made from templates: a new project's movies remember their
// templates, Update Project and Replace Content bring a template's newer
// content into them (keeping what the wizard set) and report what they did;
// the templates dialog is offered at start-up unless the user turned it off.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <wx/dialog.h>

#include "app_env.h"
#include "components/values/qj_object.h"
#include "controls/link_controls.h"
#include "components/values/qj_value.h"
#include "dialogs/new_project_dialog.h"
#include "dialogs/report_window.h"
#include "document/dorvo_doc.h"
#include "files/file_location.h"
#include "files/temp_files.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/wx_services.h"
#include "shell/template_updates.h"
#include "support/artifacts.h"

namespace app_test {
namespace template_updates {

namespace fs = std::filesystem;
using kovrin::test::TempDir;

CString Path(const std::string& s) { return CString::FromUtf8(s); }

// A saved movie of one scene named `scene`, with a wizard value and, when
// given, the template it came from.
void WriteMovie(const std::string& path, const char16_t* scene, const char16_t* wizardTitle,
                const CString& origin = CString()) {
  fs::create_directories(fs::path(path).parent_path());
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj* root = doc.GetDocObj();
  root->ClearMovie();
  root->ResetToSingleScene();
  root->GetChildren().GetHead()->SetName(CString(scene));
  root->GetParametersObject(true)->SetProperty(CString(u"title"), CQJValue(CString(wizardTitle)), false);
  root->SetTemplateOrigin(origin);
  CString error;
  ASSERT_TRUE(doc.OnSaveDocument(Path(path), &error)) << error.ToUtf8();
}

struct SMovieFile {
  CString scene, title, origin;
};

SMovieFile ReadMovie(const std::string& path) {
  SMovieFile out;
  std::unique_ptr<CDorvoDoc> doc = CDorvoDoc::LoadMovieFile(Path(path));
  if (!doc) return out;
  CDocObj* root = doc->GetDocObj();
  if (!root->GetChildren().IsEmpty()) out.scene = root->GetChildren().GetHead()->GetName();
  CQJValue v;
  if (CQJObjectBase* params = root->GetParametersObject(false)) params->GetProperty(CString(u"title"), v, true);
  out.title = v.ToString();
  out.origin = root->GetTemplateOrigin();
  return out;
}

MessageBoxResult Answer(int a) { return MessageBoxResult{a, false}; }

TEST(TemplateUpdates, ANewProjectsMoviesRememberTheirTemplates) {
  ScopedServices<ScriptedServices> services;
  TempDir dir;
  const std::string source = dir.File("Templates/Shop/"), target = dir.File("Projects/My Shop/");
  WriteMovie(source + "shop.qmv", u"Front", u"Shop");
  WriteMovie(source + "pages/cart.QMV", u"Cart", u"Cart");
  kovrin::test::WriteFileText(source + "notes.txt", "not a movie");
  fs::create_directories(target);
  fs::copy(source, target, fs::copy_options::recursive);

  UpdateMovieOrigins(Path(source), Path(target));
  EXPECT_EQ(ReadMovie(target + "shop.qmv").origin, Path(source + "shop.qmv"));
  EXPECT_EQ(ReadMovie(target + "pages/cart.QMV").origin, Path(source + "pages/cart.QMV")) << "below, any case";
  EXPECT_EQ(ReadMovie(target + "shop.qmv").scene, CString(u"Front"));
  EXPECT_TRUE(fs::exists(target + "shop.jpg")) << "each copy has its picture";
  EXPECT_EQ(kovrin::test::ReadFileText(target + "notes.txt"), "not a movie");
  EXPECT_TRUE(ReadMovie(source + "shop.qmv").origin.IsEmpty()) << "the template itself is not changed";
  EXPECT_EQ(CountMovies(Path(target), CString(u".qmv")), 2);
  EXPECT_FALSE(CDorvoDoc::AreComponentEventsSuppressed()) << "component events are on again afterwards";
}

// Five movies of a project, each from its own template, and one without a
// template: the user accepts the first and cancels at the second.
TEST(TemplateUpdates, CancelInTheWalkSkipsTheRestAndTheReportSaysSo) {
  ScopedServices<ScriptedServices> services;
  TempDir dir;
  const std::string templates = dir.File("Templates/"), project = dir.File("Project/");
  const char* names[] = {"a.qmv", "b.qmv", "c.qmv", "sub/d.qmv", "sub/e.qmv"};
  for (const char* n : names) {
    WriteMovie(templates + n, u"Newer", u"Template");
    WriteMovie(project + n, u"Older", u"Mine", Path(templates + n));
  }
  WriteMovie(project + "plain.qmv", u"Plain", u"Plain");
  kovrin::test::WriteFileText(project + "broken.qmv", "damaged");
  // In name order: a, b, broken, c, plain, sub/d, sub/e.
  services->messageAnswers = {Answer(IDYES), Answer(IDCANCEL)};
  bool keepGoing = true;
  SMovieUpdateReport report;
  UpdateMoviesInFolder(Path(project), keepGoing, report);
  EXPECT_FALSE(keepGoing);
  ASSERT_EQ(services->messages.size(), 2u) << "no question after the Cancel";
  EXPECT_NE(services->messages[0].text.Find(Path(project + "a.qmv")), -1);
  EXPECT_NE(services->messages[0].text.Find(Path(templates + "a.qmv")), -1);

  const SMovieFile a = ReadMovie(project + "a.qmv");
  EXPECT_EQ(a.scene, CString(u"Newer")) << "the template's content";
  EXPECT_EQ(a.title, CString(u"Mine")) << "the wizard's value";
  EXPECT_EQ(ReadMovie(project + "b.qmv").scene, CString(u"Older")) << "left as it was";

  report.MakeRelativeTo(Path(project));
  EXPECT_EQ(report.updated, std::vector<CString>{CString(u"a.qmv")});
  EXPECT_EQ(report.origins, std::vector<CString>{Path(templates + "a.qmv")}) << "outside the folder: as it is";
  const std::vector<CString> skipped = {CString(u"b.qmv"), CString(u"broken.qmv"), CString(u"c.qmv"),
                                        CString(u"plain.qmv"), CString(u"sub/d.qmv"), CString(u"sub/e.qmv")};
  EXPECT_EQ(report.skipped, skipped);
  EXPECT_TRUE(report.failed.empty());
  EXPECT_TRUE(report.noTemplate.empty()) << "not read after the Cancel";

  const CString text = report.Text();
  EXPECT_EQ(text.Left(text.Find(u'\t')), CString(u"The following QMV files were successfully updated:\n"));
  EXPECT_NE(text.Find(CString(u"\ta.qmv <-- ") + Path(templates + "a.qmv") + CString(u"\n\n")), -1);
  EXPECT_NE(text.Find(CString(u"The following QMV files were skipped:\n\tb.qmv\n")), -1);
  EXPECT_EQ(SMovieUpdateReport().Text(), CString(u"No QMV files were found to update"));
}

TEST(TemplateUpdates, EachOutcomeHasItsSection) {
  ScopedServices<ScriptedServices> services;
  TempDir dir;
  const std::string project = dir.File("Project/");
  WriteMovie(dir.File("t.qmv"), u"Newer", u"Template");
  WriteMovie(project + "1 yes.qmv", u"Older", u"Mine", Path(dir.File("t.qmv")));
  WriteMovie(project + "2 no.qmv", u"Older", u"Mine", Path(dir.File("t.qmv")));
  WriteMovie(project + "3 none.qmv", u"Older", u"Mine");
  // Its template is gone: asked for another file, the user says No.
  WriteMovie(project + "4 gone.qmv", u"Older", u"Mine", Path(dir.File("gone.qmv")));
  services->messageAnswers = {Answer(IDYES), Answer(IDNO), Answer(IDYES), Answer(IDNO)};
  bool keepGoing = true;
  SMovieUpdateReport report;
  UpdateMoviesInFolder(Path(project), keepGoing, report);
  EXPECT_TRUE(keepGoing);
  report.MakeRelativeTo(Path(project));
  EXPECT_EQ(report.updated, std::vector<CString>{CString(u"1 yes.qmv")});
  EXPECT_EQ(report.skipped, std::vector<CString>{CString(u"2 no.qmv")});
  EXPECT_EQ(report.noTemplate, (std::vector<CString>{CString(u"3 none.qmv"), CString(u"4 gone.qmv")}));
  EXPECT_EQ(ReadMovie(project + "3 none.qmv").scene, CString(u"Older")) << "left untouched";
  const CString text = report.Text();
  for (const char16_t* heading : {u"successfully updated", u"had no template", u"were skipped"})
    EXPECT_NE(text.Find(heading), -1) << CString(heading).ToUtf8();
  EXPECT_EQ(text.Find(u"failed to update"), -1);
}

// ---- in the application's window ----

class TemplateUpdatesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!App()) GTEST_SKIP() << "no display";
    FrameWithNoMovies();
  }
  void TearDown() override {
    CDetailsDlg::CloseReportWindow();
    SetModalHookForTesting(nullptr);
  }
};

TEST_F(TemplateUpdatesWindow, UpdateProjectRefusesWhileAMovieIsOpenAndReportsInItsWindow) {
  ScopedServices<ScriptedServices> services;
  TempDir dir;
  const std::string project = dir.File("Project/");
  WriteMovie(dir.File("t.qmv"), u"Newer", u"Template");
  WriteMovie(project + "page.qmv", u"Older", u"Mine", Path(dir.File("t.qmv")));
  WriteMovie(project + "sub/other.qmv", u"Older", u"Mine");

  ASSERT_TRUE(OpenNewMovie());
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kUpdateProject));
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_EQ(services->messages[0].text, CString(u"You must close all open movies before updating"));
  EXPECT_TRUE(services->folderRequests.empty());
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kReplaceContent));
  EXPECT_EQ(services->messages.size(), 2u) << "Replace Content refuses too";
  EXPECT_TRUE(services->fileRequests.empty());

  FrameWithNoMovies();
  services->messages.clear();
  services->messageAnswers = {Answer(IDOK), Answer(IDYES)};
  services->folderAnswers.push_back(Path(project));
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kUpdateProject));
  EXPECT_EQ(services->folderRequests, std::vector<CString>{CString(u"Browse for folder containing Project to be updated")});
  EXPECT_EQ(ReadMovie(project + "page.qmv").scene, CString(u"Newer"));
  CDetailsDlg* report = CDetailsDlg::Existing();
  ASSERT_NE(report, nullptr) << "the report window";
  EXPECT_TRUE(PumpUntil([&] { return report->IsShownOnScreen(); }, 5));
  EXPECT_NE(report->GetReportText().Find(CString(u"\tpage.qmv <-- ") + Path(dir.File("t.qmv"))), -1)
      << report->GetReportText().ToUtf8();
  EXPECT_NE(report->GetReportText().Find(u"\tsub/other.qmv"), -1) << "relative to the chosen folder";
  Screenshot(report, "update-project");
}

TEST_F(TemplateUpdatesWindow, ReplaceContentAsksForBothFilesAndKeepsTheWizardValues) {
  ScopedServices<ScriptedServices> services;
  TempDir dir;
  WriteMovie(dir.File("newer.qmv"), u"Newer", u"Template");
  WriteMovie(dir.File("mine.qmv"), u"Older", u"Mine");
  services->messageAnswers = {Answer(IDOK)};
  services->fileAnswers.push_back({Path(dir.File("mine.qmv"))});
  services->fileAnswers.push_back({Path(dir.File("newer.qmv"))});
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kReplaceContent));
  ASSERT_EQ(services->fileRequests.size(), 2u);
  EXPECT_EQ(services->fileRequests[0].title, CString(u"Select the Movie to be updated"));
  EXPECT_EQ(services->fileRequests[1].title, CString(u"Merge Content From"));
  const SMovieFile mine = ReadMovie(dir.File("mine.qmv"));
  EXPECT_EQ(mine.scene, CString(u"Newer"));
  EXPECT_EQ(mine.title, CString(u"Mine"));
  EXPECT_EQ(mine.origin, Path(dir.File("newer.qmv")));
  CDetailsDlg* report = CDetailsDlg::Existing();
  ASSERT_NE(report, nullptr);
  EXPECT_NE(report->GetReportText().Find(Path(dir.File("mine.qmv")) + CString(u" <-- ") + Path(dir.File("newer.qmv"))),
            -1)
      << report->GetReportText().ToUtf8();
  EXPECT_TRUE(PumpUntil([&] { return report->IsShownOnScreen(); }, 5));
  Screenshot(report, "replace-content");
}

TEST_F(TemplateUpdatesWindow, TheTemplatesDialogIsOfferedAtStartUpUnlessTurnedOff) {
  CMovieTemplateLocation location;
  location.SetShowOnStartup(false);
  EXPECT_FALSE(App()->OfferTemplatesAtStartup());

  location.SetShowOnStartup(true);
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& host) {
    seen = true;
    auto* dlg = dynamic_cast<CNewProjectDialog*>(&host);
    EXPECT_NE(dlg, nullptr) << "the templates dialog";
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    EXPECT_EQ(host.GetTitle(), "New Movie or Project") << "movie and project templates";
    // A template's HTML description: its links open in the browser, not
    // in the dialog.
    EXPECT_NE(dynamic_cast<CHtmlCtrl*>(host.FindWindow(CNewProjectDialog::kIdHtml)), nullptr);
    Screenshot(&host, "startup-offer");
    host.Hide();
    return int(IDCANCEL);
  });
  ASSERT_TRUE(App()->OfferTemplatesAtStartup());
  EXPECT_TRUE(PumpUntil([&] { return seen; }, 10)) << "posted: it opens once the loop runs";
  SetModalHookForTesting(nullptr);
  location.SetShowOnStartup(false);
}

}  // namespace template_updates
}  // namespace app_test
