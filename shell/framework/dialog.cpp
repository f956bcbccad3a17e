/*
 * Builds a dialog window in a fixed order, runs it, and moves its data between members and
 * controls. Create makes the window and its controls, puts the language's texts on them and calls
 * OnInitDialog, which fills the controls through UpdateData, sets m_bInitialised and then places
 * the window if a placement flag is set. m_bInitialised gates the editable pass: while it is
 * false, DoDataExchange and SetEditable leave the controls' enabled state alone. OK and Cancel end
 * in EndDialog, whose m_nResult DoModal returns.
 */
#include "shell/framework/dialog.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/docview.h"
#include "platform/services.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"

IMPLEMENT_DYNAMIC(CXDialog, CCmdTarget)

CRect PlacePopup(const CSize& size, const CRect& reference, const CRect& w, const CRect& m, const CPoint& p) {
  CRect r(CPoint(reference.left, reference.bottom), size);
  auto moveTo = [&](LONG left, LONG top) { r.OffsetRect(left - r.left, top - r.top); };
  // A popup lying across the left edge of the work area goes wholly to the side the cursor is on.
  // With w.left = 0, a width of 200 and r from -50 to 150, a cursor at x = -10 gives -200 to 0,
  // and one at x = 10 gives 0 to 200.
  if (r.left < w.left && w.left < r.right) {
    if (p.x < w.left)
      moveTo(w.left - r.Width(), r.top);
    else
      moveTo(w.left, r.top);
  }
  if (r.left < w.right && w.right < r.right) {
    if (p.x >= w.right)
      moveTo(w.right, r.top);
    else
      moveTo(w.right - r.Width(), r.top);
  }
  if (r.right > m.right) moveTo(reference.right - r.Width(), r.top);
  // No room below: the popup flips above the reference. With a reference from 700 to 720, a height
  // of 400 and m.bottom = 1080, the bottom would be 1120, so the top becomes 300.
  if (r.bottom > m.bottom) moveTo(r.left, reference.top - r.Height());
  if (r.left < m.left) moveTo(m.left, r.top);
  if (r.right > m.right) moveTo(m.right - r.Width(), r.top);
  if (r.top < m.top) moveTo(r.left, m.top);
  if (r.bottom > m.bottom) moveTo(r.left, m.bottom - r.Height());
  return r;
}

wxColour ReadOnlyShade() {
  const wxColour a = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  const wxColour b = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  return wxColour((a.Red() + b.Red()) >> 1, (a.Green() + b.Green()) >> 1, (a.Blue() + b.Blue()) >> 1);
}

void ShadeReadOnlyEdits(wxWindow* w) {
  for (wxWindow* child : w->GetChildren()) {
    auto* text = dynamic_cast<wxTextCtrl*>(child);
    if (text && !text->IsEditable()) text->SetBackgroundColour(ReadOnlyShade());
  }
}


CXDialog::CXDialog() {}

CXDialog::CXDialog(UINT nIDTemplate, wxWindow* pParent) : m_pAnchorWnd(pParent), m_nIDHelp(nIDTemplate) {
  // The window is made by Create, under the parent given here.
  m_pAnchorWnd = pParent;
}

CXDialog::~CXDialog() = default;

bool CXDialog::Create(wxWindow* parent, const wxString& title, long style) {
  if (!parent) parent = m_pAnchorWnd;
  if (!wxDialog::Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style)) return false;
  SetAffirmativeId(kIdOk);
  SetEscapeId(kIdCancel);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kIdOk);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kIdCancel);
  // Closing a modal dialog counts as Cancel, so an override of OnCancel sees it too; a modeless
  // one is left to the toolkit's own close handling.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (IsModal()) {
      OnCancel();
    } else {
      e.Skip();
    }
  });
  CreateControls();
  // The user's language, for every dialog made here.
  ApplyDialogTexts(this, m_nIDHelp, [](wxWindow* w, const CString& text) { w->SetLabel(ToWx(text)); });
  SubclassFrameStatics(this);
  OnInitDialog();
  return true;
}

int CXDialog::DoModal() {
  if (!GetHandle() && !Create()) return -1;
  m_nResult = 0;
  const int r = RunModalDialog(*this);
  // A result of 0 given to EndDialog cannot be told from none, so the modal loop's value is
  // returned then.
  return m_nResult ? m_nResult : r;
}

void CXDialog::EndDialog(int result) {
  m_nResult = result;
  if (IsModal())
    EndModal(result);
  else
    Show(false);
}

BOOL CXDialog::OnInitDialog() {
  m_bInitialised = false;
  InitResizable();
  InitToolTips();
  // Data goes to the controls before the dialog shows.
  UpdateData(FALSE);
  m_bInitialised = true;
  ShadeReadOnlyEdits(this);
  ApplyDefaultButton();
  if (m_bPlaceBelowAnchor || m_bPlaceAtRect) ApplyPlacement();
  return TRUE;
}

void CXDialog::ApplyDefaultButton() {
  // Without an OK button, Cancel is the default button.
  auto* ok = dynamic_cast<wxButton*>(FindWindow(kIdOk));
  auto* cancel = dynamic_cast<wxButton*>(FindWindow(kIdCancel));
  if (ok)
    ok->SetDefault();
  else if (cancel)
    cancel->SetDefault();
}

void CXDialog::ApplyPlacement() {
  CRect reference = m_rcPlacement;
  // The anchor wins over m_rcPlacement when both flags are set; an anchor flag without an anchor
  // window falls back to the rectangle only if m_bPlaceAtRect is set.
  if (m_bPlaceBelowAnchor && m_pAnchorWnd) reference = FromWx(m_pAnchorWnd->GetScreenRect());
  else if (!m_bPlaceAtRect) return;
  const wxPoint cursor = wxGetMousePosition();
  const CRect work = FromWx(wxDisplay(0u).GetClientArea());
  int index = wxDisplay::GetFromPoint(ToWx(reference.BottomRight()));
  if (index == wxNOT_FOUND) index = wxDisplay::GetFromPoint(cursor);
  const CRect monitor = FromWx(wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea());
  const CRect r = PlacePopup(FromWx(GetSize()), reference, work, monitor, FromWx(cursor));
  Move(r.left, r.top);
}

void CXDialog::DoDataExchange(CDataExchange*) {
  if (IsInitialised()) UpdateEditable();
}

BOOL CXDialog::UpdateData(BOOL saveAndValidate) {
  return RunDataExchange(this, saveAndValidate, [this](CDataExchange* dx) { DoDataExchange(dx); });
}

void CXDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CXDialog::OnCancel() { EndDialog(IDCANCEL); }

void CXDialog::SetEditable(BOOL editable) {
  if (!GetHandle() || !IsInitialised()) return;
  ChangeEditableState(this, m_bEditable, editable, [this](wxWindow* c) { EnableControl(c, m_bEditable); });
}
