// The button and group pages of the Object panel.
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "model/button_obj.h"
#include "properties/shape/shape_page.h"

namespace {

void ShowTriState(wxCheckBox* box, const Mixed<bool>& v) {
  box->Set3StateValue(!v.determined ? wxCHK_UNDETERMINED : v.value ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

}  // namespace

void CObjectPage::CreateButtonBox() {
  m_pButtonBox = new wxPanel(this, kButtonBox);
  auto* grid = new wxFlexGridSizer(2, 2, 8);
  struct Option {
    int id;
    const char* text;
    int edit;  // index in m_pButtonFlags
  };
  // Two columns, as the page lays them out: states left, display right.
  const Option options[] = {
      {kHasOver, "Has separate over state", 0},  {kTrackAsMenu, "Track as menu", 5},
      {kHasDown, "Has separate down state", 1},  {kShowAllStates, "Show all states", 4},
      {kHasHit, "Has separate hit state", 2},    {0, nullptr, -1},
      {kUseBoundingBox, "Use bounding box for hit-state", 3},
  };
  for (const Option& o : options) {
    if (!o.text) {
      grid->AddSpacer(1);
      continue;
    }
    auto* box = new wxCheckBox(m_pButtonBox, o.id, o.text, wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    m_pButtonFlags[o.edit] = box;
    grid->Add(box, 0, wxTOP, 4);
    const int index = o.edit;
    box->Bind(wxEVT_CHECKBOX, [this, index](wxCommandEvent&) {
      if (m_bFilling) return;
      // A click on an undetermined box sets it for every button.
      const bool on = m_pButtonFlags[index]->Get3StateValue() == wxCHK_CHECKED;
      ButtonPageEdits edits;
      Edit<bool>* fields[6] = {&edits.hasOver, &edits.hasDown, &edits.hasHit,
                               &edits.boundingBox, &edits.showAll, &edits.trackAsMenu};
      *fields[index] = on;
      if (!button_page::Apply(GetMovie(), button_page::Buttons(page_edit::SelectedObjects(GetMovie())), edits))
        RefreshPanel();
    });
  }
  m_pButtonBox->SetSizer(grid);
  m_pButtonBox->Hide();
}

void CObjectPage::RefreshButtonBox(const std::vector<CButtonObj*>& buttons) {
  const ButtonPageValues v = button_page::Read(buttons);
  const Mixed<bool>* values[6] = {&v.hasOver, &v.hasDown, &v.hasHit, &v.boundingBox, &v.showAll, &v.trackAsMenu};
  for (int i = 0; i < 6; ++i) {
    ShowTriState(m_pButtonFlags[i], *values[i]);
    m_pButtonFlags[i]->Enable(v.editable);
  }
  m_pButtonFlags[3]->Show(v.showBoundingBox);
  m_pButtonFlags[4]->Show(v.showShowAll);
  m_pButtonBox->Layout();
}

void CObjectPage::CreateGroupBox() {
  m_pGroupBox = new wxPanel(this, kGroupBox);
  auto* col = new wxBoxSizer(wxVERTICAL);
  m_pGroupTrack = new wxCheckBox(m_pGroupBox, kTrackAsMenu, "Track as menu", wxDefaultPosition, wxDefaultSize,
                                 wxCHK_3STATE);
  col->Add(m_pGroupTrack, 0, wxTOP, 4);
  m_pGroupTrack->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (m_bFilling) return;
    const bool on = m_pGroupTrack->Get3StateValue() == wxCHK_CHECKED;
    if (!group_page::Apply(GetMovie(), group_page::Groups(page_edit::SelectedObjects(GetMovie())), on))
      RefreshPanel();
  });
  m_pGroupBox->SetSizer(col);
  m_pGroupBox->Hide();
}

void CObjectPage::RefreshGroupBox(const std::vector<CSymbolObj*>& groups) {
  const GroupPageValues v = group_page::Read(groups);
  ShowTriState(m_pGroupTrack, v.trackAsMenu);
  m_pGroupTrack->Enable(v.trackEnabled);
}
