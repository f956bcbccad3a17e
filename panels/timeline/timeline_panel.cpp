#include "panels/timeline/timeline_panel.h"

#include <algorithm>

#include <wx/scrolbar.h>
#include <wx/sizer.h>

#include "panels/timeline/timeline_ctrl.h"

void CTimelinePage::OnCreatePanel() {
  m_pCtrl = new CTimelineCtrl(this, kTimelineId, [this] { return GetMovie(); });
  m_pHorizontal = new wxScrollBar(this, kHorizontalId, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
  m_pVertical = new wxScrollBar(this, kVerticalId, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_pCtrl, 1, wxEXPAND);
  row->Add(m_pVertical, 0, wxEXPAND);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(row, 1, wxEXPAND);
  s->Add(m_pHorizontal, 0, wxEXPAND);
  s->SetMinSize(wxSize(400, 120));
  SetSizer(s);
  m_pCtrl->SetViewChangedHandler([this] { UpdateScrollBars(); });
  // A scroll bar moves the view; the control keeps it as the timeline's.
  auto scrolled = [this](wxScrollEvent&) {
    m_pCtrl->ScrollTo(m_pHorizontal->GetThumbPosition(), m_pVertical->GetThumbPosition());
    UpdateScrollBars();
  };
  m_pHorizontal->Bind(wxEVT_SCROLL_CHANGED, scrolled);
  m_pHorizontal->Bind(wxEVT_SCROLL_THUMBTRACK, scrolled);
  m_pVertical->Bind(wxEVT_SCROLL_CHANGED, scrolled);
  m_pVertical->Bind(wxEVT_SCROLL_THUMBTRACK, scrolled);
  m_pCtrl->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    CallAfter([this] { UpdateScrollBars(); });
  });
}

void CTimelinePage::RefreshPanel() {
  if (!m_pCtrl) return;
  m_pCtrl->RefreshFromDocument();
  UpdateScrollBars();
}

void CTimelinePage::UpdateScrollBars() {
  if (!m_pCtrl || !m_pHorizontal) return;
  const TimelineMetrics& m = m_pCtrl->GetMetrics();
  const TimelineModel& model = m_pCtrl->GetModel();
  // Frames: the timeline's frames plus a page to grow into.
  const int page = std::max(1, m.VisibleFrameCount());
  const int range = std::max(m.HorizontalRange(model.GetFrameCount()), m.firstFrame + page);
  m_pHorizontal->SetScrollbar(m.firstFrame, page, range + 1, std::max(1, page - 1));
  // Rows: the children below row 0.
  const int rows = std::max(1, m.VisibleRowCount() - 1);
  const int children = model.GetChildCount();
  m_pVertical->SetScrollbar(std::min(m.firstRow, std::max(0, children)), rows, std::max(children, rows) + 1, rows);
}
