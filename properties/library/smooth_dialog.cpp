/*
 * Lays out a small modal window with one amount box and smooths the caller's stroke with the
 * number typed there. DoModal puts the starting amount in the box and runs Smooth once before the
 * window shows; Apply and OK run it again. Each successful run replaces resultPoints and
 * resultFlags and passes them to preview, so the stroke and the callback must be set before
 * DoModal.
 */
#include "properties/library/smooth_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "shell/framework/dialog_texts.h"
#include "base/values/bezier.h"
#include "platform/numtext.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"

CSmoothDlg::CSmoothDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Adjust Smoothing") {
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Smooth:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_pAmount = new wxTextCtrl(this, kAmount, wxString(), wxDefaultPosition, wxSize(60, -1), wxTE_RIGHT);
  m_pAmount->SetToolTip("Smoothing amount");
  row->Add(m_pAmount, 0, wxALIGN_CENTER_VERTICAL);
  col->Add(row, 0, wxALL, 10);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kApply, "&Apply"));
  col->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(col);
  ApplyDialogTexts(this, kTemplateId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Smooth(); }, kApply);
  // OK smooths with the amount typed last; a bad amount keeps the dialog.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Smooth()) EndModal(wxID_OK);
  }, wxID_OK);
}

bool CSmoothDlg::Smooth() {
  int typed = 0;
  if (!numtext::ToInt(FromWx(m_pAmount->GetValue()).view(), typed)) {
    AfxMessageBox(CString(u"Please enter an integer."), MB_OK | MB_ICONEXCLAMATION);
    m_pAmount->SetFocus();
    m_pAmount->SelectAll();
    return false;
  }
  // Stored only once the text has parsed, so a bad entry leaves the last good amount and its
  // results in place.
  amount = typed;
  resultPoints.clear();
  resultFlags.clear();
  SmoothStroke(points, count, breaks, amount, resultPoints, resultFlags);
  if (preview) preview(resultPoints, resultFlags);
  return true;
}

int CSmoothDlg::DoModal() {
  // Smooth reads the amount back from the box, so the box is filled first.
  m_pAmount->ChangeValue(wxString::Format("%d", amount));
  resultPoints.clear();
  resultFlags.clear();
  Smooth();
  return RunModalDialog(*this);
}
