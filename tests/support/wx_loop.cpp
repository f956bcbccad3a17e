#include "support/wx_loop.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

namespace {

// Shuts the toolkit down after the last test, as the program's own main loop
// does when it ends: every window destroyed, the application's exit handler
// run, the toolkit's modules and handlers freed. A leak check at exit then
// sees only what the code under test kept.
class ToolkitShutdown : public ::testing::Environment {
 public:
  bool initialised = false;
  void TearDown() override {
    if (!wxTheApp) return;
    // Closed first, as a user ends the program (a close that cannot be
    // refused: nothing is asked), so the windows' owners hear of it; what
    // stays open after that is destroyed.
    for (int round = 0; round < 5 && !wxTopLevelWindows.empty(); ++round) {
      const std::vector<wxWindow*> open(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
      for (wxWindow* w : open)
        if (!w->IsBeingDeleted() && !wxPendingDelete.Member(w)) round == 0 ? void(w->Close(true)) : void(w->Destroy());
      PumpUntil([] { return wxTopLevelWindows.empty(); }, 2);
    }
    if (initialised) wxTheApp->OnExit();
    wxEntryCleanup();
  }
};

}  // namespace

bool StartToolkit(const char* programName, const std::function<wxApp*()>& makeApp) {
  if (wxTheApp) return true;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  // The toolkit keeps argv for the life of the process.
  static std::string name;
  static char* argv[2] = {nullptr, nullptr};
  static int argc = 1;
  name = programName;
  argv[0] = name.data();
  wxApp::SetInstance(makeApp());
  if (!wxEntryStart(argc, argv)) return false;
  // The toolkit's messages go to the test's output: its own log window is a
  // modal message box, which nobody clicks under a test (one left pending
  // held the program at exit).
  delete wxLog::SetActiveTarget(new wxLogStderr);
  auto* shutdown = new ToolkitShutdown;
  ::testing::AddGlobalTestEnvironment(shutdown);
  // As the toolkit's own entry does, the exit handler runs only after a
  // start that succeeded.
  shutdown->initialised = wxTheApp->CallOnInit();
  return true;
}

bool PumpUntilSteady(wxWindow* window, double seconds) {
  if (!wxTheApp || !window) return true;
  using Clock = std::chrono::steady_clock;
  wxRect last = window->GetScreenRect();
  Clock::time_point since = Clock::now();
  return PumpUntil(
      [&] {
        const wxRect now = window->GetScreenRect();
        if (now != last) {
          last = now;
          since = Clock::now();
        }
        return Clock::now() - since >= std::chrono::milliseconds(100);
      },
      seconds);
}

bool PumpUntil(const std::function<bool()>& done, double seconds) {
  if (!wxTheApp) return done();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool InsideToolkitWait() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  return loop && loop->IsYielding();
}

void Pump(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  PumpUntil([&] { return std::chrono::steady_clock::now() > deadline; }, seconds + 1);
}

}  // namespace test_support
