#include "properties/library/gradient_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

#include "controls/color_menu.h"
#include "platform/services.h"
#include "controls/dropdown_picker.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"
#include "styles/gradient.h"
#include "styles/ui/gradient_bar.h"

CGradientPropertiesDlg::CGradientPropertiesDlg(wxWindow* parent, const CGradient& gradient, const CString& name,
                                               int swfVersion)
    : wxDialog(parent, wxID_ANY, "Gradient Details"), m_gradient(new CGradient(gradient)),
      m_swfVersion(swfVersion) {
  // The copy takes every setting of the gradient (its constructor may not).
  m_gradient->CopyFrom(&gradient, false);
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxStaticText(this, wxID_ANY, ToWx(name)), 1, wxALIGN_CENTER_VERTICAL);
  // The kind and the spread: icon buttons, each dropping its choices.
  grid->AddSpacer(1);
  auto* pickers = new wxBoxSizer(wxHORIZONTAL);
  m_pKind = new CGradientTypeButton(this, kKind);
  m_pSpread = new CSpreadModeButton(this, kSpread);
  pickers->Add(m_pKind, 0, wxRIGHT, 4);
  pickers->Add(m_pSpread, 0);
  grid->Add(pickers, 0);
  m_pSpread->SetToolTip("Spread Mode");
  m_pKind->SetToolTip("Gradient Type");
  grid->AddSpacer(1);
  m_pLinearRgb = new CFlatCheckBox(this, kLinearRgb, "Linear RGB");
  m_pLinearRgb->SetToolTip("Interpolation Method (off=sRGB)");
  grid->Add(m_pLinearRgb, 0);
  m_pFocalLabel = new wxStaticText(this, kFocalLabel, "Focal:");
  grid->Add(m_pFocalLabel, 0, wxALIGN_CENTER_VERTICAL);
  m_pFocal = new wxTextCtrl(this, kFocal, wxString::Format("%g", m_gradient->GetFocalPoint()));
  m_pFocal->SetToolTip("Focal position (-1.0 ~ 1.0)");
  grid->Add(m_pFocal, 1, wxEXPAND);
  col->Add(grid, 0, wxEXPAND | wxALL, 10);
  // The gradient as it will look, drawn across a strip.
  m_pPreview = new wxWindow(this, kPreview, wxDefaultPosition, wxSize(220, 40));
  m_pPreview->SetBackgroundStyle(wxBG_STYLE_PAINT);
  col->Add(m_pPreview, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  m_pPreview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(m_pPreview);
    const wxSize size = m_pPreview->GetClientSize();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const CGradient& g = *m_gradient;
    const double cx = size.x / 2.0, cy = size.y / 2.0;
    for (int x = 0; x < size.x; ++x) {
      for (int y = 0; y < size.y; y += g.IsRadial() ? 1 : size.y) {
        // Radial: the distance from the centre (the focal point moves the
        // centre of the rings along x); linear: the position across.
        double t = double(x) / std::max(1, size.x - 1);
        if (g.IsRadial()) {
          const double fx = cx + g.GetFocalPoint() * cx * 0.5;
          t = std::hypot((x - fx) / std::max(1.0, cx), (y - cy) / std::max(1.0, cx));
        }
        CColor c;
        g.GetColorAt(c, std::clamp(t, 0.0, 1.0), m_swfVersion < 8);
        const double a = c.GetAlpha() / 255.0;
        const int bg = ((x / 8 + y / 8) % 2) ? 204 : 255;
        auto mix = [&](int ch) { return int(bg * (1 - a) + ch * a + 0.5); };
        dc.SetPen(wxPen(wxColour(mix(c.GetRed()), mix(c.GetGreen()), mix(c.GetBlue()))));
        if (g.IsRadial()) dc.DrawPoint(x, y);
        else dc.DrawLine(x, 0, x, size.y);
      }
    }
  });
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pBar = new CGradientBar(this, kBar, wxDefaultPosition, wxSize(220, 34));
  // Until the pointer is over it: then the bar tells what a click does.
  m_pBar->SetToolTip("Fill settings");
  row->Add(m_pBar, 1, wxEXPAND);
  col->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  auto* buttons = new wxStdDialogButtonSizer();
  buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
  buttons->Realize();
  col->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(col);
  ApplyDialogTexts(this, dialog_template::kGradientDetails);

  SetControlValueAndInvalidate(m_pKind, m_gradient->IsRadial() ? 1 : 0);
  SetControlValueAndInvalidate(m_pSpread, m_gradient->GetSpreadMode());
  m_focal = m_gradient->GetFocalPoint();
  // The bar edits the dialog's gradient itself: every change of the stops
  // is in it as the bar reports the change.
  m_pBar->SetGradient(m_gradient);

  m_pLinearRgb->SetValue(m_gradient->GetInterpolationMode() == CGradient::kInterpolationLinear);
  m_pBar->SetEditColourOnClick(true);
  // The details of a library gradient take at most 8 stops whatever the
  // movie's version (the shape page's bar alone raises its limit for SWF 8
  // movies): a gradient written here fits every fill that links to it.
  m_pBar->GetModel().SetMaxStops(GradientBarModel::kMaxStopsBeforeSwf8);
  Enabling();

  // Each button's click comes after its popup closed (chosen or not).
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_gradient->SetRadial(m_pKind->GetValue() == 1);
    Enabling();
  }, kKind);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_gradient->SetSpreadMode(std::clamp(m_pSpread->GetValue(), 0, 2));
    Enabling();
  }, kSpread);
  m_pLinearRgb->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_gradient->SetInterpolationMode(m_pLinearRgb->GetValue() ? CGradient::kInterpolationLinear
                                                              : CGradient::kInterpolationNormal);
    Enabling();
  });
  // Read on every change of the text; what does not read keeps the last
  // value that did.
  m_pFocal->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { TakeFocal(); });
  // A focal point that does not read is told when the dialog is to close
  // (not at each key: a lone minus sign is on its way to a number), and the
  // dialog stays open on the field.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    double typed = 0;
    if (m_pFocal->IsEnabled() && (!m_pFocal->GetValue().ToCDouble(&typed) || !std::isfinite(typed))) {
      AfxMessageBox(CString(u"Enter a number."), MB_OK | MB_ICONEXCLAMATION);
      m_pFocal->SetFocus();
      m_pFocal->SelectAll();
      return;
    }
    e.Skip();
  }, wxID_OK);
  // Every change of the stops, a colour chosen for one included.
  // The bar holds the stops; the kind, spread, interpolation and focal point
  // are the dialog's controls', so after the bar's Reset (which gives the
  // default's stops and settings) the gradient takes the controls' again.
  m_pBar->Bind(wxEVT_GRADIENT_BAR_CHANGED, [this](wxCommandEvent& e) {
    e.Skip();
    m_gradient->SetRadial(m_pKind->GetValue() == 1);
    m_gradient->SetSpreadMode(std::clamp(m_pSpread->GetValue(), 0, 2));
    m_gradient->SetInterpolationMode(m_pLinearRgb->GetValue() ? CGradient::kInterpolationLinear
                                                              : CGradient::kInterpolationNormal);
    m_gradient->SetFocalPoint(m_focal);
    Enabling();
  });
}

void CGradientPropertiesDlg::TakeFocal() {
  double typed = 0;
  if (!m_pFocal->GetValue().ToCDouble(&typed) || !std::isfinite(typed)) return;
  // The gradient holds it within -1..1; the field keeps the text typed.
  m_focal = typed;
  m_gradient->SetFocalPoint(typed);
  Enabling();
}

void CGradientPropertiesDlg::Enabling() {
  const bool swf8 = m_swfVersion >= 8;
  m_pLinearRgb->Enable(swf8);
  m_pSpread->Enable(swf8);
  const bool focal = swf8 && m_pKind->GetValue() == 1;
  m_pFocal->Enable(focal);
  m_pFocalLabel->Enable(focal);
  if (m_pPreview) m_pPreview->Refresh(false);
}

CGradientPropertiesDlg::~CGradientPropertiesDlg() = default;

