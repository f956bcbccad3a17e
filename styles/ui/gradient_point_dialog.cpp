/*
 * Builds a modal form for one colour and one position and keeps the edited values in two members.
 * The colour button and the spin arrows write those members at once, while OK runs TakeControls,
 * which reads the typed position and lets the form close only if it parses. Since edits land
 * before OK, the getters are meaningful to a caller only after DoModal returned IDOK.
 */
#include "styles/ui/gradient_point_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "shell/framework/dialog_texts.h"
#include "controls/color_menu.h"
#include "platform/services.h"
#include "shell/framework/wx_services.h"

CGradientPointDlg::CGradientPointDlg(wxWindow* parent, const CColor& colour, int position)
    : wxDialog(parent, wxID_ANY, "Point Details"), m_colour(colour), m_position(std::clamp(position, 0, 255)) {
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->Add(new wxStaticText(this, wxID_ANY, "Point Color:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pColor = new CColorMenuButton(this, kColor, true, false);
  m_pColor->SetToolTip("Color of this point");
  m_pColor->SetColor(colour);
  grid->Add(m_pColor, 0);
  grid->Add(new wxStaticText(this, wxID_ANY, "Point Position:"), 0, wxALIGN_CENTER_VERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pPosition = new wxTextCtrl(this, kPosition, wxString::Format("%d", m_position), wxDefaultPosition, wxSize(60, -1));
  m_pPosition->SetToolTip("Position of this point");
  m_pSpin = new wxSpinButton(this, kSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
  // The range only has to leave room on both sides of 0, as each step puts the value back there.
  m_pSpin->SetRange(-1000, 1000);
  m_pSpin->SetValue(0);
  row->Add(m_pPosition, 1, wxEXPAND);
  row->Add(m_pSpin, 0, wxEXPAND);
  grid->Add(row, 0);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(grid, 0, wxALL, 10);
  auto* buttons = new wxStdDialogButtonSizer();
  buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
  buttons->Realize();
  col->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(col);
  ApplyDialogTexts(this, kTemplateId);
  m_pColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_colour = m_pColor->GetColor(); });
  // The spin is a step, not a value: its own value goes back to the middle.
  m_pSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) {
    Step(1);
    m_pSpin->SetValue(0);
  });
  m_pSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) {
    Step(-1);
    m_pSpin->SetValue(0);
  });
  // Skip is not called, so wxDialog's own OK handling does not run and a refused text keeps the
  // dialog open.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (TakeControls()) EndModal(wxID_OK);
  }, wxID_OK);
}

int CGradientPointDlg::DoModal() { return RunModalDialog(*this) == wxID_OK ? IDOK : IDCANCEL; }

// Surrounding blanks are dropped; empty text or "12a" is refused before a member changes, while
// 300 becomes 255 and is written back to the field.
bool CGradientPointDlg::TakeControls() {
  long typed = 0;
  if (!m_pPosition->GetValue().Trim().Trim(false).ToLong(&typed)) {
    AfxMessageBox(CString(u"Enter an integer."), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  m_position = int(std::clamp<long>(typed, 0, 255));
  m_pPosition->ChangeValue(wxString::Format("%d", m_position));
  const CColor shown = m_pColor->GetColor();
  if (!shown.IsUndefined()) m_colour = shown;
  return true;
}

void CGradientPointDlg::Step(int delta) {
  long typed = m_position;
  // ToLong may alter its target even when it fails, so the fallback is set again: with 40 held and
  // "abc" typed, a step up gives 41.
  if (!m_pPosition->GetValue().ToLong(&typed)) typed = m_position;
  m_position = int(std::clamp<long>(typed + delta, 0, 255));
  m_pPosition->ChangeValue(wxString::Format("%d", m_position));
}
