#include "shell/framework/status_bar.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

#include "platform/profile.h"
#include "shell/framework/wx_convert.h"

void XStatusCmdUI::Enable(BOOL on) {
  CCmdUI::Enable(on);
  m_pBar->SetPaneEnabled(int(m_nIndex), on != FALSE);
}
void XStatusCmdUI::SetCheck(int check) { m_pBar->SetPanePopOut(int(m_nIndex), check != 0); }
void XStatusCmdUI::SetText(const CString& text) { m_pBar->SetPaneText(int(m_nIndex), ToWx(text)); }

CXStatusBar::CXStatusBar(wxWindow* parent, int id)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE | wxCLIP_CHILDREN), m_nBarId(id) {
  m_pTabs = new wxWindow(this, 1, wxPoint(0, 0), wxSize(0, 0));
  UINT one = 0;
  SetIndicators(&one, 1);
  Bind(wxEVT_SIZE, &CXStatusBar::OnSize, this);
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION}) Bind(type, &CXStatusBar::OnMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_nDragPos = -1; });
}

bool CXStatusBar::SetIndicators(const UINT* ids, int count) {
  if (count <= 0) return false;
  // Pane 0 holds the tab strip, pane 1 the message.
  m_ids.assign(ids, ids + count);
  m_enabled.assign(size_t(count), true);
  m_popOut.assign(size_t(count), false);
  m_texts.assign(size_t(count), wxString());
  m_widths.assign(size_t(count), 60);
  std::vector<int>& widths = m_widths;
  widths[0] = 10;
  if (count > 1) widths[1] = -1;
  for (int i = 0; i < count; ++i)
    if (m_ids[size_t(i)] == kTabSpacePane) widths[size_t(i)] = -1;
  SetFieldsCount(count, widths.data());
  return true;
}

void CXStatusBar::SetPaneWidth(int index, int width) {
  if (index < 2 || index >= int(m_widths.size()) || m_widths[size_t(index)] == width) return;
  m_widths[size_t(index)] = width;
  SetStatusWidths(int(m_widths.size()), m_widths.data());
  LayoutTab(false);
}

UINT CXStatusBar::GetPaneId(int index) const {
  return index >= 0 && index < int(m_ids.size()) ? m_ids[size_t(index)] : 0;
}

int CXStatusBar::CommandToIndex(UINT id) const {
  for (size_t i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] == id) return int(i);
  return -1;
}

void CXStatusBar::SetPaneText(int index, const wxString& text, bool) {
  if (index == 0) index = 1;
  if (index < 0 || index >= int(m_texts.size())) return;
  m_texts[size_t(index)] = text;
  SetStatusText(m_enabled[size_t(index)] ? text : wxString(), index);
  if (index > 1) LayoutTab(false);
}

wxString CXStatusBar::GetPaneText(int index) const {
  if (index == 0) index = 1;
  return index >= 0 && index < int(m_texts.size()) ? m_texts[size_t(index)] : wxString();
}

bool CXStatusBar::IsPaneEnabled(int index) const {
  return index >= 0 && index < int(m_enabled.size()) && m_enabled[size_t(index)];
}
bool CXStatusBar::IsPanePopOut(int index) const {
  return index >= 0 && index < int(m_popOut.size()) && m_popOut[size_t(index)];
}

void CXStatusBar::SetPaneEnabled(int index, bool on) {
  if (index < 0 || index >= int(m_enabled.size()) || m_enabled[size_t(index)] == on) return;
  m_enabled[size_t(index)] = on;
  SetStatusText(on ? m_texts[size_t(index)] : wxString(), index);
}

void CXStatusBar::SetPanePopOut(int index, bool on) {
  if (index < 0 || index >= int(m_popOut.size()) || m_popOut[size_t(index)] == on) return;
  m_popOut[size_t(index)] = on;
  std::vector<int> styles(m_popOut.size());
  for (size_t i = 0; i < styles.size(); ++i) styles[i] = m_popOut[i] ? wxSB_RAISED : wxSB_NORMAL;
  SetStatusStyles(int(styles.size()), styles.data());
}

void CXStatusBar::UpdatePanes(CCmdTarget* target) {
  for (size_t i = 0; i < m_ids.size(); ++i) {
    if (!m_ids[i]) continue;
    XStatusCmdUI ui(this, UINT(i));
    ui.m_nID = m_ids[i];
    ui.DoUpdate(target, false);
  }
}

void CXStatusBar::SetTabStrip(wxWindow* strip) {
  if (m_pTabs && m_pTabs != strip) m_pTabs->Destroy();
  m_pTabs = strip;
  if (m_pTabs && m_pTabs->GetParent() != this) m_pTabs->Reparent(this);
  LayoutTab(true);
}

CRect CXStatusBar::PaneRect(int index) const {
  wxRect r;
  if (index < 0 || index >= GetFieldsCount() || !GetFieldRect(index, r)) return CRect();
  return FromWx(r);
}

int CXStatusBar::GetTabPaneRight() const {
  const int i = CommandToIndex(kTabSpacePane);
  const CRect r = PaneRect(i);
  if (i >= 0 && !r.IsRectEmpty()) return r.left - 1;
  const int w = GetClientSize().x;
  return w >= 201 ? w - 200 : 0;
}

int CXStatusBar::GetTabWidthLimit() const {
  const CRect r = PaneRect(2);
  const int left = r.IsRectEmpty() ? GetClientSize().x : r.left;
  return left - 72;
}

void CXStatusBar::SetTabWidth(int w) {
  const int old = m_nTabWidth;
  if (m_pTabs) {
    m_pTabs->SetSize(0, 0, std::max(0, w), GetClientSize().y);
    m_pTabs->Show();
  }
  m_nTabWidth = w;
  RefreshRect(wxRect(std::min(old, w) - 2, 0, std::abs(w - old) + 8, GetClientSize().y));
}

void CXStatusBar::LayoutTab(bool force) {
  if (m_nDragPos >= 0) force = false;
  std::vector<int> widths(m_ids.size());
  for (size_t i = 0; i < widths.size(); ++i) widths[i] = GetStatusWidth(int(i));
  if (widths.empty()) return;
  const int space = GetTabPaneRight();
  if (space == 0) return;
  int tab = m_nTabWidth > 0 ? m_nTabWidth : 0;
  if (force || tab == 0) tab = space / 2;
  const int i = CommandToIndex(kTabSpacePane);
  if (i >= 0 && space - tab - 20 < 50) {
    tab = std::min(tab, GetTabWidthLimit());
    force = true;
  }
  if (force) {
    SetTabWidth(std::max(0, tab));
    m_bLaidOut = true;
    Refresh();
  }
}

CString CXStatusBar::SectionName(const CString& profileName) const {
  return profileName + u"CXStatusBar-" + CString::FromInt(m_nBarId);
}

void CXStatusBar::LoadState(const ProfileStore& store, const CString& profileName) {
  const CString section = SectionName(profileName);
  DWORD tw = 0;
  if (store.GetDword(section, u"tw", tw) && int(tw) > 0) {
    m_nTabWidth = m_nSavedWidth = int(tw);
    m_bLoaded = true;
  } else {
    m_nTabWidth = -1;
  }
}

void CXStatusBar::SaveState(ProfileStore& store, const CString& profileName) const {
  if (m_nTabWidth > 0) store.SetDword(SectionName(profileName), u"tw", DWORD(m_nTabWidth));
}

void CXStatusBar::ApplyStoredWidth() {
  if (!m_bLaidOut) LayoutTab(true);
  if (!m_bLaidOut) return;
  if (m_bLoaded) {
    if (m_nSavedWidth > 0) m_nTabWidth = m_nSavedWidth;
    if (m_nTabWidth > 50) SetTabWidth(m_nTabWidth);
    m_bLoaded = false;
  }
}

void CXStatusBar::OnSize(wxSizeEvent& e) {
  e.Skip();
  if (e.GetSize().x && e.GetSize().y) {
    CallAfter([this] {
      if (m_nSavedWidth > 0) SetTabWidth(m_nSavedWidth);
      LayoutTab(m_nTabWidth <= 0);
      ApplyStoredWidth();
    });
  }
}

void CXStatusBar::BeginGripDrag(int x) {
  m_nDragOffset = x - m_nTabWidth;
  m_nDragPos = x;
  m_nDragMax = GetTabWidthLimit();
}

void CXStatusBar::DragGripTo(int x) {
  if (m_nDragPos < 0) return;
  if (x > kMinTabWidth && x <= m_nDragMax) {
    SetTabWidth(x - m_nDragOffset);
    m_nDragPos = x;
  }
}

void CXStatusBar::EndGripDrag(int x) {
  if (m_nDragPos < 0) return;
  x = std::clamp(x, kMinTabWidth, std::max(kMinTabWidth, m_nDragMax));
  m_nSavedWidth = x - m_nDragOffset;
  m_nDragPos = -1;
  SetTabWidth(m_nSavedWidth);
  LayoutTab(false);
}

void CXStatusBar::OnMouse(wxMouseEvent& e) {
  e.Skip();
  const int x = e.GetPosition().x;
  const bool onGrip = x >= m_nTabWidth + 1 && x <= m_nTabWidth + 4;
  if (e.GetEventType() == wxEVT_MOTION) {
    SetCursor(onGrip || m_nDragPos >= 0 ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    if (m_nDragPos >= 0 && e.LeftIsDown()) DragGripTo(x);
  } else if (e.GetEventType() == wxEVT_LEFT_DOWN && onGrip) {
    if (!HasCapture()) CaptureMouse();
    BeginGripDrag(x);
  } else if (e.GetEventType() == wxEVT_LEFT_UP && m_nDragPos >= 0) {
    if (HasCapture()) ReleaseMouse();
    EndGripDrag(x);
  }
}
