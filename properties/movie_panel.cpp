/*
 * Walks the docked bars and has the movie panels among them refresh, apply typed text or let go of
 * an object. Refreshes run through DoRefresh, which counts them and holds m_bFilling set around
 * RefreshPanel. The refresh walks skip panels that are not built yet, and OnPanelBuilt catches up
 * for those whose building was deferred.
 */
#include "properties/movie_panel.h"

#include <wx/combobox.h>
#include <wx/textentry.h>

#include "document/dorvo_doc.h"
#include "shell/framework/window_helpers.h"

namespace {

int g_walks = 0;

}  // namespace

CDorvoDoc* CMoviePanel::GetMovie() { return dynamic_cast<CDorvoDoc*>(GetDocument()); }

void CMoviePanel::DoRefresh() {
  ++m_nRefreshes;
  PanelFillGuard guard(m_bFilling);
  RefreshPanel();
}

void CMoviePanel::OnPanelBuilt() {
  XPanelBase::OnPanelBuilt();
  if (WasBuildingDeferred()) DoRefresh();
}

bool CMoviePanel::CommitPendingEdits() {
  wxWindow* focus = wxWindow::FindFocus();
  if (!focus || !IsDescendant(focus)) return false;
  // A combo box's own text, or the text box inside one.
  if (!dynamic_cast<wxTextEntry*>(focus) && focus->GetParent() && dynamic_cast<wxComboBox*>(focus->GetParent()))
    focus = focus->GetParent();
  // Focus on something without text, such as a button, leaves nothing to apply.
  if (!dynamic_cast<wxTextEntry*>(focus)) return false;
  SendFocusLost(focus, nullptr);
  return true;
}

void CMoviePanel::CommitAll() {
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* panel = dynamic_cast<CMoviePanel*>(bar); panel && panel->IsShownOnScreen()) panel->CommitPendingEdits();
}

void CMoviePanel::RefreshAll() {
  // Only full walks are counted; RefreshWhere leaves the number alone.
  ++g_walks;
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* panel = dynamic_cast<CMoviePanel*>(bar); panel && panel->IsBuilt()) panel->DoRefresh();
}

void CMoviePanel::RefreshWhere(const std::function<bool(const CMoviePanel&)>& which) {
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* panel = dynamic_cast<CMoviePanel*>(bar); panel && panel->IsBuilt() && which(*panel)) panel->DoRefresh();
}

void CMoviePanel::ReleaseObjectInAll(const CDorvoObj* object) {
  if (!object) return;
  // Unlike the refresh walks this does not test IsBuilt, so a panel without controls is told as
  // well.
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* panel = dynamic_cast<CMoviePanel*>(bar)) panel->ReleaseObject(object);
}

int CMoviePanel::GetRefreshWalkCount() { return g_walks; }
