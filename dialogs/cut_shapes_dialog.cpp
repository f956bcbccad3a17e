/*
 * Lays out the two cutting directions and the removal choice as buttons and carries them to and
 * from m_options. The caller hands the starting options to the constructor and reads m_options
 * once DoModal has returned IDOK.
 */
#include "dialogs/cut_shapes_dialog.h"

#include <wx/sizer.h>

#include "controls/dropdown_picker.h"
#include "dialogs/dialog_values.h"

void CCutShapeDlg::CreateControls() {
  SetTitle("Cut Shapes");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(new CRadioboxButton(this, kIdCutOthers, "Cut &others with the last selected shape", wxDefaultPosition, wxSize(-1, 22)),
         0, wxLEFT | wxRIGHT | wxTOP, 8);
  s->Add(new CRadioboxButton(this, kIdCutLast, "Cut the &last selected shape with others", wxDefaultPosition, wxSize(-1, 22)), 0, wxLEFT | wxRIGHT | wxTOP,
         8);
  s->Add(new CCheckboxButton(this, kIdRemovePaths, "&Remove the cutting path shapes", wxDefaultPosition, wxSize(-1, 22)), 0, wxALL, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
  JoinRadioboxGroup(this, {kIdCutOthers, kIdCutLast});
}

void CCutShapeDlg::DoDataExchange(CDataExchange* pDX) {
  auto* others = dynamic_cast<CXFlatButton*>(FindWindow(kIdCutOthers));
  auto* last = dynamic_cast<CXFlatButton*>(FindWindow(kIdCutLast));
  if (others && last) {
    if (pDX->m_bSaveAndValidate) {
      // One button is enough to read, as the two stand for opposite values of one flag: with
      // kIdCutLast on, kIdCutOthers reads 0 and cutOthers becomes false.
      m_options.cutOthers = others->GetCheck() > 0;
    } else {
      others->SetCheck(m_options.cutOthers ? 1 : 0);
      last->SetCheck(m_options.cutOthers ? 0 : 1);
    }
  }
  DDX_Check(pDX, kIdRemovePaths, m_options.removeCuttingPaths);
  CXDialog::DoDataExchange(pDX);
}
