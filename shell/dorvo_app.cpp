#include "shell/dorvo_app.h"

#include "document/dorvo_doc.h"
#include "platform/services.h"
#include "shell/framework/main_frame.h"
#include "shell/movie_documents.h"

CDorvoApp::CDorvoApp(CDorvoCommandLineInfo info) : m_info(std::move(info)) {}

CDorvoApp::~CDorvoApp() = default;

bool CDorvoApp::OnInit() {
  SetApplicationObject(true);
  if (!CXWinApp::OnInit()) return false;
  m_pMovies = std::make_unique<CMovieDocuments>(GetMainFrame());
  // The window opens even when the named file cannot be read (the reason
  // was shown); the user then has a new movie to work on.
  if (!ProcessShellCommand(m_info) && !m_pMovies->OpenDocumentFile(CString())) return false;
  return true;
}

bool CDorvoApp::ProcessShellCommand(const CDorvoCommandLineInfo& info) {
  if (info.m_nShellCommand == CDorvoCommandLineInfo::FileOpen && !info.m_strFileName.IsEmpty())
    return m_pMovies->OpenDocumentFile(info.m_strFileName) != nullptr;
  return m_pMovies->OpenDocumentFile(CString()) != nullptr;
}

int CDorvoApp::OnExit() {
  // The frame asked about every changed movie when it closed.
  m_pMovies.reset();
  SetApplicationObject(false);
  return CXWinApp::OnExit();
}
