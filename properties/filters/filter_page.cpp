#include "properties/filters/filter_page.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

#include "controls/prop_item.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "imaging/filter_list.h"
#include "imaging/filter_properties.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "properties/filters/filter_model.h"
#include "properties/filters/filter_rows.h"
#include "properties/filters/filter_value_editors.h"
#include "styles/ui/gradient_popup.h"
#include "properties/page_values.h"
#include "shell/framework/command_ids.h"

namespace {

// Row names carry where the row belongs: "f<index>" for a filter,
// "f<index>.<id>" for one of its properties.
wxString RowName(int index, int id = 0) {
  return id ? wxString::Format("f%d.%d", index, id) : wxString::Format("f%d", index);
}

bool ParseRowName(const wxString& name, int& index, int& id) {
  index = -1;
  id = 0;
  long i = 0, p = 0;
  if (!name.StartsWith("f")) return false;
  const wxString rest = name.Mid(1);
  const int dot = rest.Find('.');
  if (dot == wxNOT_FOUND) return rest.ToLong(&i) && (index = int(i)) >= 0;
  if (!rest.Left(size_t(dot)).ToLong(&i) || !rest.Mid(size_t(dot) + 1).ToLong(&p)) return false;
  index = int(i);
  id = int(p);
  return true;
}

}  // namespace

void CFilterListPage::OnCreatePanel() {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_insert = new wxButton(this, kInsert, "Insert", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_delete = new wxButton(this, kDelete, "Delete", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_up = new wxButton(this, kUp, "Up", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_down = new wxButton(this, kDown, "Down", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  filter_rows::SetListButtonTips(m_insert, m_delete, m_up, m_down);
  for (wxButton* b : {m_insert, m_delete, m_up, m_down}) buttons->Add(b, 0, wxRIGHT, 2);
  buttons->AddStretchSpacer();
  m_keySigns.Create(this, buttons);
  m_grid = new wxPropertyGrid(this, kGrid, wxDefaultPosition, wxSize(200, 240),
                              wxPG_SPLITTER_AUTO_CENTER | wxPG_BOLD_MODIFIED | wxTAB_TRAVERSAL);
  m_note = new wxStaticText(this, kSwfVersionNote, "Only supported in SWF8 or greater");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(buttons, 0, wxEXPAND | wxALL, 2);
  s->Add(m_note, 0, wxALL, 4);
  s->Add(m_grid, 1, wxEXPAND);
  m_valueHeading = new wxStaticText(this, wxID_ANY, wxString());
  s->Add(m_valueHeading, 0, wxLEFT | wxRIGHT | wxTOP, 4);
  m_valueHeading->Hide();
  s->SetMinSize(wxSize(200, 260));
  SetSizer(s);
  m_note->Hide();
  m_insert->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowInsertMenu(); });
  m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!filter_panel::DeleteFilter(GetMovie(), m_shown, GetSelectedFilterIndex())) RefreshPanel();
  });
  m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(-1); });
  m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(1); });
  // The menu's items carry the toolkit ids of the commands.
  Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
    const int command = int(CommandFromWxId(e.GetId()));
    if ((command >= kFirstKind && command <= kSaveAs) || (command >= kFirstPreset && command <= kLastPreset))
      OnInsertCommand(command);
    else
      e.Skip();
  });
  m_grid->Bind(wxEVT_PG_CHANGED, &CFilterListPage::OnChanged, this);
  // A double click on a gradient's row opens its popup bar under the cell.
  m_grid->Bind(wxEVT_PG_DOUBLE_CLICK, [this](wxPropertyGridEvent& e) {
    int index = -1, id = 0;
    if (e.GetProperty() && ParseRowName(e.GetProperty()->GetName(), index, id) && id) {
      const int which = index;
      CallAfter([this, which, id] { OpenGradientPopup(which, id); });
    }
  });
  // Which filters the user opened or closed lives in the filters, so a
  // rebuild (every edit makes one) shows them as they were left.
  m_grid->Bind(wxEVT_PG_ITEM_EXPANDED, [this](wxPropertyGridEvent& e) { OnExpandedChanged(e.GetProperty(), true); });
  m_grid->Bind(wxEVT_PG_ITEM_COLLAPSED, [this](wxPropertyGridEvent& e) { OnExpandedChanged(e.GetProperty(), false); });
  // The name column keeps the width the user gave it.
  KeepNameColumnWidth(m_grid, CString(u"FPColWid"));
  m_grid->Bind(wxEVT_PG_SELECTED, [this](wxPropertyGridEvent&) {
    if (m_bFilling) return;
    int index = -1, id = 0;
    wxPGProperty* p = m_grid->GetSelection();
    if (!m_pendingSelection) m_selectedCell = filter_rows::IsCellRow(p) ? p->GetName() : wxString();
    while (p && p->GetParent() && filter_rows::IsCellRow(p)) p = p->GetParent();
    if (p && ParseRowName(p->GetName(), index, id)) {
      m_selectedFilter = index;
      m_selectedId = id;
      StoreRowPath();
    }
    ShowValueEditor();
    UpdateButtons();
  });
  UpdateButtons();
}

void CFilterListPage::ShowValueEditor() {
  const CFilterList* list = m_shownList.GetPointer();
  int index = -1, id = 0;
  wxPGProperty* p = m_grid ? m_grid->GetSelection() : nullptr;
  const CFilter* filter = p && ParseRowName(p->GetName(), index, id) && id && list ? list->GetAt(index) : nullptr;
  const SFilterValue value = filter ? GetFilterProperty(*filter, id) : SFilterValue();
  const bool wanted = HasFilterValueEditor(value.type);
  // The editor stays while its kind does, so a drag or a field being typed
  // in it outlives the refresh that an edit brings.
  if (m_valueEditor && (!wanted || EditedFilterValue(m_valueEditor).type != value.type)) {
    m_valueEditor->Destroy();
    m_valueEditor = nullptr;
  }
  m_editorFilter = wanted ? index : -1;
  m_editorId = wanted ? id : 0;
  if (wanted && !m_valueEditor) {
    m_valueEditor = MakeFilterValueEditor(this, value.type);
    m_valueEditor->Bind(wxEVT_FILTER_VALUE_EDITED, [this](wxCommandEvent& e) { OnValueEdited(e.GetInt() == 1); });
    GetSizer()->Add(m_valueEditor, 0, wxEXPAND | wxALL, 4);
  }
  if (m_valueEditor) {
    PutFilterValue(m_valueEditor, value);
    m_valueEditor->Enable(m_editable);
    m_valueHeading->SetLabel(wxString::FromUTF8(GetFilterDisplayName(*filter).ToUtf8()) + ": " + p->GetLabel());
  }
  m_valueHeading->Show(m_valueEditor != nullptr);
  Layout();
}

bool CFilterListPage::OpenGradientPopup(int index, int id) {
  const CFilterList* list = m_shownList.GetPointer();
  const CFilter* filter = list ? list->GetAt(index) : nullptr;
  wxPGProperty* row = FindRow(index, id);
  if (!m_editable || !filter || !row || GetFilterProperty(*filter, id).type != EFilterValueType::kGradient) return false;
  // The value's cell on the screen: the popup hangs from its bottom edge.
  wxRect cell = m_grid->GetPropertyRect(row, row);
  cell.SetLeft(cell.GetLeft() + m_grid->GetSplitterPosition());
  cell.SetPosition(m_grid->GetPanel()->ClientToScreen(cell.GetPosition()));
  CGradientDlg popup(this);
  popup.SetStops(filter_edit::StopsOf(GetFilterProperty(*filter, id)));
  if (popup.RunUnder(cell) != wxID_OK) return false;
  const SFilterValue edited = filter_edit::GradientOf(popup.GetStops());
  // The filter may have gone while the popup was up.
  list = m_shownList.GetPointer();
  filter = list ? list->GetAt(index) : nullptr;
  if (!filter || edited == GetFilterProperty(*filter, id)) return false;
  CSymbolObj* object = filter_panel::CurrentObject(GetMovie());
  SelectAfterEdit(index, id);
  if (object != m_shown || !filter_panel::SetProperty(GetMovie(), object, index, id, edited)) {
    RefreshPanel();
    return false;
  }
  return true;
}

void CFilterListPage::OnValueEdited(bool continuing) {
  if (m_bFilling || !m_shown || !m_valueEditor) return;
  const CFilterList* list = m_shownList.GetPointer();
  const CFilter* filter = list ? list->GetAt(m_editorFilter) : nullptr;
  const SFilterValue edited = EditedFilterValue(m_valueEditor);
  if (!filter || edited == GetFilterProperty(*filter, m_editorId)) return;
  const int index = m_editorFilter, id = m_editorId;
  // As with the grid's own edits, the model changes once the editor's
  // event has been handled. The steps of a drag follow it live, within the
  // undo entry of the first one written.
  CallAfter([this, index, id, edited, continuing] {
    CSymbolObj* object = filter_panel::CurrentObject(GetMovie());
    SelectAfterEdit(index, id);
    // The first step taken opens the entry; a step refused leaves it to
    // the next one.
    if (!continuing) m_bGestureLogged = false;
    const bool applied = object == m_shown && filter_panel::SetProperty(GetMovie(), object, index, id, edited,
                                                                        m_bGestureLogged);
    if (applied) m_bGestureLogged = true;
    if (!applied) RefreshPanel();
  });
}

void CFilterListPage::OnExpandedChanged(wxPGProperty* row, bool expanded) {
  int index = -1, id = 0;
  if (m_bFilling || !row || !ParseRowName(row->GetName(), index, id) || id) return;
  CFilterList* list = m_shownList.GetPointer();
  if (CFilter* filter = list ? list->GetAt(index) : nullptr) filter->SetExpanded(expanded);
}

void CFilterListPage::StoreRowPath() {
  CFilterList* list = m_shownList.GetPointer();
  const CFilter* filter = list ? list->GetAt(m_selectedFilter) : nullptr;
  if (!filter) return;
  std::vector<int> path{m_selectedFilter};
  for (int k = 0; m_selectedId && k < GetFilterPropertyCount(*filter); ++k)
    if (GetFilterPropertyId(*filter, k) == m_selectedId) path.push_back(k);
  list->SetRowPath(path);
}

void CFilterListPage::RestoreRowPath() {
  const CFilterList* list = m_shownList.GetPointer();
  const std::vector<int> path = list ? list->GetRowPath() : std::vector<int>();
  const CFilter* filter = path.empty() ? nullptr : list->GetAt(path[0]);
  if (!filter) return;
  m_selectedFilter = path[0];
  m_selectedId = path.size() > 1 && path[1] >= 0 && path[1] < GetFilterPropertyCount(*filter)
                     ? GetFilterPropertyId(*filter, path[1])
                     : 0;
}

void CFilterListPage::ReleaseDeletedObjects() {
  if (ForgetIfDeleted(m_shown)) m_shownList = CFilterListHandle();
}

void CFilterListPage::ReleaseObject(const CDorvoObj* object) {
  if (object && m_shown == object) {
    m_shown = nullptr;
    m_shownList = CFilterListHandle();
  }
}

void CFilterListPage::SelectAfterEdit(int index, int id) {
  m_selectedFilter = index;
  m_selectedId = id;
  m_selectedCell.clear();
  m_pendingSelection = true;
}

void CFilterListPage::MoveSelected(int delta) {
  const int i = GetSelectedFilterIndex();
  if (i < 0) return;
  // The moved filter's row stays the selected one.
  SelectAfterEdit(i + delta, 0);
  if (!filter_panel::MoveFilter(GetMovie(), m_shown, i, delta)) m_pendingSelection = false;
}


wxMenu* CFilterListPage::BuildInsertMenu() {
  return filter_rows::BuildInsertMenu(GetSelectedFilterIndex() >= 0);
}

void CFilterListPage::ShowInsertMenu() {
  std::unique_ptr<wxMenu> menu(BuildInsertMenu());
  PopupMenu(menu.get(), m_insert->GetPosition() + wxPoint(0, m_insert->GetSize().y));
}

wxMenu* CFilterListPage::BuildFilterRowMenu(int index) {
  const CFilterList* list = m_shownList.GetPointer();
  const CFilter* filter = list ? list->GetAt(index) : nullptr;
  return filter_rows::BuildFilterRowMenu(filter ? filter->GetPresetName() : CString());
}

void CFilterListPage::ShowFilterRowMenu(int index) {
  wxPGProperty* row = FindRow(index, 0);
  if (!row || !m_editable) return;
  std::unique_ptr<wxMenu> menu(BuildFilterRowMenu(index));
  const wxRect r = m_grid->GetPropertyRect(row, row);
  const wxPoint at = m_grid->GetPanel()->ClientToScreen(
      m_grid->CalcScrolledPosition(wxPoint(m_grid->GetSplitterPosition(), r.GetBottom())));
  // The menu's command arrives while it is shown; it replaces this filter.
  m_replaceIndex = index;
  PopupMenu(menu.get(), ScreenToClient(at));
  m_replaceIndex = -1;
}

void CFilterListPage::OnInsertCommand(int command) {
  CSymbolObj* object = filter_panel::CurrentObject(GetMovie());
  if (!object) return;
  const int replace = m_replaceIndex;
  m_replaceIndex = -1;
  if (replace >= 0 && command != kSaveAs) {
    bool replaced = false;
    SelectAfterEdit(replace, 0);
    if (command == kBrowse || (command >= kFirstPreset && command <= kLastPreset)) {
      const CString path = filter_rows::PresetFileOf(command);
      replaced = !path.IsEmpty() && filter_panel::ReplaceWithPreset(GetMovie(), object, replace, path);
    } else if (command >= kFirstKind && command < kFirstKind + 8) {
      replaced = filter_panel::ReplaceFilter(GetMovie(), object, replace, command - kFirstKind);
    }
    if (!replaced) m_pendingSelection = false;
    return;
  }
  const CFilterListHandle shown = filter_panel::ShownFilters(object);
  const int count = shown.GetPointer() ? shown.GetPointer()->GetCount() : 0;
  bool done = false;
  // The new filter's row becomes the selected one.
  SelectAfterEdit(count, 0);
  if (command == kSaveAs) {
    const int index = GetSelectedFilterIndex();
    SelectAfterEdit(index, 0);
    if (!filter_panel::SavePresetAs(GetMovie(), object, index)) m_pendingSelection = false;
    return;
  }
  if (command == kBrowse || (command >= kFirstPreset && command <= kLastPreset)) {
    const CString path = filter_rows::PresetFileOf(command);
    done = !path.IsEmpty() && filter_panel::InsertPreset(GetMovie(), object, path);
  } else if (command >= kFirstKind && command < kFirstKind + 8) {
    done = filter_panel::InsertFilter(GetMovie(), object, command - kFirstKind);
  }
  if (!done) m_pendingSelection = false;
}

void CFilterListPage::OnChanged(wxPropertyGridEvent& e) {
  if (m_bFilling || !m_shown) return;
  wxPGProperty* p = e.GetProperty();
  int index = -1, id = 0;
  // A cell under a matrix's row changes the matrix's value.
  wxPGProperty* valueRow = p;
  while (valueRow && filter_rows::IsCellRow(valueRow)) valueRow = valueRow->GetParent();
  if (!valueRow || !ParseRowName(valueRow->GetName(), index, id) || !id) return;
  const CFilterList* list = m_shownList.GetPointer();
  const CFilter* filter = list ? list->GetAt(index) : nullptr;
  const wxString cell = valueRow != p ? p->GetName() : wxString();
  SFilterValue value;
  const bool fits = filter && (valueRow != p
                                   ? filter_rows::ReadCellRows(valueRow, GetFilterProperty(*filter, id), value)
                                   : filter_rows::ReadRow(p->GetValue(), GetFilterProperty(*filter, id), value));
  // The model changes (and the grid is rebuilt) once the grid's own event
  // has been handled; a value that does not fit shows the filter's own
  // value again.
  CallAfter([this, index, id, value, fits, cell] {
    CSymbolObj* object = filter_panel::CurrentObject(GetMovie());
    SelectAfterEdit(index, id);
    m_selectedCell = cell;
    if (!fits || object != m_shown || !filter_panel::SetProperty(GetMovie(), object, index, id, value)) RefreshPanel();
  });
}

wxPGProperty* CFilterListPage::FindRow(int index, int id) const {
  return m_grid ? m_grid->GetPropertyByName(RowName(index, id)) : nullptr;
}

int CFilterListPage::GetSelectedFilterIndex() const {
  const CFilterList* list = m_shownList.GetPointer();
  int index = m_selectedFilter, id = 0;
  // The grid's own selection wins: it may have been set without an event.
  if (wxPGProperty* p = m_grid ? m_grid->GetSelection() : nullptr) {
    while (p->GetParent() && filter_rows::IsCellRow(p)) p = p->GetParent();
    ParseRowName(p->GetName(), index, id);
  }
  if (!list || index < 0 || index >= list->GetCount()) return -1;
  return index;
}

void CFilterListPage::UpdateButtons() {
  if (!m_insert) return;
  const CFilterList* list = m_shownList.GetPointer();
  const int count = list ? list->GetCount() : 0;
  const int selected = m_editable ? GetSelectedFilterIndex() : -1;
  m_insert->Enable(m_editable && count < CFilterList::kMaxFilters);
  m_delete->Enable(selected >= 0);
  m_up->Enable(selected > 0);
  m_down->Enable(selected >= 0 && selected + 1 < count);
}

void CFilterListPage::RefreshPanel() {
  if (!m_grid) return;
  PanelFillGuard guard(m_bFilling);
  CDorvoDoc* doc = GetMovie();
  CSymbolObj* object = filter_panel::CurrentObject(doc);
  if (object != m_shown) {
    m_selectedFilter = -1;
    m_selectedId = 0;
  } else if (wxPGProperty* p = m_pendingSelection ? nullptr : m_grid->GetSelection()) {
    // The grid's selection, however it was made, survives the rebuild; a
    // matrix's cell by its name, in its matrix's row.
    m_selectedCell = filter_rows::IsCellRow(p) ? p->GetName() : wxString();
    while (p->GetParent() && filter_rows::IsCellRow(p)) p = p->GetParent();
    ParseRowName(p->GetName(), m_selectedFilter, m_selectedId);
  }
  if (object != m_shown) m_selectedCell.clear();
  m_pendingSelection = false;
  const bool otherObject = object != m_shown;
  m_shown = object;
  m_shownList = filter_panel::ShownFilters(object);
  // Another object's list selects the row it had when last shown.
  if (otherObject) RestoreRowPath();
  const bool oldSwf = doc && doc->GetDocObj() && doc->GetDocObj()->GetSwfVersion() < 8;
  const page_edit::KeyState key = page_edit::KeyStateOf(object);
  m_editable = filter_panel::TakesFilters(object) && !oldSwf;
  m_note->Show(oldSwf);
  m_keySigns.Show(key);
  const wxColour valueColour = KeyValueColour(key);
  m_grid->Freeze();
  m_grid->Clear();
  const CFilterList* list = m_shownList.GetPointer();
  for (int i = 0; list && i < list->GetCount(); ++i) {
    const CFilter* f = list->GetAt(i);
    if (!f) continue;
    wxPGProperty* row = filter_rows::MakeFilterRow(wxString::FromUTF8(GetFilterDisplayName(*f).ToUtf8()),
                                                   RowName(i), f->GetPresetName(),
                                                   [this, i] { CallAfter([this, i] { ShowFilterRowMenu(i); }); });
    m_grid->Append(row);
    for (int k = 0; k < GetFilterPropertyCount(*f); ++k) {
      const int id = GetFilterPropertyId(*f, k);
      wxPGProperty* value = m_grid->AppendIn(
          // Under the filter's row the grid names a row "<filter>.<own>":
          // its own name is the id, so that it reads as RowName(i, id).
          row, filter_rows::MakeRow(wxString::FromUTF8(LoadString(UINT(id)).ToUtf8()), wxString::Format("%d", id),
                                    GetFilterProperty(*f, id)));
      if (valueColour.IsOk()) value->GetOrCreateCell(1).SetFgCol(valueColour);
      // A matrix's cells show when the user opens its row (or one of them
      // was being edited).
      if (value->GetChildCount()) {
        const bool keepOpen = m_selectedCell.StartsWith(RowName(i, id) + ".");
        if (!keepOpen) m_grid->Collapse(value);
      }
    }
    filter_rows::FinishFilterRow(row);
    // A filter shows its rows as the user left them; one of its rows
    // being the selected one opens it.
    if (!f->IsExpanded() && !(i == m_selectedFilter && m_selectedId)) m_grid->Collapse(row);
  }
  if (wxPGProperty* cell = m_selectedCell.empty() ? nullptr : m_grid->GetPropertyByName(m_selectedCell))
    m_grid->SelectProperty(cell, false);
  else if (wxPGProperty* keep = FindRow(m_selectedFilter, m_selectedId))
    m_grid->SelectProperty(keep, false);
  m_grid->Enable(m_editable);
  m_grid->Thaw();
  ShowValueEditor();
  UpdateButtons();
}
