/*
 * Builds a modal dialog around one check box and lets a caller pass in a flag that is overwritten
 * only when the user confirms a different value.
 */
#include "properties/pages/video_advanced_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "shell/framework/dialog_texts.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_services.h"

CVideoAdvancedDlg::CVideoAdvancedDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Advanced H.263 Compression Settings") {
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Motion vector searching options");
  // The group's box is the parent, as wxStaticBoxSizer expects of the controls placed inside it.
  m_pExhaustive = new CFlatCheckBox(group->GetStaticBox(), kExhaustive, "Use exhaustive searching method");
  group->Add(m_pExhaustive, 0, wxALL, 6);
  col->Add(group, 0, wxEXPAND | wxALL, 8);
  auto* buttons = new wxStdDialogButtonSizer();
  buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
  buttons->Realize();
  col->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(col);
  ApplyDialogTexts(this, kTemplateId);
}

bool CVideoAdvancedDlg::GetExhaustive() const { return m_pExhaustive->GetValue(); }

void CVideoAdvancedDlg::SetExhaustive(bool on) { m_pExhaustive->SetValue(on); }

bool CVideoAdvancedDlg::Edit(bool& exhaustive) {
  SetExhaustive(exhaustive);
  // False covers both a cancel and an OK without a change, so true means there is a new value to
  // store: true passed in, box cleared, OK gives true with `exhaustive` now false.
  if (RunModalDialog(*this) != wxID_OK || GetExhaustive() == exhaustive) return false;
  exhaustive = GetExhaustive();
  return true;
}
