#include "effect_editor/effect_filter_page.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/variant.h>

#include <algorithm>
#include <memory>

#include "controls/menu_utils.h"
#include "effect_editor/effect_settings_panel.h"
#include "effects/effect_base.h"
#include "effects/effect_settings.h"
#include "imaging/filter_list.h"
#include "platform/resources.h"
#include "properties/filters/filter_rows.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/wx_convert.h"

namespace {

using T = EFilterValueType;

// Rows, matrices and gradients are longer texts than one number.
int FieldWidth(const SFilterValue& v) {
  return v.type == T::kFloatRow || v.type == T::kFloatMatrix || v.type == T::kGradient ? 150 : 64;
}

wxColour ColourOfArgb(DWORD argb) {
  return wxColour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

DWORD ArgbOf(const wxColour& c) {
  return DWORD(c.Alpha()) << 24 | DWORD(c.Red()) << 16 | DWORD(c.Green()) << 8 | DWORD(c.Blue());
}

}  // namespace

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
  m_list = new wxScrolledWindow(this, kListId, wxDefaultPosition, wxDefaultSize,
                                wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL);
  m_list->SetScrollRate(8, 8);
  m_list->SetSizer(new wxBoxSizer(wxVERTICAL));
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(buttons, 0, wxALL, 2);
  s->Add(m_note, 0, wxALL, 4);
  s->Add(m_list, 1, wxEXPAND);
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
}

wxMenu* CEffectFilterPage::BuildInsertMenu() const { return filter_rows::BuildInsertMenu(false); }

void CEffectFilterPage::ShowInsertMenu() {
  std::unique_ptr<wxMenu> menu(BuildInsertMenu());
  const int chosen = TrackMenuAtPoint(menu.get(), m_insert->GetPosition() + wxPoint(0, m_insert->GetSize().y), this, 0);
  // The new filter becomes the selected one.
  if (chosen > 0 && m_owner.InsertFilter(int(CommandFromWxId(chosen)))) SelectFilter(m_count - 1);
}

int CEffectFilterPage::GetSelectedFilter() const {
  return m_selected >= 0 && m_selected < m_count ? m_selected : -1;
}

void CEffectFilterPage::SelectFilter(int index) {
  m_selected = index >= 0 && index < m_count ? index : -1;
  ShowSelection();
  UpdateButtons();
}

wxWindow* CEffectFilterPage::GetValueControl(int index, int id, bool end) const {
  for (const Cell& c : m_cells)
    if (c.index == index && c.id == id && c.end == end) return c.control;
  return nullptr;
}

wxString CEffectFilterPage::GetHeading(int index) const {
  return index >= 0 && index < int(m_groups.size()) && m_groups[size_t(index)].box
             ? m_groups[size_t(index)].box->GetLabel()
             : wxString();
}

void CEffectFilterPage::MakeVisible(wxWindow* control) {
  if (!control) return;
  int unitX = 1, unitY = 1, x = 0, y = 0;
  m_list->GetScrollPixelsPerUnit(&unitX, &unitY);
  m_list->GetViewStart(&x, &y);
  // The control sits in its filter's box: its place in the list is taken
  // from the screen.
  const wxRect r = control->GetScreenRect();
  const wxPoint origin = m_list->GetScreenPosition();
  const int at = r.y - origin.y;
  const wxSize client = m_list->GetClientSize();
  // The control's place in the unscrolled list.
  const int top = at + y * unitY;
  // Scrolled to, the control has room above it for its box's heading and
  // the column headings when it is in the first row.
  if (at < 0 || at + r.height > client.y) m_list->Scroll(-1, unitY > 0 ? std::max(0, top - 44) / unitY : 0);
}

void CEffectFilterPage::ShowSelection() {
  for (size_t i = 0; i < m_groups.size(); ++i) {
    wxStaticBox* box = m_groups[i].box;
    if (!box) continue;
    const wxFont normal = m_list->GetFont();
    wxFont font = normal;
    if (int(i) == m_selected) font.MakeBold();
    if (box->GetFont() == font) continue;
    box->SetFont(font);
    // Only the heading is bold: the box hands its font to the controls in
    // it.
    for (wxWindow* child : box->GetChildren()) child->SetFont(normal);
  }
  m_list->Layout();
}

void CEffectFilterPage::UpdateButtons() {
  const bool on = m_list->IsShown() && m_list->IsEnabled();
  const int selected = on ? GetSelectedFilter() : -1;
  m_insert->Enable(on && m_count < CFilterList::kMaxFilters);
  m_delete->Enable(selected >= 0);
  m_up->Enable(selected > 0);
  m_down->Enable(selected >= 0 && selected + 1 < m_count);
}

std::vector<int> CEffectFilterPage::ShapeOf(const CEffectBase& effect) const {
  std::vector<int> shape;
  const int count = EffectFilterCount(effect);
  const bool start = HasStartFilterList(effect);
  for (int i = 0; i < count; ++i) {
    const CFilter* f = EffectFilterAt(effect, true, i);
    const CFilter* atStart = start ? EffectFilterAt(effect, false, i) : nullptr;
    shape.push_back(f ? int(f->GetKind()) : -1);
    shape.push_back(f && atStart && atStart->GetKind() == f->GetKind() ? 1 : 0);
  }
  return shape;
}

void CEffectFilterPage::Build(const CEffectBase& effect) {
  m_list->Freeze();
  m_cells.clear();
  m_groups.clear();
  m_list->GetSizer()->Clear(true);
  m_list->DestroyChildren();
  wxSizer* top = m_list->GetSizer();
  for (int i = 0; i < m_count; ++i) {
    const CFilter* f = EffectFilterAt(effect, true, i);
    if (!f) {
      m_groups.push_back({});
      continue;
    }
    const bool both = m_shape[size_t(i) * 2 + 1] != 0;
    auto* group = new wxStaticBoxSizer(wxVERTICAL, m_list, ToWx(GetFilterDisplayName(*f)));
    top->Add(group, 0, wxEXPAND | wxALL, 4);
    wxStaticBox* box = group->GetStaticBox();
    m_groups.push_back({box, box->GetLabel()});
    // A click on the box selects its filter.
    box->Bind(wxEVT_LEFT_DOWN, [this, i](wxMouseEvent& event) {
      event.Skip();
      SelectFilter(i);
    });
    auto* table = new wxFlexGridSizer(both ? 3 : 2, 3, 4);
    group->Add(table, 0, wxALL, 4);
    // The heading row.
    table->AddSpacer(0);
    if (both) table->Add(new wxStaticText(box, wxID_ANY, "Start"), 0, wxALIGN_BOTTOM);
    table->Add(new wxStaticText(box, wxID_ANY, "End"), 0, wxALIGN_BOTTOM);
    for (int k = 0; k < GetFilterPropertyCount(*f); ++k) {
      const int id = GetFilterPropertyId(*f, k);
      const SFilterValue value = GetFilterProperty(*f, id);
      table->Add(new wxStaticText(box, wxID_ANY, ToWx(LoadString(UINT(id))) + ":"), 0, wxALIGN_CENTER_VERTICAL);
      for (bool end : {false, true}) {
        if (!end && !both) continue;
        Cell cell;
        cell.index = i;
        cell.id = id;
        cell.end = end;
        cell.value = value;
        const size_t at = m_cells.size();
        if (value.type == T::kColour) {
          // A colour button that also sets the colour's opacity.
          auto* picker = new wxColourPickerCtrl(box, wxID_ANY, ColourOfArgb(value.colour), wxDefaultPosition,
                                                wxSize(FieldWidth(value), -1),
                                                wxCLRP_DEFAULT_STYLE | wxCLRP_SHOW_ALPHA);
          picker->Bind(wxEVT_COLOURPICKER_CHANGED, [this, at](wxColourPickerEvent&) { Commit(m_cells[at]); });
          cell.control = picker;
        } else if (value.type == T::kBool) {
          auto* check = new wxCheckBox(box, wxID_ANY, wxString());
          check->Bind(wxEVT_CHECKBOX, [this, at](wxCommandEvent&) { Commit(m_cells[at]); });
          cell.control = check;
        } else {
          auto* field = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxSize(FieldWidth(value), -1),
                                       wxTE_PROCESS_ENTER | (FieldWidth(value) > 64 ? 0 : wxTE_RIGHT));
          field->Bind(wxEVT_TEXT_ENTER, [this, at](wxCommandEvent&) { Commit(m_cells[at]); });
          field->Bind(wxEVT_KILL_FOCUS, [this, at](wxFocusEvent& event) {
            event.Skip();
            if (!IsBeingDeleted() && at < m_cells.size()) Commit(m_cells[at]);
          });
          cell.control = field;
        }
        cell.control->SetName(wxString::Format("f%d_%d.%s", i, id, end ? "e" : "s"));
        // The focus in a filter's table selects the filter.
        cell.control->Bind(wxEVT_SET_FOCUS, [this, i](wxFocusEvent& event) {
          event.Skip();
          if (!m_filling && i != m_selected) SelectFilter(i);
        });
        table->Add(cell.control, 0, wxALIGN_CENTER_VERTICAL);
        m_cells.push_back(cell);
      }
    }
  }
  m_list->Thaw();
}

void CEffectFilterPage::PutValues(const CEffectBase& effect) {
  for (Cell& c : m_cells) {
    const CFilter* f = EffectFilterAt(effect, c.end, c.index);
    if (!f) continue;
    c.value = GetFilterProperty(*f, c.id);
    if (auto* check = dynamic_cast<wxCheckBox*>(c.control)) {
      check->SetValue(c.value.flag);
    } else if (auto* picker = dynamic_cast<wxColourPickerCtrl*>(c.control)) {
      picker->SetColour(ColourOfArgb(c.value.colour));
    } else if (auto* field = dynamic_cast<wxTextCtrl*>(c.control)) {
      const wxString text = filter_rows::RowText(c.value);
      if (field->GetValue() != text) field->ChangeValue(text);
    }
  }
  // The boxes' headings follow the filters' names.
  for (int i = 0; i < m_count && i < int(m_groups.size()); ++i) {
    const CFilter* f = EffectFilterAt(effect, true, i);
    if (f && m_groups[size_t(i)].box) m_groups[size_t(i)].box->SetLabel(ToWx(GetFilterDisplayName(*f)));
  }
}

void CEffectFilterPage::Fill(const CEffectBase& effect, bool filtersWork) {
  m_filling = true;
  m_count = EffectFilterCount(effect);
  std::vector<int> shape = ShapeOf(effect);
  if (!m_built || shape != m_shape) {
    m_shape = std::move(shape);
    Build(effect);
    m_built = true;
  }
  PutValues(effect);
  if (m_selected >= m_count) m_selected = m_count - 1;
  ShowSelection();
  // Below SWF 8 the filters give way to the note.
  m_list->Show(filtersWork);
  m_note->Show(!filtersWork);
  m_list->FitInside();
  Layout();
  m_filling = false;
  UpdateButtons();
}

void CEffectFilterPage::Commit(Cell& cell) {
  if (m_filling || !cell.control) return;
  wxVariant read;
  if (auto* check = dynamic_cast<wxCheckBox*>(cell.control)) {
    read = wxVariant(check->GetValue());
  } else if (auto* picker = dynamic_cast<wxColourPickerCtrl*>(cell.control)) {
    const DWORD argb = ArgbOf(picker->GetColour());
    if (argb == cell.value.colour) return;
    read = wxVariant(wxString::Format("%08X", unsigned(argb)));
  } else if (auto* field = dynamic_cast<wxTextCtrl*>(cell.control)) {
    const wxString text = field->GetValue();
    // A field left as it was shown changes nothing.
    if (text == filter_rows::RowText(cell.value)) return;
    if (cell.value.type == T::kDouble || cell.value.type == T::kFloat) {
      double d = 0;
      if (!text.Strip(wxString::both).ToCDouble(&d) && !text.Strip(wxString::both).ToDouble(&d)) {
        field->ChangeValue(filter_rows::RowText(cell.value));
        return;
      }
      read = wxVariant(d);
    } else if (cell.value.type == T::kWord16) {
      long l = 0;
      if (!text.Strip(wxString::both).ToLong(&l)) {
        field->ChangeValue(filter_rows::RowText(cell.value));
        return;
      }
      read = wxVariant(l);
    } else {
      read = wxVariant(text);
    }
  } else {
    return;
  }
  SFilterValue value;
  const bool fits = filter_rows::ReadRow(read, cell.value, value);
  const bool end = cell.end;
  const int index = cell.index, id = cell.id;
  // The panel applies after the control's own event has been handled; a
  // value that does not fit shows the filter's own value again.
  CallAfter([this, end, index, id, value, fits] {
    if (!fits || !m_owner.SetFilterValue(end, index, id, value)) m_owner.RefreshFilterPage();
  });
}
