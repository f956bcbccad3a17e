// The dialogs that manage saved sites: the site configuration (pick, test,
// save, save as, delete) and the dialog that names the site to save.
#pragma once

#include "upload/settings.h"
#include "upload/ui/ui_common.h"

class wxChoice;
class wxComboBox;

namespace upwinch::ui {

class CDlgFTP;

class CDlgSiteConf : public wxDialog {
 public:
  CDlgSiteConf(CFTPEngine& engine, CDlgFTP* owner);

  // Fields exchanged with the controls.
  int m_maxConcurrent = 3;
  wxString m_host, m_password, m_uploadPath, m_user;
  int m_port = 21;
  bool m_anonymous = false;
  bool m_passive = true;

  void FieldsFromControls();
  void ControlsFromFields();
  void EnableSiteControls(bool enable);
  void OnSiteChange();
  void OnTest();
  void OnSave();
  void SaveAs(const wxString& name);
  void OnDelete();
  void OnOK();

  wxChoice* m_sites = nullptr;
  wxTextCtrl *m_hostEdit = nullptr, *m_userEdit = nullptr, *m_passwordEdit = nullptr, *m_portEdit = nullptr,
             *m_uploadToEdit = nullptr;
  wxCheckBox *m_anonymousCheck = nullptr, *m_pasvCheck = nullptr, *m_showOffer = nullptr;
  wxButton *m_test = nullptr, *m_delete = nullptr;

 private:
  CFTPSettings SettingsFromFields() const;
  void FieldsFromSettings(const CFTPSettings& s);
  CFTPEngine& m_engine;
  CDlgFTP* m_owner;
};

class CDlgSave : public wxDialog {
 public:
  CDlgSave(const wxString& presetName, const CFTPSettings& settings, wxWindow* parent);

  void OnOK();
  wxString m_siteName;  // the name saved under, once OK
  CFTPSettings m_settings;
  wxComboBox* m_sites = nullptr;
  wxCheckBox* m_savePassword = nullptr;
};

// Fills a list control of sites with the saved sites; answers their number.
int FillSiteList(wxItemContainer& list);
// The first entry that begins with `prefix` (letter case ignored), or -1.
int FindPrefix(const wxItemContainer& list, const wxString& prefix);

}  // namespace upwinch::ui
