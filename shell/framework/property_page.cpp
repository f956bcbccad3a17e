/*
 * Gives property pages their life cycle: creation, filling the controls, activation, leaving and
 * the editable state. Create builds the controls and ends in OnInitDialog; after that, OnSetActive
 * copies data to the controls and OnKillActive copies it back, both through UpdateData and the
 * virtual DoDataExchange. The placebo page supplies only its controls and inherits the rest.
 */
#include "shell/framework/property_page.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "shell/framework/dialog.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/flat_controls.h"

IMPLEMENT_DYNAMIC(CXPropertyPage, CCmdTarget)
IMPLEMENT_DYNCREATE(CXPropertyPagePlacebo, CXPropertyPage)

CXPropertyPage::CXPropertyPage(UINT templateId) : m_nTemplateId(templateId) {}

CXPropertyPage::~CXPropertyPage() = default;

bool CXPropertyPage::Create(UINT templateId, wxWindow* parent) {
  // A second call changes nothing and reports success.
  if (GetHandle()) return true;
  // The argument wins, then the constructor's id, then the virtual answer: Create(0, parent) on
  // the placebo page takes 5901 from its constructor.
  if (templateId == 0) templateId = m_nTemplateId ? m_nTemplateId : GetTemplateId();
  m_nTemplateId = templateId;
  if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)) return false;
  Hide();
  // The steps below work on existing controls, so this has to run first.
  CreateControls();
  // The user's language, for every page made here; the caption is the
  // page's title.
  ApplyDialogTexts(this, m_nTemplateId, [](wxWindow* w, const CString& text) {
    static_cast<CXPropertyPage*>(w)->SetTitle(ToWx(text));
  });
  SubclassFrameStatics(this);
  OnInitDialog();
  return true;
}

BOOL CXPropertyPage::OnInitDialog() {
  // While this is false, a data exchange skips UpdateEditable, so the editable state is not
  // applied to a half-prepared page.
  m_bInitialised = false;
  InitToolTips();
  InitResizable();
  m_bInitialised = true;
  ShadeReadOnlyEdits(this);
  return TRUE;
}

void CXPropertyPage::DoDataExchange(CDataExchange*) {
  if (IsInitialised()) UpdateEditable();
}

BOOL CXPropertyPage::UpdateData(BOOL saveAndValidate) {
  return RunDataExchange(this, saveAndValidate, [this](CDataExchange* dx) { DoDataExchange(dx); });
}

BOOL CXPropertyPage::OnSetActive() {
  if (!GetHandle()) return FALSE;
  ++m_nActivations;
  UpdateData(FALSE);
  CallAfter([this] { OnActivatePage(); });
  // Without the wake-up, an idle event loop might not run its idle updates until the next input.
  wxWakeUpIdle();
  return TRUE;
}

// A page without a window has no controls to read and never blocks leaving.
BOOL CXPropertyPage::OnKillActive() { return GetHandle() ? UpdateData(TRUE) : TRUE; }

void CXPropertyPage::SetTitle(const wxString& text) {
  if (GetHandle()) SetLabel(text);
}

void CXPropertyPage::SetEditable(BOOL editable) {
  if (!GetHandle()) return;
  // EnableControl also checks IsEditable, so a derived page asking for TRUE on a read-only page
  // still gets a disabled control.
  ChangeEditableState(this, m_bEditable, editable, [this](wxWindow* c) { EnableControl(c, m_bEditable); });
}

void CXPropertyPagePlacebo::CreateControls() {
  SetLabel("Property Page");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // This spacer and the one below share the spare height equally, which centres the text
  // vertically.
  sizer->AddStretchSpacer();
  sizer->Add(new wxStaticText(this, wxID_ANY, "Nothing to view", wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE_HORIZONTAL),
             0, wxALIGN_CENTRE | wxALL, 15);
  sizer->AddStretchSpacer();
  SetSizer(sizer);
}
