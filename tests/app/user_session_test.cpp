// The program itself as a user runs it: started as its own process on the
// test's display under a window manager, driven with keys and clicks only,
// ended with File > Exit or by a termination signal. After each step the
// whole screen goes to the artifacts.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app_env.h"
#include "files/crash_handler.h"
#include "files/file_spec.h"
#include "support/artifacts.h"
#include "support/sent_input.h"
#include "support/x_titles.h"

extern char** environ;

namespace app_test {
namespace user_session {

bool WaitFor(const std::function<bool()>& done, double seconds) {
  return PumpUntil(done, seconds);
}

#ifdef KOVRIN_PROGRAM
// One run of the program with a home of its own (settings, documents,
// runtime folder), on this test's display, with a window manager when the
// machine has one.
class ProgramSession {
 public:
  explicit ProgramSession(bool offerTemplates) {
    for (const char* d : {"Documents", "run", "config/Corvane/Tessal4", "data"})
      std::filesystem::create_directories(m_home.File(d));
    if (!offerTemplates)
      kovrin::test::WriteFileText(m_home.File("config/Corvane/Tessal4/settings.reg"),
                                  "[Options]\n\"MovieTemplatesShowOnStartup\"=dword:00000000\n");
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("HOME=", 0) && v.rfind("XDG_RUNTIME_DIR=", 0) && v.rfind("XDG_CONFIG_HOME=", 0) &&
          v.rfind("XDG_DATA_HOME=", 0))
        m_env.push_back(v);
    }
    m_env.push_back("HOME=" + m_home.path());
    m_env.push_back("XDG_RUNTIME_DIR=" + m_home.File("run"));
    m_env.push_back("XDG_CONFIG_HOME=" + m_home.File("config"));
    m_env.push_back("XDG_DATA_HOME=" + m_home.File("data"));
  }
  ~ProgramSession() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_wm > 0) {
      ::kill(m_wm, SIGTERM);
      ::waitpid(m_wm, nullptr, 0);
    }
  }
  std::string Home(const char* relative) const { return m_home.File(relative); }

  // A window manager on the display, as a desktop has; false when the
  // machine has none (the scenario then runs without one).
  bool StartWindowManager() {
    std::vector<char*> envp = Envp();
    std::string a0 = "openbox", a1 = "--sm-disable";
    char* argv[] = {a0.data(), a1.data(), nullptr};
    if (posix_spawnp(&m_wm, "openbox", nullptr, nullptr, argv, envp.data()) != 0) {
      m_wm = 0;
      return false;
    }
    // It manages the display once it has set its check window.
    return WaitFor([] { return test_support::WindowManagerRunning(); }, 20);
  }

  bool Start(const std::vector<std::string>& args = {}) {
    std::vector<char*> envp = Envp();
    std::vector<std::string> words{"kovrin"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, KOVRIN_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
    return true;
  }
  pid_t Pid() const { return m_pid; }

  // The program's top-level windows on the display.
  std::vector<test_support::XTopWindow> Windows() const {
    std::vector<test_support::XTopWindow> out;
    for (const test_support::XTopWindow& w : test_support::ListTopLevelWindows())
      if (w.pid == long(m_pid) && w.width > 1 && w.height > 1) out.push_back(w);
    return out;
  }
  // Its main window (titled "... Kovrin"), when shown.
  std::optional<test_support::XTopWindow> MainWindow() const {
    for (const test_support::XTopWindow& w : Windows())
      if (w.title.find("Kovrin") != std::string::npos && w.width > 500) return w;
    return std::nullopt;
  }
  // A window of the program whose title holds `part`.
  std::optional<test_support::XTopWindow> WindowTitled(const std::string& part) const {
    for (const test_support::XTopWindow& w : Windows())
      if (w.title.find(part) != std::string::npos) return w;
    return std::nullopt;
  }

  // Waits for the process to end; its wait status, or nullopt while it runs.
  std::optional<int> WaitForEnd(double seconds) {
    std::optional<int> result;
    WaitFor(
        [&] {
          int status = 0;
          if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            result = status;
            m_pid = 0;
          }
          return result.has_value();
        },
        seconds);
    return result;
  }

 private:
  std::vector<char*> Envp() {
    std::vector<char*> envp;
    for (std::string& v : m_env) envp.push_back(v.data());
    envp.push_back(nullptr);
    return envp;
  }

  kovrin::test::TempDir m_home;
  std::vector<std::string> m_env;
  pid_t m_pid = 0;
  pid_t m_wm = 0;
};

// The test's own windows step aside while the program runs: the keys go to
// the window under the pointer, and one of the test's could be that one.
struct OwnWindowsAside {
  std::vector<wxWindow*> hidden;
  OwnWindowsAside() {
    for (wxWindow* w : wxTopLevelWindows)
      if (w->IsShown()) hidden.push_back(w);
    for (wxWindow* w : hidden) w->Hide();
    Pump(0.2);
  }
  ~OwnWindowsAside() {
    for (wxWindow* w : hidden) w->Show();
    Pump(0.2);
  }
};

// The whole screen as the user sees it, "<Suite>.<Test>-<nn>-<step>.png".
void ScreenShot(const std::string& step) {
  static int counter = 0;
  if (!std::getenv("KOVRIN_TEST_ARTIFACTS")) return;
  Pump(0.1);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  // Read from the server itself: the toolkit's picture of the screen may
  // lag behind what another program's windows show.
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  if (!test_support::GrabScreen(rgb, width, height)) return;
  wxImage image(width, height, false);
  std::copy(rgb.begin(), rgb.end(), image.GetData());
  wxMemoryOutputStream out;
  if (!image.SaveFile(out, wxBITMAP_TYPE_PNG)) return;
  std::string bytes(size_t(out.GetSize()), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  std::string name;
  if (const auto* info = testing::UnitTest::GetInstance()->current_test_info())
    name = std::string(info->test_suite_name()) + "." + info->name();
  const std::string number = std::to_string(100 + ++counter).substr(1);
  kovrin::test::WriteArtifact(".png", bytes, name + "-" + number + "-" + step);
}

class UserSession : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_NE(App(), nullptr);
    m_aside.emplace();
  }
  void TearDown() override { m_aside.reset(); }

  // The pointer on the middle of a window of the program, then a key.
  void KeyOnWindow(const test_support::XTopWindow& w, int key, int modifiers = wxMOD_NONE) {
    m_sim.MouseMove(w.x + w.width / 2, w.y + w.height / 2);
    Pump(0.1);
    m_sim.CharNow(key, modifiers);
  }
  // The main window shows a movie with unsaved changes ("*" in its title).
  static bool Modified(const ProgramSession& p) {
    const auto w = p.MainWindow();
    return w && w->title.find("* - ") != std::string::npos;
  }
  // A new movie with a scene inserted (Shift+F5): a movie with changes.
  void MakeChangedMovie(ProgramSession& p) {
    std::optional<test_support::XTopWindow> main = p.MainWindow();
    ASSERT_TRUE(main);
    KeyOnWindow(*main, 'N', wxMOD_CONTROL);
    for (int tries = 0; tries < 3 && !Modified(p); ++tries) {
      KeyOnWindow(*p.MainWindow(), WXK_F5, wxMOD_SHIFT);
      WaitFor([&] { return Modified(p); }, 20);
    }
    ASSERT_TRUE(Modified(p)) << "the movie has changes: " << p.MainWindow()->title;
  }

  test_support::SentInput m_sim;
  std::optional<OwnWindowsAside> m_aside;
};

// File > Exit with a changed movie asks about it once; the answer No ends the
// program, leaving no process and no instance socket behind.
TEST_F(UserSession, FileExitWithAChangedMovieAsksOnceAndTheProgramEnds) {
  ProgramSession program(false);
  program.StartWindowManager();
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(WaitFor([&] { return program.MainWindow().has_value(); }, 60)) << "the program shows its window";
  ScreenShot("started");
  MakeChangedMovie(program);
  ScreenShot("changed");
  // File > Exit by its mnemonics.
  const test_support::XTopWindow main = *program.MainWindow();
  KeyOnWindow(main, 'F', wxMOD_ALT);
  Pump(0.3);
  ScreenShot("file-menu");
  m_sim.CharNow('X');
  // The question about the changed movie: a window of the program besides
  // its main one.
  auto question = [&]() -> std::optional<test_support::XTopWindow> {
    for (const test_support::XTopWindow& w : program.Windows())
      if (w.title.find(" - Kovrin") == std::string::npos && w.width > 100 && w.width < main.width) return w;
    return std::nullopt;
  };
  ASSERT_TRUE(WaitFor([&] { return question().has_value() || !program.MainWindow(); }, 20));
  ScreenShot("question");
  ASSERT_TRUE(question()) << "Exit asks about the changed movie";
  // No: the changes are given up.
  KeyOnWindow(*question(), 'N', wxMOD_ALT);
  const std::optional<int> status = program.WaitForEnd(5);
  ScreenShot("ended");
  ASSERT_TRUE(status) << "the program still runs 5 s after the answer; its windows: " << program.Windows().size();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  EXPECT_FALSE(std::filesystem::exists(program.Home("run/kovrin/instance"))) << "the instance socket is gone";
}

// A termination signal ends the program at once without a question and
// without a fault; the changed movie is not lost: the next start offers it.
TEST_F(UserSession, TerminationEndsTheProgramCleanlyAndKeepsTheChangedMovie) {
  ProgramSession program(false);
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(WaitFor([&] { return program.MainWindow().has_value(); }, 60)) << "the program shows its window";
  MakeChangedMovie(program);
  ScreenShot("changed");
  ::kill(program.Pid(), SIGTERM);
  const std::optional<int> status = program.WaitForEnd(10);
  ASSERT_TRUE(status) << "the program still runs 10 s after the signal";
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
  EXPECT_FALSE(std::filesystem::exists(program.Home("run/kovrin/instance"))) << "the instance socket is gone";
  const std::string docs = program.Home("Documents");
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(docs));
  const PendingRecovery pending = ReadPendingRecovery();
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
  ASSERT_EQ(pending.movies.size(), 1u) << "the changed movie was kept for the next start";
  EXPECT_TRUE(std::filesystem::exists(pending.movies[0].copyPath.ToUtf8()));
}
#endif

}  // namespace user_session
}  // namespace app_test
