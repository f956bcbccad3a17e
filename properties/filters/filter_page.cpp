#include "properties/filters/filter_page.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cmath>
#include <memory>
#include <string>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "files/file_dialog.h"
#include "files/file_spec.h"
#include "files/file_tree.h"
#include "imaging/filter_list.h"
#include "imaging/filter_properties.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "properties/filters/filter_model.h"
#include "shell/framework/command_ids.h"

namespace {

using T = EFilterValueType;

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

wxString Hex(DWORD argb) { return wxString::Format("%08X", unsigned(argb)); }

bool ParseHex(const wxString& text, DWORD& out) {
  wxString t = text;
  t.Trim(true).Trim(false);
  if (t.StartsWith("#")) t = t.Mid(1);
  if (t.StartsWith("0x") || t.StartsWith("0X")) t = t.Mid(2);
  unsigned long v = 0;
  if (t.empty() || t.length() > 8 || !t.ToULong(&v, 16)) return false;
  // Six digits are an opaque colour.
  out = DWORD(t.length() <= 6 ? (v | 0xFF000000ul) : v);
  return true;
}

// Numbers separated by commas or blanks.
bool ParseNumbers(const wxString& text, std::vector<double>& out) {
  out.clear();
  wxString t = text;
  t.Replace(",", " ");
  t.Replace(";", " ");
  for (const wxString& part : wxSplit(t, ' ')) {
    if (part.empty()) continue;
    double v = 0;
    if (!part.ToCDouble(&v) || !std::isfinite(v)) return false;
    out.push_back(v);
  }
  return true;
}

wxString NumbersText(const std::vector<double>& numbers) {
  wxString s;
  for (double v : numbers) {
    if (!s.empty()) s += ", ";
    s += wxString::FromCDouble(v);
  }
  return s;
}

wxString ValueText(const SFilterValue& v) {
  switch (v.type) {
    case T::kFloatRow: return NumbersText(v.numbers);
    case T::kFloatMatrix: {
      wxString s;
      for (int i = 0; i < v.rows; ++i) {
        if (i) s += "; ";
        s += NumbersText(std::vector<double>(v.numbers.begin() + long(i) * v.columns,
                                             v.numbers.begin() + long(i + 1) * v.columns));
      }
      return s;
    }
    case T::kGradient: {
      wxString s;
      for (size_t i = 0; i < v.colours.size(); ++i) {
        if (i) s += "; ";
        s += Hex(v.colours[i]) + "@" + wxString::FromCDouble(v.numbers[i]);
      }
      return s;
    }
    default: return wxString();
  }
}

// The row for one property, showing its value.
wxPGProperty* MakeRow(const wxString& label, const wxString& name, const SFilterValue& v) {
  switch (v.type) {
    case T::kDouble:
    case T::kFloat: return new wxFloatProperty(label, name, v.number);
    case T::kWord16: return new wxUIntProperty(label, name, unsigned(v.number));
    case T::kBool: {
      auto* p = new wxBoolProperty(label, name, v.flag);
      p->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
      return p;
    }
    case T::kColour: return new wxStringProperty(label, name, Hex(v.colour));
    default: return new wxStringProperty(label, name, ValueText(v));
  }
}

// The value a row's new value stands for, in the property's form; false
// when the text does not fit.
bool ReadRow(const wxVariant& value, const SFilterValue& now, SFilterValue& out) {
  out = now;
  switch (now.type) {
    case T::kDouble:
    case T::kFloat: {
      const double d = value.GetDouble();
      if (!std::isfinite(d)) return false;
      out.number = d;
      return true;
    }
    case T::kWord16: {
      const long l = value.GetLong();
      if (l < 0 || l > 65535) return false;
      out.number = double(l);
      return true;
    }
    case T::kBool: out.flag = value.GetBool(); return true;
    case T::kColour: return ParseHex(value.GetString(), out.colour);
    case T::kFloatRow: return ParseNumbers(value.GetString(), out.numbers);
    case T::kFloatMatrix: {
      const wxArrayString rows = wxSplit(value.GetString(), ';');
      std::vector<double> all;
      int columns = -1;
      for (const wxString& row : rows) {
        std::vector<double> numbers;
        if (!ParseNumbers(row, numbers) || numbers.empty()) return false;
        if (columns >= 0 && int(numbers.size()) != columns) return false;
        columns = int(numbers.size());
        all.insert(all.end(), numbers.begin(), numbers.end());
      }
      if (columns <= 0) return false;
      out.numbers = all;
      out.columns = columns;
      out.rows = int(rows.size());
      return true;
    }
    case T::kGradient: {
      out.colours.clear();
      out.numbers.clear();
      for (const wxString& stop : wxSplit(value.GetString(), ';')) {
        const int at = stop.Find('@');
        DWORD c = 0;
        double ratio = 0;
        if (at == wxNOT_FOUND || !ParseHex(stop.Left(size_t(at)), c) || !stop.Mid(size_t(at) + 1).Trim().ToCDouble(&ratio))
          return false;
        out.colours.push_back(c);
        out.numbers.push_back(ratio);
      }
      return !out.colours.empty();
    }
    default: return false;
  }
}

}  // namespace

void CFilterListPage::OnCreatePanel() {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_insert = new wxButton(this, kInsert, "Insert", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_delete = new wxButton(this, kDelete, "Delete", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_up = new wxButton(this, kUp, "Up", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_down = new wxButton(this, kDown, "Down", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_delete->SetToolTip(LoadString(kDelete).IsEmpty() ? wxString("Delete the selected filter") : wxString::FromUTF8(LoadString(kDelete).ToUtf8()));
  for (wxButton* b : {m_insert, m_delete, m_up, m_down}) buttons->Add(b, 0, wxRIGHT, 2);
  m_grid = new wxPropertyGrid(this, kGrid, wxDefaultPosition, wxSize(200, 240),
                              wxPG_SPLITTER_AUTO_CENTER | wxPG_BOLD_MODIFIED | wxTAB_TRAVERSAL);
  m_note = new wxStaticText(this, kSwfVersionNote, "Only supported in SWF8 or greater");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(buttons, 0, wxALL, 2);
  s->Add(m_note, 0, wxALL, 4);
  s->Add(m_grid, 1, wxEXPAND);
  s->SetMinSize(wxSize(200, 260));
  SetSizer(s);
  m_note->Hide();
  m_insert->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowInsertMenu(); });
  m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    filter_panel::DeleteFilter(GetMovie(), m_shown, GetSelectedFilterIndex());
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
  m_grid->Bind(wxEVT_PG_SELECTED, [this](wxPropertyGridEvent&) {
    if (m_bFilling) return;
    int index = -1, id = 0;
    wxPGProperty* p = m_grid->GetSelection();
    if (p && ParseRowName(p->GetName(), index, id)) {
      m_selectedFilter = index;
      m_selectedId = id;
    }
    UpdateButtons();
  });
  UpdateButtons();
}

void CFilterListPage::SelectAfterEdit(int index, int id) {
  m_selectedFilter = index;
  m_selectedId = id;
  m_pendingSelection = true;
}

void CFilterListPage::MoveSelected(int delta) {
  const int i = GetSelectedFilterIndex();
  if (i < 0) return;
  // The moved filter's row stays the selected one.
  SelectAfterEdit(i + delta, 0);
  if (!filter_panel::MoveFilter(GetMovie(), m_shown, i, delta)) m_pendingSelection = false;
}

namespace {

// The preset tree's menu items into a wx menu, folders as submenus.
void AppendFileMenu(wxMenu& menu, const SFileMenu& items) {
  for (const SFileMenuItem& item : items.items) {
    if (item.popup) {
      auto* sub = new wxMenu;
      AppendFileMenu(*sub, *item.popup);
      menu.AppendSubMenu(sub, wxString::FromUTF8(item.text.ToUtf8()));
    } else if (item.IsSeparator()) {
      menu.AppendSeparator();
    } else {
      menu.Append(WxIdFromCommand(item.id), wxString::FromUTF8(item.text.ToUtf8()));
    }
  }
}

}  // namespace

wxMenu* CFilterListPage::BuildInsertMenu() {
  auto* menu = new wxMenu;
  menu->Append(WxIdFromCommand(kBrowse), "Browse...");
  if (GetSelectedFilterIndex() >= 0) menu->Append(WxIdFromCommand(kSaveAs), "Save As...");
  menu->AppendSeparator();
  for (int kind = 0; kind < 8; ++kind) {
    std::unique_ptr<CFilter> sample(CreateFilterOfKind(kind));
    menu->Append(WxIdFromCommand(kFirstKind + kind), wxString::FromUTF8(GetFilterDisplayName(*sample).ToUtf8()));
  }
  LoadContentTreeIfEmpty(EContentTree::kFilters);
  SFileMenu presets;
  presets.Add(CString(u"Tree Placeholder"), kTreePlaceholder);
  GetContentTree(EContentTree::kFilters).FillMenu(presets, kTreePlaceholder, kFirstPreset, kLastPreset);
  if (presets.HasCommand(kTreePlaceholder)) presets.items.clear();
  if (!presets.items.empty()) {
    menu->AppendSeparator();
    AppendFileMenu(*menu, presets);
  }
  return menu;
}

void CFilterListPage::ShowInsertMenu() {
  std::unique_ptr<wxMenu> menu(BuildInsertMenu());
  PopupMenu(menu.get(), m_insert->GetPosition() + wxPoint(0, m_insert->GetSize().y));
}

void CFilterListPage::OnInsertCommand(int command) {
  CSymbolObj* object = filter_panel::CurrentObject(GetMovie());
  if (!object) return;
  const CFilterList* list = object->GetFilterList().GetPointer();
  const int count = list ? list->GetCount() : 0;
  bool done = false;
  // The new filter's row becomes the selected one.
  SelectAfterEdit(count, 0);
  if (command == kSaveAs) {
    const int index = GetSelectedFilterIndex();
    SelectAfterEdit(index, 0);
    if (!filter_panel::SavePresetAs(GetMovie(), object, index)) m_pendingSelection = false;
    return;
  }
  if (command == kBrowse) {
    FileChooserRequest request;
    request.title = CString(u"Browse");
    request.filter = LoadString(7865);
    request.folder = GetContentTreeActiveFolder(EContentTree::kFilters);
    const std::vector<CString> files = ChooseFilesAt(request, CFileDialogEx::kFilterPresets);
    if (files.empty()) {
      m_pendingSelection = false;
      return;
    }
    done = filter_panel::InsertPreset(GetMovie(), object, files.front());
  } else if (command >= kFirstPreset && command <= kLastPreset) {
    CFileSpec file;
    done = GetFileForCommand(UINT(command), file) && filter_panel::InsertPreset(GetMovie(), object, file.GetFullPath());
  } else if (command >= kFirstKind && command < kFirstKind + 8) {
    done = filter_panel::InsertFilter(GetMovie(), object, command - kFirstKind);
  }
  if (!done) m_pendingSelection = false;
}

void CFilterListPage::OnChanged(wxPropertyGridEvent& e) {
  if (m_bFilling || !m_shown) return;
  wxPGProperty* p = e.GetProperty();
  int index = -1, id = 0;
  if (!p || !ParseRowName(p->GetName(), index, id) || !id) return;
  const CFilterList* list = m_shown->GetFilterList().GetPointer();
  const CFilter* filter = list ? list->GetAt(index) : nullptr;
  SFilterValue value;
  const bool fits = filter && ReadRow(p->GetValue(), GetFilterProperty(*filter, id), value);
  // The model changes (and the grid is rebuilt) once the grid's own event
  // has been handled; a value that does not fit shows the filter's own
  // value again.
  CallAfter([this, index, id, value, fits] {
    CSymbolObj* object = filter_panel::CurrentObject(GetMovie());
    SelectAfterEdit(index, id);
    if (!fits || object != m_shown || !filter_panel::SetProperty(GetMovie(), object, index, id, value)) RefreshPanel();
  });
}

wxPGProperty* CFilterListPage::FindRow(int index, int id) const {
  return m_grid ? m_grid->GetPropertyByName(RowName(index, id)) : nullptr;
}

int CFilterListPage::GetSelectedFilterIndex() const {
  const CFilterList* list = m_shown ? m_shown->GetFilterList().GetPointer() : nullptr;
  int index = m_selectedFilter, id = 0;
  // The grid's own selection wins: it may have been set without an event.
  if (wxPGProperty* p = m_grid ? m_grid->GetSelection() : nullptr) ParseRowName(p->GetName(), index, id);
  if (!list || index < 0 || index >= list->GetCount()) return -1;
  return index;
}

void CFilterListPage::UpdateButtons() {
  if (!m_insert) return;
  const CFilterList* list = m_shown ? m_shown->GetFilterList().GetPointer() : nullptr;
  const int count = list ? list->GetCount() : 0;
  const int selected = GetSelectedFilterIndex();
  m_insert->Enable(m_shown != nullptr && count < CFilterList::kMaxFilters);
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
    // The grid's selection, however it was made, survives the rebuild.
    ParseRowName(p->GetName(), m_selectedFilter, m_selectedId);
  }
  m_pendingSelection = false;
  m_shown = object;
  const bool oldSwf = doc && doc->GetDocObj() && doc->GetDocObj()->GetSwfVersion() < 8;
  m_note->Show(oldSwf);
  m_grid->Freeze();
  m_grid->Clear();
  const CFilterList* list = object ? object->GetFilterList().GetPointer() : nullptr;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    const CFilter* f = list->GetAt(i);
    if (!f) continue;
    auto* row = new wxPropertyCategory(wxString::FromUTF8(GetFilterDisplayName(*f).ToUtf8()), RowName(i));
    m_grid->Append(row);
    for (int k = 0; k < GetFilterPropertyCount(*f); ++k) {
      const int id = GetFilterPropertyId(*f, k);
      m_grid->AppendIn(row, MakeRow(wxString::FromUTF8(LoadString(UINT(id)).ToUtf8()), RowName(i, id),
                                    GetFilterProperty(*f, id)));
    }
    // Rows of a filter the panel had collapsed stay collapsed.
    if (!f->IsExpanded() && i != m_selectedFilter) m_grid->Collapse(row);
  }
  if (wxPGProperty* keep = FindRow(m_selectedFilter, m_selectedId)) m_grid->SelectProperty(keep, false);
  m_grid->Enable(object != nullptr && !oldSwf);
  m_grid->Thaw();
  Layout();
  UpdateButtons();
}
