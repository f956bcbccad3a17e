// The path value type: splitting and joining, the setters, comparison,
// relative and absolute paths, and the special folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "files/file_spec.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;

std::string U(const CString& s) { return s.ToUtf8(); }

// A path and the parts it must split into. There is no drive column because no row has a drive;
// that case is checked separately after the loop.
struct SplitCase {
  const char* path;
  const char* folder;
  const char* name;
  const char* ext;
};

// The extension starts at the last '.' after the last separator and includes the dot. So
// "archive.tar.gz" gives "archive.tar" and ".gz", ".profile" is an extension without a name, and
// "z." has the extension ".".
TEST(FileSpec, SplitsIntoFolderNameAndExtensionExactlyAsGiven) {
  const SplitCase cases[] = {
      {"/dir.old/file", "/dir.old/", "file", ""},  // a '.' in the folder starts no extension
      {"archive.tar.gz", "", "archive.tar", ".gz"},
      {".profile", "", "", ".profile"},
      {"/data/", "/data/", "", ""},
      {"//server/share/a.txt", "//server/share/", "a", ".txt"},
      {"a\\b\\c.qmv", "a\\b\\", "c", ".qmv"},  // a stored path's separators are kept
      {"/x//y/z.", "/x//y/", "z", "."},
  };
  for (const SplitCase& c : cases) {
    const CFileSpec parts{CString::FromUtf8(c.path)};
    EXPECT_EQ(U(parts.GetFolder()), c.folder) << c.path;
    EXPECT_EQ(U(parts.GetName()), c.name) << c.path;
    EXPECT_EQ(U(parts.GetExtension()), c.ext) << c.path;
    EXPECT_EQ(U(parts.GetFullPath()), c.path) << "the parts join back";
  }
  // The drive is a part of its own, so GetDriveAndPath is needed to get "C:\Data\" with the drive
  // in front of the folder.
  const CFileSpec drive(CString(u"C:\\Data\\f.txt"));
  EXPECT_EQ(U(drive.GetDrive()), "C:");
  EXPECT_EQ(U(drive.GetDriveAndPath()), "C:\\Data\\");
  EXPECT_EQ(U(drive.GetPathWithoutExtension()), "C:\\Data\\f");
  EXPECT_EQ(U(drive.GetFileName()), "f.txt");
}

TEST(FileSpec, APartOverItsLimitEmptiesTheWholePath) {
  // The limit applies to the name without its extension: 255 characters pass even with ".txt"
  // after them, and 256 do not.
  const std::string name(256, 'n');
  EXPECT_TRUE(CFileSpec(CString::FromUtf8("/tmp/" + name + ".txt")).IsEmpty());
  EXPECT_FALSE(CFileSpec(CString::FromUtf8("/tmp/" + std::string(255, 'n') + ".txt")).IsEmpty());
  CFileSpec parts(CString(u"/keep/me.txt"));
  // The setter fails more mildly than the constructor: the over-long name costs the old name and
  // extension, but the folder stays.
  parts.SetNameAndExtension(CString::FromUtf8(name));
  EXPECT_EQ(U(parts.GetFullPath()), "/keep/") << "only name and extension are emptied";
}

TEST(FileSpec, SettersReplaceOnlyTheirParts) {
  CFileSpec parts(CString(u"/a/f.txt"));
  // The dot is optional in the argument: "htm" gets one, ".x" does not get a second, and an empty
  // text removes the extension together with its dot.
  parts.SetExtension(CString(u"htm"));
  EXPECT_EQ(U(parts.GetFullPath()), "/a/f.htm");
  parts.SetExtension(CString(u".x"));
  EXPECT_EQ(U(parts.GetExtension()), ".x");
  parts.SetExtension(CString());
  EXPECT_EQ(U(parts.GetFullPath()), "/a/f");

  // The whole text is taken as a folder, so the last piece "x" does not become the name.
  // Backslashes turn into '/' and a closing separator is added, which the splitting constructor
  // does not do.
  parts.SetFolderPath(CString(u"C:\\Temp\\x"));
  EXPECT_EQ(U(parts.GetDrive()), "C:");
  EXPECT_EQ(U(parts.GetFolder()), "/Temp/x/") << "a folder path is normalised";
  EXPECT_TRUE(parts.GetName().IsEmpty());
  // An empty folder path also clears the drive set just above; otherwise "C:" would remain and the
  // path would not be empty.
  parts.SetFolderPath(CString());
  EXPECT_TRUE(parts.IsEmpty());

  CFileSpec f(CString(u"C:/a/f.txt"));
  f.SetDriveAndFolder(CString(u"//srv/pub"));
  EXPECT_EQ(U(f.GetFullPath()), "//srv/pub/f.txt") << "the drive goes when the text has none";
  CFileSpec g(CString(u"C:/a/f.txt"));
  g.SetFolder(CString(u"//srv/pub"));
  EXPECT_EQ(U(g.GetFullPath()), "C://srv/pub/f.txt") << "only the folder";
  CFileSpec h(CString(u"/a/old.txt"));
  // Only the last piece of the argument is used: "/elsewhere/" is dropped and the object keeps its
  // own folder "/a/".
  h.SetNameAndExtension(CString(u"/elsewhere/new.png"));
  EXPECT_EQ(U(h.GetFullPath()), "/a/new.png");
  const CFileSpec made(CString(u"/out"), CString(u"movie.v2"), CString(u"swf"));
  EXPECT_EQ(U(made.GetFullPath()), "/out/movie.v2.swf") << "the name is not split";
}

TEST(FileSpec, EqualityIsExactWhileCompareFoldsOnlyAsciiLetters) {
  // The two paths differ in case in the drive, the folder, the name and the extension, so Compare
  // must fold each of these parts to give 0.
  const CFileSpec a(CString(u"c:/a/B.TXT")), b(CString(u"C:/A/b.txt"));
  EXPECT_FALSE(a == b);
  EXPECT_EQ(a.Compare(b), 0);
  EXPECT_NE(CFileSpec(CString(u"/é.txt")).Compare(CFileSpec(CString(u"/É.txt"))), 0);
  // By name alone "x" would sort after "a"; the result is negative because "/a/" comes before
  // "/b/".
  EXPECT_LT(CFileSpec(CString(u"/a/x")).Compare(CFileSpec(CString(u"/b/a"))), 0) << "the folder decides first";
}

// Shared by both tables below: the path to convert, the folder it is taken against, and the
// result.
struct PathCase {
  const char* path;
  const char* base;
  const char* expected;
};

// The base is matched without regard to case, but the result keeps the path's own spelling. With
// its separator added, "/Wor" becomes "/Wor/", which does not begin "/Work/Movies/". A path
// outside the base, or an empty base, gives the path back unchanged.
TEST(FileSpec, RelativePathsAgainstABaseFolder) {
  const PathCase relative[] = {
      {"/Work/Movies/a.qmv", "/work", "Movies/a.qmv"},
      {"/Work/Movies/a.qmv", "/Wor", "/Work/Movies/a.qmv"},  // compared with the trailing separator
      {"/other/a.qmv", "/work", "/other/a.qmv"},
      {"/work/a.qmv", "", "/work/a.qmv"},
  };
  for (const PathCase& c : relative)
    EXPECT_EQ(U(MakeRelativePath(CString::FromUtf8(c.path), CString::FromUtf8(c.base))), c.expected) << c.path;
  // The second argument is a file, so its folder "/p/q/" serves as the base.
  EXPECT_EQ(U(MakePathRelativeToFile(CString(u"/p/q/img/b.png"), CString(u"/p/q/movie.qmv"))), "img/b.png");

  // Each leading "../" takes one folder off the base: "/p/q/r" becomes "/p/q", then "/p", giving
  // "/p/img/b.png". A path with its own root, server or drive ignores the base.
  const PathCase absolute[] = {
      {"../../img/b.png", "/p/q/r", "/p/img/b.png"},
      {"/img/b.png", "/p", "/img/b.png"},
      {"//srv/s/b.png", "/p", "//srv/s/b.png"},
      {"D:\\x\\b.png", "C:\\p", "D:/x/b.png"},
      {"b.png", "/p", "/p/b.png"},
      {"", "/p", "/p/"},
      {"./x/b.png", "/p", "/p/./x/b.png"},  // not simplified
  };
  for (const PathCase& c : absolute)
    EXPECT_EQ(U(MakeAbsolutePath(CString::FromUtf8(c.path), CString::FromUtf8(c.base))), c.expected) << c.path;
  EXPECT_EQ(U(MakeAbsolutePathFromFile(CString(u"../b.png"), CString(u"/p/q/m.qmv"))), "/p/b.png");
}

TEST(FileSpec, ExistenceSizeAndShellForms) {
  TempDir dir;
  EXPECT_TRUE(FileExists(CString::FromUtf8(dir.path()))) << "a folder exists";
  EXPECT_FALSE(FileExists(CString()));
  const std::string file = dir.File("five.bin");
  kovrin::test::WriteFileText(file, "12345");
  EXPECT_TRUE(FileExists(CFileSpec(CString::FromUtf8(file))));
  EXPECT_EQ(GetFileSizeByPath(CString::FromUtf8(file)), 5u);
  // A missing file reports size 0, just as an empty one would, so the size alone cannot tell them
  // apart.
  EXPECT_EQ(GetFileSizeByPath(CString::FromUtf8(dir.File("missing"))), 0u);

  CFileSpec uri(CString(u"file:///tmp/a%20b.qmv"));
  ASSERT_TRUE(uri.ResolveShellPath());
  EXPECT_EQ(U(uri.GetFullPath()), "/tmp/a b.qmv");
  CFileSpec plain(CString(u"/tmp/x.qmv"));
  EXPECT_FALSE(plain.ResolveShellPath());
  EXPECT_EQ(U(plain.GetFullPath()), "/tmp/x.qmv") << "unchanged";
}

TEST(FileSpec, SpecialFolders) {
  // Numbers that stand for no special folder give an empty path.
  EXPECT_TRUE(CFileSpec(0).IsEmpty());
  EXPECT_TRUE(CFileSpec(12).IsEmpty());
  const CFileSpec program(CFileSpec::kProgramFile);
  EXPECT_FALSE(program.GetName().IsEmpty());
  const CFileSpec folder(CFileSpec::kProgramFolder);
  EXPECT_EQ(folder.GetFullPath(), program.GetDriveAndPath());
  // The scratch folder exists, is the user's own and is the same each time.
  const CFileSpec scratch(CFileSpec::kAppTempFolder);
  ASSERT_FALSE(scratch.IsEmpty());
  struct stat st {};
  ASSERT_EQ(stat(scratch.GetFullPath().ToUtf8().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask 077 picks the group and other permission bits: mode 0700 leaves 0, while 0750 would
  // leave 050 and fail.
  EXPECT_EQ(st.st_mode & 077, 0u) << "no one else may read it";
  EXPECT_EQ(CFileSpec(CFileSpec::kAppTempFolder), scratch);
  TempDir dir;
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(dir.path()));
  EXPECT_EQ(U(CFileSpec(CFileSpec::kDocuments).GetFullPath()), dir.path() + "/");
  // The empty text removes the override while the temporary folder still exists, so later tests do
  // not get a path to a deleted one.
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
}

}  // namespace
