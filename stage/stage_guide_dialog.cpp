#include "stage/stage_guide_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>

#include "shell/framework/wx_services.h"

bool RunEditGuideDialog(wxWindow* parent, bool horizontal, double& pixels) {
  wxDialog dlg(parent, wxID_ANY, "Edit Guide");
  dlg.SetName("edit guide");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(&dlg, wxID_ANY, horizontal ? "Horizontal guide at:" : "Vertical guide at:"), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  auto* position = new wxTextCtrl(&dlg, wxID_ANY, wxString::FromCDouble(pixels, 1));
  position->SetName("position");
  row->Add(position, 1);
  sizer->Add(row, 0, wxEXPAND | wxALL, 10);
  sizer->Add(dlg.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  dlg.SetSizerAndFit(sizer);
  position->SelectAll();
  position->SetFocus();
  if (RunModalDialog(dlg) != wxID_OK) return false;
  double value = 0;
  // Not a number (or not a finite one): the guide stays where it is.
  if (!position->GetValue().Trim().Trim(false).ToCDouble(&value) || !std::isfinite(value)) return false;
  pixels = value;
  return true;
}
