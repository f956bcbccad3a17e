#include "shell/framework/app.h"

#include <cstdlib>

#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/frame.h"
#include "shell/framework/main_frame.h"
#include "shell/framework/progress_dialog.h"
#include "shell/framework/wx_services.h"

CXWinApp::CXWinApp() = default;
CXWinApp::~CXWinApp() = default;

bool CXWinApp::IsContextHelpEnabled() const { return HasString(7842) && LoadString(7842) == u"Y"; }

CXMainFrame* CXWinApp::CreateMainFrame() {
  auto* frame = new CXMainFrame;
  if (!frame->LoadFrame(nullptr, "Kovrin", wxDefaultPosition, wxSize(1024, 720))) {
    frame->Destroy();
    return nullptr;
  }
  return frame;
}

bool CXWinApp::Initialize(int& argc, wxChar** argv) {
  // Opening the display, the toolkit probes OpenGL, which loads the GL
  // driver (with a software renderer a whole code generator): a quarter of
  // the start-up's time. Nothing here draws with OpenGL, so the probe is
  // skipped, unless the user set the toolkit's own GL switch. The toolkit
  // reads the switch only while it starts: programs started later (a
  // browser for a preview) get the environment as it was.
  const bool userSwitch = std::getenv("GDK_GL") != nullptr;
  if (!userSwitch) ::setenv("GDK_GL", "disable", 1);
  const bool started = wxApp::Initialize(argc, argv);
  if (!userSwitch) ::unsetenv("GDK_GL");
  return started;
}

bool CXWinApp::OnInit() {
  if (!GetAppProfile()) SetAppProfile(OpenAppProfile());
  SetServices(std::make_shared<WxServices>());
  // Long work shows its progress in the program's progress window.
  CProgressDlg::Install();
  SetAppCommandTarget(this);
  m_pMainFrame = CreateMainFrame();
  if (!m_pMainFrame) return false;
  m_pMainFrame->RestoreLayout();
  m_pMainFrame->Show();
  return true;
}

int CXWinApp::OnExit() {
  SetAppCommandTarget(nullptr);
  EndProgress();
  SetProgressWindowMaker(nullptr);
  SetServices(nullptr);
  if (auto store = GetAppProfile()) store->Flush();
  return wxApp::OnExit();
}
