#include "components/ui/parameters_panel.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <wx/propgrid/propgrid.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "components/component_definition.h"
#include "components/component_parameters.h"
#include "components/ui/component_commands.h"
#include "platform/command.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "controls/prop_item.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "files/file_location.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "script/frontend/include_options.h"
#include "shell/framework/utilities.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"
#include "model/object_id.h"
#include "model/symbol_obj.h"
#include "properties/shape/object_page_modal.h"

void CPropListPage::OnCreatePanel() {
  m_pList = new CPropGrid(this, kListId);
  KeepNameColumnWidth(m_pList->GetGrid(), CString(u"PPColWid"));
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pList, 1, wxEXPAND);
  s->SetMinSize(wxSize(200, 160));
  SetSizer(s);
  // The list posts its changes to us, after the grid has finished with its
  // own event (the apply refills the list).
  Bind(wxEVT_PROP_CHANGED, [this](wxCommandEvent& e) { ApplyItem(size_t(e.GetInt())); }, kListId);
  Bind(wxEVT_PROP_OWNER_EDIT, [this](wxCommandEvent& e) { EditOwnedValue(size_t(e.GetInt())); }, kListId);
  Bind(wxEVT_PROP_FOLLOW, [this](wxCommandEvent& e) { FollowItem(size_t(e.GetInt())); }, kListId);
  Bind(wxEVT_PROP_GROUP_TOGGLED,
       [this](wxCommandEvent& e) { KeepGroupCollapsed(size_t(e.GetInt()), e.GetExtraLong() != 0); }, kListId);
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    ShowMenu(e.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : e.GetPosition());
  });
  RefreshPanel();
}

void CPropListPage::EditOwnedValue(size_t index) {
  CDorvoObj* object = GetShownObject();
  if (!object || !m_pList || index >= m_pList->GetCount()) return;
  const CProp& item = m_pList->GetItem(index);
  EditNamedObjects(object, item.GetOptionValuesText(), m_pList->GetValueOrigin(index), item.GetFurtherText(), this);
}

namespace {
// Whose parameters an object shows: its own, or a library instance's
// master's.
CDorvoObj* ParameterSource(CDorvoObj& o) {
  if (!o.GetComponentArrays().paramNames.empty()) return &o;
  CDorvoObj* master = o.IsLibraryInstance() ? o.GetLibraryMaster() : nullptr;
  return master && master != &o && !master->GetComponentArrays().paramNames.empty() ? master : nullptr;
}

constexpr UINT kFileNotFound = 6187;

// The folders a macro path of a parameter may name.
PropFolders ParameterFolders() {
  PropFolders f;
  CMovieTemplateLocation templates;
  f.templates = templates.GetBuiltInFolder();
  f.userTemplates = templates.GetActiveFolder();
  CComponentsLocation components;
  f.components = components.GetBuiltInFolder();
  f.userComponents = components.GetActiveFolder();
  CEffectsLocation effects;
  f.effects = effects.GetBuiltInFolder();
  f.userEffects = effects.GetActiveFolder();
  f.includes = GetIncludesFolder();
  f.program = GetProgramFolder();
  return f;
}
}  // namespace

void CPropListPage::FollowItem(size_t index) {
  if (!m_pList || index >= m_pList->GetCount()) return;
  const CProp& item = m_pList->GetItem(index);
  const PropFolders folders = ParameterFolders();
  const CString target = item.FollowTarget(folders);
  if (target.IsEmpty()) return;
  if (item.GetFlags() & CProp::kWebAddress) {
    // A component comes from anyone: its row opens web pages, not whatever
    // else the desktop's opener would run (files, programs, other schemes).
    const std::string t = target.ToUtf8();
    if (t.rfind("http://", 0) == 0 || t.rfind("https://", 0) == 0) Services().OpenWithDefault(target);
    else AfxMessageBox(FormatString(CString(u"\"%1\" is no web address."), target), MB_OK | MB_ICONWARNING);
    return;
  }
  std::error_code error;
  if (std::filesystem::is_regular_file(ToOsPath(target), error)) {
    // A file outside the program's and the user's content folders is opened
    // only when the user says so.
    bool inside = false;
    for (const CString& folder : {folders.templates, folders.userTemplates, folders.components, folders.userComponents,
                                  folders.effects, folders.userEffects, folders.includes, folders.program})
      inside = inside || (!folder.IsEmpty() && WriteStaysInFolder(target, folder));
    if (inside || AfxMessageBox(FormatString(CString(u"Open %1 with the program the desktop opens it with?"), target),
                                MB_YESNO | MB_ICONQUESTION) == IDYES)
      Services().OpenWithDefault(target);
    return;
  }
  // A file that is not there: the user may look for it.
  if (AfxMessageBox(FormatString(kFileNotFound, target), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  FileChooserRequest request;
  const int slash = target.ReverseFind(u'/');
  request.folder = slash > 0 ? target.Left(slash) : CString();
  request.fileName = target.Mid(slash + 1);
  request.filter = CString(u"All files (*.*)|*.*||");
  const std::vector<CString> chosen = Services().ChooseFiles(request);
  if (!chosen.empty()) Services().OpenWithDefault(chosen.front());
}

void CPropListPage::KeepGroupCollapsed(size_t index, bool collapsed) {
  CDorvoObj* object = GetShownObject();
  if (!object || !m_pList || index >= m_pList->GetCount() || IsReadOnlyObject(*object)) return;
  CDorvoObj* source = ParameterSource(*object);
  if (!source) return;
  const std::vector<CString>& names = source->GetComponentArrays().paramNames;
  const auto at = std::find(names.begin(), names.end(), m_pList->GetItem(index).GetName());
  if (at == names.end()) return;
  const int parameter = int(at - names.begin());
  if (source->IsParameterCollapsed(parameter) == collapsed) return;
  // Kept with the parameters, like a change of a value.
  DocUpdateScope scope(GetMovie());
  source->LogChange(CString(u"Change property for ") + source->GetNameOrTypeName(), 0, 4);
  source->SetParameterCollapsed(parameter, collapsed);
  m_signature = CString();
}

CDorvoObj* CPropListPage::GetShownObject() const {
  return m_objectSerial ? FindObjectById(m_objectSerial) : nullptr;
}

namespace {

CDorvoObj* ObjectWithParameters(CDorvoDoc* movie) {
  CDocObj* root = movie ? movie->GetDocObj() : nullptr;
  if (!root) return nullptr;
  for (CSymbolObj* o : root->GetSelectedObjects())
    if (ParameterSource(*o)) return o;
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
    d.collapsed = object.IsParameterCollapsed(int(out.size()));
    out.push_back(d);
  }
  return out;
}

void CPropListPage::RefreshPanel() {
  if (!m_pList) return;
  PanelFillGuard guard(m_bFilling);
  CDorvoObj* object = FindObjectToShow();
  if (!object) {
    m_bReadOnly = true;
    m_objectSerial = 0;
    m_signature = CString();
    if (m_pList->GetCount()) m_pList->SetDefinitions({});
    return;
  }
  // The list is built again only when what it shows changed: a refresh
  // while the user edits a row keeps the edit.
  CDorvoObj* source = ParameterSource(*object);
  const std::vector<PropDefinition> defs = ParameterDefinitionsOf(source ? *source : *object);
  CString signature(std::to_string(object->GetRuntimeSerial()).c_str());
  for (const PropDefinition& d : defs)
    signature += CString(u"\n") + d.name + CString(u"|") + d.caption + CString(u"|") +
                 CString(std::to_string(d.valueType * 1000 + d.editorStyle).c_str()) + CString(u"|") +
                 d.optionValues + CString(u"|") +
                 (d.value.IsUndefined() ? CString() : d.value.IsObject() ? d.value.ToSourceText(false, 0, 0) : d.value.ToString()) +
                 (d.collapsed ? CString(u"|-") : CString());
  m_objectSerial = object->GetRuntimeSerial();
  if (signature == m_signature && m_pList->GetCount()) return;
  m_signature = signature;
  m_pList->SetDefinitions(defs);
  ShowReadOnly(IsReadOnlyObject(*object));
  m_pList->Layout();
  m_pList->GetGrid()->Refresh();
}

void CPropListPage::ShowReadOnly(bool readOnly) {
  // Read-only rows are greyed on the button face and take no input.
  wxPropertyGrid* grid = m_pList->GetGrid();
  if (readOnly) {
    grid->SetCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    grid->SetCaptionBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    grid->SetCellTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  } else {
    grid->ResetColours();
    grid->SetCaptionBackgroundColour(wxColour(240, 240, 240));
    grid->SetCaptionTextColour(wxColour(53, 53, 253));
  }
  for (size_t i = 0; i < m_pList->GetCount(); ++i)
    if (wxPGProperty* row = m_pList->GetRow(i)) row->Enable(!readOnly);
  m_bReadOnly = readOnly;
}

bool CPropListPage::IsReadOnlyObject(const CDorvoObj& object) {
  // A library instance shows its master's parameters; they are changed on
  // the master.
  return object.IsLibraryInstance() || object.IsReadonlyParameters() ||
         object.GetComponentArrays().paramNames.empty();
}

bool CPropListPage::ApplyItem(size_t index) {
  CDorvoObj* object = GetShownObject();
  if (!object || index >= m_pList->GetCount()) return false;
  CString name;
  CQJValue value;
  CProp::ReadValue(m_pList->GetItem(index), name, value);
  if (name.IsEmpty()) return false;
  if (IsReadOnlyObject(*object)) {
    // An edit that slipped through shows the object's value again.
    m_signature = CString();
    RefreshPanel();
    return false;
  }
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  // Every other selected component takes the changed value too (only that
  // one: the values in which they differ from the shown one stay).
  std::vector<CDorvoObj*> others;
  if (root) {
    for (CSymbolObj* o : root->GetSelectedObjects())
      if (o != object && !IsReadOnlyObject(*o)) {
        const std::vector<CString>& names = o->GetComponentArrays().paramNames;
        if (std::find(names.begin(), names.end(), name) != names.end()) others.push_back(o);
      }
  }
  DocUpdateScope scope(doc);
  CUndoGroupGuard group(doc);
  CString label;
  if (!others.empty()) {
    // One undo entry for all: the timeline that holds them.
    CDorvoObj* owner = object->GetParentObj();
    label = CString(u"Change properties for ") + (owner ? owner->GetNameOrTypeName() : object->GetNameOrTypeName());
    if (owner) owner->LogChange(label);
  }
  bool changed = false;
  for (CDorvoObj* o : others) changed = ChangeParameterValues(*o, {{name, value}}, label) || changed;
  changed = ChangeParameterValues(*object, {{name, value}}, label) || changed;
  return changed;
}

void CPropListPage::ShowMenu(const wxPoint& screen) {
  wxMenu menu;
  menu.Append(WxIdFromCommand(kRemoveAuthoringCommand), "Remo&ve Authoring");
  menu.Append(WxIdFromCommand(component_commands::kAuthorComponent), "A&uthor Component");
  menu.Append(WxIdFromCommand(component_commands::kObjectAttributes), "Ob&ject Attributes...");
  menu.AppendSeparator();
  menu.Append(WxIdFromCommand(kTrackAsMenuCommand), "Trac&k as Menu");
  ApplyContextMenuTexts(menu, context_menu_id::kComponentParameters);
  XContextMenuManager manager;
  const UINT command = manager.ShowPopupMenu(&menu, screen.x, screen.y, this);
  if (!command) return;
  if (CCmdTarget* target = XContextMenuManager::CommandTargetFor(this)) target->ExecuteCommand(command);
}
