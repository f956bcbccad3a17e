#include "dialogs/cut_shapes_dialog.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include "dialogs/dialog_values.h"

void CCutShapeDlg::CreateControls() {
  SetTitle("Cut Shapes");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(new wxRadioButton(this, kIdCutOthers, "Cut &others with the last selected shape", wxDefaultPosition,
                           wxDefaultSize, wxRB_GROUP),
         0, wxLEFT | wxRIGHT | wxTOP, 8);
  s->Add(new wxRadioButton(this, kIdCutLast, "Cut the &last selected shape with others"), 0, wxLEFT | wxRIGHT | wxTOP,
         8);
  s->Add(new wxCheckBox(this, kIdRemovePaths, "&Remove the cutting path shapes"), 0, wxALL, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
}

void CCutShapeDlg::DoDataExchange(CDataExchange* pDX) {
  auto* others = dynamic_cast<wxRadioButton*>(FindWindow(kIdCutOthers));
  auto* last = dynamic_cast<wxRadioButton*>(FindWindow(kIdCutLast));
  if (others && last) {
    if (pDX->m_bSaveAndValidate) {
      m_options.cutOthers = others->GetValue();
    } else {
      others->SetValue(m_options.cutOthers);
      last->SetValue(!m_options.cutOthers);
    }
  }
  DDX_Check(pDX, kIdRemovePaths, m_options.removeCuttingPaths);
  CXDialog::DoDataExchange(pDX);
}
