#include "styles/ui/gradient_popup.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/wx_services.h"

CGradientDlg::CGradientDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE), m_timer(this) {
  auto* s = new wxBoxSizer(wxVERTICAL);
  m_pBar = new CGradientBar(this, wxID_ANY, wxDefaultPosition, wxSize(240, 34));
  m_pBar->SetEditColourOnClick(true);
  m_pBar->GetModel().SetMaxStops(GradientBarModel::kMaxStops);
  // The frame round the bar names what the popup edits; over the bar, the
  // bar tells what a click does.
  SetToolTip("Fill settings");
  m_pBar->SetToolTip("Fill settings");
  s->Add(m_pBar, 0, wxALL, 3);
  SetSizerAndFit(s);
  ApplyDialogTexts(this, dialog_template::kGradientPopup);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HandleTick(wxGetMousePosition()); });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    HandleLeftDown(ClientToScreen(e.GetPosition()));
    e.Skip();
  });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) Close(wxID_CANCEL);
    else e.Skip();
  });
}

CGradientDlg::~CGradientDlg() {
  m_timer.Stop();
  if (GetHandle() && HasCapture()) ReleaseMouse();
}

void CGradientDlg::SetStops(std::vector<GradientBarStop> stops) { m_pBar->SetStops(std::move(stops)); }

wxPoint CGradientDlg::PlaceUnder(const wxRect& anchor, const wxSize& size, const wxRect& workArea) {
  wxPoint at(anchor.GetLeft(), anchor.GetBottom() + 1);
  if (workArea.IsEmpty()) return at;
  // Past the right or bottom edge: moved back by the difference.
  if (at.x + size.x > workArea.GetRight() + 1) at.x -= at.x + size.x - (workArea.GetRight() + 1);
  if (at.y + size.y > workArea.GetBottom() + 1) at.y -= at.y + size.y - (workArea.GetBottom() + 1);
  return at;
}

int CGradientDlg::RunUnder(const wxRect& anchor) {
  int display = wxDisplay::GetFromPoint(anchor.GetBottomLeft());
  if (display == wxNOT_FOUND) display = 0;
  const wxRect work = display < int(wxDisplay::GetCount()) ? wxDisplay(unsigned(display)).GetClientArea() : wxRect();
  Move(PlaceUnder(anchor, GetSize(), work));
  m_timer.Start(100);
  const int result = RunModalDialog(*this);
  m_timer.Stop();
  if (HasCapture()) ReleaseMouse();
  return result;
}

void CGradientDlg::Close(int result) {
  m_timer.Stop();
  if (HasCapture()) ReleaseMouse();
  if (IsModal()) EndModal(result);
  else {
    SetReturnCode(result);
    Hide();
  }
}

void CGradientDlg::HandleTick(const wxPoint& screen) {
  if (!IsShown()) return;
  if (!GetScreenRect().Contains(screen)) {
    // Not while a window of the bar's own is up (its colour menu, its
    // context menu, Point Details: the toolkit tells no capture for
    // them), nor while another window holds the mouse (the bar's drag).
    if (!m_pBar->IsShowingOwnWindow() && !wxWindow::GetCapture()) CaptureMouse();
  } else if (HasCapture()) {
    ReleaseMouse();
  }
}

void CGradientDlg::HandleLeftDown(const wxPoint& screen) {
  if (m_pBar->IsShowingOwnWindow()) return;
  // Only the bar takes clicks; anything else, inside or out, closes.
  if (m_pBar->IsShown() && m_pBar->GetScreenRect().Contains(screen)) {
    if (HasCapture()) ReleaseMouse();
    return;
  }
  Close(wxID_OK);
}
