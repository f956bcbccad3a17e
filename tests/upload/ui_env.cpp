/*
 * Starts the test toolkit with a bare wxApp whose OnInit only reports success, and finds shown
 * top-level windows by title prefix; UiEnv needs the toolkit before its engine.
 */
#include "ui_env.h"


namespace upload_test {

namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

bool EnsureTestToolkit() {
  return test_support::StartToolkit("upload-ui-test", [] { return new TestApp(); });
}

wxTopLevelWindow* FindTopLevel(const wxString& prefix) {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(w);
    if (tlw && tlw->IsShown() && tlw->GetTitle().StartsWith(prefix)) return tlw;
  }
  return nullptr;
}

}  // namespace upload_test
