/*
 * Turns a typed line of minus signs and blanks into dash and gap lengths and back, and runs the
 * small dialog around it. Each text event tidies the typed text, stores it in m_pattern and
 * redraws the preview from it, so the member follows the edit while the user types. The
 * conversions need no window, and the dialog itself works on the text alone.
 */
#include "properties/library/custom_line_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "shell/framework/ddx.h"
#include "shell/framework/wx_convert.h"
#include "styles/ui/line_style_controls.h"

namespace custom_line {

// Even indexes are dashes and odd ones gaps, which is why the list starts with a zero dash. "--
// -" gives 2, 2, 1; " -" gives 0, 1, 1, the zero keeping the gap at an odd index.
std::vector<DWORD> PatternToDashArray(const CString& text) {
  std::vector<DWORD> dashes;
  if (text.IsEmpty()) return dashes;
  dashes.push_back(0);
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t own = dashes.size() % 2 == 1 ? u'-' : u' ';
    if (text[i] == own)
      ++dashes.back();
    else
      dashes.push_back(1);
  }
  return dashes;
}

CString DashArrayToPattern(const std::vector<DWORD>& dashes) {
  CString text;
  // A zero run becomes one character, so 0, 1, 1 comes out as "- -" and reads back as 1, 1, 1.
  for (size_t i = 0; i < dashes.size(); ++i)
    text += CString(i % 2 == 0 ? u'-' : u' ', int(std::clamp<DWORD>(dashes[i], 1, kMaxRun)));
  return text;
}

bool NormalizeTypedPattern(CString& text, long& caret) {
  if (text.IsEmpty()) return false;
  bool changed = false;
  if (text[0] != u'-') {
    // With "  --" and the caret at 3, two blanks go and the caret moves to 1. Text of blanks alone
    // ends up empty and gets no closing gap.
    const CString trimmed = CString(text).TrimLeft();
    if (trimmed != text) {
      caret = std::max(0L, caret - long(text.GetLength() - trimmed.GetLength()));
      text = trimmed;
      changed = true;
    }
  }
  if (!text.IsEmpty() && text[text.GetLength() - 1] != u' ') {
    text += u" ";
    caret = text.GetLength() - 1;
    changed = true;
  }
  return changed;
}

}  // namespace custom_line

void CCustomLineDlg::CreateControls() {
  SetTitle("Custom Stroke Style");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(new wxStaticText(this, wxID_ANY, "Type \"-\" for ink and blanks for gaps:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  auto* edit = new CLineStyleEdit(this, kIdPattern, ToWx(m_pattern));
  s->Add(edit, 0, wxEXPAND | wxALL, 8);
  m_preview = new CLinePreview(this, kIdPreview, wxSize(240, 20));
  m_preview->SetWindowStyleFlag(m_preview->GetWindowStyleFlag() | wxBORDER_SIMPLE);
  m_preview->SetPattern(m_pattern);
  s->Add(m_preview, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdCancel, "Cancel"), 0);
  s->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnPatternChanged(); }, kIdPattern);
}

void CCustomLineDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kIdPattern, m_pattern);
  if (!pDX->m_bSaveAndValidate && m_preview) m_preview->SetPattern(m_pattern);
}

void CCustomLineDlg::OnPatternChanged() {
  auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kIdPattern));
  if (!edit || m_normalizing) return;
  CString text = FromWx(edit->GetValue());
  long caret = edit->GetInsertionPoint();
  if (custom_line::NormalizeTypedPattern(text, caret)) {
    m_normalizing = true;
    edit->ChangeValue(ToWx(text));
    // Replacing the text loses the caret position, so it is set afterwards.
    edit->SetInsertionPoint(caret);
    m_normalizing = false;
  }
  m_pattern = text;
  if (m_preview) m_preview->SetPattern(text);
  Refresh();
}
