// Set-up of the window tests: the toolkit running as in a host that has its
// own application object, the library's dialogs on a registry in memory,
// and helpers that let the event loop run until something happened.
#pragma once

#include <wx/wx.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine_env.h"
#include "support/wx_loop.h"
#include "upload/engine.h"
#include "upload/ui/ui_common.h"
#include "upload/ui/ui_host.h"

namespace upload_test {

// Starts the toolkit once per process, as a host program would.
bool EnsureTestToolkit();

using test_support::Pump;
using test_support::PumpUntil;

// The first shown top-level window whose title begins with `prefix`.
wxTopLevelWindow* FindTopLevel(const wxString& prefix);

class UiEnv : public EngineEnv {
 protected:
  void SetUp() override {
    EngineEnv::SetUp();
    ASSERT_TRUE(EnsureTestToolkit()) << "no display";
    m_engine = std::make_unique<upwinch::CFTPEngine>();
    upwinch::ui::AttachForTesting(*m_engine);
  }
  void TearDown() override {
    upwinch::ui::SetModalHookForTesting(nullptr);
    upwinch::ui::Detach();
    m_engine.reset();
    Pump(0.05);
    EngineEnv::TearDown();
  }
  void StartServer(FtpServerOptions options = {}) {
    std::string error;
    ASSERT_TRUE(m_server.Start(options, &error)) << error;
  }
  // A saved site for the test server.
  void SaveSite(const char16_t* name, const char16_t* path = u"/www") {
    upwinch::CFTPSettings s;
    s.Set(u"127.0.0.1", CString(m_server.Options().user), CString(m_server.Options().password), path,
          m_server.Port(), false, true, 3);
    s.Save(name, true);
  }

  FtpServer m_server;
  std::unique_ptr<upwinch::CFTPEngine> m_engine;
};

}  // namespace upload_test
