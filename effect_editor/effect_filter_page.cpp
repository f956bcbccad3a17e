#include "effect_editor/effect_filter_page.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

#include "controls/menu_utils.h"
#include "effect_editor/effect_settings_panel.h"
#include "effects/effect_base.h"
#include "effects/effect_settings.h"
#include "imaging/filter_list.h"
#include "imaging/filter_properties.h"
#include "platform/resources.h"
#include "properties/filters/filter_rows.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/wx_convert.h"

namespace {

// Row names hold no dot but the one before a value row's own name: the
// grid reads a dot as the step from a row to one under it.
wxString RowName(int index, int id = 0) {
  return id ? wxString::Format("f%d_%d", index, id) : wxString::Format("f%d", index);
}

wxString ValueRowName(int index, int id, bool end) { return RowName(index, id) + (end ? ".e" : ".s"); }

}  // namespace

bool CEffectFilterPage::ParseRowName(const wxString& name, int& index, int& id, bool& end) {
  index = -1;
  id = 0;
  end = true;
  if (!name.StartsWith("f")) return false;
  wxString rest = name.Mid(1);
  const int dot = rest.Find('.');
  if (dot != wxNOT_FOUND) {
    const wxString side = rest.Mid(size_t(dot) + 1);
    if (side != "s" && side != "e") return false;
    end = side == "e";
    rest = rest.Left(size_t(dot));
  }
  const int bar = rest.Find('_');
  long i = 0, p = 0;
  if (!rest.Left(bar == wxNOT_FOUND ? rest.length() : size_t(bar)).ToLong(&i) || i < 0) return false;
  if (bar != wxNOT_FOUND && (!rest.Mid(size_t(bar) + 1).ToLong(&p) || p <= 0)) return false;
  if (bar == wxNOT_FOUND && dot != wxNOT_FOUND) return false;
  index = int(i);
  id = int(p);
  return true;
}

CEffectFilterPage::CEffectFilterPage(wxWindow* parent, CEffectSettingsPanel& owner)
    : wxPanel(parent, wxID_ANY), m_owner(owner) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_insert = new wxButton(this, kInsertId, "Insert", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_delete = new wxButton(this, kDeleteId, "Delete", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_up = new wxButton(this, kUpId, "Up", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_down = new wxButton(this, kDownId, "Down", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  filter_rows::SetListButtonTips(m_insert, m_delete, m_up, m_down);
  for (wxButton* b : {m_insert, m_delete, m_up, m_down}) buttons->Add(b, 0, wxRIGHT, 2);
  m_note = new wxStaticText(this, kSwfNoteId, "Only supported in SWF8 or greater");
  m_grid = new wxPropertyGrid(this, kListId, wxDefaultPosition, wxDefaultSize,
                              wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(buttons, 0, wxALL, 2);
  s->Add(m_note, 0, wxALL, 4);
  s->Add(m_grid, 1, wxEXPAND);
  SetSizer(s);
  m_note->Hide();

  m_insert->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowInsertMenu(); });
  m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_owner.DeleteFilter(GetSelectedFilter()); });
  m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const int i = GetSelectedFilter();
    if (m_owner.MoveFilter(i, -1)) SelectFilter(i - 1);
  });
  m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const int i = GetSelectedFilter();
    if (m_owner.MoveFilter(i, 1)) SelectFilter(i + 1);
  });
  m_grid->Bind(wxEVT_PG_CHANGED, &CEffectFilterPage::OnChanged, this);
  m_grid->Bind(wxEVT_PG_SELECTED, [this](wxPropertyGridEvent&) {
    if (!m_filling) UpdateButtons();
  });
}

wxMenu* CEffectFilterPage::BuildInsertMenu() const { return filter_rows::BuildInsertMenu(false); }

void CEffectFilterPage::ShowInsertMenu() {
  std::unique_ptr<wxMenu> menu(BuildInsertMenu());
  const int chosen = TrackMenuAtPoint(menu.get(), m_insert->GetPosition() + wxPoint(0, m_insert->GetSize().y), this, 0);
  // The new filter's rows become the selected ones.
  if (chosen > 0 && m_owner.InsertFilter(int(CommandFromWxId(chosen)))) SelectFilter(m_count - 1);
}

int CEffectFilterPage::GetSelectedFilter() const {
  wxPGProperty* p = m_grid->GetSelection();
  int index = -1, id = 0;
  bool end = true;
  if (!p || !ParseRowName(p->GetName(), index, id, end) || index >= m_count) return -1;
  return index;
}

void CEffectFilterPage::SelectFilter(int index) {
  if (wxPGProperty* p = m_grid->GetPropertyByName(RowName(index))) m_grid->SelectProperty(p, false);
  UpdateButtons();
}

void CEffectFilterPage::UpdateButtons() {
  const bool on = m_grid->IsShown() && m_grid->IsEnabled();
  const int selected = on ? GetSelectedFilter() : -1;
  m_insert->Enable(on && m_count < CFilterList::kMaxFilters);
  m_delete->Enable(selected >= 0);
  m_up->Enable(selected > 0);
  m_down->Enable(selected >= 0 && selected + 1 < m_count);
}

void CEffectFilterPage::Fill(const CEffectBase& effect, bool filtersWork) {
  m_filling = true;
  wxPGProperty* selected = m_grid->GetSelection();
  const wxString keep = selected ? selected->GetName() : wxString();
  m_grid->Freeze();
  m_grid->Clear();
  m_count = EffectFilterCount(effect);
  const bool start = HasStartFilterList(effect);
  for (int i = 0; i < m_count; ++i) {
    const CFilter* f = EffectFilterAt(effect, true, i);
    if (!f) continue;
    const CFilter* atStart = start ? EffectFilterAt(effect, false, i) : nullptr;
    wxPGProperty* group = m_grid->Append(new wxPropertyCategory(ToWx(GetFilterDisplayName(*f)), RowName(i)));
    for (int k = 0; k < GetFilterPropertyCount(*f); ++k) {
      const int id = GetFilterPropertyId(*f, k);
      const wxString label = ToWx(LoadString(UINT(id)));
      // Without a start (or with a start filter of another kind) only the
      // end's value is there to edit.
      if (!atStart || atStart->GetKind() != f->GetKind()) {
        m_grid->AppendIn(group, filter_rows::MakeRow(label, ValueRowName(i, id, true), GetFilterProperty(*f, id)));
        continue;
      }
      wxPGProperty* both = m_grid->AppendIn(group, new wxStringProperty(label, RowName(i, id), "<composed>"));
      // A row under a property is named with its parent's name before its
      // own: "s" and "e" give the value rows' names.
      m_grid->AppendIn(both, filter_rows::MakeRow("Start", "s", GetFilterProperty(*atStart, id)));
      m_grid->AppendIn(both, filter_rows::MakeRow("End", "e", GetFilterProperty(*f, id)));
      // The pair is edited in its own rows.
      m_grid->SetPropertyReadOnly(both, true, wxPG_DONT_RECURSE);
    }
  }
  if (wxPGProperty* p = keep.empty() ? nullptr : m_grid->GetPropertyByName(keep)) m_grid->SelectProperty(p, false);
  m_grid->Thaw();
  // Below SWF 8 the list gives way to the note.
  m_grid->Show(filtersWork);
  m_note->Show(!filtersWork);
  Layout();
  m_filling = false;
  UpdateButtons();
}

void CEffectFilterPage::OnChanged(wxPropertyGridEvent& event) {
  wxPGProperty* p = event.GetProperty();
  int index = -1, id = 0;
  bool end = true;
  const CEffectBase* effect = m_owner.GetEffect();
  // The pair's own row reports its rows' change too: only a value row is
  // read.
  if (m_filling || !p || p->GetChildCount() > 0 || !effect || !ParseRowName(p->GetName(), index, id, end) || !id) return;
  const CFilter* filter = EffectFilterAt(*effect, end, index);
  SFilterValue value;
  const bool fits = filter && filter_rows::ReadRow(p->GetValue(), GetFilterProperty(*filter, id), value);
  // The rows are built again once the grid's own event has been handled;
  // a value that does not fit shows the filter's own value again.
  CallAfter([this, end, index, id, value, fits] {
    if (!fits || !m_owner.SetFilterValue(end, index, id, value)) m_owner.RefreshFilterPage();
  });
}
