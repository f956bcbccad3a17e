/*
 * Edits a stroke style on a private copy and, after OK, copies the result into the chosen items.
 * Read turns a style into a StrokeForm, Load shows the form in the controls, Apply reads the
 * controls back into the form, and Write stores the form in the working style.
 * EditStrokeStyleItems runs the dialog and hands that style to EditStrokeStyles, which logs one
 * change and then writes. While Load fills the controls m_loading is set, so events raised then
 * are not taken as edits.
 */
#include "properties/library/stroke_style_dialog.h"

#include "properties/library/custom_line_dialog.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/content_obj.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"
#include "platform/services.h"
#include "shell/framework/wx_services.h"
#include "styles/stroke_style.h"
#include "styles/ui/line_style_controls.h"

namespace stroke_form {

namespace {

// The spin's grid: the 16-bit width in twips over the spin's range.
constexpr double kStep = 3276.75 / 32767;
// 3276.75 px times 20 is 65535 twips, the largest width a WORD can hold.
constexpr double kMaxThickness = 3276.75;

// Indexed by StrokePreset, so the rows must keep the order of that enum. Each row alternates dash
// and gap, and the empty first row is the solid line. There is no row for kCustom, which is why
// lookups check that the index is below it.
const std::vector<DWORD> kPresets[kCustom] = {
    {}, {18, 6}, {9, 3}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}, {1, 1},
};

}  // namespace

StrokeForm Read(const CStrokeStyle& style) {
  StrokeForm f;
  // Twenty twips make a pixel: a stored width of 30 reads as 1.5.
  f.thickness = style.GetWidth() / 20.0;
  f.startCap = style.GetStartCap();
  f.join = style.GetJoin();
  f.endCap = style.GetEndCap();
  f.noHScale = style.GetNoHScale();
  f.noVScale = style.GetNoVScale();
  f.noClose = style.GetNoClose();
  f.pixelHinting = style.GetPixelHinting();
  f.miter = style.GetMiterLimitFactor() / 256.0;
  const CDWordArray& d = style.GetDashes();
  std::vector<DWORD> dashes;
  for (INT_PTR i = 0; i < d.GetSize(); ++i) dashes.push_back(d[i]);
  f.preset = PresetOf(dashes);
  // A preset's dashes are kept here too, so a later switch to Custom starts from the pattern in
  // use. A solid line leaves the custom pattern empty.
  if (!dashes.empty()) f.custom = dashes;
  return f;
}

void Write(const StrokeForm& f, CStrokeStyle& style) {
  // 1.26 px gives 25.2 and is stored as 25 twips. The clamp comes before the cast, which would
  // otherwise wrap a value above 65535.
  style.SetWidth(WORD(std::clamp(std::lround(f.thickness * 20), 0L, 65535L)));
  style.SetStartCap(BYTE(f.startCap));
  style.SetJoin(BYTE(f.join));
  style.SetEndCap(BYTE(f.endCap));
  style.SetNoHScale(f.noHScale);
  style.SetNoVScale(f.noVScale);
  style.SetNoClose(f.noClose);
  style.SetPixelHinting(f.pixelHinting);
  // lround has no meaningful result for infinity or NaN, so those become 0 first.
  const double miter = std::isfinite(f.miter) ? f.miter * 256 : 0;
  // The limit is stored in 256ths: 3 becomes 768, while 300 would be 76800 and is held at 65535,
  // which reads back as just under 256.
  style.SetMiterLimitFactor(WORD(std::clamp(std::lround(miter), 0L, 65535L)));
  CDWordArray& d = style.GetDashes();
  d.RemoveAll();
  // An index outside the table takes the custom pattern, as kCustom does.
  for (DWORD v : f.preset >= kSolid && f.preset < kCustom ? kPresets[f.preset] : f.custom) d.Add(v);
}

// The match is exact: {18, 6} is kDash but {18, 7} is kCustom. A custom pattern that equals a
// preset therefore comes back as that preset when the style is read again.
int PresetOf(const std::vector<DWORD>& dashes) {
  for (int p = kSolid; p < kCustom; ++p)
    if (dashes == kPresets[p]) return p;
  return kCustom;
}

std::vector<DWORD> PresetPattern(int preset) {
  // kCustom and values out of range give an empty list, the same answer as kSolid.
  return preset >= kSolid && preset < kCustom ? kPresets[preset] : std::vector<DWORD>();
}

double StepThickness(double thickness, int delta) {
  if (!std::isfinite(thickness)) thickness = 0;
  const long position = std::lround(thickness / kStep);
  // When the nearest grid point is already below the thickness, that point is the step down. From
  // 1.03 the nearest is point 10, about 1.0, so the result is 1.0 and not 0.9; from 1.07 the
  // nearest is point 11, and one step back also gives 1.0.
  if (delta < 0 && position * kStep < thickness) ++delta;
  const double next = std::clamp((position + delta) * kStep, 0.0, kMaxThickness);
  // On a step up, a clamped point below the thickness is discarded: 4000 lies above kMaxThickness
  // and stays 4000 here.
  const double taken = delta >= 1 && next < thickness ? thickness : next;
  // Grid points are not exact tenths. Point 10 is about 1.000015, which rounds to 20 twips and so
  // to 1.0.
  return std::round(taken * 20) / 20;
}

CString PatternText(const std::vector<DWORD>& dashes) { return custom_line::DashArrayToPattern(dashes); }

std::vector<DWORD> PatternFromText(const CString& text) { return custom_line::PatternToDashArray(text); }

}  // namespace stroke_form

bool EditStrokeStyles(CDorvoDoc* doc, const std::vector<CStrokeStyleObj*>& items, const CStrokeStyle& style) {
  std::vector<CStrokeStyleObj*> changed;
  for (CStrokeStyleObj* item : items) {
    const CSmartHandle<CStrokeStyle> h = item ? item->GetStrokeStyle() : CSmartHandle<CStrokeStyle>();
    // Items without a style and items that already match are left out, so an OK that alters
    // nothing logs no change. Two items sharing one style are both listed; the second copy writes
    // the same values again.
    if (!h.IsNull() && !h->IsEqual(&style)) changed.push_back(item);
  }
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || changed.empty()) return false;
  // Movie panels refresh when the outermost scope ends, so they see the styles after the last copy
  // and not halfway through.
  DocUpdateScope scope(doc);
  // Logged before the first copy, while the styles still hold their old values.
  root->LogChange(CString(u"StrokeStyle properties changed"));
  // The shared value changes in place: every line that uses it follows.
  for (CStrokeStyleObj* item : changed) item->GetStrokeStyle()->CopyFrom(&style);
  root->SetModifiedUp();
  return true;
}

bool EditStrokeStyleItems(CDorvoDoc* doc, const std::vector<CStrokeStyleObj*>& items, wxWindow* parent) {
  // The first item supplies the starting values and the name, so it must have a style. Later items
  // may be null; EditStrokeStyles skips them.
  if (items.empty() || !items.front() || items.front()->GetStrokeStyle().IsNull()) return false;
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  // Without a document the version counts as 8, which keeps the caps, join and flags enabled.
  StrokeStylePropertiesDialog dialog(parent, *items.front()->GetStrokeStyle(), items.front()->GetName(),
                                     root ? root->GetSwfVersion() : 8);
  if (RunModalDialog(dialog) != wxID_OK) return false;
  // The whole style goes to the items, not just the edited fields. With a first item of 1 px and a
  // second of 3 px, a plain OK sets the second to 1 px.
  return EditStrokeStyles(doc, items, dialog.GetStrokeStyle());
}

StrokeStylePropertiesDialog::StrokeStylePropertiesDialog(wxWindow* parent, const CStrokeStyle& from,
                                                         const CString& name, int swfVersion)
    : wxDialog(parent, wxID_ANY, "Stroke Style Details"), m_style(new CStrokeStyle), m_swfVersion(swfVersion) {
  m_style->CopyFrom(&from);
  m_form = stroke_form::Read(*m_style);
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* nameEdit = new wxTextCtrl(this, kName, ToWx(name), wxDefaultPosition, wxSize(200, -1), wxTE_READONLY);
  nameEdit->SetToolTip(" The name of the selected object");
  nameEdit->Disable();
  top->Add(nameEdit, 0, wxEXPAND | wxALL, 6);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // Load and Apply address m_caps by position, so the order start cap, join, end cap must stay the
  // same in all three places.
  const int capIds[3] = {kStartCap, kJoin, kEndCap};
  const char* capTips[3] = {"Start cap style", "Join style", "End cap style"};
  for (int i = 0; i < 3; ++i) {
    m_caps[i] = new CLineTypeButton(this, capIds[i], i);
    m_caps[i]->SetToolTip(capTips[i]);
    row->Add(m_caps[i], 0, wxRIGHT, 4);
    m_caps[i]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
  }
  top->Add(row, 0, wxLEFT | wxRIGHT, 6);

  // This order is repeated in the flag arrays of Load and Apply and must match them.
  const int flagIds[4] = {kNoHScale, kNoVScale, kNoClose, kPixelHinting};
  const char* flagTexts[4] = {"No horizontal scaling", "No vertical scaling", "No close", "Pixel hinting"};
  const char* flagTips[4] = {"Stroke thickness will not scale if the object is scaled horizontally",
                             "Stroke thickness will not scale if the object is scaled vertically",
                             "Apply caps instead of a join at where the stroke\u2019s last point matches its first point",
                             "All anchors will be aligned to full pixels"};
  auto* flags = new wxFlexGridSizer(2, 2, 4);
  for (int i = 0; i < 4; ++i) {
    m_flags[i] = new CFlatCheckBox(this, flagIds[i], flagTexts[i]);
    // One tip contains a curly apostrophe, so the bytes are decoded as UTF-8 and not by the
    // current locale.
    m_flags[i]->SetToolTip(wxString::FromUTF8(flagTips[i]));
    flags->Add(m_flags[i]);
    m_flags[i]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Apply(); });
  }
  top->Add(flags, 0, wxALL, 6);

  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->Add(new wxStaticText(this, wxID_ANY, "Line style:"), 0, wxALIGN_CENTER_VERTICAL);
  m_lineStyle = new CLineStyleComboBox(this, kLineStyle);
  // Positions in the list are StrokePreset values: Load selects by the preset and Apply stores the
  // selection as the preset.
  for (const char* s : {"Solid", "Dash", "GDash", "Dot", "DashDot", "DashDotDot", "Alternative", "Custom"})
    m_lineStyle->Append(s);
  m_lineStyle->SetToolTip(" Line style");
  grid->Add(m_lineStyle, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, 3257, "Thickness:"), 0, wxALIGN_CENTER_VERTICAL);
  auto* thick = new wxBoxSizer(wxHORIZONTAL);
  m_thickness = new wxTextCtrl(this, kThickness, wxEmptyString, wxDefaultPosition, wxSize(80, -1), wxTE_RIGHT);
  m_thickness->SetToolTip(" Thickness of stroke in pixel");
  m_spin = new wxSpinButton(this, kSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  m_spin->SetRange(0, 32767);
  thick->Add(m_thickness, 1);
  thick->Add(m_spin, 0, wxEXPAND);
  grid->Add(thick, 1, wxEXPAND);
  m_miterLabel = new wxStaticText(this, kMiterLabel, "Miter:");
  grid->Add(m_miterLabel, 0, wxALIGN_CENTER_VERTICAL);
  m_miter = new wxTextCtrl(this, kMiter, wxEmptyString, wxDefaultPosition, wxSize(80, -1), wxTE_RIGHT);
  m_miter->SetToolTip("Miter limit factor");
  grid->Add(m_miter);
  top->Add(grid, 0, wxALL, 6);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);
  ApplyDialogTexts(this, dialog_template::kStrokeStyleDetails);

  m_lineStyle->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnLineStyle(); });
  m_thickness->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Apply(); });
  m_miter->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Apply(); });
  m_spin->Bind(wxEVT_SPIN_UP, &StrokeStylePropertiesDialog::OnSpin, this);
  m_spin->Bind(wxEVT_SPIN_DOWN, &StrokeStylePropertiesDialog::OnSpin, this);
  Load();
}

StrokeStylePropertiesDialog::~StrokeStylePropertiesDialog() = default;

const CStrokeStyle& StrokeStylePropertiesDialog::GetStrokeStyle() const { return *m_style; }

void StrokeStylePropertiesDialog::Load() {
  m_loading = true;
  for (int i = 0; i < 3; ++i) {
    const int values[3] = {m_form.startCap, m_form.join, m_form.endCap};
    m_caps[i]->SetValue(values[i]);
    m_caps[i]->Enable(stroke_form::CapsEnabled(m_swfVersion));
  }
  const bool flags[4] = {m_form.noHScale, m_form.noVScale, m_form.noClose, m_form.pixelHinting};
  for (int i = 0; i < 4; ++i) {
    m_flags[i]->SetValue(flags[i]);
    m_flags[i]->Enable(stroke_form::CapsEnabled(m_swfVersion));
  }
  m_lineStyle->SetSelection(m_form.preset);
  // ChangeValue raises no text event, and FromCDouble writes a decimal point in any locale, which
  // ToCDouble in Apply expects.
  m_thickness->ChangeValue(wxString::FromCDouble(m_form.thickness, -1));
  m_miter->ChangeValue(wxString::FromCDouble(m_form.miter, -1));
  // The spin counts tenths of a pixel: 1.5 px is 30 twips, position 15. The widest line, 65535
  // twips, gives 32767, the top of the spin's range.
  m_spin->SetValue(int(std::lround(m_form.thickness * 20)) / 2);
  m_miter->Enable(stroke_form::MiterEnabled(m_swfVersion, m_form.join));
  m_miterLabel->Enable(m_miter->IsEnabled());
  m_loading = false;
}

void StrokeStylePropertiesDialog::Apply() {
  // Reading the controls while Load is still filling them would put stale values over the form.
  if (m_loading) return;
  m_form.startCap = m_caps[0]->GetValue();
  m_form.join = m_caps[1]->GetValue();
  m_form.endCap = m_caps[2]->GetValue();
  bool* flags[4] = {&m_form.noHScale, &m_form.noVScale, &m_form.noClose, &m_form.pixelHinting};
  for (int i = 0; i < 4; ++i) *flags[i] = m_flags[i]->GetValue();
  // A number that does not read keeps the value it had.
  double v = 0;
  // Clearing the box to retype leaves the last good thickness in the form. An entry of 4000 is
  // held at 3276.75 in the form, while the box keeps what was typed.
  if (m_thickness->GetValue().ToCDouble(&v) && std::isfinite(v) && v >= 0) m_form.thickness = std::min(v, 3276.75);
  if (m_miter->GetValue().ToCDouble(&v) && std::isfinite(v) && v >= 0) m_form.miter = v;
  if (m_lineStyle->GetSelection() != wxNOT_FOUND) m_form.preset = m_lineStyle->GetSelection();
  stroke_form::Write(m_form, *m_style);
  // The join may have just changed, and the miter box is usable only with join 2.
  m_miter->Enable(stroke_form::MiterEnabled(m_swfVersion, m_form.join));
  m_miterLabel->Enable(m_miter->IsEnabled());
}

// The text carries the current pattern in and the new one out; when the built-in dialog is
// cancelled it stays as it was.
bool StrokeStylePropertiesDialog::AskCustomPattern(CString& text) {
  if (m_askPattern) return m_askPattern(text);
  CCustomLineDlg ask(this);
  ask.m_pattern = text;
  if (ask.DoModal() != IDOK) return false;
  text = ask.m_pattern;
  return true;
}

void StrokeStylePropertiesDialog::OnLineStyle() {
  if (m_lineStyle->GetSelection() == kCustom) {
    CString text = stroke_form::PatternText(m_form.custom);
    if (AskCustomPattern(text)) m_form.custom = stroke_form::PatternFromText(text);
  }
  // Runs even when the pattern question was cancelled: the list then stays on Custom with the
  // pattern kept from before.
  Apply();
}

void StrokeStylePropertiesDialog::OnSpin(wxSpinEvent& e) {
  double v = m_form.thickness;
  m_thickness->GetValue().ToCDouble(&v);
  m_form.thickness = stroke_form::StepThickness(v, e.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
  // The form is shown before the controls are read. The other way round, Apply would take the old
  // text from the box and lose the step.
  Load();
  Apply();
  // The control's own position is not used.
  e.Veto();
}
