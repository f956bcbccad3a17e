// The application's settings at start-up: the move from the company's former
// key, the reset asked for in the last run, and the reset command's answers
// that leave everything as it was.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app_env.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "model/shape_object_factory.h"
#include "model/symbol_obj.h"
#include "dialogs/new_project_dialog.h"
#include "dialogs/new_project_list.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/app_settings.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/wx_services.h"
#include "support/artifacts.h"

namespace app_test {
namespace {

// Points the user's configuration folder at a fresh folder for the test.
class ConfigHome {
 public:
  // The old value is copied into a string before setenv, because the pointer from getenv may not
  // outlive a change to the variable. The last argument of 1 makes setenv replace a value that is
  // already there. The folder exists by now, as m_dir is built before this body runs.
  ConfigHome() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_old = old;
    setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
  }
  // An empty m_old means the variable was not set at all, which differs from set to an empty
  // string, so it is then removed rather than blanked. The body runs before the members are
  // destroyed, so the variable stops pointing at the temporary folder before that folder goes.
  ~ConfigHome() {
    if (m_old) setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  std::filesystem::path Path() const { return m_dir.path(); }

 private:
  kovrin::test::TempDir m_dir;
  std::optional<std::string> m_old;
};

TEST(AppSettings, SettingsOfTheFormerKeyMoveOnceWithEveryTypeAndSubkey) {
  ConfigHome home;
  {
    std::shared_ptr<ProfileStore> old = OpenUserSettings(kOldAppRegistryKey);
    ASSERT_TRUE(old);
    // One value of each stored type. The binary one sits three keys deep, so a move that handled
    // only the top-level sections would lose it.
    old->SetDword(u"Options", u"BackgroundColor", 0x123456);
    old->SetString(u"Recent File List", u"File1", u"/movies/a.qmv");
    old->SetBinary(u"Settings\\Layouts\\Mine", u"State", {1, 2, 3});
    ASSERT_TRUE(old->Flush());
  }
  const std::filesystem::path company = home.Path() / "QZR Holdings";
  // This gives the later check that the folder is gone its meaning: without it, that check would
  // also pass if the profile had been written somewhere else.
  ASSERT_TRUE(std::filesystem::exists(company / "Tessal4" / "settings.reg"));
  std::shared_ptr<ProfileStore> store = ProfileStore::CreateInMemory();
  // This lies in the same section as a value that is moved, so replacing the whole section instead
  // of merging into it would show.
  store->SetDword(u"Options", u"KeyFrameColor", 7);

  EXPECT_TRUE(MoveSettingsFromOldKey(*store));
  DWORD colour = 0;
  EXPECT_TRUE(store->GetDword(u"Options", u"BackgroundColor", colour));
  EXPECT_EQ(colour, 0x123456u);
  CString file;
  EXPECT_TRUE(store->GetString(u"Recent File List", u"File1", file));
  EXPECT_EQ(file, u"/movies/a.qmv");
  std::vector<BYTE> state;
  EXPECT_TRUE(store->GetBinary(u"Settings\\Layouts\\Mine", u"State", state));
  EXPECT_EQ(state, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_TRUE(store->GetDword(u"Options", u"KeyFrameColor", colour)) << "what the new key held stays";
  EXPECT_FALSE(std::filesystem::exists(company)) << "the former company folder went with its only profile";

  EXPECT_FALSE(MoveSettingsFromOldKey(*store)) << "nothing left to move";
}

TEST(AppSettings, TheFormerCompanyFolderStaysWhileItHoldsSomethingElse) {
  ConfigHome home;
  {
    std::shared_ptr<ProfileStore> old = OpenUserSettings(kOldAppRegistryKey);
    old->SetDword(u"Options", u"A", 1);
    ASSERT_TRUE(old->Flush());
  }
  const std::filesystem::path company = home.Path() / "QZR Holdings";
  std::filesystem::create_directories(company / "OtherProduct");
  // A neighbour's file in the company folder. The move may delete its own profile's folder, but
  // must not take the parent with it.
  std::ofstream(company / "OtherProduct" / "settings.reg") << "[Options]\n";
  std::shared_ptr<ProfileStore> store = ProfileStore::CreateInMemory();
  EXPECT_TRUE(MoveSettingsFromOldKey(*store));
  EXPECT_FALSE(std::filesystem::exists(company / "Tessal4"));
  EXPECT_TRUE(std::filesystem::exists(company / "OtherProduct" / "settings.reg"));
}

TEST(AppSettings, AResetAskedForEmptiesTheStoreAndNothingElseDoes) {
  struct Case {
    const char16_t* value;  // null: none stored
    bool cleaned;
  };
  // The lower-case path without a closing backslash counts as a reset, so neither letter case nor
  // that backslash decides. A path that stops one level short, or one under another company, does
  // not count.
  const Case cases[] = {
      {nullptr, false},
      {u"", false},
      {kCleanRegistryValue, true},
      {u"software\\corvane\\tessal4", true},
      {u"Software\\Corvane", false},
      {u"Software\\Other\\Tessal4\\", false},
  };
  for (const Case& c : cases) {
    std::shared_ptr<ProfileStore> store = ProfileStore::CreateInMemory();
    store->SetDword(u"Options", u"BackgroundColor", 5);
    store->SetString(u"Settings QAL 2010.03.29\\Panes", u"Layout", u"x");
    // The empty key name is the root. Without a value there, the root's value list would be empty
    // in every case, and the EnumValues check below would fail for those that must not be cleaned.
    store->SetDword(CString(), u"RootValue", 1);
    if (c.value) store->SetString(u"Settings", u"CleanRegistry", c.value);
    EXPECT_EQ(CleanRegistryIfAsked(*store), c.cleaned) << CString(c.value ? c.value : u"(none)").ToUtf8();
    EXPECT_EQ(store->EnumKeys(CString()).empty(), c.cleaned);
    EXPECT_EQ(store->EnumValues(CString()).empty(), c.cleaned);
    CString left;
    // Holds when the value is missing and also when it is present but empty, so the case that
    // stores an empty string passes either way.
    EXPECT_FALSE(store->GetString(u"Settings", u"CleanRegistry", left) && !left.IsEmpty())
        << "a value that was no reset of ours is dropped too";
  }
  std::shared_ptr<ProfileStore> store = ProfileStore::CreateInMemory();
  RequestSettingsReset(*store);
  // A write made after the request, as a program still running would make, does not cancel it.
  store->SetDword(u"Options", u"X", 1);
  EXPECT_TRUE(CleanRegistryIfAsked(*store)) << "what the reset command writes is what start-up acts on";
}

TEST(AppSettings, TheResetCommandChangesNothingWhenTheUserSaysNoOrCancelsASave) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDorvoDoc* movie = ActiveMovie();
  ASSERT_NE(movie, nullptr);
  // Makes the movie ask its own save question in the second block, where the third scripted answer
  // cancels it.
  movie->SetModifiedFlag(TRUE);
  {
    ScopedServices<ScriptedServices> services;
    // Only one answer is queued, and the count of one message shows that No ends the command at
    // its first question.
    services->messageAnswers.push_back({IDNO});
    ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kResetSettings));
    EXPECT_EQ(services->messages.size(), 1u);
  }
  {
    ScopedServices<ScriptedServices> services;
    services->messageAnswers.push_back({IDYES});
    services->messageAnswers.push_back({IDYES});
    services->messageAnswers.push_back({IDCANCEL});  // the movie's own save question
    ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kResetSettings));
    // Three questions use up the three answers; the fourth message is the closing notice, which is
    // why the last one is compared.
    ASSERT_GE(services->messages.size(), 4u);
    EXPECT_EQ(services->messages.back().text, LoadString(6298)) << "the user hears that nothing is reset";
  }
  CString clean;
  EXPECT_FALSE(GetAppProfile()->GetString(u"Settings", u"CleanRegistry", clean));
  EXPECT_EQ(ActiveMovie(), movie) << "the movie stays open";
  EXPECT_TRUE(IsEnabled(cmd::kResetSettings));
  // The scripted services are gone by now, so the flag is cleared to let the movie close without a
  // save question nobody would answer.
  movie->SetModifiedFlag(FALSE);
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.1);
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

TEST(NewFromTemplate, AChosenTemplateBecomesANewUntitledMovieAndCancelMakesNone) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ScopedServices<ScriptedServices> services;
  kovrin::test::TempDir dir;
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  // An unusual size, so that finding it again in the new movie shows it came from this template.
  ActiveMovie()->GetDocObj()->SetStageSize(321, 123);
  // Something to see in its thumbnail.
  {
    CDocObj* root = ActiveMovie()->GetDocObj();
    auto* scene = dynamic_cast<CSymbolObj*>(root->GetChildAt(root->GetChildren().GetHeadPosition()));
    ASSERT_NE(scene, nullptr);
    // Before the factor of 20 the band spans 40 to 280 across and 20 to 100 down. The middle of a
    // 321 by 123 stage, about 160 by 61, lies inside it, and that is the point sampled in the
    // thumbnail.
    scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(40 * 20, 20 * 20, 280 * 20, 100 * 20),
                                                   CColor(220, 30, 30), CString(u"Band")));
  }
  const CString path = CString::FromUtf8(dir.File("banner.qmv"));
  ASSERT_TRUE(ActiveMovie()->OnSaveDocument(path, nullptr));
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.2);
  // The user's movie templates are that folder.
  CMovieTemplateLocation templates;
  const int oldMode = templates.GetMode();
  const CString oldFolder = templates.GetFolder();
  templates.SetFolder(CString::FromUtf8(dir.path()));
  templates.SetMode(1);
  // Puts the template settings back on every way out, including a failed ASSERT, which returns
  // from the test. It is declared after dir and so destroyed first, while the temporary folder
  // still exists. As a local struct it cannot use the test's own variables, hence the copied
  // members and a location object of its own.
  struct Restore {
    int mode;
    CString folder;
    ~Restore() {
      CMovieTemplateLocation t;
      t.SetFolder(folder);
      t.SetMode(mode);
      ReloadContentTree(EContentTree::kMovieTemplates);
    }
  } restore{oldMode, oldFolder};

  // The templates dialog in its "New Movie" mode: Cancel makes nothing.
  const size_t before = GetOpenMovieDocuments(MovieDocumentOrder::Listed, true).size();
  int shown = 0;
  bool choose = false;
  // The hook's return value serves as the dialog's result. It captures shown and choose by
  // reference, so one hook serves both runs, and it must be removed before those variables go. It
  // uses EXPECT with explicit returns because ASSERT returns nothing and cannot be used in a
  // lambda that returns int.
  SetModalHookForTesting([&](wxDialog& host) {
    ++shown;
    auto* dlg = dynamic_cast<CNewProjectDialog*>(&host);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return int(IDCANCEL);
    EXPECT_EQ(host.GetTitle(), "New Movie");
    EXPECT_EQ(dlg->m_values.mode, NewProjectValues::kMovies);
    if (!choose) return int(IDCANCEL);
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    NewProjectDialogListCtrl* list = dlg->GetList();
    int banner = -1;
    for (int i = 0; i < list->GetItemCount(); ++i)
      if (list->GetItemText(i) == CString(u"banner")) banner = i;
    EXPECT_GE(banner, 0) << "the folder's template is listed";
    // A failed EXPECT does not stop the hook, so this return keeps -1 from being used as a row.
    if (banner < 0) return int(IDCANCEL);
    EXPECT_EQ(list->GetToolTipText(list->GetItemEntry(banner)), path) << "the tooltip is the template's path";
    // The thumbnail is the template's first frame: the red band shows.
    list->Refresh();
    EXPECT_TRUE(PumpUntil([&] { return list->GetShownThumbnail(banner).IsOk(); }, 10)) << "the thumbnail is drawn";
    if (list->GetShownThumbnail(banner).IsOk()) {
      const wxImage thumb = list->GetShownThumbnail(banner).ConvertToImage();
      // 321 / 123 is about 2.61; the tolerance leaves room for a small image's sides being rounded
      // to whole pixels.
      EXPECT_NEAR(double(thumb.GetWidth()) / thumb.GetHeight(), 321.0 / 123.0, 0.1) << "the stage's proportions";
      const int x = thumb.GetWidth() / 2, y = thumb.GetHeight() / 2;
      // The band was filled with 220, 30, 30. The limits of 180 and 90 allow for scaling but still
      // rule out a white or grey pixel.
      EXPECT_GT(thumb.GetRed(x, y), 180);
      EXPECT_LT(thumb.GetGreen(x, y), 90) << "the band's red";
    }
    list->SelectOnly(banner);
    dlg->OnListSelection();
    EXPECT_EQ(dlg->m_values.templatePath, path);
    Pump(0.2);
    Screenshot(&host, "new-movie-dialog");
    // Enter on the chosen template has the effect of OK.
    list->SetFocus();
    PumpUntil([&] { return list->HasFocus(); }, 5);
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    // The window hiding itself is the sign that Enter was taken. If it does not, the hook hides it
    // and cancels, so the test goes on to its clean-up instead of waiting.
    if (!PumpUntil([&] { return !host.IsShown(); }, 5)) {
      ADD_FAILURE() << "Enter did not confirm the dialog";
      host.Hide();
      return int(IDCANCEL);
    }
    return int(IDOK);
  });
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kNewFromTemplate));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(GetOpenMovieDocuments(MovieDocumentOrder::Listed, true).size(), before) << "cancelled: no movie";
  EXPECT_TRUE(services->fileRequests.empty()) << "no file chooser";

  choose = true;
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kNewFromTemplate));
  // Removed before the remaining steps, since the hook refers to this test's local variables.
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(shown, 2);
  CDorvoDoc* made = ActiveMovie();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetPathName().IsEmpty()) << "the template stays untouched: the movie is untitled";
  double w = 0, h = 0;
  made->GetDocObj()->GetStageSize(w, h);
  EXPECT_EQ(w, 321);
  EXPECT_EQ(h, 123);
  EXPECT_EQ(Frame()->GetStage()->Controller().GetDocObj(), made->GetDocObj()) << "the stage shows it";
  Pump(0.3);
  Screenshot(Frame(), "new-from-template");
  made->SetModifiedFlag(FALSE);
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.1);
}


TEST(Revert, AsksItsQuestionAndNoKeepsTheChanges) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ScopedServices<ScriptedServices> services;
  kovrin::test::TempDir dir;
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDorvoDoc* movie = ActiveMovie();
  const CString path = CString::FromUtf8(dir.File("kept.qmv"));
  ASSERT_TRUE(movie->OnSaveDocument(path, nullptr));
  movie->SetPathName(path, FALSE);
  // Changed after the save, so the file does not hold this size and a revert would lose it.
  movie->GetDocObj()->SetStageSize(500, 300);
  movie->SetModifiedFlag(TRUE);
  ASSERT_TRUE(IsEnabled(cmd::kRevert));
  services->messageAnswers.push_back({IDNO});
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kRevert));
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_FALSE(services->messages[0].text.IsEmpty()) << "the question has its text";
  EXPECT_EQ(services->messages[0].text, LoadString(6299));
  // The low four bits of a message box style hold its set of buttons; the mask drops the icon and
  // default button bits.
  EXPECT_EQ(services->messages[0].style & 0xF, MB_YESNO);
  double w = 0, h = 0;
  // Read through the active movie again, so the check sees the document as it stands after the
  // command.
  ActiveMovie()->GetDocObj()->GetStageSize(w, h);
  EXPECT_EQ(w, 500) << "No keeps the changes";
  ActiveMovie()->SetModifiedFlag(FALSE);
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.1);
}

}  // namespace
}  // namespace app_test
