/*
 * Keeps a window's children placed by anchor rules while the window changes size. InitResizable
 * has to run once the children exist: it records the starting rectangles, turns the constraints on
 * and sets the size limits. From then on a size event shifts the current rectangle into the
 * previous one, clamps the new one and has Relayout move the children by the difference. The
 * starting rectangle serves both as the minimum and as the base of the anchor arithmetic.
 */
#include "shell/framework/resizable.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>

#include "platform/profile.h"
#include "shell/framework/window_helpers.h"
#include "shell/framework/wx_convert.h"

namespace {

CRect ClientRectOf(wxWindow* w) {
  const wxSize s = w->GetClientSize();
  return CRect(0, 0, s.x, s.y);
}

// The window rectangle: on the screen for a top-level window, in the
// parent's client area for a child (pages and sheets are often laid out
// before their frame shows).
CRect WindowRectOf(wxWindow* w) { return FromWx(w->IsTopLevel() ? w->GetScreenRect() : w->GetRect()); }

// A static box sizer deletes its box with itself: the boxes are released
// first, so that they stay with their titles once the sizer has placed them.
void KeepStaticBoxes(wxSizer* sizer) {
  if (!sizer) return;
  if (auto* boxed = dynamic_cast<wxStaticBoxSizer*>(sizer))
    if (wxStaticBox* box = boxed->GetStaticBox()) {
      // Detach makes the sizer forget its box; clearing the containing sizer keeps the box's
      // destructor from reaching a sizer that is gone by then.
      boxed->Detach(box);
      box->SetContainingSizer(nullptr);
    }
  for (wxSizerItem* item : sizer->GetChildren())
    if (item->IsSizer()) KeepStaticBoxes(item->GetSizer());
}

}  // namespace

CRect CXResizable::GetInitialClientRect() {
  if (m_rcInitialClient.IsRectEmpty()) {
    m_rcInitialClient = m_rcPrevClient;
    m_rcInitialWindow = m_rcPrevWindow;
  }
  return m_rcInitialClient;
}

CRect CXResizable::GetInitialWindowRect() {
  if (m_rcInitialWindow.IsRectEmpty()) {
    m_rcInitialClient = m_rcPrevClient;
    m_rcInitialWindow = m_rcPrevWindow;
  }
  return m_rcInitialWindow;
}

void CXResizable::CaptureInitialRects() {
  // Current and previous rectangles start out equal, which leaves no size change pending for
  // Relayout. A starting client rectangle set beforehand is kept.
  m_rcClient = m_rcPrevClient = ClientRectOf(m_pWnd);
  m_rcWindow = m_rcPrevWindow = WindowRectOf(m_pWnd);
  if (m_rcInitialClient.IsRectEmpty()) {
    m_rcInitialClient = m_rcClient;
    m_rcInitialWindow = m_rcWindow;
  }
}

bool CXResizable::HasGrip() {
  auto* tlw = dynamic_cast<wxTopLevelWindow*>(m_pWnd);
  return tlw && tlw->HasFlag(wxRESIZE_BORDER);
}

CRect CXResizable::GetGripRect() {
  const int cx = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_pWnd);
  const int cy = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, m_pWnd);
  return CRect(m_rcClient.right - (cx > 0 ? cx : 16), m_rcClient.bottom - (cy > 0 ? cy : 16), m_rcClient.right,
               m_rcClient.bottom);
}

void CXResizable::DrawGrip(wxDC& dc) {
  const CRect g = GetGripRect();
  const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  // Three diagonal ridges in the corner.
  for (int i = 0; i < 3; ++i) {
    // d runs 4, 8, 12: each dark line climbs from d pixels left of the corner to d pixels above
    // it, and its light twin lies one pixel nearer the corner.
    const int d = 4 + i * 4;
    dc.SetPen(wxPen(dark));
    dc.DrawLine(g.right - d, g.bottom - 1, g.right - 1, g.bottom - d);
    dc.SetPen(wxPen(light));
    dc.DrawLine(g.right - d + 1, g.bottom - 1, g.right - 1, g.bottom - d + 1);
  }
}

CString CXResizable::GetPlacementSection() {
  // The window's class name keys its placement.
  return CString(m_pWnd->GetClassInfo() ? std::string(wxString(m_pWnd->GetClassInfo()->GetClassName()).utf8_str())
                                        : std::string());
}

void CXResizable::SavePlacement() {
  // Size and move events can come while the window is still being set up; without the m_bReady
  // test they would overwrite the stored placement before InitResizable has read it.
  if (!RemembersPlacement() || !m_bReady || !m_pWnd) return;
  const CString section = GetPlacementSection();
  if (section.IsEmpty()) return;
  const CRect r = FromWx(m_pWnd->GetScreenRect());
  if (r.IsRectEmpty()) return;
  WriteProfileInt(section, u"L", r.left);
  WriteProfileInt(section, u"T", r.top);
  WriteProfileInt(section, u"R", r.right);
  WriteProfileInt(section, u"B", r.bottom);
}

void CXResizable::ApplySizeLimits() {
  const CSize minSize = GetMinWindowSize();
  if (minSize.cx <= 0 || minSize.cy <= 0) return;
  // A component left at -1 means no limit to the toolkit. A minimum width of 400 with 150 percent
  // gives a maximum of 600.
  wxSize maxSize = wxDefaultSize;
  if (m_nMaxWidthPercent) maxSize.x = MulDiv(minSize.cx, m_nMaxWidthPercent, 100);
  if (m_nMaxHeightPercent) maxSize.y = MulDiv(minSize.cy, m_nMaxHeightPercent, 100);
  m_pWnd->SetMinSize(ToWx(minSize));
  m_pWnd->SetMaxSize(maxSize);
  if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(m_pWnd)) tlw->SetSizeHints(ToWx(minSize), maxSize);
}

void CXResizable::InitResizable() {
  // A window built with sizers is laid out once at its fitting size; from
  // then on the anchors move its children.
  if (wxSizer* sizer = m_pWnd->GetSizer()) {
    if (m_pWnd->IsTopLevel()) {
      sizer->SetSizeHints(m_pWnd);
    } else {
      // A child window just grows to the sizer's minimum; a larger size given by its parent stays.
      wxSize s = m_pWnd->GetSize();
      s.IncTo(sizer->GetMinSize());
      m_pWnd->SetSize(s);
    }
    m_pWnd->Layout();
    KeepStaticBoxes(sizer);
    // This deletes the sizer, so it cannot lay the children out again and undo what the anchors
    // did.
    m_pWnd->SetSizer(nullptr);
  }
  CaptureInitialRects();
  SetConstrained(true);
  ApplySizeLimits();
  if (RemembersPlacement()) {
    const CString section = GetPlacementSection();
    CRect saved(GetProfileInt(section, u"L", 0), GetProfileInt(section, u"T", 0), GetProfileInt(section, u"R", 0),
                GetProfileInt(section, u"B", 0));
    const int display = wxDisplay::GetFromWindow(m_pWnd);
    const CRect work = FromWx(wxDisplay(display == wxNOT_FOUND ? 0 : unsigned(display)).GetClientArea());
    CRect inside;
    inside.IntersectRect(saved, work);
    // The intersection equals the saved rectangle when that lies wholly inside the work area. With
    // a right limit of 1920, edges 1800 to 2000 fail the test and the present placement is stored
    // instead; missing entries read as 0 and end the same way.
    if (!saved.IsRectEmpty() && inside == saved) {
      m_pWnd->SetSize(ToWx(saved));
    } else {
      m_bReady = true;
      SavePlacement();
    }
  }
  m_bReady = true;
}

void CXResizable::HandleSize() {
  if (!m_pWnd) return;
  const CRect client = ClientRectOf(m_pWnd);
  const CRect window = WindowRectOf(m_pWnd);
  // A minimised window can report an empty client area; leaving here keeps the last real
  // rectangles, so that restoring the window lays out from them.
  if (client.IsRectEmpty()) return;
  m_rcPrevClient = m_rcClient.IsRectEmpty() ? client : m_rcClient;
  m_rcPrevWindow = m_rcWindow.IsRectEmpty() ? window : m_rcWindow;
  m_rcClient = client;
  m_rcWindow = window;
  if (IsConstrained()) {
    m_pWnd->RefreshRect(ToWx(GetGripRect()), false);
    const CSize init = GetInitialClientSize();
    // Below the starting size the children are laid out as if the window still had it, and the
    // window clips them. With a start of 300, going from 320 to 250 lays out for 300, and going on
    // to 220 moves nothing.
    if (m_rcClient.Width() < init.cx) m_rcClient.right = m_rcClient.left + init.cx;
    if (m_rcClient.Height() < init.cy) m_rcClient.bottom = m_rcClient.top + init.cy;
    if (m_nMaxWidthPercent && m_rcClient.Width() > MulDiv(init.cx, m_nMaxWidthPercent, 100))
      m_rcClient.right = m_rcClient.left + MulDiv(init.cx, m_nMaxWidthPercent, 100);
    if (m_nMaxHeightPercent && m_rcClient.Height() > MulDiv(init.cy, m_nMaxHeightPercent, 100))
      m_rcClient.bottom = m_rcClient.top + MulDiv(init.cy, m_nMaxHeightPercent, 100);
    if (!(m_rcClient == m_rcPrevClient) && IsEnabled()) Relayout();
    m_pWnd->RefreshRect(ToWx(GetGripRect()), false);
  }
  OnResized();
  SavePlacement();
}

void CXResizable::HandleMove() {
  if (m_pWnd) SavePlacement();
}

void CXResizable::HandlePaintGrip() {
  // The paint DC is made even when no grip is drawn: the event is not passed on, and on Windows
  // the area stays invalid and is painted again and again unless a paint DC validates it.
  wxPaintDC dc(m_pWnd);
  if (HasGrip() && IsConstrained()) DrawGrip(dc);
}

bool CXResizable::HandleGripMouse(wxMouseEvent& e) {
  auto* tlw = dynamic_cast<wxTopLevelWindow*>(m_pWnd);
  if (!tlw || !HasGrip() || !IsEnabled() || !IsConstrained() || tlw->IsMaximized()) return false;
  if (e.GetEventType() == wxEVT_LEFT_DOWN) {
    if (!GetGripRect().PtInRect(FromWx(e.GetPosition()))) return false;
    m_bGripDrag = true;
    const wxRect r = tlw->GetScreenRect();
    // The bottom right of a wxRect is the last pixel inside, hence the + 1 in the new size below.
    // A window at x 100 and 400 wide ends at 499; pressed at 495 the offset is 4, and a pointer at
    // 515 gives 515 + 4 - 100 + 1 = 420.
    m_gripOffset = r.GetBottomRight() - tlw->ClientToScreen(e.GetPosition());
    if (!tlw->HasCapture()) tlw->CaptureMouse();
    return true;
  }
  if (!m_bGripDrag) return false;
  const wxPoint screen = tlw->ClientToScreen(e.GetPosition());
  const wxRect r = tlw->GetScreenRect();
  tlw->SetSize(r.x, r.y, screen.x + m_gripOffset.x - r.x + 1, screen.y + m_gripOffset.y - r.y + 1);
  if (e.GetEventType() == wxEVT_LEFT_UP) {
    m_bGripDrag = false;
    if (tlw->HasCapture()) tlw->ReleaseMouse();
  }
  return true;
}

void CXResizable::Relayout() {
  if (!m_rcPrevClient.IsRectEmpty() && !m_rcClient.IsRectEmpty() && !(m_rcPrevClient == m_rcClient)) {
    ArrangeChildren(m_rcPrevClient, m_rcClient, GetInitialClientRect());
    m_pWnd->Refresh();
  }
  // With both equal again, a second call without a new size does nothing.
  m_rcPrevClient = m_rcClient;
}

bool CXResizable::IsReferenceControl(int id, wxWindow*) { return id == 0x3020; }

UINT CXResizable::GetAnchorFlags(int, wxWindow* child, const CRect& rect, const anchor::Step&,
                                 const CRect& reference) {
  return anchor::ComputeAnchorFlags(reference, rect, dynamic_cast<wxStaticBitmap*>(child) != nullptr);
}

CRect CXResizable::PlaceChild(int id, wxWindow* child, const CRect& rect, const anchor::Step& step,
                              const CRect& reference) {
  return anchor::ApplyAnchors(GetAnchorFlags(id, child, rect, step, reference), rect, step);
}

void CXResizable::ArrangeChildren(const CRect& oldClient, const CRect& newClient, const CRect& base) {
  if (oldClient.IsRectEmpty() || newClient.IsRectEmpty() || oldClient == newClient) return;
  anchor::Step step{newClient.Size(), oldClient.Size(), base.Size()};
  if (step.baseSize.cx <= 0 || step.baseSize.cy <= 0) step.baseSize = step.oldSize;
  // The union is complete before the first child moves, as the anchors are judged against the
  // reference area at its old place.
  CRect reference;
  for (wxWindow* child : m_pWnd->GetChildren()) {
    if (child->IsTopLevel() || !IsReferenceControl(child->GetId(), child)) continue;
    reference.UnionRect(reference, FromWx(child->GetRect()));
  }
  for (wxWindow* child : m_pWnd->GetChildren()) {
    // Dialogs owned by the window are in its child list too, but their rectangles are in screen
    // coordinates.
    if (child->IsTopLevel()) continue;
    const CRect r = FromWx(child->GetRect());
    const CRect placed = PlaceChild(child->GetId(), child, r, step, reference);
    if (!(placed == r)) child->SetSize(placed.left, placed.top, placed.Width(), placed.Height());
  }
}
