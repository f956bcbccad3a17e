#include "shell/framework/app.h"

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
