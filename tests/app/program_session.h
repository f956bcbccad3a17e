// The program itself as a user starts it: its own process on the test's
// display, with a home of its own (settings, documents, runtime folder),
// optionally under a window manager; its windows found on the display by
// their process and title; and the whole screen's picture for the artifacts.
// The scenarios that start the program share this.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <wx/toplevel.h>

#include "app_env.h"
#include "support/artifacts.h"
#include "support/x_titles.h"

extern char** environ;

namespace app_test {

// Pumps the test's own events while it waits for `done`; false when it did
// not come within `seconds`.
inline bool WaitForState(const std::function<bool()>& done, double seconds) { return PumpUntil(done, seconds); }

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
  OwnWindowsAside(const OwnWindowsAside&) = delete;
  OwnWindowsAside& operator=(const OwnWindowsAside&) = delete;
};

// The whole screen as the user sees it, read from the X server (the
// toolkit's picture of the screen may lag behind what another program's
// windows show), to the artifacts as "<Suite>.<Test>-<nn>-<step>.png".
// Each step lets the programs settle before the next, picture taken or not.
inline void ScreenShot(const std::string& step) {
  static int counter = 0;
  Pump(0.1);
  if (!std::getenv("KOVRIN_TEST_ARTIFACTS")) return;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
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

#ifdef KOVRIN_PROGRAM
// One run of the program. `offerTemplates` false stores the setting that
// keeps the templates dialog from opening at the start, so that the first
// keys go to the main window; `tipAtStartup` false keeps the tip of the day
// from showing, as a user who cleared "Show tips at startup" has it. The
// process (and the window manager) are killed if still running when the
// session ends.
class ProgramSession {
 public:
  explicit ProgramSession(bool offerTemplates, bool tipAtStartup = false) {
    for (const char* d : {"Documents", "run", "config/Corvane/Tessal4", "data"})
      std::filesystem::create_directories(m_home.File(d));
    std::string settings;
    if (!offerTemplates) settings += "[Options]\n\"MovieTemplatesShowOnStartup\"=dword:00000000\n";
    if (!tipAtStartup) settings += "[Tip]\n\"StartUp\"=dword:00000001\n";
    if (!settings.empty()) kovrin::test::WriteFileText(m_home.File("config/Corvane/Tessal4/settings.reg"), settings);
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
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  std::string Home(const char* relative) const { return m_home.File(relative); }

  // A window manager on the display, as a desktop has; false when the
  // machine has none (a scenario may then run without one).
  bool StartWindowManager() {
    std::vector<char*> envp = Envp();
    std::string a0 = "openbox", a1 = "--sm-disable";
    char* argv[] = {a0.data(), a1.data(), nullptr};
    if (posix_spawnp(&m_wm, "openbox", nullptr, nullptr, argv, envp.data()) != 0) {
      m_wm = 0;
      return false;
    }
    // It manages the display once it has set its check window.
    return WaitForState([] { return test_support::WindowManagerRunning(); }, 20);
  }

  // `name` set to `value` in the program's environment.
  void SetEnv(const std::string& name, const std::string& value) {
    std::erase_if(m_env, [&](const std::string& v) { return v.rfind(name + "=", 0) == 0; });
    m_env.push_back(name + "=" + value);
  }
  // The program file started (the build's kovrin unless set): a copy of it
  // in a folder of the test's own has that folder as its program folder.
  void SetProgram(const std::string& path) { m_program = path; }

  // Starts the program with `args` on its command line.
  bool Start(const std::vector<std::string>& args = {}) {
    std::vector<char*> envp = Envp();
    std::vector<std::string> words{"kovrin"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return posix_spawn(&m_pid, m_program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0;
  }
  pid_t Pid() const { return m_pid; }
  // Whether an instance socket of the program is in its runtime folder (a
  // running program listens there for later starts).
  bool InstanceSocketThere() const {
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(m_home.File("run/kovrin"), error))
      if (e.path().filename().string().rfind("instance", 0) == 0) return true;
    return false;
  }

  // The program's top-level windows on the display.
  std::vector<test_support::XTopWindow> Windows() const {
    std::vector<test_support::XTopWindow> out;
    for (const test_support::XTopWindow& w : test_support::ListTopLevelWindows())
      if (m_pid > 0 && w.pid == long(m_pid) && w.width > 1 && w.height > 1) out.push_back(w);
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

  // Whether the process has ended (its status then in `Status`).
  bool Ended() {
    if (m_pid > 0) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = status;
        m_pid = 0;
      }
    }
    return m_status.has_value();
  }
  std::optional<int> Status() const { return m_status; }
  // Waits for the process to end; its wait status, or nullopt while it runs.
  std::optional<int> WaitForEnd(double seconds) {
    WaitForState([&] { return Ended(); }, seconds);
    return m_status;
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
  std::string m_program = KOVRIN_PROGRAM;
  pid_t m_pid = 0;
  pid_t m_wm = 0;
  std::optional<int> m_status;
};
#endif

}  // namespace app_test
