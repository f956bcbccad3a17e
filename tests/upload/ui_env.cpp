#include "ui_env.h"

#include <cstdlib>

namespace upload_test {

namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

bool EnsureTestToolkit() {
  if (wxTheApp) return true;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  static int argc = 1;
  static char name[] = "upload-ui-test";
  static char* argv[] = {name, nullptr};
  wxApp::SetInstance(new TestApp());
  if (!wxEntryStart(argc, argv)) return false;
  wxTheApp->CallOnInit();
  return true;
}

bool PumpUntil(const std::function<bool()>& done, double seconds) {
  // Without a toolkit (no display) there is no event loop to run.
  if (!wxTheApp) return done();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void Pump(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  PumpUntil([&] { return std::chrono::steady_clock::now() > deadline; }, seconds + 1);
}

wxTopLevelWindow* FindTopLevel(const wxString& prefix) {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(w);
    if (tlw && tlw->IsShown() && tlw->GetTitle().StartsWith(prefix)) return tlw;
  }
  return nullptr;
}

}  // namespace upload_test
