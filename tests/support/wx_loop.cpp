#include "support/wx_loop.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace test_support {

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
  wxTheApp->CallOnInit();
  return true;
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
