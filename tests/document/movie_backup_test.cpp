// Saving a movie keeps the backup copy (.qbk) the Backups preferences ask
// for: none, beside the movie or in the chosen folder, holding the file as
// it was before this save or as it was when it was last opened; a backup
// that cannot be written never costs the save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "platform/movie_backup.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace movie_backup_test {
namespace {

using kovrin::test::ReadFileBytes;
using kovrin::test::TempDir;

// Saves the movie with a stage `width` pixels wide, as File > Save does;
// answers the bytes written.
std::vector<BYTE> SaveWithWidth(CDorvoDoc& doc, const std::string& path, double width) {
  doc.GetDocObj()->SetStageSize(width, 100);
  EXPECT_TRUE(doc.OnSaveDocument(CString::FromUtf8(path)));
  return ReadFileBytes(path);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

class MovieBackupTest : public ::testing::Test {
 protected:
  ScopedAppProfile profile;
  ScopedServices<> services;
  TempDir dir;
};

TEST_F(MovieBackupTest, BackupPathFollowsTheModeAndFolder) {
  const CString movie = CString::FromUtf8(dir.File("shows/intro.qmv"));
  const std::string backups = dir.File("backups");
  std::filesystem::create_directories(backups);
  struct Case {
    int mode;
    std::string folder;
    std::string expected;
  } cases[] = {
      {0, "", ""},
      {1, "", dir.File("shows/intro.qbk")},
      {2, backups, backups + "/intro.qbk"},
      // A chosen folder that is gone: the page said the setting is ignored,
      // so the backup stays beside the movie.
      {2, dir.File("gone"), dir.File("shows/intro.qbk")},
      {7, "", ""},
  };
  for (const Case& c : cases) {
    SetQBKMode(c.mode);
    SetQBKFolder(CString::FromUtf8(c.folder));
    EXPECT_EQ(BackupPathFor(movie).ToUtf8(), c.expected) << "mode " << c.mode << " folder " << c.folder;
  }
  // No extension: ".qbk" is added.
  SetQBKMode(1);
  EXPECT_EQ(BackupPathFor(CString::FromUtf8(dir.File("plain"))).ToUtf8(), dir.File("plain.qbk"));
}

TEST_F(MovieBackupTest, TheBackupHoldsTheFileAsItWasBeforeThisSave) {
  // The defaults: beside the movie, the file before the save.
  const std::string path = dir.File("movie.qmv"), backup = dir.File("movie.qbk");
  CDorvoDoc doc;
  doc.OnNewDocument();
  const std::vector<BYTE> first = SaveWithWidth(doc, path, 200);
  EXPECT_FALSE(Exists(backup)) << "a first save replaces no file";
  const std::vector<BYTE> second = SaveWithWidth(doc, path, 300);
  EXPECT_EQ(ReadFileBytes(backup), first);
  SaveWithWidth(doc, path, 400);
  EXPECT_EQ(ReadFileBytes(backup), second);
  kovrin::test::WriteArtifact(".qmv", ReadFileBytes(backup), "MovieBackup.BeforeThisSave");
  EXPECT_TRUE(services->messages.empty());
}

TEST_F(MovieBackupTest, TheBackupHoldsTheFileAsItWasWhenLastOpened) {
  const std::string path = dir.File("movie.qmv"), backup = dir.File("movie.qbk");
  std::vector<BYTE> opened;
  {
    CDorvoDoc doc;
    doc.OnNewDocument();
    opened = SaveWithWidth(doc, path, 200);
  }
  SetQBKSave(true);
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(CString::FromUtf8(path)));
  const std::vector<BYTE> second = SaveWithWidth(doc, path, 300);
  EXPECT_EQ(ReadFileBytes(backup), opened);
  SaveWithWidth(doc, path, 400);
  EXPECT_EQ(ReadFileBytes(backup), opened) << "later saves keep the state of the open";
  // Opened again: that state is the one kept from now on.
  ASSERT_TRUE(doc.OnOpenDocument(CString::FromUtf8(path)));
  const std::vector<BYTE> reopened = ReadFileBytes(path);
  SaveWithWidth(doc, path, 500);
  EXPECT_EQ(ReadFileBytes(backup), reopened);
}

TEST_F(MovieBackupTest, NoBackupsAndTheChosenFolder) {
  const std::string path = dir.File("movie.qmv");
  CDorvoDoc doc;
  doc.OnNewDocument();
  SetQBKMode(0);
  SaveWithWidth(doc, path, 200);
  SaveWithWidth(doc, path, 300);
  EXPECT_FALSE(Exists(dir.File("movie.qbk")));

  const std::string folder = dir.File("kept");
  std::filesystem::create_directories(folder);
  SetQBKMode(2);
  SetQBKFolder(CString::FromUtf8(folder));
  const std::vector<BYTE> before = ReadFileBytes(path);
  SaveWithWidth(doc, path, 400);
  EXPECT_EQ(ReadFileBytes(folder + "/movie.qbk"), before);
  EXPECT_FALSE(Exists(dir.File("movie.qbk")));
}

TEST_F(MovieBackupTest, ABackupThatCannotBeWrittenNeverCostsTheSave) {
  const std::string path = dir.File("movie.qmv"), backup = dir.File("movie.qbk");
  CDorvoDoc doc;
  doc.OnNewDocument();
  SaveWithWidth(doc, path, 200);
  // A folder where the backup would go: no file can be written there.
  std::filesystem::create_directories(backup + "/inside");
  const std::vector<BYTE> saved = SaveWithWidth(doc, path, 300);
  ASSERT_FALSE(saved.empty());
  CDorvoDoc check;
  ASSERT_TRUE(check.OnOpenDocument(CString::FromUtf8(path)));
  double width = 0, height = 0;
  check.GetDocObj()->GetStageSize(width, height);
  EXPECT_EQ(width, 300) << "the movie was saved";
  EXPECT_FALSE(doc.IsModified());
  ASSERT_EQ(services->messages.size(), 1u) << "the user is told about the backup";
  const std::string text = services->messages[0].text.ToUtf8();
  EXPECT_NE(text.find("The movie was saved, but its backup copy"), std::string::npos) << text;
  EXPECT_NE(text.find("movie.qbk"), std::string::npos) << text;
  EXPECT_TRUE(std::filesystem::is_directory(backup + "/inside")) << "what stood there is untouched";
}

// The backup's name is made up beside the movie: a link planted under it
// (as an archive may carry) does not aim the copy at another file, and the
// backup is as private as the movie.
TEST_F(MovieBackupTest, ALinkUnderTheBackupsNameIsNotFollowedAndTheBackupKeepsTheMoviesPermissions) {
  const std::string path = dir.File("movie.qmv"), backup = dir.File("movie.qbk");
  TempDir elsewhere;
  const std::string target = elsewhere.File("profile");
  kovrin::test::WriteFileText(target, "keep me");
  CDorvoDoc doc;
  doc.OnNewDocument();
  SaveWithWidth(doc, path, 200);
  std::filesystem::create_symlink(target, backup);
  SaveWithWidth(doc, path, 300);
  EXPECT_EQ(ReadFileBytes(target), std::vector<BYTE>({'k', 'e', 'e', 'p', ' ', 'm', 'e'})) << "the link's file is untouched";
  ASSERT_EQ(services->messages.size(), 1u) << "the user is told the backup was not written";
  std::filesystem::remove(backup);
  // A private movie's backup is private too.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  SaveWithWidth(doc, path, 400);
  ASSERT_TRUE(Exists(backup));
  EXPECT_EQ(std::filesystem::status(backup).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace movie_backup_test
