/*
 * Starts the toolkit once per process and surrounds each window test with scripted services, which
 * are set before the toolkit is needed and released last. PanelWindowTest adds a shown frame with
 * a panel on top of that.
 */
#include "ui_env.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/window.h>

#include <cstdlib>

#include "shell/framework/wx_services.h"
#include "support/artifacts.h"

namespace fw_test {

namespace {
class TestApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    return true;
  }
};
}  // namespace

bool EnsureToolkit() {
  // One application object serves all tests, so later calls return here.
  if (wxTheApp) return true;
  // A failed toolkit assertion fails the test instead of opening a dialog.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
    ADD_FAILURE() << "toolkit assertion " << cond.utf8_str() << " in " << func.utf8_str() << " (" << file.utf8_str()
                  << ":" << line << ") " << msg.utf8_str();
  });
  return test_support::StartToolkit("framework-test", [] { return new TestApp(); });
}

void WindowTest::SetUp() {
  m_services = std::make_unique<ScopedServices<ScriptedServices>>();
  ASSERT_TRUE(EnsureToolkit()) << "no display to run window tests on";
}

void WindowTest::TearDown() {
  SetModalHookForTesting(nullptr);
  Pump(0.02);
  m_services.reset();
}

void PanelWindowTest::SetUp() {
  WindowTest::SetUp();
  // A failed ASSERT in the base SetUp only leaves that function, so the missing toolkit has to be
  // noticed here before a window is made.
  if (HasFatalFailure()) return;
  const wxPoint at = m_x < 0 ? wxDefaultPosition : wxPoint(m_x, m_y);
  m_frame = new wxFrame(nullptr, wxID_ANY, m_title, at, wxSize(m_width, m_height));
  m_panel = new wxPanel(m_frame);
  m_frame->Show();
  Pump();
}

void PanelWindowTest::TearDown() {
  // Null when SetUp stopped early; the panel is the frame's child and goes with it.
  if (m_frame) m_frame->Destroy();
  m_frame = nullptr;
  m_panel = nullptr;
  WindowTest::TearDown();
}

}  // namespace fw_test
