// RedrawCover: a scope that stops one window from drawing while many of its
// parts are rebuilt (the active movie changes, panels are rearranged, trees
// and tab strips are filled again) and repaints it once, as its options ask,
// when it ends. Covers nest: an inner cover of a window that a cover holds
// already hands its repaint wishes to that outer one, which alone repaints.
// A plain window may hide the area while it is rebuilt.
//
// SavedFocus: remembers the window with the keyboard focus and gives the
// focus back to it afterwards, as long as the focus stayed in the main
// window.
#pragma once

#include <functional>

#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/types.h"

class RedrawCover {
 public:
  enum Option : int {
    kUpdate = 0x001,         // paint at once at the end
    kChildren = 0x002,       // every child window repaints too
    kFrame = 0x004,          // the frame around the window repaints
    kHideByRegion = 0x008,   // (no effect here: child windows have no region)
    kCoverWindow = 0x010,    // a plain window hides the area meanwhile
    kNoRepaint = 0x020,      // repaint mode 0
    kNoErase = 0x040,        // repaint mode 1; neither: mode 2 (erase)
    kKeepRedraw = 0x080,     // drawing stays on
    kAtOnce = 0x100,         // suspend and resume inside the constructor
    kRefreshPanels = 0x200,  // the timeline and the trees flush at the end
  };
  enum RepaintMode : int { kRepaintNone = 0, kRepaintNoErase = 1, kRepaintErase = 2 };

  RedrawCover(wxWindow* window, int options);
  RedrawCover(wxWindow* window, int repaintMode, bool update, bool children, bool frame, bool coverWindow);
  ~RedrawCover();
  RedrawCover(const RedrawCover&) = delete;
  RedrawCover& operator=(const RedrawCover&) = delete;

  // Whether this cover turned drawing off itself (an inner cover of the
  // same window does not).
  bool IsActive() const { return m_bActive; }
  int GetRepaintMode() const { return m_nRepaintMode; }
  // The window named "Cover" over the area while the cover lasts.
  wxWindow* GetCoverWindow() const { return m_pCoverWnd; }

  // What "refresh panels" runs: the application's timeline and trees
  // perform their pending updates (nothing until one is installed).
  static void SetPanelRefresher(std::function<void()> refresher);
  // The covers alive, newest first (for tests).
  static int CountAlive();

 private:
  void Suspend();
  void Resume();

  RedrawCover* m_pNext = nullptr;
  wxWeakRef<wxWindow> m_pWnd;
  bool m_bActive = false;
  bool m_bFroze = false;
  int m_nRepaintMode = kRepaintErase;
  bool m_bUpdate = false, m_bChildren = false, m_bFrame = false, m_bCover = false;
  bool m_bKeepRedraw = false, m_bRefreshPanels = false;
  wxRect m_screenRect;
  wxWindow* m_pCoverWnd = nullptr;
};

class SavedFocus {
 public:
  SavedFocus();
  // Back to the remembered window (or the main window when it went), but
  // only while the focus is somewhere in the main window: a focus that moved
  // to another program or a floating tool window stays there.
  void Restore();
  wxWindow* GetSaved() const { return m_pWnd.get(); }

 private:
  wxWeakRef<wxWindow> m_pWnd;
};
