#include "panels/timeline/timeline_panel.h"

#include <algorithm>

#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/timeline/timeline_edit.h"
#include "properties/shape/shape_page.h"
#include "shell/framework/main_frame.h"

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
  m_pCtrl->SetPanelCommandHandler([this](UINT command) { return RunPanelCommand(command); });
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

bool CTimelinePage::RunPanelCommand(UINT command) {
  CDorvoDoc* doc = GetMovie();
  CSceneObj* timeline = m_pCtrl ? m_pCtrl->GetTimeline() : nullptr;
  if (!doc || !timeline) return false;
  CDorvoObj* selected = timeline->GetFirstSelectedChild();
  switch (command) {
    case CTimelineCtrl::kExpandCommand:
    case CTimelineCtrl::kContractCommand: {
      CDorvoObj* object = selected ? selected : timeline;
      timeline_edit::SetExpanded(doc, *object, command == CTimelineCtrl::kExpandCommand);
      return true;
    }
    case CTimelineCtrl::kPropertiesCommand: {
      auto* frame = dynamic_cast<CXMainFrame*>(wxGetTopLevelParent(this));
      if (!frame) return false;
      // An effect's settings live in the effect panel (its View command).
      auto* symbol = dynamic_cast<CSymbolObj*>(selected);
      constexpr UINT kEffectPanel = 34084;
      if (symbol && symbol->GetFirstSelectedEffect() && frame->ExecuteCommand(kEffectPanel)) return true;
      for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
        if (dynamic_cast<CObjectPage*>(bar)) {
          frame->ShowPanelBar(bar);
          return true;
        }
      return false;
    }
    default:
      return false;
  }
}
