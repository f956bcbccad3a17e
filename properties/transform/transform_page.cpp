/*
 * Fills six text fields, a handle picker and a check box from the selected objects and turns what
 * the user does with them into edits. RefreshPanel reads the objects into m_values and writes the
 * controls; Commit compares a field with m_values and hands a single edit to
 * transform_panel::Apply. The handlers share m_bFilling, which drops events raised while the
 * controls are being filled. The first selected object decides whether a change is taken. Refused
 * or unreadable input ends in RefreshPanel, which puts the objects' values back.
 */
#include "properties/transform/transform_page.h"

#include <cmath>

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/handles_ctrl.h"
#include "model/symbol_obj.h"
#include "properties/key_signs.h"
#include "properties/page_values.h"

namespace {

const char* const kLabels[] = {"X:", "Y:", "Width %:", "Height %:", "Rotation:", "Skew:"};

// Maps a field number to its value. The array must keep the order of the Field enum, as must
// kLabels and the edits array in Commit: f = 3 is kScaleY, labelled "Height %:" and read from
// scaleY.
const Mixed<double>& FieldOf(const TransformValues& v, int f) {
  const Mixed<double>* all[] = {&v.x, &v.y, &v.scaleX, &v.scaleY, &v.rotation, &v.skew};
  return *all[f];
}

}  // namespace

void CTransformPage::OnCreatePanel() {
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  for (int f = 0; f < kFieldCount; ++f) {
    grid->Add(new wxStaticText(this, wxID_ANY, kLabels[f]), 0, wxALIGN_CENTER_VERTICAL);
    m_fields[f] = new wxTextCtrl(this, kFirstId + f, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    grid->Add(m_fields[f], 1, wxEXPAND);
    m_fields[f]->Bind(wxEVT_TEXT_ENTER, [this, f](wxCommandEvent&) { Commit(Field(f)); });
    // Leaving a field commits it as Enter does; e.Skip() lets the text control finish its own
    // focus handling.
    m_fields[f]->Bind(wxEVT_KILL_FOCUS, [this, f](wxFocusEvent& e) {
      Commit(Field(f));
      e.Skip();
    });
  }
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* signs = new wxBoxSizer(wxHORIZONTAL);
  signs->AddStretchSpacer();
  m_keySigns.Create(this, signs);
  s->Add(signs, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2);
  s->Add(grid, 0, wxEXPAND | wxALL, 4);
  // The transformation point: one of the nine handles of the bounds.
  auto* point = new wxBoxSizer(wxHORIZONTAL);
  point->Add(new wxStaticText(this, wxID_ANY, "Transformation point:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_handles = new CHandlesCtrl(this, 0);
  point->Add(m_handles, 0);
  s->Add(point, 0, wxALL, 4);
  m_together = new wxCheckBox(this, kIdMoveTogether, "Move together");
  m_together->SetToolTip("Move the transformation and reference points together");
  s->Add(m_together, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { SetTransformationPoint(e.GetInt()); }, CHandlesCtrl::kNotifyId);
  m_together->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { MoveTogether(m_together->GetValue()); });
  s->SetMinSize(wxSize(180, 250));
  SetSizer(s);
}

void CTransformPage::Commit(Field f) {
  if (m_bFilling) return;
  const std::vector<CSymbolObj*> objects = transform_panel::Placed(page_edit::SelectedObjects(GetMovie()));
  if (objects.empty()) return;
  // Between two keys the values are the frame's, and a locked object's are
  // its own: what was typed gives way.
  if (!transform_panel::CanEdit(objects.front())) {
    RefreshPanel();
    return;
  }
  double v = 0;
  // ToCDouble takes a point as the decimal sign whatever the locale and needs the whole text to be
  // a number. The "---" of an undetermined field fails here, so passing through one with the Tab
  // key edits nothing.
  if (!m_fields[f]->GetValue().ToCDouble(&v) || !std::isfinite(v)) {
    RefreshPanel();
    return;
  }
  // An undetermined field has no single value to compare with, so a number typed there goes on to
  // the objects.
  const Mixed<double>& now = FieldOf(m_values, f);
  if (now.determined && std::fabs(now.value - v) < 1e-9) return;
  TransformEdits e;
  // Same order as the Field enum, since f indexes it; the entries left alone stay unset and Apply
  // writes nothing for them.
  Edit<double>* edits[] = {&e.x, &e.y, &e.scaleX, &e.scaleY, &e.rotation, &e.skew};
  *edits[f] = v;
  transform_panel::Apply(GetMovie(), objects, e);
}

void CTransformPage::SetTransformationPoint(int handle) {
  if (m_bFilling) return;
  const std::vector<CSymbolObj*> objects = transform_panel::Placed(page_edit::SelectedObjects(GetMovie()));
  if (objects.empty() || !transform_panel::CanChangeHandle(objects.front())) return;
  // Stored ahead of the refresh below, which sets the check box from the stored choice.
  transform_panel::MoveTogetherChoice() = m_together->GetValue();
  transform_panel::PickHandle(GetMovie(), objects, handle, m_together->GetValue());
  RefreshPanel();
}

void CTransformPage::MoveTogether(bool on) {
  if (m_bFilling) return;
  // The choice is kept even when nothing is selected or the point may not be changed.
  transform_panel::MoveTogetherChoice() = on;
  const std::vector<CSymbolObj*> objects = transform_panel::Placed(page_edit::SelectedObjects(GetMovie()));
  // Turned on, each object's transformation point joins its reference
  // point.
  if (on && !objects.empty() && transform_panel::CanChangeHandle(objects.front()))
    transform_panel::MovePoints(GetMovie(), objects, 0);
  RefreshPanel();
}

void CTransformPage::RefreshPanel() {
  // Nothing to fill until OnCreatePanel has made the controls.
  if (!m_fields[0]) return;
  PanelFillGuard guard(m_bFilling);
  const std::vector<CSymbolObj*> objects = transform_panel::Placed(page_edit::SelectedObjects(GetMovie()));
  m_values = transform_panel::Read(objects);
  CSymbolObj* current = objects.empty() ? nullptr : objects.front();
  const page_edit::KeyState key = page_edit::KeyStateOf(current);
  const bool editable = transform_panel::CanEdit(current);
  m_keySigns.Show(key);
  const wxColour valueColour = KeyValueColour(key);
  for (int f = 0; f < kFieldCount; ++f) {
    const Mixed<double>& v = FieldOf(m_values, f);
    m_fields[f]->Enable(editable);
    m_fields[f]->SetForegroundColour(valueColour);
    // No objects leave the field blank, a shared 12.50 shows as 12.5, and differing values show as
    // dashes.
    m_fields[f]->ChangeValue(m_values.objectCount == 0 ? wxString()
                             : v.determined          ? wxString::Format("%g", v.value)
                                                     : wxString("---"));
    m_fields[f]->Refresh();
  }
  if (m_handles) {
    // A library item, and an object whose two points stand apart, start
    // with the points apart.
    const bool handles = current && transform_panel::CanChangeHandle(current);
    // The check box is set first because the handle lookup below takes its state.
    m_together->SetValue(transform_panel::MovesTogether(current));
    // handles is false without a current object, which keeps GetAssetName from being called on a
    // null pointer.
    m_together->Enable(handles && current->GetAssetName().IsEmpty());
    m_handles->SetSelection(transform_panel::ShownHandle(current, m_together->GetValue()));
    m_handles->Enable(handles);
  }
  Layout();
}
