// One running copy per user: a later start hands its file over and ends;
// one with no file runs on its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "document/dorvo_doc.h"
#include "shell/single_instance.h"
#include "support/artifacts.h"
#include "support/x_titles.h"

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
    // Nothing to hand over: the running copy hears nothing (the start runs
    // on its own).
    EXPECT_FALSE(second.HandOver(""));
    EXPECT_FALSE(second.HandOver(std::string(5000, 'x')));
    EXPECT_TRUE(second.HandOver("/home/someone/movie two.qmv"));
    ASSERT_TRUE(WaitUntil([&] {
      std::lock_guard<std::mutex> g(lock);
      return heard.size() == 2;
    }, 5));
    std::lock_guard<std::mutex> g(lock);
    EXPECT_EQ(heard, (std::vector<std::string>{"/home/someone/movie one.qmv", "/home/someone/movie two.qmv"}));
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

// The variables a copy is keyed by, set for a scope and put back after.
class ScopedEnv {
 public:
  void Set(const char* name, const char* value) {
    if (!m_saved.count(name)) {
      const char* old = std::getenv(name);
      m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : m_saved) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> m_saved;
};

TEST(SingleInstance, TheDefaultPlaceIsAFolderOfTheUserAlone) {
  kovrin::test::TempDir dir;
  const std::string runtime = dir.File("run");
  std::filesystem::create_directories(runtime);
  ScopedEnv env;
  env.Set("XDG_RUNTIME_DIR", runtime.c_str());
  const std::string socket = SingleInstance::DefaultSocketPath();
  EXPECT_EQ(socket, runtime + "/kovrin/" + SingleInstance::InstanceName());
  EXPECT_EQ(std::filesystem::status(runtime + "/kovrin").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // A folder others may enter is not used.
  std::filesystem::permissions(runtime + "/kovrin", std::filesystem::perms::all);
  EXPECT_EQ(SingleInstance::DefaultSocketPath(), "");
}

// A start on another display, or with another home, does not reach the copy
// that runs on this one: its file would open on a screen the user is not
// looking at, or in settings that are not theirs.
TEST(SingleInstance, EachDisplayAndHomeHasACopyOfItsOwn) {
  kovrin::test::TempDir dir;
  std::filesystem::create_directories(dir.File("run"));
  ScopedEnv env;
  env.Set("XDG_RUNTIME_DIR", dir.File("run").c_str());
  env.Set("DISPLAY", ":1");
  env.Set("WAYLAND_DISPLAY", nullptr);
  env.Set("HOME", "/home/someone");
  const std::string here = SingleInstance::DefaultSocketPath();
  ASSERT_FALSE(here.empty());
  EXPECT_LT(here.size(), sizeof(sockaddr_un::sun_path));
  struct Case {
    const char* name;
    const char* value;
    bool same;
  };
  const Case cases[] = {
      {"DISPLAY", ":1", true},          {"DISPLAY", ":2", false},        {"DISPLAY", "otherhost:1", false},
      {"DISPLAY", nullptr, false},      {"WAYLAND_DISPLAY", "wayland-0", false},
      {"HOME", "/home/someone", true},  {"HOME", "/home/someone/other", false},
  };
  std::mutex lock;
  std::vector<std::string> heard;
  SingleInstance running(here);
  ASSERT_TRUE(running.Listen([&](const std::string& p) {
    std::lock_guard<std::mutex> g(lock);
    heard.push_back(p);
  }));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + (c.value ? c.value : "(unset)"));
    ScopedEnv changed;
    changed.Set(c.name, c.value);
    const std::string there = SingleInstance::DefaultSocketPath();
    EXPECT_EQ(there == here, c.same) << there;
    EXPECT_EQ(std::filesystem::path(there).parent_path(), std::filesystem::path(here).parent_path())
        << "every copy's socket is in the user's private folder";
    EXPECT_EQ(SingleInstance().HandOver("/x.qmv"), c.same);
  }
  const size_t same = size_t(std::count_if(std::begin(cases), std::end(cases), [](const Case& c) { return c.same; }));
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> g(lock);
    return heard.size() >= same;
  }, 5));
  std::lock_guard<std::mutex> g(lock);
  EXPECT_EQ(heard.size(), same) << "only the starts on this display with this home reached the running copy";
}

#ifdef KOVRIN_PROGRAM
// The program itself: a second `kovrin other.qmv file.qmv` on the same
// display with the same home ends with 0 and the first copy opens the last
// file (it joins the first copy's recent list); a second `kovrin` runs with
// a window of its own; one on another display or with another home does
// not reach the first copy.
TEST(SingleInstance, TheProgramHandsASecondStartsFileToTheFirst) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  kovrin::test::TempDir dir;
  const std::string runtime = dir.File("run"), config = dir.File("config"), otherHome = dir.File("other-home");
  std::filesystem::create_directories(runtime);
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(otherHome);
  // The copies start without the templates dialog and the tip of the day,
  // which would wait for an answer.
  std::filesystem::create_directories(config + "/Corvane/Tessal4");
  kovrin::test::WriteFileText(config + "/Corvane/Tessal4/settings.reg",
                              "[Options]\n\"MovieTemplatesShowOnStartup\"=dword:00000000\n"
                              "[Tip]\n\"StartUp\"=dword:00000001\n");
  const std::string movie = dir.File("handed.qmv");
  {
    CDorvoDoc doc;
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(movie), nullptr));
  }
  // `changes` ("NAME=value", or "NAME" to leave it out) over the test's own
  // environment.
  auto start = [&](std::vector<std::string> args, const std::vector<std::string>& changes) {
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime, "XDG_CONFIG_HOME=" + config};
    env.insert(env.end(), changes.begin(), changes.end());
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::set<std::string> replaced;
    for (const std::string& e : env) replaced.insert(nameOf(e));
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e)
      if (!replaced.count(nameOf(*e))) all.emplace_back(*e);
    for (const std::string& e : env)
      if (e.find('=') != std::string::npos) all.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : all) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, KOVRIN_PROGRAM, nullptr, nullptr, argv.data(), envp.data()), 0);
    return pid;
  };
  auto sockets = [&] {
    int n = 0;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(runtime + "/kovrin", error))
      n += e.path().filename().string().rfind("instance-", 0) == 0;
    return n;
  };
  auto ended = [](pid_t pid, int& status) {
    return WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 30);
  };
  const pid_t first = start({"kovrin"}, {});
  ASSERT_TRUE(WaitUntil([&] { return sockets() == 1; }, 30));
  int status = -1;
  // Another display (one that is not there): the start does not hand its
  // file to the first copy (which would end it with 0); it cannot open a
  // window of its own and says so, with a status, not a signal.
  const pid_t elsewhere = start({"kovrin", movie}, {"DISPLAY=:9999", "WAYLAND_DISPLAY"});
  ASSERT_TRUE(ended(elsewhere, status));
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_NE(WEXITSTATUS(status), 0) << "no other copy took the file";
  // Another home on the same display: a copy of its own, listening beside
  // the first.
  const pid_t otherCopy = start({"kovrin"}, {"HOME=" + otherHome});
  EXPECT_TRUE(WaitUntil([&] { return sockets() == 2; }, 30)) << "the start with another home runs on its own";
  ::kill(otherCopy, SIGTERM);
  ::waitpid(otherCopy, &status, 0);
  // The same display and home with nothing to hand over: a copy of its
  // own, with its own window, beside the first, which keeps its window and
  // its socket.
  auto hasWindow = [](pid_t pid) {
    for (const test_support::XTopWindow& w : test_support::ListTopLevelWindows())
      if (w.pid == pid) return true;
    return false;
  };
  ASSERT_TRUE(WaitUntil([&] { return hasWindow(first); }, 30)) << "the first copy shows its window";
  const pid_t independent = start({"kovrin"}, {});
  EXPECT_TRUE(WaitUntil([&] { return hasWindow(independent); }, 30)) << "a second start without a file shows its window";
  EXPECT_EQ(::waitpid(independent, &status, WNOHANG), 0) << "it runs on";
  EXPECT_EQ(::waitpid(first, &status, WNOHANG), 0) << "the first copy runs on";
  EXPECT_TRUE(hasWindow(first));
  EXPECT_EQ(sockets(), 1) << "the copy of its own does not listen";
  // The same display and home with two movies: the last is handed over, to
  // the first copy, which still listens.
  const pid_t second = start({"kovrin", dir.File("not-this.qmv"), movie}, {});
  ASSERT_TRUE(ended(second, status));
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
  ::kill(independent, SIGTERM);
  ::waitpid(independent, &status, 0);
  ::kill(first, SIGTERM);
  ::waitpid(first, &status, 0);
}
#endif

}  // namespace
