#include "ui_env.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/dcmemory.h>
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
  if (wxTheApp) return true;
  // A failed toolkit assertion fails the test instead of opening a dialog.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
    ADD_FAILURE() << "toolkit assertion " << cond.utf8_str() << " in " << func.utf8_str() << " (" << file.utf8_str()
                  << ":" << line << ") " << msg.utf8_str();
  });
  return test_support::StartToolkit("framework-test", [] { return new TestApp(); });
}

std::string Screenshot(wxWindow* w, const std::string& suffix) {
  if (!w || !std::getenv("KOVRIN_TEST_ARTIFACTS")) return {};
  // What the user sees: the screen where the window is, after painting.
  w->Refresh();
  w->Update();
  Pump(0.05);
  const wxRect r = w->GetScreenRect();
  if (r.width <= 0 || r.height <= 0) return {};
  wxBitmap bmp(r.width, r.height, 24);
  {
    wxScreenDC from;
    wxMemoryDC to(bmp);
    to.Blit(0, 0, r.width, r.height, &from, r.x, r.y);
  }
  wxMemoryOutputStream out;
  if (!bmp.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG)) return {};
  std::string bytes(size_t(out.GetSize()), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  std::string name;
  if (const auto* info = testing::UnitTest::GetInstance()->current_test_info())
    name = std::string(info->test_suite_name()) + "." + info->name() + (suffix.empty() ? "" : "-" + suffix);
  return kovrin::test::WriteArtifact(".png", bytes, name);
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

}  // namespace fw_test
