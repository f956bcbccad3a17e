#include "properties/library/gradient_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

#include "controls/color_menu.h"
#include "shell/framework/wx_convert.h"
#include "styles/gradient.h"
#include "styles/ui/gradient_bar.h"

CGradientPropertiesDlg::CGradientPropertiesDlg(wxWindow* parent, const CGradient& gradient, const CString& name)
    : wxDialog(parent, wxID_ANY, "Gradient Properties"), m_gradient(std::make_unique<CGradient>(gradient)) {
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxStaticText(this, wxID_ANY, ToWx(name)), 1, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxStaticText(this, wxID_ANY, "Type:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pKind = new wxChoice(this, kKind);
  m_pKind->Append("Linear");
  m_pKind->Append("Radial");
  grid->Add(m_pKind, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Spread:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pSpread = new wxChoice(this, kSpread);
  for (const char* mode : {"Pad", "Reflect", "Repeat"}) m_pSpread->Append(mode);
  grid->Add(m_pSpread, 1, wxEXPAND);
  col->Add(grid, 0, wxEXPAND | wxALL, 10);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pBar = new CGradientBar(this, kBar, wxDefaultPosition, wxSize(220, 34));
  m_pBar->SetToolTip("Drag a stop along the bar, click the bar to add one, drag one off to remove it");
  row->Add(m_pBar, 1, wxEXPAND | wxRIGHT, 6);
  m_pStopColor = new CColorMenuButton(this, kStopColor, true, false);
  m_pStopColor->SetToolTip("The colour of the selected stop");
  row->Add(m_pStopColor, 0, wxALIGN_CENTER_VERTICAL);
  col->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  auto* buttons = new wxStdDialogButtonSizer();
  buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
  buttons->Realize();
  col->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(col);

  m_pKind->SetSelection(m_gradient->IsRadial() ? 1 : 0);
  m_pSpread->SetSelection(std::clamp(m_gradient->GetSpreadMode(), 0, 2));
  std::vector<GradientBarStop> stops;
  for (int i = 0; i < m_gradient->GetRecordCount(); ++i)
    if (const CGradRecord* r = m_gradient->GetRecord(i)) stops.push_back({r->GetColor(), r->GetRatio()});
  m_pBar->SetStops(stops);
  if (!stops.empty()) m_pBar->GetModel().Select(0);
  LinkStopColourButton(m_pBar, m_pStopColor);

  m_pKind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_gradient->SetRadial(m_pKind->GetSelection() == 1); });
  m_pSpread->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_gradient->SetSpreadMode(m_pSpread->GetSelection()); });
  // Every change of the stops, a colour chosen for one included.
  m_pBar->Bind(wxEVT_GRADIENT_BAR_CHANGED, [this](wxCommandEvent& e) {
    e.Skip();
    TakeBar();
  });
}

CGradientPropertiesDlg::~CGradientPropertiesDlg() = default;

void CGradientPropertiesDlg::TakeBar() {
  // The stops of the bar replace the gradient's; its kind and spread stay.
  m_gradient->RemoveAll();
  for (const GradientBarStop& s : m_pBar->GetModel().GetStops())
    m_gradient->AddColorStop(s.color, BYTE(std::clamp(s.ratio, 0, 255)), true);
}
