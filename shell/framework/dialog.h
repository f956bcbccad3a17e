// CXDialog: the base of every dialog, sub-page and popup editor. It joins
// the toolkit's dialog with the tool-tip, resizable-layout and document
// mix-ins and adds: data exchange run by UpdateData, the editable protocol
// that enables or disables all controls recursively, placement of a popup
// below an anchor window, the default button rule and the shading of
// read-only edit fields.
//
// A derived dialog builds its controls in CreateControls (with sizers; the
// layout engine takes over once they are placed), exchanges its data in
// DoDataExchange and finishes its set-up in OnInitDialog.
#pragma once

#include <wx/dialog.h>

#include "platform/command.h"
#include "shell/framework/ddx.h"
#include "shell/framework/document_access.h"
#include "shell/framework/resizable.h"
#include "shell/framework/tooltips.h"
#include "shell/framework/window_helpers.h"

// Dialog ids of the standard buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Where a popup goes: its top-left at the reference's bottom-left, kept on
// the work area and monitor by the popup placement rules.
CRect PlacePopup(const CSize& size, const CRect& reference, const CRect& workArea, const CRect& monitor,
                 const CPoint& cursor);
// The background of read-only edit fields: the mean of window and face.
wxColour ReadOnlyShade();
// Gives every read-only text field among the children of `w` that shade.
void ShadeReadOnlyEdits(wxWindow* w);

class CXDialog : public TXAutoToolTips<TXResizable<wxDialog>>,
                 public CXGetDocument,
                 public CCmdTarget,
                 public IXEditable {
  DECLARE_DYNAMIC(CXDialog)

 public:
  CXDialog();
  // The parent also becomes the anchor of a popup placement.
  CXDialog(UINT nIDTemplate, wxWindow* pParent);
  ~CXDialog() override;

  // Makes the window (with the caption `title`, resizable unless told
  // otherwise), its controls, and runs OnInitDialog.
  bool Create(wxWindow* parent = nullptr, const wxString& title = wxString(),
              long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  // Creates the window when needed and shows it modally; the result of
  // EndDialog (IDOK, IDCANCEL ...).
  virtual int DoModal();
  void EndDialog(int result);

  virtual void CreateControls() {}
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* pDX);
  // Runs the data exchange; false when a validation refused a value.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void OnOK();
  virtual void OnCancel();

  wxWindow* GetDlgItem(int id) const { return FindWindow(id); }
  UINT GetContextHelpId() override { return m_nIDHelp; }

  virtual void ShowItem(UINT id, BOOL show) { ShowControl(GetDlgItem(int(id)), show); }
  virtual void ShowControl(wxWindow* c, BOOL show) { ::ShowControl(c, show); }
  virtual void EnableItem(UINT id, BOOL enable) { EnableControl(GetDlgItem(int(id)), enable); }
  virtual void EnableControl(wxWindow* c, BOOL enable) { ::EnableControl(c, IsEditable() ? enable : FALSE); }
  virtual void OnControlChange(wxWindow*) {}
  void SetEditable(BOOL editable) override;
  virtual BOOL IsInitialised() const { return m_bInitialised; }
  BOOL CanEdit() override { return TRUE; }
  void UpdateEditable() override {
    if (IsInitialised()) SetEditable(CanEdit());
  }
  BOOL IsEditable() const override { return m_bEditable; }

  bool TransferDataToWindow() override { return UpdateData(FALSE) != FALSE; }
  bool TransferDataFromWindow() override { return UpdateData(TRUE) != FALSE; }

  // Popup placement, read once by OnInitDialog.
  bool m_bPlaceBelowAnchor = false;
  bool m_bPlaceAtRect = false;
  wxWindow* m_pAnchorWnd = nullptr;
  CRect m_rcPlacement;  // screen
  int m_nUserData = 0;

 protected:
  UINT m_nIDHelp = 0;
  bool m_bInitialised = false;
  BOOL m_bEditable = TRUE;
  int m_nResult = 0;

 private:
  void ApplyPlacement();
  void ApplyDefaultButton();
};
