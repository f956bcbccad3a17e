#include "shell/framework/split_panes.h"

#include <algorithm>
#include <cmath>

wxBEGIN_EVENT_TABLE(CXSplitPanes, wxWindow)
  // After the handlers its owners bind, as the toolkit's splitter does: an
  // owner that places the sash on a resize has placed it by then.
  EVT_SIZE(CXSplitPanes::OnSize)
wxEND_EVENT_TABLE()

CXSplitPanes::CXSplitPanes(wxWindow* parent, int splitterId, int barSize, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE | wxCLIP_CHILDREN), m_nBarId(splitterId), m_nBar(barSize) {
  Bind(EVT_SPLITTER_MOVED, &CXSplitPanes::OnSplitterMoved, this);
}

void CXSplitPanes::SplitHorizontally(wxWindow* top, wxWindow* bottom, int position) {
  Split(top, bottom, false, position);
}

void CXSplitPanes::SplitVertically(wxWindow* left, wxWindow* right, int position) {
  Split(left, right, true, position);
}

void CXSplitPanes::Split(wxWindow* first, wxWindow* second, bool sideBySide, int position) {
  if (m_pBar && m_bSideBySide != sideBySide) {
    m_pBar->Destroy();
    m_pBar = nullptr;
  }
  m_bSideBySide = sideBySide;
  if (!m_pBar) {
    // The bar moves across the panes: along x between panes side by side.
    m_pBar = new CXSplitterWnd(this, m_nBarId, sideBySide, wxDefaultPosition,
                               sideBySide ? wxSize(m_nBar, 10) : wxSize(10, m_nBar));
    m_pBar->SetMargins(m_nMinPane, m_nBar + SecondMinimum());
    m_pBar->EnableCollapseButton(m_bCollapseButton);
  }
  m_pFirst = first;
  m_pSecond = second;
  m_bSplit = true;
  for (wxWindow* w : {static_cast<wxWindow*>(m_pBar), first, second})
    if (w) w->Show();
  if (position > 0) m_nSash = position;
  PlacePanes();
}

void CXSplitPanes::Initialize(wxWindow* only) {
  if (m_pFirst && m_pFirst != only) m_pFirst->Hide();
  if (m_pSecond && m_pSecond != only) m_pSecond->Hide();
  m_pFirst = only;
  m_pSecond = nullptr;
  m_bSplit = false;
  if (m_pBar) m_pBar->Hide();
  if (only) only->Show();
  PlacePanes();
}

void CXSplitPanes::Unsplit(wxWindow* pane) {
  if (!m_bSplit) return;
  wxWindow* gone = pane ? pane : m_pSecond;
  wxWindow* kept = gone == m_pFirst ? m_pSecond : m_pFirst;
  if (gone) gone->Hide();
  if (m_pBar) m_pBar->Hide();
  m_pFirst = kept;
  m_pSecond = nullptr;
  m_bSplit = false;
  PlacePanes();
}

void CXSplitPanes::SetMinimumPaneSize(int size) {
  m_nMinPane = std::max(0, size);
  if (m_pBar) m_pBar->SetMargins(m_nMinPane, m_nBar + SecondMinimum());
}

void CXSplitPanes::EnableCollapseButton(bool on) {
  m_bCollapseButton = on;
  if (!m_pBar) return;
  m_pBar->SetMargins(m_nMinPane, m_nBar + SecondMinimum());
  m_pBar->EnableCollapseButton(on);
}

int CXSplitPanes::Extent() const {
  const wxSize s = GetClientSize();
  return m_bSideBySide ? s.x : s.y;
}

int CXSplitPanes::SecondMinimum() const {
  // With the collapse button the second pane may go down to nothing (the
  // button's far end).
  return m_bCollapseButton ? 0 : m_nMinPane;
}

int CXSplitPanes::Clamp(int position) const {
  return std::max(0, std::min(std::max(position, m_nMinPane), Extent() - m_nBar - SecondMinimum()));
}

void CXSplitPanes::SetSashPosition(int position) {
  m_nSash = position;
  PlacePanes();
}

void CXSplitPanes::PlacePanes() {
  const wxSize s = GetClientSize();
  const int extent = Extent();
  if (!m_bSplit) {
    if (m_pFirst) m_pFirst->SetSize(0, 0, s.x, s.y);
    return;
  }
  if (extent <= 0) return;
  if (m_nSash < 0) m_nSash = (extent - m_nBar) / 2;
  m_nSash = Clamp(m_nSash);
  const int second = extent - m_nSash - m_nBar;
  auto place = [&](wxWindow* w, int from, int length) {
    if (!w) return;
    // A pane of no extent is hidden rather than given a size of 0.
    w->Show(length > 0);
    if (length <= 0) return;
    if (m_bSideBySide)
      w->SetSize(from, 0, length, s.y);
    else
      w->SetSize(0, from, s.x, length);
  };
  place(m_pFirst, 0, m_nSash);
  place(m_pBar, m_nSash, m_nBar);
  place(m_pSecond, m_nSash + m_nBar, second);
  if (m_pBar) m_pBar->Refresh();
}

void CXSplitPanes::OnSize(wxSizeEvent& e) {
  e.Skip();
  const int extent = Extent();
  if (m_bSplit && m_nSash >= 0 && m_nLastExtent > 0 && extent != m_nLastExtent)
    m_nSash += int(std::lround(m_gravity * (extent - m_nLastExtent)));
  m_nLastExtent = extent;
  PlacePanes();
}

void CXSplitPanes::OnSplitterMoved(wxCommandEvent& e) {
  if (e.GetEventObject() != m_pBar || !m_bSplit) return;
  const double fraction = std::clamp(e.GetInt() / double(CXSplitterWnd::kFarEnd), 0.0, 1.0);
  const CPoint at = m_pBar->PointFromPosition(fraction, m_pBar->GetTrackRect());
  m_nSash = Clamp(m_bSideBySide ? int(at.x) : int(at.y));
  PlacePanes();
  wxSplitterEvent moved(wxEVT_SPLITTER_SASH_POS_CHANGED);
  moved.SetId(GetId());
  moved.SetEventObject(this);
  moved.SetSashPosition(m_nSash);
  GetEventHandler()->ProcessEvent(moved);
}
