/*
 * Builds the Guides panel's controls and keeps them in step with the main frame's commands and the
 * movie's root object. Ticking a box goes through RunCommand, which has the frame execute the
 * command and then refills the panel from the states the commands report. The spacing, tolerance,
 * colour and position controls go through ApplyChanges, which reads them together and writes them
 * to the root if something differs. RefreshPanel moves data the other way, under m_bFilling, which
 * makes the handlers return early. OnCreatePanel has to run first, since it makes the windows the
 * other methods use.
 */
#include "dialogs/guides_panel.h"

#include <cmath>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/color_menu.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/util/script_text.h"
#include "platform/command.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/mti_frame.h"

namespace {

// Indexed like kBoxCommands and m_boxes: entry 0 is the rulers box, 1 to 3 belong to the guides, 4
// and 5 to the grid, 6 and 7 to snapping. OnCreatePanel places the boxes by these numbers, so the
// three lists have to be reordered together.
const char* const kGuideBoxTexts[] = {"Ruler", "Show", "Lock", "Snap", "Show", "Snap", "Snap to object handles",
                                 "Snap to pixels"};
// In the order of kPresets, because the chosen line's index is used directly to look up the
// pixels: index 3, "12 - Distant", is kPresets[3] = 12.
const char* const kGuidePresetTexts[] = {" 1 - Very Close", " 3 - Close", " 6 - Normal", "12 - Distant",
                                    "24 - Very Distant"};

// Writes a '.' whatever the locale, as ToCDouble in ApplyChanges reads it back: 7.5 becomes "7.5",
// not "7,5".
wxString GuideNumber(double v) { return wxString::FromCDouble(v); }

}  // namespace

CCmdTarget* CGuidePage::Frame() const {
  // The main frame, also while the panel floats in a window of its own.
  if (auto* t = dynamic_cast<CCmdTarget*>(AfxGetMainWnd())) return t;
  return dynamic_cast<CCmdTarget*>(wxGetTopLevelParent(const_cast<CGuidePage*>(this)));
}

CFlatCheckBox* CGuidePage::GetBox(UINT command) const {
  for (size_t i = 0; i < std::size(kBoxCommands); ++i)
    if (kBoxCommands[i] == command) return m_boxes[i];
  return nullptr;
}

void CGuidePage::OnCreatePanel() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // Makes box i for the command at the same index. RefreshPanel uses the eight pointers without a
  // null check, so each index from 0 to 7 has to be passed here once before it runs.
  auto box = [this](size_t i, wxWindow* parent) {
    // Command ids lie above what a window id may be.
    m_boxes[i] = new CFlatCheckBox(parent, wxID_ANY, kGuideBoxTexts[i]);
    m_boxes[i]->Bind(wxEVT_CHECKBOX, [this, c = kBoxCommands[i]](wxCommandEvent&) { RunCommand(c); });
    return m_boxes[i];
  };
  auto edit = [](wxWindow* parent, int id) {
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(48, -1), wxTE_PROCESS_ENTER);
  };
  auto label = [](wxWindow* parent, const char* text) { return new wxStaticText(parent, wxID_ANY, text); };

  top->Add(box(0, this), 0, wxALL, 4);

  // Guides.
  auto* guides = new wxStaticBoxSizer(wxVERTICAL, this, " Guides ");
  wxWindow* g = guides->GetStaticBox();
  auto* gRow = new wxBoxSizer(wxHORIZONTAL);
  gRow->Add(box(1, g), 0, wxRIGHT, 6);
  gRow->Add(box(2, g), 0, wxRIGHT, 6);
  gRow->Add(box(3, g), 0, wxRIGHT, 6);
  guides->Add(gRow, 0, wxALL, 2);
  auto* gRow2 = new wxBoxSizer(wxHORIZONTAL);
  m_guideColour = new CColorMenuButton(g, kIdGuideColour, false, false);
  m_guideColour->SetToolTip("Guides color");
  m_clear = new wxButton(g, wxID_ANY, "Clear", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  wxButton* clear = m_clear;
  clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunCommand(kClearCommand); });
  gRow2->Add(m_guideColour, 0, wxRIGHT, 6);
  gRow2->Add(clear, 0);
  guides->Add(gRow2, 0, wxALL, 2);
  top->Add(guides, 0, wxEXPAND | wxALL, 4);

  // Grids.
  auto* grids = new wxStaticBoxSizer(wxVERTICAL, this, " Grids ");
  wxWindow* r = grids->GetStaticBox();
  auto* rRow = new wxBoxSizer(wxHORIZONTAL);
  rRow->Add(box(4, r), 0, wxRIGHT, 6);
  rRow->Add(box(5, r), 0, wxRIGHT, 6);
  m_gridColour = new CColorMenuButton(r, kIdGridColour, false, false);
  m_gridColour->SetToolTip("Grid color");
  rRow->Add(m_gridColour, 0);
  grids->Add(rRow, 0, wxALL, 2);
  auto* rRow2 = new wxBoxSizer(wxHORIZONTAL);
  m_gridH = edit(r, kIdGridH);
  m_gridV = edit(r, kIdGridV);
  rRow2->Add(label(r, "H:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  rRow2->Add(m_gridH, 0, wxRIGHT, 6);
  rRow2->Add(label(r, "V:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  rRow2->Add(m_gridV, 0, wxRIGHT, 6);
  rRow2->Add(label(r, "Pos"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  m_gridPosition = new wxChoice(r, kIdGridPosition);
  m_gridPosition->Append("Below objects");
  m_gridPosition->Append("Above objects");
  m_gridPosition->SetToolTip("Place gridlines above or below objects on the stage");
  rRow2->Add(m_gridPosition, 0);
  grids->Add(rRow2, 0, wxALL, 2);
  top->Add(grids, 0, wxEXPAND | wxALL, 4);

  // Snapping.
  auto* snap = new wxStaticBoxSizer(wxVERTICAL, this, " Snap ");
  wxWindow* s = snap->GetStaticBox();
  auto* sRow = new wxBoxSizer(wxHORIZONTAL);
  m_tolerance = edit(s, kIdTolerance);
  m_presets = new wxChoice(s, kIdTolerancePresets);
  for (const char* t : kGuidePresetTexts) m_presets->Append(t);
  sRow->Add(label(s, "Tolerance"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  sRow->Add(m_tolerance, 0, wxRIGHT, 2);
  sRow->Add(m_presets, 0, wxRIGHT, 4);
  sRow->Add(label(s, "pixels"), 0, wxALIGN_CENTER_VERTICAL);
  snap->Add(sRow, 0, wxALL, 2);
  snap->Add(box(6, s), 0, wxALL, 2);
  snap->Add(box(7, s), 0, wxALL, 2);
  top->Add(snap, 0, wxEXPAND | wxALL, 4);
  SetSizer(top);

  for (wxTextCtrl* e : {m_gridH, m_gridV, m_tolerance}) {
    e->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ApplyChanges(true); });
    e->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& ev) {
      // Skip lets the text control do its own focus handling as well, which wxWidgets requires of
      // focus handlers.
      ev.Skip();
      ApplyChanges(true);
    });
  }
  for (CColorMenuButton* c : {m_gridColour, m_guideColour})
    c->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyChanges(true); });
  m_gridPosition->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyChanges(true); });
  m_presets->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChoosePreset(m_presets->GetSelection()); });
  RefreshPanel();
}

void CGuidePage::RunCommand(UINT command) {
  if (m_bFilling) return;
  // The frame's command toggles the setting; the box shows the result.
  if (CCmdTarget* frame = Frame()) frame->ExecuteCommand(command);
  // The refill also puts the box back when the command had no handler, since the click has already
  // changed its tick.
  RefreshPanel();
}

void CGuidePage::RefreshPanel() {
  if (!m_gridH) return;
  PanelFillGuard guard(m_bFilling);
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  CCmdTarget* frame = Frame();
  // Each box shows its command's state as the View menu does; a command
  // nobody handles leaves its box disabled.
  for (size_t i = 0; i < std::size(kBoxCommands); ++i) {
    CCmdUIState state(kBoxCommands[i]);
    // A box is enabled unless the command's handler said otherwise, and ticked for a check state
    // of exactly 1; another value shows as unticked.
    const bool handled = frame && state.DoUpdate(frame, true);
    m_boxes[i]->Enable(handled && state.enabled.value_or(true));
    m_boxes[i]->SetValue(handled && state.check.value_or(0) == 1);
  }
  {
    CCmdUIState state(kClearCommand);
    m_clear->Enable(frame && state.DoUpdate(frame, true) && state.enabled.value_or(true));
  }
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_gridH, m_gridV, m_tolerance, m_presets, m_gridColour,
                                                      m_guideColour, m_gridPosition})
    w->Enable(root != nullptr);
  if (!root) {
    m_gridPosition->SetSelection(wxNOT_FOUND);
    return;
  }
  double h = 0, v = 0;
  root->GetGridSpacing(h, v);
  m_gridH->ChangeValue(GuideNumber(h));
  m_gridV->ChangeValue(GuideNumber(v));
  m_tolerance->ChangeValue(GuideNumber(root->GetSnapTolerance()));
  // A tolerance of 12 selects index 3; one of 5 matches no preset and leaves the list without a
  // choice.
  int preset = wxNOT_FOUND;
  for (size_t i = 0; i < std::size(kPresets); ++i)
    if (root->GetSnapTolerance() == kPresets[i]) preset = int(i);
  m_presets->SetSelection(preset);
  m_gridColour->SetColor(root->GetGridColor());
  m_guideColour->SetColor(root->GetGuideColor());
  m_gridPosition->SetSelection(root->GetGridPosition() == 1 ? 1 : 0);
  // From here ApplyChanges may read the controls; before the first fill their empty fields would
  // be taken for input.
  m_loaded = true;
}

void CGuidePage::ChoosePreset(int index) {
  if (m_bFilling || index < 0 || index >= int(std::size(kPresets))) return;
  CDorvoDoc* doc = GetMovie();
  if (!doc || !doc->GetDocObj()) return;
  // A preset takes effect at once, without an undo step.
  DocUpdateScope scope(doc);
  doc->GetDocObj()->SetSnapTolerance(kPresets[index]);
  doc->GetDocObj()->UpdateAllViews();
  // Keeps the field equal to the movie's tolerance, so that a later ApplyChanges on losing focus
  // sees no difference in it and records no undo step for it.
  m_tolerance->ChangeValue(GuideNumber(kPresets[index]));
}

void CGuidePage::ApplyChanges(bool recordUndo) {
  if (m_bFilling || !m_loaded) return;
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root) return;
  double h = 0, v = 0;
  // The spacings are parsed strictly: an empty field, trailing text such as "18px" or an infinite
  // value brings up the message, and the refill then replaces what was typed with the movie's
  // values.
  if (!m_gridH->GetValue().ToCDouble(&h) || !m_gridV->GetValue().ToCDouble(&v) || !std::isfinite(h) ||
      !std::isfinite(v)) {
    AfxMessageBox(CString(u"Enter a number."), MB_OK | MB_ICONEXCLAMATION);
    RefreshPanel();
    return;
  }
  // The tolerance is treated leniently: a result of 0, or one that is not finite, becomes 6
  // without a message.
  double t = ParseNumber(CString::FromUtf8(m_tolerance->GetValue().utf8_string()));
  if (t == 0 || !std::isfinite(t)) t = 6;
  const CColor gridColour(m_gridColour->GetColor().GetRed(), m_gridColour->GetColor().GetGreen(),
                          m_gridColour->GetColor().GetBlue(), 255);
  const CColor guideColour(m_guideColour->GetColor().GetRed(), m_guideColour->GetColor().GetGreen(),
                           m_guideColour->GetColor().GetBlue(), 255);
  const int position = m_gridPosition->GetSelection() == 1 ? 1 : 0;
  double oldH = 0, oldV = 0;
  root->GetGridSpacing(oldH, oldV);
  // Compares red, green and blue; a COLORREF carries no alpha, so a stored colour that differs in
  // alpha alone counts as unchanged.
  auto rgb = [](const CColor& c) { return c.GetCOLORREF(); };
  // This runs whenever a field loses focus, so without the test merely tabbing through the panel
  // would add undo steps.
  if (oldH == h && oldV == v && root->GetSnapTolerance() == t && rgb(root->GetGridColor()) == rgb(gridColour) &&
      rgb(root->GetGuideColor()) == rgb(guideColour) && root->GetGridPosition() == position) {
    // Nothing changed; a tolerance typed as 0 shows what is kept.
    m_tolerance->ChangeValue(GuideNumber(t));
    return;
  }
  {
    DocUpdateScope scope(doc);
    CWaitCursor wait;
    // Recorded while the root still holds the old values, before the setters below run.
    if (recordUndo) root->RecordCommandState(CString(u"Change guides"));
    root->SetGridSpacing(h, v);
    root->SetSnapTolerance(t);
    root->SetGridColor(gridColour);
    root->SetGuideColor(guideColour);
    root->SetGridPosition(position);
    root->UpdateAllViews();
  }
  RefreshPanel();
}
