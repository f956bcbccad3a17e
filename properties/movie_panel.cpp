#include "properties/movie_panel.h"

#include "document/dorvo_doc.h"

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

void CMoviePanel::RefreshAll() {
  ++g_walks;
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* panel = dynamic_cast<CMoviePanel*>(bar); panel && panel->IsBuilt()) panel->DoRefresh();
}

int CMoviePanel::GetRefreshWalkCount() { return g_walks; }
