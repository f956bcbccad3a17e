#include "shell/framework/splitter.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

#include "platform/profile.h"
#include "shell/framework/visual_manager.h"
#include "shell/framework/wx_convert.h"

wxDEFINE_EVENT(EVT_SPLITTER_MOVED, wxCommandEvent);

namespace {
CString Section(int id) { return CString(u"Splitter") + CString::FromInt(id); }
}  // namespace

CXSplitterWnd::CXSplitterWnd(wxWindow* owner, int id, bool movesHorizontally, const wxPoint& pos, const wxSize& size)
    : m_pOwner(owner), m_bHorizontal(movesHorizontally) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(owner, id, pos, size, wxBORDER_NONE);
  m_nPosition = GetProfileInt(Section(id), u"collPos", kDefaultPosition);
  Bind(wxEVT_PAINT, &CXSplitterWnd::OnPaint, this);
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_RIGHT_DOWN}) Bind(type, &CXSplitterWnd::OnMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    if (m_bDragging) EndDrag();
  });
  Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& e) {
    const bool onButton = m_bButton && GetButtonRect().PtInRect(CPoint(e.GetX(), e.GetY()));
    e.SetCursor(wxCursor(onButton ? wxCURSOR_ARROW : m_bHorizontal ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS));
  });
}

CXSplitterWnd::~CXSplitterWnd() {
  if (m_bDragging) wxEvtHandler::RemoveFilter(&m_escape);
}

int CXSplitterWnd::EscapeFilter::FilterEvent(wxEvent& e) {
  // Esc ends the drag where the pointer is (it does not cancel), whichever
  // window has the keyboard: the bar never takes it.
  const wxEventType type = e.GetEventType();
  if ((type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN) || static_cast<wxKeyEvent&>(e).GetKeyCode() != WXK_ESCAPE)
    return Event_Skip;
  m_splitter.EndDrag();
  return Event_Processed;
}

CRect CXSplitterWnd::GetTrackRect() const {
  const wxSize s = m_pOwner->GetClientSize();
  return GetTrackRect(CRect(0, 0, s.x, s.y));
}

CRect CXSplitterWnd::GetTrackRect(const CRect& c) const {
  CRect r = c;
  if (m_bHorizontal) {
    r.left += m_nNear;
    r.right -= m_nFar;
  } else {
    r.top += m_nNear;
    r.bottom -= m_nFar;
  }
  return r;
}

double CXSplitterWnd::PositionFromPoint(int x, int y, const CRect& r) const {
  if (m_bHorizontal) return r.Width() ? double(x - r.left) / r.Width() : 0;
  return r.Height() ? double(y - r.top) / r.Height() : 0;
}

CPoint CXSplitterWnd::PointFromPosition(double f, const CRect& r) const {
  if (m_bHorizontal) return CPoint(r.left + LONG(std::lround(r.Width() * f)), r.top);
  return CPoint(r.left, r.top + LONG(std::lround(r.Height() * f)));
}

CRect CXSplitterWnd::GetButtonRect() const {
  const wxSize s = GetClientSize();
  if (m_bHorizontal) {
    const int c = s.y / 2;
    return CRect(0, c - 25, s.x, c + 25);
  }
  const int c = s.x / 2;
  return CRect(c - 25, 0, c + 25, s.y);
}

bool CXSplitterWnd::IsAtFarEdge() const {
  const wxRect r = GetRect();
  const wxSize p = m_pOwner->GetClientSize();
  return m_bHorizontal ? r.GetRight() + 1 >= p.x : r.GetBottom() + 1 >= p.y;
}

void CXSplitterWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  Draw(dc);
}

void CXSplitterWnd::Draw(wxDC& dc) {
  const wxSize s = GetClientSize();
  // A bar without the button is a plain part of the panel.
  if (!m_bButton) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(0, 0, s.x, s.y);
    return;
  }
  TessalVisualManager& vm = TessalVisualManager::Get();
  vm.DrawSplitterBar(dc, this, CRect(0, 0, s.x, s.y), !m_bHorizontal);
  int direction = m_bHorizontal ? 2 : 3;  // towards the far side
  if (IsAtFarEdge()) direction = m_bHorizontal ? 0 : 1;
  vm.DrawCollapseButton(dc, GetButtonRect(), m_nButtonState, direction);
}

bool CXSplitterWnd::OnTimer() {
  // Hot while the pointer stays on the button.
  const wxPoint p = ScreenToClient(wxGetMousePosition());
  if (m_nButtonState == 1 && GetButtonRect().PtInRect(FromWx(p))) return true;
  if (m_nButtonState == 1) {
    m_nButtonState = 0;
    Refresh();
  }
  return false;
}

void CXSplitterWnd::BeginDrag(const wxPoint& ownerPt) {
  const wxPoint topLeft = GetPosition();
  m_pressOffset = ownerPt - topLeft;
  m_last = ownerPt;
  if (!m_bDragging) wxEvtHandler::AddFilter(&m_escape);
  m_bDragging = true;
  const CPoint local(m_pressOffset.x, m_pressOffset.y);
  if (m_bButton && GetButtonRect().PtInRect(local)) {
    m_nButtonState = 2;
    Refresh();
  } else {
    // The frame that shows where the splitter goes.
    m_pFrame = new wxWindow(m_pOwner, wxID_ANY, topLeft, GetSize(), wxBORDER_SIMPLE);
    m_pFrame->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    m_pFrame->Raise();
  }
}

void CXSplitterWnd::DragTo(const wxPoint& ownerPt) {
  if (!m_bDragging) return;
  m_last = ownerPt;
  if (m_nButtonState == 2) {
    // Leaving the button turns the press into a drag.
    if (GetButtonRect().PtInRect(FromWx(ownerPt - GetPosition()))) return;
    m_nButtonState = 0;
    Refresh();
    m_pFrame = new wxWindow(m_pOwner, wxID_ANY, GetPosition(), GetSize(), wxBORDER_SIMPLE);
    m_pFrame->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
  }
  if (!m_pFrame) return;
  const CRect track = GetTrackRect();
  wxPoint p = GetPosition();
  if (m_bHorizontal)
    p.x = std::clamp(ownerPt.x - m_pressOffset.x, int(track.left), int(track.right));
  else
    p.y = std::clamp(ownerPt.y - m_pressOffset.y, int(track.top), int(track.bottom));
  m_pFrame->Move(p);
}

int CXSplitterWnd::EndDrag() {
  if (!m_bDragging) return m_nPosition;
  m_bDragging = false;
  wxEvtHandler::RemoveFilter(&m_escape);
  if (HasCapture()) ReleaseMouse();
  if (m_pFrame) {
    m_pFrame->Destroy();
    m_pFrame = nullptr;
  }
  const CRect track = GetTrackRect();
  const wxPoint end = m_last - m_pressOffset;
  const double f = std::clamp(PositionFromPoint(end.x, end.y, track), 0.0, 1.0);
  const int computed = int(std::lround(f * kFarEnd));
  int notified = computed;
  if (m_nButtonState == 2) notified = computed != kFarEnd ? kFarEnd : m_nPosition;
  wxCommandEvent e(EVT_SPLITTER_MOVED, GetId());
  e.SetEventObject(this);
  e.SetInt(notified);
  m_pOwner->GetEventHandler()->ProcessEvent(e);
  m_nPosition = computed;
  m_nButtonState = 0;
  Refresh();
  WriteProfileInt(Section(GetId()), u"collPos", m_nPosition);
  return notified;
}

void CXSplitterWnd::OnMouse(wxMouseEvent& e) {
  const wxPoint ownerPt = m_pOwner->ScreenToClient(ClientToScreen(e.GetPosition()));
  const auto type = e.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    if (HasCapture() || wxWindow::GetCapture()) return;
    CaptureMouse();
    BeginDrag(ownerPt);
  } else if (type == wxEVT_MOTION) {
    if (m_bDragging) {
      DragTo(ownerPt);
    } else if (m_bButton) {
      const bool on = GetButtonRect().PtInRect(FromWx(e.GetPosition()));
      if (on && m_nButtonState == 0) {
        m_nButtonState = 1;
        Refresh();
        Update();
        StartTimer(50);
      } else if (!on && m_nButtonState == 1) {
        m_nButtonState = 0;
        Refresh();
      }
    }
  } else if (m_bDragging && (type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_DOWN)) {
    EndDrag();
  }
}
