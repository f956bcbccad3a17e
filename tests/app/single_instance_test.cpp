// One running copy per user: a later start hands its file over and ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "document/dorvo_doc.h"
#include "shell/single_instance.h"
#include "support/artifacts.h"

extern char** environ;

namespace {

bool WaitUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(SingleInstance, ALaterStartHandsItsFileToTheListeningCopy) {
  kovrin::test::TempDir dir;
  const std::string socket = dir.File("instance");
  std::mutex lock;
  std::vector<std::string> heard;
  {
    SingleInstance first(socket);
    ASSERT_TRUE(first.Listen([&](const std::string& p) {
      std::lock_guard<std::mutex> g(lock);
      heard.push_back(p);
    }));
    // A second copy cannot listen on the same place; it hands over.
    SingleInstance second(socket);
    EXPECT_FALSE(second.Listen([](const std::string&) {}));
    EXPECT_TRUE(second.HandOver("/home/someone/movie one.qmv"));
    EXPECT_TRUE(second.HandOver(""));
    EXPECT_FALSE(second.HandOver(std::string(5000, 'x')));
    ASSERT_TRUE(WaitUntil([&] {
      std::lock_guard<std::mutex> g(lock);
      return heard.size() == 2;
    }, 5));
    EXPECT_EQ(heard[0], "/home/someone/movie one.qmv");
    EXPECT_EQ(heard[1], "");
  }
  // The copy that ended took its socket away: nobody to hand over to.
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_FALSE(SingleInstance(socket).HandOver("/x.qmv"));
}

TEST(SingleInstance, ASocketLeftByACopyThatDiedIsReplaced) {
  kovrin::test::TempDir dir;
  const std::string socket = dir.File("instance");
  {
    // A bound socket that nobody serves, as a crashed copy leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, socket.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
  }
  ASSERT_TRUE(std::filesystem::exists(socket));
  SingleInstance copy(socket);
  EXPECT_FALSE(copy.HandOver("/x.qmv"));
  std::atomic<int> count{0};
  EXPECT_TRUE(copy.Listen([&](const std::string&) { ++count; }));
  EXPECT_TRUE(SingleInstance(socket).HandOver("/x.qmv"));
  EXPECT_TRUE(WaitUntil([&] { return count == 1; }, 5));
}

TEST(SingleInstance, TheDefaultPlaceIsAFolderOfTheUserAlone) {
  kovrin::test::TempDir dir;
  const std::string runtime = dir.File("run");
  std::filesystem::create_directories(runtime);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_EQ(SingleInstance::DefaultSocketPath(), runtime + "/kovrin/instance");
  EXPECT_EQ(std::filesystem::status(runtime + "/kovrin").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // A folder others may enter is not used.
  std::filesystem::permissions(runtime + "/kovrin", std::filesystem::perms::all);
  EXPECT_EQ(SingleInstance::DefaultSocketPath(), "");
  ::unsetenv("XDG_RUNTIME_DIR");
}

#ifdef KOVRIN_PROGRAM
// The program itself: a second `kovrin file.qmv` ends with 0 and the first
// copy opens the file (it joins the first copy's recent list).
TEST(SingleInstance, TheProgramHandsASecondStartsFileToTheFirst) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  kovrin::test::TempDir dir;
  const std::string runtime = dir.File("run"), config = dir.File("config");
  std::filesystem::create_directories(runtime);
  std::filesystem::create_directories(config);
  // The first copy starts without the templates dialog, which would wait
  // for an answer.
  std::filesystem::create_directories(config + "/Corvane/Tessal4");
  kovrin::test::WriteFileText(config + "/Corvane/Tessal4/settings.reg",
                              "[Options]\n\"MovieTemplatesShowOnStartup\"=dword:00000000\n");
  const std::string movie = dir.File("handed.qmv");
  {
    CDorvoDoc doc;
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(movie), nullptr));
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0)
      env.emplace_back(*e);
  env.push_back("XDG_RUNTIME_DIR=" + runtime);
  env.push_back("XDG_CONFIG_HOME=" + config);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  auto start = [&](std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, KOVRIN_PROGRAM, nullptr, nullptr, argv.data(), envp.data()), 0);
    return pid;
  };
  const pid_t first = start({"kovrin"});
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(runtime + "/kovrin/instance"); }, 20));
  const pid_t second = start({"kovrin", movie});
  int status = -1;
  ASSERT_TRUE(WaitUntil([&] { return ::waitpid(second, &status, WNOHANG) == second; }, 20));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The first copy opened the movie: it joined the recent list it keeps in
  // its settings.
  auto settingsHold = [&] {
    for (const auto& e : std::filesystem::recursive_directory_iterator(config))
      if (e.is_regular_file() && kovrin::test::ReadFileText(e.path().string()).find("handed.qmv") != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(WaitUntil(settingsHold, 20));
  ::kill(first, SIGTERM);
  ::waitpid(first, &status, 0);
}
#endif

}  // namespace
