// CMoviePanel: the base of every docked panel that shows or edits the open
// movie. Panels are not observers of the movie: when the outermost
// DocUpdateScope of a document ends, or another movie becomes active, the
// frame walks its docked panels once and each refreshes itself from the
// document (RefreshAll). A panel's own edits go through the movie's change
// hook inside a DocUpdateScope, so they are undoable and reach the other
// panels by the same walk.
#pragma once

#include <functional>

#include "shell/framework/dock_panel.h"

class CDorvoDoc;
class CDorvoObj;

class CMoviePanel : public XPanelBase {
  DECLARE_DYNAMIC_INLINE(CMoviePanel, XPanelBase, "CMoviePanel")

 public:
  // The movie the frame shows; null when none.
  CDorvoDoc* GetMovie();
  // Shows the document's state again (selection, current frame, values).
  virtual void RefreshPanel() {}
  // The panel's own refresh count (for tests and the benchmark).
  int GetRefreshCount() const { return m_nRefreshes; }

  // Applies what is typed into the panel and not yet applied: its text box
  // that has the keyboard focus (not the script editor, which keeps its own
  // text) hears that it lost it, as the panel's boxes apply their text
  // then; the focus stays. True when there was such a box.
  virtual bool CommitPendingEdits();
  // Every movie panel alive applies its pending edits.
  static void CommitAll();

  // Every movie panel alive refreshes once.
  static void RefreshAll();
  // `object` is being torn down: a panel that holds it lets go of it now
  // (it may be freed before the next refresh).
  virtual void ReleaseObject(const CDorvoObj* /*object*/) {}
  static void ReleaseObjectInAll(const CDorvoObj* object);
  // The movie panels alive of a kind (`which` says) refresh once.
  static void RefreshWhere(const std::function<bool(const CMoviePanel&)>& which);
  // How many walks ran.
  static int GetRefreshWalkCount();

 protected:
  // A panel whose controls waited until it was wanted shows the document
  // as it is by then (the walks passed it by while it had no controls).
  void OnPanelBuilt() override;

  // Set while the panel fills its controls: the change events that filling
  // raises are not edits.
  bool m_bFilling = false;

 private:
  void DoRefresh();
  int m_nRefreshes = 0;
};

// Sets m_bFilling for a scope.
class PanelFillGuard {
 public:
  explicit PanelFillGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
  ~PanelFillGuard() { m_flag = m_old; }
  PanelFillGuard(const PanelFillGuard&) = delete;
  PanelFillGuard& operator=(const PanelFillGuard&) = delete;

 private:
  bool& m_flag;
  bool m_old;
};
