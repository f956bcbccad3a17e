#include "effect_editor/effect_filter_page.h"

#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/headerctrl.h>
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
#include "properties/filters/filter_value_editors.h"
#include "effects/effect_base.h"
#include "effects/effect_settings.h"
#include "imaging/filter_list.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "properties/filters/filter_rows.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

namespace {

using T = EFilterValueType;

// A row of a colour matrix is a longer text than one number.
int FieldWidth(const SFilterValue& v) { return v.type == T::kFloatRow ? 150 : 64; }

wxColour ColourOfArgb(DWORD argb) {
  return wxColour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

DWORD ArgbOf(const wxColour& c) {
  return DWORD(c.Alpha()) << 24 | DWORD(c.Red()) << 16 | DWORD(c.Green()) << 8 | DWORD(c.Blue());
}

// The space between a table's columns, and around a filter's box and its
// table.
constexpr int kColumnGap = 3;
constexpr int kBorder = 4;

const CString kWidthSection(u"Settings");
const CString kWidthKey(u"EFPColWid");

}  // namespace

// The heading over the filter list: "Name", whose end the user drags,
// "Start" and "End", as wide as the list's columns.
class CFilterColumnsHeader : public wxHeaderCtrl {
 public:
  explicit CFilterColumnsHeader(wxWindow* parent) : wxHeaderCtrl(parent, wxID_ANY) {
    m_columns.emplace_back("Name", 100, wxALIGN_LEFT, wxCOL_RESIZABLE);
    m_columns.emplace_back("Start", 80, wxALIGN_LEFT, 0);
    m_columns.emplace_back("End", 80, wxALIGN_LEFT, 0);
    SetColumnCount(unsigned(m_columns.size()));
  }
  void SetWidth(unsigned column, int width) {
    if (column >= m_columns.size() || m_columns[column].GetWidth() == width) return;
    m_columns[column].SetWidth(width);
    UpdateColumn(column);
  }
  void ShowStart(bool show) {
    if (m_columns[1].IsShown() == show) return;
    m_columns[1].SetHidden(!show);
    UpdateColumn(1);
  }

 private:
  const wxHeaderColumn& GetColumn(unsigned idx) const override { return m_columns[idx]; }
  std::vector<wxHeaderColumnSimple> m_columns;
};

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
  // A short page shortens the list, which scrolls, not the buttons and the
  // heading above it.
  m_list->SetMinSize(wxSize(40, 20));
  m_list->SetSizer(new wxBoxSizer(wxVERTICAL));
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(buttons, 0, wxALL, 2);
  s->Add(m_note, 0, wxALL, 4);
  m_header = new CFilterColumnsHeader(this);
  s->Add(m_header, 0, wxEXPAND);
  s->Add(m_list, 1, wxEXPAND);
  SetSizer(s);
  m_note->Hide();

  // The width the user gave the names last time; else half the list's
  // width once the list has one.
  const int stored = GetProfileInt(kWidthSection, kWidthKey, -1);
  if (stored > 0) m_nameWidth = stored;
  m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // Until the user sets it, the names take half of the width the list
    // has now.
    if (m_nameWidth < 0) CallAfter([this] { ApplyWidths(); });
  });
  m_header->Bind(wxEVT_HEADER_RESIZING, [this](wxHeaderCtrlEvent& event) {
    if (event.GetColumn() == 0) SetNameWidth(event.GetWidth());
  });
  m_header->Bind(wxEVT_HEADER_END_RESIZE, [this](wxHeaderCtrlEvent& event) {
    if (event.GetColumn() == 0) SetNameWidth(event.GetWidth());
  });
  // Double-clicking the end of "Name" fits it to the longest name.
  m_header->Bind(wxEVT_HEADER_SEPARATOR_DCLICK, [this](wxHeaderCtrlEvent& event) {
    if (event.GetColumn() != 0) return;
    int widest = 0;
    for (const Label& l : m_labels) widest = std::max(widest, l.text->GetTextExtent(l.text->GetLabel()).x);
    SetNameWidth(widest + 2 * kBorder + kColumnGap + 12);
  });
  for (const wxEventTypeTag<wxScrollWinEvent>& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                                 wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                                 wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
    m_list->Bind(type, [this](wxScrollWinEvent& event) {
      event.Skip();
      CallAfter([this] { SyncHeader(); });
    });
  // Scrolled by the keyboard or by the page itself.
  m_list->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    event.Skip();
    SyncHeader();
  });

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

CEffectFilterPage::~CEffectFilterPage() {
  const int width = GetNameWidth();
  if (width > 0) WriteProfileInt(kWidthSection, kWidthKey, width);
}

wxWindow* CEffectFilterPage::GetHeader() const { return m_header; }

int CEffectFilterPage::GetNameWidth() const {
  if (m_nameWidth > 0) return m_nameWidth;
  const int list = m_list->GetClientSize().x;
  return list > 0 ? std::max(40, list / 2) : -1;
}

wxWindow* CEffectFilterPage::GetLabel(int index, int id) const {
  for (const Label& l : m_labels)
    if (l.index == index && l.id == id) return l.text;
  return nullptr;
}

void CEffectFilterPage::SetNameWidth(int width) {
  // Room for the box's edge and a few letters at least.
  width = std::clamp(width, 40, 2000);
  if (width == m_nameWidth && m_nameWidth > 0) return;
  m_nameWidth = width;
  ApplyWidths();
}

void CEffectFilterPage::ApplyWidths() {
  int boxEdge = 0, other = 0;
  for (const Group& g : m_groups)
    if (g.box) {
      g.box->GetBordersForSizer(&boxEdge, &other);
      break;
    }
  // The names start inside the box and its table; the start column starts
  // where "Name" ends.
  const int inset = kBorder + other + kBorder;
  const int name = std::max(GetNameWidth(), 40);
  const int labelWidth = std::max(8, name - inset - kColumnGap);
  int start = 0, end = 0;
  for (const Cell& c : m_cells) (c.end ? end : start) = std::max(c.end ? end : start, c.control->GetBestSize().x);
  Freeze();
  for (const Label& l : m_labels) l.text->SetMinSize(wxSize(labelWidth, -1));
  for (const Table& t : m_tables) {
    if (t.start) t.start->AssignSpacer(wxSize(start, 0));
    t.end->AssignSpacer(wxSize(end, 0));
  }
  m_list->Layout();
  m_list->FitInside();
  // The heading's columns as wide as the tables' (which share their
  // widths: the same names' width, the same widest values, the same box).
  m_header->ShowStart(m_anyStart);
  m_header->SetWidth(0, name);
  if (!m_tables.empty() && m_tables.front().sizer->GetColWidths().size() >= (m_anyStart ? 3u : 2u)) {
    const wxArrayInt widths = m_tables.front().sizer->GetColWidths();
    m_header->SetWidth(0, inset + widths[0] + kColumnGap);
    if (m_anyStart) m_header->SetWidth(1, widths[1] + kColumnGap);
    m_header->SetWidth(2, widths[m_anyStart ? 2 : 1] + inset);
  } else {
    m_header->SetWidth(1, start + kColumnGap);
    m_header->SetWidth(2, std::max(end + inset, 40));
  }
  Thaw();
  SyncHeader();
}

void CEffectFilterPage::SyncHeader() {
  int unitX = 1, unitY = 1, x = 0, y = 0;
  m_list->GetScrollPixelsPerUnit(&unitX, &unitY);
  m_list->GetViewStart(&x, &y);
  const int offset = x * unitX;
  if (offset == m_headerScroll) return;
  m_header->ScrollWindow(m_headerScroll - offset, 0);
  m_headerScroll = offset;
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
  const wxPoint at(r.x - origin.x, r.y - origin.y);
  const wxSize client = m_list->GetClientSize();
  int toX = -1, toY = -1;
  // Scrolled to, the control has room above it for its box's heading
  // where the list is tall enough.
  const int headroom = std::clamp(client.y - r.height, 0, 24);
  if (at.y < 0 || at.y + r.height > client.y) {
    const int unit = std::max(1, unitY);
    const int top = at.y + y * unitY;
    toY = std::max(0, top - headroom) / unit;
    // The scroll goes in whole units: rounded down, a control below the
    // view could stay cut at the list's bottom, where a click on it gets
    // nowhere. Its bottom comes into view, its top staying in it.
    const int least = top + r.height - client.y;
    if (toY * unit < least) toY = std::min((least + unit - 1) / unit, top / unit);
  }
  // Sideways, its right end comes into sight, its left end staying in it.
  if (at.x < 0 || at.x + r.width > client.x) {
    const int left = at.x + x * unitX;
    const int want = std::max(0, std::min(left, left + r.width - client.x + kBorder));
    toX = unitX > 0 ? want / unitX : 0;
  }
  if (toX >= 0 || toY >= 0) m_list->Scroll(toX, toY);
  SyncHeader();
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
  m_labels.clear();
  m_tables.clear();
  m_list->GetSizer()->Clear(true);
  m_list->DestroyChildren();
  wxSizer* top = m_list->GetSizer();
  m_anyStart = false;
  for (int i = 0; i < m_count; ++i) m_anyStart = m_anyStart || m_shape[size_t(i) * 2 + 1] != 0;
  for (int i = 0; i < m_count; ++i) {
    const CFilter* f = EffectFilterAt(effect, true, i);
    if (!f) {
      m_groups.push_back({});
      continue;
    }
    const bool both = m_shape[size_t(i) * 2 + 1] != 0;
    auto* group = new wxStaticBoxSizer(wxVERTICAL, m_list, ToWx(GetFilterDisplayName(*f)));
    top->Add(group, 0, wxEXPAND | wxALL, kBorder);
    wxStaticBox* box = group->GetStaticBox();
    m_groups.push_back({box, box->GetLabel()});
    // A click on the box selects its filter.
    box->Bind(wxEVT_LEFT_DOWN, [this, i](wxMouseEvent& event) {
      event.Skip();
      SelectFilter(i);
    });
    // The columns of every table line up under the list's heading: a
    // filter without a start of its own leaves the start column empty.
    // The start and end columns share what the names leave of the box.
    auto* table = new wxFlexGridSizer(m_anyStart ? 3 : 2, kColumnGap, kColumnGap);
    table->AddGrowableCol(1, 1);
    if (m_anyStart) table->AddGrowableCol(2, 1);
    group->Add(table, 0, wxEXPAND | wxALL, kBorder);
    table->AddSpacer(0);
    wxSizerItem* startSpacer = m_anyStart ? table->AddSpacer(0) : nullptr;
    m_tables.push_back({table, startSpacer, table->AddSpacer(0)});
    for (int k = 0; k < GetFilterPropertyCount(*f); ++k) {
      const int id = GetFilterPropertyId(*f, k);
      const SFilterValue value = GetFilterProperty(*f, id);
      const wxString name = ToWx(LoadString(UINT(id))) + ":";
      auto* label = new wxStaticText(box, wxID_ANY, name, wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
      label->SetToolTip(name);
      m_labels.push_back({i, id, label});
      table->Add(label, 0, value.type == T::kFloatMatrix ? wxALIGN_TOP | wxTOP : wxALIGN_CENTER_VERTICAL, 4);
      if (m_anyStart && !both) table->AddSpacer(0);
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
        } else if (HasFilterValueEditor(value.type)) {
          // Stops and matrices have editors of their own; an edit in one
          // is taken when it is finished (a drag, a click, a field left).
          wxWindow* editor = MakeFilterValueEditor(box, value.type);
          editor->Bind(wxEVT_FILTER_VALUE_EDITED,
                       [this, at](wxCommandEvent& e) { Commit(m_cells[at], e.GetInt() == 1); });
          // The focus in an editor's part selects the filter.
          editor->Bind(wxEVT_CHILD_FOCUS, [this, i](wxChildFocusEvent& event) {
            event.Skip();
            if (!m_filling && i != m_selected) SelectFilter(i);
          });
          cell.control = editor;
        } else if (value.type == T::kBool) {
          auto* check = new CFlatCheckBox(box, wxID_ANY, wxString());
          check->Bind(wxEVT_CHECKBOX, [this, at](wxCommandEvent&) { Commit(m_cells[at]); });
          cell.control = check;
        } else {
          // A number with values to offer drops them down; any may be typed.
          const wxArrayString options = filter_rows::RowOptions(id);
          wxWindow* field = nullptr;
          if (!options.empty()) {
            field = new wxComboBox(box, wxID_ANY, wxString(), wxDefaultPosition, wxSize(FieldWidth(value) + 30, -1),
                                   options, wxTE_PROCESS_ENTER);
            field->Bind(wxEVT_COMBOBOX, [this, at](wxCommandEvent&) { Commit(m_cells[at]); });
          } else {
            field = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxSize(FieldWidth(value), -1),
                                   wxTE_PROCESS_ENTER | (FieldWidth(value) > 64 ? 0 : wxTE_RIGHT));
          }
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
        // Fields and editors fill their column; a check box keeps its size.
        table->Add(cell.control, 0, value.type == T::kBool ? wxALIGN_CENTER_VERTICAL : wxEXPAND);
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
    if (auto* check = dynamic_cast<CFlatCheckBox*>(c.control)) {
      check->SetValue(c.value.flag);
    } else if (PutFilterValue(c.control, c.value)) {
      // The stops or the matrix shown in their editor.
    } else if (auto* picker = dynamic_cast<wxColourPickerCtrl*>(c.control)) {
      picker->SetColour(ColourOfArgb(c.value.colour));
    } else if (auto* field = dynamic_cast<wxTextEntry*>(c.control)) {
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
  m_header->Show(filtersWork);
  Layout();
  ApplyWidths();
  m_filling = false;
  UpdateButtons();
}

void CEffectFilterPage::Commit(Cell& cell, bool continuing) {
  if (m_filling || !cell.control) return;
  const bool end = cell.end;
  const int index = cell.index, id = cell.id;
  const SFilterValue edited = EditedFilterValue(cell.control);
  if (edited.type != T::kEmpty) {
    if (edited == cell.value) return;
    // The steps of a dragged stop follow it within one undo entry.
    CallAfter([this, end, index, id, edited, continuing] {
      if (!m_owner.SetFilterValue(end, index, id, edited, continuing)) m_owner.RefreshFilterPage();
    });
    return;
  }
  wxVariant read;
  if (auto* check = dynamic_cast<CFlatCheckBox*>(cell.control)) {
    read = wxVariant(check->GetValue());
  } else if (auto* picker = dynamic_cast<wxColourPickerCtrl*>(cell.control)) {
    const DWORD argb = ArgbOf(picker->GetColour());
    if (argb == cell.value.colour) return;
    read = wxVariant(wxString::Format("%08X", unsigned(argb)));
  } else if (auto* field = dynamic_cast<wxTextEntry*>(cell.control)) {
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
  // The panel applies after the control's own event has been handled; a
  // value that does not fit shows the filter's own value again.
  CallAfter([this, end, index, id, value, fits] {
    if (!fits || !m_owner.SetFilterValue(end, index, id, value)) m_owner.RefreshFilterPage();
  });
}
