/*
 * Moves values between variables and dialog controls, with m_bSaveAndValidate choosing the
 * direction: set, the control is read into the variable; clear, the variable is shown. Conversion
 * and clean-up of text sit in ddx_text, apart from any window, while GetText and SetText hide the
 * difference between text entries and labelled windows. A check that cannot accept a value calls
 * Fail, whose exception ends the exchange and makes RunDataExchange return FALSE.
 */
#include "shell/framework/ddx.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <cmath>

#include "platform/numtext.h"
#include "shell/framework/flat.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

wxWindow* CDataExchange::Control(int id) const { return m_pDlgWnd ? m_pDlgWnd->FindWindow(id) : nullptr; }

// Never returns: the throw skips the remaining exchange calls. The focus is set first so that the
// user lands on the field at fault.
void CDataExchange::Fail(int id) {
  if (wxWindow* w = Control(id)) w->SetFocus();
  CDataExchangeFailure f;
  f.id = id;
  throw f;
}

namespace ddx_text {

CString Real(double v, int precision) { return numtext::Widen(numtext::General(v, precision)); }

// Looks at no more than the first 400 characters and gives 0 for text that does not parse.
double ParseReal(const CString& text) {
  double v = 0;
  const std::u16string_view s = text.view().substr(0, 400);
  if (!numtext::ParseDouble(s, v).ok()) return 0;
  return v;
}

CString RealOrUndefined(double v, bool allowUndefined) {
  if (allowUndefined && v == kUndefinedReal) return u"---";
  return numtext::Widen(numtext::General(v, 6));
}

// The "---" text leaves v as it was, so a caller that must end up with the undefined value has to
// pass it in. Trimming first lets " --- " match as well.
void ParseRealOrUndefined(const CString& text, double& v, bool allowUndefined) {
  CString t = text;
  t.Trim();
  if (allowUndefined && t == u"---") return;
  v = ParseReal(t);
}

// Returns true only when v was changed, which DDV_ClampReal uses to decide whether to rewrite the
// control.
bool Clamp(double& v, double lo, double hi) {
  // "nan" parses as a number that no comparison catches: it becomes the
  // lower bound like any other value outside the range.
  if (std::isnan(v) || v < lo) {
    v = lo;
    return true;
  }
  if (v > hi) {
    v = hi;
    return true;
  }
  return false;
}

// Tabs become spaces, and line breaks are kept only for multi-line controls: "a\tb\nc" gives "a
// b\r\nc", or "a bc" on a single line.
CString ToMultiline(const CString& s, bool multiline) {
  CString out;
  for (char16_t c : s.view()) {
    if (c == u'\t') {
      out += u' ';
    } else if (c == u'\n') {
      if (multiline) out += u"\r\n";
    } else if (c == u'\r') {
      // carriage returns come from "\n" only
    } else {
      out += c;
    }
  }
  return out;
}

CString FromMultiline(const CString& s) {
  CString out = s;
  out.Replace(u"\r\n", u"\n");
  return out;
}

}  // namespace ddx_text

namespace {

// Text of an edit-like control; null-safe.
CString GetText(wxWindow* w) {
  if (auto* t = dynamic_cast<wxTextEntry*>(w)) return FromWx(t->GetValue());
  return w ? FromWx(w->GetLabel()) : CString();
}

void SetText(wxWindow* w, const CString& s) {
  if (auto* t = dynamic_cast<wxTextEntry*>(w)) {
    // Equal text is not written again, which leaves the caret and selection alone. ChangeValue,
    // unlike SetValue, sends no text event.
    if (t->GetValue() != ToWx(s)) t->ChangeValue(ToWx(s));
  } else if (w) {
    w->SetLabel(ToWx(s));
  }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  wxWindow* w = pDX->Control(id);
  if (pDX->m_bSaveAndValidate)
    value = GetText(w);
  else
    SetText(w, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) { DDX_IntText(pDX, id, value); }

// The value is 0, 1 or 2, where 2 is the undetermined state. A box without a third state shows 2
// as checked. If the control is missing or of another kind, value keeps its content.
void DDX_Check(CDataExchange* pDX, int id, int& value) {
  wxWindow* w = pDX->Control(id);
  auto* box = dynamic_cast<wxCheckBox*>(w);
  auto* flat = dynamic_cast<CXFlatButton*>(w);
  if (pDX->m_bSaveAndValidate) {
    if (box) value = box->Get3StateValue() == wxCHK_UNDETERMINED ? 2 : box->GetValue() ? 1 : 0;
    if (flat) value = flat->GetCheck();
  } else {
    if (box) {
      if (value == 2 && box->Is3State())
        box->Set3StateValue(wxCHK_UNDETERMINED);
      else
        box->SetValue(value != 0);
    }
    if (auto* flatBox = dynamic_cast<CFlatCheckBox*>(w))
      flatBox->Set3StateValue(value == 2 && flatBox->Is3State() ? wxCHK_UNDETERMINED
                              : value ? wxCHK_CHECKED
                                      : wxCHK_UNCHECKED);
    else if (flat)
      flat->SetCheck(value);
  }
}

void DDX_Check(CDataExchange* pDX, int id, bool& value) {
  int v = value ? 1 : 0;
  DDX_Check(pDX, id, v);
  // An undetermined box (2) also reads as true here.
  value = v != 0;
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
  wxWindow* w = pDX->Control(id);
  auto* items = dynamic_cast<wxItemContainer*>(w);
  if (!items) return;
  if (pDX->m_bSaveAndValidate) {
    // With nothing selected this stores -1 (wxNOT_FOUND), which the branch below shows again as no
    // selection.
    index = items->GetSelection();
  } else if (index < 0 || unsigned(index) >= items->GetCount()) {
    items->SetSelection(wxNOT_FOUND);
  } else {
    items->SetSelection(index);
  }
}

void DDX_Real(CDataExchange* pDX, int id, double& v) {
  wxWindow* w = pDX->Control(id);
  if (pDX->m_bSaveAndValidate)
    v = ddx_text::ParseReal(GetText(w));
  else
    SetText(w, ddx_text::Real(v, 15));
}

// The precision also selects the type behind v: 6 means float, anything else double. A caller
// passing 6 with a double, or another value with a float, would have the wrong number of bytes
// written. When showing, v is not touched and shown is used.
void DDX_RealPrecision(CDataExchange* pDX, int id, void* v, double shown, int precision) {
  wxWindow* w = pDX->Control(id);
  if (pDX->m_bSaveAndValidate) {
    const double parsed = ddx_text::ParseReal(GetText(w));
    if (precision == 6)
      *static_cast<float*>(v) = float(parsed);
    else
      *static_cast<double*>(v) = parsed;
  } else {
    SetText(w, ddx_text::Real(shown, precision));
  }
}

void DDX_RealOrUndefined(CDataExchange* pDX, int id, double& v, bool allowUndefined) {
  wxWindow* w = pDX->Control(id);
  if (pDX->m_bSaveAndValidate)
    ddx_text::ParseRealOrUndefined(GetText(w), v, allowUndefined);
  else
    SetText(w, ddx_text::RealOrUndefined(v, allowUndefined));
}

// Corrects the value instead of failing the exchange, and does so in both directions. The control
// is rewritten only when the value was out of range.
void DDV_ClampReal(CDataExchange* pDX, int id, double& v, double lo, double hi, int precision) {
  if (!ddx_text::Clamp(v, lo, hi)) return;
  wxWindow* w = pDX->Control(id);
  SetText(w, numtext::Widen(numtext::Fixed(v, precision)));
  if (auto* t = dynamic_cast<wxTextEntry*>(w)) {
    t->SelectAll();
    t->SetInsertionPointEnd();
    t->SelectAll();
  }
}

void DDX_IntText(CDataExchange* pDX, int id, int& v) {
  wxWindow* w = pDX->Control(id);
  if (pDX->m_bSaveAndValidate) {
    int parsed = 0;
    CString t = GetText(w);
    // Text that does not parse keeps the old number, whereas ParseReal would give 0.
    if (numtext::ParseInt(t.view(), parsed).ok()) v = parsed;
  } else {
    SetText(w, CString::FromInt(v));
  }
}

void DDX_TextKeepScroll(CDataExchange* pDX, int id, CString& s) {
  wxWindow* w = pDX->Control(id);
  auto* t = dynamic_cast<wxTextCtrl*>(w);
  if (pDX->m_bSaveAndValidate || !t) {
    DDX_Text(pDX, id, s);
    return;
  }
  // Unchanged text is left alone, so the view does not move at all.
  if (t->GetValue() == ToWx(s)) return;
  t->SetMaxLength(0);
  // Keep the first visible line where it was.
  long col = 0, line = 0;
  // The line is taken from the insertion point and has to be read before ChangeValue replaces the
  // text.
  t->PositionToXY(t->GetInsertionPoint(), &col, &line);
  t->ChangeValue(ToWx(s));
  t->ShowPosition(t->XYToPosition(0, line));
}

void DDX_MultilineText(CDataExchange* pDX, int id, CString& s) {
  wxWindow* w = pDX->Control(id);
  if (pDX->m_bSaveAndValidate) {
    s = ddx_text::FromMultiline(GetText(w));
    return;
  }
  const bool multiline = w && w->HasFlag(wxTE_MULTILINE);
  // wx multi-line controls take "\n" as line break.
  CString text = ddx_text::ToMultiline(s, multiline);
  // ToMultiline has already dropped stray carriage returns, so the pairs replaced here are the
  // ones it made itself: "a\nb" becomes "a\r\nb" and then "a\nb" again.
  if (multiline) text.Replace(u"\r\n", u"\n");
  SetText(w, text);
}

// Only CDataExchangeFailure is turned into FALSE; other exceptions pass through. Values exchanged
// before the failure stay written, as nothing is rolled back.
BOOL RunDataExchange(wxWindow* window, BOOL saveAndValidate, const std::function<void(CDataExchange*)>& exchange) {
  CDataExchange dx(window, saveAndValidate != FALSE);
  try {
    exchange(&dx);
  } catch (const CDataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}
