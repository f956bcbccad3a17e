/*
 * Covers link themselves into a list, newest first, as they are constructed. Suspend looks through
 * the older ones to decide whether this cover freezes its window or passes its repaint wishes on;
 * Resume thaws the window, repaints it and then flushes the panels. Weak references let a window
 * die while a cover or a saved focus still refers to it. The list and the refresher are plain
 * globals without locking, so use belongs on the user-interface thread.
 */
#include "controls/redraw_cover.h"

#include <algorithm>
#include <utility>

#include <wx/app.h>
#include <wx/settings.h>

namespace {

RedrawCover* g_pCovers = nullptr;

// A function-local static, created at first use, so a refresher can be installed even during
// static initialisation.
std::function<void()>& PanelRefresher() {
  static std::function<void()> refresher;
  return refresher;
}

void RefreshPanels() {
  // Calling an empty std::function would throw.
  if (PanelRefresher()) PanelRefresher()();
}

// The plain window that hides the covered area: button face, nothing else.
class RedrawCoverWnd : public wxWindow {
 public:
  explicit RedrawCoverWnd(wxWindow* parent)
      : wxWindow(parent, wxID_ANY, wxPoint(0, 0), parent->GetClientSize(), wxBORDER_NONE, "Cover") {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Raise();
  }
};

}  // namespace

RedrawCover::RedrawCover(wxWindow* window, int options) : m_pNext(g_pCovers), m_pWnd(window) {
  g_pCovers = this;
  m_bUpdate = options & kUpdate;
  m_bChildren = options & kChildren;
  m_bFrame = options & kFrame;
  m_bCover = options & kCoverWindow;
  m_bKeepRedraw = options & kKeepRedraw;
  m_bRefreshPanels = options & kRefreshPanels;
  // kNoRepaint wins when both bits are set: 0x060 gives mode 0, 0x040 alone mode 1, neither mode
  // 2.
  m_nRepaintMode = (options & kNoRepaint) ? kRepaintNone : (options & kNoErase) ? kRepaintNoErase : kRepaintErase;
  // With kAtOnce the panels flush here, before the freeze, and again in Resume.
  if ((options & kAtOnce) && m_bRefreshPanels) RefreshPanels();
  Suspend();
  if (options & kAtOnce) {
    Resume();
    // Repainted: the end of the scope only refreshes the panels again.
    m_bRefreshPanels = options & kRefreshPanels;
  }
}

RedrawCover::RedrawCover(wxWindow* window, int repaintMode, bool update, bool children, bool frame, bool coverWindow)
    : m_pNext(g_pCovers), m_pWnd(window) {
  g_pCovers = this;
  m_nRepaintMode = repaintMode;
  m_bUpdate = update;
  m_bChildren = children;
  m_bFrame = frame;
  m_bCover = coverWindow;
  Suspend();
}

RedrawCover::~RedrawCover() {
  Resume();
  if (m_pCoverWnd) {
    m_pCoverWnd->Destroy();
    m_pCoverWnd = nullptr;
  }
  // Searches instead of popping the head, so covers may end in any order.
  for (RedrawCover** p = &g_pCovers; *p; p = &(*p)->m_pNext)
    if (*p == this) {
      *p = m_pNext;
      break;
    }
}

void RedrawCover::Suspend() {
  wxWindow* w = m_pWnd.get();
  m_bActive = w != nullptr;
  if (m_bActive) {
    // An older cover of the same window holds it already: it repaints, with
    // the larger of the two wishes.
    for (RedrawCover* older = m_pNext; older; older = older->m_pNext) {
      if (older->m_pWnd.get() != w) continue;
      m_bActive = false;
      if (!older->m_pCoverWnd) {
        // Works because the modes are ordered by strength: an older 1 and an inner 2 give 2.
        older->m_nRepaintMode = std::max(older->m_nRepaintMode, m_nRepaintMode);
        older->m_bFrame = older->m_bFrame || m_bFrame;
        older->m_bChildren = older->m_bChildren || m_bChildren;
        older->m_bUpdate = older->m_bUpdate || m_bUpdate;
      }
      break;
    }
  }
  if (m_bActive) {
    if (m_bCover) m_pCoverWnd = new RedrawCoverWnd(w);
    if (!m_bKeepRedraw) {
      w->Freeze();
      m_bFroze = true;
    }
  } else {
    m_nRepaintMode = kRepaintNone;
  }
  if (w) m_screenRect = w->GetScreenRect();
}

void RedrawCover::Resume() {
  wxWindow* w = m_pWnd.get();
  if (m_bActive && w) {
    // Cleared first, so the destructor's Resume after kAtOnce does not thaw or repaint twice.
    m_bActive = false;
    if (m_bFroze && w->IsFrozen()) w->Thaw();
    m_bFroze = false;
    if (m_pCoverWnd) m_pCoverWnd->Hide();
    // A frame wish repaints even in mode 0, but then without erasing.
    if (m_nRepaintMode != kRepaintNone || m_bFrame) w->Refresh(m_nRepaintMode == kRepaintErase);
    if (m_bChildren)
      for (wxWindow* child : w->GetChildren())
        if (child != m_pCoverWnd) {
          if (m_nRepaintMode == kRepaintErase || m_bFrame) child->Refresh(true);
          if (m_bUpdate) child->Update();
        }
    if (m_bUpdate) w->Update();
    // What the window covered when drawing stopped and covers no more.
    const wxRect now = w->GetScreenRect();
    // A window that shrank or moved leaves its old area to the parent, which must redraw it.
    if (now != m_screenRect && w->GetParent() && !w->IsTopLevel()) {
      wxRect old = m_screenRect;
      // The parent's RefreshRect expects its own client coordinates, not screen ones.
      old.SetPosition(w->GetParent()->ScreenToClient(old.GetPosition()));
      w->GetParent()->RefreshRect(old, true);
    }
  } else if (m_bActive) {
    m_bActive = false;
  }
  if (m_pCoverWnd) {
    m_pCoverWnd->Destroy();
    m_pCoverWnd = nullptr;
  }
  // Runs for an inactive cover too, and after the thaw.
  if (m_bRefreshPanels) {
    m_bRefreshPanels = false;
    RefreshPanels();
  }
}

void RedrawCover::SetPanelRefresher(std::function<void()> refresher) { PanelRefresher() = std::move(refresher); }

int RedrawCover::CountAlive() {
  int n = 0;
  for (RedrawCover* c = g_pCovers; c; c = c->m_pNext) ++n;
  return n;
}

// ---------------------------------------------------------------------------

SavedFocus::SavedFocus() : m_pWnd(wxWindow::FindFocus()) {}

void SavedFocus::Restore() {
  wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  if (!main) return;
  bool inMain = false;
  // Without a focused window the loop never runs and nothing changes.
  for (wxWindow* w = wxWindow::FindFocus(); w && !inMain; w = w->GetParent()) inMain = w == main;
  if (!inMain) return;
  if (wxWindow* saved = m_pWnd.get()) {
    if (saved != wxWindow::FindFocus()) saved->SetFocus();
  } else {
    // Also reached when no window had the focus at construction.
    main->SetFocus();
  }
}
