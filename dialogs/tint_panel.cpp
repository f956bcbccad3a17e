/*
 * Shows the colour transform and blend mode of the first selected object and writes the user's
 * edits back to the whole selection. RefreshPanel loads that object into m_values, and
 * LoadControls paints m_values into the controls. Edits go the other way: ReadEdits parses the
 * boxes into m_values, a choice or spin click changes them, and tint_panel::Apply writes them to
 * the objects. m_bFilling is set while the controls are filled, and handlers that find it set
 * return at once, so filling does not count as an edit.
 */
#include "dialogs/tint_panel.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/color_menu.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "properties/key_signs.h"
#include "properties/page_values.h"
#include "properties/shape/transform_model.h"

using namespace tint_panel;

namespace {

const char* const kTintRowNames[] = {"A:", "R:", "G:", "B:"};

}  // namespace

// Builds the controls, then binds the lists and the tint button, and only then calls RefreshPanel,
// which needs all of them to exist.
void CColorXformPage::OnCreatePanel() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto choice = [this](int id, const auto& items, const char* tip) {
    auto* c = new wxChoice(this, id);
    for (const char* s : items) c->Append(s);
    c->SetToolTip(tip);
    return c;
  };
  m_alphaMode = choice(kIdAlphaMode, kAlphaModes, "What sort of alpha effect would you like");
  m_colourMode = choice(kIdColourMode, kColourModes, "Select type of color effect");
  m_blend = choice(kIdBlend, kBlendModes, "Blend mode");
  m_tint = new CColorMenuButton(this, kIdTint, true, false);
  m_tint->SetToolTip("Select color");

  // Each channel takes two rows: the multiplier with "%", then "+" and the
  // offset, so that the panel stays narrow.
  auto* grid = new wxFlexGridSizer(3, 2, 3);
  for (int row = 0; row < 4; ++row) {
    // Row 1 (red), for example, uses indexes 1 and 5, which are kRedMult and kRedOffset in the
    // Spin enum.
    const int mult = row, offset = row + 4;  // Spin order: multipliers, then offsets
    m_rowLabels[row][0] = new wxStaticText(this, wxID_ANY, kTintRowNames[row]);
    m_rowLabels[row][1] = new wxStaticText(this, wxID_ANY, "%");
    m_rowLabels[row][2] = new wxStaticText(this, wxID_ANY, "+");
    for (int which : {mult, offset}) {
      m_edits[which] = new wxTextCtrl(this, kEditIds[which], wxEmptyString, wxDefaultPosition, wxSize(64, -1),
                                      wxTE_PROCESS_ENTER | wxTE_RIGHT);
      m_spins[which] = new wxSpinButton(this, kSpinIds[which], wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
      // The panel places the spin's position itself.
      m_spins[which]->SetRange(-20000, 20000);
      auto* pair = new wxBoxSizer(wxHORIZONTAL);
      pair->Add(m_edits[which], 1, wxALIGN_CENTER_VERTICAL);
      pair->Add(m_spins[which], 0, wxALIGN_CENTER_VERTICAL);
      grid->Add(which == mult ? m_rowLabels[row][0] : m_rowLabels[row][2], 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
      grid->Add(pair, 0, wxEXPAND);
      // The grid has three columns, so each half of a channel must add exactly three cells; the
      // offset half fills its last one with a spacer.
      if (which == mult) grid->Add(m_rowLabels[row][1], 0, wxALIGN_CENTER_VERTICAL);
      else grid->AddSpacer(0);
      m_edits[which]->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ApplyChanges(true); });
      m_edits[which]->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        // The text control still needs the focus event for its own handling, so it is passed on
        // before the value is applied.
        e.Skip();
        ApplyChanges(true);
      });
      m_spins[which]->Bind(wxEVT_SPIN_UP, [this, which](wxSpinEvent& e) {
        // The veto stops the button from moving its own position. It stays at 0, so it never runs
        // into an end of its range, and the real value is kept in m_values.
        e.Veto();
        OnSpin(which, 1);
      });
      m_spins[which]->Bind(wxEVT_SPIN_DOWN, [this, which](wxSpinEvent& e) {
        e.Veto();
        OnSpin(which, -1);
      });
    }
  }
  auto* alphaRow = new wxBoxSizer(wxHORIZONTAL);
  alphaRow->Add(new wxStaticText(this, wxID_ANY, "Alpha:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  alphaRow->Add(m_alphaMode, 1);
  m_keySigns.Create(this, alphaRow);
  auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
  colourRow->Add(new wxStaticText(this, wxID_ANY, "Color:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  colourRow->Add(m_colourMode, 1, wxRIGHT, 4);
  colourRow->Add(m_tint, 0);
  auto* blendRow = new wxBoxSizer(wxHORIZONTAL);
  m_blendLabel = new wxStaticText(this, 1213, "Blend:");
  blendRow->Add(m_blendLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  blendRow->Add(m_blend, 1);
  top->Add(alphaRow, 0, wxEXPAND | wxALL, 4);
  top->Add(colourRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  top->Add(grid, 0, wxALL, 4);
  top->Add(blendRow, 0, wxEXPAND | wxALL, 4);
  SetSizer(top);

  m_alphaMode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (m_bFilling || !ReadEdits()) return;
    ChooseAlphaMode(m_values, m_alphaMode->GetSelection());
    // The boxes must show the chosen values before ApplyChanges runs, because that reads the boxes
    // again. Without this step the old text would overwrite the choice.
    LoadControls();
    ApplyChanges(true);
  });
  m_colourMode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (m_bFilling || !ReadEdits()) return;
    ChooseColourMode(m_values, m_colourMode->GetSelection());
    LoadControls();
    ApplyChanges(true);
  });
  m_blend->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    // No ReadEdits is needed here: ApplyChanges calls it, and it picks up the blend selection as
    // well.
    if (m_bFilling) return;
    ApplyChanges(true);
  });
  m_tint->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_bFilling || !ReadEdits()) return;
    ChooseTint(m_values, m_tint->GetColor());
    LoadControls();
    ApplyChanges(true);
  });
  RefreshPanel();
}

std::vector<CSymbolObj*> CColorXformPage::Objects() {
  return transform_panel::Placed(page_edit::SelectedObjects(GetMovie()));
}

void CColorXformPage::RefreshPanel() {
  // A refresh that comes before the controls are created has nothing to fill.
  if (!m_alphaMode) return;
  PanelFillGuard guard(m_bFilling);
  const std::vector<CSymbolObj*> objects = Objects();
  // Without an object the controls keep their last values.
  if (!objects.empty()) {
    CColorTransform cx;
    objects.front()->GetDisplayColorTransform(cx);
    // m_values is passed as it stands, not reset, because Load uses its present modes to choose
    // between modes that fit the same numbers.
    Load(m_values, cx, objects.front()->GetDisplayBlendMode());
  }
  LoadControls();
}

// Shows m_values without writing to any object. The selection is asked for again only to decide
// what is enabled and which key signs and colour to show; with nothing selected, the values stay
// visible but disabled.
void CColorXformPage::LoadControls() {
  PanelFillGuard guard(m_bFilling);
  const std::vector<CSymbolObj*> objects = Objects();
  CSymbolObj* current = objects.empty() ? nullptr : objects.front();
  const page_edit::KeyState key = page_edit::KeyStateOf(current);
  const bool any = tint_panel::CanEdit(current);
  CDorvoDoc* doc = GetMovie();
  const bool blendAllowed = any && key.onTimeline && doc && doc->GetDocObj() && doc->GetDocObj()->GetSwfVersion() > 7;
  m_keySigns.Show(key);
  const wxColour valueColour = KeyValueColour(key);
  m_alphaMode->SetSelection(m_values.alphaMode);
  m_colourMode->SetSelection(m_values.colourMode);
  m_blend->SetSelection(m_values.blendIndex);
  m_alphaMode->Enable(any);
  m_colourMode->Enable(any);
  m_blend->Enable(blendAllowed);
  m_blendLabel->Enable(blendAllowed);
  for (int s = 0; s < kSpinCount; ++s) {
    // ChangeValue, unlike SetValue, sends no text event.
    m_edits[s]->ChangeValue(wxString::Format("%d", SpinValue(m_values, s)));
    m_spins[s]->SetValue(0);
    m_edits[s]->Enable(any);
    m_edits[s]->SetForegroundColour(valueColour);
    m_edits[s]->Refresh();
    m_spins[s]->Enable(any);
  }
  // Alpha row by its mode: hidden, the multiplier only, or both terms.
  const bool alphaMult = m_values.alphaMode >= 2, alphaOffset = m_values.alphaMode == 3;
  m_rowLabels[0][0]->Show(alphaMult);
  m_rowLabels[0][1]->Show(alphaMult);
  m_edits[kAlphaMult]->Show(alphaMult);
  m_spins[kAlphaMult]->Show(alphaMult);
  m_rowLabels[0][2]->Show(alphaOffset);
  m_edits[kAlphaOffset]->Show(alphaOffset);
  m_spins[kAlphaOffset]->Show(alphaOffset);
  // Colour rows: the tint colour in "Custom", the six terms in "Advanced".
  const bool terms = m_values.colourMode == 4;
  for (int row = 1; row < 4; ++row) {
    for (wxStaticText* label : m_rowLabels[row]) label->Show(terms);
    for (int s : {row, row + 4}) {
      m_edits[s]->Show(terms);
      m_spins[s]->Show(terms);
    }
  }
  m_tint->Show(m_values.colourMode == 3);
  if (m_values.colourMode == 3) m_tint->SetColor(TintColourOf(m_values));
  m_tint->Enable(any);
  Layout();
}

// Reads every box, hidden ones included, since those still hold the values LoadControls put there.
// It stops at the first bad one and gives that box its last value back; boxes before it have
// already been stored.
bool CColorXformPage::ReadEdits() {
  for (int s = 0; s < kSpinCount; ++s) {
    long v = 0;
    // Empty text fails the conversion too. The explicit limits matter where long is wider than
    // int, as the value is narrowed below.
    if (!m_edits[s]->GetValue().Trim().Trim(false).ToLong(&v) || v < INT32_MIN || v > INT32_MAX) {
      AfxMessageBox(CString(u"Enter an integer."), MB_OK | MB_ICONEXCLAMATION);
      m_edits[s]->ChangeValue(wxString::Format("%d", SpinValue(m_values, s)));
      return false;
    }
    SpinValue(m_values, s) = int(v);
  }
  // A list without a selection returns -1, which becomes 0, "Normal".
  m_values.blendIndex = std::max(0, m_blend->GetSelection());
  return true;
}

// Reads the boxes first, so that a number typed but not yet applied is what the click counts from.
void CColorXformPage::OnSpin(int spin, int delta) {
  if (m_bFilling || spin < 0 || spin >= kSpinCount || !ReadEdits()) return;
  const Range r = SpinRange(m_values, spin);
  int& v = SpinValue(m_values, spin);
  // The sum is made in long long: 2147483647 plus 1 would overflow an int, but here it is simply
  // cut to the upper limit.
  v = int(std::min<long long>(std::max<long long>(static_cast<long long>(v) + delta, r.low), r.high));
  LoadControls();
  // A run of clicks on one spin is one undo step.
  const bool record = spin != m_lastSpin;
  tint_panel::Apply(GetMovie(), Objects(), m_values, record);
  m_lastSpin = spin;
}

// Applies what the controls hold. A call that changes nothing leaves m_lastSpin alone, so a box
// that loses focus unchanged does not end a run of spin clicks.
void CColorXformPage::ApplyChanges(bool recordUndo) {
  if (m_bFilling) return;
  // Between two keys the frame's values are computed, not stored, and the
  // symbol editor's symbol has no colours of its own: what was typed gives
  // way.
  const std::vector<CSymbolObj*> objects = Objects();
  if (!objects.empty() && !tint_panel::CanEdit(objects.front())) {
    RefreshPanel();
    return;
  }
  if (!ReadEdits()) return;
  // A typed value or a choice ends a run of spin clicks.
  if (tint_panel::Apply(GetMovie(), Objects(), m_values, recordUndo)) m_lastSpin = -1;
}
