// The password dialogs: set a first password, change or clear a known one,
// enter one the user does not know yet. Their enabling rules live in
// PasswordDialogState, which works without a window.
#pragma once

#include "model/password.h"
#include "shell/framework/dialog.h"

struct PasswordDialogState {
  bool oldPasswordEnabled = false;
  bool passwordEnabled = true;
  bool verifyEnabled = true;
  bool descriptionEnabled = true;
  bool clearEnabled = true;
  bool okEnabled = true;
  // The focus goes to the old-password edit (it was in a disabled edit).
  bool focusOld = false;
};

// The states for the texts typed so far.
PasswordDialogState ComputePasswordDialogState(bool hasOld, bool hasVerify, const CPassword& current,
                                               const CString& oldText, const CString& password,
                                               const CString& verify, bool focusInNewOrVerify);
// Whether OK closes the dialog.
bool PasswordDialogAccepts(bool hasOld, bool hasVerify, const CPassword& current, const CString& oldText,
                           const CString& password, const CString& verify);

class CPasswordDlg : public CXDialog {
 public:
  static constexpr int kIdOld = 2331, kIdPassword = 2330, kIdVerify = 2333, kIdDescription = 2328, kIdClear = 2327;

  CPasswordDlg(UINT templateId, wxWindow* parent) : CXDialog(templateId, parent) {}
  virtual bool HasOldPassword() const = 0;
  virtual bool HasVerify() const = 0;
  virtual bool HasClearButton() const = 0;
  virtual const char* ResourceTitle() const = 0;

  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  CString m_strOld;
  CString m_strPassword;
  CString m_strVerify;
  CString m_strDescription;
  CPassword m_current;
  CString m_strCaption;

 private:
  void OnClear();
  bool m_bExchanging = false;
};

class CPasswordChangeDlg : public CPasswordDlg {
 public:
  explicit CPasswordChangeDlg(wxWindow* parent = nullptr) : CPasswordDlg(5188, parent) {}
  bool HasOldPassword() const override { return true; }
  bool HasVerify() const override { return true; }
  bool HasClearButton() const override { return true; }
  const char* ResourceTitle() const override { return "Change password"; }
};

class CPasswordSetDlg : public CPasswordDlg {
 public:
  explicit CPasswordSetDlg(wxWindow* parent = nullptr) : CPasswordDlg(5191, parent) {}
  bool HasOldPassword() const override { return false; }
  bool HasVerify() const override { return true; }
  bool HasClearButton() const override { return false; }
  const char* ResourceTitle() const override { return "Set password"; }
};

class CPasswordEnterDlg : public CPasswordDlg {
 public:
  explicit CPasswordEnterDlg(wxWindow* parent = nullptr) : CPasswordDlg(5189, parent) {}
  bool HasOldPassword() const override { return false; }
  bool HasVerify() const override { return false; }
  bool HasClearButton() const override { return false; }
  const char* ResourceTitle() const override { return "Enter password"; }
};
