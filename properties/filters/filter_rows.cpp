/*
 * Turns filter values into property grid rows and menus, and turns what the user typed or picked
 * back into values. MakeRow builds the row for a value, with child cells for number rows and
 * matrices; an edit comes back through ReadRow when the row's own text changed, or through
 * ReadCellRows when a cell did. Both fill a copy of the present value and return false for input
 * that does not fit, and the copy may then be half written. The text formats and the cells' base
 * names are shared between the building and the reading side, so they have to change together. The
 * menus take their commands from CFilterListPage, and PresetFileOf maps a chosen command back to a
 * file.
 */
#include "properties/filters/filter_rows.h"

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "controls/control_utils.h"
#include "controls/color_menu.h"
#include "controls/color_picker.h"
#include "files/file_dialog.h"
#include "files/file_spec.h"
#include "files/file_tree.h"
#include "imaging/filter_list.h"
#include "platform/resources.h"
#include "properties/filters/filter_page.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

namespace filter_rows {

namespace {

using T = EFilterValueType;

wxString Hex(DWORD argb) { return wxString::Format("%08X", unsigned(argb)); }

// Takes AARRGGBB with an optional "#" or "0x" and leaves out untouched on failure. "#FF8000" has
// six digits and becomes FFFF8000, while "80FF8000" keeps its own alpha of 80.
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
  // Empty text succeeds with an empty list, so a caller that needs numbers has to check for that.
  // ToCDouble reads a point as the decimal sign in every locale, which leaves the comma free as a
  // separator: "1, 2.5;3" gives 1, 2.5 and 3.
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

// FromCDouble writes the decimal point that ParseNumbers expects, whatever the user's locale.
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
        // The numbers lie row after row. With 3 columns, row 1 is the slice from index 3 up to but
        // not including 6, and two rows read "1, 0, 0; 0, 1, 0".
        s += NumbersText(std::vector<double>(v.numbers.begin() + long(i) * v.columns,
                                             v.numbers.begin() + long(i + 1) * v.columns));
      }
      return s;
    }
    case T::kGradient: {
      wxString s;
      for (size_t i = 0; i < v.colours.size(); ++i) {
        if (i) s += "; ";
        // Colours and ratios are parallel arrays, one entry in each per stop. A black to white
        // gradient reads "FF000000@0; FFFFFFFF@1", the form ReadRow splits at ";" and "@".
        s += Hex(v.colours[i]) + "@" + wxString::FromCDouble(v.numbers[i]);
      }
      return s;
    }
    default: return wxString();
  }
}

// The preset tree's menu items into a wx menu, folders as submenus.
void AppendFileMenu(wxMenu& menu, const SFileMenu& items, int checked) {
  // Submenus are filled by recursion and then belong to the menu they are appended to. A checked
  // value of 0 or -1 marks nothing; a command id marks its item at whatever depth it lies.
  for (const SFileMenuItem& item : items.items) {
    if (item.popup) {
      auto* sub = new wxMenu;
      AppendFileMenu(*sub, *item.popup, checked);
      menu.AppendSubMenu(sub, wxString::FromUTF8(item.text.ToUtf8()));
    } else if (item.IsSeparator()) {
      menu.AppendSeparator();
    } else if (checked && int(item.id) == checked) {
      menu.AppendCheckItem(WxIdFromCommand(item.id), wxString::FromUTF8(item.text.ToUtf8()))->Check(true);
    } else {
      menu.Append(WxIdFromCommand(item.id), wxString::FromUTF8(item.text.ToUtf8()));
    }
  }
}

}  // namespace

// A colour row: a square of the colour before its AARRGGBB text, and a
// button that drops down the colour popup (with alpha) under the value;
// its "more colours" button opens the full picker. The text may still be
// typed.
class CFilterColourRow : public wxStringProperty {
 public:
  CFilterColourRow(const wxString& label, const wxString& name, DWORD argb)
      : wxStringProperty(label, name, Hex(argb)) {
    ChangeFlag(wxPG_PROP_CUSTOMIMAGE, true);
  }
  const wxPGEditor* DoGetEditorClass() const override { return wxPGEditor_TextCtrlAndButton; }
  wxSize OnMeasureImage(int) const override { return wxPG_DEFAULT_IMAGE_SIZE; }
  void OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData&) override {
    DWORD argb = 0;
    if (!ParseHex(GetValueAsString(), argb)) return;
    // Over a checker so that the colour's opacity shows.
    const int half = std::max(1, rect.height / 2);
    for (int y = 0; y < rect.height; y += half)
      for (int x = 0; x < rect.width; x += half) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(((x + y) / half) % 2 ? *wxLIGHT_GREY_BRUSH : *wxWHITE_BRUSH);
        // Cut to the rectangle's edge, since its width need not be a multiple of half. The squares
        // alternate because the sum of x and y grows by one half per step either way.
        dc.DrawRectangle(rect.x + x, rect.y + y, std::min(half, rect.width - x), std::min(half, rect.height - y));
      }
    dc.SetBrush(wxBrush(wxColour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24)));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(rect);
  }
  bool OnEvent(wxPropertyGrid* grid, wxWindow*, wxEvent& event) override {
    if (event.GetEventType() != wxEVT_BUTTON) return false;
    DWORD argb = 0;
    // Text that is no colour opens the popup on opaque black.
    if (!ParseHex(GetValueAsString(), argb)) argb = 0xFF000000;
    DWORD chosen = 0;
    if (!PickColour(grid, argb, chosen) || chosen == argb) return false;
    // Handed to the grid as the pending value of this event, so the pick goes through the same
    // change handling as typed text. Cancelling or picking the same colour returns false above and
    // causes no change.
    SetValueInEvent(wxVariant(Hex(chosen)));
    return true;
  }

  // The popup, opened under the row's button; the way tests open it too.
  static bool PickColour(wxPropertyGrid* grid, DWORD argb, DWORD& chosen) {
    // The secondary editor control is the row's button; without an open editor the popup hangs on
    // the grid itself.
    wxWindow* opener = grid->GetEditorControlSecondary() ? grid->GetEditorControlSecondary() : grid;
    CColor colour;
    colour.SetARGB(argb);
    int result = 0;
    {
      // The popup lives only in this block, so it is gone before the full picker opens. Its result
      // and colour are copied out first.
      CColorMenuDlg popup(opener, true, false);
      popup.SetColor(colour);
      result = popup.DoModal();
      colour = popup.GetColor();
    }
    if (result == colour_menu_ids::kMoreColors) {
      CColor initial;
      // The full picker starts from the row's colour, not from one touched in the popup. On every
      // false return chosen is left as it was.
      initial.SetARGB(argb);
      ModalColourPickerDialog picker(initial, grid);
      picker.m_bAlphaEnabled = true;
      if (picker.DoModal() != IDOK) return false;
      colour = picker.m_resultColor;
    } else if (result != IDOK) {
      return false;
    }
    chosen = colour.GetARGB();
    return true;
  }
};

// A filter's heading row: the preset's title with a button that runs the drop callback. The row
// changes no value itself, so OnEvent returns false even after the button was handled.
class CFilterNameRow : public wxStringProperty {
 public:
  CFilterNameRow(const wxString& label, const wxString& name, const CString& presetPath, std::function<void()> onDrop)
      : wxStringProperty(label, name, wxString::FromUTF8(PresetTitle(presetPath).ToUtf8())),
        m_onDrop(std::move(onDrop)) {
    // Only the button edits: the name is not typed.
    ChangeFlag(wxPG_PROP_NOEDITOR, true);
    m_unsaved = presetPath.IsEmpty();
  }
  // Once the filter's rows are under it: they take the cells their parent
  // has when they come, and the italics are this row's own.
  void ShowUnsaved() {
    if (!m_unsaved) return;
    wxFont italic = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    italic.SetStyle(wxFONTSTYLE_ITALIC);
    GetOrCreateCell(1).SetFont(italic);
  }
  const wxPGEditor* DoGetEditorClass() const override { return wxPGEditor_TextCtrlAndButton; }
  bool OnEvent(wxPropertyGrid*, wxWindow*, wxEvent& event) override {
    if (event.GetEventType() != wxEVT_BUTTON || !m_onDrop) return false;
    // The menu's command rebuilds the grid and this row with it.
    auto drop = m_onDrop;
    // The local copy runs because this row, and m_onDrop with it, may be deleted during the call.
    // No member may be touched after it.
    drop();
    return false;
  }

 private:
  std::function<void()> m_onDrop;
  bool m_unsaved = false;
};

// To be called after the filter's property rows have been appended, or they would take over the
// italics. Other kinds of row are left alone.
void FinishFilterRow(wxPGProperty* row) {
  if (auto* filterRow = dynamic_cast<CFilterNameRow*>(row)) filterRow->ShowUnsaved();
}

wxPGProperty* MakeFilterRow(const wxString& label, const wxString& name, const CString& presetPath,
                            std::function<void()> onDrop) {
  return new CFilterNameRow(label, name, presetPath, std::move(onDrop));
}

bool IsFilterRow(const wxPGProperty* row) { return dynamic_cast<const CFilterNameRow*>(row) != nullptr; }

// The file name without folder and last extension, with either slash accepted:
// "Blurs/Soft.Wide.xml" gives "Soft.Wide". A name whose only dot comes first, such as ".soft",
// stays whole because the dot must lie past index 0. An empty path gives the text for a filter
// without a preset.
CString PresetTitle(const CString& presetPath) {
  if (presetPath.IsEmpty()) return LoadString(7866);
  CString name = presetPath;
  const int slash = std::max(name.ReverseFind(u'/'), name.ReverseFind(u'\\'));
  name = name.Mid(slash + 1);
  const int dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

bool IsColourRow(const wxPGProperty* row) { return dynamic_cast<const CFilterColourRow*>(row) != nullptr; }

// The preset numbers offered for a property, as text. An id without a list gets an empty array.
wxArrayString RowOptions(int id) {
  std::vector<int> values;
  switch (id) {
    case 7030:  // "Angle (°)"
      values = {-180, -150, -135, -120, -90, -60, -45, -30, 0, 30, 45, 60, 90, 120, 135, 150, 180};
      break;
    case 7077:  // "Blur X (px)"
    case 7078:  // "Blur Y (px)"
    case 7240:  // "Distance (px)"
      values = {0, 10, 15, 20, 25, 30, 35, 40};
      break;
    case 7576:  // "Passes"
      values = {0, 1, 2, 3, 4, 5, 6, 7, 8};
      break;
    case 7770:  // "Strength (%)"
      values = {0, 25, 50, 75, 100, 200, 300, 400};
      break;
    default: break;
  }
  wxArrayString options;
  for (int v : values) options.Add(wxString::Format("%d", v));
  return options;
}

wxString RowText(const SFilterValue& v) {
  switch (v.type) {
    case T::kDouble:
    case T::kFloat: return wxString::FromCDouble(v.number);
    case T::kWord16: return wxString::Format("%u", unsigned(v.number));
    case T::kBool: return v.flag ? "1" : "0";
    case T::kColour: return Hex(v.colour);
    default: return ValueText(v);
  }
}

namespace {

wxString Label(UINT id) { return wxString::FromUTF8(LoadString(id).ToUtf8()); }

wxPGProperty* NumberCell(const wxString& label, const wxString& name, double value) {
  return new wxFloatProperty(label, name, value);
}

// An editable list that offers 1 to 5 but starts with the matrix's own count, which may be larger.
// Its content is text, which is why CellCount parses a string.
wxPGProperty* CountCell(const wxString& label, const wxString& name, int value) {
  wxArrayString options;
  for (int n = 1; n <= 5; ++n) options.Add(wxString::Format("%d", n));
  auto* p = new wxEditEnumProperty(label, name, options, wxArrayInt(), wxString::Format("%d", value));
  return p;
}

// The cells of a row of numbers: the colour matrix's five weights of a
// channel formula, each a row of its own.
void AddFormulaCells(wxPGProperty* row, const SFilterValue& v) {
  for (size_t k = 0; k < v.numbers.size(); ++k)
    row->AppendChild(NumberCell(k < 5 ? Label(UINT(7325 + k)) : wxString::Format("%zu", k + 1),
                                wxString::Format("c%zu", k), v.numbers[k]));
}

// A matrix's cells: its column and row counts, then one row of cells per
// matrix row.
void AddMatrixCells(wxPGProperty* row, const SFilterValue& v) {
  // The base names "cols", "rows", "r0", "c0" and so on are how ReadCellRows finds the cells and
  // how IsCellRow knows them, so the three functions have to agree on them.
  row->AppendChild(CountCell(Label(7140), "cols", v.columns));
  row->AppendChild(CountCell(Label(7703), "rows", v.rows));
  for (int r = 0; r < v.rows; ++r) {
    auto* line = new wxStringProperty(wxString::Format(Label(7324), r + 1), wxString::Format("r%d", r),
                                      NumbersText(std::vector<double>(v.numbers.begin() + long(r) * v.columns,
                                                                      v.numbers.begin() + long(r + 1) * v.columns)));
    // The line's text only sums up its cells. ReadCellRows takes the numbers from the cells and
    // ignores this text.
    line->ChangeFlag(wxPG_PROP_READONLY, true);
    for (int c = 0; c < v.columns; ++c)
      line->AppendChild(NumberCell(wxString::Format(Label(7323), c + 1), wxString::Format("c%d", c),
                                   v.numbers[size_t(r) * size_t(v.columns) + size_t(c)]));
    row->AppendChild(line);
  }
}

// A cell's variant may hold a double, a long or text, depending on its property and on how it was
// set. Text that is not a number counts as 0.
double CellNumber(const wxPGProperty* cell) {
  const wxVariant v = cell->GetValue();
  if (v.GetType() == "double") return v.GetDouble();
  if (v.GetType() == "long") return double(v.GetLong());
  double d = 0;
  return v.GetString().ToCDouble(&d) ? d : 0;
}

int CellCount(const wxPGProperty* cell) {
  int n = 0;
  // The -1 for unreadable text fails the range check in ReadCellRows, so a mistyped count rejects
  // the whole edit.
  if (!ParseTypedInt(cell->GetValueAsString(), &n)) return -1;
  return n;
}

}  // namespace

bool IsCellRow(const wxPGProperty* row) {
  const wxString base = row ? row->GetBaseName() : wxString();
  // The base name is the part after the last dot, so cells are recognised under any filter and at
  // either depth. A null row has an empty name and is no cell.
  return base == "cols" || base == "rows" || ((base.StartsWith("c") || base.StartsWith("r")) && base.Mid(1).IsNumber());
}

bool ReadCellRows(const wxPGProperty* valueRow, const SFilterValue& now, SFilterValue& out) {
  // Starts from the present value so that its type and the fields not read here carry over.
  out = now;
  if (now.type == T::kFloatRow) {
    // A row of numbers has a fixed length here: one child for each number, in order.
    if (valueRow->GetChildCount() != now.numbers.size()) return false;
    for (unsigned k = 0; k < valueRow->GetChildCount(); ++k) {
      const double d = CellNumber(valueRow->Item(k));
      if (!std::isfinite(d)) return false;
      out.numbers[k] = d;
    }
    return true;
  }
  if (now.type != T::kFloatMatrix) return false;
  const wxPGProperty* cols = valueRow->GetPropertyByName("cols");
  const wxPGProperty* rows = valueRow->GetPropertyByName("rows");
  const int columns = cols ? CellCount(cols) : -1, count = rows ? CellCount(rows) : -1;
  // The SWF record keeps each count in a byte.
  if (columns < 1 || count < 1 || columns > 255 || count > 255) return false;
  out.columns = columns;
  out.rows = count;
  // Sized by the new counts and filled by row and column, not by old index. When a 3 by 3 matrix
  // gets a fourth column, the cell at row 1, column 0 moves from index 3 to index 4, and index 3
  // stays 0. When a count shrinks, the cells beyond it are not visited and drop out.
  out.numbers.assign(size_t(columns) * size_t(count), 0.0);
  // A cell that is not there (the matrix grew) is 0.
  for (int r = 0; r < count; ++r) {
    const wxPGProperty* line = valueRow->GetPropertyByName(wxString::Format("r%d", r));
    for (int c = 0; line && c < columns; ++c)
      if (const wxPGProperty* cell = line->GetPropertyByName(wxString::Format("c%d", c))) {
        const double d = CellNumber(cell);
        if (!std::isfinite(d)) return false;
        out.numbers[size_t(r) * size_t(columns) + size_t(c)] = d;
      }
  }
  return true;
}

// The row for one property, showing its value.
wxPGProperty* MakeRow(const wxString& label, const wxString& name, const SFilterValue& v) {
  // The property class decides the variant type that ReadRow later receives: a float property
  // gives a double, an unsigned one a whole number, a bool one a flag, the others text. A type
  // changed here needs the matching getter there.
  switch (v.type) {
    case T::kDouble:
    case T::kFloat: return new wxFloatProperty(label, name, v.number);
    case T::kWord16: return new wxUIntProperty(label, name, unsigned(v.number));
    case T::kBool: {
      auto* p = new wxBoolProperty(label, name, v.flag);
      p->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
      return p;
    }
    case T::kColour: return new CFilterColourRow(label, name, v.colour);
    case T::kFloatRow: {
      // The text takes the whole row typed; the cells one number each.
      auto* row = new wxStringProperty(label, name, ValueText(v));
      AddFormulaCells(row, v);
      return row;
    }
    case T::kFloatMatrix: {
      auto* row = new wxStringProperty(label, name, ValueText(v));
      AddMatrixCells(row, v);
      return row;
    }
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
      // The property is a 16-bit word, so anything outside 0 to 65535 is refused rather than
      // wrapped.
      if (l < 0 || l > 65535) return false;
      out.number = double(l);
      return true;
    }
    case T::kBool: out.flag = value.GetBool(); return true;
    case T::kColour: return ParseHex(value.GetString(), out.colour);
    case T::kFloatRow: return ParseNumbers(value.GetString(), out.numbers);
    case T::kFloatMatrix: {
      // Split at semicolons first, because ParseNumbers would take them for blanks and lose the
      // row ends. "1 0; 0 1" gives two rows of two columns.
      const wxArrayString rows = wxSplit(value.GetString(), ';');
      std::vector<double> all;
      int columns = -1;
      for (const wxString& row : rows) {
        std::vector<double> numbers;
        if (!ParseNumbers(row, numbers) || numbers.empty()) return false;
        // The first row sets the column count and the others must match it: "1 2; 3" is refused,
        // and so is an empty row between two semicolons.
        if (columns >= 0 && int(numbers.size()) != columns) return false;
        columns = int(numbers.size());
        all.insert(all.end(), numbers.begin(), numbers.end());
      }
      // Still -1 when the text held no row at all, so clearing the field does not produce an empty
      // matrix.
      if (columns <= 0) return false;
      out.numbers = all;
      out.columns = columns;
      out.rows = int(rows.size());
      return true;
    }
    case T::kGradient: {
      // out is a copy of the present gradient, so its stops have to go before the typed ones are
      // added.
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
      // Empty text yields no stops and is refused.
      return !out.colours.empty();
    }
    default: return false;
  }
}

static wxMenu* BuildMenu(bool withSaveAs, int checked);

wxMenu* BuildInsertMenu(bool withSaveAs) { return BuildMenu(withSaveAs, 0); }

// checked also tells the two menus apart: 0 builds the Insert menu, -1 the filter row's menu
// without a mark, and a command id the row's menu with that preset marked. The caller owns the
// returned menu.
static wxMenu* BuildMenu(bool withSaveAs, int checked) {
  auto* menu = new wxMenu;
  menu->Append(WxIdFromCommand(CFilterListPage::kBrowse), "Browse...");
  if (withSaveAs) menu->Append(WxIdFromCommand(CFilterListPage::kSaveAs), "Save As...");
  menu->AppendSeparator();
  // The eight kinds take the commands 34501 to 34508, directly below kBrowse, so a ninth would
  // collide with it. Each sample filter is made just to ask for its display name and is freed at
  // the end of its turn.
  for (int kind = 0; kind < 8; ++kind) {
    std::unique_ptr<CFilter> sample(CreateFilterOfKind(kind));
    menu->Append(WxIdFromCommand(CFilterListPage::kFirstKind + kind),
                 wxString::FromUTF8(GetFilterDisplayName(*sample).ToUtf8()));
  }
  LoadContentTreeIfEmpty(EContentTree::kFilters);
  SFileMenu presets;
  // The placeholder marks where FillMenu puts the preset files. If it is still there afterwards,
  // the list is cleared, so that neither it nor a separator above it shows.
  presets.Add(CString(u"Tree Placeholder"), CFilterListPage::kTreePlaceholder);
  GetContentTree(EContentTree::kFilters)
      .FillMenu(presets, CFilterListPage::kTreePlaceholder, CFilterListPage::kFirstPreset, CFilterListPage::kLastPreset);
  if (presets.HasCommand(CFilterListPage::kTreePlaceholder)) presets.items.clear();
  if (!presets.items.empty()) {
    menu->AppendSeparator();
    AppendFileMenu(*menu, presets, checked);
  }
  ApplyContextMenuTexts(*menu, checked == 0 ? context_menu_id::kFilterInsert : context_menu_id::kFilterRow);
  return menu;
}

wxMenu* BuildFilterRowMenu(const CString& presetPath) {
  // The preset files get their command ids as the menu is built.
  LoadContentTreeIfEmpty(EContentTree::kFilters);
  // Built with -1 rather than 0 so that it gets the filter row's menu texts even when no preset
  // can be marked.
  wxMenu* menu = BuildMenu(true, -1);
  const int command = presetPath.IsEmpty() ? 0 : FindFileCommandId(presetPath);
  // A filter without a preset, or whose file got no command, keeps this first menu.
  if (command <= 0) return menu;
  delete menu;
  // Built again to set the mark, now that the file's command is known. This relies on the second
  // build giving the file the same id as the first.
  return BuildMenu(true, command);
}

// An empty result stands both for a cancelled "Browse..." and for a command that names no file,
// such as a filter kind or "Save As...".
CString PresetFileOf(int command) {
  if (command == CFilterListPage::kBrowse) {
    FileChooserRequest request;
    request.title = CString(u"Browse");
    request.filter = LoadString(7865);
    request.folder = GetContentTreeActiveFolder(EContentTree::kFilters);
    const std::vector<CString> files = ChooseFilesAt(request, CFileDialogEx::kFilterPresets);
    return files.empty() ? CString() : files.front();
  }
  CFileSpec file;
  // The range is checked before the lookup, so a command outside the preset range is not looked up
  // as a file. Within it, the ids are those handed out when the menu was built.
  if (command >= CFilterListPage::kFirstPreset && command <= CFilterListPage::kLastPreset &&
      GetFileForCommand(UINT(command), file))
    return file.GetFullPath();
  return CString();
}

// All four buttons must exist already; the pointers are used unchecked.
void SetListButtonTips(wxButton* insert, wxButton* remove, wxButton* up, wxButton* down) {
  insert->SetToolTip("Add a filter");
  remove->SetToolTip("Delete the selected filter");
  up->SetToolTip("Move the selected filter up");
  down->SetToolTip("Move the selected filter down");
}

}  // namespace filter_rows
