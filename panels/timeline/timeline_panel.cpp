#include "panels/timeline/timeline_panel.h"

#include <wx/sizer.h>

#include "panels/timeline/timeline_ctrl.h"

void CTimelinePage::OnCreatePanel() {
  m_pCtrl = new CTimelineCtrl(this, kTimelineId, [this] { return GetMovie(); });
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pCtrl, 1, wxEXPAND);
  s->SetMinSize(wxSize(400, 120));
  SetSizer(s);
}

void CTimelinePage::RefreshPanel() {
  if (m_pCtrl) m_pCtrl->RefreshFromDocument();
}
