/*
 * Builds and closes the test main frame and plays mouse input into windows as events made by hand,
 * so the real pointer never moves. The mouse helpers all end in Send, which hands the event
 * straight to the window's handlers. MakeTestFrame creates the panels before the layout that names
 * them.
 */
#include "test_frame.h"

#include <wx/app.h>

namespace fw_test {

TestFrame* MakeTestFrame() {
  auto* f = new TestFrame;
  if (!f->LoadFrame(nullptr, "Test", wxPoint(0, 0), wxSize(1200, 900))) return nullptr;
  f->CreateAllPanels();
  f->Show();
  f->SetSize(0, 0, 1200, 900);
  f->BuildDefaultLayout();
  Pump(0.1);
  return f;
}

void CloseFrame(wxWindow* frame) {
  if (!frame) return;
  frame->Close(true);
  Pump(0.05);
}

namespace {
void Send(wxWindow* w, wxEventType type, const wxPoint& pt, bool leftDown) {
  wxMouseEvent e(type);
  e.SetEventObject(w);
  e.SetPosition(pt);
  e.m_leftDown = leftDown;
  w->GetEventHandler()->ProcessEvent(e);
}
}  // namespace

void MouseDown(wxWindow* w, const wxPoint& pt) { Send(w, wxEVT_LEFT_DOWN, pt, true); }
void MouseMoveTo(wxWindow* w, const wxPoint& pt, bool leftDown) { Send(w, wxEVT_MOTION, pt, leftDown); }
void MouseUp(wxWindow* w, const wxPoint& pt) { Send(w, wxEVT_LEFT_UP, pt, false); }
void DoubleClick(wxWindow* w, const wxPoint& pt) {
  Send(w, wxEVT_LEFT_DOWN, pt, true);
  Send(w, wxEVT_LEFT_UP, pt, false);
  Send(w, wxEVT_LEFT_DCLICK, pt, true);
  Send(w, wxEVT_LEFT_UP, pt, false);
}

void Drag(wxWindow* w, const wxPoint& from, const wxPoint& screenTo) {
  MouseDown(w, from);
  const wxPoint start = w->ClientToScreen(from);
  for (int i = 1; i <= 4; ++i) {
    // Steps are reckoned in screen points and converted anew each time, as the window may itself
    // move during the drag; 100 pixels go as 25, 50, 75, 100.
    const wxPoint s = start + (screenTo - start) * i / 4;
    MouseMoveTo(w, w->ScreenToClient(s));
  }
  MouseUp(w, w->ScreenToClient(screenTo));
  Pump(0.05);
}

}  // namespace fw_test
