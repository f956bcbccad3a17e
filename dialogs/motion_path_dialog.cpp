#include "dialogs/motion_path_dialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

#include "controls/dropdown_picker.h"
#include "dialogs/dialog_values.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"

void CAddMotionPathDlg::CreateControls() {
  SetTitle("Convert to Motion Path");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  auto field = [&](const char* label, int id) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(90, -1)), 0, wxEXPAND);
  };
  field("&Velocity (pixels per frame):", kIdVelocity);
  field("Ease at &Start:", kIdEaseStart);
  field("Ease at &End:", kIdEaseEnd);
  field("&Acceleration:", kIdAcceleration);
  s->Add(grid, 0, wxEXPAND | wxALL, 8);
  for (auto [id, label] : {std::pair<int, const char*>{kIdReverse, "&Reverse the path"},
                           {kIdOrient, "&Orient to path"},
                           {kIdOverrideAngle, "Override an&gle"},
                           {kIdRemovePath, "Remove the &path shape"}})
    s->Add(new CCheckboxButton(this, id, label, wxDefaultPosition, wxSize(-1, 22)), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
  // The enabling rules follow what is ticked and typed.
  auto reread = [this](wxCommandEvent& e) {
    e.Skip();
    if (IsInitialised()) EnableForValues(ReadEnablingValues());
  };
  Bind(wxEVT_BUTTON, reread, kIdOrient);
  Bind(wxEVT_TEXT, reread, kIdEaseStart);
  Bind(wxEVT_TEXT, reread, kIdEaseEnd);
}

// What the enabling rules read, taken from the controls without refusing
// anything (a half-typed number is no reason for a message).
CDocObj::SMotionPathOptions CAddMotionPathDlg::ReadEnablingValues() const {
  CDocObj::SMotionPathOptions v = m_options;
  if (auto* c = dynamic_cast<CXFlatButton*>(FindWindow(kIdOrient))) v.orientToPath = c->GetCheck() > 0;
  auto number = [this](int id, double& out) {
    if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(id))) {
      double d = 0;
      out = ParseWholeReal(FromWx(t->GetValue()), d) ? d : 0;
    }
  };
  number(kIdEaseStart, v.easeStart);
  number(kIdEaseEnd, v.easeEnd);
  return v;
}

// "Override angle" only while the objects turn along the path; the
// acceleration only while they ease at an end.
void CAddMotionPathDlg::EnableForValues(const CDocObj::SMotionPathOptions& v) {
  EnableItem(kIdOverrideAngle, v.orientToPath);
  EnableItem(kIdAcceleration, v.easeStart != 0 || v.easeEnd != 0);
}

void CAddMotionPathDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_WholeReal(pDX, kIdVelocity, m_options.velocity);
  DDX_WholeReal(pDX, kIdEaseStart, m_options.easeStart);
  DDX_WholeReal(pDX, kIdEaseEnd, m_options.easeEnd);
  DDX_WholeReal(pDX, kIdAcceleration, m_options.acceleration);
  DDX_Check(pDX, kIdReverse, m_options.reverse);
  DDX_Check(pDX, kIdOrient, m_options.orientToPath);
  DDX_Check(pDX, kIdOverrideAngle, m_options.overrideAngle);
  DDX_Check(pDX, kIdRemovePath, m_options.removePath);
  CXDialog::DoDataExchange(pDX);
  EnableForValues(m_options);
}

void CAddMotionPathDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // A path is followed forwards at some speed: a velocity that is not
  // above zero would never get anywhere.
  if (!(m_options.velocity > 0) || m_options.velocity > 10000) {
    AfxMessageBox(CString(u"Enter a velocity above 0 and at most 10000 pixels per frame."), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CXDialog::OnOK();
}
