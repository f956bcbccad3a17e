/*
 * Exercises disk files, memory files, atomic saves and the rewriting of stored paths. The disk
 * tests work in a temporary folder of their own, prepare files with plain helpers and then look at
 * the folder from outside the class under test: its contents, modes and number of entries. That
 * count matters for atomic saves, which write to a temporary file beside the target and replace
 * the target on commit, so an extra entry means a leftover. Failures are checked by exception
 * type, and for most disk files also by cause.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "support/artifacts.h"

namespace fs = std::filesystem;

namespace {

class FileTest : public ::testing::Test {
 protected:
  CString Path(const std::string& name) const { return CString::FromUtf8(dir + "/" + name); }
  static std::string Slurp(const std::string& p) { return kovrin::test::ReadFileText(p); }
  static void Spit(const std::string& p, const std::string& s) { kovrin::test::WriteFileText(p, s); }
  size_t EntriesInDir() const {
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  // Must be declared before dir, which is initialised from it; members are built in the order of
  // declaration.
  kovrin::test::TempDir m_temp;
  const std::string dir = m_temp.path();
};

TEST_F(FileTest, OpenErrorsCarryCauseAndName) {
  Spit(dir + "/plain", "x");
  fs::create_directory(dir + "/sub");
  struct Case { std::string name; UINT flags; int cause; int err; };
  // modeWrite without modeCreate does not make a missing file, and modeCreate does not make a
  // missing folder. "plain/x" uses a regular file as a folder, hence ENOTDIR rather than ENOENT.
  const Case cases[] = {
      {"missing", CFile::modeRead, CFileException::fileNotFound, ENOENT},
      {"missing", CFile::modeWrite, CFileException::fileNotFound, ENOENT},
      {"nofolder/x", CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound, ENOENT},
      {"plain/x", CFile::modeRead, CFileException::badPath, ENOTDIR},
      {"sub", CFile::modeRead, CFileException::accessDenied, EISDIR},
  };
  for (const auto& c : cases) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(Path(c.name), c.flags, &e)) << c.name;
    EXPECT_EQ(e.m_cause, c.cause) << c.name;
    EXPECT_EQ(e.m_lOsError, c.err) << c.name;
    EXPECT_EQ(e.m_strFileName, Path(c.name));
    EXPECT_FALSE(f.IsOpen());
  }
  // The constructor that opens has no return value to report with, so it throws where Open returns
  // FALSE.
  try {
    CFile f(Path("missing"), CFile::modeRead);
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  }
  // Root ignores the permission bits and could open the file, so this part needs an ordinary user.
  if (geteuid() != 0) {
    Spit(dir + "/locked", "x");
    chmod((dir + "/locked").c_str(), 0);
    CFileException e;
    CFile f;
    EXPECT_FALSE(f.Open(Path("locked"), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  }
}

TEST_F(FileTest, ReadWriteSeekAndLength) {
  CFile f(Path("data.bin"), CFile::modeCreate | CFile::modeReadWrite);
  EXPECT_EQ(f.GetFilePath(), Path("data.bin"));
  EXPECT_EQ(f.GetFileName(), CString("data.bin"));
  EXPECT_EQ(f.GetFileTitle(), CString("data"));
  f.Write("hello world", 11);
  EXPECT_EQ(f.GetLength(), 11u);
  EXPECT_EQ(f.GetPosition(), 11u);
  // 11 - 5 = 6, which leaves the five bytes of "world". The buffer starts zeroed, so the text read
  // into it is terminated.
  EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 16), 5u);  // short at the end, no error
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(f.Read(buf, 4), 0u);
  f.SeekToBegin();
  EXPECT_EQ(f.Read(buf, 5), 5u);
  f.SetLength(3);
  EXPECT_EQ(f.SeekToEnd(), 3u);
  try {
    f.Seek(-10, CFile::begin);
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badSeek);
  }
  f.Flush();
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  // A closed file throws on reading; a return of 0 would look like the end of the file.
  EXPECT_THROW(f.Read(buf, 1), CFileException);
}

// Opening and closing is enough to empty an existing file; nothing has to be written.
TEST_F(FileTest, CreateTruncatesUnlessTold) {
  Spit(dir + "/keep", "abcdef");
  { CFile f(Path("keep"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite); }
  EXPECT_EQ(Slurp(dir + "/keep"), "abcdef");
  { CFile f(Path("keep"), CFile::modeCreate | CFile::modeWrite); }
  EXPECT_EQ(Slurp(dir + "/keep"), "");
}

TEST_F(FileTest, RenameAndRemove) {
  Spit(dir + "/a", "1");
  CFile::Rename(Path("a"), Path("b"));
  EXPECT_EQ(Slurp(dir + "/b"), "1");
  CFile::Remove(Path("b"));
  EXPECT_FALSE(fs::exists(dir + "/b"));
  EXPECT_THROW(CFile::Remove(Path("b")), CFileException);
}

TEST(MemFileTest, GrowsAndZeroFillsGaps) {
  CMemFile f(16);
  EXPECT_TRUE(f.IsKindOf(RUNTIME_CLASS(CFile)));
  for (int i = 0; i < 1000; ++i) f.Write(&i, sizeof i);
  EXPECT_EQ(f.GetLength(), 4000u);
  // Seeking past the end is allowed and does not change the length. The write then lands at 4010,
  // making the length 4011 and leaving a gap of ten bytes that must read as zero.
  f.Seek(10, CFile::end);
  f.Write("z", 1);
  EXPECT_EQ(f.GetLength(), 4011u);
  for (int i = 4000; i < 4010; ++i) EXPECT_EQ(f.GetData()[i], 0) << i;
  f.SeekToBegin();
  int v = -1;
  f.Seek(4 * 999, CFile::begin);
  EXPECT_EQ(f.Read(&v, 4), 4u);
  EXPECT_EQ(v, 999);
  // The position was 4000 after the last read and is pulled back to the new end, 2. Going back 3
  // from there would give -1, so the next seek throws.
  f.SetLength(2);
  EXPECT_EQ(f.GetPosition(), 2u);
  EXPECT_THROW(f.Seek(-3, CFile::current), CFileException);
}

TEST(MemFileTest, AttachedBufferIsNeverFreedOrResized) {
  BYTE fixed[4] = {1, 2, 3, 4};
  {
    CMemFile f(fixed, 4);  // grow-by 0: the buffer is the content
    EXPECT_EQ(f.GetLength(), 4u);
    BYTE b[4];
    EXPECT_EQ(f.Read(b, 4), 4u);
    f.SeekToBegin();
    // Writes straight into the caller's array, as the next check shows.
    f.Write("\x09", 1);
    EXPECT_EQ(fixed[0], 9);
    f.SeekToEnd();
    EXPECT_THROW(f.Write("x", 1), CMemoryException);
  }
  BYTE start[4] = {0, 0, 0, 0};
  CMemFile g;
  g.Attach(start, 4, 8);  // grow-by 8: starts empty, moves out when it outgrows
  EXPECT_EQ(g.GetLength(), 0u);
  g.Write("abc", 3);
  EXPECT_EQ(start[0], 'a');
  // 3 + 5 = 8 bytes no longer fit the 4 attached ones, so the content moves to a buffer the file
  // allocates itself.
  g.Write("defgh", 5);
  EXPECT_NE(g.GetData(), start);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.GetData()), 8), "abcdefgh");
  // Ownership passes to the caller, who must release the buffer with free, not delete; the file is
  // empty afterwards.
  BYTE* own = g.Detach();
  EXPECT_EQ(g.GetLength(), 0u);
  EXPECT_EQ(own[7], 'h');
  std::free(own);
}

TEST(MemFileTest, LimitedFileRefusesToGrowPastItsCeiling) {
  CLimitedMemFile f(100, 16);
  BYTE block[60] = {};
  f.Write(block, 60);
  // 60 + 60 = 120 exceeds 100. The write is refused as a whole, so no part of the block is kept.
  EXPECT_THROW(f.Write(block, 60), CMemoryException);
  EXPECT_EQ(f.GetLength(), 60u);  // unchanged
  f.Write(block, 40);             // exactly the ceiling
  EXPECT_EQ(f.GetLength(), 100u);
  // The allocation itself must respect the ceiling too, not just the length.
  EXPECT_LE(f.GetBufferSize(), 100u);
  EXPECT_THROW(f.SetLength(101), CMemoryException);
  // Through an archive, as undo snapshots are written.
  CLimitedMemFile g(10);
  // The archive collects up to 64 bytes before it writes, so the limit shows at Flush and not at
  // the insertion. Two ints take 8 of the 10 bytes; two more would need 16.
  CArchive ar(&g, CArchive::store, 64);
  for (int i = 0; i < 2; ++i) ar << i;
  EXPECT_NO_THROW(ar.Flush());
  ar << 3 << 4;
  EXPECT_THROW(ar.Flush(), CMemoryException);
}

TEST_F(FileTest, AtomicSaveReplacesOnCommit) {
  Spit(dir + "/doc.qmv", "old");
  // The replacement is a different file on disk, so the old mode has to be carried over to it; the
  // end of the test checks for 0640.
  chmod((dir + "/doc.qmv").c_str(), 0640);
  {
    CAtomicFile f(Path("doc.qmv"));
    EXPECT_EQ(f.GetFilePath(), Path("doc.qmv"));
    EXPECT_EQ(EntriesInDir(), 2u);  // the old file and the temporary
    CArchive ar(&f, CArchive::store);
    ar << CString("new");
    ar.Close();
    // Closing the archive only moves its data into the temporary; the target changes at Commit.
    EXPECT_EQ(Slurp(dir + "/doc.qmv"), "old");
    f.Commit();
  }
  EXPECT_EQ(Slurp(dir + "/doc.qmv").size(), 10u);
  EXPECT_EQ(EntriesInDir(), 1u);
  struct stat st;
  ASSERT_EQ(stat((dir + "/doc.qmv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileTest, FailedSaveLeavesTheOldFileIntact) {
  Spit(dir + "/doc.qmv", "old content");
  // A save whose writer fails midway: the file is never committed.
  try {
    CAtomicFile f(Path("doc.qmv"));
    // Declared after f, so it is destroyed first during unwinding, while the file it points to
    // still exists.
    CArchive ar(&f, CArchive::store);
    ar << CString("partial");
    ar.Flush();
    AfxThrowArchiveException(CArchiveException::genericException);
  } catch (const CArchiveException&) {
  }
  EXPECT_EQ(Slurp(dir + "/doc.qmv"), "old content");
  EXPECT_EQ(EntriesInDir(), 1u);

  // An explicit abort.
  {
    CAtomicFile f(Path("doc.qmv"));
    f.Write("xx", 2);
    f.Abort();
  }
  EXPECT_EQ(Slurp(dir + "/doc.qmv"), "old content");
  EXPECT_EQ(EntriesInDir(), 1u);

  // A commit that cannot rename: the temporary has vanished.
  {
    CAtomicFile f(Path("doc.qmv"));
    f.Write("xx", 2);
    // With the temporary gone, the rename inside Commit has no source and must fail without
    // touching the target.
    ASSERT_EQ(unlink(ToOsPath(f.GetTempPath()).c_str()), 0);
    EXPECT_THROW(f.Commit(), CFileException);
  }
  EXPECT_EQ(Slurp(dir + "/doc.qmv"), "old content");
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(FileTest, AtomicSaveCreatesNewFilesAndFollowsLinks) {
  {
    CAtomicFile f;
    // Set before Open. A new file has no earlier mode to keep, so this one applies.
    f.SetNewFileMode(0600);
    ASSERT_TRUE(f.Open(Path("fresh")));
    f.Write("1", 1);
    f.Close();  // Close commits
  }
  EXPECT_EQ(Slurp(dir + "/fresh"), "1");
  struct stat st;
  ASSERT_EQ(stat((dir + "/fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  fs::create_symlink(dir + "/fresh", dir + "/link");
  {
    // A rename onto the link itself would turn it into a regular file; the save has to resolve it
    // and replace what it points to.
    CAtomicFile f(Path("link"));
    f.Write("2", 1);
    f.Commit();
  }
  EXPECT_TRUE(fs::is_symlink(dir + "/link"));
  EXPECT_EQ(Slurp(dir + "/fresh"), "2");

  CAtomicFile bad;
  CFileException e;
  EXPECT_FALSE(bad.Open(Path("nofolder/x"), CFile::modeReadWrite, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  fs::create_directory(dir + "/sub");
  // The same object is used again, so a failed Open must leave it ready for another attempt.
  EXPECT_FALSE(bad.Open(Path("sub"), CFile::modeReadWrite, &e));
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);
}

TEST_F(FileTest, AtomicSaveRefusesAReadOnlyTarget) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  Spit(dir + "/ro", "keep");
  chmod((dir + "/ro").c_str(), 0444);
  CAtomicFile f;
  CFileException e;
  // Replacing a file by rename needs rights on the folder, not on the file, so a read-only target
  // has to be refused explicitly, here already at Open.
  EXPECT_FALSE(f.Open(Path("ro"), CFile::modeReadWrite, &e));
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  EXPECT_EQ(Slurp(dir + "/ro"), "keep");
}

TEST(PathTest, StoredPathsUseSlashes) {
  EXPECT_EQ(NormalizeStoredPath(CString("media\\sounds\\a.mp3")), CString("media/sounds/a.mp3"));
  EXPECT_EQ(NormalizeStoredPath(CString("/already/posix")), CString("/already/posix"));
}

TEST(PathTest, StoredFoldersEndInOneAddedSlash) {
  EXPECT_EQ(NormalizeStoredFolder(CString("C:\\movies\\sounds")), CString("C:/movies/sounds/"));
  EXPECT_EQ(NormalizeStoredFolder(CString("media\\")), CString("media/"));
  EXPECT_EQ(NormalizeStoredFolder(CString("/already/posix/")), CString("/already/posix/"));
  // An empty folder stays empty; an added slash would turn it into the root folder.
  EXPECT_EQ(NormalizeStoredFolder(CString()), CString());
}

// A save killed before its commit leaves its temporary file; the next save
// of the same file clears such leftovers, and only its own: other files'
// temporaries, names that merely look alike and a save still under way stay.
TEST_F(FileTest, AtomicSaveRemovesTheTemporariesOfKilledSavesOfItsFile) {
  Spit(dir + "/movie.swf", "old");
  for (int i = 0; i < 2; ++i) {
    // The save runs in a child process because SIGKILL ends it without running destructors, which
    // would otherwise remove the temporary.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CAtomicFile f(Path("movie.swf"));
      f.Write("half of a movie", 15);
      ::kill(::getpid(), SIGKILL);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Confirms that the signal ended the child, not a normal exit.
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  // Each name misses the pattern in one way: another file's name, no hex part, no leading dot,
  // something after ".tmp", capital hex digits, and 11 digits instead of 12.
  const std::vector<std::string> kept = {".other.swf.0123456789ab.tmp", ".movie.swf.tmp", "movie.swf.0123456789ab.tmp",
                                         ".movie.swf.0123456789ab.tmp.keep", ".movie.swf.0123456789AB.tmp",
                                         ".movie.swf.0123456789a.tmp"};
  for (const std::string& name : kept) Spit(dir + "/" + name, "x");
  // The second killed save already removed the first one's leftover.
  EXPECT_EQ(EntriesInDir(), 1u + 1u + kept.size());
  CAtomicFile live(Path("movie.swf"));
  live.Write("live", 4);
  const std::string liveTemp = ToOsPath(live.GetTempPath());
  {
    CAtomicFile f(Path("movie.swf"));
    f.Write("new", 3);
    f.Commit();
  }
  EXPECT_EQ(Slurp(dir + "/movie.swf"), "new");
  // The movie, the look-alikes and the save under way.
  EXPECT_EQ(EntriesInDir(), 1u + kept.size() + 1u);
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir + "/" + name)) << name;
  // The total of 8 equals the one before, but the place of the killed save's leftover is now taken
  // by this temporary.
  EXPECT_TRUE(fs::exists(liveTemp));
  live.Abort();
}

}  // namespace
