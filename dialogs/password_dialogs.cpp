/*
 * Builds and runs one password dialog whose optional rows and Clear button depend on what the
 * subclass returns from its virtual methods. Typing in a password field reads all texts into the
 * members and writes them back, and each pass through DoDataExchange ends by working out again
 * which controls are enabled. The rules for that, and for whether OK may close the dialog, are
 * free functions on plain values. OK and Clear both end with IDOK; after Clear the password
 * members are empty.
 */
#include "dialogs/password_dialogs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/services.h"
#include "shell/framework/wx_convert.h"

// The rules run from weak to strong, and a later one can only switch more off. With "ab" typed and
// "a" repeated, the first rule turns Clear off, then the mismatch turns Description and OK off.
// Verify stays on so that the user can finish typing.
PasswordDialogState ComputePasswordDialogState(bool hasOld, bool hasVerify, const CPassword& current,
                                               const CString& oldText, const CString& password,
                                               const CString& verify, bool focusInNewOrVerify) {
  PasswordDialogState s;
  if (!password.IsEmpty()) {
    s.clearEnabled = false;
  } else {
    s.verifyEnabled = s.descriptionEnabled = s.okEnabled = false;
  }
  if (hasVerify && password != verify) s.descriptionEnabled = s.clearEnabled = s.okEnabled = false;
  if (hasOld) {
    s.oldPasswordEnabled = true;
    if (current.Accepts(oldText)) {
      s.passwordEnabled = true;
    } else {
      // An old password that is not accepted overrides the results above, leaving only the
      // old-password edit usable.
      s.passwordEnabled = s.verifyEnabled = s.descriptionEnabled = s.clearEnabled = s.okEnabled = false;
      s.focusOld = focusInNewOrVerify;
    }
  }
  return s;
}

bool PasswordDialogAccepts(bool hasOld, bool hasVerify, const CPassword& current, const CString& oldText,
                           const CString& password, const CString& verify) {
  if (hasOld && !current.Accepts(oldText)) return false;
  if (hasVerify && password != verify) return false;
  return true;
}

void CPasswordDlg::CreateControls() {
  SetTitle(ResourceTitle());
  auto* grid = new wxFlexGridSizer(2, 6, 6);
  grid->AddGrowableCol(1);
  auto row = [&](int id, const char* label) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* edit = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(180, -1),
                                id == kIdDescription ? 0 : wxTE_PASSWORD);
    grid->Add(edit, 1, wxEXPAND);
    if (id != kIdDescription) edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // Text changes caused by the exchange itself are ignored; otherwise a write into an edit
        // could start a second exchange inside the running one.
        if (m_bExchanging) return;
        UpdateData(TRUE);
        UpdateData(FALSE);
      });
  };
  if (HasOldPassword()) row(kIdOld, "Old password:");
  row(kIdPassword, HasVerify() ? "New password:" : "Enter password:");
  if (HasVerify()) row(kIdVerify, "Verify password:");
  row(kIdDescription, "Description:");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(grid, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  if (HasClearButton()) {
    buttons->Add(new wxButton(this, kIdClear, "Clear Password"), 0, wxRIGHT, 16);
    FindWindow(kIdClear)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); });
  }
  buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdCancel, "Cancel"), 0);
  s->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
}

BOOL CPasswordDlg::OnInitDialog() {
  CXDialog::OnInitDialog();
  if (!m_strCaption.IsEmpty()) SetTitle(wxString(ResourceTitle()) + ": " + ToWx(m_strCaption));
  return TRUE;
}

void CPasswordDlg::DoDataExchange(CDataExchange* pDX) {
  m_bExchanging = true;
  if (HasOldPassword()) DDX_Text(pDX, kIdOld, m_strOld);
  DDX_Text(pDX, kIdPassword, m_strPassword);
  if (HasVerify()) DDX_Text(pDX, kIdVerify, m_strVerify);
  DDX_Text(pDX, kIdDescription, m_strDescription);
  m_bExchanging = false;
  // The focus is read before anything is disabled, because disabling the focused edit may move it
  // elsewhere.
  wxWindow* focus = wxWindow::FindFocus();
  const bool inNew = focus && (focus == FindWindow(kIdPassword) || focus == FindWindow(kIdVerify));
  const PasswordDialogState s =
      ComputePasswordDialogState(HasOldPassword(), HasVerify(), m_current, m_strOld, m_strPassword, m_strVerify, inNew);
  auto enable = [this](int id, bool on) {
    if (wxWindow* w = FindWindow(id)) w->Enable(on);
  };
  // Without an old-password row the password edit stays enabled, so there is nothing to set here.
  if (HasOldPassword()) {
    enable(kIdOld, s.oldPasswordEnabled);
    enable(kIdPassword, s.passwordEnabled);
  }
  if (HasVerify()) enable(kIdVerify, s.verifyEnabled);
  enable(kIdDescription, s.descriptionEnabled);
  if (HasClearButton()) enable(kIdClear, s.clearEnabled);
  enable(kIdOk, s.okEnabled);
  if (s.focusOld)
    if (wxWindow* w = FindWindow(kIdOld)) w->SetFocus();
  CXDialog::DoDataExchange(pDX);
}

void CPasswordDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!PasswordDialogAccepts(HasOldPassword(), HasVerify(), m_current, m_strOld, m_strPassword, m_strVerify))
    return;
  EndDialog(IDOK);
}

// The texts are read first so that a typed description survives the write-back. The dialog then
// closes directly, without the check that OnOK makes.
void CPasswordDlg::OnClear() {
  UpdateData(TRUE);
  m_strVerify.Empty();
  m_strPassword.Empty();
  UpdateData(FALSE);
  EndDialog(IDOK);
}
