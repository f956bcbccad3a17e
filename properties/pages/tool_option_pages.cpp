#include "properties/pages/tool_option_pages.h"

#include <cmath>

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "platform/numtext.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

CToolSubDlg::CToolSubDlg(wxWindow* parent, Host host) : wxPanel(parent, wxID_ANY), m_host(std::move(host)) {}

void CToolSubDlg::LoadPage() {
  if (CanEditTool() && GetDocument()) LoadToolSettings();
  m_bLoading = true;
  ShowValues();
  m_bLoading = false;
}

CToolPencilDlg::CToolPencilDlg(wxWindow* parent, Host host) : CToolSubDlg(parent, std::move(host)) {
  SetName("pencil options");
  auto* col = new wxBoxSizer(wxVERTICAL);
  // Stacked: the page is as narrow as the tools palette.
  col->Add(new wxStaticText(this, wxID_ANY, "Smooth:"), 0, wxBOTTOM, 1);
  m_pSmoothing = new wxTextCtrl(this, kSmoothing, wxString(), wxDefaultPosition, wxSize(40, -1),
                                wxTE_RIGHT | wxTE_PROCESS_ENTER);
  m_pSmoothing->SetToolTip("Smoothing amount");
  col->Add(m_pSmoothing, 0, wxEXPAND | wxBOTTOM, 2);
  m_pAfter = new CFlatCheckBox(this, kAfter, "After");
  m_pAfter->SetToolTip("Adjust smoothing amount after drawing");
  col->Add(m_pAfter, 0);
  SetSizer(col);
  // The amount commits when it loses the focus or on Enter, the box at once.
  m_pSmoothing->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
    if (!m_bLoading) ApplyPage();
  });
  m_pSmoothing->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // Not while the page goes (the palette shows another tool's options).
    if (m_bLoading || IsBeingDeleted()) return;
    if (FromWx(m_pSmoothing->GetValue()) != CString::FromInt(m_smoothing)) ApplyPage();
  });
  m_pAfter->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (!m_bLoading) ApplyPage();
  });
}

bool CToolPencilDlg::CanEditTool() const {
  const std::string tool = GetTool();
  return tool == "pencil" || tool == "knife";
}

void CToolPencilDlg::LoadToolSettings() {
  CDorvoDoc* doc = GetDocument();
  CDocObj* movie = doc ? doc->GetDocObj() : nullptr;
  if (!movie) return;
  m_smoothing = movie->GetPencilSmoothing();
  m_after = movie->GetPencilOption() != 0;
}

void CToolPencilDlg::ShowValues() {
  m_pSmoothing->ChangeValue(ToWx(CString::FromInt(m_smoothing)));
  m_pAfter->SetValue(m_after);
}

bool CToolPencilDlg::ReadControls() {
  int typed = 0;
  if (!numtext::ToInt(FromWx(m_pSmoothing->GetValue()).view(), typed)) {
    AfxMessageBox(CString(u"Please enter an integer."), MB_OK | MB_ICONEXCLAMATION);
    // The field shows the amount in force again.
    m_bLoading = true;
    ShowValues();
    m_bLoading = false;
    return false;
  }
  m_smoothing = typed;
  m_after = m_pAfter->GetValue();
  return true;
}

int CToolPencilDlg::ApplyPage() {
  if (!ReadControls()) return 0;
  CDorvoDoc* doc = GetDocument();
  CDocObj* movie = doc ? doc->GetDocObj() : nullptr;
  if (!CanEditTool() || !movie) return 0;
  int result = 0;
  {
    DocUpdateScope scope(doc);
    CWaitCursor wait;
    if (m_smoothing != movie->GetPencilSmoothing()) {
      movie->SetPencilSmoothing(m_smoothing);
      movie->UpdateAllViews();
      result = 1;
    }
    if (int(m_after) != movie->GetPencilOption()) {
      movie->SetPencilOption(m_after ? 1 : 0);
      movie->UpdateAllViews();
      result = 1;
    }
    // Saved with the movie, though not undone: closing asks to save it.
    if (result) doc->SetModifiedFlag(TRUE);
  }
  // A negative amount was kept as 0: the field shows what the movie holds.
  LoadPage();
  return result;
}

// ---- the motion path tool's speed ------------------------------------------------------------------

CToolKeyframeDlg::CToolKeyframeDlg(wxWindow* parent, Host host) : CToolSubDlg(parent, std::move(host)) {
  SetName("keyframe options");
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(new wxStaticText(this, wxID_ANY, "Speed:"), 0, wxBOTTOM, 1);
  // Stacked: the page is as narrow as the tools palette.
  m_pSpeed = new wxTextCtrl(this, kSpeed, wxString(), wxDefaultPosition, wxSize(40, -1),
                            wxTE_RIGHT | wxTE_PROCESS_ENTER);
  m_pSpeed->SetToolTip("Speed of new motion path segments");
  col->Add(m_pSpeed, 0, wxEXPAND | wxBOTTOM, 1);
  col->Add(new wxStaticText(this, wxID_ANY, "pix/frame"), 0);
  SetSizer(col);
  m_pSpeed->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
    if (!m_bLoading) ApplyPage();
  });
  m_pSpeed->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    if (m_bLoading || IsBeingDeleted()) return;
    if (FromWx(m_pSpeed->GetValue()) != CString(numtext::FromDouble(m_speed).c_str())) ApplyPage();
  });
}

bool CToolKeyframeDlg::CanEditTool() const { return GetTool() == "keyframe"; }

void CToolKeyframeDlg::LoadToolSettings() {
  CDorvoDoc* doc = GetDocument();
  CDocObj* movie = doc ? doc->GetDocObj() : nullptr;
  if (movie) m_speed = movie->GetMotionPathVelocity();
}

void CToolKeyframeDlg::ShowValues() { m_pSpeed->ChangeValue(ToWx(CString(numtext::FromDouble(m_speed).c_str()))); }

int CToolKeyframeDlg::ApplyPage() {
  double typed = 0;
  CString text = FromWx(m_pSpeed->GetValue());
  text.Trim();
  // A speed of 0 or less would give every segment no duration at all.
  if (!numtext::ToDouble(text.view(), typed) || !std::isfinite(typed) || !(typed > 0)) {
    AfxMessageBox(CString(u"Please enter a number greater than 0."), MB_OK | MB_ICONEXCLAMATION);
    m_bLoading = true;
    ShowValues();
    m_bLoading = false;
    return 0;
  }
  m_speed = typed;
  CDorvoDoc* doc = GetDocument();
  CDocObj* movie = doc ? doc->GetDocObj() : nullptr;
  if (!CanEditTool() || !movie) return 0;
  int result = 0;
  {
    DocUpdateScope scope(doc);
    if (m_speed != movie->GetMotionPathVelocity()) {
      movie->SetMotionPathVelocity(m_speed);
      // Saved with the movie, though not undone: closing asks to save it.
      doc->SetModifiedFlag(TRUE);
      result = 1;
    }
  }
  LoadPage();
  return result;
}
