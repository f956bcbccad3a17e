// CXWinApp: the framework's application object. It installs the settings
// and the windowed services, makes the main frame, restores its layout and
// is the last stop of command routing.
#pragma once

#include <wx/app.h>

#include "platform/command.h"

class CXMainFrame;

class CXWinApp : public wxApp, public CCmdTarget {
 public:
  CXWinApp();
  ~CXWinApp() override;

  // Starts the toolkit without its OpenGL probe (see the definition).
  bool Initialize(int& argc, wxChar** argv) override;
  bool OnInit() override;
  int OnExit() override;

  // The main frame of a new run (derived applications make theirs).
  virtual CXMainFrame* CreateMainFrame();
  CXMainFrame* GetMainFrame() const { return m_pMainFrame; }
  // Context help is on when string 7842 reads "Y".
  bool IsContextHelpEnabled() const;

 protected:
  CXMainFrame* m_pMainFrame = nullptr;
};
