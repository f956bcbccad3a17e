// CXPropertyPage: the base of every property page (preferences, effect
// settings, export settings, component pages). A page is a child window of
// its sheet, or of a panel or dialog that hosts it; it has the tool-tip and
// resizable-layout mix-ins, reaches the document like a dialog, and carries
// the editable protocol, so a page inside a panel follows the panel's state.
//
// A derived page builds its controls in CreateControls, exchanges its data
// in DoDataExchange (calling the base's, which updates the editable state)
// and answers its template id from GetTemplateId.
#pragma once

#include <wx/panel.h>

#include "platform/command.h"
#include "shell/framework/ddx.h"
#include "shell/framework/document_access.h"
#include "shell/framework/resizable.h"
#include "shell/framework/tooltips.h"
#include "shell/framework/window_helpers.h"

class CXPropertyPage : public TXAutoToolTips<TXResizable<wxPanel>>,
                       public CXGetDocument,
                       public CCmdTarget,
                       public IXEditable {
  DECLARE_DYNAMIC(CXPropertyPage)

 public:
  explicit CXPropertyPage(UINT templateId = 0);
  ~CXPropertyPage() override;

  // Makes the page window under `parent` (a template id of 0 is replaced by
  // GetTemplateId), builds its controls and runs OnInitDialog. The page
  // starts hidden; its sheet shows it when it becomes active.
  virtual bool Create(UINT templateId, wxWindow* parent);
  UINT GetCreatedTemplateId() const { return m_nTemplateId; }

  virtual void CreateControls() {}
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* pDX);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // Activation by the sheet: the controls always get the data, the first
  // activation included; then OnActivatePage runs once the event queue has
  // passed (so the idle updates run again first).
  virtual BOOL OnSetActive();
  // Leaving the page: the data go back from the controls; false when a
  // validation refused a value (the page stays).
  virtual BOOL OnKillActive();
  virtual void OnActivatePage() {}
  // The sheet's OK, Apply and Cancel.
  virtual BOOL OnApply() { return TRUE; }
  virtual void OnCancel() {}

  virtual void OnPanelHook(int) {}
  virtual void SetTitle(const wxString& text);
  virtual void GetTitle(wxString& text) const { text = GetLabel(); }
  bool GetUserFlag() const { return m_bUserFlag; }
  void SetUserFlag(bool on) { m_bUserFlag = on; }
  wxWindow* GetDlgItem(int id) const { return FindWindow(id); }
  virtual void ShowItem(UINT id, BOOL show) { ShowControl(GetDlgItem(int(id)), show); }
  virtual void ShowControl(wxWindow* w, BOOL show) { ::ShowControl(w, show); }
  virtual void EnableItem(UINT id, BOOL enable) { EnableControl(GetDlgItem(int(id)), enable); }
  virtual void EnableControl(wxWindow* w, BOOL enable) { ::EnableControl(w, IsEditable() ? enable : FALSE); }
  void SetEditable(BOOL editable) override;
  BOOL CanEdit() override { return TRUE; }
  BOOL IsEditable() const override { return m_bEditable; }
  virtual UINT GetTemplateId() const { return 0; }
  bool IsInitialised() const { return m_bInitialised; }
  // How many times the controls were filled from the data.
  int GetActivationCount() const { return m_nActivations; }

  bool TransferDataToWindow() override { return UpdateData(FALSE) != FALSE; }
  bool TransferDataFromWindow() override { return UpdateData(TRUE) != FALSE; }

 protected:
  UINT m_nTemplateId = 0;
  BOOL m_bEditable = TRUE;
  bool m_bUserFlag = false;
  bool m_bInitialised = false;
  int m_nActivations = 0;
};

// The page a sheet shows when it has nothing else to show: one centred
// "Nothing to view".
class CXPropertyPagePlacebo : public CXPropertyPage {
  DECLARE_DYNCREATE(CXPropertyPagePlacebo)

 public:
  static constexpr UINT kTemplateId = 5901;
  CXPropertyPagePlacebo() : CXPropertyPage(kTemplateId) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
};
