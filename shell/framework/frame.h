// CXFrameWnd: a top-level frame that routes commands in the classic order
// (active view, which asks its document; the frame; the application) and
// answers the toolkit's menu, toolbar and idle update events through that
// route.
#pragma once

#include <wx/frame.h>

#include "platform/docview.h"

class CXFrameWnd : public wxFrame, public CCmdTarget, public CFrameBase {
  DECLARE_DYNAMIC(CXFrameWnd)

 public:
  CXFrameWnd();
  ~CXFrameWnd() override;

  CView* GetActiveView() const override { return m_pActiveView; }
  void SetActiveView(CView* view) override { m_pActiveView = view; }
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  void DestroyFrame() override;

  BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

  // Binds the command and update events; derived frames call it once their
  // window exists.
  void BindCommandRouting();
  // The application's name shown after the document's in the title.
  wxString m_strAppTitle = "Kovrin";
  // Title style: the document's name is added (FWS_ADDTOTITLE).
  bool m_bAddToTitle = true;

  // Sets the title from a document name (empty: the application's only).
  void UpdateFrameTitleForDocument(const wxString& docName);

  // Whether the command of a menu item (or of its key) is running: its
  // item is still in use, and must not be taken from its menu until the
  // command ends (one that waits for the screen lets the program idle).
  bool IsRunningMenuCommand() const { return m_menuCommandsRunning > 0; }

 protected:
  CView* m_pActiveView = nullptr;

 private:
  int m_menuCommandsRunning = 0;
};

// The application's command target (the last stop of the route), when one
// is installed.
void SetAppCommandTarget(CCmdTarget* target);
CCmdTarget* GetAppCommandTarget();
