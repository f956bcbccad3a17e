// Scratch files, the program's unique working folders, deleting a folder
// tree, and the remembered working folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "files/temp_files.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;
namespace fs = std::filesystem;

// Runs the scratch file, folder deletion and working folder code against real folders made for
// each test. A scratch file's life is checked in steps: the name is reserved on creation, the
// stream may be closed early, and the end of the object's scope deletes the file or leaves it. The
// deletion tests plant files that must survive and look for them afterwards. Several tests change
// state shared by the whole process, such as HOME, the current folder and the application object,
// and put it back at the end so that later tests do not see it.
TEST(TempFiles, CreateReservesAFreeNameAndDeletesItOnlyWhenAsked) {
  TempDir dir;
  const CString wanted = CString::FromUtf8(dir.File("export"));
  std::string kept;
  {
    CTempFileSpec first(wanted);
    CTempFileSpec second(wanted);
    ASSERT_NE(first.Create(true), nullptr);
    ASSERT_NE(second.Create(false), nullptr);
    EXPECT_EQ(first.GetExtension().ToUtf8(), ".tmp") << "no extension: .tmp";
    EXPECT_NE(first.GetFullPath(), second.GetFullPath()) << "the same second gives two names";
    const std::string name = first.GetName().ToUtf8();
    EXPECT_EQ(name.rfind("export", 0), 0u);
    const long long n = std::stoll(name.substr(6));
    EXPECT_LE(std::llabs(n - static_cast<long long>(std::time(nullptr))), 5) << "numbered from the time";
    EXPECT_TRUE(fs::exists(first.GetFullPath().ToUtf8()));
    kept = second.GetFullPath().ToUtf8();
    // Closed through the object before it is handed on: not closed twice.
    first.CloseStream();
    // The counter skips a name that exists.
    kovrin::test::WriteFileText(dir.File("taken" + std::to_string(std::time(nullptr)) + ".txt"), "x");
    kovrin::test::WriteFileText(dir.File("taken" + std::to_string(std::time(nullptr) + 1) + ".txt"), "x");
    CTempFileSpec third(CString::FromUtf8(dir.File("taken.txt")));
    ASSERT_NE(third.Create(true), nullptr);
    EXPECT_EQ(fs::file_size(third.GetFullPath().ToUtf8()), 0u) << "a new file, not one that existed";
  }
  EXPECT_TRUE(fs::exists(kept)) << "the delete flag was clear";
  size_t tmps = 0;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".tmp") ++tmps;
  EXPECT_EQ(tmps, 1u) << "the file with the delete flag went";

  CTempFileSpec never(CString::FromUtf8(dir.File("never.txt")));
  EXPECT_TRUE(never.Delete()) << "nothing of its own to delete";
  CTempFileSpec nowhere(CString(u"/nonexistent-folder/x.txt"));
  EXPECT_EQ(nowhere.Create(true), nullptr) << "a folder that takes no file ends the search";
}

// Without a prefix, repeated calls share one folder; with a prefix, each of the two calls makes a
// new one. The result is a folder that already exists, with a trailing slash, so a file name can
// be appended directly.
TEST(TempFiles, WorkingFoldersAreUniqueExceptTheOneWithoutAPrefix) {
  const CString a = GetAppTempFileName(), b = GetAppTempFileName();
  ASSERT_FALSE(a.IsEmpty());
  EXPECT_EQ(a, b);
  const CString v1 = GetAppTempFileName(CString(u"VID")), v2 = GetAppTempFileName(CString(u"VID"));
  EXPECT_NE(v1, v2);
  EXPECT_EQ(v1.Right(1), CString(u"/"));
  EXPECT_TRUE(fs::is_directory(v1.ToUtf8()));
  EXPECT_NE(v1.ToUtf8().find("/VID"), std::string::npos);
}

TEST(TempFiles, DeleteFolderTreeEmptiesTheFolderWithoutFollowingLinks) {
  TempDir dir, outside;
  const std::string root = dir.File("tree");
  fs::create_directories(root + "/a/b");
  kovrin::test::WriteFileText(root + "/a/b/f.txt", "x");
  kovrin::test::WriteFileText(root + "/g.txt", "x");
  kovrin::test::WriteFileText(outside.File("precious.txt"), "x");
  // A walk that looked at the link's target would take it for a folder and empty the one outside.
  // The file planted there tells the two cases apart.
  fs::create_directory_symlink(outside.path(), root + "/link");
  DeleteFolderTree(CString::FromUtf8(root));
  EXPECT_TRUE(fs::is_directory(root)) << "the folder itself stays";
  EXPECT_TRUE(fs::is_empty(root));
  EXPECT_TRUE(fs::exists(outside.File("precious.txt"))) << "a link is removed, not followed";
}

// Folders a wrong argument could point at are never emptied: the root and
// the folders right below it, the home folder and those holding it, and
// relative paths (which name whatever the current folder is).
TEST(TempFiles, DeleteFolderTreeRefusesRootsHomeAndRelativePaths) {
  // The spellings matter as much as the folders: "//" and "/tmp/.." both come down to the root,
  // and "/usr/" is still one level below it despite its trailing slash. A folder that does not
  // exist is refused as well.
  for (const char16_t* refused : {u"", u"/", u"//", u"/tmp", u"/usr/", u"/tmp/..", u".", u"./", u"sub", u"/no/such/folder"})
    EXPECT_FALSE(MayEmptyFolderTree(CString(refused))) << CString(refused).ToUtf8();

  // The home folder, and one holding it, keep their files; so does the
  // current folder given as a relative path.
  TempDir dir;
  const std::string home = dir.File("outer/home");
  fs::create_directories(home + "/sub");
  kovrin::test::WriteFileText(home + "/keep.txt", "x");
  kovrin::test::WriteFileText(home + "/sub/keep.txt", "x");
  const char* oldHome = std::getenv("HOME");
  // The value is copied because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", home.c_str(), 1);
  const fs::path oldCwd = fs::current_path();
  // From here "." names the home folder and "sub" the folder inside it, so a relative path that
  // was accepted would remove one of the keep.txt files.
  fs::current_path(home);
  for (const std::string& target : {home, home + "/", home + "/sub/..", dir.File("outer"), std::string("."), std::string("sub")})
    DeleteFolderTree(CString::FromUtf8(target));
  fs::current_path(oldCwd);
  EXPECT_TRUE(fs::exists(home + "/keep.txt"));
  EXPECT_TRUE(fs::exists(home + "/sub/keep.txt"));
  EXPECT_TRUE(MayEmptyFolderTree(CString::FromUtf8(home + "/sub"))) << "a folder inside home may be emptied";
  // A variable that was not set is removed again, since an empty HOME is not the same as none.
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

// The profile and the documents folder are members, so they exist before SetUp and last until
// after TearDown. The cache is reset at both ends, so no folder remembered by one test reaches the
// next.
class WorkingFolders : public testing::Test {
 protected:
  void SetUp() override {
    SetApplicationObject(true);
    ResetWorkingFolderCacheForTests();
  }
  void TearDown() override {
    ResetWorkingFolderCacheForTests();
    SetApplicationObject(false);
  }
  ScopedAppProfile m_profile;
  TempDir m_docs;
};

TEST_F(WorkingFolders, ModesReadTheirSectionsAndFallBackToTheDocumentsFolder) {
  // Gives the fall-back a known answer that does not depend on the user's own documents folder.
  // The override is cleared again by the empty string at the end of the test.
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(m_docs.path()));
  const std::string docs = m_docs.path() + "/";
  TempDir swf, custom;
  EXPECT_EQ(GetWorkingFolderMode(), 1) << "TmpMode defaults to the SWF export folder";
  EXPECT_EQ(GetSpawnIEOnGetURL(), 1);
  EXPECT_EQ(GetWorkingFolder(1, false).ToUtf8(), docs) << "nothing remembered yet";
  // The folder is stored as given, without a trailing slash; the slash is added when it is read
  // back.
  SetWorkingFolder(1, CString::FromUtf8(swf.path()));
  EXPECT_EQ(GetProfileString(CString(u"ExportSwf"), CString(u"Folder")).ToUtf8(), swf.path());
  EXPECT_EQ(GetWorkingFolder(-1, true).ToUtf8(), swf.path() + "/") << "-1 is the Test/Load movie folder";

  SetCustomWorkingFolder(CString::FromUtf8(custom.path()));
  for (int mode : {3, 12}) EXPECT_EQ(GetWorkingFolder(mode, false).ToUtf8(), custom.path() + "/") << mode;
  SetWorkingFolderMode(3);
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"TmpMode"), -5), 3);
  // Unchanged values write nothing.
  WriteProfileInt(CString(u"Options"), CString(u"TmpMode"), 7);
  // The 7 was written to the profile directly, while the remembered mode is still 3. Setting 3
  // again therefore counts as no change, and the 7 survives; a setter that wrote regardless would
  // leave 3.
  SetWorkingFolderMode(3);
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"TmpMode"), -5), 7);

  SetCustomWorkingFolder(CString());
  EXPECT_EQ(GetWorkingFolder(3, true).ToUtf8(), docs) << "an empty specified folder falls back";
  WriteProfileString(CString(u"ExportGIF"), CString(u"Folder"), CString(u"/gone/away"));
  // The second argument asks for a folder that can be used: with false the missing folder comes
  // back as stored, with true the documents folder replaces it.
  EXPECT_EQ(GetWorkingFolder(7, false).ToUtf8(), "/gone/away/") << "kept as stored without the fall-back";
  EXPECT_EQ(GetWorkingFolder(7, true).ToUtf8(), docs);
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
}

}  // namespace
