#include "properties/shape/shape_page.h"

#include <cmath>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/system_fonts.h"
#include "properties/page_values.h"
#include "shell/framework/wx_convert.h"

namespace {

// The fill kinds the choice offers, in its order.
const FillKind kKinds[] = {FillKind::None, FillKind::Solid, FillKind::Linear, FillKind::Radial};
const wxColour kUndetermined(192, 192, 192);

wxColour ToColour(const CColor& c) { return wxColour(c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha()); }
CColor FromColour(const wxColour& c) { return CColor(c.Red(), c.Green(), c.Blue(), c.Alpha()); }

}  // namespace

void CObjectPage::OnCreatePanel() {
  m_pShapeBox = new wxPanel(this, kShapeBox);
  wxWindow* box = m_pShapeBox;
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  auto label = [&](const char* text) { grid->Add(new wxStaticText(box, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
  m_pFillKind = new wxChoice(box, kFillKind);
  for (const char* k : {"None", "Solid", "Linear gradient", "Radial gradient"}) m_pFillKind->Append(k);
  m_pFillColor = new wxColourPickerCtrl(box, kFillColor);
  m_pGradientEnd = new wxColourPickerCtrl(box, kGradientEnd, *wxWHITE);
  m_pLineWidth = new wxTextCtrl(box, kLineWidth, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  m_pLineColor = new wxColourPickerCtrl(box, kLineColor);
  label("Fill:");
  grid->Add(m_pFillKind, 1, wxEXPAND);
  label("Colour:");
  grid->Add(m_pFillColor, 1, wxEXPAND);
  label("Gradient end:");
  grid->Add(m_pGradientEnd, 1, wxEXPAND);
  label("Line width:");
  grid->Add(m_pLineWidth, 1, wxEXPAND);
  label("Line colour:");
  grid->Add(m_pLineColor, 1, wxEXPAND);
  m_pShapeBox->SetSizer(grid);
  CreateTextBox();
  m_pSummary = new wxStaticText(this, kSummary, "No selection");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pSummary, 0, wxALL, 4);
  s->Add(m_pShapeBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  s->Add(m_pTextBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  s->SetMinSize(wxSize(200, 170));
  SetSizer(s);

  m_pFillKind->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
    if (m_bFilling || e.GetSelection() < 0) return;
    ShapePageEdits edits;
    edits.fillKind = kKinds[e.GetSelection()];
    if (edits.fillKind.value == FillKind::Linear || edits.fillKind.value == FillKind::Radial)
      edits.gradient = shape_page::TwoStops(FromColour(m_pFillColor->GetColour()), FromColour(m_pGradientEnd->GetColour()));
    ApplyEdits(edits);
  });
  m_pFillColor->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& e) {
    if (m_bFilling) return;
    ShapePageEdits edits;
    if (m_values.fillKind.Is(FillKind::Linear) || m_values.fillKind.Is(FillKind::Radial))
      edits.gradient = shape_page::TwoStops(FromColour(e.GetColour()), FromColour(m_pGradientEnd->GetColour()));
    else
      edits.fillColor = FromColour(e.GetColour());
    ApplyEdits(edits);
  });
  m_pGradientEnd->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& e) {
    if (m_bFilling || !(m_values.fillKind.Is(FillKind::Linear) || m_values.fillKind.Is(FillKind::Radial))) return;
    ShapePageEdits edits;
    edits.gradient = shape_page::TwoStops(FromColour(m_pFillColor->GetColour()), FromColour(e.GetColour()));
    ApplyEdits(edits);
  });
  m_pLineColor->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& e) {
    if (m_bFilling) return;
    ShapePageEdits edits;
    edits.lineColor = FromColour(e.GetColour());
    ApplyEdits(edits);
  });
  // An edit field commits on Enter and when it loses the focus.
  m_pLineWidth->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CommitLineWidth(); });
  m_pLineWidth->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    CommitLineWidth();
    e.Skip();
  });
}

void CObjectPage::CommitLineWidth() {
  if (m_bFilling || m_shapes.empty()) return;
  double pixels = 0;
  if (!m_pLineWidth->GetValue().ToCDouble(&pixels) || !std::isfinite(pixels) || pixels < 0) {
    // Not a number: the field shows the shapes' value again.
    RefreshPanel();
    return;
  }
  const int twips = int(std::lround(std::min(pixels, 255.0) * 20.0));
  if (m_values.lineWidth.Is(twips)) return;
  ShapePageEdits edits;
  edits.lineWidth = twips;
  ApplyEdits(edits);
}

bool CObjectPage::ApplyEdits(const ShapePageEdits& edits) {
  // Read the selection again: the shapes may have changed since the fill.
  m_shapes = shape_page::Shapes(page_edit::SelectedObjects(GetMovie()));
  return shape_page::Apply(GetMovie(), m_shapes, edits);
}

void CObjectPage::RefreshPanel() {
  if (!m_pSummary) return;
  PanelFillGuard guard(m_bFilling);
  const std::vector<CDorvoObj*> selection = page_edit::SelectedObjects(GetMovie());
  m_shapes = shape_page::Shapes(selection);
  m_texts = text_page::Texts(selection);
  // One page: the text page for texts only, else the shape page.
  const bool textPage = !m_texts.empty() && m_shapes.empty();
  m_pShapeBox->Show(!textPage);
  m_pTextBox->Show(textPage);
  if (textPage) {
    RefreshTextBox();
    m_pSummary->SetLabel(wxString::Format("%d text%s", int(m_texts.size()), m_texts.size() == 1 ? "" : "s"));
    Layout();
    return;
  }
  m_values = shape_page::Read(m_shapes);
  const bool any = !m_shapes.empty();
  m_pSummary->SetLabel(any ? wxString::Format("%d shape%s", int(m_shapes.size()), m_shapes.size() == 1 ? "" : "s")
                           : wxString("No shape selected"));
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_pFillKind, m_pFillColor, m_pGradientEnd, m_pLineWidth, m_pLineColor})
    w->Enable(any);
  int kind = wxNOT_FOUND;
  for (int i = 0; i < 4; ++i)
    if (m_values.fillKind.Is(kKinds[i])) kind = i;
  m_pFillKind->SetSelection(kind);
  if (m_values.fillColor.determined) m_pFillColor->SetColour(ToColour(m_values.fillColor.value));
  else if (m_values.gradient.determined && !m_values.gradient.value.empty()) {
    m_pFillColor->SetColour(ToColour(m_values.gradient.value.front().color));
    m_pGradientEnd->SetColour(ToColour(m_values.gradient.value.back().color));
  } else {
    m_pFillColor->SetColour(kUndetermined);
  }
  m_pLineWidth->ChangeValue(m_values.lineWidth.determined ? wxString::Format("%g", m_values.lineWidth.value / 20.0)
                                                          : wxString("---"));
  m_pLineColor->SetColour(m_values.lineColor.determined ? ToColour(m_values.lineColor.value) : kUndetermined);
  Layout();
}

void CObjectPage::CreateTextBox() {
  m_pTextBox = new wxPanel(this, kTextBox);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  wxArrayString faces;
  for (const CString& f : GetInstalledFontFamilies()) faces.Add(ToWx(f));
  m_pFace = new wxComboBox(m_pTextBox, kFontFace, wxEmptyString, wxDefaultPosition, wxDefaultSize, faces,
                           wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
  m_pSize = new wxTextCtrl(m_pTextBox, kFontSize, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  grid->Add(new wxStaticText(m_pTextBox, wxID_ANY, "Font:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pFace, 1, wxEXPAND);
  grid->Add(new wxStaticText(m_pTextBox, wxID_ANY, "Size:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pSize, 1, wxEXPAND);
  m_pTextBox->SetSizer(grid);
  m_pTextBox->Hide();
  auto commitFace = [this] {
    if (m_bFilling) return;
    const CString face = FromWx(m_pFace->GetValue());
    if (m_textValues.face.Is(face) || face.IsEmpty()) return;
    TextPageEdits edits;
    edits.face = face;
    text_page::Apply(GetMovie(), text_page::Texts(page_edit::SelectedObjects(GetMovie())), edits);
  };
  m_pFace->Bind(wxEVT_COMBOBOX, [commitFace](wxCommandEvent&) { commitFace(); });
  m_pFace->Bind(wxEVT_TEXT_ENTER, [commitFace](wxCommandEvent&) { commitFace(); });
  auto commitSize = [this] {
    if (m_bFilling) return;
    long size = 0;
    if (!m_pSize->GetValue().ToLong(&size) || size < 1 || size > 10000) {
      RefreshPanel();
      return;
    }
    if (m_textValues.size.Is(int(size))) return;
    TextPageEdits edits;
    edits.size = int(size);
    text_page::Apply(GetMovie(), text_page::Texts(page_edit::SelectedObjects(GetMovie())), edits);
  };
  m_pSize->Bind(wxEVT_TEXT_ENTER, [commitSize](wxCommandEvent&) { commitSize(); });
  m_pSize->Bind(wxEVT_KILL_FOCUS, [commitSize](wxFocusEvent& e) {
    commitSize();
    e.Skip();
  });
}

void CObjectPage::RefreshTextBox() {
  m_textValues = text_page::Read(m_texts);
  m_pFace->ChangeValue(m_textValues.face.determined ? ToWx(m_textValues.face.value) : wxString("---"));
  m_pSize->ChangeValue(m_textValues.size.determined ? wxString::Format("%d", m_textValues.size.value) : wxString("---"));
}
