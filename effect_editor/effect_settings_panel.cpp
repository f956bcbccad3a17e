#include "effect_editor/effect_settings_panel.h"

#include <cmath>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "effects/effect_base.h"
#include "effects/types/effect_factory.h"
#include "platform/resources.h"

namespace {

wxString ToWx(const CString& s) { return wxString::FromUTF8(s.ToUtf8().c_str()); }

CString FromWx(const wxString& s) { return CString::FromUtf8(std::string(s.utf8_str())); }

// Flags read as check boxes: the "_is..." and "_has..." variables and the
// easing's ease flags.
bool IsFlag(const CString& name) {
  const std::string n = name.ToUtf8();
  return n.rfind("_is", 0) == 0 || n.rfind("_has", 0) == 0 || n.rfind("_camerahas", 0) == 0 ||
         n.find(".ease") != std::string::npos;
}

}  // namespace

CEffectSettingsPanel::CEffectSettingsPanel(wxWindow* parent, wxWindowID id) : wxPanel(parent, id) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* browse = new wxBoxSizer(wxHORIZONTAL);
  browse->Add(new wxStaticText(this, wxID_ANY, "Add effect:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_browser = new wxChoice(this, wxID_ANY);
  for (const EffectTypeEntry& t : GetEffectTypeTable()) m_browser->Append(ToWx(LoadString(t.typeNameId)));
  browse->Add(m_browser, 1);
  top->Add(browse, 0, wxEXPAND | wxALL, 4);

  auto* general = new wxFlexGridSizer(2, 4, 4);
  general->AddGrowableCol(1);
  general->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
  m_name = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  general->Add(m_name, 1, wxEXPAND);
  general->Add(new wxStaticText(this, wxID_ANY, "Duration:"), 0, wxALIGN_CENTER_VERTICAL);
  m_duration = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                              15000, 10);
  general->Add(m_duration, 0);
  top->Add(general, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  m_startFromCurrent = new wxCheckBox(this, wxID_ANY, "Start from current state");
  m_resetAtStart = new wxCheckBox(this, wxID_ANY, "Reset at start");
  top->Add(m_startFromCurrent, 0, wxALL, 4);
  top->Add(m_resetAtStart, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
  m_pages = new wxNotebook(this, wxID_ANY);
  top->Add(m_pages, 1, wxEXPAND | wxALL, 4);
  SetSizer(top);

  m_browser->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
    const auto types = GetEffectTypeTable();
    if (e.GetSelection() >= 0 && size_t(e.GetSelection()) < types.size() && m_onAdd)
      m_onAdd(types[size_t(e.GetSelection())].typeNameId);
  });
  m_duration->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { ReadBack("Duration"); });
  m_name->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ReadBack("Name"); });
  m_startFromCurrent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadBack("Start from current state"); });
  m_resetAtStart->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadBack("Reset at start"); });
  Fill();
}

CEffectSettingsPanel::~CEffectSettingsPanel() = default;

void CEffectSettingsPanel::SetEffect(CEffectBase* effect) {
  m_effect = effect;
  Fill();
}

void CEffectSettingsPanel::Fill() {
  m_filling = true;
  m_pages->DeleteAllPages();
  m_grids.clear();
  m_model.clear();
  m_snapshot.reset();
  const bool any = m_effect != nullptr;
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_name, m_duration, m_startFromCurrent, m_resetAtStart})
    w->Enable(any);
  if (!m_effect) {
    m_filling = false;
    return;
  }
  m_snapshot = CloneEffect(*m_effect);
  const EffectSheetState state = FillSheetState(*m_effect);
  m_name->ChangeValue(ToWx(state.name));
  m_duration->SetValue(state.duration);
  m_duration->Enable(state.hasDuration);
  m_startFromCurrent->SetValue(state.startFromCurrent);
  m_resetAtStart->SetValue(state.resetAtStart);
  m_model = CopyToPages(*m_effect);
  for (const EffectSettingsPage& page : m_model) {
    auto* grid = new wxPropertyGrid(m_pages, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    for (const EffectPageValue& v : page.values) {
      const wxString label = ToWx(v.name);
      wxPGProperty* p = nullptr;
      if (v.kind == EffectVariable::kInteger && IsFlag(v.name)) {
        p = new wxBoolProperty(label, label, v.value != 0);
        p->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
      } else if (v.kind == EffectVariable::kInteger) {
        p = new wxIntProperty(label, label, long(v.value));
      } else {
        p = new wxFloatProperty(label, label, v.value);
      }
      grid->Append(p);
    }
    grid->Bind(wxEVT_PG_CHANGED, &CEffectSettingsPanel::OnGridChanged, this);
    m_pages->AddPage(grid, ToWx(page.caption));
    m_grids.push_back(grid);
  }
  Layout();
  Refresh();
  m_filling = false;
}

std::vector<EffectSettingsPage> CEffectSettingsPanel::PagesFromGrids() const {
  std::vector<EffectSettingsPage> pages = m_model;
  for (size_t i = 0; i < pages.size() && i < m_grids.size(); ++i) {
    for (EffectPageValue& v : pages[i].values) {
      wxPGProperty* p = m_grids[i]->GetPropertyByName(ToWx(v.name));
      if (!p) continue;
      const wxVariant value = p->GetValue();
      if (value.GetType() == "bool") {
        v.value = value.GetBool() ? 1 : 0;
      } else if (value.GetType() == "long") {
        v.value = double(value.GetLong());
      } else if (value.GetType() == "double") {
        v.value = value.GetDouble();
      }
    }
  }
  return pages;
}

void CEffectSettingsPanel::OnGridChanged(wxPropertyGridEvent& event) { ReadBack(event.GetPropertyName()); }

void CEffectSettingsPanel::ReadBack(const wxString& label) {
  if (m_filling || !m_effect || !m_snapshot) return;
  EffectSheetState state = FillSheetState(*m_snapshot);
  state.name = FromWx(m_name->GetValue());
  state.duration = m_duration->GetValue();
  state.startFromCurrent = m_startFromCurrent->GetValue();
  state.resetAtStart = m_resetAtStart->GetValue();
  bool changed = ApplySheetState(*m_effect, state, *m_snapshot);
  changed = ReadFromPages(*m_effect, PagesFromGrids(), *m_snapshot) || changed;
  if (!changed) return;
  // The values just written are those the next change compares with.
  m_snapshot = CloneEffect(*m_effect);
  m_model = CopyToPages(*m_effect);
  if (m_onChange) m_onChange(*m_effect, label);
}

int CEffectSettingsPanel::GetPageCount() const { return int(m_pages->GetPageCount()); }

wxString CEffectSettingsPanel::GetPageCaption(int page) const { return m_pages->GetPageText(size_t(page)); }

void CEffectSettingsPanel::SelectPage(int page) {
  m_pages->SetSelection(size_t(page));
  m_pages->Refresh();
}

bool CEffectSettingsPanel::SetPageValue(const wxString& name, double value) {
  for (wxPropertyGrid* grid : m_grids) {
    wxPGProperty* p = grid->GetPropertyByName(name);
    if (!p) continue;
    wxVariant v;
    if (p->GetValue().GetType() == "bool") {
      v = wxVariant(value != 0);
    } else if (p->GetValue().GetType() == "long") {
      v = wxVariant(long(value));
    } else {
      v = wxVariant(value);
    }
    // As the user's edit: the grid reports the change (read once: a second
    // reading finds nothing new).
    grid->ChangePropertyValue(p, v);
    ReadBack(name);
    return true;
  }
  return false;
}

void CEffectSettingsPanel::SetDuration(int frames) {
  m_duration->SetValue(frames);
  ReadBack("Duration");
}

void CEffectSettingsPanel::ChooseType(unsigned typeNameId) {
  const auto types = GetEffectTypeTable();
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i].typeNameId != typeNameId) continue;
    m_browser->SetSelection(int(i));
    if (m_onAdd) m_onAdd(typeNameId);
  }
}
