/*
 * Sends menu commands and update queries down one chain, the active view, then the frame, then the
 * installed application target, and stops at the first that handles them. BindCommandRouting
 * connects the toolkit's events to that chain; an event left unhandled is skipped so that the
 * toolkit goes on with it. The window title is built here too, from the active document and the
 * application's name.
 */
#include "shell/framework/frame.h"

#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNAMIC(CXFrameWnd, CCmdTarget)

namespace {
CCmdTarget* g_app = nullptr;
}

void SetAppCommandTarget(CCmdTarget* target) { g_app = target; }
CCmdTarget* GetAppCommandTarget() { return g_app; }

CXFrameWnd::CXFrameWnd() = default;
CXFrameWnd::~CXFrameWnd() = default;

void CXFrameWnd::BindCommandRouting() {
  Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
    const UINT id = CommandFromWxId(e.GetId());
    // A command may close the frame (which goes once the program is idle).
    const wxWeakRef<CXFrameWnd> self(this);
    // A count and not a flag: a command that lets events run can have another start inside it, and
    // the count returns to zero when the outermost one ends.
    ++m_menuCommandsRunning;
    const bool handled = id && OnCmdMsg(id, CN_COMMAND, nullptr);
    if (self) --m_menuCommandsRunning;
    if (!handled) e.Skip();
  });
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
    // Menus and toolbars disable commands nobody handles; other controls
    // keep their state unless a handler speaks.
    wxObject* from = e.GetEventObject();
    const bool menuOrTool = dynamic_cast<wxMenu*>(from) || dynamic_cast<wxToolBar*>(from) || from == this;
    if (!RouteUpdateUI(this, e, menuOrTool)) {
      e.Skip();
      return;
    }
    KeepMenuItemKey(dynamic_cast<wxMenu*>(from), e);
  });
}

BOOL CXFrameWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) {
  if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, nCode, pCmdUI)) return TRUE;
  if (CCmdTarget::OnCmdMsg(nID, nCode, pCmdUI)) return TRUE;
  return g_app ? g_app->OnCmdMsg(nID, nCode, pCmdUI) : FALSE;
}

void CXFrameWnd::UpdateFrameTitleForDocument(const wxString& docName) {
  SetTitle(docName.empty() ? m_strAppTitle : docName + " - " + m_strAppTitle);
}

void CXFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!m_bAddToTitle) return;
  CDocument* doc = GetActiveDocument();
  // Without a document the empty name leaves the application's title alone, with no " - " before
  // it.
  UpdateFrameTitleForDocument(addToTitle && doc ? ToWx(doc->GetTitle()) : wxString());
}

void CXFrameWnd::DestroyFrame() { Destroy(); }
