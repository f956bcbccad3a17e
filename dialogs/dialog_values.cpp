/*
 * Moves numbers and radio choices between controls and variables in the direction
 * m_bSaveAndValidate gives: false fills the controls, true reads them back. The number fields
 * parse the whole text and, on a refusal, show the message and fail the exchange on that control.
 */
#include "dialogs/dialog_values.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include <wx/textctrl.h>

#include <cmath>

#include "platform/numtext.h"
#include "platform/services.h"
#include "shell/framework/ddx.h"
#include "shell/framework/dialog.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/flat_controls.h"

bool ParseWholeInt(const CString& text, int& out) { return numtext::ToInt(text.view(), out); }

bool ParseWholeReal(const CString& text, double& out) {
  // Parsed into a local, so a refused text leaves the caller's value as it was. Infinity and NaN
  // are refused too.
  double v = 0;
  if (!numtext::ToDouble(text.view(), v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

CString EnterIntegerMessage() { return CString(u"Enter an integer."); }
CString EnterNumberMessage() { return CString(u"Enter a number."); }

namespace {

CString TextOf(wxWindow* w) {
  auto* t = dynamic_cast<wxTextCtrl*>(w);
  return t ? FromWx(t->GetValue()) : CString();
}

void SetTextOf(wxWindow* w, const CString& text) {
  // ChangeValue sends no text event, which SetValue would, so filling a field does not set off the
  // dialog's change handlers.
  if (auto* t = dynamic_cast<wxTextCtrl*>(w)) t->ChangeValue(ToWx(text));
}

}  // namespace

void DDX_WholeInt(CDataExchange* pDX, int id, int& value) {
  wxWindow* w = pDX->Control(id);
  if (!pDX->m_bSaveAndValidate) {
    SetTextOf(w, CString::FromInt(value));
    return;
  }
  if (!ParseWholeInt(TextOf(w), value)) {
    AfxMessageBox(EnterIntegerMessage(), MB_ICONEXCLAMATION);
    pDX->Fail(id);
  }
}

void DDX_WholeReal(CDataExchange* pDX, int id, double& value, int precision) {
  wxWindow* w = pDX->Control(id);
  if (!pDX->m_bSaveAndValidate) {
    SetTextOf(w, ddx_text::Real(value, precision));
    return;
  }
  if (!ParseWholeReal(TextOf(w), value)) {
    AfxMessageBox(EnterNumberMessage(), MB_ICONEXCLAMATION);
    pDX->Fail(id);
  }
}

// When reading back with no button on, index keeps its old value.
void DDX_RadioGroup(CDataExchange* pDX, std::initializer_list<int> ids, int& index) {
  int i = 0;
  for (int id : ids) {
    if (auto* r = dynamic_cast<CFlatRadioButton*>(pDX->Control(id))) {
      if (!pDX->m_bSaveAndValidate) r->SetValue(i == index);
      else if (r->GetValue()) index = i;
    }
    // Counts ids that are not radio buttons too, so positions stay fixed: the third id is index 2
    // whatever the second one is.
    ++i;
  }
}

// The buttons are children of the dialog, while the returned sizer belongs to nobody until the
// caller adds it to its own.
wxSizer* MakeOkCancelRow(wxWindow* dialog) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(dialog, kIdOk, "OK"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(dialog, kIdCancel, "Cancel"), 0);
  return buttons;
}
