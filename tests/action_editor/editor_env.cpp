/*
 * Starts the toolkit at most once, then gives each window test fresh scripted services and a frame
 * built on first use.
 */
#include "editor_env.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include "action_editor/install.h"
#include "actions/action_factory.h"

namespace editor_test {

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
  if (wxTheApp) return true;
  // Set before the start, so an assertion raised during start-up also counts as a test failure.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
    ADD_FAILURE() << "toolkit assertion " << cond.utf8_str() << " in " << func.utf8_str() << " (" << file.utf8_str()
                  << ":" << line << ") " << msg.utf8_str();
  });
  return test_support::StartToolkit("action-editor-test", [] { return new TestApp(); });
}

void EditorWindowTest::SetUp() {
  m_services = std::make_unique<ScopedServices<ScriptedServices>>();
  ASSERT_TRUE(EnsureToolkit()) << "no display to run window tests on";
  InstallActionFactory();
  InstallActionEditor();
}

wxFrame* EditorWindowTest::Frame() {
  // Made on demand: a test that never asks for the frame opens no window here.
  if (!m_frame) {
    m_frame = new wxFrame(nullptr, wxID_ANY, "test", wxDefaultPosition, wxSize(760, 480));
    m_frame->Show();
  }
  return m_frame;
}

void EditorWindowTest::FillFrame(wxWindow* window) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(window, 1, wxEXPAND);
  // A second call deletes the previous sizer, but its window stays a child of the frame.
  Frame()->SetSizer(sizer);
  Frame()->Layout();
  Pump();
}

void EditorWindowTest::TearDown() {
  // Destroy on a frame only queues its deletion, so events are pumped before the services go.
  if (m_frame) m_frame->Destroy();
  m_frame = nullptr;
  Pump(0.02);
  m_services.reset();
}

}  // namespace editor_test
