#include "components/ui/parameters_panel.h"

#include <string>

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include "components/component_definition.h"
#include "components/component_parameters.h"
#include "controls/prop_item.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/object_id.h"
#include "model/symbol_obj.h"
#include "properties/object_page_modal.h"

void CPropListPage::OnCreatePanel() {
  m_pList = new CPropGrid(this, kListId);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pList, 1, wxEXPAND);
  s->SetMinSize(wxSize(200, 160));
  SetSizer(s);
  // The list posts its changes to us, after the grid has finished with its
  // own event (the apply refills the list).
  Bind(wxEVT_PROP_CHANGED, [this](wxCommandEvent& e) { ApplyItem(size_t(e.GetInt())); }, kListId);
  Bind(wxEVT_PROP_OWNER_EDIT, [this](wxCommandEvent& e) { EditOwnedValue(size_t(e.GetInt())); }, kListId);
  RefreshPanel();
}

void CPropListPage::EditOwnedValue(size_t index) {
  CDorvoObj* object = GetShownObject();
  if (!object || !m_pList || index >= m_pList->GetCount()) return;
  const CProp& item = m_pList->GetItem(index);
  EditNamedObjects(object, item.GetOptionValuesText(), m_pList->GetValueOrigin(index), item.GetFurtherText(), this);
}

CDorvoObj* CPropListPage::GetShownObject() const {
  return m_objectSerial ? FindObjectById(m_objectSerial) : nullptr;
}

namespace {
CDorvoObj* ObjectWithParameters(CDorvoDoc* movie) {
  CDocObj* root = movie ? movie->GetDocObj() : nullptr;
  if (!root) return nullptr;
  for (CSymbolObj* o : root->GetSelectedObjects())
    if (!o->GetComponentArrays().paramNames.empty()) return o;
  return nullptr;
}
}  // namespace

CDorvoObj* CPropListPage::FindObjectToShow() { return ObjectWithParameters(GetMovie()); }

bool CPropListPage::HasObjectToShow(CDorvoDoc* doc) { return ObjectWithParameters(doc) != nullptr; }

std::vector<PropDefinition> ParameterDefinitionsOf(CDorvoObj& object) {
  CComponentDefinition def;
  def.ReadFrom(object);
  std::vector<PropDefinition> out;
  for (const SComponentParameter& p : def.parameters) {
    PropDefinition d;
    d.name = p.name;
    d.caption = p.displayName;
    d.description = p.prompt;
    d.valueType = p.type;
    d.editorStyle = p.control;
    d.optionValues = p.controlParams;
    d.optionCaptions = p.displayParams;
    d.further = p.associated;
    d.value = GetParameterValue(object, p.name);
    out.push_back(d);
  }
  return out;
}

void CPropListPage::RefreshPanel() {
  if (!m_pList) return;
  PanelFillGuard guard(m_bFilling);
  CDorvoObj* object = FindObjectToShow();
  if (!object) {
    m_objectSerial = 0;
    m_signature = CString();
    if (m_pList->GetCount()) m_pList->SetDefinitions({});
    return;
  }
  // The list is built again only when what it shows changed: a refresh
  // while the user edits a row keeps the edit.
  const std::vector<PropDefinition> defs = ParameterDefinitionsOf(*object);
  CString signature(std::to_string(object->GetRuntimeSerial()).c_str());
  for (const PropDefinition& d : defs)
    signature += CString(u"\n") + d.name + CString(u"|") + d.caption + CString(u"|") +
                 CString(std::to_string(d.valueType * 1000 + d.editorStyle).c_str()) + CString(u"|") +
                 d.optionValues + CString(u"|") +
                 (d.value.IsUndefined() ? CString() : d.value.IsObject() ? d.value.ToSourceText(false, 0, 0) : d.value.ToString());
  m_objectSerial = object->GetRuntimeSerial();
  if (signature == m_signature && m_pList->GetCount()) return;
  m_signature = signature;
  m_pList->SetDefinitions(defs);
  m_pList->Layout();
  m_pList->GetGrid()->Refresh();
}

bool CPropListPage::ApplyItem(size_t index) {
  CDorvoObj* object = GetShownObject();
  if (!object || index >= m_pList->GetCount()) return false;
  CString name;
  CQJValue value;
  CProp::ReadValue(m_pList->GetItem(index), name, value);
  if (name.IsEmpty()) return false;
  DocUpdateScope scope(GetMovie());
  return ChangeParameterValues(*object, {{name, value}});
}
