// The crash handler in a process that really faults: the report in
// "error.log", the recovery copies of the changed movies and the list the
// next start reads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <string>

#include "document/dorvo_doc.h"
#include "files/crash_handler.h"
#include "files/file_spec.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Runs `body` in a child process with the documents folder at `docs`; the
// child is expected to die of its fault. Answers whether it did not exit
// normally.
template <class F>
bool RunCrashingChild(const std::string& docs, F body) {
  const pid_t pid = fork();
  if (pid == 0) {
    SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(docs));
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// An unmapped address the compiler cannot see through: the store really
// faults (not null, which a sanitizer would stop first).
int* volatile g_bad = reinterpret_cast<int*>(16);

[[gnu::noinline]] void Fault() { *g_bad = 1; }

TEST(CrashHandler, AFaultLeavesAReportAndACopyOfTheChangedMovie) {
  TempDir docs;
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(docs.path()));
  ASSERT_TRUE(ReadPendingRecovery().IsEmpty());
  const bool crashed = RunCrashingChild(docs.path(), [] {
    CDorvoDoc doc;
    doc.OnNewDocument();
    doc.GetDocObj()->SetFrameRate(23);
    doc.SetModifiedFlag(TRUE);
    CCrashHandler handler;
    CCrashHandler::SetRecoverySaver([&doc](const CString& folder) {
      std::vector<RecoveredMovie> out;
      const CString path = folder + CCrashHandler::RecoveryCopyName(0);
      if (doc.IsModified() && doc.SaveCopyAs(path)) out.push_back({path, CString(u"/movies/mine.qmv"), CString(u"mine")});
      return out;
    });
    Fault();
  });
  EXPECT_TRUE(crashed);
  const std::string log = kovrin::test::ReadFileText(docs.File("error.log"));
  for (const char* line : {"Fault occured in: ", "Fault occured at: ", "Tessal2 Build: ", "Operating System: ",
                           "Free Windows Resources: Sys=100% Gdi=100% Usr=100%", "Exception code: 0000000B SIGSEGV", "Fault address:  0000000000000010", "Registers:",
                           "Call stack:", "---End-of-Error-Report---"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  // The resources come right after the system, before the memory.
  EXPECT_NE(log.find("\n\nFree Windows Resources: "), std::string::npos) << log;
  EXPECT_LT(log.find("Operating System: "), log.find("Free Windows Resources: "));
  if (log.find("Memory in use: ") != std::string::npos) {
    EXPECT_LT(log.find("Free Windows Resources: "), log.find("Memory in use: "));
  }
  kovrin::test::WriteArtifact(".log", log);

  const PendingRecovery pending = ReadPendingRecovery();
  ASSERT_FALSE(pending.IsEmpty());
  ASSERT_EQ(pending.movies.size(), 1u);
  EXPECT_EQ(pending.movies[0].copyPath.ToUtf8(), docs.File("error.qmv"));
  EXPECT_EQ(pending.movies[0].originalPath, CString(u"/movies/mine.qmv"));
  EXPECT_EQ(pending.movies[0].title, CString(u"mine"));
  EXPECT_NE(pending.report.ToUtf8().find("Fault occured in"), std::string::npos);
  CDorvoDoc reopened;
  CString error;
  ASSERT_TRUE(reopened.OnOpenDocument(pending.movies[0].copyPath, &error)) << error.ToUtf8();
  EXPECT_EQ(reopened.GetDocObj()->GetFrameRate(), 23);
  ClearPendingRecovery();
  EXPECT_TRUE(ReadPendingRecovery().IsEmpty());

  // A second fault, with nothing changed: a second report after a new
  // separator, and a crash to report with no copy to offer.
  EXPECT_TRUE(RunCrashingChild(docs.path(), [] {
    CCrashHandler handler;
    CCrashHandler::SetRecoverySaver(nullptr);
    abort();
  }));
  const std::string twice = kovrin::test::ReadFileText(docs.File("error.log"));
  EXPECT_EQ(CountOf(twice, "//====================================================="), 2);
  EXPECT_NE(twice.find("SIGABRT"), std::string::npos);
  const PendingRecovery second = ReadPendingRecovery();
  EXPECT_FALSE(second.IsEmpty());
  EXPECT_TRUE(second.movies.empty());
  EXPECT_NE(second.report.ToUtf8().find("SIGABRT"), std::string::npos) << "the last report only";
  EXPECT_EQ(second.report.ToUtf8().find("SIGSEGV"), std::string::npos);
  ClearPendingRecovery();
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
}

TEST(CrashHandler, ASaverThatFaultsEndsTheProcessAndListsNothingHalfSaved) {
  TempDir docs;
  EXPECT_TRUE(RunCrashingChild(docs.path(), [] {
    CCrashHandler handler;
    CCrashHandler::SetRecoverySaver([](const CString&) -> std::vector<RecoveredMovie> {
      Fault();
      return {};
    });
    Fault();
  }));
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(docs.path()));
  EXPECT_NE(kovrin::test::ReadFileText(docs.File("error.log")).find("---End-of-Error-Report---"), std::string::npos);
  EXPECT_TRUE(ReadPendingRecovery().movies.empty());
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
}

// A fault on a worker thread while the main thread goes on changing the
// movie: the copy is saved from the movie as the fault found it, whole.
TEST(CrashHandler, AFaultOnAWorkerThreadSavesTheMovieAsTheFaultFoundIt) {
  TempDir docs;
  EXPECT_TRUE(RunCrashingChild(docs.path(), [] {
    CDorvoDoc doc;
    doc.OnNewDocument();
    doc.GetDocObj()->SetFrameRate(17);
    doc.SetModifiedFlag(TRUE);
    CCrashHandler handler;
    CCrashHandler::SetRecoverySaver([&doc](const CString& folder) {
      std::vector<RecoveredMovie> out;
      const CString path = folder + CCrashHandler::RecoveryCopyName(0);
      if (doc.SaveCopyAs(path)) out.push_back({path, CString(), CString(u"worker")});
      return out;
    });
    std::thread worker([] { Fault(); });
    // The main thread keeps working until the fault ends the process.
    for (int i = 0;; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (i > 20000) break;
    }
    worker.join();
  }));
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(docs.path()));
  const PendingRecovery pending = ReadPendingRecovery();
  ASSERT_EQ(pending.movies.size(), 1u);
  CDorvoDoc reopened;
  CString error;
  ASSERT_TRUE(reopened.OnOpenDocument(pending.movies[0].copyPath, &error)) << error.ToUtf8();
  EXPECT_EQ(reopened.GetDocObj()->GetFrameRate(), 17);
  ClearPendingRecovery();
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
}

// A saver that never finishes (a lock the fault left held): the process
// still ends of its own fault after the limit, and the next start still
// learns of the crash.
TEST(CrashHandler, ASaverThatHangsIsGivenUpAndTheCrashStillListed) {
  TempDir docs;
  const pid_t pid = fork();
  if (pid == 0) {
    SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(docs.path()));
    CCrashHandler handler;
    CCrashHandler::SetSaveTimeLimit(1);
    static std::mutex held;
    held.lock();
    CCrashHandler::SetRecoverySaver([](const CString&) -> std::vector<RecoveredMovie> {
      held.lock();
      return {};
    });
    Fault();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The fault is handed on to the handler before ours, never replaced by the
  // time limit's alarm: the default one ends the process with the fault's
  // signal; a sanitizer's reports the fault and exits with its own status.
  if (WIFSIGNALED(status)) { EXPECT_EQ(WTERMSIG(status), SIGSEGV) << "the fault is handed on, not replaced by the time limit"; }
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(docs.path()));
  const PendingRecovery pending = ReadPendingRecovery();
  EXPECT_FALSE(pending.IsEmpty());
  EXPECT_TRUE(pending.movies.empty());
  ClearPendingRecovery();
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
}

// A lock another thread held at the very moment of the fault: the copy that
// saves has no such thread, so it would wait for it forever. It is made
// again once the other threads, still running, have let go of it, and the
// movie is saved well within the limit.
TEST(CrashHandler, ALockAnotherThreadHeldAtTheFaultDoesNotCostTheCopy) {
  TempDir docs;
  const pid_t pid = fork();
  if (pid == 0) {
    SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(docs.path()));
    CCrashHandler handler;
    CCrashHandler::SetSaveTimeLimit(20);
    static std::mutex shared;
    static std::atomic<bool> holding{false};
    std::thread other([] {
      std::lock_guard<std::mutex> hold(shared);
      holding = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    while (!holding) std::this_thread::yield();
    CCrashHandler::SetRecoverySaver([](const CString& folder) -> std::vector<RecoveredMovie> {
      std::lock_guard<std::mutex> wait(shared);
      const CString path = folder + CCrashHandler::RecoveryCopyName(0);
      const int fd = open(path.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || write(fd, "saved", 5) != 5) return {};
      close(fd);
      return {{path, CString(), CString(u"Movie1")}};
    });
    Fault();
    other.join();
    _exit(0);
  }
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(docs.path()));
  const PendingRecovery pending = ReadPendingRecovery();
  ASSERT_EQ(pending.movies.size(), 1u) << "after " << seconds << " s";
  EXPECT_EQ(kovrin::test::ReadFileText(pending.movies[0].copyPath.ToUtf8()), "saved");
  EXPECT_LT(seconds, 15.0) << "the copy was made again, not given up at the limit";
  ClearPendingRecovery();
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
}

TEST(CrashHandler, RecoveryListFieldsSurviveTabsAndLineBreaks) {
  TempDir docs;
  const std::string copy = docs.File("error.qmv");
  kovrin::test::WriteFileText(copy, "x");
  kovrin::test::WriteFileText(docs.File("error.recovery"),
                              copy + "\t/a%09b/c%0Ad.qmv\tt%25\n" + docs.File("gone.qmv") + "\t\tgone\nbroken line\n");
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(docs.path()));
  const PendingRecovery p = ReadPendingRecovery();
  ASSERT_EQ(p.movies.size(), 1u) << "a copy that is gone and a broken line are left out";
  EXPECT_EQ(p.movies[0].originalPath.ToUtf8(), "/a\tb/c\nd.qmv");
  EXPECT_EQ(p.movies[0].title.ToUtf8(), "t%");
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
}

}  // namespace
