// The new-project dialog's rules without a window: what a chosen template
// shows (its description file's keys, the preview and description files
// tried in order), the target folder and when OK may be pressed, the
// target folders refused with their messages, the default movie template
// first, and the copy that makes a project from its template.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/new_project_dialog.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

namespace fs = std::filesystem;
using kovrin::test::TempDir;

// Runs the dialog's values and the project copy against real files written into temporary folders.
// SelectTemplate fills the names, description and preview from the files beside a template, Update
// derives the target folder and its message, OkEnabled decides on the button, and Confirm looks at
// the target on disk. ListTemplates works on a scanned CFileTree, and CreateProjectFromTemplate
// does the copying. The fixture points the data and installed folders at temporary ones, so each
// test sees just the files it writes.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

CString Path(const std::string& p) { return CString::FromUtf8(p); }

// Of the three folders, m_data stands in for the user's data, m_install for the installed data,
// and m_dir holds the templates and targets the tests write.
class NewProject : public testing::Test {
 protected:
  void SetUp() override {
    SetApplicationObject(true);
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv. Empty text stands for a variable that was not set, and TearDown then removes
    // it again.
    m_oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", m_data.path().c_str(), 1);
    SetInstalledDataFolderForTests(Path(m_install.path()));
  }
  void TearDown() override {
    // The override is taken back while the folder object it refers to is still a living member.
    SetInstalledDataFolderForTests(CString());
    SetApplicationObject(false);
    if (m_oldData.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
  }
  ScopedAppProfile m_profile;
  ScopedServices<ScriptedServices> m_services;
  TempDir m_data, m_install, m_dir;
  std::string m_oldData;
};

TEST_F(NewProject, AChosenTemplateShowsWhatItsFilesSay) {
  Write(m_dir.File("Intro.qmv"), "m");
  Write(m_dir.File("Intro.htm"), "<p>Hello</p>\nworld");
  Write(m_dir.File("Notes.qmv"), "m");
  Write(m_dir.File("Notes.txt"), "plain\nnotes");
  Write(m_dir.File("Notes.swf"), "s");
  Write(m_dir.File("Quiz.qmv"), "m");
  // Keys in any case with blanks around; the later line wins; HTML wins
  // over plain text.
  Write(m_dir.File("Quiz.qpj"), " Open = first.qmv\r\nopen=  second.qmv \r\nproject=My Quiz\r\n"
                                "descriptiontext=plain words\r\ndescriptionhtml=<b>bold</b>\r\npreview=pics/quiz.png\r\n");
  Write(m_dir.File("pics/quiz.png"), "p");
  Write(m_dir.File("Bare.qmv"), "m");
  struct Case {
    const char* file;
    const char* open;
    const char* project;
    int kind;
    const char* description;
    const char* preview;  // beside the template; "" none
  };
  // Without a .qpj both names are the file name without its extension. In Quiz.qpj "open" occurs
  // twice, so "second.qmv" wins and keeps its extension, and the preview path is resolved from the
  // template's folder. A .swf of the same name is preferred as preview; otherwise the movie itself
  // serves. Line feeds in description files come out as CR LF.
  const Case cases[] = {
      {"Intro.qmv", "Intro", "Intro", NewProjectValues::kHtml, "<p>Hello</p>\r\nworld", "Intro.qmv"},
      {"Notes.qmv", "Notes", "Notes", NewProjectValues::kPlainText, "plain\r\nnotes", "Notes.swf"},
      {"Quiz.qmv", "second.qmv", "My Quiz", NewProjectValues::kHtml, "<b>bold</b>", "pics/quiz.png"},
      {"Bare.qmv", "Bare", "Bare", NewProjectValues::kNoDescription, "", "Bare.qmv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    NewProjectValues v;
    v.SelectTemplate(Path(m_dir.File(c.file)));
    EXPECT_TRUE(v.templateSelected);
    EXPECT_EQ(v.openName, CString::FromUtf8(c.open));
    EXPECT_EQ(v.projectName, CString::FromUtf8(c.project));
    EXPECT_EQ(v.descriptionKind, c.kind);
    EXPECT_EQ(v.description, CString::FromUtf8(c.description));
    EXPECT_EQ(v.previewPath, *c.preview ? Path(m_dir.File(c.preview)) : CString());
  }
  NewProjectValues none;
  // An empty path means nothing is chosen: it clears the selected flag, and that keeps OK off.
  none.SelectTemplate(CString());
  EXPECT_FALSE(none.templateSelected);
  EXPECT_FALSE(none.OkEnabled(0));
}

TEST_F(NewProject, ATargetFolderNeedsANameAndAPlaceAndMustBeMissingOrEmpty) {
  NewProjectValues v;
  v.isProject = true;
  v.templateSelected = true;
  v.projectName = CString(u"Shop");
  // Emptied by hand, so the first check does not depend on the folder the values start with.
  v.createIn.Empty();
  v.Update();
  EXPECT_FALSE(v.OkEnabled(1)) << "no folder to create it in";
  v.createIn = Path(m_dir.path());
  // The target folder and message are derived values, so Update has to follow a change of the name
  // or parent folder before they are read.
  v.Update();
  EXPECT_TRUE(v.OkEnabled(1));
  // The argument is the number of templates selected, and two are refused even though every field
  // is filled in.
  EXPECT_FALSE(v.OkEnabled(2)) << "exactly one template";
  EXPECT_EQ(v.targetFolder, Path(m_dir.path() + "/Shop"));
  EXPECT_EQ(v.message, CString(u"Your project will be created in the folder: ") + v.targetFolder);
  v.isProject = false;
  v.projectName.Empty();
  EXPECT_TRUE(v.OkEnabled(1)) << "a movie template needs no project folder";
  v.isProject = true;

  struct Case {
    const char* name;
    const char* prepare;  // "" missing, "empty" folder, "full" folder, "file"
    bool accepted;
    const char16_t* message;
  };
  // A missing target and an existing empty folder are both accepted. A folder with content and a
  // plain file are refused, each with its own message.
  const Case cases[] = {
      {"Missing", "", true, nullptr},
      {"Empty", "empty", true, nullptr},
      {"Full", "full", false,
       u"The destination folder already exists.\n\nPlease choose a different name for this project."},
      {"File", "file", false, u"The selected destination exists and is a file.  Please choose a valid location."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = m_dir.File(c.name);
    if (std::string(c.prepare) == "empty") fs::create_directories(target);
    // Write creates the parent folders, so this one call makes both the target folder and the file
    // that fills it.
    if (std::string(c.prepare) == "full") Write(target + "/one.txt", "x");
    if (std::string(c.prepare) == "file") Write(target, "x");
    // Update is not called after this change. The cases still end differently, so Confirm must
    // work from the new name and not from the "Shop" folder derived earlier.
    v.projectName = CString::FromUtf8(c.name);
    v.showOnStartup = false;
    // Cleared for each case, so that the count and entry 0 below belong to this Confirm alone.
    m_services->messages.clear();
    EXPECT_EQ(v.Confirm(), c.accepted);
    if (c.message) {
      ASSERT_EQ(m_services->messages.size(), 1u);
      EXPECT_EQ(m_services->messages[0].text, CString(c.message));
    } else {
      EXPECT_TRUE(m_services->messages.empty());
      EXPECT_FALSE(CMovieTemplateLocation().GetShowOnStartup()) << "OK stores the start-up choice";
    }
  }
}

TEST_F(NewProject, TheDefaultMovieTemplateComesFirstAndProjectsAreFoundOneFolderDown) {
  for (const char* f : {"a.qmv", "b.qmv", "c.qmv"}) Write(m_dir.File(std::string("movies/") + f), "m");
  CMovieTemplateLocation movies;
  // The default is the last of the three by name, so its place at the front can't come from
  // sorting. The expected order starts c, a.
  movies.SetDefaultFile(Path(m_dir.File("movies/c.qmv")));
  CFileTree tree(CString(u".qmv"));
  CFileSpec folder;
  folder.SetFolderPath(Path(m_dir.File("movies")));
  tree.Scan(folder, true, false);
  NewProjectValues v;
  // The flag is false for a list of movies and true for a list of projects, as in the calls
  // further down.
  const std::vector<CString> list = v.ListTemplates(&tree, false);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], Path(m_dir.File("movies/c.qmv")));
  EXPECT_EQ(list[1], Path(m_dir.File("movies/a.qmv")));

  Write(m_dir.File("projects/Games/Quiz/quiz.qpj"), "open=quiz.qmv");
  Write(m_dir.File("projects/Games/Maze/maze.qpj"), "open=maze.qmv");
  CFileTree projects(CString(u".qpj"));
  folder.SetFolderPath(Path(m_dir.File("projects")));
  projects.Scan(folder, true, false);
  ASSERT_EQ(projects.GetSubFolders().size(), 1u);
  // The tree still owns the folder node and only lends it here, so it must outlive the call.
  // "Games" holds no .qpj itself; both come from the folders below it, and Maze is expected first
  // although Quiz was written first.
  const std::vector<CString> found = v.ListTemplates(projects.GetSubFolders()[0].get(), true);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], Path(m_dir.File("projects/Games/Maze/maze.qpj")));
  // A null folder gives an empty list, so a caller with nothing selected needs no check of its
  // own.
  EXPECT_TRUE(v.ListTemplates(nullptr, true).empty());
}

TEST_F(NewProject, AProjectIsAWritableCopyOfItsTemplateFolder) {
  Write(m_dir.File("template/Shop/shop.qpj"), "open=shop.qmv");
  Write(m_dir.File("template/Shop/shop.qmv"), "movie");
  Write(m_dir.File("template/Shop/img/logo.png"), "png");
  // Makes the template movie read-only, so a copy that merely kept the permissions would fail the
  // owner_write check below.
  fs::permissions(m_dir.File("template/Shop/shop.qmv"), fs::perms::owner_read, fs::perm_options::replace);
  CString error;
  const CString source = Path(m_dir.File("template/Shop/"));
  // The "work" folder does not exist yet, so the copy has to create the parents of its target too.
  // The source is given with a trailing slash and the target without one.
  ASSERT_TRUE(CreateProjectFromTemplate(source, Path(m_dir.File("work/MyShop")), error)) << error.ToUtf8();
  EXPECT_TRUE(fs::exists(m_dir.File("work/MyShop/shop.qmv")));
  EXPECT_TRUE(fs::exists(m_dir.File("work/MyShop/img/logo.png")));
  EXPECT_NE(fs::status(m_dir.File("work/MyShop/shop.qmv")).permissions() & fs::perms::owner_write, fs::perms::none);
  // An existing folder is emptied first.
  Write(m_dir.File("work/Other/old.txt"), "old");
  ASSERT_TRUE(CreateProjectFromTemplate(source, Path(m_dir.File("work/Other")), error));
  EXPECT_FALSE(fs::exists(m_dir.File("work/Other/old.txt")));
  EXPECT_TRUE(fs::exists(m_dir.File("work/Other/shop.qpj")));
  // Never into the template itself, nor over a folder that holds it.
  EXPECT_FALSE(CreateProjectFromTemplate(source, Path(m_dir.File("template/Shop/inner")), error));
  // The target is emptied before copying, so accepting a folder that contains the template would
  // delete the source itself.
  EXPECT_FALSE(CreateProjectFromTemplate(source, Path(m_dir.File("template")), error));
  EXPECT_TRUE(fs::exists(m_dir.File("template/Shop/shop.qmv"))) << "the template is untouched";
  fs::permissions(m_dir.File("template/Shop/shop.qmv"), fs::perms::owner_all, fs::perm_options::add);
}

}  // namespace
